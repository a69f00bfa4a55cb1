#pragma once
// COXCalendar: a date field. A child edit box shows the date as text (abbreviated day name and
// the date), a drop-down button is painted at its right end while the edit box has the focus, and
// a click on it opens the month popup. The date is kept as a possibly null COleDateTime within a
// range; the edit box's notifications reach the calendar's parent under the calendar's id.
#include <afxwin.h>
#include <afxdisp.h>
#include "OXCalendarPopup.h"

#define OXCALENDAR_EDIT_ID 100

class COXCalendar : public CWnd
{
public:
    COXCalendar();
    ~COXCalendar() override;

    // Creates the edit box and the popup; runs by itself when a window is subclassed, and is
    // called by whoever creates the window through this object.
    BOOL InitializeCalendar();
    // The date parsed from the edit box text (from its first digit on); null when it has none.
    COleDateTime GetDate();
    // FALSE for an invalid bound or a lowest date after the highest; a null bound is no bound.
    BOOL SetDateRange(const COleDateTime& dateLowest, const COleDateTime& dateHighest);
    void GetDateRange(COleDateTime& dateLowest, COleDateTime& dateHighest) const
    {
        dateLowest = m_dateLowest;
        dateHighest = m_dateHighest;
    }
    void ShowDropButton(BOOL bShow);
    BOOL IsDropButtonShown() const { return m_bButtonShown; }
    // Moves a valid date outside the range onto the nearer bound.
    void ClampDate();
    // The date held now, without reading the edit box.
    COleDateTime GetCurrentDate() const { return m_date; }
    void SetCurrentDate(const COleDateTime& date) { m_date = date; }
    CEdit& GetEdit() { return m_edit; }
    COXCalendarPopup& GetPopup() { return m_popup; }
    CRect GetButtonRect() const;

    using CWnd::CreateEx;
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL) override;

    // Added virtual operations, in slot order.
    virtual void GetDateText(CString& sText);
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

protected:
    void PreSubclassWindow() override;
    void PostNcDestroy() override;
    void NotifyParent(UINT nCode);

    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnEditSetFocus();
    afx_msg void OnEditKillFocus();
    afx_msg void OnEditChange();
    afx_msg void OnEditUpdate();
    afx_msg void OnClose();
    afx_msg LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CEdit m_edit;
    CFont m_font;
    COleDateTime m_date;
    COleDateTime m_dateHighest;
    COleDateTime m_dateLowest;
    COXCalendarPopup m_popup;
    HCURSOR m_hCursor;
    BOOL m_bButtonShown;
    int m_nButtonWidth;

private:
    // PreSubclassWindow also runs while this object creates its own window; only a window
    // subclassed from outside initialises itself there.
    BOOL m_bCreating;
};
