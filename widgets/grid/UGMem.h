#pragma once
// The in-memory data source: rows of cells in doubly linked lists, walked from a cursor. Row 0 is
// the first row ever made; heading rows and columns hang before row 0 and column 0.
#include "UGDataSource.h"

class CUGMem : public CUGDataSource
{
public:
    CUGMem() = default;
    ~CUGMem() override;
    CUGMem(const CUGMem&) = delete;
    CUGMem& operator=(const CUGMem&) = delete;

    long GetRowCount() override;
    int AppendRow() override { return 0; }
    int AppendCol() override { return 0; }
    int InsertRow(long row) override;
    int InsertCol(int col) override;
    int DeleteRow(long row) override;
    int DeleteCol(int col) override;
    int DeleteCell(int col, long row) override;
    int Empty() override;
    int GetCell(int col, long row, CUGCell* cell) override;
    int SetCell(int col, long row, CUGCell* cell) override;
    int GetPrevNonBlankCol(int* col, long row) override;

    // Searches from the cell after (col, row): 0 and the cell found, 1 when nothing matches.
    // Flags: 0x1 the text may be part of the cell's text, 0x2 case is ignored, 0x4 backwards,
    // 0x8 across (column after column within a row).
    int FindFirst(CString* text, int* col, long* row, long flags) override;
    int FindNext(CString* text, int* col, long* row, int flags) override;
    int SortByColumn(int col, int flags) override;
    int SortByColumns(int* cols, int count, int flags) override;
    // A stable sort of rows first..last by the given data columns through the control's
    // CompareCells (flag 0x2 descending); 1 when there is nothing to sort, else 0.
    int SortRows(long first, long last, int* cols, int count, int flags);

    // Cursor walks: 0 when the row (column) was reached, 1 otherwise.
    int GotoRow(long row);
    int GotoCol(int col);

protected:
    struct CellNode
    {
        CUGCell* cell = nullptr;
        CellNode* next = nullptr;
        CellNode* prev = nullptr;
    };
    struct RowNode
    {
        CellNode* firstCell = nullptr; // the column-0 node
        RowNode* next = nullptr;
        RowNode* prev = nullptr;
        void* sortKeys = nullptr;
    };

    void DeleteRowCells(RowNode* node);
    // The stored cell of a row in a data column, or null.
    static CUGCell* StoredCell(RowNode* node, int col);
    // -1, 0 or 1 as row a's keys sort against row b's; equal keys count as a after b.
    int CompareKeys(RowNode* a, RowNode* b, int count, int flags);
    RowNode* FirstRowNode(long* number);
    // Adjusts the data columns of the owning control's current sheet at and after `from`.
    void ShiftDataColumns(int from, int delta);

    long m_cursorRow = 0;
    RowNode* m_rowNode = nullptr;
    int m_cursorCol = 0;
    CellNode* m_cellNode = nullptr;
    int m_findCol = 0;
    long m_findRow = 0;
};
