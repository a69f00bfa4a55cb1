// Moves of the current cell and the view, sizes and the selection, on real grid windows.
#include "GridTestSupport.h"
#include "support/PixelCapture.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using gridtest::HostWindow;
using testsupport::MemoryCanvas;

namespace
{

// Turns a call into text such as "OnTopRowChanged(0,5)", with commas but no spaces. Every recorder
// below writes its log through this one format, so the tests can compare whole call sequences as
// plain strings.
std::wstring Call(const wchar_t* name, std::initializer_list<long> args)
{
    std::wstring text = name;
    text += L"(";
    bool first = true;
    for (long arg : args)
    {
        if (!first) text += L",";
        text += std::to_wstring(arg);
        first = false;
    }
    return text + L")";
}

// A data source that records the rows asked for past the end.
struct RecordingSource : CUGMem
{
    // Must point to a log before the grid asks for rows, because the override uses it without a
    // null check. The one test that uses this source points it at the grid's own log, so that both
    // objects' calls land in a single order.
    std::vector<std::wstring>* log = nullptr;
    // Answers -1 and leaves *rowsAdded as the caller set it, so the value logged here is also the
    // one that should reach OnPastLastRow.
    int QueryMoreRows(long rowCount, long rowsPastEnd, long* rowsAdded) override
    {
        log->push_back(Call(L"QueryMoreRows", {rowCount, rowsPastEnd, *rowsAdded}));
        return -1;
    }
};

// A cell type that records focus changes and answers a fixed best width.
struct SpyType : CUGCellType
{
    // Needed before any focus or view event, since the three logging overrides use it unchecked. A
    // test that does not care about the events still has to supply a vector.
    std::vector<std::wstring>* log = nullptr;
    int bestWidth = 2;
    void OnKillFocus(int col, long row, CUGCell*) override { log->push_back(Call(L"type.OnKillFocus", {col, row})); }
    void OnSetFocus(int col, long row, CUGCell*) override { log->push_back(Call(L"type.OnSetFocus", {col, row})); }
    void OnViewMoved(int col, long row, CUGCell*) override { log->push_back(Call(L"type.OnViewMoved", {col, row})); }
    // Sets only the width; size->cy keeps whatever the caller put there.
    void GetBestSize(CDC*, CSize* size, CUGCell*) override { size->cx = bestWidth; }
};

// A grid that records the notifications of moves and sizes.
class MoveGrid : public CUGCtrl
{
public:
    std::vector<std::wstring> calls;
    bool refuseCellMoves = false;
    // Every paint that shows the last row asks for more rows; tests of other orders leave it out.
    bool recordPastLastRow = true;
    // Logs the question before answering it, so a refused move still leaves an OnCanMoveCell entry
    // while the change notifications must be absent.
    int OnCanMoveCell(int oldCol, long oldRow, int newCol, long newRow) override
    {
        calls.push_back(Call(L"OnCanMoveCell", {oldCol, oldRow, newCol, newRow}));
        return refuseCellMoves ? 0 : 1;
    }
    void OnPastLastRow(long rowCount, long rowsPastEnd, long rowsAdded) override
    {
        if (recordPastLastRow) calls.push_back(Call(L"OnPastLastRow", {rowCount, rowsPastEnd, rowsAdded}));
    }
    void OnCurrentColChanged(int oldCol, int newCol) override
    {
        calls.push_back(Call(L"OnCurrentColChanged", {oldCol, newCol}));
    }
    void OnCurrentRowChanged(long oldRow, long newRow) override
    {
        calls.push_back(Call(L"OnCurrentRowChanged", {oldRow, newRow}));
    }
    void OnCurrentCellChanged(int oldCol, int newCol, long oldRow, long newRow) override
    {
        calls.push_back(Call(L"OnCurrentCellChanged", {oldCol, newCol, oldRow, newRow}));
    }
    void OnTopRowChanged(long oldRow, long newRow) override
    {
        calls.push_back(Call(L"OnTopRowChanged", {oldRow, newRow}));
    }
    void OnColumnSized(int col, int* width) override { calls.push_back(Call(L"OnColumnSized", {col, *width})); }

