// CDC: a device context with an output DC (m_hDC) and an attribute DC (m_hAttribDC).
// Output goes to m_hDC; queries read m_hAttribDC; state changes go to both when they differ.
#include "afxwin_gdi.h"

#include <cstdlib>
#include <vector>

// Wraps GDI so that one object can draw on one DC while measuring against another, as print
// preview needs. A handle comes in through Attach, which the Create calls use, and leaves through
// Detach, which DeleteDC and the destructor call before freeing it; both keep the handle map in
// step with the wrapper. Setters that touch two DCs write the output DC first and the attribute DC
// second, so the attribute DC's old value is the one returned. Wrapper pointers become raw handles
// through HandleOf and HdcOf, and selections turn the old handle back into a wrapper through
// FromHandle.
IMPLEMENT_DYNCREATE(CDC, CObject)

namespace
{
CHandleMap<CDC, HDC>& DcMap() { return AfxGetHandleMap<CDC, HDC>(); }

// Handles of wrappers that callers may pass as NULL.
HGDIOBJ HandleOf(const CGdiObject* pObject) { return pObject != NULL ? pObject->m_hObject : NULL; }
// A source DC is read through its output handle, so blits copy what was drawn there. NULL stays
// NULL for raster operations that need no source.
HDC HdcOf(const CDC* pDC) { return pDC != NULL ? pDC->m_hDC : NULL; }

// Makes a rectangle of a possibly negative width or height positive, as GDI fills expect.
RECT Normalized(LPCRECT lpRect)
{
    // Works on a copy, so the caller's rectangle keeps its order. For example left 10, right 9
    // becomes left 9, right 10, which covers column 9.
    RECT rect = *lpRect;
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
    return rect;
}
}

// Both handles are set directly rather than through Attach, which would enter the wrapper in the
// map as a permanent one.
CDC* CHandleMapTraits<CDC, HDC>::CreateTemporary(HDC h)
{
    CDC* p = new CDC;
    p->m_hDC = p->m_hAttribDC = h;
    return p;
}

void CHandleMapTraits<CDC, HDC>::DeleteTemporary(CDC* p)
{
    // Clearing the handles first matters because the destructor calls ::DeleteDC on any m_hDC it
    // still finds.
    p->m_hDC = p->m_hAttribDC = NULL; // a temporary never owns the DC
    delete p;
}

CDC::CDC() : m_hDC(NULL), m_hAttribDC(NULL), m_bPrinting(FALSE) {}

// Owns whatever is still attached. A DC that belongs to someone else has to be detached before the
// wrapper goes out of scope.
CDC::~CDC()
{
    // Detach runs before ::DeleteDC, so the map entry is gone by the time the system can hand out
    // the same handle value again.
    if (m_hDC != NULL) ::DeleteDC(Detach());
}

// May be called through a NULL CDC pointer, which is why it tests this before reading the member.
HDC CDC::GetSafeHdc() const { return AfxIsNullObjectPointer(this) ? NULL : m_hDC; }

// The result may be a temporary wrapper that DeleteTempMap destroys later, so callers should use
// it at once and not store it.
CDC* PASCAL CDC::FromHandle(HDC hDC) { return DcMap().FromHandle(hDC); }

void PASCAL CDC::DeleteTempMap() { DcMap().DeleteTemp(); }

// Takes over hDC and uses it for both output and attributes. A NULL handle gives FALSE and changes
// nothing, which lets the Create methods pass on a failed GDI call without a check of their own.
BOOL CDC::Attach(HDC hDC)
{
    ASSERT(m_hDC == NULL);
    if (hDC == NULL) return FALSE;
    // Reached only where ASSERT does not stop the program. The old entry must be removed while
    // m_hDC still holds its key.
    if (m_hDC != NULL) // attached twice: the old DC is left to its other owners
        DcMap().RemoveHandle(m_hDC, this);
    m_hDC = hDC;
    DcMap().SetPermanent(hDC, this);
    SetAttribDC(m_hDC);
    return TRUE;
}

// Hands the DC to the caller, who must then delete or release it. The handle is copied first
// because the release calls below clear the member; with nothing attached the result is NULL.
HDC CDC::Detach()
{
    HDC hDC = m_hDC;
    if (hDC != NULL) DcMap().RemoveHandle(hDC, this);
    ReleaseAttribDC();
    ReleaseOutputDC();
    return hDC;
}

// These four change only the members. No DC is created or deleted and the handle map is not
// touched, so a DC put in here stays the responsibility of its owner.
void CDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
void CDC::SetOutputDC(HDC hDC) { m_hDC = hDC; }
void CDC::ReleaseAttribDC() { m_hAttribDC = NULL; }
void CDC::ReleaseOutputDC() { m_hDC = NULL; }

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
{
    // The new DC belongs to this object, and the destructor deletes it unless it is detached
    // first.
    return Attach(::CreateDC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
}

BOOL CDC::CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData)
{
    // An information context answers queries such as GetDeviceCaps but cannot be drawn on.
    return Attach(::CreateIC(lpszDriverName, lpszDeviceName, lpszOutput, (const DEVMODE*)lpInitData));
}

