// The list-control item-tip hook and its popup, on a report list whose parent fills the record.
#include "widgets/toolkit/OXBaseItemTip.h"
#include "widgets/toolkit/OXItemTip.h"
#include "widgets/toolkit/OXWindowTree.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"

#include <afxcmn.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>

using testsupport::HostOptions;
using testsupport::HostWindow;
using testsupport::MemoryCanvas;
using testsupport::MoveCursorTo;
using testsupport::PumpFor;
using testsupport::PumpUntil;

namespace
{

const UINT kListId = 150;
const wchar_t kTipText[] = L"The whole text of a cell that the column cuts off";

// The list's parent answers the hook here. A posted mouse move makes the hook send
// OXITN_GETITEMTIPINFO to the host, whose handler copies tipRect, kTipText and parentResult into
// the record, and the popup then follows that answer. The handler captures this, so a test can
// change those members between two moves and the next question sees the new values.
struct ItemTipFixture : public ::testing::Test
{
    // Held by pointer so that a test can replace the host with one at another screen position by
    // calling MakeHost again.
    std::unique_ptr<HostWindow> host;
    CListCtrl list;
    // Declared after the list, so it is destroyed before the list it is attached to.
    COXBaseItemTip<CListCtrl> hook;
    int parentResult = OXITEMTIP_SHOW;
    CRect tipRect{20, 22, 300, 40}; // where the parent puts the tip, list client coordinates
    // Counts the questions the parent was asked. It tells "the hook did not ask" apart from "the
    // hook asked and the answer was no tip".
    int notifications = 0;

    // Builds host, columns, rows and handler, then attaches the hook. It returns void because the
    // ASSERT macros leave the function with a plain return.
    void MakeHost(int x, int y)
    {
        host.reset(new HostWindow(HostOptions().Visible().Topmost().At(x, y, 420, 260)));
        ASSERT_TRUE(::IsWindow(host->m_hWnd));
        // The host has to be the active window: InactiveHostShowsNoTip shows that the tip stays
        // hidden otherwise, even when the parent answers OXITEMTIP_SHOW.
        ASSERT_TRUE(host->BringToFront());
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 390, 220),
                                host.get(), kListId));
        list.InsertColumn(0, L"Name", LVCFMT_LEFT, 120);
        list.InsertColumn(1, L"Value", LVCFMT_LEFT, 200);
        for (int i = 0; i < 8; ++i)
        {
            CString text;
            text.Format(L"Row %d", i);
            list.InsertItem(i, text);
            list.SetItemText(i, 1, kTipText);
        }
        host->onNotify = [this](NMHDR* header) -> LRESULT
        {
            // The list sends its parent other notifications as well. They get 0, the neutral
            // answer, and are not counted.
            if (header->code != OXITN_GETITEMTIPINFO || header->hwndFrom != list.m_hWnd) return 0;
            ++notifications;
            NMOXITEMTIP* notify = reinterpret_cast<NMOXITEMTIP*>(header);
            EXPECT_EQ(OXITEMTIP_NOTREPORT, notify->info.result); // the base class's own answer
            EXPECT_EQ(OXITEMTIP_TEXT_CAPACITY, notify->info.nTextMax);
            EXPECT_EQ(OXITEMTIP_DEFAULT_OFFSET, notify->info.offset);
            notify->info.rectItem = tipRect;
            wcscpy(notify->info.szText, kTipText);
            // Replaces the OXITEMTIP_NOTREPORT found in the record. The parent's value decides
            // whether the popup appears.
            notify->info.result = parentResult;
            return 0;
        };
        // Attached last, when the list has its window and the parent its handler, so a question
        // cannot arrive before there is somebody to answer it.
        hook.Attach(&list);
    }

    void SetUp() override
    {
        // The cursor rests away from every test window: only the mouse moves a test posts reach the
        // list (the parent places the tip wherever the point is).
        CRect work;
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        ASSERT_TRUE(MoveCursorTo(CPoint(work.left + 2, work.bottom - 2)));
        // Comes after the cursor has been parked, because Windows also sends a mouse move when a
        // window appears under the cursor. With a work area that starts at 0, the cursor's x of 2
        // lies left of the host's 60.
        MakeHost(60, 60);
    }
    void TearDown() override
    {
        // Detached while the list window still exists, since destroying the host takes its child
        // list with it. TearDown also runs after a SetUp that failed before MakeHost, hence the
        // test of the host pointer.
        hook.Detach();
        if (host) host->DestroyWindow();
    }

    // The popup window exists, hidden, as soon as the hook is attached: the first test reads its
    // class name before it moves the mouse.
    HWND TipWindow() { return hook.GetItemTipWnd()->m_hWnd; }
    bool TipVisible() { return ::IsWindowVisible(TipWindow()) != FALSE; }

    // A mouse move over the list as the queue delivers it.
    void MoveOverList(CPoint client, WPARAM keys = 0)
    {
        // Posted, not sent, so nothing happens until the test pumps messages. The position is in
        // list client coordinates, as WM_MOUSEMOVE carries it.
        list.PostMessage(WM_MOUSEMOVE, keys, MAKELPARAM(client.x, client.y));
    }
};

