// The overlay composer on real GDI+: the raw file's size, byte order, crop mapping, alpha and
// names.
#include <afx.h>
#include <cstdint>
#include <algorithm>
#include <vector>
#include "EditorTestSupport.h"
#include "core/AppSetting.h"
#include "editor/WatermarkComposer.h"

using editortest::GdiplusTest;
using editortest::TempFolder;
using editortest::WritePng;

namespace
{
// Drives ComposeWatermarkOverlay and GetTempImagePath against real files and checks the bytes they
// leave on disk. The fixture points the global output folder at a temporary one, so the numbering
// of overlay files starts from 0 in each test. A test sizes the canvas with SetCanvas, adds images
// or text to m_source, composes, then reads the file named in m_strOverlayFile back through
// ReadAll and PixelAt. The output folder and the zoom factors are globals shared with the
// composer; only the folder is put back afterwards.
class Composer : public GdiplusTest
{
protected:
    void SetUp() override
    {
        GdiplusTest::SetUp();
        // The old folder must be saved before the next line overwrites it, since TearDown restores
        // the global from this copy.
        lstrcpyW(m_savedFolder, g_appSetting.m_szOutputFolder);
        lstrcpyW(g_appSetting.m_szOutputFolder, m_folder.Path().c_str());
    }
    void TearDown() override
    {
        lstrcpyW(g_appSetting.m_szOutputFolder, m_savedFolder);
        GdiplusTest::TearDown();
    }
    // Gives an empty vector when the file can't be opened, so a size assertion placed before any
    // indexing turns a missing file into a plain test failure.
    static std::vector<uint8_t> ReadAll(const CString& path)
    {
        std::vector<uint8_t> bytes;
        HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return bytes;
        bytes.resize(GetFileSize(file, nullptr));
        DWORD read = 0;
        ReadFile(file, bytes.data(), (DWORD)bytes.size(), &read, nullptr);
        // Keeps only the bytes really read, so a short or failed read shows up as a wrong size and
        // not as trailing zeros.
        bytes.resize(read);
        CloseHandle(file);
        return bytes;
    }
    // Joins four bytes stored blue, green, red, alpha into 0xAARRGGBB, the form of the colours
    // given to WritePng. For width 640, pixel (639, 479) starts at (479 * 640 + 639) * 4 =
    // 1228796, the last four bytes of a 640x480 file. There is no bounds check. Alpha is widened
    // before its shift because 0xFF << 24 doesn't fit a signed int.
    static uint32_t PixelAt(const std::vector<uint8_t>& bytes, int width, int x, int y)
    {
        size_t offset = ((size_t)y * width + x) * 4;
        return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | (uint32_t)bytes[offset + 3] << 24;
    }
    void SetCanvas(int width, int height)
    {
        m_source.m_nOverlayCanvasWidth = m_source.m_nWidth = width;
        m_source.m_nOverlayCanvasHeight = m_source.m_nHeight = height;
        m_source.m_bWatermarkEnabled = TRUE;
    }
    TempFolder m_folder;
    struCOverlaySource m_source;
    wchar_t m_savedFolder[APP_SETTING_TEXT_CHARS];
};
}

TEST_F(Composer, NoOverlaysGiveAnAllZeroFileAtTheOutputSize)
{
    SetCanvas(720, 576);
    ASSERT_TRUE(ComposeWatermarkOverlay(&m_source, 640, 480, FALSE));
    EXPECT_STREQ((m_folder.Path() + L"Temp_image_0.Data").c_str(), (LPCTSTR)m_source.m_strOverlayFile);
    const std::vector<uint8_t> bytes = ReadAll(m_source.m_strOverlayFile);
    // 640 * 480 * 4: the size follows the output arguments, not the 720x576 canvas.
    ASSERT_EQ(1228800u, bytes.size());
    EXPECT_EQ(bytes.end(), std::find_if(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; }));
    EXPECT_FLOAT_EQ(1.0f, g_fZoomX);
    EXPECT_FLOAT_EQ(1.0f, g_fZoomY);
}

