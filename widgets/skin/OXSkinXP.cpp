// The flat looks' colour tables and painters: Office XP blends system colours; Office 2003 reads
// the "button" theme's colours when visual styles are on and falls back to the XP recipes (or its
// own blends) without them.
#include "widgets/skin/OXSkinXP.h"
#include "widgets/skin/OXStatusbarSkin.h"
#include "widgets/skin/OXElementSkins.h"
#include "widgets/skin/OXSizeCtrlBar.h"
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXMenuSkin.h"
#include "widgets/skin/OXTabSkin.h"
#include "widgets/skin/OXToolbarSkin.h"
#include "widgets/toolkit/OXMenuBar.h"

#include <algorithm>

namespace
{
// Read afresh at each call, so a changed system colour scheme shows at the next painting.
COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

// The third colour is black with weight 0 and adds nothing.
COLORREF Blend2(COLORREF clr1, float fWeight1, COLORREF clr2, float fWeight2)
{
    return COXSkinXP::BlendColors(clr1, clr2, 0, fWeight1, fWeight2, 0.0f);
}

// Darkens for factors below 1: half of (10, 36, 106) is (5, 18, 53).
COLORREF Times(COLORREF clr, float fFactor) { return COXSkinXP::BlendColors(clr, 0, 0, fFactor, 0.0f, 0.0f); }

// RGB() keeps just the low byte of a channel. Without the limits a sum of 250 + 38 = 288 would
// wrap to the dark value 32 instead of staying at 255.
int ClampChannel(int n) { return std::min(255, std::max(0, n)); }

// The channel of a blend, summed in extended precision in the order of the weights.
int BlendChannel(int n1, int n2, int n3, float fWeight1, float fWeight2, float fWeight3)
{
    // The result is cut, not rounded, so tiny errors count. As floats 0.95 and 0.05 add up to
    // slightly less than 1: blending 255 with 255 gives 254.999997 and thus 254. Summing in float
    // could round that to 255 and shift the colour by one.
    long double sum = (long double)fWeight1 * n1;
    sum += (long double)fWeight2 * n2;
    sum += (long double)fWeight3 * n3;
    const long long n = (long long)sum; // toward zero
    return (int)std::min<long long>(255, std::max<long long>(0, n));
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// COXSkinXP

COXSkinXP::COXSkinXP(NoElements) {}

// Creates the painters of the XP look, each holding a pointer back to this skin for its colours.
// The NoElements constructor leaves them out so that COXSkin2003 can create its own set without XP
// painters being made first and then overwritten.
COXSkinXP::COXSkinXP()
{
    m_strName = L"Office XP";
    m_pToolbarSkin = new COXToolbarSkinXP(this);
    m_pMenuSkin = new COXMenuSkinXP(this);
    m_pMenuToolbarSkin = new COXToolbarSkinXP(this);
    m_pTabSkin = new COXTabSkinXP(this);
    m_pFrameSkin = new COXFrameSkinXP(this);
    m_pShortcutBarSkin = new COXShortcutBarSkinXP(this);
    m_pDockbarSkin = new COXDockbarSkinXP(this);
    m_pMiniFrameSkin = new COXMiniFrameSkinXP(this);
    m_pStatusbarSkin = new COXStatusbarSkinXP(this);
}

int COXSkinXP::GetSkinType() const { return OXSkinOfficeXP; }

// The offsets may be negative, and each channel stops at 0 or 255. The hue can therefore shift
// near the ends of the range.
COLORREF COXSkinXP::AddToColor(COLORREF clr, int nRed, int nGreen, int nBlue)
{
    return RGB(ClampChannel(GetRValue(clr) + nRed), ClampChannel(GetGValue(clr) + nGreen),
               ClampChannel(GetBValue(clr) + nBlue));
}

// The weights are not normalised: a sum below 1 darkens, one above 1 brightens until the channels
// stop at 255.
COLORREF COXSkinXP::BlendColors(COLORREF clr1, COLORREF clr2, COLORREF clr3, float fWeight1, float fWeight2,
                                float fWeight3)
{
    return RGB(BlendChannel(GetRValue(clr1), GetRValue(clr2), GetRValue(clr3), fWeight1, fWeight2, fWeight3),
               BlendChannel(GetGValue(clr1), GetGValue(clr2), GetGValue(clr3), fWeight1, fWeight2, fWeight3),
               BlendChannel(GetBValue(clr1), GetBValue(clr2), GetBValue(clr3), fWeight1, fWeight2, fWeight3));
}

// Matches what PATINVERT with a white brush does to a pixel. DrawCaptionButton relies on this to
// find its key colour after inverting the glyph.
COLORREF COXSkinXP::InvertColor(COLORREF clr)
{
    return RGB(255 - GetRValue(clr), 255 - GetGValue(clr), 255 - GetBValue(clr));
}

// Only the upper end is limited, so the factor must not be negative. At 1.2 a channel of 192
// becomes 230, while 240 would give 288 and stops at 255.
COLORREF COXSkinXP::ScaleColor(COLORREF clr, float fFactor)
{
    return RGB(std::min(255, (int)(GetRValue(clr) * fFactor)), std::min(255, (int)(GetGValue(clr) * fFactor)),
               std::min(255, (int)(GetBValue(clr) * fFactor)));
}

COLORREF COXSkinXP::GetLighterFaceColor() { return ScaleColor(Sys(COLOR_BTNFACE), 1.2f); }

COLORREF COXSkinXP::GetDarkerFaceColor() { return AddToColor(Sys(COLOR_BTNFACE), -8, -8, -8); }

// With a face colour of (240, 240, 240) the sums are 257, 252 and 256, which gives (255, 252,
// 255).
COLORREF COXSkinXP::GetPaneBorderColor() { return AddToColor(Sys(COLOR_BTNFACE), 17, 12, 16); }

// For a white window and a highlight of (49, 106, 197) the channels come to 193.2, 210.3 and
// 237.6, cut to (193, 210, 237).
COLORREF COXSkinXP::GetHotItemColor() { return Blend2(Sys(COLOR_WINDOW), 0.7f, Sys(COLOR_HIGHLIGHT), 0.3f); }

// The highlight's share of a tenth keeps a checked item paler than a hot one with 0.3 and a
// pressed one with 0.5.
COLORREF COXSkinXP::GetCheckedItemColor()
{
    return BlendColors(Sys(COLOR_BTNFACE), Sys(COLOR_WINDOW), Sys(COLOR_HIGHLIGHT), 0.42f, 0.48f, 0.1f);
}

COLORREF COXSkinXP::GetPressedItemColor() { return Blend2(Sys(COLOR_WINDOW), 0.5f, Sys(COLOR_HIGHLIGHT), 0.5f); }

COLORREF COXSkinXP::GetHighlightBorderColor() { return Sys(COLOR_HIGHLIGHT); }

// Close to the window colour, whereas the toolbar background below leans to the face colour. With
// a window of 255 and a face of 240 a channel is 252 here and 242 there.
COLORREF COXSkinXP::GetMenuBackgroundColor() { return Blend2(Sys(COLOR_WINDOW), 0.86f, Sys(COLOR_BTNFACE), 0.14f); }

COLORREF COXSkinXP::GetMenuBorderColor() { return Sys(COLOR_BTNSHADOW); }

COLORREF COXSkinXP::GetToolbarBackgroundColor() { return Blend2(Sys(COLOR_WINDOW), 0.16f, Sys(COLOR_BTNFACE), 0.84f); }

COLORREF COXSkinXP::GetDockbarBackgroundColor() { return Sys(COLOR_BTNFACE); }

COLORREF COXSkinXP::GetTabColor() { return AddToColor(Sys(COLOR_GRAYTEXT), -8, -12, -22); }

COLORREF COXSkinXP::GetSeparatorColor() { return AddToColor(Sys(COLOR_BTNSHADOW), 38, 38, 38); }

COLORREF COXSkinXP::GetBorderColor() { return Sys(COLOR_BTNSHADOW); }

COLORREF COXSkinXP::GetGripperColor() { return AddToColor(Sys(COLOR_BTNSHADOW), 32, 32, 32); }

COLORREF COXSkinXP::GetCaptionBackgroundColor() { return Sys(COLOR_BTNSHADOW); }

COLORREF COXSkinXP::GetCaptionTextColor() { return Sys(COLOR_CAPTIONTEXT); }

COLORREF COXSkinXP::GetMiniFrameBorderColor() { return AddToColor(Sys(COLOR_BTNSHADOW), -9, -9, -9); }

COLORREF COXSkinXP::GetMiniFrameBackgroundColor() { return GetToolbarBackgroundColor(); }

COLORREF COXSkinXP::GetDisabledTextColor() { return Sys(COLOR_GRAYTEXT); }

COLORREF COXSkinXP::GetMenuDisabledTextColor() { return GetSeparatorColor(); }

// Paints the silhouette of an image in one colour and leaves the surroundings alone. If the icon
// size cannot be read or is empty, nothing is drawn.
void COXSkinXP::DrawImageShadow(CDC* pDC, HIMAGELIST hImages, int nImage, int x, int y, COLORREF clrShadow)
{
    int cx = 0, cy = 0;
    if (!ImageList_GetIconSize(hImages, &cx, &cy) || cx <= 0 || cy <= 0) return;
    // The mask (black where the image is) into a monochrome bitmap, then PSDPxax: the brush where
    // the mask is black, the target where it is white.
    CDC dcMask;
    dcMask.CreateCompatibleDC(pDC);
    CBitmap mask;
    mask.CreateBitmap(cx, cy, 1, 1, NULL);
    CBitmap* pOldMask = dcMask.SelectObject(&mask);
    dcMask.PatBlt(0, 0, cx, cy, WHITENESS);
    ImageList_Draw(hImages, nImage, dcMask.GetSafeHdc(), 0, 0, ILD_MASK);
    CBrush brush(clrShadow);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    // When a monochrome bitmap is copied to a colour device, its white bits take the background
    // colour and its black bits the text colour. The raster operation needs pure white and black
    // there, so the caller's colours are set aside and restored afterwards.
    const COLORREF clrOldBack = pDC->SetBkColor(RGB(255, 255, 255));
    const COLORREF clrOldText = pDC->SetTextColor(RGB(0, 0, 0));
    // Computes ((target XOR brush) AND mask) XOR brush. A white mask pixel cancels the brush and
    // leaves the target; a black one leaves the brush colour alone.
    pDC->BitBlt(x, y, cx, cy, &dcMask, 0, 0, 0x00B8074A);
    pDC->SetTextColor(clrOldText);
    pDC->SetBkColor(clrOldBack);
    pDC->SelectObject(pOldBrush);
    dcMask.SelectObject(pOldMask);
}

// Copies a bitmap except for its pixels of colour clrKey. The bitmap is selected into a device
// context here, so it must not be selected into another one at the time. The comparison with
// clrKey is exact; a pixel that is one step off gets painted.
void COXSkinXP::DrawTransparentBitmap(CBitmap* pBitmap, CDC* pDC, int x, int y, int cx, int cy, COLORREF clrKey)
{
    const COLORREF clrOldBack = pDC->SetBkColor(RGB(255, 255, 255));
    const COLORREF clrOldText = pDC->SetTextColor(RGB(0, 0, 0));
    CDC dcImage;
    dcImage.CreateCompatibleDC(pDC);
    CBitmap* pOldImage = dcImage.SelectObject(pBitmap);
    // A copy from colour to monochrome turns pixels equal to the source's background colour white,
    // which makes this setting the key test.
    dcImage.SetBkColor(clrKey);
    // Pixels of the key colour become white in the mask, all others black.
    CDC dcMask;
    dcMask.CreateCompatibleDC(pDC);
    CBitmap mask;
    mask.CreateBitmap(cx, cy, 1, 1, NULL);
    CBitmap* pOldMask = dcMask.SelectObject(&mask);
    dcMask.BitBlt(0, 0, cx, cy, &dcImage, 0, 0, SRCCOPY);
    // XOR, AND with the mask, XOR again. Take a target of 0x0F and a source of 0x33: the first
    // step gives 0x3C. Under a white mask pixel it stays and the last step restores 0x0F; under a
    // black one it becomes 0 and the last step yields 0x33.
    pDC->BitBlt(x, y, cx, cy, &dcImage, 0, 0, SRCINVERT);
    pDC->BitBlt(x, y, cx, cy, &dcMask, 0, 0, SRCAND);
    pDC->BitBlt(x, y, cx, cy, &dcImage, 0, 0, SRCINVERT);
    dcMask.SelectObject(pOldMask);
    dcImage.SelectObject(pOldImage);
    pDC->SetBkColor(clrOldBack);
    pDC->SetTextColor(clrOldText);
}

void COXSkinXP::DrawCaptionButtonBackground(CDC* pDC, const CRect& rectButton, COLORREF clrBack, CWnd*, LPCRECT)
{
    // Starts at 0, 0 because the target is the button's own bitmap, not the window.
    pDC->FillSolidRect(0, 0, rectButton.Width(), rectButton.Height(), clrBack);
}

// Builds the button in a bitmap and copies it over in one step, which avoids flicker. lpRect is
// relative to the top left corner of the window, not of its client area. Background or hot frame
// comes first, then the glyph with its face colour left out, then the recolouring if bTone is set.
void COXSkinXP::DrawCaptionButton(CDC* pDC, LPCRECT lpRect, UINT nGlyph, BOOL bTone, BOOL bLight, COLORREF clrBack,
                                  CWnd* pWnd)
{
    const CRect rectButton(lpRect);
    const int cx = rectButton.Width(), cy = rectButton.Height();
    // The glyph bitmap is 4 pixels smaller than the button both ways and must not become empty.
    if (cx <= 4 || cy <= 4) return;
    COLORREF clrTone = 0;
    if (bTone)
    {
        clrTone = bLight ? AddToColor(clrBack, 64, 64, 64) : AddToColor(clrBack, -96, -96, -96);
        // With a tone the glyph takes its colour from clrTone below, so the inversion for light
        // glyphs is switched off.
        bLight = FALSE;
    }
    CRect rectWindow;
    pWnd->GetWindowRect(rectWindow);
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    // Moves the cursor from screen to window coordinates, in which rectButton is given.
    ptCursor.Offset(-rectWindow.left, -rectWindow.top);
    const BOOL bHot = rectButton.PtInRect(ptCursor);
    // GetCapture reports a capture held by any window of this thread, so the cursor also has to be
    // over this button.
    const BOOL bPressed = bHot && ::GetCapture() != NULL;

    CDC dcButton;
    dcButton.CreateCompatibleDC(pDC);
    CBitmap bmpButton;
    bmpButton.CreateCompatibleBitmap(pDC, cx, cy);
    CBitmap* pOldButton = dcButton.SelectObject(&bmpButton);
    // bPressed implies bHot, so the else branch is for a button under the cursor. Toned buttons
    // keep the plain background even then.
    if ((!bHot && !bPressed) || bTone)
        DrawCaptionButtonBackground(&dcButton, rectButton, clrBack, pWnd, rectWindow);
    else
    {
        CPen pen(PS_SOLID, 1, GetHighlightBorderColor());
        CBrush brush(bPressed ? GetPressedItemColor() : GetHotItemColor());
        CPen* pOldPen = dcButton.SelectObject(&pen);
        CBrush* pOldBrush = dcButton.SelectObject(&brush);
        dcButton.Rectangle(0, 0, cx, cy);
        dcButton.SelectObject(pOldBrush);
        dcButton.SelectObject(pOldPen);
    }

    // The glyph, its own border cut off by drawing it 2 pixels larger than its bitmap.
    const int gx = cx - 4, gy = cy - 4;
    CDC dcGlyph;
    dcGlyph.CreateCompatibleDC(pDC);
    CBitmap bmpGlyph;
    bmpGlyph.CreateCompatibleBitmap(pDC, gx, gy);
    CBitmap* pOldGlyph = dcGlyph.SelectObject(&bmpGlyph);
    // For a button of 16 by 16 pixels gx is 12, and the control is drawn 16 wide from -2 on, so
    // that its outer 2 pixels fall outside the bitmap.
    CRect rectGlyph(-2, -2, gx + 2, gy + 2);
    dcGlyph.DrawFrameControl(rectGlyph, DFC_CAPTION, nGlyph | DFCS_FLAT);
    COLORREF clrKey = Sys(COLOR_BTNFACE);
    // Inverting turns the dark glyph light. The surrounding face colour is inverted with it, so
    // the key has to follow: a face channel of 240 becomes 15.
    if (bPressed || (bLight && !bHot))
    {
        dcGlyph.SelectObject(CBrush::FromHandle((HBRUSH)::GetStockObject(WHITE_BRUSH)));
        dcGlyph.PatBlt(0, 0, gx, gy, PATINVERT);
        clrKey = InvertColor(clrKey);
    }
    // DrawTransparentBitmap selects the glyph bitmap itself, so it has to be released first.
    dcGlyph.SelectObject(pOldGlyph);
    DrawTransparentBitmap(&bmpGlyph, &dcButton, 2, 2, gx, gy, clrKey);

    if (bTone)
    {
        CDC dcTone;
        dcTone.CreateCompatibleDC(pDC);
        CBitmap bmpTone;
        bmpTone.CreateCompatibleBitmap(pDC, cx, cy);
        CBitmap* pOldTone = dcTone.SelectObject(&bmpTone);
        dcTone.FillSolidRect(0, 0, cx, cy, clrTone);
        // Released for the same reason. Black pixels of the finished button, the glyph's lines
        // among them, are then left out and let clrTone show through.
        dcButton.SelectObject(pOldButton);
        DrawTransparentBitmap(&bmpButton, &dcTone, 0, 0, cx, cy, RGB(0, 0, 0));
        pDC->BitBlt(rectButton.left, rectButton.top, cx, cy, &dcTone, 0, 0, SRCCOPY);
        dcTone.SelectObject(pOldTone);
        return;
    }
    pDC->BitBlt(rectButton.left, rectButton.top, cx, cy, &dcButton, 0, 0, SRCCOPY);
    dcButton.SelectObject(pOldButton);
}

/////////////////////////////////////////////////////////////////////////////
// COXSkin2003

COXSkin2003::COXSkin2003() : COXSkinXP(NoElements()), m_theme(), m_hMsimg32(NULL), m_pfnGradientFill(NULL)
{
    Construct(L"Msimg32.dll");
}

COXSkin2003::COXSkin2003(LPCWSTR lpszThemeLibrary)
    : COXSkinXP(NoElements()), m_theme(lpszThemeLibrary), m_hMsimg32(NULL), m_pfnGradientFill(NULL)
{
    Construct(L"Msimg32.dll");
}

// A gradient library that cannot be loaded, or that lacks GradientFill, is no error: the gradients
// are then drawn line by line.
COXSkin2003::COXSkin2003(LPCWSTR lpszThemeLibrary, LPCWSTR lpszGradientLibrary)
    : COXSkinXP(NoElements()), m_theme(lpszThemeLibrary), m_hMsimg32(NULL), m_pfnGradientFill(NULL)
{
    Construct(lpszGradientLibrary);
}

// Shared by the constructors. The menu toolbar and the mini frame keep the XP painters, which take
// their colours from the skin they are given.
void COXSkin2003::Construct(LPCWSTR lpszGradientLibrary)
{
    m_strName = L"Office 2003";
    m_pToolbarSkin = new COXToolbarSkin2003(this);
    m_pMenuSkin = new COXMenuSkin2003(this);
    m_pMenuToolbarSkin = new COXToolbarSkinXP(this);
    m_pTabSkin = new COXTabSkin2003(this);
    m_pFrameSkin = new COXFrameSkin2003(this);
    m_pShortcutBarSkin = new COXShortcutBarSkin2003(this);
    m_pDockbarSkin = new COXDockbarSkin2003(this);
    m_pMiniFrameSkin = new COXMiniFrameSkinXP(this);
    m_pStatusbarSkin = new COXStatusbarSkin2003(this);
    // The handle is held as long as the skin lives, since m_pfnGradientFill points into the
    // library. A failed load leaves both members NULL.
    m_hMsimg32 = ::LoadLibraryW(lpszGradientLibrary);
    if (m_hMsimg32 != NULL)
        m_pfnGradientFill =
            reinterpret_cast<PFNGRADIENTFILL>(reinterpret_cast<void*>(::GetProcAddress(m_hMsimg32, "GradientFill")));
}

COXSkin2003::~COXSkin2003()
{
    if (m_hMsimg32 != NULL) ::FreeLibrary(m_hMsimg32);
}

// Tells whether a theme is in force and fetches one of its colours. The theme is opened and closed
// at each call, so switching visual styles takes effect without a restart. On FALSE clr is left
// unset, and callers must not read it.
BOOL COXSkin2003::GetThemeColor(int nColorId, COLORREF& clr)
{
    HTHEME hTheme = m_theme.OpenThemeData(NULL, L"button");
    if (hTheme == NULL) return FALSE;
    clr = m_theme.GetThemeSysColor(hTheme, nColorId);
    m_theme.CloseThemeData(hTheme);
    return TRUE;
}

// The fetched colour serves merely as a test for a theme; the result is then a fixed one. The
// checked and pressed colours below work alike.
COLORREF COXSkin2003::GetHotItemColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? RGB(255, 238, 194) : COXSkinXP::GetHotItemColor();
}

COLORREF COXSkin2003::GetCheckedItemColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? RGB(255, 192, 111) : COXSkinXP::GetCheckedItemColor();
}

