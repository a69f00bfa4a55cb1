// The main window's link to the log viewer process: it starts the viewer, finds its window, and
// is the log's sink from then until the closing line has been confirmed.
#include "app/mainwindow/ReelmillDlg.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/SkinMessageBox.h"

namespace
{

const DWORD kWaitSliceMs = 50;

// Waits in 50 ms slices (without dispatching messages) for the event; gives up when the viewer
// process ends or the time is over. TRUE when the event was signalled.
BOOL WaitForViewer(HANDLE hEvent, HANDLE hProcess, DWORD boundMs)
{
    if (hEvent == NULL) return FALSE;
    HANDLE handles[2] = {hEvent, hProcess};
    DWORD count = hProcess != NULL ? 2 : 1;
    // Bounded by the clock, not by the number of slices: a loaded machine stretches each slice.
    const ULONGLONG deadline = ::GetTickCount64() + boundMs;
    while (::GetTickCount64() < deadline)
    {
        DWORD result = ::WaitForMultipleObjects(count, handles, FALSE, kWaitSliceMs);
        if (result == WAIT_OBJECT_0) return TRUE;
        if (result == WAIT_OBJECT_0 + 1 || result == WAIT_FAILED)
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

// Called by the log under its lock: one line at a time, so the one record needs no lock of its own.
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
    if (!::SendMessageTimeoutW(pViewer->GetSafeHwnd(), WM_COPYDATA, reinterpret_cast<WPARAM>(GetSafeHwnd()),
                               reinterpret_cast<LPARAM>(&data), SMTO_BLOCK | SMTO_ABORTIFHUNG, kLogViewerSendBoundMs,
                               &result))
    {
        // A viewer that did not take a line in time is hung or gone: each further line would wait
        // as long again, so none is sent any more and the close does not wait for it. Every
        // send runs under the log's lock, so no other line is on its way to the window now.
        m_pLogViewerWnd = NULL;
    }
}

LRESULT CreelmillDlg::OnStartLogViewer(WPARAM, LPARAM)
{
    StartLogViewer();
    return 0;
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

void CreelmillDlg::StartLogViewer()
{
    // Once unregistered, no thread writes through this window any more: its link can be reset.
    CLog::Instance().UnregisterSink(this);
    ZeroMemory(&m_logViewerProcess, sizeof(m_logViewerProcess));
    ZeroMemory(&m_logRecord, sizeof(m_logRecord));
    m_pLogViewerWnd = NULL;
    if (m_logViewerWnd.m_hWnd != NULL) m_logViewerWnd.Detach();

    STARTUPINFOW startup;
    ::GetStartupInfoW(&startup);
    startup.wShowWindow = SW_HIDE;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    wchar_t commandLine[] = LOG_VIEWER_EXE;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(NULL, commandLine, NULL, NULL, TRUE, 0, NULL, NULL, &startup, &process))
    {
        CString message;
        message.Format(_T("%s\n%s"), (LPCTSTR)GetLangString(4011, _T("Error on Create VQ Log App!")),
                       (LPCTSTR)GetLangString(4012, _T("Please reinstalled this software, or contact Support.")));
        SkinlessMessageBox(this, message, NULL, MB_OK);
        return;
    }
    m_logViewerProcess = process;

    // A viewer that dies, never signals or shows no window leaves the program running without a
    // log, and is ended rather than left running.
    if (WaitForViewer(m_hLogInitEvent, m_logViewerProcess.hProcess, kLogViewerStartBoundMs))
        ::EnumThreadWindows(m_logViewerProcess.dwThreadId, FindLogWindowProc, reinterpret_cast<LPARAM>(this));
    if (m_pLogViewerWnd == NULL)
    {
        EndViewerProcess(m_logViewerProcess);
        return;
    }
    // The lines kept since start-up (settings, profiles) go to the viewer first.
    CLog::Instance().RegisterSink(this);
}

void CreelmillDlg::ShutDownLogViewer(int nLevel, LPCTSTR lpszClosingLine)
{
    BOOL confirmed = FALSE;
    if (m_logViewerProcess.hProcess != NULL)
    {
        LogPrintf(nLevel, _T("%s"), lpszClosingLine);
        // Only a viewer that received the line confirms it; one that is gone or hung is not waited for.
        if (m_pLogViewerWnd != NULL)
            confirmed = WaitForViewer(m_hLogEndEvent, m_logViewerProcess.hProcess, kLogViewerEndBoundMs);
    }
    // Lines logged from now on are kept by the log; none reaches this window any more.
    CLog::Instance().UnregisterSink(this);
    if (confirmed)
    {
        // A viewer that confirmed the closing line ends by itself once this program is gone.
        if (m_logViewerProcess.hProcess != NULL) ::CloseHandle(m_logViewerProcess.hProcess);
        if (m_logViewerProcess.hThread != NULL) ::CloseHandle(m_logViewerProcess.hThread);
        ZeroMemory(&m_logViewerProcess, sizeof(m_logViewerProcess));
    }
    else
    {
        EndViewerProcess(m_logViewerProcess);
    }
    m_pLogViewerWnd = NULL;
    if (m_logViewerWnd.m_hWnd != NULL) m_logViewerWnd.Detach();
}

void CreelmillDlg::CloseLogViewer() { ShutDownLogViewer(LOG_LEVEL_CLOSING, _T("Abort By Unknow Error")); }
