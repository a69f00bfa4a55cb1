// The cool button on real buttons: flat frames by button kind read back from the screen, buttons
// the system alone draws, and radio buttons that only the mouse highlights.
#include "widgets/toolkit/OXCoolButton.h"
#include "CoolControlTestSupport.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

using testsupport::AwayFromEverything;
using testsupport::ClientPixel;
using testsupport::MemoryCanvas;
using testsupport::MoveCursorTo;
using testsupport::PumpUntil;

namespace
{

// The client area as the screen shows it.
void CaptureScreenClient(HWND window, MemoryCanvas& into)
{
    HDC dc = ::GetDC(window);
    ::BitBlt(into.dc(), 0, 0, into.width(), into.height(), dc, 0, 0, SRCCOPY);
    ::ReleaseDC(window, dc);
}

// An owner-drawn button that fills itself with one colour, whichever class it stands on.
template <class T> class FilledButton : public T
{
public:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override
    {
        ::FillRect(lpDrawItemStruct->hDC, &lpDrawItemStruct->rcItem, (HBRUSH)::GetStockObject(GRAY_BRUSH));
    }
};

struct CoolButtonFixture : public cooltest::CoolControlFixture
{
    CoolButtonFixture() : CoolControlFixture(320, 400) {}

    bool Make(CButton& button, DWORD style, const CRect& rect, const wchar_t* text = L"Button")
    {
        return button.Create(text, WS_CHILD | WS_VISIBLE | style, rect, host.get(), nextId++) != FALSE;
    }
    void Repaint(CWnd& window)
    {
        window.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        testsupport::PumpUntilIdle();
    }
};

TEST_F(CoolButtonFixture, PushButtonFramesByState)
{
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);

    COXCoolButton push, disabled, defaultButton, pushLike;
    ASSERT_TRUE(Make(push, BS_PUSHBUTTON, CRect(10, 10, 110, 40)));
    ASSERT_TRUE(Make(disabled, BS_PUSHBUTTON | WS_DISABLED, CRect(120, 10, 220, 40)));
    ASSERT_TRUE(Make(defaultButton, BS_DEFPUSHBUTTON, CRect(230, 10, 330, 40)));
    ASSERT_TRUE(Make(pushLike, BS_AUTOCHECKBOX | BS_PUSHLIKE, CRect(340, 10, 440, 40)));
    pushLike.SetCheck(BST_CHECKED);

    // The disabled one under the cursor, as the mouse would leave it.
    CRect disabledRect;
    disabled.GetWindowRect(&disabledRect);
    ASSERT_TRUE(MoveCursorTo(disabledRect.CenterPoint()));
    disabled.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    for (CWnd* window : {(CWnd*)&push, (CWnd*)&disabled, (CWnd*)&defaultButton, (CWnd*)&pushLike}) Repaint(*window);

    for (COXCoolButton* button : {&push, &disabled})
    {
        CRect client;
        button->GetClientRect(&client);
        EXPECT_EQ(light, ClientPixel(button->m_hWnd, 0, 0));
        EXPECT_EQ(shadow, ClientPixel(button->m_hWnd, client.right - 1, client.bottom - 1));
    }
    EXPECT_EQ(dark, ClientPixel(defaultButton.m_hWnd, 0, 0));
    EXPECT_EQ(light, ClientPixel(defaultButton.m_hWnd, 1, 1));
    CRect client;
    pushLike.GetClientRect(&client);
    EXPECT_EQ(shadow, ClientPixel(pushLike.m_hWnd, 0, 0));
    EXPECT_EQ(light, ClientPixel(pushLike.m_hWnd, client.right - 1, client.bottom - 1));

    // Highlighted and enabled, the system's own look stays: not the flat light corner.
    push.SetFocus();
    ASSERT_TRUE(push.IsHighlighted());
    Repaint(push);
    push.GetClientRect(&client);
    EXPECT_NE(shadow, ClientPixel(push.m_hWnd, client.right - 1, client.bottom - 1));
}

TEST_F(CoolButtonFixture, CheckBoxGetsALightInnerBox)
{
    COXCoolButton check;
    ASSERT_TRUE(Make(check, BS_AUTOCHECKBOX, CRect(10, 60, 150, 86), L"Check"));
    Repaint(check);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const int top = (26 - 13) / 2;
    EXPECT_EQ(light, ClientPixel(check.m_hWnd, 1, top + 1));
    EXPECT_EQ(light, ClientPixel(check.m_hWnd, 11, top + 11));
    EXPECT_EQ(light, ClientPixel(check.m_hWnd, 1, top + 11));
}

