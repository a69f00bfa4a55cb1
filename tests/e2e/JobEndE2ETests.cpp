// The end of a job and the names its tasks write under, driven from outside as a user does it: a
// file whose task cannot be sent, last of the job, lets the conversion under way complete before
// the job ends (that conversion is held at its start by a gate in front of the tool until the test
// has seen the refusal and dropped a file, so every step lands where the test wants it however
// fast the machine converts); outputs in a folder too deep to give two files unfinished names of
// their own are refused at Start, naming the file, before anything is written; and the end box
// counts the files dropped meanwhile that are still being added, and stands beside the notice of
// one that was refused.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "support/FileDrop.h"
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

struct JobEndFixture : ProgramFixture
{
};

} // namespace

// Before: a task that was not sent skipped the wait for the conversions under way; as the last of
// the job it ended the job at once, the encoders went with it, and the conversion still held at
// the gate failed too ("Files that could not be converted: 2"), nothing written.
TEST_F(JobEndFixture, AFileRefusedLastLetsTheConversionUnderWayCompleteBeforeTheJobEnds)
{
    const std::wstring held = MakeClips(L"heldlast", 1, 2, L"160x120")[0];
    const std::wstring late = MakeClips(L"lateadd", 1, 2, L"160x120")[0];
    // A name the system's code page cannot carry goes to the encoder by its short name; once the
    // file is gone it has none, and its task is not sent.
    const std::wstring gone = ClipCopy(L"\u6771\u4eac last", L"\u6771\u4eac gone.avi");
    app.WriteSettings(kMp4ProfileId, 2);
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"heldlast"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {held})) << LogText();
    ASSERT_TRUE(app.DropFiles(main, {gone})) << LogText();
    ASSERT_TRUE(::DeleteFileW(gone.c_str()));

    app.PressStart(main);
    // The first file converts, held at the gate; the second is refused.
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs)) << LogText();
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("not sent: the input path cannot be passed whole") == 1; },
                          kJobTimeoutMs))
        << LogText();
    // The user drops another file meanwhile: it waits for the next Start.
    ASSERT_TRUE(PostFileDropToProcess(main, {late}));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Add files ended") == 3; })) << LogText();

    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    ASSERT_TRUE(app.FinishJob(L"Files that could not be converted: 1\n\u6771\u4eac gone.avi: no longer exists\n"
                              L"Files added during the job, waiting for Start: 1",
                              kJobTimeoutMs));
    // The job waited for the conversion under way: it ended (and said so) only after that
    // conversion, which the gate held until after the drop, had completed. Read once the job's
    // end is in the log: the log viewer writes every line a while after it is logged.
    const std::vector<LogLine> log = ReadLog(app.folder.File(L"Log\\VQLog.txt"));
    size_t completed = log.size(), ended = log.size();
    for (size_t i = 0; i < log.size(); ++i)
    {
        if (completed == log.size() && log[i].text.find(", complete convert") != std::string::npos) completed = i;
        if (ended == log.size() && log[i].text.find("Completed Convert Process") != std::string::npos) ended = i;
    }
    EXPECT_LT(completed, ended) << "the job ended before its conversion under way completed\n" << LogText();
    EXPECT_EQ(1u, app.CountLogLines(", complete convert")) << LogText();
    EXPECT_EQ(0u, app.CountLogLines("went before it told the end")) << LogText();
    EXPECT_EQ(std::vector<std::wstring>{L"heldlast1.mp4"}, app.OutputFiles());
    ProbeResult probe;
    ASSERT_TRUE(encodertest::Probe(app.outputFolder + L"heldlast1.mp4", probe)) << LogText();
    ASSERT_NE(nullptr, probe.Video());
    EXPECT_NEAR(2.0, probe.duration, 0.3);
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Before: outputs of 259 characters, a.mp4 and b.mp4, were both to be written as "~.mp4" under
// every number: the job started, b.mp4 was refused in its middle ("every unfinished name ... is
// taken") and ended the job with a.mp4's conversion.
TEST_F(JobEndFixture, OutputsTooDeepForUnfinishedNamesOfTheirOwnAreRefusedAtStartNamingTheFile)
{
    const std::wstring top = app.folder.File(L"out\\");
    ::CreateDirectoryW(top.c_str(), nullptr);
    app.outputFolder = MakeFolderOfLength(top, 254);
    ASSERT_EQ(254u, app.outputFolder.size());
    const std::wstring a = ClipCopy(L"deep names", L"a.avi"), b = ClipCopy(L"deep names", L"b.avi");
    app.WriteSettings(kMp4ProfileId, 2);
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {a, b})) << LogText();
    ASSERT_EQ(259u, app.OutputFor(b, L"mp4").size());

    app.PressStart(main);
    const MessageBoxInfo refusal = WaitForMessageBox(app.program.Id(), kJobTimeoutMs);
    ASSERT_NE(nullptr, refusal.window) << LogText();
    EXPECT_EQ(L"The job cannot start: no free name is left to write this file under while it converts:\n" +
                  app.OutputFor(b, L"mp4") +
                  L"\nThe output folder's path leaves too little room to give each file of the job a name of its "
                  L"own there. Please choose a shorter output folder, or convert fewer files at once, and start "
                  L"again.",
              refusal.text)
        << LogText();
    ASSERT_TRUE(DismissMessageBox(refusal, IDOK));
    EXPECT_EQ(0u, app.CountLogLines("Start Convert Process")) << LogText();
    EXPECT_EQ(0u, app.CountLogLines("Begin convert file:")) << LogText();
    EXPECT_TRUE(app.OutputFiles().empty());
    // Nothing else is said, and the window takes the next Start.
    EXPECT_TRUE(FindMessageBoxes(app.program.Id()).empty());
    EXPECT_TRUE(::IsWindowEnabled(main));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Before: the end box counted only the rows a drop during the job had made; the files still being
