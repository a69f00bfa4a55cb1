// The multi-column tree: row geometry, hit testing, column widths and row painting.
#include "widgets/toolkit/OXTreeCtrl.h"

#include <algorithm>

namespace
{

// Size of image 0 of an image list; empty without one.
CSize ImageSize(CImageList* pImageList)
{
    // Callers add the result straight into pixel offsets, so a missing list or a failed size query
    // has to count as zero width and height.
    if (pImageList == NULL || pImageList->GetSafeHandle() == NULL) return CSize(0, 0);
    int cx = 0, cy = 0;
    if (!::ImageList_GetIconSize(pImageList->GetSafeHandle(), &cx, &cy)) return CSize(0, 0);
    return CSize(cx, cy);
}

// The state image index is stored in the TVIS_STATEIMAGEMASK bits; index 0 means that the item has
// no state image.
BOOL HasStateImage(const COXTreeItem* pItem) { return (pItem->m_tvItem.state & TVIS_STATEIMAGEMASK) != 0; }

// ExtTextOut with ETO_OPAQUE and no text paints the rectangle in the background colour without
// needing a brush. The previous background colour is put back because DrawCellText reads
// GetBkColor after a fill made in another colour.
void FillSolid(CDC* pDC, const CRect& rect, COLORREF clr)
{
    const COLORREF clrOld = pDC->SetBkColor(clr);
    pDC->ExtTextOut(rect.left, rect.top, ETO_OPAQUE, &rect, NULL, 0, NULL);
    pDC->SetBkColor(clrOld);
}

} // namespace

// ---- geometry -----------------------------------------------------------------------------------

int COXTreeCtrl::GetItemIndent(const COXTreeItem* pItem) const
{
    // The result is the distance from the row's left edge to the content of column 0. With
    // m_nIndent 16 and GetLevel() 3 it is 48 when there are lines at the root and 32 when there
    // are not. TVS_LINESATROOT has an effect only together with lines or buttons.
    const BOOL bLinesOrButtons = (m_dwTCStyle & (TVS_HASLINES | TVS_HASBUTTONS)) != 0;
    const BOOL bAtRoot = bLinesOrButtons && (m_dwTCStyle & TVS_LINESATROOT) != 0;
    // In the property look the depth does not count: all items get the same margin, one step or
    // none.
    if (IsPropertyLook()) return bAtRoot ? m_nIndent : 0;
    const int nLevel = pItem->GetLevel();
    return (bAtRoot ? nLevel : nLevel - 1) * m_nIndent;
}

// The justify bits are masked out because fmt can carry other flags, and callers compare the
// result with LVCFMT_RIGHT and LVCFMT_CENTER in a switch. A column that cannot be read counts as
// left-aligned.
int COXTreeCtrl::ColumnFormat(int nColumn) const
{
    LVCOLUMN column;
    ::ZeroMemory(&column, sizeof(column));
    column.mask = LVCF_FMT;
    if (!CListCtrl::GetColumn(nColumn, &column)) return LVCFMT_LEFT;
    return column.fmt & LVCFMT_JUSTIFYMASK;
}

// The result can still be NULL when neither the item nor the control has a font set, so callers
// test it before selecting it into a DC.
CFont* COXTreeCtrl::CellFont(COXTreeItem* pItem, int nColumn)
{
    CFont* pFont = pItem->GetFont(nColumn);
    return pFont != NULL ? pFont : GetFont();
}

