// COXSizeDockBar and its tab strip: rows where sizable bars share the length, expanding one bar of
// a row, stacking bars as tabs, placement rules for toolbars, sizable bars and menu bars, and the
// search for the dock bar under the cursor of a live drag.
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXDockbarSkin.h"
#include "widgets/skin/OXSizeCtrlBar.h"
#include "widgets/skin/OXSkins.h"
#include "widgets/toolkit/OXCoolToolBar.h"
#include "widgets/toolkit/OXMenuBar.h"
#include <algorithm>

// Lays out the bars docked on one side of a frame and lets the user share out their length with
// splitters or stack them behind tabs. m_arrBars holds the rows, ended by NULL entries;
// CalcFixedLayout measures each row with CalcRowMetrics, shares its length through DistributeRow
// and places the windows. Changes by ExpandBar or a splitter go into the bars' remembered sizes
// and take effect through the frame's RecalcLayout. A dropped bar comes through DockControlBar,
// which settles its tab first and then docks it. The tab strip keeps a bar pointer in each tab,
// shows the selected bar and hides the others, and takes its height from the dock bar.
IMPLEMENT_DYNAMIC(COXSizeDockBar, CDockBar)
IMPLEMENT_DYNAMIC(COXDockTabStrip, CWnd)

namespace
{
const int kGap = 8;             // between two neighbouring sizable bars
const int kCollapsed = 21;      // a bar of a row where another is expanded
const int kTabStripHeight = 28; // while the strip has a tab
const int kTabHitBand = 48;     // the band at the dock bar's bottom where a drop makes a tab
const UINT kTabStripId = 0xE900 - 1;

BOOL IsMenuBar(CControlBar* pBar) { return pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(COXMenuBar)); }
BOOL IsCoolToolBar(CControlBar* pBar) { return pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(COXCoolToolBar)); }
// The handle is tested first, so a bar without a window counts as hidden.
BOOL IsVisibleBar(CControlBar* pBar) { return pBar != NULL && pBar->m_hWnd != NULL && pBar->IsVisible(); }

// The window's rectangle in the client coordinates of another window; for a docked bar and its
// dock bar these are the coordinates the layout works in.
CRect WindowRectIn(CWnd* pWnd, CWnd* pIn)
{
    CRect rect;
    pWnd->GetWindowRect(rect);
    pIn->ScreenToClient(rect);
    return rect;
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// COXSizeDockBar

BEGIN_MESSAGE_MAP(COXSizeDockBar, CDockBar)
    ON_WM_CREATE()
    ON_MESSAGE(WM_SIZEPARENT, &COXSizeDockBar::OnSizeParent)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
    ON_WM_SIZE()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

COXSizeDockBar::COXSizeDockBar()
    : m_nDragState(0), m_wndTabStrip(this), m_pSplitBefore(NULL), m_pSplitAfter(NULL), m_ptSplitPress(0, 0),
      m_nSplitBefore(0), m_nSplitAfter(0)
{
}

COXSizeDockBar::~COXSizeDockBar() = default;

// A TRUE here is what permits the casts to COXSizeControlBar in the other methods.
BOOL COXSizeDockBar::IsSizable(CControlBar* pBar)
{
    return pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(COXSizeControlBar));
}

// Sizable bars other than COXSizeToolBar. Two such neighbours in a row get a gap between them, and
// that gap is the splitter.
BOOL COXSizeDockBar::IsGapped(CControlBar* pBar) { return IsSizable(pBar) && !OXIsKindOfName(pBar, "COXSizeToolBar"); }

int COXSizeDockBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDockBar::OnCreate(lpCreateStruct) == -1) return -1;
    // The strip is made with the dock bar, empty and hidden; if that fails, so does the creation
    // of the dock bar.
    if (!m_wndTabStrip.Create(this)) return -1;
    return 0;
}

LRESULT COXSizeDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    // The rectangle the frame still has free: a side dock bar's rows are as long as its height.
    m_rectLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam)->rect;
    return CDockBar::OnSizeParent(wParam, lParam);
}

