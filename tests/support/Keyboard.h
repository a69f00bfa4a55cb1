#pragma once
// The keyboard of the GUI tests: key presses and characters delivered to one window as the
// keyboard would deliver them, and the clipboard a paste reads.
#include <windows.h>

namespace testsupport
{

// The lParam of a key message: repeat count 1, the key's scan code and, for a release, the
// previous-state and transition bits.
LPARAM KeyLParam(UINT vk, bool release = false);

// Sends WM_KEYDOWN then WM_KEYUP straight to the window procedure.
void SendKey(HWND window, UINT vk);
// Posts WM_KEYDOWN then WM_KEYUP to the queue, where the message loop (dialog navigation,
// PreTranslateMessage, accelerators) sees them first; dispatched by the next pump.
void PostKey(HWND window, UINT vk);
// Sends WM_CHAR for one character or for each character of a text.
void SendChar(HWND window, wchar_t ch);
void SendText(HWND window, const wchar_t* text);

// Puts Unicode text on the clipboard (waiting, bounded, while another process holds it open);
// returns whether it got there.
bool SetClipboardText(HWND owner, const wchar_t* text);

} // namespace testsupport
