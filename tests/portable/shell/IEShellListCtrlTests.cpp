// The shell file list on real list views over files the test makes in a temporary folder: the
// file-spec filter, the shell's and the default columns with sizes and dates (through a folder
// that offers no details), sorting, colours and states, the watch thread (files changed for real,
// by a Windows and by a Linux process), closing while the folder changes, and the shell commands.
#include "portable/shell/IEShellListCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "portable/shell/ClipboardFormats.h"
#include "portable/shell/IEShellTreeCtrl.h"
#include "support/ExternalProcess.h"
#include "support/HostWindow.h"
#include "support/MessagePump.h"
#include "support/ProgramFolder.h"
#include "support/WindowDriver.h"
#include "ShellCommandTesting.h"
#include "ShellControlTesting.h"
#include "ShellTestFolder.h"

namespace
{

class TestShellList : public CIEShellListCtrl
{
public:
    std::vector<std::wstring> verbs;
    std::vector<std::wstring> files;
    std::vector<DWORD> sizes;
    BOOL RunShellExecute(SHELLEXECUTEINFOW* pInfo) override
    {
        verbs.push_back(pInfo->lpVerb != NULL ? pInfo->lpVerb : L"");
        files.push_back(pInfo->lpFile != NULL ? pInfo->lpFile : L"");
        sizes.push_back(pInfo->cbSize);
        return TRUE;
    }
    int changed = 0;              // change notices of the watch thread
    bool countBackspaces = false; // Backspace commands counted here instead of the base's box
    int backspaces = 0;
    void OnBackspace(int nItem) override
    {
        if (countBackspaces)
            ++backspaces;
        else
            CIEShellListCtrl::OnBackspace(nItem);
    }
    // File operations: recorded, and deletes done here (the shell's own asks in a dialog of its
    // own and moves the files into a trash folder outside the test's).
    struct Operation
    {
        UINT func;
        std::vector<std::wstring> from;
        std::wstring to;
        FILEOP_FLAGS flags;
    };
    std::vector<Operation> operations;
    int operationAnswer = 0;
    bool shellDeletes = false; // deletes go to the shell as well (into a trash of the test's own)
    int RunFileOperation(SHFILEOPSTRUCTW* pOperation) override
    {
        Operation op = {pOperation->wFunc, {}, pOperation->pTo != NULL ? pOperation->pTo : L"", pOperation->fFlags};
        for (LPCWSTR p = pOperation->pFrom; *p != 0; p += wcslen(p) + 1) op.from.push_back(p);
        operations.push_back(op);
        if (pOperation->wFunc != FO_DELETE || shellDeletes) return CIEShellListCtrl::RunFileOperation(pOperation);
        if (operationAnswer == 0)
            for (const std::wstring& path : op.from) ::DeleteFileW(path.c_str());
        return operationAnswer;
    }

    // A handle of the test's own to the watch thread; NULL when it has none.
    HANDLE DuplicateWatchThread() const
    {
        HANDLE copy = NULL;
        if (m_hWatchThread != NULL)
            ::DuplicateHandle(::GetCurrentProcess(), m_hWatchThread, ::GetCurrentProcess(), &copy, 0, FALSE,
                              DUPLICATE_SAME_ACCESS);
        return copy;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_SHELL_LIST_CHANGED) ++changed;
        return CIEShellListCtrl::WindowProc(message, wParam, lParam);
    }
};

std::wstring FileName(const CString& path)
{
    std::wstring s(path);
    size_t slash = s.find_last_of(L'\\');
    return slash == std::wstring::npos ? s : s.substr(slash + 1);
}