// At the top and bottom a row runs from left to right, so a bar's length is its width and its
// cross size its height. On the left and right the two change places, which is why most methods
// branch on this.
BOOL COXSizeDockBar::IsHorizontal() const { return (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

// Returns the bar of an entry, or NULL if there is none to work with. Entries below 0x10000 are
// placeholders holding the id of a bar, not a pointer, and must not be followed. As a row end
// gives NULL as well, callers that need the end of a row test the entry itself.
CControlBar* COXSizeDockBar::GetBarAt(int nIndex, const CPtrArray& arrBars)
{
    void* pEntry = arrBars[nIndex];
    if (pEntry == NULL || (UINT_PTR)pEntry < 0x10000) return NULL;
    CControlBar* pBar = static_cast<CControlBar*>(pEntry);
    return pBar->m_hWnd != NULL && ::IsWindow(pBar->m_hWnd) ? pBar : NULL;
}

CControlBar* COXSizeDockBar::GetFirstDockedBar() const
{
    // Entry 0 is the NULL that opens the list, so the first bar can only be at 1.
    return m_arrBars.GetSize() > 1 ? GetBarAt(1, m_arrBars) : NULL;
}

// Zero without tabs, so callers can subtract it without asking whether there is a strip.
int COXSizeDockBar::GetTabStripHeight() const
{
    return m_wndTabStrip.m_hWnd != NULL && m_wndTabStrip.GetTabCount() > 0 ? kTabStripHeight : 0;
}

// Puts the strip across the bottom of the client area, or hides it when it has no tabs. It has to
// be called after each change of the dock bar's size or the number of tabs.
void COXSizeDockBar::PositionTabStrip()
{
    if (m_wndTabStrip.m_hWnd == NULL) return;
    CRect client;
    GetClientRect(client);
    const int nHeight = GetTabStripHeight();
    m_wndTabStrip.SetWindowPos(NULL, 0, client.bottom - nHeight, client.Width(), nHeight,
                               SWP_NOZORDER | SWP_NOACTIVATE | (nHeight > 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void COXSizeDockBar::OnSize(UINT nType, int cx, int cy)
{
    CDockBar::OnSize(nType, cx, cy);
    PositionTabStrip();
}

// Sums up one row from nStart to its closing NULL, counting visible bars only. Sizable bars enter
// with their remembered sizes, others with their window sizes. Two gapped bars of 200 x 80 and 100
// x 60 at the top give a sizable length of 300, an other length of 8 for the gap, a total of 308
// and a cross size of 80.
void COXSizeDockBar::CalcRowMetrics(int nStart, OXDOCKROWMETRICS& m, const CPtrArray& arrBars)
{
    memset(&m, 0, sizeof(m));
    const BOOL bHorz = IsHorizontal();
    CControlBar* pPrevious = NULL;
    for (int i = nStart; i < arrBars.GetSize() && arrBars[i] != NULL; ++i)
    {
        CControlBar* pBar = GetBarAt(i, arrBars);
        if (!IsVisibleBar(pBar)) continue;
        CRect rect;
        pBar->GetWindowRect(rect);
        const int nLength = std::max(0, bHorz ? (int)rect.Width() : (int)rect.Height());
        const int nCross = std::max(0, bHorz ? (int)rect.Height() : (int)rect.Width());
        if (IsSizable(pBar))
        {
            COXSizeControlBar* pSizeBar = static_cast<COXSizeControlBar*>(pBar);
            const CSize size = bHorz ? pSizeBar->m_sizeHorz : pSizeBar->m_sizeVert;
            const int nBarLength = std::max(0, bHorz ? (int)size.cx : (int)size.cy);
            const int nBarCross = std::max(0, bHorz ? (int)size.cy : (int)size.cx);
            m.nSizableLength += nBarLength;
            m.nSizableCount++;
            m.nMaxCross = std::max(m.nMaxCross, nBarCross);
            m.nTotalLength += nBarLength;
            // At the first visible bar pPrevious is still NULL, which is not gapped, so gaps are
            // counted only between neighbours.
            if (IsGapped(pBar) && IsGapped(pPrevious))
            {
                m.nOtherLength += kGap;
                m.nTotalLength += kGap;
            }
        }
        else
        {
            m.nOtherLength += nLength;
            m.nTotalLength += nLength;
            m.nMaxCross = std::max(m.nMaxCross, nCross);
            m.nMaxOtherCross = std::max(m.nMaxOtherCross, nCross);
        }
        m.nVisibleCount++;
        // Starts zeroed, so a bar that leaves the structure alone does not raise the minimum
        // sizes.
        MINMAXINFO info = {};
        pBar->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
        m.nMaxMinTrackHeight = std::max(m.nMaxMinTrackHeight, (int)info.ptMinTrackSize.y);
        m.nMaxMinTrackWidth = std::max(m.nMaxMinTrackWidth, (int)info.ptMinTrackSize.x);
        // Hidden bars are passed over, so two visible bars on either side of one count as
        // neighbours.
        pPrevious = pBar;
    }
}

// Shares the length of a row among its sizable bars in proportion to their present lengths and
// gives them all the row's cross size. Returns FALSE, with nothing changed, when the row has no
// visible sizable bar.
BOOL COXSizeDockBar::DistributeRow(int nStart, int nExtra, const CPtrArray& arrBars)
{
    OXDOCKROWMETRICS m;
    CalcRowMetrics(nStart, m, arrBars);
    if (m.nSizableCount == 0) return FALSE;
    const BOOL bHorz = IsHorizontal();
    const int nBorder = bHorz ? AFX_CX_BORDER2 : AFX_CY_BORDER2;
    // The caller's length comes with a border per visible bar taken off, which is added back here;
    // toolbars and gaps are then subtracted.
    const int nAvailable = nExtra + nBorder * m.nVisibleCount - m.nOtherLength;
    int nLeft = nAvailable;
    for (int i = nStart; i < arrBars.GetSize() && arrBars[i] != NULL; ++i)
    {
        CControlBar* pBar = GetBarAt(i, arrBars);
        if (!IsVisibleBar(pBar) || !IsSizable(pBar)) continue;
        COXSizeControlBar* pSizeBar = static_cast<COXSizeControlBar*>(pBar);
        const int nCurrent = bHorz ? pSizeBar->m_sizeHorz.cx : pSizeBar->m_sizeVert.cy;
        // With 600 available, bars of 200 and 100 become 600 * 200 / 300 = 400 and 200. If all
        // lengths are zero there is no proportion, and the first bar takes everything.
        const int nLength = m.nSizableLength > 0 ? nAvailable * nCurrent / m.nSizableLength : nLeft;
        nLeft -= nLength;
        if (bHorz)
            pSizeBar->m_sizeHorz = CSize(nLength, m.nMaxCross);
        else
            pSizeBar->m_sizeVert = CSize(m.nMaxCross, nLength);
        // A layout query only wants the resulting size, so no window is touched then; the
        // remembered sizes are updated all the same.
        if (!m_bLayoutQuery)
        {
            const CSize size = bHorz ? pSizeBar->m_sizeHorz : pSizeBar->m_sizeVert;
            pBar->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return TRUE;
}

// Shrinks the other sizable bars of a row to make room for pBar. It works on a copy of the row
// without that bar, so the real list stays as it is. A bar that is not in the list is ignored.
void COXSizeDockBar::RebalanceRow(CControlBar* pBar)
{
    const int nPos = FindBar(pBar);
    if (nPos <= 0) return;
    int nStart = nPos;
    while (nStart > 0 && m_arrBars[nStart - 1] != NULL) --nStart;
    CPtrArray row;
    for (int i = nStart; i < m_arrBars.GetSize() && m_arrBars[i] != NULL; ++i)
        if (m_arrBars[i] != pBar) row.Add(m_arrBars[i]);
    // The row methods stop at a NULL entry, so the copy gets one as well.
    row.Add(NULL);
    OXDOCKROWMETRICS m;
    CalcRowMetrics(0, m, row);
    CRect rect;
    pBar->GetWindowRect(rect);
    int nLength = IsHorizontal() ? rect.Width() : rect.Height();
    if (IsSizable(pBar) && m.nSizableCount > 0) nLength += kGap;
    // Others totalling 308 next to a bar of 100 with its gap of 8 are passed 308 - 108 = 200. The
    // result is never below zero.
    DistributeRow(0, std::max(0, m.nTotalLength - nLength), row);
}

// Packs the arrangement into one number for comparison: the visible bars in the low byte, a
// position sum above it. For NULL, A, B, NULL with both bars gapped the sum runs 0, 2, 5, 10,
// which gives 10 * 256 + 2 = 2562. Different arrangements can share a number; swapping A and B,
// for instance, leaves it unchanged.
int COXSizeDockBar::GetLayoutSignature() const
{
    int s = 0, n = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        if (m_arrBars[i] == NULL)
        {
            s *= 2;
            continue;
        }
        CControlBar* pBar = GetBarAt(i, m_arrBars);
        if (!IsVisibleBar(pBar)) continue;
        s += 1;
        if (IsGapped(pBar)) s += i;
        ++n;
    }
    return n | s << 8;
}

// Finds the row under the centre of a screen rectangle and returns the index of the NULL that ends
// it. The result is 0 when the centre lies before the dock bar and the size of the list when it
// lies beyond the last row, so callers have to treat both as no row.
int COXSizeDockBar::GetRowEnd(const CRect& rect)
{
    CRect rectClient(rect);
    ScreenToClient(rectClient);
    const CPoint ptCentre = rectClient.CenterPoint();
    const BOOL bHorz = IsHorizontal();
    const int nCentre = bHorz ? ptCentre.y : ptCentre.x;
    if (nCentre < 0) return 0;
    int nTotal = 0, nThickness = 0;
    for (int i = 1; i < m_arrBars.GetSize(); ++i)
    {
        if (m_arrBars[i] == NULL)
        {
            nTotal += nThickness - AFX_CY_BORDER2;
            // Rows without a visible bar are passed over. A first row 30 thick takes centres from
            // 0 to 29.
            if (nThickness > 0 && nCentre < nTotal + AFX_CY_BORDER2) return i;
            nThickness = 0;
            continue;
        }
        CControlBar* pBar = GetBarAt(i, m_arrBars);
        if (!IsVisibleBar(pBar)) continue;
        CRect rectBar;
        pBar->GetWindowRect(rectBar);
        nThickness = std::max(nThickness, bHorz ? (int)rectBar.Height() : (int)rectBar.Width() - 1);
    }
    return (int)m_arrBars.GetSize();
}

// Counts the bars that share the row under rect, without pBar. Hidden bars count as well, because
// GetBarAt asks only for a window.
int COXSizeDockBar::CountOtherBarsInRow(CControlBar* pBar, const CRect& rect)
{
    const int nEnd = GetRowEnd(rect);
    if (nEnd == 0 || nEnd >= m_arrBars.GetSize()) return 0;
    int nStart = nEnd;
    while (nStart > 0 && m_arrBars[nStart - 1] != NULL) --nStart;
    int nCount = 0;
    for (int i = nStart; i < nEnd; ++i)
    {
        CControlBar* pOther = GetBarAt(i, m_arrBars);
        if (pOther != NULL && pOther != pBar) ++nCount;
    }
    return nCount;
}

// Counts the visible sizable bars at the same left edge, starting at 1 for pBar itself, so a
// result of 2 means one companion. On the left and right sides the edges may differ by up to 4
// pixels.
int COXSizeDockBar::CountAlignedBars(CControlBar* pBar)
{
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    int nCount = 1;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = GetBarAt(i, m_arrBars);
        if (pOther == NULL || pOther == pBar || !IsVisibleBar(pOther) || !IsSizable(pOther)) continue;
        CRect rectOther;
        pOther->GetWindowRect(rectOther);
        if (IsHorizontal() ? rectOther.left == rectBar.left : std::abs(rectOther.left - rectBar.left) <= 4) ++nCount;
    }
    return nCount;
}

// Expands a bar by collapsing the other visible sizable bars of its row, or gives them all their
// earlier sizes back. In a row of three bars of 200 the two others drop to 21 and free 179 each,
// so the expanded one grows to 558. The sum stays 600, and DistributeRow therefore keeps these
// proportions.
void COXSizeDockBar::ExpandBar(COXSizeControlBar* pBar, BOOL bExpand)
{
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    const int nEnd = GetRowEnd(rectBar);
    int nStart = std::min(nEnd, (int)m_arrBars.GetSize());
    while (nStart > 0 && m_arrBars[nStart - 1] != NULL) --nStart;
    const BOOL bHorz = IsHorizontal();
    std::vector<COXSizeControlBar*> others;
    for (int i = nStart; i < nEnd && i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = GetBarAt(i, m_arrBars);
        if (pOther != NULL && pOther != pBar && IsVisibleBar(pOther) && IsSizable(pOther))
            others.push_back(static_cast<COXSizeControlBar*>(pOther));
    }
    // Returns a reference, so assigning to the result changes the bar's own size.
    auto size = [bHorz](COXSizeControlBar* p) -> CSize&
    {
        return bHorz ? p->m_sizeHorz : p->m_sizeVert;
    };
    if (bExpand)
    {
        const BOOL bAnyExpanded =
            std::any_of(others.begin(), others.end(), [](COXSizeControlBar* p) { return p->IsExpanded(); });
        // When another bar of the row is already expanded, the saved sizes are the real ones;
        // saving again would replace them with collapsed lengths.
        if (!bAnyExpanded)
        {
            for (COXSizeControlBar* pOther : others) pOther->m_sizeBeforeExpand = size(pOther);
            pBar->m_sizeBeforeExpand = size(pBar);
        }
        int nFreed = 0;
        for (COXSizeControlBar* pOther : others)
        {
            LONG& nLength = bHorz ? size(pOther).cx : size(pOther).cy;
            nFreed += nLength - kCollapsed;
            nLength = kCollapsed;
            pOther->SetExpanded(FALSE);
        }
        (bHorz ? size(pBar).cx : size(pBar).cy) += nFreed;
    }
    else
    {
        for (COXSizeControlBar* pOther : others)
        {
            size(pOther) = pOther->m_sizeBeforeExpand;
            pOther->SetExpanded(FALSE);
        }
        size(pBar) = pBar->m_sizeBeforeExpand;
    }
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL) pFrame->RecalcLayout(TRUE);
    // Comes after the layout, because a bar whose position changes clears its expanded flag in
    // OnWindowPosChanged.
    pBar->SetExpanded(bExpand);
}

// Returns the smallest x a bar may take in the row whose top is y, judged by the bars that begin
// at or before x. An empty row gives minus one border. Next to a bar ending at 200 the limit is
// 198, or 206 when both are sizable and need a gap.
int COXSizeDockBar::GetRowLimitX(CControlBar* pBar, int y, int x)
{
    int nLimit = -AFX_CX_BORDER2;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = GetBarAt(i, m_arrBars);
        if (pOther == NULL || pOther == pBar || !IsVisibleBar(pOther)) continue;
        const CRect rect = WindowRectIn(pOther, this);
        if (rect.top != y) continue;
        // The bars of a row are listed from left to right, so the first one that starts beyond x
        // ends the search.
        if (rect.left > x) break;
        const int nRight = rect.right - 2 + (IsSizable(pOther) && IsSizable(pBar) ? kGap : 0);
        nLimit = std::max(nLimit, nRight);
    }
    return nLimit;
}

// The same search for the left and right dock bars: the row is the column whose left edge is x,
// and the limit is measured downwards.
int COXSizeDockBar::GetRowLimitY(CControlBar* pBar, int x, int y)
{
    int nLimit = -AFX_CY_BORDER2;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = GetBarAt(i, m_arrBars);
        if (pOther == NULL || pOther == pBar || !IsVisibleBar(pOther)) continue;
        const CRect rect = WindowRectIn(pOther, this);
        if (rect.left != x) continue;
        if (rect.top > y) break;
        const int nBottom = rect.bottom - 2 + (IsSizable(pOther) && IsSizable(pBar) ? kGap : 0);
        nLimit = std::max(nLimit, nBottom);
    }
    return nLimit;
}

// Picks the point that decides at which place in the list a dropped bar goes. It lies near the
// right end of the rectangle, at its top, in client coordinates of the dock bar.
CPoint COXSizeDockBar::AdjustInsertPoint(CControlBar* pBar, const CRect& rect)
{
    CPoint pt(rect.right - 5, rect.top);
    const BOOL bHorz = IsHorizontal();
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = GetBarAt(i, m_arrBars);
        if (pOther == NULL || pOther == pBar || !IsVisibleBar(pOther)) continue;
        const CRect rectOther = WindowRectIn(pOther, this);
        if (bHorz && pt.y >= rectOther.top && pt.y < rectOther.bottom)
        {
            // A menu bar does not share its row: whether it is the dropped bar or the one already
            // there, the point moves just past the row.
            if (IsMenuBar(pOther) || IsMenuBar(pBar)) pt.y = rectOther.bottom + 2;
            break;
        }
        if (!bHorz && pt.x >= rectOther.left && pt.x < rectOther.right)
        {
            if (IsMenuBar(pOther) || IsMenuBar(pBar)) pt.x = rectOther.right + 2;
            break;
        }
    }
    return pt;
}

// Hidden bars are included on purpose: behind a tab strip all bars but the selected one are
// hidden, and RemoveTab has to count them too.
int COXSizeDockBar::CountOtherSizableBars(CControlBar* pBar)
{
    int nCount = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = GetBarAt(i, m_arrBars);
        if (pOther != NULL && pOther != pBar && IsSizable(pOther)) ++nCount;
    }
    return nCount;
}

