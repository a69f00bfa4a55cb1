// afxwin_wnd.h - command targets, windows, message maps, threads, the application object,
// dialogs, dialog data exchange and command-UI updates of the MFC-compatible layer.
// Included through afxwin.h after the GDI classes.
#pragma once
#include "afx.h"
#include "afxhandlemap.h"
#include "afxwin_gdi.h"
#include <commctrl.h>
#include <shellapi.h>

class CDC;
class CMenu;
class CFont;
class CBitmap;
class CRgn;
class CBrush;
class CScrollBar;
class CListBox;
class CWnd;
class CCmdUI;
class CWinThread;
class CWinApp;
class CDataExchange;
class CFrameWnd;
class CDocTemplate;
class CPtrList;
struct CCreateContext;

// winuser.h makes GetNextWindow a two-argument macro, which would break CWnd::GetNextWindow.
#ifdef GetNextWindow
#undef GetNextWindow
inline HWND GetNextWindow(HWND hWnd, UINT wCmd) { return ::GetWindow(hWnd, wCmd); }
#endif

/////////////////////////////////////////////////////////////////////////////
// Framework window messages and constants

#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif
#define WM_SETMESSAGESTRING 0x0362 // wParam = string id, lParam = text
#define WM_IDLEUPDATECMDUI 0x0363  // wParam = disable controls without handler
#define WM_INITIALUPDATE 0x0364
#define WM_KICKIDLE 0x036A     // sent by modal loops when the queue goes idle
#define WM_REFLECT_BASE 0xBC00 // message + WM_REFLECT_BASE: reflected to the child

// Command notification codes passed to OnCmdMsg (LOWORD of nCode).
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// CWnd::m_nFlags
#define WF_TOOLTIPS 0x0001
#define WF_TEMPHIDE 0x0002
#define WF_STAYDISABLED 0x0004
#define WF_MODALLOOP 0x0008     // inside RunModalLoop
#define WF_CONTINUEMODAL 0x0010 // the modal loop goes on
#define WF_OLECTLCONTAINER 0x0100
#define WF_NOPOPMSG 0x0200

// Framework bits of TOOLINFO::uFlags, taken off before the tool reaches the tooltip control:
// no status help on a button press, and a tip even while the window's top parent is inactive.
#define TTF_NOTBUTTON 0x80000000L
#define TTF_ALWAYSTIP 0x40000000L

// RunModalLoop flags
#define MLF_NOIDLEMSG 0x0001  // no WM_ENTERIDLE to the parent
#define MLF_NOKICKIDLE 0x0002 // no WM_KICKIDLE to the dialog
#define MLF_SHOWONIDLE 0x0004 // show the window when the queue first goes idle

// Framework prompts (AfxMessageBox(UINT)); the texts are built in when the program's resources
// do not define them.
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDP_NO_ERROR_AVAILABLE 0xF020
#define AFX_IDP_INTERNAL_FAILURE 0xF108
#define AFX_IDP_COMMAND_FAILURE 0xF109
#define AFX_IDP_FAILED_MEMORY_ALLOC 0xF10A
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117

/////////////////////////////////////////////////////////////////////////////
// Message maps