    // Matches by prefix, so the caller chooses how strict the count is: "OnCurrent" counts column,
    // row and cell changes together, while a full text such as "OnColumnSized(0,50)" counts only
    // that exact call. An entry shorter than the prefix never matches.
    size_t Count(const std::wstring& prefix) const
    {
        size_t n = 0;
        for (const auto& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }
};

// A shown grid whose cell area is `areaWidth` by `areaHeight` (side heading 40, top heading 20).
void Create(MoveGrid& grid, HostWindow& host, int cols, long rows, int areaWidth, int areaHeight)
{
    // The host has to be shown first, because a child window counts as visible only while its
    // parent is. SW_SHOWNA shows it without activating it.
    host.ShowWindow(SW_SHOWNA);
    // A failed ASSERT in a helper returns from the helper only; the calling test would go on with
    // a grid that has no window.
    ASSERT_TRUE(grid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 40 + areaWidth, 20 + areaHeight), &host, 1000));
    grid.SetColumnCount(cols);
    grid.SetRowCount(rows);
    grid.AdjustLayout();
    // Creation, the counts and the layout may all notify, so the log is emptied last and each test
    // starts with its own calls only.
    grid.calls.clear();
}

// "left,top,right,bottom", for failure messages that show the edges.
std::string RectText(const RECT& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

} // namespace

TEST(GridMoves, APastTheEndMoveAsksForRowsLandsOnTheLastRowThenAnswersOne)
{
    HostWindow host;
    MoveGrid grid;
    RecordingSource source;
    source.log = &grid.calls;
    Create(grid, host, 2, 0, 150, 300);
    grid.m_GI->m_defDataSource = &source;
    // The rows are added after the source is exchanged, so the grid already works with the
    // recording source when row 15 is asked for.
    grid.SetRowCount(10);
    grid.calls.clear();

    // The last of the 10 rows is 9, so row 15 lies 15 - 9 = 6 rows past the end; that is the 6 in
    // both entries. The source adds none, so the move stops at row 9 and answers 0, because the
    // current row did change from 0.
    EXPECT_EQ(0, grid.GotoRow(15));
    // Asserted rather than expected, because the next checks index the log. More entries may
    // follow, such as the row change itself.
    ASSERT_GE(grid.calls.size(), 2u);
    EXPECT_EQ(L"QueryMoreRows(10,6,0)", grid.calls[0]);
    EXPECT_EQ(L"OnPastLastRow(10,6,0)", grid.calls[1]);
    EXPECT_EQ(9, grid.GetCurrentRow());

    grid.calls.clear();
    // The target is cut back to row 9 again, where the current cell already stands: the answer is
    // 1 and no row change is sent.
    EXPECT_EQ(1, grid.GotoRow(15));
    EXPECT_EQ(9, grid.GetCurrentRow());
    EXPECT_EQ(0u, grid.Count(L"OnCurrentRowChanged"));

    // A negative row is pulled up to row 0 and counts as a normal move, unlike GotoCell, which
    // rejects a negative column.
    EXPECT_EQ(0, grid.GotoRow(-3));
    EXPECT_EQ(0, grid.GetCurrentRow());
    // Locals are destroyed in reverse order, so the source goes before the grid. Putting the
    // grid's own source back keeps it from holding a pointer to a dead object while it is torn
    // down.
    grid.m_GI->m_defDataSource = grid.m_GI->m_ownMemDataSource;
}