COLORREF COXSkin2003::GetPressedItemColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? RGB(254, 128, 62) : COXSkinXP::GetPressedItemColor();
}

COLORREF COXSkin2003::GetHighlightBorderColor()
{
    COLORREF clr;
    // With an active caption of (0, 84, 227) the offsets give (0, 0, 128), a dark blue.
    return GetThemeColor(COLOR_ACTIVECAPTION, clr) ? AddToColor(clr, 0, -84, -99) : Sys(COLOR_HIGHLIGHT);
}

COLORREF COXSkin2003::GetMenuBackgroundColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? RGB(246, 246, 246) : COXSkinXP::GetMenuBackgroundColor();
}

COLORREF COXSkin2003::GetMenuBorderColor()
{
    COLORREF clr;
    // The same caption colour (0, 84, 227) becomes (0, 46, 124) here.
    return GetThemeColor(COLOR_ACTIVECAPTION, clr) ? Times(clr, 0.55f) : Sys(COLOR_BTNSHADOW);
}

COLORREF COXSkin2003::GetToolbarBackgroundColor() { return COXSkinXP::GetToolbarBackgroundColor(); }

COLORREF COXSkin2003::GetDockbarBackgroundColor()
{
    COLORREF clr;
    // The theme's highlight is a light tint over the window colour. GetMiniFrameBackgroundColor
    // returns the same colour.
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? Blend2(Sys(COLOR_WINDOW), 0.7f, clr, 0.3f) : Sys(COLOR_BTNFACE);
}

