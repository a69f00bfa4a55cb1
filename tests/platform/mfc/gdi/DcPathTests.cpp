// CDC paths, regions, origins, text measures and the output/attribute DC split; GDI objects made
// from structures; temporary wrappers; menus from templates. Checked by pixels in memory canvases
// and by reading the DC back through Win32.
#include "afxcmn.h"
#include "afxwin.h"

#include "TestWindows.h"
#include "support/MessagePump.h"
#include "support/PixelCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using testsupport::MemoryCanvas;

namespace
{

// Pixel checks compare these for exact equality. White is also the background the canvases are
// filled with, so a white pixel means nothing was drawn there.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Lends a canvas's DC to the CDC interface without taking ownership. The canvas has to be declared
// before its CanvasDC, so that the DC is let go while the canvas still exists.
class CanvasDC : public CDC
{
public:
    explicit CanvasDC(MemoryCanvas& canvas) { Attach(canvas.dc()); }
    // Without the Detach the CDC destructor would delete a DC that belongs to the canvas.
    ~CanvasDC() override { Detach(); }
};

// The square 10,10 - 30,30 as a path.
void SquarePath(CDC& dc)
{
    // An ASSERT that fails here ends only this helper, and the calling test carries on. From
    // BeginPath on, the lines are recorded in the path and not drawn.
    ASSERT_TRUE(dc.BeginPath());
    dc.MoveTo(10, 10);
    dc.LineTo(30, 10);
    dc.LineTo(30, 30);
    dc.LineTo(10, 30);
    // Draws the fourth side, from 10,30 back to 10,10, and joins the corner. It has to come before
    // EndPath, while the path is still open.
    ASSERT_TRUE(dc.CloseFigure());
    // Only a path ended this way can be filled, stroked or turned into a clip region.
    ASSERT_TRUE(dc.EndPath());
}

// One way of using up a finished path, with the pixels it should leave behind.
struct PathCase
{
    const char* name;
    std::function<BOOL(CDC&)> use;
    bool inside; // the square's inside painted with the brush
    bool edge;   // its edge painted with the pen
};

// Runs each operation on a new canvas and builds the path anew, because filling or stroking a path
// also discards it.
TEST(DcPaths, FilledStrokedOrBoth)
{
    const std::vector<PathCase> cases = {
        {"fill", [](CDC& dc) { return dc.FillPath(); }, true, false},
        {"stroke", [](CDC& dc) { return dc.StrokePath(); }, false, true},
        {"stroke and fill", [](CDC& dc) { return dc.StrokeAndFillPath(); }, true, true},
    };
    for (const PathCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MemoryCanvas canvas(40, 40, kWhite);
        CanvasDC dc(canvas);
        CPen pen(PS_SOLID, 1, kRed);
        CBrush brush(kBlue);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        // The pen and brush that count are those selected when the path is used, not while it is
        // recorded.
        SquarePath(dc);
        EXPECT_TRUE(c.use(dc));
        EXPECT_EQ(c.inside ? kBlue : kWhite, canvas.Pixel(20, 20));
        // 20,10 lies on the top side of the square. A fill covers its top row, so without a pen
        // the expected colour there is the brush's blue; the pen, where used, paints over it in
        // red.
        EXPECT_EQ(c.edge ? kRed : (c.inside ? kBlue : kWhite), canvas.Pixel(20, 10));
        EXPECT_EQ(kWhite, canvas.Pixel(35, 35));
    }
}

// The first half shows that an aborted path is gone, the second uses a new path as the clip region
// and reads the effect through both pixels and visibility queries.
TEST(DcPaths, AbortedPathDrawsNothingAndClipPathClips)
{
    MemoryCanvas canvas(40, 40, kWhite);
    CanvasDC dc(canvas);
    SquarePath(dc);
    EXPECT_TRUE(dc.AbortPath());
    EXPECT_FALSE(dc.FillPath()); // no path left
    EXPECT_EQ(kWhite, canvas.Pixel(20, 20));

    // The path has to be recorded again, since AbortPath threw the first one away.
    SquarePath(dc);
    EXPECT_TRUE(dc.SelectClipPath(RGN_COPY));
    // The fill asks for the whole canvas, so any pixel left white was held back by the clip
    // region.
    dc.FillSolidRect(0, 0, 40, 40, kRed);
    EXPECT_EQ(kRed, canvas.Pixel(20, 20));
    EXPECT_EQ(kWhite, canvas.Pixel(5, 5));
    // This rectangle lies wholly within the 10 to 30 clip square, while the next one ends at 5 and
    // does not touch it.
    EXPECT_TRUE(dc.RectVisible(CRect(15, 15, 25, 25)));
    EXPECT_FALSE(dc.RectVisible(CRect(0, 0, 5, 5)));
}

TEST(DcPaths, BezierPolyFillModeAndRegions)
{
    MemoryCanvas canvas(60, 60, kWhite);
    CanvasDC dc(canvas);
    CPen pen(PS_SOLID, 1, kBlack);
    dc.SelectObject(&pen);
    // The first and last points are the ends of the curve; the two in the middle are control
    // points.
    POINT curve[4] = {{5, 50}, {5, 5}, {55, 5}, {55, 50}};
    EXPECT_TRUE(dc.PolyBezier(curve, 4));
    EXPECT_EQ(kBlack, canvas.Pixel(5, 50));
    EXPECT_EQ(kWhite, canvas.Pixel(30, 50)); // a curve, not a closed shape
    // Starts below the last row, so a column with no ink at all fails the upper limit of 20.
    int inkTop = 60;
    for (int y = 0; y < 60; ++y)
        if (canvas.Pixel(30, y) == kBlack)
        {
            inkTop = y;
            break;
        }
    // Halfway along, the curve is at x = (5 + 3*5 + 3*55 + 55) / 8 = 30 and y = (50 + 3*5 + 3*5 +
    // 50) / 8 = 16.25, so the first ink in column 30 is expected near row 16.
    EXPECT_GT(inkTop, 5); // the control points pull, they are not reached
    EXPECT_LT(inkTop, 20);

    // The fill mode decides whether a self-overlapping polygon's middle is inside.
    EXPECT_EQ(ALTERNATE, dc.SetPolyFillMode(WINDING));
    EXPECT_EQ(WINDING, dc.GetPolyFillMode());
    EXPECT_EQ(WINDING, ::GetPolyFillMode(dc.m_hDC));
    dc.SetPolyFillMode(ALTERNATE);

    // Painting, inverting regions; an elliptic region from a rectangle.
    canvas.Fill(kWhite);
    // The ellipse fills a 40 x 20 box, so 20,10 is its centre and 1,1 falls in the corner the
    // curve cuts off.
    CRgn ellipse;
    ASSERT_TRUE(ellipse.CreateEllipticRgnIndirect(CRect(0, 0, 40, 20)));
    EXPECT_TRUE(ellipse.PtInRegion(20, 10));
    EXPECT_FALSE(ellipse.PtInRegion(1, 1));
    CBrush red(kRed);
    dc.SelectObject(&red);
    // PaintRgn takes no brush argument; it uses the one selected into the DC just before.
    EXPECT_TRUE(dc.PaintRgn(&ellipse));
    EXPECT_EQ(kRed, canvas.Pixel(20, 10));
    EXPECT_EQ(kWhite, canvas.Pixel(1, 1));
    // Inverting flips every colour bit, so red 255,0,0 becomes 0,255,255. The corner pixel is
    // outside the region and stays white.
    EXPECT_TRUE(dc.InvertRgn(&ellipse));
    EXPECT_EQ(RGB(0, 255, 255), canvas.Pixel(20, 10));
    EXPECT_EQ(kWhite, canvas.Pixel(1, 1));
}

TEST(DcAttributes, OriginsBrushOriginColoursAndText)
{
    MemoryCanvas canvas(60, 60, kWhite);
    CanvasDC dc(canvas);

    // The offset and set calls return the previous value, so each expectation here is the state
    // left by the call before it.
    EXPECT_EQ(CPoint(0, 0), dc.OffsetViewportOrg(10, 5));
    EXPECT_EQ(CPoint(10, 5), dc.OffsetViewportOrg(1, 1));
    EXPECT_EQ(CPoint(11, 6), dc.GetViewportOrg());
    EXPECT_EQ(CPoint(0, 0), dc.OffsetWindowOrg(3, 4));
    EXPECT_EQ(CPoint(3, 4), dc.GetWindowOrg());
    // Device position is logical minus window origin plus viewport origin: 3 - 3 + 11 = 11 across
    // and 4 - 4 + 6 = 6 down.
    dc.SetPixel(3, 4, kRed); // logical 3,4 is device 11,6
    EXPECT_EQ(kRed, canvas.Pixel(11, 6));
    dc.SetViewportOrg(0, 0);
    dc.SetWindowOrg(0, 0);

    EXPECT_EQ(CPoint(0, 0), dc.SetBrushOrg(3, 2));
    EXPECT_EQ(CPoint(3, 2), dc.GetBrushOrg());
    POINT raw;
    ::GetBrushOrgEx(dc.m_hDC, &raw);
    EXPECT_EQ(CPoint(3, 2), CPoint(raw));
    EXPECT_EQ(CPoint(3, 2), dc.SetBrushOrg(CPoint(0, 0)));

    // A 32-bit canvas has every colour.
    EXPECT_EQ(RGB(12, 34, 56), dc.GetNearestColor(RGB(12, 34, 56)));

    // Extra space between characters widens text.
    CFont font;
    font.CreatePointFont(100, _T("DejaVu Sans"));
    dc.SelectObject(&font);
    // Measured before any extra spacing is set, as the baseline for the comparison below.
    CSize plain = dc.GetTextExtent(_T("abcd"), 4);
    EXPECT_EQ(0, dc.SetTextCharacterExtra(3));
    EXPECT_EQ(3, dc.GetTextCharacterExtra());
    EXPECT_EQ(3, ::GetTextCharacterExtra(dc.m_hDC));
    // The extra space is added after each character, the last one included: 4 * 3 = 12.
    EXPECT_EQ(plain.cx + 12, dc.GetTextExtent(_T("abcd"), 4).cx);
    dc.SetTextCharacterExtra(0);

    // The range 'i' to 'k' includes both ends, so the array needs three entries: i, j and k.
    int widths[3] = {};
    ASSERT_TRUE(dc.GetCharWidth('i', 'k', widths));
    EXPECT_GT(widths[0], 0);
    EXPECT_LT(widths[0], widths[2]); // 'i' is narrower than 'k'
}

// Gives one CDC two different DCs, so that a measure taken from the wrong one shows up as a wrong
// size.
TEST(DcAttributes, OutputMeasuresComeFromTheOutputDC)
{
    // An attribute DC with a small font, an output DC with a large one.
    MemoryCanvas attrib(10, 10), output(10, 10);
    // Point sizes are in tenths: 8 points against 24. The ratio of three leaves room for rounding
    // in the checks for more than double.
    CFont small, large;
    small.CreatePointFont(80, _T("DejaVu Sans"));
    large.CreatePointFont(240, _T("DejaVu Sans"));
    HGDIOBJ oldAttrib = ::SelectObject(attrib.dc(), small.m_hObject);
    HGDIOBJ oldOutput = ::SelectObject(output.dc(), large.m_hObject);

    // Nothing is attached here; the two handles are set one by one, which is what lets them
    // differ.
    CDC dc;
    dc.SetAttribDC(attrib.dc());
    dc.SetOutputDC(output.dc());
    EXPECT_EQ(output.dc(), dc.m_hDC);
    EXPECT_EQ(attrib.dc(), dc.m_hAttribDC);

    TEXTMETRIC attribMetrics = {}, outputMetrics = {};
    // GetTextMetrics and GetTextExtent read the attribute DC, while their Output counterparts read
    // m_hDC.
    ASSERT_TRUE(dc.GetTextMetrics(&attribMetrics));
    ASSERT_TRUE(dc.GetOutputTextMetrics(&outputMetrics));
    EXPECT_GT(outputMetrics.tmHeight, attribMetrics.tmHeight * 2);
    CSize attribExtent = dc.GetTextExtent(_T("Reel"), 4);
    CSize outputExtent = dc.GetOutputTextExtent(_T("Reel"), 4);
    EXPECT_GT(outputExtent.cx, attribExtent.cx * 2);
    EXPECT_EQ(outputExtent, dc.GetOutputTextExtent(CString(_T("Reel"))));

    // Both handles belong to the canvases. Releasing them only clears the members, so the CDC
    // destructor has no DC to delete.
    dc.ReleaseOutputDC();
    dc.ReleaseAttribDC();
    ::SelectObject(attrib.dc(), oldAttrib);
    ::SelectObject(output.dc(), oldOutput);
}

TEST(DcAttributes, MaskBltTakesSourceWhereTheMaskIsSet)
{
    MemoryCanvas target(20, 20, kWhite), source(20, 20, kRed);
    CanvasDC dc(target);
    CanvasDC src(source);
    // A monochrome mask: the left half set.
    CBitmap mask;
    // Rows of a bitmap passed to CreateBitmap are aligned to 16 bits: 20 bits round up to 32,
    // which is 4 bytes a row.
    BYTE bits[20 * 4] = {}; // rows of 20 bits, padded to whole words
    for (int row = 0; row < 20; ++row)
    {
        // The highest bit is the leftmost pixel, so FF and C0 together set columns 0 to 9, half of
        // the 20.
        bits[row * 4] = 0xFF;     // columns 0-7
        bits[row * 4 + 1] = 0xC0; // columns 8 and 9
    }
    ASSERT_TRUE(mask.CreateBitmap(20, 20, 1, 1, bits));
    // MAKEROP4 packs two operations: the first applies where the mask bit is 1 and copies the
    // source, the second where it is 0 and leaves the target as it was.
    EXPECT_TRUE(dc.MaskBlt(0, 0, 20, 20, &src, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029 /* keep */)));
    EXPECT_EQ(kRed, target.Pixel(2, 5));
    EXPECT_EQ(kWhite, target.Pixel(15, 5));
}

