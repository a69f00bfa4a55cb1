/*
 * Wraps the COM calls of the Windows shell: paths are parsed through the desktop folder, a
 * folder's items are walked one by one and packed into records, and context-menu commands are run
 * by number. An enumeration is state of the object, so StartEnumeration, EnumerateNextObject and
 * StopEnumeration belong in that order, and a second one cannot start before the first is stopped.
 * PIDLs and folders obtained from a path are also noted in two maps, which the destructor walks
 * when auto clean-up is on. Records, menus and PIDLs made by the other methods are not noted
 * there, so the caller has to give them back.
 */
#include "widgets/toolkit/OXShellNamespaceNavigator.h"

#include <cstring>
#include <string>

namespace
{
// Both maps are small: a navigator hands out a few folders and PIDLs in its life.
const UINT kMapHashSize = 17;
const INT_PTR kMapBlockSize = 10;

// Commands of the shell's context menus are numbered from 1 (0 is "nothing chosen").
const UINT kFirstMenuCommand = 1;
const UINT kLastMenuCommand = 0x7FFF;

// ANSI text of at most MAX_PATH - 1 bytes from `text` (not necessarily terminated within that).
CString FromAnsi(const char* text)
{
    // The cap leaves one element of the buffer free. The converted text carries no terminator of
    // its own, because a byte count is passed; CString takes the length from nChars instead.
    const int nBytes = static_cast<int>(strnlen(text, MAX_PATH - 1));
    WCHAR buffer[MAX_PATH] = {};
    const int nChars = nBytes == 0 ? 0 : ::MultiByteToWideChar(CP_ACP, 0, text, nBytes, buffer, MAX_PATH - 1);
    return CString(buffer, nChars);
}
} // namespace

COXShellNamespaceNavigator::COXShellNamespaceNavigator()
    : m_pOwnerWnd(NULL), m_pEnumIDList(NULL), m_bEnumerating(FALSE), m_pEnumFolder(NULL), m_pidlEnumParent(NULL),
      m_mapPIDLs(kMapBlockSize), m_mapFolders(kMapBlockSize), m_bAutoCleanUp(FALSE), m_pMalloc(NULL)
{
    // The table size can be set only while a map is still empty, hence here, before any SetAt.
    m_mapPIDLs.InitHashTable(kMapHashSize);
    m_mapFolders.InitHashTable(kMapHashSize);
    // Throwing here means no object ever exists without an allocator, so the methods below use
    // m_pMalloc untested.
    if (FAILED(::SHGetMalloc(&m_pMalloc)) || m_pMalloc == NULL) AfxThrowMemoryException();
}

COXShellNamespaceNavigator::~COXShellNamespaceNavigator()
{
    // Gives back the enumerator and the folder reference of an enumeration its user never stopped.
    if (m_bEnumerating) StopEnumeration();
    if (m_bAutoCleanUp)
    {
        POSITION pos = m_mapPIDLs.GetStartPosition();
        while (pos != NULL)
        {
            void* key = NULL;
            void* value = NULL;
            m_mapPIDLs.GetNextAssoc(pos, key, value);
            // The key is the pointer itself and the value is unused. GetNextAssoc has already
            // moved pos on, and the map never looks into the freed memory.
            m_pMalloc->Free(key);
        }
        pos = m_mapFolders.GetStartPosition();
        while (pos != NULL)
        {
            void* key = NULL;
            void* value = NULL;
            m_mapFolders.GetNextAssoc(pos, key, value);
            static_cast<IShellFolder*>(key)->Release();
        }
    }
    m_mapPIDLs.RemoveAll();
    m_mapFolders.RemoveAll();
    // Released last: the loop above still frees PIDLs through it.
    if (m_pMalloc != NULL) m_pMalloc->Release();
}

HWND COXShellNamespaceNavigator::GetOwnerHandle() const
{
    return m_pOwnerWnd != NULL ? m_pOwnerWnd->GetSafeHwnd() : NULL;
}

