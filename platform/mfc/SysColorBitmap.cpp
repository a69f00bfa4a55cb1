// AfxLoadSysColorBitmap: a bitmap resource whose four button greys follow the system colours.
#include "afxext.h"

#include <cstring>
#include <vector>

// Copies a packed bitmap resource into a private buffer, swaps the colour-table entries that
// exactly match one of four fixed colours for current system colours, and creates a
// screen-compatible bitmap from the result. The table has to be changed first, because
// CreateDIBitmap converts the pixels through it; later changes of the system colours do not reach
// the finished bitmap. A resource that cannot be loaded or is too short for its header and table
// gives NULL. The caller owns the returned bitmap.
HBITMAP AFXAPI AfxLoadSysColorBitmap(HINSTANCE hInst, HRSRC hRsrc, BOOL bMono)
{
    HGLOBAL hGlobal = ::LoadResource(hInst, hRsrc);
    if (hGlobal == NULL) return NULL;
    const BYTE* pBytes = static_cast<const BYTE*>(::LockResource(hGlobal));
    DWORD cbResource = ::SizeofResource(hInst, hRsrc);
    if (pBytes == NULL || cbResource < sizeof(BITMAPINFOHEADER)) return NULL;
    // A private copy whose colour table can be changed.
    std::vector<BYTE> copy(pBytes, pBytes + cbResource);
    BITMAPINFOHEADER* pHeader = reinterpret_cast<BITMAPINFOHEADER*>(copy.data());
    if (pHeader->biSize < sizeof(BITMAPINFOHEADER)) return NULL;
    // A biClrUsed of 0 means a full palette: 4 bits per pixel give 16 entries, a table of 64
    // bytes.
    UINT nColours = pHeader->biClrUsed != 0    ? pHeader->biClrUsed
                    : pHeader->biBitCount <= 8 ? (1u << pHeader->biBitCount)
                                               : 0;
    if (pHeader->biBitCount > 8) nColours = 0;
    SIZE_T cbTable = nColours * sizeof(RGBQUAD);
    if (pHeader->biSize + cbTable > copy.size()) return NULL;
    RGBQUAD* pTable = reinterpret_cast<RGBQUAD*>(copy.data() + pHeader->biSize);

    // Black, dark grey, light grey and white become button text, shadow, face and highlight.
    struct Map
    {
        COLORREF from;
        int sysColour;
    };
    const Map maps[] = {{RGB(0x00, 0x00, 0x00), COLOR_BTNTEXT},
                        {RGB(0x80, 0x80, 0x80), COLOR_BTNSHADOW},
                        {RGB(0xC0, 0xC0, 0xC0), COLOR_BTNFACE},
                        {RGB(0xFF, 0xFF, 0xFF), COLOR_BTNHIGHLIGHT}};
    for (UINT i = 0; i < nColours; ++i)
    {
        COLORREF colour = RGB(pTable[i].rgbRed, pTable[i].rgbGreen, pTable[i].rgbBlue);
        for (const Map& map : maps)
        {
            if (colour != map.from) continue;
            if (bMono && map.sysColour != COLOR_BTNTEXT) break; // a mono bitmap keeps its white and greys
            // A COLORREF keeps red in its lowest byte while an RGBQUAD starts with blue, so the
            // channels are copied one by one.
            COLORREF sys = ::GetSysColor(map.sysColour);
            pTable[i].rgbRed = GetRValue(sys);
            pTable[i].rgbGreen = GetGValue(sys);
            pTable[i].rgbBlue = GetBValue(sys);
            break;
        }
    }
    const BYTE* pBits = copy.data() + pHeader->biSize + cbTable;
    if (pHeader->biCompression == BI_BITFIELDS) pBits += 3 * sizeof(DWORD);
    HDC hdcScreen = ::GetDC(NULL);
    HBITMAP hbm =
        ::CreateDIBitmap(hdcScreen, pHeader, CBM_INIT, pBits, reinterpret_cast<BITMAPINFO*>(pHeader), DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hdcScreen);
    return hbm;
}
