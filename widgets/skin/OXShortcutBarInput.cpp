// The shortcut bar towards the user: header clicks, hover expansion, header dragging, expansion
// under an OLE drag, the context menu with its commands and header editing.
#include "widgets/skin/OXShortcutBar.h"
#include "widgets/skin/OXSHBListCtrl.h"
#include "widgets/skin/OXShortcutBarRes.h"
#include "widgets/skin/OXShortcutBarSkin.h"

namespace
{
// Turns mouse input, OLE drag messages, menu commands and header edits into changes of the bar's
// groups. A press on a header records a pressed group and a drag candidate; mouse moves turn the
// candidate into the dragged group once the delay timer is gone; the release drops the dragged
// header or, with hot headers, expands the pressed one. Resting mouse and OLE drag share one
// pending group and one expansion timer, whose id 0 means that none runs. Several steps go through
// Notify first, and a nonzero result there suppresses the bar's own action.
BOOL LeftButtonDown()
{
    // GetAsyncKeyState reports the physical buttons, so with swapped buttons the user's left
    // button is VK_RBUTTON. The mask keeps the bit for "down now" and drops the one for an earlier
    // press.
    return (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
}

// The wait before a pressed header may be dragged.
const UINT kDragDelay = 100;
} // namespace

/////////////////////////////////////////////////////////////////////////////
// Mouse

void COXShortcutBar::ClearPressedGroup()
{
    // OnLButtonDown takes no capture, so a button released outside the bar need not reach
    // OnLButtonUp. The next mouse move finds the button up and forgets the press here.
    if (m_hPressedGroup == NULL || LeftButtonDown()) return;
    const HSHBGROUP hPressed = m_hPressedGroup;
    // Cleared before the repaint, because the header painter asks the bar for the pressed group.
    m_hPressedGroup = NULL;
    if (m_dwBarStyle & SHBS_HOTHEADERS) UpdateGroupHeader(hPressed);
}

void COXShortcutBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    int nWhere = SHB_NOWHERE;
    const HSHBGROUP hGroup = HitTest(point, &nWhere);
    if (nWhere == SHB_ONHEADER && hGroup != NULL)
    {
        m_hPressedGroup = hGroup;
        // Hot headers expand on release, the others at once.
        if (m_dwBarStyle & SHBS_HOTHEADERS)
            UpdateGroupHeader(hGroup);
        else
            ExpandGroup(hGroup);
        // ExpandGroup may have moved the headers. Only a header that still lies under the pointer
        // becomes a drag candidate; otherwise the next move would start dragging something the
        // user no longer points at.
        int nAgain = SHB_NOWHERE;
        if (!(m_dwBarStyle & SHBS_NODRAGGROUPS) && HitTest(point, &nAgain) == hGroup && nAgain == SHB_ONHEADER)
        {
            if (m_nWaitForDragHeaderID != 0) KillTimer(m_nWaitForDragHeaderID);
            // As long as this id is nonzero, OnMouseMove starts no header drag, so a short click
            // with a slight movement stays a click.
            m_nWaitForDragHeaderID = SetTimer(SHB_IDTDRAGDELAY, kDragDelay, NULL);
            m_hDragCandidate = hGroup;
            if (m_dwBarStyle & SHBS_GROUPDRAGIMAGE)
            {
                CRect header;
                GetGroupHeaderRect(hGroup, header);
                // The grip point within the header, which keeps the image from jumping to the
                // pointer. A press at (30, 112) on a header whose corner is (0, 100) gives (30,
                // 12).
                m_ptDragImageHotSpot = CPoint(point.x - header.left, point.y - header.top);
            }
        }
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void COXShortcutBar::OnMouseMove(UINT nFlags, CPoint point)
{
    int nWhere = SHB_NOWHERE;
    const HSHBGROUP hGroup = HitTest(point, &nWhere);
    // The hot group is settled before the press is cleared and before any drag step, since the
    // repaints that follow draw the header by it.
    SetHotGroup(nWhere == SHB_ONHEADER ? hGroup : NULL);
    ClearPressedGroup();
    if (m_hDragGroup != NULL)
        DragHeaderTo(point, nWhere == SHB_ONHEADER ? hGroup : NULL);
    else if (nWhere == SHB_ONHEADER)
    {
        // The delay still runs: neither a drag nor a hover expansion may begin on this header yet.
        if (m_nWaitForDragHeaderID != 0)
        {
            CWnd::OnMouseMove(nFlags, point);
            return;
        }
        // The drag starts only on the header that took the press. Sliding onto another header with
        // the button held down does not pick that one up.
        if (LeftButtonDown() && hGroup == m_hDragCandidate && !(m_dwBarStyle & SHBS_NODRAGGROUPS))
        {
            const BOOL bImage = (m_dwBarStyle & SHBS_GROUPDRAGIMAGE) != 0;
            if (bImage)
            {
                // DropHeader ends a drag but keeps its image list, so the list of the previous
                // drag is freed here.
                delete m_pDragImage;
                m_pDragImage = CreateGroupDragImage(hGroup);
                if (m_pDragImage != NULL)
                {
                    CPoint screen = point;
                    ClientToScreen(&screen);
                    ImageList_BeginDrag(m_pDragImage->m_hImageList, 0, m_ptDragImageHotSpot.x, m_ptDragImageHotSpot.y);
                    // The image is locked to the desktop window, not to the bar, so that it can
                    // leave the bar. Its positions are therefore screen coordinates, here and in
                    // DragHeaderTo.
                    ImageList_DragEnter(::GetDesktopWindow(), screen.x, screen.y);
                    // Hidden while the header below is repainted as dragged; painting under a
                    // visible drag image would leave traces on the screen.
                    ImageList_DragShowNolock(FALSE);
                }
            }
            // With the capture, moves and the release arrive even when the pointer is outside the
            // bar, so DropHeader gets its turn.
            SetCapture();
            // Set before the repaint, since the skin chooses the dragged look by asking the bar
            // for this group.
            SetDraggedGroup(hGroup);
            UpdateGroupHeader(hGroup);
            if (bImage && m_pDragImage != NULL) ImageList_DragShowNolock(TRUE);
            CWnd::OnMouseMove(nFlags, point);
            return;
        }
    }

    // Resting on another group's header expands it after the delay.
    if (m_nWaitForDragHeaderID == 0 && !LeftButtonDown() && hGroup != NULL && hGroup != m_hExpandedGroup &&
        (m_dwBarStyle & SHBS_HOVEREXPAND) && m_hEditGroup == NULL)
    {
        // Moves within the pending header change nothing here, so the delay counts from entering
        // the header and not from the last move. Another group, or another part of a group,
        // cancels the wait; a header then starts a new one below.
        if (hGroup != m_hPendingGroup || nWhere != SHB_ONHEADER)
        {
            if (m_nExpandTimerID != 0) KillTimer(m_nExpandTimerID);
            m_nExpandTimerID = 0;
            m_hPendingGroup = NULL;
        }
        if (nWhere == SHB_ONHEADER && hGroup != m_hPendingGroup)
        {
            m_hPendingGroup = hGroup;
            m_nExpandTimerID = SetTimer(SHB_IDTEXPAND, m_nAutoExpandDelay, NULL);
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

void COXShortcutBar::DragHeaderTo(CPoint point, HSHBGROUP hUnder)
{
    // One step of a running header drag: moves the image, finds the drop target and repaints just
    // the headers whose mark changes. hUnder is the header under the pointer, or NULL when the
    // pointer is on none and the overlap decides.
    const BOOL bImage = (m_dwBarStyle & SHBS_GROUPDRAGIMAGE) && m_pDragImage != NULL;
    if (bImage)
    {
        CPoint screen = point;
        ClientToScreen(&screen);
        ImageList_DragMove(screen.x, screen.y);
    }
    HSHBGROUP hTarget = hUnder;
    if (hTarget == NULL)
    {
        // Between headers: the header the dragged one overlaps most.
        CRect dragged;
        IMAGEINFO info = {};
        if (bImage && ImageList_GetImageInfo(m_pDragImage->m_hImageList, 0, &info))
        {
            dragged = info.rcImage;
            dragged.OffsetRect(-dragged.left, -dragged.top);
            // The rectangle the image covers now, in client coordinates. With the pointer at (50,
            // 200) and a grip point of (30, 12) its corner is (20, 188).
            dragged.OffsetRect(point.x - m_ptDragImageHotSpot.x, point.y - m_ptDragImageHotSpot.y);
        }
        else
            GetGroupHeaderRect(m_hDragGroup, dragged);
        CRect client, inside, inChild;
        GetClientRect(client);
        // The intersection equals the dragged rectangle only if that lies wholly inside the child
        // area. Then it touches no header worth testing and there is no target.
        const BOOL bInChild = inChild.IntersectRect(dragged, m_rectChild) && inChild == dragged;
        if (inside.IntersectRect(dragged, client) && !bInChild)
        {
            int nBestArea = 0;
            for (int i = 0; i < GetGroupCount(); ++i)
            {
                const HSHBGROUP hGroup = FindGroupByOrder(i);
                CRect header, both;
                if (!GetGroupHeaderRect(hGroup, header) || !both.IntersectRect(header, dragged)) continue;
                const int nArea = both.Width() * both.Height();
                // Strictly greater, so on equal areas the group earlier in the order stays the
                // target. Overlaps of 100 x 8 = 800 and 100 x 12 = 1200 pixels select the second
                // header. The dragged header takes part too and may win, which means "no move".
                if (nArea > nBestArea)
                {
                    nBestArea = nArea;
                    hTarget = hGroup;
                }
            }
        }
    }
    // The new target is stored before the repaints, because the drop mark is drawn by asking the
    // bar for it. The old target must be repainted as well, or its mark would stay. The dragged
    // header never carries a mark and is left out.
    const HSHBGROUP hPrevious = SetDropTargetGroup(hTarget);
    if (bImage) ImageList_DragShowNolock(FALSE);
    if (hPrevious != NULL && hPrevious != m_hDragGroup && hPrevious != hTarget) UpdateGroupHeader(hPrevious);
    if (hTarget != NULL && hTarget != hPrevious && hTarget != m_hDragGroup) UpdateGroupHeader(hTarget);
    if (bImage) ImageList_DragShowNolock(TRUE);
    ::SetCursor(::LoadCursor(NULL, hTarget != NULL && hTarget != m_hDragGroup ? IDC_ARROW : IDC_NO));
}

void COXShortcutBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    // Forgotten on each release, so that a later press must choose its candidate anew.
    m_hDragCandidate = NULL;
    if (m_hDragGroup != NULL)
        DropHeader();
    else if (m_hPressedGroup != NULL)
    {
        const HSHBGROUP hPressed = m_hPressedGroup;
        m_hPressedGroup = NULL;
        if (m_dwBarStyle & SHBS_HOTHEADERS)
        {
            int nWhere = SHB_NOWHERE;
            const HSHBGROUP hGroup = HitTest(point, &nWhere);
            // A hot header expands only if the button is released on the header it was pressed on.
            // Sliding off before the release cancels the click, and the header is just repainted
            // without its pressed look.
            if (nWhere == SHB_ONHEADER && hGroup == hPressed && hPressed != m_hExpandedGroup)
                ExpandGroup(hPressed);
            else
                UpdateGroupHeader(hPressed);
        }
    }
    CWnd::OnLButtonUp(nFlags, point);
}

void COXShortcutBar::DropHeader()
{
    // The image leaves the screen before any header is repainted.
    if ((m_dwBarStyle & SHBS_GROUPDRAGIMAGE) && m_pDragImage != NULL)
    {
        ImageList_DragLeave(::GetDesktopWindow());
        ImageList_EndDrag();
    }
    // Both groups are taken out of the members first, so that the repaints below show neither the
    // dragged colours nor a drop mark.
    const HSHBGROUP hDragged = SetDraggedGroup(NULL);
    const HSHBGROUP hTarget = SetDropTargetGroup(NULL);
    if (hTarget != NULL)
    {
        // A nonzero result keeps the old order; the two headers then only lose their drag look.
        if (Notify(SHBN_DROPHEADER, hDragged, -1, (LPARAM)hTarget) != 0)
        {
            UpdateGroupHeader(hDragged);
            UpdateGroupHeader(hTarget);
        }
        else
        {
            // The two groups exchange their places.
            SetGroupOrder(hDragged, GetGroupOrder(hTarget));
            // The exchange can move the expanded group's place, so its window is laid out again
            // before the whole bar is redrawn.
            ShowGroupWindow(m_hExpandedGroup, TRUE);
            RedrawWindow();
        }
    }
    else
        UpdateGroupHeader(hDragged);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

HSHBGROUP COXShortcutBar::SetDraggedGroup(HSHBGROUP hGroup)
{
    // Returns the group dragged before, which lets DropHeader clear the member and still learn
    // which header it was. Setting the same group again does nothing and sends no notification.
    const HSHBGROUP hOld = m_hDragGroup;
    if (hGroup == hOld) return hOld;
    Notify(SHBN_BEGINDRAGHEADER, hGroup, -1, (LPARAM)&m_ptDragImageHotSpot);
    m_hDragGroup = hGroup;
    return hOld;
}

HSHBGROUP COXShortcutBar::SetDropTargetGroup(HSHBGROUP hGroup)
{
    const HSHBGROUP hOld = m_hDropHilightGroup;
    m_hDropHilightGroup = hGroup;
    return hOld;
}

CImageList* COXShortcutBar::CreateGroupDragImage(HSHBGROUP hGroup)
{
    CRect header;
    // Paints the header into a bitmap and wraps that in a new image list, which the caller owns;
    // OnMouseMove keeps it in m_pDragImage. NULL means that there is no visible header or that a
    // GDI step failed, and the drag then runs without an image.
    if (!GetGroupHeaderRect(hGroup, header) || header.IsRectEmpty()) return NULL;
    m_bCreatingDragImage = TRUE;
    CImageList* pImages = new CImageList;
    BOOL bDone = FALSE;
    CClientDC dcScreen(this);
    CDC dcMem;
    CBitmap bitmap;
    if (pImages->Create(header.Width(), header.Height(), ILC_COLOR, 0, 1) && dcMem.CreateCompatibleDC(&dcScreen) &&
        bitmap.CreateCompatibleBitmap(&dcScreen, header.Width(), header.Height()))
    {
        CBitmap* pOld = dcMem.SelectObject(&bitmap);
        DrawGroupHeaderAt(&dcMem, hGroup, header.Size());
        // The bitmap must be out of the device context before ImageList_Add may read it. The list
        // takes a copy, so the local bitmap can go at the end of the function.
        dcMem.SelectObject(pOld);
        bDone = ImageList_Add(pImages->m_hImageList, (HBITMAP)bitmap.GetSafeHandle(), NULL) != -1;
    }
    m_bCreatingDragImage = FALSE;
    if (!bDone)
    {
        delete pImages;
        return NULL;
    }
    return pImages;
}

/////////////////////////////////////////////////////////////////////////////
// OLE drags over the headers

LRESULT COXShortcutBar::OnDragOverHeader(WPARAM, LPARAM lParam)
{
    // Returns 0 if the bar takes no drops at all, otherwise 1. lParam points to the caller's
    // record, whose nResult carries the drop effect back.
    if (m_dwBarStyle & SHBS_NODROP) return 0;
    OXDROPTARGETRECORD* pRecord = (OXDROPTARGETRECORD*)lParam;
    // A nonzero result means the receiver has dealt with the drag, so its nResult is left as it
    // stands and no group is expanded.
    if (Notify(SHBN_DRAGOVER, NULL, -1, lParam) != 0) return 1;
    // A header itself accepts nothing. Hovering over it serves only to open the group.
    pRecord->nResult = DROPEFFECT_NONE;
    int nWhere = SHB_NOWHERE;
    const HSHBGROUP hGroup = HitTest(CPoint(pRecord->x, pRecord->y), &nWhere);
    if (hGroup == NULL || hGroup == m_hExpandedGroup) return 1;
    if (hGroup != m_hPendingGroup || nWhere != SHB_ONHEADER)
    {
        if (m_nExpandTimerID != 0) KillTimer(m_nExpandTimerID);
        m_nExpandTimerID = 0;
        m_hPendingGroup = NULL;
    }
    // A drag expands sooner than the resting mouse, so that it reaches the group's list.
    if (nWhere == SHB_ONHEADER && hGroup != m_hPendingGroup)
    {
        m_hPendingGroup = hGroup;
        // With a delay of 800 ms a drag waits 200 ms; the division drops any remainder.
        m_nExpandTimerID = SetTimer(SHB_IDTEXPAND, m_nAutoExpandDelay / 4, NULL);
    }
    return 1;
}

LRESULT COXShortcutBar::OnDragLeaveBar(WPARAM, LPARAM lParam)
{
    if (m_dwBarStyle & SHBS_NODROP) return 0;
    if (Notify(SHBN_DRAGLEAVE, NULL, -1, lParam) != 0) return 1;
    // The drag has left, so a group it was waiting on must not open behind it.
    if (m_nExpandTimerID != 0) KillTimer(m_nExpandTimerID);
    m_nExpandTimerID = 0;
    m_hPendingGroup = NULL;
    return 1;
}

/////////////////////////////////////////////////////////////////////////////
// Context menu and commands

void COXShortcutBar::OnContextMenu(CWnd*, CPoint point)
{
    // TrackPopupMenu goes on dispatching messages, so a timer left running could expand another
    // group under the open menu.
    if (m_nExpandTimerID != 0) KillTimer(m_nExpandTimerID);
    m_nExpandTimerID = 0;
    m_hPendingGroup = NULL;
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    CPoint client = point;
    ScreenToClient(&client);
    int nWhere = SHB_NOWHERE;
    HSHBGROUP hGroup = HitTest(client, &nWhere);
    // Away from the headers the menu is for the expanded group, which may be NULL; then the items
    // for a group are left out.
    if (nWhere != SHB_ONHEADER) hGroup = m_hExpandedGroup;
    // Kept in a member because the chosen command arrives as a message of its own, when this
    // function's variables are gone. OnRemoveGroup and OnRenameGroup read it.
    m_hContextMenuGroup = hGroup;

    // The record and the menu it points to live on this stack frame, so receivers may use them
    // only during the call.
    SHBCONTEXTMENU record = {};
    record.pMenu = &menu;
    record.pBar = this;
    record.hGroup = hGroup;
    record.ptScreen = point;
    const HMENU hMenu = menu.GetSafeHmenu();
    const BOOL bEditGroups = (m_dwBarStyle & SHBS_EDITGROUPS) != 0;
    if (bEditGroups)
        ::AppendMenuW(hMenu, MF_STRING, ID_SHB_ADDNEWGROUP, ShortcutBarMenuText(IDS_SHB_ADDNEWGROUP, L"Add New Group"));
    if (hGroup != NULL)
    {
        if (bEditGroups) ::AppendMenuW(hMenu, MF_SEPARATOR, 0, NULL);
        // The view commands act on the expanded group, so the checks show its view; with none
        // expanded, the view of the group the menu is for.
        const HSHBGROUP hViewGroup = m_hExpandedGroup != NULL ? m_hExpandedGroup : hGroup;
        const BOOL bLarge = GetGroupView(hViewGroup) == SHB_VIEW_LARGEICON;
        ::AppendMenuW(hMenu, MF_STRING | (bLarge ? MF_CHECKED : MF_UNCHECKED), ID_SHB_LARGEICONS,
                      ShortcutBarMenuText(IDS_SHB_LARGEICONS, L"Large Icons"));
        ::AppendMenuW(hMenu, MF_STRING | (bLarge ? MF_UNCHECKED : MF_CHECKED), ID_SHB_SMALLICONS,
                      ShortcutBarMenuText(IDS_SHB_SMALLICONS, L"Small Icons"));
        if (bEditGroups)
        {
            ::AppendMenuW(hMenu, MF_SEPARATOR, 0, NULL);
            ::AppendMenuW(hMenu, MF_STRING, ID_SHB_REMOVEGROUP,
                          ShortcutBarMenuText(IDS_SHB_REMOVEGROUP, L"Remove Group"));
            ::AppendMenuW(hMenu, MF_STRING, ID_SHB_RENAMEGROUP,
                          ShortcutBarMenuText(IDS_SHB_RENAMEGROUP, L"Rename Group"));
        }
        const HWND hWindow = GetGroupWindow(hGroup);
        // The group's window adds its own items, and SendMessage returns only when they are in.
        // The notification below therefore sees the complete menu.
        if (nWhere == SHB_ONCHILD && hWindow != NULL)
            ::SendMessage(hWindow, SHBM_POPULATECONTEXTMENU, 0, (LPARAM)&record);
    }
    // A nonzero result suppresses the menu. An empty one, as without a group and without
    // SHBS_EDITGROUPS, is not shown either.
    if (Notify(SHBN_CONTEXTMENU, hGroup, -1, (LPARAM)&record) == 0 && ::GetMenuItemCount(hMenu) > 0)
        ::TrackPopupMenu(hMenu, 0, point.x, point.y, 0, m_hWnd, NULL);
    menu.DestroyMenu();
}

void COXShortcutBar::OnLargeIcons()
{
    // Choosing the view that is already set does nothing, which spares a new layout of the list.
    if (m_hExpandedGroup == NULL || GetGroupView(m_hExpandedGroup) == SHB_VIEW_LARGEICON) return;
    SetGroupView(m_hExpandedGroup, SHB_VIEW_LARGEICON);
    ShowGroupWindow(m_hExpandedGroup, TRUE);
}

void COXShortcutBar::OnSmallIcons()
{
    if (m_hExpandedGroup == NULL || GetGroupView(m_hExpandedGroup) == SHB_VIEW_SMALLICON) return;
    SetGroupView(m_hExpandedGroup, SHB_VIEW_SMALLICON);
    ShowGroupWindow(m_hExpandedGroup, TRUE);
}

void COXShortcutBar::OnUpdateLargeIcons(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_hExpandedGroup != NULL && GetGroupView(m_hExpandedGroup) == SHB_VIEW_LARGEICON);
}

void COXShortcutBar::OnUpdateSmallIcons(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_hExpandedGroup != NULL && GetGroupView(m_hExpandedGroup) == SHB_VIEW_SMALLICON);
}

void COXShortcutBar::OnAddNewGroup()
{
    SHB_GROUPINFO info;
    info.nMask = SHBIF_TEXT;
    info.pszText = const_cast<LPTSTR>(L"");
    info.cchTextMax = 0;
    const HSHBGROUP hGroup = InsertGroup(&info);
    if (hGroup == NULL) return;
    // The first group is expanded at once, as no other could be. Further ones leave the expanded
    // group alone, but their header takes room, so the layout and the expanded window are renewed.
    if (GetGroupCount() == 1)
        ExpandGroup(hGroup);
    else
    {
        RecalcLayout();
        ShowGroupWindow(m_hExpandedGroup, TRUE);
        RedrawWindow();
    }
    // Last, since EditGroupHeader refuses a header that is not fully visible and so needs the
    // final layout.
    EditGroupHeader(hGroup);
}

void COXShortcutBar::OnRemoveGroup()
{
    if (m_hContextMenuGroup != NULL) DeleteGroup(m_hContextMenuGroup);
}

void COXShortcutBar::OnRenameGroup()
{
    if (m_hContextMenuGroup != NULL) EditGroupHeader(m_hContextMenuGroup);
}

void COXShortcutBar::OnItemCommand(BOOL bRemove)
{
    // Item commands need a list; a group showing a child window of its own has none to act on.
    if (m_hExpandedGroup == NULL || GetGroupChildWnd(m_hExpandedGroup) != NULL) return;
    COXSHBListCtrl* pList = GetGroupListCtrl(m_hExpandedGroup);
    if (pList == NULL) return;
    // The mouse has moved onto the menu meanwhile: the item it left counts.
    int nItem = pList->GetHotItem();
    if (nItem == -1) nItem = pList->GetLastHotItem();
    if (nItem == -1) return;
    if (bRemove)
        pList->SendMessage(LVM_DELETEITEM, (WPARAM)nItem);
    else
    {
        // Scrolled into view first, so that the label editor opens where the user can see it.
        pList->EnsureVisible(nItem, FALSE);
        EditGroupItem(m_hExpandedGroup, nItem);
    }
}

void COXShortcutBar::OnRemoveItem() { OnItemCommand(TRUE); }

void COXShortcutBar::OnRenameItem() { OnItemCommand(FALSE); }

BOOL COXShortcutBar::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Commands and their UI updates are offered to the parent, then to the bar, then to the
    // expanded group's window and at last to the application; the first taker ends the search.
    // Other codes keep the normal route.
    if (nCode != CN_COMMAND && (UINT)nCode != CN_UPDATE_COMMAND_UI)
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    CWnd* pParent = GetParent();
    // Every bar asks its parent and its group's window. Two nested bars would hand a command back
    // and forth without end, so bars are skipped in both directions.
    if (pParent != NULL && !pParent->IsKindOf(RUNTIME_CLASS(COXShortcutBar)) &&
        pParent->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    const HWND hWindow = GetGroupWindow(m_hExpandedGroup);
    // Only windows with a permanent CWnd object can route commands; for a plain window handle this
    // gives NULL and the step is skipped.
    CWnd* pWindow = hWindow != NULL ? CWnd::FromHandlePermanent(hWindow) : NULL;
    if (pWindow != NULL && !pWindow->IsKindOf(RUNTIME_CLASS(COXShortcutBar)) &&
        pWindow->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

/////////////////////////////////////////////////////////////////////////////
// Header editing

COXSHBEdit* COXShortcutBar::EditGroupHeader(HSHBGROUP hGroup)
{
    if (!(m_dwBarStyle & SHBS_EDITGROUPS)) return NULL;
    if (m_edit.IsEditing())
    {
        // Opening a second editor saves the first. m_hEditGroup is cleared only afterwards,
        // because OnHeaderEditFinished reads it to know whose text to store.
        m_edit.FinishEdit(TRUE);
        m_hEditGroup = NULL;
    }
    const CString strText = GetGroupText(hGroup);
    if (Notify(SHBN_BEGINHEADEREDIT, hGroup, -1, (LPARAM)(LPCTSTR)strText) != 0) return NULL;
    CRect header, client, inside;
    GetClientRect(client);
    // The header must lie wholly inside the client area. One from y = 190 to 210 in a bar 200 high
    // is cut to 190 to 200, differs from itself and is not edited.
    if (!GetGroupHeaderRect(hGroup, header) || header.IsRectEmpty() || !inside.IntersectRect(header, client) ||
        inside != header)
        return NULL;
    LOGFONT lf;
    CFont font;
    if (GetGroupHeaderFont(hGroup, lf)) font.CreateFontIndirect(&lf);
    SHB_EDITINFO info = {};
    info.nMask = SHBEIF_TEXT | SHBEIF_RECT | SHBEIF_STYLE | SHBEIF_SELRANGE | SHBEIF_FONT;
    info.pszText = strText;
    info.rect = header;
    info.dwStyle = WS_BORDER | ES_AUTOHSCROLL;
    info.nSelStart = 0;
    info.nSelEnd = -1;
    info.pFont = font.GetSafeHandle() != NULL ? &font : NULL;
    if (!m_edit.StartEdit(&info)) return NULL;
    // Set only once the editor is open, because a group here stops hover expansion in OnMouseMove.
    m_hEditGroup = hGroup;
    return &m_edit;
}

COXSHBEdit* COXShortcutBar::EditGroupItem(HSHBGROUP hGroup, int nItem)
{
    // Returns the list's edit control, or NULL if item editing is switched off or the group has no
    // list.
    if (!(m_dwBarStyle & SHBS_EDITITEMS)) return NULL;
    COXSHBListCtrl* pList = GetGroupListCtrl(hGroup);
    return pList != NULL ? pList->EditLabel(nItem) : NULL;
}

void COXShortcutBar::OnHeaderEditFinished(NMHDR* pNMHDR, LRESULT* pResult)
{
    const HSHBGROUP hGroup = m_hEditGroup;
    if (((NMSHBEDIT*)pNMHDR)->bSave)
    {
        CString strText;
        m_edit.GetWindowText(strText);
        // The receiver sees the new text before it is stored. A nonzero result leaves the old one,
        // as SetGroupText is then not called.
        if (Notify(SHBN_ENDHEADEREDIT, hGroup, -1, (LPARAM)(LPCTSTR)strText) == 0 && SetGroupText(hGroup, strText))
            UpdateGroupHeader(hGroup);
    }
    else
    {
        const CString strText = GetGroupText(hGroup);
        // A cancelled edit is reported too, with the unchanged text, so that each begun edit has
        // its end. The result does not matter here.
        Notify(SHBN_ENDHEADEREDIT, hGroup, -1, (LPARAM)(LPCTSTR)strText);
    }
    // Hover expansion is possible again from here on.
    m_hEditGroup = NULL;
    *pResult = 0;
}
