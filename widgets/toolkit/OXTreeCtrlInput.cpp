// The multi-column tree: navigation, selection, keyboard with type-ahead, mouse, sorting, column
// fitting, the item-tip filler and the start and end of in-place edits.
#include "widgets/toolkit/OXTreeCtrl.h"

#include <algorithm>

namespace
{

// The character a key adds to the type-ahead text; 0 for keys that are not letters, digits or space.
TCHAR SearchCharacter(UINT nChar)
{
    // The virtual key codes of letters, digits and space equal their character codes, letters in
    // upper case, so no translation is needed.
    if ((nChar >= 'A' && nChar <= 'Z') || (nChar >= '0' && nChar <= '9') || nChar == VK_SPACE)
        return static_cast<TCHAR>(nChar);
    // The number pad has codes of its own, which are mapped to the digits: VK_NUMPAD7 becomes '7'.
    if (nChar >= VK_NUMPAD0 && nChar <= VK_NUMPAD9) return static_cast<TCHAR>('0' + (nChar - VK_NUMPAD0));
    return 0;
}

} // namespace

// ---- navigation ---------------------------------------------------------------------------------

HTREEITEM COXTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode)
{
    // Three kinds of query meet here. Sibling, parent and child follow the item links; the visible
    // ones look for items that have a row; caret, selection and drop highlight ask the list view.
    // A NULL item is allowed and gives NULL wherever the code needs a starting item.
    COXTreeItem* pItem = hItem == NULL ? NULL : GetXItem(hItem);
    auto handle = [](COXTreeItem* p)
    {
        return reinterpret_cast<HTREEITEM>(p);
    };
    switch (nCode)
    {
        case TVGN_ROOT:
        {
            // For an item this yields the first of its siblings; without one it yields the first
            // top-level item.
            COXTreeItem* pParent = pItem != NULL && pItem->m_pParent != NULL ? pItem->m_pParent : &m_xtiRoot;
            return handle(pParent->m_pFirstChild);
        }
        case TVGN_NEXT: return pItem != NULL ? handle(pItem->m_pNext) : NULL;
        case TVGN_PREVIOUS: return pItem != NULL ? handle(pItem->m_pPrev) : NULL;
        // m_xtiRoot is internal and is not handed out, so a top-level item reports no parent.
        case TVGN_PARENT: return pItem != NULL && pItem->m_pParent != &m_xtiRoot ? handle(pItem->m_pParent) : NULL;
        case TVGN_CHILD: return pItem != NULL ? handle(pItem->m_pFirstChild) : NULL;
        case TVGN_FIRSTVISIBLE:
        {
            if (GetItemCount() == 0) return NULL;
            return GetItemFromIndex(std::max(0, GetTopIndex()));
        }
        case TVGN_NEXTVISIBLE:
            if (pItem == NULL) return NULL;
            // Visible means having a row, not being scrolled into view. For a collapsed A with
            // child A1, followed by B, the walk from A passes A1, which has no row, and returns B.
            for (COXTreeItem* p = pItem->GetNextInOrder(); p != NULL; p = p->GetNextInOrder())
                if (GetItemIndex(handle(p)) != -1) return handle(p);
            return NULL;
        case TVGN_PREVIOUSVISIBLE:
            if (pItem == NULL) return NULL;
            for (COXTreeItem* p = pItem->GetPrevInOrder(); p != NULL && p != &m_xtiRoot; p = p->GetPrevInOrder())
                if (GetItemIndex(handle(p)) != -1) return handle(p);
            return NULL;
        case TVGN_DROPHILITE:
        {
            // The search begins after the given item's row, or at the top when there is no item or
            // it has no row.
            const int nRow = CListCtrl::GetNextItem(pItem != NULL ? GetItemIndex(hItem) : -1, LVNI_DROPHILITED);
            return nRow == -1 ? NULL : GetItemFromIndex(nRow);
        }
        case TVGN_CARET:
        {
            // The list view can have a focused row that is not selected; the caret is reported
            // only when both are true.
            const int nRow = CListCtrl::GetNextItem(-1, LVNI_FOCUSED);
            if (nRow == -1 || !(CListCtrl::GetItemState(nRow, LVIS_SELECTED) & LVIS_SELECTED)) return NULL;
            return GetItemFromIndex(nRow);
        }
        case OXTVGN_FIRSTSELECTED:
        {
            const int nRow = CListCtrl::GetNextItem(-1, LVNI_SELECTED);
            return nRow == -1 ? NULL : GetItemFromIndex(nRow);
        }
        case OXTVGN_NEXTSELECTED:
        {
            const int nFrom = GetItemIndex(hItem);
            // Passing -1 on would restart the search at the top and return the first selected item
            // again.
            if (nFrom == -1) return NULL;
            const int nRow = CListCtrl::GetNextItem(nFrom, LVNI_SELECTED);
            return nRow == -1 ? NULL : GetItemFromIndex(nRow);
        }
        default: return NULL;
    }
}

BOOL COXTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    COXTreeItem* pItem = GetXItem(hItem);
    return pItem != NULL && pItem->HasChildren();
}

