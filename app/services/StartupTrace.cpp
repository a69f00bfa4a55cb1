/*
 * Times start-up against the creation time Windows keeps for the process, so work done before this
 * code first runs counts too. Instance builds the one trace at first use and reads the switch
 * then. Step and Finish share the time of the last logged step, from which a step's own length
 * comes.
 */
#include "app/services/StartupTrace.h"
#include <windows.h>
#include <stdlib.h>
#include "core/Log.h"
#include "core/Utilities.h"

namespace
{
const wchar_t kTraceVariable[] = L"REELMILL_STARTUP_TRACE";
const wchar_t kTraceSection[] = L"Diagnostics";
const wchar_t kTraceKey[] = L"Startup Trace";

ULONGLONG FileTimeValue(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
} // namespace

CStartupTrace& CStartupTrace::Instance()
{
    static CStartupTrace trace;
    return trace;
}

CStartupTrace::CStartupTrace() : m_bEnabled(false), m_bFinished(false), m_dLastMs(0.0)
{
    m_bEnabled = IsRequested(GetAppFolder() + _T("Settings.ini"));
}

bool CStartupTrace::IsRequested(LPCTSTR lpszIniPath)
{
    wchar_t value[16] = {};
    const DWORD length = ::GetEnvironmentVariableW(kTraceVariable, value, 16);
    // A missing or empty variable, or one of 16 or more characters, leaves the choice to the ini
    // file.
    if (length > 0 && length < 16) return wcscmp(value, L"0") != 0;
    return ::GetPrivateProfileIntW(kTraceSection, kTraceKey, 0, lpszIniPath) != 0;
}

double CStartupTrace::SinceProcessCreation()
{
    FILETIME created, exited, kernel, user, now;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0.0;
    ::GetSystemTimeAsFileTime(&now);
    const ULONGLONG from = FileTimeValue(created), to = FileTimeValue(now);
    // FILETIME counts units of 100 ns, 10000 to the millisecond; a clock set back gives 0.0, not a
    // huge unsigned difference.
    return to > from ? static_cast<double>(to - from) / 10000.0 : 0.0;
}

void CStartupTrace::Step(LPCTSTR lpszStep)
{
    if (!m_bEnabled || m_bFinished) return;
    const double now = SinceProcessCreation();
    LogPrintf(LOG_LEVEL_CLOSING, _T("Startup trace: %s: %.1f ms, at %.1f ms"), lpszStep, now - m_dLastMs, now);
    m_dLastMs = now;
}

void CStartupTrace::Finish(LPCTSTR lpszStep)
{
    // Step goes first, as it writes nothing once m_bFinished is set.
    Step(lpszStep);
    m_bFinished = true;
}
