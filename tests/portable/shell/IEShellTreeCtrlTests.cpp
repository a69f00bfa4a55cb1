// The shell tree on real windows over folders the test makes: the selection handed to a linked
// list or the parent, the watch threads (event-driven: the test changes folders for real and waits
// for the tree), the select requests and finders, the shell commands and the drag source.
#include "portable/shell/IEShellTreeCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "portable/shell/ClipboardFormats.h"
#include "portable/shell/IEShellListCtrl.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "ShellCommandTesting.h"
#include "ShellTestFolder.h"

namespace
{

struct Notice
{
    WPARAM wParam;
    LPARAM lParam;
    LPITEMIDLIST pidl; // for 1001: a copy of the selection's full list
};

class TestShellTree : public CIEShellTreeCtrl
{
public:
    std::vector<std::wstring> executed; // verbs ("" for the default)
    BOOL RunShellExecute(SHELLEXECUTEINFOW* pInfo) override
    {
        executed.push_back(pInfo->lpVerb != NULL ? pInfo->lpVerb : L"");
        lastExecute = *pInfo;
        return TRUE;
    }
    SHELLEXECUTEINFOW lastExecute = {};
    int changed = 0; // change notices of the watch threads
    // A handle of the test's own to the watch thread of a slot; NULL when it has none.
    HANDLE DuplicateWatchThread(int slot) const
    {
        HANDLE copy = NULL;
        if (m_hThreads[slot] != NULL)
            ::DuplicateHandle(::GetCurrentProcess(), m_hThreads[slot], ::GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS);
        return copy;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SHELL_TREE_CHANGED) ++changed;
        return CIEShellTreeCtrl::WindowProc(message, wParam, lParam);
    }
};

class ShellTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        folder = testsupport::MakeTempFolder(L"stree");
        ASSERT_FALSE(folder.empty());
        for (const wchar_t* sub : {L"\\A", L"\\A\\A1", L"\\B"})
            ASSERT_TRUE(::CreateDirectoryW((folder + sub).c_str(), NULL));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\top.mp4", "x"));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\A\\inside.mp4", "y"));
        host = std::make_unique<testsupport::HostWindow>(testsupport::HostOptions().At(40, 40, 500, 400));
        ASSERT_NE(nullptr, host->m_hWnd);
        host->onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam)
        {
            if (message != WM_SHELL_FOLDER_NOTIFY) return;
            Notice notice = {wParam, lParam, NULL};
            if (wParam == 1001 && lParam != 0)
                notice.pidl = ::ILClone(reinterpret_cast<CRefreshShellFolder*>(lParam)->GetRecord()->pidlFQ);
            notices.push_back(notice);
        };
        ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 240, 380), host.get(), 100));
        // The drive watches of a tree are shown apart; these tests watch what they choose.
        tree.EnableWatching(FALSE);
        testsupport::PumpUntilIdle(); // what the stopped watches posted
    }
    void TearDown() override
    {
        if (tree.m_hWnd != NULL) tree.DestroyWindow();
        if (list.m_hWnd != NULL) list.DestroyWindow();
        host.reset();
        for (Notice& n : notices) ::ILFree(n.pidl);
        testsupport::DeleteFolder(folder);
        ::OleUninitialize();
    }
    HTREEITEM Child(HTREEITEM parent, const wchar_t* name)
    {
        for (HTREEITEM h = tree.GetChildItem(parent); h != NULL; h = tree.GetNextSiblingItem(h))
            if (tree.GetItemText(h) == name) return h;
        return NULL;
    }
    LPITEMIDLIST Parse(const std::wstring& path)
    {
        LPITEMIDLIST pidl = NULL;
        EXPECT_EQ(S_OK, shell.ParseDisplayName(path.c_str(), &pidl));
        return pidl;
    }
    std::vector<std::wstring> ListNames()
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(std::wstring(list.GetItemText(i, 0)));
        std::sort(names.begin(), names.end());
        return names;
    }

    std::wstring folder;
    std::unique_ptr<testsupport::HostWindow> host;
    std::vector<Notice> notices;
    TestShellTree tree;
    CIEShellListCtrl list;
    CShellPidl shell;
};

