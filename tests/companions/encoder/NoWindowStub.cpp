// Stands in for an encoder process that starts but never shows its window.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    ::Sleep(120000); // bounded, so that nothing outlives a broken test for long
    return 0;
}
