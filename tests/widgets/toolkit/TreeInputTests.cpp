// The multi-column tree under real messages: hit testing, keys with the type-ahead search, clicks on
// the expand button, column fitting, and the header's sorting clicks and divider double-clicks.
#include "widgets/toolkit/OXTreeCtrl.h"
#include "support/Keyboard.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"
#include "support/WindowDriver.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using testsupport::HostOptions;
using testsupport::PumpUntil;
using testsupport::PumpUntilIdle;
using testsupport::SendKey;
using treetest::RowTexts;
using treetest::SelectedTexts;
using treetest::ToScreen;
using treetest::TreeHost;

namespace
{

// Tests call Make first, since nothing has a window before that. The host is declared ahead of the
// tree, so the tree object goes first on destruction, and TearDown keeps the same order for the
// windows.
struct TreeInputFixture : public ::testing::Test
{
    std::unique_ptr<TreeHost> host;
    COXTreeCtrl tree;
    HTREEITEM alpha = NULL, beta = NULL, gamma = NULL, gear = NULL;

    // Leaves four rows, Alpha, Beta, Gear and Delta, as rows 0 to 3. Gamma and Gemini sit under
    // the collapsed Beta and have no row until it is expanded. The host is topmost and in front
    // because several tests click with the real cursor, which must hit this window.
    void Make(DWORD exStyle, int x = 60, int y = 60)
    {
        host.reset(new TreeHost(HostOptions().Visible().Topmost().At(x, y, 420, 300)));
        ASSERT_TRUE(::IsWindow(host->m_hWnd));
        ASSERT_TRUE(host->BringToFront());
        ASSERT_TRUE(
            tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                        CRect(10, 10, 390, 250), host.get(), treetest::kTreeId, exStyle | OXTVS_COLUMNHEADER));
        // Column 0 comes with the tree, so it is only given a width, while column 1 has to be
        // inserted. Both are 150 wide, which the tests for fitting and dividers rely on.
        tree.SetColumnWidth(0, 150);
        tree.InsertColumn(1, L"Value", LVCFMT_LEFT, 150);
        alpha = tree.InsertItem(L"Alpha");
        beta = tree.InsertItem(L"Beta");
        gamma = tree.InsertItem(L"Gamma", beta);
        tree.InsertItem(L"Gemini", beta);
        gear = tree.InsertItem(L"Gear");
        tree.InsertItem(L"Delta");
        tree.SetItemText(alpha, L"first", 1);
    }
    // The cursor is moved off first so that it does not hover over the next test's window. The
    // window check covers a Make that stopped before the tree was created.
    void TearDown() override
    {
        ::SetCursorPos(testsupport::AwayFromEverything().x, testsupport::AwayFromEverything().y);
        if (::IsWindow(tree.m_hWnd)) tree.DestroyWindow();
        host.reset();
    }
    // The rectangle comes back in the tree's client coordinates, so a real click needs ToScreen on
    // the result. The indent is an output the call demands and is not used here.
    CPoint PartCenter(HTREEITEM item, int part)
    {
        CRect rect;
        int indent = -1;
        tree.GetItemPartRect(part, tree.GetXItem(item), rect, indent);
        return rect.CenterPoint();
    }
    // Clearing the caret before selecting drops whatever was selected earlier, so that
    // SelectedTexts afterwards names this one item.
    void SelectOnly(HTREEITEM item)
    {
        tree.Select(NULL, TVGN_CARET);
        tree.SelectItem(item);
    }
    int ColumnSum()
    {
        int sum = 0;
        for (int column = 0; column < tree.GetColumnsCount(); ++column) sum += tree.GetColumnWidth(column);
        return sum;
    }
    int ClientWidth()
    {
        CRect client;
        tree.GetClientRect(&client);
        return client.Width();
    }
};

