// Sizes of a sheet: column widths, row heights, heading sizes, and the two automatic fits.
#include "UGCtrl.h"
#include <algorithm>

namespace
{
// The limit itself is still accepted; a larger or negative heading size is refused with an error
// code, not clamped.
const int kLargestHeadingSize = 1024;

// Rescales heading sizes in proportion to a new total; sizes that add up to 0 stay as they are.
void Rescale(int* sizes, int count, int total)
{
    long long sum = 0;
    for (int i = 0; i < count; ++i) sum += sizes[i];
    // Also keeps the division below from dividing by zero.
    if (sum <= 0) return;
    const double factor = (double)total / (double)sum;
    // Adding 0.5 rounds to the nearest pixel: 20 and 30 scaled to a total of 75 become 30 and 45.
    for (int i = 0; i < count; ++i) sizes[i] = (int)(sizes[i] * factor + 0.5);
}
} // namespace

int CUGCtrl::GetColumnWidth(int col) const { return ColWidthOrZero(col); }

int CUGCtrl::GetRowHeight(long row) const { return RowHeightOrZero(row); }

// While this is false, the setters store sizes without calling the OnColumnSized or OnRowSized
// hooks.
bool CUGCtrl::SizeChangesAreAnnounced() const { return m_hWnd && ::IsWindowVisible(m_hWnd) && m_GI->m_paintMode; }

// Columns from -1 down to minus the number of side heading columns go to SetSideHdgColWidth; other
// columns outside the sheet return 1.
int CUGCtrl::SetColumnWidth(int col, int width)
{
    CUGGridInfo* g = m_GI;
    if (col < 0 && col >= -g->m_numberSideHdgCols) return SetSideHdgColWidth(col, width);
    if (col < 0 || col >= g->m_numberCols) return 1;
    if (SizeChangesAreAnnounced())
    {
        // The cell types in view, then the control, get a pointer to the width and may change it
        // before it is stored. That is why the clamp to 0 comes after them.
        for (long row = g->m_topRow; row < g->m_bottomRow; ++row)
            GetCellTypeAt(col, row)->OnColumnSized(col, row, &width);
        OnColumnSized(col, &width);
    }
    g->m_colInfo[col].width = std::max(width, 0);
    // The width of the locked columns is kept as a stored sum, so it has to be counted again.
    if (col < g->m_numLockCols) SumLockedColWidths();
    return 0;
}

int CUGCtrl::SetRowHeight(long row, int height)
{
    CUGGridInfo* g = m_GI;
    if (row < 0 && row >= -g->m_numberTopHdgRows) return SetTopHdgRowHeight(row, height);
    if (row < 0 || row >= g->m_numberRows) return 1;
    if (SizeChangesAreAnnounced())
    {
        for (int col = g->m_leftCol; col < g->m_rightCol; ++col) GetCellTypeAt(col, row)->OnRowSized(col, row, &height);
        OnRowSized(row, &height);
    }
    height = std::max(height, 0);
    // Compare before storing, or the old height is gone and the change would not be counted.
    if (height != g->RowHeight(row)) ++g->m_rowHeightChanges;
    // With uniform heights, or no array of single heights, the new value becomes the default
    // height instead of belonging to this row alone.
    if (g->m_uniformRowHeightFlag || !g->m_rowHeights)
        g->m_defRowHeight = height;
    else
        g->m_rowHeights[row] = height;
    if (row < g->m_numLockRows) SumLockedRowHeights();
    return 0;
}

int CUGCtrl::SetTopHdgRowHeight(long row, int height)
{
    CUGGridInfo* g = m_GI;
    // Heading rows count down from -1: row -1 is index 0, row -2 is index 1.
    const long index = -row - 1;
    if (row >= 0 || index >= g->m_numberTopHdgRows) return 1;
    if (height > kLargestHeadingSize || height < 0) return 2;
    if (height != g->m_topHdgHeights[index])
    {
        // With a single heading row its height is also the total, so both are set together.
        if (g->m_numberTopHdgRows == 1) g->m_topHdgHeight = height;
        g->m_topHdgHeights[index] = height;
    }
    return 0;
}

int CUGCtrl::SetSideHdgColWidth(int col, int width)
{
    CUGGridInfo* g = m_GI;
    const int index = -col - 1;
    if (col >= 0 || index >= g->m_numberSideHdgCols) return 1;
    if (width > kLargestHeadingSize || width < 0) return 2;
    if (width != g->m_sideHdgWidths[index])
    {
        if (g->m_numberSideHdgCols == 1) g->m_sideHdgWidth = width;
        g->m_sideHdgWidths[index] = width;
    }
    return 0;
}

// Sets the total and spreads it over the heading rows in proportion. A size out of range returns 1
// here, but 2 in SetTopHdgRowHeight.
int CUGCtrl::SetTopHdgHeight(int height)
{
    if (height > kLargestHeadingSize || height < 0) return 1;
    m_GI->m_topHdgHeight = height;
    Rescale(m_GI->m_topHdgHeights.data(), m_GI->m_numberTopHdgRows, height);
    AdjustLayout();
    return 0;
}

int CUGCtrl::SetSideHdgWidth(int width)
{
    if (width > kLargestHeadingSize || width < 0) return 1;
    m_GI->m_sideHdgWidth = width;
    Rescale(m_GI->m_sideHdgWidths.data(), m_GI->m_numberSideHdgCols, width);
    AdjustLayout();
    return 0;
}