#define AFX_MSG_CALL
class CCmdTarget;
typedef void (AFX_MSG_CALL CCmdTarget::*AFX_PMSG)(void);
typedef void (AFX_MSG_CALL CWnd::*AFX_PMSGW)(void);
typedef void (AFX_MSG_CALL CWinThread::*AFX_PMSGT)(void);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage; // window message, or WM_COMMAND/WM_NOTIFY (+ WM_REFLECT_BASE), or 0xC000
    UINT nCode;    // control notification code or CN_ code
    UINT nID;      // first control id (0 for window messages)
    UINT nLastID;  // last control id of a range
    UINT_PTR nSig; // handler signature (AfxSig), or a pointer to a registered message id
    AFX_PMSG pfn;  // the handler
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP*(PASCAL* pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Handler signatures: how OnWndMsg / OnCmdMsg crack the message for the handler.
enum AfxSig
{
    AfxSig_end = 0,
    // window messages (value returned in *pResult)
    AfxSig_is,     // int (LPCREATESTRUCT)                 WM_CREATE
    AfxSig_bs,     // BOOL (LPCREATESTRUCT)                WM_NCCREATE
    AfxSig_vv,     // void ()
    AfxSig_bv,     // BOOL ()
    AfxSig_wv,     // UINT ()                              WM_GETDLGCODE
    AfxSig_lv,     // LRESULT ()
    AfxSig_hv,     // HCURSOR ()                           WM_QUERYDRAGICON
    AfxSig_bD,     // BOOL (CDC*)                          WM_ERASEBKGND
    AfxSig_vD,     // void (CDC*)
    AfxSig_vwii,   // void (UINT, int cx, int cy)          WM_SIZE
    AfxSig_vii,    // void (int x, int y)                  WM_MOVE
    AfxSig_vt,     // void (UINT_PTR)                      WM_TIMER
    AfxSig_vwp,    // void (UINT, CPoint)                  mouse and non-client mouse
    AfxSig_bwsp,   // BOOL (UINT, short, CPoint)           WM_MOUSEWHEEL
    AfxSig_vwsp,   // void (UINT, short, CPoint)           WM_MOUSEHWHEEL
    AfxSig_iWww,   // int (CWnd*, UINT, UINT)              WM_MOUSEACTIVATE
    AfxSig_bWww,   // BOOL (CWnd*, UINT, UINT)             WM_SETCURSOR
    AfxSig_vwww,   // void (UINT nChar, UINT nRep, UINT nFlags)  keys
    AfxSig_vW,     // void (CWnd* from wParam)             WM_SETFOCUS/KILLFOCUS
    AfxSig_vW2,    // void (CWnd* from lParam)             WM_CAPTURECHANGED
    AfxSig_vwwx,   // void (UINT, UINT, CScrollBar*)       WM_HSCROLL/VSCROLL
    AfxSig_hDWw,   // HBRUSH (CDC*, CWnd*, UINT)           WM_CTLCOLOR (from AFX_CTLCOLOR)
    AfxSig_hDw,    // HBRUSH (CDC*, UINT)                  reflected WM_CTLCOLOR
    AfxSig_vOWNER, // void (int, LP...STRUCT)              WM_DRAWITEM/MEASUREITEM/DELETEITEM
    AfxSig_iis,    // int (int, LPCOMPAREITEMSTRUCT)       WM_COMPAREITEM
    AfxSig_vs,     // void (LP...)  pointer from lParam    GETMINMAXINFO, WINDOWPOS..., reflected owner-draw
    AfxSig_is2,    // int (LP...)   pointer from lParam    reflected WM_COMPAREITEM
    AfxSig_bs2,    // BOOL (LP...)  pointer from lParam    WM_HELPINFO
    AfxSig_vWp,    // void (CWnd*, CPoint)                 WM_CONTEXTMENU
    AfxSig_vwl,    // void (UINT, LPARAM)                  WM_SYSCOMMAND, WM_PARENTNOTIFY
    AfxSig_vwWb,   // void (UINT, CWnd*, BOOL)             WM_ACTIVATE
    AfxSig_vbh,    // void (BOOL, DWORD)                   WM_ACTIVATEAPP
    AfxSig_vbw,    // void (BOOL, UINT)                    WM_SHOWWINDOW
    AfxSig_bb,     // BOOL (BOOL)                          WM_NCACTIVATE
    AfxSig_vb,     // void (BOOL)                          WM_ENABLE, WM_ENDSESSION, WM_ENTERMENULOOP
    AfxSig_lp,     // LRESULT (CPoint)                     WM_NCHITTEST
    AfxSig_vbn,    // void (BOOL, NCCALCSIZE_PARAMS*)      WM_NCCALCSIZE
    AfxSig_vh,     // void (HANDLE from wParam)            WM_DROPFILES
    AfxSig_bWc,    // BOOL (CWnd*, COPYDATASTRUCT*)        WM_COPYDATA
    AfxSig_vwz,    // void (UINT, LPCTSTR)                 WM_SETTINGCHANGE
    AfxSig_vz,     // void (LPCTSTR)                       WM_WININICHANGE
    AfxSig_vMwb,   // void (CMenu*, UINT, BOOL)            WM_INITMENUPOPUP
    AfxSig_vM,     // void (CMenu*)                        WM_INITMENU
    AfxSig_vwwh,   // void (UINT, UINT, HMENU)             WM_MENUSELECT
    AfxSig_lwwM,   // LRESULT (UINT, UINT, CMenu*)         WM_MENUCHAR
    AfxSig_vww,    // void (UINT, UINT)                    WM_WTSSESSION_CHANGE, reflected scroll
    AfxSig_bwl,    // BOOL (UINT, DWORD_PTR)               WM_DEVICECHANGE
    AfxSig_viS,    // void (int, LPSTYLESTRUCT)            WM_STYLECHANGED/CHANGING
    AfxSig_vwr,    // void (UINT, LPRECT)                  WM_SIZING/MOVING
    AfxSig_vwW,    // void (UINT, CWnd*)                   WM_ENTERIDLE
    AfxSig_iwWw,   // int (UINT, CListBox*, UINT)          WM_CHARTOITEM/VKEYTOITEM
    AfxSig_lwl,    // LRESULT (WPARAM, LPARAM)             ON_MESSAGE, ON_REGISTERED_MESSAGE
    AfxSig_vwl_t,  // void (WPARAM, LPARAM)                ON_THREAD_MESSAGE
    AfxSig_vwp2,   // void (UINT, CPoint)  point from lParam, flags from wParam (hover)
    // commands and notifications (OnCmdMsg)
    AfxSigCmd_v,        // void ()
    AfxSigCmd_b,        // BOOL ()                              ON_CONTROL_REFLECT_EX
    AfxSigCmd_RANGE,    // void (UINT nID)
    AfxSigCmd_EX,       // BOOL (UINT nID)                      ON_COMMAND_EX
    AfxSigCmdUI,        // void (CCmdUI*)
    AfxSigNotify_v,     // void (NMHDR*, LRESULT*)
    AfxSigNotify_b,     // BOOL (NMHDR*, LRESULT*)              ON_NOTIFY_REFLECT_EX
    AfxSigNotify_RANGE, // void (UINT nID, NMHDR*, LRESULT*)
    AfxSigNotify_EX,    // BOOL (UINT nID, NMHDR*, LRESULT*)
};

// Handler casts. The warning is about calling through a different type; the dispatcher always
// calls a handler through the exact type it was stored with.
#define AFX_MSGMAP_WARNINGS_OFF                                                               \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wcast-function-type\"") \
        _Pragma("GCC diagnostic ignored \"-Wunused-local-typedefs\"")
#define AFX_MSGMAP_WARNINGS_ON _Pragma("GCC diagnostic pop")

template <class TClass, class TFunction> using AfxMemberFn = TFunction TClass::*;
#define AFX_WND_FN(type, fn) ((AFX_PMSG)(static_cast<AfxMemberFn<CWnd, type>>(fn)))
#define AFX_CMD_FN(type, fn) ((AFX_PMSG)(static_cast<AfxMemberFn<CCmdTarget, type>>(fn)))

#define DECLARE_MESSAGE_MAP()                            \
protected:                                               \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    virtual const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    AFX_MSGMAP_WARNINGS_OFF                                                           \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap()                            \
    {                                                                                 \
        typedef theClass ThisClass;                                                   \
        typedef baseClass TheBaseClass;                                               \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                         \
    {                                                                                             \
        0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0                                                       \
    }                                                                                             \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }                                                                                             \
    AFX_MSGMAP_WARNINGS_ON

// Handlers of commands, notifications and ON_MESSAGE are named in full, as in
// ON_BN_CLICKED(IDC_START, &CMainDlg::OnStart); ON_WM_* entries name the standard handler.

// Plain window messages
#define ON_MESSAGE(message, memberFxn) {message, 0, 0, 0, AfxSig_lwl, AFX_WND_FN(LRESULT(WPARAM, LPARAM), memberFxn)},
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable), AFX_WND_FN(LRESULT(WPARAM, LPARAM), memberFxn)},
#define ON_THREAD_MESSAGE(message, memberFxn) \
    {message, 0, 0, 0, AfxSig_vwl_t, (AFX_PMSG)(static_cast<void (CWinThread::*)(WPARAM, LPARAM)>(memberFxn))},
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
    {0xC000,                                                      \
     0,                                                           \
     0,                                                           \
     0,                                                           \
     (UINT_PTR)(UINT*)(&nMessageVariable),                        \
     (AFX_PMSG)(static_cast<void (CWinThread::*)(WPARAM, LPARAM)>(memberFxn))},

#define AFX_ON_WM(msg, sig, type, fn) {msg, 0, 0, 0, sig, AFX_WND_FN(type, &ThisClass::fn)},