HIMAGELIST COXShellNamespaceNavigator::GetShellImageList(BOOL bSmall) const
{
    SHFILEINFOW info = {};
    const UINT nFlags = SHGFI_SYSICONINDEX | (bSmall ? SHGFI_SMALLICON : 0);
    // The handle is the system's own image list, shared by the process, so the caller must not
    // destroy it.
    return reinterpret_cast<HIMAGELIST>(::SHGetFileInfoW(L"", 0, &info, sizeof(info), nFlags));
}

IShellFolder* COXShellNamespaceNavigator::GetShellFolder(LPCTSTR lpszPath)
{
    IShellFolder* pDesktop = NULL;
    if (FAILED(::SHGetDesktopFolder(&pDesktop)) || pDesktop == NULL) return NULL;
    // The desktop is the result until a bind succeeds. A failed parse or bind therefore falls
    // through with a usable folder, and the desktop reference is dropped only once another folder
    // replaces it.
    IShellFolder* pResult = pDesktop;
    if (lpszPath != NULL && *lpszPath != 0)
    {
        std::wstring path(lpszPath); // ParseDisplayName wants a writable string
        LPITEMIDLIST pidl = NULL;
        ULONG nEaten = 0;
        if (SUCCEEDED(pDesktop->ParseDisplayName(GetOwnerHandle(), NULL, &path[0], &nEaten, &pidl, NULL)) &&
            pidl != NULL)
        {
            IShellFolder* pFolder = NULL;
            if (SUCCEEDED(pDesktop->BindToObject(pidl, NULL, IID_IShellFolder, reinterpret_cast<void**>(&pFolder))) &&
                pFolder != NULL)
            {
                pDesktop->Release();
                pResult = pFolder;
            }
            m_pMalloc->Free(pidl);
        }
    }
    // Noted for auto clean-up. With that on, a caller must not release the folder as well, or the
    // destructor would release it a second time.
    m_mapFolders.SetAt(pResult, NULL);
    return pResult;
}

// Unlike the overload for a path, this one notes nothing in m_mapFolders: the reference is the
// caller's to release, auto clean-up or not.
IShellFolder* COXShellNamespaceNavigator::GetShellFolder(IShellFolder* pParentFolder, LPCITEMIDLIST pidlRelative) const
{
    if (pParentFolder == NULL) return NULL;
    IShellFolder* pFolder = NULL;
    if (FAILED(pParentFolder->BindToObject(pidlRelative, NULL, IID_IShellFolder, reinterpret_cast<void**>(&pFolder))))
        return NULL;
    return pFolder;
}

BOOL COXShellNamespaceNavigator::GetPIDLFromPath(LPCTSTR lpszPath, LPITEMIDLIST* ppidl)
{
    if (ppidl == NULL) return FALSE;
    *ppidl = NULL;
    // Success with a NULL PIDL: callers must look at the return value, not at the pointer, to tell
    // the desktop from a failure.
    if (lpszPath == NULL || *lpszPath == 0) return TRUE;
    // A path that does not fit the shell's path buffer is refused rather than cut to another one.
    const size_t nLength = wcslen(lpszPath);
    // 259 characters pass and the zeroed buffer supplies the terminator; 260 are refused.
    if (nLength >= MAX_PATH) return FALSE;
    WCHAR szPath[MAX_PATH] = {};
    wmemcpy(szPath, lpszPath, nLength);

    IShellFolder* pDesktop = NULL;
    if (FAILED(::SHGetDesktopFolder(&pDesktop)) || pDesktop == NULL) return FALSE;
    LPITEMIDLIST pidl = NULL;
    ULONG nEaten = 0;
    const HRESULT hr = pDesktop->ParseDisplayName(GetOwnerHandle(), NULL, szPath, &nEaten, &pidl, NULL);
    pDesktop->Release();
    if (FAILED(hr) || pidl == NULL) return FALSE;
    *ppidl = CopyPIDL(pidl);
    // The shell's own PIDL goes back at once; from here on only the copy counts, and it is the
    // copy that gets noted for auto clean-up.
    m_pMalloc->Free(pidl);
    if (*ppidl == NULL) return FALSE;
    m_mapPIDLs.SetAt(*ppidl, NULL);
    return TRUE;
}

