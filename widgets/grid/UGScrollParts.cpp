#include "UGScrollParts.h"
#include "UGCtrl.h"
#include "GridTheme.h"
#include <algorithm>

#ifndef WM_HELPHITTEST
#define WM_HELPHITTEST 0x0366
#endif

// ---- what both bars share ----

BEGIN_MESSAGE_MAP(CUGScrollBarBase, CScrollBar)
    ON_WM_CREATE()
    ON_WM_RBUTTONDOWN()
    ON_WM_HELPINFO()
    ON_MESSAGE(WM_HELPHITTEST, &CUGScrollBarBase::OnHelpHitTest)
END_MESSAGE_MAP()

int CUGScrollBarBase::OnCreate(LPCREATESTRUCT create)
{
    if (CScrollBar::OnCreate(create) == -1) return -1;
    if (m_GI && (m_section == UG_VSCROLL ? m_GI->m_enableVScrollHints : m_GI->m_enableHScrollHints))
        EnableToolTips(TRUE);
    return 0;
}

void CUGScrollBarBase::OnRButtonDown(UINT flags, CPoint point)
{
    if (m_GI->m_enablePopupMenu)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_ctrl->StartPopupMenu(0, 0, &screen, m_section);
    }
    CScrollBar::OnRButtonDown(flags, point);
}

LRESULT CUGScrollBarBase::OnHelpHitTest(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    return (LRESULT)m_ctrl->OnHelpRequest(m_GI->m_currentCol, m_GI->m_currentRow, m_section);
}

BOOL CUGScrollBarBase::OnHelpInfo(HELPINFO* info)
{
    if (info->iContextType != HELPINFO_WINDOW) return FALSE;
    UGStartHelp(m_ctrl->OnHelpRequest(m_GI->m_currentCol, m_GI->m_currentRow, m_section));
    return TRUE;
}

void CUGScrollBarBase::ShowThumbTip(const CString& text)
{
    // Beside the thumb: above the horizontal bar centred on the pointer, left of the vertical
    // bar level with it.
    CRect bar;
    GetWindowRect(&bar);
    m_ctrl->ScreenToClient(&bar);
    const DWORD at = ::GetMessagePos();
    CPoint pointer((short)LOWORD(at), (short)HIWORD(at));
    m_ctrl->ScreenToClient(&pointer);
    CUGHint& hint = m_ctrl->m_CUGHint;
    hint.SetText(text, FALSE);
    if (m_section == UG_VSCROLL)
    {
        hint.SetPlacement(UG_HINT_ALIGNVCENTER | UG_HINT_ALIGNRIGHT);
        hint.MoveHintWindow(bar.left - 1, pointer.y, 40);
    }
    else
    {
        hint.SetPlacement(UG_HINT_ALIGNCENTER | UG_HINT_ALIGNBOTTOM);
        hint.MoveHintWindow(pointer.x, bar.top - 1, 20);
    }
    hint.Show();
}

// ---- vertical bar ----

namespace
{
const int kLargestRowPositions = 1000;
}

CUGVScroll::CUGVScroll() : CUGScrollBarBase(UG_VSCROLL) {}

BOOL CUGVScroll::CreateSection(CWnd* parent)
{
    return Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), parent, UG_VSCROLL_ID);
}

