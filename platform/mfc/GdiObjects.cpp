// GDI object wrappers: CGdiObject and its pen, brush, font, bitmap, palette and region kinds.
#include "afxwin_gdi.h"

#include <cstdlib>

// Gives GDI handles C++ owners. The creating methods pass a new handle to Attach, which stores it,
// enters the object in a shared handle map and turns a NULL handle from a failed call into FALSE;
// the constructors that create something throw instead. FromHandle uses that map to find the
// object for a handle, with a temporary wrapper for a handle that has none. Ownership ends in
// Detach, which hands the handle back, or in DeleteObject, which the destructor also calls. An
// object has to be empty before one of its creating methods is used.
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace
{
// One map serves pens, brushes, fonts and all the other kinds, keyed by handle alone, which is why
// FromHandle returns the base type.
CHandleMap<CGdiObject, HGDIOBJ>& GdiMap() { return AfxGetHandleMap<CGdiObject, HGDIOBJ>(); }
}

// The temporary is a plain CGdiObject whatever the handle refers to, so a runtime class test for
// CPen or CFont fails on it. The handle is set directly, since Attach would enter the object as
// permanent.
CGdiObject* CHandleMapTraits<CGdiObject, HGDIOBJ>::CreateTemporary(HGDIOBJ h)
{
    CGdiObject* p = new CGdiObject;
    p->m_hObject = h;
    return p;
}

// The destructor calls DeleteObject, so without clearing the member first, dropping a temporary
// would destroy a GDI object that someone else still uses.
void CHandleMapTraits<CGdiObject, HGDIOBJ>::DeleteTemporary(CGdiObject* p)
{
    p->m_hObject = NULL; // a temporary never owns the handle
    delete p;
}

/////////////////////////////////////////////////////////////////////////////
// CGdiObject

CGdiObject::~CGdiObject() { DeleteObject(); }

// The result may be a temporary wrapper, so it must not be kept past the next DeleteTempMap.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject) { return GdiMap().FromHandle(hObject); }

void PASCAL CGdiObject::DeleteTempMap() { GdiMap().DeleteTemp(); }

// From here on this object owns the handle and will delete it. A NULL handle is refused and
// whatever the object already holds stays in place, so a failed creating call changes nothing.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    ASSERT(m_hObject == NULL);
    if (hObject == NULL) return FALSE;
    if (m_hObject != NULL) // attached twice: the old handle is left to its other owners
        GdiMap().RemoveHandle(m_hObject, this);
    m_hObject = hObject;
    GdiMap().SetPermanent(hObject, this);
    return TRUE;
}

// The caller becomes the owner and has to delete the handle. On an empty object this returns NULL
// and leaves the map alone.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ hObject = m_hObject;
    if (hObject != NULL) GdiMap().RemoveHandle(hObject, this);
    m_hObject = NULL;
    return hObject;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == NULL) return FALSE;
    // Detach comes first, so the map has no entry left when the handle dies; Windows may give the
    // same value to a later object. The wrapper is empty afterwards even if Windows refuses to
    // delete the object.
    return ::DeleteObject(Detach());
}

// Gives NULL for a null object pointer as well as for an empty object, so callers can pass on an
// optional object without testing it.
HGDIOBJ CGdiObject::GetSafeHandle() const { return AfxIsNullObjectPointer(this) ? NULL : m_hObject; }

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObject(m_hObject, nCount, lpObject); }

UINT CGdiObject::GetObjectType() const { return (UINT)::GetObjectType(m_hObject); }

// Stock objects are shared, so several wrappers can hold the same handle. Windows tolerates
// DeleteObject on them, which is why the destructor needs no special case.
BOOL CGdiObject::CreateStockObject(int nIndex) { return Attach(::GetStockObject(nIndex)); }

BOOL CGdiObject::UnrealizeObject() { return ::UnrealizeObject(m_hObject); }

/////////////////////////////////////////////////////////////////////////////
// CPen

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // A constructor cannot return FALSE, so failure becomes an exception. Nothing leaks, because
    // no handle was attached. Code that wants to test the result can create the object empty and
    // call CreatePen.
    if (!CreatePen(nPenStyle, nWidth, crColor)) AfxThrowResourceException();
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    if (!CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle)) AfxThrowResourceException();
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    // ExtCreatePen takes colour and pattern from the LOGBRUSH, and nPenStyle combines the pen type
    // with style, end cap and join bits.
    return Attach(::ExtCreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen) { return Attach(::CreatePenIndirect(lpLogPen)); }

/////////////////////////////////////////////////////////////////////////////
// CBrush