// A NULL pDC asks for a memory DC compatible with the screen. A new memory DC holds a 1 by 1
// monochrome bitmap, so a real bitmap must be selected before drawing.
BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(HdcOf(pDC))); }

BOOL CDC::DeleteDC()
{
    // Nothing attached gives FALSE, so a second call after a successful one does no harm and
    // reports that there was nothing to delete.
    if (m_hDC == NULL) return FALSE;
    return ::DeleteDC(Detach());
}

// With one DC the result is its save level. With two, each DC has its own stack and the levels may
// differ, say 3 and 1, so no single positive number would fit both; -1 means the latest save in
// either.
int CDC::SaveDC()
{
    int nRetVal = 0;
    if (m_hAttribDC != NULL) nRetVal = ::SaveDC(m_hAttribDC);
    if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0) nRetVal = -1; // both saved: restore the latest of each
    return nRetVal;
}

// Pass the value SaveDC returned. With two DCs the same number goes to both, which suits relative
// values such as -1.
BOOL CDC::RestoreDC(int nSavedDC)
{
    BOOL bRetVal = TRUE;
    if (m_hDC != m_hAttribDC) bRetVal = ::RestoreDC(m_hDC, nSavedDC);
    // The restore stands before && so that it runs even when the output DC has already failed; the
    // result is TRUE only if both succeeded.
    if (m_hAttribDC != NULL) bRetVal = ::RestoreDC(m_hAttribDC, nSavedDC) && bRetVal;
    return bRetVal;
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// The brush origin concerns only how patterns line up in drawn output, so it is read from and set
// on m_hDC alone.
CPoint CDC::GetBrushOrg() const
{
    // Starts at zero, so a failed call returns (0, 0) and not an undefined point. The other point
    // and size getters below do the same.
    POINT point = {0, 0};
    ::GetBrushOrgEx(m_hDC, &point);
    return point;
}

// Returns the previous origin, which callers can pass back to restore it. A new origin affects
// brushes selected afterwards, so set it before selecting the pattern brush.
CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT point = {0, 0};
    ::SetBrushOrgEx(m_hDC, x, y, &point);
    return point;
}

CPoint CDC::SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }

/////////////////////////////////////////////////////////////////////////////
// Selection

HGDIOBJ CDC::SelectGdiObject(HGDIOBJ hObject)
{
    // When the two DCs are the same, the first test fails and the object is selected once.
    // Selecting it twice would make the second call return the new object as the old one, and the
    // caller could no longer restore the real one.
    HGDIOBJ hOldObj = NULL;
    if (m_hDC != m_hAttribDC) hOldObj = ::SelectObject(m_hDC, hObject);
    if (m_hAttribDC != NULL) hOldObj = ::SelectObject(m_hAttribDC, hObject);
    return hOldObj;
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    HGDIOBJ hObject = ::GetStockObject(nIndex);
    // If the stock object does not exist, nothing is selected and NULL is returned. Stock objects
    // belong to the system and need no deletion.
    return hObject == NULL ? NULL : CGdiObject::FromHandle(SelectGdiObject(hObject));
}

// Keep the returned pen and select it again before pPen is destroyed, because GDI does not
// properly delete an object that is selected in a DC. A NULL pPen becomes a NULL handle, which GDI
// rejects without changing the selection. The other overloads follow the same pattern.
CPen* CDC::SelectObject(CPen* pPen) { return (CPen*)CGdiObject::FromHandle(SelectGdiObject(HandleOf(pPen))); }

CBrush* CDC::SelectObject(CBrush* pBrush) { return (CBrush*)CGdiObject::FromHandle(SelectGdiObject(HandleOf(pBrush))); }

CFont* CDC::SelectObject(CFont* pFont) { return (CFont*)CGdiObject::FromHandle(SelectGdiObject(HandleOf(pFont))); }

// A bitmap can be selected only into a memory DC, and into only one DC at a time.
CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return (CBitmap*)CGdiObject::FromHandle(SelectGdiObject(HandleOf(pBitmap)));
}

// For a region, ::SelectObject returns a complexity code such as SIMPLEREGION and not an old
// handle, hence the cast to int. GDI selects a copy, so pRgn stays free for other use.
int CDC::SelectObject(CRgn* pRgn) { return (int)(INT_PTR)SelectGdiObject(HandleOf(pRgn)); }

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return CGdiObject::FromHandle(SelectGdiObject(HandleOf(pObject)));
}

// Current objects are read from the output DC. The wrapper does not give the caller ownership of
// the handle.
CPen* CDC::GetCurrentPen() const { return CPen::FromHandle((HPEN)::GetCurrentObject(m_hDC, OBJ_PEN)); }
CFont* CDC::GetCurrentFont() const { return CFont::FromHandle((HFONT)::GetCurrentObject(m_hDC, OBJ_FONT)); }
CBitmap* CDC::GetCurrentBitmap() const { return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hDC, OBJ_BITMAP)); }

