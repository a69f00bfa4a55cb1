#pragma once
// The movie editor's overlay page: the box that switches overlays on, buttons to add and delete
// texts and images, and two sliders for the selected image (opacity and size, 0-100 %). Every
// action is a message to the editor; the editor sets the sliders when an image is selected.
#include <afxwin.h>
#include <afxcmn.h>
#include "DialogWatermarkSettingIds.h"
#include "widgets/toolkit/OXCoolCtrl.h"

class CDialogWatermarkSetting : public CDialog
{
public:
    explicit CDialogWatermarkSetting(CWnd* pParent = NULL);

    void SetEnabled(BOOL bOn);
    BOOL IsWatermarkEnabled() const;
    // Shows a selected image's values; sends nothing back.
    void SetSliderPositions(int nTransparency, int nSize);

    CSliderCtrl m_transparencySlider;
    CSliderCtrl m_sizeSlider;
    COXCoolCtrl<CButton> m_enableCheck;
    COXCoolCtrl<CButton> m_addTextButton;
    COXCoolCtrl<CButton> m_delTextButton;
    COXCoolCtrl<CButton> m_addImageButton;
    COXCoolCtrl<CButton> m_delImageButton;
    COXCoolCtrl<CStatic> m_transparencyLabel;
    COXCoolCtrl<CStatic> m_sizeLabel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnEnableWatermark();
    afx_msg void OnAddText();
    afx_msg void OnDelText();
    afx_msg void OnAddImage();
    afx_msg void OnDelImage();
    DECLARE_MESSAGE_MAP()

    void OnSliderScroll(UINT nCode, HWND hScrollBar);
    void EnableControls(BOOL bOn);
    void SendToEditor(UINT message, WPARAM wParam);
};
