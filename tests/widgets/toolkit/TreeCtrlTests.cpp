// The multi-column tree as a dialog's list view: rows in pre-order, deletion and moving, the expand
// veto, hiding, EnsureVisible and the item data with their display-info notifications.
#include "widgets/toolkit/OXTreeCtrl.h"
#include "support/DialogTemplate.h"
#include "support/MessagePump.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using treetest::RowTexts;

namespace
{

// A dialog that keeps the tree's notifications (after the tree had its reflected turn) and lets
// the test answer them.
class TreeDialog : public CDialog
{
public:
    // Signed, TVN_FIRST is -400 and TVN_LAST is -499, so the range test in OnNotify keeps codes
    // from -400 down to -499. The list view's LVN_ codes start at -100 and the NM_ codes at 0,
    // which puts both outside it. Codes are kept in order of arrival and add up from SetUp on, so
    // a test clears the list before the step it measures.
    std::vector<UINT> codes;
    // Copies, because the sender's structure need not outlive the notification. An entry is added
    // only for the three codes tested in OnNotify, so its indexes do not match those of `codes`.
    std::vector<NMTREEVIEW> treeViews;
    // While this is set, its return value becomes the result of each notification that passes the
    // id test, the list view's own included. A function that cares about one code must therefore
    // return 0 for the rest.
    std::function<LRESULT(NMHDR*)> answer;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        // The base class runs first because it is what reflects the notification to the tree. Its
        // result stands unless `answer` replaces it below.
        const BOOL bHandled = CDialog::OnNotify(wParam, lParam, pResult);
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        // Either match is enough: the id in the header or the control id of the sending window. A
        // notification is dropped only when both differ from the tree's id.
        if (header->idFrom != treetest::kTreeId && ::GetDlgCtrlID(header->hwndFrom) != treetest::kTreeId)
            return bHandled;
        // The tree's own notifications; the list view's (LVN_, NM_) pass by.
        if (static_cast<int>(header->code) <= static_cast<int>(TVN_FIRST) &&
            static_cast<int>(header->code) > static_cast<int>(TVN_LAST) - 1)
            codes.push_back(header->code);
        // These codes carry an NMTREEVIEW, so the cast is valid. TVN_GETDISPINFO and
        // TVN_SETDISPINFO come with an NMTVDISPINFO instead and must not be added here.
        if (header->code == TVN_DELETEITEM || header->code == TVN_ITEMEXPANDING || header->code == TVN_ITEMEXPANDED)
            treeViews.push_back(*reinterpret_cast<NMTREEVIEW*>(header));
        if (answer)
        {
            *pResult = answer(header);
            return TRUE;
        }
        return bHandled;
    }
};

// The tree is attached to a list view that the dialog template has already created, so it never
// passes through its own Create. Window styles come from the template, and tree styles are added
// afterwards.
struct TreeInDialog : public ::testing::Test
{
    testsupport::DialogTemplate form{WS_POPUP | WS_VISIBLE | WS_BORDER, 10, 10, 220, 160};
    TreeDialog dialog;
    COXTreeCtrl tree;

    void SetUp() override
    {
        form.Font(8, L"Tahoma");
        // The list styles matter to the first test: LVS_SINGLESEL goes with the missing
        // OXTVS_MULTISELECT, and LVS_SHOWSELALWAYS with TVS_SHOWSELALWAYS in the tree style.
        form.AddItem(L"SysListView32", LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 5, 5, 200,
                     140, treetest::kTreeId);
        ASSERT_TRUE(dialog.CreateIndirect(form.Get(), NULL));
        ASSERT_TRUE(tree.SubclassDlgItem(treetest::kTreeId, &dialog));
        tree.ModifyTreeStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    }
    void TearDown() override
    {
        // Destroying the dialog takes its child list view with it while both C++ objects still
        // exist. The check covers a SetUp that failed before the window was made, since TearDown
        // runs then too.
        if (::IsWindow(dialog.m_hWnd)) dialog.DestroyWindow();
    }
    int Count(UINT code) const
    {
        int n = 0;
        for (UINT c : dialog.codes)
            if (c == code) ++n;
        return n;
    }
};

