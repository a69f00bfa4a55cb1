#pragma once
// GDI+ for the overlay tests, and small image files written with GDI+ itself.
#include <windows.h>
#include <gdiplus.h>
#include <string>
#include <gtest/gtest.h>

namespace editortest
{
// Starts GDI+ for the duration of a test.
class GdiplusTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    ULONG_PTR m_token = 0;
};

// A fresh folder under the temporary folder, removed with its files at destruction.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    const std::wstring& Path() const { return m_path; } // ends with a backslash
private:
    std::wstring m_path;
};

// The PNG encoder of GDI+.
bool PngEncoder(CLSID& clsid);

// Writes a PNG of width x height filled with one ARGB colour; `marker` (if not 0) paints the
// pixel (markerX, markerY).
std::wstring WritePng(const std::wstring& path, int width, int height, Gdiplus::ARGB fill, Gdiplus::ARGB marker = 0,
                      int markerX = 0, int markerY = 0);
} // namespace editortest
