#include "app/encoder/EncoderProxyPool.h"
#include "core/Language.h"
#include "core/Log.h"
#include "protocol/Bounds.h"

#include <algorithm>
#include <atomic>

namespace
{
// The process-wide encoder-id counter: every pool's construction sets it to 0.
std::atomic<int> g_nNextEncoderId(0);

// How many processes in a row may miss their attach before a start is given up: a process that
// does not take its first record in time is slow on a loaded machine, not broken, so the next one
// is tried; a start that can never be attached still ends.
const int ATTACH_TRIES = 3;

// A started process that did not take its attach within the send bound is never used: the record
// was dropped, so the process would report under no encoder id and never learn its owner. It is
// ended; TRUE when another is to start in its place.
bool AttachMissed(const EncoderProxyClient& client)
{
    const bool bAgain = client.GetAttachMisses() + 1 < ATTACH_TRIES;
    LogPrintf(LOG_LEVEL_INFO,
              _T("Encoder proxy %d did not take its attach within %u ms (the record send bound): it is ended%s\n"),
              client.GetEncoderId(), EncoderProxyClient::s_nSendTimeoutMs,
              bAgain ? _T(", and another starts in its place") : _T(", and the start is given up"));
    return bAgain;
}
} // namespace

CEncoderProxyPool::CEncoderProxyPool(CWnd* pOwner)
    : m_pOwner(pOwner), m_nSpareWanted(0), m_tLastJudged(0), m_nWanted(0), m_nRemovals(0), m_bClosing(0),
      m_nLastProbeOutcome(EncoderProxyClient::REQUEST_ANSWERED)
{
    g_nNextEncoderId = 0;
}

CEncoderProxyPool::~CEncoderProxyPool()
{
    RemoveAllEncoders();
    // Users of retired clients are gone by now (the pool is destroyed with its owner).
    m_retired.clear();
}

void CEncoderProxyPool::DestroyClient(std::unique_ptr<EncoderProxyClient> pClient)
{
    if (!pClient || pClient->m_nUsers <= 0) return; // deleted here
    // Another thread waits on it or handles its reply: end the process now, delete later.
    pClient->EndProcess();
    m_retired.push_back(std::move(pClient));
}

void CEncoderProxyPool::ReleaseClient(EncoderProxyClient* pClient)
{
    CSingleLock lock(&m_lock, TRUE);
    --pClient->m_nUsers;
    for (size_t i = 0; i < m_retired.size();)
    {
        if (m_retired[i]->m_nUsers <= 0)
            m_retired.erase(m_retired.begin() + i);
        else
        {
            ++i;
        }
    }
}

EncoderProxyClient* CEncoderProxyPool::FirstClientInUse()
{
    CSingleLock lock(&m_lock, TRUE);
    if (m_clients.empty()) return NULL;
    EncoderProxyClient* pClient = m_clients.front().get();
    ++pClient->m_nUsers;
    return pClient;
}

void CEncoderProxyPool::ShowStartFailure()
{
    LogPrintf(LOG_LEVEL_INFO, _T("Cannot start %s, error %u\n"), ENCODER_PROXY_EXE, ::GetLastError());
    CString strText;
    strText.Format(_T("%s,\n%s"), (LPCTSTR)GetLangString(4010, _T("Encoder Proxy setup error!")),
                   (LPCTSTR)GetLangString(4012, _T("Please reinstalled this software, or contact Support.")));
    AfxMessageBox(strText, MB_OK);
}

BOOL CEncoderProxyPool::BeginAddEncoderProxy(BOOL bSpare, int nAttachMisses)
{
    if (m_bClosing) return FALSE;
    int nId = g_nNextEncoderId++;
    std::unique_ptr<EncoderProxyClient> pClient(new EncoderProxyClient(m_pOwner, nId));
    pClient->m_pPoolClosing = &m_bClosing;
    pClient->m_nAttachMisses = nAttachMisses;
    if (!pClient->CreateEncoderProcess())
    {
        if (!bSpare)
        {
            ShowStartFailure();
            return FALSE;
        }
        // A spare only saves time: no box on the dispatcher's thread, and no further spares; a
        // replacement that cannot start says so on the owner's thread.
        LogPrintf(LOG_LEVEL_INFO, _T("Cannot start a spare %s, error %u\n"), ENCODER_PROXY_EXE, ::GetLastError());
        CSingleLock lock(&m_lock, TRUE);
        m_nSpareWanted = 0;
        return FALSE;
    }
    CSingleLock lock(&m_lock, TRUE);
    // Closing began meanwhile: Shutdown has taken the lists already, so this one ends here.
    if (m_bClosing)
    {
        pClient->EndProcess(FALSE);
        return FALSE;
    }
    m_starting.push_back(std::move(pClient));
    return TRUE;
}

