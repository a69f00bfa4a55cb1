#pragma once
// COXMDIFrameWndSizeDock: an MDI frame whose children can dock as sizable bars and whose sizable
// bars can float as MDI windows. A docked child is no MDI window of the MDI client any more, so the
// frame keeps the active docked child itself: everything that asks for the active child (commands,
// keys, menus, titles, help) asks the frame's MDIGetActive.
// COXMDIFloatWnd: the MDI window a sizable bar floats in, holding a floating dock bar with the one
// bar.
#include "widgets/skin/OXMDIChildWndSizeDock.h"

class COXMDIFrameWndSizeDock : public CMDIFrameWnd
{
    DECLARE_DYNCREATE(COXMDIFrameWndSizeDock)
public:
    COXMDIFrameWndSizeDock();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    // The active docked child when there is one (never maximised), else the MDI client's; NULL
    // when that window no longer exists. The MDI frame's routing of commands, keys and menus and
    // its active frame go through it.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const override;
    void MDIActivate(CWnd* pWnd) override;
    BOOL IsDockedChild(CWnd* pWnd) const;
    void SetActiveDockedChild(CWnd* pWnd);
    BOOL IsActiveMaximized() const;
    // Tells the children which of them is active and makes the active child's view the frame's.
    void RefreshDockedActivation();
    void UndockAllChildren();
    // A bar floats as an MDI window at the screen point (kept inside the MDI client), or goes from
    // its MDI window back to a floating mini frame.
    void FloatBarAsMDIWindow(COXSizeControlBar* pBar, CPoint point, DWORD dwStyle, BOOL bShow);
    void FloatBarInMiniFrame(COXSizeControlBar* pBar, CPoint point, DWORD dwStyle);

    COXSizeControlBar* m_pActiveBar;
    CMDIChildWnd* m_pActiveDockedChild;
    BOOL m_bClosing;
    BOOL m_bLiveDrag;

protected:
    HWND m_hWndActiveDocked; // the active docked child's window when it was set

    afx_msg void OnDestroy();
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg void OnClose();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnWindowNew();
    afx_msg LRESULT OnQueryLiveDrag(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class COXMDIFloatWnd : public COXMDIChildWndSizeDock
{
    DECLARE_DYNCREATE(COXMDIFloatWnd)
public:
    COXMDIFloatWnd();

    virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
    using COXMDIChildWndSizeDock::Create;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // A float window never offers the dock item.
    void AppendContextMenuItems(HMENU hMenu) override;
    void AppendSystemMenuItems(CMenu* pMenu) override;

    CDockBar m_wndDockBar;

protected:
    // The bar the window hosts: the dock bar's first.
    CControlBar* GetHostedBar() const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnClose();
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    DECLARE_MESSAGE_MAP()
};
