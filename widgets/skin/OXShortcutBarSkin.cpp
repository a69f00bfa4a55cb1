// The shortcut bar's element skins in the Classic, Office XP and Office 2003 looks.
#include "widgets/skin/OXShortcutBarSkin.h"
#include "widgets/skin/OXSHBListCtrl.h"
#include "widgets/skin/OXShortcutBar.h"
#include "widgets/skin/OXSkinXP.h"

#include <algorithm>

namespace
{
// Paints the headers, item borders, backgrounds and caption of a shortcut bar in three looks.
// Classic and Office XP share one framed header painter, while Office 2003 paints a gradient
// header of its own; both ways end with the shared text and drop mark painters. The skins keep no
// header state: they ask the bar for its hot, pressed, dragged, expanded and drop target groups
// while painting, so the bar must set these before it repaints.
HSHBGROUP GroupOf(LPDRAWITEMSTRUCT lpDrawItemStruct) { return (HSHBGROUP)(UINT_PTR)lpDrawItemStruct->itemID; }

const COLORREF kOrange = RGB(238, 149, 21);
const COLORREF kLightOrange = RGB(247, 192, 91);
const COLORREF kHeaderLine = RGB(0, 45, 150);
const COLORREF kCaptionTop = RGB(85, 131, 211);
const COLORREF kCaptionBottom = RGB(3, 56, 147);

// One row of an arrow, `nOff` pixels off the edge.
void ArrowRow(CDC* pDC, int xCentre, int y, int nHalfWidth, COLORREF clr)
{
    // The centre column is added to both halves, so a half width of 0 gives one pixel and 3 gives
    // seven.
    pDC->FillSolidRect(xCentre - nHalfWidth, y, 2 * nHalfWidth + 1, 1, clr);
}

// An arrow whose tip touches the edge row `yEdge`, pointing up (nDir = 1 goes down into the
// header) or down (nDir = -1), centred at xCentre.
void DrawArrow(CDC* pDC, int xCentre, int yEdge, int nDir, COLORREF clr)
{
    // The head: four rows, 1, 3, 5 and 7 pixels wide, counted from the tip.
    for (int k = 0; k <= 3; ++k) ArrowRow(pDC, xCentre, yEdge + nDir * k, k, clr);
    // The shaft, three pixels wide, starts in the head's last row and ends at row 9. With yEdge =
    // 20 the arrow covers rows 20 to 29 for nDir = 1 and rows 20 to 11 for nDir = -1.
    for (int k = 3; k <= 9; ++k) ArrowRow(pDC, xCentre, yEdge + nDir * k, 1, clr);
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// Shared painters

LONG COXShortcutBarSkin::BoldWeight(LONG lfWeight)
{
    // A weight of 0 leaves the choice to the system, so it is counted as normal: 0 and 400 both
    // become 700. The sum is held at 1000, the top of the weight scale, so 800 gives 1000 and not
    // 1100.
    if (lfWeight == 0) lfWeight = FW_NORMAL;
    return std::min<LONG>(1000, lfWeight + 300);
}

void COXShortcutBarSkin::DrawHeaderText(CDC* pDC, LPRECT lpRect, HSHBGROUP hGroup, COXShortcutBar* pBar, BOOL bBold,
                                        UINT nExtraFormat)
{
    const CString strText = pBar->GetGroupText(hGroup);
    if (::IsRectEmpty(lpRect) || strText.IsEmpty()) return;
    pDC->SetBkMode(TRANSPARENT);
    COLORREF clrText = pBar->GetGroupHeaderTextColor(hGroup);
    // Inverted like the background in DrawFramedHeader, so that the text of a dragged header stays
    // readable.
    if (hGroup == pBar->GetDragGroup()) clrText = COXShortcutBar::InvertColor(clrText);
    pDC->SetTextColor(clrText);
    LOGFONT lf;
    CFont font;
    CFont* pOldFont = NULL;
    if (pBar->GetGroupHeaderFont(hGroup, lf))
    {
        if (bBold || ((pBar->GetBarStyle() & SHBS_BOLDEXPANDED) && hGroup == pBar->GetExpandedGroup()))
            lf.lfWeight = BoldWeight(lf.lfWeight);
        // If no font can be made, the text is drawn in the one already selected, and pOldFont
        // stays NULL so that nothing is put back.
        if (font.CreateFontIndirect(&lf)) pOldFont = pDC->SelectObject(&font);
    }
    pDC->DrawText(strText, lpRect, pBar->GetGroupHeaderTextFormat(hGroup) | nExtraFormat);
    // The local font must be out of the device context before its destructor deletes it.
    if (pOldFont != NULL) pDC->SelectObject(pOldFont);
}

void COXShortcutBarSkin::DrawDropMark(CDC* pDC, const CRect& rect, HSHBGROUP hGroup, COXShortcutBar* pBar)
{
    const HSHBGROUP hDragged = pBar->GetDragGroup();
    // Only the current drop target is marked, and never the dragged header itself, where a drop
    // would move nothing.
    if (hGroup != pBar->GetDropTargetGroup() || hGroup == hDragged) return;
    COLORREF clr = RGB(255, 0, 0);
    // Red would vanish on a reddish header, so the mark turns blue there.
    if (COXShortcutBar::IsColorCloseTo(clr, pBar->GetGroupHeaderBkColor(hGroup), 64)) clr = RGB(0, 0, 255);
    CBrush brush(clr);
    pDC->FrameRect(rect, &brush);

    CRect inner = rect;
    inner.DeflateRect(4, 4);
    const int nTarget = pBar->GetGroupOrder(hGroup), nDragged = pBar->GetGroupOrder(hDragged);
    if (nTarget == nDragged) return;
    // The arrow head reaches 3 pixels to each side, so its centre stands 3 pixels inside. The left
    // head covers inner.left to inner.left + 6; the right one ends at inner.right - 1, the last
    // column, as the right edge is exclusive.
    const int xLeft = inner.left + 3, xRight = inner.right - 1 - 3;
    // The arrows show which way the dragged header would go. Dragging the group at place 3 onto
    // place 1 draws them pointing up from the top edge; dragging 1 onto 3 draws them pointing down
    // at the bottom edge.
    if (nTarget < nDragged)
    {
        DrawArrow(pDC, xLeft, inner.top, 1, clr);
        DrawArrow(pDC, xRight, inner.top, 1, clr);
    }
    else
    {
        DrawArrow(pDC, xLeft, inner.bottom - 1, -1, clr);
        DrawArrow(pDC, xRight, inner.bottom - 1, -1, clr);
    }
}

void COXShortcutBarSkin::DrawFramedHeader(LPDRAWITEMSTRUCT lpDrawItemStruct, COXShortcutBar* pBar)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    // Colours, text mode and selected objects change below; the matching RestoreDC puts all of
    // them back for the caller.
    const int nSaved = pDC->SaveDC();
    const HSHBGROUP hGroup = GroupOf(lpDrawItemStruct);
    const CRect rectItem = lpDrawItemStruct->rcItem;

    COLORREF clr = pBar->GetGroupHeaderBkColor(hGroup);
    // Inverted before the frame colours are derived, so that the frame goes with the dragged
    // header's new colour.
    if (hGroup == pBar->GetDragGroup()) clr = COXShortcutBar::InvertColor(clr);
    const COLORREF clrLight = COXShortcutBar::UpdateColor(clr, 64);
    const COLORREF clrDark = COXShortcutBar::UpdateColor(clr, -128);

    // Outer and inner frame, top-left and bottom-right colours.
    COLORREF outer[2] = {clrLight, clrDark}, inner[2] = {clrLight, clrDark};
    // Without hot headers both frames are raised, whatever the mouse does. With them the inner
    // frame starts in the face colour, which makes the header look flatter, and the cases below
    // change it.
    if (pBar->GetBarStyle() & SHBS_HOTHEADERS)
    {
        const HSHBGROUP hPressed = pBar->GetPressedGroup(), hHot = pBar->GetHotGroup();
        inner[0] = clr;
        inner[1] = clr;
        // A dragged header and the picture made for dragging keep the flat look, whatever is hot
        // or pressed.
        if (hGroup == pBar->GetDragGroup() || pBar->IsInDragImageMode())
        {
        }
        else if (hPressed == NULL)
        {
            // No button is down: the header under the mouse gets a dark inner edge at the bottom
            // right and stands out more.
            if (hGroup == hHot) inner[1] = clrDark;
        }
        else if (hGroup == hPressed)
        {
            // Pressed with the mouse still on it, the header looks sunken, with the dark colour at
            // the top left. If the mouse has slid off, it looks raised again, a sign that a
            // release will not expand it. While another header is pressed, this one stays flat.
            if (hGroup == hHot)
            {
                outer[0] = clrDark;
                outer[1] = clr;
                inner[0] = clrDark;
                inner[1] = clrLight;
            }
            else
                inner[1] = clrDark;
        }
    }
    CRect rect = rectItem;
    pDC->Draw3dRect(rect, outer[0], outer[1]);
    // Each frame takes one pixel per side, so a header of 100 x 20 leaves 96 x 16 for the fill.
    rect.DeflateRect(1, 1);
    pDC->Draw3dRect(rect, inner[0], inner[1]);
    rect.DeflateRect(1, 1);
    pDC->FillSolidRect(rect, clr);

    // The side margin follows the font: with a space 4 pixels wide, 8 pixels stay free on the left
    // and on the right.
    const int nMargin = 2 * pDC->GetTextExtent(CString(L" ")).cx;
    rect.DeflateRect(nMargin, 0);

    const int nImage =
        hGroup == pBar->GetExpandedGroup() ? pBar->GetGroupImageExpanded(hGroup) : pBar->GetGroupImage(hGroup);
    CImageList* pImages = pBar->GetImageList();
    if (nImage >= 0 && pImages != NULL)
    {
        pImages->Draw(pDC, nImage, CPoint(rect.left, rect.top), ILD_TRANSPARENT);
        IMAGEINFO info = {};
        // The text starts where the image ends, so a 16 pixel image moves it 16 to the right.
        if (pImages->GetImageInfo(nImage, &info)) rect.left += info.rcImage.right - info.rcImage.left;
    }
    DrawHeaderText(pDC, rect, hGroup, pBar, FALSE);
    // Drawn last and on the full header rectangle, so that neither fill, image nor text covers the
    // mark.
    DrawDropMark(pDC, rectItem, hGroup, pBar);
    pDC->RestoreDC(nSaved);
}

/////////////////////////////////////////////////////////////////////////////
// Classic

COLORREF COXShortcutBarSkinClassic::GetBackgroundColor(COXShortcutBar*) { return ::GetSysColor(COLOR_BTNSHADOW); }

COLORREF COXShortcutBarSkinClassic::GetTextColor(COXShortcutBar*) { return ::GetSysColor(COLOR_CAPTIONTEXT); }

void COXShortcutBarSkinClassic::DrawItemBorder(CDC* pDC, LPRECT lpRect, BOOL bHot, BOOL bPressed, COXSHBListCtrl* pList)
{
    const COLORREF clrBack = pList->GetBkColor();
    const COLORREF clrLight = COXShortcutBar::UpdateColor(clrBack, 64);
    const COLORREF clrDark = COXShortcutBar::UpdateColor(clrBack, -128);
    // Pressed goes before hot: dark at the top left looks sunken, light there looks raised. An
    // item that is neither gets no border.
    if (bPressed)
        pDC->Draw3dRect(lpRect, clrDark, clrLight);
    else if (bHot)
        pDC->Draw3dRect(lpRect, clrLight, clrDark);
}

void COXShortcutBarSkinClassic::FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr)
{
    CRect rect = lpRect;
    // For a list the fill starts at the origin, with the size unchanged: (10, 40, 110, 60) becomes
    // (0, 0, 100, 20).
    if (DYNAMIC_DOWNCAST(COXSHBListCtrl, pWnd) != NULL) rect.OffsetRect(-rect.left, -rect.top);
    // NULL will do for the bar, because this skin takes the colour from the system and does not
    // look at the argument.
    pDC->FillSolidRect(rect, bUseColor ? clr : GetBackgroundColor(NULL));
}

