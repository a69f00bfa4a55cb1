// The shell context menu of one or more items: the shell's own commands (through the items'
// IContextMenu, drawn by the global CCoolMenuManager), a Send To sub-menu rebuilt from the user's
// SendTo folder, and program icons for the Open With sub-menu. CPIDL is the small owning id-list
// wrapper this code uses.
#pragma once
#include <afxwin.h>
#include <afxtempl.h>
#include <shlobj.h>

class CPIDL
{
public:
    CPIDL() : m_pidl(NULL) {}
    CPIDL(LPCWSTR pszPath, IShellFolder* psf) : m_pidl(NULL) { FromPath(pszPath, psf); }
    virtual ~CPIDL();
    CPIDL(const CPIDL&) = delete;
    CPIDL& operator=(const CPIDL&) = delete;

    LPITEMIDLIST Get() const { return m_pidl; }
    bool IsEmpty() const { return m_pidl == NULL; }
    void Free();
    // Frees the held list and owns the given one.
    int Attach(LPITEMIDLIST pidl);
    LPITEMIDLIST Detach();
    // Paths of MAX_PATH characters or more are refused (E_INVALIDARG), not cut.
    HRESULT FromPath(LPCWSTR pszPath, IShellFolder* psf);
    // The item's absolute list, from its parsing name through the folder.
    HRESULT FromFolderItem(IShellFolder* psf, LPCITEMIDLIST pidlRelative);
    // Narrow text in the STRRET's cStr (an offset result is read from the held list).
    void StrRetToCStr(STRRET* pStrRet);
    // parent: all ids but the last (unchanged for a one-id list); last: the last id.
    void Split(CPIDL& parent, CPIDL& last) const;
    HRESULT GetUIObjectOf(REFIID riid, void** ppv, HWND hwndOwner, IShellFolder* psf);

    // The process-wide shell allocator and desktop folder this code uses.
    static IMalloc* GetMalloc();
    static IShellFolder* GetDesktopFolder();
    static UINT ListSize(LPCITEMIDLIST pidl);

private:
    LPITEMIDLIST m_pidl;
};

// One file of a Send To menu while the menu is built.
struct CShCMSort
{
    LPITEMIDLIST pidl; // relative; first, as ComparePidlEntries requires
    HICON hIcon;
    UINT nCmd;
    CString sName;
    LPITEMIDLIST pidlAbs;
};

class CShellContextMenu
{
public:
    enum
    {
        kShellFirst = 20000,
        kShellLast = 29999,
        kSendToPlaceholder = 20028,
        kOpenWithPlaceholder1 = 20127,
        kOpenWithPlaceholder2 = 20128,
        kSendToFirst = 30000,
        kSendToEnd = 32000
    };

    CShellContextMenu(HWND hwndOwner, const CString& sPath, LPCITEMIDLIST* ppidl, UINT nItems, IShellFolder* psfFolder);
    ~CShellContextMenu();
    CShellContextMenu(const CShellContextMenu&) = delete;
    CShellContextMenu& operator=(const CShellContextMenu&) = delete;

    void FillMenu(CMenu* pMenu);
    void InvokeCommand(UINT nID);

    void FillSendToMenu(CMenu* pMenu, IShellFolder* psf, UINT& nID);
    void SetOpenWithIcons(CMenu* pMenu, const CString& sExt);
    void GetOpenWithApplication(const CString& sExe, CString& sFriendlyName, CString& sCommand, HICON& hIcon);
    static CString GetExtension(const CString& sPath);
    static void AppendPath(CString& sPath, LPCWSTR pszPart);

    IContextMenu* GetShellContextMenu() const { return m_pContextMenu; }
    CMenu* GetSendToMenu() const { return m_pSendToMenu; }
    UINT GetLastSendToID() const { return m_nLastSendToID; }

    // The SendTo folder and the system small image list of the process (taken on first use).
    static IShellFolder* GetSendToFolder();
    // Replaces the SendTo folder (one reference taken); the shell's CSIDL_SENDTO by default.
    static void SetSendToFolder(IShellFolder* psf);

private:
    IContextMenu* m_pContextMenu;
    IShellFolder* m_psfFolder;
    LPCITEMIDLIST* m_ppidl;
    UINT m_nItems;
    CString m_sPath;
    HWND m_hwndOwner;
    CMenu* m_pSendToMenu;
    UINT m_nLastSendToID; // one past the last id given in the Send To menu
    CArray<CMenu*, CMenu*> m_convertedMenus;
    CSize m_szOldImage;
    HMENU m_hFilledMenu; // the popup FillMenu filled, restored with everything below it at the end
};

// qsort order of records that begin with an id list, through the folder stored in
// g_psfCompareFolder (CompareIDs column 0; a failed call orders as equal).
int __cdecl ComparePidlEntries(const void* p1, const void* p2);
extern IShellFolder* g_psfCompareFolder;
