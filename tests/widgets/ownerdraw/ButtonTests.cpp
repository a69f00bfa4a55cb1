/*
 * Checks an owner-drawn button in two settings. ButtonFixture puts it in a plain host window and
 * paints it into a memory canvas, so that images, transparency and offsets can be read pixel by
 * pixel. DialogFixture subclasses it inside a real dialog to check hovering, the default button
 * and the focus. The last test opens the drop-down menu, whose modal loop blocks the test, and
 * therefore works it from a timer. Posted messages have to be pumped before their effects are
 * checked.
 */
#include <gtest/gtest.h>
#include "OwnerDrawTestSupport.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "widgets/ownerdraw/CButtonST.h"
#include <commctrl.h>

using namespace odtest;
using testsupport::MemoryCanvas;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace
{

const COLORREF kMagenta = RGB(255, 0, 255);
// None of the three test bitmaps uses this colour, so a pixel that still has it was left
// unpainted.
const COLORREF kCanvas = RGB(255, 255, 0);
const int kWidth = 40, kHeight = 30;
const UINT kButtonId = 200;

// Builds a new host and button for each test. The host is declared first, so it outlives the
// button, whose drawing and click messages go through it.
struct ButtonFixture : ::testing::Test
{
    HostWindow host{OwnerDrawHost()};
    CButtonST button;

    void SetUp() override
    {
        ASSERT_TRUE(host.m_hWnd != NULL);
        ASSERT_TRUE(button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 10 + kWidth, 10 + kHeight),
                                  &host, kButtonId));
    }

    // Three bitmaps whose middles tell them apart: in green, out blue, pressed red.
    void SetThreeBitmaps()
    {
        // The middle is 20 by 14 pixels: (20, 15) lies inside it, the corners outside.
        const RECT middle = {10, 8, 30, 22};
        // The arguments are in, out and pressed, each followed by its transparent colour.
        ASSERT_EQ(0u, button.SetBitmapHandles(MakeBitmap(kWidth, kHeight, kMagenta, middle, RGB(0, 255, 0)), kMagenta,
                                              MakeBitmap(kWidth, kHeight, kMagenta, middle, RGB(0, 0, 255)), kMagenta,
                                              MakeBitmap(kWidth, kHeight, kMagenta, middle, RGB(255, 0, 0)), kMagenta));
    }

    // Paints the button through a real WM_DRAWITEM to its parent, into a fresh canvas.
    void Draw(MemoryCanvas& canvas, UINT state)
    {
        // Refilled each time, so one canvas can serve several draws without keeping pixels of the
        // last.
        canvas.Fill(kCanvas);
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kButtonId;
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        // The parent reflects WM_DRAWITEM to the window named here, which is how the button gets
        // to draw itself.
        item.hwndItem = button.m_hWnd;
        // Drawing goes to the canvas and not to the screen, so what covers the window does not
        // matter.
        item.hDC = canvas.dc();
        item.rcItem = {0, 0, kWidth, kHeight};
        host.SendMessage(WM_DRAWITEM, kButtonId, (LPARAM)&item);
    }

    // Sends the mouse move straight to the button, at its centre (20, 15), after raising the host;
    // the real cursor is not moved.
    void Hover()
    {
        host.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(kWidth / 2, kHeight / 2));
    }
};

} // namespace

