/*
 * Holds a sheet's selection as a list of rectangles, each with a flag that says whether it selects
 * or deselects its cells. Mouse and key handlers come down to three actions: start a block, extend
 * the newest one, or clear the list and start again. Queries go through Decide, which settles
 * overlaps by creation order. Changes are reported to the control and repainted through draw
 * hints, so hints for old blocks must be issued before the list is cleared. The cell and block
 * enumerations share m_enumerating and must not be interleaved.
 */
#include "UGMultiSelect.h"
#include "UGCtrl.h"
#include <algorithm>

// The start and end corners stay as given, so a block can flip over its anchor. Started at column
// 5, row 8 and extended to column 2, row 3, it covers columns 2 to 5 and rows 3 to 8.
void CUGMultiSelect::Normalise(Block& block) const
{
    block.left = std::min(block.startCol, block.endCol);
    block.right = std::max(block.startCol, block.endCol);
    block.top = std::min(block.startRow, block.endRow);
    block.bottom = std::max(block.startRow, block.endRow);
    // Row mode replaces the column edges alone; without a linked sheet both become 0.
    if (m_mode & UG_MULTISELECT_ROW)
    {
        block.left = 0;
        block.right = m_GI ? m_GI->m_numberCols : 0;
    }
}

// Hints one box around all blocks, including unselected cells between them. With no blocks it does
// nothing, hence the call before ClearAll.
void CUGMultiSelect::RepaintAll()
{
    int left, right;
    long top, bottom;
    if (m_ctrl && GetTotalRange(&left, &top, &right, &bottom) == 0)
        m_ctrl->m_CUGGrid.m_drawHint.AddHint(left, top, right, bottom);
}

// The mode survives. The start cell is not reset either, but GetStartCell refuses to hand it out
// while m_active is 0.
int CUGMultiSelect::ClearAll()
{
    m_blocks.clear();
    m_active = 0;
    m_enumerating = 0;
    m_lastCol = -1;
    m_lastRow = -1;
    return 0;
}

// Adds a one-cell block whose start and end corners coincide; ExtendBlock later moves the end
// corner.
void CUGMultiSelect::AddBlock(int col, long row, int selected)
{
    Block block = {col, col, row, row, col, col, row, row, selected};
    Normalise(block);
    m_blocks.push_back(block);
    m_startCol = col;
    m_startRow = row;
    m_active = 1;
    if (m_ctrl) m_ctrl->OnSelectionChanged(block.right, block.top, block.left, block.bottom, (long)m_blocks.size());
}

int CUGMultiSelect::StartBlock(int col, long row)
{
    AddBlock(col, row, 1);
    return 0;
}

// Moves the end corner of the newest block and leaves older ones alone. Answers 1 when there is no
// block to extend.
int CUGMultiSelect::ExtendBlock(int col, long row)
{
    if (!m_active || m_blocks.empty()) return 1;
    Block& block = m_blocks.back();
    // The former edges are needed below to repaint the cells that changed. With the anchor at
    // column 1, row 1 and the corner going from column 3, row 4 to column 3, row 7, the hint is
    // columns 1 to 3, rows 4 to 7.
    const Block old = block;
    block.endCol = col;
    block.endRow = row;
    Normalise(block);
    // Extending a block that ToggleCell added as deselecting turns it into a selecting one.
    block.selected = 1;
    if (m_ctrl)
    {
        m_ctrl->OnSelectionChanged(block.right, block.top, block.left, block.bottom, (long)m_blocks.size());
        CUGDrawHint& hints = m_ctrl->m_CUGGrid.m_drawHint;
        // The rows between the old and the new moving corner, across both column ranges.
        hints.AddHint(std::min(old.left, block.left), std::min(old.endRow, row), std::max(old.right, block.right),
                      std::max(old.endRow, row));
        // The columns between the old and the new moving corner, across both row ranges.
        if (old.endCol != col)
            hints.AddHint(std::min(old.endCol, col), std::min(old.top, block.top), std::max(old.endCol, col),
                          std::max(old.bottom, block.bottom));
    }
    return 0;
}

