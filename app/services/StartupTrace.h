#pragma once
// The start-up trace: when asked for, each step of the program's start-up is timed from the
// creation of the process and written to the log at level 2 ("Startup trace: ..."), so that
// where the time goes can be read from "Log\VQLog.txt". It is asked for by "Startup Trace"=1 in
// section "Diagnostics" of "Settings.ini", or by the environment variable REELMILL_STARTUP_TRACE
// set to anything but "0". Off, a step costs one test of a flag.
#include <afx.h>

class CStartupTrace
{
public:
    // The program's trace (the switch is read at its first use).
    static CStartupTrace& Instance();

    bool Enabled() const { return m_bEnabled; }
    // Notes that the step has ended now: the line gives the step's own time (since the previous
    // step) and the time since the process was created.
    void Step(LPCTSTR lpszStep);
    // The last step: the window answers. Later calls of Step write nothing.
    void Finish(LPCTSTR lpszStep);

    // Milliseconds since the process was created (also when the trace is off).
    static double SinceProcessCreation();
    // Whether the switch asks for the trace, from the environment or from the ini file.
    static bool IsRequested(LPCTSTR lpszIniPath);

private:
    CStartupTrace();
    bool m_bEnabled;
    bool m_bFinished;
    double m_dLastMs;
};
