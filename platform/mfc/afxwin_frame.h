// afxwin_frame.h - frame windows of the MFC-compatible layer: CFrameWnd (a main window or a child
// window that lays out its control bars and its pane or view), and the MDI frame and child.
// Included through afxwin.h after the controls.
#pragma once
#include "afxwin_wnd.h"
#include "afxcoll.h"
#include <vector>

class CControlBar;
class CDockBar;
class CView;
class CDocument;
class CMiniDockFrameWnd;

// Framework messages of the bar layout and the status text.
#define WM_SIZEPARENT 0x0361       // lParam = AFX_SIZEPARENTPARAMS*: a bar takes its side
#define WM_POPMESSAGESTRING 0x0375 // wParam = string id: back to the idle text
#define WM_FLOATSTATUS 0x036D      // wParam = FS_ flags: a frame tells its floating windows its state

// What WM_FLOATSTATUS tells a floating window.
#define FS_SHOW 0x01
#define FS_HIDE 0x02
#define FS_ACTIVATE 0x04
#define FS_DEACTIVATE 0x08
#define FS_ENABLE 0x10
#define FS_DISABLE 0x20
#define FS_SYNCACTIVE 0x40

// Frame styles (low word of the window style): the document title in the frame's caption, before
// the frame title instead of after it, and a floating frame sized to its bars.
#define FWS_ADDTOTITLE 0x8000L
#define FWS_PREFIXTITLE 0x4000L
#define FWS_SNAPTOBARS 0x2000L

// Help on a command: wParam 0, lParam the help context (0: the frame finds one).
#define WM_COMMANDHELP 0x0365
#define HID_BASE_COMMAND 0x00010000UL

// Framework commands of frames and their menus.
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
// The lock-key indicators of a status bar, kept up to date by the frame.
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_INDICATOR_OVR 0xE704
#define ID_INDICATOR_REC 0xE705
#define ID_INDICATOR_KANA 0xE706
// The MDI client numbers the Window menu's child items from here.
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// Mini frame styles (low word of the window style): keep the caption active with the owner, size on
// the four sides only (no corners), sizable frame, move by any border, no system menu on the caption.
#define MFS_SYNCACTIVE 0x0100L
#define MFS_4THICKFRAME 0x0200L
#define MFS_THICKFRAME 0x0400L
#define MFS_MOVEFRAME 0x0800L
#define MFS_BLOCKSYSMENU 0x1000L

// Ids of the frame's own children.
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDS_IDLEMESSAGE 0xE001
#define AFX_IDS_HIDE 0xF011
// The dock bars a frame creates for docking (EnableDocking) and the one inside a floating frame.
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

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
    // The control bar child (a bar, a dock bar) of that id, also inside dock bars.
    CControlBar* GetControlBar(UINT nID);
    // Shows or hides a bar (a floating bar's frame with it when it is its last visible bar); the
    // layout follows at once or, with bDelay, at the next idle time.
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    virtual CFrameWnd* GetActiveFrame() { return this; }

    // Documents and views: the frame's active view receives commands first; the caption shows the
    // frame title with the active document's title (and the window number) when FWS_ADDTOTITLE.
    // LoadFrame takes menu, accelerators and title from one resource id and makes the view named
    // by the create context.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR lpszDocName);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    virtual HACCEL GetDefaultAccelerator();
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR lpszTitle) { m_strTitle = lpszTitle; }
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The command a tracked menu has selected (0 when none).
    BOOL IsTracking() const { return m_nIDTracking != 0; }

    // Set while the print preview runs: called before the frame closes, which it may refuse.
    BOOL(CALLBACK* m_lpfnCloseProc)(CFrameWnd* pFrameWnd);
    int m_nWindow;        // the window number on its document (0: the only window)
    HMENU m_hMenuDefault; // the menu when no document's menu applies
    HACCEL m_hAccelTable; // translated for the frame's keyboard messages
    CView* m_pViewActive;

    // Docking: EnableDocking gives the frame a dock bar on each side named in dwDockStyle
    // (CBRS_ALIGN_ bits); a bar then docks into one of them, floats in a mini dock frame of
    // m_pFloatingFrameClass, or moves between the two with its dock context.
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = NULL);
    // Docks a bar back where it left its place-holder in the dock bar, else as DockControlBar.
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect = NULL);
    // Floats a bar in a floating frame whose window's top-left corner is at the screen point.
    void FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle = 0x2000L /* CBRS_ALIGN_TOP */);
    // The CBRS_ALIGN_ side of the first dock bar (of the sides in dwDockStyle) that the screen
    // rectangle touches, 0 for none.
    DWORD CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar = NULL);
    // A new floating frame (hidden) of m_pFloatingFrameClass; throws a resource exception on failure.
    CMiniDockFrameWnd* CreateFloatingFrame(DWORD dwStyle);
    // The layout runs at the next idle time (WM_IDLEUPDATECMDUI).
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    // Sends WM_FLOATSTATUS to the floating frames this frame owns.
    void NotifyFloatingWindows(DWORD dwFlags);
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0) override;

    CPtrList m_listControlBars;           // every control bar of the frame, dock bars included
    CRuntimeClass* m_pFloatingFrameClass; // what FloatControlBar creates (CMiniDockFrameWnd by default)
    UINT m_nIdleFlags;                    // idleLayout: a layout waits for the idle time
    enum
    {
        idleMenu = 1,
        idleTitle = 2,
        idleNotify = 4,
        idleLayout = 8
    };

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void PostNcDestroy() override;

    CRect m_rectBorder; // space that RecalcLayout keeps free inside the client area
    BOOL m_bInRecalcLayout;