// Takes its own reference on the folder, so the caller may release it right away. pidlParent is
// kept as a bare pointer and must stay valid until StopEnumeration; NULL stands for the desktop,
// since ConcatenatePIDLs then yields just the item.
BOOL COXShellNamespaceNavigator::StartEnumeration(IShellFolder* pFolder, LPITEMIDLIST pidlParent, DWORD dwFlags)
{
    if (m_bEnumerating || pFolder == NULL) return FALSE;
    IEnumIDList* pEnum = NULL;
    // S_FALSE with no enumerator: the folder has nothing to list (or refused to).
    if (FAILED(pFolder->EnumObjects(GetOwnerHandle(), dwFlags, &pEnum)) || pEnum == NULL) return FALSE;
    pEnum->Reset();
    m_pEnumIDList = pEnum;
    m_pEnumFolder = pFolder;
    m_pEnumFolder->AddRef();
    m_pidlEnumParent = pidlParent;
    m_bEnumerating = TRUE;
    return TRUE;
}

// A NULL result has two meanings, told apart by bDone: TRUE means the list is at its end, FALSE
// means this one object gave no record (it has no name, for example) and the caller should go on.
// Reaching the end does not stop the enumeration; StopEnumeration is still due.
NAMESPACEOBJECT* COXShellNamespaceNavigator::EnumerateNextObject(BOOL& bDone)
{
    bDone = FALSE;
    if (!m_bEnumerating)
    {
        bDone = TRUE;
        return NULL;
    }
    LPITEMIDLIST pidlItem = NULL;
    ULONG nFetched = 0;
    if (m_pEnumIDList->Next(1, &pidlItem, &nFetched) != S_OK || nFetched == 0 || pidlItem == NULL)
    {
        bDone = TRUE;
        return NULL;
    }
    LPITEMIDLIST pidlFull = ConcatenatePIDLs(m_pidlEnumParent, pidlItem);
    NAMESPACEOBJECT* pObject = CreateNamespaceObject(m_pEnumFolder, pidlItem, pidlFull);
    // The record holds copies of both PIDLs, so the originals can go even when it was made. Free
    // accepts the NULL a failed concatenation leaves.
    m_pMalloc->Free(pidlFull);
    m_pMalloc->Free(pidlItem);
    return pObject;
}

BOOL COXShellNamespaceNavigator::StopEnumeration()
{
    if (!m_bEnumerating) return FALSE;
    m_pEnumIDList->Release();
    m_pEnumIDList = NULL;
    m_pEnumFolder->Release();
    m_pEnumFolder = NULL;
    // Forgotten, not freed: the parent PIDL belongs to whoever started the enumeration.
    m_pidlEnumParent = NULL;
    m_bEnumerating = FALSE;
    return TRUE;
}

