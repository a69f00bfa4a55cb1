/*
 * Shows one line of text in a borderless-looking popup laid over its owner and takes it away
 * again. Create must come first; Display then measures, places, shows and paints the popup in one
 * go and starts a timer. While the popup is up, PreTranslateMessage watches its input: a key or
 * mouse message ends the tip through Hide, which posts the message on, and the timer notices a
 * mouse that has gone elsewhere.
 */
#include "widgets/toolkit/OXItemTipWnd.h"
#include "widgets/toolkit/OXWindowTree.h"

#include <windowsx.h>

BEGIN_MESSAGE_MAP(COXItemTipWnd, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COXItemTipWnd::COXItemTipWnd() : m_pOwner(NULL), m_nTimerID(0) {}

COXItemTipWnd::~COXItemTipWnd()
{
    // Done here, while this class's message map still applies, so that OnDestroy can stop the
    // timer.
    if (::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL COXItemTipWnd::Create(CWnd* pOwner, HBRUSH hbrBackground)
{
    m_pOwner = pOwner;
    WNDCLASS wndClass = {};
    wndClass.style = CS_SAVEBITS | CS_DBLCLKS;
    wndClass.lpfnWndProc = ::DefWindowProc;
    wndClass.hInstance = AfxGetInstanceHandle();
    wndClass.hCursor = ::LoadCursor(NULL, IDC_ARROW);
    wndClass.hbrBackground = hbrBackground != NULL ? hbrBackground : (HBRUSH)(COLOR_INFOBK + 1);
    wndClass.lpszClassName = OXITEMTIPWND_CLASSNAME;
    // This also succeeds when the class is registered already, so several popups can be created;
    // they share the brush of the first registration.
    if (!AfxRegisterClass(&wndClass)) return FALSE;
    return CWnd::CreateEx(WS_EX_TOOLWINDOW, OXITEMTIPWND_CLASSNAME, _T(""), WS_POPUP | WS_BORDER, 0, 0, 0, 0, NULL,
                          NULL);
}

void COXItemTipWnd::Display(LPRECT lpRect, CString sText, int nOffset, UINT nAlignment, CFont* pFont, COLORREF clrText,
                            COLORREF clrBackground)
{
    if (!::IsWindow(m_hWnd) || m_pOwner == NULL || !::IsWindow(m_pOwner->m_hWnd) || lpRect == NULL) return;
    // Only for the active application, unless the list floats above everything.
    HWND hWndActive = ::GetActiveWindow();
    if (hWndActive == NULL) return;
    if (!OXIsWindowInside(m_pOwner->m_hWnd, hWndActive) && !(m_pOwner->GetExStyle() & WS_EX_TOPMOST)) return;

    CClientDC dc(this);
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    // CLR_INVALID marks that no colour was set and none has to be restored at the end.
    const COLORREF clrOldText = clrText != (COLORREF)-1 ? dc.SetTextColor(clrText) : CLR_INVALID;
    const int nOldMode = dc.SetBkMode(TRANSPARENT);

    CRect rect(lpRect);
    CRect rectText(rect);
    dc.DrawText(sText, rectText, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    // Text 80 wide with margin 6 needs 92, so a rectangle from 4 to 84 becomes 4 to 96.
    const int nWidth = rectText.Width() + 2 * nOffset;
    if (rect.Width() < nWidth) rect.right = rect.left + nWidth;
    if (rect.Height() < rectText.Height()) rect.bottom = rect.top + rectText.Height();

    // From here on the rectangle is in screen coordinates, and the caller gets it back that way
    // through lpRect.
    m_pOwner->ClientToScreen(rect);
    const BOOL bTopmost = OXIsInTopmostTree(m_pOwner->m_hWnd);
    CRect rectLimit;
    if (bTopmost)
        ::GetWindowRect(::GetDesktopWindow(), rectLimit);
    else
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rectLimit, 0);
    // The left edge is corrected last and so wins when the tip is wider than the limit: the start
    // of the text stays in view.
    if (rect.right > rectLimit.right) rect.OffsetRect(rectLimit.right - rect.right, 0);
    if (rect.left < rectLimit.left) rect.OffsetRect(rectLimit.left - rect.left, 0);

    if (bTopmost)
        SetWindowPos(&CWnd::wndTopMost, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOACTIVATE);
    else
        SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNA);

    CRect rectClient;
    GetClientRect(rectClient);
    // The default handling of this message fills the given DC with the class brush.
    if (clrBackground == (COLORREF)-1)
        SendMessage(WM_ERASEBKGND, (WPARAM)dc.GetSafeHdc(), 0);
    else
    {
        CBrush brush(clrBackground);
        dc.FillRect(rectClient, &brush);
    }
    CRect rectDraw(rect);
    rectDraw.DeflateRect(nOffset, 0);
    ScreenToClient(rectDraw);
    dc.DrawText(sText, rectDraw, nAlignment | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);

    dc.SetBkMode(nOldMode);
    if (clrOldText != CLR_INVALID) dc.SetTextColor(clrOldText);
    if (pOldFont != NULL) dc.SelectObject(pOldFont);

    *lpRect = rect;
    // Showing the tip again with the same ID restarts the timer instead of adding a second one.
    m_nTimerID = SetTimer(OXITEMTIP_TIMER_ID, OXITEMTIP_TIMER_PERIOD, NULL);
}

void COXItemTipWnd::Hide(MSG* pMsg, CWnd* pTarget)
{
    if (!::IsWindow(m_hWnd)) return;
    if (m_nTimerID != 0) KillTimer(m_nTimerID);
    // The popup is hidden before the message is posted, so it no longer covers the target when
    // that message is handled.
    ShowWindow(SW_HIDE);
    if (pMsg == NULL) return;
    CWnd* pTo = pTarget != NULL ? pTarget : m_pOwner;
    if (pTo != NULL && ::IsWindow(pTo->m_hWnd)) pTo->PostMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
}

BOOL COXItemTipWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->hwnd != m_hWnd || m_pOwner == NULL || !::IsWindow(m_pOwner->m_hWnd))
        return CWnd::PreTranslateMessage(pMsg);

    HWND hWndTop = m_pOwner->m_hWnd;
    while (hWndTop != NULL && (::GetWindowLong(hWndTop, GWL_STYLE) & WS_CHILD)) hWndTop = ::GetParent(hWndTop);

    const UINT message = pMsg->message;
    if (message == WM_MOUSEMOVE || (message == WM_TIMER && m_nTimerID != 0 && pMsg->wParam == m_nTimerID))
    {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        // The real cursor position decides, not the one in the message. Over the tip nothing
        // changes; a move made off the tip goes on to the forwarding below.
        if (::WindowFromPoint(cursor) == m_hWnd) return CWnd::PreTranslateMessage(pMsg);
        if (message == WM_TIMER)
        {
            Hide();
            return TRUE;
        }
    }
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
    {
        // Keys go to the top-level window above the owner, found by climbing out of the child
        // windows.
        Hide(pMsg, hWndTop != NULL ? CWnd::FromHandle(hWndTop) : NULL);
        return TRUE;
    }
    if (message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK)
    {
        CPoint point(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        ClientToScreen(&point);
        HWND hWndTarget = ::WindowFromPoint(point);
        // The tip is still visible and usually finds itself under the point; the owner then stands
        // in as target.
        if (hWndTarget == NULL || hWndTarget == m_hWnd) hWndTarget = m_pOwner->m_hWnd;
        const LRESULT nHitTest = ::SendMessage(hWndTarget, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
        MSG forward = *pMsg;
        if (nHitTest == HTCLIENT)
        {
            ::ScreenToClient(hWndTarget, &point);
        }
        else
        {
            // Client and non-client mouse messages run in the same order, so WM_LBUTTONDOWN
            // becomes WM_NCLBUTTONDOWN. The non-client form carries the hit code in wParam and
            // keeps screen coordinates.
            forward.message = WM_NCMOUSEMOVE + (message - WM_MOUSEMOVE);
            forward.wParam = (WPARAM)nHitTest;
        }
        forward.lParam = MAKELPARAM(point.x, point.y);
        Hide(&forward, CWnd::FromHandle(hWndTarget));
        return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void COXItemTipWnd::OnDestroy()
{
    if (m_nTimerID != 0) KillTimer(m_nTimerID);
    CWnd::OnDestroy();
}
