// Message maps, creation binding, the handle map and handler exceptions on real windows.
#include <gtest/gtest.h>
#include "WindowTestSupport.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"
#include <stdexcept>

using namespace windowtests;

namespace
{

// Private messages counted up from WM_APP, a range Windows leaves to applications, so no system
// message or standard control gives them a meaning of its own.
const UINT WM_TEST_BASE_ONLY = WM_APP + 1;
const UINT WM_TEST_BOTH = WM_APP + 2;
// The number is handed out at run time, so it has to live in a variable and cannot be a constant
// in the message map.
UINT g_registeredMessage = ::RegisterWindowMessageW(L"ReelmillWindowTests.Registered");

// Lower half of a two-level message map. Its handlers record their name in calls and return
// distinct numbers, so a test can tell from either one which handler ran.
class CBaseWnd : public CWnd
{
public:
    std::vector<std::string> calls;

protected:
    afx_msg LRESULT OnBaseOnly(WPARAM, LPARAM)
    {
        calls.push_back("base-only");
        return 11;
    }
    afx_msg LRESULT OnBoth(WPARAM, LPARAM)
    {
        calls.push_back("base-both");
        return 12;
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { calls.push_back("base-timer " + std::to_string(nIDEvent)); }
    DECLARE_MESSAGE_MAP()
};

// OnBoth is not virtual. Which version runs is decided by searching the maps from the most derived
// class down, so a handler without an entry here is not reached by its message.
BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_MESSAGE(WM_TEST_BASE_ONLY, &CBaseWnd::OnBaseOnly)
    ON_MESSAGE(WM_TEST_BOTH, &CBaseWnd::OnBoth)
    ON_WM_TIMER()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd
{
public:
    // Kept apart from calls so that the exact order of creation and destruction can be compared
    // without the other messages mixed in.
    std::vector<std::string> creation;
    // A copy taken inside the handler. After CreateEx returns, m_hWnd is set anyway and no longer
    // shows when that happened.
    HWND hWndAtNcCreate = NULL;
    bool postNcDestroyCalled = false;
    // What OnCreate returns once the base has accepted: 0 lets creation go on, -1 refuses the
    // window. Set it before creating.
    int createResult = 0;
    HWND hWndAtPreSubclass = NULL;
    // Extra style bits merged in by PreCreateWindow, so they count only if set before the window
    // is created.
    DWORD addedStyle = 0;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        cs.style |= (LONG)addedStyle;
        return CBaseWnd::PreCreateWindow(cs);
    }
    // Runs both for a window created through the object and for one taken over with
    // SubclassWindow. In both cases the tests expect the handle to be attached already.
    void PreSubclassWindow() override { hWndAtPreSubclass = m_hWnd; }

