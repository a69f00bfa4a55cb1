/*
 * Runs the top heading, the side heading and the corner button with one class that branches on
 * m_section. Painting draws the cells hinted in m_drawHint through their cell types, and Moved
 * scrolls the side heading's picture so that few rows need a hint. A mouse move without the left
 * button runs DetectDivider, which fills the sizing fields; the next press then starts sizing,
 * carried on by DragDivider and EndSizing, or becomes a click and perhaps a column drag. Sizes and
 * scroll positions live in the shared CUGGridInfo, so the control must lay out or redraw after
 * they change.
 */
#include "UGHeadings.h"
#include "UGCtrl.h"
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#ifndef WM_HELPHITTEST
// MFC defines this message in a private header; the guard avoids a second definition where that
// header is already included.
#define WM_HELPHITTEST 0x0366
#endif

BEGIN_MESSAGE_MAP(CUGHeadingBase, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
    ON_WM_HELPINFO()
    ON_MESSAGE(WM_HELPHITTEST, &CUGHeadingBase::OnHelpHitTest)
    ON_NOTIFY_EX(TTN_NEEDTEXTW, 0, &CUGHeadingBase::OnToolTipText)
END_MESSAGE_MAP()

BOOL CUGHeadingBase::CreateSection(CWnd* parent, UINT id)
{
    return CreateEx(0, UGSectionWindowClass(), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

BOOL CUGTopHdg::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CUGHeadingBase::PreCreateWindow(cs);
}

int CUGHeadingBase::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1) return -1;
    // The option is read here while the window is being created, so m_GI has to be attached before
    // that for the tips to be enabled.
    if (m_GI && m_GI->m_enableCellTips) EnableToolTips(TRUE);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Geometry

int CUGHeadingBase::ItemSize(long item) const
{
    // Any section but the top heading is measured in rows. The corner has no items, and both
    // HitTest and DetectDivider return for it before they get here.
    return m_section == UG_TOPHEADING ? m_ctrl->GetColumnWidth((int)item) : m_ctrl->GetRowHeight(item);
}

namespace
{
// Walks the heading's own rows (top) or columns (side) from the outermost, -count, to -1.
bool HitAcross(const std::vector<int>& sizes, int count, int pos, long* item, int* start, int* end)
{
    // With sizes {20, 30} and count 2, position 35 passes row -2 at 0 to 30 and hits row -1 at 30
    // to 50. The end is exclusive, so a size of 0 is never hit, and the outputs stay untouched on
    // a miss.
    int at = 0;
    for (int i = count; i >= 1; --i)
    {
        const int size = sizes[i - 1];
        if (pos >= at && at + size > pos)
        {
            *item = -i;
            *start = at;
            *end = at + size;
            return true;
        }
        at += size;
    }
    return false;
}

void EdgesAcross(const std::vector<int>& sizes, int count, long item, int* start, int* end)
{
    // The reverse of HitAcross: with sizes {20, 30}, item -1 has index 0 and lies behind the 30 of
    // item -2, from 30 to 50. The item must be within -count to -1, as the index is not checked.
    const int index = (int)(-item - 1);
    int at = 0;
    for (int i = count - 1; i > index; --i) at += sizes[i];
    *start = at;
    *end = at + sizes[index];
}
} // namespace

// Finds the cell under a client point. On a miss it answers false with column and row at -1 and
// the rectangle unset; the corner is a hit at any point, also with -1, -1. A joined cell is
// answered with the first cell and the rectangle of its block.
bool CUGHeadingBase::HitTest(CPoint point, int* col, long* row, RECT* rect) const
{
    const CUGGridInfo* g = m_GI;
    *col = -1;
    *row = -1;
    if (m_section == UG_CORNERBUTTON)
    {
        CRect client;
        GetClientRect(&client);
        *rect = client;
        return true;
    }
    const bool top = m_section == UG_TOPHEADING;
    // Along the heading: the locked items from 0, then from the first scrolling one.
    const int along = top ? point.x : point.y;
    const long count = top ? g->m_numberCols : g->m_numberRows;
    const long locked = top ? g->m_numLockCols : g->m_numLockRows;
    const long scrollStart = top ? g->m_leftCol : g->m_topRow;
    long item = -1;
    int itemStart = 0, itemEnd = 0;
    int edge = 0;
    // A captured mouse can deliver negative positions; without the test on along, such a point
    // would count as the first item.
    for (long k = 0; k < count && along >= 0; ++k)
    {
        // With 2 locked columns and m_leftCol 5 the walk goes 0, 1, 5, 6. The jump is made forward
        // only, so an unscrolled view runs straight on.
        if (k == locked && k < scrollStart) k = scrollStart;
        if (k >= count) break;
        const int size = ItemSize(k);
        if (edge + size > along)
        {
            item = k;
            itemStart = edge;
            itemEnd = edge + size;
            break;
        }
        edge += size;
    }
    long across = -1;
    int acrossStart = 0, acrossEnd = 0;
    const bool acrossHit =
        top ? HitAcross(g->m_topHdgHeights, g->m_numberTopHdgRows, point.y, &across, &acrossStart, &acrossEnd)
            : HitAcross(g->m_sideHdgWidths, g->m_numberSideHdgCols, point.x, &across, &acrossStart, &acrossEnd);
    if (item < 0 || !acrossHit) return false;
    *col = top ? (int)item : (int)across;
    *row = top ? across : item;
    *rect = top ? RECT{itemStart, acrossStart, itemEnd, acrossEnd} : RECT{acrossStart, itemStart, acrossEnd, itemEnd};
    if (g->m_enableJoins)
    {
        // GetCellRect moves the coordinates it is given to the start of a joined block, so it
        // works on copies, which are taken over when they differ from the plain cell.
        int c = *col;
        long r = *row;
        RECT block;
        if (GetCellRect(&c, &r, &block) == 0 && (c != *col || r != *row || !::EqualRect(&block, rect)))
        {
            *col = c;
            *row = r;
            *rect = block;
        }
    }
    return true;
}

// Computes the rectangle of one cell without regard to joins. With m_lockColWidth 100, m_leftCol 5
// and columns 75 wide, column 7 starts at 100 + 2 * 75 = 250 and ends at 325. The caller must pass
// valid indexes.
void CUGHeadingBase::PlainCellRect(int col, long row, RECT* rect) const
{
    const CUGGridInfo* g = m_GI;
    const bool top = m_section == UG_TOPHEADING;
    const long item = top ? col : row;
    const long locked = top ? g->m_numLockCols : g->m_numLockRows;
    const long scrollStart = top ? g->m_leftCol : g->m_topRow;
    // A scrolling item left of the view gets an empty rectangle at the edge of the locked ones.
    int start = 0;
    if (item < locked)
    {
        for (long k = 0; k < item; ++k) start += ItemSize(k);
    }
    else
    {
        start = top ? g->m_lockColWidth : g->m_lockRowHeight;
        for (long k = scrollStart; k < item; ++k) start += ItemSize(k);
    }
    // The zero size matters for joins: a block whose first cell is scrolled away still begins at
    // the locked edge and reaches to its last cell.
    const int end = (item >= locked && item < scrollStart) ? start : start + ItemSize(item);
    int acrossStart, acrossEnd;
    if (top)
    {
        EdgesAcross(g->m_topHdgHeights, g->m_numberTopHdgRows, row, &acrossStart, &acrossEnd);
        *rect = RECT{start, acrossStart, end, acrossEnd};
    }
    else
    {
        EdgesAcross(g->m_sideHdgWidths, g->m_numberSideHdgCols, col, &acrossStart, &acrossEnd);
        *rect = RECT{acrossStart, start, acrossEnd, end};
    }
}

// Answers 0 with the rectangle filled and column and row moved to the start of a joined block, or
// 1 with everything untouched for the corner and for indexes outside this heading. Heading rows
// and columns are valid from -count to -1.
int CUGHeadingBase::GetCellRect(int* col, long* row, RECT* rect) const
{
    const CUGGridInfo* g = m_GI;
    if (m_section == UG_TOPHEADING)
    {
        if (*row >= 0 || -*row - 1 >= g->m_numberTopHdgRows || *col < 0 || *col >= g->m_numberCols) return 1;
    }
    else if (m_section == UG_SIDEHEADING)
    {
        if (*col >= 0 || -*col - 1 >= g->m_numberSideHdgCols || *row < 0 || *row >= g->m_numberRows) return 1;
    }
    else
    {
        return 1;
    }
    int endCol = *col;
    long endRow = *row;
    if (g->m_enableJoins)
    {
        int startCol = *col;
        long startRow = *row;
        if (m_ctrl->GetJoinRange(&startCol, &startRow, &endCol, &endRow) == 0)
        {
            *col = startCol;
            *row = startRow;
        }
        else
        {
            // Without a join the block is the cell itself; resetting the end drops whatever the
            // call may have left in these variables.
            endCol = *col;
            endRow = *row;
        }
    }
    PlainCellRect(*col, *row, rect);
    if (endCol != *col || endRow != *row)
    {
        RECT last;
        // The block spans from its first to its last cell, so the larger right and bottom edges
        // are taken. A last cell that is scrolled away or hidden cannot make the block smaller.
        PlainCellRect(endCol, endRow, &last);
        rect->right = std::max(rect->right, last.right);
        rect->bottom = std::max(rect->bottom, last.bottom);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Painting

void CUGHeadingBase::Update()
{
    CUGGridInfo* g = m_GI;
    if (g && m_section == UG_TOPHEADING && g->m_numberTopHdgRows > 0)
    {
        // The outermost row takes up what the inner rows leave of the total height, so the rows
        // fill the window. With a total of 50 and an inner row of 20, row -2 gets 30; inner rows
        // that are too high leave it 0.
        const int n = g->m_numberTopHdgRows;
        int others = 0;
        for (int i = 0; i < n - 1; ++i) others += g->m_topHdgHeights[i];
        m_ctrl->SetTopHdgRowHeight(-n, std::max(g->m_topHdgHeight - others, 0));
    }
    if (g && m_section == UG_SIDEHEADING && g->m_numberSideHdgCols > 0)
    {
        // The same for heading columns: the outermost one, -m, gets the rest of the total width.
        const int m = g->m_numberSideHdgCols;
        int others = 0;
        for (int i = 0; i < m - 1; ++i) others += g->m_sideHdgWidths[i];
        m_ctrl->SetSideHdgColWidth(-m, std::max(g->m_sideHdgWidth - others, 0));
    }
    if (m_hWnd)
    {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// Brings the heading in line with a moved view or current cell. The top heading repaints as a
// whole when the left column changed, the side heading scrolls its picture and paints the rest,
// and the corner does nothing.
void CUGHeadingBase::Moved()
{
    CUGGridInfo* g = m_GI;
    if (!m_hWnd || !g) return;
    if (m_section == UG_TOPHEADING)
    {
        if (g->m_leftCol != g->m_lastLeftCol) Update();
        return;
    }
    if (m_section != UG_SIDEHEADING) return;
    if (g->m_topRow == g->m_lastTopRow && g->m_currentRow == g->m_lastRow) return;
    // With a paint still waiting, parts of the picture are out of date and scrolling would carry
    // them along, so the waiting paint is run instead.
    if (GetUpdateRect(NULL))
    {
        UpdateWindow();
        return;
    }
    if (UGWindowCovered(this))
    {
        // Another window lies over the heading: its picture cannot be moved.
        Invalidate(FALSE);
        UpdateWindow();
        return;
    }
    const int m = g->m_numberSideHdgCols;
    // The rows that left the view, as a pixel distance; more than a view repaints everything.
    long distance = 0;
    // Going from top row 10 to 13 with rows of 20 gives a distance of 60 and moves the picture up
    // by 60; going back gives -60 and moves it down. Rows outside the sheet count as 0, since the
    // last top row may no longer exist. Past a full view there is nothing worth moving, so the
    // distance returns to 0 and all rows are hinted.
    const long from = std::min(g->m_lastTopRow, g->m_topRow);
    const long to = std::max(g->m_lastTopRow, g->m_topRow);
    for (long r = from; r < to; ++r)
    {
        distance += (r >= 0 && r < g->m_numberRows) ? m_ctrl->GetRowHeight(r) : 0;
        if (distance > g->m_gridHeight)
        {
            distance = 0;
            m_drawHint.AddHint(-m, 0, -1, g->m_numberRows);
            break;
        }
    }
    if (g->m_topRow < g->m_lastTopRow) distance = -distance;
    CClientDC dc(this);
    if (distance != 0)
    {
        CRect area;
        GetClientRect(&area);
        // Locked rows stay where they are, so the moved area starts below them.
        area.top += g->m_lockRowHeight;
        ::ScrollDC(dc.GetSafeHdc(), 0, -distance, &area, &area, NULL, NULL);
        // Scrolling down uncovers rows from the last one drawn, which is included because it may
        // have been cut off at the bottom edge; scrolling up uncovers rows before the old top row.
        // Hinted rows outside the view draw nothing. m_lastRowDrawn must be read before
        // DrawHinted, which sets it anew.
        if (distance > 0)
            m_drawHint.AddHint(-m, m_lastRowDrawn, -1, g->m_numberRows);
        else
            m_drawHint.AddHint(-m, 0, -1, g->m_lastTopRow);
    }
    // The row left and the row entered are hinted even when nothing scrolled, so that a heading
    // that marks the current row stays right.
    m_drawHint.AddHint(-m, g->m_lastRow, -1, g->m_lastRow);
    m_drawHint.AddHint(-m, g->m_currentRow, -1, g->m_currentRow);
    DrawHinted(&dc);
}

void CUGHeadingBase::DrawSection(CDC* dc)
{
    // A paint repaints every heading cell in the window.
    const CUGGridInfo* g = m_GI;
    if (m_section == UG_TOPHEADING) m_drawHint.AddHint(0, -g->m_numberTopHdgRows, g->m_numberCols, -1);
    if (m_section == UG_SIDEHEADING) m_drawHint.AddHint(-g->m_numberSideHdgCols, 0, -1, g->m_numberRows);
    DrawHinted(dc);
}

void CUGHeadingBase::DrawHinted(CDC* dc)
{
    CUGGridInfo* g = m_GI;
    // Without a default font the DC keeps the font it has, and oldFont stays null so that nothing
    // is put back.
    CFont* oldFont = g->m_defFont ? dc->SelectObject(g->m_defFont) : nullptr;
    if (m_section == UG_TOPHEADING)
        DrawTopHeading(dc);
    else if (m_section == UG_SIDEHEADING)
        DrawSideHeading(dc);
    else
        DrawCorner(dc);
    if (oldFont) dc->SelectObject(oldFont);
    // One drawing uses up the hints; kept, they would make the next Moved draw these cells again.
    m_drawHint.ClearHints();
}

namespace
{
// Draws one heading cell through its cell type; a joined cell draws its block once per paint.
// Answers whether something was drawn.
bool DrawHeadingCell(CUGHeadingBase* heading, CUGCtrl* ctrl, CDC* dc, int col, long row, RECT rect, int selected,
                     std::set<std::pair<int, long>>* drawnBlocks)
{
    // The composed cell tells whether it belongs to a join. If so, the start cell and the whole
    // block's rectangle replace the arguments, so a block is drawn even when its first cell is out
    // of view.
    CUGCell cell;
    ctrl->GetCellComposed(col, row, &cell);
    if (ctrl->m_GI->m_enableJoins && cell.IsPropertySet(UGCELL_JOIN_SET))
    {
        int startCol = col;
        long startRow = row;
        if (heading->GetCellRect(&startCol, &startRow, &rect) == 0)
        {
            // The first hinted part of a block draws all of it; for the other parts the insert
            // fails, because the start cell is already in the set.
            if (!drawnBlocks->insert({startCol, startRow}).second) return false;
            col = startCol;
            row = startRow;
            // Cleared first, so that no property of the covered cell remains in the start cell's
            // composition.
            cell.ClearAll();
            ctrl->GetCellComposed(col, row, &cell);
        }
    }
    if (rect.right - rect.left <= 0) return false;
    // Saving the DC keeps fonts, colours or clipping set by one cell type from reaching the next
    // cell.
    const int saved = dc->SaveDC();
    ctrl->GetCellType(cell.GetCellTypeIndex())->Draw(dc, &rect, col, row, &cell, selected, 0);
    dc->RestoreDC(saved);
    return true;
}
} // namespace

// Draws the hinted cells row by row from the outermost, then fills the strip right of the last
// column. The position advances over unhinted cells too, because the cells after them depend on
// it.
void CUGHeadingBase::DrawTopHeading(CDC* dc)
{
    CUGGridInfo* g = m_GI;
    m_ctrl->OnPrepareDC(dc, nullptr, UG_TOPHEADING);
    std::set<std::pair<int, long>> drawnBlocks;
    int widest = 0;
    int y = 0;
    for (int i = g->m_numberTopHdgRows; i >= 1; --i)
    {
        const long row = -i;
        const int height = g->m_topHdgHeights[i - 1];
        int x = 0;
        for (int col = 0; col < g->m_numberCols; ++col)
        {
            // Leaps from the locked columns to the first scrolling one, in the same way as
            // HitTest, so that what is drawn and what is hit agree.
            if (col == g->m_numLockCols && col < g->m_leftCol) col = g->m_leftCol;
            if (col >= g->m_numberCols) break;
            const int width = m_ctrl->GetColumnWidth(col);
            if (m_drawHint.IsInvalid(col, row))
            {
                // The dragged column looks selected once the drag has found a place to drop, not
                // from the mere press.
                const int selected = (col == m_dragCol && m_dropCol >= 0) ? 1 : 0;
                DrawHeadingCell(this, m_ctrl, dc, col, row, RECT{x, y, x + width, y + height}, selected, &drawnBlocks);
            }
            x += width;
            if (x > g->m_gridWidth) break;
        }
        widest = std::max(widest, x);
        y += height;
    }
    if (widest < g->m_gridWidth)
    {
        CBrush back(m_ctrl->GetSectionBackColor(UG_TOPHEADING));
        RECT strip = {widest, 0, g->m_gridWidth, g->m_topHdgHeight};
        dc->FillRect(&strip, &back);
    }
}

void CUGHeadingBase::DrawSideHeading(CDC* dc)
{
    CUGGridInfo* g = m_GI;
    m_ctrl->OnPrepareDC(dc, nullptr, UG_SIDEHEADING);
    std::set<std::pair<int, long>> drawnBlocks;
    int y = 0;
    // Ends as the last row with a height that the walk reached, hinted or not; Moved begins there
    // after scrolling down.
    m_lastRowDrawn = 0;
    for (long row = 0; row < g->m_numberRows; ++row)
    {
        if (row == g->m_numLockRows && row < g->m_topRow) row = g->m_topRow;
        if (row >= g->m_numberRows) break;
        const int height = m_ctrl->GetRowHeight(row);
        // A hidden row is passed over before it could become m_lastRowDrawn.
        if (height == 0) continue;
        int x = 0;
        for (int i = g->m_numberSideHdgCols; i >= 1; --i)
        {
            const int col = -i;
            const int width = g->m_sideHdgWidths[i - 1];
            if (m_drawHint.IsInvalid(col, row))
                DrawHeadingCell(this, m_ctrl, dc, col, row, RECT{x, y, x + width, y + height}, 0, &drawnBlocks);
            x += width;
        }
        m_lastRowDrawn = row;
        y += height;
        if (y > g->m_gridHeight) break;
    }
    if (y < g->m_gridHeight)
    {
        CBrush back(m_ctrl->GetSectionBackColor(UG_SIDEHEADING));
        RECT strip = {0, y, g->m_sideHdgWidth, g->m_gridHeight};
        dc->FillRect(&strip, &back);
    }
}

void CUGHeadingBase::DrawCorner(CDC* dc)
{
    m_ctrl->OnPrepareDC(dc, nullptr, UG_CORNERBUTTON);
    CRect client;
    GetClientRect(&client);
    CUGCell cell;
    // The corner is addressed as column -1, row -1 and is drawn whole, without asking the hints.
    m_ctrl->GetCellComposed(-1, -1, &cell);
    m_ctrl->GetCellType(cell.GetCellTypeIndex())->Draw(dc, &client, -1, -1, &cell, 0, 0);
}

void CUGHeadingBase::OnPaint()
{
    // Must be constructed before the early return: it validates the update region, and without it
    // Windows would keep sending paint messages while painting is off.
    CPaintDC paint(this);
    CUGGridInfo* g = m_GI;
    if (!g || !g->m_paintMode) return;
    DrawSection(&paint);
}

BOOL CUGHeadingBase::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    // Reporting the background as erased keeps the old picture until the cells and strips are
    // painted over it, which avoids flicker.
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Clicks

void CUGHeadingBase::Click(ClickKind kind, int down, CPoint point)
{
    // Shared by all presses, releases and double clicks that are not sizing. The cell type is
    // asked first, and its answer goes to the control in processed; the control is told in either
    // case.
    int col;
    long row;
    RECT rect = {};
    const bool hit = HitTest(point, &col, &row, &rect);
    if (m_section == UG_CORNERBUTTON)
    {
        // The corner's clicks bypass the cell types. The last argument is 0 here and 1 when the
        // press or release belongs to sizing.
        RECT corner = m_GI->m_cnrBtnRect;
        if (kind == LeftClick)
            m_ctrl->OnCornerLClick(down, &corner, &point, 0);
        else if (kind == RightClick)
            m_ctrl->OnCornerRClick(down, &corner, &point, 0);
        else
            m_ctrl->OnCornerDblClick(&corner, &point, 0);
    }
    else if (hit)
    {
        // The side heading tells its cell types of every click as a left release.
        CUGCellType* type = m_ctrl->GetCellTypeAt(col, row);
        const bool top = m_section == UG_TOPHEADING;
        BOOL processed = 0;
        if (kind == LeftClick)
            processed = type->OnLClick(col, row, down, &rect, &point);
        else if (top && kind == RightClick)
            processed = type->OnRClick(col, row, 0, &rect, &point);
        else if (top)
            processed = type->OnDblClick(col, row, &rect, &point);
        else
            processed = type->OnLClick(col, row, 0, &rect, &point);
        if (kind == LeftClick)
            top ? m_ctrl->OnTopHdgLClick(col, row, down, &rect, &point, processed)
                : m_ctrl->OnSideHdgLClick(col, row, down, &rect, &point, processed);
        else if (kind == RightClick)
            top ? m_ctrl->OnTopHdgRClick(col, row, down, &rect, &point, processed)
                : m_ctrl->OnSideHdgRClick(col, row, down, &rect, &point, processed);
        else
            top ? m_ctrl->OnTopHdgDblClick(col, row, &rect, &point, processed)
                : m_ctrl->OnSideHdgDblClick(col, row, &rect, &point, processed);
    }
    // The menu comes after the click notices and opens on the press. It also opens beside the
    // cells, where column and row are given as -1.
    if (kind == RightClick && down && m_GI->m_enablePopupMenu)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        if (!hit || m_section == UG_CORNERBUTTON)
        {
            col = -1;
            row = -1;
        }
        m_ctrl->StartPopupMenu(col, row, &screen, m_section);
    }
}

void CUGHeadingBase::OnLButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    // Keyboard input belongs to the cell area, so a press on a heading hands the focus there.
    if (m_ctrl->m_CUGGrid.m_hWnd && ::GetFocus() != m_ctrl->m_CUGGrid.m_hWnd) m_ctrl->m_CUGGrid.SetFocus();
    m_buttonDown = 1;
    // m_hot dates from the last move without the left button; the sizing fields stored with it are
    // what the drag will use.
    if (m_hot)
    {
        // A press on a divider or edge starts sizing instead of a click; the corner reports it.
        m_sizing = 1;
        SetCapture();
        if (m_section == UG_CORNERBUTTON)
        {
            RECT rect = m_GI->m_cnrBtnRect;
            m_ctrl->OnCornerLClick(1, &rect, &point, 1);
        }
        return;
    }
    if (m_section == UG_TOPHEADING)
    {
        // The capture lets a column drag go on past the window's edge, where DragColumn scrolls.
        SetCapture();
        int col;
        long row;
        RECT rect;
        if (HitTest(point, &col, &row, &rect) && m_ctrl->OnCanDragColumn(col))
        {
            // This merely prepares a drag: m_dropCol stays -1 until DragColumn finds a place, so a
            // plain click shows no selected column.
            m_dragCol = col;
            m_dropCol = -1;
        }
    }
    Click(LeftClick, 1, point);
}

void CUGHeadingBase::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    m_buttonDown = 0;
    // The release that ends sizing goes to EndSizing and is not passed to a cell type as a click.
    if (m_sizing)
    {
        EndSizing(point);
        return;
    }
    if (m_section == UG_TOPHEADING)
    {
        // The drop comes before the click, whose hit test then sees the columns in their new
        // order.
        if (m_GI->m_enableColSwapping && m_dragCol >= 0) DropColumn();
        m_dragCol = -1;
        m_dropCol = -1;
    }
    Click(LeftClick, 0, point);
    // Checked because a notification may have given the capture to another window in the meantime.
    if (::GetCapture() == m_hWnd) ReleaseCapture();
}

void CUGHeadingBase::OnLButtonDblClk(UINT flags, CPoint point)
{
    (void)flags;
    if (m_hot)
    {
        if (m_section == UG_TOPHEADING && m_sizeKind == 0 && m_GI->m_bestFitOnDoubleClick)
        {
            // Kept in a local because DetectDivider runs after the widths changed and may put
            // another column into m_sizeIndex.
            const int col = m_sizeIndex;
            m_ctrl->BestFitColumns(col, col, 20, 1);
            DetectDivider(point);
            AnnounceColumnWidth(col);
            m_sizing = 0;
        }
        return;
    }
    Click(DoubleClick, 1, point);
}

void CUGHeadingBase::AnnounceColumnWidth(int col)
{
    CUGGridInfo* g = m_GI;
    // Each cell type in the visible rows and then the control may change the width through the
    // pointer, each seeing the value left by the one before. If 80 comes back as 90, the column is
    // set to 90; an unchanged width is not set again.
    int width = m_ctrl->GetColumnWidth(col);
    const int before = width;
    for (long row = g->m_topRow; row < g->m_bottomRow; ++row)
        m_ctrl->GetCellTypeAt(col, row)->OnColumnSized(col, row, &width);
    m_ctrl->OnColumnSized(col, &width);
    if (width != before) m_ctrl->SetColumnWidth(col, width);
}

// DrawFocusRect inverts pixels, so drawing the same rectangle a second time removes it. m_guide
// must therefore hold exactly what is on the screen, with left and right at -1 for no guide.
void CUGHeadingBase::MoveGuide(const RECT& guide)
{
    CUGGrid& area = m_ctrl->m_CUGGrid;
    if (!area.m_hWnd) return;
    CClientDC dc(&area);
    if (m_guide.left != -1 || m_guide.right != -1) dc.DrawFocusRect(&m_guide);
    m_guide = guide;
    dc.DrawFocusRect(&m_guide);
}

void CUGHeadingBase::EraseGuide()
{
    if (m_guide.left == -1 && m_guide.right == -1) return;
    if (m_ctrl->m_CUGGrid.m_hWnd)
    {
        CClientDC dc(&m_ctrl->m_CUGGrid);
        dc.DrawFocusRect(&m_guide);
    }
    // Also reset when the cell area has no window, so that a later guide does not try to remove
    // this one.
    m_guide = RECT{-1, -1, -1, -1};
}

// Decides whether the point is on a divider that may be sized, sets the cursor and stores the
// start of a possible drag. m_sizeKind is 0 for a width and 1 for a height; m_sizeIndex is a data
// column or row, or counts heading rows or columns from 0 at the cells. m_hot stays 0 when nothing
// can be sized.
void CUGHeadingBase::DetectDivider(CPoint point)
{
    CUGGridInfo* g = m_GI;
    m_hot = 0;
    m_cornerWidth = m_cornerHeight = 0;
    CRect client;
    GetClientRect(&client);
    if (m_section == UG_CORNERBUTTON)
    {
        // The last three pixels count as the edge: 37 to 39 in a window 40 wide. Where both edges
        // meet, the width is taken if it may be sized.
        if (point.x > client.Width() - 4 && m_ctrl->OnCanSizeSideHdg())
        {
            m_hot = m_cornerWidth = 1;
            ::SetCursor(g->m_weCursor);
        }
        else if (point.y > client.Height() - 4 && m_ctrl->OnCanSizeTopHdg())
        {
            m_hot = m_cornerHeight = 1;
            ::SetCursor(g->m_nsCursor);
        }
        if (!m_hot) ::SetCursor(g->m_arrowCursor);
        return;
    }
    const bool top = m_section == UG_TOPHEADING;
    // Dividers between the cells along the heading: column edges, or row edges for the side.
    const int along = top ? point.x : point.y;
    const int limit = top ? g->m_gridWidth : g->m_gridHeight;
    const long count = top ? g->m_numberCols : g->m_numberRows;
    const long locked = top ? g->m_numLockCols : g->m_numLockRows;
    const long scrollStart = top ? g->m_leftCol : g->m_topRow;
    auto size = [&](long k)
    {
        return top ? m_ctrl->GetColumnWidth((int)k) : m_ctrl->GetRowHeight(k);
    };
    int edge = 0;
    long hit = -1;
    for (long k = 0; k < count; ++k)
    {
        if (k == locked && k < scrollStart) k = scrollStart;
        if (k >= count) break;
        edge += size(k);
        // Two pixels on either side of the edge count too: for an edge at 75, positions 73 to 77.
        // The first edge that fits ends the search.
        if (edge - 3 < along && along < edge + 3)
        {
            hit = k;
            break;
        }
        if (edge > limit) break;
    }
    // Dividers across the heading: between heading rows (top) or heading columns (side).
    const int across = top ? point.y : point.x;
    // Walks outward from the edge next to the cells. With a total of 50 and sizes {20, 30}, index
    // 0 has its divider at 50 and index 1 at 30.
    auto detectAcross = [&]() -> bool
    {
        std::vector<int>& sizes = top ? g->m_topHdgHeights : g->m_sideHdgWidths;
        const int n = top ? g->m_numberTopHdgRows : g->m_numberSideHdgCols;
        int position = top ? g->m_topHdgHeight : g->m_sideHdgWidth;
        for (int i = 0; i < n; ++i)
        {
            if (position - 3 < across && across < position + 3)
            {
                // A refusal still answers true, which ends the search with m_hot at 0 instead of
                // trying other dividers at this point.
                if (!(top ? m_ctrl->OnCanSizeTopHdg() : m_ctrl->OnCanSizeSideHdg())) return true;
                m_hot = 1;
                m_sizeKind = top ? 1 : 0;
                m_sizeIndex = i;
                m_startSize = sizes[i];
                m_startPos = across;
                m_startTotal = top ? g->m_topHdgHeight : g->m_sideHdgWidth;
                ::SetCursor(top ? g->m_nsCursor : g->m_weCursor);
                return true;
            }
            position -= sizes[i];
        }
        return false;
    };
    // The side heading tries its own column dividers first and the top heading its data columns,
    // so a width wins over a height where the two lie close together.
    if (!top && detectAcross()) return;
    if (hit >= 0)
    {
        // A hidden neighbour is the one pulled open.
        if (hit + 1 < count && size(hit + 1) == 0) ++hit;
        if (!(top ? m_ctrl->OnCanSizeColumn((int)hit) : m_ctrl->OnCanSizeRow(hit))) return;
        m_hot = 1;
        m_sizeKind = top ? 0 : 1;
        m_sizeIndex = (int)hit;
        m_startSize = size(hit);
        m_startPos = along;
        // Needed for uniform heights, where a drag changes all rows above the pointer: y 100 with
        // rows of 20 gives 5. The test prevents a division by zero.
        if (!top && g->m_defRowHeight != 0) m_rowsAbove = point.y / g->m_defRowHeight;
        ::SetCursor(top ? g->m_weCursor : g->m_nsCursor);
        return;
    }
    if (top && detectAcross()) return;
    ::SetCursor(g->m_arrowCursor);
}

void CUGHeadingBase::DragDivider(CPoint point)
{
    CUGGridInfo* g = m_GI;
    if (m_section == UG_CORNERBUTTON)
    {
        if (m_cornerWidth)
        {
            // The corner window starts at 0, so the pointer's position is itself the new size; the
            // lower bound handles a captured pointer left of the window.
            int width = std::max<int>(point.x, 0);
            m_ctrl->OnSideHdgSizing(&width);
            m_ctrl->SetSideHdgWidth(width);
        }
        else if (m_cornerHeight)
        {
            int height = std::max<int>(point.y, 0);
            m_ctrl->OnTopHdgSizing(&height);
            m_ctrl->SetTopHdgHeight(height);
        }
        m_ctrl->AdjustLayout();
        return;
    }
    const bool top = m_section == UG_TOPHEADING;
    if (top && m_sizeKind == 0)
    {
        const int col = m_sizeIndex;
        // The pointer is held at the column's left edge. With a start at 200 and a width of 75, x
        // 100 becomes 125 and gives width 0, while x 230 gives 105.
        const int x = std::max<int>(point.x, m_startPos - m_startSize);
        int width = m_startSize + (x - m_startPos);
        // The cell types of the visible rows may adjust the width first, and the control has the
        // last word before it is applied.
        for (long row = g->m_topRow; row < g->m_bottomRow; ++row)
            m_ctrl->GetCellTypeAt(col, row)->OnColumnSizing(col, row, &width);
        m_ctrl->OnColumnSizing(col, &width);
        m_ctrl->SetColumnWidth(col, width);
        // Mode 1 repaints the heading and marks the new edge with a guide line in the cell area;
        // mode 2 repaints everything at each step.
        if (g->m_userSizingMode == 1)
        {
            Update();
            MoveGuide(RECT{point.x - 1, 0, point.x + 1, g->m_gridHeight});
        }
        else if (g->m_userSizingMode == 2)
        {
            m_ctrl->RedrawAll();
        }
    }
    else if (top)
    {
        // Measured from the start of the drag, not from the last move, so clamping at 0 leaves no
        // lasting error when the pointer comes back.
        const int delta = point.y - m_startPos;
        g->m_topHdgHeights[m_sizeIndex] = std::max(m_startSize + delta, 0);
        int total = std::max(m_startTotal + delta, 0);
        if (m_ctrl->OnTopHdgSizing(&total) == 1)
        {
            g->m_topHdgHeight = total;
            m_ctrl->AdjustLayout();
        }
    }
    else if (m_sizeKind == 1)
    {
        const long row = m_sizeIndex;
        int height;
        // Uniform rows share the distance: with 5 rows above and the pointer at 125, each becomes
        // 25 high. With no rows above, the position itself is the height.
        if (!g->m_uniformRowHeightFlag)
            height = m_startSize + (point.y - m_startPos);
        else
            height = m_rowsAbove ? std::max<int>(point.y, 1) / m_rowsAbove : std::max<int>(point.y, 1);
        height = std::max(height, 0);
        for (int col = g->m_leftCol; col < g->m_rightCol; ++col)
            m_ctrl->GetCellTypeAt(col, row)->OnRowSizing(col, row, &height);
        m_ctrl->OnRowSizing(row, &height);
        m_ctrl->SetRowHeight(row, height);
        if (g->m_userSizingMode == 1)
        {
            Update();
            MoveGuide(RECT{0, point.y - 1, g->m_gridWidth, point.y + 1});
        }
        else if (g->m_userSizingMode == 2)
        {
            m_ctrl->RedrawAll();
        }
    }
    else
    {
        const int delta = point.x - m_startPos;
        g->m_sideHdgWidths[m_sizeIndex] = std::max(m_startSize + delta, 0);
        // The total follows by the same distance as the one column, so the other heading columns
        // keep their widths.
        int total = std::max(m_startTotal + delta, 0);
        m_ctrl->OnSideHdgSizing(&total);
        g->m_sideHdgWidth = total;
        m_ctrl->AdjustLayout();
    }
}

// Ends a drag by reporting the final size, which the receiver may still change through the
// pointer, and gives the capture back. The heading sections also lay out again.
void CUGHeadingBase::EndSizing(CPoint point)
{
    CUGGridInfo* g = m_GI;
    m_sizing = 0;
    if (m_section == UG_CORNERBUTTON)
    {
        if (m_cornerHeight) m_ctrl->OnTopHdgSized(&g->m_topHdgHeight);
        if (m_cornerWidth) m_ctrl->OnSideHdgSized(&g->m_sideHdgWidth);
        RECT rect = g->m_cnrBtnRect;
        m_ctrl->OnCornerLClick(0, &rect, &point, 1);
    }
    else if (m_section == UG_TOPHEADING)
    {
        if (m_sizeKind == 0)
            AnnounceColumnWidth(m_sizeIndex);
        else
            m_ctrl->OnTopHdgSized(&g->m_topHdgHeight);
        // The guide is forgotten rather than inverted again, because the invalidated cell area
        // repaints over it.
        m_guide = RECT{-1, -1, -1, -1};
        if (m_ctrl->m_CUGGrid.m_hWnd) m_ctrl->m_CUGGrid.Invalidate();
        m_ctrl->AdjustLayout();
    }
    else
    {
        if (m_sizeKind == 1)
        {
            const long row = m_sizeIndex;
            int height = m_ctrl->GetRowHeight(row);
            for (int col = g->m_leftCol; col < g->m_rightCol; ++col)
                m_ctrl->GetCellTypeAt(col, row)->OnRowSized(col, row, &height);
            m_ctrl->OnRowSized(row, &height);
            m_ctrl->SetRowHeight(row, height);
        }
        else
        {
            m_ctrl->OnSideHdgSized(&g->m_sideHdgWidth);
        }
        m_guide = RECT{-1, -1, -1, -1};
        m_ctrl->AdjustLayout();
    }
    if (::GetCapture() == m_hWnd) ReleaseCapture();
}

void CUGHeadingBase::OnMouseMove(UINT flags, CPoint point)
{
    // No divider is looked for during sizing, so the fields stored at the start stay valid until
    // the release.
    if (m_sizing)
    {
        DragDivider(point);
        return;
    }
    if (m_section == UG_TOPHEADING && (flags & MK_LBUTTON) && m_GI->m_enableColSwapping && m_dragCol >= 0)
    {
        DragColumn(point);
        return;
    }
    // With the button held, a press that began on a cell cannot turn into sizing when it crosses a
    // divider.
    if (!(flags & MK_LBUTTON) && m_GI->m_userSizingMode != 0) DetectDivider(point);
}

BOOL CUGHeadingBase::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    (void)wnd;
    (void)hitTest;
    (void)message;
    const CUGGridInfo* g = m_GI;
    // Repeats the choice of the last DetectDivider, since Windows asks for the cursor at each
    // mouse move and default handling would restore another one. TRUE ends the handling.
    HCURSOR cursor = g->m_arrowCursor;
    if (m_section == UG_CORNERBUTTON)
    {
        if (m_cornerWidth && m_cornerHeight)
            cursor = ::LoadCursorW(NULL, IDC_SIZENWSE);
        else if (m_cornerWidth)
            cursor = g->m_weCursor;
        else if (m_cornerHeight)
            cursor = g->m_nsCursor;
    }
    else if (m_hot)
    {
        cursor = m_sizeKind == 1 ? g->m_nsCursor : g->m_weCursor;
    }
    ::SetCursor(cursor);
    return TRUE;
}

void CUGHeadingBase::DragColumn(CPoint point)
{
    CUGGridInfo* g = m_GI;
    if (point.x < 0 || point.x > g->m_gridWidth)
    {
        // Removed before the scrolling, which would otherwise move or repaint the picture
        // underneath the guide.
        EraseGuide();
        // Scroll a column at a time until the pointer moves or the button is released; between
        // passes wait for input, at most the drag-scroll pause, and stop once the button is up or
        // the capture is gone.
        for (;;)
        {
            if (!m_buttonDown || ::GetCapture() != m_hWnd) return;
            m_ctrl->MoveLeftCol(point.x < 0 ? UG_LINEUP : UG_LINEDOWN);
            MSG msg;
            while (::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE))
            {
                // These messages are looked at but left in the queue: after the return the normal
                // dispatch delivers them, and a move brings control back here. Others, such as
                // paints, are handled in the loop so that the scrolled view appears.
                if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP || msg.message == WM_QUIT) return;
                ::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE);
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, (DWORD)std::max(1, g->m_dragScrollPause), QS_ALLINPUT);
        }
    }
    int col;
    long row;
    RECT rect;
    if (!HitTest(point, &col, &row, &rect)) return;
    // Within its own column a drag has not begun yet, so a slight movement during a click does
    // nothing.
    if (col == m_dragCol && m_dropCol < 0) return;
    int guideX;
    int drop;
    // The left half means before this column and the right half after it: in a cell from 100 to
    // 200, x 150 puts the guide at 100 and x 151 at 200.
    if (point.x - rect.left <= (rect.right - rect.left) / 2)
    {
        drop = col;
        guideX = rect.left;
    }
    else
    {
        drop = col + 1;
        guideX = rect.right;
    }
    drop = std::min(drop, g->m_numberCols);
    // The first place found repaints the heading, which shows the dragged column as selected.
    // m_dropCol must be set before that, as DrawTopHeading reads it.
    const bool first = m_dropCol < 0;
    m_dropCol = drop;
    if (first) Update();
    MoveGuide(RECT{guideX, 0, guideX + 2, g->m_gridHeight});
}

