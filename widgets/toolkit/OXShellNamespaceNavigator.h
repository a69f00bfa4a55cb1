#pragma once
// COXShellNamespaceNavigator: the shell namespace without a window. Paths become item identifier
// lists (PIDLs) and shell folders, a folder's objects become NAMESPACEOBJECT records (attributes,
// display name, system icon indexes), and shell context menus are built, shown and invoked.
// Every PIDL it makes or frees goes through the shell allocator.
#include <afxwin.h>
#include <afxcoll.h>
#include <shlobj.h>

// One object of a folder, allocated with the shell allocator (COXShellNamespaceNavigator::
// CreateNamespaceObject) and freed with FreeNamespaceObject.
typedef struct _tagNAMESPACEOBJECT
{
    IShellFolder* lpsfParent;   // folder that holds the object (one reference held)
    LPITEMIDLIST lpRelativeIDL; // the object within its folder (own copy)
    LPITEMIDLIST lpFullIDL;     // the object from the desktop (own copy)
    DWORD dwFlags;              // SFGAO_ attributes
    WCHAR szDisplayName[MAX_PATH];
    int nImage;              // system image-list indexes: large,
    int nImageSelected;      // large open,
    int nSmallImage;         // small,
    int nSmallImageSelected; // small open
} NAMESPACEOBJECT, *LPNAMESPACEOBJECT;

class COXShellNamespaceNavigator
{
public:
    COXShellNamespaceNavigator();
    virtual ~COXShellNamespaceNavigator();

    COXShellNamespaceNavigator(const COXShellNamespaceNavigator&) = delete;
    COXShellNamespaceNavigator& operator=(const COXShellNamespaceNavigator&) = delete;

    // The window every shell call that takes one gets (NULL: the shell shows nothing of its own).
    void SetOwnerWnd(CWnd* pOwnerWnd) { m_pOwnerWnd = pOwnerWnd; }
    CWnd* GetOwnerWnd() const { return m_pOwnerWnd; }
    // With auto clean-up the destructor frees the PIDLs GetPIDLFromPath handed out and releases
    // the folders GetShellFolder(path) handed out (their callers then keep them to the end).
    void SetAutoCleanUp(BOOL bAutoCleanUp) { m_bAutoCleanUp = bAutoCleanUp; }
    BOOL GetAutoCleanUp() const { return m_bAutoCleanUp; }

    HIMAGELIST GetShellImageList(BOOL bSmall) const;

    // The folder of a path; the desktop for an empty path and for one the shell cannot bind to.
    // The caller releases it.
    IShellFolder* GetShellFolder(LPCTSTR lpszPath);
    IShellFolder* GetShellFolder(IShellFolder* pParentFolder, LPCITEMIDLIST pidlRelative) const;
    // The PIDL of a path (NULL, the desktop, for an empty path); FALSE when the shell cannot parse
    // it or it does not fit MAX_PATH. The PIDL is the caller's (FreePIDL).
    BOOL GetPIDLFromPath(LPCTSTR lpszPath, LPITEMIDLIST* ppidl);

    // One enumeration at a time: start, next until done, stop.
    BOOL StartEnumeration(IShellFolder* pFolder, LPITEMIDLIST pidlParent, DWORD dwFlags);
    NAMESPACEOBJECT* EnumerateNextObject(BOOL& bDone);
    BOOL StopEnumeration();
    BOOL IsEnumerating() const { return m_bEnumerating; }

    NAMESPACEOBJECT* CreateNamespaceObject(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative,
                                           LPCITEMIDLIST pidlFull) const;
    // Releases the record's folder, frees its PIDLs and the record.
    void FreeNamespaceObject(NAMESPACEOBJECT* pObject) const;
    // GetDisplayNameOf read from any of the three STRRET kinds; empty on failure.
    CString GetDisplayName(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative, DWORD dwFlags = SHGDN_NORMAL) const;

    // Tree-control sort callback over two NAMESPACEOBJECT records.
    static int CALLBACK CompareObjects(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    // SetNameOf; FALSE for a name that does not fit MAX_PATH. The new PIDL is the caller's.
    BOOL RenameShellObject(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative, LPITEMIDLIST* ppidlNew,
                           LPCTSTR lpszNewName) const;
    // The shell's context menu of an object, commands from 1; the caller destroys it.
    HMENU GetObjectContextMenu(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative, UINT nFlags) const;
    BOOL InvokeCommand(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative, UINT nCommand, UINT nFlags) const;
    BOOL InvokeDefaultCommand(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative) const;

    // PIDL helpers.
    LPITEMIDLIST GetNextIDItem(LPCITEMIDLIST pidl) const;
    UINT GetPIDLSize(LPCITEMIDLIST pidl) const;
    LPITEMIDLIST CopyPIDL(LPCITEMIDLIST pidl) const;
    LPITEMIDLIST ConcatenatePIDLs(LPCITEMIDLIST pidl1, LPCITEMIDLIST pidl2) const;
    void FreePIDL(LPITEMIDLIST pidl);

protected:
    HWND GetOwnerHandle() const;
    IContextMenu* GetContextMenuInterface(IShellFolder* pFolder, LPCITEMIDLIST pidlRelative) const;
    HMENU BuildContextMenu(IContextMenu* pContextMenu, UINT nFlags) const;

    CWnd* m_pOwnerWnd;
    IEnumIDList* m_pEnumIDList;
    BOOL m_bEnumerating;
    IShellFolder* m_pEnumFolder;
    LPITEMIDLIST m_pidlEnumParent;
    CMapPtrToPtr m_mapPIDLs;   // PIDLs handed out by GetPIDLFromPath
    CMapPtrToPtr m_mapFolders; // folders handed out by GetShellFolder(path)
    BOOL m_bAutoCleanUp;
    IMalloc* m_pMalloc;
};
