/*
 * Tests an edit control that carries a button outside its client area, and a folder-picking edit
 * built on it. Most tests send window messages straight to a control inside a host window and then
 * check its state, its painting or the messages the host recorded. Subclasses replace the drop
 * action, the painting hook or the folder browser, so that no dialog appears and calls can be
 * counted. Scoped helpers hold keys down, watch focus requests and close popup menus. The folder
 * tests share one fixture and pump messages before they count what the parent was told.
 */
#include "widgets/toolkit/OXBrowseDirEditVQ.h"
#include "ToolkitTestHost.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "core/Language.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>

using toolkittest::HostWindow;
using toolkittest::SendChar;
using toolkittest::SendKey;
using toolkittest::VisibleHost;

namespace
{

// Replaces the drop action with a counter, so a test can tell one activation from none or two
// without a menu opening.
class CountingDropEdit : public COXDropEdit<COXEdit>
{
public:
    int drops = 0;
    void OnDropButton() override { ++drops; }
};

// The clipboard's Unicode text (empty when there is none).
std::wstring ClipboardText(HWND owner)
{
    std::wstring text;
    // Another program may hold the clipboard for a moment, so opening it is retried until the
    // timeout. The marker text returned after that matches none of the expected contents, so the
    // comparison fails visibly.
    if (!testsupport::PumpUntil([&] { return ::OpenClipboard(owner) != FALSE; }, testsupport::kHarnessTimeoutMs))
        return L"<clipboard busy>";
    // The clipboard keeps ownership of this handle. The text is copied while the memory is locked,
    // and the handle is not freed here.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT))
    {
        if (const wchar_t* chars = static_cast<const wchar_t*>(::GlobalLock(data)))
        {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// Holds Shift down as the keyboard does (the formatted edit asks the keyboard itself, not the
// message's thread state) while it lives.
class PhysicalShift
{
public:
    PhysicalShift()
    {
        // SendInput only queues the key, so the constructor waits until the keyboard state shows
        // it. held stays false if the event was not accepted or did not show in time, and the
        // caller has to check it.
        held = Send(0) &&
               testsupport::PumpUntil([] { return ::GetAsyncKeyState(VK_SHIFT) < 0; }, testsupport::kHarnessTimeoutMs);
    }
    ~PhysicalShift()
    {
        // Sent even when held is false, so that a press noticed too late does not leave Shift down
        // for later tests.
        Send(KEYEVENTF_KEYUP);
        testsupport::PumpUntil([] { return ::GetAsyncKeyState(VK_SHIFT) >= 0; }, testsupport::kHarnessTimeoutMs);
    }
    bool held = false;

private:
    static bool Send(DWORD flags)
    {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_SHIFT;
        input.ki.dwFlags = flags;
        return ::SendInput(1, &input, sizeof(INPUT)) == 1;
    }
};

// Holds the given modifier keys down in this thread's keyboard state while it lives.
class HeldKeys
{
public:
    // Changes a copy of the state table and keeps the original for the destructor. Nested holders
    // have to end in reverse order, as scopes do, or an older table would overwrite a newer one.
    explicit HeldKeys(std::initializer_list<int> keys)
    {
        ::GetKeyboardState(m_saved);
        BYTE state[256];
        memcpy(state, m_saved, sizeof(state));
        // The high bit means that the key is down. Setting it with an OR leaves the low bit, the
        // toggle state of keys such as Caps Lock, as it was.
        for (int key : keys) state[key] |= 0x80;
        ::SetKeyboardState(state);
    }
    ~HeldKeys() { ::SetKeyboardState(m_saved); }

private:
    BYTE m_saved[256];
};

// Whether a popup menu opened while `act` ran (and where); a menu that opens is closed at once.
bool OpensAPopupMenu(const std::function<void()>& act, RECT* where = nullptr)
{
    // Static because the timer callback captures nothing: it has to convert to a plain function
    // pointer. seen is reset on each call, and rect is read only when seen is set.
    static bool seen;
    static RECT rect;
    seen = false;
    const UINT_PTR timer = ::SetTimer(
        nullptr, 0, 50,
        [](HWND, UINT, UINT_PTR, DWORD)
        {
            // Only this thread's menus: other test processes open menus on the same desktop.
            for (HWND menu = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu != nullptr;
                 menu = ::FindWindowExW(nullptr, menu, L"#32768", nullptr))
            {
                // A menu window can exist without being shown, so visibility is checked along with
                // the thread.
                if (::IsWindowVisible(menu) && ::GetWindowThreadProcessId(menu, nullptr) == ::GetCurrentThreadId())
                {
                    seen = true;
                    ::GetWindowRect(menu, &rect);
                    ::EndMenu();
                    break;
                }
            }
        });
    // An opened menu keeps this call inside its own message loop. That loop still dispatches the
    // timer, whose callback ends the menu and so lets the call return.
    act();
    // Gives a menu that is opened by a queued message the chance to appear while the timer still
    // runs.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    ::KillTimer(nullptr, timer);
    if (seen && where != nullptr) *where = rect;
    return seen;
}

// Watches which window this thread first asks to give the focus to. Wine may move the activation
// away when a popup menu ends; the edit's own request then activates the host again, whose default
// activation puts the focus on the host itself, so the thread's focus alone cannot tell what the
// control asked for.
class FocusRequestWatch
{
public:
    // Forgets what an earlier watch saw. Create the watch after the test's own SetFocus calls,
    // because only the first request is kept.
    FocusRequestWatch()
    {
        s_asked = nullptr;
        m_hook = ::SetWindowsHookExW(WH_CBT, &FocusRequestWatch::Watch, nullptr, ::GetCurrentThreadId());
    }
    ~FocusRequestWatch() { ::UnhookWindowsHookEx(m_hook); }
    // Returns void because ASSERT_NE needs that. The hook is checked first: without it s_asked
    // would stay null for a reason unrelated to the control.
    void ExpectGiven(HWND window) const
    {
        ASSERT_NE(nullptr, m_hook);
        EXPECT_EQ(window, s_asked);
    }

private:
    // A hook procedure gets no object pointer, so the result is kept in a static member and one
    // watch at a time can be used.
    static LRESULT CALLBACK Watch(int code, WPARAM wp, LPARAM lp)
    {
        if (code == HCBT_SETFOCUS && s_asked == nullptr) s_asked = reinterpret_cast<HWND>(wp);
        // Passing the call on and returning its result lets the focus change go ahead; a nonzero
        // value of its own would block it.
        return ::CallNextHookEx(nullptr, code, wp, lp);
    }
    static HWND s_asked;
    HHOOK m_hook;
};
HWND FocusRequestWatch::s_asked = nullptr;

const DWORD kEditStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

TEST(DropEditTest, ClientAreaShrinksByTheButtonWidth)
{
    HostWindow host;
    // The plain edit has the same size and style, so the difference between the two client areas
    // is the button alone.
    CEdit plain;
    CountingDropEdit drop;
    ASSERT_TRUE(plain.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 40, 210, 64), &host, 1402));
    CRect plainClient, dropClient;
    plain.GetClientRect(&plainClient);
    drop.GetClientRect(&dropClient);
    EXPECT_EQ(::GetSystemMetrics(SM_CXHTHUMB), drop.GetButtonWidth());
    EXPECT_EQ(plainClient.Width() - drop.GetButtonWidth(), dropClient.Width());
    // The rectangle is in client coordinates although it lies outside the client area. If the
    // plain client were 196 wide and the button 16, the client would end at 180 and the button
    // would span 180 to 196.
    EXPECT_EQ(CRect(dropClient.right, 0, dropClient.right + drop.GetButtonWidth(), dropClient.bottom),
              drop.GetButtonRect());

    // Narrower than the button: no client area left.
    CountingDropEdit narrow;
    // Half a button plus 4 pixels: with a 16-pixel button the window is 12 wide. The client width
    // has to stop at 0 and not turn negative.
    ASSERT_TRUE(narrow.Create(kEditStyle, CRect(10, 70, 10 + drop.GetButtonWidth() / 2 + 4, 94), &host, 1403));
    CRect narrowClient;
    narrow.GetClientRect(&narrowClient);
    EXPECT_EQ(0, narrowClient.Width());
    EXPECT_EQ(drop.GetButtonWidth(), narrow.GetButtonRect().Width()); // the button is still there
}

// Records what the drop edit paints for its button.
class PaintRecordingDropEdit : public CountingDropEdit
{
public:
    // One entry per frame drawn: the rectangle as passed in, and whether it was drawn pressed.
    std::vector<std::pair<CRect, BOOL>> frames;
    int initialisations = 0;
    BOOL InitializeDropEdit() override
    {
        ++initialisations;
        return TRUE;
    }
    // Records the call and then lets the base draw, so the returned inner rectangle stays the real
    // one.
    CRect DrawButtonFrame(CDC* pDC, CRect rect, BOOL bPressed) override
    {
        frames.emplace_back(rect, bPressed);
        return CountingDropEdit::DrawButtonFrame(pDC, rect, bPressed);
    }
};

TEST(DropEditTest, FramePaintDrawsTheButtonInWindowCoordinatesSunkenOnlyWhilePressed)
{
    HostWindow host;
    PaintRecordingDropEdit drop;
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));
    // Drops the frames drawn during creation, so that the count below covers the one WM_NCPAINT.
    drop.frames.clear();
    ::SendMessageW(drop.m_hWnd, WM_NCPAINT, 1, 0);
    ASSERT_EQ(1u, drop.frames.size());
    // Window-DC coordinates: the button stands right of the client area and ends where the
    // right border begins, over the client height.
    CRect window;
    drop.GetWindowRect(&window);
    CPoint origin(0, 0);
    drop.ClientToScreen(&origin);
    // The distance from the window's corner to the client's corner, both in screen coordinates, is
    // the border. This works because the button stands on the right; a left button would be
    // included in it.
    const CSize border = origin - window.TopLeft();
    CRect client;
    drop.GetClientRect(&client);
    // For a window 200 wide with a border of 2 and a button of 16, the button runs from 182 to
    // 198.
    EXPECT_EQ(CRect(window.Width() - border.cx - drop.GetButtonWidth(), border.cy, window.Width() - border.cx,
                    border.cy + client.Height()),
              drop.frames[0].first);
    EXPECT_FALSE(drop.frames[0].second);

