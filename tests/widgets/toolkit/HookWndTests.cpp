#include "widgets/toolkit/OXHookWnd.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace
{

std::vector<std::wstring> g_seen;
WNDPROC g_originalProc = nullptr;
bool g_originalSawNcDestroy = false;

// What the windows' own procedure received of the mouse reports and of the mouse timer.
struct ReceivedMessage
{
    HWND hwnd;
    UINT message;
    DWORD tick;
};
std::vector<ReceivedMessage> g_received;
void WatchCursor(HWND hwnd, UINT msg, WPARAM wp);

LRESULT CALLBACK OriginalProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP + 7) g_seen.push_back(L"window");
    if (msg == WM_NCDESTROY) g_originalSawNcDestroy = true;
    if (msg == WM_OX_HOOKMOUSEENTER || msg == WM_OX_HOOKMOUSELEAVE || (msg == WM_TIMER && wp == 1))
        g_received.push_back({hwnd, msg, ::GetTickCount()});
    WatchCursor(hwnd, msg, wp);
    if (msg == WM_TIMER) return 0;
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// A hook that records its name for one private message and reads the current message.
class NamedHook : public COXHookWnd
{
public:
    explicit NamedHook(const wchar_t* name) : m_name(name) {}
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_APP + 7)
        {
            g_seen.push_back(m_name);
            const MSG* current = CWnd::GetCurrentMessage();
            EXPECT_EQ(msg, current->message);
            EXPECT_EQ(wp, current->wParam);
        }
        return COXHookWnd::WindowProc(msg, wp, lp);
    }
    std::wstring m_name;
};

// A hook that runs a test's own code for one private message before passing it on.
class ActingHook : public COXHookWnd
{
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override
    {
        if (msg == WM_APP + 7 && onMessage) onMessage(wp);
        return COXHookWnd::WindowProc(msg, wp, lp);
    }
    std::function<void(WPARAM)> onMessage;
};

HWND CreatePlainWindow(DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0, HWND parent = nullptr)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &OriginalProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ToolkitHookTestWindow";
    ::RegisterClassW(&wc); // fails harmlessly when already registered
    return ::CreateWindowExW(exStyle, L"ToolkitHookTestWindow", L"", style, 0, 0, 100, 100, parent, nullptr,
                             wc.hInstance, nullptr);
}

// A plain window with a borrowed CWnd for HookWindow; destroyed at the end of the scope.
struct HookedTestWindow
{
    explicit HookedTestWindow(DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0, HWND parent = nullptr)
        : hwnd(CreatePlainWindow(style, exStyle, parent))
    {
        ownProc = ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
        wnd.m_hWnd = hwnd;
    }
    ~HookedTestWindow()
    {
        wnd.m_hWnd = nullptr;
        if (::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    }
    LONG_PTR CurrentProc() const { return ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC); }
    std::vector<std::wstring> Send(WPARAM wp = 0)
    {
        g_seen.clear();
        ::SendMessageW(hwnd, WM_APP + 7, wp, 0);
        return g_seen;
    }
    HWND hwnd;
    LONG_PTR ownProc;
    CWnd wnd;
};

using Names = std::vector<std::wstring>;

TEST(HookWndTest, ThreeHooksSeeEachMessageInOrderAndDetachRestoresTheProcedure)
{
    HWND hwnd = CreatePlainWindow();
    ASSERT_NE(nullptr, hwnd);
    g_originalProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    CWnd wnd;
    wnd.m_hWnd = hwnd; // borrowed handle, detached below
    NamedHook first(L"first"), second(L"second"), third(L"third");
    first.HookWindow(&wnd);
    second.HookWindow(&wnd);
    third.HookWindow(&wnd);
    EXPECT_NE(reinterpret_cast<LONG_PTR>(g_originalProc), ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC));

    g_seen.clear();
    ::SendMessageW(hwnd, WM_APP + 7, 42, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"third", L"second", L"first", L"window"}), g_seen);

    // Removing the middle hook keeps the others chained.
    second.UnhookWindow();
    g_seen.clear();
    ::SendMessageW(hwnd, WM_APP + 7, 43, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"third", L"first", L"window"}), g_seen);

    third.UnhookWindow();
    g_seen.clear();
    ::SendMessageW(hwnd, WM_APP + 7, 44, 0);
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"window"}), g_seen);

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

