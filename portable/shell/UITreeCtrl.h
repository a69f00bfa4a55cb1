// The tree base of the shell controls: a row object per item behind the tree's item messages (the
// application sees only its own value), colours and fonts per item through custom draw, a
// selection notice delayed until a navigation key is released, the item menu, label editing,
// expanding, the shared keyboard commands and the hooks of in-window and OLE drops.
#pragma once
#include "portable/shell/UIDragDropTree.h"
#include "portable/shell/UIListCtrlData.h"

// The selection object a tree hands its parent with WM_SHELL_FOLDER_NOTIFY (1001).
class CRefresh
{
public:
    CRefresh(DWORD_PTR dwData, HTREEITEM hItem) : m_dwData(dwData), m_hItem(hItem) {}
    // Virtual because NewSelectionObject may give a derived object, and whoever holds it as a
    // CRefresh must still be able to destroy it whole.
    virtual ~CRefresh();
    DWORD_PTR GetData() const { return m_dwData; }
    HTREEITEM GetItem() const { return m_hItem; }

private:
    DWORD_PTR m_dwData;
    HTREEITEM m_hItem;
};

class CUITreeCtrl : public CUIDragDropTree
{
    // Gives the class its run-time type for IsKindOf and DYNAMIC_DOWNCAST; exactly one source file
    // has to hold the matching IMPLEMENT_DYNAMIC.
    DECLARE_DYNAMIC(CUITreeCtrl)
public:
    enum
    {
        kSelectionTimerId = 2,
        kSelectionTimerMs = 100,
        // TVS_LINESATROOT is needed beside the two styles before it: without it the items at the
        // root get neither lines nor buttons. TVS_SHOWSELALWAYS keeps the selected item marked
        // while another window has the focus.
        kExtraStyles = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS
    };

    explicit CUITreeCtrl(BOOL bDragDrop = TRUE);
    ~CUITreeCtrl() override;

    // MFC calls this, and WM_CREATE reaches OnCreate, just for a window created through the class.
    // A tree subclassed from a dialog template already exists and passes through neither.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    virtual LRESULT NotifySelection();
    virtual void InitImageList();
    // With the default arguments the item goes after the last child of hParent. dwData is the
    // application's own value, not a row object.
    virtual HTREEITEM AddItem(HTREEITEM hParent, LPCTSTR pszText, DWORD_PTR dwData, HTREEITEM hInsertAfter = TVI_LAST,
                              int nImage = 0, int nSelImage = 0, int nChildren = 0);
    // The base releases nothing. A subclass whose item values point to memory it owns has to
    // override this, or that memory outlives the item.
    virtual void DeleteItemUserData(DWORD_PTR) {}
    virtual CUIListCtrlData* NewItemData(DWORD_PTR dwData);
    // Gives the row object behind the item; code that wants the value handed to AddItem uses
    // GetItemUserData instead.
    virtual CUIListCtrlData* GetItemRowData(HTREEITEM hItem) const;
    virtual void OnCustomDrawItemPostPaint(NMTVCUSTOMDRAW* pCD, LRESULT* pResult);
    virtual void OnCustomDrawItemPrePaint(NMTVCUSTOMDRAW* pCD, LRESULT* pResult);
    // Renaming is refused unless a subclass allows it; the override gets both the item and a text,
    // so it can decide by either.
    virtual BOOL CanRenameItem(HTREEITEM, const CString&) { return FALSE; }
    virtual HTREEITEM GetItemAtCursor(POINT* pPoint);
    virtual UINT GetPopupMenuId() { return m_nPopupMenuId; }
    virtual CWnd* GetPopupMenuOwner() { return m_pPopupWnd; }
    // The two defaults differ, 0 for expanding and 1 for collapsing, so an override that replaces
    // one must not copy its result from the other.
    virtual LRESULT OnExpanding(NMTREEVIEW*) { return 0; }
    virtual LRESULT OnCollapsing(NMTREEVIEW*) { return 1; }
    virtual LRESULT NotifyParent(WPARAM wParam, LPARAM lParam);
    virtual UINT GetClosedFolderIconId() { return 212; }
    virtual UINT GetOpenFolderIconId() { return 0; }
    virtual void OnOpenItem(HTREEITEM) {}
    virtual LRESULT OnSelChanged(HTREEITEM hItem, DWORD_PTR dwData);
    // Override this to hand the parent a class derived from CRefresh, for example one that carries
    // more than the value and the item.
    virtual CRefresh* NewSelectionObject(HTREEITEM hItem, DWORD_PTR dwData);
    virtual BOOL OnDrop(CDD_OleDropTargetInfo* pInfo);
    virtual BOOL OnDragOver(CDD_OleDropTargetInfo* pInfo);
    virtual BOOL OnDragEnter(CDD_OleDropTargetInfo*) { return FALSE; }
    virtual BOOL OnDragLeave(CDD_OleDropTargetInfo*) { return FALSE; }
    virtual DROPEFFECT OnPrepareDrag(NMTREEVIEW* pNMTreeView, COleDataSource* pDataSource);
    virtual void OnItemDelete(HTREEITEM) {}
    virtual void ShowPopupMenu(HTREEITEM hItem, CPoint point);
    virtual void ShowProperties(HTREEITEM) {}
    virtual void Refresh() {}
    virtual void OnBackspace(HTREEITEM) {}

    DWORD_PTR GetItemUserData(HTREEITEM hItem) const;
    void SetItemTextColour(HTREEITEM hItem, COLORREF colour);
    void ResetItemTextColour(HTREEITEM hItem);
    int GetClosedFolderImage() const { return m_nClosedFolderImage; }
    int GetOpenFolderImage() const { return m_nOpenFolderImage; }
    UINT_PTR GetSelectionTimer() const { return m_nSelTimerID; }
    // Just the pointer is stored, so pOwner must stay alive for as long as the menu can be opened.
    // GetPopupMenuId and GetPopupMenuOwner read these two fields by default, and a subclass may
    // override either to choose at the moment of the click.
    void SetPopupMenu(UINT nMenuId, CWnd* pOwner)
    {
        m_nPopupMenuId = nMenuId;
        m_pPopupWnd = pOwner;
    }

protected:
    // The handlers below are reached through the message map, which calls them by a fixed
    // signature for each kind of entry; parameters and result types have to stay as the map macros
    // expect.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg LRESULT OnGetItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragDrop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragOverMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragEnterMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragLeaveMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrepareDragMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppContextMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppProperties(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppDelete(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppBackspace(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppRename(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDelayedSelChange(WPARAM wParam, LPARAM lParam);
    // These notification handlers return BOOL, as MFC's extended reflected handlers do: TRUE ends
    // the handling here, FALSE lets the parent window see the notification too.
    afx_msg BOOL OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnSelChangedNotify(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnKeyDownNotify(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDeleteItemNotify(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    int m_nClosedFolderImage;
    int m_nOpenFolderImage;
    WORD m_vkeySel;
    // A tree control borrows the image list it is given and does not destroy it, so the list is a
    // member and lives as long as this object.
    CImageList m_ImageList;
    // A copy by value: the structure that comes with a notification is valid just while that
    // message is handled, too short for a delayed notice.
    NMTREEVIEW m_nmtvSel;
    UINT_PTR m_nSelTimerID;
    DWORD m_dwExtraStyles;
    HFONT m_hOrigFont;
    BOOL m_bInternal;
    CWnd* m_pPopupWnd;
    UINT m_nPopupMenuId;
};
