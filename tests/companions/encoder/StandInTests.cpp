// The encoder process driven record by record, as the program drives it, with real media.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include "EncoderTestMedia.h"
#include "ProxyHarness.h"
#include "companions/encoder/ConvertJob.h"
#include "companions/encoder/ConvertPlan.h"
#include "companions/encoder/FrameGrab.h"
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"
#include "support/LinuxTools.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "protocol/ProbeBound.h"
#include "protocol/UnfinishedOutput.h"

using namespace encodertest;

namespace
{

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The two process numbers of a run folder's "pid" file: its tool, then the shell that waits for it.
bool RunProcesses(const std::wstring& runFolder, int& tool, int& shell)
{
    std::string text;
    return ReadWholeFile(runFolder + L"pid", text) && sscanf(text.c_str(), "%d %d", &tool, &shell) == 2;
}

// The run folder of `root` whose tool is the process `tool` (empty when there is none). Looked for by
// the tool's number, not by a run without its status: the folders of finished runs (a probe's, the
// conversions before) are removed at any moment, a file at a time.
std::wstring RunFolderOf(const std::wstring& root, int tool)
{
    WIN32_FIND_DATAW found;
    HANDLE find = ::FindFirstFileW((root + L"run*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return std::wstring();
    std::wstring folder;
    do {
        int runTool = 0, shell = 0;
        const std::wstring candidate = root + found.cFileName + L"\\";
        if (folder.empty() && RunProcesses(candidate, runTool, shell) && runTool == tool) folder = candidate;
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return folder;
}

class StandInTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureToolHost();
        ASSERT_TRUE(harness.Start());
        ASSERT_GE(harness.WaitReply(PROXY_LOG_TEXT, testsupport::kHarnessTimeoutMs), 0) << "no reply to the attach";
    }
    void TearDown() override
    {
        harness.Process().Terminate();
        EXPECT_TRUE(WaitNoEncoderLeft(LinuxPath(MediaFolder()), testsupport::kHarnessTimeoutMs));
    }

    std::unique_ptr<struCProxyRecord> Probe(const std::wstring& path)
    {
        auto command = ProxyHarness::NewRecord(PROXY_CHECK_MEDIA);
        SetRecordText(command->checkMedia.szMediaFile, path.c_str());
        size_t from = harness.Replies().size();
        harness.Send(*command);
        int index = harness.WaitReply(PROXY_MEDIA_INFO, testsupport::kHarnessTimeoutMs, from);
        if (index < 0) return nullptr;
        std::unique_ptr<struCProxyRecord> copy(new struCProxyRecord);
        memcpy(copy.get(), harness.Replies()[index].get(), sizeof(struCProxyRecord));
        return copy;
    }

public:
    // A conversion task of one input with the given values.
    static std::unique_ptr<struCProxyRecord> Task(const std::wstring& input, const std::wstring& output,
                                                  const wchar_t* format, const wchar_t* videoCodec, const wchar_t* size,
                                                  const wchar_t* audioCodec)
    {
        auto record = ProxyHarness::NewRecord(PROXY_CONVERT);
        struCEncodeTask& task = record->task;
        WideCharToMultiByte(CP_ACP, 0, input.c_str(), -1, task.szInputPaths, 259, nullptr, nullptr);
        SetRecordText(task.szOutputPath, output.c_str());
        SetRecordText(task.szFormat, format);
        SetRecordText(task.szVideoCodec, videoCodec);
        SetRecordText(task.szVideoBitrate, L"500");
        SetRecordText(task.szAspect, L"Keep original aspect rate");
        SetRecordText(task.szPictureSize, size);
        SetRecordText(task.szFrameSize, size);
        SetRecordText(task.szFrameRate, L"Original");
        SetRecordText(task.szAudioCodec, audioCodec);
        SetRecordText(task.szAudioBitrate, L"96");
        SetRecordText(task.szSampleRate, L"44100");
        SetRecordText(task.szChannels, L"Stereo");
        SetRecordText(task.szCompany, L"VQ Software");
        task.fVolume = 100.0f;
        task.nAlwaysOne = 1;
        task.nAudioTrackId = -1;
        task.nThreads = 1;
        return record;
    }

protected:
    ProxyHarness harness;
};

TEST_F(StandInTest, WindowAttachAndRepliesCarryTheEncoderId)
{
    EXPECT_TRUE(::IsWindow(harness.ProxyWindow()));
    wchar_t text[64] = {};
    ::GetWindowTextW(harness.ProxyWindow(), text, 63);
    EXPECT_STREQ(ENCODER_PROXY_WINDOW_TEXT, text);
    EXPECT_FALSE(::IsWindowVisible(harness.ProxyWindow()));
    for (const auto& reply : harness.Replies()) EXPECT_EQ(harness.Id(), reply->hdr.nEncoderId);
    EXPECT_NE(std::wstring::npos, harness.LogText().find(L"attached"));
}

TEST_F(StandInTest, ProbeAnswersRealValuesAndDetailTexts)
{
    auto reply = Probe(ClipAvi());
    ASSERT_TRUE(reply);
    const struCMediaInfo& info = reply->mediaInfo.info;
    EXPECT_EQ(harness.Id(), reply->hdr.nEncoderId);
    ASSERT_NE(0, info.bSupported) << Narrow(harness.LogText());
    EXPECT_NEAR(3.0, info.dDuration, 0.15);
    EXPECT_EQ(160, info.nWidth);
    EXPECT_EQ(120, info.nHeight);
    EXPECT_NEAR(25.0f, info.fFrameRate, 0.01f);
    EXPECT_NEAR(4.0f / 3.0f, info.fAspect, 0.01f);
    EXPECT_EQ(1, info.bHasVideo);
    EXPECT_EQ(1, info.nAudioTracks);
    EXPECT_EQ(0, info.nDefaultTrack);
    EXPECT_EQ(1, info.nTrackIds[0]);
    EXPECT_STREQ("mpeg4", info.szSrcVideoCodec);
    EXPECT_STREQ("mp3", info.szSrcAudioCodec);
    EXPECT_EQ(ContainerIdOf("avi"), info.nFileFormat);
    EXPECT_GT(info.fFileSize, 1000.0f);
    EXPECT_GT(info.nBitrate, 0);
    const struCMediaDetail& detail = info.detail;
    EXPECT_EQ(ClipAvi(), std::wstring(detail.szPath));
    EXPECT_NEAR(3000, detail.nDurationMs, 150);
    EXPECT_EQ(1, detail.nVideoStreams);
    EXPECT_EQ(1, detail.nAudioStreams);
    EXPECT_STREQ(L"160 pixels", detail.videoStream[0].szWidth);
    EXPECT_STREQ(L"120 pixels", detail.videoStream[0].szHeight);
    EXPECT_STREQ(L"mpeg4", detail.videoStream[0].szFormat);
    EXPECT_STREQ(L"4:3", detail.videoStream[0].szAspect);
    EXPECT_STREQ(L"44100 Hz", detail.audioStream(0).szSampleRate);
    EXPECT_STREQ(L"2 channels", detail.audioStream(0).szChannel);
    EXPECT_NE(0, detail.szType[0]);
    EXPECT_NE(0, detail.szLength[0]);
}

TEST_F(StandInTest, ProbeFindsEveryAudioTrackAndTheDefault)
{
    auto reply = Probe(ClipMp4());
    ASSERT_TRUE(reply);
    const struCMediaInfo& info = reply->mediaInfo.info;
    EXPECT_NE(0, info.bSupported);
    EXPECT_EQ(320, info.nWidth);
    EXPECT_EQ(240, info.nHeight);
    EXPECT_NEAR(30.0f, info.fFrameRate, 0.01f);
    EXPECT_EQ(2, info.nAudioTracks);
    EXPECT_EQ(1, info.nDefaultTrack);
    EXPECT_EQ(1, info.nTrackIds[0]);
    EXPECT_EQ(2, info.nTrackIds[1]);
    EXPECT_STREQ("h264", info.szSrcVideoCodec);
    EXPECT_STREQ("aac", info.szSrcAudioCodec);
    EXPECT_EQ(2, info.detail.nAudioStreams);
    EXPECT_STREQ(L"22050 Hz", info.detail.audioStream(0).szSampleRate);
    EXPECT_STREQ(L"48000 Hz", info.detail.audioStream(1).szSampleRate);
}

TEST_F(StandInTest, UnreadableFilesAreAnsweredNotSupported)
{
    std::wstring text = MediaFolder() + L"notes.avi";
    testsupport::WriteFileBytes(text, "this is no movie at all\n");
    for (const std::wstring& path : {text, MediaFolder() + L"missing.avi"})
    {
        auto reply = Probe(path);
        ASSERT_TRUE(reply) << "no answer for a probe of an unreadable file";
        EXPECT_EQ(0, reply->mediaInfo.info.bSupported);
        EXPECT_EQ(path, std::wstring(reply->mediaInfo.info.detail.szPath));
    }
}

TEST_F(StandInTest, GrabWritesARealFrameAsA24BitBitmap)
{
    std::wstring image = MediaFolder() + L"grab_" + std::to_wstring(harness.Id()) + L".bmp";
    auto command = ProxyHarness::NewRecord(PROXY_GRAB_IMAGE);
    SetRecordText(command->grab.szMediaFile, ClipAvi().c_str());
    SetRecordText(command->grab.szImageFile, image.c_str());
    SetRecordText(command->grab.szTempFolder, MediaFolder().c_str());
    command->grab.dTime = 1.5;
    harness.Send(*command);
    ASSERT_GE(harness.WaitReply(PROXY_GRAB_DONE, testsupport::kHarnessTimeoutMs), 0);
    int width = 0, height = 0;
    ASSERT_TRUE(ReadBitmapSize(image, width, height));
    EXPECT_EQ(160, width);
    EXPECT_EQ(120, height);
    ::DeleteFileW(image.c_str());
}

TEST_F(StandInTest, AGrabPastTheEndTakesAFrameOfTheLastSecond)
{
    std::wstring image = MediaFolder() + L"late_" + std::to_wstring(harness.Id()) + L".bmp";
    auto command = ProxyHarness::NewRecord(PROXY_GRAB_IMAGE);
    SetRecordText(command->grab.szMediaFile, ClipAvi().c_str());
    SetRecordText(command->grab.szImageFile, image.c_str());
    command->grab.dTime = 100.0;
    harness.Send(*command);
    ASSERT_GE(harness.WaitReply(PROXY_GRAB_DONE, testsupport::kHarnessTimeoutMs), 0) << Narrow(harness.LogText());
    int width = 0, height = 0;
    EXPECT_TRUE(ReadBitmapSize(image, width, height));
    EXPECT_NE(std::wstring::npos, harness.LogText().find(L"one of the last second was taken"));
    ::DeleteFileW(image.c_str());
}

TEST_F(StandInTest, AGrabThatFailsSetsTheErrorEvent)
{
    auto command = ProxyHarness::NewRecord(PROXY_GRAB_IMAGE);
    SetRecordText(command->grab.szMediaFile, (MediaFolder() + L"missing.avi").c_str());
    SetRecordText(command->grab.szImageFile, (MediaFolder() + L"never.bmp").c_str());
    command->grab.dTime = 1.0;
    harness.Send(*command);
    EXPECT_TRUE(harness.WaitErrorEvent(testsupport::kHarnessTimeoutMs));
    EXPECT_TRUE(harness.RepliesOf(PROXY_GRAB_DONE).empty());
    EXPECT_FALSE(testsupport::FileExists(MediaFolder() + L"never.bmp"));
}

TEST_F(StandInTest, ConversionReportsRisingProgressAndFinishesWithARealFile)
{
    std::wstring output = MediaFolder() + L"out_" + std::to_wstring(harness.Id()) + L".mp4";
    harness.Send(*Task(ClipAvi(), output, L"mp4", L"h264", L"320x240", L"aac"));
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    EXPECT_TRUE(harness.RepliesOf(PROXY_EXCEPTION).empty());
    auto progress = harness.RepliesOf(PROXY_PROGRESS);
    ASSERT_GE(progress.size(), 2u);
    float last = -1.0f;
    for (const struCProxyRecord* report : progress)
    {
        EXPECT_EQ(-1, report->progress.nItem);
        EXPECT_EQ(ENCODER_CONVERTING, report->progress.nState);
        EXPECT_GE(report->progress.fFraction, last);
        last = report->progress.fFraction;
    }
    EXPECT_FLOAT_EQ(1.0f, last);
    EXPECT_NEAR(76, progress.back()->progress.nFrames, 2);
    // FINISHED is the last reply about the conversion.
    int finished = harness.WaitReply(PROXY_FINISHED, 0);
    for (size_t i = finished + 1; i < harness.Replies().size(); ++i)
        EXPECT_NE(PROXY_PROGRESS, harness.Replies()[i]->hdr.nType);
    ProbeResult result;
    ASSERT_TRUE(encodertest::Probe(output, result));
    ASSERT_TRUE(result.Video());
    EXPECT_EQ("h264", result.Video()->codec);
    EXPECT_EQ(320, result.Video()->width);
    EXPECT_EQ(240, result.Video()->height);
    ASSERT_EQ(1u, result.Audio().size());
    EXPECT_EQ("aac", result.Audio()[0]->codec);
    EXPECT_NEAR(3.0, result.duration, 0.2);
    ::DeleteFileW(output.c_str());
    ::DeleteFileW(UnfinishedOutputPath(output).c_str());
}

TEST_F(StandInTest, TrimCropVolumeAndOverlayReachTheOutput)
{
    // Overlay: a 200x100 frame whose top-left quarter is opaque white.
    const int width = 200, height = 100;
    std::string pixels(width * height * 4, '\0');
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) memset(&pixels[(y * width + x) * 4], 0xFF, 4);
    std::wstring overlay = MediaFolder() + L"Temp_image_" + std::to_wstring(harness.Id()) + L".Data";
    testsupport::WriteFileBytes(overlay, pixels);
    std::wstring output = MediaFolder() + L"edited_" + std::to_wstring(harness.Id()) + L".avi";
    auto record = Task(ClipAvi(), output, L"avi", L"mpeg4", L"200x100", L"mp3");
    struCEncodeTask& task = record->task;
    SetRecordText(task.szPictureSize, L"160x100");
    SetRecordText(task.szCrop, L"120:90:20:15");
    task.nOutWidth = width;
    task.nOutHeight = height;
    task.dStart = 0.7;
    task.dEnd = 2.0;
    task.dLength = 1.3;
    task.fVolume = 50.0f;
    SetRecordText(task.szOverlayFile, overlay.c_str());
    task.nOverlayHeight = height;
    harness.Send(*record);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    ProbeResult result;
    ASSERT_TRUE(encodertest::Probe(output, result));
    ASSERT_TRUE(result.Video());
    EXPECT_EQ(200, result.Video()->width);
    EXPECT_EQ(100, result.Video()->height);
    EXPECT_NEAR(1.3, result.duration, 0.2);
    std::wstring log = harness.LogText();
    EXPECT_NE(std::wstring::npos, log.find(L"crop=120:90:20:15"));
    EXPECT_NE(std::wstring::npos, log.find(L"volume=0.500"));
    EXPECT_NE(std::wstring::npos, log.find(L"pad=200:100"));
    EXPECT_NE(std::wstring::npos, log.find(L"overlay=0:0"));
    // The overlay's white quarter shows in the converted frame.
    std::wstring frame = MediaFolder() + L"edited_" + std::to_wstring(harness.Id()) + L".bmp";
    ASSERT_TRUE(RunFfmpeg(
        {L"-i", LinuxPath(output), L"-frames:v", L"1", L"-c:v", L"bmp", L"-pix_fmt", L"bgr24", LinuxPath(frame)}));
    std::string bytes = testsupport::ReadFileBytes(frame);
    ASSERT_GT(bytes.size(), 54u);
    const BITMAPFILEHEADER* file = reinterpret_cast<const BITMAPFILEHEADER*>(bytes.data());
    size_t rowBytes = ((width * 3 + 3) / 4) * 4;
    // Bottom-up rows: the row at y = 10 from the top.
    const unsigned char* pixel =
        reinterpret_cast<const unsigned char*>(bytes.data()) + file->bfOffBits + rowBytes * (height - 1 - 10) + 3 * 10;
    EXPECT_GT(pixel[0], 220);
    EXPECT_GT(pixel[1], 220);
    EXPECT_GT(pixel[2], 220);
    for (const std::wstring& path : {output, frame, overlay}) ::DeleteFileW(path.c_str());
}

TEST_F(StandInTest, CombinedTaskReportsEachInputDone)
{
    std::wstring output = MediaFolder() + L"combined_" + std::to_wstring(harness.Id()) + L".mp4";
    auto record = Task(ClipAvi(), output, L"mp4", L"mpeg4", L"320x240", L"aac");
    std::string second(ClipMp4().begin(), ClipMp4().end());
    strncpy(record->task.InputSlot(1), second.c_str(), 259);
    harness.Send(*record);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    auto done = harness.RepliesOf(PROXY_ITEM_DONE);
    ASSERT_EQ(2u, done.size());
    EXPECT_EQ(0, done[0]->itemDone.nOrdinal);
    EXPECT_EQ(1, done[1]->itemDone.nOrdinal);
    for (const struCProxyRecord* report : harness.RepliesOf(PROXY_PROGRESS))
    {
        EXPECT_GE(report->progress.nItem, 0);
        EXPECT_LE(report->progress.nItem, 1);
    }
    ProbeResult result;
    ASSERT_TRUE(encodertest::Probe(output, result));
    EXPECT_NEAR(5.0, result.duration, 0.3);
    EXPECT_EQ(320, result.Video()->width);
    ::DeleteFileW(output.c_str());
    ::DeleteFileW(UnfinishedOutputPath(output).c_str());
}

TEST_F(StandInTest, AValueThatCannotBeMappedFailsWithALogLineAndNoFinish)
{
    std::wstring output = MediaFolder() + L"never_" + std::to_wstring(harness.Id()) + L".mp4";
    harness.Send(*Task(ClipAvi(), output, L"mp4", L"cinepak9", L"320x240", L"aac"));
    ASSERT_GE(harness.WaitReply(PROXY_EXCEPTION, testsupport::kHarnessTimeoutMs), 0);
    harness.SendSimple(PROXY_STOP);
    testsupport::PumpFor(500); // a finish that must not come would come within this
    EXPECT_TRUE(harness.RepliesOf(PROXY_FINISHED).empty());
    EXPECT_NE(std::wstring::npos, harness.LogText().find(L"video codec 'cinepak9' cannot be mapped"));
    EXPECT_FALSE(testsupport::FileExists(output));
}

TEST_F(StandInTest, AnEncoderFailureAnswersExceptionNeverFinished)
{
    // An output folder that cannot be made (a file stands in its way).
    std::wstring blocker = MediaFolder() + L"blocker_" + std::to_wstring(harness.Id());
    testsupport::WriteFileBytes(blocker, "x");
    harness.Send(*Task(ClipAvi(), blocker + L"\\out.mp4", L"mp4", L"h264", L"320x240", L"aac"));
    ASSERT_GE(harness.WaitReply(PROXY_EXCEPTION, testsupport::kConversionPatienceMs), 0);
    testsupport::PumpFor(300); // a finish that must not come would come within this
    EXPECT_TRUE(harness.RepliesOf(PROXY_FINISHED).empty());
    EXPECT_NE(std::wstring::npos, harness.LogText().find(L"ffmpeg ended with status"));
    ::DeleteFileW(blocker.c_str());
}

TEST_F(StandInTest, AFileThatBearsTheTasksUnfinishedNameIsNeverWrittenOver)
{
    const std::wstring output = MediaFolder() + L"beside_" + std::to_wstring(harness.Id()) + L".mp4";
    const std::wstring users = UnfinishedOutputPath(output);
    ASSERT_TRUE(testsupport::WriteFileBytes(users, "the user's own"));
    harness.Send(*Task(ClipAvi(), output, L"mp4", L"h264", L"320x240", L"aac"));
    ASSERT_GE(harness.WaitReply(PROXY_EXCEPTION, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    EXPECT_TRUE(harness.RepliesOf(PROXY_FINISHED).empty());
    EXPECT_NE(std::wstring::npos,
              harness.LogText().find(L"the unfinished output name " + users + L" is taken by another file"))
        << Narrow(harness.LogText());
    EXPECT_EQ("the user's own", testsupport::ReadFileBytes(users));
    EXPECT_FALSE(testsupport::FileExists(output));
    ::DeleteFileW(users.c_str());
}

TEST_F(StandInTest, SplitByLengthWritesNumberedParts)
{
    std::wstring output = MediaFolder() + L"parts_" + std::to_wstring(harness.Id()) + L".mp4";
    auto record = Task(ClipAvi(), output, L"mp4", L"mpeg4", L"320x240", L"aac");
    record->task.bSplit = 1;
    record->task.nSplitSeconds = 600;
    harness.Send(*record);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    std::wstring first = MediaFolder() + L"parts_" + std::to_wstring(harness.Id()) + L"_1.mp4";
    ProbeResult result;
    ASSERT_TRUE(encodertest::Probe(first, result));
    EXPECT_NEAR(3.0, result.duration, 0.2);
    EXPECT_FALSE(testsupport::FileExists(output));
    ::DeleteFileW(first.c_str());
}

TEST_F(StandInTest, SubtitlesAreBurnedInWithTheirStyle)
{
    std::wstring subtitles = MediaFolder() + L"words_" + std::to_wstring(harness.Id()) + L".srt";
    testsupport::WriteFileBytes(subtitles, "1\n00:00:00,000 --> 00:00:03,000\nHello\n\n");
    std::wstring output = MediaFolder() + L"subtitled_" + std::to_wstring(harness.Id()) + L".mp4";
    auto record = Task(ClipAvi(), output, L"mp4", L"h264", L"320x240", L"aac");
    SetRecordText(record->task.szSubtitleFile, subtitles.c_str());
    SetRecordText(record->task.szSubtitlePos, L"20");
    SetRecordText(record->task.szSubtitleSize, L"10");
    SetRecordText(record->task.szSubtitleColor, L"0000ff00"); // blue
    harness.Send(*record);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    std::wstring log = harness.LogText();
    EXPECT_NE(std::wstring::npos, log.find(L"subtitles=filename=")) << Narrow(log);
    EXPECT_NE(std::wstring::npos, log.find(L"Fontsize=10,PrimaryColour=&HFF0000&,MarginV=20")) << Narrow(log);
    ProbeResult result;
    ASSERT_TRUE(encodertest::Probe(output, result));
    EXPECT_EQ(320, result.Video()->width);
    for (const std::wstring& path : {output, subtitles}) ::DeleteFileW(path.c_str());
}

TEST_F(StandInTest, StopEndsTheConversionAsStopped)
{
    std::wstring output = MediaFolder() + L"stopped_" + std::to_wstring(harness.Id()) + L".mp4";
    auto record = Task(LongClip(), output, L"mp4", L"h264", L"640x360", L"aac");
    harness.Send(*record);
    // Stop once the encoder really runs.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (const struCProxyRecord* report : harness.RepliesOf(PROXY_PROGRESS))
                if (report->progress.nSubState == CONVERT_RUNNING && report->progress.fFraction > 0.0f) return true;
            return false;
        },
        testsupport::kHarnessTimeoutMs))
        << Narrow(harness.LogText());
    harness.SendSimple(PROXY_STOP);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kHarnessTimeoutMs), 0);
    auto progress = harness.RepliesOf(PROXY_PROGRESS);
    EXPECT_EQ(ENCODER_STOPPED, progress.back()->progress.nState);
    EXPECT_LT(progress.back()->progress.fFraction, 1.0f);
    EXPECT_TRUE(harness.RepliesOf(PROXY_EXCEPTION).empty());
    EXPECT_NE(std::wstring::npos, harness.LogText().find(L"conversion stopped"));
    ::DeleteFileW(output.c_str());
    ::DeleteFileW(UnfinishedOutputPath(output).c_str());
}

