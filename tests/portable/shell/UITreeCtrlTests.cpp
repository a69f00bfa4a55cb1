// The tree base on real tree views: the application's values behind the item messages, the
// delayed keyboard selection notice with the real key state, auto-scroll zones, the drop rules,
// and drags made with real mouse input (in-window with the left and the right button, and OLE).
#include "portable/shell/UITreeCtrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "portable/shell/ClipboardFormats.h"
#include "ShellControlTesting.h"
#include "support/FileDrop.h"
#include "support/PixelCapture.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

namespace
{

// A tree whose hooks record what reached them, and mostly answer from public members that a test
// sets beforehand. Where the base's work matters, as in OnSelChanged, OnDrop and WindowProc, the
// call is recorded first and then passed on, so a test sees both the event and its real effect.
class TestTree : public CUITreeCtrl
{
public:
    explicit TestTree(BOOL bDragDrop = TRUE) : CUITreeCtrl(bDragDrop) {}
    std::vector<HTREEITEM> selections; // OnSelChanged, in order
    std::vector<DWORD_PTR> deletedValues;
    std::vector<std::pair<HTREEITEM, DROPEFFECT>> drops;
    std::vector<UINT> seen; // drag and command messages that reached the tree
    std::vector<UINT> keys; // key presses that reached the tree's window procedure
    std::vector<CString> droppedFiles;
    std::vector<HTREEITEM> opened;
    int expanding = 0, collapsing = 0;
    BOOL renameAnswer = FALSE;
    void OnOpenItem(HTREEITEM hItem) override { opened.push_back(hItem); }
    LRESULT OnExpanding(NMTREEVIEW*) override { return ++expanding, 0; }
    // The comma counts the call and then answers 1, where OnExpanding answers 0. The two differ so
    // that a test can show that neither answer stops the item.
    LRESULT OnCollapsing(NMTREEVIEW*) override { return ++collapsing, 1; }
    BOOL CanRenameItem(HTREEITEM, const CString&) override { return renameAnswer; }
    void OnDropFile(HTREEITEM, LPCTSTR path, UINT) override { droppedFiles.push_back(path); }
    // DROPEFFECT_NONE makes OnPrepareDrag return before the data source is filled, which keeps the
    // drag inside the window. Any other value lets the base fill the source and is then returned
    // in place of the base's answer.
    DROPEFFECT prepareAnswer = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    bool chooseMoveInMenu = false;
    // Both a record and a latch: WindowProc deals with a menu only while this is false. A test
    // that opens a second menu must reset it first, or nothing closes that menu.
    bool menuShown = false;
    BOOL dropMenuWanted = TRUE;
    int dropMenusOffered = 0;
    int scrollTicks = 0, linesUp = 0, linesDown = 0; // scroll timer ticks and the lines they scrolled
    UINT closedFolderIcon = 212, openFolderIcon = 0;
    std::wstring refusedInsert; // an item of this text cannot be inserted

    BOOL WantDropMenu(CMenu* pMenu) override
    {
        // Counted before the answer is known, so a test can tell a menu that was offered and
        // declined from one that was never offered.
        ++dropMenusOffered;
        return dropMenuWanted && CUITreeCtrl::WantDropMenu(pMenu);
    }
    // Set both ids before Create, as the tests do. An id of 0 stands for no icon.
    UINT GetClosedFolderIconId() override { return closedFolderIcon; }
    UINT GetOpenFolderIconId() override { return openFolderIcon; }

    LRESULT OnSelChanged(HTREEITEM hItem, DWORD_PTR dwData) override
    {
        selections.push_back(hItem);
        return CUITreeCtrl::OnSelChanged(hItem, dwData);
    }
    void DeleteItemUserData(DWORD_PTR value) override { deletedValues.push_back(value); }
    BOOL OnDrop(CDD_OleDropTargetInfo* pInfo) override
    {
        // The target and the effect are copied before the base runs, so a drop that the base then
        // refuses is still on record.
        drops.emplace_back(pInfo->GetTreeItem(), pInfo->GetDropEffect());
        return CUITreeCtrl::OnDrop(pInfo);
    }
    DROPEFFECT OnPrepareDrag(NMTREEVIEW* pNMTreeView, COleDataSource* pDataSource) override
    {
        if (prepareAnswer == DROPEFFECT_NONE) return DROPEFFECT_NONE;
        // The base is called for what it puts into the data source; its return value is dropped in
        // favour of prepareAnswer.
        CUITreeCtrl::OnPrepareDrag(pNMTreeView, pDataSource);
        return prepareAnswer;
    }
    // Writes the base's drag fields directly, so the zone and drop rules can be tested without a
    // mouse. It takes no capture and starts no timer.
    void SetDragState(BOOL dragging, HTREEITEM drag, HTREEITEM drop)
    {
        m_bDragging = dragging;
        m_hItemDrag = drag;
        m_hItemDrop = drop;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Both range checks rely on the message numbers between their two ends being drag or
        // command messages. Recording happens before the base handles the message, so nested
        // messages appear after the one that caused them.
        if ((message >= WM_DD_DRAGENTER && message <= WM_DD_PREPAREDRAG) || message == WM_UI_DELAYED_SELCHANGE ||
            (message >= WM_UI_CONTEXT_MENU && message <= WM_UI_PROPERTIES))
            seen.push_back(message);
        // Answering 0 here is how TVM_INSERTITEM reports failure. The message never gets to the
        // base, so neither an item nor its row data comes into being.
        if (message == TVM_INSERTITEMW && !refusedInsert.empty())
        {
            const TVINSERTSTRUCTW* insert = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
            // The text pointer counts only when the mask says so, and LPSTR_TEXTCALLBACKW is a
            // marker rather than an address. Both must be ruled out, along with NULL, before the
            // string is compared. The match is exact: refusing "A" does not refuse "A1".
            if ((insert->item.mask & TVIF_TEXT) && insert->item.pszText != LPSTR_TEXTCALLBACKW &&
                insert->item.pszText != NULL && refusedInsert == insert->item.pszText)
                return 0;
        }
        // The tick is counted before the base acts on it, and the lines it scrolls come back
        // through this procedure as WM_VSCROLL.
        if (message == WM_TIMER && wParam == kScrollTimerId) ++scrollTicks;
        if (message == WM_VSCROLL && LOWORD(wParam) == SB_LINEUP) ++linesUp;
        if (message == WM_VSCROLL && LOWORD(wParam) == SB_LINEDOWN) ++linesDown;
        // Shift, Alt and Control are left out because a test holds them down for a shortcut; what
        // remains is the shortcut's main key, if the tree got to see it.
        if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && wParam != VK_SHIFT && wParam != VK_MENU &&
            wParam != VK_CONTROL)
            keys.push_back(static_cast<UINT>(wParam));
        // The owner of an open menu gets WM_ENTERIDLE when the menu's modal loop runs out of
        // input, so the menu is surely up by now. The test's own code cannot act while that loop
        // runs, which is why the answer is given here.
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU && !menuShown)
        {
            menuShown = true;
            // Down and Enter take the first entry the menu offers, and the right-button test
            // expects a move from it. Otherwise the menu is closed with nothing chosen.
            if (chooseMoveInMenu)
                shelltest::TypeKeys({VK_DOWN, VK_RETURN});
            else
                ::EndMenu();
        }
        return CUITreeCtrl::WindowProc(message, wParam, lParam);
    }
};

