#pragma once
// The program's side of one encoder process ("EncoderProxy.exe"): starts it hidden, finds its
// window, sends it commands, waits for synchronous answers and turns replies into messages for
// the window that owns it. Created only by CEncoderProxyPool::AddEncoderProxy and deleted only by
// the pool.
#include <afxwin.h>
#include <afxmt.h>
#include <memory>
#include <atomic>
#include "protocol/EncoderProxyProtocol.h"
#include "core/PrivateMessages.h"

class CEncoderProxyPool;

class EncoderProxyClient
{
public:
    EncoderProxyClient(CWnd* pOwner, int nEncoderId);
    ~EncoderProxyClient(); // terminates the process

    // How the last synchronous request ended.
    enum RequestOutcome
    {
        REQUEST_ANSWERED = 0,
        REQUEST_FAILED = 1,     // the process reported an error or ended
        REQUEST_UNFINISHED = 2, // no answer within the bound, or the wait was cancelled
    };

    // Synchronous requests; each waits (dispatching the calling thread's messages) until the
    // process answers, fails, ends, the bound below passes, or a stop flag (the request's own
    // `pStop`, or the pool's closing) turns non-zero.
    BOOL CheckMediaFile(LPCTSTR lpszMediaPath, LPCTSTR lpszSecondPath, struCMediaInfo** ppInfo,
                        const volatile LONG* pStop = NULL);
    BOOL GrabMediaImage(LPCTSTR lpszMediaPath, LPCTSTR lpszImagePath, double dSeconds);
    BOOL CaptureScreenShot(CString& strPath);

    // Sends the client's record, as built by the caller, to the process.
    BOOL SendRecord();
    // The record every command is built in; after a media-info or player reply, a copy of it.
    struCProxyRecord& GetRecord() { return m_record; }

    int GetEncoderId() const { return m_nEncoderId; }
    int GetState() const { return m_nState; }
    void SetState(int nState) { m_nState = nState; }
    int GetTaskId() const { return m_nTaskId; }
    void SetTaskId(int nTaskId) { m_nTaskId = nTaskId; }
    int GetPlayerParam() const { return m_nPlayerParam; }
    void SetPlayerParam(int nParam) { m_nPlayerParam = nParam; }
    CString GetLastSnapshotPath() const { return m_strLastSnapshot; }
    HWND GetProxyWindow() const { return m_hProxyWnd; }
    DWORD GetProcessId() const { return m_processInfo.dwProcessId; }
    HANDLE GetProcessHandle() const { return m_processInfo.hProcess; }
    // The judge's time (CEncoderProxyPool::EndStalledConversions: only time in which the judge
    // itself ran) since the process last sent anything (or was last sent a command), and since its
    // conversion last made progress: a report with a new fraction, frame count, stage or step, or
    // the task (or a pause, or its end) sent.
    ULONGLONG AwakeMsWithoutReport() const { return m_nAwakeWithoutReport; }
    ULONGLONG AwakeMsWithoutProgress() const { return m_nAwakeWithoutProgress; }
    // The bound of the step its conversion reported under way (0 when the step has none).
    unsigned GetStepBoundMs() const { return m_nStepBoundMs; }
    // Adds time in which the judge ran to both counts (the judge's thread only).
    void CountJudgedTime(ULONGLONG nAwakeMs);
    // What the process said about a failure (its relayed log lines that tell why), newest last.
    const CString& GetFailureText() const { return m_strFailureText; }
    int GetLastOutcome() const { return m_nLastOutcome; }
    // Why the process gave the last probe up (its own words); empty unless it did. A probe it gave
    // up ends REQUEST_UNFINISHED, as one the program's wait gave up.
    CString GetProbeGivenUpReason() const;
    // Whether the process has reported the end of a conversion it was told to stop.
    bool IsStopConfirmed() const { return m_bStopConfirmed; }
    int GetAttachMisses() const { return m_nAttachMisses; }

    // Time bounds of the waits on the process, in milliseconds (protocol/Bounds.h; tests shorten
    // them): its start, a probe's or grab's answer, one record's send.
    static DWORD s_nStartupTimeoutMs;
    static DWORD s_nRequestTimeoutMs;
    static DWORD s_nSendTimeoutMs;

private:
    friend class CEncoderProxyPool;
    friend BOOL SendProxyAttach(EncoderProxyClient* pClient);
    friend void OnProxyReply(EncoderProxyClient* pClient, const struCProxyRecord* pRecord);
    friend BOOL CALLBACK FindProxyWindowProc(HWND hWnd, LPARAM lParam);

