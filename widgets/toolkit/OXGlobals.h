#pragma once
// The toolkit's process-wide objects. Each is built on first use (never by static
// initialisation), so no static object elsewhere can see one before it exists.
#include <afxwin.h>
#include <afxtempl.h>

struct _tagOXCUSTOMBUTTONDESCRIPTOR;
class COXBitmapMenuOrganizer;

// The button face colour the bitmap button paints with; refreshed on WM_SYSCOLORCHANGE.
COLORREF& OXButtonFaceColor();
void OXRefreshButtonFaceColor();
// TRUE on the NT family with a major version above 3.
BOOL OXIsWindowsNT();
CMap<int, int, _tagOXCUSTOMBUTTONDESCRIPTOR*, _tagOXCUSTOMBUTTONDESCRIPTOR*>& OXCustomButtonCatalogue();
CArray<int, int>& OXCustomButtonIds();
CMap<HWND, HWND, COXBitmapMenuOrganizer*, COXBitmapMenuOrganizer*>& OXMenuOrganizerMap();
// Registered clipboard formats and messages.
WORD OXShortcutBarItemFormat();     // "Shortcut bar child window item"
UINT OXDockMdiChildMessage();       // "_DOCK_MDICHILD_"
WORD OXToolbarButtonFormat();       // "UTB_Command_Button"

// The locale's abbreviated day names (Monday first) and full month names.
CArray<CString, LPCTSTR>& OXDayNames();
CArray<CString, LPCTSTR>& OXMonthNames();
// Empties both arrays and fills them anew from the user's locale (7 and 12 names).
void LoadCalendarNames();
