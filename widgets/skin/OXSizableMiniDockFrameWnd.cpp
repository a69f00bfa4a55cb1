// COXSizableMiniDockFrameWnd: the floating frame of sizable bars and of toolbars among them.
#include "widgets/skin/OXSizableMiniDockFrameWnd.h"
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXMDIChildWndSizeDock.h"
#include "widgets/skin/OXSizeCtrlBar.h"
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXSkins.h"
#include "widgets/toolkit/OXCoolToolBar.h"

// Implements a floating MFC mini frame that hosts control bars in its embedded dock bar and treats
// a single sizable bar differently from ordinary toolbars. The frame's kind is settled by
// InitFrameKind on a mouse press, once a bar is hosted, and then steers the mouse handlers. For a
// sizable bar, OnSize turns the client size into the bar's m_sizeFloat and RecalcLayout turns
// m_sizeFloat back into window sizes, so that field is the one both must agree on. Non-client
// painting and the close button go through the skin from GetMiniFrameSkin. A mouse hook, shared by
// the frames and counted in OnCreate and OnDestroy, complements OnNcMouseMove.
IMPLEMENT_DYNCREATE(COXSizableMiniDockFrameWnd, CMiniDockFrameWnd)

namespace
{
// The thread mouse hook that returns a hot close button to normal when the mouse leaves the frame;
// it stays while any of these frames exists.
HHOOK g_hFrameHook = NULL;
// The window that received the last mouse move seen by the hook. It can be any window of the
// thread, so it has to be looked up before being treated as a frame.
HWND g_hLastFrameWnd = NULL;
// Raised in OnCreate and lowered in OnDestroy; the hook is removed when it reaches zero.
int g_nFrameWindows = 0;

// Climbs from a window to the floating frame containing it, or gives NULL. The climb ends at the
// first window without WS_CHILD, because GetParent returns the owner of a popup there, and an
// owned popup must not count as lying inside the frame.
COXSizableMiniDockFrameWnd* FrameOf(HWND hWnd)
{
    for (; hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        // The permanent map yields just the windows that already have a C++ object; no temporary
        // wrapper is created for foreign handles.
        COXSizableMiniDockFrameWnd* pFrame =
            DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, CWnd::FromHandlePermanent(hWnd));
        if (pFrame != NULL) return pFrame;
        if (!(::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)) break;
    }
    return NULL;
}

// Acts when the window under the mouse changes. The close button is repainted if the previous
// window was itself one of these frames and the new one lies outside it; moving from the frame
// onto a bar inside it repaints nothing, since FrameOf leads back to the same frame.
LRESULT CALLBACK FrameMouseHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE))
    {
        const MOUSEHOOKSTRUCT* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        if (pInfo->hwnd != g_hLastFrameWnd)
        {
            COXSizableMiniDockFrameWnd* pOld =
                DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, CWnd::FromHandlePermanent(g_hLastFrameWnd));
            g_hLastFrameWnd = pInfo->hwnd;
            if (pOld != NULL && ::IsWindow(pOld->m_hWnd) && FrameOf(pInfo->hwnd) != pOld)
                pOld->GetMiniFrameSkin()->DrawCloseButton(pOld);
        }
    }
    // The event is passed on in every case, so the hook observes mouse messages without swallowing
    // them.
    return ::CallNextHookEx(g_hFrameHook, nCode, wParam, lParam);
}

// Relies on the eight sizing codes being consecutive, from HTLEFT (10) to HTBOTTOMRIGHT (17).
// HTCAPTION (2) and HTCLOSE (20) fall outside.
BOOL IsSizingHit(UINT nHitTest) { return nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT; }
} // namespace

