#include "widgets/toolkit/OXWindowTree.h"

BOOL OXIsWindowInside(HWND hWnd, HWND hWndParent)
{
    // Bounded: an owner chain cannot loop in a sane window tree, but a broken one must not hang us.
    for (int nSteps = 0; hWnd != NULL && nSteps < 4096; ++nSteps)
    {
        if (hWnd == hWndParent) return TRUE;
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd != NULL)
        {
            CWnd* pOwner = pWnd->GetOwner();
            hWnd = pOwner != NULL ? pOwner->GetSafeHwnd() : ::GetParent(hWnd);
        }
        else if (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)
            hWnd = ::GetParent(hWnd);
        else
            hWnd = ::GetWindow(hWnd, GW_OWNER);
    }
    return FALSE;
}

BOOL OXIsInTopmostTree(HWND hWnd)
{
    for (int nSteps = 0; hWnd != NULL && nSteps < 4096; ++nSteps)
    {
        if (::GetWindowLong(hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) return TRUE;
        hWnd = ::GetParent(hWnd);
    }
    return FALSE;
}
