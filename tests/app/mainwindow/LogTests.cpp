// LogPrintf through the main window to the real log viewer: lines kept until the viewer is found,
// cut lines, whole lines from many threads, a missing, dying or hung viewer.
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

TEST_F(LogFixture, HungViewerDoesNotHoldTheLogger)
{
    // A window whose thread stops pumping stands in for a hung viewer.
    HWND hung = nullptr;
    HANDLE created = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread viewer(
        [&]
        {
            hung = ::CreateWindowExW(0, L"STATIC", LOG_VIEWER_WINDOW_TEXT, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     nullptr, nullptr);
            ::SetEvent(created);
            ::WaitForSingleObject(release, 30000);
            ::DestroyWindow(hung);
        });
    ::WaitForSingleObject(created, 10000);
    ASSERT_TRUE(hung);
    dlg->m_logViewerWnd.Attach(hung);
    dlg->m_pLogViewerWnd = &dlg->m_logViewerWnd;
    CLog::Instance().RegisterSink(dlg, CLog::SINK_ON_LOG_THREAD);

    // The line waits on the log's thread; unregistering waits for that send to end.
    auto start = std::chrono::steady_clock::now();
    LogPrintf(LOG_LEVEL_INFO, L"nobody takes this\n");
    CLog::Instance().UnregisterSink(dlg);
    double seconds = SecondsSince(start);
    EXPECT_LT(seconds, kSendBound + kSchedulingSlack);

    CLog::Instance().UnregisterSink(dlg);
    dlg->m_pLogViewerWnd = nullptr;
    dlg->m_logViewerWnd.Detach();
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
                if (::WaitForSingleObject(started, 10000) != WAIT_OBJECT_0) return;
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

// A viewer held up on one line (a loaded machine) misses that line only: logging goes on with it,
// and it confirms the close.
TEST_F(LogFixture, ViewerLateWithOneLineKeepsTakingTheNext)
{
    HungViewer viewer(scope, L"late");
    dlg->StartLogViewer();
    ASSERT_TRUE(dlg->HasLogViewerWindow());

    // The log's thread sends the line and gives up on it after the send bound.
    auto start = std::chrono::steady_clock::now();
    LogPrintf(LOG_LEVEL_INFO, L"the viewer takes this line late\n");
    ASSERT_TRUE(PumpUntil([&] { return dlg->m_bLogViewerLate.load() != FALSE; }));
    double first = SecondsSince(start);
    EXPECT_GE(first, kSendBound - kBoundEarly);
    EXPECT_LT(first, kSendBound + kSchedulingSlack);
    EXPECT_TRUE(dlg->HasLogViewerWindow());
    EXPECT_TRUE(CLog::Instance().HasSink());

    // Once the viewer is back at its messages, the next line reaches it in time.
    viewer.Release();
    DWORD_PTR answer = 0;
    ASSERT_TRUE(::SendMessageTimeoutW(dlg->m_logViewerWnd.GetSafeHwnd(), WM_NULL, 0, 0, SMTO_BLOCK, kHarnessTimeoutMs,
                                      &answer));
    LogPrintf(LOG_LEVEL_INFO, L"later lines reach it\n");
    EXPECT_TRUE(dlg->HasLogViewerWindow());
    dlg->CloseLogViewer();
    EXPECT_EQ(nullptr, dlg->m_logViewerProcess.hProcess);
    EXPECT_EQ(0, viewer.EndedWith()); // it took the closing line and ended by itself
}

// A viewer that blocks inside WM_COPYDATA: the line waits one send bound, the next one another
// (the viewer has stopped answering), later lines and the close wait for nothing more, and the
// viewer is ended.
TEST_F(LogFixture, ViewerBlockedInALineIsGivenUpAndEnded)
{
    HungViewer viewer(scope, L"copydata");
    dlg->StartLogViewer();
    ASSERT_TRUE(dlg->HasLogViewerWindow());
    ASSERT_TRUE(CLog::Instance().HasSink());

    auto start = std::chrono::steady_clock::now();
    LogPrintf(LOG_LEVEL_INFO, L"the viewer hangs on this line\n");
    ASSERT_TRUE(PumpUntil([&] { return dlg->m_bLogViewerLate.load() != FALSE; }));
    double first = SecondsSince(start);
    EXPECT_GE(first, kSendBound - kBoundEarly);
    EXPECT_LT(first, kSendBound + kSchedulingSlack);
    EXPECT_TRUE(dlg->HasLogViewerWindow()); // one late line may be a slow viewer

    start = std::chrono::steady_clock::now();
    LogPrintf(LOG_LEVEL_INFO, L"and does not take this one either\n");
    ASSERT_TRUE(PumpUntil([&] { return !dlg->HasLogViewerWindow(); }));
    double second = SecondsSince(start);
    EXPECT_GE(second, kSendBound - kBoundEarly);
    EXPECT_LT(second, kSendBound + kSchedulingSlack);
    EXPECT_FALSE(dlg->HasLogViewerWindow());

    start = std::chrono::steady_clock::now();
    LogPrintf(LOG_LEVEL_INFO, L"later lines do not wait\n");
    dlg->CloseLogViewer();
    EXPECT_LT(SecondsSince(start), kSendBound); // neither the line nor the close waits a bound
    EXPECT_EQ(nullptr, dlg->m_logViewerProcess.hProcess);
    EXPECT_TRUE(viewer.RanAndEnded());
}

// Closing straight away with a viewer that blocks on the closing line: the line takes one send
// bound, and a viewer late with it may still confirm it within the close's bound.
TEST_F(LogFixture, CloseWithAViewerBlockedInTheClosingLineEndsIt)
{
    HungViewer viewer(scope, L"copydata");
    dlg->StartLogViewer();
    ASSERT_TRUE(dlg->HasLogViewerWindow());
    auto start = std::chrono::steady_clock::now();
    dlg->CloseLogViewer();
    double seconds = SecondsSince(start);
    EXPECT_GE(seconds, kSendBound + kEndBound - kBoundEarly);
    EXPECT_LT(seconds, kSendBound + kEndBound + kSchedulingSlack);
    EXPECT_TRUE(viewer.RanAndEnded());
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
