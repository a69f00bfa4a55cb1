// The shortcut bar's icon list: items, layout, geometry and painting.
#include "widgets/skin/OXSHBListCtrl.h"
#include "widgets/skin/OXShortcutBarSkin.h"

#include <shlwapi.h>
#include <algorithm>

namespace
{
// Space between cells and above the first one.
const int kCellGap = 6;
// Taken off the top and bottom of the client area but not off its sides; layout, scrolling and hit
// testing must all use the same value.
const int kMargin = 2;

// Packs the major version in the high word and the minor in the low one, so 5.81 becomes
// 0x00050051. When the library, its DllGetVersion or the call fails, the answer is 4.0.
DWORD ReadComCtlVersion()
{
    DWORD dwVersion = MAKELONG(0, 4);
    HMODULE hComCtl = ::LoadLibraryW(L"comctl32.dll");
    if (hComCtl == NULL) return dwVersion;
    DLLGETVERSIONPROC pfnGetVersion = (DLLGETVERSIONPROC)(void*)::GetProcAddress(hComCtl, "DllGetVersion");
    if (pfnGetVersion != NULL)
    {
        DLLVERSIONINFO info = {};
        info.cbSize = sizeof(info);
        if (SUCCEEDED(pfnGetVersion(&info))) dwVersion = MAKELONG(info.dwMinorVersion, info.dwMajorVersion);
    }
    ::FreeLibrary(hComCtl);
    return dwVersion;
}

// GetAsyncKeyState reports the physical buttons, so with swapped buttons the user's left button is
// VK_RBUTTON. The high bit means down at this moment.
BOOL LeftButtonDown()
{
    return (::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
}
} // namespace

// Zero means not read yet; the first list constructed fills it in for all later ones.
DWORD COXSHBListCtrl::s_dwComCtlVersion = 0;

IMPLEMENT_DYNCREATE(COXSHBListCtrl, CListCtrl)

BEGIN_MESSAGE_MAP(COXSHBListCtrl, CListCtrl)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(SHBM_SETSHBGROUP, &COXSHBListCtrl::OnSetSHBGroup)
    ON_MESSAGE(SHBM_GROUPINFOCHANGED, &COXSHBListCtrl::OnGroupInfoChanged)
    ON_MESSAGE(SHBM_SHBINFOCHANGED, &COXSHBListCtrl::OnSHBInfoChanged)
END_MESSAGE_MAP()

COXSHBListCtrl::COXSHBListCtrl()
    : m_pShortcutBar(NULL), m_hGroup(NULL), m_nPressedItem(-1), m_nHotItem(-1), m_nLastHotItem(-1), m_nSelectedItem(-1),
      m_nDragItem(-1), m_nEditItem(-1), m_rectTopButton(0, 0, 0, 0), m_rectBottomButton(0, 0, 0, 0), m_ptOrigin(0, 0),
      m_bMouseIsOver(FALSE), m_bScrollingUp(FALSE), m_bScrollingDown(FALSE), m_bAutoScrolling(FALSE),
      m_bCreatingDragImage(FALSE), m_pDragImage(NULL), m_ptDragImageHotSpot(), m_ptClickedLButton(),
      m_nDragCandidate(-1), m_bDragSource(FALSE), m_bDragOver(FALSE), m_nScrollTimerID(0), m_nCheckMouseTimerID(0),
      m_nInsertItem(-1), m_bCreating(FALSE)
{
    if (s_dwComCtlVersion == 0) s_dwComCtlVersion = ReadComCtlVersion();
}

COXSHBListCtrl::~COXSHBListCtrl()
{
    m_mapItemToRect.RemoveAll();
    m_mapItemToImageRect.RemoveAll();
    m_mapItemToTextRect.RemoveAll();
    delete m_pDragImage;
    // Destroying the window here, while the object is still of this class, lets OnDestroy run and
    // stop the timers and revoke the drop target. In the base destructor those handlers would no
    // longer be reached.
    if (m_hWnd != NULL) DestroyWindow();
}

BOOL COXSHBListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // PreSubclassWindow runs inside the creation call. The flag makes it leave the set-up to this
    // method, which can then destroy the window and report a failure.
    m_bCreating = TRUE;
    const BOOL bCreated = CListCtrl::Create(dwStyle, rect, pParentWnd, nID);
    m_bCreating = FALSE;
    if (!bCreated) return FALSE;
    if (!InitListCtrl())
    {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void COXSHBListCtrl::PreSubclassWindow()
{
    // The system's list view stays in icon view: the layout is this class's own.
    ModifyStyle(LVS_TYPEMASK, 0);
    // A window that is subclassed or created by another route does not pass through Create, so its
    // set-up happens here.
    if (!m_bCreating) InitListCtrl();
    CListCtrl::PreSubclassWindow();
}

// The editor is the one part that must succeed; tool tips and drop registration do not affect the
// result.
BOOL COXSHBListCtrl::InitListCtrl()
{
    if (!CreateEditControl()) return FALSE;
    EnableToolTips(TRUE);
    COleDropTarget* pTarget = GetDropTarget();
    if (pTarget != NULL) pTarget->Register(this);
    return TRUE;
}

BOOL COXSHBListCtrl::CreateEditControl()
{
    // A second call keeps the existing editor. The window starts hidden and without size, since
    // StartEdit re-creates it with the real place and style.
    if (m_edit.m_hWnd != NULL) return TRUE;
    return m_edit.Create(WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), this, SHB_IDCEDIT);
}

COleDropSource* COXSHBListCtrl::GetDropSource()
{
    NMSHORTCUTBAR nm = {};
    nm.nItem = -1;
    nm.hdr.code = SHBN_GETDROPSOURCE;
    // The owner may supply a source by returning nonzero and putting its pointer in lParam; both
    // are needed. Otherwise the list's own source is used and told which list it serves.
    if (SendSHBNotification(&nm) != 0 && nm.lParam != 0) return (COleDropSource*)nm.lParam;
    m_dropSource.SetOwner(this);
    return &m_dropSource;
}

COleDropTarget* COXSHBListCtrl::GetDropTarget()
{
    NMSHORTCUTBAR nm = {};
    nm.nItem = -1;
    nm.hdr.code = SHBN_GETDROPTARGET;
    // As for the drop source, a nonzero answer with a pointer in lParam replaces the list's own
    // target.
    if (SendSHBNotification(&nm) != 0 && nm.lParam != 0) return (COleDropTarget*)nm.lParam;
    return &m_dropTarget;
}

void COXSHBListCtrl::OnDestroy()
{
    if (m_nScrollTimerID != 0) KillTimer(m_nScrollTimerID);
    if (m_nCheckMouseTimerID != 0) KillTimer(m_nCheckMouseTimerID);
    m_nScrollTimerID = m_nCheckMouseTimerID = 0;
    // The system keeps a registered target until it is revoked; the window must still exist then.
    if (m_dropTarget.GetTargetWindow() == m_hWnd) m_dropTarget.Revoke();
    CListCtrl::OnDestroy();
}

/////////////////////////////////////////////////////////////////////////////
// Style, view and colours

DWORD COXSHBListCtrl::GetBarStyle() const
{
    // Attached to a bar, the list takes the bar's style. Alone, it translates its list-view styles
    // into the same SHBS_ bits, so the rest of the class tests one set of flags.
    if (m_pShortcutBar != NULL) return m_pShortcutBar->GetBarStyle();
    const DWORD dwStyle = GetStyle();
    // The list view's own extended styles, not the window's, carry the tips and hot underlining.
    const DWORD dwExStyle = (DWORD)::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    DWORD dwBarStyle = 0;
    if (dwStyle & LVS_EDITLABELS) dwBarStyle |= SHBS_EDITITEMS;
    if (dwStyle & LVS_NOSCROLL) dwBarStyle |= SHBS_NOSCROLLBUTTONS;
    if (dwStyle & LVS_SHOWSELALWAYS) dwBarStyle |= SHBS_SHOWSELECTION;
    if (dwExStyle & LVS_EX_INFOTIP) dwBarStyle |= SHBS_TOOLTIPS;
    if (dwExStyle & LVS_EX_UNDERLINEHOT) dwBarStyle |= SHBS_UNDERLINEHOT;
    return dwBarStyle;
}

int COXSHBListCtrl::GetView() const
{
    if (m_pShortcutBar != NULL) return m_pShortcutBar->GetGroupView(m_hGroup);
    return (GetStyle() & LVS_TYPEMASK) == LVS_SMALLICON ? SHB_VIEW_SMALLICON : SHB_VIEW_LARGEICON;
}

COLORREF COXSHBListCtrl::GetBkColor() const
{
    if (m_pShortcutBar != NULL) return m_pShortcutBar->GetGroupBkColor(m_hGroup);
    // DefWindowProc reaches the system's list view directly, without going through this class's
    // WindowProc, which answers the same message for an attached list.
    return (COLORREF) const_cast<COXSHBListCtrl*>(this)->DefWindowProc(LVM_GETBKCOLOR, 0, 0);
}

BOOL COXSHBListCtrl::HasBkColor() const
{
    return m_pShortcutBar != NULL ? m_pShortcutBar->HasGroupBkColor(m_hGroup) : FALSE;
}

COLORREF COXSHBListCtrl::GetTextColor() const
{
    if (m_pShortcutBar != NULL) return m_pShortcutBar->GetGroupTextColor(m_hGroup);
    return (COLORREF) const_cast<COXSHBListCtrl*>(this)->DefWindowProc(LVM_GETTEXTCOLOR, 0, 0);
}

COLORREF COXSHBListCtrl::GetTextBkColor() const
{
    // An attached list has no text background apart from the group's background, which is why
    // WindowProc refuses LVM_SETTEXTBKCOLOR for it.
    if (m_pShortcutBar != NULL) return GetBkColor();
    return (COLORREF) const_cast<COXSHBListCtrl*>(this)->DefWindowProc(LVM_GETTEXTBKCOLOR, 0, 0);
}

CSize COXSHBListCtrl::GetScrollButtonSize() const
{
    return m_pShortcutBar != NULL ? m_pShortcutBar->GetScrollButtonSize() : CSize(16, 16);
}

UINT COXSHBListCtrl::GetScrollDelay() const
{
    return m_pShortcutBar != NULL ? m_pShortcutBar->GetScrollingDelay() : 200;
}

UINT COXSHBListCtrl::GetAutoScrollDelay() const
{
    return m_pShortcutBar != NULL ? m_pShortcutBar->GetAutoScrollingDelay() : 400;
}

// Gives -1 for another view, a missing image list, a failed query or an index outside the list, so
// a result of 0 or more can be used for drawing directly.
int COXSHBListCtrl::GetItemImage(int nItem) const
{
    const int nView = GetView();
    if (nView != SHB_VIEW_LARGEICON && nView != SHB_VIEW_SMALLICON) return -1;
    const HIMAGELIST hImages = (HIMAGELIST)::SendMessage(m_hWnd, LVM_GETIMAGELIST,
                                                         nView == SHB_VIEW_LARGEICON ? LVSIL_NORMAL : LVSIL_SMALL, 0);
    if (hImages == NULL) return -1;
    LVITEM item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    if (!::SendMessage(m_hWnd, LVM_GETITEMW, 0, (LPARAM)&item)) return -1;
    if (item.iImage < 0 || item.iImage >= ImageList_GetImageCount(hImages)) return -1;
    return item.iImage;
}

// FALSE leaves the callers drawing and measuring with the font already in their device context.
BOOL COXSHBListCtrl::GetTextFont(LOGFONT& lf) const
{
    if (m_pShortcutBar != NULL) return m_pShortcutBar->GetGroupTextFont(m_hGroup, lf);
    const HFONT hFont = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
    return hFont != NULL && ::GetObject(hFont, sizeof(lf), &lf) != 0;
}

/////////////////////////////////////////////////////////////////////////////
// Notifications and item state

LRESULT COXSHBListCtrl::SendSHBNotification(LPNMSHORTCUTBAR pNMSHB)
{
    // The group is filled in for both routes: through the bar when attached, else as WM_NOTIFY to
    // the owner window. Without an owner the answer is 0, which the setters take as consent.
    pNMSHB->hGroup = m_hGroup;
    if (m_pShortcutBar != NULL) return m_pShortcutBar->SendSHBNotification(pNMSHB);
    pNMSHB->hdr.hwndFrom = m_hWnd;
    pNMSHB->hdr.idFrom = GetDlgCtrlID();
    CWnd* pOwner = GetOwner();
    if (pOwner == NULL || pOwner->m_hWnd == NULL) return 0;
    return pOwner->SendMessage(WM_NOTIFY, pNMSHB->hdr.idFrom, (LPARAM)pNMSHB);
}

LRESULT COXSHBListCtrl::Notify(UINT nCode, int nItem, LPARAM lParam)
{
    NMSHORTCUTBAR nm = {};
    nm.hdr.code = nCode;
    nm.nItem = nItem;
    nm.lParam = lParam;
    return SendSHBNotification(&nm);
}

// The setters ask the owner first; a refusal or an unchanged value leaves the current one, which is
// then the answer.
int COXSHBListCtrl::SetPressedItem(int nItem)
{
    const int nOld = m_nPressedItem;
    if (nItem == nOld || Notify(SHBN_PRESSITEM, nItem) != 0) return nOld;
    m_nPressedItem = nItem;
    return nOld;
}

int COXSHBListCtrl::SetSelectedItem(int nItem)
{
    const int nOld = m_nSelectedItem;
    // The old and the new item both change their border, so both are repainted; UpdateItem ignores
    // an index of -1.
    if (nItem == nOld || Notify(SHBN_SELECTITEM, nItem) != 0) return nOld;
    m_nSelectedItem = nItem;
    if (m_hWnd != NULL)
    {
        UpdateItem(nOld);
        UpdateItem(nItem);
    }
    return nOld;
}

int COXSHBListCtrl::SetHotItem(int nItem)
{
    const int nOld = m_nHotItem;
    if (nItem == nOld || Notify(SHBN_HOTITEM, nItem) != 0) return nOld;
    // The previous hot item is remembered for a later comparison. Unlike SetSelectedItem, this
    // setter does not repaint, so a visible change needs an UpdateItem from the caller.
    m_nLastHotItem = nOld;
    m_nHotItem = nItem;
    return nOld;
}

// The mark stands before item nItem; the item count puts it after the last one, and -1 removes it.
void COXSHBListCtrl::SetInsertMark(int nItem)
{
    if (nItem == m_nInsertItem) return;
    m_nInsertItem = nItem;
    if (m_hWnd != NULL) Repaint();
}

/////////////////////////////////////////////////////////////////////////////
// Messages of the bar

LRESULT COXSHBListCtrl::OnSetSHBGroup(WPARAM, LPARAM lParam)
{
    // FromHandlePermanent finds just windows that already have an MFC object, and the cast gives
    // NULL for another kind of parent. The list then goes on working alone.
    COXShortcutBar* pBar = DYNAMIC_DOWNCAST(COXShortcutBar, CWnd::FromHandlePermanent(::GetParent(m_hWnd)));
    if (pBar != NULL)
    {
        m_pShortcutBar = pBar;
        m_hGroup = (HSHBGROUP)lParam;
    }
    return 0;
}

LRESULT COXSHBListCtrl::OnGroupInfoChanged(WPARAM, LPARAM lParam)
{
    if (lParam & SHBIF_DESCRIPTOR) RecalcLayout();
    if (lParam & SHBIF_VIEW)
    {
        // Scrolling back needs the cells of the old view, so it comes before the new layout.
        // Negating the origin asks for exactly the distance to the top.
        if (m_ptOrigin != CPoint(0, 0)) Scroll(CSize(-m_ptOrigin.x, -m_ptOrigin.y));
        RecalcLayout();
    }
    return 0;
}

LRESULT COXSHBListCtrl::OnSHBInfoChanged(WPARAM, LPARAM lParam)
{
    // A button change recalculates the rectangles without painting; the redraw bit does both.
    if (lParam & SHBIC_SCROLLBUTTONS) CalcScrollButtons();
    if (lParam & SHBIC_REDRAW)
    {
        CalcScrollButtons();
        Repaint();
    }
    return 0;
}

/////////////////////////////////////////////////////////////////////////////
// Messages answered instead of the list view

LRESULT COXSHBListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const BOOL bAttached = m_pShortcutBar != NULL;
    LRESULT lHandled = 0;
    // Mouse handling comes first and can end the message with its own result; what it leaves goes
    // through the cases below and then to the list view.
    if (OnMouseMessage(message, wParam, lParam, lHandled)) return lHandled;
    switch (message)
    {
        case WM_TIMER:
            if (wParam == SHBLC_IDTSCROLL || wParam == SHBLC_IDTCHECKMOUSE)
            {
                OnListTimer(wParam);
                return 0;
            }
            break;
        case SHBM_CHECKMOUSE: CheckMouse(); return 0;
        case WM_NOTIFY:
            if (OnListNotify((NMHDR*)lParam, lHandled)) return lHandled;
            break;
        case SHBM_POPULATECONTEXTMENU: return OnPopulateContextMenu((SHBCONTEXTMENU*)lParam);
        case LVM_EDITLABELW:
        {
            // As a list view answers: the edit's window, not the object.
            COXSHBEdit* pEdit = EditLabel((int)wParam);
            return (LRESULT)(pEdit != NULL ? pEdit->m_hWnd : NULL);
        }
        case LVM_CREATEDRAGIMAGE:
        {
            // The caller owns the image list: its handle leaves the wrapper, which goes.
            CImageList* pImages = CreateDragImage((int)wParam);
            if (pImages == NULL) return 0;
            if (lParam != 0)
            {
                CRect bounds;
                // The caller's point receives the top-left corner of the icon and text together,
                // in client coordinates, which is where the drag image starts.
                GetItemRect((int)wParam, bounds, LVIR_BOUNDS);
                *(LPPOINT)lParam = bounds.TopLeft();
            }
            const HIMAGELIST hImages = pImages->Detach();
            delete pImages;
            return (LRESULT)hImages;
        }
        case SHBM_DODRAGDROP: return OnDoDragDrop((int)wParam, (COleDataSource*)lParam);
        case WM_OXDRAGENTER: return OnDragEnter((OXDROPTARGETRECORD*)lParam);
        case WM_OXDRAGOVER: return OnDragOver((OXDROPTARGETRECORD*)lParam);
        case WM_OXDRAGLEAVE: return OnDragLeave(lParam);
        case WM_OXDROP: return OnDrop((OXDROPTARGETRECORD*)lParam);
        case LVM_GETBKCOLOR:
            if (bAttached) return GetBkColor();
            break;
        case LVM_GETTEXTCOLOR:
            if (bAttached) return GetTextColor();
            break;
        case LVM_GETTEXTBKCOLOR:
            if (bAttached) return GetTextBkColor();
            break;
        case LVM_SETBKCOLOR:
            // Colours of an attached list belong to its group, so the setters go to the bar and
            // the system's list view does not hear of them.
            if (bAttached) return m_pShortcutBar->SetGroupBkColor(m_hGroup, (COLORREF)lParam);
            break;
        case LVM_SETTEXTCOLOR:
            if (bAttached) return m_pShortcutBar->SetGroupTextColor(m_hGroup, (COLORREF)lParam);
            break;
        case LVM_SETTEXTBKCOLOR:
            if (bAttached) return FALSE;
            break;
        case LVM_INSERTITEMW:
        {
            const LVITEM* pItem = (const LVITEM*)lParam;
            // The owner gets the index that was asked for, while the stored indexes are shifted by
            // the one the list view really used; the two can differ, for example in a sorted list
            // or with an index past the end.
            const int nRequested = pItem != NULL ? pItem->iItem : -1;
            const int nIndex = (int)CListCtrl::WindowProc(message, wParam, lParam);
            if (nIndex != -1)
            {
                Notify(SHBN_INSERTITEM, nRequested, lParam);
                if (m_nPressedItem != -1) m_nPressedItem = ShiftUp(m_nPressedItem, nIndex);
                if (m_nSelectedItem != -1) m_nSelectedItem = ShiftUp(m_nSelectedItem, nIndex);
                RecalcLayout();
                // While something is dragged over the list the immediate repaint is left out,
                // although the layout is already up to date.
                if (!m_bDragOver) Repaint();
            }
            return nIndex;
        }
        case LVM_DELETEITEM:
        {
            const int nItem = (int)wParam;
            // Sent before the deletion, so the owner can still read the item.
            Notify(SHBN_DELETEITEM, nItem);
            const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
            if (lResult)
            {
                // Back to the top when nothing is left at or below the visible top.
                CRect visible;
                GetViewRect(visible, TRUE);
                BOOL bAnyBelow = FALSE;
                const int nCount = GetItemCount();
                // The maps still hold the layout from before the deletion, one cell more than the
                // count now says. After deleting item 2 of 5 the count is 4, and the loop looks at
                // old cells 0, 1, 3 and 4.
                for (int i = 0; i < nCount + 1 && !bAnyBelow; ++i)
                {
                    CRect cell;
                    if (i != nItem && LookupCell(i, cell) && cell.bottom > visible.top) bAnyBelow = TRUE;
                }
                // The origin must be settled before RecalcLayout, which places the scroll buttons
                // from it.
                if (!bAnyBelow) m_ptOrigin = CPoint(0, 0);
                if (m_nPressedItem != -1) m_nPressedItem = ShiftDown(m_nPressedItem, nItem);
                if (m_nSelectedItem != -1) m_nSelectedItem = ShiftDown(m_nSelectedItem, nItem);
                RecalcLayout();
                if (!m_bDragOver) Repaint();
            }
            return lResult;
        }
        case LVM_DELETEALLITEMS:
        {
            Notify(SHBN_DELETEALLITEMS, -1);
            const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
            if (lResult)
            {
                // The new origin comes before the layout for the same reason. The pressed and
                // selected items go through their setters, so the owner is notified of both
                // changes.
                m_ptOrigin = CPoint(0, 0);
                SetPressedItem(-1);
                SetSelectedItem(-1);
                RecalcLayout();
                Repaint();
            }
            return lResult;
        }
        case LVM_SETITEMW:
        case LVM_SETITEMTEXTW:
        {
            const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
            if (lResult)
            {
                // A new text or image can change the item's height and so move every cell below
                // it.
                RecalcLayout();
                Repaint();
            }
            return lResult;
        }
        case LVM_SORTITEMS:
        {
            const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
            if (lResult)
            {
                // After sorting, an index may stand for a different item, so the pressed and
                // selected marks are dropped instead of moved.
                SetPressedItem(-1);
                SetSelectedItem(-1);
                RecalcLayout();
                Repaint();
            }
            return lResult;
        }
        case LVM_GETITEMRECT:
        {
            LPRECT lpRect = (LPRECT)lParam;
            if (lpRect == NULL) return FALSE;
            // On entry the rectangle's left member carries the LVIR_ code, as the list-view
            // message defines it; it is read before the result overwrites it.
            return GetItemRect((int)wParam, lpRect, lpRect->left);
        }
        case LVM_GETITEMPOSITION:
        {
            CRect cell;
            // The position is the cell's corner, not the icon's, moved from layout to client
            // coordinates by taking off the scroll origin.
            if (lParam == 0 || !LookupCell((int)wParam, cell)) return FALSE;
            *(LPPOINT)lParam = CPoint(cell.left - m_ptOrigin.x, cell.top - m_ptOrigin.y);
            return TRUE;
        }
        case LVM_GETORIGIN:
            if (lParam != 0) *(LPPOINT)lParam = m_ptOrigin;
            return TRUE;
        case LVM_GETVIEWRECT:
            if (lParam == 0) return FALSE;
            GetViewRect((LPRECT)lParam, FALSE);
            return TRUE;
        case LVM_GETTOPINDEX: return GetTopIndex();
        case LVM_GETCOUNTPERPAGE: return GetCountPerPage();
        case LVM_HITTEST:
        {
            LVHITTESTINFO* pInfo = (LVHITTESTINFO*)lParam;
            if (pInfo == NULL) return -1;
            UINT nFlags = 0;
            // Scroll buttons are included, so the flags can hold SHBLC_ values besides the
            // system's LVHT_ ones.
            pInfo->iItem = HitTest(pInfo->pt, &nFlags, FALSE);
            pInfo->flags = nFlags;
            return pInfo->iItem;
        }
        case LVM_FINDITEMW:
        {
            const LVFINDINFO* pFind = (const LVFINDINFO*)lParam;
            // Nearest-point searches depend on this class's layout; searches by text or data are
            // left to the list view.
            if (pFind != NULL && (pFind->flags & LVFI_NEARESTXY)) return FindItem(pFind, (int)wParam);
            break;
        }
        case LVM_SCROLL: return Scroll(CSize((int)wParam, (int)lParam));
        case LVM_ENSUREVISIBLE: return EnsureVisible((int)wParam, (BOOL)lParam);
        case LVM_REDRAWITEMS:
            // Stops with FALSE at the first index that is out of range; items before it have been
            // invalidated by then.
            for (int i = (int)wParam; i <= (int)lParam; ++i)
                if (!UpdateItem(i)) return FALSE;
            return TRUE;
        case LVM_UPDATE: return UpdateItem((int)wParam);
        case LVM_GETHOTITEM: return m_nHotItem;
        case LVM_SETHOTITEM: return SetHotItem((int)wParam);
        case LVM_GETEDITCONTROL: return (LRESULT)m_edit.m_hWnd;
        case WM_PRINTCLIENT:
        {
            CRect client;
            GetClientRect(client);
            // The whole client area goes to the given device context, because no update region
            // exists here.
            PaintList(CDC::FromHandle((HDC)wParam), client);
            return 0;
        }
        // Reports the background as erased: PaintList fills the area around the cells and gives
        // each cell its own background, so erasing first would only flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_SIZE:
        {
            const LRESULT lResult = CListCtrl::WindowProc(message, wParam, lParam);
            // Cells take the client's width, and labels wrap to it, so a new size needs a new
            // layout.
            RecalcLayout();
            return lResult;
        }
    }
    return CListCtrl::WindowProc(message, wParam, lParam);
}

