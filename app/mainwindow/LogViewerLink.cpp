// The main window's link to the log viewer process: it starts the viewer, finds its window, and
// is the log's sink from then until the closing line has been written. A late viewer is waited
// for; once its process has ended, this program writes the log file itself.
#include "app/mainwindow/ReelmillDlg.h"
#include "app/services/StartupTrace.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "protocol/LogFileLine.h"

namespace
{

const DWORD kWaitSliceMs = 50;

// Waits in 50 ms slices (without dispatching messages) for the event; gives up when the viewer
// process ends, the cancel event (when given) is set, or the time is over. TRUE when the event
// was signalled.
BOOL WaitForViewer(HANDLE hEvent, HANDLE hProcess, DWORD boundMs, HANDLE hCancel = NULL)
{
    if (hEvent == NULL) return FALSE;
    HANDLE handles[3] = {hEvent, hProcess, hCancel};
    DWORD count = 1;
    if (hProcess != NULL) count = 2;
    if (hProcess != NULL && hCancel != NULL) count = 3;
    // Bounded by the clock, not by the number of slices: a loaded machine stretches each slice.
    const ULONGLONG deadline = ::GetTickCount64() + boundMs;
    while (::GetTickCount64() < deadline)
    {
        DWORD result = ::WaitForMultipleObjects(count, handles, FALSE, kWaitSliceMs);
        if (result == WAIT_OBJECT_0) return TRUE;
        if (result == WAIT_OBJECT_0 + 1 || result == WAIT_OBJECT_0 + 2 || result == WAIT_FAILED)
            return ::WaitForSingleObject(hEvent, 0) == WAIT_OBJECT_0;
    }
    return FALSE;
}

BOOL ProcessEnded(HANDLE hProcess) { return hProcess != NULL && ::WaitForSingleObject(hProcess, 0) == WAIT_OBJECT_0; }

// Ends the viewer's process unless it has ended already; TRUE once it is seen to have ended (the
// wait for that is bounded).
BOOL EndViewer(HANDLE hProcess)
{
    if (hProcess == NULL) return FALSE;
    if (ProcessEnded(hProcess)) return TRUE;
    ::TerminateProcess(hProcess, 1);
    return ::WaitForSingleObject(hProcess, CreelmillDlg::kLogViewerEndBoundMs) == WAIT_OBJECT_0;
}

// Ends a viewer the program gave up on (no window, no end signal in time), so that no viewer
// process is left behind, and forgets it.
void EndViewerProcess(PROCESS_INFORMATION& process)
{
    EndViewer(process.hProcess);
    if (process.hProcess != NULL) ::CloseHandle(process.hProcess);
    if (process.hThread != NULL) ::CloseHandle(process.hThread);
    ZeroMemory(&process, sizeof(process));
}

// One line appended to the log file by the program, in the viewer's form.
void AppendToLogFile(int nLevel, LPCTSTR lpszText)
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    AppendLogFileLine(std::wstring(GetAppFolder()) + LOG_FILE_FOLDER, LogFileLine(nLevel, lpszText, now));
}

} // namespace

// Called by the log's own thread, one line at a time, so the one record needs no lock of its own;
// a send that waits for the viewer holds up no thread that logs.
void CreelmillDlg::WriteLogLine(int nLevel, LPCTSTR lpszText)
{
    m_logRecord.m_nLevel = nLevel;
    ZeroMemory(m_logRecord.m_szText, sizeof(m_logRecord.m_szText));
    lstrcpynW(m_logRecord.m_szText, lpszText, LOG_TEXT_CHARS); // at most 5,119 characters
    SendLogRecord();
}

