/*
 * Shows the shell namespace as a tree whose items each carry a NAMESPACEOBJECT record in their
 * lParam, except the optional desktop heading, whose lParam is 0. SetRootFolder builds the image
 * list and the first level; deeper levels are filled when an item first expands, and
 * TVIS_EXPANDEDONCE is the mark that this has happened. Selecting by path and refreshing both rely
 * on that mark, because they open items and let the expand notification list the children. Records
 * are freed from the delete notification, so removing an item is enough to release its record. The
 * right-button handlers share m_hMenuItem and m_bMenuActive to move a temporary highlight while
 * the real selection stays where it is.
 */
#include "widgets/toolkit/OXShellFolderTree.h"
#include "widgets/toolkit/OXFolderPickerRes.h"

namespace
{
// Icon 34 of shell32.dll is the desktop: image 0 of the tree's own image list.
const int kDesktopIconIndex = 34;
// Commands of the shell's item menu that the tree answers itself (numbered from 1).
const UINT kMenuCommandDelete = 18;
// Rename is carried out entirely by the tree through label editing, while delete and refresh are
// first run by the shell and then mirrored in the tree.
const UINT kMenuCommandRename = 19;
const UINT kMenuCommandRefresh = 27;

// Files are enumerated even when only folders are wanted; FillFolder drops the unwanted ones by
// their attributes.
const DWORD kEnumerationFlags = SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN;
} // namespace

// The _EX handlers decide by their return value whether the parent also gets the notification:
// FALSE lets it through, TRUE stops it here.
BEGIN_MESSAGE_MAP(COXShellFolderTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDINGW, &COXShellFolderTree::OnItemExpanding)
    ON_NOTIFY_REFLECT_EX(TVN_BEGINLABELEDITW, &COXShellFolderTree::OnBeginLabelEdit)
    ON_NOTIFY_REFLECT_EX(TVN_ENDLABELEDITW, &COXShellFolderTree::OnEndLabelEdit)
    ON_NOTIFY_REFLECT_EX(NM_DBLCLK, &COXShellFolderTree::OnDoubleClick)
    ON_NOTIFY_REFLECT_EX(TVN_DELETEITEMW, &COXShellFolderTree::OnDeleteItem)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_CAPTURECHANGED()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COXShellFolderTree::COXShellFolderTree(BOOL bShowPopupMenu, BOOL bOnlyFileSystem, BOOL bNotifyError,
                                       BOOL bShowDesktopItem, BOOL bShowFiles, LPCTSTR lpszFilter)
    : m_bShowPopupMenu(bShowPopupMenu), m_bOnlyFileSystem(bOnlyFileSystem), m_bNotifyError(bNotifyError),
      m_bShowDesktopItem(bShowDesktopItem), m_bShowFiles(bShowFiles), m_hSystemImageList(NULL), m_mapIcons(10),
      m_nRedrawLock(0), m_bEditing(FALSE), m_hMenuItem(NULL), m_bMenuActive(FALSE)
{
    // The hash table can be sized only while the map is empty, so this comes before any icon is
    // recorded.
    m_mapIcons.InitHashTable(17);
    SetFileFilter(lpszFilter);
}

// The system image list is left alone here; only the tree's own copy is destroyed.
COXShellFolderTree::~COXShellFolderTree()
{
    m_arrFilters.RemoveAll();
    m_mapIcons.RemoveAll();
    m_imageList.DeleteImageList();
}

const AFX_MSGMAP* COXShellFolderTree::GetBaseMessageMap() const { return CTreeCtrl::GetThisMessageMap(); }

// Splits the text at each "|" and drops empty pieces before the last bar. For "avi|mpg" the first
// bar is at 3, so "avi" is stored and nStart becomes 4; no further bar is found and the rest,
// "mpg", is added after the loop. "avi||mpg" gives the same two entries, while "avi|" gives "avi"
// and an empty one. Items already listed are not filtered again.
void COXShellFolderTree::SetFileFilter(LPCTSTR lpszFilter)
{
    m_arrFilters.RemoveAll();
    CString sFilter(lpszFilter != NULL ? lpszFilter : _T(""));
    if (sFilter.IsEmpty()) return;
    int nStart = 0;
    for (int nBar = sFilter.Find(_T('|')); nBar >= 0; nBar = sFilter.Find(_T('|'), nStart))
    {
        const CString sPiece = sFilter.Mid(nStart, nBar - nStart);
        if (!sPiece.IsEmpty()) m_arrFilters.Add(sPiece);
        nStart = nBar + 1;
    }
    // What follows the last "|" counts even when empty: it accepts files without an extension.
    m_arrFilters.Add(sFilter.Mid(nStart));
}

