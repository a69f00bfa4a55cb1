// The shell folder tree: loading a root, enumerating folders into items, their attributes and
// order, and the refresh that adds and removes items by comparing with the disk.
#include "portable/shell/IEFolderTreeCtrl.h"

#include <map>
#include <vector>

#include "core/SkinMessageBox.h"

namespace
{

// Orders relative ids the way their folder does (the sign of the 16-bit answer).
struct CShellPidlCompare
{
    // Borrowed, not referenced: the folder must stay alive for as long as ids are still being
    // compared. RefreshFolder releases it only after its last lookup.
    IShellFolder* psf;
    bool operator()(LPCITEMIDLIST a, LPCITEMIDLIST b) const
    {
        HRESULT hr = psf->CompareIDs(0, a, b);
        // The answer is a signed 16-bit number in the low word: 0xFFFF becomes -1 and means a
        // comes first, 0x0001 means it does not. A failed comparison answers false both ways
        // round, which a map takes as equal ids.
        return FAILED(hr) ? false : static_cast<short>(HRESULT_CODE(hr)) < 0;
    }
};

// Serves both as the question put to the folder and as the test of its answer; either bit is
// enough for an id to become an item.
const DWORD kInsertAttributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
const DWORD kDisplayAttributes = 0x020FC000; // SFGAO_REMOVABLE and the display attributes

} // namespace

IMPLEMENT_DYNAMIC(CIEFolderTreeCtrl, CUITreeCtrl)

BEGIN_MESSAGE_MAP(CIEFolderTreeCtrl, CUITreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
END_MESSAGE_MAP()

CIEFolderTreeCtrl::CIEFolderTreeCtrl() : m_pMalloc(NULL), m_hImageList(NULL) { ::SHGetMalloc(&m_pMalloc); }

// The window has to go while this class is still whole: in the base destructor the virtual
// DeleteItemUserData would no longer reach the override that knows the records.
CIEFolderTreeCtrl::~CIEFolderTreeCtrl()
{
    // Items still present go with the window; their records need the allocator until then.
    if (m_hWnd != NULL) DestroyWindow();
    // Comes last because DeleteItemUserData gives the memory of each record back through this
    // allocator.
    if (m_pMalloc != NULL) m_pMalloc->Release();
}

BOOL CIEFolderTreeCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // TVS_LINESATROOT is what gives the root item its own expand button, and TVS_SHOWSELALWAYS
    // keeps the selection visible while another window has the focus.
    cs.style |= TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    return CUITreeCtrl::PreCreateWindow(cs);
}

int CIEFolderTreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUITreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    return 0;
}

void CIEFolderTreeCtrl::OnDestroy()
{
    // The system list is shared: the tree must not destroy it.
    SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    // The base runs its own clean-up once the control no longer refers to the system list.
    CUITreeCtrl::OnDestroy();
}

void CIEFolderTreeCtrl::InitImageList()
{
    CUITreeCtrl::InitImageList();
    // The settings are read here, ahead of the first enumeration, because EnumFlags depends on
    // them.
    m_ShellSettings.Refresh();
    SHFILEINFOW sfi;
    ZeroMemory(&sfi, sizeof(sfi));
    // With SHGFI_SYSICONINDEX the return value is the handle of the system image list. The drive
    // path only serves to ask for it, and the icon index in sfi goes unused.
    m_hImageList = reinterpret_cast<HIMAGELIST>(
        ::SHGetFileInfoW(L"C:\\", 0, &sfi, sizeof(sfi), SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    // If no list came back, the member stays NULL and the next LoadFolderItems tries again.
    if (m_hImageList != NULL) SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_hImageList));
}

// PopulateFolder, CheckChildren and RefreshFolder all take their flags from here. They have to
// agree: with a narrower set in RefreshFolder, items that PopulateFolder added would look deleted
// and be removed.
DWORD CIEFolderTreeCtrl::EnumFlags() const
{
    if (m_ShellSettings.ShowAllObjects() && !m_ShellSettings.ShowSysFiles())
        return SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN;
    return SHCONTF_FOLDERS;
}

