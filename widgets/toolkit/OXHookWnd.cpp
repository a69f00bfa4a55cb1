/*
 * Lets objects intercept the messages of a window by replacing its window procedure with one
 * shared procedure. A single map leads from each window handle to a chain of hooks, newest first;
 * a message enters at the head, passes along m_pNext, and the last hook calls the procedure the
 * window had before. When the last hook leaves while another component has subclassed the window
 * on top, the old procedure moves to m_passThrough, because messages still come through the shared
 * one. Hooks can also report the mouse entering and leaving by posting messages to the window.
 */
#include "widgets/toolkit/OXHookWnd.h"
#include <afxcurmsg.h>

IMPLEMENT_DYNAMIC(COXHookWnd, CObject)

namespace
{
const UINT_PTR kMouseTimerId = 1;
const UINT kMouseTimerPeriod = 100;
}

COXHookWnd::COXHookWnd()
    : m_hWndHooked(NULL), m_pOldWndProc(NULL), m_pNext(NULL), m_nMouseTimerID(0), m_bMouseInside(FALSE)
{
}

COXHookWnd::~COXHookWnd()
{
    // Without this the map would keep a pointer to a destroyed object. If the map was destroyed
    // first, it has already cleared the handle and is not touched again.
    if (m_hWndHooked != NULL) UnhookWindow();
}

void COXHookWnd::HookWindow(CWnd* pWnd)
{
    // Must come before the handle changes, since the timer belongs to the window hooked so far.
    StopMouseTracking();
    // A hook lives in one chain only: linked twice it would loop on itself.
    if (m_hWndHooked != NULL) UnhookWindow();
    if (pWnd == NULL || !::IsWindow(pWnd->m_hWnd)) return;
    m_hWndHooked = pWnd->m_hWnd;
    COXHookWndMap::GetHookMap().Add(m_hWndHooked, this);
}

void COXHookWnd::UnhookWindow()
{
    StopMouseTracking();
    // Remove reads the handle and the links, so they are cleared only afterwards.
    if (m_hWndHooked != NULL) COXHookWndMap::GetHookMap().Remove(this);
    m_hWndHooked = NULL;
    m_pOldWndProc = NULL;
    m_pNext = NULL;
}

// The timer is needed to notice the mouse leaving, as a window gets no ordinary mouse moves once
// the cursor is outside it. Its ticks come to the hooked window and so through WindowProc.
BOOL COXHookWnd::StartMouseTracking()
{
    if (m_hWndHooked == NULL) return FALSE;
    const UINT_PTR id = ::SetTimer(m_hWndHooked, kMouseTimerId, kMouseTimerPeriod, NULL);
    if (id == 0) return FALSE;
    m_nMouseTimerID = id;
    return TRUE;
}

void COXHookWnd::StopMouseTracking()
{
    if (m_nMouseTimerID != 0 && m_hWndHooked != NULL) ::KillTimer(m_hWndHooked, m_nMouseTimerID);
    m_nMouseTimerID = 0;
    m_bMouseInside = FALSE;
}

void COXHookWnd::CheckMousePosition()
{
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    const BOOL bInside = ::WindowFromPoint(cursor) == m_hWndHooked; // a child counts as outside
    // Posts a message on a change only, not on every tick.
    if (bInside != m_bMouseInside)
    {
        m_bMouseInside = bInside;
        ::PostMessage(m_hWndHooked, bInside ? WM_OX_HOOKMOUSEENTER : WM_OX_HOOKMOUSELEAVE, 0, 0);
    }
}

LRESULT COXHookWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp)
{
    // A move while the mouse counts as outside is checked at once, so entering is reported without
    // waiting for a tick. The message is passed on in either case.
    if ((msg == WM_TIMER && m_nMouseTimerID != 0 && wp == m_nMouseTimerID) || (msg == WM_MOUSEMOVE && !m_bMouseInside))
        CheckMousePosition();
    if (m_pNext != NULL) return m_pNext->WindowProc(msg, wp, lp);
    if (m_pOldWndProc == NULL) return 0; // detached while handling the message: nothing left to pass it to
    return ::CallWindowProc(m_pOldWndProc, m_hWndHooked, msg, wp, lp);
}

namespace
{
// A function, not a namespace-scope constant: hooks attached by static objects need it too.
inline LONG_PTR SharedProc() { return reinterpret_cast<LONG_PTR>(&COXHookWndMap::HookWndProc); }
}

COXHookWndMap::~COXHookWndMap()
{
    POSITION pos = GetStartPosition();
    while (pos != NULL)
    {
        void* key = NULL;
        void* value = NULL;
        GetNextAssoc(pos, key, value);
        HWND hwnd = static_cast<HWND>(key);
        COXHookWnd* pFirst = static_cast<COXHookWnd*>(value);
        // The old procedure is put back only where the shared one is still on top; otherwise a
        // later subclasser would be cut off.
        if (::IsWindow(hwnd) && ::GetWindowLongPtr(hwnd, GWLP_WNDPROC) == SharedProc())
            ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pFirst->m_pOldWndProc));
        for (COXHookWnd* p = pFirst; p != NULL;)
        {
            // The link is read before the fields are cleared, or the rest of the chain would be
            // lost.
            COXHookWnd* pNext = p->m_pNext;
            if (p->m_nMouseTimerID != 0 && ::IsWindow(hwnd)) ::KillTimer(hwnd, p->m_nMouseTimerID);
            p->m_hWndHooked = NULL;
            p->m_pOldWndProc = NULL;
            p->m_pNext = NULL;
            p->m_nMouseTimerID = 0;
            p->m_bMouseInside = FALSE;
            p = pNext;
        }
    }
    CMapPtrToPtr::RemoveAll();
    pos = m_passThrough.GetStartPosition();
    while (pos != NULL)
    {
        void* key = NULL;
        void* value = NULL;
        m_passThrough.GetNextAssoc(pos, key, value);
        HWND hwnd = static_cast<HWND>(key);
        if (::IsWindow(hwnd) && ::GetWindowLongPtr(hwnd, GWLP_WNDPROC) == SharedProc())
            ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(value));
    }
    m_passThrough.RemoveAll();
}

