/*
 * Presents a hierarchy through a flat list control, so the code keeps moving between handles, item
 * objects and row numbers. Callers pass handles; GetXItem, GetItemIndex and GetItemFromIndex
 * translate between the three forms. Items reach the list through the nested row service, which is
 * given the owning tree. Most short navigation and selection calls are thin wrappers that end in
 * GetNextItem or Select, so a change in either reaches them too. In-place editing uses a text, a
 * list and a date editor held as members, next to the state of the running edit.
 */
#pragma once
// COXTreeCtrl: a tree with several columns on an owner-drawn report list view. The hierarchy lives
// in COXTreeItem objects; the list holds one row per visible item, in pre-order, with the item's
// address as the row's data, and every row is painted here. The interface is the tree view's:
// HTREEITEM handles, TVITEM records, TVE_/TVGN_ codes and TVN_ notifications to the parent.
#include "widgets/toolkit/OXItemTip.h"
#include "widgets/toolkit/OXTreeCal.h"
#include "widgets/toolkit/OXTreeCombo.h"
#include "widgets/toolkit/OXTreeEdit.h"
#include "widgets/toolkit/OXTreeHeader.h"
#include "widgets/toolkit/OXTreeItem.h"

#include <afxcmn.h>

// Extended styles (COXTreeCtrl::Create).
#define OXTVS_EDITTOCELL 0x00040000
#define OXTVS_MULTISELECT 0x00080000
#define OXTVS_COLUMNHEADER 0x00100000
#define OXTVS_ROWSELECT 0x00200000
#define OXTVS_HGRID 0x00400000
#define OXTVS_VGRID 0x00800000
#define OXTVS_FULLWIDTHGRID 0x01000000
#define OXTVS_CLICKROW 0x02000000
#define OXTVS_NOSCROLL 0x04000000
#define OXTVS_NOSORTHEADER 0x08000000
#define OXTVS_SHAREIMAGELISTS 0x10000000
#define OXTVS_ITEMTIPS 0x20000000
#define OXTVS_FITCOLUMNS 0x40000000
// The styles run one bit apart from bit 18 (0x00040000) to bit 31 (0x80000000), so they combine
// with OR, and no higher bit is left in a DWORD.
#define OXTVS_NOFOCUSRECT 0x80000000

// Posted to the tree to fit its columns, and sent to the parent after each fit.
#define WM_OX_TREE_FITCOLUMNS (WM_USER + 0x5B)
// Sent to the parent: a non-zero answer selects the property look.
#define WM_OX_TREE_ISPROPERTYLOOK (WM_USER + 0x5C)

// The type-ahead search's timer and how long a search text lives.
#define OXTREE_SEARCH_TIMER 237
#define OXTREE_SEARCH_PERIOD 500

#ifndef TVIS_FOCUSED
// The guard lets an SDK header that already defines this name keep its own definition.
#define TVIS_FOCUSED 0x0001
#endif

// GetNextItem codes beyond the tree view's.
#define OXTVGN_FIRSTSELECTED 0x30
// Both codes lie above the TVGN_ values, so one nCode argument can carry either kind without a
// clash.
#define OXTVGN_NEXTSELECTED 0x31

// Item parts of GetItemPartRect.
#define OXTREE_PART_BUTTON 0
#define OXTREE_PART_IMAGE 1
#define OXTREE_PART_STATEIMAGE 2
#define OXTREE_PART_TEXT 3

// Several functions reuse CListCtrl names but take an HTREEITEM where the base takes a row number.
// The base versions are not virtual, so a call through a CListCtrl pointer picks the row version
// instead of the one declared here.
class COXTreeCtrl : public CListCtrl
{
    DECLARE_DYNCREATE(COXTreeCtrl)
public:
    COXTreeCtrl();
    ~COXTreeCtrl() override;

