#pragma once
// The main window (dialog template 102). Run modally by the application object; its modal loop is
// the program's main loop. This file holds its life (construction, initialisation, the refusal to
// close during a job, destruction) and the log-viewer link; the parts of the main window built
// with their own subsystems are marked as seams where they attach.
#include <afxwin.h>
#include <memory>
#include <afxtempl.h>
#include "app/EncoderProxyPool.h"
#include "core/Log.h"
#include "protocol/LogRecord.h"
#include "resources/resource.h"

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

    explicit CreelmillDlg(CWnd* pParent = NULL);
    virtual ~CreelmillDlg();

    // ---- log viewer link ----
    // Formats nothing: sends m_logRecord to the viewer window when one is known.
    void SendLogRecord();
    // Starts "VQLog.exe" hidden, finds its window and then registers this window as the log's sink.
    void StartLogViewer();
    // The crash path's close: "Abort By Unknow Error" at level 2, then the same wait as at shutdown.
    void CloseLogViewer();
    // The sink: one line (already formatted) into m_logRecord, sent to the viewer.
    void WriteLogLine(int nLevel, LPCTSTR lpszText) override;
    BOOL HasLogViewerWindow() const { return m_pLogViewerWnd != NULL; }

    HICON m_hIcon;
    std::unique_ptr<CLoadingDlg> m_pLoadingDlg;
    std::unique_ptr<CDisableScreenSave> m_pDisableScreenSave; // released when the window is destroyed
    // Seam (taskbar pop-up): CTaskbarNotifier m_taskbarNotifier.
    CTypedPtrArray<CPtrArray, struCSourceInfo*> m_sources;
    int m_bAddBusy;
    int m_nSessionState;             // WM_WTSSESSION_CHANGE code: 7 locked, 8 unlocked
    CEncoderProxyPool m_encoderPool; // owned by this dialog; its destruction ends every encoder process
    HANDLE m_hLogInitEvent;
    HANDLE m_hLogEndEvent;
    PROCESS_INFORMATION m_logViewerProcess;
    CWnd* m_pLogViewerWnd; // &m_logViewerWnd once the viewer's window is found
    CWnd m_logViewerWnd;
    struCLogRecord m_logRecord;
    CString m_strPauseBitmap;
    CMovieEditorDlg* m_pMovieEditor;
    UINT_PTR m_nRefreshTimer;
    int m_bDvd9;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg void OnEmptyCommand();
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnStartLogViewer(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowLoading(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHideLoading(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnUserStop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnDeviceList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetAudioTrackCount(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetAudioTrack(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnShowMediaInfo(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    friend BOOL CALLBACK FindLogWindowProc(HWND hWnd, LPARAM lParam);

private:
    BOOL IsSourceRow(WPARAM row) const;
    // Steps shared by OnDestroy and the destructor: release what is still held.
    void ReleaseLoadingWindow();
    void ReleaseScreenSaveGuard();
    void ReleaseProgressWindow();
    void ShutDownLogViewer(int nLevel, LPCTSTR lpszClosingLine);
    void DeleteSources();
};

BOOL CALLBACK FindLogWindowProc(HWND hWnd, LPARAM lParam);
