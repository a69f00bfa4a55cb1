#pragma once
// Visual-style drawing of grid elements through a run-time loaded "uxtheme.dll". Every drawing
// function answers whether it drew; on "no" the caller draws the classic way. A process-wide
// switch gates everything and starts off.
#include <windows.h>

namespace GridTheme
{

typedef HANDLE ThemeHandle;

struct ThemeEntry
{
    wchar_t className[32];
    int part;
    int state;
};

// Grid states.
enum
{
    StateNormal = 1,
    StateCurrent = 2,
    StateSelected = 4,
    StateSelectedCurrent = 6,
    StateDisabled = 8,
    StatePressed = 16
};

void SetEnabled(bool on);
bool IsEnabled();
void SetTableSelector(int selector);

int IsThemed();
int StateFromFlags(BOOL selected, BOOL current);
const ThemeEntry* LookupEntry(long code, int state);
ThemeHandle OpenTheme(HWND window, const wchar_t* className, bool useCache = true);
bool DrawBackground(HDC dc, long code, int state, const RECT* rect, const RECT* clip = nullptr);
bool DrawEdge(HDC dc, long code, int state, const RECT* rect, int borderStyle, UINT edgeFlags, RECT* inner = nullptr);
bool DrawText(HDC dc, long code, int state, const wchar_t* text, int length, DWORD format, const RECT* rect);
bool GetTextExtent(HDC dc, long code, int state, const wchar_t* text, int length, DWORD format, const RECT* bounding,
                   RECT* extent);
void CloseThemes();

} // namespace GridTheme
