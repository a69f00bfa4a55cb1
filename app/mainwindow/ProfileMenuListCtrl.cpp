/*
 * Draws a scrolling list of category and profile rows by hand and reports hovering, clicks and
 * arrow keys to the parent window. Rows live in a linked list that owns them, with a map from
 * index to row beside it. Heights follow from the client width, so each resize measures the rows
 * again before the scroll range is set. Painting stores each row's rectangle, and mouse hit tests
 * read those rectangles, so they reflect the last paint. Hover, press and keys all move one
 * highlighted row, where -1 means none, and tell the parent through synchronous messages.
 */
#include "app/mainwindow/ProfileMenuListCtrl.h"
#include "core/PrivateMessages.h"

#include <algorithm>

using namespace Gdiplus;

namespace
{

const UINT_PTR kHoverTimerId = 2029;
// The pointer has to rest on a row this long before the highlight moves there, so sweeping across
// the list does not select every row on the way.
const UINT kHoverDelayMs = 50;
const int kScrollStep = 50; // lines and pages alike
const int kWheelStep = 40;  // one step per wheel message, whatever its delta

// Heights in pixels. A category row has one fixed height; a profile row has a title strip with the
// description below it and never gets lower than the minimum.
const int kCategoryRowHeight = 22;
const int kTitleHeight = 22;
const int kMinProfileRowHeight = 48;
const int kTwoLineExtra = 2;
// The description's box leaves room for the icon and the margins.
const int kDescriptionMargins = 90;
// Height of the box a description is measured in; it bounds the measured height, and so the height
// of a measured row.
const float kMeasureBoxHeight = 200.0f;

const ARGB kBackground = 0xFFF3FEFF;
const ARGB kBorder = 0xFFC8C8C8;
const ARGB kSelectedFill = 0xFF289FD4;
const ARGB kTextColour = 0xFF000000;

const float kTextFontPixels = 11.0f;
const float kTitleFontPixels = 12.0f;

// A profile file may name any icon index; the tables hold a fixed number.
int ClampIcon(int nIcon, int nCount) { return std::min(std::max(nIcon, 0), nCount - 1); }

// Layout boxes never get a negative size, however narrow the list.
REAL NonNegative(int n) { return (REAL)std::max(n, 0); }

} // namespace

BEGIN_MESSAGE_MAP(CProfileMenuListCtrl, CWnd)
    ON_WM_PAINT()
    ON_MESSAGE(WM_PRINTCLIENT, &CProfileMenuListCtrl::OnPrintClient)
    ON_WM_SIZE()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
    ON_WM_SETCURSOR()
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CProfileMenuListCtrl::CProfileMenuListCtrl()
    : m_items(10), m_itemMap(10), m_nNextIndex(0), m_nCtrlId(0), m_nTotalHeight(0), m_nClientWidth(0),
      m_nClientHeight(0), m_nSelected(-1), m_nHoverRow(0), m_nHoverTimer(0)
{
    // The bucket count has to be set while the map is still empty.
    m_itemMap.InitHashTable(17);
}

CProfileMenuListCtrl::~CProfileMenuListCtrl()
{
    // The window goes while this object is still whole, so the messages sent during destruction
    // reach these handlers. The rows are freed afterwards, when nothing can paint them any more.
    if (::IsWindow(m_hWnd)) DestroyWindow();
    while (!m_items.IsEmpty()) delete m_items.RemoveHead();
    m_itemMap.RemoveAll();
}

