// Drag support of the tree base: OLE and in-window drags, auto-scroll zones, the drop menu and
// the transfer of a dragged subtree.
#include "portable/shell/UIDragDropTree.h"

// Runs two kinds of drag for a tree control. BeginDrag asks through WM_DD_PREPAREDRAG which
// effects are allowed: an answer other than DROPEFFECT_NONE starts an OLE drag, otherwise the tree
// tracks the mouse itself with capture, a drag image and a scroll timer. While the in-window drag
// lasts, mouse moves and timer ticks keep m_hItemDrop up to date. Releasing the button, Escape or
// loss of capture goes through EndDragMode, and a release may then reach DropStep, which sends
// WM_DD_DROP. Both item handles outlive EndDragMode because DropStep reads them afterwards.
IMPLEMENT_DYNAMIC(CUIDragDropTree, CTreeCtrl)

BEGIN_MESSAGE_MAP(CUIDragDropTree, CTreeCtrl)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_DROPFILES()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONUP()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_NOTIFY_REFLECT_EX(TVN_BEGINDRAGW, OnBeginDrag)
    ON_NOTIFY_REFLECT_EX(TVN_BEGINRDRAGW, OnBeginDrag)
END_MESSAGE_MAP()

CUIDragDropTree::CUIDragDropTree(BOOL bDragDrop)
    : m_bDragDrop(bDragDrop ? 1 : 0), m_bDropFiles(1), m_pDragImage(NULL), m_bDragging(FALSE), m_hItemDrag(NULL),
      m_hItemDrop(NULL), m_nScrollTimerID(0), m_nTimerTicks(0), m_nTop(0), m_nBottom(0),
      m_nScrollZone(::GetSystemMetrics(SM_CYHSCROLL)), m_bEndingDrag(FALSE), m_bRightDrag(FALSE)
{
}

CUIDragDropTree::~CUIDragDropTree() { delete m_pDragImage; }

// m_bDragDrop and m_bDropFiles are consulted here once, so they must be set before the window is
// created for the registrations to follow them.
int CUIDragDropTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTreeCtrl::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_bDragDrop)
    {
        m_OleDropTarget.Register(this);
        if (m_bDropFiles) DragAcceptFiles(TRUE);
    }
    return 0;
}

// The timer and the drop target are given up while the window handle still exists; both are tied
// to it.
void CUIDragDropTree::OnDestroy()
{
    StopAutoScroll();
    m_OleDropTarget.Revoke();
    CTreeCtrl::OnDestroy();
}

// Climbs from hItem to the root and starts with hItem itself, so an item counts as its own
// descendant.
BOOL CUIDragDropTree::IsDescendant(HTREEITEM hItem, HTREEITEM hAncestor) const
{
    for (HTREEITEM h = hItem; h != NULL; h = GetParentItem(h))
        if (h == hAncestor) return TRUE;
    return FALSE;
}

// The item is highlighted and stored in the info before the owner is asked, so the handler of
// WM_DD_DRAGOVER can read it. An answer of 0 refuses the drop; otherwise the effect left in the
// info is returned.
DROPEFFECT CUIDragDropTree::OnDragOverItem(CDD_OleDropTargetInfo* pInfo)
{
    UINT flags = 0;
    HTREEITEM hItem = HitTest(pInfo->GetPoint(), &flags);
    if (hItem == NULL) return DROPEFFECT_NONE;
    SelectDropTarget(hItem);
    m_hItemDrop = hItem;
    pInfo->SetTreeItem(hItem);
    if (SendDragMessage(this, WM_DD_DRAGOVER, reinterpret_cast<WPARAM>(pInfo), 0) == 0) return DROPEFFECT_NONE;
    // Holding the left Ctrl key opens a closed branch during the drag, so that its children can be
    // reached. The high bit of the key state means the key is down.
    if ((::GetKeyState(VK_LCONTROL) & 0x8000) && ItemHasChildren(hItem)) Expand(hItem, TVE_EXPAND);
    return pInfo->GetDropEffect();
}

/////////////////////////////////////////////////////////////////////////////
// Starting a drag

BOOL CUIDragDropTree::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    return BeginDrag(reinterpret_cast<NMTREEVIEW*>(pNMHDR));
}