TEST(HookWndTest, DestroyingAnAttachedHookTakesItOutOfTheChain)
{
    HookedTestWindow window;
    NamedHook earlier(L"earlier");
    earlier.HookWindow(&window.wnd);
    {
        NamedHook later(L"later");
        later.HookWindow(&window.wnd);
        EXPECT_EQ((Names{L"later", L"earlier", L"window"}), window.Send());
    }
    EXPECT_EQ((Names{L"earlier", L"window"}), window.Send());
    {
        NamedHook last(L"last");
        last.HookWindow(&window.wnd);
        earlier.UnhookWindow();
        EXPECT_EQ((Names{L"last", L"window"}), window.Send());
    }
    EXPECT_EQ(window.ownProc, window.CurrentProc());
    EXPECT_EQ((Names{L"window"}), window.Send());
}

TEST(HookWndTest, HookingAnAttachedHookAgainMovesIt)
{
    HookedTestWindow one, two;
    NamedHook moving(L"moving"), staying(L"staying");
    moving.HookWindow(&one.wnd);
    staying.HookWindow(&one.wnd);
    // Hooked again on its own window: it comes first once, never twice or in a loop.
    moving.HookWindow(&one.wnd);
    EXPECT_EQ((Names{L"moving", L"staying", L"window"}), one.Send());
    moving.HookWindow(&two.wnd);
    EXPECT_EQ(two.hwnd, moving.GetHookedWnd());
    EXPECT_EQ((Names{L"staying", L"window"}), one.Send());
    EXPECT_EQ((Names{L"moving", L"window"}), two.Send());
    moving.UnhookWindow();
    staying.UnhookWindow();
    EXPECT_EQ(one.ownProc, one.CurrentProc());
    EXPECT_EQ(two.ownProc, two.CurrentProc());
}

TEST(HookWndTest, NestedMessagesLeaveTheOuterCurrentMessageInPlace)
{
    HookedTestWindow window;
    ActingHook hook;
    hook.HookWindow(&window.wnd);
    std::vector<WPARAM> afterNested;
    hook.onMessage = [&](WPARAM wp)
    {
        if (wp == 1)
        {
            ::SendMessageW(window.hwnd, WM_APP + 7, 2, 0);
            const MSG* current = CWnd::GetCurrentMessage();
            EXPECT_EQ(window.hwnd, current->hwnd);
            EXPECT_EQ(UINT(WM_APP + 7), current->message);
            afterNested.push_back(current->wParam);
        }
    };
    const UINT before = CWnd::GetCurrentMessage()->message;
    window.Send(1);
    EXPECT_EQ((std::vector<WPARAM>{1}), afterNested);
    EXPECT_EQ(before, CWnd::GetCurrentMessage()->message);
    hook.UnhookWindow();
}

// Another component that subclasses the window after the first hook and passes everything on.
WNDPROC g_belowSubclass = nullptr;
LRESULT CALLBACK LaterSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP + 7) g_seen.push_back(L"subclass");
    return ::CallWindowProcW(g_belowSubclass, hwnd, msg, wp, lp);
}

TEST(HookWndTest, ALaterSubclasserKeepsItsPlaceWhenTheLastHookGoes)
{
    HookedTestWindow window;
    NamedHook hook(L"hook");
    hook.HookWindow(&window.wnd);
    g_belowSubclass = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LaterSubclassProc)));
    EXPECT_EQ((Names{L"subclass", L"hook", L"window"}), window.Send());

    hook.UnhookWindow();
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(&LaterSubclassProc), window.CurrentProc());
    EXPECT_EQ((Names{L"subclass", L"window"}), window.Send());

    // Hooked again while the subclasser still sits above the shared procedure.
    NamedHook again(L"again");
    again.HookWindow(&window.wnd);
    EXPECT_EQ((Names{L"subclass", L"again", L"window"}), window.Send());
    again.UnhookWindow();

    // The subclasser leaves, putting back what it replaced: the window still reaches its own procedure.
    ::SetWindowLongPtrW(window.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_belowSubclass));
    EXPECT_EQ((Names{L"window"}), window.Send());

    // Hooked and unhooked with nobody above: the own procedure is back in place.
    again.HookWindow(&window.wnd);
    EXPECT_EQ((Names{L"again", L"window"}), window.Send());
    again.UnhookWindow();
    EXPECT_EQ(window.ownProc, window.CurrentProc());

    g_originalSawNcDestroy = false;
    ::DestroyWindow(window.hwnd);
    EXPECT_TRUE(g_originalSawNcDestroy);
}

