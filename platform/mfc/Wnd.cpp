// CWnd: binding objects to windows (creation hook, handle map, subclassing), the window
// procedure, and the plain window members.
#include "afxwin.h"
#include "WndThreadState.h"
#include "afxwindowholds.h"
#include <exception>

// Connects CWnd objects to system windows and routes window messages to them. A creation hook or
// SubclassWindow enters the object in the handle map and installs AfxWndProc, which looks the
// object up and passes each message through AfxCallWndProc to WindowProc. WM_NCDESTROY undoes the
// link, and PostNcDestroy then lets the object dispose of itself. The pending object, the hook and
// the message being handled are kept per thread. The rest wraps window functions for styles, text,
// geometry, scrolling and searches through parents and children.
#define WM_QUERYCENTERWND 0x036B

// Each thread gets its own state, so the pointer must not be handed to another thread.
AfxWndThreadState* AfxGetWndThreadState()
{
    static thread_local AfxWndThreadState state; // zero-initialised plain data
    return &state;
}

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

/////////////////////////////////////////////////////////////////////////////
// Handle map

CWnd* CHandleMapTraits<CWnd, HWND>::CreateTemporary(HWND h)
{
    // The handle is set directly rather than with Attach, which would enter the object in the map
    // as permanent.
    CWnd* pWnd = new CWnd;
    pWnd->m_hWnd = h;
    return pWnd;
}

void CHandleMapTraits<CWnd, HWND>::DeleteTemporary(CWnd* p)
{
    p->m_hWnd = NULL; // a temporary never owns its window
    delete p;
}

static CHandleMap<CWnd, HWND>& WindowMap() { return AfxGetHandleMap<CWnd, HWND>(); }

// When no permanent object exists the result is a temporary one, freed at idle time; do not store
// the pointer.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) { return WindowMap().FromHandle(hWnd); }

// Finds only objects bound by Attach and does not create one, so NULL means the window has no
// lasting object here.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) { return hWnd == NULL ? NULL : WindowMap().LookupPermanent(hWnd); }

void PASCAL CWnd::DeleteTempMap() { WindowMap().DeleteTemp(); }

/////////////////////////////////////////////////////////////////////////////
// Construction

CWnd::CWnd() : m_hWnd(NULL), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL), m_nModalResult(0), m_hModalWake(NULL) {}

// Stores the handle without entering it in the map, so the destructor will not destroy that
// window.
CWnd::CWnd(HWND hWnd)
    : m_hWnd(hWnd), m_hWndOwner(NULL), m_nFlags(0), m_pfnSuper(NULL), m_nModalResult(0), m_hModalWake(NULL)
{
}

CWnd::~CWnd()
{
    // These four hold special insert-after values, not windows, and as statics they are destroyed
    // at program exit; they leave the map and the thread state alone.
    if (this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost) return;
    // Only an object mapped as the permanent owner destroys its window; one that merely carries
    // the handle leaves it alive.
    if (m_hWnd != NULL && WindowMap().LookupPermanent(m_hWnd) == this)
    {
        // The derived class is gone already: its OnDestroy and PostNcDestroy will not run.
        TRACE(_T("Warning: calling DestroyWindow in CWnd::~CWnd\n"));
        // Kept in a local because OnNcDestroy clears m_hWnd through Detach while the window is
        // being destroyed.
        HWND hWnd = m_hWnd;
        ::DestroyWindow(hWnd);
        WindowMap().RemoveHandle(hWnd, this);
    }
    AfxWndThreadState* pState = AfxGetWndThreadState();
    // Otherwise the creation hook could attach the next window to a deleted object.
    if (pState->m_pWndInit == this) pState->m_pWndInit = NULL;
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // Attach only records the link. Messages reach the object only if the window's procedure is
    // also AfxWndProc, which SubclassWindow and the creation hook see to.
    if (hWndNew == NULL) return FALSE;
    m_hWnd = hWndNew;
    WindowMap().SetPermanent(hWndNew, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    // The window itself lives on; the caller gets the handle back and with it the responsibility
    // for the window.
    HWND hWnd = m_hWnd;
    if (hWnd != NULL) WindowMap().RemoveHandle(hWnd, this);
    m_hWnd = NULL;
    return hWnd;
}

// Gives the address of the slot, not its value, so that subclassing can fill it and unsubclassing
// can clear it.
WNDPROC* CWnd::GetSuperWndProcAddr() { return &m_pfnSuper; }

void CWnd::PreSubclassWindow() {}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (hWnd == NULL || FromHandlePermanent(hWnd) != NULL)
        return FALSE; // no window, or it belongs to another object already
    if (!Attach(hWnd)) return FALSE;
    // Runs with the handle attached but before the procedure is replaced, so an override can use
    // the window while messages still go to the old procedure.
    PreSubclassWindow();
    WNDPROC* lplpfn = GetSuperWndProcAddr();
    WNDPROC oldWndProc = (WNDPROC)::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxGetAfxWndProc());
    // Storing AfxWndProc as the previous procedure would make the object call itself without end,
    // so the slot is left alone.
    if (oldWndProc == AfxGetAfxWndProc()) return TRUE; // a framework class window: messages reach the object already
    // A slot that is already filled keeps its procedure.
    if (*lplpfn == NULL) *lplpfn = oldWndProc;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND hWndControl = ::GetDlgItem(pParent->GetSafeHwnd(), (int)nID);
    return hWndControl != NULL && SubclassWindow(hWndControl);
}

