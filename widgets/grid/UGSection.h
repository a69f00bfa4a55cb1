#pragma once
// What every part window of the grid keeps: the control and its current sheet.
#include <afxwin.h>

class CUGCtrl;
class CUGGridInfo;

struct CUGSectionLink
{
    CUGCtrl* m_ctrl = nullptr;
    CUGGridInfo* m_GI = nullptr;
    void Link(CUGCtrl* ctrl, CUGGridInfo* sheet)
    {
        m_ctrl = ctrl;
        m_GI = sheet;
    }
};

// The window class of the grid's part windows: double clicks, arrow cursor, no background brush.
LPCTSTR UGSectionWindowClass();
