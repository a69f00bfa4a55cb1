#pragma once
// The main window (dialog template 102). Run modally by the application object; its modal loop is
// the program's main loop. ReelmillDlg.cpp holds its life (construction, initialisation, the
// refusal to close during a job, destruction) and its message handlers; MainWindowUi.cpp the look
// of its controls and their texts; FileList.cpp the operations on the rows of the file list.
#include <afxwin.h>
#include <afxcmn.h>
#include <atomic>
#include <memory>
#include <vector>
#include <afxtempl.h>
#include <afxcoll.h>
#include <afxmt.h>
#include "app/mainwindow/ProfileButton.h"
#include "protocol/Bounds.h"
#include "app/mainwindow/CellTypeGrid.h"
#include "app/mainwindow/WindowInputs.h"
#include "app/encoder/EncoderProxyPool.h"
#include "app/services/TaskbarNotifier.h"
#include "core/Log.h"
#include "editor/BGImageWindow.h"
#include "protocol/LogRecord.h"
#include "resources/resource.h"
#include "widgets/ownerdraw/CButtonST.h"
#include "widgets/ownerdraw/CXTipComboBox.h"
#include "core/PrivateMessages.h"
// The output-folder edit's header names the same message by its number.
#undef WM_OUTPUT_FOLDER_CHANGED
#include "widgets/toolkit/OXBrowseDirEditVQ.h"
#include "widgets/toolkit/OXMaskedEdit.h"

class CDisableScreenSave;
class CLoadingDlg;
class CMovieEditorDlg;
struct struCSourceInfo;

// Also the log's sink while the log viewer runs (registered once its window is found).
class CreelmillDlg : public CDialog, public CLogSink
{
public:
    enum
    {
        IDD = IDD_REELMILL_DIALOG
    };
    // Where the file grid and the empty-list picture sit (pixels, client coordinates).
    enum
    {
        FILE_LIST_X = 15,
        FILE_LIST_Y = 20,
        FILE_LIST_CX = 680,
        FILE_LIST_CY = 195,
        REFRESH_TIMER_ID = 2030, // the job's 1.5 s refresh of the progress column
    };

    explicit CreelmillDlg(CWnd* pParent = NULL);
    virtual ~CreelmillDlg();

    // ---- log viewer link ----
    // Bounds of the waits on the viewer. Its start is generous: a viewer starting on a busy
    // machine takes seconds, and one given up on leaves the whole run without a log. A line the
    // viewer is late with is kept and waited for while the viewer lives; the close waits for the
    // lines still queued while the viewer takes one at least every kLogViewerCloseBoundMs.
    static constexpr DWORD kLogViewerStartBoundMs = LOG_VIEWER_START_BOUND_MS;
    static constexpr DWORD kLogViewerEndBoundMs = LOG_VIEWER_END_BOUND_MS;
    static constexpr UINT kLogViewerSendBoundMs = LOG_VIEWER_SEND_BOUND_MS;
    static constexpr DWORD kLogViewerCloseBoundMs = LOG_VIEWER_CLOSE_BOUND_MS;
    // Formats nothing: sends m_logRecord to the viewer window when one is known and waits until
    // the viewer has taken it; once the viewer's process has ended, appends it to the log file.
    void SendLogRecord();
    // The viewer's process has ended: from now on this program writes the log file itself, and
    // the file says so first.
    void TakeOverLog();
    // Starts "VQLog.exe" hidden, finds its window and then registers this window as the log's sink.
    void StartLogViewer();
    // The parts of the start: forgetting the previous viewer; creating the process (FALSE when it
    // cannot be created, with the box shown by ShowLogViewerCreateError on this window's thread);
    // once its signal came or its wait ended, finding its window and registering the sink (or
    // ending a viewer given up on). The window's own start (WM_START_LOG_VIEWER) creates the
    // process and waits on a worker (LogViewerStartThreadProc), so that it answers meanwhile.
    void ResetLogViewerLink();
    BOOL CreateLogViewerProcess();
    void ShowLogViewerCreateError();
    void FinishLogViewerStart(BOOL bSignalled);
    // Waits (bounded) for a worker still starting the viewer, then finishes the start.
    void EndLogViewerWait();
    enum
    {
        LOG_VIEWER_IDLE,
        LOG_VIEWER_STARTING,
        LOG_VIEWER_NOT_CREATED,
        LOG_VIEWER_SIGNALLED,
        LOG_VIEWER_NOT_SIGNALLED,
    };
    CWinThread* m_pLogViewerWaiter = NULL;
    HANDLE m_hLogViewerCancel = NULL;
    volatile LONG m_nLogViewerStart = LOG_VIEWER_IDLE;
    // The crash path's close: "Abort By Unknow Error" at level 2, then the same wait as at shutdown.
    void CloseLogViewer();
    // The sink, written by the log's own thread: one line (already formatted) into m_logRecord,
    // sent to the viewer.
    void WriteLogLine(int nLevel, LPCTSTR lpszText) override;
    BOOL HasLogViewerWindow() const { return m_pLogViewerWnd != NULL; }

