// The shell folder tree: the folders of the shell namespace below a root (a path, a special
// folder or the desktop) with the shell's names, icons, overlays and order. Each folder is
// enumerated when first expanded; a refresh brings the expanded part in line with the disk.
#pragma once
#include <afxwin.h>
#include <shlobj.h>

#include "portable/shell/ShellPidl.h"
#include "portable/shell/ShellUtilities.h"
#include "portable/shell/UITreeCtrl.h"

// Posted by a tree to itself after every load.
#define WM_SHELL_TREE_LOADED (WM_APP + 4008)

// One shell item: the folder that holds it (a reference held; NULL for a root), its id relative to
// that folder and its full id list. Made and freed with the shell allocator.
struct CShellFolderRecord
{
    IShellFolder* pParentFolder;
    LPITEMIDLIST pidlRel;
    LPITEMIDLIST pidlFQ;
    DWORD dwReserved;
};

class CIEFolderTreeCtrl : public CUITreeCtrl
{
    DECLARE_DYNAMIC(CIEFolderTreeCtrl)
public:
    enum
    {
        kCompressedColour = 0xFF0000,
        kShareOverlay = 1,
        kLinkOverlay = 2
    };

    CIEFolderTreeCtrl();
    ~CIEFolderTreeCtrl() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    virtual LPCITEMIDLIST GetItemIDList(HTREEITEM hItem) const;
    // NULL: the selected item. Empty for virtual folders.
    virtual CString GetPathName(HTREEITEM hItem = NULL) const;
    virtual void SortChildren(HTREEITEM hParent, IShellFolder* psf);
    // A new reference for the caller; NULL for an item without record.
    virtual IShellFolder* GetItemFolder(HTREEITEM hItem) const;
    virtual HTREEITEM InsertChildByPath(HTREEITEM hParent, LPCTSTR pszPath);
    // pidlRel passes into the new item on success; the caller frees it otherwise.
    virtual HTREEITEM InsertChild(HTREEITEM hParent, LPITEMIDLIST pidlRel, IShellFolder* psf);
    virtual BOOL LoadFolderItems(LPCTSTR pszPath, int nCSIDL = 0);
    virtual BOOL PopulateFolder(HTREEITEM hParent, IShellFolder* psf);
    // For an item that is not expanded: its expand button follows whether it has sub-folders now.
    virtual void CheckChildren(HTREEITEM hItem);
    virtual void RefreshFolder(HTREEITEM hItem);
    virtual void SetItemAttributes(HTREEITEM hItem, IShellFolder* psf, LPCITEMIDLIST pidlRel);
    virtual int ShowLeafName(HTREEITEM hItem);
    virtual void GoUp(HTREEITEM) {}

    void InitImageList() override;
    void DeleteItemUserData(DWORD_PTR dwData) override;
    void Refresh() override;

    CShellFolderRecord* GetItemRecord(HTREEITEM hItem) const;
    const CString& GetRootPath() const { return m_sRootPath; }
    CShellSettings& GetShellSettings() { return m_ShellSettings; }
    CShellPidl& GetShellPidl() { return m_ShellPidl; }
    HIMAGELIST GetSystemImageList() const { return m_hImageList; }

    // TVM_SORTCHILDRENCB order: the folder's CompareIDs of the two items' relative ids.
    static int CALLBACK CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

protected:
    // SHCONTF flags of every enumeration: hidden folders too when all objects are shown and
    // system files are not.
    DWORD EnumFlags() const;
    CShellFolderRecord* NewRecord(IShellFolder* psfParent, LPITEMIDLIST pidlRel, LPITEMIDLIST pidlFQ) const;
    void SetChildrenFlag(HTREEITEM hItem, int nChildren);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    IMalloc* m_pMalloc;
    CShellPidl m_ShellPidl;
    CString m_sRootPath;
    HIMAGELIST m_hImageList;
    CShellSettings m_ShellSettings;
};
