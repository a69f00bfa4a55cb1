/*
 * Shows a modeless "please wait" window and blocks input to the main window and its owner
 * meanwhile. ShowLoading creates the window and disables both; CloseLoading enables them and
 * destroys it. DestroyWindow enables them itself if the dialog goes away without CloseLoading,
 * using m_bOwnerDisabled to tell.
 */
#include "app/LoadingDlg.h"
#include "core/Language.h"
#include "core/SkinMessageBox.h"

BOOL InitSmallWindowDialog(CDialog* /*pDialog*/)
{
    SetDefaultDialogSkin();
    return TRUE;
}

CLoadingDlg::CLoadingDlg(CWnd* pParent) : CDialog(IDD, pParent), m_pOwnerWnd(NULL), m_bOwnerDisabled(0) {}

CLoadingDlg::~CLoadingDlg()
{
    // The base destructor cannot reach our DestroyWindow: re-enable the owner here.
    if (m_hWnd != NULL) DestroyWindow();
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

// Empty, like OnCancel, so that Enter and Esc cannot dismiss the window while work goes on.
void CLoadingDlg::OnOK() {}

void CLoadingDlg::OnCancel() {}

void CLoadingDlg::ShowLoading(CString strText)
{
    CWnd* pMainWnd = AfxGetMainWnd();
    m_pOwnerWnd = pMainWnd != NULL ? CWnd::GetSafeOwner(pMainWnd) : NULL;
    Create(IDD, pMainWnd);
    ShowWindow(SW_HIDE);
    m_bOwnerDisabled = 0;
    CenterWindow();
    Invalidate();
    UpdateWindow();

    if (m_pOwnerWnd != NULL) m_pOwnerWnd->EnableWindow(FALSE);
    if (pMainWnd != NULL) pMainWnd->EnableWindow(FALSE);
    m_bOwnerDisabled = 1;
    ShowWindow(SW_SHOW);

    if (strText.IsEmpty()) strText = GetLangString(4056, _T("Loading media files,please wait..."));
    m_text.SetWindowText(strText);
    Invalidate();
    // Paints at once, without waiting for the message loop, which may not run during the loading.
    UpdateWindow();
}

void CLoadingDlg::CloseLoading()
{
    m_bOwnerDisabled = 0;
    CWnd* pMainWnd = AfxGetMainWnd();
    // Enabled before the dialog is destroyed; otherwise Windows could activate another program's
    // window.
    if (m_pOwnerWnd != NULL) m_pOwnerWnd->EnableWindow(TRUE);
    if (pMainWnd != NULL)
    {
        pMainWnd->EnableWindow(TRUE);
        pMainWnd->ShowWindow(SW_SHOW);
    }
    if (m_pOwnerWnd != NULL) m_pOwnerWnd->ShowWindow(SW_SHOW);
    DestroyWindow();
}

BOOL CLoadingDlg::DestroyWindow()
{
    if (m_bOwnerDisabled && m_pOwnerWnd != NULL)
    {
        m_pOwnerWnd->EnableWindow(TRUE);
        CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd != NULL) pMainWnd->EnableWindow(TRUE);
    }
    m_bOwnerDisabled = 0;
    return CDialog::DestroyWindow();
}
