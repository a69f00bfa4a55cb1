#pragma once
// How long the harness waits for what it does not control, every such wait in one place, each with
// why it has its length. They all come from one base: a machine with several times more work than
// cores (the flake hunt, a build and other test lanes beside) must not reach any of them, and only a
// hang does, so a longer one costs nothing on a sound run. A slower machine is one change: the
// environment variable REELMILL_TEST_PATIENCE, a factor (say 2 or 1.5), stretches every one.
// Bounds that a test checks in the program itself are the program's (protocol/Bounds.h) or the
// test's own, never these; a wait for something NOT to happen is no patience either.
#include <windows.h>

namespace testsupport
{

// The factor REELMILL_TEST_PATIENCE sets, read once: 1 when it is unset or not a number of at least 1.
double PatienceFactor();
// `ms` stretched by the factor.
DWORD Patience(DWORD ms);

// The base: something bound to happen (a window, an idle queue, a log line, a condition, an answer
// to a message). Under a load average of 30 to 37 on 8 cores a main window took over 30 s to show,
// and so did the open-file dialog after Add; nothing was seen to take a minute.
inline const DWORD kHarnessTimeoutMs = Patience(60000);

// A program's end after WM_CLOSE: its own shutdown, then its encoder processes and its log viewer
// (each within its own bound of protocol/Bounds.h), then Wine's. Under that load a close took more
// than the 30 s it once had.
inline const DWORD kProgramEndPatienceMs = kHarnessTimeoutMs;

// Files added: each probed by a Wine process that runs a Linux tool, and the add's encoder process
// gone after them.
inline const DWORD kAddPatienceMs = 2 * kHarnessTimeoutMs;

// A job of real conversions of short clips, to its end box: the tools run at the machine's pace.
inline const DWORD kJobPatienceMs = 3 * kHarnessTimeoutMs;

// One real conversion of a short clip by an encoder process the test drives itself, to its last
// reply: the encoder's probes, its tool shell's and its tool's starts, then the tool at the
// machine's pace. Also the test's own ffmpeg making a clip, and a DVD authored from such an output.
inline const DWORD kConversionPatienceMs = 2 * kHarnessTimeoutMs;

// A command given to a program's window, to its return or to the box that answers it: its handling
// may start an encoder process and wait for its answers (Play, Stop, a snapshot of a preview), each
// within the program's own bounds, of which an encoder's start alone may take 90 s
// (protocol/Bounds.h).
inline const DWORD kCommandPatienceMs = 2 * kHarnessTimeoutMs;

// A gate in front of a tool (LinuxTools.h) lets a held run through by the clock after this: only a
// test that never opens its gate, or has it opened by arrivals that never come, reaches it, and the
// gate then leaves a mark that the test checks.
inline const unsigned kGateHoldSeconds = kHarnessTimeoutMs / 1000;

// A short Linux tool run by a Wine process (the encoder's tool shell, or the test's own tool host):
// each is a process start, which takes seconds on a loaded machine (an encoder's start is allowed
// 30 s, protocol/Bounds.h). What a test sets as a tool's bound must leave such a run this long.
inline const DWORD kToolRunPatienceMs = kHarnessTimeoutMs / 2;

} // namespace testsupport