// Selects on the output DC only; RealizePalette must follow before the colours take effect. With
// bForceBackground TRUE the palette is realized as a background one even when the window is in
// front.
CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL bForceBackground)
{
    return CPalette::FromHandle(::SelectPalette(m_hDC, (HPALETTE)HandleOf(pPalette), bForceBackground));
}

// Returns how many logical palette entries were mapped to different system entries; GDI_ERROR
// signals failure.
UINT CDC::RealizePalette() { return ::RealizePalette(m_hDC); }

/////////////////////////////////////////////////////////////////////////////
// Colours and modes

COLORREF CDC::GetNearestColor(COLORREF crColor) const { return ::GetNearestColor(m_hAttribDC, crColor); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }

// Sets a state on the output DC (when apart) and on the attribute DC; answers the attribute DC's old value.
#define AFX_SET_ON_BOTH(type, call)                               \
    type result = type();                                         \
    if (m_hDC != m_hAttribDC) result = ::call(m_hDC, value);      \
    if (m_hAttribDC != NULL) result = ::call(m_hAttribDC, value); \
    return result;

// The macro body uses the parameter by the name value and contains the return statement, so a
// setter built on it must keep that name and add nothing after it. With a single DC the call runs
// once, because a second run would return the colour just set. With no DC at all the result is
// zero.
COLORREF CDC::SetBkColor(COLORREF value) { AFX_SET_ON_BOTH(COLORREF, SetBkColor) }
int CDC::SetBkMode(int value) { AFX_SET_ON_BOTH(int, SetBkMode) }
int CDC::SetPolyFillMode(int value) { AFX_SET_ON_BOTH(int, SetPolyFillMode) }
int CDC::SetROP2(int value) { AFX_SET_ON_BOTH(int, SetROP2) }
int CDC::SetStretchBltMode(int value){
    AFX_SET_ON_BOTH(int, SetStretchBltMode)} COLORREF CDC::SetTextColor(COLORREF value){
    AFX_SET_ON_BOTH(COLORREF, SetTextColor)} UINT CDC::SetTextAlign(UINT value)
{
    AFX_SET_ON_BOTH(UINT, SetTextAlign)
}
// The extents that the DPtoLP and LPtoDP size overloads read depend on this mode, so set it before
// converting sizes.
int CDC::SetMapMode(int value) { AFX_SET_ON_BOTH(int, SetMapMode) }
int CDC::SetTextCharacterExtra(int value) { AFX_SET_ON_BOTH(int, SetTextCharacterExtra) }

#undef AFX_SET_ON_BOTH

/////////////////////////////////////////////////////////////////////////////
// Mapping

int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

CPoint CDC::GetViewportOrg() const
{
    POINT point = {0, 0};
    ::GetViewportOrgEx(m_hAttribDC, &point);
    return point;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    // Both calls write to the same point, so the attribute DC's old origin replaces the output
    // DC's. With a single DC only the second call runs, and it gives the true old origin.
    POINT point = {0, 0};
    if (m_hDC != m_hAttribDC) ::SetViewportOrgEx(m_hDC, x, y, &point);
    if (m_hAttribDC != NULL) ::SetViewportOrgEx(m_hAttribDC, x, y, &point);
    return point;
}

CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }

// Moves relative to each DC's own current origin, so two DCs that started apart stay apart by the
// same distance. The origin before the move is returned.
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    POINT point = {0, 0};
    if (m_hDC != m_hAttribDC) ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &point);
    if (m_hAttribDC != NULL) ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &point);
    return point;
}

CSize CDC::GetViewportExt() const
{
    SIZE size = {0, 0};
    ::GetViewportExtEx(m_hAttribDC, &size);
    return size;
}

// Extents take effect only in MM_ISOTROPIC or MM_ANISOTROPIC mode; in the other modes GDI ignores
// them. In MM_ISOTROPIC set the window extent first, since GDI adjusts the viewport to keep both
// axes at equal scale.
CSize CDC::SetViewportExt(int cx, int cy)
{
    SIZE size = {0, 0};
    if (m_hDC != m_hAttribDC) ::SetViewportExtEx(m_hDC, cx, cy, &size);
    if (m_hAttribDC != NULL) ::SetViewportExtEx(m_hAttribDC, cx, cy, &size);
    return size;
}

CSize CDC::SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }

CPoint CDC::GetWindowOrg() const
{
    POINT point = {0, 0};
    ::GetWindowOrgEx(m_hAttribDC, &point);
    return point;
}

// Here the origin is in logical units, while SetViewportOrg takes device units. Logical point (x,
// y) then maps to the viewport origin.
CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT point = {0, 0};
    if (m_hDC != m_hAttribDC) ::SetWindowOrgEx(m_hDC, x, y, &point);
    if (m_hAttribDC != NULL) ::SetWindowOrgEx(m_hAttribDC, x, y, &point);
    return point;
}

CPoint CDC::SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    POINT point = {0, 0};
    if (m_hDC != m_hAttribDC) ::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &point);
    if (m_hAttribDC != NULL) ::OffsetWindowOrgEx(m_hAttribDC, nWidth, nHeight, &point);
    return point;
}