class ShellList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
        folder = testsupport::MakeTempFolder(L"slist");
        ASSERT_FALSE(folder.empty());
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\a.mp4", "a"));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\b.thm", "bb"));
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\c.avi", "ccc"));
        ASSERT_TRUE(::CreateDirectoryW((folder + L"\\sub").c_str(), NULL));
        host = std::make_unique<testsupport::HostWindow>(testsupport::HostOptions().At(40, 40, 600, 300));
        ASSERT_NE(nullptr, host->m_hWnd);
        host->onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam)
        {
            if (message == WM_SHELL_FOLDER_NOTIFY) notices.emplace_back(wParam, lParam);
        };
        CRect rc;
        host->GetClientRect(&rc);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT, rc, host.get(), 100));
    }
    void TearDown() override
    {
        if (list.m_hWnd != NULL) list.DestroyWindow();
        host.reset();
        testsupport::DeleteFolder(folder);
        ::OleUninitialize();
    }
    std::vector<std::wstring> Names(bool sorted = true)
    {
        std::vector<std::wstring> names;
        for (int i = 0; i < list.GetItemCount(); ++i) names.push_back(FileName(list.GetPathName(i)));
        if (sorted) std::sort(names.begin(), names.end());
        return names;
    }
    int RowOf(const wchar_t* name)
    {
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (FileName(list.GetPathName(i)) == name) return i;
        return -1;
    }
    // Loads the folder through a folder object that alters what the real one answers.
    testsupport::TestShellFolder* LoadWrapped(bool withoutDetails)
    {
        IShellFolder* real = testsupport::BindPath(folder);
        EXPECT_NE(nullptr, real);
        if (real == nullptr) return nullptr;
        auto* wrapped = new testsupport::TestShellFolder(real);
        real->Release();
        wrapped->withoutDetails = withoutDetails;
        LPITEMIDLIST pidl = NULL;
        EXPECT_EQ(S_OK, shell.ParseDisplayName(folder.c_str(), &pidl));
        CShellFolderRecord record = {NULL, shell.CopyLastID(pidl), pidl, 0};
        EXPECT_TRUE(list.LoadFolderRecord(&record, wrapped, TRUE));
        shell.Free(record.pidlRel);
        shell.Free(pidl);
        return wrapped;
    }

    std::wstring folder;
    std::unique_ptr<testsupport::HostWindow> host;
    std::vector<std::pair<WPARAM, LPARAM>> notices;
    TestShellList list;
    CShellPidl shell;
};

TEST_F(ShellList, TheFilterListsOnlyMatchingFilesAndNeverFolders)
{
    list.EnableWatching(FALSE);
    struct Row
    {
        const wchar_t* filter;
        std::vector<std::wstring> names;
    };
    const Row rows[] = {
        {L"*.mp4,*.thm", {L"a.mp4", L"b.thm"}},   {L"", {L"a.mp4", L"b.thm", L"c.avi"}},
        {L"*.*", {L"a.mp4", L"b.thm", L"c.avi"}}, {L"*", {L"a.mp4", L"b.thm", L"c.avi"}},
        {L"*.avi;*.MP4", {L"a.mp4", L"c.avi"}},   {L"*.mov", {}},
    };
    for (const Row& row : rows)
    {
        list.SetFileSpec(row.filter);
        ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
        EXPECT_EQ(row.names, Names()) << CStringA(row.filter).GetString();
    }
    list.SetFileSpec(L"*.mp4,*.thm");
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    EXPECT_EQ(2, list.GetMatchingPaths().GetCount());
    EXPECT_EQ(CString((folder + L"\\a.mp4").c_str()), list.GetMatchingPaths().GetHead());

    // A shell type that is excluded stays out, whatever the filter.
    SHFILEINFOW sfi = {};
    ::SHGetFileInfoW((folder + L"\\c.avi").c_str(), 0, &sfi, sizeof(sfi), SHGFI_TYPENAME);
    list.GetExcludedTypes().AddTail(sfi.szTypeName);
    list.SetFileSpec(L"*");
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    EXPECT_EQ(std::vector<std::wstring>({L"a.mp4", L"b.thm"}), Names());

    EXPECT_FALSE(list.LoadFolderFromPath((folder + L"\\nothing").c_str()));
    EXPECT_EQ(2, list.GetItemCount()); // a folder that cannot be loaded leaves the rows
}

