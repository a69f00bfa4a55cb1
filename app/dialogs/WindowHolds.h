#pragma once
// Who holds a window disabled. A window that disables another while it shows (the busy window and
// the progress window disable their owner and the main window) takes a hold on it instead of
// calling EnableWindow itself. The first hold disables the window and notes whether it was
// enabled; further holds only count; the window is enabled again when the last hold goes, and only
// when it was enabled as the first was taken. So a small window that closes while another still
// stands over the main window leaves it disabled, in whichever order they close, and a small
// window over a modal dialog's disabled owner leaves it disabled too.
//
// A holder is named by an address of its own (a small window uses its own flag's): it holds a
// window once however often it takes it, and gives back only what it holds, so a release that
// comes twice (Finish, then DestroyWindow) counts once. User-interface thread only.
#include <windows.h>

// Disables the window for the holder (nothing when the holder holds it already).
void HoldWindowDisabled(HWND hWnd, const void* pHolder);
// Gives the holder's hold on the window back; the last hold enables the window if it was enabled
// when the first was taken.
void ReleaseWindowHold(HWND hWnd, const void* pHolder);
// Gives back every hold of the holder.
void ReleaseWindowHolds(const void* pHolder);
// The number of holders that hold the window disabled.
int WindowHoldCount(HWND hWnd);