// The first one in list order, hidden or not; NULL tells AddTab that there is nothing to share a
// strip with.
COXSizeControlBar* COXSizeDockBar::FindOtherSizableBar(CControlBar* pBar)
{
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = GetBarAt(i, m_arrBars);
        if (pOther != NULL && pOther != pBar && IsSizable(pOther)) return static_cast<COXSizeControlBar*>(pOther);
    }
    return NULL;
}

CControlBar* COXSizeDockBar::FindOtherCoolToolBar(CControlBar* pBar)
{
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = GetBarAt(i, m_arrBars);
        if (pOther != NULL && pOther != pBar && IsCoolToolBar(pOther)) return pOther;
    }
    return NULL;
}

// Finds the dock bar of the main frame that would take pBar at a screen point; NULL means that the
// bar should float. The first pass wants the point inside a dock bar, the second accepts a margin
// around it, so a direct hit wins over a neighbour's margin.
COXSizeDockBar* COXSizeDockBar::FindDockBarAtPoint(int x, int y, CControlBar* pBar)
{
    CWinThread* pThread = AfxGetThread();
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, pThread != NULL ? pThread->GetMainWnd() : NULL);
    if (pFrame == NULL) return NULL;
    const struct
    {
        UINT nID;
        DWORD dwAlign;
    } sides[] = {{AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
                 {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT},
                 {AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
                 {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM}};
    const CPoint pt(x, y);
    for (int nPass = 0; nPass < 2; ++nPass)
    {
        for (const auto& side : sides)
        {
            // Only sizable dock bars: the callers dock through their own operation.
            COXSizeDockBar* pDockBar = DYNAMIC_DOWNCAST(COXSizeDockBar, pFrame->GetControlBar(side.nID));
            if (pDockBar == NULL || pDockBar->m_hWnd == NULL) continue;
            CRect rect;
            pDockBar->GetWindowRect(rect);
            if (nPass == 1)
            {
                // A dock bar without visible bars has no thickness, so only this margin lets a
                // drag reach it. On the sides the bottom ends a little early: 500 becomes 520 and
                // then 492.
                rect.InflateRect(20, 20);
                if (side.dwAlign & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) rect.bottom -= 28;
            }
            // The side must be among those the bar allows; with docking switched off none is.
            if (!rect.PtInRect(pt) || !(pBar->m_dwDockStyle & side.dwAlign)) continue;
            // Sizable bars and cool toolbars are kept out of each other's dock bars, in both
            // directions.
            if (IsSizable(pBar) && pDockBar->FindOtherCoolToolBar(pBar) != NULL) continue;
            if (IsCoolToolBar(pBar) && pDockBar->FindOtherSizableBar(pBar) != NULL) continue;
            // A dock bar with tabs accepts a drop only in the band where it becomes a tab.
            if (pDockBar->m_wndTabStrip.GetTabCount() > 0 && pDockBar->m_wndTabStrip.HitTestTab(pt, pBar) == -1)
                continue;
            return pDockBar;
        }
    }
    return NULL;
}

// Docks a bar at a screen rectangle, after bringing the tab strips up to date. During a live drag
// it runs for each mouse position, so it has to cope with a bar that is already here.
void COXSizeDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    if (pBar == NULL || pBar->m_hWnd == NULL) return;
    COXSizeDockBar* pFrom = DYNAMIC_DOWNCAST(COXSizeDockBar, pBar->m_pDockBar);
    // A bar that comes from another dock bar gives up its tab there first.
    if (pFrom != NULL && pFrom != this && pFrom->m_wndTabStrip.FindTab(pBar) != -1)
        pFrom->m_wndTabStrip.RemoveTab(pBar);
    if (IsSizable(pBar) && lpRect != NULL)
    {
        const int t = m_wndTabStrip.FindTab(pBar);
        const CPoint ptDrop(lpRect->left, lpRect->top);
        const int h = m_wndTabStrip.HitTestTab(ptDrop, pBar);
        if (h != -1)
        {
            if (t == -1)
            {
                // The first tab is made only if another bar already stands at the same edge; a
                // strip that exists takes the new bar in any case.
                if (m_wndTabStrip.GetTabCount() > 0 || CountAlignedBars(pBar) > 1) m_wndTabStrip.AddTab(pBar, h, TRUE);
            }
            else if (t != h)
                m_wndTabStrip.MoveTab(t, h, ptDrop);
        }
        else if (t != -1)
            m_wndTabStrip.RemoveTab(pBar);
    }
    if (pBar->m_pDockBar == this)
    {
        CRect rectBar;
        pBar->GetWindowRect(rectBar);
        // The bar is already exactly there, so no new layout is started.
        if (lpRect == NULL || rectBar == *lpRect) return;
    }
    DockAt(pBar, lpRect, -1);
}

