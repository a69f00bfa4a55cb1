// Frame skins. Classic: BTNFACE and BTNSHADOW, and the frame keeps its own border. The flat looks
// draw a 1-pixel border of their own; Office 2003 takes its colours from the look.
#include "widgets/skin/OXFrameSkin.h"
#include "widgets/skin/OXMDIChildWndSizeDock.h"
#include "widgets/skin/OXSizableMiniDockFrameWnd.h"
#include "widgets/skin/OXSizeDockBar.h"
#include "widgets/skin/OXSkinXP.h"

// Paints borders and supplies colours for frames and for floating mini frames. The classic kinds
// answer with system colours and leave the drawing to the framework, while the flat kinds paint
// for themselves and ask the look for most of their colours at the time of use. DrawBorder and
// AdjustClientRect belong together: a kind that draws a border also changes the client rectangle,
// and the classic kind leaves both alone. On a flat mini frame OnNcPaint leads to DrawCaption and
// that to DrawCloseButton, and both of these place themselves by GetCaptionRect, so bar and button
// agree.
void COXFrameSkinClassic::DrawBorder(CWnd*) {}

void COXFrameSkinClassic::AdjustClientRect(CRect&, BOOL) {}

COLORREF COXFrameSkinClassic::GetBackgroundColor() { return ::GetSysColor(COLOR_BTNFACE); }

COLORREF COXFrameSkinClassic::GetBorderColor() { return ::GetSysColor(COLOR_BTNSHADOW); }

void COXFrameSkinXP::DrawBorder(CWnd* pWnd)
{
    // A window DC has its origin at the window's top left corner, so the screen rectangle is moved
    // there first: (300, 200, 500, 350) becomes (0, 0, 200, 150). The colour comes from the look,
    // not from this class's GetBorderColor.
    CWindowDC dc(pWnd);
    CRect rect;
    pWnd->GetWindowRect(rect);
    rect.OffsetRect(-rect.left, -rect.top);
    CBrush brush(m_pSkin->GetBorderColor());
    dc.FrameRect(rect, &brush);
}

// Grows the rectangle by one pixel on the four sides whatever the flag says: (2, 2, 100, 50)
// becomes (1, 1, 101, 51).
void COXFrameSkinXP::AdjustClientRect(CRect& rect, BOOL) { rect.InflateRect(1, 1); }

COLORREF COXFrameSkinXP::GetBackgroundColor() { return ::GetSysColor(COLOR_BTNFACE); }

COLORREF COXFrameSkinXP::GetBorderColor() { return ::GetSysColor(COLOR_BTNSHADOW); }

COLORREF COXFrameSkin2003::GetBackgroundColor() { return m_pSkin->GetDockbarBackgroundColor(); }

COLORREF COXFrameSkin2003::GetBorderColor() { return m_pSkin->GetBorderColor(); }

/////////////////////////////////////////////////////////////////////////////
// Mini-frame skins

void COXMiniFrameSkinClassic::OnNcPaint(COXSizableMiniDockFrameWnd* pFrame) { pFrame->FrameworkNcPaint(); }

BOOL COXMiniFrameSkinClassic::OnNcActivate(BOOL bActive, COXSizableMiniDockFrameWnd* pFrame)
{
    // A floating view bar's caption looks active only while its MDI child is the active one.
    const CPtrArray& arrBars = pFrame->m_wndDockBar.m_arrBars;
    // Slot 0 of a dock bar's array is a placeholder, so the first bar sits at index 1 and the
    // array needs two entries. An empty dock bar, or one with another kind of bar, gives NULL and
    // ends in the framework's handling below.
    COXSizeViewBar* pViewBar =
        arrBars.GetSize() >= 2 ? DYNAMIC_DOWNCAST(COXSizeViewBar, COXSizeDockBar::GetBarAt(1, arrBars)) : NULL;
    COXMDIChildWndSizeDock* pChild = pViewBar != NULL ? pViewBar->GetOwnerChild() : NULL;
    if (pChild != NULL && ::IsWindow(pChild->m_hWnd))
    {
        // Leaving before the default handling keeps the caption as it was last painted.
        // Deactivation passes on to the default whichever child is active.
        if (bActive && pChild->GetActiveChild() != pChild) return FALSE;
        return (BOOL)pFrame->FrameworkDefault();
    }
    return pFrame->FrameworkNcActivate(bActive);
}