// The result goes back to the reflected notification: TRUE ends its handling here, FALSE lets the
// parent window see it. The first top-level item cannot be dragged.
BOOL CUIDragDropTree::BeginDrag(NMTREEVIEW* pNMTreeView)
{
    if (!m_bDragDrop || pNMTreeView->itemNew.hItem == GetRootItem()) return FALSE;
    DROPEFFECT effects = static_cast<DROPEFFECT>(SendDragMessage(
        this, WM_DD_PREPAREDRAG, reinterpret_cast<WPARAM>(pNMTreeView), reinterpret_cast<LPARAM>(&m_OleDataSource)));
    if (effects != DROPEFFECT_NONE)
    {
        // Set before DoDragDrop, which returns only when the drag is over, so handlers running
        // meanwhile can tell which item is dragged.
        m_hItemDrag = pNMTreeView->itemNew.hItem;
        CRect rcText;
        GetItemRect(m_hItemDrag, &rcText, TRUE);
        ClientToScreen(&rcText);
        m_OleDataSource.DoDragDrop(effects, &rcText);
        // Clears the data of this drag so that the next WM_DD_PREPAREDRAG starts with an empty
        // source.
        m_OleDataSource.Empty();
        return TRUE;
    }
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    m_bDragging = TRUE;
    m_bRightDrag = pNMTreeView->hdr.code == TVN_BEGINRDRAGW || pNMTreeView->hdr.code == TVN_BEGINRDRAGA;
    // The item under the point where the drag began is preferred; the notification's own item
    // serves when the hit test finds none.
    m_hItemDrag = HitTest(pNMTreeView->ptDrag);
    if (m_hItemDrag == NULL) m_hItemDrag = pNMTreeView->itemNew.hItem;
    // Forgets the target of an earlier drag. If the button is released before a target is found,
    // DropStep sees NULL and does nothing.
    m_hItemDrop = NULL;
    delete m_pDragImage;
    m_pDragImage = CreateDragImage(m_hItemDrag);
    if (m_pDragImage != NULL)
    {
        m_pDragImage->BeginDrag(0, CPoint(0, 0));
        CImageList::DragEnter(GetDesktopWindow(), point);
    }
    // With the capture, moves and the button release arrive even when the cursor is outside the
    // window, which scrolling beyond the edges depends on.
    SetCapture();
    StartAutoScroll();
    return TRUE;
}

// Does nothing while a timer is already running. The client area's edges are kept in screen
// coordinates, as OnTimer compares them with a message's screen position.
void CUIDragDropTree::StartAutoScroll()
{
    if (m_nScrollTimerID != 0) return;
    m_nScrollTimerID = SetTimer(kScrollTimerId, kScrollTimerMs, NULL);
    m_nTimerTicks = 0;
    CRect rc;
    GetClientRect(&rc);
    ClientToScreen(&rc);
    m_nTop = rc.top;
    m_nBottom = rc.bottom;
}

// Can be called repeatedly: a timer ID of 0 means that none is running.
void CUIDragDropTree::StopAutoScroll()
{
    if (m_nScrollTimerID != 0 && m_hWnd != NULL) KillTimer(m_nScrollTimerID);
    m_nScrollTimerID = 0;
    m_nTimerTicks = 0;
}

/////////////////////////////////////////////////////////////////////////////
// The in-window drag

void CUIDragDropTree::OnMouseMove(UINT, CPoint point)
{
    if (!m_bDragging) return;
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    // The image is hidden while the highlight changes, since the tree repaints beneath it, and
    // shown again afterwards.
    if (m_pDragImage != NULL)
    {
        CImageList::DragMove(ptScreen);
        CImageList::DragShowNolock(FALSE);
    }
    UINT flags = 0;
    HTREEITEM hItem = HitTest(point, &flags);
    if (hItem != NULL)
    {
        CDD_OleDropTargetInfo info(m_hWnd, point, NULL);
        info.SetTreeItem(hItem);
        // Only an accepted item becomes the target. Over a refused item or empty space the
        // previous highlight and m_hItemDrop remain, so a release there still drops on the last
        // accepted item.
        if (SendDragMessage(this, WM_DD_DRAGOVER, reinterpret_cast<WPARAM>(&info), 0) != 0)
        {
            SelectDropTarget(hItem);
            m_hItemDrop = hItem;
        }
    }
    if (m_pDragImage != NULL) CImageList::DragShowNolock(TRUE);
    Default();
}

void CUIDragDropTree::OnRButtonUp(UINT, CPoint)
{
    if (!m_bDragging)
    {
        Default();
        return;
    }
    // Ends the drag before the menu opens, so that capture, image and timer do not interfere with
    // the choice.
    EndDragMode();
    int nChoice = ID_UI_DD_MOVE;
    CMenu menu;
    if (menu.LoadMenu(IDR_UI_DRAGDROP_MENU))
    {
        CMenu* pPopup = menu.GetSubMenu(0);
        if (pPopup != NULL)
        {
            ::SetMenuDefaultItem(pPopup->m_hMenu, ID_UI_DD_MOVE, FALSE);
            // When WantDropMenu declines, no menu appears and nChoice keeps its preset value, a
            // move.
            if (WantDropMenu(pPopup))
            {
                CPoint pt;
                ::GetCursorPos(&pt);
                // TPM_RETURNCMD makes the call return the chosen command instead of posting it; 0
                // means the menu was dismissed, and then nothing is dropped.
                nChoice = static_cast<int>(
                    pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, this));
            }
        }
    }
    else if (!WantDropMenu(NULL))
        nChoice = ID_UI_DD_MOVE;
    else
        nChoice = 0; // no menu to choose from: nothing
    if (nChoice == ID_UI_DD_MOVE || nChoice == ID_UI_DD_COPY) DropStep(nChoice == ID_UI_DD_MOVE);
    SelectDropTarget(NULL);
    Default();
}

