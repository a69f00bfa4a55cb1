/*
 * Rewrites the caller's bar style, then leaves creating the toolbar window to CToolBar.
 */
#include "widgets/toolkit/MFCToolBar.h"

IMPLEMENT_DYNAMIC(CMFCToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CMFCToolBar, CToolBar)
END_MESSAGE_MAP()

BOOL CMFCToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    // Without this, a CBRS_ALIGN_LEFT request would reach CToolBar with both the left and top bits
    // set.
    dwStyle &= ~(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM);
    dwStyle |= CBRS_ALIGN_TOP;
    return CToolBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, rcBorders, nID);
}
