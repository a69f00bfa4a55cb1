// CComboBoxEx: creation through the common controls' extended combo box class.
#include "afxcmn.h"

// Creates the extended combo box, registering its window class before the window is made, and
// exchanges its image list.
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)

BOOL CComboBoxEx::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBoxEx::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_USEREX_CLASSES};
    ::InitCommonControlsEx(&icc);
    return CWnd::CreateEx(dwExStyle, WC_COMBOBOXEXW, NULL, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// Hands back the list that was set before, so that the caller can restore or delete it.
CImageList* CComboBoxEx::SetImageList(CImageList* pImageList)
{
    HIMAGELIST hOld = (HIMAGELIST)SendMessage(CBEM_SETIMAGELIST, 0, (LPARAM)pImageList->GetSafeHandle());
    return CImageList::FromHandle(hOld);
}