using shelltest::MouseScript;

class TreeBase : public shelltest::ShellHostTest
{
protected:
    TreeBase() : ShellHostTest(CRect(CPoint(60, 60), CSize(300, 300))) {}
    // The tree is a parameter because some tests build several trees in the same host. Each fills
    // the host's client area.
    void Create(TestTree& t, DWORD style = 0)
    {
        CRect rc;
        host->GetClientRect(&rc);
        ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | style, rc, host.get(), 200));
    }
    void TearDown() override
    {
        // Some tests destroy the tree themselves, hence the check. The tree goes before the host,
        // which is its parent.
        if (tree.m_hWnd != NULL) tree.DestroyWindow();
        ShellHostTest::TearDown();
    }
    // root / A (A1, A2) / B / C
    void Fill(TestTree& t)
    {
        // The last argument is the item's value. Later checks name deleted or moved items by it: 3
        // is A1, 4 is A2, 5 is B and 6 is C.
        root = t.AddItem(TVI_ROOT, L"root", 1);
        a = t.AddItem(root, L"A", 2);
        a1 = t.AddItem(a, L"A1", 3);
        a2 = t.AddItem(a, L"A2", 4);
        b = t.AddItem(root, L"B", 5);
        c = t.AddItem(root, L"C", 6);
        // With both levels open the visible order is root, A, A1, A2, B, C. The keyboard test
        // counts on that order, and ItemCentre needs its items visible.
        t.Expand(root, TVE_EXPAND);
        t.Expand(a, TVE_EXPAND);
    }
    // Gives the middle of the item's text in screen coordinates, as mouse input needs. The item
    // must be visible, because a tree view has no rectangle for an item under a collapsed parent.
    CPoint ItemCentre(TestTree& t, HTREEITEM item)
    {
        CRect rc;
        t.GetItemRect(item, &rc, TRUE);
        t.ClientToScreen(&rc);
        return rc.CenterPoint();
    }
    TestTree tree;
    HTREEITEM root = NULL, a = NULL, a1 = NULL, a2 = NULL, b = NULL, c = NULL;
};

TEST_F(TreeBase, TheItemMessagesCarryTheApplicationsValue)
{
    Create(tree);
    EXPECT_EQ(static_cast<DWORD>(CUITreeCtrl::kExtraStyles), tree.GetStyle() & CUITreeCtrl::kExtraStyles);
    // On a 64-bit build the upper half of this value is in use, so a path that cut the value to 32
    // bits would fail the comparison. On a 32-bit build the cast shortens it beforehand.
    const DWORD_PTR big = static_cast<DWORD_PTR>(0x1234567890ABCDEFull);
    struct Row
    {
        DWORD_PTR inserted, set;
    };
    // The first row starts from 0, which must count as a real value and still get a row object.
    const Row rows[] = {{0, 1}, {42, big}, {big, 7}};
    for (const Row& row : rows)
    {
        HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, L"x", 0, 0, 0, 0, static_cast<LPARAM>(row.inserted),
                                         TVI_ROOT, TVI_LAST);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(row.inserted, tree.GetItemData(item)); // TVM_GETITEM with TVIF_PARAM
        // The tree keeps a row object for each item and the application's value inside it.
        // GetItemData must return that value and never the object's address.
        CUIListCtrlData* data = tree.GetItemRowData(item);
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(row.inserted, data->GetExtData());
        EXPECT_TRUE(tree.SetItemData(item, row.set)); // TVM_SETITEM
        EXPECT_EQ(row.set, tree.GetItemData(item));
        EXPECT_EQ(data, tree.GetItemRowData(item)); // the same row object, its value changed
        TVITEM tvi = {};
        tvi.mask = TVIF_PARAM | TVIF_TEXT;
        wchar_t text[8];
        tvi.pszText = text;
        tvi.cchTextMax = 8;
        tvi.hItem = item;
        // The request combines the value with the text, so the tree must replace lParam and still
        // let the control fill in the other field.
        ASSERT_TRUE(tree.GetItem(&tvi));
        EXPECT_EQ(static_cast<LPARAM>(row.set), tvi.lParam);
        EXPECT_STREQ(L"x", text);
    }
    // Deleting an item hands its value to DeleteItemUserData.
    tree.DeleteAllItems();
    // These are the values set last, not the ones inserted, in item order: 1 replaced 0, big
    // replaced 42 and 7 replaced big.
    EXPECT_EQ(std::vector<DWORD_PTR>({1, big, 7}), tree.deletedValues);
}

TEST_F(TreeBase, AHeldKeyNotifiesOnceAfterReleaseAndAClickAtOnce)
{
    Create(tree);
    Fill(tree);
    tree.SelectItem(root);
    ASSERT_TRUE(host->BringToFront());
    tree.SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == tree.m_hWnd; }));
    // Selecting the root notified as well, so the records are cleared before the keys are pressed.
    tree.selections.clear();
    tree.seen.clear();
    // Down held: the first press and two repeats move the selection three times.
    for (int i = 0; i < 3; ++i)
    {
        HTREEITEM before = tree.GetSelectedItem();
        ASSERT_TRUE(shelltest::KeyEvent(VK_DOWN, false));
        // Waiting for the selection to move after each press makes sure that three presses give
        // three moves and that none are still queued.
        ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return tree.GetSelectedItem() != before; }));
    }
    // From the root the three presses go to A, A1 and A2.
    EXPECT_EQ(a2, tree.GetSelectedItem()); // A, A1, A2
    EXPECT_NE(0u, tree.GetSelectionTimer());
    testsupport::PumpFor(400); // held: the timer keeps waiting
    EXPECT_TRUE(tree.selections.empty());
    // The second argument is true for a release. Only now may the waiting notice be sent.
    ASSERT_TRUE(shelltest::KeyEvent(VK_DOWN, true));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !tree.selections.empty(); }));
    // The extra wait gives a second, unwanted notice time to arrive before the count is checked.
    // The list must hold A2 alone, without A and A1, which were passed on the way.
    testsupport::PumpFor(300);
    EXPECT_EQ(std::vector<HTREEITEM>({a2}), tree.selections);
    EXPECT_EQ(1, std::count(tree.seen.begin(), tree.seen.end(), static_cast<UINT>(WM_UI_DELAYED_SELCHANGE)));
    EXPECT_EQ(0u, tree.GetSelectionTimer());

    // A click notifies at once, without the timer.
    tree.selections.clear();
    ASSERT_TRUE(testsupport::ClickAt(ItemCentre(tree, c)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !tree.selections.empty(); }));
    EXPECT_EQ(std::vector<HTREEITEM>({c}), tree.selections);
    EXPECT_EQ(0u, tree.GetSelectionTimer());
}

