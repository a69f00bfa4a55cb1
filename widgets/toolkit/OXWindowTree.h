#pragma once
// Walking up the window tree the way the toolkit's controls judge "inside": a framework window
// follows its owner when it has one set and its parent otherwise; a window without a framework
// object follows its parent when it is a child and its owner otherwise.
#include <afxwin.h>

// Whether hWndParent is met walking up from hWnd (hWnd itself included). A NULL hWnd is never inside.
BOOL OXIsWindowInside(HWND hWnd, HWND hWndParent);
// Whether the window or any window above it (parents only) has WS_EX_TOPMOST.
BOOL OXIsInTopmostTree(HWND hWnd);
