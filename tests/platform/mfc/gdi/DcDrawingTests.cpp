// CDC drawing into memory canvases, checked pixel by pixel.
#include "afxwin_gdi.h"

#include "support/PixelCapture.h"

#include <gtest/gtest.h>

using testsupport::MemoryCanvas;

namespace
{

// Draws through CDC into in-memory canvases and then reads single pixels, colour counts or
// bounding boxes back from the canvas. A CanvasDC borrows the canvas's DC for a test, so the
// drawing under test and the pixel checks work on the same surface. The tests move from pens,
// shapes and text to clipping, mapping modes and blits, and end with handle wrappers and icons.
// Expected values rest on GDI's rule that the right and bottom edges of a rectangle are excluded.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A CDC attached to a canvas for one test; detached again so the canvas keeps its DC.
class CanvasDC : public CDC
{
public:
    // The canvas must be declared before its CanvasDC. Locals are destroyed in reverse order, so
    // the DC still exists when the destructor detaches it.
    explicit CanvasDC(MemoryCanvas& canvas) { Attach(canvas.dc()); }
    ~CanvasDC() override { Detach(); }
};

// Bounding box of the pixels that differ from `background`.
CRect InkBox(const MemoryCanvas& canvas, COLORREF background)
{
    // The box starts inside out, so the first pixel found replaces all four sides. With no ink it
    // stays that way and IsRectEmpty reports it as empty. Check this before using the width or
    // centre.
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.Pixel(x, y) != background)
            {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                // Right and bottom are one past the last pixel, as usual for a CRect: a single
                // pixel at (3, 4) gives (3, 4, 4, 5), with a width of 1.
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box;
}

TEST(DcDrawing, LinesWithSelectedPen)
{
    MemoryCanvas canvas(40, 40, kWhite);
    CanvasDC dc(canvas);
    CPen pen(PS_SOLID, 1, kRed);
    CPen* pOldPen = dc.SelectObject(&pen);
    ASSERT_NE(nullptr, pOldPen);

    // MoveTo returns the previous position, which is the origin in a fresh DC.
    EXPECT_EQ(CPoint(0, 0), dc.MoveTo(5, 10));
    EXPECT_TRUE(dc.LineTo(30, 10)); // end point excluded
    // The position moves to the end point even though that pixel is not drawn, so a following
    // LineTo would start by drawing it.
    EXPECT_EQ(CPoint(30, 10), dc.GetCurrentPosition());
    dc.MoveTo(CPoint(5, 20));
    dc.LineTo(CPoint(5, 35));

    for (int x = 5; x < 30; ++x) EXPECT_EQ(kRed, canvas.Pixel(x, 10)) << x;
    EXPECT_EQ(kWhite, canvas.Pixel(30, 10));
    EXPECT_EQ(kWhite, canvas.Pixel(4, 10));
    EXPECT_EQ(kRed, canvas.Pixel(5, 34));
    EXPECT_EQ(kWhite, canvas.Pixel(5, 35));

    // The corner at (20, 30) joins a horizontal and a vertical stroke, and one pixel is checked on
    // each of them.
    POINT zigzag[] = {{10, 30}, {20, 30}, {20, 38}};
    EXPECT_TRUE(dc.Polyline(zigzag, 3));
    EXPECT_EQ(kRed, canvas.Pixel(15, 30));
    EXPECT_EQ(kRed, canvas.Pixel(20, 34));

    // The previous pen comes back, and GDI really holds ours now.
    EXPECT_EQ(pen.GetSafeHandle(), dc.GetCurrentPen()->GetSafeHandle());
    // The pen must leave the DC before its object is destroyed, because GDI does not properly
    // delete a pen that is still selected. `pen` is declared after `dc` and so is destroyed first.
    dc.SelectObject(pOldPen);
    EXPECT_NE(pen.GetSafeHandle(), ::GetCurrentObject(canvas.dc(), OBJ_PEN));

    // R2_NOT inverts what is under the line.
    dc.SetROP2(R2_NOT);
    EXPECT_EQ(R2_NOT, dc.GetROP2());
    dc.MoveTo(0, 2);
    dc.LineTo(10, 2);
    // The pen colour plays no part in this mode: inverting white gives black.
    EXPECT_EQ(kBlack, canvas.Pixel(3, 2));
}

TEST(DcDrawing, FillsAndShapes)
{
    MemoryCanvas canvas(100, 100, kWhite);
    CanvasDC dc(canvas);

    // The fill covers 0 to 9 in both directions, so (9, 9) is red and (10, 10) stays white.
    dc.FillSolidRect(CRect(0, 0, 10, 10), kRed);
    EXPECT_EQ(kRed, canvas.Pixel(0, 0));
    EXPECT_EQ(kRed, canvas.Pixel(9, 9));
    EXPECT_EQ(kWhite, canvas.Pixel(10, 10));
    EXPECT_EQ(kRed, dc.GetBkColor()); // FillSolidRect leaves its colour as the background colour

    dc.FillSolidRect(20, 0, 5, 5, kGreen);
    // The counted area is larger than the 5 by 5 fill, so a fill that ran over its edge would give
    // more than 25.
    EXPECT_EQ(25, canvas.CountColour(CRect(15, 0, 30, 10), kGreen));

    CBrush blue(kBlue);
    dc.FillRect(CRect(30, 0, 40, 10), &blue);
    EXPECT_EQ(100, canvas.CountColour(CRect(30, 0, 40, 10), kBlue));

    CBrush black(kBlack);
    // FrameRect draws a border one pixel wide with the brush and leaves the inside alone, so (55,
    // 5) stays white.
    dc.FrameRect(CRect(50, 0, 60, 10), &black);
    EXPECT_EQ(kBlack, canvas.Pixel(50, 0));
    EXPECT_EQ(kBlack, canvas.Pixel(59, 9));
    EXPECT_EQ(kWhite, canvas.Pixel(55, 5));

    dc.InvertRect(CRect(0, 0, 5, 5)); // red -> cyan
    EXPECT_EQ(RGB(0, 255, 255), canvas.Pixel(2, 2));

    // Rectangle: outline in the pen, inside in the brush.
    CPen pen(PS_SOLID, 1, kBlack);
    CBrush fill(kGreen);
    dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&fill);
    // The outline runs along the last pixels inside the rectangle: right 30 and bottom 40 put the
    // far corner at (29, 39).
    dc.Rectangle(CRect(10, 20, 30, 40));
    EXPECT_EQ(kBlack, canvas.Pixel(10, 20));
    EXPECT_EQ(kBlack, canvas.Pixel(29, 39));
    EXPECT_EQ(kGreen, canvas.Pixel(20, 30));
    EXPECT_EQ(kWhite, canvas.Pixel(30, 40));

