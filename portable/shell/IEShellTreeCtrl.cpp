// The shell tree: selection hand-over to the linked list, expanding, the drive watch threads, the
// select requests and finders, the shell commands, the context menu and drag and drop.
#include "portable/shell/IEShellTreeCtrl.h"

#include <vector>

#include "core/SkinMessageBox.h"
#include "portable/shell/ClipboardFormats.h"

namespace
{

// What a watch thread is given at its start. hStop is a duplicate that the thread closes itself,
// and pRefreshEnabled shares ownership of the flag, so nothing in here depends on the tree object
// still being alive. StartWatch fills it; the thread takes it over and deletes it, unless no
// thread could be made.
struct TreeWatchParams
{
    HANDLE hStop;
    HWND hTree;
    std::shared_ptr<std::atomic<BYTE>> pRefreshEnabled;
    CString sPath;
};

// Watches one drive for folders made, removed or renamed anywhere below its root. Its stop event
// is its own copy and its object frees itself: the thread may outlive the tree's wait for it.
UINT AFX_CDECL ShellTreeWatchThread(LPVOID pParam)
{
    // Takes over the parameters, so they are freed however the thread ends.
    std::unique_ptr<TreeWatchParams> params(static_cast<TreeWatchParams*>(pParam));
    wchar_t szPath[MAX_PATH];
    ::lstrcpynW(szPath, params->sPath, MAX_PATH);
    const HANDLE hStop = params->hStop;
    const HWND hTree = params->hTree;
    // This copy of the shared pointer keeps the flag alive for the loop below even after the tree
    // object is gone.
    const std::shared_ptr<std::atomic<BYTE>> pRefreshEnabled = params->pRefreshEnabled;
    params.reset();

    // TRUE watches the whole subtree, and the filter reports changes of directory names, so
    // changes to files do not refresh the tree.
    HANDLE hChange = ::FindFirstChangeNotificationW(szPath, TRUE, FILE_NOTIFY_CHANGE_DIR_NAME);
    // A drive that cannot be watched just ends its thread. The tree's own handles for the slot
    // stay valid, and StopWatching finds the thread already finished.
    if (hChange == INVALID_HANDLE_VALUE)
    {
        ::CloseHandle(hStop);
        return 1;
    }
    // What changed before the watch started would go unseen: one refresh now that it runs.
    if (pRefreshEnabled->load() != 0) ::PostMessageW(hTree, WM_SHELL_TREE_CHANGED, 0, 0);
    // The order matters: index 0 is the change and index 1 the stop, and the loop tells them apart
    // by the wait's result. If both are signalled, the change is handled first and the stop in the
    // next round.
    const HANDLE handles[2] = {hChange, hStop};
    for (;;)
    {
        const DWORD dwWait = ::WaitForMultipleObjects(2, handles, FALSE, CIEShellTreeCtrl::kWatchSliceMs);
        if (dwWait == WAIT_TIMEOUT)
        {
            // A tree that went without stopping its threads.
            if (!::IsWindow(hTree)) break;
            continue;
        }
        // Leaves the loop on the stop event as well as on a failed wait, which would otherwise
        // spin.
        if (dwWait != WAIT_OBJECT_0) break;
        ::FindNextChangeNotification(hChange);
        // The flag is read for each change. While it is 0 a change posts nothing but turns the
        // flag back to 1, so the next change counts again.
        if (pRefreshEnabled->load() != 0)
            ::PostMessageW(hTree, WM_SHELL_TREE_CHANGED, 0, 0);
        else
            pRefreshEnabled->store(1); // the tree's own change: swallowed
    }
    ::FindCloseChangeNotification(hChange);
    ::CloseHandle(hStop);
    return 0;
}

// Returns a second handle to the same object, to be closed separately from the first. hCopy stays
// NULL if the duplication fails, so callers test for NULL.
HANDLE Duplicate(HANDLE h)
{
    HANDLE hCopy = NULL;
    ::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &hCopy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return hCopy;
}

} // namespace

CRefreshShellFolder::~CRefreshShellFolder() {}

IMPLEMENT_DYNAMIC(CIEShellTreeCtrl, CIEFolderTreeCtrl)

BEGIN_MESSAGE_MAP(CIEShellTreeCtrl, CIEFolderTreeCtrl)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SHELL_TREE_LOADED, OnTreeLoaded)
    ON_MESSAGE(WM_SHELL_TREE_CHANGED, OnTreeChanged)
    ON_MESSAGE(WM_SHELL_SELECT_PATH, OnSelectPath)
    ON_MESSAGE(WM_SHELL_SELECT_IDLIST, OnSelectIDList)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