#define ON_WM_CREATE() AFX_ON_WM(WM_CREATE, AfxSig_is, int(LPCREATESTRUCT), OnCreate)
#define ON_WM_NCCREATE() AFX_ON_WM(WM_NCCREATE, AfxSig_bs, BOOL(LPCREATESTRUCT), OnNcCreate)
#define ON_WM_DESTROY() AFX_ON_WM(WM_DESTROY, AfxSig_vv, void(), OnDestroy)
#define ON_WM_NCDESTROY() AFX_ON_WM(WM_NCDESTROY, AfxSig_vv, void(), OnNcDestroy)
#define ON_WM_CLOSE() AFX_ON_WM(WM_CLOSE, AfxSig_vv, void(), OnClose)
#define ON_WM_PAINT() AFX_ON_WM(WM_PAINT, AfxSig_vv, void(), OnPaint)
#define ON_WM_NCPAINT() AFX_ON_WM(WM_NCPAINT, AfxSig_vv, void(), OnNcPaint)
#define ON_WM_ERASEBKGND() AFX_ON_WM(WM_ERASEBKGND, AfxSig_bD, BOOL(CDC*), OnEraseBkgnd)
#define ON_WM_SIZE() AFX_ON_WM(WM_SIZE, AfxSig_vwii, void(UINT, int, int), OnSize)
#define ON_WM_SIZING() AFX_ON_WM(WM_SIZING, AfxSig_vwr, void(UINT, LPRECT), OnSizing)
#define ON_WM_MOVE() AFX_ON_WM(WM_MOVE, AfxSig_vii, void(int, int), OnMove)
#define ON_WM_MOVING() AFX_ON_WM(WM_MOVING, AfxSig_vwr, void(UINT, LPRECT), OnMoving)
#define ON_WM_TIMER() AFX_ON_WM(WM_TIMER, AfxSig_vt, void(UINT_PTR), OnTimer)
#define ON_WM_MOUSEMOVE() AFX_ON_WM(WM_MOUSEMOVE, AfxSig_vwp, void(UINT, CPoint), OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_ON_WM(WM_LBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_ON_WM(WM_LBUTTONUP, AfxSig_vwp, void(UINT, CPoint), OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_ON_WM(WM_LBUTTONDBLCLK, AfxSig_vwp, void(UINT, CPoint), OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_ON_WM(WM_RBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_ON_WM(WM_RBUTTONUP, AfxSig_vwp, void(UINT, CPoint), OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_ON_WM(WM_RBUTTONDBLCLK, AfxSig_vwp, void(UINT, CPoint), OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_ON_WM(WM_MBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_ON_WM(WM_MBUTTONUP, AfxSig_vwp, void(UINT, CPoint), OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_ON_WM(WM_MBUTTONDBLCLK, AfxSig_vwp, void(UINT, CPoint), OnMButtonDblClk)
#define ON_WM_MOUSEWHEEL() AFX_ON_WM(WM_MOUSEWHEEL, AfxSig_bwsp, BOOL(UINT, short, CPoint), OnMouseWheel)
#define ON_WM_MOUSEHWHEEL() AFX_ON_WM(WM_MOUSEHWHEEL, AfxSig_vwsp, void(UINT, short, CPoint), OnMouseHWheel)
#define ON_WM_MOUSELEAVE() AFX_ON_WM(WM_MOUSELEAVE, AfxSig_vv, void(), OnMouseLeave)
#define ON_WM_MOUSEHOVER() AFX_ON_WM(WM_MOUSEHOVER, AfxSig_vwp2, void(UINT, CPoint), OnMouseHover)
#define ON_WM_NCMOUSELEAVE() AFX_ON_WM(WM_NCMOUSELEAVE, AfxSig_vv, void(), OnNcMouseLeave)
#define ON_WM_MOUSEACTIVATE() AFX_ON_WM(WM_MOUSEACTIVATE, AfxSig_iWww, int(CWnd*, UINT, UINT), OnMouseActivate)
#define ON_WM_SETCURSOR() AFX_ON_WM(WM_SETCURSOR, AfxSig_bWww, BOOL(CWnd*, UINT, UINT), OnSetCursor)
#define ON_WM_KEYDOWN() AFX_ON_WM(WM_KEYDOWN, AfxSig_vwww, void(UINT, UINT, UINT), OnKeyDown)
#define ON_WM_KEYUP() AFX_ON_WM(WM_KEYUP, AfxSig_vwww, void(UINT, UINT, UINT), OnKeyUp)
#define ON_WM_CHAR() AFX_ON_WM(WM_CHAR, AfxSig_vwww, void(UINT, UINT, UINT), OnChar)
#define ON_WM_DEADCHAR() AFX_ON_WM(WM_DEADCHAR, AfxSig_vwww, void(UINT, UINT, UINT), OnDeadChar)
#define ON_WM_SYSKEYDOWN() AFX_ON_WM(WM_SYSKEYDOWN, AfxSig_vwww, void(UINT, UINT, UINT), OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_ON_WM(WM_SYSKEYUP, AfxSig_vwww, void(UINT, UINT, UINT), OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_ON_WM(WM_SYSCHAR, AfxSig_vwww, void(UINT, UINT, UINT), OnSysChar)
#define ON_WM_SETFOCUS() AFX_ON_WM(WM_SETFOCUS, AfxSig_vW, void(CWnd*), OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_ON_WM(WM_KILLFOCUS, AfxSig_vW, void(CWnd*), OnKillFocus)
#define ON_WM_CAPTURECHANGED() AFX_ON_WM(WM_CAPTURECHANGED, AfxSig_vW2, void(CWnd*), OnCaptureChanged)
#define ON_WM_HSCROLL() AFX_ON_WM(WM_HSCROLL, AfxSig_vwwx, void(UINT, UINT, CScrollBar*), OnHScroll)
#define ON_WM_VSCROLL() AFX_ON_WM(WM_VSCROLL, AfxSig_vwwx, void(UINT, UINT, CScrollBar*), OnVScroll)
#define ON_WM_CTLCOLOR() AFX_ON_WM(WM_CTLCOLOR, AfxSig_hDWw, HBRUSH(CDC*, CWnd*, UINT), OnCtlColor)
#define ON_WM_DRAWITEM() AFX_ON_WM(WM_DRAWITEM, AfxSig_vOWNER, void(int, LPDRAWITEMSTRUCT), OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_ON_WM(WM_MEASUREITEM, AfxSig_vOWNER, void(int, LPMEASUREITEMSTRUCT), OnMeasureItem)
#define ON_WM_DELETEITEM() AFX_ON_WM(WM_DELETEITEM, AfxSig_vOWNER, void(int, LPDELETEITEMSTRUCT), OnDeleteItem)
#define ON_WM_COMPAREITEM() AFX_ON_WM(WM_COMPAREITEM, AfxSig_iis, int(int, LPCOMPAREITEMSTRUCT), OnCompareItem)
#define ON_WM_CHARTOITEM() AFX_ON_WM(WM_CHARTOITEM, AfxSig_iwWw, int(UINT, CListBox*, UINT), OnCharToItem)
#define ON_WM_VKEYTOITEM() AFX_ON_WM(WM_VKEYTOITEM, AfxSig_iwWw, int(UINT, CListBox*, UINT), OnVKeyToItem)
#define ON_WM_CONTEXTMENU() AFX_ON_WM(WM_CONTEXTMENU, AfxSig_vWp, void(CWnd*, CPoint), OnContextMenu)
#define ON_WM_SYSCOMMAND() AFX_ON_WM(WM_SYSCOMMAND, AfxSig_vwl, void(UINT, LPARAM), OnSysCommand)
#define ON_WM_PARENTNOTIFY() AFX_ON_WM(WM_PARENTNOTIFY, AfxSig_vwl, void(UINT, LPARAM), OnParentNotify)
#define ON_WM_ACTIVATE() AFX_ON_WM(WM_ACTIVATE, AfxSig_vwWb, void(UINT, CWnd*, BOOL), OnActivate)
#define ON_WM_ACTIVATEAPP() AFX_ON_WM(WM_ACTIVATEAPP, AfxSig_vbh, void(BOOL, DWORD), OnActivateApp)
#define ON_WM_NCACTIVATE() AFX_ON_WM(WM_NCACTIVATE, AfxSig_bb, BOOL(BOOL), OnNcActivate)
#define ON_WM_SHOWWINDOW() AFX_ON_WM(WM_SHOWWINDOW, AfxSig_vbw, void(BOOL, UINT), OnShowWindow)
#define ON_WM_NCHITTEST() AFX_ON_WM(WM_NCHITTEST, AfxSig_lp, LRESULT(CPoint), OnNcHitTest)
#define ON_WM_NCCALCSIZE() AFX_ON_WM(WM_NCCALCSIZE, AfxSig_vbn, void(BOOL, NCCALCSIZE_PARAMS*), OnNcCalcSize)
#define ON_WM_NCMOUSEMOVE() AFX_ON_WM(WM_NCMOUSEMOVE, AfxSig_vwp, void(UINT, CPoint), OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() AFX_ON_WM(WM_NCLBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_ON_WM(WM_NCLBUTTONUP, AfxSig_vwp, void(UINT, CPoint), OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_ON_WM(WM_NCLBUTTONDBLCLK, AfxSig_vwp, void(UINT, CPoint), OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_ON_WM(WM_NCRBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_ON_WM(WM_NCRBUTTONUP, AfxSig_vwp, void(UINT, CPoint), OnNcRButtonUp)
#define ON_WM_NCRBUTTONDBLCLK() AFX_ON_WM(WM_NCRBUTTONDBLCLK, AfxSig_vwp, void(UINT, CPoint), OnNcRButtonDblClk)
#define ON_WM_NCMBUTTONDOWN() AFX_ON_WM(WM_NCMBUTTONDOWN, AfxSig_vwp, void(UINT, CPoint), OnNcMButtonDown)
#define ON_WM_NCMBUTTONUP() AFX_ON_WM(WM_NCMBUTTONUP, AfxSig_vwp, void(UINT, CPoint), OnNcMButtonUp)
#define ON_WM_NCMBUTTONDBLCLK() AFX_ON_WM(WM_NCMBUTTONDBLCLK, AfxSig_vwp, void(UINT, CPoint), OnNcMButtonDblClk)
#define ON_WM_GETMINMAXINFO() AFX_ON_WM(WM_GETMINMAXINFO, AfxSig_vs, void(MINMAXINFO*), OnGetMinMaxInfo)
#define ON_WM_WINDOWPOSCHANGED() AFX_ON_WM(WM_WINDOWPOSCHANGED, AfxSig_vs, void(WINDOWPOS*), OnWindowPosChanged)
#define ON_WM_WINDOWPOSCHANGING() AFX_ON_WM(WM_WINDOWPOSCHANGING, AfxSig_vs, void(WINDOWPOS*), OnWindowPosChanging)
#define ON_WM_DROPFILES() AFX_ON_WM(WM_DROPFILES, AfxSig_vh, void(HDROP), OnDropFiles)
#define ON_WM_COPYDATA() AFX_ON_WM(WM_COPYDATA, AfxSig_bWc, BOOL(CWnd*, COPYDATASTRUCT*), OnCopyData)
#define ON_WM_QUERYDRAGICON() AFX_ON_WM(WM_QUERYDRAGICON, AfxSig_hv, HCURSOR(), OnQueryDragIcon)
#define ON_WM_ENABLE() AFX_ON_WM(WM_ENABLE, AfxSig_vb, void(BOOL), OnEnable)
#define ON_WM_SETTINGCHANGE() AFX_ON_WM(WM_SETTINGCHANGE, AfxSig_vwz, void(UINT, LPCTSTR), OnSettingChange)
#define ON_WM_WININICHANGE() AFX_ON_WM(WM_WININICHANGE, AfxSig_vz, void(LPCTSTR), OnWinIniChange)
#define ON_WM_SYSCOLORCHANGE() AFX_ON_WM(WM_SYSCOLORCHANGE, AfxSig_vv, void(), OnSysColorChange)
#define ON_WM_INITMENU() AFX_ON_WM(WM_INITMENU, AfxSig_vM, void(CMenu*), OnInitMenu)
#define ON_WM_INITMENUPOPUP() AFX_ON_WM(WM_INITMENUPOPUP, AfxSig_vMwb, void(CMenu*, UINT, BOOL), OnInitMenuPopup)
#define ON_WM_MENUSELECT() AFX_ON_WM(WM_MENUSELECT, AfxSig_vwwh, void(UINT, UINT, HMENU), OnMenuSelect)
#define ON_WM_MENUCHAR() AFX_ON_WM(WM_MENUCHAR, AfxSig_lwwM, LRESULT(UINT, UINT, CMenu*), OnMenuChar)
#define ON_WM_ENTERMENULOOP() AFX_ON_WM(WM_ENTERMENULOOP, AfxSig_vb, void(BOOL), OnEnterMenuLoop)
#define ON_WM_EXITMENULOOP() AFX_ON_WM(WM_EXITMENULOOP, AfxSig_vb, void(BOOL), OnExitMenuLoop)
#define ON_WM_GETDLGCODE() AFX_ON_WM(WM_GETDLGCODE, AfxSig_wv, UINT(), OnGetDlgCode)
#define ON_WM_WTSSESSION_CHANGE() AFX_ON_WM(WM_WTSSESSION_CHANGE, AfxSig_vww, void(UINT, UINT), OnSessionChange)
#define ON_WM_CANCELMODE() AFX_ON_WM(WM_CANCELMODE, AfxSig_vv, void(), OnCancelMode)
#define ON_WM_HELPINFO() AFX_ON_WM(WM_HELP, AfxSig_bs2, BOOL(HELPINFO*), OnHelpInfo)
#define ON_WM_DEVICECHANGE() AFX_ON_WM(WM_DEVICECHANGE, AfxSig_bwl, BOOL(UINT, DWORD_PTR), OnDeviceChange)
#define ON_WM_QUERYENDSESSION() AFX_ON_WM(WM_QUERYENDSESSION, AfxSig_bv, BOOL(), OnQueryEndSession)
#define ON_WM_ENDSESSION() AFX_ON_WM(WM_ENDSESSION, AfxSig_vb, void(BOOL), OnEndSession)
#define ON_WM_STYLECHANGED() AFX_ON_WM(WM_STYLECHANGED, AfxSig_viS, void(int, LPSTYLESTRUCT), OnStyleChanged)
#define ON_WM_STYLECHANGING() AFX_ON_WM(WM_STYLECHANGING, AfxSig_viS, void(int, LPSTYLESTRUCT), OnStyleChanging)
#define ON_WM_ENTERIDLE() AFX_ON_WM(WM_ENTERIDLE, AfxSig_vwW, void(UINT, CWnd*), OnEnterIdle)
#define ON_WM_THEMECHANGED() AFX_ON_WM(WM_THEMECHANGED, AfxSig_lv, LRESULT(), OnThemeChanged)
#define ON_WM_TIMECHANGE() AFX_ON_WM(WM_TIMECHANGE, AfxSig_vv, void(), OnTimeChange)

