// The drawing manager's fills, images, blends, frames and texture bitmap, read back as pixels of
// 32-bit memory DCs.
#include "support/PixelCapture.h"
#include "widgets/ownerdraw/html/CPPDrawManager.h"
#include <gtest/gtest.h>
#include <psapi.h>
#include <cstdlib>
#include <string>

using testsupport::MakeBitmap;
using testsupport::MemoryCanvas;

namespace
{
// Canvases made without a background colour start out white, so counting white pixels measures
// what a draw left untouched.
const COLORREF kWhite = RGB(255, 255, 255);

COLORREF Grey(int v) { return RGB(v, v, v); }

TEST(DrawManagerPixels, Operations)
{
    // The three bytes are 0x80 = 128, 0x80 = 128 and 0xC0 = 192: 135296 / 1000 is cut to 135 =
    // 0x87.
    EXPECT_EQ(0x00878787u, CPPDrawManager::GreyPixel(0x008080C0u)); // (299 x 128 + 587 x 128 + 114 x 192) / 1000
    // The top byte is not carried into a grey result: 0xFF goes in and 0x00 comes out.
    EXPECT_EQ(0x00000000u, CPPDrawManager::GreyPixel(0xFF000000u));
    EXPECT_EQ(0x00FFFFFFu, CPPDrawManager::GreyPixel(0x00FFFFFFu));
    // Each colour byte is scaled and cut to a whole number: 255 x 0.75 = 191 = 0xBF and 127 x 0.75
    // = 95 = 0x5F.
    EXPECT_EQ(0x00BF5F00u, CPPDrawManager::DarkenPixel(0x00FF7F00u, 0.75));
    EXPECT_EQ(0xAAFF7F00u, CPPDrawManager::DarkenPixel(0xAAFF7F00u, 1.0)); // outside 0..1: unchanged
    EXPECT_EQ(0xAAFF7F00u, CPPDrawManager::DarkenPixel(0xAAFF7F00u, -0.5));
    // Lightening multiplies each byte by 1 + the factor and stops at 255: 127 x 1.25 = 158 = 0x9E
    // and 8 x 1.25 = 10 = 0x0A, while 0xFF is already at the limit.
    EXPECT_EQ(0x00FF9E0Au, CPPDrawManager::LightenPixel(0x00FF7F08u, 0.25));
    EXPECT_EQ(0x00FFFE10u, CPPDrawManager::LightenPixel(0x00FF7F08u, 1.0));
    EXPECT_EQ(0x00FF7F08u, CPPDrawManager::LightenPixel(0x00FF7F08u, 0.0));
    // Each pixel is weighted by its own factor and the sum is cut, not rounded: 255 x 0.5 = 127.5
    // becomes 127 = 0x7F.
    EXPECT_EQ(0x007F7F7Fu, CPPDrawManager::MixPixels(0x00FFFFFFu, 0.5, 0x00000000u, 0.5));
}

TEST(DrawManagerFills, GradientOf64Bands)
{
    CPPDrawManager manager;
    MemoryCanvas canvas(64, 4);
    // 64 pixels for 64 bands give one column per band, so each column's colour can be computed
    // exactly. TRUE runs the bands from left to right, FALSE (further down) from top to bottom.
    manager.PaintGradient(canvas.dc(), RECT{0, 0, 64, 4}, kWhite, RGB(0, 0, 0), TRUE);
    EXPECT_EQ(Grey(255), canvas.Pixel(0, 0));
    // The last band stays one step short of the end colour: 255 x 1 / 64 = 3, not 0.
    EXPECT_EQ(Grey(3), canvas.Pixel(63, 3));
    for (int x = 0; x < 64; ++x) EXPECT_EQ(Grey(255 * (64 - x) / 64), canvas.Pixel(x, 2)) << x;

    // Over 32 pixels every even band has no width: pixel k shows band 2k + 1.
    MemoryCanvas narrow(32, 2);
    manager.PaintGradient(narrow.dc(), RECT{0, 0, 32, 2}, kWhite, RGB(0, 0, 0), TRUE);
    // Column 0 shows band 1, 255 x 63 / 64 = 251, and column 31 shows band 63, 255 x 1 / 64 = 3.
    for (int x = 0; x < 32; ++x) EXPECT_EQ(Grey(255 * (64 - (2 * x + 1)) / 64), narrow.Pixel(x, 1)) << x;

    MemoryCanvas tall(2, 64);
    manager.PaintGradient(tall.dc(), RECT{0, 0, 2, 64}, RGB(0, 0, 0), RGB(0, 0, 255), FALSE);
    EXPECT_EQ(RGB(0, 0, 0), tall.Pixel(1, 0));
    // Row 63 has taken 63 of the 64 steps towards blue: 255 x 63 / 64 = 251.
    EXPECT_EQ(RGB(0, 0, 251), tall.Pixel(1, 63));
}

TEST(DrawManagerFills, CodesByTable)
{
    CPPDrawManager manager;
    const COLORREF begin = RGB(200, 0, 0), middle = RGB(0, 200, 0), end = RGB(0, 0, 200);
    // Code 0 and codes outside the table, above or below, all give a solid fill in the begin
    // colour: 6 x 6 = 36 pixels.
    for (int code : {0, 16, -3})
    {
        MemoryCanvas canvas(10, 10);
        manager.PaintBackground(canvas.dc(), code, RECT{2, 2, 8, 8}, begin, middle, end, 5, 0);
        EXPECT_EQ(36, canvas.CountColour(RECT{0, 0, 10, 10}, begin)) << code;
    }
    // Halves of 64 pixels: one pixel per band.
    MemoryCanvas split(128, 2);
    // Code 3 runs from the begin to the end colour over the left half, then starts again from the
    // end colour in the right half. The middle colour does not show at the pixels read here.
    manager.PaintBackground(split.dc(), 3, RECT{0, 0, 128, 2}, begin, middle, end, 5, 0);
    EXPECT_EQ(begin, split.Pixel(0, 0));
    EXPECT_EQ(end, split.Pixel(64, 0));            // the right half starts at the end colour
    // After 63 of 64 steps the red left is 200 x 1 / 64 = 3 and the blue reached is 200 x 63 / 64
    // = 196.
    EXPECT_EQ(RGB(3, 0, 196), split.Pixel(63, 0)); // the last band stops one step short
    MemoryCanvas three(2, 128);
    // Code 6 runs downwards and passes through the middle colour, which begins the lower half at
    // row 64.
    manager.PaintBackground(three.dc(), 6, RECT{0, 0, 2, 128}, begin, middle, end, 5, 0);
    EXPECT_EQ(begin, three.Pixel(1, 0));
    EXPECT_EQ(middle, three.Pixel(1, 64));

    // An empty rectangle draws nothing.
    MemoryCanvas untouched(8, 8);
    // The first rectangle has no width; the second has its right and bottom edges before its left
    // and top ones. Both must be rejected before any drawing.
    manager.PaintBackground(untouched.dc(), 0, RECT{4, 4, 4, 8}, begin, middle, end, 5, 0);
    manager.PaintBackground(untouched.dc(), 15, RECT{4, 4, 2, 2}, begin, middle, end, 5, 0);
    EXPECT_EQ(64, untouched.CountColour(RECT{0, 0, 8, 8}, kWhite));
}

TEST(DrawManagerFills, TexturesCoverTheRectangleInPaletteColours)
{
    CPPDrawManager manager;
    // Each colour has a single non-zero component, so no mix of the three can be white; white
    // inside the rectangle therefore means a pixel the texture did not cover.
    const COLORREF begin = RGB(250, 0, 0), middle = RGB(0, 250, 0), end = RGB(0, 0, 250);
    for (int code = 7; code <= 15; ++code)
    {
        MemoryCanvas canvas(40, 30);
        manager.PaintBackground(canvas.dc(), code, RECT{5, 5, 35, 25}, begin, middle, end, 5, 0);
        EXPECT_EQ(0, canvas.CountColour(RECT{5, 5, 35, 25}, kWhite)) << code;
        // 1200 canvas pixels less the 600 of the rectangle: a texture that spilled over an edge
        // would lower this count.
        EXPECT_EQ(40 * 30 - 30 * 20, canvas.CountColour(RECT{0, 0, 40, 30}, kWhite)) << code;
        const CCeXDib& texture = manager.Texture();
        // Nothing clips this draw, so the texture is as large as the rectangle: 35 - 5 = 30 by 25
        // - 5 = 20.
        EXPECT_EQ(30, texture.GetWidth());
        EXPECT_EQ(20, texture.GetHeight());
    }
    // The shades are brightest (towards the begin colour) at the top left.
    MemoryCanvas shade(64, 64);
    // Granularity 0 leaves the noise out, so two single pixels can be compared without a random
    // difference between them.
    manager.PaintBackground(shade.dc(), 8, RECT{0, 0, 64, 64}, kWhite, Grey(128), RGB(0, 0, 0), 0, 0);
    EXPECT_GT(GetRValue(shade.Pixel(1, 1)), GetRValue(shade.Pixel(62, 62)) + 100);
    // Colouring moves the palette towards the begin colour.
    manager.PaintPaletteEffect(SIZE{4, 4}, 7, 0, 100, RGB(10, 20, 30), RGB(0, 0, 0), RGB(0, 0, 0));
    const RGBQUAD entry = manager.Texture().GetPaletteEntry(0);
    EXPECT_EQ(10, entry.rgbRed);
    EXPECT_EQ(30, entry.rgbBlue);
}

TEST(DrawManagerFills, TexturesOnDegenerateSizesReturnCleanly)
{
    CPPDrawManager manager;
    MemoryCanvas canvas(8, 4);
    // These sizes have zero or one pixel in a direction, or are very long and thin, where a
    // division by the width, the height or one less than them would fail. The loop passes when the
    // calls return; the granularity of 300 is also more than a byte can hold.
    const RECT rects[] = {{0, 0, 0, 4}, {0, 0, 8, 1}, {0, 0, 1, 1}, {0, 0, 40000, 1}, {0, 0, 5, 3}, {0, 0, 2, 200}};
    for (const RECT& rect : rects)
        for (int code = 7; code <= 15; ++code)
            manager.PaintBackground(canvas.dc(), code, rect, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), 300, 50);
    // Sizes past the texture limit generate nothing, and nothing overflows.
    manager.PaintPaletteEffect(SIZE{2000000000, 2000000000}, 15, 5, 0, 0, 0, 0);
    // A refused size leaves an empty texture, not the one made by an earlier draw.
    EXPECT_EQ(0, manager.Texture().GetWidth());
    // 20 million pixels wide: the shade's products pass 32 bits and still run from 127 down to 0.
    manager.PaintPaletteEffect(SIZE{20000000, 1}, 8, 0, 0, kWhite, Grey(128), RGB(0, 0, 0));
    // This has to stop the test on failure, because the lines below index the pixel memory up to
    // this width.
    ASSERT_EQ(20000000, manager.Texture().GetWidth());
    const CCeXDib& texture = manager.Texture();
    // With a height of 1 the byte offset equals the column, so the three reads are the left end,
    // the middle and the right end of the shade.
    EXPECT_NEAR(127, texture.GetBits()[0], 1);
    EXPECT_NEAR(64, texture.GetBits()[10000000], 1);
    EXPECT_NEAR(0, texture.GetBits()[19999999], 1);
    // The canvas is really 40000 pixels wide here, so clipping does not shorten the texture and
    // its full length has to be generated and copied.
    MemoryCanvas wide(40000, 2);
    manager.PaintBackground(wide.dc(), 15, RECT{0, 0, 40000, 2}, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), 5, 0);
    EXPECT_EQ(0, wide.CountColour(RECT{0, 0, 40000, 2}, kWhite));
}