void CEncoderProxyPool::SweepEnding()
{
    for (size_t i = 0; i < m_ending.size();)
    {
        HANDLE hProcess = m_ending[i]->GetProcessHandle();
        if (m_ending[i]->m_nUsers <= 0 && (!hProcess || ::WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0))
            m_ending.erase(m_ending.begin() + i);
        else
        {
            ++i;
        }
    }
}

int CEncoderProxyPool::PollStartingEncoders(int* pnJoined)
{
    if (pnJoined) *pnJoined = 0;
    CSingleLock pollLock(&m_pollLock, TRUE);
    std::vector<EncoderProxyClient*> polled;
    int nRemovals = 0;
    {
        CSingleLock lock(&m_lock, TRUE);
        nRemovals = m_nRemovals;
        SweepEnding();
        for (std::unique_ptr<EncoderProxyClient>& pClient : m_starting)
        {
            ++pClient->m_nUsers;
            polled.push_back(pClient.get());
        }
        if (polled.empty() && static_cast<int>(m_spare.size()) >= m_nSpareWanted) return 0;
    }
    // Outside the lock: the look reads other processes' windows, and the attach waits for the new
    // process to take it while the owner's thread takes the lock for every reply. A process is
    // attached while still on the starting list, where its replies find it.
    // For each process that missed its attach and is to be replaced, the misses behind the next.
    std::vector<int> replacements;
    for (EncoderProxyClient* pClient : polled)
    {
        if (pClient->m_nStartResult != 0 || pClient->PollStarted() <= 0) continue;
        if (!SendProxyAttach(pClient))
        {
            // Dropped below as a start that ended.
            pClient->m_nStartResult = -1;
            pClient->m_bReplaced = AttachMissed(*pClient);
            if (pClient->m_bReplaced) replacements.push_back(pClient->m_nAttachMisses + 1);
            continue;
        }
        pClient->m_nState = ENCODER_IDLE;
    }

    CSingleLock lock(&m_lock, TRUE);
    for (EncoderProxyClient* pClient : polled) --pClient->m_nUsers;
    // Clients removed meanwhile went to the retired list; those no thread uses go now.
    for (size_t i = 0; i < m_retired.size();)
    {
        if (m_retired[i]->m_nUsers <= 0)
            m_retired.erase(m_retired.begin() + i);
        else
        {
            ++i;
        }
    }
    bool earlierStarting = false;
    int nFailed = 0;
    for (size_t i = 0; i < m_starting.size();)
    {
        const int nResult = m_starting[i]->m_nStartResult;
        if (nResult < 0 || (nResult > 0 && !earlierStarting))
        {
            std::unique_ptr<EncoderProxyClient> pClient = std::move(m_starting[i]);
            m_starting.erase(m_starting.begin() + i);
            if (nResult < 0)
            {
                if (!pClient->m_bReplaced) ++nFailed;
            }
            else if (static_cast<int>(m_clients.size()) < m_nWanted)
            {
                m_clients.push_back(std::move(pClient));
                if (pnJoined) ++*pnJoined;
                continue;
            }
            else if (static_cast<int>(m_spare.size()) < m_nSpareWanted)
            {
                m_spare.push_back(std::move(pClient));
                continue;
            }
            // Failed, or not wanted any more.
            pClient->EndProcess(FALSE);
            m_ending.push_back(std::move(pClient));
        }
        else
        {
            earlierStarting = true;
            ++i;
        }
    }
    // A replacement that would be a spare shows no box should it not be created, as a spare does.
    const BOOL bReplacingSpare = static_cast<int>(m_clients.size()) >= m_nWanted;
    // None when every process was removed meanwhile: the pool was emptied, not short of one.
    if (m_nRemovals != nRemovals) replacements.clear();
    const bool bSpareMissing = replacements.empty() && m_starting.empty() &&
                               static_cast<int>(m_spare.size()) < m_nSpareWanted &&
                               static_cast<int>(m_clients.size()) >= m_nWanted;
    lock.Unlock();
    for (int nMisses : replacements)
        if (!BeginAddEncoderProxy(bReplacingSpare, nMisses)) ++nFailed;
    if (bSpareMissing) BeginAddEncoderProxy(TRUE);
    return nFailed;
}

