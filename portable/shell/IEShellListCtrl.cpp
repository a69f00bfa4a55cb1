// The shell file list: loading a folder, its columns, the file-spec filter, the texts of rows
// shown by callback, sizes and dates, sorting, the Internet-folder test, the watch thread, the
// shell commands, the context menu and drag and drop.
#include "portable/shell/IEShellListCtrl.h"

#include <vector>

#include "core/SkinMessageBox.h"
#include "portable/shell/ClipboardFormats.h"
#include "portable/shell/IEShellTreeCtrl.h"

namespace
{

// Used when the folder offers no columns of its own. The order is tied to the cases in
// GetColumnText: 0 name, 1 size, 2 type, 3 date.
const wchar_t kDefaultHeadings[] = L"Name|Size|Type|Modified";
// Asked for in FillList when a folder does not offer IShellFolder2.
const GUID kIID_IShellDetails = {0x000214EC, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Carries what the thread needs from StartWatching. Once the thread runs, the object and both
// event handles are its property.
struct ListWatchParams
{
    HANDLE hStop;
    HANDLE hNewFolder;
    HWND hList;
    // Shared ownership, because the thread may still read the flag after the list object has gone.
    std::shared_ptr<std::atomic<BYTE>> pRefreshEnabled;
};

// Watches the folder the list shows: the list tells it of a new folder with the new-folder event
// and answers its request for the folder's path. The events are the thread's own copies and its
// object frees itself: the thread may outlive the list's wait for it, and the list's next thread.
UINT AFX_CDECL ShellListWatchThread(LPVOID pParam)
{
    // Takes ownership at once, so the object is freed as soon as its values have been copied out.
    std::unique_ptr<ListWatchParams> params(static_cast<ListWatchParams*>(pParam));
    const HWND hList = params->hList;
    const HANDLE hStop = params->hStop, hNewFolder = params->hNewFolder;
    const std::shared_ptr<std::atomic<BYTE>> pRefreshEnabled = params->pRefreshEnabled;
    params.reset();

    // The list writes its answer here. A request not answered in time is still answered later,
    // into this buffer: it is never freed while such an answer may come (at the thread's end it
    // is left to the list then), and the next request waits behind the earlier one.
    wchar_t* pszAnswer = new wchar_t[MAX_PATH];
    pszAnswer[0] = 0;
    bool bAnswerPending = false;
    HANDLE hChange = INVALID_HANDLE_VALUE;
    CString sWatched;
    for (;;)
    {
        // The stop first: it wins over a new folder and a change that come with it.
        HANDLE handles[3] = {hStop, hNewFolder, hChange};
        // The change handle stands last, so that a count of 2 simply leaves it out while nothing
        // is watched; an invalid handle would make the whole wait fail.
        const DWORD nHandles = hChange != INVALID_HANDLE_VALUE ? 3 : 2;
        // When several handles are signalled the lowest index is reported, which is what makes the
        // array order a priority. The time limit is there for the window check below.
        const DWORD dwWait = ::WaitForMultipleObjects(nHandles, handles, FALSE, CIEShellListCtrl::kWatchSliceMs);
        if (dwWait == WAIT_TIMEOUT)
        {
            // A list that went without stopping its thread.
            if (!::IsWindow(hList)) break;
            continue;
        }
        if (dwWait == WAIT_OBJECT_0 + 1)
        {
            // The list may still be writing a late answer: then it is not touched.
            if (!bAnswerPending) pszAnswer[0] = 0;
            DWORD_PTR result = 0;
            // The list fills the buffer in OnGetFolder, on its own thread. The bound keeps this
            // thread from hanging on a list that does not answer.
            if (!::SendMessageTimeoutW(hList, WM_SHELL_LIST_GET_FOLDER, reinterpret_cast<WPARAM>(pszAnswer), 0,
                                       SMTO_NORMAL, CIEShellListCtrl::kFolderRequestMs, &result))
            {
                // A list busy past the bound has not changed its folder for that: what is watched
                // stays watched, and the list is asked again (after a look at the stop).
                if (!::IsWindow(hList)) break;
                // From now on the buffer may be written at any moment, so it is neither cleared
                // nor freed until a later request has been answered. The event is set again
                // because the wait that led here has reset it.
                bAnswerPending = true;
                ::SetEvent(hNewFolder);
                continue;
            }
            // Requests are answered in turn, so with this one answered the earlier ones are done
            // too and the buffer is this thread's again.
            bAnswerPending = false;
            const CString sPath(pszAnswer);
            // Every fill signals; the watch of a folder that is still shown goes on, so that no
            // change falls between two watches.
            if (hChange != INVALID_HANDLE_VALUE && sWatched == sPath) continue;
            if (hChange != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(hChange);
            hChange = INVALID_HANDLE_VALUE;
            sWatched = sPath;
            // A folder without a path, such as a virtual one, cannot be watched; the handle stays
            // invalid and the thread waits for its two events only.
            if (!sPath.IsEmpty())
                hChange = ::FindFirstChangeNotificationW(sPath, FALSE,
                                                         FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE |
                                                             FILE_NOTIFY_CHANGE_LAST_WRITE);
            // What changed between the fill and the start of the watch would go unseen: one
            // refresh now that the folder is watched.
            if (hChange != INVALID_HANDLE_VALUE && pRefreshEnabled->load() != 0)
                ::PostMessageW(hList, WM_SHELL_LIST_CHANGED, 0, 0);
            continue;
        }
        if (dwWait == WAIT_OBJECT_0 + 2)
        {
            ::FindNextChangeNotification(hChange);
            // With the flag at 0 exactly one change is swallowed: it is set back to 1 here, and
            // the next change is posted again.
            if (pRefreshEnabled->load() != 0)
                ::PostMessageW(hList, WM_SHELL_LIST_CHANGED, 0, 0);
            else
                pRefreshEnabled->store(1); // the list's own change: swallowed
            continue;
        }
        // Leaving the loop on a failed wait as well keeps it from spinning on a handle that is no
        // longer valid.
        break; // the stop event, or a handle that went
    }
    // The thread closes everything it holds itself, since the list may have stopped waiting for
    // it.
    if (hChange != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(hChange);
    if (!bAnswerPending) delete[] pszAnswer;
    ::CloseHandle(hStop);
    ::CloseHandle(hNewFolder);
    return 0;
}

HANDLE Duplicate(HANDLE h)
{
    // Stays NULL if the duplication fails, and StartWatching tests for that.
    HANDLE hCopy = NULL;
    ::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &hCopy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    return hCopy;
}

} // namespace

IMPLEMENT_DYNAMIC(CIEShellListCtrl, CUIODListCtrl)

BEGIN_MESSAGE_MAP(CIEShellListCtrl, CUIODListCtrl)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SHELL_FOLDER_NOTIFY, OnFolderNotify)
    ON_MESSAGE(WM_SHELL_LIST_GET_FOLDER, OnGetFolder)
    ON_MESSAGE(WM_SHELL_LIST_CHANGED, OnListChanged)
    ON_MESSAGE(WM_UI_DELETE, OnDeleteFiles)
    ON_MESSAGE(WM_UI_PROPERTIES, OnProperties)
    ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

CIEShellListCtrl::CIEShellListCtrl(BOOL bDragDrop)
    : CUIODListCtrl(bDragDrop), m_psfFolder(NULL), m_pidlInternet(NULL), m_pMalloc(NULL), m_hWatchThread(NULL),
      m_hStopEvent(NULL), m_hNewFolderEvent(NULL), m_pShellDragDrop(new CIEShellDragDrop),
      m_sDefaultHeadings(kDefaultHeadings), m_nWatchCount(0), m_bCallBack(1), m_bHideExt(0),
      m_pRefreshEnabled(std::make_shared<std::atomic<BYTE>>(1)), m_bFilling(0), m_bInitialised(0),
      m_bNotifyAfterRefresh(0)
{
    // An empty record means "no folder": ReleaseFolder, StartWatching and OnGetFolder rely on its
    // NULL members.
    ZeroMemory(&m_FolderRecord, sizeof(m_FolderRecord));
    ::SHGetSpecialFolderLocation(NULL, CSIDL_INTERNET, &m_pidlInternet);
    ::SHGetMalloc(&m_pMalloc);
    m_bDropFiles = 0;
    SetEditSubItems(FALSE);
}

CIEShellListCtrl::~CIEShellListCtrl()
{
    // The rows' records need this object's allocator: they go with the window, here.
    if (m_hWnd != NULL) DestroyWindow();
    // Usually done already in OnDestroy; the watch count then makes this call do nothing.
    StopWatching();
    // Rows go before the folder and the allocator, as each holds a folder reference and memory
    // from that allocator.
    OnDeleteAllItems();
    ReleaseFolder();
    m_ShellPidl.Free(m_pidlInternet);
    if (m_pMalloc != NULL) m_pMalloc->Release();
    m_MatchingPaths.RemoveAll();
    m_ExcludedTypes.RemoveAll();
}

BOOL CIEShellListCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    DWORD dwStyle = cs.style;
    AdjustCreateStyle(dwStyle);
    cs.style = dwStyle;
    return CUIODListCtrl::PreCreateWindow(cs);
}

void CIEShellListCtrl::AdjustCreateStyle(DWORD& dwStyle)
{
    CUIODListCtrl::AdjustCreateStyle(dwStyle);
    // LVS_SHAREIMAGELISTS keeps the control from destroying the system image lists, which are not
    // its own. LVS_EDITLABELS allows the label editing that ends in RenameFile.
    dwStyle |= LVS_SHAREIMAGELISTS | LVS_EDITLABELS;
}

void CIEShellListCtrl::PreSubclassWindow()
{
    CUIODListCtrl::PreSubclassWindow();
    // The earliest point at which the window handle is set, which StartWatching requires. It is
    // reached both for a created window and for one taken over from a dialog.
    StartWatching();
}

void CIEShellListCtrl::OnDestroy()
{
    SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    SendMessage(LVM_SETIMAGELIST, LVSIL_NORMAL, 0);
    // Stopped while the window still exists, so that a folder request already under way can be
    // answered during the wait.
    StopWatching();
    CUIODListCtrl::OnDestroy();
}

// Runs once, from the first FillList, because the settings and icons are needed only when there is
// something to show.
void CIEShellListCtrl::InitOnce()
{
    CUIODListCtrl::InitOnce();
    RefreshSettings();
    InitImageLists();
    m_bInitialised = 1;
}

void CIEShellListCtrl::RefreshSettings() { m_ShellSettings.Refresh(); }

void CIEShellListCtrl::InitImageLists()
{
    SHFILEINFOW sfi;
    ZeroMemory(&sfi, sizeof(sfi));
    // The return value is the system image list itself; the path is only there to ask with.
    HIMAGELIST hSmall = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(L"C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    HIMAGELIST hLarge =
        reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(L"C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX));
    // Both sizes or neither: the control is left without icons if one is missing.
    if (hSmall == NULL || hLarge == NULL) return;
    SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(hSmall));
    SendMessage(LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(hLarge));
}

/////////////////////////////////////////////////////////////////////////////
// Folders and records

void CIEShellListCtrl::ReleaseInterface(IUnknown* pUnknown)
{
    if (pUnknown != NULL) pUnknown->Release();
}

void CIEShellListCtrl::ReleaseFolder()
{
    ReleaseInterface(m_psfFolder);
    m_psfFolder = NULL;
    ReleaseInterface(m_FolderRecord.pParentFolder);
    m_ShellPidl.Free(m_FolderRecord.pidlRel);
    m_ShellPidl.Free(m_FolderRecord.pidlFQ);
    // Cleared so that a second call finds nothing to release, and so that the record reads as "no
    // folder".
    ZeroMemory(&m_FolderRecord, sizeof(m_FolderRecord));
}

// Takes references and copies, so the caller keeps all it passed in and may free it right after.
// TRUE says that the folder was taken over, not that the fill succeeded.
BOOL CIEShellListCtrl::LoadFolderRecord(const CShellFolderRecord* pRecord, IShellFolder* psfFolder, BOOL bCallBack)
{
    if (pRecord == NULL || psfFolder == NULL) return FALSE;
    m_bCallBack = bCallBack ? 1 : 0;
    // The record may be the list's own: its parts are taken before the old folder goes.
    IShellFolder* psfParent = pRecord->pParentFolder;
    if (psfParent != NULL) psfParent->AddRef();
    // Needed before ReleaseFolder as well: the folder passed in may be the very one the list is
    // holding.
    psfFolder->AddRef();
    LPITEMIDLIST pidlRel = m_ShellPidl.CopyIDList(pRecord->pidlRel);
    LPITEMIDLIST pidlFQ = m_ShellPidl.CopyIDList(pRecord->pidlFQ);
    ReleaseFolder();
    m_FolderRecord.pParentFolder = psfParent;
    m_FolderRecord.pidlRel = pidlRel;
    m_FolderRecord.pidlFQ = pidlFQ;
    m_psfFolder = psfFolder;
    FillWithWaitCursor();
    return TRUE;
}

BOOL CIEShellListCtrl::LoadFolderFromRecord(const CShellFolderRecord* pRecord)
{
    if (pRecord == NULL) return FALSE;
    IShellFolder* psf = NULL;
    // An item below another is bound through its parent; a root has only its full list, seen from
    // the desktop.
    if (pRecord->pParentFolder != NULL)
    {
        if (FAILED(pRecord->pParentFolder->BindToObject(pRecord->pidlRel, NULL, IID_IShellFolder,
                                                        reinterpret_cast<void**>(&psf))))
            psf = NULL;
    }
    else
    {
        IShellFolder* psfDesktop = m_ShellPidl.GetDesktopFolder();
        if (psfDesktop != NULL)
        {
            // An empty list is the desktop itself, which cannot be bound from itself. The added
            // reference balances the Release at the end.
            if (pRecord->pidlFQ == NULL || CShellPidl::GetIDCount(pRecord->pidlFQ) == 0)
            {
                psf = psfDesktop;
                psf->AddRef();
            }
            else if (FAILED(psfDesktop->BindToObject(pRecord->pidlFQ, NULL, IID_IShellFolder,
                                                     reinterpret_cast<void**>(&psf))))
                psf = NULL;
        }
    }
    if (psf == NULL) return FALSE;
    // Rows loaded this way fetch their texts when they are shown.
    LoadFolderRecord(pRecord, psf, TRUE);
    psf->Release();
    return TRUE;
}

BOOL CIEShellListCtrl::LoadFolderFromPath(LPCTSTR pszPath, BOOL bCallBack)
{
    LPITEMIDLIST pidl = NULL;
    if (pszPath == NULL || FAILED(m_ShellPidl.ParseDisplayName(pszPath, &pidl)) || pidl == NULL) return FALSE;
    IShellFolder* psf = m_ShellPidl.BindToFolder(pidl);
    if (psf == NULL)
    {
        m_ShellPidl.Free(pidl);
        return FALSE;
    }
    // A record on the stack is enough, since LoadFolderRecord copies both ids. Without a parent
    // folder it has the form of a root.
    CShellFolderRecord record = {NULL, m_ShellPidl.CopyLastID(pidl), pidl, 0};
    LoadFolderRecord(&record, psf, bCallBack);
    m_ShellPidl.Free(record.pidlRel);
    m_ShellPidl.Free(pidl);
    psf->Release();
    return TRUE;
}

LRESULT CIEShellListCtrl::OnFolderNotify(WPARAM wParam, LPARAM lParam)
{
    // Only code 1001 with an object attached brings a folder; other notifications are answered and
    // ignored.
    if (wParam != 1001 || lParam == 0) return 1;
    const CShellFolderRecord* pRecord = reinterpret_cast<CRefreshShellFolder*>(lParam)->GetRecord();
    if (pRecord == NULL) return 1;
    const BOOL bInternet = m_pidlInternet != NULL && m_ShellPidl.IsEqual(NULL, pRecord->pidlFQ, m_pidlInternet);
    CWnd* pParent = GetParent();
    // The parent hears first, with 1 for the Internet folder and 0 for another one, and so can
    // react before the list changes.
    if (pParent != NULL) pParent->SendMessage(WM_SHELL_FOLDER_NOTIFY, 1002, bInternet ? 1 : 0);
    // For the Internet folder the list keeps what it shows.
    if (!bInternet) LoadFolderFromRecord(pRecord);
    return 1;
}

/////////////////////////////////////////////////////////////////////////////
// Filling

BOOL CIEShellListCtrl::HasShellDetails() const { return m_ShellDetails.IsValid(); }

BOOL CIEShellListCtrl::FillWithWaitCursor()
{
    CWaitCursor wait;
    // Refills from the list's own record and in the mode last chosen, so Refresh needs no
    // arguments.
    return FillList(&m_FolderRecord, m_bCallBack);
}

CString CIEShellListCtrl::GetShellHeadings()
{
    CString sHeadings;
    if (!m_ShellDetails.IsValid()) return sHeadings;
    // The number of columns is not known beforehand: the folder refuses the first number past its
    // last column, and that ends the loop.
    for (UINT nCol = 0;; ++nCol)
    {
        SHELLDETAILS details;
        ZeroMemory(&details, sizeof(details));
        if (FAILED(m_ShellDetails.GetDetailsOf(NULL, nCol, &details))) break;
        LPWSTR pszTitle = NULL;
        m_ShellPidl.StrRetToStr(details.str, NULL, &pszTitle);
        // The separator is written even if a title is missing, as in "Name||Type". Otherwise later
        // headings would slip to a wrong column number.
        if (nCol > 0) sHeadings += L"|";
        if (pszTitle != NULL) sHeadings += pszTitle;
        m_ShellPidl.Free(pszTitle);
    }
    return sHeadings;
}

void CIEShellListCtrl::InitColumns()
{
    CString sHeadings = GetShellHeadings();
    // A folder that names no columns gets the standard four, whose texts come from GetColumnText.
    if (sHeadings.IsEmpty()) sHeadings = m_sDefaultHeadings;
    InitListCtrl(sHeadings, NULL);
}

// Sets up columns and style for the current folder, then turns each enumerated id that passes
// IncludeItem into a row record. In callback mode the row stays without text until it is drawn;
// otherwise its texts are fetched and stored right here.
BOOL CIEShellListCtrl::FillList(const CShellFolderRecord* pRecord, BOOL bCallBack)
{
    CWaitCursor wait;
    if (!m_bInitialised) InitOnce();
    if (m_psfFolder == NULL || pRecord == NULL) return FALSE;

    // Cleared first: if the new folder offers no details, those of the previous one must not
    // answer for it.
    m_ShellDetails.Set(NULL);
    IShellFolder2* psf2 = NULL;
    // The newer interface is tried first; only without it is the folder asked for the older
    // details object.
    if (SUCCEEDED(m_psfFolder->QueryInterface(IID_IShellFolder2, reinterpret_cast<void**>(&psf2))) && psf2 != NULL)
    {
        m_ShellDetails.Set(psf2);
        psf2->Release();
    }
    else
    {
        IUnknown* pDetails = NULL;
        if (SUCCEEDED(m_psfFolder->CreateViewObject(m_hWnd, kIID_IShellDetails, reinterpret_cast<void**>(&pDetails))) &&
            pDetails != NULL)
        {
            m_ShellDetails.Set(pDetails);
            pDetails->Release();
        }
    }
    InitColumns();

    const DWORD kHot = LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE | LVS_EX_UNDERLINEHOT;
    // In single-click mode rows track the mouse and open on one click. OnDblClick reads the same
    // setting, so one click or two opens a row, not both.
    SetExtendedStyleFlag(kHot, m_ShellSettings.DoubleClickInWebView() ? FALSE : TRUE);

    // The same rule for hidden items as in the folder tree, but for non-folders: folders do not
    // become rows here.
    const DWORD dwFlags = (m_ShellSettings.ShowAllObjects() && !m_ShellSettings.ShowSysFiles())
                              ? SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN
                              : SHCONTF_NONFOLDERS;
    CWnd* pParent = GetParent();
    IEnumIDList* pEnum = NULL;
    if (FAILED(m_psfFolder->EnumObjects(pParent != NULL ? pParent->m_hWnd : NULL, dwFlags, &pEnum)) || pEnum == NULL)
        return FALSE;
    // A fill begun beforehand has already emptied the list and will be ended by whoever began it.
    // This call then only adds its rows, and sorting waits for that end.
    const BOOL bOwnFill = !m_bFilling;
    if (bOwnFill) BeginFill();

    LPITEMIDLIST pidl = NULL;
    ULONG nFetched = 0;
    while (pEnum->Next(1, &pidl, &nFetched) == S_OK && nFetched == 1)
    {
        LPCITEMIDLIST pidlConst = pidl;
        SFGAOF attributes = kRowAttributes;
        // Unknown attributes do not keep an item out; it is shown as a plain row.
        if (FAILED(m_psfFolder->GetAttributesOf(1, &pidlConst, &attributes))) attributes = 0;
        if (IncludeItem(m_psfFolder, pidl, attributes) && m_pMalloc != NULL)
        {
            // Raw memory without a constructor: the fields are set one by one below, and
            // FreeRowRecord takes them apart again.
            CShellListRowRecord* pRow =
                static_cast<CShellListRowRecord*>(m_pMalloc->Alloc(sizeof(CShellListRowRecord)));
            if (pRow != NULL)
            {
                pRow->pFolder = m_psfFolder;
                m_psfFolder->AddRef();
                // A copy, because the enumerated id is freed at the end of each round.
                pRow->pidlRel = m_ShellPidl.CopyIDList(pidl);
                pRow->pidlFQ = m_ShellPidl.Concat(pRecord->pidlFQ, pidl);
                pRow->attributes = attributes;
                // OnGetDispInfo creates the cache when the row is first asked for something.
                pRow->pCache = NULL;
                // The array is what owns the rows; OnDeleteAllItems frees them from here.
                m_Rows.Add(pRow);
                if (bCallBack)
                {
                    const int nItem = AddItem(reinterpret_cast<DWORD_PTR>(pRow), -1);
                    if ((attributes & SFGAO_COMPRESSED) && m_ShellSettings.ShowCompColor())
                        SetItemTextColour(nItem, 0, kCompressedColour);
                    else
                        ResetItemTextColour(nItem, -1);
                }
                else
                {
                    const int nItem = AddStrItem(0);
                    SetItemUserData(nItem, reinterpret_cast<DWORD_PTR>(pRow), FALSE);
                    // OnGetDispInfo passes the request to the base while the flag is 0. It is
                    // raised just for this row, so that the texts come through the same code as in
                    // callback mode.
                    m_bCallBack = 1;
                    for (int nCol = 0; nCol < GetColumnCount(); ++nCol)
                    {
                        // Fresh and empty for each column, so a column without text does not
                        // repeat the one before it.
                        wchar_t szText[MAX_PATH] = {};
                        NMLVDISPINFO info;
                        ZeroMemory(&info, sizeof(info));
                        info.hdr.hwndFrom = m_hWnd;
                        info.hdr.code = LVN_GETDISPINFOW;
                        // The icon belongs to the row as a whole and is asked for with the first
                        // column only.
                        info.item.mask = LVIF_TEXT | (nCol == 0 ? LVIF_IMAGE : 0);
                        info.item.iItem = nItem;
                        info.item.iSubItem = nCol;
                        info.item.pszText = szText;
                        info.item.cchTextMax = MAX_PATH;
                        // OnGetDispInfo finds the row record through this value, just as for a
                        // real notification.
                        info.item.lParam = reinterpret_cast<LPARAM>(GetRowData(nItem));
                        OnGetDispInfo(&info);
                        SetItemText(nItem, nCol, static_cast<LPCTSTR>(szText), e_Text);
                        if (nCol == 0) SetItemImage(nItem, info.item.iImage);
                    }
                    // Lowered again before the next row is added, since this fill stores its
                    // texts.
                    m_bCallBack = 0;
                }
            }
        }
        m_ShellPidl.Free(pidl);
    }
    pEnum->Release();
    if (bOwnFill) EndFill();
    return TRUE;
}

void CIEShellListCtrl::BeginFill()
{
    m_bFilling = 1;
    DeleteAllItems();
    // Tells the watch thread at each fill. It asks for the path and keeps its present watch if the
    // folder is still the same.
    if (m_hNewFolderEvent != NULL) ::SetEvent(m_hNewFolderEvent);
    // Without a real pattern IncludeItem does not look at the collected paths, so the disk search
    // is spared.
    if (m_sFileSpec.IsEmpty() || m_sFileSpec == L"*.*" || m_sFileSpec == L"*") return;
    m_MatchingPaths.RemoveAll();
    CString sFolder;
    m_ShellPidl.GetDisplayName(m_FolderRecord.pidlFQ, sFolder, NULL, SHGDN_FORPARSING);
    if (sFolder.IsEmpty() || sFolder[sFolder.GetLength() - 1] != L'\\') sFolder += L"\\";
    for (int nPos = 0; nPos < m_sFileSpec.GetLength();)
    {
        const CString sSpec = NextFileSpec(m_sFileSpec, nPos);
        // Two separators in a row give an empty pattern. The position has moved on by then, so the
        // loop still ends.
        if (sSpec.IsEmpty()) continue;
        CFileFind finder;
        BOOL bMore = finder.FindFile(sFolder + sSpec);
        while (bMore)
        {
            // CFileFind gives a path only after FindNextFile, whose result tells whether another
            // match follows. The last match is therefore added in the round that sets bMore to
            // FALSE.
            bMore = finder.FindNextFile();
            m_MatchingPaths.AddTail(finder.GetFilePath());
        }
    }
}

// Cuts one pattern out at nPos and leaves nPos behind the separator. "*.txt;*.doc" gives "*.txt"
// with nPos 6, then "*.doc" with nPos 11, the length, which ends the caller's loop. Blanks around
// a pattern are kept.
CString CIEShellListCtrl::NextFileSpec(const CString& sSpecs, int& nPos)
{
    const int nStart = nPos;
    while (nPos < sSpecs.GetLength() && sSpecs[nPos] != L';' && sSpecs[nPos] != L',') ++nPos;
    CString sSpec = sSpecs.Mid(nStart, nPos - nStart).Left(MAX_PATH - 1);
    if (nPos < sSpecs.GetLength()) ++nPos;
    return sSpec;
}

void CIEShellListCtrl::EndFill()
{
    m_bFilling = 0;
    // Rows arrive in the folder's enumeration order, so one sort at the end takes the place of
    // sorting at each insertion.
    Sort();
    AutoSizeColumns();
}

void CIEShellListCtrl::AutoSizeColumns()
{
    // Widths are fitted only in the mode where the rows hold their texts.
    if (m_bCallBack) return;
    for (int nCol = 0; nCol < GetColumnCount(); ++nCol) SetColumnWidth(nCol, LVSCW_AUTOSIZE);
}

BOOL CIEShellListCtrl::IncludeItem(IShellFolder* psfFolder, LPCITEMIDLIST pidl, SFGAOF)
{
    const BOOL bAll = m_sFileSpec == L"*.*" || m_sFileSpec == L"*";
    if ((m_sFileSpec.IsEmpty() || bAll) && m_ExcludedTypes.IsEmpty()) return TRUE;
    BOOL bMatch = FALSE;
    if (bAll)
        bMatch = TRUE;
    else if (!m_sFileSpec.IsEmpty())
    {
        // A row passes if its parsing name is among the paths that BeginFill collected. The match
        // is exact, so both sides must spell the path alike.
        CString sPath;
        if (m_ShellPidl.GetDisplayNameOf(psfFolder, pidl, SHGDN_FORPARSING, sPath))
            for (POSITION pos = m_MatchingPaths.GetHeadPosition(); pos != NULL && !bMatch;)
                bMatch = m_MatchingPaths.GetNext(pos) == sPath;
    }
    if (bMatch && !m_ExcludedTypes.IsEmpty())
    {
        LPITEMIDLIST pidlFQ = m_ShellPidl.Concat(m_FolderRecord.pidlFQ, pidl);
        SHFILEINFOW sfi;
        ZeroMemory(&sfi, sizeof(sfi));
        ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidlFQ), 0, &sfi, sizeof(sfi), SHGFI_PIDL | SHGFI_TYPENAME);
        m_ShellPidl.Free(pidlFQ);
        // Types are excluded by the description the shell shows, not by file extension, so entries
        // must be spelled as the shell spells them.
        if (m_ExcludedTypes.Find(sfi.szTypeName) != NULL) bMatch = FALSE;
    }
    return bMatch;
}

