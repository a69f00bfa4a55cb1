/*
 * Tells the user that a file has no decoder and offers a link whose target is read by ReadLinkIni.
 * OnInitDialog fills in the texts, the link and the file name once the base class has attached the
 * controls.
 */
#include "app/dialogs/DownloadDecoderDlg.h"
#include "core/Language.h"
#include "core/SkinMessageBox.h"

CDownloadDecoderDlg::CDownloadDecoderDlg(CString strFileName, CWnd* pParent)
    : CDialog(IDD, pParent), m_strFileName(strFileName)
{
}

void CDownloadDecoderDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DECODER_LINK, m_link);
    DDX_Control(pDX, IDC_NOTICE_FILE_EDIT, m_fileEdit);
}

BEGIN_MESSAGE_MAP(CDownloadDecoderDlg, CDialog)
    ON_BN_CLICKED(IDC_DECODER_OK, &CDownloadDecoderDlg::OnOkButton)
    ON_COMMAND(IDC_DECODER_CANCEL_COMMAND, &CDownloadDecoderDlg::OnCancelCommand)
END_MESSAGE_MAP()

BOOL CDownloadDecoderDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_DECODER_OK, GetLangString(4000, _T("OK")));
    SetDlgItemText(IDC_DECODER_NO_DECODER_TEXT, GetLangString(5001, _T("No decoder to decode file:")));
    SetDlgItemText(IDC_DECODER_DOWNLOAD_TEXT,
                   GetLangString(5002, _T("To solve this problem, please download Mediacrate")));
    SetDlgItemText(IDC_DECODER_INSTALL_TEXT, GetLangString(5003, _T("And then install it. ")));
    // Zeroed first, so the link gets an empty string if nothing is written to the buffer.
    wchar_t target[1024] = {};
    ReadLinkIni(L"Download decoder", target);
    m_link.SetWindowText(target);
    m_link.SetURL(target);
    m_link.SetUnderline(CHyperLink::ulAlways);
    ExcludeWindowFromSkin(m_link.GetSafeHwnd());
    m_fileEdit.SetWindowText(m_strFileName);
    return TRUE;
}

// Ends the dialog directly, without the data exchange that CDialog::OnOK would run; nothing here
// has to be read back.
void CDownloadDecoderDlg::OnOkButton() { EndDialog(IDOK); }

void CDownloadDecoderDlg::OnCancelCommand() { EndDialog(IDCANCEL); }
