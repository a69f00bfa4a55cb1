// Docking of the MFC layer on real windows: a top-level frame (the application's main window) with
// dock bars on all four sides and two toolbars. Drags run their own message loop, so a test posts
// the whole gesture (press, moves, keys, release) to the bar before the press is dispatched; the
// results are read back through Win32 (parents, ids, window rectangles, styles).
#include <afxext.h>
#include "support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{

const UINT kToolBarId = 28134;
const UINT kSecondBarId = 0xE804;
const UINT kButtonIds[] = {28135, 28136};

class DockFrame : public CFrameWnd
{
public:
    int updates = 0;
    void PostNcDestroy() override {}

protected:
    afx_msg void OnButton() {}
    afx_msg void OnUpdateButton(CCmdUI* pCmdUI)
    {
        ++updates;
        pCmdUI->Enable(TRUE);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DockFrame, CFrameWnd)
    ON_COMMAND(28135, &DockFrame::OnButton)
    ON_UPDATE_COMMAND_UI(28135, &DockFrame::OnUpdateButton)
END_MESSAGE_MAP()

class Docking : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create(NULL, L"dock host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 440)));
        app.m_pMainWnd = &frame;
        frame.EnableDocking(CBRS_ALIGN_ANY);
        CreateBar(first, kToolBarId, L"first");
        CreateBar(second, kSecondBarId, L"second");
        frame.DockControlBar(&first, AFX_IDW_DOCKBAR_TOP);
        frame.RecalcLayout();
        // The second bar to the right of the first, in its row.
        CRect rect;
        first.GetWindowRect(rect);
        rect.OffsetRect(rect.Width() + 20, 0);
        frame.DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, rect);
        frame.RecalcLayout();
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    void TearDown() override
    {
        app.m_pMainWnd = NULL;
        if (frame.m_hWnd != NULL) frame.DestroyWindow();
    }
    void CreateBar(CToolBar& bar, UINT nID, const wchar_t* title)
    {
        ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, nID));
        ASSERT_TRUE(bar.SetButtons(kButtonIds, 2));
        bar.SetWindowText(title);
        bar.EnableDocking(CBRS_ALIGN_ANY);
    }
    static UINT DockBarOf(CControlBar& bar) { return (UINT)(WORD)::GetDlgCtrlID(::GetParent(bar.m_hWnd)); }
    static CRect ScreenRect(CWnd& wnd)
    {
        CRect rect;
        wnd.GetWindowRect(rect);
        return rect;
    }
    // A point of the bar's gripper (on no button), in its client coordinates.
    static CPoint Background(CToolBar& bar)
    {
        CRect window;
        bar.GetWindowRect(window);
        bar.ScreenToClient(window);
        if (bar.GetBarStyle() & CBRS_ORIENT_HORZ) return CPoint(window.left + 4, window.CenterPoint().y);
        return CPoint(window.CenterPoint().x, window.top + 4);
    }
    static void PostMouse(CWnd& wnd, UINT message, CPoint client, WPARAM keys = 0)
    {
        wnd.PostMessage(message, keys, MAKELPARAM(client.x, client.y));
    }
    // A whole drag: press at the bar's point, move by each offset in turn, then release (or the
    // given ending message).
    void Drag(CToolBar& bar, CPoint start, std::initializer_list<CPoint> moves, UINT ending = WM_LBUTTONUP)
    {
        PostMouse(bar, WM_LBUTTONDOWN, start, MK_LBUTTON);
        for (CPoint move : moves) PostMouse(bar, WM_MOUSEMOVE, start + move, MK_LBUTTON);
        if (ending == WM_KEYDOWN)
        {
            bar.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
            PostMouse(bar, WM_LBUTTONUP, start + *(moves.end() - 1));
        }
        else
            PostMouse(bar, ending, start + *(moves.end() - 1));
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        frame.RecalcLayout();
    }
    CFrameWnd* FloatingFrameOf(CControlBar& bar)
    {
        return DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(::GetParent(::GetParent(bar.m_hWnd))));
    }

    CWinApp app;
    DockFrame frame;
    CToolBar first, second;
};