CIEShellTreeCtrl::CIEShellTreeCtrl()
    : m_pContextRecord(NULL), m_nWatchCount(0), m_pRefreshEnabled(std::make_shared<std::atomic<BYTE>>(1)),
      m_bNotifyAfterRefresh(0), m_pShellDragDrop(new CIEShellDragDrop), m_hListWnd(NULL), m_hSecondWnd(NULL)
{
    ZeroMemory(m_hThreads, sizeof(m_hThreads));
    ZeroMemory(m_hStopEvents, sizeof(m_hStopEvents));
}

// The window is destroyed here while the object is still a CIEShellTreeCtrl, so this class's
// OnDestroy still runs. StopWatching then covers an object whose window was gone already; after a
// normal destroy it finds a count of zero and returns.
CIEShellTreeCtrl::~CIEShellTreeCtrl()
{
    if (m_hWnd != NULL) DestroyWindow();
    StopWatching();
}

// Runs once the window handle is attached, which StartWatch needs because it hands m_hWnd to each
// thread as the target of its messages.
void CIEShellTreeCtrl::PreSubclassWindow()
{
    CIEFolderTreeCtrl::PreSubclassWindow();
    StartWatchingDrives();
}

void CIEShellTreeCtrl::OnDestroy()
{
    // The threads are stopped before the base class takes the tree apart, so they post no more
    // refreshes to a window that is going away.
    StopWatching();
    CIEFolderTreeCtrl::OnDestroy();
}

// Forgets the context menu's record before the base gets to delete the item's data. Otherwise
// OnWndMsg would go on passing menu messages to a record that no longer belongs to an item.
void CIEShellTreeCtrl::DeleteItemUserData(DWORD_PTR dwData)
{
    if (reinterpret_cast<CShellFolderRecord*>(dwData) == m_pContextRecord) m_pContextRecord = NULL;
    CIEFolderTreeCtrl::DeleteItemUserData(dwData);
}

void CIEShellTreeCtrl::InitImageList()
{
    ModifyStyle(0, TVS_EDITLABELS);
    CIEFolderTreeCtrl::InitImageList();
}

BOOL CIEShellTreeCtrl::LoadFolder(LPCTSTR pszPath) { return LoadFolderItems(pszPath, 0); }

/////////////////////////////////////////////////////////////////////////////
// Selection hand-over

CRefresh* CIEShellTreeCtrl::NewSelectionObject(HTREEITEM hItem, DWORD_PTR dwData)
{
    CShellFolderRecord* pRecord = reinterpret_cast<CShellFolderRecord*>(dwData);
    // An item without a record yields NULL; NotifyParent tests its lParam for zero before it reads
    // a record from it.
    return pRecord != NULL ? new CRefreshShellFolder(pRecord, hItem) : NULL;
}

void CIEShellTreeCtrl::PostSelectedFolder(CShellFolderRecord* pRecord)
{
    if (m_hSecondWnd != NULL && pRecord != NULL)
        ::PostMessageW(m_hSecondWnd, WM_SHELL_FOLDER_SELECTED, reinterpret_cast<WPARAM>(pRecord->pidlFQ), 0);
}

// Code 1001 with an object also posts the selected folder to the second window. Then the
// notification goes on synchronously, to the linked list if there is one, else to the parent, and
// that window's answer is returned.
LRESULT CIEShellTreeCtrl::NotifyParent(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 1001 && lParam != 0) PostSelectedFolder(reinterpret_cast<CRefreshShellFolder*>(lParam)->GetRecord());
    if (m_hListWnd != NULL) return ::SendMessageW(m_hListWnd, WM_SHELL_FOLDER_NOTIFY, wParam, lParam);
    CWnd* pParent = GetParent();
    return pParent != NULL ? pParent->SendMessage(WM_SHELL_FOLDER_NOTIFY, wParam, lParam) : 0;
}