COLORREF COXSkin2003::GetTabColor() { return Sys(COLOR_BTNTEXT); }

COLORREF COXSkin2003::GetSeparatorColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? Blend2(Sys(COLOR_WINDOW), 0.2f, clr, 0.8f)
                                               : COXSkinXP::GetSeparatorColor();
}

COLORREF COXSkin2003::GetBorderColor()
{
    COLORREF clr;
    // Without a theme this is the XP separator colour, which is lighter than the border colour of
    // the XP look.
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? Times(clr, 0.5f) : COXSkinXP::GetSeparatorColor();
}

COLORREF COXSkin2003::GetGripperColor()
{
    COLORREF clr;
    // Between border and separator: the highlight is darkened less than the 0.5 of the border.
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? Times(clr, 0.7f) : COXSkinXP::GetGripperColor();
}

COLORREF COXSkin2003::GetCaptionBackgroundColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? clr : Sys(COLOR_BTNSHADOW);
}

COLORREF COXSkin2003::GetCaptionTextColor() { return Sys(COLOR_CAPTIONTEXT); }

COLORREF COXSkin2003::GetMiniFrameBorderColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? clr : COXSkinXP::GetMiniFrameBorderColor();
}

COLORREF COXSkin2003::GetMiniFrameBackgroundColor() { return GetDockbarBackgroundColor(); }