void CUGHeadingBase::DropColumn()
{
    const bool dropped = m_dropCol >= 0;
    // m_dropCol is a gap in the old order, target the index after the move. Dragging column 2 to
    // gap 5 ends at index 4, because taking it out shifts the others left; dragging 5 to gap 2
    // ends at 2.
    const int target = m_dropCol > m_dragCol ? m_dropCol - 1 : m_dropCol;
    EraseGuide();
    if (m_ctrl->OnCanDropColumn(m_dragCol, target))
    {
        m_ctrl->MoveColumn(m_dragCol, m_dropCol, 1);
        m_ctrl->OnColumnMoved(m_dragCol, target);
    }
    // Cleared before the repaint, so that no column is drawn as selected any more.
    m_dragCol = -1;
    m_dropCol = -1;
    if (dropped)
        m_ctrl->RedrawAll();
    else
        Update();
}

void CUGHeadingBase::OnRButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    // Unlike a left press, a right press on the corner leaves the focus where it is.
    if (m_section != UG_CORNERBUTTON && m_ctrl->m_CUGGrid.m_hWnd && ::GetFocus() != m_ctrl->m_CUGGrid.m_hWnd)
        m_ctrl->m_CUGGrid.SetFocus();
    Click(RightClick, 1, point);
}