void CreelmillDlg::SendLogRecord()
{
    if (m_bLogWrittenHere)
    {
        AppendToLogFile(m_logRecord.m_nLevel, m_logRecord.m_szText);
        return;
    }
    CWnd* pViewer = m_pLogViewerWnd;
    if (pViewer == NULL) return;
    const HWND hViewer = pViewer->GetSafeHwnd();
    COPYDATASTRUCT data;
    data.dwData = 0;
    data.cbData = sizeof(struCLogRecord);
    data.lpData = &m_logRecord;
    // A viewer that is late (a loaded machine, a process stopped for a while) has not gone: the
    // line is kept and waited for as long as the viewer's process and window live, the threads
    // that log meanwhile only queueing theirs. Each wait ends at the send bound, to look whether
    // the viewer has ended or the close has let it go. A line that was late may still have been
    // taken, so it is sent again only once the viewer has answered that it did not take it.
    BOOL sendLine = TRUE;
    for (;;)
    {
        const ULONGLONG started = ::GetTickCount64();
        DWORD_PTR answer = 0;
        if (sendLine)
        {
            if (::SendMessageTimeoutW(hViewer, WM_COPYDATA, reinterpret_cast<WPARAM>(GetSafeHwnd()),
                                      reinterpret_cast<LPARAM>(&data), SMTO_BLOCK, kLogViewerSendBoundMs, &answer))
            {
                ++m_nLogViewerTaken;
                m_bLogViewerLate = FALSE;
                return;
            }
        }
        else if (::SendMessageTimeoutW(hViewer, LOG_VIEWER_TAKEN_QUERY, 0, 0, SMTO_BLOCK, kLogViewerSendBoundMs,
                                       &answer))
        {
            const BOOL taken = answer > m_nLogViewerTaken;
            m_nLogViewerTaken = answer;
            if (taken)
            {
                m_bLogViewerLate = FALSE;
                return;
            }
            sendLine = TRUE;
            continue;
        }
        m_bLogViewerLate = TRUE;
        sendLine = FALSE;
        const HANDLE hProcess = m_logViewerProcess.hProcess;
        // Only its end says the viewer is gone. One whose window has gone ends by itself; it is
        // ended if it does not, since it can take no line any more. The file is this program's
        // from then on: never two writers at once. A line the viewer wrote without answering
        // before it ended is written again: twice rather than lost.
        if (ProcessEnded(hProcess) || !::IsWindow(hViewer))
        {
            if (::WaitForSingleObject(hProcess, kLogViewerEndBoundMs) == WAIT_OBJECT_0 || EndViewer(hProcess))
            {
                TakeOverLog();
                AppendToLogFile(m_logRecord.m_nLevel, m_logRecord.m_szText);
                return;
            }
        }
        if (m_bLogViewerLetGo) return;
        // A send refused at once (not for time) is not tried again sooner than a bound later.
        const ULONGLONG elapsed = ::GetTickCount64() - started;
        if (elapsed >= kLogViewerSendBoundMs) continue;
        const DWORD rest = static_cast<DWORD>(kLogViewerSendBoundMs - elapsed);
        if (hProcess != NULL)
            ::WaitForSingleObject(hProcess, rest);
        else
            ::Sleep(rest);
    }
}

void CreelmillDlg::TakeOverLog()
{
    m_bLogWrittenHere = TRUE;
    m_pLogViewerWnd = NULL;
    m_bLogViewerLate = FALSE;
    CString note;
    if (m_bLogViewerEndedAtClose)
        note.Format(_T("[Log] The log viewer (VQLog.exe) took no line for %u ms at the close (the log viewer ")
                    _T("close bound) and was ended: the program writes the rest of this log itself.\n"),
                    static_cast<unsigned>(kLogViewerCloseBoundMs));
    else
        note = _T("[Log] The log viewer (VQLog.exe) has ended: the program writes this log itself from here on.\n");
    AppendToLogFile(LOG_LEVEL_ERROR, note);
}

LRESULT CreelmillDlg::OnStartLogViewer(WPARAM, LPARAM)
{
    // Run modally, the window shows only once its loop has nothing left to do, and this message
    // comes first: so that it shows and answers while the viewer starts, a worker creates the
    // viewer's process and waits for its signal (under Wine that takes a few hundred
    // milliseconds), then hands the rest back to this thread. The lines logged meanwhile are kept
    // and reach the viewer first. A window not run modally has shown already: it starts the
    // viewer here, as before.
    if (!(m_nFlags & WF_MODALLOOP))
    {
        StartLogViewer();
        return 0;
    }
    // The viewer's process is made once the window has shown and painted (its first deferred
    // step): creating a process beside the first paint slows the paint.
    if (!m_bShown)
    {
        m_bLogViewerPending = TRUE;
        return 0;
    }
    ResetLogViewerLink();
    if (m_hLogViewerCancel == NULL) m_hLogViewerCancel = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    ::ResetEvent(m_hLogViewerCancel);
    m_nLogViewerStart = LOG_VIEWER_STARTING;
    m_pLogViewerWaiter = AfxBeginThread(LogViewerStartThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pLogViewerWaiter == NULL)
    {
        StartLogViewer();
        return 0;
    }
    m_pLogViewerWaiter->m_bAutoDelete = FALSE;
    m_pLogViewerWaiter->ResumeThread();
    CStartupTrace::Instance().Step(_T("log viewer start handed to a worker"));
    return 0;
}