TEST(GridMoves, ARefusedMoveChangesNothingAndATargetOutsideTheSheetAnswersOne)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 3, 100, 150, 100);
    grid.refuseCellMoves = true;
    const long top = grid.GetTopRow();
    // 2 means that OnCanMoveCell refused. Rows 50 and 60 are both out of view, so a grid that
    // scrolled before asking would show up in the top row check below.
    EXPECT_EQ(2, grid.GotoRow(50));
    EXPECT_EQ(2, grid.GotoCell(2, 60));
    EXPECT_EQ(0, grid.GetCurrentRow());
    EXPECT_EQ(0, grid.GetCurrentCol());
    EXPECT_EQ(0, grid.m_GI->m_dragRow);
    EXPECT_EQ(top, grid.GetTopRow());
    // One prefix covers the column, row and cell change notifications.
    EXPECT_EQ(0u, grid.Count(L"OnCurrent"));

    grid.refuseCellMoves = false;
    // Column 3 and row 100 are each one past the end. GotoCell rejects them with 1, whereas
    // GotoRow moves to the nearest valid row.
    EXPECT_EQ(1, grid.GotoCell(3, 0));
    EXPECT_EQ(1, grid.GotoCell(0, 100));
    EXPECT_EQ(1, grid.GotoCell(-1, 0));
    EXPECT_EQ(0, grid.GetCurrentCol());
}

TEST(GridMoves, PagesOfTheViewFollowTheRowHeights)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 1, 100, 150, 100);
    ASSERT_EQ(100, grid.m_GI->m_gridHeight);
    // Rows are 20 high, so five fill the 100 pixels. The view can therefore start no lower than
    // row 100 - 5 = 95, which still leaves the last row fully visible.
    EXPECT_EQ(95, grid.m_GI->m_maxTopRow);

    EXPECT_EQ(0, grid.MoveTopRow(UG_PAGEDOWN));
    // A page is the five rows that fit: down from row 0 gives 5, and up from row 10 gives 5 as
    // well.
    EXPECT_EQ(5, grid.GetTopRow());
    EXPECT_EQ(0, grid.SetTopRow(10));
    EXPECT_EQ(0, grid.MoveTopRow(UG_PAGEUP));
    EXPECT_EQ(5, grid.GetTopRow());

    struct Case
    {
        int kind;
        long from;
        long expected;
    };
    // Each case starts from its own top row, so none depends on the one before. Kind 7 stands for
    // a value that causes no move: the view stays at row 30.
    const Case cases[] = {{UG_LINEUP, 5, 4}, {UG_LINEDOWN, 5, 6}, {UG_TOP, 40, 0}, {UG_BOTTOM, 0, 95}, {7, 30, 30}};
    for (const Case& c : cases)
    {
        grid.SetTopRow(c.from);
        grid.MoveTopRow(c.kind);
        EXPECT_EQ(c.expected, grid.GetTopRow()) << c.kind;
    }
    // A top row past the limit is cut back to 95 and still answers 0.
    EXPECT_EQ(0, grid.SetTopRow(500));
    EXPECT_EQ(95, grid.GetTopRow());
}

TEST(GridMoves, LockedRowsAreRefusedBeyondTheRowCountAndMoveTheTopRow)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 1, 1, 150, 100);
    // With a single row, locking two is refused, and so is a negative count. Both answer 1.
    EXPECT_EQ(1, grid.SetLockedRows(2));
    EXPECT_EQ(1, grid.SetLockedRows(-1));
    grid.SetRowCount(20);
    EXPECT_EQ(0, grid.SetLockedRows(1));
    // Row 0 is now locked, so the scrolling part starts at row 1. Asking for top row 0 answers 0
    // but leaves the view at 1, since a locked row can't be the top row.
    EXPECT_EQ(1, grid.GetTopRow());
    EXPECT_EQ(20, grid.m_GI->m_lockRowHeight);
    EXPECT_EQ(0, grid.SetTopRow(0));
    EXPECT_EQ(1, grid.GetTopRow());
}

