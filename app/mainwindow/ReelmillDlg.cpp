#include "app/mainwindow/ReelmillDlg.h"
#include <afxcoll.h>
#include <wtsapi32.h>
#include "app/services/DisableScreenSave.h"
#include "app/services/GdiplusInitializer.h"
#include "app/services/InstanceChecker.h"
#include "app/services/StartupTrace.h"
#include "app/dialogs/LoadingDlg.h"
#include "app/dialogs/MainWindowDialogs.h"
#include "app/dialogs/ProgressDlg.h"
#include "app/services/SettingsFile.h"
#include "app/job/SourceInfo.h"
#include "core/AppSetting.h"
#include "core/BurnProgressText.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"
#include "core/Utilities.h"
#include "dvd/FoxBurner.h"
#include "protocol/Bounds.h"
#include <afxwindowholds.h>
#include <mutex>

namespace
{
// The bound of each wait for a worker of the start before the window shows (the pictures, GDI+'s
// warm-up); each takes a few hundredths of a second on an idle machine.
const DWORD kStartWorkerWaitMs = 10000;

// The window the burner's start-up thread works for, while the window is open. The thread may
// outlive the close's wait for it, so it reaches the window only through here, under the lock,
// and the close takes the window out before any of it goes.
std::mutex g_burnerWindowLock;
CreelmillDlg* g_pBurnerWindow = NULL;

// Makes the open window the burner's notify window; false once the window has begun to close.
bool NotifyOpenWindow()
{
    std::lock_guard<std::mutex> lock(g_burnerWindowLock);
    if (g_pBurnerWindow == NULL) return false;
    theBurner.SetNotifyWindow(g_pBurnerWindow);
    return true;
}

bool BurnerWindowOpen()
{
    std::lock_guard<std::mutex> lock(g_burnerWindowLock);
    return g_pBurnerWindow != NULL;
}

void ForgetBurnerWindow(CreelmillDlg* pWindow)
{
    std::lock_guard<std::mutex> lock(g_burnerWindowLock);
    if (g_pBurnerWindow == pWindow) g_pBurnerWindow = NULL;
}
} // namespace

CreelmillDlg::CreelmillDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_hIcon(NULL), m_bAddBusy(0), m_nSessionState(8), m_encoderPool(this), m_dropPool(this),
      m_hLogInitEvent(NULL), m_hLogEndEvent(NULL), m_pLogViewerWnd(NULL), m_bLogViewerLate(FALSE), m_pMovieEditor(NULL),
      m_nRefreshTimer(0), m_pBurnerThread(NULL), m_bDvd9(0)
{
    ZeroMemory(&m_logViewerProcess, sizeof(m_logViewerProcess));
    ZeroMemory(&m_logRecord, sizeof(m_logRecord));
    m_hIcon = AfxGetApp() != NULL ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                                  : ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
    // The time-outs are suppressed for the dialog's whole life, whatever "Disable screen saver" says.
    m_pDisableScreenSave.reset(new CDisableScreenSave);
    m_strPauseBitmap = GetAppFolder() + _T("pause.bmp");
    CStartupTrace::Instance().Step(_T("main window constructed"));
}

CreelmillDlg::~CreelmillDlg()
{
    // A pictures worker that outlived the start's wait still draws into the picture windows.
    if (!JoinPictures(kStartWorkerWaitMs))
        LogPrintf(LOG_LEVEL_ERROR, _T("Pictures worker left running at the close\n"));
    // Whatever OnDestroy did not release (after a normal close nothing is left).
    m_previewWnd.ReleaseBackImage();
    m_emptyListWnd.ReleaseBackImage();
    ReleaseLoadingWindow();
    ReleaseScreenSaveGuard();
    ReleaseProgressWindow();
    ShutDownLogViewer(LOG_LEVEL_CLOSING, _T("Abort Normal"));
    DeleteSources();
    EndBurnerThread();
    if (m_pBurnerThread == NULL)
    {
        theBurner.UninitBurner();
    }
    else
    {
        // Still running: the burning service stays up under it, and the thread frees its own
        // object when it ends (the window, and so this object, go now).
        ::InterlockedExchange(reinterpret_cast<volatile LONG*>(&m_pBurnerThread->m_bAutoDelete), TRUE);
        m_pBurnerThread = NULL;
    }
    if (m_hLogInitEvent != NULL) ::CloseHandle(m_hLogInitEvent);
    if (m_hLogEndEvent != NULL) ::CloseHandle(m_hLogEndEvent);
    if (m_hLogViewerCancel != NULL) ::CloseHandle(m_hLogViewerCancel);
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL && pApp->m_pMainWnd == this) pApp->m_pMainWnd = NULL;
}

void CreelmillDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADD_FILES, m_btnAddFiles);
    DDX_Control(pDX, IDC_DELETE_FILE, m_btnDeleteFile);
    DDX_Control(pDX, IDC_EDIT_MOVIE, m_btnEditMovie);
    DDX_Control(pDX, IDC_MOVE_UP, m_btnMoveUp);
    DDX_Control(pDX, IDC_MOVE_DOWN, m_btnMoveDown);
    DDX_Control(pDX, IDC_PREVIEW_PICTURE, m_previewWnd);
    DDX_Control(pDX, IDC_PLAY, m_btnPlay);
    DDX_Control(pDX, IDC_STOP_PLAY, m_btnStopPlay);
    DDX_Control(pDX, IDC_SNAPSHOT, m_btnSnapshot);
    DDX_Control(pDX, IDC_TIME_EDIT, m_timeEdit);
    DDX_Control(pDX, IDC_PREVIEW_POSITION, m_positionSlider);
    DDX_Control(pDX, IDC_OUTPUT_SETTINGS_GROUP, m_outputSettingsGroup);
    DDX_Control(pDX, IDC_AUDIO_STREAM_LABEL, m_audioStreamLabel);
    DDX_Control(pDX, IDC_AUDIO_STREAM, m_audioStreamCombo);
    DDX_Control(pDX, IDC_OUTPUT_FOLDER_LABEL, m_outputFolderLabel);
    DDX_Control(pDX, IDC_OUTPUT_FOLDER, m_outputFolderEdit);
    DDX_Control(pDX, IDC_OPEN_OUTPUT_FOLDER, m_btnOpenOutputFolder);
    DDX_Control(pDX, IDC_OUTPUT_FORMAT_LABEL, m_outputFormatLabel);
    DDX_Control(pDX, IDC_PROFILE_BUTTON, m_profileButton);
    DDX_Control(pDX, IDC_PROFILE_SETTINGS_LABEL, m_profileSettingsLabel);
    DDX_Control(pDX, IDC_QUICK_SETTING, m_quickSettingCombo);
    DDX_Control(pDX, IDC_CUSTOMIZE_PROFILE, m_btnCustomize);
    DDX_Control(pDX, IDC_ABOUT, m_btnAbout);
    DDX_Control(pDX, IDC_HELP_BUTTON, m_btnHelp);
    DDX_Control(pDX, IDC_HOME_PAGE, m_btnHomePage);
    DDX_Control(pDX, IDC_GENERAL_SETTINGS, m_btnGeneralSettings);
    DDX_Control(pDX, IDC_PSP_MANAGER, m_btnPspManager);
    DDX_Control(pDX, IDC_LANGUAGE_LABEL, m_languageLabel);
    DDX_Control(pDX, IDC_LANGUAGE, m_languageCombo);
    DDX_Control(pDX, IDC_BURN_EXISTING_DVD, m_btnBurnExistingDvd);
    DDX_Control(pDX, IDC_PAUSE_JOB, m_btnPauseJob);
    DDX_Control(pDX, IDC_STOP_JOB, m_btnStopJob);
    DDX_Control(pDX, IDC_START, m_btnStart);
    DDX_Control(pDX, IDC_EMPTY_LIST_PICTURE, m_emptyListWnd);
}

namespace
{
const UINT g_nBoxesClosedMessage = AfxBoxesClosedMessage();
} // namespace