LRESULT CIEShellTreeCtrl::OnTreeLoaded(WPARAM, LPARAM)
{
    // Selecting an item that is selected already raises no selection change, which is why
    // OnSelChanged is called directly in that case.
    HTREEITEM hRoot = GetRootItem();
    if (hRoot == NULL) return 0;
    // The linked list shows the new root also when the root was selected already.
    if (GetSelectedItem() == hRoot)
        OnSelChanged(hRoot, GetItemUserData(hRoot));
    else
        SelectItem(hRoot);
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Expanding and finding

LRESULT CIEShellTreeCtrl::OnExpanding(NMTREEVIEW* pNMTreeView)
{
    HTREEITEM hItem = pNMTreeView->itemNew.hItem;
    // Children are read only once. The control sets TVIS_EXPANDEDONCE at the first expansion, so
    // later ones show the items already there; the root's children are not loaded here at all.
    if (hItem == GetRootItem() || (GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE)) return 0;
    CShellFolderRecord* pRecord = GetItemRecord(hItem);
    // TRUE is the answer to an expanding notification that refuses the expansion; 0 lets it go
    // ahead.
    if (pRecord == NULL) return TRUE;
    IShellFolder* psf = NULL;
    IShellFolder* psfParent = pRecord->pParentFolder;
    if (psfParent != NULL &&
        SUCCEEDED(psfParent->BindToObject(pRecord->pidlRel, NULL, IID_IShellFolder, reinterpret_cast<void**>(&psf))) &&
        psf != NULL)
    {
        // psf is the reference BindToObject returned, so it is released here once the children
        // have been read.
        if (!PopulateFolder(hItem, psf)) CheckChildren(hItem);
        psf->Release();
    }
    // Nothing found: the button goes.
    if (GetChildItem(hItem) == NULL) CheckChildren(hItem);
    return 0;
}

// Searches depth first, testing each child before its descendants. It sees only items already in
// the tree, loads nothing, and never returns hParent itself. A caller looking for a deeper folder
// must have its ancestors expanded first.
HTREEITEM CIEShellTreeCtrl::FindChildItem(HTREEITEM hParent, LPCITEMIDLIST pidl)
{
    if (pidl == NULL) return NULL;
    for (HTREEITEM hChild = GetChildItem(hParent); hChild != NULL; hChild = GetNextSiblingItem(hChild))
    {
        LPCITEMIDLIST pidlChild = GetItemIDList(hChild);
        if (pidlChild != NULL && m_ShellPidl.IsEqual(NULL, pidlChild, pidl)) return hChild;
        HTREEITEM hFound = FindChildItem(hChild, pidl);
        if (hFound != NULL) return hFound;
    }
    return NULL;
}

HTREEITEM CIEShellTreeCtrl::ExpandToIDList(LPCITEMIDLIST pidl)
{
    HTREEITEM hItem = FindChildItem(GetRootItem(), pidl);
    // The first expansion sends the expanding notification, and OnExpanding then loads the
    // children. That is what makes the next level findable for OnSelectPath.
    if (hItem != NULL) Expand(hItem, TVE_EXPAND);
    return hItem;
}

// A NULL id list stands for the root. With bNotify FALSE this is only a lookup; with TRUE the item
// is selected too, unless it is selected already. NULL is returned when the folder is not in the
// tree yet.
HTREEITEM CIEShellTreeCtrl::SelectIDList(LPCITEMIDLIST pidl, BOOL bNotify)
{
    HTREEITEM hItem = pidl != NULL ? FindChildItem(GetRootItem(), pidl) : GetRootItem();
    if (bNotify && hItem != NULL && hItem != GetSelectedItem()) SelectItem(hItem);
    return hItem;
}

// Expands the drives folder if the id list begins with it, so that the drives are in the tree
// before a search for something below them. Any other id list expands nothing and gives NULL.
HTREEITEM CIEShellTreeCtrl::ExpandDrivesFor(LPCITEMIDLIST pidl)
{
    if (pidl == NULL) return NULL;
    LPITEMIDLIST pidlDrives = NULL;
    if (FAILED(::SHGetSpecialFolderLocation(NULL, CSIDL_DRIVES, &pidlDrives)) || pidlDrives == NULL) return NULL;
    HTREEITEM hItem = NULL;
    LPITEMIDLIST pidlFirst = m_ShellPidl.CopyNthID(pidl, 0);
    if (pidlFirst != NULL && m_ShellPidl.IsEqual(NULL, pidlFirst, pidlDrives)) hItem = ExpandToIDList(pidlDrives);
    // Both lists were allocated for this call and are freed on the way out, whether they matched
    // or not.
    m_ShellPidl.Free(pidlFirst);
    m_ShellPidl.Free(pidlDrives);
    return hItem;
}

// The search starts with hItem itself, goes forward only, and compares the text case-sensitively.
HTREEITEM CIEShellTreeCtrl::FindSiblingByText(HTREEITEM hItem, LPCTSTR pszText)
{
    for (; hItem != NULL; hItem = GetNextSiblingItem(hItem))
        if (GetItemText(hItem) == pszText) return hItem;
    return NULL;
}

// Returns the number of direct children deleted. Their descendants go with them uncounted: two
// children with three children each give 2.
int CIEShellTreeCtrl::DeleteChildren(HTREEITEM hItem)
{
    int nDeleted = 0;
    for (HTREEITEM hChild = GetChildItem(hItem); hChild != NULL; ++nDeleted)
    {
        // The next sibling is fetched first, because hChild is no longer a valid handle after
        // DeleteItem.
        HTREEITEM hNext = GetNextSiblingItem(hChild);
        DeleteItem(hChild);
        hChild = hNext;
    }
    return nDeleted;
}

// Without a record it returns FALSE and leaves both strings as they were.
BOOL CIEShellTreeCtrl::GetItemInfo(HTREEITEM hItem, CString& sName, CString& sShellName)
{
    CShellFolderRecord* pRecord = GetItemRecord(hItem);
    if (pRecord == NULL) return FALSE;
    m_ShellPidl.GetDisplayName(pRecord->pidlFQ, sName, NULL, SHGDN_NORMAL);
    SHFILEINFOW sfi;
    // Zeroed so that a failing SHGetFileInfoW leaves an empty shell name rather than stack
    // contents.
    ZeroMemory(&sfi, sizeof(sfi));
    ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pRecord->pidlRel), 0, &sfi, sizeof(sfi), SHGFI_PIDL | SHGFI_DISPLAYNAME);
    sShellName = sfi.szDisplayName;
    return TRUE;
}

