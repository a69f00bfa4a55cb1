// What the main window takes in each of its states: the rules every combination of states keeps,
// and the cases the user meets.
#include <gtest/gtest.h>
#include <string>
#include "app/mainwindow/WindowInputs.h"

namespace
{

const unsigned kAllStates = (WINDOW_STARTING << 1) - 1;
const WindowInput kInputs[] = {INPUT_DROP, INPUT_ADD, INPUT_START_STOP, INPUT_CLOSE};

std::string Describe(unsigned states, WindowInput input)
{
    wchar_t text[128];
    FormatWindowStates(states, text, 128);
    std::wstring wide = std::wstring(WindowInputName(input)) + L" while " + text;
    return std::string(wide.begin(), wide.end());
}

// The state a reason names: an input held or refused for a reason is so because that state is
// among the window's states.
unsigned StatesOf(WindowInputReason reason)
{
    switch (reason)
    {
        case REASON_ADDING: return WINDOW_ADDING;
        case REASON_BOX_OPEN: return WINDOW_BOX_OPEN;
        case REASON_JOB: return WINDOW_CONVERTING | WINDOW_JOB_ENDING;
        case REASON_AUTHORING: return WINDOW_AUTHORING;
        case REASON_BURNING: return WINDOW_BURNING;
        case REASON_STARTING: return WINDOW_STARTING;
        case REASON_NONE: break;
    }
    return 0;
}

} // namespace

// Over every combination of states: each input is taken without a reason, or held or refused for
// a state that is there; no drop is ever refused (its files would be lost) nor taken under a box,
// the Start checks or another add; Stop is within reach at every step of a job, and the window
// never closes during one; Add is taken only when nothing else runs.
TEST(WindowInputs, EveryCombinationOfStatesKeepsTheRules)
{
    for (unsigned states = 0; states <= kAllStates; ++states)
    {
        for (WindowInput input : kInputs)
        {
            const WindowInputDecision got = DecideWindowInput(states, input);
            SCOPED_TRACE(Describe(states, input));
            if (got.outcome == INPUT_TAKEN)
                EXPECT_EQ(REASON_NONE, got.reason);
            else
                EXPECT_NE(0u, states & StatesOf(got.reason)) << "the reason names a state the window is not in";
        }
        const unsigned holdsDrops = WINDOW_BOX_OPEN | WINDOW_STARTING | WINDOW_ADDING;
        const WindowInputDecision drop = DecideWindowInput(states, INPUT_DROP);
        EXPECT_NE(INPUT_REFUSED, drop.outcome) << Describe(states, INPUT_DROP);
        EXPECT_EQ((states & holdsDrops) != 0, drop.outcome == INPUT_DEFERRED) << Describe(states, INPUT_DROP);
        if (IsJobState(states))
        {
            EXPECT_EQ(INPUT_TAKEN, DecideWindowInput(states, INPUT_START_STOP).outcome)
                << Describe(states, INPUT_START_STOP);
            EXPECT_EQ(INPUT_REFUSED, DecideWindowInput(states, INPUT_CLOSE).outcome) << Describe(states, INPUT_CLOSE);
        }
        EXPECT_EQ(states == WINDOW_IDLE, DecideWindowInput(states, INPUT_ADD).outcome == INPUT_TAKEN)
            << Describe(states, INPUT_ADD);
        EXPECT_NE(INPUT_DEFERRED, DecideWindowInput(states, INPUT_ADD).outcome) << Describe(states, INPUT_ADD);
    }
}

// The cases where the rules above leave a choice, each as the user meets it.
TEST(WindowInputs, TheCasesTheRulesLeaveOpenAreDecidedAsTheUserMeetsThem)
{
    const struct Case
    {
        const char* why;
        unsigned states;
        WindowInput input;
        WindowInputDecision expected;
    } cases[] = {
        {"the box is told first: it is what the user must answer",
         WINDOW_BOX_OPEN | WINDOW_ADDING | WINDOW_CONVERTING,
         INPUT_DROP,
         {INPUT_DEFERRED, REASON_BOX_OPEN}},
        {"a drop during Start's checks waits for them", WINDOW_STARTING, INPUT_DROP, {INPUT_DEFERRED, REASON_STARTING}},
        {"Start waits for an add under way", WINDOW_ADDING, INPUT_START_STOP, {INPUT_REFUSED, REASON_ADDING}},
        {"Start is not taken behind a box",
         WINDOW_BOX_OPEN | WINDOW_ADDING,
         INPUT_START_STOP,
         {INPUT_REFUSED, REASON_BOX_OPEN}},
        {"a close ends an add (its worker is stopped)", WINDOW_ADDING, INPUT_CLOSE, {INPUT_TAKEN, REASON_NONE}},
        {"a close is taken behind a box outside a job", WINDOW_BOX_OPEN, INPUT_CLOSE, {INPUT_TAKEN, REASON_NONE}},
        {"a close waits for Start's checks, which run below it",
         WINDOW_STARTING | WINDOW_BOX_OPEN,
         INPUT_CLOSE,
         {INPUT_REFUSED, REASON_STARTING}},
        {"a close during a burn names the burn",
         WINDOW_BURNING | WINDOW_ADDING,
         INPUT_CLOSE,
         {INPUT_REFUSED, REASON_BURNING}},
        {"a close during authoring names it", WINDOW_AUTHORING, INPUT_CLOSE, {INPUT_REFUSED, REASON_AUTHORING}},
        {"a close at the job's end names the job",
         WINDOW_JOB_ENDING | WINDOW_BOX_OPEN,
         INPUT_CLOSE,
         {INPUT_REFUSED, REASON_JOB}},
        {"Add during a job names the job", WINDOW_CONVERTING, INPUT_ADD, {INPUT_REFUSED, REASON_JOB}},
        {"Add during another add names the add",
         WINDOW_ADDING | WINDOW_CONVERTING,
         INPUT_ADD,
         {INPUT_REFUSED, REASON_ADDING}},
    };
    for (const Case& c : cases)
    {
        const WindowInputDecision got = DecideWindowInput(c.states, c.input);
        EXPECT_EQ(c.expected.outcome, got.outcome) << c.why << " (" << Describe(c.states, c.input) << ")";
        EXPECT_EQ(c.expected.reason, got.reason) << c.why << " (" << Describe(c.states, c.input) << ")";
    }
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