TEST(GridMoves, AColumnMoveSendsNoRowChangeAndTheUpdateRunsInOrder)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 3, 3, 250, 100);
    // All three rows fit into the 100 pixels, so any paint shows the last row and would put
    // OnPastLastRow entries between the expected ones.
    grid.recordPastLastRow = false;
    SpyType spy;
    spy.log = &grid.calls;
    const int type = grid.RegisterCellType(&spy);
    for (int col = 0; col < 3; ++col)
        for (long row = 0; row < 3; ++row) grid.SetCellTypeAt(col, row, type);
    grid.calls.clear();

    EXPECT_EQ(0, grid.GotoCol(1));
    // The two notifications order their arguments differently: OnCanMoveCell takes the old column
    // and row, then the new ones, while OnCurrentCellChanged takes both columns, then both rows.
    // Only the column differs here, so there is no row entry.
    EXPECT_EQ((std::vector<std::wstring>{L"OnCanMoveCell(0,0,1,0)", L"OnCurrentColChanged(0,1)",
                                         L"OnCurrentCellChanged(0,1,0,0)", L"type.OnKillFocus(0,0)",
                                         L"type.OnSetFocus(1,0)", L"type.OnViewMoved(1,0)"}),
              grid.calls);

    grid.calls.clear();
    EXPECT_EQ(0, grid.GotoCell(2, 2));
    // A diagonal move shows the full order: permission, column, row, cell, then focus lost by the
    // old cell, focus gained by the new one, and the view event for the new one.
    EXPECT_EQ((std::vector<std::wstring>{L"OnCanMoveCell(1,0,2,2)", L"OnCurrentColChanged(1,2)",
                                         L"OnCurrentRowChanged(0,2)", L"OnCurrentCellChanged(1,2,0,2)",
                                         L"type.OnKillFocus(1,0)", L"type.OnSetFocus(2,2)", L"type.OnViewMoved(2,2)"}),
              grid.calls);
}

TEST(GridMoves, PlacingTheCurrentRowMovesTheDragRowWithItSilently)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 2, 10, 150, 300);
    grid.recordPastLastRow = false;
    // Placing the row asks no permission and sends no notification, so the log stays empty.
    EXPECT_EQ(0, grid.PlaceCurrentRow(6));
    EXPECT_TRUE(grid.calls.empty());
    EXPECT_EQ(6, grid.GetCurrentRow());
    EXPECT_EQ(0, grid.MoveCurrentRow(UG_LINEDOWN));
    EXPECT_EQ(7, grid.GetCurrentRow());
    // The old row in each entry is 6, which shows that the step down starts from the placed row
    // and not from row 0.
    EXPECT_EQ((std::vector<std::wstring>{L"OnCanMoveCell(0,6,0,7)", L"OnCurrentRowChanged(6,7)",
                                         L"OnCurrentCellChanged(0,0,6,7)"}),
              grid.calls);
    // The last row is 9, so row 10 is rejected and not cut back.
    EXPECT_EQ(1, grid.PlaceCurrentRow(10));
}

TEST(GridMoves, CellsAndPointsMapBothWays)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 3, 10, 300, 100);
    int col;
    long row;
    RECT rect;
    // Columns are 75 wide and rows 20 high: x 80 falls into column 1 (75 to 150) and y 25 into row
    // 1 (20 to 40).
    EXPECT_EQ(0, grid.GetCellFromPoint(80, 25, &col, &row, &rect));
    EXPECT_EQ(1, col);
    EXPECT_EQ(1, row);
    EXPECT_EQ(CRect(75, 20, 150, 40), CRect(rect));
    // The three columns end at 225, so x 240 hits no cell: the answer is 1 and the column is set
    // to -1.
    EXPECT_EQ(1, grid.GetCellFromPoint(240, 25, &col, &row));
    EXPECT_EQ(-1, col);
    grid.SetTopRow(2);
    EXPECT_EQ(0, grid.GetCellRect(1, 3, &rect));
    // With row 2 on top, row 3 is the second row drawn and takes the place that row 1 had before.
    EXPECT_EQ(CRect(75, 20, 150, 40), CRect(rect));
    EXPECT_EQ(0, grid.GetRangeRect(1, 3, 2, 20, &rect));
    // The range runs on below the view, so its lower edge is put at 110, 10 pixels past the 100
    // high cell area, and not at the true end of the rows. The right edge is that of column 2, 3 *
    // 75 = 225.
    EXPECT_EQ(CRect(75, 20, 225, 110), CRect(rect));
}

