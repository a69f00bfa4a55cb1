/*
 * Draws a cell as text with a red corner when it has a label, and shows that label in a pop-up
 * edit window while the pointer rests on the cell. Draw creates the hidden pop-up, OnMouseMove
 * fills, places and shows it, and a timer on the pop-up hides it again. OnMouseMove passes the
 * cell's screen rectangle to the timer through g_noteCellRect, which all note types share. Losing
 * focus or moving the view also puts the note away.
 */
#include "UGNoteType.h"
#include "UGCtrl.h"

namespace
{
// {5B379535-DCBF-11D5-9B39-0050BAD44BCD}
const GUID kNoteId = {0x5B379535, 0xDCBF, 0x11D5, {0x9B, 0x39, 0x00, 0x50, 0xBA, 0xD4, 0x4B, 0xCD}};
// Used for both the brush and the text background, so the two always match.
const COLORREF kNoteBack = RGB(250, 255, 220);

// Screen rectangle of the cell whose note is shown; the hover timer hides the note once the
// cursor leaves it.
RECT g_noteCellRect = {0, 0, 0, 0};

// A timer callback receives no object pointer, which is why the rectangle lives at file level.
// Having hidden the note it stops its own timer, and the next showing starts a new one.
VOID CALLBACK NoteHoverTimer(HWND window, UINT message, UINT_PTR id, DWORD time)
{
    (void)message;
    (void)time;
    POINT cursor;
    ::GetCursorPos(&cursor);
    const RECT& r = g_noteCellRect;
    const bool overCell = cursor.x >= r.left && cursor.x <= r.right && cursor.y >= r.top && cursor.y <= r.bottom;
    // The note belongs to the active window only: a message box or another program coming to the
    // front puts it away, or it stays as a patch over the grid until the pointer moves.
    const bool ownerActive = ::GetActiveWindow() == ::GetAncestor(window, GA_ROOT);
    if (overCell && ownerActive) return;
    ::ShowWindow(window, SW_HIDE);
    ::KillTimer(window, id);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Pop-up

BEGIN_MESSAGE_MAP(CUGNoteTypeEWnd, CEdit)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SHOWWINDOW()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(EN_UPDATE, &CUGNoteTypeEWnd::OnUpdate)
END_MESSAGE_MAP()

CUGNoteTypeEWnd::~CUGNoteTypeEWnd()
{
    // Destroyed here, while the object is still whole, so messages sent during destruction still
    // find this class's handlers.
    if (m_hWnd) DestroyWindow();
}

int CUGNoteTypeEWnd::OnCreate(LPCREATESTRUCT createStruct)
{
    if (CEdit::OnCreate(createStruct) == -1) return -1;
    m_brush.CreateSolidBrush(kNoteBack);
    m_font.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial");
    // The edit control uses the font without owning it, so m_font has to be a member that lives as
    // long as the window.
    SendMessage(WM_SETFONT, (WPARAM)m_font.GetSafeHandle(), TRUE);
    return 0;
}

BOOL CUGNoteTypeEWnd::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc->GetSafeHdc(), &client, (HBRUSH)m_brush.GetSafeHandle());
    // Non-zero tells Windows the background is done, so it is not erased again.
    return 1;
}

HBRUSH CUGNoteTypeEWnd::CtlColor(CDC* dc, UINT ctlColor)
{
    (void)ctlColor;
    dc->SetBkColor(kNoteBack);
    // The brush still belongs to m_brush; Windows only borrows it for painting.
    return (HBRUSH)m_brush.GetSafeHandle();
}

// Replaces the edit control's own painting with plain wrapped text. CPaintDC also validates the
// update region; without it WM_PAINT would keep coming.
void CUGNoteTypeEWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Shifts the text 4 pixels right and 6 down from the corner, within the margin that AutoSize
    // adds.
    client.OffsetRect(4, 6);
    CString text;
    GetWindowText(text);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = (HFONT)SendMessage(WM_GETFONT, 0, 0)) oldFont = ::SelectObject(dc.GetSafeHdc(), font);
    ::SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
    ::DrawTextW(dc.GetSafeHdc(), text, text.GetLength(), &client, DT_WORDBREAK);
    if (oldFont) ::SelectObject(dc.GetSafeHdc(), oldFont);
}

void CUGNoteTypeEWnd::OnShowWindow(BOOL show, UINT status)
{
    CEdit::OnShowWindow(show, status);
    // The size is taken on showing, so the text must be set before ShowWindow, as OnMouseMove
    // does.
    AutoSize();
}

void CUGNoteTypeEWnd::OnUpdate() { AutoSize(); }

// Fits the window to its text. The rectangle is converted to the parent's client coordinates,
// because that is what MoveWindow expects for a child window.
void CUGNoteTypeEWnd::AutoSize()
{
    CWnd* parent = GetParent();
    if (!parent) return;
    CString text;
    GetWindowText(text);
    // With the extra space even an empty note passes some text to the measurement.
    text += L" ";
    CRect rect;
    GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    UGMeasureWindowText(this, text, &rect, DT_WORDBREAK);
    // Of these 12 pixels OnPaint's offset uses 4 across and 6 down; the rest is left for the
    // border and the far edges.
    rect.right += 12;
    rect.bottom += 12;
    MoveWindow(&rect, TRUE);
    // Takes the covered area out of the parent's update region, so the grid does not repaint
    // beneath the note.
    parent->ValidateRect(&rect);
}

// ---------------------------------------------------------------------------------------------
// Note type

CUGNoteType::CUGNoteType() { m_canOverlap = 0; }