// On success the record owns both ids and a reference to the parent folder. On NULL nothing has
// been taken over, and the ids are still the caller's.
CShellFolderRecord* CIEFolderTreeCtrl::NewRecord(IShellFolder* psfParent, LPITEMIDLIST pidlRel,
                                                 LPITEMIDLIST pidlFQ) const
{
    if (m_pMalloc == NULL) return NULL;
    // The allocator returns raw memory and no constructor runs, so each field must be set below; a
    // new field needs its own line here.
    CShellFolderRecord* pRecord = static_cast<CShellFolderRecord*>(m_pMalloc->Alloc(sizeof(CShellFolderRecord)));
    if (pRecord == NULL) return NULL;
    pRecord->pParentFolder = psfParent;
    if (psfParent != NULL) psfParent->AddRef();
    pRecord->pidlRel = pidlRel;
    pRecord->pidlFQ = pidlFQ;
    pRecord->dwReserved = 0;
    return pRecord;
}

// Undoes NewRecord piece by piece. LoadFolderItems and InsertChild also call it directly for a
// record that found no item to belong to.
void CIEFolderTreeCtrl::DeleteItemUserData(DWORD_PTR dwData)
{
    CShellFolderRecord* pRecord = reinterpret_cast<CShellFolderRecord*>(dwData);
    if (pRecord == NULL) return;
    if (pRecord->pParentFolder != NULL) pRecord->pParentFolder->Release();
    m_ShellPidl.Free(pRecord->pidlRel);
    m_ShellPidl.Free(pRecord->pidlFQ);
    // The record goes last, since its fields are read up to this point.
    if (m_pMalloc != NULL) m_pMalloc->Free(pRecord);
}

// The record belongs to the item; the pointer is valid only until that item is deleted.
CShellFolderRecord* CIEFolderTreeCtrl::GetItemRecord(HTREEITEM hItem) const
{
    return hItem != NULL ? reinterpret_cast<CShellFolderRecord*>(GetItemUserData(hItem)) : NULL;
}

// Lends the list held in the item's record; a caller that needs it beyond the item's life must
// copy it.
LPCITEMIDLIST CIEFolderTreeCtrl::GetItemIDList(HTREEITEM hItem) const
{
    CShellFolderRecord* pRecord = GetItemRecord(hItem);
    return pRecord != NULL ? pRecord->pidlFQ : NULL;
}

CString CIEFolderTreeCtrl::GetPathName(HTREEITEM hItem) const
{
    // With nothing selected the handle stays NULL, no record is found and the result is an empty
    // string.
    if (hItem == NULL) hItem = GetSelectedItem();
    LPCITEMIDLIST pidl = GetItemIDList(hItem);
    wchar_t szPath[MAX_PATH] = {};
    if (pidl == NULL || !::SHGetPathFromIDListW(pidl, szPath)) return CString();
    return CString(szPath);
}

IShellFolder* CIEFolderTreeCtrl::GetItemFolder(HTREEITEM hItem) const
{
    CShellFolderRecord* pRecord = GetItemRecord(hItem);
    if (pRecord == NULL) return NULL;
    IShellFolder* psf = NULL;
    // The usual way for a child: its relative id is bound through the folder that holds it.
    if (pRecord->pParentFolder != NULL &&
        SUCCEEDED(pRecord->pParentFolder->BindToObject(pRecord->pidlRel, NULL, IID_IShellFolder,
                                                       reinterpret_cast<void**>(&psf))) &&
        psf != NULL)
        return psf;
    // A root has no parent folder: it is bound from the desktop by its full list (the desktop
    // itself for an empty one), so that a tree rooted at a path refreshes that path.
    psf = m_ShellPidl.BindToFolder(pRecord->pidlFQ);
    if (psf != NULL) return psf;
    psf = m_ShellPidl.GetDesktopFolder();
    // The desktop folder is only lent by m_ShellPidl, so a reference is added; the caller can then
    // release the result in the same way whichever branch supplied it.
    if (psf != NULL) psf->AddRef();
    return psf;
}

int CALLBACK CIEFolderTreeCtrl::CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    // The tree hands the callback its own item values: the base's row objects, which carry the
    // records.
    const CUIListCtrlData* pData1 = reinterpret_cast<const CUIListCtrlData*>(lParam1);
    const CUIListCtrlData* pData2 = reinterpret_cast<const CUIListCtrlData*>(lParam2);
    IShellFolder* psf = reinterpret_cast<IShellFolder*>(lParamSort);
    // With a part missing the pair counts as equal, so the sort still gets an answer.
    if (pData1 == NULL || pData2 == NULL || psf == NULL) return 0;
    const CShellFolderRecord* pRecord1 = reinterpret_cast<const CShellFolderRecord*>(pData1->GetExtData());
    const CShellFolderRecord* pRecord2 = reinterpret_cast<const CShellFolderRecord*>(pData2->GetExtData());
    if (pRecord1 == NULL || pRecord2 == NULL) return 0;
    // Both ids are relative to the same folder because only siblings are compared, and psf is the
    // folder SortChildren was given for their parent.
    HRESULT hr = psf->CompareIDs(0, pRecord1->pidlRel, pRecord2->pidlRel);
    if (FAILED(hr)) return 0;
    // Without the cast to short an answer of 0xFFFF would read as 65535, "after", instead of -1,
    // "before".
    return static_cast<short>(HRESULT_CODE(hr));
}

