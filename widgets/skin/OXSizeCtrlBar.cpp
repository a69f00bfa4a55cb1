// COXSizeControlBar: sizes, non-client caption and buttons through the dock-bar skin, the live
// drag, the context menu and its commands, showing and hiding with the dock bar's tab strip.
#include "widgets/skin/OXSizeCtrlBar.h"
#include "widgets/skin/OXDockbarSkin.h"
#include "widgets/skin/OXDragDockContext.h"
#include "widgets/skin/OXMDIFrameWndSizeDock.h"
#include "widgets/skin/OXSizableMiniDockFrameWnd.h"
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXSkins.h"
#include <windowsx.h>
#include <cstdlib>

// Runs a docking window that draws its own frame and turns mouse input into docking, floating,
// hiding or expanding. While the bar is docked its whole window counts as client area, so
// OnLButtonDown, OnMouseMove and OnLButtonUp also see presses on the caption and buttons;
// m_nPressedButton, m_bDragPending and m_bLiveDragging carry the state from one to the next.
// LiveMove then hands the bar to a dock bar or floats it through the main frame. CalcFixedLayout
// reports the remembered sizes, into which the dock bar writes each bar's share of a row. All bars
// share one mouse hook, counted by OnCreate and OnDestroy, and one list of bars to clean up.
IMPLEMENT_DYNAMIC(COXSizeControlBar, CControlBar)

namespace
{
// Every bar made with OXSCB_FRAME_CLEANUP, for DestroyFrameBars.
CObArray* g_pFrameBars = NULL;

// The thread mouse hook that lets a bar drop the hot look of its buttons when the mouse leaves
// it; it stays while any bar window exists.
HHOOK g_hMouseHook = NULL;
// The window the last mouse move went to. Only the handle is kept, and it is looked up again when
// needed, so a bar whose object is gone is simply not found.
HWND g_hLastMouseWnd = NULL;
// Counted up in OnCreate and down in OnDestroy; the hook is removed when it reaches zero.
int g_nBarWindows = 0;

LRESULT CALLBACK BarMouseHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && (wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE))
    {
        const MOUSEHOOKSTRUCT* pInfo = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        // Moves inside one window end at this comparison, so the hook does work only when the
        // mouse crosses from one window to another.
        if (pInfo->hwnd != g_hLastMouseWnd)
        {
            COXSizeControlBar* pOld = DYNAMIC_DOWNCAST(COXSizeControlBar, CWnd::FromHandlePermanent(g_hLastMouseWnd));
            g_hLastMouseWnd = pInfo->hwnd;
            // Only the bar that was left is redrawn here; a bar that is entered redraws its
            // buttons in its own OnMouseMove. A window that is not a sizable bar gives NULL.
            if (pOld != NULL && ::IsWindow(pOld->m_hWnd)) pOld->RedrawButtons();
        }
    }
    // The message is passed on in every case, so other hooks and the target window still get it.
    return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

// NULL is refused first because GetFocus returns NULL when no window of the thread has the focus.
BOOL IsChildOrSelf(HWND hParent, HWND hWnd) { return hWnd != NULL && (hWnd == hParent || ::IsChild(hParent, hWnd)); }
} // namespace

BEGIN_MESSAGE_MAP(COXSizeControlBar, CControlBar)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
    ON_WM_WINDOWPOSCHANGED()
    ON_WM_CONTEXTMENU()
    ON_WM_SYSCOMMAND()
    ON_COMMAND(ID_OX_ALLOW_DOCKING, &COXSizeControlBar::OnAllowDocking)
    ON_COMMAND(ID_OX_HIDE_BAR, &COXSizeControlBar::OnHideBar)
    ON_COMMAND(ID_OX_MDI_FLOAT, &COXSizeControlBar::OnMDIFloat)
    ON_MESSAGE(WM_OX_APPENDBARMENU, &COXSizeControlBar::OnAppendBarMenu)
    ON_MESSAGE(WM_OX_INITFLOATFRAME, &COXSizeControlBar::OnInitFloatFrame)
END_MESSAGE_MAP()

COXSizeControlBar::COXSizeControlBar(int nStyle)
    : m_sizeFloat(0, 0), m_sizeHorz(0, 0), m_sizeVert(0, 0), m_sizeBeforeExpand(0, 0), m_nReserved1(0), m_nReserved2(0),
      m_dwSavedDockStyle(0), m_nBarStyle(nStyle), m_nLastCx(0xFFFF), m_nLastCy(0xFFFF), m_nLastUndocked(3),
      m_bLiveDragging(FALSE), m_bDragPending(FALSE), m_nHiddenTabIndex(-1), m_rectCaption(0, 0, 0, 0),
      m_rectCloseBtn(0, 0, 0, 0), m_rectExpandBtn(0, 0, 0, 0), m_ptDragOffset(0, 0), m_bCaptionReserved(FALSE),
      m_bClientFrame(FALSE), m_nPressedButton(OXSCB_BUTTON_NONE), m_bExpanded(FALSE), m_bActive(FALSE), m_ptPress(0, 0),
      m_pOwnDockbarSkin(NULL)
{
    if (nStyle & OXSCB_FRAME_CLEANUP)
    {
        if (g_pFrameBars == NULL) g_pFrameBars = new CObArray;
        g_pFrameBars->Add(this);
    }
}

