// A skinned application on real windows: the application object is a COXSkinnedApp whose main
// window is a frame with a cool toolbar (hot, checked, checked and hot, pressed, disabled and
// drop-down buttons and a wrapped separator) and a properties window. Switching looks, the bar and
// the window paint in the colours of the look's tables (system colours read now).
#include "widgets/skin/OXSkinXP.h"
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXToolbarSkin.h"
#include "widgets/toolkit/OXCoolToolBar.h"
#include "widgets/toolkit/OXMenuBar.h"
#include "widgets/toolkit/OXPropertiesWnd.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace
{

const UINT kBarId = 28134;
const COLORREF kMask = RGB(255, 0, 255);
const COLORREF kImage = RGB(200, 30, 30);

std::string Hex(COLORREF clr)
{
    char text[32];
    snprintf(text, sizeof(text), "(%d,%d,%d)", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    return text;
}

// Button indexes of the host's bar.
enum
{
    kNormal,
    kChecked,
    kPressed,
    kDisabled,
    kDropDown,
    kWrap,
    kSecondRow,
    kButtonCount
};

class SkinnedHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(&app, AfxGetModuleState()->m_pCurrentWinApp);
        ASSERT_TRUE(frame.Create(NULL, L"skinned host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 260)));
        app.m_pMainWnd = &frame;
        ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, kBarId));
        const UINT ids[kButtonCount] = {101, 102, 103, 104, 105, ID_SEPARATOR, 106};
        ASSERT_TRUE(bar.SetButtons(ids, kButtonCount));
        // 16 x 16 images: a solid square inside a masked border.
        images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 8);
        for (int i = 0; i < 6; ++i)
        {
            CBitmap bitmap;
            bitmap.Attach(testsupport::MakeBitmap(16, 16, kMask, RECT{2, 2, 14, 14}, kImage));
            images.Add(&bitmap, kMask);
        }
        bar.SendMessage(TB_SETIMAGELIST, 0, (LPARAM)images.GetSafeHandle());
        bar.SetButtonStyle(kDropDown, TBSTYLE_BUTTON | TBSTYLE_DROPDOWN);
        bar.SendMessage(TB_SETSTATE, 102, TBSTATE_ENABLED | TBSTATE_CHECKED);
        bar.SendMessage(TB_SETSTATE, 103, TBSTATE_ENABLED | TBSTATE_PRESSED);
        bar.SendMessage(TB_SETSTATE, 104, 0);
        TBBUTTON separator = {};
        bar.SendMessage(TB_GETBUTTON, kWrap, (LPARAM)&separator);
        bar.SendMessage(TB_SETSTATE, separator.idCommand, TBSTATE_ENABLED | TBSTATE_WRAP);
        bar.SendMessage(TB_AUTOSIZE, 0, 0);
        bar.MoveWindow(0, 0, 400, 60);

        ASSERT_TRUE(props.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 80, 300, 240), &frame));
        props.ShowComboBox(FALSE);
        props.ShowToolBar(FALSE);
        props.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 160));
    }
    void TearDown() override
    {
        app.m_pMainWnd = NULL;
        if (frame.m_hWnd != NULL) frame.DestroyWindow();
    }

    // The bar's client area as the skin paints it, with the given hot button (-1 none).
    void PaintBar(int nHot)
    {
        bar.SendMessage(TB_SETHOTITEM, nHot, 0);
        CRect client;
        bar.GetClientRect(client);
        canvas.reset(new testsupport::MemoryCanvas(client.Width(), client.Height(), RGB(0, 128, 0)));
        testsupport::PrintClient(bar.m_hWnd, *canvas);
    }
    CRect Item(int nIndex)
    {
        CRect rect;
        bar.SendMessage(TB_GETITEMRECT, nIndex, (LPARAM)&rect);
        return rect;
    }
    COXSkinXP* Look() { return dynamic_cast<COXSkinXP*>(app.GetCurrentSkin()); }
    // A state's fill framed in the highlight border colour.
    void ExpectFramedFill(int nIndex, COLORREF fill, const char* what)
    {
        const CRect rect = Item(nIndex);
        const COLORREF border = Look()->GetHighlightBorderColor();
        EXPECT_EQ(Hex(border), Hex(canvas->Pixel(rect.left, rect.top))) << what;
        EXPECT_EQ(Hex(border), Hex(canvas->Pixel(rect.right - 1, rect.bottom - 1))) << what;
        EXPECT_EQ(Hex(fill), Hex(canvas->Pixel(rect.left + 1, rect.top + 1))) << what;
        EXPECT_EQ(Hex(fill), Hex(canvas->Pixel(rect.left + 2, rect.bottom - 2))) << what;
    }

    COXSkinnedApp app;
    CFrameWnd frame;
    COXCoolToolBar bar;
    CImageList images;
    COXPropertiesWnd props;
    std::unique_ptr<testsupport::MemoryCanvas> canvas;
};

