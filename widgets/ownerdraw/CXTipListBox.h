// CXTipListBox - a list box that shows the whole text of a clipped item in a tooltip laid over it.
#pragma once
#include "CXTrackingTip.h"

class CXTipListBox : public CListBox
{
    DECLARE_DYNAMIC(CXTipListBox)
public:
    CXTipListBox();
    ~CXTipListBox() override;

    HWND ToolTipWindow() const { return m_tip.Window(); }
    static constexpr UINT_PTR kTipTimer = CXTrackingTip::kTimer;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    CXTrackingTip m_tip;
};