// Compares without regard to case, and an empty filter list accepts every name. "clip.old.AVI"
// yields "AVI" and passes "avi"; "makefile" has no dot and is compared whole; ".profile" and
// "notes." yield an empty text, which only an empty entry matches.
BOOL COXShellFolderTree::IsFileIncluded(LPCTSTR lpszName)
{
    if (m_arrFilters.GetSize() == 0) return TRUE;
    const CString sName(lpszName != NULL ? lpszName : _T(""));
    CString sExtension;
    if (sName.IsEmpty() || sName[0] != _T('.'))
    {
        const int nDot = sName.ReverseFind(_T('.'));
        sExtension = nDot < 0 ? sName : sName.Mid(nDot + 1);
    }
    for (INT_PTR i = 0; i < m_arrFilters.GetSize(); ++i)
    {
        if (sExtension.CompareNoCase(m_arrFilters[i]) == 0) return TRUE;
    }
    return FALSE;
}

// Last say on an object that passed the attribute and extension tests: a derived class returning
// FALSE makes FillFolder free it and leave it out.
BOOL COXShellFolderTree::IncludeObject(NAMESPACEOBJECT* /*pObject*/) { return TRUE; }

// Maps a system image index to one in the tree's own list, copying the icon the first time it is
// asked for. With the desktop at image 0, the first other icon requested, say system index 3, is
// appended as image 1 and later requests for 3 find 1 in the map. Returns -1 when a list is
// missing or the copy fails; failures are not recorded, so a later call tries again.
int COXShellFolderTree::GetOwnImageIndex(int nSystemIndex)
{
    int nOwnIndex = -1;
    if (m_mapIcons.Lookup(nSystemIndex, nOwnIndex)) return nOwnIndex;
    if (m_hSystemImageList == NULL || m_imageList.GetSafeHandle() == NULL) return -1;
    HICON hIcon = ::ImageList_GetIcon(m_hSystemImageList, nSystemIndex, ILD_NORMAL);
    if (hIcon == NULL) return -1;
    // Index -1 appends the icon instead of replacing one. The image list keeps its own copy, which
    // is why the icon handle is destroyed right after.
    nOwnIndex = ::ImageList_ReplaceIcon(m_imageList.GetSafeHandle(), -1, hIcon);
    ::DestroyIcon(hIcon);
    if (nOwnIndex >= 0) m_mapIcons.SetAt(nSystemIndex, nOwnIndex);
    return nOwnIndex;
}