TEST(GridMoves, RangesAfterLockedColumnsAndRowsStartWhereTheyAreDrawn)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 5, 30, 300, 100);
    ASSERT_EQ(0, grid.SetLockedColumns(1));
    ASSERT_EQ(0, grid.SetLockedRows(1));
    struct Case
    {
        int leftCol;
        long topRow;
        int startCol;
        long startRow;
        int endCol;
        long endRow;
        RECT expected;
    };
    // Columns are 75 wide and rows 20 high; column 0 and row 0 are locked.
    const Case cases[] = {
        {1, 1, 2, 2, 3, 3, {150, 40, 300, 80}},  {1, 1, 1, 1, 1, 1, {75, 20, 150, 40}},
        {1, 1, 0, 0, 1, 1, {0, 0, 150, 40}},     {1, 1, 0, 0, 0, 0, {0, 0, 75, 20}},
        {2, 3, 2, 3, 2, 3, {75, 20, 150, 40}},   {2, 3, 3, 5, 4, 6, {150, 60, 300, 100}},
        {2, 3, 1, 1, 2, 3, {-10, -10, 150, 40}},
    };
    for (const Case& c : cases)
    {
        grid.SetLeftCol(c.leftCol);
        grid.SetTopRow(c.topRow);
        // The setters may cut a value back, so the view is checked first; otherwise a wrong view
        // would look like a wrong rectangle.
        ASSERT_EQ(c.leftCol, grid.GetLeftCol());
        ASSERT_EQ(c.topRow, grid.GetTopRow());
        RECT rect = {};
        EXPECT_EQ(0, grid.GetRangeRect(c.startCol, c.startRow, c.endCol, c.endRow, &rect));
        EXPECT_EQ(RectText(c.expected), RectText(rect))
            << c.startCol << "," << c.startRow << " with the view at " << c.leftCol << "," << c.topRow;
    }
}

TEST(GridMoves, ViewMovesReachTheCellsAlongTheNewEdgesOfTheView)
{
    HostWindow host;
    MoveGrid grid;
    SpyType spy;
    spy.log = &grid.calls;
    Create(grid, host, 3, 40, 300, 100);
    const int index = grid.RegisterCellType(&spy);
    // Only column 1 gets the recording type. The current cell stays in column 0, so view events
    // logged after the wheel come from cells at the edge of the view and not from the current one.
    for (long r = 0; r < 40; ++r) grid.SetCellTypeAt(1, r, index);
    grid.GotoCell(0, 0);
    grid.RedrawAll();
    // Forces the pending paint now, so that it is over before the bottom row is read and the log
    // is emptied.
    grid.UpdateWindow();
    const long bottom = grid.GetBottomRow();
    grid.calls.clear();

    // The wheel scrolls three rows; the current cell stays in column 0.
    ::SendMessageW(grid.m_CUGGrid.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(50, 50));
    ASSERT_EQ(3, grid.GetTopRow());
    ASSERT_EQ(0, grid.GetCurrentCol());
    // If the bottom row had not changed, there would be no new edge, and the count below would
    // prove nothing.
    ASSERT_NE(bottom, grid.GetBottomRow());
    EXPECT_EQ(1u, grid.Count(Call(L"type.OnViewMoved", {1, grid.GetBottomRow()})));

    // A move that leaves the view where it was tells only the current cell.
    grid.calls.clear();
    // Row 4 is already visible with row 3 on top, so the current cell moves without scrolling.
    grid.GotoCell(1, 4);
    EXPECT_EQ((std::vector<std::wstring>{L"type.OnViewMoved(1,4)"}),
              [&]
              {
                  // The move also logs permission, change and focus entries, so only the view
                  // events are picked out for the comparison; 16 is the length of
                  // "type.OnViewMoved".
                  std::vector<std::wstring> moved;
                  for (const auto& call : grid.calls)
                      if (call.compare(0, 16, L"type.OnViewMoved") == 0) moved.push_back(call);
                  return moved;
              }());
}