CUGNoteType::~CUGNoteType()
{
    // The timer is stopped while its window still exists, as KillTimer needs the handle.
    if (m_timerId && m_popup.m_hWnd) ::KillTimer(m_popup.m_hWnd, kTimerId);
    if (m_popup.m_hWnd) m_popup.DestroyWindow();
}

LPCTSTR CUGNoteType::GetName() { return L"Note"; }
// Points to a constant that lives as long as the program, so callers must not free it.
LPCUGID CUGNoteType::GetTypeId() { return &kNoteId; }

void CUGNoteType::Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current)
{
    // Created on drawing because the parent grid window must exist first. If creation fails the
    // flag stays clear and the next draw tries again.
    if (!m_popupCreated && m_ctrl && m_ctrl->m_CUGGrid.m_hWnd)
    {
        m_popupCreated = m_popup.Create(WS_CHILD | WS_CLIPSIBLINGS | WS_BORDER | ES_MULTILINE, CRect(0, 0, 0, 0),
                                        &m_ctrl->m_CUGGrid, kPopupId);
    }
    if (!m_fixedThemeChoice) m_useThemes = cell->UseThemes() ? 1 : 0;
    DrawBorder(dc, rect, rect, cell);
    DrawCellText(dc, rect, 0, col, row, cell, selected, current);
    LPCTSTR label = cell->GetLabel();
    if (label && *label)
    {
        HDC hdc = dc->GetSafeHdc();
        CBrush red(RGB(255, 0, 0));
        CPen redPen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ oldBrush = ::SelectObject(hdc, red.GetSafeHandle());
        HGDIOBJ oldPen = ::SelectObject(hdc, redPen.GetSafeHandle());
        // A filled triangle in the top right corner. For a right edge of 100 and a top of 20 its
        // points are (100, 20), (100, 26) and (94, 20). The old pen and brush are selected back
        // before the local ones are destroyed, since GDI objects must not be deleted while
        // selected.
        POINT corner[3] = {{rect->right, rect->top}, {rect->right, rect->top + 6}, {rect->right - 6, rect->top}};
        ::Polygon(hdc, corner, 3);
        ::SelectObject(hdc, oldPen);
        ::SelectObject(hdc, oldBrush);
    }
}

// Shows the note on entering a cell and hides it on leaving. The result is 0 in every case.
BOOL CUGNoteType::OnMouseMove(int col, long row, POINT* point, UINT flags)
{
    (void)flags;
    if (!m_ctrl || !m_popup.m_hWnd) return 0;
    RECT cellRect;
    m_ctrl->GetCellRect(col, row, &cellRect);
    const bool inside =
        point->x > cellRect.left && point->x < cellRect.right && point->y > cellRect.top && point->y < cellRect.bottom;
    const bool visible = m_popup.IsWindowVisible() != FALSE;
    // A window that is not active shows no note (the hover timer would put it away at once).
    const bool ownerActive = ::GetActiveWindow() == ::GetAncestor(m_popup.m_hWnd, GA_ROOT);
    if (inside && !visible && !ownerActive) return 0;
    if (inside && !visible)
    {
        const int x = cellRect.right + 5;
        // Raises the note 15 pixels unless that would reach the top edge: a cell top of 40 gives
        // 25, while a top of 10 stays 10.
        const int y = cellRect.top > 15 ? cellRect.top - 15 : cellRect.top;
        m_popup.SetWindowPos(&CWnd::wndTop, x, y, m_width, m_height, 0);
        CUGCell cell;
        m_ctrl->GetCell(col, row, &cell);
        LPCTSTR label = cell.GetLabel();
        m_popup.SetWindowText(label ? label : L"");
        m_popup.ShowWindow(SW_SHOW);
        g_noteCellRect = cellRect;
        // The timer compares against GetCursorPos, which works in screen coordinates, so the
        // client rectangle has to be converted.
        m_ctrl->m_CUGGrid.ClientToScreen(&g_noteCellRect);
        m_timerId = ::SetTimer(m_popup.m_hWnd, kTimerId, kTimerPeriod, NoteHoverTimer);
    }
    else if (inside)
    {
        // A visible note with no timer id has nothing watching it, so it is hidden here.
        if (m_timerId == 0) m_popup.ShowWindow(SW_HIDE);
    }
    else
    {
        m_popup.ShowWindow(SW_HIDE);
        ::KillTimer(m_popup.m_hWnd, kTimerId);
    }
    return 0;
}

void CUGNoteType::OnKillFocus(int col, long row, CUGCell* cell)
{
    (void)cell;
    // The id stays set after the timer has stopped itself, so non-zero means a note was shown
    // since the last loss of focus, not that one is visible now.
    if (!m_timerId) return;
    if (m_popup.m_hWnd)
    {
        ::KillTimer(m_popup.m_hWnd, kTimerId);
        m_popup.ShowWindow(SW_HIDE);
    }
    m_timerId = 0;
    if (m_ctrl) m_ctrl->RedrawCell(col, row);
}

void CUGNoteType::OnViewMoved(int col, long row, CUGCell* cell)
{
    (void)col;
    (void)row;
    (void)cell;
    // After a scroll the note would stand beside the wrong cell. The whole grid is invalidated so
    // the area it covered is drawn afresh.
    if (m_popup.m_hWnd && m_popup.IsWindowVisible())
    {
        m_popup.ShowWindow(SW_HIDE);
        if (m_ctrl && m_ctrl->m_CUGGrid.m_hWnd) m_ctrl->m_CUGGrid.Invalidate();
    }
}
