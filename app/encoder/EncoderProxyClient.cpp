#include "app/encoder/EncoderProxyClient.h"
#include "core/AppSetting.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "protocol/Bounds.h"
#include "protocol/ProbeBound.h"

DWORD EncoderProxyClient::s_nStartupTimeoutMs = ENCODER_START_BOUND_MS;
DWORD EncoderProxyClient::s_nSendTimeoutMs = RECORD_SEND_BOUND_MS;
// The encoder answers or gives a probe up within the shared bound; the wait covers it.
DWORD EncoderProxyClient::s_nRequestTimeoutMs = (PROBE_BOUND_SECONDS + PROBE_ANSWER_MARGIN_SECONDS) * 1000;

namespace
{

HANDLE CreateIdEvent(LPCTSTR lpszBase, int nId)
{
    TCHAR szName[128];
    _snwprintf(szName, 127, ENCODER_PROXY_EVENT_NAME_FORMAT, lpszBase, nId);
    szName[127] = 0;
    return ::CreateEventW(NULL, FALSE, FALSE, szName);
}

struct FindProxyWindowData
{
    DWORD dwProcessId;
    HWND hFound;
};

// The encoder's lines that say why a conversion failed: its own failure line and the tool's
// words it relays.
bool IsFailureLine(LPCTSTR lpszText)
{
    return wcsstr(lpszText, L"conversion failed") != NULL || wcsstr(lpszText, L"EncoderProxy: ffmpeg: ") != NULL;
}

// What a process's report of a failure means, in words: the request, the playback or the
// conversion failed, the last with the process's own reason (the newest of its failure lines).
CString ReportedFailureLine(int nEncoderId, int nState, int nTaskId, const CString& strFailureText)
{
    CString line;
    if (nState == ENCODER_WAITING)
    {
        line.Format(_T("Encoder id:%d reported that the request it was answering failed\n"), nEncoderId);
        return line;
    }
    if (nState == ENCODER_PLAYING || nState == ENCODER_PLAY_PAUSED)
    {
        line.Format(_T("Encoder id:%d reported that the preview playback failed\n"), nEncoderId);
        return line;
    }
    const CString lead = _T("conversion failed: ");
    int at = -1;
    for (int next = strFailureText.Find(lead); next >= 0; next = strFailureText.Find(lead, next + 1)) at = next;
    CString reason = at >= 0 ? strFailureText.Mid(at + lead.GetLength()) : CString();
    const int end = reason.Find(_T('\n'));
    if (end >= 0) reason = reason.Left(end);
    reason.TrimRight();
    if (reason.IsEmpty())
        line.Format(_T("Encoder id:%d reported that the conversion of row %d failed, without saying why\n"), nEncoderId,
                    nTaskId);
    else
        line.Format(_T("Encoder id:%d reported that the conversion of row %d failed: %s\n"), nEncoderId, nTaskId,
                    (LPCTSTR)reason);
    return line;
}

} // namespace

BOOL CALLBACK FindProxyWindowProc(HWND hWnd, LPARAM lParam)
{
    FindProxyWindowData* pData = reinterpret_cast<FindProxyWindowData*>(lParam);
    DWORD dwProcessId = 0;
    ::GetWindowThreadProcessId(hWnd, &dwProcessId);
    if (dwProcessId != pData->dwProcessId) return TRUE;
    TCHAR szText[64] = {0};
    ::GetWindowTextW(hWnd, szText, 63);
    if (wcscmp(szText, ENCODER_PROXY_WINDOW_TEXT) != 0) return TRUE;
    pData->hFound = hWnd;
    return FALSE;
}