// Every pixel of `area` on two canvases, with its position on a mismatch.
void ExpectSamePixels(const MemoryCanvas& expected, const MemoryCanvas& actual, const RECT& area, int code)
{
    // Counts the differing pixels in full but reports the position of the first three only, so
    // that a wholly wrong image does not flood the log. The condition below increments only when
    // the pixels differ.
    int mismatches = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (expected.Pixel(x, y) != actual.Pixel(x, y) && ++mismatches <= 3)
                ADD_FAILURE() << "code " << code << " differs at " << x << "," << y;
    EXPECT_EQ(0, mismatches) << "code " << code;
}

// A constant in place of random numbers: a clipped draw generates fewer pixels and so asks for
// fewer numbers, and a real sequence would then give the same pixel a different value.
int FixedRandom() { return 12345; }

// Draws a fill whole and again through a clip box of the rectangle's lower-right quarter; the
// quarter must come out the same, nothing outside the clip box may change, and the texture made
// for the clipped draw covers the quarter only.
void CheckClippedFill(CPPDrawManager& manager, int code, int granularity)
{
    const RECT cell{5, 7, 61, 47};
    // From (5 + 61) / 2 = 33 and (7 + 47) / 2 = 27 to the cell's far corner: 28 x 20 pixels of a
    // 56 x 40 cell.
    const RECT quarter{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2, cell.right, cell.bottom};
    const COLORREF begin = RGB(250, 40, 10), middle = RGB(30, 220, 60), end = RGB(20, 30, 240);
    MemoryCanvas whole(70, 56), clipped(70, 56);
    // Seeding again before each of the two draws starts both from the same rand sequence, so that
    // the sequence's position cannot be the reason for a difference.
    std::srand(99);
    manager.PaintBackground(whole.dc(), code, cell, begin, middle, end, granularity, 20);
    ::IntersectClipRect(clipped.dc(), quarter.left, quarter.top, quarter.right, quarter.bottom);
    std::srand(99);
    manager.PaintBackground(clipped.dc(), code, cell, begin, middle, end, granularity, 20);
    ExpectSamePixels(whole, clipped, quarter, code);
    // 3920 - 28 x 20 = 3360 white pixels. The exact count proves two things: nothing outside the
    // clip box changed, and no pixel inside it was left white.
    EXPECT_EQ(70 * 56 - (quarter.right - quarter.left) * (quarter.bottom - quarter.top),
              clipped.CountColour(RECT{0, 0, 70, 56}, kWhite))
        << "code " << code;
    if (code >= CPPDrawManager::kFillNoise && code <= CPPDrawManager::kFillMetal)
    {
        // The texture must be 28 x 20 here. A texture of 56 x 40 would give the same picture but
        // cost the whole cell.
        EXPECT_EQ(quarter.right - quarter.left, manager.Texture().GetWidth()) << code;
        EXPECT_EQ(quarter.bottom - quarter.top, manager.Texture().GetHeight()) << code;
    }
}