// Reflected messages: handled by the control that sent them to its parent.
#define ON_WM_CTLCOLOR_REFLECT() \
    {WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, AfxSig_hDw, AFX_WND_FN(HBRUSH(CDC*, UINT), &ThisClass::CtlColor)},
#define ON_WM_DRAWITEM_REFLECT() \
    {WM_DRAWITEM + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vs, AFX_WND_FN(void(LPDRAWITEMSTRUCT), &ThisClass::DrawItem)},
#define ON_WM_MEASUREITEM_REFLECT()    \
    {WM_MEASUREITEM + WM_REFLECT_BASE, \
     0,                                \
     0,                                \
     0,                                \
     AfxSig_vs,                        \
     AFX_WND_FN(void(LPMEASUREITEMSTRUCT), &ThisClass::MeasureItem)},
#define ON_WM_DELETEITEM_REFLECT() \
    {WM_DELETEITEM + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vs, AFX_WND_FN(void(LPDELETEITEMSTRUCT), &ThisClass::DeleteItem)},
#define ON_WM_COMPAREITEM_REFLECT()    \
    {WM_COMPAREITEM + WM_REFLECT_BASE, \
     0,                                \
     0,                                \
     0,                                \
     AfxSig_is2,                       \
     AFX_WND_FN(int(LPCOMPAREITEMSTRUCT), &ThisClass::CompareItem)},
