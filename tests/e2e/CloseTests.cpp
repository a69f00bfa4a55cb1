// Closing Reelmill.exe from outside while work of its own is still under way, and its start-up
// trace: a close during an add whose probe never ends (a named pipe with a video extension)
// cancels the probe, ends its process and starts no other; a close while the burner's start-up
// error box is open answers the box; either way the closing line is the log's last. A close while
// a disc is burned is refused until the user stops the burn. What a close saves is what the next
// start takes. The trace, when asked for, logs every start-up step in order.
#include <windows.h>
#include <tlhelp32.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>
#include "companions/encoder/ToolProcess.h"
#include "support/ExternalProcess.h"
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

// The processes the program started (its children, theirs, ...) that still run.
std::vector<std::wstring> RunningDescendants(DWORD root)
{
    std::vector<PROCESSENTRY32W> all;
    HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32FirstW(snapshot, &entry); more; more = ::Process32NextW(snapshot, &entry))
        all.push_back(entry);
    ::CloseHandle(snapshot);
    std::vector<std::wstring> found;
    std::vector<DWORD> parents = {root}, seen;
    while (!parents.empty())
    {
        const DWORD parent = parents.back();
        parents.pop_back();
        for (const PROCESSENTRY32W& process : all)
        {
            if (process.th32ParentProcessID != parent) continue;
            found.push_back(process.szExeFile);
            parents.push_back(process.th32ProcessID);
        }
    }
    return found;
}

bool BusyWindowShown(DWORD processId)
{
    WindowQuery query;
    query.processId = processId;
    query.visibleOnly = true;
    for (HWND top : FindTopWindows(query))
        if (WindowText(::GetDlgItem(top, 1058)) == L"Loading media files,please wait...") return true;
    return false;
}

struct CloseFromOutside : ::testing::Test
{
    ConvertingProgram app;
    void SetUp() override { ASSERT_TRUE(app.folder.Valid()); }
    void TearDown() override
    {
        if (app.program.Running()) app.program.Terminate();
    }
    std::string LogText() const { return app.Log(); }
    // Posts WM_CLOSE as the close box does and waits for the process to end (the harness's
    // patience); the time the close took is kept with the test's results.
    bool CloseAndWait(HWND main)
    {
        const ULONGLONG start = ::GetTickCount64();
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        if (!app.program.WaitForExit(kHarnessTimeoutMs)) return false;
        RecordProperty("close_ms", static_cast<int>(::GetTickCount64() - start));
        return true;
    }
    // The lines of the log at the end of its record, "<level>|<text>".
    std::vector<std::string> LastLogLines(size_t count) const
    {
        const std::vector<std::string> lines = ReadLogLevelsAndTexts(app.folder.File(L"Log\\VQLog.txt"));
        return std::vector<std::string>(lines.end() - std::min(count, lines.size()), lines.end());
    }
};

} // namespace

// Before: the window went at once, but the close waited 15 s for the add worker stuck in the
// probe, then ended the probe's process, upon which the pool started a fresh encoder process
// that outlived the program by minutes.
TEST_F(CloseFromOutside, ClosingDuringAStuckAddEndsTheProbeAndStartsNoProcess)
{
    const std::wstring pipe = encodertest::BlockingPipe();
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(PostFileDropToProcess(main, {pipe}));
    // The add is stuck: its busy window shows and the probe waits for the pipe.
    ASSERT_TRUE(PumpUntil([&] { return BusyWindowShown(app.program.Id()) && encodertest::BlockingPipeProbeRuns(); }))
        << LogText();
    // The process the add ended on its way (the one started with the window) goes in its own time.
    ASSERT_TRUE(PumpUntil([&] { return encodertest::RunningEncoderChildren(app.program.Id()).size() == 1; }));

    ASSERT_TRUE(CloseAndWait(main)) << LogText();
    EXPECT_EQ(0u, app.program.ExitCode());
    // The close cancelled the probe (rather than waiting for the request's bound) and the worker
    // ended within the close: its lines come before the closing line, which is the last.
    const std::string log = LogText();
    const size_t cancelled = log.find(": a probe cancelled");
    ASSERT_NE(std::string::npos, cancelled) << log;
    const size_t cut = log.find("Cancelled: the window closed during its probe", cancelled);
    EXPECT_LT(cancelled, cut) << log;
    EXPECT_LT(cut, log.find("Add files ended", cancelled)) << log;
    EXPECT_EQ(std::string::npos, log.find("Failed the probe did not finish")) << log;
    EXPECT_EQ(std::string::npos, log.find("no answer to a probe")) << log;
    EXPECT_EQ(std::string::npos, log.find("Failed encoder proxy crashed")) << log;
    EXPECT_EQ((std::vector<std::string>{"0|Add files ended", "2|Abort Normal"}), LastLogLines(2)) << log;
    // No process of the program outlives it (the encoder processes, the probe, the log viewer):
    // none was started during the close either, since such a one ran on for minutes.
    std::vector<std::wstring> left;
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            left = RunningDescendants(app.program.Id());
            return left.empty();
        }))
        << left.size() << " left, the first " << std::string(left[0].begin(), left[0].end());
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(encodertest::MediaFolder()), kHarnessTimeoutMs));
}