// NULL means the selected item. At the root there is no parent, and the selection stays.
void CIEShellTreeCtrl::GoUp(HTREEITEM hItem)
{
    if (hItem == NULL) hItem = GetSelectedItem();
    HTREEITEM hParent = hItem != NULL ? GetParentItem(hItem) : NULL;
    if (hParent != NULL) SelectItem(hParent);
}

void CIEShellTreeCtrl::OnBackspace(HTREEITEM hItem) { GoUp(hItem); }

// Walks down the path one id at a time, expanding each folder so that the next one exists to be
// found. lParam points to the sender's text and is read here, so it must stay valid until the
// message is handled. The answer is 0 if the path does not parse, with no message shown, and 1
// otherwise, even if a folder on the way was not found.
LRESULT CIEShellTreeCtrl::OnSelectPath(WPARAM, LPARAM lParam)
{
    LPCWSTR pszPath = reinterpret_cast<LPCWSTR>(lParam);
    LPITEMIDLIST pidlFull = NULL;
    if (pszPath == NULL || FAILED(m_ShellPidl.ParseDisplayName(pszPath, &pidlFull)) || pidlFull == NULL) return 0;
    // Hides the step-by-step expanding. No return may be added between here and the
    // SetRedraw(TRUE) at the end, or the tree would stay frozen.
    SetRedraw(FALSE);
    const UINT nCount = CShellPidl::GetIDCount(pidlFull);
    LPITEMIDLIST pidlPartial = NULL;
    HTREEITEM hItem = NULL;
    BOOL bAllFound = TRUE;
    // pidlPartial grows by one id per pass: a path of three ids takes three lookups, and the first
    // one that fails ends the walk. With no ids the loop does not run, hItem stays NULL and the
    // path counts as not found.
    for (UINT nDepth = 1; nDepth <= nCount; ++nDepth)
    {
        LPITEMIDLIST pidlNext = m_ShellPidl.CopyNthID(pidlFull, static_cast<int>(nDepth));
        // Concat makes a new list, so both of its inputs are freed before pidlPartial takes the
        // result.
        LPITEMIDLIST pidlJoined = m_ShellPidl.Concat(pidlPartial, pidlNext);
        m_ShellPidl.Free(pidlNext);
        m_ShellPidl.Free(pidlPartial);
        pidlPartial = pidlJoined;
        hItem = pidlPartial != NULL ? ExpandToIDList(pidlPartial) : NULL;
        if (hItem == NULL)
        {
            bAllFound = FALSE;
            break;
        }
    }
    if (bAllFound && hItem != NULL && m_ShellPidl.IsEqual(NULL, pidlPartial, pidlFull))
        SelectItem(hItem);
    else
    {
        CString sText;
        sText.Format(L"%s was not found", pszPath);
        SkinlessAfxMessageBox(sText, MB_ICONHAND);
    }
    m_ShellPidl.Free(pidlPartial);
    m_ShellPidl.Free(pidlFull);
    SetRedraw(TRUE);
    return 1;
}

