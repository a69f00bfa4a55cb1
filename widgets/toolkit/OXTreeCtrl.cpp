// The multi-column tree: creation and styles, items and their rows, item data and notifications.
#include "widgets/toolkit/OXTreeCtrl.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(COXTreeCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(COXTreeCtrl, CListCtrl)
    ON_WM_MEASUREITEM_REFLECT()
    ON_WM_STYLECHANGED()
    ON_WM_PARENTNOTIFY()
    ON_WM_DESTROY()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_NOTIFY_REFLECT_EX(NM_SETFOCUS, &COXTreeCtrl::OnSetFocusReflect)
    ON_NOTIFY_REFLECT_EX(NM_KILLFOCUS, &COXTreeCtrl::OnKillFocusReflect)
    ON_NOTIFY_REFLECT_EX(LVN_BEGINLABELEDIT, &COXTreeCtrl::OnBeginLabelEdit)
    ON_NOTIFY_REFLECT_EX(LVN_ENDLABELEDIT, &COXTreeCtrl::OnEndLabelEdit)
    ON_MESSAGE(WM_OX_TREE_FITCOLUMNS, &COXTreeCtrl::OnFitColumns)
    ON_MESSAGE(WM_OX_GETITEMTIPINFO, &COXTreeCtrl::OnGetItemTipInfo)
END_MESSAGE_MAP()

const AFX_MSGMAP* COXTreeCtrl::GetBaseMessageMap() const { return CListCtrl::GetThisMessageMap(); }

COXTreeCtrl::COXTreeCtrl()
    : m_bInit(FALSE), m_nEditColumn(0), m_pActiveEditWnd(NULL), m_ptLastClick(0, 0), m_dwTCStyle(0), m_dwExStyle(0),
      m_nIndent(15), m_nItemHeight(0), m_hDropHilite(NULL), m_clrHorzGrid(0), m_clrVertGrid(0), m_bTipsPending(TRUE),
      m_nRedrawLock(0), m_nSearchTimer(0), m_rows(this), m_bCreating(FALSE)
{
    // The root has no row that a user could open, so it starts expanded; its children are the
    // top-level rows.
    m_xtiRoot.SetExpanded(TRUE);
}

COXTreeCtrl::~COXTreeCtrl()
{
    // The rows go with the window; the items are this object's.
    while (m_xtiRoot.m_pFirstChild != NULL) delete m_xtiRoot.m_pFirstChild;
}

// ---- creation and styles ------------------------------------------------------------------------

BOOL COXTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwExStyle)
{
    // The low word holds the tree's own TVS_ bits. The high word, the general window styles, is
    // added after creation from what the window really got.
    m_dwTCStyle = LOWORD(dwStyle);
    m_dwExStyle = dwExStyle;
    // The low-word bits cannot be passed through, because the same value means different things to
    // the two controls: 0x0008 is TVS_EDITLABELS for a tree but LVS_SHOWSELALWAYS for a list. Each
    // one is therefore translated by name.
    DWORD dwListStyle = LVS_REPORT | LVS_OWNERDRAWFIXED;
    if (dwStyle & TVS_SHOWSELALWAYS) dwListStyle |= LVS_SHOWSELALWAYS;
    if (dwStyle & TVS_EDITLABELS) dwListStyle |= LVS_EDITLABELS;
    if (!(dwExStyle & OXTVS_MULTISELECT)) dwListStyle |= LVS_SINGLESEL;
    if (!(dwExStyle & OXTVS_COLUMNHEADER)) dwListStyle |= LVS_NOCOLUMNHEADER;
    if (dwExStyle & OXTVS_NOSCROLL)
        dwListStyle |= LVS_NOSCROLL;
    else
        dwListStyle |= WS_HSCROLL | WS_VSCROLL;
    if (dwExStyle & OXTVS_NOSORTHEADER) dwListStyle |= LVS_NOSORTHEADER;
    if (dwExStyle & OXTVS_SHAREIMAGELISTS) dwListStyle |= LVS_SHAREIMAGELISTS;
    dwListStyle |= dwStyle & 0xFFFF0000;

    // MFC calls PreSubclassWindow from inside the creation, when the list is not ready for columns
    // or colours. The flag makes it skip InitTreeCtrl, which runs below instead, and also holds
    // back the item tip in DefWindowProc.
    m_bCreating = TRUE;
    const BOOL bCreated = CListCtrl::Create(dwListStyle, rect, pParentWnd, nID);
    m_bCreating = FALSE;
    if (!bCreated) return FALSE;
    m_dwTCStyle |= GetStyle() & 0xFFFF0000;
    return InitTreeCtrl();
}

// Runs both for a window made by Create and for an existing list control that is subclassed, such
// as one from a dialog template. In the second case this is where the set-up happens. Both tree
// style words are then brought in line with the list's real styles.
void COXTreeCtrl::PreSubclassWindow()
{
    CListCtrl::PreSubclassWindow();
    if (!m_bCreating) InitTreeCtrl();
    const DWORD dwStyle = GetStyle();
    auto setTree = [&](DWORD dwBit, BOOL bOn)
    {
        if (bOn)
            m_dwTCStyle |= dwBit;
        else
            m_dwTCStyle &= ~dwBit;
    };
    auto setEx = [&](DWORD dwBit, BOOL bOn)
    {
        if (bOn)
            m_dwExStyle |= dwBit;
        else
            m_dwExStyle &= ~dwBit;
    };
    setTree(TVS_SHOWSELALWAYS, (dwStyle & LVS_SHOWSELALWAYS) != 0);
    setTree(TVS_EDITLABELS, (dwStyle & LVS_EDITLABELS) != 0);
    // The list's bit is a negative one here, as with LVS_SINGLESEL below: its absence means that
    // the tree has a header or allows multiple selection.
    setEx(OXTVS_COLUMNHEADER, (dwStyle & LVS_NOCOLUMNHEADER) == 0);
    setEx(OXTVS_MULTISELECT, (dwStyle & LVS_SINGLESEL) == 0);
    setEx(OXTVS_NOSCROLL, (dwStyle & LVS_NOSCROLL) != 0);
    setEx(OXTVS_NOSORTHEADER, (dwStyle & LVS_NOSORTHEADER) != 0);
    setEx(OXTVS_SHAREIMAGELISTS, (dwStyle & LVS_SHAREIMAGELISTS) != 0);
    // Item tips have no list style to be read from, so they are switched on for each window.
    m_dwExStyle |= OXTVS_ITEMTIPS;
}