TEST(GridSizes, HeadingSizesKeepTheirProportionsAndTheirLimits)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 3, 3, 300, 100);
    grid.m_GI->m_topHdgHeights = {10, 20}; // row -1 is 10 high, row -2 20
    grid.m_GI->m_numberTopHdgRows = 2;
    // The old heights add up to 30, so 10 becomes 10 * 40 / 30 = 13.3 and 20 becomes 26.7. They
    // end as 13 and 27, which together give exactly 40.
    EXPECT_EQ(0, grid.SetTopHdgHeight(40));
    EXPECT_EQ(13, grid.m_GI->m_topHdgHeights[0]);
    EXPECT_EQ(27, grid.m_GI->m_topHdgHeights[1]);
    EXPECT_EQ(1, grid.SetTopHdgHeight(1025));

    // Heights that add up to 0 cannot keep proportions: they are left alone, and the layout's
    // heading refresh gives the topmost row what the others leave of the height.
    grid.m_GI->m_topHdgHeights = {0, 0};
    EXPECT_EQ(0, grid.SetTopHdgHeight(30));
    EXPECT_EQ((std::vector<int>{0, 30}), grid.m_GI->m_topHdgHeights);

    // The answer tells the two errors apart: 2 for a height out of range, 1 for a row that is no
    // heading row. Only rows -1 and -2 exist here, so 0 and -3 both answer 1.
    EXPECT_EQ(2, grid.SetTopHdgRowHeight(-1, 1025));
    EXPECT_EQ(2, grid.SetTopHdgRowHeight(-1, -1));
    EXPECT_EQ(1, grid.SetTopHdgRowHeight(0, 10));
    EXPECT_EQ(1, grid.SetTopHdgRowHeight(-3, 10));
    EXPECT_EQ(0, grid.SetTopHdgRowHeight(-2, 12));
    EXPECT_EQ(12, grid.m_GI->m_topHdgHeights[1]);

    // Column -1 is the side heading, so its width goes to the heading's own list and to the total.
    // There is just one such column, so -2 is rejected, as is 3, one past the last column.
    EXPECT_EQ(0, grid.SetColumnWidth(-1, 30));
    EXPECT_EQ(30, grid.m_GI->m_sideHdgWidths[0]);
    EXPECT_EQ(30, grid.m_GI->m_sideHdgWidth);
    EXPECT_EQ(1, grid.SetColumnWidth(-2, 30));
    EXPECT_EQ(1, grid.SetColumnWidth(3, 30));
}

TEST(GridSizes, FittingToTheWindowFillsTheCellAreaExactly)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 3, 1, 400, 100);
    for (int col = 0; col < 3; ++col) grid.SetColumnWidth(col, 100);
    EXPECT_EQ(0, grid.FitColumnsToWindow(0, 2));
    // 400 / 3 leaves a remainder of 1, and the last column takes it: 133 + 133 + 134 = 400.
    EXPECT_EQ(133, grid.GetColumnWidth(0));
    EXPECT_EQ(133, grid.GetColumnWidth(1));
    EXPECT_EQ(134, grid.GetColumnWidth(2));
    // A reversed range and an end column past the last one are both rejected.
    EXPECT_EQ(1, grid.FitColumnsToWindow(1, 0));
    EXPECT_EQ(1, grid.FitColumnsToWindow(0, 3));

    // Widths that add up to 0 offer no proportions to scale by; the call still answers 0 and the
    // columns stay at 0.
    for (int col = 0; col < 3; ++col) grid.SetColumnWidth(col, 0);
    EXPECT_EQ(0, grid.FitColumnsToWindow(0, 2));
    EXPECT_EQ(0, grid.GetColumnWidth(2));
}

