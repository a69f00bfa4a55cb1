// COXPaneStatusBar: pane layout, progress controls and bitmap items of the toolkit's status bar.
#include "OXPaneStatusBar.h"
#include "widgets/skin/OXSkins.h"
#include "widgets/skin/OXStatusbarSkin.h"

// Runs a status bar whose panes can hold a bitmap, a progress control and their own font, kept in
// three arrays that run parallel to the base class's panes. SetIndicators sizes those arrays, so
// it must come before the per-pane setters. UpdateAllPanes then turns text widths and stretch
// styles into pane edges, creates progress controls that are still pending and moves existing
// ones; resizing runs it again. Painting is handed to the current skin, while DrawPaneItem places
// a pane's bitmap and blends it over what is already there.
IMPLEMENT_DYNAMIC(COXPaneStatusBar, CStatusBar)

BEGIN_MESSAGE_MAP(COXPaneStatusBar, CStatusBar)
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace
{
const int kPaneTextMargin = 6; // what a pane adds to its text width
// Measured instead of the real value, so the strip left of a progress control keeps one width
// while the percentage changes.
const wchar_t kPercentSample[] = L"999%";
} // namespace

COXPaneStatusBar::COXPaneStatusBar() : m_pOwnSkin(NULL) {}

COXPaneStatusBar::~COXPaneStatusBar()
{
    ClearItems();
    delete m_pOwnSkin;
}

// Asks the application on each call, so a changed skin is used from the next paint on. The Classic
// fallback is created once, on first need, and is the only skin this object deletes.
COXStatusbarSkin* COXPaneStatusBar::GetStatusbarSkin()
{
    COXSkinnedApp* pApp = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp());
    if (pApp != NULL && pApp->GetCurrentSkin() != NULL && pApp->GetCurrentSkin()->GetStatusbarSkin() != NULL)
        return pApp->GetCurrentSkin()->GetStatusbarSkin();
    if (m_pOwnSkin == NULL) m_pOwnSkin = new COXStatusbarSkinClassic;
    return m_pOwnSkin;
}

void COXPaneStatusBar::OnPaint() { GetStatusbarSkin()->OnPaint(this); }

// Fonts are only forgotten, since the array holds the callers' pointers.
void COXPaneStatusBar::ClearItems()
{
    for (INT_PTR i = 0; i < m_arrBitmapItems.GetSize(); ++i) delete m_arrBitmapItems[i];
    for (INT_PTR i = 0; i < m_arrProgressItems.GetSize(); ++i) delete m_arrProgressItems[i];
    m_arrBitmapItems.RemoveAll();
    m_arrProgressItems.RemoveAll();
    m_arrFonts.RemoveAll();
}

// Each call drops the bitmaps, progress items and fonts set before, so they have to be set again
// afterwards. The arrays follow m_nCount even when the base call fails.
BOOL COXPaneStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    ClearItems();
    const BOOL bResult = CStatusBar::SetIndicators(lpIDArray, nIDCount);
    m_arrBitmapItems.SetSize(m_nCount);
    m_arrProgressItems.SetSize(m_nCount);
    m_arrFonts.SetSize(m_nCount);
    for (int i = 0; i < m_nCount; ++i)
    {
        m_arrBitmapItems[i] = NULL;
        m_arrProgressItems[i] = NULL;
        m_arrFonts[i] = NULL;
    }
    UpdateAllPanes(TRUE, TRUE);
    return bResult;
}

// Keeps the caller's CBitmap pointer and the size it has now, so the bitmap must outlive its use
// here. A null or empty bitmap clears the pane.
void COXPaneStatusBar::SetPaneBitmap(int nIndex, CBitmap* pBitmap, int nAlignment, COLORREF clrTransparent)
{
    BitmapItem*& pItem = m_arrBitmapItems.ElementAt(nIndex);
    delete pItem;
    // Cleared before the allocation, so the slot never keeps a deleted item.
    pItem = NULL;
    if (pBitmap != NULL && pBitmap->GetSafeHandle() != NULL)
    {
        BITMAP bm = {};
        pBitmap->GetBitmap(&bm);
        pItem = new BitmapItem{pBitmap, bm.bmWidth, bm.bmHeight, nAlignment, clrTransparent};
    }
    if (m_hWnd != NULL) Invalidate();
}