/////////////////////////////////////////////////////////////////////////////
// Rows and their texts

CShellListRowRecord* CIEShellListCtrl::GetRowRecord(int nItem) const
{
    return reinterpret_cast<CShellListRowRecord*>(GetItemUserData(nItem));
}

// Releases what FillList gave the row. The cache was made with new and is deleted; the record came
// from the shell allocator and goes back there. The two must not be mixed.
void CIEShellListCtrl::FreeRowRecord(CShellListRowRecord* pRow)
{
    if (pRow == NULL) return;
    ReleaseInterface(pRow->pFolder);
    m_ShellPidl.Free(pRow->pidlRel);
    m_ShellPidl.Free(pRow->pidlFQ);
    if (pRow->pCache != NULL)
    {
        m_ShellPidl.Free(pRow->pCache->pidlFQ);
        delete pRow->pCache;
    }
    if (m_pMalloc != NULL) m_pMalloc->Free(pRow);
}

void CIEShellListCtrl::OnDeleteAllItems()
{
    for (INT_PTR i = 0; i < m_Rows.GetSize(); ++i) FreeRowRecord(m_Rows[i]);
    // Emptied after freeing, so that a further call, as in the destructor, finds no row twice.
    m_Rows.RemoveAll();
}

CString CIEShellListCtrl::GetPathName(int nItem) const
{
    // -1 stands for the first selected row. If there is none it stays -1, and the result is an
    // empty string.
    if (nItem == -1) nItem = GetNextItem(-1, LVNI_SELECTED);
    const CShellListRowRecord* pRow = nItem >= 0 ? GetRowRecord(nItem) : NULL;
    wchar_t szPath[MAX_PATH] = {};
    if (pRow == NULL || !::SHGetPathFromIDListW(pRow->pidlFQ, szPath)) return CString();
    return CString(szPath);
}

