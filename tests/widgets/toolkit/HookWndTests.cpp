#include "widgets/toolkit/OXHookWnd.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> g_seen;
WNDPROC g_originalProc = nullptr;
bool g_originalSawNcDestroy = false;

LRESULT CALLBACK OriginalProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP + 7)
        g_seen.push_back(L"window");
    if (msg == WM_NCDESTROY)
        g_originalSawNcDestroy = true;
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// A hook that records its name for one private message and reads the current message.
class NamedHook : public COXHookWnd {
public:
    explicit NamedHook(const wchar_t* name) : m_name(name) {}
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_APP + 7) {
            g_seen.push_back(m_name);
            const MSG* current = CWnd::GetCurrentMessage();
            EXPECT_EQ(msg, current->message);
            EXPECT_EQ(wp, current->wParam);
        }
        return COXHookWnd::WindowProc(msg, wp, lp);
    }
    std::wstring m_name;
};

HWND CreatePlainWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &OriginalProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ToolkitHookTestWindow";
    ::RegisterClassW(&wc);  // fails harmlessly when already registered
    return ::CreateWindowExW(0, L"ToolkitHookTestWindow", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                             wc.hInstance, nullptr);
}

TEST(HookWndTest, ThreeHooksSeeEachMessageInOrderAndDetachRestoresTheProcedure)
{
    HWND hwnd = CreatePlainWindow();
    ASSERT_NE(nullptr, hwnd);
    g_originalProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    CWnd wnd;
    wnd.m_hWnd = hwnd;  // borrowed handle, detached below
    NamedHook first(L"first"), second(L"second"), third(L"third");
    first.HookWindow(&wnd);
    second.HookWindow(&wnd);
    third.HookWindow(&wnd);
    EXPECT_NE(reinterpret_cast<LONG_PTR>(g_originalProc), ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));

    g_seen.clear();
    ::SendMessageW(hwnd, WM_APP + 7, 42, 0);
    EXPECT_EQ((std::vector<std::wstring>{ L"third", L"second", L"first", L"window" }), g_seen);

    // Removing the middle hook keeps the others chained.
    second.UnhookWindow();
    g_seen.clear();
    ::SendMessageW(hwnd, WM_APP + 7, 43, 0);
    EXPECT_EQ((std::vector<std::wstring>{ L"third", L"first", L"window" }), g_seen);

    third.UnhookWindow();
    g_seen.clear();
    ::SendMessageW(hwnd, WM_APP + 7, 44, 0);
    EXPECT_EQ((std::vector<std::wstring>{ L"first", L"window" }), g_seen);

    first.UnhookWindow();
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(g_originalProc), ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    EXPECT_EQ(nullptr, COXHookWndMap::GetHookMap().Lookup(hwnd));
    wnd.m_hWnd = nullptr;
    ::DestroyWindow(hwnd);
}

TEST(HookWndTest, DestroyingTheWindowUnhooksEveryHook)
{
    HWND hwnd = CreatePlainWindow();
    CWnd wnd;
    wnd.m_hWnd = hwnd;
    NamedHook first(L"first"), second(L"second");
    first.HookWindow(&wnd);
    second.HookWindow(&wnd);
    wnd.m_hWnd = nullptr;
    g_originalSawNcDestroy = false;
    ::DestroyWindow(hwnd);
    EXPECT_TRUE(g_originalSawNcDestroy);
    EXPECT_FALSE(first.IsHooked());
    EXPECT_FALSE(second.IsHooked());
    EXPECT_EQ(nullptr, COXHookWndMap::GetHookMap().Lookup(hwnd));
}

TEST(HookWndTest, MouseTrackingNeedsAHookedWindow)
{
    COXHookWnd hook;
    EXPECT_FALSE(hook.StartMouseTracking());
    HWND hwnd = CreatePlainWindow();
    CWnd wnd;
    wnd.m_hWnd = hwnd;
    hook.HookWindow(&wnd);
    EXPECT_TRUE(hook.StartMouseTracking());
    hook.UnhookWindow();
    wnd.m_hWnd = nullptr;
    ::DestroyWindow(hwnd);
}

} // namespace