TEST_F(CoolButtonFixture, ButtonsTheSystemDrawsAloneLookLikePlainButtons)
{
    struct Kind
    {
        DWORD style;
        const wchar_t* name;
    };
    const Kind kinds[] = {
        {BS_GROUPBOX, L"group box"}, {BS_OWNERDRAW, L"owner-drawn"}, {BS_PUSHBUTTON | BS_FLAT, L"flat"}};
    int y = 10;
    for (const Kind& kind : kinds)
    {
        SCOPED_TRACE(kind.name);
        FilledButton<COXCoolButton> cool;
        FilledButton<CButton> plain;
        ASSERT_TRUE(Make(cool, kind.style, CRect(10, y, 150, y + 60), L"Same"));
        ASSERT_TRUE(Make(plain, kind.style, CRect(200, y, 340, y + 60), L"Same"));
        Repaint(cool);
        Repaint(plain);
        MemoryCanvas coolPixels(140, 60), plainPixels(140, 60);
        CaptureScreenClient(cool.m_hWnd, coolPixels);
        CaptureScreenClient(plain.m_hWnd, plainPixels);
        int differing = 0;
        for (int py = 0; py < 60; ++py)
            for (int px = 0; px < 140; ++px) differing += coolPixels.Pixel(px, py) != plainPixels.Pixel(px, py);
        EXPECT_EQ(0, differing);
        cool.DestroyWindow();
        plain.DestroyWindow();
        y += 80;
    }
}

TEST_F(CoolButtonFixture, OnlyTheMouseHighlightsARadioButton)
{
    COXCoolButton radio, sibling;
    ASSERT_TRUE(Make(radio, BS_AUTORADIOBUTTON | WS_GROUP, CRect(10, 120, 150, 146), L"One"));
    ASSERT_TRUE(Make(sibling, BS_AUTORADIOBUTTON, CRect(10, 150, 150, 176), L"Two"));
    radio.SetFocus();
    EXPECT_EQ(radio.m_hWnd, ::GetFocus());
    EXPECT_FALSE(radio.IsHighlighted());

    CRect rect;
    radio.GetWindowRect(&rect);
    ASSERT_TRUE(MoveCursorTo(rect.CenterPoint()));
    radio.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(radio.IsMouseOver());
    EXPECT_TRUE(radio.IsHighlighted());

    // The mouse leaving takes the highlight away although the focus stays.
    ASSERT_TRUE(MoveCursorTo(AwayFromEverything()));
    ASSERT_TRUE(PumpUntil([&] { return !radio.IsHighlighted(); }));
    EXPECT_EQ(radio.m_hWnd, ::GetFocus());

    // A push button takes it from the focus as every cool control does.
    COXCoolButton push;
    ASSERT_TRUE(Make(push, BS_PUSHBUTTON, CRect(200, 120, 300, 150)));
    push.SetFocus();
    EXPECT_TRUE(push.IsHighlighted());
}

// Counts the paints that reach the button.
class PaintCountingButton : public COXCoolButton
{
public:
    int paints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT) ++paints;
        return COXCoolButton::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CoolButtonFixture, UncheckedRadioButtonRepaintsAtOnce)
{
    PaintCountingButton radio, check;
    ASSERT_TRUE(Make(radio, BS_AUTORADIOBUTTON | WS_GROUP, CRect(10, 120, 150, 146), L"One"));
    ASSERT_TRUE(Make(check, BS_AUTOCHECKBOX | WS_GROUP, CRect(10, 150, 150, 176), L"Two"));
    radio.SetCheck(BST_CHECKED);
    check.SetCheck(BST_CHECKED);
    testsupport::PumpUntilIdle();

    // A radio button unchecked by a sibling is redrawn before the message returns.
    const int radioPaints = radio.paints;
    radio.SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_GT(radio.paints, radioPaints);
    // Other buttons are left to the system's own drawing of the new state.
    const int checkPaints = check.paints;
    check.SendMessage(BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(checkPaints, check.paints);
}

} // namespace
