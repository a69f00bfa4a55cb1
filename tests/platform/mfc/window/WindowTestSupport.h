#pragma once
// Helpers shared by the window-layer tests: the tests' one host window and message-box answerer.
#include "afxwin.h"
#include "support/HostWindow.h"
#include "support/WindowDriver.h"

namespace windowtests
{

// A top-level framework window to host child windows (hidden unless asked).
inline HWND CreateHost(CWnd& wnd, DWORD dwStyle = WS_OVERLAPPEDWINDOW)
{
    return testsupport::CreateHostWindow(wnd, testsupport::HostOptions().Style(dwStyle).At(10, 10, 300, 200));
}

// Answers the next message box of this process from another thread and remembers its text.
using MessageBoxDismisser = testsupport::MessageBoxAnswer;

} // namespace windowtests