CSize CDC::GetWindowExt() const
{
    SIZE size = {0, 0};
    ::GetWindowExtEx(m_hAttribDC, &size);
    return size;
}

// Returns the attribute DC's previous window extent. Together with the viewport extent it fixes
// the scale: window 100 over viewport 200 makes one logical unit two device units.
CSize CDC::SetWindowExt(int cx, int cy)
{
    SIZE size = {0, 0};
    if (m_hDC != m_hAttribDC) ::SetWindowExtEx(m_hDC, cx, cy, &size);
    if (m_hAttribDC != NULL) ::SetWindowExtEx(m_hAttribDC, cx, cy, &size);
    return size;
}

CSize CDC::SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
// A RECT has the memory layout of two POINTs, left/top then right/bottom, so a count of 2 converts
// it whole. If an axis is flipped, top may come out greater than bottom, and code that needs an
// ordered rectangle must normalize it.
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, (LPPOINT)lpRect, 2); }
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, (LPPOINT)lpRect, 2); }

// Sizes scale by the extents only (no origin); magnitudes stay positive whatever the axis direction.
void CDC::DPtoLP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    // With window extent 100 and viewport extent -200, a device width of 50 gives 50 * 100 / 200 =
    // 25. MulDiv keeps a 64-bit product and rounds to nearest, so 51 gives 26 and not 25.
    lpSize->cx = ::MulDiv(lpSize->cx, std::abs(sizeWinExt.cx), std::abs(sizeVpExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, std::abs(sizeWinExt.cy), std::abs(sizeVpExt.cy));
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    CSize sizeWinExt = GetWindowExt();
    CSize sizeVpExt = GetViewportExt();
    // The same ratio turned over: with window extent 100 and viewport extent 200, a logical width
    // of 25 becomes 50 device units. Rounding can make a round trip differ by a unit.
    lpSize->cx = ::MulDiv(lpSize->cx, std::abs(sizeVpExt.cx), std::abs(sizeWinExt.cx));
    lpSize->cy = ::MulDiv(lpSize->cy, std::abs(sizeVpExt.cy), std::abs(sizeWinExt.cy));
}

/////////////////////////////////////////////////////////////////////////////
// Regions and clipping

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    return ::FillRgn(m_hDC, (HRGN)HandleOf(pRgn), (HBRUSH)HandleOf(pBrush));
}

// nWidth is the thickness of the vertical strokes and nHeight that of the horizontal ones, both in
// logical units.
BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    return ::FrameRgn(m_hDC, (HRGN)HandleOf(pRgn), (HBRUSH)HandleOf(pBrush), nWidth, nHeight);
}

BOOL CDC::InvertRgn(CRgn* pRgn) { return ::InvertRgn(m_hDC, (HRGN)HandleOf(pRgn)); }
BOOL CDC::PaintRgn(CRgn* pRgn) { return ::PaintRgn(m_hDC, (HRGN)HandleOf(pRgn)); }
// The clip queries ask the output DC, where drawing is actually clipped. The box is the smallest
// rectangle around the visible area, in logical units, and may include pixels that are clipped
// away.
int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::PtVisible(POINT point) const { return ::PtVisible(m_hDC, point.x, point.y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

int CDC::SelectClipRgn(CRgn* pRgn)
{
    // ERROR is what the caller gets when neither call runs. Otherwise the code describes the
    // attribute DC's new clip region. GDI copies the region, so pRgn may be deleted straight
    // afterwards.
    int nRetVal = ERROR;
    HRGN hRgn = (HRGN)HandleOf(pRgn); // NULL removes the clipping region
    if (m_hDC != m_hAttribDC) nRetVal = ::SelectClipRgn(m_hDC, hRgn);
    if (m_hAttribDC != NULL) nRetVal = ::SelectClipRgn(m_hAttribDC, hRgn);
    return nRetVal;
}

// nMode says how the region joins the present clipping, for example RGN_AND or RGN_DIFF. A NULL
// region is accepted only with RGN_COPY, where it resets the clipping.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    int nRetVal = ERROR;
    HRGN hRgn = (HRGN)HandleOf(pRgn);
    if (m_hDC != m_hAttribDC) nRetVal = ::ExtSelectClipRgn(m_hDC, hRgn, nMode);
    if (m_hAttribDC != NULL) nRetVal = ::ExtSelectClipRgn(m_hAttribDC, hRgn, nMode);
    return nRetVal;
}

// Takes the rectangle out of the clip region on both DCs. The result is a complexity code, so
// NULLREGION means that nothing remains visible.
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC) nRetVal = ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC != NULL) nRetVal = ::ExcludeClipRect(m_hAttribDC, x1, y1, x2, y2);
    return nRetVal;
}

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Can only shrink the visible area. To widen it again, bracket the call with SaveDC and RestoreDC
// or select a new region.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC) nRetVal = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
    if (m_hAttribDC != NULL) nRetVal = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
    return nRetVal;
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

