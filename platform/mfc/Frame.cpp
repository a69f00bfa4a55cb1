// CFrameWnd and the MDI frame classes, and the bar layout every window can run
// (CWnd::RepositionBars): each control bar child takes its side of the free rectangle in answer to
// WM_SIZEPARENT, and the pane gets what is left.
#include "afxwin.h"
#include "afxext.h"
#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace
{
// One window of the layout: deferred with the others when a batch runs, else moved at once.
void RepositionWindow(AFX_SIZEPARENTPARAMS* pLayout, HWND hWnd, LPCRECT lpRect)
{
    const int cx = lpRect->right - lpRect->left;
    const int cy = lpRect->bottom - lpRect->top;
    if (pLayout->hDWP != NULL)
        pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, hWnd, NULL, lpRect->left, lpRect->top, cx, cy,
                                         SWP_NOACTIVATE | SWP_NOZORDER);
    else
        ::SetWindowPos(hWnd, NULL, lpRect->left, lpRect->top, cx, cy, SWP_NOACTIVATE | SWP_NOZORDER);
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// CWnd: frames and bars

BOOL CWnd::IsFrameWnd() const { return FALSE; }

CFrameWnd* CWnd::GetParentFrame() const
{
    if (AfxIsNullObjectPointer(this) || m_hWnd == NULL) return NULL;
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL && pWnd->IsFrameWnd()) return static_cast<CFrameWnd*>(pWnd);
    }
    return NULL;
}

void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch)
{
    AFX_SIZEPARENTPARAMS layout = {};
    layout.bStretch = bStretch;
    if (lpRectClient != NULL)
        layout.rect = *lpRectClient;
    else
        ::GetClientRect(m_hWnd, &layout.rect);
    // Measuring moves nothing; a layout moves every window in one batch.
    layout.hDWP = nFlag == reposQuery ? NULL : ::BeginDeferWindowPos(8);

    HWND hWndLeftOver = NULL;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        const UINT nIDC = (UINT)(WORD)::GetDlgCtrlID(hWndChild);
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && CWnd::FromHandlePermanent(hWndChild) != NULL)
            ::SendMessageW(hWndChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }

    if (nFlag == reposQuery)
    {
        if (lpRectParam != NULL)
        {
            if (bStretch)
                *lpRectParam = layout.rect;
            else
                ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }
    if (nFlag == reposExtra && lpRectParam != NULL)
    {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    if (hWndLeftOver != NULL) RepositionWindow(&layout, hWndLeftOver, &layout.rect);
    if (layout.hDWP != NULL) ::EndDeferWindowPos(layout.hDWP);
}

/////////////////////////////////////////////////////////////////////////////
// CFrameWnd

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_NCACTIVATE()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, &CFrameWnd::OnPopMessageString)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_pFloatingFrameClass(NULL), m_nIdleFlags(0), m_rectBorder(0, 0, 0, 0), m_bInRecalcLayout(FALSE),
      m_nIDLastMessage(0)
{
    AfxThreadFrames().push_back(this);
}

CFrameWnd::~CFrameWnd()
{
    std::vector<CFrameWnd*>& frames = AfxThreadFrames();
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
    // Bars that outlive their frame forget it.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->m_pDockSite == this) pBar->m_pDockSite = NULL;
    }
}

std::vector<CFrameWnd*>& AFXAPI AfxThreadFrames()
{
    static thread_local std::vector<CFrameWnd*> frames;
    return frames;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = NULL;
    if (lpszMenuName != NULL)
    {
        hMenu = ::LoadMenuW(AfxGetResourceHandle(), lpszMenuName);
        if (hMenu == NULL) return FALSE;
    }
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), hMenu, (LPVOID)pContext))
    {
        if (hMenu != NULL) ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorW(NULL, IDC_ARROW),
                                           (HBRUSH)(COLOR_WINDOW + 1));
    // A frame is sunk into its surroundings unless its creator takes the edge off again.
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

BOOL CFrameWnd::IsFrameWnd() const { return TRUE; }

void CFrameWnd::RecalcLayout(BOOL bNotify)
{
    (void)bNotify;
    if (m_hWnd == NULL || m_bInRecalcLayout) return;
    m_bInRecalcLayout = TRUE;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage.Empty();
    CString text;
    if (!text.LoadString(nID)) return;
    const int nNewLine = text.Find(L'\n');
    rMessage = nNewLine >= 0 ? text.Left(nNewLine) : text;
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    const UINT nIDLast = m_nIDLastMessage;
    CString text;
    if (lParam != 0)
        text = (LPCTSTR)lParam;
    else if (wParam == AFX_IDS_IDLEMESSAGE)
    {
        if (!text.LoadString(AFX_IDS_IDLEMESSAGE)) text = L"Ready";
    }
    else if (wParam != 0)
        GetMessageString((UINT)wParam, text);
    m_strMessageText = text;
    m_nIDLastMessage = (UINT)wParam;
    HWND hStatus = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
    if (hStatus != NULL) AfxSetWindowText(hStatus, text);
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    if (m_nFlags & WF_NOPOPMSG) return 0;
    return OnSetMessageString(wParam != 0 ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    if (nID == 0) return NULL;
    // The frame's own bars, also while they float in another frame.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->m_hWnd != NULL && (UINT)(WORD)::GetDlgCtrlID(pBar->m_hWnd) == nID) return pBar;
    }
    CWnd* pWnd = GetDescendantWindow((int)nID, TRUE);
    return DYNAMIC_DOWNCAST(CControlBar, pWnd);
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == NULL || pBar->m_hWnd == NULL) return;
    pBar->SetWindowPos(NULL, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                           (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // A floating frame shows while it holds a visible bar.
    if (pBar->IsFloating() && pBar->m_pDockBar != NULL && pBar->m_pDockBar->m_bFloating)
    {
        CFrameWnd* pFloat = pBar->m_pDockBar->GetParentFrame();
        if (pFloat != NULL && pFloat->m_hWnd != NULL)
        {
            if (pBar->m_pDockBar->GetDockedVisibleCount() > 0)
            {
                pFloat->RecalcLayout(TRUE);
                pFloat->ShowWindow(SW_SHOWNA);
            }
            else
                pFloat->ShowWindow(SW_HIDE);
        }
    }
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Then the application, as the last target of every command.
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// A frame belongs to its window: created with new, it goes when the window goes. A frame that is a
// member of another object overrides this.
void CFrameWnd::PostNcDestroy() { delete this; }

/////////////////////////////////////////////////////////////////////////////
// MDI frames

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(NULL) {}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL bMaximized = FALSE;
    HWND hWnd =
        m_hWndMDIClient != NULL ? (HWND)::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMaximized) : NULL;
    CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hWnd));
    if (pbMaximized != NULL) *pbMaximized = pChild != NULL && bMaximized;
    return pChild;
}

CMDIChildWnd::CMDIChildWnd() = default;

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    HWND hClient = ::GetParent(m_hWnd);
    return hClient != NULL ? DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(::GetParent(hClient))) : NULL;
}
