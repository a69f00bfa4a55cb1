/*
 * Holds the state that the toolkit's controls share across the process, each piece in a
 * function-local static. Accessors that return a reference hand out the shared object itself, so a
 * caller's change is seen by all others. The calendar arrays start empty and need
 * OXEnsureCalendarNames or LoadCalendarNames before use.
 */
#include "widgets/toolkit/OXGlobals.h"

COLORREF& OXButtonFaceColor()
{
    static COLORREF color = ::GetSysColor(COLOR_BTNFACE);
    return color;
}

void OXRefreshButtonFaceColor() { OXButtonFaceColor() = ::GetSysColor(COLOR_BTNFACE); }

BOOL OXIsWindowsNT()
{
    static const BOOL isNT = []
    {
        OSVERSIONINFOW info = {};
        info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        const BOOL ok = ::GetVersionExW(&info);
#pragma GCC diagnostic pop
        // A failed query counts as not NT. Windows may report 6.2 to a program without a matching
        // manifest, which still passes this test.
        return ok && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 3 ? TRUE : FALSE;
    }();
    return isNT;
}

CMap<int, int, _tagOXCUSTOMBUTTONDESCRIPTOR, _tagOXCUSTOMBUTTONDESCRIPTOR&>& OXCustomButtonCatalogue()
{
    static CMap<int, int, _tagOXCUSTOMBUTTONDESCRIPTOR, _tagOXCUSTOMBUTTONDESCRIPTOR&> catalogue(10);
    return catalogue;
}

CArray<int, int>& OXCustomButtonIds()
{
    static CArray<int, int> ids;
    return ids;
}

CMap<HWND, HWND, COXBitmapMenuOrganizer*, COXBitmapMenuOrganizer*>& OXMenuOrganizerMap()
{
    static CMap<HWND, HWND, COXBitmapMenuOrganizer*, COXBitmapMenuOrganizer*> organizers(10);
    return organizers;
}

WORD OXShortcutBarItemFormat()
{
    // Registered formats lie between 0xC000 and 0xFFFF, so the cast to WORD loses nothing.
    static const WORD format = static_cast<WORD>(::RegisterClipboardFormatW(L"Shortcut bar child window item"));
    return format;
}

UINT OXDockMdiChildMessage()
{
    static const UINT message = ::RegisterWindowMessageW(L"_DOCK_MDICHILD_");
    return message;
}

WORD OXToolbarButtonFormat()
{
    static const WORD format = static_cast<WORD>(::RegisterClipboardFormatW(L"UTB_Command_Button"));
    return format;
}

CArray<CString, LPCTSTR>& OXDayNames()
{
    static CArray<CString, LPCTSTR> names;
    return names;
}

CArray<CString, LPCTSTR>& OXMonthNames()
{
    static CArray<CString, LPCTSTR> names;
    return names;
}

namespace
{
// The EnumCalendarInfoW callback has no user argument, so RequestName passes the target array
// through this pointer, set only during its call.
CArray<CString, LPCTSTR>* g_pFilling = NULL;

BOOL CALLBACK AppendCalendarName(LPWSTR lpCalendarInfoString)
{
    if (g_pFilling != NULL) g_pFilling->Add(lpCalendarInfoString);
    return FALSE; // one name per request
}

void RequestName(CArray<CString, LPCTSTR>& target, CALTYPE type)
{
    g_pFilling = &target;
    ::EnumCalendarInfoW(&AppendCalendarName, LOCALE_USER_DEFAULT, CAL_GREGORIAN, type);
    g_pFilling = NULL;
}
}

void LoadCalendarNames()
{
    CArray<CString, LPCTSTR>& days = OXDayNames();
    CArray<CString, LPCTSTR>& months = OXMonthNames();
    days.RemoveAll();
    months.RemoveAll();
    // Both loops rely on the constants being consecutive. Index 0 is Monday and 6 is Sunday,
    // unlike SYSTEMTIME's wDayOfWeek, where Sunday is 0.
    for (CALTYPE type = CAL_SABBREVDAYNAME1; type <= CAL_SABBREVDAYNAME7; ++type) RequestName(days, type);
    for (CALTYPE type = CAL_SMONTHNAME1; type <= CAL_SMONTHNAME12; ++type) RequestName(months, type);
}

void OXEnsureCalendarNames()
{
    // One empty array reloads both; LoadCalendarNames clears them first, so the other gets no
    // duplicates.
    if (OXDayNames().GetSize() == 0 || OXMonthNames().GetSize() == 0) LoadCalendarNames();
}
