#pragma once
// COXUxTheme: the visual-styles functions, bound at run time so the program runs without them.
#include <windows.h>
#include <uxtheme.h>

class COXUxTheme
{
public:
    COXUxTheme();
    // Binds to another library of the same exports (a missing name gives the unthemed behaviour).
    explicit COXUxTheme(LPCWSTR lpszLibrary);
    virtual ~COXUxTheme();

    BOOL IsLoaded() const { return m_hThemeLib != NULL; }

    HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
    HTHEME GetWindowTheme(HWND hwnd);
    BOOL DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                             const RECT* pClipRect);
    BOOL DrawThemeText(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, LPCWSTR pszText, int iCharCount,
                       DWORD dwTextFlags, DWORD dwTextFlags2, const RECT* pRect);
    COLORREF GetThemeSysColor(HTHEME hTheme, int iColorId);
    // Releases a handle from OpenThemeData; callers that open at every use close what they opened.
    BOOL CloseThemeData(HTHEME hTheme);

private:
    FARPROC Function(const char* name) const;

    HMODULE m_hThemeLib;
};
