// CControlBar: a child window that takes one side of its frame's client area (WM_SIZEPARENT),
// draws its borders and gripper in the non-client area, shows fly-by prompts through its owner
// and brings its items up to date on idle (WM_IDLEUPDATECMDUI).
#include "afxext.h"
#include <windowsx.h>
#include <algorithm>

// Gives toolbars and similar bars their common life in a frame: registration in OnCreate, layout,
// borders, prompts, idle updates and the start of docking. A bar answering WM_SIZEPARENT cuts its
// strip from the rectangle it is given and leaves the rest to the next, so the order of the bars
// decides which lies outermost. m_dwStyle steers layout, drawing and prompts alike, and the
// gripper's room and its drawing must follow the same test. Dragging needs both EnableDocking,
// which creates the dock context, and a dock bar.
IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace
{
// Width of a border line pair, and the room a docked bar's gripper takes.
int BorderWidth(DWORD dwStyle) { return (dwStyle & CBRS_BORDER_3D) ? 2 : 1; }
constexpr int kGripperRoom = 7;
} // namespace

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSELEAVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CControlBar::CControlBar()
    : m_cxLeftBorder(6), m_cxRightBorder(6), m_cyTopBorder(2), m_cyBottomBorder(2), m_cxDefaultGap(2),
      m_nMRUWidth(32767), m_bAutoDelete(FALSE), m_dwStyle(0), m_dwDockStyle(0), m_pDockSite(NULL), m_pDockBar(NULL),
      m_pDockContext(NULL), m_nLastHit(-1)
{
}