BOOL CProfileMenuListCtrl::Create(CWnd* pParent, RECT rect, UINT nID, DWORD dwStyle)
{
    // Created before the window: its first WM_SIZE already measures with them.
    if (m_fontFamily == nullptr)
    {
        m_fontFamily.reset(new FontFamily(L"Arial"));
        m_fontText.reset(new Font(m_fontFamily.get(), kTextFontPixels, FontStyleRegular, UnitPixel));
        m_fontTitle.reset(
            new Font(m_fontFamily.get(), kTitleFontPixels, FontStyleBold | FontStyleUnderline, UnitPixel));
        m_penBorder.reset(new Pen(Color(kBorder), 1.0f));
    }
    // Without CS_DBLCLKS the window would never get a double-click message. The class has no
    // cursor and no background brush, so OnSetCursor supplies the arrow and Paint fills the whole
    // area.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
    if (!CWnd::Create(lpszClass, _T("ProfileMenuListCtrl"), dwStyle, rect, pParent, nID)) return FALSE;

    m_nCtrlId = (int)nID;
    CRect client;
    GetClientRect(&client);
    m_nClientWidth = client.Width();
    m_nClientHeight = client.Height();
    m_nTotalHeight = 0;
    m_nHoverTimer = 0;
    m_nHoverRow = 0;
    // An empty range with no page keeps the vertical bar hidden until rows give it something to
    // scroll.
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    SetScrollInfo(SB_VERT, &info, TRUE);

    m_arrowImage.LoadFromResource(IDB_PROFILE_MENU_ARROW, _T("PNG"));
    for (int i = 0; i < PROFILE_CATEGORY_ICON_COUNT; ++i)
        m_categoryIcons[i].LoadFromResource(IDB_CATEGORY_ICON_FIRST + i, _T("PNG"));
    for (int i = 0; i < PROFILE_ICON_COUNT; ++i)
        m_profileIcons[i].LoadFromResource(IDB_PROFILE_ICON_FIRST + i, _T("PNG"));
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Rows

HTMLLIST_ITEM* CProfileMenuListCtrl::RowAt(int nPosition) const
{
    // Out-of-range positions give NULL, which lets callers pass -1 for no row. The lookup walks
    // the list from its head, so its cost grows with the position.
    if (nPosition < 0 || nPosition >= (int)m_items.GetCount()) return NULL;
    POSITION pos = m_items.FindIndex(nPosition);
    return pos != NULL ? m_items.GetAt(pos) : NULL;
}

const HTMLLIST_ITEM* CProfileMenuListCtrl::GetItem(int nIndex) const { return RowAt(nIndex); }

// Appends a row and returns its index, which equals its position since rows are only added at the
// end. A height of 0 asks for a measured height that follows later width changes; another value is
// kept as given.
int CProfileMenuListCtrl::InsertItem(CString strText, CString strDescription, int nIcon, int nKind, int nHeight)
{
    HTMLLIST_ITEM* pItem = new HTMLLIST_ITEM;
    pItem->m_strText = strText;
    pItem->m_strDescription = strDescription;
    pItem->m_nKind = nKind;
    pItem->m_nIndex = m_nNextIndex;
    pItem->m_nIcon = nIcon;
    if (nHeight == 0)
    {
        pItem->m_nHeight = CalcItemHeight(strDescription, nKind, nIcon, m_nClientWidth);
        pItem->m_bFixedHeight = FALSE;
    }
    else
    {
        pItem->m_nHeight = nHeight;
        pItem->m_bFixedHeight = TRUE;
    }
    // The row has to be in the list, and counted in the total, before the scroll range is updated:
    // that call can resize the window, and OnSize then recounts the list and renumbers it.
    m_items.AddTail(pItem);
    const int nIndex = m_nNextIndex++;
    m_nTotalHeight += pItem->m_nHeight;
    // A scroll bar that appears here resizes the client area and re-lays out every row.
    UpdateScrollRange();
    // If a resize has just rebuilt the map, this stores the same row under the same index again,
    // which is harmless.
    m_itemMap.SetAt(nIndex, pItem);
    return nIndex;
}

void CProfileMenuListCtrl::DeleteAllItems()
{
    while (!m_items.IsEmpty()) delete m_items.RemoveHead();
    m_itemMap.RemoveAll();
    m_nNextIndex = 0;
    m_nTotalHeight = 0;
    m_nSelected = -1;
    if (::IsWindow(m_hWnd)) Invalidate(FALSE);
}

// The rectangle is in client coordinates with the scroll position already taken off, as of the
// last paint. An unknown index gives an empty rectangle.
RECT CProfileMenuListCtrl::GetItemRect(int nIndex) const
{
    HTMLLIST_ITEM* pItem = NULL;
    if (!m_itemMap.Lookup(nIndex, pItem) || pItem == NULL) return RECT{0, 0, 0, 0};
    return pItem->m_rcItem;
}

int CProfileMenuListCtrl::ProfileRowHeight(HtmlListTextExtent extent)
{
    // A one-line text 13 high gives 13 + 22 = 35, raised to 48. A two-line text 26.4 high gives
    // 48.4, cut to 48, and the two extra pixels make it 50.
    int nHeight = (int)(extent.height + (float)kTitleHeight);
    if (extent.lines == 2) nHeight += kTwoLineExtra;
    return std::max(nHeight, kMinProfileRowHeight);
}

int CProfileMenuListCtrl::CalcItemHeight(const CString& strDescription, int nKind, int /*nIcon*/, int nClientWidth)
{
    // The icon plays no part in the height. For a profile in a client area 250 wide, the
    // description is wrapped in a box of 250 - 90 = 160.
    if (nKind != HTMLLIST_KIND_PROFILE) return kCategoryRowHeight;
    return ProfileRowHeight(
        MeasureDescription(strDescription, NonNegative(nClientWidth - kDescriptionMargins), kMeasureBoxHeight));
}

HtmlListTextExtent CProfileMenuListCtrl::MeasureDescription(const CString& strText, float width, float height)
{
    // A measurer that has been set replaces GDI+ entirely, and its result is used unchecked.
    if (m_measurer) return m_measurer(strText, width, height);
    // Returned as it stands when there is no font or the measuring fails; the row then falls back
    // to the minimum height.
    HtmlListTextExtent extent = {0.0f, 0};
    if (m_fontText == nullptr) return extent;
    // Before the window exists the screen's device context serves for measuring.
    CClientDC dc(::IsWindow(m_hWnd) ? this : NULL);
    Graphics graphics(dc.GetSafeHdc());
    StringFormat format(0, LANG_NEUTRAL);
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentNear);
    SizeF measured;
    INT nFitted = 0, nLines = 0;
    if (graphics.MeasureString(strText, strText.GetLength(), m_fontText.get(), SizeF(width, height), &format, &measured,
                               &nFitted, &nLines) != Ok)
        return extent;
    extent.height = measured.Height;
    extent.lines = nLines;
    return extent;
}

