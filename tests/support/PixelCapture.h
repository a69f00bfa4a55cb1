#pragma once
// Pixels for drawing tests: a 32-bit memory canvas to draw into, and captures of real windows.
#include <windows.h>
#include <cstdint>
#include <vector>

namespace testsupport
{

// A top-down 32-bit DIB selected into a memory DC. Pixel() answers a COLORREF (RGB(r,g,b)).
class MemoryCanvas
{
public:
    MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    HDC dc() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    COLORREF Pixel(int x, int y) const;
    uint8_t Alpha(int x, int y) const;
    void Fill(COLORREF colour);
    // Number of pixels in `rect` of exactly `colour`.
    int CountColour(const RECT& rect, COLORREF colour) const;
    // Writes the canvas to a 24-bit BMP (for looking at a failure).
    bool SaveBmp(const wchar_t* path) const;
    // Writes the canvas to a PNG file (through GDI+), for pictures a test run keeps.
    bool SavePng(const wchar_t* path) const;

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    uint32_t* m_bits = nullptr;
};

// Copies what the window shows (client area) into a canvas: PrintWindow first, then a screen blit.
bool CaptureClient(HWND window, MemoryCanvas& into);
// What the screen shows in `rect` (screen coordinates), into a canvas of the rectangle's size.
bool CaptureScreen(const RECT& rect, MemoryCanvas& into);
// One pixel of a window's client area as it is on screen now.
COLORREF ClientPixel(HWND window, int x, int y);

// A screen-compatible bitmap filled with `fill`, with the rectangle `inner` (pixel coordinates) in
// `innerColour`; an empty `inner` gives a plain bitmap.
HBITMAP MakeBitmap(int width, int height, COLORREF fill, RECT inner = RECT{}, COLORREF innerColour = 0);

// Has the window paint itself into the canvas through WM_PRINTCLIENT / WM_PAINT with the canvas DC.
void PrintClient(HWND window, MemoryCanvas& into);

} // namespace testsupport