// Sets up pen, first column, colours and header once per window. A failure leaves m_bInit FALSE,
// so a later call tries again from the start.
BOOL COXTreeCtrl::InitTreeCtrl()
{
    if (m_bInit) return TRUE;
    m_pen.DeleteObject();
    LOGBRUSH lb = {BS_SOLID, ::GetSysColor(COLOR_BTNSHADOW), 0};
    // The alternate style sets every other pixel, which gives dotted lines; if that pen cannot be
    // made, a solid one of the same colour takes its place.
    HPEN hPen = ::ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, NULL);
    if (hPen != NULL)
        m_pen.Attach(hPen);
    else if (!m_pen.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW)))
        return FALSE;

    // A report list shows no rows without a column, so a list that comes without any gets one as
    // wide as the client area. Columns already present are kept.
    if (GetColumnsCount() == 0)
    {
        CRect rectClient;
        GetClientRect(&rectClient);
        if (CListCtrl::InsertColumn(0, _T(""), LVCFMT_LEFT, rectClient.Width()) == -1) return FALSE;
    }
    CListCtrl::SetBkColor(::GetSysColor(COLOR_WINDOW));
    CListCtrl::SetTextBkColor(::GetSysColor(COLOR_WINDOW));
    CListCtrl::SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    HWND hWndHeader = GetHeaderWnd();
    // OnParentNotify may have subclassed the header already, and a window object can be attached
    // to one handle at a time.
    if (hWndHeader != NULL && m_wndHdr.m_hWnd == NULL) m_wndHdr.SubclassWindow(hWndHeader);
    m_bInit = TRUE;
    return TRUE;
}

void COXTreeCtrl::PostNcDestroy()
{
    // Lets the same object serve another window: InitTreeCtrl runs again and the tip is attached
    // anew. The items are not touched here, as they belong to the object and not to the window.
    m_bInit = FALSE;
    m_bTipsPending = TRUE;
    CListCtrl::PostNcDestroy();
}

BOOL COXTreeCtrl::ModifyTreeStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    // Turns tree bits into the list's: the high word passes unchanged, and the two low-word styles
    // with a list counterpart are mapped by name.
    auto toList = [](DWORD dwTree)
    {
        DWORD dwList = dwTree & 0xFFFF0000;
        if (dwTree & TVS_EDITLABELS) dwList |= LVS_EDITLABELS;
        if (dwTree & TVS_SHOWSELALWAYS) dwList |= LVS_SHOWSELALWAYS;
        return dwList;
    };
    const DWORD dwListRemove = toList(dwRemove);
    const DWORD dwListAdd = toList(dwAdd);
    // Styles without a list counterpart skip this step. TVS_HASBUTTONS alone, for example, yields
    // 0 in both masks and changes just m_dwTCStyle, followed by a repaint.
    if ((dwListRemove | dwListAdd) != 0 && m_hWnd != NULL && !ModifyStyle(dwListRemove, dwListAdd, nFlags))
        return FALSE;
    const DWORD dwOld = m_dwTCStyle;
    m_dwTCStyle = (m_dwTCStyle | dwAdd) & ~dwRemove;
    if (dwOld != m_dwTCStyle && m_hWnd != NULL) Invalidate();
    return TRUE;
}

DWORD COXTreeCtrl::GetTreeStyle() const
{
    DWORD dwStyle = m_dwTCStyle;
    if (m_hWnd != NULL && IsWindowVisible()) dwStyle |= WS_VISIBLE;
    return dwStyle;
}

int COXTreeCtrl::InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat, int nWidth, int nSubItem)
{
    return CListCtrl::InsertColumn(nCol, lpszHeading, nFormat, nWidth, nSubItem);
}

int COXTreeCtrl::GetColumnsCount() const
{
    // Counts by asking for column 0, 1, 2 and so on until the list refuses: with three columns,
    // index 3 fails and the result is 3. This needs no header window.
    int nCount = 0;
    for (;;)
    {
        LVCOLUMN column;
        ::ZeroMemory(&column, sizeof(column));
        column.mask = LVCF_FMT;
        if (!SendMessage(LVM_GETCOLUMN, nCount, reinterpret_cast<LPARAM>(&column))) break;
        ++nCount;
    }
    return nCount;
}

CImageList* COXTreeCtrl::GetImageList(int nImageList) const
{
    // A report list draws its small image list, so that one plays the part of the tree's normal
    // list. Other kinds give NULL.
    return nImageList == TVSIL_NORMAL ? CListCtrl::GetImageList(LVSIL_SMALL) : NULL;
}

HWND COXTreeCtrl::GetHeaderWnd() const
{
    HWND hWnd = ::GetDlgItem(m_hWnd, 0);
    if (hWnd == NULL) return NULL;
    // The header is looked up as the child with id 0; the class name is checked because some other
    // child could carry that id too.
    TCHAR szClass[32];
    if (::GetClassName(hWnd, szClass, 32) == 0 || lstrcmpi(szClass, _T("SysHeader32")) != 0) return NULL;
    return hWnd;
}