void CUGHeadingBase::OnRButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    Click(RightClick, 0, point);
}

// ---------------------------------------------------------------------------------------------
// Tips and help

namespace
{
// One remembered cell and one tip text per window kind, for every grid of the process.
CUGTipMemory g_headingTips[3] = {{-2, -2}, {-2, -2}, {-2, -2}};
// Kept outside the call because the tooltip goes on using the text after the handler has returned.
CString g_headingTipTexts[3];
// Relies on the three section numbers being consecutive from UG_TOPHEADING, giving 0 to 2 for the
// arrays above.
int KindIndex(int section) { return section - UG_TOPHEADING; }
} // namespace

INT_PTR CUGHeadingBase::OnToolHitTest(CPoint point, TOOLINFO* info) const
{
    int col;
    long row;
    RECT rect;
    const bool hit = HitTest(point, &col, &row, &rect);
    return UGToolHitTest(this, &g_headingTips[KindIndex(m_section)], hit, col, row, info);
}

BOOL CUGHeadingBase::OnToolTipText(UINT id, NMHDR* header, LRESULT* result)
{
    (void)id;
    (void)result;
    int col;
    long row;
    RECT rect;
    // The request carries no position, so the cell is looked up again under the cursor.
    if (!HitTest(UGCursorIn(this), &col, &row, &rect)) return FALSE;
    CString& text = g_headingTipTexts[KindIndex(m_section)];
    if (m_ctrl->OnGetTipText(col, row, m_section, &text) != 1) return FALSE;
    UGSetTipText(header, text, m_section == UG_CORNERBUTTON);
    return TRUE;
}

LRESULT CUGHeadingBase::OnHelpHitTest(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    int col;
    long row;
    RECT rect;
    // The casts to short keep negative coordinates negative. A miss is passed on too, with column
    // and row at -1.
    HitTest(CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)), &col, &row, &rect);
    return (LRESULT)m_ctrl->OnHelpRequest(col, row, m_section);
}

BOOL CUGHeadingBase::OnHelpInfo(HELPINFO* info)
{
    // Help for a menu item is left to others; the position used below is in screen coordinates and
    // must be converted first.
    if (info->iContextType != HELPINFO_WINDOW) return FALSE;
    CPoint point = info->MousePos;
    ScreenToClient(&point);
    int col;
    long row;
    RECT rect;
    HitTest(point, &col, &row, &rect);
    UGStartHelp(m_ctrl->OnHelpRequest(col, row, m_section));
    return TRUE;
}
