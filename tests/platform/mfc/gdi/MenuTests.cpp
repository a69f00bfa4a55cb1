// CMenu: building and reading menus, resources, and owner-drawn items reached through their owner.
#include "afxwin.h"

#include "GdiTestResources.h"
#include "TestWindows.h"
#include "support/MessagePump.h"

#include <afxmenutracking.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

TEST(Menu, BuildAndReadBack)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(::IsMenu(menu.m_hMenu));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 10, _T("&Alpha")));
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, 12, _T("&Gamma")));
    // Goes in before position 1, so the separator moves to position 2 and "&Gamma" to 3.
    EXPECT_TRUE(menu.InsertMenu(1, MF_BYPOSITION | MF_STRING, 11, _T("&Beta")));
    ASSERT_EQ(4u, menu.GetMenuItemCount());

    // In order of position; the separator was added without an id and reports 0.
    const UINT ids[] = {10, 11, 0, 12};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ids[i], menu.GetMenuItemID(i)) << i;

    CString text;
    // The result is the number of characters without the terminator, and the ampersand counts:
    // "&Beta" is 5.
    EXPECT_EQ(5, menu.GetMenuString(11, text, MF_BYCOMMAND));
    EXPECT_EQ(CString(_T("&Beta")), text);
    TCHAR buffer[32];
    EXPECT_EQ(6, menu.GetMenuString(0, buffer, 32, MF_BYPOSITION));
    EXPECT_STREQ(_T("&Alpha"), buffer);
    // text still holds "&Beta" from above, so this also shows that a failed lookup empties the
    // string.
    EXPECT_EQ(0, menu.GetMenuString(99, text, MF_BYCOMMAND));
    EXPECT_TRUE(text.IsEmpty());

    // States: check and enable answer the previous state.
    EXPECT_EQ((UINT)MF_UNCHECKED, menu.CheckMenuItem(10, MF_BYCOMMAND | MF_CHECKED));
    EXPECT_EQ((UINT)MF_CHECKED, menu.CheckMenuItem(10, MF_BYCOMMAND | MF_UNCHECKED));
    EXPECT_EQ((UINT)MF_GRAYED, menu.EnableMenuItem(12, MF_BYCOMMAND | MF_ENABLED));
    // An unknown id answers -1, which as a UINT differs from every valid previous state.
    EXPECT_EQ((UINT)-1, menu.EnableMenuItem(99, MF_BYCOMMAND | MF_ENABLED));
    EXPECT_EQ(0u, menu.GetMenuState(12, MF_BYCOMMAND) & MF_GRAYED);
    // Checks 11 and clears the check from the rest of the range 10 to 12, as radio buttons do.
    EXPECT_TRUE(menu.CheckMenuRadioItem(10, 12, 11, MF_BYCOMMAND));
    EXPECT_TRUE(menu.GetMenuState(11, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(menu.GetMenuState(10, MF_BYCOMMAND) & MF_CHECKED);

    // The item keeps its position but gets a new id, so later calls must use 13 instead of 12.
    EXPECT_TRUE(menu.ModifyMenu(12, MF_BYCOMMAND | MF_STRING, 13, _T("&Delta")));
    EXPECT_EQ(13u, menu.GetMenuItemID(3));
    EXPECT_TRUE(menu.SetDefaultItem(13));
    EXPECT_EQ(13u, menu.GetDefaultItem(0));

    // The menu stores only the bitmap's handle, so this object has to live as long as the menu may
    // draw with it.
    CBitmap check;
    check.CreateBitmap(8, 8, 1, 1, NULL);
    EXPECT_TRUE(menu.SetMenuItemBitmaps(10, MF_BYCOMMAND, &check, &check));
    MENUITEMINFO info = {};
    info.cbSize = sizeof(info);
    // Only the members named by the mask are filled in, here the check mark bitmaps.
    info.fMask = MIIM_CHECKMARKS;
    ASSERT_TRUE(menu.GetMenuItemInfo(10, &info));
    EXPECT_EQ((HBITMAP)check.m_hObject, info.hbmpChecked);

    EXPECT_TRUE(menu.RemoveMenu(2, MF_BYPOSITION)); // the separator
    EXPECT_TRUE(menu.DeleteMenu(13, MF_BYCOMMAND));
    // Items 10 and 11 remain, so the submenu appended next lands at position 2.
    EXPECT_EQ(2u, menu.GetMenuItemCount());

    // Submenus come back as temporary wrappers; the owning wrapper is the permanent one.
    CMenu sub;
    sub.CreatePopupMenu();
    sub.AppendMenu(MF_STRING, 20, _T("Inner"));
    // Without the detach, the destructor of sub and the parent menu would both try to destroy the
    // same handle.
    HMENU hSub = sub.Detach(); // now owned by the parent menu
    EXPECT_TRUE(menu.AppendMenu(MF_POPUP, (UINT_PTR)hSub, _T("&More")));
    CMenu* pSub = menu.GetSubMenu(2);
    ASSERT_NE(nullptr, pSub);
    EXPECT_EQ(hSub, pSub->m_hMenu);
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(hSub));
    EXPECT_EQ(&menu, CMenu::FromHandle(menu.m_hMenu));
    EXPECT_EQ(&menu, CMenu::FromHandlePermanent(menu.m_hMenu));
    // Item 0 is a plain command, so there is no submenu to wrap.
    EXPECT_EQ(nullptr, menu.GetSubMenu(0));
    EXPECT_EQ((UINT)-1, menu.GetMenuItemID(2)); // a popup has no command id
    AfxDeleteTempMaps();

    // Kept aside because DestroyMenu clears the member, while the checks below still need the old
    // value.
    HMENU hMenu = menu.m_hMenu;
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_FALSE(::IsMenu(hMenu));
    // Destroying a menu also destroys the submenus attached to it.
    EXPECT_FALSE(::IsMenu(hSub));
    EXPECT_FALSE(menu.DestroyMenu());
}

