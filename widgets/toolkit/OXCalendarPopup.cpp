/*
 * Lays out, paints and runs a month calendar that its caller uses like a modal call. CreatePopup
 * must succeed first, since it builds the window, borrows a font and measures the cells that
 * painting and hit testing share. PickDate then takes the mouse capture and pumps messages; the
 * capture sends clicks over the child buttons here too, so the mouse handlers press those buttons
 * by hand. They keep the candidate in m_dateResult and post WM_OXCALENDAR_CLOSE, whose wParam
 * tells the loop whether to hand it out. The first visible date ties each cell index to a day.
 */
#include "OXCalendarPopup.h"
#include "OXGlobals.h"

#include <algorithm>

namespace
{

// The grid shows six weeks.
constexpr int kGridCells = 42;

CString LoadCaption(UINT nID, LPCTSTR pszEnglish)
{
    // A module without the toolkit's strings still gets readable buttons.
    CString sText;
    if (!sText.LoadString(nID) || sText.IsEmpty()) sText = pszEnglish;
    return sText;
}

// Windows returns this setting as one digit, 0 for Monday to 6 for Sunday, which is the same
// numbering DayIndex uses, so no conversion is needed. A failed call or an unexpected character
// falls back to Monday.
int ReadFirstDayOfWeek()
{
    TCHAR szValue[4] = {};
    if (::GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, szValue, 4) <= 0) return 0;
    const int nDay = szValue[0] - _T('0');
    return nDay >= 0 && nDay <= 6 ? nDay : 0;
}

} // namespace

BEGIN_MESSAGE_MAP(COXCalendarPopup, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_TIMER()
    ON_WM_CAPTURECHANGED()
    ON_MESSAGE(WM_SETTINGCHANGE, &COXCalendarPopup::OnSettingChange)
END_MESSAGE_MAP()

COXCalendarPopup::COXCalendarPopup()
    : m_nTrackingMode(0), m_nWidth(0), m_nHeight(0), m_nCellWidth(0), m_nCellHeight(0), m_nScrollDirection(0),
      m_nFirstDayOfWeek(ReadFirstDayOfWeek())
{
    m_sNone = LoadCaption(IDS_OXCALENDAR_NONE, _T("None"));
    m_sToday = LoadCaption(IDS_OXCALENDAR_TODAY, _T("Today"));
    m_rectGrid.SetRectEmpty();
    m_rectLeftArrow.SetRectEmpty();
    m_rectRightArrow.SetRectEmpty();
    // Null stands for "no date" throughout: no pick, no highlight, or a limit that is open on that
    // side.
    m_dateResult.SetStatus(COleDateTime::null);
    m_dateHighlighted.SetStatus(COleDateTime::null);
    m_dateHighest.SetStatus(COleDateTime::null);
    m_dateLowest.SetStatus(COleDateTime::null);
    m_dateToday = WholeDays(COleDateTime::GetCurrentTime());
    m_dateShownMonth = m_dateToday;
    OXEnsureCalendarNames();
}

// The handle tests cover a popup that was never created or whose creation failed. Destroying the
// window here, while this class's part of the object still exists, lets its own PostNcDestroy run
// and free the font.
COXCalendarPopup::~COXCalendarPopup()
{
    if (m_btnToday.GetSafeHwnd() != NULL) m_btnToday.DestroyWindow();
    if (m_btnNone.GetSafeHwnd() != NULL) m_btnNone.DestroyWindow();
    if (m_btnTitle.GetSafeHwnd() != NULL) m_btnTitle.DestroyWindow();
    if (GetSafeHwnd() != NULL) DestroyWindow();
}

// ---- dates ---------------------------------------------------------------------------------------

COleDateTime COXCalendarPopup::WholeDays(const COleDateTime& date)
{
    // Null and invalid dates have no usable year, month or day, so they go back untouched and keep
    // their status for the callers' checks.
    if (date.GetStatus() != COleDateTime::valid) return date;
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 0, 0, 0);
}