HWND CWnd::UnsubclassWindow()
{
    WNDPROC* lplpfn = GetSuperWndProcAddr();
    // An empty slot means no procedure was replaced, so there is nothing to put back. The slot is
    // then cleared so that a later SubclassWindow can record a new one.
    if (*lplpfn != NULL) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)*lplpfn);
    *lplpfn = NULL;
    return Detach();
}

/////////////////////////////////////////////////////////////////////////////
// Creation hook

static LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    AfxWndThreadState* pState = AfxGetWndThreadState();
    // The system calls this before the window receives its first messages, so WM_NCCREATE and
    // WM_CREATE already reach the object.
    if (code == HCBT_CREATEWND && pState->m_pWndInit != NULL)
    {
        HWND hWnd = (HWND)wParam;
        // The input method may create its own windows first; they are not ours.
        WCHAR szClass[16];
        // m_pWndInit stays set here, so the next window created is still matched with the waiting
        // object.
        if (::GetClassNameW(hWnd, szClass, 16) && ::lstrcmpiW(szClass, L"IME") == 0)
            return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);

        CWnd* pWndInit = pState->m_pWndInit;
        // Cleared before any further call: a window created from PreSubclassWindow must not be
        // bound to the same object, and AfxUnhookWindowCreate reads the null as proof that the
        // window appeared.
        pState->m_pWndInit = NULL;
        pWndInit->Attach(hWnd);
        pWndInit->PreSubclassWindow();
        WNDPROC afxWndProc = AfxGetAfxWndProc();
        WNDPROC oldWndProc = (WNDPROC)::GetWindowLongPtrW(hWnd, GWLP_WNDPROC);
        // A window of class AfxWnd starts with DefWindowProcW, which goes into the slot here and
        // becomes the procedure for messages the object does not handle.
        if (oldWndProc != afxWndProc)
        {
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, (LONG_PTR)afxWndProc);
            WNDPROC* pOldWndProc = pWndInit->GetSuperWndProcAddr();
            if (*pOldWndProc == NULL) *pOldWndProc = oldWndProc;
        }
    }
    return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
}