TEST_F(StandInTest, PauseHoldsTheEncoderAndAStopThenEndsIt)
{
    std::wstring output = MediaFolder() + L"paused_" + std::to_wstring(harness.Id()) + L".mp4";
    harness.Send(*Task(LongClip(), output, L"mp4", L"h264", L"640x360", L"aac"));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (const struCProxyRecord* report : harness.RepliesOf(PROXY_PROGRESS))
                if (report->progress.nSubState == CONVERT_RUNNING) return true;
            return false;
        },
        testsupport::kHarnessTimeoutMs));
    harness.SendSimple(PROXY_PAUSE);
    // Paused reports come, and the fraction stands still.
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            auto progress = harness.RepliesOf(PROXY_PROGRESS);
            return progress.back()->progress.nState == ENCODER_PAUSED;
        },
        testsupport::kHarnessTimeoutMs));
    // Reports keep coming while paused: two more let what was under way settle, two after those
    // must show the same fraction.
    const auto moreReports = [&](size_t count)
    {
        const size_t target = harness.RepliesOf(PROXY_PROGRESS).size() + count;
        return testsupport::PumpUntil([&] { return harness.RepliesOf(PROXY_PROGRESS).size() >= target; },
                                      testsupport::kHarnessTimeoutMs);
    };
    ASSERT_TRUE(moreReports(2));
    auto paused = harness.RepliesOf(PROXY_PROGRESS);
    float held = paused.back()->progress.fFraction;
    ASSERT_TRUE(moreReports(2));
    auto later = harness.RepliesOf(PROXY_PROGRESS);
    EXPECT_EQ(ENCODER_PAUSED, later.back()->progress.nState);
    EXPECT_FLOAT_EQ(held, later.back()->progress.fFraction);
    EXPECT_TRUE(harness.RepliesOf(PROXY_FINISHED).empty());
    harness.SendSimple(PROXY_STOP);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kHarnessTimeoutMs), 0);
    EXPECT_EQ(ENCODER_STOPPED, harness.RepliesOf(PROXY_PROGRESS).back()->progress.nState);
    ::DeleteFileW(output.c_str());
    ::DeleteFileW(UnfinishedOutputPath(output).c_str());
}

