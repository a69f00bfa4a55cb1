// The tree base's drag support: an OLE drag started from an item (its data asked for with
// WM_DD_PREPAREDRAG), an in-window drag with a drag image for trees that offer no OLE data,
// automatic scrolling near the edges while dragging, and files dropped from the shell.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxole.h>

#include "portable/shell/DropTargets.h"
#include "portable/shell/ShellMessages.h"

// The drop menu of an in-window drag made with the right button: a deployment supplies menu 208
// (its first sub-menu offers move and copy).
#define IDR_UI_DRAGDROP_MENU 208
#define ID_UI_DD_MOVE 42768
#define ID_UI_DD_COPY 42769

class CUIDragDropTree : public CTreeCtrl
{
    DECLARE_DYNAMIC(CUIDragDropTree)
public:
    enum
    {
        kScrollTimerId = 1,
        kScrollTimerMs = 75
    };

    explicit CUIDragDropTree(BOOL bDragDrop = TRUE);
    ~CUIDragDropTree() override;

    virtual DROPEFFECT OnDragOverItem(CDD_OleDropTargetInfo* pInfo);
    virtual BOOL IsDescendant(HTREEITEM hItem, HTREEITEM hAncestor) const;
    virtual BOOL IsInScrollZone(int x, int y) const;
    // 0 slow up, 1 slow down, 2 fast up, 3 fast down.
    virtual int GetScrollDirection(int x, int y) const;
    // Copies the item with its sub-tree under the new parent (the copied children go, the item
    // stays for the caller); TRUE only when everything was copied.
    virtual BOOL TransferItem(HTREEITEM hItem, HTREEITEM hNewParent);
    virtual void DropDraggedItem(BOOL bMove);
    virtual void OnDropFile(HTREEITEM, LPCTSTR, UINT) {}
    virtual void OnItemTransferred(HTREEITEM) {}
    virtual BOOL BeginDrag(NMTREEVIEW* pNMTreeView);
    virtual BOOL WantDropMenu(CMenu*) { return TRUE; }
    virtual void EndDragMode();

    // Starts the scroll timer (unless it runs) and notes the client area's top and bottom on the
    // screen.
    void StartAutoScroll();
    void StopAutoScroll();
    BOOL IsDragging() const { return m_bDragging; }
    HTREEITEM GetDragItem() const { return m_hItemDrag; }
    HTREEITEM GetDropItem() const { return m_hItemDrop; }
    UINT_PTR GetScrollTimer() const { return m_nScrollTimerID; }
    int GetScrollZone() const { return m_nScrollZone; }
    // Sets the noted client edges (screen coordinates) that the zones are measured from.
    void SetScrollEdges(int nTop, int nBottom)
    {
        m_nTop = nTop;
        m_nBottom = nBottom;
    }
    void EnableDropFiles(BOOL bAccept) { m_bDropFiles = bAccept ? 1 : 0; }
    COleDataSource& GetDataSource() { return m_OleDataSource; }
    CUI_TreeDropTarget& GetDropTarget() { return m_OleDropTarget; }
    BOOL IsDragDropEnabled() const { return m_bDragDrop; }

protected:
    void DropStep(BOOL bMove);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    BYTE m_bDragDrop;
    BYTE m_bDropFiles;
    CImageList* m_pDragImage;
    BOOL m_bDragging;
    HTREEITEM m_hItemDrag;
    HTREEITEM m_hItemDrop;
    UINT_PTR m_nScrollTimerID;
    int m_nTimerTicks;
    int m_nTop;
    int m_nBottom;
    int m_nScrollZone;
    CUI_TreeDropTarget m_OleDropTarget;
    COleDataSource m_OleDataSource;
    BOOL m_bEndingDrag; // while the drag ends itself, a capture change is not a cancel
    BOOL m_bRightDrag;  // the in-window drag was begun with the right button
};
