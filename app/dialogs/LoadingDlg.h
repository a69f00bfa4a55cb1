#pragma once
// The busy window (dialog 105): one line of text over the application while files are probed,
// Start checks the job or drive information is refreshed. Its owner and the main window stay disabled while it shows.
#include <afxwin.h>
#include "resources/resource.h"

class CLoadingDlg : public CDialog
{
public:
    enum
    {
        IDD = IDD_LOADING_DIALOG
    };

    explicit CLoadingDlg(CWnd* pParent = NULL);
    virtual ~CLoadingDlg();

    // What the window says while Start checks the job, before any file is converted.
    static CString StartChecksText();
    // Creates and shows the window; an empty text shows "Loading media files,please wait...".
    // With bHoldOwners FALSE the owner and the main window stay enabled (and the close leaves them
    // as they are): a drop during a job leaves Stop and the rows within reach.
    void ShowLoading(CString strText, BOOL bHoldOwners = TRUE);
    // Takes the hold that a window shown with bHoldOwners FALSE left untaken: a drop's probes that
    // outlast the job they came during then hold the main window as any add does. FALSE when the
    // window held them already, or is gone.
    BOOL HoldOwners();
    // Re-enables and shows the owner and the main window (when the window disabled them), then
    // destroys the window.
    void CloseLoading();
    // While adding files the window shows a Cancel button (Escape presses it too) that gives up
    // the probe under way: it turns `*pCancel` from 0 into 1, the adding worker stops waiting for
    // that file and goes on with the next. The worker holds the flag at 0 only while a probe runs,
    // so a Cancel between two probes changes nothing. Without a flag there is no button, and
    // Escape and Enter do nothing. May be given before or after ShowLoading.
    void SetCancelFlag(volatile LONG* pCancel);

    virtual BOOL DestroyWindow();

    CStatic m_text;
    CWnd* m_pOwnerWnd;
    int m_bOwnerDisabled;
    // FALSE when ShowLoading was told to leave the owner and the main window enabled.
    BOOL m_bHoldOwners = TRUE;
    volatile LONG* m_pCancel = NULL;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

private:
    // Shows the Cancel button and makes room for it when there is a flag; otherwise hides it and
    // fits the window to its text.
    void LayOutCancelButton();
};

// The initialisation both small windows share: the dialog's own, then the "GenDialog" skin.
BOOL InitSmallWindowDialog(CDialog* pDialog);

// While a small window (busy or progress) shows, its owner and the main window are disabled: the
// window holds them (afxwindowholds.h), so each is enabled again only when no other window still
// holds it, and only if it was enabled before. The flag's address names the window as holder.
// Holds both (either may be NULL) and notes it in bOwnerDisabled.
void DisableSmallWindowOwners(CWnd* pOwnerWnd, int& bOwnerDisabled);
// Gives the holds back; with bShow, then shows the main window and the owner.
void EnableSmallWindowOwners(CWnd* pOwnerWnd, int& bOwnerDisabled, BOOL bShow);
// The small windows' DestroyWindow: gives back the holds the window still has, then destroys it.
BOOL DestroySmallWindow(CDialog* pDialog, CWnd* pOwnerWnd, int& bOwnerDisabled);
