#pragma once
// The program's single gateway to disc writers: a wrapper around the burning SDK
// (FoxSDKU32w.dll). Burning and erasing run on the calling (user-interface) thread, which waits
// in 50 ms slices and keeps dispatching its messages; the SDK reports from threads of its own.
//
// Messages to the notify window (the last one set):
// - WM_BURN_DEVICE_LIST: wParam = a new CStringList of writer names; the receiver deletes it.
// - WM_BURN_PROGRESS: wParam = a copy of the progress text (take it with TakeBurnProgressText,
//   which frees it), lParam = percent.
#include <afxwin.h>
#include <afxcoll.h>
#include <afxmt.h>
#include <ctime>

#include "companions/burner/FoxSDK.h"

enum BurnerJobState
{
    BURNER_JOB_IDLE = 0,
    BURNER_JOB_ERASING = 1,
    BURNER_JOB_BURNING = 2,
    BURNER_JOB_FINALIZING = 3,
    BURNER_JOB_VERIFYING = 4,
    BURNER_JOB_ABORTED = 5
};

// The writer and disc information record.
struct struBurnerDiscInfo
{
    CString m_strDevice;
    CString m_strMaxReadSpeed;
    CStringList m_writeSpeeds;
    BOOL m_bDvdR;
    BOOL m_bDvdRW;
    BOOL m_bDvdRDL;
    BOOL m_bDvdPlusR;
    BOOL m_bDvdPlusRW;
    BOOL m_bDvdPlusRDL;
    CString m_strMedium;
    CString m_strFreeSize;
    int m_nFreeMB;
    CString m_strUsedSize;
    BOOL m_bDualLayerMedium;
    BOOL m_bMediumPresent;
    BOOL m_bWritable;
    BOOL m_bErasable;
    BOOL m_bBlank;

    struBurnerDiscInfo();
    // The values before a fill: "No Info", "N/A", "No Disk" and all flags 0.
    void Reset();
};

class CFoxBurner
{
public:
    explicit CFoxBurner(CWnd* pNotifyWnd = NULL);

    void SetNotifyWindow(CWnd* pWnd);
    int InitBurner(int nProjectType);
    void SearchDevice();
    void SetCurrentDevice(int nIndex);
    int GetDeviceDiscInfo(struBurnerDiscInfo* pInfo);
    int SetCurSelWriteSpeed(int nIndex);
    int AddFolder(CString strFolder);
    int SetDiscFolder(CString strFolder);
    int SetVolumeLabel(CString strLabel);
    int Burn();
    int EraseDisc();
    int Abort();
    int UninitBurner();

    // The progress text as it is now (a copy taken under the text's lock).
    CString GetProgressText();
    int GetJobState() const { return (int)m_nJobState; }
    BOOL GetJobOk() const { return m_bJobOk; }
    CString GetVolumeLabel() const { return m_strVolumeLabel; }
    CString GetDiscFolder() const { return m_strDiscFolder; }
    int GetDeviceCount() const { return m_nDeviceCount; }
    WCHAR GetDeviceLetter() const { return m_chDeviceLetter; }

