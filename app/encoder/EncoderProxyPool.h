#pragma once
// An owned, ordered set of encoder-process clients with the operations the rest of the program
// uses: keep N processes running, find an idle one, probe, grab, play, pause, stop, and route the
// processes' replies to their clients.
//
// The array and the client states are shared by the user-interface thread (replies, preview,
// replacing finished processes) and worker threads (the job dispatcher, the add-files worker), so
// every access takes the pool's lock. The lock is never held while a process starts or while a
// synchronous request waits. A client that a thread is using (waiting on it, or handling one of its
// replies) is only unlinked when removed: its process is terminated at once, and the object is
// deleted when the last user lets go of it.
//
// Starting a process under Wine takes seconds, most of it waiting for the new process's window.
// A job therefore starts its processes side by side and without waiting on the main window's
// thread: SetEncoderCount and OnEncoderFinished with bWait FALSE only create the processes (a
// creation that fails still shows its box on the calling thread); the processes then wait in a
// starting list, invisible to every other operation, until PollStartingEncoders (the job's
// dispatcher thread calls it while it waits for an idle process) finds their windows, attaches
// them and appends them in the order they were created. RemoveAllEncoders ends starting
// processes too, so none of them joins a pool that was emptied meanwhile.
#include <afxwin.h>
#include <afxmt.h>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>
#include "app/encoder/EncoderProxyClient.h"

class CEncoderProxyPool
{
public:
    explicit CEncoderProxyPool(CWnd* pOwner);
    ~CEncoderProxyPool();
    CEncoderProxyPool(const CEncoderProxyPool&) = delete;
    CEncoderProxyPool& operator=(const CEncoderProxyPool&) = delete;

    // `pStop` (when given) ends the wait for a starting process early when it turns non-zero.
    BOOL AddEncoderProxy(const volatile LONG* pStop = NULL);
    void RemoveAllEncoders();
    void RemoveEncoderAt(int nIndex);
    BOOL RestartEncoders(const volatile LONG* pStop = NULL);
    // With bWait, returns once every process has started or failed; without, once each has been
    // created (see above). FALSE when a process could not be created or (bWait) did not start.
    BOOL SetEncoderCount(int nCount, BOOL bWait = TRUE);
    // Without bWait the finished process is only told to terminate (the pool waits for its end
    // when it is next emptied) and is replaced by a spare, or by a process that starts in the
    // background.
    BOOL OnEncoderFinished(int nEncoderId, BOOL bWait = TRUE);
    // The number of processes to keep, without starting or ending any now (a job whose sources
    // have all gone out wants no more replacements).
    void SetWantedCount(int nCount);
    // Spare processes: started ahead and kept aside (not clients: no operation sees them), so that
    // a process that finished a file is replaced at once by a fresh one instead of after a
    // start. A spare starts once no other process is starting; lowering the number ends the
    // spares beyond it.
    void SetSpareCount(int nCount);
    // One look at every starting process, never blocking: started ones are attached and appended
    // (in the order they were created, so a process waits for the ones created before it) while
    // the pool holds fewer than the wanted count, then kept as spares, and ended beyond that;
    // ones that ended or passed the start-up bound are dropped. One that does not take its attach
    // within the send bound is ended and another starts in its place (a few times in a row at
    // most). Then a missing spare is begun. Returns how many starts failed; `pnJoined` (when
    // given) receives how many became clients.
    int PollStartingEncoders(int* pnJoined = NULL);
    // Polls every 50 ms until no process is starting; FALSE when one of them failed.
    BOOL WaitForStartingEncoders();
    BOOL IsStartingEncoder();

    BOOL HasIdleEncoder();
    BOOL IsAnyConverting();
    // A process is starting, or one that ended a conversion still waits for its replacement
    // (which the owner's thread begins when it handles the process's last report).
    BOOL IsReplacingEncoder();
    BOOL GetIdleEncoder(EncoderProxyClient** ppClient);
    BOOL GetPlayer(EncoderProxyClient** ppClient);
    int GetPlayerState();
    int GetPlayerParam();