// Before: the window's destructor waited up to 10 s for the burner start-up thread, which sat in
// its error box until the user answered it.
TEST_F(CloseFromOutside, ClosingWhileTheBurnerStartupBoxIsOpenDoesNotWaitForTheBox)
{
    // Without its configuration the burning service does not initialise.
    ASSERT_TRUE(::DeleteFileW(app.folder.File(L"FoxSDK.ini").c_str()));
    app.WriteSettings(kMp4ProfileId, 1);
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    const MessageBoxInfo box = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, box.window) << LogText();
    EXPECT_EQ(L"Fox burner init Error!", box.text);

    ASSERT_TRUE(CloseAndWait(main)) << LogText();
    EXPECT_EQ(0u, app.program.ExitCode());
    // The close answered the box: the thread went on past it and logged its failure, all before
    // the closing line, which is the last.
    EXPECT_EQ((std::vector<std::string>{"1|Fox burner init Error!", "2|Abort Normal"}), LastLogLines(2)) << LogText();
}

namespace
{
const int kProgressCancel = 1064;
const int kProgressStatus = 1059;

// The progress window of a burn once its writer reports (its text gives the time and percent).
HWND BurningProgressWindow(DWORD processId)
{
    WindowQuery query;
    query.processId = processId;
    query.title = L"Burning Disc...";
    query.visibleOnly = true;
    for (HWND window : FindTopWindows(query))
        if (WindowText(::GetDlgItem(window, kProgressStatus)).find(L"Finished:") != std::wstring::npos) return window;
    return nullptr;
}
} // namespace

// Before: the main window went at once while the burn went on, its progress window on screen, and
// the program left only once the burn had failed; a burn the user stopped was told as failed.
TEST_F(CloseFromOutside, AClosingDuringABurnIsRefusedAndAStoppedBurnIsToldAsCancelled)
{
    // Long enough for a DVD folder above the 1 MB that a burn needs at least.
    const std::vector<std::wstring> clips = MakeClips(L"burnclose", 1, 8, L"160x120");
    app.WriteSettings(kDvdProfileId, 1, {L"Burn To DVD=1"});
    ASSERT_TRUE(app.SetDvdTvMode(L"PAL"));
    // The virtual writer stops half way and stays there until the burn is stopped.
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Device0", L"StallAt", L"50", app.folder.File(L"FoxSDK.ini").c_str()));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(app.DropFiles(main, clips)) << LogText();
    app.PressStart(main);
    HWND progress = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (progress = BurningProgressWindow(app.program.Id())) != nullptr; }, kJobPatienceMs))
        << LogText();

    // The close box while the disc is burned: refused, everything stays on screen.
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    const MessageBoxInfo refusal = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, refusal.window) << "main window visible: " << ::IsWindowVisible(main) << "\n" << LogText();
    EXPECT_EQ(L"Please stop the burn first.", refusal.text);
    EXPECT_TRUE(::IsWindowVisible(main));
    ASSERT_TRUE(DismissMessageBox(refusal, IDOK));
    EXPECT_TRUE(::IsWindowVisible(main));
    EXPECT_TRUE(::IsWindowVisible(progress));
    EXPECT_TRUE(app.program.Running());

    // The user stops the burn with the progress window's Cancel and says yes.
    ::PostMessageW(::GetDlgItem(progress, kProgressCancel), BM_CLICK, 0, 0);
    const MessageBoxInfo query = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, query.window) << LogText();
    EXPECT_EQ(L"Are you sure to cancel burning?", query.text);
    ASSERT_TRUE(DismissMessageBox(query, IDYES));
    ASSERT_TRUE(app.FinishJob(L"Burn cancelled", kHarnessTimeoutMs,
                              [&]
                              {
                                  EXPECT_EQ(1u, app.CountLogLines("DVD Burn cancelled by the user")) << LogText();
                                  EXPECT_EQ(1u, app.CountLogLines("[CFoxBurner]::Abort -> Abort successful;"))
                                      << LogText();
                              }));
    // The authored folder stays for another burn; no disc image was made.
    EXPECT_TRUE(FileExists(app.outputFolder + L"DVD\\VIDEO_TS\\VIDEO_TS.IFO"));
    EXPECT_FALSE(FileExists(app.folder.File(L"burned\\E_disc.iso")));
    // Now the close box closes.
    ASSERT_TRUE(CloseAndWait(main)) << LogText();
    EXPECT_EQ(0u, app.program.ExitCode());
}