BOOL COXShellFolderTree::SetRootFolder(LPCTSTR lpszPath)
{
    if (!::IsWindow(m_hWnd)) return FALSE;
    // With no owner window the navigator is given nothing to attach shell messages to. The option
    // is read here, so a change to m_bNotifyError takes effect at the next call.
    m_navigator.SetOwnerWnd(m_bNotifyError ? this : NULL);

    if (m_imageList.GetSafeHandle() != NULL)
    {
        // The control is detached from the old list before that list is destroyed, otherwise it
        // would go on drawing with a dead handle.
        SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
        m_imageList.DeleteImageList();
    }
    // The cached indices refer to the list just deleted and would point at wrong images in the new
    // one.
    m_mapIcons.RemoveAll();
    if (m_hSystemImageList == NULL) m_hSystemImageList = m_navigator.GetShellImageList(TRUE);
    if (m_hSystemImageList == NULL) return FALSE;

    IMAGEINFO info = {};
    int cx = 0, cy = 0;
    // The own list takes the size of the system list's images so that copied icons fit without
    // scaling: a rectangle from 0 to 16 gives 16.
    if (::ImageList_GetImageInfo(m_hSystemImageList, 0, &info))
    {
        cx = info.rcImage.right - info.rcImage.left;
        cy = info.rcImage.bottom - info.rcImage.top;
    }
    else
        ::ImageList_GetIconSize(m_hSystemImageList, &cx, &cy);
    if (!m_imageList.Create(cx, cy, ILC_COLOR32 | ILC_MASK, 0, 0)) return FALSE;
    HICON hDesktop = ::ExtractIconW(AfxGetInstanceHandle(), L"shell32.dll", kDesktopIconIndex);
    // ExtractIcon returns 1, not a handle, when the file is no icon source, so both NULL and 1
    // mean there is no icon.
    if (hDesktop != NULL && hDesktop != reinterpret_cast<HICON>(1))
    {
        m_imageList.Add(hDesktop);
        ::DestroyIcon(hDesktop);
    }
    if (m_imageList.GetImageCount() == 0)
    {
        // Image 0 stays the desktop's place even where shell32 has no such icon.
        SHFILEINFOW desktop = {};
        LPITEMIDLIST pidlDesktop = NULL;
        if (SUCCEEDED(::SHGetSpecialFolderLocation(NULL, CSIDL_DESKTOP, &pidlDesktop)))
        {
            ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidlDesktop), 0, &desktop, sizeof(desktop),
                             SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON);
            m_navigator.FreePIDL(pidlDesktop);
        }
        if (desktop.hIcon != NULL)
        {
            m_imageList.Add(desktop.hIcon);
            ::DestroyIcon(desktop.hIcon);
        }
    }
    SetImageList(&m_imageList, TVSIL_NORMAL);

    // The folder and the PIDL are both obtained before any item is deleted, so a path that fails
    // either lookup leaves the present items in place. The folder reference and the PIDL must be
    // given back on every way out from here.
    IShellFolder* pFolder = m_navigator.GetShellFolder(lpszPath);
    if (pFolder == NULL) return FALSE;
    LPITEMIDLIST pidl = NULL;
    if (!m_navigator.GetPIDLFromPath(lpszPath, &pidl))
    {
        pFolder->Release();
        return FALSE;
    }

    // Clearing the caret first keeps the control from moving the selection from item to item while
    // they are deleted.
    Select(NULL, TVGN_CARET);
    DeleteAllItems();

    HTREEITEM hParent = TVI_ROOT;
    if (m_bShowDesktopItem)
    {
        CString sDesktop;
        sDesktop.LoadString(IDS_OXFOLDERPICKER_DESKTOP_ITEM);
        TVINSERTSTRUCT insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN | TVIF_PARAM;
        insert.item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(sDesktop));
        insert.item.iImage = 0;
        insert.item.iSelectedImage = 0;
        // The heading is inserted as already expanded once, so OnItemExpanding does not try to
        // fill it; its children come from the FillFolder call below.
        insert.item.state = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        insert.item.stateMask = TVIS_EXPANDED | TVIS_EXPANDEDONCE;
        insert.item.cChildren = 1;
        // The zero lParam is what IsDesktopItem and GetItemObject recognize the heading by.
        insert.item.lParam = 0;
        hParent = InsertItem(&insert);
    }
    FillFolder(hParent, pFolder, pidl);
    pFolder->Release();
    m_navigator.FreePIDL(pidl);
    SortChildren(TVI_ROOT);
    return TRUE;
}