void COXShortcutBarSkinClassic::DrawHeader(LPDRAWITEMSTRUCT lpDrawItemStruct, COXShortcutBar* pBar)
{
    DrawFramedHeader(lpDrawItemStruct, pBar);
}

/////////////////////////////////////////////////////////////////////////////
// Office XP

COLORREF COXShortcutBarSkinXP::GetBackgroundColor(COXShortcutBar*) { return m_pSkinXP->GetToolbarBackgroundColor(); }

COLORREF COXShortcutBarSkinXP::GetTextColor(COXShortcutBar*) { return ::GetSysColor(COLOR_WINDOWTEXT); }

void COXShortcutBarSkinXP::DrawItemBorder(CDC* pDC, LPRECT lpRect, BOOL bHot, BOOL bPressed, COXSHBListCtrl*)
{
    CPen pen(PS_SOLID, 1, m_pSkinXP->GetHighlightBorderColor());
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush brush;
    CBrush* pOldBrush = NULL;
    // Both states together have a colour of their own and must be tested first, or the hot case
    // would catch them.
    if (bHot && bPressed)
        brush.CreateSolidBrush(m_pSkinXP->GetPressedItemColor());
    else if (bHot)
        brush.CreateSolidBrush(m_pSkinXP->GetHotItemColor());
    else if (bPressed)
        brush.CreateSolidBrush(m_pSkinXP->GetCheckedItemColor());
    if (brush.GetSafeHandle() != NULL) pOldBrush = pDC->SelectObject(&brush);
    // Rectangle fills the inside as well as drawing the outline, so an item's image and text have
    // to be painted after this call.
    pDC->Rectangle(lpRect);
    // Brush and pen go back before the local objects are destroyed, since a GDI object must not be
    // deleted while it is selected.
    if (pOldBrush != NULL) pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void COXShortcutBarSkinXP::FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr)
{
    CRect rect = lpRect;
    if (DYNAMIC_DOWNCAST(COXSHBListCtrl, pWnd) != NULL) rect.OffsetRect(-rect.left, -rect.top);
    pDC->FillSolidRect(rect, bUseColor ? clr : GetBackgroundColor(NULL));
}

