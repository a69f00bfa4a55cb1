#pragma once
// The toolkit's base toolbar between the framework's CToolBar and its own toolbars: a bar made
// through it is always aligned to the top.
#include <afxext.h>

class CMFCToolBar : public CToolBar
{
    DECLARE_DYNAMIC(CMFCToolBar)
public:
    // CToolBar::CreateEx with the bar style's alignment replaced by CBRS_ALIGN_TOP; Create comes
    // here too.
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR) override;

protected:
    DECLARE_MESSAGE_MAP()
};
