#pragma once
// CProfileMenuListCtrl: one list of the profile menu. Rows of two kinds, category rows (icon,
// name, arrow) and profile rows (icon, bold title, wrapped description), drawn with GDI+ into an
// off-screen canvas. The highlighted row follows a 50 ms hover, a click or the arrow keys; the
// list tells its parent with WM_PROFILE_LIST_HOT, WM_PROFILE_SELECTED (a click on a row),
// WM_NOTIFY and the WM_KILLFOCUS it forwards.
#include <afxwin.h>
#include <afxtempl.h>
#include <windows.h>
#include <gdiplus.h>
#include <functional>
#include <memory>

#include "editor/Carvan.h"
#include "editor/GDIPlusImage.h"
#include "resources/ProfileMenuIds.h"

// Row kinds.
enum
{
    HTMLLIST_KIND_NONE = 2, // a row not yet given a kind
    HTMLLIST_KIND_CATEGORY = 4,
    HTMLLIST_KIND_PROFILE = 5,
};

// WM_NOTIFY codes the list sends its parent (record: NMHTMLLIST).
enum
{
    HTMLLIST_NOTIFY_HOT = 1,      // the highlighted row changed (index -1: a click on no row)
    HTMLLIST_NOTIFY_CLICK = 2,    // a left click starts
    HTMLLIST_NOTIFY_RCLICK = 3,   // right button down
    HTMLLIST_NOTIFY_DBLCLICK = 4, // left double click
};

// One row; the list owns it.
struct HTMLLIST_ITEM
{
    int m_nIndex = -1;
    int m_nHeight = 0;
    int m_nKind = HTMLLIST_KIND_NONE;
    CString m_strDescription; // profile rows: the long description
    CString m_strText;        // the category name or the profile's short description
    int m_lData = 0;
    RECT m_rcItem = {0, 0, 0, 0}; // client coordinates, written at every paint
    BOOL m_bChecked = FALSE;
    BOOL m_bFixedHeight = FALSE; // given at insertion, never recomputed
    int m_nIcon = 0;
};

// The record of the list's WM_NOTIFY; row -1 and an empty text for codes 2 to 4.
struct NMHTMLLIST
{
    NMHDR hdr;
    int nItemNo;
    CString sItemText;
    int lItemData;
    BOOL bChecked;
};

// What a description fills when laid out in a box: its height and the number of lines.
struct HtmlListTextExtent
{
    float height;
    int lines;
};
// Measures a description laid out in a box of (width, height) pixels.
using HtmlListMeasurer = std::function<HtmlListTextExtent(const CString& text, float width, float height)>;

class CProfileMenuListCtrl : public CWnd
{
public:
    CProfileMenuListCtrl();
    ~CProfileMenuListCtrl() override;

    // Registers the class (double clicks, no cursor, brush or icon) and creates the child window;
    // FALSE when the window cannot be created (nothing is loaded then).
    BOOL Create(CWnd* pParent, RECT rect, UINT nID, DWORD dwStyle);
    // height 0: measured (and re-measured on size changes); otherwise fixed.
    int InsertItem(CString strText, CString strDescription, int nIcon, int nKind, int nHeight);
    void DeleteAllItems();
    void EnsureVisible(int nIndex);
    RECT GetItemRect(int nIndex) const;
    int CalcItemHeight(const CString& strDescription, int nKind, int nIcon, int nClientWidth);
    // Draws one row at (x, y), width x height pixels.
    virtual void DrawItem(Gdiplus::Graphics* pGraphics, int x, int y, int nWidth, int nHeight, HTMLLIST_ITEM* pItem,
                          BOOL bSelected);
    // Paints the whole list into a device context (WM_PAINT and WM_PRINTCLIENT).
    void Paint(CDC* pDC);

    int GetItemCount() const { return (int)m_items.GetCount(); }
    const HTMLLIST_ITEM* GetItem(int nIndex) const;
    int GetSelected() const { return m_nSelected; }
    void SetSelected(int nRow) { m_nSelected = nRow; }
    int GetHoverRow() const { return m_nHoverRow; }
    BOOL IsHoverTimerRunning() const { return m_nHoverTimer != 0; }
    int GetTotalHeight() const { return m_nTotalHeight; }
    // How descriptions are measured; empty: GDI+ with the text font on the window's DC.
    void SetMeasurer(HtmlListMeasurer measurer) { m_measurer = std::move(measurer); }

    // Row heights of profile rows: the description's height plus the title line, two pixels
    // more for exactly two lines, never less than the icon needs.
    static int ProfileRowHeight(HtmlListTextExtent extent);

protected:
    afx_msg void OnPaint();
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    HTMLLIST_ITEM* RowAt(int nPosition) const;
    void RecalcItems();
    void UpdateScrollRange();
    void InvalidateSelectedRow();
    void KillHoverTimer();
    void NotifyParent(UINT nCode, int nRow);
    void SendToParent(UINT message, LPARAM lParam);
    HtmlListTextExtent MeasureDescription(const CString& strText, float width, float height);

    CList<HTMLLIST_ITEM*, HTMLLIST_ITEM*> m_items;
    CMap<int, int, HTMLLIST_ITEM*, HTMLLIST_ITEM*> m_itemMap;
    int m_nNextIndex;
    int m_nCtrlId;
    int m_nTotalHeight;
    int m_nClientWidth;
    int m_nClientHeight;
    // GDI+ objects exist from Create on (GDI+ runs by then).
    std::unique_ptr<Gdiplus::FontFamily> m_fontFamily;
    std::unique_ptr<Gdiplus::Font> m_fontText;
    std::unique_ptr<Gdiplus::Font> m_fontTitle;
    std::unique_ptr<Gdiplus::Pen> m_penBorder;
    int m_nSelected;
    int m_nHoverRow;
    UINT_PTR m_nHoverTimer;
    CGDIPlusImage m_categoryIcons[PROFILE_CATEGORY_ICON_COUNT];
    CGDIPlusImage m_profileIcons[PROFILE_ICON_COUNT];
    CGDIPlusImage m_arrowImage;
    CCarvan m_canvas;
    HtmlListMeasurer m_measurer;
};