TEST_F(Composer, OpaqueRedPixelIsBlueGreenRedAlphaInTheTopRow)
{
    SetCanvas(640, 480);
    g_fZoomX = g_fZoomY = 0.5f; // left by an edit panel; the composer works in frame pixels
    m_source.m_overlayImages.Add(
        new CCommonImageData(WritePng(m_folder.Path() + L"red.png", 1, 1, 0xFFFF0000).c_str()));
    auto* bottom = new CCommonImageData(WritePng(m_folder.Path() + L"blue.png", 1, 1, 0xFF0000FF).c_str());
    bottom->m_nX = 639;
    bottom->m_nY = 479;
    m_source.m_overlayImages.Add(bottom);
    ASSERT_TRUE(ComposeWatermarkOverlay(&m_source, 640, 480, FALSE));
    const std::vector<uint8_t> bytes = ReadAll(m_source.m_strOverlayFile);
    ASSERT_EQ(640u * 480 * 4, bytes.size());
    EXPECT_EQ(0x00, bytes[0]);
    EXPECT_EQ(0x00, bytes[1]);
    EXPECT_EQ(0xFF, bytes[2]);
    EXPECT_EQ(0xFF, bytes[3]);
    // The neighbours to the right and below stay clear, so a 1x1 image covers exactly one pixel.
    EXPECT_EQ(0u, PixelAt(bytes, 640, 1, 0));
    EXPECT_EQ(0u, PixelAt(bytes, 640, 0, 1));
    EXPECT_EQ(0xFF0000FFu, PixelAt(bytes, 640, 639, 479)); // the last row is last in the file
}

TEST_F(Composer, CropMapsTheSourceRectangleOntoTheWholeOutput)
{
    // A marker at canvas (8, 0), the crop's top-left corner, and one at (704, 0), just outside.
    const std::wstring path = m_folder.Path() + L"markers.png";
    {
        Gdiplus::Bitmap markers(720, 576, PixelFormat32bppARGB);
        markers.SetPixel(8, 0, Gdiplus::Color(0xFF00FF00));
        // The crop's right edge is exclusive: 712 - 8 = 704, one past the last output column, 703.
        markers.SetPixel(712, 0, Gdiplus::Color(0xFFFF0000));
        CLSID png;
        ASSERT_TRUE(editortest::PngEncoder(png));
        ASSERT_EQ(Gdiplus::Ok, markers.Save(path.c_str(), &png, nullptr));
    }
    SetCanvas(720, 576);
    m_source.m_overlayImages.Add(new CCommonImageData(path.c_str()));
    // 704 wide, like the output, so the mapping is a pure shift: canvas x 8 lands on output x 0.
    m_source.m_rcCrop = {8, 0, 712, 576};
    m_source.m_bCropped = TRUE;

    ASSERT_TRUE(ComposeWatermarkOverlay(&m_source, 704, 576, TRUE));
    std::vector<uint8_t> cropped = ReadAll(m_source.m_strOverlayFile);
    ASSERT_EQ(704u * 576 * 4, cropped.size());
    EXPECT_EQ(0xFF00FF00u, PixelAt(cropped, 704, 0, 0));
    EXPECT_EQ(0u, PixelAt(cropped, 704, 703, 0)); // canvas x 711; the red marker at 712 is cut off
    // Still clear at 8, which shows that the marker moved and wasn't drawn a second time at its
    // canvas position.
    EXPECT_EQ(0u, PixelAt(cropped, 704, 8, 0));

    // m_bCropped is still TRUE here; passing FALSE is what brings back the whole canvas. The first
    // file still exists, so this one gets number 1.
    ASSERT_TRUE(ComposeWatermarkOverlay(&m_source, 720, 576, FALSE));
    std::vector<uint8_t> whole = ReadAll(m_source.m_strOverlayFile);
    EXPECT_STREQ((m_folder.Path() + L"Temp_image_1.Data").c_str(), (LPCTSTR)m_source.m_strOverlayFile);
    EXPECT_EQ(0u, PixelAt(whole, 720, 0, 0));
    EXPECT_EQ(0xFF00FF00u, PixelAt(whole, 720, 8, 0));
    EXPECT_EQ(0xFFFF0000u, PixelAt(whole, 720, 712, 0));
}