#define ON_WM_HSCROLL_REFLECT() \
    {WM_HSCROLL + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vww, AFX_WND_FN(void(UINT, UINT), &ThisClass::HScroll)},
#define ON_WM_VSCROLL_REFLECT() \
    {WM_VSCROLL + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vww, AFX_WND_FN(void(UINT, UINT), &ThisClass::VScroll)},
#define ON_WM_PARENTNOTIFY_REFLECT() \
    {WM_PARENTNOTIFY + WM_REFLECT_BASE, 0, 0, 0, AfxSig_vwl, AFX_WND_FN(void(UINT, LPARAM), &ThisClass::ParentNotify)},
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_v, AFX_CMD_FN(void(), memberFxn)},
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_b, AFX_CMD_FN(BOOL(), memberFxn)},
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
    {WM_NOTIFY + WM_REFLECT_BASE,                 \
     (WORD)(int)(wNotifyCode),                    \
     0,                                           \
     0,                                           \
     AfxSigNotify_v,                              \
     AFX_CMD_FN(void(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
    {WM_NOTIFY + WM_REFLECT_BASE,                    \
     (WORD)(int)(wNotifyCode),                       \
     0,                                              \
     0,                                              \
     AfxSigNotify_b,                                 \
     AFX_CMD_FN(BOOL(NMHDR*, LRESULT*), memberFxn)},
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn) \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)CN_UPDATE_COMMAND_UI, 0, 0, AfxSigCmdUI, AFX_CMD_FN(void(CCmdUI*), memberFxn)},