// The flags are compared for equality, not by bit, so an extra flag fails a case as well as a
// missing one.
TEST_F(TreeInputFixture, HitTestFlagsByThePartUnderThePoint)
{
    Make(0);
    struct Case
    {
        const char* where;
        CPoint point;
        int row;
        UINT flags;
    };
    CRect text;
    ASSERT_TRUE(tree.GetItemRect(alpha, &text, TRUE));
    // Gear is row 2 and Delta still follows it. Three row heights below Gear's bottom edge is
    // therefore two row heights below Delta's, where no row is left to hit.
    CRect lastRow;
    ASSERT_TRUE(tree.GetItemRect(gear, &lastRow, FALSE));
    const Case cases[] = {
        {"button", PartCenter(beta, OXTREE_PART_BUTTON), 1, TVHT_ONITEM | TVHT_ONITEMBUTTON},
        {"text", text.CenterPoint(), 0, TVHT_ONITEM},
        {"right of the text", CPoint(200, text.CenterPoint().y), 0, TVHT_ONITEM | TVHT_TORIGHT},
        {"no row", CPoint(40, lastRow.bottom + 3 * lastRow.Height()), -1, TVHT_NOWHERE},
    };
    for (const Case& c : cases)
    {
        // Starts at zero for each case so that no flag from the previous point can carry over.
        UINT flags = 0;
        EXPECT_EQ(c.row, tree.HitTest(c.point, &flags)) << c.where;
        EXPECT_EQ(c.flags, flags) << c.where;
    }
}

// Letters typed in quick succession build one search text, and a timer empties it. From Alpha, "G"
// reaches Gear because Gamma and Gemini have no rows while Beta is collapsed.
TEST_F(TreeInputFixture, TypeAheadFindsTheFirstMatchAndStartsAnewAfterItsTimer)
{
    Make(0);
    SelectOnly(alpha);
    SendKey(tree.m_hWnd, 'G');
    EXPECT_EQ(L"Gear", SelectedTexts(tree));
    SendKey(tree.m_hWnd, 'E');
    EXPECT_EQ(L"Gear", SelectedTexts(tree)); // "GE" starts at the focused row itself
    EXPECT_EQ(CString(L"GE"), tree.GetSearchText());

    // The clock starts after the last key, so the check below measures how long the search text
    // outlives that key: at least 400 ms. PumpUntil has to run messages meanwhile, or the timer
    // message would not be delivered.
    const ULONGLONG started = ::GetTickCount64();
    ASSERT_TRUE(PumpUntil([&] { return tree.GetSearchText().IsEmpty(); }));
    EXPECT_GE(::GetTickCount64() - started, 400u);
    // With the old text gone this is a search for "A". Had "GE" been kept, it would be "GEA",
    // which fits no row.
    SendKey(tree.m_hWnd, 'A');
    EXPECT_EQ(L"Alpha", SelectedTexts(tree));

    // Shift, function and punctuation keys do not join the search text.
    ASSERT_TRUE(PumpUntil([&] { return tree.GetSearchText().IsEmpty(); }));
    SendKey(tree.m_hWnd, 'G');
    SendKey(tree.m_hWnd, VK_SHIFT);
    SendKey(tree.m_hWnd, VK_F5);
    SendKey(tree.m_hWnd, VK_OEM_1);
    SendKey(tree.m_hWnd, 'E');
    // Five keys were sent and two of them count. The three in between neither add a character nor
    // empty the text already gathered.
    EXPECT_EQ(CString(L"GE"), tree.GetSearchText());
    EXPECT_EQ(L"Gear", SelectedTexts(tree));
    ASSERT_TRUE(PumpUntil([&] { return tree.GetSearchText().IsEmpty(); }));
    SendKey(tree.m_hWnd, 'A');
    EXPECT_EQ(L"Alpha", SelectedTexts(tree));
}

