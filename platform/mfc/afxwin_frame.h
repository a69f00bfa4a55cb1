// afxwin_frame.h - frame windows of the MFC-compatible layer: CFrameWnd (here used as a child
// window that lays out its control bars and its pane), and the two MDI frame classes as far as
// the toolkit asks them. Included through afxwin.h after the controls.
#pragma once
#include "afxwin_wnd.h"

class CControlBar;

// Framework messages of the bar layout and the status text.
#define WM_SIZEPARENT 0x0361       // lParam = AFX_SIZEPARENTPARAMS*: a bar takes its side
#define WM_POPMESSAGESTRING 0x0375 // wParam = string id: back to the idle text

// Ids of the frame's own children.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDS_IDLEMESSAGE 0xE001

// RepositionBars: lay out (reposDefault), only measure what is left (reposQuery), or lay out
// inside the rectangle given less the borders (reposExtra).
enum
{
    reposDefault = 0,
    reposQuery = 1,
    reposExtra = 2
};

// What WM_SIZEPARENT carries: the rectangle still free, the deferred positions, and the total
// size the bars take (filled while measuring).
struct AFX_SIZEPARENTPARAMS
{
    HDWP hDWP;
    RECT rect;
    SIZE sizeTotal;
    BOOL bStretch;
};

class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);

    // Lays the control bars out along the client edges and gives the pane (AFX_IDW_PANE_FIRST)
    // what remains.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    BOOL IsFrameWnd() const override;
    // The text of a command's status prompt: its string resource up to the first '\n'.
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    // The fly-by text last set through WM_SETMESSAGESTRING (also shown in a status bar child).
    const CString& GetMessageText() const { return m_strMessageText; }
    UINT GetLastMessageId() const { return m_nIDLastMessage; }
    // Floating and docking of bars come with the docking framework; a frame without it keeps every
    // bar where it is.
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    virtual CFrameWnd* GetActiveFrame() { return this; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

    CRect m_rectBorder; // space that RecalcLayout keeps free inside the client area
    BOOL m_bInRecalcLayout;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);

    CString m_strMessageText;
    UINT m_nIDLastMessage;

    DECLARE_MESSAGE_MAP()
};

// The MDI frame: only what the toolkit reads of it (its client window and the active child).
class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    // The active MDI child; pbMaximized receives whether it is maximised.
    class CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
    HWND m_hWndMDIClient;
};

class CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    CMDIFrameWnd* GetMDIFrame() const;
};