EncoderProxyClient::EncoderProxyClient(CWnd* pOwner, int nEncoderId)
    : m_hProxyWnd(NULL), m_nState(ENCODER_IDLE), m_pOwner(pOwner), m_nEncoderId(nEncoderId), m_nTaskId(-1),
      m_nPlayerParam(0), m_bMediaInfoArrived(false), m_bGrabDone(false), m_bSnapshotArrived(false), m_nUsers(0),
      m_tCreated(0), m_nStartResult(0), m_nAttachMisses(0), m_bReplaced(false), m_nAwakeWithoutReport(0),
      m_nAwakeWithoutProgress(0), m_nStepBoundMs(0), m_fLastFraction(-1.0f), m_nLastFrames(-1), m_nLastStage(-1),
      m_nLastSteps(0), m_pPoolClosing(NULL), m_nLastOutcome(REQUEST_ANSWERED), m_bStopConfirmed(false)
{
    // The per-id events exist before the process starts, unsignalled.
    m_hCheckMediaComplete = CreateIdEvent(ENCODER_PROXY_CHECK_MEDIA_EVENT, nEncoderId);
    m_hGrabImageComplete = CreateIdEvent(ENCODER_PROXY_GRAB_IMAGE_EVENT, nEncoderId);
    m_hCaptureComplete = CreateIdEvent(ENCODER_PROXY_CAPTURE_EVENT, nEncoderId);
    m_hError = CreateIdEvent(ENCODER_PROXY_ERROR_EVENT, nEncoderId);
    m_hStartup = ::CreateEventW(NULL, FALSE, FALSE, ENCODER_PROXY_STARTUP_EVENT);
    if (m_hStartup) ::ResetEvent(m_hStartup);
    memset(&m_record, 0, sizeof(m_record));
    memset(&m_processInfo, 0, sizeof(m_processInfo));
}

EncoderProxyClient::~EncoderProxyClient()
{
    EndProcess();
    if (m_processInfo.hProcess) ::CloseHandle(m_processInfo.hProcess);
    if (m_processInfo.hThread) ::CloseHandle(m_processInfo.hThread);
    memset(&m_record, 0, sizeof(m_record));
    memset(&m_processInfo, 0, sizeof(m_processInfo));
    HANDLE handles[] = {m_hCheckMediaComplete, m_hGrabImageComplete, m_hCaptureComplete, m_hError, m_hStartup};
    for (HANDLE h : handles)
        if (h) ::CloseHandle(h);
    m_nTaskId = -1;
}

HWND EncoderProxyClient::OwnerWindow() const { return m_pOwner ? m_pOwner->GetSafeHwnd() : NULL; }

void EncoderProxyClient::EndProcess(BOOL bWait)
{
    if (m_processInfo.hProcess && ::WaitForSingleObject(m_processInfo.hProcess, 0) == WAIT_TIMEOUT)
    {
        ::TerminateProcess(m_processInfo.hProcess, 0);
        // A process ended by the system goes at once; the bound only keeps this thread from
        // waiting for ever on a system that never says so. The handle stays, and whoever holds the
        // client looks at it again (the pool waits for its ending clients when it is emptied).
        if (bWait) ::WaitForSingleObject(m_processInfo.hProcess, ENCODER_END_BOUND_MS);
    }
    m_hProxyWnd = NULL;
}

BOOL EncoderProxyClient::CreateEncoderProcess()
{
    // The bare command line: the platform finds "EncoderProxy.exe" by its search order.
    TCHAR szCommandLine[64];
    wcscpy(szCommandLine, ENCODER_PROXY_EXE);
    STARTUPINFOW startup;
    ::GetStartupInfoW(&startup);
    startup.cb = sizeof(startup);
    startup.dwFlags |= STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    if (!::CreateProcessW(NULL, szCommandLine, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &m_processInfo))
    {
        memset(&m_processInfo, 0, sizeof(m_processInfo));
        return FALSE;
    }
    m_tCreated = ::GetTickCount64();
    m_nStartResult = 0;
    return TRUE;
}