void CUGVScroll::Update()
{
    CUGGridInfo* g = m_GI;
    if (!m_hWnd || !g || !g->m_paintMode) return;
    bool rangeSet = false;
    // A row's height that changed may leave the largest top row as it was while what the view
    // shows at the end changed: the range is set again, and the bar drawn again with it.
    if (g->m_maxTopRow != m_lastMaxTopRow || g->m_numberRows != m_lastRows ||
        g->m_rowHeightChanges != m_lastRowHeightChanges || g->m_vScrollMode != m_lastMode ||
        g->m_numLockRows != m_lastLockedRows)
    {
        m_lastMaxTopRow = g->m_maxTopRow;
        m_lastRows = g->m_numberRows;
        m_lastRowHeightChanges = g->m_rowHeightChanges;
        m_lastMode = g->m_vScrollMode;
        m_lastLockedRows = g->m_numLockRows;
        rangeSet = true;
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        if (g->m_maxTopRow > kLargestRowPositions)
        {
            m_scale = (double)kLargestRowPositions / g->m_maxTopRow;
            m_inverseScale = (double)g->m_maxTopRow / kLargestRowPositions;
            if (g->m_vScrollMode == 2)
            {
                SetScrollRange(0, 2, FALSE);
                m_scale = m_inverseScale = 1.0;
            }
            else
            {
                info.fMask = SIF_RANGE | SIF_PAGE;
                info.nMin = 0;
                info.nMax = kLargestRowPositions;
                info.nPage = 1;
                SetScrollInfo(&info, FALSE);
            }
        }
        else
        {
            if (g->m_vScrollMode == 2)
            {
                info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
                info.nMin = 0;
                info.nMax = 2;
                info.nPage = 0;
                info.nPos = 1;
            }
            else
            {
                // The rows from the largest top row on are what the view shows at the end, each
                // at its own height.
                const long page = std::max(1L, g->m_numberRows - g->m_maxTopRow);
                info.fMask = SIF_RANGE | SIF_PAGE;
                info.nPage = static_cast<UINT>(page);
                info.nMin = g->m_numLockRows;
                info.nMax = static_cast<int>(g->m_maxTopRow + page - 1);
            }
            SetScrollInfo(&info, FALSE);
            Invalidate();
            m_scale = m_inverseScale = 1.0;
        }
    }
    if (g->m_topRow != g->m_lastTopRow || rangeSet)
    {
        // A bar whose range was just set is already invalidated: its next paint shows the new
        // position too. Painting it here as well would paint it twice, which is most of the cost
        // of appending a row to a long list.
        const BOOL invalidated = rangeSet && g->m_maxTopRow <= kLargestRowPositions;
        SetScrollPos(g->m_vScrollMode == 2 ? 1 : (int)(g->m_topRow * m_scale), !invalidated);
        m_ctrl->OnViewScrolled(UG_VSCROLL, g->m_lastTopRow, g->m_topRow);
    }
}

void CUGVScroll::OnScroll(UINT code, UINT pos)
{
    CUGGridInfo* g = m_GI;
    if (!m_ctrl || !g) return;
    if (m_ctrl->m_CUGGrid.m_hWnd && ::GetFocus() != m_ctrl->m_CUGGrid.m_hWnd) m_ctrl->m_CUGGrid.SetFocus();
    g->m_moveType = 4;
    switch (code)
    {
        case SB_LINEUP: m_ctrl->MoveTopRow(UG_LINEUP); break;
        case SB_LINEDOWN: m_ctrl->MoveTopRow(UG_LINEDOWN); break;
        case SB_PAGEUP: m_ctrl->MoveTopRow(UG_PAGEUP); break;
        case SB_PAGEDOWN: m_ctrl->MoveTopRow(UG_PAGEDOWN); break;
        case SB_TOP: m_ctrl->MoveTopRow(UG_TOP); break;
        case SB_BOTTOM: m_ctrl->MoveTopRow(UG_BOTTOM); break;
        case SB_THUMBPOSITION:
            if (g->m_enableVScrollHints) m_ctrl->m_CUGHint.Hide();
            m_ctrl->SetTopRow((long)((double)(unsigned)pos * m_inverseScale));
            break;
        case SB_THUMBTRACK:
        {
            const long row = (long)((double)(unsigned)pos * m_inverseScale);
            if (g->m_vScrollMode == 1) m_ctrl->SetTopRow(row);
            m_trackedRow = row + g->m_numLockRows;
            if (g->m_enableVScrollHints)
            {
                CString text;
                m_ctrl->OnVScrollTip(m_trackedRow, &text);
                ShowThumbTip(text);
            }
            break;
        }
        default: break;
    }
    g->m_moveType = 0;
    if (m_ctrl->m_CUGSideHdg.m_hWnd) m_ctrl->m_CUGSideHdg.Invalidate();
}