TEST_F(StandInTest, EveryPieceNameIsTheConversionsWhileItRunsAndAStopLeavesNoneOfThem)
{
    // 30 s in pieces of 10 s: three, and a fourth the tool reaches only for a tail. The fourth's
    // name is the conversion's from the start, so no file can take it meanwhile and be written
    // over; and what the conversion made goes again when it stops.
    const std::wstring output = MediaFolder() + L"claimed_" + std::to_wstring(harness.Id()) + L".mp4";
    auto record = Task(LongClip(), output, L"mp4", L"h264", L"640x360", L"aac");
    record->task.bSplit = 1;
    record->task.nSplitSeconds = 10;
    harness.Send(*record);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&]
        {
            for (const struCProxyRecord* report : harness.RepliesOf(PROXY_PROGRESS))
                if (report->progress.nSubState == CONVERT_RUNNING) return true;
            return false;
        },
        testsupport::kHarnessTimeoutMs));
    harness.SendSimple(PROXY_PAUSE);
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return harness.RepliesOf(PROXY_PROGRESS).back()->progress.nState == ENCODER_PAUSED; },
        testsupport::kHarnessTimeoutMs));
    const std::wstring tail = UnfinishedPiecePath(output, 4, 4, 0);
    EXPECT_TRUE(testsupport::FileExists(tail));
    HANDLE other = ::CreateFileW(tail.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    const DWORD refused = ::GetLastError();
    EXPECT_EQ(INVALID_HANDLE_VALUE, other);
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), refused);
    if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    harness.SendSimple(PROXY_STOP);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kHarnessTimeoutMs), 0);
    EXPECT_EQ(ENCODER_STOPPED, harness.RepliesOf(PROXY_PROGRESS).back()->progress.nState);
    for (int piece = 1; piece <= 4; ++piece)
    {
        const std::wstring unfinished = UnfinishedPiecePath(output, piece, 4, 0);
        EXPECT_FALSE(testsupport::FileExists(unfinished)) << Narrow(unfinished);
        EXPECT_FALSE(testsupport::FileExists(SplitPiecePath(output, piece))) << piece;
        ::DeleteFileW(unfinished.c_str());
    }
}