// Right has three outcomes, taken in turn: a collapsed item with children expands and stays
// selected, an expanded one passes the selection to its first child, and a leaf does nothing. Left
// undoes this step by step.
TEST_F(TreeInputFixture, RightExpandsThenGoesToTheFirstChildAndKeepsALeafSelected)
{
    Make(0);
    SelectOnly(beta);
    SendKey(tree.m_hWnd, VK_RIGHT);
    EXPECT_TRUE(tree.ItemIsExpanded(beta));
    EXPECT_EQ(L"Beta", SelectedTexts(tree));
    SendKey(tree.m_hWnd, VK_RIGHT);
    EXPECT_EQ(L"Gamma", SelectedTexts(tree));
    // Gamma is a leaf, so pressing Right twice more must neither move the selection on to Gemini
    // nor mark Gamma as expanded.
    SendKey(tree.m_hWnd, VK_RIGHT);
    EXPECT_EQ(L"Gamma", SelectedTexts(tree));
    SendKey(tree.m_hWnd, VK_RIGHT);
    EXPECT_EQ(L"Gamma", SelectedTexts(tree));
    EXPECT_FALSE(tree.ItemIsExpanded(gamma));

    // From a leaf, Left goes up to the parent without collapsing it. The next Left, now on the
    // expanded Beta, collapses it.
    SendKey(tree.m_hWnd, VK_LEFT);
    EXPECT_EQ(L"Beta", SelectedTexts(tree));
    SendKey(tree.m_hWnd, VK_LEFT);
    EXPECT_FALSE(tree.ItemIsExpanded(beta));
    EXPECT_EQ(L"Alpha Beta Gear Delta", RowTexts(tree));
    SendKey(tree.m_hWnd, VK_LEFT); // a collapsed top-level item keeps the selection
    EXPECT_EQ(L"Beta", SelectedTexts(tree));

    SelectOnly(alpha);
    SendKey(tree.m_hWnd, VK_RIGHT); // a leaf at the top
    EXPECT_EQ(L"Alpha", SelectedTexts(tree));
    EXPECT_FALSE(tree.ItemIsExpanded(alpha));
}

// A press on the button changes only the expand state and the focus. Alpha is selected beforehand
// so that a selection moved to Beta would show.
TEST_F(TreeInputFixture, ButtonClickTogglesWithoutSelecting)
{
    Make(0, 80, 70);
    SelectOnly(alpha);
    ASSERT_TRUE(testsupport::ClickAt(ToScreen(tree.m_hWnd, PartCenter(beta, OXTREE_PART_BUTTON))));
    ASSERT_TRUE(PumpUntil([&] { return tree.ItemIsExpanded(beta) == TRUE; }));
    // The expansion can be seen before the rest of the click has been handled. Draining the queue
    // gives a late change of selection the chance to appear before the check.
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(L"Alpha", SelectedTexts(tree));
    EXPECT_EQ(L"Alpha Beta Gamma Gemini Gear Delta", RowTexts(tree));
    EXPECT_EQ(tree.m_hWnd, ::GetFocus());
}

// In this mode the column widths add up to the client width. The last column absorbs the
// difference, and column 0 gives way only when there is no room for it.
TEST_F(TreeInputFixture, FittedColumnsFillTheClientWidthAndTheLastDividerStays)
{
    Make(OXTVS_FITCOLUMNS);
    // Makes the sum 150 + 600 = 750, far wider than the tree, so the fit has something to cut.
    // Column 0 keeps its 150 and column 1 gets the client width less 150.
    tree.SetColumnWidth(1, 600);
    tree.PostMessage(WM_OX_TREE_FITCOLUMNS, 0, 0);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ClientWidth(), ColumnSum());
    EXPECT_EQ(150, tree.GetColumnWidth(0));
    // The message above was posted to the tree, while this counter belongs to the host. A count
    // above zero shows that the parent received its own WM_OX_TREE_FITCOLUMNS.
    EXPECT_GT(host->fits, 0);

    // No fit message is posted here, so the resize alone must bring the columns back in line, both
    // when the tree shrinks (300, 220) and when it grows again (360).
    for (int width : {300, 220, 360})
    {
        tree.SetWindowPos(NULL, 0, 0, width, 200, SWP_NOMOVE | SWP_NOZORDER);
        ASSERT_TRUE(PumpUntilIdle());
        EXPECT_EQ(ClientWidth(), ColumnSum()) << width;
    }
    // At 120 the tree is narrower than column 0's 150, so the last column falls to 0 and column 0
    // has to shrink too.
    tree.SetWindowPos(NULL, 0, 0, 120, 200, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(ClientWidth(), tree.GetColumnWidth(0)); // narrowed to what there is
    EXPECT_EQ(0, tree.GetColumnWidth(1));

    // A hand-made notification stands for the start of a divider drag. A TRUE answer to
    // HDN_BEGINTRACK forbids the drag: column 1 is last and refused, since its width follows from
    // the others, while column 0 may be dragged.
    NMHEADER track = {};
    track.hdr.hwndFrom = tree.GetHeaderWnd();
    track.hdr.code = HDN_BEGINTRACKW;
    track.iItem = 1;
    EXPECT_EQ(TRUE, tree.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&track)));
    track.iItem = 0;
    EXPECT_EQ(FALSE, tree.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&track)));
}

