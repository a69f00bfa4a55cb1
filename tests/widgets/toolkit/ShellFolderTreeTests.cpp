/*
 * Runs a COXShellFolderTree in a real window against temporary folders on disk and compares its
 * items, states and paths with what the disk holds. A window test calls MakeTree for the
 * constructor options and then, where it needs items, SetRootFolder to fill the tree. Items are
 * then found by text through Child and Children, because handles change whenever a level is
 * rebuilt. Expansion, label editing and the mouse go through the control's own messages, so the
 * tree's handlers do the work under test. The filter test uses a tree object without a window.
 */
#include "widgets/toolkit/OXShellFolderTree.h"
#include "ShellTestSupport.h"
#include "ToolkitTestHost.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using shelltest::RecordingShellFolder;
using shelltest::TempFolder;
using toolkittest::HostWindow;

namespace
{

const UINT kTreeId = 300;

// tree stays null until a test calls MakeTree, so each test chooses its own options and TearDown
// has to allow for a tree that was never made.
class ShellTreeTest : public ::testing::Test
{
protected:
    // A tree with its options, on the host, as the folder picker makes it.
    void MakeTree(BOOL desktopItem = TRUE, BOOL showFiles = FALSE, LPCTSTR filter = NULL)
    {
        tree.reset(new COXShellFolderTree(TRUE, TRUE, FALSE, desktopItem, showFiles, filter));
        // ASSERT_TRUE can only stand in a function that returns void, and a failure leaves this
        // helper, not the test that called it. TVS_EDITLABELS is what lets EditLabel open an edit
        // box in the rename test.
        ASSERT_TRUE(tree->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                     TVS_EDITLABELS | TVS_SHOWSELALWAYS,
                                 CRect(0, 0, 380, 260), &host, kTreeId));
    }
    void TearDown() override
    {
        // The window goes while the whole C++ object still exists, so the derived class can still
        // handle the messages sent during destruction.
        if (tree && ::IsWindow(tree->m_hWnd)) tree->DestroyWindow();
        tree.reset();
    }
    // The children's texts of an item.
    std::vector<CString> Children(HTREEITEM parent) const
    {
        // Lists one level only, in the order shown, so comparing the result with a list also
        // checks the sorting. An item not yet filled gives an empty vector, and TVI_ROOT gives the
        // top level.
        std::vector<CString> texts;
        for (HTREEITEM child = tree->GetChildItem(parent); child != NULL; child = tree->GetNextSiblingItem(child))
            texts.push_back(tree->GetItemText(child));
        return texts;
    }
    // Compares the exact text, case included, among the direct children. NULL means no such child.
    HTREEITEM Child(HTREEITEM parent, LPCWSTR text) const
    {
        for (HTREEITEM child = tree->GetChildItem(parent); child != NULL; child = tree->GetNextSiblingItem(child))
        {
            if (tree->GetItemText(child) == text) return child;
        }
        return NULL;
    }
    bool Expanded(HTREEITEM item) const { return (tree->GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

    // Declared before tree, so it is destroyed after it: the parent window outlives its child.
    HostWindow host{toolkittest::VisibleHost().At(0, 0, 400, 300)};
    std::unique_ptr<COXShellFolderTree> tree;
};

std::string Narrow(const CString& text) { return std::string(CStringA(text)); }

} // namespace

// No window is created here: the filter list and IsFileIncluded work on the bare object.
TEST(ShellTreeFilterTest, ExtensionsAreTheTextAfterTheLastDot)
{
    // The text splits at "|" into "txt" and an empty entry. The empty entry is what admits
    // "name.", whose text after the last dot is empty. "a.TXT" passes because case is ignored, and
    // "trip.2019.txt" because only the last dot counts.
    COXShellFolderTree tree(TRUE, TRUE, FALSE, TRUE, TRUE, L"txt|");
    ASSERT_EQ(2, tree.GetFilterCount());
    EXPECT_EQ(CString(L"txt"), tree.GetFilter(0));
    EXPECT_EQ(CString(), tree.GetFilter(1)); // the empty entry after the last "|"
    const struct
    {
        const wchar_t* name;
        bool included;
    } cases[] = {{L"a.TXT", true},  {L"trip.2019.txt", true}, {L".cfg", true}, {L"name.", true},
                 {L"noext", false}, {L"b.avi", false},        {L"txt", true} /* no dot: the whole name is compared */};
    for (const auto& c : cases) EXPECT_EQ(c.included, tree.IsFileIncluded(c.name) != FALSE) << Narrow(c.name);

    // With no entries there is nothing to match against, so every name passes, also "noext" and
    // "b.avi", which the first filter refused.
    tree.SetFileFilter(L"");
    EXPECT_EQ(0, tree.GetFilterCount());
    for (const auto& c : cases) EXPECT_TRUE(tree.IsFileIncluded(c.name)) << Narrow(c.name);
    // Empty entries before and between the others are dropped, which leaves "avi" at 0 and "mpg"
    // at 1. Only an empty entry at the very end is kept, as in "txt|" above.
    tree.SetFileFilter(L"|avi||mpg");
    ASSERT_EQ(2, tree.GetFilterCount());
    EXPECT_EQ(CString(L"mpg"), tree.GetFilter(1));
}

// The filter has to ask for the parsing name. Judged by the shown text "movie", which has no dot
// and is not "txt", the file would be refused. Folders are listed whatever the filter says, while
// clip.avi drops out.
TEST_F(ShellTreeTest, FilesPassTheFilterByTheirRealNameWhereTheShellHidesExtensions)
{
    TempFolder temp;
    temp.File(L"movie.txt");
    temp.File(L"clip.avi");
    temp.Folder(L"folder");
    MakeTree(FALSE, TRUE, L"txt");
    ASSERT_TRUE(tree->SetRootFolder(temp.Path()));
    // Clears what SetRootFolder listed, so that the items checked below come from the FillFolder
    // call alone.
    tree->DeleteAllItems();

    // The caller owns this reference and the id list fetched next; both are given back at the end
    // of the test.
    IShellFolder* real = tree->GetNavigator()->GetShellFolder(temp.Path());
    LPITEMIDLIST parent = NULL;
    ASSERT_TRUE(tree->GetNavigator()->GetPIDLFromPath(temp.Path(), &parent));
    {
        // This object lives on the stack and starts with one reference. The block ends it before
        // the real folder it was built on is released, so no item may still refer to it by then.
        RecordingShellFolder hiding(real);
        ASSERT_TRUE(tree->FillFolder(TVI_ROOT, &hiding, parent));
        tree->SortChildren(TVI_ROOT);
        EXPECT_EQ((std::vector<CString>{L"folder", L"movie"}), Children(TVI_ROOT));
        const HTREEITEM movie = Child(TVI_ROOT, L"movie");
        ASSERT_NE(nullptr, movie);
        EXPECT_EQ(temp.PathOf(L"movie.txt"), tree->GetFullPath(movie));
        tree->DeleteAllItems(); // the records give the folder back with their items
        EXPECT_EQ(1u, hiding.refs);
    }
    tree->GetNavigator()->FreePIDL(parent);
    real->Release();
}

TEST_F(ShellTreeTest, FolderItemsAndTheirIcons)
{
    TempFolder temp;
    temp.Folder(L"b\\inner");
    temp.Folder(L"a");
    temp.File(L"a.txt");
    MakeTree(FALSE);
    ASSERT_TRUE(tree->SetRootFolder(temp.Path()));
    EXPECT_EQ((std::vector<CString>{L"a", L"b"}), Children(TVI_ROOT)); // folders only, sorted

    // Own image list: image 0 the desktop, then one copy per system icon used.
    CImageList* images = tree->GetImageList(TVSIL_NORMAL);
    ASSERT_NE(nullptr, images);
    const int count = images->GetImageCount();
    EXPECT_GE(count, 2);
    int image = -1, selected = -1;
    ASSERT_TRUE(tree->GetItemImage(Child(TVI_ROOT, L"a"), image, selected));
    // Index 0 is taken by the desktop image, so a folder's icon starts at 1.
    EXPECT_GE(image, 1);
    EXPECT_LT(image, count);
    EXPECT_LT(selected, count);
    int imageB = -1, selectedB = -1;
    tree->GetItemImage(Child(TVI_ROOT, L"b"), imageB, selectedB);
    EXPECT_EQ(image, imageB); // the same system icon is copied once

    // Filled on first expansion; Wine reports SFGAO_HASSUBFOLDER for every folder, so each
    // announces children.
    const HTREEITEM b = Child(TVI_ROOT, L"b");
    EXPECT_TRUE(tree->ItemHasChildren(b));
    // The expand button comes from the announced child count, not from inserted items, so a level
    // costs no enumeration until it is opened.
    EXPECT_EQ(nullptr, tree->GetChildItem(b));
    tree->Expand(b, TVE_EXPAND);
    EXPECT_EQ((std::vector<CString>{L"inner"}), Children(b));
    EXPECT_EQ(temp.PathOf(L"b\\inner"), tree->GetFullPath(tree->GetChildItem(b)));
    tree->Expand(b, TVE_COLLAPSE);
    tree->Expand(b, TVE_EXPAND);
    EXPECT_EQ(1u, Children(b).size()); // not filled twice

    // The option is read when the tree is filled, so the root has to be set again. Now a.txt joins
    // the folders a and b, which makes three; without a filter no file is held back.
    tree->m_bShowFiles = TRUE;
    ASSERT_TRUE(tree->SetRootFolder(temp.Path()));
    EXPECT_EQ(3u, Children(TVI_ROOT).size());
    EXPECT_FALSE(tree->SetRootFolder(temp.PathOf(L"missing")));
}

// With the desktop item shown, everything hangs below one top item, and OpenFolder has to find its
// way from there down to a folder on disk.
TEST_F(ShellTreeTest, OpenFolderSelectsANestedFolderBelowTheDesktopItem)
{
    TempFolder temp;
    const CString nested = temp.Folder(L"one\\two");
    MakeTree(TRUE);
    // An empty path stands for the desktop, here and in OpenFolder.
    ASSERT_TRUE(tree->SetRootFolder(L""));
    const HTREEITEM desktop = tree->GetRootItem();
    ASSERT_NE(nullptr, desktop);
    EXPECT_EQ(CString(L"Desktop"), tree->GetItemText(desktop));
    // The desktop item carries no record, so code that reads item data as a NAMESPACEOBJECT must
    // check for zero first.
    EXPECT_EQ(0u, tree->GetItemData(desktop));
    EXPECT_EQ(nullptr, tree->GetNextSiblingItem(desktop));
    EXPECT_TRUE(Expanded(desktop));
    EXPECT_NE(nullptr, tree->GetChildItem(desktop));

    EXPECT_TRUE(tree->OpenFolder(L"", FALSE));
    ASSERT_TRUE(tree->OpenFolder(nested, FALSE));
    const HTREEITEM selected = tree->GetSelectedItem();
    ASSERT_NE(nullptr, selected);
    EXPECT_EQ(CString(L"two"), tree->GetItemText(selected));
    EXPECT_EQ(nested, tree->GetFullPath(selected));
    // FALSE selects the folder without opening it; the call with TRUE further down opens it as
    // well.
    EXPECT_FALSE(Expanded(selected));
    HTREEITEM top = selected;
    while (tree->GetParentItem(top) != NULL) top = tree->GetParentItem(top);
    // Climbing from the nested folder ends at the desktop item, so the path was opened below it
    // and not as a second top item.
    EXPECT_EQ(desktop, top);

    ASSERT_TRUE(tree->OpenFolder(temp.PathOf(L"one"), TRUE));
    EXPECT_TRUE(Expanded(tree->GetSelectedItem()));
    EXPECT_FALSE(tree->OpenFolder(temp.PathOf(L"missing"), FALSE));
    // A failed call leaves the selection where the last successful one put it.
    EXPECT_EQ(CString(L"one"), tree->GetItemText(tree->GetSelectedItem()));
}

TEST_F(ShellTreeTest, RefreshingTheRootRebuildsAndReopensWhatSurvives)
{
    TempFolder temp;
    temp.Folder(L"keep\\inner\\deep");
    temp.Folder(L"gone\\child");
    MakeTree(TRUE);
    ASSERT_TRUE(tree->SetRootFolder(L""));
    // The order matters: "gone" and "inner" are left open, and "keep" is opened on the way to
    // "inner". The last call only moves the selection up to "keep"; its FALSE does not close it.
    ASSERT_TRUE(tree->OpenFolder(temp.PathOf(L"gone"), TRUE));
    ASSERT_TRUE(tree->OpenFolder(temp.PathOf(L"keep\\inner"), TRUE));
    ASSERT_TRUE(tree->OpenFolder(temp.PathOf(L"keep"), FALSE));
    // The old item is marked: a rebuilt tree can hold its new item at the old one's address, which
    // the control frees and may take again, so only a mark tells a new item from the old.
    ASSERT_TRUE(tree->SetItemState(tree->GetSelectedItem(), TVIS_BOLD, TVIS_BOLD));

    temp.Folder(L"added");
    // "gone" was open, so the refresh meets a remembered folder that no longer exists and must
    // pass over it.
    TempFolder::RemoveTree(temp.PathOf(L"gone"));
    ASSERT_TRUE(tree->RefreshFolder(TVI_ROOT));
    // Each redraw lock taken during the rebuild must be given back, or the control would stay
    // unpainted.
    EXPECT_EQ(0, tree->GetRedrawLockCount());

    const HTREEITEM keep = tree->GetSelectedItem();
    ASSERT_NE(nullptr, keep);
    EXPECT_EQ(0u, tree->GetItemState(keep, TVIS_BOLD) & TVIS_BOLD) << "the old item was kept";
    EXPECT_EQ(temp.PathOf(L"keep"), tree->GetFullPath(keep));
    EXPECT_TRUE(Expanded(keep));
    const HTREEITEM inner = Child(keep, L"inner");
    ASSERT_NE(nullptr, inner);
    EXPECT_TRUE(Expanded(inner));
    const HTREEITEM folder = tree->GetParentItem(keep);
    // Both changes on disk show: "added" has come in and "gone" has left.
    EXPECT_EQ((std::vector<CString>{L"added", L"keep"}), Children(folder));
    EXPECT_EQ(CString(L"Desktop"), tree->GetItemText(tree->GetRootItem()));

    // Refreshing an item: its children listed again.
    temp.Folder(L"keep\\later");
    ASSERT_TRUE(tree->RefreshFolder(keep));
    EXPECT_EQ((std::vector<CString>{L"inner", L"later"}), Children(keep));
    EXPECT_TRUE(Expanded(keep));
    EXPECT_FALSE(tree->RefreshFolder(NULL));
}

TEST_F(ShellTreeTest, RefreshingAClosedItemListsItsChildrenOnceWhenItOpens)
{
    TempFolder temp;
    temp.Folder(L"f\\x");
    MakeTree(FALSE);
    ASSERT_TRUE(tree->SetRootFolder(temp.Path()));
    const HTREEITEM f = Child(TVI_ROOT, L"f");
    tree->Expand(f, TVE_EXPAND);
    // Collapsing hides the children but keeps them and the TVIS_EXPANDEDONCE state.
    tree->Expand(f, TVE_COLLAPSE);
    temp.Folder(L"f\\y");
    ASSERT_TRUE(tree->RefreshFolder(f));
    // While this state is set, the control sends no expanding notification when told to expand,
    // and that notification is what fills an item. Clearing it makes the next Expand list the
    // folder again, with x once and y added.
    EXPECT_EQ(0u, tree->GetItemState(f, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE);
    tree->Expand(f, TVE_EXPAND);
    EXPECT_EQ((std::vector<CString>{L"x", L"y"}), Children(f));
}

// Each SetRedraw(FALSE) needs its own TRUE before painting resumes. The surplus TRUE at the start
// must leave 0: from -1, the next FALSE would only reach 0 and lock nothing.
TEST_F(ShellTreeTest, RedrawSwitchingIsCounted)
{
    MakeTree(FALSE);
    tree->SetRedraw(TRUE); // not below zero
    EXPECT_EQ(0, tree->GetRedrawLockCount());
    tree->SetRedraw(FALSE);
    tree->SetRedraw(FALSE);
    EXPECT_EQ(2, tree->GetRedrawLockCount());
    tree->SetRedraw(TRUE);
    EXPECT_EQ(1, tree->GetRedrawLockCount());
    tree->SetRedraw(TRUE);
    EXPECT_EQ(0, tree->GetRedrawLockCount());
}

TEST_F(ShellTreeTest, LabelEditRenamesOnDisk)
{
    TempFolder temp;
    temp.Folder(L"parent\\before");
    MakeTree(FALSE);
    ASSERT_TRUE(tree->SetRootFolder(temp.Path()));
    const HTREEITEM parent = Child(TVI_ROOT, L"parent");
    tree->Expand(parent, TVE_EXPAND);
    const HTREEITEM item = Child(parent, L"before");
    ASSERT_NE(nullptr, item);
    // The tree-view control must have the focus before it can start editing a label.
    tree->SetFocus();

    CEdit* edit = tree->EditLabel(item);
    ASSERT_NE(nullptr, edit);
    edit->SetWindowText(L"after");
    // FALSE accepts the text as Enter would; TRUE would cancel the edit. The rename on disk
    // happens within this call.
    tree->EndEditLabelNow(FALSE);
    EXPECT_TRUE(TempFolder::Exists(temp.PathOf(L"parent\\after")));
    EXPECT_FALSE(TempFolder::Exists(temp.PathOf(L"parent\\before")));
    EXPECT_EQ(CString(L"after"), tree->GetItemText(item));
    // The path comes from the item's record, not from its label, so the record must have taken the
    // new id list. The old one would still name "before".
    EXPECT_EQ(temp.PathOf(L"parent\\after"), tree->GetFullPath(item));

    // An empty name is refused: nothing renamed, the label stays.
    edit = tree->EditLabel(item);
    ASSERT_NE(nullptr, edit);
    edit->SetWindowText(L"");
    tree->EndEditLabelNow(FALSE);
    EXPECT_TRUE(TempFolder::Exists(temp.PathOf(L"parent\\after")));
    EXPECT_EQ(CString(L"after"), tree->GetItemText(item));

    // The "Desktop" item has no object and cannot be renamed.
    tree->m_bShowDesktopItem = TRUE;
    // The option takes effect on this refill, which builds the tree again below the desktop item.
    ASSERT_TRUE(tree->SetRootFolder(L""));
    EXPECT_EQ(nullptr, tree->EditLabel(tree->GetRootItem()));
}

// While the right button is down, the item under the mouse is highlighted as the menu's target,
// and the real selection only appears to move. SendMessage returns after the handler, so each
// state can be read at once.
TEST_F(ShellTreeTest, RightButtonHighlightsTheMenuItemAndShowsTheShellsMenu)
{
    TempFolder temp;
    temp.Folder(L"first");
    temp.Folder(L"second");
    MakeTree(FALSE);
    ASSERT_TRUE(tree->SetRootFolder(temp.Path()));
    const HTREEITEM first = Child(TVI_ROOT, L"first");
    const HTREEITEM second = Child(TVI_ROOT, L"second");
    tree->SelectItem(first);
    CRect firstRect, secondRect;
    // TRUE asks for the rectangle of the text alone, so its centre is sure to hit the label.
    tree->GetItemRect(first, firstRect, TRUE);
    tree->GetItemRect(second, secondRect, TRUE);
    const auto state = [&](HTREEITEM item)
    {
        // Both bits are read together, so each comparison also proves that the other highlight is
        // off.
        return tree->GetItemState(item, TVIS_SELECTED | TVIS_DROPHILITED);
    };

    tree->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(secondRect.CenterPoint().x, secondRect.CenterPoint().y));
    EXPECT_EQ(second, tree->GetMenuItem());
    EXPECT_EQ(0u, state(first));
    EXPECT_EQ(static_cast<UINT>(TVIS_DROPHILITED), state(second));
    // With the capture, the tree still gets the moves and the release when the mouse leaves it.
    EXPECT_EQ(tree->m_hWnd, ::GetCapture());

    tree->SendMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(firstRect.CenterPoint().x, firstRect.CenterPoint().y));
    EXPECT_EQ(first, tree->GetMenuItem());
    // Over the selected item the ordinary selection look is enough, so no drop highlight is added.
    EXPECT_EQ(static_cast<UINT>(TVIS_SELECTED), state(first));
    EXPECT_EQ(0u, state(second));
    tree->SendMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(secondRect.CenterPoint().x, secondRect.CenterPoint().y));
    EXPECT_EQ(static_cast<UINT>(TVIS_DROPHILITED), state(second));
    EXPECT_EQ(0u, state(first)); // left by the menu item: its highlight goes

    // The menu is the shell's own for the item: read it from its window while it shows, then close it.
    std::atomic<bool> sawMenu{false};
    std::vector<UINT> commands;
    // The button-up handler does not return while the menu is open, so a second thread has to read
    // the menu and close it.
    std::thread closer(
        [&]
        {
            HWND menuWindow = NULL;
            testsupport::PumpUntil(
                [&]
                {
                    // #32768 is the system's window class for popup menus.
                    menuWindow = ::FindWindowW(L"#32768", NULL);
                    return menuWindow != NULL && ::IsWindowVisible(menuWindow);
                });
            // Without a menu window sawMenu stays false, and the assertion after the join reports
            // it.
            if (menuWindow == NULL) return;
            HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
            for (int i = 0; menu != NULL && i < ::GetMenuItemCount(menu); ++i)
                commands.push_back(::GetMenuItemID(menu, i));
            sawMenu = true;
            ::PostMessageW(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
        });
    tree->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(secondRect.CenterPoint().x, secondRect.CenterPoint().y));
    // The join comes before commands is read, because the other thread fills that vector.
    closer.join();
    ASSERT_TRUE(sawMenu);

    // What Wine's shell offers for a folder: Delete (18) is there; Rename (19) only where the shell has it.
    const NAMESPACEOBJECT* object = reinterpret_cast<const NAMESPACEOBJECT*>(tree->GetItemData(second));
    HMENU shellMenu = tree->GetNavigator()->GetObjectContextMenu(object->lpsfParent, object->lpRelativeIDL,
                                                                 CMF_EXPLORE | CMF_CANRENAME);
    ASSERT_NE(nullptr, shellMenu);
    std::vector<UINT> expected;
    for (int i = 0; i < ::GetMenuItemCount(shellMenu); ++i) expected.push_back(::GetMenuItemID(shellMenu, i));
    ::DestroyMenu(shellMenu);
    // The same numbers in the same order show that the tree displayed the shell's menu unchanged.
    EXPECT_EQ(expected, commands);
    EXPECT_NE(expected.end(), std::find(expected.begin(), expected.end(), 18u));

    // Closed without a command: the highlight goes back, nothing changed.
    EXPECT_EQ(nullptr, tree->GetMenuItem());
    EXPECT_EQ(static_cast<UINT>(TVIS_SELECTED), state(first));
    EXPECT_EQ(0u, state(second));
    // The capture must be given up, or the tree would go on receiving other windows' mouse input.
    EXPECT_NE(tree->m_hWnd, ::GetCapture());
    EXPECT_TRUE(TempFolder::Exists(temp.PathOf(L"second")));
}
