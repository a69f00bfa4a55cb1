// CWnd message dispatch: message maps, command and notification routing, reflection to
// child controls, pre-translation and the modal loop.
#include "afxwin.h"
#include "WndThreadState.h"

#pragma GCC diagnostic ignored "-Wcast-function-type" // handlers are called through their stored type

// Entries are searched before the base map, so a derived window's entry for the same message
// replaces these. Each handler here tries ReflectLastMsg where a control is involved and falls
// back to Default when the control declines.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    // Default handlers that reflect notifications to the control that sent them.
    ON_WM_CTLCOLOR()
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_DELETEITEM()
    ON_WM_COMPAREITEM()
    ON_WM_CHARTOITEM()
    ON_WM_VKEYTOITEM()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_PARENTNOTIFY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // A subclassed control keeps its original window procedure here. It must be called through
    // CallWindowProcW, because going straight to DefWindowProcW would skip the control's built-in
    // behaviour.
    WNDPROC pfnSuper = *GetSuperWndProcAddr();
    if (pfnSuper != NULL) return ::CallWindowProcW(pfnSuper, m_hWnd, nMsg, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, nMsg, wParam, lParam);
}

// Replays the message recorded for this thread, not the arguments the handler received. A handler
// that alters its parameters and then calls Default still passes on the original values.
LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetWndThreadState()->m_lastSentMsg;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

// A FALSE from OnWndMsg means that no handler took the message, and only then does the default
// procedure run. A handler that wants both must call Default itself.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

namespace
{

// The casts to short keep the sign, since coordinates can be negative on monitors left of or above
// the primary one. For example, lParam 0xFFFB000A gives x = 10 and y = -5; without the cast y
// would be 65531.
CPoint PointFromLParam(LPARAM lParam) { return CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)); }

// Finds the handler of a window message in a map chain, most derived first.
const AFX_MSGMAP_ENTRY* FindWindowMessageEntry(const AFX_MSGMAP* pMap, UINT message)
{
    // A null pfnGetBaseMap marks the root of the chain. The derived map is searched completely
    // before its base, so the first match wins.
    for (; pMap != NULL; pMap = pMap->pfnGetBaseMap != NULL ? pMap->pfnGetBaseMap() : NULL)
    {
        // Numbers from 0xC000 up come from RegisterWindowMessage and are known only at run time,
        // so their map entries cannot hold the number itself and need the separate search below.
        if (message < 0xC000)
        {
            const AFX_MSGMAP_ENTRY* lpEntry = AfxFindMessageEntry(pMap->lpEntries, message, 0, 0);
            if (lpEntry != NULL) return lpEntry;
        }
        else
        {
            // Registered messages: nSig points at the variable holding the message number.
            for (const AFX_MSGMAP_ENTRY* lpEntry = pMap->lpEntries; lpEntry->nSig != AfxSig_end; ++lpEntry)
            {
                // The variable is read at each lookup, so a message registered after the map was
                // built is still found.
                if (lpEntry->nMessage == 0xC000 && *(const UINT*)lpEntry->nSig == message) return lpEntry;
            }
        }
    }
    return NULL;
}

} // namespace