    dc.Ellipse(40, 20, 60, 40);
    EXPECT_EQ(kGreen, canvas.Pixel(50, 30));
    EXPECT_EQ(kWhite, canvas.Pixel(41, 21)); // corner of the bounding box stays outside

    // The 8 by 8 ellipse cuts off the corners, so the pixel at (70, 20) keeps the background
    // colour.
    dc.RoundRect(CRect(70, 20, 90, 40), CPoint(8, 8));
    EXPECT_EQ(kGreen, canvas.Pixel(80, 30));
    EXPECT_EQ(kWhite, canvas.Pixel(70, 20));

    // The slanted side joins (30, 60) and (10, 80), where x + y = 90. The point (14, 64) adds up
    // to 78 and is inside, while (28, 78) adds up to 106 and is outside.
    POINT triangle[] = {{10, 60}, {30, 60}, {10, 80}};
    dc.Polygon(triangle, 3);
    EXPECT_EQ(kGreen, canvas.Pixel(14, 64));
    EXPECT_EQ(kWhite, canvas.Pixel(28, 78));

    // Selecting the stock pen also takes `pen` out of the DC. No old pen was kept above, so this
    // is the step that frees it for deletion. The brush is put back further down.
    dc.SelectStockObject(NULL_PEN);
    dc.SelectStockObject(BLACK_BRUSH);
    dc.Rectangle(60, 60, 70, 70);
    EXPECT_EQ(kBlack, canvas.Pixel(65, 65));
    dc.SelectObject(pOldBrush);

