// afxpriv.h - docking of the MFC-compatible layer: the dock bar (a control bar that holds other
// bars in rows), the dock context (a bar's drag, resize and toggle between docked and floating)
// and the floating mini dock frame. Included through afxext.h.
#pragma once
#include "afxext.h"

// Room the framework's bars overlap by: each docked bar starts this much before its row.
#define AFX_CX_BORDER2 2
#define AFX_CY_BORDER2 2

// A control bar that holds docked bars. m_arrBars keeps them in rows: index 0 is NULL and each row
// ends with a NULL; an entry below 0x10000 is the place-holder (dialog id) a floated bar left so
// that it can come back to its row.
class CDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);
    ~CDockBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);

    // Docks a bar here: at the screen rectangle when one is given (into the row it falls in),
    // else as a new last row.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
    // Docks a bar at its place-holder when it left one here, else as DockControlBar.
    void ReDockControlBar(CControlBar* pBar, LPCRECT lpRect = NULL);
    // Takes a bar out (not at nPosExclude); nAddPlaceHolder 1 leaves its place-holder. An emptied
    // floating dock bar closes its frame; one with only hidden bars left hides it.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);
    // Index of the bar (or of its place-holder when pBar is a place-holder id), -1 when absent.
    int FindBar(CControlBar* pBar, int nPosExclude = -1);
    // Inserts the bar into the row that holds ptMid (client coordinates), ordered by rect.left, or
    // as a new row above, between or below the rows; returns its index.
    int Insert(CControlBar* pBar, CRect rect, CPoint ptMid);
    // The bar at an index, NULL for row ends and place-holders.
    CControlBar* GetDockedControlBar(int nPos) const;
    int GetDockedCount() const;
    int GetDockedVisibleCount() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    void DoPaint(CDC* pDC) override;
    BOOL IsDockBar() const override { return TRUE; }

    BOOL m_bFloating;    // the dock bar of a floating frame
    CPtrArray m_arrBars; // rows of bars, see above
    BOOL m_bLayoutQuery; // the frame only measures: nothing moves
    CRect m_rectLayout;  // the rectangle of the last layout

    // A bar window taken away from this dock bar without the dock bar's knowledge (its window is
    // being destroyed): forget it, touching no other window.
    void ForgetBar(CControlBar* pBar);

protected:
    // The common part of DockControlBar and ReDockControlBar: nPlaceHolder is the index of the
    // bar's place-holder to take, -1 for none.
    void DockAt(CControlBar* pBar, LPCRECT lpRect, int nPlaceHolder);
    // Puts a bar dropped at a rectangle (client coordinates) into the array and returns the window
    // rectangle it takes; nPos receives its index. A dock bar with rules of its own for rows and
    // places overrides it.
    virtual CRect PlaceDroppedBar(CControlBar* pBar, const CRect& rect, int& nPos);
    static BOOL IsBarEntry(void* pEntry) { return pEntry != NULL && (UINT_PTR)pEntry >= 0x10000; }

    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();

    DECLARE_MESSAGE_MAP()
};

// A bar's move between docked and floating: the rubber-band drag (StartDrag), sizing of a floating
// bar by its frame's border (StartResize) and the switch on a double click (ToggleDocking).
class CDockContext
{
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();

    virtual void StartDrag(CPoint pt);
    virtual void StartResize(int nHitTest, CPoint pt);
    virtual void ToggleDocking();

    // Drag state (screen coordinates).
    CPoint m_ptLast;
    CRect m_rectLast;
    CSize m_sizeLast;
    BOOL m_bDitherLast;
    CRect m_rectDragHorz, m_rectDragVert;           // the bar docked horizontally, vertically
    CRect m_rectFrameDragHorz, m_rectFrameDragVert; // its floating frame
    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwDockStyle;     // the bar's dock style at the drag's start
    DWORD m_dwOverDockStyle; // the side under the drag, 0 for floating
    DWORD m_dwStyle;         // the bar's CBRS_ALIGN_ bits at the drag's start
    BOOL m_bFlip;            // Shift: float in the other orientation
    BOOL m_bForceFrame;      // Ctrl: never dock
    CDC* m_pDC;              // the desktop's DC while a drag runs
    BOOL m_bDragging;
    int m_nHitTest; // the border a resize moves

    // Where the bar last floated and was last docked (dock bar id, rectangle in its client area).
    CPoint m_ptMRUFloatPos;
    UINT m_uMRUDockID;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle;

protected:
    void InitLoop();
    void CancelLoop();
    BOOL Track();
    void Move(CPoint pt);
    void EndDrag();
    void Stretch(CPoint pt);
    void EndResize();
    void OnKey(int nChar, BOOL bDown);
    void UpdateState(BOOL* pFlag, BOOL bNewValue);
    DWORD CanDock();
    CDockBar* GetDockBar(DWORD dwOverDockStyle);
    void DrawFocusRect(BOOL bRemoveRect = FALSE);

    CRect m_rectResize;  // the floating frame's rectangle when a resize started
    int m_nResizeLength; // the bar's length the resize shows, -1 before the first move
};

// The floating frame of docked bars: a mini frame holding one floating dock bar.
class CMiniDockFrameWnd : public CMiniFrameWnd
{
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();
    // A hidden floating frame owned by pParent whose dock bar has dwBarStyle's alignment.
    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    // Sizes the frame to its dock bar's bars; the caption takes the dock bar's text.
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // A member of its frame: it must not delete itself.
    CDockBar m_wndDockBar;

protected:
    // The first bar of the dock bar, NULL when it holds none.
    CControlBar* GetFirstBar() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

    DECLARE_MESSAGE_MAP()
};
