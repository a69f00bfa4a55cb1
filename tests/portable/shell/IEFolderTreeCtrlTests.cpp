// The shell folder tree on real tree views over folders the test makes in a temporary folder:
// loading, the shell's order, refresh by comparison with the disk, expand buttons, colours, cut
// state and overlays (through a folder whose attribute answers the test alters), hidden folders
// and the "ShellState" setting change.
#include "portable/shell/IEFolderTreeCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "portable/shell/ShellUtilities.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "ShellTestFolder.h"

namespace
{

// Each test starts with A\A1, B and file.txt on disk and a created but still empty tree, so a test
// loads it before looking at items. The helpers read what the control shows and change nothing in
// it.
class FolderTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp, but the framework still runs TearDown, which
        // therefore has to cope with a tree or host that was never created.
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        folder = testsupport::MakeTempFolder(L"tree");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(::CreateDirectoryW((folder + L"\\A").c_str(), NULL));
        ASSERT_TRUE(::CreateDirectoryW((folder + L"\\A\\A1").c_str(), NULL));
        ASSERT_TRUE(::CreateDirectoryW((folder + L"\\B").c_str(), NULL));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\file.txt", "x")); // files stay out of the tree
        host = std::make_unique<testsupport::HostWindow>(testsupport::HostOptions().At(40, 40, 300, 400));
        ASSERT_NE(nullptr, host->m_hWnd);
        CRect rc;
        host->GetClientRect(&rc);
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rc, host.get(), 100));
    }
    void TearDown() override
    {
        // The tree goes before its host, and both before OLE is closed, because the item records
        // hold shell folder interfaces. The check also covers a test that has already destroyed
        // the tree itself.
        if (tree.m_hWnd != NULL) tree.DestroyWindow();
        host.reset();
        testsupport::DeleteFolder(folder);
        ::OleUninitialize();
    }
    // Follows the sibling chain, so the names come in display order. Only items already inserted
    // count: a folder with sub-folders on disk gives an empty result until it is populated.
    std::vector<std::wstring> Children(HTREEITEM parent)
    {
        std::vector<std::wstring> names;
        for (HTREEITEM h = tree.GetChildItem(parent); h != NULL; h = tree.GetNextSiblingItem(h))
            names.push_back(std::wstring(tree.GetItemText(h)));
        return names;
    }
    // Looks at direct children only and compares the shown text with case. NULL means no such
    // item, which several tests use as their expected result.
    HTREEITEM Child(HTREEITEM parent, const wchar_t* name)
    {
        for (HTREEITEM h = tree.GetChildItem(parent); h != NULL; h = tree.GetNextSiblingItem(h))
            if (tree.GetItemText(h) == name) return h;
        return NULL;
    }
    // Asks the control for the value behind the expand button. It is separate from the inserted
    // items: A can answer 1 while Children(A) is still empty. The zeroed structure makes a failed
    // query answer 0.
    int ChildrenFlag(HTREEITEM item)
    {
        TVITEMW tvi = {};
        tvi.mask = TVIF_CHILDREN;
        tvi.hItem = item;
        EXPECT_TRUE(tree.SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvi)));
        return tvi.cChildren;
    }
    bool Expanded(HTREEITEM item) { return (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }

    std::wstring folder;
    std::unique_ptr<testsupport::HostWindow> host;
    CIEFolderTreeCtrl tree;
};