COXSizeControlBar::~COXSizeControlBar()
{
    // DestroyFrameBars deletes bars while it walks this list, so a bar has to take itself out
    // before its memory goes.
    if (g_pFrameBars != NULL)
    {
        for (INT_PTR i = g_pFrameBars->GetSize() - 1; i >= 0; --i)
        {
            if (g_pFrameBars->GetAt(i) == this)
            {
                g_pFrameBars->RemoveAt(i);
                break;
            }
        }
    }
    // The base destructor runs after this one and must not find a pointer to a deleted context.
    delete m_pDockContext;
    m_pDockContext = NULL;
    delete m_pOwnDockbarSkin;
    m_pOwnDockbarSkin = NULL;
}

const AFX_MSGMAP* COXSizeControlBar::GetBaseMessageMap() const { return CControlBar::GetThisMessageMap(); }

BOOL COXSizeControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszTitle, UINT nID, DWORD dwStyle, const RECT& rect)
{
    return Create(NULL, lpszTitle, dwStyle, rect, pParentWnd, nID, NULL);
}

BOOL COXSizeControlBar::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                               CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
    // The CBRS bits live in m_dwStyle and are masked out of the window style below.
    m_dwStyle = dwStyle & CBRS_ALL;
    CRect rectBar(rect);
    // With a parent client area of 800 x 600 the default becomes the rectangle 400, 450, 800, 600:
    // 400 wide and 150 high, in the lower right corner.
    if (memcmp(&rect, &CFrameWnd::rectDefault, sizeof(RECT)) == 0 && pParentWnd != NULL)
    {
        CRect rectParent;
        pParentWnd->GetClientRect(rectParent);
        rectBar.SetRect(rectParent.right - rectParent.right / 2, rectParent.bottom - rectParent.bottom / 4,
                        rectParent.right, rectParent.bottom);
    }
    // The side-docked size is the same rectangle turned: 400 x 150 floats and docks at the top as
    // 400 x 150 and at the left as 150 x 400.
    m_sizeFloat = m_sizeHorz = rectBar.Size();
    m_sizeVert = CSize(rectBar.Height(), rectBar.Width());
    if (lpszClassName == NULL)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    return CWnd::Create(lpszClassName, lpszWindowName, (dwStyle & ~CBRS_ALL) | WS_CLIPCHILDREN, rectBar, pParentWnd,
                        nID, pContext);
}

// Replaces the framework's non-virtual EnableDocking, so a call through a CControlBar pointer does
// not come here. The drag context is made once and kept; later calls change only the permitted
// sides, which lets OnAllowDocking pass 0 and restore the sides afterwards.
void COXSizeControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    if (m_pDockContext == NULL) m_pDockContext = new COXDragDockContext(this);
    if (m_hWndOwner == NULL) m_hWndOwner = ::GetParent(m_hWnd);
}

// The base result is dropped: the bar is as large as its remembered size for the current state,
// whatever bStretch says. COXSizeDockBar writes m_sizeHorz or m_sizeVert in DistributeRow and then
// asks for the size here.
CSize COXSizeControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CControlBar::CalcFixedLayout(bStretch, bHorz);
    if (IsFloating()) return m_sizeFloat;
    return bHorz ? m_sizeHorz : m_sizeVert;
}

// Expanding takes length from neighbours in the same row, so it needs at least one other bar
// there. It is refused while the dock bar has tabs.
BOOL COXSizeControlBar::CanExpand()
{
    COXSizeDockBar* pDockBar = DYNAMIC_DOWNCAST(COXSizeDockBar, m_pDockBar);
    if (pDockBar == NULL || pDockBar->m_wndTabStrip.GetTabCount() > 0) return FALSE;
    CRect rect;
    GetWindowRect(rect);
    return pDockBar->CountOtherBarsInRow(this, rect) > 0;
}

// Returns the application's current dock-bar skin, or a classic one the bar makes on first need
// and deletes in its destructor. The result is never NULL and stays owned by the application's
// skin or the bar. It is asked for anew at each use, so a change of skin shows at the next
// drawing.
COXDockbarSkin* COXSizeControlBar::GetDockbarSkin()
{
    COXSkinnedApp* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp());
    if (pApp != NULL && pApp->GetCurrentSkin() != NULL && pApp->GetCurrentSkin()->GetDockbarSkin() != NULL)
        return pApp->GetCurrentSkin()->GetDockbarSkin();
    if (m_pOwnDockbarSkin == NULL) m_pOwnDockbarSkin = new COXDockbarSkinClassic;
    return m_pOwnDockbarSkin;
}