TEST_F(ButtonFixture, ImageTableIdleHoverPressedDisabled)
{
    SetThreeBitmaps();
    // In the first four rows the corners keep the canvas colour. Disabled, the button has a dark
    // face that fills what the bitmap leaves transparent; the next test shows how SetTransparent
    // takes that face away.
    struct Row
    {
        const char* name;
        bool hovered;
        UINT state;
        COLORREF middle;
        COLORREF corner;
    } rows[] = {
        {"idle shows the out bitmap", false, 0, RGB(0, 0, 255), kCanvas},
        {"hover shows the in bitmap", true, 0, RGB(0, 255, 0), kCanvas},
        // The third bitmap is the dialogs' disabled look: pressed shows the in bitmap, with the mouse
        // over the button or from the keyboard.
        {"pressed shows the in bitmap", true, ODS_SELECTED, RGB(0, 255, 0), kCanvas},
        {"pressed from the keyboard shows the in bitmap", false, ODS_SELECTED | ODS_FOCUS, RGB(0, 255, 0), kCanvas},
        {"disabled draws the third bitmap on the dark face", false, ODS_DISABLED, RGB(255, 0, 0), RGB(73, 76, 104)},
    };
    MemoryCanvas canvas(kWidth, kHeight);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (row.hovered)
        {
            Hover();
            ASSERT_TRUE(button.IsHovered());
        }
        else
        {
            // The rows share one button, so the hover of an earlier row has to be ended first.
            button.SendMessage(WM_MOUSELEAVE);
            ASSERT_FALSE(button.IsHovered());
        }
        Draw(canvas, row.state);
        EXPECT_EQ(row.middle, canvas.Pixel(20, 15));
        // Transparent pixels keep what was there: no background and no border are painted.
        EXPECT_EQ(row.corner, canvas.Pixel(0, 0));
        EXPECT_EQ(row.corner, canvas.Pixel(kWidth - 1, kHeight - 1));
    }
}

// The main window's round and preview buttons: transparent, three bitmaps, the third their
// disabled look. Disabled, a button shows that bitmap with what lies behind it around it; pressed,
// its in bitmap, never the disabled one; idle and enabled, its out bitmap.
TEST_F(ButtonFixture, ATransparentDisabledButtonShowsItsThirdBitmapOverItsSeeThroughFace)
{
    SetThreeBitmaps();
    // FALSE does not turn transparency off: after this call the disabled corners show the canvas
    // instead of the dark face.
    button.SetTransparent(FALSE);
    button.SendMessage(WM_MOUSELEAVE);
    // Three canvases, so that the states can be compared pixel by pixel.
    MemoryCanvas enabled(kWidth, kHeight), disabled(kWidth, kHeight), pressed(kWidth, kHeight);
    Draw(enabled, 0);
    Draw(disabled, ODS_DISABLED);
    Draw(pressed, ODS_SELECTED);
    EXPECT_EQ(RGB(0, 0, 255), enabled.Pixel(20, 15));
    EXPECT_EQ(RGB(255, 0, 0), disabled.Pixel(20, 15));
    EXPECT_EQ(RGB(0, 255, 0), pressed.Pixel(20, 15));
    int differing = 0, pressedLikeDisabled = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (enabled.Pixel(x, y) != disabled.Pixel(x, y)) ++differing;
            if (pressed.Pixel(x, y) == disabled.Pixel(x, y)) ++pressedLikeDisabled;
        }
    // The image has 20 * 14 = 280 pixels, blue against red. A dark face around it would raise the
    // count to all 1200.
    EXPECT_EQ(20 * 14, differing) << "exactly the image differs";
    // Green against red differs over the image only, which leaves 1200 - 280 = 920 equal pixels.
    EXPECT_EQ(kWidth * kHeight - 20 * 14, pressedLikeDisabled) << "pressed, only what lies behind is as disabled";
    // Around the image, what lies behind: no dark square.
    for (POINT at : {POINT{0, 0}, POINT{kWidth - 1, kHeight - 1}, POINT{5, 15}, POINT{20, 3}})
    {
        // Two of the points are corners; (5, 15) lies left of the image and (20, 3) above it.
        EXPECT_EQ(kCanvas, disabled.Pixel(at.x, at.y)) << at.x << "," << at.y;
        EXPECT_EQ(enabled.Pixel(at.x, at.y), disabled.Pixel(at.x, at.y)) << at.x << "," << at.y;
    }
    // A button that is asked not to show a disabled look keeps its idle one.
    button.SetShowDisabledBitmap(FALSE);
    MemoryCanvas plain(kWidth, kHeight);
    Draw(plain, ODS_DISABLED);
    EXPECT_EQ(RGB(0, 0, 255), plain.Pixel(20, 15));
}