TEST_F(ShellList, ColumnsComeFromTheShellOrAreTheFourDefaultsWithSizesInKilobytes)
{
    list.EnableWatching(FALSE);
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    EXPECT_TRUE(list.HasShellDetails());
    EXPECT_NE(CString(L"Name|Size|Type|Modified"), list.GetHeadings());
    EXPECT_FALSE(list.GetHeadings().IsEmpty());
    EXPECT_EQ(static_cast<DWORD>(LVS_SHAREIMAGELISTS | LVS_EDITLABELS),
              list.GetStyle() & (LVS_SHAREIMAGELISTS | LVS_EDITLABELS));
    EXPECT_NE(nullptr, reinterpret_cast<HIMAGELIST>(list.SendMessage(LVM_GETIMAGELIST, LVSIL_SMALL)));

    struct Row
    {
        const wchar_t* name;
        size_t bytes;
        const wchar_t* size;
    };
    const Row rows[] = {{L"zero.bin", 0, L"1 KB"},
                        {L"k1.bin", 1024, L"1 KB"},
                        {L"k2.bin", 1025, L"2 KB"},
                        {L"big.bin", 2048000, L"2,000 KB"}};
    for (const Row& row : rows)
        ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\" + row.name, std::string(row.bytes, 'x')));
    testsupport::TestShellFolder* wrapped = LoadWrapped(true);
    ASSERT_NE(nullptr, wrapped);
    EXPECT_FALSE(list.HasShellDetails());
    EXPECT_EQ(CString(L"Name|Size|Type|Modified"), list.GetHeadings());
    EXPECT_EQ(4, list.GetColumnCount());
    for (const Row& row : rows)
    {
        const int i = RowOf(row.name);
        ASSERT_NE(-1, i) << row.name;
        EXPECT_EQ(CString(row.size), list.GetItemText(i, 1)) << row.name;
        SHFILEINFOW sfi = {};
        ::SHGetFileInfoW((folder + L"\\" + row.name).c_str(), 0, &sfi, sizeof(sfi), SHGFI_TYPENAME);
        EXPECT_EQ(CString(sfi.szTypeName), list.GetItemText(i, 2)) << row.name;
        WIN32_FILE_ATTRIBUTE_DATA attributes = {};
        ASSERT_TRUE(::GetFileAttributesExW((folder + L"\\" + row.name).c_str(), GetFileExInfoStandard, &attributes));
        EXPECT_EQ(CLocaleInfo::Instance().FormatFileTime(attributes.ftLastWriteTime), list.GetItemText(i, 3));
        EXPECT_EQ(CString(row.name), list.GetItemText(i, 0));
    }
    wrapped->Release();
}