BOOL COXTreeCtrl::IsHeaderSortable() const { return HasExStyle(OXTVS_COLUMNHEADER) && !HasExStyle(OXTVS_NOSORTHEADER); }

BOOL COXTreeCtrl::IsPropertyLook() const
{
    CWnd* pParent = GetParent();
    // The parent decides the look. One that does not handle the message normally answers 0, which
    // means the plain look.
    return pParent != NULL && pParent->SendMessage(WM_OX_TREE_ISPROPERTYLOOK, 0, 0) != 0;
}

void COXTreeCtrl::LockRedraw()
{
    // Locks nest: only the first one turns drawing off. MoveItem, for instance, can run inside a
    // caller's own lock without turning drawing on too early.
    if (m_nRedrawLock++ == 0 && m_hWnd != NULL) SendMessage(WM_SETREDRAW, FALSE, 0);
}

void COXTreeCtrl::UnlockRedraw()
{
    // An unlock without a matching lock is ignored, so the counter does not go below zero.
    if (m_nRedrawLock == 0) return;
    if (--m_nRedrawLock == 0 && m_hWnd != NULL)
    {
        SendMessage(WM_SETREDRAW, TRUE, 0);
        // Turning redraw on does not repaint what changed in the meantime, so the whole window is
        // invalidated.
        Invalidate();
    }
}

// ---- rows ---------------------------------------------------------------------------------------

int COXTreeCtrl::CRowService::FindItemRow(const COXTreeItem* pItem)
{
    // The row service is how items reach the list: they add, find and remove rows through it while
    // expanding or collapsing, without knowing the control.
    return m_pTree->GetItemIndex(reinterpret_cast<HTREEITEM>(const_cast<COXTreeItem*>(pItem)));
}

void COXTreeCtrl::CRowService::InsertItemRow(int nRow, COXTreeItem* pItem) { m_pTree->InsertRow(nRow, pItem); }

// The base class call removes just the row. The tree's own DeleteItem would destroy the item as
// well.
void COXTreeCtrl::CRowService::DeleteItemRow(int nRow) { m_pTree->CListCtrl::DeleteItem(nRow); }

// A tree handle is the address of its COXTreeItem, and TVI_ROOT stands for the built-in root.
// TVI_FIRST and TVI_LAST are positions and not items, so they give NULL, as a NULL handle does. A
// handle of a deleted item is not detected.
COXTreeItem* COXTreeCtrl::GetXItem(HTREEITEM hItem) const
{
    if (hItem == TVI_ROOT) return const_cast<COXTreeItem*>(&m_xtiRoot);
    if (hItem == TVI_FIRST || hItem == TVI_LAST) return NULL;
    return reinterpret_cast<COXTreeItem*>(hItem);
}

