// The report list base of the shell controls: a list view whose every row carries a row object
// (colours, fonts and cell objects per cell, the application's value, column texts), whose columns
// come from one "|"-separated headings text, which sorts by a type code per column, draws its rows
// itself (owner-drawn) or through custom draw, shows a sort triangle in its header, tips for cut
// texts and a text when empty, and offers the shared keyboard commands, base menus, in-place
// editing of cells and headings and a stored column layout. A derived list overrides the hooks.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxole.h>
#include <afxarchive.h>
#include <afxdisp.h>

#include "portable/shell/DropTargets.h"
#include "portable/shell/ShellMessages.h"
#include "portable/shell/UIListCtrlData.h"

// Base menus and commands. A deployment that wants the base menus supplies menus 204 (rows) and
// 205 (header; its first item 42782) and may supply the empty-list text as string 42816.
#define IDR_UI_LISTCTRL_MENU 204
#define IDR_UI_HEADER_MENU 205
#define IDS_UI_EMPTY_LIST 42816
#define ID_UI_VIEW_LARGEICONS 42771
#define ID_UI_VIEW_SMALLICONS 42772
#define ID_UI_VIEW_DETAILS 42773
#define ID_UI_VIEW_LIST 42774
#define ID_UI_VIEW_GRIDLINES 42775
#define ID_UI_VIEW_CHECKBOXES 42777
#define ID_UI_VIEW_HEADERDRAGDROP 42778
#define ID_UI_VIEW_FULL_ROW_SELECTION 42779
#define ID_UI_VIEW_TRACK_SELECT 42780
#define ID_UI_VIEW_COLUMN_SIZING 42781
#define ID_HEADER_REMOVE_COL 42782
#define ID_HEADER_EDIT_TEXT 42783
#define ID_HEADER_RESET 42784
#define ID_UI_VIEW_EDIT_COLUMN 42786

// The command message a shortcut key of the list and the tree posts (0: none): Shift+F10,
// Backspace, Delete, F2, F5 and Alt+Enter, each only when the key is meant for `hWnd` itself.
UINT ShortcutCommandFor(HWND hWnd, const MSG* pMsg);

// Column type codes.
enum
{
    e_Text = 0,
    e_NumericFormat = 1,
    e_NumericFormatComma = 2,
    e_NumericFormatTime = 3, // regrouped number text (3 and 7)
    e_NumericTime = 4,       // seconds shown as minutes:seconds (4 and 8)
    e_Double = 5,
    e_DoubleFormat = 6,
    e_NumericFormatGroup = 7,
    e_NumericTimeFormat = 8,
    e_DateTime = 9
};

class CODHeaderCtrl : public CHeaderCtrl
{
    DECLARE_DYNAMIC(CODHeaderCtrl)
public:
    CODHeaderCtrl();
    ~CODHeaderCtrl() override;
    // Marks the column that shows the triangle; answers the previous one (-1 without a window).
    int SetSortImage(int nCol, BOOL bAsc);
    int GetSortColumn() const { return m_nSortCol; }
    BOOL IsSortAscending() const { return m_bSortAsc; }
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    int m_nSortCol;
    BOOL m_bSortAsc;
};

class CUIODListCtrlSortInfo : public CObject
{
    DECLARE_DYNAMIC(CUIODListCtrlSortInfo)
public:
    CUIODListCtrlSortInfo(int nColumn, BOOL bAscending, int nColType)
        : m_bAscending(bAscending), m_nColumn(nColumn), m_nColType(nColType)
    {
    }
    ~CUIODListCtrlSortInfo() override;
    BOOL Ascending() const { return m_bAscending; }
    int GetColumn() const { return m_nColumn; }
    int GetColType() const { return m_nColType; }

private:
    BOOL m_bAscending;
    int m_nColumn;
    int m_nColType;
};

class CInPlaceEdit;

class CUIODListCtrl : public CListCtrl
{
    DECLARE_DYNCREATE(CUIODListCtrl)
public:
    explicit CUIODListCtrl(BOOL bDragDrop = FALSE);
    ~CUIODListCtrl() override;

    void Serialize(CArchive& ar) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

