#include "app/ReelmillDlg.h"
#include <afxcoll.h>
#include <wtsapi32.h>
#include "app/DisableScreenSave.h"
#include "app/InstanceChecker.h"
#include "app/LoadingDlg.h"
#include "app/ProgressDlg.h"
#include "app/SettingsFile.h"
#include "core/AppSetting.h"
#include "core/BurnProgressText.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "dvd/FoxBurner.h"

CreelmillDlg::CreelmillDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_hIcon(NULL), m_bAddBusy(0), m_nSessionState(8), m_encoderPool(this),
      m_hLogInitEvent(NULL), m_hLogEndEvent(NULL), m_pLogViewerWnd(NULL), m_pMovieEditor(NULL), m_nRefreshTimer(0),
      m_bDvd9(0)
{
    ZeroMemory(&m_logViewerProcess, sizeof(m_logViewerProcess));
    ZeroMemory(&m_logRecord, sizeof(m_logRecord));
    m_hIcon = AfxGetApp() != NULL ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                                  : ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    // The time-outs are suppressed for the dialog's whole life, whatever "Disable screen saver" says.
    m_pDisableScreenSave.reset(new CDisableScreenSave);
    m_strPauseBitmap = GetAppFolder() + _T("pause.bmp");
}

CreelmillDlg::~CreelmillDlg()
{
    // Whatever OnDestroy did not release (after a normal close nothing is left).
    // Seam (pictures): release the background images of the preview and empty-list pictures.
    ReleaseLoadingWindow();
    ReleaseScreenSaveGuard();
    ReleaseProgressWindow();
    ShutDownLogViewer(LOG_LEVEL_CLOSING, _T("Abort Normal"));
    DeleteSources();
    theBurner.UninitBurner();
    if (m_hLogInitEvent != NULL) ::CloseHandle(m_hLogInitEvent);
    if (m_hLogEndEvent != NULL) ::CloseHandle(m_hLogEndEvent);
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this) pApp->m_pMainWnd = NULL;
}

void CreelmillDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Seam (main window controls): the control bindings of the main window.
}

BEGIN_MESSAGE_MAP(CreelmillDlg, CDialog)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_COMMAND(IDOK, &CreelmillDlg::OnEmptyCommand)
    ON_COMMAND(IDCANCEL, &CreelmillDlg::OnEmptyCommand)
    ON_COMMAND(IDC_MAIN_DEFAULT_COMMAND, &CreelmillDlg::OnEmptyCommand)
    ON_MESSAGE(WM_START_LOG_VIEWER, &CreelmillDlg::OnStartLogViewer)
    ON_MESSAGE(WM_SHOW_LOADING, &CreelmillDlg::OnShowLoading)
    ON_MESSAGE(WM_HIDE_LOADING, &CreelmillDlg::OnHideLoading)
    ON_MESSAGE(WM_BURN_PROGRESS, &CreelmillDlg::OnBurnProgress)
    ON_MESSAGE(WM_BURN_USER_STOP, &CreelmillDlg::OnBurnUserStop)
    ON_MESSAGE(WM_BURN_DEVICE_LIST, &CreelmillDlg::OnBurnDeviceList)
    ON_MESSAGE(WM_GET_AUDIO_TRACK_COUNT, &CreelmillDlg::OnGetAudioTrackCount)
    ON_MESSAGE(WM_SET_AUDIO_TRACK, &CreelmillDlg::OnSetAudioTrack)
    ON_MESSAGE(WM_SHOW_MEDIA_INFO, &CreelmillDlg::OnShowMediaInfo)
END_MESSAGE_MAP()

BOOL CreelmillDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    if (!g_instanceChecker.IsOtherInstanceRunning()) g_instanceChecker.RegisterMainWindow();

    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();

    SetDefaultDialogSkin();
    SetWindowSkin(m_hWnd, "MainDialog");
    ExcludeWindowFromSkin(::GetDlgItem(m_hWnd, IDC_PREVIEW_PICTURE));
    ExcludeWindowFromSkin(::GetDlgItem(m_hWnd, IDC_EMPTY_LIST_PICTURE));
    // Seam (file grid): exclude the file grid from skinning too.

    // Windows of other processes are not destroyed by this; it clears leftovers of this process.
    HWND hLeftover = ::FindWindowW(NULL, L"VQEncoderProxy");
    if (hLeftover != NULL) ::DestroyWindow(hLeftover);
    hLeftover = ::FindWindowW(NULL, LOG_VIEWER_WINDOW_TEXT);
    if (hLeftover != NULL) ::DestroyWindow(hLeftover);

    m_hLogInitEvent = ::CreateEventW(NULL, FALSE, FALSE, LOG_VIEWER_INIT_EVENT);
    m_hLogEndEvent = ::CreateEventW(NULL, FALSE, FALSE, LOG_VIEWER_END_EVENT);
    PostMessage(WM_START_LOG_VIEWER, 0, 0);

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    LoadSettings();

    DragAcceptFiles(TRUE);

    // Seam (main window): bitmap buttons and tooltips, picture windows, time edit and fonts,
    // taskbar pop-up, language list, Windows Media runtime test, language texts.

    ::WTSRegisterSessionNotification(m_hWnd, NOTIFY_FOR_ALL_SESSIONS);
    SetForegroundWindow();

    // Seam (burning service, update check): start the burner start-up thread, then the
    // update-check thread, each with this dialog as argument.
    return TRUE;
}