    CRect button = drop.GetButtonRect();
    drop.ClientToScreen(&button);
    const CPoint on = button.CenterPoint();
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
    ::SendMessageW(drop.m_hWnd, WM_PAINT, 0, 0);
    ASSERT_FALSE(drop.frames.empty());
    EXPECT_TRUE(drop.frames.back().second);
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(on.x, on.y));
    ::SendMessageW(drop.m_hWnd, WM_NCPAINT, 1, 0);
    EXPECT_FALSE(drop.frames.back().second);
    EXPECT_EQ(1, drop.drops);
    EXPECT_EQ(1, drop.initialisations); // once, after creation
}

TEST(DropEditTest, ButtonFaceAndDotsByState)
{
    HostWindow host;
    CountingDropEdit drop;
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT), dark = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT), grey = ::GetSysColor(COLOR_GRAYTEXT);
    // Light at the top left and dark at the bottom right look raised; swapping them looks sunken.
    // notDots is the other text colour, which must not occur, so grey and normal dots cannot be
    // confused.
    struct Row
    {
        BOOL pressed;
        bool enabled;
        bool readOnly;
        bool buttonOnReadOnly;
        COLORREF topLeft;
        COLORREF bottomRight;
        COLORREF dots;
        COLORREF notDots;
    } rows[] = {
        {FALSE, true, false, false, light, dark, text, grey},  // editable
        {TRUE, true, false, false, dark, light, text, grey},   // editable, pressed
        {FALSE, false, false, false, light, dark, grey, text}, // disabled
        {FALSE, true, true, false, light, dark, grey, text},   // read-only
        {FALSE, true, true, true, light, dark, text, grey},    // read-only, button kept for it
        {FALSE, false, true, true, light, dark, grey, text},   // disabled: kept or not
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << "enabled " << row.enabled << ", read-only " << row.readOnly
                                          << ", button on read-only " << row.buttonOnReadOnly);
        drop.EnableWindow(row.enabled ? TRUE : FALSE);
        drop.SetReadOnly(row.readOnly ? TRUE : FALSE);
        drop.SetButtonOnReadOnly(row.buttonOnReadOnly ? TRUE : FALSE);
        // Starts from a filler colour, so an area that was not painted does not pass for the
        // button face.
        testsupport::MemoryCanvas canvas(40, 30, RGB(1, 2, 3));
        CDC* dc = CDC::FromHandle(canvas.dc());
        // The frame takes one pixel on each side and returns what is left, which is the area the
        // dots are then drawn into.
        const CRect inner = drop.DrawButtonFrame(dc, CRect(0, 0, 40, 30), row.pressed);
        EXPECT_EQ(CRect(1, 1, 39, 29), inner);
        EXPECT_EQ(row.topLeft, canvas.Pixel(0, 0));
        EXPECT_EQ(row.topLeft, canvas.Pixel(20, 0));
        EXPECT_EQ(row.bottomRight, canvas.Pixel(39, 29));
        EXPECT_EQ(row.bottomRight, canvas.Pixel(39, 15));
        EXPECT_EQ(face, canvas.Pixel(20, 3));
        drop.DrawButtonText(dc, inner, row.pressed);
        EXPECT_GT(canvas.CountColour(CRect(1, 1, 39, 29), row.dots), 0) << row.pressed << row.enabled << row.readOnly;
        EXPECT_EQ(0, canvas.CountColour(CRect(1, 1, 39, 29), row.notDots))
            << row.pressed << row.enabled << row.readOnly;
        EXPECT_EQ(face, canvas.Pixel(20, 3)); // drawn transparent
    }
}

