/*
 * Works out which cell of a report-view list lies under a point and whether that cell needs a tip
 * with its full text. GetItemTipInfo goes from row to column to text width, and a stage that finds
 * nothing to show leaves at once with a result code. Whatever was found before that, such as the
 * row, already stands in the structure. Only a run through to the end sets OXITEMTIP_SHOW,
 * together with the rectangle and colours for the tip.
 */
#include "widgets/toolkit/OXItemTip.h"
#include "widgets/toolkit/OXWindowTree.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COXItemTip, COXHookWnd)

namespace
{

// The column shown at a display position: the header item whose order is that position; -1 when none.
int ColumnAtPosition(HWND hWndHeader, int nPosition)
{
    // With no header the answer is -1, the same as for a position that no column holds.
    if (hWndHeader == NULL) return -1;
    const int nCount = static_cast<int>(::SendMessage(hWndHeader, HDM_GETITEMCOUNT, 0, 0));
    for (int nColumn = 0; nColumn < nCount; ++nColumn)
    {
        HDITEM item;
        ::ZeroMemory(&item, sizeof(item));
        item.mask = HDI_ORDER;
        if (::SendMessage(hWndHeader, HDM_GETITEM, nColumn, reinterpret_cast<LPARAM>(&item)) &&
            item.iOrder == nPosition)
            return nColumn;
    }
    return -1;
}

} // namespace

