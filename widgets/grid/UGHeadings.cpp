#include "UGHeadings.h"
#include "UGCtrl.h"
#include <algorithm>
#include <vector>

BEGIN_MESSAGE_MAP(CUGHeadingBase, CWnd)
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
END_MESSAGE_MAP()

BOOL CUGHeadingBase::CreateSection(CWnd* parent, UINT id)
{
    return CreateEx(0, UGSectionWindowClass(), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

bool CUGHeadingBase::HitTest(CPoint point, int* col, long* row, RECT* rect) const
{
    const CUGGridInfo* g = m_GI;
    *col = -1;
    *row = -1;
    // Heading rows from the topmost (-count) down to -1; heading columns likewise.
    auto headingRows = [&](int y, long* found, int* top, int* bottom)
    {
        int at = 0;
        for (int i = g->m_numberTopHdgRows; i >= 1; --i)
        {
            const int h = g->m_topHdgHeights[i - 1];
            if (y >= at && y < at + h)
            {
                *found = -i;
                *top = at;
                *bottom = at + h;
                return true;
            }
            at += h;
        }
        return false;
    };
    auto headingCols = [&](int x, int* found, int* left, int* right)
    {
        int at = 0;
        for (int i = g->m_numberSideHdgCols; i >= 1; --i)
        {
            const int w = g->m_sideHdgWidths[i - 1];
            if (x >= at && x < at + w)
            {
                *found = -i;
                *left = at;
                *right = at + w;
                return true;
            }
            at += w;
        }
        return false;
    };
    int top = 0, bottom = 0, left = 0, right = 0;
    if (m_section == UG_TOPHEADING)
    {
        if (!headingRows(point.y, row, &top, &bottom)) return false;
        RECT cell;
        long anyRow = g->m_numberRows > 0 ? (long)g->m_topRow : 0;
        for (int c = 0; c < g->m_numberCols; ++c)
        {
            if (c >= g->m_numLockCols && c < g->m_leftCol) continue;
            if (g->m_numberRows > 0 && m_ctrl->GetCellRect(c, anyRow, &cell) == 0 && point.x >= cell.left &&
                point.x < cell.right)
            {
                *col = c;
                left = cell.left;
                right = cell.right;
                break;
            }
        }
        if (g->m_numberRows <= 0)
        {
            int at = 0;
            for (int c = 0; c < g->m_numberCols; ++c)
            {
                if (c >= g->m_numLockCols && c < g->m_leftCol) continue;
                const int w = m_ctrl->GetColumnWidth(c);
                if (point.x >= at && point.x < at + w)
                {
                    *col = c;
                    left = at;
                    right = at + w;
                    break;
                }
                at += w;
            }
        }
        if (*col < 0)
        {
            *row = -1;
            return false;
        }
    }
    else if (m_section == UG_SIDEHEADING)
    {
        if (!headingCols(point.x, col, &left, &right)) return false;
        int c;
        long r;
        RECT cell;
        if (m_ctrl->GetCellFromPoint(0, point.y, &c, &r, &cell) != 0)
        {
            *col = -1;
            return false;
        }
        *row = r;
        top = cell.top;
        bottom = cell.bottom;
    }
    else
    {
        *col = -1;
        *row = -1;
        CRect client;
        GetClientRect(&client);
        *rect = client;
        return true;
    }
    *rect = CRect(left, top, right, bottom);
    return true;
}

int CUGHeadingBase::GetCellRect(int* col, long* row, RECT* rect) const
{
    const CUGGridInfo* g = m_GI;
    if (m_section == UG_TOPHEADING)
    {
        const int index = -*row - 1;
        if (*row >= 0 || index >= g->m_numberTopHdgRows || *col < 0) return 1;
        RECT cell;
        m_ctrl->GetCellRect(*col, 0, &cell);
        int top = 0;
        for (int i = g->m_numberTopHdgRows - 1; i > index; --i) top += g->m_topHdgHeights[i];
        *rect = RECT{cell.left, top, cell.right, top + g->m_topHdgHeights[index]};
        return 0;
    }
    if (m_section == UG_SIDEHEADING)
    {
        const int index = -*col - 1;
        if (*col >= 0 || index >= g->m_numberSideHdgCols || *row < 0) return 1;
        RECT cell;
        m_ctrl->GetCellRect(0, *row, &cell);
        int left = 0;
        for (int i = g->m_numberSideHdgCols - 1; i > index; --i) left += g->m_sideHdgWidths[i];
        *rect = RECT{left, cell.top, left + g->m_sideHdgWidths[index], cell.bottom};
        return 0;
    }
    return 1;
}

void CUGHeadingBase::Moved()
{
    const CUGGridInfo* g = m_GI;
    if (m_section == UG_TOPHEADING && g->m_leftCol != g->m_lastLeftCol) Update();
    if (m_section == UG_SIDEHEADING && (g->m_topRow != g->m_lastTopRow || g->m_currentRow != g->m_lastRow)) Update();
}

void CUGHeadingBase::DrawSection(CDC* dc)
{
    CUGGridInfo* g = m_GI;
    CRect client;
    GetClientRect(&client);
    m_ctrl->OnPrepareDC(dc, nullptr, m_section);
    HBRUSH back = ::CreateSolidBrush(m_ctrl->GetSectionBackColor(m_section));
    ::FillRect(dc->GetSafeHdc(), &client, back);
    ::DeleteObject(back);
    auto drawCell = [&](int col, long row, RECT rect)
    {
        CUGCell cell;
        m_ctrl->GetCellComposed(col, row, &cell);
        m_ctrl->GetCellType(cell.GetCellTypeIndex())->Draw(dc, &rect, col, row, &cell, 0, 0);
    };
    if (m_section == UG_CORNERBUTTON)
    {
        drawCell(-1, -1, client);
        return;
    }
    if (m_section == UG_TOPHEADING)
    {
        int y = 0;
        for (int i = g->m_numberTopHdgRows; i >= 1; --i)
        {
            const int h = g->m_topHdgHeights[i - 1];
            int x = 0;
            for (int c = 0; c < g->m_numberCols && x < client.right; ++c)
            {
                if (c >= g->m_numLockCols && c < g->m_leftCol) continue;
                const int w = m_ctrl->GetColumnWidth(c);
                drawCell(c, -i, RECT{x, y, x + w, y + h});
                x += w;
            }
            y += h;
        }
        return;
    }
    int x = 0;
    for (int i = g->m_numberSideHdgCols; i >= 1; --i)
    {
        const int w = g->m_sideHdgWidths[i - 1];
        int y = 0;
        for (long r = 0; r < g->m_numberRows && y < client.bottom; ++r)
        {
            if (r >= g->m_numLockRows && r < g->m_topRow) continue;
            const int h = m_ctrl->GetRowHeight(r);
            drawCell(-i, r, RECT{x, y, x + w, y + h});
            y += h;
        }
        x += w;
    }
}

void CUGHeadingBase::OnPaint()
{
    CPaintDC paint(this);
    if (!m_GI || !m_GI->m_paintMode) return;
    DrawSection(&paint);
}

BOOL CUGHeadingBase::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
}

void CUGHeadingBase::Click(int button, int down, CPoint point)
{
    int col;
    long row;
    RECT rect = {};
    HitTest(point, &col, &row, &rect);
    BOOL processed = 0;
    if (m_section != UG_CORNERBUTTON && (col != -1 || row != -1) && button != 2)
    {
        CUGCellType* type = m_ctrl->GetCellTypeAt(col, row);
        processed =
            button == 0 ? type->OnLClick(col, row, down, &rect, &point) : type->OnRClick(col, row, down, &rect, &point);
    }
    switch (m_section)
    {
        case UG_TOPHEADING:
            if (button == 0)
                m_ctrl->OnTopHdgLClick(col, row, down, &rect, &point, processed);
            else if (button == 1)
                m_ctrl->OnTopHdgRClick(col, row, down, &rect, &point, processed);
            else
                m_ctrl->OnTopHdgDblClick(col, row, &rect, &point, processed);
            break;
        case UG_SIDEHEADING:
            if (button == 0)
                m_ctrl->OnSideHdgLClick(col, row, down, &rect, &point, processed);
            else if (button == 1)
                m_ctrl->OnSideHdgRClick(col, row, down, &rect, &point, processed);
            else
                m_ctrl->OnSideHdgDblClick(col, row, &rect, &point, processed);
            break;
        default:
            if (button == 0)
                m_ctrl->OnCornerLClick(down, &rect, &point, processed);
            else if (button == 1)
                m_ctrl->OnCornerRClick(down, &rect, &point, processed);
            else
                m_ctrl->OnCornerDblClick(&rect, &point, processed);
            break;
    }
    if (button == 1 && down && m_GI->m_enablePopupMenu)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_ctrl->StartPopupMenu(col, row, &screen, m_section);
    }
}

