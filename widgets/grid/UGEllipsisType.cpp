/*
 * Draws a text cell with a push button at its right edge and follows the mouse through a click on
 * it. A press on the button stores its cell and rectangle, moves with the mouse button held pop it
 * up or down, and a release while it is down notifies the control. This state sits in the type
 * object and not in the cell, so drawing shows the button pressed only where the cell is current.
 */
#include "UGEllipsisType.h"
#include "UGBuiltInTypes.h"
#include "UGCtrl.h"
#include "GridTheme.h"

namespace
{
// {45858885-D9EB-11D5-9B37-0050BAD44BCD}
const GUID kEllipsisId = {0x45858885, 0xD9EB, 0x11D5, {0x9B, 0x37, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
} // namespace

CUGEllipsisType::CUGEllipsisType()
{
    m_canOverlap = 0;
    m_btnWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_pen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    m_brush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
}

CUGEllipsisType::~CUGEllipsisType() = default;

LPCTSTR CUGEllipsisType::GetName() { return L"Ellipsis Text"; }
LPCUGID CUGEllipsisType::GetTypeId() { return &kEllipsisId; }

int CUGEllipsisType::AdjustEditRect(RECT* rect)
{
    // Keeps the editor clear of the button and of the one-pixel line to its left.
    rect->right -= m_btnWidth + 1;
    return 0;
}

BOOL CUGEllipsisType::OnLClick(int col, long row, int down, RECT* rect, POINT* point)
{
    if (down)
    {
        // With a right edge of 100 and a button 17 wide, x from 84 on hits the button; 83 still
        // belongs to the text.
        if (point->x > rect->right - m_btnWidth)
        {
            m_btnRect = *rect;
            m_btnRect.left = rect->right - m_btnWidth;
            m_btnCol = col;
            m_btnRow = row;
            m_btnDown = 1;
            if (m_ctrl) m_ctrl->RedrawCell(col, row);
            return 1;
        }
        m_btnCol = -1;
        m_btnRow = -1;
        return 0;
    }
    // The release point is not looked at: OnMouseMove has already cleared m_btnDown if the pointer
    // was dragged off the button, so such a release raises no event.
    if (!m_btnDown) return 0;
    NotifyControl(m_ID, col, row, UGCT_ELLIPSISBUTTONCLICK, 0);
    m_btnDown = 0;
    m_btnCol = -1;
    m_btnRow = -1;
    if (m_ctrl) m_ctrl->RedrawCell(col, row);
    return 1;
}

BOOL CUGEllipsisType::OnDblClick(int col, long row, RECT* rect, POINT* point)
{
    (void)col;
    (void)row;
    (void)rect;
    (void)point;
    return 1;
}

BOOL CUGEllipsisType::OnMouseMove(int col, long row, POINT* point, UINT flags)
{
    (void)col;
    (void)row;
    if (!(flags & MK_LBUTTON)) return 0;
    // m_btnRect is kept from the press, so the button goes down again when the pointer returns to
    // it before the release.
    if (::PtInRect(&m_btnRect, *point))
    {
        if (!m_btnDown)
        {
            m_btnDown = 1;
            if (m_ctrl) m_ctrl->RedrawCell(m_btnCol, m_btnRow);
        }
        return 1;
    }
    if (m_btnDown)
    {
        m_btnDown = 0;
        if (m_ctrl) m_ctrl->RedrawCell(m_btnCol, m_btnRow);
    }
    return 0;
}

void CUGEllipsisType::Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current)
{
    if (!m_fixedThemeChoice) m_useThemes = cell->UseThemes() ? 1 : 0;
    if ((cell->GetCellTypeStyle() & UGCT_DROPLISTHIDEBUTTON) && !current)
    {
        CUGCellType::Draw(dc, rect, col, row, cell, selected, current);
        return;
    }
    HDC hdc = dc->GetSafeHdc();
    const bool printer = IsPrinter(dc);
    const double scale = (printer && m_ctrl) ? m_ctrl->m_CUGPrint.m_horizontalScale : 1.0;
    // The cell's own border must be drawn first, because SetBorder below replaces it in the cell
    // with the bevel of the button.
    DrawBorder(dc, rect, rect, cell);
    RECT button = *rect;
    button.left = button.right - (int)(m_btnWidth * scale);
    if (printer) ::InflateRect(&button, -(int)scale, -(int)scale);
    const bool pressed = m_btnDown && current;
    cell->SetBorder(pressed ? UG_BDR_RECESSED : UG_BDR_RAISED);
    RECT inner = button;
    DrawBorder(dc, &button, &inner, cell);

    const int state = pressed ? GridTheme::StatePressed : GridTheme::StateFromFlags(selected, current);
    bool themed = false;
    if (m_useThemes && GridTheme::IsThemed() && GridTheme::DrawBackground(hdc, 0x8000, state, &button))
    {
        themed = true;
        GridTheme::DrawText(hdc, 0x8000, state, L"...", 3, DT_CENTER | DT_VCENTER | DT_SINGLELINE, &button);
    }
    // Without visual styles, or if the themed drawing fails, the button is drawn by hand.
    if (!themed)
    {
        ::SetBkColor(hdc, ::GetSysColor(COLOR_BTNFACE));
        ::FillRect(hdc, &inner, (HBRUSH)m_brush.GetSafeHandle());
        HGDIOBJ oldPen = ::SelectObject(hdc, m_pen.GetSafeHandle());
        ::MoveToEx(hdc, button.left - 1, button.top, nullptr);
        ::LineTo(hdc, button.left - 1, button.bottom);
        ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
        const int height = button.bottom - button.top;
        const int y = button.top + (height / 4) * 3;
        // The three dots span 7 units: a button 17 wide at scale 1 puts them 5, 8 and 11 pixels
        // from its left edge.
        const int A = button.left + ((int)(m_btnWidth * scale) - (int)(7 * scale)) / 2;
        for (int x : {A, A + (int)(3 * scale), A + (int)(6 * scale)})
        {
            ::MoveToEx(hdc, x, y, nullptr);
            ::LineTo(hdc, x, y + (int)(2 * scale));
        }
        ::SelectObject(hdc, oldPen);
    }
    rect->right -= (int)(m_btnWidth * scale) + (int)scale;
    DrawCellText(dc, rect, 0, col, row, cell, selected, current);
}

void CUGEllipsisType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell)
{
    CUGCellType::GetBestSize(dc, size, cell);
    if (!(cell->GetCellTypeStyle() & UGCT_DROPLISTHIDEBUTTON)) size->cx += m_btnWidth;
}
