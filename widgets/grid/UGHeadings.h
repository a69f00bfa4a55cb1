#pragma once
// The top heading, the side heading and the corner button: heading cells drawn from the heading
// default cell and the data source's negative rows and columns.
#include "UGSection.h"

class CUGHeadingBase : public CWnd, public CUGSectionLink
{
public:
    explicit CUGHeadingBase(int section) : m_section(section) {}
    BOOL CreateSection(CWnd* parent, UINT id);
    void Update()
    {
        if (m_hWnd)
        {
            Invalidate(FALSE);
            UpdateWindow();
        }
    }
    // The client rectangle of a heading cell; a joined cell moves to its block's origin.
    int GetCellRect(int* col, long* row, RECT* rect) const;
    // Catches up with a moved view: the top heading follows the left column, the side heading
    // the top row and the current row.
    void Moved();
    // Paints the section into a device context whose origin is the section's top left.
    void DrawSection(CDC* dc);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

    // The heading cell under a point, with its rectangle; false outside every cell.
    bool HitTest(CPoint point, int* col, long* row, RECT* rect) const;
    void Click(int button, int down, CPoint point);

    // Sizing by mouse: which divider or edge the pointer is over, and the drag that follows.
    void DetectDivider(CPoint point);
    void DragDivider(CPoint point);
    void EndSizing(CPoint point);
    // Tells the cell types of the cells in view and the control of a column's final width and
    // applies a changed one.
    void AnnounceColumnWidth(int col);
    void MoveGuide(const RECT& guide);
    void EraseGuide();
    // Moving a column by its heading.
    void DragColumn(CPoint point);
    void DropColumn();

    int m_section;
    BOOL m_sizing = 0;
    BOOL m_hot = 0;
    int m_sizeKind = 0; // 0 a width, 1 a height
    int m_sizeIndex = 0;
    int m_startSize = 0;
    int m_startPos = 0;
    int m_startTotal = 0;
    long m_rowsAbove = 0;
    BOOL m_cornerWidth = 0;
    BOOL m_cornerHeight = 0;
    RECT m_guide = {-1, -1, -1, -1};
    int m_dragCol = -1;
    int m_dropCol = -1;
    BOOL m_buttonDown = 0;
};

class CUGTopHdg : public CUGHeadingBase
{
public:
    CUGTopHdg() : CUGHeadingBase(2) {}
};

class CUGSideHdg : public CUGHeadingBase
{
public:
    CUGSideHdg() : CUGHeadingBase(3) {}
};

class CUGCnrBtn : public CUGHeadingBase
{
public:
    CUGCnrBtn() : CUGHeadingBase(4) {}
};