// With bInClient the next item must also overlap the client area, if only in part. If it does not,
// the result is NULL; the search does not go on to later items.
HTREEITEM COXTreeCtrl::GetNextVisibleItem(HTREEITEM hItem, BOOL bInClient)
{
    HTREEITEM hNext = GetNextItem(hItem, TVGN_NEXTVISIBLE);
    if (hNext == NULL || !bInClient) return hNext;
    CRect rectRow, rectClient;
    GetClientRect(&rectClient);
    if (!CListCtrl::GetItemRect(GetItemIndex(hNext), &rectRow, LVIR_BOUNDS)) return NULL;
    return CRect().IntersectRect(&rectRow, &rectClient) ? hNext : NULL;
}

// Mirrors GetNextVisibleItem upwards, with the same overlap test on the one item found.
HTREEITEM COXTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem, BOOL bInClient)
{
    HTREEITEM hPrev = GetNextItem(hItem, TVGN_PREVIOUSVISIBLE);
    if (hPrev == NULL || !bInClient) return hPrev;
    CRect rectRow, rectClient;
    GetClientRect(&rectClient);
    if (!CListCtrl::GetItemRect(GetItemIndex(hPrev), &rectRow, LVIR_BOUNDS)) return NULL;
    return CRect().IntersectRect(&rectRow, &rectClient) ? hPrev : NULL;
}

// ---- selection ----------------------------------------------------------------------------------

BOOL COXTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    // A NULL item clears the caret selection or the drop highlight. Selecting the caret adds to
    // what is already selected; SelectOnly clears first where a single selection is wanted.
    if (nCode == TVGN_FIRSTVISIBLE) return FALSE;
    if (hItem == NULL)
    {
        if (nCode == TVGN_DROPHILITE)
        {
            COXTreeItem* pOld = GetXItem(m_hDropHilite);
            if (pOld != NULL) SetItemState(m_hDropHilite, 0, TVIS_DROPHILITED);
            m_hDropHilite = NULL;
            return TRUE;
        }
        if (nCode == TVGN_CARET)
        {
            // Continuing from nRow works although that row has just been deselected, because the
            // search looks only at the rows after it.
            for (int nRow = CListCtrl::GetNextItem(-1, LVNI_SELECTED); nRow != -1;
                 nRow = CListCtrl::GetNextItem(nRow, LVNI_SELECTED))
            {
                COXTreeItem* pItem = GetXItem(GetItemFromIndex(nRow));
                // The selection is kept twice, in the item's state and in the list view, and both
                // must change together. DrawCellImages picks the selected image from the item's
                // bit.
                if (pItem != NULL) pItem->m_tvItem.state &= ~TVIS_SELECTED;
                CListCtrl::SetItemState(nRow, 0, LVIS_SELECTED);
            }
            return TRUE;
        }
        return FALSE;
    }
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL) return FALSE;
    if (nCode == TVGN_DROPHILITE)
    {
        // The internal root cannot be highlighted; asking for it removes the current highlight and
        // returns FALSE.
        if (pItem == &m_xtiRoot)
        {
            Select(NULL, TVGN_DROPHILITE);
            return FALSE;
        }
        return SetItemState(hItem, TVIS_DROPHILITED, TVIS_DROPHILITED);
    }
    if (nCode == TVGN_CARET)
    {
        if (pItem == &m_xtiRoot) return FALSE;
        // The item's bit is set even when it has no row at the moment; the list view can be told
        // only about an item that has one.
        pItem->m_tvItem.state |= TVIS_SELECTED;
        const int nRow = GetItemIndex(hItem);
        // Focus and selection are set together because GetNextItem with TVGN_CARET reports a row
        // only if it has both.
        if (nRow != -1) CListCtrl::SetItemState(nRow, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
        return TRUE;
    }
    return FALSE;
}

// The old selection goes first, since selecting with TVGN_CARET would otherwise just add the item.
// Scrolling it into view comes last.
void COXTreeCtrl::SelectOnly(COXTreeItem* pItem)
{
    Select(NULL, TVGN_CARET);
    Select(reinterpret_cast<HTREEITEM>(pItem), TVGN_CARET);
    EnsureVisible(reinterpret_cast<HTREEITEM>(pItem));
}

// ---- keyboard -----------------------------------------------------------------------------------

void COXTreeCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar)
    {
        case VK_CONTROL:
        case VK_MENU: return;
        // The rows are the shown items in tree order, so the list view's own handling of these
        // keys moves correctly through the tree. They return without reaching the type-ahead.
        case VK_UP:
        case VK_DOWN:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT: CListCtrl::OnKeyDown(nChar, nRepCnt, nFlags); return;
        case VK_RIGHT:
        {
            COXTreeItem* pItem = GetXItem(GetSelectedItem());
            // A leaf has nothing to open and no child to go to: the selection stays.
            if (pItem != NULL && pItem->HasChildren())
            {
                // The first press opens a closed item and leaves the selection where it is; a
                // press on an open item moves to its first child that is not hidden. If all its
                // children are hidden, nothing happens.
                if (!pItem->IsExpanded())
                    Expand(reinterpret_cast<HTREEITEM>(pItem), TVE_EXPAND);
                else
                {
                    COXTreeItem* pChild = pItem->m_pFirstChild;
                    while (pChild != NULL && pChild->IsHidden()) pChild = pChild->m_pNext;
                    if (pChild != NULL) SelectOnly(pChild);
                }
            }
            break;
        }
        case VK_LEFT:
        {
            COXTreeItem* pItem = GetXItem(GetSelectedItem());
            if (pItem != NULL)
            {
                // The reverse of the right key: an open item is closed first, and a closed one or
                // a leaf passes the selection to its parent.
                if (pItem->IsExpanded() && pItem->HasChildren())
                    Expand(reinterpret_cast<HTREEITEM>(pItem), TVE_COLLAPSE);
                else if (pItem->m_pParent != NULL && pItem->m_pParent != &m_xtiRoot)
                    // A top-level item has no parent to go to: the selection stays.
                    SelectOnly(pItem->m_pParent);
            }
            break;
        }
        default: break;
    }
    // The left and right keys arrive here too, but SearchCharacter gives 0 for them and the search
    // text stays as it was.
    TypeAhead(nChar);
}

void COXTreeCtrl::OnChar(UINT /*nChar*/, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    // The type-ahead search runs on the key presses; the list view's own search would look up the
    // rows' callback texts instead.
}

// Collects typed characters in m_sSearch and selects the next item whose column 0 text starts with
// them, ignoring case. OnTimer empties the text after a pause, so keys in quick succession form
// one search and later ones start a new search.
void COXTreeCtrl::TypeAhead(UINT nChar)
{
    const int nRows = GetItemCount();
    if (nRows < 2) return;
    const TCHAR ch = SearchCharacter(nChar);
    if (ch == 0) return;
    // The running timer is stopped and set again at the end, so the pause is measured from the
    // last key and not from the first.
    if (m_nSearchTimer != 0)
    {
        KillTimer(m_nSearchTimer);
        m_nSearchTimer = 0;
    }
    m_sSearch += ch;
    CString sSearch = m_sSearch;
    sSearch.MakeUpper();

    const int nFocused = CListCtrl::GetNextItem(-1, LVNI_FOCUSED);
    int nStart = 0;
    // A first character starts below the focused row, so that typing it again after a pause moves
    // on to the next match; on the last of 10 rows, (9 + 1) % 10 wraps to 0. From the second
    // character on the focused row is tested first, so a match found for "B" is kept if it also
    // fits "BE".
    if (nFocused != -1) nStart = m_sSearch.GetLength() >= 2 ? nFocused : (nFocused + 1) % nRows;
    int nRow = nStart;
    for (;;)
    {
        COXTreeItem* pItem = GetXItem(GetItemFromIndex(nRow));
        if (pItem != NULL)
        {
            CString sText = GetItemText(reinterpret_cast<HTREEITEM>(pItem), 0);
            sText.MakeUpper();
            if (sText.Left(sSearch.GetLength()) == sSearch)
            {
                SelectOnly(pItem);
                break;
            }
        }
        ++nRow;
        // With a focused row the search wraps at the end and stops on coming back to nStart, so a
        // row is tested once at most. Without one it started at row 0 and simply ends after the
        // last row.
        if (nFocused != -1)
        {
            if (nRow >= nRows) nRow = 0;
            if (nRow == nStart) break;
        }
        else if (nRow >= nRows)
        {
            break;
        }
    }
    // The timer is set whether or not a match was found; otherwise a mistyped character would stay
    // in front of all later ones.
    m_nSearchTimer = SetTimer(OXTREE_SEARCH_TIMER, OXTREE_SEARCH_PERIOD, NULL);
}

// The search timer is used as a one-shot: it is killed on its first tick. Other timer ids are
// passed on, because the list view runs timers of its own.
void COXTreeCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == OXTREE_SEARCH_TIMER)
    {
        KillTimer(OXTREE_SEARCH_TIMER);
        m_nSearchTimer = 0;
        m_sSearch.Empty();
        return;
    }
    CListCtrl::OnTimer(nIDEvent);
}

// ---- mouse --------------------------------------------------------------------------------------

void COXTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    SetFocus();
    // Stored before the list view sees the click, because a label edit that grows out of it calls
    // GetColumnFromPoint, which finds the cell from this point.
    m_ptLastClick = point;
    UINT uFlags = 0;
    const int nRow = HitTest(point, &uFlags);
    if (nRow != -1)
    {
        COXTreeItem* pItem = GetXItem(GetItemFromIndex(nRow));
        if (uFlags & TVHT_ONITEMBUTTON)
        {
            // The list view is not told about a click on a button, so opening or closing a branch
            // this way passes no selection click to it.
            Expand(reinterpret_cast<HTREEITEM>(pItem), TVE_TOGGLE);
            return;
        }
        if ((uFlags & TVHT_ONITEM) && !(uFlags & TVHT_TORIGHT))
        {
            CListCtrl::OnLButtonDown(nFlags, point);
            return;
        }
        if (HasExStyle(OXTVS_CLICKROW) && pItem != NULL)
        {
            CRect rectRow;
            CListCtrl::GetItemRect(nRow, &rectRow, LVIR_BOUNDS);
            // With OXTVS_CLICKROW the rest of the row counts as the item as well, but the
            // indentation to its left does not.
            if (rectRow.PtInRect(point) && point.x >= rectRow.left + GetItemIndent(pItem))
            {
                CListCtrl::OnLButtonDown(nFlags, point);
                return;
            }
        }
        // A click on a row beside its content ends here, leaving the selection unchanged.
        return;
    }
    // Below the rows, the click goes on only in multiple selection, where the list view handles
    // clicks on empty space itself.
    if (HasExStyle(OXTVS_MULTISELECT)) CListCtrl::OnLButtonDown(nFlags, point);
}

