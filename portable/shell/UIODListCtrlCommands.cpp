// The report list's user interaction: keyboard shortcuts and the command messages they post, the
// row and header menus with their commands, in-place editing of cells and headings, and the column
// layout kept in the application's profile or an archive.
#include "portable/shell/UIODListCtrl.h"

#include <vector>

// Turns keys, menus and finished edits into changes of the list, and stores the resulting layout.
// A shortcut key is posted as a command message, whose handler works on the selected rows and
// leaves what happens to hooks such as CanDeleteItem or ShowProperties. A popup menu works through
// two members set before it opens, m_PopupPoint and m_nHeaderMenuColumn, because its command
// arrives after the menu has closed. An in-place editor reports its text on losing the focus and
// then frees itself, and OnEndLabelEdit applies such a text if CanRenameItem agrees. Changes of
// view, row selection and column sizing are written through SaveProfile, which needs a section
// name from SetSection.
BEGIN_MESSAGE_MAP(CUIODListCtrl, CListCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_CONTEXTMENU()
    ON_WM_INITMENUPOPUP()
    ON_WM_DROPFILES()
    ON_MESSAGE(LVM_SETBKCOLOR, OnSetBkColor)
    ON_MESSAGE(LVM_SETTEXTBKCOLOR, OnSetTextBkColor)
    ON_MESSAGE(LVM_SETTEXTCOLOR, OnSetTextColor)
    ON_MESSAGE(LVM_SETIMAGELIST, OnSetImageList)
    ON_MESSAGE(LVM_DELETEITEM, OnDeleteItem)
    ON_MESSAGE(LVM_DELETEALLITEMS, OnDeleteAllItemsMsg)
    ON_MESSAGE(LVM_DELETECOLUMN, OnDeleteColumn)
    ON_MESSAGE(LVM_SETCOLUMNWIDTH, OnSetColumnWidth)
    ON_MESSAGE(WM_UI_CONTEXT_MENU, OnAppContextMenu)
    ON_MESSAGE(WM_UI_BACKSPACE, OnAppBackspace)
    ON_MESSAGE(WM_UI_RENAME, OnAppRename)
    ON_MESSAGE(WM_UI_REFRESH, OnAppRefresh)
    ON_MESSAGE(WM_UI_DELETE, OnAppDelete)
    ON_MESSAGE(WM_UI_PROPERTIES, OnAppProperties)
    ON_MESSAGE(WM_UI_COLUMN_RESIZED, OnColumnResized)
    ON_MESSAGE(WM_DD_DROP, OnDragDrop)
    ON_MESSAGE(WM_DD_DRAGOVER, OnDragOverMsg)
    ON_MESSAGE(WM_DD_DRAGENTER, OnDragEnterMsg)
    ON_MESSAGE(WM_DD_DRAGLEAVE, OnDragLeaveMsg)
    ON_MESSAGE(WM_DD_PREPAREDRAG, OnPrepareDragMsg)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTA, 0, 0xFFFF, OnToolTipText)
    ON_COMMAND_RANGE(ID_UI_VIEW_LARGEICONS, ID_UI_VIEW_LIST, OnViewCommand)
    ON_COMMAND(ID_UI_VIEW_GRIDLINES, OnToggleGridLines)
    ON_COMMAND(ID_UI_VIEW_CHECKBOXES, OnToggleCheckBoxes)
    ON_COMMAND(ID_UI_VIEW_HEADERDRAGDROP, OnToggleHeaderDragDrop)
    ON_COMMAND(ID_UI_VIEW_TRACK_SELECT, OnToggleTrackSelect)
    ON_COMMAND(ID_UI_VIEW_FULL_ROW_SELECTION, OnFullRowSelection)
    ON_COMMAND(ID_UI_VIEW_COLUMN_SIZING, OnColumnSizing)
    ON_COMMAND(ID_HEADER_REMOVE_COL, OnHeaderRemoveColumn)
    ON_COMMAND(ID_HEADER_EDIT_TEXT, OnHeaderEditText)
    ON_COMMAND(ID_HEADER_RESET, OnHeaderReset)
    ON_COMMAND(ID_UI_VIEW_EDIT_COLUMN, OnEditColumn)
END_MESSAGE_MAP()

/////////////////////////////////////////////////////////////////////////////
// Keyboard shortcuts

// The shortcut keys shared by the list and the tree: the command message a key posts, or 0. Only a
// key meant for the control's own window is a shortcut: the framework also passes the control the
// keys of its child windows, and its label and cell editors need Backspace, Delete and the rest as
// any text field does.
UINT ShortcutCommandFor(HWND hWnd, const MSG* pMsg)
{
    if (pMsg->hwnd != hWnd) return 0;
    // F10 and every key pressed with Alt arrive as WM_SYSKEYDOWN, so both messages must pass or
    // Shift+F10 and Alt+Enter would never be seen.
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return 0;
    switch (pMsg->wParam)
    {
        // The high bit of GetKeyState tells that Shift is down at this moment. F10 without it
        // answers 0 and keeps its usual task of activating the menu bar.
        case VK_F10: return (::GetKeyState(VK_SHIFT) & 0x8000) ? WM_UI_CONTEXT_MENU : 0;
        case VK_BACK: return WM_UI_BACKSPACE;
        case VK_DELETE: return WM_UI_DELETE;
        case VK_F2: return WM_UI_RENAME;
        case VK_F5: return WM_UI_REFRESH;
        // Enter counts only with Alt, which is what WM_SYSKEYDOWN tells here. Plain Enter answers
        // 0 and goes on to the normal handling.
        case VK_RETURN: return pMsg->message == WM_SYSKEYDOWN ? WM_UI_PROPERTIES : 0;
    }
    return 0;
}

