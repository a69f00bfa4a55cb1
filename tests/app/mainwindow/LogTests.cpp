// LogPrintf through the main window to the real log viewer: lines kept until the viewer is found,
// cut lines, whole lines from many threads, a missing, dying, late or hung viewer, and one that
// ends mid-run, after which the program writes the log file itself.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "core/AppSetting.h"
#include "core/Log.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "tests/app/AppTestSupport.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;

namespace
{

// The program's bounds in seconds. A wait that ends at a bound is checked to last at least the
// bound and to end within it plus the slack a loaded machine's scheduling needs, which is still
// far below the next wait a faulty path would add.
const double kStartBound = CreelmillDlg::kLogViewerStartBoundMs / 1000.0;
const double kEndBound = CreelmillDlg::kLogViewerEndBoundMs / 1000.0;
const double kSendBound = CreelmillDlg::kLogViewerSendBoundMs / 1000.0;
const double kCloseBound = CreelmillDlg::kLogViewerCloseBoundMs / 1000.0;
const double kBoundEarly = 0.2;
const double kSchedulingSlack = 10.0;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct LogFixture : ::testing::Test
{
    ProgramFolderScope scope;
    CreelmillDlg* dlg = nullptr;

    void SetUp() override
    {
        TestApp();
        dlg = new CreelmillDlg(nullptr);
        {
            // Lines this process logged before the test, the main window's construction included.
            testsupport::LogRecorder discard;
        }
        dlg->m_hLogInitEvent = ::CreateEventW(nullptr, FALSE, FALSE, LOG_VIEWER_INIT_EVENT);
        dlg->m_hLogEndEvent = ::CreateEventW(nullptr, FALSE, FALSE, LOG_VIEWER_END_EVENT);
        TestApp().m_pMainWnd = dlg;
    }
    void TearDown() override
    {
        delete dlg; // closes the viewer link like the program's own destruction
        TestApp().m_pMainWnd = nullptr;
    }
    std::wstring LogFile() const { return scope.File(L"Log\\VQLog.txt"); }
};

} // namespace

TEST_F(LogFixture, LinesBeforeTheViewerAreKeptAndArriveFirst)
{
    LogPrintf(LOG_LEVEL_INFO, L"before the viewer\n");
    TestApp().m_pMainWnd = nullptr;
    LogPrintf(LOG_LEVEL_INFO, L"without a main window\n");
    TestApp().m_pMainWnd = dlg;

    dlg->StartLogViewer();
    ASSERT_TRUE(dlg->HasLogViewerWindow());
    LogPrintf(LOG_LEVEL_INFO, L"Add File:%s Successful, filetype:%d, codec:%s\n", L"C:\\a.avi", 2, L"h264");
    LogPrintf(LOG_LEVEL_ERROR, L"Get valid encoder task error!\n");
    LogPrintf(LOG_LEVEL_ENCODER, L"%s", L"100% done %s %d");
    std::wstring longText(6000, L'y');
    LogPrintf(LOG_LEVEL_INFO, L"%s", longText.c_str());
    dlg->CloseLogViewer();
    LogPrintf(LOG_LEVEL_INFO, L"after the close\n");

    // The line after the close waits in the log for a next viewer.
    EXPECT_EQ(1u, CLog::Instance().PendingCount());

    const std::vector<std::string> expected = {
        "0|before the viewer",
        "0|without a main window",
        "0|Add File:C:\\a.avi Successful, filetype:2, codec:h264",
        "1|Get valid encoder task error!",
        "3|100% done %s %d",
        "0|" + std::string(5119, 'y'),
        "2|Abort By Unknow Error",
    };
    EXPECT_EQ(expected, ReadLogLevelsAndTexts(LogFile()));
}

