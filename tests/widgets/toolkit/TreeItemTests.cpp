// Tree items without a window: links, the expand state machine over a recording row service,
// in-order walks, the stable sort and the sorted insertion position.
#include "widgets/toolkit/OXTreeItem.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Keeps the rows as a vector of items and records every call, as the list view under the tree would.
class RecordingRows : public COXTreeRowService
{
public:
    // The index is the row number. The pointers are borrowed from the tree under test, and an item
    // without a row is simply absent.
    std::vector<COXTreeItem*> rows;
    std::vector<std::string> calls;

    // Compares addresses, not texts, so items with equal names stay distinct. An item that has no
    // row gives -1.
    int FindItemRow(const COXTreeItem* pItem) override
    {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == pItem) return static_cast<int>(i);
        return -1;
    }
    // A row equal to the current count appends. Anything beyond that would be outside the vector.
    void InsertItemRow(int nRow, COXTreeItem* pItem) override
    {
        calls.push_back("insert " + std::to_string(nRow) + " " + Name(pItem));
        rows.insert(rows.begin() + nRow, pItem);
    }
    void DeleteItemRow(int nRow) override
    {
        // The name has to be taken before the erase, while the row still points to the item.
        calls.push_back("delete " + std::to_string(nRow) + " " + Name(rows[nRow]));
        rows.erase(rows.begin() + nRow);
    }
    // Narrows each character, which is enough for the plain ASCII names used here. A NULL text
    // gives an empty name, but LPSTR_TEXTCALLBACK is a marker and not a string, so an item holding
    // it must not be passed in.
    static std::string Name(const COXTreeItem* pItem)
    {
        std::string name;
        for (LPCTSTR p = pItem->GetText(); p != NULL && *p; ++p) name += static_cast<char>(*p);
        return name;
    }
    std::string RowNames() const
    {
        std::string names;
        for (const COXTreeItem* pItem : rows) names += (names.empty() ? "" : " ") + Name(pItem);
        return names;
    }
};

// The root stands for the invisible top of the tree: it has no row and no name, and tests hang
// their top-level items under it.
struct TreeItemFixture : public ::testing::Test
{
    COXTreeItem root;
    RecordingRows rowService;

    // Items count as visible only below expanded parents, so the root must be expanded for its
    // children to be able to show rows.
    TreeItemFixture() { root.SetExpanded(TRUE); }
    // Links the new item as the last child but gives it no row. Tests that need a row insert it
    // through the row service themselves.
    COXTreeItem* Add(COXTreeItem* pParent, LPCTSTR text)
    {
        COXTreeItem* pItem = new COXTreeItem(text);
        pParent->AddChild(pItem);
        return pItem;
    }
    // Follows the sibling links of one level only, so it shows the order of the links whether or
    // not the items have rows.
    static std::string Children(const COXTreeItem* pParent)
    {
        std::string names;
        for (const COXTreeItem* p = pParent->m_pFirstChild; p != NULL; p = p->m_pNext)
            names += (names.empty() ? "" : " ") + RecordingRows::Name(p);
        return names;
    }
};