TEST_F(SkinnedHost, StartsInOfficeXPWithTheThreeLooks)
{
    ASSERT_NE(nullptr, app.GetCurrentSkin());
    EXPECT_EQ(CString(L"Office XP"), app.GetCurrentSkin()->GetName());
    EXPECT_EQ(OXSkinOfficeXP, app.GetSkinType());
    for (const wchar_t* name : {L"Classic", L"Office 2003", L"Office XP"})
    {
        ASSERT_TRUE(app.SetCurrentSkin(name)) << CStringA(name).GetString();
        EXPECT_EQ(app.GetCurrentSkin()->GetToolbarSkin(), bar.GetToolbarSkin());
    }
    // Each look's element skins take their colours from that look.
    app.SetCurrentSkin(L"Office 2003");
    COXSkin* p2003 = app.GetCurrentSkin();
    EXPECT_NE(nullptr, dynamic_cast<COXToolbarSkin2003*>(p2003->GetToolbarSkin()));
    COXToolbarSkinXP* pMenuBarSkin = dynamic_cast<COXToolbarSkinXP*>(p2003->GetMenuToolbarSkin());
    ASSERT_NE(nullptr, pMenuBarSkin);
    EXPECT_EQ(nullptr, dynamic_cast<COXToolbarSkin2003*>(pMenuBarSkin));
    EXPECT_EQ(dynamic_cast<COXSkinXP*>(p2003), pMenuBarSkin->GetSkin());
    EXPECT_NE(nullptr, dynamic_cast<COXFrameSkin2003*>(p2003->GetFrameSkin()));
}

TEST_F(SkinnedHost, OfficeXPToolbarPaintsEveryButtonState)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    COXSkinXP* pLook = Look();
    PaintBar(-1);
    CRect client;
    bar.GetClientRect(client);
    // The body, right of the last button of the first row.
    EXPECT_EQ(Hex(pLook->GetToolbarBackgroundColor()), Hex(canvas->Pixel(client.right - 3, 2)));
    // Checked, not hot.
    ExpectFramedFill(kChecked, pLook->GetCheckedItemColor(), "checked");
    // A normal button without the mouse: no fill, its image where it belongs.
    const CRect normal = Item(kNormal);
    EXPECT_EQ(Hex(pLook->GetToolbarBackgroundColor()), Hex(canvas->Pixel(normal.left + 1, normal.top + 1)));
    EXPECT_EQ(Hex(kImage), Hex(canvas->Pixel(normal.CenterPoint().x, normal.CenterPoint().y)));
    // Disabled: the image in the disabled colour, all 12 x 12 of it.
    const CRect disabled = Item(kDisabled);
    EXPECT_EQ(144, canvas->CountColour(disabled, pLook->GetDisabledTextColor()));
    EXPECT_EQ(0, canvas->CountColour(disabled, kImage));

    PaintBar(kNormal);
    ExpectFramedFill(kNormal, pLook->GetHotItemColor(), "hot");
    // The hot image floats: 1 pixel up and left, its shadow 2 pixels away (an L 2 pixels thick).
    EXPECT_EQ(144, canvas->CountColour(normal, kImage));
    EXPECT_EQ(2 * 12 + 2 * 10, canvas->CountColour(normal, ::GetSysColor(COLOR_BTNSHADOW)));
    PaintBar(kChecked);
    ExpectFramedFill(kChecked, pLook->GetPressedItemColor(), "checked and hot");
    PaintBar(kPressed);
    ExpectFramedFill(kPressed, pLook->GetPressedItemColor(), "pressed and hot");
    PaintBar(kDropDown);
    ExpectFramedFill(kDropDown, pLook->GetHotItemColor(), "drop-down");
    // The arrow part is framed too.
    const CRect dropDown = Item(kDropDown);
    int nBorderColumns = 0;
    for (int x = dropDown.left; x < dropDown.right; ++x)
        if (canvas->Pixel(x, dropDown.CenterPoint().y) == pLook->GetHighlightBorderColor()) ++nBorderColumns;
    EXPECT_GE(nBorderColumns, 3);

    // The wrapped separator: a line across the whole bar.
    const CRect wrap = Item(kWrap);
    const int y = (wrap.bottom - wrap.Width() + wrap.bottom) / 2 - 1;
    EXPECT_EQ(Hex(pLook->GetSeparatorColor()), Hex(canvas->Pixel(client.left, y)));
    EXPECT_EQ(Hex(pLook->GetSeparatorColor()), Hex(canvas->Pixel(client.right - 1, y)));
}

