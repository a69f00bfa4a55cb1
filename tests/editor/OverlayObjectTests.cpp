// Overlay objects on real GDI+: geometry from records, write-back, text measuring, hit tests.
#include <afxwin.h>
#include <functional>
#include "EditorTestSupport.h"
#include "editor/Carvan.h"
#include "support/WindowDriver.h"
#include "editor/CommonImageData.h"
#include "editor/CommonTextData.h"
#include "editor/GDIPlusImage.h"
#include "editor/GDIText.h"
#include "support/ProgramFolder.h"
#include <cstring>

using namespace Gdiplus;
using editortest::GdiplusTest;
using editortest::TempFolder;
using editortest::WritePng;

namespace
{
// Checks the conversion between two sets of units: records hold positions and sizes in frame
// pixels, while the image and text objects built on them hold the same values times g_fZoomX and
// g_fZoomY, cut to whole numbers. A typical test sets the zoom, fills a record, constructs an
// object from its address, changes the object and reads the record back. The zoom must be set
// before the object is built or changed, and the record must outlive the object, which keeps
// writing to it. Drawing is checked by reading single pixels from memory bitmaps.
class OverlayObjects : public GdiplusTest
{
protected:
    // The zoom factors are globals that outlast a test, so they go back to 1.0 here; otherwise a
    // test that sets no zoom would depend on which test ran before it.
    void TearDown() override
    {
        g_fZoomX = g_fZoomY = 1.0f;
        GdiplusTest::TearDown();
    }
    TempFolder m_folder;
};

// One row of inputs and expected results: zoom and record fields go in, and the last five values
// are what the constructed object must hold.
struct ImageCase
{
    float zoomX, zoomY;
    // A recordWidth of 0 marks an image that has not been placed yet, so its size comes from the
    // picture and not from the record.
    int recordX, recordY, recordWidth;
    float recordScale;
    // Expected values after the zoom. In the third row x is 33 * 0.3 = 9.9, kept as 9, and y is 15
    // * 0.7 = 10.5, kept as 10.
    int x, y, width, height;
    float scale;
};
}

TEST_F(OverlayObjects, ImageObjectTakesItsRectangleFromTheRecordAndZoom)
{
    const std::wstring file = WritePng(m_folder.Path() + L"pic.png", 400, 300, 0xFF336699);
    const ImageCase cases[] = {
        {0.5f, 0.5f, 0, 0, 0, 1.0f, 0, 0, 200, 150, 1.0f},         // a new image: its own size times the zoom
        {1.0f, 1.0f, 10, 20, 300, 0.75f, 10, 20, 300, 225, 0.75f}, // a placed image: scale times its own size
        {0.3f, 0.7f, 33, 15, 400, 1.0f, 9, 10, 120, 210, 1.0f},    // products truncated toward zero
    };
    for (const ImageCase& c : cases)
    {
        g_fZoomX = c.zoomX;
        g_fZoomY = c.zoomY;
        CCommonImageData record(file.c_str());
        record.m_nX = c.recordX;
        record.m_nY = c.recordY;
        record.m_nWidth = c.recordWidth;
        record.m_fScale = c.recordScale;
        record.m_fAlpha = 0.4f;
        CGDIPlusImage image(&record);
        SCOPED_TRACE(c.width);
        EXPECT_TRUE(image.IsLoaded());
        EXPECT_EQ(c.x, image.m_nX);
        EXPECT_EQ(c.y, image.m_nY);
        EXPECT_EQ(c.width, image.m_nWidth);
        EXPECT_EQ(c.height, image.m_nHeight);
        EXPECT_FLOAT_EQ(c.scale, image.m_fImageSize);
        EXPECT_FLOAT_EQ(0.4f, image.m_fAlpha);
        // The original size stays that of the file whatever the zoom, because later scaling starts
        // from it.
        EXPECT_EQ(400, image.m_nOrgWidth);
        EXPECT_EQ(300, image.m_nOrgHeight);
        EXPECT_EQ(c.recordWidth, record.m_nWidth); // construction leaves the record alone
    }
}