BEGIN_MESSAGE_MAP(COXSizableMiniDockFrameWnd, CMiniDockFrameWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_PARENTNOTIFY()
    ON_WM_INITMENUPOPUP()
    ON_WM_ACTIVATE()
    ON_WM_SETCURSOR()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCRBUTTONDOWN()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCACTIVATE()
    ON_WM_NCPAINT()
    ON_WM_MOUSEACTIVATE()
    ON_WM_SYSCOMMAND()
    ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

COXSizableMiniDockFrameWnd::COXSizableMiniDockFrameWnd() : m_bClosing(FALSE), m_nFrameKind(0), m_pOwnSkin(NULL) {}

// Frees the fallback skin alone; a skin obtained from the application is not this frame's to
// delete.
COXSizableMiniDockFrameWnd::~COXSizableMiniDockFrameWnd() { delete m_pOwnSkin; }

// Every frame starts with a sizing border, as the hosted bar is not known yet; InitFrameKind takes
// it away later where it does not fit. The call goes to CMiniFrameWnd, past the direct base class.
BOOL COXSizableMiniDockFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style &= ~(MFS_MOVEFRAME | MFS_4THICKFRAME);
    cs.style |= WS_THICKFRAME | MFS_THICKFRAME;
    return CMiniFrameWnd::PreCreateWindow(cs);
}

// The application's current skin is looked up on every call, so callers should not keep the
// pointer across a skin change. The Classic fallback is created on first need and then reused.
COXMiniFrameSkin* COXSizableMiniDockFrameWnd::GetMiniFrameSkin()
{
    COXSkinnedApp* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp());
    if (pApp != NULL && pApp->GetCurrentSkin() != NULL && pApp->GetCurrentSkin()->GetMiniFrameSkin() != NULL)
        return pApp->GetCurrentSkin()->GetMiniFrameSkin();
    if (m_pOwnSkin == NULL) m_pOwnSkin = new COXMiniFrameSkinClassic;
    return m_pOwnSkin;
}

// Entry 0 of an MFC dock bar's array is a NULL row marker, so the first bar is at index 1 and a
// size of 1 means no bar.
CControlBar* COXSizableMiniDockFrameWnd::GetHostedBar() const
{
    return m_wndDockBar.m_arrBars.GetSize() > 1 ? COXSizeDockBar::GetBarAt(1, m_wndDockBar.m_arrBars) : NULL;
}

// Calls the base handler directly. Going through this class's OnNcActivate would lead back into
// the skin.
BOOL COXSizableMiniDockFrameWnd::FrameworkNcActivate(BOOL bActive) { return CMiniFrameWnd::OnNcActivate(bActive); }

// A wParam of 1 asks for the whole non-client area to be painted. DefWindowProc is used so that
// the call does not return to OnNcPaint and the skin.
LRESULT COXSizableMiniDockFrameWnd::FrameworkNcPaint() { return DefWindowProc(WM_NCPAINT, 1, 0); }

// Two pixels per bordered side: left, right and top borders give (4, 2).
CSize COXSizableMiniDockFrameWnd::BorderExtra(DWORD dwBarStyle)
{
    return CSize(((dwBarStyle & CBRS_BORDER_LEFT) ? 2 : 0) + ((dwBarStyle & CBRS_BORDER_RIGHT) ? 2 : 0),
                 ((dwBarStyle & CBRS_BORDER_TOP) ? 2 : 0) + ((dwBarStyle & CBRS_BORDER_BOTTOM) ? 2 : 0));
}

// The kind is set to 1 before the bar is examined, and any nonzero kind is final until OnCreate
// resets it. Calling this before the bar is docked in would therefore fix a sizable bar's frame at
// 1.
int COXSizableMiniDockFrameWnd::InitFrameKind()
{
    if (m_nFrameKind != 0) return m_nFrameKind;
    m_nFrameKind = 1;
    CControlBar* pBar = GetHostedBar();
    if (!(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) && pBar != NULL)
    {
        if (pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar)))
        {
            m_nFrameKind = 2;
            // TRUE restores the default system menu, so the deletions below start from a full one;
            // the FALSE call then returns the copy that may be changed.
            GetSystemMenu(TRUE);
            CMenu* pMenu = GetSystemMenu(FALSE);
            if (pMenu != NULL)
            {
                for (UINT nID : {(UINT)SC_MAXIMIZE, (UINT)SC_MINIMIZE, (UINT)SC_RESTORE, (UINT)SC_TASKLIST})
                    pMenu->DeleteMenu(nID, MF_BYCOMMAND);
                // Removes the separators, whose ID is 0. Counting down keeps the remaining
                // positions valid after each deletion.
                for (int i = (int)pMenu->GetMenuItemCount() - 1; i >= 0; --i)
                    if (pMenu->GetMenuItemID(i) == 0) pMenu->DeleteMenu(i, MF_BYPOSITION);
                // Just the text changes. The command stays SC_CLOSE, so hiding and closing take
                // the same route to OnClose.
                if (!(static_cast<COXSizeControlBar*>(pBar)->m_nBarStyle & OXSCB_DESTROY_ON_CLOSE))
                    pMenu->ModifyMenu(SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE,
                                      AfxLoadFrameworkString(AFX_IDS_HIDE));
            }
            return m_nFrameKind;
        }
        if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
        {
            // A dynamic toolbar keeps its thick border, and OnNcLButtonDown resizes it through its
            // dock context.
            ModifyStyle(0, MFS_4THICKFRAME);
            return m_nFrameKind;
        }
    }
    // The remaining cases, including frames for several bars, lose the sizing border.
    // SWP_FRAMECHANGED makes Windows recompute the non-client area for the new style.
    ModifyStyle(WS_THICKFRAME, MFS_MOVEFRAME, SWP_FRAMECHANGED);
    return m_nFrameKind;
}

