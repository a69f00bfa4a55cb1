/*
 * Keeps a bitmap in one memory block laid out as a packed DIB: header, palette, then pixel rows.
 * Create allocates the block, the palette and pixel methods write into it, and Draw copies the
 * pixels to a GDI section and from there to the target. Destroy returns the object to its empty
 * state, in which the drawing and editing methods do nothing.
 */
#include "CCeXDib.h"
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
// Textures are at most this many bytes of pixel rows; a larger request is refused rather than
// allocated (markup chooses the size).
constexpr uint64_t kMaxImageBytes = 256u * 1024u * 1024u;

int PaletteEntriesFor(WORD bitCount)
{
    // Up to 8 bits a pixel is an index into a table; deeper formats hold the colour itself and
    // need none.
    switch (bitCount)
    {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}
} // namespace

CCeXDib::CCeXDib() {}

CCeXDib::~CCeXDib() { Destroy(); }

void* CCeXDib::Create(int width, int height, WORD bitCount)
{
    // The old image goes before the checks, so a refused request leaves the object empty.
    Destroy();
    if (width <= 0 || height <= 0 || bitCount == 0 || bitCount > 32) return nullptr;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 8 bits make 40 bits, rounded up to 2
    // units of 32, so 8 bytes. The 64-bit arithmetic keeps large sizes from wrapping before the
    // limit is checked.
    const uint64_t rowLength = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
    const uint64_t imageSize = rowLength * static_cast<uint64_t>(height);
    if (imageSize > kMaxImageBytes) return nullptr;

    const int paletteSize = PaletteEntriesFor(bitCount);
    const size_t total = sizeof(BITMAPINFOHEADER) + paletteSize * sizeof(RGBQUAD) + static_cast<size_t>(imageSize);
    BYTE* buffer = new (std::nothrow) BYTE[total];
    if (buffer == nullptr) return nullptr;
    std::memset(buffer, 0, total);

    m_header = {};
    m_header.biSize = sizeof(BITMAPINFOHEADER);
    m_header.biWidth = width;
    m_header.biHeight = height; // positive: rows are stored bottom-up
    m_header.biPlanes = 1;
    m_header.biBitCount = bitCount;
    m_header.biCompression = BI_RGB;
    m_header.biSizeImage = static_cast<DWORD>(imageSize);
    m_rowLength = static_cast<DWORD>(rowLength);
    m_paletteSize = paletteSize;
    m_buffer = buffer;
    // The block carries its own copy of the header, because Draw hands it to GDI as a BITMAPINFO.
    std::memcpy(m_buffer, &m_header, sizeof(m_header));
    return m_buffer;
}

RGBQUAD* CCeXDib::Palette() const { return reinterpret_cast<RGBQUAD*>(m_buffer + sizeof(BITMAPINFOHEADER)); }

void CCeXDib::SetPaletteEntry(int index, BYTE red, BYTE green, BYTE blue)
{
    if (m_buffer == nullptr || index < 0 || index >= m_paletteSize) return;
    RGBQUAD& entry = Palette()[index];
    entry.rgbRed = red;
    entry.rgbGreen = green;
    entry.rgbBlue = blue;
    entry.rgbReserved = 0;
}

RGBQUAD CCeXDib::GetPaletteEntry(int index) const
{
    if (m_buffer == nullptr || index < 0 || index >= m_paletteSize) return RGBQUAD{};
    return Palette()[index];
}

void CCeXDib::BlendPalette(COLORREF colour, int percent)
{
    if (m_buffer == nullptr) return;
    // Clamping keeps each mixed value within a byte. At 25 percent, 200 over 100 gives (5000 +
    // 7500) / 100 = 125.
    const int p = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    RGBQUAD* palette = Palette();
    for (int i = 0; i < m_paletteSize; ++i)
    {
        palette[i].rgbRed = static_cast<BYTE>((r * p + palette[i].rgbRed * (100 - p)) / 100);
        palette[i].rgbGreen = static_cast<BYTE>((g * p + palette[i].rgbGreen * (100 - p)) / 100);
        palette[i].rgbBlue = static_cast<BYTE>((b * p + palette[i].rgbBlue * (100 - p)) / 100);
    }
}

BYTE* CCeXDib::GetBits()
{
    if (m_buffer == nullptr) return nullptr;
    return m_buffer + sizeof(BITMAPINFOHEADER) + m_paletteSize * sizeof(RGBQUAD);
}

void CCeXDib::SetPixelIndex(int x, int y, BYTE index)
{
    if (m_buffer == nullptr || m_header.biBitCount != 8) return;
    if (x < 0 || y < 0 || x >= m_header.biWidth || y >= m_header.biHeight) return;
    // Rows are stored bottom-up while y counts from the top: in an image 10 high, y = 0 lands in
    // stored row 9.
    GetBits()[static_cast<size_t>(m_header.biHeight - 1 - y) * m_rowLength + x] = index;
}

void CCeXDib::Fill(BYTE value)
{
    // Covers the row padding too. At 8 bits the value is a palette index.
    if (m_buffer != nullptr) std::memset(GetBits(), value, m_header.biSizeImage);
}

void CCeXDib::Draw(HDC hdc, int x, int y)
{
    if (m_buffer == nullptr || hdc == nullptr) return;
    if (m_section == nullptr)
    {
        // Made at the first drawing and kept for later ones. GDI takes the colour table at this
        // moment, so the palette should be filled before.
        m_section = ::CreateDIBSection(hdc, reinterpret_cast<BITMAPINFO*>(m_buffer), DIB_RGB_COLORS, &m_sectionBits,
                                       nullptr, 0);
        if (m_section == nullptr) return;
        m_memDC = ::CreateCompatibleDC(hdc);
        if (m_memDC == nullptr)
        {
            ReleaseSection();
            return;
        }
        m_oldBitmap = ::SelectObject(m_memDC, m_section);
    }
    ::GdiFlush();
    // Copied at each drawing so that recent pixel changes show. The flush above lets pending GDI
    // work on the section finish before its memory is written.
    std::memcpy(m_sectionBits, GetBits(), m_header.biSizeImage);
    ::BitBlt(hdc, x, y, m_header.biWidth, m_header.biHeight, m_memDC, 0, 0, SRCCOPY);
}

void CCeXDib::ReleaseSection()
{
    if (m_memDC != nullptr)
    {
        // A bitmap still selected into a device context cannot be deleted, so the original one
        // goes back first.
        if (m_oldBitmap != nullptr) ::SelectObject(m_memDC, m_oldBitmap);
        ::DeleteDC(m_memDC);
    }
    if (m_section != nullptr) ::DeleteObject(m_section);
    m_memDC = nullptr;
    m_section = nullptr;
    m_oldBitmap = nullptr;
    m_sectionBits = nullptr;
}

void CCeXDib::Destroy()
{
    // Also makes the next Draw build a section that fits the new image.
    ReleaseSection();
    delete[] m_buffer;
    m_buffer = nullptr;
    m_header = {};
    m_rowLength = 0;
    m_paletteSize = 0;
}