// Changes made to the object are divided by the zoom on their way to the record, so at 0.5 a move
// by 5 and 7 is stored as 10 and 14.
TEST_F(OverlayObjects, MovingOrScalingAnImageWritesTheRecordInFramePixels)
{
    const std::wstring file = WritePng(m_folder.Path() + L"pic.png", 400, 300, 0xFF336699);
    g_fZoomX = g_fZoomY = 0.5f;
    CCommonImageData record(file.c_str());
    CGDIPlusImage image(&record);
    image.Offset(5, 7);
    EXPECT_EQ(5, image.m_nX);
    EXPECT_EQ(10, record.m_nX);
    EXPECT_EQ(14, record.m_nY);
    // The record started with no width. The move stores the size too: the object is 200 x 150 at
    // this zoom, which gives 400 x 300.
    EXPECT_EQ(400, record.m_nWidth);
    EXPECT_EQ(300, record.m_nHeight);
    EXPECT_FLOAT_EQ(1.0f, record.m_fScale);

    image.SetScale(0.33f);
    EXPECT_EQ(66, image.m_nWidth);  // 400 * 0.33 * 0.5 = 66.0
    EXPECT_EQ(49, image.m_nHeight); // 300 * 0.33 * 0.5 = 49.5
    // The record is computed from the object's truncated size, not from the exact product: 49 /
    // 0.5 gives 98, where 300 * 0.33 would give 99.
    EXPECT_EQ(132, record.m_nWidth);
    EXPECT_EQ(98, record.m_nHeight);
    // The stored scale is worked out again from the stored width, and the object takes the same
    // value, so the two agree after rounding.
    EXPECT_FLOAT_EQ(132.0f / 400.0f, record.m_fScale);
    EXPECT_FLOAT_EQ(record.m_fScale, image.m_fImageSize);

    image.SetTransparency(0.25f);
    EXPECT_FLOAT_EQ(0.25f, record.m_fAlpha);
}

// The rectangle includes its left and top edges and excludes x + width and y + height: with x 10
// and width 100, column 109 is inside and 110 is outside.
TEST_F(OverlayObjects, PointsAndHandlesHitTheRightPlaces)
{
    CGDIPlusImage image;
    image.m_nX = 10;
    image.m_nY = 20;
    image.m_nWidth = 100;
    image.m_nHeight = 50;
    EXPECT_TRUE(image.PtInObject(10, 20));
    EXPECT_TRUE(image.PtInObject(109, 69));
    EXPECT_FALSE(image.PtInObject(110, 20));
    EXPECT_FALSE(image.PtInObject(10, 70));

    // Handles are numbered clockwise from the top left corner, 0 to 7, with the edge middles at
    // odd numbers; -1 means no handle. A point 3 pixels off still hits and one 4 pixels off
    // misses. Handles sit on x + width and y + height, so (110, 70) hits handle 4 although
    // PtInObject excludes it.
    struct
    {
        float zoom;
        POINT point;
        int handle;
    } cases[] = {
        {1.0f, {10, 20}, 0},  {1.0f, {60, 20}, 1},  {1.0f, {110, 20}, 2}, {1.0f, {110, 45}, 3}, {1.0f, {110, 70}, 4},
        {1.0f, {60, 70}, 5},  {1.0f, {10, 70}, 6},  {1.0f, {10, 45}, 7},  {1.0f, {13, 23}, 0},  {1.0f, {14, 20}, -1},
        {1.0f, {14, 24}, -1}, {1.0f, {60, 45}, -1}, {0.5f, {5, 10}, 0},   {0.5f, {55, 35}, 4},  {0.5f, {10, 20}, -1},
    };
    for (const auto& c : cases)
    {
        // HitTestHandle multiplies the object's rectangle by the zoom at the time of the call: at
        // 0.5 the corner (110, 70) is found at (55, 35), and the unscaled point (10, 20) no longer
        // hits.
        g_fZoomX = g_fZoomY = c.zoom;
        EXPECT_EQ(c.handle, image.HitTestHandle(c.point)) << c.point.x << "," << c.point.y << " zoom " << c.zoom;
    }
    // The first rectangle shares just the object's last pixel (109, 69); the second starts on the
    // excluded edge and so shares none.
    RECT touching = {109, 69, 200, 200}, apart = {110, 70, 200, 200};
    EXPECT_TRUE(image.IntersectsRect(&touching));
    EXPECT_FALSE(image.IntersectsRect(&apart));
}

