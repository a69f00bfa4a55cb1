/*
 * Shows the stored general settings in a modal dialog and writes them back to g_appSetting when it
 * is accepted. OnInitDialog fills the lists and selects rows from the record; OnOK turns the rows
 * back into stored values, so a row's position is the meaning of the value. NearestRow bounds the
 * index in both directions. While the dialog is open, the combine box and the split list reset
 * each other. This code writes nothing to the record before OnOK, so cancelling keeps the old
 * values.
 */
#include "app/dialogs/DialogGeneralSetting.h"
#include "core/AppSetting.h"
#include "core/Language.h"
#include "core/SkinMessageBox.h"

CString g_strAspectNames[2] = {_T("Keep Original Asepct"), _T("Zoom To Full Screen")};
// Only row 0 is replaced by a translation; rows 1 to 3 keep these durations and get a translated
// prefix in the list.
CString g_strSplitNames[4] = {_T("Infinite"), _T("(00:10:00)"), _T("(00:20:00)"), _T("(00:40:00)")};

CDialogGeneralSetting::CDialogGeneralSetting(CWnd* pParent) : CDialog(IDD, pParent), m_folderEdit(26582) {}

void CDialogGeneralSetting::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GENERAL_OUTPUT_FOLDER, m_folderEdit);
    DDX_Control(pDX, IDC_GENERAL_BROWSE, m_browseButton);
    DDX_Control(pDX, IDC_GENERAL_ASPECT, m_aspectCombo);
    DDX_Control(pDX, IDC_GENERAL_MULTITASK, m_taskCombo);
    DDX_Control(pDX, IDC_GENERAL_MULTITHREAD, m_threadCombo);
    DDX_Control(pDX, IDC_GENERAL_SPLIT, m_splitCombo);
}

BEGIN_MESSAGE_MAP(CDialogGeneralSetting, CDialog)
    ON_BN_CLICKED(IDC_GENERAL_BROWSE, &CDialogGeneralSetting::OnBrowseClicked)
    ON_BN_CLICKED(IDC_GENERAL_COMBINE, &CDialogGeneralSetting::OnCombineClicked)
    ON_CBN_SELCHANGE(IDC_GENERAL_SPLIT, &CDialogGeneralSetting::OnSplitChanged)
    ON_MESSAGE(WM_OUTPUT_FOLDER_CHANGED, &CDialogGeneralSetting::OnOutputFolderChanged)
END_MESSAGE_MAP()

int CDialogGeneralSetting::NearestRow(int nIndex, int nCount)
{
    // CB_ERR is -1, so a list without a selection is saved as row 0. With 20 rows, index -1 gives
    // 0 and index 24 gives 19.
    if (nIndex < 0) return 0;
    return nIndex >= nCount ? nCount - 1 : nIndex;
}