int CDC::OffsetClipRgn(int x, int y)
{
    int nRetVal = ERROR;
    if (m_hDC != m_hAttribDC) nRetVal = ::OffsetClipRgn(m_hDC, x, y);
    if (m_hAttribDC != NULL) nRetVal = ::OffsetClipRgn(m_hAttribDC, x, y);
    return nRetVal;
}

int CDC::OffsetClipRgn(SIZE size) { return OffsetClipRgn(size.cx, size.cy); }

/////////////////////////////////////////////////////////////////////////////
// Lines and shapes

CPoint CDC::GetCurrentPosition() const
{
    POINT point = {0, 0};
    ::GetCurrentPositionEx(m_hAttribDC, &point);
    return point;
}

// Returns the previous position. Both DCs move, because GetCurrentPosition reads the attribute DC
// while LineTo draws from the output DC's position.
CPoint CDC::MoveTo(int x, int y)
{
    POINT point = {0, 0};
    if (m_hDC != m_hAttribDC) ::MoveToEx(m_hDC, x, y, &point);
    if (m_hAttribDC != NULL) ::MoveToEx(m_hAttribDC, x, y, &point);
    return point;
}

CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }

// The attribute DC gets a move instead of a line, so the stroke is drawn once. The line runs up
// to, but does not include, the end point.
BOOL CDC::LineTo(int x, int y)
{
    // Keep the attribute DC's current position in step with the output.
    if (m_hAttribDC != NULL && m_hDC != m_hAttribDC) ::MoveToEx(m_hAttribDC, x, y, NULL);
    return ::LineTo(m_hDC, x, y);
}

BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

// ptStart and ptEnd need not lie on the ellipse: the arc runs between the two rays from the centre
// through them, in the DC's arc direction.
BOOL CDC::Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    return ::Arc(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y, ptEnd.x,
                 ptEnd.y);
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
// The count must be one start point plus three for each curve: 4 points give one curve, 7 give
// two. Like Polyline, it neither uses nor moves the current position.
BOOL CDC::PolyBezier(const POINT* lpPoints, int nCount) { return ::PolyBezier(m_hDC, lpPoints, (DWORD)nCount); }

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Chord(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    return ::Chord(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y, ptEnd.x,
                   ptEnd.y);
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd)
{
    return ::Pie(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y, ptEnd.x,
                 ptEnd.y);
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }

// nCount is the number of polygons, not points. With lpPolyCounts {3, 4} and nCount 2, seven
// points are read: a triangle and then a quadrilateral.
BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    return ::PolyPolygon(m_hDC, lpPoints, lpPolyCounts, nCount);
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }

BOOL CDC::Rectangle(LPCRECT lpRect)
{
    return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// x3 and y3 are the width and height of the ellipse that rounds the corners, so the corner radius
// is half of each.
BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}

BOOL CDC::RoundRect(LPCRECT lpRect, POINT point)
{
    return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }

BOOL CDC::Ellipse(LPCRECT lpRect) { return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

// As with GDI rectangles in general, the right column and bottom row are not painted. FrameRect
// uses the brush, not the pen, and its border is one logical unit thick.
void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, (HBRUSH)HandleOf(pBrush)); }
void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, (HBRUSH)HandleOf(pBrush)); }
// Inverting the same rectangle twice restores the original pixels.
void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }

// Paints by sending an empty text with ETO_OPAQUE, which fills the rectangle with the background
// colour, so no brush has to be created or selected. The output DC keeps crColor as its background
// colour afterwards; callers that need the old one must save it.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor)
{
    RECT rect = Normalized(lpRect);
    ::SetBkColor(m_hDC, crColor);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, &rect, NULL, 0, NULL);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor)
{
    // A negative size extends to the left or upwards: x 10 with cx -1 gives edges 10 and 9, which
    // the other overload reorders to fill column 9.
    RECT rect = {x, y, x + cx, y + cy};
    FillSolidRect(&rect, crColor);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF crTopLeft, COLORREF crBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, crTopLeft,
               crBottomRight);
}

// Top and left edges in crTopLeft; right and bottom edges (including both corners they share) in crBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF crTopLeft, COLORREF crBottomRight)
{
    // For x 0, y 0, cx 10, cy 10 this fills columns 0 to 8 of row 0, and the next call rows 0 to 8
    // of column 0. The far corners are left to the second colour.
    FillSolidRect(x, y, cx - 1, 1, crTopLeft);
    FillSolidRect(x, y, 1, cy - 1, crTopLeft);
    // Negative thickness counts back from the outer edge: with x 0 and cx 10 it fills column 9
    // over the full height, and the call below fills row 9 over the full width. Both lines
    // therefore stay inside the rectangle.
    FillSolidRect(x + cx, y, -1, cy, crBottomRight);
    FillSolidRect(x, y + cy, cx, -1, crBottomRight);
}