TEST_F(ShellList, RowsSortByTheShellAndShowColourCutAndOverlays)
{
    list.EnableWatching(FALSE);
    testsupport::TestShellFolder* wrapped = LoadWrapped(false);
    ASSERT_NE(nullptr, wrapped);
    EXPECT_EQ(std::vector<std::wstring>({L"a.mp4", L"b.thm", L"c.avi"}), Names(false));
    list.SetSortColumn(0, FALSE);
    list.Sort();
    EXPECT_EQ(std::vector<std::wstring>({L"c.avi", L"b.thm", L"a.mp4"}), Names(false));
    list.SetSortColumn(0, TRUE);

    wrapped->changes[L"a.mp4"] = {SFGAO_COMPRESSED | SFGAO_GHOSTED, 0};
    wrapped->changes[L"b.thm"] = {SFGAO_LINK, 0};
    wrapped->changes[L"c.avi"] = {SFGAO_LINK | SFGAO_SHARE, 0};
    list.GetShellSettings().SetFlags(CShellSettings::kShowCompColor);
    list.Refresh();
    struct Row
    {
        const wchar_t* name;
        COLORREF colour;
        UINT state;
    };
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    const Row rows[] = {{L"a.mp4", 0xFF0000, LVIS_CUT},
                        {L"b.thm", text, INDEXTOOVERLAYMASK(2)},
                        {L"c.avi", text, INDEXTOOVERLAYMASK(1)}};
    for (const Row& row : rows)
    {
        const int i = RowOf(row.name);
        ASSERT_NE(-1, i);
        EXPECT_EQ(row.colour, list.GetRowData(i)->GetTextColour(0)) << row.name;
        NMLVDISPINFO info = {};
        info.item.mask = LVIF_IMAGE;
        info.item.iItem = i;
        info.item.lParam = reinterpret_cast<LPARAM>(list.GetRowData(i));
        ASSERT_TRUE(list.OnGetDispInfo(&info));
        EXPECT_EQ(row.state, info.item.state & (LVIS_CUT | LVIS_OVERLAYMASK)) << row.name;
        EXPECT_GE(info.item.iImage, 0);
    }
    // Without the colour setting the name is in the plain colour.
    list.GetShellSettings().SetFlags(0);
    list.Refresh();
    EXPECT_EQ(text, list.GetRowData(RowOf(L"a.mp4"))->GetTextColour(0));
    wrapped->Release();

    // Outside callback mode the rows hold their texts.
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str(), FALSE));
    EXPECT_FALSE(list.IsCallBackMode());
    EXPECT_EQ(3, list.GetItemCount());
    EXPECT_FALSE(list.GetItemText(RowOf(L"b.thm"), 0).IsEmpty());
}

TEST_F(ShellList, TheWatchThreadShowsFilesMadeRenamedAndRemoved)
{
    ASSERT_EQ(1, list.GetWatchCount());
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    ASSERT_EQ(3, list.GetItemCount());
    // The watch refreshes once as it starts on the new folder, so that nothing made between the
    // fill and the watch is missed; from then on it sees every change.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return list.changed == 1; }));

    // With refresh off, a change only turns it on again.
    list.SetRefreshEnabled(FALSE);
    ASSERT_TRUE(::DeleteFileW((folder + L"\\b.thm").c_str()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return list.IsRefreshEnabled(); }));
    testsupport::PumpUntilIdle();
    EXPECT_NE(-1, RowOf(L"b.thm"));
    EXPECT_EQ(1, list.changed);

    // A Windows program's new file.
    ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\new.mp4", "n"));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return RowOf(L"new.mp4") != -1 && RowOf(L"b.thm") == -1; }));
    // A rename.
    ASSERT_TRUE(::MoveFileW((folder + L"\\new.mp4").c_str(), (folder + L"\\renamed.mp4").c_str()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return RowOf(L"renamed.mp4") != -1 && RowOf(L"new.mp4") == -1; }));
    // A Linux process's new file.
    const std::string unix = testsupport::UnixPathOf(folder + L"\\linux.mp4");
    ASSERT_FALSE(unix.empty());
    testsupport::ExternalProcess touch;
    ASSERT_TRUE(
        touch.Start(L"C:\\windows\\system32\\start.exe", L"/unix /bin/touch " + std::wstring(CString(unix.c_str()))));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return RowOf(L"linux.mp4") != -1; }));

    // After a refresh the parent hears 1003 with the refresh text when asked to.
    list.SetNotifyAfterRefresh(TRUE, L"pane");
    notices.clear();
    ASSERT_TRUE(::DeleteFileW((folder + L"\\c.avi").c_str()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return RowOf(L"c.avi") == -1 && !notices.empty(); }));
    EXPECT_EQ(1003u, notices.back().first);
    EXPECT_STREQ(L"pane", reinterpret_cast<LPCWSTR>(notices.back().second));
}

