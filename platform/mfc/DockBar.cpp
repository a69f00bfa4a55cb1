// CDockBar: the bars docked along one side of a frame (or inside a floating frame), kept in rows.
// The layout puts each row's bars side by side, a bar keeping the offset it was dropped at when
// there is room, and stacks the rows; bars overlap their neighbours by the framework's border.
#include "afxext.h"
#include <algorithm>

// Keeps the docked bars in one flat array, where a NULL entry ends each row and a bar's control id
// stands as place-holder for a bar that floated away. DockAt enters a bar into that array, gives
// its window a position and this dock bar as parent, and then clears its entry in the dock bar it
// came from. CalcFixedLayout later walks the array, reads each visible bar's offset back from its
// window and moves the bars in one batch. Array positions shift with every insertion and removal,
// so a position holds good only until the next change.
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_MESSAGE(WM_SIZEPARENT, &CDockBar::OnSizeParent)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating), m_bLayoutQuery(FALSE), m_rectLayout(0, 0, 0, 0)
{
    // The leading NULL stays at index 0, so a bar's position is at least 1. The removal code
    // relies on it: a position of 0 or less means not found, and the entry before a bar can be
    // read without a bounds test.
    m_arrBars.Add(NULL);
    // A dock bar has no borders of its own: its bars bring theirs.
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

// The back pointer is cleared only when it still names this dock bar. A bar that has since moved
// to another one keeps its new pointer.
CDockBar::~CDockBar()
{
    // Bars still docked here lose their dock bar with it.
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar != NULL && pBar->m_pDockBar == this) pBar->m_pDockBar = NULL;
    }
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The CBRS bits describe the bar and stay in m_dwStyle; the remaining bits become the window
    // style. The window starts with an empty rectangle and gets its size from the frame's layout.
    m_dwStyle = dwStyle & CBRS_ALL;
    const DWORD dwWndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    // The class brush fills the background with the button face colour, which is why DoPaint can
    // stay empty.
    const LPCTSTR lpszClass =
        AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(NULL, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
    return CWnd::Create(lpszClass, NULL, dwWndStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

// Gives NULL for a row end and for a place-holder alike. Code that must tell the two apart, such
// as the row loops, tests the raw m_arrBars entry instead. nPos must be a valid index.
CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    void* pEntry = m_arrBars[nPos];
    return IsBarEntry(pEntry) ? static_cast<CControlBar*>(pEntry) : NULL;
}

// Hidden bars count here, row ends and place-holders do not. RemoveControlBar uses this count to
// decide whether a floating frame still has a purpose.
int CDockBar::GetDockedCount() const
{
    int nCount = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
        if (GetDockedControlBar(i) != NULL) ++nCount;
    return nCount;
}

// A bar counts only when it has a window and is visible, so the result can be 0 while
// GetDockedCount is not.
int CDockBar::GetDockedVisibleCount() const
{
    int nCount = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar != NULL && pBar->m_hWnd != NULL && pBar->IsVisible()) ++nCount;
    }
    return nCount;
}

// Compares raw entries and never reads through pBar, so callers can also pass a control id cast to
// a pointer to find a place-holder. nPosExclude skips one index, which is needed while a bar moved
// within this dock bar stands in the array twice. A NULL pBar matches the row end at index 0,
// which callers treat as not found.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude)
{
    for (int i = 0; i < m_arrBars.GetSize(); ++i)
    {
        if (i != nPosExclude && m_arrBars[i] == pBar) return i;
    }
    return -1;
}