TEST(DropEditTest, HeldPressFollowsTheCursorAndAReleaseOffTheButtonDoesNothing)
{
    HostWindow host;
    CountingDropEdit drop;
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));
    CRect button = drop.GetButtonRect();
    drop.ClientToScreen(&button);
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    // The press outlives the message: tracking goes on until the mouse button is found released,
    // which the rest of this test depends on.
    ASSERT_TRUE(drop.IsButtonPressed());

    // The cursor stays where it is; the window moves so that the button is under it or away from it.
    // Tests of other programs may move the cursor meanwhile: the window then follows it again.
    POINT placedAt = {};
    // Moves the host by the distance between the cursor and the button's centre. With the host's
    // left edge at 100, the centre at 150 and the cursor at 400, the new edge is 100 + 400 - 150 =
    // 350, which puts the centre at 400. The extra 300 puts it well clear of the cursor.
    auto placeButton = [&](bool underCursor)
    {
        ::GetCursorPos(&placedAt);
        CRect now = drop.GetButtonRect();
        drop.ClientToScreen(&now);
        CRect hostRect;
        host.GetWindowRect(&hostRect);
        const int away = underCursor ? 0 : 300;
        host.SetWindowPos(nullptr, hostRect.left + placedAt.x - now.CenterPoint().x + away,
                          hostRect.top + placedAt.y - now.CenterPoint().y, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // The tracking timer notices at its next tick.
    auto drawnPressedFollows = [&](bool underCursor)
    {
        placeButton(underCursor);
        return testsupport::PumpUntil(
            [&]
            {
                POINT cursor = {};
                ::GetCursorPos(&cursor);
                // A cursor moved from outside would spoil the arrangement, so the window is placed
                // again before the state is compared.
                if (cursor.x != placedAt.x || cursor.y != placedAt.y) placeButton(underCursor);
                return (drop.IsButtonDrawnPressed() != FALSE) == underCursor;
            },
            testsupport::kHarnessTimeoutMs);
    };
    {
        // Tracking sees the mouse button as held only inside this scope. Leaving it counts as the
        // release, with the button last placed away from the cursor.
        HeldKeys mouseButton({VK_LBUTTON});
        EXPECT_TRUE(drawnPressedFollows(false));
        // Being pressed and being drawn pressed are separate states: off the button it is drawn
        // raised while the press is still tracked.
        EXPECT_TRUE(drop.IsButtonPressed());
        EXPECT_TRUE(drawnPressedFollows(true));
        EXPECT_TRUE(drawnPressedFollows(false));
    }
    // Released away from the button: tracking ends without the drop action, and the timer is gone.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return !drop.IsButtonPressed(); }));
    EXPECT_EQ(0, drop.drops);
    // KillTimer returns FALSE when no such timer exists, so this shows that the control had
    // already removed it.
    EXPECT_FALSE(::KillTimer(drop.m_hWnd, OXDROPEDIT_TIMER_ID));
}

TEST(DropEditTest, SubclassedEditMakesRoomForTheButtonOnItsNextMessage)
{
    HostWindow host;
    // Created as a plain system edit, so its client area was computed before the drop edit took
    // over and has no room for a button yet.
    HWND native = ::CreateWindowExW(0, L"EDIT", L"x", kEditStyle, 10, 10, 200, 24, host.m_hWnd,
                                    reinterpret_cast<HMENU>(1404), ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, native);
    CRect before;
    ::GetClientRect(native, &before);
    PaintRecordingDropEdit drop;
    ASSERT_TRUE(drop.SubclassWindow(native));
    // Initialisation happens within SubclassWindow, while the client area is checked only after a
    // further message. That message must not initialise the control a second time.
    EXPECT_EQ(1, drop.initialisations);
    ::SendMessageW(native, WM_NULL, 0, 0);
    CRect after;
    drop.GetClientRect(&after);
    EXPECT_EQ(before.Width() - drop.GetButtonWidth(), after.Width());
    EXPECT_EQ(1, drop.initialisations);
    EXPECT_TRUE(drop.IsInitialized()); // the formatted edit initialised itself too
    EXPECT_EQ(CString(L"x"), drop.GetInputData());
}

// A drop edit with its button at the left end and a popup menu behind it.
class MenuDropEdit : public COXDropEdit<COXEdit>
{
public:
    // The alignment is set before any window exists, so the client area has its place to the right
    // of the button from creation on. The menu is a member, so m_pMenu stays valid as long as the
    // edit.
    MenuDropEdit()
    {
        m_nButtonAlignment = OXDROPEDIT_BUTTONLEFT;
        m_menu.CreatePopupMenu();
        m_menu.AppendMenu(MF_STRING, 100, L"First");
        m_pMenu = &m_menu;
    }

private:
    CMenu m_menu;
};

TEST(DropEditTest, LeftButtonAndDefaultMenuAction)
{
    HostWindow host(VisibleHost());
    CEdit plain;
    MenuDropEdit drop;
    ASSERT_TRUE(plain.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 40, 210, 64), &host, 1402));
    CPoint plainOrigin(0, 0), dropOrigin(0, 0);
    plain.ClientToScreen(&plainOrigin);
    drop.ClientToScreen(&dropOrigin);
    EXPECT_EQ(plainOrigin.x + drop.GetButtonWidth(), dropOrigin.x); // the client area starts after the button
    CRect client;
    drop.GetClientRect(&client);
    // The button lies left of the client origin, so its client coordinates are negative and it
    // ends at 0.
    EXPECT_EQ(CRect(-drop.GetButtonWidth(), 0, 0, client.bottom), drop.GetButtonRect());
    // IsInButton takes screen coordinates. Two pixels on either side of the client's left edge are
    // enough to tell button from text.
    EXPECT_TRUE(drop.IsInButton(dropOrigin.x - 2, dropOrigin.y + 2));
    EXPECT_FALSE(drop.IsInButton(dropOrigin.x + 2, dropOrigin.y + 2));

    // The shortcut shows the menu below the edit, aligned on its left end, then gives the edit the
    // focus.
    plain.SetFocus();
    // Created after the plain edit took the focus, so the first request it sees comes from what
    // follows.
    FocusRequestWatch focus;
    RECT menu = {};
    EXPECT_TRUE(OpensAPopupMenu(
        [&]
        {
            HeldKeys alt({VK_MENU});
            ::SendMessageW(drop.m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
        },
        &menu));
    CRect window;
    drop.GetWindowRect(&window);
    EXPECT_EQ(window.left, menu.left);
    EXPECT_EQ(window.bottom, menu.top);
    focus.ExpectGiven(drop.m_hWnd);
}