// Before: a saved number out of the integer range was written back as the range's end, which
// loads no profile either, so the notice came back at every start.
TEST_F(CloseFromOutside, TheProfileThatReplacedAnUnloadableOneIsSavedAndTheNoticeComesOnce)
{
    app.WriteSettings(kMp4ProfileId, 1);
    const std::wstring ini = app.folder.File(L"Settings.ini");
    ASSERT_TRUE(::WritePrivateProfileStringW(L"Output Setting", L"Profiles Index", L"-2147483649", ini.c_str()));
    ASSERT_TRUE(app.program.Start(app.folder.File(L"Reelmill.exe")));
    const MessageBoxInfo notice = WaitForMessageBox(app.program.Id());
    ASSERT_NE(nullptr, notice.window) << LogText();
    EXPECT_EQ(0u, notice.text.find(L"The saved output profile could not be loaded. Its number: -2147483649\nIt was "
                                   L"replaced by: "))
        << WideToUtf8(notice.text);
    ASSERT_TRUE(DismissMessageBox(notice, IDOK));
    HWND main = WaitForMainWindow(app.program.Id(), L"Reelmill");
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(CloseAndWait(main)) << LogText();
    wchar_t saved[64] = {};
    ::GetPrivateProfileStringW(L"Output Setting", L"Profiles Index", L"", saved, 63, ini.c_str());
    EXPECT_EQ(1u, app.CountLogLines(std::string("Saved output profile -2147483649 not loaded, replaced by ") +
                                    WideToUtf8(saved) + " ("))
        << "saved: " << WideToUtf8(saved) << "\n"
        << LogText();

    // The next start takes the saved profile without a word.
    ExternalProcess second;
    ASSERT_TRUE(second.Start(app.folder.File(L"Reelmill.exe")));
    HWND again = WaitForMainWindow(second.Id(), L"Reelmill");
    EXPECT_NE(nullptr, again) << "message boxes: " << FindMessageBoxes(second.Id()).size();
    EXPECT_TRUE(FindMessageBoxes(second.Id()).empty());
    for (const MessageBoxInfo& box : FindMessageBoxes(second.Id())) DismissMessageBox(box);
    if (again == nullptr) again = WaitForMainWindow(second.Id(), L"Reelmill");
    ASSERT_NE(nullptr, again);
    ::PostMessageW(again, WM_CLOSE, 0, 0);
    ASSERT_TRUE(second.WaitForExit(kHarnessTimeoutMs));
    EXPECT_EQ(1u, app.CountLogLines("Saved output profile")) << LogText();
}

namespace
{
// The start-up steps the trace names, in their order.
const char* const kTraceSteps[] = {
    "process loaded",
    "static objects built",
    "instance check and framework",
    "GDI+ started",
    "profile reading started",
    "skin loaded",
    "main window constructed",
    "dialog created",
    "controls bound",
    "single instance registered",
    "position and skins",
    "leftovers, log events and icons",
    "settings and profiles loaded",
    "button looks",
    "quick settings and output folder",
    "pictures handed to a worker",
    "time edit",
    "language list",
    "Windows Media test",
    "language texts",
    "session notices and foreground",
    "pictures and GDI+ warm-up joined",
    "window showing",
    "window painted and answering",
};

struct TraceCase
{
    const wchar_t* variable; // REELMILL_STARTUP_TRACE, NULL: not set
    const wchar_t* iniValue; // "Startup Trace" in "Settings.ini", NULL: absent
    bool traced;
};

std::vector<std::string> TraceLines(const std::wstring& logFile)
{
    std::vector<std::string> steps;
    for (const LogLine& line : ReadLog(logFile))
    {
        if (line.text.compare(0, 15, "Startup trace: ") != 0) continue;
        EXPECT_EQ(2, line.level) << line.raw;
        steps.push_back(line.text.substr(15));
    }
    return steps;
}
} // namespace