TEST_F(ButtonFixture, SetBitmapsResetsPressedOffsetAndReportsFailures)
{
    // A new button shifts its image by one pixel each way when pressed; setting bitmaps removes
    // the shift.
    EXPECT_EQ(CPoint(1, 1), button.GetPressedOffset());
    SetThreeBitmaps();
    EXPECT_EQ(CPoint(0, 0), button.GetPressedOffset());
    // A later icon does not bring the offset back.
    HICON icon = (HICON)::CopyIcon(::LoadIconW(NULL, IDI_APPLICATION));
    EXPECT_EQ(0u, button.SetIconHandles(icon, NULL));
    EXPECT_EQ(CPoint(0, 0), button.GetPressedOffset());
    // An unreadable image is an invalid resource; a NULL in image is no failure.
    EXPECT_EQ(1u, button.SetBitmapHandles((HBITMAP)(INT_PTR)0x1234, kMagenta, NULL, 0, NULL, 0));
    EXPECT_EQ(0u, button.SetBitmapHandles(NULL, 0, NULL, 0, NULL, 0));
    // No resource has the id 4711, so loading fails and gives 1, for bitmaps and for the cursor
    // below. Cursor id 0 asks for no cursor and succeeds.
    EXPECT_EQ(1u, button.SetBitmaps(4711, kMagenta, 4711, kMagenta, 4711, kMagenta));
    EXPECT_EQ(1u, button.SetBtnCursor(4711, FALSE));
    EXPECT_EQ(0u, button.SetBtnCursor(0, FALSE));
}

TEST_F(ButtonFixture, GreyAndDarkOutImagesKeepTheTransparentColour)
{
    const RECT middle = {10, 8, 30, 22};
    // These values are passed in place of the out bitmap's handle and ask the button to make that
    // image from the in bitmap.
    for (INT_PTR kind : {CButtonST::BTNST_AUTO_GRAY, CButtonST::BTNST_AUTO_DARKER})
    {
        SCOPED_TRACE(kind);
        ASSERT_EQ(0u, button.SetBitmapHandles(MakeBitmap(kWidth, kHeight, kMagenta, middle, RGB(200, 100, 40)),
                                              kMagenta, (HBITMAP)kind, 0, NULL, 0));
        MemoryCanvas canvas(kWidth, kHeight);
        button.SendMessage(WM_MOUSELEAVE);
        Draw(canvas, 0);
        // Grey is the weighted sum 0.299 * 200 + 0.587 * 100 + 0.114 * 40 = 123.06, cut to 123.
        // Darker takes a quarter off each channel: 200 becomes 150, 100 becomes 75 and 40 becomes
        // 30.
        const COLORREF expected = kind == CButtonST::BTNST_AUTO_GRAY ? RGB(123, 123, 123) : RGB(150, 75, 30);
        EXPECT_EQ(expected, canvas.Pixel(20, 15));
        // Outside the image the face colour shows, not magenta.
        EXPECT_NE(kMagenta, canvas.Pixel(12, 2));
    }
    EXPECT_EQ(RGB(150, 75, 30), CButtonST::ShadeColour(RGB(200, 100, 40), 0.25));
    // A share above 1 leaves the colour as it is.
    EXPECT_EQ(RGB(200, 100, 40), CButtonST::ShadeColour(RGB(200, 100, 40), 1.5));
}

TEST_F(ButtonFixture, IconDrawsWithTheDisabledEffectWhenDisabled)
{
    // LoadIcon gives a shared system icon, which must not be destroyed; the copy may be.
    HICON icon = (HICON)::CopyIcon(::LoadIconW(NULL, IDI_ERROR));
    ASSERT_EQ(0u, button.SetIconHandles(icon, NULL));
    MemoryCanvas normal(kWidth, kHeight), disabled(kWidth, kHeight);
    Draw(normal, 0);
    Draw(disabled, ODS_DISABLED);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (normal.Pixel(x, y) != disabled.Pixel(x, y)) ++differing;
    // How the system icon looks varies, so the test asks only for a clear difference and not for
    // an exact count.
    EXPECT_GT(differing, 20);
}