void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
    AfxWndThreadState* pState = AfxGetWndThreadState();
    // The object is already waiting, so a repeated call changes nothing.
    if (pState->m_pWndInit == pWnd) return;
    if (pState->m_hHookOldCbtFilter == NULL)
        pState->m_hHookOldCbtFilter = ::SetWindowsHookExW(WH_CBT, AfxCbtFilterHook, NULL, ::GetCurrentThreadId());
    // Only one object can wait per thread; this replaces any earlier one.
    pState->m_pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate()
{
    AfxWndThreadState* pState = AfxGetWndThreadState();
    if (pState->m_hHookOldCbtFilter != NULL)
    {
        ::UnhookWindowsHookEx(pState->m_hHookOldCbtFilter);
        pState->m_hHookOldCbtFilter = NULL;
    }
    // A pointer still waiting means the hook saw no window for it. CreateEx uses the FALSE to run
    // the cleanup that WM_NCDESTROY would have brought.
    if (pState->m_pWndInit != NULL)
    {
        pState->m_pWndInit = NULL;
        return FALSE; // the window was never created
    }
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// The window procedure

WNDPROC AFXAPI AfxGetAfxWndProc() { return &AfxWndProc; }

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // Messages that arrive before binding or after Detach get default handling, as does a window
    // whose object now holds another handle.
    if (pWnd == NULL || pWnd->m_hWnd != hWnd) return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

namespace
{

// Dialogs that did not place themselves in OnInitDialog are centred on their owner.
void PostInitDialog(CWnd* pWnd, const RECT& rectOld, DWORD dwStyleOld)
{
    // The rectangle and style from before WM_INITDIALOG are compared with those after it. A dialog
    // that was already visible is left where it is.
    if (dwStyleOld & WS_VISIBLE) return;
    if (pWnd->GetStyle() & (WS_VISIBLE | WS_CHILD)) return;
    RECT rect;
    pWnd->GetWindowRect(&rect);
    // Only the top-left corner counts as placement; a dialog that merely changed its size is still
    // centred.
    if (rectOld.left != rect.left || rectOld.top != rect.top) return;
    HWND hOwner = ::GetWindow(pWnd->m_hWnd, GW_OWNER);
    // A modal dialog has its owner disabled, so an enabled owner marks a dialog that is not modal
    // and is not moved.
    if (hOwner != NULL && ::IsWindowEnabled(hOwner)) return;
    CDialog* pDialog = dynamic_cast<CDialog*>(pWnd);
    if (pDialog != NULL && !pDialog->CheckAutoCenter()) return;
    pWnd->CenterWindow();
}

} // namespace

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The holds on the window, applied on its own thread for another thread that changed them.
    if (nMsg >= 0xC000)
    {
        // Only registered messages, from 0xC000 up, can be the one that applies holds. A nonzero
        // answer means it was, and the object does not see it.
        const LRESULT applied = AfxApplyWindowHolds(hWnd, nMsg);
        if (applied != 0) return applied;
    }
    AfxWndThreadState* pState = AfxGetWndThreadState();
    // Handlers send further messages and so enter this function again; each level saves the outer
    // message and puts it back, so GetCurrentMessage is right again once the inner call returns.
    MSG oldState = pState->m_lastSentMsg;
    pState->m_lastSentMsg.hwnd = hWnd;
    pState->m_lastSentMsg.message = nMsg;
    pState->m_lastSentMsg.wParam = wParam;
    pState->m_lastSentMsg.lParam = lParam;
    ++pState->m_nWndProcDepth;

    LRESULT lResult = 0;
    // C++ exceptions must not travel through the system's frames that called the window procedure,
    // so they are turned into a message result here.
    try
    {
        RECT rectOld = {};
        DWORD dwStyle = 0;
        if (nMsg == WM_INITDIALOG)
        {
            // Taken before the handler runs, so that PostInitDialog can tell whether the handler
            // moved or showed the dialog.
            pWnd->GetWindowRect(&rectOld);
            dwStyle = pWnd->GetStyle();
        }
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
        // The handler may have destroyed the window and deleted the object. The map is asked by
        // handle, and pWnd is only compared until the match is proven.
        if (nMsg == WM_INITDIALOG && CWnd::FromHandlePermanent(hWnd) == pWnd) PostInitDialog(pWnd, rectOld, dwStyle);
    }
    catch (CException* e)
    {
        // The four fields are filled again from the parameters, so the report names the message
        // handled at this level.
        MSG msg = pState->m_lastSentMsg;
        msg.hwnd = hWnd;
        msg.message = nMsg;
        msg.wParam = wParam;
        msg.lParam = lParam;
        lResult = AfxProcessWndProcException(e, &msg);
        // Deleted only after the policy has used it; ProcessWndProcException must not delete it
        // too.
        e->Delete();
    }
    catch (const std::exception& e)
    {
        // Not the framework's own: no thread object knows it, so the application's policy applies.
        TRACE(_T("Exception in a message handler: %hs\n"), e.what());
        MSG msg = {hWnd, nMsg, wParam, lParam, 0, {0, 0}};
        // The null exception makes the policy show its general message, since there is no
        // framework exception to ask for a text.
        lResult = AfxHandlerExceptionResult(NULL, &msg, TRUE);
    }
    catch (...)
    {
        TRACE(_T("Exception in a message handler: unknown exception\n"));
        MSG msg = {hWnd, nMsg, wParam, lParam, 0, {0, 0}};
        lResult = AfxHandlerExceptionResult(NULL, &msg, TRUE);
    }

    // After a normal OnNcDestroy the handle is no longer mapped and this does not match, so
    // PostNcDestroy is not run twice, even if the object has been deleted.
    if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd)
    {
        // A handler replaced OnNcDestroy without calling it: still forget the dead window.
        pWnd->Detach();
        pWnd->PostNcDestroy();
    }
    --pState->m_nWndProcDepth;
    pState->m_lastSentMsg = oldState;
    return lResult;
}