// Inserts a dropped bar into the list and returns where it should stand, in client coordinates;
// nPos receives its index. The row comes from the bar's window, the place along the row from rect.
CRect COXSizeDockBar::PlaceDroppedBar(CControlBar* pBar, const CRect& rect, int& nPos)
{
    CPoint pt = AdjustInsertPoint(pBar, rect);
    // A drop slightly outside the edge is pulled to -2, so -7 becomes -2 and the bar joins the
    // first row.
    if (pt.x >= -11 && pt.x <= -3) pt.x = -2;
    if (pt.y >= -11 && pt.y <= -3) pt.y = -2;
    const BOOL bFromElsewhere = pBar->m_pDockBar != this;
    nPos = Insert(pBar, rect, pt);
    const CRect rectBar = WindowRectIn(pBar, this);
    CRect client;
    GetClientRect(client);
    const BOOL bTab = m_wndTabStrip.FindTab(pBar) != -1;
    COXSizeControlBar* pSizeBar = IsSizable(pBar) ? static_cast<COXSizeControlBar*>(pBar) : NULL;
    if (IsHorizontal())
    {
        int x = rect.left;
        const int y = rectBar.top;
        const int cx = rect.Width();
        int cy = rectBar.Height();
        const int nLimit = GetRowLimitX(pBar, y, x);
        // A sizable bar from elsewhere goes right behind its neighbours and takes its floating
        // width as its thickness. A bar with a tab is excepted.
        if (pSizeBar != NULL && bFromElsewhere && !bTab)
        {
            cy = pSizeBar->m_sizeFloat.cx;
            x = nLimit;
        }
        else if (x < nLimit)
            x = nLimit;
        else if (x + cx > client.right)
            x = std::max((int)client.right - cx, nLimit);
        return CRect(x, y, x + cx, y + cy);
    }
    const int x = rectBar.left;
    int y = rect.top;
    int cx = rectBar.Width();
    const int cy = rect.Height();
    const int nLimit = GetRowLimitY(pBar, x, y);
    // The tab strip covers the bottom of the client area, so a bar has to end above it.
    const int nBottom = client.bottom - GetTabStripHeight();
    if (pSizeBar != NULL && bFromElsewhere && !bTab)
    {
        cx = pSizeBar->m_sizeFloat.cx;
        y = nLimit;
    }
    else if (y < nLimit)
        y = nLimit;
    else if (y + cy > nBottom)
        y = std::max(nBottom - cy, nLimit);
    return CRect(x, y, x + cx, y + cy);
}

