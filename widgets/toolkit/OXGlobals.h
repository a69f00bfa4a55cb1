#pragma once
// The toolkit's process-wide objects. Each is built on first use (never by static
// initialisation), so no static object elsewhere can see one before it exists.
#include <afxwin.h>
#include <afxtempl.h>

class COXBitmapMenuOrganizer;
class COXCustomButton;

// One registered custom button of the cool toolbar: a child window that sits over a separator.
struct _tagOXCUSTOMBUTTONDESCRIPTOR
{
    COXCustomButton* m_pObject; // the object that owns the child window
    int m_nID;                  // command id of its separator and control id of its window
    int m_nWidth;               // width given to the separator under the window
    int m_nHeight;              // > 0 centres the window vertically in the button rectangle
    int m_nFlags;               // shown when 1 docked left or right, 2 docked top or bottom, 4 floating
    int m_nImage;               // image of the plain button shown where the window is not

    _tagOXCUSTOMBUTTONDESCRIPTOR() : m_pObject(NULL), m_nID(0), m_nWidth(-1), m_nHeight(-1), m_nFlags(7), m_nImage(-1)
    {
    }
};

// The button face colour the bitmap button paints with; refreshed on WM_SYSCOLORCHANGE.
COLORREF& OXButtonFaceColor();
void OXRefreshButtonFaceColor();
// TRUE on the NT family with a major version above 3.
BOOL OXIsWindowsNT();
CMap<int, int, _tagOXCUSTOMBUTTONDESCRIPTOR, _tagOXCUSTOMBUTTONDESCRIPTOR&>& OXCustomButtonCatalogue();
CArray<int, int>& OXCustomButtonIds();
CMap<HWND, HWND, COXBitmapMenuOrganizer*, COXBitmapMenuOrganizer*>& OXMenuOrganizerMap();
// Registered clipboard formats and messages.
WORD OXShortcutBarItemFormat(); // "Shortcut bar child window item"
UINT OXDockMdiChildMessage();   // "_DOCK_MDICHILD_"
WORD OXToolbarButtonFormat();   // "UTB_Command_Button"

// The locale's abbreviated day names (Monday first) and full month names.
CArray<CString, LPCTSTR>& OXDayNames();
CArray<CString, LPCTSTR>& OXMonthNames();
// Empties both arrays and fills them anew from the user's locale (7 and 12 names).
void LoadCalendarNames();
// What a calendar does when it is built: loads the names only when either array is empty,
// so several calendars share one load.
void OXEnsureCalendarNames();
