// The grid's model of position: the current cell, the drag cell it follows, the scrolled view,
// locked rows and columns, and the mapping between cell-area pixels and cells.
#include "UGCtrl.h"
#include <algorithm>

namespace
{
bool KeyHeld(int key) { return ::GetKeyState(key) < 0; }

// A key move without Shift or Ctrl starts from the selection's start cell, when there is one.
void StartFromSelection(CUGGridInfo* g)
{
    if (g->m_moveType != 0 || KeyHeld(VK_SHIFT) || KeyHeld(VK_CONTROL)) return;
    int startCol;
    long startRow;
    if (g->m_multiSelect.GetStartCell(&startCol, &startRow) == 0)
    {
        g->m_currentCol = startCol;
        g->m_currentRow = startRow;
    }
}
} // namespace

// Heights and widths of cells of the table; 0 for anything outside it.
int CUGCtrl::RowHeightOrZero(long row) const
{
    if (row < 0 || row >= m_GI->m_numberRows) return 0;
    return m_GI->RowHeight(row);
}

int CUGCtrl::ColWidthOrZero(int col) const
{
    if (col < 0 || col >= m_GI->m_numberCols) return 0;
    return m_GI->m_colInfo[col].width;
}

// ---------------------------------------------------------------------------------------------
// Moves of the current cell

int CUGCtrl::GotoRow(long row)
{
    // The drag cell moves first and UpdateCurrentCell then works out the current cell from it.
    // Returns 0 when the drag cell moved or was there already, 1 when there is no row to go to and
    // 2 when a hook refused. The hooks are asked before m_dragRow changes, so a refusal leaves
    // drag cell and view alone.
    CUGGridInfo* g = m_GI;
    StartFromSelection(g);
    if (row == g->m_dragRow) return 0;
    if (AdjustRowTarget(&row) != 0) return 1;
    // The adjusted row can be the drag row again: from row 0 a target of -1 becomes 0, and the
    // move ends before the hooks.
    if (row == g->m_dragRow) return 0;
    if (!OnCanMoveCell(g->m_dragCol, g->m_dragRow, g->m_dragCol, row)) return 2;
    if ((row >= g->m_bottomRow || row < g->m_topRow) && !OnCanMoveView(g->m_leftCol, g->m_topRow, g->m_leftCol, row))
        return 2;
    g->m_dragRow = row;
    KeepDragRowVisible();
    UpdateCurrentCell();
    return 0;
}

// Works as GotoRow does, but the data source is asked as well and must answer exactly 1. A target
// past the last column is cut back to it, as AdjustColTarget doesn't ask for more columns.
int CUGCtrl::GotoCol(int col)
{
    CUGGridInfo* g = m_GI;
    StartFromSelection(g);
    if (col == g->m_dragCol) return 0;
    if (AdjustColTarget(&col) != 0) return 1;
    if (col == g->m_dragCol) return 0;
    if (g->m_defDataSource->OnCanMove(g->m_dragCol, g->m_dragRow, col, g->m_dragRow) != 1) return 2;
    if (!OnCanMoveCell(g->m_dragCol, g->m_dragRow, col, g->m_dragRow)) return 2;
    if ((col >= g->m_rightCol || col < g->m_leftCol) && !OnCanMoveView(g->m_leftCol, g->m_topRow, col, g->m_topRow))
        return 2;
    g->m_dragCol = col;
    KeepDragColVisible();
    UpdateCurrentCell();
    return 0;
}

// Stricter than GotoRow and GotoCol: a cell outside the table is refused with 1 instead of being
// pulled in. The hooks are told of a move from the current cell, not from the drag cell, and a
// target inside a joined block becomes the block's start cell.
int CUGCtrl::GotoCell(int col, long row)
{
    CUGGridInfo* g = m_GI;
    if (col < 0 || col >= g->m_numberCols || row < 0 || row >= g->m_numberRows) return 1;
    if (col == g->m_dragCol && row == g->m_dragRow)
    {
        if (KeyHeld(VK_SHIFT) && g->m_multiSelectFlag > 0)
        {
            g->m_multiSelect.OnClick(col, row, g->m_moveFlags);
            RedrawAll();
        }
        return 0;
    }
    if (g->m_enableJoins) GetJoinStart(&col, &row);
    if (g->m_defDataSource->OnCanMove(g->m_currentCol, g->m_currentRow, col, row) != 1) return 2;
    if (!OnCanMoveCell(g->m_currentCol, g->m_currentRow, col, row)) return 2;
    const bool outside = col >= g->m_rightCol || col < g->m_leftCol || row >= g->m_bottomRow || row < g->m_topRow;
    if (outside && !OnCanMoveView(g->m_leftCol, g->m_topRow, col, row)) return 2;
    g->m_dragCol = col;
    g->m_dragRow = row;
    // Both directions are settled before UpdateCurrentCell, so the scroll hooks and the painting
    // run once, for the final position.
    KeepDragColVisible();
    KeepDragRowVisible();
    UpdateCurrentCell();
    return 0;
}

