#pragma once
// The movie editor's crop page: eight arrow buttons that each move one edge of the crop frame one
// step, Reset, the box that switches cropping on, and the frame's aspect ratio. The page keeps no
// rectangle: every press goes to the editor as a numbered crop command.
#include <afxwin.h>
#include "DialogCropSettingIds.h"
#include "widgets/ownerdraw/CButtonST.h"

class CDialogCropSetting : public CDialog
{
public:
    // The editor's crop commands, one per button.
    enum Command
    {
        kLeftLineLeft = 0,
        kLeftLineRight = 1,
        kRightLineLeft = 2,
        kRightLineRight = 3,
        kTopLineUp = 4,
        kTopLineDown = 5,
        kBottomLineUp = 6,
        kBottomLineDown = 7,
        kResetFrame = 8
    };

    explicit CDialogCropSetting(CWnd* pParent = NULL);

    void SetEnabled(BOOL bOn);
    BOOL IsCropEnabled() const;

    CButton m_enableCheck;
    CButton m_resetButton;
    // In the order of ids 1184, 1185, 1186, 1187, 1189, 1188, 1191, 1190.
    CButtonST m_nudgeButtons[8];
    CStatic m_aspectLabel;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg LRESULT OnAspect(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEnableCrop();
    afx_msg void OnLeftLineLeft();
    afx_msg void OnLeftLineRight();
    afx_msg void OnRightLineLeft();
    afx_msg void OnRightLineRight();
    afx_msg void OnTopLineUp();
    afx_msg void OnTopLineDown();
    afx_msg void OnBottomLineUp();
    afx_msg void OnBottomLineDown();
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

    void EnableButtons(BOOL bOn);
    void SendCommand(int nCommand);
};
