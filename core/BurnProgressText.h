#pragma once
// WM_BURN_PROGRESS carries its own copy of the progress text: the burning service rewrites its
// buffer from other threads, so the sender copies the text into the message and the receiver frees
// that copy. Every receiver of WM_BURN_PROGRESS takes the text with TakeBurnProgressText.
#include <afx.h>

// Posts WM_BURN_PROGRESS (wParam: the copy, lParam: percent). FALSE (and nothing leaks) when the
// post fails.
BOOL PostBurnProgress(HWND hWnd, LPCWSTR lpszText, int nPercent);
// In the handler: the posted text; frees the copy. An empty text for a NULL wParam.
CString TakeBurnProgressText(WPARAM wParam);