    // BLACKNESS does not use the selected brush, so the result is the same whichever brush was
    // restored above.
    dc.PatBlt(80, 60, 10, 10, BLACKNESS);
    EXPECT_EQ(100, canvas.CountColour(CRect(80, 60, 90, 70), kBlack));
}

TEST(DcDrawing, Draw3dRectColoursEachEdge)
{
    MemoryCanvas canvas(20, 20, kWhite);
    CanvasDC dc(canvas);
    // The first colour is for the top and left edges, the second for the right and bottom. With
    // the right and bottom at 12, the last painted row and column are 11, so (12, 12) must stay
    // white just like (1, 1).
    dc.Draw3dRect(CRect(2, 2, 12, 12), kRed, kBlue);

    struct
    {
        int x, y;
        COLORREF colour;
    } expected[] = {
        {2, 2, kRed},   {10, 2, kRed},    {2, 10, kRed},  // top and left edges
        {11, 2, kBlue}, {11, 11, kBlue},  {2, 11, kBlue}, // right and bottom edges own their corners
        {6, 2, kRed},   {2, 6, kRed},     {11, 6, kBlue}, {6, 11, kBlue},
        {6, 6, kWhite}, {12, 12, kWhite}, {1, 1, kWhite},
    };
    for (auto& e : expected) EXPECT_EQ(e.colour, canvas.Pixel(e.x, e.y)) << e.x << "," << e.y;

    // DrawEdge and DrawFrameControl paint inside their rectangle only.
    MemoryCanvas edges(40, 20, RGB(1, 2, 3));
    // Edges and button frames use system colours, which may include white. The unusual background
    // makes a painted pixel easy to tell from an untouched one.
    CanvasDC edgeDC(edges);
    CRect edgeRect(2, 2, 18, 18);
    EXPECT_TRUE(edgeDC.DrawEdge(edgeRect, EDGE_SUNKEN, BF_RECT));
    EXPECT_NE(RGB(1, 2, 3), edges.Pixel(2, 2));
    EXPECT_EQ(RGB(1, 2, 3), edges.Pixel(1, 1));
    CRect frameRect(20, 2, 36, 18);
    EXPECT_TRUE(edgeDC.DrawFrameControl(frameRect, DFC_BUTTON, DFCS_BUTTONPUSH));
    EXPECT_EQ(RGB(1, 2, 3), edges.Pixel(37, 10));
    EXPECT_NE(RGB(1, 2, 3), edges.Pixel(28, 10));
}