int COXCalendarPopup::DayIndex(const COleDateTime& date)
{
    // COleDateTime counts from Sunday = 1; the toolkit's names and columns start on Monday.
    return (date.GetDayOfWeek() + 5) % 7;
}

// Example with May 2024, whose first is a Wednesday (index 2): a Monday start gives (2 - 0 + 7) %
// 7 = 2 and opens on 29 April; a Sunday start gives (2 - 6 + 7) % 7 = 3 and opens on 28 April.
// Adding 7 keeps the remainder from going negative.
COleDateTime COXCalendarPopup::FirstVisibleDate(const COleDateTime& month, int nFirstDayOfWeek)
{
    const COleDateTime first(month.GetYear(), month.GetMonth(), 1, 0, 0, 0);
    int nBack = (DayIndex(first) - nFirstDayOfWeek + 7) % 7;
    // July 2024 starts on a Monday, so with a Monday start the grid opens on 24 June instead of 1
    // July.
    if (nBack == 0) nBack = 7;
    return first - COleDateTimeSpan(nBack, 0, 0, 0);
}

COleDateTime COXCalendarPopup::PreviousMonth(const COleDateTime& month)
{
    // Walks back a day at a time until the month number changes, so month lengths and leap years
    // need no table: 31 March 2024 ends at 29 February. Leaving the range COleDateTime supports
    // makes the status invalid, which also ends the walk, and CanShowMonth then refuses the
    // result.
    COleDateTime date = WholeDays(month);
    const int nMonth = date.GetMonth();
    while (date.GetStatus() == COleDateTime::valid && date.GetMonth() == nMonth) date -= COleDateTimeSpan(1, 0, 0, 0);
    return date;
}

COleDateTime COXCalendarPopup::NextMonth(const COleDateTime& month)
{
    // The same walk forwards: from 31 January it stops at 1 February, where adding a whole month
    // would have to deal with a missing 31st.
    COleDateTime date = WholeDays(month);
    const int nMonth = date.GetMonth();
    while (date.GetStatus() == COleDateTime::valid && date.GetMonth() == nMonth) date += COleDateTimeSpan(1, 0, 0, 0);
    return date;
}

// Tests the 42 visible days, not just the month itself. With a Monday start, May 2024 shows 29
// April to 9 June, so it can still be shown when the highest date is 30 April. StepMonth relies on
// this to stop scrolling at the limits.
BOOL COXCalendarPopup::CanShowMonth(const COleDateTime& month) const
{
    if (month.GetStatus() != COleDateTime::valid) return FALSE;
    const COleDateTime first = FirstVisibleDate(month, m_nFirstDayOfWeek);
    const COleDateTime last = first + COleDateTimeSpan(kGridCells - 1, 0, 0, 0);
    if (m_dateHighest.GetStatus() == COleDateTime::valid && first > m_dateHighest) return FALSE;
    if (m_dateLowest.GetStatus() == COleDateTime::valid && last < m_dateLowest) return FALSE;
    return TRUE;
}

// Both limits are inclusive, and a limit that is not valid does not restrict. PickDate cuts the
// limits to whole days, so a cell falling on the limit's own day compares equal and passes.
BOOL COXCalendarPopup::IsInRange(const COleDateTime& date) const
{
    if (date.GetStatus() != COleDateTime::valid) return FALSE;
    if (m_dateLowest.GetStatus() == COleDateTime::valid && date < m_dateLowest) return FALSE;
    if (m_dateHighest.GetStatus() == COleDateTime::valid && date > m_dateHighest) return FALSE;
    return TRUE;
}

int COXCalendarPopup::HitTestCell(CPoint point) const
{
    // The size test prevents a division by zero before CalcLayout has run.
    if (!m_rectGrid.PtInRect(point) || m_nCellWidth <= 0 || m_nCellHeight <= 0) return -1;
    const int nRow = (point.y - m_rectGrid.top) / m_nCellHeight;
    const int nColumn = (point.x - m_rectGrid.left) / m_nCellWidth;
    // Cells count row by row: row 2, column 3 is cell 2 * 7 + 3 = 17, the day 17 days after the
    // first visible one.
    const int nIndex = nRow * 7 + nColumn;
    if (nIndex < 0 || nIndex >= kGridCells) return -1;
    // Days outside the limits are painted like the others but give -1 here, so neither a click nor
    // a drag can pick them.
    return IsInRange(GetFirstVisibleDate() + COleDateTimeSpan(nIndex, 0, 0, 0)) ? nIndex : -1;
}