// However the process ends during a conversion (the program terminates encoder processes; a
// process can also be killed outright), its tool ends with it and its work root goes.
TEST(StandInEnd, AnEncoderEndedDuringAConversionTakesItsToolAndItsWorkWithIt)
{
    EnsureToolHost();
    const struct
    {
        const char* name;
        bool terminated; // else killed with signal 9
    } cases[] = {{"terminated", true}, {"killed with signal 9", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProxyHarness harness;
        ASSERT_TRUE(harness.Start());
        std::wstring output = MediaFolder() + L"orphan_" + std::to_wstring(harness.Id()) + L".mp4";
        harness.Send(*StandInTest::Task(LongClip(), output, L"mp4", L"h264", L"640x360", L"aac"));
        ASSERT_TRUE(testsupport::PumpUntil(
            [&]
            {
                for (const struCProxyRecord* report : harness.RepliesOf(PROXY_PROGRESS))
                    if (report->progress.nSubState == CONVERT_RUNNING) return true;
                return false;
            },
            testsupport::kHarnessTimeoutMs));
        const std::wstring root = EncoderWorkRoot(harness.Process().Id());
        ASSERT_FALSE(root.empty());
        if (c.terminated)
            harness.Process().Terminate();
        else
            ASSERT_TRUE(SignalLinuxProcesses(EncoderLinuxProcesses(), "KILL"));
        EXPECT_TRUE(WaitNoEncoderLeft(LinuxPath(LongClip()), testsupport::kHarnessTimeoutMs));
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !PathExists(root); }, testsupport::kHarnessTimeoutMs))
            << Narrow(root);
        harness.Process().Terminate();
        ::DeleteFileW(output.c_str());
        ::DeleteFileW(UnfinishedOutputPath(output).c_str());
    }
}

// Conversions into "<program folder>\out\" whose name starts with "held" wait at a gate in front of
// the tool until the test opens it.
class StandInHeld : public StandInTest
{
protected:
    void SetUp() override
    {
        EnsureToolHost();
        ASSERT_TRUE(testsupport::PutConversionGate(harness.Folder(), L"held"));
        ASSERT_TRUE(::CreateDirectoryW((harness.Folder() + L"\\out").c_str(), nullptr));
        StandInTest::SetUp();
    }

    std::wstring Output(const std::wstring& name) const { return harness.Folder() + L"\\out\\" + name + L".mp4"; }
    // Sends a conversion of the short clip into `output`; its index among the replies so far.
    size_t Convert(const std::wstring& output)
    {
        const size_t from = harness.Replies().size();
        harness.Send(*Task(ClipAvi(), output, L"mp4", L"h264", L"160x120", L"aac"));
        return from;
    }
    bool Arrived(int count)
    {
        return testsupport::PumpUntil([&] { return testsupport::ConversionGateArrivals(harness.Folder()) >= count; });
    }
    // The run folder of the tool that arrived at the gate last: the gate marks each arrival with the
    // waiting tool's process number ("arrived.<number>"). The tool can arrive before its run's
    // "pid" file names it, so the folder is waited for.
    std::wstring HeldRunFolder(const std::wstring& root)
    {
        int tool = 0;
        WIN32_FIND_DATAW found;
        HANDLE find = ::FindFirstFileW((harness.Folder() + L"\\gate\\arrived.*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return std::wstring();
        do {
            const int arrival = _wtoi(wcschr(found.cFileName, L'.') + 1);
            if (m_arrivals.insert(arrival).second) tool = arrival;
        } while (::FindNextFileW(find, &found));
        ::FindClose(find);
        std::wstring run;
        if (tool > 0)
            testsupport::PumpUntil(
                [&]
                {
                    run = RunFolderOf(root, tool);
                    return !run.empty();
                });
        return run;
    }
    // The gate shut again for the next conversion.
    void ShutGate() { ::DeleteFileW((harness.Folder() + L"\\gate\\open").c_str()); }

private:
    std::set<int> m_arrivals; // the tools' numbers of the arrivals seen so far
};

// A starved machine can stop an encoder process for any time. Stopped longer than any look-out of
// its tools, it is not taken for gone: its tool runs on, nothing of its work is removed, and the
// conversion completes once the process goes on.
TEST_F(StandInHeld, AnEncoderStoppedForLongIsNotTakenForGone)
{
    const std::wstring output = Output(L"held_frozen");
    const size_t from = Convert(output);
    ASSERT_TRUE(Arrived(1)) << Narrow(harness.LogText());
    const std::wstring root = EncoderWorkRoot(harness.Process().Id());
    const std::wstring run = HeldRunFolder(root);
    ASSERT_FALSE(run.empty()) << Narrow(root);
    int tool = 0, shell = 0;
    ASSERT_TRUE(RunProcesses(run, tool, shell)) << Narrow(run);
    const std::vector<int> encoder = EncoderLinuxProcesses();
    ASSERT_EQ(1u, encoder.size());
    ASSERT_TRUE(SignalLinuxProcesses(encoder, "STOP"));
    // The freeze itself: what is looked at is what it left.
    ::Sleep(15000);
    ASSERT_TRUE(SignalLinuxProcesses(encoder, "CONT"));
    EXPECT_TRUE(PathExists(run + L"pid")) << "the run's folder was removed";
    EXPECT_TRUE(RunFolderOf(root, tool) == run && !PathExists(run + L"status")) << "the tool did not run on";
    ASSERT_TRUE(testsupport::OpenConversionGate(harness.Folder()));
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kHarnessTimeoutMs, from), 0) << Narrow(harness.LogText());
    EXPECT_TRUE(harness.RepliesOf(PROXY_EXCEPTION).empty());
    EXPECT_GT(FileSizeOf(output), 0);
    EXPECT_TRUE(PathExists(root));
    EXPECT_NE(std::wstring::npos, harness.LogText().find(L"conversion complete")) << Narrow(harness.LogText());
}