TEST_F(LogFixture, EightThreadsWriteWholeLinesOnly)
{
    dlg->StartLogViewer();
    ASSERT_TRUE(dlg->HasLogViewerWindow());
    const int kThreads = 8, kLines = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kLines; ++i)
                    LogPrintf(LOG_LEVEL_INFO, L"thread %d line %03d %s\n", t, i,
                              std::wstring(200 + t * 10, L'a' + t).c_str());
            });
    }
    for (std::thread& thread : threads) thread.join();
    dlg->CloseLogViewer();

    std::vector<std::string> lines = ReadLogLevelsAndTexts(LogFile());
    ASSERT_EQ(static_cast<size_t>(kThreads * kLines + 1), lines.size());
    std::vector<int> next(kThreads, 0);
    for (size_t n = 0; n + 1 < lines.size(); ++n)
    {
        int thread = -1, line = -1;
        char rest[4096] = {};
        const std::string& text = lines[n];
        ASSERT_EQ(3, sscanf(text.c_str(), "0|thread %d line %d %4095s", &thread, &line, rest)) << text;
        ASSERT_TRUE(thread >= 0 && thread < kThreads);
        EXPECT_EQ(next[thread]++, line) << "lines of one thread keep their order";
        EXPECT_EQ(std::string(200 + thread * 10, static_cast<char>('a' + thread)), rest) << text;
    }
}

TEST_F(LogFixture, MissingViewerIsReportedOnceAndLinesStayInTheLog)
{
    ::DeleteFileW(scope.File(L"VQLog.exe").c_str());
    MessageBoxAnswer answer;
    dlg->StartLogViewer();
    ASSERT_TRUE(answer.Wait());
    EXPECT_EQ(L"Error on Create VQ Log App!\nPlease reinstalled this software, or contact Support.", answer.Text());
    EXPECT_EQ(1, answer.BoxesOpen());
    EXPECT_FALSE(dlg->HasLogViewerWindow());
    EXPECT_FALSE(CLog::Instance().HasSink());
    LogPrintf(LOG_LEVEL_INFO, L"kept\n");
    EXPECT_EQ(1u, CLog::Instance().PendingCount());
    EXPECT_FALSE(FileExists(LogFile()));
}

// A window whose thread stops pumping stands in for a hung viewer, without a process of its own,
// so nothing says it is gone: its lines wait on the log's thread, not on the threads that log, it
// stays the viewer past the send bound, and the close lets go of the line under way.
TEST_F(LogFixture, HungViewerDoesNotHoldTheLoggerAndTheCloseLetsItGo)
{
    HWND hung = nullptr;
    HANDLE created = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread viewer(
        [&]
        {
            hung = ::CreateWindowExW(0, L"STATIC", LOG_VIEWER_WINDOW_TEXT, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     nullptr, nullptr);
            ::SetEvent(created);
            ::WaitForSingleObject(release, kHarnessTimeoutMs);
            ::DestroyWindow(hung);
        });
    ::WaitForSingleObject(created, kHarnessTimeoutMs);
    ASSERT_TRUE(hung);
    dlg->m_logViewerWnd.Attach(hung);
    dlg->m_pLogViewerWnd = &dlg->m_logViewerWnd;
    CLog::Instance().RegisterSink(dlg, CLog::SINK_ON_LOG_THREAD);

    LogPrintf(LOG_LEVEL_INFO, L"nobody takes this\n");
    LogPrintf(LOG_LEVEL_INFO, L"nor this\n");
    ASSERT_TRUE(PumpUntil([&] { return dlg->m_bLogViewerLate.load() != FALSE; }));
    EXPECT_TRUE(dlg->HasLogViewerWindow()) << "a late viewer is still the viewer";
    EXPECT_TRUE(CLog::Instance().HasSink());

    auto start = std::chrono::steady_clock::now();
    dlg->CloseLogViewer();
    EXPECT_LT(SecondsSince(start), kSendBound + kSchedulingSlack);
    EXPECT_FALSE(CLog::Instance().HasSink());
    EXPECT_FALSE(dlg->HasLogViewerWindow());

    ::SetEvent(release);
    viewer.join();
    ::CloseHandle(created);
    ::CloseHandle(release);
}