// The second press of a quick pair arrives as a double-click and not as a button-down. Toggling
// here makes two fast clicks on a button open and close the branch again, as two slow ones would.
void COXTreeCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    SetFocus();
    UINT uFlags = 0;
    const int nRow = HitTest(point, &uFlags);
    if (nRow == -1) return;
    // A hit on the button or the content counts in any case; the rest of the row, including the
    // indentation, needs OXTVS_CLICKROW.
    const BOOL bOnItem = (uFlags & TVHT_ONITEMBUTTON) || ((uFlags & TVHT_ONITEM) && !(uFlags & TVHT_TORIGHT));
    if (!bOnItem && !HasExStyle(OXTVS_CLICKROW)) return;
    Expand(GetItemFromIndex(nRow), TVE_TOGGLE);
    CListCtrl::OnLButtonDblClk(nFlags, point);
}

// The list view gets the press only for a hit on the item, or anywhere on its row with
// OXTVS_CLICKROW. m_ptLastClick is not touched, so a right click does not change which cell an
// edit would open.
void COXTreeCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    UINT uFlags = 0;
    const int nRow = HitTest(point, &uFlags);
    if (nRow == -1) return;
    if ((uFlags & (TVHT_ONITEMBUTTON | TVHT_ONITEM)) && (!(uFlags & TVHT_TORIGHT) || HasExStyle(OXTVS_CLICKROW)))
        CListCtrl::OnRButtonDown(nFlags, point);
}

// Follows the same rule as the right button: presses beside the content are dropped unless
// OXTVS_CLICKROW is set.
void COXTreeCtrl::OnMButtonDown(UINT nFlags, CPoint point)
{
    UINT uFlags = 0;
    const int nRow = HitTest(point, &uFlags);
    if (nRow == -1) return;
    if ((uFlags & (TVHT_ONITEMBUTTON | TVHT_ONITEM)) && (!(uFlags & TVHT_TORIGHT) || HasExStyle(OXTVS_CLICKROW)))
        CListCtrl::OnMButtonDown(nFlags, point);
}

void COXTreeCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Taking the focus ends a running list or date edit (saving) before the cells move.
    SetFocus();
    CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
}

void COXTreeCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The focus moves first for the same reason as in OnHScroll: an editor placed over a cell
    // would not scroll along with it.
    SetFocus();
    CListCtrl::OnVScroll(nSBCode, nPos, pScrollBar);
}

// The highlight colours depend on the focus, so the selected rows have to be painted again when it
// changes. RedrawItems just marks them; DrawItem asks for the focus window later, when the paint
// message arrives. Returning FALSE lets the parent receive the notification as well.
BOOL COXTreeCtrl::OnSetFocusReflect(NMHDR* /*pNMHDR*/, LRESULT* /*pResult*/)
{
    for (int nRow = CListCtrl::GetNextItem(-1, LVNI_SELECTED); nRow != -1;
         nRow = CListCtrl::GetNextItem(nRow, LVNI_SELECTED))
        CListCtrl::RedrawItems(nRow, nRow);
    return FALSE;
}

// Losing the focus affects the same rows, which then turn to the unfocused highlight or to none.
BOOL COXTreeCtrl::OnKillFocusReflect(NMHDR* pNMHDR, LRESULT* pResult) { return OnSetFocusReflect(pNMHDR, pResult); }

// ---- sorting ------------------------------------------------------------------------------------

BOOL COXTreeCtrl::SortChildren(HTREEITEM hItem, int nColumn, BOOL bAscending, PFNTVCOMPARE pfnCompare, LPARAM lParam)
{
    // The header shows the sort mark even when just one branch is sorted: 1 stands for ascending,
    // -1 for descending.
    if (m_wndHdr.m_hWnd != NULL) m_wndHdr.SetSortColumn(nColumn, bAscending ? 1 : -1);
    HCURSOR hOldCursor = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    // The lock must be matched by the UnlockRedraw below, so the code between them has no early
    // return.
    LockRedraw();
    // NULL sorts the top level. A handle that resolves to no item sorts nothing, though the
    // function still returns TRUE.
    COXTreeItem* pItem = hItem == NULL ? &m_xtiRoot : GetXItem(hItem);
    if (pItem != NULL)
    {
        const BOOL bExpanded = pItem->IsExpanded();
        if (bExpanded)
        {
            // The rows mirror the order of the children, so those of an open item are taken out
            // before sorting and built again from the new order. Meanwhile the item is marked as
            // closed, in line with its missing rows.
            pItem->RemoveChildRows(&m_rows);
            pItem->m_bExpand = FALSE;
        }
        pItem->SortChildren(nColumn, pItem != &m_xtiRoot, bAscending, pfnCompare, lParam);
        if (bExpanded)
        {
            pItem->m_bExpand = TRUE;
            // An item inside a closed branch has no place in the rows, so just its expanded flag
            // is restored.
            if (pItem->IsVisible()) pItem->RefreshRows(&m_rows);
        }
    }
    UnlockRedraw();
    ::SetCursor(hOldCursor);
    return TRUE;
}