TEST(DcDrawing, DragRectInvertsAFrameAndMovesIt)
{
    MemoryCanvas canvas(60, 60, kWhite);
    CanvasDC dc(canvas);
    CBrush white(kWhite); // inverting with white turns white black
    const CRect first(5, 5, 25, 25), second(30, 30, 50, 50);
    // The NULL rectangle says that there is no earlier frame to remove, so this call just draws.
    dc.DrawDragRect(first, CSize(2, 2), NULL, CSize(0, 0), &white);
    EXPECT_EQ(kBlack, canvas.Pixel(5, 5));
    EXPECT_EQ(kBlack, canvas.Pixel(6, 15));
    EXPECT_EQ(kWhite, canvas.Pixel(7, 15)); // inside the 2-pixel frame
    EXPECT_EQ(kBlack, canvas.Pixel(24, 24));
    // Four sides of 20 by 2 pixels count each 2 by 2 corner twice: 160 - 16 = 144. This equals the
    // 20 by 20 square minus its 16 by 16 inside.
    EXPECT_EQ(4 * 20 * 2 - 4 * 4, canvas.CountColour(CRect(0, 0, 60, 60), kBlack));

    // Moving: the old frame goes, the new one appears.
    dc.DrawDragRect(second, CSize(2, 2), first, CSize(2, 2), &white);
    EXPECT_EQ(kWhite, canvas.Pixel(5, 5));
    EXPECT_EQ(kBlack, canvas.Pixel(30, 30));
    EXPECT_EQ(4 * 20 * 2 - 4 * 4, canvas.CountColour(CRect(0, 0, 60, 60), kBlack));
    // Removing: an empty frame at the same place.
    dc.DrawDragRect(second, CSize(0, 0), second, CSize(2, 2), &white);
    // The new frame has no thickness, so just the old one is inverted and no black is left.
    EXPECT_EQ(0, canvas.CountColour(CRect(0, 0, 60, 60), kBlack));
    CRect clip;
    EXPECT_EQ(SIMPLEREGION, dc.GetClipBox(clip)); // no clipping left behind
    EXPECT_EQ(CRect(0, 0, 60, 60), clip);

    // The halftone brush is a checker of the text and background colours.
    CBrush* pHalftone = CDC::GetHalftoneBrush();
    ASSERT_NE(nullptr, pHalftone);
    // Both calls return the same object. The brush is shared, so a caller must not delete it.
    EXPECT_EQ(pHalftone, CDC::GetHalftoneBrush());
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kWhite);
    // A checker on 8 by 8 pixels gives 32 of each colour. Direct neighbours differ and diagonal
    // ones match.
    dc.FillRect(CRect(0, 0, 8, 8), pHalftone);
    EXPECT_NE(canvas.Pixel(0, 0), canvas.Pixel(1, 0));
    EXPECT_EQ(canvas.Pixel(0, 0), canvas.Pixel(1, 1));
    EXPECT_EQ(32, canvas.CountColour(CRect(0, 0, 8, 8), kBlack));
}

TEST(DcDrawing, TextPositionFollowsAlignment)
{
    CFont font;
    // The size is given in tenths of a point, so 120 means 12 points.
    ASSERT_TRUE(font.CreatePointFont(120, _T("Arial")));

    // The flags say on which side of the reference point (100, 50) the text must land for an
    // alignment.
    struct
    {
        UINT align;
        bool leftOfX;
        bool aboveY;
    } cases[] = {
        {TA_LEFT | TA_TOP, false, false},
        {TA_RIGHT | TA_TOP, true, false},
        {TA_LEFT | TA_BOTTOM, false, true},
        {TA_RIGHT | TA_BOTTOM, true, true},
    };
    for (auto& c : cases)
    {
        // A new canvas for each case keeps the ink of one alignment out of the bounding box of the
        // next.
        MemoryCanvas canvas(200, 100, kWhite);
        CanvasDC dc(canvas);
        dc.SelectObject(&font);
        dc.SetTextColor(kBlack);
        EXPECT_EQ(kBlack, dc.GetTextColor());
        dc.SetBkMode(TRANSPARENT);
        EXPECT_EQ(TRANSPARENT, dc.GetBkMode());
        dc.SetTextAlign(c.align);
        EXPECT_EQ(c.align, dc.GetTextAlign());
        const CString text(_T("HHHH"));
        ASSERT_TRUE(dc.TextOut(100, 50, text));
        CRect ink = InkBox(canvas, kWhite);
        ASSERT_FALSE(ink.IsRectEmpty()) << c.align;
        // One pixel of slack is allowed on each side, since glyph edges need not meet the
        // reference point exactly. Right-aligned text may end at 101, and left-aligned text may
        // begin at 99.
        if (c.leftOfX)
            EXPECT_LE(ink.right, 101) << c.align;
        else
            EXPECT_GE(ink.left, 99) << c.align;
        if (c.aboveY)
            EXPECT_LE(ink.bottom, 51) << c.align;
        else
            EXPECT_GE(ink.top, 49) << c.align;
        // The ink is about as wide as the measured extent.
        CSize extent = dc.GetTextExtent(text);
        // The extent includes the blank space beside the letters, so the ink may be narrower. The
        // slack grows with the text: an extent of 40 allows 12 pixels.
        EXPECT_NEAR(extent.cx, ink.Width(), extent.cx / 4 + 2) << c.align;
        TEXTMETRIC tm;
        ASSERT_TRUE(dc.GetTextMetrics(&tm));
        EXPECT_EQ(tm.tmHeight, extent.cy);
    }
}

