// COXDragDockContext: the rubber-band drag of a sizable bar over sizable dock bars.
#include "widgets/skin/OXDragDockContext.h"
#include "widgets/skin/OXSizeCtrlBar.h"
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXSkins.h"
#include <windowsx.h>

namespace
{
// The two masks split the alignment bits by orientation: top and bottom docking lay a bar out
// horizontally, left and right docking lay it out vertically.
const DWORD kHorzBits = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
const DWORD kVertBits = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;

// Shifts the rectangle sideways, keeping its size, until the x of the point lies between its
// edges; y is ignored. With edges 100 and 200 and x at 250 it moves right by 50, giving 150 to
// 250.
void KeepPointInside(CRect& rect, CPoint pt)
{
    if (pt.x < rect.left)
        rect.OffsetRect(pt.x - rect.left, 0);
    else if (pt.x > rect.right)
        rect.OffsetRect(pt.x - rect.right, 0);
}

BOOL FloatsInMDIWindow(CControlBar* pBar)
{
    return pBar->IsFloating() && OXIsKindOfName(pBar->GetParentFrame(), "COXMDIFloatWnd");
}
} // namespace

COXDragDockContext::COXDragDockContext(CControlBar* pBar)
    : CDockContext(pBar), m_rectDrop(0, 0, 0, 0), m_rectTestHorz(0, 0, 0, 0), m_rectTestVert(0, 0, 0, 0),
      m_pTargetDockBar(NULL), m_ptStart(0, 0)
{
}

void COXDragDockContext::ToggleDocking()
{
    // A bar floating in such a frame is left as it is, just as StartDrag declines to drag it.
    if (FloatsInMDIWindow(m_pBar)) return;
    CDockContext::ToggleDocking();
}