COXHookWndMap& COXHookWndMap::GetHookMap()
{
    // Built on first use, so no static object depends on construction order.
    static COXHookWndMap map;
    return map;
}

COXHookWnd* COXHookWndMap::Lookup(HWND hwnd)
{
    void* value = NULL;
    if (!CMapPtrToPtr::Lookup(hwnd, value)) return NULL;
    return static_cast<COXHookWnd*>(value);
}

void COXHookWndMap::Add(HWND hwnd, COXHookWnd* pHook)
{
    COXHookWnd* pFirst = Lookup(hwnd);
    pHook->m_pNext = pFirst;
    if (pFirst != NULL)
    {
        // The shared procedure is already installed, so the original one is copied from the
        // current head. Every hook in the chain holds it, and any of them can end up last.
        pHook->m_pOldWndProc = pFirst->m_pOldWndProc;
    }
    else
    {
        void* pOwnProc = NULL;
        // Installing the shared procedure again here would record the component above as the old
        // one; that component calls back into the shared procedure, and messages would go round in
        // a loop.
        if (m_passThrough.Lookup(hwnd, pOwnProc))
        {
            // Still routed through the shared procedure by the component above it.
            m_passThrough.RemoveKey(hwnd);
            pHook->m_pOldWndProc = reinterpret_cast<WNDPROC>(pOwnProc);
        }
        else
        {
            pHook->m_pOldWndProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, SharedProc()));
        }
    }
    SetAt(hwnd, pHook);
}

void COXHookWndMap::Remove(COXHookWnd* pHook)
{
    HWND hwnd = pHook->m_hWndHooked;
    COXHookWnd* pFirst = Lookup(hwnd);
    if (pFirst == NULL) return;
    if (pFirst == pHook)
    {
        if (pHook->m_pNext != NULL)
        {
            // The next hook becomes the head; it has its own copy of the old procedure, so the
            // window itself needs no change.
            SetAt(hwnd, pHook->m_pNext);
        }
        else
        {
            RemoveKey(hwnd);
            // Putting the own procedure back over a later subclasser would cut that one off.
            if (::GetWindowLongPtr(hwnd, GWLP_WNDPROC) == SharedProc() || !::IsWindow(hwnd))
                ::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pHook->m_pOldWndProc));
            else
                m_passThrough.SetAt(hwnd, reinterpret_cast<void*>(pHook->m_pOldWndProc));
        }
        return;
    }
    for (COXHookWnd* p = pFirst; p != NULL; p = p->m_pNext)
    {
        if (p->m_pNext == pHook)
        {
            // With the chain C, B, A, removing B links C directly to A.
            p->m_pNext = pHook->m_pNext;
            return;
        }
    }
}

// Each UnhookWindow takes the current head out of the map, so the loop ends when the last hook is
// gone.
void COXHookWndMap::RemoveAll(HWND hwnd)
{
    COXHookWnd* pHook;
    while ((pHook = Lookup(hwnd)) != NULL) pHook->UnhookWindow();
}

LRESULT CALLBACK COXHookWndMap::HookWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Hooks calling framework functions (GetCurrentMessage) see this message.
    const CCurrentMessageScope current(hwnd, msg, wp, lp);

    COXHookWndMap& map = GetHookMap();
    COXHookWnd* pFirst = map.Lookup(hwnd);
    LRESULT result = 0;
    if (pFirst == NULL)
    {
        void* pOwnProc = NULL;
        if (map.m_passThrough.Lookup(hwnd, pOwnProc))
        {
            // This is the last message a window gets, so the entry is dropped before it is passed
            // on.
            if (msg == WM_NCDESTROY) map.m_passThrough.RemoveKey(hwnd);
            result = ::CallWindowProc(reinterpret_cast<WNDPROC>(pOwnProc), hwnd, msg, wp, lp);
        }
        else
        {
            result = ::DefWindowProc(hwnd, msg, wp, lp);
        }
    }
    else if (msg == WM_NCDESTROY)
    {
        // Fetched first, because RemoveAll clears this field in every hook. The hooks are detached
        // before the message is delivered, and it goes straight to the old procedure.
        WNDPROC pOld = pFirst->m_pOldWndProc;
        map.RemoveAll(hwnd);
        map.m_passThrough.RemoveKey(hwnd); // the handle may be reused by another window
        result = ::CallWindowProc(pOld, hwnd, msg, wp, lp);
    }
    else
    {
        result = pFirst->WindowProc(msg, wp, lp);
    }
    return result;
}
