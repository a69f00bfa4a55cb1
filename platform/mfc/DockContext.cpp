// CDockContext: a bar's drag between its frame's dock bars and a floating frame (a rubber-band
// rectangle on the desktop that shows where the bar would go; Ctrl never docks, Shift floats in the
// other orientation, Escape or the right button cancels), the sizing of a floating bar by its
// frame's border, and the double-click switch between the last docked and floating places.
#include "afxext.h"
#include <windowsx.h>
#include <algorithm>

namespace
{
BOOL Horizontal(DWORD dwStyle) { return (dwStyle & CBRS_ORIENT_HORZ) != 0; }

// Shifts a rectangle sideways so that the point's x lies within it.
void KeepPointInside(CRect& rect, CPoint pt)
{
    // A rectangle from 100 to 200 with the point at 250 shifts by 50 to 150 to 250. Width and
    // vertical position stay the same, and a point on either edge counts as inside.
    if (pt.x < rect.left)
        rect.OffsetRect(pt.x - rect.left, 0);
    else if (pt.x > rect.right)
        rect.OffsetRect(pt.x - rect.right, 0);
}

// The size a bar takes in a layout mode: its dynamic layout when it has one, else its fixed one.
CSize BarSize(CControlBar* pBar, int nLength, DWORD dwMode)
{
    // Only the dynamic layout uses nLength; the fixed one takes just the stretch and horizontal
    // bits from the mode.
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) return pBar->CalcDynamicLayout(nLength, dwMode);
    return pBar->CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}
} // namespace

// Negative float coordinates, a dock id of 0 and a resize length of -1 each mean that nothing is
// remembered yet.
CDockContext::CDockContext(CControlBar* pBar)
    : m_ptLast(0, 0), m_rectLast(0, 0, 0, 0), m_sizeLast(0, 0), m_bDitherLast(FALSE), m_rectDragHorz(0, 0, 0, 0),
      m_rectDragVert(0, 0, 0, 0), m_rectFrameDragHorz(0, 0, 0, 0), m_rectFrameDragVert(0, 0, 0, 0), m_pBar(pBar),
      m_pDockSite(pBar->m_pDockSite), m_dwDockStyle(0), m_dwOverDockStyle(0), m_dwStyle(0), m_bFlip(FALSE),
      m_bForceFrame(FALSE), m_pDC(NULL), m_bDragging(FALSE), m_nHitTest(0), m_ptMRUFloatPos(-1, -1), m_uMRUDockID(0),
      m_rectMRUDockPos(0, 0, 0, 0), m_dwMRUFloatStyle(0), m_rectResize(0, 0, 0, 0), m_nResizeLength(-1)
{
    // The parent frame serves as dock site until the bar has one. It may be missing as well, so
    // the entry methods look again before they start.
    if (m_pDockSite == NULL) m_pDockSite = pBar->GetParentFrame();
}

CDockContext::~CDockContext()
{
    // A live DC means a drag or resize is still open, with desktop updates possibly held back, so
    // it has to be ended here.
    if (m_pDC != NULL) CancelLoop();
}

// Each call must be matched by CancelLoop, which gives back the DC and lets the desktop update
// again.
void CDockContext::InitLoop()
{
    // An empty last rectangle tells the first drawing that there is nothing to erase.
    m_rectLast.SetRectEmpty();
    m_sizeLast = CSize(0, 0);
    m_bDitherLast = FALSE;
    m_bFlip = FALSE;
    m_bForceFrame = FALSE;
    // The rectangle is drawn over everything: the desktop's window DC, with updates held back.
    CWnd* pDesktop = CWnd::GetDesktopWindow();
    // Only one window can be locked at a time, so the call can fail. The DC asks to draw through
    // the lock only when it was obtained.
    const DWORD dwFlags =
        pDesktop->LockWindowUpdate() ? DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE : DCX_WINDOW | DCX_CACHE;
    m_pDC = pDesktop->GetDCEx(NULL, dwFlags);
}