TEST(DcAttributes, ExcludeUpdateRgnKeepsPaintingOutOfTheInvalidPart)
{
    gditest::ParentWindow parent;
    // The messages of the new window are handled first and the rest is validated, so the update
    // region afterwards is just the 50 x 50 square. Pumping again after InvalidateRect could paint
    // and so empty it.
    testsupport::PumpUntilIdle();
    parent.ValidateRect(NULL);
    parent.InvalidateRect(CRect(0, 0, 50, 50), FALSE);
    CClientDC dc(&parent);
    // Takes the update region out of what this DC may draw on. The result is a region type, or
    // ERROR on failure.
    EXPECT_NE(ERROR, dc.ExcludeUpdateRgn(&parent));
    EXPECT_FALSE(dc.PtVisible(10, 10)); // waiting for its paint
    EXPECT_TRUE(dc.PtVisible(100, 100));
    EXPECT_FALSE(dc.RectVisible(CRect(5, 5, 20, 20)));
    // Partly visible is enough for RectVisible: this rectangle reaches past 50, while the one
    // before lies wholly inside the excluded square.
    EXPECT_TRUE(dc.RectVisible(CRect(40, 40, 80, 80)));
}

// A packed DIB: header then a 2 x 2, 32-bit top-down image in blue and red.
std::vector<BYTE> PackedDib()
{
    // The pixels follow the header directly, as a 32-bit BI_RGB image needs no colour table: 4
    // pixels of 4 bytes.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 4 * 4);
    BITMAPINFOHEADER* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 2;
    // A negative height means the first row in memory is the top one, so pixels[0] is the top
    // left.
    header->biHeight = -2;
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    DWORD* pixels = reinterpret_cast<DWORD*>(dib.data() + sizeof(BITMAPINFOHEADER));
    // As a DWORD a pixel reads 0x00RRGGBB, the reverse of COLORREF. The result is a checkerboard:
    // blue where x + y is even, red where it is odd.
    pixels[0] = pixels[3] = 0x000000FF; // blue
    pixels[1] = pixels[2] = 0x00FF0000; // red
    return dib;
}

