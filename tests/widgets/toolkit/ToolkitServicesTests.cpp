/*
 * Checks the toolkit's process-wide maps, names and hooks, its processor count and its binding to
 * the visual-styles library, mostly by asking Windows the same question and comparing the answers.
 * A static object runs before any test and leaves behind a map entry, two copied values and a
 * hooked window; the first test reads these back and takes them down. The tests of the catalogue
 * and the calendar names change state shared by the whole process, so they remove or reload what
 * they touched. The theme tests each build their own binding, and those that need real visual
 * styles skip when none are available.
 */
#include "widgets/toolkit/OXGlobals.h"
#include "widgets/toolkit/OXSysInfo.h"
#include "widgets/toolkit/OXUxTheme.h"

#include "widgets/toolkit/OXHookWnd.h"

#include <gtest/gtest.h>
#include <vssym32.h>

namespace
{

// Counts one private message on its way to the window.
class CountingHook : public COXHookWnd
{
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        // Counted before it is passed on, and the base result is returned unchanged, so the hooked
        // window still answers as usual.
        if (msg == WM_APP + 9) ++count;
        return COXHookWnd::WindowProc(msg, wp, lp);
    }
    int count = 0;
};

// A static object of the program that uses the toolkit's process-wide objects while statics are
// still being built: whatever it leaves there must survive (nothing rebuilds them later).
struct EarlyStaticUser
{
    EarlyStaticUser()
    {
        // The handle is only a key and names no real window. The null stored under it lets the
        // test tell a found entry from an untouched output variable.
        OXMenuOrganizerMap().SetAt(reinterpret_cast<HWND>(0x4711), nullptr);
        toolbarFormat = OXToolbarButtonFormat();
        face = OXButtonFaceColor();
        window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        // Must be read before HookWindow, because the test compares it with the procedure in place
        // after UnhookWindow.
        ownProc = ::GetWindowLongPtrW(window, GWLP_WNDPROC);
        // The CWnd merely borrows the handle for the HookWindow call, without entering it in MFC's
        // handle map through Attach.
        wnd.m_hWnd = window;
        hook.HookWindow(&wnd);
        // Cleared because the CWnd destructor destroys a window whose handle it still holds. The
        // hook has to go on working by the handle alone.
        wnd.m_hWnd = nullptr;
    }
    WORD toolbarFormat = 0;
    COLORREF face = CLR_INVALID;
    HWND window = nullptr;
    LONG_PTR ownProc = 0;
    CWnd wnd;
    CountingHook hook;
};
// Static objects in different source files have no fixed construction order, so this one may be
// built before the toolkit's own.
EarlyStaticUser g_earlyUser;

TEST(ToolkitGlobalsTest, UsableFromStaticObjectsBuiltBeforeThem)
{
    // Starts as a non-null dummy, so the null seen after Lookup can only have come from the map.
    COXBitmapMenuOrganizer* organizer = reinterpret_cast<COXBitmapMenuOrganizer*>(1);
    EXPECT_TRUE(OXMenuOrganizerMap().Lookup(reinterpret_cast<HWND>(0x4711), organizer));
    EXPECT_EQ(nullptr, organizer);
    OXMenuOrganizerMap().RemoveKey(reinterpret_cast<HWND>(0x4711));
    EXPECT_NE(0, g_earlyUser.toolbarFormat);
    EXPECT_EQ(OXToolbarButtonFormat(), g_earlyUser.toolbarFormat);
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), g_earlyUser.face);

    // The hook attached before the program started still sees the window's messages.
    ASSERT_TRUE(::IsWindow(g_earlyUser.window));
    EXPECT_EQ(g_earlyUser.window, g_earlyUser.hook.GetHookedWnd());
    EXPECT_EQ(&g_earlyUser.hook, COXHookWndMap::GetHookMap().Lookup(g_earlyUser.window));
    ::SendMessageW(g_earlyUser.window, WM_APP + 9, 0, 0);
    // SendMessage returns only after the window procedure has run, so the count is already up to
    // date here.
    EXPECT_EQ(1, g_earlyUser.hook.count);
    g_earlyUser.hook.UnhookWindow();
    // Needs the window alive, hence the order: unhook, compare, then destroy.
    EXPECT_EQ(g_earlyUser.ownProc, ::GetWindowLongPtrW(g_earlyUser.window, GWLP_WNDPROC));
    ::DestroyWindow(g_earlyUser.window);
}