    // ---- hooks (the base's behaviour is told with each) ----
    virtual BOOL SetItemFont(int nItem, CFont* pFont);
    virtual BOOL SetItemBold(int nItem, BOOL bBold = TRUE);
    virtual BOOL SetItemFont(int nItem, int nSubItem, CFont* pFont);
    virtual BOOL SetItemBold(int nItem, int nSubItem, BOOL bBold);
    virtual void SetColumnFormat(int nCol, int fmt);
    virtual void AdjustCreateStyle(DWORD& dwStyle);
    virtual void InitOnce() {}
    virtual LRESULT NotifyParent(WPARAM wParam, LPARAM lParam);
    virtual int InitListCtrl(LPCTSTR pszHeadings, LPCTSTR pszProfile = NULL);
    virtual int InitListCtrl(UINT nIconID, LPCTSTR pszHeadings, LPCTSTR pszProfile = NULL);
    // nIconIDs ends with 0.
    virtual int InitListCtrl(const UINT* pIconIDs, LPCTSTR pszHeadings, LPCTSTR pszProfile = NULL);
    virtual BOOL SetItemText(int nItem, int nSubItem, const COleDateTime& dateTime, int nType = e_DateTime);
    virtual BOOL SetItemText(int nItem, int nSubItem, double dValue, int nType = e_Double);
    virtual BOOL SetItemText(int nItem, int nSubItem, int nValue, int nType = e_NumericFormat);
    virtual BOOL SetItemText(int nItem, int nSubItem, LPCTSTR pszText, int nType = e_Text);
    virtual void RedrawRow(int nItem);
    virtual BOOL SetItemDescription(int nItem, LPCTSTR pszDescription);
    virtual int AddColumn(LPCTSTR pszName);
    virtual BOOL SetCellValue(int nItem, int nSubItem, DWORD_PTR value);
    virtual void Sort();
    virtual void SaveProfile();
    virtual void LoadProfile();
    virtual DROPEFFECT OnDragOverItem(CDD_OleDropTargetInfo* pInfo);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void FormatTimeText(CString& sText);
    virtual void FormatNumberText(CString& sText);
    virtual PFNLVCOMPARE GetCompareFunc();
    virtual BOOL OnGetDispInfo(NMLVDISPINFO* pDispInfo);
    virtual BOOL OnColumnClick(NMLISTVIEW* pNMListView);
    virtual BOOL OnDblClick(NMHDR*) { return FALSE; }
    virtual BOOL OnReturn(NMHDR*) { return FALSE; }
    virtual BOOL OnEndLabelEdit(NMLVDISPINFO* pDispInfo, LRESULT* pResult);
    virtual BOOL OnSelChanged(int nItem, LRESULT* pResult);
    virtual BOOL CanDeleteItem(int) { return FALSE; }
    virtual void ShowProperties(int) {}
    virtual void OnBackspace(int) {}
    virtual void Refresh() {}
    virtual BOOL CanRenameItem(int, int, const CString&) { return FALSE; }
    virtual int CellRectFromPoint(CPoint point, RECT* pCellRect, int* pCol) const;
    virtual void OnDeleteAllItems() {}
    virtual void GetImageLists(CImageList** ppSmall, CImageList** ppNormal);
    virtual void CreateImageLists();
    virtual CUIListCtrlData* NewRowData(DWORD_PTR dwData);
    virtual void ShowPopupMenu(int nItem, int nCol, int x, int y);
    virtual BOOL OnPopupMenu(int nItem, int nCol, CMenu* pMenu, int x, int y);
    virtual void OnCustomDrawItemPrePaint(NMLVCUSTOMDRAW* pCD, LRESULT* pResult);
    virtual void OnCustomDrawItemPostPaint(NMLVCUSTOMDRAW* pCD, LRESULT* pResult);
    virtual BOOL OnCustomDrawSubItemPrePaint(NMLVCUSTOMDRAW* pCD, LRESULT* pResult);
    virtual void OnCustomDrawSubItemPostPaint(NMLVCUSTOMDRAW* pCD, LRESULT* pResult);
    virtual void OnDropFile(int, LPCTSTR, UINT) {}
    virtual BOOL OnDrop(CDD_OleDropTargetInfo*) { return FALSE; }
    virtual BOOL OnDragOver(CDD_OleDropTargetInfo*) { return FALSE; }
    virtual BOOL OnDragEnter(CDD_OleDropTargetInfo*) { return FALSE; }
    virtual BOOL OnDragLeave(CDD_OleDropTargetInfo*) { return FALSE; }
    virtual DROPEFFECT OnPrepareDrag(const int* pItems, COleDataSource* pDataSource);
    virtual void DeleteRowData();