TEST_F(TreeBase, ScrollZonesOfBothDragKinds)
{
    Create(tree);
    tree.SetScrollEdges(100, 300);
    // The width of the slow zone is read from the tree, so the rows below stay right if that width
    // changes.
    const int z = tree.GetScrollZone();
    struct Row
    {
        BOOL inWindow;
        int y;
        BOOL inZone;
        int direction;
    };
    // Directions 0 and 2 are up, 1 and 3 down. An in-window drag scrolls outside the edges 100 and
    // 300: within z pixels it gives 0 or 1, beyond that 2 or 3. An OLE drag scrolls inside them,
    // above 110 or below 270, and gives only 2 or 3. The direction is filled in outside the zones
    // too, as at y = 200, so it means something only when IsInScrollZone agrees.
    const Row rows[] = {
        {TRUE, 99, TRUE, 0},      {TRUE, 100 - z, TRUE, 0}, {TRUE, 99 - z, TRUE, 2}, {TRUE, 100, FALSE, 0},
        {TRUE, 200, FALSE, 0},    {TRUE, 300, FALSE, 0},    {TRUE, 301, TRUE, 1},    {TRUE, 300 + z, TRUE, 1},
        {TRUE, 301 + z, TRUE, 3}, {FALSE, 105, TRUE, 2},    {FALSE, 109, TRUE, 2},   {FALSE, 110, FALSE, 2},
        {FALSE, 270, FALSE, 2},   {FALSE, 271, TRUE, 3},    {FALSE, 280, TRUE, 3},   {FALSE, 50, TRUE, 2},
    };
    for (const Row& row : rows)
    {
        tree.SetDragState(row.inWindow, NULL, NULL);
        EXPECT_EQ(row.inZone, tree.IsInScrollZone(0, row.y)) << row.inWindow << " " << row.y;
        EXPECT_EQ(row.direction, tree.GetScrollDirection(0, row.y)) << row.inWindow << " " << row.y;
    }
    tree.SetDragState(FALSE, NULL, NULL);
}

TEST_F(TreeBase, DropsOnTheItemItsDescendantsOrItsParentSendNothing)
{
    Create(tree);
    Fill(tree);
    struct Row
    {
        // These point at the fixture's handles, so a row reads as the names of the dragged item
        // and its target.
        HTREEITEM* drag;
        HTREEITEM* drop;
        bool sent;
    };
    // The refused rows are A on itself, A on its child, A on its parent, and A1 on its parent. The
    // last row shows that an item may go below a sibling's child.
    const Row rows[] = {{&a, &a, false}, {&a, &a1, false}, {&a, &root, false}, {&a1, &a, false},
                        {&a, &b, true},  {&a1, &b, true},  {&b, &a2, true}};
    for (const Row& row : rows)
    {
        tree.drops.clear();
        tree.SetDragState(TRUE, *row.drag, *row.drop);
        // A copy that arrives is refused by the base with a box.
        testsupport::MessageBoxAnswer answer(IDOK, row.sent ? testsupport::kHarnessTimeoutMs : 1);
        // FALSE asks for a copy, as the recorded effect shows; the next test passes TRUE for a
        // move.
        tree.DropDraggedItem(FALSE);
        EXPECT_EQ(row.sent, !tree.drops.empty());
        if (row.sent)
        {
            EXPECT_EQ(*row.drop, tree.drops[0].first);
            EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), tree.drops[0].second);
            EXPECT_EQ(L"Copy not supported!", answer.Text());
        }
        // The drag must be over whether or not the drop was sent, or the next row would start from
        // a stale state.
        EXPECT_FALSE(tree.IsDragging());
    }
}

// A move whose copy cannot be made keeps the original; a child whose copy cannot be made stays
// with the original, which then stays too; a move whose copy is made removes the original.
TEST_F(TreeBase, AMoveWhoseCopyFailsKeepsTheOriginal)
{
    Create(tree);
    Fill(tree);
    auto children = [&](HTREEITEM parent)
    {
        std::vector<std::wstring> texts;
        for (HTREEITEM item = tree.GetChildItem(parent); item != NULL; item = tree.GetNextSiblingItem(item))
            texts.push_back(std::wstring(tree.GetItemText(item)));
        return texts;
    };
    // True means only that one drop with the move effect was sent. Whether the items really moved
    // is left to the checks on the children.
    auto move = [&](HTREEITEM drag, HTREEITEM drop)
    {
        tree.drops.clear();
        tree.SetDragState(TRUE, drag, drop);
        tree.DropDraggedItem(TRUE);
        return tree.drops.size() == 1 && tree.drops[0].second == DROPEFFECT_MOVE;
    };
    using Texts = std::vector<std::wstring>;

    // The copy of A itself is refused, so nothing below it may be touched: both parents keep their
    // children and no value is released.
    tree.refusedInsert = L"A";
    ASSERT_TRUE(move(a, b));
    EXPECT_EQ(Texts({L"A", L"B", L"C"}), children(root));
    EXPECT_EQ(Texts({L"A1", L"A2"}), children(a));
    EXPECT_EQ(Texts(), children(b));
    EXPECT_TRUE(tree.deletedValues.empty());

    // Now A can be copied but A1 cannot. B gets a new A holding A2, while the old A stays with A1
    // below it. Removing the old A would lose A1, which exists nowhere else.
    tree.refusedInsert = L"A1";
    ASSERT_TRUE(move(a, b));
    EXPECT_EQ(Texts({L"A", L"B", L"C"}), children(root));
    EXPECT_EQ(Texts({L"A1"}), children(a));
    EXPECT_EQ(Texts({L"A"}), children(b));
    EXPECT_EQ(Texts({L"A2"}), children(tree.GetChildItem(b)));
    // Only the original A2 was deleted. The new A2 carries the same value 4, so a second 4 here
    // would mean that the copy was deleted too.
    EXPECT_EQ(std::vector<DWORD_PTR>({4}), tree.deletedValues); // the A2 that was copied
    EXPECT_EQ(static_cast<DWORD_PTR>(3), tree.GetItemData(tree.GetChildItem(a)));

    tree.refusedInsert.clear();
    tree.deletedValues.clear();
    ASSERT_TRUE(move(c, b));
    EXPECT_EQ(Texts({L"A", L"B"}), children(root));
    // C is added after the A that the previous step left under B, so the order of the checks in
    // this test matters.
    EXPECT_EQ(Texts({L"A", L"C"}), children(b));
    // Each original is deleted once and its value released once: 6 belongs to C. The records were
    // cleared above, so the earlier 4 does not show.
    EXPECT_EQ(std::vector<DWORD_PTR>({6}), tree.deletedValues);
}

