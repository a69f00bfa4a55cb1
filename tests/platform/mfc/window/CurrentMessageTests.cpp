// The current-message scope: what CWnd::GetCurrentMessage reports inside window procedures of our own.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include <afxcurmsg.h>
#include <functional>
#include <thread>

using namespace windowtests;

namespace
{

// Two different numbers, so a scope that failed to restore the outer message would show up in the
// message field as well as in the parameters.
const UINT WM_TEST_OUTER = WM_APP + 21;
const UINT WM_TEST_INNER = WM_APP + 22;

struct Seen
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Returns a copy. GetCurrentMessage points at the thread's own record, which the next nested
// message changes, so a kept pointer would show the wrong message later.
Seen Current()
{
    const MSG* msg = CWnd::GetCurrentMessage();
    return {msg->hwnd, msg->message, msg->wParam, msg->lParam};
}

void ExpectSeen(const Seen& expected, const Seen& actual, const char* where)
{
    SCOPED_TRACE(where);
    EXPECT_EQ(expected.hwnd, actual.hwnd);
    EXPECT_EQ(expected.message, actual.message);
    EXPECT_EQ(expected.wParam, actual.wParam);
    EXPECT_EQ(expected.lParam, actual.lParam);
}

// A window procedure outside the framework, the way a subclassing hook is one: it opens a scope
// and runs the test's code for the inner message.
std::function<void()> g_onInner;
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The scope lasts until the procedure returns, so it also covers the call to DefWindowProcW.
    const CCurrentMessageScope current(hwnd, msg, wp, lp);
    // Messages also arrive while the window is created and destroyed, when no callback is set;
    // calling an empty std::function would throw.
    if (msg == WM_TEST_INNER && g_onInner) g_onInner();
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// A framework window whose handler sends the inner message to the plain window.
class COuterWnd : public CWnd
{
public:
    HWND plain = NULL;
    Seen beforeSend = {}, afterSend = {};

protected:
    afx_msg LRESULT OnOuter(WPARAM, LPARAM)
    {
        // Copied on both sides of a synchronous send, so the second copy shows whether the nested
        // procedure put the outer message back.
        beforeSend = Current();
        ::SendMessageW(plain, WM_TEST_INNER, 5, 6);
        afterSend = Current();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COuterWnd, CWnd)
    ON_MESSAGE(WM_TEST_OUTER, &COuterWnd::OnOuter)
END_MESSAGE_MAP()

} // namespace

TEST(CurrentMessageScopeTest, NestedScopesEachRestoreTheMessageBeforeThem)
{
    const Seen before = Current();
    // Made-up handles: the scopes only store them, and no window function is called with them.
    const HWND a = reinterpret_cast<HWND>(0x1234), b = reinterpret_cast<HWND>(0x5678);
    {
        const CCurrentMessageScope outer(a, WM_APP + 1, 10, 11);
        ExpectSeen({a, WM_APP + 1, 10, 11}, Current(), "outer open");
        {
            const CCurrentMessageScope inner(b, WM_APP + 2, 20, 21);
            ExpectSeen({b, WM_APP + 2, 20, 21}, Current(), "inner open");
        }
        ExpectSeen({a, WM_APP + 1, 10, 11}, Current(), "inner closed");
    }
    ExpectSeen(before, Current(), "outer closed");
}

TEST(CurrentMessageScopeTest, OwnWindowProcedureShowsItsMessageInsideAFrameworkHandler)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.lpszClassName = L"ReelmillCurrentMessagePlain";
    // The class is not unregistered, so a repeated run in the same process finds it already there,
    // and that counts as success.
    ASSERT_TRUE(::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    HWND plain = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_TRUE(plain != NULL);

    COuterWnd outer;
    ASSERT_TRUE(CreateHost(outer) != NULL);
    outer.plain = plain;
    Seen inside = {};
    // Captures a local by reference, so it is cleared right after the send. Later messages to the
    // plain window must not find a callback whose variables are gone.
    g_onInner = [&]
    {
        inside = Current();
    };
    // Sent, not posted: all three copies have been taken when the call returns.
    outer.SendMessage(WM_TEST_OUTER, 3, 4);
    g_onInner = nullptr;

    ExpectSeen({outer.m_hWnd, WM_TEST_OUTER, 3, 4}, outer.beforeSend, "framework handler");
    ExpectSeen({plain, WM_TEST_INNER, 5, 6}, inside, "own procedure, nested");
    ExpectSeen({outer.m_hWnd, WM_TEST_OUTER, 3, 4}, outer.afterSend, "framework handler after the nested send");
    outer.DestroyWindow();
    ::DestroyWindow(plain);
}

TEST(CurrentMessageScopeTest, ScopeOnAnotherThreadLeavesThisThreadsMessage)
{
    const CCurrentMessageScope mine(NULL, WM_APP + 3, 30, 31);
    Seen other = {};
    std::thread worker(
        [&]
        {
            const CCurrentMessageScope theirs(NULL, WM_APP + 4, 40, 41);
            other = Current();
        });
    // Joining before reading makes the worker's write to other visible here and ends its scope
    // before this thread's message is checked.
    worker.join();
    ExpectSeen({NULL, WM_APP + 4, 40, 41}, other, "other thread");
    ExpectSeen({NULL, WM_APP + 3, 30, 31}, Current(), "this thread");
}
