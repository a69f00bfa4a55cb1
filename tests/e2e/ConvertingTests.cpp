// Converting with Reelmill.exe as a user does it: files added, Start pressed, the boxes at the end
// answered; then the outputs are read with ffprobe (or lsdvd for a DVD), and the log tells what
// ran when. Clips are generated small and short so that the suite stays fast, except where two
// conversions must be seen at once.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "companions/encoder/ProxySettings.h"
#include "companions/encoder/ToolProcess.h"
#include "support/ExternalProcess.h"
#include "support/LinuxTools.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "tests/companions/encoder/EncoderTestMedia.h"
#include "tests/e2e/ConvertingDriver.h"

using namespace testsupport;

namespace
{

const DWORD kJobTimeoutMs = kJobPatienceMs;
struct ConvertingFixture : ::testing::Test
{
    ConvertingProgram app;

    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        // Every box still open is answered, so that the program can be closed as a user would.
        if (app.program.Running()) app.program.Terminate();
    }

    size_t CountLines(const std::string& text) const { return app.CountLogLines(text); }
    // The job's last line is in "Log\VQLog.txt": the log viewer writes it there a moment after the
    // program logged it, which may be after its end box has shown and gone.
    bool JobEndLogged() const
    {
        return PumpUntil([&] { return CountLines("Convert file: complete all files convert stop code:") > 0; });
    }
    std::string LogText() const { return ReadFileBytes(app.folder.File(L"Log\\VQLog.txt")); }
};

// The most conversions running at once, from the encoder processes' own lines.
int MostAtOnce(const std::vector<LogLine>& log)
{
    int running = 0, most = 0;
    for (const LogLine& line : log)
    {
        if (line.level != 3) continue;
        if (line.text.find("EncoderProxy: converting ") == 0)
            most = std::max(most, ++running);
        else if (line.text.find("EncoderProxy: conversion complete") == 0 ||
                 line.text.find("EncoderProxy: conversion failed") == 0 ||
                 line.text.find("EncoderProxy: conversion stopped") == 0)
            --running;
    }
    return most;
}