// One way of making a GDI object, run as make, draw, check. The caller deletes the object, and
// check runs once the drawing DC has been let go.
struct MadeObject
{
    const char* name;
    std::function<BOOL(CGdiObject*&)> make; // leaves a new object in the pointer
    std::function<void(MemoryCanvas&, CDC&, CGdiObject&)> draw;
    std::function<void(MemoryCanvas&)> check;
};

TEST(GdiObjects, MadeFromStructuresAndPackedImages)
{
    const std::vector<MadeObject> cases = {
        {"pen from LOGPEN",
         [](CGdiObject*& o)
         {
             CPen* pen = new CPen;
             // The pen width is a POINT of which only x counts, here 3.
             LOGPEN lp = {PS_SOLID, {3, 0}, kRed};
             o = pen;
             return pen->CreatePenIndirect(&lp);
         },
         [](MemoryCanvas&, CDC& dc, CGdiObject& o)
         {
             dc.SelectObject(static_cast<CPen*>(&o));
             dc.MoveTo(0, 10);
             dc.LineTo(20, 10);
         },
         [](MemoryCanvas& c)
         {
             // Centred on row 10, the line covers rows 9 to 11.
             EXPECT_EQ(kRed, c.Pixel(10, 9)); // three pixels wide
             EXPECT_EQ(kRed, c.Pixel(10, 11));
         }},
        {"brush from LOGBRUSH",
         [](CGdiObject*& o)
         {
             CBrush* brush = new CBrush;
             LOGBRUSH lb = {BS_HATCHED, kBlue, HS_HORIZONTAL};
             o = brush;
             return brush->CreateBrushIndirect(&lb);
         },
         [](MemoryCanvas&, CDC& dc, CGdiObject& o) { dc.FillRect(CRect(0, 0, 20, 20), static_cast<CBrush*>(&o)); },
         [](MemoryCanvas& c)
         {
             int blue = c.CountColour(CRect(0, 0, 20, 20), kBlue);
             // The filled area has 20 * 20 = 400 pixels; a solid brush would colour all of them.
             EXPECT_GT(blue, 0); // lines, not a solid fill
             EXPECT_LT(blue, 400);
         }},
        {"brush from a packed DIB in memory",
         [](CGdiObject*& o)
         {
             // Static, so the image bytes outlive this call; the brush is still used in the draw
             // step.
             static std::vector<BYTE> dib = PackedDib();
             CBrush* brush = new CBrush;
             o = brush;
             return brush->CreateDIBPatternBrush(dib.data(), DIB_RGB_COLORS);
         },
         [](MemoryCanvas&, CDC& dc, CGdiObject& o) { dc.FillRect(CRect(0, 0, 20, 20), static_cast<CBrush*>(&o)); },
         [](MemoryCanvas& c)
         {
             // The 2 x 2 image repeats from the origin, so 3,3 shows the same cell as 1,1.
             EXPECT_EQ(kBlue, c.Pixel(0, 0));
             EXPECT_EQ(kRed, c.Pixel(1, 0));
             EXPECT_EQ(kRed, c.Pixel(0, 1));
             EXPECT_EQ(kBlue, c.Pixel(3, 3));
         }},
        {"brush from a packed DIB in global memory",
         [](CGdiObject*& o)
         {
             std::vector<BYTE> dib = PackedDib();
             // A moveable block yields a handle, not an address, so it has to be locked to be
             // filled.
             HGLOBAL global = ::GlobalAlloc(GMEM_MOVEABLE, dib.size());
             memcpy(::GlobalLock(global), dib.data(), dib.size());
             ::GlobalUnlock(global);
             CBrush* brush = new CBrush;
             o = brush;
             BOOL made = brush->CreateDIBPatternBrush(global, DIB_RGB_COLORS);
             ::GlobalFree(global); // the brush keeps its own copy
             return made;
         },
         [](MemoryCanvas&, CDC& dc, CGdiObject& o) { dc.FillRect(CRect(0, 0, 20, 20), static_cast<CBrush*>(&o)); },
         [](MemoryCanvas& c)
         {
             EXPECT_EQ(kBlue, c.Pixel(2, 2));
             EXPECT_EQ(kRed, c.Pixel(3, 2));
         }},
    };
    for (const MadeObject& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGdiObject* object = nullptr;
        ASSERT_TRUE(c.make(object));
        ASSERT_NE(nullptr, object->m_hObject);
        MemoryCanvas canvas(20, 20, kWhite);
        {
            CanvasDC dc(canvas);
            // Restoring the saved state takes the object out of the DC again. GDI does not delete
            // a pen that is still selected, so this must come before the delete below.
            int saved = dc.SaveDC();
            c.draw(canvas, dc, *object);
            dc.RestoreDC(saved);
        }
        c.check(canvas);
        delete object;
    }

    // A pattern brush realigned to a new brush origin.
    CBrush pattern;
    std::vector<BYTE> dib = PackedDib();
    ASSERT_TRUE(pattern.CreateDIBPatternBrush(dib.data(), DIB_RGB_COLORS));
    EXPECT_TRUE(pattern.UnrealizeObject());
    MemoryCanvas canvas(4, 4, kWhite);
    CanvasDC dc(canvas);
    // Set before the fill, it moves the pattern one column right: x = 0 now shows image column 1,
    // red in the top row, and x = 1 shows column 0, blue.
    dc.SetBrushOrg(1, 0);
    dc.FillRect(CRect(0, 0, 4, 4), &pattern);
    EXPECT_EQ(kRed, canvas.Pixel(0, 0)); // shifted by one column
    EXPECT_EQ(kBlue, canvas.Pixel(1, 0));
}