// Expand returns whether the code was accepted, not whether anything changed: collapsing a
// collapsed item is TRUE, while an unsupported code is FALSE and leaves the state alone.
TEST_F(TreeItemFixture, ExpandCodesAndTheirRows)
{
    COXTreeItem* a = Add(&root, L"a");
    Add(a, L"a1");
    Add(a, L"a2");
    rowService.InsertItemRow(0, a);
    // Forgets the insertion made by the test itself, so that the list holds only what Expand asks
    // for.
    rowService.calls.clear();

    // A collapsed item collapsed again, an unknown code and the partial expansion touch nothing.
    EXPECT_TRUE(a->Expand(TVE_COLLAPSE, &rowService));
    EXPECT_FALSE(a->Expand(TVE_EXPANDPARTIAL, &rowService));
    // TVE_EXPANDPARTIAL is normally combined with TVE_EXPAND. Both that form and the bare flag are
    // refused.
    EXPECT_FALSE(a->Expand(0x4000 | TVE_EXPAND, &rowService));
    EXPECT_FALSE(a->Expand(0, &rowService));
    EXPECT_TRUE(rowService.calls.empty());
    EXPECT_FALSE(a->IsExpanded());

    EXPECT_TRUE(a->Expand(TVE_EXPAND, &rowService));
    EXPECT_EQ("a a1 a2", rowService.RowNames());
    EXPECT_TRUE(a->IsExpandedOnce());
    rowService.calls.clear();
    EXPECT_TRUE(a->Expand(TVE_EXPAND, &rowService)); // already expanded: no row call
    EXPECT_TRUE(rowService.calls.empty());

    // Toggle picks the direction from the current state. The item is expanded here, so the first
    // call removes the rows of a1 and a2 and the second brings them back.
    EXPECT_TRUE(a->Expand(TVE_TOGGLE, &rowService));
    EXPECT_EQ("a", rowService.RowNames());
    EXPECT_TRUE(a->Expand(TVE_TOGGLE, &rowService));
    EXPECT_EQ("a a1 a2", rowService.RowNames());
}

// Collapse with reset drops the children and also clears the expanded-once mark and cChildren, so
// the item looks as if it had never been filled.
TEST_F(TreeItemFixture, CollapseResetOnAHiddenItemDeletesItsChildren)
{
    COXTreeItem* a = Add(&root, L"a");
    COXTreeItem* b = Add(a, L"b");
    Add(b, L"b1");
    // The flags are set directly and not through Expand, which makes b expanded without giving b1
    // a row.
    b->SetExpanded(TRUE);
    b->SetHidden(TRUE);
    a->m_tvItem.cChildren = 1;
    b->m_tvItem.cChildren = 1;
    rowService.InsertItemRow(0, a);
    rowService.calls.clear();

    EXPECT_TRUE(b->Expand(TVE_COLLAPSERESET, &rowService));
    EXPECT_FALSE(b->HasChildren());
    EXPECT_FALSE(b->IsExpanded());
    EXPECT_FALSE(b->IsExpandedOnce());
    EXPECT_EQ(0, b->m_tvItem.cChildren);
    EXPECT_TRUE(rowService.calls.empty()); // none of them had a row

    // Shown again and expanded, it has nothing to show until children come.
    b->SetHidden(FALSE);
    // The row of b appears because its parent opens. The child count was reset, so expanding b
    // afterwards succeeds but has no row to add.
    a->Expand(TVE_EXPAND, &rowService);
    EXPECT_EQ("a b", rowService.RowNames());
    rowService.calls.clear();
    EXPECT_TRUE(b->Expand(TVE_EXPAND, &rowService));
    EXPECT_TRUE(rowService.calls.empty());
}

// Expanding b while its parent is collapsed opens the parent as well. That also brings in d, which
// is b's sibling and not part of the request.
TEST_F(TreeItemFixture, ExpandingBehindACollapsedParentUnfoldsTheChain)
{
    COXTreeItem* a = Add(&root, L"a");
    COXTreeItem* b = Add(a, L"b");
    Add(b, L"c");
    Add(a, L"d");
    rowService.InsertItemRow(0, a);

    EXPECT_TRUE(b->Expand(TVE_EXPAND, &rowService));
    EXPECT_TRUE(a->IsExpanded());
    EXPECT_EQ("a b c d", rowService.RowNames());

    // Collapsing an item that is not visible changes the flag only.
    EXPECT_TRUE(a->Expand(TVE_COLLAPSE, &rowService));
    EXPECT_EQ("a", rowService.RowNames());
    rowService.calls.clear();
    EXPECT_TRUE(b->Expand(TVE_COLLAPSE, &rowService));
    EXPECT_TRUE(rowService.calls.empty());
}