// Chooses the row by the middle of the dropped rectangle and the place within the row by its
// leading edge, both in client coordinates. Returns the new entry's index. An older entry of the
// same bar is left in place for DockAt to remove.
int CDockBar::Insert(CControlBar* pBar, CRect rect, CPoint ptMid)
{
    const BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    const int nMid = bHorz ? ptMid.y : ptMid.x;
    const int nStart = bHorz ? rect.left : rect.top;
    int nRowStart = 1;
    while (nRowStart < m_arrBars.GetSize())
    {
        // The row's extent across the dock bar, from its visible bars.
        int nRowEnd = nRowStart;
        while (nRowEnd < m_arrBars.GetSize() && m_arrBars[nRowEnd] != NULL) ++nRowEnd;
        // The inverted start values mark a row without visible bars. Such a row, or one holding
        // only pBar itself, fails the test nLow <= nHigh and is passed over.
        int nLow = INT_MAX, nHigh = INT_MIN;
        for (int i = nRowStart; i < nRowEnd; ++i)
        {
            CControlBar* pOther = GetDockedControlBar(i);
            if (pOther == NULL || pOther == pBar || pOther->m_hWnd == NULL || !pOther->IsVisible()) continue;
            CRect rectOther;
            pOther->GetWindowRect(rectOther);
            ScreenToClient(rectOther);
            nLow = std::min(nLow, bHorz ? (int)rectOther.top : (int)rectOther.left);
            nHigh = std::max(nHigh, bHorz ? (int)rectOther.bottom : (int)rectOther.right);
        }
        if (nLow <= nHigh)
        {
            // With a row spanning 0 to 26, a middle of -3 opens a new row before it, 10 joins it,
            // and 26 moves on to the next row because the upper limit is exclusive.
            if (nMid < nLow)
            {
                // A new row above this one.
                m_arrBars.InsertAt(nRowStart, (void*)NULL);
                // The NULL went in first, so inserting the bar at the same index puts it before
                // its own row end: NULL, A, NULL becomes NULL, B, NULL, A, NULL.
                m_arrBars.InsertAt(nRowStart, pBar);
                return nRowStart;
            }
            if (nMid < nHigh)
            {
                // Into this row, before the first bar that starts after the dropped rectangle.
                int nPos = nRowStart;
                for (; nPos < nRowEnd; ++nPos)
                {
                    CControlBar* pOther = GetDockedControlBar(nPos);
                    if (pOther == NULL || pOther == pBar || pOther->m_hWnd == NULL || !pOther->IsVisible()) continue;
                    CRect rectOther;
                    pOther->GetWindowRect(rectOther);
                    ScreenToClient(rectOther);
                    if ((bHorz ? rectOther.left : rectOther.top) > nStart) break;
                }
                // When no bar starts further along, nPos equals nRowEnd and the bar lands just
                // before the row's closing NULL.
                m_arrBars.InsertAt(nPos, pBar);
                return nPos;
            }
        }
        nRowStart = nRowEnd + 1;
    }
    // A new last row.
    const int nPos = (int)m_arrBars.GetSize();
    // The bar and its row end are added together, so the array keeps ending in NULL.
    m_arrBars.Add(pBar);
    m_arrBars.Add(NULL);
    return nPos;
}

// The place-holder is the low word of the bar's control id, so the bar needs its window for the
// search.
void CDockBar::RemovePlaceHolder(CControlBar* pBar)
{
    if (pBar == NULL || pBar->m_hWnd == NULL) return;
    const int nPos = FindBar(reinterpret_cast<CControlBar*>((UINT_PTR)(WORD)pBar->GetDlgCtrlID()));
    if (nPos <= 0) return;
    // After the removal its two neighbours meet at nPos - 1 and nPos. If both are NULL the row
    // held nothing else: NULL, id, NULL shrinks to NULL, NULL and then to a single NULL.
    m_arrBars.RemoveAt(nPos);
    // A row left empty goes too.
    if (nPos < m_arrBars.GetSize() && m_arrBars[nPos - 1] == NULL && m_arrBars[nPos] == NULL) m_arrBars.RemoveAt(nPos);
}

// Drops the bar's entry by pointer value alone. The bar's own fields, its place-holders and the
// frame's layout are left untouched.
void CDockBar::ForgetBar(CControlBar* pBar)
{
    const int nPos = FindBar(pBar);
    if (nPos <= 0) return;
    m_arrBars.RemoveAt(nPos);
    if (nPos < m_arrBars.GetSize() && m_arrBars[nPos - 1] == NULL && m_arrBars[nPos] == NULL) m_arrBars.RemoveAt(nPos);
}