void COXMiniFrameSkinClassic::DrawCaption(COXSizableMiniDockFrameWnd*) {}

BOOL COXMiniFrameSkinClassic::DrawCloseButton(COXSizableMiniDockFrameWnd*) { return FALSE; }

COXMiniFrameSkinXP::COXMiniFrameSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin)
{
    // "Tahoma BOLD" names the bold Tahoma: the weight is asked for, the face is Tahoma.
    LOGFONTW lf = {};
    HDC hDC = ::GetDC(NULL);
    // The height is 8.5 points counted in tenths, 720 to the inch. At 96 dots per inch 85 * 96 /
    // 720 is 11.3, which rounds to 11; the minus sign asks for character height instead of cell
    // height.
    lf.lfHeight = -MulDiv(85, ::GetDeviceCaps(hDC, LOGPIXELSY), 720);
    ::ReleaseDC(NULL, hDC);
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    wcscpy(lf.lfFaceName, L"Tahoma");
    m_fontCaption.CreateFontIndirect(&lf);
}

COXMiniFrameSkinXP::~COXMiniFrameSkinXP() { m_fontCaption.DeleteObject(); }

// The default handling would paint the system's caption over the one from OnNcPaint, so it is not
// called. TRUE lets the change of activation go ahead.
BOOL COXMiniFrameSkinXP::OnNcActivate(BOOL, COXSizableMiniDockFrameWnd*) { return TRUE; }

// Two pixels of border and one of background surround the bar. For a window 200 wide whose client
// area starts 24 pixels down, the result is (3, 3, 197, 22), 19 high. With hardly any space above
// the client area the height can be zero or less.
CRect COXMiniFrameSkinXP::GetCaptionRect(COXSizableMiniDockFrameWnd* pFrame)
{
    CRect rectWindow;
    pFrame->GetWindowRect(rectWindow);
    pFrame->ScreenToClient(rectWindow);
    const int h = -rectWindow.top; // from the window's top edge to the client area's
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.DeflateRect(2, 2);
    return CRect(rectWindow.left + 1, rectWindow.top + 1, rectWindow.right - 1, h - 2);
}

void COXMiniFrameSkinXP::OnNcPaint(COXSizableMiniDockFrameWnd* pFrame)
{
    CWindowDC dc(pFrame);
    CRect rectWindow, rectClient;
    pFrame->GetWindowRect(rectWindow);
    pFrame->GetClientRect(rectClient);
    pFrame->ClientToScreen(rectClient);
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    // The client area is cut out first, because the two fills below cover the whole window
    // rectangle and would wipe the bar inside.
    dc.ExcludeClipRect(rectClient);
    const COLORREF clrBorder = m_pSkin->GetMiniFrameBorderColor();
    dc.FillSolidRect(rectWindow, clrBorder);
    CRect rectInside = rectWindow;
    // The second fill leaves a band two pixels wide in the border colour.
    rectInside.DeflateRect(2, 2);
    dc.FillSolidRect(rectInside, m_pSkin->GetMiniFrameBackgroundColor());
    // Border-coloured pixels in the four inner corners make the background look slightly rounded.
    dc.SetPixel(rectInside.left, rectInside.top, clrBorder);
    dc.SetPixel(rectInside.right - 1, rectInside.top, clrBorder);
    dc.SetPixel(rectInside.left, rectInside.bottom - 1, clrBorder);
    dc.SetPixel(rectInside.right - 1, rectInside.bottom - 1, clrBorder);
    DrawCaption(pFrame);
}

