#include "UGGrid.h"
#include "UGCtrl.h"
#include <algorithm>

BEGIN_MESSAGE_MAP(CUGGrid, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_CHAR()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_GETDLGCODE()
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CUGGrid::CreateSection(CWnd* parent)
{
    return CreateEx(0, UGSectionWindowClass(), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, UG_GRID_ID);
}

void CUGGrid::RedrawRow(long row)
{
    RECT rect;
    if (m_ctrl->GetCellRect(0, row, &rect) != 0) return;
    CRect client;
    GetClientRect(&client);
    rect.left = 0;
    rect.right = client.right;
    InvalidateRect(&rect, FALSE);
    UpdateWindow();
}

void CUGGrid::RedrawCol(int col)
{
    RECT rect;
    if (m_ctrl->GetCellRect(col, m_GI->m_topRow, &rect) != 0)
    {
        Update();
        return;
    }
    CRect client;
    GetClientRect(&client);
    rect.top = 0;
    rect.bottom = client.bottom;
    InvalidateRect(&rect, FALSE);
    UpdateWindow();
}

void CUGGrid::RedrawCell(int col, long row)
{
    RECT rect;
    if (m_ctrl->GetCellRect(col, row, &rect) != 0) return;
    // Text may run on into the cells to the right.
    CRect client;
    GetClientRect(&client);
    rect.right = client.right;
    InvalidateRect(&rect, FALSE);
    UpdateWindow();
}

void CUGGrid::DrawCells(CDC* dc)
{
    CUGGridInfo* g = m_GI;
    CRect client;
    GetClientRect(&client);
    m_ctrl->OnPrepareDC(dc, nullptr, UG_GRID);
    int maxRight = 0, maxBottom = 0;
    int y = 0;
    long lastRow = -1;
    int lastCol = -1;
    for (long row = 0; row < g->m_numberRows && y < client.bottom; ++row)
    {
        if (row >= g->m_numLockRows && row < g->m_topRow) continue;
        const int height = m_ctrl->GetRowHeight(row);
        int x = 0;
        for (int col = 0; col < g->m_numberCols && x < client.right; ++col)
        {
            if (col >= g->m_numLockCols && col < g->m_leftCol) continue;
            const int width = m_ctrl->GetColumnWidth(col);
            RECT rect = {x, y, x + width, y + height};
            CUGCell cell;
            m_ctrl->GetCellComposed(col, row, &cell);
            CUGCellType* type = m_ctrl->GetCellType(cell.GetCellTypeIndex());
            const int current = (col == g->m_currentCol && row == g->m_currentRow) ? 1 : 0;
            const int selected = (g->m_highlightRowFlag && row == g->m_currentRow) ? 1 : 0;
            type->Draw(dc, &rect, col, row, &cell, selected, current);
            if (current)
            {
                RECT focus = {x, y, x + width, y + height};
                if (!type->DrawFocus(dc, &focus, col, row)) m_ctrl->DrawFocus(dc, &focus);
            }
            x += width;
            lastCol = col;
        }
        if (x > maxRight) maxRight = x;
        y += height;
        lastRow = row;
    }
    maxBottom = y;
    g->m_rightCol = lastCol < 0 ? 0 : lastCol;
    g->m_bottomRow = lastRow < 0 ? 0 : lastRow;
    HBRUSH back = ::CreateSolidBrush(m_ctrl->GetSectionBackColor(UG_GRID));
    RECT beyondRight = {maxRight, 0, client.right, client.bottom};
    RECT beyondBottom = {0, maxBottom, maxRight, client.bottom};
    ::FillRect(dc->GetSafeHdc(), &beyondRight, back);
    ::FillRect(dc->GetSafeHdc(), &beyondBottom, back);
    ::DeleteObject(back);
}

void CUGGrid::OnPaint()
{
    CPaintDC paint(this);
    if (!m_GI || !m_GI->m_paintMode) return;
    CRect client;
    GetClientRect(&client);
    if (m_doubleBuffer && client.Width() > 0 && client.Height() > 0)
    {
        HDC memory = ::CreateCompatibleDC(paint.GetSafeHdc());
        HBITMAP bitmap = ::CreateCompatibleBitmap(paint.GetSafeHdc(), client.Width(), client.Height());
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        DrawCells(CDC::FromHandle(memory));
        ::BitBlt(paint.GetSafeHdc(), 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
        ::SelectObject(memory, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(memory);
    }
    else
    {
        DrawCells(&paint);
    }
}

BOOL CUGGrid::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
}

void CUGGrid::OnLButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    int col;
    long row;
    RECT rect = {};
    BOOL processed = 0;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
    {
        m_GI->m_moveType = 1;
        m_GI->m_moveFlags = flags;
        m_ctrl->GotoCell(col, row);
        m_GI->m_moveType = 0;
        processed = m_ctrl->GetCellTypeAt(col, row)->OnLClick(col, row, 1, &rect, &point);
    }
    m_ctrl->OnCellLClick(col, row, 1, &rect, &point, processed);
}

void CUGGrid::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    int col;
    long row;
    RECT rect = {};
    BOOL processed = 0;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
        processed = m_ctrl->GetCellTypeAt(col, row)->OnLClick(col, row, 0, &rect, &point);
    m_ctrl->OnCellLClick(col, row, 0, &rect, &point, processed);
}