BEGIN_MESSAGE_MAP(CreelmillDlg, CDialog)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_TIMER()
    ON_WM_ACTIVATE()
    ON_WM_COPYDATA()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_COMMAND(IDOK, &CreelmillDlg::OnEmptyCommand)
    ON_COMMAND(IDCANCEL, &CreelmillDlg::OnEmptyCommand)
    ON_COMMAND(IDC_MAIN_DEFAULT_COMMAND, &CreelmillDlg::OnEmptyCommand)
    ON_COMMAND(217, &CreelmillDlg::OnEmptyCommand)
    ON_COMMAND(218, &CreelmillDlg::OnEmptyCommand)
    ON_BN_CLICKED(IDC_DELETE_FILE, &CreelmillDlg::OnDeleteSource)
    ON_BN_CLICKED(IDC_MOVE_UP, &CreelmillDlg::OnMoveUp)
    ON_BN_CLICKED(IDC_MOVE_DOWN, &CreelmillDlg::OnMoveDown)
    ON_BN_CLICKED(IDC_EDIT_MOVIE, &CreelmillDlg::OnEditMovie)
    ON_BN_CLICKED(IDC_ABOUT, &CreelmillDlg::OnAbout)
    ON_BN_CLICKED(IDC_HELP_BUTTON, &CreelmillDlg::OnHelp)
    ON_BN_CLICKED(IDC_HOME_PAGE, &CreelmillDlg::OnHomePage)
    ON_BN_CLICKED(IDC_OPEN_OUTPUT_FOLDER, &CreelmillDlg::OnOpenOutputFolder)
    ON_BN_CLICKED(IDC_CUSTOMIZE_PROFILE, &CreelmillDlg::OnCustomizeProfile)
    ON_BN_CLICKED(IDC_GENERAL_SETTINGS, &CreelmillDlg::OnGeneralSettings)
    ON_BN_CLICKED(IDC_PSP_MANAGER, &CreelmillDlg::OnPspManager)
    ON_BN_CLICKED(IDC_BURN_EXISTING_DVD, &CreelmillDlg::OnBurnExistingDvd)
    ON_CBN_SELCHANGE(IDC_QUICK_SETTING, &CreelmillDlg::OnQuickSettingChanged)
    ON_CBN_SELCHANGE(IDC_LANGUAGE, &CreelmillDlg::OnLanguageChanged)
    ON_CBN_SELCHANGE(IDC_AUDIO_STREAM, &CreelmillDlg::OnAudioTrackChanged)
    ON_MESSAGE(WM_PROFILE_SELECTED, &CreelmillDlg::OnProfileSelected)
    ON_MESSAGE(WM_ADD_SOURCE_ROW, &CreelmillDlg::OnAddSourceRow)
    ON_MESSAGE(WM_SOURCE_SELECTED, &CreelmillDlg::OnSourceSelected)
    ON_MESSAGE(WM_REFRESH_SOURCES, &CreelmillDlg::OnRefreshSources)
    ON_MESSAGE(WM_START_LOG_VIEWER, &CreelmillDlg::OnStartLogViewer)
    ON_MESSAGE(WM_LOG_VIEWER_READY, &CreelmillDlg::OnLogViewerReady)
    ON_MESSAGE(WM_STARTUP_DEFERRED, &CreelmillDlg::OnStartupDeferred)
    ON_MESSAGE(WM_TAKE_DEFERRED_DROPS, &CreelmillDlg::OnTakeDeferredDrops)
    // The last box over the window has closed: drops that waited for it may be taken now.
    ON_REGISTERED_MESSAGE(g_nBoxesClosedMessage, &CreelmillDlg::OnTakeDeferredDrops)
    ON_MESSAGE(WM_KICKIDLE, &CreelmillDlg::OnKickIdle)
    ON_MESSAGE(WM_SHOW_LOADING, &CreelmillDlg::OnShowLoading)
    ON_MESSAGE(WM_HIDE_LOADING, &CreelmillDlg::OnHideLoading)
    ON_MESSAGE(WM_BURN_PROGRESS, &CreelmillDlg::OnBurnProgress)
    ON_MESSAGE(WM_BURN_USER_STOP, &CreelmillDlg::OnBurnUserStop)
    ON_MESSAGE(WM_BURN_DEVICE_LIST, &CreelmillDlg::OnBurnDeviceList)
    ON_MESSAGE(WM_GET_AUDIO_TRACK_COUNT, &CreelmillDlg::OnGetAudioTrackCount)
    ON_MESSAGE(WM_SET_AUDIO_TRACK, &CreelmillDlg::OnSetAudioTrack)
    ON_MESSAGE(WM_SHOW_MEDIA_INFO, &CreelmillDlg::OnShowMediaInfo)
    ON_BN_CLICKED(IDC_PLAY, &CreelmillDlg::OnPlayPause)
    ON_BN_CLICKED(IDC_STOP_PLAY, &CreelmillDlg::OnStopPlay)
    ON_BN_CLICKED(IDC_SNAPSHOT, &CreelmillDlg::OnSnapshot)
    ON_MESSAGE(WM_PLAYER_REPORT, &CreelmillDlg::OnPlayerReport)
    ON_MESSAGE(WM_PLAYER_FAILED, &CreelmillDlg::OnPlayerFailed)
    ON_MESSAGE(WM_SNAPSHOT_SAVED, &CreelmillDlg::OnSnapshotSaved)
    ON_BN_CLICKED(IDC_ADD_FILES, &CreelmillDlg::OnAddFiles)
    ON_COMMAND(216, &CreelmillDlg::OnAddFiles)
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_OUTPUT_FOLDER_CHANGED, &CreelmillDlg::OnOutputFolderChanged)
    ON_BN_CLICKED(IDC_START, &CreelmillDlg::OnStartStop)
    ON_BN_CLICKED(IDC_PAUSE_JOB, &CreelmillDlg::OnPauseAll)
    ON_BN_CLICKED(IDC_STOP_JOB, &CreelmillDlg::OnStopAll)
    ON_MESSAGE(WM_ENCODER_PROGRESS, &CreelmillDlg::OnEncoderProgress)
    ON_MESSAGE(WM_JOB_FINISHED, &CreelmillDlg::OnJobFinished)
