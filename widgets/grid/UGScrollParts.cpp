#include "UGScrollParts.h"
#include "UGCtrl.h"
#include "GridTheme.h"

// ---- vertical bar ----

BOOL CUGVScroll::CreateSection(CWnd* parent)
{
    return Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(0, 0, 0, 0), parent, UG_VSCROLL_ID);
}

void CUGVScroll::Update()
{
    if (!m_hWnd || !m_GI) return;
    if (m_GI->m_vScrollMode == 2)
    {
        // Three positions: top, somewhere in between, bottom.
        SetScrollRange(0, 2, FALSE);
        int pos = m_GI->m_topRow <= 0 ? 0 : m_GI->m_topRow >= m_GI->m_maxTopRow ? 2 : 1;
        SetScrollPos(pos, TRUE);
        return;
    }
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = 0;
    info.nMax = m_GI->m_maxTopRow > 0 ? (int)m_GI->m_maxTopRow : 0;
    info.nPage = 0;
    info.nPos = (int)m_GI->m_topRow;
    SetScrollInfo(&info, TRUE);
}

void CUGVScroll::OnScroll(UINT code, UINT pos)
{
    if (!m_ctrl || !m_GI) return;
    const long old = m_GI->m_topRow;
    long visible = m_GI->m_bottomRow - m_GI->m_topRow;
    if (visible < 1) visible = 1;
    long next = old;
    switch (code)
    {
        case SB_LINEUP: next = old - 1; break;
        case SB_LINEDOWN: next = old + 1; break;
        case SB_PAGEUP: next = old - visible; break;
        case SB_PAGEDOWN: next = old + visible; break;
        case SB_TOP: next = 0; break;
        case SB_BOTTOM: next = m_GI->m_maxTopRow; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            if (m_GI->m_vScrollMode == 2)
                next = pos == 0 ? 0 : pos >= 2 ? m_GI->m_maxTopRow : m_GI->m_maxTopRow / 2;
            else
                next = (long)pos;
            break;
        default: return;
    }
    m_GI->m_moveType = 4;
    m_ctrl->SetTopRow(next);
    m_GI->m_moveType = 0;
    if (m_GI->m_topRow != old) m_ctrl->OnViewScrolled(UG_VSCROLL, old, m_GI->m_topRow);
    Update();
}

// ---- horizontal bar ----

BOOL CUGHScroll::CreateSection(CWnd* parent)
{
    return Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 0, 0), parent, UG_HSCROLL_ID);
}

void CUGHScroll::Update()
{
    if (!m_hWnd || !m_GI) return;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_POS | SIF_PAGE;
    info.nMin = 0;
    info.nMax = m_GI->m_maxLeftCol > 0 ? m_GI->m_maxLeftCol : 0;
    info.nPos = m_GI->m_leftCol;
    SetScrollInfo(&info, TRUE);
}

void CUGHScroll::OnScroll(UINT code, UINT pos)
{
    if (!m_ctrl || !m_GI) return;
    const int old = m_GI->m_leftCol;
    int next = old;
    switch (code)
    {
        case SB_LINELEFT: next = old - 1; break;
        case SB_LINERIGHT: next = old + 1; break;
        case SB_PAGELEFT: next = old - 1 - (m_GI->m_rightCol - old) / 2; break;
        case SB_PAGERIGHT: next = old + 1 + (m_GI->m_rightCol - old) / 2; break;
        case SB_LEFT: next = 0; break;
        case SB_RIGHT: next = m_GI->m_maxLeftCol; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: next = (int)pos; break;
        default: return;
    }
    m_GI->m_moveType = 4;
    m_ctrl->SetLeftCol(next);
    m_GI->m_moveType = 0;
    if (m_GI->m_leftCol != old) m_ctrl->OnViewScrolled(UG_HSCROLL, old, m_GI->m_leftCol);
    Update();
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

BOOL CUGHint::Create(CWnd* owner)
{
    LPCTSTR cls = AfxRegisterWndClass(CS_SAVEBITS, ::LoadCursorW(NULL, IDC_ARROW), (HBRUSH)(COLOR_INFOBK + 1));
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, cls, L"", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                    owner ? owner->GetSafeHwnd() : NULL, NULL);
}

void CUGHint::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    ::SetBkMode(paint.GetSafeHdc(), TRANSPARENT);
    ::SetTextColor(paint.GetSafeHdc(), ::GetSysColor(COLOR_INFOTEXT));
    ::DrawTextW(paint.GetSafeHdc(), m_text, m_text.GetLength(), &client,
                DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
}