void CIEShellListCtrl::StripExtension(CString& sText)
{
    // Stops before index 0, so a leading dot is no extension: ".profile" stays whole, while
    // "a.tar.gz" becomes "a.tar".
    for (int i = sText.GetLength() - 1; i > 0; --i)
        if (sText[i] == L'.')
        {
            sText = sText.Left(i);
            return;
        }
}

BOOL CIEShellListCtrl::OnGetDispInfo(NMLVDISPINFO* pDispInfo)
{
    // Rows with stored texts are the base's business; only callback rows are answered from the
    // folder.
    if (!m_bCallBack || m_psfFolder == NULL) return CUIODListCtrl::OnGetDispInfo(pDispInfo);
    const CUIListCtrlData* pData = reinterpret_cast<const CUIListCtrlData*>(pDispInfo->item.lParam);
    CShellListRowRecord* pRow = pData != NULL ? reinterpret_cast<CShellListRowRecord*>(pData->GetExtData()) : NULL;
    if (pRow == NULL) return FALSE;
    // Built at the first request and kept with the row, so that scrolling does not ask the shell
    // again for each repaint.
    if (pRow->pCache == NULL)
    {
        pRow->pCache = new CShellListTextCache;
        pRow->pCache->texts.SetSize(GetColumnCount());
        pRow->pCache->pidlFQ = m_ShellPidl.Concat(m_FolderRecord.pidlFQ, pRow->pidlRel);
        // -1 marks an icon not yet looked up; 0 would be a valid index.
        pRow->pCache->nIcon = -1;
    }
    CShellListTextCache* pCache = pRow->pCache;
    if (pDispInfo->item.mask & LVIF_IMAGE)
    {
        if (pCache->nIcon == -1)
        {
            SHFILEINFOW sfi;
            ZeroMemory(&sfi, sizeof(sfi));
            ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pCache->pidlFQ), 0, &sfi, sizeof(sfi),
                             SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
            pCache->nIcon = sfi.iIcon;
        }
        pDispInfo->item.iImage = pCache->nIcon;
        if (pRow->attributes & SFGAO_GHOSTED)
        {
            // State bits count only if the mask says they were supplied, so it is widened beyond
            // what the control asked for.
            pDispInfo->item.mask |= LVIF_STATE;
            pDispInfo->item.stateMask |= LVIS_CUT;
            pDispInfo->item.state |= LVIS_CUT;
        }
        if (pRow->attributes & SFGAO_LINK)
        {
            pDispInfo->item.mask |= LVIF_STATE;
            pDispInfo->item.stateMask |= LVIS_OVERLAYMASK;
            // Overlay bits are replaced, not added: 0x100 on top of 0x200 would give 0x300, a
            // different overlay.
            pDispInfo->item.state = (pDispInfo->item.state & ~LVIS_OVERLAYMASK) | INDEXTOOVERLAYMASK(2);
        }
        // Comes after the link test on purpose: a row that is both ends with the share overlay,
        // 0x100.
        if (pRow->attributes & SFGAO_SHARE)
        {
            pDispInfo->item.mask |= LVIF_STATE;
            pDispInfo->item.stateMask |= LVIS_OVERLAYMASK;
            pDispInfo->item.state = (pDispInfo->item.state & ~LVIS_OVERLAYMASK) | INDEXTOOVERLAYMASK(1);
        }
    }
    if (!(pDispInfo->item.mask & LVIF_TEXT)) return TRUE;
    const int nCol = pDispInfo->item.iSubItem;
    if (nCol < 0) return TRUE;
    // The cache was sized by the column count at the time it was made; columns may have been added
    // since.
    if (nCol >= pCache->texts.GetSize()) pCache->texts.SetSize(nCol + 1);
    if (m_ShellDetails.IsValid())
    {
        CString& sText = pCache->texts[nCol];
        if (nCol == 0)
        {
            // An empty text stands for "not fetched yet". A text that really is empty is therefore
            // fetched again at each request.
            if (sText.IsEmpty())
            {
                m_ShellPidl.GetDisplayNameOf(pRow->pFolder, pRow->pidlRel, SHGDN_NORMAL, sText);
                if (m_bHideExt) StripExtension(sText);
            }
        }
        else if (sText.IsEmpty())
        {
            SHELLDETAILS details;
            ZeroMemory(&details, sizeof(details));
            if (SUCCEEDED(m_ShellDetails.GetDetailsOf(pRow->pidlRel, static_cast<UINT>(nCol), &details)))
            {
                LPWSTR pszText = NULL;
                // The text may come as an offset into the id itself, which is why the row's id is
                // passed along.
                m_ShellPidl.StrRetToStr(details.str, pRow->pidlRel, &pszText);
                if (pszText != NULL) sText = pszText;
                m_ShellPidl.Free(pszText);
            }
        }
        // The control owns the buffer, and the copy is cut to its size, terminator included.
        if (pDispInfo->item.pszText != NULL && pDispInfo->item.cchTextMax > 0)
            ::lstrcpynW(pDispInfo->item.pszText, sText, pDispInfo->item.cchTextMax);
        return TRUE;
    }
    // Without a details object the four standard columns are worked out here.
    GetColumnText(pCache, pDispInfo, pRow);
    return TRUE;
}

