/*
 * Starts, lists and ends encoder processes, and turns calls such as probing, playback or stopping
 * into records sent to them. A client enters m_clients only once its process is attached and idle,
 * and leaves it through DestroyClient, which deletes it or parks it in m_retired while m_nUsers is
 * above zero. Callers that wait on a client outside the lock raise that count under the lock and
 * drop it through ReleaseClient. Replies come back through DispatchProxyReply, which finds the
 * client by encoder id and counts itself as a user while the reply is handled.
 */
#include "app/EncoderProxyPool.h"
#include "core/Language.h"
#include "core/Log.h"

#include <atomic>

namespace
{
// The process-wide encoder-id counter: every pool's construction sets it to 0.
std::atomic<int> g_nNextEncoderId(0);
}

CEncoderProxyPool::CEncoderProxyPool(CWnd* pOwner) : m_pOwner(pOwner), m_nWanted(0)
{
    ::InitializeCriticalSection(&m_lock);
    g_nNextEncoderId = 0;
}

CEncoderProxyPool::~CEncoderProxyPool()
{
    // Must come before the loop below, because a client that still counts a user is moved to
    // m_retired here, and before the lock it takes is deleted.
    RemoveAllEncoders();
    // Users of retired clients are gone by now (the pool is destroyed with its owner).
    for (EncoderProxyClient* pClient : m_retired) delete pClient;
    m_retired.clear();
    ::DeleteCriticalSection(&m_lock);
}

// Expects a client already taken out of m_clients and the lock held by the caller: the user count
// must not rise between the test and the delete.
void CEncoderProxyPool::DestroyClient(EncoderProxyClient* pClient)
{
    if (!pClient) return;
    if (pClient->m_nUsers > 0)
    {
        // Another thread waits on it or handles its reply: end the process now, delete later.
        pClient->EndProcess();
        m_retired.push_back(pClient);
        return;
    }
    delete pClient;
}

// Pairs with each increment of m_nUsers. Only m_retired is searched for deletions, so a client
// still listed in m_clients survives a count of zero.
void CEncoderProxyPool::ReleaseClient(EncoderProxyClient* pClient)
{
    CClientLock lock(*this);
    --pClient->m_nUsers;
    for (size_t i = 0; i < m_retired.size();)
    {
        if (m_retired[i]->m_nUsers <= 0)
        {
            delete m_retired[i];
            // The next element moves into slot i, so i stays put. With user counts 0, 1, 0 the
            // first is deleted at i = 0, the second is kept at i = 0 and the third is deleted at i
            // = 1.
            m_retired.erase(m_retired.begin() + i);
        }
        else
        {
            ++i;
        }
    }
}

EncoderProxyClient* CEncoderProxyPool::FirstClientInUse()
{
    CClientLock lock(*this);
    if (m_clients.empty()) return NULL;
    EncoderProxyClient* pClient = m_clients.front();
    // Counted under the same lock that found it, so no removal can delete it before the caller
    // starts its request. The caller owes one ReleaseClient.
    ++pClient->m_nUsers;
    return pClient;
}

BOOL CEncoderProxyPool::AddEncoderProxy()
{
    // The id is used up even if the start fails, so ids may have gaps.
    int nId = g_nNextEncoderId++;
    EncoderProxyClient* pClient = new EncoderProxyClient(m_pOwner, nId);
    BOOL bCreateFailed = FALSE;
    // Not under the lock: the start waits for the process, and the failure box runs a modal loop.
    if (!pClient->StartProcess(bCreateFailed))
    {
        // Only a process that could not be created is reported to the user; other start failures
        // just return FALSE.
        if (bCreateFailed)
        {
            LogPrintf(0, _T("Cannot start %s, error %u\n"), ENCODER_PROXY_EXE, ::GetLastError());
            CString strText;
            strText.Format(_T("%s,\n%s"), (LPCTSTR)GetLangString(4010, _T("Encoder Proxy setup error!")),
                           (LPCTSTR)GetLangString(4012, _T("Please reinstalled this software, or contact Support.")));
            AfxMessageBox(strText, MB_OK);
        }
        delete pClient;
        return FALSE;
    }
    SendProxyAttach(pClient);
    pClient->m_nState = ENCODER_IDLE;
    CClientLock lock(*this);
    // Listed last, so a search by another thread cannot find a client that is not yet attached and
    // idle.
    m_clients.push_back(pClient);
    return TRUE;
}

