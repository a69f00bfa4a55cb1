// Tooltips for child windows: the calling thread's tooltip control, the tool hit test run on
// the mouse messages of windows with tooltips enabled, and the default tip text.
#include "afxwin.h"
#include "afxcmn.h"
#include "WndThreadState.h"
#include <cstdlib>

namespace
{
// What the thread remembers between two filtered messages. The tooltip control is owned here and
// destroyed with the thread.
struct ToolTipThreadState
{
    CToolTipCtrl* pToolTip = NULL;
    HWND hWndLastHit = NULL; // the window whose tool is registered, NULL for none
    INT_PTR nLastHit = -1;
    TOOLINFOW lastInfo = {};
    BOOL bHaveLastInfo = FALSE;
    BOOL bInUse = FALSE; // some window of the thread enabled tooltips

    ~ToolTipThreadState()
    {
        if (pToolTip == NULL) return;
        if (::IsWindow(pToolTip->m_hWnd)) pToolTip->DestroyWindow();
        delete pToolTip;
    }
};

// Made on first use and kept in a plain thread-local pointer (see AfxGetHandleMap for why);
// AfxEndThreadToolTips frees it as a thread started by AfxBeginThread ends.
ToolTipThreadState*& ThreadStateSlot()
{
    static thread_local ToolTipThreadState* t_pState = nullptr;
    return t_pState;
}

ToolTipThreadState& ThreadState()
{
    ToolTipThreadState*& slot = ThreadStateSlot();
    if (slot == nullptr) slot = new ToolTipThreadState;
    return *slot;
}

void ForgetLastTool(ToolTipThreadState& state)
{
    if (state.bHaveLastInfo && state.pToolTip != NULL && state.pToolTip->m_hWnd != NULL)
        state.pToolTip->SendMessage(TTM_DELTOOL, 0, (LPARAM)&state.lastInfo);
    state.bHaveLastInfo = FALSE;
    state.hWndLastHit = NULL;
    state.nLastHit = -1;
}

// The tooltip control reads mouse messages relative to the window under the pointer, which is
// what a tool given by its window handle is matched against.
void RelayToolTipMessage(CToolTipCtrl* pToolTip, const MSG* pMsg)
{
    MSG msg = *pMsg;
    HWND hWndAt = ::WindowFromPoint(pMsg->pt);
    if (hWndAt != NULL) msg.hwnd = hWndAt;
    POINT pt = pMsg->pt;
    if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ::ScreenToClient(msg.hwnd, &pt);
    msg.lParam = MAKELPARAM(pt.x, pt.y);
    pToolTip->SendMessage(TTM_RELAYEVENT, 0, (LPARAM)&msg);
}

bool IsToolTipMouseMessage(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE || message == WM_LBUTTONUP || message == WM_RBUTTONUP ||
           message == WM_MBUTTONUP;
}

bool IsToolTipCancelMessage(UINT message)
{
    switch (message)
    {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN:
        case WM_NCRBUTTONDBLCLK:
        case WM_NCMBUTTONDOWN:
        case WM_NCMBUTTONDBLCLK: return true;
        default: return false;
    }
}

bool IsKeyMessage(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// The innermost window from hWnd upwards that has tooltips enabled, or NULL.
CWnd* ToolTipWindowAt(HWND hWnd, const CWnd* pStop)
{
    for (HWND h = hWnd; h != NULL; h = ::GetParent(h))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd == pStop && pStop != NULL) return pWnd;
        if (pWnd != NULL && (pWnd->m_nFlags & WF_TOOLTIPS)) return pWnd;
    }
    return NULL;
}
} // namespace

CWnd* AFXAPI AfxGetThreadToolTip()
{
    CToolTipCtrl* pToolTip = ThreadState().pToolTip;
    return (pToolTip != NULL && pToolTip->m_hWnd != NULL) ? pToolTip : NULL;
}

BOOL CWnd::EnableToolTips(BOOL bEnable)
{
    ToolTipThreadState& state = ThreadState();
    if (!bEnable)
    {
        if (!(m_nFlags & WF_TOOLTIPS)) return TRUE;
        if (state.hWndLastHit == m_hWnd && m_hWnd != NULL)
        {
            CancelToolTips(TRUE);
            ForgetLastTool(state);
        }
        m_nFlags &= ~WF_TOOLTIPS;
        return TRUE;
    }
    m_nFlags |= WF_TOOLTIPS;
    state.bInUse = TRUE;
    return TRUE;
}