// Commands
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v, AFX_CMD_FN(void(), memberFxn)},
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE, AFX_CMD_FN(void(UINT), memberFxn)},
#define ON_COMMAND_EX(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_EX, AFX_CMD_FN(BOOL(UINT), memberFxn)},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_EX, AFX_CMD_FN(BOOL(UINT), memberFxn)},
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
    {WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSigCmdUI, AFX_CMD_FN(void(CCmdUI*), memberFxn)},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                          \
    {WM_COMMAND,  (WORD)CN_UPDATE_COMMAND_UI,          (WORD)(id), (WORD)(idLast), \
     AfxSigCmdUI, AFX_CMD_FN(void(CCmdUI*), memberFxn)},
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v, AFX_CMD_FN(void(), memberFxn)},
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE, AFX_CMD_FN(void(UINT), memberFxn)},
#define ON_NOTIFY(wNotifyCode, id, memberFxn)          \
    {WM_NOTIFY,  (WORD)(int)(wNotifyCode), (WORD)(id), \
     (WORD)(id), AfxSigNotify_v,           AFX_CMD_FN(void(NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY,      (WORD)(int)(wNotifyCode), (WORD)(id),  \
     (WORD)(idLast), AfxSigNotify_RANGE,       AFX_CMD_FN(void(UINT, NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)       \
    {WM_NOTIFY,  (WORD)(int)(wNotifyCode), (WORD)(id), \
     (WORD)(id), AfxSigNotify_EX,          AFX_CMD_FN(BOOL(UINT, NMHDR*, LRESULT*), memberFxn)},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
    {WM_NOTIFY,      (WORD)(int)(wNotifyCode), (WORD)(id),     \
     (WORD)(idLast), AfxSigNotify_EX,          AFX_CMD_FN(BOOL(UINT, NMHDR*, LRESULT*), memberFxn)},

// Control notifications by control kind
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_ERRSPACE(id, memberFxn) ON_CONTROL(EN_ERRSPACE, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
#define ON_STN_ENABLE(id, memberFxn) ON_CONTROL(STN_ENABLE, id, memberFxn)
#define ON_STN_DISABLE(id, memberFxn) ON_CONTROL(STN_DISABLE, id, memberFxn)

// Parameters of reflected and translated messages.
struct AFX_NOTIFY
{
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

struct AFX_CTLCOLOR
{
    HWND hWnd;
    HDC hDC;
    UINT nCtlType;
};

struct AFX_CMDHANDLERINFO
{
    CCmdTarget* pTarget;
    AFX_PMSG pmf;
};

/////////////////////////////////////////////////////////////////////////////
// CCmdTarget

class CCmdTarget : public CObject
{
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget();
    virtual ~CCmdTarget();

    // Routes a command or notification through this object's message maps, most derived first.
    // nCode: LOWORD the notification (CN_COMMAND, CN_UPDATE_COMMAND_UI, a control code),
    // HIWORD the message (0 or WM_COMMAND, WM_NOTIFY, or those + WM_REFLECT_BASE).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    void BeginWaitCursor();
    void EndWaitCursor();
    void RestoreWaitCursor();

protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// Finds the entry of a map table for a message, code and id (id ranges included).
const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID);

/////////////////////////////////////////////////////////////////////////////
// CCmdUI: enables, checks or renames the user-interface item of one command id

// The wait cursor for the life of the object: the same nesting as CCmdTarget::BeginWaitCursor
// and EndWaitCursor; Restore shows it again after something changed the cursor.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};

class CCmdUI
{
public:
    UINT m_nID;
    UINT m_nIndex;     // menu item index
    CMenu* m_pMenu;    // the menu being updated, or NULL
    CMenu* m_pSubMenu; // the item's popup, or NULL
    CWnd* m_pOther;    // the control being updated, or NULL
    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
    UINT m_nIndexMax;
    CMenu* m_pParentMenu;

    CCmdUI();
    virtual ~CCmdUI() {}

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1); // 0 unchecked, 1 checked, 2 indeterminate
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Asks pTarget for the state; without a handler, disables the item when asked to and no
    // command handler exists. Returns whether an update handler ran.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

/////////////////////////////////////////////////////////////////////////////
// CWnd

class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    HWND m_hWnd;

    // Positions for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    CWnd();
    explicit CWnd(HWND hWnd);
    virtual ~CWnd();

    operator HWND() const { return GetSafeHwnd(); }
    BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
    BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }
    // Safe through a NULL pointer, as callers of MFC expect.
    HWND GetSafeHwnd() const { return AfxIsNullObjectPointer(this) ? NULL : m_hWnd; }

    // Handle map
    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creation
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = NULL);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                          const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();

    // Dispatch
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default();
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL SendChildNotifyLastMsg(LRESULT* pResult = NULL);
    static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    BOOL PreTranslateInput(LPMSG lpMsg);
    static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    static const MSG* PASCAL GetCurrentMessage();

    // Tooltips for child windows: one tooltip control per thread, fed by the pre-translation of
    // every window with tooltips enabled. OnToolHitTest names the tool under a point (-1 none;
    // by default the child window there, with its control id); the tooltip asks for the text
    // with TTN_NEEDTEXT, which a message map may answer and which otherwise gets the string
    // resource of the control id (the part after a '\n').
    BOOL EnableToolTips(BOOL bEnable = TRUE);
    static void PASCAL CancelToolTips(BOOL bKeys = FALSE);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;
    void FilterToolTipMessage(MSG* pMsg);
    BOOL IsTopParentActive() const;
    virtual WNDPROC* GetSuperWndProcAddr();
    virtual int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // Data exchange and command-UI updates
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    // Style
    DWORD GetStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_STYLE); }
    DWORD GetExStyle() const { return (DWORD)::GetWindowLongW(m_hWnd, GWL_EXSTYLE); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
    {
        return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
    }
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0)
    {
        return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
    }
    static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

    // Text and font
    void SetWindowText(LPCTSTR lpszString) { ::SetWindowTextW(m_hWnd, lpszString); }
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
    {
        return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
    }
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthW(m_hWnd); }
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;

    // Geometry
    void GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }
    void GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
    }
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE)
    {
        ::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                     bRepaint);
    }
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
    {
        return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : NULL, x, y, cx, cy, nFlags);
    }
    void ScreenToClient(LPPOINT lpPoint) const { ::ScreenToClient(m_hWnd, lpPoint); }
    void ScreenToClient(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const { ::ClientToScreen(m_hWnd, lpPoint); }
    void ClientToScreen(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), lpPoint, nCount);
    }
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
    {
        ::MapWindowPoints(m_hWnd, pwndTo->GetSafeHwnd(), (LPPOINT)lpRect, 2);
    }
    void CenterWindow(CWnd* pAlternateOwner = NULL);
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
    {
        lpwndpl->length = sizeof(WINDOWPLACEMENT);
        return ::GetWindowPlacement(m_hWnd, lpwndpl);
    }
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl) { return ::SetWindowPlacement(m_hWnd, lpwndpl); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    CWnd* ChildWindowFromPoint(POINT point) const { return FromHandle(::ChildWindowFromPoint(m_hWnd, point)); }
    CWnd* ChildWindowFromPoint(POINT point, UINT nFlags) const
    {
        return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
    }
    static CWnd* PASCAL WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }

    // State
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
    BOOL ShowOwnedPopups(BOOL bShow = TRUE) { return ::ShowOwnedPopups(m_hWnd, bShow); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* PASCAL GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* PASCAL GetCapture() { return FromHandle(::GetCapture()); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* PASCAL GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    static CWnd* PASCAL GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
    BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
    CWnd* GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }

    // Timers
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD) = NULL)
    {
        return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
    }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

    // Scrolling
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
    }
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
    {
        ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
    }
    int GetScrollLimit(int nBar);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, nBar, bShow); }
    BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH)
    {
        return ::EnableScrollBar(m_hWnd, nSBFlags, nArrowFlags);
    }
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL)
    {
        ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
    }
    int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate, LPRECT lpRectUpdate,
                       UINT flags);

    // Painting
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, NULL, bErase); }
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, lpRect, bErase); }
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect) { ::ValidateRect(m_hWnd, lpRect); }
    void ValidateRgn(CRgn* pRgn);
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL bRedraw = TRUE) { ::SendMessageW(m_hWnd, WM_SETREDRAW, bRedraw, 0); }
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE) { return ::GetUpdateRect(m_hWnd, lpRect, bErase); }
    CDC* GetDC();
    CDC* GetWindowDC();
    CDC* GetDCEx(CRgn* prgnClip, DWORD flags);
    BOOL LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
    void UnlockWindowUpdate() { ::LockWindowUpdate(NULL); }
    int ReleaseDC(CDC* pDC);
    int SetWindowRgn(HRGN hRgn, BOOL bRedraw) { return ::SetWindowRgn(m_hWnd, hRgn, bRedraw); }
    HICON SetIcon(HICON hIcon, BOOL bBigIcon)
    {
        return (HICON)::SendMessageW(m_hWnd, WM_SETICON, bBigIcon, (LPARAM)hIcon);
    }
    HICON GetIcon(BOOL bBigIcon) const { return (HICON)::SendMessageW(m_hWnd, WM_GETICON, bBigIcon, 0); }
    void DragAcceptFiles(BOOL bAccept = TRUE) { ::DragAcceptFiles(m_hWnd, bAccept); }

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const
    {
        return ::SendNotifyMessageW(m_hWnd, message, wParam, lParam);
    }
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE)
    {
        SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
    }
    static void PASCAL SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                                BOOL bOnlyPerm);

    // Relatives
    CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
    void GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int nID) { return (int)::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* SetParent(CWnd* pWndNewParent) { return FromHandle(::SetParent(m_hWnd, pWndNewParent->GetSafeHwnd())); }
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = pOwnerWnd->GetSafeHwnd(); }
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CWnd* GetParentOwner() const;
    // Frames and control bars (Frame.cpp): the nearest frame window above this one, whether this
    // window is a frame, and the layout of the control bars among this window's children.
    CFrameWnd* GetParentFrame() const;
    // The outermost frame of this window's parents (this window when it is a frame with none).
    CFrameWnd* GetTopLevelFrame() const;
    virtual BOOL IsFrameWnd() const;
    // The window rectangle that holds a client rectangle of that size, from the window's styles.
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);
    // Brings the top-level parent to the foreground when the user presses a floating window of it.
    void ActivateTopParent();
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0, LPRECT lpRectParam = NULL,
                        LPCRECT lpRectClient = NULL, BOOL bStretch = TRUE);
    CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
    CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const
    {
        return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
    }
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const
    {
        return FromHandle(::GetNextDlgGroupItem(m_hWnd, pWndCtl->GetSafeHwnd(), bPrevious));
    }
    BOOL IsChild(const CWnd* pWnd) const { return ::IsChild(m_hWnd, pWnd->GetSafeHwnd()); }
    static CWnd* PASCAL GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    static CWnd* PASCAL GetSafeOwner(CWnd* pParent = NULL, HWND* pWndTop = NULL);
    static HWND PASCAL GetSafeOwner_(HWND hWnd, HWND* pWndTop);
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    CMenu* GetSystemMenu(BOOL bRevert) const;

    // Dialog items
    void CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
    UINT IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
    {
        ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
    }
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    void SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemTextW(m_hWnd, nID, lpszString); }
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
    {
        return ::GetDlgItemTextW(m_hWnd, nID, lpStr, nMaxCount);
    }
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
    }
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
    }

    // Miscellaneous
    BOOL OpenClipboard() { return ::OpenClipboard(m_hWnd); }
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK);

    // Default message handlers: each passes the message on to the window's default procedure
    // unless noted; derived classes call them to get the default behaviour.
protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
    {
        (void)lpCreateStruct;
        return (int)Default();
    }
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct)
    {
        (void)lpCreateStruct;
        return (BOOL)Default();
    }
    afx_msg void OnDestroy() { Default(); }
    afx_msg void OnNcDestroy(); // detaches the object, then PostNcDestroy
    afx_msg void OnClose() { Default(); }
    afx_msg void OnPaint() { Default(); }
    afx_msg void OnNcPaint() { Default(); }
    afx_msg BOOL OnEraseBkgnd(CDC* pDC)
    {
        (void)pDC;
        return (BOOL)Default();
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        (void)nType;
        (void)cx;
        (void)cy;
        Default();
    }
    afx_msg void OnSizing(UINT fwSide, LPRECT pRect)
    {
        (void)fwSide;
        (void)pRect;
        Default();
    }
    afx_msg void OnMove(int x, int y)
    {
        (void)x;
        (void)y;
        Default();
    }
    afx_msg void OnMoving(UINT fwSide, LPRECT pRect)
    {
        (void)fwSide;
        (void)pRect;
        Default();
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        (void)nIDEvent;
        Default();
    }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseHWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave() { Default(); }
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnNcMouseLeave() { Default(); }
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
    {
        (void)pDesktopWnd;
        (void)nHitTest;
        (void)message;
        return (int)Default();
    }
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
    {
        (void)pWnd;
        (void)nHitTest;
        (void)message;
        return (BOOL)Default();
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        (void)nChar;
        (void)nRepCnt;
        (void)nFlags;
        Default();
    }
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        (void)nChar;
        (void)nRepCnt;
        (void)nFlags;
        Default();
    }
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        (void)nChar;
        (void)nRepCnt;
        (void)nFlags;
        Default();
    }
    afx_msg void OnDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        (void)nChar;
        (void)nRepCnt;
        (void)nFlags;
        Default();
    }
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        (void)nChar;
        (void)nRepCnt;
        (void)nFlags;
        Default();
    }
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        (void)nChar;
        (void)nRepCnt;
        (void)nFlags;
        Default();
    }
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        (void)nChar;
        (void)nRepCnt;
        (void)nFlags;
        Default();
    }
    afx_msg void OnSetFocus(CWnd* pOldWnd)
    {
        (void)pOldWnd;
        Default();
    }
    afx_msg void OnKillFocus(CWnd* pNewWnd)
    {
        (void)pNewWnd;
        Default();
    }
    afx_msg void OnCaptureChanged(CWnd* pWnd)
    {
        (void)pWnd;
        Default();
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar); // reflects to the scroll bar
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar); // reflects to the scroll bar
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);         // reflects to the control
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);  // menu or reflected
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
    afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
    afx_msg int OnCharToItem(UINT nChar, CListBox* pListBox, UINT nIndex);
    afx_msg int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam)
    {
        (void)nID;
        (void)lParam;
        Default();
    }
    afx_msg void OnParentNotify(UINT message, LPARAM lParam); // reflects create/destroy
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
    {
        (void)nState;
        (void)pWndOther;
        (void)bMinimized;
        Default();
    }
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID)
    {
        (void)bActive;
        (void)dwThreadID;
        Default();
    }
    afx_msg BOOL OnNcActivate(BOOL bActive)
    {
        (void)bActive;
        return (BOOL)Default();
    }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus)
    {
        (void)bShow;
        (void)nStatus;
        Default();
    }
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
    {
        (void)bCalcValidRects;
        (void)lpncsp;
        Default();
    }
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcMButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI)
    {
        (void)lpMMI;
        Default();
    }
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos)
    {
        (void)lpwndpos;
        Default();
    }
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos)
    {
        (void)lpwndpos;
        Default();
    }
    afx_msg void OnDropFiles(HDROP hDropInfo)
    {
        (void)hDropInfo;
        Default();
    }
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
    {
        (void)pWnd;
        (void)pCopyDataStruct;
        return (BOOL)Default();
    }
    afx_msg HCURSOR OnQueryDragIcon() { return (HCURSOR)Default(); }
    afx_msg void OnEnable(BOOL bEnable)
    {
        (void)bEnable;
        Default();
    }
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
    {
        (void)uFlags;
        (void)lpszSection;
        Default();
    }
    afx_msg void OnWinIniChange(LPCTSTR lpszSection)
    {
        (void)lpszSection;
        Default();
    }
    afx_msg void OnSysColorChange() { Default(); }
    afx_msg void OnInitMenu(CMenu* pMenu)
    {
        (void)pMenu;
        Default();
    }
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
    {
        (void)pPopupMenu;
        (void)nIndex;
        (void)bSysMenu;
        Default();
    }
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
    {
        (void)nItemID;
        (void)nFlags;
        (void)hSysMenu;
        Default();
    }
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu)
    {
        (void)nChar;
        (void)nFlags;
        (void)pMenu;
        return Default();
    }
    afx_msg void OnEnterMenuLoop(BOOL bIsTrackPopupMenu)
    {
        (void)bIsTrackPopupMenu;
        Default();
    }
    afx_msg void OnExitMenuLoop(BOOL bIsTrackPopupMenu)
    {
        (void)bIsTrackPopupMenu;
        Default();
    }
    afx_msg UINT OnGetDlgCode() { return (UINT)Default(); }
    afx_msg void OnSessionChange(UINT nSessionState, UINT nId)
    {
        (void)nSessionState;
        (void)nId;
        Default();
    }
    afx_msg void OnCancelMode() { Default(); }
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo)
    {
        (void)pHelpInfo;
        return (BOOL)Default();
    }
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData)
    {
        (void)nEventType;
        (void)dwData;
        return (BOOL)Default();
    }
    afx_msg BOOL OnQueryEndSession() { return (BOOL)Default(); }
    afx_msg void OnEndSession(BOOL bEnding)
    {
        (void)bEnding;
        Default();
    }
    afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
    {
        (void)nStyleType;
        (void)lpStyleStruct;
        Default();
    }
    afx_msg void OnStyleChanging(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
    {
        (void)nStyleType;
        (void)lpStyleStruct;
        Default();
    }
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho)
    {
        (void)nWhy;
        (void)pWho;
        Default();
    }
    afx_msg LRESULT OnThemeChanged() { return Default(); }
    afx_msg void OnTimeChange() { Default(); }

public:
    HWND m_hWndOwner;   // owner of a child window (GetOwner); NULL means the parent
    UINT m_nFlags;      // WF_ flags
    WNDPROC m_pfnSuper; // the window procedure this object subclassed
    int m_nModalResult; // result of RunModalLoop
    // Set by EndModalLoop while RunModalLoop waits: a wake-up that no nested pump can take.
    HANDLE m_hModalWake;

protected:
    DECLARE_MESSAGE_MAP()
    friend LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
};

template <> struct CHandleMapTraits<CWnd, HWND>
{
    static CWnd* CreateTemporary(HWND h);
    static void DeleteTemporary(CWnd* p);
};

// The window procedure of every framework window.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
WNDPROC AFXAPI AfxGetAfxWndProc();
// Calls pWnd->WindowProc with the thread's current message set, catching handler exceptions.
LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// The next window created by this thread is attached to pWnd before its first message.
void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
// Ends the creation hook; FALSE when the window to attach was never created.
BOOL AFXAPI AfxUnhookWindowCreate();
// Reports an exception escaping a message handler (through the application when there is one)
// and returns the message result to use.
LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg);
// The one policy for an exception that escaped a message handler; the threads' and the
// application's ProcessWndProcException use it. WM_CREATE gets -1 (the creation fails), WM_PAINT
// validates the window (so it is not painted again and again) and gets 0; silently, either way.
// Any other message gets 0 when bTellUser is FALSE. With bTellUser, WM_COMMAND gets TRUE (the
// command counts as handled) and the user is told unless a CUserException says that has been
// done: a memory exception through its ReportError, others in a stop box with "Command failed."
// for a menu or accelerator command (lParam 0), the internal-failure text otherwise. e is NULL
// for an exception that is not a CException.
LRESULT AFXAPI AfxHandlerExceptionResult(CException* e, const MSG* pMsg, BOOL bTellUser);

// Window classes
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = 0, HBRUSH hbrBackground = 0, HICON hIcon = 0);
BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass);

/////////////////////////////////////////////////////////////////////////////
// Threads and the application