// Follows one tip from the posted move to the pixels on the screen and to the key that hides it.
TEST_F(ItemTipFixture, MouseMoveShowsTheTipOverTheParentsRectangle)
{
    EXPECT_EQ(OXITEMTIPWND_CLASSNAME, testsupport::ClassName(TipWindow()));
    EXPECT_FALSE(TipVisible());
    MoveOverList(CPoint(30, 30));
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    // The rectangle is 280 by 18 and big enough for the text, so the popup must match it exactly
    // once it is converted to screen coordinates. A rectangle that is too small grows instead, as
    // RecordComesBackWholeWithItsTextEndedAndItsFont shows.
    CRect expected(tipRect);
    list.ClientToScreen(expected);
    CRect shown;
    ::GetWindowRect(TipWindow(), shown);
    EXPECT_EQ(expected, shown);
    EXPECT_TRUE(::GetWindowLongW(TipWindow(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(::GetWindowLongW(TipWindow(), GWL_STYLE) & WS_BORDER);
    // A lower bound, because further mouse messages may reach the list while the pump waits.
    EXPECT_GE(notifications, 1);

    // The text is drawn once on the tip's background (the tip has no painting of its own): as the
    // screen shows it.
    CRect client;
    ::GetClientRect(TipWindow(), client);
    // Sized by the client area, so the popup's border is not counted as text further down.
    MemoryCanvas canvas(client.Width(), client.Height());
    CPoint origin(0, 0);
    ::ClientToScreen(TipWindow(), &origin);
    // Copying from the screen's DC captures what is really displayed, including whether the popup
    // lies above the topmost host.
    HDC screen = ::GetDC(NULL);
    ::BitBlt(canvas.dc(), 0, 0, client.Width(), client.Height(), screen, origin.x, origin.y, SRCCOPY);
    ::ReleaseDC(NULL, screen);
    // Pixels that differ from the tooltip background count as text. For a client area of 278 by
    // 16, which is 4448 pixels, more than 2224 must be background and more than 50 must not be.
    const int background = canvas.CountColour(client, ::GetSysColor(COLOR_INFOBK));
    EXPECT_GT(background, client.Width() * client.Height() / 2);
    EXPECT_GT(client.Width() * client.Height() - background, 50);

    // A key pressed in the list hides it.
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // No pumping is needed: SendMessage returns after the key has been handled, so the tip has to
    // be gone by then.
    EXPECT_FALSE(TipVisible());
}

// Separates two ways to get no tip: in the first half the parent is not asked, in the second it is
// asked and declines.
TEST_F(ItemTipFixture, NoTipWithAButtonHeldOrWhenTheParentSaysTheTextIsVisible)
{
    MoveOverList(CPoint(30, 30), MK_LBUTTON);
    // The key flags travel in the same wParam as the button flags, and a held Shift suppresses the
    // question just as the left button does. The x differs from move to move, so the outcome does
    // not hang on how a repeated position is treated.
    MoveOverList(CPoint(31, 30), MK_SHIFT);
    // That something does not happen can be seen only by waiting a fixed time, so PumpFor is used
    // here and not PumpUntil.
    PumpFor(300);
    EXPECT_FALSE(TipVisible());
    EXPECT_EQ(0, notifications);

    parentResult = OXITEMTIP_TEXTVISIBLE;
    MoveOverList(CPoint(32, 30));
    ASSERT_TRUE(PumpUntil([&] { return notifications > 0; }));
    // Goes on pumping after the question was counted, to catch a popup that would appear a little
    // later.
    PumpFor(200);
    EXPECT_FALSE(TipVisible());
}

// The parent fills the text buffer to its last character, gives a rectangle that is too small and
// brings its own font and offset. The popup's size then shows which of these values came back to
// the hook.
TEST_F(ItemTipFixture, RecordComesBackWholeWithItsTextEndedAndItsFont)
{
    CFont big;
    // CreatePointFont counts in tenths of a point, so 200 is a 20 point font, large enough to tell
    // its measurements from those of the default font.
    ASSERT_TRUE(big.CreatePointFont(200, L"Arial"));
    host->onNotify = [&](NMHDR* header) -> LRESULT
    {
        if (header->code != OXITN_GETITEMTIPINFO) return 0;
        ++notifications;
        NMOXITEMTIP* notify = reinterpret_cast<NMOXITEMTIP*>(header);
        for (int i = 0; i < OXITEMTIP_TEXT_CAPACITY; ++i) notify->info.szText[i] = L'x'; // no terminator
        // At 10 by 4 it is too small in both directions, so width and height must both come from
        // the text.
        notify->info.rectItem = CRect(4, 4, 14, 8); // narrower and lower than the text
        notify->info.pFont = &big;
        notify->info.offset = 3;
        notify->info.result = OXITEMTIP_SHOW;
        return 0;
    };
    MoveOverList(CPoint(30, 30));
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    CClientDC dc(hook.GetItemTipWnd());
    // A new client DC starts with the system font. The record's font must be selected, or the
    // measurement would not match what the popup draws.
    CFont* old = dc.SelectObject(&big);
    CRect text(0, 0, 0, 0);
    // One character less than the capacity, because the last place of the buffer becomes the
    // terminator. DT_CALCRECT only measures: it widens the empty rectangle to the size of the
    // text.
    dc.DrawText(std::wstring(OXITEMTIP_TEXT_CAPACITY - 1, L'x').c_str(), text,
                DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    dc.SelectObject(old);
    CRect shown;
    ::GetWindowRect(TipWindow(), shown);
    // The offset of 3 is added on both sides, 6 in total, and none is added to the height.
    // GetWindowRect includes the border, so the border takes up part of this width.
    EXPECT_EQ(text.Width() + 2 * 3, shown.Width());
    EXPECT_EQ(text.Height(), shown.Height());
}

// The popup is a separate window and does not move or vanish with the list by itself, so the hook
// has to react when the list is hidden or moved.
TEST_F(ItemTipFixture, HidingOrMovingTheListHidesTheTip)
{
    MoveOverList(CPoint(30, 30));
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    // ShowWindow and SetWindowPos deliver their messages before they return, so the checks after
    // them need no pumping.
    list.ShowWindow(SW_HIDE);
    EXPECT_FALSE(TipVisible());
    list.ShowWindow(SW_SHOW);
    MoveOverList(CPoint(30, 30));
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    // A move hides the tip and asks again: a parent that now says "visible" leaves none.
    parentResult = OXITEMTIP_TEXTVISIBLE;
    list.SetWindowPos(NULL, 12, 12, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(TipVisible());
    parentResult = OXITEMTIP_SHOW;
    // Taken just before the move, so that the next check counts the questions of this one
    // SetWindowPos alone.
    const int before = notifications;
    list.SetWindowPos(NULL, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // One move of the list asks exactly once, and within the SetWindowPos call itself.
    EXPECT_EQ(before + 1, notifications);
    EXPECT_TRUE(TipVisible());
}

// A tip that would leave the work area is shifted left and keeps its width.
TEST_F(ItemTipFixture, TipEndsAtTheRightEdgeOfTheWorkArea)
{
    // The same hook and list objects are used again, so they are released first: a CListCtrl that
    // still has a window cannot be created a second time. The hook goes first, while the list
    // window still exists.
    hook.Detach();
    list.DestroyWindow();
    host->DestroyWindow();
    CRect work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // With a work area ending at 1920, and leaving out the host's frame, the host starts at 1620
    // and the list at 1630. The rectangle from 150 to 450 would cover 1780 to 2080, so the tip has
    // to move left until it ends at 1920.
    MakeHost(work.right - 300, 80);
    tipRect = CRect(150, 22, 450, 40); // beyond the host, beyond the work area
    MoveOverList(CPoint(160, 30));
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    CRect shown;
    ::GetWindowRect(TipWindow(), shown);
    EXPECT_EQ(work.right, shown.right);
    // Guards against a tip that ends at the edge because it was cut off there.
    EXPECT_EQ(tipRect.Width(), shown.Width());
}

// The popup covers the row, so a real click lands on the popup. Selecting the row below proves
// that the click was passed on to the list.
TEST_F(ItemTipFixture, ClickOnTheTipReachesTheListBelow)
{
    CRect row;
    list.GetItemRect(1, row, LVIR_BOUNDS);
    tipRect = CRect(row.left + 4, row.top, row.left + 300, row.bottom);
    // A posted move brings up the tip without moving the real cursor, which is still parked in the
    // corner.
    MoveOverList(CPoint(row.left + 20, row.CenterPoint().y));
    ASSERT_TRUE(PumpUntil([&] { return TipVisible(); }));
    EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED));
    parentResult = OXITEMTIP_TEXTVISIBLE; // no new tip once the mouse is over the list again

    CRect shown;
    ::GetWindowRect(TipWindow(), shown);
    // Ten pixels into the tip is row.left + 14, inside the 120 pixel first column. That matters
    // because this list has no full-row selection, so a click on a later column would not select
    // the row.
    ASSERT_TRUE(MoveCursorTo(CPoint(shown.left + 10, shown.CenterPoint().y)));
    // The zeroed fields give no movement and no absolute position, so both button events happen
    // where the cursor already is.
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // SendInput returns how many events it inserted; a smaller number means the input was blocked.
    ASSERT_EQ(2u, ::SendInput(2, inputs, sizeof(INPUT)));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return list.GetNextItem(-1, LVNI_SELECTED) == 1; }))
        << "selected " << list.GetNextItem(-1, LVNI_SELECTED);
    EXPECT_FALSE(TipVisible());
}

// The second host belongs to the same thread and takes the activation. It starts at x 500, to the
// right of the first host's edge at 480, so the list stays uncovered.
TEST_F(ItemTipFixture, InactiveHostShowsNoTip)
{
    HostWindow other(HostOptions().Visible().Topmost().At(500, 400, 200, 100).Title(L"other"));
    ASSERT_TRUE(other.BringToFront());
    ASSERT_EQ(other.m_hWnd, ::GetActiveWindow());
    MoveOverList(CPoint(30, 30));
    // The parent is still asked and answers OXITEMTIP_SHOW, so what keeps the tip away is the
    // inactive host and not the answer.
    ASSERT_TRUE(PumpUntil([&] { return notifications > 0; }));
    PumpFor(200);
    EXPECT_FALSE(TipVisible());
}

// The report-view hook itself deciding where a tip goes: a three-column list with small icons, a
// cut-off middle column and a right-aligned last one.
struct ReportTipFixture : public ::testing::Test
{
    std::unique_ptr<HostWindow> host;
    CListCtrl list;
    CImageList images;
    // Works out the record from the list itself; no handler is set on the host. As the last member
    // it is destroyed before the list.
    COXItemTip tip;

    void SetUp() override
    {
        CRect work;
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        ASSERT_TRUE(MoveCursorTo(CPoint(work.left + 2, work.bottom - 2)));
        host.reset(new HostWindow(HostOptions().Visible().Topmost().At(60, 60, 420, 260)));
        ASSERT_TRUE(host->BringToFront());
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 390, 220),
                                host.get(), kListId));
        ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 1, 1));
        HBITMAP bitmap = testsupport::MakeBitmap(16, 16, RGB(200, 0, 0));
        // The image list keeps its own copy, which is why the bitmap can be deleted right
        // afterwards. The cast picks the overload that takes a mask bitmap over the one that takes
        // a colour.
        images.Add(CBitmap::FromHandle(bitmap), (CBitmap*)NULL);
        ::DeleteObject(bitmap);
        list.SetImageList(&images, LVSIL_SMALL);
        // The columns span 0 to 100, 100 to 180 and 180 to 260 in a list 380 wide. This leaves an
        // empty strip on the right, and the test points at 120, 200 and 300 rely on these limits.
        list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, L"Value", LVCFMT_LEFT, 80);
        list.InsertColumn(2, L"State", LVCFMT_RIGHT, 80);
        for (int i = 0; i < 4; ++i)
        {
            CString text;
            text.Format(L"Row %d", i);
            list.InsertItem(i, text, 0);
            list.SetItemText(i, 1, kTipText);
            list.SetItemText(i, 2, L"ok");
        }
        tip.Attach(&list);
    }
    void TearDown() override
    {
        tip.Detach();
        if (host) host->DestroyWindow();
    }

    // A record as the hook fills it before asking the list class.
    OXITEMTIPINFO Ask(CPoint point)
    {
        OXITEMTIPINFO info;
        ::ZeroMemory(&info, sizeof(info));
        info.point = point;
        info.row = info.col = -1;
        info.nTextMax = OXITEMTIP_TEXT_CAPACITY;
        info.offset = OXITEMTIP_DEFAULT_OFFSET;
        info.pFont = list.GetFont();
        // A value of -1 means that no colour has been chosen, which leaves the hook free to fill
        // one in.
        info.clrText = info.clrBackground = (COLORREF)-1;
        info.alignment = DT_LEFT;
        info.result = OXITEMTIP_SHOW;
        // Called directly, so the decision is tested without mouse messages, waiting or a popup.
        tip.GetItemTipInfo(&info);
        return info;
    }
    // Measures with the list's own font and without margins, so the result can be compared with
    // the rectangle in the record.
    int TextWidth(const wchar_t* text)
    {
        CClientDC dc(&list);
        CFont* old = dc.SelectObject(list.GetFont());
        CRect rect(0, 0, 0, 0);
        dc.DrawText(text, -1, &rect, DT_CALCRECT | DT_SINGLELINE);
        dc.SelectObject(old);
        return rect.Width();
    }
    CRect Row(int item)
    {
        CRect rect;
        list.GetItemRect(item, &rect, LVIR_BOUNDS);
        return rect;
    }
};

