// Sizable docking on real windows: the application object is a COXSkinnedApp whose main window is
// a frame with sizable dock bars, floating frames of COXSizableMiniDockFrameWnd, sizable bars, a
// toolbar and a cool toolbar; it answers WM_OX_QUERYLIVEDRAG as a test asks. Drag loops get the
// whole gesture posted into their queue before the press is dispatched; layouts are read back
// through Win32 and the skins' painters draw into memory DCs.
#include "DockingHost.h"
#include "widgets/skin/OXDockbarSkin.h"
#include "widgets/skin/OXDragDockContext.h"
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXSizableMiniDockFrameWnd.h"
#include "widgets/skin/OXSizeCtrlBar.h"
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXSkinXP.h"
#include "widgets/toolkit/OXCoolToolBar.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

#include <type_traits>

namespace
{

using namespace dockhost;

// Builds real bars, dock bars and floating frames on the fixture's hidden-state-free main window,
// drives them by posted or sent messages, and compares positions, styles, fields and painted
// pixels with fixed numbers. A typical path is to create a bar, dock or float it through the
// frame, run Layout so that the rectangles are real, send the input, pump, and read the result
// back. The current skin and the frame's live-drag answer steer what happens, so a test sets them
// before it creates or drags a bar. Bars from NewBar belong to the fixture; a bar on the stack has
// to lose its window before its scope ends.
class SizeDocking : public DockingHost
{
};

TEST_F(SizeDocking, DefaultRectangleTakesHalfTheWidthAndAQuarterOfTheHeight)
{
    // The plain child window has no border, so its client area is exactly 801 by 402. The odd
    // numbers show the rounding: 801 / 2 gives 400 and 402 / 4 gives 100.
    CWnd parent;
    ASSERT_TRUE(
        parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 801, 402), &frame, 1));
    COXSizeControlBar bar(0);
    ASSERT_TRUE(bar.Create(&parent, L"default", 0xE810, WS_CHILD | CBRS_TOP, CFrameWnd::rectDefault));
    EXPECT_EQ(CSize(400, 100), bar.m_sizeFloat);
    EXPECT_EQ(CSize(400, 100), bar.m_sizeHorz);
    // The vertical size is the horizontal one with width and height swapped.
    EXPECT_EQ(CSize(100, 400), bar.m_sizeVert);
    EXPECT_TRUE(bar.GetStyle() & WS_CLIPCHILDREN);
    // The bar goes before its parent, and both go while their C++ objects still exist.
    bar.DestroyWindow();
    parent.DestroyWindow();
}

// The caption strip lies in the non-client area, on the left of a bar aligned to the top and on
// the top of one aligned to the left. Its thickness is the difference to the plain 5 pixel border:
// 21 - 5 = 16 for Classic and Office XP, 29 - 5 = 24 for Office 2003.
TEST_F(SizeDocking, NonClientLayoutPerLookAndSide)
{
    struct Case
    {
        const wchar_t* look;
        DWORD dwAlign;
        // Not a rectangle on screen but four distances in the order left, top, right, bottom, as
        // Insets returns them.
        CRect insets;
    };
    const Case cases[] = {
        {L"Classic", CBRS_ALIGN_TOP, CRect(21, 5, 5, 5)},
        {L"Office XP", CBRS_ALIGN_TOP, CRect(21, 5, 5, 5)},
        {L"Office 2003", CBRS_ALIGN_TOP, CRect(29, 5, 5, 5)},
        {L"Classic", CBRS_ALIGN_LEFT, CRect(5, 21, 5, 5)},
    };
    for (const Case& c : cases)
    {
        // The look is chosen before the bar exists, so its first non-client layout already uses
        // it.
        ASSERT_TRUE(app.SetCurrentSkin(c.look));
        COXSizeControlBar bar(0);
        ASSERT_TRUE(bar.Create(&frame, L"bar", 0xE811, WS_CHILD | WS_VISIBLE | c.dwAlign, CRect(0, 0, 200, 100)));
        EXPECT_EQ(c.insets, Insets(&bar)) << CStringA(c.look) << " " << c.dwAlign;
        bar.RecalcButtonRects();
        if (c.dwAlign == CBRS_ALIGN_TOP && wcscmp(c.look, L"Classic") == 0)
        {
            // The buttons are 11 pixels square and stacked down the strip with a gap of 2: the
            // first spans 5 to 16, the next starts at 18. Both end at 16 across, inside the 21
            // pixels of the left inset.
            EXPECT_EQ(CRect(5, 5, 16, 16), InWindow(&bar, bar.m_rectCloseBtn));
            EXPECT_EQ(CRect(5, 18, 16, 29), InWindow(&bar, bar.m_rectExpandBtn));
        }
        // A floating bar has no caption.
        bar.SetBarStyle(c.dwAlign | CBRS_FLOATING);
        // Neither position nor size changes here. SWP_FRAMECHANGED makes Windows ask for the
        // non-client size again, so that the insets read next belong to the floating style.
        bar.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        EXPECT_EQ(CRect(5, 5, 5, 5), Insets(&bar)) << CStringA(c.look);
        bar.DestroyWindow();
    }
}

// Two presses on the same button: the first is released elsewhere and must leave the bar alone,
// the second is released on the button and must hide it.
TEST_F(SizeDocking, CloseButtonHidesOnReleaseInsideOnly)
{
    COXSizeControlBar* pBar = NewBar(L"closing", 0xE812);
    frame.DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
    Layout();
    pBar->RecalcButtonRects();
    // The button rectangle is in client coordinates although the button lies in the caption, so
    // the point can be negative. It can be posted as it is with client mouse messages.
    const CPoint close = pBar->m_rectCloseBtn.CenterPoint();
    Post(pBar, WM_LBUTTONDOWN, close, MK_LBUTTON);
    // Forty pixels further down is well outside a button 11 pixels high. The capture must be given
    // up here too, or the bar would go on swallowing mouse input.
    Post(pBar, WM_LBUTTONUP, close + CPoint(0, 40));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(pBar->IsWindowVisible());
    EXPECT_EQ(nullptr, ::GetCapture());
    // The press is pumped alone this time, because the pressed state can be seen only between
    // press and release.
    Post(pBar, WM_LBUTTONDOWN, close, MK_LBUTTON);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(OXSCB_BUTTON_CLOSE, pBar->m_nPressedButton);
    Post(pBar, WM_LBUTTONUP, close);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(pBar->IsWindowVisible());
    EXPECT_EQ(OXSCB_BUTTON_NONE, pBar->m_nPressedButton);
}