    // Starts the process and waits for its window (step 2 to 6 of adding a process). FALSE when it
    // cannot be created (`bCreateFailed` then TRUE) or its window is not found in time (the
    // process is then terminated, as it is when `pStop` turns non-zero while waiting).
    BOOL StartProcess(BOOL& bCreateFailed, const volatile LONG* pStop = NULL);
    // The two halves of StartProcess, for starts that run side by side: creating the process
    // (quick), then looking once for its window (never blocks). PollStarted returns 1 when the
    // window is found, -1 when the process ended or the start-up bound passed (the process is
    // then terminated), 0 while it still starts; the result is also kept in m_nStartResult.
    BOOL CreateEncoderProcess();
    int PollStarted();
    // Terminates the process now, and waits (bounded) for it to end when asked; the handles stay
    // open until destruction.
    void EndProcess(BOOL bWait = TRUE);
    BOOL SendCommand(BOOL bRequireWindow);
    // Restarts the progress count when a report shows progress (reply handler only).
    void NoteProgress(const struCProgressRecord& report);
    BOOL WaitForRequest(HANDLE hComplete, const std::atomic<bool>& bAnswered, LPCTSTR lpszWhat,
                        const volatile LONG* pStop = NULL);
    // Whether the pool that owns this client is closing (no wait of it goes on then).
    BOOL PoolClosing() const { return m_pPoolClosing != NULL && *m_pPoolClosing != 0; }
    HWND OwnerWindow() const;

    struCProxyRecord m_record; // first member: the command record
    HANDLE m_hCheckMediaComplete;
    HANDLE m_hGrabImageComplete;
    HANDLE m_hCaptureComplete;
    HANDLE m_hError;
    HANDLE m_hStartup;
    PROCESS_INFORMATION m_processInfo;
    HWND m_hProxyWnd;
    std::atomic<int> m_nState;
    CWnd* m_pOwner;
    int m_nEncoderId;
    int m_nTaskId;
    int m_nPlayerParam;
    CString m_strLastSnapshot;

    // Set by the reply handler, so that a signal meant for another request is never taken as
    // this one's answer.
    std::atomic<bool> m_bMediaInfoArrived;
    std::atomic<bool> m_bGrabDone;
    std::atomic<bool> m_bSnapshotArrived;
    // Threads inside a wait or a reply of this client; the pool deletes it only at zero.
    std::atomic<int> m_nUsers;
    // A start in progress: when the process was created, and the outcome of the last look for
    // its window.
    ULONGLONG m_tCreated;
    int m_nStartResult;
    // The processes before this one that did not take their attach, each replaced by the next;
    // whether this one missed its attach and another starts in its place.
    int m_nAttachMisses;
    bool m_bReplaced;
    // Counted up by the judge, set back to 0 by a report (or a command) and by progress.
    std::atomic<ULONGLONG> m_nAwakeWithoutReport;
    std::atomic<ULONGLONG> m_nAwakeWithoutProgress;
    std::atomic<unsigned> m_nStepBoundMs;
    // The last report's values, to tell progress from a repeated report (reply handler only).
    float m_fLastFraction;
    int m_nLastFrames;
    int m_nLastStage;
    int m_nLastSteps;
    CString m_strFailureText; // user-interface thread only
    // The process's given-up lines since the last probe was sent (written by the reply handler,
    // read by the probing thread), and the reason taken from them for the last probe.
    mutable CCriticalSection m_probeLock;
    CString m_strGivenUpLines;
    CString m_strProbeGivenUp;
    // The owning pool's closing flag (set by the pool when it adds the client).
    const volatile LONG* m_pPoolClosing;
    std::atomic<int> m_nLastOutcome;
    std::atomic<bool> m_bStopConfirmed;
};

// Sends PROXY_ATTACH with the owner's process id and the client's encoder id; FALSE when the
// process did not take it within the record send bound. A record not taken in time is dropped, and
// a process that was never attached reports under no encoder id: it cannot be used.
BOOL SendProxyAttach(EncoderProxyClient* pClient);
// Handles one reply of the client's process.
void OnProxyReply(EncoderProxyClient* pClient, const struCProxyRecord* pRecord);
// EnumThreadWindows callback: the window of the process whose text is "VQEncoderProxy".
BOOL CALLBACK FindProxyWindowProc(HWND hWnd, LPARAM lParam);