TEST_F(ShellTree, ALoadSelectsTheRootAndTheParentHearsOfEverySelection)
{
    ASSERT_TRUE(tree.LoadFolder(folder.c_str()));
    HTREEITEM root = tree.GetRootItem();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(root, tree.GetSelectedItem());
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(1001u, notices[0].wParam);
    EXPECT_TRUE(shell.IsEqual(NULL, notices[0].pidl, tree.GetItemIDList(root)));

    // A second load of the same root notifies again, though the root was selected already.
    notices.clear();
    ASSERT_TRUE(tree.LoadFolder(folder.c_str()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !notices.empty(); }));
    testsupport::PumpUntilIdle();
    EXPECT_EQ(1u, notices.size());

    notices.clear();
    HTREEITEM a = Child(tree.GetRootItem(), L"A");
    ASSERT_NE(nullptr, a);
    tree.SelectItem(a);
    testsupport::PumpUntilIdle();
    ASSERT_EQ(1u, notices.size());
    EXPECT_TRUE(shell.IsEqual(NULL, notices[0].pidl, tree.GetItemIDList(a)));
    EXPECT_EQ(CString((folder + L"\\A").c_str()), tree.GetPathName());

    // The second linked window gets the new folder's list posted.
    UINT selectedSeen = 0;
    WPARAM selectedList = 0;
    host->onMessage = [&](UINT message, WPARAM wParam, LPARAM)
    {
        if (message == WM_SHELL_FOLDER_SELECTED) ++selectedSeen, selectedList = wParam;
    };
    tree.SetSecondLinkedWnd(host->m_hWnd);
    tree.SelectItem(tree.GetRootItem());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return selectedSeen == 1; }));
    EXPECT_EQ(reinterpret_cast<WPARAM>(tree.GetItemIDList(tree.GetRootItem())), selectedList);
}

TEST_F(ShellTree, ALinkedTreeFillsItsListAndTheListTellsTheParent)
{
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(250, 0, 490, 380), host.get(), 101));
    list.EnableWatching(FALSE);
    tree.SetListWnd(list.m_hWnd);
    ASSERT_TRUE(tree.LoadFolder(folder.c_str()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return list.GetItemCount() > 0; }));
    EXPECT_EQ(std::vector<std::wstring>({L"top.mp4"}), ListNames());
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(1002u, notices.back().wParam);
    EXPECT_EQ(0, notices.back().lParam);
    for (const Notice& n : notices) EXPECT_NE(1001u, n.wParam); // the list, not the parent, got the selection

    tree.SelectItem(Child(tree.GetRootItem(), L"A"));
    testsupport::PumpUntilIdle();
    EXPECT_EQ(std::vector<std::wstring>({L"inside.mp4"}), ListNames());

    // The Internet folder: the parent hears 1002 with 1 and the rows stay.
    LPITEMIDLIST internet = NULL;
    ASSERT_EQ(S_OK, ::SHGetSpecialFolderLocation(NULL, CSIDL_INTERNET, &internet));
    CShellFolderRecord record = {NULL, ::ILClone(::ILFindLastID(internet)), internet, 0};
    CRefreshShellFolder selection(&record, NULL);
    notices.clear();
    EXPECT_EQ(1, list.SendMessage(WM_SHELL_FOLDER_NOTIFY, 1001, reinterpret_cast<LPARAM>(&selection)));
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(1002u, notices[0].wParam);
    EXPECT_EQ(1, notices[0].lParam);
    EXPECT_EQ(std::vector<std::wstring>({L"inside.mp4"}), ListNames());
    // Other notices are not the list's.
    EXPECT_EQ(1, list.SendMessage(WM_SHELL_FOLDER_NOTIFY, 1004, reinterpret_cast<LPARAM>(&selection)));
    EXPECT_EQ(1, list.SendMessage(WM_SHELL_FOLDER_NOTIFY, 1001, 0));
    EXPECT_EQ(1u, notices.size());
    ::ILFree(record.pidlRel);
    ::ILFree(internet);
}