void CIEFolderTreeCtrl::SortChildren(HTREEITEM hParent, IShellFolder* psf)
{
    TVSORTCB sort;
    sort.hParent = hParent;
    sort.lpfnCompare = CompareItems;
    // No reference is added for the callback: the message is sent, not posted, so the sort is over
    // before psf can be released.
    sort.lParam = reinterpret_cast<LPARAM>(psf);
    SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

/////////////////////////////////////////////////////////////////////////////
// Loading and filling

BOOL CIEFolderTreeCtrl::LoadFolderItems(LPCTSTR pszPath, int nCSIDL)
{
    if (m_hImageList == NULL) InitImageList();
    CWaitCursor wait;
    // The old tree goes before the new root is looked up, so a load that fails leaves the tree
    // empty.
    DeleteItem(TVI_ROOT);
    IShellFolder* psfDesktop = NULL;
    if (FAILED(::SHGetDesktopFolder(&psfDesktop)) || psfDesktop == NULL) return FALSE;

    LPITEMIDLIST pidlRoot = NULL;
    IShellFolder* psfRoot = NULL;
    BOOL bFailed = FALSE;
    const CString sPath(pszPath != NULL ? pszPath : L"");
    // A special folder wins over a path. CSIDL_DESKTOP is 0 and so counts as "none given": with an
    // empty path it ends in the last branch, which loads the desktop anyway.
    if (nCSIDL != 0)
    {
        if (FAILED(::SHGetSpecialFolderLocation(NULL, nCSIDL, &pidlRoot)) ||
            FAILED(psfDesktop->BindToObject(pidlRoot, NULL, IID_IShellFolder, reinterpret_cast<void**>(&psfRoot))))
            bFailed = TRUE;
    }
    else if (!sPath.IsEmpty())
    {
        // The path is remembered only after it has been both parsed and bound.
        if (FAILED(m_ShellPidl.ParseDisplayName(sPath, &pidlRoot)) ||
            FAILED(psfDesktop->BindToObject(pidlRoot, NULL, IID_IShellFolder, reinterpret_cast<void**>(&psfRoot))))
            bFailed = TRUE;
        else
            m_sRootPath = sPath;
    }
    else if (FAILED(::SHGetSpecialFolderLocation(NULL, CSIDL_DESKTOP, &pidlRoot)))
        bFailed = TRUE;

    BOOL bLoaded = FALSE;
    // For the desktop psfRoot stays NULL at this point, and psfDesktop itself is enumerated below.
    if (!bFailed && pidlRoot != NULL)
    {
        SHFILEINFOW sfi;
        ZeroMemory(&sfi, sizeof(sfi));
        ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidlRoot), 0, &sfi, sizeof(sfi),
                         SHGFI_PIDL | SHGFI_DISPLAYNAME | SHGFI_ATTRIBUTES);
        int nImage = 0, nSelImage = 0;
        m_ShellPidl.GetIconIndexes(pidlRoot, nImage, nSelImage);
        // A negative index means no icon was found; the first image of the list stands in.
        if (nImage < 0) nImage = 0;
        if (nSelImage < 0) nSelImage = 0;
        // The record gets copies, because pidlRoot is freed at the end of this method. The NULL
        // parent marks a root, which GetItemFolder then binds by its full list.
        CShellFolderRecord* pRecord =
            NewRecord(NULL, m_ShellPidl.CopyLastID(pidlRoot), m_ShellPidl.CopyIDList(pidlRoot));
        if (pRecord != NULL)
        {
            HTREEITEM hRoot =
                AddItem(TVI_ROOT, sfi.szDisplayName, reinterpret_cast<DWORD_PTR>(pRecord), TVI_LAST, nImage, nSelImage);
            // No item took the record, so it is freed here.
            if (hRoot == NULL)
                DeleteItemUserData(reinterpret_cast<DWORD_PTR>(pRecord));
            else
            {
                PopulateFolder(hRoot, psfRoot != NULL ? psfRoot : psfDesktop);
                // Expanding works only once there are children, hence after PopulateFolder.
                // RefreshFolder also looks below an item only when it is expanded.
                Expand(hRoot, TVE_EXPAND);
                // Posted rather than sent, so that it is handled after this load has returned.
                PostMessage(WM_SHELL_TREE_LOADED, 0, 0);
                bLoaded = TRUE;
            }
        }
    }
    m_ShellPidl.Free(pidlRoot);
    if (psfRoot != NULL) psfRoot->Release();
    psfDesktop->Release();
    return bLoaded;
}