// Asks at one point for each kind of place in the list, then checks the complete record of the
// cut-off cell.
TEST_F(ReportTipFixture, ResultsByWhereThePointIs)
{
    const CRect row = Row(1);
    const int y = row.CenterPoint().y;
    CRect icon, label;
    list.GetItemRect(1, &icon, LVIR_ICON);
    list.GetItemRect(1, &label, LVIR_LABEL);
    struct Case
    {
        const char* what;
        CPoint point;
        int result, col;
    };
    // The x offsets follow the column limits: 120 is in the 80 wide second column, 200 in the
    // third, 300 past the last one at 260. A point on the icon still reports column 0, although it
    // is not on text, while points without an item keep column -1.
    const Case cases[] = {
        {"cut-off cell", CPoint(row.left + 120, y), OXITEMTIP_SHOW, 1},
        {"icon of the first column", icon.CenterPoint(), OXITEMTIP_NOTONTEXT, 0},
        {"label that fits", CPoint(label.left + 3, y), OXITEMTIP_TEXTVISIBLE, 0},
        {"short right-aligned text", CPoint(row.left + 200, y), OXITEMTIP_TEXTVISIBLE, 2},
        {"below the rows", CPoint(row.left + 50, Row(3).bottom + 10), OXITEMTIP_NOITEM, -1},
        {"right of the columns", CPoint(row.left + 300, y), OXITEMTIP_NOITEM, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const OXITEMTIPINFO info = Ask(c.point);
        EXPECT_EQ(c.result, info.result);
        EXPECT_EQ(c.col, info.col);
    }

    // The cut-off cell: the tip starts at the cell and is as wide as the whole text.
    const OXITEMTIPINFO info = Ask(CPoint(row.left + 120, y));
    EXPECT_EQ(1, info.row);
    EXPECT_STREQ(kTipText, info.szText);
    // The rectangle starts at the column's left edge, 100, and is exactly as wide as the text. The
    // offset is not included but stays a separate value in the record.
    EXPECT_EQ(CRect(row.left + 100, row.top, row.left + 100 + TextWidth(kTipText), row.bottom), CRect(info.rectItem));
    EXPECT_EQ(static_cast<UINT>(DT_LEFT), info.alignment);
    EXPECT_EQ(OXITEMTIP_DEFAULT_OFFSET, info.offset);
    EXPECT_EQ(list.GetTextColor(), info.clrText);
    EXPECT_EQ((COLORREF)-1, info.clrBackground);

    // A short text whose cell reaches out of the client area is cut off by it.
    list.SetColumnWidth(2, 400);
    // The last column now runs from 180 to 580 while the list is 380 wide. The point at 200 is
    // still inside it, but the right-aligned "ok" sits near 580, out of sight.
    const OXITEMTIPINFO outside = Ask(CPoint(row.left + 200, y));
    EXPECT_EQ(OXITEMTIP_SHOW, outside.result);
    EXPECT_EQ(static_cast<UINT>(DT_RIGHT), outside.alignment);

    // Clears the view bits and sets icon view. The same point then gives OXITEMTIP_NOTREPORT,
    // because cells exist only in report view.
    list.ModifyStyle(LVS_TYPEMASK, LVS_ICON);
    EXPECT_EQ(OXITEMTIP_NOTREPORT, Ask(CPoint(row.left + 120, y)).result);
}

// Colours left at -1 are filled in from the row's state, while colours already in the record
// survive.
TEST_F(ReportTipFixture, SelectedRowTakesTheHighlightColoursUnlessTheRecordHasColours)
{
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const CRect row = Row(1);
    OXITEMTIPINFO info = Ask(CPoint(row.left + 120, row.CenterPoint().y));
    ASSERT_EQ(OXITEMTIP_SHOW, info.result);
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHTTEXT), info.clrText);
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), info.clrBackground);

    ::ZeroMemory(&info, sizeof(info));
    // Filled by hand because Ask presets both colours to -1, which is the very case this part must
    // avoid.
    info.point = CPoint(row.left + 120, row.CenterPoint().y);
    info.nTextMax = OXITEMTIP_TEXT_CAPACITY;
    info.offset = OXITEMTIP_DEFAULT_OFFSET;
    info.clrText = RGB(1, 2, 3);
    info.clrBackground = RGB(4, 5, 6);
    tip.GetItemTipInfo(&info);
    EXPECT_EQ(RGB(1, 2, 3), info.clrText);
    EXPECT_EQ(RGB(4, 5, 6), info.clrBackground);

    // The text is cut to the record's capacity.
    ::ZeroMemory(&info, sizeof(info));
    info.point = CPoint(row.left + 120, row.CenterPoint().y);
    // The capacity includes the terminator, so 4 leaves room for three characters: "The".
    info.nTextMax = 4;
    info.clrText = info.clrBackground = (COLORREF)-1;
    tip.GetItemTipInfo(&info);
    EXPECT_STREQ(L"The", info.szText);
}

