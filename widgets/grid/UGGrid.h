#pragma once
// The cell area: paints the visible cells through their cell types and reports mouse and key
// input to the control's notifications.
#include "UGSection.h"
#include "UGCell.h"

class CUGGrid : public CWnd, public CUGSectionLink
{
public:
    CUGGrid() = default;
    BOOL CreateSection(CWnd* parent);
    void Update()
    {
        if (m_hWnd)
        {
            Invalidate(FALSE);
            UpdateWindow();
        }
    }
    void RedrawRow(long row);
    void RedrawCol(int col);
    void RedrawCell(int col, long row);
    void SetDoubleBufferMode(BOOL on) { m_doubleBuffer = on; }
    BOOL GetDoubleBufferMode() const { return m_doubleBuffer; }
    // Draws the visible cells into a device context whose origin is the cell area's top left.
    void DrawCells(CDC* dc);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_doubleBuffer = 0;
};
