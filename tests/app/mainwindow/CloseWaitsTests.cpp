// The main window's close and the threads of the window that outlive its wait for them.
#include <gtest/gtest.h>
#include <string>
#include "app/mainwindow/ReelmillDlg.h"
#include "dvd/FoxBurner.h"
#include "protocol/Bounds.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include "tests/app/AppTestSupport.h"
#include "tests/core/LogRecorder.h"

using namespace testsupport;

namespace
{

bool Logged(const LogRecorder& log, const std::wstring& words)
{
    for (const LoggedLine& line : log.Lines())
        if (line.text.find(words) != std::wstring::npos) return true;
    return false;
}

} // namespace

// Before: a burner start-up thread still running when the close's wait ended had the burning
// service shut down under it by the window's destructor, and read the window after it was gone.
TEST(MainWindowClose, ABurnerStartupLeftRunningKeepsItsServiceAndNoLongerReachesTheWindow)
{
    ProgramFolderScope scope;
    TestApp();
    // Without its configuration the burning service does not start: the thread shows its box.
    ::SetEnvironmentVariableW(L"FOXSDK_CONFIG", scope.File(L"missing\\FoxSDK.ini").c_str());
    // Not the application's main window: the thread's box then has no owner, and the window goes
    // without a word to the held thread.
    CreelmillDlg* dlg = new CreelmillDlg(nullptr);
    ASSERT_TRUE(dlg->Create(CreelmillDlg::IDD, nullptr));
    dlg->ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return dlg->m_pBurnerThread != nullptr; }));
    const MessageBoxInfo box = WaitForMessageBox(::GetCurrentProcessId());
    ASSERT_EQ(L"Fox burner init Error!", box.text);
    ASSERT_EQ(nullptr, ::GetWindow(box.window, GW_OWNER));
    HANDLE thread = NULL;
    ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), dlg->m_pBurnerThread->m_hThread, ::GetCurrentProcess(),
                                  &thread, 0, FALSE, DUPLICATE_SAME_ACCESS));
    // The activation goes to the window first: the held thread could not give it up.
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            ::SetForegroundWindow(dlg->m_hWnd);
            return ::GetForegroundWindow() == dlg->m_hWnd;
        }));
    // Held in its box: the close's answer waits in its queue, and the close's wait ends by its bound.
    ASSERT_NE(static_cast<DWORD>(-1), ::SuspendThread(thread));

    LogRecorder log;
    dlg->DestroyWindow();
    delete dlg;
    EXPECT_TRUE(Logged(log, L"The burner start-up thread had not ended " +
                                std::to_wstring(WINDOW_CLOSE_THREAD_BOUND_MS) + L" ms after the close: left running"));
    EXPECT_FALSE(Logged(log, L"UninitBurner")) << "the service was shut down under the thread";
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(thread, 0));

    // Let go, it takes the answer and ends without the window.
    ASSERT_EQ(1u, ::ResumeThread(thread));
    EXPECT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }));
    EXPECT_TRUE(log.Contains(LOG_LEVEL_ERROR, L"Fox burner init Error!\n"));
    EXPECT_TRUE(FindMessageBoxes(::GetCurrentProcessId()).empty());
    ::CloseHandle(thread);
    theBurner.UninitBurner();
    ::SetEnvironmentVariableW(L"FOXSDK_CONFIG", nullptr);
}