TEST(ToolkitGlobalsTest, RegisteredNamesAndButtonFace)
{
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), OXButtonFaceColor());
    // Registering a name again returns the id it already has, so equal ids mean equal names. The
    // cast to WORD loses nothing, since such ids end at 0xFFFF.
    EXPECT_EQ(WORD(::RegisterClipboardFormatW(L"UTB_Command_Button")), OXToolbarButtonFormat());
    EXPECT_EQ(WORD(::RegisterClipboardFormatW(L"Shortcut bar child window item")), OXShortcutBarItemFormat());
    EXPECT_EQ(::RegisterWindowMessageW(L"_DOCK_MDICHILD_"), OXDockMdiChildMessage());
    EXPECT_TRUE(OXIsWindowsNT());
    // Holds whatever the test order, because the catalogue test removes the entry it adds.
    EXPECT_EQ(0, OXCustomButtonCatalogue().GetCount());
    EXPECT_EQ(0, OXCustomButtonIds().GetSize());
    // Registered formats and messages live in the range the system gives out for names.
    for (UINT id : {UINT(OXToolbarButtonFormat()), UINT(OXShortcutBarItemFormat()), OXDockMdiChildMessage()})
    {
        EXPECT_GE(id, 0xC000u);
        EXPECT_LE(id, 0xFFFFu);
    }
}

TEST(ToolkitGlobalsTest, CustomButtonCatalogueKeepsDescriptorsByValue)
{
    _tagOXCUSTOMBUTTONDESCRIPTOR fresh;
    EXPECT_EQ(nullptr, fresh.m_pObject);
    EXPECT_EQ(0, fresh.m_nID);
    EXPECT_EQ(-1, fresh.m_nWidth);
    EXPECT_EQ(-1, fresh.m_nHeight);
    EXPECT_EQ(7, fresh.m_nFlags);
    EXPECT_EQ(-1, fresh.m_nImage);

    _tagOXCUSTOMBUTTONDESCRIPTOR registered;
    registered.m_nID = 5001;
    registered.m_nWidth = 120;
    OXCustomButtonCatalogue().SetAt(registered.m_nID, registered);
    registered.m_nWidth = 1; // the catalogue holds its own copy
    _tagOXCUSTOMBUTTONDESCRIPTOR found;
    EXPECT_TRUE(OXCustomButtonCatalogue().Lookup(5001, found));
    EXPECT_EQ(120, found.m_nWidth);
    EXPECT_EQ(7, found.m_nFlags);
    OXCustomButtonCatalogue().RemoveKey(5001);
    EXPECT_EQ(0, OXCustomButtonCatalogue().GetCount());
}

TEST(ToolkitGlobalsTest, CalendarNamesFromTheLocaleLoadedAfresh)
{
    LoadCalendarNames();
    LoadCalendarNames(); // a second load replaces, never appends
    ASSERT_EQ(7, OXDayNames().GetSize());
    ASSERT_EQ(12, OXMonthNames().GetSize());
    // Abbreviated day names Monday first, full month names January first.
    wchar_t expected[80] = {};
    // The calendar constants are consecutive, so i = 0 asks for Monday and i = 6 for Sunday.
    for (int i = 0; i < 7; ++i)
    {
        ::GetCalendarInfoW(LOCALE_USER_DEFAULT, CAL_GREGORIAN, CAL_SABBREVDAYNAME1 + i, expected, 80, nullptr);
        EXPECT_EQ(CString(expected), OXDayNames()[i]) << i;
    }
    for (int i = 0; i < 12; ++i)
    {
        ::GetCalendarInfoW(LOCALE_USER_DEFAULT, CAL_GREGORIAN, CAL_SMONTHNAME1 + i, expected, 80, nullptr);
        EXPECT_EQ(CString(expected), OXMonthNames()[i]) << i;
    }
    // If every name were empty, the comparisons above would still pass; differing first and last
    // names rule that out.
    EXPECT_NE(OXDayNames()[0], OXDayNames()[6]);
    EXPECT_NE(OXMonthNames()[0], OXMonthNames()[11]);
}