    // ---- controls (bound in DoDataExchange; the grid is created in WM_CREATE) ----
    CButtonST m_btnAddFiles, m_btnDeleteFile, m_btnEditMovie, m_btnMoveUp, m_btnMoveDown;
    CButtonST m_btnOpenOutputFolder, m_btnAbout, m_btnHelp, m_btnHomePage, m_btnPspManager, m_btnStart;
    CButtonST m_btnPlay, m_btnStopPlay, m_btnSnapshot, m_btnCustomize, m_btnBurnExistingDvd, m_btnGeneralSettings;
    CButton m_btnPauseJob, m_btnStopJob;
    // The profile chooser's place: shows the current profile's name until the chooser takes it.
    COXComboBoxVQ m_profileButton;
    CStatic m_audioStreamLabel, m_outputFolderLabel, m_outputFormatLabel, m_profileSettingsLabel, m_languageLabel;
    CButton m_outputSettingsGroup;
    CXTipComboBox m_audioStreamCombo, m_quickSettingCombo, m_languageCombo;
    COXBrowseDirEditVQ m_outputFolderEdit;
    COXMaskedEdit m_timeEdit;
    CSliderCtrl m_positionSlider;
    CCellTypeGrid m_fileGrid;
    CBGImageWindow m_previewWnd;
    CBGImageWindow m_emptyListWnd;