// Hook for derived lists: TRUE means that the text has been supplied and the standard columns are
// skipped.
BOOL CIEShellListCtrl::GetCustomColumnText(CShellListTextCache*, NMLVDISPINFO*, CShellListRowRecord*) { return FALSE; }

void CIEShellListCtrl::GetColumnText(CShellListTextCache* pCache, NMLVDISPINFO* pDispInfo, CShellListRowRecord* pRow)
{
    if (GetCustomColumnText(pCache, pDispInfo, pRow)) return;
    const int nCol = pDispInfo->item.iSubItem;
    if (nCol >= pCache->texts.GetSize()) pCache->texts.SetSize(nCol + 1);
    switch (nCol)
    {
        case 0:
            if (pCache->texts[0].IsEmpty())
            {
                m_ShellPidl.GetDisplayNameOf(pRow->pFolder, pRow->pidlRel, SHGDN_NORMAL, pCache->texts[0]);
                if (m_bHideExt) StripExtension(pCache->texts[0]);
            }
            break;
        case 1:
        case 3:
            // The array must have its full size before references to elements 1 and 3 are passed
            // on; growing it later would leave them dangling.
            if (pCache->texts.GetSize() < 4) pCache->texts.SetSize(4);
            // One look at the file yields both size and date, so whichever column is asked for
            // first fills both. Both are tested because a directory has a date but no size.
            if (pCache->texts[1].IsEmpty() && pCache->texts[3].IsEmpty())
                GetSizeAndDate(pCache->pidlFQ, pCache->texts[1], pCache->texts[3]);
            break;
        case 2:
            if (pCache->texts[2].IsEmpty())
            {
                SHFILEINFOW sfi;
                ZeroMemory(&sfi, sizeof(sfi));
                ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pCache->pidlFQ), 0, &sfi, sizeof(sfi),
                                 SHGFI_PIDL | SHGFI_TYPENAME);
                pCache->texts[2] = sfi.szTypeName;
            }
            break;
        // Columns past the fourth show whatever the cache holds for them, which is empty unless
        // something else has filled it.
        default: break;
    }
    if (pDispInfo->item.pszText != NULL && pDispInfo->item.cchTextMax > 0)
        ::lstrcpynW(pDispInfo->item.pszText, pCache->texts[nCol], pDispInfo->item.cchTextMax);
}