std::vector<DWORD> TimerTicks(HWND hwnd)
{
    std::vector<DWORD> ticks;
    for (const ReceivedMessage& m : g_received)
        if (m.hwnd == hwnd && m.message == WM_TIMER) ticks.push_back(m.tick);
    return ticks;
}

TEST(HookWndTest, MouseTrackingRunsTimerOneEveryHundredMillisecondsUntilStopped)
{
    HookedTestWindow window;
    COXHookWnd hook;
    hook.HookWindow(&window.wnd);
    g_received.clear();
    const DWORD started = ::GetTickCount();
    ASSERT_TRUE(hook.StartMouseTracking());
    EXPECT_TRUE(testsupport::PumpUntil([&] { return TimerTicks(window.hwnd).size() >= 4; }));
    const std::vector<DWORD> ticks = TimerTicks(window.hwnd);
    ASSERT_GE(ticks.size(), 4u);
    // The n-th tick is due a period after the one before, counted from the start: a busy machine
    // only handles ticks later. (Between two handled ticks it may be less than a period: a tick
    // handled late is followed by one handled on time.)
    EXPECT_GE(ticks.back() - started, DWORD(ticks.size() * 100 - 40));

    // Stopping and unhooking both end the timer.
    for (int way = 0; way < 2; ++way)
    {
        if (way == 0)
            hook.StopMouseTracking();
        else
            hook.UnhookWindow();
        EXPECT_TRUE(testsupport::PumpUntilIdle()); // what was already queued
        g_received.clear();
        testsupport::PumpFor(350); // ticks that must not come would come within this
        EXPECT_TRUE(TimerTicks(window.hwnd).empty()) << way;
        if (way == 0)
        {
            ASSERT_TRUE(hook.StartMouseTracking());
            EXPECT_TRUE(testsupport::PumpUntil([&] { return !TimerTicks(window.hwnd).empty(); }));
        }
    }
}

// The mouse reports are tested without moving the shared cursor: a small window is moved under it.
// Tests of other processes move the cursor over their own windows; this one starts only while the
// cursor rests over no other program's window, and every time the hook looks, the window's own
// procedure looks too: a run that sees the cursor move or another window come over it starts again.
struct CursorWatch
{
    bool active = false;
    POINT cursor = {};
    HWND hooked = nullptr;
    HWND expectedUnder = nullptr; // nullptr: anything but the hooked window and its children
    bool disturbed = false;
};
CursorWatch g_watch;

void WatchCursor(HWND hwnd, UINT msg, WPARAM wp)
{
    if (!g_watch.active || hwnd != g_watch.hooked || !(msg == WM_MOUSEMOVE || (msg == WM_TIMER && wp == 1))) return;
    POINT now = {};
    ::GetCursorPos(&now);
    HWND under = ::WindowFromPoint(now);
    const bool ours = under == g_watch.hooked || ::IsChild(g_watch.hooked, under);
    if (now.x != g_watch.cursor.x || now.y != g_watch.cursor.y ||
        (g_watch.expectedUnder != nullptr ? under != g_watch.expectedUnder : ours))
        g_watch.disturbed = true;
}

