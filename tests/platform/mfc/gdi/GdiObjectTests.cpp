// GDI object wrappers: fonts, bitmaps, regions, brushes, pens, palettes and the handle map.
#ifndef OEMRESOURCE
#define OEMRESOURCE // OBM_* bitmap ids
#endif
#include "afxwin_gdi.h"

#include "support/PixelCapture.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::MemoryCanvas;

namespace
{

// Creates fonts by point size and reads them back with GetLogFont, first against the screen
// resolution, then through a scaled DC, then from a filled LOGFONT.
TEST(GdiObjects, PointFontHeightFollowsTheDeviceResolution)
{
    HDC screen = ::GetDC(NULL);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(NULL, screen);

    struct
    {
        // Point size in tenths, the unit CreatePointFont takes.
        int tenths;
    } sizes[] = {{80}, {90}, {100}, {120}, {240}};
    for (auto& s : sizes)
    {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(s.tenths, _T("Arial")));
        LOGFONT lf;
        ASSERT_EQ((int)sizeof(LOGFONT), font.GetLogFont(&lf));
        // There are 720 tenths of a point to the inch, so at 96 dpi a 12-point font gives 96 * 120
        // / 720 = 16. The minus sign makes it a character height rather than a cell height.
        EXPECT_EQ(-::MulDiv(dpi, s.tenths, 720), lf.lfHeight) << s.tenths;
        EXPECT_STREQ(_T("Arial"), lf.lfFaceName);
        EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
    }

    // Through a DC with a mapping mode the height is in that DC's logical units.
    MemoryCanvas canvas(4, 4);
    // Only borrows the canvas's DC: the wrapper is temporary and not ours to delete.
    CDC* pDC = CDC::FromHandle(canvas.dc());
    // The mode comes first, because extents are ignored in MM_TEXT.
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(1, 1);
    pDC->SetViewportExt(2, 2); // one logical unit is two pixels
    CFont scaled;
    ASSERT_TRUE(scaled.CreatePointFont(240, _T("Arial"), pDC));
    LOGFONT lf;
    scaled.GetLogFont(&lf);
    const int dcDpi = ::GetDeviceCaps(canvas.dc(), LOGPIXELSY);
    // At 96 dpi, 24 points are 32 pixels, or 16 logical units at two pixels each. The tolerance of
    // one allows for rounding in the conversion.
    EXPECT_NEAR(-::MulDiv(dcDpi, 240, 720) / 2, lf.lfHeight, 1);
    pDC->SetMapMode(MM_TEXT);

    // The indirect form keeps the other fields; a face name longer than the field is cut.
    LOGFONT bold = {};
    // On input the height holds tenths of a point, here 10 points; the created font reports it in
    // pixels, which is checked below.
    bold.lfHeight = 100;
    bold.lfWeight = FW_BOLD;
    bold.lfItalic = TRUE;
    lstrcpy(bold.lfFaceName, _T("Courier New"));
    CFont boldFont;
    ASSERT_TRUE(boldFont.CreatePointFontIndirect(&bold));
    boldFont.GetLogFont(&lf);
    EXPECT_EQ(FW_BOLD, lf.lfWeight);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_EQ(-::MulDiv(dpi, 100, 720), lf.lfHeight);

    CFont longName;
    ASSERT_TRUE(longName.CreatePointFont(90, _T("A face name far longer than thirty-two characters")));
    longName.GetLogFont(&lf);
    // The field holds LF_FACESIZE characters, the closing zero included, which leaves 31 for the
    // name.
    EXPECT_EQ(LF_FACESIZE - 1, lstrlen(lf.lfFaceName));
}

