#pragma once
// The grid control: a child window with a cell area, headings, corner button, scroll bars, sheet
// tabs and a hint window. Derived classes override the notification operations.
#include "UGCell.h"
#include "UGCellType.h"
#include "UGBuiltInTypes.h"
#include "UGDataSource.h"
#include "UGMem.h"
#include "UGGridInfo.h"
#include "UGPtrList.h"
#include "UGPrintInfo.h"
#include "UGGrid.h"
#include "UGHeadings.h"
#include "UGScrollParts.h"
#include "UGEditors.h"
#include "UGDropTarget.h"
#include <afxdlgs.h>
#include <memory>
#include <vector>

// Sections of the grid, as passed to notifications.
enum GridSection
{
    UG_GRID = 1,
    UG_TOPHEADING = 2,
    UG_SIDEHEADING = 3,
    UG_CORNERBUTTON = 4,
    UG_HSCROLL = 5,
    UG_VSCROLL = 6,
    UG_TAB = 7,
};

// Kinds of current-cell moves.
enum GridMoveKind
{
    UG_LINEUP = 0,
    UG_LINEDOWN = 1,
    UG_PAGEUP = 2,
    UG_PAGEDOWN = 3,
    UG_TOP = 4,
    UG_BOTTOM = 5
};

// Child window ids.
enum
{
    UG_GRID_ID = 1,
    UG_TOPHDG_ID = 2,
    UG_SIDEHDG_ID = 3,
    UG_CNRBTN_ID = 4,
    UG_TAB_ID = 5,
    UG_VSCROLL_ID = 6,
    UG_HSCROLL_ID = 7,
    UG_EDIT_ID = 123,
    UG_MASKEDIT_ID = 124,
};

// Private message: wParam a cell-type index, lParam a value for the type's OnPostedMessage.
#define UGCT_MESSAGE (WM_USER + 100)
#define UG_MAX_SHEETS 1024
#define UG_MAX_COLUMNS 32000
#define UG_MAX_HEIGHT_ROWS 64000

// The common find dialog's registered message ("commdlg_FindReplace").
extern const UINT UG_FINDREPLACE_MESSAGE;

class CUGCtrl : public CWnd
{
public:
    CUGCtrl();
    ~CUGCtrl() override;