// Finds the row by the item pointer kept in the row's lParam, searching from the top, so the cost
// grows with the number of rows. The result is -1 for the root and for items without a row, such
// as those under a collapsed parent. Row numbers shift with each insertion or removal and should
// not be kept across one.
int COXTreeCtrl::GetItemIndex(HTREEITEM hItem) const
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL || pItem == &m_xtiRoot || m_hWnd == NULL) return -1;
    LVFINDINFO find;
    ::ZeroMemory(&find, sizeof(find));
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(pItem);
    return static_cast<int>(SendMessage(LVM_FINDITEM, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

HTREEITEM COXTreeCtrl::GetItemFromIndex(int nRow) const
{
    // Row -1 maps to the root, the reverse of GetItemIndex; a row that does not exist gives NULL.
    if (nRow == -1) return reinterpret_cast<HTREEITEM>(const_cast<COXTreeItem*>(&m_xtiRoot));
    LVITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = LVIF_PARAM;
    item.iItem = nRow;
    if (!CListCtrl::GetItem(&item)) return NULL;
    return reinterpret_cast<HTREEITEM>(item.lParam);
}

void COXTreeCtrl::InsertRow(int nRow, COXTreeItem* pItem)
{
    LVITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = nRow;
    // The row stores no text of its own. The item stays the single owner of the text, so a change
    // there needs just a redraw of the row.
    item.pszText = LPSTR_TEXTCALLBACK;
    item.lParam = reinterpret_cast<LPARAM>(pItem);
    // Image -1 means that the parent supplies it on request, so it is not stored in the row.
    if (pItem->m_tvItem.iImage != -1 && (pItem->m_tvItem.mask & TVIF_IMAGE))
    {
        item.mask |= LVIF_IMAGE;
        item.iImage = pItem->m_tvItem.iImage;
    }
    if (pItem->m_tvItem.state & TVIS_STATEIMAGEMASK)
    {
        item.mask |= LVIF_STATE;
        item.state = pItem->m_tvItem.state & TVIS_STATEIMAGEMASK;
        item.stateMask = LVIS_STATEIMAGEMASK;
    }
    const int nInserted = CListCtrl::InsertItem(&item);
    if (nInserted == -1) return;
    const int nColumns = GetColumnsCount();
    // The further columns are set to callback text too, so sub-item texts also stay with the item.
    for (int nColumn = 1; nColumn < nColumns; ++nColumn) CListCtrl::SetItemText(nInserted, nColumn, LPSTR_TEXTCALLBACK);
}

void COXTreeCtrl::ShowRow(COXTreeItem* pItem)
{
    // Done before the visibility test, so that a collapsed parent is also marked as having
    // children.
    if (pItem->m_pParent != NULL && pItem->m_pParent->m_tvItem.cChildren == 0) pItem->m_pParent->m_tvItem.cChildren = 1;
    if (!pItem->IsVisible() || GetItemIndex(reinterpret_cast<HTREEITEM>(pItem)) != -1) return;
    // Looks for the nearest item before this one that has a row. If the previous sibling is
    // collapsed at row 4, its last descendant comes first in the walk but has no row; the walk
    // goes back to the sibling, and the new row is 5. Reaching the root gives -1 + 1 = 0, the top.
    COXTreeItem* pPrev = pItem->GetPrevInOrder();
    while (pPrev != NULL && pPrev != &m_xtiRoot && GetItemIndex(reinterpret_cast<HTREEITEM>(pPrev)) == -1)
        pPrev = pPrev->GetPrevInOrder();
    const int nRow = pPrev == NULL ? 0 : GetItemIndex(reinterpret_cast<HTREEITEM>(pPrev)) + 1;
    InsertRow(nRow, pItem);
    // An item that is already expanded brings its visible descendants along, placed directly below
    // it.
    pItem->AddVisibleChildRows(&m_rows, nRow + 1);
}

// Takes the rows of the item and its descendants out of the list; the items themselves stay alive
// and linked. Child rows go first, and the item's index is looked up again before its own row is
// deleted.
void COXTreeCtrl::RemoveRows(COXTreeItem* pItem)
{
    const int nRow = GetItemIndex(reinterpret_cast<HTREEITEM>(pItem));
    if (nRow == -1) return;
    pItem->RemoveChildRows(&m_rows);
    CListCtrl::DeleteItem(GetItemIndex(reinterpret_cast<HTREEITEM>(pItem)));
}

void COXTreeCtrl::RedrawItemRow(COXTreeItem* pItem)
{
    const int nRow = GetItemIndex(reinterpret_cast<HTREEITEM>(pItem));
    if (nRow != -1) CListCtrl::RedrawItems(nRow, nRow);
}

HTREEITEM COXTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    COXTreeItem* pParent = hParent == NULL ? &m_xtiRoot : GetXItem(hParent);
    if (pParent == NULL) return NULL;
    // Remembered before the child is added, so that the parent's row is redrawn only if its button
    // appears or disappears.
    const BOOL bNeededButton = pParent->NeedsButton();
    COXTreeItem* pAfter = NULL;
    if (hInsertAfter == TVI_FIRST)
        pAfter = reinterpret_cast<COXTreeItem*>(TVI_FIRST);
    else if (hInsertAfter == TVI_SORT)
        pAfter = pParent->GetSortedInsertAfter(lpszItem, TRUE);
    else if (hInsertAfter != TVI_LAST && hInsertAfter != NULL)
        pAfter = reinterpret_cast<COXTreeItem*>(hInsertAfter);
    COXTreeItem* pItem = new COXTreeItem(lpszItem);
    pParent->AddChild(pItem, pAfter);
    ShowRow(pItem);
    if ((m_dwTCStyle & TVS_HASBUTTONS) && bNeededButton != pParent->NeedsButton()) RedrawItemRow(pParent);
    return reinterpret_cast<HTREEITEM>(pItem);
}

BOOL COXTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL) return FALSE;
    if (pItem == &m_xtiRoot)
    {
        // Clearing the whole tree sends one notification, with the root as the old item, instead
        // of one for each item.
        NMTREEVIEW nm;
        ::ZeroMemory(&nm, sizeof(nm));
        nm.itemOld.hItem = reinterpret_cast<HTREEITEM>(&m_xtiRoot);
        nm.hdr.hwndFrom = m_hWnd;
        nm.hdr.idFrom = GetDlgCtrlID();
        nm.hdr.code = TVN_DELETEITEM;
        if (GetParent() != NULL) GetParent()->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
        while (m_xtiRoot.m_pFirstChild != NULL) delete m_xtiRoot.m_pFirstChild;
        m_hDropHilite = NULL;
        if (m_hWnd != NULL) CListCtrl::DeleteAllItems();
        return TRUE;
    }
    // Hiding takes the rows away and redraws the neighbours while the item is still linked to
    // them.
    if (!HideItem(hItem, TRUE)) return FALSE;
    COXTreeItem* pParent = pItem->m_pParent;
    // The item is still linked at this point, so a count below 2 means that it is the last child.
    // The parent then loses its child mark and, unless it is the root, its expanded state.
    if (pParent != NULL && pParent->GetChildrenCount() < 2 && pParent->m_tvItem.cChildren == 1)
    {
        pParent->m_tvItem.cChildren = 0;
        if (pParent != &m_xtiRoot) pParent->ClearExpanded();
    }
    // Sent before the deletion, so the receiver can still use the handle and read the item's
    // lParam.
    SendTreeNotify(TVN_DELETEITEM, pItem, 0, TRUE);
    pItem->RemoveChildRows(&m_rows);
    // The handle is about to dangle, and SetDropHilite would otherwise write to the deleted item
    // later.
    if (m_hDropHilite == hItem) m_hDropHilite = NULL;
    delete pItem;
    if (pParent != NULL && !pParent->HasChildren()) RedrawItemRow(pParent);
    return TRUE;
}

