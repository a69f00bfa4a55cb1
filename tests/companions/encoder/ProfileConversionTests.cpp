// Every shipped output profile, with its declared values, converts for real through the encoder
// process; ffprobe then reads the profile's codecs and frame size in the output.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include "EncoderTestMedia.h"
#include "ProxyHarness.h"
#include "companions/encoder/ConvertPlan.h"
#include "support/ProgramFolder.h"

using namespace encodertest;

namespace
{

std::wstring ReadProfileText(const std::wstring& path)
{
    std::string bytes = testsupport::ReadFileBytes(path);
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    return std::wstring(bytes.begin(), bytes.end());
}

std::wstring Attribute(const std::wstring& text, const std::wstring& element, const std::wstring& attribute)
{
    std::wsmatch match;
    std::wregex pattern(L"<" + element + L"\\s[^>]*\\b" + attribute + L"=\"([^\"]*)\"");
    return std::regex_search(text, match, pattern) ? std::wstring(match[1]) : std::wstring();
}

struct ProfileValues
{
    std::wstring name, format, ext, type, videoCodec, size, videoBitrate, frameRate, tvMode;
    std::wstring audioCodec, audioBitrate, sampleRate, channels, aspect;
    int listIndex = 0;
    int tvRow = 0;
};

ProfileValues ReadProfile(const std::wstring& path)
{
    ProfileValues p;
    std::wstring text = ReadProfileText(path);
    p.name = path.substr(path.find_last_of(L'\\') + 1);
    p.format = Attribute(text, L"format", L"format");
    p.ext = Attribute(text, L"format", L"ext");
    p.type = Attribute(text, L"format", L"ProfileType");
    p.listIndex = _wtoi(Attribute(text, L"format", L"list_index").c_str());
    size_t audioAt = text.find(L"<audio>");
    std::wstring video = text.substr(0, audioAt), audio = text.substr(audioAt);
    p.videoCodec = Attribute(video, L"codec", L"value");
    p.size = Attribute(video, L"size", L"value");
    p.videoBitrate = Attribute(video, L"bitrate", L"value");
    p.frameRate = Attribute(video, L"framerate", L"value");
    p.tvMode = Attribute(video, L"tvmode", L"value");
    p.tvRow = _wtoi(Attribute(video, L"tvmode", L"list_index").c_str());
    p.audioCodec = Attribute(audio, L"codec", L"value");
    p.audioBitrate = Attribute(audio, L"bitrate", L"value");
    p.sampleRate = Attribute(audio, L"samplerate", L"value");
    p.channels = Attribute(audio, L"channel", L"value");
    p.aspect = Attribute(audio, L"aspectrate", L"value");
    return p;
}

// The category start of the profile's type, from ProfileConfig.xml.
int ProfileIdStart(const std::wstring& type)
{
    std::wstring text = ReadProfileText(testsupport::BuildProgramFolder() + L"\\profile\\ProfileConfig.xml");
    std::wregex item(L"<profile_item\\s([^>]*)>");
    for (std::wsregex_iterator it(text.begin(), text.end(), item), end; it != end; ++it)
    {
        std::wstring attributes = L"<x " + std::wstring((*it)[1]) + L">";
        if (Attribute(attributes, L"x", L"name") == type)
            return _wtoi(Attribute(attributes, L"x", L"profileIDStart").c_str());
    }
    return 0;
}

std::vector<std::wstring> ProfilePaths()
{
    std::vector<std::wstring> files;
    std::wstring root = testsupport::BuildProgramFolder() + L"\\profile\\";
    WIN32_FIND_DATAW folder;
    HANDLE folders = ::FindFirstFileW((root + L"*").c_str(), &folder);
    if (folders == INVALID_HANDLE_VALUE) return files;
    do {
        if (!(folder.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || folder.cFileName[0] == L'.') continue;
        std::wstring sub = root + folder.cFileName + L"\\";
        WIN32_FIND_DATAW file;
        HANDLE found = ::FindFirstFileW((sub + L"*.xml").c_str(), &file);
        if (found == INVALID_HANDLE_VALUE) continue;
        do files.push_back(sub + file.cFileName);
        while (::FindNextFileW(found, &file));
        ::FindClose(found);
    } while (::FindNextFileW(folders, &folder));
    ::FindClose(folders);
    return files;
}

int RoundUp4(double value)
{
    int v = static_cast<int>(value);
    return (v + 3) / 4 * 4;
}

const char* ProbedVideoName(const std::wstring& encoder)
{
    static const std::pair<const wchar_t*, const char*> names[] = {{L"libx264", "h264"},
                                                                   {L"libx265", "hevc"},
                                                                   {L"mpeg4", "mpeg4"},
                                                                   {L"libxvid", "mpeg4"},
                                                                   {L"mpeg1video", "mpeg1video"},
                                                                   {L"mpeg2video", "mpeg2video"},
                                                                   {L"wmv2", "wmv2"},
                                                                   {L"flv", "flv1"},
                                                                   {L"h263", "h263"},
                                                                   {L"mjpeg", "mjpeg"},
                                                                   {L"libvpx", "vp8"},
                                                                   {L"libvpx-vp9", "vp9"}};
    for (const auto& entry : names)
        if (encoder == entry.first) return entry.second;
    return "";
}

const char* ProbedAudioName(const std::wstring& encoder)
{
    static const std::pair<const wchar_t*, const char*> names[] = {{L"aac", "aac"},
                                                                   {L"libmp3lame", "mp3"},
                                                                   {L"ac3", "ac3"},
                                                                   {L"mp2", "mp2"},
                                                                   {L"wmav2", "wmav2"},
                                                                   {L"flac", "flac"},
                                                                   {L"pcm_s16le", "pcm_s16le"},
                                                                   {L"libvorbis", "vorbis"},
                                                                   {L"libopus", "opus"}};
    for (const auto& entry : names)
        if (encoder == entry.first) return entry.second;
    return "";
}

class ShippedProfileConversion : public ::testing::TestWithParam<std::wstring>
{
};

TEST_P(ShippedProfileConversion, ConvertsWithTheProfilesCodecsAndSize)
{
    EnsureToolHost();
    ProfileValues p = ReadProfile(GetParam());
    ASSERT_FALSE(p.format.empty());
    const int profileId = p.listIndex + ProfileIdStart(p.type);
    const int srcW = 176, srcH = 144; // the short clip, square pixels
    const std::wstring& input = ShortClip();
    ProbeResult source;
    ASSERT_TRUE(encodertest::Probe(input, source));

    ProxyHarness harness;
    ASSERT_TRUE(harness.Start());
    auto record = ProxyHarness::NewRecord(PROXY_CONVERT);
    struCEncodeTask& task = record->task;
    WideCharToMultiByte(CP_ACP, 0, input.c_str(), -1, task.szInputPaths, 259, nullptr, nullptr);
    std::wstring output = MediaFolder() + L"profile_" + std::to_wstring(harness.Id()) + L"." + p.ext;
    SetRecordText(task.szOutputPath, output.c_str());
    SetRecordText(task.szFormat, p.format.c_str());
    SetRecordText(task.szVideoCodec, p.videoCodec.c_str());
    SetRecordText(task.szVideoBitrate, p.videoBitrate.c_str());
    SetRecordText(task.szAspect, p.aspect.c_str());
    SetRecordText(task.szFrameRate, p.frameRate.c_str());
    SetRecordText(task.szAudioCodec, p.audioCodec.c_str());
    SetRecordText(task.szAudioBitrate, p.audioBitrate.c_str());
    SetRecordText(task.szSampleRate, p.sampleRate.c_str());
    SetRecordText(task.szChannels, p.channels.c_str());
    SetRecordText(task.szCompany, L"VQ Software");
    task.nTvMode = p.tvRow;
    task.fVolume = 100.0f;
    task.nAlwaysOne = 1;
    task.nProfileId = profileId;
    task.nAudioTrackId = -1;
    task.nThreads = 2;

    // The picture geometry as the task builder computes it for a 176x144 source.
    int frameW = srcW, frameH = srcH;
    int tw = 0, th = 0;
    if (profileId >= 300)
    {
        SetRecordText(task.szPictureSize, (std::to_wstring(srcW) + L"x" + std::to_wstring(srcH)).c_str());
        SetRecordText(task.szFrameSize, L"Original");
    }
    else if (p.size == L"Original" || !ParseSize(p.size, tw, th))
    {
        SetRecordText(task.szPictureSize, L"Original");
        SetRecordText(task.szFrameSize, L"Original");
    }
    else
    {
        double aw = srcW, ah = srcH, w, h;
        double D = p.aspect == L"16:9" ? 16.0 / 9.0 : (p.aspect == L"4:3" ? 4.0 / 3.0 : 0.0);
        if (D == 0.0)
        {
            if (static_cast<double>(tw) / th > aw / ah)
            {
                w = th * aw / ah;
                h = th;
            }
            else
            {
                w = tw;
                h = tw * ah / aw;
            }
        }
        else
        {
            double R = aw / ah;
            if (D > R)
            {
                w = tw * R / D;
                h = th;
            }
            else
            {
                w = tw;
                h = th * D / R;
            }
        }
        SetRecordText(task.szPictureSize, (std::to_wstring(RoundUp4(w)) + L"x" + std::to_wstring(RoundUp4(h))).c_str());
        SetRecordText(task.szFrameSize, p.size.c_str());
        frameW = tw;
        frameH = th;
    }
    task.nOutWidth = frameW;
    task.nOutHeight = frameH;

    harness.Send(*record);
    int finished = harness.WaitReply(PROXY_FINISHED, 240000);
    std::wstring log = harness.LogText();
    ASSERT_GE(finished, 0) << p.name.c_str() << ": " << std::string(log.begin(), log.end());
    EXPECT_TRUE(harness.RepliesOf(PROXY_EXCEPTION).empty());
    EXPECT_FLOAT_EQ(1.0f, harness.RepliesOf(PROXY_PROGRESS).back()->progress.fFraction);

    ProbeResult result;
    ASSERT_TRUE(encodertest::Probe(output, result))
        << "ffprobe cannot read the output of " << std::string(p.name.begin(), p.name.end());
    std::wstring videoEncoder, audioEncoder;
    ASSERT_TRUE(MapAudioEncoder(p.audioCodec, audioEncoder));
    const bool audioOnly = profileId >= 300 || p.videoCodec == L"None";
    if (audioOnly)
    {
        EXPECT_EQ(nullptr, result.Video());
    }
    else
    {
        ASSERT_TRUE(MapVideoEncoder(p.videoCodec, videoEncoder));
        ASSERT_NE(nullptr, result.Video());
        EXPECT_EQ(ProbedVideoName(videoEncoder), result.Video()->codec);
        EXPECT_EQ(frameW, result.Video()->width);
        EXPECT_EQ(frameH, result.Video()->height);
    }
    ASSERT_EQ(1u, result.Audio().size());
    EXPECT_EQ(ProbedAudioName(audioEncoder), result.Audio()[0]->codec);
    if (result.duration > 0)
    { // SWF states no length
        EXPECT_NEAR(1.0, result.duration, 0.35);
    }
    ::DeleteFileW(output.c_str());
    harness.Process().Terminate();
    EXPECT_TRUE(WaitNoEncoderLeft(LinuxPath(MediaFolder()), 20000));
}

std::string ProfileTestName(const ::testing::TestParamInfo<std::wstring>& info)
{
    std::wstring path = info.param;
    std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    folder = folder.substr(folder.find_last_of(L'\\') + 1);
    std::wstring file = path.substr(path.find_last_of(L'\\') + 1);
    std::string name;
    for (wchar_t c : folder + L"_" + file.substr(0, file.size() - 4))
        name += (iswalnum(c) && c < 128) ? static_cast<char>(c) : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Profiles, ShippedProfileConversion, ::testing::ValuesIn(ProfilePaths()), ProfileTestName);

} // namespace