TEST(DrawManagerClippedFills, QuarterMatchesTheWholeFillWithoutGranularity)
{
    CPPDrawManager manager;
    // Without granularity there is no noise to differ, so the normal random source can stay and
    // the solid and gradient codes can run through the same check as the textures.
    for (int code = 0; code <= 16; ++code) CheckClippedFill(manager, code, 0);
}

TEST(DrawManagerClippedFills, QuarterMatchesTheWholeFillBeforeTheNoiseTerm)
{
    // A fixed random source makes the noise term the same everywhere, so only the pixels before
    // it are compared.
    CPPDrawManager manager;
    manager.SetRandomSource(&FixedRandom);
    for (int granularity : {5, 40})
        for (int code = 7; code <= 15; ++code) CheckClippedFill(manager, code, granularity);
}

TEST(DrawManagerClippedFills, HugeRectanglesMakeTexturesOfTheVisiblePartOnly)
{
    CPPDrawManager manager;
    MemoryCanvas canvas(40, 30);
    for (int code = 7; code <= 15; ++code)
    {
        // The rectangle is 200000 x 400003 pixels, about 80 thousand million, far too many to
        // generate. No clip region is set: the canvas's own 40 x 30 bitmap limits what is visible.
        manager.PaintBackground(canvas.dc(), code, RECT{-100000, -3, 100000, 400000}, RGB(255, 0, 0), RGB(0, 255, 0),
                                RGB(0, 0, 255), 5, 0);
        EXPECT_EQ(40, manager.Texture().GetWidth()) << code;
        EXPECT_EQ(30, manager.Texture().GetHeight()) << code;
        EXPECT_EQ(0, canvas.CountColour(RECT{0, 0, 40, 30}, kWhite)) << code;
    }
    // Entirely outside the clip box: nothing is generated or drawn.
    MemoryCanvas clean(40, 30);
    // The rectangle starts at column 50, to the right of a canvas 40 pixels wide, so its
    // intersection with the visible area is empty.
    manager.PaintBackground(clean.dc(), 7, RECT{50, 0, 4000, 4000}, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), 5,
                            0);
    EXPECT_EQ(40 * 30, clean.CountColour(RECT{0, 0, 40, 30}, kWhite));
}

