// CPPDrawManager - the GDI toolbox of the HTML tooltips: solid, gradient and generated texture
// fills; bitmaps, icons and image-strip frames with effects, transparent colours, alpha channels
// and soft shadows; opacity blends; tiling; frames and lines. Everything draws into the caller's
// DC; every call makes and frees its own DCs, pens, brushes and bitmaps, and the caller keeps the
// bitmaps and icons it passes in.
#pragma once
#include "CCeXDib.h"
#include <cstdlib>
#include <windows.h>
#include <memory>

class CPPDrawManager
{
public:
    // Image effect flags (tag style letters and the engine's disabled look).
    enum : DWORD
    {
        kEffectGrey = 0x1,
        kEffectDarken = 0x2,
        kEffectLighten = 0x4,
        kEffectReplace = 0x8,
        kEffectShadow = 0x100,
        kEffectSoftShadow = 0x200,
        kEffectInvert = 0x8000,
    };
    // Fill codes of PaintBackground.
    enum
    {
        kFillSolid = 0,
        kFillHGradient = 1,
        kFillVGradient = 2,
        kFillHCGradient = 3,
        kFillVCGradient = 4,
        kFill3HGradient = 5,
        kFill3VGradient = 6,
        kFillNoise = 7,
        kFillDiagShade = 8,
        kFillHShade = 9,
        kFillVShade = 10,
        kFillHBump = 11,
        kFillVBump = 12,
        kFillSoftBump = 13,
        kFillHardBump = 14,
        kFillMetal = 15,
    };

    CPPDrawManager();
    virtual ~CPPDrawManager();
    CPPDrawManager(const CPPDrawManager&) = delete;
    CPPDrawManager& operator=(const CPPDrawManager&) = delete;

    // Fills only the part of rect inside the DC's clip box; a texture is generated for that part
    // alone, with the pixels the whole texture would have there.
    void PaintBackground(HDC hdc, int code, const RECT& rect, COLORREF begin, COLORREF middle, COLORREF end,
                         int granularity, int colouring);
    void PaintGradient(HDC hdc, const RECT& rect, COLORREF from, COLORREF to, BOOL horizontal);
    // Generates a texture (codes 7..15) of the given size into the texture bitmap.
    void PaintPaletteEffect(SIZE size, int code, int granularity, int colouring, COLORREF begin, COLORREF middle,
                            COLORREF end);
    // Generates only `part` (texture coordinates, rows counted from the top) of a texture of the
    // given size: the texture bitmap is the size of the part and holds the whole texture's pixels
    // there, apart from the noise term, which is drawn afresh.
    void PaintPaletteEffect(SIZE size, const RECT& part, int code, int granularity, int colouring, COLORREF begin,
                            COLORREF middle, COLORREF end);
    // The random numbers of the textures (the C runtime's rand() unless replaced, e.g. by a test
    // that wants the noise term fixed).
    void SetRandomSource(int (*source)()) { m_random = source != nullptr ? source : &std::rand; }
    const CCeXDib& Texture() const { return m_dib; }

    // A new 32-bit DIB section (the caller deletes it) of cx x cy with the effects applied.
    HBITMAP MakeEffectBitmap(HBITMAP bitmap, int cx, int cy, DWORD flags, BOOL useMask, COLORREF maskColour,
                             COLORREF colour);
    void PaintBitmap(HDC hdc, int x, int y, int cx, int cy, HBITMAP bitmap, BOOL useMask, COLORREF maskColour,
                     DWORD flags, BOOL hasShadow, int shadowDx, int shadowDy, int depthX, int depthY, COLORREF colour);
    void PaintIcon(HDC hdc, int x, int y, int cx, int cy, HICON icon, DWORD flags, BOOL hasShadow, int shadowDx,
                   int shadowDy, int depthX, int depthY, COLORREF colour);
    void PaintStripFrame(HDC hdc, int x, int y, int cx, int cy, HBITMAP strip, int index, int cellCx, int cellCy,
                         BOOL useMask, COLORREF maskColour, DWORD flags, BOOL hasShadow, int shadowDx, int shadowDy,
                         int depthX, int depthY, COLORREF colour);
    // Darkens the destination by a shape (colour on white): gradient blurs it over depthX x depthY.
    // Only the part inside the DC's clip box is darkened.
    void PaintShadow(HDC hdc, int x, int y, int cx, int cy, HBITMAP shadowBitmap, BOOL gradient, int depthX,
                     int depthY);
    void BlendOpacity(HDC hdc, int x, int y, int cx, int cy, HDC sourceDC, int sx, int sy, int percent);
    void BlendAlphaChannel(HDC hdc, int x, int y, int cx, int cy, HDC sourceDC, int sx, int sy);
    void TileCopy(HDC destDC, int x, int y, int cx, int cy, HDC sourceDC, int sx, int sy, int tileCx, int tileCy);
    void PaintFrame(HDC hdc, int left, int top, int right, int bottom, COLORREF lightColour, COLORREF darkColour,
                    int borderStyle, int width);
    void PaintFrameRect(HDC hdc, const RECT& rect, COLORREF lightColour, COLORREF darkColour, int borderStyle,
                        int width);
    void PaintLine(HDC hdc, int x1, int y1, int x2, int y2, COLORREF colour, int borderStyle, int width);

    HICON ResizeIcon(HICON icon, int cx, int cy);
    SIZE GetIconExtent(HICON icon);
    SIZE GetBitmapExtent(HBITMAP bitmap);

    // 32-bit pixels, 0xAARRGGBB; results have alpha 0.
    static DWORD GreyPixel(DWORD pixel);
    static DWORD DarkenPixel(DWORD pixel, double factor);
    static DWORD LightenPixel(DWORD pixel, double factor);
    static DWORD MixPixels(DWORD a, double weightA, DWORD b, double weightB);

    // Set while drawing an image whose pixels carry an alpha channel.
    BOOL HasAlpha() const { return m_alpha; }

private:
    // PaintShadow with a shape bitmap that holds only the part of the cx x cy shape from `origin`
    // on (what the visible part of the shadow reads).
    void PaintShadowPart(HDC hdc, int x, int y, int cx, int cy, HBITMAP shape, POINT origin, BOOL gradient, int depthX,
                         int depthY);
    void PaintImageBitmaps(HDC hdc, int x, int y, int cx, int cy, HBITMAP mask, HBITMAP image);

    int RandomBelow(int limit) const;
    int NoiseSpread(int granularity) const;

    CCeXDib m_dib;
    // Working bitmaps of the blends and shadows, kept for the next call of the same size: a fading
    // tip blends the same size again every step.
    struct Scratch;
    std::unique_ptr<Scratch> m_scratch;
    BOOL m_alpha = FALSE;
    int (*m_random)() = &std::rand;
};
