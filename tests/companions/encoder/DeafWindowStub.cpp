// Stands in for an encoder process that shows its window but never takes a message sent to it, as
// a process frozen on a starved machine does: every record sent to it misses its bound.
#include <windows.h>
#include "protocol/EncoderProxyProtocol.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = &::DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"ReelmillDeafEncoderStub";
    ::RegisterClassW(&windowClass);
    ::CreateWindowExW(0, windowClass.lpszClassName, ENCODER_PROXY_WINDOW_TEXT, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, 200, 100, nullptr, nullptr, instance, nullptr);
    ::Sleep(120000); // bounded, so that nothing outlives a broken test for long
    return 0;
}