// Sets the row without a move: as the last row changes along with the current one, the next
// UpdateCurrentCell sees no row change and sends no notice. The view is not scrolled and nothing
// is repainted.
int CUGCtrl::PlaceCurrentRow(long row)
{
    CUGGridInfo* g = m_GI;
    if (row < 0 || row >= g->m_numberRows) return 1;
    g->m_currentRow = g->m_dragRow = g->m_lastRow = row;
    return 0;
}

// Turns the wanted row into one the drag cell can take, and returns 1 when it is on the last row
// already and no more rows came.
int CUGCtrl::AdjustRowTarget(long* row)
{
    CUGGridInfo* g = m_GI;
    if (*row >= g->m_numberRows)
    {
        // With 10 rows and a target of 12, past is 3. The row count is read again after the source
        // and the hook: going from row 9 to 10, one new row makes the count 11 and the target 10,
        // while none leaves 10 == 9 + 1 and ends the move.
        const long past = *row - g->m_numberRows + 1;
        long added = 0;
        const long countBefore = g->m_numberRows;
        g->m_defDataSource->QueryMoreRows(countBefore, past, &added);
        OnPastLastRow(countBefore, past, added);
        if (g->m_numberRows == g->m_dragRow + 1) return 1;
        *row = g->m_numberRows - 1;
    }
    if (*row < 0) *row = 0;
    if (!g->m_enableJoins) return 0;

    CUGCell cell;
    GetCellComposed(g->m_dragCol, *row, &cell);
    if (!cell.IsPropertySet(UGCELL_JOIN_SET)) return 0;
    int startCol = g->m_dragCol, endCol;
    long startRow = *row, endRow;
    if (GetJoinRange(&startCol, &startRow, &endCol, &endRow) != 0) return 0;
    // For a block over rows 5 to 7, a move from row 3 to 6 lands on its start, row 5, and one from
    // row 5 to 6 lands on row 8. Upwards, a move from row 6 to 5 lands on row 4.
    if (*row > g->m_dragRow)
    {
        if (g->m_dragRow < startRow)
            *row = startRow;
        else if (endRow + 1 < g->m_numberRows)
            *row = endRow + 1; // step over the block
    }
    else if (g->m_dragRow <= endRow && startRow - 1 > 0)
    {
        *row = startRow - 1;
    }
    return 0;
}

// The column twin of AdjustRowTarget, with a fixed number of columns: it returns 1 when the drag
// cell is in the last column already. For a block over columns 2 and 3, a move from 2 to 3 lands
// on column 4 if there is one.
int CUGCtrl::AdjustColTarget(int* col)
{
    CUGGridInfo* g = m_GI;
    if (*col >= g->m_numberCols)
    {
        if (g->m_dragCol == g->m_numberCols - 1) return 1;
        *col = g->m_numberCols - 1;
    }
    if (*col == g->m_dragCol) return 0;
    if (*col < 0) *col = 0;
    if (!g->m_enableJoins) return 0;

    CUGCell cell;
    GetCellComposed(*col, g->m_dragRow, &cell);
    if (!cell.IsPropertySet(UGCELL_JOIN_SET)) return 0;
    int startCol = *col, endCol;
    long startRow = g->m_dragRow, endRow;
    if (GetJoinRange(&startCol, &startRow, &endCol, &endRow) != 0) return 0;
    if (*col > g->m_dragCol)
    {
        if (g->m_dragCol < startCol)
            *col = startCol;
        else if (endCol + 1 < g->m_numberCols)
            *col = endCol + 1;
    }
    else if (g->m_dragCol <= endCol && startCol - 1 > 0)
    {
        *col = startCol - 1;
    }
    return 0;
}

