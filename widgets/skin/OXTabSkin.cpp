// Tab skins and the skinned tab control. The flat looks paint every tab into a bitmap of its own
// and copy it to the control's bitmap unless the scroller covers it, so that a tab never shows
// through the scroller and the whole control reaches the screen in one copy.
#include "widgets/skin/OXTabSkin.h"
#include "widgets/skin/OXSkinXP.h"
#include "widgets/skin/OXSkins.h"
#include "widgets/skin/OXElementSkins.h"

#include <algorithm>

namespace
{
COLORREF Sys(int nIndex) { return ::GetSysColor(nIndex); }

// Guards both the static_cast in DrawTabCtrl and the call of Default in the Classic look; classes
// derived from COXSkinnedTabCtrl pass as well.
BOOL IsSkinnedTab(CWnd* pWnd) { return pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(COXSkinnedTabCtrl)); }

// LineTo leaves out the end point, so a line from y = 3 to y = 10 colours rows 3-9. The callers'
// coordinates count on this.
void Line(CDC* pDC, int x1, int y1, int x2, int y2)
{
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
}

// The menu font of the non-client metrics, asked for in the 500-byte form every system answers.
void GetMenuFont(LOGFONT& lf)
{
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = std::min<UINT>(500, sizeof(metrics));
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        lf = metrics.lfMenuFont;
    else
        ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
}

// One tab as a DRAWITEMSTRUCT on the given DC.
DRAWITEMSTRUCT TabItem(CWnd* pTab, int nItem, BOOL bSelected, HDC hDC)
{
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_TAB;
    dis.CtlID = (UINT)pTab->GetDlgCtrlID();
    dis.itemID = (UINT)nItem;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = bSelected ? ODS_SELECTED : 0;
    dis.hwndItem = pTab->m_hWnd;
    dis.hDC = hDC;
    // The rectangle is in client coordinates of the tab control. A DC passed in here therefore
    // needs the same origin as the client area, which is why the tab bitmap is as large as the
    // control.
    pTab->SendMessage(TCM_GETITEMRECT, nItem, (LPARAM)&dis.rcItem);
    return dis;
}

// The tab's text and image.
void GetTabItem(CWnd* pTab, int nItem, CString& text, int& iImage)
{
    wchar_t buffer[510] = {};
    TCITEMW item = {};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = buffer;
    item.cchTextMax = 510;
    // Preset to -1, so that a failed query reads as a tab without an image.
    item.iImage = -1;
    pTab->SendMessage(TCM_GETITEMW, nItem, (LPARAM)&item);
    text = buffer;
    iImage = item.iImage;
}

// A visible "msctls_updown32" child of the tab control, or NULL.
HWND FindScroller(CWnd* pTab)
{
    for (HWND hChild = ::GetWindow(pTab->m_hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        // Sixteen characters hold the 15 of the class name and its terminator.
        wchar_t name[16] = {};
        ::GetClassNameW(hChild, name, 16);
        if (lstrcmpiW(name, L"msctls_updown32") == 0) return hChild;
    }
    return NULL;
}
} // namespace

/////////////////////////////////////////////////////////////////////////////
// COXTabSkinClassic

void COXTabSkinClassic::DrawTabCtrl(CWnd* pTab)
{
    // Default hands the current WM_PAINT to the control, so this has to run inside that message.
    // Any other window gets only the turned texts below.
    if (IsSkinnedTab(pTab)) pTab->Default();
    const DWORD dwStyle = pTab->GetStyle();
    if (!COXXPThemeTest() || !(dwStyle & TCS_VERTICAL)) return;
    // Visual styles paint vertical tab texts horizontally: draw them again, turned.
    CWindowDC dc(pTab);
    LOGFONT lf = {};
    GetMenuFont(lf);
    // Escapement counts tenths of a degree, so 900 makes the text run upwards.
    lf.lfEscapement = 900;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = dc.SelectObject(&font);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    HIMAGELIST hImages = (HIMAGELIST)pTab->SendMessage(TCM_GETIMAGELIST, 0, 0);
    const int nCount = (int)pTab->SendMessage(TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < nCount; ++i)
    {
        CString text;
        int iImage = -1;
        GetTabItem(pTab, i, text, iImage);
        CRect rect;
        pTab->SendMessage(TCM_GETITEMRECT, i, (LPARAM)&rect);
        // Text turned by 90 degrees grows upwards from its origin, so the origin moves from the
        // top of the tab to its bottom. An image takes room there: for a tab 80 high with a
        // 16-pixel icon the shift is 80 - 10 - 16 = 54, or 70 with TCS_RIGHT.
        int nShift = rect.Height();
        if (iImage >= 0 && hImages != NULL)
        {
            nShift -= 10;
            int cx = 0, cy = 0;
            ImageList_GetIconSize(hImages, &cx, &cy);
            if (!(dwStyle & TCS_RIGHT)) nShift -= cy;
        }
        rect.OffsetRect(0, nShift);
        // The turned text leaves the shifted rectangle, so clipping to it would cut the text off.
        dc.DrawText(text, rect, DT_NOCLIP);
    }
    dc.SetBkMode(nOldMode);
    // The font must leave the DC before the CFont object is destroyed.
    dc.SelectObject(pOldFont);
}

