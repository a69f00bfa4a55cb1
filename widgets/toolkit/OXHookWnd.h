#pragma once
// COXHookWnd: an object that sees a window's messages before the window does. Any number of
// hooks may chain on one window; COXHookWndMap maps each hooked window to the first of its chain.
#include <afxwin.h>
#include <afxcoll.h>

#define WM_OX_HOOKMOUSEENTER 0x808A
#define WM_OX_HOOKMOUSELEAVE 0x808B

class COXHookWnd : public CObject
{
    DECLARE_DYNAMIC(COXHookWnd)
public:
    COXHookWnd();
    virtual ~COXHookWnd();

    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    virtual void HookWindow(CWnd* pWnd);
    virtual void UnhookWindow();
    virtual BOOL StartMouseTracking();
    virtual void StopMouseTracking();

    HWND GetHookedWnd() const { return m_hWndHooked; }
    BOOL IsHooked() const { return m_hWndHooked != NULL; }

protected:
    void CheckMousePosition();

    HWND m_hWndHooked;
    WNDPROC m_pOldWndProc;
    COXHookWnd* m_pNext;
    UINT_PTR m_nMouseTimerID;
    BOOL m_bMouseInside;

    friend class COXHookWndMap;
};

// The process-wide map from a hooked window to the first hook of its chain.
class COXHookWndMap : public CMapPtrToPtr
{
public:
    COXHookWndMap() : CMapPtrToPtr(10), m_passThrough(10) {}
    // At exit: windows still hooked get their procedures back and their hooks are detached, so a
    // hook destroyed after the map never reaches it.
    ~COXHookWndMap();

    static COXHookWndMap& GetHookMap();
    COXHookWnd* Lookup(HWND hwnd);
    void Add(HWND hwnd, COXHookWnd* pHook);
    void Remove(COXHookWnd* pHook);
    void RemoveAll(HWND hwnd);

    static LRESULT CALLBACK HookWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

private:
    // Windows whose last hook went while another component's procedure sat above the shared one:
    // the window keeps reaching the shared procedure, which passes its messages to the window's
    // own procedure (key: HWND, value: WNDPROC).
    CMapPtrToPtr m_passThrough;
};
