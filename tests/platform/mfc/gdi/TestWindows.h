// Windows the drawing and control tests put their controls in.
#pragma once
#include "afxwin.h"

#include <gtest/gtest.h>

namespace gditest
{

// A framework top-level window, so that the children's notifications go through its message map
// (and are reflected to them). Shown without activation at a fixed place of the virtual screen.
class ParentWindow : public CWnd
{
public:
    explicit ParentWindow(bool visible = true, int width = 400, int height = 300)
    {
        LPCTSTR wndClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
        if (!CreateEx(0, wndClass, _T("mfc gdi test parent"), WS_POPUP | WS_CLIPCHILDREN, 50, 50, width, height, NULL,
                      NULL))
            ADD_FAILURE() << "parent window not created";
        if (visible)
            ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    ~ParentWindow() override { DestroyWindow(); }
};

} // namespace gditest
