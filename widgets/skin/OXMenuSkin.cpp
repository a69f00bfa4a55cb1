// Menu skins: item painters and layout of the three looks, and for the flat looks the popup
// window procedure that draws the popup's border, image column, drop shadow and the join to the
// menu-bar button, and the painter of that button while its popup is open.
#include "widgets/skin/OXMenuSkin.h"
#include <afxmenutracking.h>
#include "widgets/skin/OXSkinXP.h"
#include "widgets/skin/OXToolbarSkin.h"
#include "widgets/toolkit/OXCoolToolBar.h"

#include <algorithm>
#include <vector>

namespace
{
// Reads the live system colour at each call, so a colour change by the user shows at the next
// paint without any cached value to refresh.
COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

// The line is one pixel wide and lies inside the rectangle; the interior is left as it was, so
// callers can frame after filling.
void FrameWith(CDC* pDC, const CRect& rect, COLORREF clr)
{
    CBrush brush(clr);
    pDC->FrameRect(rect, &brush);
}

// A rectangle with a 1-pixel pen and a solid brush.
void PenRectangle(CDC* pDC, const CRect& rect, COLORREF clrPen, COLORREF clrBrush)
{
    CPen pen(PS_SOLID, 1, clrPen);
    CBrush brush(clrBrush);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Rectangle(rect);
    // The old objects go back before the pen and brush leave scope, because GDI does not delete an
    // object that is still selected into a DC.
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

// Guards the image list calls of the painters: a missing list, a list without a handle or a
// negative index all count as no image. It tests the normal index, not the hot one.
BOOL HasImage(const OXMENUIMAGEINFO* pImage)
{
    return pImage != NULL && pImage->m_pImageList != NULL && pImage->m_pImageList->GetSafeHandle() != NULL &&
           pImage->m_nIndex >= 0;
}

// A hot index of -1 means there is no separate hot image. With index 5 and hot index 9 a selected
// item gets 9, an unselected one 5; with hot index -1 it is 5 in both cases.
int ImageIndex(const OXMENUIMAGEINFO* pImage, UINT nState)
{
    return (nState & ODS_SELECTED) && pImage->m_nHotIndex != -1 ? pImage->m_nHotIndex : pImage->m_nIndex;
}

// The image as an icon drawn in one colour or embossed.
void DrawImageState(CDC* pDC, const OXMENUIMAGEINFO* pImage, int nIndex, const CRect& rect, UINT nFlags, HBRUSH hBrush)
{
    // ImageList_GetIcon makes a new icon that belongs to this function, hence the DestroyIcon
    // after drawing. DrawState needs an icon since it can't draw from an image list. The brush
    // matters for DSS_MONO; the embossed DSS_DISABLED look is called with NULL.
    HICON hIcon = ImageList_GetIcon(pImage->m_pImageList->GetSafeHandle(), nIndex, ILD_NORMAL);
    if (hIcon == NULL) return;
    ::DrawState(pDC->GetSafeHdc(), hBrush, NULL, (LPARAM)hIcon, 0, rect.left, rect.top, rect.Width(), rect.Height(),
                DST_ICON | nFlags);
    ::DestroyIcon(hIcon);
}

// The selected image floating over its shadow: the mask 1 pixel right and down in BTNSHADOW, the
// image 1 pixel left and up.
void DrawHotImage(CDC* pDC, HIMAGELIST hImages, int nIndex, const CRect& rect)
{
    COXSkinXP::DrawImageShadow(pDC, hImages, nIndex, rect.left + 1, rect.top + 1, Sys(COLOR_BTNSHADOW));
    ImageList_Draw(hImages, nIndex, pDC->GetSafeHdc(), rect.left - 1, rect.top - 1, ILD_TRANSPARENT);
}

// The Marlett glyph font for a menu arrow.
HFONT CreateMarlett()
{
    // SYMBOL_CHARSET is needed for the font mapper to pick the glyph font instead of a text font.
    // The height follows the system's menu check mark, and the caller has to delete the font.
    return ::CreateFontW(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SYMBOL_CHARSET, 0,
                         0, 0, 0, L"Marlett");
}

// A screen-compatible 32-bit top-down bitmap whose pixels the shadow code reads and writes.
struct PixelBuffer
{
    HDC hdc = NULL;
    HBITMAP hBitmap = NULL;
    HGDIOBJ hOld = NULL;
    DWORD* pBits = NULL;
    int cx = 0, cy = 0;
    // Creates the DC and the bitmap together and keeps the bitmap selected for the life of the
    // object, so GDI calls and direct pixel access work on the same memory.
    PixelBuffer(int width, int height) : cx(width), cy(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory. At 32 bits per pixel rows have no
        // padding, so pixel (x, y) is simply element y * cx + x.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        hdc = ::CreateCompatibleDC(NULL);
        void* pv = NULL;
        hBitmap = ::CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &pv, NULL, 0);
        // When the bitmap can't be created pv stays NULL, and so does pBits. Callers must test
        // pBits before they use At.
        pBits = static_cast<DWORD*>(pv);
        hOld = ::SelectObject(hdc, hBitmap);
    }
    // The bitmap is deselected before it is deleted, and the DC goes last because the deselection
    // still needs it.
    ~PixelBuffer()
    {
        ::SelectObject(hdc, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hdc);
    }
    // There is no range check: x must lie in 0 to cx - 1 and y in 0 to cy - 1. After a GDI call
    // has drawn into the bitmap, GdiFlush must run before pixels are read here.
    DWORD& At(int x, int y) { return pBits[y * cx + x]; }
};

// DIB pixels are 0x00RRGGBB.
COLORREF FromDib(DWORD dw) { return RGB((dw >> 16) & 0xFF, (dw >> 8) & 0xFF, dw & 0xFF); }
// Red and blue change places, since a COLORREF is 0x00BBGGRR: RGB(255, 0, 0) is 0x000000FF and
// becomes 0x00FF0000.
DWORD ToDib(COLORREF clr) { return ((DWORD)GetRValue(clr) << 16) | ((DWORD)GetGValue(clr) << 8) | GetBValue(clr); }
} // namespace

/////////////////////////////////////////////////////////////////////////////
// COXBitmapMenu

IMPLEMENT_DYNAMIC(COXBitmapMenu, CMenu)

COXBitmapMenu::COXBitmapMenu()
    : m_nBitmapExtent(16), m_nTextHeight(16), m_nAcceleratorExtent(0), m_nStringExtent(0), m_rectButton(0, 0, 0, 0)
{
}

// The list owns its entries, so those that RemovePopupWnd has not taken out by now are freed here.
COXBitmapMenu::~COXBitmapMenu()
{
    while (!m_PopupWndList.IsEmpty()) delete m_PopupWndList.RemoveHead();
}

// Does nothing by default. Both versions of DrawCustomizedItemText call it just before the text is
// drawn, so whatever it paints lies beneath the text.
void COXBitmapMenu::DrawItemHook(CDC*, UINT, DWORD_PTR) {}

// New entries go to the head, so the head is the popup opened last, which WM_DESTROY in
// COXMenuSkinXP::MenuWindowProc relies on. The menu keeps ownership of the returned entry, and the
// pointer is valid until RemovePopupWnd or the destructor deletes it.
OXPOPUPWND* COXBitmapMenu::AddPopupWnd(HWND hWnd)
{
    OXPOPUPWND* pPopup = new OXPOPUPWND;
    pPopup->m_hWnd = hWnd;
    m_PopupWndList.AddHead(pPopup);
    return pPopup;
}