// Lays out a single sizable bar from its m_sizeFloat and leaves other cases to the framework.
// Resizing the frame here sends WM_SIZE, which calls back through OnSize; m_bInRecalcLayout keeps
// that nested call out of the code below.
void COXSizableMiniDockFrameWnd::RecalcLayout(BOOL bNotify)
{
    COXSizeControlBar* pBar = DYNAMIC_DOWNCAST(COXSizeControlBar, GetHostedBar());
    if (pBar == NULL || (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) || m_bInRecalcLayout || m_wndDockBar.m_hWnd == NULL)
    {
        CMiniDockFrameWnd::RecalcLayout(bNotify);
        return;
    }
    m_bInRecalcLayout = TRUE;
    wchar_t szTitle[260] = L"";
    ::GetWindowTextW(m_wndDockBar.m_hWnd, szTitle, 260);
    ::SetWindowTextW(m_hWnd, szTitle);
    // The frame holds the bar at its float size; the bar's borders lie outside the client area.
    const CSize extra = BorderExtra(pBar->GetBarStyle());
    // With four borders and a float size of 200 x 100, the client area is 196 x 96. The bar is
    // placed at (-2, -2) with its full 200 x 100, so its borders are clipped away, and OnSize adds
    // the same 4 back to arrive at 200 x 100 again.
    CRect rectClient(0, 0, pBar->m_sizeFloat.cx - extra.cx, pBar->m_sizeFloat.cy - extra.cy);
    CRect rectNow;
    GetClientRect(rectNow);
    if (rectNow.Size() != rectClient.Size())
    {
        // CalcWindowRect widens the client size by caption and borders. Only the resulting size is
        // used, as SWP_NOMOVE keeps the frame where it is.
        CRect rectWindow = rectClient;
        CalcWindowRect(rectWindow);
        SetWindowPos(NULL, 0, 0, rectWindow.Width(), rectWindow.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_wndDockBar.SetWindowPos(NULL, 0, 0, rectClient.Width(), rectClient.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    const DWORD dwStyle = pBar->GetBarStyle();
    pBar->SetWindowPos(NULL, (dwStyle & CBRS_BORDER_LEFT) ? -2 : 0, (dwStyle & CBRS_BORDER_TOP) ? -2 : 0,
                       pBar->m_sizeFloat.cx, pBar->m_sizeFloat.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = FALSE;
}

int COXSizableMiniDockFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMiniDockFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    m_nFrameKind = 0;
    m_bClosing = FALSE;
    ++g_nFrameWindows;
    if (g_hFrameHook == NULL)
    {
        CWinApp* pApp = AfxGetApp();
        const DWORD dwThread = pApp != NULL && pApp->m_nThreadID != 0 ? pApp->m_nThreadID : ::GetCurrentThreadId();
        // No module handle is needed for a hook on a thread of this process. If installing fails,
        // the handle stays NULL and the next frame created tries again.
        g_hFrameHook = ::SetWindowsHookExW(WH_MOUSE, FrameMouseHook, NULL, dwThread);
    }
    return 0;
}

void COXSizableMiniDockFrameWnd::OnDestroy()
{
    if (--g_nFrameWindows <= 0 && g_hFrameHook != NULL)
    {
        ::UnhookWindowsHookEx(g_hFrameHook);
        g_hFrameHook = NULL;
        g_nFrameWindows = 0;
    }
    // Windows can reuse handle values, so a destroyed frame's handle must not stay behind for the
    // hook to look up.
    if (g_hLastFrameWnd == m_hWnd) g_hLastFrameWnd = NULL;
    CMiniDockFrameWnd::OnDestroy();
}

// Records a resize in the bar's float size before RecalcLayout reads it; in the other order the
// frame would spring back to the old size. An empty size is ignored and a hidden bar keeps its
// last one.
void COXSizableMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    (void)nType;
    if (cx == 0 && cy == 0) return;
    if (!(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI))
    {
        COXSizeControlBar* pBar = DYNAMIC_DOWNCAST(COXSizeControlBar, GetHostedBar());
        if (pBar != NULL && pBar->IsVisible()) pBar->m_sizeFloat = CSize(cx, cy) + BorderExtra(pBar->GetBarStyle());
    }
    RecalcLayout(TRUE);
}

void COXSizableMiniDockFrameWnd::OnClose()
{
    // Closing sends further messages, so a second WM_CLOSE arriving meanwhile is dropped.
    if (m_bClosing) return;
    m_bClosing = TRUE;
    if (!(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI))
    {
        COXSizeControlBar* pBar = DYNAMIC_DOWNCAST(COXSizeControlBar, GetHostedBar());
        if (pBar != NULL && (pBar->m_nBarStyle & OXSCB_DESTROY_ON_CLOSE))
        {
            // The frame goes with its window: after that only the bar, held here, is touched.
            const BOOL bAutoDelete = pBar->m_bAutoDelete;
            DestroyWindow();
            // An auto-delete bar has freed itself along with its window, which is why the flag is
            // read before DestroyWindow. Any other bar is freed here.
            if (!bAutoDelete) delete pBar;
            return;
        }
        COXSizeViewBar* pViewBar = DYNAMIC_DOWNCAST(COXSizeViewBar, pBar);
        if (pViewBar != NULL && !pViewBar->IsDestroying())
        {
            // Closing a floating view bar closes its MDI child, when the document allows it.
            if (!pViewBar->CanClose())
            {
                // The close was refused, so the guard is lifted to let a later attempt through.
                m_bClosing = FALSE;
                return;
            }
            CFrameWnd* pDockSite = pViewBar->m_pDockSite != NULL ? pViewBar->m_pDockSite : GetTopLevelFrame();
            if (pDockSite != NULL) pDockSite->ShowControlBar(pViewBar, FALSE, FALSE);
            // The bar is hidden first and then taken out of its floating state, before its MDI
            // child receives WM_CLOSE.
            if (pViewBar->m_pDockContext != NULL) pViewBar->m_pDockContext->ToggleDocking();
            COXMDIChildWndSizeDock* pChild = pViewBar->GetOwnerChild();
            if (pChild != NULL && ::IsWindow(pChild->m_hWnd)) pChild->SendMessage(WM_CLOSE);
            return;
        }
    }
    CMiniDockFrameWnd::OnClose();
    m_bClosing = FALSE;
}

void COXSizableMiniDockFrameWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    // The event code is in the low word; for some notifications the high word carries a child ID.
    const UINT nEvent = LOWORD(message);
    if (nEvent == WM_LBUTTONDOWN || nEvent == WM_RBUTTONDOWN || nEvent == WM_MBUTTONDOWN)
    {
        CControlBar* pBar = GetHostedBar();
        if (pBar != NULL) pBar->SendMessage(WM_OX_BARACTIVATE, 1, 3);
    }
    CMiniDockFrameWnd::OnParentNotify(message, lParam);
}

void COXSizableMiniDockFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    (void)nIndex;
    // A menu opening ends what the bars' windows are in the middle of, a dropped combo box first.
    AfxCancelModes(m_hWnd);
    Default();
    // A floating view bar offers its MDI child's dock item in the system menu.
    COXMDIChildWndSizeDock* pChild = bSysMenu ? GetViewBarChild() : NULL;
    // A state of -1 means the menu lacks the command, so reopening the menu does not append the
    // item twice.
    if (pChild != NULL && pPopupMenu != NULL && pPopupMenu->GetMenuState(OXDockCommandId(), MF_BYCOMMAND) == (UINT)-1)
    {
        pPopupMenu->AppendMenu(MF_SEPARATOR);
        pPopupMenu->AppendMenu(MF_STRING | (pChild->IsDocked() ? MF_CHECKED : 0), OXDockCommandId(),
                               pChild->GetDockItemText());
    }
}