TEST_F(FolderTree, LoadsAPathExpandedWithItsFoldersInTheShellsOrder)
{
    ASSERT_TRUE(tree.LoadFolderItems(folder.c_str()));
    // SetUp passes none of these style bits to Create, so the control has to add them by itself.
    EXPECT_EQ(static_cast<DWORD>(0x27), tree.GetStyle() & 0x27);
    HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(root));
    EXPECT_TRUE(Expanded(root));
    // Inserted at the top one by one, so only the sort gives the shell's order.
    EXPECT_EQ(std::vector<std::wstring>({L"A", L"B"}), Children(root));
    EXPECT_EQ(CString(folder.c_str()), tree.GetRootPath());
    EXPECT_EQ(CString(folder.c_str()), tree.GetPathName(root));
    EXPECT_EQ(CString((folder + L"\\A").c_str()), tree.GetPathName(Child(root, L"A")));
    EXPECT_NE(nullptr, tree.GetSystemImageList());
    // Equal handles mean that the tree shows the system list itself and not a copy, which is why
    // destroying the tree must leave that list alone.
    EXPECT_EQ(tree.GetSystemImageList(),
              reinterpret_cast<HIMAGELIST>(tree.SendMessage(TVM_GETIMAGELIST, TVSIL_NORMAL)));

    // The record: the root has no parent folder; a child's full list is its parent's plus its id.
    CShellFolderRecord* rootRecord = tree.GetItemRecord(root);
    CShellFolderRecord* a = tree.GetItemRecord(Child(root, L"A"));
    ASSERT_NE(nullptr, rootRecord);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(nullptr, rootRecord->pParentFolder);
    EXPECT_NE(nullptr, a->pParentFolder);
    // If the root's full list has n ids, A's has n + 1, and its relative list is just that last
    // one.
    EXPECT_EQ(CShellPidl::GetIDCount(rootRecord->pidlFQ) + 1, CShellPidl::GetIDCount(a->pidlFQ));
    EXPECT_EQ(1u, CShellPidl::GetIDCount(a->pidlRel));
    // The same pointer comes back, not a copy: the list belongs to the record and must not be
    // freed by the caller. Asking for no item gives NULL.
    EXPECT_EQ(a->pidlFQ, tree.GetItemIDList(Child(root, L"A")));
    EXPECT_EQ(nullptr, tree.GetItemIDList(NULL));

    // The item's own folder lists its sub-folders.
    IShellFolder* psfA = tree.GetItemFolder(Child(root, L"A"));
    ASSERT_NE(nullptr, psfA);
    IEnumIDList* pEnum = nullptr;
    ASSERT_EQ(S_OK, psfA->EnumObjects(NULL, SHCONTF_FOLDERS, &pEnum));
    LPITEMIDLIST pidl = nullptr;
    ULONG fetched = 0;
    ASSERT_EQ(S_OK, pEnum->Next(1, &pidl, &fetched));
    STRRET str = {};
    // The enumerated id is relative to A's folder, so that folder has to name it. SHGDN_INFOLDER
    // asks for the bare name, "A1", instead of a full path.
    ASSERT_EQ(S_OK, psfA->GetDisplayNameOf(pidl, SHGDN_INFOLDER, &str));
    // StrRetToBufW accepts each form a STRRET can take and frees a string it carries, which leaves
    // only the id list to free.
    wchar_t name[MAX_PATH] = {};
    ::StrRetToBufW(&str, pidl, name, MAX_PATH);
    EXPECT_STREQ(L"A1", name);
    ::CoTaskMemFree(pidl);
    pEnum->Release();
    psfA->Release();

    // Expanding fills on demand.
    HTREEITEM itemA = Child(root, L"A");
    EXPECT_TRUE(Children(itemA).empty());
    tree.Expand(itemA, TVE_EXPAND);
    EXPECT_TRUE(Children(itemA).empty()); // the folder tree alone fills only what it is told
    ASSERT_TRUE(tree.PopulateFolder(itemA, tree.GetItemFolder(itemA)));
    EXPECT_EQ(std::vector<std::wstring>({L"A1"}), Children(itemA));
}