// A part that does not exist leaves rect empty, and PtInRect then fails for it without a further
// test. nIndent is both input and output: -1 asks for the indent to be computed, and the value is
// handed back so that further calls for the same item can reuse it. With the row at 0, indent 32
// and both images 16 wide, the state image spans 32 to 48, the image 48 to 64, and the text starts
// at 64.
void COXTreeCtrl::GetItemPartRect(int nPart, const COXTreeItem* pItem, CRect& rect, int& nIndent)
{
    rect.SetRectEmpty();
    const int nRow = GetItemIndex(reinterpret_cast<HTREEITEM>(const_cast<COXTreeItem*>(pItem)));
    CRect rectRow;
    // An item under a collapsed parent has no row, so it has no part rectangles either.
    if (nRow == -1 || !CListCtrl::GetItemRect(nRow, &rectRow, LVIR_BOUNDS)) return;
    if (nIndent == -1) nIndent = GetItemIndent(pItem);
    const int nIndentEnd = rectRow.left + nIndent;
    CImageList* pNormal = GetImageList(TVSIL_NORMAL);
    CImageList* pState = CListCtrl::GetImageList(LVSIL_STATE);
    const CSize sizeNormal = ImageSize(pNormal);
    const CSize sizeState = ImageSize(pState);
    // The state list takes up space only for items that carry a state index; having the list alone
    // does not shift the image or the text.
    const int nStateWidth = HasStateImage(pItem) ? sizeState.cx : 0;
    switch (nPart)
    {
        case OXTREE_PART_BUTTON:
        {
            // The button sits in the last indent step before the content, so an indent of less
            // than one step leaves no place for it.
            if (!(m_dwTCStyle & TVS_HASBUTTONS) || nIndent < m_nIndent) return;
            // The button is a square of half the row height, centred in its step. For a row 18
            // high, m_nIndent 20 and nIndent 40, the side is 9, the left edge is 40 - 20 + 5 = 25
            // and the top is 4 below the row's top.
            const int nSide = rectRow.Height() * 5 / 10;
            const int nLeft = nIndentEnd - m_nIndent + (m_nIndent - nSide) / 2;
            const int nTop = rectRow.top + (rectRow.Height() - nSide) / 2;
            rect.SetRect(nLeft, nTop, nLeft + nSide, nTop + nSide);
            return;
        }
        case OXTREE_PART_IMAGE:
            if (pNormal == NULL) return;
            rect.SetRect(nIndentEnd + nStateWidth, rectRow.bottom - sizeNormal.cy,
                         nIndentEnd + nStateWidth + sizeNormal.cx, rectRow.bottom);
            return;
        case OXTREE_PART_STATEIMAGE:
            if (pState == NULL) return;
            rect.SetRect(nIndentEnd, rectRow.bottom - sizeState.cy, nIndentEnd + sizeState.cx, rectRow.bottom);
            return;
        case OXTREE_PART_TEXT:
        {
            const int nLeft = nIndentEnd + nStateWidth + sizeNormal.cx;
            // This is the room that column 0 has left after indent and images: a column of 100
            // with indent 32 and an image of 16 leaves 52, so a text of 70 is cut to 52. The lower
            // bound of 0 covers a column narrower than its indent and images.
            const int nMax = std::max(0, static_cast<int>(CListCtrl::GetColumnWidth(0)) - nIndent - nStateWidth -
                                             static_cast<int>(sizeNormal.cx));
            const int nWidth = std::min(static_cast<int>(GetItemTextExtent(nRow, 0).cx), nMax);
            rect.SetRect(nLeft, rectRow.top, nLeft + nWidth, rectRow.bottom);
            return;
        }
        default: return;
    }
}

// Fails for an item without a row, leaving lpRect untouched. The full rectangle covers the row
// across its columns, while the text rectangle covers just the text in column 0, cut to the
// column.
BOOL COXTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly)
{
    COXTreeItem* pItem = GetXItem(hItem);
    const int nRow = GetItemIndex(hItem);
    if (pItem == NULL || nRow == -1) return FALSE;
    if (!bTextOnly) return CListCtrl::GetItemRect(nRow, lpRect, LVIR_BOUNDS);
    CRect rect;
    int nIndent = -1;
    GetItemPartRect(OXTREE_PART_TEXT, pItem, rect, nIndent);
    *lpRect = rect;
    return TRUE;
}

// The flags come from two sources. For a point on a row they are worked out from the item's part
// rectangles, because the list view knows nothing of indent and buttons; otherwise the list view's
// own flags are translated. The row is returned in either case, and pFlags may be NULL.
int COXTreeCtrl::HitTest(CPoint point, UINT* pFlags)
{
    LVHITTESTINFO info;
    ::ZeroMemory(&info, sizeof(info));
    info.pt = point;
    const int nRow = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    if (pFlags == NULL) return nRow;
    if (nRow != -1)
    {
        CRect rectBounds;
        COXTreeItem* pItem = GetXItem(GetItemFromIndex(nRow));
        if (pItem != NULL && CListCtrl::GetItemRect(nRow, &rectBounds, LVIR_BOUNDS))
        {
            // The row index is returned even though the point lies outside the row's bounds, so
            // callers that act on a position must look at the flags too.
            if (!rectBounds.PtInRect(point))
            {
                *pFlags = TVHT_NOWHERE;
                return nRow;
            }
            // The first call replaces the -1 with the computed indent, even if the item turns out
            // to have no button, and the three later calls reuse it.
            int nIndent = -1;
            CRect rectButton, rectText, rectImage, rectState;
            GetItemPartRect(OXTREE_PART_BUTTON, pItem, rectButton, nIndent);
            GetItemPartRect(OXTREE_PART_TEXT, pItem, rectText, nIndent);
            GetItemPartRect(OXTREE_PART_IMAGE, pItem, rectImage, nIndent);
            GetItemPartRect(OXTREE_PART_STATEIMAGE, pItem, rectState, nIndent);
            *pFlags = TVHT_ONITEM;
            // The button flag is added to TVHT_ONITEM and does not replace it. TVHT_TORIGHT here
            // marks any point on the row that misses button, text and images, including the blank
            // indentation on the left. Callers therefore recognise a hit on the content by
            // TVHT_ONITEM without TVHT_TORIGHT.
            if (rectButton.PtInRect(point) && pItem->NeedsButton())
                *pFlags |= TVHT_ONITEMBUTTON;
            else if (!rectText.PtInRect(point) && !rectImage.PtInRect(point) && !rectState.PtInRect(point))
                *pFlags |= TVHT_TORIGHT;
            return nRow;
        }
    }
    // The LVHT and TVHT constants do not share their values, so the flags are translated one by
    // one instead of being passed through.
    UINT uFlags = 0;
    if (info.flags & LVHT_ABOVE) uFlags |= TVHT_ABOVE;
    if (info.flags & LVHT_BELOW) uFlags |= TVHT_BELOW;
    if (info.flags & LVHT_TOLEFT) uFlags |= TVHT_TOLEFT;
    if (info.flags & LVHT_TORIGHT) uFlags |= TVHT_TORIGHT;
    if (info.flags & LVHT_NOWHERE) uFlags |= TVHT_NOWHERE;
    *pFlags = uFlags != 0 ? uFlags : TVHT_NOWHERE;
    return nRow;
}

