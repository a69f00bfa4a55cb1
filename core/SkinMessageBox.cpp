#include "core/SkinMessageBox.h"
#include "companions/skin/SkinMagic.h"

void SetDefaultDialogSkin() { SkinSetDefaultDialogSkin("GenDialog"); }

void SetWindowSkin(HWND hWnd, const char* pszSkinName) { SkinSetWindowSkin(hWnd, pszSkinName); }

void ExcludeWindowFromSkin(HWND hWnd) { SkinExcludeWindow(hWnd); }

int SkinlessAfxMessageBox(LPCTSTR lpszText, UINT nType)
{
    SkinDisableDialogSkin();
    int result = AfxMessageBox(lpszText, nType);
    SetDefaultDialogSkin();
    return result;
}

int SkinlessMessageBox(CWnd* pWnd, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    SkinDisableDialogSkin();
    int result;
    if (pWnd != NULL && pWnd->GetSafeHwnd() != NULL)
        result = pWnd->MessageBox(lpszText, lpszCaption, nType);
    else
        result = ::MessageBoxW(NULL, lpszText, lpszCaption, nType);
    SetDefaultDialogSkin();
    return result;
}
