#include "UGScrollParts.h"
#include "UGCtrl.h"
#include "GridTheme.h"
#include <algorithm>

// ---- vertical bar ----

namespace
{
const int kLargestRowPositions = 1000;
}

BOOL CUGVScroll::CreateSection(CWnd* parent)
{
    return Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), parent, UG_VSCROLL_ID);
}

void CUGVScroll::Update()
{
    CUGGridInfo* g = m_GI;
    if (!m_hWnd || !g || !g->m_paintMode) return;
    bool rangeSet = false;
    if (g->m_maxTopRow != m_lastMaxTopRow || g->m_vScrollMode != m_lastMode || g->m_numLockRows != m_lastLockedRows)
    {
        m_lastMaxTopRow = g->m_maxTopRow;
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
                if (g->m_defRowHeight < 1) g->m_defRowHeight = 1;
                info.fMask = SIF_RANGE | SIF_PAGE;
                info.nPage = g->m_gridHeight / g->m_defRowHeight;
                info.nMin = g->m_numLockRows;
                info.nMax = g->m_maxTopRow + info.nPage - 1;
            }
            SetScrollInfo(&info, FALSE);
            Invalidate();
            m_scale = m_inverseScale = 1.0;
        }
    }
    if (g->m_topRow != g->m_lastTopRow || rangeSet)
    {
        SetScrollPos(g->m_vScrollMode == 2 ? 1 : (int)(g->m_topRow * m_scale), TRUE);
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
                CRect bar;
                GetWindowRect(&bar);
                m_ctrl->ScreenToClient(&bar);
                const DWORD at = ::GetMessagePos();
                CPoint pointer((short)LOWORD(at), (short)HIWORD(at));
                m_ctrl->ScreenToClient(&pointer);
                m_ctrl->m_CUGHint.SetText(text, FALSE);
                m_ctrl->m_CUGHint.SetPlacement(UG_HINT_ALIGNVCENTER | UG_HINT_ALIGNRIGHT);
                m_ctrl->m_CUGHint.MoveHintWindow(bar.left - 1, pointer.y, 40);
                m_ctrl->m_CUGHint.Show();
            }
            break;
        }
        default: break;
    }
    g->m_moveType = 0;
    if (m_ctrl->m_CUGSideHdg.m_hWnd) m_ctrl->m_CUGSideHdg.Invalidate();
}

// ---- horizontal bar ----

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
                CRect bar;
                GetWindowRect(&bar);
                m_ctrl->ScreenToClient(&bar);
                const DWORD at = ::GetMessagePos();
                CPoint pointer((short)LOWORD(at), (short)HIWORD(at));
                m_ctrl->ScreenToClient(&pointer);
                m_ctrl->m_CUGHint.SetText(text, FALSE);
                m_ctrl->m_CUGHint.SetPlacement(UG_HINT_ALIGNCENTER | UG_HINT_ALIGNBOTTOM);
                m_ctrl->m_CUGHint.MoveHintWindow(pointer.x, bar.top - 1, 20);
                m_ctrl->m_CUGHint.Show();
            }
            break;
        default: break;
    }
    g->m_moveType = 0;
}

// ---- sheet tabs ----

BEGIN_MESSAGE_MAP(CUGTab, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CUGTab::CreateSection(CWnd* parent)
{
    return CreateEx(0, UGSectionWindowClass(), L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, UG_TAB_ID);
}

void CUGTab::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    ::FillRect(paint.GetSafeHdc(), &client, brush);
    ::DeleteObject(brush);
}

BOOL CUGTab::OnEraseBkgnd(CDC* dc)
{
    (void)dc;
    return TRUE;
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