// The order is parent first, then its children, then the next sibling, which is the order of rows
// in a fully expanded tree. No row service is involved, so collapsed items are walked too.
TEST_F(TreeItemFixture, InOrderWalksOverThreeLevels)
{
    COXTreeItem* a = Add(&root, L"a");
    COXTreeItem* a1 = Add(a, L"a1");
    Add(a1, L"a1x");
    Add(a1, L"a1y");
    Add(a, L"a2");
    COXTreeItem* b = Add(&root, L"b");
    Add(b, L"b1");

    std::string forward;
    COXTreeItem* last = NULL;
    for (COXTreeItem* p = root.GetNextInOrder(); p != NULL; p = p->GetNextInOrder())
    {
        forward += RecordingRows::Name(p) + " ";
        last = p;
    }
    EXPECT_EQ("a a1 a1x a1y a2 b b1 ", forward);

    std::string backward;
    // Going backwards, the item before a is the root itself, so this loop ends there, while the
    // forward one ends at NULL.
    for (COXTreeItem* p = last; p != &root; p = p->GetPrevInOrder()) backward += RecordingRows::Name(p) + " ";
    EXPECT_EQ("b1 b a2 a1y a1x a1 a ", backward);

    // Levels count from the root's children as 1, which puts a1x at 3. The children count takes
    // direct children only: a has two, although four items lie below it.
    EXPECT_EQ(3, a1->m_pFirstChild->GetLevel());
    EXPECT_EQ(1, a->GetLevel());
    EXPECT_EQ(2, a->GetChildrenCount());
}

// The second argument of AddChild is either a real sibling or one of the TVI_ markers cast to a
// pointer. The list grows from b to a b, then a b d, then a b c d.
TEST_F(TreeItemFixture, LinksByInsertAfter)
{
    COXTreeItem* b = Add(&root, L"b");
    COXTreeItem* a = new COXTreeItem(L"a");
    root.AddChild(a, reinterpret_cast<COXTreeItem*>(TVI_FIRST));
    COXTreeItem* d = new COXTreeItem(L"d");
    root.AddChild(d, reinterpret_cast<COXTreeItem*>(TVI_LAST));
    root.AddChild(new COXTreeItem(L"c"), b);
    EXPECT_EQ("a b c d", Children(&root));
    EXPECT_EQ(d, root.GetLastChild());

    // Read before unlinking, because Unlink returns the former next sibling and the test needs it
    // for comparison.
    COXTreeItem* afterB = b->m_pNext;
    EXPECT_EQ(afterB, b->Unlink());
    EXPECT_EQ(nullptr, b->m_pParent);
    EXPECT_EQ("a c d", Children(&root));
    delete b;
    // Unlike b, this item is still linked. Deleting it must also take it out of its parent's list,
    // which leaves c d.
    delete a;
    EXPECT_EQ("c d", Children(&root));

    // Hidden children need no button; cChildren asks for one.
    COXTreeItem* c = root.m_pFirstChild;
    Add(c, L"x")->SetHidden(TRUE);
    EXPECT_FALSE(c->NeedsButton());
    c->m_tvItem.cChildren = 1;
    EXPECT_TRUE(c->NeedsButton());
    // The item c is followed by d, which is not hidden, so it is not the last one shown.
    EXPECT_TRUE(root.m_pFirstChild->IsLastShownSibling() == FALSE);
}