void COXShortcutBarSkinXP::DrawHeader(LPDRAWITEMSTRUCT lpDrawItemStruct, COXShortcutBar* pBar)
{
    DrawFramedHeader(lpDrawItemStruct, pBar);
}

/////////////////////////////////////////////////////////////////////////////
// Office 2003

COXShortcutBarSkin2003::COXShortcutBarSkin2003(COXSkin2003* pSkin) : COXShortcutBarSkinXP(pSkin)
{
    m_bStackedLayout = FALSE;
}

// The cast holds because the constructor accepts nothing but a COXSkin2003 for the base class to
// keep.
COXSkin2003* COXShortcutBarSkin2003::Skin2003() const { return static_cast<COXSkin2003*>(m_pSkinXP); }

void COXShortcutBarSkin2003::FillBackground(CDC* pDC, LPRECT lpRect, CWnd* pWnd, BOOL bUseColor, COLORREF clr)
{
    CRect rect = lpRect;
    COXSHBListCtrl* pList = DYNAMIC_DOWNCAST(COXSHBListCtrl, pWnd);
    if (pList != NULL && pList->GetShortcutBar() != NULL)
    {
        // The whole bar in the list's coordinates, relative to the rectangle being painted: one
        // gradient runs under every window of the bar.
        COXShortcutBar* pBar = pList->GetShortcutBar();
        CRect bar;
        pBar->GetClientRect(bar);
        pBar->ClientToScreen(bar);
        pList->ScreenToClient(bar);
        // For a bar of 200 x 400 at screen (100, 100) and a list at (100, 150), the bar is (0,
        // -50, 200, 350) in list coordinates. Painting a rectangle that starts at (0, 20) shifts
        // it to (0, -70, 200, 330), so each piece shows its own part of the common gradient.
        bar.OffsetRect(-rect.left, -rect.top);
        rect = bar;
    }
    if (bUseColor)
    {
        pDC->FillSolidRect(rect, clr);
        return;
    }
    COXSkin2003* pSkin = Skin2003();
    const COLORREF clrLight = pSkin->GetMenuColumnLightColor(), clrHalf = pSkin->GetThemedHalfBlendColor();
    pSkin->DrawCornerGradient(pDC, rect, clrLight, clrHalf, clrHalf, clrHalf);
}

