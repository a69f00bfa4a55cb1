#pragma once
// Every bound by which one part of the system judges another process or thread by a late answer,
// with why it has its length. A live process can be silent for seconds on a loaded machine, so a
// bound here never decides that another is gone: what says "gone" without a clock is the other's
// process handle, or a pipe that closes with it. A bound here only ends a wait of the one that
// waits, and leaves a state that something watches; the log line of each names the bound that
// fired. Kept together so that a shorter bound never decides what a longer one owns (the
// static_asserts below), and so that a slower machine is one change here.
//
// Shared by the program, the encoder and the framework: plain numbers, no other header.

// An encoder process's start: the process made and its window found. Under Wine a process start
// takes a second alone and has taken over 30 s on a machine loaded six times over its cores, while
// the process lived and went on to work; a start that fails ends sooner by its process's end. Past
// this the start is given up and the process ended, so it is long: only a start that hangs for
// good pays it.
const unsigned ENCODER_START_BOUND_MS = 90000;

// One command record sent to an encoder's window (WM_COPYDATA). The encoder only copies the record
// in its handler, so a late answer means a busy process, not a gone one: the sender stops waiting,
// and since the record may still be taken later, a task not taken in time is never left to that
// process (it is ended, and the task goes to another).
const unsigned RECORD_SEND_BOUND_MS = 10000;

// A conversion under way that made no progress (no new fraction, frame or stage) for this long is
// ended by the program, saying so, whether or not its encoder still answers: the encoder reports
// progress every fraction of a second, and a tool frozen for a minute is not converting. A default:
// "Encoder Silence Seconds" in Settings.ini sets it. A user's Pause is not a lack of progress.
const unsigned ENCODER_SILENCE_DEFAULT_SECONDS = 60;

// A probe (PROXY_CHECK_MEDIA): the encoder answers within PROBE_BOUND_SECONDS or gives the probe up
// and says why; the program waits PROBE_ANSWER_MARGIN_SECONDS longer (the tools' start, the reply's
// way), so that a slow probe ends with the encoder's reason, not with the program's wait.
const unsigned PROBE_BOUND_SECONDS = 120;
const unsigned PROBE_ANSWER_MARGIN_SECONDS = 30;

// The encoder's tool shell (the Linux process that runs its short tools) reporting ready; past
// this the encoder runs each tool with a shell of its own instead.
const unsigned TOOL_SHELL_START_BOUND_MS = 20000;

// One run of a tool reporting its process (the run's script started). The tool shell starts it at
// once, and a shell that ended is seen without a clock; a run without a shell is a process start
// of its own. Past this the run has failed, saying so, before the program's bound on progress ends
// the conversion without a reason of the encoder's.
const unsigned TOOL_RUN_START_BOUND_MS = 30000;

// Another thread waiting for a window's own thread to apply a change of the window's holds (its
// enabled state). Past this the change is posted and the window's thread applies it when it takes
// the message; the state applied is always the one the holds say at that moment.
const unsigned WINDOW_HOLD_APPLY_BOUND_MS = 5000;

// The log viewer: its start (a process start, as above), its confirmation at the end, one record.
// A viewer that misses a bound is left behind; the log goes on in the program's own file.
const unsigned LOG_VIEWER_START_BOUND_MS = 20000;
const unsigned LOG_VIEWER_END_BOUND_MS = 5000;
const unsigned LOG_VIEWER_SEND_BOUND_MS = 3000;

// A burn whose progress has not moved for this long is given up (a default: "Burn Stall Seconds"
// in Settings.ini). A disc's lead-in and closing can take minutes without a percent.
const unsigned BURN_STALL_DEFAULT_SECONDS = 300;

// A shorter bound never decides what a longer one owns.
static_assert(RECORD_SEND_BOUND_MS < ENCODER_SILENCE_DEFAULT_SECONDS * 1000,
              "a send that is still waiting must not be taken for a silent conversion");
static_assert(RECORD_SEND_BOUND_MS < ENCODER_START_BOUND_MS, "a start includes the first record's send");
static_assert(TOOL_RUN_START_BOUND_MS < ENCODER_SILENCE_DEFAULT_SECONDS * 1000,
              "a tool run that never starts fails with its own reason before the conversion counts as stalled");
static_assert(TOOL_SHELL_START_BOUND_MS < PROBE_ANSWER_MARGIN_SECONDS * 1000,
              "a probe that waits for the tool shell still answers within the program's wait");
static_assert(LOG_VIEWER_SEND_BOUND_MS < LOG_VIEWER_END_BOUND_MS, "the last record is sent before the end");
