#pragma once
// Single-instance guard: the first instance stores its main window's handle in a named mapping
// ("CInstanceChecker_MMF_" + application name); a later instance finds it and activates that window.
#include <afxwin.h>
#include <afxmt.h>

class CInstanceChecker
{
public:
    CInstanceChecker();
    ~CInstanceChecker();

    CString MakeMappingName() const;
    // Opens another instance's mapping; TRUE when one exists.
    BOOL IsOtherInstanceRunning();
    // Restores the stored window if minimised and brings its last active pop-up to the front.
    // Returns the stored window, NULL when there is nothing to activate.
    HWND BringOtherInstanceToFront();
    // First instance only: creates the mapping and stores the main window's handle.
    BOOL RegisterMainWindow();

private:
    CMutex m_mutex;
    HANDLE m_hMapping;
};

extern CInstanceChecker g_instanceChecker;
