// The tree base: row objects behind the item messages, custom draw, the delayed selection
// notice, the item menu, label editing, expanding, the keyboard commands and the drop hooks.
#include "portable/shell/UITreeCtrl.h"

#include "core/SkinMessageBox.h"
#include "portable/shell/ClipboardFormats.h"
#include "portable/shell/UIODListCtrl.h"

CRefresh::~CRefresh() {}

IMPLEMENT_DYNAMIC(CUITreeCtrl, CUIDragDropTree)

BEGIN_MESSAGE_MAP(CUITreeCtrl, CUIDragDropTree)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_MOUSEWHEEL()
    ON_MESSAGE(TVM_GETITEMW, OnGetItem)
    ON_MESSAGE(TVM_SETITEMW, OnSetItem)
    ON_MESSAGE(TVM_INSERTITEMW, OnInsertItem)
    ON_MESSAGE(WM_DD_DROP, OnDragDrop)
    ON_MESSAGE(WM_DD_DRAGOVER, OnDragOverMsg)
    ON_MESSAGE(WM_DD_DRAGENTER, OnDragEnterMsg)
    ON_MESSAGE(WM_DD_DRAGLEAVE, OnDragLeaveMsg)
    ON_MESSAGE(WM_DD_PREPAREDRAG, OnPrepareDragMsg)
    ON_MESSAGE(WM_UI_CONTEXT_MENU, OnAppContextMenu)
    ON_MESSAGE(WM_UI_PROPERTIES, OnAppProperties)
    ON_MESSAGE(WM_UI_DELETE, OnAppDelete)
    ON_MESSAGE(WM_UI_BACKSPACE, OnAppBackspace)
    ON_MESSAGE(WM_UI_RENAME, OnAppRename)
    ON_MESSAGE(WM_UI_REFRESH, OnAppRefresh)
    ON_MESSAGE(WM_UI_DELAYED_SELCHANGE, OnDelayedSelChange)
    ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClick)
    ON_NOTIFY_REFLECT_EX(NM_RETURN, OnDblClick)
    ON_NOTIFY_REFLECT_EX(NM_RCLICK, OnRClick)
    ON_NOTIFY_REFLECT_EX(NM_CUSTOMDRAW, OnCustomDraw)
    ON_NOTIFY_REFLECT_EX(TVN_SELCHANGEDW, OnSelChangedNotify)
    ON_NOTIFY_REFLECT_EX(TVN_KEYDOWN, OnKeyDownNotify)
    ON_NOTIFY_REFLECT_EX(TVN_ITEMEXPANDINGW, OnItemExpanding)
    ON_NOTIFY_REFLECT_EX(TVN_ITEMEXPANDEDW, OnItemExpanded)
    ON_NOTIFY_REFLECT_EX(TVN_ENDLABELEDITW, OnEndLabelEdit)
    ON_NOTIFY_REFLECT_EX(TVN_DELETEITEMW, OnDeleteItemNotify)
END_MESSAGE_MAP()

CUITreeCtrl::CUITreeCtrl(BOOL bDragDrop)
    : CUIDragDropTree(bDragDrop), m_nClosedFolderImage(0), m_nOpenFolderImage(0), m_vkeySel(0), m_nSelTimerID(0),
      m_dwExtraStyles(kExtraStyles), m_hOrigFont(NULL), m_bInternal(FALSE), m_pPopupWnd(NULL), m_nPopupMenuId(0)
{
    ZeroMemory(&m_nmtvSel, sizeof(m_nmtvSel));
}

CUITreeCtrl::~CUITreeCtrl() {}

BOOL CUITreeCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= m_dwExtraStyles;
    return CUIDragDropTree::PreCreateWindow(cs);
}

BOOL CUITreeCtrl::PreTranslateMessage(MSG* pMsg)
{
    UINT nCommand = ShortcutCommandFor(m_hWnd, pMsg);
    if (nCommand != 0) return PostMessage(nCommand, 0, 0);
    return CUIDragDropTree::PreTranslateMessage(pMsg);
}

int CUITreeCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUIDragDropTree::OnCreate(lpCreateStruct) == -1) return -1;
    InitImageList();
    return 0;
}