// The vertical grip position on a docked top bar becomes a horizontal offset in the floating
// window, scaled from the docked height to the floating width.
TEST_F(SizeDocking, DragOffsetIsScaledAndBounded)
{
    COXSizeControlBar bar(0);
    ASSERT_TRUE(bar.Create(&frame, L"offset", 0xE813, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 400, 200)));
    bar.m_sizeFloat = CSize(300, 150);
    CRect window = ScreenRect(&bar);
    // SetDragOffset takes client coordinates, so the window's edges are converted to them; the
    // cases below count from those edges.
    bar.ScreenToClient(window);
    struct Case
    {
        int y;
        CPoint offset;
    };
    // The distance from the bottom edge is scaled by 300 / 200. Fifty pixels up gives 50 * 300 /
    // 200 = 75; the bottom edge gives 0, raised to the lower bound 5; the top edge gives 300, cut
    // to 300 - 20 = 280. The second coordinate is 10 in all three.
    const Case cases[] = {
        {window.bottom - 50, CPoint(75, 10)},
        {window.bottom, CPoint(5, 10)},
        {window.top, CPoint(280, 10)},
    };
    for (const Case& c : cases)
    {
        bar.SetDragOffset(0, c.y);
        EXPECT_EQ(c.offset, bar.GetDragOffset()) << c.y;
    }
    // A bar without height never divides by zero.
    bar.SetWindowPos(NULL, 0, 0, 400, 0, SWP_NOMOVE | SWP_NOZORDER);
    bar.SetDragOffset(0, 0);
    EXPECT_EQ(5, bar.GetDragOffset().x);
    bar.DestroyWindow();
}

// The painters draw into memory canvases pre-filled with RGB(1, 2, 3), so a pixel that was not
// painted can be told from one that was.
TEST_F(SizeDocking, ClassicCaptionAndSplitterPixels)
{
    COXDockbarSkinClassic skin;
    // Without a title there is no text that could cover a sampled pixel.
    COXSizeControlBar bar(OXSCB_SOLID_CAPTION | OXSCB_NO_TITLE);
    ASSERT_TRUE(bar.Create(&frame, L"", 0xE814, WS_CHILD | WS_VISIBLE | CBRS_LEFT, CRect(0, 0, 200, 100)));
    bar.RecalcButtonRects();
    // The canvas stands for the whole 200 by 100 window of the bar, so the caption is needed in
    // window coordinates.
    const CRect caption = InWindow(&bar, bar.m_rectCaption);
    for (BOOL bActive : {TRUE, FALSE})
    {
        // The flag is set directly, which lets both states be painted without moving the focus
        // between windows.
        bar.m_bActive = bActive;
        testsupport::MemoryCanvas canvas(200, 100, RGB(1, 2, 3));
        CDC* pDC = CDC::FromHandle(canvas.dc());
        skin.DrawCaption(pDC, &bar);
        const COLORREF expected = ::GetSysColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        EXPECT_EQ(Hex(expected), Hex(canvas.Pixel(caption.left + 2, caption.CenterPoint().y))) << bActive;
        // The right and bottom edges of a CRect lie outside it, so the last painted pixel is one
        // less each way. Together with the point near the left edge it shows that the fill spans
        // the strip.
        EXPECT_EQ(Hex(expected), Hex(canvas.Pixel(caption.right - 1, caption.bottom - 1))) << bActive;
    }
    bar.DestroyWindow();

    testsupport::MemoryCanvas canvas(40, 40, RGB(1, 2, 3));
    CDC* pDC = CDC::FromHandle(canvas.dc());
    // One splitter is 8 pixels wide and stands upright at the left; the other is 8 pixels high and
    // starts at row 20. They do not overlap, so one canvas serves both.
    skin.DrawSplitter(pDC, OXSPLITTERRECT{0, 0, 8, 20, 1}, NULL);
    skin.DrawSplitter(pDC, OXSPLITTERRECT{10, 20, 40, 28, 2}, NULL);
    const int colours[] = {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_WINDOWFRAME};
    // Distances from a splitter's first column or row, matched by index with the colours above.
    // Offset 6, for instance, is read at (6, 10) for the upright splitter and at (25, 26) for the
    // flat one.
    const int offsets[] = {1, 2, 6, 7};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Hex(::GetSysColor(colours[i])), Hex(canvas.Pixel(offsets[i], 10))) << "column " << offsets[i];
        EXPECT_EQ(Hex(::GetSysColor(colours[i])), Hex(canvas.Pixel(25, 20 + offsets[i]))) << "row " << offsets[i];
    }
    EXPECT_EQ(Hex(RGB(1, 2, 3)), Hex(canvas.Pixel(4, 10))) << "the splitter's middle is left alone";
}

