/*
 * Shows the start, end and length of a selection that the parent window sends in as messages
 * carrying whole seconds, and greys the controls out while trimming is off. The check box itself
 * holds the on/off state, so each path that changes it also calls EnableFields to bring the other
 * controls into line. A length message additionally ticks the box, which is why the order of steps
 * in the Reset handler matters.
 */
#include "DialogStartEndTimeSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/Utilities.h"

namespace
{
const LPCTSTR kSection = _T("Movie Editor");
const LPCTSTR kTimeMask = _T("##:##:##");
}

BEGIN_MESSAGE_MAP(CDialogStartEndTimeSetting, CDialog)
    ON_MESSAGE(WM_TRIM_START_CHANGED, &CDialogStartEndTimeSetting::OnStartTime)
    ON_MESSAGE(WM_TRIM_END_CHANGED, &CDialogStartEndTimeSetting::OnEndTime)
    ON_MESSAGE(WM_TRIM_LENGTH_CHANGED, &CDialogStartEndTimeSetting::OnLength)
    ON_BN_CLICKED(IDC_TRIM_ENABLE, &CDialogStartEndTimeSetting::OnEnableTrim)
    ON_BN_CLICKED(IDC_TRIM_RESET, &CDialogStartEndTimeSetting::OnReset)
END_MESSAGE_MAP()

CDialogStartEndTimeSetting::CDialogStartEndTimeSetting(CWnd* pParent)
    : CDialog(IDD_TRIM_SETTING, pParent), m_startEdit(_T("")), m_endEdit(_T("")), m_lengthEdit(_T(""))
{
}

void CDialogStartEndTimeSetting::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRIM_START, m_startEdit);
    DDX_Control(pDX, IDC_TRIM_END, m_endEdit);
    DDX_Control(pDX, IDC_TRIM_LENGTH, m_lengthEdit);
    DDX_Control(pDX, IDC_TRIM_START_LABEL, m_startLabel);
    DDX_Control(pDX, IDC_TRIM_END_LABEL, m_endLabel);
    DDX_Control(pDX, IDC_TRIM_LENGTH_LABEL, m_lengthLabel);
    DDX_Control(pDX, IDC_TRIM_ENABLE, m_enableCheck);
    DDX_Control(pDX, IDC_TRIM_RESET, m_resetButton);
}

BOOL CDialogStartEndTimeSetting::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the control members to their windows; none
    // of the calls below would work before it.
    CDialog::OnInitDialog();

    COXMaskedEdit* fields[] = {&m_startEdit, &m_endEdit, &m_lengthEdit};
    for (COXMaskedEdit* field : fields)
    {
        field->SetMask(kTimeMask);
        // Positions without input show as 0, so a field that has received no time reads 00:00:00.
        field->SetPromptSymbol(_T('0'));
        // The marks are set on the editor's timeline, which never reads these fields back: typing
        // into them would look accepted and do nothing.
        field->SetReadOnly(TRUE);
    }
    m_enableCheck.MoveWindow(10, 10, 150, 24);
    m_enableCheck.ShowWindow(SW_SHOW);
    // Labels move to x 30, fields and Reset to x 50; each keeps its height and place in the column.
    struct Column
    {
        CWnd* wnd;
        int x;
    };
    const Column column[] = {{&m_startLabel, 30},  {&m_startEdit, 50},  {&m_endLabel, 30},   {&m_endEdit, 50},
                             {&m_lengthLabel, 30}, {&m_lengthEdit, 50}, {&m_resetButton, 50}};
    for (const Column& item : column)
    {
        CRect rc;
        item.wnd->GetWindowRect(&rc);
        // GetWindowRect answers in screen coordinates, but MoveWindow on a child takes client
        // coordinates of the page. With the client area's corner at screen (400, 300), a control
        // whose top is at 350 must be moved to y 50.
        ScreenToClient(&rc);
        item.wnd->MoveWindow(item.x, rc.top, rc.Width(), rc.Height());
        item.wnd->ShowWindow(SW_SHOW);
    }

    m_enableCheck.SetWindowText(GetLangSectionString(kSection, 10019, _T("Enable Cut")));
    m_startLabel.SetWindowText(GetLangSectionString(kSection, 10000, _T("Start Time:")));
    m_endLabel.SetWindowText(GetLangSectionString(kSection, 10001, _T("End Time:")));
    m_lengthLabel.SetWindowText(GetLangSectionString(kSection, 10002, _T("Selected Length:")));
    m_resetButton.SetWindowText(GetLangSectionString(kSection, 10003, _T("Reset")));
    LogPrintf(LOG_LEVEL_INFO, _T("Dialog Start end time init Complete!\n"));
    return TRUE;
}

void CDialogStartEndTimeSetting::ShowSeconds(COXMaskedEdit& edit, WPARAM seconds)
{
    edit.SetInputData(FormatHMS(static_cast<int>(seconds)), 0, TRUE);
}

LRESULT CDialogStartEndTimeSetting::OnStartTime(WPARAM wParam, LPARAM)
{
    ShowSeconds(m_startEdit, wParam);
    return 0;
}

LRESULT CDialogStartEndTimeSetting::OnEndTime(WPARAM wParam, LPARAM)
{
    ShowSeconds(m_endEdit, wParam);
    return 0;
}

LRESULT CDialogStartEndTimeSetting::OnLength(WPARAM wParam, LPARAM)
{
    ShowSeconds(m_lengthEdit, wParam);
    // Any move of the marks switches trimming on.
    m_enableCheck.SetCheck(BST_CHECKED);
    EnableFields(IsTrimEnabled());
    return 0;
}

// Setting the check from code raises no BN_CLICKED, so OnEnableTrim does not run and the fields
// have to be updated here.
void CDialogStartEndTimeSetting::SetEnabled(BOOL bOn)
{
    m_enableCheck.SetCheck(bOn ? BST_CHECKED : BST_UNCHECKED);
    EnableFields(bOn);
}

// Asks the window directly. Without a window the call returns 0, which equals BST_UNCHECKED, so
// the answer is then FALSE.
BOOL CDialogStartEndTimeSetting::IsTrimEnabled() const
{
    return ::SendMessage(m_enableCheck.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The check box is left out on purpose: disabled along with the rest, it could not be used to
// switch trimming back on.
void CDialogStartEndTimeSetting::EnableFields(BOOL bOn)
{
    m_startEdit.EnableWindow(bOn);
    m_endEdit.EnableWindow(bOn);
    m_lengthEdit.EnableWindow(bOn);
    m_resetButton.EnableWindow(bOn);
}

void CDialogStartEndTimeSetting::OnEnableTrim() { EnableFields(IsTrimEnabled()); }

void CDialogStartEndTimeSetting::OnReset()
{
    // The editor answers within this call with the new start, end and length.
    if (GetParent() != NULL) GetParent()->SendMessage(WM_TRIM_LENGTH_CHANGED, 0, 0);
    // This has to follow the SendMessage above: the length that arrives during that call goes
    // through OnLength, which ticks the box, and clearing it earlier would leave trimming on after
    // a reset.
    m_enableCheck.SetCheck(BST_UNCHECKED);
    EnableFields(IsTrimEnabled());
}