TEST_F(ShellList, ClosingRightAfterAFillWhileTheFolderChangesEndsWithinTheBound)
{
    std::atomic<bool> stop{false};
    std::thread writer(
        [&]
        {
            for (int i = 0; !stop; ++i)
            {
                const std::wstring path = folder + L"\\busy" + std::to_wstring(i % 8) + L".tmp";
                testsupport::WriteFileBytes(path, "z");
                ::DeleteFileW(path.c_str());
            }
        });
    for (int round = 0; round < 10; ++round)
    {
        TestShellList other;
        CRect rc(0, 0, 200, 100);
        ASSERT_TRUE(other.Create(WS_CHILD | LVS_REPORT, rc, host.get(), 200 + round));
        ASSERT_TRUE(other.LoadFolderFromPath(folder.c_str()));
        const DWORD start = ::GetTickCount();
        other.DestroyWindow();
        EXPECT_LT(::GetTickCount() - start, static_cast<DWORD>(CIEShellListCtrl::kStopWaitMs)) << round;
        EXPECT_EQ(0, other.GetWatchCount());
    }
    stop = true;
    writer.join();
}

// Before: the next watch thread of the list reset the stop event that a thread left running by
// the stop's wait had not seen yet, so that thread ran on beside the new one (and could take the
// new folders meant for it).
TEST_F(ShellList, AWatchThreadTheStopLeftRunningEndsAllTheSameOnceTheListWatchesAgain)
{
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    // Once it watches the folder, the thread only waits.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return list.changed == 1; }));
    const HANDLE left = list.DuplicateWatchThread();
    ASSERT_NE(nullptr, left);
    ASSERT_NE(static_cast<DWORD>(-1), ::SuspendThread(left));
    list.StopWatching(); // ends by its bound
    EXPECT_EQ(0, list.GetWatchCount());
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(left, 0));

    list.EnableWatching(TRUE);
    ASSERT_EQ(1, list.GetWatchCount());
    ASSERT_EQ(1u, ::ResumeThread(left));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return ::WaitForSingleObject(left, 0) == WAIT_OBJECT_0; }));
    ::CloseHandle(left);
    // The new thread watches the folder.
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\after.mp4", "a"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return RowOf(L"after.mp4") != -1; }));
}

// Before: a folder request that the list answered after the thread's bound ended the watch of
// the folder the list still showed: no change of it showed any more.
TEST_F(ShellList, AFolderRequestAnsweredLateKeepsTheFolderWatched)
{
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return list.changed == 1; }));
    // A fill tells the thread of a folder again; its request waits unanswered past its bound.
    list.Refresh();
    const DWORD start = ::GetTickCount();
    while (!(HIWORD(::GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE))
    {
        ASSERT_LT(::GetTickCount() - start, testsupport::kHarnessTimeoutMs) << "the thread never asked";
        ::Sleep(10);
    }
    ::Sleep(CIEShellListCtrl::kFolderRequestMs + 1000);

    ASSERT_TRUE(testsupport::WriteFileBytes(folder + L"\\late.mp4", "l"));
    EXPECT_TRUE(testsupport::PumpUntil([&] { return RowOf(L"late.mp4") != -1; }));
}

