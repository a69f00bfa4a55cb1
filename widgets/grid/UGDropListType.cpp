/*
 * Draws a cell with a drop-down button at its right edge and opens a list box of choices for it. A
 * click on the button, or Enter or Ctrl+Down, records the cell in m_dropCol and m_dropRow and
 * calls StartDropList, which reads the items from the cell's label and shows the list. The same
 * pair lets a second click on the button close the list, and losing the focus resets it to -1. One
 * list box object, owned by the type, serves its cells in turn.
 */
#include "UGBuiltInTypes.h"
#include "UGCtrl.h"
#include "UGLstBox.h"
#include <afxcoll.h>
#include "GridTheme.h"
#include <algorithm>

namespace
{
// {1667A6A0-F746-11D0-9C7F-0080C83F712F}
const GUID kDropListId = {0x1667A6A0, 0xF746, 0x11D0, {0x9C, 0x7F, 0x00, 0x80, 0xC8, 0x3F, 0x71, 0x2F}};
} // namespace

CUGDropListType::CUGDropListType()
{
    m_canOverlap = 0;
    m_useThemes = 1;
    m_buttonWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_facePen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    m_faceBrush.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    m_listBox = new CUGLstBox;
}

CUGDropListType::~CUGDropListType() { delete m_listBox; }

LPCTSTR CUGDropListType::GetName() { return L"DropList"; }
LPCUGID CUGDropListType::GetTypeId() { return &kDropListId; }

int CUGDropListType::AdjustEditRect(RECT* rect)
{
    rect->right -= m_buttonWidth + 1;
    return 0;
}

void CUGDropListType::DestroyList()
{
    if (!m_listBox || !m_listBox->m_hWnd || !::IsWindow(m_listBox->m_hWnd)) return;
    m_listBox->ShowWindow(SW_HIDE);
    m_listBox->Close();
}

// Draws the button first, then shrinks the rectangle and draws the text in what remains. Drawing
// without a theme writes the button's border style into the caller's cell, so the cell passed in
// is changed.
void CUGDropListType::Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current)
{
    if (!m_fixedThemeChoice) m_useThemes = cell->UseThemes() ? 1 : 0;
    // With the hide style only the current cell shows a button; the others are drawn as plain
    // cells over their full width.
    if ((cell->GetCellTypeStyle() & UGCT_DROPLISTHIDEBUTTON) && !current)
    {
        CUGCellType::Draw(dc, rect, col, row, cell, selected, current);
        return;
    }
    HDC hdc = dc->GetSafeHdc();
    const bool printer = IsPrinter(dc);
    // The button width is in screen pixels, so printing multiplies it by the print scale: 17 at a
    // scale of 4 becomes 68.
    const double scale = (printer && m_ctrl) ? m_ctrl->m_CUGPrint.m_horizontalScale : 1.0;
    const int buttonWidth = (int)(m_buttonWidth * scale);
    const LONG left = rect->left;

    RECT button = *rect;
    button.left = button.right - buttonWidth;
    const int state = GridTheme::StateFromFlags(selected, current);
    bool themed = false;
    if (m_useThemes)
        themed = GridTheme::DrawBackground(hdc, UGCELL_THEME_CELL, state, &button) &&
                 GridTheme::DrawBackground(hdc, 256, state, &button);
    // Also taken when either theme part fails, so a half-drawn themed button is painted over.
    if (!themed)
    {
        DrawBorder(dc, rect, rect, cell);
        button = *rect;
        button.left = button.right - (int)(scale * m_buttonWidth);
        if (printer) ::InflateRect(&button, -(int)scale, -(int)scale);
        cell->SetBorder((m_pressed && current) ? UG_BDR_RECESSED : UG_BDR_RAISED);
        RECT inner = button;
        DrawBorder(dc, &button, &inner, cell);
        ::FillRect(hdc, &inner, (HBRUSH)m_faceBrush.GetSafeHandle());
        HGDIOBJ oldPen = ::SelectObject(hdc, m_facePen.GetSafeHandle());
        ::MoveToEx(hdc, button.left - 1, button.top, nullptr);
        ::LineTo(hdc, button.left - 1, button.bottom);

        const int L = button.left, T = button.top;
        const int w = button.right - button.left, h = button.bottom - button.top;
        if (printer)
        {
            // The points are fractions of the button: one 20 wide and 24 high gets an arrow from L
            // + 6 to L + 14 at T + 10, with its tip at L + 10, T + 14.
            POINT points[3] = {
                {L + 3 * w / 10, T + 5 * h / 12}, {L + 7 * w / 10, T + 5 * h / 12}, {L + w / 2, T + 7 * h / 12}};
            ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
            HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(BLACK_BRUSH));
            ::Polygon(hdc, points, 3);
            ::SelectObject(hdc, oldBrush);
            ::MoveToEx(hdc, L, T, nullptr);
            ::LineTo(hdc, button.right, T);
        }
        else
        {
            // Centres an arrow five pixels wide and three high: a button 17 wide and 20 high gives
            // A = L + 6 and B = T + 8. LineTo leaves out its end point, so the rows are 5, 3 and 1
            // pixels long.
            const int A = L + (int)((m_buttonWidth * scale - 5) / 2);
            const int B = T + (h - 3) / 2;
            const bool readOnly = cell->GetReadOnly() != 0;
            CPen grey(PS_SOLID, 1, RGB(128, 128, 128));
            ::SelectObject(hdc, readOnly ? grey.GetSafeHandle() : ::GetStockObject(BLACK_PEN));
            ::MoveToEx(hdc, A, B, nullptr);
            ::LineTo(hdc, A + 5, B);
            ::MoveToEx(hdc, A + 1, B + 1, nullptr);
            ::LineTo(hdc, A + 4, B + 1);
            ::MoveToEx(hdc, A + 2, B + 2, nullptr);
            ::LineTo(hdc, A + 3, B + 2);
            if (readOnly)
            {
                // The engraved look: a white edge below the grey arrow.
                ::SelectObject(hdc, ::GetStockObject(WHITE_PEN));
                ::MoveToEx(hdc, A + 3, B + 2, nullptr);
                ::LineTo(hdc, A + 5, B);
                ::MoveToEx(hdc, A + 3, B + 3, nullptr);
                ::LineTo(hdc, A + 6, B);
            }
        }
        ::SelectObject(hdc, oldPen);
    }
    rect->left = left;
    rect->right -= (int)(m_buttonWidth * scale + 1);
    DrawCellText(dc, rect, 0, col, row, cell, selected, current);
}