void CEncoderProxyPool::RemoveAllEncoders()
{
    CClientLock lock(*this);
    std::vector<EncoderProxyClient*> clients;
    // The list is already empty when the first client is destroyed, so m_clients holds no pointer
    // to a deleted object.
    clients.swap(m_clients);
    for (EncoderProxyClient* pClient : clients) DestroyClient(pClient);
}

void CEncoderProxyPool::RemoveEncoderAt(int nIndex)
{
    CClientLock lock(*this);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_clients.size())) return;
    EncoderProxyClient* pClient = m_clients[nIndex];
    m_clients.erase(m_clients.begin() + nIndex);
    DestroyClient(pClient);
}

// Leaves one process at most, however many ran before. m_nWanted is unchanged, so the next
// OnEncoderFinished fills the pool up to that number again.
BOOL CEncoderProxyPool::RestartEncoders()
{
    RemoveAllEncoders();
    return AddEncoderProxy();
}

// Replaces all processes even when the count stays the same. If a start fails, those already
// started remain and m_nWanted keeps the full number; zero just empties the pool.
BOOL CEncoderProxyPool::SetEncoderCount(int nCount)
{
    m_nWanted = nCount;
    RemoveAllEncoders();
    for (int i = 0; i < nCount; ++i)
        if (!AddEncoderProxy()) return FALSE;
    return TRUE;
}

BOOL CEncoderProxyPool::OnEncoderFinished(int nEncoderId)
{
    {
        // This block ends the lock before the refill, since AddEncoderProxy waits for a process to
        // start.
        CClientLock lock(*this);
        for (size_t i = 0; i < m_clients.size(); ++i)
        {
            if (m_clients[i]->GetEncoderId() == nEncoderId)
            {
                EncoderProxyClient* pClient = m_clients[i];
                m_clients.erase(m_clients.begin() + i);
                DestroyClient(pClient);
                break;
            }
        }
    }
    // With 3 wanted and ids 0, 1, 2 listed, the end of id 1 leaves 2 clients, so one start follows
    // and gets id 3. An unknown id removes nothing, but missing processes are still started.
    while (GetCount() < m_nWanted)
        if (!AddEncoderProxy()) return FALSE;
    return TRUE;
}

int CEncoderProxyPool::GetCount()
{
    CClientLock lock(*this);
    return static_cast<int>(m_clients.size());
}

EncoderProxyClient* CEncoderProxyPool::GetAt(int nIndex)
{
    CClientLock lock(*this);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_clients.size())) return NULL;
    return m_clients[nIndex];
}

BOOL CEncoderProxyPool::HasIdleEncoder()
{
    CClientLock lock(*this);
    for (EncoderProxyClient* pClient : m_clients)
        if (pClient->GetState() == ENCODER_IDLE) return TRUE;
    return FALSE;
}

BOOL CEncoderProxyPool::IsAnyConverting()
{
    CClientLock lock(*this);
    for (EncoderProxyClient* pClient : m_clients)
    {
        int nState = pClient->GetState();
        if (nState == ENCODER_CONVERTING || nState == ENCODER_PAUSED) return TRUE;
    }
    return FALSE;
}

// Neither reserves the client nor changes its state, and leaves *ppClient untouched on FALSE. A
// caller that goes on to use the client should hold GetClientLock() from before this call until
// the state is changed; the same thread can enter a critical section again.
BOOL CEncoderProxyPool::GetIdleEncoder(EncoderProxyClient** ppClient)
{
    CClientLock lock(*this);
    for (EncoderProxyClient* pClient : m_clients)
    {
        if (pClient->GetState() == ENCODER_IDLE)
        {
            if (ppClient) *ppClient = pClient;
            return TRUE;
        }
    }
    return FALSE;
}

// The caller must hold the lock, and keep it for as long as it uses the result without counting
// itself as a user.
EncoderProxyClient* CEncoderProxyPool::PlayerLocked()
{
    for (EncoderProxyClient* pClient : m_clients)
    {
        int nState = pClient->GetState();
        if (nState == ENCODER_PLAYING || nState == ENCODER_PLAY_PAUSED) return pClient;
    }
    return NULL;
}