TEST(ToolkitGlobalsTest, CalendarsShareOneLoadOfTheNames)
{
    LoadCalendarNames();
    // A copy, not a reference, so it keeps the real name when the element is overwritten next.
    const CString monday = OXDayNames()[0];
    OXDayNames()[0] = L"marked";
    OXEnsureCalendarNames(); // a further calendar: both arrays are filled, nothing is reloaded
    EXPECT_EQ(CString(L"marked"), OXDayNames()[0]);

    // Either array empty: the next calendar loads both afresh.
    OXMonthNames().RemoveAll();
    // Only the months were emptied, yet the marked day name must vanish too. This also leaves
    // correct names for other tests.
    OXEnsureCalendarNames();
    ASSERT_EQ(7, OXDayNames().GetSize());
    ASSERT_EQ(12, OXMonthNames().GetSize());
    EXPECT_EQ(monday, OXDayNames()[0]);
}

TEST(ToolkitSysInfoTest, ProcessorCountMatchesTheSystem)
{
    SYSTEM_INFO info = {};
    ::GetSystemInfo(&info);
    COXSysInfo sysInfo;
    for (int call = 0; call < 2; ++call)
    {
        // Reset on each pass, so the second call cannot pass on the first call's result.
        int count = -1;
        EXPECT_TRUE(sysInfo.GetNumProcessors(&count));
        EXPECT_EQ(int(info.dwNumberOfProcessors), count) << call;
    }
}