// Renumbers the rows from 0 in list order, measures again those without a fixed height, and
// rebuilds the map and the total. The scroll bar is left alone, so the caller updates the range
// afterwards.
void CProfileMenuListCtrl::RecalcItems()
{
    m_itemMap.RemoveAll();
    int nPosition = 0;
    int nTotal = 0;
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;)
    {
        HTMLLIST_ITEM* pItem = m_items.GetNext(pos);
        pItem->m_nIndex = nPosition;
        if (!pItem->m_bFixedHeight)
            pItem->m_nHeight = CalcItemHeight(pItem->m_strDescription, pItem->m_nKind, pItem->m_nIcon, m_nClientWidth);
        m_itemMap.SetAt(nPosition, pItem);
        nTotal += pItem->m_nHeight;
        ++nPosition;
    }
    m_nNextIndex = nPosition;
    m_nTotalHeight = nTotal;
}

void CProfileMenuListCtrl::UpdateScrollRange()
{
    if (!::IsWindow(m_hWnd)) return;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    // With the page set to the client height, the highest reachable position is total - page + 1:
    // rows of 500 in a client area of 200 scroll to 301. A total below the client height hides the
    // bar.
    info.nMax = m_nTotalHeight;
    info.nPage = (UINT)std::max(m_nClientHeight, 0);
    // Showing or hiding the bar changes the client width, so OnSize may run inside this call and
    // change heights and total.
    SetScrollInfo(SB_VERT, &info, TRUE);
}