TEST(DcDrawing, DrawTextCentresAndExtTextOutOpaques)
{
    MemoryCanvas canvas(200, 60, kWhite);
    CanvasDC dc(canvas);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, _T("Arial")));
    CFont* pOld = dc.SelectObject(&font);
    EXPECT_NE(nullptr, pOld);
    dc.SetBkMode(TRANSPARENT);

    CRect box(0, 0, 200, 60);
    // DT_VCENTER works only together with DT_SINGLELINE. The middle of the box is (100, 30), and
    // the vertical check allows more slack because the line height includes room below the
    // capitals.
    int height = dc.DrawText(_T("WWW"), -1, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EXPECT_GT(height, 0);
    CRect ink = InkBox(canvas, kWhite);
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_NEAR(100, ink.CenterPoint().x, 3);
    EXPECT_NEAR(30, ink.CenterPoint().y, 4);

    // DT_CALCRECT measures without drawing.
    canvas.Fill(kWhite);
    // The rectangle starts empty, so its width afterwards comes from the measurement alone.
    CRect calc(0, 0, 0, 0);
    dc.DrawText(CString(_T("WWW")), calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(dc.GetTextExtent(_T("WWW"), 3).cx, calc.Width());
    EXPECT_TRUE(InkBox(canvas, kWhite).IsRectEmpty());

    // ETO_OPAQUE fills the rectangle with the background colour.
    dc.SetBkColor(kBlue);
    CRect opaque(10, 10, 30, 20);
    // The string is empty, so the only thing painted is the 20 by 10 rectangle, which makes 200
    // pixels.
    dc.ExtTextOut(10, 10, ETO_OPAQUE, opaque, CString(), NULL);
    EXPECT_EQ(200, canvas.CountColour(opaque, kBlue));
}

TEST(DcDrawing, SaveRestoreAndClipping)
{
    MemoryCanvas canvas(50, 50, kWhite);
    CanvasDC dc(canvas);

    dc.SetTextColor(kRed);
    // SaveDC returns a number for the saved state, and 0 means failure. That number is passed to
    // RestoreDC below.
    int saved = dc.SaveDC();
    ASSERT_NE(0, saved);
    dc.SetTextColor(kGreen);
    dc.IntersectClipRect(10, 10, 20, 20);
    CRect clip;
    EXPECT_EQ(SIMPLEREGION, dc.GetClipBox(clip));
    EXPECT_EQ(CRect(10, 10, 20, 20), clip);
    dc.FillSolidRect(0, 0, 50, 50, kBlue);
    // The fill asks for the whole canvas, but the clip lets just 10 by 10 pixels through.
    EXPECT_EQ(100, canvas.CountColour(CRect(0, 0, 50, 50), kBlue));
    // Restoring brings back the red text colour and also removes the clip, since both belong to
    // the saved state. The next part needs to start without that clip.
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(kRed, dc.GetTextColor());

    // Excluding a hole.
    canvas.Fill(kWhite);
    // The left half is cut out of the clip, so the fill reaches x = 30 but not x = 10.
    dc.ExcludeClipRect(CRect(0, 0, 25, 50));
    dc.FillSolidRect(0, 0, 50, 50, kBlue);
    EXPECT_EQ(kWhite, canvas.Pixel(10, 10));
    EXPECT_EQ(kBlue, canvas.Pixel(30, 10));
    dc.SelectClipRgn(NULL); // no clipping again
    dc.GetClipBox(clip);
    EXPECT_EQ(CRect(0, 0, 50, 50), clip);

    // A round region, and combining it with the current clip.
    CRgn ellipse;
    ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 50, 50));
    canvas.Fill(kWhite);
    // GDI copies the region into the DC, so `ellipse` stays the test's own object and may be
    // destroyed on its own.
    EXPECT_NE(ERROR, dc.SelectClipRgn(&ellipse));
    dc.FillSolidRect(0, 0, 50, 50, kGreen);
    EXPECT_EQ(kGreen, canvas.Pixel(25, 25));
    EXPECT_EQ(kWhite, canvas.Pixel(1, 1));
    CRgn band;
    band.CreateRectRgn(0, 0, 50, 10);
    // RGN_AND keeps what lies in both regions: the part of the ellipse above y = 10. The red fill
    // therefore covers (25, 5), while (25, 25) keeps its green from the earlier fill.
    dc.SelectClipRgn(&band, RGN_AND);
    dc.FillSolidRect(0, 0, 50, 50, kRed);
    EXPECT_EQ(kRed, canvas.Pixel(25, 5));
    EXPECT_EQ(kGreen, canvas.Pixel(25, 25));
    EXPECT_TRUE(dc.PtVisible(25, 5));
    EXPECT_FALSE(dc.PtVisible(25, 25));
    dc.SelectClipRgn(NULL);
}