// Takes over the id list in wParam and frees it, so the sender must allocate it with the matching
// allocator and not use it after sending.
LRESULT CIEShellTreeCtrl::OnSelectIDList(WPARAM wParam, LPARAM)
{
    LPITEMIDLIST pidl = reinterpret_cast<LPITEMIDLIST>(wParam);
    // Comes first because SelectIDList finds only items that are already loaded.
    ExpandDrivesFor(pidl);
    SelectIDList(pidl, TRUE);
    m_ShellPidl.Free(pidl);
    SetFocus();
    return 1;
}

/////////////////////////////////////////////////////////////////////////////
// Watching

void CIEShellTreeCtrl::EnableWatching(BOOL bEnable)
{
    if (bEnable)
        StartWatchingDrives();
    else
        StopWatching();
}

void CIEShellTreeCtrl::StartWatchingDrives()
{
    // Watches that are running already are kept; StopWatching must bring the count back to zero
    // before a new set can start.
    if (m_nWatchCount > 0) return;
    wchar_t szDrives[MAX_PATH + 1] = {};
    const DWORD nLength = ::GetLogicalDriveStringsW(MAX_PATH, szDrives);
    // A result above MAX_PATH is the size that would be needed, and then the buffer holds no
    // usable list.
    if (nLength == 0 || nLength > MAX_PATH) return;
    // The list is a run of NUL-terminated roots closed by an empty string. For "C:\" the step is 3
    // + 1 = 4 characters, to the start of the next root.
    for (LPCWSTR pszDrive = szDrives; *pszDrive != 0; pszDrive += ::lstrlenW(pszDrive) + 1)
    {
        const UINT nType = ::GetDriveTypeW(pszDrive);
        // Removable and CD drives get no thread.
        if (nType == DRIVE_FIXED || nType == DRIVE_REMOTE || nType == DRIVE_RAMDISK) StartWatch(pszDrive);
    }
}

BOOL CIEShellTreeCtrl::StartWatch(LPCTSTR pszPath)
{
    if (m_nWatchCount >= kMaxWatches || pszPath == NULL) return FALSE;
    // Slots are filled without gaps, so the ones in use are 0 to m_nWatchCount - 1. StopWatching
    // relies on this when it passes the array to its wait.
    const int nSlot = m_nWatchCount;
    // An event of this thread's own: a thread of this slot that outlived the stop's wait keeps
    // its stop set.
    const HANDLE hStop = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    if (hStop == NULL) return FALSE;
    // The thread gets its own duplicate of the stop event, so tree and thread can each close
    // theirs in any order.
    TreeWatchParams* pParams = new TreeWatchParams{Duplicate(hStop), m_hWnd, m_pRefreshEnabled, pszPath};
    // Started suspended: its handle is taken before the thread can end and free its object.
    CWinThread* pThread = pParams->hStop != NULL ? AfxBeginThread(ShellTreeWatchThread, pParams, THREAD_PRIORITY_IDLE,
                                                                  0, CREATE_SUSPENDED, NULL)
                                                 : NULL;
    const HANDLE hThread = pThread != NULL ? Duplicate(pThread->m_hThread) : NULL;
    if (hThread == NULL)
    {
        if (pThread != NULL)
        {
            // Without a handle to wait on, the thread is not started: it ends at once.
            ::SetEvent(hStop);
            pThread->ResumeThread();
        }
        else
        {
            // No thread exists to take over the parameters, so they and the duplicated event are
            // released here.
            if (pParams->hStop != NULL) ::CloseHandle(pParams->hStop);
            delete pParams;
        }
        ::CloseHandle(hStop);
        return FALSE;
    }
    // Handles and count are recorded before the thread is resumed, so a running thread always has
    // a slot through which it can be stopped.
    m_hStopEvents[nSlot] = hStop;
    m_hThreads[nSlot] = hThread;
    ++m_nWatchCount;
    pThread->ResumeThread();
    return TRUE;
}

