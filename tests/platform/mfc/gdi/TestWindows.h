// Windows the drawing and control tests put their controls in.
#pragma once
#include "afxwin.h"
#include "support/HostWindow.h"

#include <gtest/gtest.h>

namespace gditest
{

// The tests' host window (a framework window, so that the children's notifications go through its
// message map and are reflected to them): a pop-up on the window colour, shown without activation
// at a fixed place of the virtual screen.
class ParentWindow : public testsupport::HostWindow
{
public:
    explicit ParentWindow(bool visible = true, int width = 400, int height = 300)
        : HostWindow(Options(visible, width, height))
    {
        if (!m_hWnd) ADD_FAILURE() << "parent window not created";
    }

private:
    static testsupport::HostOptions Options(bool visible, int width, int height)
    {
        testsupport::HostOptions options = testsupport::HostOptions()
                                               .Popup()
                                               .At(50, 50, width, height)
                                               .Background(COLOR_WINDOW)
                                               .Title(L"mfc gdi test parent");
        if (visible) options.ShownWithoutActivation();
        return options;
    }
};

} // namespace gditest