// Returns one brush shared by all callers, so it must not be deleted or detached.
CBrush* PASCAL CDC::GetHalftoneBrush()
{
    static CBrush halftone;
    // A static initializer runs once, even when several threads arrive together, so the brush is
    // made on first use and kept. The lambda returns true whether or not the bitmap was made, so a
    // failure is not tried again.
    static const bool made = []
    {
        // CreateBitmap expects each row padded to a WORD, so the eight rows of eight pixels need
        // one WORD each.
        const WORD checker[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
        HBITMAP hBitmap = ::CreateBitmap(8, 8, 1, 1, checker);
        if (hBitmap != NULL)
        {
            halftone.Attach(::CreatePatternBrush(hBitmap));
            ::DeleteObject(hBitmap); // the brush keeps its own copy
        }
        return true;
    }();
    (void)made;
    return &halftone;
}

namespace
{
// The frame of thickness `size` inside lpRect, as a region.
void FrameRegion(CRgn& result, LPCRECT lpRect, SIZE size)
{
    CRgn outside, inside;
    outside.CreateRectRgnIndirect(lpRect);
    CRect rect(lpRect);
    // Negative inflation moves every side inwards: 0, 0, 100, 50 with size 2, 2 leaves 2, 2, 98,
    // 48 as the hole.
    rect.InflateRect(-size.cx, -size.cy);
    // Keeps the hole within the outer rectangle. If the thickness is more than half the rectangle,
    // the hole becomes empty and the frame is the whole rectangle.
    rect.IntersectRect(rect, lpRect);
    inside.CreateRectRgnIndirect(rect);
    // CombineRgn needs a destination region that already exists, so an empty one is made first. As
    // the hole lies inside the outer region, XOR leaves just the band between them.
    result.CreateRectRgn(0, 0, 0, 0);
    result.CombineRgn(&outside, &inside, RGN_XOR);
}
}

// Draws a tracking frame by inverting pixels, so drawing the same frame again removes it. Pass
// lpRectLast NULL on the first call, then the previous rectangle, size and brush on each move; a
// mismatch leaves traces on the screen. To end the drag, draw once more so that the last frame is
// cancelled.
void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush, CBrush* pBrushLast)
{
    if (pBrush == NULL) pBrush = GetHalftoneBrush();
    // Without a separate old brush the last frame is taken to have been drawn with the current
    // one, which selects the single-pass branch below.
    if (pBrushLast == NULL) pBrushLast = pBrush;

    CRgn rgnNew;
    FrameRegion(rgnNew, lpRect, size);
    CRgn rgnLast, rgnUpdate;
    CRect rect;
    if (lpRectLast != NULL)
    {
        FrameRegion(rgnLast, lpRectLast, sizeLast);
        // Handles are compared, not wrapper pointers, because two CBrush objects may stand for the
        // same GDI brush.
        if (pBrush->m_hObject == pBrushLast->m_hObject)
        {
            // One pass inverts only where the old and the new frame differ.
            rgnUpdate.CreateRectRgn(0, 0, 0, 0);
            // Pixels in both frames would be inverted twice and end unchanged, so XOR leaves them
            // out. This saves work and avoids flicker when the frame moves only slightly.
            rgnUpdate.CombineRgn(&rgnLast, &rgnNew, RGN_XOR);
        }
        else
        {
            // Different brushes: take the old frame away first.
            SelectClipRgn(&rgnLast);
            GetClipBox(rect);
            CBrush* pOld = SelectObject(pBrushLast);
            // PatBlt covers the whole bounding box, but the clip region limits it to the band.
            // PATINVERT XORs with the same brush as before, which restores the old pixels.
            PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
            SelectObject(pOld);
        }
    }

    // rgnUpdate has a handle only after the single-pass branch. On the first call, or when the
    // brushes differ, the whole new frame is drawn.
    SelectClipRgn(rgnUpdate.m_hObject != NULL ? &rgnUpdate : &rgnNew);
    GetClipBox(rect);
    CBrush* pOld = SelectObject(pBrush);
    PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
    SelectObject(pOld);
    // Removes clipping altogether instead of restoring an earlier region, so a caller with its own
    // clip region has to select it again.
    SelectClipRgn(NULL);
}

// lpRect is not const because BF_ADJUST in nFlags makes the call shrink it to the client area
// inside the edge.
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
// Drawn with XOR, so a second call with the same rectangle takes the focus frame away.
void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
{
    return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }

// The overloads add the DST_ type bit themselves, so nFlags should carry only state bits such as
// DSS_DISABLED. The brush is used only with DSS_MONO.
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hBitmap, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush)
{
    return DrawState(pt, size, (HBITMAP)HandleOf(pBitmap), nFlags, (HBRUSH)HandleOf(pBrush));
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)hIcon, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_ICON);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, CBrush* pBrush)
{
    return DrawState(pt, size, hIcon, nFlags, (HBRUSH)HandleOf(pBrush));
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen, HBRUSH hBrush)
{
    // A nTextLen of 0 makes the system measure the text itself, which then must end in a null
    // character. The prefix type treats & as the mark for an underlined letter; the plain type
    // draws it as it is.
    return ::DrawState(m_hDC, hBrush, NULL, (LPARAM)lpszText, (WPARAM)nTextLen, pt.x, pt.y, size.cx, size.cy,
                       nFlags | (bPrefixText ? DST_PREFIXTEXT : DST_TEXT));
}

