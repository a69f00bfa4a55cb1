#pragma once
// The scroll bars, the sheet tabs and the hint window of the grid.
#include "UGSection.h"

// What both scroll bars share: thumb tips enabled at creation, the popup menu on a right press
// and help for the current cell, reported with the bar's section code.
class CUGScrollBarBase : public CScrollBar, public CUGSectionLink
{
public:
    explicit CUGScrollBarBase(int section) : m_section(section) {}

protected:
    // The hint with the column or row the thumb reached, placed beside the thumb.
    void ShowThumbTip(const CString& text);
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

    int m_section;
};

class CUGVScroll : public CUGScrollBarBase
{
public:
    CUGVScroll();
    BOOL CreateSection(CWnd* parent);
    // Range and position from the sheet's rows, their heights and the top row: the page is the
    // rows the view shows at the range's end, so that the end is the largest top row. Above 1000
    // scrolling rows the bar works in thousandths of the row range.
    void Update();
    void OnScroll(UINT code, UINT pos);

private:
    double m_scale = 1.0;        // rows to bar positions
    double m_inverseScale = 1.0; // bar positions to rows
    long m_lastMaxTopRow = -2;
    long m_lastRows = -2;
    long m_lastRowHeightChanges = -1;
    int m_lastMode = -2;
    long m_lastLockedRows = -2;
    long m_trackedRow = 0;
};

class CUGHScroll : public CUGScrollBarBase
{
public:
    CUGHScroll();
    BOOL CreateSection(CWnd* parent);
    void Update();
    void OnScroll(UINT code, UINT pos);

private:
    int m_lastMaxLeftCol = -1;
    int m_lastLockedCols = -1;
    int m_trackedCol = 0;
};

// The sheet tabs: a strip of up to 64 tabs with two scroll arrows at its left and a resize grip
// at its right edge.
class CUGTab : public CWnd, public CUGSectionLink
{
public:
    enum
    {
        MaxTabs = 64,
        ArrowBarId = 100,
    };
    CUGTab();
    BOOL CreateSection(CWnd* parent);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    virtual void SetTabWidth(int width);
    virtual void Update()
    {
        if (m_hWnd)
        {
            Invalidate(FALSE);
            UpdateWindow();
        }
    }
    // Appends a tab; 1 when the strip already holds its 64 tabs.
    int AddTab(LPCTSTR label, long id, COLORREF textColor = RGB(0, 0, 0), COLORREF backColor = RGB(255, 255, 255));
    int GetTabCount() const { return m_count; }
    int GetCurrentTab() const { return m_current; }
    int GetScrollOffset() const { return m_offset; }
    void SetScrollOffset(int offset) { m_offset = offset; }
    int GetTabLeft(int index) const;
    int GetArrowWidth() const { return m_arrowWidth; }
    // Paints the strip (tabs, current tab, resize grip, arrow-area edge) into a device context
    // whose origin is the strip's top left.
    void DrawTabs(CDC* dc);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg LRESULT OnHelpHitTest(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnHelpInfo(HELPINFO* info);
    DECLARE_MESSAGE_MAP()

private:
    int TabAt(int x) const;
    void RecalcLargestOffset();

    CScrollBar m_arrows;
    CFont m_tabFont;
    CFont* m_font = nullptr;
    CString m_labels[MaxTabs];
    int m_widths[MaxTabs] = {};
    long m_ids[MaxTabs] = {};
    COLORREF m_textColors[MaxTabs] = {};
    COLORREF m_backColors[MaxTabs] = {};
    COLORREF m_currentTextColors[MaxTabs] = {};
    COLORREF m_currentBackColors[MaxTabs] = {};
    int m_count = 0;
    int m_offset = 0;
    int m_largestOffset = 0;
    int m_current = 0;
    int m_arrowWidth = 0;
    BOOL m_hot = 0;
    BOOL m_resizing = 0;
};

// Hint placement bits, relative to the point the hint is placed at.
enum
{
    UG_HINT_ALIGNRIGHT = 0x2,
    UG_HINT_ALIGNCENTER = 0x4,
    UG_HINT_ALIGNBOTTOM = 0x10,
    UG_HINT_ALIGNVCENTER = 0x20,
};

// A borderless top-level pop-up that shows one line of text, kept within the control.
class CUGHint : public CWnd
{
public:
    BOOL Create(CWnd* owner, HBRUSH brush = NULL);
    void SetText(LPCTSTR text, BOOL redraw = TRUE)
    {
        m_text = text;
        if (redraw && m_hWnd) Invalidate();
    }
    const CString& GetText() const { return m_text; }
    void SetPlacement(int flags) { m_placement = flags; }
    void SetTextColor(COLORREF colour) { m_textColor = colour; }
    void SetBackColor(COLORREF colour) { m_backColor = colour; }
    void SetFont(CFont* font) { m_font = font; }
    void MoveHintWindow(int x, int y, int width);
    void Hide();
    void Show();
    CUGCtrl* m_ctrl = nullptr;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString m_text;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_backColor = RGB(0xFF, 0xFF, 0xE0); // 0xE0FFFF: pale yellow
    int m_placement = 1;
    CFont* m_font = nullptr;
    int m_lineHeight = 0;
};