// Moves an item with its descendants, within this tree or into pOtherTree; the item object and
// thus its handle stay the same. hNewParent and hInsertAfter belong to the target tree. Placing an
// item after itself succeeds without doing anything.
BOOL COXTreeCtrl::MoveItem(HTREEITEM hItem, HTREEITEM hNewParent, HTREEITEM hInsertAfter, COXTreeCtrl* pOtherTree)
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL || pItem == &m_xtiRoot) return FALSE;
    if (hItem == hInsertAfter) return TRUE;
    COXTreeCtrl* pTarget = pOtherTree != NULL ? pOtherTree : this;
    COXTreeItem* pNewParent = hNewParent == NULL ? &pTarget->m_xtiRoot : pTarget->GetXItem(hNewParent);
    if (pNewParent == NULL) return FALSE;
    // Walks from the new parent up to the root. Meeting the item on the way means it would become
    // its own ancestor, which would cut the branch off in a loop.
    for (COXTreeItem* p = pNewParent; p != NULL; p = p->m_pParent)
        if (p == pItem) return FALSE;

    LockRedraw();
    if (pTarget != this) pTarget->LockRedraw();
    const BOOL bWasHidden = pItem->IsHidden();
    // Rows go before the links change, because the item's descendants are found through the
    // present structure and the rows lie in this tree, not in the target.
    RemoveRows(pItem);
    COXTreeItem* pOldParent = pItem->m_pParent;
    pItem->Unlink();
    if (pOldParent != NULL && !pOldParent->HasChildren()) RedrawItemRow(pOldParent);
    COXTreeItem* pAfter = NULL;
    if (hInsertAfter == TVI_FIRST)
        pAfter = reinterpret_cast<COXTreeItem*>(TVI_FIRST);
    else if (hInsertAfter == TVI_SORT)
        pAfter = pNewParent->GetSortedInsertAfter(pItem->GetText(), TRUE);
    else if (hInsertAfter != TVI_LAST && hInsertAfter != NULL)
        pAfter = reinterpret_cast<COXTreeItem*>(hInsertAfter);
    pNewParent->AddChild(pItem, pAfter);
    // Restored before ShowRow, which gives no row to an item that is hidden.
    pItem->SetHidden(bWasHidden);
    pTarget->ShowRow(pItem);
    if (pTarget != this) pTarget->UnlockRedraw();
    UnlockRedraw();
    return TRUE;
}

BOOL COXTreeCtrl::HideItem(HTREEITEM hItem, BOOL bHide)
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL || pItem == &m_xtiRoot) return FALSE;
    if (pItem->IsHidden() == bHide) return TRUE;
    LockRedraw();
    // The order differs by direction: rows are removed before the item is marked hidden, but the
    // mark is cleared before ShowRow, which ignores items that are not visible.
    if (bHide)
    {
        RemoveRows(pItem);
        pItem->SetHidden(TRUE);
    }
    else
    {
        pItem->SetHidden(FALSE);
        ShowRow(pItem);
    }
    // The connecting lines of the neighbours change with it.
    COXTreeItem* pFirst = pItem->m_pPrev != NULL ? pItem->m_pPrev : pItem->m_pParent;
    // Redrawing starts at the previous sibling, or at the parent for a first child, and runs to
    // the last row. A start without a row, such as the root, gives -1 and is raised to 0.
    const int nFirst = pFirst != NULL ? GetItemIndex(reinterpret_cast<HTREEITEM>(pFirst)) : -1;
    const int nLast = GetItemCount() - 1;
    if (nLast >= 0) CListCtrl::RedrawItems(std::max(0, nFirst), nLast);
    UnlockRedraw();
    return TRUE;
}

BOOL COXTreeCtrl::IsItemHidden(HTREEITEM hItem) const
{
    COXTreeItem* pItem = GetXItem(hItem);
    return pItem != NULL && pItem->IsHidden();
}

BOOL COXTreeCtrl::ItemIsExpanded(HTREEITEM hItem) const
{
    COXTreeItem* pItem = GetXItem(hItem);
    return pItem != NULL && pItem->IsExpanded();
}

// Asks the parent, changes the rows, then reports. A nonzero answer to TVN_ITEMEXPANDING vetoes
// the change, and the result is FALSE with nothing altered. nCode is one of the TVE_ values and is
// handed to the item as it is.
BOOL COXTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL) return FALSE;
    NMTREEVIEW nm;
    ::ZeroMemory(&nm, sizeof(nm));
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = GetDlgCtrlID();
    nm.hdr.code = TVN_ITEMEXPANDING;
    nm.action = nCode;
    nm.itemNew = pItem->m_tvItem;
    nm.itemNew.mask |= TVIF_HANDLE;
    nm.itemNew.hItem = hItem;
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0)
        return FALSE;
    LockRedraw();
    pItem->Expand(nCode, &m_rows);
    UnlockRedraw();
    RedrawItemRow(pItem);
    nm.hdr.code = TVN_ITEMEXPANDED;
    // Copied again, so that the second notification carries the state after the change.
    nm.itemNew = pItem->m_tvItem;
    nm.itemNew.mask |= TVIF_HANDLE;
    nm.itemNew.hItem = hItem;
    if (pParent != NULL) pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
    return TRUE;
}

BOOL COXTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL || pItem == &m_xtiRoot) return FALSE;
    if (!pItem->IsVisible())
    {
        // The ancestors that stand between the item and a visible, expanded one (or the root),
        // opened from the outermost inward so that each finds its parent's row in place.
        std::vector<COXTreeItem*> chain;
        for (COXTreeItem* p = pItem->m_pParent; p != NULL && p != &m_xtiRoot; p = p->m_pParent)
        {
            if (p->IsVisible() && p->IsExpanded()) break;
            chain.push_back(p);
        }
        // For an item under B under A, both collapsed, the chain holds B, A and is run backwards:
        // A opens first and gives B its row, then B opens and gives the item its row.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        {
            COXTreeItem* p = *it;
            if (p->IsHidden()) HideItem(reinterpret_cast<HTREEITEM>(p), FALSE);
            // The parent's veto ends the attempt; ancestors opened up to then stay open.
            if (!p->IsExpanded() && !Expand(reinterpret_cast<HTREEITEM>(p), TVE_EXPAND)) return FALSE;
        }
        if (pItem->IsHidden()) HideItem(hItem, FALSE);
    }
    const int nRow = GetItemIndex(hItem);
    if (nRow == -1) return FALSE;
    // FALSE asks for the whole row, so one that is partly in view is scrolled as well.
    return CListCtrl::EnsureVisible(nRow, FALSE);
}

BOOL COXTreeCtrl::RedrawItems(HTREEITEM hFirst, HTREEITEM hLast)
{
    const int nFirst = GetItemIndex(hFirst);
    const int nLast = GetItemIndex(hLast);
    // Both ends need a row; an item inside a collapsed branch makes the call fail without
    // redrawing.
    if (nFirst == -1 || nLast == -1) return FALSE;
    return CListCtrl::RedrawItems(nFirst, nLast);
}

