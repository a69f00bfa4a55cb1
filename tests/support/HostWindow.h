#pragma once
// The one window that parents controls in the GUI tests (a framework window, so that commands and
// notifications are reflected to the controls as in the program), and what reached it.
#include <afxwin.h>
#include <functional>
#include <utility>
#include <vector>

namespace testsupport
{

// How a host window is made; the defaults give a hidden 400 x 300 overlapped window at 0,0.
struct HostOptions
{
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 400, height = 300;
    bool visible = false; // shown and (unless `activate` is false) brought to the foreground
    bool activate = true;
    int background = COLOR_BTNFACE; // system colour index of the background
    const wchar_t* title = L"test host";

    HostOptions& Visible()
    {
        visible = true;
        return *this;
    }
    // Above every other window: for tests that click, hover or take the activation.
    HostOptions& Topmost()
    {
        exStyle |= WS_EX_TOPMOST;
        return *this;
    }
    // Shown without taking the activation from anyone.
    HostOptions& ShownWithoutActivation()
    {
        visible = true;
        activate = false;
        return *this;
    }
    HostOptions& Background(int systemColour)
    {
        background = systemColour;
        return *this;
    }
    HostOptions& Popup()
    {
        style = WS_POPUP | WS_CLIPCHILDREN;
        return *this;
    }
    HostOptions& Style(DWORD windowStyle)
    {
        style = windowStyle;
        return *this;
    }
    HostOptions& At(int left, int top, int cx, int cy)
    {
        x = left;
        y = top;
        width = cx;
        height = cy;
        return *this;
    }
    HostOptions& Title(const wchar_t* text)
    {
        title = text;
        return *this;
    }
};

// Creates `window` (any framework window class, so that tests of message maps use their own) as a
// top-level test window of the one host window class (double clicks, arrow cursor, the background
// colour asked for). Returns its handle, or null.
HWND CreateHostWindow(CWnd& window, const HostOptions& options = HostOptions());

class HostWindow : public CWnd
{
public:
    explicit HostWindow(const HostOptions& options = HostOptions());
    ~HostWindow() override;

    // WM_NOTIFY codes, in order.
    std::vector<UINT> notifyCodes;
    // WM_COMMAND as (control id, notification code), in order.
    std::vector<std::pair<UINT, UINT>> commands;
    // Private messages (WM_APP and up, registered messages) and the control notification codes
    // that reach the host's own handlers after the controls had their reflected turn.
    std::vector<UINT> messages;
    // Answers WM_NOTIFY; when empty, the default (0).
    std::function<LRESULT(NMHDR*)> onNotify;
    // Sees every message before the host handles it.
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;

    int CountCommands(UINT id, UINT code) const;
    // Puts the host above every other window and gives it the activation (bounded wait).
    bool BringToFront();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
};

} // namespace testsupport
