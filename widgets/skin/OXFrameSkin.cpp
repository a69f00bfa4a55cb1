// The Classic frame skin: BTNFACE and BTNSHADOW, and the frame keeps its own border.
#include "widgets/skin/OXFrameSkin.h"

void COXFrameSkinClassic::DrawBorder(CWnd*) {}

void COXFrameSkinClassic::AdjustClientRect(CRect&, BOOL) {}

COLORREF COXFrameSkinClassic::GetBackgroundColor() { return ::GetSysColor(COLOR_BTNFACE); }

COLORREF COXFrameSkinClassic::GetBorderColor() { return ::GetSysColor(COLOR_BTNSHADOW); }
