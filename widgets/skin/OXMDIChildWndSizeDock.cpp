// COXMDIChildWndSizeDock: the dockable MDI child.
#include "widgets/skin/OXMDIChildWndSizeDock.h"
#include "afxdocframe.h"
#include "widgets/skin/OXMDIFrameWndSizeDock.h"
#include "widgets/toolkit/OXGlobals.h"

// Runs an MDI child that can move its view into a bar and back, with one command id shared by the
// menus, the message map and OnSysCommand. SetDocked does the move through m_wndViewBar, and
// m_bDocked then decides whether the child may be shown, maximised or restored and whether its
// title is passed to the bar. Questions about the active child go to the MDI frame. Closing sets
// m_bDestroying first, which keeps a second close out while the bar and the window go.
UINT OXDockCommandId() { return OXDockMdiChildMessage(); }

IMPLEMENT_DYNCREATE(COXMDIChildWndSizeDock, CMDIChildWnd)

// The dock command's id is known only at run time: its entry gets it on the first call.
AFX_MSGMAP_WARNINGS_OFF
const AFX_MSGMAP* COXMDIChildWndSizeDock::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP* PASCAL COXMDIChildWndSizeDock::GetThisMessageMap()
{
    typedef COXMDIChildWndSizeDock ThisClass;
    typedef CMDIChildWnd TheBaseClass;
    // clang-format off
    static AFX_MSGMAP_ENTRY _messageEntries[] = {
        ON_WM_CLOSE()
        ON_WM_CONTEXTMENU()
        ON_WM_PARENTNOTIFY()
        ON_WM_SYSCOMMAND()
        ON_WM_NCRBUTTONDOWN()
        ON_WM_STYLECHANGING()
        ON_MESSAGE(WM_SETTEXT, &ThisClass::OnSetText)
        ON_COMMAND(0, &ThisClass::ToggleDocking)
        {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}
    };
    // clang-format on
    static const bool filled = []
    {
        // The static initialiser runs once, before the map is first handed out. The entry is found
        // by position: nine entries give index 7, the last one before the terminator, so the
        // ON_COMMAND line must stay there when handlers are added.
        const UINT nID = LOWORD(OXDockCommandId());
        AFX_MSGMAP_ENTRY& entry = _messageEntries[sizeof(_messageEntries) / sizeof(_messageEntries[0]) - 2];
        entry.nID = nID;
        entry.nLastID = nID;
        return true;
    }();
    (void)filled;
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};
    return &messageMap;
}
AFX_MSGMAP_WARNINGS_ON

COXMDIChildWndSizeDock::COXMDIChildWndSizeDock() : m_bDocked(FALSE), m_dwDockStyle(CBRS_ALIGN_ANY), m_bDestroying(FALSE)
{
    if (!m_strDockItem.LoadString(IDS_OX_DOCK_WINDOW)) m_strDockItem.Empty();
}

BOOL COXMDIChildWndSizeDock::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL COXMDIChildWndSizeDock::IsInSizeDockFrame() const
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    return pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(COXMDIFrameWndSizeDock));
}

CMDIChildWnd* COXMDIChildWndSizeDock::GetActiveChild(BOOL* pbMaximized) const
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    CMDIChildWnd* pChild = NULL;
    if (pbMaximized != NULL) *pbMaximized = FALSE;
    if (pFrame == NULL) return NULL;
    // A docking frame answers with its own active child (the call is virtual).
    pChild = pFrame->MDIGetActive(pbMaximized);
    if (pChild != NULL && !::IsWindow(pChild->m_hWnd)) pChild = NULL;
    return pChild;
}

BOOL COXMDIChildWndSizeDock::SetDocked(BOOL bDock, DWORD dwSide, BOOL bUseLastPos)
{
    if (!IsInSizeDockFrame()) return FALSE;
    // Both values are reduced to true or false, so 2 and 1 both mean docked. Asking for the state
    // the child is already in succeeds and moves nothing.
    if ((m_bDocked != FALSE) == (bDock != FALSE)) return TRUE;
    const BOOL bResult = bDock ? m_wndViewBar.DockChild(this, dwSide, bUseLastPos) : m_wndViewBar.UndockChild(TRUE);
    RecalcLayout(TRUE);
    m_bDocked = bDock;
    return bResult;
}

// Reached from the message map for the context menu and from OnSysCommand for the system menu. The
// side matters when docking only.
void COXMDIChildWndSizeDock::ToggleDocking() { SetDocked(!m_bDocked, CBRS_ALIGN_TOP, FALSE); }

void COXMDIChildWndSizeDock::MDIMaximize()
{
    if (!m_bDocked) CMDIChildWnd::MDIMaximize();
}

void COXMDIChildWndSizeDock::MDIRestore()
{
    if (!m_bDocked) CMDIChildWnd::MDIRestore();
}

void COXMDIChildWndSizeDock::AppendContextMenuItems(HMENU hMenu)
{
    ::AppendMenuW(hMenu, MF_STRING | (m_bDocked ? MF_CHECKED : 0), OXDockCommandId(), m_strDockItem);
}

void COXMDIChildWndSizeDock::AppendSystemMenuItems(CMenu* pMenu)
{
    pMenu->AppendMenu(MF_SEPARATOR);
    AppendContextMenuItems(pMenu->GetSafeHmenu());
}

BOOL COXMDIChildWndSizeDock::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                                    CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    // A new child in a docking frame is activated through that frame's MDIActivate.
    if (!CMDIChildWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, pContext)) return FALSE;
    // GetSystemMenu(FALSE) gives this window's own copy, so the added items show on no other
    // window. It is NULL for a child without a system menu. The append is a virtual call, through
    // which a derived window can leave the items out.
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != NULL) AppendSystemMenuItems(pSysMenu);
    return TRUE;
}