void CUGGrid::OnLButtonDblClk(UINT flags, CPoint point)
{
    (void)flags;
    int col;
    long row;
    RECT rect = {};
    BOOL processed = 0;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
        processed = m_ctrl->GetCellTypeAt(col, row)->OnDblClick(col, row, &rect, &point);
    m_ctrl->OnCellDblClick(col, row, &rect, &point, processed);
}

void CUGGrid::OnRButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    int col;
    long row;
    RECT rect = {};
    BOOL processed = 0;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
    {
        m_GI->m_moveType = 2;
        m_GI->m_moveFlags = flags;
        m_ctrl->GotoCell(col, row);
        m_GI->m_moveType = 0;
        processed = m_ctrl->GetCellTypeAt(col, row)->OnRClick(col, row, 1, &rect, &point);
    }
    m_ctrl->OnCellRClick(col, row, 1, &rect, &point, processed);
    if (m_GI->m_enablePopupMenu)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_ctrl->StartPopupMenu(col, row, &screen, UG_GRID);
    }
}

void CUGGrid::OnRButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    int col;
    long row;
    RECT rect = {};
    BOOL processed = 0;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row, &rect) == 0)
        processed = m_ctrl->GetCellTypeAt(col, row)->OnRClick(col, row, 0, &rect, &point);
    m_ctrl->OnCellRClick(col, row, 0, &rect, &point, processed);
}

void CUGGrid::OnMouseMove(UINT flags, CPoint point)
{
    int col;
    long row;
    BOOL processed = 0;
    if (m_ctrl->GetCellFromPoint(point.x, point.y, &col, &row) == 0)
        processed = m_ctrl->GetCellTypeAt(col, row)->OnMouseMove(col, row, &point, flags);
    m_ctrl->OnCellMouseMove(col, row, &point, flags, processed);
}

void CUGGrid::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    (void)repeat;
    (void)flags;
    const int col = m_GI->m_currentCol;
    const long row = m_GI->m_currentRow;
    BOOL processed = m_ctrl->GetCellTypeAt(col, row)->OnKeyDown(col, row, &key);
    m_ctrl->OnCellKeyDown(&key, processed);
    if (processed) return;
    switch (key)
    {
        case VK_UP: m_ctrl->GotoRow(row - 1); break;
        case VK_DOWN: m_ctrl->GotoRow(row + 1); break;
        case VK_LEFT: m_ctrl->GotoCol(col - 1); break;
        case VK_RIGHT: m_ctrl->GotoCol(col + 1); break;
        case VK_HOME: m_ctrl->GotoRow(0); break;
        case VK_END: m_ctrl->GotoRow(m_GI->m_numberRows - 1); break;
        case VK_PRIOR:
        {
            long rows = m_GI->m_bottomRow - m_GI->m_topRow;
            m_ctrl->GotoRow(std::max<long>(0, row - std::max<long>(1, rows)));
            break;
        }
        case VK_NEXT:
        {
            long rows = m_GI->m_bottomRow - m_GI->m_topRow;
            m_ctrl->GotoRow(std::min<long>(m_GI->m_numberRows - 1, row + std::max<long>(1, rows)));
            break;
        }
        default: break;
    }
}

void CUGGrid::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    (void)repeat;
    (void)flags;
    const int col = m_GI->m_currentCol;
    const long row = m_GI->m_currentRow;
    BOOL processed = m_ctrl->GetCellTypeAt(col, row)->OnKeyUp(col, row, &key);
    m_ctrl->OnCellKeyUp(&key, processed);
}

void CUGGrid::OnChar(UINT key, UINT repeat, UINT flags)
{
    (void)repeat;
    (void)flags;
    const int col = m_GI->m_currentCol;
    const long row = m_GI->m_currentRow;
    BOOL processed = m_ctrl->GetCellTypeAt(col, row)->OnChar(col, row, &key);
    m_ctrl->OnCellChar(&key, processed);
}

void CUGGrid::OnSetFocus(CWnd* oldWnd)
{
    (void)oldWnd;
    m_ctrl->OnSectionSetFocus(UG_GRID);
    Invalidate(FALSE);
}

void CUGGrid::OnKillFocus(CWnd* newWnd)
{
    m_ctrl->OnSectionKillFocus(UG_GRID, newWnd);
    Invalidate(FALSE);
}

UINT CUGGrid::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

BOOL CUGGrid::OnHelpInfo(HELPINFO* info)
{
    (void)info;
    // The program ships no help file; the answer is the owner's to act on.
    m_ctrl->OnHelpRequest(m_GI->m_currentCol, m_GI->m_currentRow, UG_GRID);
    return TRUE;
}