END_MESSAGE_MAP()

BOOL CreelmillDlg::OnInitDialog()
{
    CStartupTrace& trace = CStartupTrace::Instance();
    trace.Step(_T("dialog created"));
    CDialog::OnInitDialog();
    trace.Step(_T("controls bound"));

    if (!g_instanceChecker.IsOtherInstanceRunning()) g_instanceChecker.RegisterMainWindow();
    trace.Step(_T("single instance registered"));

    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();

    SetDefaultDialogSkin();
    SetWindowSkin(m_hWnd, "MainDialog");
    ExcludeWindowFromSkin(::GetDlgItem(m_hWnd, IDC_PREVIEW_PICTURE));
    ExcludeWindowFromSkin(::GetDlgItem(m_hWnd, IDC_EMPTY_LIST_PICTURE));
    ExcludeWindowFromSkin(m_fileGrid.GetSafeHwnd());
    trace.Step(_T("position and skins"));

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
    trace.Step(_T("leftovers, log events and icons"));

    LoadSettings();
    trace.Step(_T("settings and profiles loaded"));

    DragAcceptFiles(TRUE);

    SetupButtons();
    trace.Step(_T("button looks"));
    SetupBackgrounds();
    trace.Step(_T("time edit"));
    // The taskbar pop-up (a hidden top-level window) is made at a deferred step once the window shows.
    FillLanguageList();
    trace.Step(_T("language list"));
    CheckWmfRuntime();
    trace.Step(_T("Windows Media test"));
    ApplyLanguage();
    trace.Step(_T("language texts"));

    ::WTSRegisterSessionNotification(m_hWnd, NOTIFY_FOR_ALL_SESSIONS);
    SetForegroundWindow();
    // The burner's thread, the taskbar pop-up and the update check follow once the window has
    // shown and painted.
    m_bServicesPending = TRUE;
    m_nNextService = 0;
    trace.Step(_T("session notices and foreground"));

    // The window paints its pictures and GDI+ text once it shows: both are ready by then.
    if (!JoinPictures(kStartWorkerWaitMs))
        LogPrintf(LOG_LEVEL_ERROR, _T("Pictures still loading after %lu ms\n"), kStartWorkerWaitMs);
    if (!TheGdiplusInitializer().WaitForWarmUp(kStartWorkerWaitMs))
        LogPrintf(LOG_LEVEL_ERROR, _T("GDI+ warm-up still running after %lu ms\n"), kStartWorkerWaitMs);
    trace.Step(_T("pictures and GDI+ warm-up joined"));
    return TRUE;
}