BOOL CDialogGeneralSetting::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDefaultDialogSkin();

    m_folderEdit.SetWindowText(g_appSetting.OutputFolder());
    CheckDlgButton(IDC_GENERAL_SHUTDOWN, g_appSetting.m_bShutdownComputer ? BST_CHECKED : BST_UNCHECKED);

    g_strAspectNames[0] = GetLangSectionString(_T("MainDialog"), 7023, _T("Keep Original Asepct"));
    g_strAspectNames[1] = GetLangSectionString(_T("MainDialog"), 7024, _T("Zoom To Full Screen"));
    for (const CString& name : g_strAspectNames) m_aspectCombo.AddString(name);
    m_aspectCombo.SetCurSel(NearestRow(g_appSetting.m_nVideoAspect, 2));

    CString number;
    // The lists must keep the order of insertion, because the row is what gets stored: a sorted
    // list would put "10" before "2".
    for (int i = 1; i <= MAX_TASKS; ++i)
    {
        number.Format(_T("%d"), i);
        m_taskCombo.AddString(number);
    }
    // The record counts from 1 and the rows from 0: a stored 4 selects row 3, which reads "4".
    // OnOK adds the 1 again.
    m_taskCombo.SetCurSel(NearestRow(g_appSetting.m_nMultiTask - 1, MAX_TASKS));
    for (int i = 1; i <= MAX_THREADS; ++i)
    {
        number.Format(_T("%d"), i);
        m_threadCombo.AddString(number);
    }
    m_threadCombo.SetCurSel(NearestRow(g_appSetting.m_nMultiThread - 1, MAX_THREADS));

    SetDlgItemText(IDC_GENERAL_MULTITASK_LABEL, GetLangSectionString(_T("MainDialog"), 7054, _T("Max Multi-Task:")));
    SetDlgItemText(IDC_GENERAL_MULTITHREAD_LABEL,
                   GetLangSectionString(_T("MainDialog"), 7055, _T("Max Multi-Thread:")));
    SetDlgItemText(IDC_GENERAL_ASPECT_LABEL, GetLangSectionString(_T("PROFILE CUSTOM"), 10511, _T("Aspect:")));

    g_strSplitNames[0] = GetLangSectionString(_T("MainDialog"), 7025, _T("Infinite"));
    m_splitCombo.AddString(g_strSplitNames[0]);
    const CString custom = GetLangSectionString(_T("MainDialog"), 7060, _T("Custom time"));
    // Row 0 is already in the list, so this starts at 1; with the fallback text, row 2 reads
    // "Custom time (00:20:00)".
    for (int i = 1; i < 4; ++i)
    {
        CString row;
        row.Format(_T("%s %s"), static_cast<LPCTSTR>(custom), static_cast<LPCTSTR>(g_strSplitNames[i]));
        m_splitCombo.AddString(row);
    }
    m_splitCombo.SetCurSel(NearestRow(g_appSetting.m_nSplitOption, 4));

    CheckDlgButton(IDC_GENERAL_COMBINE, g_appSetting.m_bCombine ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

// The large button beside the field picks the folder as the field's own small one does.
void CDialogGeneralSetting::OnBrowseClicked() { m_folderEdit.OnDropButton(); }

void CDialogGeneralSetting::OnCombineClicked()
{
    // Combining and splitting exclude each other.
    if (IsDlgButtonChecked(IDC_GENERAL_COMBINE) == BST_CHECKED) m_splitCombo.SetCurSel(0);
}

void CDialogGeneralSetting::OnSplitChanged()
{
    // Setting a check or a selection from code sends no click or selection notification, so this
    // handler and OnCombineClicked cannot set each other off.
    if (m_splitCombo.GetCurSel() > 0) CheckDlgButton(IDC_GENERAL_COMBINE, BST_UNCHECKED);
}

// Nothing has to be followed here, since OnOK reads the folder from the edit itself.
LRESULT CDialogGeneralSetting::OnOutputFolderChanged(WPARAM, LPARAM) { return 0; }

void CDialogGeneralSetting::OnOK()
{
    g_appSetting.m_nVideoAspect = NearestRow(m_aspectCombo.GetCurSel(), 2);
    g_appSetting.m_nMultiTask = NearestRow(m_taskCombo.GetCurSel(), MAX_TASKS) + 1;
    g_appSetting.m_nMultiThread = NearestRow(m_threadCombo.GetCurSel(), MAX_THREADS) + 1;
    CString folder;
    m_folderEdit.GetWindowText(folder);
    g_appSetting.SetOutputFolder(folder);
    g_appSetting.m_bShutdownComputer = IsDlgButtonChecked(IDC_GENERAL_SHUTDOWN) == BST_CHECKED;
    g_appSetting.m_nSplitOption = NearestRow(m_splitCombo.GetCurSel(), 4);
    g_appSetting.m_bCombine = IsDlgButtonChecked(IDC_GENERAL_COMBINE) == BST_CHECKED;
    // The base class ends the modal loop, so it comes after the record is complete.
    CDialog::OnOK();
}

void ShowGeneralSettingDialog()
{
    // The result of DoModal is not needed: OnOK has already stored the values.
    CDialogGeneralSetting dialog(AfxGetMainWnd());
    dialog.DoModal();
}
