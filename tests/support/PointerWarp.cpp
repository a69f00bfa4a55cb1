// Moves the display's pointer for a test process whose own moves Wine no longer carries out.
// Usage: PointerWarp <x> <y>. Exit status 0 once the display reports the pointer there, 1 when it
// does not within a second, 2 on bad arguments.
// Once in a few hundred loaded runs, every move of one test process stayed refused for minutes
// while a move made by another process took at once (likely Wine's display driver, which refuses
// every warp of a process that believes the keyboard grabbed).
// This program is that other process; the harness starts it only when its own move did not take.
#include <windows.h>
#include <cstdlib>
#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    if (__argc != 3) return 2;
    wchar_t* end = nullptr;
    const long x = std::wcstol(__wargv[1], &end, 10);
    if (*end != L'\0') return 2;
    const long y = std::wcstol(__wargv[2], &end, 10);
    if (*end != L'\0') return 2;
    // Wine warps the display only when its own idea of the position changes: step beside the
    // target first, in case the test process's move already put Wine's position there.
    ::SetCursorPos(x == 0 ? 1 : x - 1, y);
    ::SetCursorPos(x, y);
    // For 100 ms after a move Wine answers from its own record; after that it asks the display.
    for (int tries = 0; tries < 8; ++tries)
    {
        ::Sleep(125);
        POINT now;
        if (::GetCursorPos(&now) && now.x == x && now.y == y) return 0;
    }
    return 1;
}