LRESULT CreelmillDlg::OnKickIdle(WPARAM, LPARAM)
{
    // The modal loop's first idle time comes right after it has shown and painted the window.
    if (m_bShown) CStartupTrace::Instance().Finish(_T("window painted and answering"));
    return 0;
}

LRESULT CreelmillDlg::OnStartupDeferred(WPARAM, LPARAM)
{
    // One start or one tooltip a message, so that the window answers between them.
    if (StartNextDeferredService() || SetNextTooltip()) PostMessage(WM_STARTUP_DEFERRED, 0, 0);
    return 0;
}

BOOL CreelmillDlg::StartNextDeferredService()
{
    // The threads in the order the window's start asks for them, the viewer after them. The
    // burner's thread starts first, as it takes the least time: the first answer after the paint
    // waits for the first step. The update check tells the pop-up its news: the pop-up comes
    // before it.
    if (m_bServicesPending)
    {
        switch (m_nNextService++)
        {
            case 0: StartBurnerThread(); return TRUE;
            case 1: SetupTaskbarNotifier(); return TRUE;
            default:
                m_bServicesPending = FALSE;
                StartUpdateCheck();
                return TRUE;
        }
    }
    if (m_bLogViewerPending)
    {
        m_bLogViewerPending = FALSE;
        OnStartLogViewer(0, 0);
        return TRUE;
    }
    return FALSE;
}

void CreelmillDlg::StartBurnerThread()
{
    m_pBurnerThread = AfxBeginThread(BurnerInitThreadProc, this, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    if (m_pBurnerThread == NULL) return;
    m_pBurnerThread->m_bAutoDelete = FALSE;
    {
        std::lock_guard<std::mutex> lock(g_burnerWindowLock);
        g_pBurnerWindow = this;
    }
    m_pBurnerThread->ResumeThread();
}

UINT BurnerInitThreadProc(LPVOID pParam)
{
    static_cast<CreelmillDlg*>(pParam)->InitBurner();
    return 0;
}

void CreelmillDlg::InitBurner()
{
    // Run by the start-up thread, which may outlive the window: the window is reached only
    // through NotifyOpenWindow and BurnerWindowOpen, never through this object.
    NotifyOpenWindow();
    if (theBurner.InitBurner(5) == 0)
    {
        // Once the window goes, the box is not shown (and one already open is answered by the
        // close): closing does not wait for the user.
        if (BurnerWindowOpen()) AfxMessageBox(_T("Fox burner init Error!"), MB_OK);
        LogPrintf(LOG_LEVEL_ERROR, _T("Fox burner init Error!\n"));
    }
    // A closing window has saved its settings and wants no writer list.
    if (!NotifyOpenWindow()) return;
    g_appSetting.m_nBurnEngine = 0;
    theBurner.SearchDevice();
}

int CreelmillDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    m_fileGrid.CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, IDC_FILE_GRID);
    m_fileGrid.SetTickHandler([this](long row, int ticked) { OnSourceTicked(row, ticked); });
    return 0;
}

void CreelmillDlg::OnSize(UINT nType, int cx, int cy)
{
    if (g_pProgressWnd != NULL && ::IsWindow(g_pProgressWnd->GetSafeHwnd()))
    {
        g_pProgressWnd->ShowWindow(SW_SHOW);
        g_pProgressWnd->SetForegroundWindow();
    }
    if (m_fileGrid.GetSafeHwnd() != NULL)
        m_fileGrid.MoveWindow(FILE_LIST_X, FILE_LIST_Y, FILE_LIST_CX, FILE_LIST_CY, TRUE);
    CDialog::OnSize(nType, cx, cy);
}

void CreelmillDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if (nID == SC_RESTORE && g_pProgressWnd != NULL && ::IsWindow(g_pProgressWnd->GetSafeHwnd()))
    {
        g_pProgressWnd->ShowWindow(SW_SHOW);
        g_pProgressWnd->ShowWindow(SW_RESTORE);
        g_pProgressWnd->SetForegroundWindow();
        ShowWindow(SW_RESTORE);
        return;
    }
    CDialog::OnSysCommand(nID, lParam);
}