// Counts afresh from the current widths, so call it after the new width is stored.
void CUGCtrl::SumLockedColWidths()
{
    if (m_GI->m_numLockCols <= 0) return;
    int sum = 0;
    for (int c = 0; c < m_GI->m_numLockCols; ++c) sum += ColWidthOrZero(c);
    m_GI->m_lockColWidth = sum;
}

void CUGCtrl::SumLockedRowHeights()
{
    if (m_GI->m_numLockRows <= 0) return;
    int sum = 0;
    for (long r = 0; r < m_GI->m_numLockRows; ++r) sum += RowHeightOrZero(r);
    m_GI->m_lockRowHeight = sum;
}

// Measures cells first, then sets the widths. Bit 0x1 of flags includes the top heading rows;
// rowsToCheck limits the rows measured, and 0 or less sets no limit because the count starts at 1.
// Results 1, 2 and 3 mean a bad first column, a bad last column and a reversed range.
int CUGCtrl::BestFitColumns(int firstCol, int lastCol, long rowsToCheck, int flags)
{
    CUGGridInfo* g = m_GI;
    if (firstCol < -g->m_numberSideHdgCols) return 1;
    if (lastCol >= g->m_numberCols) return 2;
    if (lastCol < firstCol) return 3;

    // The starting value of 3 is the floor: a column with nothing wider gets 3 + 2 = 5 pixels
    // before the hooks run.
    std::vector<int> best(lastCol - firstCol + 1, 3);
    CClientDC dc(this);
    long examined = 0;
    for (long row = (flags & 0x1) ? -g->m_numberTopHdgRows : 0; row < g->m_numberRows; ++row)
    {
        // Goes from the locked rows straight to the first scrolled row: with 2 locked rows and a
        // top row of 50, it measures 0, 1, 50, 51 and so on. The jump bypasses the loop's own
        // test, hence the check that follows.
        if (row == g->m_numLockRows && row < g->m_topRow) row = g->m_topRow;
        if (row >= g->m_numberRows) break;
        for (int col = firstCol; col <= lastCol; ++col)
        {
            CUGCell cell;
            GetCellComposed(col, row, &cell);
            if (cell.IsPropertySet(UGCELL_JOIN_SET)) continue;
            CSize size(ColWidthOrZero(col), RowHeightOrZero(row));
            GetCellType(cell.GetCellTypeIndex())->GetBestSize(&dc, &size, &cell);
            best[col - firstCol] = std::max<int>(best[col - firstCol], size.cx);
        }
        if (++examined == rowsToCheck) break;
    }

    CRect area(0, 0, 0, 0);
    if (m_CUGGrid.m_hWnd) m_CUGGrid.GetClientRect(&area);
    // The widest allowed column is the grid's width less the scroll bar, or 300 when there is no
    // width to measure. With 300, a best size of 80 becomes 82 and one of 400 becomes 300.
    const int widest = area.Width() == 0 ? 300 : area.Width() - g->m_vScrollWidth;
    int headingTotal = 0;
    for (int col = firstCol; col <= lastCol; ++col)
    {
        int width = best[col - firstCol] <= widest ? best[col - firstCol] + 2 : widest;
        if (col < 0) headingTotal += width;
        // The hooks run here even when size changes are not announced; when they are,
        // SetColumnWidth calls them again with the adjusted width.
        for (long row = g->m_topRow; row < g->m_bottomRow; ++row)
            GetCellTypeAt(col, row)->OnColumnSized(col, row, &width);
        OnColumnSized(col, &width);
        SetColumnWidth(col, width);
    }
    if (headingTotal > 0) SetSideHdgWidth(headingTotal);
    AdjustLayout();
    return 0;
}

int CUGCtrl::FitColumnsToWindow(int firstCol, int lastCol)
{
    CUGGridInfo* g = m_GI;
    const BOOL painting = g->m_paintMode;
    // Paint mode is forced on for the duration, since SizeChangesAreAnnounced depends on it. Both
    // ways out must put the old value back.
    g->m_paintMode = 1;
    if (!painting) AdjustLayout();
    if (firstCol < 0 || lastCol < firstCol || lastCol >= g->m_numberCols)
    {
        g->m_paintMode = painting;
        return 1;
    }
    CRect area(0, 0, g->m_gridWidth, g->m_gridHeight);
    if (m_CUGGrid.m_hWnd) m_CUGGrid.GetClientRect(&area);
    int room = area.Width();
    long long total = 0;
    for (int col = firstCol; col <= lastCol; ++col) total += ColWidthOrZero(col);
    // Columns that are all 0 wide have no proportions to keep: they stay as they are.
    if (total > 0)
    {
        const float scale = (float)room / (float)total;
        // Widths are cut down to whole pixels and the last column takes what is left. Three
        // columns of 50 in a room of 100 become 33, 33 and 34.
        for (int col = firstCol; col < lastCol; ++col)
        {
            const int width = (int)(ColWidthOrZero(col) * scale);
            SetColumnWidth(col, width);
            room -= width;
        }
        SetColumnWidth(lastCol, room);
    }
    g->m_paintMode = painting;
    if (m_enableUpdate) RedrawAll();
    return 0;
}