BOOL CDC::DrawState(CPoint pt, CSize size, LPCTSTR lpszText, UINT nFlags, BOOL bPrefixText, int nTextLen,
                    CBrush* pBrush)
{
    return DrawState(pt, size, lpszText, nFlags, bPrefixText, nTextLen, (HBRUSH)HandleOf(pBrush));
}

// The system calls lpDrawProc to paint the image and passes lData through unchanged, so whatever
// lData points to must live until this call returns.
BOOL CDC::DrawState(CPoint pt, CSize size, DRAWSTATEPROC lpDrawProc, LPARAM lData, UINT nFlags, HBRUSH hBrush)
{
    return ::DrawState(m_hDC, hBrush, lpDrawProc, lData, 0, pt.x, pt.y, size.cx, size.cy, nFlags | DST_COMPLEX);
}

/////////////////////////////////////////////////////////////////////////////
// Pixels and blits

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
// CLR_INVALID comes back when the point lies outside the clipping region.
COLORREF CDC::GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }
// Unlike SetPixel, it does not report the colour really painted, which spares GDI from reading it
// back.
BOOL CDC::SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
BOOL CDC::SetPixelV(POINT point, COLORREF crColor) { return ::SetPixelV(m_hDC, point.x, point.y, crColor); }

// Combines the brush selected in the output DC with the destination, so select the brush first.
// Only raster operations without a source are valid here.
BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

// pSrcDC may be NULL for raster operations that use no source, such as BLACKNESS or PATCOPY.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, HdcOf(pSrcDC), xSrc, ySrc, dwRop);
}

// How rows and columns are dropped or merged when shrinking depends on the output DC's stretch
// mode, so call SetStretchBltMode beforehand. Source and destination sizes of opposite sign mirror
// the image.
BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, HdcOf(pSrcDC), xSrc, ySrc, nSrcWidth, nSrcHeight, dwRop);
}

// The mask must be a monochrome bitmap. Its 1 bits apply the foreground raster operation and its 0
// bits the background one, both packed into dwRop with MAKEROP4.
BOOL CDC::MaskBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, CBitmap& maskBitmap,
                  int xMask, int yMask, DWORD dwRop)
{
    return ::MaskBlt(m_hDC, x, y, nWidth, nHeight, HdcOf(pSrcDC), xSrc, ySrc, (HBITMAP)maskBitmap.m_hObject, xMask,
                     yMask, dwRop);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, HdcOf(pSrcDC), xSrc, ySrc, nSrcWidth,
                            nSrcHeight, clrTransparent);
}

// With AC_SRC_ALPHA in blend, the source's colour channels must already be multiplied by its
// alpha.
BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, HdcOf(pSrcDC), xSrc, ySrc, nSrcWidth, nSrcHeight,
                        blend);
}

// dwMode decides how pMesh is read: GRADIENT_TRIANGLE elements for a triangle fill, GRADIENT_RECT
// for the two rectangle fills. The mesh holds indexes into pVertices, each below nVertices.
BOOL CDC::GradientFill(TRIVERTEX* pVertices, ULONG nVertices, void* pMesh, ULONG nMeshElements, DWORD dwMode)
{
    return ::GradientFill(m_hDC, pVertices, nVertices, pMesh, nMeshElements, dwMode);
}

/////////////////////////////////////////////////////////////////////////////
// Text

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOut(m_hDC, x, y, lpszString, nCount); }

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, (LPCTSTR)str, str.GetLength()); }

