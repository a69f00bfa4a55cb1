/*
 * Shared state with almost no behaviour of its own: the heading windows read and write these
 * public fields directly, so what one changes the others find at their next paint or layout. Pairs
 * of present and last values let a window work out how far the view has moved. The object owns raw
 * arrays and cells, which is why it cannot be copied.
 */
#pragma once
// One sheet of the grid: counts, sizes, scroll positions, current cell, options and data source.
#include "UGMem.h"
#include "UGMultiSelect.h"
#include <vector>

class CUGCtrl;
class CUGEdit;
class CUGMaskedEdit;

// One record per data column, kept in column order.
struct UGCOLINFO
{
    int width = 0;
    CUGDataSource* dataSource = nullptr;
    CUGCell* colDefault = nullptr; // owned
    int dataColumn = 0;
};

class CUGGridInfo : public CObject
{
public:
    CUGGridInfo();
    ~CUGGridInfo() override;
    CUGGridInfo(const CUGGridInfo&) = delete;
    CUGGridInfo& operator=(const CUGGridInfo&) = delete;

    int m_numberCols = 0;
    int m_currentCol = -1;
    int m_lastCol = -1;
    int m_leftCol = 0;
    int m_lastLeftCol = 0;
    int m_maxLeftCol = 0;
    int m_defColWidth = 75;
    int m_rightCol = 0;
    int m_lastRightCol = 0;
    int m_dragCol = -1;
    int* m_savedColWidths = nullptr;
    int m_savedNumberCols = 0;
    // Holds m_numberCols records, and the destructor walks that many, so array and count must
    // change together.
    UGCOLINFO* m_colInfo = nullptr;

    long m_numberRows = 0;
    long m_currentRow = -1;
    long m_lastRow = -1;
    long m_topRow = 0;
    // The side heading adds up the row heights between this row and m_topRow to get its scroll
    // distance.
    long m_lastTopRow = 0;
    long m_maxTopRow = 0;
    // May be null; RowHeight then falls back to the default height, as it does while heights are
    // uniform.
    int* m_rowHeights = nullptr;
    int m_defRowHeight = 20;
    BOOL m_uniformRowHeightFlag = 0;
    // Counts the changes of row heights: the vertical bar re-ranges at its next update after one.
    long m_rowHeightChanges = 0;
    long m_bottomRow = 0;
    long m_lastBottomRow = 0;
    long m_dragRow = -1;
    int* m_savedRowHeights = nullptr;
    long m_savedNumberRows = 0;

    int m_numberTopHdgRows = 1;
    std::vector<int> m_topHdgHeights{20}; // entry 0 is heading row -1
    int m_numberSideHdgCols = 1;
    std::vector<int> m_sideHdgWidths{25}; // entry 0 is heading column -1

    CUGCell* m_colDefaultTemplate = nullptr;
    CUGCell* m_hdgDefaults = nullptr;

    int m_topHdgHeight = 20;
    int m_sideHdgWidth = 40;
    int m_vScrollWidth = 0;
    int m_hScrollHeight = 0;
    int m_tabWidth = 0;
    int m_gridWidth = 0;
    int m_gridHeight = 0;

    RECT m_gridRect = {};
    RECT m_topHdgRect = {};
    RECT m_sideHdgRect = {};
    RECT m_cnrBtnRect = {};
    RECT m_tabRect = {};
    RECT m_vScrollRect = {};
    RECT m_hScrollRect = {};

    BOOL m_highlightRowFlag = 0;
    int m_multiSelectFlag = 0;
    int m_highlightStyle = 1;
    int m_numLockedBorderLines = 1;
    // While this is 0 the heading windows answer a paint without drawing.
    BOOL m_paintMode = 0;
    BOOL m_enablePopupMenu = 0;
    BOOL m_enableCellTips = 0;
    BOOL m_enableVScrollHints = 0;
    BOOL m_enableHScrollHints = 0;
    // 0 stops the headings from looking for dividers; 1 shows a guide line during a drag, 2
    // redraws everything at each step.
    int m_userSizingMode = 1;
    BOOL m_bestFitOnDoubleClick = 1;
    BOOL m_enableJoins = 1;
    BOOL m_enableColSwapping = 0;
    BOOL m_enableExcelBorders = 1; // text overflow
    BOOL m_drawGridLines = 1;
    int m_vScrollMode = 0;
    BOOL m_hScrollLiveTracking = 0;
    BOOL m_dragScrollEdge = 1;
    int m_dragScrollSpeedExp = 0;
    int m_dragScrollPause = 200;
    int m_keyRepeatDivisor = 0;
    int m_keyRepeatPause = 0;
    // Columns 0 to this count - 1 stay in place; the scrolling ones follow from m_leftCol.
    int m_numLockCols = 0;
    long m_numLockRows = 0;
    int m_lockColWidth = 0;
    int m_lockRowHeight = 0;
    CFont* m_defFont = nullptr;

    CUGDataSource* m_defDataSource = nullptr;
    CUGMem* m_ownMemDataSource = nullptr;

    CUGMultiSelect m_multiSelect;
    int m_moveType = 0;
    UINT m_moveFlags = 0;

    HCURSOR m_arrowCursor = nullptr;
    HCURSOR m_weCursor = nullptr;
    HCURSOR m_nsCursor = nullptr;

    CUGEdit* m_editCtrl = nullptr;
    CUGMaskedEdit* m_maskedEditCtrl = nullptr;

    int m_margin = 4;
    CPen m_defBorderPen;
    BOOL m_trackWindowPlacement = 0;
    BOOL m_cancelEditOnFocusLoss = 0;
    BOOL m_highlightRowWidth = 1;

    // Row height of a data row (the default height while heights are uniform).
    int RowHeight(long row) const;
};