// ---- column fitting -----------------------------------------------------------------------------

void COXTreeCtrl::OnSize(UINT nType, int cx, int cy)
{
    CListCtrl::OnSize(nType, cx, cy);
    // Posted and not called directly, so that the columns are fitted after the current size
    // message has been dealt with.
    if (HasExStyle(OXTVS_FITCOLUMNS)) PostMessage(WM_OX_TREE_FITCOLUMNS, 0, 0);
}

// The header is a child of the list view and sends its notifications here. They matter only while
// columns are fitted to the client area; all but the refused drag go on to the list view.
BOOL COXTreeCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (HasExStyle(OXTVS_FITCOLUMNS) && pNMHDR != NULL && pNMHDR->hwndFrom == GetHeaderWnd())
    {
        switch (pNMHDR->code)
        {
            // The ANSI and the Unicode code are both listed because either can arrive, depending
            // on the header's format.
            case HDN_BEGINTRACKA:
            case HDN_BEGINTRACKW:
                if (reinterpret_cast<NMHEADER*>(pNMHDR)->iItem == GetColumnsCount() - 1)
                {
                    // The last column fills what the others leave: its divider does not move.
                    *pResult = TRUE;
                    return TRUE;
                }
                break;
            // These notifications are sent before the new width is in force, so the fitting is
            // posted to run afterwards with the final widths.
            case HDN_TRACKA:
            case HDN_TRACKW:
            case HDN_ITEMCHANGINGA:
            case HDN_ITEMCHANGINGW: PostMessage(WM_OX_TREE_FITCOLUMNS, 0, 0); break;
            default: break;
        }
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

// Columns keep their width from left to right as long as they fit; the one that crosses the edge
// is cut, those after it drop to 0, and a gap goes to the last one. In a client area of 300,
// widths of 120, 100 and 50 become 120, 100 and 80, while 200, 150 and 50 become 200, 100 and 0.
LRESULT COXTreeCtrl::OnFitColumns(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    const int nColumns = GetColumnsCount();
    if (!m_bInit || nColumns == 0) return 0;
    CRect rectClient;
    GetClientRect(&rectClient);
    const int nClient = rectClient.Width();
    int nSum = 0;
    for (int nColumn = 0; nColumn < nColumns; ++nColumn)
    {
        const int nWidth = CListCtrl::GetColumnWidth(nColumn);
        int nFitted = nWidth;
        if (nSum + nWidth > nClient) nFitted = std::max(0, nClient - nSum);
        if (nColumn == nColumns - 1 && nSum + nFitted < nClient) nFitted = nClient - nSum;
        // Only a change is applied: each change comes back as a header notification that asks again.
        if (nFitted != nWidth) CListCtrl::SetColumnWidth(nColumn, nFitted);
        nSum += nFitted;
    }
    CWnd* pParent = GetParent();
    // The parent is told on each completed pass, even if no width changed, and synchronously, so
    // it sees the final widths.
    if (pParent != NULL) pParent->SendMessage(WM_OX_TREE_FITCOLUMNS, 0, 0);
    return 0;
}

// ---- item tips ----------------------------------------------------------------------------------

LRESULT COXTreeCtrl::OnGetItemTipInfo(WPARAM /*wParam*/, LPARAM lParam)
{
    // The answer travels back in the structure that lParam points to; the return value carries
    // nothing.
    OXITEMTIPINFO* pInfo = reinterpret_cast<OXITEMTIPINFO*>(lParam);
    if (pInfo != NULL) GetItemTipInfo(pInfo);
    return 0;
}

// Narrows the point down from row to column to text and stops at the first step that settles the
// answer, noting it in result. Fields belonging to later steps are then not filled in, so the
// asker must read result first.
void COXTreeCtrl::GetItemTipInfo(OXITEMTIPINFO* pInfo)
{
    // These two results are already final when they come in, so the structure is left as it is.
    if (pInfo->result == OXITEMTIP_NOTREPORT || pInfo->result == OXITEMTIP_NOITEM) return;
    const CPoint point(pInfo->point);
    UINT uFlags = 0;
    const int nRow = HitTest(point, &uFlags);
    COXTreeItem* pItem = nRow == -1 ? NULL : GetXItem(GetItemFromIndex(nRow));
    CRect rectRow;
    if (pItem == NULL || !CListCtrl::GetItemRect(nRow, &rectRow, LVIR_BOUNDS))
    {
        pInfo->result = OXITEMTIP_NOITEM;
        return;
    }
    pInfo->row = nRow;

    // The column under the point; right of the last one there is none.
    const int nColumns = GetColumnsCount();
    // The same walk as in GetColumnFromPoint, but for the point of the tip instead of the last
    // click. A column owns its left edge and not its right one.
    int nColumn = -1;
    int nLeft = rectRow.left;
    CRect rectCell;
    for (int i = 0; i < nColumns; ++i)
    {
        const int nWidth = CListCtrl::GetColumnWidth(i);
        if (point.x >= nLeft && point.x < nLeft + nWidth)
        {
            nColumn = i;
            rectCell.SetRect(nLeft, rectRow.top, nLeft + nWidth, rectRow.bottom);
            break;
        }
        nLeft += nWidth;
    }
    if (nColumn == -1)
    {
        pInfo->result = OXITEMTIP_NOITEM;
        return;
    }
    // The row has been reported by now, but the item has nothing in this column, so col is not
    // set.
    if (nColumn != 0 && pItem->FindSubItem(nColumn) == NULL)
    {
        pInfo->result = OXITEMTIP_NOCELL;
        return;
    }
    pInfo->col = nColumn;

    // From here just the left edge moves, past image, state image and indent, until it marks the
    // start of the text. A point left of it is on the row but not on the text.
    CRect rectText = rectCell;
    CImageList* pNormal = GetImageList(TVSIL_NORMAL);
    if (pNormal != NULL && pItem->GetItemImage(nColumn, 1) != -1)
    {
        int cx = 0, cy = 0;
        ::ImageList_GetIconSize(pNormal->GetSafeHandle(), &cx, &cy);
        rectText.left += cx;
    }
    if (nColumn == 0)
    {
        CImageList* pState = CListCtrl::GetImageList(LVSIL_STATE);
        if (pState != NULL && (pItem->m_tvItem.state & TVIS_STATEIMAGEMASK))
        {
            int cx = 0, cy = 0;
            ::ImageList_GetIconSize(pState->GetSafeHandle(), &cx, &cy);
            rectText.left += cx;
        }
        rectText.left += GetItemIndent(pItem);
    }
    if (point.x < rectText.left)
    {
        pInfo->result = OXITEMTIP_NOTONTEXT;
        return;
    }

    pInfo->clrText = pItem->HasOwnTextColor(nColumn) ? pItem->GetTextColor(nColumn) : CListCtrl::GetTextColor();
    pInfo->clrBackground = static_cast<COLORREF>(-1);
    const CString sText = GetItemText(reinterpret_cast<HTREEITEM>(pItem), nColumn);
    // The capacity is limited both by what the asker allows and by the size of the buffer.
    // lstrcpyn counts the terminating zero, so a capacity of 4 copies 3 characters; zero or less
    // copies nothing.
    const int nCapacity = std::min(pInfo->nTextMax, static_cast<int>(OXITEMTIP_TEXT_CAPACITY));
    if (nCapacity > 0) lstrcpyn(pInfo->szText, sText, nCapacity);
    // An empty text cannot be cut off, so no tip is needed; pFont and alignment are not filled in.
    if (sText.IsEmpty())
    {
        pInfo->result = OXITEMTIP_TEXTVISIBLE;
        return;
    }
    // This is the font object of the item or the control, not a copy, so whoever asks must not
    // delete it.
    pInfo->pFont = CellFont(pItem, nColumn);

    CRect rectCalc(0, 0, 0, 0);
    {
        // The inner block releases the DC as soon as the text has been measured.
        CClientDC dc(this);
        CFont* pOldFont = pInfo->pFont != NULL ? dc.SelectObject(pInfo->pFont) : NULL;
        dc.DrawText(sText, &rectCalc, DT_CALCRECT | DT_SINGLELINE);
        if (pOldFont != NULL) dc.SelectObject(pOldFont);
    }
    const int nTextWidth = rectCalc.Width();
    CRect rectNarrow = rectText;
    // The same inset of 2 on either side that DrawCellText uses, so the width compared below is
    // the one the painted text really has.
    rectNarrow.DeflateRect(2, 0);
    int nBoxLeft = rectNarrow.left;
    switch (ColumnFormat(nColumn))
    {
        case LVCFMT_RIGHT:
            nBoxLeft = rectNarrow.right - nTextWidth;
            pInfo->alignment = DT_RIGHT;
            break;
        case LVCFMT_CENTER:
            nBoxLeft = rectNarrow.left + (rectNarrow.Width() - nTextWidth) / 2;
            pInfo->alignment = DT_CENTER;
            break;
        default: pInfo->alignment = DT_LEFT; break;
    }
    CRect rectClient;
    GetClientRect(&rectClient);
    // No tip is needed when the text fits its cell and also lies within the client area; a cell
    // that is wide enough can still be scrolled partly out of view.
    if (nTextWidth <= rectNarrow.Width() && nBoxLeft >= rectClient.left && nBoxLeft + nTextWidth <= rectClient.right)
    {
        pInfo->result = OXITEMTIP_TEXTVISIBLE;
        return;
    }
    CRect rectTip(rectText.left, rectRow.top, rectText.right, rectRow.bottom);
    // Widened only if the text is too long: text starting in a cell part from 100 to 200 with a
    // width of 120 gives a tip from 100 to 224. A text merely scrolled out of view keeps the width
    // of the cell part.
    if (nTextWidth > rectNarrow.Width()) rectTip.right = rectText.left + nTextWidth + 4;
    pInfo->rectItem = rectTip;
    pInfo->offset = 2;
    pInfo->result = OXITEMTIP_SHOW;
}

// ---- in-place editing ---------------------------------------------------------------------------

BOOL COXTreeCtrl::OnBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    // Turns the list view's label edit into an edit of the clicked cell: the parent is asked first
    // with a tree-view notification, then the cell is found from the last click, then its editor
    // is started. A nonzero pResult cancels the list view's own edit.
    NMLVDISPINFO* pDispInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    const int nRow = pDispInfo->item.iItem;
    COXTreeItem* pItem = GetXItem(GetItemFromIndex(nRow));
    // In the property look the handler returns FALSE on all its paths, so the parent gets the list
    // view's notification as well; otherwise it ends here.
    const BOOL bPassOn = IsPropertyLook();
    if (pItem == NULL)
    {
        *pResult = TRUE;
        return !bPassOn;
    }

    NMTVDISPINFO tv;
    ::ZeroMemory(&tv, sizeof(tv));
    tv.hdr.hwndFrom = m_hWnd;
    tv.hdr.idFrom = GetDlgCtrlID();
    tv.hdr.code = TVN_BEGINLABELEDIT;
    tv.item = pItem->m_tvItem;
    // The mask and the handle are set after the item has been copied, because the copy overwrites
    // the whole structure.
    tv.item.mask |= TVIF_HANDLE;
    tv.item.hItem = reinterpret_cast<HTREEITEM>(pItem);
    CWnd* pParent = GetParent();
    *pResult = pParent != NULL ? pParent->SendMessage(WM_NOTIFY, tv.hdr.idFrom, reinterpret_cast<LPARAM>(&tv)) : 0;
    // A nonzero answer from the parent is a veto; it is already in pResult and cancels the edit.
    if (*pResult != 0) return !bPassOn;

    // While an editor window still exists, no second one is started.
    if (m_pActiveEditWnd != NULL && ::IsWindow(m_pActiveEditWnd->GetSafeHwnd())) return !bPassOn;

    CRect rectText;
    const int nColumn = GetColumnFromPoint(pItem, rectText);
    // A click beside the text, or a cell that does not allow editing, cancels the list view's edit
    // too; without that, its edit box would open.
    if (nColumn == -1 || pItem->GetEditMode(nColumn) == OXTREE_EDIT_NONE)
    {
        *pResult = TRUE;
        return !bPassOn;
    }
    // The list view's notifications name the row but not this column, so it is kept here for
    // OnEndLabelEdit to store the text in the right cell.
    m_nEditColumn = nColumn;
    // The list view has already created its edit control at this point; text cells take it over
    // instead of creating one.
    HWND hWndEdit = reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL, 0, 0));
    CEdit* pEdit = hWndEdit != NULL ? static_cast<CEdit*>(CWnd::FromHandle(hWndEdit)) : NULL;
    m_pActiveEditWnd = BeginInPlaceEdit(pEdit, pItem, rectText, nColumn, pResult);
    return !bPassOn;
}

