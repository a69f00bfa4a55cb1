// CPIDL and CShellContextMenu: filling the items' shell menu, the rebuilt Send To menu, Open With
// icons from the registry, and running the chosen command.
#include "portable/shell/ShellContextMenu.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "portable/shell/CoolMenuManager.h"
#include "portable/shell/ShellStatics.h"

// Builds and runs the shell's context menu for a set of folder items. FillMenu lets the folder's
// context menu object insert its entries, then replaces the Send To placeholder through
// FillSendToMenu and adds icons to Open With through SetOpenWithIcons. InvokeCommand later chooses
// by id range: a Send To id becomes a simulated drop on the target stored with the item, and other
// ids go to the shell's object. CPIDL owns the id lists used on the way. The menu manager holds
// records for the items, so the destructor withdraws them while the menus still exist.
IShellFolder* g_psfCompareFolder = NULL;

namespace
{

// A CMenu for a handle that something else owns, outside the framework's handle map (the same
// menu may be listed several times); UnwrapMenu lets the handle go and deletes the object.
CMenu* WrapMenu(HMENU hMenu)
{
    CMenu* pMenu = new CMenu;
    pMenu->m_hMenu = hMenu;
    return pMenu;
}

void UnwrapMenu(CMenu* pMenu)
{
    // The CMenu destructor destroys the menu it holds, so the handle is cleared first to keep the
    // real owner's menu alive.
    pMenu->m_hMenu = NULL;
    delete pMenu;
}

// Gives back every item of the menu and of the sub-menus below it that the manager converted, and
// takes the menus off the manager's list.
void RestoreMenuTree(HMENU hMenu)
{
    if (hMenu == NULL || !::IsMenu(hMenu)) return;
    const int n = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < n; ++i) RestoreMenuTree(::GetSubMenu(hMenu, i));
    CMenu* pMenu = WrapMenu(hMenu);
    theCoolMenuManager.RemoveMenu(pMenu);
    UnwrapMenu(pMenu);
}

} // namespace

int __cdecl ComparePidlEntries(const void* p1, const void* p2)
{
    // Each entry is a pointer to a record whose first member is its id list.
    LPCITEMIDLIST pidl1 = **static_cast<LPCITEMIDLIST* const*>(p1);
    LPCITEMIDLIST pidl2 = **static_cast<LPCITEMIDLIST* const*>(p2);
    if (g_psfCompareFolder == NULL) return 0;
    HRESULT hr = g_psfCompareFolder->CompareIDs(0, pidl1, pidl2);
    if (FAILED(hr)) return 0;
    // CompareIDs returns its order as a signed 16-bit number in the code part: 0xFFFF has to
    // become -1, and without the cast it would count as 65535 and reverse the order.
    return static_cast<short>(HRESULT_CODE(hr));
}

// ---------------------------------------------------------------------------------------------
// CPIDL
// ---------------------------------------------------------------------------------------------
IMalloc* CPIDL::GetMalloc() { return ShellStatics::Malloc(); }

IShellFolder* CPIDL::GetDesktopFolder() { return ShellStatics::DesktopFolder(); }

// Walks the items by their leading 16-bit sizes up to the zero terminator and returns the total
// including it. Items of 20 and 14 bytes give 34 + 2 = 36. A NULL list gives 0, an empty one 2.
UINT CPIDL::ListSize(LPCITEMIDLIST pidl)
{
    if (pidl == NULL) return 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(pidl);
    UINT cb = 0;
    for (;;)
    {
        USHORT item;
        std::memcpy(&item, p + cb, sizeof(item));
        if (item == 0) break;
        cb += item;
    }
    return cb + sizeof(USHORT);
}

CPIDL::~CPIDL() { Free(); }

void CPIDL::Free()
{
    if (m_pidl != NULL && GetMalloc() != NULL) GetMalloc()->Free(m_pidl);
    m_pidl = NULL;
}

// Takes ownership of the list and frees the one held before, so the list already held must not be
// attached again.
int CPIDL::Attach(LPITEMIDLIST pidl)
{
    Free();
    m_pidl = pidl;
    return 0;
}

