// What the main window takes in each of its states: the table of inputs against states.
#include <gtest/gtest.h>
#include <string>
#include "app/mainwindow/WindowInputs.h"

namespace
{

const WindowInputDecision kTaken = {INPUT_TAKEN, REASON_NONE};

WindowInputDecision Deferred(WindowInputReason reason) { return {INPUT_DEFERRED, reason}; }
WindowInputDecision Refused(WindowInputReason reason) { return {INPUT_REFUSED, reason}; }

std::string Describe(unsigned states, WindowInput input)
{
    wchar_t text[128];
    FormatWindowStates(states, text, 128);
    std::wstring wide = std::wstring(WindowInputName(input)) + L" while " + text;
    return std::string(wide.begin(), wide.end());
}

} // namespace

TEST(WindowInputs, EachInputIsTakenDeferredOrRefusedAsItsStatesSay)
{
    const unsigned adding = WINDOW_ADDING, converting = WINDOW_CONVERTING, authoring = WINDOW_AUTHORING,
                   burning = WINDOW_BURNING, ending = WINDOW_JOB_ENDING, box = WINDOW_BOX_OPEN,
                   starting = WINDOW_STARTING;
    const struct Case
    {
        unsigned states;
        WindowInput input;
        WindowInputDecision expected;
    } cases[] = {
        // Drops: taken when nothing holds them, during a job too; they wait for a box, for the
        // Start checks and for the add under way, never lost.
        {WINDOW_IDLE, INPUT_DROP, kTaken},
        {converting, INPUT_DROP, kTaken},
        {authoring, INPUT_DROP, kTaken},
        {burning, INPUT_DROP, kTaken},
        {ending, INPUT_DROP, kTaken},
        {adding, INPUT_DROP, Deferred(REASON_ADDING)},
        {adding | converting, INPUT_DROP, Deferred(REASON_ADDING)},
        {adding | authoring, INPUT_DROP, Deferred(REASON_ADDING)},
        {adding | burning, INPUT_DROP, Deferred(REASON_ADDING)},
        {box, INPUT_DROP, Deferred(REASON_BOX_OPEN)},
        {box | starting, INPUT_DROP, Deferred(REASON_BOX_OPEN)},
        {starting, INPUT_DROP, Deferred(REASON_STARTING)},
        {box | ending, INPUT_DROP, Deferred(REASON_BOX_OPEN)},
        {box | adding | converting, INPUT_DROP, Deferred(REASON_BOX_OPEN)},
        // Add: only when idle; otherwise refused (and logged).
        {WINDOW_IDLE, INPUT_ADD, kTaken},
        {adding, INPUT_ADD, Refused(REASON_ADDING)},
        {converting, INPUT_ADD, Refused(REASON_JOB)},
        {adding | converting, INPUT_ADD, Refused(REASON_ADDING)},
        {authoring, INPUT_ADD, Refused(REASON_AUTHORING)},
        {burning, INPUT_ADD, Refused(REASON_BURNING)},
        {ending, INPUT_ADD, Refused(REASON_JOB)},
        {box, INPUT_ADD, Refused(REASON_BOX_OPEN)},
        {starting, INPUT_ADD, Refused(REASON_STARTING)},
        // Start/Stop: during every step of a job it is taken (it stops the job), whatever else
        // runs; outside a job it starts one only when nothing else is under way.
        {WINDOW_IDLE, INPUT_START_STOP, kTaken},
        {converting, INPUT_START_STOP, kTaken},
        {adding | converting, INPUT_START_STOP, kTaken},
        {box | adding | converting, INPUT_START_STOP, kTaken},
        {authoring, INPUT_START_STOP, kTaken},
        {adding | burning, INPUT_START_STOP, kTaken},
        {box | ending, INPUT_START_STOP, kTaken},
        {adding, INPUT_START_STOP, Refused(REASON_ADDING)},
        {box, INPUT_START_STOP, Refused(REASON_BOX_OPEN)},
        {box | adding, INPUT_START_STOP, Refused(REASON_BOX_OPEN)},
        {starting | box, INPUT_START_STOP, Refused(REASON_BOX_OPEN)},
        // Close: refused during every step of a job (with the step's notice) and while Start
        // checks; an add is ended by the close.
        {WINDOW_IDLE, INPUT_CLOSE, kTaken},
        {adding, INPUT_CLOSE, kTaken},
        {box, INPUT_CLOSE, kTaken},
        {converting, INPUT_CLOSE, Refused(REASON_JOB)},
        {adding | converting, INPUT_CLOSE, Refused(REASON_JOB)},
        {ending | box, INPUT_CLOSE, Refused(REASON_JOB)},
        {authoring, INPUT_CLOSE, Refused(REASON_AUTHORING)},
        {adding | authoring, INPUT_CLOSE, Refused(REASON_AUTHORING)},
        {burning, INPUT_CLOSE, Refused(REASON_BURNING)},
        {box | burning, INPUT_CLOSE, Refused(REASON_BURNING)},
        {starting | box, INPUT_CLOSE, Refused(REASON_STARTING)},
    };
    for (const Case& c : cases)
    {
        const WindowInputDecision got = DecideWindowInput(c.states, c.input);
        EXPECT_EQ(c.expected.outcome, got.outcome) << Describe(c.states, c.input);
        EXPECT_EQ(c.expected.reason, got.reason) << Describe(c.states, c.input);
    }
}

TEST(WindowInputs, NoDropIsEverRefused)
{
    // Every combination of states: a drop is taken or waits, never refused (a refused drop would
    // be lost).
    for (unsigned states = 0; states < (WINDOW_STARTING << 1); ++states)
        EXPECT_NE(INPUT_REFUSED, DecideWindowInput(states, INPUT_DROP).outcome) << Describe(states, INPUT_DROP);
}

TEST(WindowInputs, StatesAreNamedForTheLog)
{
    wchar_t text[128];
    FormatWindowStates(WINDOW_IDLE, text, 128);
    EXPECT_EQ(std::wstring(L"idle"), text);
    FormatWindowStates(WINDOW_ADDING | WINDOW_CONVERTING | WINDOW_BOX_OPEN, text, 128);
    EXPECT_EQ(std::wstring(L"adding+converting+box open"), text);
    FormatWindowStates(WINDOW_BURNING, text, 8);
    EXPECT_EQ(std::wstring(L"burning"), text);
}