// Returns NULL for a window that was not registered; the popup is then painted without a stored
// shadow.
OXPOPUPWND* COXBitmapMenu::FindPopupWnd(HWND hWnd)
{
    for (POSITION pos = m_PopupWndList.GetHeadPosition(); pos != NULL;)
    {
        OXPOPUPWND* pPopup = m_PopupWndList.GetNext(pos);
        if (pPopup->m_hWnd == hWnd) return pPopup;
    }
    return NULL;
}

void COXBitmapMenu::RemovePopupWnd(HWND hWnd)
{
    for (POSITION pos = m_PopupWndList.GetHeadPosition(); pos != NULL;)
    {
        // GetNext moves pos on to the following entry, so the position of the one being looked at
        // is kept for RemoveAt.
        const POSITION current = pos;
        OXPOPUPWND* pPopup = m_PopupWndList.GetNext(pos);
        if (pPopup->m_hWnd == hWnd)
        {
            m_PopupWndList.RemoveAt(current);
            delete pPopup;
            return;
        }
    }
}

IMPLEMENT_DYNAMIC(COXMenuDropDownButton, CWnd)

/////////////////////////////////////////////////////////////////////////////
// COXMenuSkin: the parts all looks share

void COXMenuSkin::DrawInsertMark(CDC* pDC, LPRECT lpItem, BOOL bBefore)
{
    // Outlines a bar two pixels thick whose ends flare by one pixel each way, using the pen the DC
    // already holds. For an item whose top is 20, the long lines run at 19 and 20 and the ends
    // reach from 18 to 21. The ninth point repeats the first to close the shape.
    CRect rect(lpItem);
    rect.DeflateRect(2, 0);
    const int y = bBefore ? rect.top : rect.bottom;
    const POINT points[] = {{rect.left, y - 2},  {rect.left + 1, y - 1}, {rect.right - 1, y - 1},
                            {rect.right, y - 2}, {rect.right, y + 1},    {rect.right - 1, y},
                            {rect.left + 1, y},  {rect.left, y + 1},     {rect.left, y - 2}};
    pDC->Polyline(points, 9);
}

// Only the first tab splits: "Open\tCtrl+O" gives "Open" and "Ctrl+O". Without a tab the
// accelerator is empty, and a NULL text gives two empty strings.
void COXMenuSkin::SplitItemText(LPCTSTR lpszText, CString& text, CString& accelerator)
{
    text = lpszText != NULL ? lpszText : L"";
    accelerator.Empty();
    const int nTab = text.Find(L'\t');
    if (nTab < 0) return;
    accelerator = text.Mid(nTab + 1);
    text = text.Left(nTab);
}

// DST_PREFIXTEXT turns an ampersand into an underline under the next letter, in the label and in
// the accelerator alike. A NULL lpAccelerator leaves the accelerator out even when the text has
// one. The text colour and background mode of the DC are put back at the end.
void COXMenuSkin::DrawTextParts(CDC* pDC, LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator, COLORREF clrText,
                                UINT nDrawStateFlags)
{
    CString text, accelerator;
    SplitItemText(lpszText, text, accelerator);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    const CRect rectText(lpText);
    ::DrawStateW(pDC->GetSafeHdc(), NULL, NULL, (LPARAM)(LPCWSTR)text, text.GetLength(), rectText.left, rectText.top,
                 rectText.Width(), rectText.Height(), DST_PREFIXTEXT | nDrawStateFlags);
    if (!accelerator.IsEmpty() && lpAccelerator != NULL)
    {
        // DrawState has no right alignment, so the accelerator is measured first and its start
        // worked out: with a right edge of 200 and a measured width of 40 it starts at 160.
        CRect measure(0, 0, 0, 0);
        pDC->DrawText(accelerator, measure, DT_CALCRECT | DT_SINGLELINE);
        const CRect rectAccel(lpAccelerator);
        ::DrawStateW(pDC->GetSafeHdc(), NULL, NULL, (LPARAM)(LPCWSTR)accelerator, accelerator.GetLength(),
                     rectAccel.right - measure.Width(), rectAccel.top, measure.Width(), rectAccel.Height(),
                     DST_PREFIXTEXT | nDrawStateFlags);
    }
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
}

