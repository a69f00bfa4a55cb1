// CMDIFrameWnd and CMDIChildWnd: the MDI frame with its MDI client, and the child frames the MDI
// client manages. The active child takes part in everything the frame does for the user: it gets
// commands, keys and help requests first and decides the frame's menu and title.
#include "afxwin.h"

// Runs a frame window whose documents live in child frames managed by a system MDICLIENT window.
// The frame creates that client, and children are created by sending it WM_MDICREATE, so the
// client must exist first. MDIGetActive asks the client for the active child on each call, and the
// routing of commands and keys and the choice of title and menu follow its answer. Activation runs
// the other way: WM_MDIACTIVATE reaches the child, which swaps the frame's menu, has the title
// redone and tells its view. Both classes end in the MDI default window procedures, which the
// client relies on.
IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

/////////////////////////////////////////////////////////////////////////////
// CMDIFrameWnd

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_DESTROY()
    ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() : m_hWndMDIClient(NULL) {}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // The base call creates the window together with its menu, so the menu can be read only after
    // it succeeds.
    if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
    // The menu shown while no child is active.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    return TRUE;
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, CMenu::FromHandle(GetWindowMenuPopup(lpcs->hMenu)));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu* pWindowMenu)
{
    CLIENTCREATESTRUCT ccs;
    // The client adds its list of open children to the end of this popup.
    ccs.hWindowMenu = pWindowMenu->GetSafeHmenu();
    // Children get consecutive command IDs from this value up; GetWindowMenuPopup recognises the
    // list by them.
    ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
    DWORD dwStyle = WS_VISIBLE | WS_CHILD | WS_BORDER | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL | MDIS_ALLCHILDSTYLES;
    DWORD dwExStyle = 0;
    // The frame's sunken edge goes to the client, where the children are.
    if (GetExStyle() & WS_EX_CLIENTEDGE)
    {
        // The plain border goes, or the client would have it as well as the sunken edge.
        dwStyle &= ~WS_BORDER;
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
        dwExStyle |= WS_EX_CLIENTEDGE;
    }
    // Created with no size, because the frame's layout gives the pane with this ID the room its
    // bars leave.
    m_hWndMDIClient = ::CreateWindowExW(dwExStyle, L"MDICLIENT", NULL, dwStyle, 0, 0, 0, 0, m_hWnd,
                                        (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), &ccs);
    if (m_hWndMDIClient == NULL) return FALSE;
    ::BringWindowToTop(m_hWndMDIClient);
    return TRUE;
}

// Finds the popup by the commands in it, not by its position or text. GetMenuItemCount returns -1
// on failure, which starts the loop at -2 and ends it at once, so a bad menu handle gives NULL
// just as an empty bar does.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (hMenuBar == NULL) return NULL;
    // From the right: the popup that holds a Window command or the list of children.
    for (int iItem = ::GetMenuItemCount(hMenuBar) - 1; iItem >= 0; --iItem)
    {
        HMENU hMenuPop = ::GetSubMenu(hMenuBar, iItem);
        if (hMenuPop == NULL) continue;
        for (int iPop = ::GetMenuItemCount(hMenuPop) - 1; iPop >= 0; --iPop)
        {
            const UINT nID = ::GetMenuItemID(hMenuPop, iPop);
            if ((nID >= ID_WINDOW_NEW && nID <= ID_WINDOW_TILE_VERT) || nID >= AFX_IDM_FIRST_MDICHILD) return hMenuPop;
        }
    }
    return NULL;
}

// Returns NULL before the client exists, when there is no child, or when the active window has no
// permanent CMDIChildWnd object. Looking up permanent objects avoids making a temporary wrapper,
// which could not be a CMDIChildWnd.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL bMaximized = FALSE;
    HWND hWnd =
        m_hWndMDIClient != NULL ? (HWND)::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)&bMaximized) : NULL;
    CMDIChildWnd* pChild = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(hWnd));
    // TRUE needs a returned child too, so callers can use the flag without testing the pointer.
    if (pbMaximized != NULL) *pbMaximized = pChild != NULL && bMaximized;
    return pChild;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->GetSafeHwnd(), 0);
}