/////////////////////////////////////////////////////////////////////////////
// Layout

CRect COXSHBListCtrl::CalcLabelRect(const CString& strText, CRect& rectIcon, int nWidth)
{
    // The label is measured relative to its cell's top-left corner, and rectIcon may be moved down
    // to line up with it. An empty text or no width gives an empty label.
    CRect label(0, 0, 0, 0);
    if (strText.IsEmpty() || nWidth <= 0) return label;
    const int nView = GetView();
    CClientDC dc(this);
    LOGFONT lf;
    CFont font;
    CFont* pOldFont = NULL;
    if (GetTextFont(lf) && font.CreateFontIndirect(&lf)) pOldFont = dc.SelectObject(&font);
    if (nView == SHB_VIEW_LARGEICON)
    {
        // The 4 pixels are a margin of 2 on each side, which DrawItem takes off again. With a
        // width of 100 and text of 60 by 13 the label becomes 64 by 17, placed at 18..82 directly
        // below the icon.
        CRect calc(0, 0, nWidth - 4, 0);
        dc.DrawText(strText, calc, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_VCENTER | DT_EDITCONTROL);
        const int nLabelWidth = calc.Width() + 4;
        label.top = rectIcon.bottom;
        label.bottom = rectIcon.bottom + calc.Height() + 4;
        // A single long word can measure wider than the space allows; the label then takes the
        // full width.
        if (nLabelWidth >= nWidth)
        {
            label.left = 0;
            label.right = nWidth;
        }
        else
        {
            label.left = (nWidth - nLabelWidth) / 2;
            label.right = label.left + nLabelWidth;
        }
    }
    else if (nView == SHB_VIEW_SMALLICON && rectIcon.Width() < nWidth)
    {
        CRect calc(0, 0, 0, 0);
        dc.DrawText(strText, calc, DT_CALCRECT | DT_VCENTER | DT_SINGLELINE);
        const int nLabelWidth = calc.Width() + 4, nLabelHeight = calc.Height() + 4;
        label.top = rectIcon.top;
        label.bottom = label.top + nLabelHeight;
        // The lower of the two is centred on the taller one. An icon 22 high beside a label 17
        // high moves the label down by 2.
        if (nLabelHeight > rectIcon.Height())
            rectIcon.OffsetRect(0, (nLabelHeight - rectIcon.Height()) / 2);
        else
            label.OffsetRect(0, (rectIcon.Height() - nLabelHeight) / 2);
        // Without an icon the text starts 2 pixels in; a long text is cut at the cell's right
        // edge.
        label.left = rectIcon.IsRectEmpty() ? 2 : rectIcon.right;
        label.right = std::min<LONG>(label.left + nLabelWidth, nWidth);
    }
    // The local font must leave the device context before its destructor deletes it.
    if (pOldFont != NULL) dc.SelectObject(pOldFont);
    return label;
}

