// Tooltips for child windows: the thread's tooltip control, the tool hit test on pre-translated
// mouse messages, cancelling, and the tip text from the message map or the string resource.
#include <gtest/gtest.h>
#include "WindowTestResources.h"
#include "WindowTestSupport.h"
#include "afxcmn.h"
#include "support/MessagePump.h"
#include <string>

namespace
{

// A host that answers the tip of the second control itself and leaves the others to the
// framework's default text.
class CTipHost : public CWnd
{
public:
    bool answerSecond = false;
    // Counts declined requests too, so a test can tell that the tooltip asked again.
    int handlerCalls = 0;

protected:
    // Returning FALSE lets the framework look for its default text; TRUE ends the search with the
    // text set here.
    afx_msg BOOL OnNeedText(UINT, NMHDR* header, LRESULT*)
    {
        ++handlerCalls;
        NMTTDISPINFOW* info = (NMTTDISPINFOW*)header;
        // The tool is registered by window handle, so idFrom carries an HWND and is compared with
        // the child's handle, not with its control id.
        if (!answerSecond || (HWND)header->idFrom != ::GetDlgItem(m_hWnd, IDC_TIP_SECOND)) return FALSE;
        // A literal has static storage, so the pointer stays valid after the handler returns.
        info->lpszText = const_cast<LPWSTR>(L"from the handler");
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

// The entry uses id 0, as MFC maps tooltip requests under 0 and not under the id of the control.
BEGIN_MESSAGE_MAP(CTipHost, CWnd)
    ON_NOTIFY_EX(TTN_NEEDTEXTW, 0, &CTipHost::OnNeedText)
END_MESSAGE_MAP()

class ToolTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::CreateHostWindow(
            host, testsupport::HostOptions().Visible().Topmost().At(20, 20, 300, 120).Style(WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(host.m_hWnd);
        // The children are 60 wide and start at x 10, 100 and 190, with y from 10 to 40. So (20,
        // 20) hits the first, (110, 20) the second and (200, 20) the third, while (5, 80) hits
        // only the host.
        first = MakeChild(IDC_TIP_FIRST, 10);
        second = MakeChild(IDC_TIP_SECOND, 100);
        none = MakeChild(IDC_TIP_NONE, 190);
        testsupport::PumpUntilIdle();
    }
    void TearDown() override
    {
        // Tooltips are switched off while the host window still exists, so its tool is gone before
        // the handle becomes invalid.
        host.EnableToolTips(FALSE);
        if (host.m_hWnd) host.DestroyWindow();
    }

    HWND MakeChild(UINT id, int x)
    {
        // SS_NOTIFY makes a static control answer hit tests as itself; without it the mouse would
        // fall through to the host.
        return ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOTIFY, x, 10, 60, 30, host.m_hWnd,
                                 (HMENU)(UINT_PTR)id, ::GetModuleHandleW(NULL), NULL);
    }

    // A message of the thread as the message loop would pre-translate it, at a point of the host.
    MSG Message(UINT message, int x, int y)
    {
        POINT screen = {x, y};
        ::ClientToScreen(host.m_hWnd, &screen);
        // Gives the host itself where no child lies at the point.
        HWND target = ::ChildWindowFromPoint(host.m_hWnd, POINT{x, y});
        POINT client = screen;
        ::ScreenToClient(target, &client);
        MSG msg = {};
        msg.hwnd = target;
        msg.message = message;
        // lParam is relative to the target and pt to the screen, as in a queued message. Host
        // point (20, 20) over the child at (10, 10) gives lParam (10, 10).
        msg.lParam = MAKELPARAM(client.x, client.y);
        msg.pt = screen;
        msg.time = ::GetTickCount();
        return msg;
    }
    void Filter(UINT message, int x, int y)
    {
        MSG msg = Message(message, x, y);
        // The message is only pre-translated, never dispatched, so what follows is the work of the
        // tooltip filter alone.
        EXPECT_FALSE(AfxPreTranslateMessage(&msg)) << "tooltips translate nothing";
    }

    // Looked up on every call, because the thread's tooltip can be created, replaced or destroyed
    // in the middle of a test.
    HWND ToolTip() const { return AfxGetThreadToolTip()->GetSafeHwnd(); }
    int ToolCount() const { return (int)::SendMessageW(ToolTip(), TTM_GETTOOLCOUNT, 0, 0); }
    TOOLINFOW Tool(int index) const
    {
        TOOLINFOW info = {};
        // The control checks cbSize to tell the structure's version, so it is set before the
        // message is sent.
        info.cbSize = sizeof(info);
        ::SendMessageW(ToolTip(), TTM_ENUMTOOLSW, index, (LPARAM)&info);
        return info;
    }
    std::wstring TextOf(HWND tool) const
    {
        wchar_t text[256] = L"";
        TOOLINFOW info = {};
        info.cbSize = sizeof(info);
        // The host's handle and the child's handle in uId together identify the tool; both must
        // match what was registered.
        info.hwnd = host.m_hWnd;
        info.uId = (UINT_PTR)tool;
        info.uFlags = TTF_IDISHWND;
        info.lpszText = text;
        ::SendMessageW(ToolTip(), TTM_GETTEXTW, _countof(text), (LPARAM)&info);
        return text;
    }

    CTipHost host;
    HWND first = NULL, second = NULL, none = NULL;
};

TEST_F(ToolTipTest, TheChildUnderThePointerIsTheOnlyTool)
{
    Filter(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(AfxGetThreadToolTip(), nullptr) << "no tooltip before a window enables them";

    host.EnableToolTips(TRUE);
    Filter(WM_MOUSEMOVE, 20, 20);
    ASSERT_TRUE(ToolTip());
    EXPECT_EQ(::GetWindow(ToolTip(), GW_OWNER), host.m_hWnd) << "owned by the top window it serves";
    ASSERT_EQ(ToolCount(), 1);
    TOOLINFOW tool = Tool(0);
    EXPECT_EQ(tool.uId, (UINT_PTR)first);
    EXPECT_EQ(tool.hwnd, host.m_hWnd);
    // The mask leaves out other flags that may be set, so only these two are required.
    EXPECT_EQ(tool.uFlags & (TTF_IDISHWND | TTF_CENTERTIP), (UINT)(TTF_IDISHWND | TTF_CENTERTIP));
    EXPECT_EQ(tool.uFlags & (TTF_NOTBUTTON | TTF_ALWAYSTIP), 0u) << "framework bits stay with the framework";

    // Kept to show below that moving to another tool reuses the control.
    const HWND tooltip = ToolTip();
    Filter(WM_MOUSEMOVE, 25, 22); // the same tool: nothing is registered again
    EXPECT_EQ(ToolCount(), 1);
    Filter(WM_MOUSEMOVE, 110, 20);
    ASSERT_EQ(ToolCount(), 1) << "the old tool goes when another is hit";
    EXPECT_EQ(Tool(0).uId, (UINT_PTR)second);
    EXPECT_EQ(ToolTip(), tooltip) << "one tooltip control per thread";
    Filter(WM_MOUSEMOVE, 5, 80);
    EXPECT_EQ(ToolCount(), 0) << "no tool over the host itself";
}

TEST_F(ToolTipTest, TextComesFromTheHandlerOrTheControlsStringResource)
{
    host.EnableToolTips(TRUE);
    Filter(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(TextOf(first), L"First tip") << "the part after the newline";
    Filter(WM_MOUSEMOVE, 110, 20);
    EXPECT_EQ(TextOf(second), L"Second tip");
    host.answerSecond = true;
    // The earlier TextOf calls already reached the handler, so only the growth from here counts.
    const int callsBefore = host.handlerCalls;
    // The pointer has not moved since the last query: the new text shows that it is requested each
    // time and not cached.
    EXPECT_EQ(TextOf(second), L"from the handler");
    EXPECT_GT(host.handlerCalls, callsBefore);
    Filter(WM_MOUSEMOVE, 200, 20);
    EXPECT_EQ(TextOf(none), L"") << "a control without a string gets no text";
}

TEST_F(ToolTipTest, TheTipShowsOverItsToolAndAKeyPutsItAway)
{
    host.EnableToolTips(TRUE);
    // The real cursor is moved as well, because the tooltip pops up from a timer and looks at
    // where the pointer is by then.
    POINT over = {30, 25};
    ::ClientToScreen(host.m_hWnd, &over);
    ::SetCursorPos(over.x, over.y);
    Filter(WM_MOUSEMOVE, 30, 25);
    ASSERT_TRUE(ToolTip());
    // The delay runs on window timers, so messages must be pumped for the tip to appear.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::IsWindowVisible(ToolTip()) != FALSE; }))
        << "the tip pops up after its delay";
    wchar_t text[128] = L"";
    TOOLINFOW current = {};
    current.cbSize = sizeof(current);
    current.lpszText = text;
    ASSERT_TRUE(::SendMessageW(ToolTip(), TTM_GETCURRENTTOOLW, 0, (LPARAM)&current));
    EXPECT_EQ(current.uId, (UINT_PTR)first);

    // Nothing is pumped afterwards, so the tip has to be hidden within the filter call itself.
    Filter(WM_KEYDOWN, 30, 25);
    EXPECT_FALSE(::IsWindowVisible(ToolTip())) << "a key cancels the tip";
}

TEST_F(ToolTipTest, AButtonPressCancelsAndDisablingForgetsTheTool)
{
    host.EnableToolTips(TRUE);
    // x 120 lies within the second child, which spans 100 to 160.
    POINT over = {120, 25};
    ::ClientToScreen(host.m_hWnd, &over);
    ::SetCursorPos(over.x, over.y);
    Filter(WM_MOUSEMOVE, 120, 25);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::IsWindowVisible(ToolTip()) != FALSE; }));
    Filter(WM_LBUTTONDOWN, 120, 25);
    EXPECT_FALSE(::IsWindowVisible(ToolTip())) << "a press cancels the tip";