    HICON m_hIcon;
    std::unique_ptr<CLoadingDlg> m_pLoadingDlg;
    std::unique_ptr<CDisableScreenSave> m_pDisableScreenSave; // released when the window is destroyed
    // Changed on this window's thread only, which takes m_sourcesLock while it appends, deletes or
    // moves records (the array moves its block as it grows); another thread reads the array only
    // under that lock (SourceAt, CountCheckedSources, GetCheckedSourceIndex, JobCheckedSources).
    // The records themselves stay where they are until their row is deleted.
    CTypedPtrArray<CPtrArray, struCSourceInfo*> m_sources;
    CCriticalSection m_sourcesLock;
    // The record of the row, NULL outside the array; read under the lock, for any thread.
    struCSourceInfo* SourceAt(int nRow);
    int m_bAddBusy;
    int m_nSessionState;             // WM_WTSSESSION_CHANGE code: 7 locked, 8 unlocked
    CEncoderProxyPool m_encoderPool; // owned by this dialog; its destruction ends every encoder process
    // Probes the files dropped while a job runs: the job's processes are the main pool's, and a
    // drop touches none of them.
    CEncoderProxyPool m_dropPool;
    HANDLE m_hLogInitEvent;
    HANDLE m_hLogEndEvent;
    PROCESS_INFORMATION m_logViewerProcess;
    // Written by the log's thread as it sends (it gives up on a viewer that stops answering), read
    // by this window's.
    std::atomic<CWnd*> m_pLogViewerWnd; // &m_logViewerWnd once the viewer's window is found
    std::atomic<BOOL> m_bLogViewerLate; // the line under way was not taken within the send bound
    // Set by the log's thread once the viewer's process has ended: the program writes the file.
    std::atomic<BOOL> m_bLogWrittenHere{FALSE};
    // Set by the close before it ends a viewer that took no line for the close's bound.
    std::atomic<BOOL> m_bLogViewerEndedAtClose{FALSE};
    // Set by the close before it unregisters the sink: a line still waiting for the viewer is left.
    std::atomic<BOOL> m_bLogViewerLetGo{FALSE};
    ULONG_PTR m_nLogViewerTaken = 0; // the records the viewer said it took (the log's thread only)
    CWnd m_logViewerWnd;
    struCLogRecord m_logRecord;
    CString m_strPauseBitmap;
    CMovieEditorDlg* m_pMovieEditor;
    UINT_PTR m_nRefreshTimer;
    // The burner start-up thread: waited for (bounded) when the window goes, so that it never
    // hands the burning service a window that no longer exists.
    CWinThread* m_pBurnerThread;
    // Set when the thread did not end within the close's bound: it is not waited for again.
    BOOL m_bBurnerThreadLeft = FALSE;
    int m_bDvd9;
    HANDLE m_hPicturesThreads[2] = {NULL, NULL}; // the preview's and the empty list's

    // ---- the window's controls and texts ----
    void SetupButtons();
    void SetupBackgrounds();
    // The two pictures are loaded, scaled and drawn on their canvases on a worker each while the
    // rest of the window's start runs (nothing shows them before the window does); the window
    // waits for both, bounded, before it shows. FALSE when a worker had not ended in time.
    void StartPictures();
    BOOL JoinPictures(DWORD timeoutMs);
    static DWORD WINAPI SetPreviewPictureThreadProc(LPVOID dialog);
    static DWORD WINAPI SetEmptyListPictureThreadProc(LPVOID dialog);
    void FillLanguageList();
    void ApplyLanguage();
    void FillQuickSettingCombo();
    void EnableControls(BOOL bEnable);
    void CheckWmfRuntime();
    // The profile button shows the current profile; enabling goes through the button's own call.
    void ShowProfileText();
    void EnableProfileButton(BOOL bEnable);
    void InitBurner();
    static int GetPathKind(CString strPath);
    // The ids EnableControls switches, in order; IDC_PROFILE_BUTTON goes through the profile
    // button's own call and IDC_FILE_GRID stands for the grid's tick boxes.
    static const int s_enabledControls[];
    static const int s_enabledControlCount;

    // ---- file list ----
    // The current row: the row of the grid's first selected cell, -1 when nothing is selected.
    long GetCurrentRow();
    void RefreshSourceRow();
    CString FormatSourceInfo(struCSourceInfo* pSource);
    void ReadCheckBoxes();
    // The user ticked or unticked a row: its record follows at once, so that every rewrite of the
    // rows, every estimate and Start see the same tick.
    void OnSourceTicked(long nRow, int bTicked);
    void ResetStatuses();
    // Size estimates of the job start (with the current profile), in MB.
    double EstimateSourceSizeMB(struCSourceInfo* pSource);
    double EstimateOutputSizeMB();
    void ChangeOutputExtensions();
    // Shows the grid when there are sources, else the empty-list picture.
    void ShowFileListOrPicture();

    // ---- application services ----
    // The taskbar pop-up (created and skinned by SetupTaskbarNotifier at a deferred step once the
    // window shows, before the update check) and the daily update check's worker
    // (ApplicationServices.cpp).
    CTaskbarNotifier m_taskbarNotifier;
    CWinThread* m_pUpdateThread = NULL;
    HANDLE m_hUpdateCancel = NULL; // set at the close: a worker still waiting out its delay ends
    void SetupTaskbarNotifier();
    // Starts the worker when the check is due today; it posts a newer version to the pop-up.
    void StartUpdateCheck();
    // Waits a moment for the worker; one still waiting for the network is left to end by itself.
    void EndUpdateCheck();