// Posts the command rather than running it, so the handler starts only after this key has left
// message translation. A successful post returns nonzero, which ends the key's handling; if the
// post fails, the key is dispatched as usual.
BOOL CUIODListCtrl::PreTranslateMessage(MSG* pMsg)
{
    UINT nCommand = ShortcutCommandFor(m_hWnd, pMsg);
    if (nCommand != 0) return PostMessage(nCommand, 0, 0);
    return CListCtrl::PreTranslateMessage(pMsg);
}

LRESULT CUIODListCtrl::OnAppContextMenu(WPARAM, LPARAM)
{
    // Without a selection nItem stays -1 and the menu opens at the client area's origin.
    // GetItemPosition answers client coordinates, while ShowPopupMenu expects screen coordinates,
    // hence the conversion.
    int nItem = FirstSelected();
    CPoint pt(0, 0);
    if (nItem != -1) GetItemPosition(nItem, &pt);
    ClientToScreen(&pt);
    ShowPopupMenu(nItem, 0, pt.x, pt.y);
    return TRUE;
}

LRESULT CUIODListCtrl::OnAppBackspace(WPARAM, LPARAM)
{
    OnBackspace(FirstSelected());
    return TRUE;
}

LRESULT CUIODListCtrl::OnAppRename(WPARAM, LPARAM)
{
    // With nothing selected this sends -1, which a list view takes as a request to end label
    // editing, so no row is renamed.
    SendMessage(LVM_EDITLABEL, FirstSelected(), 0);
    return TRUE;
}

LRESULT CUIODListCtrl::OnAppRefresh(WPARAM, LPARAM)
{
    Refresh();
    return TRUE;
}

LRESULT CUIODListCtrl::OnAppDelete(WPARAM, LPARAM)
{
    DeleteSelected();
    return TRUE;
}

LRESULT CUIODListCtrl::OnAppProperties(WPARAM, LPARAM)
{
    for (int nItem = GetNextItem(-1, LVNI_SELECTED); nItem != -1; nItem = GetNextItem(nItem, LVNI_SELECTED))
        ShowProperties(nItem);
    return TRUE;
}

