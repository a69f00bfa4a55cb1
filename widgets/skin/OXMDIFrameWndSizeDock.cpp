// COXMDIFrameWndSizeDock and COXMDIFloatWnd: the MDI docking frame and the MDI window a sizable
// bar floats in.
#include "widgets/skin/OXMDIFrameWndSizeDock.h"
#include "widgets/skin/OXSizeDockBar.h"

namespace
{
// Reads the object itself, so pWnd must be NULL or point to an existing object. Where the object
// may be gone already, as in MDIGetActive, the handle map is asked instead.
BOOL IsLiveWindow(const CWnd* pWnd) { return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd); }

// The bar's client size (what a float window of it shows).
CSize BarClientSize(CControlBar* pBar)
{
    CRect rect;
    pBar->GetClientRect(rect);
    return rect.Size();
}

// What a float window's client area lacks of its bar's floating size: 2 pixels on each side that
// the bar has a border on. The bar's borders lie outside the window's client area, where the
// window's own frame stands in for them.
CSize FloatBorders(const CControlBar* pBar)
{
    // A bar with borders on four sides gives 4 by 4, one with a left border alone 2 by 0.
    // FloatBarAsMDIWindow subtracts this and COXMDIFloatWnd::OnSize adds it back, so the two must
    // keep using the same sum.
    const DWORD dwStyle = pBar->GetBarStyle();
    return CSize(((dwStyle & CBRS_BORDER_LEFT) ? 2 : 0) + ((dwStyle & CBRS_BORDER_RIGHT) ? 2 : 0),
                 ((dwStyle & CBRS_BORDER_TOP) ? 2 : 0) + ((dwStyle & CBRS_BORDER_BOTTOM) ? 2 : 0));
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// COXMDIFrameWndSizeDock

IMPLEMENT_DYNCREATE(COXMDIFrameWndSizeDock, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(COXMDIFrameWndSizeDock, CMDIFrameWnd)
    ON_WM_DESTROY()
    ON_MESSAGE(WM_COMMANDHELP, &COXMDIFrameWndSizeDock::OnCommandHelp)
    ON_WM_CLOSE()
    ON_WM_ACTIVATE()
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &COXMDIFrameWndSizeDock::OnBarCheck)
    ON_COMMAND(ID_WINDOW_NEW, &COXMDIFrameWndSizeDock::OnWindowNew)
    ON_MESSAGE(WM_OX_QUERYLIVEDRAG, &COXMDIFrameWndSizeDock::OnQueryLiveDrag)
END_MESSAGE_MAP()

COXMDIFrameWndSizeDock::COXMDIFrameWndSizeDock()
    : m_pActiveBar(NULL), m_pActiveDockedChild(NULL), m_bClosing(FALSE), m_bLiveDrag(FALSE), m_hWndActiveDocked(NULL)
{
}

CMDIChildWnd* COXMDIFrameWndSizeDock::MDIGetActive(BOOL* pbMaximized) const
{
    CMDIChildWnd* pChild = NULL;
    // A recorded docked child takes precedence over the MDI client's own active window. If its
    // window has gone the answer is NULL, without falling back to the MDI client, until
    // SetActiveDockedChild changes the record.
    if (m_pActiveDockedChild != NULL)
    {
        // A docked child is no MDI window: never maximised. The object goes with its window, so
        // it is looked at only while its window still maps to it.
        if (CWnd::FromHandlePermanent(m_hWndActiveDocked) == m_pActiveDockedChild) pChild = m_pActiveDockedChild;
        if (pbMaximized != NULL) *pbMaximized = FALSE;
        return pChild != NULL && ::IsWindow(pChild->m_hWnd) ? pChild : NULL;
    }
    else
        pChild = CMDIFrameWnd::MDIGetActive(pbMaximized);
    if (pChild != NULL && !::IsWindow(pChild->m_hWnd))
    {
        // The window is gone, so a maximised state reported for it is withdrawn as well.
        pChild = NULL;
        if (pbMaximized != NULL) *pbMaximized = FALSE;
    }
    return pChild;
}

BOOL COXMDIFrameWndSizeDock::IsDockedChild(CWnd* pWnd) const
{
    // The cast gives NULL for a NULL window or another class, and both count as not docked.
    COXMDIChildWndSizeDock* pChild = DYNAMIC_DOWNCAST(COXMDIChildWndSizeDock, pWnd);
    return pChild != NULL && pChild->IsDocked();
}

void COXMDIFrameWndSizeDock::SetActiveDockedChild(CWnd* pWnd)
{
    // Pointer and handle are set as a pair, because MDIGetActive trusts the pointer only while the
    // handle still maps to it. NULL, a dead window or a window that is no MDI child clears both.
    m_pActiveDockedChild = IsLiveWindow(pWnd) ? DYNAMIC_DOWNCAST(CMDIChildWnd, pWnd) : NULL;
    m_hWndActiveDocked = m_pActiveDockedChild != NULL ? m_pActiveDockedChild->m_hWnd : NULL;
}

void COXMDIFrameWndSizeDock::MDIActivate(CWnd* pWnd)
{
    // The MDI client is told nothing about a docked child; being recorded is what makes it the
    // active one.
    if (IsDockedChild(pWnd))
        SetActiveDockedChild(pWnd);
    else
    {
        // Cleared before the message goes out. Otherwise code that runs during the switch and
        // calls MDIGetActive would still get the docked child.
        SetActiveDockedChild(NULL);
        ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWnd->GetSafeHwnd(), 0);
    }
    RefreshDockedActivation();
}

