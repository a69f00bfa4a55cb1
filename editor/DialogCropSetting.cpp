/*
 * A child panel for cropping that holds no crop rectangle of its own. Its nudge and reset buttons
 * are turned into WM_CROP_COMMAND messages for the parent, which can send back WM_CROP_ASPECT with
 * a width and height to show as a ratio. The check box decides whether those buttons are usable,
 * and its state is kept in the control alone.
 */
#include "DialogCropSetting.h"
#include "core/Language.h"
#include "core/Log.h"
#include "core/PrivateMessages.h"
#include "core/SkinMessageBox.h"

namespace
{
const LPCTSTR kSection = _T("Movie Editor");

// Ties a button to its icon and its tooltip, given as a language key with an English text.
struct NudgeButton
{
    int id;
    UINT icon;
    int tipKey;
    LPCTSTR tip;
};
// In member order.
const NudgeButton kNudgeButtons[8] = {
    {IDC_CROP_TOP_UP, IDI_CROP_UP, 10010, _T("Up top crop line")},
    {IDC_CROP_TOP_DOWN, IDI_CROP_DOWN, 10011, _T("Down top crop line")},
    {IDC_CROP_BOTTOM_UP, IDI_CROP_UP, 10012, _T("Up bottom crop line")},
    {IDC_CROP_BOTTOM_DOWN, IDI_CROP_DOWN, 10013, _T("Down bottom crop line")},
    {IDC_CROP_LEFT_LEFT, IDI_CROP_LEFT, 10014, _T("Left left crop line")},
    {IDC_CROP_LEFT_RIGHT, IDI_CROP_RIGHT, 10015, _T("Right left crop line")},
    {IDC_CROP_RIGHT_LEFT, IDI_CROP_LEFT, 10016, _T("Left right crop line")},
    {IDC_CROP_RIGHT_RIGHT, IDI_CROP_RIGHT, 10017, _T("Right right crop line")},
};
} // namespace

BEGIN_MESSAGE_MAP(CDialogCropSetting, CDialog)
    ON_MESSAGE(WM_CROP_ASPECT, &CDialogCropSetting::OnAspect)
    ON_BN_CLICKED(IDC_CROP_ENABLE, &CDialogCropSetting::OnEnableCrop)
    ON_BN_CLICKED(IDC_CROP_LEFT_LEFT, &CDialogCropSetting::OnLeftLineLeft)
    ON_BN_CLICKED(IDC_CROP_LEFT_RIGHT, &CDialogCropSetting::OnLeftLineRight)
    ON_BN_CLICKED(IDC_CROP_RIGHT_LEFT, &CDialogCropSetting::OnRightLineLeft)
    ON_BN_CLICKED(IDC_CROP_RIGHT_RIGHT, &CDialogCropSetting::OnRightLineRight)
    ON_BN_CLICKED(IDC_CROP_TOP_UP, &CDialogCropSetting::OnTopLineUp)
    ON_BN_CLICKED(IDC_CROP_TOP_DOWN, &CDialogCropSetting::OnTopLineDown)
    ON_BN_CLICKED(IDC_CROP_BOTTOM_UP, &CDialogCropSetting::OnBottomLineUp)
    ON_BN_CLICKED(IDC_CROP_BOTTOM_DOWN, &CDialogCropSetting::OnBottomLineDown)
    ON_BN_CLICKED(IDC_CROP_RESET, &CDialogCropSetting::OnReset)
END_MESSAGE_MAP()

CDialogCropSetting::CDialogCropSetting(CWnd* pParent) : CDialog(IDD_CROP_SETTING, pParent) {}

void CDialogCropSetting::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CROP_ENABLE, m_enableCheck);
    DDX_Control(pDX, IDC_CROP_RESET, m_resetButton);
    // The table index is also the member index, so OnInitDialog can later give each button its
    // icon and tooltip from the same row.
    for (int i = 0; i < 8; ++i) DDX_Control(pDX, kNudgeButtons[i].id, m_nudgeButtons[i]);
    DDX_Control(pDX, IDC_CROP_ASPECT, m_aspectLabel);
}

