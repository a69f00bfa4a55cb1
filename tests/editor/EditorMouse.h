#pragma once
// The real cursor for the editor's window tests: moves and left-button presses go through the
// system's input queue, so windows see them with hit testing, capture and WM_SETCURSOR as a user's.
#include <windows.h>

namespace editortest
{
// Moves the cursor to a screen point and dispatches what the move brought (true when it got there).
bool MoveTo(POINT screen);
// Moves to a client point of `window` first.
bool MoveTo(HWND window, int x, int y);
// Presses or releases the left button where the cursor is and dispatches what that brought.
bool LeftDown();
bool LeftUp();
// A press and release at a client point of `window`.
bool ClickAt(HWND window, int x, int y);
// Ensures the left button is up (a failed test may leave it down for the next).
void ReleaseLeftButton();
} // namespace editortest
