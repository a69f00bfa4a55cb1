// The skinned tab control on a real window of a skinned application: more tabs than fit, so the
// control makes its scroller. In the flat looks the skin paints the tabs (the selected one in the
// face colour, the others lighter), leaves out what the scroller covers, and paints the scroller's
// flat arrows; the display rectangle and borders follow the look.
#include "widgets/skin/OXSkinXP.h"
#include "widgets/skin/OXTabSkin.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>

namespace
{

std::string Hex(COLORREF clr)
{
    char text[32];
    snprintf(text, sizeof(text), "(%d,%d,%d)", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    return text;
}

// What a window shows on screen now, after painting it.
void CaptureScreen(HWND hWnd, testsupport::MemoryCanvas& canvas)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testsupport::PumpUntilIdle();
    HDC hDC = ::GetDC(hWnd);
    ::BitBlt(canvas.dc(), 0, 0, canvas.width(), canvas.height(), hDC, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, hDC);
    ::GdiFlush();
}

class SkinnedTabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, testsupport::CreateHostWindow(
                               host, testsupport::HostOptions().Topmost().ShownWithoutActivation().Popup().At(
                                         20, 20, 260, 120)));
        ASSERT_TRUE(
            tabs.Create(WS_CHILD | WS_VISIBLE | TCS_SINGLELINE | TCS_FOCUSNEVER, CRect(0, 0, 240, 100), &host, 7));
        tabs.SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
        for (int i = 0; i < 10; ++i)
        {
            CString text;
            text.Format(L"Tab number %d", i);
            tabs.InsertItem(i, text);
        }
        tabs.SetCurSel(0);
        ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
        canvas.reset(new testsupport::MemoryCanvas(240, 100, RGB(0, 128, 0)));
        CaptureScreen(tabs.m_hWnd, *canvas);
        ASSERT_TRUE(tabs.IsScrollerAttached());
    }
    void TearDown() override
    {
        if (host.m_hWnd != NULL) host.DestroyWindow();
    }
    CRect Item(int i)
    {
        CRect rect;
        tabs.GetItemRect(i, rect);
        return rect;
    }
    CRect ScrollerClient()
    {
        CRect rect;
        tabs.GetScroller()->GetClientRect(rect);
        return rect;
    }
    void CaptureScroller(testsupport::MemoryCanvas& c) { CaptureScreen(tabs.GetScroller()->m_hWnd, c); }

    COXSkinnedApp app;
    CWnd host;
    COXSkinnedTabCtrl tabs;
    std::unique_ptr<testsupport::MemoryCanvas> canvas;
};

TEST_F(SkinnedTabs, OfficeXPPaintsTheSelectedTabInTheFaceAndTheOthersLighter)
{
    COXSkinXP* pLook = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    EXPECT_EQ(pLook->GetTabSkin(), tabs.GetTabSkin());
    const CRect selected = Item(0), other = Item(1);
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNFACE)), Hex(canvas->Pixel(selected.left + 1, selected.top + 1)));
    EXPECT_EQ(Hex(pLook->GetLighterFaceColor()), Hex(canvas->Pixel(other.left + 1, other.top + 1)));
    // The selected tab's raised edges; a separator at the right of an unselected one.
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(canvas->Pixel(selected.left, selected.top + 4)));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas->Pixel(selected.right - 1, selected.top + 4)));
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNSHADOW)), Hex(canvas->Pixel(other.right - 1, other.top + 4)));
    // The text of an unselected tab in the look's tab colour.
    EXPECT_GT(canvas->CountColour(other, pLook->GetTabColor()), 5);

    // In Classic the control paints itself again.
    ASSERT_TRUE(app.SetCurrentSkin(L"Classic"));
    EXPECT_NE(nullptr, dynamic_cast<COXTabSkinClassic*>(tabs.GetTabSkin()));
    CaptureScreen(tabs.m_hWnd, *canvas);
    EXPECT_EQ(0, canvas->CountColour(other, pLook->GetTabColor()));
    EXPECT_GT(canvas->CountColour(other, ::GetSysColor(COLOR_BTNTEXT)), 5);
}