void CProfileMenuListCtrl::EnsureVisible(int nIndex)
{
    int nOffset = 0;
    HTMLLIST_ITEM* pFound = NULL;
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL;)
    {
        HTMLLIST_ITEM* pItem = m_items.GetNext(pos);
        if (pItem->m_nIndex == nIndex)
        {
            pFound = pItem;
            break;
        }
        nOffset += pItem->m_nHeight;
    }
    if (pFound == NULL || !::IsWindow(m_hWnd)) return;
    // Scrolls by the least amount that shows the row. With position 100 and a client height of
    // 200, a row at 400 with height 48 ends at 448, past 300, so the position becomes 248; a row
    // starting above the position is brought to the top edge.
    const int nPos = GetScrollPos(SB_VERT);
    int nNewPos = nPos;
    if (nOffset < nPos)
        nNewPos = nOffset;
    else if (nOffset + pFound->m_nHeight > nPos + m_nClientHeight)
        nNewPos = nOffset + pFound->m_nHeight - m_nClientHeight;
    if (nNewPos == nPos) return;
    SetScrollPos(SB_VERT, nNewPos, TRUE);
    Invalidate(FALSE);
}

/////////////////////////////////////////////////////////////////////////////
// Painting

void CProfileMenuListCtrl::Paint(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    // The canvas is kept between paints and made anew only when the client size has changed.
    if (m_canvas.m_nWidth != client.Width() || m_canvas.m_nHeight != client.Height()) m_canvas.Create(client.Size());
    Graphics* pGraphics = m_canvas.GetGraphics();
    if (pGraphics == nullptr) return;
    m_canvas.Clear(kBackground);
    // The right and bottom lines fall just outside the canvas: only the left and top show.
    if (m_penBorder != nullptr)
        pGraphics->DrawRectangle(m_penBorder.get(), client.left, client.top, client.Width(), client.Height());

    int y = client.top - GetScrollPos(SB_VERT);
    int nPosition = 0;
    // Rows outside the visible part are walked too, because each row's rectangle has to be
    // refreshed after scrolling; a stale one would make the mouse hit the wrong row.
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL; ++nPosition)
    {
        HTMLLIST_ITEM* pItem = m_items.GetNext(pos);
        DrawItem(pGraphics, client.left, y, m_nClientWidth, pItem->m_nHeight, pItem, nPosition == m_nSelected);
        pItem->m_rcItem = CRect(client.left, y, client.right, y + pItem->m_nHeight);
        y += pItem->m_nHeight;
    }
    m_canvas.Draw(pDC);
}

void CProfileMenuListCtrl::DrawItem(Graphics* pGraphics, int x, int y, int nWidth, int nHeight, HTMLLIST_ITEM* pItem,
                                    BOOL bSelected)
{
    if (pGraphics == nullptr || pItem == nullptr) return;
    if (bSelected)
    {
        // The highlight stays two pixels clear of the left and right edges, hence the width less
        // 4.
        SolidBrush fill{Color(kSelectedFill)};
        pGraphics->FillRectangle(&fill, Rect(x + 2, y, std::max(nWidth - 4, 0), nHeight));
    }
    SolidBrush text{Color(kTextColour)};
    StringFormat centred(0, LANG_NEUTRAL);
    centred.SetAlignment(StringAlignmentNear);
    centred.SetLineAlignment(StringAlignmentCenter);
    if (pItem->m_nKind == HTMLLIST_KIND_CATEGORY)
    {
        // Clamping keeps an odd icon index inside the table. The 16-pixel icon is centred: in a
        // row of 22 it starts 3 pixels down.
        m_categoryIcons[ClampIcon(pItem->m_nIcon, PROFILE_CATEGORY_ICON_COUNT)].DrawAt(pGraphics, x + 5,
                                                                                       y + (nHeight - 16) / 2);
        if (m_fontText != nullptr)
            pGraphics->DrawString(pItem->m_strText, pItem->m_strText.GetLength(), m_fontText.get(),
                                  RectF((REAL)(x + 26), (REAL)y, NonNegative(nWidth - 52), NonNegative(nHeight)),
                                  &centred, &text);
        m_arrowImage.DrawAt(pGraphics, x + nWidth - 15, y + (nHeight - 10) / 2);
    }
    else if (pItem->m_nKind == HTMLLIST_KIND_PROFILE)
    {
        m_profileIcons[ClampIcon(pItem->m_nIcon, PROFILE_ICON_COUNT)].DrawAt(pGraphics, x + 5, y + (nHeight - 35) / 2);
        if (m_fontTitle != nullptr)
            pGraphics->DrawString(pItem->m_strText, pItem->m_strText.GetLength(), m_fontTitle.get(),
                                  RectF((REAL)(x + 45), (REAL)y, NonNegative(nWidth - 45), (REAL)kTitleHeight),
                                  &centred, &text);
        StringFormat top(0, LANG_NEUTRAL);
        top.SetAlignment(StringAlignmentNear);
        top.SetLineAlignment(StringAlignmentNear);
        // For a measured row this box is wider than the one used for measuring, 205 against 160 in
        // a list 250 wide, so the text needs no more lines here than were allowed for.
        if (m_fontText != nullptr)
            pGraphics->DrawString(pItem->m_strDescription, pItem->m_strDescription.GetLength(), m_fontText.get(),
                                  RectF((REAL)(x + 45), (REAL)(y + kTitleHeight), NonNegative(nWidth - 45),
                                        NonNegative(nHeight - kTitleHeight)),
                                  &top, &text);
    }
}

