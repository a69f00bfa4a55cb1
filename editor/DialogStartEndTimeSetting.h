#pragma once
// The movie editor's trim page: the in-point, out-point and selected length as hh:mm:ss fields
// and the box that switches trimming on. The page keeps no times: the editor sends them, and a
// press of Reset asks the editor to put the marks back on the whole movie.
#include <afxwin.h>
#include "DialogStartEndTimeSettingIds.h"
#include "widgets/toolkit/OXCoolButton.h"
#include "widgets/toolkit/OXCoolCtrl.h"
#include "widgets/toolkit/OXMaskedEdit.h"

class CDialogStartEndTimeSetting : public CDialog
{
public:
    explicit CDialogStartEndTimeSetting(CWnd* pParent = NULL);

    // Sets the box and enables or disables the fields and Reset with it.
    void SetEnabled(BOOL bOn);
    BOOL IsTrimEnabled() const;

    COXMaskedEdit m_startEdit;
    COXMaskedEdit m_endEdit;
    COXMaskedEdit m_lengthEdit;
    COXCoolCtrl<CStatic> m_startLabel;
    COXCoolCtrl<CStatic> m_endLabel;
    COXCoolCtrl<CStatic> m_lengthLabel;
    COXCoolCtrl<CButton> m_enableCheck;
    COXCoolButton m_resetButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // A page has no OK or Cancel of its own: Enter and Esc must not end it.
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg LRESULT OnStartTime(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEndTime(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLength(WPARAM wParam, LPARAM lParam);
    afx_msg void OnEnableTrim();
    afx_msg void OnReset();
    DECLARE_MESSAGE_MAP()

    void EnableFields(BOOL bOn);
    static void ShowSeconds(COXMaskedEdit& edit, WPARAM seconds);
};
