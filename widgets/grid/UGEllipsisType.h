#pragma once
// A text cell with a small "..." button at its right edge; releasing a press on the button raises
// event 100 to the control.
#include "UGCellType.h"

class CUGEllipsisType : public CUGCellType
{
public:
    CUGEllipsisType();
    ~CUGEllipsisType() override;
    CUGEllipsisType(const CUGEllipsisType&) = delete;
    CUGEllipsisType& operator=(const CUGEllipsisType&) = delete;

    LPCTSTR GetName() override;
    LPCUGID GetTypeId() override;
    int AdjustEditRect(RECT* rect) override;
    BOOL OnLClick(int col, long row, int down, RECT* rect, POINT* point) override;
    BOOL OnDblClick(int col, long row, RECT* rect, POINT* point) override;
    BOOL OnMouseMove(int col, long row, POINT* point, UINT flags) override;
    void Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
    void GetBestSize(CDC* dc, CSize* size, CUGCell* cell) override;

protected:
    int m_btnWidth;
    int m_btnDown = 0;
    long m_btnRow = -1;
    int m_btnCol = -1;
    RECT m_btnRect = {0, 0, 0, 0};
    CPen m_pen;
    CBrush m_brush;
};