TEST(DcDrawing, MappingModesAndOrigins)
{
    MemoryCanvas canvas(60, 60, kWhite);
    CanvasDC dc(canvas);

    // The setter returns the previous origin, here the default (0, 0).
    EXPECT_EQ(CPoint(0, 0), dc.SetViewportOrg(10, 20));
    EXPECT_EQ(CPoint(10, 20), dc.GetViewportOrg());
    dc.FillSolidRect(0, 0, 5, 5, kRed);
    EXPECT_EQ(kRed, canvas.Pixel(10, 20));
    EXPECT_EQ(kWhite, canvas.Pixel(0, 0));

    CPoint p(10, 20);
    // Device to logical subtracts the viewport origin, so (10, 20) becomes (0, 0). LPtoDP adds it
    // again.
    dc.DPtoLP(&p);
    EXPECT_EQ(CPoint(0, 0), p);
    dc.LPtoDP(&p);
    EXPECT_EQ(CPoint(10, 20), p);
    // The viewport origin is reset first so that the two offsets do not add up. The window origin
    // works the other way round: it is subtracted, so logical 5 maps to device 0 and 15 to 10.
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(5, 5);
    EXPECT_EQ(CPoint(5, 5), dc.GetWindowOrg());
    CRect r(5, 5, 15, 15);
    dc.LPtoDP(r);
    EXPECT_EQ(CRect(0, 0, 10, 10), r);
    dc.SetWindowOrg(0, 0);

    // MM_ANISOTROPIC doubling: sizes scale by the extents, whatever the axis direction.
    EXPECT_EQ(MM_TEXT, dc.SetMapMode(MM_ANISOTROPIC));
    // The extents count only in a scalable mode, because MM_TEXT ignores them, so the mode is set
    // first. The ratios are 200 / 100 = 2 across and -200 / 100 = -2 down.
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(200, -200);
    EXPECT_EQ(CSize(200, -200), dc.GetViewportExt());
    CSize size(10, 10);
    // A size has no direction, so the conversion drops the sign and gives (20, 20). The point
    // below keeps it and becomes (20, -20).
    dc.LPtoDP(&size);
    EXPECT_EQ(CSize(20, 20), size);
    dc.DPtoLP(&size);
    EXPECT_EQ(CSize(10, 10), size);
    CPoint q(10, 10);
    dc.LPtoDP(&q);
    EXPECT_EQ(CPoint(20, -20), q);
    dc.SetMapMode(MM_TEXT);
    EXPECT_EQ(MM_TEXT, dc.GetMapMode());
}

