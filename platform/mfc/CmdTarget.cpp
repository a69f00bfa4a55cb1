// Command targets: message-map lookup and command routing, command-UI updates.
#include "afxwin.h"
#include "WndThreadState.h"

#pragma GCC diagnostic ignored "-Wcast-function-type" // handlers are called through their stored type

// Routes commands, notifications and update requests to handlers listed in message maps, and lets
// the handlers change menu items and controls through CCmdUI. OnCmdMsg walks the maps of one
// object from its own class towards the root, and DispatchCmdMsg calls the entry it finds through
// the signature stored with it. CCmdUI::DoUpdate starts an update by sending itself through
// OnCmdMsg; the handler then calls back into Enable, SetCheck, SetRadio or SetText. A separate
// process-wide counter drives the wait cursor for both CCmdTarget and CWaitCursor.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() {}
CCmdTarget::~CCmdTarget() {}

// Root of the chain of maps: it has no base map, which ends the walk in OnCmdMsg, and its one
// entry is the AfxSig_end terminator that AfxFindMessageEntry needs to stop.
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}};
    static const AFX_MSGMAP messageMap = {NULL, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// The first match wins, so the order of entries matters where ID ranges overlap. Both ends are
// inclusive: nID 100 with nLastID 105 accepts 100 to 105.
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID)
{
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry)
    {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return NULL;
}

namespace
{

// The map stores handlers as one generic pointer type, so nSig alone tells how to cast pfn back
// and what pExtra points to. TRUE means handled; FALSE lets the caller route the command further.
BOOL DispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int nCode, AFX_PMSG pfn, void* pExtra, UINT_PTR nSig)
{
    switch (nSig)
    {
        case AfxSigCmd_v: (pTarget->*pfn)(); return TRUE;
        case AfxSigCmd_b: return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)()>(pfn))();
        case AfxSigCmd_RANGE: (pTarget->*reinterpret_cast<void (CCmdTarget::*)(UINT)>(pfn))(nID); return TRUE;
        case AfxSigCmd_EX: return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT)>(pfn))(nID);
        case AfxSigCmdUI:
        {
            CCmdUI* pCmdUI = static_cast<CCmdUI*>(pExtra);
            // Cleared before the call so that a value left by an earlier target cannot be taken
            // for this handler's answer.
            pCmdUI->m_bContinueRouting = FALSE;
            (pTarget->*reinterpret_cast<void (CCmdTarget::*)(CCmdUI*)>(pfn))(pCmdUI);
            // A handler that calls ContinueRouting lets the next target decide.
            return !pCmdUI->m_bContinueRouting;
        }
        case AfxSigNotify_v:
        {
            AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
            (pTarget->*reinterpret_cast<void (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR,
                                                                                      pNotify->pResult);
            return TRUE;
        }
        case AfxSigNotify_b:
        {
            AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
            return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)(NMHDR*, LRESULT*)>(pfn))(pNotify->pNMHDR,
                                                                                             pNotify->pResult);
        }
        case AfxSigNotify_RANGE:
        {
            AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
            (pTarget->*reinterpret_cast<void (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR,
                                                                                            pNotify->pResult);
            return TRUE;
        }
        case AfxSigNotify_EX:
        {
            AFX_NOTIFY* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
            return (pTarget->*reinterpret_cast<BOOL (CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(pfn))(nID, pNotify->pNMHDR,
                                                                                                   pNotify->pResult);
        }
        default:
            (void)nCode;
            TRACE(_T("Warning: command handler with unknown signature %u ignored\n"), (UINT)nSig);
            return FALSE;
    }
}

} // namespace

// Searches the maps of this object alone. The first matching entry ends the walk even if its
// handler returns FALSE, so a base class entry for the same command is not tried.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The message travels in the high word, except for the plain update request (-1).
    UINT nMsg = 0;
    UINT nNotify = LOWORD(nCode);
    // A notification with WM_NOTIFY (0x4E) in the high word and code 0xFFFE in the low one gives
    // nMsg 0x4E and nNotify 0xFFFE. The update request -1 would give 0xFFFF as message, so it is
    // left at 0 and becomes WM_COMMAND with nNotify 0xFFFF.
    if ((UINT)nCode != CN_UPDATE_COMMAND_UI) nMsg = HIWORD(nCode);
    if (nMsg == 0) nMsg = WM_COMMAND;
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
         pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL)
    {
        const AFX_MSGMAP_ENTRY* lpEntry = AfxFindMessageEntry(pMap->lpEntries, nMsg, nNotify, nID);
        if (lpEntry == NULL) continue;
        if (pHandlerInfo != NULL)
        {
            // Only asked whether a handler exists.
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pmf = lpEntry->pfn;
            return TRUE;
        }
        return DispatchCmdMsg(this, nID, nCode, lpEntry->pfn, pExtra, lpEntry->nSig);
    }
    return FALSE;
}