void COXSizeControlBar::DrawCaption(CDC* pDC) { GetDockbarSkin()->DrawCaption(pDC, this); }
void COXSizeControlBar::DrawCloseButton(CDC* pDC) { GetDockbarSkin()->DrawCloseButton(pDC, this); }
void COXSizeControlBar::DrawExpandButton(CDC* pDC) { GetDockbarSkin()->DrawExpandButton(pDC, this); }
// An empty hook for derived bars; OnWindowPosChanged calls it after the size or the docked state
// has changed.
void COXSizeControlBar::OnLayoutChanged(int, int, BOOL, int) {}
void COXSizeControlBar::RecalcButtonRects() { GetDockbarSkin()->CalcButtonRects(this); }

// Draws straight into the window DC without invalidating anything, because the buttons lie outside
// the client area and the hot look must follow the mouse at once.
void COXSizeControlBar::RedrawButtons()
{
    if (m_hWnd == NULL) return;
    CWindowDC dc(this);
    if (!(m_nBarStyle & OXSCB_NO_CLOSE_BUTTON)) DrawCloseButton(&dc);
    if (!(m_nBarStyle & OXSCB_NO_EXPAND_BUTTON)) DrawExpandButton(&dc);
}

// Changes only the flag and the button's look. The sizes belong to COXSizeDockBar::ExpandBar,
// which calls this once its layout is done.
void COXSizeControlBar::SetExpanded(BOOL bExpanded)
{
    if (m_bExpanded == bExpanded) return;
    m_bExpanded = bExpanded;
    if (m_hWnd != NULL && !(m_nBarStyle & OXSCB_NO_EXPAND_BUTTON))
    {
        CWindowDC dc(this);
        DrawExpandButton(&dc);
    }
}

int COXSizeControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CControlBar::OnCreate(lpCreateStruct) == -1) return -1;
    ++g_nBarWindows;
    if (g_hMouseHook == NULL)
    {
        // The hook goes to the application's main thread when there is an application object,
        // otherwise to the current thread. A thread hook inside the own process needs no module
        // handle.
        CWinThread* pThread = AfxGetApp() != NULL ? (CWinThread*)AfxGetApp() : AfxGetThread();
        const DWORD dwThread =
            pThread != NULL && pThread->m_nThreadID != 0 ? pThread->m_nThreadID : ::GetCurrentThreadId();
        g_hMouseHook = ::SetWindowsHookExW(WH_MOUSE, BarMouseHook, NULL, dwThread);
    }
    return 0;
}

void COXSizeControlBar::OnDestroy()
{
    if (--g_nBarWindows <= 0 && g_hMouseHook != NULL)
    {
        ::UnhookWindowsHookEx(g_hMouseHook);
        g_hMouseHook = NULL;
        g_nBarWindows = 0;
    }
    // Windows may give the handle of a destroyed window to a new one, so it is not kept.
    if (g_hLastMouseWnd == m_hWnd) g_hLastMouseWnd = NULL;
    CControlBar::OnDestroy();
}

LRESULT COXSizeControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Done before the base class sees the message, while the bar still has its window and parents
    // for GetBarFrame to follow.
    if (message == WM_DESTROY)
    {
        // The MDI docking frame forgets a bar that goes while it is the active one.
        COXMDIFrameWndSizeDock* pFrame = DYNAMIC_DOWNCAST(COXMDIFrameWndSizeDock, GetBarFrame());
        if (pFrame != NULL && pFrame->m_pActiveBar == this) pFrame->m_pActiveBar = NULL;
    }
    // The bar is the owner of its context menu, so the chosen commands arrive here and its own
    // handlers get them first.
    if (message == WM_COMMAND && OnCommand(wParam, lParam)) return 1;
    return CControlBar::WindowProc(message, wParam, lParam);
}

void COXSizeControlBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // The order counts: Default works out the proposed client rectangle, and the skin then adjusts
    // that result.
    Default();
    GetDockbarSkin()->CalcNonClientSize(bCalcValidRects, lpncsp, this);
}

void COXSizeControlBar::OnNcPaint() { DrawNonClient(); }