// Works in two passes because a deletion moves the rows below it up. The first pass only marks the
// row objects CanDeleteItem agrees to, while the indexes are still stable; the second deletes what
// is marked. The base CanDeleteItem refuses every row, so a list must override it before Delete
// removes anything.
void CUIODListCtrl::DeleteSelected()
{
    int nLast = -1;
    for (int nItem = GetNextItem(-1, LVNI_SELECTED); nItem != -1; nItem = GetNextItem(nItem, LVNI_SELECTED))
    {
        if (CanDeleteItem(nItem))
        {
            CUIListCtrlData* pData = GetRowData(nItem);
            if (pData != NULL) pData->SetDeleted(TRUE);
        }
        nLast = nItem;
    }
    // Starts again from the first selected row each time, since indexes change with each deletion:
    // with rows 2 and 4 selected, deleting 2 turns 4 into 3, and the new search finds it there.
    for (int nItem = FirstSelected(); nItem != -1 && GetItemCount() > 0; nItem = FirstSelected())
    {
        CUIListCtrlData* pData = GetRowData(nItem);
        bool bDeleted = pData != NULL && pData->IsDeleted() && DeleteItem(nItem);
        // A row that stays must lose its selection, or FirstSelected would answer the same row for
        // ever and the loop would not end.
        if (!bDeleted) SetItemState(nItem, 0, LVIS_SELECTED);
    }
    if (nLast != -1)
    {
        EnsureVisible(nLast, FALSE);
        if (GetItemCount() > 0) SetItemState(nLast, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

/////////////////////////////////////////////////////////////////////////////
// Menus

void CUIODListCtrl::OnContextMenu(CWnd*, CPoint point)
{
    CPoint ptClient(point);
    ScreenToClient(&ptClient);
    int nCol = 0;
    int nItem = HitTestEx(ptClient, &nCol);
    // HitTestEx has two negative answers that differ here: -2 shows no menu at all, while -1 goes
    // on to ShowPopupMenu as "no row".
    if (nItem == -2) return;
    ShowPopupMenu(nItem, nCol, point.x, point.y);
}

// Offers the loaded base menu to OnPopupMenu first and tracks it only if that hook answers FALSE.
// The hook is called even when menu 204 could not be loaded, so an override must accept a NULL
// menu. Coordinates are screen coordinates.
void CUIODListCtrl::ShowPopupMenu(int nItem, int nCol, int x, int y)
{
    CMenu menu;
    BOOL bLoaded = menu.LoadMenu(IDR_UI_LISTCTRL_MENU);
    CMenu* pPopup = bLoaded ? menu.GetSubMenu(0) : NULL;
    // The point (0, 0) tells OnInitMenuPopup to leave a menu alone. It is set before the hook, so
    // that a menu the hook tracks on this list does not get the base menu's checks and greyed
    // items; the real point is set only for the base menu.
    m_PopupPoint = CPoint(0, 0);
    if (OnPopupMenu(nItem, nCol, pPopup, x, y)) return;
    if (pPopup == NULL) return;
    m_PopupPoint = CPoint(x, y);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, this);
}

// TRUE means the menu has been dealt with and the base menu must not follow. With several rows
// selected the answer is TRUE even if no menu could be shown, so the base menu appears only for a
// single selected row or none. The configured menus open only on a row and in column 0; the number
// of selected rows, not the row clicked, picks between them.
BOOL CUIODListCtrl::OnPopupMenu(int nItem, int nCol, CMenu*, int x, int y)
{
    int nFirst = GetNextItem(-1, LVNI_SELECTED);
    int nSecond = nFirst == -1 ? -1 : GetNextItem(nFirst, LVNI_SELECTED);
    UINT nMenuId = nSecond != -1 ? m_nMultiMenuId : m_nSingleMenuId;
    if (nMenuId == 0 || nCol != 0 || nItem == -1) return nSecond != -1;
    CMenu menu;
    if (!menu.LoadMenu(nMenuId)) return nSecond != -1;
    CMenu* pPopup = menu.GetSubMenu(0);
    // The chosen window receives the menu's commands. Once defaulted to the list it stays so until
    // SetPopupWnd is called again.
    if (m_pPopupWnd == NULL) m_pPopupWnd = this;
    if (pPopup != NULL) pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, x, y, m_pPopupWnd);
    return TRUE;
}

BOOL CUIODListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    if (pNMHDR->idFrom == 0 && m_HeaderCtrl.m_hWnd != NULL && pNMHDR->hwndFrom == m_HeaderCtrl.m_hWnd)
    {
        switch (pNMHDR->code)
        {
            case NM_RCLICK:
            {
                CPoint ptScreen(GetCurrentMessage()->pt);
                CPoint pt(ptScreen);
                m_HeaderCtrl.ScreenToClient(&pt);
                // Reset first, so that a click right of the last heading leaves -1 and not the
                // column of an earlier menu. The search ends at the match or when GetItemRect
                // fails past the last item.
                m_nHeaderMenuColumn = -1;
                CRect rc;
                for (int i = 0; m_HeaderCtrl.GetItemRect(i, &rc); ++i)
                {
                    if (rc.PtInRect(pt))
                    {
                        m_nHeaderMenuColumn = i;
                        break;
                    }
                }
                CMenu menu;
                if (menu.LoadMenu(IDR_UI_HEADER_MENU))
                {
                    CMenu* pPopup = menu.GetSubMenu(0);
                    if (pPopup != NULL)
                    {
                        m_PopupPoint = ptScreen;
                        // The menu command is posted to the list and handled after this call
                        // returns. The column found above must therefore stay in the member; the
                        // header command handlers set it back to -1.
                        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
                    }
                }
                break;
            }
            case HDN_BEGINTRACKA:
            case HDN_BEGINTRACKW:
                // A result of 1 with TRUE returned tells the header to refuse the drag, which is
                // how a list with column sizing switched off keeps its widths.
                if (!m_bColumnSizing)
                {
                    *pResult = 1;
                    return TRUE;
                }
                break;
            case HDN_ENDTRACKA:
            case HDN_ENDTRACKW:
            {
                NMHEADER* pHeader = reinterpret_cast<NMHEADER*>(pNMHDR);
                // Posted, not called, because the header sends this notification before it has
                // taken the new width. By the time OnColumnResized runs, GetColumnWidth answers
                // the width the user chose.
                if (m_bColumnSizing && pHeader->pitem != NULL && (pHeader->pitem->mask & HDI_WIDTH))
                    PostMessage(WM_UI_COLUMN_RESIZED, reinterpret_cast<WPARAM>(pNMHDR->hwndFrom), pHeader->iItem);
                break;
            }
        }
    }
    return CListCtrl::OnNotify(wParam, lParam, pResult);
}

LRESULT CUIODListCtrl::OnColumnResized(WPARAM, LPARAM lParam)
{
    int nCol = static_cast<int>(lParam);
    // The layout arrays can be shorter than the list's columns, or absent, so both tests are
    // needed before writing.
    if (m_pColWidths != NULL && HasLayoutFor(nCol)) m_pColWidths[nCol] = GetColumnWidth(nCol);
    CWnd* pParent = GetParent();
    if (pParent != NULL) pParent->SendMessage(WM_UI_COLUMN_WIDTH_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), lParam);
    return 0;
}

