/*
 * Checks the tips that show the full text of clipped entries in CXTipComboBox and CXTipListBox. A
 * test moves the real cursor and also sends the matching WM_MOUSEMOVE: the message starts or
 * changes the tip, while a timer later compares the real cursor with the control and hides the tip
 * once it has left. Showing and hiding therefore need a running message loop, which PumpUntil
 * provides. The last test puts a recording procedure under the list control to see which timers
 * get through to the native list.
 */
#include <gtest/gtest.h>
#include "OwnerDrawTestSupport.h"
#include "support/MessagePump.h"
#include "widgets/ownerdraw/CXTipComboBox.h"
#include <commctrl.h>

using namespace odtest;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace
{

// Far wider than the 140 pixel combo box and the 120 pixel list box used here, whereas the short
// text fits both.
const wchar_t* kLong = L"MPEG-4 AVC video with AAC stereo audio at 1500 kbit/s for wide-screen players";
const wchar_t* kShort = L"DVD";

struct ComboFixture : ::testing::Test
{
    HostWindow host{OwnerDrawHost(460, 300, 300, 260)};
    CXTipComboBox combo;

    void SetUp() override
    {
        // For a drop-down combo box the height of 200 includes the opened list, so a small value
        // would leave no room for the entries.
        HWND window = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 20,
                                        20, 140, 200, host.m_hWnd, (HMENU)(INT_PTR)400, NULL, NULL);
        ASSERT_TRUE(window != NULL);
        ::SendMessageW(window, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);
        ASSERT_TRUE(combo.SubclassWindow(window));
        // The style does not sort, so the short text is entry 0 and the long one entry 1, as the
        // tests assume.
        combo.AddString(kShort);
        combo.AddString(kLong);
    }

    // Also works before the tip's window is made: IsWindowVisible gives FALSE for a null handle.
    bool TipShown() { return ::IsWindowVisible(combo.ToolTipWindow()) != FALSE; }

    // Takes a client point, which the message needs, and converts a copy for the cursor, which is
    // placed in screen coordinates. Both must agree, or the timer would find the cursor elsewhere
    // and hide the tip.
    void MoveOver(CPoint clientPoint)
    {
        CPoint screen = clientPoint;
        combo.ClientToScreen(&screen);
        ASSERT_TRUE(MoveCursorTo(screen));
        combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(clientPoint.x, clientPoint.y));
    }
};

} // namespace

TEST_F(ComboFixture, LongSelectionShowsTrackingTipOverTheEditPart)
{
    EXPECT_TRUE(combo.ToolTipWindow() == NULL) << "the tip's window is made when the pointer first comes over";
    combo.SetCurSel(1);
    CRect area = combo.TextArea();
    CRect client;
    combo.GetClientRect(&client);
    // Three pixels from the right edge is on the drop-down button, outside the text area.
    MoveOver(CPoint(client.right - 3, client.CenterPoint().y));
    EXPECT_TRUE(combo.ToolTipWindow() == NULL) << "not over the drop-down button";
    MoveOver(CPoint(area.left + 10, area.CenterPoint().y));
    ASSERT_TRUE(combo.ToolTipWindow() != NULL);
    ASSERT_TRUE(PumpUntil([&] { return TipShown(); }));
    CRect tip;
    ::GetWindowRect(combo.ToolTipWindow(), &tip);
    CRect screenArea = area;
    combo.ClientToScreen(&screenArea);
    // The tip is tracked to (left + 1, top + 3) of the edit part; the tooltip's one-pixel
    // negative margin may move its window frame by a pixel.
    EXPECT_NEAR(screenArea.left + 1, tip.left, 1);
    EXPECT_NEAR(screenArea.top + 3, tip.top, 1);
    EXPECT_GT(tip.Width(), screenArea.Width());

    wchar_t text[256] = {};
    // The tool is found by its window and its id, which stays 0 here from the initialiser.
    TOOLINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = combo.m_hWnd;
    info.lpszText = text;
    ::SendMessageW(combo.ToolTipWindow(), TTM_GETTEXTW, 256, (LPARAM)&info);
    EXPECT_STREQ(kLong, text);
    // Colours follow the focus: window colours without it, selection colours with it.
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), (COLORREF)::SendMessageW(combo.ToolTipWindow(), TTM_GETTIPBKCOLOR, 0, 0));
    combo.SetFocus();
    // One pixel further than the last move, so the combo box sees a new position and can choose
    // the colours again.
    combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(area.left + 11, area.CenterPoint().y));
    // Checked only if the focus really arrived, so a run in which the combo box cannot take it
    // does not fail here.
    if (::GetFocus() == combo.m_hWnd)
    {
        EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT),
                  (COLORREF)::SendMessageW(combo.ToolTipWindow(), TTM_GETTIPBKCOLOR, 0, 0));
    }

    // Onto the drop-down button: the tip goes.
    MoveOver(CPoint(client.right - 3, client.CenterPoint().y));
    EXPECT_TRUE(PumpUntil([&] { return !TipShown(); }));
}

TEST_F(ComboFixture, ShortSelectionShowsNoTip)
{
    combo.SetCurSel(0);
    CRect area = combo.TextArea();
    MoveOver(CPoint(area.left + 10, area.CenterPoint().y));
    PumpFor(200); // a tip that must not show would show within this
    EXPECT_FALSE(TipShown());
}

TEST_F(ComboFixture, TipHidesWhenTheCursorLeavesTheEditPart)
{
    combo.SetCurSel(1);
    CRect area = combo.TextArea();
    MoveOver(CPoint(area.left + 10, area.CenterPoint().y));
    ASSERT_TRUE(PumpUntil([&] { return TipShown(); }));
    // No further mouse message reaches the combo box: the timer notices the cursor left.
    ASSERT_TRUE(MoveCursorTo({2, 2}));
    EXPECT_TRUE(PumpUntil([&] { return !TipShown(); }));
}