LRESULT AFXAPI AfxHandlerExceptionResult(CException* e, const MSG* pMsg, BOOL bTellUser)
{
    // Comes before the bTellUser test, as does WM_PAINT, because these results are needed whether
    // or not anything is shown. With -1 the system destroys the new window and the create call
    // returns NULL.
    if (pMsg->message == WM_CREATE) return -1; // fail the creation
    if (pMsg->message == WM_PAINT)
    {
        ::ValidateRect(pMsg->hwnd, NULL); // do not paint again and again
        return 0;
    }
    if (!bTellUser) return 0;
    UINT nIDP = AFX_IDP_INTERNAL_FAILURE;
    LRESULT lResult = 0;
    if (pMsg->message == WM_COMMAND)
    {
        if (pMsg->lParam == 0) nIDP = AFX_IDP_COMMAND_FAILURE; // a menu or accelerator command
        lResult = TRUE;                                        // the command counts as handled
    }
    // A memory exception reports itself in a system-modal box. A CUserException shows nothing,
    // since the user was told before it was thrown, and any other failure gets the general text.
    if (e != NULL && e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
        e->ReportError(MB_ICONEXCLAMATION | MB_SYSTEMMODAL, nIDP);
    else if (e == NULL || !e->IsKindOf(RUNTIME_CLASS(CUserException)))
        AfxMessageBox(nIDP, MB_ICONSTOP); // the user has not been told yet
    return lResult;
}

LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg)
{
    // A thread class can override the reaction; the base CWinThread version stays silent and
    // returns the default result.
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL) return pThread->ProcessWndProcException(e, pMsg);
    // A thread of no framework thread object: report as the application would.
    return AfxHandlerExceptionResult(e, pMsg, TRUE);
}

const MSG* PASCAL CWnd::GetCurrentMessage()
{
    AfxWndThreadState* pState = AfxGetWndThreadState();
    // Time and position belong to the last message fetched from the queue, while the window and
    // parameters are those of the message being handled. The result points to per-thread storage
    // that the next call overwrites.
    pState->m_msgCur.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    // The cast keeps the sign for monitors left of or above the primary one: a low word of 0xFFF6
    // becomes -10, not 65526.
    pState->m_msgCur.pt.x = (short)LOWORD(pos);
    pState->m_msgCur.pt.y = (short)HIWORD(pos);
    pState->m_msgCur.hwnd = pState->m_lastSentMsg.hwnd;
    pState->m_msgCur.message = pState->m_lastSentMsg.message;
    pState->m_msgCur.wParam = pState->m_lastSentMsg.wParam;
    pState->m_msgCur.lParam = pState->m_lastSentMsg.lParam;
    return &pState->m_msgCur;
}