// Appends a folder's objects in enumeration order and leaves sorting to the caller. Each object
// received is either handed to an item, which then owns it, or freed here. Existing children are
// not removed, so the parent must be empty or they would be listed twice. Returns FALSE only when
// the enumeration cannot start.
BOOL COXShellFolderTree::FillFolder(HTREEITEM hParentItem, IShellFolder* pFolder, LPITEMIDLIST pidlParent)
{
    CWaitCursor wait;
    if (!m_navigator.StartEnumeration(pFolder, pidlParent, kEnumerationFlags)) return FALSE;
    for (;;)
    {
        BOOL bDone = FALSE;
        NAMESPACEOBJECT* pObject = m_navigator.EnumerateNextObject(bDone);
        // The end is told by bDone, not by a NULL object, because a NULL can also occur in the
        // middle and only skips one entry.
        if (bDone) break;
        if (pObject == NULL) continue; // no display name

        const DWORD a = pObject->dwFlags;
        BOOL bKeep = FALSE;
        // With file-system folders only, an object stays if it is a file-system folder itself, or
        // leads to one and has subfolders; a plain text file, with SFGAO_FILESYSTEM but no
        // SFGAO_FOLDER, is dropped. With files shown, either file-system attribute is enough.
        // Without the file-system limit, everything stays when files are shown, and otherwise
        // anything that is a folder or has subfolders.
        if (m_bOnlyFileSystem && !m_bShowFiles)
            bKeep = ((a & SFGAO_FILESYSANCESTOR) && (a & SFGAO_HASSUBFOLDER)) ||
                    ((a & SFGAO_FILESYSTEM) && (a & SFGAO_FOLDER));
        else if (m_bOnlyFileSystem)
            bKeep = (a & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)) != 0;
        else
            bKeep = m_bShowFiles || (a & (SFGAO_HASSUBFOLDER | SFGAO_FOLDER)) != 0;
        // A file is filtered by its real name: the display name may hide the extension.
        if (bKeep && (a & SFGAO_FILESYSTEM) && !(a & SFGAO_FOLDER))
            bKeep = IsFileIncluded(
                m_navigator.GetDisplayName(pFolder, pObject->lpRelativeIDL, SHGDN_INFOLDER | SHGDN_FORPARSING));
        if (bKeep) bKeep = IncludeObject(pObject);
        if (!bKeep)
        {
            m_navigator.FreeNamespaceObject(pObject);
            continue;
        }

        TVINSERTSTRUCT insert = {};
        insert.hParent = hParentItem;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
        insert.item.pszText = pObject->szDisplayName;
        insert.item.iImage = GetOwnImageIndex(pObject->nSmallImage);
        insert.item.iSelectedImage = GetOwnImageIndex(pObject->nSmallImageSelected);
        // This decides the expand button before the children are known. A folder holding only
        // files gets one when files are shown, and none when they are not unless it is a
        // file-system ancestor.
        insert.item.cChildren =
            ((a & (SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR)) || (m_bShowFiles && (a & SFGAO_FOLDER))) ? 1 : 0;
        insert.item.lParam = reinterpret_cast<LPARAM>(pObject);
        // An item that was never inserted sends no delete notification, so its record has to be
        // freed here.
        if (InsertItem(&insert) == NULL) m_navigator.FreeNamespaceObject(pObject);
    }
    m_navigator.StopEnumeration();
    return TRUE;
}

// An empty path counts as success and leaves the selection as it is.
BOOL COXShellFolderTree::OpenFolder(LPCTSTR lpszPath, BOOL bExpand)
{
    if (lpszPath == NULL || *lpszPath == 0) return TRUE;
    LPITEMIDLIST pidl = NULL;
    if (!m_navigator.GetPIDLFromPath(lpszPath, &pidl)) return FALSE;
    const BOOL bResult = SelectPIDL(pidl, bExpand);
    m_navigator.FreePIDL(pidl);
    return bResult;
}

// Walks the PIDL one identifier at a time, starting below the desktop heading if there is one. At
// each level it looks for the sibling with the same identifier, expands it and goes on among its
// children; the item matching the last identifier is selected. For a PIDL of three identifiers,
// two items are expanded on the way and the third is selected. An empty PIDL or a level without a
// match returns FALSE, and folders opened before the mismatch stay open.
BOOL COXShellFolderTree::SelectPIDL(LPCITEMIDLIST pidl, BOOL bExpand)
{
    HTREEITEM hItem = GetRootItem();
    if (m_bShowDesktopItem && hItem != NULL) hItem = GetChildItem(hItem);
    for (LPCITEMIDLIST pidlId = pidl; pidlId != NULL && pidlId->mkid.cb != 0;)
    {
        HTREEITEM hFound = NULL;
        for (HTREEITEM hSibling = hItem; hSibling != NULL; hSibling = GetNextSiblingItem(hSibling))
        {
            const NAMESPACEOBJECT* pObject = GetItemObject(hSibling);
            if (pObject == NULL || pObject->lpRelativeIDL == NULL) continue;
            const SHITEMID& first = pObject->lpRelativeIDL->mkid;
            // Identifiers are compared byte for byte. The size cb includes its own field, so the
            // comparison starts at the SHITEMID itself, and equal sizes are checked first to keep
            // memcmp within both.
            if (first.cb == pidlId->mkid.cb && memcmp(&first, &pidlId->mkid, first.cb) == 0)
            {
                hFound = hSibling;
                break;
            }
        }
        if (hFound == NULL) return FALSE;
        LPCITEMIDLIST pidlNext = m_navigator.GetNextIDItem(pidlId);
        if (pidlNext == NULL)
        {
            SelectItem(hFound);
            if (bExpand) Expand(hFound, TVE_EXPAND);
            EnsureVisible(hFound);
            return TRUE;
        }
        // Expanding fills a folder not yet listed through OnItemExpanding before the call returns,
        // so its children can be read on the next line.
        Expand(hFound, TVE_EXPAND);
        hItem = GetChildItem(hFound);
        pidlId = pidlNext;
    }
    return FALSE;
}