TEST(DrawManagerImages, EffectsGreyThenDarkenAndReplace)
{
    CPPDrawManager manager;
    HBITMAP bitmap = MakeBitmap(4, 4, RGB(200, 100, 50), RECT{1, 1, 3, 3}, RGB(255, 0, 255));
    MemoryCanvas canvas(10, 10, RGB(0, 0, 80));
    // The effect flags combine: 0x1 turns the image grey and 0x2 darkens it to three quarters.
    manager.PaintBitmap(canvas.dc(), 2, 2, 4, 4, bitmap, FALSE, 0, 0x1 | 0x2, FALSE, 0, 0, 0, 0, 0);
    // 124200 / 1000 = 124, and three quarters of that is 93.
    const int grey = (299 * 200 + 587 * 100 + 114 * 50) / 1000;
    EXPECT_EQ(Grey(grey * 3 / 4), canvas.Pixel(2, 2));
    EXPECT_EQ(RGB(0, 0, 80), canvas.Pixel(1, 1));

    // 0x8 recolours every pixel that is not the mask colour; mask pixels show what was there.
    MemoryCanvas replaced(10, 10, RGB(0, 0, 80));
    manager.PaintBitmap(replaced.dc(), 2, 2, 4, 4, bitmap, TRUE, RGB(255, 0, 255), 0x8, FALSE, 0, 0, 0, 0,
                        RGB(0, 160, 0));
    // Of the 16 pixels, the 2 x 2 square in the mask colour stays out of the recolouring: 12 are
    // replaced and 4 show the background.
    EXPECT_EQ(12, replaced.CountColour(RECT{2, 2, 6, 6}, RGB(0, 160, 0)));
    EXPECT_EQ(4, replaced.CountColour(RECT{3, 3, 5, 5}, RGB(0, 0, 80)));

    // Stretched to another size.
    MemoryCanvas stretched(10, 10);
    // Doubling the size turns each source pixel into a 2 x 2 block, so canvas pixel (4, 4) comes
    // from source pixel (2, 2), inside the inner square.
    manager.PaintBitmap(stretched.dc(), 0, 0, 8, 8, bitmap, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(RGB(200, 100, 50), stretched.Pixel(0, 0));
    EXPECT_EQ(RGB(255, 0, 255), stretched.Pixel(4, 4));
    ::DeleteObject(bitmap);
}

TEST(DrawManagerImages, BitmapWithAlphaChannelBlendsThroughIt)
{
    CPPDrawManager manager;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(nullptr, bitmap);
    // The colour bytes are not multiplied by alpha beforehand: red is the full 255, and the
    // weighting is left to the manager.
    for (int i = 0; i < 16; ++i) static_cast<DWORD*>(bits)[i] = 0x80FF0000u; // red, half opaque
    MemoryCanvas canvas(6, 6, RGB(0, 0, 200));
    manager.PaintBitmap(canvas.dc(), 1, 1, 4, 4, bitmap, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_TRUE(manager.HasAlpha());
    const COLORREF blended = canvas.Pixel(2, 2);
    // Alpha 0x80 is a weight of 128 / 255: red gives 255 x 128 / 255 = 128 and the background
    // keeps 200 x 127 / 255 = 99. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(128, GetRValue(blended), 1);
    EXPECT_NEAR(99, GetBValue(blended), 1);
    EXPECT_EQ(RGB(0, 0, 200), canvas.Pixel(0, 0));

    // Without alpha bytes the image is painted through its mask, and the flag is clear.
    MemoryCanvas opaque(6, 6, RGB(0, 0, 200));
    HBITMAP plain = MakeBitmap(4, 4, RGB(255, 0, 0));
    manager.PaintBitmap(opaque.dc(), 1, 1, 4, 4, plain, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    // The flag describes the latest image, so the same manager must clear it after one with alpha.
    EXPECT_FALSE(manager.HasAlpha());
    EXPECT_EQ(RGB(255, 0, 0), opaque.Pixel(2, 2));
    ::DeleteObject(plain);
    ::DeleteObject(bitmap);
}

TEST(DrawManagerImages, ShadowWithoutShadowFlagsMovesTheImage)
{
    CPPDrawManager manager;
    HBITMAP bitmap = MakeBitmap(4, 4, RGB(200, 0, 0));
    MemoryCanvas canvas(16, 16);
    manager.PaintBitmap(canvas.dc(), 2, 2, 4, 4, bitmap, FALSE, 0, 0, TRUE, 3, 3, 7, 7, Grey(128));
    // The image appears twice: at its own place, 2..5, and moved by the shadow offset of 3, at
    // 5..8. Both squares share pixel (5, 5), so each count finds its full 16.
    EXPECT_EQ(16, canvas.CountColour(RECT{5, 5, 9, 9}, RGB(200, 0, 0)));
    EXPECT_EQ(16, canvas.CountColour(RECT{2, 2, 6, 6}, RGB(200, 0, 0)));
    // White and the image's red account for all 256 pixels, so the grey shadow colour is not used
    // when neither shadow flag is set.
    EXPECT_EQ(16 * 16,
              canvas.CountColour(RECT{0, 0, 16, 16}, kWhite) + canvas.CountColour(RECT{0, 0, 16, 16}, RGB(200, 0, 0)));

    // A solid shadow darkens by its colour; a gradient one fades out towards its edges.
    MemoryCanvas solid(16, 16);
    manager.PaintBitmap(solid.dc(), 2, 2, 4, 4, bitmap, FALSE, 0, 0x100, TRUE, 3, 3, 7, 7, Grey(128));
    // The shadow covers 5..8 and the image ends at 5, so (8, 8) is the shadow's last pixel with
    // only white beneath it. White darkened by grey 128 gives about 128.
    const COLORREF shadow = solid.Pixel(8, 8);
    EXPECT_EQ(GetRValue(shadow), GetBValue(shadow));
    EXPECT_NEAR(128, GetRValue(shadow), 1);
    EXPECT_EQ(RGB(200, 0, 0), solid.Pixel(2, 2));
    EXPECT_EQ(kWhite, solid.Pixel(9, 9));

    MemoryCanvas soft(40, 40);
    HBITMAP big = MakeBitmap(20, 20, RGB(200, 0, 0));
    // The image covers 2..21 and the shadow's box, moved by 6, covers 8..27. The pixels read below
    // are therefore shadow on white, with no image over them.
    manager.PaintBitmap(soft.dc(), 2, 2, 20, 20, big, FALSE, 0, 0x200, TRUE, 6, 6, 7, 7, Grey(0));
    // Inside the shrunk shape the shadow is darker than where the blur only reaches it.
    const int inner = GetRValue(soft.Pixel(23, 23)), edge = GetRValue(soft.Pixel(26, 26));
    EXPECT_LT(inner, edge);
    EXPECT_LT(edge, 255);
    // Pixel 27 is still the last one of the shadow's box, but the fade has already reached nothing
    // there.
    EXPECT_EQ(kWhite, soft.Pixel(27, 27));
    ::DeleteObject(big);
    ::DeleteObject(bitmap);
}

TEST(DrawManagerImages, StripFrames)
{
    CPPDrawManager manager;
    const COLORREF cells[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(90, 90, 0)};
    HBITMAP strip = MakeBitmap(64, 16, cells[0]);
    {
        MemoryCanvas paint(1, 1);
        HDC dc = ::CreateCompatibleDC(paint.dc());
        // A bitmap can be selected into only one device context at a time, so the strip has to be
        // released again before the manager is asked to draw from it.
        HGDIOBJ old = ::SelectObject(dc, strip);
        // MakeBitmap has filled the whole strip with the first colour, so painting starts at the
        // second cell.
        for (int i = 1; i < 4; ++i)
        {
            HBRUSH brush = ::CreateSolidBrush(cells[i]);
            RECT cell = {16 * i, 0, 16 * i + 16, 16};
            ::FillRect(dc, &cell, brush);
            ::DeleteObject(brush);
        }
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    MemoryCanvas canvas(20, 20);
    // Frame 3 of 16 pixels starts at column 48, the last cell of the 64-pixel strip.
    manager.PaintStripFrame(canvas.dc(), 2, 2, 16, 16, strip, 3, 16, 16, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(256, canvas.CountColour(RECT{2, 2, 18, 18}, cells[3]));
    // The strip holds 64 / 16 = 4 frames, 0 to 3. Index 4 is the first one past the end, and a
    // negative index must not read to the left of the strip.
    for (int index : {4, -1, 1000})
    {
        MemoryCanvas none(20, 20);
        manager.PaintStripFrame(none.dc(), 2, 2, 16, 16, strip, index, 16, 16, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
        EXPECT_EQ(400, none.CountColour(RECT{0, 0, 20, 20}, kWhite)) << index;
    }
    MemoryCanvas zero(20, 20);
    // A frame width of 0 cannot be divided by, and one of 100 is wider than the strip, so no frame
    // fits. Neither call may draw.
    manager.PaintStripFrame(zero.dc(), 2, 2, 16, 16, strip, 0, 0, 16, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    manager.PaintStripFrame(zero.dc(), 2, 2, 16, 16, strip, 0, 100, 16, FALSE, 0, 0, FALSE, 0, 0, 0, 0, 0);
    EXPECT_EQ(400, zero.CountColour(RECT{0, 0, 20, 20}, kWhite));
    ::DeleteObject(strip);
}

TEST(DrawManagerImages, IconsInTheirColoursOrAsAShape)
{
    CPPDrawManager manager;
    // A 16 x 16 icon: an 8 x 8 blue square in the middle, transparent around it.
    HBITMAP colour = MakeBitmap(16, 16, RGB(0, 0, 0), RECT{4, 4, 12, 12}, RGB(0, 0, 255));
    // In an icon's mask a white bit lets the background through and a black bit shows the colour
    // bitmap, so the mask is made white and then black over the square.
    HBITMAP mask = ::CreateBitmap(16, 16, 1, 1, nullptr);
    {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HGDIOBJ old = ::SelectObject(dc, mask);
        ::PatBlt(dc, 0, 0, 16, 16, WHITENESS);
        ::PatBlt(dc, 4, 4, 8, 8, BLACKNESS);
        ::SelectObject(dc, old);
        ::DeleteDC(dc);
    }
    ICONINFO info = {TRUE, 8, 8, mask, colour};
    // The icon gets copies of both bitmaps, so the test still owns its own and deletes them at the
    // end.
    HICON icon = ::CreateIconIndirect(&info);
    ASSERT_NE(nullptr, icon);
    EXPECT_EQ(16, manager.GetIconExtent(icon).cx);

    MemoryCanvas canvas(20, 20, RGB(0, 90, 0));
    manager.PaintIcon(canvas.dc(), 2, 2, 16, 16, icon, 0, FALSE, 0, 0, 0, 0, 0);
    // Drawn at (2, 2), the square that starts at 4 in the icon lands on 6..13 of the canvas.
    EXPECT_EQ(64, canvas.CountColour(RECT{6, 6, 14, 14}, RGB(0, 0, 255)));
    EXPECT_EQ(400 - 64, canvas.CountColour(RECT{0, 0, 20, 20}, RGB(0, 90, 0)));

    MemoryCanvas shape(20, 20, RGB(0, 90, 0));
    // With 0x8 the icon serves only as a shape: the square takes the given colour instead of its
    // blue.
    manager.PaintIcon(shape.dc(), 2, 2, 16, 16, icon, 0x8, FALSE, 0, 0, 0, 0, RGB(255, 255, 0));
    EXPECT_EQ(64, shape.CountColour(RECT{6, 6, 14, 14}, RGB(255, 255, 0)));

    // The result is a separate icon that the caller must destroy; the one passed in stays valid
    // and is destroyed on its own.
    HICON bigger = manager.ResizeIcon(icon, 32, 32);
    ASSERT_NE(nullptr, bigger);
    ICONINFO biggerInfo = {};
    // GetIconInfo creates new bitmaps for the caller, which is why both are deleted below as well
    // as the icon.
    ASSERT_TRUE(::GetIconInfo(bigger, &biggerInfo));
    EXPECT_EQ(32, manager.GetBitmapExtent(biggerInfo.hbmColor).cx);
    EXPECT_EQ(32, manager.GetIconExtent(bigger).cx); // an icon's hot spot is its centre
    ::DeleteObject(biggerInfo.hbmColor);
    ::DeleteObject(biggerInfo.hbmMask);
    ::DestroyIcon(bigger);
    ::DestroyIcon(icon);
    ::DeleteObject(colour);
    ::DeleteObject(mask);
    EXPECT_EQ(0, manager.GetIconExtent(nullptr).cx);
    EXPECT_EQ(0, manager.GetBitmapExtent(nullptr).cy);
}

// A bitmap whose every pixel differs from its neighbours, so that a stretch shows which pixels it
// took; with alpha, only its top-left corner is partly transparent.
HBITMAP PatternBitmap(int width, int height, bool alpha = false)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height stores the rows from the top down, so y * width + x addresses picture row
    // y. Rows of 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    DWORD* pixels = static_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Red depends on the column, green on the row and blue on both. The odd factors keep
            // neighbours different modulo 256, so a stretch that picks a pixel one column or row
            // off shows up.
            DWORD pixel = (static_cast<DWORD>(x * 37 % 256) << 16) | (static_cast<DWORD>(y * 53 % 256) << 8) |
                          static_cast<DWORD>((x + 3 * y) * 11 % 256);
            // Scatters the mask colour along diagonals, so that clip boxes cut through masked and
            // unmasked pixels. Its red and blue bytes are equal, so it matches RGB(255, 0, 255) in
            // either byte order.
            if ((x + y) % 7 == 0) pixel = 0x00FF00FFu; // the mask colour
            // The only non-zero alpha bytes lie in this corner, which a clip box over the
            // lower-right quarter does not show. The choice to blend through alpha must therefore
            // come from the whole bitmap, or the clipped draw would differ from the whole one.
            if (alpha && x < 3 && y < 3) pixel = 0x80000000u | (pixel & 0x00FFFFFFu);
            pixels[y * width + x] = pixel;
        }
    return bitmap;
}

// An icon from a pattern with a mask that leaves a few pixels transparent; without colour, a
// monochrome icon (its mask twice as high).
HICON PatternIcon(int size, bool monochrome)
{
    HBITMAP colour = monochrome ? nullptr : PatternBitmap(size, size);
    // A monochrome icon has its AND mask in the upper half and its XOR mask in the lower half of
    // one bitmap.
    const int maskHeight = monochrome ? 2 * size : size;
    HBITMAP mask = ::CreateBitmap(size, maskHeight, 1, 1, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, mask);
    ::PatBlt(dc, 0, 0, size, maskHeight, BLACKNESS);
    // Sets one pixel in five, shifted from row to row. For a monochrome icon of size 16 the lower
    // half is displaced by 16 % 5 = 1, so no pixel is set in both halves, which would invert the
    // background instead of showing or hiding the icon.
    for (int y = 0; y < maskHeight; ++y)
        for (int x = 0; x < size; ++x)
            if ((x * 3 + y) % 5 == 0) ::SetPixel(dc, x, y, kWhite);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ICONINFO info = {TRUE, static_cast<DWORD>(size / 2), static_cast<DWORD>(size / 2), mask, colour};
    // The icon holds its own copies, so the mask and colour bitmaps can go at once. The caller
    // destroys the returned icon.
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(mask);
    if (colour != nullptr) ::DeleteObject(colour);
    return icon;
}

// An image drawn whole and again through clip boxes over parts of it and of its shadow: every
// box must come out the same, and nothing outside it may change.
template <typename Draw> void CheckClippedImage(const std::string& name, int cx, int cy, Draw draw)
{
    const POINT at{5, 6};
    const COLORREF background = RGB(30, 140, 90);
    MemoryCanvas whole(120, 100, background);
    draw(whole.dc(), at);
    // The boxes depend on the image's size: for 20 x 20 at (5, 6) the first covers columns 15..24
    // and rows 16..25. The one-pixel column and the two-row strip show errors in how a stretch is
    // positioned when only a sliver of it is drawn.
    const RECT boxes[] = {
        {at.x + cx / 2, at.y + cy / 2, at.x + cx, at.y + cy},         // the image's lower-right quarter
        {at.x + cx - 1, at.y + cy - 1, at.x + cx + 9, at.y + cy + 9}, // mostly the shadow's corner
        {at.x + 3, at.y + cy / 3, at.x + cx + 4, at.y + cy / 3 + 2},  // a strip across both
        {at.x + cx / 3, at.y - 2, at.x + cx / 3 + 1, at.y + cy + 8},  // a column across both
    };
    for (const RECT& box : boxes)
    {
        // A new canvas for each box, because a clip region only shrinks when another is
        // intersected with it and earlier pixels would hide a fault.
        MemoryCanvas clipped(120, 100, background);
        ::IntersectClipRect(clipped.dc(), box.left, box.top, box.right, box.bottom);
        draw(clipped.dc(), at);
        SCOPED_TRACE(name + " box " + std::to_string(box.left) + "," + std::to_string(box.top));
        ExpectSamePixels(whole, clipped, box, 0);
        const int boxPixels = (box.right - box.left) * (box.bottom - box.top);
        // Background pixels inside the box are subtracted, since masked or transparent parts of
        // the image may leave some there. What remains is the background outside the box, which
        // must be complete.
        EXPECT_EQ(120 * 100 - boxPixels,
                  clipped.CountColour(RECT{0, 0, 120, 100}, background) - clipped.CountColour(box, background));
    }
}

struct ImageEffect
{
    const char* name;
    // Bits as the table below uses them: 0x1 grey, 0x2 darker, 0x4 lighter, 0x8 replaced by a
    // colour, 0x8000 inverted, 0x100 solid shadow, 0x200 soft shadow.
    DWORD flags;
    // Set without 0x100 or 0x200, this draws the image itself at the shadow's offset.
    BOOL shadow;
};
const ImageEffect kImageEffects[] = {
    {"plain", 0, FALSE},
    {"grey and darker", 0x1 | 0x2, FALSE},
    {"replaced and inverted", 0x8 | 0x8000, FALSE},
    {"moved to the shadow", 0, TRUE},
    {"shadow", 0x100, TRUE},
    {"soft shadow", 0x200, TRUE},
    {"soft shadow, lighter", 0x200 | 0x4, TRUE},
};

TEST(DrawManagerClippedImages, BitmapsThroughAClipBoxMatchTheWholeImage)
{
    CPPDrawManager manager;
    struct Source
    {
        const char* name;
        // The bitmap's own size, then the size it is drawn at; where they differ the image is
        // stretched, in each direction by its own ratio.
        int width, height, cx, cy;
        bool alpha;
    };
    const Source sources[] = {
        {"same size", 20, 20, 20, 20, false},          {"widened", 13, 9, 57, 41, false},
        {"narrowed", 40, 30, 23, 17, false},           {"narrowed across, widened down", 50, 7, 31, 44, false},
        {"alpha in one corner", 16, 16, 37, 37, true},
    };
    for (const Source& source : sources)
    {
        HBITMAP bitmap = PatternBitmap(source.width, source.height, source.alpha);
        ASSERT_NE(nullptr, bitmap);
        // 5 sources, 7 effects and 2 mask settings make 70 images, each drawn once whole and four
        // times clipped.
        for (const ImageEffect& effect : kImageEffects)
            for (BOOL useMask : {FALSE, TRUE})
                CheckClippedImage(
                    std::string(source.name) + ", " + effect.name + (useMask ? ", masked" : ""), source.cx, source.cy,
                    [&](HDC dc, POINT at)
                    {
                        manager.PaintBitmap(dc, at.x, at.y, source.cx, source.cy, bitmap, useMask, RGB(255, 0, 255),
                                            effect.flags, effect.shadow, 5, 4, 7, 9, RGB(60, 60, 200));
                    });
        ::DeleteObject(bitmap);
    }
}

TEST(DrawManagerClippedImages, IconsThroughAClipBoxMatchTheWholeIcon)
{
    CPPDrawManager manager;
    for (bool monochrome : {false, true})
    {
        HICON icon = PatternIcon(16, monochrome);
        ASSERT_NE(nullptr, icon);
        // The original size, one enlarged and one reduced; the last two change the proportions, so
        // that mixing up the two directions would show.
        for (const SIZE size : {SIZE{16, 16}, SIZE{37, 29}, SIZE{11, 13}})
            for (const ImageEffect& effect : kImageEffects)
                CheckClippedImage(std::string(monochrome ? "monochrome " : "colour ") + std::to_string(size.cx) + "x" +
                                      std::to_string(size.cy) + ", " + effect.name,
                                  size.cx, size.cy,
                                  [&](HDC dc, POINT at)
                                  {
                                      manager.PaintIcon(dc, at.x, at.y, size.cx, size.cy, icon, effect.flags,
                                                        effect.shadow, 5, 4, 7, 9, RGB(200, 60, 60));
                                  });
        ::DestroyIcon(icon);
    }
}

// The most memory the process has had in use (its working set's peak).
SIZE_T PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    // The structure's size has to be filled in before the call, which uses it to tell how much it
    // may write.
    counters.cb = sizeof(counters);
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters));
    // A peak does not fall when memory is freed, so working bitmaps that are already gone by the
    // second reading still count.
    return counters.PeakWorkingSetSize;
}

// A suite of its own, so its process has done little else: the peak before is the start's.
TEST(DrawManagerImageCost, ImagesClaimingThousandsOfPixelsCostOnlyWhatShows)
{
    CPPDrawManager manager;
    HBITMAP bitmap = PatternBitmap(16, 16);
    HICON icon = PatternIcon(16, false);
    ASSERT_NE(nullptr, bitmap);
    ASSERT_NE(nullptr, icon);
    MemoryCanvas canvas(40, 30);
    // Read after the bitmap, the icon and the canvas exist, so that only the drawing adds to the
    // difference.
    const SIZE_T before = PeakWorkingSet();
    // 4096 x 4096 with soft shadows: whole, each working bitmap would take 64 MB.
    manager.PaintBitmap(canvas.dc(), -700, -900, 4096, 4096, bitmap, TRUE, RGB(255, 0, 255), 0x200, TRUE, 5, 4, 7, 7,
                        0);
    manager.PaintIcon(canvas.dc(), -700, -900, 4096, 4096, icon, 0x200, TRUE, 5, 4, 7, 7, 0);
    // This one starts inside the canvas, so its upper-left corner shows, while the two before it
    // cover the canvas from somewhere in their middle.
    manager.PaintBitmap(canvas.dc(), 20, 10, 4096, 4096, bitmap, FALSE, 0, 0x1, TRUE, 5, 4, 7, 7, 0);
    // 16 MB is a quarter of a single full-size working bitmap, so filling even one of them would
    // break the limit.
    EXPECT_LT(PeakWorkingSet() - before, SIZE_T{16} * 1024 * 1024);
    EXPECT_NE(40 * 30, canvas.CountColour(RECT{0, 0, 40, 30}, kWhite)); // and they were drawn
    ::DestroyIcon(icon);
    ::DeleteObject(bitmap);
}

TEST(DrawManagerBlends, OpacityAndAlphaChannel)
{
    CPPDrawManager manager;
    MemoryCanvas source(4, 4, RGB(200, 100, 51));
    // An opacity above 100 counts as 100: the source replaces the target completely.
    for (int percent : {100, 150})
    {
        MemoryCanvas target(4, 4, RGB(100, 51, 0));
        manager.BlendOpacity(target.dc(), 0, 0, 4, 4, source.dc(), 0, 0, percent);
        EXPECT_EQ(16, target.CountColour(RECT{0, 0, 4, 4}, RGB(200, 100, 51))) << percent;
    }
    MemoryCanvas half(4, 4, RGB(100, 51, 0));
    manager.BlendOpacity(half.dc(), 0, 0, 4, 4, source.dc(), 0, 0, 50);
    // The halves are cut, not rounded: (200 + 100) / 2 = 150, (100 + 51) / 2 = 75 and (51 + 0) / 2
    // = 25.
    EXPECT_EQ(16, half.CountColour(RECT{0, 0, 4, 4}, RGB(150, 75, 25)));

    // Alpha 0x80 in every source pixel: weight 128/255.
    HDC dc = source.dc();
    BITMAP bits = {};
    ::GetObjectW(::GetCurrentObject(dc, OBJ_BITMAP), sizeof(bits), &bits);
    // The pointer is set only for a DIB section, whose memory can be written directly. GDI's own
    // drawing calls would not set the alpha byte wanted here.
    ASSERT_NE(nullptr, bits.bmBits);
    auto* pixels = static_cast<DWORD*>(bits.bmBits);
    for (int i = 0; i < 16; ++i) pixels[i] = 0x80FF0000u; // red, half opaque
    MemoryCanvas target(4, 4, RGB(0, 0, 0));
    manager.BlendAlphaChannel(target.dc(), 0, 0, 4, 4, source.dc(), 0, 0);
    EXPECT_NEAR(128, GetRValue(target.Pixel(3, 3)), 1);
    EXPECT_EQ(0, GetGValue(target.Pixel(3, 3)));
}

TEST(DrawManagerBlends, TileCopyClipsTheLastTiles)
{
    CPPDrawManager manager;
    MemoryCanvas tile(2, 2, RGB(0, 255, 0));
    ::SetPixel(tile.dc(), 0, 0, RGB(0, 0, 255));
    MemoryCanvas canvas(8, 8);
    manager.TileCopy(canvas.dc(), 1, 1, 5, 5, tile.dc(), 0, 0, 2, 2);
    // Tiles start at columns and rows 1, 3 and 5, which makes 3 x 3 = 9 blue corners and leaves 25
    // - 9 = 16 green pixels.
    EXPECT_EQ(9, canvas.CountColour(RECT{0, 0, 8, 8}, RGB(0, 0, 255)));
    EXPECT_EQ(16, canvas.CountColour(RECT{0, 0, 8, 8}, RGB(0, 255, 0)));
    // The last tile in each direction is cut to one pixel, so only its blue corner is visible, and
    // (6, 6) lies just outside the area.
    EXPECT_EQ(RGB(0, 0, 255), canvas.Pixel(5, 5));
    EXPECT_EQ(kWhite, canvas.Pixel(6, 6));
    manager.TileCopy(canvas.dc(), 0, 0, 8, 8, tile.dc(), 0, 0, 0, 2); // no tile size: nothing, and no endless loop
}

TEST(DrawManagerBlends, TileCopyThroughAClipBoxKeepsTheTileGrid)
{
    CPPDrawManager manager;
    // Marked pixels in two opposite corners make a shift of the pattern visible in both
    // directions.
    MemoryCanvas tile(3, 2, RGB(0, 255, 0));
    ::SetPixel(tile.dc(), 0, 0, RGB(0, 0, 255));
    ::SetPixel(tile.dc(), 2, 1, RGB(255, 0, 0));
    MemoryCanvas whole(30, 20), clipped(30, 20);
    manager.TileCopy(whole.dc(), 1, 2, 26, 17, tile.dc(), 0, 0, 3, 2);
    // The left edge lies 14 - 1 = 13 pixels into the grid, and 13 % 3 = 1, so the box cuts through
    // a tile. Starting the tiles again at the box's edge would shift the pattern by one pixel.
    const RECT box{14, 10, 27, 19};
    ::IntersectClipRect(clipped.dc(), box.left, box.top, box.right, box.bottom);
    manager.TileCopy(clipped.dc(), 1, 2, 26, 17, tile.dc(), 0, 0, 3, 2);
    ExpectSamePixels(whole, clipped, box, 0);
    EXPECT_EQ(30 * 20 - 13 * 9, clipped.CountColour(RECT{0, 0, 30, 20}, kWhite));
}

TEST(DrawManagerFrames, DoubleFrameAndLines)
{
    CPPDrawManager manager;
    MemoryCanvas canvas(40, 40);
    const COLORREF light = RGB(255, 0, 0), dark = RGB(0, 0, 255);
    // Style 6 draws a double frame, here 3 pixels thick.
    manager.PaintFrame(canvas.dc(), 0, 0, 40, 40, light, dark, 6, 3);
    // Left side at row 20: the outer frame over x 0..2, the inner one 6 pixels further in.
    for (int x = 0; x < 12; ++x)
    {
        const bool onFrame = x <= 2 || (x >= 6 && x <= 8);
        EXPECT_EQ(onFrame ? light : kWhite, canvas.Pixel(x, 20)) << x;
    }
    // On the right the outer frame covers columns 37..39 and the inner one 31..33. Column 35 lies
    // in the gap between them.
    EXPECT_EQ(dark, canvas.Pixel(38, 20));
    EXPECT_EQ(dark, canvas.Pixel(32, 20));
    EXPECT_EQ(kWhite, canvas.Pixel(35, 20));

    MemoryCanvas none(10, 10);
    // Style 0 and width 0 each mean that nothing is drawn, for lines as well as frames in the case
    // of the style.
    manager.PaintFrame(none.dc(), 0, 0, 10, 10, light, dark, 0, 3);
    manager.PaintFrame(none.dc(), 0, 0, 10, 10, light, dark, 1, 0);
    manager.PaintLine(none.dc(), 0, 5, 10, 5, light, 0, 1);
    EXPECT_EQ(100, none.CountColour(RECT{0, 0, 10, 10}, kWhite));

    MemoryCanvas lines(20, 20);
    // The second line of style 6 lies twice the width away: 2 x 1 = 2 pixels here, 2 x 3 = 6 in
    // the frame above. It goes below a horizontal line and to the right of a vertical one.
    manager.PaintLine(lines.dc(), 0, 2, 20, 2, light, 6, 1);
    EXPECT_EQ(20, lines.CountColour(RECT{0, 2, 20, 3}, light));
    EXPECT_EQ(20, lines.CountColour(RECT{0, 4, 20, 5}, light));
    manager.PaintLine(lines.dc(), 10, 6, 10, 16, dark, 6, 1);
    EXPECT_EQ(10, lines.CountColour(RECT{10, 6, 11, 16}, dark));
    EXPECT_EQ(10, lines.CountColour(RECT{12, 6, 13, 16}, dark));
}

TEST(CeXDib, RowsPaletteAndBounds)
{
    CCeXDib dib;
    ASSERT_NE(nullptr, dib.Create(3, 2, 8));
    // Rows are padded to a multiple of 4 bytes, so 3 pixels of one byte take 4.
    EXPECT_EQ(4u, dib.GetRowLength());
    dib.Fill(1);
    dib.SetPixelIndex(0, 0, 7); // picture row 0 is the last memory row
    // Column 3 is outside the picture although the padded row has a byte there. Column -1 of
    // picture row 1, the first row in memory, would be the byte before the buffer.
    dib.SetPixelIndex(3, 0, 9);
    dib.SetPixelIndex(-1, 1, 9);
    // Byte 4 begins the second memory row, where picture row 0 is stored.
    EXPECT_EQ(7, dib.GetBits()[4]);
    EXPECT_EQ(1, dib.GetBits()[0]);
    dib.SetPaletteEntry(1, 10, 20, 30);
    dib.SetPaletteEntry(7, 200, 0, 0);
    // An 8-bit palette has entries 0 to 255, so 256 is one past the end.
    dib.SetPaletteEntry(256, 1, 1, 1);
    MemoryCanvas canvas(5, 4);
    dib.Draw(canvas.dc(), 1, 1);
    // Drawn at (1, 1), picture pixel (0, 0) shows palette entry 7 here, and (2, 1) shows entry 1
    // at canvas pixel (3, 2).
    EXPECT_EQ(RGB(200, 0, 0), canvas.Pixel(1, 1));
    EXPECT_EQ(RGB(10, 20, 30), canvas.Pixel(3, 2));
    EXPECT_EQ(kWhite, canvas.Pixel(4, 1));
    dib.BlendPalette(RGB(110, 120, 130), 50);
    // Halfway from 10 to 110 is 60.
    EXPECT_EQ(60, dib.GetPaletteEntry(1).rgbRed);

    EXPECT_EQ(nullptr, dib.Create(0, 5, 8));
    // 1600000000 bytes still fit a signed 32-bit number, so a check for overflow alone would not
    // refuse this size.
    EXPECT_EQ(nullptr, dib.Create(40000, 40000, 8));
    // A failed Create also gives up the earlier picture, so no pointer to the old pixels is handed
    // out.
    EXPECT_EQ(nullptr, dib.GetBits());
    ASSERT_NE(nullptr, dib.Create(5, 1, 1));
    // 5 pixels of one bit fit in a single byte, which is padded to 4.
    EXPECT_EQ(4u, dib.GetRowLength());
}

} // namespace