// Ends both drags and resizes, whether completed or cancelled. m_dwOverDockStyle and the drag
// rectangles keep their values, because EndDrag and EndResize read them after this call.
void CDockContext::CancelLoop()
{
    // The rubber band must be erased while the DC still exists and updates are still held; after
    // that, windows could repaint beneath it.
    if (m_pDC != NULL) DrawFocusRect(TRUE);
    // The capture is released only when the bar holds it, so another window's capture is left
    // alone.
    if (::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
    CWnd* pDesktop = CWnd::GetDesktopWindow();
    pDesktop->UnlockWindowUpdate();
    if (m_pDC != NULL)
    {
        pDesktop->ReleaseDC(m_pDC);
        m_pDC = NULL;
    }
    m_bDragging = FALSE;
}

// Prepares four rectangles, docked and floating in each orientation, and then runs the whole drag
// inside Track. It returns only when the drag has ended. pt is in screen coordinates.
void CDockContext::StartDrag(CPoint pt)
{
    if (m_pDockSite == NULL) m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == NULL || m_pBar->m_hWnd == NULL) return;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    // The alignment at the start of the drag decides which orientation is tried first and which
    // way round the bar floats without Shift.
    m_dwStyle = m_pBar->m_dwStyle & CBRS_ALIGN_ANY;
    InitLoop();
    m_bDragging = TRUE;

    CRect rect;
    m_pBar->GetWindowRect(rect);
    m_ptLast = pt;
    const CSize sizeHorz = BarSize(m_pBar, -1, LM_HORZ | LM_HORZDOCK);
    const CSize sizeVert = BarSize(m_pBar, -1, LM_VERTDOCK);
    const CSize sizeFloatHorz = BarSize(m_pBar, -1, LM_HORZ | LM_MRUWIDTH);
    // A dynamic bar uses one floating shape for both cases, so Shift does not change its outline.
    const CSize sizeFloatVert = (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) ? sizeFloatHorz : sizeVert;
    m_rectDragHorz = CRect(rect.TopLeft(), sizeHorz);
    m_rectDragVert = CRect(rect.TopLeft(), sizeVert);
    m_rectFrameDragHorz = CRect(rect.TopLeft(), sizeFloatHorz);
    m_rectFrameDragVert = CRect(rect.TopLeft(), sizeFloatVert);

    // The floating rectangles are those of a floating frame around the bar.
    CMiniDockFrameWnd* pFloat = m_pDockSite->CreateFloatingFrame(m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC);
    // The frame exists only to add its borders to the two bar sizes and is destroyed again below.
    pFloat->CalcWindowRect(&m_rectFrameDragHorz);
    pFloat->CalcWindowRect(&m_rectFrameDragVert);
    // CalcWindowRect grows a rectangle outwards. With borders of 4, a left edge of 100 becomes 96
    // and is moved back by 4 to the bar's corner.
    m_rectFrameDragHorz.OffsetRect(rect.left - m_rectFrameDragHorz.left, rect.top - m_rectFrameDragHorz.top);
    m_rectFrameDragVert.OffsetRect(rect.left - m_rectFrameDragVert.left, rect.top - m_rectFrameDragVert.top);
    pFloat->DestroyWindow();

    // The other orientation may be much narrower than the bar is now, which would leave the mouse
    // beside the rectangle.
    KeepPointInside(m_rectDragHorz, pt);
    KeepPointInside(m_rectDragVert, pt);
    KeepPointInside(m_rectFrameDragHorz, pt);
    KeepPointInside(m_rectFrameDragVert, pt);

    m_dwOverDockStyle = CanDock();
    // The point equals m_ptLast, so nothing shifts; the call draws the first outline before any
    // mouse message arrives.
    Move(pt);
    Track();
}

