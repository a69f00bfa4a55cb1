// Tip placement against a given screen, the tip's region and shadow, and the composition of a
// frame in a memory DC (the screen copy comes from that DC, not from the screen, which X11 may
// hand back stale).
#include "support/PixelCapture.h"
#include "widgets/ownerdraw/html/TipPlacement.h"
#include <gtest/gtest.h>
#include <cstdlib>

using namespace tipplacement;
using testsupport::MemoryCanvas;

namespace
{

const RECT kScreen = {0, 0, 1000, 800};

TipSizes BalloonSizes()
{
    TipSizes sizes;
    sizes.cornerWidth = 4;
    sizes.cornerHeight = 4;
    sizes.marginX = 6;
    sizes.marginY = 4;
    sizes.anchorWidth = 10;
    sizes.anchorHeight = 8;
    sizes.anchorMargin = 12;
    return sizes;
}

TEST(TipPlacement, DirectionsSwitchToFitTheScreen)
{
    struct Case
    {
        UINT direction;
        LONG textWidth;
        POINT point;
        UINT expected;
    };
    const Case cases[] = {
        {16, 88, {500, 400}, 16},  // fits
        {16, 88, {950, 400}, 17},  // near the right edge: the anchor goes near the right end
        {16, 888, {500, 400}, 18}, // too wide for both sides: centred
        {17, 88, {50, 400}, 16},   // near the left edge
        {16, 88, {500, 10}, 0},    // near the top: the body goes below the point
        {0, 88, {500, 790}, 16},   // near the bottom: above
        {32, 88, {950, 400}, 48},  // past the right edge: the anchor moves to the right edge
        {48, 88, {50, 400}, 32},   // past the left edge
        {18, 88, {5, 400}, 16},    // centred but within the anchor margin of the left edge
        {18, 88, {995, 400}, 17},  {32, 88, {500, 790}, 33}, {34, 88, {500, 5}, 32},
    };
    const TipSizes sizes = BalloonSizes();
    for (const Case& c : cases)
    {
        TipLayout layout = MakeBodyLayout(SIZE{c.textWidth, 32}, sizes, FALSE);
        layout.direction = c.direction;
        ChooseDirection(layout, sizes, c.point, kScreen);
        EXPECT_EQ(c.expected, layout.direction) << "from " << c.direction << " at " << c.point.x << "," << c.point.y;
        // Wherever the anchor went, the window lies on the screen when it fits at all.
        const int left = c.point.x - layout.tip.x, top = c.point.y - layout.tip.y;
        const int width = layout.window.right - layout.window.left;
        const int height = layout.window.bottom - layout.window.top;
        if (width <= 1000)
        {
            EXPECT_GE(left, 0) << c.direction;
            EXPECT_LE(left + width, 1000) << c.direction;
        }
        EXPECT_GE(top, 0) << c.direction;
        EXPECT_LE(top + height, 800) << c.direction;
    }
}

TEST(TipPlacement, TipAndBodyFollowTheAnchorEdge)
{
    const TipSizes sizes = BalloonSizes();
    TipLayout layout = MakeBodyLayout(SIZE{88, 32}, sizes, FALSE);
    layout.direction = 0;
    ChooseDirection(layout, sizes, POINT{500, 400}, kScreen);
    EXPECT_EQ(0u, layout.direction);
    EXPECT_EQ(12, layout.tip.x);
    EXPECT_EQ(0, layout.tip.y);
    EXPECT_EQ(8, layout.body.top); // the anchor is above the body
    EXPECT_EQ(12, layout.text.top);
    EXPECT_EQ(48, layout.window.bottom);

    layout = MakeBodyLayout(SIZE{88, 32}, sizes, FALSE);
    layout.direction = 17;
    ChooseDirection(layout, sizes, POINT{500, 400}, kScreen);
    EXPECT_EQ(100 - 12, layout.tip.x);
    EXPECT_EQ(48, layout.tip.y);
    EXPECT_EQ(0, layout.body.top);
}

TEST(TipPlacement, ShadowGrowsTheWindowByItsOffset)
{
    const TipSizes sizes = BalloonSizes();
    TipLayout layout = MakeBodyLayout(SIZE{88, 32}, sizes, FALSE);
    ChooseDirection(layout, sizes, POINT{500, 400}, kScreen);
    const RECT before = layout.window;
    HRGN region = BuildRegion(layout, sizes);
    HRGN windowRegion = ApplyShadow(region, layout, SIZE{6, 5});
    EXPECT_EQ(before.right - before.left + 6, layout.window.right - layout.window.left);
    EXPECT_EQ(before.bottom - before.top + 5, layout.window.bottom - layout.window.top);
    EXPECT_FALSE(::PtInRegion(region, 104, 30));
    EXPECT_TRUE(::PtInRegion(windowRegion, 104, 30)); // only the shadow copy reaches there
    ::DeleteObject(windowRegion);
    ::DeleteObject(region);
}

TEST(TipPlacement, RegionJoinsTheAnchorTriangleOnlyWhenItHasASize)
{
    TipSizes sizes = BalloonSizes();
    TipLayout layout = MakeBodyLayout(SIZE{88, 32}, sizes, FALSE);
    layout.direction = 16;
    ChooseDirection(layout, sizes, POINT{500, 400}, kScreen);
    ASSERT_EQ(16u, layout.direction);
    HRGN balloon = BuildRegion(layout, sizes);
    EXPECT_TRUE(::PtInRegion(balloon, 14, 43));  // inside the triangle below the body
    EXPECT_FALSE(::PtInRegion(balloon, 60, 43)); // beside it
    EXPECT_FALSE(::PtInRegion(balloon, 0, 0));   // a rounded corner
    ::DeleteObject(balloon);

    sizes.anchorWidth = sizes.anchorHeight = 0;
    sizes.cornerWidth = sizes.cornerHeight = 0;
    layout = MakeBodyLayout(SIZE{88, 32}, sizes, FALSE);
    ChooseDirection(layout, sizes, POINT{500, 400}, kScreen);
    HRGN plain = BuildRegion(layout, sizes);
    EXPECT_TRUE(::PtInRegion(plain, 0, 0));
    EXPECT_FALSE(::PtInRegion(plain, 14, 43));
    RECT box = {};
    ::GetRgnBox(plain, &box);
    EXPECT_EQ(100, box.right); // the body's 100 x 40 pixels
    EXPECT_EQ(40, box.bottom);
    ::DeleteObject(plain);
}

TEST(TipPlacement, HalfTransparentTipGivesTheMeanOfTipAndBackground)
{
    const TipSizes sizes = BalloonSizes();
    TipLayout layout = MakeBodyLayout(SIZE{88, 32}, sizes, FALSE);
    ChooseDirection(layout, sizes, POINT{500, 400}, kScreen);
    MemoryCanvas canvas(layout.window.right, layout.window.bottom, RGB(0, 0, 200));
    CPPDrawManager manager;
    TipBackground background;
    background.begin = background.middle = background.end = RGB(255, 255, 255);
    HBITMAP bitmap = PaintBackgroundBitmap(canvas.dc(), manager, layout, background);
    ASSERT_NE(nullptr, bitmap);
    TipFrame frame;
    frame.background = bitmap;
    frame.region = BuildRegion(layout, sizes);
    frame.windowSize = SIZE{layout.window.right, layout.window.bottom};
    HBITMAP screenCopy = nullptr;
    PaintTip(canvas.dc(), manager, frame, screenCopy, 50);
    const COLORREF mid = canvas.Pixel(50, 20);
    EXPECT_LE(std::abs(GetRValue(mid) - 127), 1);
    EXPECT_LE(std::abs(GetGValue(mid) - 127), 1);
    EXPECT_LE(std::abs(GetBValue(mid) - 227), 1);
    EXPECT_EQ(RGB(0, 0, 200), canvas.Pixel(0, 0)); // outside the rounded corner: the background
    // The anchor strip repeats the body's edge row: white behind the triangle, half blended.
    const COLORREF anchor = canvas.Pixel(layout.tip.x + 1, layout.window.bottom - 6);
    EXPECT_LE(std::abs(GetRValue(anchor) - 127), 1);

    PaintTip(canvas.dc(), manager, frame, screenCopy, 0); // the screen copy is reused: no double blend
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(50, 20));
    ::DeleteObject(screenCopy);
    ::DeleteObject(frame.region);
    ::DeleteObject(bitmap);
}

} // namespace
