/*
 * Keeps a date as text in a child edit box and as a value in m_date, and moves it between the two.
 * Reading goes through GetDate, which parses the edit text, then ClampDate, which pulls the value
 * into the range; GetDateText formats it for writing back. This round runs when the edit box loses
 * the focus, and around the popup when the calendar itself is clicked. The edit box's
 * notifications are re-sent to the parent, and its focus changes also show or hide the button.
 */
#include "OXCalendar.h"
#include "OXGlobals.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(COXCalendar, CWnd)
    ON_WM_SETFOCUS()
    ON_WM_PAINT()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_EN_SETFOCUS(OXCALENDAR_EDIT_ID, &COXCalendar::OnEditSetFocus)
    ON_EN_KILLFOCUS(OXCALENDAR_EDIT_ID, &COXCalendar::OnEditKillFocus)
    ON_EN_CHANGE(OXCALENDAR_EDIT_ID, &COXCalendar::OnEditChange)
    ON_EN_UPDATE(OXCALENDAR_EDIT_ID, &COXCalendar::OnEditUpdate)
    ON_WM_CLOSE()
    ON_MESSAGE(WM_SETTINGCHANGE, &COXCalendar::OnSettingChange)
    ON_MESSAGE(WM_GETFONT, &COXCalendar::OnGetFont)
END_MESSAGE_MAP()

const AFX_MSGMAP* COXCalendar::GetBaseMessageMap() const { return CWnd::GetThisMessageMap(); }

COXCalendar::COXCalendar()
    : m_dateHighest(9999, 12, 31, 0, 0, 0), m_dateLowest(100, 1, 1, 0, 0, 0), m_hCursor(NULL), m_bButtonShown(FALSE),
      m_nButtonWidth(0), m_bCreating(FALSE)
{
    m_date.SetStatus(COleDateTime::null);
    OXEnsureCalendarNames();
}

COXCalendar::~COXCalendar()
{
    if (m_popup.GetSafeHwnd() != NULL) m_popup.DestroyWindow();
    m_font.DeleteObject();
    if (m_edit.GetSafeHwnd() != NULL) m_edit.DestroyWindow();
}

BOOL COXCalendar::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                           int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // MFC attaches the new window inside CWnd::CreateEx, so PreSubclassWindow runs during this
    // call. The flag makes it skip the set-up, and the caller runs InitializeCalendar after the
    // return.
    m_bCreating = TRUE;
    const BOOL bResult = CWnd::CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight,
                                        hWndParent, nIDorHMenu, lpParam);
    m_bCreating = FALSE;
    return bResult;
}

void COXCalendar::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    if (!m_bCreating) InitializeCalendar();
}

BOOL COXCalendar::InitializeCalendar()
{
    CRect rectClient;
    GetClientRect(&rectClient);
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rectClient, this, OXCALENDAR_EDIT_ID))
        return FALSE;

    CWnd* pParent = GetParent();
    CFont* pParentFont = pParent != NULL ? pParent->GetFont() : NULL;
    LOGFONT lf;
    // The calendar makes its own font from the parent's description, so its lifetime does not hang
    // on the parent's object. A parent without a font leaves the edit box with its default one.
    if (pParentFont != NULL && pParentFont->GetLogFont(&lf) != 0)
    {
        m_font.DeleteObject();
        if (m_font.CreateFontIndirect(&lf))
        {
            SetFont(&m_font);
            m_edit.SetFont(&m_font, TRUE);
        }
    }
    m_nButtonWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    m_hCursor = ::LoadCursor(NULL, IDC_ARROW);
    return m_popup.CreatePopup(this);
}

COleDateTime COXCalendar::GetDate()
{
    if (m_edit.GetSafeHwnd() != NULL)
    {
        // The old date is dropped first, so text that cannot be parsed yields null. This also
        // replaces a date given to SetCurrentDate unless the text agrees. Without an edit window
        // the held date is returned unchanged.
        m_date.SetStatus(COleDateTime::null);
        CString sText;
        m_edit.GetWindowText(sText);
        // Skips the day name that GetDateText puts in front: in "Mon 5/6/2024" the first digit is
        // at index 4, and "5/6/2024" is parsed by the user's locale.
        const int nFirstDigit = sText.FindOneOf(_T("0123456789"));
        if (nFirstDigit >= 0)
        {
            COleDateTime parsed;
            if (parsed.ParseDateTime(sText.Mid(nFirstDigit), 0, LANG_USER_DEFAULT) &&
                parsed.GetStatus() == COleDateTime::valid)
                m_date = parsed;
        }
    }
    return m_date;
}

BOOL COXCalendar::SetDateRange(const COleDateTime& dateLowest, const COleDateTime& dateHighest)
{
    const BOOL bLowestValid = dateLowest.GetStatus() == COleDateTime::valid;
    const BOOL bHighestValid = dateHighest.GetStatus() == COleDateTime::valid;
    // A refused call leaves the old range in place. An accepted one does not touch m_date, which
    // stays as it is until ClampDate runs.
    if ((!bLowestValid && dateLowest.GetStatus() != COleDateTime::null) ||
        (!bHighestValid && dateHighest.GetStatus() != COleDateTime::null))
        return FALSE;
    if (bLowestValid && bHighestValid && dateLowest > dateHighest) return FALSE;
    m_dateLowest = dateLowest;
    m_dateHighest = dateHighest;
    return TRUE;
}

