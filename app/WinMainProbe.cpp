/*
 * Shows dialog template 102 modally; OK and Cancel commands are swallowed, so WM_CLOSE is what
 * ends it.
 */
#include <windows.h>
static INT_PTR CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM) {
  if (m == WM_CLOSE) { EndDialog(h, 0); return TRUE; }
  if (m == WM_COMMAND && (LOWORD(w)==IDOK||LOWORD(w)==IDCANCEL)) return TRUE;
  return FALSE; }
int WINAPI wWinMain(HINSTANCE i, HINSTANCE, PWSTR, int) { DialogBoxParamW(i, MAKEINTRESOURCEW(102), nullptr, Proc, 0); return 0; }