LPITEMIDLIST CPIDL::Detach()
{
    LPITEMIDLIST pidl = m_pidl;
    m_pidl = NULL;
    return pidl;
}

// Parses a path, as psf understands it, into a new list. The old list is freed first, so no
// failure leaves it in place.
HRESULT CPIDL::FromPath(LPCWSTR pszPath, IShellFolder* psf)
{
    Free();
    if (pszPath == NULL || psf == NULL) return E_POINTER;
    if (::lstrlenW(pszPath) >= MAX_PATH) return E_INVALIDARG;
    wchar_t path[MAX_PATH];
    ::lstrcpynW(path, pszPath, MAX_PATH);
    return psf->ParseDisplayName(NULL, NULL, path, NULL, &m_pidl, NULL);
}

// Turns an item relative to psf into a list that starts at the desktop, by way of its parsing
// name. Failures before FromPath leave the list held so far unchanged.
HRESULT CPIDL::FromFolderItem(IShellFolder* psf, LPCITEMIDLIST pidlRelative)
{
    if (psf == NULL) return E_POINTER;
    STRRET str;
    ZeroMemory(&str, sizeof(str));
    HRESULT hr = psf->GetDisplayNameOf(pidlRelative, SHGDN_FORPARSING, &str);
    if (FAILED(hr)) return hr;
    // The name stays wide, so that names outside the ANSI code page parse as they are.
    CString name;
    switch (str.uType)
    {
        case STRRET_WSTR:
            name = str.pOleStr;
            ::CoTaskMemFree(str.pOleStr);
            break;
        case STRRET_OFFSET: name = CString(reinterpret_cast<LPCSTR>(pidlRelative) + str.uOffset); break;
        case STRRET_CSTR: name = CString(str.cStr); break;
        default: return E_FAIL;
    }
    return FromPath(name, GetDesktopFolder());
}

// Converts the wide and offset forms to the inline ANSI form. For the offset form this object must
// hold the list the name was asked for; with no list the text comes out empty.
void CPIDL::StrRetToCStr(STRRET* pStrRet)
{
    if (pStrRet == NULL) return;
    switch (pStrRet->uType)
    {
        case STRRET_WSTR:
        {
            // pOleStr and cStr share one union, so the pointer is saved and the text built in a
            // local buffer before cStr is overwritten.
            LPWSTR wide = pStrRet->pOleStr;
            char narrow[MAX_PATH] = {};
            ::WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, MAX_PATH, NULL, NULL);
            narrow[MAX_PATH - 1] = 0;
            if (GetMalloc() != NULL) GetMalloc()->Free(wide);
            std::memcpy(pStrRet->cStr, narrow, MAX_PATH);
            pStrRet->uType = STRRET_CSTR;
            break;
        }
        case STRRET_OFFSET:
        {
            char narrow[MAX_PATH] = {};
            if (m_pidl != NULL) ::lstrcpynA(narrow, reinterpret_cast<LPCSTR>(m_pidl) + pStrRet->uOffset, MAX_PATH);
            std::memcpy(pStrRet->cStr, narrow, MAX_PATH);
            pStrRet->uType = STRRET_CSTR;
            break;
        }
        default: break;
    }
}

// Copies everything before the last item, and the last item alone, into new lists with their own
// terminators. Items of 20 and 14 bytes end with offLast 20 and off 34: the parent gets 20 + 2
// bytes, the last item 14 + 2. A single item sets only last, and an empty list sets neither.
void CPIDL::Split(CPIDL& parent, CPIDL& last) const
{
    if (m_pidl == NULL || GetMalloc() == NULL) return;
    const BYTE* p = reinterpret_cast<const BYTE*>(m_pidl);
    UINT offLast = 0, off = 0, n = 0;
    for (;;)
    {
        USHORT cb;
        std::memcpy(&cb, p + off, sizeof(cb));
        if (cb == 0) break;
        offLast = off;
        off += cb;
        ++n;
    }
    if (n == 0) return;
    if (n > 1)
    {
        LPITEMIDLIST pidlParent = static_cast<LPITEMIDLIST>(GetMalloc()->Alloc(offLast + sizeof(USHORT)));
        if (pidlParent != NULL)
        {
            std::memcpy(pidlParent, p, offLast);
            std::memset(reinterpret_cast<BYTE*>(pidlParent) + offLast, 0, sizeof(USHORT));
        }
        parent.Attach(pidlParent);
    }
    UINT cbLast = off - offLast;
    LPITEMIDLIST pidlLast = static_cast<LPITEMIDLIST>(GetMalloc()->Alloc(cbLast + sizeof(USHORT)));
    if (pidlLast != NULL)
    {
        std::memcpy(pidlLast, p + offLast, cbLast);
        std::memset(reinterpret_cast<BYTE*>(pidlLast) + cbLast, 0, sizeof(USHORT));
    }
    last.Attach(pidlLast);
}