TEST(DropEditTest, ABaseThatIsNotAnEditIsRefused)
{
    bool thrown = false;
    try
    {
        // The constructor itself throws, before a window could be created.
        COXDropEdit<CButton> button;
    }
    catch (CNotSupportedException* e)
    {
        thrown = true;
        // MFC exceptions are caught by pointer and have to be released with Delete, which frees
        // only those that were allocated for it.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(DropEditTest, ShortcutCallsTheDropAction)
{
    HostWindow host;
    CountingDropEdit drop;
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));

    ::SendMessageW(drop.m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(0, drop.drops); // Enter alone
    {
        // Bit 29 of the lParam marks a key pressed with Alt held. The thread's key state is made
        // to agree with it, as it would for a real Alt+Enter.
        HeldKeys alt({VK_MENU});
        ::SendMessageW(drop.m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    }
    EXPECT_EQ(1, drop.drops);
    {
        // Ctrl held in addition does not stop the shortcut: the count goes up once more.
        HeldKeys ctrlAlt({VK_MENU, VK_CONTROL});
        ::SendMessageW(drop.m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    }
    EXPECT_EQ(2, drop.drops);

    // A read-only edit ignores the shortcut.
    drop.SetReadOnly(TRUE);
    {
        HeldKeys alt({VK_MENU});
        ::SendMessageW(drop.m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    }
    EXPECT_EQ(2, drop.drops);
}

TEST(DropEditTest, ClickOnTheButtonPressesAndReleasesIt)
{
    HostWindow host;
    CountingDropEdit drop;
    ASSERT_TRUE(drop.Create(kEditStyle, CRect(10, 10, 210, 34), &host, 1401));
    CRect button = drop.GetButtonRect();
    drop.ClientToScreen(&button);
    const CPoint on = button.CenterPoint();
    // Reporting a border makes Windows deliver clicks on the button as non-client messages, the
    // kind the test sends below.
    EXPECT_EQ(HTBORDER, ::SendMessageW(drop.m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(on.x, on.y)));

    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
    // The action belongs to the release: the press alone only changes the button's state.
    EXPECT_TRUE(drop.IsButtonPressed());
    EXPECT_TRUE(drop.IsButtonDrawnPressed());
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(on.x, on.y));
    EXPECT_FALSE(drop.IsButtonPressed());
    EXPECT_EQ(1, drop.drops);

    // Released elsewhere: no action.
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(button.left - 50, on.y));
    EXPECT_EQ(1, drop.drops);

    // A disabled edit ignores the button.
    drop.EnableWindow(FALSE);
    ::SendMessageW(drop.m_hWnd, WM_TIMER, OXDROPEDIT_TIMER_ID, 0); // ends the pending press
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
    ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(on.x, on.y));
    EXPECT_EQ(1, drop.drops);
}

// A read-only edit greys and ignores its button (click and shortcut) unless the button is kept for
// it; a disabled edit ignores it either way.
TEST(DropEditTest, AReadOnlyEditUsesItsButtonOnlyWhenKeptForIt)
{
    struct Row
    {
        const char* name;
        bool enabled;
        bool readOnly;
        bool buttonOnReadOnly;
        int drops; // by a click and by the shortcut, each
    } rows[] = {
        {"read-only", true, true, false, 0},
        {"read-only, button kept", true, true, true, 1},
        {"editable, button kept", true, false, true, 1},
        {"disabled, button kept", false, false, true, 0},
        {"disabled read-only, button kept", false, true, true, 0},
    };
    HostWindow host;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CountingDropEdit drop;
        ASSERT_TRUE(drop.Create(kEditStyle | (row.readOnly ? ES_READONLY : 0), CRect(10, 10, 210, 34), &host, 1401));
        drop.SetButtonOnReadOnly(row.buttonOnReadOnly ? TRUE : FALSE);
        drop.EnableWindow(row.enabled ? TRUE : FALSE);
        // IsButtonUsable has to agree with what a real click and the shortcut do in the same row.
        EXPECT_EQ(row.drops == 1, drop.IsButtonUsable() != FALSE);
        CRect button = drop.GetButtonRect();
        drop.ClientToScreen(&button);
        const CPoint on = button.CenterPoint();
        ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
        EXPECT_EQ(row.drops == 1, drop.IsButtonPressed() != FALSE);
        ::SendMessageW(drop.m_hWnd, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(on.x, on.y));
        EXPECT_EQ(row.drops, drop.drops);
        {
            HeldKeys alt({VK_MENU});
            ::SendMessageW(drop.m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
        }
        // The count continues from the click, so a usable button has reached 2 here and an
        // unusable one is still at 0.
        EXPECT_EQ(2 * row.drops, drop.drops);
        drop.DestroyWindow();
    }
}

// The output-folder edit with the folder browser replaced by a fixed answer.
class ScriptedBrowseEdit : public COXBrowseDirEditVQ
{
public:
    CString answer; // empty: the user cancels
    int browsed = 0;
    CString title;
    UINT flags = 0;

protected:
    // Stands in for the shell dialog and keeps what the dialog would have been given. A null list
    // means cancelled, as with the shell; otherwise a newly allocated item list is handed to the
    // caller.
    LPITEMIDLIST BrowseForFolder(LPBROWSEINFO lpbi) override
    {
        ++browsed;
        title = lpbi->lpszTitle;
        flags = lpbi->ulFlags;
        return answer.IsEmpty() ? nullptr : ::ILCreateFromPathW(answer);
    }
};

class BrowseEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(edit.Create(kEditStyle, CRect(10, 10, 310, 34), &host, 1501));
        edit.SetPath(L"C:\\old\\");
    }
    // Counts from the start of the test unless host.messages is cleared, so a second pick is
    // awaited as 2 and not as 1.
    size_t FolderChanges() const
    {
        return std::count(host.messages.begin(), host.messages.end(), UINT(WM_OUTPUT_FOLDER_CHANGED));
    }
    // Declared before the edit, so the parent outlives its child control.
    HostWindow host;
    ScriptedBrowseEdit edit;
};