UINT LogViewerStartThreadProc(LPVOID pParam)
{
    CreelmillDlg* pDlg = static_cast<CreelmillDlg*>(pParam);
    if (!pDlg->CreateLogViewerProcess())
        pDlg->m_nLogViewerStart = CreelmillDlg::LOG_VIEWER_NOT_CREATED;
    else if (WaitForViewer(pDlg->m_hLogInitEvent, pDlg->m_logViewerProcess.hProcess,
                           CreelmillDlg::kLogViewerStartBoundMs, pDlg->m_hLogViewerCancel))
        pDlg->m_nLogViewerStart = CreelmillDlg::LOG_VIEWER_SIGNALLED;
    else
        pDlg->m_nLogViewerStart = CreelmillDlg::LOG_VIEWER_NOT_SIGNALLED;
    ::PostMessageW(pDlg->GetSafeHwnd(), WM_LOG_VIEWER_READY, 0, 0);
    return 0;
}

LRESULT CreelmillDlg::OnLogViewerReady(WPARAM, LPARAM)
{
    EndLogViewerWait();
    return 0;
}

void CreelmillDlg::EndLogViewerWait()
{
    if (m_pLogViewerWaiter == NULL) return;
    // The worker's own wait is bounded by the start's bound: it ends by then, or at once when
    // cancelled.
    const HANDLE thread = m_pLogViewerWaiter->m_hThread;
    if (::WaitForSingleObject(thread, kLogViewerStartBoundMs + kLogViewerEndBoundMs) != WAIT_OBJECT_0)
    {
        ::SetEvent(m_hLogViewerCancel);
        ::WaitForSingleObject(thread, kLogViewerEndBoundMs);
    }
    // A worker that still runs keeps its object until the process ends.
    if (::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0) delete m_pLogViewerWaiter;
    m_pLogViewerWaiter = NULL;
    const int result = m_nLogViewerStart;
    m_nLogViewerStart = LOG_VIEWER_IDLE;
    if (result == LOG_VIEWER_NOT_CREATED)
        ShowLogViewerCreateError();
    else
        FinishLogViewerStart(result == LOG_VIEWER_SIGNALLED);
}

BOOL CALLBACK FindLogWindowProc(HWND hWnd, LPARAM lParam)
{
    CreelmillDlg* pDlg = reinterpret_cast<CreelmillDlg*>(lParam);
    DWORD processId = 0;
    ::GetWindowThreadProcessId(hWnd, &processId);
    if (processId != pDlg->m_logViewerProcess.dwProcessId) return TRUE;
    wchar_t text[64] = {};
    ::GetWindowTextW(hWnd, text, 64);
    if (wcscmp(text, LOG_VIEWER_WINDOW_TEXT) != 0) return TRUE;
    // A permanent object: a temporary one from FromHandle would be freed at the next idle time.
    pDlg->m_logViewerWnd.Attach(hWnd);
    pDlg->m_pLogViewerWnd = &pDlg->m_logViewerWnd;
    return FALSE;
}

void CreelmillDlg::ResetLogViewerLink()
{
    // Once unregistered, no thread writes through this window any more: its link can be reset.
    CLog::Instance().UnregisterSink(this);
    ZeroMemory(&m_logViewerProcess, sizeof(m_logViewerProcess));
    ZeroMemory(&m_logRecord, sizeof(m_logRecord));
    m_pLogViewerWnd = NULL;
    m_bLogViewerLate = FALSE;
    m_bLogWrittenHere = FALSE;
    m_bLogViewerEndedAtClose = FALSE;
    m_bLogViewerLetGo = FALSE;
    m_nLogViewerTaken = 0;
    if (m_logViewerWnd.m_hWnd != NULL) m_logViewerWnd.Detach();
}

BOOL CreelmillDlg::CreateLogViewerProcess()
{
    STARTUPINFOW startup;
    ::GetStartupInfoW(&startup);
    startup.wShowWindow = SW_HIDE;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    wchar_t commandLine[] = LOG_VIEWER_EXE;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(NULL, commandLine, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process)) return FALSE;
    m_logViewerProcess = process;
    return TRUE;
}