// psf must be the folder of hParent itself: InsertChild appends the enumerated ids to the parent's
// full list. The records add their own references, so the caller may release psf afterwards.
BOOL CIEFolderTreeCtrl::PopulateFolder(HTREEITEM hParent, IShellFolder* psf)
{
    if (psf == NULL) return FALSE;
    IEnumIDList* pEnum = NULL;
    // An enumeration with nothing to offer may succeed and still give no enumerator, hence the
    // second test.
    if (FAILED(psf->EnumObjects(NULL, EnumFlags(), &pEnum)) || pEnum == NULL) return FALSE;
    LPITEMIDLIST pidl = NULL;
    ULONG nFetched = 0;
    // An id that became an item now belongs to it; one that was refused is freed at once.
    while (pEnum->Next(1, &pidl, &nFetched) == S_OK && nFetched == 1)
        if (InsertChild(hParent, pidl, psf) == NULL) m_ShellPidl.Free(pidl);
    pEnum->Release();
    // InsertChild puts each item first among its siblings, so the order comes from this sort
    // alone.
    SortChildren(hParent, psf);
    return TRUE;
}

HTREEITEM CIEFolderTreeCtrl::InsertChild(HTREEITEM hParent, LPITEMIDLIST pidlRel, IShellFolder* psf)
{
    if (pidlRel == NULL || psf == NULL) return NULL;
    LPCITEMIDLIST pidlConst = pidlRel;
    SFGAOF attributes = kInsertAttributes;
    // The attributes go in as the bits asked for and come back as the bits that hold. An id with
    // neither bit is not shown in the tree.
    if (FAILED(psf->GetAttributesOf(1, &pidlConst, &attributes)) || (attributes & kInsertAttributes) == 0) return NULL;
    CString sName;
    m_ShellPidl.GetDisplayNameOf(psf, pidlRel, SHGDN_INFOLDER, sName);
    wchar_t szText[MAX_PATH];
    ::lstrcpynW(szText, sName, MAX_PATH);

    CShellFolderRecord* pParent = GetItemRecord(hParent);
    LPITEMIDLIST pidlFQ = m_ShellPidl.Concat(pParent != NULL ? pParent->pidlFQ : NULL, pidlRel);
    if (pidlFQ == NULL) return NULL;
    // From here pidlRel belongs to the record, until the failure branch below takes it out again.
    CShellFolderRecord* pRecord = NewRecord(psf, pidlRel, pidlFQ);
    if (pRecord == NULL)
    {
        m_ShellPidl.Free(pidlFQ);
        return NULL;
    }
    int nImage = 0, nSelImage = 0;
    m_ShellPidl.GetIconIndexes(pidlFQ, nImage, nSelImage);
    // The flag gives the item an expand button before its sub-folders have been read.
    const int nChildren = (attributes & SFGAO_HASSUBFOLDER) ? 1 : 0;
    HTREEITEM hItem =
        AddItem(hParent, szText, reinterpret_cast<DWORD_PTR>(pRecord), TVI_FIRST, nImage, nSelImage, nChildren);
    if (hItem == NULL)
    {
        // The id stays the caller's.
        pRecord->pidlRel = NULL;
        // With the relative id taken out, this frees the full list, the folder reference and the
        // record, but not what the caller still owns.
        DeleteItemUserData(reinterpret_cast<DWORD_PTR>(pRecord));
        return NULL;
    }
    // AddItem leaves the children flag unset for 0: the tree must not guess a button.
    if (nChildren == 0) SetChildrenFlag(hItem, 0);
    SetItemAttributes(hItem, psf, pidlRel);
    return hItem;
}