// Resizing lays the picture on opaque black, also at its own size: a picture with one pixel not
// opaque is not kept as it is.
TEST_F(OverlayObjects, ResizeMakesTransparentPixelsOpaqueBlack)
{
    // The resized corner is compared only at size 4. At size 8 scaling may blend the corner with
    // its neighbours, so the 0 in the first row is a filler.
    const struct
    {
        ARGB fill, corner;
        int size;
        ARGB resizedFill, resizedCorner;
    } cases[] = {
        {0x00000000, 0xFFFF0000, 8, 0xFF000000, 0},
        {0x00000000, 0xFFFF0000, 4, 0xFF000000, 0xFFFF0000},
        {0xFF336699, 0x00FFFFFF, 4, 0xFF336699, 0xFF000000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.fill << " to " << std::dec << c.size);
        const std::wstring file = WritePng(m_folder.Path() + L"clear.png", 4, 4, c.fill, c.corner, 0, 0);
        CGDIPlusImage image;
        ASSERT_TRUE(image.LoadFromFile(file.c_str()));
        EXPECT_EQ(4, image.GetWidth());
        image.Resize(c.size, c.size);
        EXPECT_EQ(c.size, image.GetWidth());
        EXPECT_EQ(c.size, image.m_nHeight);
        Color pixel;
        // The last pixel is the one farthest from the differing corner at (0, 0), so it shows the
        // plain fill even after enlarging.
        image.m_pBitmap->GetPixel(c.size - 1, c.size - 1, &pixel);
        EXPECT_EQ(c.resizedFill, pixel.GetValue());
        if (c.size == 4)
        {
            image.m_pBitmap->GetPixel(0, 0, &pixel);
            EXPECT_EQ(c.resizedCorner, pixel.GetValue());
        }
    }
}

// An opaque picture loaded and resized at its own size keeps every pixel, made opaque ARGB, as the
// main window's pictures are (the two are taken by conversion rather than drawn).
TEST_F(OverlayObjects, OpaquePictureAtItsOwnSizeKeepsEveryPixel)
{
    const int width = 7, height = 5; // rows of 21 bytes, padded to 24
    // Bitmap rows are padded to a multiple of four bytes: (21 + 3) & ~3 = 24. The width of 7 is
    // chosen so that padding occurs and a reader that ignores it would shift the rows.
    const int stride = (width * 3 + 3) & ~3;
    // The headers take 14 + 40 = 54 bytes, so the file is 54 + 24 * 5 = 174 bytes. Fields not set
    // below stay 0, which for the compression field means plain pixels.
    std::string bytes(54 + stride * height, '\0');
    auto put32 = [&bytes](size_t at, uint32_t value)
    {
        memcpy(&bytes[at], &value, 4);
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The header fields by offset: 2 is the file size, 10 the start of the pixels, 14 the size of
    // the info header, 18 the width, 22 the height, 26 the planes and 28 the bits per pixel. A
    // positive height means the bottom row comes first.
    put32(2, (uint32_t)bytes.size());
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    bytes[26] = 1;
    bytes[28] = 24;
    // No two pixels share a colour, since green differs by row and red differs within a row; a
    // shifted, mirrored or swapped pixel therefore fails. Green needs no mask because 4 * 53 = 212
    // fits in a byte.
    auto colour = [](int x, int y)
    {
        return (ARGB)(0xFF000000u | ((x * 37 + y * 11) & 0xFF) << 16 | (y * 53) << 8 | (x * y * 29 & 0xFF));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const ARGB c = colour(x, y);
            char* pixel = &bytes[54 + (height - 1 - y) * stride + x * 3]; // bottom-up, blue first
            pixel[0] = (char)(c & 0xFF);
            pixel[1] = (char)(c >> 8 & 0xFF);
            pixel[2] = (char)(c >> 16 & 0xFF);
        }
    const std::wstring file = m_folder.Path() + L"opaque.bmp";
    ASSERT_TRUE(testsupport::WriteFileBytes(file, bytes));

    CGDIPlusImage image;
    ASSERT_TRUE(image.LoadFromFile(file.c_str()));
    // The first pass checks the picture as loaded. The resize at the end of that pass prepares
    // what the second pass checks.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "loaded" : "resized to its own size");
        ASSERT_EQ(width, image.GetWidth());
        ASSERT_EQ(height, image.GetHeight());
        EXPECT_EQ(PixelFormat32bppARGB, image.m_pBitmap->GetPixelFormat());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                Color pixel;
                image.m_pBitmap->GetPixel(x, y, &pixel);
                EXPECT_EQ(colour(x, y), pixel.GetValue()) << x << "," << y;
            }
        image.Resize(width, height);
    }
}