// Passes on the message being handled, so this works only when called from the scroller's own
// handler, as COXTabScroller::OnPaint does.
void COXTabSkinClassic::DrawScroller(CWnd* pUpDown) { pUpDown->Default(); }

void COXTabSkinClassic::DrawBorder(CDC* pDC, LPRECT lpRect, CWnd*)
{
    pDC->Draw3dRect(lpRect, Sys(COLOR_BTNSHADOW), Sys(COLOR_BTNHIGHLIGHT));
}

void COXTabSkinClassic::DrawNonClient(CWnd* pTab) { pTab->Default(); }

void COXTabSkinClassic::AdjustDisplayRect(LPRECT, int, CWnd*) {}

// Classic's DrawTabCtrl does not go through DrawItem, FillBackground or DrawItemBorder, because
// the control paints those parts itself.
void COXTabSkinClassic::DrawItem(LPDRAWITEMSTRUCT, CWnd*) {}

void COXTabSkinClassic::FillBackground(CDC*, LPRECT, CWnd*) {}

void COXTabSkinClassic::DrawItemBorder(LPDRAWITEMSTRUCT, CWnd*) {}

/////////////////////////////////////////////////////////////////////////////
// COXTabSkinXP

COXTabSkinXP::COXTabSkinXP(COXSkinXP* pSkin) : m_pSkin(pSkin)
{
    // Pens, brush and font are made once and keep the colours and metrics of this moment, whereas
    // the Sys calls in the drawing methods read the system colours at each paint. After a colour
    // change these objects are current only in a newly built skin.
    m_penLine.CreatePen(PS_SOLID, 1, Sys(COLOR_BTNSHADOW));
    LOGFONT lf = {};
    GetMenuFont(lf);
    m_fontTab.CreateFontIndirect(&lf);
    m_brushArrow.CreateSolidBrush(pSkin->GetTabColor());
    m_penArrow.CreatePen(PS_SOLID, 1, pSkin->GetTabColor());
}

COXTabSkinXP::~COXTabSkinXP()
{
    m_penLine.DeleteObject();
    m_fontTab.DeleteObject();
    m_brushArrow.DeleteObject();
    m_penArrow.DeleteObject();
}

// The strip behind a single row of tabs, also used as the scroller's background so that the two
// match. The flat colour is the same on both sides; the 2003 override needs the flag to turn its
// gradient.
void COXTabSkinXP::FillStrip(CDC* pDC, const CRect& rect, BOOL)
{
    pDC->FillSolidRect(rect, m_pSkin->GetLighterFaceColor());
}

// Sets the background and the text colour together through clrText, so that an override can change
// both while DrawItem keeps the layout.
void COXTabSkinXP::FillTab(CDC* pDC, const CRect& rect, BOOL bSelected, BOOL, COLORREF& clrText)
{
    pDC->FillSolidRect(rect, bSelected ? Sys(COLOR_BTNFACE) : m_pSkin->GetLighterFaceColor());
    clrText = bSelected ? Sys(COLOR_BTNTEXT) : m_pSkin->GetTabColor();
}

void COXTabSkinXP::DrawTabSeparator(CDC* pDC, int x, int yTop, int yBottom)
{
    CPen* pOldPen = pDC->SelectObject(&m_penLine);
    Line(pDC, x, yTop, x, yBottom);
    pDC->SelectObject(pOldPen);
}

