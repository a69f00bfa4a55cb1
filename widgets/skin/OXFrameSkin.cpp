// Frame skins. Classic: BTNFACE and BTNSHADOW, and the frame keeps its own border. The flat looks
// draw a 1-pixel border of their own; Office 2003 takes its colours from the look.
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXSkinXP.h"

void COXFrameSkinClassic::DrawBorder(CWnd*) {}

void COXFrameSkinClassic::AdjustClientRect(CRect&, BOOL) {}

COLORREF COXFrameSkinClassic::GetBackgroundColor() { return ::GetSysColor(COLOR_BTNFACE); }

COLORREF COXFrameSkinClassic::GetBorderColor() { return ::GetSysColor(COLOR_BTNSHADOW); }

void COXFrameSkinXP::DrawBorder(CWnd* pWnd)
{
    CWindowDC dc(pWnd);
    CRect rect;
    pWnd->GetWindowRect(rect);
    rect.OffsetRect(-rect.left, -rect.top);
    CBrush brush(m_pSkin->GetBorderColor());
    dc.FrameRect(rect, &brush);
}

void COXFrameSkinXP::AdjustClientRect(CRect& rect, BOOL) { rect.InflateRect(1, 1); }

COLORREF COXFrameSkinXP::GetBackgroundColor() { return ::GetSysColor(COLOR_BTNFACE); }

COLORREF COXFrameSkinXP::GetBorderColor() { return ::GetSysColor(COLOR_BTNSHADOW); }

COLORREF COXFrameSkin2003::GetBackgroundColor() { return m_pSkin->GetDockbarBackgroundColor(); }

COLORREF COXFrameSkin2003::GetBorderColor() { return m_pSkin->GetBorderColor(); }