HTREEITEM COXTreeCtrl::HitTestItem(CPoint point, UINT* pFlags)
{
    const int nRow = HitTest(point, pFlags);
    return nRow == -1 ? NULL : GetItemFromIndex(nRow);
}

// Works on m_ptLastClick, which OnLButtonDown stores, so it answers for the last left click and
// not for the current mouse position. The result is the column whose text area was clicked, or -1;
// rectText receives that area.
int COXTreeCtrl::GetColumnFromPoint(COXTreeItem* pItem, CRect& rectText)
{
    rectText.SetRectEmpty();
    const int nRow = GetItemIndex(reinterpret_cast<HTREEITEM>(pItem));
    CRect rectRow;
    if (pItem == NULL || nRow == -1 || !CListCtrl::GetItemRect(nRow, &rectRow, LVIR_BOUNDS)) return -1;
    const int nColumns = GetColumnsCount();
    int nLeft = rectRow.left;
    int nColumn = -1;
    CRect rectCell;
    // The walk starts at the row's left edge, which is negative when the view is scrolled
    // sideways. The right edge is exclusive: with the row at -30 and widths 100 and 50, column 0
    // spans -30 to 70 and a click at x = 70 belongs to column 1.
    for (int i = 0; i < nColumns; ++i)
    {
        const int nWidth = CListCtrl::GetColumnWidth(i);
        if (m_ptLastClick.x >= nLeft && m_ptLastClick.x < nLeft + nWidth)
        {
            nColumn = i;
            rectCell.SetRect(nLeft, rectRow.top, nLeft + nWidth, rectRow.bottom);
            break;
        }
        nLeft += nWidth;
    }
    // Column 0 belongs to the item itself, while the other columns exist for an item only when it
    // has a subitem there.
    if (nColumn == -1 || (nColumn != 0 && pItem->FindSubItem(nColumn) == NULL)) return -1;

    CImageList* pNormal = GetImageList(TVSIL_NORMAL);
    const CSize sizeNormal = ImageSize(pNormal);
    if (nColumn == 0)
    {
        // The left edge moves past whatever stands before the text: in column 0 the indent and the
        // state image too, in the other columns just the cell's image.
        rectCell.left += GetItemIndent(pItem);
        if (HasStateImage(pItem)) rectCell.left += ImageSize(CListCtrl::GetImageList(LVSIL_STATE)).cx;
        if (pItem->m_tvItem.iSelectedImage != -1 && pNormal != NULL) rectCell.left += sizeNormal.cx;
    }
    else if (pItem->GetSubItemImage(nColumn) != -1 && pNormal != NULL)
    {
        rectCell.left += sizeNormal.cx;
    }
    // In a narrow column the offsets can push the left edge beyond the right one; this keeps the
    // width at zero instead of negative.
    rectCell.right = std::max(rectCell.left, rectCell.right);

    // The 4 extra pixels are the margins of 2 on either side that DrawCellText leaves. For a cell
    // from 100 to 200 and a text 36 wide, the area is 100 to 140 when left-aligned, 160 to 200
    // when right-aligned and 130 to 170 when centred.
    const int nTextWidth = std::min(static_cast<int>(GetItemTextExtent(nRow, nColumn).cx) + 4, rectCell.Width());
    CRect rectArea = rectCell;
    switch (ColumnFormat(nColumn))
    {
        case LVCFMT_RIGHT: rectArea.left = rectCell.right - nTextWidth; break;
        case LVCFMT_CENTER:
            rectArea.left = rectCell.left + (rectCell.Width() - nTextWidth) / 2;
            rectArea.right = rectArea.left + nTextWidth;
            break;
        default: rectArea.right = rectCell.left + nTextWidth; break;
    }
    // An empty text leaves an area 4 wide, which is hard to hit. Widening it by 4 on either side,
    // from 100..104 to 96..108, lets the user click into an empty cell to edit it.
    if (rectArea.Width() < 6) rectArea.InflateRect(4, 0);
    rectText = rectArea;
    // rectText is filled in even when the click misses it, so the return value alone tells whether
    // the text was hit.
    return rectArea.PtInRect(m_ptLastClick) ? nColumn : -1;
}