int CUGMultiSelect::OnClick(int col, long row, unsigned int keyFlags)
{
    m_lastCol = col;
    m_lastRow = row;
    // Control is tested first, so with Shift held as well a new block is started and the others
    // stay.
    if (keyFlags & MK_CONTROL) return StartBlock(col, row);
    if (keyFlags & MK_SHIFT) return ExtendBlock(col, row);
    RepaintAll();
    ClearAll();
    // ClearAll has just set the last cell to -1, so it is stored again for the comparison in
    // OnDragMove and OnKeyMove.
    m_lastCol = col;
    m_lastRow = row;
    return StartBlock(col, row);
}

int CUGMultiSelect::OnRightClick(int col, long row, unsigned int keyFlags)
{
    (void)keyFlags;
    // A right click inside the selection keeps it, so a command can apply to the whole of it;
    // elsewhere the clicked cell replaces it.
    if (int selected = IsSelected(col, row)) return selected;
    RepaintAll();
    ClearAll();
    return StartBlock(col, row);
}

int CUGMultiSelect::OnKeyMove(int col, long row)
{
    if (col == m_lastCol && row == m_lastRow) return 0;
    // GetKeyState is negative while the key is down. Shift extends, Control adds a block, and with
    // neither the old selection goes first.
    if (::GetKeyState(VK_SHIFT) < 0) return ExtendBlock(col, row);
    if (::GetKeyState(VK_CONTROL) >= 0)
    {
        RepaintAll();
        ClearAll();
    }
    return StartBlock(col, row);
}

int CUGMultiSelect::OnDragMove(int col, long row, unsigned int keyFlags)
{
    (void)keyFlags;
    if (col == m_lastCol && row == m_lastRow) return 0;
    return ExtendBlock(col, row);
}

// A cell that already has its own block has that flag flipped. Otherwise a new block with the
// opposite of the current state is laid on top: toggling one cell inside a selected area adds a
// deselecting block, and the rest of the area stays selected as long as the newest block decides.
int CUGMultiSelect::ToggleCell(int col, long row)
{
    for (Block& block : m_blocks)
        if (block.left == col && block.right == col && block.top == row && block.bottom == row)
        {
            block.selected = !block.selected;
            return 0;
        }
    AddBlock(col, row, IsSelected(col, row) ? 0 : 1);
    return 0;
}

// Gives the anchor of the newest block, which need not be its top left corner.
int CUGMultiSelect::GetStartCell(int* col, long* row)
{
    if (!m_active) return 1;
    *col = m_startCol;
    *row = m_startRow;
    return 0;
}

int CUGMultiSelect::GetCurrentBlock(int* left, long* top, int* right, long* bottom)
{
    if (!m_active || m_blocks.empty()) return 1;
    const Block& block = m_blocks.back();
    *left = block.left;
    *top = block.top;
    *right = block.right;
    *bottom = block.bottom;
    return 0;
}

// The box also takes in blocks that deselect, so it can be larger than the selected area.
int CUGMultiSelect::GetTotalRange(int* left, long* top, int* right, long* bottom)
{
    if (m_blocks.empty()) return 1;
    *left = m_blocks[0].left;
    *top = m_blocks[0].top;
    *right = m_blocks[0].right;
    *bottom = m_blocks[0].bottom;
    for (const Block& block : m_blocks)
    {
        *left = std::min(*left, block.left);
        *top = std::min(*top, block.top);
        *right = std::max(*right, block.right);
        *bottom = std::max(*bottom, block.bottom);
    }
    return 0;
}

// The newest matching block wins, or the oldest under UG_MULTISELECT_FIRSTDECIDES. If a selecting
// block is followed by a deselecting one over the same cell, the answer is 0 by default and 1 with
// that bit. With no match the result is 0 and *index is left untouched.
template <typename Holds> int CUGMultiSelect::Decide(Holds holds, int* index) const
{
    int found = -1;
    for (size_t i = 0; i < m_blocks.size(); ++i)
    {
        if (!holds(m_blocks[i])) continue;
        found = (int)i;
        if (m_mode & UG_MULTISELECT_FIRSTDECIDES) break;
    }
    if (found < 0) return 0;
    if (index) *index = found;
    return m_blocks[found].selected;
}