// Asks the direct parent folder for the interface, since a folder answers for its immediate
// children. psf must be the folder this list starts from; for a one-item list it is already the
// parent. The caller releases what comes back in ppv.
HRESULT CPIDL::GetUIObjectOf(REFIID riid, void** ppv, HWND hwndOwner, IShellFolder* psf)
{
    if (ppv == NULL || psf == NULL) return E_POINTER;
    *ppv = NULL;
    CPIDL parent, last;
    Split(parent, last);
    if (last.IsEmpty()) return E_FAIL;
    LPCITEMIDLIST pidlLast = last.Get();
    if (!parent.IsEmpty())
    {
        IShellFolder* psfParent = NULL;
        HRESULT hr = psf->BindToObject(parent.Get(), NULL, IID_IShellFolder, reinterpret_cast<void**>(&psfParent));
        if (FAILED(hr)) return hr;
        hr = psfParent->GetUIObjectOf(hwndOwner, 1, &pidlLast, riid, NULL, ppv);
        psfParent->Release();
        return hr;
    }
    return psf->GetUIObjectOf(hwndOwner, 1, &pidlLast, riid, NULL, ppv);
}

// ---------------------------------------------------------------------------------------------
// CShellContextMenu
// ---------------------------------------------------------------------------------------------
IShellFolder* CShellContextMenu::GetSendToFolder() { return ShellStatics::SendToFolder(); }

void CShellContextMenu::SetSendToFolder(IShellFolder* psf) { ShellStatics::SetSendToFolder(psf); }

// FillMenu uses the folder and the id-list array later, so both must still be valid then. The
// manager's image size is a shared setting, changed here and put back by the destructor.
CShellContextMenu::CShellContextMenu(HWND hwndOwner, const CString& sPath, LPCITEMIDLIST* ppidl, UINT nItems,
                                     IShellFolder* psfFolder)
    : m_pContextMenu(NULL), m_psfFolder(psfFolder), m_ppidl(ppidl), m_nItems(nItems), m_sPath(sPath),
      m_hwndOwner(hwndOwner), m_pSendToMenu(NULL), m_nLastSendToID(kSendToFirst), m_hFilledMenu(NULL)
{
    m_szOldImage = theCoolMenuManager.SetImageSize(CSize(0, 0));
}

// Works through the menu handles to find the records and lists to give back, so it must run before
// the caller destroys the popup.
CShellContextMenu::~CShellContextMenu()
{
    if (m_pContextMenu != NULL) m_pContextMenu->Release();
    m_pContextMenu = NULL;
    if (m_pSendToMenu != NULL)
    {
        // The Send To entries own their targets' absolute lists.
        for (UINT id = kSendToFirst; id < m_nLastSendToID; ++id)
        {
            LPITEMIDLIST pidl =
                reinterpret_cast<LPITEMIDLIST>(theCoolMenuManager.GetItemData(m_pSendToMenu->m_hMenu, id, FALSE));
            if (pidl != NULL && CPIDL::GetMalloc() != NULL)
            {
                CPIDL::GetMalloc()->Free(pidl);
                theCoolMenuManager.SetItemData(m_pSendToMenu->m_hMenu, id, FALSE, 0);
            }
        }
        // Its sub-folders' menus hold records too.
        RestoreMenuTree(m_pSendToMenu->m_hMenu);
        // The popup itself goes with the context menu that holds it.
        m_pSendToMenu->Detach();
        delete m_pSendToMenu;
        m_pSendToMenu = NULL;
    }
    for (INT_PTR i = 0; i < m_convertedMenus.GetSize(); ++i)
    {
        theCoolMenuManager.RemoveMenu(m_convertedMenus[i]);
        UnwrapMenu(m_convertedMenus[i]);
    }
    m_convertedMenus.RemoveAll();
    // The popup was converted as it opened, its sub-menus as they opened: nothing of it may stay
    // with the manager once its owner destroys it.
    RestoreMenuTree(m_hFilledMenu);
    m_hFilledMenu = NULL;
    theCoolMenuManager.SetImageSize(m_szOldImage);
}

