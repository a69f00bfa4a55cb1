#include "UGHeadings.h"
#include "UGCtrl.h"

BEGIN_MESSAGE_MAP(CUGHeadingBase, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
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
    Click(0, 1, point);
}
void CUGHeadingBase::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    Click(0, 0, point);
}
void CUGHeadingBase::OnLButtonDblClk(UINT flags, CPoint point)
{
    (void)flags;
    Click(2, 1, point);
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
