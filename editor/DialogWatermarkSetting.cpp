/*
 * Turns button clicks and slider movement into messages that the parent window handles while the
 * sender waits. Clicks arrive through the message map, but slider movement is picked out in
 * WindowProc, before normal dispatch. The page stores no overlay data: the check box and the
 * sliders are its only state, and the parent sets or reads them through the public methods.
 * Ticking the box is the one user action that sends nothing; it only enables or disables the other
 * controls.
 */
#include "DialogWatermarkSetting.h"
#include "core/Language.h"
#include "core/PrivateMessages.h"

namespace
{
const LPCTSTR kSection = _T("Movie Editor");
}

BEGIN_MESSAGE_MAP(CDialogWatermarkSetting, CDialog)
    ON_BN_CLICKED(IDC_WATERMARK_ENABLE, &CDialogWatermarkSetting::OnEnableWatermark)
    ON_BN_CLICKED(IDC_WATERMARK_ADD_TEXT, &CDialogWatermarkSetting::OnAddText)
    ON_BN_CLICKED(IDC_WATERMARK_DEL_TEXT, &CDialogWatermarkSetting::OnDelText)
    ON_BN_CLICKED(IDC_WATERMARK_ADD_IMAGE, &CDialogWatermarkSetting::OnAddImage)
    ON_BN_CLICKED(IDC_WATERMARK_DEL_IMAGE, &CDialogWatermarkSetting::OnDelImage)
END_MESSAGE_MAP()

CDialogWatermarkSetting::CDialogWatermarkSetting(CWnd* pParent) : CDialog(IDD_WATERMARK_SETTING, pParent) {}

void CDialogWatermarkSetting::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WATERMARK_TRANSPARENCY, m_transparencySlider);
    DDX_Control(pDX, IDC_WATERMARK_SIZE, m_sizeSlider);
    DDX_Control(pDX, IDC_WATERMARK_ENABLE, m_enableCheck);
    DDX_Control(pDX, IDC_WATERMARK_ADD_TEXT, m_addTextButton);
    DDX_Control(pDX, IDC_WATERMARK_DEL_TEXT, m_delTextButton);
    DDX_Control(pDX, IDC_WATERMARK_ADD_IMAGE, m_addImageButton);
    DDX_Control(pDX, IDC_WATERMARK_DEL_IMAGE, m_delImageButton);
    DDX_Control(pDX, IDC_WATERMARK_TRANSPARENCY_LABEL, m_transparencyLabel);
    DDX_Control(pDX, IDC_WATERMARK_SIZE_LABEL, m_sizeLabel);
}

BOOL CDialogWatermarkSetting::OnInitDialog()
{
    // Attaches the control members to their windows through DoDataExchange, so it has to come
    // before any use of them.
    CDialog::OnInitDialog();
    // With this range a thumb position is already a percentage and is sent without conversion.
    m_transparencySlider.SetRange(0, 100, TRUE);
    m_sizeSlider.SetRange(0, 100, TRUE);
    m_enableCheck.MoveWindow(10, 10, 150, 24);
    m_enableCheck.ShowWindow(SW_SHOW);
    struct Column
    {
        CWnd* wnd;
        int x;
    };
    // Only the x position is imposed: Add buttons go to 30 and Del buttons to 100, while the top
    // and size of each control still come from the dialog template.
    const Column column[] = {{&m_addTextButton, 30},   {&m_delTextButton, 100},    {&m_addImageButton, 30},
                             {&m_delImageButton, 100}, {&m_transparencyLabel, 10}, {&m_transparencySlider, 30},
                             {&m_sizeLabel, 10},       {&m_sizeSlider, 30}};
    for (const Column& item : column)
    {
        CRect rc;
        item.wnd->GetWindowRect(&rc);
        // The rectangle is in screen coordinates until here, and MoveWindow needs it relative to
        // the page's client area.
        ScreenToClient(&rc);
        item.wnd->MoveWindow(item.x, rc.top, rc.Width(), rc.Height());
        item.wnd->ShowWindow(SW_SHOW);
    }
    m_enableCheck.SetWindowText(GetLangSectionString(kSection, 10029, _T("Enable Watermark")));
    m_addTextButton.SetWindowText(GetLangSectionString(kSection, 10030, _T("Add Text")));
    m_delTextButton.SetWindowText(GetLangSectionString(kSection, 10031, _T("Del Text")));
    m_addImageButton.SetWindowText(GetLangSectionString(kSection, 10032, _T("Add Image")));
    m_delImageButton.SetWindowText(GetLangSectionString(kSection, 10033, _T("Del Image")));
    m_transparencyLabel.SetWindowText(GetLangSectionString(kSection, 10034, _T("Image Transparent:")));
    m_sizeLabel.SetWindowText(GetLangSectionString(kSection, 10035, _T("Image Size:")));
    return TRUE;
}