/////////////////////////////////////////////////////////////////////////////
// Creation and destruction

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (cs.lpszClass == NULL)
    {
        // The framework's plain window class.
        WNDCLASSW wc = {};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        // The class itself has plain default behaviour; the creation hook puts AfxWndProc over it
        // for windows made through CreateEx.
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
        wc.lpszClassName = L"AfxWnd";
        if (!AfxRegisterClass(&wc)) return FALSE;
        cs.lpszClass = L"AfxWnd";
    }
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    if (m_hWnd != NULL) return FALSE; // already has a window

    CREATESTRUCT cs;
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = (LONG)dwStyle;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = lpParam;

    // An override may change any field of cs, so the window is created from cs and not from the
    // parameters.
    if (!PreCreateWindow(cs))
    {
        // Objects that delete themselves in PostNcDestroy are freed on this path too. The object
        // may be gone afterwards, so no member is used.
        PostNcDestroy();
        return FALSE;
    }

    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                  cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    if (!AfxUnhookWindowCreate()) PostNcDestroy(); // the hook never saw the window: clean up as after WM_NCDESTROY
    // Only the local handle is tested: when WM_CREATE fails, WM_NCDESTROY has already run and may
    // have deleted this object.
    return hWnd != NULL;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Corners become position and size: left 10 and right 110 give x 10 and width 100. For a child
    // window the menu parameter carries its control ID.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd->GetSafeHwnd(), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // Create makes child windows only.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, (LPVOID)pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == NULL) return FALSE;
    // Handle and ownership are read before the call, because destroying the window may delete this
    // object.
    HWND hWndOrig = m_hWnd;
    BOOL bPermanent = WindowMap().LookupPermanent(hWndOrig) == this;
    BOOL bResult = ::DestroyWindow(hWndOrig);
    if (bPermanent)
    {
        // OnNcDestroy detached the object (and may have deleted it). If it is still mapped the
        // window lives on (another thread's window): forget it here.
        if (WindowMap().LookupPermanent(hWndOrig) == this) Detach();
    }
    // bResult is a local, so returning it is valid even when the object no longer exists.
    return bResult;
}

// The last call an object receives for its window, with m_hWnd already cleared on the WM_NCDESTROY
// path. Classes allocated on the heap can override it to delete themselves.
void CWnd::PostNcDestroy() {}

void CWnd::OnNcDestroy()
{
    // Needs the handle, so it comes before Detach.
    AfxToolTipWindowGone(m_hWnd);
    CWinThread* pThread = AfxGetThread();
    if (pThread != NULL)
    {
        if (pThread->m_pMainWnd == this)
        {
            // The main window of a thread ends its message loop.
            AfxPostQuitMessage(0);
            pThread->m_pMainWnd = NULL;
        }
        // The thread object must not keep pointers to an object that may be deleted below.
        if (pThread->m_pActiveWnd == this) pThread->m_pActiveWnd = NULL;
    }
    // The current procedure is noted, then the old one gets the message through Default. If the
    // procedure is unchanged afterwards, the saved one is put back; if someone else replaced it
    // meanwhile, theirs is left in place.
    WNDPROC pfnWndProc = (WNDPROC)::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC);
    Default();
    if ((WNDPROC)::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC) == pfnWndProc)
    {
        WNDPROC pfnSuper = *GetSuperWndProcAddr();
        if (pfnSuper != NULL) ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, (LONG_PTR)pfnSuper);
    }
    // Detaching comes first because PostNcDestroy may delete the object; nothing may touch it
    // after that.
    Detach();
    PostNcDestroy();
}

/////////////////////////////////////////////////////////////////////////////
// Window classes

BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass)
{
    WNDCLASSW existing;
    // A class already registered under this name and instance counts as success, and its
    // attributes are not compared with the request.
    if (::GetClassInfoW(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
    if (::RegisterClassW(lpWndClass)) return TRUE;
    return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS; // another thread won the race
}

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // One name per combination of attributes, kept per thread as the caller uses it at once.
    static thread_local WCHAR szName[96];
    HINSTANCE hInst = AfxGetInstanceHandle();
    // Equal attributes give equal names and so share one class: style 8 alone yields a name ending
    // in ":8". The next call on this thread overwrites the buffer, so copy the name if it is
    // needed longer.
    if (hCursor == NULL && hbrBackground == NULL && hIcon == NULL)
        ::wsprintfW(szName, L"Afx:%p:%x", (void*)hInst, nClassStyle);
    else
        ::wsprintfW(szName, L"Afx:%p:%x:%p:%p:%p", (void*)hInst, nClassStyle, (void*)hCursor, (void*)hbrBackground,
                    (void*)hIcon);

    WNDCLASSW wc = {};
    if (::GetClassInfoW(hInst, szName, &wc)) return szName;
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = hInst;
    wc.hIcon = hIcon;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.lpszClassName = szName;
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
    return szName;
}

/////////////////////////////////////////////////////////////////////////////
// Plain members

// Style and extended style change the same way; only the window long differs.
static BOOL ModifyWindowStyleLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD dwStyle = (DWORD)::GetWindowLongW(hWnd, nIndex);
    // Removal comes first, so a bit in both masks ends up set. Style 5 with 1 removed and 2 added
    // gives 4, then 6.
    DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    // FALSE means nothing changed; the position call is then skipped as well, even if nFlags is
    // given.
    if (dwStyle == dwNewStyle) return FALSE;
    ::SetWindowLongW(hWnd, nIndex, (LONG)dwNewStyle);
    // Extra flags such as SWP_FRAMECHANGED make the window take up the new style; size, position,
    // order and activation stay as they are.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyWindowStyleLong(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyWindowStyleLong(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::GetWindowText(CString& rString) const
{
    int nLen = ::GetWindowTextLengthW(m_hWnd);
    LPWSTR pBuf = rString.GetBufferSetLength(nLen);
    // The extra 1 is room for the terminating null. The count actually copied sets the final
    // length, as the text may be shorter than the length reported before.
    int nGot = ::GetWindowTextW(m_hWnd, pBuf, nLen + 1);
    rString.ReleaseBuffer(nGot);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing control leaves an empty string along with the result 0.
    rString.Empty();
    HWND hWnd = ::GetDlgItem(m_hWnd, nID);
    if (hWnd == NULL) return 0;
    int nLen = ::GetWindowTextLengthW(hWnd);
    LPWSTR pBuf = rString.GetBufferSetLength(nLen);
    int nGot = ::GetWindowTextW(hWnd, pBuf, nLen + 1);
    rString.ReleaseBuffer(nGot);
    return rString.GetLength();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    ::SendMessageW(m_hWnd, WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), bRedraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)); }

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, (LPPOINT)lpRect);
    ::ScreenToClient(m_hWnd, ((LPPOINT)lpRect) + 1);
    // The rectangle was converted as two points, top-left and bottom-right. A mirrored window
    // counts x from the right, which leaves left greater than right; the swap restores the order.
    if (GetExStyle() & WS_EX_LAYOUTRTL)
    {
        LONG t = lpRect->left;
        lpRect->left = lpRect->right;
        lpRect->right = t;
    }
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, (LPPOINT)lpRect);
    ::ClientToScreen(m_hWnd, ((LPPOINT)lpRect) + 1);
    // The same swap is needed in this direction, since mirroring reverses the two x values here as
    // well.
    if (GetExStyle() & WS_EX_LAYOUTRTL)
    {
        LONG t = lpRect->left;
        lpRect->left = lpRect->right;
        lpRect->right = t;
    }
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    DWORD dwStyle = GetStyle();
    HWND hWndCenter = pAlternateOwner->GetSafeHwnd();
    if (pAlternateOwner == NULL)
    {
        hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
        if (hWndCenter != NULL)
        {
            // The window may name another one to centre on; a zero answer keeps the choice made
            // above.
            HWND hWndTemp = (HWND)::SendMessageW(hWndCenter, WM_QUERYCENTERWND, 0, 0);
            if (hWndTemp != NULL) hWndCenter = hWndTemp;
        }
    }

    RECT rcDlg;
    GetWindowRect(&rcDlg);
    RECT rcArea;
    RECT rcCenter;
    if (!(dwStyle & WS_CHILD))
    {
        // Never centre on a hidden or minimised window.
        if (hWndCenter != NULL)
        {
            DWORD dwCenterStyle = (DWORD)::GetWindowLongW(hWndCenter, GWL_STYLE);
            // A null window from here on means centring on the monitor's work area.
            if (!(dwCenterStyle & WS_VISIBLE) || (dwCenterStyle & WS_MINIMIZE)) hWndCenter = NULL;
        }
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        if (hWndCenter == NULL)
        {
            // The application's main window picks the monitor; without one it is the monitor of
            // this window.
            HWND hDefault = AfxGetMainWnd()->GetSafeHwnd();
            ::GetMonitorInfoW(::MonitorFromWindow(hDefault != NULL ? hDefault : m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
            rcCenter = mi.rcWork;
            rcArea = mi.rcWork;
        }
        else
        {
            ::GetWindowRect(hWndCenter, &rcCenter);
            ::GetMonitorInfoW(::MonitorFromWindow(hWndCenter, MONITOR_DEFAULTTONEAREST), &mi);
            // The target is the centre window, but the limits are the work area of the monitor
            // that shows it.
            rcArea = mi.rcWork;
        }
    }
    else
    {
        // A child is positioned in its parent's client coordinates, so both rectangles are brought
        // into that system.
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, (POINT*)&rcCenter, 2);
    }

    int cxDlg = rcDlg.right - rcDlg.left;
    int cyDlg = rcDlg.bottom - rcDlg.top;
    // Middle of the target minus half the width: a target from 0 to 1000 and a width of 400 give
    // 500 - 200 = 300.
    int xLeft = (rcCenter.left + rcCenter.right) / 2 - cxDlg / 2;
    int yTop = (rcCenter.top + rcCenter.bottom) / 2 - cyDlg / 2;
    if (xLeft + cxDlg > rcArea.right) xLeft = rcArea.right - cxDlg;
    // The left edge is checked after the right, so a window too wide for the area keeps its left
    // side visible. Width 1000 in 0 to 800 starts at -100, moves to -200 and ends at 0. The same
    // order holds for the top.
    if (xLeft < rcArea.left) xLeft = rcArea.left;
    if (yTop + cyDlg > rcArea.bottom) yTop = rcArea.bottom - cyDlg;
    if (yTop < rcArea.top) yTop = rcArea.top;
    ::SetWindowPos(m_hWnd, NULL, xLeft, yTop, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // The caller has to set fMask and the values; only the size is filled in here.
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
    // Replaces any mask the caller left in the structure.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::GetScrollLimit(int nBar)
{
    int nMin = 0, nMax = 0;
    ::GetScrollRange(m_hWnd, nBar, &nMin, &nMax);
    SCROLLINFO info = {};
    // The thumb covers a whole page, so the last reachable position lies before the maximum: range
    // 0 to 99 with page 10 gives 99 - 9 = 90. With a page of 0 or 1 the maximum stands.
    if (GetScrollInfo(nBar, &info, SIF_PAGE) && info.nPage > 1) nMax -= (int)info.nPage - 1;
    return nMax;
}

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate,
                         LPRECT lpRectUpdate, UINT flags)
{
    return ::ScrollWindowEx(m_hWnd, dx, dy, lpRectScroll, lpRectClip, (HRGN)prgnUpdate->GetSafeHandle(), lpRectUpdate,
                            flags);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase) { ::InvalidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle(), bErase); }

