/*
 * Collects rectangles and single cells to repaint and answers whether a cell is among them. The
 * bounding box over the rectangles gives IsInvalid a quick refusal before it walks the list, so
 * each added rectangle must widen the box too. Marked cells are a separate list that neither the
 * box nor IsInvalid looks at.
 */
#include "UGDrawHint.h"
#include <algorithm>

void CUGDrawHint::Widen(int startCol, long startRow, int endCol, long endRow)
{
    m_minCol = std::min(m_minCol, startCol);
    m_maxCol = std::max(m_maxCol, endCol);
    m_minRow = std::min(m_minRow, startRow);
    m_maxRow = std::max(m_maxRow, endRow);
}

void CUGDrawHint::AddHint(int startCol, long startRow, int endCol, long endRow)
{
    if (m_ranges.empty())
    {
        // The first rectangle replaces the box outright, as its old values may be left from before
        // ClearHints.
        m_minCol = startCol;
        m_maxCol = endCol;
        m_minRow = startRow;
        m_maxRow = endRow;
    }
    else
    {
        Widen(startCol, startRow, endCol, endRow);
    }
    m_ranges.push_back(Range{startCol, startRow, endCol, endRow});
}

void CUGDrawHint::AddToHint(int startCol, long startRow, int endCol, long endRow)
{
    if (m_ranges.empty())
    {
        AddHint(startCol, startRow, endCol, endRow);
        return;
    }
    Range& first = m_ranges.front();
    first.startCol = std::min(first.startCol, startCol);
    first.startRow = std::min(first.startRow, startRow);
    first.endCol = std::max(first.endCol, endCol);
    first.endRow = std::max(first.endRow, endRow);
    // Without this, IsInvalid would refuse the newly covered cells at the box test.
    Widen(startCol, startRow, endCol, endRow);
}

void CUGDrawHint::SetMarked(int col, long row) { m_marked.push_back(Cell{col, row}); }

int CUGDrawHint::IsInvalid(int col, long row) const
{
    if (m_ranges.empty()) return 0;
    if (col < m_minCol || col > m_maxCol || row < m_minRow || row > m_maxRow) return 0;
    for (const Range& range : m_ranges)
        if (col >= range.startCol && col <= range.endCol && row >= range.startRow && row <= range.endRow) return 1;
    return 0;
}

int CUGDrawHint::IsMarked(int col, long row) const
{
    for (const Cell& cell : m_marked)
        if (cell.col == col && cell.row == row) return 1;
    return 0;
}

void CUGDrawHint::ClearHints()
{
    m_ranges.clear();
    m_marked.clear();
}
