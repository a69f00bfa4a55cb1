/*
 * Checks BCMenu, which keeps a record for each menu item and measures and draws the items from
 * those records. The tests fill a menu by hand or from a resource and then call the measuring,
 * drawing and shortcut functions directly, so no menu has to open on the screen. The structures
 * passed in carry a record's address in itemData, as the system would for an owner-drawn item.
 * Windows version and theme are static state shared by the tests, so a test that changes them must
 * set them back.
 */
#include <gtest/gtest.h>
#include "OwnerDrawTestSupport.h"
#include "support/PixelCapture.h"
#include "widgets/ownerdraw/BCMenu.h"

using testsupport::MemoryCanvas;

TEST(BCMenuTest, PaleColourMovesChannelsTowardsWhite)
{
    // Each channel moves by the given share of its distance to 255, and the fraction is dropped: 0
    // gives 127, 102 + 76.5 gives 178, and 255 stays. A share of 1.2 is out of range and leaves
    // the colour as it was.
    EXPECT_EQ(RGB(127, 178, 255), BCMenu::PaleColour(RGB(0, 102, 255), 0.5));
    EXPECT_EQ(RGB(10, 20, 30), BCMenu::PaleColour(RGB(10, 20, 30), 0.0));
    EXPECT_EQ(RGB(10, 20, 30), BCMenu::PaleColour(RGB(10, 20, 30), 1.2));
    EXPECT_EQ(RGB(255, 255, 255), BCMenu::PaleColour(RGB(10, 20, 30), 1.0));
}

TEST(BCMenuTest, LookFollowsTheWindowsVersionAndTheme)
{
    // Later NT versions map to index 1 and draw classically; XP draws its own look unless classic.
    EXPECT_EQ(1, BCMenu::WindowsVersionIndex());
    EXPECT_FALSE(BCMenu::IsXPLook());
    BCMenu::ResetForTesting(7, FALSE);
    EXPECT_TRUE(BCMenu::IsXPLook());
    EXPECT_TRUE(BCMenu::IsThreeDMode());
    BCMenu::ResetForTesting(7, TRUE);
    EXPECT_FALSE(BCMenu::IsXPLook());
    // The state outlives this test, so index 1, which was expected at the start, is put back for
    // the others.
    BCMenu::ResetForTesting(1, -1);
}

TEST(BCMenuTest, SeparatorMeasuresHalfAnItem)
{
    BCMenu menu;
    ASSERT_TRUE(menu.AppendItem(L"&Copy", MF_STRING, 10));
    // An item without text becomes a separator in the records, even though it was added as
    // MF_STRING.
    ASSERT_TRUE(menu.AppendItem(NULL, MF_STRING, 0));
    ASSERT_EQ(2, menu.RecordCount());
    EXPECT_TRUE(BCMenu::IsListedMenu(menu.m_hMenu));
    EXPECT_EQ((UINT)(MF_SEPARATOR | MF_OWNERDRAW), menu.Record(1)->menuFlags);

    MEASUREITEMSTRUCT item = {};
    item.CtlType = ODT_MENU;
    item.itemData = (ULONG_PTR)menu.Record(0);
    menu.MeasureItem(&item);
    const UINT itemHeight = item.itemHeight;
    // With an SM_CYMENU of 20 the item is max(20, 19) = 20 high and the separator below is max(10,
    // 9) = 10.
    EXPECT_EQ((UINT)std::max(::GetSystemMetrics(SM_CYMENU), 15 + 4), itemHeight);
    EXPECT_GT(item.itemWidth, (UINT)(2 * 16 + 1));

    item.itemData = (ULONG_PTR)menu.Record(1);
    menu.MeasureItem(&item);
    EXPECT_EQ(0u, item.itemWidth);
    EXPECT_EQ((UINT)std::max(::GetSystemMetrics(SM_CYMENU) / 2, (15 + 4) / 2), item.itemHeight);

    // Kept aside because the lookup after DestroyMenu still needs the old handle.
    HMENU handle = menu.m_hMenu;
    menu.DestroyMenu();
    EXPECT_FALSE(BCMenu::IsListedMenu(handle));
    EXPECT_EQ(0, menu.RecordCount());
}