void CWnd::ValidateRgn(CRgn* pRgn) { ::ValidateRgn(m_hWnd, (HRGN)pRgn->GetSafeHandle()); }

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, (HRGN)prgnUpdate->GetSafeHandle(), flags);
}

// The wrapper is temporary, but the DC must still be given back with ReleaseDC.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

CDC* CWnd::GetDCEx(CRgn* prgnClip, DWORD flags)
{
    return CDC::FromHandle(::GetDCEx(m_hWnd, (HRGN)prgnClip->GetSafeHandle(), flags));
}

int CWnd::ReleaseDC(CDC* pDC) { return ::ReleaseDC(m_hWnd, pDC->GetSafeHdc()); }

void PASCAL CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                           BOOL bOnlyPerm)
{
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        if (bOnlyPerm)
        {
            CWnd* pWnd = FromHandlePermanent(hWndChild);
            // Calls the object directly instead of sending, so windows without a permanent object
            // in this thread's map are passed over.
            if (pWnd != NULL) AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
        }
        else
        {
            ::SendMessageW(hWndChild, message, wParam, lParam);
        }
        // Goes below skipped windows too, so a framework control inside a foreign container is
        // still reached.
        if (bDeep && ::GetTopWindow(hWndChild) != NULL)
            SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

CWnd* CWnd::GetOwner() const { return m_hWndOwner != NULL ? FromHandle(m_hWndOwner) : GetParent(); }

static HWND AfxGetParentOwner(HWND hWnd)
{
    // An object may have an owner set in m_hWndOwner that the system does not know, so it is asked
    // before the window itself.
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (pWnd != NULL) return pWnd->GetOwner()->GetSafeHwnd();
    return (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hWnd) : ::GetWindow(hWnd, GW_OWNER);
}

CWnd* CWnd::GetTopLevelParent() const
{
    if (m_hWnd == NULL) return NULL;
    // Climbs through parents and owners alike: a control in a dialog owned by the main frame leads
    // to the frame.
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    while ((hWndT = AfxGetParentOwner(hWndParent)) != NULL) hWndParent = hWndT;
    return FromHandle(hWndParent);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    if (m_hWnd == NULL) return NULL;
    // Follows owner links only. A child window has no owner, so called on one this returns the
    // child itself.
    HWND hWndOwner = m_hWnd;
    HWND hWndT;
    while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != NULL) hWndOwner = hWndT;
    return FromHandle(hWndOwner);
}