// Paints the frame around the client area: background, caption, then the buttons that the bar
// style does not switch off. A window DC has its origin at the window's top left corner, so both
// rectangles are first moved to that origin.
void COXSizeControlBar::DrawNonClient()
{
    CWindowDC dc(this);
    CRect rectClient, rectWindow;
    GetClientRect(rectClient);
    GetWindowRect(rectWindow);
    ScreenToClient(rectWindow);
    // If the window starts at -3, -20 in client coordinates, the client rectangle moves by 3, 20.
    // This has to come before the next line, which sets the window rectangle's corner to 0, 0 and
    // so loses the offset.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    // Keeps the background from being drawn over the contents of the bar.
    dc.ExcludeClipRect(rectClient);
    dc.IntersectClipRect(rectWindow);
    COXDockbarSkin* pSkin = GetDockbarSkin();
    pSkin->DrawNonClientBackground(&dc, rectWindow, this);
    // The mouse handlers test against these same rectangles, so they are renewed whenever the
    // frame is drawn.
    RecalcButtonRects();
    if (!(m_nBarStyle & OXSCB_NO_CAPTION)) DrawCaption(&dc);
    if (!(m_nBarStyle & OXSCB_NO_CLOSE_BUTTON)) DrawCloseButton(&dc);
    if (!(m_nBarStyle & OXSCB_NO_EXPAND_BUTTON)) DrawExpandButton(&dc);
    if (m_bClientFrame)
    {
        CBrush brush(pSkin->GetClientFrameColor());
        CRect rect = rectClient;
        // A client area from 3, 20 to 203, 120 gives a frame rectangle from 2, 19 to 204, 121, so
        // the one-pixel line runs just outside the client area.
        rect.InflateRect(1, 1);
        dc.SelectClipRgn(NULL);
        dc.FrameRect(rect, &brush);
    }
}

// Constructing the paint DC validates the update region; without it Windows would go on sending
// WM_PAINT.
void COXSizeControlBar::OnPaint() { CPaintDC dc(this); }

BOOL COXSizeControlBar::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    pDC->GetClipBox(rect);
    pDC->FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// A docked bar reports its whole window as client area, so clicks on the caption and buttons
// arrive as ordinary client mouse messages. Their points are in client coordinates and may be
// negative. A floating bar keeps the usual answer.
LRESULT COXSizeControlBar::OnNcHitTest(CPoint point)
{
    if (IsFloating()) return Default();
    CRect rect;
    GetWindowRect(rect);
    return rect.PtInRect(point) ? HTCLIENT : HTNOWHERE;
}

BOOL COXSizeControlBar::OnSetCursor(CWnd* pWnd, UINT, UINT)
{
    // FALSE lets a child window set its own cursor.
    if (pWnd != this) return FALSE;
    ::SetCursor(::LoadCursorW(NULL, IDC_ARROW));
    return TRUE;
}

// Tries the close button, the expand button, a live drag and last the framework's own drag, in
// that order. While the bar floats, the press is left to default handling.
void COXSizeControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_nPressedButton = OXSCB_BUTTON_NONE;
    if (IsFloating())
    {
        Default();
        return;
    }
    // RDW_FRAME is needed because the buttons are part of the non-client area.
    const UINT nRedraw = RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE;
    if (!(m_nBarStyle & OXSCB_NO_CLOSE_BUTTON) && m_rectCloseBtn.PtInRect(point))
    {
        SetCapture();
        m_nPressedButton = OXSCB_BUTTON_CLOSE;
        RedrawWindow(m_rectCloseBtn, NULL, nRedraw);
        return;
    }
    if (!(m_nBarStyle & OXSCB_NO_EXPAND_BUTTON) && m_rectExpandBtn.PtInRect(point))
    {
        // A press on the expand button with nothing to expand is swallowed and does not start a
        // drag.
        if (!CanExpand()) return;
        SetCapture();
        m_nPressedButton = OXSCB_BUTTON_EXPAND;
        RedrawWindow(m_rectExpandBtn, NULL, nRedraw);
        return;
    }
    CWnd* pMain = AfxGetThread() != NULL ? AfxGetThread()->GetMainWnd() : NULL;
    if (pMain != NULL && pMain->SendMessage(WM_OX_QUERYLIVEDRAG, 0, 0) != 0)
    {
        // Only the press is noted; OnMouseMove begins the drag once the mouse has moved far
        // enough, so a plain click leaves the bar where it is.
        m_ptPress = point;
        m_bDragPending = TRUE;
        return;
    }
    CControlBar::OnLButtonDown(nFlags, point);
}

// Serves three states: a running live drag, a press waiting to become one, and a button held down.
// In the last two cases the buttons are redrawn so that their look follows the mouse.
void COXSizeControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bLiveDragging)
    {
        CPoint ptScreen = point;
        ClientToScreen(&ptScreen);
        LiveMove(ptScreen, nFlags);
        return;
    }
    // After a press at 10, 10 a move to 13, 10 is still a click and 14, 10 starts the drag.
    // MK_LBUTTON is checked because no capture is held yet, so the release may have gone to
    // another window.
    if (m_bDragPending && (nFlags & MK_LBUTTON) &&
        (std::abs(point.x - m_ptPress.x) > 3 || std::abs(point.y - m_ptPress.y) > 3))
    {
        m_bDragPending = FALSE;
        SetDragOffset(point.x, point.y);
        BeginLiveDrag();
        return;
    }
    // Leaving a button releases it and returning presses it again. A press that slides from the
    // close button to the expand button becomes a press of the latter.
    if (::GetCapture() == m_hWnd)
    {
        if (!(m_nBarStyle & OXSCB_NO_CLOSE_BUTTON) && m_rectCloseBtn.PtInRect(point))
            m_nPressedButton = OXSCB_BUTTON_CLOSE;
        else if (!(m_nBarStyle & OXSCB_NO_EXPAND_BUTTON) && m_rectExpandBtn.PtInRect(point) && CanExpand())
            m_nPressedButton = OXSCB_BUTTON_EXPAND;
        else
            m_nPressedButton = OXSCB_BUTTON_NONE;
    }
    RedrawButtons();
    Default();
}