BOOL COXTreeCtrl::SetSubItem(HTREEITEM hItem, int nColumn, UINT uMask, LPCTSTR lpszText, int nImage, CFont* pFont,
                             COLORREF clrText, COLORREF clrBackground)
{
    COXTreeItem* pItem = GetXItem(hItem);
    // Column 0 is the item itself and not a sub-item, so it is refused here.
    if (pItem == NULL || nColumn < 1) return FALSE;
    const BOOL bResult = pItem->SetSubItem(nColumn, uMask, lpszText, nImage, pFont, clrText, clrBackground);
    RedrawItemRow(pItem);
    return bResult;
}

BOOL COXTreeCtrl::SetItemBkColor(HTREEITEM hItem, COLORREF clr, int nColumn)
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL) return FALSE;
    if (nColumn == 0)
        pItem->SetBkColor(clr);
    else
    {
        COXTreeSubItem* pSubItem = pItem->FindSubItem(nColumn);
        // A colour does not create a sub-item: the column must have been given one before, for
        // example by SetSubItem.
        if (pSubItem == NULL) return FALSE;
        pSubItem->SetBkColor(clr);
    }
    RedrawItemRow(pItem);
    return TRUE;
}

void COXTreeCtrl::SetEditMode(HTREEITEM hItem, int nMode, const CStringArray& arrChoices, int nColumn)
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem != NULL) pItem->SetEditMode(nMode, arrChoices, nColumn);
}

CStringArray* COXTreeCtrl::GetEditChoices(HTREEITEM hItem, int nColumn)
{
    COXTreeItem* pItem = GetXItem(hItem);
    return pItem != NULL ? pItem->GetEditChoices(nColumn) : NULL;
}

BOOL COXTreeCtrl::GetItemTextFormat(HTREEITEM hItem, UINT& uFormat, int nColumn) const
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL) return FALSE;
    uFormat = pItem->GetTextFormat(nColumn);
    return TRUE;
}

// ---- notifications ------------------------------------------------------------------------------