// ---- horizontal bar ----

CUGHScroll::CUGHScroll() : CUGScrollBarBase(UG_HSCROLL) {}

BOOL CUGHScroll::CreateSection(CWnd* parent)
{
    return Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), parent, UG_HSCROLL_ID);
}

void CUGHScroll::Update()
{
    CUGGridInfo* g = m_GI;
    if (!m_hWnd || !g || !g->m_paintMode) return;
    if (g->m_maxLeftCol != m_lastMaxLeftCol || g->m_numLockCols != m_lastLockedCols)
    {
        m_lastMaxLeftCol = g->m_maxLeftCol;
        m_lastLockedCols = g->m_numLockCols;
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        const int page = g->m_defColWidth > 0 ? (g->m_gridWidth - g->m_lockColWidth) / g->m_defColWidth : 1;
        info.nMin = 0;
        info.nPage = page;
        info.nMax = g->m_maxLeftCol - g->m_numLockCols + page - 1;
        SetScrollInfo(&info, FALSE);
        if (g->m_hScrollRect.bottom - g->m_hScrollRect.top == 0) m_ctrl->AdjustLayout();
    }
    if (g->m_leftCol != g->m_lastLeftCol)
    {
        SetScrollPos(g->m_leftCol - g->m_numLockCols, TRUE);
        m_ctrl->OnViewScrolled(UG_HSCROLL, g->m_lastLeftCol, g->m_leftCol);
    }
}

void CUGHScroll::OnScroll(UINT code, UINT pos)
{
    CUGGridInfo* g = m_GI;
    if (!m_ctrl || !g) return;
    if (m_ctrl->m_CUGGrid.m_hWnd && ::GetFocus() != m_ctrl->m_CUGGrid.m_hWnd) m_ctrl->m_CUGGrid.SetFocus();
    g->m_moveType = 4;
    switch (code)
    {
        case SB_LINELEFT: m_ctrl->MoveLeftCol(UG_LINEUP); break;
        case SB_LINERIGHT: m_ctrl->MoveLeftCol(UG_LINEDOWN); break;
        case SB_PAGELEFT: m_ctrl->MoveLeftCol(UG_PAGEUP); break;
        case SB_PAGERIGHT: m_ctrl->MoveLeftCol(UG_PAGEDOWN); break;
        case SB_LEFT: m_ctrl->MoveLeftCol(UG_TOP); break;
        case SB_RIGHT: m_ctrl->MoveLeftCol(UG_BOTTOM); break;
        case SB_THUMBPOSITION:
            if (g->m_enableHScrollHints) m_ctrl->m_CUGHint.Hide();
            m_ctrl->SetLeftCol(g->m_numLockCols + (int)pos);
            break;
        case SB_THUMBTRACK:
            if (g->m_hScrollLiveTracking) m_ctrl->SetLeftCol(g->m_numLockCols + (int)pos);
            m_trackedCol = g->m_numLockCols + (int)pos;
            if (g->m_enableHScrollHints)
            {
                CString text;
                m_ctrl->OnHScrollTip(m_trackedCol, &text);
                ShowThumbTip(text);
            }
            break;
        default: break;
    }
    g->m_moveType = 0;
}

// ---- sheet tabs ----