// Builds the control in dcCtrl from back to front: background, frame, strip, then the tabs one at
// a time by way of dcTab. The screen is touched only by the final copy.
void COXTabSkinXP::DrawTabCtrl(CWnd* pTab)
{
    CPaintDC dcPaint(pTab);
    CRect rectClient;
    pTab->GetClientRect(rectClient);
    // At least one pixel each way, because a compatible bitmap asked for with a zero size comes
    // out as a 1 by 1 monochrome one.
    const int cx = std::max(1, rectClient.Width()), cy = std::max(1, rectClient.Height());
    CDC dcCtrl, dcTab;
    dcCtrl.CreateCompatibleDC(&dcPaint);
    dcTab.CreateCompatibleDC(&dcPaint);
    CBitmap bmpCtrl, bmpTab;
    bmpCtrl.CreateCompatibleBitmap(&dcPaint, cx, cy);
    bmpTab.CreateCompatibleBitmap(&dcPaint, cx, cy);
    CBitmap* pOldCtrl = dcCtrl.SelectObject(&bmpCtrl);
    CBitmap* pOldTab = dcTab.SelectObject(&bmpTab);

    if (IsSkinnedTab(pTab))
    {
        COXSkinnedTabCtrl* pSkinned = static_cast<COXSkinnedTabCtrl*>(pTab);
        // The control creates its up-down child only once the tabs no longer fit, so the check is
        // repeated at each paint. It is attached before the tabs are drawn, and then handles its
        // own painting through COXTabScroller.
        if (!pSkinned->IsScrollerAttached())
        {
            HWND hUpDown = FindScroller(pTab);
            if (hUpDown != NULL) pSkinned->AttachScroller(hUpDown);
        }
    }
    const DWORD dwStyle = pTab->GetStyle();
    const BOOL bBottom = (dwStyle & TCS_BOTTOM) != 0;

    FillBackground(&dcCtrl, rectClient, pTab);
    CRect rectDisplay = rectClient;
    // FALSE asks for the display area that belongs to the given window rectangle; the strip, its
    // line and the tab borders are measured from this area.
    pTab->SendMessage(TCM_ADJUSTRECT, FALSE, (LPARAM)&rectDisplay);
    CRect rectFrame = rectDisplay;
    rectFrame.bottom -= 1;
    {
        CBrush brush(Sys(COLOR_BTNSHADOW));
        dcCtrl.FrameRect(rectFrame, &brush);
    }
    // With several rows neither strip nor line is drawn, and the plain background stays visible
    // around the tabs.
    if (pTab->SendMessage(TCM_GETROWCOUNT, 0, 0) <= 1)
    {
        if (bBottom)
        {
            // The strip leaves room for the line between it and the page. With the display area
            // ending at 170, the black line is at y = 172 and the strip starts at 173.
            FillStrip(&dcCtrl, CRect(rectClient.left, rectDisplay.bottom + 3, rectClient.right, rectClient.bottom),
                      TRUE);
            CPen* pOldPen = (CPen*)dcCtrl.SelectStockObject(BLACK_PEN);
            Line(&dcCtrl, rectClient.left, rectDisplay.bottom + 2, rectClient.right, rectDisplay.bottom + 2);
            dcCtrl.SelectObject(pOldPen);
        }
        else
        {
            // The mirror case: with the display area starting at 25, the strip fills the rows
            // above 22 and the white line takes row 22.
            FillStrip(&dcCtrl, CRect(rectClient.left, rectClient.top, rectClient.right, rectDisplay.top - 3), FALSE);
            CPen* pOldPen = (CPen*)dcCtrl.SelectStockObject(WHITE_PEN);
            Line(&dcCtrl, rectClient.left, rectDisplay.top - 3, rectClient.right, rectDisplay.top - 3);
            dcCtrl.SelectObject(pOldPen);
        }
    }

    // The scroller hides what lies under it.
    HWND hScroller = FindScroller(pTab);
    // Visibility is tested here because the search goes by class name alone; a hidden scroller
    // must not cut off any tabs.
    const BOOL bScroller = hScroller != NULL && ::IsWindowVisible(hScroller);
    int nScrollerLeft = rectClient.right;
    if (bScroller)
    {
        CRect rectScroller;
        ::GetWindowRect(hScroller, &rectScroller);
        // Only the width is used, on the assumption that the scroller sits at the right end: a
        // client area 300 wide with a 34-pixel scroller gives 266.
        nScrollerLeft = rectClient.Width() - rectScroller.Width();
    }
    const int nCount = (int)pTab->SendMessage(TCM_GETITEMCOUNT, 0, 0);
    const int nSelected = (int)pTab->SendMessage(TCM_GETCURSEL, 0, 0);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < nCount; ++i)
        {
            // The first pass draws all tabs but the selected one, the second only the selected
            // one. Its pixels are thus copied last and stay on top where tab rectangles overlap.
            // With no selection (-1) the second pass draws nothing.
            if ((pass == 0) == (i == nSelected)) continue;
            DRAWITEMSTRUCT dis = TabItem(pTab, i, i == nSelected, dcTab.m_hDC);
            DrawItem(&dis, pTab);
            DrawItemBorder(&dis, pTab);
            CRect rect(dis.rcItem);
            if (bScroller)
            {
                // Tabs scrolled out on either side are not copied. With the scroller at 266, a tab
                // from 250 to 320 is copied up to 266; one starting exactly at 266 passes this
                // test but ends with no width and is dropped below.
                if (rect.left > nScrollerLeft || rect.right <= rectClient.left + 3) continue;
                rect.right = std::min<LONG>(rect.right, nScrollerLeft);
            }
            if (rect.right > rect.left)
                dcCtrl.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &dcTab, rect.left, rect.top, SRCCOPY);
        }

    dcPaint.BitBlt(0, 0, cx, cy, &dcCtrl, 0, 0, SRCCOPY);
    // Both bitmaps are taken out of their DCs before the destructors run, since a selected bitmap
    // cannot be deleted.
    dcTab.SelectObject(pOldTab);
    dcCtrl.SelectObject(pOldCtrl);
    // The copy spans the whole client area and can reach the scroller's place when the window does
    // not clip its children, so the scroller is asked to paint again, without erasing.
    if (bScroller) ::InvalidateRect(hScroller, NULL, FALSE);
}