    // Cracked parameters of the last handled message.
    UINT lastFlags = 0;
    // Shared by several handlers, so check it right after each message. OnLButtonDown stores
    // client coordinates; the wheel, context menu and hit test handlers store screen coordinates.
    CPoint lastPoint;
    int lastCx = 0, lastCy = 0;
    // Signed like the parameter, because turning the wheel towards the user gives a negative
    // delta.
    short lastDelta = 0;
    UINT lastChar = 0, lastRepeat = 0, lastKeyFlags = 0;
    // Borrowed pointer, meant for comparing addresses. For a window without a permanent object it
    // would be a temporary wrapper that idle processing frees.
    CWnd* lastWnd = NULL;
    LPVOID createParams = NULL;

protected:
    // The base result is passed on because FALSE from WM_NCCREATE makes the creation fail.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpcs)
    {
        creation.push_back("nccreate");
        hWndAtNcCreate = m_hWnd;
        createParams = lpcs->lpCreateParams;
        return CBaseWnd::OnNcCreate(lpcs);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        creation.push_back("create");
        // A refusal by the base wins over createResult, so the test setting can only add a failure
        // and not hide one.
        if (CBaseWnd::OnCreate(lpcs) == -1) return -1;
        return createResult;
    }
    afx_msg void OnDestroy()
    {
        creation.push_back("destroy");
        CBaseWnd::OnDestroy();
    }
    // Does not call the base version, so "base-both" must not show up in calls when this handler
    // runs.
    afx_msg LRESULT OnBoth(WPARAM, LPARAM)
    {
        calls.push_back("derived-both");
        return 22;
    }
    // Doubling wParam checks both directions at once: the parameter has to arrive and the result
    // has to get back to the sender.
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM)
    {
        calls.push_back("registered");
        return (LRESULT)wParam * 2;
    }
    afx_msg void OnSize(UINT, int cx, int cy)
    {
        lastCx = cx;
        lastCy = cy;
        calls.push_back("size");
    }
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        lastFlags = nFlags;
        lastPoint = point;
        calls.push_back("lbuttondown");
    }
    // The return value becomes the result of SendMessage, so the test can expect TRUE from the
    // call itself.
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        lastFlags = nFlags;
        lastDelta = zDelta;
        lastPoint = pt;
        return TRUE;
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        lastChar = nChar;
        lastRepeat = nRepCnt;
        lastKeyFlags = nFlags;
    }
    afx_msg void OnSetFocus(CWnd* pOldWnd)
    {
        lastWnd = pOldWnd;
        calls.push_back("setfocus");
    }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos)
    {
        lastWnd = pWnd;
        lastPoint = pos;
        calls.push_back("contextmenu");
    }
    afx_msg LRESULT OnNcHitTest(CPoint point)
    {
        lastPoint = point;
        return HTCAPTION;
    }
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopy)
    {
        lastWnd = pWnd;
        // Only the number is copied out, because the structure belongs to the sender and is valid
        // only during the message.
        lastFlags = (UINT)pCopy->dwData;
        return TRUE;
    }
    afx_msg UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    // Reuses lastFlags for the session event and lastChar for the session id instead of adding
    // fields.
    afx_msg void OnSessionChange(UINT nState, UINT nId)
    {
        lastFlags = nState;
        lastChar = nId;
    }
    // The last call an object gets for its window. It must not delete the object: the tests keep
    // theirs on the stack and read this flag afterwards.
    void PostNcDestroy() override { postNcDestroyCalled = true; }
    DECLARE_MESSAGE_MAP()
};

// Messages missing from this map, such as WM_TEST_BASE_ONLY and WM_TIMER, are looked up in the
// CBaseWnd map next, and after that go to the default procedure.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_WM_NCCREATE()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_TEST_BOTH, &CDerivedWnd::OnBoth)
    ON_REGISTERED_MESSAGE(g_registeredMessage, &CDerivedWnd::OnRegistered)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_SETFOCUS()
    ON_WM_CONTEXTMENU()
    ON_WM_NCHITTEST()
    ON_WM_COPYDATA()
    ON_WM_GETDLGCODE()
    ON_WM_WTSSESSION_CHANGE()
END_MESSAGE_MAP()

HWND CreateForeignWindow()
{
    // Made with the plain API so that no CWnd is attached to it. The caller owns the window and
    // has to destroy it.
    return ::CreateWindowExW(0, L"STATIC", L"foreign", WS_POPUP, 0, 0, 50, 50, NULL, NULL, ::GetModuleHandleW(NULL),
                             NULL);
}

} // namespace

TEST(WndMessageMaps, DerivedHandlerWinsAndUnhandledMessagesReachBaseOrDefault)
{
    CDerivedWnd wnd;
    ASSERT_NE(nullptr, CreateHost(wnd));

    EXPECT_EQ(22, wnd.SendMessage(WM_TEST_BOTH));      // derived wins over base
    EXPECT_EQ(11, wnd.SendMessage(WM_TEST_BASE_ONLY)); // only the base handles it
    // Sent by hand with no timer running; wParam 7 is the timer id that the handler writes down.
    wnd.SendMessage(WM_TIMER, 7);
    // Comparing the whole list also proves that no handler ran twice and that the base version of
    // OnBoth stayed out.
    EXPECT_EQ((std::vector<std::string>{"derived-both", "base-only", "base-timer 7"}), wnd.calls);

    // Nobody maps WM_SETTEXT: the default window procedure stores the text.
    ::SendMessageW(wnd.m_hWnd, WM_SETTEXT, 0, (LPARAM)L"from default");
    CString text;
    wnd.GetWindowText(text);
    EXPECT_STREQ(L"from default", (LPCWSTR)text);

    EXPECT_EQ(42, wnd.SendMessage(g_registeredMessage, 21));
    // Destroyed while wnd is still a complete CDerivedWnd. Once a base destructor runs, virtual
    // calls no longer reach the derived overrides.
    wnd.DestroyWindow();
}

