#pragma once
// COXCalendarPopup: the drop-down month calendar of COXCalendar. A borderless popup with a title
// row (month and year between two scroll arrows), a row of day initials, six weeks of days and the
// "Today" and "None" buttons. PickDate shows it beside its calendar and runs its own message loop
// while it holds the mouse capture, so the caller gets the picked date back as from a dialog.
#include <afxwin.h>
#include <afxdisp.h>

#define OXCALENDARPOPUP_TODAY_ID 100
#define OXCALENDARPOPUP_NONE_ID 101
#define OXCALENDARPOPUP_TITLE_ID 102
#define IDS_OXCALENDAR_TODAY 26854
#define IDS_OXCALENDAR_NONE 26855
// Posted to the popup to end PickDate's loop; wParam is the result.
#define WM_OXCALENDAR_CLOSE (WM_USER + 10)
#define OXCALENDARPOPUP_TIMER_ID 0
#define OXCALENDARPOPUP_TIMER_PERIOD 200

class COXCalendarPopup : public CWnd
{
public:
    COXCalendarPopup();
    ~COXCalendarPopup() override;

    // Creates the hidden popup; the owner calendar lends its font.
    BOOL CreatePopup(CWnd* pOwner);
    // Shows the popup under (or above) rectOwner (screen coordinates) and runs until the user picks
    // a day or a button (TRUE, the date then holds the pick, null for "None") or cancels (FALSE).
    BOOL PickDate(COleDateTime& date, const COleDateTime& dateLowest, const COleDateTime& dateHighest,
                  const CRect& rectOwner);

    // The caption loaded for "None" (also what the calendar shows for a null date).
    CString GetNoneCaption() const { return m_sNone; }
    CString GetTodayCaption() const { return m_sToday; }
    int GetFirstDayOfWeek() const { return m_nFirstDayOfWeek; }
    COleDateTime GetShownMonth() const { return m_dateShownMonth; }
    COleDateTime GetHighlightedDate() const { return m_dateHighlighted; }
    COleDateTime GetToday() const { return m_dateToday; }
    CRect GetGridRect() const { return m_rectGrid; }
    CRect GetLeftArrowRect() const { return m_rectLeftArrow; }
    CRect GetRightArrowRect() const { return m_rectRightArrow; }
    CSize GetCellSize() const { return CSize(m_nCellWidth, m_nCellHeight); }
    CButton& GetTodayButton() { return m_btnToday; }
    CButton& GetNoneButton() { return m_btnNone; }
    CButton& GetTitleButton() { return m_btnTitle; }

    // The first date of the grid of the month holding `month`: the first of the month moved back
    // to the first day of the week (0 Monday ... 6 Sunday), a whole week back when the first is
    // that day, so that the grid always opens with days of the previous month.
    static COleDateTime FirstVisibleDate(const COleDateTime& month, int nFirstDayOfWeek);
    // Last day of the previous month and first day of the next one.
    static COleDateTime PreviousMonth(const COleDateTime& month);
    static COleDateTime NextMonth(const COleDateTime& month);
    // The date cut to whole days (null and invalid dates are kept as they are).
    static COleDateTime WholeDays(const COleDateTime& date);
    // Monday-first index (0 ... 6) of a valid date's weekday.
    static int DayIndex(const COleDateTime& date);

    COleDateTime GetFirstVisibleDate() const { return FirstVisibleDate(m_dateShownMonth, m_nFirstDayOfWeek); }
    // Whether the grid of the month holding `month` overlaps the range.
    BOOL CanShowMonth(const COleDateTime& month) const;
    // Index of the day cell under a client point within the range, or -1.
    int HitTestCell(CPoint point) const;
    CRect GetCellRect(int nIndex) const;

protected:
    void CalcLayout();
    CRect ButtonRect(CButton& button) const;
    BOOL IsInRange(const COleDateTime& date) const;
    // The cell index of a visible date, or -1.
    int CellIndexOf(const COleDateTime& date) const;
    void SetHighlight(const COleDateTime& date);
    // Steps the shown month back (1) or forward (2) when that month can be shown.
    BOOL StepMonth(int nDirection);
    void InvalidateGridBand();
    void StopAutoRepeat();
    // Removes closing messages left in the queue (a lost capture posts one after the loop ended).
    void DropCloseMessages();

    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

    int m_nTrackingMode; // 0 none, 1 "Today" pressed, 2 "None" pressed, 3 picking in the grid
    CButton m_btnTitle;
    CString m_sNone;
    CButton m_btnNone;
    CRect m_rectGrid;
    CString m_sToday;
    CButton m_btnToday;
    int m_nWidth;
    int m_nHeight;
    int m_nCellWidth;
    int m_nCellHeight;
    CFont m_font;
    CRect m_rectRightArrow;
    CRect m_rectLeftArrow;
    COleDateTime m_dateResult;
    COleDateTime m_dateToday;
    COleDateTime m_dateHighlighted;
    COleDateTime m_dateHighest;
    COleDateTime m_dateLowest;
    COleDateTime m_dateShownMonth;
    int m_nScrollDirection; // 0 none, 1 previous month, 2 next month (auto-repeat running)
    int m_nFirstDayOfWeek;  // 0 Monday ... 6 Sunday
};