void COXMenuSkin::DrawArrowGlyph(CDC* pDC, LPRECT lpRect, COLORREF clrText)
{
    // The font is made for this one glyph, and has to be deselected again before it can be
    // deleted.
    HFONT hFont = CreateMarlett();
    HGDIOBJ hOldFont = ::SelectObject(pDC->GetSafeHdc(), hFont);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    // In Marlett this character is an arrow, not a digit.
    pDC->DrawText(L"8", 1, lpRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    ::SelectObject(pDC->GetSafeHdc(), hOldFont);
    ::DeleteObject(hFont);
}

// The submenu flag is ignored here; COXMenuSkinClassic has a version that also draws an arrow for
// it.
void COXMenuSkin::DrawCustomizedItemText(CDC* pDC, UINT nState, COXBitmapMenu* pMenu, DWORD_PTR dwItemValue, BOOL,
                                         LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator)
{
    if (pMenu != NULL) pMenu->DrawItemHook(pDC, nState, dwItemValue);
    DrawItemText(pDC, nState, lpszText, lpText, lpAccelerator);
}

// Works out where the parts of an item go, from the layout table and the extents stored in the
// menu. Each output pointer may be NULL, and without a menu the extents count as 0, which leaves
// the text and accelerator rectangles without a size.
void COXMenuSkin::CalcItemRects(UINT, OXMENUIMAGEINFO* pImage, LPRECT lpItem, LPRECT lpImageFrame, LPRECT lpImage,
                                LPRECT lpText, LPRECT lpAccelerator, COXBitmapMenu* pMenu)
{
    const int* v = GetLayoutValues();
    const CRect item(lpItem);
    const int C = pMenu != NULL ? pMenu->m_nBitmapExtent : 0;
    // Without an image both rectangles stay empty at the item's top left corner. The classic
    // background depends on this: frame.right is then no further right than the item's left edge,
    // and the fixed column width decides where the text area starts.
    CRect image(item.left, item.top, item.left, item.top), frame = image;
    if (HasImage(pImage))
    {
        IMAGEINFO info = {};
        ImageList_GetImageInfo(pImage->m_pImageList->GetSafeHandle(), pImage->m_nIndex, &info);
        const int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
        image.left = item.left + v[0];
        // Centres the image in the height: a 16-pixel image in a 22-pixel item starts 3 pixels
        // down.
        image.top = item.top + (item.Height() - cy) / 2;
        image.right = image.left + cx;
        image.bottom = image.top + cy;
        frame = image;
        frame.InflateRect(2, 2);
    }
    const int nTextHeight = pMenu != NULL ? pMenu->m_nTextHeight : 0;
    CRect text;
    // Counted from x = 0 and not from item.left, so it matches the image for items that begin at
    // 0. With a bitmap extent of 16 the classic table gives 8 + 16 + 2 = 26, the XP table 15 + 16
    // + 3 = 34. Text thus lines up down the menu whether or not an item has an image.
    text.left = v[2] + C + v[0];
    text.right = text.left + (pMenu != NULL ? pMenu->m_nStringExtent : 0);
    text.top = item.top + (item.Height() - nTextHeight) / 2;
    text.bottom = text.top + nTextHeight;
    CRect accel;
    accel.right = item.right - v[4];
    accel.left = accel.right - (pMenu != NULL ? pMenu->m_nAcceleratorExtent : 0);
    // The accelerator is first set against the right margin and then moved back by half the gap to
    // the text. With text ending at 100 and the accelerator starting at 160, it moves 30 pixels
    // left, to 130.
    accel.OffsetRect(-(accel.left - text.right) / 2, 0);
    accel.top = text.top;
    accel.bottom = text.bottom;
    if (lpImageFrame != NULL) *lpImageFrame = frame;
    if (lpImage != NULL) *lpImage = image;
    if (lpText != NULL) *lpText = text;
    if (lpAccelerator != NULL) *lpAccelerator = accel;
}

/////////////////////////////////////////////////////////////////////////////
// COXMenuSkinClassic

COXMenuSkinClassic::COXMenuSkinClassic()
{
    // The order counts, as the values are read by index. CalcItemRects takes entry 0 as the space
    // before the image, entries 2 and 0 plus the bitmap extent as the start of the text, and entry
    // 4 as the space after the accelerator.
    const int values[LayoutCount] = {2, 0, 8, 2, 3, 4, 3, 8, 0, 12};
    std::copy(values, values + LayoutCount, m_nLayout);
}

const int* COXMenuSkinClassic::GetLayoutValues() { return m_nLayout; }

// Builds a checkerboard of the menu and highlight colours, which gives a tone halfway between
// them. The caller owns the brush. DrawItemBackground makes a new one for each item it paints, so
// it follows the current system colours.
HBRUSH COXMenuSkinClassic::CreateDitherBrush()
{
    struct
    {
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } info = {};
    info.header.biSize = sizeof(info.header);
    info.header.biWidth = 8;
    info.header.biHeight = 8;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    const COLORREF clr0 = Sys(COLOR_MENU), clr1 = Sys(COLOR_BTNHIGHLIGHT);
    // RGBQUAD stores blue first, the reverse of RGB, so the components are taken out one by one.
    info.colours[0] = {GetBValue(clr0), GetGValue(clr0), GetRValue(clr0), 0};
    info.colours[1] = {GetBValue(clr1), GetGValue(clr1), GetRValue(clr1), 0};
    // Rows are DWORD-aligned: alternately 0xAA and 0x55.
    DWORD rows[8];
    // Eight pixels at one bit each need one byte per row, the first one in memory, which is the
    // low byte of the DWORD; the other three are padding. 0xAA is 10101010 and 0x55 is 01010101,
    // so each row is shifted by one pixel against the next.
    for (int i = 0; i < 8; ++i) rows[i] = (i % 2 == 0) ? 0xAA : 0x55;
    HDC hScreen = ::GetDC(NULL);
    HBITMAP hBitmap =
        ::CreateDIBitmap(hScreen, &info.header, CBM_INIT, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ::ReleaseDC(NULL, hScreen);
    // The brush keeps its own copy of the pattern, so the bitmap can be deleted straight away.
    HBRUSH hBrush = ::CreatePatternBrush(hBitmap);
    ::DeleteObject(hBitmap);
    return hBrush;
}

// Paints in two parts, first the image frame and then everything to its right, so that the
// highlight of a selected item doesn't run under its image. A check image that is selected but not
// checked is the exception: its frame is highlighted too, since no image will be drawn there.
void COXMenuSkinClassic::DrawItemBackground(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpItem,
                                            LPRECT lpImageFrame, COXBitmapMenu* pMenu)
{
    const BOOL bSelected = (nState & ODS_SELECTED) != 0;
    const BOOL bChecked = (nState & ODS_CHECKED) != 0;
    const BOOL bDimmed = (nState & OXMIS_DIMMED) != 0;
    const BOOL bCheckImage = pImage != NULL && pImage->m_bCheckImage;
    HBRUSH hDither = CreateDitherBrush();
    const CRect frame(lpImageFrame);
    if ((bDimmed && !bCheckImage) || (bChecked && !bSelected))
        ::FillRect(pDC->GetSafeHdc(), frame, hDither);
    else if (bSelected && !bChecked && bCheckImage)
        pDC->FillSolidRect(frame, Sys(COLOR_HIGHLIGHT));
    else
        pDC->FillSolidRect(frame, Sys(COLOR_MENU));

    const int* v = GetLayoutValues();
    const int C = pMenu != NULL ? pMenu->m_nBitmapExtent : 0;
    // The text area starts just past the image column, or at the right edge of the frame if that
    // is further. With extent 16 and a margin of 2 the column ends at 20 for a checked item, 17
    // for an unchecked check image and 19 otherwise; a 16-pixel image at x = 2 has its frame end
    // at 20, which then wins.
    const int d = bChecked ? 2 : (bCheckImage ? -1 : 1);
    CRect text(lpItem);
    text.left = std::max<int>(frame.right, C + v[0] + d);
    text.bottom -= 1;
    if (bSelected)
        pDC->FillSolidRect(text, Sys(COLOR_HIGHLIGHT));
    else if (!bDimmed)
        pDC->FillSolidRect(text, Sys(COLOR_MENU));
    else
    {
        ::FillRect(pDC->GetSafeHdc(), text, hDither);
        // A dark line above the first dimmed item and a light one below the last make a run of
        // them look like one sunken block. A selected item skips this branch and gets neither
        // line.
        if (nState & OXMIS_DIMMED_FIRST) pDC->FillSolidRect(text.left, text.top, text.Width(), 1, Sys(COLOR_BTNSHADOW));
        if (nState & OXMIS_DIMMED_LAST)
            pDC->FillSolidRect(text.left, text.bottom - 1, text.Width(), 1, Sys(COLOR_BTNHIGHLIGHT));
    }
    ::DeleteObject(hDither);
}

// Checked comes first, so a checked item stays sunken when selected. The raised edge is for
// selected, enabled items whose image is not a check mark.
void COXMenuSkinClassic::DrawImageFrame(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImageFrame,
                                        COXBitmapMenu*)
{
    CRect frame(lpImageFrame);
    if (nState & ODS_CHECKED)
        pDC->DrawEdge(frame, BDR_SUNKENOUTER, BF_RECT);
    else if ((nState & ODS_SELECTED) && !(nState & ODS_DISABLED) && !(pImage != NULL && pImage->m_bCheckImage))
        pDC->DrawEdge(frame, BDR_RAISEDINNER, BF_RECT);
}

void COXMenuSkinClassic::DrawImage(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImage, COXBitmapMenu*)
{
    // A check image stands for the checked state itself, so it is left out while the item is
    // unchecked. An ordinary image is drawn either way, and its checked state shows in the frame.
    if (!HasImage(pImage) || (pImage->m_bCheckImage && !(nState & ODS_CHECKED))) return;
    const int nIndex = ImageIndex(pImage, nState);
    const CRect rect(lpImage);
    if (nState & ODS_DISABLED)
        DrawImageState(pDC, pImage, nIndex, rect, DSS_DISABLED, NULL);
    else
        ImageList_Draw(pImage->m_pImageList->GetSafeHandle(), nIndex, pDC->GetSafeHdc(), rect.left, rect.top,
                       ILD_TRANSPARENT);
}

void COXMenuSkinClassic::DrawItemText(CDC* pDC, UINT nState, LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator)
{
    COLORREF clr = Sys(COLOR_MENUTEXT);
    if (nState & ODS_DISABLED)
        clr = Sys(COLOR_GRAYTEXT);
    else if (nState & ODS_SELECTED)
        clr = Sys(COLOR_HIGHLIGHTTEXT);
    // Embossing is for disabled items on the normal background. A disabled item that is selected
    // lies on the highlight colour and gets flat grey text instead.
    const UINT nFlags = ((nState & ODS_DISABLED) && !(nState & ODS_SELECTED)) ? DSS_DISABLED : 0;
    DrawTextParts(pDC, lpszText, lpText, lpAccelerator, clr, nFlags);
}

void COXMenuSkinClassic::DrawSeparator(CDC* pDC, LPRECT lpRect, COXBitmapMenu*)
{
    CRect rect(lpRect);
    rect.DeflateRect(2, 0);
    // The dark and light lines lie either side of the middle and look like a groove: in a
    // rectangle 8 high starting at 0, they are at rows 3 and 4.
    const int top = rect.top + rect.Height() / 2 - 1;
    pDC->FillSolidRect(rect.left, top, rect.Width(), 1, Sys(COLOR_BTNSHADOW));
    pDC->FillSolidRect(rect.left, top + 1, rect.Width(), 1, Sys(COLOR_BTNHIGHLIGHT));
}

void COXMenuSkinClassic::DrawDragFrame(CDC* pDC, CRect& rect)
{
    // DrawDragRect inverts the pixels, so drawing the same frame a second time removes it. The XP
    // version paints solid lines, which can't be taken back that way.
    pDC->DrawDragRect(rect, CSize(2, 2), NULL, CSize(0, 0));
}

void COXMenuSkinClassic::DrawCustomizedItemText(CDC* pDC, UINT nState, COXBitmapMenu* pMenu, DWORD_PTR dwItemValue,
                                                BOOL bSubmenu, LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator)
{
    if (pMenu != NULL) pMenu->DrawItemHook(pDC, nState, dwItemValue);
    // An enabled arrow takes the text colour the DC has after the hook, so a hook that sets a
    // colour also colours the arrow. Arrow and text share lpText: the arrow is centred in it and
    // the text starts at its left.
    if (bSubmenu) DrawArrowGlyph(pDC, lpText, (nState & ODS_DISABLED) ? Sys(COLOR_BTNSHADOW) : pDC->GetTextColor());
    DrawItemText(pDC, nState, lpszText, lpText, lpAccelerator);
}

void COXMenuSkinClassic::DrawSubmenuArrow(CDC* pDC, LPRECT lpRect, UINT nState)
{
    COLORREF clr = Sys(COLOR_MENUTEXT);
    if (nState & ODS_DISABLED)
        clr = Sys(COLOR_GRAYTEXT);
    else if (nState & ODS_SELECTED)
        clr = Sys(COLOR_HIGHLIGHTTEXT);
    DrawArrowGlyph(pDC, lpRect, clr);
}

// The classic look leaves popup windows to the system, so each message goes on unchanged.
LRESULT COXMenuSkinClassic::MenuWindowProc(WNDPROC pfnPrevious, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(pfnPrevious, hWnd, nMsg, wParam, lParam);
}

// Default hands the message being handled to the window's original procedure, so the system does
// the painting.
void COXMenuSkinClassic::DrawMenuWindow(CWnd* pWnd) { pWnd->Default(); }

void COXMenuSkinClassic::PaintDropDownButton(CWnd* pWnd) { pWnd->Default(); }

void COXMenuSkinClassic::AdjustSeparatorHeight(UINT*) {}

/////////////////////////////////////////////////////////////////////////////
// COXMenuSkinXP

COXMenuSkinXP::COXMenuSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin)
{
    // Entry 1 is used in this look as well: entries 1 and 0 plus the bitmap extent give the width
    // of the image column, 5 + 3 + 16 = 24 for 16-pixel images.
    const int values[LayoutCount] = {3, 5, 15, 12, 6, 10, 4, 3, 16, 16};
    std::copy(values, values + LayoutCount, m_nLayout);
    // The hash table has to be sized while the map is empty, which makes the constructor the place
    // for it.
    m_mapWindowPos.InitHashTable(17);
}

const int* COXMenuSkinXP::GetLayoutValues() { return m_nLayout; }

// Keeps the text positions of the base class but replaces the image frame, which no longer depends
// on the image size. With extent 16 and an item starting at 0 it runs from 1 to 21 and leaves one
// pixel free above and below, so the frames of all items have the same width.
void COXMenuSkinXP::CalcItemRects(UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpItem, LPRECT lpImageFrame,
                                  LPRECT lpImage, LPRECT lpText, LPRECT lpAccelerator, COXBitmapMenu* pMenu)
{
    COXMenuSkin::CalcItemRects(nState, pImage, lpItem, lpImageFrame, lpImage, lpText, lpAccelerator, pMenu);
    if (!HasImage(pImage)) return;
    const CRect item(lpItem);
    const int C = pMenu != NULL ? pMenu->m_nBitmapExtent : 0;
    if (lpImageFrame != NULL) ::SetRect(lpImageFrame, item.left + 1, item.top + 1, item.left + C + 5, item.bottom - 1);
    if (pImage->m_bCheckImage && lpImage != NULL)
    {
        // Moves a check image from the left margin towards the middle of the column; ordinary
        // images stay put. For extent 16 and a 12-pixel image the shift is (16 - 12 + 4) / 2 - 1 =
        // 3. It builds on the position the base class has just written to lpImage.
        const int cx = lpImage->right - lpImage->left;
        ::OffsetRect(lpImage, (C - cx + 4) / 2 - 1, 0);
    }
}

// DrawItemBackground and DrawSeparator both take the column from here, so it looks continuous from
// item to item.
void COXMenuSkinXP::FillItemColumn(CDC* pDC, const CRect& rect, UINT nState)
{
    pDC->FillSolidRect(rect,
                       (nState & OXMIS_DIMMED) ? m_pSkin->GetDarkerFaceColor() : m_pSkin->GetToolbarBackgroundColor());
}

void COXMenuSkinXP::DrawItemBackground(CDC* pDC, UINT nState, OXMENUIMAGEINFO*, LPRECT lpItem, LPRECT,
                                       COXBitmapMenu* pMenu)
{
    const CRect item(lpItem);
    // A disabled item keeps the normal background even when selected. For the rest, one bordered
    // rectangle over the full width covers the image column as well.
    if (!(nState & ODS_SELECTED) || (nState & ODS_DISABLED))
    {
        pDC->FillSolidRect(item, m_pSkin->GetMenuBackgroundColor());
        const int* v = GetLayoutValues();
        const int C = pMenu != NULL ? pMenu->m_nBitmapExtent : 0;
        FillItemColumn(pDC, CRect(item.left, item.top, C + v[1] + v[0], item.bottom), nState);
    }
    else
        PenRectangle(pDC, item, m_pSkin->GetHighlightBorderColor(), m_pSkin->GetHotItemColor());
}

void COXMenuSkinXP::DrawImageFrame(CDC* pDC, UINT nState, OXMENUIMAGEINFO*, LPRECT lpImageFrame, COXBitmapMenu*)
{
    if (!(nState & ODS_CHECKED)) return;
    // Called after the background, so the checked frame shows on top of the hot rectangle;
    // selected and checked together use the pressed colour.
    PenRectangle(pDC, CRect(lpImageFrame), m_pSkin->GetHighlightBorderColor(),
                 (nState & ODS_SELECTED) ? m_pSkin->GetPressedItemColor() : m_pSkin->GetCheckedItemColor());
}

void COXMenuSkinXP::DrawImage(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImage, COXBitmapMenu*)
{
    if (!HasImage(pImage) || (pImage->m_bCheckImage && !(nState & ODS_CHECKED))) return;
    const int nIndex = ImageIndex(pImage, nState);
    const CRect rect(lpImage);
    HIMAGELIST hImages = pImage->m_pImageList->GetSafeHandle();
    // The order of the tests matters: disabled gives a one-colour silhouette even when selected,
    // and a checked item is drawn flat because its frame already marks it, so the floating image
    // is left to items that are selected and unchecked.
    if (nState & ODS_DISABLED)
    {
        CBrush brush(Sys(COLOR_BTNSHADOW));
        DrawImageState(pDC, pImage, nIndex, rect, DSS_MONO, (HBRUSH)brush.GetSafeHandle());
    }
    else if ((nState & ODS_SELECTED) && !(nState & ODS_CHECKED))
        DrawHotImage(pDC, hImages, nIndex, rect);
    else
        ImageList_Draw(hImages, nIndex, pDC->GetSafeHdc(), rect.left, rect.top, ILD_TRANSPARENT);
}

void COXMenuSkinXP::DrawItemText(CDC* pDC, UINT nState, LPCTSTR lpszText, LPRECT lpText, LPRECT lpAccelerator)
{
    DrawTextParts(pDC, lpszText, lpText, lpAccelerator,
                  (nState & ODS_DISABLED) ? m_pSkin->GetMenuDisabledTextColor() : Sys(COLOR_MENUTEXT), 0);
}

void COXMenuSkinXP::DrawSeparator(CDC* pDC, LPRECT lpRect, COXBitmapMenu* pMenu)
{
    const CRect rect(lpRect);
    const int* v = GetLayoutValues();
    const int C = pMenu != NULL ? pMenu->m_nBitmapExtent : 0;
    pDC->FillSolidRect(rect, m_pSkin->GetMenuBackgroundColor());
    FillItemColumn(pDC, CRect(rect.left, rect.top, C + v[1] + v[0], rect.bottom), 0);
    const int y = rect.top + rect.Height() / 2;
    // The line starts where CalcItemRects puts the text, at 34 for a bitmap extent of 16, and
    // leaves the image column free.
    const int x = v[2] + C + v[0];
    pDC->FillSolidRect(x, y, rect.right - x, 1, m_pSkin->GetSeparatorColor());
}

void COXMenuSkinXP::DrawDragFrame(CDC* pDC, CRect& rect)
{
    CBrush brush(Sys(COLOR_BTNTEXT));
    pDC->FrameRect(rect, &brush);
    CRect inner = rect;
    inner.DeflateRect(1, 1);
    pDC->FrameRect(inner, &brush);
}

void COXMenuSkinXP::DrawSubmenuArrow(CDC* pDC, LPRECT lpRect, UINT nState)
{
    DrawArrowGlyph(pDC, lpRect, (nState & ODS_DISABLED) ? m_pSkin->GetSeparatorColor() : Sys(COLOR_MENUTEXT));
}

// Separators get about half the height: 8 becomes 5, and the added 1 keeps a height of 1 or 0 from
// ending up as nothing.
void COXMenuSkinXP::AdjustSeparatorHeight(UINT* pHeight) { *pHeight = *pHeight / 2 + 1; }

void COXMenuSkinXP::DrawImageColumn(CDC* pDC, LPRECT lpRect)
{
    pDC->FillSolidRect(lpRect, m_pSkin->GetToolbarBackgroundColor());
}

// Draws only a one-pixel outline. DrawJoin sizes the rectangle so that one side of it can fall on
// the popup's border line.
void COXMenuSkinXP::DrawConnection(CDC* pDC, LPRECT lpRect)
{
    FrameWith(pDC, CRect(lpRect), m_pSkin->GetToolbarBackgroundColor());
}

void COXMenuSkinXP::FillConnection(HDC hDC, LPRECT lpRect)
{
    CDC* pDC = CDC::FromHandle(hDC);
    pDC->FillSolidRect(lpRect, m_pSkin->GetToolbarBackgroundColor());
}

void COXMenuSkinXP::DrawMenuWindow(CWnd* pWnd)
{
    CWindowDC dc(pWnd);
    CRect rect;
    pWnd->GetWindowRect(rect);
    // A window DC counts from the window's own corner, so the screen rectangle is moved to 0, 0
    // before it is used for drawing.
    rect.OffsetRect(-rect.left, -rect.top);
    dc.FillSolidRect(rect, m_pSkin->GetMenuBackgroundColor());
    COXBitmapMenu* pMenu = TrackingMenu();
    const int C = pMenu != NULL ? pMenu->m_nBitmapExtent : 0;
    dc.FillSolidRect(CRect(rect.left, rect.top + 2, rect.left + C + GetLayoutValues()[0] + 7, rect.bottom - 4),
                     m_pSkin->GetToolbarBackgroundColor());
    FrameWith(&dc, rect, Sys(COLOR_BTNSHADOW));
}

// Finds the skinned menu behind the popup being tracked. FromHandle gives a plain temporary CMenu
// for a handle MFC has no object for, and the downcast turns that, or any other menu class, into
// NULL. Callers must expect NULL.
COXBitmapMenu* COXMenuSkinXP::TrackingMenu()
{
    HMENU hMenu = AfxGetTrackingMenu();
    if (hMenu == NULL) return NULL;
    return DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandle(hMenu));
}