// Whatever ends a conversion's tool, the conversion is reported ended with its reason (its line,
// then the failure reply), and the encoder converts its next task.
TEST_F(StandInHeld, AToolEndedFromOutsideEndsItsConversionWithTheReasonAndTheNextTaskConverts)
{
    const struct
    {
        const char* name;
        const char* kill;       // what is killed: "tool", "shell and tool" or nothing
        const wchar_t* removed; // what is removed: L"run", L"root" or nothing
        const wchar_t* reason;
    } cases[] = {
        {"the tool killed", "tool", nullptr, L"conversion failed: ffmpeg was ended by signal 9"},
        {"the tool and its shell killed", "shell and tool", nullptr,
         L"conversion failed: ffmpeg ended without leaving its status"},
        {"its run folder removed", nullptr, L"run", L"conversion failed: ffmpeg ended without leaving its status"},
        {"the work root removed", nullptr, L"root", L"conversion failed: ffmpeg ended without leaving its status"},
    };
    int arrivals = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::wstring output = Output(L"held_" + std::to_wstring(arrivals));
        const size_t from = Convert(output);
        ASSERT_TRUE(Arrived(++arrivals)) << Narrow(harness.LogText());
        const std::wstring root = EncoderWorkRoot(harness.Process().Id());
        const std::wstring run = HeldRunFolder(root);
        int tool = 0, shell = 0;
        ASSERT_TRUE(RunProcesses(run, tool, shell)) << Narrow(run);
        if (c.kill)
        {
            const std::string shellFirst = strcmp(c.kill, "tool") == 0 ? "" : std::to_string(shell) + " ";
            ASSERT_TRUE(RunShell("kill -KILL " + shellFirst + std::to_string(tool)));
        }
        if (c.removed)
        {
            ASSERT_TRUE(RunShell("rm -rf " + ShellQuoted(LinuxPath(wcscmp(c.removed, L"run") == 0 ? run : root))));
            ASSERT_TRUE(testsupport::OpenConversionGate(harness.Folder()));
        }
        ASSERT_GE(harness.WaitReply(PROXY_EXCEPTION, testsupport::kHarnessTimeoutMs, from), 0)
            << Narrow(harness.LogText());
        EXPECT_NE(std::wstring::npos, harness.LogText().find(c.reason)) << Narrow(harness.LogText());
        ShutGate();

        const std::wstring next = Output(L"next_" + std::to_wstring(arrivals));
        const size_t nextFrom = Convert(next);
        ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kHarnessTimeoutMs, nextFrom), 0)
            << Narrow(harness.LogText());
        EXPECT_GT(FileSizeOf(next), 0);
    }
}

// A work root is removed at an encoder's start only when the process that made it is surely gone,
// never for the age of its files: a live encoder stopped for long keeps its work.
TEST(StandInRoots, AnEncoderStartRemovesOnlyTheRootsOfProcessesThatAreGone)
{
    EnsureToolHost();
    ProxyHarness live;
    ASSERT_TRUE(live.Start());
    ASSERT_GE(live.WaitReply(PROXY_LOG_TEXT, testsupport::kHarnessTimeoutMs), 0) << "no reply to the attach";
    const std::wstring liveRoot = EncoderWorkRoot(live.Process().Id());
    ASSERT_FALSE(liveRoot.empty());
    // Roots that no live process made: a process number that none has, and the live encoder's own
    // number with another creation time (its number taken again by a later process).
    const std::wstring temp = EncoderTempFolder();
    const std::wstring goneRoots[] = {temp + L"EncoderProxy_4294967292_1\\",
                                      temp + L"EncoderProxy_" + std::to_wstring(live.Process().Id()) + L"_1\\"};
    for (const std::wstring& gone : goneRoots)
    {
        ASSERT_TRUE(::CreateDirectoryW(gone.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((gone + L"run1").c_str(), nullptr));
    }
    // A tool shell's folder whose shell ended with its encoder: its named pipes, which Windows
    // cannot remove (Wine does not show them).
    const std::string shellFolder = ShellQuoted(LinuxPath(goneRoots[0] + L"shell1"));
    ASSERT_TRUE(RunShell("mkdir " + shellFolder + " && cd " + shellFolder + " && mkfifo requests notices owner"));
    const std::vector<int> frozen = EncoderLinuxProcesses();
    ASSERT_EQ(1u, frozen.size());
    ASSERT_TRUE(SignalLinuxProcesses(frozen, "STOP"));
    // Every file of the stopped encoder's root, and of the others, two hours old.
    std::string touch = "find " + ShellQuoted(LinuxPath(liveRoot));
    for (const std::wstring& gone : goneRoots) touch += " " + ShellQuoted(LinuxPath(gone));
    const bool aged = RunShell(touch + " -exec touch -h -d '2 hours ago' {} +");
    ProxyHarness next;
    const bool started = next.Start() && next.WaitReply(PROXY_LOG_TEXT, testsupport::kHarnessTimeoutMs) >= 0;
    ASSERT_TRUE(SignalLinuxProcesses(frozen, "CONT"));
    ASSERT_TRUE(aged);
    ASSERT_TRUE(started);
    // Decided at the start: a root kept then is never removed after it.
    EXPECT_TRUE(PathExists(liveRoot)) << Narrow(liveRoot);
    // What Windows cannot remove goes by a Linux removal that the start does not wait for.
    for (const std::wstring& gone : goneRoots)
        EXPECT_TRUE(testsupport::PumpUntil([&] { return !PathExists(gone); })) << Narrow(gone);
    // The stopped encoder goes on with its work.
    auto command = ProxyHarness::NewRecord(PROXY_CHECK_MEDIA);
    SetRecordText(command->checkMedia.szMediaFile, ClipAvi().c_str());
    live.Send(*command);
    EXPECT_GE(live.WaitReply(PROXY_MEDIA_INFO, testsupport::kHarnessTimeoutMs), 0);
    for (const std::wstring& gone : goneRoots) testsupport::DeleteFolder(gone);
    next.Process().Terminate();
    live.Process().Terminate();
}

// Puts an ffprobe in front of the real one for the encoder of the program folder `folder`: its
// first reading of `file` states no length (the lengths are taken out), so that the length is
// counted from the packets, and that count lists its packets a hundredth of a second apart, so that
// it takes seconds however fast the machine. Every other run is the real tool's.
bool PutSlowCount(const std::wstring& folder, const std::wstring& file)
{
    const std::wstring script = folder + L"\\slow_count.sh";
    const std::string text =
        "#!/bin/sh\n"
        "for last; do :; done\n"
        "[ \"$last\" = " +
        ShellQuoted(LinuxPath(file)) +
        " ] || exec /usr/bin/ffprobe \"$@\"\n"
        "case \"$*\" in\n"
        "*show_entries*) /usr/bin/ffprobe \"$@\" | while IFS= read -r line; do printf '%s\\n' \"$line\"; "
        "sleep 0.01; done ;;\n"
        "*) /usr/bin/ffprobe \"$@\" | grep -v 'duration=' ;;\n"
        "esac\n";
    HANDLE handle = ::CreateFileW(script.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok =
        ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
    ::CloseHandle(handle);
    return ok && RunShell("chmod +x " + ShellQuoted(LinuxPath(script))) &&
           ::WritePrivateProfileStringW(L"Tools", L"FFprobe", LinuxPath(script).c_str(),
                                        (folder + L"\\EncoderProxy.ini").c_str());
}

// Every phase of a conversion moves, and says so: before the tool's first frame, the tool shell's
// start, each input's probe and each stretch of a long count of packets, and the tool run's start
// are steps, each reported with the bound of the step it begins; frames carry no bound; after the
// tool, its end and each check of its output are steps, the probes with their bound.
TEST(StandInSteps, EveryPhaseOfAConversionReportsItsSteps)
{
    EnsureToolHost();
    ProxyHarness harness;
    ASSERT_TRUE(PutSlowCount(harness.Folder(), ClipAvi()));
    ASSERT_TRUE(harness.Start());
    ASSERT_GE(harness.WaitReply(PROXY_LOG_TEXT, testsupport::kHarnessTimeoutMs), 0) << "no reply to the attach";
    const std::wstring output = MediaFolder() + L"steps_" + std::to_wstring(harness.Id()) + L".mp4";
    auto record = StandInTest::Task(ClipAvi(), output, L"mp4", L"mpeg4", L"320x240", L"aac");
    const std::string second(ClipMp4().begin(), ClipMp4().end());
    strncpy(record->task.InputSlot(1), second.c_str(), 259);
    harness.Send(*record);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    EXPECT_TRUE(harness.RepliesOf(PROXY_EXCEPTION).empty()) << Narrow(harness.LogText());
    const std::vector<const struCProxyRecord*> progress = harness.RepliesOf(PROXY_PROGRESS);
    const unsigned probeBound = TOOL_PROBE_BOUND_MS + TOOL_END_BOUND_MS;
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i]->progress.nSteps, progress[i - 1]->progress.nSteps) << "report " << i;

    size_t firstFrame = 0;
    while (firstFrame < progress.size() && progress[firstFrame]->progress.nFrames == 0) ++firstFrame;
    ASSERT_LT(firstFrame, progress.size()) << "no frames reported";
    std::set<int> probing;
    bool shellStart = false, runStart = false;
    for (size_t i = 0; i < firstFrame; ++i)
    {
        const struCProgressRecord& report = progress[i]->progress;
        if (report.nStepBoundMs == probeBound) probing.insert(report.nSteps);
        shellStart = shellStart || report.nStepBoundMs == TOOL_SHELL_START_BOUND_MS;
        runStart = runStart || report.nStepBoundMs == TOOL_RUN_START_BOUND_MS;
    }
    EXPECT_EQ(CToolHost::UnderWine(), shellStart);
    EXPECT_TRUE(runStart);
    // The two probes, and the first one's count moving meanwhile.
    EXPECT_GE(probing.size(), 3u);

    // The tool's run: its frames, with no bound; then its end begins the checks of its output.
    size_t checks = firstFrame;
    while (checks < progress.size() && progress[checks]->progress.nStepBoundMs == 0) ++checks;
    ASSERT_LT(checks, progress.size()) << "no check of the output reported";
    EXPECT_EQ(probeBound, progress[checks]->progress.nStepBoundMs);
    EXPECT_GT(progress[checks]->progress.nSteps, progress[checks - 1]->progress.nSteps);
    // The output probed, then the checks done.
    EXPECT_GE(progress.back()->progress.nSteps, progress[checks]->progress.nSteps + 2);
    EXPECT_EQ(0u, progress.back()->progress.nStepBoundMs);
    EXPECT_FLOAT_EQ(1.0f, progress.back()->progress.fFraction);
    harness.Process().Terminate();
    ::DeleteFileW(output.c_str());
}