void CIEShellListCtrl::GetSizeAndDate(LPCITEMIDLIST pidlFQ, CString& sSize, CString& sDate)
{
    CString sPath;
    m_ShellPidl.GetDisplayName(pidlFQ, sPath, NULL, SHGDN_FORPARSING);
    // Three characters or fewer is a drive root such as C:\, which FindFirstFile cannot look up.
    if (sPath.GetLength() <= 3) return;
    WIN32_FIND_DATAW fd;
    HANDLE hFind = ::FindFirstFileW(sPath, &fd);
    // Items that are not files on a disk end here and keep both texts empty.
    if (hFind == INVALID_HANDLE_VALUE) return;
    ::FindClose(hFind);
    // Directories get a date only.
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    {
        // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes. The cast
        // must come before the shift, or the high half would be lost.
        const ULONGLONG nBytes = (static_cast<ULONGLONG>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        // Rounded up to whole kilobytes and never below 1: 0 and 1024 bytes give 1, 1025 bytes
        // give 2048 / 1024 = 2.
        const ULONGLONG nKB = nBytes <= 1024 ? 1 : (nBytes + 1023) / 1024;
        sSize.Format(L"%I64u", nKB);
        FormatNumberText(sSize);
        // The unit is added only after the digits have been formatted as a number.
        sSize += L" KB";
    }
    FILETIME ft = fd.ftLastWriteTime;
    // A file system that keeps no write time reports zero; the creation time is shown instead.
    if (ft.dwLowDateTime == 0 && ft.dwHighDateTime == 0) ft = fd.ftCreationTime;
    sDate = CLocaleInfo::Instance().FormatFileTime(ft);
}

/////////////////////////////////////////////////////////////////////////////
// Sorting

PFNLVCOMPARE CIEShellListCtrl::GetCompareFunc() { return m_bCallBack ? CompareRows : CUIODListCtrl::GetCompareFunc(); }

int CALLBACK CIEShellListCtrl::CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    const CUIListCtrlData* pData1 = reinterpret_cast<const CUIListCtrlData*>(lParam1);
    const CUIListCtrlData* pData2 = reinterpret_cast<const CUIListCtrlData*>(lParam2);
    const CUIODListCtrlSortInfo* pInfo = reinterpret_cast<const CUIODListCtrlSortInfo*>(lParamSort);
    if (pData1 == NULL || pData2 == NULL || pInfo == NULL) return 0;
    const CShellListRowRecord* pRow1 = reinterpret_cast<const CShellListRowRecord*>(pData1->GetExtData());
    const CShellListRowRecord* pRow2 = reinterpret_cast<const CShellListRowRecord*>(pData2->GetExtData());
    if (pRow1 == NULL || pRow2 == NULL || pRow1->pFolder == NULL) return 0;
    // The column number travels in the first argument, so the folder itself decides how that
    // column sorts, for instance sizes by value rather than by their text.
    HRESULT hr = pRow1->pFolder->CompareIDs(static_cast<LPARAM>(pInfo->GetColumn()), pRow1->pidlRel, pRow2->pidlRel);
    if (FAILED(hr)) return 0;
    const int nOrder = static_cast<short>(HRESULT_CODE(hr));
    // Descending order is the same comparison with its sign turned; equal rows stay equal.
    return pInfo->Ascending() ? nOrder : -nOrder;
}

