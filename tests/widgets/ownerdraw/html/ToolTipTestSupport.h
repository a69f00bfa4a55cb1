#pragma once
// What the tooltip window tests share: the owner window that relays its messages to a tooltip as
// a dialog does from PreTranslateMessage, a message loop hook that runs the framework's
// pre-translation over the test pump's messages (as the program's loop does), and a tooltip that
// can show a tip at a fixed point without the mouse.
#include "support/HostWindow.h"
#include "widgets/ownerdraw/html/CXSuperTooltip.h"

namespace tiptest
{

// Runs AfxPreTranslateMessage over every message this thread takes off its queue; a message it
// consumes becomes WM_NULL, so the window it was meant for never sees it.
class PreTranslateHook
{
public:
    PreTranslateHook() : m_hook(::SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, ::GetCurrentThreadId())) {}
    ~PreTranslateHook()
    {
        if (m_hook != nullptr) ::UnhookWindowsHookEx(m_hook);
    }
    PreTranslateHook(const PreTranslateHook&) = delete;
    PreTranslateHook& operator=(const PreTranslateHook&) = delete;
    bool Installed() const { return m_hook != nullptr; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        MSG* msg = reinterpret_cast<MSG*>(lParam);
        if (code == HC_ACTION && wParam == PM_REMOVE && msg->message != WM_NULL && AfxPreTranslateMessage(msg))
            msg->message = WM_NULL;
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK m_hook;
};

// A top-level window whose messages go through its tooltip first.
class TipOwner : public testsupport::HostWindow
{
public:
    explicit TipOwner(const testsupport::HostOptions& options) : HostWindow(options) {}
    CPPToolTip* tip = nullptr;
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (tip != nullptr && tip->RelayEvent(pMsg)) return TRUE;
        return HostWindow::PreTranslateMessage(pMsg);
    }
};

// Shows a tool's tip anchored at a screen point at once, as a fixed-point show does: the mouse
// does not move it or hide it, wherever the real cursor rests.
template <class Base> class ShowableTip : public Base
{
public:
    void ShowAt(POINT screen, HWND toolWindow, const struToolInfo& tool)
    {
        this->m_ptLast = screen;
        this->QueueTool(toolWindow, tool, FALSE, 1);
    }
    void Hide() { this->HideNow(); }
};

} // namespace tiptest