int EncoderProxyClient::PollStarted()
{
    if (m_nStartResult != 0) return m_nStartResult;
    // The start-up event is shared by every encoder process, so another starting process may
    // take its signal: the window itself is what tells that this one is up.
    FindProxyWindowData data = {m_processInfo.dwProcessId, NULL};
    ::EnumThreadWindows(m_processInfo.dwThreadId, FindProxyWindowProc, reinterpret_cast<LPARAM>(&data));
    if (data.hFound)
    {
        m_hProxyWnd = data.hFound;
        return m_nStartResult = 1;
    }
    if (!m_processInfo.hProcess || ::WaitForSingleObject(m_processInfo.hProcess, 0) == WAIT_OBJECT_0)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Encoder proxy %d ended before its window was found\n"), m_nEncoderId);
        return m_nStartResult = -1;
    }
    if (::GetTickCount64() - m_tCreated > s_nStartupTimeoutMs)
    {
        LogPrintf(LOG_LEVEL_INFO,
                  _T("Encoder proxy %d: no window after %u ms (the encoder start bound), process ended\n"),
                  m_nEncoderId, s_nStartupTimeoutMs);
        EndProcess();
        return m_nStartResult = -1;
    }
    return 0;
}

BOOL EncoderProxyClient::StartProcess(BOOL& bCreateFailed, const volatile LONG* pStop)
{
    bCreateFailed = !CreateEncoderProcess();
    if (bCreateFailed) return FALSE;
    for (;;)
    {
        HANDLE handles[2] = {m_hStartup, m_processInfo.hProcess};
        ::WaitForMultipleObjects(m_hStartup ? 2 : 1, m_hStartup ? handles : handles + 1, FALSE, 50);
        const int result = PollStarted();
        if (result != 0) return result > 0;
        if ((pStop != NULL && *pStop) || PoolClosing())
        {
            EndProcess();
            return FALSE;
        }
    }
}

BOOL EncoderProxyClient::SendCommand(BOOL bRequireWindow)
{
    if (!m_hProxyWnd) return FALSE;
    if (bRequireWindow && !::IsWindow(m_hProxyWnd)) return FALSE;
    COPYDATASTRUCT data;
    data.dwData = 0;
    data.cbData = static_cast<DWORD>(sizeof(struCProxyRecord));
    data.lpData = &m_record;
    // The process only copies the record in its handler; the bound keeps a hung process from
    // holding this thread. Not SMTO_ABORTIFHUNG: the system calls a thread hung when it has not
    // asked for a message for five seconds, and a process just started on a busy machine can have
    // made its window before its thread first asks. The attach sent at once would then fail at
    // once, and the process would never be told whose it is.
    const ULONGLONG tSent = ::GetTickCount64();
    m_nAwakeWithoutReport = 0;
    // A new task, and a pause or its end, start the count of a conversion's progress afresh.
    if (m_record.hdr.nType == PROXY_CONVERT || m_record.hdr.nType == PROXY_PAUSE)
    {
        m_nAwakeWithoutProgress = 0;
        if (m_record.hdr.nType == PROXY_CONVERT)
        {
            m_nStepBoundMs = 0;
            m_nLastSteps = 0;
        }
    }
    DWORD_PTR dwResult = 0;
    if (::SendMessageTimeoutW(m_hProxyWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(OwnerWindow()),
                              reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, s_nSendTimeoutMs, &dwResult) != 0)
        return TRUE;
    // A window that is gone fails the send at once; only a wait as long as the bound is the bound's.
    if (::GetTickCount64() - tSent >= s_nSendTimeoutMs)
        LogPrintf(LOG_LEVEL_INFO, _T("Encoder proxy %d: record %d not taken within %u ms (the record send bound)\n"),
                  m_nEncoderId, m_record.hdr.nType, s_nSendTimeoutMs);
    return FALSE;
}

BOOL EncoderProxyClient::SendRecord() { return SendCommand(FALSE); }