void CUITreeCtrl::InitImageList()
{
    const int cx = ::GetSystemMetrics(SM_CXSMICON), cy = ::GetSystemMetrics(SM_CYSMICON);
    m_ImageList.DeleteImageList();
    m_ImageList.Create(cx, cy, ILC_MASK, 2, 0);
    HINSTANCE hInst = AfxGetResourceHandle();
    auto add = [&](UINT nID, int& nIndex)
    {
        if (nID == 0) return;
        HICON hIcon = static_cast<HICON>(::LoadImageW(hInst, MAKEINTRESOURCEW(nID), IMAGE_ICON, cx, cy, 0));
        if (hIcon == NULL) return;
        nIndex = m_ImageList.Add(hIcon);
        ::DestroyIcon(hIcon);
    };
    add(GetClosedFolderIconId(), m_nClosedFolderImage);
    add(GetOpenFolderIconId(), m_nOpenFolderImage);
    SetImageList(&m_ImageList, TVSIL_NORMAL);
    m_ImageList.SetBkColor(CLR_NONE);
    ModifyStyle(0, m_dwExtraStyles);
}

BOOL CUITreeCtrl::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }

/////////////////////////////////////////////////////////////////////////////
// Items: the application's value behind the row object

CUIListCtrlData* CUITreeCtrl::NewItemData(DWORD_PTR dwData)
{
    CUIListCtrlData* pData = new CUIListCtrlData(1);
    pData->SetExtData(dwData);
    return pData;
}

CUIListCtrlData* CUITreeCtrl::GetItemRowData(HTREEITEM hItem) const
{
    if (hItem == NULL) return NULL;
    TVITEM tvi;
    ZeroMemory(&tvi, sizeof(tvi));
    tvi.mask = TVIF_PARAM;
    tvi.hItem = hItem;
    CUITreeCtrl* self = const_cast<CUITreeCtrl*>(this);
    BOOL bOld = self->m_bInternal;
    self->m_bInternal = TRUE;
    BOOL bOk = GetItem(&tvi);
    self->m_bInternal = bOld;
    return bOk ? reinterpret_cast<CUIListCtrlData*>(tvi.lParam) : NULL;
}

DWORD_PTR CUITreeCtrl::GetItemUserData(HTREEITEM hItem) const
{
    CUIListCtrlData* pData = GetItemRowData(hItem);
    return pData != NULL ? pData->GetExtData() : 0;
}

void CUITreeCtrl::SetItemTextColour(HTREEITEM hItem, COLORREF colour)
{
    CUIListCtrlData* pData = GetItemRowData(hItem);
    if (pData == NULL) return;
    pData->SetTextColour(colour, -1);
    CRect rc;
    if (GetItemRect(hItem, &rc, FALSE)) InvalidateRect(&rc);
}

void CUITreeCtrl::ResetItemTextColour(HTREEITEM hItem) { SetItemTextColour(hItem, ::GetSysColor(COLOR_WINDOWTEXT)); }

HTREEITEM CUITreeCtrl::AddItem(HTREEITEM hParent, LPCTSTR pszText, DWORD_PTR dwData, HTREEITEM hInsertAfter, int nImage,
                               int nSelImage, int nChildren)
{
    TVINSERTSTRUCT tvis;
    ZeroMemory(&tvis, sizeof(tvis));
    tvis.hParent = hParent;
    tvis.hInsertAfter = hInsertAfter;
    tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE;
    if (nChildren != 0) tvis.item.mask |= TVIF_CHILDREN;
    tvis.item.pszText = const_cast<LPWSTR>(pszText);
    tvis.item.iImage = nImage == 0 ? m_nClosedFolderImage : nImage;
    tvis.item.iSelectedImage = nSelImage == 0 ? tvis.item.iImage : nSelImage;
    tvis.item.cChildren = nChildren;
    CUIListCtrlData* pData = NewItemData(dwData);
    tvis.item.lParam = reinterpret_cast<LPARAM>(pData);
    BOOL bOld = m_bInternal;
    m_bInternal = TRUE;
    HTREEITEM hItem = InsertItem(&tvis);
    m_bInternal = bOld;
    if (hItem == NULL) delete pData;
    return hItem;
}

LRESULT CUITreeCtrl::OnGetItem(WPARAM, LPARAM lParam)
{
    TVITEMW* pItem = reinterpret_cast<TVITEMW*>(lParam);
    if (m_bInternal || pItem == NULL || !(pItem->mask & TVIF_PARAM)) return Default();
    CUIListCtrlData* pData = GetItemRowData(pItem->hItem);
    UINT mask = pItem->mask;
    pItem->mask &= ~TVIF_PARAM;
    LRESULT result = pItem->mask != 0 ? Default() : (pData != NULL);
    pItem->mask = mask;
    pItem->lParam = pData != NULL ? static_cast<LPARAM>(pData->GetExtData()) : 0;
    return result;
}