// Returns TRUE when a handler ran and FALSE when the default procedure should. WM_COMMAND and
// WM_NOTIFY are routed by control id and code through OnCmdMsg, while other messages are found by
// number in the map and called through the signature stored in the entry.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Stays 0 for void handlers unless their case sets another value.
    LRESULT lResult = 0;

    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam)) return FALSE;
        lResult = 1;
        if (pResult != NULL) *pResult = lResult;
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        NMHDR* pNMHDR = (NMHDR*)lParam;
        // OnNotify dereferences the header without testing it, so a null header or sender has to
        // be refused here.
        if (pNMHDR == NULL || pNMHDR->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult)) return FALSE;
        if (pResult != NULL) *pResult = lResult;
        return TRUE;
    }
    // The seven messages are consecutive, so subtracting the first gives the control type:
    // WM_CTLCOLORSTATIC (0x138) minus WM_CTLCOLORMSGBOX (0x132) is 6, which is CTLCOLOR_STATIC.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    {
        // All colour requests meet in one WM_CTLCOLOR handler.
        AFX_CTLCOLOR ctl;
        ctl.hDC = (HDC)wParam;
        ctl.hWnd = (HWND)lParam;
        ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
        // The recursion goes one level deep, because WM_CTLCOLOR (0x19) lies outside the range
        // tested above. The handler may use ctl only during the call, since it lives on this stack
        // frame.
        return OnWndMsg(WM_CTLCOLOR, 0, (LPARAM)&ctl, pResult);
    }

    const AFX_MSGMAP_ENTRY* lpEntry = FindWindowMessageEntry(GetMessageMap(), message);
    if (lpEntry == NULL) return FALSE;

    AFX_PMSGW pfn = (AFX_PMSGW)lpEntry->pfn;
    // For a registered message nSig holds an address, not a signature, so the one form such
    // handlers may have, LRESULT (WPARAM, LPARAM), is put in its place.
    UINT_PTR nSig = lpEntry->nMessage == 0xC000 ? (UINT_PTR)AfxSig_lwl : lpEntry->nSig;
    // The signature decides how wParam and lParam are unpacked and which member function type is
    // called. The cast removes all type checking, so a handler's declaration must match its case
    // exactly in parameters and return type.
    switch (nSig)
    {
        case AfxSig_is:
        case AfxSig_is2: lResult = (this->*reinterpret_cast<int (CWnd::*)(void*)>(pfn))((void*)lParam); break;
        case AfxSig_bs:
        case AfxSig_bs2: lResult = (this->*reinterpret_cast<BOOL (CWnd::*)(void*)>(pfn))((void*)lParam); break;
        case AfxSig_vv: (this->*pfn)(); break;
        case AfxSig_bv: lResult = (this->*reinterpret_cast<BOOL (CWnd::*)()>(pfn))(); break;
        case AfxSig_wv: lResult = (this->*reinterpret_cast<UINT (CWnd::*)()>(pfn))(); break;
        case AfxSig_lv: lResult = (this->*reinterpret_cast<LRESULT (CWnd::*)()>(pfn))(); break;
        case AfxSig_hv: lResult = (LRESULT)(this->*reinterpret_cast<HCURSOR (CWnd::*)()>(pfn))(); break;
        case AfxSig_bD:
            lResult = (this->*reinterpret_cast<BOOL (CWnd::*)(CDC*)>(pfn))(CDC::FromHandle((HDC)wParam));
            break;
        case AfxSig_vD: (this->*reinterpret_cast<void (CWnd::*)(CDC*)>(pfn))(CDC::FromHandle((HDC)wParam)); break;
        case AfxSig_vwii:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, int, int)>(pfn))((UINT)wParam, (short)LOWORD(lParam),
                                                                           (short)HIWORD(lParam));
            break;
        case AfxSig_vii:
            (this->*reinterpret_cast<void (CWnd::*)(int, int)>(pfn))((short)LOWORD(lParam), (short)HIWORD(lParam));
            break;
        case AfxSig_vt: (this->*reinterpret_cast<void (CWnd::*)(UINT_PTR)>(pfn))((UINT_PTR)wParam); break;
        case AfxSig_vwp:
        case AfxSig_vwp2:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, CPoint)>(pfn))((UINT)wParam, PointFromLParam(lParam));
            break;
        // The high word is read as signed because a wheel turned backwards sends a negative
        // distance: 0xFF88 becomes -120.
        case AfxSig_bwsp:
            lResult = (this->*reinterpret_cast<BOOL (CWnd::*)(UINT, short, CPoint)>(pfn))(
                LOWORD(wParam), (short)HIWORD(wParam), PointFromLParam(lParam));
            break;
        case AfxSig_vwsp:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, short, CPoint)>(pfn))(LOWORD(wParam), (short)HIWORD(wParam),
                                                                                PointFromLParam(lParam));
            break;
        case AfxSig_iWww:
            lResult = (this->*reinterpret_cast<int (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(CWnd::FromHandle((HWND)wParam),
                                                                                       LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_bWww:
            lResult = (this->*reinterpret_cast<BOOL (CWnd::*)(CWnd*, UINT, UINT)>(pfn))(CWnd::FromHandle((HWND)wParam),
                                                                                        LOWORD(lParam), HIWORD(lParam));
            break;
        case AfxSig_vwww:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, UINT, UINT)>(pfn))((UINT)wParam, LOWORD(lParam),
                                                                             HIWORD(lParam));
            break;
        case AfxSig_vW: (this->*reinterpret_cast<void (CWnd::*)(CWnd*)>(pfn))(CWnd::FromHandle((HWND)wParam)); break;
        case AfxSig_vW2: (this->*reinterpret_cast<void (CWnd::*)(CWnd*)>(pfn))(CWnd::FromHandle((HWND)lParam)); break;
        // FromHandle returns a CWnd pointer that is only relabelled as CScrollBar here. OnHScroll
        // and OnVScroll cast it back before they use it.
        case AfxSig_vwwx:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, UINT, CScrollBar*)>(pfn))(
                LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(CWnd::FromHandle((HWND)lParam)));
            break;
        case AfxSig_hDWw:
        {
            // The DC and control are wrapped on the stack unless the control has its own object.
            AFX_CTLCOLOR* pCtl = (AFX_CTLCOLOR*)lParam;
            CDC dcTemp;
            dcTemp.m_hDC = pCtl->hDC;
            dcTemp.m_hAttribDC = pCtl->hDC;
            CWnd wndTemp;
            wndTemp.m_hWnd = pCtl->hWnd;
            // The permanent lookup finds only windows that already have an object, so no temporary
            // object is created for each colour request.
            CWnd* pWnd = CWnd::FromHandlePermanent(pCtl->hWnd);
            if (pWnd == NULL) pWnd = &wndTemp;
            HBRUSH hbr =
                (this->*reinterpret_cast<HBRUSH (CWnd::*)(CDC*, CWnd*, UINT)>(pfn))(&dcTemp, pWnd, pCtl->nCtlType);
            // The DC and the window belong to the sender. The handles must be cleared before the
            // wrappers go out of scope, because the CDC destructor deletes a DC still attached to
            // it and the CWnd destructor destroys its window.
            dcTemp.m_hDC = NULL;
            dcTemp.m_hAttribDC = NULL;
            wndTemp.m_hWnd = NULL;
            lResult = (LRESULT)hbr;
            break;
        }
        // The reflected form of the colour request: the control itself is the handler, so it gets
        // no window argument. The DC is wrapped and released as in the case above.
        case AfxSig_hDw:
        {
            AFX_CTLCOLOR* pCtl = (AFX_CTLCOLOR*)lParam;
            CDC dcTemp;
            dcTemp.m_hDC = pCtl->hDC;
            dcTemp.m_hAttribDC = pCtl->hDC;
            HBRUSH hbr = (this->*reinterpret_cast<HBRUSH (CWnd::*)(CDC*, UINT)>(pfn))(&dcTemp, pCtl->nCtlType);
            dcTemp.m_hDC = NULL;
            dcTemp.m_hAttribDC = NULL;
            lResult = (LRESULT)hbr;
            break;
        }
        case AfxSig_vOWNER:
            (this->*reinterpret_cast<void (CWnd::*)(int, void*)>(pfn))((int)wParam, (void*)lParam);
            // The handler returns nothing, so TRUE is supplied to tell the sender that the message
            // was processed.
            lResult = TRUE;
            break;
        case AfxSig_iis:
            lResult = (this->*reinterpret_cast<int (CWnd::*)(int, void*)>(pfn))((int)wParam, (void*)lParam);
            break;
        case AfxSig_vs:
            (this->*reinterpret_cast<void (CWnd::*)(void*)>(pfn))((void*)lParam);
            if (message >= WM_REFLECT_BASE) lResult = TRUE; // reflected owner-draw messages are handled
            break;
        case AfxSig_vWp:
            (this->*reinterpret_cast<void (CWnd::*)(CWnd*, CPoint)>(pfn))(CWnd::FromHandle((HWND)wParam),
                                                                          PointFromLParam(lParam));
            break;
        case AfxSig_vwl: (this->*reinterpret_cast<void (CWnd::*)(UINT, LPARAM)>(pfn))((UINT)wParam, lParam); break;
        case AfxSig_vwWb:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, CWnd*, BOOL)>(pfn))(
                LOWORD(wParam), CWnd::FromHandle((HWND)lParam), (BOOL)HIWORD(wParam));
            break;
        case AfxSig_vbh:
            (this->*reinterpret_cast<void (CWnd::*)(BOOL, DWORD)>(pfn))((BOOL)wParam, (DWORD)lParam);
            break;
        case AfxSig_vbw: (this->*reinterpret_cast<void (CWnd::*)(BOOL, UINT)>(pfn))((BOOL)wParam, (UINT)lParam); break;
        case AfxSig_bb: lResult = (this->*reinterpret_cast<BOOL (CWnd::*)(BOOL)>(pfn))((BOOL)wParam); break;
        case AfxSig_vb: (this->*reinterpret_cast<void (CWnd::*)(BOOL)>(pfn))((BOOL)wParam); break;
        case AfxSig_lp:
            lResult = (this->*reinterpret_cast<LRESULT (CWnd::*)(CPoint)>(pfn))(PointFromLParam(lParam));
            break;
        case AfxSig_vbn:
            (this->*reinterpret_cast<void (CWnd::*)(BOOL, NCCALCSIZE_PARAMS*)>(pfn))((BOOL)wParam,
                                                                                     (NCCALCSIZE_PARAMS*)lParam);
            break;
        case AfxSig_vh: (this->*reinterpret_cast<void (CWnd::*)(HANDLE)>(pfn))((HANDLE)wParam); break;
        case AfxSig_bWc:
            lResult = (this->*reinterpret_cast<BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*)>(pfn))(
                CWnd::FromHandle((HWND)wParam), (COPYDATASTRUCT*)lParam);
            break;
        case AfxSig_vwz:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, LPCTSTR)>(pfn))((UINT)wParam, (LPCTSTR)lParam);
            break;
        case AfxSig_vz: (this->*reinterpret_cast<void (CWnd::*)(LPCTSTR)>(pfn))((LPCTSTR)lParam); break;
        case AfxSig_vMwb:
            (this->*reinterpret_cast<void (CWnd::*)(CMenu*, UINT, BOOL)>(pfn))(CMenu::FromHandle((HMENU)wParam),
                                                                               LOWORD(lParam), (BOOL)HIWORD(lParam));
            break;
        case AfxSig_vM: (this->*reinterpret_cast<void (CWnd::*)(CMenu*)>(pfn))(CMenu::FromHandle((HMENU)wParam)); break;
        case AfxSig_vwwh:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, UINT, HMENU)>(pfn))(LOWORD(wParam), HIWORD(wParam),
                                                                              (HMENU)lParam);
            break;
        case AfxSig_lwwM:
            lResult = (this->*reinterpret_cast<LRESULT (CWnd::*)(UINT, UINT, CMenu*)>(pfn))(
                LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle((HMENU)lParam));
            break;
        case AfxSig_vww:
            // Reflected scroll messages keep the scroll code and position together in wParam:
            // 0x00320005 splits into code 5 and position 50. Other messages with this signature
            // carry one value in each parameter.
            if (message == WM_HSCROLL + WM_REFLECT_BASE || message == WM_VSCROLL + WM_REFLECT_BASE)
                (this->*reinterpret_cast<void (CWnd::*)(UINT, UINT)>(pfn))(LOWORD(wParam), HIWORD(wParam));
            else
                (this->*reinterpret_cast<void (CWnd::*)(UINT, UINT)>(pfn))((UINT)wParam, (UINT)lParam);
            break;
        case AfxSig_bwl:
            lResult = (this->*reinterpret_cast<BOOL (CWnd::*)(UINT, DWORD_PTR)>(pfn))((UINT)wParam, (DWORD_PTR)lParam);
            break;
        case AfxSig_viS:
            (this->*reinterpret_cast<void (CWnd::*)(int, LPSTYLESTRUCT)>(pfn))((int)wParam, (LPSTYLESTRUCT)lParam);
            break;
        case AfxSig_vwr:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, LPRECT)>(pfn))((UINT)wParam, (LPRECT)lParam);
            // The handler may have edited the rectangle in place, and TRUE reports the message as
            // processed.
            lResult = TRUE;
            break;
        case AfxSig_vwW:
            (this->*reinterpret_cast<void (CWnd::*)(UINT, CWnd*)>(pfn))((UINT)wParam, CWnd::FromHandle((HWND)lParam));
            break;
        case AfxSig_iwWw:
            lResult = (this->*reinterpret_cast<int (CWnd::*)(UINT, CListBox*, UINT)>(pfn))(
                LOWORD(wParam), reinterpret_cast<CListBox*>(CWnd::FromHandle((HWND)lParam)), HIWORD(wParam));
            break;
        case AfxSig_lwl:
            lResult = (this->*reinterpret_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(pfn))(wParam, lParam);
            break;
        default:
            TRACE(_T("Warning: window message handler with unknown signature %u ignored\n"), (UINT)nSig);
            // pResult is left untouched, and WindowProc then hands the message to the default
            // procedure.
            return FALSE;
    }
    // A handler may have deleted this object, for instance at the end of WM_NCDESTROY. Only locals
    // and parameters are used from here on, and that must remain so.
    if (pResult != NULL) *pResult = lResult;
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// Commands and notifications

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // For a control, wParam packs the id and the notification code: 0x030003E9 is id 1001 with
    // code 0x0300, EN_CHANGE. A null lParam means that the command came from a menu or an
    // accelerator.
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = (HWND)lParam;
    int nCode = HIWORD(wParam);

    if (hWndCtrl == NULL)
    {
        // A menu or accelerator command: refuse it while its user interface is disabled.
        if (nID == 0) return FALSE;
        // A probe that records only whether an update handler disables the command. The other
        // setters do nothing, as there is no real menu item or button behind it.
        class CTestCmdUI : public CCmdUI
        {
        public:
            // Starts enabled, so a command without an update handler still goes through.
            BOOL m_bEnabled = TRUE;
            void Enable(BOOL bOn) override
            {
                m_bEnabled = bOn;
                m_bEnableChanged = TRUE;
            }
            void SetCheck(int) override {}
            void SetRadio(BOOL) override {}
            void SetText(LPCTSTR) override {}
        } test;
        test.m_nID = nID;
        // The return value is ignored: whether an update handler exists does not matter, only
        // whether it called Enable(FALSE).
        OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &test, NULL);
        // TRUE swallows the disabled command, so the default procedure does not see it either.
        if (!test.m_bEnabled) return TRUE;
        // The high word differs between menus (0) and accelerators (1). Both become CN_COMMAND, so
        // a single map entry serves either source.
        nCode = CN_COMMAND;
    }
    else
    {
        // Tested before reflection, so during an exchange neither the control nor the parent
        // handles the notification.
        if (AfxGetWndThreadState()->m_hLockoutNotifyWindow == m_hWnd)
            return TRUE;                           // notifications are ignored during UpdateData
        if (ReflectLastMsg(hWndCtrl)) return TRUE; // the control handled its own notification
        // Checked after reflection, so a control with id 0 can still handle its own notification,
        // though the parent's map cannot address it.
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, NULL, NULL);
}