// A drag begun with the left button drops as a move where the button is released.
void CUIDragDropTree::OnLButtonUp(UINT, CPoint)
{
    // A drag begun with the right button is left to OnRButtonUp, which offers the menu.
    if (m_bDragging && !m_bRightDrag)
    {
        DropDraggedItem(TRUE);
        SelectDropTarget(NULL);
    }
    Default();
}

// Losing the capture or Escape cancel an in-window drag.
void CUIDragDropTree::OnCaptureChanged(CWnd* pWnd)
{
    // EndDragMode releases the capture itself, which sends this message at once. The two flags
    // keep that from being taken for a cancellation.
    if (m_bDragging && !m_bEndingDrag)
    {
        EndDragMode();
        SelectDropTarget(NULL);
    }
    CTreeCtrl::OnCaptureChanged(pWnd);
}

void CUIDragDropTree::OnKeyDown(UINT nChar, UINT, UINT)
{
    // Escape is used up by the cancellation and does not reach the tree control.
    if (m_bDragging && nChar == VK_ESCAPE)
    {
        EndDragMode();
        SelectDropTarget(NULL);
        return;
    }
    Default();
}

void CUIDragDropTree::DropDraggedItem(BOOL bMove)
{
    if (!m_bDragging) return;
    EndDragMode();
    DropStep(bMove);
}

// Drops that would change nothing or make a loop are ignored. With A holding B and B holding C,
// dragging B onto B, C or A sends no message.
void CUIDragDropTree::DropStep(BOOL bMove)
{
    if (m_hItemDrag == NULL || m_hItemDrop == NULL || m_hItemDrop == m_hItemDrag ||
        IsDescendant(m_hItemDrop, m_hItemDrag) || GetParentItem(m_hItemDrag) == m_hItemDrop)
        return;
    // The point is only a placeholder here; the target is given by the tree item.
    CDD_OleDropTargetInfo info(m_hWnd, CPoint(0, 0), NULL);
    info.SetDropEffect(bMove ? DROPEFFECT_MOVE : DROPEFFECT_COPY);
    info.SetTreeItem(m_hItemDrop);
    SendDragMessage(this, WM_DD_DROP, reinterpret_cast<WPARAM>(&info), 0);
}

// m_bDragging is cleared first, so messages arriving during the cleanup, and a second call, find
// no drag in progress.
void CUIDragDropTree::EndDragMode()
{
    if (!m_bDragging) return;
    m_bDragging = FALSE;
    m_bEndingDrag = TRUE;
    if (m_pDragImage != NULL)
    {
        CImageList::DragLeave(this);
        CImageList::EndDrag();
        delete m_pDragImage;
        m_pDragImage = NULL;
    }
    ::ReleaseCapture();
    m_bEndingDrag = FALSE;
    StopAutoScroll();
}

/////////////////////////////////////////////////////////////////////////////
// Auto-scroll

BOOL CUIDragDropTree::IsInScrollZone(int, int y) const
{
    // An in-window drag scrolls once the cursor has left the client area vertically. Otherwise the
    // zones are bands inside it: with edges at 100 and 400, y below 110 or above 370 counts.
    if (m_bDragging) return y < m_nTop || y > m_nBottom;
    return y < m_nTop + 10 || y > m_nBottom - 30;
}

// 0 and 1 scroll slowly up and down, 2 and 3 quickly. For an in-window drag with edges 100 and 400
// and a zone of 17, y = 410 gives 1, 418 gives 3, 90 gives 0 and 82 gives 2. The answer means
// something only after IsInScrollZone has said yes, as a y inside the window also yields 0.
int CUIDragDropTree::GetScrollDirection(int, int y) const
{
    if (!m_bDragging) return y > m_nBottom - 30 ? 3 : 2;
    if (y > m_nBottom + m_nScrollZone) return 3;
    if (y > m_nBottom) return 1;
    if (y >= m_nTop - m_nScrollZone) return 0;
    return 2;
}