TEST(DcDrawing, PixelsAndBlits)
{
    MemoryCanvas source(20, 20, kRed);
    MemoryCanvas target(60, 40, kWhite);
    CanvasDC dc(target);
    // The wrapper does not own the DC, so `source` has to stay alive while pSource is in use.
    CDC* pSource = CDC::FromHandle(source.dc());
    ASSERT_NE(nullptr, pSource);
    EXPECT_EQ(source.dc(), pSource->GetSafeHdc());

    EXPECT_EQ(kGreen, pSource->SetPixel(5, 5, kGreen));
    EXPECT_EQ(kGreen, pSource->GetPixel(CPoint(5, 5)));
    EXPECT_TRUE(pSource->SetPixelV(6, 6, kBlue));

    EXPECT_TRUE(dc.BitBlt(0, 0, 20, 20, pSource, 0, 0, SRCCOPY));
    EXPECT_EQ(kRed, target.Pixel(0, 0));
    EXPECT_EQ(kGreen, target.Pixel(5, 5));
    EXPECT_EQ(kBlue, target.Pixel(6, 6));

    // This mode drops or repeats pixels and does not blend them, so the exact colour checks below
    // hold.
    dc.SetStretchBltMode(COLORONCOLOR);
    EXPECT_EQ(COLORONCOLOR, dc.GetStretchBltMode());
    // The 20 by 20 source is doubled and moved right by 20. Source pixel (5, 5) therefore covers x
    // 30 to 31 and y 10 to 11, and both ends of that block are checked.
    EXPECT_TRUE(dc.StretchBlt(20, 0, 40, 40, pSource, 0, 0, 20, 20, SRCCOPY));
    EXPECT_EQ(kGreen, target.Pixel(30, 10));
    EXPECT_EQ(kGreen, target.Pixel(31, 11));
    EXPECT_EQ(kRed, target.Pixel(59, 39));

    // TransparentBlt skips the key colour (red): only the two set pixels arrive.
    target.Fill(kWhite);
    EXPECT_TRUE(dc.TransparentBlt(0, 0, 20, 20, pSource, 0, 0, 20, 20, kRed));
    EXPECT_EQ(kWhite, target.Pixel(0, 0));
    EXPECT_EQ(kGreen, target.Pixel(5, 5));
    EXPECT_EQ(kBlue, target.Pixel(6, 6));

    // AlphaBlend at half constant alpha: red over white is pink.
    target.Fill(kWhite);
    // The constant alpha is 128 of 255, and the last 0 means that the source has no alpha of its
    // own. Green and blue mix 0 with 255 to about 255 * 127 / 255 = 127, and red stays at 255.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 128, 0};
    EXPECT_TRUE(dc.AlphaBlend(0, 0, 20, 20, pSource, 0, 0, 20, 20, blend));
    COLORREF mixed = target.Pixel(0, 0);
    EXPECT_EQ(255, GetRValue(mixed));
    EXPECT_NEAR(127, GetGValue(mixed), 3);
    EXPECT_NEAR(127, GetBValue(mixed), 3);
}

TEST(DcDrawing, MemoryDcWithCompatibleBitmap)
{
    CDC memDC;
    ASSERT_TRUE(memDC.CreateCompatibleDC(NULL));
    // A fresh memory DC uses one handle for both output and attribute queries.
    EXPECT_EQ(memDC.m_hDC, memDC.m_hAttribDC);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(NULL, 16, 8)); // screen-compatible
    BITMAP info;
    // On success GetBitmap returns the number of bytes it copied, which is the size of the struct.
    ASSERT_EQ((int)sizeof(BITMAP), bitmap.GetBitmap(&info));
    EXPECT_EQ(16, info.bmWidth);
    EXPECT_EQ(8, info.bmHeight);

    // A new memory DC holds a 1 by 1 monochrome bitmap, so a real one must be selected before
    // drawing can have a visible result.
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    ASSERT_NE(nullptr, pOld);
    memDC.FillSolidRect(0, 0, 16, 8, kBlue);
    EXPECT_EQ(kBlue, memDC.GetPixel(15, 7));
    EXPECT_EQ(&bitmap, memDC.GetCurrentBitmap()); // the permanent wrapper of the selected bitmap
    // Putting the old bitmap back releases ours, so that it can be deleted once the DC is gone.
    memDC.SelectObject(pOld);

    EXPECT_GT(memDC.GetDeviceCaps(LOGPIXELSY), 0);
    EXPECT_TRUE(memDC.DeleteDC());
    EXPECT_EQ(nullptr, memDC.GetSafeHdc());
    // The first call cleared the handle, so a second one finds nothing to delete and returns
    // FALSE.
    EXPECT_FALSE(memDC.DeleteDC());
}