BOOL COXMDIChildWndSizeDock::DestroyWindow()
{
    if (m_hWnd == NULL) return FALSE;
    // Set before the bar goes, so that a WM_CLOSE arriving during the teardown returns early in
    // OnClose.
    m_bDestroying = TRUE;
    if (m_wndViewBar.m_hWnd != NULL && ::IsWindow(m_wndViewBar.m_hWnd) && !m_wndViewBar.IsDestroying())
        m_wndViewBar.DestroyWindow();
    CMDIFrameWnd* pFrameWnd = GetMDIFrame();
    HWND hWndFrame = pFrameWnd != NULL ? pFrameWnd->m_hWnd : NULL;
    if (hWndFrame == NULL) return CWnd::DestroyWindow();
    // The frame's caption stays as it is while the child goes, and is brought up to date after.
    const LONG lStyle = ::GetWindowLongW(hWndFrame, GWL_STYLE);
    ::SetWindowLongW(hWndFrame, GWL_STYLE, lStyle & ~FWS_ADDTOTITLE);
    pFrameWnd->SetActiveView(NULL, TRUE);
    // The frame object deletes itself along with its window, so nothing after this call may touch
    // a member; the rest works with locals.
    MDIDestroy();
    if (::IsWindow(hWndFrame))
    {
        ::SetWindowLongW(hWndFrame, GWL_STYLE, lStyle);
        pFrameWnd->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

void COXMDIChildWndSizeDock::OnClose()
{
    // The close procedure is asked first and can stop the close before any state changes.
    if (m_lpfnCloseProc != NULL && !(*m_lpfnCloseProc)(this)) return;
    if (m_bDestroying) return;
    m_bDestroying = TRUE;
    CDocument* pDocument = GetActiveDocument();
    if (pDocument != NULL && !pDocument->CanCloseFrame(this))
    {
        // The document refused, so the flag is taken back; otherwise no later close would get past
        // the test above.
        m_bDestroying = FALSE;
        return;
    }
    CloseFrameOfDocument(pDocument);
}

void COXMDIChildWndSizeDock::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // The MDI frame's title is brought up to date even when this child's own title is left alone
    // below.
    if (pFrame != NULL) pFrame->OnUpdateFrameTitle(bAddToTitle);
    if ((GetStyle() & FWS_ADDTOTITLE) == 0 || !bAddToTitle) return;
    CDocument* pDocument = GetActiveDocument();
    if (pDocument == NULL) return;
    wchar_t szText[516];
    // A document titled Report in its second window gives Report:2.
    if (m_nWindow > 0)
        ::_snwprintf(szText, 516, L"%s:%d", pDocument->GetTitle().GetString(), m_nWindow);
    else
        ::_snwprintf(szText, 516, L"%s", pDocument->GetTitle().GetString());
    // _snwprintf writes no terminator when the text fills the buffer, so longer titles are cut at
    // 515 characters here.
    szText[515] = L'\0';
    AfxSetWindowText(m_hWnd, szText);
    // AfxSetWindowText sends nothing when the text is unchanged, so the bar cannot rely on
    // OnSetText passing the title on.
    if (m_bDocked && m_wndViewBar.m_hWnd != NULL) AfxSetWindowText(m_wndViewBar.m_hWnd, szText);
}

LRESULT COXMDIChildWndSizeDock::OnSetText(WPARAM wParam, LPARAM lParam)
{
    if (m_bDocked && m_wndViewBar.m_hWnd != NULL && ::IsWindow(m_wndViewBar.m_hWnd))
        m_wndViewBar.SendMessage(WM_SETTEXT, wParam, lParam);
    return Default();
}

void COXMDIChildWndSizeDock::OnStyleChanging(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
{
    // A docked child stays hidden: its view lives in the bar.
    if (nStyleType == GWL_STYLE && m_bDocked) lpStyleStruct->styleNew &= ~WS_VISIBLE;
    Default();
}

void COXMDIChildWndSizeDock::OnParentNotify(UINT message, LPARAM lParam)
{
    if (LOWORD(message) != WM_DESTROY) return;
    // A view that goes is no longer the active view of the child or of its frame.
    CWnd* pWnd = CWnd::FromHandlePermanent((HWND)lParam);
    // Child windows without a permanent CWnd object are skipped, and so are preview views.
    if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CView)) && !pWnd->IsKindOf(RUNTIME_CLASS(CPreviewView)))
    {
        SetActiveView(NULL, TRUE);
        CMDIFrameWnd* pFrame = GetMDIFrame();
        if (pFrame != NULL) pFrame->SetActiveView(NULL, TRUE);
    }
}

void COXMDIChildWndSizeDock::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Items in the system menu arrive as WM_SYSCOMMAND and so miss the ON_COMMAND entry.
    if (nID == OXDockCommandId())
    {
        ToggleDocking();
        return;
    }
    CMDIChildWnd::OnSysCommand(nID, lParam);
}

void COXMDIChildWndSizeDock::OnNcRButtonDown(UINT nHitTest, CPoint point)
{
    Default();
    // With a system menu the default handling already offers a menu on the caption. The point is
    // in screen coordinates, as TrackPopupMenu wants it.
    if (nHitTest == HTCAPTION && !(GetStyle() & WS_SYSMENU)) OnContextMenu(this, point);
}

void COXMDIChildWndSizeDock::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    // The menu is built anew each time, so its check mark shows the present state.
    AppendContextMenuItems(menu.m_hMenu);
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
}
