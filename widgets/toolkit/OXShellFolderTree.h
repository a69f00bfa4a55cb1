#pragma once
// COXShellFolderTree: a tree control showing the shell namespace below a root folder. Folders (and,
// when asked, files passing an extension filter) with the shell's small icons, children filled the
// first time an item expands, renaming through the shell, the shell's context menu on a right
// click and the default command on a double click. Every item's data is its NAMESPACEOBJECT,
// freed with the item; the "Desktop" item heading the tree has none.
#include <afxcmn.h>
#include <afxtempl.h>
#include "widgets/toolkit/OXShellNamespaceNavigator.h"

class COXShellFolderTree : public CTreeCtrl
{
public:
    COXShellFolderTree(BOOL bShowPopupMenu = TRUE, BOOL bOnlyFileSystem = TRUE, BOOL bNotifyError = FALSE,
                       BOOL bShowDesktopItem = TRUE, BOOL bShowFiles = FALSE, LPCTSTR lpszFilter = NULL);
    ~COXShellFolderTree() override;

    // The options, set directly before SetRootFolder or RefreshFolder.
    BOOL m_bShowPopupMenu;   // a right click shows the shell's context menu
    BOOL m_bOnlyFileSystem;  // only file-system objects and their ancestors
    BOOL m_bNotifyError;     // the shell may show its own messages, owned by the tree
    BOOL m_bShowDesktopItem; // a "Desktop" item heads the tree
    BOOL m_bShowFiles;       // files are listed besides folders

    COXShellNamespaceNavigator* GetNavigator() { return &m_navigator; }

    // Accepted file extensions, "|"-separated ("avi|mpg"); an empty text accepts every file.
    void SetFileFilter(LPCTSTR lpszFilter);
    // Rebuilds the tree below a folder (empty: the desktop).
    BOOL SetRootFolder(LPCTSTR lpszPath);
    // Lists a folder's objects under an item.
    BOOL FillFolder(HTREEITEM hParentItem, IShellFolder* pFolder, LPITEMIDLIST pidlParent);
    // Selects the item of a path (or absolute PIDL), opening the folders on the way.
    BOOL OpenFolder(LPCTSTR lpszPath, BOOL bExpand = FALSE);
    BOOL SelectPIDL(LPCITEMIDLIST pidl, BOOL bExpand = FALSE);
    // Lists an item's children again (TVI_ROOT: the whole tree), keeping what was open and selected.
    BOOL RefreshFolder(HTREEITEM hItem);
    // The file-system path of an item or PIDL; empty where there is none.
    CString GetFullPath(HTREEITEM hItem) const;
    CString GetPathFromPIDL(LPCITEMIDLIST pidl) const;
    BOOL SortChildren(HTREEITEM hItem);
    // Counted: redrawing stops at the first FALSE and comes back with the matching TRUE.
    void SetRedraw(BOOL bRedraw = TRUE);
    int GetRedrawLockCount() const { return m_nRedrawLock; }
    int GetFilterCount() const { return static_cast<int>(m_arrFilters.GetSize()); }
    CString GetFilter(int nIndex) const { return m_arrFilters[nIndex]; }
    HTREEITEM GetMenuItem() const { return m_hMenuItem; }
    // The item's own image index for a system image-list index (copied on first use).
    int GetOwnImageIndex(int nSystemIndex);

    virtual BOOL IncludeObject(NAMESPACEOBJECT* pObject);
    // Whether a file of this name passes the filter, by its extension: the text after its last
    // "." (none for a name that begins with "."; the whole name when it has no ".").
    virtual BOOL IsFileIncluded(LPCTSTR lpszName);
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

protected:
    NAMESPACEOBJECT* GetItemObject(HTREEITEM hItem) const
    {
        return hItem == NULL ? NULL : reinterpret_cast<NAMESPACEOBJECT*>(GetItemData(hItem));
    }
    BOOL IsDesktopItem(HTREEITEM hItem) const;
    // Deletes an item's children; it keeps its expand button.
    void DeleteChildren(HTREEITEM hItem);
    void SetMenuHighlight(HTREEITEM hItem, BOOL bOn);
    void ResetHighlight();

    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCancelMode();
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    COXShellNamespaceNavigator m_navigator;
    CImageList m_imageList;
    HIMAGELIST m_hSystemImageList;
    CMap<int, int, int, int> m_mapIcons;
    CStringArray m_arrFilters;
    int m_nRedrawLock;
    BOOL m_bEditing;
    HTREEITEM m_hMenuItem;
    BOOL m_bMenuActive;
};