// lpDxWidths may be NULL for default spacing; otherwise it needs a distance for each character,
// nCount in all.
BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount, LPINT lpDxWidths)
{
    return ::ExtTextOut(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
{
    return ExtTextOut(x, y, nOptions, lpRect, (LPCTSTR)str, (UINT)str.GetLength(), lpDxWidths);
}

CSize CDC::TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                         int nTabOrigin)
{
    LONG extent = ::TabbedTextOut(m_hDC, x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
    // The result packs the width in the low word and the height in the high word: 0x00100064 means
    // 100 wide and 16 high. A failed call returns 0, so the size is (0, 0).
    return CSize(LOWORD(extent), HIWORD(extent));
}

CSize CDC::TabbedTextOut(int x, int y, const CString& str, int nTabPositions, LPINT lpnTabStopPositions, int nTabOrigin)
{
    return TabbedTextOut(x, y, (LPCTSTR)str, str.GetLength(), nTabPositions, lpnTabStopPositions, nTabOrigin);
}

// Because of the copy below, a caller that asks for DT_MODIFYSTRING sees the shortened text on the
// output but not in its own string.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    if (nFormat & DT_MODIFYSTRING)
    {
        // The caller's text must not be written to; give DrawText a copy with room for the ellipsis.
        int nLength = nCount < 0 ? lstrlen(lpszString) : nCount;
        // A negative count means null-terminated text, so the length is measured first; the copy
        // takes just those characters.
        std::vector<TCHAR> buffer(lpszString, lpszString + nLength);
        // DrawText may add up to four characters, and the fifth place keeps a null at the end:
        // text of 5 characters gets a buffer of 10.
        buffer.resize(nLength + 5, 0);
        return ::DrawText(m_hDC, buffer.data(), nLength, lpRect, nFormat);
    }
    return ::DrawText(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText((LPCTSTR)str, str.GetLength(), lpRect, nFormat);
}

// Passes the caller's buffer straight on. With DT_MODIFYSTRING the text may be changed and may
// grow by four characters, so the buffer needs that room.
int CDC::DrawTextEx(LPTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams)
{
    return ::DrawTextEx(m_hDC, lpszString, nCount, lpRect, nFormat, lpDTParams);
}

int CDC::DrawTextEx(const CString& str, LPRECT lpRect, UINT nFormat, LPDRAWTEXTPARAMS lpDTParams)
{
    // DrawTextEx may write into its text (DT_MODIFYSTRING); never into the CString's buffer.
    std::vector<TCHAR> buffer((LPCTSTR)str, (LPCTSTR)str + str.GetLength());
    // Same reserve as in DrawText: four characters that may be added and a closing null. The copy
    // is made whatever nFormat says.
    buffer.resize(str.GetLength() + 5, 0);
    return ::DrawTextEx(m_hDC, buffer.data(), str.GetLength(), lpRect, nFormat, lpDTParams);
}

// Measures with the font and mapping of the attribute DC, for layout that follows the target
// device. GetOutputTextExtent measures as the output DC would really draw.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32(m_hAttribDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetTextExtent(const CString& str) const { return GetTextExtent((LPCTSTR)str, str.GetLength()); }

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
{
    SIZE size = {0, 0};
    ::GetTextExtentPoint32(m_hDC, lpszString, nCount, &size);
    return size;
}

CSize CDC::GetOutputTextExtent(const CString& str) const { return GetOutputTextExtent((LPCTSTR)str, str.GetLength()); }

CSize CDC::GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const
{
    // Unpacked as in TabbedTextOut: width in the low word, height in the high word, so neither can
    // exceed 65535.
    DWORD extent = ::GetTabbedTextExtent(m_hAttribDC, lpszString, nCount, nTabPositions, lpnTabStopPositions);
    return CSize(LOWORD(extent), HIWORD(extent));
}

CSize CDC::GetTabbedTextExtent(const CString& str, int nTabPositions, LPINT lpnTabStopPositions) const
{
    return GetTabbedTextExtent((LPCTSTR)str, str.GetLength(), nTabPositions, lpnTabStopPositions);
}

// lpfnOutput draws the text into a memory DC that the system then greys. With lpfnOutput NULL,
// lpData is taken as a pointer to the string itself.
BOOL CDC::GrayString(CBrush* pBrush, BOOL(CALLBACK* lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x,
                     int y, int nWidth, int nHeight)
{
    return ::GrayString(m_hDC, (HBRUSH)HandleOf(pBrush), (GRAYSTRINGPROC)lpfnOutput, lpData, nCount, x, y, nWidth,
                        nHeight);
}

UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }

int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const { return ::GetTextFace(m_hAttribDC, nCount, lpszFacename); }

int CDC::GetTextFace(CString& rString) const
{
    int nResult = ::GetTextFace(m_hAttribDC, LF_FACESIZE, rString.GetBuffer(LF_FACESIZE));
    // Lets the CString find its length again from the terminating null; without it the length
    // would not match the name written into its buffer. The string must not be used between the
    // two calls.
    rString.ReleaseBuffer();
    return nResult;
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hAttribDC, lpMetrics); }
BOOL CDC::GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetrics(m_hDC, lpMetrics); }

int CDC::SetTextJustification(int nBreakExtra, int nBreakCount)
{
    return ::SetTextJustification(m_hDC, nBreakExtra, nBreakCount);
}

int CDC::GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }

// lpBuffer needs one int for each character in the inclusive range: A to Z takes 26.
BOOL CDC::GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const
{
    return ::GetCharWidth32(m_hAttribDC, nFirstChar, nLastChar, lpBuffer);
}

/////////////////////////////////////////////////////////////////////////////
// Paths

BOOL CDC::BeginPath() { return ::BeginPath(m_hDC); }
// Between BeginPath and EndPath, drawing on the output DC is recorded instead of painted. The path
// must be closed with EndPath before the fill, stroke or clip calls can use it, and each of those
// uses it up, so filling and outlining one path takes StrokeAndFillPath.
BOOL CDC::EndPath() { return ::EndPath(m_hDC); }
BOOL CDC::AbortPath() { return ::AbortPath(m_hDC); }
BOOL CDC::CloseFigure() { return ::CloseFigure(m_hDC); }
BOOL CDC::FillPath() { return ::FillPath(m_hDC); }
BOOL CDC::StrokePath() { return ::StrokePath(m_hDC); }
BOOL CDC::StrokeAndFillPath() { return ::StrokeAndFillPath(m_hDC); }
// nMode combines the path with the present clipping as in the two-argument SelectClipRgn. Only the
// output DC's clip region changes.
BOOL CDC::SelectClipPath(int nMode) { return ::SelectClipPath(m_hDC, nMode); }
