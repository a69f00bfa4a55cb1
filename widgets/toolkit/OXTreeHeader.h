#pragma once
// COXTreeHeader: the column header of the multi-column tree. A click on a column sorts the tree by
// it, the sorted column shows the direction's glyph, a divider double-click sizes the column to its
// contents, and the header repaints when the mouse enters or leaves it (hot tracking).
#include "widgets/toolkit/OXUxTheme.h"

#include <afxcmn.h>

class COXTreeCtrl;

class COXTreeHeader : public CHeaderCtrl
{
    DECLARE_DYNCREATE(COXTreeHeader)
public:
    COXTreeHeader();
    ~COXTreeHeader() override;

    BOOL SetSortColumn(int nColumn, int nDirection);
    int GetSortColumn() const { return m_nSortCol; }
    int GetSortDirection() const { return m_nSortOrder; }
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The process-wide mouse hook (tests look at it).
    static HHOOK GetMouseHook() { return s_hMouseHook; }

protected:
    void PreSubclassWindow() override;
    COXTreeCtrl* GetTree() const;
    void DrawThemed(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct, HTHEME hTheme);
    void DrawClassic(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct);

    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    int m_nSortCol;
    int m_nSortOrder;
    BOOL m_bLButtonDown;
    COXUxTheme m_theme;

private:
    static LRESULT CALLBACK MouseHookProc(int nCode, WPARAM wParam, LPARAM lParam);
    static COXTreeHeader* HeaderOf(HWND hWnd);

    // Counted in this header until it is destroyed: the hook stays while any counted header lives.
    BOOL m_bCounted;
    static HHOOK s_hMouseHook;
    static HWND s_hWndLast;
    static int s_nHeaders;
};
