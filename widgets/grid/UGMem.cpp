/*
 * Keeps grid cells in doubly linked rows of doubly linked cell nodes and reaches them by walking
 * from a cursor instead of by index. GotoRow and GotoCol move that cursor, and reads, writes and
 * deletions work from where they leave it, even after a failed walk. Nodes carry no numbers, so
 * m_cursorRow and m_cursorCol alone tie a node to its number and must change in step with
 * m_rowNode and m_cellNode. Code that links or frees nodes therefore has to leave the cursor on a
 * live node with the right number.
 */
#include "UGMem.h"
#include "UGCtrl.h"

CUGMem::~CUGMem() { Empty(); }

// Success puts the column cursor back on column 0, so GotoRow must come before GotoCol. On failure
// the cursor rests on the end row nearest to the request, which is where SetCell starts adding
// rows.
int CUGMem::GotoRow(long row)
{
    if (!m_rowNode) return 1;
    while (m_cursorRow != row)
    {
        RowNode* step = m_cursorRow < row ? m_rowNode->next : m_rowNode->prev;
        if (!step)
        {
            m_cellNode = m_rowNode->firstCell;
            m_cursorCol = 0;
            return 1;
        }
        m_rowNode = step;
        m_cursorRow += m_cursorRow < row ? 1 : -1;
    }
    m_cellNode = m_rowNode->firstCell;
    m_cursorCol = 0;
    return 0;
}

// On failure the cursor stays on the last node reached in that direction, and SetCell extends the
// row from there.
int CUGMem::GotoCol(int col)
{
    if (!m_rowNode || !m_rowNode->firstCell) return 1;
    if (!m_cellNode)
    {
        m_cellNode = m_rowNode->firstCell;
        m_cursorCol = 0;
    }
    while (m_cursorCol != col)
    {
        CellNode* step = m_cursorCol < col ? m_cellNode->next : m_cellNode->prev;
        if (!step) return 1;
        m_cellNode = step;
        m_cursorCol += m_cursorCol < col ? 1 : -1;
    }
    return 0;
}

// Walks back without moving the cursor. The number handed out is negative when heading rows exist:
// with the cursor on row 3 and five rows before it, the first row is -2.
CUGMem::RowNode* CUGMem::FirstRowNode(long* number)
{
    if (!m_rowNode) return nullptr;
    RowNode* node = m_rowNode;
    long n = m_cursorRow;
    while (node->prev)
    {
        node = node->prev;
        --n;
    }
    if (number) *number = n;
    return node;
}

// Fills every gap on the way to the target. In an empty store, SetCell(2, 3) makes row 0, appends
// rows 1 to 3, then gives row 3 nodes for columns 0 to 2; rows 0 to 2 get no cell nodes.
int CUGMem::SetCell(int col, long row, CUGCell* cell)
{
    if (!m_rowNode)
    {
        m_rowNode = new RowNode;
        m_cursorRow = 0;
        m_cellNode = nullptr;
        m_cursorCol = 0;
    }
    if (GotoRow(row) != 0)
    {
        while (m_cursorRow < row)
        {
            RowNode* node = new RowNode;
            node->prev = m_rowNode;
            m_rowNode->next = node;
            m_rowNode = node;
            ++m_cursorRow;
        }
        while (m_cursorRow > row)
        {
            RowNode* node = new RowNode;
            node->next = m_rowNode;
            m_rowNode->prev = node;
            m_rowNode = node;
            --m_cursorRow;
        }
        m_cellNode = m_rowNode->firstCell;
        m_cursorCol = 0;
    }
    // Column 0 must exist before GotoCol runs, as the columns on both sides are counted from it.
    if (!m_rowNode->firstCell)
    {
        m_rowNode->firstCell = new CellNode;
        m_cellNode = m_rowNode->firstCell;
        m_cursorCol = 0;
    }
    if (GotoCol(col) != 0)
    {
        while (m_cursorCol < col)
        {
            CellNode* node = new CellNode;
            node->prev = m_cellNode;
            m_cellNode->next = node;
            m_cellNode = node;
            ++m_cursorCol;
        }
        // Heading columns go in front of the column 0 node while firstCell stays put, which keeps
        // column 0 the origin of the count.
        while (m_cursorCol > col)
        {
            CellNode* node = new CellNode;
            node->next = m_cellNode;
            m_cellNode->prev = node;
            m_cellNode = node;
            --m_cursorCol;
        }
    }
    // A cell object is allocated for the target node alone; nodes made to fill the gap keep a null
    // cell and read as missing.
    if (!m_cellNode->cell) m_cellNode->cell = new CUGCell;
    if (cell) cell->CopyInfoTo(m_cellNode->cell);
    return 0;
}

