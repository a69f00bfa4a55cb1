/*
 * Draws the sort column of a tree's header, turns clicks into sorting and divider double-clicks
 * into column sizing. SetSortColumn marks a column as owner-drawn, which makes Windows call
 * DrawItem, and that picks themed or classic drawing. A mouse hook shared by the headers repaints
 * them when the pointer crosses their border, because themed drawing reads the cursor position for
 * its hot state. Static members hold the hook, the last window under the mouse and a count of live
 * headers, and the hook is removed when that count reaches zero.
 */
#include "widgets/toolkit/OXTreeHeader.h"
#include "widgets/toolkit/OXTreeCtrl.h"

#include <vssym32.h>

IMPLEMENT_DYNCREATE(COXTreeHeader, CHeaderCtrl)

BEGIN_MESSAGE_MAP(COXTreeHeader, CHeaderCtrl)
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

HHOOK COXTreeHeader::s_hMouseHook = NULL;
HWND COXTreeHeader::s_hWndLast = NULL;
int COXTreeHeader::s_nHeaders = 0;

COXTreeHeader::COXTreeHeader() : m_nSortCol(-1), m_nSortOrder(0), m_bLButtonDown(FALSE), m_bCounted(FALSE) {}

COXTreeHeader::~COXTreeHeader()
{
    // Covers a header that was counted but did not pass through OnDestroy. Testing m_bCounted
    // first keeps the count from dropping twice for one header.
    if (m_bCounted && --s_nHeaders == 0 && s_hMouseHook != NULL)
    {
        ::UnhookWindowsHookEx(s_hMouseHook);
        s_hMouseHook = NULL;
        s_hWndLast = NULL;
    }
}

void COXTreeHeader::PreSubclassWindow()
{
    CHeaderCtrl::PreSubclassWindow();
    // The flag ties one increment to one later decrement, even if this object is subclassed again
    // before it is destroyed.
    if (!m_bCounted)
    {
        m_bCounted = TRUE;
        ++s_nHeaders;
    }
    if (s_hMouseHook == NULL)
    {
        CWinThread* pThread = AfxGetApp();
        const DWORD dwThread =
            pThread != NULL && pThread->m_nThreadID != 0 ? pThread->m_nThreadID : ::GetCurrentThreadId();
        // The module handle may be NULL because the hook procedure lives in this process and the
        // hook is limited to one of its threads.
        s_hMouseHook = ::SetWindowsHookEx(WH_MOUSE, MouseHookProc, NULL, dwThread);
    }
}

void COXTreeHeader::OnDestroy()
{
    // The hook serves every tree header: it goes with the last one.
    if (m_bCounted)
    {
        m_bCounted = FALSE;
        if (--s_nHeaders == 0 && s_hMouseHook != NULL)
        {
            ::UnhookWindowsHookEx(s_hMouseHook);
            s_hMouseHook = NULL;
            s_hWndLast = NULL;
        }
    }
    // Other headers may keep the hook alive, so the remembered handle must not outlive this
    // window.
    if (s_hWndLast == m_hWnd) s_hWndLast = NULL;
    CHeaderCtrl::OnDestroy();
}

COXTreeHeader* COXTreeHeader::HeaderOf(HWND hWnd)
{
    // The remembered window may have been destroyed since the last mouse move, so the handle is
    // checked before use.
    if (hWnd == NULL || !::IsWindow(hWnd)) return NULL;
    // Looking only in the permanent map finds existing C++ objects without creating temporary
    // wrappers. If the window is not a header itself, its direct parent is tried, so a child
    // control inside a header counts as that header.
    COXTreeHeader* pHeader = DYNAMIC_DOWNCAST(COXTreeHeader, CWnd::FromHandlePermanent(hWnd));
    if (pHeader != NULL) return pHeader;
    HWND hParent = ::GetParent(hWnd);
    return hParent != NULL ? DYNAMIC_DOWNCAST(COXTreeHeader, CWnd::FromHandlePermanent(hParent)) : NULL;
}