BEGIN_MESSAGE_MAP(CUGTab, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_WM_HELPINFO()
    ON_MESSAGE(WM_HELPHITTEST, &CUGTab::OnHelpHitTest)
END_MESSAGE_MAP()

CUGTab::CUGTab()
{
    m_tabFont.CreateFont(14, 0, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Arial");
    m_font = &m_tabFont;
    m_arrowWidth = 2 * ::GetSystemMetrics(SM_CXHSCROLL);
}

BOOL CUGTab::CreateSection(CWnd* parent)
{
    return CreateEx(0, UGSectionWindowClass(), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, UG_TAB_ID);
}

BOOL CUGTab::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CLIPCHILDREN;
    return CWnd::PreCreateWindow(cs);
}

int CUGTab::OnCreate(LPCREATESTRUCT create)
{
    if (CWnd::OnCreate(create) == -1) return -1;
    m_arrows.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 1, m_arrowWidth, 1), this, ArrowBarId);
    return 0;
}

void CUGTab::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (m_arrows.m_hWnd) m_arrows.MoveWindow(0, 1, m_arrowWidth, std::max(0, cy - 1), TRUE);
    if (m_count > 0) RecalcLargestOffset();
}

void CUGTab::RecalcLargestOffset()
{
    CRect client(0, 0, 0, 0);
    if (m_hWnd) GetClientRect(&client);
    int sum = 0;
    for (int i = 0; i < m_count; ++i) sum += m_widths[i];
    const int excess = sum + m_arrowWidth - client.Width();
    m_largestOffset = excess > 0 ? excess + 20 : 0;
}

int CUGTab::AddTab(LPCTSTR label, long id, COLORREF textColor, COLORREF backColor)
{
    if (m_count >= MaxTabs) return 1;
    const int i = m_count++;
    m_labels[i] = label ? label : L"";
    m_ids[i] = id;
    m_textColors[i] = m_currentTextColors[i] = textColor;
    m_backColors[i] = m_currentBackColors[i] = backColor;
    // Room for the label and the slanted sides.
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    CFont* old = dc.SelectObject(m_font);
    m_widths[i] = dc.GetTextExtent(m_labels[i], m_labels[i].GetLength()).cx + 20;
    dc.SelectObject(old);
    RecalcLargestOffset();
    if (m_hWnd) Invalidate();
    return 0;
}

int CUGTab::GetTabLeft(int index) const
{
    int left = m_arrowWidth - m_offset;
    for (int i = 0; i < index && i < m_count; ++i) left += m_widths[i];
    return left;
}

int CUGTab::TabAt(int x) const
{
    for (int i = 0; i < m_count; ++i)
    {
        const int left = GetTabLeft(i);
        if (x >= left && x <= left + m_widths[i] + 2) return i;
    }
    return -1;
}

void CUGTab::SetTabWidth(int width)
{
    if (!m_GI) return;
    m_GI->m_tabWidth = std::max(width, 40);
    if (m_ctrl && m_ctrl->m_tabSizing) m_ctrl->AdjustLayout();
}

void CUGTab::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    (void)pos;
    (void)bar;
    if (code == SB_LINELEFT && m_offset > 0)
    {
        m_offset = std::max(0, m_offset - 5);
        Invalidate();
    }
    else if (code == SB_LINERIGHT && m_offset < m_largestOffset - 5)
    {
        m_offset += 5;
        Invalidate();
    }
}

BOOL CUGTab::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
}

void CUGTab::OnPaint()
{
    CPaintDC paint(this);
    if (!m_GI || !m_GI->m_paintMode) return;
    DrawTabs(&paint);
}

