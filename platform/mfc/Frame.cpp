// CFrameWnd, and the bar layout every window can run
// (CWnd::RepositionBars): each control bar child takes its side of the free rectangle in answer to
// WM_SIZEPARENT, and the pane gets what is left.
#include "afxwin.h"
#include "afxext.h"
#include "afxdocframe.h"
#include <algorithm>
#include <vector>

// Runs a frame window: it lays out bars around a central pane, routes commands, shows prompt text,
// and ties the window's life to its document. Creation builds the view from the create context and
// then lays it out; InitialUpdateFrame later makes it active and brings it up to date. The active
// view is the shared state behind much of the rest, since the document found through it supplies
// the title, menu, accelerators and consent to close. Commands go to that view, then the frame,
// then the application.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace
{
// One window of the layout: deferred with the others when a batch runs, else moved at once.
void RepositionWindow(AFX_SIZEPARENTPARAMS* pLayout, HWND hWnd, LPCRECT lpRect)
{
    const int cx = lpRect->right - lpRect->left;
    const int cy = lpRect->bottom - lpRect->top;
    // DeferWindowPos can return a different handle, so its result must replace the one in the
    // shared layout that the following windows use.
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
    // The null test allows a call through a null pointer. The walk begins at the parent, so a
    // frame never finds itself, and for a popup GetParent gives the owner, which lets the search
    // go on from there.
    if (AfxIsNullObjectPointer(this) || m_hWnd == NULL) return NULL;
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        // Only windows with a lasting C++ object are considered; others are stepped over and the
        // walk goes on upwards.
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
    // Children are asked in Z order, and each bar works on the rectangle left by those before it.
    // Changing the Z order therefore changes which bar gets the outer edge.
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        // Control IDs are compared as 16-bit values, so an ID of -1 becomes 0xFFFF and not a huge
        // number outside the range.
        const UINT nIDC = (UINT)(WORD)::GetDlgCtrlID(hWndChild);
        // The pane is tested before the range, because its ID may lie inside it, as it does when
        // RecalcLayout passes 0 to 0xFFFF. It must not be asked as a bar.
        if (nIDC == nIDLeftOver)
            hWndLeftOver = hWndChild;
        else if (nIDC >= nIDFirst && nIDC <= nIDLast && CWnd::FromHandlePermanent(hWndChild) != NULL)
            ::SendMessageW(hWndChild, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }

    if (nFlag == reposQuery)
    {
        if (lpRectParam != NULL)
        {
            // A stretched query returns the rectangle still free; otherwise the caller gets the
            // total size, placed at the origin.
            if (bStretch)
                *lpRectParam = layout.rect;
            else
                ::SetRect(lpRectParam, 0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }
    // Here lpRectParam holds four margins and not a rectangle. A free area of (0, 0, 800, 600)
    // with margins of 2 becomes (2, 2, 798, 598).
    if (nFlag == reposExtra && lpRectParam != NULL)
    {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    // The pane comes last, since its rectangle is known only when every bar has answered. The
    // batch then moves the deferred windows together.
    if (hWndLeftOver != NULL) RepositionWindow(&layout, hWndLeftOver, &layout.rect);
    if (layout.hDWP != NULL) ::EndDeferWindowPos(layout.hDWP);
}

/////////////////////////////////////////////////////////////////////////////
// CFrameWnd

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
    ON_WM_ACTIVATE()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_COMMANDHELP, &CFrameWnd::OnCommandHelp)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, &CFrameWnd::OnUpdateKeyIndicator)
    ON_WM_SIZE()
    ON_WM_NCACTIVATE()
    ON_WM_ENABLE()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, &CFrameWnd::OnPopMessageString)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
    : m_lpfnCloseProc(NULL), m_nWindow(-1), m_hMenuDefault(NULL), m_hAccelTable(NULL), m_pViewActive(NULL),
      m_pFloatingFrameClass(NULL), m_nIdleFlags(0), m_rectBorder(0, 0, 0, 0), m_bInRecalcLayout(FALSE),
      m_nIDLastMessage(0), m_nIDTracking(0)
{
    // The list holds plain pointers, so the destructor must take this one out again.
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
        // A bar that has since been given to another dock site keeps that pointer; only references
        // to this dying frame are cleared.
        if (pBar->m_pDockSite == this) pBar->m_pDockSite = NULL;
    }
}

