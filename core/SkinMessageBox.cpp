#include "core/SkinMessageBox.h"
#include <afxwindowholds.h>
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
    {
        // No window named (a notice at start-up or at exit): owned as the framework's boxes are,
        // so that it holds the window it stands over as every box does.
        const HWND hOwner = AfxGetBoxOwner();
        CWindowBoxHold hold(hOwner);
        result = ::MessageBoxW(hOwner, lpszText, lpszCaption, nType);
    }
    SetDefaultDialogSkin();
    return result;
}