TEST_F(TreeBase, RealDragsBeginOnListsAndTrees)
{
    // Under Wine, real mouse input gives the begin-drag notifications of both controls and both
    // buttons.
    Create(tree);
    // Without OLE data the drag stays inside the window, where the test can watch IsDragging and
    // the capture.
    tree.prepareAnswer = DROPEFFECT_NONE;
    ASSERT_TRUE(host->BringToFront());
    for (bool right : {false, true})
    {
        // The left-button round can move B, so each round rebuilds the items and gets fresh
        // handles for the mouse positions.
        tree.DeleteAllItems();
        Fill(tree);
        tree.seen.clear();
        host->notifyCodes.clear();
        tree.menuShown = false;
        {
            MouseScript mouse(ItemCentre(tree, b), ItemCentre(tree, c) + CPoint(0, 2), right);
            // The drag must have begun before the button is released; an earlier release would be
            // just a click.
            ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.IsDragging(); })) << right;
            mouse.Release();
            // The drag flag and the capture are both awaited, since a capture left behind would
            // take the mouse input of the next round.
            ASSERT_TRUE(testsupport::PumpUntil([&] { return !tree.IsDragging() && ::GetCapture() == NULL; }));
        }
        EXPECT_EQ(1, std::count(tree.seen.begin(), tree.seen.end(), static_cast<UINT>(WM_DD_PREPAREDRAG)));
        // Only the right button opens the drop menu. WindowProc closes it unanswered here, because
        // chooseMoveInMenu is still false.
        EXPECT_EQ(right, tree.menuShown);
        const UINT wanted = right ? TVN_BEGINRDRAGW : TVN_BEGINDRAGW;
        EXPECT_NE(host->notifyCodes.end(), std::find(host->notifyCodes.begin(), host->notifyCodes.end(), wanted));
        testsupport::PumpUntilIdle();
    }

    CListCtrl list;
    // The list takes the same rectangle in the host, so the tree is hidden to let the mouse reach
    // the list.
    tree.ShowWindow(SW_HIDE);
    CRect rc;
    host->GetClientRect(&rc);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, rc, host.get(), 300));
    list.InsertColumn(0, L"Name", LVCFMT_LEFT, 200);
    list.InsertItem(0, L"first");
    list.InsertItem(1, L"second");
    for (bool right : {false, true})
    {
        host->notifyCodes.clear();
        CRect item;
        list.GetItemRect(0, &item, LVIR_LABEL);
        list.ClientToScreen(&item);
        const UINT wanted = right ? LVN_BEGINRDRAG : LVN_BEGINDRAG;
        {
            MouseScript mouse(item.CenterPoint(), item.CenterPoint() + CPoint(30, 40), right);
            // EXPECT rather than ASSERT, so the button is still released when the notification
            // fails to come.
            EXPECT_TRUE(testsupport::PumpUntil(
                [&] {
                    return std::find(host->notifyCodes.begin(), host->notifyCodes.end(), wanted) !=
                           host->notifyCodes.end();
                }))
                << right;
            mouse.Release();
        }
        testsupport::PumpUntilIdle();
    }
    list.DestroyWindow();
}

TEST_F(TreeBase, ALeftButtonDragDropsAsAMoveOnRelease)
{
    Create(tree);
    Fill(tree);
    tree.prepareAnswer = DROPEFFECT_NONE; // no OLE data: an in-window drag
    ASSERT_TRUE(host->BringToFront());
    {
        MouseScript mouse(ItemCentre(tree, a1), ItemCentre(tree, c), false);
        // Waiting for C as the drop item, and not just for the drag to start, keeps the release
        // from landing on an item passed on the way.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.IsDragging() && tree.GetDropItem() == c; }));
        // A drag holds the mouse capture and runs the scroll timer. Both are checked here while it
        // lasts and again after the drop, when neither may remain.
        EXPECT_EQ(tree.m_hWnd, ::GetCapture());
        EXPECT_NE(0u, tree.GetScrollTimer());
        mouse.Release();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !tree.drops.empty(); }));
    }
    EXPECT_EQ(c, tree.drops[0].first);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), tree.drops[0].second);
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(0u, tree.GetScrollTimer());
    // A1 moved under C with its value.
    HTREEITEM moved = tree.GetChildItem(c);
    ASSERT_NE(nullptr, moved);
    EXPECT_STREQ(L"A1", tree.GetItemText(moved));
    EXPECT_EQ(3u, tree.GetItemData(moved));
    // A2 has become the first child of A, so the original A1 is gone and not merely copied.
    EXPECT_EQ(a2, tree.GetChildItem(a));

    // Escape cancels a drag without a drop.
    tree.drops.clear();
    // Escape goes to the window with the focus, so the tree must have it before the key is typed.
    tree.SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == tree.m_hWnd; }));
    {
        MouseScript mouse(ItemCentre(tree, b), ItemCentre(tree, a2), false);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.IsDragging(); }));
        ASSERT_TRUE(shelltest::TypeKeys({VK_ESCAPE}));
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !tree.IsDragging(); }));
        // The button is still down after Escape. Releasing it now must not count as a drop, which
        // the empty list below confirms once the queue has been worked off.
        mouse.Release();
    }
    testsupport::PumpUntilIdle();
    EXPECT_TRUE(tree.drops.empty());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(0u, tree.GetScrollTimer());
}

TEST_F(TreeBase, ARightButtonDragShowsTheDropMenuAndMovesTheSubtree)
{
    Create(tree);
    Fill(tree);
    tree.prepareAnswer = DROPEFFECT_NONE;
    // WindowProc picks the move while the menu is open, so the choice has to be set before the
    // mouse is released.
    tree.chooseMoveInMenu = true;
    ASSERT_TRUE(host->BringToFront());
    {
        MouseScript mouse(ItemCentre(tree, a), ItemCentre(tree, c), true);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.IsDragging() && tree.GetDropItem() == c; }));
        mouse.Release();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !tree.drops.empty(); }));
    }
    EXPECT_TRUE(tree.menuShown);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), tree.drops[0].second);
    HTREEITEM moved = tree.GetChildItem(c);
    ASSERT_NE(nullptr, moved);
    EXPECT_STREQ(L"A", tree.GetItemText(moved));
    // The children must arrive in their old order, A1 before A2, and with their values; 4 is the
    // value of A2.
    HTREEITEM first = tree.GetChildItem(moved);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ(L"A1", tree.GetItemText(first));
    ASSERT_NE(nullptr, tree.GetNextSiblingItem(first));
    EXPECT_STREQ(L"A2", tree.GetItemText(tree.GetNextSiblingItem(first)));
    EXPECT_EQ(4u, tree.GetItemData(tree.GetNextSiblingItem(first)));
    // The old A is gone from the root.
    for (HTREEITEM h = tree.GetChildItem(root); h != NULL; h = tree.GetNextSiblingItem(h))
        EXPECT_STRNE(L"A", tree.GetItemText(h));
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(0u, tree.GetScrollTimer());
}

// A drop window of the test: what OLE brought it.
class DropWindowTarget : public COleDropTarget
{
public:
    std::atomic<int> enters{0}, overs{0}, drops{0};
    CString text;
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        ++enters;
        return DROPEFFECT_COPY;
    }
    // An event that belongs to the mouse script, not to this class. It is NULL until a test sets
    // it, and each later drag-over just signals it again.
    HANDLE overSeen = NULL;
    DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override
    {
        ++overs;
        if (overSeen != NULL) ::SetEvent(overSeen);
        return DROPEFFECT_COPY;
    }
    BOOL OnDrop(CWnd*, COleDataObject* pDataObject, DROPEFFECT, CPoint) override
    {
        ++drops;
        // The handle returned belongs to the caller, so it is freed here. The CString copies the
        // text before the block is unlocked.
        HGLOBAL hText = pDataObject->GetGlobalData(CF_UNICODETEXT);
        if (hText != NULL)
        {
            text = static_cast<const wchar_t*>(::GlobalLock(hText));
            ::GlobalUnlock(hText);
            ::GlobalFree(hText);
        }
        return TRUE;
    }
};