TEST(GdiObjects, TemporaryWrappersGoWithTheirMaps)
{
    HBRUSH stock = (HBRUSH)::GetStockObject(GRAY_BRUSH);
    CGdiObject::FromHandle(stock);
    // At least one, since other wrappers may already be in the shared map when this test starts.
    EXPECT_GE((AfxGetHandleMap<CGdiObject, HGDIOBJ>().GetTemporaryCount()), 1u);
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(0u, (AfxGetHandleMap<CGdiObject, HGDIOBJ>().GetTemporaryCount()));

    // A permanent wrapper stays.
    size_t permanent = AfxGetHandleMap<CGdiObject, HGDIOBJ>().GetPermanentCount();
    {
        CBrush brush(kRed);
        EXPECT_EQ(permanent + 1, (AfxGetHandleMap<CGdiObject, HGDIOBJ>().GetPermanentCount()));
        CGdiObject::DeleteTempMap();
        // FromHandle returns the brush object itself, so clearing the temporary wrappers did not
        // touch its entry.
        EXPECT_EQ(&brush, CGdiObject::FromHandle(brush.m_hObject));
    }
    EXPECT_EQ(permanent, (AfxGetHandleMap<CGdiObject, HGDIOBJ>().GetPermanentCount()));

    HIMAGELIST raw = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    CImageList::FromHandle(raw);
    EXPECT_EQ(1u, (AfxGetHandleMap<CImageList, HIMAGELIST>().GetTemporaryCount()));
    CImageList::DeleteTempMap();
    EXPECT_EQ(0u, (AfxGetHandleMap<CImageList, HIMAGELIST>().GetTemporaryCount()));
    ImageList_Destroy(raw); // the temporary wrapper did not own it

    HMENU menu = ::CreateMenu();
    CMenu::FromHandle(menu);
    EXPECT_EQ(1u, (AfxGetHandleMap<CMenu, HMENU>().GetTemporaryCount()));
    CMenu::DeleteTempMap();
    EXPECT_EQ(0u, (AfxGetHandleMap<CMenu, HMENU>().GetTemporaryCount()));
    // Deleting the temporary wrapper left the menu itself alive, so the test has to destroy it.
    EXPECT_TRUE(::IsMenu(menu));
    ::DestroyMenu(menu);
}