// The same caption is painted by the skin and, as a reference, by a bare gradient call. Comparing
// the two avoids fixed colour values, which would depend on the look's colours.
TEST_F(SizeDocking, Office2003CaptionGradientAndSeparatorOnTheSecondBarOnly)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office 2003"));
    COXSkin2003* pLook = dynamic_cast<COXSkin2003*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    COXDockbarSkin* pSkin = pLook->GetDockbarSkin();
    CWnd dock;
    ASSERT_TRUE(dock.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 100), &frame, 2));
    // Both bars are children of one plain window, side by side at 0 and 250, so the skin can tell
    // the second from the first by position.
    COXSizeControlBar first(OXSCB_NO_TITLE), second(OXSCB_NO_TITLE);
    ASSERT_TRUE(first.Create(&dock, L"", 0xE815, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 100)));
    ASSERT_TRUE(second.Create(&dock, L"", 0xE816, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(250, 0, 450, 100)));
    const COLORREF clrDock = pLook->GetDockbarBackgroundColor();
    for (COXSizeControlBar* pBar : {&first, &second})
    {
        pBar->RecalcButtonRects();
        const CRect strip = InWindow(pBar, pBar->m_rectCaption);
        testsupport::MemoryCanvas canvas(200, 100, RGB(1, 2, 3));
        pSkin->DrawCaption(CDC::FromHandle(canvas.dc()), pBar);
        // The gradient runs across the strip, left to right.
        testsupport::MemoryCanvas reference(200, 100, RGB(1, 2, 3));
        pLook->DrawGradient(CDC::FromHandle(reference.dc()), strip, pLook->GetCaptionGradientStartColor(),
                            pLook->GetCaptionGradientEndColor(), FALSE);
        // Twenty pixels below the middle of the strip, in a row that is the same for the painted
        // canvas and the reference.
        const int y = strip.CenterPoint().y + 20;
        EXPECT_EQ(Hex(reference.Pixel(strip.right - 1, y)), Hex(canvas.Pixel(strip.right - 1, y)));
        EXPECT_EQ(Hex(reference.Pixel(strip.left + 4, y)), Hex(canvas.Pixel(strip.left + 4, y)));
        const BOOL bSecond = pBar == &second;
        // The separator is two pixels wide at the strip's left edge. On the second bar these
        // columns carry the dock bar's background; on the first the gradient goes on through them.
        // Column 4 is gradient on both.
        for (int x : {strip.left, strip.left + 1})
        {
            if (bSecond)
                EXPECT_EQ(Hex(clrDock), Hex(canvas.Pixel(x, y))) << x;
            else
                EXPECT_EQ(Hex(reference.Pixel(x, y)), Hex(canvas.Pixel(x, y))) << x;
        }
    }
    // The bars are destroyed before the window that holds them.
    first.DestroyWindow();
    second.DestroyWindow();
    dock.DestroyWindow();
}