COXPaneStatusBar::BitmapItem* COXPaneStatusBar::GetPaneBitmapItem(int nIndex) const
{
    return m_arrBitmapItems.GetAt(nIndex);
}

// Before the window exists this only records the request; a later UpdateAllPanes creates the
// control. On a pane that already has one, it just switches the percentage strip on or off.
void COXPaneStatusBar::SetPaneProgress(int nIndex, BOOL bPercentage)
{
    ProgressItem*& pItem = m_arrProgressItems.ElementAt(nIndex);
    if (pItem == NULL)
    {
        pItem = new ProgressItem;
        ::SetRectEmpty(&pItem->rect);
        pItem->bCreated = FALSE;
    }
    pItem->bPercentage = bPercentage;
    SetPaneStyle(nIndex, GetPaneStyle(nIndex) | OXSBPS_PROGRESS);
    UpdateAllPanes(FALSE, FALSE);
}

COXPaneStatusBar::ProgressItem* COXPaneStatusBar::GetPaneProgressItem(int nIndex) const
{
    return m_arrProgressItems.GetAt(nIndex);
}

// Nothing is measured again here: an existing progress control keeps its old percentage strip
// until the next UpdateAllPanes.
void COXPaneStatusBar::SetPaneFont(int nIndex, CFont* pFont) { m_arrFonts.ElementAt(nIndex) = pFont; }

CFont* COXPaneStatusBar::GetPaneFont(int nIndex) const { return m_arrFonts.GetAt(nIndex); }

