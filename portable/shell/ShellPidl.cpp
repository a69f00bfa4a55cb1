// CShellPidl: item id lists, names, icons, attributes, shortcuts and the items' context menu.
#include "portable/shell/ShellPidl.h"

#include <cstring>
#include <intshcut.h>

#include "portable/shell/CoolMenuManager.h"
#include "portable/shell/ShellContextMenu.h"

namespace
{

// ReadInternetShortcut creates its object from this pair. The interface id has to stay the wide
// one, because the pointer that comes back is later cast to IUniformResourceLocatorW.
const CLSID kInternetShortcut = {0xFBF23B40, 0xE3F0, 0x101B, {0x84, 0x88, 0x00, 0xAA, 0x00, 0x3E, 0x56, 0xF8}};
const IID kUniformResourceLocatorW = {0xCABB0DA0, 0xDA57, 0x11CF, {0x99, 0x74, 0x00, 0x20, 0xAF, 0xD7, 0x97, 0x62}};

// Reads the 16-bit size that starts each id. The size counts itself, and 0 marks the end of the
// list. It is copied out bytewise because ids vary in length, so one may start at an odd address.
USHORT ItemSize(LPCITEMIDLIST pidl)
{
    USHORT cb;
    std::memcpy(&cb, pidl, sizeof(cb));
    return cb;
}

} // namespace

// Both pointers start as NULL and each is checked before use, so a failed shell call makes the
// methods fail rather than crash. GetEmptyIDList hands out the address of m_emptyList, so that
// list lives only as long as this object.
CShellPidl::CShellPidl() : m_emptyList(0), m_pMalloc(NULL), m_psfDesktop(NULL)
{
    ::SHGetMalloc(&m_pMalloc);
    ::SHGetDesktopFolder(&m_psfDesktop);
}

CShellPidl::~CShellPidl()
{
    if (m_psfDesktop != NULL) m_psfDesktop->Release();
    if (m_pMalloc != NULL) m_pMalloc->Release();
}

// ---------------------------------------------------------------------------------------------
// Lists
// ---------------------------------------------------------------------------------------------
void CShellPidl::Free(LPVOID pv) const
{
    if (pv != NULL && m_pMalloc != NULL) m_pMalloc->Free(pv);
}

// The caller owns the block and returns it through Free. The content is uninitialised, so whoever
// calls this must write the terminator too.
LPITEMIDLIST CShellPidl::Allocate(UINT cb) const
{
    if (m_pMalloc == NULL) return NULL;
    return static_cast<LPITEMIDLIST>(m_pMalloc->Alloc(cb));
}

// Must not be called on the terminator: its size is 0, so the pointer would not move and a loop
// would never end. Callers test ItemSize first.
LPCITEMIDLIST CShellPidl::Next(LPCITEMIDLIST pidl)
{
    return reinterpret_cast<LPCITEMIDLIST>(reinterpret_cast<const BYTE*>(pidl) + ItemSize(pidl));
}

UINT CShellPidl::GetIDCount(LPCITEMIDLIST pidl)
{
    if (pidl == NULL) return 0;
    UINT n = 0;
    for (; ItemSize(pidl) != 0; pidl = Next(pidl)) ++n;
    return n;
}

// Counts bytes including the 2-byte terminator: ids of 20 and 30 bytes give 52, and an empty list
// gives 2. Only NULL gives 0, so callers that subtract the terminator must rule out NULL first.
UINT CShellPidl::GetIDListSize(LPCITEMIDLIST pidl)
{
    if (pidl == NULL) return 0;
    UINT cb = sizeof(USHORT);
    for (; ItemSize(pidl) != 0; pidl = Next(pidl)) cb += ItemSize(pidl);
    return cb;
}