TEST(GridSizes, OnlyAShownGridAnnouncesWidthsAndBestFitKeepsAMargin)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 2, 2, 300, 100);
    EXPECT_EQ(0, grid.SetColumnWidth(0, 50));
    EXPECT_EQ(1u, grid.Count(L"OnColumnSized(0,50)"));
    // While the grid is hidden the width is still stored, but OnColumnSized is not sent.
    grid.ShowWindow(SW_HIDE);
    grid.calls.clear();
    EXPECT_EQ(0, grid.SetColumnWidth(0, 60));
    EXPECT_EQ(60, grid.GetColumnWidth(0));
    EXPECT_EQ(0u, grid.Count(L"OnColumnSized"));
    grid.ShowWindow(SW_SHOW);

    SpyType narrow;
    std::vector<std::wstring> ignored;
    // The events of this type don't matter here, but its overrides write to the log without a
    // check, so they get a vector of their own.
    narrow.log = &ignored;
    const int type = grid.RegisterCellType(&narrow);
    grid.SetCellTypeAt(1, 0, type);
    grid.SetCellTypeAt(1, 1, type);
    EXPECT_EQ(0, grid.BestFitColumns(1, 1, 20, 0));
    // The best width of 2 becomes 5, which is a margin of 3 pixels.
    EXPECT_EQ(5, grid.GetColumnWidth(1));
    narrow.bestWidth = 5000;
    EXPECT_EQ(0, grid.BestFitColumns(1, 1, 20, 0));
    // A best width of 5000 is cut to the 300 wide cell area less the vertical scroll bar.
    EXPECT_EQ(300 - grid.m_GI->m_vScrollWidth, grid.GetColumnWidth(1));
    // Each error has its own answer: 1 for a start column too far left, 2 for an end column past
    // the last, 3 for a start after the end.
    EXPECT_EQ(1, grid.BestFitColumns(-2, 0, 20, 0));
    EXPECT_EQ(2, grid.BestFitColumns(0, 2, 20, 0));
    EXPECT_EQ(3, grid.BestFitColumns(1, 0, 20, 0));
}

TEST(GridSizes, ManyRowsShareOneHeight)
{
    HostWindow host;
    MoveGrid grid;
    Create(grid, host, 1, 64001, 150, 100);
    // At 64001 rows the grid keeps one common height, so setting row 5 changes rows 0 and 64000
    // too. Row 64001 is past the end and answers 0.
    EXPECT_EQ(0, grid.SetRowHeight(5, 30));
    EXPECT_EQ(30, grid.GetRowHeight(0));
    EXPECT_EQ(30, grid.GetRowHeight(64000));
    EXPECT_EQ(0, grid.GetRowHeight(64001));
}