TEST_F(ShellList, CommandsOnTheSelectedRows)
{
    list.EnableWatching(FALSE);
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    // Nothing selected: nothing happens.
    EXPECT_EQ(0, list.SendMessage(WM_UI_PROPERTIES));
    EXPECT_EQ(0, list.SendMessage(WM_UI_DELETE));
    for (int i = 0; i < 3; ++i) list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(1, list.SendMessage(WM_UI_PROPERTIES));
    EXPECT_EQ(std::vector<std::wstring>(3, L"properties"), list.verbs);
    EXPECT_EQ(std::vector<DWORD>(3, static_cast<DWORD>(sizeof(SHELLEXECUTEINFOW))), list.sizes);
    EXPECT_EQ(folder + L"\\a.mp4", list.files[0]);

    // Opening: Return executes the focused row's default verb.
    list.verbs.clear();
    list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    NMHDR nm = {list.m_hWnd, 100, NM_RETURN};
    EXPECT_TRUE(list.OnReturn(&nm));
    EXPECT_EQ(std::vector<std::wstring>({L""}), list.verbs);
    // A double click opens only in double-click mode.
    NMITEMACTIVATE activate = {};
    activate.hdr = nm;
    activate.iItem = 0;
    list.GetShellSettings().SetFlags(0);
    EXPECT_FALSE(list.OnDblClick(&activate.hdr));
    list.GetShellSettings().SetFlags(CShellSettings::kDoubleClickInWebView);
    EXPECT_TRUE(list.OnDblClick(&activate.hdr));
    EXPECT_EQ(2u, list.verbs.size());

    // Backspace is not done yet and says so.
    {
        testsupport::MessageBoxAnswer answer(IDOK);
        list.OnBackspace(0);
        EXPECT_EQ(L"Needs to be implemented", answer.Text());
    }
}

TEST_F(ShellList, DeletingTwoRowsRemovesTheFilesAndTheirRowsAtOnce)
{
    list.EnableWatching(FALSE);
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    for (const wchar_t* name : {L"a.mp4", L"c.avi"}) list.SetItemState(RowOf(name), LVIS_SELECTED, LVIS_SELECTED);
    // A delete the shell refuses leaves the rows and turns refreshing on again.
    list.operationAnswer = ERROR_ACCESS_DENIED;
    EXPECT_EQ(1, list.SendMessage(WM_UI_DELETE));
    EXPECT_EQ(3, list.GetItemCount());
    EXPECT_TRUE(list.IsRefreshEnabled());
    // One operation for both files, in list order, to the trash (undo allowed) without Shift.
    list.operationAnswer = 0;
    EXPECT_EQ(1, list.SendMessage(WM_UI_DELETE));
    ASSERT_EQ(2u, list.operations.size());
    const TestShellList::Operation& op = list.operations.back();
    EXPECT_EQ(static_cast<UINT>(FO_DELETE), op.func);
    EXPECT_EQ(std::vector<std::wstring>({folder + L"\\a.mp4", folder + L"\\c.avi"}), op.from);
    EXPECT_EQ(static_cast<FILEOP_FLAGS>(FOF_ALLOWUNDO), op.flags);
    // A successful delete refreshes the list at once and leaves refreshing on.
    EXPECT_EQ(std::vector<std::wstring>({L"b.thm"}), Names());
    EXPECT_TRUE(list.IsRefreshEnabled());
    // With Shift held the shell deletes for good.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    BYTE keys[256] = {};
    ASSERT_TRUE(::GetKeyboardState(keys));
    const BYTE shift = keys[VK_SHIFT];
    keys[VK_SHIFT] |= 0x80;
    ASSERT_TRUE(::SetKeyboardState(keys));
    list.SendMessage(WM_UI_DELETE);
    keys[VK_SHIFT] = shift;
    ::SetKeyboardState(keys);
    EXPECT_EQ(static_cast<FILEOP_FLAGS>(0), list.operations.back().flags);
    EXPECT_EQ(0, list.GetItemCount());
}