// All four rectangles move together, so a change of orientation in mid-drag can show another one
// at once without computing it anew.
void CDockContext::Move(CPoint pt)
{
    const CPoint ptOffset = pt - m_ptLast;
    m_rectDragHorz.OffsetRect(ptOffset);
    m_rectDragVert.OffsetRect(ptOffset);
    m_rectFrameDragHorz.OffsetRect(ptOffset);
    m_rectFrameDragVert.OffsetRect(ptOffset);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

void CDockContext::OnKey(int nChar, BOOL bDown)
{
    if (nChar == VK_CONTROL) UpdateState(&m_bForceFrame, bDown);
    if (nChar == VK_SHIFT) UpdateState(&m_bFlip, bDown);
}

void CDockContext::UpdateState(BOOL* pFlag, BOOL bNewValue)
{
    // A held key repeats its key-down message; the repeats stop here without a new dock test or
    // drawing.
    if (*pFlag == bNewValue) return;
    *pFlag = bNewValue;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect();
}

// Returns the style of the side the bar would dock on, or 0 when it would float. For a horizontal
// bar over a left or right side, the first test gives 0 and the second, with the vertical
// rectangle, decides.
DWORD CDockContext::CanDock()
{
    const DWORD dwHorz = m_dwDockStyle & CBRS_ORIENT_HORZ;
    const DWORD dwVert = m_dwDockStyle & CBRS_ORIENT_VERT;
    // The orientation the bar has now is tried first, so it flips only when it must.
    if (Horizontal(m_dwStyle))
    {
        const DWORD dw = dwHorz != 0 ? m_pDockSite->CanDock(m_rectDragHorz, dwHorz) : 0;
        if (dw != 0) return dw;
        return dwVert != 0 ? m_pDockSite->CanDock(m_rectDragVert, dwVert) : 0;
    }
    const DWORD dw = dwVert != 0 ? m_pDockSite->CanDock(m_rectDragVert, dwVert) : 0;
    if (dw != 0) return dw;
    return dwHorz != 0 ? m_pDockSite->CanDock(m_rectDragHorz, dwHorz) : 0;
}

// Repeats the frame's dock test with the rectangle that matched, this time to obtain the dock bar
// itself. The result stays NULL when none is found.
CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle)
{
    CDockBar* pDockBar = NULL;
    if (dwOverDockStyle & CBRS_ORIENT_HORZ)
        m_pDockSite->CanDock(m_rectDragHorz, dwOverDockStyle & CBRS_ORIENT_HORZ, &pDockBar);
    else if (dwOverDockStyle & CBRS_ORIENT_VERT)
        m_pDockSite->CanDock(m_rectDragVert, dwOverDockStyle & CBRS_ORIENT_VERT, &pDockBar);
    return pDockBar;
}

// Picks the rectangle for the present state and replaces the last one drawn. A non-zero
// m_dwOverDockStyle selects a docked outline, 0 the floating frame's.
void CDockContext::DrawFocusRect(BOOL bRemoveRect)
{
    if (m_pDC == NULL) return;
    CSize size(1, 1);
    CRect rect;
    CBrush* pWhiteBrush = CBrush::FromHandle((HBRUSH)::GetStockObject(WHITE_BRUSH));
    CBrush* pDitherBrush = CDC::GetHalftoneBrush();
    CBrush* pBrush = pWhiteBrush;
    if (m_dwOverDockStyle & CBRS_ORIENT_HORZ)
        rect = m_rectDragHorz;
    else if (m_dwOverDockStyle & CBRS_ORIENT_VERT)
        rect = m_rectDragVert;
    else
    {
        // Floating: the frame's rectangle in the frame's thickness, dithered.
        const BOOL bHorzFrame = Horizontal(m_dwStyle) ? !m_bFlip : m_bFlip;
        rect = (bHorzFrame || (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)) ? m_rectFrameDragHorz : m_rectFrameDragVert;
        size = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
        pBrush = pDitherBrush;
    }
    // A thickness of zero draws no new outline, so the call only erases the last one.
    if (bRemoveRect) size = CSize(0, 0);
    if (m_dwOverDockStyle & CBRS_ALIGN_ANY) rect.DeflateRect(1, 1);
    m_pDC->DrawDragRect(rect, size, m_rectLast, m_sizeLast, pBrush, m_bDitherLast ? pDitherBrush : pWhiteBrush);
    // Erasing needs the same rectangle, thickness and brush as the drawing, so the three are kept
    // for the next call.
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = pBrush == pDitherBrush;
}