// Each axis uses its own zoom: 40 * 0.5 = 20 wide and 30 * 2 = 60 high. Here the bitmap itself has
// the scaled size, not just the object's rectangle.
TEST_F(OverlayObjects, LoadFromFileScalesByTheZoom)
{
    const std::wstring file = WritePng(m_folder.Path() + L"pic.png", 40, 30, 0xFF00FF00);
    g_fZoomX = 0.5f;
    g_fZoomY = 2.0f;
    CGDIPlusImage image;
    ASSERT_TRUE(image.LoadFromFile(file.c_str()));
    EXPECT_EQ(20, image.GetWidth());
    EXPECT_EQ(60, image.GetHeight());
    EXPECT_EQ(20, image.m_nWidth);
}

TEST_F(OverlayObjects, TextObjectIsItsMeasuredSizePlusTwo)
{
    g_fZoomX = g_fZoomY = 0.5f;
    CCommonTextData record;
    record.SetFaceName(_T("Arial"));
    CGDIText text(&record);
    EXPECT_EQ(0, text.m_nX);
    // The font height follows the zoom like any other size: the record's font size times 0.5 gives
    // 16.
    EXPECT_EQ(16, text.m_logFont.lfHeight);
    EXPECT_EQ(FW_NORMAL, text.m_logFont.lfWeight);
    EXPECT_EQ(0xFFFFFFFFu, (unsigned)text.m_crColor);

    HDC screen = GetDC(nullptr);
    RectF bounds;
    {
        // The inner block destroys the Graphics before ReleaseDC, as it must not outlive the
        // device context it draws on.
        Graphics graphics(screen);
        StringFormat format(0, 0x1000);
        graphics.MeasureString(L"Double", 6, text.m_pFont.get(), RectF(0, 0, 0, 0), &format, &bounds);
    }
    ReleaseDC(nullptr, screen);
    // Guards the next two checks: if measuring failed and gave 0, an object that failed the same
    // way would still match at a width of 2.
    EXPECT_GT(bounds.Width, 10.0f);
    // The measured size is truncated first and 2 is added afterwards, so 40.7 would give 42.
    EXPECT_EQ((int)bounds.Width + 2, text.m_nWidth);
    EXPECT_EQ((int)bounds.Height + 2, text.m_nHeight);
    EXPECT_EQ(100, record.m_nWidth); // measuring alone leaves the record

    const int shortWidth = text.m_nWidth;
    // Setting the text measures again and stores the new string, but the record keeps its old
    // width of 100. The stored size changes only with operations such as a move or a font change.
    text.SetText(_T("Double Double"));
    EXPECT_GT(text.m_nWidth, shortWidth);
    EXPECT_STREQ(L"Double Double", (LPCTSTR)record.m_strText);
    EXPECT_EQ(100, record.m_nWidth);
}

// Construction replaces a missing face in the object alone, and the record keeps the name it was
// given. Only SetLogFont writes the face back, and it writes the replacement, not the name asked
// for.
TEST_F(OverlayObjects, UnknownFaceFallsBackToArialInObjectAndRecord)
{
    CCommonTextData record;
    record.SetFaceName(_T("No Such Face Reelmill"));
    CGDIText text(&record);
    EXPECT_STREQ(L"Arial", text.m_logFont.lfFaceName);
    ASSERT_NE(nullptr, text.m_pFont);
    EXPECT_EQ(Ok, text.m_pFont->GetLastStatus());
    EXPECT_STREQ(L"No Such Face Reelmill", (LPCTSTR)record.m_strFaceName);

    LOGFONTW logFont = text.m_logFont;
    lstrcpyW(logFont.lfFaceName, L"Another Missing Face");
    logFont.lfWeight = FW_BOLD;
    logFont.lfItalic = 1;
    logFont.lfHeight = 40;
    text.SetLogFont(logFont);
    EXPECT_STREQ(L"Arial", (LPCTSTR)record.m_strFaceName);
    EXPECT_EQ(1, record.m_bBold);
    EXPECT_EQ(1, record.m_bItalic);
    // The zoom is 1.0 in this test, so the height of 40 and the measured width reach the record
    // unchanged.
    EXPECT_EQ(40, record.m_nFontSize);
    EXPECT_EQ(text.m_nWidth, record.m_nWidth);
    EXPECT_EQ(FontStyleBold | FontStyleItalic, text.m_pFont->GetStyle());
}