// Converts the menu-bar button from screen to popup window coordinates. A button at (100,
// 50)-(160, 70) and a popup at (100, 70) give (0, -20)-(60, 0): the button sits right on the
// popup's top edge. An empty rectangle means there is no button to join. pMenu must not be NULL.
CRect COXMenuSkinXP::ButtonInWindow(COXBitmapMenu* pMenu, CPoint ptScreen)
{
    CRect rect = pMenu->m_rectButton;
    if (rect.IsRectEmpty()) return CRect(0, 0, 0, 0);
    rect.OffsetRect(-ptScreen.x, -ptScreen.y);
    return rect;
}

// Strength of the right shadow, from 0 to 255. c counts columns from the outer edge, 1 to 4, so
// the shadow gets darker towards the popup: 15 in the outermost column, 60 in the innermost. The
// top four rows have none, the next four rise (12, 24, 36, 48 for c = 4), and the last four fall
// back the same way.
int COXMenuSkinXP::RightShadowAlpha(int c, int nRow, int nHeight)
{
    if (nRow < 4) return 0;
    if (nRow < 8) return 3 * c * (nRow - 3);
    if (nRow >= nHeight - 4) return 3 * c * (nHeight - nRow);
    return 15 * c;
}

// The same for the bottom strip, with r counting rows from the lower edge. It fades in at the left
// and has no fade at the right, because the strip stops four columns short and the right strip
// paints the corner.
int COXMenuSkinXP::BottomShadowAlpha(int r, int nColumn, int)
{
    if (nColumn < 4) return 0;
    if (nColumn < 8) return 3 * r * (nColumn - 3);
    return 15 * r;
}

