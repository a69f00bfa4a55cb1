#pragma once
// The main window's file list: a five-column grid, one row per source record (row n is element n
// of the main window's source array). Column 0 is a tick box, 1-3 are note cells (the note shows
// the whole text when the pointer rests on the cell), 4 a progress bar with the status as caption.
// The grid reports the current row, the media-details request, the audio track chosen from its
// pop-up menu and asks for a row's track count through messages to its parent.
#include <afxwin.h>
#include <functional>
#include <memory>
#include "widgets/grid/UGCtrl.h"

// One row's content, built on the stack by whoever writes a row.
struct struCGridRow
{
    int ticked = 0;
    CString input;  // input file name
    CString info;   // one-line media information
    CString detail; // multi-line detail note
    CString output; // output file name
    CString status;
    int percent = 0;
};

class CCellTypeGrid : public CUGCtrl
{
public:
    enum
    {
        COL_TICK = 0,
        COL_INPUT,
        COL_INFO,
        COL_OUTPUT,
        COL_STATUS,
        COLUMN_COUNT,
        ROW_HEIGHT = 30, // the least a row is high; rows grow to show every line of their texts
        MENU_MEDIA_INFO = 5000,
        MENU_FIRST_AUDIO = 5001,
    };
    static constexpr COLORREF CURRENT_ROW_COLOR = RGB(255, 255, 0);
    static constexpr COLORREF OTHER_ROW_COLOR = RGB(255, 255, 255);

    CCellTypeGrid();
    ~CCellTypeGrid() override;

    void AddSourceRow(struCGridRow& row);
    void UpdateSourceRow(long rowIndex, struCGridRow& row);
    void UpdateProgressCell(long rowIndex, struCGridRow& row);
    void DeleteSourceRow(long rowIndex);
    BOOL MoveCurrentRowUp(long rowIndex);
    int MoveCurrentRowDown(long rowIndex);
    void SetChecksReadOnly(BOOL readOnly);
    void ReloadHeadings();
    // Colours the current row yellow and every other row white, then posts WM_SOURCE_SELECTED.
    void RefreshSelection();
    // The row of the first selected cell, -1 when nothing is selected.
    long GetCurrentSourceRow();
    // Called when the user ticks or unticks a row's box (row, 1 ticked or 0), before it repaints.
    void SetTickHandler(std::function<void(long, int)> handler) { m_onTick = std::move(handler); }
    // The height a row needs to show every line of its texts, at least ROW_HEIGHT.
    int RowHeightFor(const struCGridRow& row);

    void OnInitialSetup() override;
    void OnFinalSetup() override;
    void OnCellLClick(int col, long row, int down, RECT* rect, POINT* point, BOOL processed) override;
    void OnCellRClick(int col, long row, int down, RECT* rect, POINT* point, BOOL processed) override;
    void OnCellDblClick(int col, long row, RECT* rect, POINT* point, BOOL processed) override;
    void OnCellKeyUp(UINT* key, BOOL processed) override;
    int OnCanEditNext(int oldCol, long oldRow, int* newCol, long* newRow) override;
    void OnPopupCommand(int col, long row, int section, UINT item) override;
    int OnCellTypeEvent(int typeIndex, int col, long row, long eventCode, LONG_PTR param) override;
    int DrawFocus(CDC* dc, RECT* rect) override;

    int m_nProgressType = -1;
    int m_nNoteType = -1;
    CFont m_font; // Arial, 14 pixels, weight 500

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Writes the row's cells; true when its height changed.
    bool WriteRow(long rowIndex, struCGridRow& row);
    void WriteProgressCell(long rowIndex, struCGridRow& row);
    void RefreshAll();
    void ColourRow(long row, COLORREF back);
    // The back colour given to a row, CLR_INVALID when it has none.
    COLORREF RowColour(long row);
    // Whether the colours of the last refresh are still in place for a list of `rows` rows.
    bool ColouringHolds(long rows);
    void BuildPopupMenu(long row);
    void NotifyParent(UINT message, WPARAM wParam, LPARAM lParam);
    // Gives the row the height its texts need; true when that changed the height.
    bool FitRowHeight(long rowIndex, const struCGridRow& row);
    // After row heights changed: the scroll range and the bar follow the rows that do not fit.
    void RelayoutRows();

    std::unique_ptr<CUGCellType> m_progressType;
    std::unique_ptr<CUGCellType> m_noteType;
    std::unique_ptr<CUGCellType> m_ellipsisType; // kept with the list, never registered
    // What the last refresh of the selection coloured: rows 0 to m_colouredRows - 1 (-1: unknown),
    // with m_colouredCurrent (-1: none) yellow.
    long m_colouredRows = -1;
    long m_colouredCurrent = -1;
    std::function<void(long, int)> m_onTick;
};
