// Keeps a test lane's desktop alive: scripts/test.sh starts one per lane, detached from every
// output, and the lane's wineserver ends it when the run is over.
// Wine closes a desktop (and ends its explorer.exe /desktop process) about a second after the
// last program using it is gone. Without a lasting user, every test program would start a new
// desktop process, which inherits the test's output pipe and holds it open for that second after
// the test has ended. A hidden window is enough to keep the desktop in use; it takes no focus.
// Usage: LaneKeeper <ready file>. The file is written once the desktop is in use, so that the
// lane's first test does not race the desktop's start.
#include <windows.h>
#include <cstdio>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"ReelmillLaneKeeper";
    if (!::RegisterClassW(&windowClass))
    {
        fprintf(stderr, "LaneKeeper: RegisterClass failed (error %lu)\n", ::GetLastError());
        return 1;
    }
    // The first window of a lane starts the desktop process and connects to the lane's display.
    // On a very busy machine that start can miss Wine's own bound and the window is refused
    // (error 0, seen once at a load average of 57); the next attempt waits for the same desktop.
    // The script's bound (three minutes) still fails a lane whose desktop never comes.
    HWND window = nullptr;
    for (int attempt = 1; !window; ++attempt)
    {
        window = ::CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                   nullptr, instance, nullptr);
        if (!window)
        {
            fprintf(stderr, "LaneKeeper: CreateWindowEx failed (error %lu, attempt %d)\n", ::GetLastError(), attempt);
            fflush(stderr);
            ::Sleep(500);
        }
    }
    if (commandLine && *commandLine)
    {
        HANDLE ready =
            ::CreateFileW(commandLine, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (ready != INVALID_HANDLE_VALUE) ::CloseHandle(ready);
    }
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    return 0;
}