COXMDIChildWndSizeDock* COXSizableMiniDockFrameWnd::GetViewBarChild() const
{
    COXSizeViewBar* pViewBar = DYNAMIC_DOWNCAST(COXSizeViewBar, GetHostedBar());
    COXMDIChildWndSizeDock* pChild = pViewBar != NULL ? pViewBar->GetOwnerChild() : NULL;
    return pChild != NULL && ::IsWindow(pChild->m_hWnd) ? pChild : NULL;
}

void COXSizableMiniDockFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMiniDockFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    COXSizeViewBar* pViewBar = DYNAMIC_DOWNCAST(COXSizeViewBar, GetHostedBar());
    // Sends 1 for activation by mouse or otherwise, and 0 for deactivation.
    if (pViewBar != NULL) pViewBar->SendMessage(WM_OX_BARACTIVATE, nState != WA_INACTIVE, 3);
}

BOOL COXSizableMiniDockFrameWnd::OnSetCursor(CWnd*, UINT nHitTest, UINT)
{
    LPCWSTR lpszCursor = IDC_ARROW;
    switch (nHitTest)
    {
        case HTLEFT:
        case HTRIGHT: lpszCursor = IDC_SIZEWE; break;
        case HTTOP:
        case HTBOTTOM: lpszCursor = IDC_SIZENS; break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: lpszCursor = IDC_SIZENWSE; break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: lpszCursor = IDC_SIZENESW; break;
        default: break;
    }
    ::SetCursor(::LoadCursorW(NULL, lpszCursor));
    // TRUE ends the processing of WM_SETCURSOR, so the cursor just chosen stands.
    return TRUE;
}