TEST_F(ShellTree, AWatchedFolderRefreshesTheTreeOnceRefreshIsEnabled)
{
    ASSERT_TRUE(tree.LoadFolder(folder.c_str()));
    HTREEITEM root = tree.GetRootItem();
    testsupport::PumpUntilIdle();
    tree.changed = 0;
    ASSERT_TRUE(tree.StartWatch(folder.c_str()));
    EXPECT_EQ(1, tree.GetWatchCount());
    // A watch refreshes once as it starts, so that nothing made before is missed; from then on
    // it sees every change.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.changed == 1; }));

    // With refresh off, a change only turns it on again.
    tree.SetRefreshEnabled(FALSE);
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\D").c_str(), NULL));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.IsRefreshEnabled(); }));
    testsupport::PumpUntilIdle();
    EXPECT_EQ(nullptr, Child(root, L"D"));
    EXPECT_EQ(1, tree.changed);

    // With refresh on, a folder made or removed on disk shows without any call of the test.
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\C").c_str(), NULL));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Child(root, L"C") != NULL && Child(root, L"D") != NULL; }));
    ASSERT_TRUE(::RemoveDirectoryW((folder + L"\\B").c_str()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Child(root, L"B") == NULL; }));
    EXPECT_TRUE(tree.IsRefreshEnabled());

    // After a refresh the parent hears 1004 with the root path when it asked for it.
    tree.SetNotifyAfterRefresh(TRUE);
    notices.clear();
    ASSERT_TRUE(::CreateDirectoryW((folder + L"\\E").c_str(), NULL));
    ASSERT_TRUE(testsupport::PumpUntil(
        [&] { return std::any_of(notices.begin(), notices.end(), [](const Notice& n) { return n.wParam == 1004; }); }));
    for (const Notice& n : notices)
    {
        if (n.wParam == 1004)
        {
            EXPECT_STREQ(folder.c_str(), reinterpret_cast<LPCWSTR>(n.lParam));
        }
    }

    tree.StopWatching();
    EXPECT_EQ(0, tree.GetWatchCount());
}

// Before: the next watch of the slot reset the stop event that a thread left running by the stop's
// wait had not seen yet, so that thread ran on beside the new one.
TEST_F(ShellTree, AWatchThreadTheStopLeftRunningEndsAllTheSameOnceItsSlotWatchesAgain)
{
    tree.changed = 0;
    ASSERT_TRUE(tree.StartWatch(folder.c_str()));
    // Once it watches the folder, the thread only waits.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return tree.changed == 1; }));
    const HANDLE left = tree.DuplicateWatchThread(0);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(static_cast<DWORD>(-1), ::SuspendThread(left));
    tree.StopWatching(); // ends by its bound
    EXPECT_EQ(0, tree.GetWatchCount());
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(left, 0));

    ASSERT_TRUE(tree.StartWatch(folder.c_str()));
    ASSERT_EQ(1u, ::ResumeThread(left));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::WaitForSingleObject(left, 0) == WAIT_OBJECT_0; }));
    ::CloseHandle(left);
    tree.StopWatching();
    EXPECT_EQ(0, tree.GetWatchCount());
}

TEST_F(ShellTree, TheDriveWatchesSeeAFolderMadeInTheRootOfAFixedDrive)
{
    testsupport::UnixDrive drive(folder);
    ASSERT_TRUE(drive.Valid());
    const std::wstring root = drive.Root();
    ASSERT_EQ(static_cast<UINT>(DRIVE_FIXED), ::GetDriveTypeW(root.c_str()));
    ASSERT_TRUE(tree.LoadFolder(root.c_str()));
    tree.EnableWatching(TRUE);
    EXPECT_GE(tree.GetWatchCount(), 2); // C: and the test's drive at least
    tree.EnableWatching(TRUE);          // running watches are not started twice
    const int watches = tree.GetWatchCount();
    ASSERT_TRUE(::CreateDirectoryW((root + L"New").c_str(), NULL));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return Child(tree.GetRootItem(), L"New") != NULL; }));
    EXPECT_EQ(watches, tree.GetWatchCount());
    tree.EnableWatching(FALSE);
    EXPECT_EQ(0, tree.GetWatchCount());
}