// Returns the window that does the editing, or NULL if none was started. Text cells use the list
// view's own edit control, whose end arrives in OnEndLabelEdit. List and date cells create their
// own child window and set pResult, so the list view gives up its edit.
CWnd* COXTreeCtrl::BeginInPlaceEdit(CEdit* pEdit, COXTreeItem* pItem, const CRect& rectText, int nColumn,
                                    LRESULT* pResult)
{
    const int nRow = GetItemIndex(reinterpret_cast<HTREEITEM>(pItem));
    CRect rectClient;
    GetClientRect(&rectClient);
    switch (pItem->GetEditMode(nColumn))
    {
        case OXTREE_EDIT_TEXT:
        {
            if (pEdit == NULL) return NULL;
            m_wndEdit.ResetPlacement();
            // The anchor is the edge of the text that its alignment holds fixed: for a text area
            // from 160 to 200 it is 160 when left-aligned, 200 when right-aligned and 180 when
            // centred.
            int nAnchor = rectText.left;
            int nAlignment = COXTreeEdit::alignLeft;
            switch (ColumnFormat(nColumn))
            {
                case LVCFMT_RIGHT:
                    nAnchor = rectText.right;
                    nAlignment = COXTreeEdit::alignRight;
                    break;
                case LVCFMT_CENTER:
                    nAnchor = rectText.left + rectText.Width() / 2;
                    nAlignment = COXTreeEdit::alignCenter;
                    break;
                default: break;
            }
            // An anchor outside the client area is scrolled towards its right edge: in a width of
            // 300, an anchor at 340 scrolls by 40 and becomes 300.
            if (nAnchor < 0 || nAnchor > rectClient.right)
            {
                CListCtrl::Scroll(CSize(nAnchor - rectClient.right, 0));
                nAnchor = rectClient.right;
            }
            // m_wndEdit is reused from one edit to the next while the list view may supply a new
            // control. It has to let go of the old window before it can attach to another, and
            // stays attached if the window is the same.
            if (m_wndEdit.m_hWnd != NULL && m_wndEdit.m_hWnd != pEdit->m_hWnd) m_wndEdit.UnsubclassWindow();
            if (m_wndEdit.m_hWnd == NULL) m_wndEdit.SubclassWindow(pEdit->m_hWnd);
            m_wndEdit.SetAnchor(nAnchor, rectText.top, nAlignment);
            if (HasExStyle(OXTVS_EDITTOCELL))
                m_wndEdit.SetFixedRight(rectText.right, rectText.bottom);
            else
                m_wndEdit.SetMaxWidth(rectClient.Width(), rectClient.Height());
            // Replaces whatever the list view put into the control with the text of the cell being
            // edited, which may be in any column.
            m_wndEdit.SetWindowText(GetItemText(reinterpret_cast<HTREEITEM>(pItem), nColumn));
            return &m_wndEdit;
        }
        case OXTREE_EDIT_LIST:
        case OXTREE_EDIT_DATE:
        {
            // These editors cover the cell and not just its text, so the left edge is computed
            // anew from the column widths and the scroll position: after columns of 100 and 80,
            // with the view scrolled by 50, it is 130.
            int nLeft = 0;
            for (int i = 0; i < nColumn; ++i) nLeft += CListCtrl::GetColumnWidth(i);
            nLeft -= GetScrollPos(SB_HORZ);
            CRect rectCell(nLeft, rectText.top, nLeft + CListCtrl::GetColumnWidth(nColumn), rectText.bottom);
            CImageList* pNormal = GetImageList(TVSIL_NORMAL);
            if (pItem->GetItemImage(nColumn, 1) != -1 && pNormal != NULL)
            {
                int cx = 0, cy = 0;
                ::ImageList_GetIconSize(pNormal->GetSafeHandle(), &cx, &cy);
                rectCell.left += cx;
            }
            // A cell that sticks out on the right is scrolled in by the overhang, and the
            // rectangle moves along: a right edge at 340 in a width of 300 shifts both by 40.
            if (rectCell.right > rectClient.right)
            {
                const int nShift = rectCell.right - rectClient.right;
                CListCtrl::Scroll(CSize(nShift, 0));
                rectCell.OffsetRect(-nShift, 0);
            }
            *pResult = TRUE;
            if (pItem->GetEditMode(nColumn) == OXTREE_EDIT_LIST)
            {
                // The height given to a drop-down box includes its list: a cell 20 high makes 120
                // in total, 100 of it for the list.
                rectCell.bottom += 5 * rectCell.Height();
                // The member object can hold one window at a time, so a leftover one is destroyed
                // before Create.
                if (m_wndCombo.m_hWnd != NULL) m_wndCombo.DestroyWindow();
                if (!m_wndCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | CBS_DROPDOWNLIST, rectCell,
                                       this, 100))
                    return NULL;
                m_wndCombo.SetFont(GetFont());
                // The box is tied to its cell before it takes the focus, so it is fully set up
                // when the user's input arrives.
                m_wndCombo.Init(pItem, nRow, nColumn);
                m_wndCombo.SetFocus();
                return &m_wndCombo;
            }
            // The calendar follows the same order as the box: remove the old window, create the
            // new one, set it up, then give it the focus.
            if (m_wndCal.m_hWnd != NULL) m_wndCal.DestroyWindow();
            if (!m_wndCal.Create(AfxRegisterWndClass(0), _T(""), WS_CHILD | WS_VISIBLE | WS_BORDER, rectCell, this, 7))
                return NULL;
            m_wndCal.InitializeCalendar();
            m_wndCal.Init(pItem, nRow, nColumn);
            m_wndCal.SetFocus();
            return &m_wndCal;
        }
        default: return NULL;
    }
}

// Stores the result of a text edit in the column remembered by OnBeginLabelEdit. A NULL text means
// that the edit was cancelled, and the cell keeps its content. Returning FALSE lets the parent
// receive the notification too.
BOOL COXTreeCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* /*pResult*/)
{
    NMLVDISPINFO* pDispInfo = reinterpret_cast<NMLVDISPINFO*>(pNMHDR);
    if (pDispInfo->item.pszText != NULL && pDispInfo->item.iItem != -1)
    {
        HTREEITEM hItem = GetItemFromIndex(pDispInfo->item.iItem);
        if (hItem != NULL)
        {
            // The text goes into the tree item itself, so pResult is left alone and the row is
            // redrawn to show the new text.
            SetItemText(hItem, pDispInfo->item.pszText, m_nEditColumn);
            CListCtrl::RedrawItems(pDispInfo->item.iItem, pDispInfo->item.iItem);
        }
    }
    return FALSE;
}
