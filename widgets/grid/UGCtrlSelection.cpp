// The control's side of the selection: enumeration, ranges, row highlighting and the focus mark.
#include "UGCtrl.h"
#include <initializer_list>

int CUGCtrl::GetFirstSelected(int* col, long* row) { return m_GI->m_multiSelect.GetFirstSelected(col, row); }

int CUGCtrl::GetNextSelected(int* col, long* row) { return m_GI->m_multiSelect.GetNextSelected(col, row); }

// Only cell or row selection mode records the block, and StartBlock must come before ExtendBlock
// because it sets the corner the block grows from. The drag position moves to the end cell in any
// mode, and the result is 0 either way.
int CUGCtrl::SelectRange(int startCol, long startRow, int endCol, long endRow)
{
    CUGGridInfo* g = m_GI;
    if (g->m_multiSelectFlag & (UG_MULTISELECT_CELL | UG_MULTISELECT_ROW))
    {
        g->m_multiSelect.StartBlock(startCol, startRow);
        g->m_multiSelect.ExtendBlock(endCol, endRow);
    }
    g->m_dragCol = endCol;
    g->m_dragRow = endRow;
    if (m_CUGGrid.m_hWnd) m_CUGGrid.RedrawRange(startCol, startRow, endCol, endRow);
    return 0;
}

// Swaps the cell bit for the row bit, or back, and leaves the other mode bits as they were.
// fullWidth counts only when switching on; switching off leaves m_highlightRowWidth unchanged.
int CUGCtrl::SetRowHighlight(BOOL on, BOOL fullWidth)
{
    CUGGridInfo* g = m_GI;
    const int mode = g->m_multiSelect.GetMode();
    if (on)
    {
        g->m_highlightRowFlag = 1;
        g->m_multiSelect.SetMode((mode & ~UG_MULTISELECT_CELL) | UG_MULTISELECT_ROW);
        g->m_highlightRowWidth = fullWidth ? 1 : 0;
    }
    else
    {
        g->m_highlightRowFlag = 0;
        g->m_multiSelect.SetMode((mode & ~UG_MULTISELECT_ROW) | UG_MULTISELECT_CELL);
    }
    return 0;
}

int CUGCtrl::DrawFocus(CDC* dc, RECT* rect)
{
    const int col = m_GI->m_currentCol;
    const long row = m_GI->m_currentRow;
    // The cell type gets the first chance to draw; a nonzero result ends the work and goes back to
    // the caller.
    if (const BOOL drawn = GetCellTypeAt(col, row)->DrawFocus(dc, rect, col, row)) return drawn;
    // Shrinks a copy, so the caller's rectangle keeps its size.
    RECT mark = *rect;
    mark.right -= 1;
    mark.bottom -= 1;
    return ::DrawFocusRect(dc->GetSafeHdc(), &mark);
}

namespace
{

struct Pen
{
    HDC dc;
    // Needs at least one point, since the first is read without a check. LineTo leaves out the end
    // pixel, so callers pass an end one pixel beyond the last one they want: x from r - 2 to r
    // paints r - 2 and r - 1.
    void Line(const std::initializer_list<POINT>& points) const
    {
        auto it = points.begin();
        ::MoveToEx(dc, it->x, it->y, nullptr);
        for (++it; it != points.end(); ++it) ::LineTo(dc, it->x, it->y);
    }
};

// One frame: a black line on the edge, a white one inside it, a black one two pixels outside with
// a corner mark at the bottom right, and grey shading; edges at 0 are pulled in so they show.
void DrawFrame(HDC dc, const RECT& rect, HPEN white, HPEN grey)
{
    const Pen pen{dc};
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    {
        const int l1 = l == 0 ? 1 : l, t1 = t == 0 ? 1 : t;
        pen.Line({{l1, t1}, {r - 1, t1}, {r - 1, b - 1}, {l1, b - 1}, {l1, t1 - 1}});
        ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
        pen.Line({{l1 + 1, t1 + 1}, {r - 2, t1 + 1}, {r - 2, b - 2}, {l1 + 1, b - 2}, {l1 + 1, t1}});
    }
    ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    {
        // The outer line runs at l3 - 2: a left edge of 10 puts it at 8, while an edge of 0
        // becomes 2 and puts it at 0, still visible.
        const int l3 = l == 0 ? 2 : l, t3 = t == 0 ? 2 : t;
        pen.Line({{l3 - 2, t3 - 2}, {r + 1, t3 - 2}, {r + 1, b + 1}, {l3 - 2, b + 1}, {l3 - 2, t3 - 3}});
        pen.Line({{r - 2, b - 2}, {r, b - 2}});
        pen.Line({{r + 2, b - 2}, {r + 2, b + 1}});
        pen.Line({{r + 2, b + 1}, {r + 2, b + 2}, {r, b + 2}});
        pen.Line({{r - 2, b + 2}, {r, b + 2}});
    }
    ::SelectObject(dc, white);
    pen.Line({{r + 3, b - 3}, {r - 3, b - 3}, {r - 3, b + 3}});
    ::SelectObject(dc, grey);
    // For an edge at 0 the grey line on that side is skipped and the others are shortened: with t
    // = 0, top becomes 2 and the right line starts at y = 1.
    int top = t, left = l;
    if (t > 0)
        pen.Line({{l - 2, t - 1}, {r + 2, t - 1}});
    else
        top += 2;
    pen.Line({{r, top - 1}, {r, b + 3}});
    if (l > 0)
        pen.Line({{l - 1, b + 1}, {l - 1, top - 2}});
    else
        left += 3;
    pen.Line({{r + 2, b}, {left - 3, b}});
}

} // namespace

void CUGCtrl::DrawRowFocusFrame(CDC* dc, RECT* rect)
{
    HDC hdc = dc->GetSafeHdc();
    // DrawFrame leaves its pens selected. RestoreDC takes them out again before the two CPen
    // objects are destroyed at the end of the method.
    const int saved = ::SaveDC(hdc);
    // This changes the caller's rectangle, even when the blocks are framed instead of it.
    rect->right -= 1;
    rect->bottom -= 1;
    CPen white(PS_SOLID, 1, RGB(0xFF, 0xFF, 0xFF));
    CPen grey(PS_SOLID, 1, RGB(0x78, 0x78, 0x78));
    CUGMultiSelect& selection = m_GI->m_multiSelect;
    const int blocks = selection.GetBlockCount();
    if (m_GI->m_multiSelectFlag && blocks > 0)
    {
        // Around the blocks instead; a side beyond the view lies outside the cell area.
        int left, right;
        long top, bottom;
        int drawn = 0;
        // The enumeration returns 0 while it delivers a block; at most two blocks get a frame,
        // however many are selected.
        for (int more = selection.EnumFirstBlock(&left, &top, &right, &bottom); more == 0 && drawn < 2;
             more = selection.EnumNextBlock(&left, &top, &right, &bottom), ++drawn)
        {
            RECT range;
            GetRangeRect(left, top, right, bottom, &range);
            range.right -= 1;
            range.bottom -= 1;
            DrawFrame(hdc, range, (HPEN)white.GetSafeHandle(), (HPEN)grey.GetSafeHandle());
        }
    }
    else
    {
        DrawFrame(hdc, *rect, (HPEN)white.GetSafeHandle(), (HPEN)grey.GetSafeHandle());
    }
    ::RestoreDC(hdc, saved);
}