TEST_F(ShellList, TheShellDeletesTheRowsIntoTheTrashOnceItsConfirmationIsAnswered)
{
    testsupport::TestTrash trash;
    ASSERT_TRUE(trash.Ready());
    list.EnableWatching(FALSE);
    list.shellDeletes = true;
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    for (const wchar_t* name : {L"a.mp4", L"c.avi"}) list.SetItemState(RowOf(name), LVIS_SELECTED, LVIS_SELECTED);
    std::wstring confirmation;
    std::thread user([&] { confirmation = testsupport::ConfirmShellDelete(); });
    EXPECT_EQ(1, list.SendMessage(WM_UI_DELETE));
    user.join();
    EXPECT_EQ(L"Confirm file deletion", confirmation);
    // Both files in one operation, to the trash: gone from the folder, kept in the trash, their
    // rows gone at once.
    EXPECT_EQ(1u, list.operations.size());
    for (const wchar_t* name : {L"a.mp4", L"c.avi"})
    {
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\" + name).c_str())) << name;
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(trash.PathOf(name).c_str())) << name;
    }
    EXPECT_EQ(std::vector<std::wstring>({L"b.thm"}), Names());
}

TEST_F(ShellList, TheShellsMenuOfTheSelectedRowsShowsAtThePointAndActsOnEveryRow)
{
    testsupport::TestTrash trash;
    ASSERT_TRUE(trash.Ready());
    list.EnableWatching(FALSE);
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    CRect row;
    ASSERT_TRUE(list.GetItemRect(RowOf(L"a.mp4"), &row, LVIR_LABEL));
    CPoint point = row.CenterPoint();
    list.ClientToScreen(&point);

    for (const wchar_t* name : {L"a.mp4", L"c.avi"}) list.SetItemState(RowOf(name), LVIS_SELECTED, LVIS_SELECTED);
    {
        // First the menu alone, closed without a choice: it shows at the point and nothing changes.
        testsupport::ShellMenuUser user;
        list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), MAKELPARAM(point.x, point.y));
        ASSERT_TRUE(user.Wait());
        EXPECT_EQ(point.x, user.MenuRect().left);
        EXPECT_EQ(point.y, user.MenuRect().top);
        const std::vector<std::wstring>& items = user.Items();
        EXPECT_NE(items.end(), std::find(items.begin(), items.end(), L"Delete")) << items.size() << " items";
        EXPECT_FALSE(user.Chose());
    }
    for (const wchar_t* name : {L"a.mp4", L"b.thm", L"c.avi"})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\" + name).c_str())) << name;

    // Delete from the shell's menu moves every selected row's file, and no other, into the trash.
    testsupport::ShellMenuUser user(L"Delete", true);
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), MAKELPARAM(point.x, point.y));
    ASSERT_TRUE(user.Wait());
    EXPECT_TRUE(user.Chose());
    for (const wchar_t* name : {L"a.mp4", L"c.avi"})
        EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(trash.PathOf(name).c_str())) << name;
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + L"\\b.thm").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(trash.PathOf(L"b.thm").c_str()));
}

TEST_F(ShellList, RenamingKeepsTheExtensionWhenExtensionsAreHidden)
{
    list.EnableWatching(FALSE);
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    struct Row
    {
        DWORD flags;
        const wchar_t* from;
        const wchar_t* typed;
        const wchar_t* result;
    };
    const Row rows[] = {{0, L"a.mp4", L"first", L"first.mp4"},
                        {CShellSettings::kShowExtensions, L"first.mp4", L"second.avi", L"second.avi"},
                        {0, L"b.thm", L"third.mp4", L"third.mp4.thm"}};
    for (const Row& row : rows)
    {
        list.GetShellSettings().SetFlags(row.flags);
        const int i = RowOf(row.from);
        ASSERT_NE(-1, i) << row.from;
        EXPECT_FALSE(list.CanRenameItem(i, 0, row.typed)); // the label is dropped either way
        EXPECT_TRUE(testsupport::FileExists(folder + L"\\" + row.result)) << row.typed;
        EXPECT_FALSE(testsupport::FileExists(folder + L"\\" + row.from));
        list.Refresh();
    }
    // A name that makes the path too long is refused before the shell sees it.
    const int i = RowOf(L"c.avi");
    EXPECT_FALSE(list.CanRenameItem(i, 0, CString(L'n', MAX_PATH)));
    EXPECT_TRUE(testsupport::FileExists(folder + L"\\c.avi"));
    EXPECT_FALSE(list.CanRenameItem(i, 1, L"other")); // only names are renamed
}

