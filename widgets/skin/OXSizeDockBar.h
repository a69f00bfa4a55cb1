#pragma once
// COXSizeDockBar: the dock bar of frames that dock sizable control bars and cool toolbars. Sizable
// bars share a row's length in proportion to their sizes with an 8-pixel gap between two of them;
// one bar of a row can be expanded while the others collapse to 21 pixels; sizable bars can stack
// as tabs of a strip along the dock bar's bottom; toolbars and sizable bars keep out of each
// other's dock bars and a menu bar takes a row of its own.
#include <afxext.h>
#include <vector>

class COXSizeControlBar;
class COXSizeDockBar;

// Metrics of a row's visible bars from a start index to the row's end.
struct OXDOCKROWMETRICS
{
    int nSizableLength; // total length of the sizable bars
    int nOtherLength;   // total length of the other bars, plus the gaps between sizable bars
    int nMaxCross;      // largest cross size of all bars
    int nMaxOtherCross; // largest cross size of the other bars
    int nSizableCount;  // number of sizable bars
    int nVisibleCount;  // number of visible bars
    int nTotalLength;   // total length
    int nMaxMinTrackHeight;
    int nMaxMinTrackWidth;
};

// The tab strip of a dock bar: one tab per stacked sizable bar (its title, the bar as item data).
class COXDockTabStrip : public CWnd
{
    DECLARE_DYNAMIC(COXDockTabStrip)
public:
    explicit COXDockTabStrip(COXSizeDockBar* pDockBar = NULL);
    BOOL Create(COXSizeDockBar* pDockBar);

    int FindTab(CControlBar* pBar) const;
    // -1 outside the dock bar's bottom 48 pixels, else the tab under the screen point (0 on none).
    int HitTestTab(CPoint ptScreen, CControlBar* pBar) const;
    void MoveTab(int nFrom, int nTo, CPoint ptScreen);
    CControlBar* GetTabBar(int nIndex) const;
    COXSizeControlBar* ShowSelectedTab();
    void RemoveTab(CControlBar* pBar);
    void AddTab(CControlBar* pBar, int nIndex, BOOL bShowSelected);
    int GetTabCount() const;
    int GetCurSel() const;

    COXSizeControlBar* m_pLastSelectedBar;
    COXSizeDockBar* m_pDockBar;

protected:
    afx_msg BOOL OnSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class COXSizeDockBar : public CDockBar
{
    DECLARE_DYNAMIC(COXSizeDockBar)
public:
    COXSizeDockBar();
    ~COXSizeDockBar() override;

    static COXSizeDockBar* FindDockBarAtPoint(int x, int y, CControlBar* pBar);
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
    BOOL IsHorizontal() const;
    static CControlBar* GetBarAt(int nIndex, const CPtrArray& arrBars);
    CControlBar* GetFirstDockedBar() const;
    void CalcRowMetrics(int nStart, OXDOCKROWMETRICS& metrics, const CPtrArray& arrBars);
    BOOL DistributeRow(int nStart, int nExtra, const CPtrArray& arrBars);
    void RebalanceRow(CControlBar* pBar);
    int GetLayoutSignature() const;
    int GetRowEnd(const CRect& rect);
    int CountOtherBarsInRow(CControlBar* pBar, const CRect& rect);
    int CountAlignedBars(CControlBar* pBar);
    void ExpandBar(COXSizeControlBar* pBar, BOOL bExpand);
    int GetRowLimitX(CControlBar* pBar, int y, int x);
    int GetRowLimitY(CControlBar* pBar, int x, int y);
    CPoint AdjustInsertPoint(CControlBar* pBar, const CRect& rect);
    int CountOtherSizableBars(CControlBar* pBar);
    COXSizeControlBar* FindOtherSizableBar(CControlBar* pBar);
    CControlBar* FindOtherCoolToolBar(CControlBar* pBar);
    int GetTabStripHeight() const;
    void PositionTabStrip();

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    // Set to 0 by a finished docking drag: the row layout then keeps the drop positions once more.
    int m_nDragState;
    COXDockTabStrip m_wndTabStrip;

    static BOOL IsSizable(CControlBar* pBar);
    static BOOL IsGapped(CControlBar* pBar);

protected:
    CRect PlaceDroppedBar(CControlBar* pBar, const CRect& rect, int& nPos) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnNcPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);

    // The gaps between two neighbouring sizable bars of a row: splitters the skin paints and the
    // mouse drags to share the two bars' length anew.
    struct Splitter
    {
        CRect rect; // client coordinates
        short nOrientation;
        CControlBar* pBefore;
        CControlBar* pAfter;
    };
    std::vector<Splitter> GetSplitters();
    // The splitter under a client point, -1 for none.
    int SplitterAt(CPoint point);
    void DrawSplitters(CDC* pDC);
    // The length of a sizable bar along the dock bar, and setting it as the bar's remembered size.
    int GetBarLength(CControlBar* pBar) const;
    void SetBarLength(CControlBar* pBar, int nLength);
    void EndSplitterDrag();

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);

    // The splitter being dragged: its two bars, the press point and their lengths at the press.
    CControlBar* m_pSplitBefore;
    CControlBar* m_pSplitAfter;
    CPoint m_ptSplitPress;
    int m_nSplitBefore;
    int m_nSplitAfter;

    DECLARE_MESSAGE_MAP()
};
