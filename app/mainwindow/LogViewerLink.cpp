// The main window's link to the log viewer process: it starts the viewer, finds its window, and
// is the log's sink from then until the closing line has been confirmed.
#include "app/mainwindow/ReelmillDlg.h"
#include "app/services/StartupTrace.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/SkinMessageBox.h"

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

// Ends a viewer the program gave up on (no window, a line not taken, no end signal in time), so
// that no viewer process is left behind; the wait for its end is bounded as well.
void EndViewerProcess(PROCESS_INFORMATION& process)
{
    if (process.hProcess != NULL)
    {
        if (::WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0)
        {
            ::TerminateProcess(process.hProcess, 1);
            ::WaitForSingleObject(process.hProcess, CreelmillDlg::kLogViewerEndBoundMs);
        }
        ::CloseHandle(process.hProcess);
    }
    if (process.hThread != NULL) ::CloseHandle(process.hThread);
    ZeroMemory(&process, sizeof(process));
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
    CWnd* pViewer = m_pLogViewerWnd;
    if (pViewer == NULL) return;
    COPYDATASTRUCT data;
    data.dwData = 0;
    data.cbData = sizeof(struCLogRecord);
    data.lpData = &m_logRecord;
    DWORD_PTR result = 0;
    const HWND hViewer = pViewer->GetSafeHwnd();
    if (::SendMessageTimeoutW(hViewer, WM_COPYDATA, reinterpret_cast<WPARAM>(GetSafeHwnd()),
                              reinterpret_cast<LPARAM>(&data), SMTO_BLOCK | SMTO_ABORTIFHUNG, kLogViewerSendBoundMs,
                              &result))
    {
        m_bLogViewerLate = FALSE;
        return;
    }
    // The line was not taken in time. A viewer on a loaded machine misses the bound now and then,
    // and ending the log for the rest of the run for one line would lose far more than that line:
    // the viewer is kept. One whose window is gone, or which lets the next line go late as well,
    // has stopped answering: each further line would wait as long again, so none is sent any more
    // and the close does not wait for it. The log sends one line at a time, so no other line is
    // on its way to the window now.
    if (!m_bLogViewerLate && ::IsWindow(hViewer))
    {
        m_bLogViewerLate = TRUE;
        return;
    }
    m_pLogViewerWnd = NULL;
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
        // The closing line is the viewer's last: a line another thread logs from here on (a worker
        // that ends beside the close) stays with the log instead of following it.
        CLog::Instance().WriteLast(this, nLevel, lpszClosingLine);
        // Only a viewer that received the line confirms it; one that is gone or hung is not waited for.
        if (m_pLogViewerWnd != NULL)
            confirmed = WaitForViewer(m_hLogEndEvent, m_logViewerProcess.hProcess, kLogViewerEndBoundMs);
    }
    // Lines logged from now on are kept by the log; none reaches this window any more (also when
    // no viewer was started, or the closing line went to another sink).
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
    if (m_logViewerWnd.m_hWnd != NULL) m_logViewerWnd.Detach();
}

void CreelmillDlg::CloseLogViewer() { ShutDownLogViewer(LOG_LEVEL_CLOSING, _T("Abort By Unknow Error")); }