// Measures in the cell's own font and cuts the width to the column, so the result is the visible
// extent. CalcColumnWidth needs the full width and therefore measures the text itself.
CSize COXTreeCtrl::GetItemTextExtent(int nRow, int nColumn)
{
    COXTreeItem* pItem = GetXItem(GetItemFromIndex(nRow));
    if (pItem == NULL || m_hWnd == NULL) return CSize(0, 0);
    const CString sText = GetItemText(reinterpret_cast<HTREEITEM>(pItem), nColumn);
    CClientDC dc(this);
    CFont* pFont = CellFont(pItem, nColumn);
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    CSize size = dc.GetTextExtent(sText);
    // The font belongs to the item or the control, so it must be out of the DC before the DC is
    // released.
    if (pOldFont != NULL) dc.SelectObject(pOldFont);
    size.cx = std::min(static_cast<int>(size.cx), static_cast<int>(CListCtrl::GetColumnWidth(nColumn)));
    return size;
}

// Considers the items that have a row, so the contents of collapsed branches do not widen the
// column. An indent of 32, an image of 16 and a text of 50 ask for 104, including the padding of
// 6; a list without rows gets the padding alone.
int COXTreeCtrl::CalcColumnWidth(int nColumn)
{
    const int nRows = GetItemCount();
    if (nRows == 0) return 6;
    CClientDC dc(this);
    CImageList* pNormal = GetImageList(TVSIL_NORMAL);
    const CSize sizeNormal = ImageSize(pNormal);
    const CSize sizeState = ImageSize(CListCtrl::GetImageList(LVSIL_STATE));
    int nWidest = 0;
    for (int nRow = 0; nRow < nRows; ++nRow)
    {
        COXTreeItem* pItem = GetXItem(GetItemFromIndex(nRow));
        if (pItem == NULL) continue;
        int nWidth = 0;
        if (nColumn == 0)
        {
            // In column 0 the image width is counted for items without an image too, whereas the
            // other columns count it per cell.
            nWidth = GetItemIndent(pItem) + sizeNormal.cx;
            if (HasStateImage(pItem)) nWidth += sizeState.cx;
        }
        else if (pItem->GetSubItemImage(nColumn) != -1)
        {
            nWidth = sizeNormal.cx;
        }
        CFont* pFont = CellFont(pItem, nColumn);
        CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
        nWidth += dc.GetTextExtent(GetItemText(reinterpret_cast<HTREEITEM>(pItem), nColumn)).cx;
        if (pOldFont != NULL) dc.SelectObject(pOldFont);
        nWidest = std::max(nWidest, nWidth + 6);
    }
    return nWidest;
}

// An index out of range changes nothing and returns FALSE. The fit is made once, for the rows
// present now, and does not follow later changes.
BOOL COXTreeCtrl::AutoSizeColumn(int nColumn)
{
    if (nColumn < 0 || nColumn >= GetColumnsCount()) return FALSE;
    return CListCtrl::SetColumnWidth(nColumn, CalcColumnWidth(nColumn));
}

// ---- painting -----------------------------------------------------------------------------------

BOOL COXTreeCtrl::IsRowHighlighted(int nRow, const COXTreeItem* pItem, UINT itemState, BOOL bFocused) const
{
    (void)nRow;
    // Without the focus, selection and drop highlight both stay hidden unless TVS_SHOWSELALWAYS is
    // set.
    if (!bFocused && !(m_dwTCStyle & TVS_SHOWSELALWAYS)) return FALSE;
    return (itemState & ODS_SELECTED) || (pItem->m_tvItem.state & TVIS_DROPHILITED);
}