// Prepares the candidate rectangles in screen coordinates, locks the desktop, then hands control
// to Track, which returns only once the drag has ended or been cancelled. Every early return
// happens before the lock and the desktop DC are taken, so those paths have neither to give back.
void COXDragDockContext::StartDrag(CPoint pt)
{
    COXSizeControlBar* pBar = static_cast<COXSizeControlBar*>(m_pBar);
    if (m_pDockSite == NULL) m_pDockSite = pBar->m_pDockSite;
    if (m_pDockSite == NULL || pBar->m_hWnd == NULL) return;
    m_dwDockStyle = pBar->m_dwDockStyle;
    m_dwStyle = pBar->GetBarStyle() & CBRS_ALIGN_ANY;
    if (FloatsInMDIWindow(pBar)) return;

    CWnd* pMain = AfxGetThread() != NULL ? AfxGetThread()->GetMainWnd() : NULL;
    // The prompt is shown only for a bar that may dock on all four sides.
    if ((m_dwDockStyle & CBRS_ALIGN_ANY) == CBRS_ALIGN_ANY && pMain != NULL)
        pMain->SendMessage(WM_SETMESSAGESTRING, ID_OX_DRAG_PROMPT, 0);

    // What the last move uncovered is painted before the rectangle goes over the screen.
    MSG msg;
    // The message is only peeked at here, so GetMessage below still has it to remove. WM_QUIT gets
    // through the WM_PAINT filter, hence the explicit test; it is posted again so that the outer
    // message loop also ends.
    while (::PeekMessageW(&msg, NULL, WM_PAINT, WM_PAINT, PM_NOREMOVE))
    {
        if (msg.message == WM_QUIT || !::GetMessageW(&msg, NULL, WM_PAINT, WM_PAINT))
        {
            AfxPostQuitMessage((int)msg.wParam);
            return;
        }
        ::DispatchMessageW(&msg);
    }

    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bDitherLast = m_bFlip = m_bForceFrame = FALSE;
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    m_ptLast = m_ptStart = pt;

    // The docking area: what the frame leaves for its pane, with the left and right dock bars.
    CRect rectArea;
    // reposQuery computes the space left for the pane without moving any window. That space
    // excludes the side dock bars, so their widths are added back below: a pane from 200 to 1000
    // beside a left dock bar 200 wide becomes 0 to 1000.
    m_pDockSite->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rectArea, NULL, TRUE);
    m_pDockSite->ClientToScreen(rectArea);
    for (UINT nID : {(UINT)AFX_IDW_DOCKBAR_LEFT, (UINT)AFX_IDW_DOCKBAR_RIGHT})
    {
        CControlBar* pDockBar = m_pDockSite->GetControlBar(nID);
        if (pDockBar == NULL || !pDockBar->IsWindowVisible()) continue;
        CRect rect;
        pDockBar->GetWindowRect(rect);
        if (nID == AFX_IDW_DOCKBAR_LEFT)
            rectArea.left -= rect.Width();
        else
            rectArea.right += rect.Width();
    }

    m_rectTestHorz.SetRect(rectArea.left, rectBar.top, rectArea.right, rectBar.top + pBar->m_sizeHorz.cy);
    m_rectTestVert.SetRect(rectBar.left, rectArea.top, rectBar.left + pBar->m_sizeVert.cx, rectArea.bottom);
    int cx = pBar->m_sizeHorz.cx;
    // A bar that nearly fills the area is dragged at a third of it. In an area 900 wide the limit
    // is 884, so a width of 890 becomes 300 while 600 stays 600.
    if (cx >= rectArea.Width() - 16) cx = rectArea.Width() / 3;
    m_rectDragHorz = CRect(rectBar.TopLeft(), CSize(cx, pBar->m_sizeHorz.cy));
    int cy = pBar->m_sizeVert.cy;
    if (cy >= rectArea.Height() - 16) cy = rectArea.Height() / 3;
    m_rectDragVert = CRect(rectBar.TopLeft(), CSize(pBar->m_sizeVert.cx, cy));

    m_rectFrameDragHorz = m_rectFrameDragVert = CRect(rectBar.TopLeft(), pBar->m_sizeFloat);
    // This frame exists only to measure: CalcWindowRect grows the floating client size by the
    // frame's borders and caption, after which the frame is destroyed.
    CMiniDockFrameWnd* pFloat =
        m_pDockSite->CreateFloatingFrame((pBar->GetBarStyle() & kHorzBits) ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
    if (pFloat == NULL) AfxThrowResourceException();
    pFloat->CalcWindowRect(&m_rectFrameDragHorz, 0);
    pFloat->CalcWindowRect(&m_rectFrameDragVert, 0);
    pFloat->DestroyWindow();

    // Shrinking or resizing can leave the mouse outside a rectangle that starts at the bar's
    // corner, so each one is slid sideways under it.
    for (CRect* pRect : {&m_rectTestHorz, &m_rectTestVert, &m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz,
                         &m_rectFrameDragVert})
        KeepPointInside(*pRect, pt);

    CWnd* pDesktop = CWnd::GetDesktopWindow();
    // While updates are locked, a DC obtained without DCX_LOCKWINDOWUPDATE would show nothing, so
    // the flag is added exactly when the lock succeeded. CancelLoop releases both the lock and the
    // DC.
    const DWORD dwFlags =
        pDesktop->LockWindowUpdate() ? DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE : DCX_WINDOW | DCX_CACHE;
    m_pDC = pDesktop->GetDCEx(NULL, dwFlags);
    m_bDragging = TRUE;
    m_dwOverDockStyle = CanDock();
    // The offset is zero on this first call; its purpose is to draw the initial rectangle.
    Move(pt);
    Track();
}

// Runs a private message loop for as long as the bar holds the capture. Returns TRUE only when the
// left button is released; losing the capture, Escape, the right button or WM_QUIT all end in
// CancelLoop.
BOOL COXDragDockContext::Track()
{
    if (::GetCapture() != NULL)
    {
        CancelLoop();
        return FALSE;
    }
    m_pBar->SetCapture();
    while (::GetCapture() == m_pBar->m_hWnd)
    {
        MSG msg;
        if (!::GetMessageW(&msg, NULL, 0, 0))
        {
            AfxPostQuitMessage((int)msg.wParam);
            break;
        }
        switch (msg.message)
        {
            case WM_KEYDOWN:
                OnKey((int)msg.wParam, TRUE);
                if (msg.wParam == VK_ESCAPE)
                {
                    CancelLoop();
                    return FALSE;
                }
                break;
            case WM_KEYUP: OnKey((int)msg.wParam, FALSE); break;
            case WM_MOUSEMOVE:
            {
                // Mouse positions arrive relative to the receiving window, whereas all the drag
                // rectangles are in screen coordinates. The signed macros keep negative
                // coordinates intact, as on a monitor left of the primary one.
                CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
                ::ClientToScreen(msg.hwnd, &pt);
                Move(pt);
                break;
            }
            case WM_LBUTTONUP: EndDrag(); return TRUE;
            case WM_RBUTTONDOWN: CancelLoop(); return FALSE;
            default: ::DispatchMessageW(&msg); break;
        }
    }
    CancelLoop();
    return FALSE;
}