COLORREF COXSkin2003::GetDisabledTextColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? RGB(141, 141, 141) : Sys(COLOR_GRAYTEXT);
}

COLORREF COXSkin2003::GetMenuDisabledTextColor()
{
    COLORREF clr;
    // Unlike GetDisabledTextColor, which falls back to the system's grey text, menus fall back to
    // the separator colour.
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? RGB(141, 141, 141) : GetSeparatorColor();
}

// The further colours: a blend of WINDOW with the theme's HIGHLIGHT, or one with BTNFACE.
#define OX_THEMED_BLEND(name, w1, w2, u1, u2)                                                               \
    COLORREF COXSkin2003::name()                                                                            \
    {                                                                                                       \
        COLORREF clr;                                                                                       \
        return GetThemeColor(COLOR_HIGHLIGHT, clr) ? Blend2(Sys(COLOR_WINDOW), w1, clr, w2)                 \
                                                   : Blend2(Sys(COLOR_WINDOW), u1, Sys(COLOR_BTNFACE), u2); \
    }
// Each use defines a whole method: the first pair of weights is for a theme, the second for none.
// Each pair adds up to 1, so the result lies between the two colours. With a white window and a
// highlight of (49, 106, 197) the gradient starts at (244, 247, 252).
OX_THEMED_BLEND(GetToolbarGradientStartColor, 0.95f, 0.05f, 0.78f, 0.22f)
OX_THEMED_BLEND(GetToolbarGradientEndColor, 0.2f, 0.8f, 0.04f, 0.96f)
OX_THEMED_BLEND(GetCaptionGradientStartColor, 0.95f, 0.05f, 0.73f, 0.27f)
OX_THEMED_BLEND(GetDockAreaGradientEndColor, 0.7f, 0.3f, 0.8f, 0.2f)
OX_THEMED_BLEND(GetStatusbarBackgroundColor, 0.6f, 0.4f, 0.5f, 0.5f)
OX_THEMED_BLEND(GetStatusbarBottomEdgeColor, 0.3f, 0.7f, 0.2f, 0.8f)
OX_THEMED_BLEND(GetMenuColumnLightColor, 0.95f, 0.05f, 0.86f, 0.14f)
OX_THEMED_BLEND(GetMenuColumnDarkColor, 0.2f, 0.8f, 0.08f, 0.92f)
OX_THEMED_BLEND(GetMenuConnectionColor, 0.2f, 0.8f, 0.58f, 0.42f)
#undef OX_THEMED_BLEND

