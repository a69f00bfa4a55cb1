// CCeXDib - a device-independent bitmap kept in memory (header, colour table and bottom-up pixel
// rows in one allocation), in which the drawing manager generates its 8-bit textures. Drawing goes
// through a DIB section and memory DC made on the first Draw and kept until the bitmap changes.
#pragma once
#include <windows.h>

class CCeXDib
{
public:
    CCeXDib();
    virtual ~CCeXDib();
    CCeXDib(const CCeXDib&) = delete;
    CCeXDib& operator=(const CCeXDib&) = delete;

    // Replaces the bitmap; answers the buffer, or nothing when the size is empty, too large or
    // the allocation fails.
    void* Create(int width, int height, WORD bitCount);
    void SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue);
    // Moves every colour-table entry percent (at most 100) of the way towards colour.
    void BlendPalette(COLORREF colour, int percent);
    // Writes the index byte at column x of picture row y (row 0 on top); outside positions are ignored.
    void SetPixelIndex(int x, int y, BYTE index);
    void Fill(BYTE value);
    BYTE* GetBits();
    const BYTE* GetBits() const { return const_cast<CCeXDib*>(this)->GetBits(); }
    DWORD GetRowLength() const { return m_rowLength; }
    int GetWidth() const { return m_header.biWidth; }
    int GetHeight() const { return m_header.biHeight; }
    RGBQUAD GetPaletteEntry(int index) const;
    // Copies the whole bitmap to (x, y) of hdc.
    void Draw(HDC hdc, int x, int y);
    void Destroy();

private:
    void ReleaseSection();
    RGBQUAD* Palette() const;

    BYTE* m_buffer = nullptr;
    BITMAPINFOHEADER m_header = {};
    DWORD m_rowLength = 0;
    int m_paletteSize = 0;
    HDC m_memDC = nullptr;
    HBITMAP m_section = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    void* m_sectionBits = nullptr;
};
