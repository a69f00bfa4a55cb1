// Window-procedure hooks that chain: several CSubclassWnd objects can hook one window; the newest
// sees each message first and passes it on with Default (or the base WindowProc). The process's
// one CSubclassWndMap finds a window's first hook.
#pragma once
#include <afxwin.h>
#include <afxcoll.h>

class CSubclassWnd : public CObject
{
    DECLARE_DYNAMIC(CSubclassWnd)
public:
    CSubclassWnd();
    ~CSubclassWnd() override;

    // Hooks the window (the object becomes the first hook of its chain) or, with NULL, leaves the
    // chain; the last hook to leave puts the window's own procedure back. Answers TRUE.
    virtual BOOL HookWindow(HWND hWnd);
    BOOL HookWindow(CWnd* pWnd) { return HookWindow(pWnd != NULL ? pWnd->m_hWnd : NULL); }
    BOOL IsHooked() const { return m_hWnd != NULL; }
    HWND GetHwnd() const { return m_hWnd; }

    void Serialize(CArchive& ar) override;
    // Passes the message on: to the next hook, or to the window's own procedure.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // WindowProc of the base for the message being handled now.
    LRESULT Default();

    HWND m_hWnd;           // the hooked window, NULL when not hooked
    WNDPROC m_pOldWndProc; // the window's procedure before its first hook
    CSubclassWnd* m_pNext; // the next hook of the same window

    friend class CSubclassWndMap;

private:
    // The procedure every hooked window gets.
    static LRESULT CALLBACK HookWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// Window -> first hook of its chain.
class CSubclassWndMap : public CMapPtrToPtr
{
    DECLARE_DYNAMIC(CSubclassWndMap)
public:
    static CSubclassWndMap& GetHookMap();
    ~CSubclassWndMap() override;

    void Add(HWND hWnd, CSubclassWnd* pSubclassWnd);
    void Remove(CSubclassWnd* pSubclassWnd);
    // Unhooks every hook of the window.
    void RemoveAll(HWND hWnd);
    CSubclassWnd* Lookup(HWND hWnd);

private:
    CSubclassWndMap();
};