LRESULT COXSizableMiniDockFrameWnd::OnNcHitTest(CPoint point) { return CMiniFrameWnd::OnNcHitTest(point); }

// TPM_RETURNCMD hands the choice back as a return value, 0 if the menu was dismissed. It is then
// sent as WM_SYSCOMMAND so that OnSysCommand sees it like any other system command.
void COXSizableMiniDockFrameWnd::TrackSystemMenu(CPoint ptScreen)
{
    CMenu* pMenu = GetSystemMenu(FALSE);
    if (pMenu == NULL) return;
    const UINT nCmd =
        (UINT)::TrackPopupMenu(pMenu->m_hMenu, TPM_RETURNCMD | TPM_LEFTALIGN, ptScreen.x, ptScreen.y, 0, m_hWnd, NULL);
    if (nCmd != 0) SendMessage(WM_SYSCOMMAND, nCmd, 0);
}

// Routes a press by frame kind and hit code. A sizable bar's border goes to Windows' own sizing,
// whose result arrives in OnSize, while a toolbar's border starts a resize in its dock context.
void COXSizableMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    InitFrameKind();
    if (m_nFrameKind == 2 && IsSizingHit(nHitTest))
    {
        ActivateTopParent();
        Default();
        return;
    }
    if (m_nFrameKind == 2 && nHitTest == HTSYSMENU)
    {
        CPoint pt(0, 0);
        ClientToScreen(&pt);
        TrackSystemMenu(pt);
        return;
    }
    if (nHitTest == HTCLOSE)
    {
        if (!GetMiniFrameSkin()->DrawCloseButton(this))
        {
            CMiniDockFrameWnd::OnNcLButtonDown(HTCLOSE, point);
            return;
        }
        CMenu* pMenu = GetSystemMenu(FALSE);
        if (pMenu != NULL && pMenu->GetMenuItemCount() > 0) return; // the close happens on button-up
        // Without a usable system menu there is nothing to close through, so the press continues
        // as a caption press.
        nHitTest = HTCAPTION;
    }
    if (m_nFrameKind == 1 && IsSizingHit(nHitTest))
    {
        ActivateTopParent();
        // The first bar found takes the resize and the loop ends there; with no bar the press is
        // dropped.
        for (int i = 1; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
        {
            CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i);
            if (pBar == NULL) continue;
            if (pBar->m_pDockContext != NULL) pBar->m_pDockContext->StartResize((int)nHitTest, point);
            return;
        }
        return;
    }
    if (nHitTest == HTCAPTION)
    {
        ActivateTopParent();
        if (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)
        {
            // A frame for several bars is moved as a plain window by Windows.
            Default();
            return;
        }
        CWnd* pMain = AfxGetThread() != NULL ? AfxGetThread()->GetMainWnd() : NULL;
        if (pMain != NULL && pMain->SendMessage(WM_OX_QUERYLIVEDRAG, 0, 0) != 0)
        {
            CControlBar* pBar = GetHostedBar();
            CRect rectFrame, rectBar;
            GetWindowRect(rectFrame);
            if (pBar != NULL) pBar->GetWindowRect(rectBar);
            CPoint pt = point;
            if (pBar != NULL) pBar->ScreenToClient(&pt);
            // Turns the bar-relative point into one relative to the frame's corner. With the frame
            // at (100, 100), the bar and its client area at (104, 120) and a press at (150, 110),
            // the point goes from (46, -10) to (50, 10).
            pt.Offset(rectBar.left - rectFrame.left, rectBar.top - rectFrame.top);
            if (COXSizeControlBar* pSizeBar = DYNAMIC_DOWNCAST(COXSizeControlBar, pBar))
            {
                pSizeBar->SetDragOffset(pt.x, pt.y);
                pSizeBar->BeginLiveDrag();
            }
            else if (COXCoolToolBar* pCool = DYNAMIC_DOWNCAST(COXCoolToolBar, pBar))
                pCool->BeginMove(pt);
            else
                Default();
            return;
        }
        CMiniDockFrameWnd::OnNcLButtonDown(HTCAPTION, point);
        return;
    }
    Default();
}