std::vector<CFrameWnd*>& AFXAPI AfxThreadFrames()
{
    // Each thread has its own list, so no lock is needed, but a frame must be destroyed on the
    // thread that created it or its entry stays in the other list.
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
        // A named menu that cannot be loaded fails the call before any window exists.
        if (hMenu == NULL) return FALSE;
    }
    // The rectangle's corners are turned into a width and height. Once created, the window owns
    // the menu and destroys it with itself.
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
    // Fills in a class only when the caller named none; LoadFrame brings its own, with the frame's
    // icon.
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
    // Moving children can cause size messages that lead back here. The flag stops that nested
    // call, and without a window there is nothing to lay out.
    if (m_hWnd == NULL || m_bInRecalcLayout) return;
    m_bInRecalcLayout = TRUE;
    // The range covers every possible 16-bit ID, so any child with a C++ object is offered space,
    // and the first pane gets the rest, less m_rectBorder.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized window has no useful client area, so the children keep their places until it is
    // restored.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const
{
    rMessage.Empty();
    CString text;
    if (!text.LoadString(nID)) return;
    // The prompt is the part before the first line break: "Open a file\nOpen" gives "Open a file".
    // A missing string leaves the result empty.
    const int nNewLine = text.Find(L'\n');
    rMessage = nNewLine >= 0 ? text.Left(nNewLine) : text;
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // Taken before it is overwritten, because the sender gets the previous message ID back.
    const UINT nIDLast = m_nIDLastMessage;
    CString text;
    // Text in lParam wins over an ID in wParam. When both are zero, text stays empty and the
    // status bar is cleared.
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
    // The text and ID are stored even when there is no status bar to show them.
    HWND hStatus = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR);
    if (hStatus != NULL) AfxSetWindowText(hStatus, text);
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    if (m_nFlags & WF_NOPOPMSG) return 0;
    // A zero ID means back to the idle message, where OnSetMessageString itself would clear the
    // text.
    return OnSetMessageString(wParam != 0 ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    // Zero is refused because it is the ID of windows that were given none, and the search would
    // find an unrelated one.
    if (nID == 0) return NULL;
    // The frame's own bars, also while they float in another frame.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos != NULL;)
    {
        CControlBar* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (pBar->m_hWnd != NULL && (UINT)(WORD)::GetDlgCtrlID(pBar->m_hWnd) == nID) return pBar;
    }
    // A bar that another frame docks (one floating in a child frame of that frame) is that
    // frame's, though it lies among this frame's windows.
    CControlBar* pBar = DYNAMIC_DOWNCAST(CControlBar, GetDescendantWindow((int)nID, TRUE));
    return pBar != NULL && (pBar->m_pDockSite == NULL || pBar->m_pDockSite == this) ? pBar : NULL;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (pBar == NULL || pBar->m_hWnd == NULL) return;
    // The flags leave place, size, order and activation alone, so only the visibility changes.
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
                // The floating frame is laid out before it is shown, so it appears with its bars
                // already in place.
                pFloat->RecalcLayout(TRUE);
                pFloat->ShowWindow(SW_SHOWNA);
            }
            else
                pFloat->ShowWindow(SW_HIDE);
        }
    }
    // Either way the layout has to run, or the pane would keep the rectangle it had before the bar
    // changed.
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first (it passes on to its document), then the frame.
    CView* pView = GetActiveView();
    // The first target that returns TRUE ends the routing, so a view's handler hides the frame's
    // handler for the same command.
    if (pView != NULL && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // Then the application, as the last target of every command.
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// A frame belongs to its window: created with new, it goes when the window goes. A frame that is a
// member of another object overrides this.
void CFrameWnd::PostNcDestroy() { delete this; }

/////////////////////////////////////////////////////////////////////////////
// CFrameWnd: views, documents, titles, menus, accelerators and closing

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    // The context is the pointer that Create or LoadFrame handed to CreateEx; Windows delivers it
    // in lpCreateParams.
    return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    // Returning -1 from WM_CREATE makes Windows destroy the window and the creating call fail.
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    if (!OnCreateClient(lpcs, pContext)) return -1;
    // This must follow OnCreateClient: the view is created with an empty rectangle and gets its
    // real one here.
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A frame without a context or view class is valid and simply has no view; only a view that
    // was asked for and failed stops the creation.
    if (pContext != NULL && pContext->m_pNewViewClass != NULL) return CreateView(pContext, AFX_IDW_PANE_FIRST) != NULL;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    ENSURE_ARG(pContext != NULL && pContext->m_pNewViewClass != NULL);
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    CWnd* pView = DYNAMIC_DOWNCAST(CWnd, pObject);
    // The class may fail to create an object or create one that is not a window. The object is
    // deleted here because no window exists that would do it.
    if (pView == NULL)
    {
        delete pObject;
        return NULL;
    }
    // A failed Create has deleted the view already (PostNcDestroy).
    if (!pView->Create(NULL, NULL, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) return NULL;
    // The view's sunken edge replaces the frame's own.
    if (pView->GetExStyle() & WS_EX_CLIENTEDGE) ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return pView;
}

LPCTSTR CFrameWnd::LoadFrameTitleAndClass(UINT nIDResource)
{
    // The title is the resource string's first field.
    CString text;
    if (text.LoadString(nIDResource))
    {
        const int nNewLine = text.Find(L'\n');
        // For "Editor\n\nText" the title is "Editor". If the string is missing, m_strTitle keeps
        // its value.
        m_strTitle = nNewLine >= 0 ? text.Left(nNewLine) : text;
    }
    return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1),
                               ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource)));
}