TEST_F(Docking, EnableDockingMakesFourDockBarsAndTheBarsShareTheTopRow)
{
    for (UINT nID : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_BOTTOM})
    {
        CControlBar* pDockBar = frame.GetControlBar(nID);
        ASSERT_NE(nullptr, pDockBar) << nID;
        EXPECT_TRUE(pDockBar->IsDockBar());
        EXPECT_EQ(frame.m_hWnd, ::GetParent(pDockBar->m_hWnd));
    }
    EXPECT_EQ(RUNTIME_CLASS(CMiniDockFrameWnd), frame.m_pFloatingFrameClass);
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, DockBarOf(first));
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, DockBarOf(second));
    EXPECT_EQ(ScreenRect(first).top, ScreenRect(second).top);
    EXPECT_GT(ScreenRect(second).left, ScreenRect(first).right - AFX_CX_BORDER2 - 1);
    // The top dock bar is as high as its row and spans the frame.
    CRect client;
    frame.GetClientRect(client);
    CRect dock = ScreenRect(*frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    frame.ScreenToClient(dock);
    EXPECT_EQ(0, dock.top);
    EXPECT_EQ(client.Width(), dock.Width());
    EXPECT_EQ(ScreenRect(first).Height() - AFX_CY_BORDER2, dock.Height());
    // Both bars are the frame's, and bars of its dock bars take their alignment.
    EXPECT_EQ(&frame, first.m_pDockSite);
    EXPECT_TRUE(first.GetBarStyle() & CBRS_ALIGN_TOP);
    EXPECT_EQ(&first, frame.GetControlBar(kToolBarId));
}

TEST_F(Docking, DoubleClickFloatsABarIntoAMiniDockFrameAndTheNextOneReturnsItToItsRow)
{
    const CRect docked = ScreenRect(second);
    PostMouse(second, WM_LBUTTONDBLCLK, Background(second));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(second.IsFloating());
    CFrameWnd* pFloat = FloatingFrameOf(second);
    ASSERT_NE(nullptr, pFloat);
    EXPECT_TRUE(pFloat->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    EXPECT_EQ(AFX_IDW_DOCKBAR_FLOAT, DockBarOf(second));
    EXPECT_TRUE(pFloat->IsWindowVisible());
    EXPECT_EQ(frame.m_hWnd, ::GetWindow(pFloat->m_hWnd, GW_OWNER));
    // A fixed-size toolbar moves by every border: no sizing frame.
    EXPECT_TRUE(pFloat->GetStyle() & MFS_MOVEFRAME);
    EXPECT_FALSE(pFloat->GetStyle() & WS_THICKFRAME);
    EXPECT_TRUE(pFloat->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(L"second",
              [&]
              {
                  CString text;
                  pFloat->GetWindowText(text);
                  return std::wstring(text);
              }());
    // The frame fits the bar.
    CRect client;
    pFloat->GetClientRect(client);
    EXPECT_EQ(ScreenRect(second).Size(), client.Size());
    // The row keeps the bar's place.
    CDockBar* pTop = static_cast<CDockBar*>(frame.GetControlBar(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(1, pTop->GetDockedCount());
    EXPECT_NE(-1, pTop->FindBar(reinterpret_cast<CControlBar*>((UINT_PTR)kSecondBarId)));

    // A double click on the floating frame's caption docks it back, in the same row.
    CRect window = ScreenRect(*pFloat);
    const CPoint caption(window.CenterPoint().x, window.top + 4);
    ASSERT_EQ(HTCAPTION, pFloat->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)));
    const HWND hFloat = pFloat->m_hWnd;
    pFloat->PostMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(caption.x, caption.y));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    frame.RecalcLayout();
    EXPECT_FALSE(second.IsFloating());
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, DockBarOf(second));
    EXPECT_FALSE(::IsWindow(hFloat)) << "the emptied floating frame closes";
    EXPECT_EQ(docked, ScreenRect(second));
    EXPECT_EQ(2, pTop->GetDockedCount());
    EXPECT_EQ(-1, pTop->FindBar(reinterpret_cast<CControlBar*>((UINT_PTR)kSecondBarId)));
}

TEST_F(Docking, DraggingABarDocksItOnTheSideItCrossesFloatsItOrCancels)
{
    const CRect start = ScreenRect(first);
    CRect frameClient;
    frame.GetClientRect(frameClient);
    frame.ClientToScreen(frameClient);
    const CPoint press = Background(first);
    CPoint pressScreen = press;
    first.ClientToScreen(&pressScreen);

    // Escape and the right button end a drag with no change and no capture.
    Drag(first, press, {CPoint(0, 150)}, WM_KEYDOWN);
    EXPECT_EQ(start, ScreenRect(first));
    EXPECT_EQ(nullptr, ::GetCapture());
    Drag(first, press, {CPoint(0, 150)}, WM_RBUTTONDOWN);
    EXPECT_EQ(start, ScreenRect(first));
    EXPECT_EQ(nullptr, ::GetCapture());

    // Across the left edge: docked on the left, turned vertical.
    const CPoint toLeft(frameClient.left + 4 - pressScreen.x, 150);
    Drag(first, press, {CPoint(0, 40), toLeft});
    EXPECT_EQ(AFX_IDW_DOCKBAR_LEFT, DockBarOf(first));
    EXPECT_TRUE(first.GetBarStyle() & CBRS_ALIGN_LEFT);
    EXPECT_GT(ScreenRect(first).Height(), ScreenRect(first).Width());

    // Into the middle of the frame: floating there, its frame's top-left moved with the mouse.
    const CPoint pressLeft = Background(first);
    Drag(first, pressLeft, {CPoint(150, 0), CPoint(250, 60)});
    ASSERT_TRUE(first.IsFloating());
    EXPECT_EQ(AFX_IDW_DOCKBAR_FLOAT, DockBarOf(first));

    // Ctrl held: a drag over a dock bar floats all the same.
    CRect secondRect = ScreenRect(second);
    Drag(second, Background(second), {CPoint(0, 5), CPoint(0, 8)});
    EXPECT_FALSE(second.IsFloating()) << "a short drag within the row stays docked";
    secondRect = ScreenRect(second);
    PostMouse(second, WM_LBUTTONDOWN, Background(second), MK_LBUTTON);
    second.PostMessage(WM_KEYDOWN, VK_CONTROL, 0);
    PostMouse(second, WM_MOUSEMOVE, Background(second) + CPoint(0, 6), MK_LBUTTON | MK_CONTROL);
    PostMouse(second, WM_LBUTTONUP, Background(second) + CPoint(0, 6), MK_CONTROL);
    second.PostMessage(WM_KEYUP, VK_CONTROL, 0);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(second.IsFloating());
}