// The first click on a heading sorts ascending (direction 1) and the next one on the same heading
// turns it to descending (-1).
TEST_F(TreeInputFixture, HeaderClicksSortAscendingThenDescending)
{
    Make(0, 70, 90);
    COXTreeHeader& header = tree.GetTreeHeader();
    ASSERT_NE(nullptr, header.m_hWnd);
    EXPECT_NE(nullptr, COXTreeHeader::GetMouseHook());
    CRect item;
    ASSERT_TRUE(header.GetItemRect(0, &item));
    const POINT click = ToScreen(header.m_hWnd, item.CenterPoint());

    ASSERT_TRUE(testsupport::ClickAt(click));
    ASSERT_TRUE(PumpUntil([&] { return header.GetSortDirection() == 1; }));
    EXPECT_EQ(0, header.GetSortColumn());
    EXPECT_EQ(L"Alpha Beta Delta Gear", RowTexts(tree));

    // Far enough from the first click that the two are no double click.
    const POINT second = {click.x + 3 * ::GetSystemMetrics(SM_CXDOUBLECLK), click.y};
    // The shifted point must still be on column 0. Its centre is 75 pixels from the right edge,
    // which leaves ample room for the shift.
    ASSERT_TRUE(testsupport::ClickAt(second));
    ASSERT_TRUE(PumpUntil([&] { return header.GetSortDirection() == -1; }));
    EXPECT_EQ(L"Gear Delta Beta Alpha", RowTexts(tree));
    // Beta was collapsed during both sorts, so its children had no rows then. Expanding it now
    // shows that they were reordered all the same, from Gamma, Gemini to Gemini, Gamma.
    tree.Expand(beta, TVE_EXPAND);
    EXPECT_EQ(L"Gear Delta Beta Gemini Gamma Alpha", RowTexts(tree)); // the levels below too
}

// Sees the header's paints and counts those whose update region reaches a probe rectangle: the
// header's own hot tracking repaints only the item under the mouse, the tree's hook the whole header.
class PaintWatch : public COXHookWnd
{
public:
    // In the header's client coordinates, like the update region it is tested against. Set it
    // before hooking, since an empty rectangle would match no paint.
    CRect probe;
    int reaching = 0;

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        // The region must be read before the message is passed on, because painting validates it
        // and leaves nothing to query.
        if (msg == WM_PAINT)
        {
            // GetUpdateRgn fills an existing region, so an empty one is created first and deleted
            // afterwards. A result above NULLREGION means that there is something to paint, which
            // leaves out both an error and an empty region.
            HRGN region = ::CreateRectRgn(0, 0, 0, 0);
            if (::GetUpdateRgn(m_hWndHooked, region, FALSE) > NULLREGION && ::RectInRegion(region, &probe)) ++reaching;
            ::DeleteObject(region);
        }
        return COXHookWnd::WindowProc(msg, wp, lp);
    }
};