TEST_F(SkinnedTabs, TabsAtTheBottomAreRaisedDownwards)
{
    tabs.ModifyStyle(0, TCS_BOTTOM);
    tabs.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    CaptureScreen(tabs.m_hWnd, *canvas);
    const CRect selected = Item(0);
    ASSERT_GT(selected.top, 50);
    CRect display(0, 0, 240, 100);
    tabs.AdjustRect(FALSE, display);
    // White down the left, black along the bottom and the right; the strip below in the lighter face
    // with a black line on top of it.
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(canvas->Pixel(selected.left, selected.top + 4)));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas->Pixel(selected.left + 4, selected.bottom - 1)));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas->Pixel(selected.right - 1, selected.top + 4)));
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNFACE)), Hex(canvas->Pixel(selected.left + 1, selected.top + 1)));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(canvas->Pixel(120, display.bottom + 2)));
}

TEST_F(SkinnedTabs, Office2003PaintsTheTabsWithGradients)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office 2003"));
    COXSkin2003* pLook = dynamic_cast<COXSkin2003*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    CaptureScreen(tabs.m_hWnd, *canvas);
    const CRect selected = Item(0), other = Item(1);
    testsupport::MemoryCanvas reference(2, selected.Height(), 0);
    CDC* pDC = CDC::FromHandle(reference.dc());
    pLook->DrawGradient(pDC, CRect(0, 0, 1, selected.Height()), pLook->GetCaptionGradientStartColor(),
                        pLook->GetDockbarBackgroundColor(), TRUE);
    pLook->DrawGradient(pDC, CRect(1, 0, 2, other.Height()), pLook->GetToolbarGradientEndColor(),
                        pLook->GetToolbarGradientStartColor(), TRUE);
    EXPECT_EQ(Hex(reference.Pixel(0, 1)), Hex(canvas->Pixel(selected.left + 1, selected.top + 1)));
    EXPECT_EQ(Hex(reference.Pixel(1, 1)), Hex(canvas->Pixel(other.left + 1, other.top + 1)));
    // The separator of an unselected tab in the look's border colour.
    EXPECT_EQ(Hex(pLook->GetBorderColor()), Hex(canvas->Pixel(other.right - 1, other.top + 4)));
    // The display area's background.
    EXPECT_EQ(Hex(pLook->GetDockbarBackgroundColor()), Hex(canvas->Pixel(120, 80)));
}

