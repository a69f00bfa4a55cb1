// A stand-in for the visual-styles library with fixed colours: the "button" class opens, its
// HIGHLIGHT and ACTIVECAPTION are fixed, and it counts the handles left open.
#include <windows.h>

namespace
{
LONG g_nOpen = 0;
HANDLE const kTheme = reinterpret_cast<HANDLE>(0x7E57);
} // namespace

extern "C" __declspec(dllexport) HANDLE WINAPI OpenThemeData(HWND, LPCWSTR pszClassList)
{
    if (pszClassList == nullptr || lstrcmpiW(pszClassList, L"button") != 0) return nullptr;
    InterlockedIncrement(&g_nOpen);
    return kTheme;
}

extern "C" __declspec(dllexport) HRESULT WINAPI CloseThemeData(HANDLE hTheme)
{
    if (hTheme != kTheme) return E_HANDLE;
    InterlockedDecrement(&g_nOpen);
    return S_OK;
}

extern "C" __declspec(dllexport) COLORREF WINAPI GetThemeSysColor(HANDLE, int nColorId)
{
    switch (nColorId)
    {
        case COLOR_HIGHLIGHT: return RGB(40, 80, 200);
        case COLOR_ACTIVECAPTION: return RGB(100, 150, 250);
        default: return GetSysColor(nColorId);
    }
}

extern "C" __declspec(dllexport) LONG WINAPI FixedThemeOpenHandles() { return g_nOpen; }