TEST_F(TreeInputFixture, HeaderRepaintsWhenTheMouseEntersAndLeavesIt)
{
    Make(0, 70, 90);
    COXTreeHeader& header = tree.GetTreeHeader();
    CRect item, row;
    ASSERT_TRUE(header.GetItemRect(0, &item));
    ASSERT_TRUE(tree.GetItemRect(alpha, &row, FALSE));
    // A point inside the tree but below the header. Starting from here makes the later move onto
    // the header a real entry, and coming back a real exit.
    const POINT onRow = ToScreen(tree.m_hWnd, CPoint(200, row.CenterPoint().y));
    const POINT onHeader = ToScreen(header.m_hWnd, item.CenterPoint());
    ASSERT_TRUE(testsupport::MoveCursorTo(onRow));
    ASSERT_TRUE(PumpUntilIdle());

    PaintWatch watch;
    // The mouse goes to item 0, so a paint that reaches item 1 cannot come from the header's own
    // hot tracking.
    ASSERT_TRUE(header.GetItemRect(1, &watch.probe)); // never under the mouse here
    watch.HookWindow(&header);
    ASSERT_TRUE(testsupport::MoveCursorTo(onHeader));
    EXPECT_TRUE(PumpUntil([&] { return watch.reaching > 0; }));
    ASSERT_TRUE(PumpUntilIdle());
    // Taken once the queue is empty, so that paints left over from entering are not mistaken for
    // the one caused by leaving.
    const int entered = watch.reaching;
    ASSERT_TRUE(testsupport::MoveCursorTo(onRow));
    EXPECT_TRUE(PumpUntil([&] { return watch.reaching > entered; }));
    // The watch is a local object and must let go of the header before it goes out of scope.
    watch.UnhookWindow();
}

TEST_F(TreeInputFixture, NoSortingClicksWithoutASortableHeader)
{
    Make(OXTVS_NOSORTHEADER, 70, 90);
    COXTreeHeader& header = tree.GetTreeHeader();
    ASSERT_NE(nullptr, header.m_hWnd);
    EXPECT_FALSE(tree.IsHeaderSortable());
    CRect item;
    ASSERT_TRUE(header.GetItemRect(0, &item));
    ASSERT_TRUE(testsupport::ClickAt(ToScreen(header.m_hWnd, item.CenterPoint())));
    // A test that nothing happens needs proof that the click was handled at all. The focus moving
    // to the tree is that proof, and the sort column is checked only after it.
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == tree.m_hWnd; })); // the press arrived
    ASSERT_TRUE(PumpUntilIdle());
    EXPECT_EQ(-1, header.GetSortColumn());
    EXPECT_EQ(L"Alpha Beta Gear Delta", RowTexts(tree));
}

// A double-click on a divider gives the column to its left the width that CalcColumnWidth reports.
TEST_F(TreeInputFixture, DividerDoubleClickSizesTheColumnToItsContents)
{
    Make(0, 90, 80);
    COXTreeHeader& header = tree.GetTreeHeader();
    CRect item;
    ASSERT_TRUE(header.GetItemRect(0, &item));
    // One pixel inside the right edge of item 0, where the header takes the pointer to be on the
    // divider and not on the heading.
    const POINT divider = ToScreen(header.m_hWnd, CPoint(item.right - 1, item.CenterPoint().y));
    const int expected = tree.CalcColumnWidth(0);
    // If the fitted width happened to be 150 already, the wait below would succeed without any
    // double-click.
    ASSERT_NE(150, expected);
    ASSERT_TRUE(testsupport::ClickAt(divider));
    ASSERT_TRUE(testsupport::ClickAt(divider));
    ASSERT_TRUE(PumpUntil([&] { return tree.GetColumnWidth(0) == expected; })) << tree.GetColumnWidth(0);

    tree.DeleteAllItems();
    // The column has just changed its width, so the divider is elsewhere and its position must be
    // read again.
    ASSERT_TRUE(header.GetItemRect(0, &item));
    const POINT moved = ToScreen(header.m_hWnd, CPoint(item.right - 1, item.CenterPoint().y));
    ASSERT_TRUE(testsupport::MoveCursorTo(testsupport::AwayFromEverything()));
    ASSERT_TRUE(PumpUntilIdle());
    ASSERT_TRUE(testsupport::ClickAt(moved));
    ASSERT_TRUE(testsupport::ClickAt(moved));
    // With no rows left to measure, the column goes down to 6 pixels and not to 0.
    ASSERT_TRUE(PumpUntil([&] { return tree.GetColumnWidth(0) == 6; })) << tree.GetColumnWidth(0);
}

} // namespace