// Runs its own message loop until the button is released, the action is cancelled or the capture
// goes elsewhere. Returns TRUE only after a release of the left button. m_bDragging selects
// between moving and resizing.
BOOL CDockContext::Track()
{
    // Another window's capture (a menu, a drag elsewhere) refuses the drag.
    if (::GetCapture() != NULL)
    {
        CancelLoop();
        return FALSE;
    }
    m_pBar->SetCapture();
    while (::GetCapture() == m_pBar->m_hWnd)
    {
        MSG msg;
        // GetMessageW returns 0 for WM_QUIT, which this loop has now taken from the queue. It is
        // posted again so that the outer loop ends as well.
        if (!::GetMessageW(&msg, NULL, 0, 0))
        {
            AfxPostQuitMessage((int)msg.wParam);
            break;
        }
        switch (msg.message)
        {
            case WM_LBUTTONUP:
                if (m_bDragging)
                    EndDrag();
                else
                    EndResize();
                return TRUE;
            case WM_MOUSEMOVE:
            {
                // Mouse messages carry client coordinates of msg.hwnd. The signed macros matter
                // because a captured mouse can be left of or above the window, giving values such
                // as -5.
                CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
                ::ClientToScreen(msg.hwnd, &pt);
                if (m_bDragging)
                    Move(pt);
                else
                    Stretch(pt);
                break;
            }
            case WM_KEYUP:
                if (m_bDragging) OnKey((int)msg.wParam, FALSE);
                break;
            case WM_KEYDOWN:
                if (m_bDragging) OnKey((int)msg.wParam, TRUE);
                // Escape also cancels a resize, while Ctrl and Shift act only during a drag.
                if (msg.wParam == VK_ESCAPE)
                {
                    CancelLoop();
                    return FALSE;
                }
                break;
            case WM_RBUTTONDOWN: CancelLoop(); return FALSE;
            // Messages other than those handled above still reach their windows, so timers and
            // painting elsewhere carry on.
            default: ::DispatchMessageW(&msg); break;
        }
    }
    // Reached when the capture was lost or the program is quitting; the drag ends without moving
    // the bar.
    CancelLoop();
    return FALSE;
}

// Docks or floats the bar as the last outline showed and remembers the place for ToggleDocking.
// The loop is closed first, so that desktop updates are no longer held back when windows start to
// move.
void CDockContext::EndDrag()
{
    CancelLoop();
    if (m_dwOverDockStyle != 0)
    {
        CDockBar* pDockBar = GetDockBar(m_dwOverDockStyle);
        if (pDockBar == NULL) return;
        const CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
        const UINT uID = (UINT)(WORD)pDockBar->GetDlgCtrlID();
        // Only dock bars with an id in the frame's own range are remembered; docking into any
        // other keeps the earlier place.
        if (uID >= AFX_IDW_DOCKBAR_TOP && uID <= AFX_IDW_DOCKBAR_BOTTOM)
        {
            m_uMRUDockID = uID;
            m_rectMRUDockPos = rect;
            // The place is stored relative to the dock bar, so it still fits after the frame has
            // moved. DockControlBar gets the screen rectangle.
            pDockBar->ScreenToClient(m_rectMRUDockPos);
        }
        m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
        m_pDockSite->RecalcLayout();
        return;
    }
    // This is the same choice DrawFocusRect makes; the two must agree, or the bar would float in
    // another shape than the outline showed.
    const BOOL bHorzFrame = Horizontal(m_dwStyle) ? !m_bFlip : m_bFlip;
    if ((m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) || bHorzFrame)
    {
        // The top alignment stands for a horizontal floating bar and the left alignment, below,
        // for a vertical one.
        m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI);
        m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
    }
    else
    {
        m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | (m_dwDockStyle & CBRS_FLOAT_MULTI);
        m_ptMRUFloatPos = m_rectFrameDragVert.TopLeft();
    }
    // The place the bar leaves is where a double click brings it back.
    if (!m_pBar->IsFloating() && m_pBar->m_pDockBar != NULL)
    {
        const UINT uID = (UINT)(WORD)m_pBar->m_pDockBar->GetDlgCtrlID();
        if (uID >= AFX_IDW_DOCKBAR_TOP && uID <= AFX_IDW_DOCKBAR_BOTTOM)
        {
            m_uMRUDockID = uID;
            m_pBar->GetWindowRect(m_rectMRUDockPos);
            m_pBar->m_pDockBar->ScreenToClient(m_rectMRUDockPos);
        }
    }
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
}