TEST_F(TreeBase, AnOleDragReachesATestDropWindowAndTheRootStartsNone)
{
    // Registering a drop target and running an OLE drag both need OLE initialised on this thread.
    // The matching call at the end comes after the target is revoked and the tree's window is
    // gone.
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
    Create(tree);
    Fill(tree);
    testsupport::HostWindow dropHost(testsupport::HostOptions().Popup().Topmost().Visible().At(420, 60, 160, 160));
    DropWindowTarget target;
    ASSERT_TRUE(target.Register(&dropHost));
    ASSERT_TRUE(host->BringToFront());
    CRect dropRect;
    dropHost.GetWindowRect(&dropRect);
    {
        // The button comes up once the drop window has seen the drag over itself.
        MouseScript mouse(ItemCentre(tree, b), dropRect.CenterPoint(), false);
        // An OLE drag runs its own modal loop inside the pump below, so the test cannot call
        // Release itself. The target's OnDragOver signals this event instead.
        target.overSeen = mouse.ReleaseEvent();
        EXPECT_TRUE(testsupport::PumpUntil([&] { return target.drops > 0; }));
    }
    EXPECT_EQ(1, std::count(tree.seen.begin(), tree.seen.end(), static_cast<UINT>(WM_DD_PREPAREDRAG)));
    EXPECT_GE(target.enters.load(), 1);
    EXPECT_GE(target.overs.load(), 1);
    EXPECT_EQ(1, target.drops.load());
    // The text that arrives is the label of the dragged item, put into the data source by the
    // base's OnPrepareDrag.
    EXPECT_STREQ(L"B", target.text);

    // The root item starts no drag of any kind.
    tree.seen.clear();
    {
        MouseScript mouse(ItemCentre(tree, root), ItemCentre(tree, root) + CPoint(0, 40), false);
        // There is no event to wait for when nothing should happen, so the test allows a fixed
        // time for a wrong drag to start.
        testsupport::PumpFor(500);
        mouse.Release();
    }
    testsupport::PumpUntilIdle();
    EXPECT_EQ(0, std::count(tree.seen.begin(), tree.seen.end(), static_cast<UINT>(WM_DD_PREPAREDRAG)));
    EXPECT_FALSE(tree.IsDragging());

    // Revoking needs the registered window to exist still, so it comes before the window is
    // destroyed.
    target.Revoke();
    dropHost.DestroyWindow();
    tree.DestroyWindow();
    ::OleUninitialize();
}

TEST_F(TreeBase, CommandsAndShortcutKeysOnTheSelectedItem)
{
    Create(tree, TVS_EDITLABELS);
    Fill(tree);
    tree.SelectItem(b);
    tree.SetPopupMenu(IDR_UI_DRAGDROP_MENU, NULL); // any menu of the test as the item menu
    ASSERT_TRUE(host->BringToFront());
    tree.SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == tree.m_hWnd; }));
    struct Row
    {
        std::initializer_list<WORD> held;
        WORD vk;
        UINT command;
    };
    // Delete comes last because it removes the selected B; the rows before it all act on the same
    // item. VK_MENU is the Alt key.
    const Row rows[] = {
        {{VK_SHIFT}, VK_F10, WM_UI_CONTEXT_MENU}, {{}, VK_BACK, WM_UI_BACKSPACE}, {{}, VK_F5, WM_UI_REFRESH},
        {{VK_MENU}, VK_RETURN, WM_UI_PROPERTIES}, {{}, VK_DELETE, WM_UI_DELETE},
    };
    for (const Row& row : rows)
    {
        tree.seen.clear();
        tree.keys.clear();
        tree.menuShown = false;
        ASSERT_TRUE(shelltest::PressKey(row.held, row.vk));
        ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !tree.seen.empty(); }))
            << std::hex << row.command;
        // The list must hold this one command, so a key that sent its command twice or sent
        // another one as well would fail.
        EXPECT_EQ(std::vector<UINT>({row.command}), tree.seen);
        EXPECT_TRUE(tree.keys.empty()) << row.vk; // consumed before the tree saw it
        if (row.command == WM_UI_CONTEXT_MENU)
        {
            EXPECT_TRUE(tree.menuShown); // the item menu
        }
    }
    EXPECT_EQ(std::vector<DWORD_PTR>({5}), tree.deletedValues); // B went through TVM_DELETEITEM
    // B is gone, so this acts on the item selected after it. The editor opens although
    // renameAnswer is FALSE, because that answer counts only when the edit ends.
    tree.SendMessage(WM_UI_RENAME);
    EXPECT_NE(nullptr, tree.GetEditControl());
    // TRUE cancels the edit, so no item changes its text.
    tree.EndEditLabelNow(TRUE);

    // A right click on an item shows the item menu.
    tree.menuShown = false;
    host->notifyCodes.clear();
    ASSERT_TRUE(testsupport::MoveCursorTo(ItemCentre(tree, c)));
    INPUT clicks[2] = {};
    clicks[0].type = clicks[1].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    // Press and release go in as one batch with no movement between them, so the tree sees a click
    // and not the start of a right-button drag.
    ASSERT_EQ(2u, ::SendInput(2, clicks, sizeof(INPUT)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.menuShown; }));

    // Files dropped from the shell reach the hook one by one.
    ASSERT_TRUE(testsupport::PostFileDrop(tree.m_hWnd, {L"C:\\clips\\one.avi", L"C:\\clips\\two.mp4"}));
    // Waiting for two calls shows that the hook runs once per file; the first entry then shows
    // that the order of the drop is kept.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.droppedFiles.size() == 2; }));
    EXPECT_STREQ(L"C:\\clips\\one.avi", tree.droppedFiles[0]);
}

// The label editor that F2 opens takes the keys a text field takes, Backspace and Delete among
// them: none reaches the tree as a shortcut, the item being renamed stays, and Enter renames it.
TEST_F(TreeBase, TheLabelEditorTakesTheKeysOfATextField)
{
    Create(tree, TVS_EDITLABELS);
    Fill(tree);
    HTREEITEM movie = tree.AddItem(root, L"movie", 7);
    tree.SelectItem(movie);
    tree.renameAnswer = TRUE;
    ASSERT_TRUE(host->BringToFront());
    tree.SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == tree.m_hWnd; }));
    ASSERT_TRUE(shelltest::PressKey({}, VK_F2));
    HWND edit = NULL;
    // The editor's handle is fetched with the control's own message and kept, because the later
    // steps check whether that window still exists.
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil(
        [&] { return (edit = reinterpret_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL))) != NULL; }));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == edit; }));
    // Cleared once the editor has the focus, so whatever is recorded after this comes from the
    // keys typed into it.
    tree.seen.clear();
    // The text goes from "movie" to "movi" with End and Backspace, to "ovi" with Home and Delete,
    // and to "qovi" with Q, which is lower case as Shift is not held.
    ASSERT_TRUE(shelltest::TypeKeys({VK_END, VK_BACK, VK_HOME, VK_DELETE, 'Q'}));
    // The q comes last, so seeing it first in the text means that the other keys have been
    // handled. The wait also ends if the editor disappears, and the next check then reports it.
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil(
        [&] { return !::IsWindow(edit) || testsupport::WindowText(edit).compare(0, 1, L"q") == 0; }));
    EXPECT_EQ(L"qovi", testsupport::WindowText(edit));
    EXPECT_TRUE(tree.seen.empty());
    ASSERT_TRUE(shelltest::TypeKeys({VK_RETURN}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsWindow(edit); }));
    // Had Delete reached the tree as a shortcut, the item would be gone and its value 7 would be
    // listed here.
    EXPECT_TRUE(tree.deletedValues.empty());
    EXPECT_STREQ(L"qovi", tree.GetItemText(movie));
    EXPECT_EQ(static_cast<DWORD_PTR>(7), tree.GetItemData(movie));
}

