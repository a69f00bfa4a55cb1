#pragma once
// Diagnostic lines: handed at once to the log viewer process ("VQLog.exe"), from any thread.
// Lines logged while the main window or the viewer's window is unknown are dropped.
#include <windows.h>
#include "app/LogRecord.h"

// printf-style (Microsoft conventions: %s is a wide string, %I64d a 64-bit number).
// A line longer than 5,119 characters is cut. Thread-safe: lines are never interleaved.
void LogPrintf(int level, LPCTSTR format, ...);