// Rebuilds the three maps from the client width, the view, the images and the texts. Cells are
// kept in unscrolled coordinates, icons and labels relative to their cell, so scrolling changes
// the origin and leaves the maps alone. It does not repaint; that is up to the caller.
void COXSHBListCtrl::RecalcLayout()
{
    m_mapItemToRect.RemoveAll();
    m_mapItemToImageRect.RemoveAll();
    m_mapItemToTextRect.RemoveAll();
    m_rectTopButton.SetRectEmpty();
    m_rectBottomButton.SetRectEmpty();
    const int nCount = GetItemCount();
    if (nCount == 0) return;

    CRect client;
    GetClientRect(client);
    if (client.IsRectEmpty())
    {
        // With no client area each item still gets an entry, so lookups succeed and yield an empty
        // rectangle.
        for (int i = 0; i < nCount; ++i)
        {
            m_mapItemToRect.SetAt(i, client);
            m_mapItemToImageRect.SetAt(i, client);
            m_mapItemToTextRect.SetAt(i, client);
        }
        return;
    }

    CRect usable = client;
    usable.DeflateRect(0, kMargin);
    int y = usable.top;
    const int nView = GetView();
    HIMAGELIST hImages = NULL;
    if (nView == SHB_VIEW_LARGEICON || nView == SHB_VIEW_SMALLICON)
        hImages = (HIMAGELIST)::SendMessage(m_hWnd, LVM_GETIMAGELIST,
                                            nView == SHB_VIEW_LARGEICON ? LVSIL_NORMAL : LVSIL_SMALL, 0);
    for (int i = 0; i < nCount; ++i)
    {
        const CString strText = GetItemText(i, 0);
        CRect icon(0, 0, 0, 0);
        const int nImage = GetItemImage(i);
        IMAGEINFO info = {};
        if (hImages != NULL && nImage >= 0 && ImageList_GetImageInfo(hImages, nImage, &info))
        {
            // rcImage is the image's place within the image list's bitmap, so it is moved to 0,0.
            // The 3 added pixels are 1 outside the border and 2 between border and image, which
            // DrawItem takes off again: a 32 by 32 image gets 38 by 38.
            icon = info.rcImage;
            icon.InflateRect(3, 3);
            icon.OffsetRect(-icon.left, -icon.top);
        }
        // Called while the icon still stands at the left, since a small-icon label begins at its
        // right edge. Centring the large icon comes afterwards.
        CRect label = CalcLabelRect(strText, icon, usable.Width());
        int nHeight = 0;
        if (nView == SHB_VIEW_LARGEICON)
        {
            nHeight = icon.Height() + label.Height();
            icon.OffsetRect((usable.Width() - icon.Width()) / 2, 0);
        }
        else if (nView == SHB_VIEW_SMALLICON)
            nHeight = std::max(icon.bottom, label.bottom);
        // The cell is as wide as the client whatever its content. An icon 38 high with a label of
        // 17 makes a cell of 2..57, and the next one begins at 63 after the gap.
        const CRect cell(usable.left, y, usable.right, y + nHeight);
        m_mapItemToRect.SetAt(i, cell);
        m_mapItemToImageRect.SetAt(i, icon);
        m_mapItemToTextRect.SetAt(i, label);
        y = cell.bottom + kCellGap;
    }
    CalcScrollButtons();
}