TEST_F(FolderTree, RootsAtTheDesktopForAnEmptyPathAndRefusesABadOne)
{
    // Loading a real folder first gives the desktop load something to replace, and gives the root
    // path a value that must survive the loads below.
    ASSERT_TRUE(tree.LoadFolderItems(folder.c_str()));
    ASSERT_TRUE(tree.LoadFolderItems(L""));
    HTREEITEM root = tree.GetRootItem();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(nullptr, tree.GetNextSiblingItem(root));
    EXPECT_TRUE(Expanded(root));
    // The desktop is the top of the shell's namespace, so its id list is empty and counts 0 ids.
    EXPECT_EQ(0u, CShellPidl::GetIDCount(tree.GetItemIDList(root))); // the desktop's own list
    EXPECT_NE(nullptr, tree.GetChildItem(root));
    EXPECT_EQ(CString(folder.c_str()), tree.GetRootPath()); // only a loaded path changes it

    // A failed load does not bring back the earlier items: the tree ends up empty, while the root
    // path keeps the last folder loaded by path.
    EXPECT_FALSE(tree.LoadFolderItems((folder + L"\\missing\\deeper").c_str()));
    EXPECT_EQ(nullptr, tree.GetRootItem());
    EXPECT_EQ(CString(folder.c_str()), tree.GetRootPath());
    EXPECT_FALSE(tree.LoadFolderItems((folder + L"\\file.txt").c_str())); // not a folder

    // With no path, the CSIDL value chooses the root.
    ASSERT_TRUE(tree.LoadFolderItems(NULL, CSIDL_DRIVES));
    EXPECT_NE(nullptr, tree.GetChildItem(tree.GetRootItem()));
}