// A horizontal trackbar reports to its parent with WM_HSCROLL: the low word of wParam is the
// scroll code and lParam is the trackbar's handle. The message still goes on to the base class, so
// default handling is kept.
LRESULT CDialogWatermarkSetting::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HSCROLL) OnSliderScroll(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDialogWatermarkSetting::OnSliderScroll(UINT nCode, HWND hScrollBar)
{
    // A null handle means a window's own standard scroll bar, not one of the sliders.
    if (hScrollBar == NULL) return;
    // The opacity follows the thumb while it moves; the image is rescaled once, when it is let go.
    if (hScrollBar == m_transparencySlider.m_hWnd)
        SendToEditor(WM_WATERMARK_TRANSPARENCY, static_cast<WPARAM>(m_transparencySlider.GetPos()));
    else if (hScrollBar == m_sizeSlider.m_hWnd && nCode == SB_ENDSCROLL)
    {
        // A scale of 0 would store width 0, which reads as "not measured" and shows the image at
        // full size: the smallest size sent is 1 %.
        int size = m_sizeSlider.GetPos();
        if (size < 1) size = 1;
        SendToEditor(WM_WATERMARK_IMAGE_SIZE, static_cast<WPARAM>(size));
    }
}

// The explicit EnableControls call is needed because SetCheck raises no BN_CLICKED, so
// OnEnableWatermark does not run.
void CDialogWatermarkSetting::SetEnabled(BOOL bOn)
{
    m_enableCheck.SetCheck(bOn ? BST_CHECKED : BST_UNCHECKED);
    EnableControls(bOn);
}

// The box is the only record of the state. Before its window exists the call returns 0, which
// reads as off.
BOOL CDialogWatermarkSetting::IsWatermarkEnabled() const
{
    return ::SendMessage(m_enableCheck.m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Moving a thumb with SetPos produces no WM_HSCROLL, so values shown here do not come back as user
// changes. The trackbar limits them to its range: 130 ends up at 100.
void CDialogWatermarkSetting::SetSliderPositions(int nTransparency, int nSize)
{
    m_transparencySlider.SetPos(nTransparency);
    m_sizeSlider.SetPos(nSize);
    m_transparencySlider.Invalidate();
    m_sizeSlider.Invalidate();
}

// Leaves out the check box, which must stay usable to switch overlays on again, and the two
// labels.
void CDialogWatermarkSetting::EnableControls(BOOL bOn)
{
    m_addTextButton.EnableWindow(bOn);
    m_delTextButton.EnableWindow(bOn);
    m_addImageButton.EnableWindow(bOn);
    m_delImageButton.EnableWindow(bOn);
    m_transparencySlider.EnableWindow(bOn);
    m_sizeSlider.EnableWindow(bOn);
}

// SendMessage returns only after the parent has handled the message, so its changes are done when
// a handler here ends. Without a parent the request is dropped.
void CDialogWatermarkSetting::SendToEditor(UINT message, WPARAM wParam)
{
    if (GetParent() != NULL) GetParent()->SendMessage(message, wParam, 0);
}

void CDialogWatermarkSetting::OnEnableWatermark() { EnableControls(IsWatermarkEnabled()); }
void CDialogWatermarkSetting::OnAddText() { SendToEditor(WM_WATERMARK_ADD_TEXT, 0); }
void CDialogWatermarkSetting::OnDelText() { SendToEditor(WM_WATERMARK_DEL_TEXT, 0); }
void CDialogWatermarkSetting::OnAddImage() { SendToEditor(WM_WATERMARK_ADD_IMAGE, 0); }
void CDialogWatermarkSetting::OnDelImage() { SendToEditor(WM_WATERMARK_DEL_IMAGE, 0); }