// Works from the origin and the layout, so it must follow a change to either. An empty rectangle
// means no button. The SHBS_NOSCROLLBUTTONS style is not looked at here; painting and hit testing
// do that.
void COXSHBListCtrl::CalcScrollButtons()
{
    m_rectTopButton.SetRectEmpty();
    m_rectBottomButton.SetRectEmpty();
    CRect client;
    GetClientRect(client);
    CRect usable = client;
    usable.DeflateRect(0, kMargin);
    if (usable.IsRectEmpty()) return;
    const CSize size = GetScrollButtonSize();
    // The upper button appears once the list is scrolled, the lower one while content remains
    // below. With a usable bottom of 98, no scrolling and content down to 150, the lower button is
    // shown.
    if (m_ptOrigin.y != 0)
        m_rectTopButton.SetRect(client.right - size.cx, usable.top, client.right, usable.top + size.cy);
    CRect scrollable;
    if (GetScrollableRect(scrollable, -1) && m_ptOrigin.y + usable.bottom < scrollable.bottom)
        m_rectBottomButton.SetRect(client.right - size.cx, usable.bottom - size.cy, client.right, usable.bottom);
}

/////////////////////////////////////////////////////////////////////////////
// Geometry

BOOL COXSHBListCtrl::LookupCell(int nItem, CRect& cell) const { return m_mapItemToRect.Lookup(nItem, cell); }