// Completes the press that OnNcLButtonDown held back on the close button. SC_CLOSE passes through
// OnSysCommand and from there to OnClose.
void COXSizableMiniDockFrameWnd::OnNcLButtonUp(UINT nHitTest, CPoint)
{
    CMenu* pMenu = GetSystemMenu(FALSE);
    if (nHitTest == HTCLOSE && pMenu != NULL && pMenu->GetMenuItemCount() > 0)
    {
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    Default();
}

void COXSizableMiniDockFrameWnd::OnNcRButtonDown(UINT, CPoint point) { TrackSystemMenu(point); }

// Lets the skin update the close button as the mouse moves over the non-client area; the hook
// covers the mouse leaving the frame, when this message no longer arrives.
void COXSizableMiniDockFrameWnd::OnNcMouseMove(UINT, CPoint)
{
    GetMiniFrameSkin()->DrawCloseButton(this);
    Default();
}

BOOL COXSizableMiniDockFrameWnd::OnNcActivate(BOOL bActive) { return GetMiniFrameSkin()->OnNcActivate(bActive, this); }

void COXSizableMiniDockFrameWnd::OnNcPaint() { GetMiniFrameSkin()->OnNcPaint(this); }

// Windows sends this message before the button message, so the kind and the reduced system menu
// are settled before the press is handled. Sizing hits on a sizable bar's frame skip the
// framework's handling.
int COXSizableMiniDockFrameWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    COXSizeViewBar* pViewBar = DYNAMIC_DOWNCAST(COXSizeViewBar, GetHostedBar());
    if (pViewBar != NULL) pViewBar->SendMessage(WM_OX_BARACTIVATE, 1, 3);
    InitFrameKind();
    if (m_nFrameKind == 2 && IsSizingHit(nHitTest)) return (int)Default();
    return CMiniDockFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void COXSizableMiniDockFrameWnd::OnSysCommand(UINT nID, LPARAM lParam)
{
    GetMiniFrameSkin()->DrawCaption(this);
    COXMDIChildWndSizeDock* pChild = GetViewBarChild();
    // The dock command appended by OnInitMenuPopup returns here and is consumed; without a view
    // bar's child it goes to the framework like the rest.
    if (pChild != NULL && nID == OXDockCommandId())
    {
        pChild->ToggleDocking();
        return;
    }
    CMiniDockFrameWnd::OnSysCommand(nID, lParam);
}

// Default must still be called: DefWindowProc generates WM_SIZE from this message, and without it
// OnSize would not run.
void COXSizableMiniDockFrameWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