void COXShortcutBarSkin2003::DrawHeader(LPDRAWITEMSTRUCT lpDrawItemStruct, COXShortcutBar* pBar)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int nSaved = pDC->SaveDC();
    const HSHBGROUP hGroup = GroupOf(lpDrawItemStruct);
    const CRect rectItem = lpDrawItemStruct->rcItem;
    COXSkin2003* pSkin = Skin2003();
    const COLORREF clrLight = pSkin->GetMenuColumnLightColor();
    const BOOL bExpanded = hGroup == pBar->GetExpandedGroup(), bHot = hGroup == pBar->GetHotGroup();
    COLORREF clrTop = clrLight, clrBottom = pSkin->GetThemedHalfBlendColor();
    // An expanded header runs from light to orange, and the hot state turns that round, with
    // orange on top. A header that is only hot ends in light orange; any other keeps the theme's
    // blend.
    if (bExpanded && bHot)
    {
        clrTop = kOrange;
        clrBottom = clrLight;
    }
    else if (bExpanded)
        clrBottom = kOrange;
    else if (bHot)
        clrBottom = kLightOrange;
    pSkin->DrawCornerGradient(pDC, rectItem, clrTop, clrTop, clrBottom, clrBottom);
    // Covers the gradient's last row, so it has to come after it.
    pDC->FillSolidRect(rectItem.left, rectItem.bottom - 1, rectItem.Width(), 1, kHeaderLine);

    CRect rectText = rectItem;
    rectText.OffsetRect(6, 6);
    const int nImage = bExpanded ? pBar->GetGroupImageExpanded(hGroup) : pBar->GetGroupImage(hGroup);
    CImageList* pImages = pBar->GetImageList();
    if (nImage >= 0 && pImages != NULL)
    {
        pImages->Draw(pDC, nImage, CPoint(rectItem.left + 6, rectItem.top + 6), ILD_TRANSPARENT);
        IMAGEINFO info = {};
        if (pImages->GetImageInfo(nImage, &info))
            rectText.left = rectItem.left + 6 + (info.rcImage.right - info.rcImage.left) + 6;
    }
    // This look asks for bold in every header, not just in the expanded one.
    DrawHeaderText(pDC, rectText, hGroup, pBar, TRUE, DT_VCENTER);
    DrawDropMark(pDC, rectItem, hGroup, pBar);
    pDC->RestoreDC(nSaved);
}