TEST_F(TreeBase, ItemColoursLosingTheCaptureAndScrollingWhileDragging)
{
    Create(tree);
    Fill(tree);
    // Thirty more items make the list taller than the 300-pixel host, so there is something to
    // scroll.
    for (int i = 0; i < 30; ++i) tree.AddItem(root, L"more", 100 + i);
    tree.SetItemTextColour(c, RGB(220, 0, 0));
    tree.GetItemRowData(c)->SetBkColour(RGB(255, 255, 0), -1);
    ASSERT_TRUE(host->BringToFront());
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    CRect client, rcC;
    tree.GetClientRect(&client);
    tree.GetItemRect(c, &rcC, TRUE);
    testsupport::MemoryCanvas canvas(client.Width(), client.Height());
    ASSERT_TRUE(testsupport::CaptureClient(tree.m_hWnd, canvas));
    // The pixels are counted inside the label of C only. Neither colour is used for another item,
    // so one pixel of each is proof enough.
    EXPECT_LT(0, canvas.CountColour(rcC, RGB(255, 255, 0)));
    EXPECT_LT(0, canvas.CountColour(rcC, RGB(220, 0, 0)));

    // An in-window drag held below the tree scrolls it, and losing the capture ends the drag.
    tree.prepareAnswer = DROPEFFECT_NONE;
    CRect window;
    tree.GetWindowRect(&window);
    const int topBefore = tree.GetScrollPos(SB_VERT);
    {
        MouseScript mouse(ItemCentre(tree, b), CPoint(window.CenterPoint().x, window.bottom + 40), false);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.IsDragging(); }));
        // More than one line has to scroll, so the test sees the timer at work repeatedly and not
        // a single step.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.GetScrollPos(SB_VERT) > topBefore + 1; }));
        ::ReleaseCapture();
        // The capture was released just above while the button was still down. The drag and its
        // timer must end from that alone, without waiting for the button.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !tree.IsDragging(); }));
        EXPECT_EQ(0u, tree.GetScrollTimer());
        mouse.Release();
    }
    testsupport::PumpUntilIdle();
    // Losing the capture counts as a cancel: the later release of the button must not drop B
    // anywhere.
    EXPECT_TRUE(tree.drops.empty());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(TreeBase, OpeningExpandingRenamingAndTheDropHooks)
{
    Create(tree, TVS_EDITLABELS);
    Fill(tree);
    // Expanding and collapsing by keyboard reach their hooks; the answers change nothing.
    ASSERT_TRUE(host->BringToFront());
    tree.SelectItem(a);
    tree.SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == tree.m_hWnd; }));
    ASSERT_TRUE(shelltest::TypeKeys({VK_LEFT}));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.collapsing > 0; }));
    // OnCollapsing answered 1, which a plain tree view takes as a refusal, and the item still
    // collapsed.
    EXPECT_FALSE(tree.GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED);
    ASSERT_TRUE(shelltest::TypeKeys({VK_RIGHT}));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.expanding > 0; }));
    EXPECT_TRUE(tree.GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED);

    // A double click opens the selected item.
    ASSERT_TRUE(testsupport::MoveCursorTo(ItemCentre(tree, c)));
    INPUT clicks[4] = {};
    for (INPUT& in : clicks) in.type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = clicks[2].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = clicks[3].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    // Two presses and releases at one spot in a single batch arrive close enough together to count
    // as a double click.
    ASSERT_EQ(4u, ::SendInput(4, clicks, sizeof(INPUT)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !tree.opened.empty(); }));
    EXPECT_EQ(c, tree.opened[0]);
    testsupport::ParkCursor();

    // Renaming: the hook's answer decides.
    auto rename = [&](const wchar_t* keys)
    {
        CEdit* edit = tree.EditLabel(c);
        if (edit == NULL) return false;
        // The handle is saved first because the editor, and with it the CEdit pointer, is of no
        // use once the edit has ended.
        HWND hEdit = edit->m_hWnd;
        edit->SetWindowText(keys);
        tree.EndEditLabelNow(FALSE);
        return testsupport::PumpUntil([&] { return !::IsWindow(hEdit); });
    };
    tree.renameAnswer = FALSE;
    // The helper reports only that the editor opened and closed, so it succeeds even when the hook
    // refuses the name. The item's text tells the two cases apart.
    ASSERT_TRUE(rename(L"Renamed"));
    EXPECT_STREQ(L"C", tree.GetItemText(c));
    tree.renameAnswer = TRUE;
    ASSERT_TRUE(rename(L"Renamed"));
    EXPECT_STREQ(L"Renamed", tree.GetItemText(c));

    // Drag over an item: it becomes the drop target; with OLE data the effect follows Shift.
    CRect rcB;
    tree.GetItemRect(b, &rcB, TRUE);
    // No data object means an in-window drag. The effect set by the caller is then handed back
    // unchanged, and the item under the point is stored in the info object.
    CDD_OleDropTargetInfo inWindow(tree.m_hWnd, rcB.CenterPoint(), NULL);
    inWindow.SetDropEffect(DROPEFFECT_LINK);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_LINK), tree.OnDragOverItem(&inWindow));
    EXPECT_EQ(b, inWindow.GetTreeItem());
    EXPECT_EQ(b, tree.GetDropHilightItem());
    // The point lies below the last of the six items, so there is no target and no drop is
    // allowed.
    CDD_OleDropTargetInfo nowhere(tree.m_hWnd, CPoint(5, 280), NULL);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), tree.OnDragOverItem(&nowhere));

    COleDataSource source;
    CCF_String text(L"clip.avi");
    ASSERT_TRUE(CWDClipboardData::Instance()->CacheObject(&source, &text, WDCF_TEXT));
    COleDataObject data;
    // GetInterface adds no reference, and FALSE tells the data object not to release one. The
    // source keeps ownership and must outlive it.
    data.Attach(static_cast<IDataObject*>(source.GetInterface()), FALSE);
    CDD_OleDropTargetInfo ole(tree.m_hWnd, rcB.CenterPoint(), &data);
    // With OLE data the effect comes from the keys: Shift gives a move, and the same point without
    // Shift gives a copy.
    ole.SetKeyboardState(MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), tree.OnDragOverItem(&ole));
    ole.SetKeyboardState(MK_LBUTTON);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_COPY), tree.OnDragOverItem(&ole));
    // An OLE drop is the parent's to decide.
    EXPECT_FALSE(tree.OnDrop(&ole));
    COleDataSource empty;
    // The source takes over this block and frees it. The bytes are never set, because only the
    // format decides here: a bitmap alone holds nothing the tree accepts.
    HGLOBAL bitmapOnly = ::GlobalAlloc(GMEM_MOVEABLE, 4);
    empty.CacheGlobalData(CF_DIB, bitmapOnly);
    COleDataObject other;
    other.Attach(static_cast<IDataObject*>(empty.GetInterface()), FALSE);
    CDD_OleDropTargetInfo foreign(tree.m_hWnd, rcB.CenterPoint(), &other);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_NONE), tree.OnDragOverItem(&foreign));
    tree.SelectDropTarget(NULL);

    // With drag and drop off, the tree answers its drag messages itself and the parent never sees them.
    TestTree closed(FALSE);
    CRect rc(0, 0, 100, 100);
    ASSERT_TRUE(closed.Create(WS_CHILD | WS_VISIBLE, rc, host.get(), 201));
    // Creating the child sends messages to the host as well, so the record is cleared only after
    // that.
    host->messages.clear();
    CDD_OleDropTargetInfo info(closed.m_hWnd, CPoint(1, 1), NULL);
    for (UINT message : {WM_DD_DRAGENTER, WM_DD_DRAGOVER, WM_DD_DROP, WM_DD_DRAGLEAVE})
        EXPECT_EQ(TRUE, SendDragMessage(&closed, message, reinterpret_cast<WPARAM>(&info), 0));
    EXPECT_EQ(1, SendDragMessage(&closed, WM_DD_PREPAREDRAG, 0, 0));
    EXPECT_TRUE(host->messages.empty());
    closed.DestroyWindow();
}