namespace
{

// The hanging viewer stand-in as "VQLog.exe", with what the test needs to watch its process.
struct HungViewer
{
    HANDLE started = ::CreateEventW(nullptr, TRUE, FALSE, L"ReelmillHungViewerStarted");
    HANDLE pidMapping =
        ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD), L"ReelmillHungViewerPid");
    HANDLE watched = ::CreateEventW(nullptr, TRUE, FALSE, L"ReelmillHungViewerWatched");
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, L"ReelmillHungViewerRelease");
    HANDLE process = nullptr;
    std::thread watcher;

    HungViewer(const ProgramFolderScope& scope, const wchar_t* mode)
    {
        EXPECT_TRUE(::CopyFileW((ThisExecutableFolder() + L"\\HungLogViewer.exe").c_str(),
                                scope.File(L"VQLog.exe").c_str(), FALSE));
        ::SetEnvironmentVariableW(L"REELMILL_HUNG_VIEWER", mode);
        // The process is opened as soon as it announces itself, so its end can be seen later.
        watcher = std::thread(
            [this]
            {
                if (::WaitForSingleObject(started, kHarnessTimeoutMs) != WAIT_OBJECT_0) return;
                DWORD* pid = static_cast<DWORD*>(::MapViewOfFile(pidMapping, FILE_MAP_READ, 0, 0, sizeof(DWORD)));
                if (pid == nullptr) return;
                process =
                    ::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *pid);
                ::UnmapViewOfFile(pid);
                ::SetEvent(watched);
            });
    }
    ~HungViewer()
    {
        if (watcher.joinable()) watcher.join();
        if (process != nullptr)
        {
            ::TerminateProcess(process, 1); // only when a check above already failed
            ::CloseHandle(process);
        }
        ::SetEnvironmentVariableW(L"REELMILL_HUNG_VIEWER", nullptr);
        ::SetEnvironmentVariableW(L"REELMILL_HUNG_VIEWER_DELAY_MS", nullptr);
        ::CloseHandle(release);
        ::CloseHandle(watched);
        ::CloseHandle(pidMapping);
        ::CloseHandle(started);
    }
    // "slow": how long the stand-in waits before it shows its window.
    void SetDelay(DWORD delayMs)
    {
        ::SetEnvironmentVariableW(L"REELMILL_HUNG_VIEWER_DELAY_MS", std::to_wstring(delayMs).c_str());
    }
    // "late": lets the stand-in take the line it holds.
    void Release() { ::SetEvent(release); }
    // The stand-in's exit code once it has ended by itself (the harness's patience); -1 when it
    // did not run or did not end.
    long EndedWith()
    {
        watcher.join();
        DWORD code = 0;
        if (process == nullptr || ::WaitForSingleObject(process, kHarnessTimeoutMs) != WAIT_OBJECT_0 ||
            !::GetExitCodeProcess(process, &code))
            return -1;
        return static_cast<long>(code);
    }
    // Whether the stand-in ran and its process has ended by now.
    bool RanAndEnded()
    {
        watcher.join();
        return process != nullptr && ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    }
    // Seconds from the end of the stand-in's process to `after` (negative when it ended later).
    double SecondsFromEndTo(const FILETIME& after)
    {
        FILETIME created, ended, kernel, user;
        if (!RanAndEnded() || !::GetProcessTimes(process, &created, &ended, &kernel, &user)) return -1e9;
        const auto ticks = [](const FILETIME& t)
        {
            return (static_cast<long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
        };
        return (ticks(after) - ticks(ended)) / 1e7;
    }
};

FILETIME Now()
{
    FILETIME now;
    ::GetSystemTimePreciseAsFileTime(&now);
    return now;
}

} // namespace