protected:
    // The dock bar EnableDocking creates for a side; a frame that docks into dock bars of another
    // class overrides it.
    virtual CDockBar* CreateDockBar();

    // The client: the view of the create context.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // What LoadFrame takes from its resource id: the title (the string's first field) and a window
    // class with the resource's icon, an arrow and the window colour, which it returns.
    LPCTSTR LoadFrameTitleAndClass(UINT nIDResource);
    // The end of closing a frame that shows the document: an auto-deleting document whose views all
    // lie in this frame closes with it, otherwise the document hears of the close; then the window
    // goes.
    void CloseFrameOfDocument(CDocument* pDocument);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnClose();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);

    CString m_strMessageText;
    UINT m_nIDLastMessage;
    CString m_strTitle; // the frame's part of the caption
    UINT m_nIDTracking; // the command of the menu item under selection

    DECLARE_MESSAGE_MAP()
};

// A frame with a small caption (a tool window) for floating windows. MFS_MOVEFRAME makes every
// border move the window (it then has no sizing frame), MFS_4THICKFRAME sizes on the four sides
// only, MFS_SYNCACTIVE keeps the caption active while the owner is.
class CMiniFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMiniFrameWnd)
public:
    CMiniFrameWnd();
    BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd = NULL,
                UINT nID = 0);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd = NULL, UINT nID = 0);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);

    BOOL m_bSyncActive; // the caption's active look as the owner last told it

    DECLARE_MESSAGE_MAP()
};

// The frame objects of this thread, in construction order: the idle pass updates the floating
// ones besides the main window.
std::vector<CFrameWnd*>& AFXAPI AfxThreadFrames();

class CMDIChildWnd;

// The MDI frame: an MDI client window (AFX_IDW_PANE_FIRST) for the child frames, whose active
// child sees the frame's commands and keys first and gives the frame its menu and title.
class CMDIFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();

    // The active MDI child; pbMaximized receives whether it is maximised. Both are virtual here,
    // unlike MFC: a frame that keeps an active child outside the MDI client (a docked one) answers
    // everything that asks, the frame's own routing and the children's activation included.
    virtual CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
    virtual void MDIActivate(CWnd* pWndActivate);
    void MDINext() { ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
    void MDIMaximize(CWnd* pWnd) { ::SendMessageW(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)pWnd->m_hWnd, 0); }
    void MDIRestore(CWnd* pWnd) { ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)pWnd->m_hWnd, 0); }
    void MDICascade() { ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
    void MDITile(int nType) { ::SendMessageW(m_hWndMDIClient, WM_MDITILE, nType, 0); }
    void MDIIconArrange() { ::SendMessageW(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
    CMenu* MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu);
    // The popup of the menu that holds the Window commands (where the MDI client lists children).
    virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    CFrameWnd* GetActiveFrame() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;

    HWND m_hWndMDIClient;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg void OnDestroy();
    afx_msg void OnWindowNew();
    afx_msg BOOL OnMDIWindowCmd(UINT nID);
    afx_msg void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

// An MDI child frame: made through WM_MDICREATE, activated, maximised and destroyed through its
// MDI client; its menu and accelerators come from its document template.
class CMDIChildWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                        DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                        CMDIFrameWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    BOOL LoadFrame(UINT nIDResource,
                   DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override;
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIDestroy() { ::SendMessageW(GetParent()->m_hWnd, WM_MDIDESTROY, (WPARAM)m_hWnd, 0); }
    void MDIActivate() { ::SendMessageW(GetParent()->m_hWnd, WM_MDIACTIVATE, (WPARAM)m_hWnd, 0); }
    void MDIMaximize() { ::SendMessageW(GetParent()->m_hWnd, WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0); }
    void MDIRestore() { ::SendMessageW(GetParent()->m_hWnd, WM_MDIRESTORE, (WPARAM)m_hWnd, 0); }

    BOOL DestroyWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    HACCEL GetDefaultAccelerator() override;
    virtual void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);
    using CFrameWnd::OnUpdateFrameMenu;

    HMENU m_hMenuShared; // the frame's menu while this child is active

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg LRESULT OnMDIActivateMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    DECLARE_MESSAGE_MAP()
};

// Ends a combo box's dropped list or another window's mode before a click goes elsewhere.
void AFXAPI AfxCancelModes(HWND hWndRcvr);