TEST_F(Composer, HalfAlphaImageGivesAlphaNearHalf)
{
    SetCanvas(64, 64);
    auto* image = new CCommonImageData(WritePng(m_folder.Path() + L"white.png", 16, 16, 0xFFFFFFFF).c_str());
    image->m_fAlpha = 0.5f;
    m_source.m_overlayImages.Add(image);
    ASSERT_TRUE(ComposeWatermarkOverlay(&m_source, 64, 64, FALSE));
    const std::vector<uint8_t> bytes = ReadAll(m_source.m_strOverlayFile);
    const uint32_t pixel = PixelAt(bytes, 64, 8, 8);
    // Half of 255 is 127.5; the tolerance accepts 126 to 130, leaving room for rounding.
    EXPECT_NEAR(128, (int)(pixel >> 24), 2);
    EXPECT_EQ(0u, PixelAt(bytes, 64, 20, 20));
}

TEST_F(Composer, TextDrawsInsideItsBoxOnly)
{
    SetCanvas(320, 240);
    auto* text = new CCommonTextData;
    text->SetRect(40, 60, 100, 20);
    text->SetFaceName(_T("Arial"));
    text->SetText(_T("WWWW"));
    text->m_nFontSize = 40;
    text->m_crColor = RGB(255, 255, 0);
    m_source.m_overlayTexts.Add(text);
    ASSERT_TRUE(ComposeWatermarkOverlay(&m_source, 320, 240, FALSE));
    const std::vector<uint8_t> bytes = ReadAll(m_source.m_strOverlayFile);
    int inside = 0, outside = 0;
    for (int y = 0; y < 240; ++y)
    {
        for (int x = 0; x < 320; ++x)
        {
            const bool inBox = x >= 40 && x < 200 && y >= 60 && y < 120;
            // Any alpha above zero counts, so even a faint smoothed edge outside the box fails the
            // test.
            if (PixelAt(bytes, 320, x, y) >> 24) (inBox ? inside : outside)++;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(0, outside);
}

TEST_F(Composer, TheNextFreeNumberNamesTheFile)
{
    for (const wchar_t* name : {L"Temp_image_0.Data", L"Temp_image_1.Data"})
    {
        // CREATE_NEW fails if the name is already taken. The files stay empty: their existence
        // alone makes the number used.
        HANDLE file = CreateFileW((m_folder.Path() + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        CloseHandle(file);
    }
    EXPECT_STREQ((m_folder.Path() + L"Temp_image_2.Data").c_str(), (LPCTSTR)GetTempImagePath());

    // A folder setting without its backslash gets one, in the setting itself.
    std::wstring bare = m_folder.Path();
    bare.pop_back();
    lstrcpyW(g_appSetting.m_szOutputFolder, bare.c_str());
    // Still 2 on the second call, because asking for a name doesn't create the file.
    EXPECT_STREQ((m_folder.Path() + L"Temp_image_2.Data").c_str(), (LPCTSTR)GetTempImagePath());
    EXPECT_STREQ(m_folder.Path().c_str(), g_appSetting.m_szOutputFolder);
}

TEST_F(Composer, FailuresLeaveNoFileAndTheOldNameInPlace)
{
    m_source.m_strOverlayFile = _T("previous");
    SetCanvas(0, 0); // overlays never placed in the editor
    EXPECT_FALSE(ComposeWatermarkOverlay(&m_source, 64, 64, FALSE));
    // A valid canvas again, so that the zero output width is the only reason for the next failure.
    SetCanvas(64, 64);
    EXPECT_FALSE(ComposeWatermarkOverlay(&m_source, 0, 48, FALSE));
    // An output folder that does not exist: nothing can be written.
    lstrcpyW(g_appSetting.m_szOutputFolder, (m_folder.Path() + L"missing\\").c_str());
    EXPECT_FALSE(ComposeWatermarkOverlay(&m_source, 64, 64, FALSE));
    EXPECT_STREQ(L"previous", (LPCTSTR)m_source.m_strOverlayFile);
    WIN32_FIND_DATAW found;
    // Looks in the fixture's own folder, where the first two calls would have written.
    HANDLE search = FindFirstFileW((m_folder.Path() + L"Temp_image_*").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, search);
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
}