TEST_F(SkinnedHost, OfficeXPInsertMarkAndNonClientBackground)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    const CRect first = Item(kNormal);
    const int y = first.CenterPoint().y;
    const COLORREF text = ::GetSysColor(COLOR_BTNTEXT);
    struct Case
    {
        DWORD dwFlags;
        int xMark, xClear;
    };
    for (const Case& c :
         {Case{0, first.left + 2, first.left + 3}, Case{TBIMHT_AFTER, first.right - 3, first.right - 4}})
    {
        TBINSERTMARK mark = {kNormal, c.dwFlags};
        bar.SendMessage(TB_SETINSERTMARK, 0, (LPARAM)&mark);
        PaintBar(-1);
        EXPECT_EQ(Hex(text), Hex(canvas->Pixel(c.xMark, y))) << c.dwFlags;
        EXPECT_NE(Hex(text), Hex(canvas->Pixel(c.xClear, y))) << c.dwFlags;
    }
    TBINSERTMARK none = {-1, 0};
    bar.SendMessage(TB_SETINSERTMARK, 0, (LPARAM)&none);

    // The non-client area: the toolbar colour inside two pixels of face, with rounded corners.
    testsupport::MemoryCanvas c(60, 30, RGB(0, 128, 0));
    CRect rect(0, 0, 60, 30);
    bar.GetToolbarSkin()->DrawNonClientBackground(CDC::FromHandle(c.dc()), rect, &bar);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (CPoint p : {CPoint(0, 0), CPoint(1, 15), CPoint(59, 29), CPoint(2, 2), CPoint(57, 27)})
        EXPECT_EQ(Hex(face), Hex(c.Pixel(p.x, p.y))) << p.x << "," << p.y;
    for (CPoint p : {CPoint(3, 2), CPoint(30, 15), CPoint(56, 27)})
        EXPECT_EQ(Hex(Look()->GetToolbarBackgroundColor()), Hex(c.Pixel(p.x, p.y))) << p.x << "," << p.y;
}

TEST_F(SkinnedHost, AfterItsMenuClosesADropDownButtonIsPaintedOnceWithoutHighlight)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    bar.m_nDropDownItem = 105;
    PaintBar(kDropDown);
    const CRect dropDown = Item(kDropDown);
    EXPECT_EQ(Hex(Look()->GetToolbarBackgroundColor()), Hex(canvas->Pixel(dropDown.left + 1, dropDown.top + 1)));
    EXPECT_EQ(-1, bar.m_nDropDownItem);
    PaintBar(kDropDown);
    ExpectFramedFill(kDropDown, Look()->GetHotItemColor(), "the next paint");
}