// The capture keeps mouse moves coming to the bar while LiveMove docks and floats it under the
// cursor.
void COXSizeControlBar::BeginLiveDrag()
{
    m_bLiveDragging = TRUE;
    SetCapture();
    ::SetCursor(::LoadCursorW(NULL, IDC_SIZEALL));
}

// Clears only the flags; callers that hold the capture release it first.
void COXSizeControlBar::EndLiveDrag()
{
    m_bLiveDragging = FALSE;
    m_bDragPending = FALSE;
}

void COXSizeControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    (void)nFlags;
    if (m_bLiveDragging)
    {
        // LiveMove has already put the bar in its place, so the release only ends the drag.
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        EndLiveDrag();
        return;
    }
    m_bDragPending = FALSE;
    // Kept aside because the buttons are redrawn as released before the action runs.
    const int nPressed = m_nPressedButton;
    m_nPressedButton = OXSCB_BUTTON_NONE;
    RedrawButtons();
    // Without the capture the press did not begin on a button, so there is nothing to carry out.
    if (::GetCapture() != m_hWnd)
    {
        Default();
        return;
    }
    ::ReleaseCapture();
    if (nPressed == OXSCB_BUTTON_CLOSE && m_rectCloseBtn.PtInRect(point))
        ShowBar(FALSE);
    else if (nPressed == OXSCB_BUTTON_EXPAND && m_rectExpandBtn.PtInRect(point))
    {
        COXSizeDockBar* pDockBar = DYNAMIC_DOWNCAST(COXSizeDockBar, m_pDockBar);
        if (pDockBar != NULL) pDockBar->ExpandBar(this, !m_bExpanded);
    }
}

// A double click outside any tool switches between docked and floating. In live mode a tabbed bar
// leaves the tab strip first, so that no tab is left for a bar that floats.
void COXSizeControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockBar != NULL && OnToolHitTest(point, NULL) == -1)
    {
        COXSizeDockBar* pDockBar = DYNAMIC_DOWNCAST(COXSizeDockBar, m_pDockBar);
        CWnd* pMain = AfxGetThread() != NULL ? AfxGetThread()->GetMainWnd() : NULL;
        if (pDockBar != NULL && pMain != NULL && pMain->SendMessage(WM_OX_QUERYLIVEDRAG, 0, 0) != 0 &&
            pDockBar->m_wndTabStrip.FindTab(this) != -1)
            pDockBar->m_wndTabStrip.RemoveTab(this);
        if (m_pDockContext != NULL)
        {
            m_pDockContext->ToggleDocking();
            return;
        }
    }
    CControlBar::OnLButtonDblClk(nFlags, point);
}

// Moves the bar to one mouse position: into a dock bar that takes it, otherwise into a floating
// frame. Without a main frame, or when the program is quitting, it releases the capture and ends
// the drag.
BOOL COXSizeControlBar::LiveMove(CPoint ptScreen, UINT nFlags)
{
    CWnd* pMain = AfxGetThread() != NULL ? AfxGetThread()->GetMainWnd() : NULL;
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pMain);
    if (pFrame == NULL)
    {
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
        EndLiveDrag();
        return FALSE;
    }
    // Windows uncovered by the last move are painted before the next one.
    MSG msg;
    // PeekMessage reports WM_QUIT even through this paint filter, so it has to be looked for here.
    while (::PeekMessageW(&msg, NULL, WM_PAINT, WM_PAINT, PM_NOREMOVE))
    {
        if (msg.message == WM_QUIT || !::GetMessageW(&msg, NULL, WM_PAINT, WM_PAINT))
        {
            // The quit belongs to the loop outside: it is posted again and the drag ends.
            AfxPostQuitMessage((int)msg.wParam);
            if (::GetCapture() == m_hWnd) ::ReleaseCapture();
            EndLiveDrag();
            return FALSE;
        }
        ::DispatchMessageW(&msg);
    }
    if (m_pDockContext != NULL)
    {
        COXSizeDockBar* pDockBar = COXSizeDockBar::FindDockBarAtPoint(ptScreen.x, ptScreen.y, this);
        // Holding Ctrl keeps the bar floating even over a dock bar.
        if (pDockBar != NULL && !(nFlags & MK_CONTROL))
        {
            CRect rect;
            GetWindowRect(rect);
            // DockControlBar takes the top left corner of the rectangle as the drop point for
            // tabs, so that corner is put under the cursor.
            rect.OffsetRect(ptScreen - rect.TopLeft());
            pDockBar->DockControlBar(this, rect);
            return TRUE;
        }
        COXSizeDockBar* pOld = DYNAMIC_DOWNCAST(COXSizeDockBar, m_pDockBar);
        if (pOld != NULL && pOld->m_wndTabStrip.FindTab(this) != -1) pOld->m_wndTabStrip.RemoveTab(this);
        // Taking off the drag offset keeps the grabbed spot of the frame under the cursor.
        pFrame->FloatControlBar(this, ptScreen - m_ptDragOffset, CBRS_ALIGN_TOP);
    }
    else
        pFrame->FloatControlBar(this, ptScreen, CBRS_ALIGN_TOP);
    return TRUE;
}