void CEncoderProxyPool::SetSpareCount(int nCount)
{
    CSingleLock lock(&m_lock, TRUE);
    m_nSpareWanted = nCount;
    while (static_cast<int>(m_spare.size()) > std::max(nCount, 0))
    {
        std::unique_ptr<EncoderProxyClient> pClient = std::move(m_spare.back());
        m_spare.pop_back();
        pClient->EndProcess(FALSE);
        m_ending.push_back(std::move(pClient));
    }
}

BOOL CEncoderProxyPool::WaitForStartingEncoders()
{
    // Each start ends within the start-up bound (PollStarted gives up then), so this loop does.
    int nFailed = 0;
    for (;;)
    {
        nFailed += PollStartingEncoders();
        if (!IsStartingEncoder()) break;
        ::Sleep(50);
    }
    return nFailed == 0;
}

BOOL CEncoderProxyPool::IsStartingEncoder()
{
    CSingleLock lock(&m_lock, TRUE);
    return !m_starting.empty();
}

void CEncoderProxyPool::SetWantedCount(int nCount) { m_nWanted = nCount; }

BOOL CEncoderProxyPool::AddEncoderProxy(const volatile LONG* pStop)
{
    // A closing owner waits for no process: none starts.
    if (m_bClosing) return FALSE;
    int nRemovals = 0;
    {
        CSingleLock lock(&m_lock, TRUE);
        nRemovals = m_nRemovals;
    }
    std::unique_ptr<EncoderProxyClient> pClient;
    for (int nMisses = 0;; ++nMisses)
    {
        const int nId = g_nNextEncoderId++;
        pClient.reset(new EncoderProxyClient(m_pOwner, nId));
        pClient->m_pPoolClosing = &m_bClosing;
        pClient->m_nAttachMisses = nMisses;
        BOOL bCreateFailed = FALSE;
        // Not under the lock: the start waits for the process, and the failure box runs a modal loop.
        if (!pClient->StartProcess(bCreateFailed, pStop))
        {
            if (bCreateFailed && !m_bClosing) ShowStartFailure();
            return FALSE;
        }
        if (SendProxyAttach(pClient.get())) break;
        const bool bAgain = AttachMissed(*pClient);
        pClient->EndProcess();
        if (!bAgain || m_bClosing || (pStop != NULL && *pStop)) return FALSE;
    }
    pClient->m_nState = ENCODER_IDLE;
    CSingleLock lock(&m_lock, TRUE);
    // The start and the attach dispatch messages while they wait: when every process was removed
    // meanwhile (the end of a job handled during a replacement, or the close), this one goes with
    // them.
    if (m_nRemovals != nRemovals || m_bClosing)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Encoder proxy %d ended: the pool was emptied while it started\n"),
                  pClient->GetEncoderId());
        DestroyClient(std::move(pClient));
        return FALSE;
    }
    m_clients.push_back(std::move(pClient));
    return TRUE;
}

void CEncoderProxyPool::RemoveAllEncoders()
{
    std::vector<std::unique_ptr<EncoderProxyClient>> clients;
    {
        CSingleLock lock(&m_lock, TRUE);
        ++m_nRemovals;
        clients.swap(m_clients);
        for (std::vector<std::unique_ptr<EncoderProxyClient>>* pList : {&m_starting, &m_spare})
        {
            for (std::unique_ptr<EncoderProxyClient>& pClient : *pList) clients.push_back(std::move(pClient));
            pList->clear();
        }
        for (std::unique_ptr<EncoderProxyClient>& pClient : m_ending) clients.push_back(std::move(pClient));
        m_ending.clear();
    }
    // Ending a process waits for it, a second or more under load: never with the lock held, which
    // the main window takes for every reply an encoder sends it. Every process is told first, and
    // the wait for all of them together is bounded.
    for (std::unique_ptr<EncoderProxyClient>& pClient : clients) pClient->EndProcess(FALSE);
    const ULONGLONG tEnd = ::GetTickCount64() + 5000;
    for (std::unique_ptr<EncoderProxyClient>& pClient : clients)
    {
        HANDLE hProcess = pClient->GetProcessHandle();
        const ULONGLONG tNow = ::GetTickCount64();
        if (hProcess) ::WaitForSingleObject(hProcess, tNow < tEnd ? static_cast<DWORD>(tEnd - tNow) : 0);
    }
    CSingleLock lock(&m_lock, TRUE);
    for (std::unique_ptr<EncoderProxyClient>& pClient : clients) DestroyClient(std::move(pClient));
}