// Offers the notification first to the sending control, then to this window's command routing, and
// last to the default tooltip text. The first one to return TRUE ends the search.
BOOL CWnd::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pNMHDR = (NMHDR*)lParam;
    HWND hWndCtrl = pNMHDR->hwndFrom;
    // The id comes from the control itself, as the header's copy may be stale.
    UINT nID = (UINT)::GetDlgCtrlID(hWndCtrl);
    int nCode = (int)pNMHDR->code;

    if (AfxGetWndThreadState()->m_hLockoutNotifyWindow == m_hWnd) return TRUE;
    if (ReflectLastMsg(hWndCtrl, pResult)) return TRUE;

    // OnCmdMsg has a single pointer for extra data, so the header and the place for the result
    // travel together in this structure.
    AFX_NOTIFY notify;
    notify.pResult = pResult;
    notify.pNMHDR = pNMHDR;
    // The code goes in the low word and the message in the high word, which separates
    // notifications from commands with the same id. NM_CLICK (-2) becomes 0x004EFFFE.
    if (OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL)) return TRUE;
    return AfxDefaultToolTipText(m_hWnd, pNMHDR, pResult);
}

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only controls with their own object get reflected notifications.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
    // FALSE leaves the notification to the parent, as it does when the control's object has no
    // handler for it.
    if (pWnd == NULL) return FALSE;
    return pWnd->SendChildNotifyLastMsg(pResult);
}