void COXShortcutBarSkin2003::DrawCaption(COXShortcutBar* pBar, CDC* pDC)
{
    CRect client;
    pBar->GetClientRect(client);
    // The client area starts at 0, so the caption's height serves as its bottom edge.
    CRect band(client.left, client.top, client.right, CaptionHeight);
    Skin2003()->DrawCornerGradient(pDC, band, kCaptionTop, kCaptionTop, kCaptionBottom, kCaptionBottom);
    const HSHBGROUP hExpanded = pBar->GetExpandedGroup();
    const CString strText = pBar->GetGroupText(hExpanded);
    if (!strText.IsEmpty())
    {
        // Mode, colour and font are put back one by one here. A SaveDC and RestoreDC pair would
        // also undo the clipping set at the end, which has to outlast this call.
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF clrOld = pDC->SetTextColor(RGB(255, 255, 255));
        LOGFONT lf;
        CFont font;
        CFont* pOldFont = NULL;
        if (pBar->GetGroupHeaderFont(hExpanded, lf))
        {
            // A positive height is that of the whole character cell, not of the letters alone.
            // Face and other attributes stay those of the group's header font.
            lf.lfHeight = 22;
            lf.lfWeight = FW_BOLD;
            if (font.CreateFontIndirect(&lf)) pOldFont = pDC->SelectObject(&font);
        }
        CRect rectText = band;
        rectText.OffsetRect(6, 2);
        pDC->DrawText(strText, rectText, DT_VCENTER);
        if (pOldFont != NULL) pDC->SelectObject(pOldFont);
        pDC->SetTextColor(clrOld);
        pDC->SetBkMode(nOldMode);
    }
    // Takes the band out of the clipping region, so whatever is painted later through the same
    // device context leaves the caption intact. The caption must therefore be drawn before the
    // background.
    pDC->ExcludeClipRect(band);
}