TEST(GdiObjects, CreateFontAndIndirect)
{
    CFont font;
    ASSERT_TRUE(font.CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, _T("Tahoma")));
    LOGFONT lf;
    font.GetLogFont(&lf);
    EXPECT_EQ(-13, lf.lfHeight);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_STREQ(_T("Tahoma"), lf.lfFaceName);

    CFont copy;
    // Feeds the description read from one font back in to make a second.
    ASSERT_TRUE(copy.CreateFontIndirect(&lf));
    LOGFONT lf2;
    copy.GetLogFont(&lf2);
    // Compares the structure byte by byte, so every field has to survive the round trip.
    EXPECT_EQ(0, memcmp(&lf, &lf2, sizeof(LOGFONT)));
    EXPECT_EQ((UINT)OBJ_FONT, copy.GetObjectType());
    // The first delete frees the font and clears the handle, so the second has nothing to delete
    // and reports FALSE.
    EXPECT_TRUE(copy.DeleteObject());
    EXPECT_EQ(nullptr, copy.GetSafeHandle());
    EXPECT_FALSE(copy.DeleteObject());
}

TEST(GdiObjects, BitmapsCreateReadAndWriteBits)
{
    // A 1-bit 16x2 bitmap: rows are WORD aligned.
    const BYTE bits[] = {0xF0, 0x0F, 0xAA, 0x55};
    CBitmap mono;
    // At one bit per pixel, 16 pixels take 2 bytes, so the two rows use exactly the 4 bytes given.
    ASSERT_TRUE(mono.CreateBitmap(16, 2, 1, 1, bits));
    BITMAP bm;
    ASSERT_EQ((int)sizeof(BITMAP), mono.GetBitmap(&bm));
    EXPECT_EQ(16, bm.bmWidth);
    EXPECT_EQ(2, bm.bmHeight);
    EXPECT_EQ(1, bm.bmBitsPixel);
    EXPECT_EQ(2, bm.bmWidthBytes);
    BYTE readBack[4] = {};
    // The return value is the number of bytes copied.
    EXPECT_EQ(4u, mono.GetBitmapBits(sizeof(readBack), readBack));
    EXPECT_EQ(0, memcmp(bits, readBack, 4));

    const BYTE newBits[] = {0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(4u, mono.SetBitmapBits(sizeof(newBits), newBits));
    mono.GetBitmapBits(sizeof(readBack), readBack);
    EXPECT_EQ(0, memcmp(newBits, readBack, 4));

    // 32-bit pixels land where they are expected when selected into a DC.
    std::vector<DWORD> pixels(4 * 3, 0x000000FF); // blue in BGRA order
    // The index is y * width + x, so 1 * 4 + 2.
    pixels[1 * 4 + 2] = 0x0000FF00;               // green at (2,1)
    CBitmap colour;
    ASSERT_TRUE(colour.CreateBitmap(4, 3, 1, 32, pixels.data()));
    CDC memDC;
    ASSERT_TRUE(memDC.CreateCompatibleDC(NULL));
    CBitmap* pOld = memDC.SelectObject(&colour);
    EXPECT_EQ(RGB(0, 0, 255), memDC.GetPixel(0, 0));
    EXPECT_EQ(RGB(0, 255, 0), memDC.GetPixel(2, 1));
    // Puts the DC's original bitmap back, since a bitmap cannot be deleted while a DC holds it.
    memDC.SelectObject(pOld);

    CBitmap indirect;
    // Eight 1-bit pixels fit in one byte, but the row is rounded up to a whole WORD, hence a row
    // size of 2. The null pointer leaves the contents undefined, so only the width is checked.
    BITMAP desc = {0, 8, 8, 2, 1, 1, NULL};
    ASSERT_TRUE(indirect.CreateBitmapIndirect(&desc));
    indirect.GetBitmap(&bm);
    EXPECT_EQ(8, bm.bmWidth);

    // Returns the previous dimension, zero for a new bitmap. This is only a note kept with the
    // bitmap and does not alter its size in pixels.
    EXPECT_EQ(CSize(0, 0), indirect.SetBitmapDimension(100, 50));
    EXPECT_EQ(CSize(100, 50), indirect.GetBitmapDimension());

    // System bitmaps.
    CBitmap check;
    // The OBM_ ids are declared only if OEMRESOURCE is defined before the Windows headers come in.
    ASSERT_TRUE(check.LoadOEMBitmap(OBM_CHECK));
    ASSERT_TRUE(check.GetBitmap(&bm));
    EXPECT_GT(bm.bmWidth, 0);
}

// Combines two overlapping squares in four ways, then covers copying, moving and replacing a
// region, the curved and polygon shapes, and filling one on a canvas.
TEST(GdiObjects, RegionsCombineAndHitTest)
{
    CRgn left, right, result;
    ASSERT_TRUE(left.CreateRectRgn(0, 0, 20, 20));
    ASSERT_TRUE(right.CreateRectRgnIndirect(CRect(10, 10, 30, 30)));
    // Empty but created: CombineRgn writes into an existing region and needs a valid handle as its
    // target.
    ASSERT_TRUE(result.CreateRectRgn(0, 0, 0, 0));

    struct
    {
        int mode;
        int type;
        // Sample points that should fall inside the result, followed by points that should not and
        // the bounding box. Right and bottom edges are exclusive, so 19,19 is the last point of a
        // box ending at 20.
        POINT in[2];
        POINT out[2];
        RECT box;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {{10, 10}, {19, 19}}, {{5, 5}, {25, 25}}, {10, 10, 20, 20}},
        {RGN_OR, COMPLEXREGION, {{5, 5}, {25, 25}}, {{25, 5}, {5, 25}}, {0, 0, 30, 30}},
        {RGN_XOR, COMPLEXREGION, {{5, 5}, {25, 25}}, {{15, 15}, {25, 5}}, {0, 0, 30, 30}},
        {RGN_DIFF, COMPLEXREGION, {{5, 5}, {15, 5}}, {{15, 15}, {25, 25}}, {0, 0, 20, 20}},
    };
    for (auto& c : cases)
    {
        // Each call overwrites the previous result. Only the overlap is a plain rectangle; the
        // other three outlines have notches or separate parts and report COMPLEXREGION.
        EXPECT_EQ(c.type, result.CombineRgn(&left, &right, c.mode)) << c.mode;
        for (const POINT& p : c.in) EXPECT_TRUE(result.PtInRegion(p)) << c.mode << " " << p.x << "," << p.y;
        for (const POINT& p : c.out) EXPECT_FALSE(result.PtInRegion(p.x, p.y)) << c.mode << " " << p.x << "," << p.y;
        CRect box;
        result.GetRgnBox(box);
        // The box spans the whole outline, so RGN_DIFF still gives 0 to 20 although a corner is
        // missing.
        EXPECT_EQ(CRect(c.box), box) << c.mode;
    }

    // Combining into a region that was never created is refused, not a crash.
    CRgn notCreated;
    EXPECT_EQ(ERROR, notCreated.CombineRgn(&left, &right, RGN_OR));
    EXPECT_EQ(ERROR, result.CombineRgn(&left, nullptr, RGN_OR));

    CRgn copy;
    // CopyRgn also needs an existing target; the 1 x 1 size is overwritten.
    copy.CreateRectRgn(0, 0, 1, 1);
    EXPECT_EQ(SIMPLEREGION, copy.CopyRgn(&left));
    EXPECT_TRUE(copy.EqualRgn(&left));
    EXPECT_EQ(SIMPLEREGION, copy.OffsetRgn(5, 5));
    EXPECT_FALSE(copy.EqualRgn(&left));
    // After the shift the square runs from 5 to 25, so 24,24 is its last point.
    EXPECT_TRUE(copy.PtInRegion(24, 24));

    copy.SetRectRgn(CRect(100, 100, 110, 110));
    CRect box;
    EXPECT_EQ(SIMPLEREGION, copy.GetRgnBox(box));
    EXPECT_EQ(CRect(100, 100, 110, 110), box);
    // An overlap is enough: the rectangle reaches far beyond the region but shares 105 to 110 with
    // it.
    EXPECT_TRUE(copy.RectInRegion(CRect(105, 105, 200, 200)));

    CRgn ellipse, round, poly;
    ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 40, 40));
    EXPECT_TRUE(ellipse.PtInRegion(20, 20));
    EXPECT_FALSE(ellipse.PtInRegion(1, 1));
    // The last two arguments are the width and height of the corner ellipse, so each corner has a
    // radius of about 10. That cuts off 0,0 but leaves the middle of the top side.
    ASSERT_TRUE(round.CreateRoundRectRgn(0, 0, 40, 40, 20, 20));
    EXPECT_FALSE(round.PtInRegion(0, 0));
    EXPECT_TRUE(round.PtInRegion(20, 1));
    // The long side runs along x + y = 40: 5 + 5 lies within it, 35 + 35 beyond.
    POINT triangle[] = {{0, 0}, {40, 0}, {0, 40}};
    ASSERT_TRUE(poly.CreatePolygonRgn(triangle, 3, ALTERNATE));
    EXPECT_TRUE(poly.PtInRegion(5, 5));
    EXPECT_FALSE(poly.PtInRegion(35, 35));

    // Painting a region.
    MemoryCanvas canvas(40, 40, RGB(255, 255, 255));
    CBrush red(RGB(255, 0, 0));
    CDC* pDC = CDC::FromHandle(canvas.dc());
    // The brush is passed in, so nothing has to be selected into the DC.
    EXPECT_TRUE(pDC->FillRgn(&poly, &red));
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(5, 5));
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(35, 35));
}

