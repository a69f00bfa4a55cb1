// The menu skins: item layout per look, the item text with its accelerator, separators and the
// dimmed background drawn into memory canvases, and in a skinned application a real owner-drawn
// bitmap menu whose popup window the flat look's procedure paints: border, image column, the drop
// shadow (computed once, then replayed from its cache) and the join to the menu-bar button.
#include "widgets/skin/OXMenuSkin.h"
#include "widgets/skin/OXSkinXP.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <map>

namespace
{

const COLORREF kBackground = RGB(0, 128, 0);

std::string Hex(COLORREF clr)
{
    char text[32];
    snprintf(text, sizeof(text), "(%d,%d,%d)", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    return text;
}

// A system colour changed for one scope.
class SystemColour
{
public:
    SystemColour(int nIndex, COLORREF clr) : m_nIndex(nIndex), m_clrOld(::GetSysColor(nIndex))
    {
        ::SetSysColors(1, &m_nIndex, &clr);
    }
    ~SystemColour() { ::SetSysColors(1, &m_nIndex, &m_clrOld); }

private:
    int m_nIndex;
    COLORREF m_clrOld;
};

// A bitmap menu measured as a menu of 16-pixel images and texts would be.
class MeasuredMenu : public COXBitmapMenu
{
public:
    MeasuredMenu()
    {
        m_nBitmapExtent = 16;
        m_nTextHeight = 14;
        m_nStringExtent = 60;
        m_nAcceleratorExtent = 40;
    }
};

TEST(MenuSkins, LayoutValuesOfTheLooks)
{
    COXMenuSkinClassic classic;
    COXSkinXP xp;
    const int classicValues[] = {2, 0, 8, 2, 3, 4, 3, 8, 0, 12};
    const int flatValues[] = {3, 5, 15, 12, 6, 10, 4, 3, 16, 16};
    for (int i = 0; i < COXMenuSkin::LayoutCount; ++i)
    {
        EXPECT_EQ(classicValues[i], classic.GetLayoutValues()[i]) << i;
        EXPECT_EQ(flatValues[i], xp.GetMenuSkin()->GetLayoutValues()[i]) << i;
    }
    // Separators: XP half the height and one more; Classic keeps it.
    UINT height = 9;
    xp.GetMenuSkin()->AdjustSeparatorHeight(&height);
    EXPECT_EQ(5u, height);
    height = 9;
    classic.AdjustSeparatorHeight(&height);
    EXPECT_EQ(9u, height);
}

TEST(MenuSkins, ItemRectanglesPerLook)
{
    COXMenuSkinClassic classic;
    COXSkinXP xp;
    MeasuredMenu menu;
    CImageList images;
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    CBitmap bitmap;
    bitmap.Attach(testsupport::MakeBitmap(16, 16, RGB(1, 2, 3)));
    images.Add(&bitmap, RGB(255, 0, 255));
    OXMENUIMAGEINFO image;
    image.m_pImageList = &images;
    image.m_nIndex = 0;
    struct Case
    {
        const char* look;
        COXMenuSkin* pSkin;
        BOOL bCheckImage;
        CRect frame, image, text, accel;
    };
    // The item (0, 10, 200, 32): images centred in its height, texts 14 high centred too.
    const Case cases[] = {
        {"Classic", &classic, FALSE, CRect(0, 11, 20, 31), CRect(2, 13, 18, 29), CRect(26, 14, 86, 28),
         CRect(122, 14, 162, 28)},
        {"XP", xp.GetMenuSkin(), FALSE, CRect(1, 11, 21, 31), CRect(3, 13, 19, 29), CRect(34, 14, 94, 28),
         CRect(124, 14, 164, 28)},
        {"XP check image", xp.GetMenuSkin(), TRUE, CRect(1, 11, 21, 31), CRect(4, 13, 20, 29), CRect(34, 14, 94, 28),
         CRect(124, 14, 164, 28)},
    };
    for (const Case& c : cases)
    {
        image.m_bCheckImage = c.bCheckImage;
        CRect item(0, 10, 200, 32), frame, imageRect, text, accel;
        c.pSkin->CalcItemRects(0, &image, item, frame, imageRect, text, accel, &menu);
        EXPECT_EQ(c.frame, frame) << c.look;
        EXPECT_EQ(c.image, imageRect) << c.look;
        EXPECT_EQ(c.text, text) << c.look;
        EXPECT_EQ(c.accel, accel) << c.look;
    }
}

TEST(MenuSkins, AnItemTextSplitsAtItsTab)
{
    COXSkinXP xp;
    for (COXMenuSkin* pSkin : {static_cast<COXMenuSkin*>(new COXMenuSkinClassic), xp.GetMenuSkin()})
    {
        testsupport::MemoryCanvas c(200, 20, RGB(255, 255, 255));
        CDC* pDC = CDC::FromHandle(c.dc());
        pDC->SelectStockObject(DEFAULT_GUI_FONT);
        CRect text(10, 2, 70, 18), accel(100, 2, 190, 18);
        pSkin->DrawItemText(pDC, 0, L"Open\tCtrl+O", text, accel);
        const COLORREF ink = ::GetSysColor(COLOR_MENUTEXT);
        // "Open" from the text rectangle's left, "Ctrl+O" ending at the accelerator's right.
        EXPECT_GT(c.CountColour(CRect(10, 0, 40, 20), ink), 5);
        EXPECT_EQ(0, c.CountColour(CRect(40, 0, 100, 20), ink));
        EXPECT_GT(c.CountColour(CRect(160, 0, 190, 20), ink), 5);
        EXPECT_EQ(0, c.CountColour(CRect(100, 0, 140, 20), ink));
        EXPECT_EQ(0, c.CountColour(CRect(190, 0, 200, 20), ink));
        // Without a tab there is no accelerator.
        c.Fill(RGB(255, 255, 255));
        pSkin->DrawItemText(pDC, 0, L"Open", text, accel);
        EXPECT_EQ(0, c.CountColour(accel, ink));
        // Disabled in XP: the look's disabled colour, never embossed.
        if (pSkin == xp.GetMenuSkin())
        {
            c.Fill(RGB(255, 255, 255));
            pSkin->DrawItemText(pDC, ODS_DISABLED, L"Open", text, accel);
            EXPECT_GT(c.CountColour(text, xp.GetMenuDisabledTextColor()), 5);
        }
        else
            delete pSkin;
    }
}

TEST(MenuSkins, SeparatorsAndBackgrounds)
{
    COXSkinXP xp;
    MeasuredMenu menu;
    {
        // XP: the column up to C + v1 + v0 = 24, a line from v2 + C + v0 = 34 at the middle.
        testsupport::MemoryCanvas c(100, 9, kBackground);
        CRect rect(0, 0, 100, 9);
        xp.GetMenuSkin()->DrawSeparator(CDC::FromHandle(c.dc()), rect, &menu);
        EXPECT_EQ(Hex(xp.GetToolbarBackgroundColor()), Hex(c.Pixel(23, 4)));
        EXPECT_EQ(Hex(xp.GetMenuBackgroundColor()), Hex(c.Pixel(24, 2)));
        EXPECT_EQ(Hex(xp.GetSeparatorColor()), Hex(c.Pixel(34, 4)));
        EXPECT_EQ(Hex(xp.GetSeparatorColor()), Hex(c.Pixel(99, 4)));
        EXPECT_EQ(Hex(xp.GetMenuBackgroundColor()), Hex(c.Pixel(33, 4)));
    }
    {
        // Classic, a dimmed item: a checkerboard of MENU and BTNHIGHLIGHT, the run's first line.
        // The menu colour is set apart from the highlight for the case (and set back after it).
        SystemColour menuApart(COLOR_MENU, RGB(200, 200, 200));
        COXMenuSkinClassic classic;
        testsupport::MemoryCanvas c(100, 20, kBackground);
        CRect item(0, 0, 100, 20), frame(0, 0, 0, 0);
        classic.DrawItemBackground(CDC::FromHandle(c.dc()), OXMIS_DIMMED | OXMIS_DIMMED_FIRST, NULL, item, frame,
                                   &menu);
        const COLORREF menuColour = ::GetSysColor(COLOR_MENU), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        ASSERT_NE(menuColour, light);
        // The text area from C + v0 + 1 = 19.
        EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNSHADOW)), Hex(c.Pixel(50, 0)));
        for (int y = 4; y < 6; ++y)
            for (int x = 40; x < 42; ++x)
            {
                const COLORREF here = c.Pixel(x, y);
                EXPECT_TRUE(here == menuColour || here == light) << x << "," << y;
                EXPECT_NE(here, c.Pixel(x + 1, y)) << x << "," << y;
                EXPECT_NE(here, c.Pixel(x, y + 1)) << x << "," << y;
            }
        EXPECT_EQ(Hex(kBackground), Hex(c.Pixel(18, 5)));
        // A selected item: the highlight.
        c.Fill(kBackground);
        classic.DrawItemBackground(CDC::FromHandle(c.dc()), ODS_SELECTED, NULL, item, frame, &menu);
        EXPECT_EQ(Hex(::GetSysColor(COLOR_HIGHLIGHT)), Hex(c.Pixel(50, 5)));
    }
    {
        // XP: a selected item is framed in the highlight border around the hot colour.
        testsupport::MemoryCanvas c(100, 20, kBackground);
        CRect item(0, 0, 100, 20), frame(0, 0, 0, 0);
        xp.GetMenuSkin()->DrawItemBackground(CDC::FromHandle(c.dc()), ODS_SELECTED, NULL, item, frame, &menu);
        EXPECT_EQ(Hex(xp.GetHighlightBorderColor()), Hex(c.Pixel(0, 0)));
        EXPECT_EQ(Hex(xp.GetHotItemColor()), Hex(c.Pixel(50, 10)));
        c.Fill(kBackground);
        xp.GetMenuSkin()->DrawItemBackground(CDC::FromHandle(c.dc()), OXMIS_DIMMED, NULL, item, frame, &menu);
        EXPECT_EQ(Hex(xp.GetDarkerFaceColor()), Hex(c.Pixel(5, 10)));
        EXPECT_EQ(Hex(xp.GetMenuBackgroundColor()), Hex(c.Pixel(50, 10)));
    }
}