// Swaps the frame's menu bar and moves the child list to pWindowMenu. The bar is not redrawn by
// the message itself, so OnMDIActivate follows with DrawMenuBar.
CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu)
{
    HMENU hOld = (HMENU)::SendMessageW(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)pFrameMenu->GetSafeHmenu(),
                                       (LPARAM)pWindowMenu->GetSafeHmenu());
    return CMenu::FromHandle(hOld);
}

// DefFrameProcW needs the client's handle to pass on child selection, focus and sizing. The handle
// is still NULL for messages that arrive before the client is created.
LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefFrameProcW(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    // The active child has the first chance, so its handler wins over one in the frame for the
    // same command.
    if (pActiveChild != NULL && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    // The whole message goes through the child's window procedure, and a nonzero result means it
    // was handled there.
    if (pActiveChild != NULL && AfxCallWndProc(pActiveChild, pActiveChild->m_hWnd, WM_COMMAND, wParam, lParam) != 0)
        return TRUE;
    if (CFrameWnd::OnCommand(wParam, lParam)) return TRUE;
    // The MDI client's own commands: a child from the Window menu, the system commands.
    if (lParam == 0 && (LOWORD(wParam) & 0xF000) == 0xF000)
    {
        // A zero lParam marks a menu or accelerator command rather than a control's notification.
        // For example, 0xFF01 masked with 0xF000 gives 0xF000 and is passed on so that
        // DefFrameProcW can act on it, while 0xE130 gives 0xE000 and is reported as unhandled.
        DefWindowProc(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_NCLBUTTONDOWN) AfxCancelModes(pMsg->hwnd);
    // The CWnd version is called rather than CFrameWnd's, so that the frame's accelerators are not
    // tried before the active child has seen the key.
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild != NULL && pActiveChild->PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        // Comes after the child's own translation, so a key in both tables runs the child's
        // command.
        if (m_hAccelTable != NULL && ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, pMsg)) return TRUE;
        // The MDI keys (Ctrl+F6, Ctrl+F4) only where no view of the frame's own has the keys.
        if (GetActiveView() == NULL && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) &&
            ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
    }
    return FALSE;
}

// Falls back to the frame itself, so the result is not NULL even with no child open.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    return pActiveChild != NULL ? static_cast<CFrameWnd*>(pActiveChild) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    // CMDIChildWnd::DestroyWindow clears this style while a child goes, which makes the updates
    // raised during destruction stop here.
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
    CMDIChildWnd* pActiveChild = NULL;
    // A document of the frame's own comes first; the active child's is asked for only when the
    // frame has none.
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && (pActiveChild = MDIGetActive()) != NULL && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0 &&
        (pDocument != NULL || (pDocument = pActiveChild->GetActiveDocument()) != NULL))
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
    {
        // A maximised child puts its own caption behind the frame's; otherwise its title.
        CString strTitle;
        // When bAddToTitle is FALSE the condition above stops before it looks up the child, so
        // pActiveChild is still NULL. The title then stays empty and NULL is passed on, leaving
        // the caption without a document name.
        if (pActiveChild != NULL && (pActiveChild->GetStyle() & WS_MAXIMIZE) == 0) strTitle = pActiveChild->GetTitle();
        UpdateFrameTitleForDocument(strTitle.IsEmpty() ? NULL : strTitle.GetString());
    }
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // The active child chooses the menu, since it knows its document and shared menu; without one,
    // a given hMenuAlt takes precedence over the default.
    CMDIChildWnd* pActiveWnd = MDIGetActive();
    if (pActiveWnd != NULL)
        pActiveWnd->OnUpdateFrameMenu(TRUE, pActiveWnd, hMenuAlt);
    else
    {
        if (hMenuAlt == NULL) hMenuAlt = m_hMenuDefault;
        ::SendMessageW(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hMenuAlt, 0);
    }
}

