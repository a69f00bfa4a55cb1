// CShellPidl: the work on shell item id lists that the shell tree and list share (parsing,
// names, copying and joining, comparing, icons, attributes, shortcuts, the item context menu).
// Every list it makes comes from its shell allocator and goes back through Free.
#pragma once
#include <afxwin.h>
#include <shlobj.h>
// shlwapi.h names a function StrRetToStr too (a macro); this class's member keeps the name.
#include <shlwapi.h>
#undef StrRetToStr

// A drag or context-menu item: the folder it is relative to (NULL: the desktop) and its id.
struct CShellItemRecord
{
    IShellFolder* pFolder;
    LPITEMIDLIST pidlRel;
};

class CShellPidl
{
public:
    CShellPidl();
    virtual ~CShellPidl();
    CShellPidl(const CShellPidl&) = delete;
    CShellPidl& operator=(const CShellPidl&) = delete;

    // The desktop's own id list: just the terminator.
    LPCITEMIDLIST GetEmptyIDList() const { return reinterpret_cast<LPCITEMIDLIST>(&m_emptyList); }
    IMalloc* GetMalloc() const { return m_pMalloc; }
    IShellFolder* GetDesktopFolder() const { return m_psfDesktop; }

    virtual int ShowContextMenu(HWND hwndOwner, IShellFolder* psfFolder, LPCITEMIDLIST* pidls, UINT nCount, POINT pt);
    virtual int HandleMenuMsg(HWND hwndOwner, IShellFolder* psfFolder, LPCITEMIDLIST pidl, UINT uMsg, WPARAM wParam,
                              LPARAM lParam);
    // A new UTF-16 copy from the allocator in *ppszOut (NULL for an unknown type).
    virtual HRESULT StrRetToStr(STRRET StrRet, LPCITEMIDLIST pidl, LPWSTR* ppszOut);
    virtual HRESULT GetLinkTargetName(IShellFolder* psfFolder, LPCITEMIDLIST pidl, LPWSTR* ppszOut);
    virtual HRESULT GetURL(IShellFolder* psfFolder, LPCITEMIDLIST pidl, CString& sURL);
    virtual HRESULT ReadInternetShortcut(LPCWSTR pszPath, LPWSTR* ppszURL);
    virtual HRESULT ResolveShellLink(HWND hwndOwner, LPCWSTR pszPath, LPWSTR* ppszTarget);
    // Paths of MAX_PATH characters or more are refused (E_INVALIDARG).
    virtual HRESULT ParseDisplayName(LPCWSTR pszPath, LPITEMIDLIST* ppidl, IShellFolder* psfFolder = NULL);
    virtual HRESULT GetDisplayName(LPCITEMIDLIST pidl, CString& sName, IShellFolder* psfFolder = NULL,
                                   DWORD dwFlags = SHGDN_FORPARSING);
    virtual HRESULT GetURLFromDataObject(IDataObject* pDataObject, CString& sURL);

    void Free(LPVOID pv) const;
    LPITEMIDLIST CopyNthID(LPCITEMIDLIST pidl, int n) const;
    LPITEMIDLIST CopyLastID(LPCITEMIDLIST pidl) const;
    LPITEMIDLIST CopyIDList(LPCITEMIDLIST pidl) const;
    LPITEMIDLIST Concat(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) const;
    static UINT GetIDCount(LPCITEMIDLIST pidl);
    static UINT GetIDListSize(LPCITEMIDLIST pidl);
    BOOL IsEqual(IShellFolder* psfFolder, LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) const;
    BOOL IsDesktopFolder(IShellFolder* psfFolder) const;
    // A folder with one reference for the caller (the desktop for NULL or an empty list).
    IShellFolder* BindToFolder(LPCITEMIDLIST pidl) const;
    int GetIconIndex(LPCITEMIDLIST pidl, UINT uFlags = 0) const;
    void GetIconIndexes(LPCITEMIDLIST pidl, int& iNormal, int& iSelected) const;
    DWORD GetAllowedEffects(const CShellItemRecord* pItem) const;
    DWORD GetDataObjectAttributes(IDataObject* pDataObject) const;
    BOOL GetDisplayNameOf(IShellFolder* psfFolder, LPCITEMIDLIST pidl, DWORD dwFlags, CString& sName) const;
    BOOL GetFileDisplayName(LPCITEMIDLIST pidl, CString& sName) const;

    // The format ids registered at start-up.
    static CLIPFORMAT GetShellIDListFormat();
    static CLIPFORMAT GetURLFormat();

protected:
    LPITEMIDLIST Allocate(UINT cb) const;
    static LPCITEMIDLIST Next(LPCITEMIDLIST pidl);

    USHORT m_emptyList;
    IMalloc* m_pMalloc;
    IShellFolder* m_psfDesktop;
};
