// Docking in frames: the four dock bars EnableDocking creates, docking and floating bars, the
// bar list, the delayed layout, the floating frames' status, and the mini frames that float bars.
#include "afxext.h"
#include <algorithm>
#include <vector>

// Lets a frame hold control bars at its four sides or in floating mini frames. EnableDocking
// creates the side dock bars, which DockControlBar, ReDockControlBar and CanDock then look up, so
// it has to run first. FloatControlBar builds a mini frame around a dock bar of its own, moves the
// bar there and sizes the frame to fit. Layout requests collect as bits in m_nIdleFlags and are
// carried out once at idle time. A frame passes its activation and enabling on to the mini frames
// it owns through WM_FLOATSTATUS.
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

namespace
{
// The dock bars in the order EnableDocking creates them (and the layout meets them): top and bottom
// span the frame, left and right take what lies between.
struct DockBarSide
{
    DWORD dwStyle;
    UINT nID;
};
// Order matters wherever this table is searched, because the first match wins: a rectangle that
// crosses both the top and the left dock bar is given to the top one.
const DockBarSide kDockBarSides[] = {
    {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
    {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
    {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
    {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
};

// Slot 0 of the vector holds the owner to look for and the matches follow it, so one LPARAM
// carries both input and output. Only windows owned directly by that owner match. Returning TRUE
// keeps the enumeration going.
BOOL CALLBACK CollectOwned(HWND hWnd, LPARAM lParam)
{
    std::vector<HWND>* pWindows = reinterpret_cast<std::vector<HWND>*>(lParam);
    if (::GetWindow(hWnd, GW_OWNER) == pWindows->front()) pWindows->push_back(hWnd);
    return TRUE;
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// CWnd helpers of frames

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // NULL comes back for an object without a window and for a window that has no frame above it.
    if (m_hWnd == NULL) return NULL;
    CFrameWnd* pFrame = IsFrameWnd() ? (CFrameWnd*)this : GetParentFrame();
    while (pFrame != NULL)
    {
        CFrameWnd* pParent = pFrame->GetParentFrame();
        if (pParent == NULL) break;
        pFrame = pParent;
    }
    // A floating frame belongs to its owner's frame.
    if (pFrame != NULL && (pFrame->GetStyle() & WS_CHILD) == 0)
    {
        // The parent chain of a popup ends at the popup itself, so the search goes on from its
        // owner. For a floating mini frame owned by the main frame, the recursion ends with the
        // main frame. An owner without a permanent wrapper, or one that is no frame, ends the
        // search here.
        CWnd* pOwner = CWnd::FromHandlePermanent(::GetWindow(pFrame->m_hWnd, GW_OWNER));
        if (pOwner != NULL && pOwner->IsFrameWnd() && pOwner != pFrame) return pOwner->GetTopLevelFrame();
    }
    return pFrame;
}

// Grows the client rectangle in place to the window rectangle for the current styles. Menu height
// is not included, since the menu argument is FALSE.
void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    DWORD dwExStyle = GetExStyle();
    // With adjust type 0 the sunken client edge is left out of the calculation, even if the window
    // has one.
    if (nAdjustType == 0) dwExStyle &= ~WS_EX_CLIENTEDGE;
    ::AdjustWindowRectEx(lpClientRect, GetStyle(), FALSE, dwExStyle);
}

void CWnd::ActivateTopParent()
{
    CWnd* pTop = GetTopLevelParent();
    if (pTop == NULL) return;
    // GetActiveWindow gives NULL when the active window belongs to another thread, so that case
    // also brings the top parent forward. If the top parent or one of its children is already
    // active, nothing happens and the activation is not disturbed.
    HWND hActive = ::GetActiveWindow();
    if (hActive == NULL || (hActive != pTop->m_hWnd && !::IsChild(pTop->m_hWnd, hActive))) pTop->SetForegroundWindow();
}

/////////////////////////////////////////////////////////////////////////////
// CFrameWnd: docking

CDockBar* CFrameWnd::CreateDockBar() { return new CDockBar; }

// Can be called again with more sides: a side that already has its bar is skipped. A side that
// cannot be created ends the call with a resource exception, and the sides made before it stay.
void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
    for (const DockBarSide& side : kDockBarSides)
    {
        if (!(dwDockStyle & side.dwStyle) || GetControlBar(side.nID) != NULL) continue;
        CDockBar* pDockBar = CreateDockBar();
        pDockBar->m_bAutoDelete = TRUE;
        // The border goes on the edge that faces the middle of the frame, so a bar at the top gets
        // its line at the bottom.
        const DWORD dwBorders = side.dwStyle == CBRS_ALIGN_TOP      ? CBRS_BORDER_BOTTOM
                                : side.dwStyle == CBRS_ALIGN_BOTTOM ? CBRS_BORDER_TOP
                                : side.dwStyle == CBRS_ALIGN_LEFT   ? CBRS_BORDER_RIGHT
                                                                    : CBRS_BORDER_LEFT;
        if (!pDockBar->Create(this, WS_CHILD | WS_VISIBLE | side.dwStyle | dwBorders, side.nID))
        {
            delete pDockBar;
            AfxThrowResourceException();
        }
    }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    // ID 0, an unknown ID and the ID of a bar that is no dock bar all give NULL here, which makes
    // the overload below choose the side itself.
    CDockBar* pDockBar = nDockBarID == 0 ? NULL : DYNAMIC_DOWNCAST(CDockBar, GetControlBar(nDockBarID));
    DockControlBar(pBar, pDockBar, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    // A missing bar is ignored, and so is a bar for which no dock bar is found: it stays where it
    // was. A dock bar passed in explicitly is used without comparing it to the bar's own
    // m_dwDockStyle.
    if (pBar == NULL) return;
    if (pDockBar == NULL)
    {
        // The first side the bar may dock at.
        for (const DockBarSide& side : kDockBarSides)
        {
            if (!(pBar->m_dwDockStyle & side.dwStyle)) continue;
            pDockBar = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(side.nID));
            if (pDockBar != NULL) break;
        }
    }
    if (pDockBar == NULL) return;
    pDockBar->DockControlBar(pBar, lpRect);
}

// Picks the dock bar in the same way as DockControlBar, but hands over to the dock bar's
// ReDockControlBar.
void CFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (pBar == NULL) return;
    if (pDockBar == NULL)
    {
        for (const DockBarSide& side : kDockBarSides)
        {
            if (!(pBar->m_dwDockStyle & side.dwStyle)) continue;
            pDockBar = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(side.nID));
            if (pDockBar != NULL) break;
        }
    }
    if (pDockBar == NULL) return;
    pDockBar->ReDockControlBar(pBar, lpRect);
}

// Never returns NULL, because each failure throws. The new frame is hidden and has no size yet, so
// the caller must place it, dock a bar in it, lay it out and show it, as FloatControlBar does.
CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle)
{
    CRuntimeClass* pClass = m_pFloatingFrameClass != NULL ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
    CObject* pObject = pClass->CreateObject();
    // m_pFloatingFrameClass may name another class, but it has to derive from CMiniDockFrameWnd.
    // An object of a different kind is deleted before the exception is thrown.
    CMiniDockFrameWnd* pFrame = dynamic_cast<CMiniDockFrameWnd*>(pObject);
    if (pFrame == NULL)
    {
        delete pObject;
        AfxThrowResourceException();
    }
    if (!pFrame->Create(this, dwStyle))
    {
        // A frame whose creation failed has no window to delete it.
        if (pFrame->m_hWnd == NULL) delete pFrame;
        AfxThrowResourceException();
    }
    return pFrame;
}