// Answers in client coordinates, for items scrolled out of sight as well. FALSE means the item is
// not in the layout.
BOOL COXSHBListCtrl::GetItemRect(int nItem, LPRECT lpRect, int nCode) const
{
    CRect cell, icon, label;
    if (!m_mapItemToRect.Lookup(nItem, cell)) return FALSE;
    m_mapItemToImageRect.Lookup(nItem, icon);
    m_mapItemToTextRect.Lookup(nItem, label);
    icon.OffsetRect(cell.left, cell.top);
    label.OffsetRect(cell.left, cell.top);
    CRect rect;
    switch (nCode)
    {
        case LVIR_BOUNDS: rect.UnionRect(icon, label); break;
        case LVIR_ICON: rect = icon; break;
        case LVIR_LABEL: rect = label; break;
        // Any code other than the three above, such as SHBLC_ENTIREITEM in the painting code,
        // gives the full-width cell.
        default: rect = cell; break;
    }
    // A cell at 63 with the list scrolled by 40 is reported at 23.
    rect.OffsetRect(-m_ptOrigin);
    *lpRect = rect;
    return TRUE;
}

// The extent of the cells in layout coordinates, or with bVisible the part now in the window. An
// empty list gives a bottom of 0 above the top margin, which counts as an empty rectangle.
void COXSHBListCtrl::GetViewRect(LPRECT lpRect, BOOL bVisible) const
{
    CRect client;
    GetClientRect(client);
    int nBottom = 0;
    POSITION pos = m_mapItemToRect.GetStartPosition();
    while (pos != NULL)
    {
        int nItem;
        CRect cell;
        m_mapItemToRect.GetNextAssoc(pos, nItem, cell);
        // The map is walked in no particular order, so the lowest edge is found by comparing them
        // all.
        nBottom = std::max<int>(nBottom, cell.bottom);
    }
    CRect rect(client.left, client.top + kMargin, client.right, nBottom);
    if (bVisible)
    {
        // Scrolled by 40 in a client 100 high with content down to 150, the visible part is
        // 42..138.
        rect.top = std::max<int>(client.top + kMargin + m_ptOrigin.y, client.top + kMargin);
        rect.bottom = std::min<int>(nBottom, client.bottom - kMargin + m_ptOrigin.y);
    }
    *lpRect = rect;
}

int COXSHBListCtrl::GetCountPerPage() const
{
    CRect visible;
    GetViewRect(visible, TRUE);
    if (visible.IsRectEmpty()) return 0;
    int nCount = 0;
    POSITION pos = m_mapItemToRect.GetStartPosition();
    while (pos != NULL)
    {
        int nItem;
        CRect cell, both;
        m_mapItemToRect.GetNextAssoc(pos, nItem, cell);
        // A cell that is only partly in view counts too.
        if (both.IntersectRect(cell, visible)) ++nCount;
    }
    return nCount;
}

int COXSHBListCtrl::HitTest(CPoint point, UINT* pFlags, BOOL bItemsOnly) const
{
    UINT nFlags = 0;
    int nResult = -1;
    // The buttons lie over the cells, so they are tested first, in client coordinates. The cells
    // are tested afterwards at the point converted to layout coordinates.
    if (!bItemsOnly && !(GetBarStyle() & SHBS_NOSCROLLBUTTONS) && m_rectTopButton.PtInRect(point))
        nFlags = SHBLC_ONUPBUTTON;
    else if (!bItemsOnly && !(GetBarStyle() & SHBS_NOSCROLLBUTTONS) && m_rectBottomButton.PtInRect(point))
        nFlags = SHBLC_ONDOWNBUTTON;
    else
    {
        CRect visible;
        GetViewRect(visible, TRUE);
        const CPoint view = ToView(point);
        if (!visible.PtInRect(view))
        {
            // These flags can combine, for example above and to the left; no item is returned with
            // them.
            if (view.x < visible.left) nFlags |= LVHT_TOLEFT;
            if (view.x >= visible.right) nFlags |= LVHT_TORIGHT;
            if (view.y < visible.top) nFlags |= LVHT_ABOVE;
            if (view.y >= visible.bottom) nFlags |= LVHT_BELOW;
        }
        else
        {
            // Stays in force when the point falls into a gap between cells.
            nFlags = LVHT_NOWHERE;
            POSITION pos = m_mapItemToRect.GetStartPosition();
            while (pos != NULL)
            {
                int nItem;
                CRect cell;
                m_mapItemToRect.GetNextAssoc(pos, nItem, cell);
                if (!cell.PtInRect(view)) continue;
                CRect icon, label, box;
                m_mapItemToImageRect.Lookup(nItem, icon);
                m_mapItemToTextRect.Lookup(nItem, label);
                icon.OffsetRect(cell.left, cell.top);
                label.OffsetRect(cell.left, cell.top);
                box.UnionRect(icon, label);
                // From the narrowest area to the widest: icon, label, the box around both, then
                // the rest of the cell. Each of them returns the item, so a caller that wants a
                // hit on the content must look at the flags.
                if (icon.PtInRect(view))
                    nFlags = LVHT_ONITEMICON;
                else if (label.PtInRect(view))
                    nFlags = LVHT_ONITEMLABEL;
                else if (box.PtInRect(view))
                    nFlags = SHBLC_ONIMAGEANDTEXTRECT;
                else
                    nFlags = SHBLC_ONITEM;
                nResult = nItem;
                break;
            }
        }
    }
    if (pFlags != NULL) *pFlags = nFlags;
    return nResult;
}