TEST(MenuSkins, ImagesFramesArrowsAndInsertMarks)
{
    COXSkinXP xp;
    COXSkin2003 unthemed(L"NoSuchThemeLibrary.dll");
    MeasuredMenu menu;
    const COLORREF kInk = RGB(200, 30, 30);
    CImageList images;
    images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    CBitmap bitmap;
    bitmap.Attach(testsupport::MakeBitmap(16, 16, RGB(255, 0, 255), RECT{2, 2, 14, 14}, kInk));
    images.Add(&bitmap, RGB(255, 0, 255));
    OXMENUIMAGEINFO image;
    image.m_pImageList = &images;
    image.m_nIndex = 0;
    CRect rect(10, 10, 26, 26);
    {
        // XP, selected: the image floats 1 pixel up and left over its BTNSHADOW shadow.
        testsupport::MemoryCanvas c(40, 40, kBackground);
        xp.GetMenuSkin()->DrawImage(CDC::FromHandle(c.dc()), ODS_SELECTED, &image, rect, &menu);
        EXPECT_EQ(Hex(kInk), Hex(c.Pixel(11, 11)));
        EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNSHADOW)), Hex(c.Pixel(24, 24)));
        EXPECT_EQ(144, c.CountColour(CRect(0, 0, 40, 40), kInk));
        // 2003: no shadow; disabled: monochrome BTNSHADOW.
        c.Fill(kBackground);
        unthemed.GetMenuSkin()->DrawImage(CDC::FromHandle(c.dc()), ODS_SELECTED, &image, rect, &menu);
        EXPECT_EQ(Hex(kInk), Hex(c.Pixel(12, 12)));
        EXPECT_EQ(0, c.CountColour(CRect(0, 0, 40, 40), ::GetSysColor(COLOR_BTNSHADOW)));
        c.Fill(kBackground);
        unthemed.GetMenuSkin()->DrawImage(CDC::FromHandle(c.dc()), ODS_DISABLED, &image, rect, &menu);
        EXPECT_EQ(144, c.CountColour(CRect(0, 0, 40, 40), ::GetSysColor(COLOR_BTNSHADOW)));
        // A check image shows only for a checked item, in every look.
        image.m_bCheckImage = TRUE;
        for (COXMenuSkin* pSkin : {xp.GetMenuSkin(), unthemed.GetMenuSkin()})
        {
            c.Fill(kBackground);
            pSkin->DrawImage(CDC::FromHandle(c.dc()), 0, &image, rect, &menu);
            EXPECT_EQ(1600, c.CountColour(CRect(0, 0, 40, 40), kBackground));
        }
        image.m_bCheckImage = FALSE;
    }
    {
        // Classic image frames: sunken when checked, raised when selected, none for a check image.
        COXMenuSkinClassic classic;
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        struct Case
        {
            UINT nState;
            BOOL bCheckImage;
            COLORREF topLeft, bottomRight;
        };
        for (const Case& c : {Case{ODS_CHECKED, FALSE, shadow, light}, Case{ODS_SELECTED, FALSE, light, shadow},
                              Case{ODS_SELECTED, TRUE, kBackground, kBackground},
                              Case{ODS_SELECTED | ODS_DISABLED, FALSE, kBackground, kBackground}})
        {
            testsupport::MemoryCanvas canvas(40, 40, kBackground);
            image.m_bCheckImage = c.bCheckImage;
            CRect frame(5, 5, 30, 30);
            classic.DrawImageFrame(CDC::FromHandle(canvas.dc()), c.nState, &image, frame, &menu);
            EXPECT_EQ(Hex(c.topLeft), Hex(canvas.Pixel(5, 5))) << c.nState << c.bCheckImage;
            EXPECT_EQ(Hex(c.bottomRight), Hex(canvas.Pixel(29, 29))) << c.nState << c.bCheckImage;
        }
        image.m_bCheckImage = FALSE;
    }
    {
        // XP: a checked item's image frame, pressed when selected.
        testsupport::MemoryCanvas c(40, 40, kBackground);
        CRect frame(5, 5, 30, 30);
        xp.GetMenuSkin()->DrawImageFrame(CDC::FromHandle(c.dc()), 0, &image, frame, &menu);
        EXPECT_EQ(1600, c.CountColour(CRect(0, 0, 40, 40), kBackground));
        xp.GetMenuSkin()->DrawImageFrame(CDC::FromHandle(c.dc()), ODS_CHECKED, &image, frame, &menu);
        EXPECT_EQ(Hex(xp.GetHighlightBorderColor()), Hex(c.Pixel(5, 5)));
        EXPECT_EQ(Hex(xp.GetCheckedItemColor()), Hex(c.Pixel(15, 15)));
        xp.GetMenuSkin()->DrawImageFrame(CDC::FromHandle(c.dc()), ODS_CHECKED | ODS_SELECTED, &image, frame, &menu);
        EXPECT_EQ(Hex(xp.GetPressedItemColor()), Hex(c.Pixel(15, 15)));
    }
    {
        // The submenu arrow: a Marlett glyph (smoothed, so no pixel is darker than its colour),
        // disabled in the light separator colour (XP), else in the dark menu text colour.
        testsupport::MemoryCanvas c(30, 30, RGB(255, 255, 255));
        CRect arrow(0, 0, 30, 30);
        auto darkest = [&]()
        {
            int nDarkest = 255 * 3;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x)
                {
                    const COLORREF p = c.Pixel(x, y);
                    nDarkest = std::min(nDarkest, GetRValue(p) + GetGValue(p) + GetBValue(p));
                }
            return nDarkest;
        };
        auto sum = [](COLORREF p)
        {
            return GetRValue(p) + GetGValue(p) + GetBValue(p);
        };
        xp.GetMenuSkin()->DrawSubmenuArrow(CDC::FromHandle(c.dc()), arrow, ODS_DISABLED);
        const int nDisabled = darkest();
        EXPECT_LT(nDisabled, 255 * 3);
        EXPECT_GE(nDisabled, sum(xp.GetSeparatorColor()));
        c.Fill(RGB(255, 255, 255));
        xp.GetMenuSkin()->DrawSubmenuArrow(CDC::FromHandle(c.dc()), arrow, 0);
        EXPECT_LT(darkest(), sum(xp.GetSeparatorColor()));
    }
    {
        // The insert mark: a 3-pixel-high outline at the item's top, 2 pixels in from its sides.
        testsupport::MemoryCanvas c(60, 30, kBackground);
        CDC* pDC = CDC::FromHandle(c.dc());
        pDC->SelectStockObject(BLACK_PEN);
        CRect item(0, 10, 60, 30);
        xp.GetMenuSkin()->DrawInsertMark(pDC, item, TRUE);
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(c.Pixel(2, 8)));
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(c.Pixel(30, 9)));
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(c.Pixel(30, 10)));
        EXPECT_EQ(Hex(RGB(0, 0, 0)), Hex(c.Pixel(58, 10)));
        EXPECT_EQ(Hex(kBackground), Hex(c.Pixel(1, 9)));
        EXPECT_EQ(0, 60 * 7 - c.CountColour(CRect(0, 0, 60, 7), kBackground));
        EXPECT_EQ(0, 60 * 18 - c.CountColour(CRect(0, 12, 60, 30), kBackground));
    }
    {
        // 2003: the item column is a gradient from the light to the dark column colour.
        testsupport::MemoryCanvas c(100, 20, kBackground);
        CRect item(0, 0, 100, 20), frame(0, 0, 0, 0);
        unthemed.GetMenuSkin()->DrawItemBackground(CDC::FromHandle(c.dc()), 0, NULL, item, frame, &menu);
        EXPECT_EQ(Hex(unthemed.GetMenuBackgroundColor()), Hex(c.Pixel(50, 10)));
        EXPECT_NE(c.Pixel(1, 10), c.Pixel(22, 10));
        const COLORREF light = unthemed.GetMenuColumnLightColor(), dark = unthemed.GetMenuColumnDarkColor();
        // From item left - 2, so that the first visible column is already two steps on.
        testsupport::MemoryCanvas reference(26, 1, 0);
        unthemed.DrawGradient(CDC::FromHandle(reference.dc()), CRect(0, 0, 26, 1), light, dark, FALSE);
        EXPECT_EQ(Hex(reference.Pixel(2, 0)), Hex(c.Pixel(0, 10)));
        EXPECT_EQ(Hex(reference.Pixel(25, 0)), Hex(c.Pixel(23, 10)));
    }
}