TEST(GridSelection, AnEmptySheetReportsTheCurrentCellAndBlocksDecideBySelection)
{
    MoveGrid grid;
    // The values start at 5 so that the -1 results prove the call wrote both of them.
    int col = 5;
    long row = 5;
    EXPECT_EQ(0, grid.GetFirstSelected(&col, &row));
    EXPECT_EQ(-1, col);
    EXPECT_EQ(-1, row);

    grid.SetColumnCount(10);
    grid.SetRowCount(20);
    CUGMultiSelect& selection = grid.m_GI->m_multiSelect;
    selection.SetMode(UG_MULTISELECT_CELL);
    selection.StartBlock(1, 1);
    selection.ExtendBlock(4, 4);
    EXPECT_EQ(1, selection.IsSelected(2, 2));
    // Toggling a cell inside the block leaves the block whole and adds a second one. Cell (2,2)
    // now reads as not selected, while its neighbour (3,3) keeps its state. Toggling it back adds
    // no third block.
    selection.ToggleCell(2, 2);
    EXPECT_EQ(0, selection.IsSelected(2, 2));
    EXPECT_EQ(1, selection.IsSelected(3, 3));
    EXPECT_EQ(2, selection.GetBlockCount());
    selection.ToggleCell(2, 2);
    EXPECT_EQ(1, selection.IsSelected(2, 2));
    EXPECT_EQ(2, selection.GetBlockCount());

    // The cell blocks made above don't survive the change of mode: the walk below finds rows 7 to
    // 9 and none of rows 1 to 4.
    selection.SetMode(UG_MULTISELECT_ROW);
    selection.StartBlock(3, 7);
    selection.ExtendBlock(3, 9);
    int left, right;
    long top, bottom;
    ASSERT_EQ(0, selection.GetCurrentBlock(&left, &top, &right, &bottom));
    EXPECT_EQ(0, left);
    // In row mode a block spans the whole width whatever column it began in. Its right edge is the
    // column count, 10, and not the last column, 9.
    EXPECT_EQ(10, right);
    std::vector<long> rows;
    for (int more = grid.GetFirstSelected(&col, &row); more == 0; more = grid.GetNextSelected(&col, &row))
        rows.push_back(row);
    EXPECT_EQ((std::vector<long>{7, 8, 9}), rows);
}

TEST(GridSelection, RowHighlightSwapsTheSelectionModeAndKeepsTheWidthFlag)
{
    MoveGrid grid;
    grid.SetRowHighlight(1, 1);
    EXPECT_EQ(UG_MULTISELECT_ROW, grid.m_GI->m_multiSelect.GetMode());
    grid.SetRowHighlight(0, 0);
    EXPECT_EQ(UG_MULTISELECT_CELL, grid.m_GI->m_multiSelect.GetMode());
    // The second argument of 0 does not clear the width flag; only the row flag follows the call.
    EXPECT_EQ(1, grid.m_GI->m_highlightRowWidth);
    EXPECT_EQ(0, grid.m_GI->m_highlightRowFlag);
}

TEST(GridSelection, TheRowFocusFrameDrawsItsThreeLinesAndShading)
{
    MoveGrid grid;
    // This colour differs from the frame's black, white and grey, so an untouched pixel can't be
    // mistaken for a drawn one.
    const COLORREF back = RGB(200, 100, 50);
    MemoryCanvas canvas(200, 100, back);
    RECT rect = {20, 20, 120, 50};
    grid.DrawRowFocusFrame(CDC::FromHandle(canvas.dc()), &rect);
    // The rectangle is changed in place: its right and bottom edges each come back one pixel
    // smaller.
    EXPECT_EQ(CRect(20, 20, 119, 49), CRect(rect));
    struct Probe
    {
        int x, y;
        COLORREF colour;
    };
    // Going down x = 50 at the lower edge gives white at 47, black at 48, grey at 49 and black at
    // 50. Points such as (18,18) show that the frame also draws outside the given rectangle, while
    // (60,30) and (150,80) must keep the background.
    const Probe probes[] = {
        {20, 20, RGB(0, 0, 0)},
        {18, 18, RGB(0, 0, 0)},
        {21, 21, RGB(255, 255, 255)},
        {18, 19, RGB(120, 120, 120)},
        {60, 19, RGB(120, 120, 120)},
        {60, 30, back},
        {117, 20, RGB(0, 0, 0)},
        {50, 48, RGB(0, 0, 0)},
        {50, 47, RGB(255, 255, 255)},
        {50, 49, RGB(120, 120, 120)},
        {50, 50, RGB(0, 0, 0)},
        {117, 46, RGB(255, 255, 255)},
        {150, 80, back},
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(probe.colour, canvas.Pixel(probe.x, probe.y)) << probe.x << "," << probe.y;
}