void COXTreeCtrl::SendTreeNotify(UINT nCode, COXTreeItem* pItem, UINT nAction, BOOL bOld)
{
    CWnd* pParent = GetParent();
    if (pParent == NULL) return;
    NMTREEVIEW nm;
    ::ZeroMemory(&nm, sizeof(nm));
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = GetDlgCtrlID();
    nm.hdr.code = nCode;
    nm.action = nAction;
    // The caller chooses the half of the notification that is filled: itemOld, as for
    // TVN_DELETEITEM, or itemNew. The other half stays zero.
    TVITEM& item = bOld ? nm.itemOld : nm.itemNew;
    item = pItem->m_tvItem;
    item.mask |= TVIF_HANDLE;
    item.hItem = reinterpret_cast<HTREEITEM>(pItem);
    pParent->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Sends a request or a change for callback fields to the parent. The item is copied in before the
// call and copied back after it, so the parent's answers arrive in pItem, possibly with a
// different text pointer. Without a parent pItem is unchanged and the result is 0.
LRESULT COXTreeCtrl::SendDispInfo(UINT nCode, TVITEM* pItem)
{
    CWnd* pParent = GetParent();
    if (pParent == NULL) return 0;
    NMTVDISPINFO info;
    ::ZeroMemory(&info, sizeof(info));
    info.hdr.hwndFrom = m_hWnd;
    info.hdr.idFrom = GetDlgCtrlID();
    info.hdr.code = nCode;
    info.item = *pItem;
    const LRESULT lResult = pParent->SendMessage(WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
    *pItem = info.item;
    return lResult;
}

// ---- item data ----------------------------------------------------------------------------------

BOOL COXTreeCtrl::SetItem(TVITEM* pItem)
{
    COXTreeItem* pXItem = GetXItem(pItem->hItem);
    if (pXItem == NULL) return FALSE;
    TVITEM& own = pXItem->m_tvItem;
    // Collects the fields that are being handed over to the parent, marked by image -1 or callback
    // text. The parent learns of them through TVN_SETDISPINFO below.
    UINT uDispMask = 0;
    if (pItem->mask & TVIF_IMAGE)
    {
        own.iImage = pItem->iImage;
        own.mask |= TVIF_IMAGE;
        if (pItem->iImage == -1) uDispMask |= TVIF_IMAGE;
    }
    if (pItem->mask & TVIF_TEXT)
    {
        pXItem->SetText(pItem->pszText);
        own.mask |= TVIF_TEXT;
        if (pItem->pszText == LPSTR_TEXTCALLBACK) uDispMask |= TVIF_TEXT;
    }
    // Only the bits in stateMask change: own state 0x1002 with mask 0xF000 and new state 0x2000
    // becomes 0x2002, so the low bits survive.
    if (pItem->mask & TVIF_STATE) own.state = (own.state & ~pItem->stateMask) | (pItem->state & pItem->stateMask);
    if (pItem->mask & TVIF_PARAM) own.lParam = pItem->lParam;
    if (pItem->mask & TVIF_SELECTEDIMAGE)
    {
        own.iSelectedImage = pItem->iSelectedImage;
        own.mask |= TVIF_SELECTEDIMAGE;
        if (pItem->iSelectedImage == -1) uDispMask |= TVIF_SELECTEDIMAGE;
    }
    if (pItem->mask & TVIF_CHILDREN) own.cChildren = pItem->cChildren;

    if (uDispMask != 0)
    {
        // A copy is sent, because SendDispInfo writes the parent's answer back and the caller's
        // structure must stay as it was.
        TVITEM copy = *pItem;
        copy.mask = uDispMask | TVIF_HANDLE;
        SendDispInfo(TVN_SETDISPINFO, &copy);
    }

    const int nRow = GetItemIndex(pItem->hItem);
    if (nRow != -1)
    {
        LVITEM row;
        ::ZeroMemory(&row, sizeof(row));
        row.iItem = nRow;
        if (pItem->mask & TVIF_IMAGE)
        {
            row.mask |= LVIF_IMAGE;
            row.iImage = pItem->iImage;
        }
        if (pItem->mask & TVIF_STATE)
        {
            // These bits have the same values in the tree and the list control, so they can be
            // passed to the row directly. The expanded bit has no list counterpart and is carried
            // out by Expand further down.
            const UINT uBits = TVIS_STATEIMAGEMASK | TVIS_SELECTED | TVIS_CUT | TVIS_DROPHILITED;
            row.mask |= LVIF_STATE;
            row.stateMask = pItem->stateMask & uBits;
            row.state = pItem->state & row.stateMask;
        }
        if (row.mask != 0 && !CListCtrl::SetItem(&row)) return FALSE;
        if ((pItem->mask & TVIF_STATE) && (pItem->stateMask & TVIS_EXPANDED))
            Expand(pItem->hItem, (pItem->state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE);
        if ((pItem->mask & TVIF_STATE) && (pItem->stateMask & TVIS_DROPHILITED) && (pItem->state & TVIS_DROPHILITED))
            SetDropHilite(pXItem);
        // The row's text is a callback, so the list does not notice a change in the item and must
        // be told to draw again.
        if (pItem->mask & (TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN))
            CListCtrl::RedrawItems(nRow, nRow);
    }
    return TRUE;
}

// Keeps at most one drop target: the old one loses its mark in both the item and its row. SetItem
// has already set the new item's mark before it calls this.
void COXTreeCtrl::SetDropHilite(COXTreeItem* pItem)
{
    const HTREEITEM hItem = reinterpret_cast<HTREEITEM>(pItem);
    if (m_hDropHilite == hItem) return;
    COXTreeItem* pOld = GetXItem(m_hDropHilite);
    if (pOld != NULL)
    {
        pOld->m_tvItem.state &= ~TVIS_DROPHILITED;
        const int nOldRow = GetItemIndex(m_hDropHilite);
        if (nOldRow != -1) CListCtrl::SetItemState(nOldRow, 0, LVIS_DROPHILITED);
    }
    m_hDropHilite = hItem;
    // Paints at once, so that the highlight does not lag behind the mouse during a drag.
    UpdateWindow();
}

BOOL COXTreeCtrl::GetItem(TVITEM* pItem)
{
    COXTreeItem* pXItem = GetXItem(pItem->hItem);
    if (pXItem == NULL) return FALSE;
    const TVITEM& own = pXItem->m_tvItem;
    // Fields whose value is left to the parent are gathered here and fetched with a single
    // TVN_GETDISPINFO after the stored ones are filled in.
    UINT uDispMask = 0;
    if (pItem->mask & TVIF_TEXT)
    {
        if (own.pszText == LPSTR_TEXTCALLBACK)
            uDispMask |= TVIF_TEXT;
        else if (pItem->pszText != NULL && pItem->cchTextMax > 0)
        {
            // At most the buffer less its terminator, and always ended.
            lstrcpyn(pItem->pszText, own.pszText != NULL ? own.pszText : _T(""), pItem->cchTextMax);
        }
    }
    if (pItem->mask & TVIF_IMAGE)
    {
        pItem->iImage = own.iImage;
        if (own.iImage == -1) uDispMask |= TVIF_IMAGE;
    }
    if (pItem->mask & TVIF_SELECTEDIMAGE)
    {
        pItem->iSelectedImage = own.iSelectedImage;
        if (own.iSelectedImage == -1) uDispMask |= TVIF_SELECTEDIMAGE;
    }
    if (pItem->mask & TVIF_PARAM) pItem->lParam = own.lParam;
    if (pItem->mask & TVIF_CHILDREN) pItem->cChildren = own.cChildren;
    if (pItem->mask & TVIF_STATE)
    {
        // These four bits are not taken from the stored state: selection and focus live in the
        // list row, and expansion is asked from the item. An item without a row therefore reports
        // neither selected nor focused.
        UINT uState = own.state & ~(TVIS_SELECTED | TVIS_FOCUSED | TVIS_EXPANDED | TVIS_EXPANDEDONCE);
        const int nRow = GetItemIndex(pItem->hItem);
        if (nRow != -1)
        {
            const UINT uList = CListCtrl::GetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED);
            if (uList & LVIS_SELECTED) uState |= TVIS_SELECTED;
            if (uList & LVIS_FOCUSED) uState |= TVIS_FOCUSED;
        }
        if (pXItem->IsExpanded()) uState |= TVIS_EXPANDED;
        if (pXItem->IsExpandedOnce()) uState |= TVIS_EXPANDEDONCE;
        pItem->state = uState & pItem->stateMask;
    }
    if (uDispMask != 0)
    {
        TVITEM ask = *pItem;
        ask.mask = uDispMask | TVIF_HANDLE;
        // The item's own lParam goes along even if the caller did not ask for it, so the parent
        // can tell which of its data is meant.
        ask.lParam = own.lParam;
        SendDispInfo(TVN_GETDISPINFO, &ask);
        if (uDispMask & TVIF_TEXT)
        {
            // The parent may answer by writing into the supplied buffer or by pointing pszText at
            // its own string. The second kind is copied, cut to the buffer's size; for the first,
            // the last character is set to zero so that the text ends.
            if (ask.pszText != pItem->pszText && ask.pszText != NULL && ask.pszText != LPSTR_TEXTCALLBACK &&
                pItem->pszText != NULL && pItem->cchTextMax > 0)
                lstrcpyn(pItem->pszText, ask.pszText, pItem->cchTextMax);
            else if (pItem->pszText != NULL && pItem->cchTextMax > 0)
                pItem->pszText[pItem->cchTextMax - 1] = 0;
        }
        if (uDispMask & TVIF_IMAGE) pItem->iImage = ask.iImage;
        if (uDispMask & TVIF_SELECTEDIMAGE) pItem->iSelectedImage = ask.iSelectedImage;
    }
    return TRUE;
}

UINT COXTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask)
{
    TVITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = hItem;
    item.stateMask = nStateMask;
    // An invalid handle is reported as 0, the same as an item with none of the asked bits set.
    if (!GetItem(&item)) return 0;
    return item.state;
}

BOOL COXTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = TVIF_STATE | TVIF_HANDLE;
    item.hItem = hItem;
    item.state = nState;
    item.stateMask = nStateMask;
    return SetItem(&item);
}