    // Window.
    BOOL CreateGrid(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual CScrollBar* GetScrollBarCtrl(int bar) const;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Sheets.
    int SetSheetCount(int count);
    int GetSheetCount() const { return m_numberSheets; }
    int SetSheetNumber(int sheet, BOOL redraw = TRUE);
    int GetSheetNumber() const { return m_currentSheet; }

    // Cell types.
    int RegisterCellType(CUGCellType* type);
    CUGCellType* GetCellType(int index);
    CUGCellType* GetCellTypeAt(int col, long row);
    int GetCellTypeCount() const { return m_cellTypeList.GetCount(); }

    // Layout and painting.
    void AdjustLayout();
    int RedrawAll();
    // As RedrawAll, but only invalidates: the grid paints when its thread's queue is idle (the
    // bars take their new ranges at once, without painting).
    void RedrawAllWhenIdle();
    int RedrawRow(long row);
    int RedrawColumn(int col);
    int RedrawCell(int col, long row);

    // Options.
    int SetGridLines(BOOL on);
    int SetMouseSizingMode(int mode);
    int SetVScrollMode(int mode);
    int EnablePopupMenu(BOOL on);
    // Lets the user move columns by dragging their headings.
    int EnableColumnMoving(BOOL on);
    int SetDefaultFont(CFont* font);
    int SetBackBuffer(BOOL on);
    int SetRowHighlight(BOOL on, BOOL fullWidth = TRUE);
    int SetSideHdgWidth(int width);
    int SetTopHdgHeight(int height);
    int SetTabWidth(int width);
    int SetDefColWidth(int width);
    int SetDefRowHeight(int height);
    int EnableCellTips(BOOL on);
    int EnableTextOverflow(BOOL on);

    // Cells.
    int GetCell(int col, long row, CUGCell* cell);
    int GetCellComposed(int col, long row, CUGCell* cell);
    int SetCell(int col, long row, CUGCell* cell);
    int SetHeadingDefault(CUGCell* cell);
    int GetHeadingDefault(CUGCell* cell);
    int GetColDefault(int col, CUGCell* cell);
    int SetColDefault(int col, CUGCell* cell);
    int SetTextAt(int col, long row, LPCTSTR text);
    int SetAlignmentAt(int col, long row, short alignment);
    int SetCellTypeAt(int col, long row, int index);
    int SetCellTypeStyleAt(int col, long row, long style);
    int GetTextAt(int col, long row, CString* out);
    LPCTSTR GetComposedText(int col, long row);
    CUGDataSource* GetDataSourceForColumn(int col) const;
    int DataColumnOf(int col) const;
    int GridColumnOfDataColumn(int dataCol) const;

    // Counts and structure.
    long GetRowCount() const { return m_GI->m_numberRows; }
    int GetColumnCount() const { return m_GI->m_numberCols; }
    int SetRowCount(long rows, BOOL redraw = TRUE);
    int SetColumnCount(int cols, BOOL redraw = TRUE);
    int AppendRow();
    int DeleteRow(long row);
    int MoveColumn(int fromCol, int toCol, BOOL before);

    // Sizes.
    int SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    int SetRowHeight(long row, int height);
    int GetRowHeight(long row) const;
    int SetTopHdgRowHeight(long row, int height);
    int SetSideHdgColWidth(int col, int width);
    int GetCellRect(int col, long row, RECT* rect) const;
    // Joined cells move the coordinates to their block's origin.
    int GetCellRect(int* col, long* row, RECT* rect) const;
    int GetRangeRect(int startCol, long startRow, int endCol, long endRow, RECT* rect) const;
    int GetCellFromPoint(int x, int y, int* col, long* row) const;
    int GetCellFromPoint(int x, int y, int* col, long* row, RECT* cellRect) const;

    // Current cell and view.
    int GotoCell(int col, long row);
    int GotoCol(int col);
    int GotoRow(long row);
    // Moves the current row and the drag row together, without checks or notifications: for an
    // owner that has just moved the row's contents itself.
    int PlaceCurrentRow(long row);
    int GetCurrentCol() const { return m_GI->m_currentCol; }
    long GetCurrentRow() const { return m_GI->m_currentRow; }
    int GetLeftCol() const { return m_GI->m_leftCol; }
    int GetRightCol() const { return m_GI->m_rightCol; }
    long GetTopRow() const { return m_GI->m_topRow; }
    long GetBottomRow() const { return m_GI->m_bottomRow; }
    int SetTopRow(long row);
    int SetLeftCol(int col);
    int MoveTopRow(int kind);
    int MoveLeftCol(int kind);
    int MoveCurrentRow(int kind);
    int MoveCurrentCol(int kind);
    int SetLockedRows(long count);
    int SetLockedColumns(int count);
    void CalcMaxTopRow();
    void CalcMaxLeftCol();
    void KeepDragRowVisible();
    void KeepDragColVisible();
    int AdjustRowTarget(long* row);
    int AdjustColTarget(int* col);
    void UpdateCurrentCell();
    // Tells the cell types along the bottom row and the right column that the view moved.
    void TellViewEdgesMoved();
    void SumLockedRowHeights();
    void SumLockedColWidths();
    int GetJoinStart(int* col, long* row);
    int GetJoinRange(int* col, long* row, int* endCol, long* endRow);
    void MoveTrackWindow();

    // Selection.
    int GetFirstSelected(int* col, long* row);
    int GetNextSelected(int* col, long* row);
    int SelectRange(int startCol, long startRow, int endCol, long endRow);

    // In-cell editing: 0 the editor is shown, 1 refused, 2 the move to the cell was refused.
    int StartEdit(int col, long row, int key = 0);
    // Called by the editor when it loses the focus: 1 the edit ended, 0 the text was rejected and
    // the edit stays open.
    int FinishEdit(CString* text, BOOL cancelled, BOOL move, int nextCol, long nextRow);

    // Pastes Tab- and line-separated text from the current cell on; returns 0.
    int PasteText(LPCTSTR text);

    // The message box that reports a search without result; tests replace it. Returns the one
    // it replaces.
    typedef int (*FindMessageBoxFn)(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
    static FindMessageBoxFn SetFindMessageBox(FindMessageBoxFn fn);

    // Popup menu.
    CMenu* GetPopupMenu() { return &m_menu; }
    int ClearPopupMenu();
    int AddPopupMenuItem(UINT id, LPCTSTR text);
    int StartPopupMenu(int col, long row, POINT* screenPoint, int section);

    // Snapshot of the original sizes and cells (off unless m_saveOriginals is set before creation).
    void SaveOriginalSizes();
    void SaveOriginalCells();

    // ---- notifications and overridable operations ----
    virtual void OnSectionSetFocus(int section) { (void)section; }
    virtual int FitColumnsToWindow(int firstCol, int lastCol);
    virtual int BestFitColumns(int firstCol, int lastCol, long rowsToCheck, int flags);
    virtual void OnInitialSetup() {}
    virtual void OnFinalSetup() {}
    virtual void OnInitSheet(int sheet) { (void)sheet; }
    virtual int OnCanMoveCell(int oldCol, long oldRow, int newCol, long newRow)
    {
        (void)oldCol;
        (void)oldRow;
        (void)newCol;
        (void)newRow;
        return 1;
    }
    virtual int OnCanMoveView(int oldLeftCol, long oldTopRow, int newLeftCol, long newTopRow)
    {
        (void)oldLeftCol;
        (void)oldTopRow;
        (void)newLeftCol;
        (void)newTopRow;
        return 1;
    }
    virtual void OnPastLastRow(long rowCount, long rowsPastEnd, long rowsAdded)
    {
        (void)rowCount;
        (void)rowsPastEnd;
        (void)rowsAdded;
    }
    virtual int OnCanSizeColumn(int col)
    {
        (void)col;
        return 1;
    }
    virtual void OnColumnSizing(int col, int* width)
    {
        (void)col;
        (void)width;
    }
    virtual void OnColumnSized(int col, int* width)
    {
        (void)col;
        (void)width;
    }
    virtual int OnCanSizeRow(long row)
    {
        (void)row;
        return 1;
    }
    virtual void OnRowSizing(long row, int* height)
    {
        (void)row;
        (void)height;
    }
    virtual void OnRowSized(long row, int* height)
    {
        (void)row;
        (void)height;
    }
    virtual int OnCanSizeTopHdg() { return 1; }
    virtual int OnCanSizeSideHdg() { return 1; }
    virtual int OnTopHdgSizing(int* height)
    {
        (void)height;
        return 1;
    }
    virtual int OnSideHdgSizing(int* width)
    {
        (void)width;
        return 1;
    }
    virtual int OnTopHdgSized(int* height)
    {
        (void)height;
        return 1;
    }
    virtual int OnSideHdgSized(int* width)
    {
        (void)width;
        return 1;
    }
    virtual void OnCurrentColChanged(int oldCol, int newCol)
    {
        (void)oldCol;
        (void)newCol;
    }
    virtual void OnCurrentRowChanged(long oldRow, long newRow)
    {
        (void)oldRow;
        (void)newRow;
    }
    virtual void OnCurrentCellChanged(int oldCol, int newCol, long oldRow, long newRow)
    {
        (void)oldCol;
        (void)newCol;
        (void)oldRow;
        (void)newRow;
    }
    virtual void OnLeftColChanged(int oldCol, int newCol)
    {
        (void)oldCol;
        (void)newCol;
    }
    virtual void OnTopRowChanged(long oldRow, long newRow)
    {
        (void)oldRow;
        (void)newRow;
    }
    virtual void OnViewScrolled(int section, long oldPos, long newPos)
    {
        (void)section;
        (void)oldPos;
        (void)newPos;
    }
    virtual void OnSelectionChanged(int rightCol, long topRow, int leftCol, long bottomRow, long blocks)
    {
        (void)rightCol;
        (void)topRow;
        (void)leftCol;
        (void)bottomRow;
        (void)blocks;
    }
    virtual void OnCellLClick(int col, long row, int down, RECT* rect, POINT* point, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)down;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnCellRClick(int col, long row, int down, RECT* rect, POINT* point, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)down;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnCellDblClick(int col, long row, RECT* rect, POINT* point, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnCellMouseMove(int col, long row, POINT* point, UINT flags, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)point;
        (void)flags;
        (void)processed;
    }
    virtual void OnTopHdgLClick(int col, long row, int down, RECT* rect, POINT* point, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)down;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnTopHdgRClick(int col, long row, int down, RECT* rect, POINT* point, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)down;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnTopHdgDblClick(int col, long row, RECT* rect, POINT* point, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnSideHdgLClick(int col, long row, int down, RECT* rect, POINT* point, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)down;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnSideHdgRClick(int col, long row, int down, RECT* rect, POINT* point, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)down;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnSideHdgDblClick(int col, long row, RECT* rect, POINT* point, BOOL processed)
    {
        (void)col;
        (void)row;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnCornerLClick(int down, RECT* rect, POINT* point, BOOL processed)
    {
        (void)down;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnCornerRClick(int down, RECT* rect, POINT* point, BOOL processed)
    {
        (void)down;
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnCornerDblClick(RECT* rect, POINT* point, BOOL processed)
    {
        (void)rect;
        (void)point;
        (void)processed;
    }
    virtual void OnCellKeyDown(UINT* key, BOOL processed)
    {
        (void)key;
        (void)processed;
    }
    virtual void OnCellKeyUp(UINT* key, BOOL processed)
    {
        (void)key;
        (void)processed;
    }
    virtual void OnCellChar(UINT* character, BOOL processed)
    {
        (void)character;
        (void)processed;
    }
    virtual void OnCellRead(int col, long row, CUGCell* cell)
    {
        (void)col;
        (void)row;
        (void)cell;
    }
    virtual void OnCellWrite(int col, long row, CUGCell* cell)
    {
        (void)col;
        (void)row;
        (void)cell;
    }
    virtual int OnCellTypeEvent(int typeIndex, int col, long row, long eventCode, LONG_PTR param)
    {
        (void)typeIndex;
        (void)col;
        (void)row;
        (void)eventCode;
        (void)param;
        return 1;
    }
    virtual int OnCanStartEdit(int col, long row, CWnd** editor)
    {
        (void)col;
        (void)row;
        (void)editor;
        return 1;
    }
    virtual int OnEditKey(int col, long row, CWnd* editor, UINT* key)
    {
        (void)col;
        (void)row;
        (void)editor;
        (void)key;
        return 1;
    }
    virtual int OnEditDone(int col, long row, CWnd* editor, CString* text, BOOL cancelled)
    {
        (void)col;
        (void)row;
        (void)editor;
        (void)text;
        (void)cancelled;
        return 1;
    }
    virtual int OnCanEditNext(int oldCol, long oldRow, int* newCol, long* newRow)
    {
        (void)oldCol;
        (void)oldRow;
        (void)newCol;
        (void)newRow;
        return 1;
    }
    virtual void OnPopupCommand(int col, long row, int section, UINT item)
    {
        (void)col;
        (void)row;
        (void)section;
        (void)item;
    }
    virtual int OnPopupStart(int col, long row, int section)
    {
        (void)col;
        (void)row;
        (void)section;
        return 1;
    }
    virtual DWORD OnHelpRequest(int col, long row, int section)
    {
        (void)col;
        (void)row;
        (void)section;
        return 0;
    }
    virtual int OnGetTipText(int col, long row, int section, CString* text);
    virtual int OnVScrollTip(long row, CString* text)
    {
        (void)row;
        (void)text;
        return 1;
    }
    virtual int OnHScrollTip(int col, CString* text)
    {
        (void)col;
        (void)text;
        return 1;
    }
    virtual DROPEFFECT OnDragEnter(COleDataObject* data)
    {
        (void)data;
        return 0;
    }
    virtual DROPEFFECT OnDragOver(COleDataObject* data, int col, long row)
    {
        (void)data;
        (void)col;
        (void)row;
        return 0;
    }
    virtual DROPEFFECT OnDrop(COleDataObject* data, int col, long row)
    {
        (void)data;
        (void)col;
        (void)row;
        return 0;
    }
    virtual int CompareCells(CUGCell* a, CUGCell* b, int flags);
    virtual void OnPrepareDC(CDC* dc, CDC* second, int section)
    {
        (void)dc;
        (void)second;
        (void)section;
    }
    virtual void OnAdjustComponentSizes(RECT* grid, RECT* topHdg, RECT* sideHdg, RECT* cnrBtn, RECT* vScroll,
                                        RECT* hScroll, RECT* tabs)
    {
        (void)grid;
        (void)topHdg;
        (void)sideHdg;
        (void)cnrBtn;
        (void)vScroll;
        (void)hScroll;
        (void)tabs;
    }
    virtual void OnSheetTabSelected(int id) { (void)id; }
    virtual COLORREF GetSectionBackColor(int section);
    virtual int DrawFocus(CDC* dc, RECT* rect);
    virtual void OnSectionKillFocus(int section, CWnd* newWnd)
    {
        (void)newWnd;
        OnSectionFocusLost(section);
    }
    virtual void OnSectionFocusLost(int section) { (void)section; }
    virtual int OnCanDragColumn(int col)
    {
        (void)col;
        return 1;
    }
    virtual int OnCanDropColumn(int fromCol, int toCol)
    {
        (void)fromCol;
        (void)toCol;
        return 1;
    }
    virtual void OnColumnMoved(int fromCol, int toCol)
    {
        (void)fromCol;
        (void)toCol;
    }
    virtual void OnTrackWindowMove(RECT* cellRect, RECT* windowRect)
    {
        (void)cellRect;
        (void)windowRect;
    }

    // A frame around a rectangle (or the selected blocks), for derived classes to draw as focus mark.
    void DrawRowFocusFrame(CDC* dc, RECT* rect);

    // ---- state shared with the child windows ----
    CUGPtrList m_cellTypeList;
    CUGCellType m_normalCellType;
    CUGDropListType m_dropListType;
    CUGCheckBoxType m_checkBoxType;
    CUGArrowType m_arrowType;
    CUGPrintInfo m_CUGPrint;
    CMenu m_menu;
    int m_menuCol = -1;
    long m_menuRow = -1;
    int m_menuSection = 0;
    CUGCell m_cell; // scratch cell of the quick read and write operations

    std::vector<std::unique_ptr<CUGGridInfo>> m_GIList;
    int m_currentSheet = 0;
    int m_numberSheets = 0;
    BOOL m_enableUpdate = 1; // redraw flag
    CUGGridInfo* m_GI = nullptr;

    // The part windows live as long as the control; their windows are created in OnCreate.
    CUGGrid m_CUGGrid;
    CUGTopHdg m_CUGTopHdg;
    CUGSideHdg m_CUGSideHdg;
    CUGCnrBtn m_CUGCnrBtn;
    CUGVScroll m_CUGVScroll;
    CUGHScroll m_CUGHScroll;
    CUGHint m_CUGHint;
    CUGTab m_CUGTab;

    BOOL m_tabSizing = 0;
    // The common find dialog the owner may open for the grid (nothing in the grid opens one), and
    // the find state: two flags the dialog's closing clears, and searching across all columns.
    CFindReplaceDialog* m_findDialog = nullptr;
    BOOL m_findDialogRunning = 0;
    BOOL m_findDialogStarted = 0;
    BOOL m_findInAllCols = 0;
    CUGDropTarget m_dropTarget;
    CWnd* m_trackingWnd = nullptr;
    CUGEdit m_editCtrl;
    CUGMaskedEdit m_maskedEditCtrl;
    BOOL m_editInProgress = 0;
    int m_editCol = -1;
    long m_editRow = -1;
    CWnd* m_editCtrlActive = nullptr;
    CUGCell m_editCell;
    CWnd* m_editParent = nullptr;
    CPen m_threeDLightPen;
    CPen m_threeDDarkPen;
    BOOL m_saveOriginals = 0;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnSysColorChange();
    afx_msg void OnDestroy();
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg LRESULT OnCellTypeMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int RowHeightOrZero(long row) const;
    // Cell types and the owner hear of size changes only on a shown, painting grid.
    bool SizeChangesAreAnnounced() const;
    int ColWidthOrZero(int col) const;
    // Page moves by columns: walking from `from`, the column one step beyond the one whose width
    // uses up the visible width (columns below 0 count with the default width; the walk right
    // ends at the column count).
    int PageBackColumn(int from) const;
    int PageForwardColumn(int from) const;
    void PointChildrenAt(CUGGridInfo* sheet);
};
