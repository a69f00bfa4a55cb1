#pragma once
// Pumping the calling thread's message queue in tests.
#include <windows.h>
#include <functional>

namespace testsupport
{

// Dispatches this thread's messages until `done` returns true or `timeoutMs` passes.
// Returns whether the condition held.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);

// Dispatches whatever is queued now (and what that posts) for `ms` milliseconds.
void PumpFor(DWORD ms);

// Dispatches only what is queued now, without waiting.
void PumpPending();

} // namespace testsupport