    // `pStop` (when given) cancels the wait for the answer when it turns non-zero; the pool then
    // keeps no process for the next file. GetLastProbeOutcome tells a failed probe (the process
    // crashed or reported an error) from one that did not finish (no answer in time, cancelled).
    BOOL CheckMediaFile(LPCTSTR lpszMediaPath, LPCTSTR lpszSecondPath, struCMediaInfo** ppInfo,
                        const volatile LONG* pStop = NULL);
    int GetLastProbeOutcome() const { return m_nLastProbeOutcome; }
    // Why the encoder gave the last probe up, in its words (empty unless it did).
    CString GetLastProbeGivenUpReason() const;
    BOOL GrabMediaImage(LPCTSTR lpszMediaPath, LPCTSTR lpszImagePath, double dSeconds);
    // The player saves its snapshots in `lpszSnapshotFolder`, which the play record carries only
    // when it fits its field (else the field stays empty): a folder is never sent cut. The folder
    // is kept whole for GetSnapshotFolder, so that a capture can be refused before it is asked.
    void StartPreviewPlayback(int nTaskId, LPCTSTR lpszMediaPath, HWND hRenderWnd, LPCTSTR lpszSnapshotFolder,
                              int nPlayerParam, int nFileFormat, const char* pszVideoCodec, int nAudioTrackId);
    // The snapshot folder of the last playback started, whole.
    CString GetSnapshotFolder();
    void SendPlayerControl(int nCode, float fSeconds);
    BOOL CaptureScreenShot(CString& strPath);
    BOOL PauseAllEncoders();
    void StopAllEncoders();
    // Clients told to stop whose process has not yet reported the end of its conversion, as
    // (task id, encoder id); each is taken as confirmed from now on, so it is returned once.
    std::vector<std::pair<int, int>> TakeUnconfirmedStops();
    // A conversion ended by the program's bound on progress.
    struct StalledConversion
    {
        int nTaskId;
        int nEncoderId;
        bool bSilent; // its process sent nothing for half the bound or more
    };
    // The judge of progress, called by one thread at regular looks, after that thread has taken
    // every reply that arrived (the main window's refresh tick). Converting clients whose
    // conversion has made no progress for `nBoundMs` ("Encoder Silence Seconds"; for a step with a
    // bound of its own, at least that bound and a margin), whether or not the process still
    // answers: each is marked crashed and its process terminated (without waiting for its end),
    // with a log line naming the bound. Only time in which the judge ran counts: the time since
    // its last look, at most PROGRESS_JUDGE_TICK_BOUND_MS. A paused one is not counted: a user's
    // Pause is not a stall.
    std::vector<StalledConversion> EndStalledConversions(ULONGLONG nBoundMs);
    // The process of this client did not take a task in time; the record may still be delivered
    // later, so the process is ended (its end waited for, within ENCODER_END_BOUND_MS) before the
    // task goes to another, and it is replaced as a finished one is. FALSE when its end could not be
    // seen, or no replacement could be begun; `pbEnded` (when given) says whether its end was seen.
    BOOL EndUntakenTask(int nEncoderId, BOOL* pbEnded = NULL);
    // What the process of that encoder id said about its failure (empty when no client has it).
    CString GetFailureText(int nEncoderId);

    // The owner is going: from now on the pool starts no process (a start under way is ended),
    // every waiting request returns at once, and every process is terminated now; the wait for
    // their ends is bounded. Nothing can undo it.
    void Shutdown();
    BOOL IsClosing() const { return m_bClosing != 0; }

    // Routes one reply record to the last client with its encoder id.
    void DispatchProxyReply(const struCProxyRecord* pRecord);
    // The main window's WM_COPYDATA hands the received data here once it has chosen this pool;
    // data shorter than a record is dropped. Returns whether the record was taken. The handler:
    //   CEncoderProxyPool* pPool = NULL;
    //   if (!m_pMovieEditor)
    //       pPool = m_dropPool.HoldsEncoderOf(pCopyDataStruct) ? &m_dropPool : &m_encoderPool;
    //   else if (::IsWindow(m_pMovieEditor->GetSafeHwnd()) && !m_pMovieEditor->m_bClosing)
    //       pPool = &m_pMovieEditor->m_pool;
    //   if (pPool) pPool->DispatchProxyReply(pCopyDataStruct);
    //   then the default processing.
    BOOL DispatchProxyReply(const COPYDATASTRUCT* pData);
    // Whether the reply's encoder id is one of this pool's processes (attached, starting or
    // spare); FALSE for data shorter than a record. Two pools made together (the main window's)
    // tell their replies apart this way: their ids come from one counter, which only the making of
    // a pool resets.
    BOOL HoldsEncoderOf(const COPYDATASTRUCT* pData);

    int GetCount();
    int GetWantedCount() const { return m_nWanted; }
    // The client at an index (valid while the caller holds the client lock).
    EncoderProxyClient* GetAt(int nIndex);

    // The pool's lock, for a caller that works with a client it was handed (the dispatcher while
    // it builds and sends a task): holding it in a CSingleLock keeps other threads from removing
    // the client meanwhile.
    CCriticalSection& GetClientLock() { return m_lock; }

private:
    // Takes an unlinked client: deletes it, or ends its process and keeps it for its last user.
    void DestroyClient(std::unique_ptr<EncoderProxyClient> pClient);
    // Creates one process and puts its client on the starting list; the failure box when the
    // process cannot be created (none for a spare). `nAttachMisses`: the processes that missed
    // their attach before this one, in whose place it starts.
    BOOL BeginAddEncoderProxy(BOOL bSpare = FALSE, int nAttachMisses = 0);
    void ShowStartFailure();
    // Deletes ending clients whose process has ended and that no thread uses (under the lock).
    void SweepEnding();
    // Takes a client out of use; deletes clients that were removed while in use.
    void ReleaseClient(EncoderProxyClient* pClient);
    EncoderProxyClient* FirstClientInUse();
    EncoderProxyClient* PlayerLocked();

    CWnd* m_pOwner;
    std::vector<std::unique_ptr<EncoderProxyClient>> m_clients;
    std::vector<std::unique_ptr<EncoderProxyClient>> m_retired;  // removed while in use
    std::vector<std::unique_ptr<EncoderProxyClient>> m_starting; // created, window not found yet
    std::vector<std::unique_ptr<EncoderProxyClient>> m_spare;    // started and attached, kept aside
    int m_nSpareWanted;
    // Told to terminate without waiting for the end; waited for when the pool is next emptied.
    std::vector<std::unique_ptr<EncoderProxyClient>> m_ending;
    CCriticalSection m_pollLock; // one poll of the starting list at a time
    ULONGLONG m_tLastJudged;     // the judge's last look (its thread only); 0 before the first
    std::atomic<int> m_nWanted;
    int m_nRemovals; // how often every process was removed, under the lock
    volatile LONG m_bClosing;
    std::atomic<int> m_nLastProbeOutcome;
    CString m_strLastProbeGivenUp; // the probing thread's
    CCriticalSection m_lock;
    CString m_strSnapshotFolder; // under m_lock
};