// Brings the list's own popup menus up to date each time one opens. The header menu is recognised
// by its first item and returns early; for the other the items are greyed and checked from the
// current styles and flags. A zero m_PopupPoint leaves the menu untouched.
void CUIODListCtrl::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    CListCtrl::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    if (m_PopupPoint == CPoint(0, 0) || pPopupMenu == NULL) return;
    if (pPopupMenu->GetMenuItemID(0) == ID_HEADER_REMOVE_COL)
    {
        if (m_nHeaderMenuColumn == -1)
        {
            pPopupMenu->EnableMenuItem(ID_HEADER_EDIT_TEXT, MF_BYCOMMAND | MF_GRAYED);
            pPopupMenu->EnableMenuItem(ID_HEADER_RESET, MF_BYCOMMAND | MF_GRAYED);
        }
        return;
    }
    const DWORD dwView = GetStyle() & LVS_TYPEMASK;
    const bool bReport = dwView == LVS_REPORT;
    if (!bReport)
        for (UINT id :
             {ID_UI_VIEW_FULL_ROW_SELECTION, ID_UI_VIEW_GRIDLINES, ID_UI_VIEW_COLUMN_SIZING, ID_UI_VIEW_HEADERDRAGDROP})
            pPopupMenu->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
    // The same three conditions decide whether a cell can be edited: report view, cell editing
    // switched on and the label editing style. EditSubLabel tests the last two again, as it can
    // also be called directly.
    const bool bEdit = bReport && m_bEditSubItems && (GetStyle() & LVS_EDITLABELS);
    pPopupMenu->EnableMenuItem(ID_UI_VIEW_EDIT_COLUMN, MF_BYCOMMAND | (bEdit ? MF_ENABLED : MF_GRAYED));
    if (GetStyle() & LVS_OWNERDRAWFIXED) pPopupMenu->EnableMenuItem(ID_UI_VIEW_CHECKBOXES, MF_BYCOMMAND | MF_GRAYED);
    UINT nCurrent = ID_UI_VIEW_DETAILS;
    switch (dwView)
    {
        case LVS_ICON: nCurrent = ID_UI_VIEW_LARGEICONS; break;
        case LVS_SMALLICON: nCurrent = ID_UI_VIEW_SMALLICONS; break;
        case LVS_LIST: nCurrent = ID_UI_VIEW_LIST; break;
    }
    pPopupMenu->CheckMenuRadioItem(ID_UI_VIEW_LARGEICONS, ID_UI_VIEW_LIST, nCurrent, MF_BYCOMMAND);
    const DWORD dwEx = GetExtendedStyle();
    auto check = [pPopupMenu](UINT id, bool on)
    {
        pPopupMenu->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    check(ID_UI_VIEW_FULL_ROW_SELECTION, m_bFullRowSel != FALSE);
    check(ID_UI_VIEW_COLUMN_SIZING, m_bColumnSizing != FALSE);
    check(ID_UI_VIEW_HEADERDRAGDROP, (dwEx & LVS_EX_HEADERDRAGDROP) != 0);
    check(ID_UI_VIEW_GRIDLINES, (dwEx & LVS_EX_GRIDLINES) != 0);
    check(ID_UI_VIEW_CHECKBOXES, (dwEx & LVS_EX_CHECKBOXES) != 0);
    check(ID_UI_VIEW_TRACK_SELECT, (dwEx & LVS_EX_TRACKSELECT) != 0);
}

/////////////////////////////////////////////////////////////////////////////
// Commands

void CUIODListCtrl::OnViewCommand(UINT nID)
{
    static const DWORD views[] = {LVS_ICON, LVS_SMALLICON, LVS_REPORT, LVS_LIST};
    DWORD dwView = views[nID - ID_UI_VIEW_LARGEICONS];
    if (ModifyStyle(LVS_TYPEMASK, dwView)) SaveProfile();
}

void CUIODListCtrl::ToggleExtendedStyle(DWORD dwFlag)
{
    SetExtendedStyleFlag(dwFlag, (GetExtendedStyle() & dwFlag) == 0);
}

void CUIODListCtrl::OnToggleGridLines() { ToggleExtendedStyle(LVS_EX_GRIDLINES); }
void CUIODListCtrl::OnToggleCheckBoxes() { ToggleExtendedStyle(LVS_EX_CHECKBOXES); }
void CUIODListCtrl::OnToggleHeaderDragDrop() { ToggleExtendedStyle(LVS_EX_HEADERDRAGDROP); }
void CUIODListCtrl::OnToggleTrackSelect() { ToggleExtendedStyle(LVS_EX_TRACKSELECT); }

void CUIODListCtrl::OnFullRowSelection() { SetFullRowSelection(!m_bFullRowSel); }

void CUIODListCtrl::OnColumnSizing()
{
    m_bColumnSizing = !m_bColumnSizing;
    SaveProfile();
}

// Hides the column by giving it width 0 and keeps it in the list, so column indexes and row texts
// stay valid.
void CUIODListCtrl::OnHeaderRemoveColumn()
{
    if (m_nHeaderMenuColumn != -1)
    {
        int nWidth = GetColumnWidth(m_nHeaderMenuColumn);
        // A column already hidden is skipped; otherwise its remembered width would be replaced by
        // 0 and OnHeaderReset could not bring it back.
        if (nWidth != 0)
        {
            if (m_pColWidths != NULL && HasLayoutFor(m_nHeaderMenuColumn)) m_pColWidths[m_nHeaderMenuColumn] = nWidth;
            SetColumnWidth(m_nHeaderMenuColumn, 0);
        }
    }
    m_nHeaderMenuColumn = -1;
}

void CUIODListCtrl::OnHeaderReset()
{
    if (m_pColWidths != NULL)
        for (int i = 0; HasLayoutFor(i); ++i) SetColumnWidth(i, LOWORD(m_pColWidths[i]));
    m_nHeaderMenuColumn = -1;
}

