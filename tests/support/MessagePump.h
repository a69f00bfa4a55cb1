#pragma once
// Pumping the calling thread's message queue in tests.
#include <windows.h>
#include <functional>
#include "support/Patience.h"

namespace testsupport
{

// Dispatches this thread's messages until `done` returns true or `timeoutMs` passes.
// Returns whether the condition held.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = kHarnessTimeoutMs);

// PumpUntil for windows of the framework: each message first goes through its pre-translation
// (AfxPreTranslateMessage: dialog keys, tooltip relays, accelerators), as in the program's loop.
bool PumpThroughFrameworkUntil(const std::function<bool()>& done, DWORD timeoutMs = kHarnessTimeoutMs);

// Dispatches this thread's messages until the thread is idle: nothing queued (input, posted,
// sent, timers due) and no window of the thread waiting to be painted. Returns false when that
// does not happen within `timeoutMs` (a window that keeps invalidating itself, a busy timer).
bool PumpUntilIdle(DWORD timeoutMs = kHarnessTimeoutMs);

// Dispatches whatever is queued now (and what that posts) for `ms` milliseconds. Only for
// checking that something does NOT happen within a time; to wait for something, use PumpUntil.
void PumpFor(DWORD ms);

// Dispatches only what is queued now, without waiting.
void PumpPending();

} // namespace testsupport