TEST(BCMenuTest, MenuCharFindsTheFirstItemWithThatMnemonic)
{
    BCMenu menu;
    menu.AppendItem(L"&Open", MF_STRING, 10);
    menu.AppendItem(L"E&xit", MF_STRING, 11);
    menu.AppendItem(L"Next &x", MF_STRING, 12);
    // The low word is the item's position and the high word the action. "E&xit" at position 1 wins
    // over "Next &x" at 2, and the case of the key does not matter.
    EXPECT_EQ(MAKELRESULT(1, MNC_EXECUTE), BCMenu::FindShortcut(L'X', MF_POPUP, &menu));
    EXPECT_EQ(MAKELRESULT(1, MNC_EXECUTE), BCMenu::FindShortcut(L'x', MF_POPUP, &menu));
    EXPECT_EQ(0, BCMenu::FindShortcut(L'q', MF_POPUP, &menu));
    EXPECT_EQ(0, BCMenu::FindShortcut(L'x', 0, &menu));
    // A plain item added behind the menu's back is taken into the records first.
    ::AppendMenuW(menu.m_hMenu, MF_STRING, 13, L"&Quit");
    EXPECT_EQ(MAKELRESULT(3, MNC_EXECUTE), BCMenu::FindShortcut(L'q', MF_POPUP, &menu));
    EXPECT_EQ(4, menu.RecordCount());
}

TEST(BCMenuTest, LoadingMakesTopLevelPlainAndAlignsAccelerators)
{
    BCMenu menu;
    ASSERT_TRUE(menu.LoadFromResourceId(300));
    ASSERT_EQ(2, ::GetMenuItemCount(menu.m_hMenu));
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    ASSERT_TRUE(::GetMenuItemInfoW(menu.m_hMenu, 0, TRUE, &info));
    EXPECT_FALSE(info.fType & MFT_OWNERDRAW);
    EXPECT_TRUE(info.hSubMenu != NULL);
    wchar_t text[64] = {};
    ::GetMenuStringW(menu.m_hMenu, 1, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(L"&Help", text);

    CMenu* file = menu.GetSubMenu(0);
    // GetSubMenu may return a temporary CMenu wrapper. The permanent map holds just lasting
    // objects, so the cast proves that loading made a BCMenu for the submenu.
    BCMenu* fileMenu = dynamic_cast<BCMenu*>(CMenu::FromHandlePermanent(file->m_hMenu));
    ASSERT_TRUE(fileMenu != nullptr);
    ASSERT_EQ(4, fileMenu->RecordCount());
    EXPECT_TRUE(BCMenu::IsListedMenu(file->m_hMenu));
    std::wstring open = fileMenu->Record(0)->Text(), exitText = fileMenu->Record(3)->Text();
    // Padding puts the accelerator text of every item at the same width.
    HDC dc = ::GetDC(NULL);
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = ::CreateFontIndirectW(&metrics.lfMenuFont);
    HGDIOBJ old = ::SelectObject(dc, font);
    auto widthBeforeTab = [dc](const std::wstring& s)
    {
        SIZE size = {};
        std::wstring before = s.substr(0, s.find(L'\t'));
        ::GetTextExtentPoint32W(dc, before.c_str(), (int)before.size(), &size);
        return (int)size.cx;
    };
    const int a = widthBeforeTab(open), b = widthBeforeTab(exitText);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(NULL, dc);
    EXPECT_NE(std::wstring::npos, open.find(L"\tCtrl+O"));
    // Padding consists of whole characters and cannot hit a width exactly, so a few pixels of
    // difference are allowed.
    EXPECT_LE(std::abs(a - b), 6);

    CString found;
    // Neither top-level item is this command, so the search has to go down into the submenus.
    EXPECT_TRUE(menu.ItemText(311, found, MF_BYCOMMAND));
    EXPECT_STREQ(L"&First", found);
    EXPECT_FALSE(menu.ItemText(999, found, MF_BYCOMMAND));
    int position = -1;
    EXPECT_EQ(fileMenu, BCMenu::FindCommandMenu(&menu, 302, position));
    EXPECT_EQ(3, position);
}

TEST(BCMenuTest, ClassicItemDrawsHighlightAndCheck)
{
    BCMenu menu;
    menu.AppendItem(L"Item", MF_STRING, 10);
    // Filled with an unlikely colour, so that a pixel the drawing missed cannot pass for a menu
    // colour.
    MemoryCanvas canvas(120, 22, RGB(1, 2, 3));
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_MENU;
    item.itemID = 10;
    item.hwndItem = (HWND)menu.m_hMenu;
    item.hDC = canvas.dc();
    item.rcItem = {0, 0, 120, 22};
    item.itemData = (ULONG_PTR)menu.Record(0);
    item.itemState = ODS_SELECTED;
    menu.DrawItem(&item);
    // This point is near the right end of the item, clear of the short text, so it shows the
    // background alone.
    EXPECT_EQ(::GetSysColor(COLOR_HIGHLIGHT), canvas.Pixel(110, 11));
    item.itemState = ODS_CHECKED;
    menu.DrawItem(&item);
    EXPECT_EQ(::GetSysColor(COLOR_MENU), canvas.Pixel(110, 11));
    // The left 20 pixels hold the check mark, which is drawn in the menu text colour.
    RECT box = {0, 0, 20, 22};
    EXPECT_GT(canvas.CountColour(box, ::GetSysColor(COLOR_MENUTEXT)), 10);
}