TEST(WndMessageMaps, HandlersReceiveCrackedParameters)
{
    CDerivedWnd wnd;
    ASSERT_NE(nullptr, CreateHost(wnd));

    wnd.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(123, 45));
    EXPECT_EQ(123, wnd.lastCx);
    EXPECT_EQ(45, wnd.lastCy);

    // -5 is packed as the 16-bit value 0xFFFB and must be sign-extended again; read as unsigned it
    // would come out as 65531. Negative positions are real, for example while the mouse is
    // captured.
    wnd.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 17));
    EXPECT_EQ((UINT)(MK_LBUTTON | MK_SHIFT), wnd.lastFlags);
    EXPECT_EQ(CPoint(-5, 17), wnd.lastPoint);

    // The keys are in the low word and the delta in the high word. (WORD)-240 is 0xFF10, which
    // would read as 65296 if the sign were lost.
    EXPECT_EQ(TRUE, wnd.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)-240), MAKELPARAM(300, 400)));
    EXPECT_EQ((UINT)MK_CONTROL, wnd.lastFlags);
    EXPECT_EQ(-240, wnd.lastDelta);
    EXPECT_EQ(CPoint(300, 400), wnd.lastPoint);

    // The low word of lParam is the repeat count, 3, and the high word holds the flags, 0x4000.
    // Mixing up the halves would swap the two expected values.
    wnd.SendMessage(WM_KEYDOWN, VK_F5, MAKELPARAM(3, 0x4000));
    EXPECT_EQ((UINT)VK_F5, wnd.lastChar);
    EXPECT_EQ(3u, wnd.lastRepeat);
    EXPECT_EQ(0x4000u, wnd.lastKeyFlags);

    // A second window with a permanent object, so that the CWnd* parameters below have a known
    // address to compare with.
    CDerivedWnd other;
    ASSERT_NE(nullptr, CreateHost(other));
    wnd.SendMessage(WM_SETFOCUS, (WPARAM)other.m_hWnd);
    EXPECT_EQ(&other, wnd.lastWnd); // the permanent object, not a wrapper

    // (-1, -1) is what Windows sends when the menu is opened from the keyboard, so it must not
    // turn into (65535, 65535).
    wnd.SendMessage(WM_CONTEXTMENU, (WPARAM)other.m_hWnd, MAKELPARAM(-1, -1));
    EXPECT_EQ(&other, wnd.lastWnd);
    EXPECT_EQ(CPoint(-1, -1), wnd.lastPoint);

    EXPECT_EQ(HTCAPTION, wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(12, 34)));
    EXPECT_EQ(CPoint(12, 34), wnd.lastPoint);

    // Carries only the number and no data block. A local is enough because SendMessage returns
    // after the handler has finished.
    COPYDATASTRUCT cds = {77, 0, NULL};
    EXPECT_EQ(TRUE, wnd.SendMessage(WM_COPYDATA, (WPARAM)other.m_hWnd, (LPARAM)&cds));
    EXPECT_EQ(77u, wnd.lastFlags);
    EXPECT_EQ(&other, wnd.lastWnd);

    EXPECT_EQ(DLGC_WANTALLKEYS, wnd.SendMessage(WM_GETDLGCODE));

    wnd.SendMessage(WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 5);
    EXPECT_EQ((UINT)WTS_SESSION_LOCK, wnd.lastFlags);
    EXPECT_EQ(5u, wnd.lastChar);

    other.DestroyWindow();
    wnd.DestroyWindow();
}

