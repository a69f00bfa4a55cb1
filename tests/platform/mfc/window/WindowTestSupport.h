#pragma once
// Helpers shared by the window-layer tests.
#include "afxwin.h"
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace windowtests
{

// A top-level framework window to host child windows (hidden unless asked).
inline HWND CreateHost(CWnd& wnd, DWORD dwStyle = WS_OVERLAPPEDWINDOW)
{
    wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), L"host", dwStyle, 10, 10, 300, 200, NULL, NULL);
    return wnd.m_hWnd;
}

// Dismisses the next message box of this process from another thread and remembers its text.
class MessageBoxDismisser
{
public:
    explicit MessageBoxDismisser(int buttonId = IDOK, DWORD timeoutMs = 10000);
    ~MessageBoxDismisser();
    // Waits for the dismissal; returns the text of the box (empty if none came).
    std::wstring Text();
    std::wstring Caption()
    {
        Text();
        return m_caption;
    }

private:
    std::thread m_thread;
    std::wstring m_text;
    std::wstring m_caption;
    std::atomic<bool> m_done{false};
};

} // namespace windowtests