// Inverse of HitTestCell's arithmetic: cell 17 lies in column 17 % 7 = 3 and row 17 / 7 = 2. The
// index is not checked, so callers pass one from 0 to 41.
CRect COXCalendarPopup::GetCellRect(int nIndex) const
{
    const int nLeft = m_rectGrid.left + (nIndex % 7) * m_nCellWidth;
    const int nTop = m_rectGrid.top + (nIndex / 7) * m_nCellHeight;
    return CRect(nLeft, nTop, nLeft + m_nCellWidth, nTop + m_nCellHeight);
}

int COXCalendarPopup::CellIndexOf(const COleDateTime& date) const
{
    if (date.GetStatus() != COleDateTime::valid) return -1;
    // With a grid opening on 29 April, 1 May gives 2, 9 June gives 41, and 10 June gives 42 and so
    // -1. The time of day is cut first so that only whole days count.
    const COleDateTimeSpan offset = WholeDays(date) - GetFirstVisibleDate();
    const LONG nDays = offset.GetDays();
    return nDays >= 0 && nDays < kGridCells ? static_cast<int>(nDays) : -1;
}

// ---- creation and layout -------------------------------------------------------------------------

BOOL COXCalendarPopup::CreatePopup(CWnd* pOwner)
{
    // The framework hands the name back in a per-thread buffer that its next registration
    // overwrites: keep a copy of the name, not the pointer.
    static CString s_strClass;
    if (s_strClass.IsEmpty())
    {
        // The white class brush erases the background, and OnPaint relies on that by drawing its
        // text transparently on top.
        s_strClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, NULL,
                                         static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), NULL);
    }
    if (!CreateEx(WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE,
                  s_strClass, _T(""), WS_POPUP | WS_BORDER, 0, 0, 0, 0, NULL, NULL))
        return FALSE;

    if (pOwner != NULL)
    {
        LOGFONT lf;
        CFont* pFont = pOwner->GetFont();
        // A calendar subclassed from a dialog's item initialises before its own message handling is
        // in place, so it cannot answer yet: its edit box carries the same copy.
        CWnd* pChild = pOwner->GetWindow(GW_CHILD);
        if (pFont == NULL && pChild != NULL) pFont = pChild->GetFont();
        if (pFont != NULL && pFont->GetLogFont(&lf) != 0) m_font.CreateFontIndirect(&lf);
    }
    // Must follow both the window's creation, because measuring needs its device context, and the
    // font's, because the cell size comes from the text extent. The buttons below are then placed
    // from the resulting rectangles.
    CalcLayout();

    const CRect rectNone(0, 0, 0, 0);
    // The title button starts with the "None" caption only as a placeholder; OnPaint replaces it
    // with the month and year.
    if (!m_btnToday.Create(m_sToday, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rectNone, this, OXCALENDARPOPUP_TODAY_ID) ||
        !m_btnNone.Create(m_sNone, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rectNone, this, OXCALENDARPOPUP_NONE_ID) ||
        !m_btnTitle.Create(m_sNone, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rectNone, this, OXCALENDARPOPUP_TITLE_ID))
    {
        // Destroying the popup also destroys whichever buttons were already created, so a failure
        // leaves no half-built window and PickDate refuses to run.
        DestroyWindow();
        return FALSE;
    }

    const int nButtonTop = m_rectGrid.bottom + m_nCellHeight / 2;
    m_btnToday.MoveWindow(m_rectGrid.left, nButtonTop, 3 * m_nCellWidth, m_nCellHeight);
    m_btnNone.MoveWindow(m_rectGrid.right - 3 * m_nCellWidth, nButtonTop, 3 * m_nCellWidth, m_nCellHeight);
    m_btnTitle.MoveWindow(m_rectLeftArrow.right, 0, m_rectRightArrow.left - m_rectLeftArrow.right, m_nCellHeight);
    if (pOwner != NULL && m_font.GetSafeHandle() != NULL)
    {
        // A control uses the font handle it is given without copying the font, so m_font has to
        // outlive the buttons. It is deleted in PostNcDestroy, after the child windows are gone.
        m_btnToday.SetFont(&m_font);
        m_btnNone.SetFont(&m_font);
        m_btnTitle.SetFont(&m_font);
    }
    return TRUE;
}