/////////////////////////////////////////////////////////////////////////////
// Watching

void CIEShellListCtrl::EnableWatching(BOOL bEnable)
{
    if (bEnable)
        StartWatching();
    else
        StopWatching();
}

BOOL CIEShellListCtrl::IsWatchThreadRunning() const
{
    // Waiting for zero time only looks: a thread handle is signalled once the thread has ended, so
    // a timeout means that it is still running.
    return m_hWatchThread != NULL && ::WaitForSingleObject(m_hWatchThread, 0) == WAIT_TIMEOUT;
}

void CIEShellListCtrl::StartWatching()
{
    // One thread at a time, and none before there is a window for it to ask.
    if (m_nWatchCount != 0 || m_hWnd == NULL) return;
    // Events of this thread's own: a thread that outlived the stop's wait still has its stop
    // set, and takes no new folder meant for its successor.
    m_hStopEvent = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    // This event resets itself, so each signal leads to one folder request. The stop event is of
    // the manual kind and stays set once set, however late the thread looks at it.
    m_hNewFolderEvent = ::CreateEventW(NULL, FALSE, FALSE, NULL);
    // The thread gets duplicates, so either side can close its own handles without regard to the
    // other.
    ListWatchParams* pParams =
        new ListWatchParams{Duplicate(m_hStopEvent), Duplicate(m_hNewFolderEvent), m_hWnd, m_pRefreshEnabled};
    // Created suspended: were it running, it could end and free its object before the handle has
    // been duplicated below.
    CWinThread* pThread =
        pParams->hStop != NULL && pParams->hNewFolder != NULL
            ? AfxBeginThread(ShellListWatchThread, pParams, THREAD_PRIORITY_IDLE, 0, CREATE_SUSPENDED, NULL)
            : NULL;
    // The thread frees its own object when it ends; the list waits on a handle of its own.
    m_hWatchThread = pThread != NULL ? Duplicate(pThread->m_hThread) : NULL;
    if (m_hWatchThread == NULL)
    {
        if (pThread != NULL)
        {
            // Without a handle to wait on, the thread is not started: it ends at once.
            ::SetEvent(pParams->hStop);
            pThread->ResumeThread();
        }
        else
        {
            // No thread exists to take over the duplicates and their object, so they are released
            // here.
            if (pParams->hStop != NULL) ::CloseHandle(pParams->hStop);
            if (pParams->hNewFolder != NULL) ::CloseHandle(pParams->hNewFolder);
            delete pParams;
        }
        CloseWatchEvents();
        return;
    }
    m_nWatchCount = 1;
    pThread->ResumeThread();
    // A folder shown before the thread ran is watched from now on.
    if (m_FolderRecord.pidlFQ != NULL) ::SetEvent(m_hNewFolderEvent);
}

