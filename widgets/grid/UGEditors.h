#pragma once
// The two in-place editors of the grid: plain multi-line text and masked single-line text.
#include <afxwin.h>

class CUGCtrl;

class CUGEdit : public CEdit
{
public:
    BOOL CreateEditor(CWnd* parent);
    CUGCtrl* m_ctrl = nullptr;
};

class CUGMaskedEdit : public CEdit
{
public:
    BOOL CreateEditor(CWnd* parent);
    CUGCtrl* m_ctrl = nullptr;
};
