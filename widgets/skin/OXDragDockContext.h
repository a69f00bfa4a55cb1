#pragma once
// COXDragDockContext: the drag of a sizable control bar. While the mouse moves it shows the
// rectangle the bar would take in the dock bar under it (an equal share of the row with the bars
// already there) or the rectangle of its floating frame; Ctrl forces floating, Escape or the right
// button cancels. Resizing a floating bar is the framework's.
#include <afxext.h>

class COXDragDockContext : public CDockContext
{
public:
    explicit COXDragDockContext(CControlBar* pBar);

    void StartDrag(CPoint pt) override;
    void ToggleDocking() override;

    CRect m_rectDrop;     // where the bar goes in the dock bar it is over (screen)
    CRect m_rectTestHorz; // the docking width at the bar's height, following the mouse vertically
    CRect m_rectTestVert; // the docking height at the bar's width, following the mouse sideways
    CDockBar* m_pTargetDockBar;
    CPoint m_ptStart;

    // The drag's steps.
    void Move(CPoint pt);
    void EndDrag();
    void CancelLoop();
    void OnKey(int nChar, BOOL bDown);
    void UpdateState(BOOL* pFlag, BOOL bNewValue);
    DWORD CanDock();
    CDockBar* GetDockBar();
    void DrawFocusRect(BOOL bRemoveRect = FALSE);
    BOOL Track();
};