TEST(StartupTrace, EveryStepIsLoggedInOrderWhenAskedFor)
{
    const TraceCase cases[] = {
        {nullptr, nullptr, false}, {L"1", nullptr, true}, {nullptr, L"1", true},
        {nullptr, L"0", false},    {L"0", L"1", false},   {L"1", L"0", true},
    };
    for (const TraceCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << "variable " << (c.variable ? "set" : "unset") << ", ini " << (c.iniValue ? "set" : "absent"));
        TempProgramFolder folder;
        ASSERT_TRUE(folder.Valid());
        const std::wstring ini = folder.File(L"Settings.ini");
        if (c.iniValue != nullptr)
        {
            ASSERT_TRUE(WriteFileBytes(ini, std::string("\xFF\xFE", 2)));
            ASSERT_TRUE(::WritePrivateProfileStringW(L"Diagnostics", L"Startup Trace", c.iniValue, ini.c_str()));
        }
        ::SetEnvironmentVariableW(L"REELMILL_STARTUP_TRACE", c.variable);
        ExternalProcess program;
        const bool started = program.Start(folder.File(L"Reelmill.exe"));
        ::SetEnvironmentVariableW(L"REELMILL_STARTUP_TRACE", nullptr);
        ASSERT_TRUE(started);
        const HWND main = WaitForMainWindow(program.Id(), L"Reelmill");
        ASSERT_NE(nullptr, main);
        const std::wstring logFile = folder.File(L"Log\\VQLog.txt");
        // The log is complete once the viewer has the lines kept since start-up; the last trace
        // line comes with the first messages the window handles.
        ASSERT_TRUE(PumpUntil([&] { return !ReadLog(logFile).empty(); }));
        if (c.traced)
        {
            ASSERT_TRUE(PumpUntil([&] { return TraceLines(logFile).size() >= std::size(kTraceSteps); }))
                << ReadFileBytes(logFile);
        }
        ::PostMessageW(main, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.WaitForExit(kHarnessTimeoutMs));

        const std::vector<std::string> lines = TraceLines(logFile);
        if (!c.traced)
        {
            EXPECT_TRUE(lines.empty()) << ReadFileBytes(logFile);
            continue;
        }
        ASSERT_EQ(std::size(kTraceSteps), lines.size()) << ReadFileBytes(logFile);
        double previousAt = 0;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            // "<step>: <own> ms, at <since creation> ms"
            const std::string step = kTraceSteps[i];
            ASSERT_EQ(step + ": ", lines[i].substr(0, step.size() + 2)) << lines[i];
            double own = -1, at = -1;
            ASSERT_EQ(2, sscanf(lines[i].c_str() + step.size() + 2, "%lf ms, at %lf ms", &own, &at)) << lines[i];
            EXPECT_GE(own, 0.0);
            EXPECT_GE(at, previousAt) << lines[i];
            EXPECT_NEAR(at - previousAt, own, 0.2) << lines[i];
            previousAt = at;
        }
        // The closing line keeps its place at the end.
        EXPECT_EQ("2|Abort Normal", ReadLogLevelsAndTexts(logFile).back());
    }
}

// Before: a close during a drop's probing logged the file it cut as "Failed the probe did not
// finish", and named none of the drop's files it kept from their probe. The drop's first file is
// held at its probe when the window closes.
TEST_F(CloseFromOutside, AClosingDuringADropsProbingNamesEveryFileItCancelled)
{
    const std::wstring held = MakeClips(L"closeheld", 1, 2, L"160x120")[0];
    const std::vector<std::wstring> rest = MakeClips(L"closerest", 2, 2, L"160x120");
    app.WriteSettings(kMp4ProfileId, 1);
    ASSERT_TRUE(PutProbeGate(app.folder.Path(), L"closeheld"));
    HWND main = app.Start();
    ASSERT_NE(nullptr, main);
    ASSERT_TRUE(PostFileDropToProcess(main, {held, rest[0], rest[1]}));
    ASSERT_TRUE(PumpUntil([&] { return ProbeGateArrivals(app.folder.Path()) == 1; })) << LogText();

    ASSERT_TRUE(CloseAndWait(main)) << LogText();
    EXPECT_EQ(0u, app.program.ExitCode());
    OpenProbeGate(app.folder.Path());
    EXPECT_EQ(1u, app.CountLogLines("Add File:" + WideToUtf8(held) + " Cancelled: the window closed during its probe"))
        << LogText();
    EXPECT_EQ(1u, app.CountLogLines("Add of 2 file(s) cancelled: the window closed before they were probed"))
        << LogText();
    for (const std::wstring& path : rest)
        EXPECT_EQ(1u,
                  app.CountLogLines("Add File:" + WideToUtf8(path) + " Cancelled: the window closed before its probe"))
            << LogText();
    EXPECT_EQ(0u, app.CountLogLines("Failed the probe did not finish")) << LogText();
    EXPECT_EQ(0u, app.CountLogLines("Failed encoder proxy crashed")) << LogText();
    EXPECT_EQ(0u, app.CountLogLines("Successful")) << LogText();
    // The worker's lines come before the closing line, which is the last.
    EXPECT_EQ((std::vector<std::string>{"0|Add files ended", "2|Abort Normal"}), LastLogLines(2)) << LogText();
    EXPECT_TRUE(encodertest::WaitNoEncoderLeft(encodertest::LinuxPath(encodertest::MediaFolder()), kHarnessTimeoutMs));
}
