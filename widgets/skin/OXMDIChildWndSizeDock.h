#pragma once
// COXMDIChildWndSizeDock: an MDI child that the user can dock into its MDI docking frame as a
// sizable bar and back ("Dock window" in its system and context menus). Docked, its active view
// lives in its view bar and the child itself stays hidden.
#include "widgets/skin/OXSizeViewBar.h"

class COXMDIChildWndSizeDock : public CMDIChildWnd
{
    DECLARE_DYNCREATE(COXMDIChildWndSizeDock)
public:
    COXMDIChildWndSizeDock();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL DestroyWindow() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CMDIFrameWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override;

    // The dock item, appended to a context menu and (after a separator) to the system menu.
    virtual void AppendContextMenuItems(HMENU hMenu);
    virtual void AppendSystemMenuItems(CMenu* pMenu);

    // Docks (bDock) or undocks the child; FALSE outside an MDI docking frame.
    BOOL SetDocked(BOOL bDock, DWORD dwSide = CBRS_ALIGN_TOP, BOOL bUseLastPos = FALSE);
    void ToggleDocking();
    BOOL IsDocked() const { return m_bDocked; }
    BOOL IsInSizeDockFrame() const;
    // The active MDI child as the frame sees it (a docked one included); NULL when its window is gone.
    CMDIChildWnd* GetActiveChild(BOOL* pbMaximized = NULL) const;
    void MDIMaximize();
    void MDIRestore();
    BOOL IsDestroying() const { return m_bDestroying; }
    const CString& GetDockItemText() const { return m_strDockItem; }
    COXSizeViewBar* GetViewBar() { return &m_wndViewBar; }

    COXSizeViewBar m_wndViewBar;
    BOOL m_bDocked;
    CString m_strDockItem;
    DWORD m_dwDockStyle;
    BOOL m_bDestroying;

protected:
    afx_msg void OnClose();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnStyleChanging(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The dock command: its id is the value of the registered message "_DOCK_MDICHILD_".
UINT OXDockCommandId();
// The string of the dock item.
#define IDS_OX_DOCK_WINDOW 26965
