// CXTipComboBox - a combo box that shows the whole text of a clipped selection, and of a clipped
// item of its drop-down list, in a tooltip laid over it.
#pragma once
#include "CXTipListBox.h"

class CXTipComboBox : public CComboBox
{
    DECLARE_DYNAMIC(CXTipComboBox)
public:
    CXTipComboBox();
    ~CXTipComboBox() override;

    // NULL until the pointer first comes over the text.
    HWND ToolTipWindow() const { return m_tip.Window(); }
    CXTipListBox& DropDownList() { return m_list; }
    // The edit part: the client area without the drop-down button.
    CRect TextArea() const;
    static constexpr UINT_PTR kTipTimer = CXTrackingTip::kTimer;

protected:
    void PreSubclassWindow() override;

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    CXTipListBox m_list;
    CXTrackingTip m_tip;
};