TEST_F(SkinnedTabs, WhatTheScrollerCoversIsNotPainted)
{
    const CRect client(0, 0, 240, 100);
    const CRect scroller = ScrollerClient();
    const int nScrollerLeft = client.Width() - scroller.Width();
    // A tab reaches under the scroller.
    int nUnder = -1;
    for (int i = 0; i < tabs.GetItemCount() && nUnder < 0; ++i)
        if (Item(i).left < nScrollerLeft && Item(i).right > nScrollerLeft) nUnder = i;
    ASSERT_GE(nUnder, 0);
    // Move the scroller out of the way (the skin still counts it where the control put it).
    CRect rectUpDown;
    tabs.GetScroller()->GetWindowRect(rectUpDown);
    tabs.ScreenToClient(rectUpDown);
    tabs.GetScroller()->SetWindowPos(NULL, 0, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CaptureScreen(tabs.m_hWnd, *canvas);
    COXSkinXP* pLook = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
    const CRect row(nScrollerLeft, Item(nUnder).top + 1, client.right, Item(nUnder).bottom - 1);
    EXPECT_EQ(row.Width() * row.Height(), canvas->CountColour(row, pLook->GetLighterFaceColor()));
    // Left of the edge the tab is there, text and all.
    const CRect before(Item(nUnder).left + 1, row.top, nScrollerLeft, row.bottom);
    EXPECT_LT(canvas->CountColour(before, pLook->GetLighterFaceColor()), before.Width() * before.Height());
    tabs.GetScroller()->SetWindowPos(NULL, rectUpDown.left, rectUpDown.top, 0, 0,
                                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TEST_F(SkinnedTabs, TheScrollerShowsWhichWayItCanScroll)
{
    COXSkinXP* pLook = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
    const CRect client = ScrollerClient();
    // The arrow areas: from l = 2 two halves of h = (width - 4) / 2, below the top 2 pixels.
    const int l = 2, h = (client.Width() - 4) / 2;
    const int yCentre = (2 + client.bottom) / 2;
    const int xLeft = (l + l + h - 1) / 2, xRight = (l + h + l + 2 * h - 1) / 2;
    CRect screen;
    tabs.GetScroller()->GetWindowRect(screen);
    testsupport::MemoryCanvas c(client.Width(), client.Height(), RGB(0, 128, 0));

    // Position 0, the cursor over the left arrow: hollow, and no hot frame.
    ASSERT_EQ(0, (int)tabs.GetScroller()->SendMessage(UDM_GETPOS32, 0, 0));
    ::SetCursorPos(screen.left + xLeft, screen.top + yCentre);
    CaptureScroller(c);
    const COLORREF arrow = pLook->GetTabColor();
    const COLORREF face = pLook->GetLighterFaceColor();
    EXPECT_EQ(Hex(arrow), Hex(c.Pixel(xLeft - 2, yCentre))); // the tip
    EXPECT_EQ(Hex(face), Hex(c.Pixel(xLeft + 1, yCentre)));  // inside: hollow
    EXPECT_EQ(Hex(face), Hex(c.Pixel(l, 3)));                // no frame
    EXPECT_EQ(Hex(face), Hex(c.Pixel(l + h - 2, client.bottom - 1)));
    // The right arrow can scroll: filled, pointing right, in its own half.
    EXPECT_EQ(Hex(arrow), Hex(c.Pixel(xRight + 2, yCentre)));
    EXPECT_EQ(Hex(arrow), Hex(c.Pixel(xRight - 1, yCentre)));

    // Scrolled on: the left arrow fills and, under the cursor, is framed raised.
    tabs.GetScroller()->SendMessage(UDM_SETPOS32, 0, 1);
    CaptureScroller(c);
    EXPECT_EQ(Hex(arrow), Hex(c.Pixel(xLeft + 1, yCentre)));
    EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(c.Pixel(l, 3)));
    EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(c.Pixel(l + h - 2, client.bottom - 1)));
    tabs.GetScroller()->SendMessage(UDM_SETPOS32, 0, 0);
}

// A window with a client edge whose non-client area a tab skin paints, as the skinned tab control
// has it paint its own (Wine's tab control keeps no non-client area to paint in).
class EdgedWindow : public CWnd
{
public:
    COXTabSkin* pSkin = NULL;

protected:
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (nMsg == WM_NCPAINT && pSkin != NULL)
        {
            pSkin->DrawNonClient(this);
            return 0;
        }
        return CWnd::WindowProc(nMsg, wParam, lParam);
    }
};