// Darkens towards black by nAlpha parts of 255: with 60, a component of 200 becomes 200 * 195 /
// 255, rounded to 153. An nAlpha of 0 leaves the colour unchanged.
COLORREF COXMenuSkinXP::ShadeColor(COLORREF clr, int nAlpha)
{
    return RGB(::MulDiv(GetRValue(clr), 255 - nAlpha, 255), ::MulDiv(GetGValue(clr), 255 - nAlpha, 255),
               ::MulDiv(GetBValue(clr), 255 - nAlpha, 255));
}

// Fakes a shadow inside the popup's own window, by darkening a copy of the screen behind it and
// drawing that in the outer four pixels. With a cache, the first paint stores the finished pixels
// and later ones replay them. Reading the screen again would pick up the shadow already there and
// darken it a second time.
void COXMenuSkinXP::DrawPopupShadow(CDC* pDC, HWND hWnd, const CRect& rectWindow, CPoint ptScreen, COXBitmapMenu* pMenu,
                                    CArray<DWORD, DWORD>* pCache)
{
    (void)hWnd;
    const int W = rectWindow.Width(), H = rectWindow.Height();
    if (W <= 8 || H <= 8) return;
    // The right strip (4 x H) and the bottom strip ((W - 4) x 4), in that order.
    const int nPixels = 4 * H + (W - 4) * 4;
    PixelBuffer buffer(W, H);
    if (buffer.pBits == NULL) return;
    const BOOL bReplay = pCache != NULL && pCache->GetSize() == nPixels;
    if (bReplay)
    {
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = W - 4; x < W; ++x) buffer.At(x, y) = pCache->GetAt(n++);
        for (int y = H - 4; y < H; ++y)
            for (int x = 0; x < W - 4; ++x) buffer.At(x, y) = pCache->GetAt(n++);
    }
    else
    {
        HWND hDesktop = ::GetDesktopWindow();
        // The whole window area is copied, though only the two strips are used, so that buffer and
        // window coordinates are the same. GdiFlush has to come before the loops below, as GDI may
        // still be holding back the copy when the pixels are read directly.
        HDC hScreen = ::GetDC(hDesktop);
        ::BitBlt(buffer.hdc, 0, 0, W, H, hScreen, ptScreen.x, ptScreen.y, SRCCOPY);
        ::ReleaseDC(hDesktop, hScreen);
        ::GdiFlush();
        const CRect button = ButtonInWindow(pMenu, ptScreen);
        for (int y = 0; y < H; ++y)
            for (int c = 1; c <= 4; ++c)
            {
                const int x = W - c;
                // The fading top corner stays clear where the button meets the popup.
                if (y < 8 && button.PtInRect(CPoint(x, y))) continue;
                const int a = RightShadowAlpha(c, y, H);
                if (a != 0) buffer.At(x, y) = ToDib(ShadeColor(FromDib(buffer.At(x, y)), a));
            }
        for (int r = 1; r <= 4; ++r)
            for (int x = 0; x < W - 4; ++x)
            {
                const int y = H - r;
                // The button is part of the same shape as the popup, so no shadow falls on it.
                if (button.PtInRect(CPoint(x, y))) continue;
                const int a = BottomShadowAlpha(r, x, W);
                if (a != 0) buffer.At(x, y) = ToDib(ShadeColor(FromDib(buffer.At(x, y)), a));
            }
        if (pCache != NULL)
        {
            // Stored after shading and in the order in which the replay above reads: the right
            // strip row by row, then the bottom strip. Both pairs of loops must be changed
            // together.
            pCache->RemoveAll();
            for (int y = 0; y < H; ++y)
                for (int x = W - 4; x < W; ++x) pCache->Add(buffer.At(x, y));
            for (int y = H - 4; y < H; ++y)
                for (int x = 0; x < W - 4; ++x) pCache->Add(buffer.At(x, y));
        }
    }
    ::BitBlt(pDC->GetSafeHdc(), W - 4, 0, 4, H, buffer.hdc, W - 4, 0, SRCCOPY);
    ::BitBlt(pDC->GetSafeHdc(), 0, H - 4, W - 4, 4, buffer.hdc, 0, H - 4, SRCCOPY);

    // Where the button overlaps the popup, the join in the column colour with its side lines.
    CRect overlap;
    if (overlap.IntersectRect(rectWindow, ButtonInWindow(pMenu, ptScreen)))
    {
        FillConnection(pDC->GetSafeHdc(), overlap);
        const COLORREF clrBorder = m_pSkin->GetMenuBorderColor();
        // The border lines follow the longer sides of the overlap: left and right if it is taller
        // than wide, otherwise top and bottom.
        if (overlap.Height() > overlap.Width())
        {
            pDC->FillSolidRect(overlap.left, overlap.top, 1, overlap.Height(), clrBorder);
            pDC->FillSolidRect(overlap.right - 1, overlap.top, 1, overlap.Height(), clrBorder);
        }
        else
        {
            pDC->FillSolidRect(overlap.left, overlap.top, overlap.Width(), 1, clrBorder);
            pDC->FillSolidRect(overlap.left, overlap.bottom - 1, overlap.Width(), 1, clrBorder);
        }
    }
}