void CIEShellListCtrl::StopWatching()
{
    // Makes a repeated stop harmless, as when the destructor follows OnDestroy.
    if (m_nWatchCount == 0) return;
    ::SetEvent(m_hStopEvent);
    // The thread may be waiting for this thread to answer its folder request: sent messages are
    // answered while waiting.
    const DWORD dwStart = ::GetTickCount();
    for (;;)
    {
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to
        // 0x00000010 it gives 32 ms.
        const DWORD dwElapsed = ::GetTickCount() - dwStart;
        if (dwElapsed >= kStopWaitMs) break;
        const DWORD dwWait =
            ::MsgWaitForMultipleObjects(1, &m_hWatchThread, FALSE, kStopWaitMs - dwElapsed, QS_SENDMESSAGE);
        // Only a waiting sent message keeps the loop going. The thread's end, the time limit and a
        // failed wait all leave it.
        if (dwWait != WAIT_OBJECT_0 + 1) break;
        // Peeking is what lets sent messages through to their handler; nothing is removed, so
        // posted messages stay queued for the normal loop.
        MSG msg;
        ::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // A thread still running holds nothing of the list: it ends on its own stop event, frees its
    // own object and closes its own events.
    ::CloseHandle(m_hWatchThread);
    m_hWatchThread = NULL;
    // These are the list's own handles only; the thread keeps its duplicates.
    CloseWatchEvents();
    m_nWatchCount = 0;
}

void CIEShellListCtrl::CloseWatchEvents()
{
    // Pointers to the members rather than their values, so that the loop can also reset them to
    // NULL.
    HANDLE* events[] = {&m_hStopEvent, &m_hNewFolderEvent};
    for (HANDLE* phEvent : events)
    {
        if (*phEvent != NULL) ::CloseHandle(*phEvent);
        *phEvent = NULL;
    }
}

LRESULT CIEShellListCtrl::OnGetFolder(WPARAM wParam, LPARAM)
{
    // The buffer belongs to the watch thread and holds MAX_PATH characters, the size
    // SHGetPathFromIDList requires.
    LPWSTR pszBuffer = reinterpret_cast<LPWSTR>(wParam);
    if (pszBuffer == NULL) return 1;
    pszBuffer[0] = 0;
    // The text is cleared again on failure, so the thread sees either a path or an empty string,
    // which means there is nothing to watch.
    if (m_FolderRecord.pidlFQ != NULL && !::SHGetPathFromIDListW(m_FolderRecord.pidlFQ, pszBuffer)) pszBuffer[0] = 0;
    return 1;
}

LRESULT CIEShellListCtrl::OnListChanged(WPARAM, LPARAM)
{
    // Tested again although the thread looked at the flag: the message was posted, and refreshing
    // may have been switched off while it waited in the queue.
    if (!IsRefreshEnabled()) return 1;
    Refresh();
    if (m_bNotifyAfterRefresh)
    {
        // Code 1003 tells the parent that the list was refilled after a change. The text is lent
        // for the duration of the call.
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->SendMessage(WM_SHELL_FOLDER_NOTIFY, 1003,
                                 reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(m_sRefreshText)));
    }
    return 1;
}

void CIEShellListCtrl::Refresh()
{
    if (m_psfFolder == NULL) return;
    // Switched off for the length of the refill, together with drawing.
    SetRefreshEnabled(FALSE);
    SetRedraw(FALSE);
    // Only the position of the first selected row is remembered, so after a change another file
    // may stand there.
    const int nSelected = GetNextItem(-1, LVNI_SELECTED);
    FillWithWaitCursor();
    // The folder may have become shorter; then nothing is selected.
    if (nSelected >= 0 && nSelected < GetItemCount())
    {
        SelectItem(nSelected);
        LRESULT result = 0;
        // The handler is called directly so that the selection handling runs for the refilled row.
        OnSelChanged(nSelected, &result);
    }
    SetRedraw(TRUE);
    SetRefreshEnabled(TRUE);
}

LRESULT CIEShellListCtrl::OnSettingChange(WPARAM, LPARAM)
{
    // Read first, since the refill uses the settings for hidden files, colours and clicks.
    RefreshSettings();
    Refresh();
    return 1;
}

LRESULT CIEShellListCtrl::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    // The list has no status line of its own; the text is passed up, and without a parent the
    // answer is 0.
    return pParent != NULL ? pParent->SendMessage(WM_SETMESSAGESTRING, wParam, lParam) : 0;
}

/////////////////////////////////////////////////////////////////////////////
// Shell commands

BOOL CIEShellListCtrl::RunShellExecute(SHELLEXECUTEINFOW* pInfo) { return ::ShellExecuteExW(pInfo); }

BOOL CIEShellListCtrl::ExecuteItem(int nItem, LPCTSTR pszVerb)
{
    const CShellListRowRecord* pRow = nItem >= 0 ? GetRowRecord(nItem) : NULL;
    SHELLEXECUTEINFOW sei;
    ZeroMemory(&sei, sizeof(sei));
    sei.cbSize = sizeof(sei);
    // Lets the shell act on the id list through the item's own context menu commands, so items
    // without a file path can be run as well.
    sei.fMask = SEE_MASK_INVOKEIDLIST;
    sei.hwnd = m_hWnd;
    // NULL stands for the item's default command, which is what double-click and Return use.
    sei.lpVerb = pszVerb;
    sei.lpIDList = pRow != NULL ? pRow->pidlFQ : NULL;
    sei.nShow = SW_SHOW;
    return RunShellExecute(&sei);
}

BOOL CIEShellListCtrl::OnDblClick(NMHDR* pNMHDR)
{
    // In single-click mode the double-click is left unhandled.
    if (!m_ShellSettings.DoubleClickInWebView()) return FALSE;
    const NMITEMACTIVATE* pActivate = reinterpret_cast<const NMITEMACTIVATE*>(pNMHDR);
    ExecuteItem(pActivate->iItem, NULL);
    return TRUE;
}

BOOL CIEShellListCtrl::OnReturn(NMHDR*)
{
    // With several rows selected, the one with the focus is opened; only without such a row is the
    // first selected one taken.
    int nItem = GetNextItem(-1, LVNI_FOCUSED | LVNI_SELECTED);
    if (nItem == -1) nItem = GetNextItem(-1, LVNI_SELECTED);
    ExecuteItem(nItem, NULL);
    return TRUE;
}

void CIEShellListCtrl::OnBackspace(int) { SkinlessAfxMessageBox(L"Needs to be implemented", MB_OK); }