    // ---- creation and styles ----
    using CListCtrl::Create;
    // Declaring this overload would hide the inherited Create functions; the using line above
    // keeps them callable. dwExStyle takes the OXTVS_ bits, not WS_EX_ ones.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwExStyle);
    BOOL ModifyTreeStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    // Tree view style bits cannot be read from the window's own style, because this window is a
    // list view and the values overlap: 0x0001 is TVS_HASBUTTONS for a tree but LVS_REPORT for a
    // list.
    DWORD GetTreeStyle() const;
    // Hides CWnd::GetExStyle, which returns the window's WS_EX_ bits. The two sets must stay apart
    // since their values collide: 0x00080000 is OXTVS_MULTISELECT here and WS_EX_LAYERED there.
    DWORD GetExStyle() const { return m_dwExStyle; }
    // True when at least one bit of the mask is set, not only when the whole mask is. With styles
    // 0x00300000 and mask 0x00600000 the AND leaves 0x00200000, so the answer is TRUE.
    BOOL HasExStyle(DWORD dwMask) const { return (m_dwExStyle & dwMask) != 0; }
    // Only stores the colour; nothing is invalidated, so rows already on screen keep the old grid
    // until they are next painted. SetVertGridColor works the same way.
    void SetHorzGridColor(COLORREF clr) { m_clrHorzGrid = clr; }
    void SetVertGridColor(COLORREF clr) { m_clrVertGrid = clr; }
    int InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
    int GetColumnsCount() const;
    CImageList* GetImageList(int nImageList) const;
    HWND GetHeaderWnd() const;
    COXTreeHeader& GetTreeHeader() { return m_wndHdr; }
    BOOL IsHeaderSortable() const;
    BOOL IsPropertyLook() const;
    BOOL IsInitialised() const { return m_bInit; }
    int GetIndent() const { return m_nIndent; }
    // Stores the value without a repaint or a range check, so the caller has to redraw and pass a
    // sensible width.
    void SetIndent(int nIndent) { m_nIndent = nIndent; }