BOOL CEncoderProxyPool::GetPlayer(EncoderProxyClient** ppClient)
{
    CClientLock lock(*this);
    EncoderProxyClient* pPlayer = PlayerLocked();
    if (pPlayer && ppClient) *ppClient = pPlayer;
    return pPlayer != NULL;
}

int CEncoderProxyPool::GetPlayerState()
{
    CClientLock lock(*this);
    EncoderProxyClient* pPlayer = PlayerLocked();
    return pPlayer ? pPlayer->GetState() : ENCODER_NO_PLAYER;
}

int CEncoderProxyPool::GetPlayerParam()
{
    CClientLock lock(*this);
    EncoderProxyClient* pPlayer = PlayerLocked();
    return pPlayer ? pPlayer->GetPlayerParam() : 0;
}

BOOL CEncoderProxyPool::CheckMediaFile(LPCTSTR lpszMediaPath, LPCTSTR lpszSecondPath, struCMediaInfo** ppInfo)
{
    EncoderProxyClient* pClient = FirstClientInUse();
    if (!pClient) return FALSE;
    // Runs without the lock, so other threads can use the pool during the wait; the user count
    // keeps the client alive.
    BOOL bDone = pClient->CheckMediaFile(lpszMediaPath, lpszSecondPath, ppInfo);
    ReleaseClient(pClient);
    if (!bDone)
    {
        // A fresh process for the next file.
        RemoveAllEncoders();
        // All processes were ended, not just the one that failed, and a single new one takes their
        // place.
        AddEncoderProxy();
        return FALSE;
    }
    return TRUE;
}

BOOL CEncoderProxyPool::GrabMediaImage(LPCTSTR lpszMediaPath, LPCTSTR lpszImagePath, double dSeconds)
{
    // Each grab begins with a new process. If it cannot start, the pool is normally empty and the
    // NULL check below returns FALSE.
    RemoveAllEncoders();
    AddEncoderProxy();
    EncoderProxyClient* pClient = FirstClientInUse();
    if (!pClient) return FALSE;
    BOOL bDone = pClient->GrabMediaImage(lpszMediaPath, lpszImagePath, dSeconds);
    ReleaseClient(pClient);
    return bDone;
}

void CEncoderProxyPool::StartPreviewPlayback(int nTaskId, LPCTSTR lpszMediaPath, HWND hRenderWnd,
                                             LPCTSTR lpszSnapshotFolder, int nPlayerParam, int nFileFormat,
                                             const char* pszVideoCodec, int nAudioTrackId)
{
    CClientLock lock(*this);
    EncoderProxyClient* pClient = NULL;
    for (EncoderProxyClient* pCandidate : m_clients)
        if (pCandidate->GetState() == ENCODER_IDLE)
        {
            pClient = pCandidate;
            break;
        }
    // With no idle process the request is dropped without notice to the caller.
    if (!pClient) return;
    // Set before the lock is released, so no other search takes this client as idle.
    pClient->SetState(ENCODER_PLAYING);
    pClient->SetTaskId(nTaskId);
    pClient->SetPlayerParam(nPlayerParam);
    LogPrintf(0, _T("start play media screenshotpath:%s.\n"), lpszSnapshotFolder);
    struCProxyRecord& record = pClient->GetRecord();
    // The client's record is reused for its requests; clearing it keeps fields of an earlier one
    // from being sent along.
    memset(&record, 0, sizeof(record));
    record.hdr.nType = PROXY_PLAY;
    SetRecordText(record.play.szMediaFile, lpszMediaPath);
    // Window handles have only 32 significant bits, even in 64-bit Windows, so the cast to int
    // loses nothing.
    record.play.hRenderWindow = static_cast<int>(reinterpret_cast<LONG_PTR>(hRenderWnd));
    SetRecordText(record.play.szSnapshotFolder, lpszSnapshotFolder);
    record.play.nFileFormat = nFileFormat;
    SetRecordText(record.play.szVideoCodec, pszVideoCodec);
    record.play.nAudioTrackId = nAudioTrackId;
    pClient->SendRecord();
}