CBrush::CBrush(COLORREF crColor)
{
    if (!CreateSolidBrush(crColor)) AfxThrowResourceException();
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
    if (!CreateHatchBrush(nIndex, crColor)) AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pBitmap)
{
    // A missing or empty bitmap also ends in the exception, since CreatePatternBrush then returns
    // FALSE.
    if (!CreatePatternBrush(pBitmap)) AfxThrowResourceException();
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }

// The bitmap stays with the caller and may be deleted once the brush exists; the brush does not
// depend on it.
BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    if (pBitmap == NULL || pBitmap->m_hObject == NULL) return FALSE;
    return Attach(::CreatePatternBrush((HBITMAP)pBitmap->m_hObject));
}

// The memory block is locked only while the brush is built. It is not freed here, so it still
// belongs to the caller.
BOOL CBrush::CreateDIBPatternBrush(HGLOBAL hPackedDIB, UINT nUsage)
{
    if (hPackedDIB == NULL) return FALSE;
    const void* pDIB = ::GlobalLock(hPackedDIB);
    BOOL bResult = pDIB != NULL && Attach(::CreateDIBPatternBrushPt(pDIB, nUsage));
    ::GlobalUnlock(hPackedDIB);
    return bResult;
}

BOOL CBrush::CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage)
{
    return Attach(::CreateDIBPatternBrushPt(lpPackedDIB, nUsage));
}

// Windows hands out its own cached brush for the colour index, so repeated calls can give the same
// handle rather than a new object.
BOOL CBrush::CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }

/////////////////////////////////////////////////////////////////////////////
// CFont

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont) { return Attach(::CreateFontIndirect(lpLogFont)); }

// The height goes to Windows unchanged in logical units. CreatePointFont is the variant that
// converts from points.
BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
    return Attach(::CreateFont(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                               nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

// The size is in tenths of a point, so 9 points are passed as 90. It travels in lfHeight, which
// CreatePointFontIndirect reads as a point size and replaces with the real height.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
    LOGFONT logFont;
    // Zero leaves weight, width and the other fields at their defaults, so only character set,
    // size and face are chosen here.
    memset(&logFont, 0, sizeof(logFont));
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfHeight = nPointSize;
    // Longer names are cut to fit the array, and lstrcpyn still adds the terminator.
    if (lpszFaceName != NULL) lstrcpyn(logFont.lfFaceName, lpszFaceName, _countof(logFont.lfFaceName));
    return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
    // The attribute DC is the one that answers queries about the device. Without a DC the screen's
    // resolution is used.
    HDC hDC = pDC != NULL ? pDC->m_hAttribDC : ::GetDC(NULL);
    // A copy, so the caller's structure keeps its point size. As an example, 12 points come in as
    // 120; at 96 dots per inch that is 96 * 120 / 720 = 16 pixels, and without scaling lfHeight
    // ends up as -16.
    LOGFONT logFont = *lpLogFont;

    // Tenths of a point -> device pixels -> logical units of the DC (mapping modes included).
    POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), logFont.lfHeight, 720)};
    ::DPtoLP(hDC, &pt, 1);
    // The origin is converted as well and subtracted, so a shifted window or viewport origin
    // cancels out. If the shift turns 16 into 116, the origin becomes 100 and the difference is 16
    // again. The absolute value covers mapping modes whose y axis points up.
    POINT ptOrigin = {0, 0};
    ::DPtoLP(hDC, &ptOrigin, 1);
    // Negative: a character height, not a cell height.
    logFont.lfHeight = -std::abs(pt.y - ptOrigin.y);

    // Only the screen DC fetched above is released; a DC passed in stays with its owner.
    if (pDC == NULL) ::ReleaseDC(NULL, hDC);
    return CreateFontIndirect(&logFont);
}

/////////////////////////////////////////////////////////////////////////////
// CBitmap

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
    return Attach(::LoadBitmap(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
    return Attach(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)));
}

// The NULL instance makes Windows look among its own predefined bitmaps instead of the program's
// resources.
BOOL CBitmap::LoadOEMBitmap(UINT nIDBitmap) { return Attach(::LoadBitmap(NULL, MAKEINTRESOURCE(nIDBitmap))); }

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap) { return Attach(::CreateBitmapIndirect(lpBitmap)); }

// The bitmap takes its colour format from the DC. A new memory DC has a monochrome bitmap
// selected, so passing one gives a monochrome result; pass the window's DC for colour. NULL stands
// for the screen.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    HDC hDC = pDC != NULL ? pDC->m_hDC : ::GetDC(NULL);
    BOOL bResult = Attach(::CreateCompatibleBitmap(hDC, nWidth, nHeight));
    if (pDC == NULL) ::ReleaseDC(NULL, hDC);
    return bResult;
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    return (DWORD)::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    return (DWORD)::GetBitmapBits((HBITMAP)m_hObject, (LONG)dwCount, lpBits);
}