void COXItemTip::GetItemTipInfo(OXITEMTIPINFO* pInfo)
{
    CListCtrl* pList = static_cast<CListCtrl*>(m_pHookedWnd);
    // Without a live list the structure is left untouched, so the result the caller put in stands.
    if (pList == NULL || !::IsWindow(pList->m_hWnd)) return;
    const CPoint point(pInfo->point);

    if ((pList->GetStyle() & LVS_TYPEMASK) != LVS_REPORT)
    {
        pInfo->result = OXITEMTIP_NOTREPORT;
        return;
    }
    const int nCount = pList->GetItemCount();
    if (nCount == 0)
    {
        pInfo->result = OXITEMTIP_NOITEM;
        return;
    }

    // The row: only the rows on the page can be under the point.
    const int nTop = pList->GetTopIndex();
    // The count per page covers fully visible rows only, so one more is tried for a row cut off at
    // the bottom: top row 10 with 5 per page gives 10 to 15, limited to the last item.
    const int nLast = std::min(nTop + pList->GetCountPerPage(), nCount - 1);
    int nItem = -1;
    CRect rectBounds;
    for (int i = std::max(nTop, 0); i <= nLast; ++i)
    {
        if (pList->GetItemRect(i, &rectBounds, LVIR_BOUNDS) && rectBounds.PtInRect(point))
        {
            nItem = i;
            break;
        }
    }
    if (nItem == -1)
    {
        pInfo->result = OXITEMTIP_NOITEM;
        return;
    }
    pInfo->row = nItem;

    // The column: cells follow one another in display order from the row's left edge.
    HWND hWndHeader = ::GetDlgItem(pList->m_hWnd, 0);
    const int nColumns = hWndHeader != NULL ? static_cast<int>(::SendMessage(hWndHeader, HDM_GETITEMCOUNT, 0, 0)) : 0;
    int nColumn = -1;
    CRect rectCell;
    // The left edge is negative when the list is scrolled sideways. With -30 and widths of 100 and
    // 50 the cells span -30 to 70 and 70 to 120, so x = 80 hits the second.
    int nEdge = rectBounds.left;
    for (int nPosition = 0; nPosition < nColumns; ++nPosition)
    {
        const int nShown = ColumnAtPosition(hWndHeader, nPosition);
        const int nWidth = nShown >= 0 ? pList->GetColumnWidth(nShown) : -1;
        // One unknown width would shift all the edges after it, so the search gives up here.
        if (nWidth < 0)
        {
            pInfo->result = OXITEMTIP_NOITEM;
            return;
        }
        const CRect rect(nEdge, rectBounds.top, nEdge + nWidth, rectBounds.bottom);
        if (rect.PtInRect(point))
        {
            nColumn = nShown;
            rectCell = rect;
            break;
        }
        nEdge += nWidth;
    }
    if (nColumn == -1)
    {
        pInfo->result = OXITEMTIP_NOITEM;
        return;
    }
    pInfo->col = nColumn;

    // The first column holds the icon too: only its label counts, with half the margin.
    int nOffset = pInfo->offset;
    if (nColumn == 0)
    {
        CRect rectLabel;
        pList->GetItemRect(nItem, &rectLabel, LVIR_LABEL);
        CRect rectHit = rectLabel;
        rectHit.InflateRect(1, 0);
        if (!rectHit.PtInRect(point))
        {
            pInfo->result = OXITEMTIP_NOTONTEXT;
            return;
        }
        rectCell = rectLabel;
        nOffset = pInfo->offset / 2;
    }
    rectCell.DeflateRect(nOffset, 0);

    const CString sText = pList->GetItemText(nItem, nColumn);
    if (sText.IsEmpty())
    {
        pInfo->result = OXITEMTIP_TEXTVISIBLE;
        return;
    }
    // The buffer may receive a shortened copy; the measuring below uses the whole text.
    const int nCapacity = std::min(pInfo->nTextMax, static_cast<int>(OXITEMTIP_TEXT_CAPACITY));
    if (nCapacity > 0) lstrcpyn(pInfo->szText, sText, nCapacity);

    CRect rectText(0, 0, 0, 0);
    {
        CClientDC dc(pList);
        CFont* pOldFont = pInfo->pFont != NULL ? dc.SelectObject(pInfo->pFont) : NULL;
        dc.DrawText(sText, &rectText, DT_CALCRECT | DT_SINGLELINE);
        if (pOldFont != NULL) dc.SelectObject(pOldFont);
    }
    const int nTextWidth = rectText.Width();

    LVCOLUMN column;
    ::ZeroMemory(&column, sizeof(column));
    // If the column cannot be read, the zeroed format leads to the left-aligned default.
    column.mask = LVCF_FMT;
    pList->GetColumn(nColumn, &column);
    int nTextLeft = rectCell.left;
    switch (column.fmt & LVCFMT_JUSTIFYMASK)
    {
        case LVCFMT_RIGHT:
            nTextLeft = rectCell.right - nTextWidth;
            pInfo->alignment = DT_RIGHT;
            break;
        case LVCFMT_CENTER:
            nTextLeft = rectCell.CenterPoint().x - nTextWidth / 2;
            pInfo->alignment = DT_CENTER;
            break;
        default: pInfo->alignment = DT_LEFT; break;
    }

    CRect rectLimit;
    CWnd* pParent = pList->GetParent();
    if (pParent != NULL && OXIsInTopmostTree(pParent->m_hWnd))
        ::GetWindowRect(::GetDesktopWindow(), &rectLimit);
    else
        ::SystemParametersInfo(SPI_GETWORKAREA, 0, &rectLimit, 0);
    CRect rectClient;
    pList->GetClientRect(&rectClient);
    CRect rectScreenCell = rectCell;
    pList->ClientToScreen(&rectScreenCell);
    // Only horizontal edges count: the text must fit the cell and the client area, and the cell
    // must lie within the screen limit.
    if (nTextWidth <= rectCell.Width() && nTextLeft >= rectClient.left && nTextLeft + nTextWidth <= rectClient.right &&
        rectScreenCell.left >= rectLimit.left && rectScreenCell.right <= rectLimit.right)
    {
        pInfo->result = OXITEMTIP_TEXTVISIBLE;
        return;
    }
    if (nTextWidth > rectCell.Width()) rectCell.right = rectCell.left + nTextWidth;

    // Gives the margin back on both sides. With margin 6, a text area from 10 to 60 and text 80
    // wide, the area grows to 10 to 90 and then 4 to 96; the rectangle handed out is 4 to 84, text
    // width only, because COXItemTipWnd::Display adds the two margins itself.
    rectCell.InflateRect(nOffset, 0);
    pInfo->rectItem.left = rectCell.left;
    pInfo->rectItem.top = rectCell.top;
    pInfo->rectItem.bottom = rectCell.bottom;
    pInfo->rectItem.right = rectCell.left + std::min(rectCell.Width(), nTextWidth);
    pInfo->offset = nOffset;

    const BOOL bSelected = (pList->GetItemState(nItem, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    if (pInfo->clrText == (COLORREF)-1)
        pInfo->clrText = bSelected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : pList->GetTextColor();
    // An unselected row keeps -1 here, which makes Display paint with the popup's class brush.
    if (pInfo->clrBackground == (COLORREF)-1 && bSelected) pInfo->clrBackground = ::GetSysColor(COLOR_HIGHLIGHT);
    pInfo->result = OXITEMTIP_SHOW;
}
