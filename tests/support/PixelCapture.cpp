/*
 * Gives drawing tests pixels they can read, count and save. MemoryCanvas owns a memory DC and the
 * bitmap selected into it; GDI draws through the DC while the methods read and write the same
 * memory through m_bits. GDI may hold drawing back in a batch, so direct access to the bits comes
 * after a GdiFlush. The capture functions fill a canvas that the caller has already made large
 * enough.
 */
#include "support/PixelCapture.h"
#include <gdiplus.h>
#include <cstdio>

namespace testsupport
{

MemoryCanvas::MemoryCanvas(int width, int height, COLORREF fill) : m_width(width), m_height(height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // With row 0 at the top and 32-bit pixels, which need no row padding, pixel (x, y) is simply
    // m_bits[y * m_width + x].
    info.bmiHeader.biHeight = -height; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_dc = ::CreateCompatibleDC(nullptr);
    m_bitmap = ::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<uint32_t*>(bits);
    m_oldBitmap = ::SelectObject(m_dc, m_bitmap);
    Fill(fill);
}

// The old bitmap goes back in first, because a bitmap still selected into a DC cannot be deleted.
MemoryCanvas::~MemoryCanvas()
{
    ::SelectObject(m_dc, m_oldBitmap);
    ::DeleteObject(m_bitmap);
    ::DeleteDC(m_dc);
}

// Outside the canvas the answer is CLR_INVALID. The memory holds red in the high colour byte and a
// COLORREF in the low one: 0x00FF8000 becomes RGB(255, 128, 0), which is 0x000080FF.
COLORREF MemoryCanvas::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
    ::GdiFlush();
    const uint32_t v = m_bits[y * m_width + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Unlike Pixel, this has no range check: x and y must lie inside the canvas.
uint8_t MemoryCanvas::Alpha(int x, int y) const
{
    ::GdiFlush();
    return static_cast<uint8_t>(m_bits[y * m_width + x] >> 24);
}

// Leaves the top byte of each pixel 0, so Alpha answers 0 until something drawn later writes
// there.
void MemoryCanvas::Fill(COLORREF colour)
{
    ::GdiFlush();
    const uint32_t v = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
    for (int i = 0; i < m_width * m_height; ++i) m_bits[i] = v;
}

// The right and bottom edges are excluded, as usual for a RECT, and parts of it outside the canvas
// match no RGB colour.
int MemoryCanvas::CountColour(const RECT& rect, COLORREF colour) const
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (Pixel(x, y) == colour) ++count;
    return count;
}

bool MemoryCanvas::SaveBmp(const wchar_t* path) const
{
    ::GdiFlush();
    FILE* f = _wfopen(path, L"wb");
    if (!f) return false;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes of pixels and
    // rowBytes 16.
    const int rowBytes = (m_width * 3 + 3) & ~3;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof ih;
    fh.bfSize = fh.bfOffBits + rowBytes * m_height;
    ih.biSize = sizeof ih;
    ih.biWidth = m_width;
    ih.biHeight = m_height;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    fwrite(&fh, sizeof fh, 1, f);
    fwrite(&ih, sizeof ih, 1, f);
    std::vector<uint8_t> row(rowBytes, 0);
    // A positive biHeight means the bottom row comes first in the file, hence the loop from the
    // last row up.
    for (int y = m_height - 1; y >= 0; --y)
    {
        for (int x = 0; x < m_width; ++x)
        {
            const uint32_t v = m_bits[y * m_width + x];
            row[x * 3] = v & 0xFF;
            row[x * 3 + 1] = (v >> 8) & 0xFF;
            row[x * 3 + 2] = (v >> 16) & 0xFF;
        }
        fwrite(row.data(), 1, row.size(), f);
    }
    fclose(f);
    return true;
}

bool MemoryCanvas::SavePng(const wchar_t* path) const
{
    ::GdiFlush();
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, NULL) != Gdiplus::Ok) return false;
    bool saved = false;
    {
        // The bitmap borrows m_bits without copying, and the inner block destroys it before
        // GdiplusShutdown, as GDI+ requires. The RGB format ignores the top byte, so its zeros do
        // not make the picture transparent.
        Gdiplus::Bitmap bitmap(m_width, m_height, m_width * 4, PixelFormat32bppRGB, reinterpret_cast<BYTE*>(m_bits));
        const CLSID pngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
        saved = bitmap.Save(path, &pngEncoder, NULL) == Gdiplus::Ok;
    }
    Gdiplus::GdiplusShutdown(token);
    return saved;
}

bool CaptureScreen(const RECT& rect, MemoryCanvas& into)
{
    HDC screen = ::GetDC(NULL);
    const BOOL ok =
        ::BitBlt(into.dc(), 0, 0, rect.right - rect.left, rect.bottom - rect.top, screen, rect.left, rect.top, SRCCOPY);
    ::ReleaseDC(NULL, screen);
    return ok != FALSE;
}

// Pending painting is done first so that the capture does not show stale content.
bool CaptureClient(HWND window, MemoryCanvas& into)
{
    ::UpdateWindow(window);
    if (::PrintWindow(window, into.dc(), PW_CLIENTONLY)) return true;
    HDC source = ::GetDC(window);
    const BOOL ok = ::BitBlt(into.dc(), 0, 0, into.width(), into.height(), source, 0, 0, SRCCOPY);
    ::ReleaseDC(window, source);
    return ok != FALSE;
}

void PrintClient(HWND window, MemoryCanvas& into)
{
    ::SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(into.dc()),
                   PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
}

// The caller owns the result and frees it with DeleteObject. The bitmap is made compatible with
// the screen DC because a fresh memory DC would give a monochrome one.
HBITMAP MakeBitmap(int width, int height, COLORREF fill, RECT inner, COLORREF innerColour)
{
    HDC screen = ::GetDC(NULL);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    HDC dc = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    HBRUSH brush = ::CreateSolidBrush(fill);
    RECT all = {0, 0, width, height};
    ::FillRect(dc, &all, brush);
    ::DeleteObject(brush);
    if (!::IsRectEmpty(&inner))
    {
        brush = ::CreateSolidBrush(innerColour);
        ::FillRect(dc, &inner, brush);
        ::DeleteObject(brush);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(NULL, screen);
    return bitmap;
}

COLORREF ClientPixel(HWND window, int x, int y)
{
    HDC dc = ::GetDC(window);
    const COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return colour;
}

} // namespace testsupport