TEST(DcDrawing, FromHandleGivesPermanentOrTemporaryWrappers)
{
    AfxDeleteTempMaps(); // start without other tests' temporaries
    MemoryCanvas canvas(4, 4);
    {
        CDC permanent;
        ASSERT_TRUE(permanent.Attach(canvas.dc()));
        EXPECT_EQ(&permanent, CDC::FromHandle(canvas.dc()));
        // Detach has to come before the end of the block. Otherwise the CDC destructor would
        // delete the DC that belongs to the canvas.
        EXPECT_EQ(canvas.dc(), permanent.Detach());
        EXPECT_EQ(nullptr, permanent.m_hDC);
    }
    // The permanent entry is gone after Detach, so the lookup creates a temporary wrapper for the
    // same handle.
    CDC* pTemp = CDC::FromHandle(canvas.dc());
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(pTemp, CDC::FromHandle(canvas.dc())); // one temporary per handle until idle
    EXPECT_EQ(nullptr, CDC::FromHandle(NULL));
    // Two lookups of one handle made one entry, and the NULL lookup added none.
    EXPECT_EQ(1u, (AfxGetHandleMap<CDC, HDC>().GetTemporaryCount()));
    // This destroys the temporary wrappers, so pTemp must not be used from here on.
    AfxDeleteTempMaps();
    EXPECT_EQ(0u, (AfxGetHandleMap<CDC, HDC>().GetTemporaryCount()));
    // The DC survives its temporary wrapper.
    EXPECT_NE(0, ::GetDeviceCaps(canvas.dc(), BITSPIXEL));

    CDC* volatile pNull = nullptr; // opaque to the compiler, as a pointer from elsewhere is
    EXPECT_EQ(nullptr, pNull->GetSafeHdc());
}

TEST(DcDrawing, DrawStateAndIcons)
{
    MemoryCanvas canvas(64, 32, kWhite);
    CanvasDC dc(canvas);
    HICON icon = ::LoadIcon(NULL, IDI_APPLICATION);
    ASSERT_NE(nullptr, icon);
    EXPECT_TRUE(dc.DrawIcon(0, 0, icon));
    EXPECT_FALSE(InkBox(canvas, kWhite).IsRectEmpty());
    canvas.Fill(kWhite);
    // The icon is placed in the right half of the canvas, so no ink may appear left of x = 32.
    EXPECT_TRUE(dc.DrawState(CPoint(32, 0), CSize(32, 32), icon, DSS_NORMAL, (HBRUSH)NULL));
    CRect ink = InkBox(canvas, kWhite);
    EXPECT_GE(ink.left, 32);

    canvas.Fill(kWhite);
    // TRUE turns on prefix handling, so the ampersand marks the next letter as a mnemonic. The
    // length of 0 lets the function work it out from the string.
    EXPECT_TRUE(dc.DrawState(CPoint(2, 2), CSize(60, 20), _T("&Text"), DSS_NORMAL, TRUE, 0, (HBRUSH)NULL));
    ink = InkBox(canvas, kWhite);
    EXPECT_FALSE(ink.IsRectEmpty());
    EXPECT_GE(ink.left, 2);

    canvas.Fill(kWhite);
    // The focus rectangle is drawn by XOR, so it shows on white, and drawing it again at the same
    // place would remove it.
    dc.DrawFocusRect(CRect(4, 4, 20, 20));
    EXPECT_FALSE(InkBox(canvas, kWhite).IsRectEmpty());
}

} // namespace