HTREEITEM CIEFolderTreeCtrl::InsertChildByPath(HTREEITEM hParent, LPCTSTR pszPath)
{
    CShellFolderRecord* pParent = GetItemRecord(hParent);
    LPITEMIDLIST pidl = NULL;
    if (pszPath == NULL || FAILED(m_ShellPidl.ParseDisplayName(pszPath, &pidl)) || pidl == NULL) return NULL;
    IShellFolder* psf = GetItemFolder(hParent);
    HTREEITEM hItem = NULL;
    if (pParent != NULL && psf != NULL)
    {
        // The path is taken to name a direct child of hParent: only its last id is used, whatever
        // stands before it.
        LPITEMIDLIST pidlLast = m_ShellPidl.CopyLastID(pidl);
        hItem = InsertChild(hParent, pidlLast, psf);
        // InsertChild did not keep the id, so it is freed here.
        if (hItem == NULL) m_ShellPidl.Free(pidlLast);
    }
    if (psf != NULL) psf->Release();
    m_ShellPidl.Free(pidl);
    return hItem;
}

void CIEFolderTreeCtrl::SetChildrenFlag(HTREEITEM hItem, int nChildren)
{
    TVITEMW tvi;
    ZeroMemory(&tvi, sizeof(tvi));
    // Only the children field is named in the mask, so text, image and state stay as they are.
    tvi.mask = TVIF_CHILDREN;
    tvi.hItem = hItem;
    tvi.cChildren = nChildren;
    SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tvi));
}

void CIEFolderTreeCtrl::SetItemAttributes(HTREEITEM hItem, IShellFolder* psf, LPCITEMIDLIST pidlRel)
{
    if (hItem == NULL || psf == NULL || pidlRel == NULL) return;
    SFGAOF attributes = kDisplayAttributes;
    if (FAILED(psf->GetAttributesOf(1, &pidlRel, &attributes))) return;
    if ((attributes & SFGAO_COMPRESSED) && m_ShellSettings.ShowCompColor())
        SetItemTextColour(hItem, kCompressedColour);
    else
        ResetItemTextColour(hItem);
    // The cut state dims the icon, which is how the shell shows ghosted items.
    if (attributes & SFGAO_GHOSTED) SetItemState(hItem, TVIS_CUT, TVIS_CUT);
    UINT nOverlay = 0;
    // An item has room for one overlay: a shared link shows the share mark.
    if (attributes & SFGAO_SHARE)
        nOverlay = kShareOverlay;
    else if (attributes & SFGAO_LINK)
        nOverlay = kLinkOverlay;
    // The overlay index sits in the second byte of the state, so 2 becomes 0x200. With 0 under the
    // same mask, an overlay left from before is cleared.
    SetItemState(hItem, INDEXTOOVERLAYMASK(nOverlay), TVIS_OVERLAYMASK);
}

/////////////////////////////////////////////////////////////////////////////
// Refreshing

void CIEFolderTreeCtrl::CheckChildren(HTREEITEM hItem)
{
    IShellFolder* psf = GetItemFolder(hItem);
    if (psf == NULL) return;
    BOOL bAny = FALSE;
    IEnumIDList* pEnum = NULL;
    if (SUCCEEDED(psf->EnumObjects(NULL, EnumFlags(), &pEnum)) && pEnum != NULL)
    {
        LPITEMIDLIST pidl = NULL;
        ULONG nFetched = 0;
        // One qualifying sub-folder settles the question, so the enumeration stops there.
        while (!bAny && pEnum->Next(1, &pidl, &nFetched) == S_OK && nFetched == 1)
        {
            LPCITEMIDLIST pidlConst = pidl;
            SFGAOF attributes = kInsertAttributes;
            // The same test as in InsertChild, so that a button is not promised for ids which
            // would be refused as items.
            if (SUCCEEDED(psf->GetAttributesOf(1, &pidlConst, &attributes)) && (attributes & kInsertAttributes))
                bAny = TRUE;
            m_ShellPidl.Free(pidl);
        }
        pEnum->Release();
    }
    psf->Release();
    if (!bAny)
    {
        // Items of sub-folders that are gone go with the button.
        for (HTREEITEM hChild = GetChildItem(hItem); hChild != NULL;)
        {
            // The next sibling is fetched first, since a deleted item can no longer be asked for
            // it.
            HTREEITEM hNext = GetNextSiblingItem(hChild);
            DeleteItem(hChild);
            hChild = hNext;
        }
    }
    SetChildrenFlag(hItem, bAny ? 1 : 0);
}

