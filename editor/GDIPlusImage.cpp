#include "GDIPlusImage.h"
#include <memory>
#include "CommonImageData.h"
#include "CommonTextData.h"
#include "core/Language.h"
#include "core/Log.h"

using namespace Gdiplus;

IMPLEMENT_DYNAMIC(CGDIPlusImage, CMyBaseObject)

namespace
{
// A decoded bitmap is usable only when GDI+ built it and it has pixels; an undecodable file
// otherwise yields a 0x0 image that later scaling would divide by.
bool IsUsable(Bitmap* bitmap)
{
    return bitmap != nullptr && bitmap->GetLastStatus() == Ok && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0;
}

// Every pixel of a 32-bit ARGB bitmap has full alpha: drawn at its own size over any background,
// such a bitmap gives itself.
bool IsOpaqueArgb(Bitmap* bitmap)
{
    if (bitmap->GetPixelFormat() != PixelFormat32bppARGB) return false;
    const int width = (int)bitmap->GetWidth(), height = (int)bitmap->GetHeight();
    Rect whole(0, 0, width, height);
    BitmapData pixels;
    if (bitmap->LockBits(&whole, ImageLockModeRead, PixelFormat32bppARGB, &pixels) != Ok) return false;
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y)
    {
        const ARGB* row =
            reinterpret_cast<const ARGB*>(static_cast<const BYTE*>(pixels.Scan0) + (INT_PTR)y * pixels.Stride);
        for (int x = 0; x < width && opaque; ++x) opaque = (row[x] >> 24) == 0xFF;
    }
    bitmap->UnlockBits(&pixels);
    return opaque;
}

// A 32-bit ARGB copy of an image drawn into width x height, or null.
Bitmap* RenderArgbCopy(Image* source, int width, int height, ARGB background)
{
    if (width <= 0 || height <= 0) return nullptr;
    // An opaque bitmap drawn at its own size over any background is itself: its pixels are
    // converted rather than drawn, which under Wine saves several milliseconds a picture.
    const PixelFormat format = source->GetPixelFormat();
    if (source->GetType() == ImageTypeBitmap && (int)source->GetWidth() == width &&
        (int)source->GetHeight() == height && !IsAlphaPixelFormat(format) && !IsIndexedPixelFormat(format))
    {
        std::unique_ptr<Bitmap> converted(
            static_cast<Bitmap*>(source)->Clone(Rect(0, 0, width, height), PixelFormat32bppARGB));
        if (converted != nullptr && converted->GetLastStatus() == Ok) return converted.release();
    }
    std::unique_ptr<Bitmap> copy(new Bitmap(width, height, PixelFormat32bppARGB));
    if (copy->GetLastStatus() != Ok) return nullptr;
    Graphics graphics(copy.get());
    graphics.Clear(Color(background));
    graphics.SetInterpolationMode(InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(PixelOffsetModeHalf);
    // Mirrored edges keep the background from bleeding into the border pixels when stretching.
    ImageAttributes edges;
    edges.SetWrapMode(WrapModeTileFlipXY);
    graphics.DrawImage(source, Rect(0, 0, width, height), 0, 0, (INT)source->GetWidth(), (INT)source->GetHeight(),
                       UnitPixel, &edges);
    return copy.release();
}
}

CGDIPlusImage::CGDIPlusImage()
    : m_pRecord(nullptr), m_fAlpha(1.0f), m_fImageSize(1.0f), m_nOrgWidth(0), m_nOrgHeight(0), m_bZeroSizeImage(false)
{
}