COLORREF COXSkin2003::GetCaptionGradientEndColor()
{
    COLORREF clr;
    // Written out because the fallback is the plain face colour and not a blend, which the macro
    // cannot express. The start colour of the dock area below is the same case.
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? Blend2(Sys(COLOR_WINDOW), 0.2f, clr, 0.8f) : Sys(COLOR_BTNFACE);
}

COLORREF COXSkin2003::GetDockAreaGradientStartColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? Blend2(Sys(COLOR_WINDOW), 0.5f, clr, 0.5f) : Sys(COLOR_BTNFACE);
}

COLORREF COXSkin2003::GetStatusbarTopEdgeColor()
{
    COLORREF clr;
    // The third colour is black with a weight of 0.4 and darkens the edge. White and (49, 106,
    // 197) give (91, 108, 135).
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? BlendColors(Sys(COLOR_WINDOW), clr, 0, 0.3f, 0.3f, 0.4f)
                                               : Sys(COLOR_BTNSHADOW);
}

// The gradient pairs of hot, checked and pressed buttons: fixed colours with a theme, else the XP
// fill at both ends.
#define OX_THEMED_FIXED(name, r, g, b, fallback)                                           \
    COLORREF COXSkin2003::name()                                                           \
    {                                                                                      \
        COLORREF clr;                                                                      \
        return GetThemeColor(COLOR_HIGHLIGHT, clr) ? RGB(r, g, b) : COXSkinXP::fallback(); \
    }