BOOL COXPaneStatusBar::GetPaneInnerRect(int nIndex, LPRECT lpRect, BOOL bProgress) const
{
    int borders[3] = {0, 0, 0};
    ::SendMessageW(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    GetItemRect(nIndex, lpRect);
    if (::IsRectEmpty(lpRect)) return FALSE;
    lpRect->left += borders[2];
    lpRect->right -= borders[2];
    lpRect->top += borders[0] + 1;
    lpRect->bottom -= borders[0] + 1;
    if (bProgress) lpRect->bottom -= 1;
    return TRUE;
}

int COXPaneStatusBar::PercentWidth(int nIndex)
{
    CWindowDC dc(this);
    CFont* pFont = m_arrFonts.GetAt(nIndex);
    if (pFont == NULL) pFont = GetFont();
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    CRect rect(0, 0, 0, 0);
    dc.DrawText(kPercentSample, -1, &rect, DT_CALCRECT | DT_SINGLELINE);
    if (pOldFont != NULL) dc.SelectObject(pOldFont);
    return rect.Width();
}

void COXPaneStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText)
{
    if (m_hWnd == NULL || m_nCount == 0) return;
    if (bUpdateRects)
    {
        CRect rect;
        GetWindowRect(&rect);
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE);
        int borders[3] = {0, 0, 0};
        ::SendMessageW(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
        const int cxGap = borders[2];
        // Every pane subtracts a gap below, but n panes have only n - 1 gaps, so one is added
        // first. With width 400, gap 2 and three panes of text width 44, the spare is 402 - 3 * 52
        // = 246.
        int cxSpare = rect.Width() + cxGap;
        int nStretch = 0;
        for (int i = 0; i < m_nCount; ++i)
        {
            cxSpare -= m_pData[i].cxText + kPaneTextMargin + cxGap;
            if (m_pData[i].nStyle & SBPS_STRETCH) ++nStretch;
        }
        int* rights = new int[m_nCount];
        int right = borders[0];
        for (int i = 0; i < m_nCount; ++i)
        {
            right += m_pData[i].cxText + kPaneTextMargin;
            if ((m_pData[i].nStyle & SBPS_STRETCH) && cxSpare > 0)
            {
                // Each stretch pane in turn takes its share of what is still spare.
                const int cxShare = cxSpare / nStretch;
                right += cxShare;
                cxSpare -= cxShare;
            }
            // Counted down so that the last stretch pane takes the rounding remainder: 101 spare
            // pixels over two panes give 50, then 51 / 1 = 51.
            if (m_pData[i].nStyle & SBPS_STRETCH) --nStretch;
            rights[i] = right;
            right += cxGap;
        }
        ::SendMessageW(m_hWnd, SB_SETPARTS, m_nCount, reinterpret_cast<LPARAM>(rights));
        delete[] rights;
    }

    // The item array can be shorter than m_nCount, as it is inside SetIndicators between
    // ClearItems and SetSize.
    for (int i = 0; i < m_nCount && i < m_arrProgressItems.GetSize(); ++i)
    {
        ProgressItem* pItem = m_arrProgressItems[i];
        if (pItem == NULL || !(m_pData[i].nStyle & OXSBPS_PROGRESS)) continue;
        const int cxPercent = PercentWidth(i);
        if (!pItem->bCreated) pItem->bCreated = CreatePaneProgress(i, pItem);
        // A failed creation leaves bCreated FALSE, so the next update tries again.
        if (!pItem->bCreated) continue;
        CRect rect;
        if (!GetPaneInnerRect(i, rect, TRUE)) continue;
        if (pItem->bPercentage) rect.left += cxPercent;
        pItem->rect = rect;
        pItem->progress.SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
                                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    if (bUpdateText)
    {
        for (int i = 0; i < m_nCount; ++i)
            if (m_pData[i].nFlags & SBPF_UPDATE) SetPaneText(i, m_pData[i].strText, TRUE);
    }
}

// Leaves bCreated to the caller, which stores the result. An empty pane rectangle counts as
// failure.
BOOL COXPaneStatusBar::CreatePaneProgress(int nIndex, ProgressItem* pItem)
{
    ENSURE_ARG(pItem != NULL);
    if (pItem->bCreated) return TRUE;
    CRect rect;
    if (!GetPaneInnerRect(nIndex, rect, TRUE)) return FALSE;
    if (pItem->bPercentage) rect.left += PercentWidth(nIndex);
    pItem->rect = rect;
    SetPaneText(nIndex, L"", TRUE);
    if (!pItem->progress.Create(WS_CHILD | WS_VISIBLE, rect, this, static_cast<UINT>(nIndex))) return FALSE;
    pItem->progress.ModifyStyleEx(WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
    return TRUE;
}

// For a 16 x 16 bitmap in a 100 x 20 area, dx is 84 and dy is 4: it is drawn 2 pixels down, and
// moved right by 42 when centred or 84 when right-aligned. A 120-pixel-wide bitmap gets a width of
// 100, scaled down or, in the crop modes, cut.
void COXPaneStatusBar::DrawPaneItem(CDC* pDC, int nIndex, UINT nStyle)
{
    if (nStyle & SBPS_DISABLED) return;
    const BitmapItem* pItem = m_arrBitmapItems.GetAt(nIndex);
    if (pItem == NULL) return;
    CRect inner;
    if (!GetPaneInnerRect(nIndex, inner, FALSE)) return;
    const int w = pItem->nWidth;
    const int h = pItem->nHeight;
    const int dx = inner.Width() - w;
    const int dy = inner.Height() - h;
    CRect dest(inner.left, dy > 0 ? inner.top + dy / 2 : inner.top, 0, 0);
    dest.right = dest.left + (dx > 0 ? w : inner.Width());
    dest.bottom = dest.top + (dy > 0 ? h : inner.Height());
    CSize source(w, h);
    switch (pItem->nAlignment)
    {
        case alignStretch: dest = inner; break;
        case alignCenter:
            if (dx > 0) dest.OffsetRect(dx / 2, 0);
            break;
        case alignRight:
            if (dx > 0) dest.OffsetRect(dx, 0);
            break;
        // Crop modes copy from the bitmap's top-left corner at its own scale; the alignment moves
        // only the destination.
        case alignLeftCrop: source = dest.Size(); break;
        case alignCenterCrop:
            source = dest.Size();
            if (dx > 0) dest.OffsetRect(dx / 2, 0);
            break;
        case alignRightCrop:
            source = dest.Size();
            if (dx > 0) dest.OffsetRect(dx, 0);
            break;
        default: break; // left, scaled down
    }
    DrawTransparentBitmap(pDC, pItem, dest, &source);
}

void COXPaneStatusBar::DrawTransparentBitmap(CDC* pDC, const BitmapItem* pItem, LPCRECT lpDest, const SIZE* pSrcSize)
{
    ENSURE_ARG(pDC != NULL && pItem != NULL && pItem->pBitmap != NULL && lpDest != NULL && pSrcSize != NULL);
    CDC dcImage;
    dcImage.CreateCompatibleDC(pDC);
    CBitmap* pOldImage = dcImage.SelectObject(pItem->pBitmap);
    dcImage.SetMapMode(::GetMapMode(pDC->m_hAttribDC != NULL ? pDC->m_hAttribDC : pDC->m_hDC));
    CPoint size(pItem->nWidth, pItem->nHeight);
    dcImage.DPtoLP(&size, 1);
    const int w = size.x;
    const int h = size.y;

    CDC dcMask, dcInverse, dcWork, dcSave;
    dcMask.CreateCompatibleDC(pDC);
    dcInverse.CreateCompatibleDC(pDC);
    dcWork.CreateCompatibleDC(pDC);
    dcSave.CreateCompatibleDC(pDC);
    CBitmap bmMask, bmInverse, bmWork, bmSave;
    bmMask.CreateBitmap(w, h, 1, 1, NULL);
    bmInverse.CreateBitmap(w, h, 1, 1, NULL);
    bmWork.CreateCompatibleBitmap(pDC, w, h);
    bmSave.CreateCompatibleBitmap(pDC, w, h);
    CBitmap* pOldMask = dcMask.SelectObject(&bmMask);
    CBitmap* pOldInverse = dcInverse.SelectObject(&bmInverse);
    CBitmap* pOldWork = dcWork.SelectObject(&bmWork);
    CBitmap* pOldSave = dcSave.SelectObject(&bmSave);

    // The mask is white where the image has the transparent colour.
    dcSave.BitBlt(0, 0, w, h, &dcImage, 0, 0, SRCCOPY);
    const COLORREF clrOldBack = dcImage.SetBkColor(pItem->clrTransparent);
    dcMask.BitBlt(0, 0, w, h, &dcImage, 0, 0, SRCCOPY);
    // Must precede the AND into dcImage: white mask bits take that DC's background colour, and
    // only white leaves the opaque pixels unchanged.
    dcImage.SetBkColor(clrOldBack);
    dcInverse.BitBlt(0, 0, w, h, &dcMask, 0, 0, NOTSRCCOPY);

    // What lies under the destination goes into the part of the work image that is copied back
    // (the whole image, or its cropped top-left part), so a transparent pixel shows what lay at its
    // own place; then the opaque pixels are cut out of it.
    const CRect dest(lpDest);
    dcWork.StretchBlt(0, 0, pSrcSize->cx, pSrcSize->cy, pDC, dest.left, dest.top, dest.Width(), dest.Height(), SRCCOPY);
    // Blackens the opaque places in the background; the next step blackens the transparent places
    // in the image, so the final OR takes each pixel from exactly one of them.
    dcWork.BitBlt(0, 0, w, h, &dcMask, 0, 0, SRCAND);
    dcImage.BitBlt(0, 0, w, h, &dcInverse, 0, 0, SRCAND);
    dcWork.BitBlt(0, 0, w, h, &dcImage, 0, 0, SRCPAINT);

    pDC->StretchBlt(dest.left, dest.top, dest.Width(), dest.Height(), &dcWork, 0, 0, pSrcSize->cx, pSrcSize->cy,
                    SRCCOPY);
    // The AND above changed the caller's own bitmap. Without this restore the transparent colour
    // would be gone at the next paint and black would show instead.
    dcImage.BitBlt(0, 0, w, h, &dcSave, 0, 0, SRCCOPY);

    // A bitmap still selected into a DC cannot be deleted, and the locals' bitmaps are destroyed
    // before their DCs. The caller's bitmap must also be free to be selected again.
    dcMask.SelectObject(pOldMask);
    dcInverse.SelectObject(pOldInverse);
    dcWork.SelectObject(pOldWork);
    dcSave.SelectObject(pOldSave);
    dcImage.SelectObject(pOldImage);
}

void COXPaneStatusBar::OnSize(UINT nType, int cx, int cy)
{
    // The base class goes first so the edges are worked out after its own resizing. Pane texts do
    // not depend on the width and are left alone.
    CStatusBar::OnSize(nType, cx, cy);
    UpdateAllPanes(TRUE, FALSE);
}
