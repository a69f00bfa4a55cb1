// COXSizeViewBar and COXSizeBarWrapper: a docked MDI child's view in a sizable bar.
#include "widgets/skin/OXSizeViewBar.h"
#include "widgets/skin/OXMDIChildWndSizeDock.h"
#include "widgets/skin/OXMDIFrameWndSizeDock.h"
#include "widgets/skin/OXSizableMiniDockFrameWnd.h"
#include "afxdocframe.h"

namespace
{
const wchar_t kWrapperClass[] = L"MDIChildWndDockWrapper";

// Copes with a NULL pointer, an object without a handle and a handle whose window is gone. A
// pointer that is not NULL must still point to a living object, since m_hWnd is read from it.
BOOL IsLiveWindow(const CWnd* pWnd) { return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd); }

// Where DockChild docks: the side asked for when the dock style allows it, else the first allowed
// side (top, bottom, left, right), 0 for none.
UINT DockBarIdForSide(DWORD dwSide, DWORD dwDockStyle)
{
    static const struct
    {
        DWORD dwAlign;
        UINT nID;
    } sides[] = {{CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
                 {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
                 {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
                 {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT}};
    // The wanted side must match a table entry exactly. With CBRS_ALIGN_LEFT asked for and a style
    // of top plus right, this loop finds nothing and the next one returns the top dock bar.
    for (const auto& side : sides)
        if (dwSide == side.dwAlign && (dwDockStyle & side.dwAlign)) return side.nID;
    for (const auto& side : sides)
        if (dwDockStyle & side.dwAlign) return side.nID;
    return 0;
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// COXSizeBarWrapper

BEGIN_MESSAGE_MAP(COXSizeBarWrapper, CWnd)
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEACTIVATE()
    ON_WM_NCACTIVATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

COXSizeBarWrapper::COXSizeBarWrapper() : m_pBar(NULL), m_pWrappedWnd(NULL), m_bDestroying(FALSE) {}

// Called by Attach when the wrapper has no live window. m_pBar is set before the window exists
// because the handlers, which can already run during creation, read it.
BOOL COXSizeBarWrapper::Create(COXSizeViewBar* pBar)
{
    m_pBar = pBar;
    // Registered at each creation: an existing registration stays.
    WNDCLASSW wc = {};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = AfxWndProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
    wc.lpszClassName = kWrapperClass;
    if (!AfxRegisterClass(&wc)) return FALSE;
    CRect rect;
    pBar->GetClientRect(rect);
    CString title;
    pBar->GetWindowText(title);
    if (!CWnd::Create(kWrapperClass, title, WS_CHILD | WS_VISIBLE, rect, pBar, 0)) return FALSE;
    // Goes through OnNcActivate, so the wrapper takes the active look at birth only if the owner
    // is the active child.
    SendMessage(WM_NCACTIVATE, TRUE, 0);
    return TRUE;
}

// OnLayoutChanged calls this at every layout change of a docked bar, so it has to work when the
// view is already inside. The bar's client rectangle serves unchanged as the position, because the
// wrapper is a child of the bar.
void COXSizeBarWrapper::Attach(COXSizeViewBar* pBar, CWnd* pWnd)
{
    if (!IsLiveWindow(this) && !Create(pBar)) AfxThrowMemoryException();
    m_pWrappedWnd = pWnd;
    if (IsLiveWindow(pWnd)) pWnd->SetParent(this);
    CRect rect;
    pBar->GetClientRect(rect);
    SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    UpdateWindow();
}

// The window is kept hidden for the next Attach. On a wrapper that was never created nothing
// happens: m_pWrappedWnd and m_hWnd are both NULL. Whoever wants the view elsewhere must call this
// first and reparent afterwards, or the view lands back in the bar.
void COXSizeBarWrapper::Detach()
{
    if (IsLiveWindow(m_pWrappedWnd)) m_pWrappedWnd->SetParent(m_pBar);
    if (m_hWnd != NULL) ShowWindow(SW_HIDE);
}

// The point is in screen coordinates, as WM_NCHITTEST expects, and passes on unconverted. Hits
// other than client area and caption keep the default answer.
LRESULT COXSizeBarWrapper::OnNcHitTest(CPoint point)
{
    const LRESULT nHit = Default();
    // The view's surroundings belong to the bar: its caption and buttons react as on the bar.
    if ((nHit == HTCLIENT || nHit == HTCAPTION) && IsLiveWindow(m_pBar))
        return m_pBar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    return nHit;
}

void COXSizeBarWrapper::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The wrapper's client origin is the bar's.
    if (IsLiveWindow(m_pBar)) m_pBar->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// Double clicks arrive here because the window class is registered with CS_DBLCLKS; without that
// style the second press would come as another WM_LBUTTONDOWN.
void COXSizeBarWrapper::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (IsLiveWindow(m_pBar)) m_pBar->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
}

int COXSizeBarWrapper::OnMouseActivate(CWnd*, UINT, UINT)
{
    const int nResult = (int)Default();
    // A click that must not activate is respected. Otherwise the 2 makes the bar's OnBarActivate
    // move the focus to the view.
    if (nResult != MA_NOACTIVATE && nResult != MA_NOACTIVATEANDEAT && IsLiveWindow(m_pBar))
        m_pBar->SendMessage(WM_OX_BARACTIVATE, 1, 2);
    return nResult;
}

BOOL COXSizeBarWrapper::OnNcActivate(BOOL)
{
    // Only the active child's wrapper looks active.
    if (m_pBar != NULL)
    {
        COXMDIChildWndSizeDock* pOwner = m_pBar->GetOwnerChild();
        if (IsLiveWindow(pOwner) && pOwner->GetActiveChild() != pOwner) return FALSE;
    }
    // Default() works on the message as it came, so the unnamed flag still counts: activation and
    // deactivation both pass once the owner is the active child.
    return (BOOL)Default();
}

// The flag is raised before the document is asked and taken back if it refuses. On consent,
// Default() destroys the window, which leads through OnDestroy and OnNcDestroy to the end of the
// bar. A bar already being destroyed is not asked again.
void COXSizeBarWrapper::OnClose()
{
    m_bDestroying = TRUE;
    if (IsLiveWindow(m_pBar) && !m_pBar->IsDestroying() && !m_pBar->CanClose())
    {
        m_bDestroying = FALSE;
        return;
    }
    Default();
}

void COXSizeBarWrapper::OnDestroy()
{
    m_bDestroying = TRUE;
    CWnd::OnDestroy();
    // WM_DESTROY reaches a parent before its children are destroyed, so the view can still be
    // moved out to the bar here and does not die with the wrapper. In a floating bar the view is
    // not inside the wrapper.
    if (IsLiveWindow(m_pBar) && !m_pBar->IsDestroying() && !m_pBar->IsFloating()) Detach();
}

void COXSizeBarWrapper::OnNcDestroy()
{
    m_bDestroying = TRUE;
    CWnd::OnNcDestroy();
    // The wrapper takes its bar along. The m_bDestroying flags of the two objects keep them from
    // destroying one another in a circle, as the bar's OnNcDestroy makes the mirrored test.
    if (IsLiveWindow(m_pBar) && !m_pBar->IsDestroying()) m_pBar->DestroyWindow();
}

/////////////////////////////////////////////////////////////////////////////
// COXSizeViewBar

IMPLEMENT_DYNAMIC(COXSizeViewBar, COXSizeControlBar)

BEGIN_MESSAGE_MAP(COXSizeViewBar, COXSizeControlBar)
    ON_WM_NCACTIVATE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_SETTEXT, &COXSizeViewBar::OnSetText)
    ON_MESSAGE(WM_OX_APPENDBARMENU, &COXSizeViewBar::OnAppendBarMenu)
    ON_MESSAGE(WM_OX_BARACTIVATE, &COXSizeViewBar::OnBarActivate)
END_MESSAGE_MAP()

COXSizeViewBar::COXSizeViewBar()
    : COXSizeControlBar(OXSCB_CONTEXT_MENU | OXSCB_SOLID_CAPTION), m_pOwner(NULL), m_pView(NULL),
      m_bChildWasMaximized(FALSE), m_bDestroying(FALSE)
{
}

BOOL COXSizeViewBar::IsOwnerDocked() const { return IsLiveWindow(m_pOwner) && m_pOwner->IsDocked(); }

LRESULT COXSizeViewBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Without a live, docked owner the answer is NULL, and the message still does not go on to the
    // base class.
    if (message == AfxGetViewFrameMessage()) return (LRESULT)(IsOwnerDocked() ? m_pOwner->m_hWnd : NULL);
    return COXSizeControlBar::WindowProc(message, wParam, lParam);
}

// More than a query: a call with an owner passes m_bChildWasMaximized as the output argument, so
// the member must be read with the latest call in mind.
BOOL COXSizeViewBar::IsOwnerActive()
{
    return m_pOwner != NULL && m_pOwner->GetActiveChild(&m_bChildWasMaximized) == m_pOwner;
}

void COXSizeViewBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

BOOL COXSizeViewBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (COXSizeControlBar::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // The owner is tested because commands can arrive before DockChild has set it or after its
    // window is gone.
    return IsLiveWindow(m_pOwner) && m_pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The first call creates the bar and docks it through the frame; later calls show the existing bar
// again. The title is copied, the view moved over, and the owner activated as a docked child and
// hidden. On return the owner's m_bDocked is as it was found, so setting it for good is the
// caller's task. After a FALSE, m_pOwner may already be set.
BOOL COXSizeViewBar::DockChild(COXMDIChildWndSizeDock* pOwner, DWORD dwSide, BOOL bUseLastPos)
{
    m_pOwner = pOwner;
    m_pView = pOwner->GetActiveView();
    if (m_pView == NULL) return FALSE;
    CMDIFrameWnd* pFrame = pOwner->GetMDIFrame();
    if (pFrame == NULL) return FALSE;

    BOOL bNew = FALSE;
    if (m_hWnd == NULL)
    {
        if (!COXSizeControlBar::Create(NULL, L"", WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, CFrameWnd::rectDefault, pFrame,
                                       1))
            return FALSE;
        // Has to precede DockControlBar below, which needs the bar's permitted sides.
        EnableDocking(pOwner->m_dwDockStyle);
        ShowWindow(SW_HIDE);
        bNew = TRUE;
    }

    CString title;
    pOwner->GetWindowText(title);
    SetWindowText(title);
    m_pView->SetParent(this);

    COXMDIFrameWndSizeDock* pDockFrame = DYNAMIC_DOWNCAST(COXMDIFrameWndSizeDock, pFrame);
    if (IsOwnerActive())
    {
        // A maximised child docks restored: the MDI client's maximised state stays with the others.
        if (m_bChildWasMaximized && pDockFrame != NULL)
        {
            ::SendMessageW(pFrame->m_hWndMDIClient, WM_MDINEXT, 0, 0);
            pOwner->ShowWindow(SW_HIDE);
            pOwner->MDIRestore();
            // MDIRestore makes the window visible again, hence the second hiding.
            pOwner->ShowWindow(SW_HIDE);
        }
        const BOOL bDocked = pOwner->m_bDocked;
        // Code reached by the activation must find the child docked, although the docking is not
        // finished. The previous value comes back right after.
        pOwner->m_bDocked = TRUE;
        pFrame->MDIActivate(pOwner); // a docking frame's own, the call being virtual
        pOwner->m_bDocked = bDocked;
    }
    pOwner->ShowWindow(SW_HIDE);

    if (bNew)
    {
        ShowWindow(SW_SHOWNA);
        CRect rectLast;
        // Stays NULL without bUseLastPos or with an empty bar list, which leaves the position to
        // the frame.
        LPCRECT lpRect = NULL;
        if (bUseLastPos && !pFrame->m_listControlBars.IsEmpty())
        {
            CControlBar* pLast = static_cast<CControlBar*>(pFrame->m_listControlBars.GetTail());
            pLast->GetWindowRect(rectLast);
            rectLast.OffsetRect(1, 1);
            lpRect = rectLast;
        }
        pFrame->DockControlBar(this, DockBarIdForSide(dwSide, pOwner->m_dwDockStyle), lpRect);
    }
    else
    {
        // Flips the visibility, so a bar hidden by UndockChild(TRUE) appears again. The showing is
        // delayed and takes effect with the layout pass that follows.
        pFrame->ShowControlBar(this, !IsVisible(), TRUE);
        pFrame->RecalcLayout(TRUE);
        const BOOL bDocked = pOwner->m_bDocked;
        // OnLayoutChanged returns early for an owner that is not docked; without the raised flag
        // the view would be neither put into the wrapper nor sized.
        pOwner->m_bDocked = TRUE;
        CRect rect;
        GetWindowRect(rect);
        OnLayoutChanged(rect.Width(), rect.Height(), IsFloating(), 2);
        pOwner->m_bDocked = bDocked;
    }
    ::SendMessageW(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    return TRUE;
}

// Decides where the view lives: directly in a floating bar, inside the wrapper in a docked one.
// The view then fills its host's client area, measured after Attach has sized the wrapper, and
// takes the focus if its owner is the active child.
void COXSizeViewBar::OnLayoutChanged(int cx, int cy, BOOL bUndocked, int nChanged)
{
    COXSizeControlBar::OnLayoutChanged(cx, cy, bUndocked, nChanged);
    if (!IsOwnerDocked()) return;
    CWnd* pHost = this;
    if (IsFloating())
    {
        m_wrapper.Detach();
        CFrameWnd* pParentFrame = GetParentFrame();
        if (pParentFrame != NULL) pParentFrame->RecalcLayout(TRUE);
    }
    else
    {
        m_wrapper.Attach(this, m_pView);
        pHost = &m_wrapper;
    }
    if (IsLiveWindow(m_pView))
    {
        CRect rect;
        pHost->GetClientRect(rect);
        m_pView->MoveWindow(rect, TRUE);
        if (IsOwnerActive()) m_pView->SetFocus();
    }
}

// Reverses DockChild and is also run from OnDestroy, there with FALSE. It refuses if the owner is
// not docked or not in a docking frame; the cast below relies on that second test.
BOOL COXSizeViewBar::UndockChild(BOOL bHideBar)
{
    if (!IsOwnerDocked() || !m_pOwner->IsInSizeDockFrame()) return FALSE;
    COXMDIFrameWndSizeDock* pFrame = static_cast<COXMDIFrameWndSizeDock*>(m_pOwner->GetMDIFrame());

    // Must come before the view goes to the owner, since Detach hands the view to the bar.
    if (!IsFloating() && IsLiveWindow(&m_wrapper) && !m_wrapper.IsDestroying()) m_wrapper.Detach();
    if (IsLiveWindow(m_pView)) m_pView->SetParent(m_pOwner);
    // The frame lets go of the view before the owner makes it its active one.
    pFrame->SetActiveView(NULL, TRUE);
    m_pOwner->SetActiveView(DYNAMIC_DOWNCAST(CView, m_pView), TRUE);

    if (bHideBar && m_hWnd != NULL)
    {
        pFrame->ShowControlBar(this, !IsVisible(), FALSE);
        pFrame->RecalcLayout(TRUE);
    }

    if (IsOwnerActive())
    {
        // It becomes an MDI window again: the frame forgets it as its docked child, so that the
        // MDI client's activations count again (a child that goes is forgotten with its window).
        if (!m_pOwner->IsDestroying()) pFrame->SetActiveDockedChild(NULL);
        // Cleared so that WM_MDIACTIVATE treats the child as an ordinary MDI window. It is raised
        // again below, so this method does not itself end the docked state.
        m_pOwner->m_bDocked = FALSE;
        ::SendMessageW(pFrame->m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)m_pOwner->m_hWnd, 0);
        BOOL bClientMaximized = FALSE;
        // The qualified call goes past any override in the docking frame and asks the MDI client
        // itself.
        pFrame->CMDIFrameWnd::MDIGetActive(&bClientMaximized);
        if (m_bChildWasMaximized || bClientMaximized) m_pOwner->MDIMaximize();
        m_pOwner->m_bDocked = TRUE;
        if (IsLiveWindow(m_pView))
        {
            // Measured after a possible maximising, so the view gets the final size.
            CRect rect;
            m_pOwner->GetClientRect(rect);
            m_pView->MoveWindow(rect, TRUE);
        }
    }
    // With FALSE the bar is being destroyed and the child stays hidden.
    if (bHideBar) m_pOwner->ShowWindow(SW_SHOW);
    ::SendMessageW(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    return TRUE;
}

// Answers TRUE when there is nobody to ask: a window is gone, the view is no CView or it has no
// document. Otherwise the document may prompt for saving and refuse.
BOOL COXSizeViewBar::CanClose()
{
    if (!IsLiveWindow(this) || !IsLiveWindow(m_pView) || !IsLiveWindow(m_pOwner)) return TRUE;
    CView* pView = DYNAMIC_DOWNCAST(CView, m_pView);
    CDocument* pDocument = pView != NULL ? pView->GetDocument() : NULL;
    return pDocument != NULL ? pDocument->CanCloseFrame(m_pOwner) : TRUE;
}

BOOL COXSizeViewBar::OnNcActivate(BOOL) { return (BOOL)Default(); }

// An lParam of 1 passes the active look to the window around the view, the mini frame or the
// wrapper. With 2 or 3 an activation puts the focus into the view. SetActive follows in either
// case, also for other values.
LRESULT COXSizeViewBar::OnBarActivate(WPARAM wParam, LPARAM lParam)
{
    const BOOL bActive = wParam != 0;
    if (lParam == 1 && IsOwnerDocked())
    {
        if (IsFloating())
        {
            CFrameWnd* pParentFrame = GetParentFrame();
            if (pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(COXSizableMiniDockFrameWnd)))
            {
                pParentFrame->SendMessage(WM_NCACTIVATE, FALSE, 0);
                pParentFrame->SendMessage(WM_FLOATSTATUS, bActive ? FS_ACTIVATE : FS_DEACTIVATE, 0);
            }
        }
        else if (IsLiveWindow(&m_wrapper))
            m_wrapper.SendMessage(WM_NCACTIVATE, bActive, 0);
    }
    else if ((lParam == 2 || lParam == 3) && IsOwnerDocked() && bActive && IsLiveWindow(m_pView))
        m_pView->SetFocus();
    SetActive(bActive, FALSE);
    return 1;
}

// Reached by message and directly from OnContextMenu; lParam carries the menu handle. Without an
// owner the menu stays as it is.
LRESULT COXSizeViewBar::OnAppendBarMenu(WPARAM, LPARAM lParam)
{
    // The owner's dock item in place of the sizable bar's own commands.
    if (m_pOwner != NULL) m_pOwner->AppendContextMenuItems((HMENU)lParam);
    return 1;
}

void COXSizeViewBar::OnContextMenu(CWnd*, CPoint point)
{
    if (!(m_nBarStyle & OXSCB_CONTEXT_MENU))
    {
        Default();
        return;
    }
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    OnAppendBarMenu(0, (LPARAM)menu.m_hMenu);
    // The bar is the menu's owner window, so a chosen command arrives here and OnCmdMsg can route
    // it to the MDI child.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}

// The title also goes to the window around the view. Default() stores it in the bar itself, from
// where COXSizeBarWrapper::Create reads it for a wrapper made later.
LRESULT COXSizeViewBar::OnSetText(WPARAM wParam, LPARAM lParam)
{
    if (IsFloating())
    {
        CFrameWnd* pParentFrame = GetParentFrame();
        if (pParentFrame != NULL) pParentFrame->SendMessage(WM_SETTEXT, wParam, lParam);
    }
    else if (IsLiveWindow(&m_wrapper))
        m_wrapper.SendMessage(WM_SETTEXT, wParam, lParam);
    return Default();
}

void COXSizeViewBar::OnDestroy()
{
    m_bDestroying = TRUE;
    COXSizeControlBar::OnDestroy();
    // The last moment to save the view: the bar's child windows are destroyed after its
    // WM_DESTROY, and by then the view must be back with the owner.
    if (IsOwnerDocked()) UndockChild(FALSE);
}

// Members are used after the base class call, so the object must not delete itself there
// (m_bAutoDelete has to stay off).
void COXSizeViewBar::OnNcDestroy()
{
    m_bDestroying = TRUE;
    COXSizeControlBar::OnNcDestroy();
    if (IsLiveWindow(&m_wrapper) && !m_wrapper.IsDestroying()) m_wrapper.DestroyWindow();
    if (IsLiveWindow(m_pOwner))
    {
        // A bar that goes by itself takes its child along.
        if (m_pOwner->IsDestroying() || !m_pOwner->IsDocked())
        {
            CMDIFrameWnd* pFrame = m_pOwner->GetMDIFrame();
            if (pFrame != NULL) pFrame->SetActiveView(NULL, TRUE);
        }
        else
            m_pOwner->PostMessage(WM_CLOSE);
    }
    // Lets DockChild create a window for the same object again.
    m_bDestroying = FALSE;
}