TEST_F(TreeInDialog, SubclassingInitialisesFromTheListStyle)
{
    EXPECT_TRUE(tree.IsInitialised());
    // The template adds no column, so this one comes from the tree's own initialisation.
    EXPECT_EQ(1, tree.GetColumnsCount());
    EXPECT_TRUE(tree.HasExStyle(OXTVS_ITEMTIPS));
    EXPECT_TRUE(tree.HasExStyle(OXTVS_COLUMNHEADER));
    EXPECT_FALSE(tree.HasExStyle(OXTVS_MULTISELECT));
    EXPECT_TRUE(tree.GetTreeStyle() & TVS_SHOWSELALWAYS);
    // Both ways to the header must name one window; the next check rules out that they agree only
    // by both being null.
    EXPECT_EQ(tree.GetHeaderWnd(), tree.GetTreeHeader().m_hWnd);
    EXPECT_NE(nullptr, tree.GetHeaderWnd());
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), tree.CListCtrl::GetTextBkColor());
}

TEST_F(TreeInDialog, RowsFollowTheVisibleItemsInPreOrder)
{
    HTREEITEM a = tree.InsertItem(L"a");
    HTREEITEM a1 = tree.InsertItem(L"a1", a);
    tree.InsertItem(L"a1x", a1);
    tree.InsertItem(L"a2", a);
    HTREEITEM b = tree.InsertItem(L"b");
    EXPECT_EQ(L"a b", RowTexts(tree)); // under a collapsed parent: no row

    // Opening a1 must also open a, otherwise a1x would count as expanded into view without having
    // a row.
    ASSERT_TRUE(tree.Expand(a1, TVE_EXPAND)); // behind collapsed a: unfolds a too
    EXPECT_EQ(L"a a1 a1x a2 b", RowTexts(tree));
    // Row to item and item to row must be inverses over all five rows.
    for (int row = 0; row < tree.GetItemCount(); ++row) EXPECT_EQ(row, tree.GetItemIndex(tree.GetItemFromIndex(row)));

    // Collapsing a leaves a1 marked as expanded, which is why the toggle below brings back a1x and
    // not just a1 and a2.
    tree.Expand(a, TVE_COLLAPSE);
    EXPECT_EQ(L"a b", RowTexts(tree));
    tree.Expand(a, TVE_TOGGLE);
    EXPECT_EQ(L"a a1 a1x a2 b", RowTexts(tree));

    tree.InsertItem(L"a0", a, TVI_FIRST);
    // Inserting after a1 means after its whole subtree in row order: a15 lands below a1x, not
    // between a1 and a1x.
    tree.InsertItem(L"a15", a, a1);
    EXPECT_EQ(L"a a0 a1 a1x a15 a2 b", RowTexts(tree));
    // Sorted insertion places each new item among its siblings: c goes behind b, then aa between a
    // and b. The rows of a's subtree stay together ahead of aa.
    tree.InsertItem(L"c", TVI_ROOT, TVI_SORT);
    tree.InsertItem(L"aa", TVI_ROOT, TVI_SORT);
    EXPECT_EQ(L"a a0 a1 a1x a15 a2 aa b c", RowTexts(tree));
    // The invisible root has no row, and -1 says so. The deletion test uses the reverse mapping,
    // where index -1 yields the root.
    EXPECT_EQ(-1, tree.GetItemIndex(TVI_ROOT));
    EXPECT_EQ(tree.GetItemFromIndex(tree.GetItemIndex(b)), b);
}