TEST(GdiObjects, BrushesAndPens)
{
    MemoryCanvas canvas(16, 16, RGB(255, 255, 255));
    CDC* pDC = CDC::FromHandle(canvas.dc());

    CBrush solid(RGB(1, 2, 3));
    LOGBRUSH lb;
    ASSERT_EQ((int)sizeof(LOGBRUSH), solid.GetLogBrush(&lb));
    EXPECT_EQ((UINT)BS_SOLID, lb.lbStyle);
    EXPECT_EQ(RGB(1, 2, 3), lb.lbColor);

    CBrush hatch(HS_CROSS, RGB(0, 0, 0));
    hatch.GetLogBrush(&lb);
    EXPECT_EQ((UINT)BS_HATCHED, lb.lbStyle);
    EXPECT_EQ((ULONG_PTR)HS_CROSS, lb.lbHatch);

    // A pattern brush from a 2x2 checker: alternate pixels in the fill.
    const WORD checker[] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    CBitmap pattern;
    // Each WORD is one row, of which 8 bits are used. 55 starts with a 0 bit and AA with a 1 bit,
    // so neighbours differ along a row and agree along the diagonal.
    ASSERT_TRUE(pattern.CreateBitmap(8, 8, 1, 1, checker));
    CBrush patternBrush(&pattern);
    patternBrush.GetLogBrush(&lb);
    EXPECT_EQ((UINT)BS_PATTERN, lb.lbStyle);
    // A monochrome pattern has no colours of its own: 0 bits take the text colour and 1 bits the
    // background colour. Both are set before the fill, and they must differ for the pattern to
    // show.
    pDC->SetTextColor(RGB(0, 0, 0));
    pDC->SetBkColor(RGB(255, 255, 255));
    pDC->FillRect(CRect(0, 0, 16, 16), &patternBrush);
    EXPECT_NE(canvas.Pixel(0, 0), canvas.Pixel(1, 0));
    EXPECT_EQ(canvas.Pixel(0, 0), canvas.Pixel(1, 1));

    CBrush sys;
    ASSERT_TRUE(sys.CreateSysColorBrush(COLOR_WINDOW));
    sys.GetLogBrush(&lb);
    EXPECT_EQ(::GetSysColor(COLOR_WINDOW), lb.lbColor);

    CPen dashed(PS_DASH, 1, RGB(9, 8, 7));
    LOGPEN lp;
    ASSERT_EQ((int)sizeof(LOGPEN), dashed.GetLogPen(&lp));
    EXPECT_EQ((UINT)PS_DASH, lp.lopnStyle);
    EXPECT_EQ(RGB(9, 8, 7), lp.lopnColor);

    LOGBRUSH penBrush = {BS_SOLID, RGB(0, 0, 255), 0};
    // A geometric pen takes its colour from a LOGBRUSH instead of a plain COLORREF.
    CPen geometric(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 4, &penBrush);
    EXTLOGPEN elp;
    ASSERT_GT(geometric.GetExtLogPen(&elp), 0);
    EXPECT_EQ(4u, elp.elpWidth);

    // Constructors report failure with CResourceException.
    bool thrown = false;
    try
    {
        CBrush bad(static_cast<CBitmap*>(nullptr)); // no pattern to make a brush of
    }
    catch (CResourceException* e)
    {
        thrown = true;
        // MFC exceptions are caught by pointer, and the handler that ends them frees them with
        // Delete.
        e->Delete();
    }
    // The flag is needed because a constructor that did not throw would simply run past the catch
    // block.
    EXPECT_TRUE(thrown);
}

