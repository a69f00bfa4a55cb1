#pragma once
// The cell area: paints the hinted cells through their cell types, scrolls its picture after view
// changes, and turns mouse and keyboard input into cell-type calls, notifications and moves.
#include "UGSection.h"
#include "UGCell.h"
#include "UGDrawHint.h"
#include <memory>

// Tips of the grid's windows: each window kind remembers the last cell it was asked about, and
// a tip is registered only from the second hit test over the same cell, so that moving to
// another cell first puts the visible tip away.
struct CUGTipMemory
{
    int col;
    long row;
};
// The framework's tool hit test for a grid window that shows the tip of one cell (hit false: no
// cell under the point). 1 registers the whole window as the tool, -1 none.
INT_PTR UGToolHitTest(const CWnd* wnd, CUGTipMemory* memory, bool hit, int col, long row, TOOLINFO* info);
// Hands a tip text to the tooltip that asked for it; the text must outlive the call.
void UGSetTipText(NMHDR* header, const CString& text, bool longShow);
// The cursor position in a window's client coordinates (where a tooltip asks about).
CPoint UGCursorIn(const CWnd* wnd);
// The grid windows' help: the application's help with a context, as asked for by WM_HELP.
void UGStartHelp(DWORD context);
// Whether another window covers part of `wnd`, so that its picture cannot be scrolled.
bool UGWindowCovered(const CWnd* wnd);

class CUGGrid : public CWnd, public CUGSectionLink
{
public:
    CUGGrid() = default;
    BOOL CreateSection(CWnd* parent);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual CScrollBar* GetScrollBarCtrl(int bar) const;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override;

    // Repaints the whole cell area now.
    void Refresh();
    void Update() { Refresh(); }
    void RedrawRow(long row);
    void RedrawCol(int col);
    void RedrawCell(int col, long row);
    void RedrawRange(int startCol, long startRow, int endCol, long endRow);
    // Repaints after a move of the view or of the current cell, scrolling the picture when no
    // other window covers the cell area.
    void Moved();
    // 1 when the back buffer could not be made (off-screen painting is then off).
    int SetDoubleBufferMode(int mode);
    BOOL GetDoubleBufferMode() const { return m_doubleBuffer; }
    // Paints the hinted cells into the window DC, through the memory DC when back-buffering; the
    // focus mark goes onto the window DC.
    void DrawCells(CDC* dc, CDC* memory = nullptr);

    // The cells to paint on the next paint.
    CUGDrawHint m_drawHint;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg int OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
    afx_msg void OnChar(UINT key, UINT repeat, UINT flags);
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The drag-selection loop of a held left button; it ends when a move or a release is waiting,
    // the button went up or the capture was lost.
    void DragSelect(CPoint point);
    void HintCurrent(int col, long row);
    // The cell under a released button and its type's answer to the release.
    BOOL ReleaseClick(bool right, CPoint point, int* col, long* row, RECT* rect);
    bool EditInProgress() const;

    BOOL m_buttonDown = 0;
    std::unique_ptr<CBitmap> m_backBuffer;
    BOOL m_doubleBuffer = 0;
    CUGCell m_cell;
    int m_keyRepeatCount = 0;
    BOOL m_hasFocus = 0;
    BOOL m_cellTypePressed = 0;
};
