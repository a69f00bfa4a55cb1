// Status-bar skins: Classic over the control's own painting, Office XP and Office 2003 in full.
#include "widgets/skin/OXStatusbarSkin.h"
#include "widgets/skin/OXPaneStatusBar.h"
#include "widgets/skin/OXSkinXP.h"

namespace
{
// The steps every look shares after its DC is ready: pending texts written, the look's own
// painting, then the bitmap items of the enabled panes on top.
void PaintPanes(COXStatusbarSkin* pSkin, CDC* pDC, COXPaneStatusBar* pStatusBar, BOOL bGripper)
{
    pStatusBar->UpdateAllPanes(FALSE, TRUE);
    // The order matters because the steps overlap: the flat looks' background covers the full
    // client area, and their gripper repaints the corner it stands in, so it has to follow the
    // pane borders.
    pSkin->DrawBackground(pDC, pStatusBar);
    pSkin->DrawPaneBorders(pDC, pStatusBar);
    if (bGripper) pSkin->DrawGripper(pDC, pStatusBar);
    for (int i = 0; i < pStatusBar->GetPaneCount(); ++i)
    {
        const UINT nStyle = pStatusBar->GetPaneStyle(i);
        if (!(nStyle & SBPS_DISABLED) && pStatusBar->GetPaneBitmapItem(i) != NULL)
            pStatusBar->DrawPaneItem(pDC, i, nStyle);
    }
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// Classic

void COXStatusbarSkinClassic::OnPaint(COXPaneStatusBar* pStatusBar)
{
    // The control paints first, so that the bitmap items land on top of its output. The DC for
    // them is a client DC, which is not limited to the update region as a paint DC would be.
    pStatusBar->PaintAsControl();
    CClientDC dc(pStatusBar);
    PaintPanes(this, &dc, pStatusBar, FALSE);
}

// PaintPanes calls this and DrawPaneBorders for every look; they stay empty here because
// PaintAsControl has already painted the bar, and anything drawn now would cover it.
void COXStatusbarSkinClassic::DrawBackground(CDC*, COXPaneStatusBar*) {}

void COXStatusbarSkinClassic::DrawPaneBorders(CDC*, COXPaneStatusBar*) {}

void COXStatusbarSkinClassic::DrawGripper(CDC*, COXPaneStatusBar*) {}

/////////////////////////////////////////////////////////////////////////////
// Office XP

void COXStatusbarSkinXP::OnPaint(COXPaneStatusBar* pStatusBar)
{
    // The paint DC validates the update region when it goes out of scope, so it has to live until
    // PaintPanes has returned.
    CPaintDC dc(pStatusBar);
    PaintPanes(this, &dc, pStatusBar, TRUE);
}

CRect COXStatusbarSkinXP::PaneRect(COXPaneStatusBar* pStatusBar, int nIndex)
{
    CRect rect;
    pStatusBar->GetItemRect(nIndex, rect);
    // Only the last pane gets its right edge from its own width instead of the control's
    // rectangle. With a left edge of 200 and cxWidth 80 it ends at 286, however far the control
    // stretches it.
    if (nIndex == pStatusBar->GetPaneCount() - 1)
    {
        UINT nID, nStyle;
        int cxWidth;
        pStatusBar->GetPaneInfo(nIndex, nID, nStyle, cxWidth);
        rect.right = rect.left + cxWidth + 6;
    }
    return rect;
}

void COXStatusbarSkinXP::FillBackground(CDC* pDC, const CRect& rect)
{
    pDC->FillSolidRect(rect, ::GetSysColor(COLOR_BTNFACE));
}

void COXStatusbarSkinXP::DrawBackground(CDC* pDC, COXPaneStatusBar* pStatusBar)
{
    CRect client;
    pStatusBar->GetClientRect(client);
    // FillBackground is virtual: Office 2003 replaces just this fill and inherits the pane loop
    // below.
    FillBackground(pDC, client);
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    for (int i = 0; i < pStatusBar->GetPaneCount(); ++i)
    {
        const CRect rect = PaneRect(pStatusBar, i);
        const UINT nID = pStatusBar->GetItemID(i);
        // Zero means that the pane is no lock-key indicator and goes to the control's DrawItem
        // instead.
        int nKey = 0;
        if (nID == ID_INDICATOR_CAPS) nKey = VK_CAPITAL;
        if (nID == ID_INDICATOR_NUM) nKey = VK_NUMLOCK;
        if (nID == ID_INDICATOR_SCRL) nKey = VK_SCROLL;
        if (nKey != 0)
        {
            // The low bit of a key's state byte is its toggle state, so the text is lit while the
            // lock is on, not while the key is held down.
            DrawPaneText(pDC, rect, pStatusBar, i, (keys[nKey] & 1) != 0);
            continue;
        }
        // The other panes are drawn by a direct call with a hand-filled structure. itemID carries
        // the pane index, not its command ID, and rcItem is the PaneRect result, so the shortened
        // last pane applies to its content too.
        DRAWITEMSTRUCT dis = {};
        dis.CtlType = ODT_STATIC;
        dis.CtlID = (UINT)pStatusBar->GetDlgCtrlID();
        dis.itemID = (UINT)i;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = pStatusBar->m_hWnd;
        dis.hDC = pDC->m_hDC;
        dis.rcItem = rect;
        dis.itemData = 0;
        pStatusBar->DrawItem(&dis);
    }
}

void COXStatusbarSkinXP::DrawPaneText(CDC* pDC, const CRect& rect, COXPaneStatusBar* pStatusBar, int nIndex, BOOL bLit)
{
    HFONT hFont = (HFONT)pStatusBar->SendMessage(WM_GETFONT);
    // WM_GETFONT answers NULL when the control uses the system font; the DC then keeps its current
    // font and there is nothing to put back at the end.
    HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(pDC->m_hDC, hFont) : NULL;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(bLit ? ::GetSysColor(COLOR_BTNTEXT) : m_pSkin->GetDisabledTextColor());
    CRect rectText = rect;
    pDC->DrawText(pStatusBar->GetPaneText(nIndex), rectText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    if (hOldFont != NULL) ::SelectObject(pDC->m_hDC, hOldFont);
}

void COXStatusbarSkinXP::DrawPaneBorders(CDC* pDC, COXPaneStatusBar* pStatusBar)
{
    CBrush brush(m_pSkin->GetPaneBorderColor());
    for (int i = 0; i < pStatusBar->GetPaneCount(); ++i)
    {
        const CRect rect = PaneRect(pStatusBar, i);
        pDC->FrameRect(rect, &brush);
    }
}

BOOL COXStatusbarSkinXP::HasGripper(COXPaneStatusBar* pStatusBar)
{
    CWnd* pFrame = pStatusBar->GetParentFrame();
    // Without a parent frame there is no style to ask, so the grip is drawn.
    if (pFrame == NULL || pFrame->m_hWnd == NULL) return TRUE;
    const DWORD dwStyle = pFrame->GetStyle();
    return (dwStyle & WS_THICKFRAME) != 0 && (dwStyle & WS_MAXIMIZE) == 0;
}

void COXStatusbarSkinXP::DrawGripper(CDC* pDC, COXPaneStatusBar* pStatusBar)
{
    if (!HasGripper(pStatusBar)) return;
    CRect client;
    pStatusBar->GetClientRect(client);
    int s = client.Height();
    // The side is rounded down to an even number: a bar 23 pixels high gets a grip 22 wide.
    if (s % 2 != 0) --s;
    const CRect square(client.right - s, client.top, client.right, client.bottom);
    pDC->FillSolidRect(square, ::GetSysColor(COLOR_BTNFACE));
    CPen penShadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    CPen* pOldPen = pDC->SelectObject(&penShadow);
    // Each step draws a shadow diagonal and a white one a pixel to its left, from the bottom edge
    // up to the right edge. With s = 22, k runs 0, 4, ... 20, which gives six pairs, the longest
    // nearest the upper left.
    for (int k = 0; k < s; k += 4)
    {
        pDC->SelectObject(&penShadow);
        pDC->MoveTo(client.right - k, client.bottom);
        pDC->LineTo(client.right, client.bottom - k);
        pDC->SelectStockObject(WHITE_PEN);
        pDC->MoveTo(client.right - k - 1, client.bottom);
        pDC->LineTo(client.right, client.bottom - k - 1);
    }
    // The old pen goes back before penShadow is destroyed, since a GDI pen must not be deleted
    // while selected.
    pDC->SelectObject(pOldPen);
}

/////////////////////////////////////////////////////////////////////////////
// Office 2003

COXStatusbarSkin2003::COXStatusbarSkin2003(COXSkin2003* pSkin) : COXStatusbarSkinXP(pSkin), m_pSkin2003(pSkin) {}

void COXStatusbarSkin2003::DrawBackgroundGradient(CDC* pDC, const CRect& rect)
{
    const COLORREF clrBack = m_pSkin2003->GetStatusbarBackgroundColor();
    const CRect top(rect.left, rect.top, rect.right, rect.top + 3);
    // For a bar 22 pixels high the bands are rows 0-2 and 17-21, with the plain fill in rows 3-16.
    // At 8 pixels or less the middle is empty and is skipped; below 8 the bands overlap and the
    // bottom one wins.
    const CRect bottom(rect.left, rect.bottom - 5, rect.right, rect.bottom);
    m_pSkin2003->DrawGradient(pDC, top, m_pSkin2003->GetStatusbarTopEdgeColor(), clrBack, TRUE);
    m_pSkin2003->DrawGradient(pDC, bottom, clrBack, m_pSkin2003->GetStatusbarBottomEdgeColor(), TRUE);
    const CRect middle(rect.left, top.bottom, rect.right, bottom.top);
    if (!middle.IsRectEmpty()) pDC->FillSolidRect(middle, clrBack);
}

void COXStatusbarSkin2003::FillBackground(CDC* pDC, const CRect& rect) { DrawBackgroundGradient(pDC, rect); }

void COXStatusbarSkin2003::DrawPaneBorders(CDC* pDC, COXPaneStatusBar* pStatusBar)
{
    const COLORREF clrSeparator = m_pSkin->GetSeparatorColor();
    for (int i = 0; i < pStatusBar->GetPaneCount(); ++i)
    {
        const CRect rect = PaneRect(pStatusBar, i);
        // The right edge of a rectangle is exclusive, so the separator stands just outside the
        // pane. For a pane ending at 100 with rows 0-19, the line is at x = 100 in rows 2-17 and
        // its white copy at x = 101 in rows 3-18.
        CRect line(rect.right, rect.top + 2, rect.right + 1, rect.bottom - 2);
        pDC->FillSolidRect(line, clrSeparator);
        line.OffsetRect(1, 1);
        pDC->FillSolidRect(line, RGB(255, 255, 255));
    }
}

void COXStatusbarSkin2003::DrawGripper(CDC* pDC, COXPaneStatusBar* pStatusBar)
{
    if (!HasGripper(pStatusBar)) return;
    CRect client;
    pStatusBar->GetClientRect(client);
    int s = client.Height();
    if (s % 2 != 0) --s;
    // Repainting the gradient removes separators and text under the grip. It starts 3 pixels
    // inside the square from which the dots are measured.
    DrawBackgroundGradient(pDC, CRect(client.right - s + 3, client.top, client.right, client.bottom));
    const int left = client.right - s;
    const COLORREF clrDot = ::GetSysColor(COLOR_WINDOW);
    const COLORREF clrShade = m_pSkin->GetGripperColor();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            // Skipping i + j < 2 leaves six of the nine grid places, a triangle filling the lower
            // right corner.
            if (i + j < 2) continue;
            CRect dot(left + 7 + 4 * i, client.top + 7 + 4 * j, 0, 0);
            dot.right = dot.left + 2;
            dot.bottom = dot.top + 2;
            pDC->FillSolidRect(dot, clrDot);
            // The shaded square is drawn second and one pixel up and left, so it covers one pixel
            // of the light square and leaves the rest as a highlight at the lower right.
            dot.OffsetRect(-1, -1);
            pDC->FillSolidRect(dot, clrShade);
        }
}