// The complete path through COXItemTip: a mouse move finds the cell, the popup shows its text and
// a click goes through to the row.
TEST_F(ReportTipFixture, RestingCursorShowsTheWholeTextAndAClickSelectsTheRowBelow)
{
    // A click on a later column selects its row only with full-row selection.
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    const CRect row = Row(2);
    CPoint point(row.left + 120, row.CenterPoint().y);
    CPoint screen = point;
    list.ClientToScreen(&screen);
    // The real cursor is placed too, because the click sent later lands wherever the cursor is.
    ASSERT_TRUE(MoveCursorTo(screen));
    list.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
    HWND tipWindow = tip.GetItemTipWnd()->m_hWnd;
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(tipWindow) != FALSE; }));
    EXPECT_EQ(OXITEMTIPWND_CLASSNAME, testsupport::ClassName(tipWindow));
    CRect shown;
    ::GetWindowRect(tipWindow, &shown);
    // Only the left edge is compared, so the rectangle has no width. The popup's own width may
    // exceed the text by its offsets.
    CRect cell(row.left + 100, row.top, row.left + 100, row.bottom);
    list.ClientToScreen(&cell);
    EXPECT_EQ(cell.left, shown.left);
    EXPECT_GE(shown.Width(), TextWidth(kTipText));
    // Showing the tip must not select anything; otherwise the check after the click would prove
    // nothing.
    EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED));

    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(2u, ::SendInput(2, inputs, sizeof(INPUT)));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return list.GetNextItem(-1, LVNI_SELECTED) == 2; }))
        << "selected " << list.GetNextItem(-1, LVNI_SELECTED);
}

