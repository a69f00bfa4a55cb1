/*
 * Shows a modeless busy window and, on request, holds the main window and its owner disabled
 * meanwhile. ShowLoading creates the window, HoldOwners can add the hold later, and CloseLoading
 * gives it back and destroys the window. The holds are registered under the address of
 * m_bOwnerDisabled, so the object must not move while they last. Cancelling only sets a flag that
 * belongs to the caller.
 */
#include "app/dialogs/LoadingDlg.h"
#include <afxwindowholds.h>
#include "core/Language.h"
#include "core/Log.h"
#include "core/SkinMessageBox.h"

BOOL InitSmallWindowDialog(CDialog* /*pDialog*/)
{
    SetDefaultDialogSkin();
    return TRUE;
}

void DisableSmallWindowOwners(CWnd* pOwnerWnd, int& bOwnerDisabled)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    // Both windows are held under the same key, so one release gives both back.
    if (pOwnerWnd != NULL) HoldWindowDisabled(pOwnerWnd->GetSafeHwnd(), &bOwnerDisabled);
    if (pMainWnd != NULL) HoldWindowDisabled(pMainWnd->GetSafeHwnd(), &bOwnerDisabled);
    bOwnerDisabled = 1;
}

void EnableSmallWindowOwners(CWnd* pOwnerWnd, int& bOwnerDisabled, BOOL bShow)
{
    bOwnerDisabled = 0;
    ReleaseWindowHolds(&bOwnerDisabled);
    if (!bShow) return;
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != NULL) pMainWnd->ShowWindow(SW_SHOW);
    if (pOwnerWnd != NULL) pOwnerWnd->ShowWindow(SW_SHOW);
}

BOOL DestroySmallWindow(CDialog* pDialog, CWnd* pOwnerWnd, int& bOwnerDisabled)
{
    // The owners are enabled before the window goes; otherwise Windows could not activate them and
    // might bring another program to the front.
    EnableSmallWindowOwners(pOwnerWnd, bOwnerDisabled, FALSE);
    // The qualified call bypasses the override, which would lead straight back here without end.
    return pDialog->CDialog::DestroyWindow();
}

CLoadingDlg::CLoadingDlg(CWnd* pParent) : CDialog(IDD, pParent), m_pOwnerWnd(NULL), m_bOwnerDisabled(0) {}

CLoadingDlg::~CLoadingDlg()
{
    // The base destructor cannot reach our DestroyWindow: re-enable the owner here. The holds go
    // back whatever became of the window (one never created, or destroyed by its owner's end).
    if (m_hWnd != NULL) DestroyWindow();
    ReleaseWindowHolds(&m_bOwnerDisabled);
}

void CLoadingDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOADING_TEXT, m_text);
}

BOOL CLoadingDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    return InitSmallWindowDialog(this);
}

// Enter must not close the busy window; only the code that opened it does.
void CLoadingDlg::OnOK() {}

void CLoadingDlg::OnCancel()
{
    if (m_pCancel == NULL) return;
    // Only 0 becomes 1, in one atomic step, so a value set meanwhile by another thread is not
    // overwritten. A second click finds 1 and logs nothing.
    const LONG before = ::InterlockedCompareExchange(m_pCancel, 1, 0);
    if (before == 0)
        LogPrintf(LOG_LEVEL_INFO, _T("Probe of the current file cancelled in the busy window\n"));
    else if (before != 1)
        LogPrintf(LOG_LEVEL_INFO, _T("Cancel in the busy window while no probe runs: nothing given up\n"));
}

void CLoadingDlg::SetCancelFlag(volatile LONG* pCancel)
{
    // Only the pointer is kept, so the flag must stay valid until it is replaced or the window is
    // gone. Before creation this is enough, since ShowLoading lays out the button itself.
    m_pCancel = pCancel;
    if (m_hWnd == NULL) return;
    LayOutCancelButton();
    CenterWindow();
}

void CLoadingDlg::LayOutCancelButton()
{
    CWnd* pButton = GetDlgItem(IDCANCEL);
    if (pButton == NULL) return;
    // The template's height holds the button; without it the window ends below the text.
    const int kTextOnlyHeightDlu = 34;
    const int kWithButtonHeightDlu = 52;
    CRect units(0, 0, 0, m_pCancel != NULL ? kWithButtonHeightDlu : kTextOnlyHeightDlu);
    MapDialogRect(&units);
    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The units are a client height, so the frame is added: window 150, client 120 and 85 wanted
    // give 30 + 85 = 115.
    const int height = window.Height() - client.Height() + units.Height();
    SetWindowPos(NULL, 0, 0, window.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (m_pCancel != NULL) pButton->SetWindowText(GetLangString(4002, _T("Cancel")));
    pButton->ShowWindow(m_pCancel != NULL ? SW_SHOW : SW_HIDE);
    pButton->EnableWindow(m_pCancel != NULL);
}

CString CLoadingDlg::StartChecksText()
{
    return GetLangString(4796, _T("Checking the job before it starts, please wait..."));
}

void CLoadingDlg::ShowLoading(CString strText, BOOL bHoldOwners)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    m_pOwnerWnd = pMainWnd != NULL ? CWnd::GetSafeOwner(pMainWnd) : NULL;
    m_bHoldOwners = bHoldOwners;
    // A window that could not be made holds nothing: nothing would ever give the holds back.
    if (!Create(IDD, pMainWnd))
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("The busy window could not be created\n"));
        return;
    }
    // Kept hidden until size, position and holds are settled.
    ShowWindow(SW_HIDE);
    m_bOwnerDisabled = 0;
    LayOutCancelButton();
    CenterWindow();
    Invalidate();
    UpdateWindow();

    if (m_bHoldOwners) DisableSmallWindowOwners(m_pOwnerWnd, m_bOwnerDisabled);
    ShowWindow(SW_SHOW);

    if (strText.IsEmpty()) strText = GetLangString(4056, _T("Loading media files,please wait..."));
    m_text.SetWindowText(strText);
    Invalidate();
    // Paints at once, because the caller's work may keep the message loop from running.
    UpdateWindow();
}

BOOL CLoadingDlg::HoldOwners()
{
    // TRUE means that this very call began the hold; a repeated call or a missing window gives
    // FALSE.
    if (m_bHoldOwners || m_hWnd == NULL) return FALSE;
    m_bHoldOwners = TRUE;
    DisableSmallWindowOwners(m_pOwnerWnd, m_bOwnerDisabled);
    return TRUE;
}

void CLoadingDlg::CloseLoading()
{
    // What the window never disabled is not enabled here: another window may hold it disabled.
    if (m_bHoldOwners) EnableSmallWindowOwners(m_pOwnerWnd, m_bOwnerDisabled, TRUE);
    DestroyWindow();
}

BOOL CLoadingDlg::DestroyWindow() { return DestroySmallWindow(this, m_pOwnerWnd, m_bOwnerDisabled); }