void COXTabSkinXP::DrawItem(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab)
{
    CDC* pDC = CDC::FromHandle(lpDrawItem->hDC);
    const BOOL bSelected = (lpDrawItem->itemState & ODS_SELECTED) != 0;
    const BOOL bBottom = (pTab->GetStyle() & TCS_BOTTOM) != 0;
    CRect rect(lpDrawItem->rcItem);
    COLORREF clrText = 0;
    FillTab(pDC, rect, bSelected, bBottom, clrText);

    CString text;
    int iImage = -1;
    GetTabItem(pTab, (int)lpDrawItem->itemID, text, iImage);
    // Only image and text move down; the fill above has already used the full tab.
    rect.top += 3;
    HIMAGELIST hImages = (HIMAGELIST)pTab->SendMessage(TCM_GETIMAGELIST, 0, 0);
    if (iImage >= 0 && hImages != NULL)
    {
        // For a tab at x = 100 with a 16-pixel icon, the image starts at 103 and the text is
        // centred in what remains from 119 on. Vertically the image sits 2 pixels and the text 3
        // below the tab's top.
        ImageList_Draw(hImages, iImage, pDC->m_hDC, rect.left + 3, rect.top - 1, ILD_TRANSPARENT);
        int cx = 0, cy = 0;
        ImageList_GetIconSize(hImages, &cx, &cy);
        rect.left += cx + 3;
    }
    CFont* pOldFont = pDC->SelectObject(&m_fontTab);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF clrOld = pDC->SetTextColor(clrText);
    pDC->DrawText(text, rect, DT_CENTER);
    pDC->SetTextColor(clrOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
    if (bSelected && !(pTab->GetStyle() & TCS_FOCUSNEVER))
    {
        // DrawFocusRect inverts pixels, so a second call would remove it again. The tab has just
        // been filled afresh, so a single call shows it.
        CRect rectFocus(lpDrawItem->rcItem);
        rectFocus.DeflateRect(2, 2);
        pDC->DrawFocusRect(rectFocus);
    }
}

void COXTabSkinXP::DrawItemBorder(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab)
{
    CDC* pDC = CDC::FromHandle(lpDrawItem->hDC);
    const CRect rect(lpDrawItem->rcItem);
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const BOOL bSelected = (lpDrawItem->itemState & ODS_SELECTED) != 0;
    const int nNext = (int)lpDrawItem->itemID + 1;
    // Stays FALSE for the last tab, which therefore gets its separator when unselected. Elsewhere
    // the separator is left out if the next tab reports the pressed state.
    BOOL bNextPressed = FALSE;
    if (nNext < (int)pTab->SendMessage(TCM_GETITEMCOUNT, 0, 0))
    {
        TCITEMW item = {};
        item.mask = TCIF_STATE;
        item.dwStateMask = TCIS_BUTTONPRESSED;
        pTab->SendMessage(TCM_GETITEMW, nNext, (LPARAM)&item);
        bNextPressed = (item.dwState & TCIS_BUTTONPRESSED) != 0;
    }
    CRect rectClient, rectDisplay;
    pTab->GetClientRect(rectClient);
    rectDisplay = rectClient;
    pTab->SendMessage(TCM_ADJUSTRECT, FALSE, (LPARAM)&rectDisplay);
    // This first selection also saves the caller's pen. The later ones drop their return values,
    // and the single restore at the end is enough for every branch.
    CPen* pOldPen = (CPen*)pDC->SelectStockObject(WHITE_PEN);
    if (!(pTab->GetStyle() & TCS_BOTTOM))
    {
        if (bSelected)
        {
            pDC->SelectStockObject(WHITE_PEN);
            // One path up the left edge and along the top in white, open towards the page; the
            // black right edge starts a row lower, so the corner stays white.
            pDC->MoveTo(l, b - 1);
            pDC->LineTo(l, t);
            pDC->LineTo(r, t);
            pDC->SelectStockObject(BLACK_PEN);
            Line(pDC, r - 1, t + 1, r - 1, b - 1);
        }
        else
        {
            if (!bNextPressed) DrawTabSeparator(pDC, r - 1, t + 3, b - 3);
            // Tells by its distance from the page which row the tab is in. With a height of 20 the
            // limit is 23: a tab at y = 2 and a page at 25 give 23, the nearest row, and a white
            // bottom line. With the page at 45 the distance is 43, a farther row, and the line is
            // in the shadow colour. Zero or less puts the line on the tab's top edge.
            const int d = rectDisplay.top - t;
            if (d > rect.Height() + 3)
            {
                pDC->SelectObject(&m_penLine);
                Line(pDC, l, b - 1, r, b - 1);
            }
            else if (d > 0)
            {
                pDC->SelectStockObject(WHITE_PEN);
                Line(pDC, l, b - 1, r, b - 1);
            }
            else
            {
                pDC->SelectObject(&m_penLine);
                Line(pDC, l, t, r, t);
            }
        }
    }
    else
    {
        if (bSelected)
        {
            pDC->SelectStockObject(WHITE_PEN);
            Line(pDC, l, t, l, b - 1);
            pDC->SelectStockObject(BLACK_PEN);
            // Continues from where the white line stopped, at the lower left corner, so the black
            // bottom edge joins it. Another drawing call in between would move the starting point.
            pDC->LineTo(r, b - 1);
            Line(pDC, r - 1, t, r - 1, b - 1);
        }
        else
        {
            if (!bNextPressed) DrawTabSeparator(pDC, r - 1, t + 3, b - 3);
            // Here the distance runs from the page's bottom edge to the tab's top: 0 to 3 is the
            // nearest row with a black line, more is a farther row, and a negative value puts the
            // line on the tab's bottom edge.
            const int d = t - rectDisplay.bottom;
            if (d > 3)
            {
                pDC->SelectObject(&m_penLine);
                Line(pDC, l, t, r, t);
            }
            else if (d >= 0)
            {
                pDC->SelectStockObject(BLACK_PEN);
                Line(pDC, l, t, r, t);
            }
            else
            {
                pDC->SelectObject(&m_penLine);
                Line(pDC, l, b - 1, r, b - 1);
            }
        }
    }
    pDC->SelectObject(pOldPen);
}

// Halves the width inside a 2-pixel margin and leaves one column between the parts. For a client
// area from 0 to 34, h is 15, and the areas are 2-16 and 17-31 with exclusive right edges. An odd
// remainder is lost at the right.
void COXTabSkinXP::GetScrollerAreas(const CRect& rectClient, CRect& rectLeft, CRect& rectRight)
{
    const int l = rectClient.left + 2;
    const int r = rectClient.right - 2;
    const int h = (r - l) / 2;
    rectLeft.SetRect(l, rectClient.top, l + h - 1, rectClient.bottom);
    rectRight.SetRect(l + h, rectClient.top, l + 2 * h - 1, rectClient.bottom);
}

// Draws background, arrows and hover frame into a bitmap and copies it in one go. All state is
// read afresh from the control, the cursor and the mouse button, so a change shows only after the
// scroller is invalidated.
void COXTabSkinXP::DrawScroller(CWnd* pUpDown)
{
    CPaintDC dcPaint(pUpDown);
    CRect rectClient;
    pUpDown->GetClientRect(rectClient);
    const int cx = std::max(1, rectClient.Width()), cy = std::max(1, rectClient.Height());
    CDC dc;
    dc.CreateCompatibleDC(&dcPaint);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dcPaint, cx, cy);
    CBitmap* pOldBitmap = dc.SelectObject(&bitmap);

    CWnd* pParent = pUpDown->GetParent();
    // The tab control's style decides on which side the page lies, and so which way the strip's
    // background runs and at which edge the arrow areas give up 2 pixels.
    const BOOL bBottom = pParent != NULL && (pParent->GetStyle() & TCS_BOTTOM);
    FillStrip(&dc, rectClient, bBottom);
    CRect rectArrows = rectClient;
    if (bBottom)
        rectArrows.bottom -= 2;
    else
        rectArrows.top += 2;
    CRect rectLeft, rectRight;
    GetScrollerAreas(rectArrows, rectLeft, rectRight);

    BOOL bError = FALSE;
    const int nPos = (int)pUpDown->SendMessage(UDM_GETPOS32, 0, (LPARAM)&bError);
    int nLower = 0, nUpper = 0;
    pUpDown->SendMessage(UDM_GETRANGE32, (WPARAM)&nLower, (LPARAM)&nUpper);
    // Position 0 is the left end and the upper limit the right end. At an end the arrow on that
    // side is only outlined and gets no hover frame.
    const BOOL bCanLeft = nPos != 0;
    const BOOL bCanRight = nPos != nUpper;

    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    pUpDown->ScreenToClient(&ptCursor);
    // GetKeyState sets the high bit while the button is down, which makes the SHORT negative.
    const BOOL bButtonDown = ::GetKeyState(VK_LBUTTON) < 0;

    CPen* pOldPen = dc.SelectObject(&m_penArrow);
    for (int side = 0; side < 2; ++side)
    {
        const CRect& area = side == 0 ? rectLeft : rectRight;
        const BOOL bCan = side == 0 ? bCanLeft : bCanRight;
        const CPoint c = area.CenterPoint();
        // A triangle 4 pixels wide and 8 high, pointing away from the middle of the scroller.
        POINT points[3];
        if (side == 0)
        {
            points[0] = {c.x - 2, c.y};
            points[1] = {c.x + 2, c.y - 4};
            points[2] = {c.x + 2, c.y + 4};
        }
        else
        {
            points[0] = {c.x + 2, c.y};
            points[1] = {c.x - 2, c.y - 4};
            points[2] = {c.x - 2, c.y + 4};
        }
        CBrush* pOldBrush = bCan ? dc.SelectObject(&m_brushArrow) : (CBrush*)dc.SelectStockObject(NULL_BRUSH);
        dc.Polygon(points, 3);
        dc.SelectObject(pOldBrush);
        // The frame appears only under the cursor and only on a side that can still scroll. Light
        // on the upper left and dark on the lower right looks raised; a held button swaps the pens
        // and it looks pressed.
        if (bCan && area.PtInRect(ptCursor))
        {
            CRect frame = area;
            CPen* pPrev = (CPen*)dc.SelectStockObject(bButtonDown ? BLACK_PEN : WHITE_PEN);
            dc.MoveTo(frame.left, frame.bottom - 1);
            dc.LineTo(frame.left, frame.top);
            dc.LineTo(frame.right - 1, frame.top);
            // The pen changes in mid-path: the current position stays at the upper right corner,
            // and the next LineTo goes on from there.
            dc.SelectStockObject(bButtonDown ? WHITE_PEN : BLACK_PEN);
            dc.LineTo(frame.right - 1, frame.bottom - 1);
            dc.LineTo(frame.left, frame.bottom - 1);
            dc.SelectObject(pPrev);
        }
    }
    dc.SelectObject(pOldPen);
    dcPaint.BitBlt(0, 0, cx, cy, &dc, 0, 0, SRCCOPY);
    dc.SelectObject(pOldBitmap);
}

