#pragma once
// What the cell types read when they draw on a printer: scales and the printed column edges.
#include <afxwin.h>
#include <vector>

class CUGCtrl;
class CUGGridInfo;

class CUGPrintInfo
{
public:
    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    double m_horizontalScale = 1.0;
    double m_verticalScale = 1.0;
    BOOL m_printHeadings = 0;
    int m_lastColumn = -1;
    std::vector<int> m_columnRight; // right edge of each printed column, in printer pixels
};