// Point is the top left corner of the whole floating frame in screen coordinates, not of the bar
// inside it.
void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (pBar == NULL || pBar->m_hWnd == NULL) return;
    // A bar alone in its floating frame only moves the frame.
    if (pBar->m_pDockBar != NULL && pBar->m_pDockBar->m_bFloating && pBar->m_pDockBar->GetDockedCount() == 1 &&
        (dwStyle & CBRS_ALIGN_ANY) == (pBar->m_pDockBar->m_dwStyle & CBRS_ALIGN_ANY))
    {
        // Reached only if the alignment asked for equals that of the current floating dock bar. A
        // changed orientation needs a new frame, because the dock bar's style is fixed when its
        // frame is created.
        CFrameWnd* pFrame = pBar->m_pDockBar->GetParentFrame();
        if (pFrame != NULL)
        {
            pFrame->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            pFrame->RecalcLayout(TRUE);
            pFrame->UpdateWindow();
            return;
        }
    }
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
    {
        // The dynamic flag has to reach the frame's Create, which makes the frame sizable because
        // of it. Such a bar arranges itself for a given width, so a vertical request is turned
        // into top alignment.
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT)
        {
            dwStyle &= ~CBRS_ALIGN_ANY;
            dwStyle |= CBRS_ALIGN_TOP;
        }
    }
    CMiniDockFrameWnd* pFrame = CreateFloatingFrame(dwStyle);
    pFrame->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (pFrame->m_hWndOwner == NULL) pFrame->m_hWndOwner = pBar->m_hWndOwner;
    // Read before the bar moves, so that its state up to now decides whether the new frame is
    // shown.
    const BOOL bVisible = pBar->IsVisible();
    pFrame->m_wndDockBar.DockControlBar(pBar);
    pFrame->RecalcLayout(TRUE);
    // While this frame is hidden, the floating frame stays hidden too. SW_SHOWNA shows it without
    // taking the activation.
    if (bVisible && (GetStyle() & WS_VISIBLE))
    {
        pFrame->ShowWindow(SW_SHOWNA);
        pFrame->UpdateWindow();
    }
    // The place the bar left must be closed up, which can wait for the next idle pass.
    DelayRecalcLayout();
}

