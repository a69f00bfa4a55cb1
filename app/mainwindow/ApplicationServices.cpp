// The main window's application services: the taskbar pop-up's set-up and the daily update
// check's worker, started after the burner's and not waited for at closing beyond a moment.
#include "app/services/AutoUpdater.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "core/AppSetting.h"
#include "resources/resource.h"

namespace
{
// The worker ends by itself (its network calls have time-outs); closing waits only this long,
// then lets it go: it holds nothing of the window and only posts to the pop-up's window.
const DWORD kUpdateWorkerWaitMs = 300;
} // namespace

void CreelmillDlg::SetupTaskbarNotifier()
{
    if (!m_taskbarNotifier.Create(this)) return;
    m_taskbarNotifier.LoadSkin(IDB_NOTIFIER_SKIN, 0, 0, 200);
    m_taskbarNotifier.SetFonts(_T("Tahoma"), 90, 0, CTaskbarNotifier::STYLE_UNDERLINE);
    m_taskbarNotifier.SetTextColors(0xC80000, 0x0000C8);
    RECT area = {30, 10, m_taskbarNotifier.m_nSkinWidth - 10, m_taskbarNotifier.m_nSkinHeight - 25};
    m_taskbarNotifier.SetTextArea(area);
}

void CreelmillDlg::StartUpdateCheck()
{
    if (!g_appSetting.m_bCheckUpdate) return;
    // The attempt counts for today from its start, so a program closed during it skips the
    // check at its next start the same day too.
    g_appSetting.m_tLastUpdateCheck = static_cast<__int64>(time(NULL));
    struUpdateCheckRequest* request = new struUpdateCheckRequest;
    request->strLocation = GetUpdateLocation();
    request->hNotifier = m_taskbarNotifier.GetSafeHwnd();
    if (m_hUpdateCancel == NULL) m_hUpdateCancel = ::CreateEventW(NULL, TRUE, FALSE, NULL);
    request->hCancel = m_hUpdateCancel;
    m_pUpdateThread = AfxBeginThread(UpdateCheckThreadProc, request, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pUpdateThread == NULL)
    {
        delete request;
        return;
    }
    m_pUpdateThread->m_bAutoDelete = FALSE;
    m_pUpdateThread->ResumeThread();
}

void CreelmillDlg::EndUpdateCheck()
{
    if (m_pUpdateThread == NULL) return;
    // A worker still waiting out its delay ends at once; one waiting for the network keeps its
    // thread object and the event until the process ends.
    if (m_hUpdateCancel != NULL) ::SetEvent(m_hUpdateCancel);
    if (::WaitForSingleObject(m_pUpdateThread->m_hThread, kUpdateWorkerWaitMs) == WAIT_OBJECT_0)
    {
        delete m_pUpdateThread;
        if (m_hUpdateCancel != NULL) ::CloseHandle(m_hUpdateCancel);
        m_hUpdateCancel = NULL;
    }
    m_pUpdateThread = NULL;
}