// Windows destroys the menu attached to a window along with it. If a child's shared menu were
// still attached here, it would be destroyed while its template still held the handle.
void CMDIFrameWnd::OnDestroy()
{
    // The default menu goes with the window; the templates keep the children's shared menus.
    if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault) ::SetMenu(m_hWnd, m_hMenuDefault);
    CFrameWnd::OnDestroy();
}

// Opens another frame on the active child's document. Both the document and its template are
// needed, because the template is what creates frames.
void CMDIFrameWnd::OnWindowNew()
{
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument = pActiveChild != NULL ? pActiveChild->GetActiveDocument() : NULL;
    if (pDocument == NULL || pDocument->GetDocTemplate() == NULL)
    {
        AfxMessageBox(AFX_IDP_COMMAND_FAILURE);
        return;
    }
    CDocTemplate* pTemplate = pDocument->GetDocTemplate();
    // The active child is passed as the frame to model the new one on.
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
    if (pFrame == NULL) return;
    // Must follow creation, as the views have to exist before they get their initial update.
    pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

// Serves four commands from one handler. Returning FALSE tells the ON_COMMAND_EX routing to go on
// looking for another handler.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID)
    {
        case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
        case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
        case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
        case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
        default: return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != NULL); }

/////////////////////////////////////////////////////////////////////////////
// CMDIChildWnd

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_MDIACTIVATE, &CMDIChildWnd::OnMDIActivateMessage)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() : m_hMenuShared(NULL) {}

// Climbs two levels, since a child's parent is the MDI client and the client's parent is the
// frame. Gives NULL when either is absent or the top window is not a CMDIFrameWnd.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    HWND hClient = ::GetParent(m_hWnd);
    return hClient != NULL ? DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(::GetParent(hClient))) : NULL;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (pParentWnd == NULL)
    {
        CWinThread* pThread = AfxGetThread();
        // With no parent given, the thread's main window is used if it is an MDI frame.
        pParentWnd = pThread != NULL ? DYNAMIC_DOWNCAST(CMDIFrameWnd, pThread->m_pMainWnd) : NULL;
    }
    if (pParentWnd == NULL || pParentWnd->m_hWndMDIClient == NULL) return FALSE;
    // The frame's bars take their room before the child gets its default place.
    pParentWnd->RecalcLayout();

    CREATESTRUCT cs;
    cs.style = (LONG)(dwStyle | WS_CHILD);
    cs.dwExStyle = 0;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.x = rect.left;
    cs.y = rect.top;
    // The rectangle holds edges but the structure wants sizes: left 10 and right 310 give cx 300.
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.hwndParent = pParentWnd->m_hWnd;
    cs.hMenu = NULL;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = (LPVOID)pContext;
    if (!PreCreateWindow(cs))
    {
        // No window was made, so no WM_NCDESTROY will arrive to end the object's life; this call
        // does it instead. The object may be deleted by it, so callers must not use it after
        // FALSE.
        PostNcDestroy();
        return FALSE;
    }

    // Made hidden and normal: showing, maximising and activating follow as the style asks.
    MDICREATESTRUCTW mcs;
    // Copied from cs rather than from the arguments, so that changes made by PreCreateWindow take
    // effect.
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = cs.hInstance;
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Only the copy loses these bits; cs.style keeps them and is read again below to decide how to
    // show the window.
    mcs.style = (DWORD)cs.style & ~(WS_MAXIMIZE | WS_VISIBLE);
    mcs.lParam = (LPARAM)cs.lpCreateParams;
    // Ties this object to the window while it is being created, so that its first messages,
    // WM_CREATE among them, reach this object.
    AfxHookWindowCreate(this);
    HWND hWnd = (HWND)::SendMessageW(pParentWnd->m_hWndMDIClient, WM_MDICREATE, 0, (LPARAM)&mcs);
    // FALSE means the hook never caught a window, so the object is ended here as after a refused
    // PreCreateWindow.
    if (!AfxUnhookWindowCreate()) PostNcDestroy();
    if (hWnd == NULL) return FALSE;

    // A child created without WS_VISIBLE is neither shown nor activated here; ActivateFrame can do
    // that later.
    if (cs.style & WS_VISIBLE)
    {
        ::BringWindowToTop(hWnd);
        if (cs.style & WS_MINIMIZE)
            ShowWindow(SW_SHOWMINIMIZED);
        else if (cs.style & WS_MAXIMIZE)
            ShowWindow(SW_SHOWMAXIMIZED);
        else
            ShowWindow(SW_SHOWNORMAL);
        pParentWnd->MDIActivate(this);
        ::SendMessageW(pParentWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    // Runs before Create because it fills in m_strTitle, which becomes the window's caption.
    LPCTSTR lpszClass = LoadFrameTitleAndClass(nIDResource);
    if (!Create(lpszClass, m_strTitle, dwDefaultStyle, rectDefault, DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd),
                pContext))
        return FALSE;
    // The template's menu and keys serve all its children.
    CMultiDocTemplate* pTemplate =
        pContext != NULL ? DYNAMIC_DOWNCAST(CMultiDocTemplate, pContext->m_pNewDocTemplate) : NULL;
    if (pTemplate != NULL)
    {
        // Both handles are borrowed from the template, so the child must not destroy them.
        m_hMenuShared = pTemplate->m_hMenuShared;
        m_hAccelTable = pTemplate->m_hAccelTable;
    }
    // With a context the initial update is left to whoever creates the frame, as OnWindowNew does
    // through InitialUpdateFrame.
    if (pContext == NULL) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // The MDI client passes the create context on inside its own record.
    const MDICREATESTRUCTW* lpmcs = static_cast<const MDICREATESTRUCTW*>(lpcs->lpCreateParams);
    // Two steps lead to the context: lpCreateParams points to the client's MDICREATESTRUCTW, whose
    // lParam holds the pointer that Create put there.
    return OnCreateHelper(lpcs, lpmcs != NULL ? reinterpret_cast<CCreateContext*>(lpmcs->lParam) : NULL);
}

