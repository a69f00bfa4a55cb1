// The shortcut bar's icon list towards the user: pressed, selected and hot items, the mouse watch,
// the scroll buttons, item tooltips, the list's context-menu entries and label editing.
#include "widgets/skin/OXSHBListCtrl.h"
#include "widgets/skin/OXShortcutBarRes.h"

#include <windowsx.h>
#include <algorithm>
#include <cstdlib>

namespace
{
const int kMargin = 2;
// How far the mouse must move with the button down on an item before the item is dragged.
const int kDragThreshold = 8;

BOOL LeftButtonDown()
{
    return (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
}
} // namespace

CString ShortcutBarMenuText(UINT nStringID, LPCTSTR lpszDefault)
{
    CString strText;
    if (!strText.LoadString(nStringID) || strText.IsEmpty()) strText = lpszDefault;
    return strText;
}

/////////////////////////////////////////////////////////////////////////////
// Mouse

BOOL COXSHBListCtrl::OnMouseMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    lResult = 0;
    switch (message)
    {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        {
            CWnd* pParent = GetParent();
            if (pParent != NULL) pParent->ShowWindow(SW_SHOW);
            UINT nFlags = 0;
            const int nItem = HitTest(point, &nFlags, FALSE);
            if (nItem != -1 && nFlags != SHBLC_ONITEM)
            {
                const int nOld = SetPressedItem(nItem);
                UINT nAgain = 0;
                if (!(GetBarStyle() & SHBS_NODRAGITEMS) && HitTest(point, &nAgain, FALSE) == nItem)
                {
                    m_ptClickedLButton = point;
                    if (GetBarStyle() & SHBS_ITEMDRAGIMAGE)
                    {
                        CRect bounds;
                        GetItemRect(nItem, bounds, LVIR_BOUNDS);
                        m_ptDragImageHotSpot = CPoint(point.x - bounds.left, point.y - bounds.top);
                    }
                    m_nDragCandidate = nItem;
                }
                UpdateItem(nItem);
                if (nOld != nItem) UpdateItem(nOld);
            }
            if (nFlags == SHBLC_ONUPBUTTON)
                StartScrolling(TRUE);
            else if (nFlags == SHBLC_ONDOWNBUTTON)
                StartScrolling(FALSE);
            else
                StopScrolling();
            return TRUE;
        }
        case WM_LBUTTONUP:
        {
            lResult = CListCtrl::WindowProc(message, wParam, lParam);
            m_nDragCandidate = -1;
            UINT nFlags = 0;
            const int nItem = HitTest(point, &nFlags, FALSE);
            if (nItem != -1 && nFlags != SHBLC_ONITEM && nItem == m_nPressedItem)
            {
                const int nOld = SetSelectedItem(nItem);
                if (nOld != nItem) UpdateItem(nOld);
                UpdateItem(nItem);
            }
            StopScrolling();
            return TRUE;
        }
        case WM_RBUTTONUP:
        {
            lResult = CListCtrl::WindowProc(message, wParam, lParam);
            // Old list views make no context-menu message of their own.
            if (GetComCtlVersion() <= 0x00040046)
            {
                CPoint screen = point;
                ClientToScreen(&screen);
                PostMessage(WM_CONTEXTMENU, (WPARAM)m_hWnd, MAKELPARAM(screen.x, screen.y));
            }
            return TRUE;
        }
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: return TRUE;
        case WM_MOUSEMOVE:
        {
            lResult = CListCtrl::WindowProc(message, wParam, lParam);
            const BOOL bHeaderEdit = m_pShortcutBar != NULL && m_pShortcutBar->GetEditGroup() != NULL;
            if (m_nEditItem == -1 && !bHeaderEdit) CheckMouse();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL COXSHBListCtrl::CheckMouse()
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    if (::WindowFromPoint(cursor) == m_hWnd && IsWindowEnabled())
    {
        if (m_nCheckMouseTimerID == 0) m_nCheckMouseTimerID = SetTimer(SHBLC_IDTCHECKMOUSE, 200, NULL);
        m_bMouseIsOver = TRUE;
    }
    else if (!LeftButtonDown())
    {
        if (m_nCheckMouseTimerID != 0) KillTimer(m_nCheckMouseTimerID);
        m_nCheckMouseTimerID = 0;
        m_bMouseIsOver = FALSE;
        const int nOld = SetHotItem(-1);
        UpdateItem(nOld);
        return FALSE;
    }
    else
        m_bMouseIsOver = FALSE;
    UpdateHotItem();
    return TRUE;
}

void COXSHBListCtrl::UpdateHotItem()
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    UINT nFlags = 0;
    const int nItem = HitTest(point, &nFlags, FALSE);
    // Only the icon and the label make an item hot.
    const int nCandidate =
        m_bMouseIsOver && nItem != -1 && nFlags != SHBLC_ONITEM && nFlags != SHBLC_ONIMAGEANDTEXTRECT ? nItem : -1;
    const int nOld = SetHotItem(nCandidate);

    const DWORD dwBarStyle = GetBarStyle();
    if (m_nDragItem == -1 && nCandidate != -1 && nCandidate == m_nDragCandidate && !(dwBarStyle & SHBS_NODRAGITEMS))
    {
        const int dx = point.x - m_ptClickedLButton.x, dy = point.y - m_ptClickedLButton.y;
        if (std::abs(dx) + std::abs(dy) > kDragThreshold)
        {
            m_ptDragImageHotSpot.x += dx;
            m_ptDragImageHotSpot.y += dy;
            BeginDragItem(nCandidate);
        }
    }
    if (!LeftButtonDown() || m_nDragItem != -1) m_nDragCandidate = -1;

    UpdateItem(nCandidate);
    if (nOld != nCandidate) UpdateItem(nOld);
    if (m_bScrollingUp && nFlags != SHBLC_ONUPBUTTON && !m_rectTopButton.IsRectEmpty())
        RedrawWindow(m_rectTopButton, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    if (m_bScrollingDown && nFlags != SHBLC_ONDOWNBUTTON && !m_rectBottomButton.IsRectEmpty())
        RedrawWindow(m_rectBottomButton, NULL, RDW_INVALIDATE | RDW_UPDATENOW);

    if ((dwBarStyle & SHBS_HOVERSCROLL) && m_nDragItem == -1)
    {
        if (nFlags == SHBLC_ONUPBUTTON && !m_bScrollingUp)
        {
            m_bAutoScrolling = TRUE;
            StartScrolling(TRUE);
        }
        else if (nFlags == SHBLC_ONDOWNBUTTON && !m_bScrollingDown)
        {
            m_bAutoScrolling = TRUE;
            StartScrolling(FALSE);
        }
    }
    if (m_bAutoScrolling &&
        ((m_bScrollingUp && nFlags != SHBLC_ONUPBUTTON) || (m_bScrollingDown && nFlags != SHBLC_ONDOWNBUTTON)))
        StopScrolling();
}

/////////////////////////////////////////////////////////////////////////////
// Scrolling

void COXSHBListCtrl::ScrollOneItem(BOOL bUp)
{
    const int nCount = GetItemCount();
    if (nCount == 0) return;
    CRect client;
    GetClientRect(client);
    const int nUsableTop = client.top + kMargin, nUsableBottom = client.bottom - kMargin;
    int nTop = GetTopIndex();
    CRect cell;
    if (bUp)
    {
        if (nTop == -1) nTop = nCount - 1;
        if (!LookupCell(nTop, cell)) return;
        if (cell.top - m_ptOrigin.y >= nUsableTop)
        {
            // The first item is whole already: there is nothing before it.
            if (nTop == 0) return;
            --nTop;
            if (!LookupCell(nTop, cell)) return;
        }
        Scroll(CSize(0, cell.top - m_ptOrigin.y - nUsableTop));
        return;
    }
    if (nTop == -1) return;
    if (nTop == nCount - 1)
    {
        if (LookupCell(nTop, cell)) Scroll(CSize(0, cell.bottom - m_ptOrigin.y - nUsableBottom));
    }
    else if (LookupCell(nTop + 1, cell))
        Scroll(CSize(0, cell.top - m_ptOrigin.y - nUsableTop));
}

void COXSHBListCtrl::StartScrolling(BOOL bUp)
{
    // Hovering sets the auto-scrolling flag before it starts; stopping a former run keeps it.
    const BOOL bAuto = m_bAutoScrolling;
    StopScrolling();
    m_bAutoScrolling = bAuto;
    const int nOld = SetPressedItem(-1);
    UpdateItem(nOld);

    const BOOL bHideImage = m_bDragOver && m_bDragSource && (GetBarStyle() & SHBS_ITEMDRAGIMAGE);
    if (bHideImage) ImageList_DragShowNolock(FALSE);
    if (bUp)
    {
        m_bScrollingUp = TRUE;
        if (!m_rectTopButton.IsRectEmpty()) RedrawWindow(m_rectTopButton, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    else
    {
        m_bScrollingDown = TRUE;
        if (!m_rectBottomButton.IsRectEmpty()) RedrawWindow(m_rectBottomButton, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    if (!m_bDragOver) ScrollOneItem(bUp);
    if (bHideImage) ImageList_DragShowNolock(TRUE);

    UINT nDelay = m_bAutoScrolling ? GetAutoScrollDelay() : GetScrollDelay();
    if (m_bDragOver) nDelay /= 4;
    m_nScrollTimerID = SetTimer(SHBLC_IDTSCROLL, nDelay, NULL);
}

void COXSHBListCtrl::StopScrolling()
{
    if (m_nScrollTimerID != 0) KillTimer(m_nScrollTimerID);
    m_nScrollTimerID = 0;
    if (!m_rectTopButton.IsRectEmpty()) RedrawWindow(m_rectTopButton, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    if (!m_rectBottomButton.IsRectEmpty()) RedrawWindow(m_rectBottomButton, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    m_bScrollingUp = m_bScrollingDown = m_bAutoScrolling = FALSE;
}

void COXSHBListCtrl::OnListTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == SHBLC_IDTCHECKMOUSE)
    {
        // An OLE drag over the list owns the mouse meanwhile.
        if (!m_bDragOver) PostMessage(SHBM_CHECKMOUSE);
        return;
    }
    if (!m_bScrollingUp && !m_bScrollingDown)
    {
        StopScrolling();
        return;
    }
    UINT nFlags = 0;
    if (m_bDragOver)
        nFlags = m_bScrollingUp ? SHBLC_ONUPBUTTON : SHBLC_ONDOWNBUTTON;
    else
    {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        HitTest(point, &nFlags, FALSE);
    }
    const BOOL bHideImage = m_bDragOver && m_bDragSource && (GetBarStyle() & SHBS_ITEMDRAGIMAGE);
    if (bHideImage) ImageList_DragShowNolock(FALSE);
    if (m_bScrollingUp && nFlags == SHBLC_ONUPBUTTON)
        ScrollOneItem(TRUE);
    else if (m_bScrollingDown && nFlags == SHBLC_ONDOWNBUTTON)
        ScrollOneItem(FALSE);
    if (bHideImage) ImageList_DragShowNolock(TRUE);
    if ((m_bScrollingUp && m_rectTopButton.IsRectEmpty()) || (m_bScrollingDown && m_rectBottomButton.IsRectEmpty()))
        StopScrolling();
}

/////////////////////////////////////////////////////////////////////////////
// Tooltips

INT_PTR COXSHBListCtrl::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    if (!(GetBarStyle() & SHBS_TOOLTIPS)) return -1;
    UINT nFlags = 0;
    const int nItem = HitTest(point, &nFlags, TRUE);
    if (nItem == -1 || nFlags == SHBLC_ONITEM) return -1;
    if (pTI == NULL) return nItem;
    CRect bounds;
    GetItemRect(nItem, bounds, LVIR_BOUNDS);
    pTI->hwnd = m_hWnd;
    pTI->rect = bounds;
    pTI->uId = (UINT_PTR)(nItem + 1);
    pTI->lpszText = LPSTR_TEXTCALLBACK;
    return nItem + 1;
}

BOOL COXSHBListCtrl::OnListNotify(NMHDR* pNMHDR, LRESULT& lResult)
{
    if (pNMHDR == NULL) return FALSE;
    if (pNMHDR->code == SHBEN_FINISHEDIT && pNMHDR->idFrom == SHB_IDCEDIT)
    {
        if (((NMSHBEDIT*)pNMHDR)->bSave)
        {
            CString strText;
            m_edit.GetWindowText(strText);
            if (Notify(SHBN_ENDITEMEDIT, m_nEditItem, (LPARAM)(LPCTSTR)strText) == 0)
            {
                LVITEM item = {};
                item.iSubItem = 0;
                item.pszText = const_cast<LPTSTR>((LPCTSTR)strText);
                SendMessage(LVM_SETITEMTEXTW, (WPARAM)m_nEditItem, (LPARAM)&item);
            }
        }
        m_nEditItem = -1;
        lResult = 0;
        return TRUE;
    }
    if (pNMHDR->code != TTN_NEEDTEXTA && pNMHDR->code != TTN_NEEDTEXTW) return FALSE;
    if (pNMHDR->idFrom == 0)
    {
        lResult = 0;
        return TRUE;
    }
    SHBINFOTIP tip;
    ZeroMemory(&tip, sizeof(tip));
    lResult = Notify(SHBN_GETITEMINFOTIP, (int)pNMHDR->idFrom - 1, (LPARAM)&tip);
    ShortcutBarInfoTipToToolTip(tip, pNMHDR);
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Context menu

LRESULT COXSHBListCtrl::OnPopulateContextMenu(SHBCONTEXTMENU* pMenu)
{
    if (pMenu == NULL || pMenu->pBar != m_pShortcutBar || pMenu->hGroup != m_hGroup || pMenu->pMenu == NULL) return 0;
    CPoint point = pMenu->ptScreen;
    ScreenToClient(&point);
    UINT nFlags = 0;
    const int nItem = HitTest(point, &nFlags, FALSE);
    if (nItem == -1 || nFlags == SHBLC_ONITEM || !(GetBarStyle() & SHBS_EDITITEMS)) return 0;
    const HMENU hMenu = pMenu->pMenu->GetSafeHmenu();
    if (::GetMenuItemCount(hMenu) > 0) ::AppendMenuW(hMenu, MF_SEPARATOR, 0, NULL);
    ::AppendMenuW(hMenu, MF_STRING, ID_SHB_RENAMEITEM, ShortcutBarMenuText(IDS_SHB_RENAMEITEM, L"Rename Item"));
    ::AppendMenuW(hMenu, MF_STRING, ID_SHB_REMOVEITEM, ShortcutBarMenuText(IDS_SHB_REMOVEITEM, L"Remove Item"));
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Label editing

COXSHBEdit* COXSHBListCtrl::EditLabel(int nItem)
{
    if (!(GetBarStyle() & SHBS_EDITITEMS)) return NULL;
    if (m_edit.IsEditing())
    {
        m_edit.FinishEdit(TRUE);
        m_nEditItem = -1;
    }
    const CString strText = GetItemText(nItem, 0);
    if (Notify(SHBN_BEGINITEMEDIT, nItem, (LPARAM)(LPCTSTR)strText) != 0) return NULL;

    CRect client;
    GetClientRect(client);
    CRect usable = client;
    usable.DeflateRect(0, kMargin);
    CRect label;
    if (!GetItemRect(nItem, label, LVIR_LABEL)) return NULL;
    if (label.IsRectEmpty())
    {
        // No text: the label a single space would take.
        CRect icon, cell;
        if (!GetItemRect(nItem, icon, LVIR_ICON) || !GetItemRect(nItem, cell, SHBLC_ENTIREITEM)) return NULL;
        label = CalcLabelRect(L" ", icon, cell.Width());
    }
    CRect inside;
    inside.IntersectRect(label, usable);
    if (label.IsRectEmpty() || inside != label) return NULL;
    const int nView = GetView();
    if (nView == SHB_VIEW_SMALLICON) label.OffsetRect(-2, 0);

    LOGFONT lf;
    CFont font;
    if (GetTextFont(lf)) font.CreateFontIndirect(&lf);

    SHB_EDITINFO info = {};
    info.nMask = SHBEIF_TEXT | SHBEIF_RECT | SHBEIF_BOUNDRECT | SHBEIF_STYLE | SHBEIF_ENLARGE | SHBEIF_SELRANGE |
                 SHBEIF_FONT | SHBEIF_MINRECT;
    info.pszText = strText;
    info.rect = label;
    info.bEnlarge = TRUE;
    info.nSelStart = 0;
    info.nSelEnd = -1;
    info.pFont = font.GetSafeHandle() != NULL ? &font : NULL;
    CRect bound, minimum = label;
    if (nView == SHB_VIEW_LARGEICON)
    {
        info.dwStyle = WS_BORDER | ES_MULTILINE | ES_CENTER | ES_AUTOVSCROLL;
        bound.SetRect(usable.left, label.top, usable.right, usable.bottom);
        if (minimum.Width() < 10)
        {
            minimum.left = (label.left + label.right - 10) / 2;
            minimum.right = minimum.left + 10;
            bound.left = std::min(bound.left, minimum.left);
            bound.right = std::max(bound.right, minimum.right);
        }
    }
    else
    {
        info.dwStyle = WS_BORDER | ES_AUTOHSCROLL;
        bound.SetRect(label.left, label.top, usable.right, label.bottom);
        if (minimum.Width() < 10) minimum.right = minimum.left + 10;
        bound.right = std::max(bound.right, minimum.right);
    }
    info.rectBound = bound;
    info.rectMin = minimum;
    if (!m_edit.StartEdit(&info)) return NULL;
    m_nEditItem = nItem;
    return &m_edit;
}