int COXSHBListCtrl::FindItem(const LVFINDINFO* pFindInfo, int nStart) const
{
    const int nCount = GetItemCount();
    if (nCount == 0 || pFindInfo == NULL) return -1;
    // The search looks at heights alone, since the cells stand in one column.
    const CPoint point = ToView(pFindInfo->pt);
    int nBest = -1, nBestDistance = INT_MAX;
    auto examine = [&](int i) -> bool
    {
        CRect cell;
        if (!m_mapItemToRect.Lookup(i, cell)) return false;
        // A cell whose rows include the point ends the search at once, wherever the point is
        // across.
        if (cell.PtInRect(point) || (point.y >= cell.top && point.y < cell.bottom))
        {
            nBest = i;
            return true;
        }
        int nDistance = 0;
        if (pFindInfo->vkDirection == VK_UP)
            nDistance = point.y - cell.bottom;
        else if (pFindInfo->vkDirection == VK_DOWN)
            nDistance = cell.top - point.y;
        // Otherwise the nearest cell in the asked direction wins. Looking down from 60 in the gap
        // between 2..57 and 63..118, the second cell is 3 away and is taken. With neither
        // direction the distance stays 0 and nothing but a direct hit counts.
        if (nDistance > 0 && nDistance < nBestDistance)
        {
            nBestDistance = nDistance;
            nBest = i;
        }
        return false;
    };
    for (int i = nStart + 1; i < nCount; ++i)
        if (examine(i)) return nBest;
    // Wrapping goes on from the first item up to and including nStart.
    if (pFindInfo->flags & LVFI_WRAP)
        for (int i = 0; i <= nStart && i < nCount; ++i)
            if (examine(i)) return nBest;
    return nBest;
}

// Looks down from the first usable row, so the answer is the cell crossing that row or, when the
// row falls in a gap, the next one. Starting after -1 includes item 0; an empty list gives -1.
int COXSHBListCtrl::GetTopIndex() const
{
    LVFINDINFO find = {};
    find.flags = LVFI_NEARESTXY;
    find.pt = CPoint(0, kMargin);
    find.vkDirection = VK_DOWN;
    return FindItem(&find, -1);
}

// The area Scroll may move within: the cells, sometimes with empty room added below so that the
// last items can be brought to the top. FALSE means the client area has no room beyond its
// margins.
BOOL COXSHBListCtrl::GetScrollableRect(CRect& rect, int nTopIndex) const
{
    CRect client;
    GetClientRect(client);
    CRect usable = client;
    usable.DeflateRect(0, kMargin);
    if (usable.IsRectEmpty()) return FALSE;
    GetViewRect(rect, FALSE);
    // The height that shows items: the client area less its margins (with the full height the
    // bottom would move on with every scroll).
    const int nViewHeight = rect.Height(), nClientHeight = usable.Height();
    if (nClientHeight >= nViewHeight + m_ptOrigin.y) return TRUE;
    // The window already shows its last rows or goes beyond them, so the area ends where the
    // window ends and allows no further move down. With an origin of 60, 96 usable rows and cells
    // 148 high, the bottom is 2 + 60 + 96 = 158.
    if (m_ptOrigin.y + nClientHeight >= nViewHeight)
    {
        rect.bottom = rect.top + m_ptOrigin.y + nClientHeight;
        return TRUE;
    }
    const int nCount = GetItemCount();
    int nTop = nTopIndex;
    if (nTop == -1)
    {
        nTop = GetTopIndex();
        CRect cell;
        // A first cell that is partly scrolled off does not count as the top; the next one does,
        // if there is one.
        if (nTop != -1 && m_mapItemToRect.Lookup(nTop, cell) && cell.top < usable.top + m_ptOrigin.y &&
            nTop < nCount - 1)
            ++nTop;
    }
    CRect top, last;
    if (nTop >= 0 && m_mapItemToRect.Lookup(nTop, top) && m_mapItemToRect.Lookup(nCount - 1, last))
    {
        const int nDistance = last.bottom - top.top;
        // When the rows from nTop to the end do not fill the window, the missing height is added.
        // If 55 rows remain for 96, the bottom moves down by 41 and nTop can reach the top edge.
        if (nDistance < nClientHeight) rect.bottom += nClientHeight - nDistance;
    }
    return TRUE;
}

// Moves the origin by at most the given amount and repaints. FALSE means nothing moved: no items,
// no client area or no room left in that direction.
BOOL COXSHBListCtrl::Scroll(CSize size)
{
    const int nCount = GetItemCount();
    CRect client;
    GetClientRect(client);
    if (nCount == 0 || client.IsRectEmpty()) return FALSE;
    int nTop = GetTopIndex();
    // The range is worked out for the item that would be on top after one step, so that this step
    // has room near the end of the list.
    if (size.cy < 0)
        nTop = std::max(0, nTop - 1);
    else if (size.cy > 0)
        nTop = std::min(nCount - 1, nTop + 1);
    CRect scrollable;
    if (!GetScrollableRect(scrollable, nTop)) return FALSE;
    CRect visible = client;
    visible.DeflateRect(0, kMargin);
    visible.OffsetRect(m_ptOrigin);
    auto limit = [](int nDelta, int nLow, int nHigh, int nVisibleLow, int nVisibleHigh) -> int
    {
        if (nDelta > 0)
        {
            // The request is cut to the room left. With the window's bottom at 98 and the area's
            // at 150, a request of 80 moves 52; going up, a window starting at 42 above an area
            // starting at 2 moves back 40 at most.
            const int nRoom = nHigh - nVisibleHigh;
            return nRoom <= 0 ? 0 : std::min(nDelta, nRoom);
        }
        if (nDelta < 0)
        {
            const int nRoom = nLow - nVisibleLow;
            return nRoom >= 0 ? 0 : std::max(nDelta, nRoom);
        }
        return 0;
    };
    const int dx = limit(size.cx, scrollable.left, scrollable.right, visible.left, visible.right);
    const int dy = limit(size.cy, scrollable.top, scrollable.bottom, visible.top, visible.bottom);
    if (dx == 0 && dy == 0) return FALSE;
    m_ptOrigin.Offset(dx, dy);
    // The new origin decides which buttons show, so they are worked out before the repaint that
    // draws them.
    CalcScrollButtons();
    Repaint();
    return TRUE;
}

