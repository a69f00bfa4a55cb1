// afxscrollview.h - the scrolling view as far as other windows need it: its class, for IsKindOf,
// and its scroll position, the document point shown at the client area's top-left corner.
#pragma once
#include "afxwin.h"

class CScrollView : public CWnd
{
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    ~CScrollView() override;

    // The scroll bars' positions in device units (the text mapping mode).
    CPoint GetScrollPosition() const;
    // Moves both scroll bars to the point and scrolls the client area with them.
    void ScrollToPosition(POINT point);
};