void CIEShellTreeCtrl::StopWatching()
{
    // Makes a second call harmless, and a wait on zero handles would fail anyway.
    if (m_nWatchCount == 0) return;
    // All events are set before the wait, so the threads end side by side and kStopWaitMs bounds
    // the whole stop, not each drive.
    for (int i = 0; i < m_nWatchCount; ++i) ::SetEvent(m_hStopEvents[i]);
    ::WaitForMultipleObjects(static_cast<DWORD>(m_nWatchCount), m_hThreads, TRUE, kStopWaitMs);
    for (int i = 0; i < m_nWatchCount; ++i)
    {
        // A thread still running holds nothing of the tree: it ends on its own stop event and
        // frees its own object.
        ::CloseHandle(m_hThreads[i]);
        ::CloseHandle(m_hStopEvents[i]);
        m_hThreads[i] = NULL;
        m_hStopEvents[i] = NULL;
    }
    // With the count at zero the slots are free again and StartWatchingDrives can begin anew.
    m_nWatchCount = 0;
}

LRESULT CIEShellTreeCtrl::OnTreeChanged(WPARAM, LPARAM)
{
    if (!IsRefreshEnabled()) return 0;
    // With the flag off, a change seen during the refresh posts nothing, and a change message
    // handled meanwhile returns at once instead of refreshing inside a refresh.
    SetRefreshEnabled(FALSE);
    CIEFolderTreeCtrl::Refresh();
    SetRefreshEnabled(TRUE);
    // The root path goes as a pointer to the member string. SendMessage returns only after the
    // parent has handled it, so the pointer holds for the call.
    if (m_bNotifyAfterRefresh)
    {
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->SendMessage(WM_SHELL_FOLDER_NOTIFY, 1004,
                                 reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(m_sRootPath)));
    }
    return 0;
}

// A refresh asked for by the program uses the same flag as OnTreeChanged but does not notify the
// parent.
void CIEShellTreeCtrl::Refresh()
{
    SetRefreshEnabled(FALSE);
    CIEFolderTreeCtrl::Refresh();
    SetRefreshEnabled(TRUE);
}

/////////////////////////////////////////////////////////////////////////////
// Shell commands

BOOL CIEShellTreeCtrl::RunShellExecute(SHELLEXECUTEINFOW* pInfo) { return ::ShellExecuteExW(pInfo); }

// Opens or otherwise acts on a folder by its id list, so folders without a file path work too. A
// NULL verb means the shell's default action. SEE_MASK_INVOKEIDLIST lets the shell take verbs such
// as "properties" from the item's context menu handler.
BOOL CIEShellTreeCtrl::ExecuteItem(HTREEITEM hItem, LPCTSTR pszVerb)
{
    SHELLEXECUTEINFOW sei;
    ZeroMemory(&sei, sizeof(sei));
    sei.cbSize = sizeof(sei);
    sei.fMask = SEE_MASK_INVOKEIDLIST;
    sei.hwnd = m_hWnd;
    sei.lpVerb = pszVerb;
    sei.lpIDList = const_cast<LPITEMIDLIST>(GetItemIDList(hItem));
    sei.nShow = SW_SHOW;
    return RunShellExecute(&sei);
}

void CIEShellTreeCtrl::OnOpenItem(HTREEITEM hItem) { ExecuteItem(hItem, NULL); }

void CIEShellTreeCtrl::ShowProperties(HTREEITEM hItem) { ExecuteItem(hItem, L"properties"); }

// Returns 0 on success, so callers compare with 0. An empty source or a path of MAX_PATH
// characters or more is refused with a nonzero code before the shell is called; an empty sTo means
// no target, as for a delete.
int CIEShellTreeCtrl::FileOperation(UINT wFunc, const CString& sFrom, const CString& sTo, FILEOP_FLAGS fFlags)
{
    if (sFrom.IsEmpty() || sFrom.GetLength() >= MAX_PATH || sTo.GetLength() >= MAX_PATH)
        return ERROR_FILENAME_EXCED_RANGE;
    // Double-NUL lists of one path each, sized from the paths.
    std::vector<wchar_t> from(static_cast<size_t>(sFrom.GetLength()) + 2, 0);
    // The two extra characters stay zero and end both the path and the list: "C:\a" has 4
    // characters and gets a buffer of 6.
    std::vector<wchar_t> to(static_cast<size_t>(sTo.GetLength()) + 2, 0);
    wmemcpy(from.data(), sFrom, static_cast<size_t>(sFrom.GetLength()));
    wmemcpy(to.data(), sTo, static_cast<size_t>(sTo.GetLength()));
    SHFILEOPSTRUCTW op;
    ZeroMemory(&op, sizeof(op));
    op.hwnd = m_hWnd;
    op.wFunc = wFunc;
    op.pFrom = from.data();
    op.pTo = sTo.IsEmpty() ? NULL : to.data();
    op.fFlags = fFlags;
    return ::SHFileOperationW(&op);
}