// The owner-drawn bitmap menu of the host: three items measured and drawn through the current
// look's menu skin.
class HostMenu : public MeasuredMenu
{
public:
    explicit HostMenu(COXSkinnedApp& app) : m_app(app) {}
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasure) override
    {
        lpMeasure->itemWidth = 160;
        lpMeasure->itemHeight = 22;
    }
    void DrawItem(LPDRAWITEMSTRUCT lpDraw) override
    {
        COXMenuSkin* pSkin = m_app.GetCurrentSkin()->GetMenuSkin();
        CDC* pDC = CDC::FromHandle(lpDraw->hDC);
        CRect item(lpDraw->rcItem), frame, image, text, accel;
        pSkin->CalcItemRects(lpDraw->itemState, NULL, item, frame, image, text, accel, this);
        pSkin->DrawItemBackground(pDC, lpDraw->itemState, NULL, item, frame, this);
        pSkin->DrawItemText(pDC, lpDraw->itemState, L"Open\tCtrl+O", text, accel);
    }

private:
    COXSkinnedApp& m_app;
};

// Popup menu windows of this thread go through the current look's window procedure.
class PopupSubclasser
{
public:
    explicit PopupSubclasser(COXSkinnedApp& app)
    {
        s_pApp = &app;
        m_hHook = ::SetWindowsHookExW(WH_CBT, &PopupSubclasser::CbtProc, NULL, ::GetCurrentThreadId());
    }
    ~PopupSubclasser()
    {
        ::UnhookWindowsHookEx(m_hHook);
        s_pApp = NULL;
    }

private:
    static LRESULT CALLBACK CbtProc(int nCode, WPARAM wParam, LPARAM lParam)
    {
        if (nCode == HCBT_CREATEWND)
        {
            wchar_t name[16] = {};
            ::GetClassNameW((HWND)wParam, name, 16);
            if (lstrcmpW(name, L"#32768") == 0)
                s_previous[(HWND)wParam] =
                    (WNDPROC)::SetWindowLongPtrW((HWND)wParam, GWLP_WNDPROC, (LONG_PTR)&PopupSubclasser::PopupProc);
        }
        return ::CallNextHookEx(NULL, nCode, wParam, lParam);
    }
    static LRESULT CALLBACK PopupProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        WNDPROC previous = s_previous[hWnd];
        if (nMsg == WM_NCDESTROY) s_previous.erase(hWnd);
        return s_pApp->GetCurrentSkin()->GetMenuSkin()->MenuWindowProc(previous, hWnd, nMsg, wParam, lParam);
    }

    HHOOK m_hHook;
    static COXSkinnedApp* s_pApp;
    static std::map<HWND, WNDPROC> s_previous;
};
COXSkinnedApp* PopupSubclasser::s_pApp = NULL;
std::map<HWND, WNDPROC> PopupSubclasser::s_previous;

