#pragma once
// The daily update check: a worker thread fetches "reelmill_configure.ini" from the update
// location, keeps it as "configure.ini" beside the executable, compares its version with this
// build's ("Version" of "link.ini") and announces a newer one in the taskbar pop-up.
//
// Threading: the worker owns everything it uses (its request, its WinINet session) and touches no
// window of the user-interface thread; it only posts the notice to the pop-up's window, which
// starts its own timers. A window that is gone gets nothing. Every network call has time-outs,
// so the worker always ends; the main window does not wait for it longer than a moment.
#include <afx.h>
#include <wininet.h>

// The notice text of the last check that found a newer version.
extern CString g_strUpdateMessage;

class CAutoUpdater
{
public:
    // Results of CheckForUpdate.
    enum
    {
        UPDATE_AVAILABLE = 0,
        UPDATE_NO_CONNECTION = 1,
        UPDATE_OPEN_FAILED = 2,
        UPDATE_DOWNLOAD_FAILED = 4,
        UPDATE_NONE = 6,
    };
    // Time-outs of connecting, sending and receiving (each).
    static const DWORD kNetworkTimeoutMs = 20000;

    CAutoUpdater();
    virtual ~CAutoUpdater();
    CAutoUpdater(const CAutoUpdater&) = delete;
    CAutoUpdater& operator=(const CAutoUpdater&) = delete;

    // `lpszLocation` is the update folder (ending in "configure/").
    int CheckForUpdate(LPCWSTR lpszLocation);
    // Opens the URL (replaced by its canonical form); NULL when it does not open.
    HINTERNET OpenUrl(CString& strUrl);
    // Reads the whole answer into a temporary file beside `lpszLocalPath` and replaces that file
    // only after a complete HTTP 200 answer; anything else leaves it as it was.
    bool DownloadFile(HINTERNET hUrl, LPCWSTR lpszLocalPath);
    // 1 first newer, -1 first older, 0 equal, -21 first malformed, -22 second malformed.
    static int CompareVersions(CString strFirst, CString strSecond);
    static bool IsAllDigits(CString strText);

    HINTERNET m_hSession;

private:
    // Splits up to four dot-separated numbers; false when the text is malformed.
    static bool ParseVersion(const CString& strText, int numbers[4]);
};

// The update location: "Update location" of "link.ini", or the maker's.
CString GetUpdateLocation();

// What the worker needs, owned by it (deleted when it ends).
struct struUpdateCheckRequest
{
    CString strLocation;
    HWND hNotifier = NULL; // the taskbar pop-up's window
    DWORD nDelayMs = 2500; // after the program's start
    // Set by the window when it closes: the worker then ends instead of waiting out its delay.
    // Not owned by the request.
    HANDLE hCancel = NULL;
};

// The worker: takes ownership of its struUpdateCheckRequest (NULL ends at once).
UINT UpdateCheckThreadProc(LPVOID pParam);