TEST_F(SkinnedHost, Office2003ToolbarPaintsGradients)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office 2003"));
    COXSkin2003* pLook = dynamic_cast<COXSkin2003*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    PaintBar(-1);
    // The body: the gradient over the window rectangle, top to bottom.
    CRect window;
    bar.GetWindowRect(window);
    bar.ScreenToClient(window);
    testsupport::MemoryCanvas reference(1, window.Height(), 0);
    pLook->DrawGradient(CDC::FromHandle(reference.dc()), CRect(0, 0, 1, window.Height()),
                        pLook->GetToolbarGradientStartColor(), pLook->GetToolbarGradientEndColor(), TRUE);
    CRect client;
    bar.GetClientRect(client);
    for (int y : {1, client.Height() / 2, client.Height() - 2})
        EXPECT_EQ(Hex(reference.Pixel(0, y - window.top)), Hex(canvas->Pixel(client.right - 3, y))) << y;
    EXPECT_EQ(Hex(pLook->GetToolbarGradientStartColor()), Hex(reference.Pixel(0, 0)));

    // Checked: framed, filled with the checked gradient.
    const CRect checked = Item(kChecked);
    EXPECT_EQ(Hex(pLook->GetHighlightBorderColor()), Hex(canvas->Pixel(checked.left, checked.top)));
    EXPECT_EQ(Hex(pLook->GetCheckedGradientStartColor()), Hex(canvas->Pixel(checked.left + 1, checked.top + 1)));
    // Hot: the image stays in place, without a shadow.
    PaintBar(kNormal);
    const CRect normal = Item(kNormal);
    EXPECT_EQ(Hex(pLook->GetHotGradientStartColor()), Hex(canvas->Pixel(normal.left + 1, normal.top + 1)));
    EXPECT_EQ(144, canvas->CountColour(normal, kImage));
    EXPECT_EQ(0, canvas->CountColour(normal, ::GetSysColor(COLOR_BTNSHADOW)));
    // Disabled text colour of the look.
    EXPECT_EQ(144, canvas->CountColour(Item(kDisabled), pLook->GetDisabledTextColor()));
}

TEST_F(SkinnedHost, GrippersAreStripesOrDotsAndNoneWhileFloating)
{
    for (const wchar_t* name : {L"Office XP", L"Office 2003"})
    {
        ASSERT_TRUE(app.SetCurrentSkin(name));
        const COLORREF gripper = Look()->GetGripperColor();
        const bool b2003 = std::wstring(name) == L"Office 2003";
        testsupport::MemoryCanvas c(20, 40, RGB(0, 128, 0));
        CRect rect(0, 0, 20, 40);
        bar.GetToolbarSkin()->DrawGripper(CDC::FromHandle(c.dc()), rect, &bar);
        if (!b2003)
        {
            // Stripes from (2, 4) (the bar has a bottom border) three pixels wide, every other row.
            EXPECT_EQ(Hex(gripper), Hex(c.Pixel(2, 6)));
            EXPECT_EQ(Hex(gripper), Hex(c.Pixel(4, 8)));
            EXPECT_EQ(Hex(RGB(0, 128, 0)), Hex(c.Pixel(3, 7)));
            EXPECT_EQ(Hex(RGB(0, 128, 0)), Hex(c.Pixel(5, 6)));
        }
        else
        {
            // Dots from (3, 4) (the bar has a bottom border): dark 2 x 2, light right and below.
            EXPECT_EQ(Hex(gripper), Hex(c.Pixel(3, 4)));
            EXPECT_EQ(Hex(gripper), Hex(c.Pixel(4, 5)));
            EXPECT_EQ(Hex(::GetSysColor(COLOR_WINDOW)), Hex(c.Pixel(5, 6)));
            EXPECT_EQ(Hex(gripper), Hex(c.Pixel(3, 8)));
            EXPECT_EQ(Hex(RGB(0, 128, 0)), Hex(c.Pixel(3, 7)));
        }
        EXPECT_GT(40 * 20 - c.CountColour(rect, RGB(0, 128, 0)), 10) << CStringA(name).GetString();
        // Floating: nothing.
        const DWORD dwStyle = bar.GetBarStyle();
        bar.SetBarStyle(dwStyle | CBRS_FLOATING);
        c.Fill(RGB(0, 128, 0));
        bar.GetToolbarSkin()->DrawGripper(CDC::FromHandle(c.dc()), rect, &bar);
        EXPECT_EQ(40 * 20, c.CountColour(rect, RGB(0, 128, 0))) << CStringA(name).GetString();
        bar.SetBarStyle(dwStyle);
    }
}