// The screen's pixels of a window's rectangle.
void CaptureWindowOnScreen(HWND hWnd, testsupport::MemoryCanvas& canvas)
{
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    HDC hScreen = ::GetDC(NULL);
    ::BitBlt(canvas.dc(), 0, 0, rect.Width(), rect.Height(), hScreen, rect.left, rect.top, SRCCOPY);
    ::ReleaseDC(NULL, hScreen);
    ::GdiFlush();
}

TEST(MenuPopup, OfficeXPPopupHasItsShadowCachedAndJoinsItsButton)
{
    COXSkinnedApp app;
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    COXSkinXP* pLook = dynamic_cast<COXSkinXP*>(app.GetCurrentSkin());
    // A white window under the popup.
    testsupport::HostWindow host(
        testsupport::HostOptions().Topmost().Visible().Popup().At(0, 0, 400, 300).Background(COLOR_WINDOW));
    ASSERT_NE(nullptr, host.m_hWnd);
    ASSERT_EQ(RGB(255, 255, 255), ::GetSysColor(COLOR_WINDOW));
    testsupport::PumpUntilIdle();

    HostMenu menu(app);
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (UINT id = 1; id <= 3; ++id) menu.AppendMenu(MF_OWNERDRAW, id, (LPCTSTR)(UINT_PTR)id);
    // The menu-bar button that opens it sits right above the popup.
    menu.m_rectButton.SetRect(60, 40, 110, 60);

    PopupSubclasser subclasser(app);
    bool checked = false;
    CRect rectPopup;
    std::unique_ptr<testsupport::MemoryCanvas> first, second;
    host.onMessage = [&](UINT nMsg, WPARAM wParam, LPARAM lParam)
    {
        if (nMsg != WM_ENTERIDLE || wParam != MSGF_MENU || checked) return;
        checked = true;
        HWND hPopup = (HWND)lParam;
        ::GetWindowRect(hPopup, &rectPopup);
        first.reset(new testsupport::MemoryCanvas(rectPopup.Width(), rectPopup.Height(), kBackground));
        CaptureWindowOnScreen(hPopup, *first);
        // Painted again at the same place: the shadow comes from the cache, not from the screen
        // (which now shows the shadow itself).
        ::RedrawWindow(hPopup, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        second.reset(new testsupport::MemoryCanvas(rectPopup.Width(), rectPopup.Height(), kBackground));
        CaptureWindowOnScreen(hPopup, *second);
        ::EndMenu();
    };
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN, 60, 60, &host);
    ASSERT_TRUE(checked);
    EXPECT_TRUE(menu.m_PopupWndList.IsEmpty());

    const int W = rectPopup.Width(), H = rectPopup.Height();
    EXPECT_EQ(60, rectPopup.left);
    EXPECT_EQ(60, rectPopup.top);
    for (testsupport::MemoryCanvas* pCanvas : {first.get(), second.get()})
    {
        const char* which = pCanvas == first.get() ? "first paint" : "second paint";
        // The middle rows of the right edge: outermost column 240, innermost 195.
        EXPECT_EQ(Hex(RGB(240, 240, 240)), Hex(pCanvas->Pixel(W - 1, H / 2))) << which;
        EXPECT_EQ(Hex(RGB(195, 195, 195)), Hex(pCanvas->Pixel(W - 4, H / 2))) << which;
        // The top rows of the right edge keep the screen.
        EXPECT_EQ(Hex(RGB(255, 255, 255)), Hex(pCanvas->Pixel(W - 1, 1))) << which;
        // The bottom edge.
        EXPECT_EQ(Hex(RGB(240, 240, 240)), Hex(pCanvas->Pixel(W / 2, H - 1))) << which;
        // The body framed in the border colour, except where the button joins it at the top.
        EXPECT_EQ(Hex(pLook->GetMenuBorderColor()), Hex(pCanvas->Pixel(0, H / 2))) << which;
        EXPECT_EQ(Hex(pLook->GetMenuBorderColor()), Hex(pCanvas->Pixel(80, 0))) << which;
        EXPECT_EQ(Hex(pLook->GetToolbarBackgroundColor()), Hex(pCanvas->Pixel(20, 0))) << which;
        EXPECT_EQ(Hex(pLook->GetMenuBorderColor()), Hex(pCanvas->Pixel(0, 0))) << which;
    }
}