TEST(ToolkitSysInfoTest, RunTimeClassIsNamedButNotCreatable)
{
    COXSysInfo sysInfo;
    EXPECT_STREQ("COXSysInfo", sysInfo.GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(sysInfo.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(RUNTIME_CLASS(COXSysInfo), CRuntimeClass::FromName("COXSysInfo"));
    // The lookup by name has just succeeded, so null here means the class cannot be created
    // dynamically, not that it is unknown.
    EXPECT_EQ(nullptr, CRuntimeClass::CreateObject("COXSysInfo"));
}

// Without the library, or with a library that lacks the functions, nothing themed happens.
TEST(ToolkitUxThemeTest, MissingLibraryOrFunctionsOpenNothing)
{
    struct Case
    {
        const wchar_t* library;
        BOOL loaded;
    };
    // The first library fails to load; the second loads but has no theme functions, so IsLoaded is
    // TRUE while each call below must still refuse.
    const Case cases[] = {
        {L"NoSuchThemeLibrary.dll", FALSE},
        {L"version.dll", TRUE},
    };
    HWND desktop = ::GetDesktopWindow();
    HDC dc = ::CreateCompatibleDC(nullptr);
    RECT rect = {0, 0, 10, 10};
    for (const Case& c : cases)
    {
        COXUxTheme theme(c.library);
        EXPECT_EQ(c.loaded, theme.IsLoaded()) << c.library;
        EXPECT_EQ(nullptr, theme.OpenThemeData(desktop, L"BUTTON")) << c.library;
        EXPECT_EQ(nullptr, theme.GetWindowTheme(desktop)) << c.library;
        // Non-null, so a refusal cannot be put down to a null handle.
        HTHEME bogus = reinterpret_cast<HTHEME>(1);
        EXPECT_FALSE(theme.DrawThemeBackground(bogus, dc, 1, 1, &rect, nullptr)) << c.library;
        EXPECT_FALSE(theme.DrawThemeText(bogus, dc, 1, 1, L"x", 1, 0, 0, &rect)) << c.library;
        // The one call with a useful fallback: it yields the plain system colour.
        EXPECT_EQ(::GetSysColor(COLOR_WINDOW), theme.GetThemeSysColor(bogus, COLOR_WINDOW)) << c.library;
        EXPECT_FALSE(theme.CloseThemeData(bogus)) << c.library;
    }
    ::DeleteDC(dc);
}

TEST(ToolkitUxThemeTest, LibraryHeldForTheObjectsLifetime)
{
    // A library the process has not loaded otherwise: loaded by the binding, freed with it.
    const wchar_t* library = L"imagehlp.dll";
    // Another holder's reference would keep the module loaded after the binding is gone, and the
    // last check would then prove nothing.
    if (::GetModuleHandleW(library) != nullptr) GTEST_SKIP() << "already loaded by the process";
    {
        COXUxTheme theme(library);
        EXPECT_TRUE(theme.IsLoaded());
        EXPECT_NE(nullptr, ::GetModuleHandleW(library));
    }
    EXPECT_EQ(nullptr, ::GetModuleHandleW(library));
}

TEST(ToolkitUxThemeTest, ThemedButtonDrawsThroughTheLibrary)
{
    COXUxTheme theme;
    ASSERT_TRUE(theme.IsLoaded());
    HWND button = ::CreateWindowExW(0, L"BUTTON", L"b", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
    HTHEME opened = theme.OpenThemeData(button, L"BUTTON");
    if (opened == nullptr)
    {
        ::DestroyWindow(button);
        GTEST_SKIP() << "visual styles are off";
    }
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC because a new memory DC holds a monochrome bitmap, and a bitmap
    // compatible with it would be monochrome too.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 40, 20);
    ::ReleaseDC(nullptr, screen);
    // Kept so the bitmap can be deselected before it is deleted.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT rect = {0, 0, 40, 20};
    ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(theme.DrawThemeBackground(opened, dc, BP_PUSHBUTTON, PBS_NORMAL, &rect, nullptr));
    int changed = 0;
    // Samples the middle row of the 20-pixel-high button; any pixel no longer black was painted by
    // the theme.
    for (int x = 0; x < 40; ++x) changed += ::GetPixel(dc, x, 10) != RGB(0, 0, 0);
    EXPECT_GT(changed, 0);
    // The text goes through the library as well: ink on a white face.
    ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(theme.DrawThemeText(opened, dc, BP_PUSHBUTTON, PBS_NORMAL, L"WWW", 3,
                                    DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0, &rect));
    int inked = 0;
    // Scans all 800 pixels, as where the glyphs fall depends on the font.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) inked += ::GetPixel(dc, x, y) != RGB(255, 255, 255);
    EXPECT_GT(inked, 0);
    // Asked while the handle is still open; the window reports the theme last opened for it.
    EXPECT_EQ(opened, theme.GetWindowTheme(button));
    EXPECT_TRUE(theme.CloseThemeData(opened));
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    ::DestroyWindow(button);
}

TEST(ToolkitUxThemeTest, FailingThemeCallsReportFalse)
{
    COXUxTheme theme;
    if (!theme.IsLoaded()) GTEST_SKIP() << "no visual-styles library";
    RECT rect = {0, 0, 10, 10};
    // A valid DC, which leaves the null theme handle as the reason for failure.
    HDC dc = ::CreateCompatibleDC(nullptr);
    // An invalid theme handle makes the library fail.
    EXPECT_FALSE(theme.DrawThemeBackground(nullptr, dc, 1, 1, &rect, nullptr));
    EXPECT_FALSE(theme.DrawThemeText(nullptr, dc, 1, 1, L"x", 1, 0, 0, &rect));
    ::DeleteDC(dc);
}

} // namespace