BOOL COXMDIFrameWndSizeDock::IsActiveMaximized() const
{
    // Asks the base class on purpose: this is about the MDI client's own active window, which can
    // be maximised while a docked child is the recorded one.
    BOOL bMaximized = FALSE;
    return CMDIFrameWnd::MDIGetActive(&bMaximized) != NULL && bMaximized;
}

void COXMDIFrameWndSizeDock::RefreshDockedActivation()
{
    // Brings captions, active view and frame title into line with the active child. It is called
    // after a change of the active child, here by MDIActivate and OnWindowNew.
    CMDIChildWnd* pActive = MDIGetActive();
    for (HWND hChild = ::GetWindow(m_hWndMDIClient, GW_CHILD); hChild != NULL;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        CWnd* pChild = CWnd::FromHandlePermanent(hChild);
        // One child at most gets TRUE, so an earlier active caption is repainted as inactive in
        // the same pass.
        if (pChild != NULL && pChild->IsKindOf(RUNTIME_CLASS(COXMDIChildWndSizeDock)))
            pChild->SendMessage(WM_NCACTIVATE, pChild == pActive, 0);
    }
    CView* pView = pActive != NULL ? pActive->GetActiveView() : NULL;
    if (pView != NULL)
    {
        // A view in a floating view bar is made this frame's child for the change only, so that
        // becoming the active view moves the focus within the frame.
        CFrameWnd* pViewFrame = pView->GetParentFrame();
        HWND hWndFormer = NULL;
        DWORD dwFormerStyle = 0;
        if (pViewFrame != NULL && pViewFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)) && pView->IsWindowVisible())
        {
            // Parent and style are saved before either is changed. Without WS_VISIBLE the view
            // does not show up in the main frame while it is its child.
            hWndFormer = ::GetParent(pView->m_hWnd);
            dwFormerStyle = pView->GetStyle();
            pView->ModifyStyle(WS_VISIBLE, 0);
            pView->SetParent(this);
        }
        SetActiveView(pView, TRUE);
        if (hWndFormer != NULL)
        {
            COXMDIChildWndSizeDock* pDockChild = DYNAMIC_DOWNCAST(COXMDIChildWndSizeDock, pActive);
            // The view goes back to its child's view bar when that bar has a window, else to the
            // parent it came from. The saved style follows the parent, so the view is marked
            // visible again only in its proper place.
            HWND hWndBar = pDockChild != NULL ? pDockChild->m_wndViewBar.m_hWnd : hWndFormer;
            ::SetParent(pView->m_hWnd, hWndBar != NULL ? hWndBar : hWndFormer);
            ::SetWindowLongW(pView->m_hWnd, GWL_STYLE, (LONG)dwFormerStyle);
        }
    }
    // Comes last because the title depends on the active child and its document.
    OnUpdateFrameTitle(TRUE);
}

