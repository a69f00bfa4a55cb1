// The shortcut bar's in-place editor.
#include "widgets/skin/OXSHBEdit.h"
#include <windowsx.h>
#include <algorithm>

// Runs one in-place edit at a time: StartEdit checks a request record, keeps a copy and re-creates
// the control's window from it; FinishEdit hides the window and tells the parent by WM_NOTIFY
// whether to keep the text. In between, m_bIsEditing and the mouse capture work together:
// WindowProc takes the capture back while the flag is set, so clicks outside arrive here and
// ForwardMouseMessage can end the edit and pass them on. The kept record also drives the colours
// in CtlColor and the window's growth in OnUpdate. StartEdit takes its defaults from the current
// window.
IMPLEMENT_DYNAMIC(COXSHBEdit, CEdit)

BEGIN_MESSAGE_MAP(COXSHBEdit, CEdit)
    ON_WM_KILLFOCUS()
    ON_WM_SETFOCUS()
    ON_WM_CTLCOLOR_REFLECT()
    ON_CONTROL_REFLECT(EN_UPDATE, &COXSHBEdit::OnUpdate)
END_MESSAGE_MAP()

namespace
{
int TextLength(LPCTSTR psz) { return psz == NULL ? 0 : lstrlen(psz); }

// The intersection equals inner when no part of inner sticks out. With inner 10..50 and outer
// 0..40 across, it is 10..40, so the answer is FALSE.
BOOL RectInside(const RECT& inner, const RECT& outer)
{
    CRect both;
    both.IntersectRect(&inner, &outer);
    return both == CRect(inner);
}

// The non-client counterpart of a client mouse message.
UINT NonClientMessage(UINT message)
{
    switch (message)
    {
        case WM_MOUSEMOVE: return WM_NCMOUSEMOVE;
        case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
        case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
        case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
        case WM_RBUTTONDBLCLK: return WM_NCRBUTTONDBLCLK;
        case WM_MBUTTONDOWN: return WM_NCMBUTTONDOWN;
        case WM_MBUTTONDBLCLK: return WM_NCMBUTTONDBLCLK;
    }
    return message;
}
} // namespace

COXSHBEdit::COXSHBEdit() : m_pEditInfo(NULL), m_bIsEditing(FALSE)
{
    m_brush.CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
}

COXSHBEdit::~COXSHBEdit()
{
    delete m_pEditInfo;
    if (m_hWnd != NULL) DestroyWindow();
}

BOOL COXSHBEdit::IsValidEditInfo(const SHB_EDITINFO* pInfo) const
{
    if (pInfo == NULL) return FALSE;
    // The SHBEIF_ bits add up to 0x3FF, so a larger mask holds a bit this class does not know.
    if (pInfo->nMask >= 0x400) return FALSE;
    if ((pInfo->nMask & SHBEIF_ENLARGE) && !(pInfo->nMask & SHBEIF_BOUNDRECT)) return FALSE;
    if (pInfo->nMask & SHBEIF_SELRANGE)
    {
        // Two forms skip the length test: 0 to -1 for the whole text and a start of -1 for no
        // selection. Otherwise both ends must lie below the length of the text to be edited: with
        // 5 characters, 4 passes and 5 is refused.
        const BOOL bAll = pInfo->nSelStart == 0 && pInfo->nSelEnd == -1;
        if (!bAll && pInfo->nSelStart != -1)
        {
            int nLength = 0;
            if (pInfo->nMask & SHBEIF_TEXT)
                nLength = TextLength(pInfo->pszText);
            else if (m_hWnd != NULL)
                nLength = GetWindowTextLength();
            if (pInfo->nSelStart >= nLength || pInfo->nSelEnd >= nLength) return FALSE;
        }
    }
    if (pInfo->nMask & SHBEIF_RECT)
    {
        if (::IsRectEmpty(&pInfo->rect)) return FALSE;
    }
    else
    {
        // Without a rectangle in the record the edit keeps the current window's place, so that
        // window must exist and have a client area.
        CRect client;
        if (m_hWnd != NULL) GetClientRect(client);
        if (client.IsRectEmpty()) return FALSE;
    }
    if (pInfo->nMask & SHBEIF_BOUNDRECT)
    {
        if ((pInfo->nMask & SHBEIF_RECT) && !RectInside(pInfo->rect, pInfo->rectBound)) return FALSE;
        if ((pInfo->nMask & SHBEIF_MINRECT) && !RectInside(pInfo->rectMin, pInfo->rectBound)) return FALSE;
    }
    if ((pInfo->nMask & SHBEIF_MINRECT) && ::IsRectEmpty(&pInfo->rectMin)) return FALSE;
    return TRUE;
}

