// Tip placement, region, background and frame composition.
#include "TipPlacement.h"
#include "CPPHtmlDrawer.h"
#include <algorithm>

namespace tipplacement
{

namespace
{

// Lays out a balloon tip in window coordinates, cuts its shape and draws it. MakeBodyLayout starts
// a TipLayout from the measured text; ChooseDirection adds the anchor strip and settles side,
// position and tip point; BuildRegion turns that into a region, and ApplyShadow then widens the
// window for the shadow. The order matters, because later steps read rectangles that earlier ones
// have changed. PaintBackgroundBitmap prepares a backdrop from the layout, and PaintTip composes a
// frame off screen before copying it out. Regions and bitmaps returned here belong to the caller.
UINT Edge(UINT direction) { return direction & 0x30; }
// Low-bit values from 3 to 15 count as centred too, so a switch over the position has three cases
// to cover.
UINT Position(UINT direction) { return std::min<UINT>(direction & 0x0F, kCentred); }
bool Horizontal(UINT direction) { return Edge(direction) == kTopEdge || Edge(direction) == kBottomEdge; }
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The anchor on the top or left edge: the body lies after the point on the axis across the edge.
bool StartSide(UINT direction) { return (Edge(direction) & 16) == 0; }

// One axis of the placement: the point's coordinate on it, the screen's span and the window's
// extent.
struct Axis
{
    int point;
    int low, high;
    int extent;
};

// The side of the point the body takes, on the axis across the anchor's edge: it moves to the
// other side when it would leave the screen.
UINT FitSide(UINT code, const Axis& across)
{
    // Adding 16 turns the top edge into the bottom one (0 to 16) and the left into the right (32
    // to 48). With the point at 1000, an extent of 200 and the screen ending at 1080, the body
    // would reach 1200 and so flips. The opposite side is not measured: a window too large for
    // both sides still changes sides once.
    if (StartSide(code) && across.point + across.extent > across.high) return code + 16;
    if (!StartSide(code) && across.point - across.extent < across.low) return code - 16;
    return code;
}

// The anchor's position along its edge, so that the window fits between the screen's ends; centred
// when it fits with neither end, and at an end when the point is within the anchor margin of it.
UINT FitPosition(UINT code, const Axis& along, int margin)
{
    // The position bits are cleared here, so a new position can simply be or-ed in.
    const UINT base = Edge(code);
    const int p = along.point, e = along.extent, m = margin;
    switch (Position(code))
    {
        case kNearStart:
            // A near-start window spans p - m to p - m + e, a near-end one p + m - e to p + m.
            // With p 900, e 200, m 20 and a screen from 0 to 1000, the first would end at 1080,
            // while the second runs from 720 to 920, so near end is chosen.
            if (p + e - m > along.high) return base | (p - e + m < along.low ? kCentred : kNearEnd);
            break;
        case kNearEnd:
            if (p + m - e < along.low) return base | (p - m + e > along.high ? kCentred : kNearStart);
            break;
        default:
            // The low end is tested first and wins when the point is within the margin of both
            // ends.
            if (p - along.low <= m) return base | kNearStart;
            if (along.high - p <= m) return base | kNearEnd;
            break;
    }
    return code;
}

// The tip's coordinate along its edge in window coordinates: the anchor margin from the chosen end,
// or the middle moved so the window stays on the screen; never so far that the window starts
// before the screen (or, near the end, ends after it).
int TipAlong(UINT position, const Axis& along, int margin)
{
    int tip;
    if (position == kNearStart)
        tip = margin;
    else if (position == kNearEnd)
        tip = along.extent - margin;
    else
    {
        // The window starts at point - tip. With the point at 50, an extent of 200 and a screen
        // from 0 to 1000, the middle 100 would start it at -50, so the tip moves to 50 and the
        // window starts at 0. If both ends stick out, neither branch runs and the check below
        // aligns the start.
        tip = along.extent / 2;
        const int low = along.point - tip, high = low + along.extent;
        if (low < along.low && high <= along.high)
            tip -= along.low - low;
        else if (high > along.high && low >= along.low)
            tip += high - along.high;
    }
    // This also corrects the fixed margins. Near start, a point at 5 with margin 20 would start
    // the window at -15, so the tip becomes 5. Near end, a point at 995 with extent 200 and the
    // screen ending at 1000 would end it at 1015, so the tip moves from 180 to 195.
    if (position != kNearEnd && along.point - tip < along.low)
        tip = along.point - along.low;
    else if (position == kNearEnd && along.point - tip + along.extent > along.high)
        tip = along.point - along.high + along.extent;
    return tip;
}

} // namespace

// The rectangles start at the origin, and the window equals the body until ChooseDirection makes
// room for the anchor. The direction is left at its default, so a caller wanting another edge sets
// it between the two calls.
TipLayout MakeBodyLayout(SIZE measured, const TipSizes& sizes, BOOL anchorAtControl)
{
    TipLayout layout;
    layout.text = RECT{sizes.marginX, sizes.marginY, sizes.marginX + measured.cx, sizes.marginY + measured.cy};
    layout.body = RECT{0, 0, measured.cx + 2 * sizes.marginX, measured.cy + 2 * sizes.marginY};
    if (anchorAtControl)
    {
        layout.text.top += sizes.marginY;
        layout.body.bottom += sizes.marginY;
    }
    layout.window = layout.body;
    return layout;
}

// Expects a layout fresh from MakeBodyLayout. On the start side the body and text are shifted at
// the end, so a second call on the same layout would shift them again.
void ChooseDirection(TipLayout& layout, const TipSizes& sizes, POINT point, const RECT& screen)
{
    UINT code = Edge(layout.direction) | Position(layout.direction);
    // This stays valid after FitSide, which swaps top with bottom or left with right but does not
    // turn a horizontal edge into a vertical one.
    const bool horizontal = Horizontal(code);
    // The strip is added across the anchor's edge before anything is fitted, so the fit counts the
    // whole window: a 200 by 50 body with an anchor height of 10 on the top edge is tested as 200
    // by 60.
    layout.window = layout.body;
    (horizontal ? layout.window.bottom : layout.window.right) += sizes.anchorHeight;

    // The same rules serve a top or bottom edge and a left or right one, on swapped axes.
    const Axis x = {point.x, screen.left, screen.right, Width(layout.window)};
    const Axis y = {point.y, screen.top, screen.bottom, Height(layout.window)};
    const Axis& along = horizontal ? x : y;
    const Axis& across = horizontal ? y : x;
    code = FitSide(code, across);
    code = FitPosition(code, along, sizes.anchorMargin);

    // The tip: the edge fixes one coordinate, the position the other.
    const int tipAcross = StartSide(code) ? 0 : across.extent;
    const int tipAlong = TipAlong(Position(code), along, sizes.anchorMargin);
    layout.tip = horizontal ? POINT{tipAlong, tipAcross} : POINT{tipAcross, tipAlong};
    layout.direction = code;
    if (StartSide(code))
    {
        // With the anchor on the top or left the strip comes first, so body and text move past it.
        // On the other two edges the strip follows the body and nothing moves.
        const int dx = horizontal ? 0 : sizes.anchorHeight, dy = horizontal ? sizes.anchorHeight : 0;
        ::OffsetRect(&layout.body, dx, dy);
        ::OffsetRect(&layout.text, dx, dy);
    }
}

HRGN BuildRegion(const TipLayout& layout, const TipSizes& sizes)
{
    // The body is recovered from the window by taking off the anchor strip, so this has to run
    // before ApplyShadow widens the window; otherwise the shadow's room would become part of the
    // tip.
    RECT body = layout.window;
    const UINT edge = Edge(layout.direction);
    switch (edge)
    {
        case kTopEdge: body.top += sizes.anchorHeight; break;
        case kBottomEdge: body.bottom -= sizes.anchorHeight; break;
        case kLeftEdge: body.left += sizes.anchorHeight; break;
        default: body.right -= sizes.anchorHeight; break;
    }
    // The extra 1 makes up for the right and bottom edges that CreateRoundRectRgn leaves out.
    HRGN region = ::CreateRoundRectRgn(body.left, body.top, body.right + 1, body.bottom + 1, sizes.cornerWidth,
                                       sizes.cornerHeight);
    // Without an anchor size the rounded body is the whole shape; a failed creation is handed on
    // as null.
    if (region == nullptr || sizes.anchorWidth == 0 || sizes.anchorHeight == 0) return region;

    const bool horizontal = edge == kTopEdge || edge == kBottomEdge;
    const int start = horizontal ? body.left : body.top;
    const int end = horizontal ? body.right : body.bottom;
    const int along = horizontal ? layout.tip.x : layout.tip.y;
    int first, second;
    switch (Position(layout.direction))
    {
        case kNearStart:
            // The base keeps its distance from the body's end even when TipAlong has moved the
            // tip, so the triangle may slant. With margin 20 and width 15 the base runs from 20 to
            // 35, and an unmoved tip at 20 stands straight above its first corner.
            first = start + sizes.anchorMargin;
            second = first + sizes.anchorWidth;
            break;
        case kNearEnd:
            first = end - sizes.anchorMargin;
            second = first - sizes.anchorWidth;
            break;
        default:
            // Here the base follows the tip: a tip at 100 with width 15 gives a base from 93 to
            // 108.
            first = along - sizes.anchorWidth / 2;
            second = first + sizes.anchorWidth;
            break;
    }
    int across;
    switch (edge)
    {
        case kTopEdge: across = body.top; break;
        case kBottomEdge: across = body.bottom; break;
        case kLeftEdge: across = body.left; break;
        default: across = body.right; break;
    }
    POINT points[3];
    points[0] = layout.tip;
    points[1] = horizontal ? POINT{first, across} : POINT{across, first};
    points[2] = horizontal ? POINT{second, across} : POINT{across, second};
    // The base lies on the body's edge, so the union has no gap. If the triangle can't be created,
    // the body alone is returned.
    if (HRGN triangle = ::CreatePolygonRgn(points, 3, ALTERNATE))
    {
        ::CombineRgn(region, region, triangle, RGN_OR);
        ::DeleteObject(triangle);
    }
    return region;
}

HRGN ApplyShadow(HRGN region, TipLayout& layout, SIZE shadowOffset)
{
    // CombineRgn needs an existing region as its destination, hence the empty one. The region
    // passed in is only read and stays with the caller; if it is null, the empty region is
    // returned and the layout keeps its size.
    HRGN windowRegion = ::CreateRectRgn(0, 0, 0, 0);
    if (windowRegion == nullptr || region == nullptr) return windowRegion;
    ::CombineRgn(windowRegion, region, nullptr, RGN_COPY);
    if (shadowOffset.cx != 0 || shadowOffset.cy != 0)
    {
        HRGN shadow = ::CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(shadow, region, nullptr, RGN_COPY);
        ::OffsetRgn(shadow, shadowOffset.cx, shadowOffset.cy);
        ::CombineRgn(windowRegion, windowRegion, shadow, RGN_OR);
        ::DeleteObject(shadow);
        // A 200 by 60 window with an offset of 4 by 4 becomes 204 by 64. Each call adds the offset
        // again.
        layout.window.right += shadowOffset.cx;
        layout.window.bottom += shadowOffset.cy;
    }
    return windowRegion;
}

HBITMAP PaintBackgroundBitmap(HDC hdc, CPPDrawManager& manager, const TipLayout& layout,
                              const TipBackground& background)
{
    const int width = Width(layout.window), height = Height(layout.window);
    if (width <= 0 || height <= 0) return nullptr;
    // Made from hdc rather than from the memory DC: a new memory DC holds a monochrome bitmap, and
    // a bitmap compatible with that would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(hdc, width, height);
    HDC memory = ::CreateCompatibleDC(hdc);
    if (bitmap == nullptr || memory == nullptr)
    {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        if (memory != nullptr) ::DeleteDC(memory);
        return nullptr;
    }
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // The body has to be painted first, because the strip below is tiled from a row or column of
    // it in the same DC.
    manager.PaintBackground(memory, background.effect, layout.body, background.begin, background.middle, background.end,
                            background.granularity, 5);
    const RECT& b = layout.body;
    switch (Edge(layout.direction))
    {
        case kTopEdge:
            manager.TileCopy(memory, b.left, 0, Width(b), b.top, memory, b.left, b.top + 1, Width(b), 1);
            break;
        case kBottomEdge:
            manager.TileCopy(memory, b.left, b.bottom, Width(b), height - b.bottom, memory, b.left, b.bottom - 1,
                             Width(b), 1);
            break;
        case kLeftEdge:
            manager.TileCopy(memory, 0, b.top, b.left, Height(b), memory, b.left + 1, b.top, 1, Height(b));
            break;
        default:
            manager.TileCopy(memory, b.right, b.top, width - b.right, Height(b), memory, b.right - 1, b.top, 1,
                             Height(b));
            break;
    }
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return bitmap;
}

void PaintTip(HDC hdc, CPPDrawManager& manager, const TipFrame& frame, HBITMAP& screenCopy, int transparency)
{
    transparency = std::clamp(transparency, 0, 100);
    const int width = frame.windowSize.cx, height = frame.windowSize.cy;
    if (hdc == nullptr || width <= 0 || height <= 0) return;
    // The window size includes the shadow; the tip itself is smaller by the offset.
    const int tipWidth = width - frame.shadowOffset.cx, tipHeight = height - frame.shadowOffset.cy;

    // One DC holds the tip, one takes each source bitmap in turn, and one collects the finished
    // frame.
    HDC image = ::CreateCompatibleDC(hdc);
    HDC auxiliary = ::CreateCompatibleDC(hdc);
    HDC composition = ::CreateCompatibleDC(hdc);
    const bool cached = frame.imageCache != nullptr && *frame.imageCache != nullptr;
    HBITMAP imageBitmap = ::CreateCompatibleBitmap(hdc, width, height);
    HBITMAP compositionBitmap = ::CreateCompatibleBitmap(hdc, width, height);
    if (image != nullptr && auxiliary != nullptr && composition != nullptr && imageBitmap != nullptr &&
        compositionBitmap != nullptr)
    {
        HGDIOBJ oldImage = ::SelectObject(image, imageBitmap);
        HGDIOBJ oldComposition = ::SelectObject(composition, compositionBitmap);

        // The tip: background and HTML (kept from an earlier frame when cached), then the border.
        if (cached)
        {
            HGDIOBJ oldAux = ::SelectObject(auxiliary, *frame.imageCache);
            ::BitBlt(image, 0, 0, tipWidth, tipHeight, auxiliary, 0, 0, SRCCOPY);
            ::SelectObject(auxiliary, oldAux);
        }
        else
        {
            if (frame.background != nullptr)
            {
                HGDIOBJ oldAux = ::SelectObject(auxiliary, frame.background);
                ::BitBlt(image, 0, 0, tipWidth, tipHeight, auxiliary, 0, 0, SRCCOPY);
                ::SelectObject(auxiliary, oldAux);
            }
            if (frame.drawer != nullptr) frame.drawer->DrawMeasuredHtml(image, frame.text);
            if (frame.imageCache != nullptr)
            {
                *frame.imageCache = ::CreateCompatibleBitmap(hdc, width, height);
                // The copy is taken before the border is drawn, so cached frames get their border
                // afresh below. If the bitmap can't be created the cache stays null and the next
                // frame draws everything again.
                if (*frame.imageCache != nullptr)
                {
                    HGDIOBJ oldAux = ::SelectObject(auxiliary, *frame.imageCache);
                    ::BitBlt(auxiliary, 0, 0, tipWidth, tipHeight, image, 0, 0, SRCCOPY);
                    ::SelectObject(auxiliary, oldAux);
                }
            }
        }
        if (frame.drawBorder)
            frame.drawBorder(image, frame.region);
        else if (frame.borderBrush != nullptr && frame.region != nullptr && frame.borderSize.cx != 0 &&
                 frame.borderSize.cy != 0)
            ::FrameRgn(image, frame.region, frame.borderBrush, frame.borderSize.cx, frame.borderSize.cy);

        // What lies behind the tip, taken once when it is shown.
        if (screenCopy == nullptr)
        {
            // This must come before the final copy to hdc, or the tip would be captured as its own
            // background. The bitmap is left to the caller; a null handle on a later call takes a
            // new copy.
            screenCopy = ::CreateCompatibleBitmap(hdc, width, height);
            if (screenCopy != nullptr)
            {
                HGDIOBJ oldAux = ::SelectObject(auxiliary, screenCopy);
                ::BitBlt(auxiliary, 0, 0, width, height, hdc, 0, 0, SRCCOPY);
                ::SelectObject(auxiliary, oldAux);
            }
        }
        if (screenCopy != nullptr)
        {
            HGDIOBJ oldAux = ::SelectObject(auxiliary, screenCopy);
            ::BitBlt(composition, 0, 0, width, height, auxiliary, 0, 0, SRCCOPY);
            ::SelectObject(auxiliary, oldAux);
        }

        // The soft shadow: the region's shape in a grey that fades with the tip.
        if ((frame.shadowOffset.cx != 0 || frame.shadowOffset.cy != 0) && frame.region != nullptr)
        {
            HBITMAP shape = ::CreateCompatibleBitmap(hdc, tipWidth, tipHeight);
            if (shape != nullptr)
            {
                HGDIOBJ oldAux = ::SelectObject(auxiliary, shape);
                const RECT all = {0, 0, tipWidth, tipHeight};
                ::FillRect(auxiliary, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
                const int a = ::MulDiv(255, 100 - std::clamp(frame.shadowDarken, 0, 100), 100);
                // With a darkening of 60, a is 102; at transparency 50 the level is 102 + 76 =
                // 178, and at 100 it reaches 255, the white of the ground around the shape.
                const int level = a + (255 - a) * transparency / 100;
                HBRUSH grey = ::CreateSolidBrush(RGB(level, level, level));
                ::FillRgn(auxiliary, frame.region, grey);
                ::DeleteObject(grey);
                ::SelectObject(auxiliary, oldAux);
                manager.PaintShadow(composition, frame.shadowOffset.cx, frame.shadowOffset.cy, tipWidth, tipHeight,
                                    shape, frame.shadowGradient, frame.shadowDepth.cx, frame.shadowDepth.cy);
                ::DeleteObject(shape);
            }
        }

        // The tip over it, clipped to its region, with its opacity.
        if (frame.region != nullptr) ::SelectClipRgn(composition, frame.region);
        // The clip keeps the screen and shadow visible around the rounded corners and the anchor.
        // hdc is written once, after this, so no half-built frame shows.
        manager.BlendOpacity(composition, 0, 0, tipWidth, tipHeight, image, 0, 0, 100 - transparency);
        ::SelectClipRgn(composition, nullptr);
        ::BitBlt(hdc, 0, 0, width, height, composition, 0, 0, SRCCOPY);

        ::SelectObject(image, oldImage);
        ::SelectObject(composition, oldComposition);
    }
    // Both bitmaps are out of their DCs by now, or were not selected because a creation failed.
    // The cache and the screen copy outlive the call.
    if (imageBitmap != nullptr) ::DeleteObject(imageBitmap);
    if (compositionBitmap != nullptr) ::DeleteObject(compositionBitmap);
    if (image != nullptr) ::DeleteDC(image);
    if (auxiliary != nullptr) ::DeleteDC(auxiliary);
    if (composition != nullptr) ::DeleteDC(composition);
}

} // namespace tipplacement
