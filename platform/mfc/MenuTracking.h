// MenuTracking.h - private to the layer: which popup menu is being tracked for which window, so
// that the window's WM_MEASUREITEM for owner-drawn items reaches that menu's wrapper.
#pragma once
#include <windows.h>

// Records hMenu as tracked for hWnd for the scope's life (nested tracking restores the outer one).
class CMenuTrackingScope
{
public:
    CMenuTrackingScope(HWND hWnd, HMENU hMenu);
    ~CMenuTrackingScope();
    CMenuTrackingScope(const CMenuTrackingScope&) = delete;
    CMenuTrackingScope& operator=(const CMenuTrackingScope&) = delete;

private:
    HWND m_hOldWindow;
    HMENU m_hOldMenu;
};