CControlBar::~CControlBar()
{
    // In a destructor this calls the class's own DestroyWindow, as the derived parts are already
    // gone.
    if (m_hWnd != NULL) DestroyWindow();
    // OnDestroy clears m_pDockSite, so this applies only to a bar still registered after the
    // window step.
    if (m_pDockSite != NULL) m_pDockSite->RemoveControlBar(this);
    delete m_pDockContext;
    m_pDockContext = NULL;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // A bar whose parent is a frame is one of that frame's bars (its dock site).
    CWnd* pParent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    // The IsFrameWnd test makes the cast below valid; a bar in a dialog keeps m_pDockSite NULL.
    if (pParent != NULL && pParent->IsFrameWnd())
    {
        m_pDockSite = static_cast<CFrameWnd*>(pParent);
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy()
{
    // The dock bar forgets the bar's entry; a dock bar going away itself needs nothing.
    if (m_pDockBar != NULL && m_pDockBar != this && m_pDockBar->m_hWnd != NULL) m_pDockBar->ForgetBar(this);
    m_pDockBar = NULL;
    if (m_pDockSite != NULL)
    {
        // The frame drops its pointer while the bar still exists, and clearing the member keeps
        // the destructor from removing it a second time.
        m_pDockSite->RemoveControlBar(this);
        m_pDockSite = NULL;
    }
    CWnd::OnDestroy();
}

BOOL CControlBar::DestroyWindow()
{
    if (m_hWnd != NULL && IsFloating() && m_pDockBar != NULL && m_pDockBar->m_bFloating)
    {
        // The floating frame goes, and the bar with it.
        CFrameWnd* pFrame = m_pDockBar->GetParentFrame();
        if (pFrame != NULL && pFrame->m_hWnd != NULL) return pFrame->DestroyWindow();
    }
    return CWnd::DestroyWindow();
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    // A second call only changes the allowed sides and keeps the context. The window should exist
    // by now, since the default owner is read from its parent.
    if (m_pDockContext == NULL) m_pDockContext = new CDockContext(this);
    // The bar's commands and prompts keep going to its frame when it floats in another one.
    if (m_hWndOwner == NULL) m_hWndOwner = ::GetParent(m_hWnd);
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    // Only stores the values; they show at the next layout or drawing.
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    const DWORD dwOld = m_dwStyle;
    // The new style is stored first, so an override of OnBarStyleChange already sees it in
    // m_dwStyle. Setting the same style again calls nothing.
    m_dwStyle = dwStyle;
    if (dwOld != dwStyle) OnBarStyleChange(dwOld, dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    // The exclusive or leaves only the changed bits, so tool tips are switched just when their bit
    // differs.
    if (m_hWnd != NULL && ((dwOldStyle ^ dwNewStyle) & CBRS_TOOLTIPS))
        EnableToolTips((dwNewStyle & CBRS_TOOLTIPS) != 0);
}

BOOL CControlBar::IsFloating() const { return (m_dwStyle & CBRS_FLOATING) != 0; }

// Tests the bar's own style bit, so a shown bar in a hidden frame still counts as visible.
BOOL CControlBar::IsVisible() const { return m_hWnd != NULL && (GetStyle() & WS_VISIBLE) != 0; }

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite != NULL ? m_pDockSite : GetParentFrame(); }

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // 32767 stands for as much as there is, and OnSizeParent cuts it to the space at hand. The
    // other direction is 0 here, so a class with contents must supply its own thickness.
    return CSize(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
}

CSize CControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    (void)nLength;
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

// Shrinks a window rectangle to the room for the items. With the default borders, a 3D top line
// and a docked gripper, a horizontal bar of (0, 0, 200, 30) becomes (13, 4, 194, 28): left is 6 +
// 7, top is 2 + 2.
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    const int b = BorderWidth(m_dwStyle);
    if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += b;
    if (m_dwStyle & CBRS_BORDER_TOP) rect.top += b;
    if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= b;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= b;
    // True only for a bar that has a gripper and is not floating.
    const bool bGripper = (m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER;
    if (bHorz)
    {
        rect.left += m_cxLeftBorder + (bGripper ? kGripperRoom : 0);
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    }
    else
    {
        // A vertical bar turns its borders with it.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder + (bGripper ? kGripperRoom : 0);
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

// Draws the lines and then shrinks rect past them, by 2 pixels a side for 3D and 1 otherwise.
// EraseNonClient relies on the reduced rectangle to keep its erasing off the lines.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    const DWORD dwStyle = m_dwStyle;
    if (!(dwStyle & CBRS_BORDER_ANY)) return;
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const bool b3d = (dwStyle & CBRS_BORDER_3D) != 0;
    const int cx = rect.Width();
    const int cy = rect.Height();
    if (dwStyle & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top, cx, 1, clrShadow);
    if (dwStyle & CBRS_BORDER_LEFT) pDC->FillSolidRect(rect.left, rect.top, 1, cy, clrShadow);
    if (dwStyle & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(rect.left, rect.bottom - 1, cx, 1, clrShadow);
    if (dwStyle & CBRS_BORDER_RIGHT) pDC->FillSolidRect(rect.right - 1, rect.top, 1, cy, clrShadow);
    if (b3d)
    {
        // The light lines run one pixel inside the dark ones.
        if (dwStyle & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top + 1, cx, 1, clrLight);
        if (dwStyle & CBRS_BORDER_LEFT) pDC->FillSolidRect(rect.left + 1, rect.top, 1, cy, clrLight);
        if (dwStyle & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(rect.left, rect.bottom - 2, cx, 1, clrLight);
        if (dwStyle & CBRS_BORDER_RIGHT) pDC->FillSolidRect(rect.right - 2, rect.top, 1, cy, clrLight);
    }
    const int b = BorderWidth(dwStyle);
    if (dwStyle & CBRS_BORDER_LEFT) rect.left += b;
    if (dwStyle & CBRS_BORDER_TOP) rect.top += b;
    if (dwStyle & CBRS_BORDER_RIGHT) rect.right -= b;
    if (dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= b;
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect)
{
    // Must match the gripper test in CalcInsideRect, or the grip would be drawn over items or
    // leave an empty gap. It starts 2 pixels in and is 3 wide, so it fits in the 7 reserved.
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER) return;
    const COLORREF clrLight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        pDC->Draw3dRect(rect.left + 2, rect.top + 2, 3, rect.Height() - 4, clrLight, clrShadow);
    else
        pDC->Draw3dRect(rect.left + 2, rect.top + 2, rect.Width() - 4, 3, clrLight, clrShadow);
}

void CControlBar::DoPaint(CDC* pDC) { (void)pDC; }

void CControlBar::GetNonClientRects(CRect& rectWindow, CRect& rectClient) const
{
    GetClientRect(rectClient);
    GetWindowRect(rectWindow);
    ScreenToClient(rectWindow);
    // Both rectangles end up relative to the window's corner, as a window DC needs. A window at
    // (-2, -2, 102, 32) around a client of (0, 0, 100, 30) gives (0, 0, 104, 34) and (2, 2, 102,
    // 32). The client moves first because the next line sets the offset to zero.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
}

void CControlBar::EraseNonClient()
{
    CWindowDC dc(this);
    CRect rectWindow, rectClient;
    GetNonClientRects(rectWindow, rectClient);
    // Keeps the following drawing out of the client area, which OnPaint covers.
    dc.ExcludeClipRect(rectClient);
    DrawBorders(&dc, rectWindow);
    // rectWindow now excludes the border lines, so the erase cannot wipe them out. The gripper
    // comes last because the erase would cover it.
    dc.IntersectClipRect(rectWindow);
    SendMessage(WM_ERASEBKGND, (WPARAM)dc.m_hDC);
    DrawGripper(&dc, rectWindow);
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC) { return CWnd::OnEraseBkgnd(pDC); }

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* pLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    const DWORD dwStyle = m_dwStyle;
    // A hidden, floating or unaligned bar leaves the layout untouched and takes no space.
    if (!(GetStyle() & WS_VISIBLE) || !(dwStyle & CBRS_ALIGN_ANY) || IsFloating()) return 0;

    CRect rect(pLayout->rect);
    const CSize sizeAvail = rect.Size();
    DWORD dwMode = pLayout->bStretch ? LM_STRETCH : 0;
    if (dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, dwMode);
    // In an area of 800 by 600 a wanted size of (32767, 30) becomes (800, 30). A top bar then
    // moves the remaining top from 0 to 30; a bottom bar takes 570 to 600 and leaves the bottom at
    // 570.
    size.cx = std::min(size.cx, sizeAvail.cx);
    size.cy = std::min(size.cy, sizeAvail.cy);

    if (dwStyle & CBRS_ORIENT_HORZ)
    {
        // Thicknesses add up across stacked bars, while the length is that of the longest one.
        pLayout->sizeTotal.cy += size.cy;
        pLayout->sizeTotal.cx = std::max(pLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP)
            pLayout->rect.top += size.cy;
        else
        {
            rect.top = rect.bottom - size.cy;
            pLayout->rect.bottom -= size.cy;
        }
    }
    else
    {
        pLayout->sizeTotal.cx += size.cx;
        pLayout->sizeTotal.cy = std::max(pLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT)
            pLayout->rect.left += size.cx;
        else
        {
            rect.left = rect.right - size.cx;
            pLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    // Without a handle the pass only measures. DeferWindowPos may return a different handle, or
    // NULL on failure, so the result must be stored for the next bar.
    if (pLayout->hDWP != NULL)
        pLayout->hDWP = ::DeferWindowPos(pLayout->hDWP, m_hWnd, NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                                         SWP_NOACTIVATE | SWP_NOZORDER);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Hidden bars skip the update work on idle.
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    // The owner answers the update handlers; a bar owned by something other than a frame asks its
    // frame when it has one, else its owner all the same (a bar in a dialog).
    CWnd* pOwner = GetOwner();
    CWnd* pTarget = pOwner;
    if (pTarget == NULL || !pTarget->IsFrameWnd())
    {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL) pTarget = pFrame;
    }
    if (pTarget != NULL) OnUpdateCmdUI(static_cast<CFrameWnd*>(pTarget), (BOOL)wParam);
    return 0;
}

BOOL CControlBar::SetStatusText(INT_PTR nHit)
{
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL) return FALSE;
    // Hits from 1 to 0xFFFF are taken as command ids with a prompt; anything else, such as -1 for
    // no tool, brings back the idle text.
    if (nHit > 0 && nHit <= 0xFFFF)
        pOwner->SendMessage(WM_SETMESSAGESTRING, (WPARAM)nHit, 0);
    else
        pOwner->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    return TRUE;
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg)
{
    // Fly-by: the prompt of the command under the mouse, the idle text when it leaves.
    if ((m_dwStyle & CBRS_FLYBY) && pMsg->message == WM_MOUSEMOVE && pMsg->hwnd == m_hWnd)
    {
        const CPoint point(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
        const INT_PTR nHit = OnToolHitTest(point, NULL);
        // The owner is told only when the tool under the mouse changes, not at every move.
        if (nHit != m_nLastHit)
        {
            SetStatusText(nHit);
            m_nLastHit = nHit;
            // A leave request is used up once it fires, so it is made again with each change;
            // without it the prompt would stay after the mouse has left.
            TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&track);
        }
    }
    return CWnd::PreTranslateMessage(pMsg);
}

void CControlBar::OnMouseLeave()
{
    // At -1 no prompt is showing, so there is nothing to take back.
    if (m_nLastHit != -1)
    {
        m_nLastHit = -1;
        if (m_dwStyle & CBRS_FLYBY) SetStatusText(-1);
    }
    Default();
}

// A press on the bar but on none of its tools drags it; a double click there docks a floating bar
// back or floats a docked one.
void CControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pDockBar != NULL && m_pDockContext != NULL && OnToolHitTest(point, NULL) == -1)
    {
        // StartDrag is given screen coordinates, while the click arrives in client ones.
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
    }
    else
        CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (m_pDockBar != NULL && m_pDockContext != NULL && OnToolHitTest(point, NULL) == -1)
        m_pDockContext->ToggleDocking();
    else
        CWnd::OnLButtonDblClk(nFlags, point);
}

void CControlBar::PostNcDestroy()
{
    // Only a bar created with new may set m_bAutoDelete; a bar that is a member of its frame must
    // leave it FALSE. Nothing may touch the object after this.
    if (m_bAutoDelete) delete this;
}
