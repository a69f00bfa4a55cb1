// The hook chains of CSubclassWnd and the shared window procedure that runs them.
#include "portable/shell/SubclassWnd.h"

#include <afxcurmsg.h>

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)
IMPLEMENT_DYNAMIC(CSubclassWndMap, CMapPtrToPtr)

// ---------------------------------------------------------------------------------------------
// CSubclassWnd
// ---------------------------------------------------------------------------------------------
CSubclassWnd::CSubclassWnd() : m_hWnd(NULL), m_pOldWndProc(NULL), m_pNext(NULL) {}

CSubclassWnd::~CSubclassWnd()
{
    if (m_hWnd != NULL) HookWindow(static_cast<HWND>(NULL));
}

void CSubclassWnd::Serialize(CArchive&) {}

BOOL CSubclassWnd::HookWindow(HWND hWnd)
{
    CSubclassWndMap& map = CSubclassWndMap::GetHookMap();
    if (hWnd != NULL)
    {
        if (m_hWnd != NULL) HookWindow(static_cast<HWND>(NULL)); // one window at a time
        map.Add(hWnd, this);
    }
    else if (m_hWnd != NULL)
        map.Remove(this);
    return TRUE;
}

// The window procedure the message goes to when this hook passes it on.
LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pNext != NULL) return m_pNext->WindowProc(message, wParam, lParam);
    return ::CallWindowProcW(m_pOldWndProc, m_hWnd, message, wParam, lParam);
}

LRESULT CSubclassWnd::Default()
{
    const MSG* pMsg = CWnd::GetCurrentMessage();
    return CSubclassWnd::WindowProc(pMsg->message, pMsg->wParam, pMsg->lParam);
}

LRESULT CALLBACK CSubclassWnd::HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Handlers that ask the framework for the current message see this one.
    CCurrentMessageScope scope(hWnd, message, wParam, lParam);
    CSubclassWndMap& map = CSubclassWndMap::GetHookMap();
    CSubclassWnd* pHook = map.Lookup(hWnd);
    if (pHook == NULL) return ::DefWindowProcW(hWnd, message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        // The window is going: every hook leaves it, and its own procedure gets the message.
        WNDPROC wndProc = pHook->m_pOldWndProc;
        map.RemoveAll(hWnd);
        return ::CallWindowProcW(wndProc, hWnd, message, wParam, lParam);
    }
    return pHook->WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// CSubclassWndMap
// ---------------------------------------------------------------------------------------------
CSubclassWndMap::CSubclassWndMap() {}

CSubclassWndMap::~CSubclassWndMap() {}

CSubclassWndMap& CSubclassWndMap::GetHookMap()
{
    static CSubclassWndMap s_map;
    return s_map;
}

CSubclassWnd* CSubclassWndMap::Lookup(HWND hWnd)
{
    void* p = NULL;
    if (!CMapPtrToPtr::Lookup(hWnd, p)) return NULL;
    return static_cast<CSubclassWnd*>(p);
}

void CSubclassWndMap::Add(HWND hWnd, CSubclassWnd* pSubclassWnd)
{
    pSubclassWnd->m_hWnd = hWnd;
    CSubclassWnd* pFirst = Lookup(hWnd);
    pSubclassWnd->m_pNext = pFirst;
    if (pFirst == NULL)
    {
        // The window's first hook takes over its procedure.
        pSubclassWnd->m_pOldWndProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSubclassWnd::HookWndProc)));
    }
    else
        pSubclassWnd->m_pOldWndProc = pFirst->m_pOldWndProc;
    SetAt(hWnd, pSubclassWnd);
}

void CSubclassWndMap::Remove(CSubclassWnd* pUnHook)
{
    HWND hWnd = pUnHook->m_hWnd;
    CSubclassWnd* pFirst = Lookup(hWnd);
    if (pFirst == pUnHook)
    {
        if (pUnHook->m_pNext != NULL)
            SetAt(hWnd, pUnHook->m_pNext);
        else
        {
            // The last hook: the window gets its own procedure back.
            RemoveKey(hWnd);
            ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pUnHook->m_pOldWndProc));
        }
    }
    else
    {
        for (CSubclassWnd* p = pFirst; p != NULL; p = p->m_pNext)
            if (p->m_pNext == pUnHook)
            {
                p->m_pNext = pUnHook->m_pNext;
                break;
            }
    }
    pUnHook->m_hWnd = NULL;
    pUnHook->m_pNext = NULL;
    pUnHook->m_pOldWndProc = NULL;
}

void CSubclassWndMap::RemoveAll(HWND hWnd)
{
    CSubclassWnd* pHook;
    while ((pHook = Lookup(hWnd)) != NULL) pHook->HookWindow(static_cast<HWND>(NULL));
}