// The frame answers 0 to the live-drag question here, so a press runs the rubber-band loop. One
// bar, pC, goes through cancelled drags, a drop into an occupied row and a forced float in turn;
// each part starts from where the last left it.
TEST_F(SizeDocking, RubberBandDragDocksFloatsAndCancels)
{
    COXSizeControlBar* pA = NewBar(L"a", 0xE820);
    COXSizeControlBar* pB = NewBar(L"b", 0xE821);
    COXSizeControlBar* pC = NewBar(L"c", 0xE822);
    frame.DockControlBar(pA, AFX_IDW_DOCKBAR_TOP);
    // The first bar must be laid out before its rectangle is used to place the second.
    Layout();
    CRect rect = ScreenRect(pA);
    // A rectangle that starts 20 pixels past the right end of the first bar puts the second bar in
    // the same row, not in a new one.
    rect.OffsetRect(rect.Width() + 20, 0);
    frame.DockControlBar(pB, AFX_IDW_DOCKBAR_TOP, rect);
    frame.DockControlBar(pC, AFX_IDW_DOCKBAR_LEFT);
    Layout();
    ASSERT_EQ(ScreenRect(pA).top, ScreenRect(pB).top);

    COXDragDockContext* pContext = static_cast<COXDragDockContext*>(pC->m_pDockContext);
    // Taken once; after each of the three endings the bar must stand exactly here again.
    const CRect start = ScreenRect(pC);
    // A point of the client area, away from the buttons.
    CRect client;
    pC->GetClientRect(client);
    const CPoint press(client.CenterPoint().x, client.top + 10);
    // No move: no change; Escape and the right button: no change, no capture, the prompt put back.
    for (UINT ending : {(UINT)WM_LBUTTONUP, (UINT)WM_KEYDOWN, (UINT)WM_RBUTTONDOWN})
    {
        frame.prompts.clear();
        Post(pC, WM_LBUTTONDOWN, press, MK_LBUTTON);
        // The two cancelling endings get a large move first, so that there is a drag to throw
        // away. The plain release gets none, because there the lack of movement is the case.
        if (ending != WM_LBUTTONUP) Post(pC, WM_MOUSEMOVE, press + CPoint(200, -100), MK_LBUTTON);
        if (ending == WM_KEYDOWN)
            pC->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        else
            Post(pC, ending, press);
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        Layout();
        EXPECT_EQ(start, ScreenRect(pC)) << ending;
        // A dock bar's control ID names its side, so the parent's ID tells where the bar is
        // docked.
        EXPECT_EQ(AFX_IDW_DOCKBAR_LEFT, (UINT)::GetDlgCtrlID(::GetParent(pC->m_hWnd))) << ending;
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(nullptr, pContext->m_pDC);
        // Exactly two prompts, in this order: the drag prompt at the start and the idle message at
        // the end. A drag that forgot to restore the status line would leave one.
        ASSERT_EQ(2u, frame.prompts.size()) << ending;
        EXPECT_EQ((WPARAM)ID_OX_DRAG_PROMPT, frame.prompts[0]);
        EXPECT_EQ((WPARAM)AFX_IDS_IDLEMESSAGE, frame.prompts[1]);
    }

    // Into the top row of two: the drop rectangle is a third of the docking width.
    CRect top = ScreenRect(pA);
    // The bar's top (31 pixels above the press) comes to lie in the row.
    CPoint target(top.CenterPoint().x, top.top + 50);
    // Posted mouse messages carry client coordinates of the bar, so the screen target is expressed
    // as the press plus the distance between the two screen points.
    CPoint pressScreen = press;
    pC->ClientToScreen(&pressScreen);
    Post(pC, WM_LBUTTONDOWN, press, MK_LBUTTON);
    // The pointer goes 50 pixels below the row's top, which puts the bar's own top at 50 - 31 = 19
    // pixels inside the row.
    Post(pC, WM_MOUSEMOVE, press + (target - pressScreen), MK_LBUTTON);
    Post(pC, WM_LBUTTONUP, press + (target - pressScreen));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    Layout();
    EXPECT_EQ(AFX_IDW_DOCKBAR_TOP, (UINT)::GetDlgCtrlID(::GetParent(pC->m_hWnd)));
    // With the dragged bar the row holds three bars, so each is due a third of the width.
    EXPECT_EQ(pContext->m_rectTestHorz.Width() / 3, pContext->m_rectDrop.Width());
    EXPECT_EQ(ScreenRect(pA).top, ScreenRect(pC).top) << "in the row of the two";

    // Ctrl held: floats all the same.
    pC->GetClientRect(client);
    const CPoint pressTop = client.CenterPoint();
    Post(pC, WM_LBUTTONDOWN, pressTop, MK_LBUTTON);
    pC->PostMessage(WM_KEYDOWN, VK_CONTROL, 0);
    // Five pixels leave the pointer over the top dock bar, where a drop would dock; the floating
    // result therefore comes from Ctrl.
    Post(pC, WM_MOUSEMOVE, pressTop + CPoint(0, 5), MK_LBUTTON | MK_CONTROL);
    Post(pC, WM_LBUTTONUP, pressTop + CPoint(0, 5), MK_CONTROL);
    pC->PostMessage(WM_KEYUP, VK_CONTROL, 0);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(pC->IsFloating());
    EXPECT_TRUE(pC->GetParentFrame()->IsKindOf(RUNTIME_CLASS(COXSizableMiniDockFrameWnd)));

    // A bar that may dock on two sides only gets no prompt.
    COXSizeControlBar* pD = NewBar(L"d", 0xE823, CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    frame.DockControlBar(pD, AFX_IDW_DOCKBAR_BOTTOM);
    Layout();
    frame.prompts.clear();
    pD->GetClientRect(client);
    Post(pD, WM_LBUTTONDOWN, client.CenterPoint(), MK_LBUTTON);
    Post(pD, WM_LBUTTONUP, client.CenterPoint());
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // The single prompt is the idle message, which is sent at the end whether or not a drag prompt
    // came before it.
    ASSERT_EQ(1u, frame.prompts.size());
    EXPECT_EQ((WPARAM)AFX_IDS_IDLEMESSAGE, frame.prompts[0]);
}

// A live drag has no loop of its own: the bar handles the mouse messages one by one as they are
// dispatched, so the test can pump and look at its state between two moves.
TEST_F(SizeDocking, LiveDragStartsAfterFourPixelsAndCtrlFloats)
{
    // The frame returns this value for WM_OX_QUERYLIVEDRAG, so it must be set before the press.
    frame.liveDrag = 1;
    COXSizeControlBar* pBar = NewBar(L"live", 0xE824);
    frame.DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
    Layout();
    CRect client;
    pBar->GetClientRect(client);
    const CPoint press = client.CenterPoint();
    Post(pBar, WM_LBUTTONDOWN, press, MK_LBUTTON);
    // Three pixels on both axes are still below the threshold; the drag stays pending. The next
    // move reaches 4 pixels on one axis, and that is enough.
    Post(pBar, WM_MOUSEMOVE, press + CPoint(3, -3), MK_LBUTTON);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(pBar->m_bDragPending);
    EXPECT_FALSE(pBar->IsLiveDragging());
    Post(pBar, WM_MOUSEMOVE, press + CPoint(4, 0), MK_LBUTTON);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(pBar->m_bDragPending);
    EXPECT_TRUE(pBar->IsLiveDragging());
    EXPECT_EQ(pBar->m_hWnd, ::GetCapture());
    // Ctrl held: the bar floats where the mouse is, even over its dock bar.
    Post(pBar, WM_MOUSEMOVE, press + CPoint(6, 0), MK_LBUTTON | MK_CONTROL);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_TRUE(pBar->IsFloating());
    // The release is posted only if the drag outlived the change to floating. Its point does not
    // matter for what is checked after it.
    if (pBar->IsLiveDragging()) Post(pBar, WM_LBUTTONUP, CPoint(0, 0));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_FALSE(pBar->IsLiveDragging());
}

// A live move can take messages out of the queue itself. If it meets WM_QUIT it must stop the drag
// and post the quit again with its exit code, or the application would never end.
TEST_F(SizeDocking, QuitMetDuringALiveMoveIsPostedAgainAndEndsTheDrag)
{
    frame.liveDrag = 1;
    COXSizeControlBar* pBar = NewBar(L"quit", 0xE828);
    frame.DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
    Layout();
    CRect client;
    pBar->GetClientRect(client);
    const CPoint press = client.CenterPoint();
    Post(pBar, WM_LBUTTONDOWN, press, MK_LBUTTON);
    Post(pBar, WM_MOUSEMOVE, press + CPoint(10, 0), MK_LBUTTON);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    ASSERT_TRUE(pBar->IsLiveDragging());
    ::PostQuitMessage(7);
    // Sent, not posted: the move goes straight to the window procedure, whereas pumping the queue
    // here would take the quit before the bar could meet it.
    pBar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + 20, press.y));
    EXPECT_FALSE(pBar->IsLiveDragging());
    EXPECT_NE(pBar->m_hWnd, ::GetCapture());
    MSG msg = {};
    // PM_REMOVE also takes the quit away from the thread's queue, so it cannot end the pumping of
    // a later test.
    ASSERT_TRUE(::PeekMessageW(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is still there";
    EXPECT_EQ(7u, msg.wParam);
}

// The search for a dock bar depends on the point, on the sides the bar may use and on what is
// already docked there.
TEST_F(SizeDocking, FindDockBarAtPointKeepsSizableBarsAndCoolToolBarsApart)
{
    COXSizeControlBar* pLeft = NewBar(L"left", 0xE825, CBRS_ALIGN_LEFT);
    frame.DockControlBar(pLeft, AFX_IDW_DOCKBAR_LEFT);
    COXCoolToolBar cool;
    ASSERT_TRUE(cool.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE826));
    // The toolbar gets its buttons before docking, so the top dock bar has a height, as is
    // asserted below.
    ASSERT_TRUE(cool.SetButtons(kButtonIds, 2));
    cool.EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(&cool, AFX_IDW_DOCKBAR_TOP);
    Layout();
    COXSizeDockBar* pLeftDock = Dock(AFX_IDW_DOCKBAR_LEFT);
    COXSizeDockBar* pTopDock = Dock(AFX_IDW_DOCKBAR_TOP);
    const CRect left = ScreenRect(pLeftDock), top = ScreenRect(pTopDock);
    // An empty dock bar has no area, and its centre would prove nothing.
    ASSERT_GT(left.Width(), 0);
    ASSERT_GT(top.Height(), 0);
    COXSizeControlBar* pAny = NewBar(L"any", 0xE827, CBRS_ALIGN_ANY);
    struct Case
    {
        const char* what;
        CPoint pt;
        CControlBar* pBar;
        CDockBar* pExpected;
    };
    // The reach is extended across a left dock bar but not along it: 15 pixels to the left still
    // finds it, 15 pixels below does not. In the last two cases the bar may dock on all sides, so
    // the refusal comes from the other kind of bar lying there.
    const Case cases[] = {
        {"inside", left.CenterPoint(), pLeft, pLeftDock},
        {"15 px left", CPoint(left.left - 15, left.CenterPoint().y), pLeft, pLeftDock},
        {"15 px below", CPoint(left.CenterPoint().x, left.bottom + 15), pLeft, NULL},
        {"sizable over a cool toolbar", CPoint(top.CenterPoint().x + 100, top.CenterPoint().y), pAny, NULL},
        {"cool toolbar over a sizable bar", CPoint(left.CenterPoint().x, left.CenterPoint().y), &cool, NULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pExpected, COXSizeDockBar::FindDockBarAtPoint(c.pt.x, c.pt.y, c.pBar)) << c.what;
    cool.DestroyWindow();
}

// Bars in a row share its length in proportion to their wanted lengths. Expanding one shrinks the
// others to a minimum, and collapsing it brings the earlier lengths back.
TEST_F(SizeDocking, RowsShareTheirLengthAndExpandOneBar)
{
    COXSizeControlBar* pA = NewBar(L"a", 0xE830);
    COXSizeControlBar* pB = NewBar(L"b", 0xE831);
    frame.DockControlBar(pA, AFX_IDW_DOCKBAR_TOP);
    Layout();
    CRect rect = ScreenRect(pA);
    rect.OffsetRect(rect.Width() + 20, 0);
    frame.DockControlBar(pB, AFX_IDW_DOCKBAR_TOP, rect);
    // The wanted lengths need not add up to the row; their ratio of 1 to 3 is what counts.
    pA->m_sizeHorz.cx = 100;
    pB->m_sizeHorz.cx = 300;
    for (int nWidth : {700, 900})
    {
        frame.SetWindowPos(NULL, 0, 0, nWidth, 500, SWP_NOMOVE | SWP_NOZORDER);
        Layout();
        const int a = ScreenRect(pA).Width(), b = ScreenRect(pB).Width();
        // Rounding can put the first width off by a pixel, which tripled gives the tolerance of 3.
        // With a client width of 684, 684 - 8 = 676 is shared as 169 and 507.
        EXPECT_NEAR(3 * a, b, 3) << nWidth;
        // The 8 pixels are the splitter between the two bars; the same gap is checked from the
        // bars' edges below.
        EXPECT_NEAR(ClientWidth() - 8, a + b, 1) << nWidth;
        EXPECT_EQ(ScreenRect(pA).right + 8, ScreenRect(pB).left) << nWidth;
    }

    COXSizeControlBar* pC = NewBar(L"c", 0xE832);
    rect = ScreenRect(pB);
    // The new bar's rectangle starts 10 pixels before the right end of the second bar, which keeps
    // it in that row.
    rect.OffsetRect(rect.Width() - 10, 0);
    frame.DockControlBar(pC, AFX_IDW_DOCKBAR_TOP, rect);
    Layout();
    ASSERT_EQ(ScreenRect(pA).top, ScreenRect(pC).top);
    // The lengths before any expansion, to be compared after the last collapse.
    const int before[] = {ScreenRect(pA).Width(), ScreenRect(pB).Width(), ScreenRect(pC).Width()};
    ASSERT_TRUE(pB->CanExpand());
    COXSizeDockBar* pTop = Dock(AFX_IDW_DOCKBAR_TOP);
    pTop->ExpandBar(pB, TRUE);
    Layout();
    EXPECT_TRUE(pB->IsExpanded());
    EXPECT_FALSE(pA->IsExpanded());
    EXPECT_FALSE(pC->IsExpanded());
    EXPECT_EQ(21, ScreenRect(pA).Width());
    EXPECT_EQ(21, ScreenRect(pC).Width());
    // Expanding another bar while one is expanded keeps the lengths remembered before the first.
    pTop->ExpandBar(pC, TRUE);
    Layout();
    EXPECT_TRUE(pC->IsExpanded());
    EXPECT_FALSE(pB->IsExpanded());
    EXPECT_EQ(21, ScreenRect(pA).Width());
    EXPECT_EQ(21, ScreenRect(pB).Width());
    // Collapsing the third bar must bring back the lengths from before the second was expanded.
    // Had they been remembered anew at the second expansion, the first bar would come back 21
    // pixels wide.
    pTop->ExpandBar(pC, FALSE);
    Layout();
    for (COXSizeControlBar* pBar : {pA, pB, pC}) EXPECT_FALSE(pBar->IsExpanded());
    EXPECT_NEAR(before[0], ScreenRect(pA).Width(), 1);
    EXPECT_NEAR(before[1], ScreenRect(pB).Width(), 1);
    EXPECT_NEAR(before[2], ScreenRect(pC).Width(), 1);
}

// A bar dropped near the bottom of an occupied left dock bar joins the bar there as a tab instead
// of taking a place beside it.
TEST_F(SizeDocking, DropInTheBottomBandMakesTabsAndRemovingOneDissolvesThem)
{
    COXSizeControlBar* pA = NewBar(L"a", 0xE833);
    COXSizeControlBar* pB = NewBar(L"b", 0xE834);
    frame.DockControlBar(pA, AFX_IDW_DOCKBAR_LEFT);
    frame.DockControlBar(pB, AFX_IDW_DOCKBAR_TOP);
    Layout();
    COXSizeDockBar* pLeft = Dock(AFX_IDW_DOCKBAR_LEFT);
    const CRect left = ScreenRect(pLeft);
    CRect drop = ScreenRect(pB);
    // The shift lines the rectangle up with the dock bar's left edge and puts its top 20 pixels
    // above the bottom edge, inside the band that makes tabs.
    drop.OffsetRect(left.left - drop.left, left.bottom - 20 - drop.top);
    ASSERT_EQ(ScreenRect(pA).left, ScreenRect(pB).left) << "the two bars are aligned";
    pLeft->DockControlBar(pB, drop);
    Layout();
    EXPECT_EQ(2, pLeft->m_wndTabStrip.GetTabCount());
    EXPECT_EQ(28, pLeft->GetTabStripHeight());
    EXPECT_EQ(28, ScreenRect(&pLeft->m_wndTabStrip).Height());
    EXPECT_NE(pA->IsWindowVisible(), pB->IsWindowVisible()) << "one tab shows its bar";

    // One tab alone makes no sense, so removing one of two empties the strip: no tabs, no height,
    // and both bars visible again.
    pLeft->m_wndTabStrip.RemoveTab(pB);
    Layout();
    EXPECT_EQ(0, pLeft->m_wndTabStrip.GetTabCount());
    EXPECT_EQ(0, pLeft->GetTabStripHeight());
    EXPECT_TRUE(pA->IsWindowVisible());
    EXPECT_TRUE(pB->IsWindowVisible());
}

// The floating frame adapts to what it holds. A sizable bar gives kind 2, a toolbar kind 1, and
// menu, border style and float size follow from the bar.
TEST_F(SizeDocking, MiniFrameMenuKindAndFloatSize)
{
    COXSizeControlBar* pBar = NewBar(L"floating", 0xE835);
    frame.DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
    Layout();
    frame.FloatControlBar(pBar, CPoint(300, 300));
    // Sent, so the frame is set up before the next line looks at it.
    pBar->SendMessage(WM_OX_INITFLOATFRAME, 0, 0);
    COXSizableMiniDockFrameWnd* pFloat = DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, pBar->GetParentFrame());
    ASSERT_NE(nullptr, pFloat);
    EXPECT_EQ(2, pFloat->GetFrameKind());
    CMenu* pMenu = pFloat->GetSystemMenu(FALSE);
    ASSERT_NE(nullptr, pMenu);
    for (int i = 0; i < (int)pMenu->GetMenuItemCount(); ++i)
    {
        const UINT nID = pMenu->GetMenuItemID(i);
        // GetMenuItemID returns 0 for a separator.
        EXPECT_NE(0u, nID) << "no separator";
        for (UINT nGone : {(UINT)SC_MAXIMIZE, (UINT)SC_MINIMIZE, (UINT)SC_RESTORE, (UINT)SC_TASKLIST})
            EXPECT_NE(nGone, nID);
    }
    CString text;
    // The item keeps its command, SC_CLOSE, and is looked up by it; only the text differs from the
    // usual one.
    pMenu->GetMenuString(SC_CLOSE, text, MF_BYCOMMAND);
    EXPECT_EQ(CString(L"&Hide"), text);

    // Sizing to nothing keeps the float size; the bar's side borders add 2 pixels each.
    const CSize sizeFloat = pBar->m_sizeFloat;
    // An lParam of 0 is a client size of 0 by 0. Storing it would lose the size the bar should
    // float at next time.
    pFloat->SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_EQ(sizeFloat, pBar->m_sizeFloat);
    pBar->SetBarStyle((pBar->GetBarStyle() & ~CBRS_BORDER_ANY) | CBRS_BORDER_LEFT | CBRS_BORDER_RIGHT);
    pFloat->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(200, 100));
    // The width is 200 + 2 + 2 = 204; without top and bottom borders the height stays 100.
    EXPECT_EQ(CSize(204, 100), pBar->m_sizeFloat);

    // Toolbars: a fixed one moves by its borders, a dynamic one sizes on its sides.
    for (DWORD dwSize : {(DWORD)0, (DWORD)CBRS_SIZE_DYNAMIC})
    {
        CToolBar toolbar;
        ASSERT_TRUE(toolbar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | dwSize, 0xE836));
        ASSERT_TRUE(toolbar.SetButtons(kButtonIds, 2));
        toolbar.EnableDocking(CBRS_ALIGN_ANY);
        frame.FloatControlBar(&toolbar, CPoint(100, 100));
        COXSizableMiniDockFrameWnd* pToolFrame = DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, toolbar.GetParentFrame());
        ASSERT_NE(nullptr, pToolFrame);
        // The frame gets this message before its kind and style are read, with the hit test in the
        // low word and the mouse message in the high word of lParam.
        pToolFrame->SendMessage(WM_MOUSEACTIVATE, (WPARAM)frame.m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        EXPECT_EQ(1, pToolFrame->GetFrameKind());
        if (dwSize == 0)
        {
            EXPECT_TRUE(pToolFrame->GetStyle() & MFS_MOVEFRAME);
            EXPECT_FALSE(pToolFrame->GetStyle() & WS_THICKFRAME);
        }
        else
            EXPECT_TRUE(pToolFrame->GetStyle() & MFS_4THICKFRAME);
        // The toolbar lives on the stack of one pass, so its window must go before the pass ends.
        toolbar.DestroyWindow();
    }
}

