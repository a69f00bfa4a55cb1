/*
 * Shows the file name given to the constructor in an edit control beside a translated message;
 * both are set after the base OnInitDialog has attached the controls.
 */
#include "app/dialogs/DisplayUnsupportInfo.h"
#include "core/Language.h"

CDisplayUnsupportInfo::CDisplayUnsupportInfo(CString strFileName, CWnd* pParent)
    : CDialog(IDD, pParent), m_strFileName(strFileName)
{
}

void CDisplayUnsupportInfo::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NOTICE_FILE_EDIT, m_fileEdit);
}

BOOL CDisplayUnsupportInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_UNSUPPORT_TEXT, GetLangString(5000, _T("Cannot support file:")));
    m_fileEdit.SetWindowText(m_strFileName);
    return TRUE;
}