TEST_F(TreeItemFixture, TextSortIsStableAndLeavesCallbackTextsInPlace)
{
    struct Case
    {
        std::vector<const wchar_t*> texts;
        BOOL ascending;
        const char* expected;
    };
    const Case cases[] = {
        {{L"b", L"a", L"c"}, TRUE, "a b c"},
        {{L"b", L"a", L"c"}, FALSE, "c b a"},
        {{L"a", L"b", L"c"}, TRUE, "a b c"},
    };
    for (const Case& c : cases)
    {
        // A fresh parent for each case, so that every sort starts from the order of insertion.
        COXTreeItem parent;
        for (const wchar_t* text : c.texts) Add(&parent, text);
        EXPECT_TRUE(parent.SortChildren(0, TRUE, c.ascending, NULL, 0));
        EXPECT_EQ(c.expected, Children(&parent));
    }

    // Equal texts never swap: the items keep their order, told apart by their data.
    COXTreeItem equal;
    // The data numbers the equal items 0, 1, 2, and the later "a" gets 9. Sorting puts 9 in front
    // and must keep 0, 1, 2 in that order, which the texts alone could not show.
    for (int i = 0; i < 3; ++i) Add(&equal, L"same")->m_tvItem.lParam = i;
    Add(&equal, L"a")->m_tvItem.lParam = 9;
    equal.SortChildren(0, TRUE, TRUE, NULL, 0);
    std::vector<LPARAM> order;
    for (COXTreeItem* p = equal.m_pFirstChild; p != NULL; p = p->m_pNext) order.push_back(p->m_tvItem.lParam);
    EXPECT_EQ((std::vector<LPARAM>{9, 0, 1, 2}), order);

    // A callback text never moves, whichever column is sorted.
    COXTreeItem withCallback;
    Add(&withCallback, L"z");
    COXTreeItem* callback = new COXTreeItem(LPSTR_TEXTCALLBACK);
    withCallback.AddChild(callback);
    Add(&withCallback, L"a");
    withCallback.SortChildren(0, TRUE, TRUE, NULL, 0);
    // The order was z, callback, a, so the callback item must still be second. It is compared by
    // address because its text is only a marker and cannot be read as a string.
    EXPECT_EQ(callback, withCallback.m_pFirstChild->m_pNext);
    EXPECT_EQ(LPSTR_TEXTCALLBACK, callback->GetText());
}

TEST_F(TreeItemFixture, ColumnSortTakesMissingCellsAsEmptyAndRecursesOnRequest)
{
    COXTreeItem* x = Add(&root, L"x");
    x->SetSubItemText(L"m", 2);
    COXTreeItem* y = Add(&root, L"y"); // no cell in column 2
    COXTreeItem* z = Add(&root, L"z");
    z->SetSubItemText(L"b", 2);
    Add(y, L"2");
    Add(y, L"1");
    // FALSE as the second argument carries the sort into the levels below. In column 2 the missing
    // cell of y counts as an empty text, which comes before "b" and "m", giving y z x.
    root.SortChildren(2, FALSE, TRUE, NULL, 0);
    EXPECT_EQ("y z x", Children(&root));
    EXPECT_EQ("2 1", Children(y)); // both cells missing, so equal: no swap
    root.SortChildren(0, FALSE, TRUE, NULL, 0);
    EXPECT_EQ("x y z", Children(&root));
    EXPECT_EQ("1 2", Children(y));

    // A compare function decides by the data, descending multiplies by -1.
    x->m_tvItem.lParam = 3;
    y->m_tvItem.lParam = 1;
    z->m_tvItem.lParam = 2;
    // Captures nothing, so it converts to the plain function pointer that the sort takes. The
    // differences are tiny, so the cast to int loses nothing.
    auto byData = [](LPARAM a, LPARAM b, LPARAM) -> int
    {
        return static_cast<int>(a - b);
    };
    root.SortChildren(0, TRUE, FALSE, byData, 0);
    EXPECT_EQ("x z y", Children(&root));
}

// The result is the sibling to insert after, ready to be passed to AddChild. TVI_FIRST is returned
// both for an empty parent and for a text before the first child. The children must already be in
// ascending order.
TEST_F(TreeItemFixture, SortedInsertionPosition)
{
    COXTreeItem parent(L"p");
    EXPECT_EQ(reinterpret_cast<COXTreeItem*>(TVI_FIRST), parent.GetSortedInsertAfter(L"m", TRUE));
    COXTreeItem* b = Add(&parent, L"b");
    COXTreeItem* d = Add(&parent, L"d");
    EXPECT_EQ(reinterpret_cast<COXTreeItem*>(TVI_FIRST), parent.GetSortedInsertAfter(L"a", TRUE));
    // "c" lies between b and d, so it goes after b. "e" is past them all and goes after the last
    // child, d.
    EXPECT_EQ(b, parent.GetSortedInsertAfter(L"c", TRUE));
    EXPECT_EQ(d, parent.GetSortedInsertAfter(L"e", TRUE));
}