LRESULT CALLBACK COXTreeHeader::MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && wParam == WM_MOUSEMOVE)
    {
        const MOUSEHOOKSTRUCT* pMouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        COXTreeHeader* pLeft = HeaderOf(s_hWndLast);
        COXTreeHeader* pEntered = HeaderOf(pMouse->hwnd);
        // Moves within one header, or between windows that belong to none, compare equal and cause
        // no repaint.
        if (pLeft != pEntered)
        {
            if (pLeft != NULL)
                pLeft->Invalidate();
            else if (pEntered != NULL)
                pEntered->Invalidate();
        }
        s_hWndLast = pMouse->hwnd;
    }
    // The message is passed on in every case, so other hooks and the target window still receive
    // it.
    return ::CallNextHookEx(s_hMouseHook, nCode, wParam, lParam);
}

// Gives NULL when the parent is not a COXTreeCtrl, so callers test the result before using it.
COXTreeCtrl* COXTreeHeader::GetTree() const { return DYNAMIC_DOWNCAST(COXTreeCtrl, GetParent()); }

BOOL COXTreeHeader::SetSortColumn(int nColumn, int nDirection)
{
    // Column -1 means no sort column, so the direction is forced to 0 and no arrow can remain.
    if (nColumn == -1) nDirection = 0;
    if (nColumn != m_nSortCol && m_hWnd != NULL)
    {
        HDITEM item;
        if (m_nSortCol != -1)
        {
            ::ZeroMemory(&item, sizeof(item));
            item.mask = HDI_FORMAT;
            // The format is read first so that alignment and other bits survive the write. The old
            // column goes back to plain string drawing by the control.
            if (GetItem(m_nSortCol, &item))
            {
                item.fmt = (item.fmt & ~HDF_OWNERDRAW) | HDF_STRING;
                SetItem(m_nSortCol, &item);
            }
        }
        if (nColumn != -1 && nDirection != 0)
        {
            ::ZeroMemory(&item, sizeof(item));
            item.mask = HDI_FORMAT;
            if (GetItem(nColumn, &item))
            {
                item.fmt |= HDF_OWNERDRAW;
                SetItem(nColumn, &item);
            }
        }
        Invalidate();
    }
    else if (m_hWnd != NULL && nDirection != m_nSortOrder)
    {
        // The column is unchanged, so its format stays as it is and only the arrow needs
        // redrawing.
        Invalidate();
    }
    m_nSortCol = nColumn;
    m_nSortOrder = nDirection;
    return TRUE;
}

void COXTreeHeader::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    // Without a loaded theme library or an open theme for this window, the handle is NULL and
    // classic drawing is used.
    HTHEME hTheme = m_theme.IsLoaded() ? m_theme.GetWindowTheme(m_hWnd) : NULL;
    if (hTheme != NULL)
        DrawThemed(pDC, lpDrawItemStruct, hTheme);
    else
        DrawClassic(pDC, lpDrawItemStruct);
}