// Walks the rows, shares out the length of those with sizable bars, places every visible bar and
// returns the thickness the dock bar needs. A query returns the same kind of result without moving
// windows. The dock bar of a floating frame is left to the framework.
CSize COXSizeDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    if (m_bFloating) return CDockBar::CalcFixedLayout(bStretch, bHorz);
    const BOOL bHorzBar = IsHorizontal();
    // The length of a row: the frame's inside along this side, less the tab strip on the sides.
    int nLength = 0;
    CWnd* pParent = GetParent();
    if (pParent != NULL)
    {
        CRect rectParent;
        pParent->GetClientRect(rectParent);
        nLength = bHorzBar                    ? rectParent.Width()
                  : m_rectLayout.Height() > 0 ? m_rectLayout.Height()
                                              : rectParent.Height();
    }
    if (!bHorzBar) nLength -= GetTabStripHeight();

    // Rows with sizable bars share their length among them; the other rows are the framework's.
    CSize sizeResult = CControlBar::CalcFixedLayout(bStretch, bHorzBar);
    int nCross = 0;
    // The moves are collected and carried out together, which saves drawing the steps in between.
    HDWP hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    // Entry 0 is the NULL that opens the list.
    int nRowStart = 1;
    while (nRowStart < m_arrBars.GetSize())
    {
        int nRowEnd = nRowStart;
        while (nRowEnd < m_arrBars.GetSize() && m_arrBars[nRowEnd] != NULL) ++nRowEnd;
        OXDOCKROWMETRICS m;
        CalcRowMetrics(nRowStart, m, m_arrBars);
        if (m.nVisibleCount > 0)
        {
            const BOOL bSizableRow = m.nSizableCount > 0;
            if (bSizableRow) DistributeRow(nRowStart, nLength - AFX_CX_BORDER2 * m.nVisibleCount, m_arrBars);
            // Toolbar rows start one border outside the client area, so that the borders of
            // toolbars overlap each other and the edge; sizable bars start at 0.
            int nPos = bSizableRow ? 0 : -AFX_CX_BORDER2;
            const int nRowTop = bSizableRow ? nCross : nCross - AFX_CY_BORDER2;
            int nThickness = 0;
            CControlBar* pPrevious = NULL;
            for (int i = nRowStart; i < nRowEnd; ++i)
            {
                CControlBar* pBar = GetBarAt(i, m_arrBars);
                if (!IsVisibleBar(pBar)) continue;
                CSize size;
                if (IsSizable(pBar))
                    size = pBar->CalcFixedLayout(FALSE, bHorzBar);
                else
                    size = (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)
                               ? pBar->CalcDynamicLayout(-1, bHorzBar ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK)
                               : pBar->CalcFixedLayout(FALSE, bHorzBar);
                if (IsGapped(pBar) && IsGapped(pPrevious)) nPos += kGap;
                if (!bSizableRow)
                {
                    // A toolbar keeps the offset it was dropped at when there is room.
                    const CRect rectBar = WindowRectIn(pBar, this);
                    const int nAt = bHorzBar ? rectBar.left : rectBar.top;
                    const int nSize = bHorzBar ? size.cx : size.cy;
                    if (nAt > nPos) nPos = nAt;
                    // In a row of 800 a toolbar 150 long that was dropped at 700 is moved back to
                    // 650.
                    if (nPos + nSize > nLength) nPos = std::max(-AFX_CX_BORDER2, nLength - nSize);
                }
                const CRect rectNew =
                    bHorzBar ? CRect(CPoint(nPos, nRowTop), size) : CRect(CPoint(nRowTop, nPos), size);
                // DeferWindowPos returns NULL when it fails; the remaining moves and the final
                // EndDeferWindowPos are then left out.
                if (hDWP != NULL)
                    hDWP = ::DeferWindowPos(hDWP, pBar->m_hWnd, NULL, rectNew.left, rectNew.top, rectNew.Width(),
                                            rectNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
                nPos += (bHorzBar ? size.cx : size.cy) - (bSizableRow ? 0 : AFX_CX_BORDER2);
                nThickness = std::max(nThickness, bHorzBar ? (int)size.cy : (int)size.cx);
                pPrevious = pBar;
            }
            nCross = nRowTop + nThickness;
        }
        // Steps over the NULL that ended the row.
        nRowStart = nRowEnd + 1;
    }
    if (hDWP != NULL) ::EndDeferWindowPos(hDWP);
    nCross += GetTabStripHeight();
    // Only the thickness is replaced; the length stays as the base class gave it.
    if (bHorzBar)
        sizeResult.cy = std::max(0, nCross);
    else
        sizeResult.cx = std::max(0, nCross);
    if (!m_bLayoutQuery) PositionTabStrip();
    return sizeResult;
}