// Remembers the open folders and the selection as paths, because item handles and records do not
// survive the rebuild, and then opens them again by path. Items without a file-system path cannot
// be remembered this way. A collapsed item is only emptied and marked as never expanded.
BOOL COXShellFolderTree::RefreshFolder(HTREEITEM hItem)
{
    if (hItem == NULL) return FALSE;
    const CString sSelected = GetFullPath(GetSelectedItem());
    Select(NULL, TVGN_CARET);

    HTREEITEM hStart = NULL;
    BOOL bWasExpanded = FALSE;
    if (hItem == TVI_ROOT)
    {
        hStart = GetRootItem();
        // The heading has no path to remember, so the walk starts at its first child.
        if (m_bShowDesktopItem && hStart != NULL && GetItemData(hStart) == 0) hStart = GetChildItem(hStart);
    }
    else
    {
        bWasExpanded = (GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
        if (!bWasExpanded)
        {
            // Its children are listed afresh when it next opens; the old ones must not stay beside them.
            DeleteChildren(hItem);
            return SetItemState(hItem, 0, TVIS_EXPANDEDONCE);
        }
        hStart = GetChildItem(hItem);
    }

    CStringArray arrExpanded;
    // Kept in a variable because hStart goes stale during the rebuild, and the lock taken below
    // must be released exactly when it was taken.
    const BOOL bLocked = hStart != NULL;
    if (bLocked)
    {
        // Visible items come from top to bottom, so a parent's path is stored before those of its
        // subfolders. The walk does not stop at the end of hItem's branch; open folders further
        // down are recorded too, and opening them again changes nothing about their contents.
        for (HTREEITEM hVisible = hStart; hVisible != NULL; hVisible = GetNextVisibleItem(hVisible))
        {
            if (!(GetItemState(hVisible, TVIS_EXPANDED) & TVIS_EXPANDED)) continue;
            const CString sPath = GetFullPath(hVisible);
            if (!sPath.IsEmpty()) arrExpanded.Add(sPath);
        }
        SetRedraw(FALSE);
    }

    if (hItem == TVI_ROOT)
        SetRootFolder(_T(""));
    else
    {
        DeleteChildren(hItem);
        // While TVIS_EXPANDEDONCE is set the control sends no expanding notification for Expand,
        // and OnItemExpanding would return early as well, so the item would stay empty.
        SetItemState(hItem, 0, TVIS_EXPANDEDONCE);
        if (bWasExpanded)
        {
            Expand(hItem, TVE_COLLAPSE);
            // The control may still count the emptied item as open; it must open afresh.
            SetItemState(hItem, 0, TVIS_EXPANDED);
            Expand(hItem, TVE_EXPAND);
        }
    }

    // Each OpenFolder call also moves the selection, so the remembered selection has to be
    // restored after all of them.
    for (INT_PTR i = 0; i < arrExpanded.GetSize(); ++i) OpenFolder(arrExpanded[i], TRUE);
    if (!sSelected.IsEmpty()) OpenFolder(sSelected, FALSE);
    if (bLocked) SetRedraw(TRUE);
    return TRUE;
}

// The first child is asked for again after each deletion, since the deleted handle can no longer
// lead to its sibling.
void COXShellFolderTree::DeleteChildren(HTREEITEM hItem)
{
    for (HTREEITEM hChild = GetChildItem(hItem); hChild != NULL; hChild = GetChildItem(hItem)) DeleteItem(hChild);
    // Deleting the last child takes the expand button away; the folder still has children to list.
    TVITEM item = {};
    item.mask = TVIF_CHILDREN;
    item.hItem = hItem;
    item.cChildren = 1;
    SetItem(&item);
}

CString COXShellFolderTree::GetFullPath(HTREEITEM hItem) const
{
    const NAMESPACEOBJECT* pObject = GetItemObject(hItem);
    if (pObject == NULL) return CString();
    return GetPathFromPIDL(pObject->lpFullIDL);
}

// Virtual objects such as the computer folder have no file-system path, and for them the result is
// empty.
CString COXShellFolderTree::GetPathFromPIDL(LPCITEMIDLIST pidl) const
{
    if (pidl == NULL) return CString();
    WCHAR szPath[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(pidl, szPath)) return CString();
    return CString(szPath);
}

BOOL COXShellFolderTree::SortChildren(HTREEITEM hItem)
{
    TVSORTCB sort = {};
    sort.hParent = hItem;
    // The control passes the comparison function the lParam values of two items, which are their
    // records.
    sort.lpfnCompare = &COXShellNamespaceNavigator::CompareObjects;
    sort.lParam = 0;
    return SortChildrenCB(&sort);
}

// Only the outermost pair reaches the control: FALSE, FALSE, TRUE, TRUE counts 1, 2, 1, 0 and
// sends WM_SETREDRAW at the first and last call. A TRUE without a FALSE before it is ignored, so
// the count cannot go below zero.
void COXShellFolderTree::SetRedraw(BOOL bRedraw)
{
    if (!bRedraw)
    {
        if (m_nRedrawLock == 0) SendMessage(WM_SETREDRAW, FALSE, 0);
        ++m_nRedrawLock;
        return;
    }
    if (m_nRedrawLock == 0) return;
    if (--m_nRedrawLock == 0) SendMessage(WM_SETREDRAW, TRUE, 0);
}

BOOL COXShellFolderTree::IsDesktopItem(HTREEITEM hItem) const
{
    return m_bShowDesktopItem && hItem != NULL && hItem == GetRootItem() && GetItemData(hItem) == 0;
}

// Runs before the item opens, so the children inserted here appear with it. If the folder cannot
// be obtained, nothing is inserted.
void COXShellFolderTree::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMTREEVIEWW* pInfo = reinterpret_cast<const NMTREEVIEWW*>(pNMHDR);
    const HTREEITEM hItem = pInfo->itemNew.hItem;
    // The notification also comes when an item collapses; an item already listed leaves here in
    // both cases.
    if (GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) return;
    CWaitCursor wait;
    NAMESPACEOBJECT* pObject = GetItemObject(hItem);
    if (pObject == NULL) return;
    IShellFolder* pFolder = m_navigator.GetShellFolder(pObject->lpsfParent, pObject->lpRelativeIDL);
    if (pFolder == NULL) return;
    FillFolder(hItem, pFolder, pObject->lpFullIDL);
    pFolder->Release();
    SortChildren(hItem);
}