// One resource ID serves for the title string, icon, menu and accelerator table. A missing menu or
// table does not make the call fail.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    LPCTSTR lpszClass = LoadFrameTitleAndClass(nIDResource);
    HMENU hMenu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    if (!CreateEx(0, lpszClass, m_strTitle, dwDefaultStyle, rectDefault.left, rectDefault.top, rectDefault.right,
                  rectDefault.bottom, pParentWnd->GetSafeHwnd(), hMenu, pContext))
    {
        // A window that got as far as owning the menu has destroyed it along with itself. IsMenu
        // tells whether the handle is still alive, so it is not destroyed twice.
        if (hMenu != NULL && !::IsMenu(hMenu)) hMenu = NULL;
        if (hMenu != NULL) ::DestroyMenu(hMenu);
        return FALSE;
    }
    m_hMenuDefault = hMenu;
    m_hAccelTable = ::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    // Without a context the views are updated at once. With one, that is left to
    // InitialUpdateFrame.
    if (pContext == NULL) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) return;
    // The old view is told while nothing is active, so it cannot make itself active again.
    m_pViewActive = NULL;
    if (bNotify && pViewOld != NULL) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    // Set before the new view is told, so its handler already finds itself recorded as active.
    m_pViewActive = pViewNew;
    if (bNotify && pViewNew != NULL) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView != NULL ? pView->GetDocument() : NULL;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* pView = NULL;
    // A view that is already active is kept; only otherwise is the first pane's view chosen.
    if (GetActiveView() == NULL)
    {
        pView = DYNAMIC_DOWNCAST(CView, GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        // No notice is sent yet, because the view has not had its initial update. The
        // OnActivateView call further down makes up for it.
        if (pView != NULL) SetActiveView(pView, FALSE);
    }
    if (bMakeVisible)
    {
        // The views are updated before the frame is shown, so they do not appear without their
        // content.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView != NULL) pView->OnActivateFrame(WA_INACTIVE, this);
        ActivateFrame(-1);
        if (pView != NULL) pView->OnActivateView(TRUE, pView, pView);
    }
    if (pDoc != NULL) pDoc->UpdateFrameCounts();
    // The title is built last because it can contain the window number, which must be settled by
    // then.
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // -1 means decide from the present state: a hidden frame is shown normally and an iconic one
    // restored. Any other frame leaves it at -1, so ShowWindow is skipped.
    if (nCmdShow == -1)
    {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) ShowWindow(nCmdShow);
    // Child frames are not raised here, and neither is a frame that was just hidden.
    if (nCmdShow != SW_HIDE && !(GetStyle() & WS_CHILD)) ::BringWindowToTop(m_hWnd);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if ((GetStyle() & FWS_ADDTOTITLE) == 0) return;
    CDocument* pDocument = GetActiveDocument();
    // The string pointer is used within this one expression, so a temporary returned by GetTitle
    // would live until the call is done. Splitting the line could leave the pointer dangling.
    UpdateFrameTitleForDocument(bAddToTitle && pDocument != NULL ? pDocument->GetTitle().GetString() : NULL);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString text;
    // With title "Editor", document "a.txt" and window 2, the prefix style gives "a.txt:2 -
    // Editor" and the other "Editor - a.txt:2". The number appears only when above zero; m_nWindow
    // starts at -1.
    if (GetStyle() & FWS_PREFIXTITLE)
    {
        if (lpszDocName != NULL)
        {
            text = lpszDocName;
            if (m_nWindow > 0) text.AppendFormat(L":%d", m_nWindow);
            text += L" - ";
        }
        text += m_strTitle;
    }
    else
    {
        text = m_strTitle;
        if (lpszDocName != NULL)
        {
            text += L" - ";
            text += lpszDocName;
            if (m_nWindow > 0) text.AppendFormat(L":%d", m_nWindow);
        }
    }
    AfxSetWindowText(m_hWnd, text);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // The choice falls in turn on the given menu, the document's own and the frame's default.
    if (hMenuAlt == NULL)
    {
        CDocument* pDoc = GetActiveDocument();
        if (pDoc != NULL) hMenuAlt = pDoc->GetDefaultMenu();
        if (hMenuAlt == NULL) hMenuAlt = m_hMenuDefault;
    }
    // SetMenu redraws the menu bar, so it is skipped when nothing changes. It does not destroy the
    // menu it replaces, so the old handle can be set again later.
    if (hMenuAlt != NULL && ::GetMenu(m_hWnd) != hMenuAlt) ::SetMenu(m_hWnd, hMenuAlt);
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
    CDocument* pDoc = GetActiveDocument();
    HACCEL hAccel = pDoc != NULL ? pDoc->GetDefaultAccelerator() : NULL;
    // A document's table replaces the frame's completely; keys found only in the frame's table do
    // nothing while it is in force.
    return hAccel != NULL ? hAccel : m_hAccelTable;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Done before the click is dispatched, so a dropped list or a drag ends before the clicked
    // window reacts.
    if (pMsg->message == WM_LBUTTONDOWN || pMsg->message == WM_NCLBUTTONDOWN) AfxCancelModes(pMsg->hwnd);
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        HACCEL hAccel = GetDefaultAccelerator();
        // A match is sent to the frame as a command, so a key takes the same route as the menu
        // item. TRUE keeps the key message from being dispatched as well.
        return hAccel != NULL && ::TranslateAcceleratorW(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

void CFrameWnd::OnClose()
{
    // The close procedure can veto first, then the document; up to here nothing has been changed.
    if (m_lpfnCloseProc != NULL && !(*m_lpfnCloseProc)(this)) return;
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != NULL && !pDocument->CanCloseFrame(this)) return;

    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this)
    {
        // The main window closes the application: its documents first, asked all at once.
        if (pDocument == NULL && !pApp->SaveAllModified()) return;
        pApp->HideApplication();
        pApp->CloseAllDocuments(FALSE);
        if (!AfxOleCanExitApp())
        {
            // Objects are still served: the application stays, hidden, under OLE's control.
            AfxOleSetUserCtrl(FALSE);
            return;
        }
        // Closing the last document closed the window already.
        if (pApp->m_pMainWnd == NULL)
        {
            // The frame object may already have been deleted with its window, so from here no
            // member is touched. The quit message ends the message loop.
            AfxPostQuitMessage(0);
            return;
        }
    }

    CloseFrameOfDocument(pDocument);
}