    // ---- adding sources ----
    // Probes one file on the add worker and, when it can be read, appends its record and row.
    BOOL AddSourceFile(CString strPath, int bShowNotices);
    // The notice for a file that cannot be read (nothing when bShow is 0), from the worker.
    void ShowCodecHint(CString strPath, int bShow);
    // The notice for a file that cannot be opened, with the system's reason, from the worker.
    void ShowOpenFailure(CString strPath, DWORD dwError, int bShow);
    // The notice for a file whose path cannot reach the encoder, from the worker.
    void ShowPathHint(CString strPath, int bShow);
    // The first output path from strPath on that no row uses and no file or folder has; the name
    // of pOwner, the row being renamed, counts as free.
    CString MakeUniqueOutputName(CString strPath, const struCSourceInfo* pOwner = NULL);
    void RecomputeOutputNames();
    BOOL MakeOutputNamesUnique();
    // Starts an add worker that probes through the pool (the main pool when none is given);
    // FALSE when the thread could not start.
    BOOL StartAddWorker(AFX_THREADPROC pfnWorker, CEncoderProxyPool* pPool = NULL);
    // The box of an encoder process that could not start, from the worker (which starts the
    // process: under Wine a start takes a second or more, which the main window must not wait for).
    void ShowEncoderSetupError();
    // Ends a running add worker before the window goes: closes its open-file dialog and notices,
    // stops it after the current file and waits (bounded) for it.
    void EndAddWorker();
    // Frees the kept workers whose threads have ended, waiting for them at most `nWaitMs` in all.
    void FreeEndedAddWorkers(DWORD nWaitMs);
    afx_msg void OnAddFiles();
    afx_msg void OnDropFiles(HDROP hDropInfo);
    // ---- what the window takes in its states (WindowInputs.h) ----
    // The window's states now, from its flags and the boxes that stand over it.
    unsigned CurrentWindowStates() const;
    // The decision for an input in the current states; a deferral or refusal is logged (and a
    // refused close told by its notice), so that no input is lost without a word.
    WindowInputDecision AskWindowInput(WindowInput input);
    // Dropped files that wait for the state that held them (an add under way, a box, the Start
    // checks), in drop order; taken as one drop once the window's state lets them.
    CStringArray m_deferredDrops;
    void TakeDeferredDrops();
    afx_msg LRESULT OnTakeDeferredDrops(WPARAM wParam, LPARAM lParam);
    // Starts adding the paths (the window's state has taken them).
    void StartDrop(const CStringArray& paths);
    // Set while the Start command runs its checks.
    BOOL m_bStarting = FALSE;
    afx_msg LRESULT OnOutputFolderChanged(WPARAM wParam, LPARAM lParam);
    CStringArray m_droppedFiles;     // paths of the last drop, in drop order
    CWinThread* m_pAddThread = NULL; // the running add or drop worker (not auto-deleted)
    // Earlier workers whose threads had not ended when a wait for them ended: freed once they have.
    std::vector<CWinThread*> m_endingAddThreads;
    volatile LONG m_bAddStopping = 0; // set when the window goes: the worker adds no further file
    // Set to 1 by the busy window's Cancel: the probe under way is given up, the add goes on with
    // the next file. The worker sets it to 0 as a probe starts and back to PROBE_NOT_RUNNING as it
    // ends; the Cancel turns only a 0 into 1, so a Cancel between two probes gives up nothing (and
    // never the next file's probe).
    static constexpr LONG PROBE_NOT_RUNNING = -1;
    volatile LONG m_bSkipProbe = PROBE_NOT_RUNNING;
    // The pool the running add worker probes through.
    CEncoderProxyPool* m_pAddPool = &m_encoderPool;
    // Set while an add worker may still append rows: moves and deletes wait for it. The worker
    // clears it before the busy window goes, not when it has ended its encoder process (seconds
    // later under Wine), so rows the user sees as added can be moved and deleted at once.
    volatile LONG m_bAddingRows = 0;
    // The files of the running add not yet ended: set by the add as it begins, lowered by the
    // worker for a file that does not become a row (as it is refused, before its notice) and by
    // this window's thread as it appends a row (so that, seen from this thread, a file counts
    // either as a row or as still being added).
    volatile LONG m_nAddFilesLeft = 0;