namespace
{
// Wait cursors nest across all command targets: the cursor shown before the outermost Begin
// comes back with the matching End; Restore shows the wait cursor again while any wait is on
// (after a dialog or message box changed it).
int g_nWaitCursorCount = 0;
HCURSOR g_hcurWaitCursorRestore = NULL;

// nCode is the change in depth: 1, -1 or 0. Two nested waits count 1, 2, 1, 0, and the saved
// cursor returns at the last step.
void DoWaitCursor(int nCode)
{
    g_nWaitCursorCount += nCode;
    if (g_nWaitCursorCount > 0)
    {
        HCURSOR hcurPrev = ::SetCursor(::LoadCursorW(NULL, IDC_WAIT));
        // Both tests are needed: at depth 1, an inner End or a Restore also gets here, and saving
        // then would replace the original cursor with the wait cursor or a dialog's.
        if (nCode > 0 && g_nWaitCursorCount == 1) g_hcurWaitCursorRestore = hcurPrev;
    }
    else
    {
        // Without this reset an unmatched End would leave -1, and the next Begin would reach just
        // 0 and show no wait cursor.
        g_nWaitCursorCount = 0;
        ::SetCursor(g_hcurWaitCursorRestore);
    }
}
} // namespace

void CCmdTarget::BeginWaitCursor() { DoWaitCursor(1); }

void CCmdTarget::EndWaitCursor() { DoWaitCursor(-1); }

void CCmdTarget::RestoreWaitCursor() { DoWaitCursor(0); }

CWaitCursor::CWaitCursor() { DoWaitCursor(1); }

// Tied to scope, so the wait also ends on an early return or an exception.
CWaitCursor::~CWaitCursor() { DoWaitCursor(-1); }

void CWaitCursor::Restore() { DoWaitCursor(0); }

/////////////////////////////////////////////////////////////////////////////
// CCmdUI

CCmdUI::CCmdUI()
    : m_nID(0), m_nIndex(0), m_pMenu(NULL), m_pSubMenu(NULL), m_pOther(NULL), m_bEnableChanged(FALSE),
      m_bContinueRouting(FALSE), m_nIndexMax(0), m_pParentMenu(NULL)
{
}

// Menu items are addressed by position through m_nIndex, controls by their window.
void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != NULL)
    {
        if (m_pSubMenu != NULL) return; // popups are not enabled through their commands
        ::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    }
    else if (m_pOther != NULL && m_pOther->m_hWnd != NULL)
    {
        // Do not leave the focus on a control being disabled.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
        {
            HWND hParent = ::GetParent(m_pOther->m_hWnd);
            // Must come before EnableWindow; a disabled window that still had the focus would
            // leave the keyboard without a target.
            if (hParent != NULL) ::SendMessageW(hParent, WM_NEXTDLGCTL, 0, FALSE);
        }
        ::EnableWindow(m_pOther->m_hWnd, bOn);
    }
    // Records that a choice was made, whichever it was, so that DoUpdate does not apply its
    // default.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pMenu != NULL)
    {
        if (m_pSubMenu != NULL) return;
        ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    else if (m_pOther != NULL && m_pOther->m_hWnd != NULL)
    {
        // Asks the window whether it is a button before sending a button message. A button gets
        // nCheck unchanged, so 2 sets the indeterminate state, while a menu item knows just
        // checked and unchecked.
        if (::SendMessageW(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)
            ::SendMessageW(m_pOther->m_hWnd, BM_SETCHECK, (WPARAM)nCheck, 0);
    }
}

void CCmdUI::SetRadio(BOOL bOn)
{
    if (m_pMenu != NULL)
    {
        if (m_pSubMenu != NULL) return;
        // The radio group passed is this single item, so the bullets of its neighbours stay until
        // their own updates clear them.
        if (bOn)
            ::CheckMenuRadioItem(m_pMenu->m_hMenu, m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
        else
            ::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
    }
    else
    {
        SetCheck(bOn ? 1 : 0);
    }
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pMenu != NULL)
    {
        if (m_pSubMenu != NULL) return;
        UINT nState = ::GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION);
        // ModifyMenu replaces all flags, so checked and grayed are carried over: 0x0009 stays
        // 0x0009. Type bits go, as the item becomes a string, and so does the high byte, where a
        // popup reports its item count.
        nState &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_POPUP | 0xFF00);
        ::ModifyMenuW(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID, lpszText);
    }
    else if (m_pOther != NULL && m_pOther->m_hWnd != NULL)
    {
        AfxSetWindowText(m_pOther->m_hWnd, lpszText);
    }
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // Separators have ID 0 and popups report -1; TRUE makes them count as done.
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE; // not a command id
    // One CCmdUI may serve several items in turn, so the flag must start fresh for this one.
    m_bEnableChanged = FALSE;
    BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
    // Also applies when an update handler ran but did not call Enable, for example one that just
    // set a check mark.
    if (bDisableIfNoHndler && !m_bEnableChanged)
    {
        AFX_CMDHANDLERINFO info;
        info.pTarget = NULL;
        // Passing info turns the call into a query: OnCmdMsg reports whether a command handler
        // exists without running it.
        BOOL bHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(bHandler);
    }
    return bResult;
}