TEST_F(OverlayObjects, TextMovesColoursAndVerticalPositionReachTheRecord)
{
    g_fZoomX = g_fZoomY = 0.5f;
    CCommonTextData record;
    record.SetFaceName(_T("Arial"));
    CGDIText text(&record);
    text.Offset(10, 20);
    EXPECT_EQ(20, record.m_nX);
    EXPECT_EQ(40, record.m_nY);
    // Unlike SetText, a move stores the measured width, doubled here by dividing by 0.5.
    EXPECT_EQ(text.m_nWidth * 2, record.m_nWidth);
    text.SetColor(RGB(10, 20, 30));
    EXPECT_EQ(RGB(10, 20, 30), record.m_crColor);
    Color brush;
    text.m_brush.GetColor(&brush);
    // COLORREF holds red in its low byte while GDI+ ARGB holds blue there, so this check fails if
    // the colour reaches the brush without conversion.
    EXPECT_EQ(Color::MakeARGB(255, 10, 20, 30), brush.GetValue());
    text.UpdateVerticalPos(200);
    // The vertical position is a fraction of the height passed in: the object's y of 20 over 200
    // gives 0.1.
    EXPECT_FLOAT_EQ(0.1f, record.m_fVerticalPos);
    text.SetFontHeight(24);
    EXPECT_EQ(48, record.m_nFontSize);
}

namespace
{
// A white screen-compatible bitmap in a memory DC, for a canvas to draw into.
struct WhiteTarget
{
    // The bitmap is made compatible with the screen, not with the new memory DC, which starts with
    // a monochrome 1 x 1 bitmap and would yield a monochrome target.
    explicit WhiteTarget(int size)
    {
        HDC screen = GetDC(nullptr);
        memory = CreateCompatibleDC(screen);
        target = CreateCompatibleBitmap(screen, size, size);
        ReleaseDC(nullptr, screen);
        previous = SelectObject(memory, target);
        Dc()->FillSolidRect(0, 0, size, size, RGB(255, 255, 255));
    }
    // The old bitmap is selected back first, because GDI does not delete a bitmap that is still
    // selected into a device context.
    ~WhiteTarget()
    {
        SelectObject(memory, previous);
        DeleteObject(target);
        DeleteDC(memory);
    }
    // FromHandle returns a temporary wrapper owned by MFC, so it is fetched for each use and
    // neither stored nor deleted.
    CDC* Dc() const { return CDC::FromHandle(memory); }
    HDC memory;
    HBITMAP target;
    HGDIOBJ previous;
};
} // namespace

TEST_F(OverlayObjects, CanvasDrawsItsBitmapIntoADeviceContext)
{
    CCarvan canvas;
    ASSERT_TRUE(canvas.Create(CSize(20, 10)));
    EXPECT_TRUE(canvas.IsValid());
    canvas.Clear(0xFF102030);
    WhiteTarget target(30);
    canvas.Draw(target.Dc());
    // (19, 9) is the last pixel of the 20 x 10 canvas; (20, 9) lies just past it and must keep the
    // target's white.
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), GetPixel(target.memory, 19, 9));
    EXPECT_EQ(RGB(255, 255, 255), GetPixel(target.memory, 20, 9));
}