TEST(StandInSettings, TheToolsComeFromTheIniBesideTheProcess)
{
    EnsureToolHost();
    ProxyHarness harness;
    ::WritePrivateProfileStringW(L"Tools", L"FFprobe", L"/nonexistent/ffprobe",
                                 (harness.Folder() + L"\\EncoderProxy.ini").c_str());
    ASSERT_TRUE(harness.Start());
    auto command = ProxyHarness::NewRecord(PROXY_CHECK_MEDIA);
    SetRecordText(command->checkMedia.szMediaFile, ClipAvi().c_str());
    harness.Send(*command);
    // A probe that cannot run at all is a failed request, not an unreadable file.
    EXPECT_TRUE(harness.WaitErrorEvent(testsupport::kHarnessTimeoutMs));
    EXPECT_TRUE(harness.RepliesOf(PROXY_MEDIA_INFO).empty());
    EXPECT_NE(std::wstring::npos, harness.LogText().find(L"/nonexistent/ffprobe"));
    harness.Process().Terminate();
}

// A probe the tools cannot finish within the probe's bound (shortened to 2 s in the ini) is given
// up within it, with a line that names the file and says why, before the error event; no answer
// is sent. The file states no length (the tool's report of it is stripped), so its length is to be
// counted from its packets.
TEST(StandInProbeBound, AProbeTheToolsCannotFinishIsGivenUpWithinTheBoundAndSaysWhy)
{
    EnsureToolHost();
    struct Case
    {
        const char* name;
        std::string whenSlow; // the arguments of the tool's run that never ends
        std::wstring reason;
    } cases[] = {
        {"count", "*show_entries*",
         L"its length could not be counted within 2 seconds: the file states no length, or only an estimate, and "
         L"reading all of it took longer"},
        {"reading", "*show_format*",
         L"reading it did not end within 2 seconds: it may be a pipe or a device, or lie on a drive that does not "
         L"answer"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProxyHarness harness;
        ASSERT_TRUE(testsupport::PutSlowProbe(harness.Folder(), ClipAvi(), c.whenSlow, 2));
        ASSERT_TRUE(harness.Start());
        auto command = ProxyHarness::NewRecord(PROXY_CHECK_MEDIA);
        SetRecordText(command->checkMedia.szMediaFile, ClipAvi().c_str());
        harness.Send(*command);
        // Well inside the program's wait; the harness's patience only bounds a process that never says.
        EXPECT_TRUE(harness.WaitErrorEvent(testsupport::kHarnessTimeoutMs));
        testsupport::PumpUntilIdle();
        EXPECT_TRUE(harness.RepliesOf(PROXY_MEDIA_INFO).empty());
        const std::wstring line = L"EncoderProxy: probe of " + ClipAvi() + L" given up: " + c.reason + L"\n";
        EXPECT_NE(std::wstring::npos, harness.LogText().find(line)) << Narrow(harness.LogText());
        harness.Process().Terminate();
    }
}

// A shorter bound may be set for the encoder, never a longer one: the program's wait covers the
// shared bound only.
TEST(StandInProbeBound, TheIniShortensTheProbeBoundButNeverLengthensIt)
{
    const std::wstring folder = testsupport::MakeTempFolder(L"probebound");
    const std::wstring ini = folder + L"\\EncoderProxy.ini";
    struct Row
    {
        const wchar_t* value;
        unsigned seconds;
    } rows[] = {{nullptr, PROBE_BOUND_SECONDS},
                {L"5", 5},
                {L"0", PROBE_BOUND_SECONDS},
                {L"100000", PROBE_BOUND_SECONDS},
                {L"-3", PROBE_BOUND_SECONDS}};
    for (const Row& row : rows)
    {
        ::WritePrivateProfileStringW(L"Limits", L"ProbeSeconds", row.value, ini.c_str());
        EXPECT_EQ(row.seconds, LoadProxySettings(ini).probeSeconds) << (row.value ? Narrow(row.value) : "none");
    }
    testsupport::DeleteFolder(folder);
}

TEST(StandInDvd, TheDvdStreamAuthorsIntoAFolderThatLsdvdReads)
{
    EnsureToolHost();
    std::wstring tool = testsupport::ThisExecutableFolder() + L"\\DvdAuthorTool.exe";
    if (!testsupport::FileExists(tool)) GTEST_SKIP() << "the authoring tool is not built";
    ProxyHarness harness;
    ASSERT_TRUE(harness.Start());
    std::wstring output = MediaFolder() + L"dvd_" + std::to_wstring(harness.Id()) + L".mpg";
    auto record = ProxyHarness::NewRecord(PROXY_CONVERT);
    struCEncodeTask& task = record->task;
    std::string input(ClipAvi().begin(), ClipAvi().end());
    strncpy(task.szInputPaths, input.c_str(), 259);
    SetRecordText(task.szOutputPath, output.c_str());
    // The DVD profile with its TV mode switched to PAL.
    SetRecordText(task.szFormat, L"dvd");
    SetRecordText(task.szVideoCodec, L"mpeg2video");
    SetRecordText(task.szVideoBitrate, L"5000");
    SetRecordText(task.szAspect, L"Keep original aspect rate");
    SetRecordText(task.szPictureSize, L"720x540");
    SetRecordText(task.szFrameSize, L"720x576");
    SetRecordText(task.szFrameRate, L"25");
    SetRecordText(task.szAudioCodec, L"ac3");
    SetRecordText(task.szAudioBitrate, L"224");
    SetRecordText(task.szSampleRate, L"48000");
    SetRecordText(task.szChannels, L"Stereo");
    task.nTvMode = 1;
    task.fVolume = 100.0f;
    task.nProfileId = 10;
    task.nAudioTrackId = -1;
    harness.Send(*record);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());

    std::wstring dvdFolder = MediaFolder() + L"DVD_" + std::to_wstring(harness.Id());
    testsupport::ExternalProcess author;
    ASSERT_TRUE(author.Start(tool, L"author \"" + dvdFolder + L"\" \"" + output + L":3\""));
    ASSERT_TRUE(author.WaitForExit(testsupport::kConversionPatienceMs));
    ASSERT_EQ(0u, author.ExitCode());
    std::string listing;
    CToolHost::RunToEnd(L"/usr/bin/lsdvd", {L"-x", LinuxPath(dvdFolder)}, testsupport::kHarnessTimeoutMs, &listing);
    EXPECT_NE(std::string::npos, listing.find("Title: 01")) << listing;
    EXPECT_NE(std::string::npos, listing.find("Format: PAL")) << listing;
    EXPECT_NE(std::string::npos, listing.find("Width: 720")) << listing;
    EXPECT_NE(std::string::npos, listing.find("Height: 576")) << listing;
    EXPECT_NE(std::string::npos, listing.find("Format: ac3")) << listing;
    EXPECT_EQ(std::string::npos, listing.find("CHECK_VALUE")) << listing;
    testsupport::DeleteFolder(dvdFolder);
    ::DeleteFileW(output.c_str());
    harness.Process().Terminate();
}