TEST_F(ShellTree, ThirtyTwoWatchesAtMostAndAllEndWithTheTree)
{
    for (int i = 0; i < CIEShellTreeCtrl::kMaxWatches; ++i) ASSERT_TRUE(tree.StartWatch(folder.c_str())) << i;
    EXPECT_EQ(32, tree.GetWatchCount());
    EXPECT_FALSE(tree.StartWatch(folder.c_str()));
    EXPECT_EQ(32, tree.GetWatchCount());
    // A path that cannot be watched ends its thread; the slot stays counted until the stop.
    tree.StopWatching();
    ASSERT_TRUE(tree.StartWatch((folder + L"\\missing").c_str()));
    EXPECT_EQ(1, tree.GetWatchCount());
    const DWORD start = ::GetTickCount();
    tree.DestroyWindow();
    EXPECT_EQ(0, tree.GetWatchCount());
    EXPECT_LT(::GetTickCount() - start, static_cast<DWORD>(CIEShellTreeCtrl::kStopWaitMs));
}

TEST_F(ShellTree, SelectRequestsAndFinders)
{
    ASSERT_TRUE(tree.LoadFolder(L""));
    testsupport::PumpUntilIdle();
    // A path below the desktop is found by expanding down to it.
    const std::wstring target = folder + L"\\A\\A1";
    EXPECT_EQ(1, tree.SendMessage(WM_SHELL_SELECT_PATH, 0, reinterpret_cast<LPARAM>(target.c_str())));
    EXPECT_EQ(CString(target.c_str()), tree.GetPathName());
    {
        testsupport::MessageBoxAnswer answer(IDOK);
        const std::wstring missing = folder + L"\\A\\nothing";
        EXPECT_EQ(0, tree.SendMessage(WM_SHELL_SELECT_PATH, 0, reinterpret_cast<LPARAM>(missing.c_str())));
        ASSERT_TRUE(::CreateDirectoryW(missing.c_str(), NULL)); // it exists now, but not in the tree
        EXPECT_EQ(1, tree.SendMessage(WM_SHELL_SELECT_PATH, 0, reinterpret_cast<LPARAM>(missing.c_str())));
        EXPECT_EQ(std::wstring(missing + L" was not found"), answer.Text());
    }
    EXPECT_EQ(CString(target.c_str()), tree.GetPathName());

    // An id list request: the tree frees the list.
    HTREEITEM a = tree.GetParentItem(tree.GetSelectedItem());
    EXPECT_EQ(1, tree.SendMessage(WM_SHELL_SELECT_IDLIST, reinterpret_cast<WPARAM>(Parse(folder + L"\\A")), 0));
    EXPECT_EQ(a, tree.GetSelectedItem());
    LPITEMIDLIST pidlA1 = Parse(target);
    EXPECT_EQ(tree.GetChildItem(a), tree.FindChildItem(tree.GetRootItem(), pidlA1));
    EXPECT_EQ(nullptr, tree.FindChildItem(tree.GetChildItem(a), pidlA1)); // the start is not compared
    EXPECT_EQ(tree.GetRootItem(), tree.SelectIDList(NULL, FALSE));
    EXPECT_EQ(a, tree.GetSelectedItem());
    LPITEMIDLIST drives = NULL;
    ASSERT_EQ(S_OK, ::SHGetSpecialFolderLocation(NULL, CSIDL_DRIVES, &drives));
    HTREEITEM computer = tree.ExpandDrivesFor(pidlA1);
    ASSERT_NE(nullptr, computer);
    EXPECT_TRUE(shell.IsEqual(NULL, drives, tree.GetItemIDList(computer)));
    EXPECT_EQ(nullptr, tree.ExpandDrivesFor(shell.GetEmptyIDList()));
    shell.Free(pidlA1);
    ::ILFree(drives);

    // Going up selects the parent.
    tree.GoUp(NULL);
    EXPECT_EQ(tree.GetParentItem(a), tree.GetSelectedItem());
    tree.PostMessage(WM_UI_BACKSPACE);
    HTREEITEM before = tree.GetParentItem(tree.GetSelectedItem());
    testsupport::PumpUntilIdle();
    EXPECT_EQ(before, tree.GetSelectedItem());

    // Finding by text and deleting children.
    HTREEITEM first = tree.GetChildItem(a);
    EXPECT_EQ(first, tree.FindSiblingByText(first, L"A1"));
    EXPECT_EQ(nullptr, tree.FindSiblingByText(first, L"a1"));
    CString name, shellName;
    EXPECT_TRUE(tree.GetItemInfo(first, name, shellName));
    EXPECT_EQ(CString(L"A1"), name);
    EXPECT_FALSE(tree.GetItemInfo(NULL, name, shellName));
    EXPECT_EQ(1, tree.DeleteChildren(a));
    EXPECT_EQ(nullptr, tree.GetChildItem(a));
}