void CIEFolderTreeCtrl::RefreshFolder(HTREEITEM hItem)
{
    if (hItem == NULL) return;
    // Below a closed item nothing is compared; only its button is brought up to date. This is also
    // what ends the recursion.
    if (!(GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED))
    {
        CheckChildren(hItem);
        return;
    }
    IShellFolder* psf = GetItemFolder(hItem);
    if (psf == NULL) return;
    // The keys are the items' own ids, not copies, so the map may be searched only while those
    // items exist.
    std::map<LPCITEMIDLIST, HTREEITEM, CShellPidlCompare> existing(CShellPidlCompare{psf});
    for (HTREEITEM hChild = GetChildItem(hItem); hChild != NULL; hChild = GetNextSiblingItem(hChild))
    {
        CShellFolderRecord* pRecord = GetItemRecord(hChild);
        if (pRecord != NULL && pRecord->pidlRel != NULL) existing.emplace(pRecord->pidlRel, hChild);
    }
    std::vector<LPITEMIDLIST> added;
    IEnumIDList* pEnum = NULL;
    if (SUCCEEDED(psf->EnumObjects(NULL, EnumFlags(), &pEnum)) && pEnum != NULL)
    {
        LPITEMIDLIST pidl = NULL;
        ULONG nFetched = 0;
        while (pEnum->Next(1, &pidl, &nFetched) == S_OK && nFetched == 1)
        {
            auto found = existing.find(pidl);
            // An id found on both sides leaves the map, and what remains is gone from the disk.
            // With items A, B, C and folders B, C, D, the map ends with A and the added list with
            // D. B and C keep their items, and so their selection and expansion.
            if (found != existing.end())
                existing.erase(found);
            else
                added.push_back(m_ShellPidl.CopyIDList(pidl));
            m_ShellPidl.Free(pidl);
        }
        pEnum->Release();
    }
    // Each deletion frees the record whose id is the key. Walking the map compares no keys, but no
    // lookup may follow this loop.
    for (const auto& gone : existing) DeleteItem(gone.second);
    BOOL bInserted = FALSE;
    for (LPITEMIDLIST pidl : added)
    {
        // A copy that could not be made is left out.
        if (pidl == NULL) continue;
        if (InsertChild(hItem, pidl, psf) != NULL)
            bInserted = TRUE;
        else
            m_ShellPidl.Free(pidl);
    }
    // Deletions leave the order as it was; only new items, put in front, call for a sort.
    if (bInserted) SortChildren(hItem, psf);
    psf->Release();
    // New children are visited as well; they are still closed and so get a button check only.
    for (HTREEITEM hChild = GetChildItem(hItem); hChild != NULL; hChild = GetNextSiblingItem(hChild))
        RefreshFolder(hChild);
}

void CIEFolderTreeCtrl::Refresh()
{
    HTREEITEM hRoot = GetRootItem();
    if (hRoot == NULL) return;
    CWaitCursor wait;
    // Drawing is held back, so that the many single insertions and deletions appear as one change.
    SetRedraw(FALSE);
    RefreshFolder(hRoot);
    SetRedraw(TRUE);
}

LRESULT CIEFolderTreeCtrl::OnSettingChange(WPARAM, LPARAM lParam)
{
    LPCWSTR pszSection = reinterpret_cast<LPCWSTR>(lParam);
    // The message carries the name of the changed section, or NULL. Only the shell's own state
    // matters to the tree; other sections are answered without a refresh.
    if (pszSection != NULL && ::lstrcmpiW(pszSection, L"ShellState") == 0)
    {
        // The settings must be new before the refresh, because EnumFlags reads them for each
        // folder.
        m_ShellSettings.Refresh();
        Refresh();
        return 1;
    }
    return pszSection != NULL ? 1 : 0;
}

int CIEFolderTreeCtrl::ShowLeafName(HTREEITEM hItem)
{
    if (hItem == NULL || hItem == GetRootItem()) return 0;
    TVITEMW tvi;
    ZeroMemory(&tvi, sizeof(tvi));
    tvi.mask = TVIF_CHILDREN;
    tvi.hItem = hItem;
    // Goes by the children flag that InsertChild and CheckChildren keep, not by items present, so
    // a folder not yet opened does not pass for a leaf.
    if (!SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tvi)) || tvi.cChildren != 0) return 0;
    SkinlessAfxMessageBox(GetItemText(hItem));
    return 1;
}