TEST_F(TreeBase, TheFolderIconsOfTheResourcesBecomeTheItemImages)
{
    // The suite's resources hold icon 212: the closed folder. A tree that names no icon has none.
    TestTree plain;
    plain.closedFolderIcon = 0;
    Create(plain);
    Create(tree);
    TestTree both;
    // Naming the same icon for both folders still gives two images, with the open folder at index
    // 1.
    both.openFolderIcon = 212;
    Create(both);
    struct Row
    {
        TestTree* t;
        int images;
        int closed, open;
    };
    // A tree with only a closed icon uses image 0 for both states. Without icons the image list
    // exists but is empty, and both indexes stay 0.
    const Row rows[] = {{&plain, 0, 0, 0}, {&tree, 1, 0, 0}, {&both, 2, 0, 1}};
    for (const Row& r : rows)
    {
        CImageList* images = r.t->GetImageList(TVSIL_NORMAL);
        ASSERT_NE(nullptr, images);
        EXPECT_EQ(r.images, images->GetImageCount());
        // CLR_NONE lets the icons be drawn transparently, so the tree's own background shows
        // around them.
        EXPECT_EQ(CLR_NONE, images->GetBkColor());
        EXPECT_EQ(r.closed, r.t->GetClosedFolderImage());
        EXPECT_EQ(r.open, r.t->GetOpenFolderImage());
        EXPECT_EQ(static_cast<DWORD>(CUITreeCtrl::kExtraStyles), r.t->GetStyle() & CUITreeCtrl::kExtraStyles);
    }
    plain.DestroyWindow();
    both.DestroyWindow();

    // An item added with image 0 shows the closed folder, drawn left of its text.
    Fill(tree);
    // Both start at -1, which is no valid image, so the comparison cannot pass on a value that was
    // never written.
    int image = -1, selected = -1;
    ASSERT_TRUE(tree.GetItemImage(b, image, selected));
    EXPECT_EQ(tree.GetClosedFolderImage(), image);
    ASSERT_TRUE(host->BringToFront());
    ASSERT_TRUE(testsupport::PumpUntilIdle());
    CRect client, label;
    tree.GetClientRect(&client);
    tree.GetItemRect(b, &label, TRUE);
    testsupport::MemoryCanvas canvas(client.Width(), client.Height());
    ASSERT_TRUE(testsupport::CaptureClient(tree.m_hWnd, canvas));
    const int cx = ::GetSystemMetrics(SM_CXSMICON);
    // The icon sits just left of the text, so the area is one small-icon width ending a pixel
    // before the label.
    CRect icon(label.left - cx - 1, label.top, label.left - 1, label.bottom);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    int ink = 0;
    for (int y = icon.top; y < icon.bottom; ++y)
        for (int x = icon.left; x < icon.right; ++x) ink += canvas.Pixel(x, y) != window;
    // At least a quarter of the area must differ from the window colour. For 16 x 18 pixels that
    // is more than 72, too many for a stray line or button.
    EXPECT_LT(icon.Width() * icon.Height() / 4, ink);
}

TEST_F(TreeBase, TheParentHearsEachSelectionWithTheItemsValue)
{
    Create(tree);
    Fill(tree);
    std::vector<std::pair<HTREEITEM, DWORD_PTR>> heard;
    host->onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != WM_SHELL_FOLDER_NOTIFY || wParam != 1001) return;
        // The sender's object is read while its message is being handled, and only the item and
        // the value are kept.
        const CRefresh* refresh = reinterpret_cast<const CRefresh*>(lParam);
        heard.emplace_back(refresh->GetItem(), refresh->GetData());
    };
    ASSERT_TRUE(host->BringToFront());
    ASSERT_TRUE(testsupport::ClickAt(ItemCentre(tree, c)));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !heard.empty(); }));
    EXPECT_EQ((std::vector<std::pair<HTREEITEM, DWORD_PTR>>{{c, 6}}), heard);
    heard.clear();
    tree.SelectItem(a1);
    tree.NotifySelection();
    // Changing the selection by code notifies once and NotifySelection once more, so the same pair
    // is heard twice. The outer brackets keep the macro from splitting the braces at their commas.
    EXPECT_EQ((std::vector<std::pair<HTREEITEM, DWORD_PTR>>{{a1, 3}, {a1, 3}}), heard); // the change and the call
    // The handler refers to the local list above, so it is removed before that list goes away;
    // destroying the tree later could still send messages to the host.
    host->onMessage = nullptr;
}

TEST_F(TreeBase, LeftControlHeldOverAClosedFolderOpensItDuringADrag)
{
    Create(tree);
    Fill(tree);
    // Fill leaves A open, so it is closed first to give the drag something to open.
    tree.Expand(a, TVE_COLLAPSE);
    ASSERT_TRUE(host->BringToFront());
    tree.SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == tree.m_hWnd; }));
    auto dragOverA = [&]
    {
        CRect rc;
        tree.GetItemRect(a, &rc, TRUE);
        CDD_OleDropTargetInfo info(tree.m_hWnd, rc.CenterPoint(), NULL); // in-window: the tree accepts
        info.SetDropEffect(DROPEFFECT_MOVE);
        return tree.OnDragOverItem(&info);
    };
    const auto expanded = [&]
    {
        return (tree.GetItemState(a, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
    };
    // The control case: hovering without the key accepts the drop but leaves the folder closed.
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), dragOverA());
    EXPECT_FALSE(expanded());

    ASSERT_TRUE(shelltest::KeyEvent(VK_LCONTROL, false));
    // GetKeyState follows the messages this thread has taken from its queue, so the test pumps
    // until the key shows as down. The high bit is the pressed state.
    ASSERT_TRUE(testsupport::PumpUntil([] { return (::GetKeyState(VK_LCONTROL) & 0x8000) != 0; }));
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), dragOverA());
    // The result is stored and checked only after the key is up, so a failure here does not leave
    // Control pressed for the tests that follow.
    const bool opened = expanded();
    ASSERT_TRUE(shelltest::KeyEvent(VK_LCONTROL, true));
    ASSERT_TRUE(testsupport::PumpUntil([] { return (::GetKeyState(VK_LCONTROL) & 0x8000) == 0; }));
    EXPECT_TRUE(opened);
    tree.SelectDropTarget(NULL);
}