    // A burn or erase gives up when the SDK has reported nothing for this long (default 10 min).
    void SetWaitLimit(DWORD dwMilliseconds) { m_dwWaitLimitMs = dwMilliseconds; }
    // Why the last burn or erase failed when the burning service itself gave it up (empty when it
    // did not: the SDK's own error text is then in the progress text).
    CString GetFailureReason() const { return m_strFailureReason; }

private:
    int GetCurSelWriteSpeed(int& nSpeed);
    int UpdateOptions();
    int CreateEvents();
    int SetEvents();
    void RestoreEvents();
    CString MakeLogFileName();
    void LogResult(LPCTSTR lpszLabel, int nResult);
    void Log(int nLevel, LPCTSTR lpszFormat, ...);
    CString Label(LPCTSTR lpszOperation, LPCTSTR lpszFunction) const;
    void PresetOptions(SOptions& options) const;
    void PresetISOInfo(SISOInfoEx& info) const;
    void CopyLabel(SOptions& options) const;
    // Sets the progress text and posts it (with the given percent) under the text's lock.
    void PostProgress(LPCTSTR lpszText, int nPercent);
    int WaitForJob(HANDLE hEvent, LPCTSTR lpszOperation);
    void SaveFailureLog(LPCTSTR lpszOperation);
    int RunJob(LONG nState, LPCTSTR lpszOperation, LPCTSTR lpszStartText, LPCTSTR lpszSdkFunction, int (*pfnStart)(),
               HANDLE hEvent);
    void NoteSdkEvent();
    // The progress text of a burn or erase at `fPercent`, with the time elapsed now.
    CString ProgressText(LONG nState, float fPercent);

    // SDK callbacks; the user data is the burner.
    static void FOXSDK_CALL OnFinalize(void* pUserData);
    static void FOXSDK_CALL OnBurnDone(const wchar_t* pcError, void* pUserData);
    static void FOXSDK_CALL OnEraseDone(const wchar_t* pcError, void* pUserData);
    static void FOXSDK_CALL OnJobDone(void* pUserData);
    static void FOXSDK_CALL OnProgress(float fPercent, float fDeviceBuffer, float fCache, double dBytesWritten,
                                       double dImageSize, int32_t nSpeed, int32_t nElapsed, void* pUserData);
    static void FOXSDK_CALL OnInfoText(const wchar_t* pcText, int32_t nLevel, void* pUserData);
    static void FOXSDK_CALL OnStartVerify(void* pUserData);
    static void FOXSDK_CALL OnVerifyFile(const wchar_t* pcFile, void* pUserData);
    static void FOXSDK_CALL OnVerifyError(const wchar_t* pcFile, const wchar_t* pcError, void* pUserData);
    static void FOXSDK_CALL OnVerifyDone(int32_t nErrors, void* pUserData);
    static void FOXSDK_CALL OnBurnFile(const wchar_t* pcFile, void* pUserData);
    void JobDone(BOOL bErase, const wchar_t* pcError);
    friend struct FoxBurnerCallbackAccess; // tests drive the callbacks directly

public:
    volatile LONG m_nJobState; // BurnerJobState; written by SDK threads too
    CWnd* m_pNotifyWnd;
    BYTE m_bAllDevices;
    int m_nOptionFlag;
    int m_bVerify;
    int m_bFinalize;
    int m_bEject;
    int m_bRockRidge;
    int m_bAutoErase;
    int m_isoFlags[4];
    CString m_strDiscFolder;
    CString m_strVolumeLabel;
    clock_t m_nStartClock;
    wchar_t m_szProgressText[512];
    volatile LONG m_nPercent;
    int m_nProjectType;
    wchar_t m_deviceNames[BS_MAX_DEVICES][BS_DEVICE_NAME_BYTES / sizeof(wchar_t)];
    int m_nDeviceCount;
    WCHAR m_chDeviceLetter;
    int m_nWriteSpeedIndex;
    HANDLE m_hEraseEvent;
    HANDLE m_hBurnEvent;
    volatile LONG m_bJobOk;

private:
    HWND m_hNotifyWnd;              // posts from SDK threads go to the handle, never via the object
    CCriticalSection m_csProgress;  // guards m_szProgressText and the posting of its copies
    volatile LONG m_dwLastSdkEvent; // tick of the SDK's last callback
    DWORD m_dwWaitLimitMs;
    volatile LONG m_nLastHundredths; // the last reported percent, in hundredths
    CString m_strFailureReason;      // written before m_bAbortedBySilence is set, then only read
    // Set when the program itself aborted the job because the engine went silent: the engine's
    // done report then says the user aborted, which the user did not.
    volatile LONG m_bAbortedBySilence;
};

extern CFoxBurner theBurner;