// A null cell pointer turns this into a test for whether a cell is stored.
int CUGMem::GetCell(int col, long row, CUGCell* cell)
{
    if (GotoRow(row) != 0) return 1;
    if (GotoCol(col) != 0) return 1;
    if (!m_cellNode || !m_cellNode->cell) return 1;
    if (cell) cell->AddInfoFrom(m_cellNode->cell);
    return 0;
}

// Rewinds past column 0 first, since heading columns hang before firstCell and would otherwise
// leak. Moves no cursor, so the caller must reset m_cellNode.
void CUGMem::DeleteRowCells(RowNode* node)
{
    CellNode* cellNode = node->firstCell;
    if (!cellNode) return;
    while (cellNode->prev) cellNode = cellNode->prev;
    while (cellNode)
    {
        CellNode* next = cellNode->next;
        if (cellNode->cell)
        {
            cellNode->cell->ClearMemory();
            delete cellNode->cell;
        }
        delete cellNode;
        cellNode = next;
    }
    node->firstCell = nullptr;
}

// A row that does not exist counts as deleted and gives 0. Of rows 0 to 4, deleting row 2 leaves
// the cursor on the old row 3, now numbered 2; deleting row 4 instead leaves it on row 3.
int CUGMem::DeleteRow(long row)
{
    if (GotoRow(row) != 0) return 0;
    RowNode* node = m_rowNode;
    DeleteRowCells(node);
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    if (node->next)
    {
        m_rowNode = node->next; // takes over the deleted row's number
    }
    else if (node->prev)
    {
        m_rowNode = node->prev;
        --m_cursorRow;
    }
    else
    {
        m_rowNode = nullptr;
        m_cursorRow = 0;
    }
    delete node;
    m_cellNode = m_rowNode ? m_rowNode->firstCell : nullptr;
    m_cursorCol = 0;
    return 0;
}

// The row must exist, so this cannot append. The new row starts without cell nodes, and the cursor
// stays on the old node, whose number grows by one.
int CUGMem::InsertRow(long row)
{
    if (GotoRow(row) != 0) return 1;
    RowNode* node = new RowNode;
    node->next = m_rowNode;
    node->prev = m_rowNode->prev;
    if (m_rowNode->prev) m_rowNode->prev->next = node;
    m_rowNode->prev = node;
    ++m_cursorRow;
    return 0;
}

void CUGMem::ShiftDataColumns(int from, int delta)
{
    if (!m_ctrl) return;
    CUGGridInfo* sheet = m_ctrl->m_GI;
    if (!sheet || !sheet->m_colInfo) return;
    for (int i = 0; i < sheet->m_numberCols; ++i)
        if (sheet->m_colInfo[i].dataColumn >= from) sheet->m_colInfo[i].dataColumn += delta;
}

// Links a blank node into each row that reaches the position; shorter rows need none because a
// missing node already reads as no cell.
int CUGMem::InsertCol(int col)
{
    long number = 0;
    RowNode* row = FirstRowNode(&number);
    if (!row) return 1;
    int position = col;
    if (m_ctrl && m_ctrl->m_GI && m_ctrl->m_GI->m_colInfo)
    {
        CUGGridInfo* sheet = m_ctrl->m_GI;
        for (int i = 0; i < sheet->m_numberCols; ++i)
            if (sheet->m_colInfo[i].dataColumn == col)
            {
                position = i;
                break;
            }
    }
    for (; row; row = row->next)
    {
        CellNode* node = row->firstCell;
        if (!node) continue;
        int at = 0;
        while (node && at < position)
        {
            node = node->next;
            ++at;
        }
        while (node && at > position)
        {
            node = node->prev;
            --at;
        }
        if (!node) continue;
        CellNode* fresh = new CellNode;
        fresh->next = node;
        fresh->prev = node->prev;
        if (node->prev) node->prev->next = fresh;
        node->prev = fresh;
        // Without this, firstCell would keep naming the old column 0 node, which has just become
        // column 1.
        if (row->firstCell == node && position == 0) row->firstCell = fresh;
    }
    // Re-anchor: column 0 nodes may have changed.
    m_rowNode = FirstRowNode(&m_cursorRow);
    m_cellNode = m_rowNode ? m_rowNode->firstCell : nullptr;
    m_cursorCol = 0;
    (void)number;
    ShiftDataColumns(position, 1);
    return 0;
}