void EncoderProxyClient::NoteProgress(const struCProgressRecord& report)
{
    // Progress is a new fraction, frame count or stage (a sub-state, or a state such as a pause's
    // end); a report that only repeats the last one says that the encoder answers, not that its
    // tool converts.
    // The encoder's own copying (a remux into parts) has no measure of its own: it reports only from
    // inside its copy loop, so each of its reports is progress. Before and after its tool runs the
    // encoder counts its steps (each input probed, the tool's start, each check of the output): a
    // grown count is progress too, so that preparing many inputs is never taken for a stall.
    const int stage = (report.nItem + 2) * 1024 + report.nState * 16 + report.nSubState;
    // The step under way, and its own bound, as the latest report says (a repeated one as well).
    m_nStepBoundMs = report.nStepBoundMs;
    if (report.fFraction == m_fLastFraction && report.nFrames == m_nLastFrames && stage == m_nLastStage &&
        report.nSteps == m_nLastSteps && report.nSubState != CONVERT_REMUXING)
        return;
    m_fLastFraction = report.fFraction;
    m_nLastFrames = report.nFrames;
    m_nLastStage = stage;
    m_nLastSteps = report.nSteps;
    m_nAwakeWithoutProgress = 0;
}

void EncoderProxyClient::CountJudgedTime(ULONGLONG nAwakeMs)
{
    m_nAwakeWithoutReport += nAwakeMs;
    m_nAwakeWithoutProgress += nAwakeMs;
}

BOOL SendProxyAttach(EncoderProxyClient* pClient)
{
    if (!pClient || !::IsWindow(pClient->m_hProxyWnd)) return FALSE;
    DWORD dwOwnerProcess = 0;
    HWND hOwner = pClient->OwnerWindow();
    if (hOwner) ::GetWindowThreadProcessId(hOwner, &dwOwnerProcess);
    if (!dwOwnerProcess) dwOwnerProcess = ::GetCurrentProcessId();
    memset(&pClient->m_record, 0, sizeof(pClient->m_record));
    pClient->m_record.hdr.nType = PROXY_ATTACH;
    pClient->m_record.attach.nOwnerProcessId = static_cast<int>(dwOwnerProcess);
    pClient->m_record.attach.nEncoderId = pClient->m_nEncoderId;
    return pClient->SendCommand(TRUE);
}

BOOL EncoderProxyClient::WaitForRequest(HANDLE hComplete, const std::atomic<bool>& bAnswered, LPCTSTR lpszWhat,
                                        const volatile LONG* pStop)
{
    ULONGLONG tStart = ::GetTickCount64();
    m_nLastOutcome = REQUEST_FAILED;
    for (;;)
    {
        if (::WaitForSingleObject(hComplete, 50) == WAIT_OBJECT_0 && bAnswered) break;
        if (bAnswered) break;
        // A closing pool ends the process it cancels: the flag is set before the process is
        // ended, so an end seen before a second look at the flag is the close's, not a crash.
        const auto cancelled = [&]
        {
            if (!(pStop != NULL && *pStop) && !PoolClosing()) return false;
            LogPrintf(LOG_LEVEL_INFO, _T("Encoder proxy %d: %s cancelled\n"), m_nEncoderId, lpszWhat);
            m_nLastOutcome = REQUEST_UNFINISHED;
            return true;
        };
        if (cancelled()) return FALSE;
        if (::WaitForSingleObject(m_hError, 0) == WAIT_OBJECT_0) return FALSE;
        if (!m_processInfo.hProcess || ::WaitForSingleObject(m_processInfo.hProcess, 0) == WAIT_OBJECT_0)
        {
            if (cancelled()) return FALSE;
            LogPrintf(LOG_LEVEL_INFO, _T("Encoder proxy %d ended during %s\n"), m_nEncoderId, lpszWhat);
            return FALSE;
        }
        if (::GetTickCount64() - tStart > s_nRequestTimeoutMs)
        {
            LogPrintf(LOG_LEVEL_INFO,
                      _T("Encoder proxy %d: no answer to %s after %u ms (the probe bound and its margin)\n"),
                      m_nEncoderId, lpszWhat, s_nRequestTimeoutMs);
            m_nLastOutcome = REQUEST_UNFINISHED;
            return FALSE;
        }
        PumpMessages();
    }
    m_nLastOutcome = REQUEST_ANSWERED;
    return TRUE;
}