void CreelmillDlg::OnPaint()
{
    if (IsIconic())
    {
        CPaintDC dc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
        CRect rect;
        GetClientRect(&rect);
        const int x = (rect.Width() - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        const int y = (rect.Height() - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        dc.DrawIcon(x, y, m_hIcon);
        return;
    }
    CDialog::OnPaint();
}

HCURSOR CreelmillDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CreelmillDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == REFRESH_TIMER_ID)
    {
        PostMessage(WM_REFRESH_SOURCES, 0, 0);
        JudgeConversions();
    }
    CDialog::OnTimer(nIDEvent);
}

void CreelmillDlg::OnActivate(UINT, CWnd*, BOOL) {}

BOOL CreelmillDlg::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
{
    CEncoderProxyPool* pPool = NULL;
    if (m_pMovieEditor == NULL)
        pPool = m_dropPool.HoldsEncoderOf(pCopyDataStruct) ? &m_dropPool : &m_encoderPool;
    else if (GetMainWindowDialogs().editorReplyPool)
        pPool = GetMainWindowDialogs().editorReplyPool(m_pMovieEditor);
    if (pPool != NULL && pCopyDataStruct != NULL) pPool->DispatchProxyReply(pCopyDataStruct);
    return CDialog::OnCopyData(pWnd, pCopyDataStruct);
}

