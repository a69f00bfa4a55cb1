#include "ToolkitTestHost.h"

namespace toolkittest
{

HostWindow::HostWindow(bool visible)
{
    CreateEx(0, AfxRegisterWndClass(0), L"toolkit host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400, 300, NULL,
             NULL);
    if (visible)
    {
        ShowWindow(SW_SHOW);
        ::SetForegroundWindow(m_hWnd);
    }
}

HostWindow::~HostWindow()
{
    if (::IsWindow(m_hWnd)) DestroyWindow();
}

LRESULT HostWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY)
    {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        notifyCodes.push_back(header->code);
        if (onNotify) return onNotify(header);
    }
    if (message >= WM_APP || (message >= 0x8000 && message < 0xC000)) messages.push_back(message);
    if (onMessage) onMessage(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

BOOL HostWindow::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // Reached after reflection: what a dialog's own handlers would see.
    if (pHandlerInfo == NULL && nCode != static_cast<int>(CN_COMMAND) &&
        nCode != static_cast<int>(CN_UPDATE_COMMAND_UI))
        messages.push_back(static_cast<UINT>(nCode));
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void SendKey(HWND hwnd, UINT vk)
{
    const UINT scan = ::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    ::SendMessageW(hwnd, WM_KEYDOWN, vk, 1 | (scan << 16));
    ::SendMessageW(hwnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000);
}

void SendChar(HWND hwnd, wchar_t ch) { ::SendMessageW(hwnd, WM_CHAR, ch, 1); }

void SendText(HWND hwnd, const wchar_t* text)
{
    for (; *text != L'\0'; ++text) SendChar(hwnd, *text);
}

bool SetClipboardText(HWND owner, const wchar_t* text)
{
    // Another process may hold the clipboard for a moment.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        if (::OpenClipboard(owner))
        {
            ::EmptyClipboard();
            const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
            HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
            memcpy(::GlobalLock(memory), text, bytes);
            ::GlobalUnlock(memory);
            const bool placed = ::SetClipboardData(CF_UNICODETEXT, memory) != NULL;
            ::CloseClipboard();
            return placed;
        }
        ::Sleep(20);
    }
    return false;
}

} // namespace toolkittest