BOOL EncoderProxyClient::CheckMediaFile(LPCTSTR lpszMediaPath, LPCTSTR lpszSecondPath, struCMediaInfo** ppInfo,
                                        const volatile LONG* pStop)
{
    m_nState = ENCODER_WAITING;
    // Only the reply handler signals completion; a signal left from an earlier request must not
    // answer this one.
    ::ResetEvent(m_hCheckMediaComplete);
    ::ResetEvent(m_hError);
    m_bMediaInfoArrived = false;
    memset(&m_record, 0, sizeof(m_record));
    m_record.hdr.nType = PROXY_CHECK_MEDIA;
    SetRecordText(m_record.checkMedia.szMediaFile, lpszMediaPath);
    SetRecordText(m_record.checkMedia.szOutputFolder, g_appSetting.m_szOutputFolder);
    SetRecordText(m_record.checkMedia.szSecondPath, lpszSecondPath);
    m_nLastOutcome = REQUEST_FAILED;
    {
        CSingleLock lock(&m_probeLock, TRUE);
        m_strGivenUpLines.Empty();
        m_strProbeGivenUp.Empty();
    }
    if (!SendCommand(FALSE))
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Encoder proxy %d did not take the probe of %s\n"), m_nEncoderId, lpszMediaPath);
        return FALSE;
    }
    if (!WaitForRequest(m_hCheckMediaComplete, m_bMediaInfoArrived, _T("a probe"), pStop))
    {
        // The process logs why it gives a probe up before it signals its error.
        if (m_nLastOutcome == REQUEST_FAILED)
        {
            CSingleLock lock(&m_probeLock, TRUE);
            const std::wstring file = lpszMediaPath != NULL ? lpszMediaPath : L"";
            int start = 0;
            while (start < m_strGivenUpLines.GetLength() && m_strProbeGivenUp.IsEmpty())
            {
                int end = m_strGivenUpLines.Find(_T('\n'), start);
                if (end < 0) end = m_strGivenUpLines.GetLength();
                const std::wstring line = (LPCTSTR)m_strGivenUpLines.Mid(start, end - start);
                m_strProbeGivenUp = ProbeGivenUpReason(line, file).c_str();
                start = end + 1;
            }
            if (!m_strProbeGivenUp.IsEmpty()) m_nLastOutcome = REQUEST_UNFINISHED;
        }
        return FALSE;
    }
    if (ppInfo) *ppInfo = &m_record.mediaInfo.info;
    return TRUE;
}

CString EncoderProxyClient::GetProbeGivenUpReason() const
{
    CSingleLock lock(&m_probeLock, TRUE);
    return m_strProbeGivenUp;
}

BOOL EncoderProxyClient::GrabMediaImage(LPCTSTR lpszMediaPath, LPCTSTR lpszImagePath, double dSeconds)
{
    m_nState = ENCODER_WAITING;
    ::ResetEvent(m_hGrabImageComplete);
    ::ResetEvent(m_hError);
    m_bGrabDone = false;
    memset(&m_record, 0, sizeof(m_record));
    m_record.hdr.nType = PROXY_GRAB_IMAGE;
    SetRecordText(m_record.grab.szMediaFile, lpszMediaPath);
    SetRecordText(m_record.grab.szImageFile, lpszImagePath);
    SetRecordText(m_record.grab.szTempFolder, (LPCTSTR)g_appSetting.m_strTempFolder);
    m_record.grab.dTime = dSeconds;
    LogPrintf(LOG_LEVEL_INFO, _T("GrabMediaImage temp folder %s.\n"), (LPCTSTR)g_appSetting.m_strTempFolder);
    BOOL bDone = SendCommand(FALSE) && WaitForRequest(m_hGrabImageComplete, m_bGrabDone, _T("a grab"));
    if (!bDone) LogPrintf(LOG_LEVEL_ERROR, _T("Grab media file image:%s, proxy crashed\n"), lpszMediaPath);
    return bDone;
}