// The window that shows the pressed menu-bar button, painted by a menu skin.
class DropDownButton : public COXMenuDropDownButton
{
public:
    COXMenuSkin* pSkin = nullptr;

protected:
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (nMsg == WM_PAINT && pSkin != nullptr)
        {
            pSkin->PaintDropDownButton(this);
            return 0;
        }
        if (nMsg == WM_ERASEBKGND) return 1;
        return COXMenuDropDownButton::WindowProc(nMsg, wParam, lParam);
    }
};

TEST(MenuPopup, TheDropDownButtonLeavesOpenTheSideOfItsPopup)
{
    COXSkinXP xp;
    struct Case
    {
        int nSide;
        bool top, bottom, left, right;
    };
    for (const Case& c : {Case{OX_POPUP_BELOW, true, false, true, true}, Case{OX_POPUP_ABOVE, false, true, true, true},
                          Case{OX_POPUP_LEFT, true, true, false, true}, Case{OX_POPUP_RIGHT, true, true, true, false}})
    {
        DropDownButton button;
        button.pSkin = xp.GetMenuSkin();
        button.m_nPopupSide = c.nSide;
        ASSERT_TRUE(button.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), L"",
                                    WS_POPUP | WS_VISIBLE, CRect(100, 100, 150, 130), NULL, 0));
        testsupport::MemoryCanvas c2(50, 30, kBackground);
        ::RedrawWindow(button.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        testsupport::PumpUntilIdle();
        CaptureWindowOnScreen(button.m_hWnd, c2);
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
        // The body is (0, 0, 46, 26).
        EXPECT_EQ(c.top, c2.Pixel(20, 0) == shadow) << c.nSide;
        EXPECT_EQ(c.bottom, c2.Pixel(20, 25) == shadow) << c.nSide;
        EXPECT_EQ(c.left, c2.Pixel(0, 12) == shadow) << c.nSide;
        EXPECT_EQ(c.right, c2.Pixel(45, 12) == shadow) << c.nSide;
        button.DestroyWindow();
    }
}

