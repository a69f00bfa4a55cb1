#pragma once
// A top-level window to parent toolkit controls in tests; records the WM_NOTIFY codes it gets.
#include <afxwin.h>
#include <functional>
#include <vector>

namespace toolkittest
{

class HostWindow : public CWnd
{
public:
    explicit HostWindow(bool visible = false);
    ~HostWindow() override;

    std::vector<UINT> notifyCodes;
    std::vector<UINT> messages; // control notifications that reach the parent's handlers, private messages
    // Answers WM_NOTIFY; when empty, the default (0).
    std::function<LRESULT(NMHDR*)> onNotify;
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
};

// Sends a key press (WM_KEYDOWN then WM_KEYUP) or a character to a window, as the keyboard would.
void SendKey(HWND hwnd, UINT vk);
void SendChar(HWND hwnd, wchar_t ch);
void SendText(HWND hwnd, const wchar_t* text);
// Puts Unicode text on the clipboard; returns whether it got there.
bool SetClipboardText(HWND owner, const wchar_t* text);

} // namespace toolkittest
