// Reelmill.exe's application services from outside: a crash report after a fault from another
// process, and the daily update check against a server of the test's own on 127.0.0.1.
#include <gtest/gtest.h>
#include <ctime>
#include <string>
#include <vector>
#include "LocalHttpServer.h"
#include "support/ExternalProcess.h"
#include "support/LogFile.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"

using namespace testsupport;

namespace
{

const wchar_t kMainTitle[] = L"Reelmill";
const DWORD kStartTimeoutMs = kHarnessTimeoutMs;

struct ServicesFixture : ::testing::Test
{
    TempProgramFolder folder;
    ExternalProcess program;

    void SetUp() override
    {
        ASSERT_TRUE(folder.Valid());
        LocalHttpServer::ClearProxyVariables();
    }
    void TearDown() override
    {
        if (program.Running()) program.Terminate();
    }
    HWND Start()
    {
        EXPECT_TRUE(program.Start(folder.File(L"Reelmill.exe")));
        return WaitForMainWindow(program.Id(), kMainTitle, kStartTimeoutMs);
    }
    std::wstring LogPath() const { return folder.File(L"Log\\VQLog.txt"); }
    // The log viewer writes the lines kept since start-up once it is found: from then on the
    // program's lines reach the file.
    bool WaitForLogFile()
    {
        return PumpUntil([&] { return !ReadLog(LogPath()).empty(); }, kStartTimeoutMs);
    }
    void PointUpdateCheckAt(const LocalHttpServer& server)
    {
        ASSERT_TRUE(::WritePrivateProfileStringW(L"Link", L"Update location", server.UpdateLocation().c_str(),
                                                 folder.File(L"link.ini").c_str()));
    }
    void CloseAndWait(HWND mainWindow, DWORD timeoutMs = kProgramEndPatienceMs)
    {
        ::PostMessageW(mainWindow, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.WaitForExit(timeoutMs)) << "the program did not end after WM_CLOSE";
        EXPECT_EQ(0u, program.ExitCode());
    }
    // The taskbar pop-up: the program's visible top-most pop-up of the skin's size.
    HWND VisiblePopUp()
    {
        WindowQuery query;
        query.processId = program.Id();
        query.visibleOnly = true;
        for (HWND window : FindTopWindows(query))
        {
            RECT rect = {};
            ::GetWindowRect(window, &rect);
            const LONG exStyle = ::GetWindowLongW(window, GWL_EXSTYLE);
            if ((exStyle & WS_EX_TOPMOST) && rect.right - rect.left == 240 && rect.bottom - rect.top == 100)
                return window;
        }
        return nullptr;
    }
};

bool Contains(const std::vector<LogLine>& lines, const std::string& start)
{
    for (const LogLine& line : lines)
        if (line.text.compare(0, start.size(), start) == 0) return true;
    return false;
}

} // namespace

TEST_F(ServicesFixture, FaultFromOutsideIsReportedLoggedAndEndsTheProgram)
{
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    ASSERT_TRUE(WaitForLogFile());

    // A thread of the program that starts at an address where nothing is mapped.
    HANDLE thread =
        ::CreateRemoteThread(program.Handle(), NULL, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(0x10), NULL, 0, NULL);
    ASSERT_NE(nullptr, thread);
    ::CloseHandle(thread);

    WindowQuery query;
    query.processId = program.Id();
    query.title = L"Catch unknow exception";
    query.visibleOnly = true;
    HWND dialog = WaitForTopWindow(query, kStartTimeoutMs);
    ASSERT_TRUE(dialog) << ReadFileBytes(LogPath());
    EXPECT_EQ(0u, WindowText(::GetDlgItem(dialog, 1248)).find(L"An unexpected event has just occurred."));
    EXPECT_EQ(L"Send Email", WindowText(::GetDlgItem(dialog, IDOK)));
    PressButton(::GetDlgItem(dialog, IDCANCEL));

    ASSERT_TRUE(program.WaitForExit(kStartTimeoutMs));
    EXPECT_EQ(0xC0000005u, program.ExitCode());
    const std::vector<LogLine> lines = ReadLog(LogPath());
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(Contains(lines, "Current Version: Reelmill V1.0.1")) << ReadFileBytes(LogPath());
    EXPECT_TRUE(Contains(lines, "Exception code: C0000005 ACCESS_VIOLATION"));
    EXPECT_TRUE(Contains(lines, "Fault address:  0000000000000010 00:00000000 "));
    EXPECT_TRUE(Contains(lines, "RAX:"));
    EXPECT_TRUE(Contains(lines, "R8:"));
    EXPECT_TRUE(Contains(lines, "CS:RIP:"));
    EXPECT_TRUE(Contains(lines, "CS:RIP:0033:0000000000000010"));
    EXPECT_TRUE(Contains(lines, "SS:RSP:"));
    EXPECT_TRUE(Contains(lines, "Flags:"));
    EXPECT_TRUE(Contains(lines, "\\nCall stack:"));
    EXPECT_EQ("2|Abort By Unknow Error", lines.back().LevelAndText());
}