TEST(Menu, LoadFromResourcesAndDestroyWithTheWrapper)
{
    HMENU hMenu;
    {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_TEST_MENU));
        // Copied out of the scope so that the handle can be tested after the wrapper is gone.
        hMenu = menu.GetSafeHmenu();
        EXPECT_EQ(2u, menu.GetMenuItemCount());
        CMenu* pFile = menu.GetSubMenu(0);
        ASSERT_NE(nullptr, pFile);
        EXPECT_EQ(3u, pFile->GetMenuItemCount());
        EXPECT_EQ((UINT)ID_FILE_EXIT, pFile->GetMenuItemID(2));
        CMenu* pEdit = menu.GetSubMenu(1);
        EXPECT_TRUE(pEdit->GetMenuState(ID_EDIT_COPY, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_TRUE(pEdit->GetMenuState(ID_EDIT_PASTE, MF_BYCOMMAND) & MF_GRAYED);
        CString text;
        pFile->GetMenuString(ID_FILE_OPEN, text, MF_BYCOMMAND);
        EXPECT_EQ(CString(_T("&Open")), text);
    }
    EXPECT_FALSE(::IsMenu(hMenu)); // the destructor destroyed it

    // Detach hands the menu over.
    CMenu keep;
    keep.LoadMenu(MAKEINTRESOURCE(IDR_TEST_MENU));
    HMENU hKept = keep.Detach();
    EXPECT_EQ(nullptr, keep.m_hMenu);
    EXPECT_TRUE(::IsMenu(hKept));
    CMenu again;
    // Ownership passes on to again, whose destructor destroys the menu; keep holds nothing any
    // more.
    EXPECT_TRUE(again.Attach(hKept));
    EXPECT_EQ(&again, CMenu::FromHandlePermanent(hKept));
    CMenu* volatile pNull = nullptr; // opaque to the compiler, as a pointer from elsewhere is
    EXPECT_EQ(nullptr, pNull->GetSafeHmenu());
}

// A menu whose owner-drawn items record how they were measured and drawn.
class OwnerDrawnMenu : public CMenu
{
public:
    // measured and measuredData grow together, so the same index in both belongs to the same
    // request.
    std::vector<UINT> measured;
    std::vector<ULONG_PTR> measuredData;
    std::vector<UINT> drawn;
    CRect lastDrawRect;
    // Stays NULL unless DrawItem runs, so a later match with the menu's handle also proves that
    // drawing took place.
    HMENU trackingWhileDrawn = NULL;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        EXPECT_EQ((UINT)ODT_MENU, lpMIS->CtlType);
        measured.push_back(lpMIS->itemID);
        measuredData.push_back(lpMIS->itemData);
        // The answer goes back through the structure. The tracking test later finds the 24 as the
        // height of the drawn rectangle, and the menu bar test reads the 80 directly.
        lpMIS->itemWidth = 80;
        lpMIS->itemHeight = 24;
    }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override
    {
        EXPECT_EQ((UINT)ODT_MENU, lpDIS->CtlType);
        // For menu items hwndItem carries the menu's handle instead of a window, hence the cast.
        EXPECT_EQ(m_hMenu, (HMENU)lpDIS->hwndItem);
        drawn.push_back(lpDIS->itemID);
        lastDrawRect = lpDIS->rcItem;
        // Has to be sampled here, because tracking is already over when TrackPopupMenu returns to
        // the test.
        trackingWhileDrawn = AfxGetTrackingMenu();
        CDC* pDC = CDC::FromHandle(lpDIS->hDC);
        pDC->FillSolidRect(&lpDIS->rcItem, RGB(0, 128, 0));
    }
};

// A timer callback gets no pointer of the caller's own, so the menu and the start time reach it
// through these globals.
OwnerDrawnMenu* g_trackedMenu = nullptr;
DWORD g_trackStart = 0;