// Takes out the bar's entry, or turns it into a place-holder when nAddPlaceHolder is 1, and then
// updates the frame. It does not clear pBar->m_pDockBar; DockAt has already pointed that at the
// new dock bar. Returns FALSE when the bar has no entry outside nPosExclude.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    const int nPos = FindBar(pBar, nPosExclude);
    if (nPos <= 0) return FALSE;
    if (nAddPlaceHolder == 1 && pBar->m_hWnd != NULL)
    {
        // The bar's place keeps its id; an older place-holder of the same bar goes.
        void* pPlaceHolder = (void*)(UINT_PTR)(WORD)pBar->GetDlgCtrlID();
        m_arrBars[nPos] = pPlaceHolder;
        // The new place-holder at nPos is excluded from the search, otherwise it could be found
        // and removed itself.
        const int nOld = FindBar(static_cast<CControlBar*>(pPlaceHolder), nPos);
        if (nOld > 0)
        {
            m_arrBars.RemoveAt(nOld);
            if (nOld < m_arrBars.GetSize() && m_arrBars[nOld - 1] == NULL && m_arrBars[nOld] == NULL)
                m_arrBars.RemoveAt(nOld);
        }
    }
    else
    {
        m_arrBars.RemoveAt(nPos);
        if (nPos < m_arrBars.GetSize() && m_arrBars[nPos - 1] == NULL && m_arrBars[nPos] == NULL)
            m_arrBars.RemoveAt(nPos);
    }

    if (m_bFloating)
    {
        // A floating frame lives for its bars.
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL && pFrame->m_hWnd != NULL)
        {
            if (GetDockedCount() == 0)
            {
                // This dock bar's window is a descendant of the frame and goes down with it, so
                // the method returns at once without touching a member again.
                pFrame->DestroyWindow();
                return TRUE;
            }
            // Bars remain but all are hidden, so the frame is hidden and kept for when one is
            // shown again.
            if (GetDockedVisibleCount() == 0) pFrame->ShowWindow(SW_HIDE);
        }
    }
    else
    {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL) pFrame->DelayRecalcLayout();
    }
    return TRUE;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) { DockAt(pBar, lpRect, -1); }

// Looks for the place-holder the bar left here when it floated. Without one the position is -1 and
// the call works like DockControlBar.
void CDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    const int nPlaceHolder =
        pBar->m_hWnd != NULL ? FindBar(reinterpret_cast<CControlBar*>((UINT_PTR)(WORD)pBar->GetDlgCtrlID())) : -1;
    DockAt(pBar, lpRect, nPlaceHolder);
}