void CreelmillDlg::ShowLogViewerCreateError()
{
    CString message;
    message.Format(_T("%s\n%s"), (LPCTSTR)GetLangString(4011, _T("Error on Create VQ Log App!")),
                   (LPCTSTR)GetLangString(4012, _T("Please reinstalled this software, or contact Support.")));
    SkinlessMessageBox(this, message, NULL, MB_OK);
}

void CreelmillDlg::FinishLogViewerStart(BOOL bSignalled)
{
    // A viewer that dies, never signals or shows no window leaves the program running without a
    // log, and is ended rather than left running.
    if (bSignalled)
        ::EnumThreadWindows(m_logViewerProcess.dwThreadId, FindLogWindowProc, reinterpret_cast<LPARAM>(this));
    if (m_pLogViewerWnd == NULL)
    {
        EndViewerProcess(m_logViewerProcess);
        return;
    }
    // The lines kept since start-up (settings, profiles) go to the viewer first. The log's own
    // thread sends them and every later line, so that this window answers while the viewer takes
    // them (on a loaded machine a line can take tens of milliseconds).
    CLog::Instance().RegisterSink(this, CLog::SINK_ON_LOG_THREAD);
}

void CreelmillDlg::StartLogViewer()
{
    ResetLogViewerLink();
    if (!CreateLogViewerProcess())
    {
        ShowLogViewerCreateError();
        return;
    }
    FinishLogViewerStart(WaitForViewer(m_hLogInitEvent, m_logViewerProcess.hProcess, kLogViewerStartBoundMs));
}

void CreelmillDlg::ShutDownLogViewer(int nLevel, LPCTSTR lpszClosingLine)
{
    // A viewer still starting is waited for (its own bound), so that a close right after the
    // start still hands it every line.
    EndLogViewerWait();
    BOOL confirmed = FALSE;
    if (m_logViewerProcess.hProcess != NULL)
    {
        // Only the answer to this line counts (the start-up trace's lines share its level).
        if (m_hLogEndEvent != NULL) ::ResetEvent(m_hLogEndEvent);
        // The closing line is the sink's last: a line another thread logs from here on (a worker
        // that ends beside the close) stays with the log instead of following it. The lines still
        // queued go first, waited for while the viewer takes them.
        BOOL written = CLog::Instance().WriteLast(this, nLevel, lpszClosingLine, kLogViewerCloseBoundMs);
        if (!written && m_pLogViewerWnd != NULL)
        {
            // A viewer that lives but took no line for the bound is ended; once its process has
            // ended, the log's thread writes what is left, the closing line last, into the file.
            m_bLogViewerEndedAtClose = TRUE;
            EndViewer(m_logViewerProcess.hProcess);
            written = CLog::Instance().WaitForLast(this, kLogViewerCloseBoundMs);
        }
        // Only a viewer that took the closing line confirms it.
        if (written && !m_bLogWrittenHere)
            confirmed = WaitForViewer(m_hLogEndEvent, m_logViewerProcess.hProcess, kLogViewerEndBoundMs);
    }
    // Lines logged from now on are kept by the log; none reaches this window any more (also when
    // no viewer was started, or the closing line went to another sink). A line still waiting for
    // a viewer is left where it is.
    m_bLogViewerLetGo = TRUE;
    CLog::Instance().UnregisterSink(this);
    if (confirmed)
    {
        // The viewer has written everything: it is asked to end now, beside the rest of the
        // close, rather than when it sees this program gone.
        if (m_logViewerWnd.m_hWnd != NULL) ::PostMessageW(m_logViewerWnd.m_hWnd, WM_CLOSE, 0, 0);
        if (m_logViewerProcess.hProcess != NULL) ::CloseHandle(m_logViewerProcess.hProcess);
        if (m_logViewerProcess.hThread != NULL) ::CloseHandle(m_logViewerProcess.hThread);
        ZeroMemory(&m_logViewerProcess, sizeof(m_logViewerProcess));
    }
    else
    {
        EndViewerProcess(m_logViewerProcess);
    }
    m_pLogViewerWnd = NULL;
    m_bLogViewerLate = FALSE;
    m_bLogWrittenHere = FALSE;
    m_bLogViewerEndedAtClose = FALSE;
    if (m_logViewerWnd.m_hWnd != NULL) m_logViewerWnd.Detach();
}

void CreelmillDlg::CloseLogViewer() { ShutDownLogViewer(LOG_LEVEL_CLOSING, _T("Abort By Unknow Error")); }