// Paints one row in layers: the indentation, then per column the images, the background, the text
// and the vertical grid line, and finally the horizontal grid line and the row's focus rectangle.
// The order matters because the fills would cover lines drawn earlier.
void COXTreeCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
    // A pure focus action is skipped; the focus rectangle is drawn as part of an entire or
    // selection repaint.
    if (!(lpDrawItemStruct->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return;
    const int nRow = static_cast<int>(lpDrawItemStruct->itemID);
    COXTreeItem* pItem = reinterpret_cast<COXTreeItem*>(lpDrawItemStruct->itemData);
    if (pItem == NULL) pItem = GetXItem(GetItemFromIndex(nRow));
    if (pItem == NULL) return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    // The matching RestoreDC at the end undoes the selection of the control font below, which is
    // not reversed by hand. A return added between the two would leave the DC changed.
    const int nSaved = pDC->SaveDC();

    const BOOL bFocused = ::GetFocus() == m_hWnd;
    const BOOL bEnabled = IsWindowEnabled();
    const BOOL bRowSelect = HasExStyle(OXTVS_ROWSELECT);
    const BOOL bHighlighted = IsRowHighlighted(nRow, pItem, lpDrawItemStruct->itemState, bFocused);
    const CRect rectRow = lpDrawItemStruct->rcItem;
    const int nIndent = GetItemIndent(pItem);
    CFont* pControlFont = GetFont();
    if (pControlFont != NULL) pDC->SelectObject(pControlFont);

    CRect rectIndent(rectRow.left, rectRow.top, rectRow.left + nIndent, rectRow.bottom);
    DrawIndentation(pDC, pItem, nRow, rectIndent);
    int nLeft = rectIndent.right;
    int nTextStart = nLeft;

    const COLORREF clrListText = CListCtrl::GetTextColor();
    const COLORREF clrListBack = CListCtrl::GetTextBkColor();
    const int nColumns = GetColumnsCount();
    for (int nColumn = 0; nColumn < nColumns; ++nColumn)
    {
        int nWidth = CListCtrl::GetColumnWidth(nColumn);
        // The indentation is already painted and belongs to column 0, so the cell gets the rest:
        // width 100 and indent 32 leave 68. A column narrower than the indent yields an empty
        // cell, not a reversed rectangle.
        if (nColumn == 0) nWidth -= nIndent;
        CRect rectCell(nLeft, rectRow.top, nLeft + std::max(0, nWidth), rectRow.bottom);
        nLeft = rectCell.right;
        // nLeft has already been moved on, so skipping a cell that needs no painting does not
        // displace the columns after it.
        if (!pDC->RectVisible(&rectCell)) continue;

        const BOOL bCellHighlighted = bHighlighted && (nColumn == 0 || bRowSelect);
        int x = rectCell.left;
        // x is passed by reference and comes back past the images drawn; the text rectangle and
        // the row's focus rectangle start from there.
        DrawCellImages(pDC, pItem, nColumn, x, rectCell, bRowSelect && bHighlighted, bFocused);
        if (nColumn == 0) nTextStart = x;
        CRect rectText(x, rectCell.top, rectCell.right, rectCell.bottom);

        COLORREF clrText;
        // The system highlight text colour applies only with the focus. A highlighted row without
        // it has the button face behind it and keeps its normal or own text colour.
        if (bCellHighlighted && bFocused)
            clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        else if (pItem->HasOwnTextColor(nColumn))
            clrText = pItem->GetTextColor(nColumn);
        else
            clrText = clrListText;

        COLORREF clrUnhighlighted;
        // A disabled control shows the button face even where the item has its own background
        // colour.
        if (!bEnabled)
            clrUnhighlighted = ::GetSysColor(COLOR_BTNFACE);
        else if (pItem->HasOwnBkColor(nColumn))
            clrUnhighlighted = pItem->GetBkColor(nColumn);
        else
            clrUnhighlighted = clrListBack;
        COLORREF clrHighlight = clrUnhighlighted;
        if (bCellHighlighted) clrHighlight = ::GetSysColor(bFocused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);

        const COLORREF clrOldText = pDC->SetTextColor(clrText);
        // DrawCellText takes the colour behind the text itself from the DC's background colour and
        // the colour of the remaining cell from clrCellBack. Without row select, the highlight in
        // column 0 thus covers just the box around the text.
        const COLORREF clrOldBack = pDC->SetBkColor(clrHighlight);
        FillSolid(pDC, rectText, clrHighlight);
        CFont* pOldFont = NULL;
        if (pItem->HasOwnFont(nColumn)) pOldFont = pDC->SelectObject(pItem->GetFont(nColumn));
        // The rectangle was filled before it is narrowed, so the skipped pixel already has its
        // background.
        if (nColumn != 0) rectText.left += 1;
        const COLORREF clrCellBack = bRowSelect && bHighlighted ? clrHighlight : clrUnhighlighted;
        // With row select the focus rectangle spans the row and is drawn after the loop, so the
        // cell must not draw one as well.
        const BOOL bFocusRect = (lpDrawItemStruct->itemState & ODS_FOCUS) && bFocused && nColumn == 0 && !bRowSelect;

        const CString sText = GetItemText(reinterpret_cast<HTREEITEM>(pItem), nColumn);
        LPCTSTR lpszText = sText;
        // NULL makes DrawCellText return at once, which leaves the fill above as the whole cell.
        if (nColumn == 0 && (pItem->GetText() == NULL || pItem->IsTextCallback()) && sText.IsEmpty()) lpszText = NULL;
        DrawCellText(pDC, rectText, lpszText, ColumnFormat(nColumn), bFocusRect, clrCellBack,
                     pItem->GetTextFormat(nColumn), NULL);

        if (pOldFont != NULL) pDC->SelectObject(pOldFont);
        pDC->SetTextColor(clrOldText);
        pDC->SetBkColor(clrOldBack);

        if (HasExStyle(OXTVS_VGRID))
        {
            // The pen is local to this block and has to be deselected before it is destroyed. The
            // line takes the last pixel column inside the cell.
            CPen pen(PS_SOLID, 1, m_clrVertGrid);
            CPen* pOldPen = pDC->SelectObject(&pen);
            pDC->MoveTo(rectCell.right - 1, rectCell.top);
            pDC->LineTo(rectCell.right - 1, rectCell.bottom);
            pDC->SelectObject(pOldPen);
        }
    }

    if (HasExStyle(OXTVS_HGRID))
    {
        CRect rectClient;
        GetClientRect(&rectClient);
        CPen pen(PS_SOLID, 1, m_clrHorzGrid);
        CPen* pOldPen = pDC->SelectObject(&pen);
        // A full-width grid line runs across the client area, past the last column; otherwise it
        // starts after the indentation and ends with the row.
        const int nLeftEdge = HasExStyle(OXTVS_FULLWIDTHGRID) ? rectClient.left : rectIndent.right;
        const int nRightEdge = HasExStyle(OXTVS_FULLWIDTHGRID) ? rectClient.right : rectRow.right;
        pDC->MoveTo(nLeftEdge, rectRow.bottom - 1);
        pDC->LineTo(nRightEdge, rectRow.bottom - 1);
        pDC->SelectObject(pOldPen);
    }

    if (bRowSelect && (lpDrawItemStruct->itemState & ODS_FOCUS) && bFocused && !HasExStyle(OXTVS_NOFOCUSRECT))
    {
        CRect rectFocus(nTextStart, rectRow.top, rectRow.right, rectRow.bottom);
        // DrawFocusRect depends on the DC's text and background colours, so fixed black and white
        // keep the dotted pattern the same whatever colours were set before.
        pDC->SetTextColor(RGB(0, 0, 0));
        pDC->SetBkColor(RGB(255, 255, 255));
        pDC->DrawFocusRect(&rectFocus);
    }
    pDC->RestoreDC(nSaved);
}

// Fills the margin, then draws the connector in the last indent step, the button on top of it, and
// the vertical lines of the ancestors to the left. rectIndent must run from the row's left edge to
// the item's indent.
void COXTreeCtrl::DrawIndentation(CDC* pDC, COXTreeItem* pItem, int nRow, const CRect& rectIndent)
{
    if (rectIndent.Width() <= 0) return;
    const BOOL bEnabled = IsWindowEnabled();
    COLORREF clrFill;
    if (pItem->HasOwnBkColor(0))
        clrFill = bEnabled ? pItem->GetBkColor(0) : ::GetSysColor(COLOR_BTNFACE);
    else if (IsPropertyLook() || !bEnabled)
        clrFill = ::GetSysColor(COLOR_BTNFACE);
    else
        clrFill = CListCtrl::GetTextBkColor();
    FillSolid(pDC, rectIndent, clrFill);
    pDC->FillSolidRect(&rectIndent, clrFill);

    // This is the item's own step: with m_nIndent 20 and a margin of 0 to 60 it spans 40 to 60,
    // with its vertical line at 50. If the margin is shorter than one step, it begins left of the
    // margin and gets neither lines nor button.
    CRect rectConnector(rectIndent.right - m_nIndent, rectIndent.top, rectIndent.right, rectIndent.bottom);
    const int cx = rectConnector.left + rectConnector.Width() / 2;
    const int cy = rectConnector.top + rectConnector.Height() / 2;
    const BOOL bLines = (m_dwTCStyle & TVS_HASLINES) != 0;
    if (bLines && rectConnector.left >= rectIndent.left)
    {
        CPen* pOldPen = pDC->SelectObject(&m_pen);
        const BOOL bLast = pItem->IsLastShownSibling();
        // The first row has nothing above it, so no line comes in from the top. A last sibling
        // there needs just the horizontal stub, and any other also gets a line running down to the
        // next one.
        if (nRow == 0)
        {
            if (bLast)
            {
                pDC->MoveTo(cx - 1, cy);
                pDC->LineTo(rectConnector.right, cy);
            }
            else
            {
                pDC->MoveTo(cx, rectConnector.bottom + 1);
                pDC->LineTo(cx, cy);
                pDC->MoveTo(cx, cy);
                pDC->LineTo(rectConnector.right, cy);
            }
        }
        else if (bLast)
        {
            // For a last sibling the line from above ends at the middle and turns right, since
            // nothing continues below it.
            pDC->MoveTo(cx, rectConnector.top - 1);
            pDC->LineTo(cx, cy);
            pDC->LineTo(rectConnector.right, cy);
        }
        else
        {
            pDC->MoveTo(cx, rectConnector.top - 1);
            pDC->LineTo(cx, rectConnector.bottom);
            pDC->MoveTo(cx, cy);
            pDC->LineTo(rectConnector.right, cy);
        }
        pDC->SelectObject(pOldPen);
    }

    if ((m_dwTCStyle & TVS_HASBUTTONS) && pItem->NeedsButton() && rectConnector.left >= rectIndent.left)
    {
        // The button is drawn after the lines so that it covers their crossing. The side is half
        // the row height but at least 9: a row of 20 gives 10, a row of 16 gives 9 instead of 8.
        const int nSide = std::max(9, static_cast<int>(rectConnector.Height() * 5 / 10));
        const int nLeft = rectConnector.left + (rectConnector.Width() - nSide + 1) / 2;
        const int nTop = rectConnector.top + (rectConnector.Height() - nSide + 1) / 2;
        // DrawButton draws its border with the pen that is selected on entry, so this pen sets the
        // border colour.
        CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        CPen* pOldPen = pDC->SelectObject(&pen);
        DrawButton(pDC, CRect(nLeft, nTop, nLeft + nSide, nTop + nSide), pItem->IsExpanded());
        pDC->SelectObject(pOldPen);
    }

    if (bLines)
    {
        CPen* pOldPen = pDC->SelectObject(&m_pen);
        int nColumnLeft = rectConnector.left;
        const COXTreeItem* pAncestor = pItem;
        const int nLevels = pItem->GetLevel();
        // Walks up the parents, one indent step to the left for each, and draws a full-height line
        // where the ancestor has a sibling still to come below. With a margin of 0 to 60 and steps
        // of 20, the parent's line is at 30 and the grandparent's at 10; the walk ends at the
        // margin's left edge or at the top of the tree.
        for (int i = 0; i < nLevels && pAncestor->m_pParent != NULL; ++i)
        {
            nColumnLeft -= m_nIndent;
            pAncestor = pAncestor->m_pParent;
            if (nColumnLeft < rectIndent.left) break;
            if (pAncestor != &m_xtiRoot && !pAncestor->IsLastShownSibling())
            {
                const int x = nColumnLeft + m_nIndent / 2;
                pDC->MoveTo(x, rectIndent.top);
                pDC->LineTo(x, rectIndent.bottom);
            }
        }
        pDC->SelectObject(pOldPen);
    }
}

// Draws a minus, which a second stroke turns into a plus when the item is collapsed. LineTo leaves
// out its end point: in a square from 0 to 9 the stroke covers 2 to 6, symmetric about the centre
// at 4.
void COXTreeCtrl::DrawButton(CDC* pDC, const CRect& rect, BOOL bExpanded)
{
    const COLORREF clrInside = IsWindowEnabled() ? CListCtrl::GetTextBkColor() : ::GetSysColor(COLOR_BTNFACE);
    // The null brush limits Rectangle to the border; the inside is filled separately, one pixel
    // in, so that the border survives.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(&rect);
    pDC->SelectObject(pOldBrush);
    CRect rectInside = rect;
    rectInside.DeflateRect(1, 1);
    pDC->FillSolidRect(&rectInside, clrInside);
    const int cx = rect.left + rect.Width() / 2;
    const int cy = rect.top + rect.Height() / 2;
    CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWTEXT));
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(rect.left + 2, cy);
    pDC->LineTo(rect.right - 2, cy);
    if (!bExpanded)
    {
        pDC->MoveTo(cx, rect.top + 2);
        pDC->LineTo(cx, rect.bottom - 2);
    }
    pDC->SelectObject(pOldPen);
}