NAMESPACEOBJECT* COXShellNamespaceNavigator::CreateNamespaceObject(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative,
                                                                   LPCITEMIDLIST pidlFull) const
{
    if (pFolder == NULL || pidlRelative == NULL) return NULL;
    // The name is read before anything is allocated, so an object without one leaves nothing to
    // undo.
    const CString sName = GetDisplayName(pFolder, pidlRelative);
    if (sName.IsEmpty()) return NULL;

    NAMESPACEOBJECT* pObject = static_cast<NAMESPACEOBJECT*>(m_pMalloc->Alloc(sizeof(NAMESPACEOBJECT)));
    if (pObject == NULL) return NULL;
    // The zeroes also end szDisplayName: wcsncpy below writes at most 259 characters and adds no
    // terminator to a longer name.
    memset(pObject, 0, sizeof(NAMESPACEOBJECT));

    // In and out: the mask asks for all attributes and comes back with those the object has. A
    // failure does not cost the record, which then simply shows none.
    ULONG nAttributes = 0xFFFFFFFF;
    if (FAILED(pFolder->GetAttributesOf(1, &pidlRelative, &nAttributes))) nAttributes = 0;
    pObject->dwFlags = nAttributes;
    pObject->lpRelativeIDL = CopyPIDL(pidlRelative);
    pObject->lpFullIDL = CopyPIDL(pidlFull);
    wcsncpy(pObject->szDisplayName, sName, MAX_PATH - 1);

    // The shell's icons by the absolute PIDL (SHGFI_PIDL takes the PIDL in place of a path).
    const LPCWSTR source = reinterpret_cast<LPCWSTR>(pObject->lpFullIDL);
    // Each row pairs the extra SHGetFileInfo flags with the record's field that takes the index,
    // so another icon kind needs just a row and a field.
    const struct
    {
        UINT nFlags;
        int NAMESPACEOBJECT::*pIndex;
    } icons[] = {
        {0, &NAMESPACEOBJECT::nImage},
        {SHGFI_OPENICON, &NAMESPACEOBJECT::nImageSelected},
        {SHGFI_SMALLICON, &NAMESPACEOBJECT::nSmallImage},
        {SHGFI_SMALLICON | SHGFI_OPENICON, &NAMESPACEOBJECT::nSmallImageSelected},
    };
    for (const auto& icon : icons)
    {
        // Zeroed in each round: without a full PIDL the index stays 0 instead of carrying over the
        // previous icon's.
        SHFILEINFOW info = {};
        if (source != NULL)
            ::SHGetFileInfoW(source, 0, &info, sizeof(info), SHGFI_PIDL | SHGFI_SYSICONINDEX | icon.nFlags);
        pObject->*icon.pIndex = info.iIcon;
    }

    pObject->lpsfParent = pFolder;
    // Pairs with the Release in FreeNamespaceObject and lets the record outlive the caller's own
    // reference.
    pFolder->AddRef();
    return pObject;
}

void COXShellNamespaceNavigator::FreeNamespaceObject(NAMESPACEOBJECT* pObject) const
{
    if (pObject == NULL) return;
    if (pObject->lpsfParent != NULL) pObject->lpsfParent->Release();
    if (pObject->lpRelativeIDL != NULL) m_pMalloc->Free(pObject->lpRelativeIDL);
    if (pObject->lpFullIDL != NULL) m_pMalloc->Free(pObject->lpFullIDL);
    // The record goes last, as the pointers freed above are read from it.
    m_pMalloc->Free(pObject);
}

CString COXShellNamespaceNavigator::GetDisplayName(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative,
                                                   DWORD dwFlags) const
{
    if (pFolder == NULL) return CString();
    STRRET name = {};
    if (FAILED(pFolder->GetDisplayNameOf(pidlRelative, dwFlags, &name))) return CString();
    switch (name.uType)
    {
        case STRRET_WSTR:
        {
            if (name.pOleStr == NULL) return CString();
            const CString text(name.pOleStr, static_cast<int>(wcsnlen(name.pOleStr, MAX_PATH - 1)));
            // The shell allocated this string for the caller, so it is freed once its text is
            // copied.
            m_pMalloc->Free(name.pOleStr);
            return text;
        }
        case STRRET_OFFSET:
            if (pidlRelative == NULL) return CString();
            // The ANSI text lies inside the PIDL itself, uOffset bytes from its start.
            return FromAnsi(reinterpret_cast<const char*>(pidlRelative) + name.uOffset);
        case STRRET_CSTR: return FromAnsi(name.cStr);
        default: return CString();
    }
}

// Asks the first object's folder to compare the two relative PIDLs, so both records should come
// from the same folder. A missing record or a failed comparison counts as equal.
int CALLBACK COXShellNamespaceNavigator::CompareObjects(LPARAM lParam1, LPARAM lParam2, LPARAM /*lParamSort*/)
{
    const NAMESPACEOBJECT* pObject1 = reinterpret_cast<const NAMESPACEOBJECT*>(lParam1);
    const NAMESPACEOBJECT* pObject2 = reinterpret_cast<const NAMESPACEOBJECT*>(lParam2);
    if (pObject1 == NULL || pObject2 == NULL || pObject1->lpsfParent == NULL) return 0;
    const HRESULT hr = pObject1->lpsfParent->CompareIDs(0, pObject1->lpRelativeIDL, pObject2->lpRelativeIDL);
    if (FAILED(hr)) return 0;
    // The order is the signed low word of the result: 0xFFFF becomes -1 (first before second), 0
    // stays equal, 1 means after. Without the cast to short, 0xFFFF would read as 65535.
    return static_cast<short>(LOWORD(hr));
}