// Every pixel lands in its place, rows padded or not, top row first.
TEST_F(OverlayObjects, CanvasDrawsEveryPixelInPlace)
{
    auto colour = [](int x, int y)
    {
        return RGB(x * 31 & 0xFF, y * 47 & 0xFF, (x + y) * 13 & 0xFF);
    };
    // At three bytes a pixel, a width of 7 gives rows of 21 bytes that need padding to 24, and a
    // width of 8 gives 24 with none. The 1 x 1 canvas is the smallest case.
    for (const SIZE size : {SIZE{7, 5}, SIZE{8, 3}, SIZE{1, 1}})
    {
        SCOPED_TRACE(size.cx);
        CCarvan canvas;
        ASSERT_TRUE(canvas.Create(size));
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x)
            {
                const COLORREF c = colour(x, y);
                canvas.m_pBitmap->SetPixel(x, y, Color(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
        WhiteTarget target(10);
        canvas.Draw(target.Dc());
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) EXPECT_EQ(colour(x, y), GetPixel(target.memory, x, y)) << x << "," << y;
        // The pixels just right of and just below the canvas must stay white, which shows that the
        // drawing does not spill over.
        EXPECT_EQ(RGB(255, 255, 255), GetPixel(target.memory, size.cx, 0));
        EXPECT_EQ(RGB(255, 255, 255), GetPixel(target.memory, 0, size.cy));
    }
}

namespace
{
// Runs `act` on a worker thread, as a modal message box would block the caller; returns the
// text of a message box that opened meanwhile (dismissed at once), empty when none did.
std::wstring MessageBoxDuring(const std::function<void()>& act)
{
    // The thread gets only a pointer to `act`. That holds because this function does not return
    // before the wait below reports the thread's end.
    HANDLE worker = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD
        {
            (*static_cast<const std::function<void()>*>(p))();
            return 0;
        },
        const_cast<std::function<void()>*>(&act), 0, nullptr);
    std::wstring text;
    // The wait doubles as the polling interval: every 50 ms without an end of the thread leads to
    // one look for a message box, and the loop stops once `act` has returned.
    while (WaitForSingleObject(worker, 50) == WAIT_TIMEOUT)
    {
        testsupport::MessageBoxInfo box = testsupport::WaitForMessageBox(GetCurrentProcessId(), 0);
        if (box.window == nullptr) continue;
        // A box can be found before its text is filled in, so a box without text is looked up
        // again with the long timeout.
        if (box.text.empty())
            box = testsupport::WaitForMessageBox(GetCurrentProcessId(), testsupport::kHarnessTimeoutMs); // its text
        // If several boxes open one after another, the text of the last one is returned.
        text = box.text;
        testsupport::DismissMessageBox(box);
    }
    CloseHandle(worker);
    return text;
}

// Writes 12 bytes that no image decoder accepts and returns the path, so that the call can stand
// inside another expression. CREATE_NEW requires that the file does not exist yet.
std::wstring WriteBrokenImage(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(file, "not an image", 12, &wrote, nullptr);
    CloseHandle(file);
    return path;
}
} // namespace

// The general image holder: an undecodable file is a 0 x 0 image, shown as opaque black.
TEST_F(OverlayObjects, UndecodableFileGivesAZeroSizeImageThatResizesToBlack)
{
    const std::wstring path = WriteBrokenImage(m_folder.Path() + L"broken.png");
    CGDIPlusImage image;
    BOOL result = FALSE;
    EXPECT_EQ(L"", MessageBoxDuring([&] { result = image.LoadFromFile(path.c_str()); }));
    // The load reports success even though nothing could be decoded, so callers must look at the
    // size to tell. `result` is read only after the worker has ended.
    EXPECT_TRUE(result);
    EXPECT_EQ(0, image.GetWidth());
    EXPECT_EQ(0, image.m_nWidth);
    EXPECT_EQ(0, image.m_nHeight);
    image.Resize(6, 4);
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(6, image.GetWidth());
    EXPECT_EQ(4, image.m_nHeight);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
        {
            Color pixel;
            image.m_pBitmap->GetPixel(x, y, &pixel);
            EXPECT_EQ(0xFF000000u, pixel.GetValue()) << x << "," << y;
        }
    // A later good file replaces the 0 x 0 image as usual.
    const std::wstring good = WritePng(m_folder.Path() + L"good.png", 4, 2, 0xFF00FF00);
    ASSERT_TRUE(image.LoadFromFile(good.c_str()));
    EXPECT_EQ(4, image.GetWidth());
}

// An overlay image keeps its error: the user chose that file for the movie.
TEST_F(OverlayObjects, OverlayFromAnUndecodableFileShowsTheLoadError)
{
    CCommonImageData record(WriteBrokenImage(m_folder.Path() + L"broken.png").c_str());
    // Starts as true so that the final false can come only from the lambda having run and set it.
    bool loaded = true;
    EXPECT_EQ(L"Load Image Error!", MessageBoxDuring(
                                        [&]
                                        {
                                            // The load happens in the constructor, so the whole
                                            // object is built on the worker, where the error box
                                            // cannot block the test.
                                            CGDIPlusImage image(&record);
                                            loaded = image.IsLoaded() != FALSE;
                                        }));
    EXPECT_FALSE(loaded);
}