void CUGHeadingBase::OnLButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    if (m_ctrl->m_CUGGrid.m_hWnd && ::GetFocus() != m_ctrl->m_CUGGrid.m_hWnd) m_ctrl->m_CUGGrid.SetFocus();
    m_buttonDown = 1;
    if (m_hot)
    {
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
        SetCapture();
        int col;
        long row;
        RECT rect;
        if (HitTest(point, &col, &row, &rect) && m_GI->m_enableColSwapping && m_ctrl->OnCanDragColumn(col))
        {
            m_dragCol = col;
            m_dropCol = -1;
        }
    }
    Click(0, 1, point);
}

void CUGHeadingBase::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    m_buttonDown = 0;
    if (m_sizing)
    {
        EndSizing(point);
        return;
    }
    if (m_section == UG_TOPHEADING && m_GI->m_enableColSwapping && m_dragCol >= 0) DropColumn();
    Click(0, 0, point);
    if (::GetCapture() == m_hWnd) ReleaseCapture();
}

void CUGHeadingBase::OnLButtonDblClk(UINT flags, CPoint point)
{
    (void)flags;
    if (m_hot)
    {
        if (m_section == UG_TOPHEADING && m_sizeKind == 0 && m_GI->m_bestFitOnDoubleClick)
        {
            const int col = m_sizeIndex;
            m_ctrl->BestFitColumns(col, col, 20, 1);
            DetectDivider(point);
            AnnounceColumnWidth(col);
            m_sizing = 0;
        }
        return;
    }
    Click(2, 1, point);
}

