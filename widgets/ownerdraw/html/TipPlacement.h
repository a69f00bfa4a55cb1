// TipPlacement - where an HTML tip goes and how it is shaped and composed, apart from the tooltip
// window that keeps the state: the side and position of the balloon's anchor against a screen
// rectangle, the window's rectangles, its region with the anchor triangle, its background and the
// composition of a frame (background, HTML, border, soft shadow, the screen behind, opacity).
// Everything here is a function of its arguments, so placement can be tested for any screen.
#pragma once
#include "CPPDrawManager.h"
#include <windows.h>
#include <functional>

class CPPHtmlDrawer;

namespace tipplacement
{

// Direction codes: the high bits name the edge carrying the anchor, the low bits its position.
enum : UINT
{
    kTopEdge = 0,     // body below the point
    kBottomEdge = 16, // body above the point
    kLeftEdge = 32,   // body right of the point
    kRightEdge = 48,  // body left of the point
    kNearStart = 0,   // near the left (or top) end of the edge
    kNearEnd = 1,     // near the right (or bottom) end
    kCentred = 2,
};

struct TipSizes
{
    int cornerWidth = 0;
    int cornerHeight = 0;
    int marginX = 0;
    int marginY = 0;
    int anchorWidth = 0;
    int anchorHeight = 0;
    int anchorMargin = 0;
};

struct TipLayout
{
    RECT text = {};   // where the drawer draws
    RECT body = {};   // text plus margins
    RECT window = {}; // body plus the anchor (the shadow is added by ApplyShadow)
    POINT tip = {};   // the anchor's point in window coordinates
    UINT direction = kBottomEdge;
};

// Text and body rectangles for a measured size; with the anchor at a control, one more margin y.
TipLayout MakeBodyLayout(SIZE measured, const TipSizes& sizes, BOOL anchorAtControl);
// Chooses the anchor's side and position so the window fits the screen, and places the tip.
void ChooseDirection(TipLayout& layout, const TipSizes& sizes, POINT point, const RECT& screen);
// The body as a rounded rectangle joined by the anchor triangle (window coordinates).
HRGN BuildRegion(const TipLayout& layout, const TipSizes& sizes);
// The window region with its shadow copy; grows the window rectangle by the shadow offset.
HRGN ApplyShadow(HRGN region, TipLayout& layout, SIZE shadowOffset);

struct TipBackground
{
    int effect = 0;
    int granularity = 0;
    COLORREF begin = RGB(255, 255, 255);
    COLORREF middle = RGB(255, 255, 255);
    COLORREF end = RGB(255, 255, 255);
};
// A bitmap of the window's size (compatible with hdc): the body filled, the anchor strip repeating
// the row or column one pixel inside the body's edge on the anchor side.
HBITMAP PaintBackgroundBitmap(HDC hdc, CPPDrawManager& manager, const TipLayout& layout,
                              const TipBackground& background);

struct TipFrame
{
    HBITMAP background = nullptr;
    CPPHtmlDrawer* drawer = nullptr;
    HRGN region = nullptr; // the tip without its shadow
    SIZE windowSize = {};  // shadow included
    RECT text = {};
    SIZE shadowOffset = {};
    int shadowDarken = 0;
    BOOL shadowGradient = FALSE;
    SIZE shadowDepth = {};
    HBRUSH borderBrush = nullptr;
    SIZE borderSize = {};
    // Draws the border onto the tip image in place of the brush and size above (a tooltip's own).
    std::function<void(HDC, HRGN)> drawBorder;
    // Where the tip's background and HTML are kept between frames that only change the opacity:
    // drawn and kept when it holds nothing, reused when it holds one. Null: drawn every frame.
    HBITMAP* imageCache = nullptr;
};
// Composes one frame into hdc at its origin. The screen copy is taken from hdc on the first call
// (screenCopy null) and reused afterwards; transparency runs from 0 (opaque) to 100 (invisible).
void PaintTip(HDC hdc, CPPDrawManager& manager, const TipFrame& frame, HBITMAP& screenCopy, int transparency);

} // namespace tipplacement