TEST(MenuPopup, AMenuWindowIsFilledWithItsColumnAndFramed)
{
    COXSkinXP xp;
    testsupport::HostWindow window(
        testsupport::HostOptions().Topmost().ShownWithoutActivation().Popup().At(30, 30, 80, 60));
    testsupport::PumpUntilIdle();
    // No menu is being tracked: the column is v0 + 7 = 10 pixels wide.
    xp.GetMenuSkin()->DrawMenuWindow(&window);
    testsupport::MemoryCanvas c(80, 60, kBackground);
    HDC hDC = ::GetWindowDC(window.m_hWnd);
    ::BitBlt(c.dc(), 0, 0, 80, 60, hDC, 0, 0, SRCCOPY);
    ::ReleaseDC(window.m_hWnd, hDC);
    ::GdiFlush();
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(Hex(shadow), Hex(c.Pixel(0, 0)));
    EXPECT_EQ(Hex(shadow), Hex(c.Pixel(79, 59)));
    EXPECT_EQ(Hex(xp.GetToolbarBackgroundColor()), Hex(c.Pixel(9, 20)));
    EXPECT_EQ(Hex(xp.GetMenuBackgroundColor()), Hex(c.Pixel(10, 20)));
    EXPECT_EQ(Hex(xp.GetMenuBackgroundColor()), Hex(c.Pixel(5, 1)));
}

TEST(MenuPopup, ClassicLeavesThePopupToTheSystem)
{
    COXMenuSkinClassic classic;
    testsupport::HostWindow host;
    // Every message goes to the previous procedure unchanged.
    static int calls = 0;
    calls = 0;
    WNDPROC previous = [](HWND, UINT nMsg, WPARAM, LPARAM) -> LRESULT
    {
        ++calls;
        return nMsg == WM_ERASEBKGND ? 7 : 0;
    };
    EXPECT_EQ(7, classic.MenuWindowProc(previous, host.m_hWnd, WM_ERASEBKGND, 0, 0));
    EXPECT_EQ(1, calls);
}

} // namespace