void COXDragDockContext::OnKey(int nChar, BOOL bDown)
{
    if (nChar == VK_CONTROL) UpdateState(&m_bForceFrame, bDown);
}

void COXDragDockContext::UpdateState(BOOL* pFlag, BOOL bNewValue)
{
    // Auto-repeat sends many key-down messages for a held key; only a real change recomputes the
    // target and redraws.
    if (*pFlag == bNewValue) return;
    *pFlag = bNewValue;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

void COXDragDockContext::Move(CPoint pt)
{
    const CPoint delta = pt - m_ptLast;
    m_rectDragHorz.OffsetRect(delta);
    m_rectDragVert.OffsetRect(delta);
    m_rectFrameDragHorz.OffsetRect(delta);
    m_rectFrameDragVert.OffsetRect(delta);
    // The test strips span the whole docking area in one direction, so they follow the mouse only
    // across it.
    m_rectTestHorz.OffsetRect(0, delta.y);
    m_rectTestVert.OffsetRect(delta.x, 0);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

// Works in two passes. The long test strips choose the orientation, horizontal first, then the
// bar-sized drag rectangle must itself hit a dock bar of that orientation. A miss in the second
// pass returns 0, which means floating, without trying the other orientation. m_rectDrop and
// m_pTargetDockBar are set on the way.
DWORD COXDragDockContext::CanDock()
{
    m_pTargetDockBar = NULL;
    DWORD dwResult = 0;
    if (m_dwDockStyle & kHorzBits) dwResult = m_pDockSite->CanDock(m_rectTestHorz, m_dwDockStyle & ~kVertBits);
    if (dwResult == 0 && (m_dwDockStyle & kVertBits))
        dwResult = m_pDockSite->CanDock(m_rectTestVert, m_dwDockStyle & ~kHorzBits);
    if (dwResult == 0) return 0;
    COXSizeControlBar* pBar = static_cast<COXSizeControlBar*>(m_pBar);
    if (dwResult & kHorzBits)
    {
        m_rectDrop = m_rectTestHorz;
        const DWORD dw = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~kVertBits, &m_pTargetDockBar);
        if (dw != 0)
        {
            COXSizeDockBar* pTarget = DYNAMIC_DOWNCAST(COXSizeDockBar, m_pTargetDockBar);
            const int n = pTarget != NULL ? pTarget->CountOtherBarsInRow(pBar, m_rectTestHorz) : 0;
            if (n > 0)
            {
                m_rectDrop = m_rectDragHorz;
                // The bar gets an equal share of the row: with a strip 900 wide and two other
                // bars, 900 / 3 gives 300. With none, the drop rectangle stays the full strip.
                m_rectDrop.right = m_rectDrop.left + m_rectTestHorz.Width() / (n + 1);
            }
        }
        return dw;
    }
    m_rectDrop = m_rectTestVert;
    const DWORD dw = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~kHorzBits, &m_pTargetDockBar);
    if (dw != 0)
    {
        COXSizeDockBar* pTarget = DYNAMIC_DOWNCAST(COXSizeDockBar, m_pTargetDockBar);
        const int n = pTarget != NULL ? pTarget->CountOtherBarsInRow(pBar, m_rectTestVert) : 0;
        if (n > 0)
        {
            m_rectDrop = m_rectDragVert;
            m_rectDrop.bottom = m_rectDrop.top + m_rectTestVert.Height() / (n + 1);
        }
    }
    return dw;
}

// Looks up the dock bar under m_rectDrop, so CanDock must have run first. Returns NULL when the
// current state is floating.
CDockBar* COXDragDockContext::GetDockBar()
{
    DWORD dwStyle = m_dwOverDockStyle & kHorzBits;
    if (dwStyle == 0) dwStyle = m_dwOverDockStyle & kVertBits;
    if (dwStyle == 0) return NULL;
    CDockBar* pDockBar = NULL;
    m_pDockSite->CanDock(m_rectDrop, dwStyle, &pDockBar);
    return pDockBar;
}

void COXDragDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    // The DC exists only between StartDrag and CancelLoop; outside that span there is nothing to
    // draw on.
    if (m_pDC == NULL) return;
    CBrush* pWhite = CBrush::FromHandle((HBRUSH)::GetStockObject(WHITE_BRUSH));
    CBrush* pHalftone = CDC::GetHalftoneBrush();
    CRect rect;
    CSize size;
    CBrush* pBrush;
    if (m_dwOverDockStyle != 0)
    {
        rect = m_rectDrop;
        size = CSize(1, 1);
        pBrush = pWhite;
    }
    else
    {
        rect = m_rectFrameDragHorz;
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
        pBrush = pHalftone;
    }
    // A zero thickness draws no new outline, so DrawDragRect only erases the previous one.
    if (bRemoveRect) size = CSize(0, 0);
    if (m_dwOverDockStyle & CBRS_ALIGN_ANY) rect.DeflateRect(1, 1);
    // The drawing inverts pixels, so the last rectangle, thickness and brush must be passed back
    // exactly as they were used, or traces of the old outline would remain.
    m_pDC->DrawDragRect(rect, size, m_rectLast, m_sizeLast, pBrush, m_bDitherLast ? pHalftone : pWhite);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = pBrush == pHalftone;
}

// Ends both cancelled and completed drags. The outline is erased first, while the DC is still held
// and the desktop still locked.
void COXDragDockContext::CancelLoop()
{
    DrawFocusRect(TRUE);
    if (::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
    CWnd* pDesktop = CWnd::GetDesktopWindow();
    pDesktop->UnlockWindowUpdate();
    if (m_pDC != NULL)
    {
        pDesktop->ReleaseDC(m_pDC);
        m_pDC = NULL;
    }
    m_bDragging = FALSE;
    CWnd* pMain = AfxGetThread() != NULL ? AfxGetThread()->GetMainWnd() : NULL;
    if (pMain != NULL) pMain->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

void COXDragDockContext::EndDrag()
{
    // Must come before any docking, since windows cannot repaint while the desktop is locked.
    CancelLoop();
    // A plain click, or a drag that returns to its starting point, changes nothing.
    if (m_ptLast == m_ptStart) return;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    COXSizeControlBar* pBar = static_cast<COXSizeControlBar*>(m_pBar);
    if (m_dwOverDockStyle == 0)
    {
        m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
        m_pDockSite->FloatControlBar(pBar, m_ptMRUFloatPos, CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI));
        pBar->SendMessage(WM_OX_INITFLOATFRAME, 0, 0);
        CFrameWnd* pFrame = pBar->GetParentFrame();
        if (pFrame != NULL) pFrame->ModifyStyle(0, 1, 0);
        return;
    }
    CDockBar* pTarget = GetDockBar();
    if (pTarget == NULL) return;
    COXSizeDockBar* pOld = DYNAMIC_DOWNCAST(COXSizeDockBar, pBar->m_pDockBar);
    const int nOldSignature = pOld != NULL ? pOld->GetLayoutSignature() : -1;
    CRect rect = m_rectDrop;
    const DWORD dwTargetStyle = pTarget->GetBarStyle();
    // Only the size for the target's orientation is replaced; the other is kept for the next time
    // the bar docks that way.
    if (dwTargetStyle & kHorzBits)
        pBar->m_sizeHorz = rect.Size();
    else
        pBar->m_sizeVert = rect.Size();
    m_pDockSite->DockControlBar(pBar, pTarget, rect);
    COXSizeDockBar* pSizeTarget = DYNAMIC_DOWNCAST(COXSizeDockBar, pTarget);
    if (pSizeTarget != NULL)
    {
        // The row is rebalanced when the bar has changed dock bars or the layout signature
        // differs, so a drop that changes neither keeps the existing sizes. The value -1 stands
        // for having had no sizable dock bar before.
        if (pSizeTarget != pOld || pSizeTarget->GetLayoutSignature() != nOldSignature) pSizeTarget->RebalanceRow(pBar);
        pSizeTarget->m_nDragState = 0;
    }
    m_pDockSite->RecalcLayout(TRUE);
}