// A result of 1 cancels the edit. Only items whose record has SFGAO_CANRENAME may be edited, which
// also excludes the desktop heading.
BOOL COXShellFolderTree::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    const NMTVDISPINFOW* pInfo = reinterpret_cast<const NMTVDISPINFOW*>(pNMHDR);
    const NAMESPACEOBJECT* pObject = GetItemObject(pInfo->item.hItem);
    if (pObject != NULL && (pObject->dwFlags & SFGAO_CANRENAME))
    {
        *pResult = 0;
        m_bEditing = TRUE;
        return FALSE; // the parent hears of it too
    }
    *pResult = 1;
    return TRUE;
}

// The result stays 0, so the control puts the old label back, unless the shell has really renamed
// the object. Cancelling the edit arrives as a NULL text and ends the same way.
BOOL COXShellFolderTree::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    CWaitCursor wait;
    *pResult = 0;
    // Cleared before any return, or OnLButtonDown would go on swallowing clicks after the edit.
    m_bEditing = FALSE;
    const NMTVDISPINFOW* pInfo = reinterpret_cast<const NMTVDISPINFOW*>(pNMHDR);
    NAMESPACEOBJECT* pObject = GetItemObject(pInfo->item.hItem);
    if (pObject == NULL || pInfo->item.pszText == NULL || pInfo->item.pszText[0] == 0) return TRUE;
    LPITEMIDLIST pidlNew = NULL;
    if (!m_navigator.RenameShellObject(pObject->lpsfParent, pObject->lpRelativeIDL, &pidlNew, pInfo->item.pszText) ||
        pidlNew == NULL)
        return TRUE;
    // The shell issues a new identifier for the renamed object. The old relative and full PIDLs
    // both contain the former one, so both are replaced.
    m_navigator.FreePIDL(pObject->lpRelativeIDL);
    pObject->lpRelativeIDL = pidlNew;
    m_navigator.FreePIDL(pObject->lpFullIDL);
    const NAMESPACEOBJECT* pParent = GetItemObject(GetParentItem(pInfo->item.hItem));
    // The two PIDLs of a record are freed separately, so the full one must be an allocation of its
    // own even when it equals the relative one.
    pObject->lpFullIDL =
        pParent != NULL ? m_navigator.ConcatenatePIDLs(pParent->lpFullIDL, pidlNew) : m_navigator.CopyPIDL(pidlNew);
    // The displayed name is read back from the shell, since it may differ from the typed text, for
    // example where extensions are hidden.
    const CString sName = m_navigator.GetDisplayName(pObject->lpsfParent, pidlNew);
    if (!sName.IsEmpty()) wcsncpy(pObject->szDisplayName, sName, MAX_PATH - 1);
    *pResult = 1;
    return TRUE;
}