void COXTabSkinXP::DrawNonClient(CWnd* pTab)
{
    // The default painting comes first, so that the two frames below replace the border it draws.
    pTab->Default();
    CWindowDC dc(pTab);
    CRect rectWindow, rectClient;
    pTab->GetWindowRect(rectWindow);
    pTab->GetClientRect(rectClient);
    pTab->ClientToScreen(rectClient);
    // Turns screen into window coordinates, as the window DC needs. The client rectangle has to go
    // first, because the next line sets the window's origin to zero: with the window at 500 and
    // the client area at 502, it becomes 2.
    rectClient.OffsetRect(-rectWindow.left, -rectWindow.top);
    rectWindow.OffsetRect(-rectWindow.left, -rectWindow.top);
    // Keeps the client area untouched where the border is thinner than the two frames.
    dc.ExcludeClipRect(rectClient);
    CBrush face(Sys(COLOR_BTNFACE)), dark(Sys(COLOR_3DDKSHADOW));
    dc.FrameRect(rectWindow, &face);
    rectWindow.DeflateRect(1, 1);
    dc.FrameRect(rectWindow, &dark);
}

void COXTabSkinXP::DrawBorder(CDC* pDC, LPRECT lpRect, CWnd*)
{
    const COLORREF clr = m_pSkin->GetBorderColor();
    pDC->Draw3dRect(lpRect, clr, clr);
}