TEST_F(TreeInDialog, DeletingAParentSendsOneNotificationAndRemovesItsRows)
{
    HTREEITEM a = tree.InsertItem(L"a");
    HTREEITEM a1 = tree.InsertItem(L"a1", a);
    tree.InsertItem(L"a1x", a1);
    tree.InsertItem(L"a2", a);
    tree.InsertItem(L"b");
    tree.Expand(a1, TVE_EXPAND);
    ASSERT_EQ(L"a a1 a1x a2 b", RowTexts(tree));

    // Expanding a1 has already recorded notifications, so both lists start afresh for the
    // deletion.
    dialog.codes.clear();
    dialog.treeViews.clear();
    ASSERT_TRUE(tree.DeleteItem(a));
    // Item a takes three descendants with it, yet only a is reported. A parent that frees data per
    // item has to walk the subtree itself on this one notification.
    EXPECT_EQ(1, Count(TVN_DELETEITEM));
    ASSERT_EQ(1u, dialog.treeViews.size());
    EXPECT_EQ(a, dialog.treeViews[0].itemOld.hItem);
    EXPECT_TRUE(dialog.treeViews[0].itemOld.mask & TVIF_HANDLE);
    EXPECT_EQ(L"b", RowTexts(tree));

    // The whole tree: one notification for the root.
    tree.InsertItem(L"c", tree.InsertItem(L"d"));
    dialog.codes.clear();
    dialog.treeViews.clear();
    ASSERT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(1, Count(TVN_DELETEITEM));
    ASSERT_EQ(1u, dialog.treeViews.size());
    EXPECT_EQ(tree.GetItemFromIndex(-1), dialog.treeViews[0].itemOld.hItem); // the root
    EXPECT_EQ(0, tree.GetItemCount());
    // GetRootItem names the first top-level item, not the invisible root, so it is null once the
    // tree is empty.
    EXPECT_EQ(nullptr, tree.GetRootItem());
}

TEST_F(TreeInDialog, MovingKeepsTheSubtreeAndRefusesItsOwnSubtree)
{
    HTREEITEM a = tree.InsertItem(L"a");
    HTREEITEM a1 = tree.InsertItem(L"a1", a);
    HTREEITEM a1x = tree.InsertItem(L"a1x", a1);
    HTREEITEM b = tree.InsertItem(L"b");
    tree.Expand(a1, TVE_EXPAND);
    // b has no children at this point; the rows after the move show a1 directly beneath it.
    tree.Expand(b, TVE_EXPAND);
    ASSERT_EQ(L"a a1 a1x b", RowTexts(tree));

    // Moving an item below its own descendant would cut the subtree off from the root and close it
    // into a loop. Moving it below itself is the shortest such loop.
    EXPECT_FALSE(tree.MoveItem(a, a1x));
    EXPECT_FALSE(tree.MoveItem(a, a));
    EXPECT_EQ(L"a a1 a1x b", RowTexts(tree));
    // A refused move must leave the links alone as well as the rows.
    EXPECT_EQ(a, tree.GetParentItem(a1));

    // a1 arrives still expanded, so a1x keeps its row right after it.
    EXPECT_TRUE(tree.MoveItem(a1, b));
    EXPECT_EQ(L"a b a1 a1x", RowTexts(tree));
    EXPECT_EQ(b, tree.GetParentItem(a1));
    EXPECT_TRUE(tree.MoveItem(a1, b, a1)); // its own insert-after: nothing to do
}

TEST_F(TreeInDialog, AVetoLeavesTheItemCollapsed)
{
    HTREEITEM a = tree.InsertItem(L"a");
    tree.InsertItem(L"a1", a);
    // TRUE for TVN_ITEMEXPANDING is the veto; everything else gets 0.
    dialog.answer = [](NMHDR* header) -> LRESULT
    {
        return header->code == TVN_ITEMEXPANDING ? TRUE : 0;
    };
    EXPECT_FALSE(tree.Expand(a, TVE_EXPAND));
    EXPECT_FALSE(tree.ItemIsExpanded(a));
    EXPECT_EQ(L"a", RowTexts(tree));
    // The vetoed attempt stops before TVN_ITEMEXPANDED. As the list was not cleared first, this
    // also shows that inserting the two items sent no tree notification.
    EXPECT_EQ((std::vector<UINT>{TVN_ITEMEXPANDING}), dialog.codes);

    dialog.answer = nullptr;
    dialog.codes.clear();
    dialog.treeViews.clear();
    EXPECT_TRUE(tree.Expand(a, TVE_EXPAND));
    EXPECT_EQ((std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}), dialog.codes);
    ASSERT_EQ(2u, dialog.treeViews.size());
    EXPECT_EQ(static_cast<UINT>(TVE_EXPAND), dialog.treeViews[0].action);
    EXPECT_EQ(a, dialog.treeViews[0].itemNew.hItem);
    EXPECT_EQ(L"a a1", RowTexts(tree));
    // TVIS_EXPANDEDONCE is set together with TVIS_EXPANDED on the first successful expansion.
    EXPECT_EQ(static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDEDONCE),
              tree.GetItemState(a, TVIS_EXPANDED | TVIS_EXPANDEDONCE));
}