class HookMouseTest : public ::testing::Test
{
protected:
    void SetUp() override { g_received.clear(); }
    void TearDown() override { g_watch = CursorWatch(); }
    static bool CursorAtRest(POINT& cursor)
    {
        POINT first = {};
        ::GetCursorPos(&first);
        testsupport::PumpFor(300);
        ::GetCursorPos(&cursor);
        HWND under = ::WindowFromPoint(cursor);
        DWORD process = 0;
        if (under != nullptr && under != ::GetDesktopWindow()) ::GetWindowThreadProcessId(under, &process);
        return cursor.x == first.x && cursor.y == first.y && (process == 0 || process == ::GetCurrentProcessId());
    }
    // Waits until the cursor rests away from other programs' windows; false when it never does.
    bool StartAttempt()
    {
        g_received.clear();
        g_watch = CursorWatch();
        POINT cursor = {};
        if (!testsupport::PumpUntil([&] { return CursorAtRest(cursor); }, testsupport::kHarnessTimeoutMs)) return false;
        g_watch.cursor = cursor;
        g_watch.active = true;
        return true;
    }
    // Places the window so that the cursor is at its centre, or beside it.
    void Place(HWND hwnd, bool underCursor)
    {
        const POINT cursor = g_watch.cursor;
        const int x = underCursor ? cursor.x - 10 : (cursor.x > 100 ? cursor.x - 60 : cursor.x + 40);
        ::SetWindowPos(hwnd, HWND_TOPMOST, x, cursor.y - 10, 20, 20, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    void Expect(HWND under)
    {
        g_watch.expectedUnder = under;
        WatchCursor(g_watch.hooked, WM_MOUSEMOVE, 0);
    }
    std::vector<UINT> Reports(HWND hwnd) const
    {
        std::vector<UINT> reports;
        for (const ReceivedMessage& m : g_received)
            if (m.hwnd == hwnd && m.message != WM_TIMER) reports.push_back(m.message);
        return reports;
    }
    void MouseMove(HWND hwnd)
    {
        ::PostMessageW(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
        EXPECT_TRUE(testsupport::PumpUntilIdle());
    }
};

constexpr UINT kEnter = WM_OX_HOOKMOUSEENTER;
constexpr UINT kLeave = WM_OX_HOOKMOUSELEAVE;

TEST_F(HookMouseTest, EntryReportedOnceUntilTrackingReportsLeavingForAnotherWindowOrForAChild)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        if (!StartAttempt()) break;
        HookedTestWindow window(WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE);
        HookedTestWindow child(WS_CHILD, 0, window.hwnd);
        ::SetWindowPos(child.hwnd, nullptr, 5, 5, 10, 10, SWP_NOZORDER | SWP_NOACTIVATE);
        g_watch.hooked = window.hwnd;
        COXHookWnd hook;
        hook.HookWindow(&window.wnd);

        // Without tracking: the first move over the window reports the entry, nothing reports leaving.
        Place(window.hwnd, true);
        Expect(window.hwnd);
        MouseMove(window.hwnd);
        MouseMove(window.hwnd);
        const std::vector<UINT> inside = Reports(window.hwnd);
        Place(window.hwnd, false);
        Expect(nullptr);
        MouseMove(window.hwnd);
        testsupport::PumpFor(300);
        const std::vector<UINT> afterLeaving = Reports(window.hwnd);
        if (g_watch.disturbed) continue;
        EXPECT_EQ((std::vector<UINT>{kEnter}), inside);
        EXPECT_EQ((std::vector<UINT>{kEnter}), afterLeaving);

        // With tracking the timer notices every change; the flag still says inside.
        g_received.clear();
        ASSERT_TRUE(hook.StartMouseTracking());
        struct Step
        {
            bool windowUnderCursor;
            bool childShown;
            std::vector<UINT> reports;
        };
        const Step steps[] = {
            {false, false, {kLeave}},
            {true, false, {kLeave, kEnter}},
            {true, true, {kLeave, kEnter, kLeave}}, // over the child: outside
            {true, false, {kLeave, kEnter, kLeave, kEnter}},
            {false, false, {kLeave, kEnter, kLeave, kEnter, kLeave}},
        };
        for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]) && !g_watch.disturbed; ++i)
        {
            const Step& step = steps[i];
            Place(window.hwnd, step.windowUnderCursor);
            ::ShowWindow(child.hwnd, step.childShown ? SW_SHOWNA : SW_HIDE);
            Expect(!step.windowUnderCursor ? nullptr : step.childShown ? child.hwnd : window.hwnd);
            testsupport::PumpUntil([&] { return Reports(window.hwnd).size() >= step.reports.size(); },
                                   testsupport::kHarnessTimeoutMs);
            testsupport::PumpFor(250); // a report too many would come within this
            if (!g_watch.disturbed)
            {
                EXPECT_EQ(step.reports, Reports(window.hwnd)) << "step " << i;
            }
        }
        hook.UnhookWindow();
        if (!g_watch.disturbed) return;
    }
    GTEST_SKIP() << "the cursor kept moving or being covered under other tests";
}

} // namespace
