// CMenu: menu handle wrapper, temporary wrappers through the handle map, and the routing of
// owner-drawn menu items to their permanent wrapper.
#include "afxwin_gdi.h"
#include "MenuTracking.h"
#include "afxmenutracking.h"

#include <vector>

// Wraps menu handles in CMenu objects, passes menu operations on to Win32, and directs owner-draw
// requests to the wrapper that can answer them. Attach enters a wrapper in the handle map as the
// permanent one for its handle, and Detach takes it out again. Drawing finds the wrapper from the
// handle in the request, but measuring has only an item identifier and must search a menu tree.
// CMenuTrackingScope records the root of that search in thread-local variables while a popup is
// tracked.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace
{
CHandleMap<CMenu, HMENU>& MenuMap() { return AfxGetHandleMap<CMenu, HMENU>(); }

// Kept per thread, so a popup tracked on one thread does not affect measuring on another.
thread_local HWND t_trackingWindow = NULL;
thread_local HMENU t_trackingMenu = NULL;

// The menu (hMenu or one of its popups, depth first) that holds the item nID, as its permanent
// wrapper. Owner-drawn popup items are identified by their submenu handle.
CMenu* FindPopupMenuFromID(HMENU hMenu, UINT nID)
{
    // The count is -1 if the call fails; the loop then does not run and the result is NULL.
    int nItems = ::GetMenuItemCount(hMenu);
    for (int iItem = 0; iItem < nItems; iItem++)
    {
        // Popups are told apart first because GetMenuItemID returns -1 for an item that opens a
        // submenu.
        HMENU hPopup = ::GetSubMenu(hMenu, iItem);
        if (hPopup != NULL)
        {
            // The cast cuts the handle to the 32 bits that an item identifier can hold, so both
            // sides compare in the same form.
            if ((UINT)(UINT_PTR)hPopup == nID) return CMenu::FromHandlePermanent(hMenu);
            // NULL from the recursion can also mean that the item was found in a menu without a
            // permanent wrapper; the search then goes on with the next item.
            if (CMenu* pFound = FindPopupMenuFromID(hPopup, nID)) return pFound;
        }
        else if (::GetMenuItemID(hMenu, iItem) == nID)
        {
            return CMenu::FromHandlePermanent(hMenu);
        }
    }
    return NULL;
}
}

// The old values are saved before being replaced, so nested scopes must end in reverse order and
// on the thread that created them, as local objects do.
CMenuTrackingScope::CMenuTrackingScope(HWND hWnd, HMENU hMenu)
    : m_hOldWindow(t_trackingWindow), m_hOldMenu(t_trackingMenu)
{
    t_trackingWindow = hWnd;
    t_trackingMenu = hMenu;
}

CMenuTrackingScope::~CMenuTrackingScope()
{
    t_trackingWindow = m_hOldWindow;
    t_trackingMenu = m_hOldMenu;
}

HMENU AfxGetTrackingMenu() { return t_trackingMenu; }

CMenu* CHandleMapTraits<CMenu, HMENU>::CreateTemporary(HMENU h)
{
    CMenu* p = new CMenu;
    // The handle is set directly, since Attach would register this wrapper as the permanent one.
    p->m_hMenu = h;
    return p;
}

void CHandleMapTraits<CMenu, HMENU>::DeleteTemporary(CMenu* p)
{
    p->m_hMenu = NULL; // a temporary never destroys the menu
    delete p;
}

CMenu::CMenu() : m_hMenu(NULL) {}

// The wrapper destroys the menu it still holds. Call Detach first when something else is to own
// it, such as a parent menu that has taken it as a popup, because Windows destroys submenus along
// with their parent.
CMenu::~CMenu() { DestroyMenu(); }

HMENU CMenu::GetSafeHmenu() const { return AfxIsNullObjectPointer(this) ? NULL : m_hMenu; }

// This and the other create and load methods leave the failure test to Attach, which returns FALSE
// for a NULL handle.
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) { return Attach(::LoadMenu(AfxGetResourceHandle(), lpszResourceName)); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCE(nIDResource)); }
BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate) { return Attach(::LoadMenuIndirect(lpMenuTemplate)); }

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL) return FALSE;
    // Detach runs first, so the map entry is gone before the handle dies. Windows may reuse the
    // value for a new menu, which must not be matched to this wrapper.
    return ::DestroyMenu(Detach());
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) { return MenuMap().FromHandle(hMenu); }
CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu) { return MenuMap().LookupPermanent(hMenu); }
void PASCAL CMenu::DeleteTempMap() { MenuMap().DeleteTemp(); }