// Returns a new one-id list, or NULL when the list has fewer than n ids. For a two-id list, n = 2
// takes one step and copies the second id, while n = 3 takes two steps, lands on the terminator
// and gives NULL.
LPITEMIDLIST CShellPidl::CopyNthID(LPCITEMIDLIST pidl, int n) const
{
    if (pidl == NULL || n < 0) return NULL;
    // n 0 and n 1 both mean the first id.
    int index = n > 0 ? n - 1 : 0;
    for (int i = 0; i < index; ++i)
    {
        if (ItemSize(pidl) == 0) return NULL;
        pidl = Next(pidl);
    }
    USHORT cb = ItemSize(pidl);
    if (cb == 0) return NULL;
    // The extra two bytes hold a terminator, which turns the bare id into a complete list.
    LPITEMIDLIST copy = Allocate(cb + sizeof(USHORT));
    if (copy == NULL) return NULL;
    std::memcpy(copy, pidl, cb);
    std::memset(reinterpret_cast<BYTE*>(copy) + cb, 0, sizeof(USHORT));
    return copy;
}

// Gives the item's id relative to its parent folder. Unlike CopyNthID, an empty list is not
// refused: last stays on the terminator, cb is 0, and the result is a new empty list.
LPITEMIDLIST CShellPidl::CopyLastID(LPCITEMIDLIST pidl) const
{
    if (pidl == NULL) return NULL;
    LPCITEMIDLIST last = pidl;
    // Keeps last one step behind p, so it rests on the final id when p reaches the terminator.
    for (LPCITEMIDLIST p = pidl; ItemSize(p) != 0; p = Next(p)) last = p;
    UINT cb = ItemSize(last);
    LPITEMIDLIST copy = Allocate(cb + sizeof(USHORT));
    if (copy == NULL) return NULL;
    std::memcpy(copy, last, cb);
    std::memset(reinterpret_cast<BYTE*>(copy) + cb, 0, sizeof(USHORT));
    return copy;
}

LPITEMIDLIST CShellPidl::CopyIDList(LPCITEMIDLIST pidl) const
{
    if (pidl == NULL) return NULL;
    UINT cb = GetIDListSize(pidl);
    LPITEMIDLIST copy = Allocate(cb);
    if (copy != NULL) std::memcpy(copy, pidl, cb);
    return copy;
}

// Joins two lists into a new one and leaves both inputs untouched. Either may be NULL and then
// counts as empty, so two NULLs give a list with just the terminator.
LPITEMIDLIST CShellPidl::Concat(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) const
{
    // The first list goes in without its terminator, which would otherwise end the result early. A
    // 20-byte id (22 with terminator) joined to a 10-byte id (12) takes 20 + 12 = 32 bytes.
    UINT cb1 = pidl1 != NULL ? GetIDListSize(pidl1) - sizeof(USHORT) : 0;
    UINT cb2 = pidl2 != NULL ? GetIDListSize(pidl2) : sizeof(USHORT);
    LPITEMIDLIST result = Allocate(cb1 + cb2);
    if (result == NULL) return NULL;
    if (cb1 > 0) std::memcpy(result, pidl1, cb1);
    if (pidl2 != NULL)
        std::memcpy(reinterpret_cast<BYTE*>(result) + cb1, pidl2, cb2);
    else
        std::memset(reinterpret_cast<BYTE*>(result) + cb1, 0, sizeof(USHORT));
    return result;
}

BOOL CShellPidl::IsEqual(IShellFolder* psfFolder, LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) const
{
    if (pidl1 == NULL || pidl2 == NULL) return FALSE;
    IShellFolder* psf = psfFolder != NULL ? psfFolder : m_psfDesktop;
    if (psf == NULL) return FALSE;
    // CompareIDs returns its ordering in the HRESULT's code, so only a plain 0 means equal. A
    // failed call is non-zero too and therefore counts as different.
    return psf->CompareIDs(0, pidl1, pidl2) == 0;
}

// Compares pointers only, so a desktop folder object obtained elsewhere is recognised only if the
// shell gave out the same pointer.
BOOL CShellPidl::IsDesktopFolder(IShellFolder* psfFolder) const
{
    return psfFolder == NULL || psfFolder == m_psfDesktop;
}