TEST_F(ButtonFixture, DoubleClickGivesTwoClicks)
{
    const LPARAM middle = MAKELPARAM(kWidth / 2, kHeight / 2);
    // Windows sends the second press of a double click as WM_LBUTTONDBLCLK instead of
    // WM_LBUTTONDOWN. The button must take it as a full press, or the second click would be lost.
    button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, middle);
    button.PostMessage(WM_LBUTTONUP, 0, middle);
    button.PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, middle);
    button.PostMessage(WM_LBUTTONUP, 0, middle);
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return host.CountCommands(kButtonId, BN_CLICKED) == 2; }));
    EXPECT_EQ(2, host.CountCommands(kButtonId, BN_CLICKED));
    EXPECT_EQ(0, host.CountCommands(kButtonId, BN_DOUBLECLICKED));
}

TEST_F(ButtonFixture, StyleCheckAndDialogCodes)
{
    // Without a bitmap BM_SETSTYLE is recorded but not passed on.
    EXPECT_EQ((LRESULT)BS_DEFPUSHBUTTON, button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE));
    EXPECT_TRUE(button.IsDefault());
    // The button type sits in the low style bits, so storing BS_DEFPUSHBUTTON there would replace
    // BS_OWNERDRAW and end the owner drawing. The default state is therefore kept apart from the
    // style.
    EXPECT_EQ((DWORD)BS_OWNERDRAW, button.GetStyle() & 0x1F);
    // The dialog manager uses this answer to tell which button is the default one.
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
    button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_FALSE(button.IsDefault());
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
    // With a bitmap it reaches the control, which stays owner-drawn.
    SetThreeBitmaps();
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(button.IsDefault());
    EXPECT_EQ((DWORD)BS_OWNERDRAW, button.GetStyle() & 0x1F);

    // Check state only in check-box mode.
    button.SendMessage(BM_SETCHECK, BST_CHECKED);
    // Outside check-box mode the BM_SETCHECK above has no effect.
    EXPECT_EQ(0, button.SendMessage(BM_GETCHECK));
    button.SetCheckBox(TRUE);
    // Only 0 and 1 are kept: BST_INDETERMINATE counts as checked, and the unknown value 7 below as
    // unchecked.
    button.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
    EXPECT_EQ(1, button.SendMessage(BM_GETCHECK));
    button.SendMessage(BM_SETCHECK, 7);
    EXPECT_EQ(0, button.SendMessage(BM_GETCHECK));
    // A click reflected from the parent toggles the state, here from 0 to 1.
    host.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED), (LPARAM)button.m_hWnd);
    EXPECT_EQ(1, button.SendMessage(BM_GETCHECK));
}

TEST_F(ButtonFixture, TooltipIsCreatedInactiveWithWrapWidthAndOneTool)
{
    button.SetTooltipText(L"Convert the list");
    ASSERT_TRUE(button.ToolTip().m_hWnd != NULL);
    EXPECT_EQ(400, button.ToolTip().GetMaxTipWidth());
    EXPECT_EQ(1, button.ToolTip().GetToolCount());
    button.SetTooltipText(L"Another text");
    // A second text replaces the first on the same tool and adds no other.
    EXPECT_EQ(1, button.ToolTip().GetToolCount());
    CString text;
    // The tool is found by the button's window and the id 1.
    button.ToolTip().GetText(text, &button, 1);
    EXPECT_STREQ(L"Another text", text);
}