namespace
{

// One mouse hook serves the headers of both trees. Destroying one tree must leave the same handle
// in place, and only the end of the last header clears it.
TEST(TreeHeaderHook, StaysWhileAnyTreeHeaderExists)
{
    TreeHost host(HostOptions().At(0, 0, 300, 200));
    ASSERT_TRUE(::IsWindow(host.m_hWnd));
    COXTreeCtrl first, second;
    ASSERT_TRUE(first.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 140, 100), &host, 1, OXTVS_COLUMNHEADER));
    ASSERT_TRUE(second.Create(WS_CHILD | WS_VISIBLE, CRect(150, 0, 290, 100), &host, 2, OXTVS_COLUMNHEADER));
    ASSERT_NE(nullptr, first.GetTreeHeader().m_hWnd);
    ASSERT_NE(nullptr, second.GetTreeHeader().m_hWnd);
    const HHOOK hook = COXTreeHeader::GetMouseHook();
    ASSERT_NE(nullptr, hook);

    first.DestroyWindow();
    EXPECT_EQ(hook, COXTreeHeader::GetMouseHook()); // the other header still needs it
    second.DestroyWindow();
    EXPECT_EQ(nullptr, COXTreeHeader::GetMouseHook());

    // A header subclassed later installs it again.
    COXTreeCtrl third;
    ASSERT_TRUE(third.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 140, 100), &host, 3, OXTVS_COLUMNHEADER));
    EXPECT_NE(nullptr, COXTreeHeader::GetMouseHook());
    third.DestroyWindow();
}

// SetSortColumn moves the owner-draw format from the old sort column to the new one, so the other
// headings stay with the header control's own drawing.
TEST(TreeHeaderSortColumn, OnlyTheSortedColumnIsOwnerDrawn)
{
    TreeHost host(HostOptions().At(0, 0, 300, 200));
    COXTreeCtrl tree;
    ASSERT_TRUE(
        tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 150), &host, treetest::kTreeId, OXTVS_COLUMNHEADER));
    tree.InsertColumn(1, L"One", LVCFMT_LEFT, 60);
    tree.InsertColumn(2, L"Two", LVCFMT_RIGHT, 60);
    COXTreeHeader& header = tree.GetTreeHeader();
    auto ownerDrawn = [&](int column)
    {
        HDITEM item = {};
        // GetItem fills only the fields named in the mask, so without HDI_FORMAT the format would
        // stay zero and every column would look not owner-drawn.
        item.mask = HDI_FORMAT;
        header.GetItem(column, &item);
        return (item.fmt & HDF_OWNERDRAW) != 0;
    };
    EXPECT_EQ(-1, header.GetSortColumn());
    header.SetSortColumn(1, 1);
    EXPECT_TRUE(ownerDrawn(1));
    EXPECT_FALSE(ownerDrawn(0));
    header.SetSortColumn(2, -1);
    EXPECT_FALSE(ownerDrawn(1));
    EXPECT_TRUE(ownerDrawn(2));
    EXPECT_EQ(-1, header.GetSortDirection());
    // Column -1 means unsorted. The direction passed with it is dropped: 1 goes in and 0 is read
    // back.
    header.SetSortColumn(-1, 1);
    EXPECT_FALSE(ownerDrawn(2));
    EXPECT_EQ(0, header.GetSortDirection());

    // The sorted item is painted whole (themed or classic, whichever the header has), and nothing
    // beside it.
    header.SetSortColumn(1, 1);
    CRect rect;
    header.GetItemRect(1, &rect);
    // The canvas is 4 pixels larger than the item to the right and below, and is filled with a
    // colour the header is not expected to use. Any such pixel left inside the item was not
    // painted, and one still there beside it shows that nothing spilled over.
    testsupport::MemoryCanvas canvas(rect.right + 4, rect.bottom + 4, RGB(1, 2, 3));
    // The structure is filled by hand and DrawItem called directly, so the test needs no visible
    // window and no paint message.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_HEADER;
    dis.itemID = 1;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = header.m_hWnd;
    dis.hDC = canvas.dc();
    dis.rcItem = rect;
    header.DrawItem(&dis);
    EXPECT_EQ(0, canvas.CountColour(rect, RGB(1, 2, 3)));
    EXPECT_EQ(RGB(1, 2, 3), canvas.Pixel(rect.right + 1, rect.top + 1)); // clipped to the item
    tree.DestroyWindow();
}

} // namespace
