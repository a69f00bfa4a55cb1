#include "app/mainwindow/WindowInputs.h"
#include <cwchar>

namespace
{

WindowInputDecision Taken() { return WindowInputDecision{INPUT_TAKEN, REASON_NONE}; }
WindowInputDecision Deferred(WindowInputReason reason) { return WindowInputDecision{INPUT_DEFERRED, reason}; }
WindowInputDecision Refused(WindowInputReason reason) { return WindowInputDecision{INPUT_REFUSED, reason}; }

// The job's own step, the latest first: what a refusal during the job names.
WindowInputReason JobReason(unsigned states)
{
    if (states & WINDOW_BURNING) return REASON_BURNING;
    if (states & WINDOW_AUTHORING) return REASON_AUTHORING;
    return REASON_JOB;
}

} // namespace

WindowInputDecision DecideWindowInput(unsigned states, WindowInput input)
{
    switch (input)
    {
        case INPUT_DROP:
            // A box is neither closed nor answered by a drop: the files wait for it. Then they wait
            // for the add under way (one worker adds at a time). A job does not stop them: the
            // drop's files are probed through a pool of their own while the job runs.
            if (states & WINDOW_BOX_OPEN) return Deferred(REASON_BOX_OPEN);
            if (states & WINDOW_STARTING) return Deferred(REASON_STARTING);
            if (states & WINDOW_ADDING) return Deferred(REASON_ADDING);
            return Taken();
        case INPUT_ADD:
            // The button is disabled in these states; a command that still comes is refused.
            if (states & WINDOW_BOX_OPEN) return Refused(REASON_BOX_OPEN);
            if (states & WINDOW_STARTING) return Refused(REASON_STARTING);
            if (states & WINDOW_ADDING) return Refused(REASON_ADDING);
            if (IsJobState(states)) return Refused(JobReason(states));
            return Taken();
        case INPUT_START_STOP:
            // During a job the button stops it (once), at every step, whatever else is under way:
            // Stop stays within reach.
            if (IsJobState(states)) return Taken();
            if (states & WINDOW_BOX_OPEN) return Refused(REASON_BOX_OPEN);
            if (states & WINDOW_STARTING) return Refused(REASON_STARTING);
            if (states & WINDOW_ADDING) return Refused(REASON_ADDING);
            return Taken();
        case INPUT_CLOSE:
            // The end of a job runs on the window's thread: the window never goes during a job.
            if (IsJobState(states)) return Refused(JobReason(states));
            // The checks run on the window's thread, below the close: it waits for them.
            if (states & WINDOW_STARTING) return Refused(REASON_STARTING);
            // An add is ended by the close (its worker is asked to stop and waited for).
            return Taken();
    }
    return Refused(REASON_NONE);
}

const wchar_t* WindowInputReasonText(WindowInputReason reason)
{
    switch (reason)
    {
        case REASON_ADDING: return L"files are still being added";
        case REASON_BOX_OPEN: return L"a box waits for an answer";
        case REASON_JOB: return L"a job runs";
        case REASON_AUTHORING: return L"the DVD folder is being made";
        case REASON_BURNING: return L"the DVD is being burned";
        case REASON_STARTING: return L"the job's start is being checked";
        case REASON_NONE: break;
    }
    return L"the window cannot take it now";
}

const wchar_t* WindowInputName(WindowInput input)
{
    switch (input)
    {
        case INPUT_DROP: return L"drop";
        case INPUT_ADD: return L"add";
        case INPUT_START_STOP: return L"start/stop";
        case INPUT_CLOSE: return L"close";
    }
    return L"?";
}

void FormatWindowStates(unsigned states, wchar_t* buffer, int chars)
{
    static const struct
    {
        unsigned bit;
        const wchar_t* name;
    } kNames[] = {{WINDOW_ADDING, L"adding"},    {WINDOW_CONVERTING, L"converting"}, {WINDOW_AUTHORING, L"authoring"},
                  {WINDOW_BURNING, L"burning"},  {WINDOW_JOB_ENDING, L"job ending"}, {WINDOW_BOX_OPEN, L"box open"},
                  {WINDOW_STARTING, L"starting"}};
    if (chars <= 0) return;
    buffer[0] = 0;
    for (const auto& name : kNames)
    {
        if ((states & name.bit) == 0) continue;
        const size_t used = wcslen(buffer);
        std::swprintf(buffer + used, static_cast<size_t>(chars) - used, used == 0 ? L"%ls" : L"+%ls", name.name);
    }
    if (buffer[0] == 0) std::swprintf(buffer, static_cast<size_t>(chars), L"idle");
}