TEST(GdiObjects, HandleMapGivesPermanentAndTemporaryWrappers)
{
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_EQ(&pen, CGdiObject::FromHandle(pen.m_hObject));
    EXPECT_EQ(&pen, CPen::FromHandle((HPEN)pen.m_hObject));

    HBRUSH foreign = ::CreateSolidBrush(RGB(5, 5, 5));
    CBrush* pTemp = CBrush::FromHandle(foreign);
    ASSERT_NE(nullptr, pTemp);
    EXPECT_EQ(foreign, (HBRUSH)*pTemp);
    // A second lookup finds the same temporary wrapper instead of making another.
    EXPECT_EQ(pTemp, CBrush::FromHandle(foreign));
    // Destroys the wrapper behind pTemp, which must not be used from here on.
    AfxDeleteTempMaps();
    LOGBRUSH lb;
    EXPECT_EQ((int)sizeof(LOGBRUSH), ::GetObject(foreign, sizeof(lb), &lb)); // temporaries never delete
    ::DeleteObject(foreign);

    // Attach makes a permanent owner that deletes; Detach hands the handle back.
    HFONT hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
    CFont* pTempFont = CFont::FromHandle(hFont);
    CFont owner;
    ASSERT_TRUE(owner.Attach(hFont));
    EXPECT_EQ(&owner, CFont::FromHandle(hFont)); // replaces the temporary
    // The old pointer is compared only by address and not followed.
    EXPECT_NE(pTempFont, CFont::FromHandle(hFont));
    // After Detach the destructor of owner has no handle left, so the stock font stays untouched.
    EXPECT_EQ(hFont, owner.Detach());
    EXPECT_EQ(nullptr, owner.m_hObject);

    CGdiObject stock;
    ASSERT_TRUE(stock.CreateStockObject(BLACK_PEN));
    EXPECT_EQ((UINT)OBJ_PEN, stock.GetObjectType());
    CGdiObject* volatile pNull = nullptr; // opaque to the compiler, as a pointer from elsewhere is
    EXPECT_EQ(nullptr, pNull->GetSafeHandle());
    stock.Detach(); // stock objects are not ours to delete
}