// Builds the list of gaps between neighbouring gapped bars from their present windows. Nothing is
// stored, so it cannot go stale after a layout, but an index into it holds only until the next
// one.
std::vector<COXSizeDockBar::Splitter> COXSizeDockBar::GetSplitters()
{
    std::vector<Splitter> splitters;
    CControlBar* pPrevious = NULL;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        if (m_arrBars[i] == NULL)
        {
            // The last bar of one row and the first of the next are no neighbours.
            pPrevious = NULL;
            continue;
        }
        CControlBar* pBar = GetBarAt(i, m_arrBars);
        if (!IsVisibleBar(pBar)) continue;
        if (IsGapped(pBar) && IsGapped(pPrevious))
        {
            const CRect a = WindowRectIn(pPrevious, this), b = WindowRectIn(pBar, this);
            if (IsHorizontal())
                splitters.push_back({CRect(a.right, b.top, b.left, b.bottom), 1, pPrevious, pBar});
            else
                splitters.push_back({CRect(b.left, a.bottom, b.right, b.top), 2, pPrevious, pBar});
        }
        pPrevious = pBar;
    }
    return splitters;
}

int COXSizeDockBar::SplitterAt(CPoint point)
{
    const std::vector<Splitter> splitters = GetSplitters();
    for (size_t i = 0; i < splitters.size(); ++i)
        if (splitters[i].rect.PtInRect(point)) return (int)i;
    return -1;
}

void COXSizeDockBar::DrawSplitters(CDC* pDC)
{
    COXDockbarSkin* pSkin = NULL;
    COXSkinnedApp* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp());
    if (pApp != NULL && pApp->GetCurrentSkin() != NULL) pSkin = pApp->GetCurrentSkin()->GetDockbarSkin();
    // Stands in for a missing skin and lives just for this call.
    COXDockbarSkinClassic classic;
    if (pSkin == NULL) pSkin = &classic;
    // The background covers everything, so it comes before the splitters.
    pSkin->DrawDockbarBackground(pDC, this);
    for (const Splitter& splitter : GetSplitters())
    {
        const OXSPLITTERRECT rect = {splitter.rect.left, splitter.rect.top, splitter.rect.right, splitter.rect.bottom,
                                     splitter.nOrientation};
        pSkin->DrawSplitter(pDC, rect, this);
    }
}

// Only for sizable bars, as the cast is not checked; the bars of a splitter always are, because
// gapped bars are sizable.
int COXSizeDockBar::GetBarLength(CControlBar* pBar) const
{
    const COXSizeControlBar* pSizeBar = static_cast<COXSizeControlBar*>(pBar);
    return IsHorizontal() ? pSizeBar->m_sizeHorz.cx : pSizeBar->m_sizeVert.cy;
}

void COXSizeDockBar::SetBarLength(CControlBar* pBar, int nLength)
{
    COXSizeControlBar* pSizeBar = static_cast<COXSizeControlBar*>(pBar);
    if (IsHorizontal())
        pSizeBar->m_sizeHorz.cx = nLength;
    else
        pSizeBar->m_sizeVert.cy = nLength;
}

BOOL COXSizeDockBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && nHitTest == HTCLIENT)
    {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        // During a drag the resize cursor stays even when the mouse has run off the splitter.
        if (m_pSplitBefore != NULL || SplitterAt(point) != -1)
        {
            ::SetCursor(::LoadCursorW(NULL, IsHorizontal() ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
    }
    return CDockBar::OnSetCursor(pWnd, nHitTest, message);
}

void COXSizeDockBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nSplitter = SplitterAt(point);
    // A press while some window holds the capture does not start a second drag.
    if (nSplitter == -1 || ::GetCapture() != NULL)
    {
        CDockBar::OnLButtonDown(nFlags, point);
        return;
    }
    const Splitter splitter = GetSplitters()[nSplitter];
    // A pointer here means that a splitter drag is running; OnMouseMove, OnLButtonUp and
    // OnSetCursor test for it.
    m_pSplitBefore = splitter.pBefore;
    m_pSplitAfter = splitter.pAfter;
    m_ptSplitPress = point;
    // The lengths the bars show: the remembered sizes may differ until the next layout.
    const CRect before = WindowRectIn(m_pSplitBefore, this), after = WindowRectIn(m_pSplitAfter, this);
    m_nSplitBefore = IsHorizontal() ? before.Width() : before.Height();
    m_nSplitAfter = IsHorizontal() ? after.Width() : after.Height();
    SetCapture();
}

void COXSizeDockBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_pSplitBefore == NULL || ::GetCapture() != m_hWnd)
    {
        CDockBar::OnMouseMove(nFlags, point);
        return;
    }
    // The two neighbours share their length anew; neither gets shorter than a collapsed bar.
    int nDelta = IsHorizontal() ? point.x - m_ptSplitPress.x : point.y - m_ptSplitPress.y;
    // For lengths of 100 and 200 the shift stays between -79 and 179.
    nDelta = std::max(nDelta, kCollapsed - m_nSplitBefore);
    nDelta = std::min(nDelta, m_nSplitAfter - kCollapsed);
    // Skips the layout when the bars have these lengths already, as while the mouse moves beyond a
    // limit.
    if (m_nSplitBefore + nDelta == GetBarLength(m_pSplitBefore) &&
        m_nSplitAfter - nDelta == GetBarLength(m_pSplitAfter))
        return;
    SetBarLength(m_pSplitBefore, m_nSplitBefore + nDelta);
    SetBarLength(m_pSplitAfter, m_nSplitAfter - nDelta);
    CFrameWnd* pFrame = GetParentFrame();
    // The layout moves the windows according to the new lengths; their sum is unchanged, so the
    // other bars of the row keep theirs.
    if (pFrame != NULL) pFrame->RecalcLayout(TRUE);
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
}

void COXSizeDockBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_pSplitBefore == NULL)
    {
        CDockBar::OnLButtonUp(nFlags, point);
        return;
    }
    EndSplitterDrag();
}

void COXSizeDockBar::OnCaptureChanged(CWnd* pWnd)
{
    // The capture taken away (another window, a menu) ends a splitter drag where it is.
    m_pSplitBefore = m_pSplitAfter = NULL;
    CDockBar::OnCaptureChanged(pWnd);
}

void COXSizeDockBar::EndSplitterDrag()
{
    // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED back to this
    // window.
    m_pSplitBefore = m_pSplitAfter = NULL;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void COXSizeDockBar::OnPaint()
{
    CPaintDC dc(this);
    DrawSplitters(&dc);
}

// Nothing to erase: DrawSplitters paints the whole background in OnPaint, and erasing first would
// flicker.
BOOL COXSizeDockBar::OnEraseBkgnd(CDC*) { return TRUE; }

void COXSizeDockBar::OnNcPaint()
{
    COXSkinnedApp* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp());
    if (pApp != NULL && pApp->GetCurrentSkin() != NULL && pApp->GetCurrentSkin()->GetDockbarSkin() != NULL)
        pApp->GetCurrentSkin()->GetDockbarSkin()->DrawDockbarNonClient(this);
}

/////////////////////////////////////////////////////////////////////////////
// COXDockTabStrip

BEGIN_MESSAGE_MAP(COXDockTabStrip, CWnd)
    ON_NOTIFY_REFLECT_EX(TCN_SELCHANGE, &COXDockTabStrip::OnSelChange)
END_MESSAGE_MAP()

COXDockTabStrip::COXDockTabStrip(COXSizeDockBar* pDockBar) : m_pLastSelectedBar(NULL), m_pDockBar(pDockBar) {}

// Makes the tab control as a child of the dock bar. It starts hidden and without size until
// PositionTabStrip gives it a place, and it takes no focus when clicked.
BOOL COXDockTabStrip::Create(COXSizeDockBar* pDockBar)
{
    m_pDockBar = pDockBar;
    return CWnd::Create(WC_TABCONTROLW, NULL, WS_CHILD | WS_CLIPSIBLINGS | TCS_BOTTOM | TCS_FOCUSNEVER,
                        CRect(0, 0, 0, 0), pDockBar, kTabStripId);
}

// Zero before the control exists, so the other methods can be called at any time.
int COXDockTabStrip::GetTabCount() const
{
    return m_hWnd != NULL ? (int)::SendMessageW(m_hWnd, TCM_GETITEMCOUNT, 0, 0) : 0;
}

int COXDockTabStrip::GetCurSel() const
{
    return m_hWnd != NULL ? (int)::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0) : -1;
}

// Each tab carries the pointer of its bar as its item data. The strip does not own the bar, so a
// tab has to go before its bar is deleted.
CControlBar* COXDockTabStrip::GetTabBar(int nIndex) const
{
    TCITEMW item = {};
    item.mask = TCIF_PARAM;
    if (!::SendMessageW(m_hWnd, TCM_GETITEMW, nIndex, (LPARAM)&item)) return NULL;
    return reinterpret_cast<CControlBar*>(item.lParam);
}

int COXDockTabStrip::FindTab(CControlBar* pBar) const
{
    const int nCount = GetTabCount();
    for (int i = 0; i < nCount; ++i)
        if (GetTabBar(i) == pBar) return i;
    return -1;
}

// Returns the tab position for a drop at a screen point, or -1 outside the lowest 48 pixels of the
// dock bar. In a dock bar ending at 600 that band runs from 552 to 599. Inside it the answer is
// never negative: without tabs, or beside them, it is 0.
int COXDockTabStrip::HitTestTab(CPoint ptScreen, CControlBar*) const
{
    CRect rect;
    m_pDockBar->GetWindowRect(rect);
    rect.top = rect.bottom - kTabHitBand;
    if (!rect.PtInRect(ptScreen)) return -1;
    if (GetTabCount() == 0) return 0;
    TCHITTESTINFO info = {};
    info.pt = ptScreen;
    ::ScreenToClient(m_hWnd, &info.pt);
    const int nHit = (int)::SendMessageW(m_hWnd, TCM_HITTEST, 0, (LPARAM)&info);
    return nHit < 0 ? 0 : nHit;
}

void COXDockTabStrip::MoveTab(int nFrom, int nTo, CPoint ptScreen)
{
    if (nFrom == nTo || nFrom < 0 || nTo < 0) return;
    CRect rectTo;
    if (!::SendMessageW(m_hWnd, TCM_GETITEMRECT, nTo, (LPARAM)&rectTo)) return;
    CPoint pt = ptScreen;
    ::ScreenToClient(m_hWnd, &pt);
    // Only once the point has passed the middle of the tab it moves to.
    const int nMiddle = rectTo.CenterPoint().x;
    // With the middle of the target tab at 150, a move to the right needs a point beyond 150.
    // Without this rule two tabs of unequal width would change places again and again under a slow
    // drag.
    if ((nTo < nFrom && pt.x >= nMiddle) || (nTo > nFrom && pt.x <= nMiddle)) return;
    // The text is copied out, since deleting the tab below also discards its text.
    wchar_t szText[257] = L"";
    TCITEMW item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = szText;
    item.cchTextMax = 256;
    ::SendMessageW(m_hWnd, TCM_GETITEMW, nFrom, (LPARAM)&item);
    ::SendMessageW(m_hWnd, TCM_DELETEITEM, nFrom, 0);
    ::SendMessageW(m_hWnd, TCM_INSERTITEMW, nTo, (LPARAM)&item);
    ::SendMessageW(m_hWnd, TCM_SETCURSEL, nTo, 0);
}