    // Starts an OLE drag of the selected rows (begin-drag notifications; bRight for the right
    // button): the rows' outline description and text go on the data source, the rest is asked
    // for with WM_DD_PREPAREDRAG. FALSE when no drag was started.
    BOOL BeginDrag(NMLISTVIEW* pNMListView, BOOL bRight);
    CListDropTarget& GetDropTarget() { return m_OleDropTarget; }
    COleDataSource& GetDataSource() { return m_OleDataSource; }
    int GetDragOverItem() const { return m_nDragOverItem; }
    BOOL IsDragDropEnabled() const { return m_bDragDrop; }

    // ---- rows and columns ----
    BOOL InsertRow(LPCTSTR pszText, CUIListCtrlData* pData, int nImage);
    int AddItem(DWORD_PTR dwData, int nImage = 0);
    int AddStrItem(int nImage = 0);
    CUIListCtrlData* GetRowData(int nItem) const;
    DWORD_PTR GetItemUserData(int nItem) const;
    BOOL SetItemUserData(int nItem, DWORD_PTR dwData, BOOL bAutoDelete = FALSE);
    BOOL SetItemImage(int nItem, int nImage);
    BOOL SetItemTextColour(int nItem, int nCol, COLORREF colour);
    BOOL ResetItemTextColour(int nItem, int nCol);
    int SelectItem(int nItem);
    int FindColumn(LPCTSTR pszName) const;
    int AddIcon(HICON hIcon, UINT nID);
    int GetIconIndex(UINT nID) const;
    int HitTestEx(CPoint point, int* pCol) const;
    CString MakeShortString(CDC* pDC, LPCTSTR pszText, int nColumnLen, int nOffset) const;
    int GetColumnCount() const { return m_nColumns; }
    int GetRowCount() const { return m_nItems; }
    int GetColumnType(int nCol) const;
    const CString& GetHeadings() const { return m_strHeadings; }
    CODHeaderCtrl& GetODHeader() { return m_HeaderCtrl; }
    int GetSortColumn() const { return m_nSortColumn; }
    BOOL IsSortAscending() const { return m_bSortAscending; }
    void SetSortColumn(int nCol, BOOL bAscending);
    BOOL HasImages() const { return m_bHasImages; }
    void SetEmptyListText(LPCTSTR pszText) { m_strEmptyText = pszText; }
    const CString& GetEmptyListText() const { return m_strEmptyText; }
    void EnableCellTips(BOOL bEnable) { m_bToolTips = bEnable; }
    const int* GetColumnWidths() const { return m_pColWidths; }
    const int* GetColumnOrder() const { return m_pColOrder; }

