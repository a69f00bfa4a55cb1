#pragma once
// The floating progress window (dialog 106) over DVD authoring, burning and erasing. Its owner and
// the main window stay disabled while it shows; Cancel asks before stopping where the step can be
// stopped, and the close box never closes it. The open one is g_pProgressWnd.
#include <afxwin.h>
#include <afxcmn.h>
#include "resources/resource.h"

enum
{
    PROGRESS_MODE_AUTHORING = 0,  // Cancel disabled
    PROGRESS_MODE_BURNING = 2,    // Cancel asks, then sends WM_BURN_USER_STOP to the owner
    PROGRESS_MODE_CONVERTING = 3, // Cancel asks, then sends WM_CANCEL_CONVERT to the owner
    PROGRESS_MODE_ERASING = 4     // Cancel disabled
};

const int PROGRESS_SHOW_STATE_SHOWN = 5; // SW_SHOW; otherwise SC_MINIMIZE: the user minimised it

class CProgressDlg : public CDialog
{
public:
    enum
    {
        IDD = IDD_PROGRESS_DIALOG
    };

    explicit CProgressDlg(CWnd* pParent = NULL);
    virtual ~CProgressDlg();

    void Start(CString strCaption, int nMode, CWnd* pOwnerWnd);
    void SetProgress(int nPercent, LPCTSTR lpszText);
    void Finish();
    void ResetProgress();

    virtual BOOL DestroyWindow();

    CProgressCtrl m_progressCtrl;
    CStatic m_statusText;
    CWnd* m_pOwnerWnd;
    int m_bOwnerDisabled;
    int m_nMode;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnOK();
    virtual void OnCancel();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnBnClickedCancel();
    DECLARE_MESSAGE_MAP()

private:
    void AskToStop();
};

extern CProgressDlg* g_pProgressWnd;
extern int g_nProgressShowState;

// Called before a progress window is created: the next one shows.
void ResetProgressShowState();