BOOL EncoderProxyClient::CaptureScreenShot(CString& strPath)
{
    ::ResetEvent(m_hCaptureComplete);
    ::ResetEvent(m_hError);
    m_bSnapshotArrived = false;
    memset(&m_record, 0, sizeof(m_record));
    m_record.hdr.nType = PROXY_PLAYER_CONTROL;
    m_record.control.nControlCode = PLAYER_CAPTURE;
    m_record.control.fSeconds = 0.0f;
    BOOL bSent = SendCommand(FALSE);
    m_nState = ENCODER_PLAYING;
    BOOL bDone = bSent && WaitForRequest(m_hCaptureComplete, m_bSnapshotArrived, _T("a capture"));
    strPath = m_strLastSnapshot;
    return bDone;
}

void OnProxyReply(EncoderProxyClient* pClient, const struCProxyRecord* pRecord)
{
    if (!pClient || !pRecord) return;
    HWND hOwner = pClient->OwnerWindow();
    struCProgressInfo progress;
    memset(&progress, 0, sizeof(progress));
    pClient->m_nAwakeWithoutReport = 0;
    // An encoder sends the reply that ends its conversion again when it was not taken in time (and
    // under Wine a send that timed out may have been taken all the same): a conversion ends once.
    const int nType = pRecord->hdr.nType;
    const int nStateNow = pClient->m_nState;
    if ((nType == PROXY_FINISHED || nType == PROXY_EXCEPTION) &&
        (nStateNow == ENCODER_FINISHED || nStateNow == ENCODER_CRASHED))
    {
        LogPrintf(LOG_LEVEL_INFO,
                  _T("Encoder proxy id:%d: the end of its conversion told again (record %d), taken once\n"),
                  pClient->m_nEncoderId, nType);
        return;
    }
    switch (pRecord->hdr.nType)
    {
        case PROXY_MEDIA_INFO:
            memcpy(&pClient->m_record, pRecord, sizeof(struCProxyRecord));
            TerminateReplyTexts(pClient->m_record);
            pClient->m_bMediaInfoArrived = true;
            ::SetEvent(pClient->m_hCheckMediaComplete);
            break;
        case PROXY_PROGRESS:
            // A report the process sent before it took the stop can arrive after it: the stop
            // stands, or the job would wait for a conversion that has ended and the row would
            // show it running again.
            if (pClient->m_nState == ENCODER_STOPPED && pRecord->progress.nState != ENCODER_STOPPED) break;
            pClient->NoteProgress(pRecord->progress);
            pClient->m_nState = pRecord->progress.nState;
            if (pRecord->progress.nState == ENCODER_STOPPED) pClient->m_bStopConfirmed = true;
            if (pRecord->progress.nItem == -1 || pRecord->progress.nItem == -2)
            {
                progress.nRow = pClient->m_nTaskId;
                progress.nOrdinal = 0;
            }
            else
            {
                progress.nRow = -3;
                progress.nOrdinal = pRecord->progress.nItem;
            }
            progress.nEncoderId = pClient->m_nEncoderId;
            progress.nState = pRecord->progress.nState;
            progress.nSubState = pRecord->progress.nSubState;
            progress.fPercent = pRecord->progress.fFraction * 100.0f;
            progress.nFrames = pRecord->progress.nFrames;
            ::SendMessageW(hOwner, WM_ENCODER_PROGRESS, reinterpret_cast<WPARAM>(&progress), 0);
            break;
        case PROXY_FINISHED:
            if (pClient->m_nState != ENCODER_STOPPED)
                pClient->m_nState = ENCODER_FINISHED;
            else
                pClient->m_bStopConfirmed = true;
            progress.nRow = pClient->m_nTaskId;
            progress.nEncoderId = pClient->m_nEncoderId;
            progress.nState = pClient->m_nState;
            ::SendMessageW(hOwner, WM_ENCODER_PROGRESS, reinterpret_cast<WPARAM>(&progress), 0);
            break;
        case PROXY_ITEM_DONE:
            progress.nRow = -3;
            progress.nOrdinal = pRecord->itemDone.nOrdinal;
            progress.nEncoderId = pClient->m_nEncoderId;
            progress.nState = ENCODER_ITEM_DONE;
            ::SendMessageW(hOwner, WM_ENCODER_PROGRESS, reinterpret_cast<WPARAM>(&progress), 0);
            break;
        case PROXY_EXCEPTION:
        {
            int nState = pClient->m_nState;
            // Its lines, taken before this reply, say why; written literally, never as a format.
            LogPrintf(LOG_LEVEL_INFO, _T("%s"),
                      (LPCTSTR)ReportedFailureLine(pClient->m_nEncoderId, nState, pClient->m_nTaskId,
                                                   pClient->m_strFailureText));
            if (nState == ENCODER_WAITING)
            {
                ::SetEvent(pClient->m_hError);
            }
            else if (nState == ENCODER_PLAYING || nState == ENCODER_PLAY_PAUSED)
            {
                ::SendMessageW(hOwner, WM_PLAYER_FAILED, 0, 0);
            }
            else
            {
                pClient->m_nState = ENCODER_CRASHED;
                progress.nRow = pClient->m_nTaskId;
                progress.nEncoderId = pClient->m_nEncoderId;
                progress.nState = ENCODER_CRASHED;
                ::SendMessageW(hOwner, WM_ENCODER_PROGRESS, reinterpret_cast<WPARAM>(&progress), 0);
            }
            break;
        }
        case PROXY_LOG_TEXT:
        {
            // Written literally, never used as a format; forced to end within the record.
            std::unique_ptr<struCProxyRecord> pCopy(new struCProxyRecord(*pRecord));
            TerminateReplyTexts(*pCopy);
            LogPrintf(LOG_LEVEL_ENCODER, _T("%s"), pCopy->logText.szText);
            if (wcsncmp(pCopy->logText.szText, PROBE_GIVEN_UP_LEAD, wcslen(PROBE_GIVEN_UP_LEAD)) == 0)
            {
                CSingleLock lock(&pClient->m_probeLock, TRUE);
                pClient->m_strGivenUpLines += pCopy->logText.szText;
            }
            if (IsFailureLine(pCopy->logText.szText))
            {
                pClient->m_strFailureText += pCopy->logText.szText;
                // The newest lines tell why; a long account keeps its end.
                const int kKeptChars = 8192;
                if (pClient->m_strFailureText.GetLength() > kKeptChars)
                    pClient->m_strFailureText = pClient->m_strFailureText.Right(kKeptChars);
            }
            break;
        }
        case PROXY_GRAB_DONE:
            pClient->m_bGrabDone = true;
            ::SetEvent(pClient->m_hGrabImageComplete);
            break;
        case PROXY_PLAYER_REPORT:
        {
            memcpy(&pClient->m_record, pRecord, sizeof(struCProxyRecord));
            TerminateReplyTexts(pClient->m_record);
            struCPlayerInfo info;
            memset(&info, 0, sizeof(info));
            info.nTaskId = pClient->m_nTaskId;
            info.nEncoderId = pClient->m_nEncoderId;
            info.nResult = pClient->m_record.playerReport.nResult;
            info.dPosition = pClient->m_record.playerReport.dPosition;
            wcsncpy(info.szSnapshotPath, pClient->m_record.playerReport.szSnapshotPath, 259);
            ::SendMessageW(hOwner, WM_PLAYER_REPORT, reinterpret_cast<WPARAM>(&info), 0);
            // The client is still alive here: the pool defers deleting a client inside a reply.
            if (info.nResult == PLAYER_REPORT_SNAPSHOT)
            {
                pClient->m_strLastSnapshot = info.szSnapshotPath;
                pClient->m_bSnapshotArrived = true;
                ::SetEvent(pClient->m_hCaptureComplete);
            }
            break;
        }
        default: break;
    }
}