int CIEShellListCtrl::FileOperation(UINT wFunc, const CStringArray& from, const CString& sTo, FILEOP_FLAGS fFlags)
{
    if (sTo.GetLength() >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    // The shell expects paths that each end in a null, with one more null closing the list:
    // C:\a.txt, 0, C:\b.txt, 0, 0.
    std::vector<wchar_t> fromList;
    for (INT_PTR i = 0; i < from.GetSize(); ++i)
    {
        const CString& sPath = from[i];
        // An empty path would look like the end of the list and cut off the rest, so the whole
        // operation is refused. This also catches rows without a file path, for which GetPathName
        // returns an empty string.
        if (sPath.IsEmpty() || sPath.GetLength() >= MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
        fromList.insert(fromList.end(), static_cast<LPCWSTR>(sPath), static_cast<LPCWSTR>(sPath) + sPath.GetLength());
        fromList.push_back(0);
    }
    // Without paths the list would lack its first terminator, so the call is not made.
    if (fromList.empty()) return ERROR_INVALID_PARAMETER;
    fromList.push_back(0);
    std::vector<wchar_t> toList(static_cast<LPCWSTR>(sTo), static_cast<LPCWSTR>(sTo) + sTo.GetLength());
    toList.push_back(0);
    toList.push_back(0);
    SHFILEOPSTRUCTW op;
    ZeroMemory(&op, sizeof(op));
    op.hwnd = m_hWnd;
    op.wFunc = wFunc;
    op.pFrom = fromList.data();
    // A delete has no target. The vectors may supply the pointers because they live until the call
    // has returned.
    op.pTo = sTo.IsEmpty() ? NULL : toList.data();
    op.fFlags = fFlags;
    return RunFileOperation(&op);
}

int CIEShellListCtrl::RunFileOperation(SHFILEOPSTRUCTW* pOperation) { return ::SHFileOperationW(pOperation); }

LRESULT CIEShellListCtrl::OnDeleteFiles(WPARAM, LPARAM)
{
    if (GetSelectedCount() == 0) return 0;
    CStringArray paths;
    // All paths are gathered before the operation starts, because the rows they come from are
    // replaced by the refresh.
    for (int nItem = GetNextItem(-1, LVNI_SELECTED); nItem != -1; nItem = GetNextItem(nItem, LVNI_SELECTED))
        paths.Add(GetPathName(nItem));
    SetRefreshEnabled(FALSE);
    // With Shift held the files are deleted for good; otherwise they go where the deletion can be
    // undone.
    const FILEOP_FLAGS fFlags = (::GetKeyState(VK_SHIFT) & 0x8000) ? 0 : FOF_ALLOWUNDO;
    // After a failure watching must be switched on again here. On success Refresh does so at its
    // end.
    if (FileOperation(FO_DELETE, paths, CString(), fFlags) != 0)
        SetRefreshEnabled(TRUE);
    else
        Refresh(); // the rows of the deleted files go at once
    return 1;
}

LRESULT CIEShellListCtrl::OnProperties(WPARAM, LPARAM)
{
    if (GetSelectedCount() == 0) return 0;
    // One properties window is opened for each selected row.
    for (int nItem = GetNextItem(-1, LVNI_SELECTED); nItem != -1; nItem = GetNextItem(nItem, LVNI_SELECTED))
    {
        const CString sPath = GetPathName(nItem);
        SHELLEXECUTEINFOW sei;
        ZeroMemory(&sei, sizeof(sei));
        sei.cbSize = sizeof(sei);
        sei.fMask = SEE_MASK_INVOKEIDLIST;
        sei.hwnd = m_hWnd;
        sei.lpVerb = L"properties";
        sei.lpFile = sPath;
        sei.nShow = SW_SHOW;
        RunShellExecute(&sei);
    }
    return 1;
}

BOOL CIEShellListCtrl::RenameFile(int nItem, int nCol, const CString& sText)
{
    // Only the first column is the file's name; edits elsewhere are for the base to judge.
    if (nCol != 0) return CUIODListCtrl::CanRenameItem(nItem, nCol, sText);
    const CString sOld = GetPathName(nItem);
    if (sOld.IsEmpty() || sOld.GetLength() >= MAX_PATH) return FALSE;
    CSplitPath oldPath(sOld);
    // While extensions are hidden the user edits the bare name and the old extension is kept:
    // a.txt renamed to "b" becomes b.txt.
    CString sName = sText, sExt = oldPath.GetExtension();
    if (m_ShellSettings.ShowExtensions())
    {
        if (sText.GetLength() >= MAX_PATH) return FALSE;
        // With extensions shown the typed text supplies both parts: "b.doc" gives b and .doc, and
        // "b" alone drops the extension.
        CSplitPath newText(sText);
        sName = newText.GetFileName();
        sExt = newText.GetExtension();
    }
    // Drive and directory come from the old path, so the file stays in its folder.
    const CString sNew = oldPath.GetDrive() + oldPath.GetDir() + sName + sExt;
    CStringArray from;
    from.Add(sOld);
    FileOperation(FO_RENAME, from, sNew, 0);
    // The label is dropped: the refresh after the change shows the new name.
    return FALSE;
}

BOOL CIEShellListCtrl::CanRenameItem(int nItem, int nCol, const CString& sText)
{
    // The question is answered by doing the rename itself. For the first column the answer is
    // FALSE even when the file was renamed.
    return RenameFile(nItem, nCol, sText);
}

void CIEShellListCtrl::ShowPopupMenu(int, int, int x, int y) { ShowContextMenu(CPoint(x, y)); }

void CIEShellListCtrl::ShowContextMenu(CPoint point)
{
    const UINT nSelected = GetSelectedCount();
    if (nSelected == 0) return;
    // An array of borrowed pointers: the ids stay with their rows.
    LPCITEMIDLIST* pidls =
        static_cast<LPCITEMIDLIST*>(m_ShellPidl.GetMalloc()->Alloc(sizeof(LPCITEMIDLIST) * nSelected));
    if (pidls == NULL) return;
    UINT nCount = 0;
    IShellFolder* psfFolder = NULL;
    // The count is tested as well, so that the array, sized by the earlier selection count, cannot
    // be overrun.
    for (int nItem = GetNextItem(-1, LVNI_SELECTED); nItem != -1 && nCount < nSelected;
         nItem = GetNextItem(nItem, LVNI_SELECTED))
    {
        const CShellListRowRecord* pRow = GetRowRecord(nItem);
        if (pRow == NULL) continue;
        pidls[nCount++] = pRow->pidlRel;
        // Any row's folder will do, because FillList gives each row the one folder being shown.
        psfFolder = pRow->pFolder;
    }
    if (nCount > 0) m_ShellPidl.ShowContextMenu(m_hWnd, psfFolder, pidls, nCount, point);
    // Frees the array alone, not the ids it points to.
    m_ShellPidl.Free(pidls);
}

/////////////////////////////////////////////////////////////////////////////
// Drag and drop

BOOL CIEShellListCtrl::OnDrop(CDD_OleDropTargetInfo* pInfo)
{
    // The drop goes to the folder the list shows, named by its parent and relative id, and not to
    // the row under the mouse.
    return m_pShellDragDrop->Drop(pInfo, m_FolderRecord.pParentFolder, m_FolderRecord.pidlRel);
}

BOOL CIEShellListCtrl::OnDragOver(CDD_OleDropTargetInfo* pInfo)
{
    return m_pShellDragDrop->DragOver(pInfo, m_FolderRecord.pParentFolder, m_FolderRecord.pidlRel);
}

BOOL CIEShellListCtrl::OnDragEnter(CDD_OleDropTargetInfo* pInfo)
{
    return m_pShellDragDrop->DragEnter(pInfo, m_FolderRecord.pParentFolder, m_FolderRecord.pidlRel);
}

BOOL CIEShellListCtrl::OnDragLeave(CDD_OleDropTargetInfo* pInfo)
{
    return m_pShellDragDrop->DragLeave(pInfo, m_FolderRecord.pParentFolder, m_FolderRecord.pidlRel);
}

DROPEFFECT CIEShellListCtrl::OnPrepareDrag(const int* pItems, COleDataSource* pDataSource)
{
    CCF_ShellIDList ids;
    const BOOL bDesktop = m_psfFolder == NULL || m_ShellPidl.IsDesktopFolder(m_psfFolder) ||
                          m_FolderRecord.pidlFQ == NULL || CShellPidl::GetIDCount(m_FolderRecord.pidlFQ) == 0;
    // The first entry of the shell id list must be the folder; the rows that follow are relative
    // to it. The desktop is given by an empty list.
    ids.Add(bDesktop ? m_ShellPidl.GetEmptyIDList() : m_FolderRecord.pidlFQ);
    CCF_HDROP files;
    CString sText;
    int nRows = 0;
    const CShellListRowRecord* pLast = NULL;
    // The row numbers end with -1, and a NULL array counts as empty.
    for (const int* p = pItems; p != NULL && *p != -1; ++p)
    {
        const CShellListRowRecord* pRow = GetRowRecord(*p);
        if (pRow == NULL) continue;
        ids.Add(pRow->pidlRel);
        CString sPath;
        m_ShellPidl.GetDisplayNameOf(pRow->pFolder, pRow->pidlRel, SHGDN_FORPARSING, sPath);
        files.AddFile(sPath);
        // The text form holds one path to a line.
        sText += sPath + L"\n";
        pLast = pRow;
        ++nRows;
    }
    // The same selection is offered in three forms, so a target can take text, shell items or
    // files, whichever it understands.
    if (nRows > 0)
    {
        CWDClipboardData* pClipboard = CWDClipboardData::Instance();
        CCF_String text(sText);
        pClipboard->CacheObject(pDataSource, &text, WDCF_TEXT);
        pClipboard->CacheObject(pDataSource, &ids, WDCF_SHELLIDLIST);
        pClipboard->CacheObject(pDataSource, &files, WDCF_HDROP);
    }
    // No row had a record, so nothing restricts the effects.
    if (pLast == NULL) return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    CShellItemRecord item = {pLast->pFolder, pLast->pidlRel};
    return m_ShellPidl.GetAllowedEffects(&item);
}