// A viewer that dies before it shows a window is not waited for: the start returns once the
// process has ended (its wait wakes on the process), long before the start's bound would end it.
TEST_F(LogFixture, ViewerThatDiesBeforeItsWindowIsNotWaitedFor)
{
    HungViewer viewer(scope, L"dies");
    dlg->StartLogViewer();
    const FILETIME returned = Now();
    EXPECT_FALSE(dlg->HasLogViewerWindow());
    EXPECT_EQ(nullptr, dlg->m_logViewerProcess.hProcess);
    const double afterEnd = viewer.SecondsFromEndTo(returned);
    EXPECT_GE(afterEnd, 0.0);
    EXPECT_LT(afterEnd, kStartBound / 2);
    EXPECT_FALSE(CLog::Instance().HasSink());
}

// A viewer that is slow to show its window (a loaded machine) is still waited for: the run has
// its log.
TEST_F(LogFixture, ViewerSlowToShowItsWindowIsStillTaken)
{
    HungViewer viewer(scope, L"slow");
    const DWORD delayMs = CreelmillDlg::kLogViewerStartBoundMs / 2;
    viewer.SetDelay(delayMs);
    auto start = std::chrono::steady_clock::now();
    dlg->StartLogViewer();
    EXPECT_GE(SecondsSince(start), delayMs / 1000.0 - kBoundEarly);
    EXPECT_TRUE(dlg->HasLogViewerWindow());
    EXPECT_TRUE(CLog::Instance().HasSink());
    EXPECT_NE(nullptr, dlg->m_logViewerProcess.hProcess);
}

// A viewer that never shows its window: the start gives up after its bound and ends it.
TEST_F(LogFixture, ViewerWithoutWindowIsEndedAfterTheStartBound)
{
    HungViewer viewer(scope, L"no-window");
    auto start = std::chrono::steady_clock::now();
    dlg->StartLogViewer();
    double seconds = SecondsSince(start);
    EXPECT_GE(seconds, kStartBound - kBoundEarly);      // the start waits its whole bound for the init signal ...
    EXPECT_LT(seconds, kStartBound + kSchedulingSlack); // ... and then gives up
    EXPECT_FALSE(dlg->HasLogViewerWindow());
    EXPECT_EQ(nullptr, dlg->m_logViewerProcess.hProcess);
    EXPECT_TRUE(viewer.RanAndEnded());
    LogPrintf(LOG_LEVEL_INFO, L"kept\n");
    EXPECT_FALSE(CLog::Instance().HasSink());

    start = std::chrono::steady_clock::now();
    dlg->CloseLogViewer();
    EXPECT_LT(SecondsSince(start), kEndBound); // nothing is left to wait for
}

// A viewer held up for several send bounds (a loaded machine, a process stopped for a while) is
// waited for: the line it was late with and the lines logged meanwhile reach it once it takes lines
// again, each once and in order, and it confirms the close.
TEST_F(LogFixture, ViewerLateForSeveralSendBoundsGetsEveryLineOnce)
{
    HungViewer viewer(scope, L"late");
    dlg->StartLogViewer();
    ASSERT_TRUE(dlg->HasLogViewerWindow());

    auto start = std::chrono::steady_clock::now();
    LogPrintf(LOG_LEVEL_INFO, L"the viewer takes this line late\n");
    LogPrintf(LOG_LEVEL_INFO, L"this one waits behind it\n");
    ASSERT_TRUE(PumpUntil([&] { return dlg->m_bLogViewerLate.load() != FALSE; }));
    EXPECT_GE(SecondsSince(start), kSendBound - kBoundEarly);
    // The viewer stays held for three send bounds in all.
    ASSERT_TRUE(PumpUntil([&] { return SecondsSince(start) >= 3 * kSendBound; }));
    LogPrintf(LOG_LEVEL_INFO, L"and this one too\n");
    EXPECT_TRUE(dlg->HasLogViewerWindow());
    EXPECT_TRUE(CLog::Instance().HasSink());

    viewer.Release();
    dlg->CloseLogViewer();
    EXPECT_EQ(nullptr, dlg->m_logViewerProcess.hProcess);
    EXPECT_EQ(0, viewer.EndedWith()); // it took the closing line and ended by itself
    const std::vector<std::string> expected = {
        "0|the viewer takes this line late",
        "0|this one waits behind it",
        "0|and this one too",
        "2|Abort By Unknow Error",
    };
    EXPECT_EQ(expected, ReadLogLevelsAndTexts(LogFile()));
}