void PASCAL CWnd::CancelToolTips(BOOL /*bKeys*/)
{
    CToolTipCtrl* pToolTip = ThreadState().pToolTip;
    if (pToolTip != NULL && pToolTip->m_hWnd != NULL) pToolTip->SendMessage(TTM_ACTIVATE, FALSE, 0);
}

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // The child control under the point is the tool; its control id answers the hit.
    HWND hWndChild = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (hWndChild == NULL || hWndChild == m_hWnd) return -1;
    const INT_PTR nHit = ::GetDlgCtrlID(hWndChild);
    if (pTI != NULL && pTI->cbSize >= TTTOOLINFOW_V1_SIZE)
    {
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)hWndChild;
        pTI->uFlags |= TTF_IDISHWND;
        pTI->lpszText = LPSTR_TEXTCALLBACKW;
        // Only buttons keep their status help on a press; other controls centre their tip.
        if (!(::SendMessageW(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
            pTI->uFlags |= TTF_NOTBUTTON | TTF_CENTERTIP;
    }
    return nHit;
}

BOOL CWnd::IsTopParentActive() const
{
    CWnd* pTop = GetTopLevelParent();
    if (pTop == NULL) return FALSE;
    HWND hWndActive = ::GetForegroundWindow();
    return hWndActive != NULL && hWndActive == ::GetLastActivePopup(pTop->m_hWnd);
}

void CWnd::FilterToolTipMessage(MSG* pMsg)
{
    ToolTipThreadState& state = ThreadState();
    const UINT message = pMsg->message;
    const bool buttonsUp =
        ::GetKeyState(VK_LBUTTON) >= 0 && ::GetKeyState(VK_RBUTTON) >= 0 && ::GetKeyState(VK_MBUTTON) >= 0;
    if (IsToolTipMouseMessage(message) && buttonsUp)
    {
        // Only the innermost window with tooltips enabled handles the message.
        CWnd* pHandler = ToolTipWindowAt(pMsg->hwnd, NULL);
        if (pHandler != this)
        {
            if (pHandler == NULL)
            {
                state.hWndLastHit = NULL;
                state.nLastHit = -1;
            }
            return;
        }

        // One tooltip control per thread, owned by the top window of the window it serves.
        CWnd* pOwner = GetParentOwner();
        CToolTipCtrl* pToolTip = state.pToolTip;
        if (pToolTip != NULL &&
            (pToolTip->m_hWnd == NULL || ::GetWindow(pToolTip->m_hWnd, GW_OWNER) != pOwner->GetSafeHwnd()))
        {
            if (pToolTip->m_hWnd != NULL) pToolTip->DestroyWindow();
            delete pToolTip;
            state.pToolTip = pToolTip = NULL;
            state.bHaveLastInfo = FALSE;
            state.hWndLastHit = NULL;
            state.nLastHit = -1;
        }
        if (pToolTip == NULL)
        {
            pToolTip = new CToolTipCtrl;
            if (!pToolTip->Create(pOwner, TTS_ALWAYSTIP))
            {
                delete pToolTip;
                return;
            }
            pToolTip->SendMessage(TTM_ACTIVATE, FALSE, 0);
            state.pToolTip = pToolTip;
        }

        CPoint point = pMsg->pt;
        ::ScreenToClient(m_hWnd, &point);
        TOOLINFOW tiHit = {};
        tiHit.cbSize = TTTOOLINFOW_V1_SIZE;
        const INT_PTR nHit = OnToolHitTest(point, &tiHit);
        HWND hWndHit = nHit == -1 ? NULL : m_hWnd;
        if (state.nLastHit != nHit || state.hWndLastHit != hWndHit)
        {
            if (nHit != -1)
            {
                TOOLINFOW ti = tiHit;
                ti.uFlags &= ~(TTF_NOTBUTTON | TTF_ALWAYSTIP);
                pToolTip->SendMessage(TTM_ADDTOOLW, 0, (LPARAM)&ti);
                if ((tiHit.uFlags & TTF_ALWAYSTIP) || IsTopParentActive())
                {
                    pToolTip->SendMessage(TTM_ACTIVATE, TRUE, 0);
                    ::SetWindowPos(pToolTip->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                                   SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER);
                }
            }
            else
            {
                pToolTip->SendMessage(TTM_ACTIVATE, FALSE, 0);
            }
            // The tooltip sees the move before the old tool goes, so it leaves the old tip cleanly.
            RelayToolTipMessage(pToolTip, pMsg);
            if (state.bHaveLastInfo) pToolTip->SendMessage(TTM_DELTOOLW, 0, (LPARAM)&state.lastInfo);
            state.hWndLastHit = hWndHit;
            state.nLastHit = nHit;
            state.lastInfo = tiHit;
            state.lastInfo.uFlags &= ~(TTF_NOTBUTTON | TTF_ALWAYSTIP);
            state.bHaveLastInfo = nHit != -1;
        }
        else if (nHit != -1)
        {
            RelayToolTipMessage(pToolTip, pMsg);
        }
        if (tiHit.lpszText != LPSTR_TEXTCALLBACKW && tiHit.hinst == NULL && tiHit.lpszText != NULL)
            free(tiHit.lpszText); // a hit test that gave its own text allocated it with malloc
        return;
    }
    if (!(m_nFlags & WF_TOOLTIPS)) return;
    if (ToolTipWindowAt(pMsg->hwnd, this) != this) return;
    // A key or a button press puts the tip away.
    const bool keys = IsKeyMessage(message);
    if (keys || IsToolTipCancelMessage(message)) CancelToolTips(keys);
}

void AfxEndThreadToolTips()
{
    ToolTipThreadState*& slot = ThreadStateSlot();
    ToolTipThreadState* state = slot;
    if (state == nullptr) return;
    // Destroying the tooltip window reaches AfxToolTipWindowGone, which still finds the state.
    delete state;
    slot = nullptr;
}

void AfxToolTipFilter(CWnd* pWnd, MSG* pMsg)
{
    if (ThreadState().bInUse) pWnd->FilterToolTipMessage(pMsg);
}

void AfxToolTipWindowGone(HWND hWnd)
{
    ToolTipThreadState& state = ThreadState();
    if (state.pToolTip != NULL && state.pToolTip->m_hWnd == hWnd)
    {
        // The owner went and took the tooltip with it.
        state.bHaveLastInfo = FALSE;
        state.hWndLastHit = NULL;
        state.nLastHit = -1;
        return;
    }
    if (hWnd != NULL && state.hWndLastHit == hWnd) ForgetLastTool(state);
}

BOOL AfxDefaultToolTipText(HWND hWndSelf, NMHDR* pNMHDR, LRESULT* pResult)
{
    if (pNMHDR->code != TTN_NEEDTEXTW && pNMHDR->code != TTN_NEEDTEXTA) return FALSE;
    // The tool's control id names the string: the tool's own window for a window tool. A window
    // that is its own tool gives its texts through its message map.
    UINT_PTR nID = pNMHDR->idFrom;
    const UINT uFlags =
        pNMHDR->code == TTN_NEEDTEXTW ? ((NMTTDISPINFOW*)pNMHDR)->uFlags : ((NMTTDISPINFOA*)pNMHDR)->uFlags;
    if (uFlags & TTF_IDISHWND)
    {
        if ((HWND)nID == hWndSelf) return FALSE;
        nID = (UINT_PTR)::GetDlgCtrlID((HWND)nID);
    }
    if (nID == 0) return FALSE;
    CString text;
    if (!text.LoadString((UINT)nID)) return FALSE;
    const int newline = text.Find(L'\n');
    if (newline >= 0) text = text.Mid(newline + 1);
    if (pNMHDR->code == TTN_NEEDTEXTW)
    {
        NMTTDISPINFOW* pInfo = (NMTTDISPINFOW*)pNMHDR;
        lstrcpynW(pInfo->szText, text, _countof(pInfo->szText));
        pInfo->lpszText = pInfo->szText;
    }
    else
    {
        NMTTDISPINFOA* pInfo = (NMTTDISPINFOA*)pNMHDR;
        if (::WideCharToMultiByte(CP_ACP, 0, text, -1, pInfo->szText, _countof(pInfo->szText), NULL, NULL) == 0)
            pInfo->szText[_countof(pInfo->szText) - 1] = 0;
        pInfo->lpszText = pInfo->szText;
    }
    *pResult = 0;
    // The tip goes above other pop-ups of the thread.
    ::SetWindowPos(pNMHDR->hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    return TRUE;
}