LRESULT CUITreeCtrl::OnSetItem(WPARAM, LPARAM lParam)
{
    TVITEMW* pItem = reinterpret_cast<TVITEMW*>(lParam);
    if (m_bInternal || pItem == NULL || !(pItem->mask & TVIF_PARAM)) return Default();
    CUIListCtrlData* pData = GetItemRowData(pItem->hItem);
    if (pData != NULL) pData->SetExtData(static_cast<DWORD_PTR>(pItem->lParam));
    UINT mask = pItem->mask;
    pItem->mask &= ~TVIF_PARAM;
    LRESULT result = pItem->mask != 0 ? Default() : (pData != NULL);
    pItem->mask = mask;
    return result;
}

LRESULT CUITreeCtrl::OnInsertItem(WPARAM, LPARAM lParam)
{
    TVINSERTSTRUCTW* pInsert = reinterpret_cast<TVINSERTSTRUCTW*>(lParam);
    if (m_bInternal || pInsert == NULL || !(pInsert->item.mask & TVIF_PARAM)) return Default();
    LPARAM value = pInsert->item.lParam;
    CUIListCtrlData* pData = NewItemData(static_cast<DWORD_PTR>(value));
    pInsert->item.lParam = reinterpret_cast<LPARAM>(pData);
    LRESULT result = Default();
    pInsert->item.lParam = value;
    if (result == 0) delete pData;
    return result;
}

BOOL CUITreeCtrl::OnDeleteItemNotify(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEW* pNMTV = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    CUIListCtrlData* pData = reinterpret_cast<CUIListCtrlData*>(pNMTV->itemOld.lParam);
    if (pData != NULL)
    {
        if (!pData->IsAutoDelete())
            DeleteItemUserData(pData->GetExtData());
        else
            pData->DeleteExtData();
        delete pData;
    }
    *pResult = 0;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Drawing

BOOL CUITreeCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTVCUSTOMDRAW* pCD = reinterpret_cast<NMTVCUSTOMDRAW*>(pNMHDR);
    switch (pCD->nmcd.dwDrawStage)
    {
        case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; break;
        case CDDS_ITEMPREPAINT: OnCustomDrawItemPrePaint(pCD, pResult); break;
        case CDDS_ITEMPOSTPAINT: OnCustomDrawItemPostPaint(pCD, pResult); break;
        default: *pResult = 0; break;
    }
    return TRUE;
}

void CUITreeCtrl::OnCustomDrawItemPrePaint(NMTVCUSTOMDRAW* pCD, LRESULT* pResult)
{
    *pResult = 0;
    if (pCD->nmcd.uItemState & CDIS_SELECTED) return;
    CUIListCtrlData* pData = reinterpret_cast<CUIListCtrlData*>(pCD->nmcd.lItemlParam);
    if (pData == NULL) return;
    *pResult = CDRF_NOTIFYPOSTPAINT;
    if (pData->IsFontSet(-1))
    {
        HFONT hFont = static_cast<HFONT>(const_cast<CFont*>(pData->GetFont(0))->m_hObject);
        m_hOrigFont = static_cast<HFONT>(::SelectObject(pCD->nmcd.hdc, hFont));
        *pResult |= CDRF_NEWFONT;
    }
    pCD->clrText = pData->GetTextColour(0);
    pCD->clrTextBk = pData->GetBkColour(0);
}

void CUITreeCtrl::OnCustomDrawItemPostPaint(NMTVCUSTOMDRAW* pCD, LRESULT* pResult)
{
    if (m_hOrigFont != NULL)
    {
        ::SelectObject(pCD->nmcd.hdc, m_hOrigFont);
        m_hOrigFont = NULL;
    }
    *pResult = 0;
}

/////////////////////////////////////////////////////////////////////////////
// Selection

LRESULT CUITreeCtrl::NotifyParent(WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    return pParent != NULL ? pParent->SendMessage(WM_SHELL_FOLDER_NOTIFY, wParam, lParam) : 0;
}

CRefresh* CUITreeCtrl::NewSelectionObject(HTREEITEM hItem, DWORD_PTR dwData) { return new CRefresh(dwData, hItem); }

