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
#include <afxwin.h>
#include <afxmt.h>
#include <memory>
#include <vector>
#include "app/EncoderProxyClient.h"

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
    BOOL SetEncoderCount(int nCount);
    BOOL OnEncoderFinished(int nEncoderId);

    BOOL HasIdleEncoder();
    BOOL IsAnyConverting();
    // Fewer processes are idle or converting than wanted: one that ended a conversion waits for,
    // or is in, its replacement (which the owner's thread does, and a process takes a while to start).
    BOOL IsReplacingEncoder();
    BOOL GetIdleEncoder(EncoderProxyClient** ppClient);
    BOOL GetPlayer(EncoderProxyClient** ppClient);
    int GetPlayerState();
    int GetPlayerParam();

    BOOL CheckMediaFile(LPCTSTR lpszMediaPath, LPCTSTR lpszSecondPath, struCMediaInfo** ppInfo);
    BOOL GrabMediaImage(LPCTSTR lpszMediaPath, LPCTSTR lpszImagePath, double dSeconds);
    void StartPreviewPlayback(int nTaskId, LPCTSTR lpszMediaPath, HWND hRenderWnd, LPCTSTR lpszSnapshotFolder,
                              int nPlayerParam, int nFileFormat, const char* pszVideoCodec, int nAudioTrackId);
    void SendPlayerControl(int nCode, float fSeconds);
    BOOL CaptureScreenShot(CString& strPath);
    BOOL PauseAllEncoders();
    void StopAllEncoders();

    // Routes one reply record to the last client with its encoder id.
    void DispatchProxyReply(const struCProxyRecord* pRecord);
    // The main window's WM_COPYDATA hands the received data here once it has chosen this pool;
    // data shorter than a record is dropped. Returns whether the record was taken. The handler:
    //   CEncoderProxyPool* pPool = NULL;
    //   if (!m_pMovieEditor) pPool = &m_encoderPool;
    //   else if (::IsWindow(m_pMovieEditor->GetSafeHwnd()) && !m_pMovieEditor->m_bClosing)
    //       pPool = &m_pMovieEditor->m_pool;
    //   if (pPool) pPool->DispatchProxyReply(pCopyDataStruct);
    //   then the default processing.
    BOOL DispatchProxyReply(const COPYDATASTRUCT* pData);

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
    // Takes a client out of use; deletes clients that were removed while in use.
    void ReleaseClient(EncoderProxyClient* pClient);
    EncoderProxyClient* FirstClientInUse();
    EncoderProxyClient* PlayerLocked();

    CWnd* m_pOwner;
    std::vector<std::unique_ptr<EncoderProxyClient>> m_clients;
    std::vector<std::unique_ptr<EncoderProxyClient>> m_retired; // removed while in use
    int m_nWanted;
    int m_nRemovals; // how often every process was removed, under the lock
    CCriticalSection m_lock;
};