TEST_F(FolderTree, RefreshAddsAndRemovesFoldersAndButtonsFollowTheDisk)
{
    ASSERT_TRUE(tree.LoadFolderItems(folder.c_str()));
    HTREEITEM root = tree.GetRootItem();
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\C").c_str(), NULL));
    // "0" is made last but sorts before A, so a refresh that merely appended new items would give
    // the wrong order.
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\0").c_str(), NULL));
    ASSERT_TRUE(::RemoveDirectoryW((folder + L"\\B").c_str()));
    // The handle is taken before the refresh so that it can be compared afterwards. Rebuilding the
    // whole level would lose selection and expansion even if the names came out right.
    HTREEITEM itemA = Child(root, L"A");
    tree.Refresh();
    EXPECT_EQ(std::vector<std::wstring>({L"0", L"A", L"C"}), Children(root));
    EXPECT_EQ(itemA, Child(root, L"A")); // an item that stays is kept

    // A collapsed folder whose sub-folders are gone loses its button; one that gets one gains it.
    EXPECT_EQ(1, ChildrenFlag(itemA));
    // A has not been populated at this point, so there are no child items to judge by and its
    // button can only follow what is on disk.
    ASSERT_TRUE(::RemoveDirectoryW((folder + L"\\A\\A1").c_str()));
    tree.Refresh();
    EXPECT_EQ(0, ChildrenFlag(itemA));
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\A\\A2").c_str(), NULL));
    tree.Refresh();
    EXPECT_EQ(1, ChildrenFlag(itemA));

    // Below an expanded folder the refresh adds and removes items too.
    ASSERT_TRUE(tree.PopulateFolder(itemA, tree.GetItemFolder(itemA)));
    // Populating comes first because expanding does not fill the item. The refresh below compares
    // child items only under an expanded folder; a collapsed one just has its button checked.
    tree.Expand(itemA, TVE_EXPAND);
    ASSERT_TRUE(Expanded(itemA));
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\A\\A0").c_str(), NULL));
    ASSERT_TRUE(::RemoveDirectoryW((folder + L"\\A\\A2").c_str()));
    tree.Refresh();
    EXPECT_EQ(std::vector<std::wstring>({L"A0"}), Children(itemA));

    // The "ShellState" setting change refreshes; other changes answer 1, none 0.
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\D").c_str(), NULL));
    // D is already on disk, so its absence after this message shows that an unrelated setting
    // caused no refresh.
    EXPECT_EQ(1, tree.SendMessage(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Other")));
    EXPECT_EQ(nullptr, Child(root, L"D"));
    // The message may come without a name, so a null lParam must be handled before any text
    // comparison.
    EXPECT_EQ(0, tree.SendMessage(WM_SETTINGCHANGE, 0, 0));
    // The lower-case spelling shows that the name is matched without regard to case.
    EXPECT_EQ(1, tree.SendMessage(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"shellstate")));
    EXPECT_NE(nullptr, Child(root, L"D"));
}

TEST_F(FolderTree, HiddenFoldersFollowTheShellSettings)
{
    // Wine shows names that start with a dot as hidden.
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\.H").c_str(), NULL));
    // Where a leading dot does not hide a folder, the test stops here, since the rows below would
    // prove nothing.
    ASSERT_TRUE(::GetFileAttributesW((folder + L"\\.H").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(tree.LoadFolderItems(folder.c_str()));
    HTREEITEM root = tree.GetRootItem();
    struct Row
    {
        DWORD flags;
        bool listed;
    };
    // The rows run in turn on one tree, so they test changes as well as states: .H is absent, then
    // added, then removed again when both flags are set, and stays out with none.
    const Row rows[] = {
        {0, false},
        {CShellSettings::kShowAllObjects, true},
        {CShellSettings::kShowAllObjects | CShellSettings::kShowSysFiles, false},
        {0, false},
    };
    for (const Row& row : rows)
    {
        // The flags are changed in the tree's own settings object and take effect on the items at
        // the next refresh.
        tree.GetShellSettings().SetFlags(row.flags);
        tree.Refresh();
        EXPECT_EQ(row.listed, Child(root, L".H") != NULL) << row.flags;
        EXPECT_NE(nullptr, Child(root, L"A"));
    }
}

TEST_F(FolderTree, ButtonsColoursCutStateAndOverlaysComeFromTheAttributes)
{
    for (const wchar_t* name : {L"leaf", L"blue", L"cut", L"shared", L"link", L"sharedlink", L"gone"})
        ASSERT_TRUE(::CreateDirectoryW((folder + L"\\" + name).c_str(), NULL));
    ASSERT_TRUE(tree.LoadFolderItems(folder.c_str()));
    HTREEITEM root = tree.GetRootItem();
    IShellFolder* real = testsupport::BindPath(folder);
    ASSERT_NE(nullptr, real);
    // The wrapper keeps its own reference to the real folder, so the local one can be released at
    // once.
    auto* wrapped = new testsupport::TestShellFolder(real);
    real->Release();
    // Each pair holds the attributes to add and then those to take away. For example, {0,
    // SFGAO_HASSUBFOLDER} makes "leaf" answer that it has no sub-folders, which costs it the
    // button.
    wrapped->changes[L"leaf"] = {0, SFGAO_HASSUBFOLDER};
    wrapped->changes[L"blue"] = {SFGAO_COMPRESSED, 0};
    wrapped->changes[L"cut"] = {SFGAO_GHOSTED, 0};
    wrapped->changes[L"shared"] = {SFGAO_SHARE, 0};
    wrapped->changes[L"link"] = {SFGAO_LINK, 0};
    wrapped->changes[L"sharedlink"] = {SFGAO_SHARE | SFGAO_LINK, 0};
    wrapped->changes[L"gone"] = {0, SFGAO_FOLDER | SFGAO_HASSUBFOLDER}; // not a folder: not inserted

    for (bool colour : {true, false})
    {
        while (HTREEITEM child = tree.GetChildItem(root)) tree.DeleteItem(child);
        tree.GetShellSettings().SetFlags(colour ? CShellSettings::kShowCompColor : 0);
        // Passing the wrapper in place of the real folder makes the new items take their
        // attributes from the altered answers.
        ASSERT_TRUE(tree.PopulateFolder(root, wrapped));
        EXPECT_EQ(nullptr, Child(root, L"gone"));
        struct Row
        {
            const wchar_t* name;
            int children;
            COLORREF colour;
            UINT cut;
            UINT overlay;
        };
        const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
        // A COLORREF keeps blue in its high byte, so 0xFF0000 is pure blue; it is expected only
        // while the colour setting is on. "sharedlink" has both attributes but one overlay, and
        // sharing wins over the link.
        const Row rows[] = {
            {L"A", 1, text, 0, 0},
            {L"leaf", 0, text, 0, 0},
            {L"blue", 1, colour ? static_cast<COLORREF>(0xFF0000) : text, 0, 0},
            {L"cut", 1, text, TVIS_CUT, 0},
            {L"shared", 1, text, 0, 1},
            {L"link", 1, text, 0, 2},
            {L"sharedlink", 1, text, 0, 1},
        };
        for (const Row& row : rows)
        {
            HTREEITEM item = Child(root, row.name);
            ASSERT_NE(nullptr, item) << row.name;
            EXPECT_EQ(row.children, ChildrenFlag(item)) << row.name;
            CUIListCtrlData* data = tree.GetItemRowData(item);
            ASSERT_NE(nullptr, data);
            EXPECT_EQ(row.colour, data->GetTextColour(0)) << row.name << " " << colour;
            EXPECT_EQ(row.cut, tree.GetItemState(item, TVIS_CUT) & TVIS_CUT) << row.name;
            // The overlay index sits in bits 8 to 11 of the state, so index 1 reads as 0x100 and
            // index 2 as 0x200.
            EXPECT_EQ(INDEXTOOVERLAYMASK(row.overlay), tree.GetItemState(item, TVIS_OVERLAYMASK) & TVIS_OVERLAYMASK)
                << row.name;
        }
    }
    // The records hold the wrapping folder as long as their items live.
    while (HTREEITEM child = tree.GetChildItem(root)) tree.DeleteItem(child);
    // Release returns the references left. Zero means that both rounds of items gave back every
    // reference they took and that the test's own was the last.
    EXPECT_EQ(0u, wrapped->Release());
}

TEST_F(FolderTree, InsertsByPathOnlyFoldersAndShowsLeafNames)
{
    ASSERT_TRUE(tree.LoadFolderItems(folder.c_str()));
    HTREEITEM root = tree.GetRootItem();
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\E").c_str(), NULL));
    // E was made after the load, so it is in the tree only through this call.
    HTREEITEM e = tree.InsertChildByPath(root, (folder + L"\\E").c_str());
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(CString(L"E"), tree.GetItemText(e));
    EXPECT_EQ(CString((folder + L"\\E").c_str()), tree.GetPathName(e));
    // The file exists and can be resolved, so it is refused for not being a folder; the next path
    // is refused because nothing is there.
    EXPECT_EQ(nullptr, tree.InsertChildByPath(root, (folder + L"\\file.txt").c_str()));
    EXPECT_EQ(nullptr, tree.InsertChildByPath(root, (folder + L"\\nothing").c_str()));

    EXPECT_EQ(0, tree.ShowLeafName(root));
    EXPECT_EQ(0, tree.ShowLeafName(Child(root, L"A"))); // has a button
    // E holds nothing; Wine still answers SFGAO_HASSUBFOLDER, so a refresh takes the button first.
    tree.RefreshFolder(e);
    ASSERT_EQ(0, ChildrenFlag(e));
    // The answerer must exist before the call, because the message box is modal and would
    // otherwise wait for a user.
    testsupport::MessageBoxAnswer answer(IDOK);
    EXPECT_EQ(1, tree.ShowLeafName(e));
    EXPECT_EQ(L"E", answer.Text());
}

TEST_F(FolderTree, DestroyingTheTreeLeavesTheSharedSystemImageList)
{
    ASSERT_TRUE(tree.LoadFolderItems(folder.c_str()));
    HIMAGELIST system = tree.GetSystemImageList();
    ASSERT_NE(nullptr, system);
    // The count is taken while the tree is alive. A destroyed list could not give the same count
    // afterwards, and the shell must still hand out the same handle.
    const int count = ::ImageList_GetImageCount(system);
    EXPECT_GT(count, 0);
    tree.DestroyWindow();
    EXPECT_EQ(count, ::ImageList_GetImageCount(system));
    SHFILEINFOW sfi = {};
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(system),
              ::SHGetFileInfoW(L"C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

} // namespace
