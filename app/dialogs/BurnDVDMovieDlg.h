#pragma once
// The burn DVD folder dialog "Burn DVD Disc" (template 179): burns a DVD-Video folder from the hard
// disk to a writable DVD through the burning service. The folder, its size, the writer and the
// disc are checked in a fixed order before anything is written; the burn itself runs inside the
// Burn command on the user-interface thread, whose wait loop keeps dispatching messages, so the
// service's progress and the progress window's stop request arrive while it runs.
//
// Also home of the folder check the end of a DVD job uses, and of the small state keeper both
// burn dialogs need around the busy and progress windows. User-interface thread only.
#include <afxwin.h>
#include "app/dialogs/BurnDVDMovieIds.h"
#include "widgets/ownerdraw/CButtonST.h"
#include "widgets/ownerdraw/html/CXSuperTooltip.h"
#include "widgets/toolkit/OXCoolComboBox.h"
#include "widgets/toolkit/OXCoolCtrl.h"

struct struBurnerDiscInfo;
class CLoadingDlg;

class CBurnDVDMovieDlg : public CDialog
{
public:
    enum
    {
        IDD = IDD_BURN_DVD_MOVIE
    };

    // nEngineRow and nWriterRow: the settings' burn engine and writer rows.
    CBurnDVDMovieDlg(int nEngineRow, int nWriterRow, CWnd* pParent = NULL);
    virtual ~CBurnDVDMovieDlg();

    // TRUE when the folder (ending with a backslash) is a VIDEO_TS folder, left as it is, or holds
    // one, which it then names. Every other answer appends "VIDEO_TS\" too.
    static BOOL CheckDVDFolder(CString& strFolder);

    CString m_strSourceFolder; // set only by Browse; ends with a backslash
    CString m_strDiscLabel;
    int m_nBurnEngineRow;
    int m_nWriterRow;
    int m_nSpeedRow; // the speed combo's row given to the burning service; -1: not chosen
    COXCoolComboBox m_burnEngineCombo;
    CButtonST m_btnCancel, m_btnBurn;
    COXCoolCtrl<CEdit> m_discLabelEdit;
    CButtonST m_btnBrowse;
    COXCoolComboBox m_writerCombo;
    COXCoolCtrl<CEdit> m_sourceFolderEdit;
    CXSuperTooltip m_helpTip; // how to choose the folder, over Browse and the folder field
    CButtonST m_btnDriveInfo, m_btnRefresh;
    CStatic m_speedLabel;
    COXCoolComboBox m_speedCombo;
    BOOL m_bSpeedListValid; // the speed combo holds the current disc's real speeds
    BOOL m_bUserStop;       // the user stopped the running burn
    CStatic m_discInfoLabel;
    COXCoolCtrl<CStatic> m_discInfoText, m_hintText;
    BOOL m_bPaintedOnce;

    void RefreshWriters();
    void TellMissingWriters();
    void RefreshDiscInfo();
    void ShowDiscInfo(const struBurnerDiscInfo& info);
    // Burn pressed: the checks, then the burn with the progress window, then the result.
    void BurnFolder();
    BOOL CheckWriterAndDisc(BOOL bNeedDualLayer, int nFolderMB);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    // The help tip sees every message first; a message it handles goes no further.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    afx_msg void OnBrowse();
    afx_msg void OnBurn();
    afx_msg void OnDriveInfo();
    afx_msg void OnRefresh();
    afx_msg void OnEngineChanged();
    afx_msg void OnWriterChanged();
    afx_msg void OnSpeedChanged();
    afx_msg void OnPaint();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnDeviceList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnProgress(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBurnUserStop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnHelpLinkClicked(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshWriterList(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRefreshDiscInfo(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetButtonLooks();
    // SetTransparent on the five icon buttons, so they take up the freshly painted background.
    void RefreshButtonBackgrounds();
    void ApplyLanguage();
    void CreateHelpTip();
    void ShowInformation(const CString& strText);
};

// Runs the dialog modally (the main window's burn command).
INT_PTR ShowBurnDvdFolderDialog(int nEngineRow, int nWriterRow, CWnd* pParent);

// Under a modal burn dialog the main window stays disabled when a busy or progress window closes
// (the dialog holds it, afxwindowholds.h), but the system may have activated it as the small
// window went: this notes whether the main window stood under the dialog when made, and on Restore
// (and when it goes) brings the dialog's owner chain back above it and activates the dialog.
class CMainWindowStateKeeper
{
public:
    explicit CMainWindowStateKeeper(CWnd* pDialog);
    ~CMainWindowStateKeeper();
    CMainWindowStateKeeper(const CMainWindowStateKeeper&) = delete;
    CMainWindowStateKeeper& operator=(const CMainWindowStateKeeper&) = delete;
    void Restore();

private:
    CWnd* m_pDialog;
    HWND m_hMainWnd;
    BOOL m_bMainWasEnabled;
    BOOL m_bRestored;
};

// The busy window with a text, shown while it lives or until Close.
class CBurnBusyWindow
{
public:
    CBurnBusyWindow(CWnd* pDialog, LPCTSTR lpszText);
    ~CBurnBusyWindow();
    CBurnBusyWindow(const CBurnBusyWindow&) = delete;
    CBurnBusyWindow& operator=(const CBurnBusyWindow&) = delete;
    void Close();

private:
    CMainWindowStateKeeper m_keeper;
    CWnd* m_pDialog;
    CLoadingDlg* m_pBusy;
};

// Reads the selected writer and its disc. The service fills the record as far as the writer
// answers and reports success even when there is no writer at all; that case (no writer found, the
// record's device still "No Info") is a failed read here, so that it is told as "no writer".
BOOL ReadWriterAndDisc(struBurnerDiscInfo* pInfo);

// The disc information record's fields, in one log line after `lpszPrefix`.
void LogBurnerDiscInfo(LPCTSTR lpszPrefix, const struBurnerDiscInfo& info);