// Hot and checked buttons run from light to dark, pressed ones the other way round. The fallbacks
// of a pair must stay equal, otherwise the flat fill without a theme becomes a gradient.
OX_THEMED_FIXED(GetHotGradientStartColor, 255, 244, 204, GetHotItemColor)
OX_THEMED_FIXED(GetHotGradientEndColor, 255, 208, 145, GetHotItemColor)
OX_THEMED_FIXED(GetCheckedGradientStartColor, 255, 213, 140, GetCheckedItemColor)
OX_THEMED_FIXED(GetCheckedGradientEndColor, 255, 173, 85, GetCheckedItemColor)
OX_THEMED_FIXED(GetPressedGradientStartColor, 254, 145, 78, GetPressedItemColor)
OX_THEMED_FIXED(GetPressedGradientEndColor, 255, 211, 142, GetPressedItemColor)
#undef OX_THEMED_FIXED

BOOL COXSkin2003::IsWin9x() { return (::GetVersion() & 0x80000000) != 0; }

// Fills from clrStart at the left or top to clrEnd at the right or bottom. The right and bottom
// edges of the rectangle are not painted, by either way of drawing.
BOOL COXSkin2003::DrawGradient(CDC* pDC, LPCRECT lpRect, COLORREF clrStart, COLORREF clrEnd, BOOL bVertical)
{
    if (m_hMsimg32 == NULL || m_pfnGradientFill == NULL)
        return DrawGradientByLines(pDC, lpRect, clrStart, clrEnd, bVertical);
    // 16-bit channels: the 8-bit value in the high byte, so that 255 stays full.
    TRIVERTEX vertices[2] = {};
    vertices[0].x = lpRect->left;
    vertices[0].y = lpRect->top;
    vertices[0].Red = (COLOR16)(GetRValue(clrStart) << 8);
    vertices[0].Green = (COLOR16)(GetGValue(clrStart) << 8);
    vertices[0].Blue = (COLOR16)(GetBValue(clrStart) << 8);
    vertices[1].x = lpRect->right;
    vertices[1].y = lpRect->bottom;
    vertices[1].Red = (COLOR16)(GetRValue(clrEnd) << 8);
    vertices[1].Green = (COLOR16)(GetGValue(clrEnd) << 8);
    vertices[1].Blue = (COLOR16)(GetBValue(clrEnd) << 8);
    // Indexes into vertices: the upper left and the lower right corner span the rectangle.
    GRADIENT_RECT gradient = {0, 1};
    return m_pfnGradientFill(pDC->GetSafeHdc(), vertices, 2, &gradient, 1,
                             bVertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

COLORREF COXSkin2003::GetThemedHalfBlendColor()
{
    COLORREF clr;
    return GetThemeColor(COLOR_HIGHLIGHT, clr) ? Blend2(Sys(COLOR_WINDOW), 0.5f, clr, 0.5f)
                                               : GetToolbarBackgroundColor();
}

// Blends four corner colours across the rectangle. Without GradientFill just two of them are used,
// across the shorter side: a strip of 20 by 200 runs from left to right between the top colours,
// one of 200 by 20 from top to bottom between the left ones. clrBottomRight has no effect then.
BOOL COXSkin2003::DrawCornerGradient(CDC* pDC, LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrTopRight,
                                     COLORREF clrBottomLeft, COLORREF clrBottomRight)
{
    const int nWidth = lpRect->right - lpRect->left, nHeight = lpRect->bottom - lpRect->top;
    if (m_hMsimg32 == NULL || m_pfnGradientFill == NULL)
        return nWidth < nHeight ? DrawGradientByLines(pDC, lpRect, clrTopLeft, clrTopRight, FALSE)
                                : DrawGradientByLines(pDC, lpRect, clrTopLeft, clrBottomLeft, TRUE);
    // Two triangles over the rectangle, each corner in its colour; 16-bit channels with the 8-bit
    // value in the high byte, as the other gradients of the look.
    const struct
    {
        LONG x, y;
        COLORREF clr;
    } corners[6] = {{lpRect->left, lpRect->top, clrTopLeft},       {lpRect->right, lpRect->top, clrTopRight},
                    {lpRect->left, lpRect->bottom, clrBottomLeft}, {lpRect->right, lpRect->top, clrTopRight},
                    {lpRect->left, lpRect->bottom, clrBottomLeft}, {lpRect->right, lpRect->bottom, clrBottomRight}};
    TRIVERTEX vertices[6] = {};
    for (int i = 0; i < 6; ++i)
    {
        vertices[i].x = corners[i].x;
        vertices[i].y = corners[i].y;
        vertices[i].Red = (COLOR16)(GetRValue(corners[i].clr) << 8);
        vertices[i].Green = (COLOR16)(GetGValue(corners[i].clr) << 8);
        vertices[i].Blue = (COLOR16)(GetBValue(corners[i].clr) << 8);
        vertices[i].Alpha = 0;
    }
    // The triangles share the diagonal from top right to bottom left. Both ends of it have the
    // same colours in either triangle, so no seam shows; a changed corner colour must be changed
    // in both entries.
    GRADIENT_TRIANGLE triangles[2] = {{0, 1, 2}, {3, 4, 5}};
    return m_pfnGradientFill(pDC->GetSafeHdc(), vertices, 6, triangles, 2, GRADIENT_FILL_TRIANGLE);
}

// Stands in for GradientFill and draws one line per pixel of the gradient's direction. An empty or
// reversed extent draws nothing and counts as success.
BOOL COXSkin2003::DrawGradientByLines(CDC* pDC, LPCRECT lpRect, COLORREF clrStart, COLORREF clrEnd, BOOL bVertical)
{
    const int n = bVertical ? lpRect->bottom - lpRect->top : lpRect->right - lpRect->left;
    if (n <= 0) return TRUE;
    const int r0 = GetRValue(clrStart), g0 = GetGValue(clrStart), b0 = GetBValue(clrStart);
    const int dr = GetRValue(clrEnd) - r0, dg = GetGValue(clrEnd) - g0, db = GetBValue(clrEnd) - b0;
    for (int i = 0; i < n; ++i)
    {
        // Multiplies before dividing, as i / n alone would be 0 throughout. From 200 down to 0 in
        // 4 lines the channel takes 200, 150, 100 and 50; the end colour itself is not reached.
        CPen pen(PS_SOLID, 1, RGB(r0 + i * dr / n, g0 + i * dg / n, b0 + i * db / n));
        CPen* pOldPen = pDC->SelectObject(&pen);
        if (bVertical)
        {
            pDC->MoveTo(lpRect->left, lpRect->top + i);
            // LineTo leaves out its end point, so the line stops just before the right edge.
            pDC->LineTo(lpRect->right, lpRect->top + i);
        }
        else
        {
            pDC->MoveTo(lpRect->left + i, lpRect->top);
            pDC->LineTo(lpRect->left + i, lpRect->bottom);
        }
        // The pen is destroyed at the end of each pass and must not be selected in the device
        // context then.
        pDC->SelectObject(pOldPen);
    }
    return TRUE;
}

// Draws a row of dots at a spacing of 4 pixels, each with a light edge to the right and below.
// bColumn runs them downwards, otherwise they run to the right with the same pattern turned over.
void COXSkin2003::DrawGripperDots(CDC* pDC, LPCRECT lpRect, BOOL bColumn)
{
    const COLORREF clrDot = GetGripperColor();
    const COLORREF clrLight = Sys(COLOR_WINDOW);
    const CRect rect(lpRect);
    if (bColumn)
    {
        const int w = rect.Width();
        // The end is included, so painting goes past lpRect. From 0 to 8 there are dots at 0, 4
        // and 8, the last one with its light edge covering rows 8 to 10. The light edge also takes
        // the column at rect.right.
        for (int y = rect.top; y <= rect.bottom; y += 4)
        {
            pDC->FillSolidRect(rect.left, y, w, 2, clrDot);
            pDC->FillSolidRect(rect.right, y + 1, 1, 2, clrLight);
            pDC->FillSolidRect(rect.left + 1, y + 2, w, 1, clrLight);
        }
    }
    else
    {
        const int h = rect.Height();
        for (int x = rect.left; x <= rect.right; x += 4)
        {
            pDC->FillSolidRect(x, rect.top, 2, h, clrDot);
            pDC->FillSolidRect(x + 1, rect.bottom, 2, 1, clrLight);
            pDC->FillSolidRect(x + 2, rect.top + 1, 1, h, clrLight);
        }
    }
}

// Paints the part of a larger gradient that lies under the button, so that the button shows no
// visible box. The target is a bitmap of the button's size, so the whole gradient is drawn with a
// shifted origin and the rest is clipped away.
void COXSkin2003::DrawCaptionButtonBackground(CDC* pDC, const CRect& rectButton, COLORREF, CWnd* pWnd,
                                              LPCRECT lpWindowRect)
{
    // A sizable bar's button continues its caption's gradient.
    if (COXSizeControlBar* pBar = DYNAMIC_DOWNCAST(COXSizeControlBar, pWnd))
    {
        CRect rectCaption = pBar->m_rectCaption;
        CRect rectWindow;
        pBar->GetWindowRect(rectWindow);
        pBar->ScreenToClient(rectWindow);
        // m_rectCaption is in client coordinates, the button in window coordinates. If the client
        // area begins 4 pixels inside the window, rectWindow.left is -4 here and the caption moves
        // 4 to the right.
        rectCaption.OffsetRect(-rectWindow.left, -rectWindow.top);
        // For a button at x = 100 the gradient's column 100 lands on column 0 of the bitmap.
        const CPoint ptOld = pDC->SetViewportOrg(-rectButton.left, -rectButton.top);
        DrawGradient(pDC, rectCaption, GetCaptionGradientStartColor(), GetCaptionGradientEndColor(),
                     (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) == 0);
        pDC->SetViewportOrg(ptOld);
        return;
    }
    // Anything but a menu bar has no surroundings of its own to continue.
    COXMenuBar* pMenuBar = DYNAMIC_DOWNCAST(COXMenuBar, pWnd);
    if (pMenuBar == NULL) return;
    // The dock area gradient exists in the 2003 toolbar painter, so with a painter of another type
    // nothing is drawn.
    COXToolbarSkin2003* pSkin = dynamic_cast<COXToolbarSkin2003*>(m_pToolbarSkin);
    if (pSkin == NULL) return;
    const CPoint ptOld = pDC->SetViewportOrg(-rectButton.left, -rectButton.top);
    // The window's left edge in screen coordinates goes along as the gradient's horizontal
    // reference.
    pSkin->DrawDockAreaGradient(pDC, pMenuBar, CRect(lpWindowRect).left);
    pDC->SetViewportOrg(ptOld);
}