// Runs on the control's object but reads the message last sent to the parent. It is therefore
// meaningful only while the parent is still handling that message.
BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
    const MSG& msg = AfxGetWndThreadState()->m_lastSentMsg;
    return OnChildNotify(msg.message, msg.wParam, msg.lParam, pResult);
}

// The hook a control class overrides to take a parent notification in code, before the reflected
// entries of its message map are searched.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Turns a message meant for the parent into one for the control by adding WM_REFLECT_BASE, so it
// cannot be confused with the same message sent to the control directly. The calls are qualified
// with CWnd:: to bypass overrides of OnWndMsg and OnCmdMsg, yet the map used is still that of the
// control's actual class.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message)
    {
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_PARENTNOTIFY:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_COMPAREITEM: return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);

        case WM_COMMAND:
        {
            int nCode = HIWORD(wParam);
            // Reflected map entries carry id 0, because the control is handling its own
            // notification and its id does not matter.
            if (CWnd::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL))
            {
                // The same result that OnWndMsg gives for a handled WM_COMMAND.
                if (pResult != NULL) *pResult = 1;
                return TRUE;
            }
            return FALSE;
        }

        case WM_NOTIFY:
        {
            NMHDR* pNMHDR = (NMHDR*)lParam;
            AFX_NOTIFY notify;
            notify.pResult = pResult;
            notify.pNMHDR = pNMHDR;
            return CWnd::OnCmdMsg(0, MAKELONG((int)pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, NULL);
        }

        default:
            if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
            {
                AFX_CTLCOLOR ctl;
                ctl.hDC = (HDC)wParam;
                ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
                // The control is this window, so its own handle is used and lParam is not needed.
                ctl.hWnd = m_hWnd;
                return CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0, (LPARAM)&ctl, pResult);
            }
            // Messages outside the list are not reflected, and the parent goes on with its own
            // handling.
            return FALSE;
    }
}