void COXCalendar::GetDateText(CString& sText)
{
    if (m_date.GetStatus() != COleDateTime::valid)
    {
        sText = m_popup.GetNoneCaption();
        return;
    }
    // A locale may have given fewer names than seven: then the date stands alone.
    CArray<CString, LPCTSTR>& days = OXDayNames();
    const int nDay = COXCalendarPopup::DayIndex(m_date);
    sText.Empty();
    if (nDay < days.GetSize()) sText = days[nDay] + _T(" ");
    sText += m_date.Format(0, LANG_USER_DEFAULT);
}

void COXCalendar::ShowDropButton(BOOL bShow)
{
    m_bButtonShown = bShow;
    if (m_edit.GetSafeHwnd() != NULL)
    {
        CRect rect;
        GetClientRect(&rect);
        // With a client width of 120 and a button width of 17 the edit box covers 0 to 103. The
        // strip left free is GetButtonRect, where clicks reach the calendar and not its child. The
        // maximum prevents a negative width in a narrow window.
        if (bShow) rect.right = std::max(rect.left, rect.right - static_cast<LONG>(m_nButtonWidth));
        m_edit.MoveWindow(&rect);
    }
    Invalidate();
}

void COXCalendar::ClampDate()
{
    if (m_date.GetStatus() != COleDateTime::valid) return;
    // The comparison includes the time of day: with a highest date of 31 December at 0:00, 15:00
    // on that day becomes 0:00.
    if (m_dateLowest.GetStatus() == COleDateTime::valid && m_date < m_dateLowest)
        m_date = m_dateLowest;
    else if (m_dateHighest.GetStatus() == COleDateTime::valid && m_date > m_dateHighest)
        m_date = m_dateHighest;
}

CRect COXCalendar::GetButtonRect() const
{
    CRect rect;
    GetClientRect(&rect);
    rect.left = std::max(rect.left, rect.right - static_cast<LONG>(m_nButtonWidth));
    return rect;
}

void COXCalendar::NotifyParent(UINT nCode)
{
    CWnd* pParent = GetParent();
    // The parent has handled the notification by the time this returns.
    if (pParent != NULL)
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- messages ------------------------------------------------------------------------------------

void COXCalendar::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    if (m_edit.GetSafeHwnd() != NULL) m_edit.SetFocus();
}

void COXCalendar::OnPaint()
{
    CPaintDC dc(this);
    if (m_bButtonShown)
    {
        CRect rect = GetButtonRect();
        dc.DrawFrameControl(&rect, DFC_SCROLL, DFCS_SCROLLDOWN);
    }
}

BOOL COXCalendar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The edit box's cursor messages can also arrive here through its default handling; the test
    // on pWnd leaves them their own cursor.
    if (pWnd == this && nHitTest == HTCLIENT && m_hCursor != NULL)
    {
        ::SetCursor(m_hCursor);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void COXCalendar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Typed text is read and clamped first, so the popup starts from what the edit box shows.
    GetDate();
    ClampDate();
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    if (m_popup.PickDate(m_date, m_dateLowest, m_dateHighest, rectWindow))
    {
        CString sText;
        GetDateText(sText);
        m_edit.SetWindowText(sText);
    }
    // OnSetFocus hands the focus on to the edit box.
    SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
}

void COXCalendar::OnEditSetFocus()
{
    NotifyParent(EN_SETFOCUS);
    ShowDropButton(TRUE);
}

void COXCalendar::OnEditKillFocus()
{
    // The text is normalised before EN_KILLFOCUS goes out, so the parent then reads the clamped
    // date. Rewriting it sends the parent EN_UPDATE and EN_CHANGE first. Text that gives no date
    // stays as typed.
    GetDate();
    ClampDate();
    if (m_date.GetStatus() == COleDateTime::valid)
    {
        CString sText;
        GetDateText(sText);
        m_edit.SetWindowText(sText);
    }
    NotifyParent(EN_KILLFOCUS);
    ShowDropButton(FALSE);
}

void COXCalendar::OnEditChange() { NotifyParent(EN_CHANGE); }

void COXCalendar::OnEditUpdate() { NotifyParent(EN_UPDATE); }

void COXCalendar::OnClose()
{
    // The default close destroys the edit box, so its text is read into m_date while it still
    // exists.
    GetDate();
    CWnd::OnClose();
}

LRESULT COXCalendar::OnSettingChange(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // Text already in the edit box keeps its old names until it is next rewritten.
    LoadCalendarNames();
    return 0;
}

LRESULT COXCalendar::OnGetFont(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    // The window class keeps no font of its own: the copy set on the calendar is the one the popup
    // asks for when it takes the calendar's font.
    return reinterpret_cast<LRESULT>(m_font.GetSafeHandle());
}

void COXCalendar::PostNcDestroy()
{
    if (m_popup.GetSafeHwnd() != NULL) m_popup.DestroyWindow();
    m_font.DeleteObject();
    CWnd::PostNcDestroy();
}
