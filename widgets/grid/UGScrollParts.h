#pragma once
// The scroll bars, the sheet tabs and the hint window of the grid.
#include "UGSection.h"

class CUGVScroll : public CScrollBar, public CUGSectionLink
{
public:
    BOOL CreateSection(CWnd* parent);
    // Range and position from the sheet's rows and top row.
    void Update();
    void OnScroll(UINT code, UINT pos);
};

class CUGHScroll : public CScrollBar, public CUGSectionLink
{
public:
    BOOL CreateSection(CWnd* parent);
    void Update();
    void OnScroll(UINT code, UINT pos);
};

class CUGTab : public CWnd, public CUGSectionLink
{
public:
    BOOL CreateSection(CWnd* parent);
    void Update()
    {
        if (m_hWnd)
        {
            Invalidate(FALSE);
            UpdateWindow();
        }
    }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};

// A borderless pop-up that shows a line of text beside the cursor.
class CUGHint : public CWnd
{
public:
    BOOL Create(CWnd* owner);
    void SetText(LPCTSTR text)
    {
        m_text = text;
        if (m_hWnd) Invalidate();
    }
    CUGCtrl* m_ctrl = nullptr;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString m_text;
};