TEST(StandInVobSplit, ALongDvdStreamContinuesInPartFiles)
{
    EnsureToolHost();
    auto dvdTask = [](const std::wstring& output)
    {
        auto record = ProxyHarness::NewRecord(PROXY_CONVERT);
        struCEncodeTask& task = record->task;
        std::string input(ClipAvi().begin(), ClipAvi().end());
        strncpy(task.szInputPaths, input.c_str(), 259);
        SetRecordText(task.szOutputPath, output.c_str());
        SetRecordText(task.szFormat, L"dvd");
        SetRecordText(task.szVideoCodec, L"mpeg2video");
        SetRecordText(task.szVideoBitrate, L"2000");
        SetRecordText(task.szAspect, L"Keep original aspect rate");
        SetRecordText(task.szPictureSize, L"640x480");
        SetRecordText(task.szFrameSize, L"720x480");
        SetRecordText(task.szFrameRate, L"29.97");
        SetRecordText(task.szAudioCodec, L"ac3");
        SetRecordText(task.szAudioBitrate, L"192");
        SetRecordText(task.szSampleRate, L"48000");
        SetRecordText(task.szChannels, L"Stereo");
        task.fVolume = 100.0f;
        task.nProfileId = 10;
        task.nAudioTrackId = -1;
        task.bSplitVobs = 1;
        return record;
    };
    // First the whole stream, to learn its size.
    LONGLONG whole = 0;
    {
        ProxyHarness harness;
        ASSERT_TRUE(harness.Start());
        std::wstring output = MediaFolder() + L"whole_" + std::to_wstring(harness.Id()) + L".mpg";
        harness.Send(*dvdTask(output));
        ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0)
            << Narrow(harness.LogText());
        std::string bytes = testsupport::ReadFileBytes(output);
        whole = static_cast<LONGLONG>(bytes.size());
        ASSERT_GT(whole, 3 * 2048);
        // A DVD program stream: MPEG-2 pack headers in 2,048-byte packets.
        EXPECT_EQ(std::string("\x00\x00\x01\xBA", 4), bytes.substr(0, 4));
        EXPECT_EQ(std::string("\x00\x00\x01\xBA", 4), bytes.substr(2048, 4));
        EXPECT_FALSE(testsupport::FileExists(output + L".part1"));
        ::DeleteFileW(output.c_str());
    }
    // Then with a limit that makes three pieces.
    LONGLONG limit = ((whole * 2 / 5) / 2048 + 1) * 2048;
    ProxyHarness harness;
    ::WritePrivateProfileStringW(L"Limits", L"VobSplitBytes", std::to_wstring(limit).c_str(),
                                 (harness.Folder() + L"\\EncoderProxy.ini").c_str());
    ASSERT_TRUE(harness.Start());
    std::wstring output = MediaFolder() + L"split_" + std::to_wstring(harness.Id()) + L".mpg";
    harness.Send(*dvdTask(output));
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    bool remuxed = false;
    for (const struCProxyRecord* report : harness.RepliesOf(PROXY_PROGRESS))
        remuxed = remuxed || report->progress.nSubState == CONVERT_REMUXING;
    EXPECT_TRUE(remuxed);
    LONGLONG first = static_cast<LONGLONG>(testsupport::ReadFileBytes(output).size());
    LONGLONG second = static_cast<LONGLONG>(testsupport::ReadFileBytes(output + L".part1").size());
    LONGLONG third = static_cast<LONGLONG>(testsupport::ReadFileBytes(output + L".part2").size());
    EXPECT_EQ(limit, first);
    EXPECT_EQ(limit, second);
    EXPECT_GT(third, 0);
    EXPECT_LE(third, limit);
    EXPECT_NEAR(static_cast<double>(whole), static_cast<double>(first + second + third), whole * 0.05);
    for (const std::wstring& path : {output, output + L".part1", output + L".part2"}) ::DeleteFileW(path.c_str());
    harness.Process().Terminate();
}

} // namespace

TEST(StandInFinalNames, AFileOfTheFinalNameIsNeverReplaced)
{
    EnsureToolHost();
    const std::wstring final = MediaFolder() + L"named.mp4";
    const std::wstring written = UnfinishedOutputPath(final);
    ASSERT_TRUE(testsupport::WriteFileBytes(written, "converted"));
    ASSERT_TRUE(testsupport::WriteFileBytes(final, "the user's"));
    std::wstring error;
    bool taken = false;
    EXPECT_FALSE(GiveFinalNames({OutputFile{written, final}}, error, taken));
    EXPECT_TRUE(taken);
    EXPECT_NE(std::wstring::npos, error.find(L"is taken by another file")) << WideToUtf8(error);
    EXPECT_EQ("the user's", testsupport::ReadFileBytes(final));
    EXPECT_EQ("converted", testsupport::ReadFileBytes(written));

    ASSERT_TRUE(::DeleteFileW(final.c_str()));
    EXPECT_TRUE(GiveFinalNames({OutputFile{written, final}}, error, taken)) << WideToUtf8(error);
    EXPECT_EQ("converted", testsupport::ReadFileBytes(final));
    EXPECT_FALSE(testsupport::FileExists(written));
    ::DeleteFileW(final.c_str());
}

TEST(StandInFinalNames, TheNamesGivenAreTakenBackWhenNotAllCanBeGiven)
{
    EnsureToolHost();
    // Two pieces: the first name can be given, the second cannot (its folder does not exist).
    const std::wstring first = MediaFolder() + L"rollback_1.mp4";
    const std::wstring second = MediaFolder() + L"missing folder\\rollback_2.mp4";
    const std::vector<OutputFile> files = {{UnfinishedOutputPath(first), first},
                                           {MediaFolder() + L"rollback_2.reelmill-unfinished.mp4", second}};
    ASSERT_TRUE(testsupport::WriteFileBytes(files[0].written, "piece 1"));
    ASSERT_TRUE(testsupport::WriteFileBytes(files[1].written, "piece 2"));
    std::wstring error;
    bool taken = true;
    EXPECT_FALSE(GiveFinalNames(files, error, taken));
    EXPECT_FALSE(taken);
    EXPECT_NE(std::wstring::npos, error.find(L"cannot give")) << WideToUtf8(error);
    // Nothing under a final name; every file under its unfinished name, as it was.
    EXPECT_FALSE(testsupport::FileExists(first));
    EXPECT_FALSE(testsupport::FileExists(second));
    EXPECT_EQ("piece 1", testsupport::ReadFileBytes(files[0].written));
    EXPECT_EQ("piece 2", testsupport::ReadFileBytes(files[1].written));
    for (const OutputFile& file : files) ::DeleteFileW(file.written.c_str());
}

