#pragma once
// Starts and ends GDI+ once per process, however many holders ask: the first Initialize of a
// process (marked by a named mapping "GDIPlusInitID=<pid>") starts it, the last Deinitialize ends it.
// The holder that started GDI+ can also warm it up on a worker (below).
#include <windows.h>
#include <gdiplus.h>

class CGDIpInitializer
{
public:
    explicit CGDIpInitializer(BOOL bAutoStart = TRUE);
    ~CGDIpInitializer();

    void Initialize();
    // Ends GDI+ when this is the last holder; a warm-up still running is waited for first.
    void Deinitialize();

    // A process pays tens of milliseconds for its first GDI+ font family: GDI+ reads the data of
    // every installed font. The warm-up makes that family on a worker of its own, so that the
    // window's thread finds the fonts read; then it decodes a one-pixel image, so that the first
    // image the window decodes finds the codecs loaded (under Wine their library, some 15 ms).
    // Only the holder that started GDI+ starts one, and one at a time.
    void WarmUpInBackground();
    // Waits at most timeoutMs for the warm-up; true when it has ended (or none runs). GDI+ fonts
    // are used on another thread only after this returned true (their first use and the
    // worker's must not meet).
    bool WaitForWarmUp(DWORD timeoutMs);

    BOOL IsStarted() const { return m_bStarted; }
    static int UseCount() { return s_nUseCount; }

private:
    static DWORD WINAPI WarmUp(LPVOID);

    HANDLE m_hMapping;
    HANDLE m_hWarmUpThread;
    BYTE m_bStarted;
    BYTE m_bAutoStart;
    ULONG_PTR m_token;
    Gdiplus::GdiplusStartupInput m_input;
    static int s_nUseCount;
};

// The program's holder, constructed without auto-start: InitInstance starts GDI+ and the
// application object's destruction ends it. It is never destroyed, so it stays usable then.
CGDIpInitializer& TheGdiplusInitializer();