// Returns the alignment style of the first visible dock bar that the rectangle touches, or 0, in
// which case *ppDockBar is left unchanged. The rectangle must be in screen coordinates, since it
// is compared with GetWindowRect.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar)
{
    for (const DockBarSide& side : kDockBarSides)
    {
        if (!(dwDockStyle & side.dwStyle)) continue;
        CDockBar* pDockBar = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(side.nID));
        if (pDockBar == NULL || !pDockBar->IsWindowVisible()) continue;
        CRect rectBar;
        pDockBar->GetWindowRect(rectBar);
        // An empty side still catches a rectangle that crosses its edge.
        if (rectBar.Width() == 0) rectBar.right++;
        if (rectBar.Height() == 0) rectBar.bottom++;
        if (rectBar.IntersectRect(rectBar, rect))
        {
            if (ppDockBar != NULL) *ppDockBar = pDockBar;
            return side.dwStyle;
        }
    }
    return 0;
}

// Bits are only added, so several requests before the next idle pass become one layout, and a
// single request with bNotify is enough to make that layout notify.
void CFrameWnd::DelayRecalcLayout(BOOL bNotify) { m_nIdleFlags |= idleLayout | (bNotify ? idleNotify : 0); }

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    if (m_nIdleFlags & idleLayout)
    {
        const BOOL bNotify = (m_nIdleFlags & idleNotify) != 0;
        // Cleared before the layout runs, so that a request made during RecalcLayout is kept for
        // the next idle pass instead of being wiped out.
        m_nIdleFlags &= ~(idleLayout | idleNotify);
        RecalcLayout(bNotify);
    }
    return 0;
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // The search keeps a bar from being listed twice, so RemoveControlBar needs to take out one
    // entry only.
    if (m_listControlBars.Find(pBar) == NULL) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    POSITION pos = m_listControlBars.Find(pBar);
    if (pos != NULL) m_listControlBars.RemoveAt(pos);
}

// The windows are collected first and notified afterwards, because a handler may create or destroy
// windows while the messages are sent. Each handle is looked up again just before its message, and
// one without a permanent wrapper is skipped.
void CFrameWnd::NotifyFloatingWindows(DWORD dwFlags)
{
    if (m_hWnd == NULL) return;
    std::vector<HWND> windows(1, m_hWnd);
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectOwned, (LPARAM)&windows);
    // Starts at 1, since entry 0 is this frame itself.
    for (size_t i = 1; i < windows.size(); ++i)
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(windows[i]);
        if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd))) pWnd->SendMessage(WM_FLOATSTATUS, dwFlags);
    }
}

BOOL CFrameWnd::OnNcActivate(BOOL bActive)
{
    NotifyFloatingWindows(bActive ? FS_ACTIVATE : FS_DEACTIVATE);
    // Default passes the message on with its original parameters, after the floating frames have
    // updated their captions.
    return (BOOL)Default();
}

void CFrameWnd::OnEnable(BOOL bEnable)
{
    NotifyFloatingWindows(bEnable ? FS_ENABLE : FS_DISABLE);
    Default();
}

void CFrameWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    CWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

/////////////////////////////////////////////////////////////////////////////
// CMiniFrameWnd

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
    ON_WM_NCHITTEST()
    ON_WM_NCACTIVATE()
    ON_MESSAGE(WM_FLOATSTATUS, &CMiniFrameWnd::OnFloatStatus)
END_MESSAGE_MAP()