void CFrameWnd::CloseFrameOfDocument(CDocument* pDocument)
{
    // A document without m_bAutoDelete outlives its frames, so just the window is destroyed.
    if (pDocument != NULL && pDocument->m_bAutoDelete)
    {
        // The document goes with its last frame.
        BOOL bOtherFrame = FALSE;
        for (POSITION pos = pDocument->GetFirstViewPosition(); pos != NULL;)
        {
            CView* pView = pDocument->GetNextView(pos);
            // Several views inside this same frame do not keep the document open; only a view in
            // another frame does. With two frames, closing the first destroys its window and
            // closing the second closes the document.
            if (AfxGetViewDocumentFrame(pView) != this)
            {
                bOtherFrame = TRUE;
                break;
            }
        }
        if (!bOtherFrame)
        {
            // Closing the document takes its frames with it, this one included, so the function
            // returns without calling DestroyWindow.
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // The frame hands the focus on, so that keys reach the active view.
    if (m_pViewActive != NULL && m_pViewActive->m_hWnd != NULL) m_pViewActive->SetFocus();
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CView* pActiveView = GetActiveView();
    // A frame with no view of its own asks its active frame, as when the views belong to child
    // frames.
    if (pActiveView == NULL)
    {
        CFrameWnd* pActiveFrame = GetActiveFrame();
        if (pActiveFrame != NULL) pActiveView = pActiveFrame->GetActiveView();
    }
    if (pActiveView == NULL) return;
    // The same view is passed as new and old, which tells it that its frame came forward and not
    // that another view lost its place. OnActivateFrame below is also called on deactivation.
    if (nState != WA_INACTIVE && !bMinimized) pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
    pActiveView->OnActivateFrame(nState, this);
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* pBar = GetControlBar(nID);
    // FALSE lets the command travel on to other targets.
    if (pBar == NULL) return FALSE;
    // Toggles by the bar's own style bit, which stays set even while a parent window is hidden.
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar == NULL)
    {
        // Without such a bar here, another handler may still set the item's state.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    UINT nVK;
    switch (pCmdUI->m_nID)
    {
        case ID_INDICATOR_CAPS: nVK = VK_CAPITAL; break;
        case ID_INDICATOR_NUM: nVK = VK_NUMLOCK; break;
        case ID_INDICATOR_SCRL: nVK = VK_SCROLL; break;
        case ID_INDICATOR_KANA: nVK = VK_KANA; break;
        default: pCmdUI->ContinueRouting(); return;
    }
    // A lock key's low bit is its toggle state.
    pCmdUI->Enable((::GetKeyState((int)nVK) & 1) != 0);
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Windows signals a closed menu with flags 0xFFFF and no menu handle. For a popup item nItemID
    // is a position and not a command, so it must not be kept for OnCommandHelp.
    if (nFlags == 0xFFFF && hSysMenu == NULL)
        m_nIDTracking = 0; // the menu closed
    else if (nFlags & (MF_SEPARATOR | MF_POPUP))
        m_nIDTracking = 0;
    else
        m_nIDTracking = nItemID;
    Default();
}

LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam)
{
    // Without a given context, the menu command now highlighted supplies one: its ID added to
    // HID_BASE_COMMAND.
    if (lParam == 0 && IsTracking()) lParam = HID_BASE_COMMAND + m_nIDTracking;
    if (lParam == 0) return FALSE;
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL) pApp->WinHelp((DWORD_PTR)lParam, HELP_CONTEXT);
    return TRUE;
}