CGDIPlusImage::CGDIPlusImage(CCommonImageData* record)
    : m_pRecord(record), m_fAlpha(1.0f), m_fImageSize(1.0f), m_nOrgWidth(0), m_nOrgHeight(0), m_bZeroSizeImage(false)
{
    if (record == nullptr) return;
    m_nX = (int)(record->m_nX * g_fZoomX);
    m_nY = (int)(record->m_nY * g_fZoomY);
    m_fAlpha = record->m_fAlpha;

    std::unique_ptr<Bitmap> file(new Bitmap((LPCWSTR)record->m_strImagePath));
    if (!IsUsable(file.get()))
    {
        ShowLoadError();
        return;
    }
    m_nOrgWidth = (int)file->GetWidth();
    m_nOrgHeight = (int)file->GetHeight();
    if (record->m_nWidth != 0)
    {
        m_fImageSize = record->m_fScale;
        m_nWidth = (int)(m_fImageSize * m_nOrgWidth * g_fZoomX);
        m_nHeight = (int)(m_fImageSize * m_nOrgHeight * g_fZoomY);
    }
    else
    {
        m_nWidth = (int)(m_nOrgWidth * g_fZoomX);
        m_nHeight = (int)(m_nOrgHeight * g_fZoomY);
        m_fImageSize = 1.0f;
    }
    LogPrintf(
        LOG_LEVEL_INFO,
        _T("Init Image, alpha value:%f, orgw:%d, orgh:%d, x:%d, y:%d, cx:%d, cy:%d, m_fImageSize:%f, zoom:%f,%f;\n"),
        (double)m_fAlpha, m_nOrgWidth, m_nOrgHeight, m_nX, m_nY, m_nWidth, m_nHeight, (double)m_fImageSize,
        (double)g_fZoomX, (double)g_fZoomY);
    m_pBitmap.reset(RenderArgbCopy(file.get(), m_nOrgWidth, m_nOrgHeight, 0));
    file.reset();
    if (m_pBitmap == nullptr) ShowLoadError();
}

CGDIPlusImage::~CGDIPlusImage() { ReleaseBitmap(); }

void CGDIPlusImage::ReleaseBitmap()
{
    m_pBitmap.reset();
    m_bZeroSizeImage = false;
}

void CGDIPlusImage::ShowLoadError() { AfxMessageBox(GetLangString(4009, _T("Load Image Error!")), MB_ICONINFORMATION); }

BOOL CGDIPlusImage::IntersectsRect(const RECT* rect) { return rect != nullptr && CMyBaseObject::IntersectsRect(*rect); }

void CGDIPlusImage::DrawOutline(CDC* pDC, int x, int y) { CMyBaseObject::DrawOutline(pDC, x, y, TRUE); }

BOOL CGDIPlusImage::PtInObject(int x, int y)
{
    return x >= m_nX && x < m_nX + m_nWidth && y >= m_nY && y < m_nY + m_nHeight;
}

void CGDIPlusImage::Offset(int dx, int dy)
{
    CMyBaseObject::Offset(dx, dy);
    WriteBackRecord();
}

void CGDIPlusImage::SetTransparency(float alpha)
{
    m_fAlpha = alpha;
    if (m_pRecord != nullptr) m_pRecord->m_fAlpha = alpha;
}

void CGDIPlusImage::SetScale(float scale)
{
    m_fImageSize = scale;
    m_nWidth = (int)(m_nOrgWidth * scale * g_fZoomX);
    m_nHeight = (int)(m_nOrgHeight * scale * g_fZoomY);
    WriteBackRecord();
}

// The record takes the object's rectangle in frame pixels; the scale is derived again from
// the record's truncated width so record and object agree.
void CGDIPlusImage::WriteBackRecord()
{
    if (m_pRecord == nullptr) return;
    m_pRecord->m_nX = (int)(m_nX / g_fZoomX);
    m_pRecord->m_nY = (int)(m_nY / g_fZoomY);
    m_pRecord->m_nWidth = (int)(m_nWidth / g_fZoomX);
    m_pRecord->m_nHeight = (int)(m_nHeight / g_fZoomY);
    if (m_nOrgWidth > 0)
    {
        m_pRecord->m_fScale = (float)m_pRecord->m_nWidth / (float)m_nOrgWidth;
        m_fImageSize = m_pRecord->m_fScale;
    }
}

BOOL CGDIPlusImage::LoadFromFile(const CString& path)
{
    ReleaseBitmap();
    std::unique_ptr<Bitmap> file(new Bitmap((LPCWSTR)path));
    if (file == nullptr)
    {
        ShowLoadError();
        return FALSE;
    }
    if (!IsUsable(file.get()))
    {
        m_nWidth = m_nHeight = 0;
        m_bZeroSizeImage = true;
        return TRUE;
    }
    m_nWidth = (int)(file->GetWidth() * g_fZoomX);
    m_nHeight = (int)(file->GetHeight() * g_fZoomY);
    m_pBitmap.reset(RenderArgbCopy(file.get(), m_nWidth, m_nHeight, 0));
    file.reset();
    if (m_pBitmap == nullptr)
    {
        ShowLoadError();
        return FALSE;
    }
    return TRUE;
}

