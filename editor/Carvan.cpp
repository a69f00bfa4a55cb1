/*
 * Keeps an off-screen GDI+ bitmap that is drawn on piece by piece and then copied to a device in
 * one go. Create must succeed before there is anything to draw on; Clear and Draw do nothing on an
 * empty canvas. Draw first tries to hand the raw pixels to the device and falls back to a
 * temporary GDI bitmap.
 */
#include "Carvan.h"

using namespace Gdiplus;

CCarvan::CCarvan() : m_nWidth(0), m_nHeight(0) {}

CCarvan::~CCarvan() { Release(); }

void CCarvan::Release()
{
    // The graphics object may draw into the bitmap, so it has to go first.
    m_pGraphics.reset();
    m_pBitmap.reset();
}

BOOL CCarvan::Create(SIZE size, CDC* pDC)
{
    // The size is recorded even if creation fails, so it does not prove that a bitmap exists.
    m_nWidth = size.cx;
    m_nHeight = size.cy;
    Release();
    if (size.cx <= 0 || size.cy <= 0) return FALSE;
    if (pDC == nullptr)
    {
        m_pBitmap.reset(new Bitmap(size.cx, size.cy, PixelFormat24bppRGB));
        if (m_pBitmap->GetLastStatus() != Ok)
        {
            Release();
            return FALSE;
        }
        m_pGraphics.reset(new Graphics(m_pBitmap.get()));
        if (m_pGraphics->GetLastStatus() != Ok) m_pGraphics.reset();
        return m_pBitmap != nullptr && m_pGraphics != nullptr;
    }
    m_pGraphics.reset(new Graphics(pDC->GetSafeHdc()));
    m_pBitmap.reset(new Bitmap(size.cx, size.cy, m_pGraphics.get()));
    if (m_pBitmap->GetLastStatus() != Ok) m_pBitmap.reset();
    return m_pBitmap != nullptr;
}

void CCarvan::Clear(ARGB color)
{
    if (m_pGraphics != nullptr) m_pGraphics->Clear(Color(color));
}

BOOL CCarvan::DrawOpaquePixels(HDC hdc)
{
    // A canvas without alpha is laid out in memory as a top-down device-independent bitmap of its
    // own format: its pixels go to the device as they are, with no bitmap made for each copy.
    if (m_pBitmap->GetPixelFormat() != PixelFormat24bppRGB) return FALSE;
    const int width = (int)m_pBitmap->GetWidth(), height = (int)m_pBitmap->GetHeight();
    Rect whole(0, 0, width, height);
    BitmapData pixels = {};
    if (m_pBitmap->LockBits(&whole, ImageLockModeRead, PixelFormat24bppRGB, &pixels) != Ok) return FALSE;
    BOOL drawn = FALSE;
    // Device-independent bitmap rows are padded to 4 bytes: width 5 needs 15 bytes, rounded up to
    // 16. Any other row layout is left to the fallback in Draw.
    if (pixels.Stride == ((width * 3 + 3) & ~3))
    {
        // The negative height marks the rows as running from top to bottom.
        BITMAPINFO info = {{sizeof(BITMAPINFOHEADER), width, -height, 1, 24, BI_RGB, 0, 0, 0, 0, 0}, {}};
        drawn = ::SetDIBitsToDevice(hdc, 0, 0, width, height, 0, 0, 0, height, pixels.Scan0, &info, DIB_RGB_COLORS) ==
                height;
    }
    // Must follow every successful lock, whether or not the pixels were drawn.
    m_pBitmap->UnlockBits(&pixels);
    return drawn;
}

void CCarvan::Draw(CDC* pDC)
{
    if (pDC == nullptr || m_pBitmap == nullptr) return;
    if (DrawOpaquePixels(pDC->GetSafeHdc())) return;
    HBITMAP gdiBitmap = NULL;
    if (m_pBitmap->GetHBITMAP(Color(0xFF000000), &gdiBitmap) != Ok || gdiBitmap == NULL) return;
    HDC memory = ::CreateCompatibleDC(pDC->GetSafeHdc());
    // The old object is selected back before the cleanup, as a bitmap still selected into a
    // context cannot be deleted.
    HGDIOBJ previous = ::SelectObject(memory, gdiBitmap);
    ::BitBlt(pDC->GetSafeHdc(), 0, 0, (int)m_pBitmap->GetWidth(), (int)m_pBitmap->GetHeight(), memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, previous);
    ::DeleteDC(memory);
    ::DeleteObject(gdiBitmap);
}