    // ---- converting ----
    // Encode tasks (EncodeTaskBuilder.cpp), the Start command with its checks, the job dispatcher
    // and progress reports (JobStart.cpp), the end of a job with DVD authoring and burning
    // (JobEnd.cpp).
    // Fills the client's record with the task of the row (in combine mode the first ticked row)
    // and sends it; called on the dispatcher thread with the pool's client lock held.
    void BuildEncodeTask(int nRow, EncoderProxyClient* pClient);
    // These three read the array under its lock, from any thread.
    int CountCheckedSources();
    // The array index of the n-th (from 0) ticked source, -1 when there is none.
    int GetCheckedSourceIndex(int n);
    // The records of the first nMax ticked sources (of the job's rows while a job runs), in list order.
    std::vector<struCSourceInfo*> JobCheckedSources(int nMax);
    BOOL CheckFreeSpace();
    BOOL CheckDvdFolderContent(int nFlag);
    // Looks for (or deletes) the DVD-Video files of the folder (ending with a backslash).
    BOOL DeleteDvdFolderFiles(CString strFolder, BOOL bCheckOnly);
    // FALSE when the authoring run failed (its converted files are then kept).
    BOOL AuthorDvd();
    // FALSE when a check refused the folder or the burn failed.
    BOOL BurnDvdFolder();
    BOOL CheckDvdWriter(int bDualLayer, int nSizeMB);
    // The Start button's start look, or its stop look while a job runs.
    void SetStartButtonLook(BOOL bStopLook);
    // The end-of-job text after a job that was not stopped (the failures, when there are any).
    CString FormatJobResultText() const;
    // Removes what a failed task wrote of the files that were its own (see struCSourceInfo).
    void RemoveFailedOutputs(struCSourceInfo* pSource);
    // Gives a completed task's work, left under its unfinished names because another file took its
    // output name, the next free output name (no other row's, no file's), which the row then shows
    // with a status that says so; FALSE when it could not.
    BOOL KeepWorkUnderFreeName(struCSourceInfo* pSource);
    // Rows whose conversion failed or that no encoder process took, in this job (written on the
    // user-interface thread only; the dispatcher reports skipped rows as failed progress).
    std::vector<int> m_failedRows;
    // The running job, from Start until its end has run: the number of rows the list had when it
    // started (rows dropped meanwhile come after them and are no part of it; the ticked rows are
    // counted among these only), -1 when no job runs.
    int m_nJobRowCount = -1;
    BOOL IsJobRunning() const { return m_nJobRowCount >= 0; }
    // The job's tasks, by row, whose end (completed, failed or stopped) no report has told yet
    // (user-interface thread only).
    std::vector<int> m_unendedJobRows;
    // The job's tasks whose end has been told: a task ends once, so a later word of its end (a
    // verdict made on reports that came late, a reply sent again) is not taken.
    std::vector<int> m_endedJobRows;
    // The judge of the job's conversions, at each refresh tick: fails the rows of conversions that
    // made no progress for the bound, or whose process ended while it converted.
    void JudgeConversions();
    // At the end of a job that was not stopped: the tasks whose end was never told lost their
    // encoder process to something other than the job; their rows fail.
    void FailUnendedJobRows();
    // Deletes the source's rendered overlay file, once its task has ended.
    static void DeleteOverlayFile(struCSourceInfo* pSource);
    // Whether the last job's DVD authoring and burn succeeded (TRUE when there was none), and
    // whether the user stopped that burn, or stopped the job before it began.
    BOOL m_bAuthorOk = TRUE;
    BOOL m_bBurnOk = TRUE;
    BOOL m_bBurnCancelled = FALSE;
    BOOL m_bBurnNotStarted = FALSE;
    // The disc work of the end of a job that runs now: the window refuses to close until it ends.
    enum DiscWork
    {
        DISC_WORK_NONE,
        DISC_WORK_AUTHORING,
        DISC_WORK_BURNING
    };
    DiscWork m_discWork = DISC_WORK_NONE;
    // Steps 5 to 13 of Start: the checks in their order, then the job; FALSE when a check refused.
    BOOL StartCheckedJob();
    afx_msg void OnStartStop();
    // Stop pressed while a job runs, at any step of it: the conversions are stopped; during the
    // authoring the burn that would follow is not started; a burn is stopped. Once per job.
    void StopRunningJob();
    afx_msg void OnPauseAll();
    afx_msg void OnStopAll();
    afx_msg LRESULT OnEncoderProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnJobFinished(WPARAM wParam, LPARAM lParam);
    // Ends the job whatever its end did not reach (the end of a job that was left by an
    // exception): no disc work, controls enabled, Start's start look, no stop request, no job.
    void RestoreAfterJobEnd();
    // Held by the end of a job: when the end is left before it has ended the job (an exception,
    // which the framework swallows at the window procedure), the job is ended all the same, so that
    // Start is Start again and the close is taken.
    struct JobEndScope
    {
        CreelmillDlg* dlg;
        explicit JobEndScope(CreelmillDlg* p) : dlg(p) {}
        ~JobEndScope();
        JobEndScope(const JobEndScope&) = delete;
        JobEndScope& operator=(const JobEndScope&) = delete;
    };