// A floating mini frame of another class that counts the sizes it is told.
class CountingMiniFrame : public CMiniFrameWnd
{
public:
    // Reset by the test after creation, since creating and showing the window sends sizes of its
    // own.
    int nSizes = 0;
    // The base class would delete the object here, which must not happen to one on the stack.
    void PostNcDestroy() override {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is counted and then handled as usual, so the window behaves like a plain
        // mini frame.
        if (message == WM_SIZE) ++nSizes;
        return CMiniFrameWnd::WindowProc(message, wParam, lParam);
    }
};

// Three floating windows tell the rules apart: a sizable mini frame owned by the main window, one
// owned by another frame, and an owned window of another class. A change of look must reach the
// first and pass by the other two.
TEST_F(SizeDocking, SelectingALookReachesTheOwnedFloatingFrameOnly)
{
    COXSizeControlBar* pBar = NewBar(L"owned", 0xE839);
    frame.FloatControlBar(pBar, CPoint(300, 300));
    COXSizableMiniDockFrameWnd* pFloat = DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, pBar->GetParentFrame());
    ASSERT_NE(nullptr, pFloat);
    CRect client;
    // Measured before the look changes; the expected float size is computed from it.
    pFloat->GetClientRect(client);

    // The floating frame of another frame's bar, owned by that frame and not by the main window.
    DockHostFrame other;
    ASSERT_TRUE(other.Create(NULL, L"other host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 60, 500, 400)));
    other.EnableDocking(CBRS_ALIGN_ANY);
    other.m_pFloatingFrameClass = RUNTIME_CLASS(COXSizableMiniDockFrameWnd);
    COXSizeControlBar foreign(0);
    ASSERT_TRUE(foreign.Create(&other, L"foreign", 0xE83A, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 100)));
    foreign.EnableDocking(CBRS_ALIGN_ANY);
    other.FloatControlBar(&foreign, CPoint(400, 300));
    ASSERT_NE(nullptr, DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, foreign.GetParentFrame()));
    // For a popup window GetParent returns the owner, which is the relation that counts here.
    ASSERT_NE(frame.m_hWnd, ::GetParent(foreign.GetParentFrame()->m_hWnd));

    // A mini frame of another class that the main window owns.
    CountingMiniFrame plain;
    ASSERT_TRUE(
        plain.CreateEx(0, NULL, L"plain", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(100, 350, 250, 450), &frame));
    ASSERT_EQ(frame.m_hWnd, ::GetParent(plain.m_hWnd));
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    plain.nSizes = 0;

    // Float sizes the frames do not show yet: a new layout of the frame takes them back.
    pBar->m_sizeFloat = CSize(333, 222);
    // A value no frame shows works as a marker: it survives where no new size was reported.
    foreign.m_sizeFloat = CSize(333, 222);
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    // The bar takes the frame's client size plus 4 each way, so a client area of 200 by 100 would
    // give 204 by 104.
    EXPECT_EQ(client.Size() + CSize(4, 4), pBar->m_sizeFloat);
    EXPECT_EQ(CSize(333, 222), foreign.m_sizeFloat) << "not owned by the main window";
    EXPECT_EQ(0, plain.nSizes) << "not a sizable mini dock frame";

    // The other frame takes its floating frame and the bar in it along.
    plain.DestroyWindow();
    other.DestroyWindow();
    // The window is gone before the bar's destructor runs at the end of the test.
    EXPECT_EQ(nullptr, foreign.m_hWnd);
}