BOOL CGDIPlusImage::LoadFromResource(UINT id, LPCTSTR type)
{
    ReleaseBitmap();
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = ::FindResource(instance, MAKEINTRESOURCE(id), type);
    if (resource == NULL) return FALSE;
    DWORD size = ::SizeofResource(instance, resource);
    HGLOBAL loaded = ::LoadResource(instance, resource);
    const void* bytes = loaded != NULL ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0) return FALSE;
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
    if (copy == NULL) return FALSE;
    void* target = ::GlobalLock(copy);
    if (target == nullptr)
    {
        ::GlobalFree(copy);
        return FALSE;
    }
    memcpy(target, bytes, size);
    ::GlobalUnlock(copy);
    IStream* stream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(copy, TRUE, &stream)))
    {
        ::GlobalFree(copy);
        return FALSE;
    }
    std::unique_ptr<Bitmap> decoded(new Bitmap(stream));
    BOOL result = FALSE;
    if (IsUsable(decoded.get()))
    {
        m_nWidth = (int)decoded->GetWidth();
        m_nHeight = (int)decoded->GetHeight();
        m_pBitmap.reset(RenderArgbCopy(decoded.get(), m_nWidth, m_nHeight, 0));
        result = m_pBitmap != nullptr;
    }
    decoded.reset(); // the bitmap reads from the stream: released before it
    stream->Release();
    if (!result) ShowLoadError();
    return result;
}

void CGDIPlusImage::Resize(int width, int height)
{
    if (m_pBitmap == nullptr && !m_bZeroSizeImage) return;
    Bitmap* resized = nullptr;
    if (m_pBitmap != nullptr)
    {
        // Asked for its own size, an opaque picture stays as it is: drawing it over the black
        // background would copy every pixel unchanged (a picture loaded from a file without
        // alpha, as the main window's are).
        if ((int)m_pBitmap->GetWidth() == width && (int)m_pBitmap->GetHeight() == height &&
            IsOpaqueArgb(m_pBitmap.get()))
        {
            m_nWidth = width;
            m_nHeight = height;
            return;
        }
        resized = RenderArgbCopy(m_pBitmap.get(), width, height, 0xFF000000);
    }
    else if (width > 0 && height > 0)
    {
        // Nothing of a 0 x 0 image shows: only the opaque black background.
        std::unique_ptr<Bitmap> black(new Bitmap(width, height, PixelFormat32bppARGB));
        if (black != nullptr && black->GetLastStatus() == Ok)
        {
            Graphics graphics(black.get());
            graphics.Clear(Color(0xFF000000));
            resized = black.release();
        }
    }
    if (resized == nullptr) return;
    m_pBitmap.reset(resized);
    m_nWidth = width;
    m_nHeight = height;
}

int CGDIPlusImage::GetWidth() const { return m_pBitmap != nullptr ? (int)m_pBitmap->GetWidth() : 0; }

int CGDIPlusImage::GetHeight() const { return m_pBitmap != nullptr ? (int)m_pBitmap->GetHeight() : 0; }

void CGDIPlusImage::DrawAt(Graphics* pGraphics, int dx, int dy)
{
    if (pGraphics == nullptr || m_pBitmap == nullptr) return;
    // Given its own pixel size, so the bitmap's resolution cannot rescale it.
    pGraphics->DrawImage(m_pBitmap.get(), m_nX + dx, m_nY + dy, GetWidth(), GetHeight());
}

void CGDIPlusImage::DrawBlended(Graphics* pGraphics)
{
    if (pGraphics == nullptr || m_pBitmap == nullptr) return;
    ColorMatrix matrix = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, m_fAlpha, 0}, {0, 0, 0, 0, 1}}};
    ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
    pGraphics->DrawImage(m_pBitmap.get(), Rect(m_nX, m_nY, m_nWidth, m_nHeight), 0, 0, m_nOrgWidth, m_nOrgHeight,
                         UnitPixel, &attributes);
}
