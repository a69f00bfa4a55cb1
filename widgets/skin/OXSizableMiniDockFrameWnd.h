#pragma once
// COXSizableMiniDockFrameWnd: the floating frame of sizable bars. Its size is the bar's float size,
// its system menu is reduced to what a floating tool window needs ("&Hide" for Close), its
// non-client area is painted by the mini-frame skin, and its caption starts the live drag when the
// main window asks for it. Ordinary toolbars float in it too, as fixed-size bars.
#include <afxext.h>

class COXMiniFrameSkin;
class COXMDIChildWndSizeDock;

class COXSizableMiniDockFrameWnd : public CMiniDockFrameWnd
{
    DECLARE_DYNCREATE(COXSizableMiniDockFrameWnd)
public:
    COXSizableMiniDockFrameWnd();
    ~COXSizableMiniDockFrameWnd() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // A sizable bar's frame keeps its own size and lays the bar out in it.
    void RecalcLayout(BOOL bNotify = TRUE) override;

    COXMiniFrameSkin* GetMiniFrameSkin();
    // 1 for an ordinary frame, 2 for a sizable bar's; determined once.
    int InitFrameKind();
    int GetFrameKind() const { return m_nFrameKind; }
    // The framework's handling that the Classic skin keeps.
    BOOL FrameworkNcActivate(BOOL bActive);
    LRESULT FrameworkNcPaint();
    // The default processing of the message being handled.
    LRESULT FrameworkDefault() { return Default(); }
    // The bar the frame hosts (the first of its dock bar), NULL when none.
    CControlBar* GetHostedBar() const;
    // The MDI child of a hosted view bar, NULL when the frame hosts none or its window is gone.
    COXMDIChildWndSizeDock* GetViewBarChild() const;

protected:
    BOOL m_bClosing;
    int m_nFrameKind;
    COXMiniFrameSkin* m_pOwnSkin;

    // The border each of the bar's CBRS_BORDER_ sides adds to its float size.
    static CSize BorderExtra(DWORD dwBarStyle);
    void TrackSystemMenu(CPoint ptScreen);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnClose();
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnNcPaint();
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);

    DECLARE_MESSAGE_MAP()
};
