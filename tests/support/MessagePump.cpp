#include "support/MessagePump.h"

#include <afxwin.h>

#include <cstdio>
#include <string>

#include "support/MessageRecorder.h"
#include "support/WindowDriver.h"

namespace testsupport
{

// The last messages dispatched, for the report of a thread that never became idle.
static thread_local MSG s_lastDispatched[8];
static thread_local unsigned s_dispatchCount = 0;

// Dispatches what is queued, stopping at `deadline` (a window that keeps invalidating itself
// never empties the queue). With `throughFramework`, a message the framework's pre-translation
// takes is not dispatched, as in the program's own loop.
static void DispatchQueued(ULONGLONG deadline = ~0ull, bool throughFramework = false)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        s_lastDispatched[s_dispatchCount++ % 8] = msg;
        if (!throughFramework || !AfxPreTranslateMessage(&msg))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (::GetTickCount64() >= deadline) return;
    }
}

static bool PumpUntilHolds(const std::function<bool()>& done, DWORD timeoutMs, bool throughFramework)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;)
    {
        DispatchQueued(deadline, throughFramework);
        if (done()) return true;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) return false;
        DWORD slice = static_cast<DWORD>(deadline - now);
        if (slice > 10) slice = 10;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_ALLINPUT);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) { return PumpUntilHolds(done, timeoutMs, false); }

bool PumpThroughFrameworkUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    return PumpUntilHolds(done, timeoutMs, true);
}

static BOOL CALLBACK FindPendingPaint(HWND window, LPARAM found)
{
    if (::IsWindowVisible(window) && ::GetUpdateRect(window, nullptr, FALSE))
    {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

static BOOL CALLBACK FindPendingPaintInTree(HWND window, LPARAM found)
{
    FindPendingPaint(window, found);
    // EnumChildWindows walks every descendant.
    if (!*reinterpret_cast<bool*>(found)) ::EnumChildWindows(window, FindPendingPaint, found);
    return *reinterpret_cast<bool*>(found) ? FALSE : TRUE;
}

static BOOL CALLBACK ReportPendingPaint(HWND window, LPARAM)
{
    if (::IsWindowVisible(window) && ::GetUpdateRect(window, nullptr, FALSE))
        fprintf(stderr, "  waiting to be painted: %s\n", DescribeWindow(window).c_str());
    return TRUE;
}

static BOOL CALLBACK ReportPendingPaintInTree(HWND window, LPARAM)
{
    ReportPendingPaint(window, 0);
    ::EnumChildWindows(window, ReportPendingPaint, 0);
    return TRUE;
}

// Says on stderr why the thread is still busy: what is queued, what waits to be painted and
// what was dispatched last.
static void ReportBusyThread(DWORD timeoutMs)
{
    fprintf(stderr, "PumpUntilIdle: not idle within %lu ms; queue status 0x%lx, %u messages dispatched\n", timeoutMs,
            ::GetQueueStatus(QS_ALLINPUT), s_dispatchCount);
    ::EnumThreadWindows(::GetCurrentThreadId(), ReportPendingPaintInTree, 0);
    const unsigned count = s_dispatchCount < 8 ? s_dispatchCount : 8;
    for (unsigned i = s_dispatchCount - count; i != s_dispatchCount; ++i)
    {
        const MSG& msg = s_lastDispatched[i % 8];
        fprintf(stderr, "  dispatched %s (wParam 0x%llx) to %s\n", MessageName(msg.message).c_str(),
                static_cast<unsigned long long>(msg.wParam),
                msg.hwnd ? DescribeWindow(msg.hwnd).c_str() : "the thread");
    }
}

// Timers recur by nature and do not count against idleness: a control that tracks the mouse
// (Wine polls TrackMouseEvent with a system timer) keeps one running while the lane's cursor rests
// over it.
static const UINT kIdleQueueMask = QS_ALLINPUT & ~QS_TIMER;

static bool ThreadIdle()
{
    if (LOWORD(::GetQueueStatus(kIdleQueueMask)) != 0) return false;
    bool paintPending = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindPendingPaintInTree, reinterpret_cast<LPARAM>(&paintPending));
    return !paintPending;
}

bool PumpUntilIdle(DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;)
    {
        DispatchQueued(deadline);
        // Idle only when nothing arrives during one more short wait either: the display server's
        // answers (exposure, configuration) reach the queue a moment after the request.
        if (ThreadIdle() && ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, kIdleQueueMask) == WAIT_TIMEOUT &&
            ThreadIdle())
            return true;
        if (::GetTickCount64() >= deadline)
        {
            ReportBusyThread(timeoutMs);
            return false;
        }
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

void PumpPending() { DispatchQueued(); }

} // namespace testsupport