/////////////////////////////////////////////////////////////////////////////
// Default handlers that reflect

HBRUSH CWnd::OnCtlColor(CDC* /*pDC*/, CWnd* pWnd, UINT /*nCtlColor*/)
{
    LRESULT lResult = 0;
    // The brush the control chose comes back through lResult and becomes the parent's answer.
    if (pWnd != NULL && pWnd->m_hWnd != NULL && ReflectLastMsg(pWnd->m_hWnd, &lResult)) return (HBRUSH)lResult;
    return (HBRUSH)Default();
}

void CWnd::OnDrawItem(int /*nIDCtl*/, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    // For a menu item, hwndItem holds a menu handle instead of a window handle, so it must not be
    // passed to ReflectLastMsg.
    if (lpDrawItemStruct->CtlType == ODT_MENU)
    {
        if (AfxDrawMenuItem(m_hWnd, lpDrawItemStruct)) return;
    }
    else if (ReflectLastMsg(lpDrawItemStruct->hwndItem))
    {
        return;
    }
    Default();
}

void CWnd::OnMeasureItem(int /*nIDCtl*/, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    if (lpMeasureItemStruct->CtlType == ODT_MENU)
    {
        if (AfxMeasureMenuItem(m_hWnd, lpMeasureItemStruct)) return;
    }
    else
    {
        // The control may not exist yet (measured during its creation): then it is not mapped.
        HWND hWndChild = ::GetDlgItem(m_hWnd, (int)lpMeasureItemStruct->CtlID);
        // The measure structure carries a control id but no window handle, which is why the child
        // is looked up by id.
        if (hWndChild != NULL && ReflectLastMsg(hWndChild)) return;
    }
    Default();
}

