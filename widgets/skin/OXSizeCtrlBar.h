#pragma once
// COXSizeControlBar: the resizable docking window. A control bar that remembers three sizes
// (floating, docked at the top or bottom, docked at the left or right), draws a caption with its
// title, a close button and an expand button in its non-client area through its dock-bar skin,
// offers a small context menu, and moves either with the rubber band of its drag-dock context or,
// when the main window asks for it (WM_OX_QUERYLIVEDRAG), live: the bar itself docks and floats
// while the mouse moves.
#include <afxext.h>

class COXDockbarSkin;
class COXDockTabStrip;

// Bar styles given to the constructor.
#define OXSCB_DESTROY_ON_CLOSE 0x0001
#define OXSCB_FRAME_CLEANUP 0x0002
#define OXSCB_CONTEXT_MENU 0x0004
#define OXSCB_MDI_FLOAT_ITEM 0x0010
#define OXSCB_NO_CAPTION 0x0020
#define OXSCB_NO_CLOSE_BUTTON 0x0040
#define OXSCB_NO_EXPAND_BUTTON 0x0080
#define OXSCB_NO_TITLE 0x0100
#define OXSCB_SOLID_CAPTION 0x0200

// Messages of the docking windows.
#define WM_OX_QUERYLIVEDRAG 0x045C  // to the main window: nonzero = bars move live
#define WM_OX_BARACTIVATE 0x80B6    // wParam = active, lParam = 3
#define WM_OX_APPENDBARMENU 0x80CC  // lParam = HMENU to fill with the bar's commands
#define WM_OX_INITFLOATFRAME 0x80CD // a bar's new floating frame sets itself up

// The bar's context-menu commands and the drag prompt (string resources of the same ids).
#define ID_OX_DRAG_PROMPT 26430
#define ID_OX_ALLOW_DOCKING 26431
#define ID_OX_HIDE_BAR 26432
#define ID_OX_MDI_FLOAT 26433

// Pressed-button values.
#define OXSCB_BUTTON_NONE (-1)
#define OXSCB_BUTTON_EXPAND (-2)
#define OXSCB_BUTTON_CLOSE (-3)

class COXSizeControlBar : public CControlBar
{
    DECLARE_DYNAMIC(COXSizeControlBar)
public:
    // No default: OXSCB_FRAME_CLEANUP lets DestroyFrameBars delete the bar, which only a bar made
    // with new may ask for.
    explicit COXSizeControlBar(int nStyle);
    ~COXSizeControlBar() override;

    // Creates the bar; CFrameWnd::rectDefault gives half the parent's width and a quarter of its
    // height.
    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTitle, UINT nID = 0xE810,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, const RECT& rect = CFrameWnd::rectDefault);
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = NULL) override;
    void EnableDocking(DWORD dwDockStyle);

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Added virtual operations.
    virtual BOOL CanExpand();
    virtual void DrawNonClient();
    virtual void OnLayoutChanged(int cx, int cy, BOOL bUndocked, int nChanged);
    virtual void DrawCaption(CDC* pDC);
    virtual void DrawCloseButton(CDC* pDC);
    virtual void DrawExpandButton(CDC* pDC);
    virtual const AFX_MSGMAP* GetBaseMessageMap() const;

    void SetActive(BOOL bActive, BOOL bDeactivateOthers);
    BOOL IsActive() const { return m_bActive; }
    COXDockbarSkin* GetDockbarSkin();
    void ShowBar(BOOL bShow);
    static void DestroyFrameBars(CWnd* pFrame);
    void SetDragOffset(int x, int y);
    COXDockTabStrip* GetTabStrip();
    void RecalcButtonRects();
    void RedrawButtons();
    int GetBarStyleEx() const { return m_nBarStyle; }
    BOOL IsExpanded() const { return m_bExpanded; }
    void SetExpanded(BOOL bExpanded);
    CPoint GetDragOffset() const { return m_ptDragOffset; }
    BOOL IsLiveDragging() const { return m_bLiveDragging; }
    // Starts the live drag from a floating frame's caption (the offset set by the caller).
    void BeginLiveDrag();

    CSize m_sizeFloat;
    CSize m_sizeHorz;
    CSize m_sizeVert;
    CSize m_sizeBeforeExpand;
    int m_nReserved1, m_nReserved2;
    DWORD m_dwSavedDockStyle;
    int m_nBarStyle;
    int m_nLastCx, m_nLastCy;
    int m_nLastUndocked;
    BOOL m_bLiveDragging;
    BOOL m_bDragPending;
    int m_nHiddenTabIndex;
    CRect m_rectCaption;
    CRect m_rectCloseBtn;
    CRect m_rectExpandBtn;
    CPoint m_ptDragOffset;
    BOOL m_bCaptionReserved;
    BOOL m_bClientFrame;
    int m_nPressedButton;
    BOOL m_bExpanded;
    BOOL m_bActive;
    CPoint m_ptPress;

protected:
    COXDockbarSkin* m_pOwnDockbarSkin;

    // The live move of one mouse position (screen coordinates); FALSE when the drag has to end.
    BOOL LiveMove(CPoint ptScreen, UINT nFlags);
    void EndLiveDrag();
    // The frame that docks the bar: the parent frame, the top-level one while floating.
    CFrameWnd* GetBarFrame() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnAllowDocking();
    afx_msg void OnHideBar();
    afx_msg void OnMDIFloat();
    afx_msg LRESULT OnAppendBarMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnInitFloatFrame(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