TEST(WindowTree, InsideFollowsParentsOfChildrenAndOwnersOfPopups)
{
    HostWindow host;
    CWnd child;
    ASSERT_TRUE(child.Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 10, 10), &host, 1));
    // For a WS_POPUP window the parent argument sets the owner, so the host owns this window
    // without being its parent.
    HWND popup = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, host.m_hWnd, NULL, NULL, NULL);
    // The walk from here needs both kinds of step: from the child to its parent, the popup, and
    // from the popup to its owner, the host.
    HWND grandChild = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, popup, NULL, NULL, NULL);
    EXPECT_TRUE(OXIsWindowInside(child.m_hWnd, host.m_hWnd));
    EXPECT_TRUE(OXIsWindowInside(grandChild, host.m_hWnd)); // child of a popup the host owns
    EXPECT_TRUE(OXIsWindowInside(host.m_hWnd, host.m_hWnd));
    EXPECT_FALSE(OXIsWindowInside(host.m_hWnd, child.m_hWnd));
    // Equal handles count as inside, as the host shows for itself, but two null handles do not.
    EXPECT_FALSE(OXIsWindowInside(NULL, NULL));
    // A framework window with an owner set follows the owner.
    HostWindow other;
    // SetOwner changes only the framework's owner; to Windows the child still belongs to the first
    // host. The owner takes the place of the parent in the walk, so the child no longer counts as
    // inside that host.
    child.SetOwner(&other);
    EXPECT_TRUE(OXIsWindowInside(child.m_hWnd, other.m_hWnd));
    EXPECT_FALSE(OXIsWindowInside(child.m_hWnd, host.m_hWnd));
    ::DestroyWindow(popup);
}

} // namespace