BOOL COXShellFolderTree::OnDoubleClick(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    *pResult = 0;
    // NM_DBLCLK carries no position, so the item is found from the cursor.
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const HTREEITEM hItem = HitTest(point);
    const NAMESPACEOBJECT* pObject = GetItemObject(hItem);
    // Folders are left to the control, which expands or collapses them on a double click.
    if (pObject != NULL && !IsDesktopItem(hItem) && !(pObject->dwFlags & SFGAO_FOLDER))
        m_navigator.InvokeDefaultCommand(pObject->lpsfParent, pObject->lpRelativeIDL);
    return FALSE;
}

BOOL COXShellFolderTree::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const NMTREEVIEWW* pInfo = reinterpret_cast<const NMTREEVIEWW*>(pNMHDR);
    m_navigator.FreeNamespaceObject(reinterpret_cast<NAMESPACEOBJECT*>(pInfo->itemOld.lParam));
    // Forgetting the handle keeps ResetHighlight from touching a deleted item, as when the menu's
    // delete command removes the very item the menu was opened on.
    if (pInfo->itemOld.hItem == m_hMenuItem) m_hMenuItem = NULL;
    return FALSE;
}

void COXShellFolderTree::OnLButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    // Taking the focus from the edit box ends the label edit; the click itself goes no further and
    // selects nothing.
    if (m_bEditing)
    {
        SetFocus();
        return;
    }
    Default();
}

void COXShellFolderTree::SetMenuHighlight(HTREEITEM hItem, BOOL bOn)
{
    if (hItem == NULL) return;
    // The selected item is shown by its selected state, any other by the drop highlight. The same
    // bit serves as mask, so other states are untouched.
    const UINT nState = hItem == GetSelectedItem() ? TVIS_SELECTED : TVIS_DROPHILITED;
    SetItemState(hItem, bOn ? nState : 0, nState);
}

// Default is not called when the menu is enabled, so the control does not start its own
// right-button handling. The selected item only loses its selected look: it remains the caret
// item, which is how ResetHighlight finds it again.
void COXShellFolderTree::OnRButtonDown(UINT /*nFlags*/, CPoint point)
{
    if (!m_bShowPopupMenu)
    {
        Default();
        return;
    }
    const HTREEITEM hItem = HitTest(point);
    if (hItem != NULL)
    {
        m_hMenuItem = hItem;
        const HTREEITEM hSelected = GetSelectedItem();
        if (hItem != hSelected)
        {
            if (hSelected != NULL) SetItemState(hSelected, 0, TVIS_SELECTED);
            SetItemState(hItem, TVIS_DROPHILITED, TVIS_DROPHILITED);
        }
    }
    // With the capture held, the moves and the button release reach the tree even outside its
    // window.
    SetCapture();
}