CWnd* CWnd::GetParentOwner() const
{
    if (m_hWnd == NULL) return NULL;
    HWND hWndParent = m_hWnd;
    HWND hWndT;
    // Stops at the first window that is not a child, so a dialog is returned even when it has an
    // owner.
    while ((::GetWindowLongW(hWndParent, GWL_STYLE) & WS_CHILD) && (hWndT = ::GetParent(hWndParent)) != NULL)
        hWndParent = hWndT;
    return FromHandle(hWndParent);
}

static HWND FindDescendant(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    HWND hWndChild = ::GetDlgItem(hWnd, nID);
    // When only permanent objects count, a match without one is passed over and the search goes on
    // in the deeper levels.
    if (hWndChild != NULL && (!bOnlyPerm || CWnd::FromHandlePermanent(hWndChild) != NULL)) return hWndChild;
    for (hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL; hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
    {
        // Depth first: one child's whole subtree is searched before the next sibling's.
        if (::GetTopWindow(hWndChild) != NULL)
        {
            HWND hFound = FindDescendant(hWndChild, nID, bOnlyPerm);
            if (hFound != NULL) return hFound;
        }
    }
    return NULL;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    return FromHandle(FindDescendant(m_hWnd, nID, bOnlyPerm));
}

HWND PASCAL CWnd::GetSafeOwner_(HWND hParent, HWND* pWndTop)
{
    HWND hWnd = hParent;
    if (hWnd == NULL) hWnd = AfxGetMainWnd()->GetSafeHwnd();
    // A popup cannot be owned by a child window.
    while (hWnd != NULL && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)) hWnd = ::GetParent(hWnd);
    HWND hWndTop = hWnd;
    for (HWND hWndTemp = hWnd; hWndTemp != NULL; hWndTemp = ::GetParent(hWndTemp)) hWndTop = hWndTemp;
    // Only when no parent was named does the active popup become the owner, so that a new box
    // appears above an open dialog. The top window was found before this step and so may differ
    // from the owner.
    if (hParent == NULL && hWnd != NULL) hWnd = ::GetLastActivePopup(hWnd);
    // The top window is only named: disabling it is the holds' work (afxwindowholds.h), which a
    // box takes for its owner and that top window.
    if (pWndTop != NULL) *pWndTop = hWndTop != hWnd ? hWndTop : NULL;
    return hWnd;
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    return FromHandle(GetSafeOwner_(pParent->GetSafeHwnd(), pWndTop));
}

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu->GetSafeHmenu()); }

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    // Both ends of the ID range are included; 0 means none is checked.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++)
    {
        if (::IsDlgButtonChecked(m_hWnd, nID)) return nID;
    }
    return 0;
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    if (lpszCaption == NULL) lpszCaption = AfxGetAppName();
    // From any thread: the owner takes part in the holds while the box shows.
    CWindowBoxHold hold(m_hWnd);
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption, nType);
}