void COXTabSkinXP::AdjustDisplayRect(LPRECT lpRect, int nAmount, CWnd* pTab)
{
    CRect rectClient;
    pTab->GetClientRect(rectClient);
    // An empty client area gives no edges to compare with, so the rectangle stays as it is.
    if (rectClient.IsRectEmpty()) return;
    // Each edge is judged alone: one less than 8 pixels from the client edge, or beyond it, moves
    // outwards by nAmount. With nAmount 2, a left edge at 4 goes to 2, while a top edge at 25,
    // below the tabs, stays.
    if (lpRect->left - rectClient.left < 8) lpRect->left -= nAmount;
    if (lpRect->top - rectClient.top < 8) lpRect->top -= nAmount;
    if (rectClient.right - lpRect->right < 8) lpRect->right += nAmount;
    if (rectClient.bottom - lpRect->bottom < 8) lpRect->bottom += nAmount;
}

void COXTabSkinXP::FillBackground(CDC* pDC, LPRECT lpRect, CWnd*) { pDC->FillSolidRect(lpRect, Sys(COLOR_BTNFACE)); }

/////////////////////////////////////////////////////////////////////////////
// COXTabSkin2003

COXTabSkin2003::COXTabSkin2003(COXSkin2003* pSkin) : COXTabSkinXP(pSkin), m_pSkin2003(pSkin) {}