TEST_F(ShellTree, RenameMoveAndExecuteGoThroughTheShell)
{
    ASSERT_TRUE(tree.LoadFolder(folder.c_str()));
    HTREEITEM root = tree.GetRootItem();
    testsupport::PumpUntilIdle(); // the load's own selection of the root
    HTREEITEM a = Child(root, L"A"), b = Child(root, L"B");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(GetFileAttributesW((folder + L"\\A").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(tree.CanRenameItem(a, L"Renamed"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\Renamed").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\A").c_str()));

    // A rename the shell refuses (a name too long for a path) changes nothing, the watch state
    // included.
    tree.Refresh();
    a = Child(root, L"Renamed");
    tree.SetRefreshEnabled(TRUE);
    EXPECT_FALSE(tree.CanRenameItem(a, CString(L'n', MAX_PATH)));
    EXPECT_TRUE(tree.IsRefreshEnabled());
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\Renamed").c_str()));

    // Moving a folder into another.
    EXPECT_TRUE(tree.MoveFolder(Child(root, L"B"), a));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\Renamed\\B").c_str()));

    // Opening and properties use the item's list, with the structure's own size.
    tree.OnOpenItem(a);
    tree.ShowProperties(a);
    tree.PostMessage(WM_UI_PROPERTIES);
    tree.SelectItem(a);
    testsupport::PumpUntilIdle();
    EXPECT_EQ(std::vector<std::wstring>({L"", L"properties", L"properties"}), tree.executed);
    EXPECT_EQ(static_cast<DWORD>(sizeof(SHELLEXECUTEINFOW)), tree.lastExecute.cbSize);
    EXPECT_EQ(static_cast<ULONG>(SEE_MASK_INVOKEIDLIST), tree.lastExecute.fMask);
    EXPECT_EQ(tree.m_hWnd, tree.lastExecute.hwnd);
    EXPECT_EQ(tree.GetItemIDList(a), tree.lastExecute.lpIDList);
    EXPECT_EQ(SW_SHOW, tree.lastExecute.nShow);
}

TEST_F(ShellTree, TheShellDeletesFoldersAndItsMenuActsOnTheSelectedItem)
{
    testsupport::TestTrash trash;
    ASSERT_TRUE(trash.Ready());
    ASSERT_TRUE(tree.LoadFolder(folder.c_str()));
    HTREEITEM root = tree.GetRootItem();
    testsupport::PumpUntilIdle(); // the load's own selection of the root
    HTREEITEM a = Child(root, L"A"), b = Child(root, L"B");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);

    // The shell's delete, confirmed, moves the folder into the trash.
    std::wstring confirmation;
    std::thread user([&] { confirmation = testsupport::ConfirmShellDelete(); });
    EXPECT_TRUE(tree.DeleteFolder(b));
    user.join();
    EXPECT_EQ(L"Confirm folder deletion", confirmation);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\B").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(trash.PathOf(L"B").c_str()));

    // The selected item's menu is the shell's, shown at the item's centre.
    tree.SelectItem(a);
    CRect itemRect;
    ASSERT_TRUE(tree.GetItemRect(a, &itemRect, FALSE));
    CPoint centre = itemRect.CenterPoint();
    tree.ClientToScreen(&centre);
    {
        testsupport::ShellMenuUser menuUser;
        tree.SendMessage(WM_UI_CONTEXT_MENU);
        ASSERT_TRUE(menuUser.Wait());
        EXPECT_EQ(centre.x, menuUser.MenuRect().left);
        EXPECT_EQ(centre.y, menuUser.MenuRect().top);
        const std::vector<std::wstring>& items = menuUser.Items();
        EXPECT_NE(items.end(), std::find(items.begin(), items.end(), L"Delete")) << items.size() << " items";
    }
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\A").c_str()));

    // Delete chosen from it moves that folder, with what it holds, into the trash.
    testsupport::ShellMenuUser menuUser(L"Delete", true);
    tree.SendMessage(WM_UI_CONTEXT_MENU);
    ASSERT_TRUE(menuUser.Wait());
    EXPECT_TRUE(menuUser.Chose());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\A").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(trash.PathOf(L"A\\inside.mp4").c_str()));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\top.mp4").c_str()));
}

