/*
 * Creates top-level framework windows for tests and records what reaches the host.
 * CreateHostWindow registers, creates and shows a window for any CWnd, and the HostWindow
 * constructor runs it on itself. WindowProc records notifications, commands and private messages
 * before CWnd handles them; CWnd's routing then leads to OnCmdMsg, which adds control notification
 * codes to the same `messages` list.
 */
#include "support/HostWindow.h"
#include <cstdio>
#include "support/MessagePump.h"

namespace testsupport
{

HWND CreateHostWindow(CWnd& window, const HostOptions& options)
{
    // A class background given as a system colour is its index plus one, because index 0 would
    // otherwise read as no brush.
    LPCTSTR windowClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(NULL, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(options.background + 1)));
    if (!window.CreateEx(options.exStyle, windowClass, options.title, options.style, options.x, options.y,
                         options.width, options.height, NULL, NULL))
    {
        // The caller's assertion only sees NULL: say why the system refused the window.
        const DWORD error = ::GetLastError();
        fwprintf(stderr, L"host window \"%ls\" not created: error %lu, class %ls\n",
                 static_cast<LPCWSTR>(options.title), error, windowClass);
        return NULL;
    }
    // ShowWindow with SW_SHOW would activate the window, so the quiet case shows it through
    // SetWindowPos.
    if (options.visible && !options.activate)
    {
        ::SetWindowPos(window.m_hWnd, NULL, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    else if (options.visible)
    {
        window.ShowWindow(SW_SHOW);
        ::SetForegroundWindow(window.m_hWnd);
    }
    return window.m_hWnd;
}

HostWindow::HostWindow(const HostOptions& options) { CreateHostWindow(*this, options); }

HostWindow::~HostWindow()
{
    // Destroying the window here, not in the base destructor, lets its last messages still find
    // the overrides and the lists alive. A test may have destroyed it already.
    if (::IsWindow(m_hWnd)) DestroyWindow();
}

int HostWindow::CountCommands(UINT id, UINT code) const
{
    int count = 0;
    for (const auto& command : commands)
        if (command.first == id && command.second == code) ++count;
    return count;
}

bool HostWindow::BringToFront()
{
    SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(m_hWnd);
    return PumpUntil([&] { return ::GetForegroundWindow() == m_hWnd; }, kHarnessTimeoutMs);
}

LRESULT HostWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (onMessage) onMessage(message, wParam, lParam);
    if (message == WM_NOTIFY)
    {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        notifyCodes.push_back(header->code);
        // The handler's result is the final answer: CWnd never sees this notification, so it is
        // not reflected to the control.
        if (onNotify) return onNotify(header);
    }
    else if (message == WM_COMMAND)
    {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    }
    if (message >= WM_APP) messages.push_back(message); // private and registered messages
    return CWnd::WindowProc(message, wParam, lParam);
}

// A non-null pHandlerInfo only asks who would handle a command, so it is not recorded. CN_COMMAND
// is 0, the same as BN_CLICKED, so a button click shows up in `commands` only.
BOOL HostWindow::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Reached after reflection: what a dialog's own handlers would see.
    if (pHandlerInfo == NULL && nCode != static_cast<int>(CN_COMMAND) &&
        nCode != static_cast<int>(CN_UPDATE_COMMAND_UI))
        messages.push_back(static_cast<UINT>(nCode));
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

} // namespace testsupport