// A sizable bar that counts its own end.
class CountedBar : public COXSizeControlBar
{
public:
    // Shared by all bars of the class, because the objects themselves are gone when the count is
    // read; the test sets it to 0 first.
    static int s_deleted;
    explicit CountedBar(int nStyle) : COXSizeControlBar(nStyle) {}
    ~CountedBar() override { ++s_deleted; }
};
int CountedBar::s_deleted = 0;

// Only bars made for it are ended by DestroyFrameBars, and a bar names its style: a default with
// the clean-up flag would hand bars on the stack or inside other objects to it.
TEST_F(SizeDocking, DestroyFrameBarsEndsTheFramesCleanUpBarsOnly)
{
    // A bar cannot be made without naming its style, so the clean-up flag is always asked for
    // openly.
    EXPECT_FALSE(std::is_default_constructible<COXSizeControlBar>::value);
    CountedBar::s_deleted = 0;
    CFrameWnd* pOther = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(pOther->Create(NULL, L"other", WS_OVERLAPPEDWINDOW, CRect(600, 40, 900, 300)));
    const CRect rect(0, 0, 200, 100);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    // Bars with this flag are made with new, as DestroyFrameBars deletes them.
    CountedBar* pDocked = new CountedBar(OXSCB_FRAME_CLEANUP);
    ASSERT_TRUE(pDocked->Create(&frame, L"docked", 0xE838, dwStyle, rect));
    pDocked->EnableDocking(CBRS_ALIGN_ANY);
    frame.DockControlBar(pDocked, AFX_IDW_DOCKBAR_LEFT);
    CountedBar* pFloating = new CountedBar(OXSCB_FRAME_CLEANUP);
    ASSERT_TRUE(pFloating->Create(&frame, L"floating", 0xE839, dwStyle, rect));
    pFloating->EnableDocking(CBRS_ALIGN_ANY);
    frame.FloatControlBar(pFloating, CPoint(300, 300));
    // Made without the flag and owned by the fixture, so both clean-ups must leave it alone.
    COXSizeControlBar* pPlain = NewBar(L"plain", 0xE83A);
    frame.DockControlBar(pPlain, AFX_IDW_DOCKBAR_TOP);
    CountedBar* pForeign = new CountedBar(OXSCB_FRAME_CLEANUP);
    ASSERT_TRUE(pForeign->Create(pOther, L"foreign", 0xE83B, dwStyle, rect));
    new CountedBar(OXSCB_FRAME_CLEANUP); // never given a window
    Layout();
    // The handles are kept apart, because the objects they come from are deleted further down.
    const HWND hDocked = pDocked->m_hWnd, hFloating = pFloating->m_hWnd, hForeign = pForeign->m_hWnd;

    // The frame's own clean-up bars, docked or floating, lose their windows; a bar without a window
    // is deleted.
    COXSizeControlBar::DestroyFrameBars(&frame);
    EXPECT_FALSE(::IsWindow(hDocked));
    EXPECT_FALSE(::IsWindow(hFloating));
    EXPECT_TRUE(::IsWindow(pPlain->m_hWnd));
    EXPECT_TRUE(::IsWindow(hForeign));
    // The one counted is the bar that never had a window; the docked and the floating bar still
    // exist as objects.
    EXPECT_EQ(1, CountedBar::s_deleted);
    // The next clean-up deletes the bars whose windows are gone.
    COXSizeControlBar::DestroyFrameBars(&frame);
    // The docked and the floating bar are added: 1 + 2 = 3. The foreign bar still has its window
    // and stays.
    EXPECT_EQ(3, CountedBar::s_deleted);
    EXPECT_TRUE(::IsWindow(hForeign));
    EXPECT_TRUE(::IsWindow(pPlain->m_hWnd));

    pOther->DestroyWindow();
    EXPECT_FALSE(::IsWindow(hForeign));
    // The foreign bar lost its window with its own frame, so it is now deleted even though the
    // call names the fixture's frame.
    COXSizeControlBar::DestroyFrameBars(&frame);
    EXPECT_EQ(4, CountedBar::s_deleted);
}