void CEncoderProxyPool::SendPlayerControl(int nCode, float fSeconds)
{
    CClientLock lock(*this);
    EncoderProxyClient* pPlayer = PlayerLocked();
    if (!pPlayer) return;
    if (nCode == PLAYER_SEEK)
    {
        pPlayer->SetState(ENCODER_PLAYING);
    }
    else if (nCode == PLAYER_PAUSE)
    {
        // Pause is a toggle: ENCODER_PLAYING becomes ENCODER_PLAY_PAUSED, and a second pause turns
        // it back. A seek sets ENCODER_PLAYING, and other codes are sent without a state change.
        pPlayer->SetState(pPlayer->GetState() == ENCODER_PLAYING ? ENCODER_PLAY_PAUSED : ENCODER_PLAYING);
    }
    struCProxyRecord& record = pPlayer->GetRecord();
    memset(&record, 0, sizeof(record));
    record.hdr.nType = PROXY_PLAYER_CONTROL;
    record.control.nControlCode = nCode;
    record.control.fSeconds = fSeconds;
    pPlayer->SendRecord();
}

BOOL CEncoderProxyPool::CaptureScreenShot(CString& strPath)
{
    EncoderProxyClient* pPlayer = NULL;
    {
        CClientLock lock(*this);
        pPlayer = PlayerLocked();
        if (!pPlayer) return FALSE;
        // Counted before the lock ends, because the capture below waits outside it.
        ++pPlayer->m_nUsers;
    }
    BOOL bDone = pPlayer->CaptureScreenShot(strPath);
    ReleaseClient(pPlayer);
    return bDone;
}

BOOL CEncoderProxyPool::PauseAllEncoders()
{
    CClientLock lock(*this);
    for (EncoderProxyClient* pClient : m_clients)
    {
        if (pClient->GetState() != ENCODER_CONVERTING) continue;
        pClient->SetState(ENCODER_PAUSED);
        struCProxyRecord& record = pClient->GetRecord();
        memset(&record, 0, sizeof(record));
        record.hdr.nType = PROXY_PAUSE;
        pClient->SendRecord();
    }
    return TRUE;
}

void CEncoderProxyPool::StopAllEncoders()
{
    CClientLock lock(*this);
    for (EncoderProxyClient* pClient : m_clients)
    {
        int nState = pClient->GetState();
        if (nState != ENCODER_CONVERTING && nState != ENCODER_PAUSED) continue;
        // From here IsAnyConverting no longer counts this client, though it stays listed and is
        // not idle either.
        pClient->SetState(ENCODER_STOPPED);
        struCProxyRecord& record = pClient->GetRecord();
        memset(&record, 0, sizeof(record));
        record.hdr.nType = PROXY_STOP;
        pClient->SendRecord();
    }
}

void CEncoderProxyPool::DispatchProxyReply(const struCProxyRecord* pRecord)
{
    if (!pRecord) return;
    EncoderProxyClient* pClient = NULL;
    {
        CClientLock lock(*this);
        for (EncoderProxyClient* pCandidate : m_clients)
            if (pCandidate->GetEncoderId() == pRecord->hdr.nEncoderId) pClient = pCandidate; // the last one
        if (pClient) ++pClient->m_nUsers;
    }
    // A reply that arrives after its client was removed ends here.
    if (!pClient)
    {
        LogPrintf(0, _T("Get Bad encoder proxy info encoder id:%d, event type:%d\n"), pRecord->hdr.nEncoderId,
                  pRecord->hdr.nType);
        return;
    }
    // The owner's handlers may remove this very client (a finished conversion is replaced at
    // once); it is then deleted when this reply lets go of it.
    OnProxyReply(pClient, pRecord);
    ReleaseClient(pClient);
}

BOOL CEncoderProxyPool::DispatchProxyReply(const COPYDATASTRUCT* pData)
{
    // Longer data is accepted and only its first record is read. WM_COPYDATA data is valid only
    // during the message, so handlers must copy what they want to keep.
    if (!pData || !pData->lpData || pData->cbData < sizeof(struCProxyRecord)) return FALSE;
    DispatchProxyReply(static_cast<const struCProxyRecord*>(pData->lpData));
    return TRUE;
}