void CProfileMenuListCtrl::OnPaint()
{
    CPaintDC dc(this);
    Paint(&dc);
}

LRESULT CProfileMenuListCtrl::OnPrintClient(WPARAM wParam, LPARAM /*lParam*/)
{
    // The caller's device context comes in wParam. This path also refreshes the row rectangles,
    // just as a normal paint does.
    Paint(CDC::FromHandle((HDC)wParam));
    return 0;
}

void CProfileMenuListCtrl::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    // Default() passes the current message on with its original parameters, which is why handlers
    // here can leave theirs unnamed.
    Default();
    CRect client;
    GetClientRect(&client);
    m_nClientWidth = client.Width();
    m_nClientHeight = client.Height();
    // The new client width must be stored before this, as the heights depend on it, and the scroll
    // range has to follow, as it needs the new total.
    RecalcItems();
    UpdateScrollRange();
    Invalidate(FALSE);
}

/////////////////////////////////////////////////////////////////////////////
// Scrolling

void CProfileMenuListCtrl::OnVScroll(UINT nSBCode, UINT /*nPos*/, CScrollBar* /*pScrollBar*/)
{
    SCROLLINFO info = {};
    GetScrollInfo(SB_VERT, &info, SIF_ALL);
    const int nPos = info.nPos;
    const int nLimit = GetScrollLimit(SB_VERT);
    switch (nSBCode)
    {
        case SB_LINEUP:
        case SB_PAGEUP:
            if (nPos <= 0) return;
            // The step is cut at the ends: from 30 a step up moves 30, not 50, and with a limit of
            // 301 a step down from 280 moves 21.
            SetScrollPos(SB_VERT, nPos - std::min(nPos, kScrollStep), TRUE);
            break;
        case SB_LINEDOWN:
        case SB_PAGEDOWN:
            if (nPos >= nLimit) return;
            SetScrollPos(SB_VERT, nPos + std::min(nLimit - nPos, kScrollStep), TRUE);
            break;
        // The thumb position comes from the scroll info because the one carried in the message has
        // only 16 bits.
        case SB_THUMBPOSITION: SetScrollPos(SB_VERT, info.nTrackPos, TRUE); break;
        case SB_THUMBTRACK: SetScrollPos(SB_VERT, info.nTrackPos, FALSE); break;
        default: break;
    }
    Invalidate(TRUE);
    // Paints at once, so the rows keep up with a dragged thumb.
    UpdateWindow();
    Default();
}

BOOL CProfileMenuListCtrl::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/)
{
    const int nPos = GetScrollPos(SB_VERT);
    int nNewPos;
    // The outer maximum keeps the list where it is if the limit lies below the current position,
    // so turning the wheel down never scrolls up.
    if (zDelta < 0)
        nNewPos = std::max(nPos, std::min(nPos + kWheelStep, GetScrollLimit(SB_VERT)));
    else
        nNewPos = std::max(nPos - kWheelStep, 0);
    SetScrollPos(SB_VERT, nNewPos, TRUE);
    UpdateWindow();
    Invalidate(TRUE);
    return (BOOL)Default();
}