TEST_F(TreeInDialog, LongNamesReadIntoAShortBufferAreCutAndEnded)
{
    const std::wstring name(400, L'n');
    HTREEITEM item = tree.InsertItem(name.c_str());
    wchar_t buffer[12];
    // The filler makes any stray write visible.
    std::fill(std::begin(buffer), std::end(buffer), L'#');
    TVITEM record = {};
    record.mask = TVIF_TEXT | TVIF_HANDLE;
    record.hItem = item;
    record.pszText = buffer;
    // The limit counts the terminator: 10 leaves nine letters in places 0 to 8 and the null in
    // place 9. Place 10 must keep its filler, although the array has 12 places.
    record.cchTextMax = 10;
    ASSERT_TRUE(tree.GetItem(&record));
    EXPECT_EQ(std::wstring(9, L'n'), std::wstring(buffer));
    EXPECT_EQ(L'#', buffer[10]); // nothing written past the buffer
    // Only the caller's copy is cut; the tree still holds all 400 characters.
    EXPECT_EQ(name, std::wstring(tree.GetItemText(item)));
}

TEST_F(TreeInDialog, HidingAndEnsureVisible)
{
    HTREEITEM a = tree.InsertItem(L"a");
    HTREEITEM a1 = tree.InsertItem(L"a1", a);
    HTREEITEM a1x = tree.InsertItem(L"a1x", a1);
    HTREEITEM b = tree.InsertItem(L"b");
    HTREEITEM c = tree.InsertItem(L"c");

    EXPECT_TRUE(tree.HideItem(b));
    EXPECT_EQ(L"a c", RowTexts(tree));
    // Hiding is idempotent and reports success again, while the root is refused.
    EXPECT_TRUE(tree.HideItem(b)); // already hidden
    EXPECT_FALSE(tree.HideItem(TVI_ROOT));

    // Deep in collapsed parents: the chain opens.
    EXPECT_TRUE(tree.EnsureVisible(a1x));
    EXPECT_EQ(L"a a1 a1x c", RowTexts(tree));

    // Hidden under shown, expanded ancestors: the item gets its row.
    EXPECT_TRUE(tree.EnsureVisible(b));
    EXPECT_EQ(L"a a1 a1x b c", RowTexts(tree));

    // A hidden, collapsed ancestor is shown and opened on the way.
    tree.Expand(a, TVE_COLLAPSE);
    // a1 is hidden while a is closed, so reopening a shows neither a1 nor a1x, even though a1 is
    // still expanded.
    tree.HideItem(a1);
    tree.Expand(a, TVE_EXPAND);
    EXPECT_EQ(L"a b c", RowTexts(tree));
    // Closing a1 while it is hidden sets up the hardest case: EnsureVisible has to undo both
    // states before a1x can have a row.
    tree.Expand(a1, TVE_COLLAPSE);
    EXPECT_TRUE(tree.EnsureVisible(a1x));
    EXPECT_EQ(L"a a1 a1x b c", RowTexts(tree));
    EXPECT_FALSE(tree.IsItemHidden(a1));
    (void)c;
}