BOOL CIEShellTreeCtrl::RenameFolder(HTREEITEM hItem, const CString& sText)
{
    CString sOld;
    if (FAILED(m_ShellPidl.GetDisplayName(GetItemIDList(hItem), sOld, NULL, SHGDN_FORPARSING)) || sOld.IsEmpty())
        return FALSE;
    // Keeps everything up to and including the last backslash: for "C:\a\old" nSlash is 4, Left(5)
    // gives "C:\a\", and the text "new" makes "C:\a\new".
    const int nSlash = sOld.ReverseFind(L'\\');
    const CString sNew = (nSlash >= 0 ? sOld.Left(nSlash + 1) : CString()) + sText;
    // A refused rename changes nothing on disk: the watch state stays as it is.
    return FileOperation(FO_RENAME, sOld, sNew, 0) == 0;
}

// This performs the rename on disk, it does not just test it; the result tells whether it worked.
BOOL CIEShellTreeCtrl::CanRenameItem(HTREEITEM hItem, const CString& sText) { return RenameFolder(hItem, sText); }

BOOL CIEShellTreeCtrl::DeleteFolder(HTREEITEM hItem)
{
    // The high bit of GetKeyState means the key is down. With Shift held the folder is deleted for
    // good; otherwise FOF_ALLOWUNDO asks for the recycle bin.
    const FILEOP_FLAGS fFlags = (::GetKeyState(VK_SHIFT) & 0x8000) ? 0 : FOF_ALLOWUNDO;
    return FileOperation(FO_DELETE, GetPathName(hItem), CString(), fFlags) == 0;
}

void CIEShellTreeCtrl::OnItemDelete(HTREEITEM hItem) { DeleteFolder(hItem); }

BOOL CIEShellTreeCtrl::MoveFolder(HTREEITEM hSource, HTREEITEM hTarget)
{
    CString sFrom, sTo;
    m_ShellPidl.GetDisplayName(GetItemIDList(hSource), sFrom, NULL, SHGDN_FORPARSING);
    m_ShellPidl.GetDisplayName(GetItemIDList(hTarget), sTo, NULL, SHGDN_FORPARSING);
    // An empty target must be caught here, since FileOperation would take it as no target at all.
    // An empty source is refused there.
    if (sTo.IsEmpty()) return FALSE;
    return FileOperation(FO_MOVE, sFrom, sTo, 0) == 0;
}

BOOL CIEShellTreeCtrl::TransferItem(HTREEITEM hItem, HTREEITEM hNewParent) { return MoveFolder(hItem, hNewParent); }

/////////////////////////////////////////////////////////////////////////////
// Menus

void CIEShellTreeCtrl::ShowPopupMenu(HTREEITEM hItem, CPoint point)
{
    if (GetPopupMenuId() != 0) CIEFolderTreeCtrl::ShowPopupMenu(hItem, point);
    // Remembered for OnWndMsg, which needs the record while the shell's menu is open and sends its
    // messages through this window.
    m_pContextRecord = GetItemRecord(hItem);
    if (m_pContextRecord == NULL) return;
    LPCITEMIDLIST pidl = m_pContextRecord->pidlRel;
    m_ShellPidl.ShowContextMenu(m_hWnd, m_pContextRecord->pParentFolder, &pidl, 1, point);
}

// Lets the shell's context menu fill and draw its own entries, such as submenus built on demand.
// For WM_MEASUREITEM and WM_DRAWITEM a wParam of 0 means a menu sent it, not a control. These
// messages are answered before the message map sees them; the rest go to the base.
BOOL CIEShellTreeCtrl::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (m_pContextRecord != NULL &&
        (message == WM_INITMENUPOPUP || ((message == WM_MEASUREITEM || message == WM_DRAWITEM) && wParam == 0)))
    {
        LRESULT result = m_ShellPidl.HandleMenuMsg(m_hWnd, m_pContextRecord->pParentFolder, m_pContextRecord->pidlRel,
                                                   message, wParam, lParam);
        if (pResult != NULL) *pResult = result;
        return TRUE;
    }
    return CIEFolderTreeCtrl::OnWndMsg(message, wParam, lParam, pResult);
}

