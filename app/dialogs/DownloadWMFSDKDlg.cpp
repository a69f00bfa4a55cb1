/*
 * Shows a modal notice with a link, whose target ReadLinkIni looks up under "wmfsdk" and which
 * serves as both the visible text and the URL.
 */
#include "app/dialogs/DownloadWMFSDKDlg.h"
#include "core/Language.h"
#include "core/SkinMessageBox.h"

CDownloadWMFSDKDlg::CDownloadWMFSDKDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDownloadWMFSDKDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WMFSDK_LINK, m_link);
}

BEGIN_MESSAGE_MAP(CDownloadWMFSDKDlg, CDialog)
    ON_BN_CLICKED(IDC_WMFSDK_OK, &CDownloadWMFSDKDlg::OnOkButton)
    ON_COMMAND(IDC_WMFSDK_CANCEL_COMMAND, &CDownloadWMFSDKDlg::OnCancelCommand)
END_MESSAGE_MAP()

BOOL CDownloadWMFSDKDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    wchar_t target[1024] = {};
    ReadLinkIni(L"wmfsdk", target);
    m_link.SetWindowText(target);
    m_link.SetURL(target);
    m_link.SetUnderline(CHyperLink::ulAlways);
    ExcludeWindowFromSkin(m_link.GetSafeHwnd());
    return TRUE;
}

// The button's id is 107, not IDOK, so the base class would not close the dialog for it; this
// handler has to.
void CDownloadWMFSDKDlg::OnOkButton() { EndDialog(IDOK); }

void CDownloadWMFSDKDlg::OnCancelCommand() { EndDialog(IDCANCEL); }

void ShowWmfSdkNotice()
{
    CDownloadWMFSDKDlg dialog(AfxGetMainWnd());
    dialog.DoModal();
}