void CUGHeadingBase::AnnounceColumnWidth(int col)
{
    CUGGridInfo* g = m_GI;
    int width = m_ctrl->GetColumnWidth(col);
    const int before = width;
    for (long row = g->m_topRow; row < g->m_bottomRow; ++row)
        m_ctrl->GetCellTypeAt(col, row)->OnColumnSized(col, row, &width);
    m_ctrl->OnColumnSized(col, &width);
    if (width != before) m_ctrl->SetColumnWidth(col, width);
}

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
    m_guide = RECT{-1, -1, -1, -1};
}

void CUGHeadingBase::DetectDivider(CPoint point)
{
    CUGGridInfo* g = m_GI;
    m_hot = 0;
    m_cornerWidth = m_cornerHeight = 0;
    CRect client;
    GetClientRect(&client);
    if (m_section == UG_CORNERBUTTON)
    {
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
        if (edge - 3 < along && along < edge + 3)
        {
            hit = k;
            break;
        }
        if (edge > limit) break;
    }
    // Dividers across the heading: between heading rows (top) or heading columns (side).
    const int across = top ? point.y : point.x;
    auto detectAcross = [&]() -> bool
    {
        std::vector<int>& sizes = top ? g->m_topHdgHeights : g->m_sideHdgWidths;
        const int n = top ? g->m_numberTopHdgRows : g->m_numberSideHdgCols;
        int position = top ? g->m_topHdgHeight : g->m_sideHdgWidth;
        for (int i = 0; i < n; ++i)
        {
            if (position - 3 < across && across < position + 3)
            {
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
        const int x = std::max<int>(point.x, m_startPos - m_startSize);
        int width = m_startSize + (x - m_startPos);
        for (long row = g->m_topRow; row < g->m_bottomRow; ++row)
            m_ctrl->GetCellTypeAt(col, row)->OnColumnSizing(col, row, &width);
        m_ctrl->OnColumnSizing(col, &width);
        m_ctrl->SetColumnWidth(col, width);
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
        int total = std::max(m_startTotal + delta, 0);
        m_ctrl->OnSideHdgSizing(&total);
        g->m_sideHdgWidth = total;
        m_ctrl->AdjustLayout();
    }
}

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
    if (!(flags & MK_LBUTTON) && m_GI->m_userSizingMode != 0) DetectDivider(point);
}

BOOL CUGHeadingBase::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    (void)wnd;
    (void)hitTest;
    (void)message;
    const CUGGridInfo* g = m_GI;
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
    if (col == m_dragCol && m_dropCol < 0) return;
    int guideX;
    int drop;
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
    const bool first = m_dropCol < 0;
    m_dropCol = drop;
    if (first) Update();
    MoveGuide(RECT{guideX, 0, guideX + 2, g->m_gridHeight});
}

void CUGHeadingBase::DropColumn()
{
    const bool dropped = m_dropCol >= 0;
    const int target = m_dropCol > m_dragCol ? m_dropCol - 1 : m_dropCol;
    EraseGuide();
    if (m_ctrl->OnCanDropColumn(m_dragCol, target))
    {
        m_ctrl->MoveColumn(m_dragCol, m_dropCol, 1);
        m_ctrl->OnColumnMoved(m_dragCol, target);
    }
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
    Click(1, 1, point);
}
void CUGHeadingBase::OnRButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    Click(1, 0, point);
}

BOOL CUGHeadingBase::OnHelpInfo(HELPINFO* info)
{
    (void)info;
    m_ctrl->OnHelpRequest(-1, -1, m_section);
    return TRUE;
}
