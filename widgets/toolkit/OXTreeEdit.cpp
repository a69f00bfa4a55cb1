/*
 * Sizes and places an in-place edit box by rewriting the position Windows proposes in
 * WM_WINDOWPOSCHANGING. The setters only store an anchor and one of two exclusive limits, so a new
 * setting shows at the next position change. That handler measures the text, applies the anchor,
 * then applies the limit. Auto-size mode also decides whether the edit control paints itself or
 * OnPaint draws the text.
 */
#include "widgets/toolkit/OXTreeEdit.h"

BEGIN_MESSAGE_MAP(COXTreeEdit, CEdit)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_PAINT()
END_MESSAGE_MAP()

COXTreeEdit::COXTreeEdit()
    : m_nExtraHeight(6), m_nExtraWidth(14), m_bAutoSize(TRUE), m_nLimit(0), m_nLimitHeight(0), m_bLimitToWidth(FALSE),
      m_bFixedRight(FALSE), m_nAlignment(alignLeft), m_nAnchorX(0), m_nAnchorY(0), m_bPositioned(FALSE)
{
}

void COXTreeEdit::ResetPlacement()
{
    // The anchor and alignment may stay stale, since they are read only while this flag is TRUE.
    // m_bAutoSize is not reset.
    m_bPositioned = FALSE;
    m_nLimit = 0;
    m_nLimitHeight = 0;
    m_bLimitToWidth = FALSE;
    m_bFixedRight = FALSE;
}

void COXTreeEdit::SetAnchor(int x, int y, int nAlignment)
{
    m_bPositioned = TRUE;
    m_nAnchorX = x;
    m_nAnchorY = y;
    m_nAlignment = nAlignment;
    if (m_hWnd != NULL)
    {
        static const DWORD alignStyles[] = {ES_LEFT, ES_CENTER, ES_RIGHT};
        // An alignment outside 0 to 2 falls back to ES_LEFT, which matches the default branch in
        // OnWindowPosChanging.
        const DWORD dwAlign = nAlignment >= 0 && nAlignment <= 2 ? alignStyles[nAlignment] : ES_LEFT;
        const DWORD dwKeep = GetStyle() & ~(ES_LEFT | ES_CENTER | ES_RIGHT | ES_MULTILINE | 0xFFFF0000);
        (void)dwKeep;
        ::SetWindowLongPtr(m_hWnd, GWL_STYLE, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | dwAlign);
    }
}

void COXTreeEdit::SetMaxWidth(int nWidth, int nHeight)
{
    m_bLimitToWidth = TRUE;
    m_bFixedRight = FALSE;
    m_nLimit = nWidth;
    m_nLimitHeight = nHeight;
}

void COXTreeEdit::SetFixedRight(int nRight, int nHeight)
{
    m_bFixedRight = TRUE;
    m_bLimitToWidth = FALSE;
    m_nLimit = nRight;
    m_nLimitHeight = nHeight;
}

void COXTreeEdit::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CEdit::OnWindowPosChanging(lpwndpos);
    if (m_bAutoSize)
    {
        CString sText;
        GetWindowText(sText);
        // An empty box is measured as one letter, so it keeps a usable width and height.
        if (sText.IsEmpty()) sText = _T("W");
        CClientDC dc(this);
        CFont* pFont = GetFont();
        CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
        const CSize size = dc.GetTextExtent(sText);
        if (pOldFont != NULL) dc.SelectObject(pOldFont);
        // Text measuring 40 by 13 gives a box of 54 by 19 with the default extras.
        lpwndpos->cx = m_nExtraWidth + size.cx;
        lpwndpos->cy = m_nExtraHeight + size.cy;
        lpwndpos->flags &= ~SWP_NOSIZE;
    }
    else
    {
        lpwndpos->y -= 1;
    }
    if (m_bPositioned)
    {
        // This needs the final text width: centred on anchor 100, a width of 54 gives x = 73.
        switch (m_nAlignment)
        {
            case alignCenter: lpwndpos->x = m_nAnchorX - lpwndpos->cx / 2; break;
            case alignRight: lpwndpos->x = m_nAnchorX - lpwndpos->cx; break;
            default: lpwndpos->x = m_bAutoSize ? m_nAnchorX : m_nAnchorX - 2; break;
        }
        if (m_bAutoSize) lpwndpos->y = m_nAnchorY;
        lpwndpos->flags &= ~SWP_NOMOVE;
    }
    if (m_bFixedRight)
    {
        // With auto-size the limit is a right edge, so limit 120 and x = 73 give width 47;
        // otherwise it is the width itself.
        lpwndpos->cx = m_bAutoSize ? m_nLimit - lpwndpos->x : m_nLimit;
        lpwndpos->flags &= ~SWP_NOSIZE;
    }
    else if (m_bLimitToWidth)
    {
        if (m_bAutoSize)
        {
            if (lpwndpos->x + lpwndpos->cx > m_nLimit) lpwndpos->cx = m_nLimit - lpwndpos->x;
        }
        else if (lpwndpos->cx < m_nLimit)
        {
            lpwndpos->cx = m_nLimit;
        }
    }
}

void COXTreeEdit::OnPaint()
{
    if (m_bAutoSize)
    {
        // Default lets the edit control handle the original paint message, so no CPaintDC may be
        // created before it.
        Default();
        return;
    }
    CPaintDC dc(this);
    CString sText;
    GetWindowText(sText);
    CFont* pFont = GetFont();
    CFont* pOldFont = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    dc.TextOut(5, 2, sText);
    if (pOldFont != NULL) dc.SelectObject(pOldFont);
}

void COXTreeEdit::PostNcDestroy()
{
    // The list view owns its edit box; the next edit subclasses a new one.
    ResetPlacement();
    CEdit::PostNcDestroy();
}