TEST_F(ShellTree, DraggingAFolderOffersItsPathAndIdsAndTheRootIsNotDragged)
{
    ASSERT_TRUE(tree.LoadFolder(folder.c_str()));
    HTREEITEM root = tree.GetRootItem();
    HTREEITEM a = Child(root, L"A");
    NMTREEVIEW nm = {};
    nm.itemNew.hItem = root;
    COleDataSource source;
    EXPECT_EQ(0u, tree.OnPrepareDrag(&nm, &source));
    nm.itemNew.hItem = a;
    nm.ptDrag = CPoint(5, 6);
    const DROPEFFECT effects = tree.OnPrepareDrag(&nm, &source);
    EXPECT_NE(0u, effects);
    EXPECT_EQ(0u, effects & ~static_cast<DROPEFFECT>(7));
    COleDataObject data;
    data.Attach(source.GetInterface(), FALSE);
    // Text: the path and a line end.
    HGLOBAL hText = data.GetGlobalData(CF_UNICODETEXT);
    ASSERT_NE(nullptr, hText);
    EXPECT_STREQ((folder + L"\\A\r\n").c_str(), static_cast<LPCWSTR>(::GlobalLock(hText)));
    ::GlobalUnlock(hText);
    ::GlobalFree(hText);
    // Files: the one path.
    HGLOBAL hDrop = data.GetGlobalData(CF_HDROP);
    ASSERT_NE(nullptr, hDrop);
    wchar_t file[MAX_PATH] = {};
    EXPECT_EQ(1u, ::DragQueryFileW(static_cast<HDROP>(hDrop), 0xFFFFFFFF, NULL, 0));
    ::DragQueryFileW(static_cast<HDROP>(hDrop), 0, file, MAX_PATH);
    EXPECT_STREQ((folder + L"\\A").c_str(), file);
    POINT pt = {};
    ::DragQueryPoint(static_cast<HDROP>(hDrop), &pt);
    EXPECT_EQ(5, pt.x);
    EXPECT_EQ(6, pt.y);
    ::GlobalFree(hDrop);
    // Ids: the parent folder's list, then the item's own.
    EXPECT_TRUE(data.IsDataAvailable(CShellPidl::GetShellIDListFormat()));
    EXPECT_EQ(effects, shell.GetDataObjectAttributes(source.GetInterface()));
    data.Detach();
}

} // namespace

namespace
{

TEST_F(ShellTree, StatusTextsOfMenusGoToTheParent)
{
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(250, 0, 490, 380), host.get(), 101));
    list.EnableWatching(FALSE);
    std::vector<std::pair<WPARAM, LPARAM>> seen;
    host->onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SETMESSAGESTRING) seen.emplace_back(wParam, lParam);
    };
    tree.SendMessage(WM_SETMESSAGESTRING, 7, 8);
    list.SendMessage(WM_SETMESSAGESTRING, 9, 10);
    EXPECT_EQ((std::vector<std::pair<WPARAM, LPARAM>>({{7, 8}, {9, 10}})), seen);
}

} // namespace
