#pragma once
// A text cell with a note: a red corner marks a cell with a label, and hovering over the cell shows
// the label in a yellow pop-up beside it until the pointer leaves the cell.
#include "UGCellType.h"

// The note pop-up: a multi-line edit that paints its text on a pale yellow ground and fits its
// height to the text.
class CUGNoteTypeEWnd : public CEdit
{
public:
    CUGNoteTypeEWnd() = default;
    ~CUGNoteTypeEWnd() override;
    void AutoSize();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT createStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnPaint();
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    afx_msg void OnUpdate();
    DECLARE_MESSAGE_MAP()

    CBrush m_brush;
    CFont m_font;
};

class CUGNoteType : public CUGCellType
{
public:
    CUGNoteType();
    ~CUGNoteType() override;
    CUGNoteType(const CUGNoteType&) = delete;
    CUGNoteType& operator=(const CUGNoteType&) = delete;

    LPCTSTR GetName() override;
    LPCUGID GetTypeId() override;
    BOOL OnMouseMove(int col, long row, POINT* point, UINT flags) override;
    void Draw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
    void OnKillFocus(int col, long row, CUGCell* cell) override;
    void OnViewMoved(int col, long row, CUGCell* cell) override;

    CUGNoteTypeEWnd* GetPopup() { return &m_popup; }

    // Hover timer of the pop-up window.
    enum
    {
        kTimerId = 100,
        kTimerPeriod = 200,
        kPopupId = 300
    };

protected:
    UINT_PTR m_timerId = 0;
    BOOL m_popupCreated = 0;
    CUGNoteTypeEWnd m_popup;
    int m_width = 150;
    int m_height = 130;
};