// The fill covers the full bar, the button's place included, so the button has to be drawn last.
void COXMiniFrameSkinXP::DrawCaption(COXSizableMiniDockFrameWnd* pFrame)
{
    CWindowDC dc(pFrame);
    const CRect rectCaption = GetCaptionRect(pFrame);
    dc.FillSolidRect(rectCaption, m_pSkin->GetCaptionBackgroundColor());
    CString text;
    pFrame->GetWindowText(text);
    CRect rectText = rectCaption;
    rectText.DeflateRect(3, 0);
    CFont* pOld = dc.SelectObject(&m_fontCaption);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_pSkin->GetCaptionTextColor());
    dc.DrawText(text, rectText, DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(pOld);
    DrawCloseButton(pFrame);
}

BOOL COXMiniFrameSkinXP::DrawCloseButton(COXSizableMiniDockFrameWnd* pFrame)
{
    CMenu* pMenu = pFrame->GetSystemMenu(FALSE);
    // A frame without a system menu, or with an empty one, shows no button. The result is TRUE on
    // this path too.
    if (pMenu == NULL || pMenu->GetMenuItemCount() == 0) return TRUE;
    const CRect c = GetCaptionRect(pFrame);
    const int nSide = c.Height();
    if (nSide <= 0) return TRUE;
    const CRect rectButton(c.right - nSide, c.top, c.right, c.bottom);
    // The cursor in window coordinates, where the caption lies.
    CPoint pt;
    ::GetCursorPos(&pt);
    CRect rectWindow;
    pFrame->GetWindowRect(rectWindow);
    pt.Offset(-rectWindow.left, -rectWindow.top);
    const BOOL bOver = CRect(rectButton.left, c.top, c.right - 1, c.bottom - 1).PtInRect(pt);
    const BOOL bPressed = ::GetKeyState(VK_LBUTTON) < 0;

    CWindowDC dc(pFrame);
    CDC dcMem;
    // The button is put together in a bitmap and copied over in one step, so that it does not
    // flicker when the cursor enters or leaves.
    dcMem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, nSide, nSide);
    CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
    const CRect rect(0, 0, nSide, nSide);
    COLORREF clrGlyph;
    if (bOver)
    {
        CPen pen(PS_SOLID, 1, m_pSkin->GetHighlightBorderColor());
        CBrush brush(bPressed ? m_pSkin->GetPressedItemColor() : m_pSkin->GetHotItemColor());
        CPen* pOldPen = dcMem.SelectObject(&pen);
        CBrush* pOldBrush = dcMem.SelectObject(&brush);
        dcMem.Rectangle(rect);
        dcMem.SelectObject(pOldBrush);
        dcMem.SelectObject(pOldPen);
        clrGlyph = ::GetSysColor(bPressed ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
    else
    {
        dcMem.FillSolidRect(rect, m_pSkin->GetCaptionBackgroundColor());
        clrGlyph = m_pSkin->GetCaptionTextColor();
    }
    // An X two pixels thick.
    const CRect g(rect.left + 4, rect.top + 4, rect.right - 5, rect.bottom - 5);
    CPen penGlyph(PS_SOLID, 1, clrGlyph);
    CPen* pOldPen = dcMem.SelectObject(&penGlyph);
    for (int dx = 0; dx < 2; ++dx)
    {
        dcMem.MoveTo(g.left + dx, g.top);
        dcMem.LineTo(g.right + 1 + dx, g.bottom + 1);
        dcMem.MoveTo(g.right + dx, g.top);
        dcMem.LineTo(g.left - 1 + dx, g.bottom + 1);
    }
    dcMem.SelectObject(pOldPen);
    dc.BitBlt(rectButton.left, rectButton.top, nSide, nSide, &dcMem, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before the two go out of scope.
    dcMem.SelectObject(pOldBitmap);
    return TRUE;
}