void COXTreeHeader::DrawThemed(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct, HTHEME hTheme)
{
    const CRect rectItem = lpDrawItemStruct->rcItem;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    ScreenToClient(&ptCursor);
    int nState = HIS_NORMAL;
    // Pressed takes priority over hot, since the cursor is normally over the item while it is held
    // down.
    if (lpDrawItemStruct->itemState & ODS_SELECTED)
        nState = HIS_PRESSED;
    else if (rectItem.PtInRect(ptCursor))
        nState = HIS_HOT;
    m_theme.DrawThemeBackground(hTheme, pDC->GetSafeHdc(), HP_HEADERITEM, nState, &rectItem, NULL);

    TCHAR szText[256] = {0};
    HDITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = szText;
    // One less than the buffer size, so the zeroed last character still ends the text.
    item.cchTextMax = 255;
    GetItem(static_cast<int>(lpDrawItemStruct->itemID), &item);

    CRect rectText = rectItem;
    rectText.DeflateRect(9, 0);
    UINT uAlign = DT_LEFT;
    if (item.fmt & HDF_CENTER)
        uAlign = DT_CENTER;
    else if (item.fmt & HDF_RIGHT)
        uAlign = DT_RIGHT;
    const BOOL bGlyph = static_cast<int>(lpDrawItemStruct->itemID) == m_nSortCol && m_nSortOrder != 0;
    // The arrow sits opposite the text's aligned side: on the left for right-aligned columns, on
    // the right for others.
    const BOOL bGlyphLeft = (item.fmt & HDF_RIGHT) && !(item.fmt & HDF_CENTER);
    if (bGlyph)
    {
        if (bGlyphLeft)
            rectText.left += 12;
        else
            rectText.right -= 12;
    }
    m_theme.DrawThemeText(hTheme, pDC->GetSafeHdc(), HP_HEADERITEM, HIS_NORMAL, szText, -1,
                          uAlign | DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER, 0, &rectText);
    if (bGlyph)
    {
        CFont font;
        font.CreatePointFont(120, _T("Marlett"));
        CFont* pOldFont = pDC->SelectObject(&font);
        const COLORREF clrOld = pDC->SetTextColor(RGB(128, 128, 128));
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        CRect rectGlyph = rectItem;
        rectGlyph.DeflateRect(5, 0);
        pDC->DrawText(m_nSortOrder > 0 ? _T("5") : _T("6"), &rectGlyph,
                      DT_SINGLELINE | DT_VCENTER | (bGlyphLeft ? DT_LEFT : DT_RIGHT));
        pDC->SetBkMode(nOldMode);
        pDC->SetTextColor(clrOld);
        // The local font must leave the DC before it is destroyed at the end of this block.
        pDC->SelectObject(pOldFont);
    }
}

