// Chained window-procedure hooks on a real window of the framework: the order they see messages
// in, the current message they see, leaving the chain in any order, and the window's end.
#include "portable/shell/SubclassWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// WM_APP + 17 is 0x8011, in the range Windows leaves to applications, so no system or control
// message can be taken for a probe.
const UINT kProbe = WM_APP + 17;

// Points at the fixture's own log from SetUp to TearDown and is null otherwise, so every writer
// checks it first.
std::vector<std::string>* g_log = nullptr;

// A framework window that logs what its own procedure gets.
class LoggedWnd : public CWnd
{
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kProbe && g_log != nullptr) g_log->push_back("window");
        // Logged before the base call, because the framework detaches the handle from the object
        // while it handles this message, the last one a window gets.
        if (message == WM_NCDESTROY && g_log != nullptr) g_log->push_back("window destroyed");
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class NamedHook : public CSubclassWnd
{
public:
    explicit NamedHook(const char* name) : m_name(name) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kProbe && g_log != nullptr)
        {
            // The framework's current message is the one this hook handles.
            const MSG* current = CWnd::GetCurrentMessage();
            // All four fields must match this call's arguments. If a hook further out left another
            // message in the framework's state, the suffix spoils the expected log and names the
            // hook that saw it.
            bool same = current->message == message && current->wParam == wParam && current->lParam == lParam &&
                        current->hwnd == m_hWnd;
            g_log->push_back(m_name + (same ? "" : " (stale current message)"));
            if (wParam == 1) return 42; // answered here, not passed on
        }
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
    WNDPROC OldProc() const { return m_pOldWndProc; }

private:
    std::string m_name;
};

// The hooks are locals of each test, so they are gone before TearDown destroys the window, except
// where a test ends the window itself.
class SubclassHooks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_log = &log;
        ASSERT_TRUE(
            window.CreateEx(0, AfxRegisterWndClass(0), L"hooked", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), NULL, 0));
        // Read after creation, because the framework puts its own procedure in while the window is
        // being created. This is the value the last hook to leave must restore.
        original = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window.m_hWnd, GWLP_WNDPROC));
    }
    void TearDown() override
    {
        if (window.m_hWnd != NULL) window.DestroyWindow();
        g_log = nullptr;
    }
    std::vector<std::string> Probe(WPARAM wParam = 0)
    {
        log.clear();
        // SendMessage returns after the whole chain has run, so the log is complete here without
        // pumping messages.
        window.SendMessage(kProbe, wParam, 7);
        return log;
    }

    std::vector<std::string> log;
    LoggedWnd window;
    WNDPROC original = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(SubclassHooks, TheNewestHookSeesEachMessageFirst)
{
    NamedHook a("A"), b("B");
    EXPECT_TRUE(a.HookWindow(window.m_hWnd));
    EXPECT_TRUE(b.HookWindow(&window));
    EXPECT_TRUE(a.IsHooked());
    EXPECT_EQ(Log({"B", "A", "window"}), Probe());
    // A hook that answers ends the chain.
    EXPECT_EQ(42, window.SendMessage(kProbe, 1, 0));
    // Both hooks hold the window's own procedure, not one another. Their order lives in the map,
    // whose entry for the window is the newest hook.
    EXPECT_EQ(original, a.OldProc());
    EXPECT_EQ(original, b.OldProc());
    EXPECT_EQ(&b, CSubclassWndMap::GetHookMap().Lookup(window.m_hWnd));
}

TEST_F(SubclassHooks, LeavingInEitherOrderKeepsTheOthersAndRestoresTheProcedureAtTheEnd)
{
    NamedHook a("A"), b("B");
    a.HookWindow(window.m_hWnd);
    b.HookWindow(window.m_hWnd);
    WNDPROC hooked = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window.m_hWnd, GWLP_WNDPROC));
    EXPECT_NE(original, hooked);

    // The cast picks the HWND overload. A bare NULL could also mean the CWnd pointer one.
    a.HookWindow(static_cast<HWND>(NULL));
    EXPECT_FALSE(a.IsHooked());
    EXPECT_EQ(Log({"B", "window"}), Probe());
    EXPECT_EQ(hooked, reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window.m_hWnd, GWLP_WNDPROC)));

    b.HookWindow(static_cast<HWND>(NULL));
    EXPECT_EQ(original, reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window.m_hWnd, GWLP_WNDPROC)));
    EXPECT_EQ(nullptr, CSubclassWndMap::GetHookMap().Lookup(window.m_hWnd));
    EXPECT_EQ(Log({"window"}), Probe());

    // The first hook leaving while a later one stays.
    a.HookWindow(window.m_hWnd);
    b.HookWindow(window.m_hWnd);
    b.HookWindow(static_cast<HWND>(NULL));
    EXPECT_EQ(Log({"A", "window"}), Probe());
    a.HookWindow(static_cast<HWND>(NULL));
    EXPECT_EQ(original, reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window.m_hWnd, GWLP_WNDPROC)));
}

TEST_F(SubclassHooks, DestroyingAHookUnhooksIt)
{
    NamedHook a("A");
    a.HookWindow(window.m_hWnd);
    {
        // The inner scope runs b's destructor while the window and a are still alive.
        NamedHook b("B");
        b.HookWindow(window.m_hWnd);
        EXPECT_EQ(Log({"B", "A", "window"}), Probe());
    }
    EXPECT_EQ(Log({"A", "window"}), Probe());
}

TEST_F(SubclassHooks, TheWindowsEndUnhooksEveryHook)
{
    NamedHook a("A"), b("B");
    a.HookWindow(window.m_hWnd);
    b.HookWindow(window.m_hWnd);
    // Kept aside because the object's m_hWnd is NULL after DestroyWindow, and the map is looked up
    // by the old handle.
    HWND hWnd = window.m_hWnd;
    log.clear();
    window.DestroyWindow();
    EXPECT_FALSE(a.IsHooked());
    EXPECT_FALSE(b.IsHooked());
    EXPECT_EQ(nullptr, CSubclassWndMap::GetHookMap().Lookup(hWnd));
    // The window's own procedure still got its last message.
    EXPECT_EQ(Log({"window destroyed"}), log);
}

} // namespace