TEST_F(ConvertingFixture, FiveClipsTwoAtATimeBecomeFiveMp4Files)
{
    // The first two conversions are held at their start until both have started, so they are
    // seen at once; the three short ones after them go to replaced processes.
    std::vector<std::wstring> clips = MakeClips(L"fivelong", 2, 30, L"640x360");
    for (const std::wstring& clip : MakeClips(L"fiveshort", 3, 3, L"160x120")) clips.push_back(clip);
    app.WriteSettings(kMp4ProfileId, 2);
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"fivelong", 2));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.AddFiles(main, clips)) << LogText();
    ASSERT_TRUE(app.RunJob(main, L"Mission accomplished!", kJobTimeoutMs));
    // ... and then the output folder shows.
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    ASSERT_TRUE(JobEndLogged()) << LogText();

    const std::vector<LogLine> log = ReadLog(app.folder.File(L"Log\\VQLog.txt"));
    EXPECT_EQ(2, MostAtOnce(log)) << LogText();
    EXPECT_EQ(2, ConversionGateArrivals(app.folder.Path())) << "both long conversions passed the gate";
    EXPECT_EQ(0, ConversionGateLetThrough(app.folder.Path())) << "the gate's bound, not the second arrival, opened it";
    EXPECT_EQ(5u, CountLines("Begin convert file:"));
    EXPECT_EQ(5u, CountLines(", complete convert"));
    EXPECT_EQ(1u, CountLines("Start Convert Process"));
    EXPECT_EQ(1u, CountLines("Convert file: complete all files convert stop code:0"));
    EXPECT_EQ(0u, CountLines("convert failed"));
    EXPECT_EQ(0u, CountLines("Get valid encoder task error"));
    for (size_t i = 0; i < clips.size(); ++i)
    {
        const std::wstring output = app.OutputFor(clips[i], L"mp4");
        SCOPED_TRACE(std::string(output.begin(), output.end()));
        ProbeResult probe;
        ASSERT_TRUE(encodertest::Probe(output, probe));
        const ProbeStream* video = probe.Video();
        ASSERT_NE(nullptr, video);
        EXPECT_EQ("h264", video->codec);
        // The profile keeps the source's size.
        EXPECT_EQ(i < 2 ? 640 : 160, video->width);
        EXPECT_EQ(i < 2 ? 360 : 120, video->height);
    }
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(ConvertingFixture, StopDuringAJobEndsItAndLeavesNoEncoderProcess)
{
    std::vector<std::wstring> clips = MakeClips(L"stoplong", 1, 60, L"640x360");
    for (const std::wstring& clip : MakeClips(L"stopshort", 2, 2, L"160x120")) clips.push_back(clip);
    app.WriteSettings(kMp4ProfileId, 1);
    // The first conversion is held at its start until the Stop, however fast the machine converts.
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"stoplong"));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    // The first conversion runs: its tool has started.
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs)) << LogText();
    app.PressStart(main); // the Start button stops a running job
    app.PressStart(main); // ... once
    ASSERT_TRUE(app.FinishJob(L"Mission Stopped", kJobTimeoutMs,
                              [&] { EXPECT_TRUE(encodertest::RunningEncoderChildren(app.program.Id()).empty()); }));
    EXPECT_EQ(1u, CountLines("Begin convert file:")) << "no further source starts after Stop\n" << LogText();
    // The pool counts a process as stopped once it has asked it to stop, and the job's end ends the
    // process: on a busy machine that can come before the process logs its own account of it.
    EXPECT_LE(CountLines("EncoderProxy: conversion stopped"), 1u);
    ASSERT_TRUE(JobEndLogged()) << LogText();
    EXPECT_EQ(1u, CountLines("stop code:1"));
    for (size_t i = 1; i < clips.size(); ++i) EXPECT_FALSE(FileExists(app.OutputFor(clips[i], L"mp4")));
    EXPECT_EQ(0, ConversionGateLetThrough(app.folder.Path())) << "the conversion ran before the Stop";
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(app.outputFolder), kHarnessTimeoutMs));
    // Start works again after the job.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(main, 1001)));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(ConvertingFixture, AKilledEncoderFailsOnlyItsRowAndTheJobGoesOn)
{
    std::vector<std::wstring> clips = MakeClips(L"killlong", 1, 60, L"640x360");
    for (const std::wstring& clip : MakeClips(L"killshort", 2, 2, L"160x120")) clips.push_back(clip);
    app.WriteSettings(kMp4ProfileId, 2);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    // The long clip went to the first process (the older of the two) and its tool runs.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (const LogLine& line : ReadLog(app.folder.File(L"Log\\VQLog.txt")))
                if (line.text.find("EncoderProxy: ffmpeg ") == 0 &&
                    line.text.find("killlong1.avi") != std::string::npos)
                    return true;
            return false;
        },
        kHarnessTimeoutMs))
        << LogText();
    DWORD oldest = 0;
    ULONGLONG oldestStart = ~0ull;
    for (DWORD id : encodertest::RunningEncoderChildren(app.program.Id()))
    {
        HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
        FILETIME created, exited, kernel, user;
        if (process && ::GetProcessTimes(process, &created, &exited, &kernel, &user))
        {
            const ULONGLONG start = (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
            if (start < oldestStart)
            {
                oldestStart = start;
                oldest = id;
            }
        }
        if (process) ::CloseHandle(process);
    }
    ASSERT_NE(0u, oldest);
    HANDLE victim = ::OpenProcess(PROCESS_TERMINATE, FALSE, oldest);
    ASSERT_TRUE(victim);
    ::TerminateProcess(victim, 9);
    ::CloseHandle(victim);

    ASSERT_TRUE(app.FinishJob(L"Files that could not be converted: 1\nkilllong1.avi: encoder stopped", kJobTimeoutMs,
                              [&]
                              {
                                  EXPECT_TRUE(encodertest::RunningEncoderChildren(app.program.Id()).empty());
                                  // Nothing of the failed file is left under its name.
                                  EXPECT_FALSE(FileExists(app.OutputFor(clips[0], L"mp4")));
                              }));
    for (size_t i = 1; i < clips.size(); ++i)
    {
        ProbeResult probe;
        EXPECT_TRUE(encodertest::Probe(app.OutputFor(clips[i], L"mp4"), probe));
    }
    EXPECT_EQ(1u, CountLines("ended while converting"));
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(app.outputFolder), kHarnessTimeoutMs));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(ConvertingFixture, ADvdJobOfThreeClipsIsAuthoredAndBurned)
{
    const std::vector<std::wstring> clips = MakeClips(L"dvd", 3, 3, L"160x120");
    app.WriteSettings(kDvdProfileId, 2, {L"Burn To DVD=1", L"Burn Label String=REELMILL"});
    ASSERT_TRUE(app.SetDvdTvMode(L"PAL"));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    ASSERT_TRUE(app.RunJob(main, L"Mission accomplished!", kJobTimeoutMs));
    // ... and then the DVD folder shows.
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder + L"DVD"));

    std::string listing;
    const std::vector<double> folderTitles = DvdTitleLengths(app.outputFolder + L"DVD", &listing);
    ASSERT_EQ(3u, folderTitles.size()) << listing << LogText();
    for (double length : folderTitles) EXPECT_NEAR(3.0, length, 0.6) << listing;
    EXPECT_NE(std::string::npos, listing.find("Format: PAL")) << listing;
    EXPECT_EQ(std::string::npos, listing.find("Format: NTSC")) << listing;
    // The converted files went with the authoring.
    for (const std::wstring& clip : clips) EXPECT_FALSE(FileExists(app.OutputFor(clip, L"mpg")));
    const std::vector<double> discTitles = DvdTitleLengths(app.folder.File(L"burned\\E_disc.iso"), &listing);
    EXPECT_EQ(folderTitles, discTitles) << listing << LogText();
    EXPECT_EQ(1u, CountLines("Begin DVD Burn"));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

TEST_F(ConvertingFixture, AFailedAuthoringIsReportedKeepsTheFilesAndBurnsNothing)
{
    const std::vector<std::wstring> clips = MakeClips(L"dvd", 3, 3, L"160x120");
    app.WriteSettings(kDvdProfileId, 2, {L"Burn To DVD=1"});
    // The engine cannot make its VIDEO_TS folder where a file of that name lies.
    ASSERT_TRUE(::CreateDirectoryW(app.outputFolder.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((app.outputFolder + L"DVD").c_str(), nullptr));
    ASSERT_TRUE(WriteFileBytes(app.outputFolder + L"DVD\\VIDEO_TS", "not a folder"));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    ASSERT_TRUE(app.RunJob(main, L"DVD authoring failed. The converted files are kept.", kJobTimeoutMs));
    for (const std::wstring& clip : clips) EXPECT_TRUE(FileExists(app.OutputFor(clip, L"mpg")));
    EXPECT_EQ(0u, CountLines("Begin DVD Burn"));
    EXPECT_EQ(1u, CountLines("DVD Burn skipped"));
    EXPECT_FALSE(FileExists(app.folder.File(L"burned\\E_disc.iso")));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

} // namespace