TEST_F(ComboFixture, DropDownListIsTakenOverAtItsFirstColourRequest)
{
    combo.ShowDropDown(TRUE);
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    // Asks the system for the native list's handle, so that the check does not rely on what the
    // combo box says about itself.
    COMBOBOXINFO info = {};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(::GetComboBoxInfo(combo.m_hWnd, &info));
    // The list is taken over while messages are handled, not inside ShowDropDown itself, so the
    // test waits for the handles to match.
    ASSERT_TRUE(PumpUntil([&] { return combo.DropDownList().m_hWnd == info.hwndList; }));
    EXPECT_TRUE(combo.DropDownList().ToolTipWindow() != NULL);
    EXPECT_FALSE(::GetWindowLongPtrW(combo.DropDownList().ToolTipWindow(), GWL_STYLE) & WS_BORDER);
    combo.ShowDropDown(FALSE);
    combo.DestroyWindow();
    // Destroying the combo box must also detach the object that wrapped its list.
    EXPECT_TRUE(combo.DropDownList().m_hWnd == NULL);
}

TEST(TipListBoxTest, ClippedItemShowsItsTextOverTheItem)
{
    HostWindow host(OwnerDrawHost(460, 40, 300, 200));
    HWND window = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 10, 10, 120,
                                    100, host.m_hWnd, (HMENU)(INT_PTR)410, NULL, NULL);
    ::SendMessageW(window, WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT), FALSE);
    CXTipListBox list;
    ASSERT_TRUE(list.SubclassWindow(window));
    list.AddString(kShort);
    list.AddString(kLong);
    // Unlike the combo box, the list has its tip window as soon as it is subclassed, so the handle
    // can be kept for the whole test.
    HWND tip = list.ToolTipWindow();
    ASSERT_TRUE(tip != NULL);

    CRect item;
    list.GetItemRect(1, &item);
    CPoint over(item.left + 5, item.CenterPoint().y), screen = over;
    list.ClientToScreen(&screen);
    ASSERT_TRUE(MoveCursorTo(screen));
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(tip) != FALSE; }));
    CRect tipRect, screenItem = item;
    ::GetWindowRect(tip, &tipRect);
    list.ClientToScreen(&screenItem);
    // The tip covers the item from its top left corner, give or take a pixel for the tip's own
    // frame.
    EXPECT_NEAR(screenItem.left, tipRect.left, 1);
    EXPECT_NEAR(screenItem.top, tipRect.top, 1);

    // A short item hides it again.
    list.GetItemRect(0, &item);
    over = CPoint(item.left + 5, item.CenterPoint().y);
    screen = over;
    list.ClientToScreen(&screen);
    ASSERT_TRUE(MoveCursorTo(screen));
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(tip); }));

    // The cursor leaving the list hides the tip at the next timer tick.
    list.GetItemRect(1, &item);
    over = CPoint(item.left + 5, item.CenterPoint().y);
    screen = over;
    list.ClientToScreen(&screen);
    ASSERT_TRUE(MoveCursorTo(screen));
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(tip) != FALSE; }));
    // No WM_MOUSEMOVE follows this, so nothing but the timer can notice that the cursor has gone.
    ASSERT_TRUE(MoveCursorTo({2, 2}));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(tip); }));
    list.DestroyWindow();
}

namespace
{
// Stands below the tip list's own procedure and notes the timers that reach the native list.
WNDPROC g_nativeListProc = NULL;
// Global because a window procedure has no object to store into; the test empties it before use.
std::vector<WPARAM> g_timersReachingList;
LRESULT CALLBACK NoteTimersProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Notes the timer and still passes it on, so the native list behaves as usual.
    if (msg == WM_TIMER) g_timersReachingList.push_back(wp);
    return ::CallWindowProcW(g_nativeListProc, hwnd, msg, wp, lp);
}
} // namespace

TEST(TipListBoxTest, OwnTimersOfTheListStillReachIt)
{
    HostWindow host(OwnerDrawHost(460, 40, 300, 200));
    HWND window = ::CreateWindowExW(0, L"LISTBOX", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, 10, 10, 120,
                                    100, host.m_hWnd, (HMENU)(INT_PTR)411, NULL, NULL);
    ASSERT_TRUE(window != NULL);
    g_timersReachingList.clear();
    // Installed before SubclassWindow, so messages go first to CXTipListBox, then to
    // NoteTimersProc and last to the native procedure. The other way round it would also see the
    // timers that the control keeps for itself.
    g_nativeListProc = (WNDPROC)::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NoteTimersProc));
    CXTipListBox list;
    ASSERT_TRUE(list.SubclassWindow(window));
    ASSERT_TRUE(MoveCursorTo({2, 2})); // outside: the tip's watch would end at its tick

    // A timer of the list's own (the native list scrolls on one while the button is held) is the
    // list's, wherever the cursor is; the tip's watch is the tip control's alone.
    const UINT_PTR kListTimer = CXTipListBox::kTipTimer + 1;
    list.SendMessage(WM_TIMER, kListTimer, 0);
    list.SendMessage(WM_TIMER, CXTipListBox::kTipTimer, 0);
    // Just the list's own timer may arrive; the control has to handle kTipTimer without passing it
    // down.
    EXPECT_EQ(std::vector<WPARAM>{kListTimer}, g_timersReachingList);

    // The procedures come off in the reverse order of their installation. Restoring the native one
    // first would pull the control's procedure out while its object still believed it was
    // attached.
    list.UnsubclassWindow();
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_nativeListProc));
    ::DestroyWindow(window);
}