BOOL COXSHBListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    CRect cell;
    if (!m_mapItemToRect.Lookup(nItem, cell)) return FALSE;
    CRect visible;
    GetViewRect(visible, TRUE);
    CRect client;
    GetClientRect(client);
    const int nVisibleHeight = client.Height() - 2 * kMargin;
    // A cell at least as high as the window cannot be shown whole, so the request fails without
    // scrolling unless a part is enough.
    if (cell.Height() >= nVisibleHeight && !bPartialOK) return FALSE;
    CRect both;
    const BOOL bPartly = both.IntersectRect(cell, visible);
    if ((cell.top >= visible.top && cell.bottom <= visible.bottom) || (bPartly && bPartialOK)) return TRUE;
    const int nTop = client.top + kMargin + m_ptOrigin.y, nBottom = client.bottom - kMargin + m_ptOrigin.y;
    int dy = 0;
    // The shortest move is chosen: a cell above is aligned with the top edge, a cell below with
    // the bottom edge. With the window at 2..98, a cell at 63..118 scrolls the list by 20.
    if (cell.bottom <= nTop)
        dy = cell.top - nTop;
    else if (cell.bottom > nBottom)
        dy = cell.bottom - nBottom;
    else if (cell.top < nTop)
        dy = cell.top - nTop;
    if (dy != 0) Scroll(CSize(0, dy));
    if (bPartialOK) return TRUE;
    // Scroll may have moved less than asked, so the result is read from the new visible part.
    GetViewRect(visible, TRUE);
    return cell.top >= visible.top && cell.bottom <= visible.bottom;
}

// Marks the icon and label areas for a later paint and leaves the rest of the cell alone. TRUE
// says that the index is valid, even when there was nothing to invalidate.
BOOL COXSHBListCtrl::UpdateItem(int nItem)
{
    if (nItem < 0 || nItem >= GetItemCount()) return FALSE;
    CRect icon, label;
    if (GetItemRect(nItem, icon, LVIR_ICON) && !icon.IsRectEmpty()) RedrawWindow(icon, NULL, RDW_INVALIDATE);
    if (GetItemRect(nItem, label, LVIR_LABEL) && !label.IsRectEmpty()) RedrawWindow(label, NULL, RDW_INVALIDATE);
    return TRUE;
}

void COXSHBListCtrl::Repaint() { RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW); }

/////////////////////////////////////////////////////////////////////////////
// Painting

void COXSHBListCtrl::OnPaint()
{
    CPaintDC dc(this);
    PaintList(&dc, dc.m_ps.rcPaint);
}

void COXSHBListCtrl::PaintList(CDC* pDC, const CRect& rectUpdate)
{
    const int nSaved = pDC->SaveDC();
    CRect client;
    GetClientRect(client);
    const DWORD dwBarStyle = GetBarStyle();
    if (!(dwBarStyle & SHBS_NOSCROLLBUTTONS))
    {
        // Buttons are drawn first and then taken out of the clipping region, so the background and
        // the cells painted later cannot cover them.
        DrawScrollButtons(pDC);
        if (!m_rectTopButton.IsRectEmpty()) pDC->ExcludeClipRect(m_rectTopButton);
        if (!m_rectBottomButton.IsRectEmpty()) pDC->ExcludeClipRect(m_rectBottomButton);
    }
    COXShortcutBarSkin* pSkin = m_pShortcutBar != NULL ? m_pShortcutBar->GetShortcutBarSkin() : NULL;

    // The background around the cells.
    const int nBackground = pDC->SaveDC();
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; ++i)
    {
        CRect cell;
        // With the cells cut out, the fill touches just the space around them and nothing is
        // painted twice on the screen. Restoring the saved state brings the cells back into the
        // region while the buttons remain excluded.
        if (GetItemRect(i, cell, SHBLC_ENTIREITEM)) pDC->ExcludeClipRect(cell);
    }
    if (pSkin != NULL)
        pSkin->FillBackground(pDC, client, this, HasBkColor(), GetBkColor());
    else
        pDC->FillSolidRect(client, GetBkColor());
    pDC->RestoreDC(nBackground);

    // Each cell through a bitmap of its own.
    for (int i = 0; i < nCount; ++i)
    {
        CRect cell, both;
        if (!GetItemRect(i, cell, SHBLC_ENTIREITEM) || !both.IntersectRect(cell, rectUpdate)) continue;
        CDC dcMem;
        CBitmap bitmap;
        // When no memory bitmap can be had, the remaining cells are skipped; the insert mark is
        // still drawn and the device context restored.
        if (!dcMem.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, cell.Width(), cell.Height())) break;
        CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
        CRect local(0, 0, cell.Width(), cell.Height());
        if (pSkin != NULL)
        {
            CRect rectBack = cell;
            pSkin->FillBackground(&dcMem, rectBack, this, HasBkColor(), GetBkColor());
        }
        else
            dcMem.FillSolidRect(local, GetBkColor());
        // The item is drawn at 0,0 of its bitmap and copied to its cell in one step, which avoids
        // flicker.
        DrawItemAt(&dcMem, i, cell.Size());
        pDC->BitBlt(cell.left, cell.top, cell.Width(), cell.Height(), &dcMem, 0, 0, SRCCOPY);
        // The bitmap has to be deselected before both objects are destroyed at the end of the
        // round.
        dcMem.SelectObject(pOldBitmap);
    }
    // Drawn last because the mark can reach over the edges of the neighbouring cells.
    DrawInsertMark(pDC);
    pDC->RestoreDC(nSaved);
}

void COXSHBListCtrl::DrawItemAt(CDC* pDC, int nItem, const CSize& size)
{
    // The item is described as an owner-draw record so that the owner can paint it from
    // SHBN_DRAWITEM. The rectangle starts at 0,0, which lets the same drawing serve any target
    // bitmap.
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = GetDlgCtrlID();
    dis.itemID = (UINT)nItem;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ODS_DEFAULT;
    dis.hwndItem = m_hWnd;
    dis.hDC = pDC->GetSafeHdc();
    dis.rcItem = CRect(CPoint(0, 0), size);
    DrawItem(&dis);
}

void COXSHBListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const int nItem = (int)lpDrawItemStruct->itemID;
    // A nonzero answer means the owner has painted the item. For a drag image the owner is not
    // asked, and the borders and the hot underline are left out below.
    if (!m_bCreatingDragImage && Notify(SHBN_DRAWITEM, nItem, (LPARAM)lpDrawItemStruct) != 0) return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int nView = GetView();
    const DWORD dwBarStyle = GetBarStyle();
    COXShortcutBarSkin* pSkin = m_pShortcutBar != NULL ? m_pShortcutBar->GetShortcutBarSkin() : NULL;
    CRect icon, label;
    m_mapItemToImageRect.Lookup(nItem, icon);
    m_mapItemToTextRect.Lookup(nItem, label);
    const CPoint offset(lpDrawItemStruct->rcItem.left, lpDrawItemStruct->rcItem.top);
    // The maps hold these relative to the cell, so adding the corner of rcItem is enough, whatever
    // the scroll position.
    icon.OffsetRect(offset);
    label.OffsetRect(offset);

    const int nImage = GetItemImage(nItem);
    if ((nView == SHB_VIEW_LARGEICON || nView == SHB_VIEW_SMALLICON) && !icon.IsRectEmpty())
    {
        CRect rect = icon;
        rect.DeflateRect(1, 1);
        if (!m_bCreatingDragImage)
        {
            const COLORREF clrBack = GetBkColor();
            const COLORREF clrLight = COXShortcutBar::UpdateColor(clrBack, 64);
            const COLORREF clrDark = COXShortcutBar::UpdateColor(clrBack, -128);
            // The hot border takes precedence over the selected one. It appears sunken only while
            // the same item is pressed and the button is still down, so letting go raises it again
            // at the next paint.
            if (nItem == m_nHotItem)
            {
                const BOOL bPressed = nItem == m_nPressedItem && LeftButtonDown();
                if (pSkin != NULL)
                    pSkin->DrawItemBorder(pDC, rect, TRUE, bPressed, this);
                else if (bPressed)
                    pDC->Draw3dRect(rect, clrDark, clrLight);
                else
                    pDC->Draw3dRect(rect, clrLight, clrDark);
            }
            else if (nItem == m_nSelectedItem && (dwBarStyle & SHBS_SHOWSELECTION))
            {
                if (pSkin != NULL)
                    pSkin->DrawItemBorder(pDC, rect, FALSE, TRUE, this);
                else
                    pDC->Draw3dRect(rect, clrDark, clrLight);
            }
        }
        if (nImage >= 0)
        {
            const HIMAGELIST hImages = (HIMAGELIST)::SendMessage(
                m_hWnd, LVM_GETIMAGELIST, nView == SHB_VIEW_LARGEICON ? LVSIL_NORMAL : LVSIL_SMALL, 0);
            // Together with the 1 pixel taken off for the border, this undoes the 3 pixels that
            // RecalcLayout added, so the image is drawn at its own size.
            rect.DeflateRect(2, 2);
            ImageList_Draw(hImages, nImage, pDC->GetSafeHdc(), rect.left, rect.top, ILD_TRANSPARENT);
        }
    }

    const CString strText = GetItemText(nItem, 0);
    if (label.IsRectEmpty() || strText.IsEmpty()) return;
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetTextColor());
    LOGFONT lf;
    CFont font;
    CFont* pOldFont = NULL;
    if (GetTextFont(lf))
    {
        // The underline goes into a copy of the font made for this call; the layout was measured
        // without it.
        if (!m_bCreatingDragImage && (dwBarStyle & SHBS_UNDERLINEHOT) && nItem == m_nHotItem) lf.lfUnderline = TRUE;
        if (font.CreateFontIndirect(&lf)) pOldFont = pDC->SelectObject(&font);
    }
    if (nView == SHB_VIEW_LARGEICON)
    {
        CRect rect = label;
        // Takes off the margin of 2 that CalcLabelRect added, so the words wrap as they did when
        // measured. Text that still does not fit ends in an ellipsis.
        rect.DeflateRect(2, 2);
        pDC->DrawText(strText, rect, DT_CENTER | DT_VCENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_END_ELLIPSIS);
    }
    else if (nView == SHB_VIEW_SMALLICON)
        pDC->DrawText(strText, label, DT_SINGLELINE | DT_VCENTER);
    if (pOldFont != NULL) pDC->SelectObject(pOldFont);
}

void COXSHBListCtrl::DrawScrollButtons(CDC* pDC)
{
    if (GetBarStyle() & SHBS_NOSCROLLBUTTONS) return;
    const BOOL bTop = !m_rectTopButton.IsRectEmpty(), bBottom = !m_rectBottomButton.IsRectEmpty();
    if (!bTop && !bBottom) return;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    UINT nFlags = 0;
    // The position at the time of painting decides the pushed look, not the position of the last
    // mouse message.
    HitTest(cursor, &nFlags);
    const BOOL bPushing = LeftButtonDown() || m_bAutoScrolling;
    if (bBottom)
    {
        CRect rect = m_rectBottomButton;
        UINT nState = DFCS_SCROLLDOWN;
        // Pushed needs three things: the cursor over this button, scrolling under way in its
        // direction, and either the mouse button down or automatic scrolling.
        if (nFlags == SHBLC_ONDOWNBUTTON && m_bScrollingDown && bPushing) nState |= DFCS_PUSHED;
        pDC->DrawFrameControl(rect, DFC_SCROLL, nState);
    }
    if (bTop)
    {
        CRect rect = m_rectTopButton;
        UINT nState = DFCS_SCROLLUP;
        if (nFlags == SHBLC_ONUPBUTTON && m_bScrollingUp && bPushing) nState |= DFCS_PUSHED;
        pDC->DrawFrameControl(rect, DFC_SCROLL, nState);
    }
}

void COXSHBListCtrl::DrawInsertMark(CDC* pDC)
{
    const int nCount = GetItemCount();
    // An index of -1 means no mark; the count itself is allowed and stands for the place after the
    // last item.
    if (m_nInsertItem < 0 || m_nInsertItem > nCount) return;
    CRect client;
    GetClientRect(client);
    CRect mark;
    // Rows of the marker relative to its reference row, with the width taken off each side.
    if (m_nInsertItem == 0)
        mark.SetRect(client.left, -m_ptOrigin.y, client.right, -m_ptOrigin.y + 10);
    else if (m_nInsertItem == nCount)
    {
        CRect last;
        if (!LookupCell(nCount - 1, last)) return;
        // The mark's lower edge lies 2 pixels below the last cell, and its 10 rows reach up over
        // that cell.
        const int nBottom = last.bottom + 2 - m_ptOrigin.y;
        mark.SetRect(client.left, nBottom - 10, client.right, nBottom);
    }
    else
    {
        CRect cell;
        if (!LookupCell(m_nInsertItem, cell)) return;
        // The middle of the gap above the item. For a cell at 63 with a gap of 6 and no scrolling
        // it is 60, and the mark takes the 15 rows from 53 to 67.
        const int nCentre = cell.top - kCellGap / 2 - m_ptOrigin.y;
        mark.SetRect(client.left, nCentre - 7, client.right, nCentre + 8);
    }
    if (!pDC->RectVisible(mark)) return;
    const COLORREF clr =
        COXShortcutBar::IsColorCloseTo(RGB(0, 0, 0), GetBkColor(), 64) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // White on a background close to black and black on any other, so the mark stays visible.
    CPen pen(PS_SOLID, 1, clr);
    CPen* pOldPen = pDC->SelectObject(&pen);
    auto line = [&](int y, int x1, int x2)
    {
        pDC->MoveTo(x1, y);
        pDC->LineTo(x2, y);
    };
    auto sides = [&](int y, int nWidth)
    {
        // Draws the same width in from the left and the right edge, which makes the two triangles
        // mirror each other. The last round of the loops below passes 0 and draws nothing.
        if (nWidth <= 0) return;
        line(y, mark.left, mark.left + nWidth);
        line(y, mark.right - nWidth, mark.right);
    };
    if (m_nInsertItem == 0)
    {
        // Before the first item, also in an empty list: the triangles hang from the top row.
        line(mark.top, mark.left, mark.right);
        // The widths run from 9 just below the line down to 1 at the ninth row, so the triangles
        // stay within the 10 rows of the mark.
        for (int k = 1; k <= 10; ++k) sides(mark.top + k, 10 - k);
    }
    else if (m_nInsertItem == nCount)
    {
        // After the last: the triangles stand on the bottom row, their widths counted from the
        // marker's lower edge.
        line(mark.bottom - 1, mark.left, mark.right);
        for (int k = 1; k <= 10; ++k) sides(mark.bottom - k, 10 - k);
    }
    else
    {
        const int nCentre = mark.top + 7;
        line(nCentre, mark.left, mark.right);
        // The widths shrink from 6 to 1 both upwards and downwards, so each side shows an
        // arrowhead pointing inwards at the line.
        for (int k = 1; k <= 7; ++k)
        {
            sides(nCentre - k, 7 - k);
            sides(nCentre + k, 7 - k);
        }
    }
    // The pen must be out of the device context before it is destroyed on return.
    pDC->SelectObject(pOldPen);
}
