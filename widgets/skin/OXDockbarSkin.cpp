// The dock-bar element skins of the three looks: the sizable bar's non-client layout and painting,
// and the dock bar's splitters, non-client area and background.
#include "widgets/skin/OXDockbarSkin.h"
#include "widgets/skin/OXSizeCtrlBar.h"
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXSkinXP.h"
#include <algorithm>

namespace
{
// Lays out and paints docked bars in three looks. For a sizable bar, CalcNonClientSize cuts the
// client area out of the window, CalcButtonRects stores the caption and button rectangles in the
// bar, and the Draw methods read them back. Those rectangles are kept in the bar's client
// coordinates, while painting uses a window DC, so ToWindow converts them at each use. Classic and
// XP share the layout helpers below; the 2003 look derives from XP, has its own strip layout and
// asks its skin for gradients and dots. The layout must therefore be current before a caption or
// button is drawn.
COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

// A bar docked at the top or bottom: its caption is a vertical strip at its left edge.
BOOL IsHorzBar(COXSizeControlBar* pBar) { return (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) != 0; }
BOOL IsFloatingBar(COXSizeControlBar* pBar) { return (pBar->GetBarStyle() & CBRS_FLOATING) != 0; }
// Tests any bar style bit, including OXSCB_SOLID_CAPTION, where a true result switches something
// on rather than hiding it.
BOOL Hides(COXSizeControlBar* pBar, int nFlag) { return (pBar->m_nBarStyle & nFlag) != 0; }

// The offset that turns the bar's client coordinates into window-DC coordinates.
CPoint WindowOffset(CWnd* pWnd)
{
    CRect rectWindow;
    pWnd->GetWindowRect(rectWindow);
    pWnd->ScreenToClient(rectWindow);
    // The window starts left of and above its client area, so this is usually negative, for
    // example (-5, -21). Subtracting it in ToWindow takes the client origin to (5, 21) in the
    // window DC.
    return rectWindow.TopLeft();
}

CRect ToWindow(const CRect& rect, CWnd* pWnd)
{
    CRect result(rect);
    result.OffsetRect(-WindowOffset(pWnd));
    return result;
}

// The window rectangle in the bar's client coordinates.
CRect WindowInClient(CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(rect);
    pWnd->ScreenToClient(rect);
    return rect;
}

CString BarTitle(COXSizeControlBar* pBar)
{
    CString text;
    pBar->GetWindowText(text);
    return text;
}

// A copy of a font turned by 90 degrees (text running upwards).
void CreateRotatedFont(CFont& font, CFont& rotated)
{
    // Angles are in tenths of a degree. Escapement turns the line and orientation the characters;
    // GDI's compatible graphics mode needs both to be the same.
    LOGFONTW lf = {};
    font.GetLogFont(&lf);
    lf.lfEscapement = 900;
    lf.lfOrientation = 900;
    rotated.CreateFontIndirect(&lf);
}

// Text running upwards from (x, yBottom) for at most nLength pixels, cut with an ellipsis when it
// is longer; returns the length drawn. The DC's font must be the unrotated one when measuring.
int DrawUpwardText(CDC* pDC, CFont& font, const CString& text, int x, int yBottom, int nLength)
{
    // No room also covers a negative length, which a strip shorter than its indent gives.
    if (nLength <= 0) return 0;
    CFont* pOld = pDC->SelectObject(&font);
    CString shown = text;
    CSize size = pDC->GetTextExtent(shown);
    if (size.cx > nLength)
    {
        // Characters go until the text and its ellipsis fit.
        while (!shown.IsEmpty() && pDC->GetTextExtent(shown + L"...").cx > nLength) shown.Delete(shown.GetLength() - 1);
        // If not even the ellipsis fits, the loop ends with an empty string and the ellipsis is
        // drawn alone, cut by the clip rectangle below; the returned length is capped for the same
        // reason.
        shown += L"...";
        size = pDC->GetTextExtent(shown);
    }
    CFont rotated;
    CreateRotatedFont(font, rotated);
    pDC->SelectObject(&rotated);
    const UINT nOldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    // Turned upwards, the text's height becomes its width on screen, so size.cy bounds the column
    // and nLength the way up from yBottom.
    const CRect rectClip(x, yBottom - nLength, x + size.cy, yBottom);
    pDC->ExtTextOut(x, yBottom, ETO_CLIPPED, rectClip, shown, NULL);
    pDC->SetTextAlign(nOldAlign);
    // pOld is the font from before the first selection, so one call undoes both. It also releases
    // the rotated font before its destructor deletes it.
    pDC->SelectObject(pOld);
    return std::min((int)size.cx, nLength);
}

// The Classic and XP layout of the caption strip and the buttons.
void CalcStripButtons(COXSizeControlBar* pBar, int nGap)
{
    // In client coordinates the strip lies at negative positions. For a 200 by 300 upright bar
    // whose client starts at (5, 21), the window is (-5, -21, 195, 279) and the strip becomes (0,
    // -16, 190, -5).
    const CRect rectWindow = WindowInClient(pBar);
    CRect strip = rectWindow;
    strip.DeflateRect(5, 5);
    if (Hides(pBar, OXSCB_NO_CAPTION) || IsFloatingBar(pBar))
    {
        pBar->m_rectCaption = strip;
        // CalcClient raises this flag when it reserves the strip; it is lowered once the
        // rectangles are settled. The button rectangles keep their old values on this path.
        pBar->m_bCaptionReserved = FALSE;
        return;
    }
    const BOOL bHorz = IsHorzBar(pBar);
    if (bHorz)
        strip.right = strip.left + 11;
    else
        strip.bottom = strip.top + 11;
    if (!Hides(pBar, OXSCB_NO_CLOSE_BUTTON))
    {
        if (bHorz)
        {
            pBar->m_rectCloseBtn = CRect(strip.left, strip.top, strip.left + 11, strip.top + 11);
            // Each button shortens the strip by its 11 pixels and the gap, and what remains is the
            // caption. On a vertical strip the buttons stack down from the top, leaving the
            // bottom, where the title starts.
            strip.top += nGap + 11;
        }
        else
        {
            pBar->m_rectCloseBtn = CRect(strip.right - 11, strip.top, strip.right, strip.top + 11);
            // Continuing the 200-pixel bar with gap 2: close takes 179 to 190, the strip ends at
            // 177, expand takes 166 to 177, and the caption ends at 164. If the close button is
            // hidden, expand moves into its place.
            strip.right -= nGap + 11;
        }
    }
    if (!Hides(pBar, OXSCB_NO_EXPAND_BUTTON))
    {
        if (bHorz)
        {
            pBar->m_rectExpandBtn = CRect(strip.left, strip.top, strip.left + 11, strip.top + 11);
            strip.top += nGap + 11;
        }
        else
        {
            pBar->m_rectExpandBtn = CRect(strip.right - 11, strip.top, strip.right, strip.top + 11);
            strip.right -= nGap + 11;
        }
    }
    pBar->m_rectCaption = strip;
    pBar->m_bCaptionReserved = FALSE;
}

// Client rectangle from the window rectangle: a 5-pixel border and a caption strip of nStrip.
void CalcClient(NCCALCSIZE_PARAMS* pParams, COXSizeControlBar* pBar, int nStrip)
{
    // For WM_NCCALCSIZE the first rectangle comes in as the window and goes out as the client
    // area, so it is changed in place.
    RECT& rect = pParams->rgrc[0];
    ::InflateRect(&rect, -5, -5);
    if (!Hides(pBar, OXSCB_NO_CAPTION) && !IsFloatingBar(pBar))
    {
        // The strip is capped at the far edge, so a bar narrower than its caption gets an empty
        // client area instead of an inverted one.
        if (IsHorzBar(pBar))
            rect.left = std::min(rect.left + nStrip, rect.right);
        else
            rect.top = std::min(rect.top + nStrip, rect.bottom);
        pBar->m_bCaptionReserved = TRUE;
    }
    // The 5-pixel borders alone can turn a bar under 10 pixels inside out; this brings it back to
    // zero size.
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
}

// A Classic caption button: the system's own glyph in a bitmap of the button's size.
void DrawClassicButton(CDC* pDC, const CRect& rect, UINT nState)
{
    // An empty rectangle means there is no button to show, and no bitmap could be made for it.
    if (rect.IsRectEmpty()) return;
    CDC dcMem;
    dcMem.CreateCompatibleDC(pDC);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, rect.Width(), rect.Height());
    CBitmap* pOld = dcMem.SelectObject(&bitmap);
    CRect rectButton(0, 0, rect.Width(), rect.Height());
    dcMem.DrawFrameControl(rectButton, DFC_CAPTION, nState);
    pDC->BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &dcMem, 0, 0, SRCCOPY);
    // The bitmap is destroyed before dcMem, since it was declared later, so it has to leave the DC
    // first.
    dcMem.SelectObject(pOld);
}