int CUGMultiSelect::IsSelected(int col, long row, int* block)
{
    return Decide([&](const Block& b) { return col >= b.left && col <= b.right && row >= b.top && row <= b.bottom; },
                  block);
}

int CUGMultiSelect::IsColSelected(int col)
{
    // Blocks made in row mode span the sheet's columns, so one column can answer for any other.
    if (m_mode & UG_MULTISELECT_ROW) col = 1;
    return Decide([&](const Block& b) { return col >= b.left && col <= b.right; }, nullptr);
}

// Answers for a row touched by a block, even if the block covers few of its columns.
int CUGMultiSelect::IsRowSelected(long row)
{
    return Decide([&](const Block& b) { return row >= b.top && row <= b.bottom; }, nullptr);
}

int CUGMultiSelect::SetMode(int mode)
{
    // Existing blocks were normalised under the old mode and would not fit the new one.
    ClearAll();
    m_mode = mode;
    return 0;
}

// Without blocks the current cell counts as the selection, and the following GetNextSelected call
// answers 1.
int CUGMultiSelect::GetFirstSelected(int* col, long* row)
{
    if (m_blocks.empty())
    {
        *col = m_GI ? m_GI->m_currentCol : -1;
        *row = m_GI ? m_GI->m_currentRow : -1;
        return 0;
    }
    // The current cell widens the scanned box but is reported only if a block selects it.
    m_enumLeft = m_enumRight = m_GI ? m_GI->m_currentCol : 0;
    m_enumTop = m_enumBottom = m_GI ? m_GI->m_currentRow : 0;
    for (const Block& block : m_blocks)
    {
        m_enumLeft = std::min(m_enumLeft, block.left);
        m_enumTop = std::min(m_enumTop, block.top);
        m_enumRight = std::max(m_enumRight, block.right);
        m_enumBottom = std::max(m_enumBottom, block.bottom);
    }
    m_enumCol = m_enumLeft;
    m_enumRow = m_enumTop;
    m_enumerating = 1;
    return GetNextSelected(col, row);
}

// Resumes where the last call stopped, so the position is moved past a cell before it is returned.
// Columns 1 to 2 selected in rows 5 to 6 come out as row 5 columns 1 and 2, then row 6 columns 1
// and 2.
int CUGMultiSelect::GetNextSelected(int* col, long* row)
{
    if (!m_enumerating) return 1;
    for (; m_enumRow <= m_enumBottom; ++m_enumRow, m_enumCol = m_enumLeft)
    {
        // Here a row is reported once, at the left edge of the box, instead of cell by cell.
        if (m_mode == UG_MULTISELECT_ROW)
        {
            if (m_enumCol != m_enumLeft) continue; // this row was already reported
            if (IsSelected(m_enumLeft, m_enumRow))
            {
                *col = m_enumLeft;
                *row = m_enumRow;
                ++m_enumRow;
                return 0;
            }
            continue;
        }
        for (; m_enumCol <= m_enumRight; ++m_enumCol)
            if (IsSelected(m_enumCol, m_enumRow))
            {
                *col = m_enumCol;
                *row = m_enumRow;
                ++m_enumCol;
                return 0;
            }
    }
    m_enumerating = 0;
    return 1;
}

int CUGMultiSelect::EnumFirstBlock(int* left, long* top, int* right, long* bottom)
{
    m_enumBlock = 0;
    m_enumerating = 1;
    return EnumNextBlock(left, top, right, bottom);
}

// Blocks come in creation order, deselecting ones included; the caller gets no flag with them.
int CUGMultiSelect::EnumNextBlock(int* left, long* top, int* right, long* bottom)
{
    if (!m_enumerating || m_enumBlock >= m_blocks.size())
    {
        m_enumerating = 0;
        return 1;
    }
    const Block& block = m_blocks[m_enumBlock++];
    *left = block.left;
    *top = block.top;
    *right = block.right;
    *bottom = block.bottom;
    return 0;
}