/////////////////////////////////////////////////////////////////////////////
// Hover, clicks and keys

void CProfileMenuListCtrl::KillHoverTimer()
{
    if (m_nHoverTimer == 0) return;
    KillTimer(m_nHoverTimer);
    m_nHoverTimer = 0;
}

void CProfileMenuListCtrl::SendToParent(UINT message, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    // Sent, not posted: the parent has finished handling the message when this returns. The
    // control id in wParam tells it which list is speaking.
    if (pParent != NULL) pParent->SendMessage(message, (WPARAM)m_nCtrlId, lParam);
}

void CProfileMenuListCtrl::NotifyParent(UINT nCode, int nRow)
{
    CWnd* pParent = GetParent();
    if (pParent == NULL) return;
    // The record lives on the stack, so it must be sent, not posted. Text, data and check state
    // are filled only for a hot notification that names an existing row; otherwise they stay
    // empty.
    NMHTMLLIST record = {};
    record.hdr.hwndFrom = m_hWnd;
    record.hdr.idFrom = (UINT_PTR)m_nCtrlId;
    record.hdr.code = nCode;
    record.nItemNo = nRow;
    const HTMLLIST_ITEM* pItem = nCode == HTMLLIST_NOTIFY_HOT ? RowAt(nRow) : NULL;
    if (pItem != NULL)
    {
        record.sItemText = pItem->m_strDescription;
        record.lItemData = pItem->m_lData;
        record.bChecked = pItem->m_bChecked;
    }
    pParent->SendMessage(WM_NOTIFY, (WPARAM)m_nCtrlId, (LPARAM)&record);
}

void CProfileMenuListCtrl::OnMouseMove(UINT /*nFlags*/, CPoint point)
{
    // The focus follows the pointer between the two lists.
    if (::GetFocus() != m_hWnd) SetFocus();
    int nPosition = 0;
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL; ++nPosition)
    {
        HTMLLIST_ITEM* pItem = m_items.GetNext(pos);
        // A row already highlighted or already waited for is passed over, so small moves within it
        // do not restart the delay. Another row replaces the waiting one and starts the delay
        // afresh.
        if (!::PtInRect(&pItem->m_rcItem, point) || nPosition == m_nSelected || nPosition == m_nHoverRow) continue;
        m_nHoverRow = nPosition;
        KillHoverTimer();
        m_nHoverTimer = SetTimer(kHoverTimerId, kHoverDelayMs, NULL);
    }
    Default();
}

void CProfileMenuListCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kHoverTimerId)
    {
        Default();
        return;
    }
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    HTMLLIST_ITEM* pItem = RowAt(m_nHoverRow);
    // The pointer may have left the row, or the list, during the delay, so its present position
    // decides whether the highlight moves.
    if (pItem != NULL && ::PtInRect(&pItem->m_rcItem, point))
    {
        m_nSelected = m_nHoverRow;
        SendToParent(WM_PROFILE_LIST_HOT, m_nSelected);
        Invalidate(TRUE);
    }
    // Forgetting the row lets it be waited for again later. The timer would keep firing, so it is
    // killed to make it a single shot.
    m_nHoverRow = -1;
    KillTimer(kHoverTimerId);
    m_nHoverTimer = 0;
    Invalidate(TRUE);
}

void CProfileMenuListCtrl::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    SetFocus();
    // The parent first hears of a click without a row, then of the row that became hot, and last
    // of the selection.
    NotifyParent(HTMLLIST_NOTIFY_CLICK, -1);
    m_nSelected = -1;
    int nPosition = 0;
    for (POSITION pos = m_items.GetHeadPosition(); pos != NULL; ++nPosition)
    {
        HTMLLIST_ITEM* pItem = m_items.GetNext(pos);
        if (!::PtInRect(&pItem->m_rcItem, point)) continue;
        NotifyParent(HTMLLIST_NOTIFY_HOT, nPosition);
        KillHoverTimer();
        m_nSelected = nPosition;
        SendToParent(WM_PROFILE_LIST_HOT, nPosition);
        SendToParent(WM_PROFILE_SELECTED, nPosition);
        // The parent's handlers may have closed the window by now, hence the check. The loop is
        // left without touching the row or the list position again, so rows replaced meanwhile do
        // no harm.
        if (::IsWindow(m_hWnd)) Invalidate(FALSE);
        Default();
        return;
    }
    // No row hit: the former highlight stays on screen until the next repaint.
    NotifyParent(HTMLLIST_NOTIFY_HOT, -1);
    Default();
}