CString COXTreeCtrl::GetItemText(HTREEITEM hItem, int nColumn)
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL) return CString();
    if (nColumn != 0) return pItem->GetSubItemText(nColumn);
    // A buffer that holds the whole text, however long.
    LPCTSTR lpszOwn = pItem->GetText();
    const int nLength = lpszOwn != NULL && lpszOwn != LPSTR_TEXTCALLBACK ? lstrlen(lpszOwn) : 0;
    // Stored text sets the size when it is long: 500 characters give 501, while 40 give 300.
    // Callback text has no length known beforehand, so it is limited to 299 characters and the
    // terminator.
    const int nSize = std::max(300, nLength + 1);
    std::vector<TCHAR> buffer(nSize, 0);
    TVITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = hItem;
    item.pszText = buffer.data();
    item.cchTextMax = nSize;
    GetItem(&item);
    return CString(buffer.data());
}

BOOL COXTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszText, int nColumn)
{
    COXTreeItem* pItem = GetXItem(hItem);
    if (pItem == NULL) return FALSE;
    if (nColumn != 0) return pItem->SetSubItemText(lpszText, nColumn);
    TVITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = TVIF_TEXT | TVIF_HANDLE;
    item.hItem = hItem;
    // The cast serves the structure's type; SetItem does not write through the pointer.
    // LPSTR_TEXTCALLBACK can be passed too and hands the text over to the parent.
    item.pszText = const_cast<LPTSTR>(lpszText);
    return SetItem(&item);
}

BOOL COXTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = hItem;
    item.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&item);
}

DWORD_PTR COXTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    COXTreeItem* pItem = GetXItem(hItem);
    // Read straight from the item, with no request to the parent. A result of 0 can mean an
    // invalid handle as well as stored data of 0.
    return pItem != NULL ? static_cast<DWORD_PTR>(pItem->m_tvItem.lParam) : 0;
}

BOOL COXTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    TVITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
    item.hItem = hItem;
    // An index of -1 leaves that image to the parent, which is then asked for it whenever GetItem
    // needs it.
    item.iImage = nImage;
    item.iSelectedImage = nSelectedImage;
    return SetItem(&item);
}

// ---- window messages ----------------------------------------------------------------------------

void COXTreeCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // The first height measured becomes the minimum. After a first 17, a later 14 is raised to 17,
    // while 20 is accepted and the minimum stays 17.
    if (m_nItemHeight == 0)
        m_nItemHeight = static_cast<int>(lpMeasureItemStruct->itemHeight);
    else if (static_cast<int>(lpMeasureItemStruct->itemHeight) < m_nItemHeight)
        lpMeasureItemStruct->itemHeight = m_nItemHeight;
}

void COXTreeCtrl::OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
{
    Default();
    // Only the high word follows the window, since the low word of the new style holds LVS_ bits,
    // which mean something else in m_dwTCStyle.
    if (nStyleType == GWL_STYLE) m_dwTCStyle = (m_dwTCStyle & 0xFFFF) | (lpStyleStruct->styleNew & 0xFFFF0000);
}

void COXTreeCtrl::OnParentNotify(UINT message, LPARAM lParam)
{
    Default();
    // The list may create its header after InitTreeCtrl has run; it is then caught here, provided
    // that the new child really is the header.
    if (LOWORD(message) == WM_CREATE && m_wndHdr.m_hWnd == NULL)
    {
        HWND hWndHeader = GetHeaderWnd();
        if (hWndHeader != NULL && hWndHeader == reinterpret_cast<HWND>(lParam)) m_wndHdr.SubclassWindow(hWndHeader);
    }
}

void COXTreeCtrl::OnDestroy()
{
    // The timer belongs to the window and has to be stopped while the handle is still valid; the
    // typed search text goes with it.
    if (m_nSearchTimer != 0)
    {
        KillTimer(m_nSearchTimer);
        m_nSearchTimer = 0;
    }
    m_sSearch.Empty();
    if (m_itemTip.IsHooked()) m_itemTip.Detach();
    CListCtrl::OnDestroy();
}

// Attaches the item tip at the first suitable message after creation, as this function sees
// messages however the window came about. Messages of creation and destruction are left out, since
// the window is not complete then.
LRESULT COXTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Not while the window is being built: the tip's popup is made once the window exists.
    if (m_bTipsPending && !m_bCreating && HasExStyle(OXTVS_ITEMTIPS) && m_hWnd != NULL && message != WM_NCDESTROY &&
        message != WM_DESTROY && message != WM_NCCREATE && message != WM_CREATE)
    {
        // Cleared before Attach: messages that arrive during it come through here again and must
        // not attach a second time.
        m_bTipsPending = FALSE;
        m_itemTip.Attach(this);
    }
    return CListCtrl::DefWindowProc(message, wParam, lParam);
}

BOOL COXTreeCtrl::PreTranslateMessage(MSG* pMsg) { return CListCtrl::PreTranslateMessage(pMsg); }