    // ---- commands, menus, editing and layout ----
    void SetViewType(DWORD dwViewType, UINT nSwpFlags = SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    DWORD GetViewType() const { return GetStyle() & LVS_TYPEMASK; }
    void SetSection(LPCTSTR pszSection);
    const CString& GetSection() const { return m_strSection; }
    DWORD SetExtendedStyleFlag(DWORD dwFlag, BOOL bOn);
    void SetFullRowSelection(BOOL bOn);
    BOOL GetFullRowSelection() const { return m_bFullRowSel; }
    BOOL GetColumnSizing() const { return m_bColumnSizing; }
    void SetEditSubItems(BOOL bEdit) { m_bEditSubItems = bEdit ? 1 : 0; }
    CInPlaceEdit* EditSubLabel(int nItem, int nCol);
    void SetPopupMenuIds(UINT nSingle, UINT nMulti) { m_nSingleMenuId = nSingle, m_nMultiMenuId = nMulti; }
    void SetPopupWnd(CWnd* pWnd) { m_pPopupWnd = pWnd; }
    int GetHeaderMenuColumn() const { return m_nHeaderMenuColumn; }
    CPoint GetPopupPoint() const { return m_PopupPoint; }

    // Comparison of two rows' column texts by the sort information's type.
    static int CALLBACK CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

protected:
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    void AttachHeader();
    // Whether the order and width arrays hold an entry for the column.
    bool HasLayoutFor(int nCol) const { return nCol >= 0 && nCol < m_nLayoutColumns && nCol < m_nColumns; }
    void ReplaceInHeadings(LPCTSTR pszOld, LPCTSTR pszNew);
    void UpdateColumnArrays(int nCols);
    int FirstSelected() const { return GetNextItem(-1, LVNI_SELECTED); }
    void DrawEmptyText();
    void EditHeaderText(int nCol);
    void DeleteSelected();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnDropFiles(HDROP hDropInfo);
    afx_msg LRESULT OnSetBkColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextBkColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetTextColor(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteAllItemsMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeleteColumn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetColumnWidth(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppContextMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppBackspace(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppRename(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppRefresh(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppDelete(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppProperties(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColumnResized(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragDrop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragOverMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragEnterMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDragLeaveMsg(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrepareDragMsg(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnViewCommand(UINT nID);
    void ToggleExtendedStyle(DWORD dwFlag);
    afx_msg void OnToggleGridLines();
    afx_msg void OnToggleCheckBoxes();
    afx_msg void OnToggleHeaderDragDrop();
    afx_msg void OnToggleTrackSelect();
    afx_msg void OnFullRowSelection();
    afx_msg void OnColumnSizing();
    afx_msg void OnHeaderRemoveColumn();
    afx_msg void OnHeaderEditText();
    afx_msg void OnHeaderReset();
    afx_msg void OnEditColumn();
    DECLARE_MESSAGE_MAP()

    COLORREF m_clrBkgnd;
    COLORREF m_clrTextBk;
    COLORREF m_clrText;
    int m_cxClient;
    int m_cxStateImageOffset;
    BOOL m_bFullRowSel;
    BOOL m_bColumnSizing;
    BOOL m_bSortAscending;
    BOOL m_bToolTips;
    CUIObjList m_objList;
    int m_nHeaderMenuColumn;
    int m_nSortColumn;
    BOOL m_bHasImages;
    int m_nItems;
    int m_nColumns;
    int m_cxSmallIcon, m_cySmallIcon, m_cxLargeIcon, m_cyLargeIcon;
    int* m_pColWidths;
    int* m_pColOrder;
    int* m_pColTypes;
    int m_nLayoutColumns; // entries of the order and width arrays
    DWORD m_dwExStyle;
    DWORD m_dwViewType;
    CImageList m_ImageSmall;
    CImageList m_ImageLarge;
    CString m_strHeadings;
    CPoint m_PopupPoint;
    HFONT m_hOrigFont;
    CString m_strSection;
    CMap<UINT, UINT, int, int> m_mapImageIndex;
    CODHeaderCtrl m_HeaderCtrl;
    CListDropTarget m_OleDropTarget;
    COleDataSource m_OleDataSource;
    CString m_strToolTipText;
    CString m_strEmptyText;
    int m_nDragOverItem;
    BYTE m_bDragDrop;
    BYTE m_bDropFiles;
    BYTE m_bEditSubItems;
    CWnd* m_pPopupWnd;
    UINT m_nSingleMenuId;
    UINT m_nMultiMenuId;
};

// The editor over one cell (row -1: over a header item). It tells the list's parent the result
// with LVN_ENDLABELEDIT (NULL text when cancelled) as it loses the focus, and deletes itself.
class CInPlaceEdit : public CEdit
{
    DECLARE_DYNAMIC(CInPlaceEdit)
public:
    CInPlaceEdit(int iItem, int iSubItem, LPCTSTR sInitText);
    ~CInPlaceEdit() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    int GetItem() const { return m_iItem; }
    int GetSubItem() const { return m_iSubItem; }
    BOOL IsCancelled() const { return m_bESC; }

protected:
    void PostNcDestroy() override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    int m_iItem;
    int m_iSubItem;
    CString m_sInitText;
    BOOL m_bESC;
};
