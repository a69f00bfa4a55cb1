#pragma once
// The selection of one sheet: rectangular blocks of cells, started, extended, added to and
// toggled by mouse and keyboard, tested cell by cell and enumerated.
#include <cstddef>
#include <vector>

class CUGCtrl;
class CUGGridInfo;

// Mode word bits.
enum
{
    UG_MULTISELECT_CELL = 0x1,
    UG_MULTISELECT_ROW = 0x2,
    UG_MULTISELECT_FIRSTDECIDES = 0x10,
};

class CUGMultiSelect
{
public:
    CUGMultiSelect() = default;
    virtual ~CUGMultiSelect() = default;
    void Link(CUGCtrl* ctrl, CUGGridInfo* sheet)
    {
        m_ctrl = ctrl;
        m_GI = sheet;
    }

    virtual int ClearAll();
    virtual int StartBlock(int col, long row);
    virtual int ExtendBlock(int col, long row);
    virtual int OnClick(int col, long row, unsigned int keyFlags);
    virtual int OnRightClick(int col, long row, unsigned int keyFlags);
    virtual int OnKeyMove(int col, long row);
    virtual int OnDragMove(int col, long row, unsigned int keyFlags);
    virtual int ToggleCell(int col, long row);
    virtual int GetStartCell(int* col, long* row);
    virtual int GetCurrentBlock(int* left, long* top, int* right, long* bottom);
    virtual int GetTotalRange(int* left, long* top, int* right, long* bottom);
    virtual int GetBlockCount() { return (int)m_blocks.size(); }
    virtual int IsSelected(int col, long row, int* block = nullptr);
    virtual int IsColSelected(int col);
    virtual int IsRowSelected(long row);
    virtual int SetMode(int mode);
    virtual int GetMode() { return m_mode; }
    virtual int GetFirstSelected(int* col, long* row);
    virtual int GetNextSelected(int* col, long* row);
    virtual int EnumFirstBlock(int* left, long* top, int* right, long* bottom);
    virtual int EnumNextBlock(int* left, long* top, int* right, long* bottom);

private:
    struct Block
    {
        int startCol;
        int endCol;
        long startRow;
        long endRow;
        int left;
        int right;
        long top;
        long bottom;
        int selected;
    };
    void Normalise(Block& block) const;
    void AddBlock(int col, long row, int selected);
    // Asks the cell area to repaint every block before they are cleared.
    void RepaintAll();
    // The flag of the deciding block among those for which holds(block) is true; -1 when none.
    template <typename Holds> int Decide(Holds holds, int* index) const;

    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    std::vector<Block> m_blocks; // in creation order; the newest is the last
    int m_active = 0;
    int m_startCol = -1;
    long m_startRow = -1;
    int m_mode = 0;
    int m_lastCol = -1;
    long m_lastRow = -1;
    int m_enumLeft = 0;
    long m_enumTop = 0;
    int m_enumRight = 0;
    long m_enumBottom = 0;
    int m_enumCol = 0;
    long m_enumRow = 0;
    int m_enumerating = 0;
    std::size_t m_enumBlock = 0;
};