void CUIDragDropTree::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != m_nScrollTimerID || m_nScrollTimerID == 0)
    {
        CTreeCtrl::OnTimer(nIDEvent);
        return;
    }
    CPoint pt(GetCurrentMessage()->pt);
    if (m_bDragging && m_pDragImage != NULL) CImageList::DragMove(pt);
    if (!IsInScrollZone(pt.x, pt.y)) return;
    if (!m_bDragging) m_OleDropTarget.EraseImage();
    int nDirection = GetScrollDirection(pt.x, pt.y);
    bool bScroll = true;
    if (nDirection < 2)
    {
        // Slow directions scroll on every third tick: the counter runs 1, 2, 0 and only 0 scrolls.
        m_nTimerTicks = (m_nTimerTicks + 1) % 3;
        bScroll = m_nTimerTicks == 0;
    }
    if (bScroll) SendMessage(WM_VSCROLL, (nDirection == 0 || nDirection == 2) ? SB_LINEUP : SB_LINEDOWN, 0);
    if (!m_bDragging) return;
    if (m_pDragImage != NULL) CImageList::DragShowNolock(FALSE);
    // The target follows the edge being scrolled: the first visible item when going up, the last
    // when going down. With 10 visible items the loop takes 9 steps, or fewer if the items run
    // out.
    HTREEITEM hItem = GetFirstVisibleItem();
    if (nDirection == 1 || nDirection == 3)
    {
        UINT nVisible = GetVisibleCount();
        for (UINT i = 1; i < nVisible && hItem != NULL; ++i)
        {
            HTREEITEM hNext = GetNextVisibleItem(hItem);
            if (hNext == NULL) break;
            hItem = hNext;
        }
    }
    // Unlike in OnMouseMove, the owner is not asked with WM_DD_DRAGOVER before this item becomes
    // the target.
    SelectDropTarget(hItem);
    m_hItemDrop = hItem;
    if (m_pDragImage != NULL) CImageList::DragShowNolock(TRUE);
    Default();
}

/////////////////////////////////////////////////////////////////////////////
// Moving a subtree

BOOL CUIDragDropTree::TransferItem(HTREEITEM hItem, HTREEITEM hNewParent)
{
    // Copies the item under hNewParent and then moves its children by recursion. The item itself
    // is never deleted here; that is left to the caller, and only after TRUE.
    wchar_t szText[512] = {};
    TVITEM tvi;
    ZeroMemory(&tvi, sizeof(tvi));
    // The lParam is copied as a plain value, so the original and the copy share it until the
    // original is deleted.
    tvi.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    tvi.hItem = hItem;
    tvi.pszText = szText;
    tvi.cchTextMax = 511;
    GetItem(&tvi);
    TVINSERTSTRUCT tvis;
    ZeroMemory(&tvis, sizeof(tvis));
    tvis.hParent = hNewParent;
    // The copy is placed in alphabetical order among its new siblings, not at its former position.
    tvis.hInsertAfter = TVI_SORT;
    tvis.item = tvi;
    tvis.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN | TVIF_PARAM;
    tvis.item.hItem = NULL;
    HTREEITEM hNew = InsertItem(&tvis);
    OnItemTransferred(hNew);
    // Without a copy the caller must keep the original.
    if (hNew == NULL) return FALSE;
    // The next child is read before the current one goes; a child whose copy failed stays where it
    // was, and so does the item that holds it.
    BOOL bAll = TRUE;
    for (HTREEITEM hChild = GetChildItem(hItem); hChild != NULL;)
    {
        HTREEITEM hNext = GetNextSiblingItem(hChild);
        // A child goes only when its whole subtree was copied. If A holds B and C and copying C
        // fails, B is moved, C stays under A, and the result is FALSE.
        if (TransferItem(hChild, hNew))
            DeleteItem(hChild);
        else
            bAll = FALSE;
        hChild = hNext;
    }
    return bAll;
}

/////////////////////////////////////////////////////////////////////////////
// Files from the shell

void CUIDragDropTree::OnDropFiles(HDROP hDropInfo)
{
    POINT pt = {0, 0};
    ::DragQueryPoint(hDropInfo, &pt);
    UINT flags = 0;
    // hItem is NULL when the files land on no item; OnDropFile is still called and has the
    // hit-test flags to judge by.
    HTREEITEM hItem = HitTest(CPoint(pt), &flags);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT nFiles = ::DragQueryFileW(hDropInfo, 0xFFFFFFFF, NULL, 0);
    for (UINT i = 0; i < nFiles; ++i)
    {
        // The buffer lasts for one pass of the loop, so OnDropFile must copy a path it wants to
        // keep.
        wchar_t szFile[MAX_PATH] = {};
        ::DragQueryFileW(hDropInfo, i, szFile, MAX_PATH);
        OnDropFile(hItem, szFile, flags);
    }
    ::DragFinish(hDropInfo);
}