TEST(WndCreation, NcCreateAndCreateReachTheObjectDuringCreateEx)
{
    CDerivedWnd wnd;
    wnd.addedStyle = WS_BORDER;
    // Only its address matters: the same pointer must come out of lpCreateParams.
    int param = 5;
    ASSERT_TRUE(
        wnd.CreateEx(0, AfxRegisterWndClass(0), L"created", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, NULL, NULL, &param));
    EXPECT_EQ((std::vector<std::string>{"nccreate", "create"}), wnd.creation);
    EXPECT_EQ(wnd.m_hWnd, wnd.hWndAtNcCreate); // attached before the first message
    EXPECT_EQ(wnd.m_hWnd, wnd.hWndAtPreSubclass);
    EXPECT_TRUE(wnd.GetStyle() & WS_BORDER); // PreCreateWindow changed the style
    EXPECT_EQ(&param, wnd.createParams);
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);

    // Saved first because DestroyWindow clears m_hWnd, and the map lookup below still needs the
    // old handle.
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ((std::vector<std::string>{"nccreate", "create", "destroy"}), wnd.creation);
    EXPECT_TRUE(wnd.postNcDestroyCalled);
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
}

TEST(WndCreation, OnCreateReturningMinusOneFailsCreation)
{
    CDerivedWnd wnd;
    wnd.createResult = -1;
    EXPECT_FALSE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"refused", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    // The refused window goes through its normal teardown, so cleanup placed in PostNcDestroy also
    // runs when creation fails.
    EXPECT_TRUE(wnd.postNcDestroyCalled);
}

TEST(WndCreation, ChildCreateUsesFrameworkClassAndId)
{
    CWnd host;
    ASSERT_NE(nullptr, CreateHost(host));
    CDerivedWnd child;
    // WS_CHILD is not passed, yet the style check below expects it, so Create has to add it. The
    // rectangle gives edges, not sizes: 31 - 1 is 30 wide and 42 - 2 is 40 high, all of it client
    // area without a border.
    ASSERT_TRUE(child.Create(NULL, L"child", WS_VISIBLE, CRect(1, 2, 31, 42), &host, 1234));
    EXPECT_EQ(1234, child.GetDlgCtrlID());
    EXPECT_EQ(&child, host.GetDlgItem(1234));
    EXPECT_EQ(&host, child.GetParent());
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);
    CRect rc;
    child.GetClientRect(&rc);
    EXPECT_EQ(30, rc.Width());
    EXPECT_EQ(40, rc.Height());
    host.DestroyWindow();
    EXPECT_EQ(nullptr, child.m_hWnd); // children are detached when their window dies
}

TEST(WndHandleMap, PermanentObjectsAndTemporaryWrappersFreedAtIdle)
{
    CDerivedWnd wnd;
    ASSERT_NE(nullptr, CreateHost(wnd));
    EXPECT_EQ(&wnd, CWnd::FromHandle(wnd.m_hWnd));
    EXPECT_EQ(&wnd, CWnd::FromHandle(wnd.m_hWnd));

    // Starts from an empty temporary map, so that the counts below include only the wrapper made
    // here.
    AfxDeleteTempMaps();
    HWND hForeign = CreateForeignWindow();
    ASSERT_NE(nullptr, hForeign);
    // This lookup only searches the permanent map and creates nothing, unlike FromHandle on the
    // next line.
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hForeign));
    CWnd* pTemp = CWnd::FromHandle(hForeign);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(hForeign, pTemp->m_hWnd);
    EXPECT_EQ(pTemp, CWnd::FromHandle(hForeign)); // the same wrapper until idle time
    EXPECT_EQ(1u, (AfxGetHandleMap<CWnd, HWND>().GetTemporaryCount()));

    // Idle processing of a thread frees the temporaries (second idle pass).
    CWinThread idleThread;
    // The thread object is never started. OnIdle is called directly and so works on the maps of
    // the test's own thread. TRUE asks for another pass, and the first pass leaves the wrappers
    // alone.
    EXPECT_TRUE(idleThread.OnIdle(0));
    EXPECT_EQ(1u, (AfxGetHandleMap<CWnd, HWND>().GetTemporaryCount()));
    // From here on pTemp points to a freed wrapper, so the rest of the test uses only the handle.
    EXPECT_FALSE(idleThread.OnIdle(1));
    EXPECT_EQ(0u, (AfxGetHandleMap<CWnd, HWND>().GetTemporaryCount()));
    EXPECT_TRUE(::IsWindow(hForeign)); // the wrapper never owned the window

    // A lock keeps them alive across idle time.
    CWnd::FromHandle(hForeign);
    AfxLockTempMaps();
    idleThread.OnIdle(1);
    EXPECT_EQ(1u, (AfxGetHandleMap<CWnd, HWND>().GetTemporaryCount()));
    // The count falls to zero without another idle pass, so releasing the last lock does the
    // freeing. Each lock needs its unlock, or the wrappers pile up.
    EXPECT_TRUE(AfxUnlockTempMaps());
    EXPECT_EQ(0u, (AfxGetHandleMap<CWnd, HWND>().GetTemporaryCount()));

    ::DestroyWindow(hForeign);
    wnd.DestroyWindow();
}