CString CShellContextMenu::GetExtension(const CString& sPath)
{
    wchar_t ext[_MAX_EXT] = {};
    _wsplitpath_s(sPath, NULL, 0, NULL, 0, NULL, 0, ext, _MAX_EXT);
    return CString(ext);
}

void CShellContextMenu::AppendPath(CString& sPath, LPCWSTR pszPart)
{
    if (sPath.IsEmpty() || sPath[sPath.GetLength() - 1] != L'\\') sPath += L'\\';
    sPath += pszPart;
}

// Expects a popup whose first item can be thrown away: it is deleted before the shell's entries go
// in at the top. Call it once per object, since it sets the pointers that the destructor releases.
void CShellContextMenu::FillMenu(CMenu* pMenu)
{
    if (pMenu == NULL || m_sPath.IsEmpty() || m_psfFolder == NULL) return;
    m_hFilledMenu = pMenu->m_hMenu;
    if (FAILED(m_psfFolder->GetUIObjectOf(m_hwndOwner, m_nItems, m_ppidl, IID_IContextMenu, NULL,
                                          reinterpret_cast<void**>(&m_pContextMenu))))
    {
        m_pContextMenu = NULL;
        return;
    }
    theCoolMenuManager.RemoveMenu(pMenu);
    theCoolMenuManager.SetStatusSource(m_pContextMenu, kShellFirst, kShellLast);
    pMenu->DeleteMenu(0, MF_BYPOSITION);
    // The ids start at kShellFirst, so InvokeCommand can recover the handler's own command offset
    // by subtraction.
    m_pContextMenu->QueryContextMenu(pMenu->m_hMenu, 0, kShellFirst, kShellLast, CMF_EXPLORE);

    int n = pMenu->GetMenuItemCount();
    for (int i = 0; i < n; ++i)
    {
        MENUITEMINFOW info;
        ZeroMemory(&info, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU;
        if (!::GetMenuItemInfoW(pMenu->m_hMenu, i, TRUE, &info)) continue;
        if (info.fType & MFT_OWNERDRAW)
        {
            // The shell's handler paints its owner-drawn entries, so the manager is given the
            // context menu object for them. The wrapper added next lets InvokeCommand and the
            // destructor find this menu again.
            theCoolMenuManager.AttachContextMenu(pMenu, m_pContextMenu, i);
            m_convertedMenus.Add(WrapMenu(pMenu->m_hMenu));
        }
        if (info.hSubMenu == NULL) continue;
        HMENU hSub = info.hSubMenu;
        int nSub = ::GetMenuItemCount(hSub);
        for (int j = 0; j < nSub; ++j)
        {
            MENUITEMINFOW sub;
            ZeroMemory(&sub, sizeof(sub));
            sub.cbSize = sizeof(sub);
            sub.fMask = MIIM_FTYPE;
            if (::GetMenuItemInfoW(hSub, j, TRUE, &sub) && (sub.fType & MFT_OWNERDRAW))
            {
                CMenu* pSub = WrapMenu(hSub);
                theCoolMenuManager.AttachContextMenu(pSub, m_pContextMenu, j);
                m_convertedMenus.Add(pSub);
            }
        }
        // A placeholder is recognised as a popup with exactly one item that has a known id; other
        // popups are not replaced.
        if (nSub != 1) continue;
        wchar_t text[MAX_PATH] = {};
        ::GetMenuStringW(hSub, 0, text, MAX_PATH, MF_BYPOSITION);
        UINT idSub = ::GetMenuItemID(hSub, 0);
        if (idSub == kSendToPlaceholder)
        {
            // The shell's Send To placeholder: a menu of our own from the SendTo folder instead.
            m_pSendToMenu = new CMenu;
            m_pSendToMenu->CreatePopupMenu();
            ::DestroyMenu(hSub);
            ::ModifyMenuW(pMenu->m_hMenu, i, MF_BYPOSITION | MF_POPUP,
                          reinterpret_cast<UINT_PTR>(m_pSendToMenu->m_hMenu), text);
            m_nLastSendToID = kSendToFirst;
            // The counter is passed by reference and ends one past the last id used, which is
            // where the destructor's loop over the entries stops.
            FillSendToMenu(m_pSendToMenu, GetSendToFolder(), m_nLastSendToID);
        }
        else if (idSub == kOpenWithPlaceholder1 || idSub == kOpenWithPlaceholder2)
        {
            IContextMenu2* pContext2 = NULL;
            if (SUCCEEDED(m_pContextMenu->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&pContext2))))
            {
                // The shell fills its Open With list now rather than when the popup opens.
                pContext2->HandleMenuMsg(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), 0);
                pContext2->Release();
            }
            CString ext = GetExtension(m_sPath);
            if (!ext.IsEmpty())
            {
                CMenu* pSub = WrapMenu(hSub);
                SetOpenWithIcons(pSub, ext);
                m_convertedMenus.Add(pSub);
            }
        }
    }
}