namespace
{

const WORD kEditId = 100, kStButtonId = 101, kOtherId = 102;

// Counts what reaches the dialog, so that tests can tell a press of OK from a mere hover and see
// whether the default id was changed.
class ButtonDialog : public CDialog
{
public:
    CButtonST button;
    int okCount = 0;
    int hoverPosts = 0;
    int defIdPosts = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The template has already created the control; subclassing ties the button object to it,
        // so this has to wait until the dialog's windows exist.
        button.SubclassDlgItem(kStButtonId, this);
        return TRUE;
    }
    // The base is not called, so the dialog stays open and the test can still look at its windows.
    // OnCancel does nothing for the same reason.
    void OnOK() override { ++okCount; }
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Counted before the base handles the message, which then takes its usual course.
        if (message == CButtonST::HoverMessage()) ++hoverPosts;
        if (message == DM_SETDEFID) ++defIdPosts;
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

struct DialogFixture : ::testing::Test
{
    ButtonDialog dialog;

    void SetUp() override
    {
        DialogTemplate form(WS_POPUP | WS_VISIBLE | WS_BORDER, 20, 20, 200, 80);
        // 0x0081 and 0x0080 are the dialog template's class codes for edit and button. The order
        // of the items is also the tab order: edit, Go, OK, Other.
        form.AddItem(0x0081, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 5, 5, 80, 12, kEditId, L"text");
        form.AddItem(0x0080, WS_TABSTOP | BS_OWNERDRAW, 5, 25, 40, 20, kStButtonId, L"Go");
        form.AddItem(0x0080, WS_TABSTOP | BS_DEFPUSHBUTTON, 60, 25, 40, 14, IDOK, L"OK");
        form.AddItem(0x0080, WS_TABSTOP | BS_PUSHBUTTON, 110, 25, 40, 14, kOtherId, L"Other");
        ASSERT_TRUE(dialog.CreateIndirect(form.Get(), NULL));
        dialog.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        ::SetForegroundWindow(dialog.m_hWnd);
        // Start-up messages are handled here, before a test sends its own.
        ASSERT_TRUE(testsupport::PumpUntilIdle());
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp has failed, and then there may be no window.
        if (dialog.m_hWnd) dialog.DestroyWindow();
    }
};

} // namespace

TEST_F(DialogFixture, EnterPressesTheDefaultButtonAfterHovering)
{
    ::SetFocus(dialog.GetDlgItem(kEditId)->m_hWnd);
    CRect client;
    dialog.button.GetClientRect(&client);
    dialog.button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.Width() / 2, client.Height() / 2));
    // The button posts its hover message to the dialog, so it arrives only once messages are
    // pumped.
    ASSERT_TRUE(PumpUntil([&] { return dialog.hoverPosts > 0; }));
    EXPECT_TRUE(dialog.button.IsHovered());
    // Hovering must not make this button the default one: no DM_SETDEFID was sent, and Enter still
    // belongs to OK.
    EXPECT_EQ(0, dialog.defIdPosts);
    EXPECT_EQ((DWORD)MAKELONG(IDOK, DC_HASDEFID), dialog.GetDefID());

    // IsDialogMessage gets a hand-made Enter key, as a message loop would pass it on, and turns it
    // into a press of the default button.
    MSG enter = {};
    enter.hwnd = ::GetFocus();
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    enter.lParam = 1;
    ASSERT_TRUE(::IsDialogMessageW(dialog.m_hWnd, &enter));
    EXPECT_TRUE(PumpUntil([&] { return dialog.okCount > 0; }));
    // Emptying the queue lets a second press show up before the exact count is checked.
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(1, dialog.okCount);
}

TEST_F(DialogFixture, DisablingTheFocusedButtonMovesTheFocusOn)
{
    dialog.button.SetFocus();
    ASSERT_EQ(dialog.button.m_hWnd, ::GetFocus());
    // A disabled window receives no keys, so the focus has to leave it. The next tab stop after Go
    // is OK.
    dialog.button.EnableWindow(FALSE);
    EXPECT_EQ(dialog.GetDlgItem(IDOK)->m_hWnd, ::GetFocus());
}