void COXMDIFrameWndSizeDock::UndockAllChildren()
{
    for (HWND hChild = ::GetWindow(m_hWndMDIClient, GW_CHILD); hChild != NULL;)
    {
        // The next window is fetched first, since undocking can change the order of the MDI
        // client's children.
        const HWND hNext = ::GetWindow(hChild, GW_HWNDNEXT);
        COXMDIChildWndSizeDock* pChild = DYNAMIC_DOWNCAST(COXMDIChildWndSizeDock, CWnd::FromHandlePermanent(hChild));
        // Goes straight to the view bar instead of through SetDocked, and skips a child whose bar
        // has no window.
        if (pChild != NULL && pChild->IsDocked() && IsLiveWindow(&pChild->m_wndViewBar))
            pChild->m_wndViewBar.UndockChild(FALSE);
        hChild = hNext;
    }
}

LRESULT COXMDIFrameWndSizeDock::OnCommandHelp(WPARAM wParam, LPARAM lParam)
{
    // With no context given while a menu is tracked, the highlighted item supplies it: item 0x8003
    // gives HID_BASE_COMMAND + 0x8003, which is 0x18003.
    if (lParam == 0 && IsTracking()) lParam = HID_BASE_COMMAND + m_nIDTracking;
    CMDIChildWnd* pActiveChild = MDIGetActive();
    // The active child, docked or not, gets the first chance. CFrameWnd's handler comes next, and
    // the application's help is opened only if both decline and there is a context.
    if (pActiveChild != NULL && AfxCallWndProc(pActiveChild, pActiveChild->m_hWnd, WM_COMMANDHELP, wParam, lParam) != 0)
        return TRUE;
    if (CFrameWnd::OnCommandHelp(wParam, lParam)) return TRUE;
    if (lParam != 0)
    {
        CWinApp* pApp = AfxGetApp();
        if (pApp != NULL) pApp->WinHelp((DWORD_PTR)lParam, HELP_CONTEXT);
        return TRUE;
    }
    return FALSE;
}

void COXMDIFrameWndSizeDock::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // COXMDIChildWndSizeDock::DestroyWindow depends on this test: it takes the style bit away to
    // freeze the caption while a child goes.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument = NULL;
    // For a maximised child no document is passed on, because the MDI client adds that child's
    // title itself and the name would appear twice.
    if (bAddToTitle && pActiveChild != NULL && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0)
    {
        pDocument = GetActiveDocument();
        if (pDocument == NULL) pDocument = pActiveChild->GetActiveDocument();
    }
    UpdateFrameTitleForDocument(pDocument != NULL ? pDocument->GetTitle().GetString() : NULL);
}

LRESULT COXMDIFrameWndSizeDock::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The MDI client decorates the frame's title with a maximised child's; a docked child has no
    // part in it.
    if (message == WM_SETTEXT && IsDockedChild(MDIGetActive())) return CWnd::DefWindowProc(message, wParam, lParam);
    return CMDIFrameWnd::DefWindowProc(message, wParam, lParam);
}

BOOL COXMDIFrameWndSizeDock::DestroyWindow()
{
    // The frame lets go of its view first, so it holds no pointer to it while the child windows
    // are destroyed.
    SetActiveView(NULL, TRUE);
    return CWnd::DestroyWindow();
}