void CUGTab::DrawTabs(CDC* dc)
{
    CDC& paint = *dc;
    CRect client;
    GetClientRect(&client);
    const int saved = paint.SaveDC();
    paint.SelectObject(m_font);
    CBrush face(::GetSysColor(COLOR_BTNFACE));
    paint.FillRect(&client, &face);
    paint.SetBkMode(TRANSPARENT);
    const int top = client.top, bottom = client.bottom - 1;
    auto drawTab = [&](int i, COLORREF text, COLORREF back)
    {
        const int left = GetTabLeft(i), right = left + m_widths[i];
        POINT shape[4] = {{left, top}, {left + 7, bottom}, {right + 2, bottom}, {right + 9, top}};
        CBrush fill(back);
        CBrush* oldBrush = paint.SelectObject(&fill);
        paint.Polygon(shape, 4);
        paint.SelectObject(oldBrush);
        paint.SetTextColor(text);
        paint.TextOut(left + 10, top + 1, m_labels[i]);
    };
    for (int i = 0; i < m_count; ++i)
        if (i != m_current) drawTab(i, m_textColors[i], m_backColors[i]);
    if (m_current < m_count)
    {
        drawTab(m_current, m_currentTextColors[m_current], m_currentBackColors[m_current]);
        // The current tab joins the cells above it.
        CPen joint(PS_SOLID, 1, m_currentBackColors[m_current]);
        CPen* oldPen = paint.SelectObject(&joint);
        const int left = GetTabLeft(m_current);
        paint.MoveTo(left + 1, top);
        paint.LineTo(left + m_widths[m_current] + 9, top);
        paint.SelectObject(oldPen);
    }
    // The resize grip, from the outermost pixel column inwards.
    const COLORREF grip[6] = {
        RGB(0, 0, 0),       ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE),
        RGB(255, 255, 255), ::GetSysColor(COLOR_BTNFACE)};
    for (int i = 0; i < 6; ++i)
    {
        CPen pen(PS_SOLID, 1, grip[i]);
        CPen* oldPen = paint.SelectObject(&pen);
        paint.MoveTo(client.right - 1 - i, top);
        paint.LineTo(client.right - 1 - i, client.bottom);
        paint.SelectObject(oldPen);
    }
    if (m_arrows.m_hWnd)
    {
        m_arrows.Invalidate();
        m_arrows.UpdateWindow();
    }
    paint.SelectStockObject(BLACK_PEN);
    paint.MoveTo(0, top);
    paint.LineTo(m_arrowWidth + 1, top);
    paint.RestoreDC(saved);
}

void CUGTab::OnMouseMove(UINT flags, CPoint point)
{
    (void)flags;
    CRect client;
    GetClientRect(&client);
    m_hot = point.x > client.Width() - 7;
    if (m_resizing) SetTabWidth(point.x);
}

BOOL CUGTab::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    (void)wnd;
    (void)hitTest;
    (void)message;
    ::SetCursor(m_hot && m_GI ? m_GI->m_weCursor : ::LoadCursorW(NULL, IDC_ARROW));
    return TRUE;
}

void CUGTab::OnLButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    CRect client;
    GetClientRect(&client);
    if (point.x > client.Width() - 7)
    {
        m_resizing = 1;
        SetCapture();
        return;
    }
    const int tab = TabAt(point.x);
    if (tab < 0) return;
    m_current = tab;
    const int left = GetTabLeft(tab);
    if (left < m_arrowWidth + 5) m_offset = std::max(0, m_offset - (m_arrowWidth + 5 - left));
    const int right = GetTabLeft(tab) + m_widths[tab];
    if (right + 19 > client.Width()) m_offset = std::min(m_largestOffset, m_offset + (right + 19 - client.Width()));
    Invalidate();
    if (m_ctrl) m_ctrl->OnSheetTabSelected(m_ids[tab]);
}

void CUGTab::OnLButtonUp(UINT flags, CPoint point)
{
    (void)flags;
    (void)point;
    if (!m_resizing) return;
    m_resizing = 0;
    ReleaseCapture();
}

void CUGTab::OnRButtonDown(UINT flags, CPoint point)
{
    (void)flags;
    if (!m_ctrl || !m_GI || !m_GI->m_enablePopupMenu) return;
    CPoint screen = point;
    ClientToScreen(&screen);
    m_ctrl->StartPopupMenu(TabAt(point.x), 0, &screen, UG_TAB);
}

// ---- hint window ----