void CUIODListCtrl::OnHeaderEditText()
{
    if (m_nHeaderMenuColumn != -1) EditHeaderText(m_nHeaderMenuColumn);
    m_nHeaderMenuColumn = -1;
}

void CUIODListCtrl::OnEditColumn()
{
    // The command comes after the menu has closed, when the mouse may be elsewhere, so the cell is
    // found again from the point where the menu opened. Only the focused row and columns after the
    // first qualify.
    CPoint pt(m_PopupPoint);
    ScreenToClient(&pt);
    int nCol = 0;
    int nItem = HitTestEx(pt, &nCol);
    if (nItem >= 0 && (GetItemState(nItem, LVIS_FOCUSED) & LVIS_FOCUSED) && nCol > 0) EditSubLabel(nItem, nCol);
}

void CUIODListCtrl::SetViewType(DWORD dwViewType, UINT nSwpFlags)
{
    if (ModifyStyle(LVS_TYPEMASK, dwViewType & LVS_TYPEMASK, nSwpFlags)) SaveProfile();
}

DWORD CUIODListCtrl::SetExtendedStyleFlag(DWORD dwFlag, BOOL bOn)
{
    DWORD dwOld = GetExtendedStyle();
    DWORD dwNew = bOn ? (dwOld | dwFlag) : (dwOld & ~dwFlag);
    DWORD dwPrevious = static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, dwNew));
    if (dwPrevious != 0) SaveProfile();
    return dwPrevious;
}

void CUIODListCtrl::SetFullRowSelection(BOOL bOn)
{
    // Both values are reduced to true or false before comparing, since any nonzero BOOL means on:
    // 1 and 2 count as equal and nothing is redrawn or saved.
    if ((m_bFullRowSel != FALSE) == (bOn != FALSE)) return;
    m_bFullRowSel = bOn;
    // An owner-drawn list keeps the setting in m_bFullRowSel only; other lists also need the
    // control's own style. The message is sent directly, not through SetExtendedStyleFlag, so the
    // profile is written once, at the end.
    if (!(GetStyle() & LVS_OWNERDRAWFIXED))
    {
        DWORD dwEx = GetExtendedStyle();
        SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                    bOn ? (dwEx | LVS_EX_FULLROWSELECT) : (dwEx & ~LVS_EX_FULLROWSELECT));
    }
    int nItem = FirstSelected();
    if (nItem != -1) RedrawRow(nItem);
    SaveProfile();
}

/////////////////////////////////////////////////////////////////////////////
// In-place editing