BOOL CMenu::Attach(HMENU hMenu)
{
    ASSERT(m_hMenu == NULL);
    if (hMenu == NULL) return FALSE;
    // If execution gets past the assertion, the old entry is removed so that the map does not link
    // this wrapper to a handle it no longer holds.
    if (m_hMenu != NULL) MenuMap().RemoveHandle(m_hMenu, this);
    m_hMenu = hMenu;
    MenuMap().SetPermanent(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    if (hMenu != NULL) MenuMap().RemoveHandle(hMenu, this);
    m_hMenu = NULL;
    return hMenu;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    // MF_BITMAP makes Windows read the string argument as a bitmap handle. The menu does not take
    // ownership, so the bitmap must exist for as long as the item shows it.
    return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)pBmp->GetSafeHandle());
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
UINT CMenu::GetMenuItemCount() const { return (UINT)::GetMenuItemCount(m_hMenu); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // A first call without a buffer returns the length without the terminator. For "Open" that is
    // 4, so the second call gets room for 5 characters and copies 4 plus the terminator.
    int nLength = ::GetMenuString(m_hMenu, nIDItem, NULL, 0, nFlags);
    if (nLength <= 0)
    {
        rString.Empty();
        return 0;
    }
    nLength = ::GetMenuString(m_hMenu, nIDItem, rString.GetBuffer(nLength + 1), nLength + 1, nFlags);
    rString.ReleaseBuffer(nLength);
    return nLength;
}

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

// The wrapper may be a temporary one that DeleteTempMap discards, so callers should use it at once
// and not store it.
CMenu* CMenu::GetSubMenu(int nPos) const
{
    HMENU hSubMenu = ::GetSubMenu(m_hMenu, nPos);
    return hSubMenu == NULL ? NULL : CMenu::FromHandle(hSubMenu);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)pBmp->GetSafeHandle());
}

BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)pBmp->GetSafeHandle());
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, (HBITMAP)pBmpUnchecked->GetSafeHandle(),
                                (HBITMAP)pBmpChecked->GetSafeHandle());
}

// Checks one item and clears the rest of its group: with 100 to 104 as the range and 102 as the
// item, 102 gets the mark and the other four lose theirs.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos) { return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags); }
BOOL CMenu::SetMenuContextHelpId(DWORD dwContextHelpId) { return ::SetMenuContextHelpId(m_hMenu, dwContextHelpId); }
DWORD CMenu::GetMenuContextHelpId() const { return ::GetMenuContextHelpId(m_hMenu); }

// Nothing to draw or measure by default: classes with MF_OWNERDRAW items override these.
void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL AfxDrawMenuItem(HWND, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (lpDrawItemStruct == NULL || lpDrawItemStruct->CtlType != ODT_MENU) return FALSE;
    // For menus, hwndItem carries the menu handle, so no search is needed. A temporary wrapper
    // would be a plain CMenu whose DrawItem does nothing, hence the permanent lookup.
    CMenu* pMenu = CMenu::FromHandlePermanent((HMENU)lpDrawItemStruct->hwndItem);
    if (pMenu == NULL) return FALSE;
    pMenu->DrawItem(lpDrawItemStruct);
    return TRUE;
}

// The structure names the item but not its menu, so the menu is found by searching for the
// identifier. FALSE means that no wrapper took the request.
BOOL AfxMeasureMenuItem(HWND hWnd, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct == NULL || lpMeasureItemStruct->CtlType != ODT_MENU) return FALSE;
    // A popup tracked for this window first, else the window's menu bar.
    HMENU hStart = (t_trackingWindow == hWnd && t_trackingMenu != NULL) ? t_trackingMenu : ::GetMenu(hWnd);
    // GetMenu has no defined result for a child window, so the handle is checked before it is
    // searched.
    if (hStart == NULL || !::IsMenu(hStart)) return FALSE;
    CMenu* pMenu = FindPopupMenuFromID(hStart, lpMeasureItemStruct->itemID);
    if (pMenu == NULL) return FALSE;
    pMenu->MeasureItem(lpMeasureItemStruct);
    return TRUE;
}