// Works out where in the floating frame the cursor should sit, so that a docked bar of another
// width is still held at the matching place. The point is in client coordinates.
void COXSizeControlBar::SetDragOffset(int x, int y)
{
    CRect rect;
    GetWindowRect(rect);
    ScreenToClient(rect);
    double dOffset;
    if ((m_dwStyle & CBRS_ORIENT_HORZ) && !IsFloating())
    {
        const int nHeight = rect.bottom - rect.top;
        // With a floating width of 200, a docked height of 100 and a press 25 above the bottom,
        // the offset is 200 / 100 * 25 = 50.
        dOffset = nHeight != 0 ? (double)m_sizeFloat.cx / nHeight * (rect.bottom - y) : 0.0;
        m_ptDragOffset.y = 10;
    }
    else
    {
        const int nWidth = rect.right - rect.left;
        dOffset = nWidth != 0 ? (double)m_sizeFloat.cx / nWidth * (x - rect.left) : 0.0;
        m_ptDragOffset.y = IsFloating() ? y - rect.top : 10;
    }
    int nOffset = (int)dOffset;
    // For a floating width of 200 the offset stays between 5 and 180. The upper limit is applied
    // last and wins for very narrow frames.
    if (nOffset < 5) nOffset = 5;
    if (nOffset > m_sizeFloat.cx - 20) nOffset = m_sizeFloat.cx - 20;
    m_ptDragOffset.x = nOffset;
}

void COXSizeControlBar::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    (void)lpwndpos;
    Default();
    CRect rect;
    GetWindowRect(rect);
    const BOOL bUndocked = m_pDockBar == NULL || IsFloating();
    // Bit 1 stands for a new size, bit 2 for a change between docked and undocked. The
    // constructor's start values, 3 for the state among them, differ from real ones, so the first
    // call reports a change.
    int nChanged = 0;
    if (rect.Width() != m_nLastCx || rect.Height() != m_nLastCy) nChanged |= 1;
    if (bUndocked != m_nLastUndocked) nChanged |= 2;
    if (nChanged != 0)
    {
        m_nLastCx = rect.Width();
        m_nLastCy = rect.Height();
        m_nLastUndocked = bUndocked;
        OnLayoutChanged(m_nLastCx, m_nLastCy, bUndocked, nChanged);
        RedrawWindow(NULL, NULL, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
    RecalcButtonRects();
    // Any change of position ends the expanded state, which is why ExpandBar sets the flag only
    // after its layout.
    if (m_bExpanded) SetExpanded(FALSE);
}

CFrameWnd* COXSizeControlBar::GetBarFrame() const { return IsFloating() ? GetTopLevelFrame() : GetParentFrame(); }

void COXSizeControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // The active look follows the keyboard focus each time the framework updates the bar. Other
    // bars are left alone, since each one runs the same check.
    const BOOL bActive = IsChildOrSelf(m_hWnd, ::GetFocus());
    if (bActive != m_bActive) SetActive(bActive, FALSE);
}