CInPlaceEdit* CUIODListCtrl::EditSubLabel(int nItem, int nCol)
{
    // The row is scrolled into view before anything is measured, since that can move its
    // rectangle.
    if (!m_bEditSubItems || !(GetStyle() & LVS_EDITLABELS) || !EnsureVisible(nItem, TRUE)) return NULL;
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader == NULL || pHeader->m_hWnd == NULL) return NULL;
    if (nCol >= pHeader->GetItemCount() || GetColumnWidth(nCol) < 5) return NULL;
    int offset = 0;
    for (int i = 0; i < nCol; ++i) offset += GetColumnWidth(i);
    CRect rect;
    GetItemRect(nItem, &rect, LVIR_BOUNDS);
    CRect rcClient;
    GetClientRect(&rcClient);
    // Scrolls sideways when the cell starts outside the client area. With the row at 0, a cell
    // offset of 450 and a client width of 400, the list scrolls by 450 and rect.left becomes -450,
    // so the cell now starts at 0. The rectangle was read before the scroll and must be corrected
    // by hand.
    if (offset + rect.left < 0 || offset + rect.left > rcClient.right)
    {
        CSize size(offset + rect.left, 0);
        Scroll(size);
        rect.left -= size.cx;
    }
    LVCOLUMN lvc;
    ZeroMemory(&lvc, sizeof(lvc));
    lvc.mask = LVCF_FMT;
    GetColumn(nCol, &lvc);
    DWORD dwAlign = ES_LEFT;
    if ((lvc.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT)
        dwAlign = ES_RIGHT;
    else if ((lvc.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER)
        dwAlign = ES_CENTER;
    // With the row at 0, an offset of 100 and a column width of 80, the editor runs from 104 to
    // 104 + 80 - 3 = 181. The next line cuts it at the client edge if the column reaches further.
    rect.left += offset + 4;
    rect.right = rect.left + GetColumnWidth(nCol) - 3;
    if (rect.right > rcClient.right) rect.right = rcClient.right;
    DWORD dwStyle = WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | dwAlign;
    CInPlaceEdit* pEdit = new CInPlaceEdit(nItem, nCol, GetItemText(nItem, nCol));
    if (!pEdit->Create(dwStyle, rect, this, static_cast<UINT>(-1)))
    {
        delete pEdit;
        return NULL;
    }
    return pEdit;
}

void CUIODListCtrl::EditHeaderText(int nCol)
{
    CHeaderCtrl* pHeader = GetHeaderCtrl();
    if (pHeader == NULL || pHeader->m_hWnd == NULL) return;
    std::vector<wchar_t> buffer(256);
    HDITEM hdi;
    for (;;)
    {
        ZeroMemory(&hdi, sizeof(hdi));
        hdi.mask = HDI_WIDTH | HDI_TEXT;
        hdi.pszText = buffer.data();
        hdi.cchTextMax = static_cast<int>(buffer.size());
        buffer[0] = 0;
        if (!pHeader->GetItem(nCol, &hdi)) return;
        // A text that fills the buffer may have been cut, so the buffer is doubled and the item
        // read again: 255 characters in 256 places cause another round with 512. Only a text with
        // room to spare is taken as complete.
        if (static_cast<int>(wcslen(buffer.data())) < static_cast<int>(buffer.size()) - 1) break;
        buffer.resize(buffer.size() * 2);
    }
    int left = 0;
    for (int i = 0; i < nCol && m_pColWidths != NULL && HasLayoutFor(i); ++i) left += m_pColWidths[i];
    CRect rect(left, 0, left + hdi.cxy, ::GetSystemMetrics(SM_CXHSCROLL));
    // Row -1 marks a heading; OnEndLabelEdit uses it to tell a column rename from a cell edit.
    CInPlaceEdit* pEdit = new CInPlaceEdit(-1, nCol, buffer.data());
    if (!pEdit->Create(WS_BORDER | WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, this, static_cast<UINT>(-1)))
        delete pEdit;
}

void CUIODListCtrl::ReplaceInHeadings(LPCTSTR pszOld, LPCTSTR pszNew)
{
    if (pszOld == NULL || *pszOld == 0) return;
    int at = m_strHeadings.Find(pszOld);
    if (at == -1) return;
    m_strHeadings = m_strHeadings.Left(at) + pszNew + m_strHeadings.Mid(at + static_cast<int>(wcslen(pszOld)));
}

// Applies a finished edit if CanRenameItem allows it; the base hook refuses, so a list must
// override it for edits to take effect. A NULL text means the edit was cancelled and changes
// nothing. The row number separates the two cases: -1 renames a heading, any other row sets a
// cell's text.
BOOL CUIODListCtrl::OnEndLabelEdit(NMLVDISPINFO* pDispInfo, LRESULT* pResult)
{
    *pResult = 0;
    if (pDispInfo->item.pszText == NULL) return TRUE;
    CString sText = pDispInfo->item.pszText;
    const int nItem = pDispInfo->item.iItem, nCol = pDispInfo->item.iSubItem;
    if (nItem == -1)
    {
        CHeaderCtrl* pHeader = GetHeaderCtrl();
        if (pHeader == NULL) return TRUE;
        wchar_t old[512] = {};
        HDITEM hdi;
        ZeroMemory(&hdi, sizeof(hdi));
        hdi.mask = HDI_TEXT;
        hdi.pszText = old;
        hdi.cchTextMax = 511;
        // The old heading has to be read before SetItem replaces it, because ReplaceInHeadings
        // searches the stored headings text for it.
        pHeader->GetItem(nCol, &hdi);
        // A refused rename leaves the stored headings as they were.
        if (CanRenameItem(-1, nCol, sText))
        {
            ReplaceInHeadings(old, sText);
            hdi.mask = HDI_TEXT;
            hdi.pszText = const_cast<LPWSTR>(static_cast<LPCWSTR>(sText));
            pHeader->SetItem(nCol, &hdi);
        }
        return TRUE;
    }
    if (CanRenameItem(nItem, nCol, sText)) SetItemText(nItem, nCol, static_cast<LPCTSTR>(sText), e_Text);
    return TRUE;
}

IMPLEMENT_DYNAMIC(CInPlaceEdit, CEdit)

BEGIN_MESSAGE_MAP(CInPlaceEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_KILLFOCUS()
    ON_WM_CHAR()
END_MESSAGE_MAP()

CInPlaceEdit::CInPlaceEdit(int iItem, int iSubItem, LPCTSTR sInitText)
    : m_iItem(iItem), m_iSubItem(iSubItem), m_sInitText(sInitText), m_bESC(FALSE)
{
}

CInPlaceEdit::~CInPlaceEdit() {}

// The object must come from new and is freed together with its window. Nothing may touch it after
// DestroyWindow.
void CInPlaceEdit::PostNcDestroy() { delete this; }

// Takes over the list's font, selects the whole text so that typing replaces it, and takes the
// focus at once. The focus matters beyond typing, as losing it is what ends the edit.
int CInPlaceEdit::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CEdit::OnCreate(lpCreateStruct) == -1) return -1;
    CWnd* pParent = GetParent();
    if (pParent != NULL) SetFont(pParent->GetFont());
    SetWindowText(m_sInitText);
    SetFocus();
    SetSel(0, -1);
    SendMessage(EM_SCROLLCARET, 0, 0);
    return 0;
}

// Sends Enter, Escape and Delete straight to the editor and returns TRUE, which keeps parent
// windows from translating them first. A dialog would otherwise take Enter and Escape as its
// default and cancel buttons.
BOOL CInPlaceEdit::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE ||
                                        pMsg->wParam == VK_DELETE || ::GetKeyState(VK_CONTROL) != 0))
    {
        ::TranslateMessage(pMsg);
        ::DispatchMessage(pMsg);
        return TRUE;
    }
    return CEdit::PreTranslateMessage(pMsg);
}

void CInPlaceEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_ESCAPE || nChar == VK_RETURN)
    {
        // The flag must be set before the focus moves, since OnKillFocus reads it to choose
        // between the text and NULL.
        if (nChar == VK_ESCAPE) m_bESC = TRUE;
        CWnd* pParent = GetParent();
        // Moving the focus runs OnKillFocus before this call returns, and that destroys the window
        // and deletes this object. No member may be used afterwards, hence the immediate return.
        if (pParent != NULL) pParent->SetFocus();
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
    // Grow with the text, up to the parent's client edge.
    CString text;
    GetWindowText(text);
    CWindowDC dc(this);
    CWnd* pParent = GetParent();
    CFont* pFont = pParent != NULL ? pParent->GetFont() : NULL;
    // A new device context holds the system font, so the list's font has to be selected for the
    // measured width to match what the editor shows.
    CFont* pOld = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    CSize size = dc.GetTextExtent(text);
    if (pOld != NULL) dc.SelectObject(pOld);
    size.cx += 5;
    CRect rcClient;
    GetClientRect(&rcClient);
    // The editor only grows. A text 120 wide needs 125; a client width of 100 is too small, so the
    // window becomes 125 wide, or less if the parent's right edge comes first.
    if (rcClient.Width() < size.cx && pParent != NULL)
    {
        CRect rcParent;
        pParent->GetClientRect(&rcParent);
        CRect rect;
        GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
        rect.right = rect.left + size.cx;
        if (rect.right > rcParent.right) rect.right = rcParent.right;
        MoveWindow(&rect);
    }
}

// Every end of an edit comes through here, whether by Enter, Escape or a click elsewhere, so
// leaving the editor without Escape keeps the text. The notification names the list as its sender,
// as for the list view's own label editing.
void CInPlaceEdit::OnKillFocus(CWnd* pNewWnd)
{
    CEdit::OnKillFocus(pNewWnd);
    CString text;
    GetWindowText(text);
    CWnd* pList = GetParent();
    if (pList != NULL)
    {
        NMLVDISPINFO dispinfo;
        ZeroMemory(&dispinfo, sizeof(dispinfo));
        dispinfo.hdr.hwndFrom = pList->m_hWnd;
        dispinfo.hdr.idFrom = GetDlgCtrlID();
        dispinfo.hdr.code = LVN_ENDLABELEDITW;
        dispinfo.item.mask = LVIF_TEXT;
        dispinfo.item.iItem = m_iItem;
        dispinfo.item.iSubItem = m_iSubItem;
        dispinfo.item.pszText = m_bESC ? NULL : const_cast<LPWSTR>(static_cast<LPCWSTR>(text));
        dispinfo.item.cchTextMax = text.GetLength();
        CWnd* pOwner = pList->GetParent();
        // Sent, not posted: the text pointer refers to a local string that is gone when this
        // method returns, so a receiver has to copy what it wants to keep.
        if (pOwner != NULL) pOwner->SendMessage(WM_NOTIFY, pList->GetDlgCtrlID(), reinterpret_cast<LPARAM>(&dispinfo));
    }
    // Must stay the last statement, because PostNcDestroy deletes the object during this call.
    DestroyWindow();
}

/////////////////////////////////////////////////////////////////////////////
// The stored layout

void CUIODListCtrl::SetSection(LPCTSTR pszSection)
{
    if (pszSection == NULL)
    {
        m_strSection.Empty();
        return;
    }
    SaveProfile();
    m_strSection = CString(L"UIODListControl\\") + pszSection;
}

void CUIODListCtrl::SaveProfile()
{
    CWinApp* pApp = AfxGetApp();
    if (m_strSection.IsEmpty() || pApp == NULL) return;
    // The live window is asked when there is one; before creation the members hold the values,
    // perhaps from LoadProfile or an archive.
    const DWORD dwStyle = m_hWnd != NULL ? GetExtendedStyle() : m_dwExStyle;
    const DWORD dwView = m_hWnd != NULL ? (GetStyle() & LVS_TYPEMASK) : m_dwViewType;
    pApp->WriteProfileString(m_strSection, L"Headings", m_strHeadings);
    pApp->WriteProfileInt(m_strSection, L"Style", static_cast<int>(dwStyle));
    pApp->WriteProfileInt(m_strSection, L"RowSelection", m_bFullRowSel);
    pApp->WriteProfileInt(m_strSection, L"ViewType", static_cast<int>(dwView));
    pApp->WriteProfileInt(m_strSection, L"ColumnSizing", m_bColumnSizing);
    pApp->WriteProfileInt(m_strSection, L"Columns", m_nColumns);
    pApp->WriteProfileInt(m_strSection, L"SortColumn", m_nSortColumn);
    if (m_nColumns <= 0) return;
    // Arrays made for another number of columns cannot be indexed up to m_nColumns, so they are
    // dropped first. The order array is then rebuilt as 0, 1, 2 and so on, and filled from the
    // window if it exists.
    if (m_nLayoutColumns != m_nColumns)
    {
        delete[] m_pColOrder;
        delete[] m_pColWidths;
        m_pColOrder = m_pColWidths = NULL;
        m_nLayoutColumns = m_nColumns;
    }
    if (m_pColOrder == NULL)
    {
        m_pColOrder = new int[m_nColumns];
        for (int i = 0; i < m_nColumns; ++i) m_pColOrder[i] = i;
    }
    if (m_hWnd != NULL) GetColumnOrderArray(m_pColOrder, m_nColumns);
    for (int i = 0; i < m_nColumns; ++i)
    {
        CString key;
        key.Format(L"%s%d", L"ColumnOrder", i + 1);
        pApp->WriteProfileInt(m_strSection, key, m_pColOrder[i]);
        if (m_pColWidths != NULL)
        {
            key.Format(L"%s%d", L"ColumnWidths", i + 1);
            pApp->WriteProfileInt(m_strSection, key, m_pColWidths[i]);
        }
    }
}