typedef UINT(AFX_CDECL* AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    virtual ~CWinThread();

    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

    CWnd* m_pMainWnd; // the thread's main window (the application's for a worker)
    CWnd* m_pActiveWnd;
    BOOL m_bAutoDelete; // delete the object when the thread ends
    HANDLE m_hThread;
    DWORD m_nThreadID;
    operator HANDLE() const { return AfxIsNullObjectPointer(this) ? NULL : m_hThread; }
    BOOL SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
    }

    virtual CWnd* GetMainWnd();
    virtual BOOL InitInstance();
    virtual int Run();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    virtual void Delete();
    // ON_THREAD_MESSAGE handlers of this thread's map, for messages without a window.
    BOOL DispatchThreadMessageEx(MSG* msg);

    MSG m_msgCur;
    LPVOID m_pThreadParams;
    AFX_THREADPROC m_pfnThreadProc;

protected:
    DECLARE_MESSAGE_MAP()
    friend unsigned __stdcall AfxThreadEntry(void* pParam);
    MSG m_msgLastMouse; // for IsIdleMessage: mouse moves that do not move are not activity
};

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority = THREAD_PRIORITY_NORMAL,
                                  UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority = THREAD_PRIORITY_NORMAL,
                                  UINT nStackSize = 0, DWORD dwCreateFlags = 0,
                                  LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
[[noreturn]] void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);
CWinThread* AFXAPI AfxGetThread();
BOOL AFXAPI AfxPumpMessage();
BOOL AFXAPI AfxPreTranslateMessage(MSG* pMsg);
// The calling thread's tooltip control for child windows (NULL until a tool was first hit).
CWnd* AFXAPI AfxGetThreadToolTip();
BOOL AFXAPI AfxIsIdleMessage(MSG* pMsg);
void AFXAPI AfxPostQuitMessage(int nExitCode);

class CWinApp : public CWinThread
{
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR lpszAppName = NULL);
    virtual ~CWinApp();

    LPCTSTR m_pszAppName; // from the constructor, else string AFX_IDS_APP_TITLE, else the exe base name
    HINSTANCE m_hInstance;
    LPTSTR m_lpCmdLine;
    int m_nCmdShow;
    LPCTSTR m_pszExeName; // executable base name without extension
    LPCTSTR m_pszHelpFilePath;
    LPCTSTR m_pszProfileName; // ini file name, or the application key name once SetRegistryKey ran
    LPCTSTR m_pszRegistryKey; // company key under HKCU\Software; NULL: profile in the ini file

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    int ExitInstance() override;
    int Run() override;
    BOOL OnIdle(LONG lCount) override;
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    // Opens the application's help file (m_pszHelpFilePath) with a WinHelp command; nothing
    // happens without a help file.
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // Documents: the application owns its document templates (deleted with it). SaveAllModified
    // asks every modified document and stops at the first refusal; CloseAllDocuments closes them
    // all; HideApplication hides the main window and its popups before that.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);
    void HideApplication();
    // A new document of the only template (nothing without one).
    afx_msg void OnFileNew();

    // Profile: HKCU\Software\<registry key>\<profile name>\<section> after SetRegistryKey,
    // otherwise the ini file m_pszProfileName (a bare name lives in the Windows folder).
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    BOOL GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes);
    BOOL WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes);
    HKEY GetAppRegistryKey();
    HKEY GetSectionKey(LPCTSTR lpszSection);

    HCURSOR LoadCursor(LPCTSTR lpszResourceName) const
    {
        return ::LoadCursorW(AfxGetResourceHandle(), lpszResourceName);
    }
    HCURSOR LoadCursor(UINT nIDResource) const
    {
        return ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    }
    HICON LoadIcon(LPCTSTR lpszResourceName) const { return ::LoadIconW(AfxGetResourceHandle(), lpszResourceName); }
    HICON LoadIcon(UINT nIDResource) const
    {
        return ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    }

    // Fills m_pszExeName, m_pszAppName and m_pszProfileName from the module (AfxWinInit).
    void SetCurrentHandles();

protected:
    DECLARE_MESSAGE_MAP()
    BOOL m_bOleInitialized;
    CPtrList* m_pTemplateList; // the document templates, made on the first one
    friend BOOL AFXAPI AfxOleInit();
    friend void AFXAPI AfxWinTerm();
};

// The module's current application object: what AfxGetApp answers. A CWinApp sets itself here
// when it is constructed; tests may set another one for a while.
struct AFX_MODULE_STATE
{
    CWinApp* m_pCurrentWinApp;
};
AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
CWinApp* AFXAPI AfxGetApp();
CWnd* AFXAPI AfxGetMainWnd();
LPCTSTR AFXAPI AfxGetAppName();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
void AFXAPI AfxWinTerm();
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
void AFXAPI AfxEnableControlContainer();
BOOL AFXAPI AfxOleInit();
// The OLE server state the exit checks read: the objects served lock the application, and while
// any is locked (or the user has not taken control) the main window's close only hides it.
void AFXAPI AfxOleLockApp();
void AFXAPI AfxOleUnlockApp();
BOOL AFXAPI AfxOleCanExitApp();
void AFXAPI AfxOleSetUserCtrl(BOOL bUserCtrl);
BOOL AFXAPI AfxOleGetUserCtrl();
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// %1 and %2 of a prompt replaced.
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);
void AFXAPI AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2);
// The framework prompt for an AFX_IDP_/AFX_IDS_ id: the program's string resource if any,
// else the built-in text.
CString AFXAPI AfxLoadFrameworkString(UINT nID);

/////////////////////////////////////////////////////////////////////////////
// CDialog

class CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual ~CDialog();

    // Modeless
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL, void* lpDialogInit = NULL);
    // Modal
    virtual INT_PTR DoModal();
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL);

    void EndDialog(int nResult);
    void NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID) { ::SendMessageW(m_hWnd, DM_SETDEFID, nID, 0); }
    DWORD GetDefID() const { return (DWORD)::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0); }
    void MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

    virtual BOOL OnInitDialog();
    virtual void OnSetFont(CFont* pFont);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    virtual BOOL CheckAutoCenter();

    LPCTSTR m_lpszTemplateName;
    UINT m_nIDHelp;
    CWnd* m_pParentWnd;

protected:
    virtual void OnOK();
    virtual void OnCancel();
    BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
    HWND PreModal();
    void PostModal();
    afx_msg LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);
    // Fills list and combo boxes from the template's RT_DLGINIT data; FALSE when it is damaged.
    BOOL ExecuteDlgInit(LPCTSTR lpszResourceName);

    LPCDLGTEMPLATE m_lpDialogTemplate;

    DECLARE_MESSAGE_MAP()
    friend INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

/////////////////////////////////////////////////////////////////////////////
// Dialog data exchange

class CDataExchange
{
public:
    BOOL m_bSaveAndValidate; // TRUE: controls -> members, FALSE: members -> controls
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl;
    BOOL m_bEditLastControl;

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Puts the focus on the last control and throws CUserException to stop the exchange.
    [[noreturn]] void Fail();
};

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void AFXAPI DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
void AFXAPI DDX_Slider(CDataExchange* pDX, int nIDC, int& value);
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void AFXAPI DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void AFXAPI DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
// Sets a window's text only when it differs (no flicker, no needless change notifications).
void AFXAPI AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew);