    host.EnableToolTips(FALSE);
    EXPECT_EQ(ToolCount(), 0) << "the host's tool is removed with its tooltips";
    // Moving over a child again must not register it, since the host no longer has tooltips
    // enabled.
    Filter(WM_MOUSEMOVE, 20, 20);
    EXPECT_EQ(ToolCount(), 0);
}

TEST_F(ToolTipTest, ANewOwnerGetsANewTooltipControl)
{
    host.EnableToolTips(TRUE);
    Filter(WM_MOUSEMOVE, 20, 20);
    const HWND old = ToolTip();
    ASSERT_TRUE(old);

    CTipHost other;
    testsupport::CreateHostWindow(other, testsupport::HostOptions().Visible().At(40, 200, 200, 80));
    HWND child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, other.m_hWnd,
                                   (HMENU)(UINT_PTR)IDC_TIP_SECOND, ::GetModuleHandleW(NULL), NULL);
    other.EnableToolTips(TRUE);
    POINT screen = {10, 10};
    ::ClientToScreen(other.m_hWnd, &screen);
    // Built by hand because Message() works on the fixture's host. The child sits at (0, 0) of the
    // other window, so (10, 10) is the same point in both client areas.
    MSG msg = {};
    msg.hwnd = child;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(10, 10);
    msg.pt = screen;
    AfxPreTranslateMessage(&msg);
    ASSERT_TRUE(ToolTip());
    EXPECT_NE(ToolTip(), old);
    EXPECT_FALSE(::IsWindow(old)) << "the first owner's tooltip is destroyed";
    EXPECT_EQ(::GetWindow(ToolTip(), GW_OWNER), other.m_hWnd);
    other.EnableToolTips(FALSE);
    other.DestroyWindow();
    EXPECT_EQ(AfxGetThreadToolTip(), nullptr) << "the tooltip went with its owner";
}

} // namespace