TEST(WndHandleMap, AttachDetachAndOtherThreadsSeeTemporaries)
{
    HWND hForeign = CreateForeignWindow();
    ASSERT_NE(nullptr, hForeign);
    CWnd wrapper;
    // Enters wrapper in this thread's permanent map, which is why FromHandle then returns it and
    // makes no temporary.
    ASSERT_TRUE(wrapper.Attach(hForeign));
    EXPECT_EQ(&wrapper, CWnd::FromHandle(hForeign));

    // Maps belong to their thread: another thread gets its own temporary wrapper.
    CWnd* seenByOther = NULL;
    HWND handleSeen = NULL;
    // The lambda writes to locals by reference; join ends the thread before the checks read them.
    std::thread(
        [&]
        {
            seenByOther = CWnd::FromHandlePermanent(hForeign);
            CWnd* pTemp = CWnd::FromHandle(hForeign);
            // The handle is copied out because the wrapper is gone after AfxDeleteTempMaps, which
            // also empties this thread's map before the thread ends.
            handleSeen = pTemp->m_hWnd;
            AfxDeleteTempMaps();
        })
        .join();
    EXPECT_EQ(nullptr, seenByOther);
    EXPECT_EQ(hForeign, handleSeen);

    // Detach gives the handle back without destroying the window, so the test must do that itself.
    EXPECT_EQ(hForeign, wrapper.Detach());
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hForeign));
    EXPECT_TRUE(::IsWindow(hForeign));
    ::DestroyWindow(hForeign);
}

TEST(WndHandleMap, SubclassingAForeignWindowRoutesItsMessagesUntilUnsubclassed)
{
    HWND hForeign = CreateForeignWindow();
    ASSERT_NE(nullptr, hForeign);
    CDerivedWnd wnd;
    ASSERT_TRUE(wnd.SubclassWindow(hForeign));
    EXPECT_EQ(hForeign, wnd.hWndAtPreSubclass);
    CDerivedWnd second;
    EXPECT_FALSE(second.SubclassWindow(hForeign)); // one object per window
    // Sent through the plain API, so the answer 22 shows that the window procedure itself was
    // replaced.
    EXPECT_EQ(22, ::SendMessageW(hForeign, WM_TEST_BOTH, 0, 0));
    // Unhandled messages still reach the static control's own procedure.
    ::SetWindowTextW(hForeign, L"kept");
    WCHAR text[16] = {};
    ::GetWindowTextW(hForeign, text, 16);
    EXPECT_STREQ(L"kept", text);

    EXPECT_EQ(hForeign, wnd.UnsubclassWindow());
    // The static control's own procedure is back and does not know this message, hence 0.
    EXPECT_EQ(0, ::SendMessageW(hForeign, WM_TEST_BOTH, 0, 0));
    // Only the first WM_TEST_BOTH was recorded: the text messages have no map entry and the second
    // one came after unsubclassing.
    EXPECT_EQ(1u, wnd.calls.size());
    ::DestroyWindow(hForeign);
}