int CUGMem::DeleteCol(int col)
{
    long number = 0;
    RowNode* row = FirstRowNode(&number);
    if (!row) return 1;
    for (; row; row = row->next)
    {
        CellNode* node = row->firstCell;
        if (!node) continue;
        int at = 0;
        while (node && at < col)
        {
            node = node->next;
            ++at;
        }
        while (node && at > col)
        {
            node = node->prev;
            --at;
        }
        if (!node) continue;
        if (node->cell)
        {
            node->cell->ClearMemory();
            delete node->cell;
            node->cell = nullptr;
        }
        // The last node of a row stays linked and loses just its cell, so firstCell is never left
        // pointing at a freed node.
        if (node->next)
        {
            if (row->firstCell == node) row->firstCell = node->next;
            node->next->prev = node->prev;
            if (node->prev) node->prev->next = node->next;
            delete node;
        }
    }
    // The old m_cellNode may have been freed above. FirstRowNode copies m_cursorRow before writing
    // the result, so the member can be both input and output.
    m_rowNode = FirstRowNode(&m_cursorRow);
    m_cellNode = m_rowNode ? m_rowNode->firstCell : nullptr;
    m_cursorCol = 0;
    (void)number;
    ShiftDataColumns(col, -1);
    return 0;
}

// Frees the cell but keeps its node, because unlinking it would renumber the columns after it.
int CUGMem::DeleteCell(int col, long row)
{
    if (GotoRow(row) != 0 || GotoCol(col) != 0 || !m_cellNode) return 1;
    if (m_cellNode->cell)
    {
        m_cellNode->cell->ClearMemory();
        delete m_cellNode->cell;
        m_cellNode->cell = nullptr;
    }
    return 0;
}

// Runs to the end of each row and frees backwards, which also takes in the heading columns.
// Calling it again on an empty store does nothing.
int CUGMem::Empty()
{
    RowNode* row = FirstRowNode(nullptr);
    while (row)
    {
        RowNode* next = row->next;
        CellNode* node = row->firstCell;
        if (node)
        {
            while (node->next) node = node->next;
            while (node)
            {
                CellNode* prev = node->prev;
                if (node->cell)
                {
                    node->cell->ClearMemory();
                    delete node->cell;
                }
                delete node;
                node = prev;
            }
        }
        delete row;
        row = next;
    }
    m_rowNode = nullptr;
    m_cellNode = nullptr;
    m_cursorRow = 0;
    m_cursorCol = 0;
    return 0;
}

// Leaves the cursor on the last row, so any earlier cursor position is lost.
long CUGMem::GetRowCount()
{
    if (!m_rowNode) return 0;
    while (m_rowNode->next)
    {
        m_rowNode = m_rowNode->next;
        ++m_cursorRow;
    }
    m_cellNode = m_rowNode->firstCell;
    m_cursorCol = 0;
    return m_cursorRow;
}

// Looks left from *col, skipping *col itself and stopping at column 0. With text in columns 1 and
// 4 and *col at 4, it answers 1. When nothing is found *col keeps its value.
int CUGMem::GetPrevNonBlankCol(int* col, long row)
{
    if (!col || GotoRow(row) != 0) return 1;
    // In a row shorter than *col the cursor stops on the last node, and the search begins there.
    if (GotoCol(*col) != 0 && (!m_cellNode || !m_cellNode->cell)) return 1;
    CellNode* node = m_cellNode;
    int at = m_cursorCol;
    while (node && at >= 0)
    {
        if (at != *col && node->cell && node->cell->GetTextLength() > 0)
        {
            *col = at;
            return 0;
        }
        node = node->prev;
        --at;
    }
    return 1;
}