TEST_F(SkinnedHost, BackInClassicTheControlPaintsItsButtonsOnTheFace)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    PaintBar(-1);
    CRect client;
    bar.GetClientRect(client);
    EXPECT_EQ(Hex(Look()->GetToolbarBackgroundColor()), Hex(canvas->Pixel(client.right - 3, 2)));
    ASSERT_TRUE(app.SetCurrentSkin(L"Classic"));
    EXPECT_NE(nullptr, dynamic_cast<COXToolbarSkinClassic*>(bar.GetToolbarSkin()));
    PaintBar(-1);
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNFACE)), Hex(canvas->Pixel(client.right - 3, 2)));
    const CRect normal = Item(kNormal);
    EXPECT_EQ(Hex(::GetSysColor(COLOR_BTNFACE)), Hex(canvas->Pixel(normal.left + 1, normal.top + 1)));
}

// A combo box on a toolbar that may ask for the wider text area.
class ToolbarCombo : public CComboBox
{
public:
    BOOL bWide = FALSE;

protected:
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        static const UINT s_nQuery = ::RegisterWindowMessageW(OX_QUERYWIDECOMBOTEXT_MSG);
        if (nMsg == s_nQuery) return bWide;
        return CComboBox::WindowProc(nMsg, wParam, lParam);
    }
};

// What a window shows on screen, window coordinates.
void CaptureWindow(CWnd& wnd, testsupport::MemoryCanvas& c)
{
    HDC hDC = ::GetWindowDC(wnd.m_hWnd);
    ::BitBlt(c.dc(), 0, 0, c.width(), c.height(), hDC, 0, 0, SRCCOPY);
    ::ReleaseDC(wnd.m_hWnd, hDC);
    ::GdiFlush();
}

TEST_F(SkinnedHost, ComboBoxesAndEditsOnAToolbarTakeTheFlatFrame)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ToolbarCombo combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(310, 80, 410, 280), &frame, 9));
    CRect client;
    combo.GetClientRect(client);
    const int w = client.Width(), h = client.Height();
    testsupport::MemoryCanvas c(w, h, RGB(0, 128, 0));
    COXToolbarSkin* pSkin = bar.GetToolbarSkin();
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // The arrow button starts at the text area's right, w - h + 3, framed from one pixel left; a
    // combo box that asks for the wider text area has it 3 pixels further right.
    for (BOOL bWide : {FALSE, TRUE})
    {
        combo.bWide = bWide;
        combo.UpdateWindow();
        pSkin->DrawComboBox(&combo);
        CaptureWindow(combo, c);
        const int x = w - h + 5;
        EXPECT_EQ(Hex(bWide ? window : Look()->GetToolbarBackgroundColor()), Hex(c.Pixel(x, h / 2))) << bWide;
        EXPECT_EQ(Hex(Look()->GetToolbarBackgroundColor()), Hex(c.Pixel(0, 0))) << bWide;
    }
    // Under the mouse: the arrow button framed and filled hot.
    CRect screen;
    combo.GetWindowRect(screen);
    ::SetCursorPos(screen.left + 5, screen.top + 5);
    combo.bWide = FALSE;
    combo.UpdateWindow();
    pSkin->DrawComboBox(&combo);
    CaptureWindow(combo, c);
    EXPECT_EQ(Hex(Look()->GetHotItemColor()), Hex(c.Pixel(w - 6, h / 2)));
    EXPECT_EQ(Hex(Look()->GetHighlightBorderColor()), Hex(c.Pixel(w - 3, h / 2)));

    // An edit: its outer pixel in the toolbar colour, then white; framed while the mouse is on it.
    CEdit edit;
    ASSERT_TRUE(
        edit.CreateEx(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE, CRect(310, 30, 400, 52), &frame, 10));
    ::SetCursorPos(600, 600);
    edit.UpdateWindow();
    pSkin->DrawEditFrame(&edit);
    testsupport::MemoryCanvas e(90, 22, RGB(0, 128, 0));
    CaptureWindow(edit, e);
    EXPECT_EQ(Hex(Look()->GetToolbarBackgroundColor()), Hex(e.Pixel(0, 0)));
    EXPECT_EQ(Hex(window), Hex(e.Pixel(1, 1)));
    edit.GetWindowRect(screen);
    ::SetCursorPos(screen.left + 5, screen.top + 5);
    pSkin->DrawEditFrame(&edit);
    CaptureWindow(edit, e);
    EXPECT_EQ(Hex(Look()->GetHighlightBorderColor()), Hex(e.Pixel(0, 0)));
    EXPECT_EQ(Hex(window), Hex(e.Pixel(1, 1)));
}

