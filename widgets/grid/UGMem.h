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