BOOL COXMDIFrameWndSizeDock::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // While a close procedure is set, as in print preview, the framework's own routing is used.
    if (m_lpfnCloseProc != NULL) return CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    CMDIChildWnd* pActiveChild = MDIGetActive();
    // MDIGetActive is what lets commands reach a docked child. CFrameWnd's routing follows instead
    // of CMDIFrameWnd's, as the child has already had its turn.
    if (pActiveChild != NULL && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    SetActiveView(NULL, TRUE);
    return FALSE;
}

void COXMDIFrameWndSizeDock::OnWindowNew()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument = pActiveChild != NULL ? pActiveChild->GetActiveDocument() : NULL;
    // A new window needs a document and the template that made it; without either the user gets
    // the general failure message.
    if (pDocument == NULL || pDocument->GetDocTemplate() == NULL)
    {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    CDocTemplate* pTemplate = pDocument->GetDocTemplate();
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
    if (pFrame == NULL) return;
    pTemplate->InitialUpdateFrame(pFrame, pDocument, TRUE);
    // The new child may have taken over from another one, so captions, active view and title are
    // matched again.
    RefreshDockedActivation();
}

void COXMDIFrameWndSizeDock::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    // A click brings the window forward without taking the focus from where the user clicks.
    if (m_pActiveBar != NULL)
    {
        // WA_CLICKACTIVE fits neither test, so after a click the bar is told nothing.
        if (nState == WA_INACTIVE)
            m_pActiveBar->SetActive(FALSE, FALSE);
        else if (nState == WA_ACTIVE)
            m_pActiveBar->SetActive(TRUE, TRUE);
    }
    CFrameWnd::OnActivate(nState, pWndOther, bMinimized);
}

BOOL COXMDIFrameWndSizeDock::OnBarCheck(UINT nID)
{
    // The base class switches the bar's visibility first, so the tests below see the new state.
    // FALSE means that no bar has this id.
    if (!CFrameWnd::OnBarCheck(nID)) return FALSE;
    COXSizeControlBar* pBar = DYNAMIC_DOWNCAST(COXSizeControlBar, GetControlBar(nID));
    if (pBar != NULL && pBar->m_pDockSite != NULL && pBar->m_pDockBar != NULL)
    {
        // The bar was hidden while its own window was the active child, so the activation moves on
        // to the next MDI window. The Window menu is rebuilt in either case.
        if (MDIGetActive() == pBar->GetParentFrame() && !pBar->IsWindowVisible())
            ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0);
        ::SendMessageW(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    return TRUE;
}

void COXMDIFrameWndSizeDock::OnClose()
{
    if (m_lpfnCloseProc != NULL && !(*m_lpfnCloseProc)(this)) return;
    if (m_bClosing) return;
    m_bClosing = TRUE;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this)
    {
        if (!pApp->SaveAllModified())
        {
            // The user cancelled, so the frame must be able to take a later close.
            m_bClosing = FALSE;
            return;
        }
        // Everything has been asked once: the documents close without asking again.
        for (POSITION posTemplate = pApp->GetFirstDocTemplatePosition(); posTemplate != NULL;)
        {
            CDocTemplate* pTemplate = pApp->GetNextDocTemplate(posTemplate);
            // GetNextDoc moves the position on as it returns the document, which is why the loop
            // header has no step.
            for (POSITION posDoc = pTemplate->GetFirstDocPosition(); posDoc != NULL;)
                pTemplate->GetNextDoc(posDoc)->SetModifiedFlag(FALSE);
        }
        pApp->HideApplication();
        // The documents close their children: docked ones first go back into the MDI client.
        UndockAllChildren();
        pApp->CloseAllDocuments(FALSE);
        if (!AfxOleCanExitApp())
        {
            // OLE still needs the application, so the frame is not destroyed: the windows stay
            // hidden and the user no longer controls the lifetime.
            AfxOleSetUserCtrl(FALSE);
            return;
        }
        // Closing the documents can take the main window with it. The test goes through the local
        // pApp and leaves at once, without touching this frame again.
        if (pApp->m_pMainWnd == NULL)
        {
            AfxPostQuitMessage(0);
            return;
        }
    }
    DestroyWindow();
}