void COXCalendarPopup::CalcLayout()
{
    CClientDC dc(this);
    CFont* pOldFont = m_font.GetSafeHandle() != NULL ? dc.SelectObject(&m_font) : NULL;

    const CSize sizeDigits = dc.GetTextExtent(_T("0123456789"));
    // Two digits wide plus a quarter: digits measuring 60 by 13 pixels give a cell of 12 + 3 = 15
    // by 13 + 2 = 15.
    m_nCellWidth = sizeDigits.cx / 5 + (sizeDigits.cx / 5) / 4;
    m_nCellHeight = sizeDigits.cy + sizeDigits.cy / 5;

    // The title must hold the widest month name with a year.
    CString sWidest;
    int nWidest = -1;
    CArray<CString, LPCTSTR>& months = OXMonthNames();
    for (INT_PTR i = 0; i < months.GetSize(); ++i)
    {
        const int cx = dc.GetTextExtent(months[i]).cx;
        if (cx > nWidest)
        {
            nWidest = cx;
            sWidest = months[i];
        }
    }
    CString sTitle;
    sTitle.Format(_T(" %s 1997 "), static_cast<LPCTSTR>(sWidest));
    const int cxScroll = ::GetSystemMetrics(SM_CXHSCROLL);
    const int nTitleWidth = dc.GetTextExtent(sTitle).cx + 2 * cxScroll;
    if (pOldFont != NULL) dc.SelectObject(pOldFont);

    m_nWidth = std::max(nTitleWidth, 7 * m_nCellWidth + 2 * cxScroll) + 2 * ::GetSystemMetrics(SM_CXEDGE);
    // Ten rows hold the title, the initials, six weeks, half a row of gap and the buttons, 9.5 in
    // all; the rest is left for the frame.
    m_nHeight = 10 * m_nCellHeight + 2 * ::GetSystemMetrics(SM_CYEDGE);
    SetWindowPos(NULL, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    CRect rectClient;
    GetClientRect(&rectClient);
    // The two rows above the grid are the title and the day initials; the 2 extra pixels leave
    // room for the line OnPaint draws just above the cells. Centring on the client width shares
    // out any space a wide title adds.
    m_rectGrid.top = 2 * m_nCellHeight + 2;
    m_rectGrid.left = (rectClient.Width() - 7 * m_nCellWidth) / 2;
    m_rectGrid.right = m_rectGrid.left + 7 * m_nCellWidth;
    m_rectGrid.bottom = m_rectGrid.top + 6 * m_nCellHeight;
    m_rectLeftArrow.SetRect(0, 0, cxScroll, m_nCellHeight);
    m_rectRightArrow.SetRect(rectClient.right - cxScroll, 0, rectClient.right, m_nCellHeight);
}

CRect COXCalendarPopup::ButtonRect(CButton& button) const
{
    // Converts to this window's client coordinates, because the mouse handlers compare the result
    // with points given in them. A button without a window yields an empty rectangle, which
    // contains no point.
    CRect rect(0, 0, 0, 0);
    if (button.GetSafeHwnd() == NULL) return rect;
    button.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
}

// ---- picking -------------------------------------------------------------------------------------

BOOL COXCalendarPopup::PickDate(COleDateTime& date, const COleDateTime& dateLowest, const COleDateTime& dateHighest,
                                const CRect& rectOwner)
{
    // When both limits are given, the lowest must be strictly before the highest, otherwise the
    // call returns FALSE without showing anything. The caller's date is written only on
    // acceptance, so each cancelled or refused call leaves it as it was.
    if (dateLowest.GetStatus() == COleDateTime::valid && dateHighest.GetStatus() == COleDateTime::valid &&
        !(dateLowest < dateHighest))
        return FALSE;
    if (GetSafeHwnd() == NULL) return FALSE;

    // Taken again for each pick, since the popup can be reused on a later day than the one it was
    // constructed on.
    m_dateToday = WholeDays(COleDateTime::GetCurrentTime());
    m_dateHighest = WholeDays(dateHighest);
    m_dateLowest = WholeDays(dateLowest);
    m_dateHighlighted = WholeDays(date);
    m_dateResult = date;
    m_nTrackingMode = 0;
    m_nScrollDirection = 0;

    m_btnToday.EnableWindow(IsInRange(m_dateToday));

    if (date.GetStatus() == COleDateTime::valid)
        m_dateShownMonth = WholeDays(date);
    else
    {
        // Without a date to start from, the popup opens on today's month, pulled to the nearer
        // limit: with a lowest date of 10 March and today in January, it opens on March.
        m_dateShownMonth = m_dateToday;
        if (m_dateLowest.GetStatus() == COleDateTime::valid && m_dateLowest > m_dateShownMonth)
            m_dateShownMonth = m_dateLowest;
        if (m_dateHighest.GetStatus() == COleDateTime::valid && m_dateHighest < m_dateShownMonth)
            m_dateShownMonth = m_dateHighest;
    }

    // Lines up the right edges but never starts left of 0. Vertically, an owner bottom of 700 and
    // a height of 200 would reach 900 on a 768-pixel screen, so the popup goes above the owner
    // instead.
    const int x = std::max(0, static_cast<int>(rectOwner.right) - m_nWidth);
    const int y =
        rectOwner.bottom + m_nHeight < ::GetSystemMetrics(SM_CYSCREEN) ? rectOwner.bottom : rectOwner.top - m_nHeight;
    SetWindowPos(NULL, x, y, m_nWidth, m_nHeight, SWP_SHOWWINDOW | SWP_NOZORDER);
    ShowWindow(SW_SHOW);
    Invalidate();

    // A close left in the queue by an earlier pick must not end this one.
    DropCloseMessages();
    SetCapture();
    MSG msg;

    BOOL bResult = FALSE;
    // The capture is the loop's running condition: losing it to another window counts as a cancel.
    while (::GetCapture() == m_hWnd)
    {
        const BOOL bGot = ::GetMessage(&msg, NULL, 0, 0);
        if (bGot == 0)
        {
            // The thread is ending: give the quit back to the loop that owns the thread.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (bGot == -1) break;
        // Key presses for the whole thread are swallowed here, so typing cannot reach the windows
        // behind the popup; Escape alone has an effect.
        if (msg.message == WM_KEYDOWN)
        {
            if (msg.wParam == VK_ESCAPE) break;
            continue;
        }
        if (msg.message == WM_RBUTTONDOWN) break;
        // The window check matters because other windows may use the same WM_USER number for
        // something else.
        if (msg.message == WM_OXCALENDAR_CLOSE && msg.hwnd == m_hWnd)
        {
            bResult = msg.wParam != 0;
            break;
        }
        ::DispatchMessage(&msg);
    }

    StopAutoRepeat();
    m_nTrackingMode = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    ShowWindow(SW_HIDE);
    // The ReleaseCapture above runs OnCaptureChanged, which posts one more close message, so the
    // queue is cleared after it and not before.
    DropCloseMessages();
    if (bResult) date = m_dateResult;
    return bResult;
}

void COXCalendarPopup::DropCloseMessages()
{
    MSG msg;
    while (::PeekMessage(&msg, m_hWnd, WM_OXCALENDAR_CLOSE, WM_OXCALENDAR_CLOSE, PM_REMOVE))
    {
        // A peek may hand out the thread's quit whatever the filter: it belongs to the thread's loop.
        if (msg.message == WM_QUIT)
        {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
    }
}

void COXCalendarPopup::SetHighlight(const COleDateTime& date)
{
    // Repeated mouse moves within one cell stop here, which avoids needless repainting.
    if (m_dateHighlighted.GetStatus() == COleDateTime::valid && m_dateHighlighted == date) return;
    CRect rect = GetCellRect(CellIndexOf(date));
    // The fill and the frame are painted one pixel to the right of the cell, so the invalid area
    // is shifted to match; otherwise a strip of the old highlight would remain.
    rect.OffsetRect(1, 0);
    InvalidateRect(&rect);
    const int nOld = CellIndexOf(m_dateHighlighted);
    if (nOld >= 0)
    {
        CRect rectOld = GetCellRect(nOld);
        rectOld.OffsetRect(1, 0);
        InvalidateRect(&rectOld);
    }
    m_dateHighlighted = date;
}

BOOL COXCalendarPopup::StepMonth(int nDirection)
{
    const COleDateTime month = nDirection == 1 ? PreviousMonth(m_dateShownMonth) : NextMonth(m_dateShownMonth);
    if (!CanShowMonth(month)) return FALSE;
    m_dateShownMonth = month;
    return TRUE;
}

// Covers the day cells only, since the initials do not depend on the month. The title still
// follows a month change, because the paint this triggers also sets the title button's text.
void COXCalendarPopup::InvalidateGridBand()
{
    CRect rectClient;
    GetClientRect(&rectClient);
    CRect rect(0, m_rectGrid.top, rectClient.right, m_rectGrid.bottom);
    InvalidateRect(&rect);
}

void COXCalendarPopup::StopAutoRepeat()
{
    if (m_nScrollDirection != 0)
    {
        KillTimer(OXCALENDARPOPUP_TIMER_ID);
        m_nScrollDirection = 0;
    }
}

// ---- painting ------------------------------------------------------------------------------------

void COXCalendarPopup::OnPaint()
{
    CPaintDC dc(this);
    static BOOL s_bColours = FALSE;
    static COLORREF s_clrShadow, s_clrHighlight, s_clrHighlightText;
    if (!s_bColours)
    {
        s_clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
        s_clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
        s_clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        s_bColours = TRUE;
    }

    CRect rectClip;
    dc.GetClipBox(&rectClip);
    CRect rectMeet;
    if (rectMeet.IntersectRect(&rectClip, &m_rectLeftArrow))
        dc.DrawFrameControl(&m_rectLeftArrow, DFC_SCROLL, DFCS_SCROLLLEFT);
    if (rectMeet.IntersectRect(&rectClip, &m_rectRightArrow))
        dc.DrawFrameControl(&m_rectRightArrow, DFC_SCROLL, DFCS_SCROLLRIGHT);

    CArray<CString, LPCTSTR>& months = OXMonthNames();
    CArray<CString, LPCTSTR>& days = OXDayNames();
    const int nMonth = m_dateShownMonth.GetMonth() - 1;
    CString sTitle = nMonth >= 0 && nMonth < months.GetSize() ? months[nMonth] : CString();
    sTitle += m_dateShownMonth.Format(_T(" %Y"));
    CString sOldTitle;
    m_btnTitle.GetWindowText(sOldTitle);
    // Setting the text makes the button redraw, so it is done only when the month or year really
    // changed.
    if (sOldTitle != sTitle) m_btnTitle.SetWindowText(sTitle);

    CFont* pOldFont = m_font.GetSafeHandle() != NULL ? dc.SelectObject(&m_font) : NULL;
    CGdiObject* pOldPen = dc.SelectStockObject(BLACK_PEN);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF clrOldText = dc.SetTextColor(RGB(0, 0, 0));

    CRect rectClient;
    GetClientRect(&rectClient);
    for (int nColumn = 0; nColumn < 7; ++nColumn)
    {
        // With a Sunday start (6), column 0 takes name 6 and column 1 takes (1 + 6) % 7 = 0, the
        // Monday-first name list wrapping round.
        const int nDay = (nColumn + m_nFirstDayOfWeek) % 7;
        const CString sInitial = nDay < days.GetSize() ? days[nDay].Left(1) : CString();
        CRect rectHeader(m_rectGrid.left + nColumn * m_nCellWidth, m_rectGrid.top - m_nCellHeight,
                         m_rectGrid.left + (nColumn + 1) * m_nCellWidth, m_rectGrid.top);
        dc.DrawText(sInitial, &rectHeader, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    dc.MoveTo(m_rectGrid.left, m_rectGrid.top - 1);
    dc.LineTo(m_rectGrid.right, m_rectGrid.top - 1);
    dc.MoveTo(m_rectGrid.left, m_rectGrid.bottom + 1);
    dc.LineTo(m_rectGrid.right, m_rectGrid.bottom + 1);

    const COleDateTime first = GetFirstVisibleDate();
    for (int nIndex = 0; nIndex < kGridCells; ++nIndex)
    {
        const COleDateTime day = first + COleDateTimeSpan(nIndex, 0, 0, 0);
        CRect rectCell = GetCellRect(nIndex);
        CString sDay;
        sDay.Format(_T("%d"), day.GetDay());
        if (m_dateHighlighted.GetStatus() == COleDateTime::valid && day == m_dateHighlighted)
        {
            CRect rectFill = rectCell;
            rectFill.OffsetRect(1, 0);
            dc.FillSolidRect(&rectFill, s_clrHighlight);
            dc.SetTextColor(s_clrHighlightText);
        }
        else
            dc.SetTextColor(day.GetMonth() == m_dateShownMonth.GetMonth() ? RGB(0, 0, 0) : s_clrShadow);
        dc.DrawText(sDay, &rectCell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }

    // Drawn after the cells so that no highlight fill covers the frame, and with a hollow brush so
    // that the day number stays visible inside it.
    const int nToday = CellIndexOf(m_dateToday);
    if (nToday >= 0)
    {
        CPen pen(PS_SOLID, 1, RGB(192, 0, 0));
        CPen* pPrevPen = dc.SelectObject(&pen);
        CGdiObject* pPrevBrush = dc.SelectStockObject(NULL_BRUSH);
        CRect rectToday = GetCellRect(nToday);
        rectToday.OffsetRect(1, 0);
        dc.Rectangle(&rectToday);
        dc.SelectObject(pPrevPen);
        if (pPrevBrush != NULL) dc.SelectObject(pPrevBrush);
    }

    dc.SetTextColor(clrOldText);
    dc.SetBkMode(nOldMode);
    if (pOldPen != NULL) dc.SelectObject(pOldPen);
    if (pOldFont != NULL) dc.SelectObject(pOldFont);
}

// ---- mouse ---------------------------------------------------------------------------------------

void COXCalendarPopup::OnLButtonDown(UINT nFlags, CPoint point)
{
    // While the capture is held, clicks outside the popup arrive here as well, with client
    // coordinates beyond its edges. They are compared in screen coordinates with the full window,
    // so a click on the border does not cancel.
    CPoint pointScreen = point;
    ClientToScreen(&pointScreen);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    if (!rectWindow.PtInRect(pointScreen))
    {
        PostMessage(WM_OXCALENDAR_CLOSE, 0, 0);
        return;
    }

    const int nCell = HitTestCell(point);
    if (nCell >= 0)
    {
        m_nTrackingMode = 3;
        m_dateResult = GetFirstVisibleDate() + COleDateTimeSpan(nCell, 0, 0, 0);
        SetHighlight(m_dateResult);
        return;
    }
    if (m_btnToday.IsWindowEnabled() && ButtonRect(m_btnToday).PtInRect(point))
    {
        m_dateResult = m_dateToday;
        m_nTrackingMode = 1;
        m_btnToday.SetState(TRUE);
        return;
    }
    if (ButtonRect(m_btnNone).PtInRect(point))
    {
        m_dateResult.SetStatus(COleDateTime::null);
        m_nTrackingMode = 2;
        m_btnNone.SetState(TRUE);
        return;
    }
    const int nDirection = m_rectLeftArrow.PtInRect(point) ? 1 : (m_rectRightArrow.PtInRect(point) ? 2 : 0);
    if (nDirection != 0)
    {
        // The first step happens at once and the timer repeats it every 200 ms while the arrow is
        // held.
        if (StepMonth(nDirection))
        {
            InvalidateGridBand();
            StopAutoRepeat();
            m_nScrollDirection = nDirection;
            SetTimer(OXCALENDARPOPUP_TIMER_ID, OXCALENDARPOPUP_TIMER_PERIOD, NULL);
        }
        else
            Invalidate();
        return;
    }
    CWnd::OnLButtonDown(nFlags, point);
}

void COXCalendarPopup::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_nScrollDirection != 0)
    {
        const CRect& rectArrow = m_nScrollDirection == 1 ? m_rectLeftArrow : m_rectRightArrow;
        // Leaving the arrow ends the repeat for good; coming back needs a new press.
        if (!rectArrow.PtInRect(point)) StopAutoRepeat();
    }
    if (m_nTrackingMode == 1)
    {
        if (m_btnToday.IsWindowEnabled()) m_btnToday.SetState(ButtonRect(m_btnToday).PtInRect(point));
    }
    else if (m_nTrackingMode == 2)
        m_btnNone.SetState(ButtonRect(m_btnNone).PtInRect(point));
    else if (m_nTrackingMode == 3)
    {
        const int nCell = HitTestCell(point);
        if (nCell >= 0)
        {
            // Dragging moves the highlight along. Over a gap or a day outside the limits, the last
            // valid day stays highlighted.
            m_dateResult = GetFirstVisibleDate() + COleDateTimeSpan(nCell, 0, 0, 0);
            SetHighlight(m_dateResult);
        }
    }
    CWnd::OnMouseMove(nFlags, point);
}

// A pick is accepted only if the release lands on the same kind of target as the press, so sliding
// off a button or the grid lets the user back out. The popup then stays open with tracking reset.
void COXCalendarPopup::OnLButtonUp(UINT nFlags, CPoint point)
{
    StopAutoRepeat();
    if (m_nTrackingMode == 1)
    {
        m_btnToday.SetState(FALSE);
        if (m_btnToday.IsWindowEnabled() && ButtonRect(m_btnToday).PtInRect(point))
        {
            m_dateResult = m_dateToday;
            PostMessage(WM_OXCALENDAR_CLOSE, 1, 0);
        }
    }
    else if (m_nTrackingMode == 2)
    {
        m_btnNone.SetState(FALSE);
        if (ButtonRect(m_btnNone).PtInRect(point))
        {
            m_dateResult.SetStatus(COleDateTime::null);
            PostMessage(WM_OXCALENDAR_CLOSE, 1, 0);
        }
    }
    else if (m_nTrackingMode == 3)
    {
        const int nCell = HitTestCell(point);
        if (nCell >= 0)
        {
            m_dateResult = GetFirstVisibleDate() + COleDateTimeSpan(nCell, 0, 0, 0);
            PostMessage(WM_OXCALENDAR_CLOSE, 1, 0);
        }
    }
    m_nTrackingMode = 0;
    CWnd::OnLButtonUp(nFlags, point);
}

void COXCalendarPopup::OnTimer(UINT_PTR /*nIDEvent*/)
{
    // At a limit StepMonth refuses and the ticks change nothing until the button is released.
    if (m_nScrollDirection != 0 && StepMonth(m_nScrollDirection)) InvalidateGridBand();
}

void COXCalendarPopup::OnCaptureChanged(CWnd* pWnd)
{
    // Wakes PickDate's loop, which then sees that the capture is gone.
    if (pWnd == NULL || pWnd->GetSafeHwnd() != m_hWnd) PostMessage(WM_OXCALENDAR_CLOSE, 0, 0);
    CWnd::OnCaptureChanged(pWnd);
}

LRESULT COXCalendarPopup::OnSettingChange(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    LoadCalendarNames();
    return 0;
}

void COXCalendarPopup::PostNcDestroy()
{
    // Runs once the window and its children are gone, so no control still uses the font, and
    // m_font is free for another CreatePopup.
    m_font.DeleteObject();
    CWnd::PostNcDestroy();
}
