/*
 * Gives tests a GDI+ session, a scratch folder and PNG files with known pixels. WritePng finds its
 * encoder through PngEncoder, and both need GDI+ running, as it is between SetUp and TearDown of
 * GdiplusTest. Bitmaps must be gone before the shutdown.
 */
#include "EditorTestSupport.h"
#include <vector>

using namespace Gdiplus;

namespace editortest
{
void GdiplusTest::SetUp()
{
    GdiplusStartupInput input;
    ASSERT_EQ(Ok, GdiplusStartup(&m_token, &input, nullptr));
}

void GdiplusTest::TearDown() { GdiplusShutdown(m_token); }

TempFolder::TempFolder()
{
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The seed only varies the starting number. CreateDirectoryW fails on an existing name, so the
    // loop counts up until a folder is newly made.
    for (unsigned n = GetTickCount() ^ GetCurrentProcessId();; ++n)
    {
        std::wstring candidate = std::wstring(base) + L"overlay-test-" + std::to_wstring(n);
        if (CreateDirectoryW(candidate.c_str(), nullptr))
        {
            m_path = candidate + L"\\";
            return;
        }
    }
}

TempFolder::~TempFolder()
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((m_path + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE)
    {
        do {
            // RemoveDirectoryW takes only empty folders, so a subfolder with content stays.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                DeleteFileW((m_path + found.cFileName).c_str());
            else if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L".."))
                RemoveDirectoryW((m_path + found.cFileName).c_str());
        } while (FindNextFileW(search, &found));
        // An open search handle could keep the folder from being removed.
        FindClose(search);
    }
    RemoveDirectoryW(m_path.c_str());
}

bool PngEncoder(CLSID& clsid)
{
    UINT count = 0, size = 0;
    GetImageEncodersSize(&count, &size);
    // The size is in bytes and covers more than the structures, as the strings they point to share
    // the buffer.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(buffer.data());
    GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i)
    {
        if (wcscmp(codecs[i].MimeType, L"image/png") == 0)
        {
            clsid = codecs[i].Clsid;
            return true;
        }
    }
    return false;
}

std::wstring WritePng(const std::wstring& path, int width, int height, ARGB fill, ARGB marker, int markerX, int markerY)
{
    Bitmap bitmap(width, height, PixelFormat32bppARGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, Color(fill));
    // Zero means no marker, so transparent black cannot be painted.
    if (marker != 0) bitmap.SetPixel(markerX, markerY, Color(marker));
    CLSID png;
    EXPECT_TRUE(PngEncoder(png));
    EXPECT_EQ(Ok, bitmap.Save(path.c_str(), &png, nullptr));
    return path;
}
} // namespace editortest