// Scrolls by changing m_topRow alone; UpdateCurrentCell, which the Goto methods call next, notices
// the difference and repaints.
void CUGCtrl::KeepDragRowVisible()
{
    CUGGridInfo* g = m_GI;
    if (g->m_dragRow < g->m_topRow && g->m_dragRow >= g->m_numLockRows) g->m_topRow = g->m_dragRow;
    if (g->m_topRow == g->m_dragRow) return;
    // Before the first layout the view has no height and nothing can be kept in it.
    if (g->m_gridHeight <= 0) return;
    int room = g->m_gridHeight - g->m_lockRowHeight;
    if (g->m_uniformRowHeightFlag)
    {
        if (g->m_defRowHeight <= 0) return;
        // With 100 pixels of room, rows of 20 and the drag row at 12, 5 rows fit and the top row
        // must be at least 8.
        const long fits = room / g->m_defRowHeight;
        if (g->m_topRow < g->m_dragRow - fits + 1) g->m_topRow = g->m_dragRow - fits + 1;
        return;
    }
    // Rows of differing height are taken off the room from the drag row up: 100 pixels, rows of 40
    // and drag row 9 leave 60, 20, then -20 at row 7, so row 8 becomes the top.
    for (long r = g->m_dragRow; r >= g->m_topRow; --r)
    {
        room -= RowHeightOrZero(r);
        if (room < 0)
        {
            g->m_topRow = r + 1;
            return;
        }
    }
}