TEST_F(SkinnedHost, Office2003CaptionButtonsOfAMenuBarContinueItsDockAreaGradient)
{
    ASSERT_TRUE(app.SetCurrentSkin(L"Office 2003"));
    COXSkin2003* pLook = dynamic_cast<COXSkin2003*>(app.GetCurrentSkin());
    ASSERT_NE(nullptr, pLook);
    COXMenuBar menuBar;
    ASSERT_TRUE(menuBar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28135));
    menuBar.MoveWindow(30, 100, 300, 24);
    ::SetCursorPos(900, 900);
    testsupport::MemoryCanvas c(40, 40, RGB(0, 128, 0));
    const CRect button(10, 2, 26, 18);
    pLook->DrawCaptionButton(CDC::FromHandle(c.dc()), button, DFCS_CAPTIONCLOSE, FALSE, FALSE,
                             ::GetSysColor(COLOR_BTNFACE), &menuBar);
    // The gradient runs from the frame's left edge over half the wider of screen and frame.
    CRect rectFrame, rectBar;
    frame.GetWindowRect(rectFrame);
    menuBar.GetWindowRect(rectBar);
    const int w = std::max(::GetSystemMetrics(SM_CXSCREEN), rectFrame.Width());
    const int x0 = rectFrame.left - rectBar.left;
    testsupport::MemoryCanvas reference(w, 1, 0);
    pLook->DrawGradient(CDC::FromHandle(reference.dc()), CRect(0, 0, w / 2, 1), pLook->GetDockAreaGradientStartColor(),
                        pLook->GetDockAreaGradientEndColor(), FALSE);
    EXPECT_EQ(Hex(reference.Pixel(button.left - x0, 0)), Hex(c.Pixel(button.left, button.top)));
    EXPECT_EQ(Hex(reference.Pixel(button.right - 1 - x0, 0)), Hex(c.Pixel(button.right - 1, button.bottom - 1)));
    EXPECT_GT(c.CountColour(button, ::GetSysColor(COLOR_BTNTEXT)), 10); // the glyph
}

TEST_F(SkinnedHost, ThePropertiesWindowIsFramedInEachLooksBorderColour)
{
    frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    for (const wchar_t* name : {L"Classic", L"Office XP", L"Office 2003"})
    {
        ASSERT_TRUE(app.SetCurrentSkin(name));
        props.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testsupport::PumpUntilIdle();
        const COLORREF border = app.GetCurrentSkin()->GetFrameSkin()->GetBorderColor();
        EXPECT_EQ(Hex(border), Hex(testsupport::ClientPixel(props.m_hWnd, 0, 0))) << CStringA(name).GetString();
        EXPECT_EQ(Hex(border), Hex(testsupport::ClientPixel(props.m_hWnd, 150, 0))) << CStringA(name).GetString();
    }
    // Without a theme the 2003 border is the XP separator colour, unlike the other two looks.
    EXPECT_EQ(app.GetCurrentSkin()->GetFrameSkin()->GetBorderColor(),
              dynamic_cast<COXSkinXP*>(app.GetCurrentSkin())->GetBorderColor());
}