// Lists one folder of targets, sub-folders as popups first and files after them. nID runs on
// through the recursion, so entries of the whole tree get different ids. If the folder yields
// file, folder, file, the popup goes in at position 0 while the two files are held back, sorted
// and appended at 1 and 2. A NULL folder leaves the menu untouched.
void CShellContextMenu::FillSendToMenu(CMenu* pMenu, IShellFolder* psf, UINT& nID)
{
    if (pMenu == NULL || psf == NULL) return;
    IEnumIDList* pEnum = NULL;
    if (FAILED(psf->EnumObjects(m_hwndOwner, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &pEnum)) || pEnum == NULL) return;
    theCoolMenuManager.AddMenu(pMenu);
    const UINT nFirstID = nID;
    UINT nPos = 0;
    std::vector<CShCMSort*> records;
    IMalloc* pMalloc = CPIDL::GetMalloc();

    LPITEMIDLIST pidl = NULL;
    ULONG fetched = 0;
    while (nID < kSendToEnd && pEnum->Next(1, &pidl, &fetched) == S_OK && fetched == 1)
    {
        STRRET str;
        ZeroMemory(&str, sizeof(str));
        if (FAILED(psf->GetDisplayNameOf(pidl, SHGDN_NORMAL, &str)))
        {
            pMalloc->Free(pidl);
            continue;
        }
        SFGAOF attributes = 0xFFFFFFFF;
        LPCITEMIDLIST pidlConst = pidl;
        if (FAILED(psf->GetAttributesOf(1, &pidlConst, &attributes))) attributes = 0;
        CPIDL absolute;
        // The drop in InvokeCommand starts from the desktop, so the target needs an absolute list.
        // If none can be made, the entry still appears but choosing it does nothing.
        absolute.FromFolderItem(psf, pidl);
        SHFILEINFOW sfi;
        ZeroMemory(&sfi, sizeof(sfi));
        if (!absolute.IsEmpty())
            ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absolute.Get()), 0, &sfi, sizeof(sfi),
                             SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON);
        // The name as the shell gives it, kept wide.
        CString name;
        if (str.uType == STRRET_WSTR)
        {
            name = str.pOleStr;
            ::CoTaskMemFree(str.pOleStr);
        }
        else if (str.uType == STRRET_OFFSET)
            name = CString(reinterpret_cast<LPCSTR>(pidl) + str.uOffset);
        else
            name = CString(str.cStr);

        if (attributes & SFGAO_FOLDER)
        {
            HMENU hSub = ::CreateMenu();
            ::InsertMenuW(pMenu->m_hMenu, nPos, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), name);
            theCoolMenuManager.ConvertMenuItem(pMenu, nPos, TRUE, FALSE);
            HICON old = theCoolMenuManager.SetItemIcon(pMenu->m_hMenu, nPos, TRUE, sfi.hIcon);
            if (old != NULL) ::DestroyIcon(old);
            IShellFolder* psfSub = NULL;
            if (FAILED(psf->BindToObject(pidl, NULL, IID_IShellFolder, reinterpret_cast<void**>(&psfSub))))
                psfSub = NULL;
            ++nPos;
            CMenu* pSub = WrapMenu(hSub);
            FillSendToMenu(pSub, psfSub, nID);
            UnwrapMenu(pSub);
            if (psfSub != NULL) psfSub->Release();
            pMalloc->Free(pidl);
        }
        else
        {
            // The record keeps the relative list until the sort is done. Its id is given now, in
            // enumeration order, so ids need not rise from top to bottom in the sorted menu.
            CShCMSort* pRecord = new CShCMSort;
            pRecord->pidl = pidl;
            pRecord->hIcon = sfi.hIcon;
            pRecord->nCmd = nID++;
            pRecord->sName = name;
            pRecord->pidlAbs = absolute.Detach();
            records.push_back(pRecord);
        }
        pidl = NULL;
    }
    pEnum->Release();

    // Files in the shell's own order, after the sub-folders.
    IShellFolder* psfSaved = g_psfCompareFolder;
    // qsort passes no context to its comparator, so the folder travels in a global, which limits
    // the sort to one thread at a time. The old value is restored afterwards so that no pointer to
    // this folder stays behind.
    g_psfCompareFolder = psf;
    if (!records.empty()) std::qsort(records.data(), records.size(), sizeof(CShCMSort*), ComparePidlEntries);
    g_psfCompareFolder = psfSaved;

    for (CShCMSort* pRecord : records)
    {
        pMenu->AppendMenu(MF_STRING, pRecord->nCmd, pRecord->sName);
        theCoolMenuManager.ConvertMenuItem(pMenu, pMenu->GetMenuItemCount() - 1, TRUE, FALSE);
        HICON old = theCoolMenuManager.SetItemIcon(pMenu->m_hMenu, pRecord->nCmd, FALSE, pRecord->hIcon);
        if (old != NULL) ::DestroyIcon(old);
        // The absolute list now belongs to the menu item, and the destructor frees it from there.
        // The relative one is no longer needed.
        theCoolMenuManager.SetItemData(pMenu->m_hMenu, pRecord->nCmd, FALSE,
                                       reinterpret_cast<ULONG_PTR>(pRecord->pidlAbs));
        pMalloc->Free(pRecord->pidl);
        delete pRecord;
    }
    // Neither this folder nor its sub-folders used an id. The placeholder takes one itself, so a
    // parent holding just an empty sub-folder gets no placeholder of its own.
    if (nID == nFirstID)
    {
        pMenu->AppendMenu(MF_DISABLED | MF_GRAYED, nID, L"(empty)");
        ++nID;
    }
}