void COXSizeControlBar::SetActive(BOOL bActive, BOOL bDeactivateOthers)
{
    m_bActive = bActive;
    CFrameWnd* pFrame = GetBarFrame();
    if (bActive && !IsChildOrSelf(m_hWnd, ::GetFocus()))
    {
        // The focus goes to the bar, or down its first children until it stays inside.
        HWND hTry = m_hWnd;
        while (hTry != NULL)
        {
            ::SetFocus(hTry);
            if (IsChildOrSelf(m_hWnd, ::GetFocus())) break;
            hTry = ::GetWindow(hTry, GW_CHILD);
        }
    }
    if (bActive && bDeactivateOthers && pFrame != NULL)
    {
        for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos != NULL;)
        {
            COXSizeControlBar* pOther =
                DYNAMIC_DOWNCAST(COXSizeControlBar, static_cast<CObject*>(pFrame->m_listControlBars.GetNext(pos)));
            // Bars of COXSizeViewBar keep their active state. The call passes FALSE for the
            // others, so it does not spread further.
            if (pOther != NULL && pOther != this && pOther->m_bActive && !OXIsKindOfName(pOther, "COXSizeViewBar"))
                pOther->SetActive(FALSE, FALSE);
        }
    }
    COXMDIFrameWndSizeDock* pMDIFrame = DYNAMIC_DOWNCAST(COXMDIFrameWndSizeDock, pFrame);
    // Set on activation only; WindowProc clears it when the bar is destroyed.
    if (bActive && pMDIFrame != NULL) pMDIFrame->m_pActiveBar = this;
    if (m_hWnd != NULL) RedrawWindow(m_rectCaption, NULL, RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void COXSizeControlBar::OnContextMenu(CWnd* pWnd, CPoint point)
{
    (void)pWnd;
    (void)point;
    if (!(m_nBarStyle & OXSCB_CONTEXT_MENU))
    {
        Default();
        return;
    }
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    // The menu is filled through a message, so a derived bar can add entries by handling it.
    SendMessage(WM_OX_APPENDBARMENU, 0, (LPARAM)menu.m_hMenu);
    // At the cursor: a menu asked for from the keyboard comes with no point (-1, -1).
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, ptCursor.x, ptCursor.y, this);
}

// Adds the bar's commands to the menu passed in lParam. The floating entry needs a dock context,
// because OnMDIFloat takes its position from there.
LRESULT COXSizeControlBar::OnAppendBarMenu(WPARAM, LPARAM lParam)
{
    HMENU hMenu = (HMENU)lParam;
    CFrameWnd* pFloat = IsFloating() ? GetParentFrame() : NULL;
    const BOOL bInMDIFloat = pFloat != NULL && pFloat->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd));
    CString text;
    if ((m_nBarStyle & OXSCB_MDI_FLOAT_ITEM) && m_pDockContext != NULL)
    {
        text.LoadString(ID_OX_MDI_FLOAT);
        ::AppendMenuW(hMenu, MF_STRING | (bInMDIFloat ? MF_CHECKED : 0), ID_OX_MDI_FLOAT, text);
    }
    // Shown with a check while docking is allowed, and still offered after it was switched off, as
    // long as there are saved sides to restore.
    if (!bInMDIFloat && ((m_dwDockStyle & CBRS_ALIGN_ANY) != 0 || m_dwSavedDockStyle != 0))
    {
        text.LoadString(ID_OX_ALLOW_DOCKING);
        ::AppendMenuW(hMenu, MF_STRING | ((m_dwDockStyle & CBRS_ALIGN_ANY) ? MF_CHECKED : 0), ID_OX_ALLOW_DOCKING,
                      text);
    }
    text.LoadString(ID_OX_HIDE_BAR);
    ::AppendMenuW(hMenu, MF_STRING, ID_OX_HIDE_BAR, text);
    return 1;
}

// Switching docking off saves the allowed sides, floats a docked bar and then clears the sides;
// switching it on restores the saved ones. The bar is floated first, while its docking sides are
// still set.
void COXSizeControlBar::OnAllowDocking()
{
    if (m_dwDockStyle & CBRS_ALIGN_ANY)
    {
        m_dwSavedDockStyle = m_dwDockStyle & CBRS_ALIGN_ANY;
        if (!IsFloating() && m_pDockContext != NULL) m_pDockContext->ToggleDocking();
        EnableDocking(0);
    }
    else
        EnableDocking(m_dwSavedDockStyle);
}

void COXSizeControlBar::OnHideBar()
{
    CFrameWnd* pFloat = IsFloating() ? GetParentFrame() : NULL;
    if (pFloat != NULL && pFloat->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd)))
    {
        CFrameWnd* pTop = GetTopLevelFrame();
        if (pTop != NULL)
        {
            pTop->ShowControlBar(this, FALSE, FALSE);
            CMDIFrameWnd* pMDI = DYNAMIC_DOWNCAST(CMDIFrameWnd, pTop);
            // The MDI client then moves on to the next child window.
            if (pMDI != NULL && pMDI->m_hWndMDIClient != NULL) ::SendMessageW(pMDI->m_hWndMDIClient, WM_MDINEXT, 0, 0);
        }
        return;
    }
    CFrameWnd* pFrame = m_pDockSite != NULL ? m_pDockSite : GetParentFrame();
    if (pFrame != NULL) pFrame->ShowControlBar(this, FALSE, FALSE);
}