TEST_F(OverlayObjects, PngResourceLoadsAtItsOwnSize)
{
    g_fZoomX = g_fZoomY = 0.5f; // resources ignore the zoom
    CGDIPlusImage image;
    // Relies on a PNG resource numbered 300 in the test program, 3 x 2 pixels in size, with opaque
    // blue as its last pixel.
    ASSERT_TRUE(image.LoadFromResource(300, _T("PNG")));
    EXPECT_EQ(3, image.GetWidth());
    EXPECT_EQ(2, image.GetHeight());
    EXPECT_EQ(3, image.m_nWidth);
    Color pixel;
    image.m_pBitmap->GetPixel(2, 1, &pixel);
    EXPECT_EQ(0xFF0000FFu, pixel.GetValue());
    EXPECT_FALSE(image.LoadFromResource(301, _T("PNG"))); // no such resource: no message, nothing held
    EXPECT_FALSE(image.IsLoaded());
}

TEST_F(OverlayObjects, OutlineAndGdiPreviewDrawIntoADeviceContext)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 200, 100);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(memory, target);
    CDC* dc = CDC::FromHandle(memory);
    dc->FillSolidRect(0, 0, 200, 100, RGB(0, 0, 0));

    CGDIPlusImage frame;
    frame.m_nX = 10;
    frame.m_nY = 10;
    frame.m_nWidth = 50;
    frame.m_nHeight = 30;
    frame.DrawOutline(dc, 0, 0);
    EXPECT_EQ(RGB(0xDD, 0xDD, 0xDD), GetPixel(memory, 30, 10));
    // The right edge is drawn at x + width = 60, one column past the last one PtInObject counts as
    // inside. The next check shows that the interior is not filled.
    EXPECT_EQ(RGB(0xDD, 0xDD, 0xDD), GetPixel(memory, 60, 25));
    EXPECT_EQ(RGB(0, 0, 0), GetPixel(memory, 30, 25));

    CCommonTextData record;
    record.SetFaceName(_T("Arial"));
    record.m_crColor = RGB(255, 0, 0);
    CGDIText text(&record);
    const COLORREF before = dc->GetTextColor();
    text.DrawGDI(dc, 100, 50);
    // DrawGDI must put back the text colour it changes, as the device context belongs to the
    // caller.
    EXPECT_EQ(before, dc->GetTextColor());
    // Only pure red pixels count, since smoothing can blend the edges of letters; a low threshold
    // of 10 avoids depending on the exact glyph shapes.
    int red = 0;
    for (int y = 50; y < 100; ++y)
        for (int x = 100; x < 200; ++x) red += GetPixel(memory, x, y) == RGB(255, 0, 0);
    EXPECT_GT(red, 10);
    SelectObject(memory, previous);
    DeleteObject(target);
    DeleteDC(memory);
}

TEST_F(OverlayObjects, SelectionFrameIsDashedYellow)
{
    Bitmap bitmap(100, 60, PixelFormat32bppARGB);
    Graphics graphics(&bitmap);
    // A fully transparent background makes the gaps between dashes read as exactly 0.
    graphics.Clear(Color(0));
    CGDIPlusImage image;
    image.m_nX = 10;
    image.m_nY = 10;
    image.m_nWidth = 80;
    image.m_nHeight = 40;
    image.DrawSelection(&graphics);
    // Walks along the top edge of the frame. A pixel is counted only if it is exactly yellow or
    // exactly clear; a blended one adds 0 to either count.
    int yellow = 0, clear = 0;
    for (int x = 10; x < 90; ++x)
    {
        Color pixel;
        bitmap.GetPixel(x, 10, &pixel);
        (pixel.GetValue() == 0xFFFFFF00 ? yellow : clear) += pixel.GetValue() == 0 || pixel.GetValue() == 0xFFFFFF00;
    }
    EXPECT_GT(yellow, 20);
    EXPECT_GT(clear, 5); // dashes leave gaps
}

TEST_F(OverlayObjects, ObjectsKnowTheirRunTimeClasses)
{
    // MFC looks the class up by its name as text, so renaming the class breaks this call without a
    // compile error. The caller owns the returned object.
    CObject* created = CRuntimeClass::CreateObject("CMyBaseObject");
    ASSERT_NE(nullptr, created);
    EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CMyBaseObject)));
    // MFC gives classes that are only dynamically creatable the schema 0xFFFF, so 0 shows that
    // this one is declared as serializable with schema 0.
    EXPECT_EQ(0u, RUNTIME_CLASS(CMyBaseObject)->m_wSchema);
    delete created;
    CGDIPlusImage image;
    EXPECT_TRUE(image.IsKindOf(RUNTIME_CLASS(CMyBaseObject)));
    EXPECT_FALSE(image.IsKindOf(RUNTIME_CLASS(CGDIText)));
}