IShellFolder* CShellPidl::BindToFolder(LPCITEMIDLIST pidl) const
{
    if (m_psfDesktop == NULL) return NULL;
    if (pidl == NULL || ItemSize(pidl) == 0)
    {
        // The desktop is not bound but shared, so it needs its own reference here. The caller can
        // then release the result in the same way for every folder.
        m_psfDesktop->AddRef();
        return m_psfDesktop;
    }
    IShellFolder* psf = NULL;
    if (FAILED(m_psfDesktop->BindToObject(pidl, NULL, IID_IShellFolder, reinterpret_cast<void**>(&psf)))) return NULL;
    return psf;
}

// ---------------------------------------------------------------------------------------------
// Icons and attributes
// ---------------------------------------------------------------------------------------------
int CShellPidl::GetIconIndex(LPCITEMIDLIST pidl, UINT uFlags) const
{
    if (uFlags == 0) uFlags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON;
    SHFILEINFOW sfi;
    // Cleared first so that a lookup that fills nothing in yields index 0 and not stack garbage.
    ZeroMemory(&sfi, sizeof(sfi));
    ::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &sfi, sizeof(sfi), uFlags | SHGFI_PIDL);
    return sfi.iIcon;
}

void CShellPidl::GetIconIndexes(LPCITEMIDLIST pidl, int& iNormal, int& iSelected) const
{
    iNormal = GetIconIndex(pidl, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    iSelected = GetIconIndex(pidl, SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_OPENICON);
}

// Tells which of copy, move and link an item permits. When the folder cannot be asked or the call
// fails, all three are reported.
DWORD CShellPidl::GetAllowedEffects(const CShellItemRecord* pItem) const
{
    const DWORD kAll = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
    if (pItem == NULL) return kAll;
    IShellFolder* psf = pItem->pFolder != NULL ? pItem->pFolder : m_psfDesktop;
    if (psf == NULL) return kAll;
    // An in-out mask: it goes in naming the attributes of interest and comes back with those the
    // item has.
    SFGAOF attributes = kAll;
    LPCITEMIDLIST pidl = pItem->pidlRel;
    if (FAILED(psf->GetAttributesOf(1, &pidl, &attributes))) return kAll;
    // The attribute bits are the drop-effect bits.
    return attributes & kAll;
}

// Combines the permitted effects of the items in a dragged id-list block. The block holds a count,
// then count + 1 offsets (the parent folder first, then each item), then the lists they point to.
// Data that is missing or cannot be read leaves all three effects set.
DWORD CShellPidl::GetDataObjectAttributes(IDataObject* pDataObject) const
{
    const DWORD kAll = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK;
    if (pDataObject == NULL) return kAll;
    FORMATETC fmt = {GetShellIDListFormat(), NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    ZeroMemory(&medium, sizeof(medium));
    if (FAILED(pDataObject->GetData(&fmt, &medium))) return kAll;
    DWORD result = kAll;
    SIZE_T cbBlock = ::GlobalSize(medium.hGlobal);
    const BYTE* pBlock = static_cast<const BYTE*>(::GlobalLock(medium.hGlobal));
    // The block comes from another process: every count and offset is checked against its size.
    auto listAt = [&](UINT offset) -> LPCITEMIDLIST
    {
        // The size is subtracted from rather than added to, so a huge offset cannot wrap round and
        // pass the test.
        if (offset > cbBlock || cbBlock - offset < sizeof(USHORT)) return NULL;
        SIZE_T pos = offset;
        for (;;)
        {
            if (cbBlock - pos < sizeof(USHORT)) return NULL;
            USHORT cb;
            std::memcpy(&cb, pBlock + pos, sizeof(cb));
            if (cb == 0) break;
            // A size of 1 could not even cover its own field, and an id must end inside the block.
            // With these checks the walk moves forward every time and later readers of the list
            // stay within the block.
            if (cb < sizeof(USHORT) || cbBlock - pos < cb) return NULL;
            pos += cb;
        }
        return reinterpret_cast<LPCITEMIDLIST>(pBlock + offset);
    };
    if (pBlock != NULL && cbBlock >= sizeof(UINT) * 2)
    {
        UINT cidl;
        std::memcpy(&cidl, pBlock, sizeof(cidl));
        // Room is needed for the count and cidl + 1 offsets. A 20-byte block gives (20 - 4) / 4 -
        // 1 = 3 items: one count and four offsets of 4 bytes. The 8-byte minimum tested above
        // keeps the subtraction from going below zero.
        if (cidl <= (cbBlock - sizeof(UINT)) / sizeof(UINT) - 1)
        {
            auto offsetOf = [&](UINT i)
            {
                UINT offset;
                std::memcpy(&offset, pBlock + sizeof(UINT) * (1 + i), sizeof(offset));
                return offset;
            };
            LPCITEMIDLIST pidlParent = listAt(offsetOf(0));
            // An empty parent list is valid and means the desktop. The lists point straight into
            // the block, so it must stay locked until the loop is done.
            IShellFolder* psf = pidlParent != NULL ? BindToFolder(pidlParent) : NULL;
            if (psf != NULL)
            {
                for (UINT i = 1; i <= cidl; ++i)
                {
                    LPCITEMIDLIST pidl = listAt(offsetOf(i));
                    if (pidl == NULL) continue;
                    SFGAOF attributes = kAll;
                    // Intersects the items' effects: if one allows copy, move and link and the
                    // next only copy and link, copy and link remain.
                    if (SUCCEEDED(psf->GetAttributesOf(1, &pidl, &attributes)) && attributes != 0) result &= attributes;
                }
                psf->Release();
            }
        }
    }
    // Unlocking comes before the release, which may free the memory.
    if (pBlock != NULL) ::GlobalUnlock(medium.hGlobal);
    ::ReleaseStgMedium(&medium);
    return result & kAll;
}

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------
BOOL CShellPidl::GetDisplayNameOf(IShellFolder* psfFolder, LPCITEMIDLIST pidl, DWORD dwFlags, CString& sName) const
{
    if (psfFolder == NULL) return FALSE;
    STRRET str;
    ZeroMemory(&str, sizeof(str));
    if (FAILED(psfFolder->GetDisplayNameOf(pidl, dwFlags, &str))) return FALSE;
    switch (str.uType)
    {
        case STRRET_WSTR:
        {
            wchar_t name[MAX_PATH];
            ::lstrcpynW(name, str.pOleStr, MAX_PATH);
            ::CoTaskMemFree(str.pOleStr);
            sName = name;
            return TRUE;
        }
        // The name lies inside the id itself, so pidl must be the very list that was passed to the
        // folder.
        case STRRET_OFFSET: sName = CString(reinterpret_cast<LPCSTR>(pidl) + str.uOffset); return TRUE;
        case STRRET_CSTR: sName = CString(str.cStr); return TRUE;
        default: return FALSE;
    }
}

// Asks the shell directly by absolute list, so no folder is needed. On failure sName keeps its old
// value.
BOOL CShellPidl::GetFileDisplayName(LPCITEMIDLIST pidl, CString& sName) const
{
    SHFILEINFOW sfi;
    ZeroMemory(&sfi, sizeof(sfi));
    if (!::SHGetFileInfoW(reinterpret_cast<LPCWSTR>(pidl), 0, &sfi, sizeof(sfi), SHGFI_PIDL | SHGFI_DISPLAYNAME))
        return FALSE;
    sName = sfi.szDisplayName;
    return TRUE;
}

// Consumes the STRRET: a wide string in it is freed here, so the caller must not use or free it
// afterwards. The caller frees the result through Free.
HRESULT CShellPidl::StrRetToStr(STRRET StrRet, LPCITEMIDLIST pidl, LPWSTR* ppszOut)
{
    if (ppszOut == NULL) return E_POINTER;
    *ppszOut = NULL;
    if (m_pMalloc == NULL) return E_FAIL;
    switch (StrRet.uType)
    {
        case STRRET_WSTR:
        {
            size_t cch = ::lstrlenW(StrRet.pOleStr) + 1;
            *ppszOut = static_cast<LPWSTR>(m_pMalloc->Alloc(cch * sizeof(wchar_t)));
            if (*ppszOut != NULL) std::memcpy(*ppszOut, StrRet.pOleStr, cch * sizeof(wchar_t));
            ::CoTaskMemFree(StrRet.pOleStr);
            return *ppszOut != NULL ? S_OK : E_FAIL;
        }
        case STRRET_OFFSET:
        case STRRET_CSTR:
        {
            // 8-bit names are in the ANSI code page.
            LPCSTR text = StrRet.uType == STRRET_CSTR ? StrRet.cStr : reinterpret_cast<LPCSTR>(pidl) + StrRet.uOffset;
            // The first call only measures. Given a length of -1, it counts the terminator as
            // well, so the second call writes a complete string.
            int cch = ::MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
            if (cch <= 0) return E_FAIL;
            *ppszOut = static_cast<LPWSTR>(m_pMalloc->Alloc(cch * sizeof(wchar_t)));
            if (*ppszOut == NULL) return E_FAIL;
            ::MultiByteToWideChar(CP_ACP, 0, text, -1, *ppszOut, cch);
            return S_OK;
        }
        default: return S_OK;
    }
}

HRESULT CShellPidl::ParseDisplayName(LPCWSTR pszPath, LPITEMIDLIST* ppidl, IShellFolder* psfFolder)
{
    if (ppidl == NULL || pszPath == NULL) return E_POINTER;
    *ppidl = NULL;
    IShellFolder* psf = psfFolder != NULL ? psfFolder : m_psfDesktop;
    if (psf == NULL) return E_FAIL;
    // A path that does not fit the buffer is refused, not cut.
    if (::lstrlenW(pszPath) >= MAX_PATH) return E_INVALIDARG;
    // The interface takes a writable string, so the caller's constant text is copied to a local
    // buffer.
    wchar_t path[MAX_PATH];
    ::lstrcpynW(path, pszPath, MAX_PATH);
    return psf->ParseDisplayName(NULL, NULL, path, NULL, ppidl, NULL);
}

HRESULT CShellPidl::GetDisplayName(LPCITEMIDLIST pidl, CString& sName, IShellFolder* psfFolder, DWORD dwFlags)
{
    IShellFolder* psf = psfFolder != NULL ? psfFolder : m_psfDesktop;
    if (psf == NULL) return E_FAIL;
    STRRET str;
    ZeroMemory(&str, sizeof(str));
    HRESULT hr = psf->GetDisplayNameOf(pidl, dwFlags, &str);
    if (FAILED(hr)) return hr;
    LPWSTR name = NULL;
    hr = StrRetToStr(str, pidl, &name);
    if (FAILED(hr)) return hr;
    // StrRetToStr can succeed with NULL for an unknown type, and that becomes an empty name.
    sName = name != NULL ? CString(name) : CString();
    Free(name);
    return S_OK;
}

// Names the target recorded in a shortcut without resolving it, so the target is not searched for.
// The caller frees *ppszOut.
HRESULT CShellPidl::GetLinkTargetName(IShellFolder* psfFolder, LPCITEMIDLIST pidl, LPWSTR* ppszOut)
{
    if (ppszOut == NULL) return E_POINTER;
    *ppszOut = NULL;
    if (psfFolder == NULL || m_psfDesktop == NULL) return E_FAIL;
    IShellLinkW* pLink = NULL;
    HRESULT hr = psfFolder->GetUIObjectOf(NULL, 1, &pidl, IID_IShellLinkW, NULL, reinterpret_cast<void**>(&pLink));
    if (FAILED(hr)) return hr;
    LPITEMIDLIST pidlTarget = NULL;
    hr = pLink->GetIDList(&pidlTarget);
    if (SUCCEEDED(hr) && pidlTarget != NULL)
    {
        STRRET str;
        ZeroMemory(&str, sizeof(str));
        // The target list is absolute, so the desktop is the folder that can name it. The list is
        // freed only after the conversion, which may read the name out of it.
        hr = m_psfDesktop->GetDisplayNameOf(pidlTarget, SHGDN_NORMAL, &str);
        if (SUCCEEDED(hr)) hr = StrRetToStr(str, pidlTarget, ppszOut);
        Free(pidlTarget);
    }
    else if (SUCCEEDED(hr))
        hr = E_FAIL;
    pLink->Release();
    return hr;
}

// Gets the item's data object from its folder and reads the address from that, so shortcut items
// and dragged data share one reader.
HRESULT CShellPidl::GetURL(IShellFolder* psfFolder, LPCITEMIDLIST pidl, CString& sURL)
{
    sURL.Empty();
    if (psfFolder == NULL) return E_FAIL;
    IDataObject* pData = NULL;
    HRESULT hr = psfFolder->GetUIObjectOf(NULL, 1, &pidl, IID_IDataObject, NULL, reinterpret_cast<void**>(&pData));
    if (FAILED(hr)) return hr;
    hr = GetURLFromDataObject(pData, sURL);
    pData->Release();
    return hr;
}

HRESULT CShellPidl::GetURLFromDataObject(IDataObject* pDataObject, CString& sURL)
{
    sURL.Empty();
    if (pDataObject == NULL) return E_POINTER;
    FORMATETC fmt = {GetURLFormat(), NULL, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium;
    ZeroMemory(&medium, sizeof(medium));
    HRESULT hr = pDataObject->GetData(&fmt, &medium);
    if (FAILED(hr)) return hr;
    // The block may be larger than the text in it, so this is only an upper bound for the scan
    // below.
    SIZE_T cb = ::GlobalSize(medium.hGlobal);
    const char* text = static_cast<const char*>(::GlobalLock(medium.hGlobal));
    if (text == NULL)
        hr = E_FAIL;
    else
    {
        // The text ends at its terminator or at the block's end, whichever comes first.
        SIZE_T n = 0;
        while (n < cb && text[n] != 0) ++n;
        sURL = CString(CStringA(text, static_cast<int>(n)));
        ::GlobalUnlock(medium.hGlobal);
        hr = S_OK;
    }
    ::ReleaseStgMedium(&medium);
    return hr;
}

// Loads the shortcut file through IPersistFile, then asks the same object for its address. The
// string comes from that object, and the caller has to free it.
HRESULT CShellPidl::ReadInternetShortcut(LPCWSTR pszPath, LPWSTR* ppszURL)
{
    if (ppszURL == NULL || pszPath == NULL) return E_POINTER;
    *ppszURL = NULL;
    IUnknown* pShortcut = NULL;
    HRESULT hr = ::CoCreateInstance(kInternetShortcut, NULL, CLSCTX_INPROC_SERVER, kUniformResourceLocatorW,
                                    reinterpret_cast<void**>(&pShortcut));
    if (FAILED(hr)) return hr;
    IPersistFile* pFile = NULL;
    hr = pShortcut->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile));
    if (SUCCEEDED(hr))
    {
        wchar_t path[MAX_PATH];
        ::lstrcpynW(path, pszPath, MAX_PATH);
        hr = pFile->Load(path, STGM_READ);
        // The pointer is declared as IUnknown but was requested as the wide locator interface, so
        // the cast through void* only restores its real type. Load has to come first, as it
        // supplies the address.
        if (SUCCEEDED(hr)) hr = static_cast<IUniformResourceLocatorW*>(static_cast<void*>(pShortcut))->GetURL(ppszURL);
        pFile->Release();
    }
    pShortcut->Release();
    return hr;
}

// Finds a shortcut file's target path. Unlike GetLinkTargetName it runs Resolve, which may look
// for a target that was moved; SLR_NO_UI keeps that from showing a dialog.
HRESULT CShellPidl::ResolveShellLink(HWND hwndOwner, LPCWSTR pszPath, LPWSTR* ppszTarget)
{
    if (ppszTarget == NULL || pszPath == NULL) return E_POINTER;
    *ppszTarget = NULL;
    if (m_pMalloc == NULL) return E_FAIL;
    IShellLinkW* pLink = NULL;
    HRESULT hr = ::CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(&pLink));
    if (FAILED(hr)) return hr;
    IPersistFile* pFile = NULL;
    hr = pLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pFile));
    if (SUCCEEDED(hr))
    {
        hr = pFile->Load(pszPath, STGM_READ);
        if (SUCCEEDED(hr)) hr = pLink->Resolve(hwndOwner, SLR_NO_UI);
        if (SUCCEEDED(hr))
        {
            // Zeroed because GetPath can succeed without giving a path, when the target is not a
            // file. The caller then receives an allocated empty string, not NULL.
            wchar_t target[MAX_PATH] = {};
            WIN32_FIND_DATAW wfd;
            hr = pLink->GetPath(target, MAX_PATH - 1, &wfd, SLGP_UNCPRIORITY);
            if (SUCCEEDED(hr))
            {
                size_t cb = (::lstrlenW(target) + 1) * sizeof(wchar_t);
                *ppszTarget = static_cast<LPWSTR>(m_pMalloc->Alloc(cb));
                if (*ppszTarget != NULL)
                    std::memcpy(*ppszTarget, target, cb);
                else
                    hr = E_OUTOFMEMORY;
            }
        }
        pFile->Release();
    }
    pLink->Release();
    return hr;
}

