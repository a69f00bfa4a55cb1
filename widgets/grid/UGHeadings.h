#pragma once
// The top heading, the side heading and the corner button: heading cells drawn from the heading
// default cell and the data source's negative rows and columns.
#include "UGSection.h"
#include "UGDrawHint.h"

class CUGHeadingBase : public CWnd, public CUGSectionLink
{
public:
    explicit CUGHeadingBase(int section) : m_section(section) {}
    BOOL CreateSection(CWnd* parent, UINT id);
    // The outermost heading row (top) or heading column (side) takes what the other ones leave
    // of the heading's size; then the window repaints at once.
    void Update();
    // The client rectangle of a heading cell; a joined cell moves to its block's origin.
    int GetCellRect(int* col, long* row, RECT* rect) const;
    // Catches up with a moved view: the top heading follows the left column, the side heading
    // scrolls its picture after the top row and repaints the old and new current rows.
    void Moved();
    // Paints every heading cell (the corner: its one cell) into a device context whose origin
    // is the section's top left.
    void DrawSection(CDC* dc);
    // Paints only the hinted heading cells; the hints are cleared.
    void DrawHinted(CDC* dc);
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override;

    // The heading cells to paint on the next paint.
    CUGDrawHint m_drawHint;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg BOOL OnToolTipText(UINT id, NMHDR* header, LRESULT* result);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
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

    // The heading cell under a point, with its rectangle; false outside every cell. The corner
    // always answers its cell (-1, -1).
    bool HitTest(CPoint point, int* col, long* row, RECT* rect) const;
    // Reports a click to the cell type and the control, as the section's click table has it.
    enum ClickKind
    {
        LeftClick,
        RightClick,
        DoubleClick
    };
    void Click(ClickKind kind, int down, CPoint point);
    void DrawTopHeading(CDC* dc);
    void DrawSideHeading(CDC* dc);
    void DrawCorner(CDC* dc);
    // The scrolling axis of the heading: columns of the top heading, rows of the side heading.
    int ItemSize(long item) const;
    // Edges of the heading cell (col, row) before joins.
    void PlainCellRect(int col, long row, RECT* rect) const;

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
    long m_lastRowDrawn = 0;
};

class CUGTopHdg : public CUGHeadingBase
{
public:
    CUGTopHdg() : CUGHeadingBase(2) {}
    // Clips its siblings and children, as the cell area does.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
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