// A viewer that takes no line any more (blocked inside one) is waited for at the close as long as
// the close's bound, then ended: the program writes what is left itself, after a line that says so
// and names the bound, the line the viewer was blocked in first and the closing line last. Once
// with the closing line the first one the viewer blocks in, once with lines before it.
TEST_F(LogFixture, ViewerThatTakesNoLineIsEndedAtTheCloseAndTheProgramWritesTheRest)
{
    const std::vector<std::vector<std::string>> rows = {
        {},
        {"the viewer hangs on this line", "and this one waits behind it"},
    };
    for (const std::vector<std::string>& lines : rows)
    {
        SCOPED_TRACE(lines.size());
        ::DeleteFileW(LogFile().c_str());
        HungViewer viewer(scope, L"copydata");
        dlg->StartLogViewer();
        ASSERT_TRUE(dlg->HasLogViewerWindow());
        for (const std::string& line : lines)
            LogPrintf(LOG_LEVEL_INFO, L"%s\n", std::wstring(line.begin(), line.end()).c_str());

        auto start = std::chrono::steady_clock::now();
        dlg->CloseLogViewer();
        const double seconds = SecondsSince(start);
        EXPECT_GE(seconds, kCloseBound - kBoundEarly);
        EXPECT_LT(seconds, kCloseBound + kSendBound + kSchedulingSlack);
        EXPECT_EQ(nullptr, dlg->m_logViewerProcess.hProcess);
        EXPECT_TRUE(viewer.RanAndEnded());

        std::vector<std::string> expected = {
            "1|[Log] The log viewer (VQLog.exe) took no line for 20000 ms at the close (the log viewer close "
            "bound) and was ended: the program writes the rest of this log itself."};
        for (const std::string& line : lines) expected.push_back("0|" + line);
        expected.push_back("2|Abort By Unknow Error");
        EXPECT_EQ(expected, ReadLogLevelsAndTexts(LogFile()));
    }
}

// A viewer whose process ends while the program runs (killed): the program writes the log file
// itself from the next line on, after a line that says so, in the viewer's form; the close waits
// for no confirmation.
TEST_F(LogFixture, ViewerThatEndsMidRunLeavesTheLogToTheProgram)
{
    dlg->StartLogViewer();
    ASSERT_TRUE(dlg->HasLogViewerWindow());
    LogPrintf(LOG_LEVEL_INFO, L"before the end\n");
    ASSERT_TRUE(PumpUntil([&] { return ReadLogLevelsAndTexts(LogFile()).size() == 1; }));
    // The viewer has answered that line (it handles this message after it), so it is not sent again.
    DWORD_PTR answer = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(dlg->m_logViewerWnd.GetSafeHwnd(), WM_NULL, 0, 0, SMTO_BLOCK, kHarnessTimeoutMs,
                                      &answer));
    ASSERT_TRUE(::TerminateProcess(dlg->m_logViewerProcess.hProcess, 9));
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(dlg->m_logViewerProcess.hProcess, kHarnessTimeoutMs));

    LogPrintf(LOG_LEVEL_INFO, L"after the end\n");
    LogPrintf(LOG_LEVEL_ENCODER, L"%s", L"first\r\nsecond \u00e9");
    const std::wstring longText(6000, L'z');
    LogPrintf(LOG_LEVEL_INFO, L"%s", longText.c_str());
    ASSERT_TRUE(PumpUntil([&] { return ReadLogLevelsAndTexts(LogFile()).size() == 5; }));
    EXPECT_FALSE(dlg->HasLogViewerWindow());
    auto start = std::chrono::steady_clock::now();
    dlg->CloseLogViewer();
    EXPECT_LT(SecondsSince(start), kEndBound);
    EXPECT_EQ(nullptr, dlg->m_logViewerProcess.hProcess);

    const std::vector<LogLine> lines = ReadLog(LogFile());
    std::vector<std::string> texts;
    for (const LogLine& line : lines)
    {
        EXPECT_TRUE(line.wellFormed) << line.raw;
        texts.push_back(line.LevelAndText());
    }
    const std::vector<std::string> expected = {
        "0|before the end",
        "1|[Log] The log viewer (VQLog.exe) has ended: the program writes this log itself from here on.",
        "0|after the end",
        "3|first\\nsecond \xc3\xa9",
        "0|" + std::string(LOG_TEXT_MAX_LENGTH, 'z'),
        "2|Abort By Unknow Error",
    };
    EXPECT_EQ(expected, texts);
}