// Docks a bar at lpRect, given in screen coordinates, in a place-holder's entry, or in a new last
// row when neither is given. The new entry, parent and m_pDockBar are all set before the old entry
// goes, because removing the last bar of a floating frame destroys that frame.
void CDockBar::DockAt(CControlBar* pBar, LPCRECT lpRect, int nPlaceHolder)
{
    if (pBar == NULL || pBar->m_hWnd == NULL) return;
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    if (pBar->m_pDockBar == this && (lpRect == NULL || rectBar == *lpRect)) return;

    // The dock bar takes the bar's floating and sizing manner.
    if (m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI)) m_dwStyle |= CBRS_FLOAT_MULTI;
    // The fixed or dynamic sizing bits come from the bar docked last and replace those of any
    // earlier one.
    m_dwStyle &= ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    m_dwStyle |= pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    if (!(m_dwStyle & CBRS_FLOAT_MULTI))
    {
        wchar_t szTitle[260] = L"";
        ::GetWindowTextW(pBar->m_hWnd, szTitle, 260);
        ::SetWindowTextW(m_hWnd, szTitle);
    }

    // The bar turns with its new side and takes its borders.
    DWORD dwStyle = pBar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING);
    // The old side's alignment bits were cleared above, so the bar ends up with this dock bar's
    // alignment only.
    dwStyle |= (m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY;
    if (m_bFloating) dwStyle |= CBRS_FLOATING;
    pBar->SetBarStyle(dwStyle);

    // A visible bar is hidden while it changes parents.
    BOOL bShow = FALSE;
    if (pBar->m_pDockBar != this && pBar->IsVisible())
    {
        pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        bShow = TRUE;
    }

    int nPos = -1;
    CRect rect(0, 0, 0, 0);
    if (lpRect != NULL)
    {
        rect = *lpRect;
        ScreenToClient(rect);
    }
    if (nPlaceHolder > 0)
    {
        // The row and its closing NULL still stand around the place-holder, so overwriting the
        // entry is enough.
        m_arrBars[nPlaceHolder] = pBar;
        nPos = nPlaceHolder;
        if (lpRect != NULL)
            pBar->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    else if (lpRect != NULL)
    {
        // The position set here matters beyond this call: CalcFixedLayout reads it back from the
        // window as the offset the bar was dropped at.
        const CRect rectPlaced = PlaceDroppedBar(pBar, rect, nPos);
        pBar->SetWindowPos(NULL, rectPlaced.left, rectPlaced.top, rectPlaced.Width(), rectPlaced.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    else
    {
        nPos = (int)m_arrBars.GetSize();
        m_arrBars.Add(pBar);
        m_arrBars.Add(NULL);
        pBar->SetWindowPos(NULL, -AFX_CX_BORDER2, -AFX_CY_BORDER2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }

    // The bar must leave its old parent before RemoveControlBar below, or it would be destroyed
    // along with an emptied floating frame.
    if (pBar->GetParent() != this) pBar->SetParent(this);
    CDockBar* pOldDockBar = pBar->m_pDockBar;
    pBar->m_pDockBar = this;
    // Within the same dock bar the array now holds the bar twice, and excluding nPos removes the
    // older entry. From another dock bar a place-holder stays behind only when the bar goes from a
    // docked place to a floating one.
    if (pOldDockBar == this)
        RemoveControlBar(pBar, nPos);
    else if (pOldDockBar != NULL)
        pOldDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pOldDockBar->m_bFloating);
    if (bShow)
        pBar->SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A place-holder that was reused is already overwritten; on the other paths an old one may
    // still be here.
    if (nPlaceHolder <= 0) RemovePlaceHolder(pBar);

    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL) pFrame->DelayRecalcLayout();
}

CRect CDockBar::PlaceDroppedBar(CControlBar* pBar, const CRect& rect, int& nPos)
{
    const CPoint ptMid(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
    nPos = Insert(pBar, rect, ptMid);
    return rect;
}

// Lays out the rows and returns the size the dock bar needs. The direction comes from its own
// style, not from bHorz. While m_bLayoutQuery is set it only measures.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    (void)bHorz;
    const BOOL bHorzBar = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorzBar);

    // The length a row may take: the frame's inside along this side.
    int nLengthMax = 32767;
    if (!m_bFloating)
    {
        CWnd* pParent = GetParent();
        if (pParent != NULL)
        {
            CRect rectParent;
            pParent->GetClientRect(rectParent);
            nLengthMax = bHorzBar ? rectParent.Width() : rectParent.Height();
        }
    }

    // Docked rows start one border outside the client area, which hides the outer border of the
    // first row and of each row's first bar.
    const CPoint ptStart = m_bFloating ? CPoint(0, 0) : CPoint(-AFX_CX_BORDER2, -AFX_CY_BORDER2);
    CPoint pt = ptStart;
    int nRowThickness = 0;
    int nLengthUsed = 0;
    BOOL bRowHasBars = FALSE;
    // The count is only a starting size for the batch. With a NULL handle the loop still computes
    // every position but moves nothing.
    HDWP hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    for (int i = 1; i < m_arrBars.GetSize(); ++i)
    {
        if (m_arrBars[i] == NULL)
        {
            // End of a row: the next one starts below (or beside) it.
            if (bRowHasBars)
            {
                // A row without visible bars takes no space, so the next row starts at the same
                // place.
                if (bHorzBar)
                {
                    pt.y += nRowThickness - (m_bFloating ? 0 : AFX_CY_BORDER2);
                    pt.x = ptStart.x;
                }
                else
                {
                    pt.x += nRowThickness - (m_bFloating ? 0 : AFX_CX_BORDER2);
                    pt.y = ptStart.y;
                }
            }
            nRowThickness = 0;
            bRowHasBars = FALSE;
            continue;
        }
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar == NULL || pBar->m_hWnd == NULL || !pBar->IsVisible()) continue;

        DWORD dwMode = 0;
        if (bHorzBar)
            dwMode |= LM_HORZ | LM_HORZDOCK;
        else if (!m_bFloating)
            dwMode |= LM_VERTDOCK;
        if (m_bFloating) dwMode = LM_HORZ | LM_MRUWIDTH;
        // A length of -1 asks the bar for the mode's own size instead of fitting a given length.
        CSize size = (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) ? pBar->CalcDynamicLayout(-1, dwMode)
                                                           : pBar->CalcFixedLayout(FALSE, (dwMode & LM_HORZ) != 0);

        // A bar keeps the offset it was dropped at when its row leaves room for it.
        CRect rectBar;
        pBar->GetWindowRect(rectBar);
        ScreenToClient(rectBar);
        if (!m_bFloating)
        {
            if (bHorzBar)
            {
                if (rectBar.left > pt.x) pt.x = rectBar.left;
                // With 800 available, a bar 200 wide that was dropped at 700 would end at 900, so
                // it is pulled back to 600. A bar longer than the frame starts at ptStart.
                if (pt.x + size.cx > nLengthMax) pt.x = std::max((int)ptStart.x, nLengthMax - (int)size.cx);
            }
            else
            {
                if (rectBar.top > pt.y) pt.y = rectBar.top;
                if (pt.y + size.cy > nLengthMax) pt.y = std::max((int)ptStart.y, nLengthMax - (int)size.cy);
            }
        }
        const CRect rectNew(pt, size);
        if (hDWP != NULL && rectNew != rectBar)
            hDWP = ::DeferWindowPos(hDWP, pBar->m_hWnd, NULL, rectNew.left, rectNew.top, rectNew.Width(),
                                    rectNew.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        if (bHorzBar)
        {
            pt.x += size.cx - (m_bFloating ? 0 : AFX_CX_BORDER2);
            nRowThickness = std::max(nRowThickness, (int)size.cy);
            // pt.x has already stepped back by the shared border, which is added again to get the
            // bar's real right edge.
            nLengthUsed = std::max(nLengthUsed, (int)pt.x + (m_bFloating ? 0 : AFX_CX_BORDER2));
        }
        else
        {
            pt.y += size.cy - (m_bFloating ? 0 : AFX_CY_BORDER2);
            nRowThickness = std::max(nRowThickness, (int)size.cx);
            nLengthUsed = std::max(nLengthUsed, (int)pt.y + (m_bFloating ? 0 : AFX_CY_BORDER2));
        }
        bRowHasBars = TRUE;
    }
    if (hDWP != NULL) ::EndDeferWindowPos(hDWP);

    // The rows' total thickness: the first row's hidden border is not part of the dock bar, the
    // last row's bottom (or right) edge is its edge.
    const int nThickness = bHorzBar ? pt.y - ptStart.y + nRowThickness : pt.x - ptStart.x + nRowThickness;
    if (bHorzBar)
    {
        // The closing NULL has already moved pt past the last row. Two docked rows 30 high with an
        // overlap of b give 60 - 2b; without visible bars the result is 0.
        sizeFixed.cy = std::max(0, nThickness);
        if (!bStretch || m_bFloating) sizeFixed.cx = nLengthUsed;
    }
    else
    {
        sizeFixed.cx = std::max(0, nThickness);
        if (!bStretch || m_bFloating) sizeFixed.cy = nLengthUsed;
    }
    return sizeFixed;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* pLayout = (AFX_SIZEPARENTPARAMS*)lParam;
    // Measuring moves none of the bars.
    m_bLayoutQuery = pLayout->hDWP == NULL;
    // CalcFixedLayout reads the flag during this call. It is cleared straight afterwards, so a
    // later layout moves the bars again.
    const LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = FALSE;
    return lResult;
}

void CDockBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // The whole window is client area.
    (void)bCalcValidRects;
    (void)lpncsp;
}

void CDockBar::OnNcPaint() {}

void CDockBar::DoPaint(CDC* pDC) { (void)pDC; }

void CDockBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    (void)pTarget;
    (void)bDisableIfNoHndler;
}