void COXTabSkin2003::FillStrip(CDC* pDC, const CRect& rect, BOOL bBottom)
{
    const COLORREF clrStart = m_pSkin2003->GetToolbarGradientStartColor();
    const COLORREF clrEnd = m_pSkin2003->GetToolbarGradientEndColor();
    // The colours are exchanged for tabs at the bottom, so that the gradient is mirrored and the
    // same colour faces the page in both layouts.
    if (bBottom)
        m_pSkin2003->DrawGradient(pDC, rect, clrStart, clrEnd, TRUE);
    else
        m_pSkin2003->DrawGradient(pDC, rect, clrEnd, clrStart, TRUE);
}

void COXTabSkin2003::FillTab(CDC* pDC, const CRect& rect, BOOL bSelected, BOOL bBottom, COLORREF& clrText)
{
    COLORREF clrStart, clrEnd;
    if (bSelected)
    {
        clrStart = m_pSkin2003->GetCaptionGradientStartColor();
        // The end colour equals the one FillBackground uses, so the selected tab runs into the
        // control's background, and the swap below keeps that true for tabs at the bottom.
        clrEnd = m_pSkin2003->GetDockbarBackgroundColor();
        clrText = Sys(COLOR_BTNTEXT);
    }
    else
    {
        clrStart = m_pSkin2003->GetToolbarGradientEndColor();
        clrEnd = m_pSkin2003->GetToolbarGradientStartColor();
        clrText = m_pSkin2003->GetTabColor();
    }
    if (bBottom) std::swap(clrStart, clrEnd);
    m_pSkin2003->DrawGradient(pDC, rect, clrStart, clrEnd, TRUE);
}

void COXTabSkin2003::DrawTabSeparator(CDC* pDC, int x, int yTop, int yBottom)
{
    // Covers the same rows as the line in the base class, which also stops before yBottom.
    pDC->FillSolidRect(x, yTop, 1, yBottom - yTop, m_pSkin2003->GetBorderColor());
}