    // ---- items and rows ----
    COXTreeItem* GetXItem(HTREEITEM hItem) const;
    // TVI_ROOT is a constant, not an address, so a handle must not simply be cast to COXTreeItem*.
    int GetItemIndex(HTREEITEM hItem) const;
    // Row numbers are short-lived. If A is expanded over B and C and is followed by D, the rows
    // are 0 to 3; collapsing A moves D from row 3 to row 1. Keep handles across such changes, not
    // rows.
    HTREEITEM GetItemFromIndex(int nRow) const;
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    // Deletes by way of the root handle, so clearing the tree and deleting one branch share the
    // same path.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL MoveItem(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter = TVI_LAST,
                  COXTreeCtrl* pOtherTree = NULL);
    BOOL HideItem(HTREEITEM hItem, BOOL bHide = TRUE);
    BOOL IsItemHidden(HTREEITEM hItem) const;
    BOOL EnsureVisible(HTREEITEM hItem);
    BOOL RedrawItems(HTREEITEM hFirst, HTREEITEM hLast);
    BOOL SetSubItem(HTREEITEM hItem, int nColumn, UINT uMask, LPCTSTR lpszText, int nImage = 0, CFont* pFont = NULL,
                    COLORREF clrText = 0, COLORREF clrBackground = 0);
    BOOL SetItemBkColor(HTREEITEM hItem, COLORREF clr, int nColumn = 0);
    void SetEditMode(HTREEITEM hItem, int nMode, const CStringArray& arrChoices, int nColumn = 0);
    CStringArray* GetEditChoices(HTREEITEM hItem, int nColumn = 0);
    BOOL GetItemTextFormat(HTREEITEM hItem, UINT& uFormat, int nColumn = 0) const;
    BOOL ItemIsExpanded(HTREEITEM hItem) const;

    // ---- item data ----
    BOOL SetItem(TVITEM* pItem);
    BOOL GetItem(TVITEM* pItem);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask);
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    // A literal 0 as the first argument compiles as a null handle, not as row 0.
    CString GetItemText(HTREEITEM hItem, int nColumn = 0);
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszText, int nColumn = 0);
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    // This is the caller's own value. The list row's data already holds the item's address, so
    // writing it with CListCtrl::SetItemData would break the link from row to item.
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);

    // ---- geometry (drawing file) ----
    int GetItemIndent(const COXTreeItem* pItem) const;
    void GetItemPartRect(int nPart, const COXTreeItem* pItem, CRect& rect, int& nIndent);
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly);
    using CListCtrl::HitTest;
    int HitTest(CPoint point, UINT* pFlags);
    HTREEITEM HitTestItem(CPoint point, UINT* pFlags);
    int GetColumnFromPoint(COXTreeItem* pItem, CRect& rectText);
    CSize GetItemTextExtent(int nRow, int nColumn);
    int CalcColumnWidth(int nColumn);
    BOOL AutoSizeColumn(int nColumn);
    // The list asks for a whole row at a time, so the cells of all columns have to be painted
    // within this one call.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    int GetRowHeight() const { return m_nItemHeight; }

    // ---- navigation and selection (input file) ----
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode);
    HTREEITEM GetRootItem() { return GetNextItem(NULL, TVGN_ROOT); }
    HTREEITEM GetChildItem(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) { return GetNextItem(hItem, TVGN_PARENT); }
    BOOL ItemHasChildren(HTREEITEM hItem) const;
    HTREEITEM GetFirstVisibleItem() { return GetNextItem(NULL, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem, BOOL bInClient = FALSE);
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem, BOOL bInClient = FALSE);
    // Asks for the first selected item rather than the caret, since OXTVS_MULTISELECT allows more
    // than one.
    HTREEITEM GetSelectedItem() { return GetNextItem(NULL, OXTVGN_FIRSTSELECTED); }
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
    // Returns a reference to the live member, so copy the text if it must outlast further typing.
    const CString& GetSearchText() const { return m_sSearch; }

    // ---- added virtual operations, in slot order ----
    virtual BOOL Expand(HTREEITEM hItem, UINT nCode);
    virtual BOOL SortChildren(HTREEITEM hItem, int nColumn = 0, BOOL bAscending = TRUE, PFNTVCOMPARE pfnCompare = NULL,
                              LPARAM lParam = 0);
    virtual void DrawButton(CDC* pDC, const CRect& rect, BOOL bExpanded);
    virtual CWnd* BeginInPlaceEdit(CEdit* pEdit, COXTreeItem* pItem, const CRect& rectText, int nColumn,
                                   LRESULT* pResult);
    virtual BOOL InitTreeCtrl();
    virtual void GetItemTipInfo(OXITEMTIPINFO* pInfo);
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

    // The in-place editors and what a running edit holds.
    COXTreeEdit& GetTextEditor() { return m_wndEdit; }
    COXTreeCombo& GetListEditor() { return m_wndCombo; }
    COXTreeCal& GetDateEditor() { return m_wndCal; }
    CWnd* GetActiveEditor() const { return m_pActiveEditWnd; }
    int GetEditColumn() const { return m_nEditColumn; }
    CPoint GetLastClickPoint() const { return m_ptLastClick; }
    COXItemTip& GetItemTip() { return m_itemTip; }

    // Redraw lock: nests; the window redraws when the outermost lock ends.
    void LockRedraw();
    // Two locks need two unlocks before the redraw happens, so a path that returns early must
    // still release its lock.
    void UnlockRedraw();