void COXTreeHeader::DrawClassic(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const CRect rectItem = lpDrawItemStruct->rcItem;
    // The matching RestoreDC undoes the clip region, font, colours and background mode together,
    // so these are not restored singly.
    const int nSaved = pDC->SaveDC();
    pDC->IntersectClipRect(&rectItem);
    pDC->FillSolidRect(&rectItem, ::GetSysColor(COLOR_BTNFACE));
    CFont* pFont = GetFont();
    if (pFont != NULL) pDC->SelectObject(pFont);
    // The width of a space is the unit for margins and arrow, so the layout scales with the font.
    const int w = pDC->GetTextExtent(_T(" "), 1).cx;

    TCHAR szText[256] = {0};
    HDITEM item;
    ::ZeroMemory(&item, sizeof(item));
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = szText;
    item.cchTextMax = 255;
    GetItem(static_cast<int>(lpDrawItemStruct->itemID), &item);

    const BOOL bSortColumn = static_cast<int>(lpDrawItemStruct->itemID) == m_nSortCol;
    CRect rectText = rectItem;
    if (lpDrawItemStruct->itemState & ODS_SELECTED)
    {
        // A pressed item shifts its text right and down to look pushed in.
        rectText.left += 1;
        rectText.right += 1;
        rectText.top += 2;
    }
    rectText.left += 2 * w;
    rectText.right -= 2 * w;
    // With w = 4 and an item from 0 to 100, text spans 8 to 92, or 8 to 68 in the sort column. The
    // arrow then falls between about 78 and 88, clear of the text.
    if (bSortColumn) rectText.right -= 6 * w;
    if (!rectText.IsRectEmpty())
    {
        UINT uFormat = DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP;
        if (item.fmt & HDF_CENTER)
            uFormat |= DT_CENTER;
        else if (item.fmt & HDF_RIGHT)
            uFormat |= DT_RIGHT;
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        pDC->DrawText(szText, -1, &rectText, uFormat);
    }

    if (bSortColumn && m_nSortOrder != 0)
    {
        const int r = rectItem.right;
        const int b = rectItem.bottom;
        CPen penLight(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
        CPen penShadow(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
        CPen* pOldPen = pDC->SelectObject(&penLight);
        // A positive order draws an upward triangle and a negative one a downward triangle, with
        // highlight and shadow pens on opposite edges for a raised look.
        if (m_nSortOrder > 0)
        {
            pDC->MoveTo(r - 4 * w, 2 * w - 1);
            pDC->LineTo(r - 3 * w, b - 2 * w);
            pDC->LineTo(r - 5 * w - 2, b - 2 * w);
            pDC->SelectObject(&penShadow);
            pDC->MoveTo(r - 5 * w - 1, b - 2 * w - 1);
            pDC->LineTo(r - 4 * w, 2 * w - 2);
        }
        else
        {
            pDC->MoveTo(r - 3 * w, 2 * w - 1);
            pDC->LineTo(r - 4 * w - 1, b - 2 * w + 1);
            pDC->SelectObject(&penShadow);
            pDC->MoveTo(r - 4 * w - 1, b - 2 * w);
            pDC->LineTo(r - 5 * w - 1, 2 * w - 1);
            pDC->LineTo(r - 3 * w, 2 * w - 1);
        }
        // Takes the local pen out of the DC before both pens are destroyed.
        pDC->SelectObject(pOldPen);
    }
    pDC->RestoreDC(nSaved);
}

void COXTreeHeader::OnLButtonDown(UINT nFlags, CPoint point)
{
    Invalidate();
    COXTreeCtrl* pTree = GetTree();
    // Focus moves to the tree on press because OnLButtonUp sorts only if the tree still has it.
    if (pTree != NULL && ::GetFocus() != pTree->m_hWnd) pTree->SetFocus();
    m_bLButtonDown = TRUE;
    CHeaderCtrl::OnLButtonDown(nFlags, point);
}

void COXTreeHeader::OnLButtonUp(UINT nFlags, CPoint point)
{
    CHeaderCtrl::OnLButtonUp(nFlags, point);
    COXTreeCtrl* pTree = GetTree();
    // A release counts as a click only if the press also began on this header, so a drag that
    // started elsewhere does not sort.
    if (m_bLButtonDown && pTree != NULL && ::GetFocus() == pTree->m_hWnd && pTree->IsHeaderSortable())
    {
        HDHITTESTINFO hit;
        ::ZeroMemory(&hit, sizeof(hit));
        hit.pt = point;
        const int nColumn = HitTest(&hit);
        // Dividers are excluded, so resizing a column does not sort it as well.
        if (nColumn != -1 && (hit.flags & HHT_ONHEADER) && !(hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)))
        {
            // A column sorted with order 1 flips to descending; a different column, or any other
            // order, starts ascending.
            const BOOL bAscending = !(nColumn == m_nSortCol && m_nSortOrder == 1);
            pTree->SortChildren(NULL, nColumn, bAscending, NULL, 0);
        }
    }
    m_bLButtonDown = FALSE;
}

void COXTreeHeader::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    HDHITTESTINFO hit;
    ::ZeroMemory(&hit, sizeof(hit));
    hit.pt = point;
    const int nColumn = HitTest(&hit);
    COXTreeCtrl* pTree = GetTree();
    // A double-click on a divider fits that column and skips the base handler; elsewhere the
    // control gets the message as usual.
    if (nColumn != -1 && (hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) && pTree != NULL)
    {
        pTree->AutoSizeColumn(nColumn);
        return;
    }
    CHeaderCtrl::OnLButtonDblClk(nFlags, point);
}

void COXTreeHeader::OnMouseMove(UINT nFlags, CPoint point) { CHeaderCtrl::OnMouseMove(nFlags, point); }