void COXMenuSkinXP::DrawPopupBody(CDC* pDC, const CRect& rectWindow, COXBitmapMenu* pMenu, HWND hWnd, COLORREF clrFrame)
{
    (void)hWnd;
    const CRect body(rectWindow.left, rectWindow.top, rectWindow.right - 4, rectWindow.bottom - 4);
    pDC->FillSolidRect(body, m_pSkin->GetMenuBackgroundColor());
    const int C = pMenu->m_nBitmapExtent;
    // The edge has to meet the column that FillItemColumn paints in the items. For extent 16 it
    // lies at 16 + 3 + 8 = 27 in window coordinates; the items end theirs at 24 in client
    // coordinates, and the client area starts 3 pixels in.
    CRect column(body.left, body.top + 2, body.left + C + GetLayoutValues()[0] + 8, body.bottom - 4);
    DrawImageColumn(pDC, column);
    // Drawn last, since the background and the column both reach into the border pixels.
    FrameWith(pDC, body, clrFrame);
}

// Window procedure for popups of the flat looks. It makes the window four pixels larger for the
// shadow, keeps a frame and the shadow out of the client area, and paints both itself. Messages
// that break out of the switch still reach the previous procedure; those that return here don't.
// While no COXBitmapMenu is being tracked, everything passes straight through.
LRESULT COXMenuSkinXP::MenuWindowProc(WNDPROC pfnPrevious, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    COXBitmapMenu* pMenu = TrackingMenu();
    if (pMenu == NULL) return ::CallWindowProcW(pfnPrevious, hWnd, nMsg, wParam, lParam);
    switch (nMsg)
    {
        case WM_CREATE: pMenu->AddPopupWnd(hWnd); break;
        case WM_DESTROY:
            pMenu->RemovePopupWnd(hWnd);
            // The entry is removed first, so the head is now the popup that was opened before this
            // one. It is told to repaint its whole frame, which is what a wParam of 1 means.
            if (COXSkin2003::IsWin9x() && !pMenu->m_PopupWndList.IsEmpty())
                ::SendMessageW(pMenu->m_PopupWndList.GetHead()->m_hWnd, WM_NCPAINT, 1, 0);
            break;
        // Nothing is erased here and the previous procedure isn't asked to, so it can't fill the
        // popup with the standard background.
        case WM_ERASEBKGND: return 0;
        case WM_NCCALCSIZE:
        {
            // The frame (3 pixels) and the shadow (4 more at the right and bottom) lie outside the
            // client area, so that the menu's own painting leaves them alone.
            RECT* pRect = reinterpret_cast<RECT*>(lParam);
            // The cast holds for both forms of the message: lParam points to a RECT or to
            // NCCALCSIZE_PARAMS, whose first member is the window rectangle. A window 110 wide
            // ends up with a client area 100 wide.
            pRect->left += 3;
            pRect->top += 3;
            pRect->right -= 7;
            pRect->bottom -= 7;
            return 0;
        }
        case WM_WINDOWPOSCHANGING:
        {
            WINDOWPOS* pPos = reinterpret_cast<WINDOWPOS*>(lParam);
            if (!(pPos->flags & SWP_NOSIZE))
            {
                // Makes room for the shadow before the previous procedure sees the size. The
                // painters take the same 4 pixels off again to get the body.
                pPos->cx += 4;
                pPos->cy += 4;
            }
            // Remembers where the popup is about to go, for the painting code, which needs that
            // point to read the right piece of screen and to place the button.
            if (!(pPos->flags & SWP_NOMOVE)) m_mapWindowPos.SetAt(hWnd, CPoint(pPos->x, pPos->y));
            break;
        }
        case WM_NCPAINT:
        {
            // A wParam of 1 stands for the whole window; any other value is a region that limits
            // the painting. If no DC comes back for the region, the whole window is used.
            HDC hDC = wParam == 1 ? ::GetWindowDC(hWnd) : ::GetDCEx(hWnd, (HRGN)wParam, DCX_WINDOW | DCX_INTERSECTRGN);
            if (hDC == NULL) hDC = ::GetWindowDC(hWnd);
            CDC* pDC = CDC::FromHandle(hDC);
            CRect rectScreen;
            ::GetWindowRect(hWnd, &rectScreen);
            const CRect rectWindow(0, 0, rectScreen.Width(), rectScreen.Height());
            const CRect body(0, 0, rectWindow.right - 4, rectWindow.bottom - 4);
            // Leaves out exactly the client area set in WM_NCCALCSIZE: body.right - 3 is the
            // window width less 7. Without this the body fill would wipe out the items.
            pDC->ExcludeClipRect(CRect(3, 3, body.right - 3, body.bottom - 3));
            CPoint ptScreen = rectScreen.TopLeft();
            CPoint ptStored;
            if (m_mapWindowPos.Lookup(hWnd, ptStored))
            {
                ptScreen = ptStored;
                // The stored point is good for one frame paint; later paints use the actual window
                // position until the popup is moved again.
                m_mapWindowPos.RemoveKey(hWnd);
            }
            OXPOPUPWND* pPopup = pMenu->FindPopupWnd(hWnd);
            DrawPopupShadow(pDC, hWnd, rectWindow, ptScreen, pMenu, pPopup != NULL ? &pPopup->m_arPixels : NULL);
            DrawPopupBody(pDC, rectWindow, pMenu, hWnd, m_pSkin->GetMenuBorderColor());
            // The join comes after the body because it has to paint over the border that
            // DrawPopupBody has just drawn.
            DrawJoin(pDC, body, ButtonInWindow(pMenu, ptScreen));
            ::ReleaseDC(hWnd, hDC);
            return 0;
        }
        case WM_PRINT:
        {
            MSG msg;
            // Empties the thread's message queue first, so that windows with a pending paint are
            // up to date when DrawPopupShadow copies the screen. Any handler of the thread may
            // therefore run in the middle of this message.
            while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
            {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            CDC* pTarget = CDC::FromHandle((HDC)wParam);
            CRect rectScreen;
            ::GetWindowRect(hWnd, &rectScreen);
            const CRect rectWindow(0, 0, rectScreen.Width(), rectScreen.Height());
            const CRect body(0, 0, rectWindow.right - 4, rectWindow.bottom - 4);
            CDC dc;
            dc.CreateCompatibleDC(pTarget);
            CBitmap bitmap;
            // The picture is put together off screen and copied over in one go. The size is at
            // least 1 x 1, so the bitmap is never asked for with an empty size.
            bitmap.CreateCompatibleBitmap(pTarget, std::max(1, rectWindow.Width()), std::max(1, rectWindow.Height()));
            CBitmap* pOldBitmap = dc.SelectObject(&bitmap);
            CPoint ptScreen = rectScreen.TopLeft();
            CPoint ptStored;
            // The entry stays in the map, unlike in WM_NCPAINT, which may still need it.
            if (m_mapWindowPos.Lookup(hWnd, ptStored)) ptScreen = ptStored;
            // Without a cache the shadow is worked out afresh and nothing is stored, so the cache
            // belongs to WM_NCPAINT alone.
            DrawPopupShadow(&dc, hWnd, rectWindow, ptScreen, pMenu, NULL);
            // The saved state brackets the clipping: the frame must keep out of the client area,
            // but the items printed below have to be drawn there.
            const int nSaved = dc.SaveDC();
            dc.ExcludeClipRect(CRect(3, 3, body.right - 3, body.bottom - 3));
            DrawPopupBody(&dc, rectWindow, pMenu, hWnd, Sys(COLOR_BTNSHADOW));
            DrawJoin(&dc, body, ButtonInWindow(pMenu, ptScreen));
            dc.RestoreDC(nSaved);
            // The menu paints its client area from 0, 0, so the origin is moved to where
            // WM_NCCALCSIZE put that area, inside the 3-pixel frame.
            const CPoint ptOld = dc.SetViewportOrg(3, 3);
            ::SendMessageW(hWnd, WM_PRINTCLIENT, (WPARAM)dc.GetSafeHdc(), PRF_CLIENT);
            dc.SetViewportOrg(ptOld);
            pTarget->BitBlt(0, 0, rectWindow.Width(), rectWindow.Height(), &dc, 0, 0, SRCCOPY);
            // The bitmap must be out of the DC before both are destroyed at the end of the block.
            dc.SelectObject(pOldBitmap);
            return 0;
        }
        default: break;
    }
    return ::CallWindowProcW(pfnPrevious, hWnd, nMsg, wParam, lParam);
}

// Opens the border where the button touches the popup. The rectangle is one pixel narrower on each
// side, which keeps the button's side lines, and one pixel longer, to reach the border. A button
// at (0, -20)-(60, 0) on a body starting at 0, 0 gives (1, -21)-(59, 1), whose last row is the
// popup's top border. For a button beside the popup the axes are swapped.
void COXMenuSkinXP::DrawJoin(CDC* pDC, const CRect& body, const CRect& button)
{
    if (button.IsRectEmpty()) return;
    const BOOL bOverlapX = button.left < body.right && button.right > body.left;
    const BOOL bOverlapY = button.top < body.bottom && button.bottom > body.top;
    CRect rect = button;
    if (bOverlapX && ((button.top <= body.top && button.bottom >= body.top) ||
                      (button.top <= body.bottom && button.bottom >= body.bottom)))
    {
        rect.DeflateRect(1, 0);
        rect.InflateRect(0, 1);
        DrawConnection(pDC, rect);
    }
    else if (bOverlapY && ((button.left <= body.left && button.right >= body.left) ||
                           (button.left <= body.right && button.right >= body.right)))
    {
        rect.InflateRect(1, 0);
        rect.DeflateRect(0, 1);
        DrawConnection(pDC, rect);
    }
}

COLORREF COXMenuSkinXP::GetDropDownButtonFrameColor() { return Sys(COLOR_BTNSHADOW); }

// Paints the window that stands in for the menu button while its popup is open: the button face
// with the 2003 skin, then the outline, then a shadow like the popup's. Sides facing the popup get
// neither line nor shadow, so the two look like one shape.
void COXMenuSkinXP::PaintDropDownButton(CWnd* pWnd)
{
    COXMenuDropDownButton* pButton = DYNAMIC_DOWNCAST(COXMenuDropDownButton, pWnd);
    CPaintDC dc(pWnd);
    // A window of another class is treated as if its popup were below.
    const int nSide = pButton != NULL ? pButton->m_nPopupSide : OX_POPUP_BELOW;
    CRect rectClient;
    pWnd->GetClientRect(rectClient);
    const int W = rectClient.Width(), H = rectClient.Height();
    if (W <= 8 || H <= 8) return;
    const CRect body(0, 0, W - 4, H - 4);

    // The face is painted only with a 2003 skin and a valid toolbar button; otherwise this method
    // adds just the outline and the shadow.
    COXSkin2003* pSkin2003 = dynamic_cast<COXSkin2003*>(m_pSkin);
    if (pSkin2003 != NULL && pButton != NULL && pButton->m_pToolbar != NULL && pButton->m_nButtonIndex >= 0)
    {
        COXCoolToolBar* pBar = pButton->m_pToolbar;
        TBBUTTON button = {};
        CRect rectItem;
        if (pBar->SendMessage(TB_GETBUTTON, pButton->m_nButtonIndex, (LPARAM)&button) &&
            pBar->SendMessage(TB_GETITEMRECT, pButton->m_nButtonIndex, (LPARAM)&rectItem))
        {
            // Goes from toolbar to screen to this window's coordinates, so the face is drawn
            // exactly over the real button.
            pBar->ClientToScreen(rectItem);
            pWnd->ScreenToClient(rectItem);
            pSkin2003->DrawGradient(&dc, rectItem, pSkin2003->GetMenuColumnLightColor(),
                                    pSkin2003->GetMenuConnectionColor(), TRUE);
            COXToolbarSkinXP* pToolbarSkin = dynamic_cast<COXToolbarSkinXP*>(pBar->GetToolbarSkin());
            // The gradient goes down first and the toolbar skin draws the button on top. If the
            // toolbar has some other skin, the gradient stays bare.
            if (pToolbarSkin != NULL) pToolbarSkin->DrawButton(&dc, &button, rectItem, pBar, FALSE);
        }
    }

    // Three sides outlined; the one facing the popup stays open.
    const COLORREF clrFrame = GetDropDownButtonFrameColor();
    if (nSide != OX_POPUP_ABOVE) dc.FillSolidRect(body.left, body.top, body.Width(), 1, clrFrame);
    if (nSide != OX_POPUP_BELOW) dc.FillSolidRect(body.left, body.bottom - 1, body.Width(), 1, clrFrame);
    if (nSide != OX_POPUP_LEFT) dc.FillSolidRect(body.left, body.top, 1, body.Height(), clrFrame);
    if (nSide != OX_POPUP_RIGHT) dc.FillSolidRect(body.right - 1, body.top, 1, body.Height(), clrFrame);

    // The shadow, read from the screen each time.
    CRect rectScreen;
    pWnd->GetWindowRect(rectScreen);
    PixelBuffer buffer(W, H);
    if (buffer.pBits == NULL) return;
    HWND hDesktop = ::GetDesktopWindow();
    HDC hScreen = ::GetDC(hDesktop);
    ::BitBlt(buffer.hdc, 0, 0, W, H, hScreen, rectScreen.left, rectScreen.top, SRCCOPY);
    ::ReleaseDC(hDesktop, hScreen);
    ::GdiFlush();
    if (nSide != OX_POPUP_RIGHT)
    {
        // With the popup below, the strip stops four rows early, level with the body, and leaves
        // out the rows where the shadow would fade.
        const int nRows = nSide == OX_POPUP_BELOW ? H - 4 : H;
        for (int y = 0; y < nRows; ++y)
            for (int c = 1; c <= 4; ++c)
            {
                int a = RightShadowAlpha(c, y, H);
                // Towards the popup the fade is replaced by full strength, so the shadow runs on
                // without a gap: in row 5 the innermost column gets 60 instead of 24.
                if (nSide == OX_POPUP_ABOVE && y >= 1 && y < 8) a = 15 * c;
                if (nSide == OX_POPUP_BELOW && y >= H - 8) a = 15 * c;
                if (a != 0) buffer.At(W - c, y) = ToDib(ShadeColor(FromDib(buffer.At(W - c, y)), a));
            }
        ::BitBlt(dc.GetSafeHdc(), W - 4, 0, 4, nRows, buffer.hdc, W - 4, 0, SRCCOPY);
    }
    if (nSide != OX_POPUP_BELOW)
    {
        for (int r = 1; r <= 4; ++r)
            for (int x = 0; x < W - 4; ++x)
            {
                int a = BottomShadowAlpha(r, x, W);
                // The same for a popup on the left, where the bottom strip would otherwise fade in
                // from that side.
                if (nSide == OX_POPUP_LEFT && x >= 1 && x < 8) a = 15 * r;
                if (a != 0) buffer.At(x, H - r) = ToDib(ShadeColor(FromDib(buffer.At(x, H - r)), a));
            }
        ::BitBlt(dc.GetSafeHdc(), 0, H - 4, W - 4, 4, buffer.hdc, 0, H - 4, SRCCOPY);
    }
}

/////////////////////////////////////////////////////////////////////////////
// COXMenuSkin2003

COXMenuSkin2003::COXMenuSkin2003(COXSkin2003* pSkin) : COXMenuSkinXP(pSkin), m_pSkin2003(pSkin) {}

void COXMenuSkin2003::FillItemColumn(CDC* pDC, const CRect& rect, UINT nState)
{
    COLORREF clrLight = m_pSkin2003->GetMenuColumnLightColor();
    COLORREF clrDark = m_pSkin2003->GetMenuColumnDarkColor();
    if (nState & OXMIS_DIMMED)
    {
        // Both ends of the gradient are mixed with 0, which is black as a COLORREF, at 0.93 to
        // 0.07, so a dimmed item keeps the gradient and only gets a little darker.
        clrLight = COXSkinXP::BlendColors(clrLight, 0, 0, 0.93f, 0.07f, 0.0f);
        clrDark = COXSkinXP::BlendColors(clrDark, 0, 0, 0.93f, 0.07f, 0.0f);
    }
    CRect column = rect;
    // Starting two pixels further left brings the gradient close to the one DrawPopupBody paints
    // in the frame: for extent 16 they are 26 and 27 pixels wide and end at the same edge.
    column.left -= 2;
    m_pSkin2003->DrawGradient(pDC, column, clrLight, clrDark, FALSE);
}

void COXMenuSkin2003::DrawItemBackground(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpItem,
                                         LPRECT lpImageFrame, COXBitmapMenu* pMenu)
{
    COXMenuSkinXP::DrawItemBackground(pDC, nState, pImage, lpItem, lpImageFrame, pMenu);
}

// Differs from the XP version for selected items: the image stays in place without a shadow,
// though a hot image is still used if there is one.
void COXMenuSkin2003::DrawImage(CDC* pDC, UINT nState, OXMENUIMAGEINFO* pImage, LPRECT lpImage, COXBitmapMenu*)
{
    if (!HasImage(pImage) || (pImage->m_bCheckImage && !(nState & ODS_CHECKED))) return;
    const int nIndex = ImageIndex(pImage, nState);
    const CRect rect(lpImage);
    if (nState & ODS_DISABLED)
    {
        CBrush brush(Sys(COLOR_BTNSHADOW));
        DrawImageState(pDC, pImage, nIndex, rect, DSS_MONO, (HBRUSH)brush.GetSafeHandle());
    }
    else
        ImageList_Draw(pImage->m_pImageList->GetSafeHandle(), nIndex, pDC->GetSafeHdc(), rect.left, rect.top,
                       ILD_TRANSPARENT);
}

void COXMenuSkin2003::DrawSeparator(CDC* pDC, LPRECT lpRect, COXBitmapMenu* pMenu)
{
    COXMenuSkinXP::DrawSeparator(pDC, lpRect, pMenu);
}

void COXMenuSkin2003::DrawImageColumn(CDC* pDC, LPRECT lpRect)
{
    CRect rect(lpRect);
    // The gradient reaches two rows further down than the flat column; DrawPopupBody frames the
    // body afterwards, so the border stays intact.
    rect.bottom += 2;
    m_pSkin2003->DrawGradient(pDC, rect, m_pSkin2003->GetMenuColumnLightColor(), m_pSkin2003->GetMenuColumnDarkColor(),
                              FALSE);
}

void COXMenuSkin2003::DrawConnection(CDC* pDC, LPRECT lpRect)
{
    // Fills the whole join, not just its outline, and uses the same two colours as the button face
    // in PaintDropDownButton, so the gradient carries over from button to popup.
    m_pSkin2003->DrawGradient(pDC, lpRect, m_pSkin2003->GetMenuColumnLightColor(),
                              m_pSkin2003->GetMenuConnectionColor(), TRUE);
}

// Left empty on purpose of the look: DrawPopupShadow adds only its border lines to the overlap,
// and the gradient comes later through DrawConnection.
void COXMenuSkin2003::FillConnection(HDC, LPRECT) {}

COLORREF COXMenuSkin2003::GetDropDownButtonFrameColor() { return m_pSkin2003->GetMenuBorderColor(); }

void COXMenuSkin2003::PaintDropDownButton(CWnd* pWnd) { COXMenuSkinXP::PaintDropDownButton(pWnd); }