// A press on the button opens the list, or closes it when it was opened for this same cell; the
// release only clears the pressed look. With multiple selection on, a click with Shift or Ctrl
// held returns before the button is looked at.
BOOL CUGDropListType::OnLClick(int col, long row, int down, RECT* rect, POINT* point)
{
    if (!m_ctrl) return 0;
    if (m_ctrl->m_GI->m_multiSelectFlag && (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0)) return 1;
    if (down)
    {
        if (point->x > rect->right - m_buttonWidth)
        {
            if (col != m_dropCol || row != m_dropRow)
            {
                m_buttonRect = *rect;
                m_buttonRect.left = rect->right - m_buttonWidth;
                m_pressed = 1;
                m_dropCol = col;
                m_dropRow = row;
                m_ctrl->RedrawCell(col, row);
                StartDropList();
                return 1;
            }
            m_dropCol = -1;
            m_dropRow = -1;
            DestroyList();
            return 0;
        }
        if (m_dropCol == -2)
        {
            m_dropCol = -1;
            m_dropRow = -1;
        }
        return 0;
    }
    if (m_pressed)
    {
        m_pressed = 0;
        m_ctrl->RedrawCell(col, row);
        return 1;
    }
    return 0;
}

BOOL CUGDropListType::OnDblClick(int col, long row, RECT* rect, POINT* point)
{
    // Windows reports the second press of a quick pair as a double click, so it is handled as a
    // press; otherwise a fast second click on the button would be lost.
    if (point->x > rect->right - m_buttonWidth) return OnLClick(col, row, 1, rect, point);
    return 0;
}

BOOL CUGDropListType::OnKeyDown(int col, long row, UINT* key)
{
    if (*key == VK_RETURN || (*key == VK_DOWN && ::GetKeyState(VK_CONTROL) < 0))
    {
        m_dropCol = col;
        m_dropRow = row;
        StartDropList();
        *key = 0;
        return 1;
    }
    return 0;
}

BOOL CUGDropListType::OnChar(int col, long row, UINT* character)
{
    (void)col;
    (void)row;
    return *character == 13 ? 1 : 0;
}

BOOL CUGDropListType::OnMouseMove(int col, long row, POINT* point, UINT flags)
{
    (void)col;
    (void)row;
    if (!(flags & MK_LBUTTON)) return 1;
    const bool inside = ::PtInRect(&m_buttonRect, *point) != FALSE;
    if (inside != (m_pressed != 0))
    {
        m_pressed = inside ? 1 : 0;
        if (m_ctrl) m_ctrl->RedrawCell(m_dropCol, m_dropRow);
    }
    return 0;
}

void CUGDropListType::OnKillFocus(int col, long row, CUGCell* cell)
{
    (void)col;
    (void)row;
    (void)cell;
    m_dropCol = -1;
    m_dropRow = -1;
    DestroyList();
}