TEST_F(TreeItemFixture, CellsAndTheirAttributes)
{
    COXTreeItem item(L"name");
    EXPECT_EQ(TVIF_TEXT | TVIF_HANDLE, item.m_tvItem.mask);
    EXPECT_EQ(-1, item.m_tvItem.iImage);
    // Column 0 is the item itself and not a cell, so SetSubItem and SetSubItemText refuse it, as
    // SetSubItem does a negative column.
    EXPECT_FALSE(item.SetSubItem(0, OXTSI_TEXT, L"x"));
    EXPECT_FALSE(item.SetSubItem(-1, OXTSI_TEXT, L"x"));
    EXPECT_FALSE(item.SetSubItemText(L"x", 0));
    // An empty mask sets no attribute but still creates the cell, filled with defaults.
    EXPECT_TRUE(item.SetSubItem(3, 0, NULL));
    COXTreeSubItem* cell = item.FindSubItem(3);
    ASSERT_NE(nullptr, cell);
    EXPECT_EQ(0, cell->m_nImage);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), cell->m_clrBackground);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOWTEXT), cell->m_clrText);
    // The cell's image field is 0, yet no image was ever set, so the getter reports -1 and not the
    // first image.
    EXPECT_EQ(-1, item.GetItemImage(3, 1));
    EXPECT_EQ(CString(), item.GetSubItemText(4));
    EXPECT_EQ(static_cast<UINT>(DT_END_ELLIPSIS), item.GetTextFormat(4));

    // Only the attributes named in the mask are taken over. The first colour is the text's and the
    // second the background's, which is why GetBkColor returns 4, 5, 6.
    item.SetSubItem(3, OXTSI_IMAGE | OXTSI_BKCOLOR | OXTSI_TEXTCOLOR, NULL, 5, NULL, RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(5, item.GetItemImage(3, 1));
    EXPECT_TRUE(item.HasOwnBkColor(3));
    EXPECT_TRUE(item.HasOwnTextColor(3));
    EXPECT_EQ(RGB(4, 5, 6), item.GetBkColor(3));
    EXPECT_FALSE(item.HasOwnBkColor(0));
    item.SetBkColor(RGB(7, 8, 9));
    EXPECT_TRUE(item.HasOwnBkColor(0));
    EXPECT_FALSE(item.HasOwnTextColor(0));

    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, L"Arial"));
    item.SetSubItem(3, OXTSI_FONT, NULL, 0, &font);
    ASSERT_NE(nullptr, item.GetFont(3));
    EXPECT_NE(font.GetSafeHandle(), item.GetFont(3)->GetSafeHandle()); // a copy
    // The font flag with a NULL font removes the cell's font, while leaving the flag out would
    // keep it.
    item.SetSubItem(3, OXTSI_FONT, NULL, 0, NULL);
    EXPECT_EQ(nullptr, item.GetFont(3));
    EXPECT_EQ(nullptr, item.GetFont(0));

    CStringArray choices;
    choices.Add(L"one");
    item.SetEditMode(7, choices, 0); // not a mode: only the choices change
    EXPECT_EQ(OXTREE_EDIT_TEXT, item.GetEditMode(0));
    // Mode and choices are stored per column, so column 3 gets its own list beside the one that
    // column 0 kept from the call before.
    item.SetEditMode(OXTREE_EDIT_LIST, choices, 3);
    EXPECT_EQ(OXTREE_EDIT_LIST, item.GetEditMode(3));
    EXPECT_EQ(1, item.GetEditChoices(3)->GetSize());
    EXPECT_EQ(1, item.GetEditChoices(0)->GetSize());
    item.SetEditMode(OXTREE_EDIT_DATE, choices, 9); // no cell: nothing
    EXPECT_EQ(OXTREE_EDIT_TEXT, item.GetEditMode(9));
}

} // namespace
