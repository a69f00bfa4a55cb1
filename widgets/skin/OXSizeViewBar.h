#pragma once
// COXSizeViewBar: the sizable bar that holds the view of a docked MDI child while the child itself
// is hidden. COXSizeBarWrapper is the small window ("MDIChildWndDockWrapper") that carries the view
// while the bar is docked and passes activation, clicks and hit tests on to the bar.
#include "widgets/skin/OXSizeCtrlBar.h"

class COXMDIChildWndSizeDock;
class COXSizeViewBar;

class COXSizeBarWrapper : public CWnd
{
public:
    COXSizeBarWrapper();

    BOOL Create(COXSizeViewBar* pBar);
    // Takes the window in over the bar's client area (creating itself first when needed; a failure
    // throws CMemoryException).
    void Attach(COXSizeViewBar* pBar, CWnd* pWnd);
    // Gives the window back to the bar and hides.
    void Detach();
    BOOL IsDestroying() const { return m_bDestroying; }

    COXSizeViewBar* m_pBar;
    CWnd* m_pWrappedWnd;
    BOOL m_bDestroying;

protected:
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    DECLARE_MESSAGE_MAP()
};

class COXSizeViewBar : public COXSizeControlBar
{
    DECLARE_DYNAMIC(COXSizeViewBar)
public:
    COXSizeViewBar();

    // Moves the owner's active view into the bar and docks the bar on a side (dwSide a
    // CBRS_ALIGN_ value; the owner's dock style decides when it does not allow that side).
    BOOL DockChild(COXMDIChildWndSizeDock* pOwner, DWORD dwSide, BOOL bUseLastPos);
    // Gives the view back to the owner and shows the owner again (with bHideBar the bar hides).
    BOOL UndockChild(BOOL bHideBar);
    // Whether the view's document lets the owner close.
    BOOL CanClose();

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    // The bar's menu commands (the dock item) that the bar does not handle go to its MDI child.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnLayoutChanged(int cx, int cy, BOOL bUndocked, int nChanged) override;
    // While its child is docked the bar holds the child's view: asked for the view's frame
    // (AfxGetViewFrameMessage), it names the child, so that the view's document closes the child
    // (and the bar with it), never the frame the bar lies in.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    COXMDIChildWndSizeDock* GetOwnerChild() const { return m_pOwner; }
    CWnd* GetView() const { return m_pView; }
    COXSizeBarWrapper* GetWrapper() { return &m_wrapper; }
    BOOL IsDestroying() const { return m_bDestroying; }
    BOOL WasChildMaximized() const { return m_bChildWasMaximized; }

protected:
    // The owner's window exists and the owner is docked.
    BOOL IsOwnerDocked() const;
    // The owner is the active MDI child; its maximised state goes to m_bChildWasMaximized.
    BOOL IsOwnerActive();

    COXMDIChildWndSizeDock* m_pOwner;
    CWnd* m_pView;
    COXSizeBarWrapper m_wrapper;
    BOOL m_bChildWasMaximized;
    BOOL m_bDestroying;

    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnAppendBarMenu(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnBarActivate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