TEST_F(ButtonFixture, SetBitmapsLoadsTheProgramsResources)
{
    // The dialogs give three ids, sometimes one id more than once.
    ASSERT_EQ(0u, button.SetBitmaps(310, kMagenta, 311, kMagenta, 310, kMagenta));
    MemoryCanvas canvas(kWidth, kHeight);
    button.SendMessage(WM_MOUSELEAVE);
    Draw(canvas, 0);
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(20, 15));
    EXPECT_EQ(kCanvas, canvas.Pixel(1, 1));
    Draw(canvas, ODS_SELECTED);
    EXPECT_EQ(RGB(0, 255, 0), canvas.Pixel(20, 15));
    EXPECT_EQ(kCanvas, canvas.Pixel(1, 1));
}

namespace
{

// Drives the button's drop-down menu from inside its modal loop: a thread timer fires there,
// finds the open popup and picks an item (or dismisses the menu) with the keyboard.
struct MenuDriver
{
    // A timer callback has no argument for the test's own data, so the keys and the result are
    // static.
    static std::vector<UINT> keys;
    static bool sawPopup;
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD)
    {
        // #32768 is the window class of menus. Until a visible one exists the callback returns
        // with the timer still running, and tries again at the next tick.
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        if (popup == nullptr || !::IsWindowVisible(popup)) return;
        ::KillTimer(nullptr, id);
        sawPopup = true;
        // The menu's loop reads this thread's queue, so keys posted to the focus window reach the
        // menu.
        HWND focus = ::GetFocus();
        for (UINT key : keys) testsupport::PostKey(focus, key);
    }
};
std::vector<UINT> MenuDriver::keys;
bool MenuDriver::sawPopup = false;

} // namespace

TEST_F(ButtonFixture, DropDownMenuCallbackThenChosenCommandPostedToItsWindow)
{
    // The window the callback goes to: wParam is the submenu object; keep the menu it wraps.
    HostWindow callbackWindow(HostOptions().Popup().At(0, 0, 1, 1));
    ASSERT_NE(nullptr, callbackWindow.m_hWnd);
    // Not cleared between the cases, so its size must grow by one with each click.
    std::vector<std::pair<WPARAM, LPARAM>> calls;
    callbackWindow.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP + 7)
            calls.emplace_back(reinterpret_cast<WPARAM>(reinterpret_cast<CMenu*>(wParam)->GetSafeHmenu()), lParam);
    };

    ASSERT_TRUE(button.SetMenu(300, host.m_hWnd));
    // The message and the 42 are the caller's choice; the button hands the value back in lParam.
    button.SetMenuCallback(callbackWindow.m_hWnd, WM_APP + 7, 42);
    host.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(host.m_hWnd);

    struct Case
    {
        std::vector<UINT> keys;
        int expectedCommands;
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, 1}, // first item: "Open" (301)
        {{VK_ESCAPE}, 0},          // dismissed: no command
    };
    int callbacks = 0;
    for (const Case& c : cases)
    {
        host.commands.clear();
        MenuDriver::keys = c.keys;
        MenuDriver::sawPopup = false;
        // Started before the click, because the SendMessage below returns only after the menu has
        // closed. With no window, the system picks the timer's id and passes it to OnTimer, which
        // ends the timer once the popup is found.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &MenuDriver::OnTimer);
        // A click through the parent, as the reflected BN_CLICKED arrives from a real press.
        host.SendMessage(WM_COMMAND, MAKEWPARAM(kButtonId, BN_CLICKED), (LPARAM)button.m_hWnd);
        ::KillTimer(nullptr, timer);
        // Without this check, a menu that never opened would look like a dismissed one in the
        // second case.
        ASSERT_TRUE(MenuDriver::sawPopup);
        ++callbacks;
        // The callback got the popup before it opened, with the caller's value.
        ASSERT_EQ(static_cast<size_t>(callbacks), calls.size());
        EXPECT_EQ((WPARAM)::GetSubMenu(button.DropDownMenu().m_hMenu, 0), calls.back().first);
        EXPECT_EQ(42, calls.back().second);
        // The command comes posted, after the menu closed.
        ASSERT_TRUE(testsupport::PumpUntilIdle());
        // Menu commands have the notification code 0, and 301 is the item chosen by Down and
        // Enter.
        EXPECT_EQ(c.expectedCommands, host.CountCommands(301, 0));
    }
}
