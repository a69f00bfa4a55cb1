#pragma once
// The cells a window of the grid must repaint on its next paint: ranges of cells with their
// bounding box, and single marked cells.
#include <vector>

class CUGDrawHint
{
public:
    // A range of cells, both corners included.
    void AddHint(int startCol, long startRow, int endCol, long endRow);
    void AddHint(int col, long row) { AddHint(col, row, col, row); }
    // Widens the first range to cover the rectangle; starts the list when it is empty.
    void AddToHint(int startCol, long startRow, int endCol, long endRow);
    void SetMarked(int col, long row);
    int IsInvalid(int col, long row) const;
    int IsMarked(int col, long row) const;
    void ClearHints();
    bool IsEmpty() const { return m_ranges.empty() && m_marked.empty(); }

private:
    struct Range
    {
        int startCol;
        long startRow;
        int endCol;
        long endRow;
    };
    struct Cell
    {
        int col;
        long row;
    };
    void Widen(int startCol, long startRow, int endCol, long endRow);

    std::vector<Range> m_ranges;
    std::vector<Cell> m_marked;
    int m_minCol = 0;
    int m_maxCol = 0;
    long m_minRow = 0;
    long m_maxRow = 0;
};