// The title along a horizontal strip (left to right from nStart) or a vertical one (upwards from
// nStart); returns where the title ends (the far side of the text), or nStart without a title.
int DrawTitle(CDC* pDC, COXSizeControlBar* pBar, CFont& font, const CRect& rect, BOOL bVerticalStrip, int nIndent,
              COLORREF clrText, BOOL bTransparent)
{
    const CString text = BarTitle(pBar);
    // Without a title the start of the strip is returned. The callers therefore test for a title
    // themselves, as the returned position alone doesn't tell them whether to leave a gap after
    // it.
    if (Hides(pBar, OXSCB_NO_TITLE) || text.IsEmpty()) return bVerticalStrip ? rect.bottom : rect.left;
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    const int nOldMode = pDC->SetBkMode(bTransparent ? TRANSPARENT : OPAQUE);
    const COLORREF clrOldBk = pDC->SetBkColor(Sys(COLOR_BTNFACE));
    CFont* pOld = pDC->SelectObject(&font);
    CRect rectCalc(0, 0, 0, 0);
    // Measured with the upright font in both cases: the width is the length along the strip, the
    // height the extent across it.
    pDC->DrawText(text, rectCalc, DT_CALCRECT | DT_SINGLELINE);
    int nEnd;
    if (!bVerticalStrip)
    {
        CRect rectText(rect.left + nIndent, rect.top, 0, 0);
        // The text stops at the strip's end, and DT_END_ELLIPSIS shortens what doesn't fit. With
        // an indent of 6 in a strip from 0 to 164, a 40-pixel title ends at 46.
        rectText.right = std::min((int)rectText.left + (int)rectCalc.Width(), (int)rect.right);
        rectText.top = rect.top + (rect.Height() - rectCalc.Height()) / 2;
        rectText.bottom = rectText.top + rectCalc.Height();
        pDC->DrawText(text, rectText, DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM);
        nEnd = rectText.right;
    }
    else
    {
        const int yBottom = rect.bottom - nIndent;
        // Across a vertical strip the turned text takes up the height measured above, so that
        // height is what gets centred.
        const int x = rect.left + (rect.Width() - rectCalc.Height()) / 2;
        const int nDrawn = DrawUpwardText(pDC, font, text, x, yBottom, yBottom - rect.top);
        // Upward text ends above its start, so the end is a smaller y.
        nEnd = yBottom - nDrawn;
    }
    pDC->SelectObject(pOld);
    pDC->SetBkColor(clrOldBk);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(clrOld);
    return nEnd;
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// Classic

COXDockbarSkinClassic::COXDockbarSkinClassic() : m_nButtonGap(2)
{
    // Sizes are in tenths of a point: 10 points for the caption with grip lines, 8 points for the
    // solid one.
    m_fontCaption.CreatePointFont(100, L"Arial");
    m_fontSmallCaption.CreatePointFont(80, L"Arial");
}

COXDockbarSkinClassic::~COXDockbarSkinClassic()
{
    m_fontCaption.DeleteObject();
    m_fontSmallCaption.DeleteObject();
}

void COXDockbarSkinClassic::CalcNonClientSize(BOOL, NCCALCSIZE_PARAMS* pParams, COXSizeControlBar* pBar)
{
    // The 16 pixels are the 11-pixel strip of CalcStripButtons and 5 pixels between it and the
    // client area. Changing one calls for changing the other.
    CalcClient(pParams, pBar, 16);
}

void COXDockbarSkinClassic::CalcButtonRects(COXSizeControlBar* pBar) { CalcStripButtons(pBar, m_nButtonGap); }

void COXDockbarSkinClassic::DrawNonClientBackground(CDC* pDC, LPRECT pRect, COXSizeControlBar* pBar)
{
    // The bar's own borders are drawn and then covered: the look has none.
    CRect rectBorders(pRect);
    // DrawBorders takes its rectangle by reference and may shrink it, so it gets a copy and the
    // fill below still covers all of pRect.
    pBar->DrawBorders(pDC, rectBorders);
    pDC->FillSolidRect(pRect, Sys(COLOR_BTNFACE));
}

void COXDockbarSkinClassic::DrawCaption(CDC* pDC, COXSizeControlBar* pBar)
{
    if (IsFloatingBar(pBar) || Hides(pBar, OXSCB_NO_CAPTION)) return;
    CRect rect = ToWindow(pBar->m_rectCaption, pBar);
    const BOOL bSolid = Hides(pBar, OXSCB_SOLID_CAPTION);
    const BOOL bActive = pBar->IsActive();
    if (bSolid)
        pDC->FillSolidRect(rect, Sys(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    else
        rect.DeflateRect(2, 2);
    const BOOL bVerticalStrip = IsHorzBar(pBar);
    // On a solid strip the text takes the system's caption text colour; without the fill, the
    // caption colour itself becomes the text colour, so the active state shows either way.
    const COLORREF clrText = bSolid ? Sys(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT)
                                    : Sys(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    CFont& font = bSolid ? m_fontSmallCaption : m_fontCaption;
    const BOOL bTitle = !Hides(pBar, OXSCB_NO_TITLE) && !BarTitle(pBar).IsEmpty();
    // The solid fill must show through the title, hence the transparent mode there; otherwise the
    // text gets a button-face ground.
    const int nEnd = DrawTitle(pDC, pBar, font, rect, bVerticalStrip, 6, clrText, bSolid);
    if (bSolid) return;
    // Grip lines fill the rest of the strip.
    const COLORREF clrLight = Sys(COLOR_BTNHIGHLIGHT), clrDark = Sys(COLOR_BTNSHADOW);
    if (!bVerticalStrip)
    {
        // The grip begins 3 pixels after the title, or at the strip's start when there is none.
        const int nStart = bTitle ? nEnd + 3 : rect.left;
        if (rect.right - nStart > 5)
        {
            // Less the 2-pixel margins, the 11-pixel strip is 7 high: one 3-pixel ridge at 0, a
            // free pixel, and the second ridge at 4.
            pDC->Draw3dRect(nStart, rect.top, rect.right - nStart, 3, clrLight, clrDark);
            pDC->Draw3dRect(nStart, rect.top + 4, rect.right - nStart, 3, clrLight, clrDark);
        }
    }
    else
    {
        // The title runs up from the bottom, so the grip takes the part above it, ending 3 pixels
        // short of the text.
        const int nStart = bTitle ? nEnd - 3 : rect.bottom;
        if (nStart - rect.top > 5)
        {
            pDC->Draw3dRect(rect.left, rect.top, 3, nStart - rect.top, clrLight, clrDark);
            pDC->Draw3dRect(rect.left + 4, rect.top, 3, nStart - rect.top, clrLight, clrDark);
        }
    }
}

void COXDockbarSkinClassic::DrawCloseButton(CDC* pDC, COXSizeControlBar* pBar)
{
    if (IsFloatingBar(pBar) || Hides(pBar, OXSCB_NO_CLOSE_BUTTON)) return;
    UINT nState = DFCS_CAPTIONCLOSE;
    if (pBar->m_nPressedButton == OXSCB_BUTTON_CLOSE) nState |= DFCS_PUSHED;
    DrawClassicButton(pDC, ToWindow(pBar->m_rectCloseBtn, pBar), nState);
}

void COXDockbarSkinClassic::DrawExpandButton(CDC* pDC, COXSizeControlBar* pBar)
{
    if (IsFloatingBar(pBar) || Hides(pBar, OXSCB_NO_EXPAND_BUTTON)) return;
    // Minimise and maximise glyphs stand for an expanded bar and one that isn't. A bar that can't
    // expand gets the greyed glyph but keeps its place.
    UINT nState = pBar->IsExpanded() ? DFCS_CAPTIONMIN : DFCS_CAPTIONMAX;
    if (!pBar->CanExpand()) nState |= DFCS_INACTIVE;
    if (pBar->m_nPressedButton == OXSCB_BUTTON_EXPAND) nState |= DFCS_PUSHED;
    DrawClassicButton(pDC, ToWindow(pBar->m_rectExpandBtn, pBar), nState);
}

void COXDockbarSkinClassic::DrawSplitter(CDC* pDC, const OXSPLITTERRECT& s, CWnd*)
{
    // Orientation 1 is an upright splitter and 2 a lying one; any other value draws nothing in
    // this look. Only four lines near the edges are painted, so the middle keeps what was there.
    if (s.nOrientation == 1)
    {
        const int cy = s.bottom - s.top;
        pDC->FillSolidRect(s.left + 1, s.top, 1, cy, Sys(COLOR_BTNFACE));
        pDC->FillSolidRect(s.left + 2, s.top, 1, cy, Sys(COLOR_BTNHIGHLIGHT));
        pDC->FillSolidRect(s.right - 1, s.top, 1, cy, Sys(COLOR_WINDOWFRAME));
        pDC->FillSolidRect(s.right - 2, s.top, 1, cy, Sys(COLOR_BTNSHADOW));
    }
    else if (s.nOrientation == 2)
    {
        const int cx = s.right - s.left;
        pDC->FillSolidRect(s.left, s.top + 1, cx, 1, Sys(COLOR_BTNFACE));
        pDC->FillSolidRect(s.left, s.top + 2, cx, 1, Sys(COLOR_BTNHIGHLIGHT));
        pDC->FillSolidRect(s.left, s.bottom - 1, cx, 1, Sys(COLOR_WINDOWFRAME));
        pDC->FillSolidRect(s.left, s.bottom - 2, cx, 1, Sys(COLOR_BTNSHADOW));
    }
}

// A wParam of 1 asks the default handler to repaint the whole frame instead of an update region.
void COXDockbarSkinClassic::DrawDockbarNonClient(CWnd* pDockBar) { pDockBar->DefWindowProc(WM_NCPAINT, 1, 0); }

void COXDockbarSkinClassic::DrawDockbarBackground(CDC* pDC, CWnd* pWnd)
{
    CRect rect;
    pWnd->GetClientRect(rect);
    pDC->FillSolidRect(rect, Sys(COLOR_BTNFACE));
}

COLORREF COXDockbarSkinClassic::GetClientFrameColor() { return Sys(COLOR_WINDOWFRAME); }

/////////////////////////////////////////////////////////////////////////////
// Office XP

COXDockbarSkinXP::COXDockbarSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin), m_nButtonGap(3)
{
    // "Tahoma BOLD" is no face name: the bold weight is asked for.
    LOGFONTW lf = {};
    HDC hDC = ::GetDC(NULL);
    // 85 is in tenths of a point, so the divisor is 72 times 10. At 96 dots per inch this gives
    // -11; the minus sign asks for a character height rather than a cell height.
    lf.lfHeight = -MulDiv(85, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    ::ReleaseDC(NULL, hDC);
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Tahoma");
    m_fontCaption.CreateFontIndirect(&lf);
}

// The skin pointer is not deleted here, so the skin must outlive this object, which calls it while
// painting.
COXDockbarSkinXP::~COXDockbarSkinXP() { m_fontCaption.DeleteObject(); }

void COXDockbarSkinXP::CalcNonClientSize(BOOL, NCCALCSIZE_PARAMS* pParams, COXSizeControlBar* pBar)
{
    CalcClient(pParams, pBar, 16);
}

void COXDockbarSkinXP::CalcButtonRects(COXSizeControlBar* pBar) { CalcStripButtons(pBar, m_nButtonGap); }

void COXDockbarSkinXP::DrawNonClientBackground(CDC* pDC, LPRECT pRect, COXSizeControlBar*)
{
    pDC->FillSolidRect(pRect, Sys(COLOR_BTNFACE));
}

void COXDockbarSkinXP::DrawCaption(CDC* pDC, COXSizeControlBar* pBar)
{
    if (IsFloatingBar(pBar) || Hides(pBar, OXSCB_NO_CAPTION)) return;
    const BOOL bSolid = Hides(pBar, OXSCB_SOLID_CAPTION);
    const BOOL bVerticalStrip = IsHorzBar(pBar);
    CRect rect = ToWindow(pBar->m_rectCaption, pBar);
    if (bSolid)
    {
        // The band runs behind the buttons as well. Its fill covers their places, so they have to
        // be drawn after the caption.
        if (!Hides(pBar, OXSCB_NO_CLOSE_BUTTON)) rect.UnionRect(rect, ToWindow(pBar->m_rectCloseBtn, pBar));
        if (!Hides(pBar, OXSCB_NO_EXPAND_BUTTON)) rect.UnionRect(rect, ToWindow(pBar->m_rectExpandBtn, pBar));
    }
    // The 11-pixel strip grows to 17. Without the solid band it is cut back by 2 on both sides
    // across its length, leaving the 13 pixels the grip lines are laid out for.
    rect.InflateRect(3, 3);
    if (bSolid)
        pDC->FillSolidRect(CRect(rect.left + (bVerticalStrip ? 2 : 1), rect.top + 2, rect.right - 1, rect.bottom - 1),
                           Sys(COLOR_INACTIVECAPTION));
    else if (bVerticalStrip)
        rect.DeflateRect(2, 0);
    else
        rect.DeflateRect(4, 2);
    const BOOL bTitle = !Hides(pBar, OXSCB_NO_TITLE) && !BarTitle(pBar).IsEmpty();
    // Unlike the Classic look, the colours here don't depend on whether the bar is active.
    const int nEnd = DrawTitle(pDC, pBar, m_fontCaption, rect, bVerticalStrip, bSolid ? 4 : 0,
                               Sys(bSolid ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT), bSolid);
    if (bSolid) return;
    // Four 1-pixel grip lines, 2 pixels apart.
    CPen pen(PS_SOLID, 1, m_pSkin->GetGripperColor());
    CPen* pOld = pDC->SelectObject(&pen);
    if (!bVerticalStrip)
    {
        const int nStart = bTitle ? nEnd + 3 : rect.left + 3;
        if (rect.right - 3 - nStart > 5)
            for (int k = 0; k < 4; ++k)
            {
                // The lines fall on rows 3, 5, 7 and 9 of the 13, so 3 rows stay clear above and
                // below them.
                pDC->MoveTo(nStart, rect.top + 3 + 2 * k);
                // LineTo leaves out its end point, so exactly 3 pixels remain free at the right.
                pDC->LineTo(rect.right - 3, rect.top + 3 + 2 * k);
            }
    }
    else
    {
        // Drawn downwards, so that both ends keep 3 pixels clear as along a horizontal strip.
        const int nStart = bTitle ? nEnd - 3 : rect.bottom - 3;
        if (nStart - (rect.top + 3) > 5)
            for (int k = 0; k < 4; ++k)
            {
                pDC->MoveTo(rect.left + 3 + 2 * k, rect.top + 3);
                pDC->LineTo(rect.left + 3 + 2 * k, nStart);
            }
    }
    // The pen must leave the DC before its destructor runs.
    pDC->SelectObject(pOld);
}

void COXDockbarSkinXP::DrawCloseButton(CDC* pDC, COXSizeControlBar* pBar)
{
    if (IsFloatingBar(pBar) || Hides(pBar, OXSCB_NO_CLOSE_BUTTON)) return;
    CRect rect = ToWindow(pBar->m_rectCloseBtn, pBar);
    // The 11-pixel cell from the layout grows to 14 by 14, one pixel more on the right and bottom
    // than on the left and top.
    rect.InflateRect(1, 1, 2, 2);
    const BOOL bSolid = Hides(pBar, OXSCB_SOLID_CAPTION);
    m_pSkin->DrawCaptionButton(pDC, rect, 0, FALSE, bSolid, Sys(bSolid ? COLOR_INACTIVECAPTION : COLOR_BTNFACE), pBar);
}

void COXDockbarSkinXP::DrawExpandButton(CDC* pDC, COXSizeControlBar* pBar)
{
    if (IsFloatingBar(pBar) || Hides(pBar, OXSCB_NO_EXPAND_BUTTON)) return;
    CRect rect = ToWindow(pBar->m_rectExpandBtn, pBar);
    rect.InflateRect(1, 1, 2, 2);
    const BOOL bSolid = Hides(pBar, OXSCB_SOLID_CAPTION);
    // The third argument picks the glyph: 0 for close in DrawCloseButton, here 1 for an expanded
    // bar and 2 for one that isn't. The fourth is true when the bar can't expand.
    m_pSkin->DrawCaptionButton(pDC, rect, pBar->IsExpanded() ? 1 : 2, !pBar->CanExpand(), bSolid,
                               Sys(bSolid ? COLOR_INACTIVECAPTION : COLOR_BTNFACE), pBar);
}

void COXDockbarSkinXP::DrawSplitter(CDC* pDC, const OXSPLITTERRECT& s, CWnd*)
{
    CRect rect(s.left, s.top, s.right, std::min(s.bottom, 8000));
    pDC->FillSolidRect(rect, Sys(COLOR_BTNFACE));
    const COLORREF clrLine = m_pSkin->GetSeparatorColor();
    // Any orientation other than 1 is drawn as a lying splitter, with a single line along its
    // middle.
    if (s.nOrientation == 1)
        pDC->FillSolidRect(rect.left + rect.Width() / 2, rect.top, 1, rect.Height(), clrLine);
    else
        pDC->FillSolidRect(rect.left, rect.top + rect.Height() / 2, rect.Width(), 1, clrLine);
}

void COXDockbarSkinXP::DrawDockbarNonClient(CWnd* pDockBar)
{
    CWindowDC dc(pDockBar);
    CRect rectWindow = WindowInClient(pDockBar);
    CRect rectClient;
    pDockBar->GetClientRect(rectClient);
    // The client rectangle has to be shifted first: the next statement moves the window rectangle
    // to the origin, and its old corner is then lost.
    rectClient.OffsetRect(-rectWindow.TopLeft());
    rectWindow.OffsetRect(-rectWindow.TopLeft());
    // Leaving the client area out of the clip keeps the docked bars from being painted over.
    dc.ExcludeClipRect(rectClient);
    dc.FillSolidRect(rectWindow, m_pSkin->GetDockbarBackgroundColor());
}

void COXDockbarSkinXP::DrawDockbarBackground(CDC* pDC, CWnd* pWnd)
{
    CRect rect;
    pWnd->GetClientRect(rect);
    pDC->FillSolidRect(rect, Sys(COLOR_BTNFACE));
}

COLORREF COXDockbarSkinXP::GetClientFrameColor() { return m_pSkin->GetBorderColor(); }

/////////////////////////////////////////////////////////////////////////////
// Office 2003

COXDockbarSkin2003::COXDockbarSkin2003(COXSkin2003* pSkin) : COXDockbarSkinXP(pSkin) {}

// The cast holds because the constructor accepts nothing but a COXSkin2003, although the base
// class stores it as its own skin type.
COXSkin2003* COXDockbarSkin2003::Skin2003() const { return static_cast<COXSkin2003*>(m_pSkin); }

void COXDockbarSkin2003::CalcNonClientSize(BOOL, NCCALCSIZE_PARAMS* pParams, COXSizeControlBar* pBar)
{
    // The strip is 24 pixels but lies against the window's edge, whereas CalcClient also takes its
    // 5-pixel border, so the client area starts 29 pixels in.
    CalcClient(pParams, pBar, 24);
}

void COXDockbarSkin2003::CalcButtonRects(COXSizeControlBar* pBar)
{
    const CRect rectWindow = WindowInClient(pBar);
    CRect strip = rectWindow;
    if (Hides(pBar, OXSCB_NO_CAPTION) || IsFloatingBar(pBar))
    {
        pBar->m_rectCaption = strip;
        pBar->m_bCaptionReserved = FALSE;
        return;
    }
    const BOOL bHorz = IsHorzBar(pBar);
    if (bHorz)
    {
        // The strip stops 2 pixels short of the window at both ends of its length; across, it
        // starts at the very edge.
        strip.DeflateRect(0, 2);
        strip.right = strip.left + 24;
    }
    else
    {
        strip.DeflateRect(2, 0);
        strip.bottom = strip.top + 24;
    }
    // The 11-pixel button has 7 pixels before it and 6 after it in the 24-pixel strip. On a lying
    // strip that ends at 200, close spans 183 to 194.
    const CRect rectClose = bHorz ? CRect(strip.left + 7, strip.top + 7, strip.left + 18, strip.top + 18)
                                  : CRect(strip.right - 17, strip.top + 7, strip.right - 6, strip.top + 18);
    if (!Hides(pBar, OXSCB_NO_CLOSE_BUTTON)) pBar->m_rectCloseBtn = rectClose;
    if (!Hides(pBar, OXSCB_NO_EXPAND_BUTTON))
    {
        CRect rectExpand = rectClose;
        // The shift of 14 is the button's 11 pixels and a gap of 3, so in that example expand
        // spans 169 to 180. With close hidden, it keeps the close button's place.
        if (!Hides(pBar, OXSCB_NO_CLOSE_BUTTON)) rectExpand.OffsetRect(bHorz ? 0 : -14, bHorz ? 14 : 0);
        pBar->m_rectExpandBtn = rectExpand;
    }
    // The caption is the whole strip, buttons included; DrawCaption limits the title by the button
    // rectangles itself.
    pBar->m_rectCaption = strip;
    pBar->m_bCaptionReserved = FALSE;
}

void COXDockbarSkin2003::DrawNonClientBackground(CDC* pDC, LPRECT pRect, COXSizeControlBar*)
{
    pDC->FillSolidRect(pRect, m_pSkin->GetDockbarBackgroundColor());
}

void COXDockbarSkin2003::DrawCaption(CDC* pDC, COXSizeControlBar* pBar)
{
    if (IsFloatingBar(pBar) || Hides(pBar, OXSCB_NO_CAPTION)) return;
    COXSkin2003* pSkin = Skin2003();
    const BOOL bVerticalStrip = IsHorzBar(pBar);
    const CRect strip = ToWindow(pBar->m_rectCaption, pBar);
    const COLORREF clrStart = pSkin->GetCaptionGradientStartColor(), clrEnd = pSkin->GetCaptionGradientEndColor();
    // The high bit of GetVersion is clear on NT-based Windows; the other branch, for Windows 95
    // and its successors, draws the gradient line by line.
    if (!(::GetVersion() & 0x80000000))
        pSkin->DrawGradient(pDC, strip, clrStart, clrEnd, !bVerticalStrip);
    else
        COXSkin2003::DrawGradientByLines(pDC, strip, clrStart, clrEnd, !bVerticalStrip);

    // A bar after the first one of its dock bar is set off by a line of the dock bar's colour.
    CRect rectBar;
    pBar->GetWindowRect(rectBar);
    CWnd* pDockBar = pBar->GetParent();
    // The comparison below needs the bar's position inside its dock bar, so the screen rectangle
    // is converted to the parent's client coordinates.
    if (pDockBar != NULL) pDockBar->ScreenToClient(rectBar);
    const COLORREF clrDock = pSkin->GetDockbarBackgroundColor();
    if (bVerticalStrip && rectBar.left > 0)
        pDC->FillSolidRect(strip.left, strip.top, 2, strip.Height(), clrDock);
    else if (!bVerticalStrip && rectBar.top > 0)
        pDC->FillSolidRect(strip.left, strip.top, strip.Width(), 2, clrDock);

    // The dotted gripper.
    if (bVerticalStrip)
    {
        CRect rect = strip;
        rect.DeflateRect(5, 5);
        // On a vertical strip the dots form a 2-pixel row near the bottom, 14 pixels long in a
        // strip 24 wide.
        pSkin->DrawGripperDots(pDC, CRect(rect.left, rect.bottom - 2, rect.right, rect.bottom), FALSE);
    }
    else
    {
        CRect rect = strip;
        rect.DeflateRect(3, 6);
        // On a lying strip they form a 2-pixel column 3 pixels from the left, 12 pixels tall in a
        // strip 24 high.
        pSkin->DrawGripperDots(pDC, CRect(rect.left, rect.top, rect.left + 2, rect.bottom), TRUE);
    }

    // The title, in the DC's text colour.
    const CString text = BarTitle(pBar);
    // Returning here is fine for the DC, as the background mode hasn't been changed yet.
    if (Hides(pBar, OXSCB_NO_TITLE) || text.IsEmpty()) return;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    if (bVerticalStrip)
    {
        // Turned, but placed as an upright text at the bottom of its rectangle: it starts a text
        // height above that bottom, clear of the gripper; its length is bounded by the width,
        // which is the strip's height.
        CRect rect(6, 0, strip.Height(), strip.bottom + 2);
        // DrawText clips to its rectangle, so a top edge below the lower button keeps the rising
        // title from running under the buttons.
        if (!Hides(pBar, OXSCB_NO_CLOSE_BUTTON))
            rect.top = std::max((int)rect.top, (int)ToWindow(pBar->m_rectCloseBtn, pBar).bottom + 1);
        if (!Hides(pBar, OXSCB_NO_EXPAND_BUTTON))
            rect.top = std::max((int)rect.top, (int)ToWindow(pBar->m_rectExpandBtn, pBar).bottom + 1);
        CFont rotated;
        CreateRotatedFont(m_fontCaption, rotated);
        CFont* pOld = pDC->SelectObject(&rotated);
        pDC->DrawText(text, rect, DT_END_ELLIPSIS | DT_SINGLELINE | DT_BOTTOM);
        pDC->SelectObject(pOld);
    }
    else
    {
        CRect rect = strip;
        // The 13 pixels carry the title past the gripper dots, which end 5 pixels from the strip's
        // left edge.
        rect.OffsetRect(13, 2);
        int nRight = rect.right;
        // The title stops one pixel before the leftmost visible button. Taking the minimum of both
        // makes this work whichever of them is shown.
        if (!Hides(pBar, OXSCB_NO_CLOSE_BUTTON))
            nRight = std::min(nRight, (int)ToWindow(pBar->m_rectCloseBtn, pBar).left - 1);
        if (!Hides(pBar, OXSCB_NO_EXPAND_BUTTON))
            nRight = std::min(nRight, (int)ToWindow(pBar->m_rectExpandBtn, pBar).left - 1);
        rect.right = nRight;
        CFont* pOld = pDC->SelectObject(&m_fontCaption);
        pDC->DrawText(text, rect, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
        pDC->SelectObject(pOld);
    }
    pDC->SetBkMode(nOldMode);
}

void COXDockbarSkin2003::DrawCloseButton(CDC* pDC, COXSizeControlBar* pBar)
{
    if (IsFloatingBar(pBar) || Hides(pBar, OXSCB_NO_CLOSE_BUTTON)) return;
    CRect rect = ToWindow(pBar->m_rectCloseBtn, pBar);
    rect.InflateRect(1, 1, 2, 2);
    // The solid-caption flag is passed as FALSE whatever the bar's style, because this look always
    // has its gradient behind the buttons.
    m_pSkin->DrawCaptionButton(pDC, rect, 0, FALSE, FALSE, Sys(COLOR_BTNFACE), pBar);
}

void COXDockbarSkin2003::DrawExpandButton(CDC* pDC, COXSizeControlBar* pBar)
{
    if (IsFloatingBar(pBar) || Hides(pBar, OXSCB_NO_EXPAND_BUTTON)) return;
    CRect rect = ToWindow(pBar->m_rectExpandBtn, pBar);
    rect.InflateRect(1, 1, 2, 2);
    m_pSkin->DrawCaptionButton(pDC, rect, pBar->IsExpanded() ? 1 : 2, !pBar->CanExpand(), FALSE, Sys(COLOR_BTNFACE),
                               pBar);
}

void COXDockbarSkin2003::DrawSplitter(CDC* pDC, const OXSPLITTERRECT& s, CWnd*)
{
    CRect rect(s.left, s.top, s.right, std::min(s.bottom, 8000));
    COXSkin2003* pSkin = Skin2003();
    pDC->FillSolidRect(rect, pSkin->GetDockbarBackgroundColor());
    COLORREF clrLine = pSkin->GetSeparatorColor();
    COLORREF clrHighlight = 0;
    // When the theme supplies a highlight colour, the line is an equal blend of it and the window
    // colour; otherwise the skin's separator colour stays.
    if (pSkin->GetThemeColor(COLOR_HIGHLIGHT, clrHighlight))
        clrLine = COXSkinXP::BlendColors(Sys(COLOR_WINDOW), clrHighlight, 0, 0.5f, 0.5f, 0.0f);
    if (s.nOrientation == 1)
        pDC->FillSolidRect(rect.left + rect.Width() / 2, rect.top, 1, rect.Height(), clrLine);
    else
        pDC->FillSolidRect(rect.left, rect.top + rect.Height() / 2, rect.Width(), 1, clrLine);
}

void COXDockbarSkin2003::DrawDockAreaBand(CDC* pDC, const CRect& rect, int nLeft, int nWidth)
{
    COXSkin2003* pSkin = Skin2003();
    // For a band of 1280 from 0, the gradient covers 0 to 640 and the end colour 640 to 1280. Both
    // halves use the same midpoint, so an odd width leaves no gap, and the colours meet without a
    // step. The band may reach beyond rect, which only sets its top and bottom; the DC's clipping
    // cuts the rest.
    const CRect rectLeft(nLeft, rect.top, nLeft + nWidth / 2, rect.bottom);
    const CRect rectRight(nLeft + nWidth / 2, rect.top, nLeft + nWidth, rect.bottom);
    pSkin->DrawGradient(pDC, rectLeft, pSkin->GetDockAreaGradientStartColor(), pSkin->GetDockAreaGradientEndColor(),
                        FALSE);
    pDC->FillSolidRect(rectRight, pSkin->GetDockAreaGradientEndColor());
}

void COXDockbarSkin2003::DrawDockbarNonClient(CWnd* pDockBar)
{
    CWindowDC dc(pDockBar);
    CRect rectWindow;
    pDockBar->GetWindowRect(rectWindow);
    CRect rectClient;
    pDockBar->GetClientRect(rectClient);
    pDockBar->ClientToScreen(rectClient);
    rectClient.OffsetRect(-rectWindow.TopLeft());
    // The corner is saved before the rectangle moves to the origin, because the band's start
    // further down is still worked out from it.
    const CPoint ptWindow = rectWindow.TopLeft();
    rectWindow.OffsetRect(-ptWindow);
    dc.ExcludeClipRect(rectClient);
    COXSizeDockBar* pSizeDockBar = DYNAMIC_DOWNCAST(COXSizeDockBar, pDockBar);
    // A dock bar of another class makes the cast return NULL and gets the gradient band; a plain
    // fill is used when a sizable bar is found.
    if (pSizeDockBar != NULL && pSizeDockBar->FindOtherSizableBar(NULL) != NULL)
    {
        dc.FillSolidRect(rectWindow, m_pSkin->GetDockbarBackgroundColor());
        return;
    }
    // The band starts at the frame's left edge, so all dock bars of the frame line up.
    CWnd* pFrame = pDockBar->GetParentFrame();
    // Without a parent frame the rectangle is empty at the dock bar's own corner, so the band
    // starts at 0 and is as wide as the screen.
    CRect rectFrame(ptWindow, CSize(0, 0));
    if (pFrame != NULL) pFrame->GetWindowRect(rectFrame);
    // The screen's width is the minimum, so resizing a smaller frame doesn't stretch the gradient:
    // an 800-pixel frame on a 1280-pixel screen still gets a band of 1280.
    const int nWidth = std::max((int)rectFrame.Width(), ::GetSystemMetrics(SM_CXSCREEN));
    // The start is relative to the dock bar's window: a frame at 100 and a dock bar at 104 give
    // -4, so the gradient is already 4 pixels along where the bar begins.
    DrawDockAreaBand(&dc, rectWindow, rectFrame.left - ptWindow.x, nWidth);
}

void COXDockbarSkin2003::DrawDockbarBackground(CDC* pDC, CWnd* pWnd)
{
    CRect rect;
    pWnd->GetClientRect(rect);
    const int nWidth = std::max((int)rect.Width(), ::GetSystemMetrics(SM_CXSCREEN));
    // Here the band starts at the window's own client edge, not at the frame's.
    DrawDockAreaBand(pDC, rect, rect.left, nWidth);
}