void CEncoderProxyPool::RemoveEncoderAt(int nIndex)
{
    CSingleLock lock(&m_lock, TRUE);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_clients.size())) return;
    std::unique_ptr<EncoderProxyClient> pClient = std::move(m_clients[nIndex]);
    m_clients.erase(m_clients.begin() + nIndex);
    DestroyClient(std::move(pClient));
}

BOOL CEncoderProxyPool::RestartEncoders(const volatile LONG* pStop)
{
    RemoveAllEncoders();
    return AddEncoderProxy(pStop);
}

BOOL CEncoderProxyPool::SetEncoderCount(int nCount, BOOL bWait)
{
    m_nWanted = nCount;
    RemoveAllEncoders();
    // Created one after another (ids in order), started side by side.
    BOOL bCreated = TRUE;
    for (int i = 0; i < nCount && bCreated; ++i) bCreated = BeginAddEncoderProxy();
    if (!bWait) return bCreated;
    const BOOL bStarted = WaitForStartingEncoders();
    return bCreated && bStarted;
}

BOOL CEncoderProxyPool::OnEncoderFinished(int nEncoderId, BOOL bWait)
{
    int nHeld = 0;
    {
        CSingleLock lock(&m_lock, TRUE);
        for (size_t i = 0; i < m_clients.size(); ++i)
        {
            if (m_clients[i]->GetEncoderId() == nEncoderId)
            {
                std::unique_ptr<EncoderProxyClient> pClient = std::move(m_clients[i]);
                m_clients.erase(m_clients.begin() + i);
                if (bWait)
                    DestroyClient(std::move(pClient));
                else
                {
                    pClient->EndProcess(FALSE);
                    m_ending.push_back(std::move(pClient));
                }
                break;
            }
        }
        while (!bWait && static_cast<int>(m_clients.size()) < m_nWanted && !m_spare.empty())
        {
            std::unique_ptr<EncoderProxyClient> pSpare = std::move(m_spare.front());
            m_spare.erase(m_spare.begin());
            // A spare whose process has ended since it started would fail its first source.
            HANDLE hProcess = pSpare->GetProcessHandle();
            if (hProcess && ::WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0)
            {
                LogPrintf(LOG_LEVEL_INFO, _T("Spare encoder proxy %d had ended\n"), pSpare->GetEncoderId());
                m_ending.push_back(std::move(pSpare));
                continue;
            }
            m_clients.push_back(std::move(pSpare));
        }
        nHeld = static_cast<int>(m_clients.size() + m_starting.size());
    }
    if (!bWait)
    {
        for (; nHeld < m_nWanted; ++nHeld)
            if (!BeginAddEncoderProxy()) return FALSE;
        return TRUE;
    }
    while (GetCount() < m_nWanted)
        if (!AddEncoderProxy()) return FALSE;
    return TRUE;
}

int CEncoderProxyPool::GetCount()
{
    CSingleLock lock(&m_lock, TRUE);
    return static_cast<int>(m_clients.size());
}

EncoderProxyClient* CEncoderProxyPool::GetAt(int nIndex)
{
    CSingleLock lock(&m_lock, TRUE);
    if (nIndex < 0 || nIndex >= static_cast<int>(m_clients.size())) return NULL;
    return m_clients[nIndex].get();
}

BOOL CEncoderProxyPool::HasIdleEncoder()
{
    CSingleLock lock(&m_lock, TRUE);
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
        if (pClient->GetState() == ENCODER_IDLE) return TRUE;
    return FALSE;
}

BOOL CEncoderProxyPool::IsAnyConverting()
{
    CSingleLock lock(&m_lock, TRUE);
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
    {
        int nState = pClient->GetState();
        if (nState == ENCODER_CONVERTING || nState == ENCODER_PAUSED) return TRUE;
    }
    return FALSE;
}

BOOL CEncoderProxyPool::IsReplacingEncoder()
{
    CSingleLock lock(&m_lock, TRUE);
    if (!m_starting.empty()) return TRUE;
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
    {
        const int nState = pClient->GetState();
        if (nState == ENCODER_FINISHED || nState == ENCODER_CRASHED) return TRUE;
    }
    return FALSE;
}

BOOL CEncoderProxyPool::GetIdleEncoder(EncoderProxyClient** ppClient)
{
    CSingleLock lock(&m_lock, TRUE);
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
    {
        if (pClient->GetState() == ENCODER_IDLE)
        {
            if (ppClient) *ppClient = pClient.get();
            return TRUE;
        }
    }
    return FALSE;
}