LRESULT CreelmillDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
        case WM_SHOWWINDOW:
            if (wParam && !m_bShown)
            {
                m_bShown = TRUE;
                CStartupTrace::Instance().Step(_T("window showing"));
                // What the first answer does not need follows the showing.
                PostMessage(WM_STARTUP_DEFERRED, 0, 0);
            }
            break;
        case WM_HELP: return 1;
        case WM_HSCROLL: OnSeek(LOWORD(wParam)); break;
        case WM_WTSSESSION_CHANGE:
            if (wParam == WTS_SESSION_LOCK || wParam == WTS_SESSION_UNLOCK) m_nSessionState = static_cast<int>(wParam);
            break;
        case WM_CANCEL_CONVERT:
            if (!g_appSetting.m_bStopRequested)
            {
                m_encoderPool.StopAllEncoders();
                g_appSetting.m_bStopRequested = 1;
            }
            break;
        default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CreelmillDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1 && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
    {
        OpenHelpTopic();
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CreelmillDlg::OpenHelpTopic()
{
    const CString topic = GetAppFolder() + _T("help.chm::overview.htm");
    if (GetMainWindowDialogs().openHelp) GetMainWindowDialogs().openHelp(VQWideCharToMultiByte(topic));
}

void CreelmillDlg::OnOK() {}

void CreelmillDlg::OnCancel() {}

void CreelmillDlg::OnEmptyCommand() {}

void CreelmillDlg::OnClose()
{
    // The end of a job authors and burns on this thread, dispatching messages: the window must
    // not go while the disc is made, nor at any other step of the job (the refusal is told).
    if (AskWindowInput(INPUT_CLOSE).outcome != INPUT_TAKEN) return;
    ExcludeWindowFromSkin(m_hWnd);
    CDialog::OnOK();
}

void CreelmillDlg::OnDestroy()
{
    BeginClose();
    // Files still waiting to be added are not added by a window that goes: the log says so.
    if (m_deferredDrops.GetSize() > 0)
    {
        LogPrintf(LOG_LEVEL_INFO, _T("Drop of %d file(s) not added: the window closed before it could take them\n"),
                  static_cast<int>(m_deferredDrops.GetSize()));
        m_deferredDrops.RemoveAll();
    }
    EndUpdateCheck();
    EndAddWorker();
    // Before the log's closing line, which is its last: the thread's own lines come first.
    EndBurnerThread();
    OnStopPlay();
    m_previewWnd.ReleaseBackImage();
    m_emptyListWnd.ReleaseBackImage();
    ::WTSUnRegisterSessionNotification(m_hWnd);
    SaveSettings();
    ReleaseLoadingWindow();
    ReleaseScreenSaveGuard();
    ReleaseProgressWindow();
    // Closed before its first deferred step: the viewer still gets every line. The threads that
    // were not started are not needed any more.
    m_bServicesPending = FALSE;
    if (m_bLogViewerPending)
    {
        m_bLogViewerPending = FALSE;
        StartLogViewer();
    }
    ShutDownLogViewer(LOG_LEVEL_CLOSING, _T("Abort Normal"));
    DeleteSources();
    CDialog::OnDestroy();
}

namespace
{
BOOL CALLBACK CancelThreadWindow(HWND hWnd, LPARAM)
{
    // A message box or a dialog of the thread ends on Cancel.
    ::PostMessageW(hWnd, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}
} // namespace

void CreelmillDlg::BeginClose()
{
    ::InterlockedExchange(&m_bClosing, 1);
    ForgetBurnerWindow(this);
    ::InterlockedExchange(&m_bAddStopping, 1);
    if (m_hUpdateCancel != NULL) ::SetEvent(m_hUpdateCancel);
    if (m_pAddThread != NULL) ::EnumThreadWindows(m_pAddThread->m_nThreadID, CancelThreadWindow, 0);
    if (m_pBurnerThread != NULL) ::EnumThreadWindows(m_pBurnerThread->m_nThreadID, CancelThreadWindow, 0);
    // No process starts from here on; a probe waiting for one returns at once.
    m_encoderPool.Shutdown();
    m_dropPool.Shutdown();
}

void CreelmillDlg::EndBurnerThread()
{
    if (m_pBurnerThread == NULL) return;
    ::InterlockedExchange(&m_bClosing, 1);
    ForgetBurnerWindow(this);
    if (m_bBurnerThreadLeft)
    {
        // Looked at again: the object of a thread that has ended since is freed now.
        if (::WaitForSingleObject(m_pBurnerThread->m_hThread, 0) == WAIT_OBJECT_0)
        {
            delete m_pBurnerThread;
            m_pBurnerThread = NULL;
            m_bBurnerThreadLeft = FALSE;
        }
        if (theBurner.m_pNotifyWnd == this) theBurner.SetNotifyWindow(NULL);
        return;
    }
    const HANDLE thread = m_pBurnerThread->m_hThread;
    const DWORD threadId = m_pBurnerThread->m_nThreadID;
    // A failed start-up shows its box from the thread: the close answers it (again, in case the
    // box came up after the first answer) instead of waiting for the user.
    const ULONGLONG start = ::GetTickCount64();
    while (::WaitForSingleObject(thread, 0) == WAIT_TIMEOUT &&
           ::GetTickCount64() - start < WINDOW_CLOSE_THREAD_BOUND_MS)
    {
        ::EnumThreadWindows(threadId, CancelThreadWindow, 0);
        // The box sends its owner messages while it ends: they are let through.
        ::MsgWaitForMultipleObjects(1, &thread, FALSE, 20, QS_SENDMESSAGE);
        MSG msg;
        ::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    if (::WaitForSingleObject(thread, 0) == WAIT_OBJECT_0)
    {
        delete m_pBurnerThread;
        m_pBurnerThread = NULL;
    }
    else
    {
        // It keeps its object, and no longer reaches this window.
        m_bBurnerThreadLeft = TRUE;
        LogPrintf(LOG_LEVEL_ERROR, _T("The burner start-up thread had not ended %u ms after the close: left running\n"),
                  WINDOW_CLOSE_THREAD_BOUND_MS);
    }
    if (theBurner.m_pNotifyWnd == this) theBurner.SetNotifyWindow(NULL);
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
    while (m_sources.GetSize() > 0)
    {
        struCSourceInfo* deleted = m_sources[0];
        {
            CSingleLock lock(&m_sourcesLock, TRUE);
            m_sources.RemoveAt(0);
        }
        delete deleted;
    }
}

LRESULT CreelmillDlg::OnShowLoading(WPARAM wParam, LPARAM lParam)
{
    ReleaseLoadingWindow();
    m_pLoadingDlg.reset(new CLoadingDlg(NULL));
    // Shown for an add (wParam 1): its Cancel gives up the probe under way. Otherwise for Start's
    // checks, which it names.
    if (wParam != 0) m_pLoadingDlg->SetCancelFlag(&m_bSkipProbe);
    // With lParam 1 (a drop during a job) the window stays usable: Stop and the job's progress
    // must not wait for the probes.
    m_pLoadingDlg->ShowLoading(wParam != 0 ? CString() : CLoadingDlg::StartChecksText(), lParam == 0);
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