// Sizes the floating frame around the bar through the same loop as a drag. nHitTest names the
// border that was caught, and pt is the starting mouse position on the screen.
void CDockContext::StartResize(int nHitTest, CPoint pt)
{
    if (m_pDockSite == NULL) m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == NULL || m_pBar->m_pDockBar == NULL) return;
    InitLoop();
    m_bDragging = FALSE;
    m_nHitTest = nHitTest;
    m_ptLast = pt;
    // With no dock side set, DrawFocusRect uses the floating rectangle, which holds the frame's
    // outline during a resize.
    m_dwOverDockStyle = 0;
    CFrameWnd* pFloat = m_pBar->m_pDockBar->GetParentFrame();
    pFloat->GetWindowRect(m_rectResize);
    m_rectFrameDragHorz = m_rectResize;
    // The value stays -1 until Stretch has computed a layout, so a click without movement changes
    // nothing.
    m_nResizeLength = -1;
    DrawFocusRect();
    Track();
}

void CDockContext::Stretch(CPoint pt)
{
    // The border under the mouse follows it; the bar lays itself out for the new length and the
    // rectangle shows the frame that would hold it.
    CRect rect = m_rectResize;
    // Unlike in Move, m_ptLast stays at the starting point and the offset applies to the original
    // rectangle, so rounding to the bar's own sizes does not add up from one mouse move to the
    // next.
    const CPoint delta = pt - m_ptLast;
    switch (m_nHitTest)
    {
        case HTLEFT: rect.left += delta.x; break;
        case HTRIGHT: rect.right += delta.x; break;
        case HTTOP: rect.top += delta.y; break;
        case HTBOTTOM: rect.bottom += delta.y; break;
        default: return;
    }
    CFrameWnd* pFloat = m_pBar->m_pDockBar->GetParentFrame();
    CRect rectBorders(0, 0, 0, 0);
    // Applied to an empty rectangle, this yields the borders alone. With 4 on each side the width
    // is 8, so a frame 200 wide leaves 192 for the bar.
    pFloat->CalcWindowRect(rectBorders);
    const BOOL bWidth = m_nHitTest == HTLEFT || m_nHitTest == HTRIGHT;
    const int nLength = bWidth ? rect.Width() - rectBorders.Width() : rect.Height() - rectBorders.Height();
    const CSize size = m_pBar->CalcDynamicLayout(std::max(nLength, 0), bWidth ? LM_HORZ : LM_HORZ | LM_LENGTHY);
    CRect rectNew(0, 0, size.cx, size.cy);
    pFloat->CalcWindowRect(rectNew);
    // The opposite border stays where it is.
    if (m_nHitTest == HTLEFT)
        rectNew.OffsetRect(m_rectResize.right - rectNew.right, m_rectResize.top - rectNew.top);
    else if (m_nHitTest == HTTOP)
        rectNew.OffsetRect(m_rectResize.left - rectNew.left, m_rectResize.bottom - rectNew.bottom);
    else
        rectNew.OffsetRect(m_rectResize.left - rectNew.left, m_rectResize.top - rectNew.top);
    // If the bar settles at 180 when offered 192, the frame becomes 188 wide. Dragging the left
    // border of a frame from 100 to 300 then gives 112 to 300.
    m_rectFrameDragHorz = rectNew;
    // Keeps the length the bar settled on, not the one the mouse asked for; EndResize commits
    // exactly this.
    m_nResizeLength = bWidth ? size.cx : size.cy;
    DrawFocusRect();
}