// probed, not reached yet, or waiting as a later drop were told nowhere (27 of 60 told, all 60
// became rows after the box). The drop's second file is held at its probe while the job ends, so
// that what is still being added is known.
TEST_F(JobEndFixture, TheEndBoxCountsTheDroppedFilesStillBeingAddedBesideTheirRows)
{
    const std::wstring job = MakeClips(L"endjob", 1, 2, L"160x120")[0];
    const std::wstring first = MakeClips(L"endfirst", 1, 2, L"160x120")[0];
    const std::vector<std::wstring> held = MakeClips(L"endheld", 2, 2, L"160x120");
    const std::wstring later = MakeClips(L"endlater", 1, 2, L"160x120")[0];
    auto added = [&](const std::wstring& path)
    {
        return app.CountLogLines("Add File:" + WideToUtf8(path) + " Successful");
    };
    app.WriteSettings(kMp4ProfileId, 1, {L"Burn To DVD=0"});
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"endjob"));
    ASSERT_TRUE(PutProbeGate(app.folder.Path(), L"endheld"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {job})) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs)) << LogText();

    // During the job: one file becomes a row, the next is held at its probe, the third not reached;
    // a later drop waits for this one.
    ASSERT_TRUE(PostFileDropToProcess(main, {first, held[0], held[1]}));
    ASSERT_TRUE(
        PumpUntil([&] { return added(first) == 1 && ProbeGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs))
        << LogText();
    ASSERT_TRUE(PostFileDropToProcess(main, {later}));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Drop of 1 file(s) deferred") == 1; }, kJobTimeoutMs))
        << LogText();

    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    ASSERT_TRUE(app.FinishJob(L"Mission accomplished!\nFiles added during the job, waiting for Start: 1\n"
                              L"Files dropped during the job, still being added: 3",
                              kJobTimeoutMs,
                              [&] { EXPECT_EQ(0u, added(held[0]) + added(held[1]) + added(later)) << LogText(); }));

    // What the box counted becomes rows once the probe goes on.
    ASSERT_TRUE(OpenProbeGate(app.folder.Path()));
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            return added(held[0]) == 1 && added(held[1]) == 1 && added(later) == 1 &&
                   app.CountLogLines("Add files ended") == 3;
        },
        kJobTimeoutMs))
        << LogText();
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    EXPECT_TRUE(app.Close(main)) << LogText();
}

// Before: a file dropped during the job and refused (an empty .mp4) was still counted while its
// notice stood ("Files dropped during the job, still being added: 1" about a second after the
// refusal), and the end box took that notice of the add's thread as its owner: the notice stayed
// disabled until the end box was answered.
TEST_F(JobEndFixture, AFileRefusedDuringTheJobIsNotCountedAndItsNoticeStaysAnswerableUnderTheEndBox)
{
    const std::wstring job = MakeClips(L"refusedjob", 1, 2, L"160x120")[0];
    const std::wstring empty = app.folder.File(L"empty.mp4");
    ASSERT_TRUE(WriteFileBytes(empty, ""));
    app.WriteSettings(kMp4ProfileId, 1, {L"Burn To DVD=0"});
    ASSERT_TRUE(PutConversionGate(app.folder.Path(), L"refusedjob"));
    main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, {job})) << LogText();
    app.PressStart(main);
    ASSERT_TRUE(PumpUntil([&] { return ConversionGateArrivals(app.folder.Path()) == 1; }, kJobTimeoutMs)) << LogText();

    ASSERT_TRUE(PostFileDropToProcess(main, {empty}));
    const MessageBoxInfo notice = WaitForMessageBox(app.program.Id(), kJobTimeoutMs);
    ASSERT_NE(nullptr, notice.window) << LogText();
    EXPECT_EQ(0u, notice.text.find(L"Cannot open file:\n" + empty + L"\n")) << WideToUtf8(notice.text);

    // The job ends while the notice stands.
    ASSERT_TRUE(OpenConversionGate(app.folder.Path()));
    MessageBoxInfo end;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            for (const MessageBoxInfo& box : FindMessageBoxes(app.program.Id()))
                if (box.window != notice.window) end = box;
            return end.window != nullptr;
        },
        kJobTimeoutMs))
        << LogText();
    EXPECT_EQ(L"Mission accomplished!", end.text);
    EXPECT_EQ(main, ::GetWindow(end.window, GW_OWNER));
    EXPECT_TRUE(::IsWindowEnabled(notice.window)) << "the notice waits for the end box";

    // The notice is answered first: the add ends under the end box.
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    ASSERT_TRUE(PumpUntil([&] { return app.CountLogLines("Add files ended") == 2; }, kJobTimeoutMs)) << LogText();
    ASSERT_TRUE(DismissMessageBox(end, IDOK));
    EXPECT_TRUE(app.CloseOpenedFolder(app.outputFolder));
    EXPECT_TRUE(app.Close(main)) << LogText();
}