TEST(GdiObjects, Palettes)
{
    struct
    {
        // LOGPALETTE declares room for one entry only; the array behind it supplies the other
        // three, which are written through the entries pointer.
        LOGPALETTE header;
        PALETTEENTRY more[3];
    } pal = {};
    pal.header.palVersion = 0x300;
    pal.header.palNumEntries = 4;
    PALETTEENTRY* entries = pal.header.palPalEntry;
    entries[0] = {255, 0, 0, 0};
    entries[1] = {0, 255, 0, 0};
    entries[2] = {0, 0, 255, 0};
    entries[3] = {255, 255, 255, 0};
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(&pal.header));
    EXPECT_EQ(4, palette.GetEntryCount());
    // 0,0,250 is not in the palette; entry 2, pure blue, is only 5 away.
    EXPECT_EQ(2u, palette.GetNearestPaletteIndex(RGB(0, 0, 250)));
    PALETTEENTRY read[4];
    EXPECT_EQ(4u, palette.GetPaletteEntries(0, 4, read));
    EXPECT_EQ(255, read[3].peBlue);
    PALETTEENTRY black = {0, 0, 0, 0};
    // Overwrites the white entry, and the return value counts the entries set. Black then has an
    // exact match at index 3.
    EXPECT_EQ(1u, palette.SetPaletteEntries(3, 1, &black));
    EXPECT_EQ(3u, palette.GetNearestPaletteIndex(RGB(0, 0, 0)));
    EXPECT_TRUE(palette.ResizePalette(8));
    EXPECT_EQ(8, palette.GetEntryCount());

    CPalette halftone;
    EXPECT_TRUE(halftone.CreateHalftonePalette(NULL));
    EXPECT_GT(halftone.GetEntryCount(), 0);
}

} // namespace