TEST(StandInFinalNames, EveryNameTheToolWritesIsMadeTheConversionsOwnBeforeItStarts)
{
    EnsureToolHost();
    const std::wstring base = MediaFolder() + L"inway";
    ConvertPlan plain;
    plain.finalPath = base + L".mpg";
    plain.unfinishedNumber = 1;
    plain.outputPath = UnfinishedOutputPath(plain.finalPath, 1);
    ConvertPlan pieces;
    pieces.segmented = true;
    pieces.finalPath = base + L".mp4";
    pieces.pieceCount = 4; // 1,300 s in pieces of 600 s: three, and a fourth for a tail
    pieces.outputPath = UnfinishedPiecePath(pieces.finalPath, 1, 4, 0);
    auto piece = [&](int n)
    {
        return UnfinishedOutputPath(base + L"_" + std::to_wstring(n) + L".mp4");
    };
    struct Case
    {
        const char* name;
        const ConvertPlan& plan;
        bool splitVobs;
        std::wstring existing;               // a file that is not the conversion's
        bool found;                          // named as taken
        std::vector<std::wstring> madeNames; // what the conversion made
    } cases[] = {
        {"the output's", plain, false, UnfinishedOutputPath(base + L".mpg", 1), true, {}},
        {"another number's", plain, false, UnfinishedOutputPath(base + L".mpg"), false, {plain.outputPath}},
        // A continuation is made when it is written; a file of its name is named at once.
        {"a DVD continuation's", plain, true, UnfinishedOutputPath(base + L".mpg.part2", 1), true, {plain.outputPath}},
        {"a continuation of a stream that does not go on",
         plain,
         false,
         UnfinishedOutputPath(base + L".mpg.part2", 1),
         false,
         {plain.outputPath}},
        {"the fourth piece's", pieces, false, piece(4), true, {piece(1), piece(2), piece(3)}},
        {"a piece past the length's", pieces, false, piece(5), false, {piece(1), piece(2), piece(3), piece(4)}},
    };
    for (const Case& c : cases)
    {
        ConvertPlan plan = c.plan;
        plan.splitVobs = c.splitVobs;
        ASSERT_TRUE(testsupport::WriteFileBytes(c.existing, "not the conversion's"));
        std::vector<std::wstring> made;
        EXPECT_EQ(c.found ? c.existing : std::wstring(), ClaimUnfinishedNames(plan, made)) << c.name;
        EXPECT_EQ(c.madeNames, made) << c.name;
        for (const std::wstring& name : made) EXPECT_EQ(0, FileSizeOf(name)) << c.name;
        EXPECT_EQ("not the conversion's", testsupport::ReadFileBytes(c.existing)) << c.name;
        for (const std::wstring& name : made) ::DeleteFileW(name.c_str());
        ::DeleteFileW(c.existing.c_str());
    }
}

namespace
{

// The names of the files of `folder` (with its trailing backslash) that begin with `prefix`.
std::vector<std::wstring> FilesBeginningWith(const std::wstring& folder, const std::wstring& prefix)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    for (BOOL more = TRUE; more; more = ::FindNextFileW(search, &found)) names.push_back(found.cFileName);
    ::FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Sources whose container misstates their length, split by length; files that cannot be read.
class StandInPieces : public StandInTest
{
};
class StandInDamaged : public StandInTest
{
};

} // namespace

TEST_F(StandInPieces, ASourceRunningPastItsStatedLengthNeverMakesTheToolWriteAPieceBeyondThePlan)
{
    // 8 s that state 1 s, in pieces of 1 s: two pieces are planned, the source would fill seven.
    const std::wstring source = LengthMisstatedMkv(1.0);
    ProbeResult stated;
    ASSERT_TRUE(encodertest::Probe(source, stated));
    ASSERT_NEAR(1.0, stated.duration, 0.01);
    const std::wstring base = L"runs_on_" + std::to_wstring(harness.Id());
    const std::wstring output = MediaFolder() + base + L".mp4";
    // The third piece's unfinished name is not the conversion's: a file of that name is another's.
    const std::wstring third = UnfinishedPiecePath(output, 3, 2, 0);
    ASSERT_TRUE(testsupport::WriteFileBytes(third, "the user's own"));
    auto record = Task(source, output, L"mp4", L"mpeg4", L"160x120", L"aac");
    record->task.bSplit = 1;
    record->task.nSplitSeconds = 1;
    harness.Send(*record);
    ASSERT_GE(harness.WaitReply(PROXY_EXCEPTION, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    EXPECT_TRUE(harness.RepliesOf(PROXY_FINISHED).empty());
    EXPECT_NE(std::wstring::npos,
              harness.LogText().find(L"conversion failed: the source runs past the length its container states "
                                     L"(1.00 s): the output reached 1.50 s, all that the 2 pieces planned for it "
                                     L"may hold"))
        << Narrow(harness.LogText());
    EXPECT_EQ("the user's own", testsupport::ReadFileBytes(third));
    // Nothing is left of the conversion, under any name.
    EXPECT_EQ(std::vector<std::wstring>{third.substr(MediaFolder().size())}, FilesBeginningWith(MediaFolder(), base));
    ::DeleteFileW(third.c_str());
}

TEST_F(StandInPieces, ASourceRunningALittlePastItsStatedLengthIsConvertedWholeInItsPieces)
{
    // 8 s that state 7.8 s, in pieces of 2 s: the planned pieces hold the whole source.
    const std::wstring source = LengthMisstatedMkv(7.8);
    const std::wstring base = L"runs_a_little_" + std::to_wstring(harness.Id());
    const std::wstring output = MediaFolder() + base + L".mp4";
    auto record = Task(source, output, L"mp4", L"mpeg4", L"160x120", L"aac");
    record->task.bSplit = 1;
    record->task.nSplitSeconds = 2;
    harness.Send(*record);
    ASSERT_GE(harness.WaitReply(PROXY_FINISHED, testsupport::kConversionPatienceMs), 0) << Narrow(harness.LogText());
    EXPECT_TRUE(harness.RepliesOf(PROXY_EXCEPTION).empty());
    const std::vector<std::wstring> files = FilesBeginningWith(MediaFolder(), base);
    double seconds = 0;
    int piece = 0;
    for (const std::wstring& name : files)
    {
        EXPECT_EQ(base + L"_" + std::to_wstring(++piece) + L".mp4", name);
        ProbeResult result;
        ASSERT_TRUE(encodertest::Probe(MediaFolder() + name, result)) << Narrow(name);
        seconds += result.duration;
        ::DeleteFileW((MediaFolder() + name).c_str());
    }
    EXPECT_GE(piece, 4);
    EXPECT_NEAR(8.0, seconds, 0.3);
}

TEST_F(StandInDamaged, AFileWhoseContainerIsKnownButCannotBeReadIsAnsweredDamaged)
{
    const std::wstring text = MediaFolder() + L"words.mp4";
    ASSERT_TRUE(testsupport::WriteFileBytes(text, "this is no movie at all\n"));
    const std::wstring noise = MediaFolder() + L"noise.mkv";
    std::string bytes(65536, '\0');
    unsigned value = 12345;
    for (char& c : bytes) c = static_cast<char>((value = value * 1103515245u + 12345u) >> 24);
    ASSERT_TRUE(testsupport::WriteFileBytes(noise, bytes));
    struct Case
    {
        std::wstring path;
        int supported, damaged, audioTracks;
    } cases[] = {
        {CutShortMp4(), 0, 1, 0},
        {text, 0, 0, 0},
        {noise, 0, 0, 0},
        // A picture is read, and the probe finds no sound in it.
        {PictureNamedMkv(), 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        auto reply = Probe(c.path);
        ASSERT_TRUE(reply) << Narrow(c.path);
        const struCMediaInfo& info = reply->mediaInfo.info;
        EXPECT_EQ(c.supported, info.bSupported) << Narrow(c.path);
        EXPECT_EQ(c.damaged, info.bDamaged) << Narrow(c.path);
        EXPECT_EQ(c.audioTracks, info.nAudioTracks) << Narrow(c.path);
        EXPECT_EQ(c.audioTracks, info.detail.nAudioStreams) << Narrow(c.path);
    }
}

TEST(StandInProbeWords, AReaderThatKnewTheContainerButCouldNotReadItSaysTheFileIsDamaged)
{
    struct Case
    {
        const char* output;
        bool damaged;
    } cases[] = {
        {"[mov,mp4,m4a,3gp,3g2,mj2 @ 0x563fcf677180] moov atom not found\n"
         "cut.mp4: Invalid data found when processing input\n",
         true},
        {"[matroska,webm @ 0x563cbf52e180] File ended prematurely at pos. 300 (0x12c)\n"
         "cut.mkv: Input/output error\n",
         true},
        // The format guessed from the name of a file without any container's marks.
        {"[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55dc3eb8a180] Format mov,mp4,m4a,3gp,3g2,mj2 detected only with low score of "
         "1, misdetection possible!\n[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55dc3eb8a180] moov atom not found\n"
         "noise.mp4: Invalid data found when processing input\n",
         false},
        {"notes.txt: Invalid data found when processing input\n", false},
        {"missing.avi: No such file or directory\n", false},
        {"[file @ 0x55d0c0a1b2c0] Setting default whitelist 'file,crypto,data'\nlocked.avi: Permission denied\n",
         false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.damaged, SaysContainerDamaged(c.output)) << c.output;
}