namespace
{
// The combo box that a window belongs to: the combo box itself or its edit; NULL for any other.
HWND ComboBoxOf(HWND hWnd)
{
    // Starts empty, so a failed class query matches neither name. Longer class names are cut to 15
    // characters and still cannot equal the 8 of "ComboBox".
    wchar_t szClass[16] = {};
    ::GetClassNameW(hWnd, szClass, 16);
    if (::lstrcmpiW(szClass, L"ComboBox") == 0) return hWnd;
    if (::lstrcmpiW(szClass, L"Edit") != 0) return NULL;
    HWND hWndParent = ::GetParent(hWnd);
    if (hWndParent == NULL) return NULL;
    ::GetClassNameW(hWndParent, szClass, 16);
    return ::lstrcmpiW(szClass, L"ComboBox") == 0 ? hWndParent : NULL;
}
} // namespace

void AFXAPI AfxCancelModes(HWND hWndRcvr)
{
    // A combo box with the focus closes its dropped list, unless the message is for the combo box,
    // its edit or that list.
    HWND hWndFocus = ::GetFocus();
    HWND hWndCombo = hWndFocus != NULL ? ComboBoxOf(hWndFocus) : NULL;
    HWND hWndList = NULL;
    if (hWndCombo != NULL)
    {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof(info);
        // The dropped list is not a child of the combo box, so it has to be asked for. If that
        // fails, hWndList stays NULL and the tests below treat it as absent.
        if (::GetComboBoxInfo(hWndCombo, &info)) hWndList = info.hwndList;
        const BOOL bForCombo =
            hWndRcvr != NULL && (hWndRcvr == hWndFocus || hWndRcvr == hWndCombo || hWndRcvr == hWndList);
        if (!bForCombo && ::SendMessageW(hWndCombo, CB_GETDROPPEDSTATE, 0, 0))
            ::SendMessageW(hWndCombo, CB_SHOWDROPDOWN, FALSE, 0);
    }
    // Whatever else holds the mouse (a drag, a pressed button) ends its mode; a dropped list is
    // the combo box's own.
    HWND hWndCapture = ::GetCapture();
    // The receiver of the click is left alone even if it holds the capture, since it will handle
    // the click itself.
    if (hWndCapture != NULL && hWndCapture != hWndRcvr && (hWndList == NULL || hWndCapture != hWndList))
        ::SendMessageW(hWndCapture, WM_CANCELMODE, 0, 0);
}