// ---------------------------------------------------------------------------------------------
// The items' context menu
// ---------------------------------------------------------------------------------------------
int CShellPidl::ShowContextMenu(HWND hwndOwner, IShellFolder* psfFolder, LPCITEMIDLIST* pidls, UINT nCount, POINT pt)
{
    IShellFolder* psf = psfFolder != NULL ? psfFolder : m_psfDesktop;
    CMenu menu;
    menu.CreatePopupMenu();
    // Installed on the owner window before the menu is filled and shown, since the manager draws
    // the items while the popup is open.
    theCoolMenuManager.Install(CWnd::FromHandle(hwndOwner));
    CString path;
    // Only the first item supplies the path, even when several are selected.
    if (nCount > 0) GetDisplayName(pidls[0], path, psf, SHGDN_FORPARSING);
    {
        // The inner block ends this object's life before DestroyMenu, because its destructor still
        // restores the popup that FillMenu changed.
        CShellContextMenu contextMenu(hwndOwner, path, pidls, nCount, psf);
        contextMenu.FillMenu(&menu);
        // TPM_RETURNCMD makes the call wait and return the chosen id instead of posting a command.
        // Dismissing the menu gives 0, which is passed to InvokeCommand as well.
        UINT id = static_cast<UINT>(::TrackPopupMenu(menu.m_hMenu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x,
                                                     pt.y, 0, hwndOwner, NULL));
        contextMenu.InvokeCommand(id);
        theCoolMenuManager.Uninstall();
    }
    menu.DestroyMenu();
    return 1;
}

// Passes an owner-draw or popup message to the item's own menu handler. It returns 0 only when
// there is no folder or no context menu; an item without IContextMenu2 still gives 1.
int CShellPidl::HandleMenuMsg(HWND hwndOwner, IShellFolder* psfFolder, LPCITEMIDLIST pidl, UINT uMsg, WPARAM wParam,
                              LPARAM lParam)
{
    if (psfFolder == NULL) return 0;
    IContextMenu* pContext = NULL;
    if (FAILED(
            psfFolder->GetUIObjectOf(hwndOwner, 1, &pidl, IID_IContextMenu, NULL, reinterpret_cast<void**>(&pContext))))
        return 0;
    IContextMenu2* pContext2 = NULL;
    if (SUCCEEDED(pContext->QueryInterface(IID_IContextMenu2, reinterpret_cast<void**>(&pContext2))))
    {
        pContext2->HandleMenuMsg(uMsg, wParam, lParam);
        pContext2->Release();
    }
    pContext->Release();
    return 1;
}