LRESULT CUITreeCtrl::OnSelChanged(HTREEITEM hItem, DWORD_PTR dwData)
{
    CRefresh* pRefresh = NewSelectionObject(hItem, dwData);
    if (pRefresh == NULL) return 0;
    LRESULT result = NotifyParent(1001, reinterpret_cast<LPARAM>(pRefresh));
    delete pRefresh;
    return result;
}

LRESULT CUITreeCtrl::NotifySelection()
{
    HTREEITEM hItem = GetSelectedItem();
    if (hItem == NULL) return 0;
    return OnSelChanged(hItem, GetItemUserData(hItem));
}

BOOL CUITreeCtrl::OnSelChangedNotify(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEW* pNMTV = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    *pResult = 0;
    if (!(pNMTV->itemNew.state & TVIS_SELECTED)) return TRUE;
    if (pNMTV->action == TVC_BYMOUSE || pNMTV->action == TVC_UNKNOWN)
    {
        OnSelChanged(pNMTV->itemNew.hItem, GetItemUserData(pNMTV->itemNew.hItem));
        return TRUE;
    }
    m_nmtvSel = *pNMTV;
    if (m_vkeySel != 0 && m_nSelTimerID == 0) m_nSelTimerID = SetTimer(kSelectionTimerId, kSelectionTimerMs, NULL);
    return TRUE;
}

BOOL CUITreeCtrl::OnKeyDownNotify(NMHDR* pNMHDR, LRESULT* pResult)
{
    m_vkeySel = reinterpret_cast<NMTVKEYDOWN*>(pNMHDR)->wVKey;
    *pResult = 0;
    return TRUE;
}

void CUITreeCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_nSelTimerID || m_nSelTimerID == 0)
    {
        CUIDragDropTree::OnTimer(nIDEvent);
        return;
    }
    // Wait while the navigation key is held.
    if (m_vkeySel != 0 && (::GetAsyncKeyState(m_vkeySel) & 0x8000)) return;
    KillTimer(m_nSelTimerID);
    m_nSelTimerID = 0;
    m_vkeySel = 0;
    PostMessage(WM_UI_DELAYED_SELCHANGE, 0, 0);
}

LRESULT CUITreeCtrl::OnDelayedSelChange(WPARAM, LPARAM)
{
    HTREEITEM hItem = m_nmtvSel.itemNew.hItem;
    OnSelChanged(hItem, GetItemUserData(hItem));
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Menus, opening, editing, expanding

HTREEITEM CUITreeCtrl::GetItemAtCursor(POINT* pPoint)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    if (pPoint != NULL) *pPoint = pt;
    UINT flags = 0;
    HTREEITEM hItem = HitTest(pt, &flags);
    return (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) ? hItem : NULL;
}

void CUITreeCtrl::ShowPopupMenu(HTREEITEM, CPoint point)
{
    UINT nMenuId = GetPopupMenuId();
    if (nMenuId == 0) return;
    CMenu menu;
    if (!menu.LoadMenu(nMenuId)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL) return;
    CWnd* pOwner = GetPopupMenuOwner();
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, pOwner != NULL ? pOwner : this);
}

BOOL CUITreeCtrl::OnRClick(NMHDR*, LRESULT* pResult)
{
    CPoint pt;
    HTREEITEM hItem = GetItemAtCursor(&pt);
    if (hItem == NULL) return FALSE;
    ClientToScreen(&pt);
    ShowPopupMenu(hItem, pt);
    *pResult = 0;
    return TRUE;
}

LRESULT CUITreeCtrl::OnAppContextMenu(WPARAM, LPARAM)
{
    HTREEITEM hItem = GetSelectedItem();
    if (hItem == NULL) return TRUE;
    CRect rc;
    GetItemRect(hItem, &rc, FALSE);
    CPoint pt = rc.CenterPoint();
    ClientToScreen(&pt);
    ShowPopupMenu(hItem, pt);
    return TRUE;
}

BOOL CUITreeCtrl::OnDblClick(NMHDR*, LRESULT* pResult)
{
    OnOpenItem(GetSelectedItem());
    *pResult = 0;
    return TRUE;
}

BOOL CUITreeCtrl::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTVDISPINFO* pDispInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    *pResult = 0;
    if (pDispInfo->item.pszText != NULL) *pResult = CanRenameItem(pDispInfo->item.hItem, pDispInfo->item.pszText);
    return TRUE;
}