// x is the position of the next thing to draw and is moved past the images painted; it stays as it
// is when there are none. bBlend affects the columns after the first, whose images are tinted in a
// highlighted row, while column 0 keeps its image on the normal background.
void COXTreeCtrl::DrawCellImages(CDC* pDC, COXTreeItem* pItem, int nColumn, int& x, const CRect& rectCell, BOOL bBlend,
                                 BOOL bFocused)
{
    CImageList* pNormal = GetImageList(TVSIL_NORMAL);
    const BOOL bEnabled = IsWindowEnabled();
    if (nColumn != 0)
    {
        const int nImage = pItem->GetSubItemImage(nColumn);
        if (nImage == -1 || pNormal == NULL) return;
        const CSize size = ImageSize(pNormal);
        CRect rectImage(x, rectCell.top, x + size.cx, rectCell.bottom);
        const BOOL bOwn = pItem->HasOwnBkColor(nColumn);
        if (!bBlend)
        {
            const COLORREF clr = !bEnabled ? ::GetSysColor(COLOR_BTNFACE)
                                           : (bOwn ? pItem->GetBkColor(nColumn) : CListCtrl::GetTextBkColor());
            FillSolid(pDC, rectImage, clr);
        }
        COLORREF clrOldList = CLR_NONE;
        if (bBlend)
        {
            COLORREF clr;
            if (bOwn)
                clr = bFocused && bEnabled ? pItem->GetBkColor(nColumn) : ::GetSysColor(COLOR_BTNFACE);
            else
                clr = bFocused && bEnabled ? ::GetSysColor(COLOR_HIGHLIGHT) : ::GetSysColor(COLOR_BTNFACE);
            // The background colour belongs to the image list, which all cells share, so it is set
            // just for this draw and put back afterwards.
            clrOldList = pNormal->SetBkColor(clr);
            FillSolid(pDC, rectImage, clr);
        }
        // Centres the image vertically: 16 high in a row of 20 starts 2 down. An image taller than
        // the row starts at the row's top instead of above it.
        const int y = rectCell.top + std::max(0, (rectCell.Height() - static_cast<int>(size.cy)) / 2);
        pNormal->Draw(pDC, nImage, CPoint(x, y), bBlend ? ILD_BLEND25 : ILD_TRANSPARENT);
        if (bBlend) pNormal->SetBkColor(clrOldList);
        x += size.cx;
        return;
    }

    CImageList* pState = CListCtrl::GetImageList(LVSIL_STATE);
    // The index is one-based while the image list counts from 0: a state of 0x2000 gives 2 and
    // draws image 1.
    const UINT uStateIndex = (pItem->m_tvItem.state & TVIS_STATEIMAGEMASK) >> 12;
    if (pState != NULL && uStateIndex != 0)
    {
        const CSize size = ImageSize(pState);
        const int y = rectCell.top + std::max(0, (rectCell.Height() - static_cast<int>(size.cy)) / 2);
        pState->Draw(pDC, static_cast<int>(uStateIndex) - 1, CPoint(x, y), ILD_TRANSPARENT);
        x += size.cx;
    }
    // The choice follows the item's own TVIS_SELECTED bit and not the state passed to DrawItem, so
    // code that changes the selection must keep that bit up to date.
    const int nImage =
        (pItem->m_tvItem.state & TVIS_SELECTED) ? pItem->m_tvItem.iSelectedImage : pItem->m_tvItem.iImage;
    if (nImage == -1 || pNormal == NULL) return;
    const CSize size = ImageSize(pNormal);
    CRect rectImage(x, rectCell.top, x + size.cx, rectCell.bottom);
    const COLORREF clr = !bEnabled ? ::GetSysColor(COLOR_BTNFACE)
                                   : (pItem->HasOwnBkColor(0) ? pItem->GetBkColor(0) : CListCtrl::GetTextBkColor());
    FillSolid(pDC, rectImage, clr);
    const int y = rectCell.top + std::max(0, (rectCell.Height() - static_cast<int>(size.cy)) / 2);
    pNormal->Draw(pDC, nImage, CPoint(x, y), ILD_TRANSPARENT);
    x += size.cx;
}

