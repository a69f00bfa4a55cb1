#pragma once
// The skinning library as the program uses it, and message boxes under the program's convention:
// dialog skinning is switched off while the box shows and the "GenDialog" skin is set again after.
#include <afxwin.h>

// Sets "GenDialog" as the default dialog skin.
void SetDefaultDialogSkin();
// Sets a named skin ("MainDialog", "Dialog") on a window.
void SetWindowSkin(HWND hWnd, const char* pszSkinName);
// Leaves a window unskinned.
void ExcludeWindowFromSkin(HWND hWnd);

// AfxMessageBox with dialog skinning off around it.
int SkinlessAfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK);
// pWnd->MessageBox (or, when pWnd is NULL, a box owned as AfxMessageBox's are) with dialog skinning
// off around it.
int SkinlessMessageBox(CWnd* pWnd, LPCTSTR lpszText, LPCTSTR lpszCaption = NULL, UINT nType = MB_OK);