// Closes the popup once its items are drawn (or after a bound, so a test never hangs).
void CALLBACK EndTrackingWhenDrawn(HWND, UINT, UINT_PTR, DWORD)
{
    // Two entries match the two items of the tracked menu. The unsigned subtraction keeps the 3000
    // ms bound correct even if the tick count wraps around.
    if ((g_trackedMenu != nullptr && g_trackedMenu->drawn.size() >= 2) || ::GetTickCount() - g_trackStart > 3000)
        ::EndMenu();
}

TEST(Menu, TrackedOwnerDrawnItemsAreMeasuredAndDrawnThroughTheOwner)
{
    gditest::ParentWindow owner;
    OwnerDrawnMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_OWNERDRAW, 501, (LPCTSTR)(ULONG_PTR)0x1111); // item data instead of text
    menu.AppendMenu(MF_OWNERDRAW, 502, (LPCTSTR)(ULONG_PTR)0x2222);

    // Both globals must be set before the timer starts, since its callback reads them.
    g_trackedMenu = &menu;
    g_trackStart = ::GetTickCount();
    // Fires every 50 ms. TrackPopupMenu blocks in its own message loop, and that loop dispatches
    // the timer, which is how the menu can be closed from outside.
    UINT_PTR timer = ::SetTimer(owner.m_hWnd, 77, 50, EndTrackingWhenDrawn);
    ::SetForegroundWindow(owner.m_hWnd);
    EXPECT_EQ(nullptr, AfxGetTrackingMenu());
    menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 100, 100, &owner);
    ::KillTimer(owner.m_hWnd, timer);
    // menu is a local object, so the global must not keep pointing to it once tracking has ended.
    g_trackedMenu = nullptr;
    // The thread knew which popup menu it was tracking, and only while it did.
    EXPECT_EQ(menu.m_hMenu, menu.trackingWhileDrawn);
    EXPECT_EQ(nullptr, AfxGetTrackingMenu());

    // Each item is measured exactly once and in menu order, whereas drawing may be repeated, so
    // the drawn list is checked only for a minimum size and for containing both ids.
    ASSERT_EQ(2u, menu.measured.size());
    EXPECT_EQ(501u, menu.measured[0]);
    EXPECT_EQ(502u, menu.measured[1]);
    EXPECT_EQ(0x1111u, menu.measuredData[0]);
    EXPECT_EQ(0x2222u, menu.measuredData[1]);
    ASSERT_GE(menu.drawn.size(), 2u);
    EXPECT_NE(menu.drawn.end(), std::find(menu.drawn.begin(), menu.drawn.end(), 501u));
    EXPECT_NE(menu.drawn.end(), std::find(menu.drawn.begin(), menu.drawn.end(), 502u));
    EXPECT_EQ(24, menu.lastDrawRect.Height()); // the measured height was used
}

TEST(Menu, MenuBarItemsAreFoundForTheirOwner)
{
    gditest::ParentWindow owner(false);
    CMenu bar;
    bar.CreateMenu();
    OwnerDrawnMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 601, _T("Plain"));
    popup.AppendMenu(MF_OWNERDRAW, 602, (LPCTSTR)(ULONG_PTR)0x3333);
    // The bar now holds the popup's handle, while the popup object stays its wrapper, so a search
    // through the bar can lead back to that object.
    bar.AppendMenu(MF_POPUP, (UINT_PTR)popup.m_hMenu, _T("&Top"));
    ASSERT_TRUE(::SetMenu(owner.m_hWnd, bar.m_hMenu));

    // The system's own requests, as the menu bar's popup would send them.
    MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 602, 0, 0, 0x3333};
    owner.SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis);
    ASSERT_EQ(1u, popup.measured.size());
    EXPECT_EQ(602u, popup.measured[0]);
    EXPECT_EQ(80u, mis.itemWidth);

    gditest::ParentWindow canvasOwner(false);
    CClientDC dc(&canvasOwner);
    // Unlike the measure request, this one names its menu, in hwndItem. The DC comes from a second
    // window because DrawItem really paints into it.
    DRAWITEMSTRUCT dis = {ODT_MENU, 0, 602, ODA_DRAWENTIRE, 0, (HWND)popup.m_hMenu, dc.m_hDC, {0, 0, 80, 24}, 0x3333};
    owner.SendMessage(WM_DRAWITEM, 0, (LPARAM)&dis);
    ASSERT_EQ(1u, popup.drawn.size());
    EXPECT_EQ(602u, popup.drawn[0]);

    // An id that no menu of the window holds reaches nobody.
    MEASUREITEMSTRUCT unknown = {ODT_MENU, 0, 999, 0, 0, 0};
    owner.SendMessage(WM_MEASUREITEM, 0, (LPARAM)&unknown);
    // The count stays at the one request made for item 602.
    EXPECT_EQ(1u, popup.measured.size());

    ::SetMenu(owner.m_hWnd, NULL);
    // The window no longer holds the bar, so the bar's own destructor destroys it together with
    // the popup. Had popup kept the handle, its destructor would have destroyed the submenu first.
    popup.Detach(); // destroyed with the bar
}

} // namespace