TEST_F(BrowseEditTest, TextCannotBeEditedByTypingOrClipboard)
{
    // Gives the paste attempts something to insert; with an empty clipboard they would pass
    // without proving anything.
    ASSERT_TRUE(toolkittest::SetClipboardText(host.m_hWnd, L"pasted"));
    struct Attempt
    {
        const char* name;
        // Cutting and clearing need a selection to act on, so those attempts select everything;
        // the others place the caret after the drive root. The paste message also gets the whole
        // text selected, so it would replace it.
        bool wholeSelection;
        std::function<void()> act;
    } attempts[] = {
        {"typed character", false,
         [&]
         {
             SendChar(edit.m_hWnd, L'x');
         }},
        {"backspace", false,
         [&]
         {
             SendChar(edit.m_hWnd, L'\b');
         }},
        {"Ctrl+V", false,
         [&]
         {
             // Ctrl with a letter arrives as that letter's number in the alphabet: V is the 22nd,
             // 0x16, and X the 24th, 0x18.
             SendChar(edit.m_hWnd, 0x16);
         }},
        {"Ctrl+X", true,
         [&]
         {
             SendChar(edit.m_hWnd, 0x18);
         }},
        {"input method character", false,
         [&]
         {
             ::SendMessageW(edit.m_hWnd, WM_IME_CHAR, L'x', 1);
         }},
        {"Shift+Insert", false,
         [&]
         {
             HeldKeys shift({VK_SHIFT});
             SendKey(edit.m_hWnd, VK_INSERT);
         }},
        {"WM_CUT", true,
         [&]
         {
             edit.SendMessage(WM_CUT, 0, 0);
         }},
        {"WM_CLEAR", true,
         [&]
         {
             edit.SendMessage(WM_CLEAR, 0, 0);
         }},
        {"WM_PASTE", true,
         [&]
         {
             edit.SendMessage(WM_PASTE, 0, 0);
         }},
        {"undo", false,
         [&]
         {
             edit.SendMessage(EM_UNDO, 0, 0);
             edit.SendMessage(WM_UNDO, 0, 0);
         }},
    };
    for (const Attempt& attempt : attempts)
    {
        edit.SetPath(L"C:\\old\\");
        if (attempt.wholeSelection)
            edit.SetSel(0, -1);
        else
            edit.SetSel(3, 3);
        // Cleared after the path and the selection are set, so an EN_CHANGE counted below can come
        // only from the attempt.
        host.messages.clear();
        attempt.act();
        EXPECT_EQ(CString(L"C:\\old\\"), edit.GetPath()) << attempt.name;
        EXPECT_EQ(0, std::count(host.messages.begin(), host.messages.end(), UINT(EN_CHANGE))) << attempt.name;
    }
    ::SendMessageW(edit.m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(0, edit.browsed);
}

// The one edit the output-folder edit leaves to the user: Delete and Shift+Delete reach the
// formatted edit, which deletes (and, with Shift, cuts to the clipboard).
TEST_F(BrowseEditTest, DeleteKeysReachTheFormattedEdit)
{
    struct Case
    {
        const char* name;
        int selectFrom, selectTo;
        bool shift;
        const wchar_t* text;      // the edit's text afterwards
        const wchar_t* clipboard; // the clipboard afterwards
    } cases[] = {
        {"Delete at the caret", 3, 3, false, L"C:\\ld\\", L"kept"},
        {"Delete on a selection", 0, 3, false, L"old\\", L"kept"},
        {"Shift+Delete on a selection", 2, 6, true, L"C:\\", L"\\old"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Known contents show whether the key touched the clipboard: a plain Delete must leave
        // them there.
        ASSERT_TRUE(toolkittest::SetClipboardText(host.m_hWnd, L"kept"));
        edit.SetPath(L"C:\\old\\");
        edit.SetSel(c.selectFrom, c.selectTo);
        if (c.shift)
        {
            // Shift has to be down in both places, on the keyboard for the formatted edit and in
            // the thread's key state for code that reads the message's state. At the end of the
            // scope the thread's state is restored first and the key released after it.
            PhysicalShift keyboard;
            ASSERT_TRUE(keyboard.held);
            HeldKeys shift({VK_SHIFT});
            SendKey(edit.m_hWnd, VK_DELETE);
        }
        else
        {
            SendKey(edit.m_hWnd, VK_DELETE);
        }
        EXPECT_EQ(CString(c.text), edit.GetPath());
        EXPECT_EQ(std::wstring(c.clipboard), ClipboardText(host.m_hWnd));
    }
    // A cut by message alone stays refused after the key.
    edit.SetPath(L"C:\\old\\");
    edit.SetSel(0, -1);
    edit.SendMessage(WM_CUT, 0, 0);
    EXPECT_EQ(CString(L"C:\\old\\"), edit.GetPath());
    EXPECT_EQ(0, edit.browsed);
}

TEST_F(BrowseEditTest, NoContextMenuByMouseOrKeyboard)
{
    host.ShowWindow(SW_SHOW);
    auto rightClick = [](HWND hwnd)
    {
        ::SendMessageW(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
        ::SendMessageW(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    };
    // The position -1, -1 is how WM_CONTEXTMENU says that it came from the keyboard and not from
    // the mouse.
    auto menuKey = [](HWND hwnd)
    {
        ::SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-1, -1));
    };

    // A plain edit opens its menu both ways (so the probe sees menus at all).
    CEdit plain;
    ASSERT_TRUE(plain.Create(kEditStyle, CRect(10, 50, 310, 74), &host, 1502));
    EXPECT_TRUE(OpensAPopupMenu([&] { rightClick(plain.m_hWnd); }));
    EXPECT_TRUE(OpensAPopupMenu([&] { menuKey(plain.m_hWnd); }));

    EXPECT_FALSE(OpensAPopupMenu([&] { rightClick(edit.m_hWnd); }));
    EXPECT_FALSE(OpensAPopupMenu([&] { menuKey(edit.m_hWnd); }));
    EXPECT_EQ(CString(L"C:\\old\\"), edit.GetPath());
}

TEST_F(BrowseEditTest, PickingAFolderSetsItWithOneBackslashAndTellsTheParentOnce)
{
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    CString folder(temp);
    // GetTempPath ends its result with a backslash. It is removed so that the edit has to add its
    // own.
    folder.TrimRight(L'\\');

    edit.answer = folder;
    edit.OnDropButton();
    testsupport::PumpUntil([&] { return FolderChanges() >= 1; }, testsupport::kHarnessTimeoutMs);
    // The wait above stops at the first notification. Pumping until idle lets a repeated one
    // arrive too, so the exact count below means something.
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(1, edit.browsed);
    EXPECT_EQ(UINT(0x49), edit.flags);
    EXPECT_FALSE(edit.title.IsEmpty());
    EXPECT_EQ(folder + L"\\", edit.GetPath());
    EXPECT_EQ(1u, FolderChanges());

    // A drive root keeps exactly one backslash.
    edit.answer = L"C:\\";
    edit.OnDropButton();
    testsupport::PumpUntil([&] { return FolderChanges() >= 2; }, testsupport::kHarnessTimeoutMs);
    EXPECT_EQ(CString(L"C:\\"), edit.GetPath());

    // Cancelling changes nothing and tells nobody.
    edit.answer.Empty();
    edit.OnDropButton();
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    EXPECT_EQ(CString(L"C:\\"), edit.GetPath());
    EXPECT_EQ(2u, FolderChanges());
}

// The output-folder field is read-only; its button is kept for it and picks the folder.
TEST_F(BrowseEditTest, AReadOnlyFieldWithItsButtonKeptPicksAFolderByAClick)
{
    edit.SetReadOnly(TRUE);
    edit.answer = L"C:\\";
    CRect button = edit.GetButtonRect();
    edit.ClientToScreen(&button);
    const CPoint on = button.CenterPoint();
    auto click = [&]
    {
        ::SendMessageW(edit.m_hWnd, WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(on.x, on.y));
        ::SendMessageW(edit.m_hWnd, WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(on.x, on.y));
    };
    click();
    EXPECT_TRUE(testsupport::PumpUntilIdle());
    // Without the button kept for it, the read-only field ignores the click: the browser is not
    // even opened.
    EXPECT_EQ(0, edit.browsed);
    EXPECT_EQ(CString(L"C:\\old\\"), edit.GetPath());

    edit.SetButtonOnReadOnly(TRUE);
    click();
    testsupport::PumpUntil([&] { return FolderChanges() >= 1; }, testsupport::kHarnessTimeoutMs);
    EXPECT_EQ(1, edit.browsed);
    EXPECT_EQ(CString(L"C:\\"), edit.GetPath());
    EXPECT_EQ(1u, FolderChanges());
    EXPECT_NE(0u, edit.GetStyle() & ES_READONLY); // still nobody types into it
}

TEST_F(BrowseEditTest, AFolderPathOfTheFullLengthGetsItsBackslash)
{
    // A real folder whose path is 259 characters long: the most the shell returns, with no room
    // left for the backslash in a path buffer.
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    CString folder(temp);
    folder += L"reelmill-browse-edit-long";
    // Parents come before their children, which lets the cleanup walk the list backwards.
    std::vector<CString> created{folder};
    ::CreateDirectoryW(L"\\\\?\\" + folder, nullptr);
    while (folder.GetLength() < MAX_PATH - 1)
    {
        // The characters left for the next folder name, once the backslash before it has been
        // counted.
        const int room = MAX_PATH - 1 - folder.GetLength() - 1; // after the backslash
        // A longer remainder keeps at least 2 characters back for one more backslash and name.
        // With room for 101, taking 100 would leave space for a bare backslash only; taking 99
        // leaves 2, and the next round adds a name of one character to reach 259.
        const int length = room <= 100 ? room : std::min(100, room - 2);
        folder += L"\\" + CString(L'd', length);
        created.push_back(folder);
        ::CreateDirectoryW(L"\\\\?\\" + folder, nullptr);
    }
    ASSERT_EQ(MAX_PATH - 1, folder.GetLength());
    // The prefix lifts the usual path length limit, so this checks that the whole chain really was
    // created.
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(L"\\\\?\\" + folder));

    edit.answer = folder;
    edit.OnDropButton();
    testsupport::PumpUntil([&] { return FolderChanges() >= 1; }, testsupport::kHarnessTimeoutMs);
    // The result is kept and checked only after the cleanup, because a failed ASSERT returns at
    // once and would leave the folders behind.
    const bool picked = FolderChanges() == 1;
    // RemoveDirectory takes only empty folders, so the deepest one has to go first.
    for (auto it = created.rbegin(); it != created.rend(); ++it) ::RemoveDirectoryW(L"\\\\?\\" + *it);
    ASSERT_TRUE(picked);
    EXPECT_EQ(folder + L"\\", edit.GetPath());
    EXPECT_EQ(MAX_PATH, edit.GetPath().GetLength());
}

TEST(BrowseEditShortcutTest, AltEnterOpensTheBrowserWithTheLanguageTitleAndGivesTheFocusBack)
{
    HostWindow host(VisibleHost());
    CEdit other;
    // Created without a path and without the fixture, so the check at the end can show that
    // cancelling leaves the edit empty.
    ScriptedBrowseEdit edit;
    ASSERT_TRUE(edit.Create(kEditStyle, CRect(10, 10, 310, 34), &host, 1501));
    ASSERT_TRUE(other.Create(kEditStyle, CRect(10, 50, 310, 74), &host, 1502));
    other.SetFocus();
    FocusRequestWatch focus;
    edit.answer.Empty(); // the user cancels
    {
        HeldKeys alt({VK_MENU});
        ::SendMessageW(edit.m_hWnd, WM_SYSKEYDOWN, VK_RETURN, 1 | (1 << 29));
    }
    EXPECT_EQ(1, edit.browsed);
    EXPECT_EQ(GetLangSectionString(L"MainDialog", 7016, L"Select output folder"), edit.title);
    focus.ExpectGiven(edit.m_hWnd);
    // The real focus is checked only while the host is still the active window; otherwise the
    // recorded request has to be enough.
    if (::GetActiveWindow() == host.m_hWnd)
    {
        EXPECT_EQ(edit.m_hWnd, ::GetFocus());
    }
    EXPECT_EQ(CString(), edit.GetPath());
}

TEST_F(BrowseEditTest, AVeryLongCurrentPathDoesNotOverflow)
{
    // 600 characters are far more than the 260 of a MAX_PATH buffer. Opening the browser from such
    // a path must still work, and the picked folder replaces it.
    CString longPath(L'a', 600);
    edit.SetPath(longPath);
    edit.answer = L"C:\\";
    edit.OnDropButton();
    testsupport::PumpUntil([&] { return FolderChanges() >= 1; }, testsupport::kHarnessTimeoutMs);
    EXPECT_EQ(CString(L"C:\\"), edit.GetPath());
}

} // namespace