BOOL CUITreeCtrl::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEW* pNMTV = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    HCURSOR hOld = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    if (pNMTV->action == TVE_EXPAND)
        OnExpanding(pNMTV);
    else if (pNMTV->action == TVE_COLLAPSE)
        OnCollapsing(pNMTV);
    ::SetCursor(hOld);
    *pResult = 0;
    return TRUE;
}

BOOL CUITreeCtrl::OnItemExpanded(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Keyboard commands

LRESULT CUITreeCtrl::OnAppProperties(WPARAM, LPARAM)
{
    ShowProperties(GetSelectedItem());
    return TRUE;
}

LRESULT CUITreeCtrl::OnAppDelete(WPARAM, LPARAM)
{
    HTREEITEM hItem = GetSelectedItem();
    if (hItem != NULL) DeleteItem(hItem);
    return TRUE;
}

LRESULT CUITreeCtrl::OnAppBackspace(WPARAM, LPARAM)
{
    OnBackspace(GetSelectedItem());
    return TRUE;
}

LRESULT CUITreeCtrl::OnAppRename(WPARAM, LPARAM)
{
    HTREEITEM hItem = GetSelectedItem();
    if (hItem != NULL) EditLabel(hItem);
    return TRUE;
}

LRESULT CUITreeCtrl::OnAppRefresh(WPARAM, LPARAM)
{
    Refresh();
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Drags

DROPEFFECT CUITreeCtrl::OnPrepareDrag(NMTREEVIEW* pNMTreeView, COleDataSource* pDataSource)
{
    CCF_String text(GetItemText(pNMTreeView->itemNew.hItem));
    CWDClipboardData::Instance()->CacheObject(pDataSource, &text, WDCF_TEXT);
    return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
}

BOOL CUITreeCtrl::OnDragOver(CDD_OleDropTargetInfo* pInfo)
{
    COleDataObject* pDataObject = pInfo->GetDataObject();
    if (pDataObject == NULL) return TRUE;
    if (!CWDClipboardData::Instance()->IsDataAvailable(pDataObject)) return FALSE;
    FORMATETC fmt = {CWDClipboardData::Instance()->GetFormat(WDCF_FILEGROUP), NULL, DVASPECT_CONTENT, -1,
                     TYMED_HGLOBAL};
    pDataObject->IsDataAvailable(fmt.cfFormat, &fmt);
    pInfo->SetDropEffect((pInfo->GetKeyboardState() & MK_SHIFT) ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
    return TRUE;
}

BOOL CUITreeCtrl::OnDrop(CDD_OleDropTargetInfo* pInfo)
{
    if (pInfo->GetDataObject() != NULL) return FALSE;
    if (pInfo->GetDropEffect() != DROPEFFECT_MOVE)
    {
        SkinlessAfxMessageBox(L"Copy not supported!");
        return TRUE;
    }
    HTREEITEM hDrag = GetDragItem();
    if (TransferItem(hDrag, pInfo->GetTreeItem())) DeleteItem(hDrag);
    return TRUE;
}

LRESULT CUITreeCtrl::OnDragDrop(WPARAM wParam, LPARAM)
{
    if (!m_bDragDrop) return TRUE;
    return OnDrop(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) ? TRUE : FALSE;
}

LRESULT CUITreeCtrl::OnDragOverMsg(WPARAM wParam, LPARAM)
{
    if (!m_bDragDrop) return TRUE;
    return OnDragOver(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) ? TRUE : FALSE;
}

LRESULT CUITreeCtrl::OnDragEnterMsg(WPARAM wParam, LPARAM)
{
    if (!m_bDragDrop) return TRUE;
    return OnDragEnter(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) ? TRUE : FALSE;
}

LRESULT CUITreeCtrl::OnDragLeaveMsg(WPARAM wParam, LPARAM)
{
    if (!m_bDragDrop) return TRUE;
    return OnDragLeave(reinterpret_cast<CDD_OleDropTargetInfo*>(wParam)) ? TRUE : FALSE;
}

LRESULT CUITreeCtrl::OnPrepareDragMsg(WPARAM wParam, LPARAM lParam)
{
    if (!m_bDragDrop) return 1;
    return static_cast<LRESULT>(
        OnPrepareDrag(reinterpret_cast<NMTREEVIEW*>(wParam), reinterpret_cast<COleDataSource*>(lParam)));
}
