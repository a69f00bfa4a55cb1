// CXTipListBox - a list box that shows the whole text of a clipped item in a tooltip laid over it.
#pragma once
#include <afxwin.h>
#include <commctrl.h>

class CXTipListBox : public CListBox
{
    DECLARE_DYNAMIC(CXTipListBox)
public:
    CXTipListBox();
    ~CXTipListBox() override;

    HWND ToolTipWindow() const { return m_toolTip; }
    static constexpr UINT_PTR kTipTimer = 1;

protected:
    void PreSubclassWindow() override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    HWND m_toolTip = NULL;
    TOOLINFOW m_toolInfo = {};
};

// Creates the tracking tooltip both tip controls lay over their clipped text.
HWND CreateTrackingTip(HWND owner, TOOLINFOW& toolInfo, bool withoutBorder);