// Stores a size along with the bitmap for the program's own use; the pixels are not affected. The
// result is the previous size, or 0 by 0 if the call fails.
CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    SIZE size = {0, 0};
    ::SetBitmapDimensionEx((HBITMAP)m_hObject, nWidth, nHeight, &size);
    return size;
}

CSize CBitmap::GetBitmapDimension() const
{
    SIZE size = {0, 0};
    ::GetBitmapDimensionEx((HBITMAP)m_hObject, &size);
    return size;
}

/////////////////////////////////////////////////////////////////////////////
// CPalette

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
    // As in CreateCompatibleBitmap, NULL means the screen, and only that borrowed DC is released.
    HDC hDC = pDC != NULL ? pDC->m_hDC : ::GetDC(NULL);
    BOOL bResult = Attach(::CreateHalftonePalette(hDC));
    if (pDC == NULL) ::ReleaseDC(NULL, hDC);
    return bResult;
}

int CPalette::GetEntryCount()
{
    // For a palette, GetObject writes the number of entries as a WORD. The value stays 0 if there
    // is no palette, so no error check is needed.
    WORD nEntries = 0;
    ::GetObject(m_hObject, sizeof(WORD), &nEntries);
    return (int)nEntries;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
{
    return ::GetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}

// Changes the logical palette only; the screen follows when the palette is realized again. The
// result is the number of entries set, 0 on failure.
UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors)
{
    return ::SetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}

void CPalette::AnimatePalette(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors)
{
    ::AnimatePalette((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}

UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const
{
    return ::GetNearestPaletteIndex((HPALETTE)m_hObject, crColor);
}

BOOL CPalette::ResizePalette(UINT nNumEntries) { return ::ResizePalette((HPALETTE)m_hObject, nNumEntries); }

/////////////////////////////////////////////////////////////////////////////
// CRgn

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }

BOOL CRgn::CreatePolygonRgn(LPPOINT lpPoints, int nCount, int nMode)
{
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}

// The points of all polygons follow one another in lpPoints, and lpPolyCounts says how many belong
// to each. Counts of 3 and 4 use seven points with nCount 2, so nCount is the number of polygons
// here, while CreatePolygonRgn takes the number of points.
BOOL CRgn::CreatePolyPolygonRgn(LPPOINT lpPoints, LPINT lpPolyCounts, int nCount, int nPolyFillMode)
{
    return Attach(::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
}

// x3 and y3 are the width and height of the ellipse that rounds the corners, not a third point.
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

// Reshapes the region already held and keeps its handle, so a region must have been created
// before.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }

void CRgn::SetRectRgn(LPCRECT lpRect)
{
    ::SetRectRgn((HRGN)m_hObject, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// The result goes into this object, which must already hold a region because Windows overwrites an
// existing one rather than creating it. An empty CRgn therefore gives ERROR, as does a missing
// first source.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    if (m_hObject == NULL || pRgn1 == NULL || pRgn1->m_hObject == NULL) return ERROR;
    // RGN_COPY uses only the first source.
    HRGN hRgn2 = pRgn2 != NULL ? (HRGN)pRgn2->m_hObject : NULL;
    if (hRgn2 == NULL && nCombineMode != RGN_COPY) return ERROR;
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->m_hObject, hRgn2, nCombineMode);
}

// Like CombineRgn, this needs a region in the target already; a small rectangle from CreateRectRgn
// will do, since its shape is replaced.
int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    if (m_hObject == NULL || pRgnSrc == NULL || pRgnSrc->m_hObject == NULL) return ERROR;
    return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->m_hObject, NULL, RGN_COPY);
}

// A null pointer counts as not equal.
BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    return pRgn != NULL && ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->m_hObject);
}

// Moves the region itself, so repeated calls add up. The result is the kind of region, or ERROR on
// failure.
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }

int CRgn::OffsetRgn(POINT point) { return ::OffsetRgn((HRGN)m_hObject, point.x, point.y); }

int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }

BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }

BOOL CRgn::PtInRegion(POINT point) const { return ::PtInRegion((HRGN)m_hObject, point.x, point.y); }

BOOL CRgn::RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }

// The parameters come in a different order than in the Windows call. With NULL for lpRgnData the
// result is the number of bytes needed, so callers can ask for the size first and then fetch the
// data.
int CRgn::GetRegionData(LPRGNDATA lpRgnData, int nCount) const
{
    return (int)::GetRegionData((HRGN)m_hObject, (DWORD)nCount, lpRgnData);
}