// The menu help text meant for a status bar is passed up, since the tree has none to show it in.
LRESULT CIEShellTreeCtrl::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    return pParent != NULL ? pParent->SendMessage(WM_SETMESSAGESTRING, wParam, lParam) : 0;
}

/////////////////////////////////////////////////////////////////////////////
// Drag and drop

DROPEFFECT CIEShellTreeCtrl::OnPrepareDrag(NMTREEVIEW* pNMTreeView, COleDataSource* pDataSource)
{
    HTREEITEM hItem = pNMTreeView->itemNew.hItem;
    // The root cannot be dragged, nor can an item without a record.
    if (hItem == GetRootItem()) return DROPEFFECT_NONE;
    CShellFolderRecord* pRecord = GetItemRecord(hItem);
    if (pRecord == NULL) return DROPEFFECT_NONE;
    CString sPath;
    m_ShellPidl.GetDisplayName(pRecord->pidlFQ, sPath, NULL, SHGDN_FORPARSING);
    CWDClipboardData* pClipboard = CWDClipboardData::Instance();
    // The same folder is offered in three forms: its path as text, a file drop list, and a shell
    // id list. The drop target picks the one it understands.
    CCF_String text(sPath + L"\r\n");
    pClipboard->CacheObject(pDataSource, &text, WDCF_TEXT);
    CCF_HDROP files;
    files.SetDropPoint(pNMTreeView->ptDrag, FALSE);
    files.AddFile(sPath);
    pClipboard->CacheObject(pDataSource, &files, WDCF_HDROP);
    CCF_ShellIDList ids;
    // In the shell id list format the first entry is the parent folder and the following ones are
    // relative to it. The desktop as parent is written as an empty id list.
    ids.Add(m_ShellPidl.IsDesktopFolder(pRecord->pParentFolder) ? m_ShellPidl.GetEmptyIDList()
                                                                : GetItemIDList(GetParentItem(hItem)));
    ids.Add(pRecord->pidlRel);
    pClipboard->CacheObject(pDataSource, &ids, WDCF_SHELLIDLIST);
    CShellItemRecord item = {pRecord->pParentFolder, pRecord->pidlRel};
    // The shell decides whether the folder may be copied, moved or linked.
    return m_ShellPidl.GetAllowedEffects(&item);
}

// The target is the item under the cursor, named to the drop helper by its parent folder and
// relative id list. FALSE means there was no folder there to drop on.
BOOL CIEShellTreeCtrl::OnDrop(CDD_OleDropTargetInfo* pInfo)
{
    CShellFolderRecord* pRecord = GetItemRecord(pInfo->GetTreeItem());
    return pRecord != NULL ? m_pShellDragDrop->Drop(pInfo, pRecord->pParentFolder, pRecord->pidlRel) : FALSE;
}

BOOL CIEShellTreeCtrl::OnDragOver(CDD_OleDropTargetInfo* pInfo)
{
    // Set first so that a spot without a folder shows "no drop"; over a folder, DragOver gets to
    // choose the effect.
    pInfo->SetDropEffect(DROPEFFECT_NONE);
    CShellFolderRecord* pRecord = GetItemRecord(pInfo->GetTreeItem());
    return pRecord != NULL ? m_pShellDragDrop->DragOver(pInfo, pRecord->pParentFolder, pRecord->pidlRel) : FALSE;
}

BOOL CIEShellTreeCtrl::OnDragEnter(CDD_OleDropTargetInfo* pInfo)
{
    CShellFolderRecord* pRecord = GetItemRecord(pInfo->GetTreeItem());
    return pRecord != NULL ? m_pShellDragDrop->DragEnter(pInfo, pRecord->pParentFolder, pRecord->pidlRel) : FALSE;
}

BOOL CIEShellTreeCtrl::OnDragLeave(CDD_OleDropTargetInfo* pInfo)
{
    CShellFolderRecord* pRecord = GetItemRecord(pInfo->GetTreeItem());
    return pRecord != NULL ? m_pShellDragDrop->DragLeave(pInfo, pRecord->pParentFolder, pRecord->pidlRel) : FALSE;
}