// A combo box that paints through the current toolbar skin, as a toolkit combo on a toolbar does.
class SkinPaintedCombo : public CComboBox
{
public:
    COXToolbarSkin* pSkin = NULL;
    int paints = 0;

protected:
    LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam) override
    {
        if (nMsg == WM_PAINT && pSkin != NULL)
        {
            ++paints;
            pSkin->PaintComboBox(this);
            return 0;
        }
        return CComboBox::WindowProc(nMsg, wParam, lParam);
    }
};

TEST_F(SkinnedHost, AComboBoxPaintedThroughTheSkinShowsTheFlatFrameAndIsValidated)
{
    frame.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    ::SetCursorPos(900, 900);
    for (const wchar_t* name : {L"Office XP", L"Classic"})
    {
        ASSERT_TRUE(app.SetCurrentSkin(name));
        SkinPaintedCombo combo;
        combo.pSkin = bar.GetToolbarSkin();
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(310, 80, 410, 280), &frame, 9));
        combo.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        ASSERT_TRUE(testsupport::PumpUntilIdle()); // painting left nothing invalid behind
        EXPECT_LT(0, combo.paints);
        CRect client;
        combo.GetClientRect(client);
        testsupport::MemoryCanvas c(client.Width(), client.Height(), RGB(0, 128, 0));
        CaptureWindow(combo, c);
        const int w = client.Width(), h = client.Height();
        if (CStringA(name) == "Office XP")
        {
            // The toolbar colour around, white in the text area and the arrow's frame.
            EXPECT_EQ(Hex(Look()->GetToolbarBackgroundColor()), Hex(c.Pixel(0, 0)));
            EXPECT_EQ(Hex(::GetSysColor(COLOR_WINDOW)), Hex(c.Pixel(3, h / 2)));
            EXPECT_EQ(Hex(Look()->GetToolbarBackgroundColor()), Hex(c.Pixel(w - 2, h / 2)));
        }
        else
        {
            // The control's own painting only: its sunken edge, not the toolbar colour.
            EXPECT_NE(Hex(COXSkinXP().GetToolbarBackgroundColor()), Hex(c.Pixel(0, 0)));
        }
        combo.DestroyWindow();
    }
}

// A window class of MDI children: their default procedure is the MDI child's.
ATOM MdiChildClass()
{
    static ATOM atom = 0;
    if (atom == 0)
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefMDIChildProcW;
        wc.hInstance = ::GetModuleHandleW(NULL);
        wc.hCursor = ::LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = L"ReelmillSkinTestMdiChild";
        atom = ::RegisterClassW(&wc);
    }
    return atom;
}