TEST_F(TreeInDialog, ItemDataAndDisplayInfo)
{
    // The text is not stored but asked of the parent through TVN_GETDISPINFO whenever it is
    // needed.
    HTREEITEM item = tree.InsertItem(LPSTR_TEXTCALLBACK);
    dialog.answer = [](NMHDR* header) -> LRESULT
    {
        if (header->code == TVN_GETDISPINFO)
        {
            NMTVDISPINFO* info = reinterpret_cast<NMTVDISPINFO*>(header);
            // The copy is bounded by cchTextMax, terminator included. Each field is filled only if
            // the mask asks for it, since pszText need not be valid otherwise.
            if (info->item.mask & TVIF_TEXT) lstrcpyn(info->item.pszText, L"from the parent", info->item.cchTextMax);
            // Returning lParam as the image proves that the item data reaches the parent: the 7
            // set below comes back as image 7.
            if (info->item.mask & TVIF_IMAGE) info->item.iImage = static_cast<int>(info->item.lParam);
        }
        return 0;
    };
    tree.SetItemData(item, 7);
    EXPECT_EQ(7u, tree.GetItemData(item));
    EXPECT_EQ(L"from the parent", std::wstring(tree.GetItemText(item)));
    TVITEM record = {};
    record.mask = TVIF_IMAGE | TVIF_HANDLE;
    record.hItem = item;
    ASSERT_TRUE(tree.GetItem(&record));
    EXPECT_EQ(7, record.iImage);
    // One request for the text and one for the image are certain; further ones are allowed, hence
    // no exact count.
    EXPECT_GE(std::count(dialog.codes.begin(), dialog.codes.end(), static_cast<UINT>(TVN_GETDISPINFO)), 2);

    // Setting a callback text tells the parent.
    dialog.codes.clear();
    tree.SetItemText(item, L"own");
    EXPECT_EQ(0, Count(TVN_SETDISPINFO));
    tree.SetItemText(item, LPSTR_TEXTCALLBACK);
    EXPECT_EQ(1, Count(TVN_SETDISPINFO));

    // Selection and the state bits through the list rows.
    HTREEITEM other = tree.InsertItem(L"other");
    EXPECT_TRUE(tree.SelectItem(other));
    EXPECT_EQ(other, tree.GetSelectedItem());
    EXPECT_EQ(static_cast<UINT>(TVIS_SELECTED), tree.GetItemState(other, TVIS_SELECTED));
    // A null item with TVGN_CARET clears the selection and still counts as success.
    EXPECT_TRUE(tree.Select(NULL, TVGN_CARET));
    EXPECT_EQ(nullptr, tree.GetSelectedItem());
    // TVGN_FIRSTVISIBLE is not accepted by Select here, even for a valid item.
    EXPECT_FALSE(tree.Select(other, TVGN_FIRSTVISIBLE));
    EXPECT_TRUE(tree.SelectDropTarget(other));
    EXPECT_EQ(static_cast<UINT>(TVIS_DROPHILITED), tree.GetItemState(other, TVIS_DROPHILITED));
    EXPECT_EQ(other, tree.GetNextItem(NULL, TVGN_DROPHILITE));
}

TEST_F(TreeInDialog, NavigationCodes)
{
    HTREEITEM a = tree.InsertItem(L"a");
    HTREEITEM a1 = tree.InsertItem(L"a1", a);
    HTREEITEM a2 = tree.InsertItem(L"a2", a);
    HTREEITEM b = tree.InsertItem(L"b");
    EXPECT_EQ(a, tree.GetRootItem());
    EXPECT_EQ(a1, tree.GetChildItem(a));
    EXPECT_EQ(a2, tree.GetNextSiblingItem(a1));
    EXPECT_EQ(a1, tree.GetPrevSiblingItem(a2));
    EXPECT_EQ(a, tree.GetParentItem(a1));
    // A top-level item reports no parent rather than the invisible root's handle.
    EXPECT_EQ(nullptr, tree.GetParentItem(a));
    EXPECT_EQ(a, tree.GetFirstVisibleItem());
    EXPECT_EQ(b, tree.GetNextVisibleItem(a)); // a is collapsed
    tree.Expand(a, TVE_EXPAND);
    EXPECT_EQ(a1, tree.GetNextVisibleItem(a));
    EXPECT_EQ(a2, tree.GetPrevVisibleItem(b));
    EXPECT_EQ(nullptr, tree.GetPrevVisibleItem(a));
    // 0x77 is none of the TVGN_ codes, and such a code gives null.
    EXPECT_EQ(nullptr, tree.GetNextItem(a, 0x77));
    EXPECT_TRUE(tree.ItemHasChildren(a));
    EXPECT_FALSE(tree.ItemHasChildren(b));
}

} // namespace