// Differs from the row version in its walk: a column that no longer fits sets the left column only
// below m_maxLeftCol, so c + 1 can't go past the furthest scroll CalcMaxLeftCol found.
void CUGCtrl::KeepDragColVisible()
{
    CUGGridInfo* g = m_GI;
    if (g->m_dragCol < g->m_leftCol && g->m_dragCol >= g->m_numLockCols) g->m_leftCol = g->m_dragCol;
    if (g->m_leftCol == g->m_dragCol) return;
    if (g->m_gridWidth <= 0) return;
    int room = g->m_gridWidth - g->m_lockColWidth;
    for (int c = g->m_dragCol; c >= g->m_leftCol; --c)
    {
        room -= ColWidthOrZero(c);
        if (room < 0 && c < g->m_maxLeftCol)
        {
            g->m_leftCol = c + 1;
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The view

int CUGCtrl::SetTopRow(long row)
{
    CUGGridInfo* g = m_GI;
    if (row == g->m_topRow) return 0;
    // The lower limit is applied last, so the view starts after the locked rows even if
    // m_maxTopRow were smaller.
    row = std::min(row, g->m_maxTopRow);
    row = std::max(row, g->m_numLockRows);
    if (!OnCanMoveView(g->m_leftCol, g->m_topRow, g->m_leftCol, row)) return 2;
    g->m_topRow = row;
    UpdateCurrentCell();
    return 0;
}

int CUGCtrl::SetLeftCol(int col)
{
    CUGGridInfo* g = m_GI;
    if (col == g->m_leftCol) return 0;
    col = std::min(col, g->m_maxLeftCol);
    col = std::max(col, g->m_numLockCols);
    if (!OnCanMoveView(g->m_leftCol, g->m_topRow, col, g->m_topRow)) return 2;
    if (col != g->m_leftCol)
    {
        g->m_leftCol = col;
        UpdateCurrentCell();
    }
    return 0;
}

// Works out a target top row and leaves the limits to SetTopRow, so a target before row 0 or past
// the last row is fine here. An unknown kind returns 0 and moves nothing.
int CUGCtrl::MoveTopRow(int kind)
{
    CUGGridInfo* g = m_GI;
    if (g->m_numberRows <= 0) return 1;
    const long top = g->m_topRow;
    int room = g->m_gridHeight - g->m_lockRowHeight;
    long target = top;
    switch (kind)
    {
        case UG_LINEUP:
        {
            // Rows of height 0 are stepped over, or the view would seem to stand still; with none
            // left to find, the top row stays.
            long r = top - 1;
            while (r >= 0 && RowHeightOrZero(r) == 0) --r;
            target = r >= 0 ? r : top;
            break;
        }
        case UG_LINEDOWN:
        {
            if (top == g->m_numberRows - 1) break;
            long r = top + 1;
            while (r < g->m_numberRows && RowHeightOrZero(r) == 0) ++r;
            target = r < g->m_numberRows ? r : top;
            break;
        }
        case UG_PAGEUP:
        {
            if (room < 0) break;
            // With 100 pixels, rows of 20 and top row 10, rows 10 back to 6 use up the room and
            // row 5 becomes the target. Before row 0 each step takes m_defRowHeight, so the walk
            // ends there too.
            for (long at = top;; --at)
            {
                if (at < 0 && g->m_defRowHeight <= 0)
                {
                    target = at;
                    break;
                }
                room -= at < 0 ? g->m_defRowHeight : RowHeightOrZero(at);
                if (RowHeightOrZero(at - 1) > room)
                {
                    target = at - 1;
                    break;
                }
            }
            break;
        }
        case UG_PAGEDOWN:
        {
            if (room < 0) break;
            // The same walk downwards: 100 pixels, rows of 20 and top row 10 give 15. From
            // m_maxTopRow on, the default height is taken instead, and the test for room below 0
            // ends the walk past the last row, where RowHeightOrZero gives 0.
            for (long at = top;; ++at)
            {
                const bool beyond = at >= g->m_maxTopRow;
                if (at >= g->m_numberRows && g->m_defRowHeight <= 0)
                {
                    target = at;
                    break;
                }
                room -= beyond ? g->m_defRowHeight : RowHeightOrZero(at);
                if (RowHeightOrZero(at + 1) > room || room < 0)
                {
                    target = at + 1;
                    break;
                }
            }
            break;
        }
        case UG_TOP: target = 0; break;
        case UG_BOTTOM: target = g->m_numberRows - 1; break;
        default: return 0;
    }
    return SetTopRow(target);
}

// Takes each column's width off the room beside the locked columns, going back from the given one.
// The default width stands in ahead of column 0, so the walk ends there too. The result can be
// negative; SetLeftCol and AdjustColTarget pull it into the table.
int CUGCtrl::PageBackColumn(int from) const
{
    const CUGGridInfo* g = m_GI;
    int room = g->m_gridWidth - g->m_lockColWidth;
    int c = from;
    while (room >= 0 && c < g->m_numberCols)
    {
        if (c < 0 && g->m_defColWidth <= 0) break;
        room -= c < 0 ? g->m_defColWidth : ColWidthOrZero(c);
        if (room < 0) break;
        --c;
    }
    return c - 1;
}

int CUGCtrl::PageForwardColumn(int from) const
{
    const CUGGridInfo* g = m_GI;
    int room = g->m_gridWidth - g->m_lockColWidth;
    int c = from;
    while (room >= 0 && c < g->m_numberCols)
    {
        room -= ColWidthOrZero(c);
        if (room < 0) break;
        ++c;
    }
    return c + 1;
}

namespace
{
// The target of a move of `kind` from `from`: one back or forward, a page as the page walks
// find it, the first or the last. False for an unknown kind.
template <class Index, class PageBack, class PageForward>
bool MoveTarget(int kind, Index from, Index count, PageBack pageBack, PageForward pageForward, Index* target)
{
    // The page walks are passed as functions so that they run only for the page kinds. No limit is
    // applied: one line up from 0 gives -1, and the Goto or Set method the caller uses next
    // corrects it.
    switch (kind)
    {
        case UG_LINEUP: *target = from - 1; return true;
        case UG_LINEDOWN: *target = from + 1; return true;
        case UG_PAGEUP: *target = pageBack(); return true;
        case UG_PAGEDOWN: *target = pageForward(); return true;
        case UG_TOP: *target = 0; return true;
        case UG_BOTTOM: *target = count - 1; return true;
        default: return false;
    }
}
} // namespace

int CUGCtrl::MoveLeftCol(int kind)
{
    CUGGridInfo* g = m_GI;
    if (g->m_numberCols <= 0) return 1;
    const int left = g->m_leftCol;
    int target = left;
    if (!MoveTarget(
            kind, left, g->m_numberCols, [&] { return PageBackColumn(left); }, [&] { return PageForwardColumn(left); },
            &target))
        return 0;
    return SetLeftCol(target);
}

// Moves the drag cell where MoveTopRow moves the view. GotoRow limits the target, and one past the
// last row makes it ask the data source for more rows, so a page down can lengthen the table.
int CUGCtrl::MoveCurrentRow(int kind)
{
    CUGGridInfo* g = m_GI;
    const long drag = g->m_dragRow;
    const int visible = g->m_gridHeight - g->m_lockRowHeight;
    auto pageBack = [&]
    {
        // With 100 pixels, rows of 20 and the drag row at 10, rows 10 back to 6 fit and the result
        // is 5. Rows before 0 count with the default height, so the walk ends.
        int room = visible;
        if (room < 0) return drag;
        room -= RowHeightOrZero(drag);
        long r = drag - 1;
        for (;; --r)
        {
            if (r < 0 && g->m_defRowHeight <= 0) break;
            const int h = r < 0 ? g->m_defRowHeight : RowHeightOrZero(r);
            if (h > room) break;
            room -= h;
        }
        return r;
    };
    auto pageForward = [&]
    {
        int room = visible;
        long r = drag;
        for (;; ++r)
        {
            if (r >= g->m_numberRows && g->m_defRowHeight <= 0) break;
            const int h = r >= g->m_numberRows ? g->m_defRowHeight : RowHeightOrZero(r);
            if (h > room) break;
            room -= h;
        }
        return r;
    };
    long target = drag;
    if (!MoveTarget(kind, drag, g->m_numberRows, pageBack, pageForward, &target)) return 0;
    return GotoRow(target);
}

int CUGCtrl::MoveCurrentCol(int kind)
{
    const int drag = m_GI->m_dragCol;
    int target = drag;
    if (!MoveTarget(
            kind, drag, m_GI->m_numberCols, [&] { return PageBackColumn(drag); },
            [&] { return PageForwardColumn(drag); }, &target))
        return 0;
    return GotoCol(target);
}

// The heights must be summed before CalcMaxTopRow, which takes m_lockRowHeight off the room.
// Locking 2 rows of 20 gives a height of 40 and a top row of 2. The last top row is set with it,
// so the next UpdateCurrentCell doesn't report a scroll.
int CUGCtrl::SetLockedRows(long count)
{
    CUGGridInfo* g = m_GI;
    if (count < 0 || count > g->m_numberRows) return 1;
    if (count == g->m_numLockRows) return 0;
    g->m_numLockRows = count;
    int height = 0;
    for (long r = 0; r < count; ++r) height += RowHeightOrZero(r);
    g->m_lockRowHeight = height;
    g->m_topRow = g->m_lastTopRow = count;
    CalcMaxTopRow();
    return 0;
}

int CUGCtrl::SetLockedColumns(int count)
{
    CUGGridInfo* g = m_GI;
    if (count < 0 || count > g->m_numberCols) return 1;
    if (count == g->m_numLockCols) return 0;
    g->m_numLockCols = count;
    int width = 0;
    for (int c = 0; c < count; ++c) width += ColWidthOrZero(c);
    g->m_lockColWidth = width;
    g->m_leftCol = g->m_lastLeftCol = count;
    CalcMaxLeftCol();
    return 0;
}

// Walks up from the end until a row no longer fits; the row after it is the furthest top row. With
// 10 rows of 20 in 100 pixels, rows 9 to 5 use up the room, row 4 fails, and the result is 5. When
// all rows fit, the locked count stands and the view can't scroll.
void CUGCtrl::CalcMaxTopRow()
{
    CUGGridInfo* g = m_GI;
    const long before = g->m_maxTopRow;
    long largest = g->m_numLockRows;
    int room = g->m_gridHeight - g->m_lockRowHeight;
    for (long k = g->m_numberRows; k >= 0; --k)
    {
        room -= RowHeightOrZero(k);
        if (room < 0)
        {
            largest = std::min(k + 1, g->m_numberRows - 1);
            break;
        }
    }
    largest = std::max(largest, g->m_numLockRows);
    g->m_maxTopRow = largest;
    if (g->m_topRow < g->m_numLockRows) g->m_topRow = g->m_numLockRows;
    if (g->m_topRow > largest) g->m_topRow = largest;
    // The vertical bar comes or goes.
    if ((before == 0) != (largest == 0)) AdjustLayout();
}

// Works as CalcMaxTopRow does, for columns, but leaves the layout alone.
void CUGCtrl::CalcMaxLeftCol()
{
    CUGGridInfo* g = m_GI;
    int largest = g->m_numLockCols;
    int room = g->m_gridWidth - g->m_lockColWidth;
    for (int k = g->m_numberCols; k >= 0; --k)
    {
        room -= ColWidthOrZero(k);
        if (room < 0)
        {
            largest = std::min(k + 1, g->m_numberCols - 1);
            break;
        }
    }
    largest = std::max(largest, g->m_numLockCols);
    g->m_maxLeftCol = largest;
    if (g->m_leftCol < g->m_numLockCols) g->m_leftCol = g->m_numLockCols;
    if (g->m_leftCol > largest) g->m_leftCol = largest;
}

// ---------------------------------------------------------------------------------------------
// Applying a move

void CUGCtrl::UpdateCurrentCell()
{
    // The common end of the moves and scrolls above. It settles the current cell, then compares it
    // and the view with the m_last values to decide which hooks to call. Those values are written
    // only after the painting, so until then they hold the old position.
    CUGGridInfo* g = m_GI;
    if (g->m_multiSelectFlag == 0 || m_editInProgress)
    {
        g->m_currentCol = g->m_dragCol;
        g->m_currentRow = g->m_dragRow;
    }
    else
    {
        // The selection hears of the drag cell and answers with its start cell, so the current
        // cell can stay put while the drag cell runs ahead.
        CUGMultiSelect& selection = g->m_multiSelect;
        switch (g->m_moveType)
        {
            case 0: selection.OnKeyMove(g->m_dragCol, g->m_dragRow); break;
            case 1: selection.OnClick(g->m_dragCol, g->m_dragRow, g->m_moveFlags); break;
            case 2: selection.OnRightClick(g->m_dragCol, g->m_dragRow, g->m_moveFlags); break;
            case 3: selection.OnDragMove(g->m_dragCol, g->m_dragRow, g->m_moveFlags); break;
            default: break;
        }
        int col;
        long row;
        if (selection.GetStartCell(&col, &row) == 0)
        {
            g->m_currentCol = col;
            g->m_currentRow = row;
        }
    }

    const int oldCol = g->m_lastCol;
    const long oldRow = g->m_lastRow;
    const bool colChanged = g->m_currentCol != oldCol;
    const bool rowChanged = g->m_currentRow != oldRow;
    if (colChanged)
    {
        g->m_defDataSource->OnColChanged(oldCol, g->m_currentCol);
        OnCurrentColChanged(oldCol, g->m_currentCol);
    }
    if (rowChanged)
    {
        g->m_defDataSource->OnRowChanged(oldRow, g->m_currentRow);
        OnCurrentRowChanged(oldRow, g->m_currentRow);
    }
    if (colChanged || rowChanged) OnCurrentCellChanged(oldCol, g->m_currentCol, oldRow, g->m_currentRow);

    // Saved before the painting below changes the edges; the comparison after it depends on these.
    g->m_lastRightCol = g->m_rightCol;
    g->m_lastBottomRow = g->m_bottomRow;
    if (g->m_leftCol != g->m_lastLeftCol) OnLeftColChanged(g->m_lastLeftCol, g->m_leftCol);
    if (g->m_topRow != g->m_lastTopRow) OnTopRowChanged(g->m_lastTopRow, g->m_topRow);

    MoveTrackWindow();

    if (colChanged || rowChanged)
    {
        CUGCell cell;
        GetCellComposed(oldCol, oldRow, &cell);
        GetCellTypeAt(oldCol, oldRow)->OnKillFocus(oldCol, oldRow, &cell);
        GetCellComposed(g->m_currentCol, g->m_currentRow, &cell);
        GetCellTypeAt(g->m_currentCol, g->m_currentRow)->OnSetFocus(g->m_currentCol, g->m_currentRow, &cell);
    }

    if (g->m_paintMode && m_hWnd)
    {
        m_CUGGrid.Moved();
        m_CUGSideHdg.Moved();
        m_CUGTopHdg.Moved();
        m_CUGVScroll.Update();
        m_CUGHScroll.Update();
    }

    g->m_lastTopRow = g->m_topRow;
    g->m_lastRow = g->m_currentRow;
    g->m_lastLeftCol = g->m_leftCol;
    g->m_lastCol = g->m_currentCol;

    // The painting above found the view's new edges.
    if (g->m_bottomRow != g->m_lastBottomRow || g->m_rightCol != g->m_lastRightCol) TellViewEdgesMoved();
    CUGCell cell;
    GetCellComposed(g->m_currentCol, g->m_currentRow, &cell);
    GetCellTypeAt(g->m_currentCol, g->m_currentRow)->OnViewMoved(g->m_currentCol, g->m_currentRow, &cell);
}

// The cell types of the cells along the bottom row and the right column in view: a type that
// shows something beside its cell (a note) hears of the move even when the current cell lies in
// another column or row. The current cell is told last by the caller.
void CUGCtrl::TellViewEdgesMoved()
{
    CUGGridInfo* g = m_GI;
    const int lastCol = std::min(g->m_rightCol, g->m_numberCols - 1);
    const long lastRow = std::min(g->m_bottomRow, g->m_numberRows - 1);
    if (lastCol < 0 || lastRow < 0) return;
    auto tell = [this, g](int col, long row)
    {
        if (col == g->m_currentCol && row == g->m_currentRow) return;
        CUGCell cell;
        GetCellComposed(col, row, &cell);
        GetCellTypeAt(col, row)->OnViewMoved(col, row, &cell);
    };
    for (int c = 0; c <= lastCol; ++c)
    {
        // Jumps over the columns scrolled out of view: with 1 locked column and the left column at
        // 5, the walk goes 0, 5, 6.
        if (c == g->m_numLockCols && c < g->m_leftCol) c = g->m_leftCol;
        if (c > lastCol) break;
        tell(c, lastRow);
    }
    for (long r = 0; r < lastRow; ++r)
    {
        if (r == g->m_numLockRows && r < g->m_topRow) r = g->m_topRow;
        if (r >= lastRow) break;
        tell(lastCol, r);
    }
}

// ---------------------------------------------------------------------------------------------
// Geometry

int CUGCtrl::GetCellFromPoint(int x, int y, int* col, long* row) const
{
    RECT ignored;
    return GetCellFromPoint(x, y, col, row, &ignored);
}

int CUGCtrl::GetCellFromPoint(int x, int y, int* col, long* row, RECT* cellRect) const
{
    // Walks the visible columns and rows, adding up sizes until the point falls inside one. When
    // the point hits no cell, both results are -1 and 1 is returned.
    const CUGGridInfo* g = m_GI;
    *col = -1;
    *row = -1;
    if (x < 0 || x > g->m_gridWidth || y < 0 || y > g->m_gridHeight) return 1;
    RECT rect = {0, 0, 0, 0};
    int edge = 0;
    for (int c = 0; c < g->m_numberCols; ++c)
    {
        if (c == g->m_numLockCols && c < g->m_leftCol) c = g->m_leftCol;
        if (c >= g->m_numberCols) break;
        const int width = ColWidthOrZero(c);
        // The right edge belongs to the next column: with unscrolled columns of 50, x = 50 is in
        // column 1. A column of width 0 can't be hit.
        if (edge + width > x)
        {
            *col = c;
            rect.left = edge;
            rect.right = edge + width;
            break;
        }
        edge += width;
    }
    edge = 0;
    for (long r = 0; r < g->m_numberRows; ++r)
    {
        if (r == g->m_numLockRows && r < g->m_topRow) r = g->m_topRow;
        if (r >= g->m_numberRows) break;
        const int height = RowHeightOrZero(r);
        if (edge + height > y)
        {
            *row = r;
            rect.top = edge;
            rect.bottom = edge + height;
            break;
        }
        edge += height;
    }
    if (*col < 0 || *row < 0)
    {
        *col = -1;
        *row = -1;
        return 1;
    }
    if (g->m_enableJoins)
    {
        CUGCell cell;
        const_cast<CUGCtrl*>(this)->GetCellComposed(*col, *row, &cell);
        if (cell.IsPropertySet(UGCELL_JOIN_SET)) GetCellRect(col, row, &rect);
    }
    if (cellRect) *cellRect = rect;
    return 0;
}

// This overload works on copies, so a caller's cell stays as it was; the one below moves it to the
// start of a joined block.
int CUGCtrl::GetCellRect(int col, long row, RECT* out) const { return GetCellRect(&col, &row, out); }

int CUGCtrl::GetCellRect(int* col, long* row, RECT* out) const
{
    const CUGGridInfo* g = m_GI;
    if (*col < 0) return m_CUGSideHdg.GetCellRect(col, row, out);
    if (*row < 0) return m_CUGTopHdg.GetCellRect(col, row, out);
    int endCol = *col;
    long endRow = *row;
    if (g->m_enableJoins)
    {
        int startCol = *col;
        long startRow = *row;
        if (const_cast<CUGCtrl*>(this)->GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0)
        {
            *col = startCol;
            *row = startRow;
        }
        else
        {
            endCol = *col;
            endRow = *row;
        }
    }
    // Edges: the locked cells from 0, then the scrolling ones from the left column or top row on;
    // a cell scrolled out of view lies before the locked area's edge.
    auto span = [](int first, int last, int locked, int lockedSize, int scrollStart, auto size, LONG* from, LONG* to)
    {
        // With 1 locked column, widths of 50 and the left column at 3, column 4 starts at 50 + 50
        // = 100. Column 2 is scrolled out and starts at 50 - 50 = 0, within the locked column's
        // area.
        int edge = 0;
        if (first < locked)
        {
            for (int k = 0; k < first; ++k) edge += size(k);
        }
        else
        {
            edge = lockedSize;
            if (first >= scrollStart)
                for (int k = scrollStart; k < first; ++k) edge += size(k);
            else
                for (int k = first; k < scrollStart; ++k) edge -= size(k);
        }
        *from = edge;
        for (int k = first; k <= last; ++k) edge += size(k);
        *to = edge;
    };
    span(
        *col, endCol, g->m_numLockCols, g->m_lockColWidth, g->m_leftCol, [this](int c) { return ColWidthOrZero(c); },
        &out->left, &out->right);
    span((int)*row, (int)endRow, (int)g->m_numLockRows, g->m_lockRowHeight, (int)g->m_topRow,
         [this](int r) { return RowHeightOrZero(r); }, &out->top, &out->bottom);
    return 0;
}

int CUGCtrl::GetRangeRect(int startCol, long startRow, int endCol, long endRow, RECT* out) const
{
    // An edge the walks don't reach keeps its first value, 10 pixels outside the cell area. In an
    // unscrolled area 300 wide with columns of 100, a range over columns 1 to 8 gets left 100 and
    // right 310.
    const CUGGridInfo* g = m_GI;
    *out = RECT{-10, -10, g->m_gridWidth + 10, g->m_gridHeight + 10};
    // A range after the locked columns is laid out from their edge on, starting at the left
    // column: the locked widths count once.
    const bool afterLockedCols = startCol >= g->m_numLockCols && g->m_numLockCols > 0;
    int edge = afterLockedCols ? g->m_lockColWidth : 0;
    for (int c = afterLockedCols ? std::max(g->m_leftCol, g->m_numLockCols) : 0;
         c < g->m_numberCols && edge <= g->m_gridWidth; ++c)
    {
        if (c == g->m_numLockCols && c < g->m_leftCol) c = g->m_leftCol;
        if (c >= g->m_numberCols) break;
        if (c == startCol) out->left = edge;
        edge += ColWidthOrZero(c);
        if (c == endCol)
        {
            out->right = edge;
            break;
        }
    }
    const bool afterLockedRows = startRow >= g->m_numLockRows && g->m_numLockRows > 0;
    edge = afterLockedRows ? g->m_lockRowHeight : 0;
    for (long r = afterLockedRows ? std::max(g->m_topRow, static_cast<long>(g->m_numLockRows)) : 0;
         r < g->m_numberRows && edge <= g->m_gridHeight; ++r)
    {
        if (r == g->m_numLockRows && r < g->m_topRow) r = g->m_topRow;
        if (r >= g->m_numberRows) break;
        if (r == startRow) out->top = edge;
        edge += RowHeightOrZero(r);
        if (r == endRow)
        {
            out->bottom = edge;
            break;
        }
    }
    return 0;
}

int CUGCtrl::GetJoinStart(int* col, long* row)
{
    // Returns 0 with the start of the block, 1 when joins are off and 2 when the cell isn't
    // joined; in the last two cases col and row stay as they were.
    if (!m_GI->m_enableJoins) return 1;
    CUGCell cell;
    GetCellComposed(*col, *row, &cell);
    if (!cell.IsPropertySet(UGCELL_JOIN_SET)) return 2;
    BOOL origin = 0;
    int colOffset = 0;
    long rowOffset = 0;
    cell.GetJoinInfo(&origin, &colOffset, &rowOffset);
    // Cells other than the origin hold the way back to it: in a block starting at column 2, row 5,
    // the cell at column 4, row 6 holds -2 and -1.
    if (!origin)
    {
        *col += colOffset;
        *row += rowOffset;
    }
    return 0;
}

int CUGCtrl::GetJoinRange(int* col, long* row, int* endCol, long* endRow)
{
    const int start = GetJoinStart(col, row);
    if (start != 0) return start;
    CUGCell cell;
    // The cell is read again at the start, because the origin's offsets lead to the block's last
    // cell instead. The end values are left unset when there is no block.
    GetCellComposed(*col, *row, &cell);
    BOOL origin = 0;
    int colOffset = 0;
    long rowOffset = 0;
    cell.GetJoinInfo(&origin, &colOffset, &rowOffset);
    *endCol = *col + colOffset;
    *endRow = *row + rowOffset;
    return 0;
}

void CUGCtrl::MoveTrackWindow()
{
    CUGGridInfo* g = m_GI;
    if (!m_trackingWnd || !m_trackingWnd->m_hWnd || !m_CUGGrid.m_hWnd) return;
    const int screenWidth = ::GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN);
    CRect onScreen;
    m_trackingWnd->GetWindowRect(&onScreen);
    CRect window = onScreen;
    m_CUGGrid.ScreenToClient(&window);
    int col = g->m_dragCol;
    long row = g->m_dragRow;
    RECT cellRect;
    GetCellRect(&col, &row, &cellRect);
    bool moved = false;
    if (g->m_trackWindowPlacement == 1)
    {
        window.OffsetRect(cellRect.right + 30 - window.left, cellRect.top - window.top);
        moved = true;
    }
    CRect overlap;
    if (overlap.IntersectRect(&window, &cellRect))
    {
        // The window is pushed clear of the cell by the overlap and 5 more: a cell ending at 200
        // and a window starting at 180 give 25, so the window starts at 205. Right, down, left and
        // up are tried in that order, and the first that stays on the screen wins.
        const int dx = overlap.Width() + 5;
        const int dy = overlap.Height() + 5;
        CRect screenWindow = window;
        m_CUGGrid.ClientToScreen(&screenWindow);
        if (screenWindow.right + dx < screenWidth)
            window.OffsetRect(dx, 0), moved = true;
        else if (screenWindow.bottom + dy < screenHeight)
            window.OffsetRect(0, dy), moved = true;
        else if (screenWindow.left - dx > 0)
            window.OffsetRect(-dx, 0), moved = true;
        else if (screenWindow.top - dy > 0)
            window.OffsetRect(0, -dy), moved = true;
    }
    if (!moved) return;
    // The hook gets the address of window before it is turned into screen coordinates and can
    // still change it.
    OnTrackWindowMove(&cellRect, &window);
    m_CUGGrid.ClientToScreen(&window);
    m_trackingWnd->MoveWindow(&window, TRUE);
    m_trackingWnd->UpdateWindow();
    RedrawAll();
}