void CDockContext::EndResize()
{
    CancelLoop();
    if (m_nResizeLength < 0) return;
    const BOOL bWidth = m_nHitTest == HTLEFT || m_nHitTest == HTRIGHT;
    // Repeats the last layout with LM_COMMIT; the calls in Stretch left that flag out because they
    // only tried sizes.
    m_pBar->CalcDynamicLayout(m_nResizeLength, (bWidth ? LM_HORZ : LM_HORZ | LM_LENGTHY) | LM_COMMIT);
    CFrameWnd* pFloat = m_pBar->m_pDockBar->GetParentFrame();
    pFloat->RecalcLayout(TRUE);
    // The layout above sets the frame's size, so this call only moves it. The move matters for the
    // left and top borders, where the frame's corner has shifted.
    pFloat->SetWindowPos(NULL, m_rectFrameDragHorz.left, m_rectFrameDragHorz.top, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_nResizeLength = -1;
}

// Switches the bar between its remembered docked and floating places, saving the docked one before
// it floats.
void CDockContext::ToggleDocking()
{
    if (m_pDockSite == NULL) m_pDockSite = m_pBar->m_pDockSite;
    if (m_pDockSite == NULL || m_pBar->m_hWnd == NULL) return;
    if (m_pBar->IsFloating())
    {
        // Back to the place it was last docked at, when it may dock at all.
        if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) return;
        // Works on a copy, because the conversion to screen coordinates below must not alter the
        // remembered client rectangle.
        CRect rect = m_rectMRUDockPos;
        CDockBar* pDockBar = NULL;
        if (m_uMRUDockID != 0)
        {
            pDockBar = DYNAMIC_DOWNCAST(CDockBar, m_pDockSite->GetControlBar(m_uMRUDockID));
            if (pDockBar != NULL) pDockBar->ClientToScreen(rect);
        }
        // Without a remembered dock bar the rectangle would have no reference point, so NULL is
        // passed for both.
        m_pDockSite->ReDockControlBar(m_pBar, pDockBar, pDockBar != NULL ? (LPCRECT)rect : NULL);
        m_pDockSite->RecalcLayout();
        return;
    }
    if (m_pBar->m_pDockBar == NULL) return;
    CPoint ptFloat = m_ptMRUFloatPos;
    CRect rectBar;
    m_pBar->GetWindowRect(rectBar);
    // A negative coordinate counts as no remembered place, and the bar then floats at its present
    // corner.
    if (ptFloat.x < 0 || ptFloat.y < 0) ptFloat = rectBar.TopLeft();
    const UINT uID = (UINT)(WORD)m_pBar->m_pDockBar->GetDlgCtrlID();
    if (uID >= AFX_IDW_DOCKBAR_TOP && uID <= AFX_IDW_DOCKBAR_BOTTOM)
    {
        m_uMRUDockID = uID;
        m_rectMRUDockPos = rectBar;
        m_pBar->m_pDockBar->ScreenToClient(m_rectMRUDockPos);
    }
    const DWORD dwStyle =
        m_dwMRUFloatStyle != 0 ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP | (m_pBar->m_dwDockStyle & CBRS_FLOAT_MULTI);
    // Before the first float there is no remembered style, so the bar floats horizontally and
    // carries over its own CBRS_FLOAT_MULTI bit.
    m_pDockSite->FloatControlBar(m_pBar, ptFloat, dwStyle);
    m_pDockSite->RecalcLayout();
}
