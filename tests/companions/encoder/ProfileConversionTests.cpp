// Converting for real, from the source record to the file: the main window's task builder makes
// the task of a source and a shipped output profile, the encoder process converts it, and ffprobe
// reads the output. Every shipped profile converts a short clip with sound into its codecs, the
// frame the builder planned and the clip's length; sound files convert with the audio profiles
// (and into a blank picture with a video profile); sources whose stated length is not the length
// of what the output carries convert, and cut sources fail as damaged, output removed.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <regex>
#include "EncoderTestMedia.h"
#include "ProxyHarness.h"
#include "app/job/SourceInfo.h"
#include "app/job/SourceRules.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "companions/encoder/ConvertPlan.h"
#include "companions/encoder/ToolProcess.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "profiles/ProfileManager.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "tests/app/AppTestSupport.h"

using namespace encodertest;

namespace
{

const DWORD kConversionTimeoutMs = testsupport::kConversionPatienceMs;
// How far an output's length may be from its source's.
const double kLengthTolerance = 0.5;

std::string Narrow(const std::wstring& text) { return WideToUtf8(text); }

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

// What a profile file declares: its identity and the codecs its output must hold.
struct ProfileValues
{
    std::wstring name, type, videoCodec, audioCodec;
    int listIndex = 0;
};

ProfileValues ReadProfile(const std::wstring& path)
{
    ProfileValues p;
    std::wstring text = ReadProfileText(path);
    p.name = path.substr(path.find_last_of(L'\\') + 1);
    p.type = Attribute(text, L"format", L"ProfileType");
    p.listIndex = _wtoi(Attribute(text, L"format", L"list_index").c_str());
    size_t audioAt = text.find(L"<audio>");
    p.videoCodec = Attribute(text.substr(0, audioAt), L"codec", L"value");
    p.audioCodec = Attribute(text.substr(audioAt), L"codec", L"value");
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

int ProfileIdOf(const std::wstring& path)
{
    static std::map<std::wstring, int> ids;
    if (!ids.count(path))
    {
        const ProfileValues p = ReadProfile(path);
        ids[path] = p.listIndex + ProfileIdStart(p.type);
    }
    return ids[path];
}

// Every profile file of the shipped profile folder, in folder and file order.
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

// Every `count`-th profile from the `part`-th on: the profiles split into suites that test lanes
// run side by side.
std::vector<std::wstring> ProfilePart(size_t part, size_t count)
{
    std::vector<std::wstring> all = ProfilePaths(), some;
    for (size_t i = part; i < all.size(); i += count) some.push_back(all[i]);
    return some;
}

std::vector<std::wstring> AudioProfilePaths()
{
    std::vector<std::wstring> audio;
    for (const std::wstring& path : ProfilePaths())
        if (ProfileIdOf(path) >= 300) audio.push_back(path);
    return audio;
}

std::wstring ProfilePath(const std::wstring& folderAndFile)
{
    return testsupport::BuildProgramFolder() + L"\\profile\\" + folderAndFile;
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

// ---- the sources -------------------------------------------------------------------------------

// A sound file of `seconds` in the container and codec ffmpeg picks for the extension.
const std::wstring& SoundFile(const wchar_t* extension)
{
    static std::map<std::wstring, std::wstring> made;
    std::wstring& path = made[extension];
    if (path.empty())
        path = MakeMedia(std::wstring(L"sound.") + extension,
                         {L"-f", L"lavfi", L"-i", L"sine=frequency=440:sample_rate=44100:duration=3", L"-ac", L"2"});
    return path;
}

// A file cut to `percent` of its bytes, as a download that broke off leaves it.
std::wstring CutCopy(const std::wstring& whole, const std::wstring& name, int percent)
{
    const std::wstring cut = MediaFolder() + name;
    const std::string from = ShellQuoted(LinuxPath(whole));
    EXPECT_TRUE(RunShell("head -c $(( $(stat -c %s " + from + ") * " + std::to_string(percent) + " / 100 )) " + from +
                         " >" + ShellQuoted(LinuxPath(cut))));
    return cut;
}

// 10 s of picture and sound, the index in front (MP4) or the clusters' lengths given ahead
// (Matroska), so that a cut copy still states the whole length.
std::wstring TenSeconds(const wchar_t* name, const wchar_t* container)
{
    std::vector<std::wstring> args = {L"-f",      L"lavfi",     L"-i",   L"testsrc=size=160x120:rate=25",
                                      L"-f",      L"lavfi",     L"-i",   L"sine=frequency=500:sample_rate=44100",
                                      L"-t",      L"10",        L"-c:v", L"libx264",
                                      L"-preset", L"ultrafast", L"-c:a", L"aac",
                                      L"-f",      container};
    if (std::wstring(container) == L"mp4") args.insert(args.end(), {L"-movflags", L"+faststart"});
    return MakeMedia(name, args);
}

// ---- the converter -----------------------------------------------------------------------------

struct Conversion
{
    bool finished = false;      // PROXY_FINISHED came, no PROXY_EXCEPTION
    std::wstring log;           // the encoder's log lines of this conversion
    std::wstring output;        // the task's output file
    struCEncodeTask task = {};  // as the task builder made it
    double sourceSeconds = 0;   // the source's length as it was added
    bool sourcePicture = false; // the source has a picture
    float lastFraction = 0;     // of the last progress report
};

// A main window of the program whose task builder makes the tasks, and one encoder process that
// converts them one after another, for the whole suite.
class TaskConversion : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        EnsureToolHost();
        s_scope = new ProgramFolderScope;
        TestApp();
        wcscpy(g_szLanguageFile, L"english.ini");
        s_dlg = new CreelmillDlg(nullptr);
        TestApp().m_pMainWnd = s_dlg;
        ASSERT_TRUE(s_dlg->Create(CreelmillDlg::IDD, nullptr));
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        // The settings of a plain job, whatever the program folder's file said.
        g_appSetting.m_bCombine = 0;
        g_appSetting.m_nSplitOption = 0;
        g_appSetting.m_nVideoAspect = 0;
        g_appSetting.m_bDeinterlace = 0;
        g_appSetting.m_bSplitVobs = 0;
        g_appSetting.m_nMultiThread = 2;
        wcscpy(g_appSetting.m_szOutputFolder, s_scope->File(L"out\\").c_str());
        ::CreateDirectoryW(s_scope->File(L"out").c_str(), nullptr);
    }
    static void TearDownTestSuite()
    {
        s_harness.reset();
        if (s_dlg)
        {
            ClearSources();
            if (::IsWindow(s_dlg->GetSafeHwnd())) s_dlg->DestroyWindow();
            delete s_dlg;
            s_dlg = nullptr;
        }
        TestApp().m_pMainWnd = nullptr;
        delete s_scope;
        s_scope = nullptr;
        EXPECT_TRUE(WaitNoEncoderLeft(LinuxPath(MediaFolder()), testsupport::kHarnessTimeoutMs));
    }

    static void ClearSources()
    {
        for (int i = 0; i < s_dlg->m_sources.GetSize(); ++i) delete s_dlg->m_sources[i];
        s_dlg->m_sources.RemoveAll();
    }

    // `source` added as the only row, as adding the file makes its record from the probe.
    static struCSourceInfo* AddSource(const std::wstring& source, const CString& outputPath)
    {
        // Probed once: the suites convert the same file again and again.
        static std::map<std::wstring, ProbeResult> probes;
        if (!probes.count(source))
        {
            EXPECT_TRUE(Probe(source, probes[source])) << Narrow(source);
        }
        const ProbeResult& probe = probes[source];
        std::unique_ptr<struCMediaInfo> info(new struCMediaInfo);
        FillMediaInfo(probe, source, *info);
        ClearSources();
        struCSourceInfo* s = new struCSourceInfo;
        s->m_strSourcePath = source.c_str();
        s->m_strOutputPath = outputPath;
        s->m_fFrameRate = SnapSourceFrameRate(info->nFileFormat, info->szSrcVideoCodec, info->fFrameRate);
        s->m_dDuration = s->m_dSelectedLength = info->dDuration;
        s->m_dTrimStart = info->fStartTime;
        s->m_dTrimEnd = info->fStartTime + info->dDuration;
        s->m_nWidth = info->nWidth;
        s->m_nHeight = info->nHeight;
        s->m_rcCrop = {0, 0, info->nWidth, info->nHeight};
        s->m_fAspect = SourceAspect(info->fAspect, info->nWidth, info->nHeight);
        s->m_nFileFormat = info->nFileFormat;
        s->m_fProbeValue = info->fProbeValue;
        s->m_bHasVideo = info->bHasVideo && !IsNoVideoSource(info->nFileFormat, info->szSrcVideoCodec);
        s->m_nAudioTracks = info->nAudioTracks > 0 ? info->nAudioTracks : 1;
        s->m_nDefaultTrack = s->m_nSelectedTrack = info->nAudioTracks > 0 ? info->nDefaultTrack : 0;
        memcpy(s->m_nTrackIds, info->nTrackIds, sizeof(s->m_nTrackIds));
        memcpy(s->m_szVideoCodec, info->szSrcVideoCodec, sizeof(s->m_szVideoCodec));
        memcpy(s->m_szAudioCodec, info->szSrcAudioCodec, sizeof(s->m_szAudioCodec));
        s_dlg->m_sources.Add(s);
        return s;
    }

    // Converts `source` with the shipped profile of `profileFile`: the builder's task, sent to the
    // encoder process as the program sends it.
    static Conversion Convert(const std::wstring& source, const std::wstring& profileFile)
    {
        Conversion result;
        const int id = ProfileIdOf(profileFile);
        int index = -1;
        for (int i = 0; i < g_profileManager.m_profiles.GetSize(); ++i)
            if (g_profileManager.m_profiles[i]->m_nID == id) index = i;
        EXPECT_GE(index, 0) << "no loaded profile of id " << id;
        if (index < 0) return result;
        g_profileManager.m_nCurrent = index;
        const std::wstring stem = source.substr(source.find_last_of(L'\\') + 1);
        result.output = s_scope->File(L"out\\") + stem.substr(0, stem.find_last_of(L'.')) + L"_" + std::to_wstring(id) +
                        L"." + std::wstring(g_profileManager.m_profiles[index]->m_strExt);
        struCSourceInfo* s = AddSource(source, result.output.c_str());
        result.sourceSeconds = s->m_dDuration;
        result.sourcePicture = s->m_nWidth > 0 && s->m_nHeight > 0;

        // The builder fills the client's record; the client has no process, so nothing is sent.
        EncoderProxyClient client(s_dlg, 0);
        s_dlg->BuildEncodeTask(0, &client);
        result.task = client.GetRecord().task;
        EXPECT_EQ(PROXY_CONVERT, result.task.hdr.nType);

        if (!s_harness || !s_harness->Process().Running())
        {
            s_harness.reset(new ProxyHarness);
            EXPECT_TRUE(s_harness->Start());
        }
        const size_t from = s_harness->Replies().size();
        const size_t logFrom = s_harness->RepliesOf(PROXY_LOG_TEXT).size();
        s_harness->Send(client.GetRecord());
        // The conversion ends with one of the two.
        testsupport::PumpUntil(
            [&]
            {
                for (size_t i = from; i < s_harness->Replies().size(); ++i)
                {
                    const int type = s_harness->Replies()[i]->hdr.nType;
                    if (type == PROXY_FINISHED || type == PROXY_EXCEPTION) return true;
                }
                return false;
            },
            kConversionTimeoutMs);
        bool failed = false;
        for (size_t i = from; i < s_harness->Replies().size(); ++i)
        {
            const struCProxyRecord& reply = *s_harness->Replies()[i];
            result.finished = result.finished || reply.hdr.nType == PROXY_FINISHED;
            failed = failed || reply.hdr.nType == PROXY_EXCEPTION;
            if (reply.hdr.nType == PROXY_PROGRESS) result.lastFraction = reply.progress.fFraction;
        }
        result.finished = result.finished && !failed;
        const std::vector<const struCProxyRecord*> lines = s_harness->RepliesOf(PROXY_LOG_TEXT);
        for (size_t i = logFrom; i < lines.size(); ++i) result.log += lines[i]->logText.szText;
        return result;
    }

    // Checks that `conversion` wrote a file holding the profile's codecs, the builder's frame and
    // the source's length; deletes the file.
    static void ExpectProfileOutput(const Conversion& conversion, const std::wstring& profileFile)
    {
        const ProfileValues p = ReadProfile(profileFile);
        ASSERT_TRUE(conversion.finished) << Narrow(conversion.log);
        EXPECT_FLOAT_EQ(1.0f, conversion.lastFraction);
        ProbeResult result;
        ASSERT_TRUE(Probe(conversion.output, result)) << "ffprobe cannot read the output\n" << Narrow(conversion.log);
        std::wstring videoEncoder, audioEncoder;
        ASSERT_TRUE(MapAudioEncoder(p.audioCodec, audioEncoder));
        if (ProfileIdOf(profileFile) >= 300 || p.videoCodec == L"None")
            EXPECT_EQ(nullptr, result.Video());
        else
        {
            ASSERT_TRUE(MapVideoEncoder(p.videoCodec, videoEncoder));
            ASSERT_NE(nullptr, result.Video());
            EXPECT_EQ(ProbedVideoName(videoEncoder), result.Video()->codec);
            // The frame the builder planned; a source without a picture to a profile that keeps
            // the source's size plans none, and the encoder picks the blank picture's size.
            if (conversion.sourcePicture || conversion.task.nOutWidth > 0)
            {
                EXPECT_EQ(conversion.task.nOutWidth, result.Video()->width);
                EXPECT_EQ(conversion.task.nOutHeight, result.Video()->height);
            }
        }
        ASSERT_EQ(1u, result.Audio().size());
        EXPECT_EQ(ProbedAudioName(audioEncoder), result.Audio()[0]->codec);
        EXPECT_NEAR(conversion.sourceSeconds, result.duration, kLengthTolerance)
            << (result.durationCounted ? "counted" : "stated") << " length of the output";
        EXPECT_TRUE(::DeleteFileW(conversion.output.c_str()));
    }

    static ProgramFolderScope* s_scope;
    static CreelmillDlg* s_dlg;
    static std::unique_ptr<ProxyHarness> s_harness;
};

ProgramFolderScope* TaskConversion::s_scope = nullptr;
CreelmillDlg* TaskConversion::s_dlg = nullptr;
std::unique_ptr<ProxyHarness> TaskConversion::s_harness;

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

// ---- every shipped profile -----------------------------------------------------------------------

class ShippedProfileConversion : public TaskConversion, public ::testing::WithParamInterface<std::wstring>
{
};

TEST_P(ShippedProfileConversion, HoldsTheProfilesCodecsTheBuildersFrameAndTheClipsLength)
{
    const Conversion conversion = Convert(ProfileClip(), GetParam());
    ExpectProfileOutput(conversion, GetParam());
}

// Three suites, so that three test lanes share the profiles.
INSTANTIATE_TEST_SUITE_P(ProfilesA, ShippedProfileConversion, ::testing::ValuesIn(ProfilePart(0, 3)), ProfileTestName);
INSTANTIATE_TEST_SUITE_P(ProfilesB, ShippedProfileConversion, ::testing::ValuesIn(ProfilePart(1, 3)), ProfileTestName);
INSTANTIATE_TEST_SUITE_P(ProfilesC, ShippedProfileConversion, ::testing::ValuesIn(ProfilePart(2, 3)), ProfileTestName);

// ---- sound files -----------------------------------------------------------------------------

class AudioProfileSoundFile : public TaskConversion, public ::testing::WithParamInterface<std::wstring>
{
};

TEST_P(AudioProfileSoundFile, ConvertsAnMp3)
{
    const Conversion conversion = Convert(SoundFile(L"mp3"), GetParam());
    EXPECT_STREQ(L"", conversion.task.szPictureSize) << "a sound file has no picture to pass";
    ExpectProfileOutput(conversion, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sound, AudioProfileSoundFile, ::testing::ValuesIn(AudioProfilePaths()), ProfileTestName);

using SoundFileConversion = TaskConversion;

TEST_F(SoundFileConversion, WavFlacAndMp3ConvertAndASoundFileGetsABlankPictureWithAVideoProfile)
{
    const struct
    {
        const wchar_t* extension;
        const wchar_t* profile;
    } cases[] = {{L"mp3", L"Common Audio\\AAC.xml"},
                 {L"wav", L"Common Audio\\MP3.xml"},
                 {L"flac", L"Common Audio\\M4A.xml"},
                 {L"mp3", L"Common Video\\MP4_H264.xml"},
                 {L"mp3", L"Common Video\\AVI_XviD.xml"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Narrow(std::wstring(c.extension) + L" with " + c.profile));
        const Conversion conversion = Convert(SoundFile(c.extension), ProfilePath(c.profile));
        ExpectProfileOutput(conversion, ProfilePath(c.profile));
    }
}

// ---- sources whose stated length is not the output's ---------------------------------------------

using OutputLength = TaskConversion;

TEST_F(OutputLength, SourcesWhoseStatedLengthIsNotTheCarriedStreamsConvert)
{
    // The late cue of a subtitle stream lengthens the Matroska file's stated length.
    RunShell("printf '1\\n00:00:09,000 --> 00:00:10,000\\nlate cue\\n' >" +
             ShellQuoted(LinuxPath(MediaFolder() + L"late.srt")));
    const struct
    {
        const char* name;
        std::wstring source;
        const wchar_t* profile;
        double seconds; // of the streams the output carries
    } cases[] = {
        {"a VBR MP3 without a length header, whose stated length is estimated from its first frames",
         MakeMedia(L"vbr.mp3", {L"-f", L"lavfi", L"-i", L"anullsrc=r=44100:cl=stereo:d=1", L"-f", L"lavfi", L"-i",
                                L"anoisesrc=r=44100:a=0.5:d=3", L"-filter_complex",
                                L"[1]aformat=channel_layouts=stereo[n];[0][n]concat=n=2:v=0:a=1", L"-c:a",
                                L"libmp3lame", L"-q:a", L"0", L"-write_xing", L"0"}),
         L"Common Audio\\M4A.xml", 4.0},
        {"a video whose sound ends before its picture, to an audio profile",
         MakeMedia(L"shortsound.mp4", {L"-f", L"lavfi", L"-i", L"testsrc=size=160x120:rate=25:duration=6", L"-f",
                                       L"lavfi", L"-i", L"sine=frequency=500:sample_rate=44100:duration=2", L"-c:v",
                                       L"libx264", L"-preset", L"ultrafast", L"-c:a", L"aac"}),
         L"Common Audio\\MP3.xml", 2.0},
        {"a Matroska file whose subtitle cue lies past its sound and picture",
         MakeMedia(L"latecue.mkv", {L"-f",      L"lavfi",
                                    L"-i",      L"testsrc=size=160x120:rate=25:duration=3",
                                    L"-f",      L"lavfi",
                                    L"-i",      L"sine=frequency=500:sample_rate=44100:duration=3",
                                    L"-i",      LinuxPath(MediaFolder() + L"late.srt"),
                                    L"-map",    L"0",
                                    L"-map",    L"1",
                                    L"-map",    L"2",
                                    L"-c:v",    L"libx264",
                                    L"-preset", L"ultrafast",
                                    L"-c:a",    L"aac",
                                    L"-c:s",    L"srt"}),
         L"Common Video\\MP4_H264.xml", 3.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Conversion conversion = Convert(c.source, ProfilePath(c.profile));
        ProbeResult result;
        if (!conversion.finished || !Probe(conversion.output, result))
        {
            ADD_FAILURE() << "no output\n" << Narrow(conversion.log);
            continue;
        }
        EXPECT_NEAR(c.seconds, result.duration, kLengthTolerance);
        EXPECT_TRUE(::DeleteFileW(conversion.output.c_str()));
    }
}

TEST_F(OutputLength, ACutSourceFailsAsDamagedAndLeavesNoOutput)
{
    const std::wstring mp4 = TenSeconds(L"whole.mp4", L"mp4"), mkv = TenSeconds(L"whole.mkv", L"matroska");
    const struct
    {
        const char* name;
        std::wstring source;
        const wchar_t* message; // the failure's words after "damaged source: "
    } cases[] = {
        {"an MP4 cut to 30 %", CutCopy(mp4, L"cut30.mp4", 30), L"the output holds "},
        {"a Matroska file cut to 60 %", CutCopy(mkv, L"cut60.mkv", 60), L"the output holds "},
        // Less than the length check's margin is missing: the reader's report alone says it.
        {"a Matroska file cut to 90 %", CutCopy(mkv, L"cut90.mkv", 90),
         L"the source is cut short (File ended prematurely)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Conversion conversion = Convert(c.source, ProfilePath(L"Common Video\\MP4_H264.xml"));
        EXPECT_FALSE(conversion.finished);
        EXPECT_NE(std::wstring::npos,
                  conversion.log.find(L"EncoderProxy: conversion failed: damaged source: " + std::wstring(c.message)))
            << Narrow(conversion.log);
        EXPECT_FALSE(testsupport::FileExists(conversion.output));
    }
}

} // namespace