EncoderProxyClient* CEncoderProxyPool::PlayerLocked()
{
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
    {
        int nState = pClient->GetState();
        if (nState == ENCODER_PLAYING || nState == ENCODER_PLAY_PAUSED) return pClient.get();
    }
    return NULL;
}

BOOL CEncoderProxyPool::GetPlayer(EncoderProxyClient** ppClient)
{
    CSingleLock lock(&m_lock, TRUE);
    EncoderProxyClient* pPlayer = PlayerLocked();
    if (pPlayer && ppClient) *ppClient = pPlayer;
    return pPlayer != NULL;
}

int CEncoderProxyPool::GetPlayerState()
{
    CSingleLock lock(&m_lock, TRUE);
    EncoderProxyClient* pPlayer = PlayerLocked();
    return pPlayer ? pPlayer->GetState() : ENCODER_NO_PLAYER;
}

int CEncoderProxyPool::GetPlayerParam()
{
    CSingleLock lock(&m_lock, TRUE);
    EncoderProxyClient* pPlayer = PlayerLocked();
    return pPlayer ? pPlayer->GetPlayerParam() : 0;
}

BOOL CEncoderProxyPool::CheckMediaFile(LPCTSTR lpszMediaPath, LPCTSTR lpszSecondPath, struCMediaInfo** ppInfo,
                                       const volatile LONG* pStop)
{
    m_nLastProbeOutcome = EncoderProxyClient::REQUEST_FAILED;
    m_strLastProbeGivenUp.Empty();
    EncoderProxyClient* pClient = FirstClientInUse();
    if (!pClient) return FALSE;
    BOOL bDone = pClient->CheckMediaFile(lpszMediaPath, lpszSecondPath, ppInfo, pStop);
    m_nLastProbeOutcome = pClient->GetLastOutcome();
    m_strLastProbeGivenUp = pClient->GetProbeGivenUpReason();
    ReleaseClient(pClient);
    if (!bDone)
    {
        RemoveAllEncoders();
        // A fresh process for the next file, unless the probe was cancelled: then there is none.
        if (!(pStop != NULL && *pStop)) AddEncoderProxy(pStop);
        return FALSE;
    }
    return TRUE;
}

CString CEncoderProxyPool::GetLastProbeGivenUpReason() const { return m_strLastProbeGivenUp; }

void CEncoderProxyPool::Shutdown()
{
    ::InterlockedExchange(&m_bClosing, 1);
    // Clients in use (a probe waiting on another thread) go to the retired list with their
    // processes terminated; the waits see the flag and return.
    RemoveAllEncoders();
}

BOOL CEncoderProxyPool::GrabMediaImage(LPCTSTR lpszMediaPath, LPCTSTR lpszImagePath, double dSeconds)
{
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
    CSingleLock lock(&m_lock, TRUE);
    m_strSnapshotFolder = lpszSnapshotFolder != NULL ? lpszSnapshotFolder : _T("");
    EncoderProxyClient* pClient = NULL;
    for (const std::unique_ptr<EncoderProxyClient>& pCandidate : m_clients)
        if (pCandidate->GetState() == ENCODER_IDLE)
        {
            pClient = pCandidate.get();
            break;
        }
    if (!pClient) return;
    pClient->SetState(ENCODER_PLAYING);
    pClient->SetTaskId(nTaskId);
    pClient->SetPlayerParam(nPlayerParam);
    LogPrintf(LOG_LEVEL_INFO, _T("start play media screenshotpath:%s.\n"), lpszSnapshotFolder);
    struCProxyRecord& record = pClient->GetRecord();
    memset(&record, 0, sizeof(record));
    record.hdr.nType = PROXY_PLAY;
    SetRecordText(record.play.szMediaFile, lpszMediaPath);
    record.play.hRenderWindow = static_cast<int>(reinterpret_cast<LONG_PTR>(hRenderWnd));
    if (!SetRecordText(record.play.szSnapshotFolder, lpszSnapshotFolder))
        LogPrintf(LOG_LEVEL_ERROR, _T("Snapshot folder too long for the play record (%d characters), not sent\n"),
                  m_strSnapshotFolder.GetLength());
    record.play.nFileFormat = nFileFormat;
    SetRecordText(record.play.szVideoCodec, pszVideoCodec);
    record.play.nAudioTrackId = nAudioTrackId;
    pClient->SendRecord();
}

