/*
 * Paints backgrounds, images, icons, shadows, frames and lines on a caller's DC with GDI, working
 * out per-pixel effects on the CPU in 32-bit DIB sections. An image or icon passes through stages:
 * the part that shows is sized, MakeEffectBitmap derives the bitmaps from it, the shadow is
 * painted and then the image over it. m_alpha tells PaintImageBitmaps whether to blend by alpha or
 * by mask. Shadows and blends share two kept working bitmaps, while textures are generated in
 * m_dib. GdiFlush must come between GDI drawing into a section and direct access to its pixels.
 */
#include "CPPDrawManager.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// A memory DC compatible with another DC, with one bitmap selected for its lifetime.
class MemoryDC
{
public:
    MemoryDC(HDC reference, HBITMAP bitmap) : m_dc(::CreateCompatibleDC(reference))
    {
        // A bitmap can be selected into only one DC at a time, so it must not sit in another one
        // when it comes here. If nothing was selected, m_old stays null and the destructor has
        // nothing to put back.
        if (m_dc != nullptr && bitmap != nullptr) m_old = ::SelectObject(m_dc, bitmap);
    }
    ~MemoryDC()
    {
        if (m_dc == nullptr) return;
        // Putting the old bitmap back releases the caller's bitmap, which can then be deleted or
        // selected into another DC once this object's scope ends.
        if (m_old != nullptr) ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC dc() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// A 32-bit DIB section (bottom-up) with its own memory DC.
class Dib32
{
public:
    // Returns at the first step that fails with the later members still null, so operator bool
    // answers false and the destructor frees only what was made. Callers test the object before
    // they use dc() or bits().
    Dib32(HDC reference, int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        if (cx <= 0 || cy <= 0) return;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = cx;
        // A positive height makes the section bottom-up: the first pixel in memory is the leftmost
        // one of the lowest row.
        info.bmiHeader.biHeight = cy;
        info.bmiHeader.biPlanes = 1;
        // At four bytes a pixel the rows need no padding, so count() pixels can be walked as one
        // array and a pixel's index is its memory row times the width plus its column.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        info.bmiHeader.biSizeImage = static_cast<DWORD>(cx) * static_cast<DWORD>(cy);
        void* bits = nullptr;
        m_bitmap = ::CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (m_bitmap == nullptr) return;
        m_bits = static_cast<DWORD*>(bits);
        m_dc = ::CreateCompatibleDC(reference);
        if (m_dc == nullptr) return;
        m_old = ::SelectObject(m_dc, m_bitmap);
    }
    ~Dib32()
    {
        if (m_dc != nullptr)
        {
            ::SelectObject(m_dc, m_old);
            ::DeleteDC(m_dc);
        }
        if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
    }
    Dib32(const Dib32&) = delete;
    Dib32& operator=(const Dib32&) = delete;

    explicit operator bool() const { return m_dc != nullptr && m_bits != nullptr; }
    HDC dc() const { return m_dc; }
    DWORD* bits() const { return m_bits; }
    size_t count() const { return static_cast<size_t>(m_cx) * static_cast<size_t>(m_cy); }
    // Hands the bitmap to the caller: the DC lets go of it first.
    HBITMAP Release()
    {
        if (m_dc != nullptr)
        {
            ::SelectObject(m_dc, m_old);
            ::DeleteDC(m_dc);
            // With m_dc null the object tests as false and the destructor does not delete the DC a
            // second time.
            m_dc = nullptr;
        }
        HBITMAP bitmap = m_bitmap;
        // Ownership moves here: the destructor no longer sees the bitmap, and the caller has to
        // delete it.
        m_bitmap = nullptr;
        return bitmap;
    }

private:
    int m_cx, m_cy;
    HBITMAP m_bitmap = nullptr;
    DWORD* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_old = nullptr;
};

// Working bitmaps up to this many pixels are kept for the next call.
const int64_t kScratchPixels = 4 * 1024 * 1024;

} // namespace

// Slot 0 takes the source of a blend or the shape of a shadow, slot 1 the pixels of the
// destination. Two slots are needed because both bitmaps are in use at once.
struct CPPDrawManager::Scratch
{
    std::unique_ptr<Dib32> dibs[2];
    // The size of the bitmap kept in each slot, with meaning only while dibs[slot] is set.
    int cx[2] = {};
    int cy[2] = {};
    // A working bitmap of cx x cy in the slot: the kept one when it has that size, else a new one
    // (kept when small enough; otherwise in `temporary`, freed by the caller's scope).
    Dib32& Get(int slot, HDC reference, int width, int height, std::unique_ptr<Dib32>& temporary)
    {
        // A kept bitmap still holds the pixels of an earlier call, so the user must overwrite all
        // of it before reading from it.
        if (dibs[slot] && cx[slot] == width && cy[slot] == height) return *dibs[slot];
        auto dib = std::make_unique<Dib32>(reference, width, height);
        // The limit is 4,194,304 pixels, or 16 MB: 2048 x 2048 is still kept, 2048 x 2049 goes to
        // the temporary and leaves the slot's kept bitmap as it was.
        if (static_cast<int64_t>(width) * height > kScratchPixels)
        {
            temporary = std::move(dib);
            return *temporary;
        }
        // This frees the slot's former bitmap, so a reference from an earlier Get on the same slot
        // must not be used any more.
        dibs[slot] = std::move(dib);
        cx[slot] = width;
        cy[slot] = height;
        return *dibs[slot];
    }
};

CPPDrawManager::CPPDrawManager() : m_scratch(std::make_unique<Scratch>()) {}

// Scratch is a complete type at this point, so the kept working bitmaps can be destroyed along
// with it.
CPPDrawManager::~CPPDrawManager() = default;

namespace
{

// Size limit of the 32-bit working bitmaps (sizes come from markup).
bool SaneSize(int cx, int cy) { return cx > 0 && cy > 0 && static_cast<int64_t>(cx) * cy <= 64 * 1024 * 1024; }

// COLORREF (0x00BBGGRR) as a 32-bit pixel (0x00RRGGBB).
DWORD PixelOf(COLORREF colour)
{
    // Red and blue change places: RGB(255, 128, 0) is 0x000080FF as a COLORREF and becomes the
    // pixel 0x00FF8000.
    return (static_cast<DWORD>(GetRValue(colour)) << 16) | (static_cast<DWORD>(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

// In a pixel, shift 16 gives red, 8 green and 0 blue.
int Channel(DWORD pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Values are cut to their low eight bits, not clamped, so 256 would become 0; callers bring them
// into 0..255 first. The top byte of the result is 0, which means that any alpha value is lost.
DWORD MakePixel(int r, int g, int b)
{
    return (static_cast<DWORD>(r & 0xFF) << 16) | (static_cast<DWORD>(g & 0xFF) << 8) | static_cast<DWORD>(b & 0xFF);
}

// Style 6 falls to the solid pen too, because PaintFrame and PaintLine make the double line
// themselves by drawing twice; style 0 is turned away by both before they ask. GDI draws the
// dashed and dotted styles only with pens one unit wide, and wider ones come out solid.
int PenStyleFor(int borderStyle)
{
    switch (borderStyle)
    {
        case 2: return PS_DASH;
        case 3: return PS_DOT;
        case 4: return PS_DASHDOT;
        case 5: return PS_DASHDOTDOT;
        default: return PS_SOLID;
    }
}

// Floor division by 64 (an arithmetic shift of a possibly negative product).
int Band(int64_t value) { return static_cast<int>(value >= 0 ? value / 64 : -((-value + 63) / 64)); }

// The part of rect inside the DC's clip box (empty when nothing of it can show).
RECT VisiblePart(HDC hdc, const RECT& rect)
{
    RECT clip = {}, visible = {};
    // The clip box is a bounding rectangle, so with an irregular clip region the answer may be
    // larger than what really shows. It serves to save work; GDI still clips exactly when the
    // result is drawn.
    if (::GetClipBox(hdc, &clip) == NULLREGION) return visible;
    ::IntersectRect(&visible, &rect, &clip);
    return visible;
}

int Cube(int t) { return ((t * t * t) / 128) / 128; }

// Floor division for tile origins left or above a clip box.
int64_t FloorDiv(int64_t value, int64_t divisor)
{
    // Plain division rounds towards zero, which would put a tile one place too far right: -5 by 4
    // gives -2 here, not -1. The divisor must be positive.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Values past either end come round at the other end of the palette: 256 becomes 0 and -1 becomes
// 255.
BYTE Wrap(int64_t value) { return static_cast<BYTE>(value & 0xFF); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Pixels
// ---------------------------------------------------------------------------------------------
DWORD CPPDrawManager::GreyPixel(DWORD pixel)
{
    // The weights add up to 1000, so white stays 255, while pure red gives 299 * 255 / 1000 = 76.
    const int grey = (299 * Channel(pixel, 16) + 587 * Channel(pixel, 8) + 114 * Channel(pixel, 0)) / 1000;
    return MakePixel(grey, grey, grey);
}

DWORD CPPDrawManager::DarkenPixel(DWORD pixel, double factor)
{
    // The factor is the share of brightness kept: 0.75 turns 200 into 150, and 0 gives black. A
    // factor of 1 returns the pixel untouched, which is how the white areas of a shadow shape
    // leave the destination alone.
    if (factor < 0.0 || factor >= 1.0) return pixel;
    return MakePixel(static_cast<int>(Channel(pixel, 16) * factor), static_cast<int>(Channel(pixel, 8) * factor),
                     static_cast<int>(Channel(pixel, 0) * factor));
}

DWORD CPPDrawManager::LightenPixel(DWORD pixel, double factor)
{
    // The factor is added to 1: with 0.25, 200 becomes 250, while 220 would become 275 and stops
    // at 255. Black stays black, since the channels are multiplied.
    if (factor <= 0.0 || factor > 1.0) return pixel;
    auto lighten = [factor](int c)
    {
        return std::min(255, static_cast<int>(c * (1.0 + factor)));
    };
    return MakePixel(lighten(Channel(pixel, 16)), lighten(Channel(pixel, 8)), lighten(Channel(pixel, 0)));
}

DWORD CPPDrawManager::MixPixels(DWORD a, double weightA, DWORD b, double weightB)
{
    // The weights need not add up to 1; the clamp catches sums outside 0..255, which MakePixel
    // would otherwise wrap.
    auto mix = [&](int shift)
    {
        return std::clamp(static_cast<int>(Channel(a, shift) * weightA + Channel(b, shift) * weightB), 0, 255);
    };
    return MakePixel(mix(16), mix(8), mix(0));
}

// ---------------------------------------------------------------------------------------------
// Fills
// ---------------------------------------------------------------------------------------------
void CPPDrawManager::PaintGradient(HDC hdc, const RECT& rect, COLORREF from, COLORREF to, BOOL horizontal)
{
    // The extent is 64-bit because the difference between two LONG edges can overflow 32 bits, and
    // it is multiplied by up to 64 below.
    const int64_t extent =
        horizontal ? static_cast<int64_t>(rect.right) - rect.left : static_cast<int64_t>(rect.bottom) - rect.top;
    for (int i = 0; i < 64; ++i)
    {
        // Band 0 has exactly the from colour and band 63 is 63/64 of the way to the other, so the
        // to colour itself is not reached.
        const COLORREF colour = RGB((GetRValue(from) * (64 - i) + GetRValue(to) * i) / 64,
                                    (GetGValue(from) * (64 - i) + GetGValue(to) * i) / 64,
                                    (GetBValue(from) * (64 - i) + GetBValue(to) * i) / 64);
        RECT band = rect;
        if (horizontal)
        {
            // A band's right edge is computed as the next band's left edge, so there are no gaps
            // or overlaps. With an extent of 100 the first bands cover 0..1, 1..3 and 3..4; with
            // an extent below 64 some bands are empty and are skipped.
            band.left = rect.left + Band(i * extent);
            band.right = rect.left + Band((i + 1) * extent);
            if (band.left == band.right) continue;
        }
        else
        {
            band.top = rect.top + Band(i * extent);
            band.bottom = rect.top + Band((i + 1) * extent);
            if (band.top == band.bottom) continue;
        }
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(hdc, &band, brush);
        ::DeleteObject(brush);
    }
}

// Gradient codes go to PaintGradient in one or two pieces, codes from kFillNoise to kFillMetal
// become a generated texture, and any other code is a flat fill in begin. The middle colour counts
// only for the three-colour gradients and the textures, granularity and colouring only for the
// textures.
void CPPDrawManager::PaintBackground(HDC hdc, int code, const RECT& rect, COLORREF begin, COLORREF middle, COLORREF end,
                                     int granularity, int colouring)
{
    if (::IsRectEmpty(&rect)) return;
    // Markup may claim rectangles far larger than the screen: only the visible part costs anything.
    const RECT visible = VisiblePart(hdc, rect);
    if (::IsRectEmpty(&visible)) return;
    const int64_t width = static_cast<int64_t>(rect.right) - rect.left;
    const int64_t height = static_cast<int64_t>(rect.bottom) - rect.top;
    // For the two-piece gradients both halves share the middle edge, and an odd pixel goes to the
    // second half: a width of 101 splits into 50 and 51.
    RECT first = rect, second = rect;
    const int64_t halfWidth = width / 2, halfHeight = height / 2;
    if (code == kFillHCGradient || code == kFill3HGradient)
        first.right = second.left = static_cast<LONG>(rect.left + halfWidth);
    if (code == kFillVCGradient || code == kFill3VGradient)
        first.bottom = second.top = static_cast<LONG>(rect.top + halfHeight);
    switch (code)
    {
        // Gradients get the full rectangle instead of the visible part, because a colour depends
        // on its place in the whole; cutting the rectangle would shift the bands as the clip box
        // moves.
        case kFillHGradient: PaintGradient(hdc, rect, begin, end, TRUE); return;
        case kFillVGradient: PaintGradient(hdc, rect, begin, end, FALSE); return;
        case kFillHCGradient:
            PaintGradient(hdc, first, begin, end, TRUE);
            PaintGradient(hdc, second, end, begin, TRUE);
            return;
        case kFillVCGradient:
            PaintGradient(hdc, first, begin, end, FALSE);
            PaintGradient(hdc, second, end, begin, FALSE);
            return;
        case kFill3HGradient:
            PaintGradient(hdc, first, begin, middle, TRUE);
            PaintGradient(hdc, second, middle, end, TRUE);
            return;
        case kFill3VGradient:
            PaintGradient(hdc, first, begin, middle, FALSE);
            PaintGradient(hdc, second, middle, end, FALSE);
            return;
        default: break;
    }
    if (code >= kFillNoise && code <= kFillMetal)
    {
        // A size past the texture limit generates nothing.
        const SIZE size{static_cast<LONG>(std::min<int64_t>(width, INT_MAX)),
                        static_cast<LONG>(std::min<int64_t>(height, INT_MAX))};
        // The visible part in the texture's own coordinates: with rect.left at 100 and
        // visible.left at 130, the part begins at column 30.
        const RECT part{visible.left - rect.left, visible.top - rect.top, visible.right - rect.left,
                        visible.bottom - rect.top};
        PaintPaletteEffect(size, part, code, granularity, colouring, begin, middle, end);
        // m_dib holds only the part, so it goes to the corner of the visible part and not to that
        // of rect.
        m_dib.Draw(hdc, visible.left, visible.top);
        return;
    }
    // A flat colour does not depend on position, so the visible part is all that has to be filled.
    HBRUSH brush = ::CreateSolidBrush(begin);
    ::FillRect(hdc, &visible, brush);
    ::DeleteObject(brush);
}

// Scales a random number in 0..RAND_MAX down to 0..limit - 1. With a RAND_MAX of 32767, the number
// 16384 and a limit of 100 give 1638400 / 32768 = 50. The product is 64-bit because limits may be
// whole texture widths.
int CPPDrawManager::RandomBelow(int limit) const
{
    return static_cast<int>((static_cast<int64_t>(m_random()) * limit) / (static_cast<int64_t>(RAND_MAX) + 1));
}

// rand() / (32767 / max(2A, 1)): about 0..2A. Without granularity there is no spread to draw, and
// no random number is taken, so the same part of a texture is the same however much of it is made.
int CPPDrawManager::NoiseSpread(int granularity) const
{
    if (granularity <= 0) return 0;
    // With a RAND_MAX of 32767, a granularity of 20 gives the divisor 819 and results of 0..40; a
    // granularity of 100 gives 163 and 0..201, slightly over twice the granularity because the
    // division rounds down. The lower bound of 1 keeps a huge granularity from dividing by zero.
    const int divisor = std::max(1, RAND_MAX / (2 * granularity));
    return m_random() / divisor;
}

// The whole texture is treated as the part, so both overloads generate the pixels by the same
// path.
void CPPDrawManager::PaintPaletteEffect(SIZE size, int code, int granularity, int colouring, COLORREF begin,
                                        COLORREF middle, COLORREF end)
{
    PaintPaletteEffect(size, RECT{0, 0, size.cx, size.cy}, code, granularity, colouring, begin, middle, end);
}

void CPPDrawManager::PaintPaletteEffect(SIZE size, const RECT& part, int code, int granularity, int colouring,
                                        COLORREF begin, COLORREF middle, COLORREF end)
{
    // Products of sizes and positions are 64-bit: a texture may be hundreds of millions of pixels wide.
    const int64_t W = size.cx, H = size.cy;
    RECT inside = {};
    const RECT whole{0, 0, size.cx, size.cy};
    // An empty size, or a part that lies outside the texture, drops the bitmap, so that the
    // texture of an earlier call is not left in m_dib.
    if (W <= 0 || H <= 0 || !::IntersectRect(&inside, &part, &whole))
    {
        m_dib.Destroy();
        return;
    }
    const int partWidth = inside.right - inside.left, partHeight = inside.bottom - inside.top;
    // Memory is taken for the part alone, at one palette index per pixel, so a huge claimed size
    // costs little while a small part of it shows.
    if (m_dib.Create(partWidth, partHeight, 8) == nullptr) return; // oversized: nothing to generate

    // Palette: 0..127 end towards middle, 128..255 middle towards begin.
    for (int i = 0; i < 128; ++i)
    {
        m_dib.SetPaletteEntry(i, static_cast<BYTE>((GetRValue(end) * (128 - i) + GetRValue(middle) * i) / 128),
                              static_cast<BYTE>((GetGValue(end) * (128 - i) + GetGValue(middle) * i) / 128),
                              static_cast<BYTE>((GetBValue(end) * (128 - i) + GetBValue(middle) * i) / 128));
    }
    // Starting at 1 and ending at 128 makes entry 255 exactly begin, just as entry 0 is exactly
    // end. Entries 127 and 128 each lie 1/128 of the way off middle, one on either side.
    for (int j = 1; j <= 128; ++j)
    {
        m_dib.SetPaletteEntry(127 + j, static_cast<BYTE>((GetRValue(middle) * (128 - j) + GetRValue(begin) * j) / 128),
                              static_cast<BYTE>((GetGValue(middle) * (128 - j) + GetGValue(begin) * j) / 128),
                              static_cast<BYTE>((GetBValue(middle) * (128 - j) + GetBValue(begin) * j) / 128));
    }
    // This works on the finished table, so it must follow both loops. At a colouring of 100 the
    // whole palette becomes begin and the texture turns flat.
    m_dib.BlendPalette(begin, colouring);

    // Only the low byte counts: 300 acts as 44 and -1 as 255.
    const int A = granularity & 0xFF;
    auto noise = [this, A]()
    {
        // The spread runs from 0 to about 2A, so taking A away centres the noise on 0. With A = 0
        // the result is 0.
        return NoiseSpread(A) - A;
    };
    BYTE* bits = m_dib.GetBits();
    const size_t rowLength = m_dib.GetRowLength();
    // Positions are those of the whole texture (x from its left, memory row r from its bottom);
    // only the part's rows and columns are visited, bottom row first as for the whole.
    const int64_t x0 = inside.left, x1 = inside.right;
    // Picture rows are turned into memory rows counted from the bottom: with H = 100, the picture
    // rows 10 up to 30 become r = 70 up to 90.
    const int64_t r0 = H - inside.bottom, r1 = H - inside.top;
    auto at = [&](int64_t x, int64_t r) -> BYTE&
    {
        // The buffer starts at the part's lower left corner, hence the subtractions. Rows are
        // rowLength bytes apart and not partWidth, because the rows of a DIB are padded to four
        // bytes.
        return bits[static_cast<size_t>(r - r0) * rowLength + static_cast<size_t>(x - x0)];
    };

    // T is the index range that remains when A is kept free at both ends for the noise, and S is
    // half of it, for the fill that adds two ramps. With A = 20, T is 215 and S is 107, so the
    // diagonal fill peaks at 20 + 107 + 107 = 234 and noise lifts that to about 254.
    const int64_t S = (255 - 2 * A) / 2, T = 255 - 2 * A;
    auto rowBump = [&](int64_t r)
    {
        // Runs from -127 in the bottom row up to 127 in the top row of a texture at least 255 rows
        // high.
        return static_cast<int>((255 * r) / H - 127);
    };
    auto columnBump = [&](int64_t x)
    {
        // Runs the other way, from 128 in the left column down towards -127 in the right one.
        return static_cast<int>((255 * (W - x)) / W - 127);
    };

    switch (code)
    {
        case kFillNoise:
            for (int64_t r = r0; r < r1; ++r)
                for (int64_t x = x0; x < x1; ++x) at(x, r) = Wrap(128 + noise());
            break;
        // High indexes lie near begin and low ones near end, so the colour goes from begin at the
        // top left to end at the bottom right.
        case kFillDiagShade:
            for (int64_t r = r0; r < r1; ++r)
                for (int64_t x = x0; x < x1; ++x) at(x, r) = Wrap(A + (S * (W - x)) / W + (r * S) / H + noise());
            break;
        // The index depends on the row alone, rising from A at the bottom to nearly 255 - A at the
        // top, so base is worked out once per row.
        case kFillHShade:
            for (int64_t r = r0; r < r1; ++r)
            {
                const int64_t base = A + (r * T) / H;
                for (int64_t x = x0; x < x1; ++x) at(x, r) = Wrap(base + noise());
            }
            break;
        // The same ramp across the columns: 255 - A at the left edge, falling to about A at the
        // right.
        case kFillVShade:
            for (int64_t r = r0; r < r1; ++r)
                for (int64_t x = x0; x < x1; ++x) at(x, r) = Wrap(A + (T * (W - x)) / W + noise());
            break;
        case kFillHBump:
            for (int64_t r = r0; r < r1; ++r)
            {
                // The middle rows stay flat at 128 and the curve steepens towards both edges. With
                // A = 0 a tall texture runs from 128 - 125 = 3 at the bottom to 253 at the top; a
                // larger A flattens the curve to make room for the noise.
                const int base = 128 + Cube(rowBump(r)) * (128 - A) / 128;
                for (int64_t x = x0; x < x1; ++x) at(x, r) = Wrap(base + noise());
            }
            break;
        case kFillVBump:
            for (int64_t r = r0; r < r1; ++r)
                for (int64_t x = x0; x < x1; ++x)
                    at(x, r) = Wrap(128 + Cube(columnBump(x)) * (128 - A) / 128 + noise());
            break;
        case kFillSoftBump:
            for (int64_t r = r0; r < r1; ++r)
            {
                const int tr = Cube(rowBump(r));
                for (int64_t x = x0; x < x1; ++x)
                {
                    // Near the top left corner the two curves add up: with A = 0 this can reach
                    // 128 + 128 + 125 = 381, which Wrap would turn into 125. Clamping to A..255 -
                    // A before the noise is added prevents that.
                    int v = 128 + (Cube(columnBump(x)) + tr) * (128 - A) / 128;
                    v = std::max(A, std::min(255 - A, v)); // A above 127 leaves A
                    at(x, r) = Wrap(v + noise());
                }
            }
            break;
        case kFillHardBump:
        {
            // The left and right edges curve with the rows; F and Q never reach 0 on tiny sizes.
            const int64_t F = std::max<int64_t>(1, std::min<int64_t>(W / 6, 16));
            // Q is the square of half the height, so that e below runs from 0 at mid-height to
            // about F at the top and bottom: with H = 100 and F = 16, d = -50 gives 40000 / 2500 =
            // 16.
            const int64_t Q = std::max<int64_t>(1, (H * H) / 4);
            for (int64_t r = r0; r < r1; ++r)
            {
                const int base = 128 + (Cube(rowBump(r)) * (64 - A) * 2) / 128;
                const int64_t d = r - H / 2;
                const int64_t e = (d * F * d) / Q;
                // The edge strips are F wide at mid-height and shrink to nothing at the top and
                // bottom. With W = 120, F is 16 and the limit at mid-height is 44, so the right
                // strip covers x above 104 and the left one x below 16.
                const int64_t limit = e + W / 2 - F;
                for (int64_t x = x0; x < x1; ++x)
                {
                    int64_t v = base;
                    const int64_t u = x - W / 2;
                    // Each strip is a ramp of its own that replaces the base. With W = 120, F = 16
                    // and A = 0, the right strip falls from 120 at x = 105 to 8 at x = 119, and
                    // the left one from 255 at x = 0 to 135 at x = 15.
                    if (u > limit) v = (128 * (W - x)) / F + A;
                    if (u + limit < 0) v = (255 - A) - (128 * x) / F;
                    at(x, r) = Wrap(v + noise());
                }
            }
            break;
        }
        case kFillMetal:
        {
            // The last pass adds its shading to what the bitmap already holds, so pixels without a
            // streak must start at 0.
            m_dib.Fill(0);
            // Every streak is drawn (the random numbers it takes do not depend on the part), but
            // only its pixels inside the part are kept.
            const int shortSide = static_cast<int>(std::min(W, H));
            // Takes positions in the whole texture with py counted from the top, unlike the memory
            // rows of at(), and drops those outside the part.
            auto plot = [&](int64_t px, int64_t py, BYTE v)
            {
                if (px >= inside.left && px < inside.right && py >= inside.top && py < inside.bottom)
                    m_dib.SetPixelIndex(static_cast<int>(px - inside.left), static_cast<int>(py - inside.top), v);
            };
            for (int streak = 0; streak < 200; ++streak)
            {
                const int64_t sx = RandomBelow(size.cx), sy = RandomBelow(size.cy);
                // A streak's arms are shorter than half the shorter side of the texture.
                const int n = RandomBelow(shortSide) / 2;
                // With a RAND_MAX of 32767 this gives 0..40, the headroom that E below leaves for
                // the streaks.
                const BYTE v = static_cast<BYTE>(m_random() / 819);
                for (int k = 0; k < n; ++k)
                {
                    // One arm runs down to the left from (sx, sy). The other starts at the
                    // mirrored column W - sx and climbs to the right; where it leaves the part,
                    // plot drops it.
                    if (sx - k > 0 && sy + k < H) plot(sx - k, sy + k, v);
                    if (sx + k < W && sy - k > 0) plot(W - sx + k, sy - k, v);
                }
            }
            // Of 255 levels, 40 are left for the streaks and 2A for the spread, which is not
            // centred here, and two ramps share the rest. With A = 20, E is 87 and the highest sum
            // is 40 + 87 + 87 + 40 = 254.
            const int64_t E = (215 - 2 * A) / 2;
            for (int64_t r = r0; r < r1; ++r)
                for (int64_t x = x0; x < x1; ++x)
                    at(x, r) = Wrap(at(x, r) + (E * (W - x)) / W + (r * E) / H + NoiseSpread(A));
            break;
        }
        // A code without a pattern gives a flat area in about the middle colour.
        default: m_dib.Fill(128); break;
    }
}

// ---------------------------------------------------------------------------------------------
// Images
// ---------------------------------------------------------------------------------------------
SIZE CPPDrawManager::GetBitmapExtent(HBITMAP bitmap)
{
    BITMAP info = {};
    // A null handle or one that GDI does not know gives 0 x 0, which the painting methods take as
    // nothing to draw.
    if (bitmap == nullptr || ::GetObjectW(bitmap, sizeof(info), &info) == 0) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

SIZE CPPDrawManager::GetIconExtent(HICON icon)
{
    ICONINFO info = {};
    // GetIconInfo makes new copies of both bitmaps for its caller, so they have to be deleted on
    // every call or GDI handles run out.
    if (icon == nullptr || !::GetIconInfo(icon, &info)) return SIZE{0, 0};
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    // The system reports the centre of an icon as its hotspot, so twice the hotspot is the size:
    // 16 means 32. An odd size comes out one pixel short.
    return SIZE{static_cast<LONG>(info.xHotspot * 2), static_cast<LONG>(info.yHotspot * 2)};
}

// Answers a new 32-bit bitmap that the caller must delete, or null on failure. It can set m_alpha
// to TRUE but does not clear it, so callers reset it before an image or restore it after making a
// helper bitmap.
HBITMAP CPPDrawManager::MakeEffectBitmap(HBITMAP bitmap, int cx, int cy, DWORD flags, BOOL useMask, COLORREF maskColour,
                                         COLORREF colour)
{
    if (bitmap == nullptr || !SaneSize(cx, cy)) return nullptr;
    HDC screen = ::GetDC(nullptr);
    MemoryDC source(screen, bitmap);
    Dib32 target(screen, cx, cy);
    ::ReleaseDC(nullptr, screen);
    if (!source || !target) return nullptr;
    ::BitBlt(target.dc(), 0, 0, cx, cy, source.dc(), 0, 0, SRCCOPY);
    ::GdiFlush();

    // The mask colour is turned into pixel order once, so that the loop can compare it with the
    // pixels directly; the alpha byte plays no part in that comparison.
    const DWORD mask = PixelOf(maskColour), replacement = PixelOf(colour);
    DWORD* bits = target.bits();
    for (size_t i = 0, n = target.count(); i < n; ++i)
    {
        const DWORD d = bits[i];
        const DWORD alpha = d & 0xFF000000u;
        if (alpha != 0) m_alpha = TRUE;
        DWORD value;
        if (useMask && (d & 0x00FFFFFFu) == mask)
        {
            // Masked pixels become black and skip the other effects, so that painting them with OR
            // leaves the destination alone.
            value = 0;
        }
        else
        {
            value = d & 0x00FFFFFFu;
            // The effects build on each other in this order: darkening and then lightening takes
            // 200 to 150 and on to 187. Replacing comes last and discards the results of the
            // others.
            if (flags & kEffectGrey) value = GreyPixel(value);
            if (flags & kEffectDarken) value = DarkenPixel(value, 0.75);
            if (flags & kEffectLighten) value = LightenPixel(value, 0.25);
            if (flags & kEffectReplace) value = replacement;
        }
        // Inverting also reaches the masked pixels. That is how replace by white plus invert
        // yields a mask: image pixels go from white to black, and transparent ones from 0 to
        // white.
        if (flags & kEffectInvert) value ^= 0x00FFFFFFu;
        // The alpha byte goes back unchanged whatever the effects did, because BlendAlphaChannel
        // later takes its weights from it.
        bits[i] = (value & 0x00FFFFFFu) | alpha;
    }
    return target.Release();
}

void CPPDrawManager::PaintImageBitmaps(HDC hdc, int x, int y, int cx, int cy, HBITMAP mask, HBITMAP image)
{
    MemoryDC imageDC(hdc, image);
    if (!imageDC) return;
    // With alpha the weights of the pixels decide what shows, so the mask is not used at all.
    if (m_alpha)
    {
        BlendAlphaChannel(hdc, x, y, cx, cy, imageDC.dc(), 0, 0);
        return;
    }
    // AND with the mask blackens the destination under the image and keeps it under the white,
    // transparent pixels; OR then adds the image, whose transparent pixels are black. The order
    // matters, since the AND would wipe out an image already painted.
    MemoryDC maskDC(hdc, mask);
    if (!maskDC) return;
    ::BitBlt(hdc, x, y, cx, cy, maskDC.dc(), 0, 0, SRCAND);
    ::BitBlt(hdc, x, y, cx, cy, imageDC.dc(), 0, 0, SRCPAINT);
}

namespace
{

// A rectangle moved by (dx, dy).
RECT Moved(RECT rect, int dx, int dy)
{
    ::OffsetRect(&rect, dx, dy);
    return rect;
}

// The smallest rectangle holding both (an empty one adds nothing).
RECT Union(const RECT& a, const RECT& b)
{
    RECT both = {};
    ::UnionRect(&both, &a, &b);
    return both;
}

// Rows or columns [from, to) of a shadow of `length` read the shape shrunk by `depth` into
// [depth / 2, depth / 2 + length - depth) from these of the image, and a blur of half-width
// `half` widens that: the image's span it needs, with a margin for the stretch's rounding.
std::pair<int, int> ShadowSourceSpan(int from, int to, int length, int depth, int half, bool gradient)
{
    // A hard shadow is copied without shrinking or blur, so it reads just the same rows or
    // columns.
    if (!gradient) return {from, to};
    const int shrunk = length - depth;
    if (shrunk <= 0) return {0, 0}; // the shape is all white: nothing of the image is read
    // With a length of 100, a depth of 5 and a half-width of 2, the span 50..60 needs 46..60 of
    // the shrunk shape. Scaled back by 100 / 95 that is 48..64 of the image, and the margin makes
    // it 46..66.
    const int64_t a = std::max(from - half - depth / 2, 0), b = std::min(to + half - depth / 2, shrunk);
    if (b <= a) return {0, 0};
    const int64_t first = a * length / shrunk - 2, last = (b * length + shrunk - 1) / shrunk + 2;
    return {static_cast<int>(std::max<int64_t>(first, 0)), static_cast<int>(std::min<int64_t>(last, length))};
}

// The part of an image of cx x cy (in its own coordinates) that a soft or hard shadow needs for
// the visible part `shadowPart` of the shadow (in the shadow's coordinates).
RECT ShadowSourcePart(const RECT& shadowPart, int cx, int cy, int depthX, int depthY, bool gradient)
{
    if (::IsRectEmpty(&shadowPart)) return RECT{};
    // As PaintShadow adjusts them.
    depthX = std::clamp(depthX, 1, cx | 1);
    depthY = std::clamp(depthY, 1, cy | 1);
    // These steps must stay in line with those in PaintShadowPart. With a smaller depth here, the
    // blur would read shape pixels that were never prepared.
    if (depthX % 2 == 0) ++depthX;
    if (depthY % 2 == 0) ++depthY;
    const auto [left, right] = ShadowSourceSpan(shadowPart.left, shadowPart.right, cx, depthX, depthX / 2, gradient);
    const auto [top, bottom] = ShadowSourceSpan(shadowPart.top, shadowPart.bottom, cy, depthY, depthY / 2, gradient);
    RECT part{left, top, right, bottom};
    if (::IsRectEmpty(&part)) return RECT{};
    return part;
}

// Whether the bitmap stretched to cx x cy has a pixel with an alpha value (what MakeEffectBitmap
// finds over the whole image). A stretch keeps every pixel along a dimension it widens and drops
// the same rows or columns along one it narrows whatever the other dimension does, so a bitmap
// no larger than the bitmap itself shows the same pixels.
bool StretchedHasAlpha(HDC hdc, HBITMAP bitmap, SIZE extent, int cx, int cy)
{
    const int width = std::min<int>(extent.cx, cx), height = std::min<int>(extent.cy, cy);
    Dib32 copy(hdc, width, height);
    MemoryDC source(hdc, bitmap);
    // If the copy cannot be made, the image counts as having no alpha and is painted with its
    // mask.
    if (!copy || !source) return false;
    ::SetStretchBltMode(copy.dc(), COLORONCOLOR);
    ::StretchBlt(copy.dc(), 0, 0, width, height, source.dc(), 0, 0, extent.cx, extent.cy, SRCCOPY);
    ::GdiFlush();
    const DWORD* bits = copy.bits();
    return std::any_of(bits, bits + copy.count(), [](DWORD pixel) { return (pixel & 0xFF000000u) != 0; });
}

} // namespace

// Sizes the needed part once and derives all else from it: the mask, the image with its effects
// and, for a shadow, the shape. The shadow is painted first so that the image lies over it.
void CPPDrawManager::PaintBitmap(HDC hdc, int x, int y, int cx, int cy, HBITMAP bitmap, BOOL useMask,
                                 COLORREF maskColour, DWORD flags, BOOL hasShadow, int shadowDx, int shadowDy,
                                 int depthX, int depthY, COLORREF colour)
{
    // MakeEffectBitmap only ever raises this flag. Left over from an earlier image, it would send
    // an image whose alpha bytes are all 0 through the alpha blend, where it would not show at
    // all.
    m_alpha = FALSE;
    if (bitmap == nullptr || hdc == nullptr || !SaneSize(cx, cy)) return;
    const SIZE extent = GetBitmapExtent(bitmap);
    if (extent.cx <= 0 || extent.cy <= 0) return;

    // Markup may claim an image far larger than what shows: only the part of the image that the
    // visible parts of the image and its shadow read is stretched and given its effects. The
    // stretches keep the whole image's geometry, so that part has the whole image's pixels.
    const RECT whole{0, 0, cx, cy};
    const RECT imagePart = Moved(VisiblePart(hdc, Moved(whole, x, y)), -x, -y);
    RECT shadowPart = {}, part = imagePart;
    // A shadow without either shadow flag is not drawn as a darkened shape; the image itself is
    // painted at the shadow's offset instead.
    const bool shape = hasShadow && (flags & (kEffectShadow | kEffectSoftShadow)) != 0;
    if (hasShadow)
    {
        shadowPart = Moved(VisiblePart(hdc, Moved(whole, x + shadowDx, y + shadowDy)), -x - shadowDx, -y - shadowDy);
        part =
            Union(part, shape ? ShadowSourcePart(shadowPart, cx, cy, depthX, depthY, (flags & kEffectSoftShadow) != 0)
                              : shadowPart);
    }
    if (::IsRectEmpty(&part)) return;
    const int partCx = part.right - part.left, partCy = part.bottom - part.top;

    HBITMAP stretched = ::CreateCompatibleBitmap(hdc, partCx, partCy);
    if (stretched == nullptr) return;
    {
        // The block ends before the effect bitmaps are made, because stretched has to be out of
        // the target DC before MakeEffectBitmap can select it into its own.
        MemoryDC source(hdc, bitmap);
        MemoryDC target(hdc, stretched);
        if (!source || !target)
        {
            ::DeleteObject(stretched);
            return;
        }
        // Both ways put column part.left of the drawn image into column 0 of the target; the
        // stretch does it by starting at -part.left, so a part beginning at 40 is drawn from -40.
        if (extent.cx == cx && extent.cy == cy)
        {
            ::BitBlt(target.dc(), 0, 0, partCx, partCy, source.dc(), part.left, part.top, SRCCOPY);
        }
        else
        {
            ::SetStretchBltMode(target.dc(), COLORONCOLOR);
            ::StretchBlt(target.dc(), -part.left, -part.top, cx, cy, source.dc(), 0, 0, extent.cx, extent.cy, SRCCOPY);
        }
    }

    // Mask: image pixels black, transparent pixels white. Image: transparent pixels black.
    HBITMAP mask = MakeEffectBitmap(stretched, partCx, partCy, kEffectReplace | kEffectInvert, useMask, maskColour,
                                    RGB(255, 255, 255));
    // Here colour has an effect only under kEffectReplace; otherwise the image keeps its own
    // colours.
    HBITMAP image = MakeEffectBitmap(stretched, partCx, partCy, flags, useMask, maskColour, colour);
    // Whether the image is blended by its alpha channel is decided by the whole image.
    if (!::EqualRect(&part, &whole)) m_alpha = StretchedHasAlpha(hdc, bitmap, extent, cx, cy);
    if (mask != nullptr && image != nullptr)
    {
        if (hasShadow && !::IsRectEmpty(&shadowPart))
        {
            if (shape)
            {
                // MakeEffectBitmap may raise m_alpha again from the part alone, so the decision
                // made for the whole image is put aside and restored.
                const BOOL alpha = m_alpha;
                // The colour goes in inverted and the invert flag turns it back, so the shape gets
                // the shadow colour itself on white: black goes in as white and comes out as
                // black, while transparent pixels go from 0 to white.
                HBITMAP shapeBitmap = MakeEffectBitmap(stretched, partCx, partCy, kEffectReplace | kEffectInvert,
                                                       useMask, maskColour, colour ^ 0x00FFFFFFu);
                m_alpha = alpha;
                if (shapeBitmap != nullptr)
                {
                    // The position and size are those of the whole shadow; the origin says where
                    // in it the cut-out shape belongs.
                    PaintShadowPart(hdc, x + shadowDx, y + shadowDy, cx, cy, shapeBitmap, POINT{part.left, part.top},
                                    (flags & kEffectSoftShadow) != 0, depthX, depthY);
                    ::DeleteObject(shapeBitmap);
                }
            }
            else
            {
                // A hover style without shadow puts the image where its shadow was.
                PaintImageBitmaps(hdc, x + shadowDx + part.left, y + shadowDy + part.top, partCx, partCy, mask, image);
            }
        }
        if (!::IsRectEmpty(&imagePart))
            PaintImageBitmaps(hdc, x + part.left, y + part.top, partCx, partCy, mask, image);
    }
    // One of the two may be null when the other was made, so each is checked and freed by itself.
    if (mask != nullptr) ::DeleteObject(mask);
    if (image != nullptr) ::DeleteObject(image);
    ::DeleteObject(stretched);
}

// Answers a new icon that the caller must destroy, or null on failure; the given icon is not
// changed.
HICON CPPDrawManager::ResizeIcon(HICON icon, int cx, int cy)
{
    if (icon == nullptr || !SaneSize(cx, cy)) return nullptr;
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info)) return nullptr;
    const SIZE extent{static_cast<LONG>(info.xHotspot * 2), static_cast<LONG>(info.yHotspot * 2)};
    HICON result = nullptr;
    BITMAP colourInfo = {}, maskInfo = {};
    if (info.hbmMask != nullptr && ::GetObjectW(info.hbmMask, sizeof(maskInfo), &maskInfo) != 0 &&
        (info.hbmColor == nullptr || ::GetObjectW(info.hbmColor, sizeof(colourInfo), &colourInfo) != 0) &&
        extent.cx > 0 && extent.cy > 0)
    {
        ICONINFO made = {};
        // With fIcon set the system takes the centre as the hotspot and ignores the two values
        // copied below.
        made.fIcon = TRUE;
        made.xHotspot = info.xHotspot;
        made.yHotspot = info.yHotspot;
        // The new bitmaps take the planes and depth of the old ones, so a one-bit mask stays
        // one-bit and 32-bit colours keep their alpha bytes.
        made.hbmMask = ::CreateBitmap(cx, cy, maskInfo.bmPlanes, maskInfo.bmBitsPixel, nullptr);
        if (info.hbmColor != nullptr)
            made.hbmColor = ::CreateBitmap(cx, cy, colourInfo.bmPlanes, colourInfo.bmBitsPixel, nullptr);
        HDC screen = ::GetDC(nullptr);
        if (made.hbmMask != nullptr && (info.hbmColor == nullptr || made.hbmColor != nullptr))
        {
            auto stretch = [&](HBITMAP from, HBITMAP to)
            {
                // Both DCs end with each call, so the new bitmaps are no longer selected anywhere
                // when CreateIconIndirect reads them.
                MemoryDC source(screen, from);
                MemoryDC target(screen, to);
                if (!source || !target) return;
                ::SetStretchBltMode(target.dc(), COLORONCOLOR);
                ::StretchBlt(target.dc(), 0, 0, cx, cy, source.dc(), 0, 0, extent.cx, extent.cy, SRCCOPY);
            };
            stretch(info.hbmMask, made.hbmMask);
            if (info.hbmColor != nullptr) stretch(info.hbmColor, made.hbmColor);
            // CreateIconIndirect copies the bitmaps into the icon, so the ones made here are
            // deleted whether it succeeds or not.
            result = ::CreateIconIndirect(&made);
        }
        ::ReleaseDC(nullptr, screen);
        if (made.hbmMask != nullptr) ::DeleteObject(made.hbmMask);
        if (made.hbmColor != nullptr) ::DeleteObject(made.hbmColor);
    }
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    return result;
}

// Follows the same stages as PaintBitmap, except that an icon brings its own mask, which is used
// for painting and for the shape of the shadow.
void CPPDrawManager::PaintIcon(HDC hdc, int x, int y, int cx, int cy, HICON icon, DWORD flags, BOOL hasShadow,
                               int shadowDx, int shadowDy, int depthX, int depthY, COLORREF colour)
{
    m_alpha = FALSE;
    if (icon == nullptr || hdc == nullptr || !SaneSize(cx, cy)) return;
    const SIZE extent = GetIconExtent(icon);
    if (extent.cx <= 0 || extent.cy <= 0) return;

    // As with bitmaps, only the part of the icon that the visible parts of it and its shadow read
    // is sized and given its effects, with the pixels of the icon sized whole.
    const RECT whole{0, 0, cx, cy};
    const RECT imagePart = Moved(VisiblePart(hdc, Moved(whole, x, y)), -x, -y);
    RECT shadowPart = {}, part = imagePart;
    const bool shape = hasShadow && (flags & (kEffectShadow | kEffectSoftShadow)) != 0;
    if (hasShadow)
    {
        shadowPart = Moved(VisiblePart(hdc, Moved(whole, x + shadowDx, y + shadowDy)), -x - shadowDx, -y - shadowDy);
        part =
            Union(part, shape ? ShadowSourcePart(shadowPart, cx, cy, depthX, depthY, (flags & kEffectSoftShadow) != 0)
                              : shadowPart);
    }
    if (::IsRectEmpty(&part)) return;
    const int partCx = part.right - part.left, partCy = part.bottom - part.top;

    ICONINFO info = {};
    // From here on both bitmaps belong to this call. Outside the lambda there is no return after
    // this point, so the clean-up at the end is always reached.
    if (!::GetIconInfo(icon, &info)) return;
    const bool sameSize = extent.cx == cx && extent.cy == cy;
    // The part of one of the icon's bitmaps at the drawn size, in the bitmap's own format.
    HDC screen = ::GetDC(nullptr);
    auto sizedPart = [&](HBITMAP from) -> HBITMAP
    {
        BITMAP format = {};
        if (from == nullptr || ::GetObjectW(from, sizeof(format), &format) == 0) return nullptr;
        HBITMAP to = ::CreateBitmap(partCx, partCy, format.bmPlanes, format.bmBitsPixel, nullptr);
        if (to == nullptr) return nullptr;
        MemoryDC source(screen, from);
        MemoryDC target(screen, to);
        if (!source || !target) return to;
        if (sameSize)
            ::BitBlt(target.dc(), 0, 0, partCx, partCy, source.dc(), part.left, part.top, SRCCOPY);
        else
        {
            ::SetStretchBltMode(target.dc(), COLORONCOLOR);
            ::StretchBlt(target.dc(), -part.left, -part.top, cx, cy, source.dc(), 0, 0, extent.cx, extent.cy, SRCCOPY);
        }
        return to;
    };
    HBITMAP maskPart = sizedPart(info.hbmMask);
    HBITMAP colourPart = info.hbmColor != nullptr ? sizedPart(info.hbmColor) : nullptr;
    ::ReleaseDC(nullptr, screen);

    // A monochrome icon has only its mask; drawn in the colour, as with the replace flag.
    const bool fromMask = (flags & kEffectReplace) != 0 || info.hbmColor == nullptr;
    // When the colour replaces all image pixels, the mask alone tells where they are, and the
    // icon's own colours are not needed.
    HBITMAP source = fromMask ? maskPart : colourPart;
    // White marks the transparent pixels in an icon's mask, while the colour bitmap normally has
    // black there, so the transparent colour depends on which of the two is read.
    const COLORREF maskColour = fromMask ? RGB(255, 255, 255) : RGB(0, 0, 0);
    HBITMAP image = maskPart != nullptr ? MakeEffectBitmap(source, partCx, partCy,
                                                           flags | (fromMask ? DWORD{kEffectReplace} : DWORD{0}), TRUE,
                                                           maskColour, colour)
                                        : nullptr;
    if (image != nullptr && !::EqualRect(&part, &whole))
    {
        // Whether the icon is blended by its alpha channel is decided by the whole icon.
        const SIZE sourceExtent = sameSize ? SIZE{cx, cy} : extent;
        m_alpha = StretchedHasAlpha(hdc, fromMask ? info.hbmMask : info.hbmColor, sourceExtent, cx, cy);
    }
    if (image != nullptr)
    {
        if (hasShadow && !::IsRectEmpty(&shadowPart))
        {
            if (shape)
            {
                const BOOL alpha = m_alpha;
                // The shape comes from the mask even for a coloured icon, because only its outline
                // matters: white stays white and the rest takes the shadow colour.
                HBITMAP shapeBitmap = MakeEffectBitmap(maskPart, partCx, partCy, kEffectReplace | kEffectInvert, TRUE,
                                                       RGB(255, 255, 255), colour ^ 0x00FFFFFFu);
                m_alpha = alpha;
                if (shapeBitmap != nullptr)
                {
                    PaintShadowPart(hdc, x + shadowDx, y + shadowDy, cx, cy, shapeBitmap, POINT{part.left, part.top},
                                    (flags & kEffectSoftShadow) != 0, depthX, depthY);
                    ::DeleteObject(shapeBitmap);
                }
            }
            else
            {
                PaintImageBitmaps(hdc, x + shadowDx + part.left, y + shadowDy + part.top, partCx, partCy, maskPart,
                                  image);
            }
        }
        if (!::IsRectEmpty(&imagePart))
        {
            // When a one-bit mask is copied to a colour DC, GDI paints its 0 bits in the text
            // colour and its 1 bits in the background colour. With other colours than black and
            // white the AND step would tint the destination, so both are set here and put back
            // afterwards.
            const COLORREF oldText = ::SetTextColor(hdc, RGB(0, 0, 0));
            const COLORREF oldBack = ::SetBkColor(hdc, RGB(255, 255, 255));
            PaintImageBitmaps(hdc, x + part.left, y + part.top, partCx, partCy, maskPart, image);
            ::SetBkColor(hdc, oldBack);
            ::SetTextColor(hdc, oldText);
        }
        ::DeleteObject(image);
    }
    if (maskPart != nullptr) ::DeleteObject(maskPart);
    if (colourPart != nullptr) ::DeleteObject(colourPart);
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
}

void CPPDrawManager::PaintStripFrame(HDC hdc, int x, int y, int cx, int cy, HBITMAP strip, int index, int cellCx,
                                     int cellCy, BOOL useMask, COLORREF maskColour, DWORD flags, BOOL hasShadow,
                                     int shadowDx, int shadowDy, int depthX, int depthY, COLORREF colour)
{
    if (strip == nullptr || hdc == nullptr || cellCx <= 0 || cellCy <= 0 || index < 0) return;
    const SIZE extent = GetBitmapExtent(strip);
    // Only whole cells count; a remainder at the right or bottom edge of the strip is ignored.
    const int columns = extent.cx / cellCx, rows = extent.cy / cellCy;
    if (columns <= 0 || rows <= 0 || static_cast<int64_t>(index) >= static_cast<int64_t>(columns) * rows) return;
    HBITMAP cell = ::CreateCompatibleBitmap(hdc, cellCx, cellCy);
    if (cell == nullptr) return;
    {
        // Cells are numbered row by row from the top left. In a 160 x 32 strip of 16 x 16 cells
        // there are 10 columns, so index 13 is column 3 of row 1, at (48, 16). The block frees
        // cell from its DC before PaintBitmap selects it.
        MemoryDC source(hdc, strip);
        MemoryDC target(hdc, cell);
        if (source && target)
            ::BitBlt(target.dc(), 0, 0, cellCx, cellCy, source.dc(), cellCx * (index % columns),
                     cellCy * (index / columns), SRCCOPY);
    }
    PaintBitmap(hdc, x, y, cx, cy, cell, useMask, maskColour, flags, hasShadow, shadowDx, shadowDy, depthX, depthY,
                colour);
    ::DeleteObject(cell);
}

void CPPDrawManager::PaintShadow(HDC hdc, int x, int y, int cx, int cy, HBITMAP shadowBitmap, BOOL gradient, int depthX,
                                 int depthY)
{
    PaintShadowPart(hdc, x, y, cx, cy, shadowBitmap, POINT{0, 0}, gradient, depthX, depthY);
}

// Darkens the destination by the shape's values, where 255 leaves a pixel alone and 0 makes it
// black. x, y, cx and cy describe the whole shadow, and origin is the place in it of the shape's
// top left pixel, so a cut-out shape gives the same result as a full one.
void CPPDrawManager::PaintShadowPart(HDC hdc, int x, int y, int cx, int cy, HBITMAP shape, POINT origin, BOOL gradient,
                                     int depthX, int depthY)
{
    if (hdc == nullptr || shape == nullptr || !SaneSize(cx, cy)) return;
    // Only the visible part of the shadow is darkened; the blur reads the shape around it.
    const RECT part = Moved(VisiblePart(hdc, Moved(RECT{0, 0, cx, cy}, x, y)), -x, -y);
    if (::IsRectEmpty(&part)) return;
    // The upper limit is odd, so the step to an odd depth below cannot pass it: with cx = 40 the
    // limit is 41. At that depth the shrunk shape would have no width left, so a soft shadow stays
    // white and darkens nothing.
    depthX = std::clamp(depthX, 1, cx | 1);
    depthY = std::clamp(depthY, 1, cy | 1);
    if (gradient)
    {
        // An odd depth gives the blur window a centre pixel: 5 reaches two pixels to each side.
        if (depthX % 2 == 0) ++depthX;
        if (depthY % 2 == 0) ++depthY;
    }
    const int hx = gradient ? depthX / 2 : 0, hy = gradient ? depthY / 2 : 0;
    // The visible part widened by the blur's reach, but not past the shadow's own edges; beyond
    // those the blur counts white without reading.
    const RECT read{std::max<LONG>(part.left - hx, 0), std::max<LONG>(part.top - hy, 0),
                    std::min<LONG>(part.right + hx, cx), std::min<LONG>(part.bottom + hy, cy)};
    const int partCx = part.right - part.left, partCy = part.bottom - part.top;
    const int readCx = read.right - read.left, readCy = read.bottom - read.top;
    // These own any working bitmaps too large to keep, so they have to live as long as the two
    // references below.
    std::unique_ptr<Dib32> temporaries[2];
    Dib32& shapeDib = m_scratch->Get(0, hdc, readCx, readCy, temporaries[0]);
    Dib32& target = m_scratch->Get(1, hdc, partCx, partCy, temporaries[1]);
    MemoryDC source(hdc, shape);
    if (!shapeDib || !target || !source) return;

    if (gradient)
    {
        ::PatBlt(shapeDib.dc(), 0, 0, readCx, readCy, WHITENESS);
        // The blur stays inside: the shape shrinks by the depth before it is spread.
        if (cx - depthX > 0 && cy - depthY > 0)
        {
            ::SetStretchBltMode(shapeDib.dc(), COLORONCOLOR);
            ::StretchBlt(shapeDib.dc(), depthX / 2 - read.left, depthY / 2 - read.top, cx - depthX, cy - depthY,
                         source.dc(), -origin.x, -origin.y, cx, cy, SRCCOPY);
        }
    }
    else
    {
        ::BitBlt(shapeDib.dc(), 0, 0, readCx, readCy, source.dc(), read.left - origin.x, read.top - origin.y, SRCCOPY);
    }
    ::BitBlt(target.dc(), 0, 0, partCx, partCy, hdc, x + part.left, y + part.top, SRCCOPY);
    ::GdiFlush();

    // Both DIBs are bottom-up: rows counted from the top of the shadow are found from the end.
    auto shapeAt = [&](int column, int row)
    {
        // Only the lowest byte, blue, is read as the darkness of the shape. Memory starts with the
        // lowest row: with read.bottom at 50, row 49 is at the start and row 48 is readCx pixels
        // further on.
        return static_cast<int>(
            shapeDib.bits()[static_cast<size_t>(read.bottom - 1 - row) * readCx + (column - read.left)] & 0xFF);
    };
    auto targetRow = [&](int row)
    {
        return &target.bits()[static_cast<size_t>(part.bottom - 1 - row) * partCx];
    };
    if (!gradient)
    {
        for (int r = part.top; r < part.bottom; ++r)
        {
            DWORD* pixels = targetRow(r);
            // Each pixel is scaled by its own shape value: 128 gives about 0.502, which turns 200
            // into 100.
            for (int c = part.left; c < part.right; ++c)
                pixels[c - part.left] = DarkenPixel(pixels[c - part.left], shapeAt(c, r) / 255.0);
        }
    }
    else
    {
        // Box blur with running sums: rows first, then columns; positions outside count as white.
        std::vector<int64_t> rowSums(static_cast<size_t>(partCx) * readCy);
        // prefix[i] is the sum of the first i values of the row, so the sum of any window is a
        // single subtraction and the depth does not slow the blur.
        std::vector<int64_t> prefix(static_cast<size_t>(readCx) + 1);
        for (int r = read.top; r < read.bottom; ++r)
        {
            prefix[0] = 0;
            for (int c = read.left; c < read.right; ++c)
                prefix[c - read.left + 1] = prefix[c - read.left] + shapeAt(c, r);
            int64_t* sums = &rowSums[static_cast<size_t>(r - read.top) * partCx];
            for (int c = part.left; c < part.right; ++c)
            {
                // The window is cut to the shadow's width. What remains always lies within read,
                // which was widened by the same hx and cut at the same edges.
                const int from = std::max(c - hx, 0), to = std::min(c + hx, cx - 1);
                // The missing positions are added as white: with a depth of 5, column 0 has only
                // columns 0..2 inside, so 2 * 255 = 510 is added.
                const int inside = to - from + 1;
                sums[c - part.left] = prefix[to + 1 - read.left] - prefix[from - read.left] + 255 * (depthX - inside);
            }
        }
        // Columns are summed a row at a time: every column's window slides down together, so the
        // rows are read in memory order.
        const int64_t window = static_cast<int64_t>(depthX) * depthY;
        std::vector<int64_t> columnSums(static_cast<size_t>(partCx), 0);
        // columnSums[c] holds the total of rowSums over the rows now in the window; a sign of 1
        // lets a row in and -1 takes it out again.
        auto addRow = [&](int r, int64_t sign)
        {
            const int64_t* row = &rowSums[static_cast<size_t>(r - read.top) * partCx];
            for (int c = 0; c < partCx; ++c) columnSums[c] += sign * row[c];
        };
        // The window of the part's first row.
        for (int r = std::max<int>(part.top - hy, 0); r <= std::min<int>(part.top + hy, cy - 1); ++r) addRow(r, 1);
        for (int r = part.top; r < part.bottom; ++r)
        {
            const int from = std::max(r - hy, 0), to = std::min(r + hy, cy - 1);
            const int inside = to - from + 1;
            // Rows above or below the shadow count as fully white rows: with both depths 5, the
            // top row lacks two and gets 255 * 5 * 2 = 2550. An all-white window thus adds up to
            // 6375, and 6375 / 25 / 255 = 1 leaves the pixel as it is.
            const int64_t outside = int64_t{255} * depthX * (depthY - inside);
            DWORD* pixels = targetRow(r);
            for (int c = 0; c < partCx; ++c)
                pixels[c] = DarkenPixel(pixels[c], static_cast<double>(columnSums[c] + outside) / window / 255.0);
            // Slide to the window of the next row.
            if (r + 1 < part.bottom)
            {
                // One row enters below and one leaves above. Both tests skip rows outside the
                // shadow, which are not in the sums but are counted through outside.
                if (r + hy + 1 < cy) addRow(r + hy + 1, 1);
                if (r - hy >= 0) addRow(r - hy, -1);
            }
        }
    }
    ::BitBlt(hdc, x + part.left, y + part.top, partCx, partCy, target.dc(), 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------------------------
// Blends and tiling
// ---------------------------------------------------------------------------------------------
void CPPDrawManager::BlendOpacity(HDC hdc, int x, int y, int cx, int cy, HDC sourceDC, int sx, int sy, int percent)
{
    if (hdc == nullptr || sourceDC == nullptr || !SaneSize(cx, cy)) return;
    // A full copy needs no mixing, so the working bitmaps are not touched.
    if (percent >= 100)
    {
        ::BitBlt(hdc, x, y, cx, cy, sourceDC, sx, sy, SRCCOPY);
        return;
    }
    std::unique_ptr<Dib32> temporaries[2];
    Dib32& source = m_scratch->Get(0, hdc, cx, cy, temporaries[0]);
    Dib32& target = m_scratch->Get(1, hdc, cx, cy, temporaries[1]);
    if (!source || !target) return;
    ::BitBlt(source.dc(), 0, 0, cx, cy, sourceDC, sx, sy, SRCCOPY);
    ::BitBlt(target.dc(), 0, 0, cx, cy, hdc, x, y, SRCCOPY);
    ::GdiFlush();
    // A negative percentage counts as 0 and leaves the destination as it was. At 25, a source
    // value of 200 over 100 gives 50 + 75 = 125.
    const double weight = std::max(percent, 0) / 100.0;
    const DWORD* s = source.bits();
    DWORD* d = target.bits();
    for (size_t i = 0, n = target.count(); i < n; ++i) d[i] = MixPixels(s[i], weight, d[i], 1.0 - weight);
    ::BitBlt(hdc, x, y, cx, cy, target.dc(), 0, 0, SRCCOPY);
}

void CPPDrawManager::BlendAlphaChannel(HDC hdc, int x, int y, int cx, int cy, HDC sourceDC, int sx, int sy)
{
    if (hdc == nullptr || sourceDC == nullptr || !SaneSize(cx, cy)) return;
    std::unique_ptr<Dib32> temporaries[2];
    Dib32& source = m_scratch->Get(0, hdc, cx, cy, temporaries[0]);
    Dib32& target = m_scratch->Get(1, hdc, cx, cy, temporaries[1]);
    if (!source || !target) return;
    ::BitBlt(source.dc(), 0, 0, cx, cy, sourceDC, sx, sy, SRCCOPY);
    ::BitBlt(target.dc(), 0, 0, cx, cy, hdc, x, y, SRCCOPY);
    ::GdiFlush();
    const DWORD* s = source.bits();
    DWORD* d = target.bits();
    for (size_t i = 0, n = target.count(); i < n; ++i)
    {
        // Each pixel brings its own weight: alpha 0 keeps the destination and 255 replaces it. The
        // source colour is multiplied by the weight here, so it must not have been multiplied by
        // its alpha beforehand.
        const double weight = (s[i] >> 24) / 255.0;
        d[i] = MixPixels(s[i], weight, d[i], 1.0 - weight);
    }
    ::BitBlt(hdc, x, y, cx, cy, target.dc(), 0, 0, SRCCOPY);
}

void CPPDrawManager::TileCopy(HDC destDC, int x, int y, int cx, int cy, HDC sourceDC, int sx, int sy, int tileCx,
                              int tileCy)
{
    if (destDC == nullptr || sourceDC == nullptr || tileCx <= 0 || tileCy <= 0) return;
    // Tiles keep their grid from (x, y); only those meeting the clip box are copied.
    const RECT area{x, y, static_cast<LONG>(std::min<int64_t>(static_cast<int64_t>(x) + cx, INT_MAX)),
                    static_cast<LONG>(std::min<int64_t>(static_cast<int64_t>(y) + cy, INT_MAX))};
    const RECT visible = VisiblePart(destDC, area);
    if (::IsRectEmpty(&visible)) return;
    const int64_t right = visible.right, bottom = visible.bottom;
    // Steps from x to the last tile edge at or before the visible part: with x = 10, tiles 16 wide
    // and visible.left at 50, it starts at 10 + 2 * 16 = 42.
    const int64_t firstX = x + FloorDiv(static_cast<int64_t>(visible.left) - x, tileCx) * tileCx;
    const int64_t firstY = y + FloorDiv(static_cast<int64_t>(visible.top) - y, tileCy) * tileCy;
    // The counters are 64-bit so that the last step past an edge near INT_MAX does not overflow.
    for (int64_t ty = firstY; ty < bottom; ty += tileCy)
    {
        for (int64_t tx = firstX; tx < right; tx += tileCx)
        {
            // The last tile is cut at the edge of the area, not of the visible part; the clip
            // region takes care of the latter.
            const int w = static_cast<int>(std::min<int64_t>(tileCx, area.right - tx));
            const int h = static_cast<int>(std::min<int64_t>(tileCy, area.bottom - ty));
            ::BitBlt(destDC, static_cast<int>(tx), static_cast<int>(ty), w, h, sourceDC, sx, sy, SRCCOPY);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Frames and lines
// ---------------------------------------------------------------------------------------------
void CPPDrawManager::PaintFrame(HDC hdc, int left, int top, int right, int bottom, COLORREF lightColour,
                                COLORREF darkColour, int borderStyle, int width)
{
    if (hdc == nullptr || borderStyle == 0 || width <= 0) return;
    const int penStyle = PenStyleFor(borderStyle);
    HPEN light = ::CreatePen(penStyle, width, lightColour);
    // When both colours are equal no second pen is made, and a null dark pen lets the light one
    // draw all four sides.
    HPEN dark = (darkColour != lightColour) ? ::CreatePen(penStyle, width, darkColour) : nullptr;
    if (light == nullptr) return;
    // The old pen is put back before the new ones are deleted, because GDI does not delete a pen
    // that is still selected into a DC.
    const HGDIOBJ oldPen = ::SelectObject(hdc, light);
    auto frame = [&](int l, int t, int r, int b)
    {
        // A wide pen is centred on its line, so the lines move in by half the width to stay inside
        // the rectangle: a width of 4 moves them by 2.
        const int h = width / 2;
        ::SelectObject(hdc, light);
        ::MoveToEx(hdc, l + h, b - h, nullptr);
        ::LineTo(hdc, l + h, t + h);
        ::LineTo(hdc, r - h, t + h);
        // The pen changes at the top right corner and the line goes on from there, so the left and
        // top sides are light, the right and bottom ones dark. The light pen is selected anew at
        // each start because a second frame would otherwise begin with the dark one.
        if (dark != nullptr) ::SelectObject(hdc, dark);
        ::LineTo(hdc, r - h, b - h);
        ::LineTo(hdc, l + h, b - h);
    };
    frame(left, top, right, bottom);
    if (borderStyle == 6)
    {
        // Two widths from line to line leave a gap of one width between the two frames.
        const int in = 2 * width;
        frame(left + in, top + in, right - in, bottom - in);
    }
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(light);
    if (dark != nullptr) ::DeleteObject(dark);
}

void CPPDrawManager::PaintFrameRect(HDC hdc, const RECT& rect, COLORREF lightColour, COLORREF darkColour,
                                    int borderStyle, int width)
{
    PaintFrame(hdc, rect.left, rect.top, rect.right, rect.bottom, lightColour, darkColour, borderStyle, width);
}

void CPPDrawManager::PaintLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF colour, int borderStyle, int width)
{
    if (hdc == nullptr || borderStyle == 0 || width <= 0) return;
    HPEN pen = ::CreatePen(PenStyleFor(borderStyle), width, colour);
    if (pen == nullptr) return;
    const HGDIOBJ oldPen = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, x1, y1, nullptr);
    ::LineTo(hdc, x2, y2);
    if (borderStyle == 6)
    {
        // The second line lies below a horizontal line, right of a vertical one, both for a slanting one.
        const bool horizontal = y1 == y2, vertical = x1 == x2 && !horizontal;
        // With a width of 2, the second line of a horizontal pair lies 4 lower and that of a
        // vertical pair 4 further right. A line whose ends coincide counts as horizontal.
        const int ox = horizontal ? 0 : 2 * width;
        const int oy = vertical ? 0 : 2 * width;
        ::MoveToEx(hdc, x1 + ox, y1 + oy, nullptr);
        ::LineTo(hdc, x2 + ox, y2 + oy);
    }
    ::SelectObject(hdc, oldPen);
    ::DeleteObject(pen);
}
