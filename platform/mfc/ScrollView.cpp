/*
 * Moves a window to a given scroll position and shifts its contents by the distance the scroll
 * bars really moved, which their ranges may limit.
 */
#include "afxscrollview.h"

IMPLEMENT_DYNAMIC(CScrollView, CWnd)

CScrollView::CScrollView() = default;

CScrollView::~CScrollView() = default;

CPoint CScrollView::GetScrollPosition() const { return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT)); }

void CScrollView::ScrollToPosition(POINT point)
{
    const CPoint old = GetScrollPosition();
    SetScrollPos(SB_HORZ, point.x);
    SetScrollPos(SB_VERT, point.y);
    const CPoint now = GetScrollPosition();
    if (now != old) ScrollWindow(old.x - now.x, old.y - now.y);
}