void CreelmillDlg::OnOK() {}

void CreelmillDlg::OnCancel() {}

void CreelmillDlg::OnEmptyCommand() {}

void CreelmillDlg::OnClose()
{
    if (g_appSetting.m_bConverting)
    {
        AfxMessageBox(GetLangString(4070, _T("Please stop convert process first.")), MB_OK);
        return;
    }
    ExcludeWindowFromSkin(m_hWnd);
    CDialog::OnOK();
}

void CreelmillDlg::OnDestroy()
{
    // Seam (preview): OnStopPlay().
    // Seam (pictures): release the background images of the preview and empty-list pictures.
    ::WTSUnRegisterSessionNotification(m_hWnd);
    SaveSettings();
    ReleaseLoadingWindow();
    ReleaseScreenSaveGuard();
    ReleaseProgressWindow();
    ShutDownLogViewer(LOG_LEVEL_CLOSING, _T("Abort Normal"));
    DeleteSources();
    CDialog::OnDestroy();
}

void CreelmillDlg::ReleaseLoadingWindow() { m_pLoadingDlg.reset(); }

void CreelmillDlg::ReleaseScreenSaveGuard() { m_pDisableScreenSave.reset(); }

void CreelmillDlg::ReleaseProgressWindow()
{
    if (g_pProgressWnd != NULL)
    {
        delete g_pProgressWnd;
        g_pProgressWnd = NULL;
    }
}

void CreelmillDlg::DeleteSources()
{
    // Seam (source records): each record is destroyed and freed here once source records exist;
    // nothing adds to the array before then.
    while (m_sources.GetSize() > 0) m_sources.RemoveAt(0);
}

LRESULT CreelmillDlg::OnShowLoading(WPARAM, LPARAM)
{
    ReleaseLoadingWindow();
    m_pLoadingDlg.reset(new CLoadingDlg(NULL));
    m_pLoadingDlg->ShowLoading(CString());
    return 0;
}

LRESULT CreelmillDlg::OnHideLoading(WPARAM, LPARAM)
{
    if (m_pLoadingDlg != NULL)
    {
        m_pLoadingDlg->CloseLoading();
        m_pLoadingDlg.reset();
    }
    return 0;
}

LRESULT CreelmillDlg::OnBurnProgress(WPARAM wParam, LPARAM lParam)
{
    CString text = TakeBurnProgressText(wParam);
    if (g_pProgressWnd != NULL && ::IsWindow(g_pProgressWnd->GetSafeHwnd()))
        g_pProgressWnd->SetProgress(static_cast<int>(lParam), text);
    return 0;
}

LRESULT CreelmillDlg::OnBurnUserStop(WPARAM, LPARAM)
{
    if (!g_appSetting.m_bStopRequested)
    {
        g_appSetting.m_bStopRequested = 1;
        if (g_appSetting.m_nBurnEngine == 0) theBurner.Abort();
    }
    return 0;
}

LRESULT CreelmillDlg::OnBurnDeviceList(WPARAM wParam, LPARAM)
{
    // The burning service allocates one list per post; the main window has no use for it.
    delete reinterpret_cast<CStringList*>(wParam);
    return 0;
}

BOOL CreelmillDlg::IsSourceRow(WPARAM row) const
{
    return static_cast<INT_PTR>(row) >= 0 && static_cast<INT_PTR>(row) < m_sources.GetSize();
}

LRESULT CreelmillDlg::OnGetAudioTrackCount(WPARAM wParam, LPARAM)
{
    if (!IsSourceRow(wParam)) return 0;
    // Seam (file list): the source's number of audio tracks.
    return 0;
}

LRESULT CreelmillDlg::OnSetAudioTrack(WPARAM wParam, LPARAM)
{
    if (!IsSourceRow(wParam)) return 0;
    // Seam (file list): select the source's audio track lParam and post WM_SOURCE_SELECTED.
    return 0;
}

LRESULT CreelmillDlg::OnShowMediaInfo(WPARAM wParam, LPARAM)
{
    if (!IsSourceRow(wParam)) return 0;
    // Seam (file list): the media details dialog for the source.
    return 0;
}