// The client depends on DefMDIChildProcW for a child's activation, maximising and system commands.
LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcW(m_hWnd, message, wParam, lParam);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (m_hWnd == NULL) return FALSE;
    // The frame's caption stays as it is while the child goes, and is brought up to date after.
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    // Kept as a plain handle so that IsWindow can test it once the child has gone.
    HWND hWndFrame = pFrameWnd != NULL ? pFrameWnd->m_hWnd : NULL;
    if (hWndFrame == NULL) return CWnd::DestroyWindow();
    const LONG lStyle = ::GetWindowLongW(hWndFrame, GWL_STYLE);
    ::SetWindowLongW(hWndFrame, GWL_STYLE, lStyle & ~FWS_ADDTOTITLE);
    // The object may delete itself during this call, so the code after it uses local variables and
    // no members.
    MDIDestroy();
    // The frame itself may have been destroyed meanwhile, in which case there is no style to
    // restore or caption to update.
    if (::IsWindow(hWndFrame))
    {
        ::SetWindowLongW(hWndFrame, GWL_STYLE, lStyle);
        pFrameWnd->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_NCLBUTTONDOWN) AfxCancelModes(pMsg->hwnd);
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    // A child has no menu: its keys are translated for the MDI frame, whose menu they belong to.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        HACCEL hAccel = GetDefaultAccelerator();
        CMDIFrameWnd* pFrame = GetMDIFrame();
        // The resulting WM_COMMAND goes to the frame, whose OnCommand offers it back to the active
        // child first.
        return hAccel != NULL && pFrame != NULL && ::TranslateAcceleratorW(pFrame->m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

// Prefers the child's own table and falls back to the frame's, so a child without keys still
// answers to the frame's.
HACCEL CMDIChildWnd::GetDefaultAccelerator()
{
    HACCEL hAccel = CFrameWnd::GetDefaultAccelerator();
    if (hAccel == NULL)
    {
        CMDIFrameWnd* pFrame = GetMDIFrame();
        if (pFrame != NULL) hAccel = pFrame->m_hAccelTable;
    }
    return hAccel;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    // Read before the base class shows the window, because the test for activation below needs the
    // earlier state.
    const BOOL bVisibleThen = (GetStyle() & WS_VISIBLE) != 0;
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    // -1 means the caller leaves the choice open; an explicit show command is kept as given.
    if (nCmdShow == -1 && pFrameWnd != NULL)
    {
        // A new child follows a maximised active one.
        BOOL bMaximized = FALSE;
        pFrameWnd->MDIGetActive(&bMaximized);
        const DWORD dwStyle = GetStyle();
        if (bMaximized || (dwStyle & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (dwStyle & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
    }
    // If no case above applied, -1 is passed on and the base class chooses.
    CFrameWnd::ActivateFrame(nCmdShow);
    if (pFrameWnd == NULL) return;
    // A child that was hidden is activated even if the client already reports it as active; one
    // that was visible and active is left alone.
    if (nCmdShow != SW_HIDE && (!bVisibleThen || pFrameWnd->MDIGetActive() != this)) pFrameWnd->MDIActivate(this);
    ::SendMessageW(pFrameWnd->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // The frame's caption is updated first, whatever this child's own style says about titles.
    if (pFrame != NULL) pFrame->OnUpdateFrameTitle(bAddToTitle);
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
    CDocument* pDocument = GetActiveDocument();
    if (!bAddToTitle || pDocument == NULL) return;
    CString text = pDocument->GetTitle();
    // Numbers the windows of a document that has several: title Report with m_nWindow 2 becomes
    // Report:2, while zero or less adds nothing.
    if (m_nWindow > 0) text.AppendFormat(L":%d", m_nWindow);
    AfxSetWindowText(m_hWnd, text);
}

// On activation the menu is the first one found of hMenuAlt, the document's default and the shared
// menu. When another child takes over, the one losing activation returns without a change, since
// the one gaining it sets its own menu; this avoids switching the bar twice.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame == NULL) return;
    if (bActivate)
    {
        if (hMenuAlt == NULL)
        {
            CDocument* pDoc = GetActiveDocument();
            if (pDoc != NULL) hMenuAlt = pDoc->GetDefaultMenu();
        }
        if (hMenuAlt == NULL) hMenuAlt = m_hMenuShared;
    }
    else if (pActivateWnd == NULL && hMenuAlt == NULL)
        hMenuAlt = pFrame->m_hMenuDefault; // the last child goes: the frame's own menu again
    else
        return;
    if (hMenuAlt != NULL)
        pFrame->MDISetMenu(CMenu::FromHandle(hMenuAlt), CMenu::FromHandle(pFrame->GetWindowMenuPopup(hMenuAlt)));
}

// Both children get this message. Going from A to B, A finds B's handle in lParam and passes
// FALSE, while B finds its own and passes TRUE.
LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM wParam, LPARAM lParam)
{
    // wParam the child losing activation, lParam the one gaining it.
    OnMDIActivate((HWND)lParam == m_hWnd, CWnd::FromHandle((HWND)lParam), CWnd::FromHandle((HWND)wParam));
    return 0;
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    CView* pActiveView = GetActiveView();
    // The view is told before the menu and title change.
    if (!bActivate && pActiveView != NULL) pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
    // Skipped when this child merely gives way to another, as that child will do the menu work
    // itself.
    if (bActivate || pActivateWnd == NULL)
    {
        // The menu is set before DrawMenuBar, which makes the new bar visible.
        OnUpdateFrameMenu(bActivate, pActivateWnd, NULL);
        if (pFrame != NULL) ::DrawMenuBar(pFrame->m_hWnd);
    }
    // No document title in the frame's caption once the last child has gone.
    if (pFrame != NULL) pFrame->OnUpdateFrameTitle(bActivate || pActivateWnd != NULL);
    // The view is activated only while the frame is the active window, so a child switched in the
    // background does not take the focus from another window.
    if (bActivate && pActiveView != NULL && pFrame != NULL && pFrame->m_hWnd == ::GetActiveWindow())
        pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
}
