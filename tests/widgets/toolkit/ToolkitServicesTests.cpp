#include "widgets/toolkit/OXGlobals.h"
#include "widgets/toolkit/OXSysInfo.h"
#include "widgets/toolkit/OXUxTheme.h"

#include <gtest/gtest.h>

namespace {

TEST(ToolkitGlobalsTest, RegisteredNamesAndButtonFace)
{
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), OXButtonFaceColor());
    EXPECT_EQ(WORD(::RegisterClipboardFormatW(L"UTB_Command_Button")), OXToolbarButtonFormat());
    EXPECT_EQ(WORD(::RegisterClipboardFormatW(L"Shortcut bar child window item")), OXShortcutBarItemFormat());
    EXPECT_EQ(::RegisterWindowMessageW(L"_DOCK_MDICHILD_"), OXDockMdiChildMessage());
    EXPECT_TRUE(OXIsWindowsNT());
    EXPECT_EQ(0, OXCustomButtonCatalogue().GetCount());
    EXPECT_EQ(0, OXCustomButtonIds().GetSize());
}

TEST(ToolkitGlobalsTest, CalendarNamesFromTheLocaleLoadedAfresh)
{
    LoadCalendarNames();
    LoadCalendarNames();  // a second load replaces, never appends
    ASSERT_EQ(7, OXDayNames().GetSize());
    ASSERT_EQ(12, OXMonthNames().GetSize());
    wchar_t expected[80] = {};
    ::GetCalendarInfoW(LOCALE_USER_DEFAULT, CAL_GREGORIAN, CAL_SABBREVDAYNAME1, expected, 80, nullptr);
    EXPECT_EQ(CString(expected), OXDayNames()[0]);
    ::GetCalendarInfoW(LOCALE_USER_DEFAULT, CAL_GREGORIAN, CAL_SMONTHNAME12, expected, 80, nullptr);
    EXPECT_EQ(CString(expected), OXMonthNames()[11]);
}

TEST(ToolkitSysInfoTest, ProcessorCountMatchesTheSystem)
{
    SYSTEM_INFO info = {};
    ::GetSystemInfo(&info);
    COXSysInfo sysInfo;
    int count = -1;
    EXPECT_TRUE(sysInfo.GetNumProcessors(&count));
    EXPECT_EQ(int(info.dwNumberOfProcessors), count);
}

TEST(ToolkitUxThemeTest, MissingLibraryOpensNothing)
{
    COXUxTheme missing(L"NoSuchThemeLibrary.dll");
    EXPECT_FALSE(missing.IsLoaded());
    HWND desktop = ::GetDesktopWindow();
    EXPECT_EQ(nullptr, missing.OpenThemeData(desktop, L"BUTTON"));
    EXPECT_EQ(nullptr, missing.GetWindowTheme(desktop));
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), missing.GetThemeSysColor(nullptr, COLOR_WINDOW));
}

TEST(ToolkitUxThemeTest, FailingThemeCallsReportFalse)
{
    COXUxTheme theme;
    if (!theme.IsLoaded())
        GTEST_SKIP() << "no visual-styles library";
    RECT rect = { 0, 0, 10, 10 };
    HDC dc = ::CreateCompatibleDC(nullptr);
    // An invalid theme handle makes the library fail.
    EXPECT_FALSE(theme.DrawThemeBackground(nullptr, dc, 1, 1, &rect, nullptr));
    EXPECT_FALSE(theme.DrawThemeText(nullptr, dc, 1, 1, L"x", 1, 0, 0, &rect));
    ::DeleteDC(dc);
}

} // namespace