// Shows the bar of the selected tab, hides the others and fits the shown one into the place. It
// returns NULL when no tab is selected or its bar is not sizable. TCM_SETCURSEL gives no
// notification, so code that selects a tab has to call this itself.
COXSizeControlBar* COXDockTabStrip::ShowSelectedTab()
{
    const int nSel = GetCurSel();
    CFrameWnd* pFrame = m_pDockBar->GetParentFrame();
    COXSizeControlBar* pSelected = NULL;
    const int nCount = GetTabCount();
    for (int i = 0; i < nCount; ++i)
    {
        CControlBar* pBar = GetTabBar(i);
        if (pBar == NULL) continue;
        if (pFrame != NULL) pFrame->ShowControlBar(pBar, i == nSel, TRUE);
        if (i == nSel) pSelected = DYNAMIC_DOWNCAST(COXSizeControlBar, pBar);
    }
    if (pSelected == NULL) return NULL;
    if (m_pDockBar->IsHorizontal())
    {
        // The new bar takes over the length of the one shown before, so switching tabs does not
        // change the row.
        if (m_pLastSelectedBar != NULL && m_pLastSelectedBar != pSelected)
            pSelected->m_sizeHorz.cx = m_pLastSelectedBar->m_sizeHorz.cx;
        m_pLastSelectedBar = pSelected;
    }
    else
    {
        // On the left and right the bar gets the whole client area above the strip, less a few
        // pixels on the side towards the document.
        CRect client;
        m_pDockBar->GetClientRect(client);
        client.bottom -= m_pDockBar->GetTabStripHeight();
        const UINT nID = (UINT)(WORD)m_pDockBar->GetDlgCtrlID();
        if (nID == AFX_IDW_DOCKBAR_LEFT) client.right -= 3;
        if (nID == AFX_IDW_DOCKBAR_RIGHT) client.left += 4;
        pSelected->SetWindowPos(NULL, client.left, client.top, client.Width(), client.Height(),
                                SWP_NOZORDER | SWP_NOACTIVATE);
        pSelected->m_sizeVert = CSize(client.Width(), client.Height() + 5);
    }
    return pSelected;
}

// Gives a bar a tab at nIndex and selects it. Without another sizable bar in the dock bar nothing
// happens. When the strip is new, the bars already standing here get their tabs first.
void COXDockTabStrip::AddTab(CControlBar* pBar, int nIndex, BOOL bShowSelected)
{
    if (m_pDockBar->FindOtherSizableBar(pBar) == NULL) return;
    for (int i = 0; i < m_pDockBar->m_arrBars.GetSize(); ++i)
    {
        CControlBar* pOther = COXSizeDockBar::GetBarAt(i, m_pDockBar->m_arrBars);
        if (pOther == NULL || pOther == pBar || !COXSizeDockBar::IsSizable(pOther) || FindTab(pOther) != -1) continue;
        // A hidden bar without a tab was closed, and making a tab for it would bring it back.
        if (!IsVisibleBar(pOther)) continue;
        CString text;
        pOther->GetWindowText(text);
        TCITEMW item = {};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = const_cast<LPWSTR>((LPCWSTR)text);
        item.lParam = (LPARAM)pOther;
        ::SendMessageW(m_hWnd, TCM_INSERTITEMW, 0, (LPARAM)&item);
    }
    CString text;
    pBar->GetWindowText(text);
    TCITEMW item = {};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = const_cast<LPWSTR>((LPCWSTR)text);
    item.lParam = (LPARAM)pBar;
    // The index is limited to the present number of tabs, and the position the control reports
    // back is the one selected.
    const int nAt = (int)::SendMessageW(m_hWnd, TCM_INSERTITEMW, std::min(nIndex, GetTabCount()), (LPARAM)&item);
    ::SendMessageW(m_hWnd, TCM_SETCURSEL, nAt, 0);
    m_pDockBar->PositionTabStrip();
    if (bShowSelected)
        ShowSelectedTab();
    else
    {
        CFrameWnd* pFrame = m_pDockBar->GetParentFrame();
        const int nSel = GetCurSel();
        // Without bShowSelected only the covered bars are hidden; the selected one keeps its size.
        for (int i = 0; i < GetTabCount(); ++i)
            if (i != nSel && pFrame != NULL) pFrame->ShowControlBar(GetTabBar(i), FALSE, TRUE);
    }
}

// Takes a bar out of the strip and dissolves the strip when fewer than two tabs would be left. The
// visibility of pBar itself is the caller's business. A bar without a tab is ignored.
void COXDockTabStrip::RemoveTab(CControlBar* pBar)
{
    if (GetTabCount() == 0) return;
    const int nTab = FindTab(pBar);
    if (nTab == -1) return;
    CFrameWnd* pFrame = m_pDockBar->GetParentFrame();
    if (m_pDockBar->CountOtherSizableBars(pBar) == 1)
    {
        // The last other bar leaves the strip too and shows again.
        COXSizeControlBar* pOther = m_pDockBar->FindOtherSizableBar(pBar);
        const int nOther = FindTab(pOther);
        if (nOther != -1) ::SendMessageW(m_hWnd, TCM_DELETEITEM, nOther, 0);
        if (pFrame != NULL && pOther != NULL) pFrame->ShowControlBar(pOther, TRUE, TRUE);
    }
    // Looked up again, because deleting the other tab may have moved this one.
    const int nNow = FindTab(pBar);
    if (nNow != -1) ::SendMessageW(m_hWnd, TCM_DELETEITEM, nNow, 0);
    // ShowSelectedTab would otherwise read a length from a bar that has left.
    if (m_pLastSelectedBar == pBar) m_pLastSelectedBar = NULL;
    const int nLeft = GetTabCount();
    if (nLeft == 1)
    {
        // A single tab is no strip.
        CControlBar* pLast = GetTabBar(0);
        ::SendMessageW(m_hWnd, TCM_DELETEITEM, 0, 0);
        if (pFrame != NULL && pLast != NULL) pFrame->ShowControlBar(pLast, TRUE, TRUE);
    }
    else if (nLeft > 1)
    {
        ::SendMessageW(m_hWnd, TCM_SETCURSEL, std::max(0, nNow - 1), 0);
        // The tab before the removed one takes over: removing tab 2 selects tab 1, and removing
        // tab 0 selects the new tab 0.
        ShowSelectedTab();
    }
    m_pDockBar->PositionTabStrip();
    // The layout is only requested, so several changes in a row are laid out once.
    if (pFrame != NULL) pFrame->DelayRecalcLayout();
}

// Runs when the user picks a tab. ShowSelectedTab shows and hides with delay, so the layout is
// done right here. FALSE lets the dock bar see the notification too.
BOOL COXDockTabStrip::OnSelChange(NMHDR*, LRESULT* pResult)
{
    ShowSelectedTab();
    CFrameWnd* pFrame = m_pDockBar->GetParentFrame();
    if (pFrame != NULL) pFrame->RecalcLayout(TRUE);
    *pResult = 0;
    return FALSE;
}