BOOL COXSHBEdit::StartEdit(const SHB_EDITINFO* pInfo)
{
    if (!IsValidEditInfo(pInfo)) return FALSE;

    // Style, text, place, parent and id are read before the window goes; they stand in for
    // whatever the mask leaves out.
    DWORD dwStyle = GetStyle();
    CString strText;
    GetWindowText(strText);
    CRect rect;
    GetWindowRect(rect);
    CWnd* pParent = GetParent();
    if (pParent != NULL) pParent->ScreenToClient(rect);
    const UINT nID = GetDlgCtrlID();

    // The copy's text and font pointers remain the caller's; OnUpdate and CtlColor use just its
    // flags, rectangles and colours.
    if (m_pEditInfo == NULL) m_pEditInfo = new SHB_EDITINFO();
    *m_pEditInfo = *pInfo;
    if (pInfo->nMask & SHBEIF_TEXT) strText = pInfo->pszText;
    if (pInfo->nMask & SHBEIF_RECT) rect = pInfo->rect;
    if (pInfo->nMask & SHBEIF_STYLE) dwStyle = pInfo->dwStyle;
    if (pInfo->nMask & SHBEIF_FONT)
    {
        m_font.DeleteObject();
        LOGFONT lf;
        if (pInfo->pFont != NULL && pInfo->pFont->GetLogFont(&lf)) m_font.CreateFontIndirect(&lf);
    }
    if (pInfo->nMask & SHBEIF_MINRECT)
    {
        // The result covers both rectangles: a width of 10..40 with a minimum of 10..60 becomes
        // 10..60.
        rect.left = std::min(rect.left, pInfo->rectMin.left);
        rect.top = std::min(rect.top, pInfo->rectMin.top);
        rect.right = std::max(rect.right, pInfo->rectMin.right);
        rect.bottom = std::max(rect.bottom, pInfo->rectMin.bottom);
    }

    // A new window is needed because several edit styles cannot be changed after creation. If
    // Create fails, the object is left without a window.
    if (m_hWnd != NULL && !DestroyWindow()) return FALSE;
    if (!Create(dwStyle, rect, pParent, nID)) return FALSE;

    if (m_font.GetSafeHandle() != NULL) SetFont(&m_font, TRUE);
    SetWindowText(strText);
    if (pInfo->nMask & SHBEIF_CLRBACK)
    {
        m_brush.DeleteObject();
        m_brush.CreateSolidBrush(pInfo->clrBack);
    }
    if (pInfo->nMask & SHBEIF_SELRANGE) SetSel(pInfo->nSelStart, pInfo->nSelEnd);
    CRect client;
    GetClientRect(client);
    SendMessage(EM_SETRECT, 0, (LPARAM)&client);

    // The flag goes up before the focus arrives, since WindowProc holds on to the capture only
    // while it is set.
    m_bIsEditing = TRUE;
    ShowWindow(SW_SHOW);
    SetFocus();
    return TRUE;
}

void COXSHBEdit::FinishEdit(BOOL bSave)
{
    // The flag must fall before the capture is released, or WindowProc would take it back. With
    // the capture gone, the focus loss caused by hiding does not end the edit a second time. The
    // parent is told while the window still holds the text, and may destroy the window in its
    // handler.
    m_bIsEditing = FALSE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    NMSHBEDIT nm = {};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = GetDlgCtrlID();
    nm.hdr.code = SHBEN_FINISHEDIT;
    nm.bSave = bSave;
    CWnd* pParent = GetParent();
    if (pParent != NULL) pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
    if (::IsWindow(m_hWnd)) ShowWindow(SW_HIDE);
}

BOOL COXSHBEdit::ForwardMouseMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    CRect client;
    GetClientRect(client);
    if (client.PtInRect(point))
    {
        ::SetCursor(::LoadCursor(NULL, IDC_IBEAM));
        return FALSE;
    }
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    CPoint screen = point;
    ClientToScreen(&screen);
    // The target is looked up before FinishEdit, which hides this window and lets the parent
    // change what lies under the point.
    const HWND hTarget = ::WindowFromPoint(screen);
    const BOOL bButton = message != WM_MOUSEMOVE;
    if (bButton) FinishEdit(TRUE);
    if (hTarget == NULL || hTarget == m_hWnd) return bButton;

    // The target's own hit test decides the form of the message. A left press on a caption goes
    // out as WM_NCLBUTTONDOWN with HTCAPTION and screen coordinates; a press on the client area
    // keeps its message and gets client coordinates.
    const LRESULT nHit = ::SendMessage(hTarget, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    UINT nMessage = message;
    WPARAM wParamSent;
    LPARAM lParamSent;
    if (nHit == HTCLIENT)
    {
        // A client message carries the keys and buttons down, as the system gives it.
        CPoint target = screen;
        ::ScreenToClient(hTarget, &target);
        wParamSent = wParam;
        lParamSent = MAKELPARAM(target.x, target.y);
    }
    else
    {
        nMessage = NonClientMessage(message);
        wParamSent = (WPARAM)nHit;
        lParamSent = MAKELPARAM(screen.x, screen.y);
    }
    ::SendMessage(hTarget, nMessage, wParamSent, lParamSent);
    ::SendMessage(hTarget, WM_SETCURSOR, (WPARAM)hTarget, MAKELPARAM(nHit, message));
    return bButton;
}