BOOL COXShellNamespaceNavigator::RenameShellObject(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative,
                                                   LPITEMIDLIST* ppidlNew, LPCTSTR lpszNewName) const
{
    if (ppidlNew != NULL) *ppidlNew = NULL;
    if (pFolder == NULL || lpszNewName == NULL) return FALSE;
    // A name too long for the shell's buffer is refused, never renamed to a cut one.
    const size_t nLength = wcslen(lpszNewName);
    if (nLength >= MAX_PATH) return FALSE;
    WCHAR szName[MAX_PATH] = {};
    wmemcpy(szName, lpszNewName, nLength);
    LPITEMIDLIST pidlNew = NULL;
    if (FAILED(pFolder->SetNameOf(GetOwnerHandle(), pidlRelative, szName, SHGDN_INFOLDER, &pidlNew))) return FALSE;
    // The shell hands over a new PIDL whether or not it is wanted; without a taker it is freed
    // here. A PIDL passed on is not noted in m_mapPIDLs, so auto clean-up does not cover it.
    if (ppidlNew != NULL)
        *ppidlNew = pidlNew;
    else if (pidlNew != NULL)
        m_pMalloc->Free(pidlNew);
    return TRUE;
}

IContextMenu* COXShellNamespaceNavigator::GetContextMenuInterface(IShellFolder* pFolder,
                                                                  LPCITEMIDLIST pidlRelative) const
{
    if (pFolder == NULL) return NULL;
    IContextMenu* pContextMenu = NULL;
    if (FAILED(pFolder->GetUIObjectOf(GetOwnerHandle(), 1, &pidlRelative, IID_IContextMenu, NULL,
                                      reinterpret_cast<void**>(&pContextMenu))))
        return NULL;
    return pContextMenu;
}

// Expects a valid interface; both callers test theirs first. The caller destroys the menu.
HMENU COXShellNamespaceNavigator::BuildContextMenu(IContextMenu* pContextMenu, UINT nFlags) const
{
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == NULL) return NULL;
    if (FAILED(pContextMenu->QueryContextMenu(hMenu, 0, kFirstMenuCommand, kLastMenuCommand, nFlags)))
    {
        ::DestroyMenu(hMenu);
        return NULL;
    }
    return hMenu;
}

HMENU COXShellNamespaceNavigator::GetObjectContextMenu(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative,
                                                       UINT nFlags) const
{
    IContextMenu* pContextMenu = GetContextMenuInterface(pFolder, pidlRelative);
    if (pContextMenu == NULL) return NULL;
    HMENU hMenu = BuildContextMenu(pContextMenu, nFlags);
    // The menu is kept without its handler. A command chosen from it goes to InvokeCommand, which
    // fetches a new handler and should get the same nFlags, since other flags may number the items
    // differently.
    pContextMenu->Release();
    return hMenu;
}

BOOL COXShellNamespaceNavigator::InvokeCommand(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative, UINT nCommand,
                                               UINT nFlags) const
{
    if (nCommand < kFirstMenuCommand) return FALSE;
    IContextMenu* pContextMenu = GetContextMenuInterface(pFolder, pidlRelative);
    if (pContextMenu == NULL) return FALSE;
    BOOL bResult = FALSE;
    // The menu is built again so that the handler knows the command numbers it is asked for.
    if (HMENU hMenu = BuildContextMenu(pContextMenu, nFlags))
    {
        CMINVOKECOMMANDINFO info = {};
        info.cbSize = sizeof(info);
        info.hwnd = GetOwnerHandle();
        // The handler counts from the first number it was offered: menu command 5 is passed as 4.
        info.lpVerb = MAKEINTRESOURCEA(nCommand - kFirstMenuCommand);
        info.nShow = SW_SHOWNORMAL;
        bResult = SUCCEEDED(pContextMenu->InvokeCommand(&info));
        ::DestroyMenu(hMenu);
    }
    pContextMenu->Release();
    return bResult;
}