void COXShellFolderTree::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bShowPopupMenu && (nFlags & MK_RBUTTON))
    {
        const HTREEITEM hItem = HitTest(point);
        if (hItem != m_hMenuItem)
        {
            // The old item is cleared before the new one is marked, and m_hMenuItem follows last
            // because it names the item to clear.
            SetMenuHighlight(m_hMenuItem, FALSE);
            SetMenuHighlight(hItem, TRUE);
            m_hMenuItem = hItem;
        }
    }
    Default();
}

void COXShellFolderTree::OnRButtonUp(UINT /*nFlags*/, CPoint point)
{
    if (!m_bShowPopupMenu)
    {
        Default();
        return;
    }
    // Opening the menu can cancel the mode or take the capture, which would call ResetHighlight;
    // the flag keeps the item marked until the command is finished.
    m_bMenuActive = TRUE;
    const HTREEITEM hItem = m_hMenuItem;
    NAMESPACEOBJECT* pObject = GetItemObject(hItem);
    if (hItem != NULL && !IsDesktopItem(hItem) && pObject != NULL)
    {
        UINT nFlags = CMF_EXPLORE;
        // The shell is asked for a rename entry only if the control allows label editing and the
        // object can be renamed.
        if ((GetStyle() & TVS_EDITLABELS) && (pObject->dwFlags & SFGAO_CANRENAME)) nFlags |= CMF_CANRENAME;
        if (HMENU hMenu = m_navigator.GetObjectContextMenu(pObject->lpsfParent, pObject->lpRelativeIDL, nFlags))
        {
            CPoint screen = point;
            ClientToScreen(&screen);
            // TPM_RETURNCMD makes the call return the chosen command instead of posting it; 0
            // means the menu was dismissed.
            const UINT nCommand = static_cast<UINT>(
                ::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_hWnd, NULL));
            ::DestroyMenu(hMenu);
            if (nCommand == kMenuCommandRename)
                EditLabel(hItem);
            else if (nCommand != 0 &&
                     m_navigator.InvokeCommand(pObject->lpsfParent, pObject->lpRelativeIDL, nCommand, nFlags))
            {
                if (nCommand == kMenuCommandDelete)
                    DeleteItem(hItem);
                else if (nCommand == kMenuCommandRefresh)
                    RefreshFolder(hItem);
            }
        }
    }
    // Must be cleared before the capture is released: ReleaseCapture sends WM_CAPTURECHANGED,
    // whose handler calls ResetHighlight, and that returns at once while the flag is set. If the
    // capture is already gone no such message comes, so the reset is called directly.
    m_bMenuActive = FALSE;
    if (GetCapture() == this)
        ReleaseCapture();
    else
        ResetHighlight();
}

// Gives the caret item its selected look back and removes the drop highlight from the menu item.
// When both are the same item there is nothing to undo. A second call finds m_hMenuItem NULL and
// does nothing, so it may come from several handlers in a row.
void COXShellFolderTree::ResetHighlight()
{
    if (m_bMenuActive) return;
    if (m_hMenuItem != NULL)
    {
        const HTREEITEM hSelected = GetSelectedItem();
        if (hSelected != m_hMenuItem)
        {
            if (hSelected != NULL) SetItemState(hSelected, TVIS_SELECTED, TVIS_SELECTED);
            SetItemState(m_hMenuItem, 0, TVIS_DROPHILITED);
        }
    }
    m_hMenuItem = NULL;
}

void COXShellFolderTree::OnCancelMode()
{
    Default();
    if (m_bShowPopupMenu) ResetHighlight();
}

void COXShellFolderTree::OnCaptureChanged(CWnd* /*pWnd*/)
{
    Default();
    if (m_bShowPopupMenu) ResetHighlight();
}

void COXShellFolderTree::OnDestroy()
{
    // The records go with their items while the navigator that frees them is still here.
    DeleteAllItems();
    Default();
}
