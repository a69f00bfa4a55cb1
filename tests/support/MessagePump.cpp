#include "support/MessagePump.h"

namespace testsupport
{

// Dispatches what is queued, stopping at `deadline` (a window that keeps invalidating itself
// never empties the queue).
static void DispatchQueued(ULONGLONG deadline = ~0ull)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        if (::GetTickCount64() >= deadline) return;
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;)
    {
        DispatchQueued(deadline);
        if (done()) return true;
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline) return false;
        DWORD slice = static_cast<DWORD>(deadline - now);
        if (slice > 10) slice = 10;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, slice, QS_ALLINPUT);
    }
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

static bool ThreadIdle()
{
    if (LOWORD(::GetQueueStatus(QS_ALLINPUT)) != 0) return false;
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
        if (ThreadIdle() && ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT) == WAIT_TIMEOUT &&
            ThreadIdle())
            return true;
        if (::GetTickCount64() >= deadline) return false;
    }
}

void PumpFor(DWORD ms)
{
    PumpUntil([] { return false; }, ms);
}

void PumpPending() { DispatchQueued(); }

} // namespace testsupport