// Opens the list for the cell in m_dropCol and m_dropRow. A result of 1 means that it did not
// open; 0 comes back when it did, and also for a read-only cell.
int CUGDropListType::StartDropList()
{
    if (!m_ctrl || !m_listBox) return 1;
    if (m_listBox->m_HasFocus) return 1;
    CUGCell cell;
    m_ctrl->GetCellComposed(m_dropCol, m_dropRow, &cell);
    if (cell.GetReadOnly()) return 0;
    m_dropCol = m_ctrl->GetCurrentCol();
    m_dropRow = m_ctrl->GetCurrentRow();

    // The items: every piece of the label that a line feed ends.
    CStringList items(10);
    CString label;
    if (LPCTSTR text = cell.GetLabel()) label = text;
    // The label Red, line feed, Blue, line feed gives two items; without the last line feed Blue
    // is left out.
    int start = 0;
    for (int i = 0; i < label.GetLength(); ++i)
    {
        if (label[i] == L'\n')
        {
            items.AddTail(label.Mid(start, i - start));
            start = i + 1;
        }
    }
    // The handler gets the list itself and may change it, so the items are counted only
    // afterwards. A result of 0 stops the list from opening.
    if (NotifyControl(m_ID, m_dropCol, m_dropRow, UGCT_DROPLISTSTART, (LONG_PTR)&items) == 0) return 1;

    CFont* font = cell.GetFont();
    if (!font) font = m_ctrl->m_GI->m_defFont;
    HFONT fontHandle = font ? (HFONT)font->GetSafeHandle() : (HFONT)::GetStockObject(SYSTEM_FONT);
    int itemHeight = 12;
    LOGFONTW logFont = {};
    if (fontHandle && ::GetObjectW(fontHandle, sizeof(logFont), &logFont))
    {
        itemHeight = logFont.lfHeight;
        if (itemHeight < 0)
        {
            HDC screen = ::CreateCompatibleDC(NULL);
            itemHeight = -::MulDiv(itemHeight, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
            ::DeleteDC(screen);
        }
    }

    RECT rect;
    m_ctrl->GetCellRect(m_dropCol, m_dropRow, &rect);
    ::OffsetRect(&rect, 10, 0);
    rect.top = rect.bottom;
    const int count = (int)items.GetCount();
    // At most 15 rows are shown: 3 items of height 16 give 3 * 16 + 6 = 54, and 20 items give 15 *
    // 16 + 6 = 246.
    rect.bottom = rect.top + std::min(count, 15) * itemHeight + 6;
    CRect area;
    m_ctrl->m_CUGGrid.GetClientRect(&area);
    // A list that would pass the bottom is moved up at the same height: 280 to 334 in an area of
    // 300 becomes 246 to 300. The top stops at 0, which shortens a list taller than the area.
    if (rect.bottom > area.bottom)
    {
        const int height = rect.bottom - rect.top;
        rect.bottom = area.bottom;
        rect.top = std::max(0, (int)rect.bottom - height);
    }
    if (rect.right > area.right)
    {
        const int width = rect.right - rect.left;
        rect.right = area.right;
        rect.left = std::max(0, (int)rect.right - width);
    }

    m_listBox->m_ctrl = m_ctrl;
    m_listBox->m_cellType = this;
    m_listBox->m_cellTypeId = m_ID;
    if (!m_listBox->m_hWnd)
        m_listBox->Create(WS_CHILD | WS_BORDER | WS_VSCROLL, rect, &m_ctrl->m_CUGGrid, UG_LISTBOX_ID);
    if (!m_listBox->m_hWnd) return 1;
    m_listBox->SendMessage(WM_SETFONT, (WPARAM)fontHandle, TRUE);
    m_listBox->MoveWindow(&rect, TRUE);
    m_listBox->ResetContent();
    for (POSITION pos = items.GetHeadPosition(); pos;) m_listBox->AddString(items.GetNext(pos));
    // The list box gets the addresses of these fields, not copies, so it sees later changes to
    // them.
    m_listBox->m_col = &m_dropCol;
    m_listBox->m_row = &m_dropRow;
    m_listBox->ShowWindow(SW_SHOW);
    m_listBox->SetFocus();
    m_pressed = 0;
    m_ctrl->RedrawCell(m_dropCol, m_dropRow);
    return 0;
}

void CUGDropListType::GetBestSize(CDC* dc, CSize* size, CUGCell* cell)
{
    CUGCellType::GetBestSize(dc, size, cell);
    if (!(cell->GetCellTypeStyle() & UGCT_DROPLISTHIDEBUTTON)) size->cx += m_buttonWidth;
}