CMiniFrameWnd::CMiniFrameWnd() : m_bSyncActive(FALSE) {}

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT nID)
{
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Windows reads the same argument as a child ID or as a menu handle. For a window that is no
    // child, nID must not be passed, or it would be taken for a menu.
    const BOOL bChild = (dwStyle & WS_CHILD) != 0;
    return CWnd::CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), bChild ? (HMENU)(UINT_PTR)nID : NULL,
                          NULL);
}

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Applies only if the caller named no class. A system colour index plus one is the form in
    // which a window class accepts a system colour as its background brush.
    if (cs.lpszClass == NULL)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    // A small caption; sizable unless any border moves the window.
    cs.dwExStyle |= WS_EX_TOOLWINDOW;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    // MFS_MOVEFRAME wins if both kinds are set. A floating dock frame asks for both and loses
    // WS_THICKFRAME here; for a dynamic bar Create drops MFS_MOVEFRAME first, so that frame gets
    // the sizing border.
    if (cs.style & MFS_MOVEFRAME)
        cs.style &= ~WS_THICKFRAME;
    else if (cs.style & (MFS_THICKFRAME | MFS_4THICKFRAME))
        cs.style |= WS_THICKFRAME;
    if (cs.style & WS_CAPTION) cs.style |= WS_SYSMENU;
    return TRUE;
}

LRESULT CMiniFrameWnd::OnNcHitTest(CPoint point)
{
    LRESULT nHit = CWnd::OnNcHitTest(point);
    const DWORD dwStyle = GetStyle();
    // Tested in the same order as in PreCreateWindow, so behaviour and border agree. The HTCAPTION
    // made here also means that pressing a border later arrives in OnNcLButtonDown as a caption
    // press and drags the bar.
    if (dwStyle & MFS_MOVEFRAME)
    {
        // Every border moves the window.
        if (nHit == HTBORDER || (nHit >= HTLEFT && nHit <= HTBOTTOMRIGHT)) nHit = HTCAPTION;
    }
    else if (dwStyle & MFS_4THICKFRAME)
    {
        // No corner sizing: the corners size along the top or bottom edge.
        if (nHit == HTTOPLEFT || nHit == HTTOPRIGHT) nHit = HTTOP;
        if (nHit == HTBOTTOMLEFT || nHit == HTBOTTOMRIGHT) nHit = HTBOTTOM;
    }
    return nHit;
}

BOOL CMiniFrameWnd::OnNcActivate(BOOL bActive)
{
    // A synchronised caption looks active while its owner is.
    if (GetStyle() & MFS_SYNCACTIVE) bActive = bActive || m_bSyncActive;
    // Calls DefWindowProc directly because Default would repeat the original wParam and lose the
    // changed flag. It also bypasses the CFrameWnd handler, so a mini frame sends no float status
    // of its own.
    return (BOOL)DefWindowProc(WM_NCACTIVATE, bActive, 0);
}

// Takes a combination of FS_ bits, and each pair is handled on its own. If both bits of a pair are
// set, show, enable or activate wins.
LRESULT CMiniFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM)
{
    if (wParam & (FS_SHOW | FS_HIDE)) ShowWindow((wParam & FS_SHOW) ? SW_SHOWNA : SW_HIDE);
    if (wParam & (FS_ENABLE | FS_DISABLE)) EnableWindow((wParam & FS_ENABLE) != 0);
    if ((wParam & (FS_ACTIVATE | FS_DEACTIVATE)) && (GetStyle() & MFS_SYNCACTIVE))
    {
        m_bSyncActive = (wParam & FS_ACTIVATE) != 0;
        // Redraws the caption only; the real activation does not change. The check for the active
        // window covers the case where the owner is deactivated because this frame became active:
        // its caption has to stay lit.
        DefWindowProc(WM_NCACTIVATE, m_bSyncActive || ::GetActiveWindow() == m_hWnd, 0);
    }
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// CMiniDockFrameWnd

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // Set before the window exists, because messages sent during creation can already lead to
    // RecalcLayout, which reads it.
    m_bInRecalcLayout = FALSE;
    DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE |
                    MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
    // A bar that lays itself out for any width is sized by the frame's borders.
    if (dwBarStyle & CBRS_SIZE_DYNAMIC) dwStyle &= ~MFS_MOVEFRAME;
    // Must come before CreateEx: OnCreate runs inside that call and takes the dock bar's style
    // from here.
    m_wndDockBar.m_dwStyle = dwBarStyle & (CBRS_ALIGN_ANY | CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED | CBRS_FLOAT_MULTI);
    return CMiniFrameWnd::CreateEx(0, NULL, L"", dwStyle, CRect(0, 0, 0, 0), pParent, 0);
}

int CMiniDockFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // Kept in a local because the bar's Create works on the same object; SetBarStyle then applies
    // the saved value once more. Returning -1 makes the creation of the whole frame fail.
    const DWORD dwBarStyle = m_wndDockBar.m_dwStyle;
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | dwBarStyle, AFX_IDW_DOCKBAR_FLOAT)) return -1;
    m_wndDockBar.m_bFloating = TRUE;
    m_wndDockBar.SetBarStyle(dwBarStyle);
    return 0;
}

// An index can give NULL instead of a bar, so the first entry is not necessarily the first bar.
// With no bar at all the result is NULL, which the mouse handlers check for.
CControlBar* CMiniDockFrameWnd::GetFirstBar() const
{
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    {
        CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i);
        if (pBar != NULL) return pBar;
    }
    return NULL;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    (void)bNotify;
    // SetWindowPos below sends size messages that can lead back here; the flag stops that
    // recursion.
    if (m_hWnd == NULL || m_bInRecalcLayout || m_wndDockBar.m_hWnd == NULL) return;
    m_bInRecalcLayout = TRUE;
    // A frame for a single bar shows the dock bar's text as its title. It is set only when it
    // differs, which spares a caption redraw on each layout.
    if (!(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI))
    {
        wchar_t szTitle[260] = L"";
        ::GetWindowTextW(m_wndDockBar.m_hWnd, szTitle, 260);
        wchar_t szOld[260] = L"";
        ::GetWindowTextW(m_hWnd, szOld, 260);
        if (wcscmp(szOld, szTitle) != 0) ::SetWindowTextW(m_hWnd, szTitle);
    }
    // The frame fits its bars.
    const CSize size = m_wndDockBar.CalcFixedLayout(FALSE, TRUE);
    CRect rect(0, 0, size.cx, size.cy);
    // Adds borders and caption around the client size. With a size of 200 by 30, a border of 3 and
    // a caption of 20, the rectangle becomes (-3, -23, 203, 33), so the frame is made 206 by 56.
    // The negative corner does not matter, as only width and height are used.
    CalcWindowRect(rect);
    SetWindowPos(NULL, 0, 0, rect.Width(), rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = FALSE;
}

// The base handler is not called, so the window is not destroyed: frame and bars live on hidden,
// with the bars still docked inside.
void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating frame hides its bars; the frame goes with its last bar.
    CFrameWnd* pDockSite = NULL;
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    {
        CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i);
        if (pBar == NULL) continue;
        if (pBar->m_pDockSite != NULL) pDockSite = pBar->m_pDockSite;
        pBar->ShowWindow(SW_HIDE);
    }
    ShowWindow(SW_HIDE);
    // Delayed until idle time; without any bar that knows its dock site there is nobody to ask for
    // a layout.
    if (pDockSite != NULL) pDockSite->DelayRecalcLayout();
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (!(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI))
    {
        CControlBar* pBar = GetFirstBar();
        if (pBar != NULL && pBar->m_pDockContext != NULL)
        {
            // Returning without the base handler keeps Windows from starting its own move or size
            // loop, which would compete with the drag context. Other hits, such as the close
            // button, and frames with several bars go on to the base class.
            if (nHitTest == HTCAPTION)
            {
                ActivateTopParent();
                pBar->m_pDockContext->StartDrag(point);
                return;
            }
            if (nHitTest >= HTSIZEFIRST && nHitTest <= HTSIZELAST && (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC))
            {
                ActivateTopParent();
                pBar->m_pDockContext->StartResize((int)nHitTest, point);
                return;
            }
        }
    }
    CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    // A double click on the caption switches the bar between docked and floating. Without a dock
    // context the default handling applies.
    if (nHitTest == HTCAPTION && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI))
    {
        CControlBar* pBar = GetFirstBar();
        if (pBar != NULL && pBar->m_pDockContext != NULL)
        {
            pBar->m_pDockContext->ToggleDocking();
            return;
        }
    }
    CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

int CMiniDockFrameWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    // A click on a floating bar leaves the focus where it is.
    (void)pDesktopWnd;
    (void)nHitTest;
    (void)message;
    // MA_NOACTIVATE still delivers the click, so buttons on the bar work while the window in use
    // stays active.
    return MA_NOACTIVATE;
}
