#pragma once
// What the main window takes in each of its states, decided in one place. The window is in
// several states at once (files are added during a job, a box stands over the window during the
// job's end); each input is taken, deferred until the state that holds it ends, or refused aloud
// (with a notice or a log line, never lost without a word). The handlers of the inputs ask here
// first; the window's flags are turned into states by CreelmillDlg::CurrentWindowStates.

// The window's states, as bits: none of them is idle.
enum WindowState : unsigned
{
    WINDOW_IDLE = 0,
    WINDOW_ADDING = 1u << 0,     // an add or drop worker probes files
    WINDOW_CONVERTING = 1u << 1, // a job's conversions run
    WINDOW_AUTHORING = 1u << 2,  // the job's DVD folder is made
    WINDOW_BURNING = 1u << 3,    // the job's DVD is burned
    WINDOW_JOB_ENDING = 1u << 4, // the job's last steps: its end box and the restore of the window
    WINDOW_BOX_OPEN = 1u << 5,   // a box of the program (message box, modal dialog) stands over it
    WINDOW_STARTING = 1u << 6,   // the Start command runs its checks (with their boxes and busy window)
};

enum WindowInput
{
    INPUT_DROP,       // files dropped on the window
    INPUT_ADD,        // the Add button or menu command
    INPUT_START_STOP, // the Start button: starts a job, or stops the running one
    INPUT_CLOSE,      // the close box (WM_CLOSE)
};

enum WindowInputOutcome
{
    INPUT_TAKEN,
    INPUT_DEFERRED, // taken once the state that holds it ends
    INPUT_REFUSED,  // with the notice or log line of `reason`
};

// Why an input is deferred or refused: the handler tells the user by it.
enum WindowInputReason
{
    REASON_NONE,
    REASON_ADDING,   // files are still being added
    REASON_BOX_OPEN, // a box waits for an answer
    REASON_JOB,      // a job's conversions run (or it is ending)
    REASON_AUTHORING,
    REASON_BURNING,
    REASON_STARTING, // the Start command checks the job
};

struct WindowInputDecision
{
    WindowInputOutcome outcome;
    WindowInputReason reason;
};

// The decision for an input in the states (a combination of WindowState bits).
WindowInputDecision DecideWindowInput(unsigned states, WindowInput input);
// Whether any state of a job (conversions, authoring, burning, its end) is among the states.
inline bool IsJobState(unsigned states)
{
    return (states & (WINDOW_CONVERTING | WINDOW_AUTHORING | WINDOW_BURNING | WINDOW_JOB_ENDING)) != 0;
}
// The reason, the input and the states as words for the log ("files are still being added",
// "drop", "adding+converting").
const wchar_t* WindowInputReasonText(WindowInputReason reason);
const wchar_t* WindowInputName(WindowInput input);
void FormatWindowStates(unsigned states, wchar_t* buffer, int chars);