TEST_F(TreeBase, ATreeThatWantsNoDropMenuMovesOnTheRightButtonsRelease)
{
    Create(tree);
    Fill(tree);
    tree.prepareAnswer = DROPEFFECT_NONE;
    tree.dropMenuWanted = FALSE;
    ASSERT_TRUE(host->BringToFront());
    {
        MouseScript mouse(ItemCentre(tree, a), ItemCentre(tree, c), true);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.IsDragging() && tree.GetDropItem() == c; }));
        mouse.Release();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return !tree.drops.empty(); }));
    }
    // The hook was asked once and declined, and the release then went straight to a move without a
    // menu.
    EXPECT_EQ(1, tree.dropMenusOffered);
    EXPECT_FALSE(tree.menuShown);
    EXPECT_EQ(static_cast<DROPEFFECT>(DROPEFFECT_MOVE), tree.drops[0].second);
    HTREEITEM moved = tree.GetChildItem(c);
    ASSERT_NE(nullptr, moved);
    EXPECT_STREQ(L"A", tree.GetItemText(moved));
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST_F(TreeBase, NearItsEdgesAnOleDragScrollsEveryTickAndAnInWindowDragEveryThird)
{
    Create(tree);
    Fill(tree);
    for (int i = 0; i < 40; ++i) tree.AddItem(root, L"more", 100 + i);
    ASSERT_TRUE(host->BringToFront());
    CRect client;
    tree.GetClientRect(&client);
    tree.ClientToScreen(&client);
    const int x = client.CenterPoint().x;
    // Positions are in screen coordinates, since the cursor is really moved there.
    struct Row
    {
        const char* what;
        BOOL inWindow;
        int y;
        int upEvery, downEvery; // a line scrolled every so many ticks (0: none)
    };
    // The OLE rows lie inside the tree, 5 pixels from the top and 20 from the bottom, within the
    // 10 and 30 pixels that the zone test finds. The in-window row lies one pixel outside, in the
    // slow zone.
    const Row rows[] = {
        {"OLE, near the top", FALSE, client.top + 5, 1, 0},
        {"OLE, near the bottom", FALSE, client.bottom - 20, 0, 1},
        {"OLE, in the middle", FALSE, client.CenterPoint().y, 0, 0},
        {"in-window, just below", TRUE, client.bottom + 1, 0, 3},
    };
    for (const Row& r : rows)
    {
        // Each row starts from the top of the list, so scrolling done by the row before does not
        // leave it at an end.
        tree.EnsureVisible(tree.GetChildItem(root));
        tree.SendMessage(WM_VSCROLL, SB_LINEDOWN); // room to scroll both ways
        tree.SendMessage(WM_VSCROLL, SB_LINEDOWN);
        tree.SendMessage(WM_VSCROLL, SB_LINEDOWN);
        ASSERT_TRUE(testsupport::MoveCursorTo(CPoint(x, r.y))) << r.what;
        // No button is pressed: the drag exists only in these fields, and the timer works from the
        // cursor's position.
        tree.SetDragState(r.inWindow, b, NULL);
        // WindowProc counted the three lines scrolled above as well, so the counters are cleared
        // after them.
        tree.scrollTicks = tree.linesUp = tree.linesDown = 0;
        tree.StartAutoScroll();
        ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.scrollTicks >= 6; })) << r.what;
        tree.StopAutoScroll();
        tree.SetDragState(FALSE, NULL, NULL);
        // A busy queue may see more ticks than waited for: the lines follow the ticks seen.
        const int ticks = tree.scrollTicks;
        // Whole ticks only: after 7 ticks a line every third tick makes 7 / 3 = 2 lines. The timer
        // was stopped before the counts are read, so they belong together.
        EXPECT_EQ(r.upEvery != 0 ? ticks / r.upEvery : 0, tree.linesUp) << r.what << ", ticks " << ticks;
        EXPECT_EQ(r.downEvery != 0 ? ticks / r.downEvery : 0, tree.linesDown) << r.what << ", ticks " << ticks;
    }
    tree.SelectDropTarget(NULL);
}

TEST_F(TreeBase, AnItemsOwnFontIsSelectedForItsTextAndPutBackAfter)
{
    Create(tree);
    Fill(tree);
    CFont bold;
    ASSERT_TRUE(bold.CreatePointFont(120, L"Tahoma"));
    tree.GetItemRowData(b)->SetFont(&bold, -1);
    tree.GetItemRowData(c)->SetTextColour(RGB(10, 20, 30), -1);
    tree.GetItemRowData(c)->SetBkColour(RGB(40, 50, 60), -1);
    testsupport::MemoryCanvas canvas(20, 20);
    // A known font goes into the DC first, so that the test can see when the item's font replaces
    // it and when it is put back.
    HGDIOBJ treeFont = ::GetStockObject(DEFAULT_GUI_FONT);
    ::SelectObject(canvas.dc(), treeFont);
    struct Row
    {
        HTREEITEM* item;
        UINT state;
        LRESULT result;
        bool ownFont;
    };
    // CDRF_NEWFONT is wanted only where a font was really changed. C has its own colours but no
    // font, so it asks for the post-paint stage alone.
    const Row rows[] = {
        {&b, 0, CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT, true},
        {&c, 0, CDRF_NOTIFYPOSTPAINT, false},
        {&b, CDIS_SELECTED, 0, false}, // a selected item keeps the default colours and font
    };
    for (const Row& r : rows)
    {
        // The draw notice is built by hand: dwItemSpec carries the item handle and lItemlParam the
        // row object, which is what the control itself holds as the item's lParam.
        NMTVCUSTOMDRAW cd = {};
        cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        cd.nmcd.hdc = canvas.dc();
        cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(*r.item);
        cd.nmcd.uItemState = r.state;
        cd.nmcd.lItemlParam = reinterpret_cast<LPARAM>(tree.GetItemRowData(*r.item));
        // A colour that no item uses, so the check on C proves that both fields were written.
        cd.clrText = cd.clrTextBk = RGB(1, 1, 1);
        LRESULT result = -1;
        tree.OnCustomDrawItemPrePaint(&cd, &result);
        EXPECT_EQ(r.result, result);
        const HGDIOBJ selected = ::GetCurrentObject(canvas.dc(), OBJ_FONT);
        const CFont* own = tree.GetItemRowData(*r.item)->GetFont(0);
        // The font pointer is followed only for the row that expects its own font; the other rows
        // compare with the tree's font and do not touch it.
        EXPECT_EQ(r.ownFont ? own->m_hObject : treeFont, selected);
        if (*r.item == c)
        {
            EXPECT_EQ(RGB(10, 20, 30), cd.clrText);
            EXPECT_EQ(RGB(40, 50, 60), cd.clrTextBk);
        }
        cd.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        // Called for the rows that changed nothing too: the font in the DC must be the tree's in
        // each case. Leaving the item's font selected would carry it over to the items drawn next.
        tree.OnCustomDrawItemPostPaint(&cd, &result);
        EXPECT_EQ(0, result);
        EXPECT_EQ(treeFont, ::GetCurrentObject(canvas.dc(), OBJ_FONT));
    }
}

} // namespace