TEST(TabSkins, TheFlatLooksFrameTheClientEdgeInFaceAndDarkShadow)
{
    testsupport::HostOptions options;
    options.Popup().ShownWithoutActivation().Topmost().At(300, 300, 80, 60).Background(COLOR_WINDOW);
    options.exStyle |= WS_EX_CLIENTEDGE;
    EdgedWindow window;
    ASSERT_NE(nullptr, testsupport::CreateHostWindow(window, options));
    CRect rectWindow, rectClient;
    window.GetWindowRect(rectWindow);
    window.GetClientRect(rectClient);
    ASSERT_EQ(rectWindow.Width() - 4, rectClient.Width()); // two pixels of edge on each side
    testsupport::MemoryCanvas c(rectWindow.Width(), rectWindow.Height(), RGB(0, 128, 0));
    auto paint = [&](COXTabSkin* pSkin)
    {
        window.pSkin = pSkin;
        window.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_UPDATENOW);
        testsupport::PumpUntilIdle();
        HDC hDC = ::GetWindowDC(window.m_hWnd);
        ::BitBlt(c.dc(), 0, 0, c.width(), c.height(), hDC, 0, 0, SRCCOPY);
        ::ReleaseDC(window.m_hWnd, hDC);
        ::GdiFlush();
    };
    const int r = rectWindow.Width() - 1, b = rectWindow.Height() - 1;
    COXSkinXP xp;
    COXSkin2003 unthemed(L"NoSuchThemeLibrary.dll");
    for (COXSkin* pLook : std::initializer_list<COXSkin*>{&xp, &unthemed})
    {
        paint(pLook->GetTabSkin());
        const std::string look = CStringA(pLook->GetName()).GetString();
        for (CPoint outer : {CPoint(0, 0), CPoint(r, b), CPoint(r / 2, 0), CPoint(0, b / 2)})
            EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNFACE)), Hex(c.Pixel(outer.x, outer.y))) << look;
        for (CPoint inner : {CPoint(1, 1), CPoint(r - 1, b - 1), CPoint(r / 2, 1), CPoint(1, b / 2)})
            EXPECT_EQ(Hex(::GetSysColor(COLOR_3DDKSHADOW)), Hex(c.Pixel(inner.x, inner.y))) << look;
        EXPECT_EQ(Hex(::GetSysColor(COLOR_WINDOW)), Hex(c.Pixel(r / 2, b / 2))) << look; // the client untouched
    }
    // Classic leaves the edge to the system: sunken, shadowed at the top left.
    COXTabSkinClassic classic;
    paint(&classic);
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNSHADOW)), Hex(c.Pixel(0, 0)));
    window.pSkin = NULL;
    window.DestroyWindow();
}

TEST(TabSkins, DisplayRectangleBorderAndBackgroundOfTheFlatLooks)
{
    COXSkinXP xp;
    COXSkin2003 unthemed(L"NoSuchThemeLibrary.dll");
    testsupport::HostWindow host;
    COXTabSkinXP* pSkin = dynamic_cast<COXTabSkinXP*>(xp.GetTabSkin());
    ASSERT_NE(nullptr, pSkin);
    // Host client 400 x 300 less its frame: sides closer than 8 pixels are pushed out.
    CRect client;
    host.GetClientRect(client);
    CRect rect(client.left + 2, client.top + 20, client.right - 10, client.bottom - 3);
    pSkin->AdjustDisplayRect(rect, 2, &host);
    EXPECT_EQ(CRect(client.left, client.top + 20, client.right - 10, client.bottom - 1), rect);

    testsupport::MemoryCanvas c(10, 10, RGB(0, 128, 0));
    CDC* pDC = CDC::FromHandle(c.dc());
    CRect all(0, 0, 10, 10);
    pSkin->FillBackground(pDC, all, &host);
    EXPECT_EQ(100, c.CountColour(all, ::GetSysColor(COLOR_BTNFACE)));
    unthemed.GetTabSkin()->FillBackground(pDC, all, &host);
    EXPECT_EQ(100, c.CountColour(all, unthemed.GetDockbarBackgroundColor()));
    c.Fill(RGB(0, 128, 0));
    pSkin->DrawBorder(pDC, all, &host);
    EXPECT_EQ(36, c.CountColour(all, xp.GetBorderColor()));
    COXTabSkinClassic classic;
    CRect unchanged = rect;
    classic.AdjustDisplayRect(unchanged, 5, &host);
    EXPECT_EQ(rect, unchanged);
}

} // namespace