// A viewer that takes the closing line but never confirms it is waited for up to the bound.
TEST_F(LogFixture, ViewerThatNeverConfirmsTheCloseIsEndedAfterTheBound)
{
    HungViewer viewer(scope, L"no-end");
    dlg->StartLogViewer();
    ASSERT_TRUE(dlg->HasLogViewerWindow());
    LogPrintf(LOG_LEVEL_INFO, L"taken\n");
    auto start = std::chrono::steady_clock::now();
    dlg->CloseLogViewer();
    double seconds = SecondsSince(start);
    EXPECT_GE(seconds, kEndBound - kBoundEarly);
    EXPECT_LT(seconds, kEndBound + kSchedulingSlack);
    EXPECT_EQ(nullptr, dlg->m_logViewerProcess.hProcess);
    EXPECT_TRUE(viewer.RanAndEnded());
}

namespace
{
HWND g_closedEarly = nullptr;
int g_visibleAtClose = -1;

// Closes the main window as soon as it takes its own request for the viewer, before it has shown.
LRESULT CALLBACK CloseAtTheViewerRequest(int code, WPARAM removed, LPARAM message)
{
    MSG* msg = reinterpret_cast<MSG*>(message);
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_START_LOG_VIEWER && g_closedEarly == nullptr)
    {
        g_closedEarly = msg->hwnd;
        LogPrintf(LOG_LEVEL_INFO, L"closed before showing\n");
        ::PostMessageW(msg->hwnd, WM_CLOSE, 0, 0);
    }
    if (code == HC_ACTION && removed == PM_REMOVE && msg->message == WM_CLOSE && msg->hwnd == g_closedEarly)
        g_visibleAtClose = ::IsWindowVisible(msg->hwnd) ? 1 : 0;
    return ::CallNextHookEx(nullptr, code, removed, message);
}
} // namespace

// Run modally, the window makes the viewer's process only after it has shown and painted. Closed
// before that, it still starts the viewer at its close, so that every line reaches the file.
TEST(LogViewerStart, AModalWindowClosedBeforeItShowsStillHandsTheViewerEveryLine)
{
    ProgramFolderScope scope;
    TestApp();
    g_closedEarly = nullptr;
    g_visibleAtClose = -1;
    HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, CloseAtTheViewerRequest, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(hook != nullptr);
    {
        testsupport::LogRecorder discard; // what this process logged before
    }
    CreelmillDlg* dlg = new CreelmillDlg(nullptr);
    TestApp().m_pMainWnd = dlg;
    dlg->DoModal();
    ::UnhookWindowsHookEx(hook);
    ASSERT_TRUE(g_closedEarly != nullptr);
    EXPECT_EQ(0, g_visibleAtClose) << "the close came before the window showed";
    delete dlg;
    TestApp().m_pMainWnd = nullptr;

    const std::vector<std::string> lines = ReadLogLevelsAndTexts(scope.File(L"Log\\VQLog.txt"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "0|closed before showing"));
    EXPECT_EQ("2|Abort Normal", lines.back());
}