// Adds program icons to an Open With popup. Each character of the extension's MRUList names a
// registry value that holds a program name: "ba" looks up value b, then a. An icon is set only
// where the program's friendly name equals an item's text, so the popup must be filled beforehand.
void CShellContextMenu::SetOpenWithIcons(CMenu* pMenu, const CString& sExt)
{
    if (pMenu == NULL) return;
    CString key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts";
    AppendPath(key, sExt);
    AppendPath(key, L"OpenWithList");
    HKEY hKey = NULL;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return;
    wchar_t mru[MAX_PATH / 2 + 1] = {};
    // The size is in bytes: 260 bytes are 130 wide characters in a buffer of 131, which leaves
    // index 130 for the terminator that registry strings may lack. A longer value fails the query.
    DWORD cb = MAX_PATH;
    DWORD type = 0;
    if (::RegQueryValueExW(hKey, L"MRUList", NULL, &type, reinterpret_cast<BYTE*>(mru), &cb) == ERROR_SUCCESS &&
        type == REG_SZ)
    {
        mru[MAX_PATH / 2] = 0;
        for (const wchar_t* p = mru; *p != 0; ++p)
        {
            wchar_t valueName[2] = {*p, 0};
            wchar_t exe[MAX_PATH / 2 + 1] = {};
            DWORD cbExe = MAX_PATH;
            if (::RegQueryValueExW(hKey, valueName, NULL, &type, reinterpret_cast<BYTE*>(exe), &cbExe) !=
                    ERROR_SUCCESS ||
                type != REG_SZ)
                continue;
            exe[MAX_PATH / 2] = 0;
            CString friendly, command;
            HICON hIcon = NULL;
            GetOpenWithApplication(exe, friendly, command, hIcon);
            if (command.IsEmpty())
            {
                if (hIcon != NULL) ::DestroyIcon(hIcon);
                continue;
            }
            BOOL bUsed = FALSE;
            int n = pMenu->GetMenuItemCount();
            for (int i = 0; i < n; ++i)
            {
                CString text;
                pMenu->GetMenuString(i, text, MF_BYPOSITION);
                if (text != friendly) continue;
                theCoolMenuManager.ConvertMenuItem(pMenu, i, TRUE, FALSE);
                HICON old = theCoolMenuManager.SetItemIcon(pMenu->m_hMenu, i, TRUE, hIcon);
                if (old != NULL) ::DestroyIcon(old);
                bUsed = TRUE;
                break;
            }
            if (!bUsed && hIcon != NULL) ::DestroyIcon(hIcon);
        }
    }
    ::RegCloseKey(hKey);
}