BEGIN_MESSAGE_MAP(CUGHint, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CUGHint::Create(CWnd* owner, HBRUSH brush)
{
    m_ctrl = static_cast<CUGCtrl*>(owner);
    WNDCLASSW wc = {};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = ::GetModuleHandleW(NULL);
    wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
    wc.hbrBackground = brush ? brush : (HBRUSH)(COLOR_INFOBK + 1);
    wc.lpszClassName = L"HintWnd";
    WNDCLASSW existing;
    if (!::GetClassInfoW(wc.hInstance, wc.lpszClassName, &existing) && !::RegisterClassW(&wc)) return 0;
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"HintWnd", L"", WS_POPUP | WS_BORDER, 0, 0, 0, 0, NULL, NULL))
        return 0;
    CClientDC dc(this);
    CSize size = dc.GetTextExtent(L"X", 1);
    m_lineHeight = size.cy;
    return 1;
}

void CUGHint::MoveHintWindow(int x, int y, int width)
{
    CClientDC dc(this);
    CFont* old = m_font ? dc.SelectObject(m_font) : nullptr;
    const CSize text = dc.GetTextExtent(m_text, m_text.GetLength());
    if (old) dc.SelectObject(old);
    width = std::max(width, (int)text.cx + 4);
    const int h = m_lineHeight;
    CRect rect;
    if (m_placement & UG_HINT_ALIGNCENTER)
        rect.left = x - width / 2;
    else if (m_placement & UG_HINT_ALIGNRIGHT)
        rect.left = x - width;
    else
        rect.left = x;
    rect.right = rect.left + width;
    if (m_placement & UG_HINT_ALIGNVCENTER)
        rect.top = y - h / 2;
    else if (m_placement & UG_HINT_ALIGNBOTTOM)
        rect.top = y - h;
    else
        rect.top = y;
    rect.bottom = rect.top + h;
    // Kept within the control: the left and top edges first, then the right and bottom.
    CRect client(0, 0, 0, 0);
    if (m_ctrl && m_ctrl->m_hWnd) m_ctrl->GetClientRect(&client);
    if (rect.left < client.left) rect.OffsetRect(client.left - rect.left, 0);
    if (rect.top < client.top) rect.OffsetRect(0, client.top - rect.top);
    if (rect.right > client.right) rect.OffsetRect(client.right - rect.right, 0);
    if (rect.bottom > client.bottom) rect.OffsetRect(0, client.bottom - rect.bottom);
    if (m_ctrl && m_ctrl->m_hWnd) m_ctrl->ClientToScreen(&rect);
    ShowWindow(SW_HIDE);
    MoveWindow(&rect, TRUE);
    ShowWindow(SW_SHOWNA);
    SendMessage(WM_PAINT);
}

void CUGHint::Hide()
{
    if (m_hWnd) ShowWindow(SW_HIDE);
}

void CUGHint::Show()
{
    if (m_hWnd && !IsWindowVisible()) ShowWindow(SW_SHOWNA);
}

void CUGHint::OnPaint()
{
    if (!m_ctrl || !m_ctrl->m_GI || !m_ctrl->m_GI->m_paintMode)
    {
        ValidateRect(NULL);
        return;
    }
    CClientDC dc(this);
    CFont* old = m_font ? dc.SelectObject(m_font) : nullptr;
    dc.SetTextColor(m_textColor);
    dc.SetBkColor(m_backColor);
    dc.SetBkMode(OPAQUE);
    CRect client;
    GetClientRect(&client);
    dc.DrawText(m_text, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old) dc.SelectObject(old);
    ValidateRect(NULL);
}

LRESULT CUGTab::OnHelpHitTest(WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    return (LRESULT)m_ctrl->OnHelpRequest(m_GI->m_currentCol, m_GI->m_currentRow, UG_TAB);
}

BOOL CUGTab::OnHelpInfo(HELPINFO* info)
{
    if (info->iContextType != HELPINFO_WINDOW) return FALSE;
    UGStartHelp(m_ctrl->OnHelpRequest(m_GI->m_currentCol, m_GI->m_currentRow, UG_TAB));
    return TRUE;
}