protected:
    // MFC calls this both for a window being created and for an existing one being subclassed,
    // such as a dialog control. m_bCreating tells the two cases apart.
    void PreSubclassWindow() override;
    // Receives notifications from child windows such as the header. The list's own notifications
    // go to the parent and come back through the reflect handlers below.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Messages that no handler takes end up here, as do those a handler passes on with Default().
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // By this point the window handle is already detached, so no window calls can be made on this
    // object.
    void PostNcDestroy() override;

    // Rows, as the items ask for them.
    class CRowService : public COXTreeRowService
    {
    public:
        // Only stores the pointer, which matters because the tree is still under construction when
        // its member m_rows is built.
        explicit CRowService(COXTreeCtrl* pTree) : m_pTree(pTree) {}
        int FindItemRow(const COXTreeItem* pItem) override;
        void InsertItemRow(int nRow, COXTreeItem* pItem) override;
        // Rows below the deleted one move up by one. To remove rows 4 to 6, delete row 4 three
        // times or work from 6 down to 4.
        void DeleteItemRow(int nRow) override;

    private:
        COXTreeCtrl* m_pTree;
    };
    friend class CRowService;

    void InsertRow(int nRow, COXTreeItem* pItem);
    // Gives a newly visible item its row (and its visible children theirs).
    void ShowRow(COXTreeItem* pItem);
    void RemoveRows(COXTreeItem* pItem);
    void RedrawItemRow(COXTreeItem* pItem);
    void SendTreeNotify(UINT nCode, COXTreeItem* pItem, UINT nAction, BOOL bOld);
    LRESULT SendDispInfo(UINT nCode, TVITEM* pItem);
    void ApplyListStyle();
    void SelectOnly(COXTreeItem* pItem);
    void TypeAhead(UINT nChar);
    void SetDropHilite(COXTreeItem* pItem);
    BOOL IsRowHighlighted(int nRow, const COXTreeItem* pItem, UINT itemState, BOOL bFocused) const;

    // Drawing helpers.
    void DrawIndentation(CDC* pDC, COXTreeItem* pItem, int nRow, const CRect& rectIndent);
    // x is passed by reference, so the drawing position can be handed back to the caller.
    void DrawCellImages(CDC* pDC, COXTreeItem* pItem, int nColumn, int& x, const CRect& rectCell, BOOL bBlend,
                        BOOL bFocused);
    void DrawCellText(CDC* pDC, const CRect& rectCell, LPCTSTR lpszText, int nFormat, BOOL bFocusRect,
                      COLORREF clrBackground, UINT uTextFormat, CRect* pTextBox);
    int ColumnFormat(int nColumn) const;
    CFont* CellFont(COXTreeItem* pItem, int nColumn);

    afx_msg void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    // The BOOL result of a reflect handler decides routing: FALSE lets the parent also receive the
    // notification, TRUE ends it here.
    afx_msg BOOL OnSetFocusReflect(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnKillFocusReflect(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnFitColumns(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetItemTipInfo(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BOOL m_bInit;
    COXTreeCal m_wndCal;
    COXTreeCombo m_wndCombo;
    COXTreeHeader m_wndHdr;
    int m_nEditColumn;
    CWnd* m_pActiveEditWnd;
    CPoint m_ptLastClick;
    COXTreeEdit m_wndEdit;
    DWORD m_dwTCStyle;
    CPen m_pen;
    DWORD m_dwExStyle;
    int m_nIndent;
    // Held by value, so it lives as long as the control and must never be freed with delete;
    // deleting TVI_ROOT can only empty it.
    COXTreeItem m_xtiRoot;
    // One height serves every row, since an owner-drawn list view has a fixed row height.
    int m_nItemHeight;
    HTREEITEM m_hDropHilite;
    COLORREF m_clrHorzGrid;
    COLORREF m_clrVertGrid;
    BOOL m_bTipsPending;
    COXItemTip m_itemTip;
    int m_nRedrawLock;
    UINT_PTR m_nSearchTimer;
    CString m_sSearch;

private:
    // Declared after m_xtiRoot, so it is built later and destroyed earlier; the root must not ask
    // for rows during its own construction or destruction.
    CRowService m_rows;
    // Set while Create builds the window, so that subclassing does not initialise twice.
    BOOL m_bCreating;
};