TEST_F(SkinnedHost, MDIButtonsOfAMaximisedChildAreFlatCaptionButtons)
{
    // An MDI frame of the test with one child, and a menu bar that shows the child's buttons.
    CMDIFrameWnd mdiFrame;
    ASSERT_TRUE(mdiFrame.Create(NULL, L"mdi host", WS_POPUP | WS_VISIBLE, CRect(0, 300, 420, 560)));
    CLIENTCREATESTRUCT ccs = {};
    mdiFrame.m_hWndMDIClient = ::CreateWindowExW(0, L"MDICLIENT", NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 60,
                                                 420, 200, mdiFrame.m_hWnd, NULL, NULL, &ccs);
    ASSERT_NE(nullptr, mdiFrame.m_hWndMDIClient);
    ASSERT_NE(0, MdiChildClass());
    HWND hChild = ::CreateMDIWindowW(L"ReelmillSkinTestMdiChild", L"child", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                     100, mdiFrame.m_hWndMDIClient, ::GetModuleHandleW(NULL), 0);
    ASSERT_NE(nullptr, hChild);
    CMDIChildWnd child;
    ASSERT_TRUE(child.SubclassWindow(hChild));
    COXMenuBar menuBar;
    ASSERT_TRUE(menuBar.Create(&mdiFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28136));
    menuBar.MoveWindow(0, 0, 400, 24);
    menuBar.m_pFrameWnd = &mdiFrame;
    menuBar.m_rectMinimizeBtn = CRect(340, 4, 356, 20);
    menuBar.m_rectRestoreBtn = CRect(358, 4, 374, 20);
    menuBar.m_rectCloseBtn = CRect(378, 4, 394, 20);
    const CRect buttons[] = {menuBar.m_rectMinimizeBtn, menuBar.m_rectRestoreBtn, menuBar.m_rectCloseBtn};
    ::SetCursorPos(900, 900);
    ASSERT_TRUE(app.SetCurrentSkin(L"Office XP"));
    COXToolbarSkin* pSkin = app.GetCurrentSkin()->GetMenuToolbarSkin();
    ASSERT_NE(nullptr, pSkin);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE), ink = ::GetSysColor(COLOR_BTNTEXT);
    testsupport::MemoryCanvas c(400, 24, RGB(0, 128, 0));
    auto draw = [&]
    {
        c.Fill(RGB(0, 128, 0));
        pSkin->DrawMDIButtons(CDC::FromHandle(c.dc()), &menuBar);
    };

    // Not maximised: nothing.
    draw();
    EXPECT_EQ(400 * 24, c.CountColour(CRect(0, 0, 400, 24), RGB(0, 128, 0)));

    ::SendMessageW(mdiFrame.m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)hChild, 0);
    BOOL bMaximized = FALSE;
    ASSERT_EQ(&child, mdiFrame.MDIGetActive(&bMaximized));
    ASSERT_TRUE(bMaximized);
    draw();
    for (const CRect& button : buttons)
    {
        // Flat: the face colour to the edge (no raised frame), a glyph on it.
        EXPECT_EQ(Hex(face), Hex(c.Pixel(button.left, button.top)));
        EXPECT_EQ(Hex(face), Hex(c.Pixel(button.right - 1, button.bottom - 1)));
        EXPECT_GT(c.CountColour(button, ink), 5);
    }
    EXPECT_EQ(400 * 24 - 3 * 16 * 16, c.CountColour(CRect(0, 0, 400, 24), RGB(0, 128, 0)));
    // Three different glyphs: minimise, restore, close.
    auto differ = [&](const CRect& one, const CRect& other)
    {
        for (int y = 0; y < one.Height(); ++y)
            for (int x = 0; x < one.Width(); ++x)
                if (c.Pixel(one.left + x, one.top + y) != c.Pixel(other.left + x, other.top + y)) return true;
        return false;
    };
    EXPECT_TRUE(differ(buttons[0], buttons[1]));
    EXPECT_TRUE(differ(buttons[1], buttons[2]));
    EXPECT_TRUE(differ(buttons[0], buttons[2]));

    // Under the cursor the close button is hot.
    CRect bar;
    menuBar.GetWindowRect(bar);
    ::SetCursorPos(bar.left + 386, bar.top + 12);
    draw();
    EXPECT_EQ(Hex(Look()->GetHighlightBorderColor()), Hex(c.Pixel(378, 4)));
    EXPECT_EQ(Hex(Look()->GetHotItemColor()), Hex(c.Pixel(379, 5)));
    EXPECT_EQ(Hex(face), Hex(c.Pixel(340, 4)));
    ::SetCursorPos(900, 900);

    // Classic draws the system's raised buttons instead.
    ASSERT_TRUE(app.SetCurrentSkin(L"Classic"));
    pSkin = app.GetCurrentSkin()->GetMenuToolbarSkin();
    draw();
    EXPECT_EQ(Hex(::GetSysColor(COLOR_3DDKSHADOW)), Hex(c.Pixel(393, 19)));

    menuBar.m_rectCloseBtn.SetRectEmpty(); // no close button: nothing at all
    draw();
    EXPECT_EQ(400 * 24, c.CountColour(CRect(0, 0, 400, 24), RGB(0, 128, 0)));
    menuBar.DestroyWindow();
    child.UnsubclassWindow();
    mdiFrame.DestroyWindow();
}

} // namespace