// The caller must have set font, text colour and background colour in the DC. clrBackground fills
// the cell, and the DC's background colour then fills the box around the text. pTextBox, if given,
// receives that box, but is left alone when nothing is drawn.
void COXTreeCtrl::DrawCellText(CDC* pDC, const CRect& rectCell, LPCTSTR lpszText, int nFormat, BOOL bFocusRect,
                               COLORREF clrBackground, UINT uTextFormat, CRect* pTextBox)
{
    if (rectCell.Width() <= 0 || !pDC->RectVisible(&rectCell)) return;
    if (lpszText == NULL || lpszText == LPSTR_TEXTCALLBACK) return;
    FillSolid(pDC, rectCell, clrBackground);

    CRect rectNarrow = rectCell;
    rectNarrow.DeflateRect(2, 0);
    CRect rectCalc = rectNarrow;
    // DT_CALCRECT draws nothing; it replaces rectCalc with the size the text needs, which is why a
    // copy is passed.
    pDC->DrawText(lpszText, &rectCalc, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | uTextFormat);
    // The box is the text plus a margin of 2 on either side, limited to the cell: a text of 90 in
    // a cell of 80 gives 80, not 94.
    const int nBoxWidth = std::min(static_cast<int>(rectCalc.Width()) + 4, rectCell.Width());
    CRect rectBox = rectCell;
    UINT uAlign = DT_LEFT;
    switch (nFormat)
    {
        case LVCFMT_RIGHT:
            rectBox.left = rectCell.right - nBoxWidth;
            uAlign = DT_RIGHT;
            break;
        case LVCFMT_CENTER:
            rectBox.left = rectCell.left + (rectCell.Width() - nBoxWidth) / 2;
            rectBox.right = rectBox.left + nBoxWidth;
            uAlign = DT_CENTER;
            break;
        default: rectBox.right = rectCell.left + nBoxWidth; break;
    }
    FillSolid(pDC, rectBox, pDC->GetBkColor());
    // In transparent mode the text leaves the two fills beneath it as they are.
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(lpszText, &rectNarrow, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | uAlign | uTextFormat);
    pDC->SetBkMode(nOldMode);
    if (bFocusRect && !HasExStyle(OXTVS_NOFOCUSRECT)) pDC->DrawFocusRect(&rectBox);
    if (pTextBox != NULL) *pTextBox = rectBox;
}