LRESULT COXSHBEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_KEYDOWN:
            if (wParam == VK_RETURN)
            {
                FinishEdit(TRUE);
                return 1;
            }
            if (wParam == VK_ESCAPE)
            {
                FinishEdit(FALSE);
                return 1;
            }
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            if (ForwardMouseMessage(message, wParam, lParam)) return 1;
            break;
    }
    const LRESULT lResult = CEdit::WindowProc(message, wParam, lParam);
    // The system's edit lets the capture go when a button comes up; an edit in progress keeps it
    // so that a click outside still reaches it.
    if (m_bIsEditing && ::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
    return lResult;
}

void COXSHBEdit::OnSetFocus(CWnd* pOldWnd)
{
    CEdit::OnSetFocus(pOldWnd);
    SetCapture();
}

void COXSHBEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    // Holding the capture means the edit is still running, so losing the focus saves the text.
    if (::GetCapture() == m_hWnd) FinishEdit(TRUE);
}

HBRUSH COXSHBEdit::CtlColor(CDC* pDC, UINT)
{
    const BOOL bBack = m_pEditInfo != NULL && (m_pEditInfo->nMask & SHBEIF_CLRBACK);
    pDC->SetBkColor(bBack ? m_pEditInfo->clrBack : ::GetSysColor(COLOR_WINDOW));
    if (m_pEditInfo != NULL && (m_pEditInfo->nMask & SHBEIF_CLRTEXT)) pDC->SetTextColor(m_pEditInfo->clrText);
    return (HBRUSH)m_brush.GetSafeHandle();
}

void COXSHBEdit::OnUpdate()
{
    if (m_pEditInfo == NULL || !(m_pEditInfo->nMask & SHBEIF_ENLARGE) || !(m_pEditInfo->nMask & SHBEIF_BOUNDRECT) ||
        !m_pEditInfo->bEnlarge)
        return;
    const CRect rectMin = (m_pEditInfo->nMask & SHBEIF_MINRECT) ? m_pEditInfo->rectMin : m_pEditInfo->rect;
    CString strText;
    GetWindowText(strText);
    if (strText.IsEmpty())
    {
        MoveWindow(rectMin, TRUE);
    }
    else
    {
        CRect window, format;
        GetWindowRect(window);
        GetRect(format);
        ClientToScreen(format);
        // The distances between the window's edges and the formatting rectangle cover border and
        // inner margins; they come off before the text is measured and go back on afterwards.
        const int nLeft = format.left - window.left, nTop = format.top - window.top;
        const int nRight = window.right - format.right, nBottom = window.bottom - format.bottom;

        const CRect bound = m_pEditInfo->rectBound;
        CRect calc(0, 0, bound.Width(), bound.Height());
        calc.right -= nLeft + nRight;
        calc.bottom -= nTop + nBottom;
        {
            CClientDC dc(this);
            CFont* pOldFont = m_font.GetSafeHandle() != NULL ? dc.SelectObject(&m_font) : NULL;
            UINT nFormat = DT_CALCRECT | DT_CENTER | DT_VCENTER;
            if (GetStyle() & ES_MULTILINE) nFormat |= DT_WORDBREAK | DT_EDITCONTROL;
            dc.DrawText(strText, calc, nFormat);
            if (pOldFont != NULL) dc.SelectObject(pOldFont);
        }
        calc.right += nLeft + nRight;
        calc.bottom += nTop + nBottom;
        // The bound caps the size first, then the minimum raises it. Text needing 86 by 22 with a
        // minimum of 100 by 20 gives 100 by 22.
        calc.right = std::min(calc.right, calc.left + bound.Width());
        calc.bottom = std::min(calc.bottom, calc.top + bound.Height());
        if (calc.Width() < rectMin.Width()) calc.right = calc.left + rectMin.Width();
        if (calc.Height() < rectMin.Height()) calc.bottom = calc.top + rectMin.Height();

        CRect rect = bound;
        // Spare width is cut on the side away from the text's alignment. In a bound of 0..200 a
        // width of 100 gives 0..100 for left, 50..150 for centred and 100..200 for right; the top
        // stays at the bound's top.
        const int nSpare = bound.Width() - calc.Width();
        if (nSpare > 0)
        {
            const DWORD dwStyle = GetStyle();
            if (dwStyle & ES_RIGHT)
                rect.left += nSpare;
            else if (dwStyle & ES_CENTER)
            {
                rect.right -= nSpare / 2;
                rect.left = rect.right - calc.Width();
            }
            else
                rect.right -= nSpare;
        }
        const int nSpareHeight = bound.Height() - calc.Height();
        if (nSpareHeight >= 0) rect.bottom -= nSpareHeight;
        MoveWindow(rect, TRUE);
    }
    CRect client;
    GetClientRect(client);
    // Multiline edits get the whole client area for text, without the redraw EM_SETRECT would
    // cause; single-line edits ignore the message.
    SendMessage(EM_SETRECTNP, 0, (LPARAM)&client);
}