void CWnd::OnDeleteItem(int /*nIDCtl*/, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    if (ReflectLastMsg(lpDeleteItemStruct->hwndItem)) return;
    Default();
}

int CWnd::OnCompareItem(int /*nIDCtl*/, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    LRESULT lResult = 0;
    // The answer is the sort order of the two items, so it must be returned to the sender, not
    // just a handled flag.
    if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult)) return (int)lResult;
    return (int)Default();
}

int CWnd::OnCharToItem(UINT /*nChar*/, CListBox* pListBox, UINT /*nIndex*/)
{
    LRESULT lResult = 0;
    CWnd* pWnd = reinterpret_cast<CWnd*>(pListBox);
    // The control's answer tells the list box what to do with the key. Without a reflected
    // handler, the default procedure supplies it.
    if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd, &lResult)) return (int)lResult;
    return (int)Default();
}

int CWnd::OnVKeyToItem(UINT /*nKey*/, CListBox* pListBox, UINT /*nIndex*/)
{
    LRESULT lResult = 0;
    CWnd* pWnd = reinterpret_cast<CWnd*>(pListBox);
    if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd, &lResult)) return (int)lResult;
    return (int)Default();
}

void CWnd::OnHScroll(UINT /*nSBCode*/, UINT /*nPos*/, CScrollBar* pScrollBar)
{
    CWnd* pWnd = reinterpret_cast<CWnd*>(pScrollBar);
    // A null pointer leaves no control to reflect to, as when the window's own scroll bar was
    // used, and the message goes to the default procedure.
    if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd)) return;
    Default();
}

void CWnd::OnVScroll(UINT /*nSBCode*/, UINT /*nPos*/, CScrollBar* pScrollBar)
{
    CWnd* pWnd = reinterpret_cast<CWnd*>(pScrollBar);
    if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd)) return;
    Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
    // For these two events lParam is the child's handle; for mouse clicks it holds coordinates and
    // must not be used as one. The high word may carry the child's id, so only the low word is
    // compared: 0x03E90001 is WM_CREATE from child 1001.
    if (LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY)
    {
        if (ReflectLastMsg((HWND)lParam)) return;
    }
    Default();
}

// Mouse and non-client handlers: the default procedure gets the original message.
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnMouseHWheel(UINT, short, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
// The hit-test code from the default procedure must be returned, because the system uses it to
// choose the cursor and the mouse messages that follow.
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDblClk(UINT, CPoint) { Default(); }

/////////////////////////////////////////////////////////////////////////////
// Pre-translation and the modal loop

BOOL CWnd::PreTranslateMessage(MSG* pMsg)
{
    // Tooltips of child windows see the mouse and key messages first; nothing is translated.
    AfxToolTipFilter(this, pMsg);
    return FALSE;
}

// Lets the dialog manager handle keys such as Tab, Enter and the arrows. TRUE means that the
// message has already been processed, so the caller must not translate or dispatch it again.
BOOL CWnd::PreTranslateInput(LPMSG lpMsg)
{
    if ((lpMsg->message < WM_KEYFIRST || lpMsg->message > WM_KEYLAST) &&
        (lpMsg->message < WM_MOUSEFIRST || lpMsg->message > WM_MOUSELAST))
        return FALSE;
    return ::IsDialogMessageW(m_hWnd, lpMsg);
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    // From the target window up through its parents (and owners), innermost first.
    for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        // Windows without a permanent object are passed over. The first window to return TRUE
        // consumes the message and ends the climb.
        if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg)) return TRUE;
        // Tested after the call, so the stop window still gets its turn. If it is null or not an
        // ancestor, the climb ends at the topmost window.
        if (hWnd == hWndStop) break;
    }
    return FALSE;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