void COXMDIFrameWndSizeDock::OnDestroy()
{
    CFrameWnd* pTop = GetTopLevelFrame();
    // Bars are destroyed by the outermost frame alone, and before the base class handles the
    // message. A docking frame inside another leaves them to that one.
    if (pTop == this || pTop == NULL) COXSizeControlBar::DestroyFrameBars(this);
    CMDIFrameWnd::OnDestroy();
}

LRESULT COXMDIFrameWndSizeDock::OnQueryLiveDrag(WPARAM, LPARAM) { return m_bLiveDrag; }

void COXMDIFrameWndSizeDock::FloatBarAsMDIWindow(COXSizeControlBar* pBar, CPoint point, DWORD dwStyle, BOOL bShow)
{
    // The window stays inside the MDI client's client area.
    ::ScreenToClient(m_hWndMDIClient, &point);
    CRect rectClient;
    ::GetClientRect(m_hWndMDIClient, rectClient);
    const CSize size = BarClientSize(pBar);
    // In a client area 800 wide, a bar 200 wide asked for at 750 goes to 600, and one at -20 goes
    // to 0. The lower limit is applied last, so a bar wider than the area starts at the left edge,
    // where its caption can be reached.
    point.x = std::max<LONG>(std::min<LONG>(point.x, rectClient.right - size.cx), rectClient.left);
    point.y = std::max<LONG>(std::min<LONG>(point.y, rectClient.bottom - size.cy), rectClient.top);

    CDockBar* pDockBar = pBar->m_pDockBar;
    // A bar that is alone in an MDI float window of a matching alignment keeps that window, which
    // is just moved. One that floats in a mini frame fails the cast and gets a new window below.
    if (pBar->m_pDockSite != NULL && pDockBar != NULL && pDockBar->m_bFloating && pDockBar->GetDockedCount() == 1 &&
        (pDockBar->m_dwStyle & dwStyle & CBRS_ALIGN_ANY) != 0)
    {
        COXMDIFloatWnd* pFloat = DYNAMIC_DOWNCAST(COXMDIFloatWnd, pDockBar->GetParent());
        if (pFloat != NULL)
        {
            pFloat->SetWindowPos(NULL, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;
        }
    }

    COXMDIFloatWnd* pFloat = static_cast<COXMDIFloatWnd*>(RUNTIME_CLASS(COXMDIFloatWnd)->CreateObject());
    if (pFloat == NULL || !pFloat->Create(this, dwStyle)) AfxThrowResourceException();
    // Its client area is the bar's floating size without the bar's borders: the size whose
    // WM_SIZE gives the bar the same floating size back, so later sizes follow the user alone.
    UINT nFlags = SWP_NOZORDER | SWP_NOACTIVATE;
    // A floating size of 204 by 104 with four borders makes a client area of 200 by 100, and
    // OnSize turns that back into 204 by 104. CalcWindowRect then adds the caption and frame.
    CRect rectWindow(CPoint(0, 0), pBar->m_sizeFloat - FloatBorders(pBar));
    if (rectWindow.Width() > 0 && rectWindow.Height() > 0)
        pFloat->CalcWindowRect(rectWindow);
    else
        nFlags |= SWP_NOSIZE;
    pFloat->SetWindowPos(NULL, point.x, point.y, rectWindow.Width(), rectWindow.Height(), nFlags);
    if (pFloat->m_hWndOwner == NULL) pFloat->m_hWndOwner = pBar->m_hWnd;
    CDockBar* pFloatDock = DYNAMIC_DOWNCAST(CDockBar, pFloat->GetDlgItem(AFX_IDW_DOCKBAR_FLOAT));
    // Docking takes the bar out of its former dock bar, and the NULL rectangle leaves the position
    // to the new one. It has to come before RecalcLayout, which lays the bar out and copies the
    // title.
    if (pFloatDock != NULL) pFloatDock->DockControlBar(pBar, NULL);
    pFloat->RecalcLayout(TRUE);
    if (bShow)
    {
        // Shown without activation, once the bar is in place, so no empty window appears.
        pFloat->ShowWindow(SW_SHOWNA);
        pFloat->UpdateWindow();
    }
    ::SendMessageW(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

void COXMDIFrameWndSizeDock::FloatBarInMiniFrame(COXSizeControlBar* pBar, CPoint, DWORD dwStyle)
{
    // The mini frame takes the place of the MDI window the bar leaves.
    CRect rectWindow(0, 0, 0, 0);
    CFrameWnd* pOldFrame = pBar->GetParentFrame();
    // Read before the bar is docked anew, because afterwards its parent frame is the mini frame.
    // Only the position is taken over; the layout sets the size.
    if (pOldFrame != NULL) pOldFrame->GetWindowRect(rectWindow);
    CMiniDockFrameWnd* pFrame = CreateFloatingFrame(dwStyle);
    pFrame->SetWindowPos(NULL, rectWindow.left, rectWindow.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (pFrame->m_hWndOwner == NULL) pFrame->m_hWndOwner = pBar->m_hWnd;
    pFrame->m_wndDockBar.DockControlBar(pBar, NULL);
    pFrame->RecalcLayout(TRUE);
    pFrame->ShowWindow(SW_SHOWNA);
    pFrame->UpdateWindow();
    ::SendMessageW(m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

/////////////////////////////////////////////////////////////////////////////
// COXMDIFloatWnd

IMPLEMENT_DYNCREATE(COXMDIFloatWnd, COXMDIChildWndSizeDock)

BEGIN_MESSAGE_MAP(COXMDIFloatWnd, COXMDIChildWndSizeDock)
    ON_WM_SIZE()
    ON_WM_SHOWWINDOW()
    ON_WM_CLOSE()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

COXMDIFloatWnd::COXMDIFloatWnd() : m_wndDockBar(TRUE) { m_wndDockBar.m_bAutoDelete = FALSE; }

BOOL COXMDIFloatWnd::Create(CWnd* pParent, DWORD dwBarStyle)
{
    // Holds off RecalcLayout while the dock bar has no window yet. Each way out of this method has
    // to clear it again, or the window would never be laid out.
    m_bInRecalcLayout = TRUE;
    static CString s_strClass;
    // The class is registered by the first float window, and later ones reuse its name.
    if (s_strClass.IsEmpty()) s_strClass = AfxRegisterWndClass(CS_DBLCLKS);
    CMDIFrameWnd* pMainFrame = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (!COXMDIChildWndSizeDock::Create(s_strClass, L"",
                                        WS_CHILD | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW | FWS_SNAPTOBARS, rectDefault,
                                        pMainFrame))
    {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    // Only the direction counts for a floating dock bar: right becomes left, bottom becomes top. A
    // style with several sides allowed is taken as left if it includes left or right.
    const DWORD dwAlign = (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    if (!m_wndDockBar.Create(pParent, WS_CHILD | WS_VISIBLE | dwAlign | (dwBarStyle & CBRS_FLOAT_MULTI),
                             AFX_IDW_DOCKBAR_FLOAT))
    {
        m_bInRecalcLayout = FALSE;
        return FALSE;
    }
    // The dock bar is created under pParent, so that it registers with that frame as its dock
    // site, and is then moved into this window, where GetDlgItem finds it by its id.
    m_wndDockBar.SetParent(this);
    m_bInRecalcLayout = FALSE;
    return TRUE;
}

BOOL COXMDIFloatWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
    // Cleared after the base class, which sets the sunken client edge for MDI children.
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
}

void COXMDIFloatWnd::RecalcLayout(BOOL bNotify)
{
    if (m_bInRecalcLayout) return;
    CFrameWnd::RecalcLayout(bNotify);
    CString title;
    // The dock bar carries the title of what it holds, and the window's caption follows it at each
    // layout.
    if (m_wndDockBar.m_hWnd != NULL) m_wndDockBar.GetWindowText(title);
    AfxSetWindowText(m_hWnd, title);
}

// This window holds a bar and has no view to dock, so it offers no dock item. Create in the base
// class calls these overrides while it sets up the system menu.
void COXMDIFloatWnd::AppendContextMenuItems(HMENU) {}

void COXMDIFloatWnd::AppendSystemMenuItems(CMenu*) {}

CControlBar* COXMDIFloatWnd::GetHostedBar() const
{
    // Index 0 is the dock bar's placeholder, so more than one entry is needed for a bar to be
    // there.
    return m_wndDockBar.m_arrBars.GetSize() > 1 ? COXSizeDockBar::GetBarAt(1, m_wndDockBar.m_arrBars) : NULL;
}

void COXMDIFloatWnd::OnSize(UINT nType, int cx, int cy)
{
    // Minimising reports a size of 0 by 0, which must not replace the bar's floating size.
    if (cx == 0 && cy == 0) return;
    if (!(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI))
    {
        COXSizeControlBar* pBar = DYNAMIC_DOWNCAST(COXSizeControlBar, GetHostedBar());
        // Stored before the base class handles the size, since that leads to a layout which should
        // already find the new value. A hidden bar keeps the size it had, and a dock bar for
        // several bars has no single size to record.
        if (pBar != NULL && pBar->IsVisible()) pBar->m_sizeFloat = CSize(cx, cy) + FloatBorders(pBar);
    }
    CMDIChildWnd::OnSize(nType, cx, cy);
}

void COXMDIFloatWnd::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CMDIChildWnd::OnWindowPosChanged(lpwndpos);
    if (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) return;
    CControlBar* pBar = GetHostedBar();
    if (pBar != NULL && pBar->m_pDockContext != NULL)
    {
        CRect rect;
        GetWindowRect(rect);
        // Remembers the place in screen coordinates, after the base class has dealt with the move,
        // so that the bar can float there again.
        pBar->m_pDockContext->m_ptMRUFloatPos = rect.TopLeft();
    }
}

void COXMDIFloatWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    // A status of 0 means that ShowWindow was called for this window itself, not that a parent was
    // opened. The window then comes to the front without moving.
    if (nStatus == 0 && bShow) SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    CMDIChildWnd::OnShowWindow(bShow, nStatus);
}

void COXMDIFloatWnd::OnClose()
{
    if (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) return;
    COXSizeControlBar* pBar = DYNAMIC_DOWNCAST(COXSizeControlBar, GetHostedBar());
    if (pBar == NULL) return;
    if (pBar->m_nBarStyle & OXSCB_DESTROY_ON_CLOSE)
    {
        // Read beforehand, because the close may already delete a bar that deletes itself. Such a
        // bar is left alone, and another one is deleted here. The window may be gone as well by
        // then, so only locals are used.
        const BOOL bAutoDelete = pBar->m_bAutoDelete;
        COXMDIChildWndSizeDock::OnClose();
        if (!bAutoDelete) delete pBar;
        return;
    }
    // Closing hides the bar, as its Hide command does.
    ShowControlBar(pBar, FALSE, FALSE);
    CMDIFrameWnd* pTop = DYNAMIC_DOWNCAST(CMDIFrameWnd, GetTopLevelFrame());
    // The hidden bar's window should not stay the active one, so the next MDI window takes over.
    if (pTop != NULL) ::SendMessageW(pTop->m_hWndMDIClient, WM_MDINEXT, 0, 0);
}