BOOL CDialogCropSetting::OnInitDialog()
{
    // Must come first: it runs DoDataExchange, which attaches the members to their controls.
    // Before that they have no window to set up.
    CDialog::OnInitDialog();
    for (int i = 0; i < 8; ++i)
    {
        CButtonST& button = m_nudgeButtons[i];
        button.SetIcon(kNudgeButtons[i].icon, 0);
        button.SetTooltipText(GetLangSectionString(kSection, kNudgeButtons[i].tipKey, kNudgeButtons[i].tip), TRUE);
        button.SetTransparent(FALSE);
        // The skin would paint over the icon.
        ExcludeWindowFromSkin(button.m_hWnd);
    }
    m_enableCheck.MoveWindow(10, 10, 150, 24);
    m_enableCheck.ShowWindow(SW_SHOW);
    CRect rc;
    m_aspectLabel.GetWindowRect(&rc);
    // GetWindowRect returns screen coordinates, but MoveWindow expects them relative to this
    // dialog. Only the left edge changes; top and size stay.
    ScreenToClient(&rc);
    m_aspectLabel.MoveWindow(30, rc.top, rc.Width(), rc.Height());
    m_aspectLabel.ShowWindow(SW_SHOW);

    m_enableCheck.SetWindowText(GetLangSectionString(kSection, 10020, _T("Enable Crop")));
    m_resetButton.SetWindowText(GetLangSectionString(kSection, 10003, _T("Reset")));
    LogPrintf(LOG_LEVEL_INFO, _T("Dialog Crop Setting init Complete!\n"));
    return TRUE;
}

// Takes the width in wParam and the height in lParam. 1280 and 720 show as 1.78, and a height of 0
// shows as 0.00 instead of dividing by zero.
LRESULT CDialogCropSetting::OnAspect(WPARAM wParam, LPARAM lParam)
{
    const unsigned width = static_cast<unsigned>(wParam);
    const int height = static_cast<int>(lParam);
    // A source without a picture has no ratio to show.
    const double ratio = height != 0 ? static_cast<double>(width) / height : 0.0;
    CString text;
    text.Format(_T("%s %.2f"), (LPCTSTR)GetLangSectionString(kSection, 10018, _T("Trimed video aspect ratio:")), ratio);
    m_aspectLabel.SetWindowText(text);
    return 0;
}

// Setting the check from code raises no BN_CLICKED, so OnEnableCrop does not run and the buttons
// have to be switched here as well.
void CDialogCropSetting::SetEnabled(BOOL bOn)
{
    m_enableCheck.SetCheck(bOn ? BST_CHECKED : BST_UNCHECKED);
    EnableButtons(bOn);
}

BOOL CDialogCropSetting::IsCropEnabled() const
{
    return ::SendMessage(m_enableCheck.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Leaves the check box itself out, so that cropping can be turned on again.
void CDialogCropSetting::EnableButtons(BOOL bOn)
{
    for (CButtonST& button : m_nudgeButtons) button.EnableWindow(bOn);
    m_resetButton.EnableWindow(bOn);
}

// Follows a click on the check box. Only the buttons change and the parent gets no message; it can
// ask IsCropEnabled.
void CDialogCropSetting::OnEnableCrop() { EnableButtons(IsCropEnabled()); }

// SendMessage returns only after the parent has handled the command, so quick clicks are processed
// one after another. Without a parent the command is dropped.
void CDialogCropSetting::SendCommand(int nCommand)
{
    if (GetParent() != NULL) GetParent()->SendMessage(WM_CROP_COMMAND, static_cast<WPARAM>(nCommand), 0);
}

void CDialogCropSetting::OnLeftLineLeft() { SendCommand(kLeftLineLeft); }
void CDialogCropSetting::OnLeftLineRight() { SendCommand(kLeftLineRight); }
void CDialogCropSetting::OnRightLineLeft() { SendCommand(kRightLineLeft); }
void CDialogCropSetting::OnRightLineRight() { SendCommand(kRightLineRight); }
void CDialogCropSetting::OnTopLineUp() { SendCommand(kTopLineUp); }
void CDialogCropSetting::OnTopLineDown() { SendCommand(kTopLineDown); }
void CDialogCropSetting::OnBottomLineUp() { SendCommand(kBottomLineUp); }
void CDialogCropSetting::OnBottomLineDown() { SendCommand(kBottomLineDown); }
void CDialogCropSetting::OnReset() { SendCommand(kResetFrame); }