void CProfileMenuListCtrl::OnLButtonDblClk(UINT /*nFlags*/, CPoint /*point*/)
{
    // The second press of a double click arrives here instead of in OnLButtonDown, so it does not
    // select the row a second time.
    NotifyParent(HTMLLIST_NOTIFY_DBLCLICK, -1);
    Default();
}

void CProfileMenuListCtrl::OnRButtonDown(UINT /*nFlags*/, CPoint /*point*/)
{
    NotifyParent(HTMLLIST_NOTIFY_RCLICK, -1);
    Default();
}

void CProfileMenuListCtrl::OnKeyDown(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/)
{
    if (nChar != VK_UP && nChar != VK_DOWN)
    {
        Default();
        return;
    }
    const int nCount = (int)m_items.GetCount();
    // The highlight counts only if it names an existing row; -1 or a number past the end is
    // treated as none.
    const BOOL bHighlight = m_nSelected >= 0 && m_nSelected < nCount;
    if (nCount > 0)
    {
        if (nChar == VK_UP)
        {
            if (!bHighlight)
                m_nSelected = 0;
            else if (m_nSelected > 0)
            {
                --m_nSelected;
                // A hover still waiting would otherwise pull the highlight back to the row under
                // the pointer.
                KillHoverTimer();
                SendToParent(WM_PROFILE_LIST_HOT, m_nSelected);
            }
        }
        else if (!bHighlight || m_nSelected < nCount - 1)
        {
            m_nSelected = bHighlight ? m_nSelected + 1 : nCount - 1;
            KillHoverTimer();
            SendToParent(WM_PROFILE_LIST_HOT, m_nSelected);
        }
    }
    EnsureVisible(m_nSelected);
    Invalidate(FALSE);
    // Goes out for each Up or Down press, even when the highlight is already at the end and does
    // not move; with no highlight the row is -1.
    NotifyParent(HTMLLIST_NOTIFY_HOT, m_nSelected);
    Default();
}

UINT CProfileMenuListCtrl::OnGetDlgCode()
{
    // The dialog manager keeps Tab, Enter and Escape.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

BOOL CProfileMenuListCtrl::OnSetCursor(CWnd* /*pWnd*/, UINT /*nHitTest*/, UINT /*message*/)
{
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    // TRUE ends the cursor handling, so the arrow just set is not replaced.
    return TRUE;
}

void CProfileMenuListCtrl::OnDestroy()
{
    Default();
    m_nHoverTimer = 0; // window timers end with the window
}

void CProfileMenuListCtrl::InvalidateSelectedRow()
{
    const HTMLLIST_ITEM* pItem = RowAt(m_nSelected);
    // Uses the rectangle from the last paint, so only the highlighted row is redrawn when the
    // focus comes or goes.
    if (pItem != NULL) InvalidateRect(&pItem->m_rcItem, TRUE);
}

void CProfileMenuListCtrl::OnSetFocus(CWnd* /*pOldWnd*/)
{
    Default();
    InvalidateSelectedRow();
}

void CProfileMenuListCtrl::OnKillFocus(CWnd* pNewWnd)
{
    Default();
    InvalidateSelectedRow();
    // The pop-up decides from the new focus window whether it closes.
    CWnd* pParent = GetParent();
    // Windows tells only this list about its lost focus, so the message is passed on by hand. When
    // no new focus window is known the desktop's handle is sent, so the parent never receives a
    // null one from here.
    if (pParent != NULL)
        pParent->SendMessage(WM_KILLFOCUS, (WPARAM)(pNewWnd != NULL ? pNewWnd->m_hWnd : ::GetDesktopWindow()), 0);
}