void CEncoderProxyPool::SendPlayerControl(int nCode, float fSeconds)
{
    CSingleLock lock(&m_lock, TRUE);
    EncoderProxyClient* pPlayer = PlayerLocked();
    if (!pPlayer) return;
    if (nCode == PLAYER_SEEK)
    {
        pPlayer->SetState(ENCODER_PLAYING);
    }
    else if (nCode == PLAYER_PAUSE)
    {
        pPlayer->SetState(pPlayer->GetState() == ENCODER_PLAYING ? ENCODER_PLAY_PAUSED : ENCODER_PLAYING);
    }
    struCProxyRecord& record = pPlayer->GetRecord();
    memset(&record, 0, sizeof(record));
    record.hdr.nType = PROXY_PLAYER_CONTROL;
    record.control.nControlCode = nCode;
    record.control.fSeconds = fSeconds;
    pPlayer->SendRecord();
}

CString CEncoderProxyPool::GetSnapshotFolder()
{
    CSingleLock lock(&m_lock, TRUE);
    return m_strSnapshotFolder;
}

BOOL CEncoderProxyPool::CaptureScreenShot(CString& strPath)
{
    EncoderProxyClient* pPlayer = NULL;
    {
        CSingleLock lock(&m_lock, TRUE);
        pPlayer = PlayerLocked();
        if (!pPlayer) return FALSE;
        ++pPlayer->m_nUsers;
    }
    BOOL bDone = pPlayer->CaptureScreenShot(strPath);
    ReleaseClient(pPlayer);
    return bDone;
}

