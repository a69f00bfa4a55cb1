/*
 * Injects real mouse input and returns only once its effects are dispatched, so a test can assert
 * straight away. A button change is sent, awaited in the key state, then pumped until idle. False
 * means that a step failed or timed out.
 */
#include "EditorMouse.h"
#include "support/MessagePump.h"
#include "support/WindowDriver.h"

namespace editortest
{
namespace
{
bool SendButton(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (::SendInput(1, &input, sizeof(INPUT)) != 1) return false;
    // Any flag other than the press is awaited as a release.
    const bool down = flags == MOUSEEVENTF_LEFTDOWN;
    // The system has taken the press when its key state says so; then its messages are queued.
    if (!testsupport::PumpUntil([&] { return ((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) == down; },
                                testsupport::kHarnessTimeoutMs))
        return false;
    return testsupport::PumpUntilIdle();
}
}

bool MoveTo(POINT screen) { return testsupport::MoveCursorTo(screen) && testsupport::PumpUntilIdle(); }

bool MoveTo(HWND window, int x, int y)
{
    POINT screen = {x, y};
    ::ClientToScreen(window, &screen);
    return MoveTo(screen);
}

bool LeftDown() { return SendButton(MOUSEEVENTF_LEFTDOWN); }

bool LeftUp() { return SendButton(MOUSEEVENTF_LEFTUP); }

// A failed move stops here, so nothing is pressed elsewhere.
bool ClickAt(HWND window, int x, int y) { return MoveTo(window, x, y) && LeftDown() && LeftUp(); }

void ReleaseLeftButton()
{
    if ((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) LeftUp();
}
} // namespace editortest