// Looks under the program's Applications key for the cached friendly name and the first verb with
// a command key. The outputs are cleared first, and an empty sCommand tells the caller that the
// lookup failed, even if a name was found. The caller owns hIcon.
void CShellContextMenu::GetOpenWithApplication(const CString& sExe, CString& sFriendlyName, CString& sCommand,
                                               HICON& hIcon)
{
    sFriendlyName.Empty();
    sCommand.Empty();
    hIcon = NULL;
    CString key = L"Applications";
    AppendPath(key, sExe);
    AppendPath(key, L"shell");
    HKEY hShell = NULL;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &hShell) != ERROR_SUCCESS) return;
    wchar_t value[MAX_PATH / 2 + 1] = {};
    DWORD cb = MAX_PATH;
    DWORD type = 0;
    if (::RegQueryValueExW(hShell, L"FriendlyCache", NULL, &type, reinterpret_cast<BYTE*>(value), &cb) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
    {
        ::RegCloseKey(hShell);
        return;
    }
    value[MAX_PATH / 2] = 0;
    sFriendlyName = value;

    HKEY hCommand = NULL;
    for (DWORD i = 0;; ++i)
    {
        wchar_t verb[MAX_PATH] = {};
        // RegEnumKeyExW overwrites this with the length it returned, so it is set afresh for each
        // verb.
        DWORD cchVerb = MAX_PATH;
        if (::RegEnumKeyExW(hShell, i, verb, &cchVerb, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
        CString commandKey = verb;
        AppendPath(commandKey, L"command");
        if (::RegOpenKeyExW(hShell, commandKey, 0, KEY_READ, &hCommand) == ERROR_SUCCESS) break;
        hCommand = NULL;
    }
    ::RegCloseKey(hShell);
    if (hCommand == NULL) return;
    wchar_t command[MAX_PATH / 2 + 1] = {};
    cb = MAX_PATH;
    LONG rc = ::RegQueryValueExW(hCommand, NULL, NULL, &type, reinterpret_cast<BYTE*>(command), &cb);
    ::RegCloseKey(hCommand);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return;
    command[MAX_PATH / 2] = 0;
    sCommand = command;
    wchar_t expanded[520] = {};
    // The count includes the terminator, and one above 520 means that the result did not fit; the
    // unexpanded command is then kept.
    DWORD n = ::ExpandEnvironmentStringsW(command, expanded, _countof(expanded));
    if (n > 0 && n <= _countof(expanded)) sCommand = expanded;

    CString lower = sCommand;
    lower.MakeLower();
    // The search runs on a lower-case copy, the cut on the original. For "C:\a\b.exe" %1 the match
    // is at 7, Left(11) keeps the opening quote and the program, and Mid(1) drops the quote. A
    // command without .exe is still returned, but with no icon.
    int exe = lower.Find(L".exe");
    if (exe < 0) return;
    CString program = sCommand.Left(exe + 4);
    if (!program.IsEmpty() && program[0] == L'"') program = program.Mid(1);
    if (!program.IsEmpty() && program[program.GetLength() - 1] == L'"') program.Truncate(program.GetLength() - 1);
    ::ExtractIconExW(program, 0, NULL, &hIcon, 1);
}

void CShellContextMenu::InvokeCommand(UINT nID)
{
    if (nID == 0) return;
    if (nID >= kSendToFirst && nID <= kSendToEnd)
    {
        if (m_pSendToMenu == NULL) return;
        // Only the first item is sent: it is dropped on the target through the target's handler.
        CPIDL source;
        if (FAILED(source.FromPath(m_sPath, CPIDL::GetDesktopFolder()))) return;
        IDataObject* pData = NULL;
        if (FAILED(source.GetUIObjectOf(IID_IDataObject, reinterpret_cast<void**>(&pData), m_hwndOwner,
                                        CPIDL::GetDesktopFolder())))
            return;
        LPITEMIDLIST pidlTarget =
            reinterpret_cast<LPITEMIDLIST>(theCoolMenuManager.GetItemData(m_pSendToMenu->m_hMenu, nID, FALSE));
        if (pidlTarget == NULL)
        {
            pData->Release();
            return;
        }
        CPIDL target;
        // The list is only borrowed: ~CPIDL would free it while the menu item still points to it,
        // and this object's destructor frees it later.
        target.Attach(pidlTarget);
        IDropTarget* pDrop = NULL;
        HRESULT hr = target.GetUIObjectOf(IID_IDropTarget, reinterpret_cast<void**>(&pDrop), m_hwndOwner,
                                          CPIDL::GetDesktopFolder());
        target.Detach(); // the list stays with its menu item
        if (SUCCEEDED(hr))
        {
            // DragEnter reads the allowed effects and writes back the one it accepts.
            // DROPEFFECT_NONE is a refusal, after which DragLeave ends the drag instead of Drop.
            DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
            POINTL pt = {0, 0};
            if (SUCCEEDED(pDrop->DragEnter(pData, MK_LBUTTON, pt, &effect)) && effect != DROPEFFECT_NONE)
                pDrop->Drop(pData, MK_LBUTTON, pt, &effect);
            else
                pDrop->DragLeave();
            pDrop->Release();
        }
        pData->Release();
        return;
    }
    if (m_pContextMenu == NULL) return;
    CMenu* pOwner = NULL;
    for (INT_PTR i = 0; i < m_convertedMenus.GetSize(); ++i)
    {
        CMenu* pMenu = m_convertedMenus[i];
        int n = pMenu->GetMenuItemCount();
        if (n <= 0) continue;
        UINT first = pMenu->GetMenuItemID(0);
        UINT last = pMenu->GetMenuItemID(n - 1);
        if (first <= nID && last >= nID)
        {
            pOwner = pMenu;
            break;
        }
    }
    // Swapping in NULL takes the manager's record off the item while the shell's handler runs; the
    // same record is put back afterwards.
    CCoolMenuItem* pRecord = pOwner != NULL ? theCoolMenuManager.SwapItemData(pOwner, nID, NULL, FALSE) : NULL;
    HCURSOR hOld = ::SetCursor(::LoadCursorW(NULL, IDC_WAIT));
    CMINVOKECOMMANDINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    info.fMask = 0;
    info.hwnd = m_hwndOwner;
    // The shell expects the offset from the first id given to QueryContextMenu: kShellFirst + 3 is
    // sent as 3, and kShellFirst itself as 0, which is NULL.
    info.lpVerb = nID == kShellFirst ? NULL : MAKEINTRESOURCEA(nID - kShellFirst);
    info.nShow = SW_SHOWNORMAL;
    m_pContextMenu->InvokeCommand(&info);
    ::SetCursor(hOld);
    if (pOwner != NULL && pRecord != NULL) theCoolMenuManager.SwapItemData(pOwner, nID, pRecord, FALSE);
}