// Toggles between an MDI child window and a mini frame, at the floating position the dock context
// remembers.
void COXSizeControlBar::OnMDIFloat()
{
    CWnd* pMain = AfxGetThread() != NULL ? AfxGetThread()->GetMainWnd() : NULL;
    COXMDIFrameWndSizeDock* pFrame = DYNAMIC_DOWNCAST(COXMDIFrameWndSizeDock, pMain);
    if (pFrame == NULL || m_pDockContext == NULL) return;
    const CPoint point = m_pDockContext->m_ptMRUFloatPos;
    CFrameWnd* pFloat = IsFloating() ? GetParentFrame() : NULL;
    if (pFloat != NULL && pFloat->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd)))
        pFrame->FloatBarInMiniFrame(this, point, CBRS_ALIGN_TOP);
    else
        pFrame->FloatBarAsMDIWindow(this, point, CBRS_ALIGN_TOP, TRUE);
}

void COXSizeControlBar::OnSysCommand(UINT, LPARAM) { Default(); }

LRESULT COXSizeControlBar::OnInitFloatFrame(WPARAM, LPARAM)
{
    COXSizableMiniDockFrameWnd* pFrame = DYNAMIC_DOWNCAST(COXSizableMiniDockFrameWnd, GetParentFrame());
    if (pFrame != NULL) pFrame->InitFrameKind();
    return 1;
}

COXDockTabStrip* COXSizeControlBar::GetTabStrip()
{
    COXSizeDockBar* pDockBar = DYNAMIC_DOWNCAST(COXSizeDockBar, m_pDockBar);
    if (pDockBar == NULL || pDockBar->m_wndTabStrip.FindTab(this) == -1) return NULL;
    return &pDockBar->m_wndTabStrip;
}

// Shows or hides the bar and keeps the tab strip in step. Nothing happens when the bar already has
// the wanted state.
void COXSizeControlBar::ShowBar(BOOL bShow)
{
    if (m_hWnd == NULL || (IsVisible() != FALSE) == (bShow != FALSE)) return;
    CFrameWnd* pFrame = m_pDockSite != NULL ? m_pDockSite : GetParentFrame();
    if (pFrame == NULL) return;
    COXSizeDockBar* pDockBar = IsFloating() ? NULL : DYNAMIC_DOWNCAST(COXSizeDockBar, m_pDockBar);
    if (!bShow)
    {
        pFrame->ShowControlBar(this, FALSE, TRUE);
        if (pDockBar != NULL && pDockBar->m_wndTabStrip.GetTabCount() > 0)
        {
            // Remembered so that the bar can return to the same tab. It becomes -1 when the bar
            // had no tab.
            m_nHiddenTabIndex = pDockBar->m_wndTabStrip.FindTab(this);
            pDockBar->m_wndTabStrip.RemoveTab(this);
        }
        return;
    }
    if (pDockBar != NULL && pDockBar->m_wndTabStrip.FindTab(this) != -1)
    {
        // A hidden bar that still has a tab is only covered by another one, so its tab is
        // selected. TCM_SETCURSEL sends no notification, hence the direct call that switches the
        // bars.
        pDockBar->m_wndTabStrip.SendMessage(TCM_SETCURSEL, pDockBar->m_wndTabStrip.FindTab(this), 0);
        pDockBar->m_wndTabStrip.ShowSelectedTab();
        return;
    }
    pFrame->ShowControlBar(this, TRUE, TRUE);
    // CountAlignedBars includes the bar itself, so 2 means that one other bar still shares its
    // place and a strip makes sense.
    if (pDockBar != NULL && m_nHiddenTabIndex != -1 && pDockBar->CountAlignedBars(this) >= 2)
    {
        const int nTab = pDockBar->m_wndTabStrip.FindTab(this);
        if (nTab == -1)
            pDockBar->m_wndTabStrip.AddTab(this, m_nHiddenTabIndex, TRUE);
        else
        {
            pDockBar->m_wndTabStrip.SendMessage(TCM_SETCURSEL, nTab, 0);
            pDockBar->m_wndTabStrip.ShowSelectedTab();
        }
    }
}

void COXSizeControlBar::DestroyFrameBars(CWnd* pFrame)
{
    if (g_pFrameBars == NULL) return;
    // Runs backwards because a deleted bar takes itself out of the list, which moves up the
    // entries behind it.
    for (INT_PTR i = g_pFrameBars->GetSize() - 1; i >= 0; --i)
    {
        // Destroying one bar may remove more than one entry, so the index is checked anew on each
        // turn.
        if (g_pFrameBars == NULL || i >= g_pFrameBars->GetSize()) continue;
        COXSizeControlBar* pBar = static_cast<COXSizeControlBar*>(g_pFrameBars->GetAt(i));
        // A bar with a window is destroyed only if it belongs to this frame; a bar without one can
        // no longer be tied to a frame and is deleted.
        if (pBar->m_hWnd != NULL && ::IsWindow(pBar->m_hWnd))
        {
            if (pBar->GetTopLevelFrame() == pFrame) pBar->DestroyWindow();
        }
        else
            delete pBar;
    }
    if (g_pFrameBars != NULL && g_pFrameBars->GetSize() == 0)
    {
        delete g_pFrameBars;
        g_pFrameBars = NULL;
    }
}