// Only fills the members; it does not change an existing window. Most missing values keep the
// member's present setting, but missing headings become empty, and without a positive column count
// the old arrays stay.
void CUIODListCtrl::LoadProfile()
{
    CWinApp* pApp = AfxGetApp();
    if (m_strSection.IsEmpty() || pApp == NULL) return;
    m_strHeadings = pApp->GetProfileString(m_strSection, L"Headings", L"");
    m_dwExStyle = pApp->GetProfileInt(m_strSection, L"Style", static_cast<int>(m_dwExStyle));
    m_bFullRowSel = pApp->GetProfileInt(m_strSection, L"RowSelection", m_bFullRowSel);
    m_dwViewType = pApp->GetProfileInt(m_strSection, L"ViewType", static_cast<int>(m_dwViewType));
    m_bColumnSizing = pApp->GetProfileInt(m_strSection, L"ColumnSizing", m_bColumnSizing);
    m_nSortColumn = static_cast<int>(pApp->GetProfileInt(m_strSection, L"SortColumn", m_nSortColumn));
    int nCols = static_cast<int>(pApp->GetProfileInt(m_strSection, L"Columns", 0));
    if (nCols <= 0) return;
    delete[] m_pColOrder;
    delete[] m_pColWidths;
    m_pColOrder = new int[nCols];
    m_pColWidths = new int[nCols];
    // Records the stored count, which may differ from m_nColumns. HasLayoutFor checks an index
    // against both for this reason.
    m_nLayoutColumns = nCols;
    for (int i = 0; i < nCols; ++i)
    {
        CString key;
        key.Format(L"%s%d", L"ColumnOrder", i + 1);
        m_pColOrder[i] = static_cast<int>(pApp->GetProfileInt(m_strSection, key, 0));
        key.Format(L"%s%d", L"ColumnWidths", i + 1);
        m_pColWidths[i] = static_cast<int>(pApp->GetProfileInt(m_strSection, key, 0));
    }
}

// Storing and loading must keep the same sequence: headings, column count, an order and width pair
// for each column, then extended style, row selection, view and column sizing. Two columns thus
// give 1 + 2 * 2 + 4 = 9 DWORDs after the headings. Loading sets members only and does not alter
// an existing window.
void CUIODListCtrl::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_strHeadings;
        ar << static_cast<DWORD>(m_nColumns);
        std::vector<int> order(m_nColumns > 0 ? m_nColumns : 0);
        if (m_nColumns > 0 && m_hWnd != NULL) GetColumnOrderArray(order.data(), m_nColumns);
        for (int i = 0; i < m_nColumns; ++i)
        {
            ar << static_cast<DWORD>(order[i]);
            ar << static_cast<DWORD>(m_hWnd != NULL ? GetColumnWidth(i) : 0);
        }
        ar << static_cast<DWORD>(m_hWnd != NULL ? GetExtendedStyle() : m_dwExStyle);
        ar << static_cast<DWORD>(m_bFullRowSel);
        ar << static_cast<DWORD>(m_hWnd != NULL ? (GetStyle() & LVS_TYPEMASK) : m_dwViewType);
        ar << static_cast<DWORD>(m_bColumnSizing);
        return;
    }
    CString headings;
    ar >> headings;
    DWORD nCols = 0;
    ar >> nCols;
    // The count comes from the archive and sizes the vectors below, so more than 65536 columns is
    // refused before any memory is requested for them.
    if (nCols > 0x10000) ::AfxThrowArchiveException(CArchiveException::badIndex);
    std::vector<int> order(nCols), widths(nCols);
    for (DWORD i = 0; i < nCols; ++i)
    {
        DWORD value = 0;
        ar >> value;
        order[i] = static_cast<int>(value);
        ar >> value;
        widths[i] = static_cast<int>(value);
    }
    DWORD dwStyle = 0, dwFullRow = 0, dwView = 0, dwSizing = 0;
    // CArchive throws when data runs out. Everything read so far is in local variables, so a short
    // archive leaves the list's members as they were.
    ar >> dwStyle >> dwFullRow >> dwView >> dwSizing;
    // Only a complete archive replaces anything.
    m_strHeadings = headings;
    delete[] m_pColOrder;
    delete[] m_pColWidths;
    m_pColOrder = nCols > 0 ? new int[nCols] : NULL;
    m_pColWidths = nCols > 0 ? new int[nCols] : NULL;
    m_nLayoutColumns = static_cast<int>(nCols);
    for (DWORD i = 0; i < nCols; ++i)
    {
        m_pColOrder[i] = order[i];
        m_pColWidths[i] = widths[i];
    }
    m_dwExStyle = dwStyle;
    m_bFullRowSel = static_cast<BOOL>(dwFullRow);
    m_dwViewType = dwView;
    m_bColumnSizing = static_cast<BOOL>(dwSizing);
}