// The result is stored even when no loop is running, and a later call replaces it until
// RunModalLoop returns. Only the call that clears the flag wakes the loop.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    if (m_nFlags & WF_CONTINUEMODAL)
    {
        // Cleared before either wake-up, so that the loop finds the flag down when it tests
        // ContinueModal.
        m_nFlags &= ~WF_CONTINUEMODAL;
        PostMessage(WM_NULL); // wake the loop
        // Needed besides the posted message, because a nested message pump may remove WM_NULL
        // before this loop sees it.
        if (m_hModalWake != NULL) ::SetEvent(m_hModalWake);
    }
}

// Alternates between idle work while the queue is empty and pumping messages until EndModalLoop
// clears WF_CONTINUEMODAL. Returns the result given to EndModalLoop, or -1 when the application is
// quitting.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    // Showing is deferred only if the caller asked for it and the window is still hidden.
    BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND hWndParent = ::GetParent(m_hWnd);
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    // A copy, because m_hWnd is cleared when the window is destroyed and IsWindow needs the old
    // handle.
    HWND hWndSelf = m_hWnd;
    MSG msg;
    // An auto-reset event, initially not signalled, so one wait consumes one signal. If creation
    // fails, the loop falls back to WaitMessage below.
    m_hModalWake = ::CreateEventW(NULL, FALSE, FALSE, NULL);
    struct WakeEvent
    {
        HANDLE& hEvent;
        // Runs on every way out of the function. Since hEvent refers to m_hModalWake, the member
        // becomes null too, and a late EndModalLoop cannot signal a closed handle.
        ~WakeEvent()
        {
            if (hEvent != NULL) ::CloseHandle(hEvent);
            hEvent = NULL;
        }
    } wakeEvent{m_hModalWake};

    for (;;)
    {
        // Idle work while the queue is empty.
        while (bIdle && !::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE))
        {
            if (bShowIdle)
            {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            // The parent is told once per idle period: lIdleCount is 0 only on the first pass,
            // unless MLF_NOKICKIDLE keeps it from counting.
            if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
                ::SendMessageW(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)m_hWnd);
            // A nonzero answer asks for another round, with counts 0, 1, 2 and so on. Zero, or
            // MLF_NOKICKIDLE, ends the idle phase until an idle-worthy message arrives.
            if ((dwFlags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, lIdleCount++))
            {
                bIdle = FALSE;
                // The outermost loop with no handler running may free temporary objects:
                // no caller can still hold one.
                AfxWndThreadState* pState = AfxGetWndThreadState();
                if (pState->m_nWndProcDepth == 0 && AfxGetTempMapLockCount() == 0) AfxDeleteTempMaps();
            }
            // Idle handlers may have destroyed the window, in which case no more idle work is sent
            // to it.
            if (!::IsWindow(hWndSelf)) break;
        }

        do {
            // Wait here rather than inside GetMessage: a message sent from another thread is
            // handled during the wait, and its handler may end this loop from a pump of its own,
            // which takes the wake-up message EndModalLoop posted. GetMessage would then go on
            // waiting for a posted message that never comes (and so does Wine's message wait,
            // which handles sent messages itself); the loop's own event ends this wait.
            while (!::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE))
            {
                // Tested before each wait, so a loop ended by an idle handler or by a sent message
                // does not go to sleep again.
                if (!ContinueModal()) goto ExitModal;
                // MWMO_INPUTAVAILABLE makes the wait return for input already in the queue.
                // Without it, input that the peek had looked at but not removed would no longer
                // count as new.
                if (m_hModalWake != NULL)
                    ::MsgWaitForMultipleObjectsEx(1, &m_hModalWake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
                else
                    ::WaitMessage();
            }
            // Taken without waiting: the sent messages that come first may end this loop from a
            // pump of their own, which then also takes the message seen above and the wake-up,
            // and GetMessage would wait for a message that never comes.
            BOOL bPumped = FALSE;
            if (!AfxPumpWaitingMessage(bPumped))
            {
                // The quit message has been consumed, so it is posted again for the enclosing
                // loops to end as well.
                AfxPostQuitMessage(0);
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                return -1;
            }
            if (!ContinueModal()) goto ExitModal;
            // In a do-while loop this jumps to the peek in the condition: another waiting message
            // is tried, otherwise control returns to the idle phase.
            if (!bPumped) continue;
            const MSG* pMsg = AfxGetCurrentLoopMessage();
            // These messages show the window at once, without waiting for the queue to empty.
            if (bShowIdle && (pMsg->message == 0x118 || pMsg->message == WM_SYSKEYDOWN))
            {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                bShowIdle = FALSE;
            }
            if (!ContinueModal()) goto ExitModal;
            // Only messages that count as activity restart idle work; the others leave bIdle as it
            // was.
            if (AfxIsIdleMessage(const_cast<MSG*>(pMsg)))
            {
                bIdle = TRUE;
                lIdleCount = 0;
            }
        } while (::PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE));
    }

