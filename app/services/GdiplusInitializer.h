#pragma once
// Starts and ends GDI+ once per process, however many holders ask: the first Initialize of a
// process (marked by a named mapping "GDIPlusInitID=<pid>") starts it, the last Deinitialize ends it.
#include <windows.h>
#include <gdiplus.h>

class CGDIpInitializer
{
public:
    explicit CGDIpInitializer(BOOL bAutoStart = TRUE);
    ~CGDIpInitializer();

    void Initialize();
    void Deinitialize();

    BOOL IsStarted() const { return m_bStarted; }
    static int UseCount() { return s_nUseCount; }

private:
    HANDLE m_hMapping;
    BYTE m_bStarted;
    BYTE m_bAutoStart;
    ULONG_PTR m_token;
    Gdiplus::GdiplusStartupInput m_input;
    static int s_nUseCount;
};

// The program's holder, constructed without auto-start: InitInstance starts GDI+ and the
// application object's destruction ends it. It is never destroyed, so it stays usable then.
CGDIpInitializer& TheGdiplusInitializer();
