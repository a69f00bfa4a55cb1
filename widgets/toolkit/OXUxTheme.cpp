/*
 * Reaches the Windows theme functions through a library loaded at run time, so the program also
 * works where the library or one of its functions is absent. Each wrapper looks its function up by
 * name, calls it if found and otherwise returns a fallback: NULL, FALSE or the plain system
 * colour. The object holds one reference to the library from construction to destruction.
 */
#include "widgets/toolkit/OXUxTheme.h"

COXUxTheme::COXUxTheme() : m_hThemeLib(::LoadLibraryW(L"UxTheme.dll")) {}

COXUxTheme::COXUxTheme(LPCWSTR lpszLibrary) : m_hThemeLib(::LoadLibraryW(lpszLibrary)) {}

COXUxTheme::~COXUxTheme()
{
    // The handle is NULL if loading failed; Function then finds nothing and every wrapper takes
    // its fallback.
    if (m_hThemeLib != NULL) ::FreeLibrary(m_hThemeLib);
}

FARPROC COXUxTheme::Function(const char* name) const
{
    // Looked up at every call: nothing is cached.
    return m_hThemeLib != NULL ? ::GetProcAddress(m_hThemeLib, name) : NULL;
}

HTHEME COXUxTheme::OpenThemeData(HWND hwnd, LPCWSTR pszClassList)
{
    // The type must match the exported function exactly, calling convention included, as the
    // compiler cannot check a pointer obtained by name.
    typedef HTHEME(WINAPI * Fn)(HWND, LPCWSTR);
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Function("OpenThemeData")));
    return fn != NULL ? fn(hwnd, pszClassList) : NULL;
}

HTHEME COXUxTheme::GetWindowTheme(HWND hwnd)
{
    typedef HTHEME(WINAPI * Fn)(HWND);
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Function("GetWindowTheme")));
    return fn != NULL ? fn(hwnd) : NULL;
}

BOOL COXUxTheme::DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                                     const RECT* pClipRect)
{
    typedef HRESULT(WINAPI * Fn)(HTHEME, HDC, int, int, const RECT*, const RECT*);
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Function("DrawThemeBackground")));
    // Any result but S_OK counts as failure, so FALSE covers both a missing function and a failed
    // drawing call.
    return fn != NULL && fn(hTheme, hdc, iPartId, iStateId, pRect, pClipRect) == S_OK;
}

BOOL COXUxTheme::DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText, int iCharCount,
                               DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect)
{
    typedef HRESULT(WINAPI * Fn)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Function("DrawThemeText")));
    return fn != NULL &&
           fn(hTheme, hdc, iPartId, iStateId, pszText, iCharCount, dwTextFlags, dwTextFlags2, pRect) == S_OK;
}

COLORREF COXUxTheme::GetThemeSysColor(HTHEME hTheme, int iColorId)
{
    typedef COLORREF(WINAPI * Fn)(HTHEME, int);
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Function("GetThemeSysColor")));
    // Without the theme function the same colour index is looked up in the system colours, so the
    // caller gets a usable colour either way.
    return fn != NULL ? fn(hTheme, iColorId) : ::GetSysColor(iColorId);
}

BOOL COXUxTheme::CloseThemeData(HTHEME hTheme)
{
    typedef HRESULT(WINAPI * Fn)(HTHEME);
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(Function("CloseThemeData")));
    // A NULL handle is never passed on, so the result of a failed OpenThemeData can be given here.
    return fn != NULL && hTheme != NULL && fn(hTheme) == S_OK;
}