namespace
{

// Fails on request: in OnCreate, in a message handler or in a command handler. Set kind or
// throwOnCreate before sending or creating.
class CThrowingWnd : public CWnd
{
public:
    enum Kind
    {
        kUser,
        kInvalidArg,
        kStd
    } kind = kUser;
    bool throwOnCreate = false;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (throwOnCreate) AfxThrowInvalidArgException();
        return CWnd::OnCreate(lpcs);
    }
    // Each throw helper leaves the function, so the last line is reached only for kStd. That one
    // is not a CException and tests the path for foreign exceptions.
    afx_msg LRESULT OnThrow(WPARAM, LPARAM)
    {
        if (kind == kUser) AfxThrowUserException();
        if (kind == kInvalidArg) AfxThrowInvalidArgException();
        throw std::runtime_error("handler failed");
    }
    afx_msg void OnCommandThrows() { AfxThrowInvalidArgException(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_APP + 50, &CThrowingWnd::OnThrow)
    ON_COMMAND(0x8123, &CThrowingWnd::OnCommandThrows)
END_MESSAGE_MAP()

} // namespace

TEST(WndHandlerExceptions, UserExceptionIsSilentAndTheProcessGoesOn)
{
    CThrowingWnd wnd;
    ASSERT_NE(nullptr, CreateHost(wnd));
    wnd.kind = CThrowingWnd::kUser;
    // No dismisser is set up here, so a box shown by mistake would hold this call in its modal
    // loop.
    EXPECT_EQ(0, wnd.SendMessage(WM_APP + 50));
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
    wnd.DestroyWindow();
}

TEST(WndHandlerExceptions, OtherExceptionsAreReportedInAMessageBox)
{
    CThrowingWnd wnd;
    ASSERT_NE(nullptr, CreateHost(wnd));
    {
        wnd.kind = CThrowingWnd::kInvalidArg;
        // Must exist before the message is sent, because the box runs inside SendMessage and
        // somebody has to close it for the call to return. Each block has its own, so the texts do
        // not mix.
        MessageBoxDismisser dismisser;
        EXPECT_EQ(0, wnd.SendMessage(WM_APP + 50));
        EXPECT_EQ(L"Internal application error.", dismisser.Text());
    }
    {
        wnd.kind = CThrowingWnd::kStd;
        MessageBoxDismisser dismisser;
        EXPECT_EQ(0, wnd.SendMessage(WM_APP + 50));
        EXPECT_EQ(L"Internal application error.", dismisser.Text());
    }
    {
        // A menu command that fails counts as handled and says so.
        MessageBoxDismisser dismisser;
        // lParam 0 marks the command as coming from a menu and not from a control. TRUE means
        // handled, even though the handler threw.
        EXPECT_EQ(TRUE, wnd.SendMessage(WM_COMMAND, 0x8123, 0));
        EXPECT_EQ(L"Command failed.", dismisser.Text());
    }
    EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
    wnd.DestroyWindow();
}

TEST(WndHandlerExceptions, ExceptionInOnCreateFailsTheCreationQuietly)
{
    CThrowingWnd wnd;
    wnd.throwOnCreate = true;
    // The exception has the same effect as returning -1 from OnCreate, and no box is expected.
    EXPECT_FALSE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"x", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
}

// The one exception policy, message by message: the result, and the box the user sees (none
// where the failure is silent or already reported).
TEST(WndHandlerExceptions, PolicyGivesTheResultAndTellsTheUserOnce)
{
    CWnd host;
    // Has to be visible: Windows keeps no update region for a hidden window, and the check at the
    // end of the loop relies on one.
    ASSERT_NE(nullptr, CreateHost(host, WS_POPUP | WS_VISIBLE));
    enum Thrown
    {
        kNone, // not a CException
        kInvalid,
        kUser,
        kMemory
    };
    // Each row is one call. For example, a failed WM_COMMAND gives TRUE and "Command failed." when
    // the user may be told, but 0 and no box when tellUser is FALSE. WM_CREATE gives -1 in both
    // cases, which refuses the window.
    const struct
    {
        UINT message;
        // Puts a window handle in lParam, which is how WM_COMMAND tells a control's notification
        // from a menu command.
        bool fromControl;
        Thrown thrown;
        BOOL tellUser;
        LRESULT result;
        const wchar_t* box; // nullptr: no box
    } cases[] = {
        {WM_CREATE, false, kInvalid, TRUE, -1, nullptr},
        {WM_CREATE, false, kInvalid, FALSE, -1, nullptr},
        {WM_PAINT, false, kInvalid, TRUE, 0, nullptr},
        {WM_PAINT, false, kNone, FALSE, 0, nullptr},
        {WM_COMMAND, false, kInvalid, FALSE, 0, nullptr},
        {WM_APP, false, kInvalid, FALSE, 0, nullptr},
        {WM_COMMAND, false, kInvalid, TRUE, TRUE, L"Command failed."},
        {WM_COMMAND, true, kInvalid, TRUE, TRUE, L"Internal application error."},
        {WM_COMMAND, false, kUser, TRUE, TRUE, nullptr},
        {WM_APP, false, kInvalid, TRUE, 0, L"Internal application error."},
        {WM_APP, false, kNone, TRUE, 0, L"Internal application error."},
        {WM_APP, false, kUser, TRUE, 0, nullptr},
        {WM_APP, false, kMemory, TRUE, 0, L"Out of memory."},
        {WM_COMMAND, false, kMemory, TRUE, TRUE, L"Out of memory."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "message " << c.message << ", exception " << c.thrown << ", tell "
                                        << c.tellUser);
        // Stays null for kNone, which stands for an exception that is not a CException.
        CException* e = nullptr;
        if (c.thrown == kInvalid) e = new CInvalidArgException();
        if (c.thrown == kUser) e = new CUserException();
        if (c.thrown == kMemory) e = new CMemoryException();
        ::InvalidateRect(host.m_hWnd, NULL, FALSE);
        MSG msg = {host.m_hWnd, c.message, 0x8123, c.fromControl ? reinterpret_cast<LPARAM>(host.m_hWnd) : 0, 0, {}};
        // A box comes during the call; without one the dismisser gives up soon after it.
        MessageBoxDismisser dismisser(IDOK, c.box != nullptr ? 10000 : 300);
        EXPECT_EQ(c.result, AfxHandlerExceptionResult(e, &msg, c.tellUser));
        EXPECT_EQ(c.box != nullptr ? c.box : L"", dismisser.Text());
        // Only a failed paint takes the window's invalid area away (a box's modal loop paints it).
        RECT update;
        if (c.box == nullptr)
        {
            // A failed WM_PAINT must leave nothing invalid, or Windows would keep producing the
            // message and the handler would keep failing. For other messages the area invalidated
            // above must still be there.
            EXPECT_EQ(c.message != WM_PAINT, ::GetUpdateRect(host.m_hWnd, &update, FALSE) != FALSE);
        }
        // The policy function does not take ownership, so the exception is freed here after each
        // row.
        if (e != nullptr) e->Delete();
    }
    host.DestroyWindow();
}

TEST(WndMembers, GeometryTextStyleAndRelatives)
{
    CWnd host;
    ASSERT_NE(nullptr, CreateHost(host, WS_POPUP));
    host.MoveWindow(100, 120, 200, 100);
    CRect rc;
    host.GetWindowRect(&rc);
    // MoveWindow takes a size but the rectangle holds edges: 100 + 200 = 300 and 120 + 100 = 220.
    EXPECT_EQ(CRect(100, 120, 300, 220), rc);

    CPoint pt(5, 6);
    host.ClientToScreen(&pt);
    // A popup without a border has its client origin at the window corner, so this is 100 + 5 and
    // 120 + 6. It has to be checked before WS_BORDER is added below.
    EXPECT_EQ(CPoint(105, 126), pt);
    CRect r(105, 126, 115, 136);
    host.ScreenToClient(&r);
    EXPECT_EQ(CRect(5, 6, 15, 16), r);

    host.SetWindowText(L"title");
    EXPECT_EQ(5, host.GetWindowTextLength());
    WCHAR buf[8];
    EXPECT_EQ(5, host.GetWindowText(buf, 8));

    EXPECT_TRUE(host.ModifyStyle(0, WS_BORDER));
    EXPECT_TRUE(host.GetStyle() & WS_BORDER);
    EXPECT_FALSE(host.ModifyStyle(0, WS_BORDER)); // nothing changed
    EXPECT_TRUE(host.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_TRUE(host.GetExStyle() & WS_EX_TOOLWINDOW);

    HWND hEdit = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 50, 20, host.m_hWnd, (HMENU)100, NULL, NULL);
    HWND hCheck = ::CreateWindowExW(0, L"BUTTON", L"c", WS_CHILD | BS_AUTOCHECKBOX, 0, 30, 50, 20, host.m_hWnd,
                                    (HMENU)101, NULL, NULL);
    // Written and read as signed by default, so the cast value must come back as -37 and not as a
    // huge unsigned number.
    host.SetDlgItemInt(100, (UINT)-37);
    // Needed because a return of 0 could be a real number or a failed conversion.
    BOOL ok = FALSE;
    EXPECT_EQ(-37, (int)host.GetDlgItemInt(100, &ok));
    EXPECT_TRUE(ok);
    host.SetDlgItemText(100, L"abc");
    CString s;
    EXPECT_EQ(3, host.GetDlgItemText(100, s));
    EXPECT_STREQ(L"abc", (LPCWSTR)s);
    host.CheckDlgButton(101, BST_CHECKED);
    EXPECT_EQ((UINT)BST_CHECKED, host.IsDlgButtonChecked(101));

    CWnd* pEdit = host.GetDlgItem(100);
    EXPECT_EQ(hEdit, pEdit->m_hWnd);
    // pEdit is only a wrapper for a raw control, but its relatives must resolve to the permanent
    // host object.
    EXPECT_EQ(&host, pEdit->GetParent());
    EXPECT_EQ(&host, pEdit->GetTopLevelParent());
    EXPECT_EQ(&host, pEdit->GetOwner());
    EXPECT_EQ(hCheck, host.GetDescendantWindow(101)->m_hWnd);

    // Descendants all receive the message.
    host.SendMessageToDescendants(WM_SETTEXT, 0, (LPARAM)L"all");
    EXPECT_STREQ(L"all", testsupport::WindowText(hEdit).c_str());
    EXPECT_STREQ(L"all", testsupport::WindowText(hCheck).c_str());

    CDC* pDC = host.GetDC();
    ASSERT_NE(nullptr, pDC);
    EXPECT_NE(nullptr, pDC->GetSafeHdc());
    // 1 means the device context was released; pDC must not be used after this.
    EXPECT_EQ(1, host.ReleaseDC(pDC));

    UINT_PTR timer = host.SetTimer(9, 10);
    EXPECT_EQ(9u, timer);
    // Killed before any messages are pumped, so the 10 ms timer never gets to a handler.
    EXPECT_TRUE(host.KillTimer(9));
    host.DestroyWindow();
}

TEST(WndMembers, CenterWindowPlacesAChildInItsParent)
{
    CWnd host;
    ASSERT_NE(nullptr, CreateHost(host, WS_POPUP));
    host.MoveWindow(0, 0, 200, 100);
    CWnd child;
    // Starts in the corner, so the expected position can only come from CenterWindow.
    ASSERT_TRUE(child.Create(NULL, L"", 0, CRect(0, 0, 40, 20), &host, 5));
    child.CenterWindow();
    CRect rc;
    child.GetWindowRect(&rc);
    host.ScreenToClient(&rc);
    // Half of the free space on each side: (200 - 40) / 2 = 80 and (100 - 20) / 2 = 40. The window
    // rectangle is in screen coordinates and was converted first to compare it with the parent's
    // client area.
    EXPECT_EQ(CRect(80, 40, 120, 60), rc);
    host.DestroyWindow();
}