    afx_msg void OnDeleteSource();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();
    afx_msg void OnEditMovie();
    afx_msg void OnAudioTrackChanged();
    afx_msg void OnAbout();
    afx_msg void OnHelp();
    afx_msg void OnHomePage();
    afx_msg void OnOpenOutputFolder();
    afx_msg void OnCustomizeProfile();
    afx_msg void OnQuickSettingChanged();
    afx_msg void OnLanguageChanged();
    afx_msg void OnGeneralSettings();
    afx_msg void OnPspManager();
    afx_msg void OnBurnExistingDvd();

    // ---- preview and snapshot ----
    // Play/pause (1044): plays the current row in the preview picture through one fresh encoder
    // process, or pauses and resumes the playing one.
    afx_msg void OnPlayPause();
    void TogglePreviewPause();
    // Stop (1045): ends every encoder process of the pool and resets the preview controls. Other
    // work that needs the pool (adding, editing, a job, closing) calls it first.
    afx_msg void OnStopPlay();
    // Every WM_HSCROLL of the window, with its scroll code: a drag shows the time, its end seeks.
    void OnSeek(UINT nScrollCode);
    afx_msg void OnSnapshot();
    afx_msg LRESULT OnPlayerReport(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPlayerFailed(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSnapshotSaved(WPARAM wParam, LPARAM lParam);
    // The play/pause button's two looks: bitmap and tooltip of "pause" (TRUE) or "play".
    void SetPlayButtonLook(BOOL bPauseLook);
    // The time edit: the position, then the length of the previewed file.
    void ShowPreviewTime(int nPositionSeconds);
    // Whether the pool has a player whose process still runs.
    BOOL IsPlayerAlive();
    int m_nPreviewLength = 0;    // the previewed file's length in tenths of a second (the slider's range)
    BOOL m_bCapturing = FALSE;   // a snapshot waits for the encoder process
    BOOL m_bSliderMoved = FALSE; // the slider moved since the last end of a drag or click

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

public:
    virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnEmptyCommand();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnProfileSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAddSourceRow(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSourceSelected(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshSources(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStartLogViewer(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLogViewerReady(WPARAM wParam, LPARAM lParam);
    // Start-up work the first answer does not need, done once the window shows.
    afx_msg LRESULT OnStartupDeferred(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    BOOL m_bShown = FALSE; // the window has been shown
    // The starts the first paint does not wait for: the burner's start-up thread, the taskbar
    // pop-up, the update check and the log viewer's process. They are made at the first deferred
    // steps, one a step, after the window has shown and painted (a viewer asked for before is
    // remembered); a close before then starts only the viewer, so that the log keeps every line.
    // StartNextDeferredService makes the next one; FALSE when none is left.
    BOOL StartNextDeferredService();
    void StartBurnerThread();
    BOOL m_bServicesPending = FALSE;
    int m_nNextService = 0; // 0 the burner's thread, 1 the pop-up, 2 the update check
    BOOL m_bLogViewerPending = FALSE;
    // Makes the tooltip of the next button that has none yet; FALSE when none is left.
    BOOL SetNextTooltip();
    // The next button (index of the looks table) whose tooltip is still to be made; -1 when all are.
    int m_nTooltipsPending = -1;
    afx_msg LRESULT OnShowLoading(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHideLoading(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnUserStop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnDeviceList(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

public:
    afx_msg LRESULT OnGetAudioTrackCount(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetAudioTrack(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowMediaInfo(WPARAM wParam, LPARAM lParam);

    friend BOOL CALLBACK FindLogWindowProc(HWND hWnd, LPARAM lParam);

private:
    BOOL IsSourceRow(WPARAM row) const;
    void OpenHelpTopic();
    CButtonST* LookButton(int id);
    void BuildRow(int nIndex, struCGridRow& row, BOOL bFormatInfo);
    // Steps shared by OnDestroy and the destructor: release what is still held.
    void ReleaseLoadingWindow();
    void ReleaseScreenSaveGuard();
    void ReleaseProgressWindow();
    void ShutDownLogViewer(int nLevel, LPCTSTR lpszClosingLine);
    void DeleteSources();
    void EndBurnerThread();
    // The first step of the close: everything this window started is asked to end now, side by
    // side (the add worker, the encoder processes, the burner start-up thread's box), so that the
    // steps after it find their work ended rather than each waiting in turn.
    void BeginClose();

public:
    // Set when the window goes; the burner start-up thread then shows nothing more.
    volatile LONG m_bClosing = 0;
};

BOOL CALLBACK FindLogWindowProc(HWND hWnd, LPARAM lParam);
// Creates the log viewer's process and waits for its start-up signal, then posts
// WM_LOG_VIEWER_READY to the main window.
UINT LogViewerStartThreadProc(LPVOID pParam);
// Started by OnInitDialog with the main window: sets up the burning service and searches writers.
UINT BurnerInitThreadProc(LPVOID pParam);

// ---- converting ----
// The job dispatcher: one thread per job, started by Start with the main window.
UINT ConvertThreadProc(LPVOID pParam);
// The authoring engine's progress handler: shows the stage and percent in the progress window.
void AuthorProgressCallback(int nStage, int nPercent);
// Forgets the percent last shown and the calls counted, as each authoring run starts.
void ResetAuthorProgressState();
// Enables the shutdown privilege and asks Windows to end the session with the flags; goes
// through the handler below, which tests replace so that no test ever ends the session.
void ShutdownComputer(UINT nFlags);
typedef void (*ShutdownHandler)(UINT nFlags);
// Installs a handler (NULL: the real shutdown again); returns the previous one.
ShutdownHandler SetShutdownHandler(ShutdownHandler pfnHandler);

// ---- preview ----
// 1 while position reports may move the preview's slider; 0 while the user drags it.
extern int g_bSliderFollowsPlayer;