BOOL CEncoderProxyPool::PauseAllEncoders()
{
    CSingleLock lock(&m_lock, TRUE);
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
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

namespace
{
// One stop on its way to one encoder, on a thread of its own: a stop reaches every encoder at once,
// whatever one of them does, and the thread that stops waits for none of them. It holds nothing of
// the pool, so the pool may go meanwhile.
struct StopDelivery
{
    HWND hProxy;
    HWND hOwner;
    HANDLE hProcess; // a handle of its own, closed by the delivery
    int nEncoderId;
    struCProxyRecord record;
};

DWORD WINAPI DeliverStop(LPVOID pParam)
{
    std::unique_ptr<StopDelivery> pDelivery(static_cast<StopDelivery*>(pParam));
    COPYDATASTRUCT data;
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(sizeof(struCProxyRecord));
    data.lpData = &pDelivery->record;
    DWORD_PTR dwResult = 0;
    const DWORD dwBound = EncoderProxyClient::s_nSendTimeoutMs;
    if (!::SendMessageTimeoutW(pDelivery->hProxy, WM_COPYDATA, reinterpret_cast<WPARAM>(pDelivery->hOwner),
                               reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, dwBound, &dwResult) &&
        pDelivery->hProcess != NULL && ::WaitForSingleObject(pDelivery->hProcess, 0) == WAIT_TIMEOUT)
    {
        // Not taken: under Wine a record not taken in time is dropped, and the encoder would convert
        // on without knowing of the stop. It is ended instead, which stops it as surely; its row is
        // told stopped and its unfinished files removed when the job ends, as for any stop it did not
        // report.
        LogPrintf(LOG_LEVEL_INFO,
                  _T("Encoder proxy id:%d did not take the stop within %u ms (the record send bound): it is ended\n"),
                  pDelivery->nEncoderId, dwBound);
        ::TerminateProcess(pDelivery->hProcess, 0);
    }
    if (pDelivery->hProcess != NULL) ::CloseHandle(pDelivery->hProcess);
    return 0;
}
} // namespace

void CEncoderProxyPool::StopAllEncoders()
{
    std::vector<std::unique_ptr<StopDelivery>> deliveries;
    {
        CSingleLock lock(&m_lock, TRUE);
        for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
        {
            int nState = pClient->GetState();
            if (nState != ENCODER_CONVERTING && nState != ENCODER_PAUSED) continue;
            pClient->SetState(ENCODER_STOPPED);
            pClient->m_bStopConfirmed = false;
            std::unique_ptr<StopDelivery> pDelivery(new StopDelivery());
            pDelivery->hProxy = pClient->GetProxyWindow();
            pDelivery->hOwner = pClient->OwnerWindow();
            pDelivery->nEncoderId = pClient->GetEncoderId();
            pDelivery->hProcess = NULL;
            if (pClient->GetProcessHandle())
                ::DuplicateHandle(::GetCurrentProcess(), pClient->GetProcessHandle(), ::GetCurrentProcess(),
                                  &pDelivery->hProcess, 0, FALSE, DUPLICATE_SAME_ACCESS);
            memset(&pDelivery->record, 0, sizeof(pDelivery->record));
            pDelivery->record.hdr.nType = PROXY_STOP;
            deliveries.push_back(std::move(pDelivery));
        }
    }
    for (std::unique_ptr<StopDelivery>& pDelivery : deliveries)
    {
        HANDLE hThread = ::CreateThread(NULL, 0, DeliverStop, pDelivery.get(), 0, NULL);
        if (hThread != NULL)
        {
            pDelivery.release(); // the thread's now
            ::CloseHandle(hThread);
            continue;
        }
        // No thread for it: this thread delivers it, as every stop was once delivered.
        LogPrintf(LOG_LEVEL_ERROR, _T("No thread to deliver the stop to encoder proxy id:%d, error %lu\n"),
                  pDelivery->nEncoderId, ::GetLastError());
        DeliverStop(pDelivery.release());
    }
}

std::vector<std::pair<int, int>> CEncoderProxyPool::TakeUnconfirmedStops()
{
    std::vector<std::pair<int, int>> unconfirmed;
    CSingleLock lock(&m_lock, TRUE);
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
    {
        if (pClient->GetState() != ENCODER_STOPPED || pClient->m_bStopConfirmed.exchange(true)) continue;
        unconfirmed.push_back(std::make_pair(pClient->GetTaskId(), pClient->GetEncoderId()));
    }
    return unconfirmed;
}

std::vector<CEncoderProxyPool::StalledConversion> CEncoderProxyPool::EndStalledConversions(ULONGLONG nBoundMs)
{
    std::vector<StalledConversion> ended;
    // The time since the judge's last look counts only as far as the judge itself ran: a look that
    // comes late says that it slept (the program stopped, its thread held), and then so did the
    // taking of every report.
    const ULONGLONG tNow = ::GetTickCount64();
    const ULONGLONG nGap = m_tLastJudged != 0 ? tNow - m_tLastJudged : 0;
    m_tLastJudged = tNow;
    const ULONGLONG nCounted = std::min<ULONGLONG>(nGap, PROGRESS_JUDGE_TICK_BOUND_MS);
    CSingleLock lock(&m_lock, TRUE);
    bool bConverting = false;
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
    {
        if (pClient->GetState() != ENCODER_CONVERTING) continue;
        bConverting = true;
        pClient->CountJudgedTime(nCounted);
    }
    if (bConverting && nGap > PROGRESS_JUDGE_TICK_BOUND_MS)
        LogPrintf(LOG_LEVEL_INFO,
                  _T("The judge of the conversions' progress looked again after %I64u ms: %I64u ms of it counted ")
                  _T("(the judge tick bound), the rest it slept\n"),
                  nGap, nCounted);
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
    {
        if (pClient->GetState() != ENCODER_CONVERTING) continue;
        // A step with a bound of its own ends by it, with the encoder's reason, first.
        const unsigned nStepBoundMs = pClient->GetStepBoundMs();
        const ULONGLONG nBound =
            nStepBoundMs != 0 ? std::max<ULONGLONG>(nBoundMs, nStepBoundMs + STEP_REPORT_MARGIN_MS) : nBoundMs;
        const ULONGLONG nStalled = pClient->AwakeMsWithoutProgress();
        if (nStalled < nBound) continue;
        // A running encoder reports several times a second, and one that stops with its tool stops
        // reporting at about the time its progress stops: a few of its last reports can come after
        // its last progress, so "nothing for the whole bound" would tell it by a fraction of a
        // second. Half the bound still leaves a live encoder on a loaded machine seconds of lateness.
        const ULONGLONG nQuiet = pClient->AwakeMsWithoutReport();
        const bool bSilent = nQuiet >= nBound / 2;
        CString silence;
        if (bSilent) silence.Format(_T(" and its encoder sent nothing for %I64u s"), nQuiet / 1000);
        CString stepBound;
        if (nBound != nBoundMs) stepBound.Format(_T(", its step's own bound %u s"), nStepBoundMs / 1000);
        LogPrintf(LOG_LEVEL_ERROR,
                  _T("Encoder proxy id:%d: the conversion of row %d made no progress for %I64u s (Encoder Silence ")
                  _T("Seconds: %I64u s%s)%s, ended\n"),
                  pClient->GetEncoderId(), pClient->GetTaskId(), nStalled / 1000, nBoundMs / 1000,
                  static_cast<LPCTSTR>(stepBound),
                  bSilent ? static_cast<LPCTSTR>(silence) : _T(" while its encoder answered"));
        pClient->SetState(ENCODER_CRASHED);
        // A stopped process cannot answer: it is terminated, not asked.
        pClient->EndProcess(FALSE);
        ended.push_back(StalledConversion{pClient->GetTaskId(), pClient->GetEncoderId(), bSilent});
    }
    return ended;
}

BOOL CEncoderProxyPool::EndUntakenTask(int nEncoderId, BOOL* pbEnded)
{
    HANDLE hProcess = NULL;
    {
        CSingleLock lock(&m_lock, TRUE);
        for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
        {
            if (pClient->GetEncoderId() != nEncoderId) continue;
            pClient->SetState(ENCODER_CRASHED);
            if (pClient->GetProcessHandle())
                ::DuplicateHandle(::GetCurrentProcess(), pClient->GetProcessHandle(), ::GetCurrentProcess(), &hProcess,
                                  0, FALSE, DUPLICATE_SAME_ACCESS);
            break;
        }
    }
    BOOL bEnded = TRUE;
    if (hProcess)
    {
        ::TerminateProcess(hProcess, 0);
        // The handle says when the process is gone; the bound only keeps this thread from waiting
        // for ever on a system that never says it (outside the lock: replies go on meanwhile).
        bEnded = ::WaitForSingleObject(hProcess, ENCODER_END_BOUND_MS) == WAIT_OBJECT_0;
        ::CloseHandle(hProcess);
    }
    if (!bEnded)
        LogPrintf(LOG_LEVEL_ERROR, _T("Encoder proxy id:%d not seen to end within %u ms (the encoder end bound)\n"),
                  nEncoderId, ENCODER_END_BOUND_MS);
    if (pbEnded != NULL) *pbEnded = bEnded;
    return OnEncoderFinished(nEncoderId, FALSE) && bEnded;
}

CString CEncoderProxyPool::GetFailureText(int nEncoderId)
{
    CSingleLock lock(&m_lock, TRUE);
    for (const std::unique_ptr<EncoderProxyClient>& pClient : m_clients)
        if (pClient->GetEncoderId() == nEncoderId) return pClient->GetFailureText();
    return CString();
}

void CEncoderProxyPool::DispatchProxyReply(const struCProxyRecord* pRecord)
{
    if (!pRecord) return;
    EncoderProxyClient* pClient = NULL;
    {
        CSingleLock lock(&m_lock, TRUE);
        for (const std::unique_ptr<EncoderProxyClient>& pCandidate : m_clients)
            if (pCandidate->GetEncoderId() == pRecord->hdr.nEncoderId) pClient = pCandidate.get(); // the last one
        // A process being attached may answer before it joins the clients, and a spare's
        // process logs too.
        for (const std::vector<std::unique_ptr<EncoderProxyClient>>* pList : {&m_starting, &m_spare})
            for (const std::unique_ptr<EncoderProxyClient>& pCandidate : *pList)
                if (!pClient && pCandidate->GetEncoderId() == pRecord->hdr.nEncoderId) pClient = pCandidate.get();
        if (pClient) ++pClient->m_nUsers;
    }
    if (!pClient)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Get Bad encoder proxy info encoder id:%d, event type:%d\n"),
                  pRecord->hdr.nEncoderId, pRecord->hdr.nType);
        return;
    }
    // The owner's handlers may remove this very client (a finished conversion is replaced at
    // once); it is then deleted when this reply lets go of it.
    OnProxyReply(pClient, pRecord);
    ReleaseClient(pClient);
}

BOOL CEncoderProxyPool::DispatchProxyReply(const COPYDATASTRUCT* pData)
{
    if (!pData || !pData->lpData || pData->cbData < sizeof(struCProxyRecord)) return FALSE;
    DispatchProxyReply(static_cast<const struCProxyRecord*>(pData->lpData));
    return TRUE;
}

BOOL CEncoderProxyPool::HoldsEncoderOf(const COPYDATASTRUCT* pData)
{
    if (!pData || !pData->lpData || pData->cbData < sizeof(struCProxyRecord)) return FALSE;
    const int nEncoderId = static_cast<const struCProxyRecord*>(pData->lpData)->hdr.nEncoderId;
    CSingleLock lock(&m_lock, TRUE);
    for (const std::vector<std::unique_ptr<EncoderProxyClient>>* pList : {&m_clients, &m_starting, &m_spare})
        for (const std::unique_ptr<EncoderProxyClient>& pClient : *pList)
            if (pClient->GetEncoderId() == nEncoderId) return TRUE;
    return FALSE;
}