TEST_F(SizeDocking, ClosingADestroyOnCloseBarDeletesItOnce)
{
    COXSizeControlBar* pBar = new COXSizeControlBar(OXSCB_DESTROY_ON_CLOSE);
    ASSERT_TRUE(pBar->Create(&frame, L"once", 0xE837, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 200, 100)));
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    frame.FloatControlBar(pBar, CPoint(300, 300));
    CFrameWnd* pFloat = pBar->GetParentFrame();
    ASSERT_NE(nullptr, pFloat);
    // Both handles are read before the close, since the pointers must not be used after it.
    const HWND hFloat = pFloat->m_hWnd, hBar = pBar->m_hWnd;
    // Sent, so the frame and the bar in it have been closed when the call returns.
    pFloat->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hFloat));
    EXPECT_FALSE(::IsWindow(hBar));
}

// The frame is painted on the real screen and captured from there, once with the mouse away and
// once with it on the close button.
TEST_F(SizeDocking, XPMiniFrameBorderCaptionAndHotCloseButton)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    COXSkinXP* pLook = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
    COXSizeControlBar* pBar = NewBar(L"painted", 0xE838);
    frame.DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
    Layout();
    frame.FloatControlBar(pBar, CPoint(200, 200));
    COXSizableMiniDockFrameWnd* pFloat = DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, pBar->GetParentFrame());
    ASSERT_NE(nullptr, pFloat);
    // Nothing may cover the frame, because the capture takes whatever the screen shows. It is not
    // activated by this.
    pFloat->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The cursor is moved away first, so that the close button is painted in its normal look.
    testsupport::ParkCursor();
    // RDW_FRAME includes the non-client area, where the border and caption are, and RDW_UPDATENOW
    // paints before the call returns.
    pFloat->RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    const CRect window = ScreenRect(pFloat);
    testsupport::MemoryCanvas canvas(window.Width(), window.Height());
    ASSERT_TRUE(testsupport::CaptureScreen(window, canvas));
    COXMiniFrameSkinXP* pSkin = dynamic_cast<COXMiniFrameSkinXP*>(pLook->GetMiniFrameSkin());
    ASSERT_NE(nullptr, pSkin);
    // Used directly as canvas coordinates, since the capture starts at the window's upper left
    // corner.
    const CRect caption = pSkin->GetCaptionRect(pFloat);
    EXPECT_EQ(Hex(pLook->GetMiniFrameBorderColor()), Hex(canvas.Pixel(0, window.Height() / 2)));
    // Two pixels in from the left and from the bottom the border colour still shows, while the
    // same column beside the client area has the background colour.
    EXPECT_EQ(Hex(pLook->GetMiniFrameBorderColor()), Hex(canvas.Pixel(2, window.Height() - 3))) << "corner";
    EXPECT_EQ(Hex(pLook->GetMiniFrameBackgroundColor()), Hex(canvas.Pixel(2, caption.bottom + 1)));
    EXPECT_EQ(Hex(pLook->GetCaptionBackgroundColor()), Hex(canvas.Pixel(caption.left + 1, caption.bottom - 1)));
    const int nSide = caption.Height();
    // The close button is a square as high as the caption at its right end. With a caption 16 high
    // that ends at 100, it starts at 84 and the sampled pixel lies at 85.
    const CPoint button(caption.right - nSide + 1, caption.top + 1);
    EXPECT_EQ(Hex(pLook->GetCaptionBackgroundColor()), Hex(canvas.Pixel(button.x, button.y)));

    // Over the close button's first row: its hot look, found with the frame's real client offset
    // (one pixel off, the cursor would miss it).
    ASSERT_TRUE(testsupport::MoveCursorTo(CPoint(window.left + caption.right - nSide / 2, window.top + caption.top)));
    // Drawn by a direct call with the cursor already in place, so the result does not wait for a
    // mouse message.
    pSkin->DrawCloseButton(pFloat);
    ASSERT_TRUE(testsupport::CaptureScreen(window, canvas));
    EXPECT_EQ(Hex(pLook->GetHotItemColor()), Hex(canvas.Pixel(button.x, button.y + 1)));
    // The cursor is shared by the whole desktop, so it is parked again for whatever is painted
    // next.
    testsupport::ParkCursor();
}

} // namespace