// Renaming a file from the keyboard: F2 opens the rename box, which takes End, Backspace, Home,
// Delete and a letter as any text field does; neither Backspace nor Delete reaches the list's
// commands, and the file being renamed is still there after Escape.
TEST_F(ShellList, TheRenameBoxTakesTheKeysOfATextFieldAndTheFileStays)
{
    list.EnableWatching(FALSE);
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    list.countBackspaces = true;
    host->ShowWindow(SW_SHOW);
    ASSERT_TRUE(host->BringToFront());
    const int row = RowOf(L"a.mp4");
    ASSERT_NE(-1, row);
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.SetFocus();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == list.m_hWnd; }));
    ASSERT_TRUE(shelltest::PressKey({}, VK_F2));
    HWND edit = NULL;
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil(
        [&] { return (edit = reinterpret_cast<HWND>(list.SendMessage(LVM_GETEDITCONTROL))) != NULL; }));
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == edit; }));
    const std::wstring shown = testsupport::WindowText(edit); // "a.mp4", or "a" with extensions hidden
    ASSERT_EQ(0u, shown.find(L"a"));
    ASSERT_TRUE(shelltest::TypeKeys({VK_END, VK_BACK, VK_HOME, VK_DELETE, 'Q'}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil(
        [&] { return !::IsWindow(edit) || testsupport::WindowText(edit).compare(0, 1, L"q") == 0; }));
    EXPECT_EQ(L"q" + shown.substr(1, shown.size() - 2), testsupport::WindowText(edit));
    ASSERT_TRUE(shelltest::TypeKeys({VK_ESCAPE}));
    ASSERT_TRUE(testsupport::PumpThroughFrameworkUntil([&] { return !::IsWindow(edit); }));
    EXPECT_TRUE(testsupport::FileExists(folder + L"\\a.mp4"));
    EXPECT_TRUE(list.operations.empty());
    EXPECT_EQ(0, list.backspaces);
    EXPECT_EQ(3, list.GetItemCount());
}

TEST_F(ShellList, DraggingRowsOffersTheirPathsAndIds)
{
    list.EnableWatching(FALSE);
    ASSERT_TRUE(list.LoadFolderFromPath(folder.c_str()));
    const int rows[] = {RowOf(L"a.mp4"), RowOf(L"c.avi"), -1};
    COleDataSource source;
    const DROPEFFECT effects = list.OnPrepareDrag(rows, &source);
    EXPECT_NE(0u, effects & DROPEFFECT_COPY);
    COleDataObject data;
    data.Attach(source.GetInterface(), FALSE);
    HGLOBAL hText = data.GetGlobalData(CF_UNICODETEXT);
    ASSERT_NE(nullptr, hText);
    EXPECT_STREQ((folder + L"\\a.mp4\n" + folder + L"\\c.avi\n").c_str(), static_cast<LPCWSTR>(::GlobalLock(hText)));
    ::GlobalUnlock(hText);
    ::GlobalFree(hText);
    HGLOBAL hDrop = data.GetGlobalData(CF_HDROP);
    ASSERT_NE(nullptr, hDrop);
    EXPECT_EQ(2u, ::DragQueryFileW(static_cast<HDROP>(hDrop), 0xFFFFFFFF, NULL, 0));
    ::GlobalFree(hDrop);
    EXPECT_TRUE(data.IsDataAvailable(CShellPidl::GetShellIDListFormat()));
    data.Detach();
    const int none[] = {-1};
    COleDataSource empty;
    list.OnPrepareDrag(none, &empty);
    COleDataObject nothing;
    nothing.Attach(empty.GetInterface(), FALSE);
    EXPECT_FALSE(nothing.IsDataAvailable(CF_UNICODETEXT));
    nothing.Detach();
}

} // namespace