TEST_F(Docking, MiniFrameBordersMoveOrSizeOnlyOnTheSides)
{
    struct Case
    {
        DWORD dwStyle;
        int nHitCorner, nHitLeft;
    };
    const Case cases[] = {
        {MFS_MOVEFRAME | MFS_4THICKFRAME, HTCAPTION, HTCAPTION},
        {MFS_4THICKFRAME, HTTOP, HTLEFT},
        {MFS_THICKFRAME, HTTOPLEFT, HTLEFT},
    };
    for (const Case& c : cases)
    {
        CMiniFrameWnd* pMini = new CMiniFrameWnd;
        ASSERT_TRUE(pMini->Create(NULL, L"mini", WS_POPUP | WS_CAPTION | WS_VISIBLE | c.dwStyle,
                                  CRect(100, 100, 300, 200), &frame));
        EXPECT_EQ((c.dwStyle & MFS_MOVEFRAME) == 0, (pMini->GetStyle() & WS_THICKFRAME) != 0);
        CRect window;
        pMini->GetWindowRect(window);
        EXPECT_EQ(c.nHitCorner, pMini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left, window.top)))
            << std::hex << c.dwStyle;
        EXPECT_EQ(c.nHitLeft, pMini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left, window.CenterPoint().y)))
            << std::hex << c.dwStyle;
        pMini->DestroyWindow();
    }
}

TEST_F(Docking, IdlePassAndFloatStatusReachFloatingFrames)
{
    frame.FloatControlBar(&second, CPoint(200, 200));
    CFrameWnd* pFloat = FloatingFrameOf(second);
    ASSERT_NE(nullptr, pFloat);
    ASSERT_TRUE(pFloat->IsWindowVisible());
    // The main window's own update reaches the docked bar; the floating bar is updated through
    // its own frame, for its owner's handlers.
    frame.updates = 0;
    first.ShowWindow(SW_HIDE);
    app.OnIdle(0);
    EXPECT_EQ(1, frame.updates);

    frame.EnableWindow(FALSE);
    EXPECT_FALSE(pFloat->IsWindowEnabled());
    frame.EnableWindow(TRUE);
    EXPECT_TRUE(pFloat->IsWindowEnabled());

    // Hiding the floating bar hides its frame; showing it brings both back.
    frame.ShowControlBar(&second, FALSE, FALSE);
    EXPECT_FALSE(pFloat->IsWindowVisible());
    frame.ShowControlBar(&second, TRUE, FALSE);
    EXPECT_TRUE(pFloat->IsWindowVisible());
    EXPECT_EQ(CString(L"&Hide"), AfxLoadFrameworkString(AFX_IDS_HIDE));
}

TEST_F(Docking, DelayedLayoutWaitsForTheIdlePass)
{
    CControlBar* pTop = frame.GetControlBar(AFX_IDW_DOCKBAR_TOP);
    const int nHeight = ScreenRect(*pTop).Height();
    ASSERT_GT(nHeight, 0);
    frame.ShowControlBar(&first, FALSE, TRUE);
    frame.ShowControlBar(&second, FALSE, TRUE);
    EXPECT_TRUE(frame.m_nIdleFlags & CFrameWnd::idleLayout);
    EXPECT_EQ(nHeight, ScreenRect(*pTop).Height());
    app.OnIdle(0);
    EXPECT_FALSE(frame.m_nIdleFlags & CFrameWnd::idleLayout);
    EXPECT_EQ(0, ScreenRect(*pTop).Height()) << "an empty side takes no room";
}

} // namespace