void COXTabSkin2003::DrawItem(LPDRAWITEMSTRUCT lpDrawItem, CWnd* pTab) { COXTabSkinXP::DrawItem(lpDrawItem, pTab); }

void COXTabSkin2003::FillBackground(CDC* pDC, LPRECT lpRect, CWnd*)
{
    pDC->FillSolidRect(lpRect, m_pSkin2003->GetDockbarBackgroundColor());
}

/////////////////////////////////////////////////////////////////////////////
// COXTabScroller

BEGIN_MESSAGE_MAP(COXTabScroller, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void COXTabScroller::OnPaint()
{
    // The parent is looked up at every paint, so a change of skin takes effect without attaching
    // the scroller again. A parent of another class leaves the painting to the control.
    COXSkinnedTabCtrl* pTab = DYNAMIC_DOWNCAST(COXSkinnedTabCtrl, GetParent());
    if (pTab == NULL)
    {
        Default();
        return;
    }
    pTab->GetTabSkin()->DrawScroller(this);
}

BOOL COXTabScroller::OnEraseBkgnd(CDC* pDC)
{
    COXSkinnedTabCtrl* pTab = DYNAMIC_DOWNCAST(COXSkinnedTabCtrl, GetParent());
    // The cast also accepts the 2003 skin, which derives from the XP one. Both fill the whole
    // client area in DrawScroller, so erasing first would only flicker; Classic still needs the
    // normal erasing.
    if (pTab != NULL && dynamic_cast<COXTabSkinXP*>(pTab->GetTabSkin()) != NULL) return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void COXTabScroller::OnMouseMove(UINT, CPoint)
{
    // The control handles the message first, so that the repaint already sees its new state. Every
    // move invalidates, because the hover frame depends on the cursor position at paint time.
    Default();
    Invalidate(FALSE);
}

void COXTabScroller::OnLButtonDown(UINT, CPoint)
{
    Default();
    Invalidate(FALSE);
}

void COXTabScroller::OnLButtonUp(UINT, CPoint)
{
    Default();
    Invalidate(FALSE);
}

/////////////////////////////////////////////////////////////////////////////
// COXSkinnedTabCtrl

IMPLEMENT_DYNAMIC(COXSkinnedTabCtrl, CTabCtrl)

BEGIN_MESSAGE_MAP(COXSkinnedTabCtrl, CTabCtrl)
    ON_WM_PAINT()
    ON_WM_NCPAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

COXSkinnedTabCtrl::COXSkinnedTabCtrl() : m_pTabSkin(NULL) {}

// Deletes only the fallback made by GetTabSkin. A skin taken from the application is not stored in
// this member and stays with its owner.
COXSkinnedTabCtrl::~COXSkinnedTabCtrl() { delete m_pTabSkin; }

// The application's current skin comes first, then a Classic fallback, created on first need and
// kept for later calls. The result is not NULL and is not the caller's to delete. It should be
// fetched anew for each use, since the application's skin may change between calls.
COXTabSkin* COXSkinnedTabCtrl::GetTabSkin()
{
    COXSkinnedApp* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetModuleState()->m_pCurrentWinApp);
    if (pApp != NULL && pApp->GetCurrentSkin() != NULL && pApp->GetCurrentSkin()->GetTabSkin() != NULL)
        return pApp->GetCurrentSkin()->GetTabSkin();
    if (m_pTabSkin == NULL) m_pTabSkin = new COXTabSkinClassic;
    return m_pTabSkin;
}

BOOL COXSkinnedTabCtrl::AttachScroller(HWND hUpDown)
{
    // One scroller at a time, because a CWnd can subclass only one window. MFC clears the handle
    // when that window is destroyed, after which a new scroller can be attached.
    if (m_scroller.m_hWnd != NULL || hUpDown == NULL) return FALSE;
    return m_scroller.SubclassWindow(hUpDown);
}

void COXSkinnedTabCtrl::OnPaint() { GetTabSkin()->DrawTabCtrl(this); }

void COXSkinnedTabCtrl::OnNcPaint() { GetTabSkin()->DrawNonClient(this); }

void COXSkinnedTabCtrl::OnDestroy()
{
    // A parent gets WM_DESTROY before its children are destroyed, so the scroller still exists
    // here and can be given back its own window procedure.
    if (m_scroller.m_hWnd != NULL) m_scroller.UnsubclassWindow();
    CTabCtrl::OnDestroy();
}