TEST(Menus, LoadedFromAnInMemoryTemplateWithAHelpId)
{
    // MENUITEMTEMPLATEHEADER then items: a pop-up "File" holding "Open" (id 10), last items flagged.
    std::vector<WORD> words = {0, 0};
    auto text = [&words](const wchar_t* s)
    {
        // Template text is UTF-16 with a closing zero, one WORD per unit.
        for (; *s; ++s) words.push_back(*s);
        words.push_back(0);
    };
    // A pop-up entry has no id word: its text follows the flags at once, and then its own items.
    // MF_END marks the last item of its own level, so it appears here and again on "Open".
    words.push_back(MF_POPUP | MF_END);
    text(L"File");
    words.push_back(MF_END);
    words.push_back(10);
    text(L"Open");

    CMenu menu;
    ASSERT_TRUE(menu.LoadMenuIndirect(words.data()));
    ASSERT_EQ(1u, menu.GetMenuItemCount());
    CString title;
    menu.GetMenuString(0, title, MF_BYPOSITION);
    EXPECT_EQ(CString(_T("File")), title);
    // The submenu belongs to its parent menu, and the returned wrapper is not deleted here.
    CMenu* file = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(10u, file->GetMenuItemID(0));

    EXPECT_EQ(0u, menu.GetMenuContextHelpId());
    EXPECT_TRUE(menu.SetMenuContextHelpId(4711));
    EXPECT_EQ(4711u, menu.GetMenuContextHelpId());
    EXPECT_EQ(4711u, ::GetMenuContextHelpId(menu.m_hMenu));
}

} // namespace