TEST_F(ServicesFixture, NewerVersionShowsThePopUpAndStoresTheFile)
{
    const std::string body = "[UpdateInfo]\r\nVersion=2.0.0\r\n";
    LocalHttpServer server;
    ASSERT_TRUE(server.Start(LocalHttpServer::Answer::Serve, 200, body));
    PointUpdateCheckAt(server);
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    // It shows for about 4 s (0.5 s out, 3 s staying, 0.5 s back).
    ASSERT_TRUE(PumpUntil([&] { return VisiblePopUp() != nullptr; }, kStartTimeoutMs)) << [&]
    {
        std::string windows;
        WindowQuery query;
        query.processId = program.Id();
        for (HWND window : FindTopWindows(query))
        {
            RECT rect = {};
            ::GetWindowRect(window, &rect);
            windows += DescribeWindow(window) + " at " + std::to_string(rect.left) + "," + std::to_string(rect.top) +
                       "-" + std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "\n";
        }
        return windows + ReadFileBytes(folder.File(L"configure.ini"));
    }();
    ASSERT_EQ(1, server.Requests());
    EXPECT_EQ("/configure/reelmill_configure.ini", server.Paths()[0]);
    EXPECT_EQ(body, ReadFileBytes(folder.File(L"configure.ini")));
    // It slides out of the work area's bottom edge at its right end.
    RECT work = {};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT rect = {};
    ::GetWindowRect(VisiblePopUp(), &rect);
    EXPECT_EQ(work.right - 240, rect.left);
    EXPECT_GT(rect.bottom, work.bottom);
    CloseAndWait(mainWindow);
}

namespace
{

// The local calendar day of a time in seconds since 1970, as the program reckons "today".
int LocalDay(__int64 seconds)
{
    tm local = {};
    if (_localtime64_s(&local, &seconds) != 0) return -1;
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

} // namespace

TEST_F(ServicesFixture, EqualVersionShowsNothingAndTheSecondStartOfTheDaySendsNoRequest)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start(LocalHttpServer::Answer::Serve, 200, "[UpdateInfo]\r\nVersion=1.0.1\r\n"));
    PointUpdateCheckAt(server);
    const __int64 firstStart = _time64(nullptr);
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    ASSERT_TRUE(PumpUntil([&] { return server.Answered() == 1; }, kStartTimeoutMs));
    // Whatever the worker still does with the answer takes far less than this.
    PumpFor(1500);
    EXPECT_EQ(nullptr, VisiblePopUp());
    CloseAndWait(mainWindow);
    // The check is stored as made when the program started it.
    wchar_t stored[32] = {};
    ::GetPrivateProfileStringW(L"General Setting", L"Auto Update Last Check Date", L"", stored, 32,
                               folder.File(L"Settings.ini").c_str());
    const __int64 checked = _wtoi64(stored);
    EXPECT_GE(checked, firstStart);
    EXPECT_LE(checked, _time64(nullptr));

    const __int64 secondStart = _time64(nullptr);
    mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    // The check would start 2.5 s after start-up.
    PumpFor(5000);
    const __int64 secondChecked = _time64(nullptr);
    // "Today" is the day the check was made; a run that crossed midnight since then starts a new
    // day's check, which is right, so only a second start wholly within that day is held to none.
    if (LocalDay(secondStart) == LocalDay(checked) && LocalDay(secondChecked) == LocalDay(checked))
        EXPECT_EQ(1, server.Requests());
    else
        EXPECT_LE(server.Requests(), 2) << "the day changed after the first check";
    CloseAndWait(mainWindow);
}

TEST_F(ServicesFixture, SilentServerDoesNotDelayClosing)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.Start(LocalHttpServer::Answer::Silent));
    PointUpdateCheckAt(server);
    HWND mainWindow = Start();
    ASSERT_TRUE(mainWindow);
    ASSERT_TRUE(PumpUntil([&] { return server.Requests() == 1; }, kStartTimeoutMs));
    // The worker now waits for an answer that never comes (its time-out is 20 s).
    // The close is held to less than that: a bound on the program, not the harness's patience.
    const DWORD kCloseMs = 15000;
    const DWORD started = ::GetTickCount();
    CloseAndWait(mainWindow, kCloseMs);
    EXPECT_LT(::GetTickCount() - started, kCloseMs);
}