ExitModal:
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

/////////////////////////////////////////////////////////////////////////////
// Data exchange and command-UI updates of child controls

void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}

// Runs DoDataExchange in the direction given by bSaveAndValidate and returns TRUE only if it ends
// without an exception. A validation failure is reported as a CUserException.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // Control notifications caused by the exchange itself are not handled.
    AfxWndThreadState* pState = AfxGetWndThreadState();
    // Saved and restored so that exchanges can nest: if window A's exchange triggers one in window
    // B, A is locked out again when B finishes.
    HWND hWndOldLockout = pState->m_hLockoutNotifyWindow;
    // Writing text to an edit control sends EN_CHANGE to this window. OnCommand and OnNotify
    // compare this handle with their own and drop such notifications.
    pState->m_hLockoutNotifyWindow = m_hWnd;
    BOOL bOK = FALSE;
    try
    {
        DoDataExchange(&dx);
        bOK = TRUE;
    }
    catch (CUserException* e)
    {
        // Validation failed; the user has been told.
        e->Delete();
    }
    catch (CException* e)
    {
        // CUserException derives from CException and has to be caught first, or a validation
        // failure would be reported a second time here.
        e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
        e->Delete();
    }
    pState->m_hLockoutNotifyWindow = hWndOldLockout;
    return bOK;
}

// Visits the direct children in Z order and gives each one an update in three steps: its own
// reflected handler, this window's map, then pTarget through DoUpdate. The first handler found
// ends the search for that child.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    CCmdUI state;
    // One wrapper serves every child by having its handle replaced, so update handlers must not
    // keep the m_pOther pointer.
    CWnd wndTemp;
    state.m_nIndexMax = 0;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        wndTemp.m_hWnd = hWndChild;
        // The id is cut to 16 bits to match command ids, so a static control with id -1 is looked
        // up as 65535.
        state.m_nID = (UINT)(WORD)::GetDlgCtrlID(hWndChild);
        state.m_pOther = &wndTemp;

        // The control's own reflected update handler comes first.
        CWnd* pWnd = CWnd::FromHandlePermanent(hWndChild);
        // The qualified call searches only the control's own map, even if its class overrides
        // OnCmdMsg. The low word 0xFFFF is CN_UPDATE_COMMAND_UI (-1) reduced to 16 bits.
        if (pWnd != NULL && pWnd->CWnd::OnCmdMsg(0, MAKELONG(0xFFFF, WM_COMMAND + WM_REFLECT_BASE), &state, NULL))
            continue;
        // Then this window's own handler.
        if (CWnd::OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL)) continue;

        // Only push buttons are disabled for want of a handler.
        BOOL bDisableTemp = bDisableIfNoHndler;
        if (bDisableTemp)
        {
            // Controls that do not report themselves as buttons, such as edit boxes and lists,
            // stay enabled when no handler exists.
            if ((::SendMessageW(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0)
            {
                bDisableTemp = FALSE;
            }
            else
            {
                // The low four bits of the style hold the button type: 0x50010003 gives 3,
                // BS_AUTOCHECKBOX, which is exempt, while BS_PUSHBUTTON (0) and BS_DEFPUSHBUTTON
                // (1) can be disabled.
                UINT nStyle = (UINT)(::GetWindowLongW(hWndChild, GWL_STYLE) & 0x0F);
                if (nStyle == (UINT)BS_AUTOCHECKBOX || nStyle == (UINT)BS_AUTO3STATE || nStyle == (UINT)BS_GROUPBOX ||
                    nStyle == (UINT)BS_AUTORADIOBUTTON)
                    bDisableTemp = FALSE;
            }
        }
        state.DoUpdate(pTarget, bDisableTemp);
    }
    // The last child's handle must be released before the wrapper is destroyed, since the CWnd
    // destructor would destroy that window. The loop has no early return that could skip this.
    wndTemp.m_hWnd = NULL;
}