BOOL COXShellNamespaceNavigator::InvokeDefaultCommand(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative) const
{
    HMENU hMenu = GetObjectContextMenu(pFolder, pidlRelative, CMF_DEFAULTONLY);
    if (hMenu == NULL) return FALSE;
    // GetMenuDefaultItem reports "no default" as -1 too, so an empty menu and one without a
    // default take the same way out.
    UINT nDefault = static_cast<UINT>(-1);
    if (::GetMenuItemCount(hMenu) > 0) nDefault = ::GetMenuDefaultItem(hMenu, FALSE, GMDI_GOINTOPOPUPS);
    ::DestroyMenu(hMenu);
    if (nDefault == static_cast<UINT>(-1)) return FALSE;
    // CMF_DEFAULTONLY again, so that the rebuilt menu numbers its items like the one just
    // searched.
    return InvokeCommand(pFolder, pidlRelative, nDefault, CMF_DEFAULTONLY);
}

// Steps over the current item by its own byte count. The terminator, an item of size 0, is
// reported as NULL and never returned.
LPITEMIDLIST COXShellNamespaceNavigator::GetNextIDItem(LPCITEMIDLIST pidl) const
{
    if (pidl == NULL || pidl->mkid.cb == 0) return NULL;
    LPITEMIDLIST pidlNext =
        reinterpret_cast<LPITEMIDLIST>(reinterpret_cast<BYTE*>(const_cast<LPITEMIDLIST>(pidl)) + pidl->mkid.cb);
    return pidlNext->mkid.cb == 0 ? NULL : pidlNext;
}

UINT COXShellNamespaceNavigator::GetPIDLSize(LPCITEMIDLIST pidl) const
{
    if (pidl == NULL) return 0;
    // Items of 20 and 30 bytes give 2 + 20 + 30 = 52. A PIDL that is nothing but its terminator
    // gives 2.
    UINT nSize = sizeof(pidl->mkid.cb); // the terminator
    for (LPCITEMIDLIST item = pidl; item != NULL && item->mkid.cb != 0; item = GetNextIDItem(item))
        nSize += item->mkid.cb;
    return nSize;
}

LPITEMIDLIST COXShellNamespaceNavigator::CopyPIDL(LPCITEMIDLIST pidl) const
{
    if (pidl == NULL) return NULL;
    const UINT nSize = GetPIDLSize(pidl);
    LPITEMIDLIST pidlCopy = static_cast<LPITEMIDLIST>(m_pMalloc->Alloc(nSize));
    if (pidlCopy != NULL) memcpy(pidlCopy, pidl, nSize);
    return pidlCopy;
}

LPITEMIDLIST COXShellNamespaceNavigator::ConcatenatePIDLs(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) const
{
    if (pidl1 == NULL) return CopyPIDL(pidl2);
    if (pidl2 == NULL) return CopyPIDL(pidl1);
    // Only the last terminator may stay, or the result would end after the first part: 52 bytes
    // joined with 16 give 50 + 16 = 66.
    const UINT nSize1 = GetPIDLSize(pidl1) - sizeof(pidl1->mkid.cb);
    const UINT nSize2 = GetPIDLSize(pidl2);
    BYTE* pResult = static_cast<BYTE*>(m_pMalloc->Alloc(nSize1 + nSize2));
    if (pResult == NULL) return NULL;
    memcpy(pResult, pidl1, nSize1);
    memcpy(pResult + nSize1, pidl2, nSize2);
    return reinterpret_cast<LPITEMIDLIST>(pResult);
}

void COXShellNamespaceNavigator::FreePIDL(LPITEMIDLIST pidl)
{
    if (pidl == NULL) return;
    // The note goes first, or auto clean-up would free the same PIDL again. A PIDL that was never
    // noted is fine: RemoveKey then does nothing.
    m_mapPIDLs.RemoveKey(pidl);
    m_pMalloc->Free(pidl);
}
