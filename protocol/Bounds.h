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

// The judge of the conversions' progress is the main window's thread, at each tick of its refresh
// timer, after it has taken every reply that arrived before the tick. It counts only time in which
// it ran itself: a tick later than this after the one before counts as this long, since the judge
// slept for the rest (the program stopped, or its window's thread held), and no conversion is to
// blame for time in which no one could take its reports. Twice the refresh interval.
const unsigned PROGRESS_JUDGE_TICK_BOUND_MS = 3000;

// A step of a conversion with a bound of its own (one the encoder reports with its progress: a
// probe, the tool shell's start, the tool run's start) ends by that bound with the encoder's reason.
// The bound on progress waits that bound and this margin (the report's way, a busy machine) before
// it calls such a step stalled, so the step's own reason comes first.
const unsigned STEP_REPORT_MARGIN_MS = 10000;

// An encoder process the program ended (TerminateProcess) being seen to end. The system ends it at
// once; the bound only keeps the waiting thread from waiting for ever on a system that never says
// so. A process not seen to end keeps its handle, and is looked at again when the pool is emptied.
const unsigned ENCODER_END_BOUND_MS = 10000;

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

// ---- The encoder process's own waits (companions/encoder) ----

// A probe the encoder makes for its own work (a conversion's inputs, its output, the lengths it
// counts from the packets, a preview's file). Past this the probe is given up, saying so ("probe
// did not finish"), and its tool is asked to end; a file whose reading never ends (a pipe) is
// given up then. In a conversion each probe is a step of its own, reported with this bound and
// TOOL_END_BOUND_MS (below) as the step's bound.
const unsigned TOOL_PROBE_BOUND_MS = 50000;

// A tool asked to end has this long after TERM (to close its output) before its run's kill script
// sends KILL. Not a verdict on the tool: it is being ended either way, and KILL, which a stopped or
// deaf tool cannot refuse, only comes later.
const unsigned TOOL_TERM_GRACE_MS = 3000;

// A wait for a tool that was asked to end (a stop, a probe given up, a run's or a preview's end).
// Past this the waiter goes on: the run's kill script goes on by itself and ends the tool with KILL
// after its grace, the run's folder with the tool's process number stays until the tool has ended,
// and the tool shell ends the tools of every unfinished run when the encoder process ends.
const unsigned TOOL_END_BOUND_MS = 5000;

// A run's signal scripts are separate processes that start in any order, so each waits for the one
// sent before it to be done; past this it goes on. Only the order of a pause and a kill is at stake
// in the encoder, and a kill ends the tool in either order (its KILL ends a stopped tool too).
const unsigned TOOL_SIGNAL_ORDER_BOUND_MS = 30000;

// A pause's script watching the kernel show the tool stopped, to say that the conversion is
// paused. The stop was sent and holds; past this the script ends without saying so, and the
// encoder's next look at the run sends another watch.
const unsigned TOOL_STOP_SHOWN_BOUND_MS = 5000;

// A frame grab (PROXY_GRAB_IMAGE), both of its attempts together: answered, or given up with the
// reason the log shows, within the program's wait for a request.
const unsigned GRAB_BOUND_MS = 60000;

// One attempt of an encoder's reply (WM_COPYDATA to the program's window). Under Wine a send that
// times out before the window took it is dropped: a reply that ends a conversion or tells what
// became of it (PROXY_FINISHED, PROXY_EXCEPTION, PROXY_ITEM_DONE, a report of a stop, a log line)
// is sent again until it is taken, or until the program's window or process is gone (its process
// handle says so); the program takes a repeated one for what it is. An interim progress report is
// not sent again: the next one tells more.
const unsigned ENCODER_REPLY_SEND_BOUND_MS = 30000;

// An encoder process the program never attaches to (it never found the window) ends by itself. The
// program's start of it, the attach's send included, ends first (below), and the program sees the
// process end by its handle.
const unsigned ENCODER_ATTACH_BOUND_MS = 120000;

// Another thread waiting for a window's own thread to apply a change of the window's holds (its
// enabled state). Past this the change is posted and the window's thread applies it when it takes
// the message; the state applied is always the one the holds say at that moment.
const unsigned WINDOW_HOLD_APPLY_BOUND_MS = 5000;

// The add worker's end, waited for by the window's thread. Before the next add starts, the worker
// has cleared its busy flag and has only its last lines left (ADD_WORKER_START_WAIT_BOUND_MS); at
// the close it is told to stop after the file under way, its probe is given up, its open-file
// dialog and notices are cancelled, and it ends its encoder process first
// (ADD_WORKER_CLOSE_WAIT_BOUND_MS). Past either the wait ends, saying so: the worker's thread object
// is kept and freed once its thread has ended, looked at again at the next add and at the close;
// one still running at the close is left to the process's end.
const unsigned ADD_WORKER_START_WAIT_BOUND_MS = 5000;
const unsigned ADD_WORKER_CLOSE_WAIT_BOUND_MS = 15000;
static_assert(ENCODER_END_BOUND_MS < ADD_WORKER_CLOSE_WAIT_BOUND_MS,
              "a worker that waits for its encoder process's end at the close is waited for");

// The log viewer, the process that writes the log file. A late viewer is waited for, its lines
// kept in the log's queue (CLog); what says it is gone is its process's end or its window's. Once
// its process has ended, the program appends to the log file itself and says so there.
// The viewer's start (a process start, as above): past this it is ended, and the program runs
// without it, the log keeping its latest lines.
const unsigned LOG_VIEWER_START_BOUND_MS = 20000;
// The viewer's confirmation of the closing line; and how long a viewer that the program ends, or
// whose window is gone, is given to be seen to end before the program writes the file itself.
const unsigned LOG_VIEWER_END_BOUND_MS = 5000;
// One wait for the viewer to take a line, or to answer whether it took the one it was late with
// (LOG_VIEWER_TAKEN_QUERY). Past it the line is kept: the program looks whether the viewer's
// process or window has ended, or the close has let the viewer go, and asks again.
const unsigned LOG_VIEWER_SEND_BOUND_MS = 3000;
// The close waits for the lines still queued for a live viewer as long as it takes one of them at
// least this often. Past it the viewer is ended, and the program writes the rest, the closing line
// last, itself, with a line that names this bound.
const unsigned LOG_VIEWER_CLOSE_BOUND_MS = 20000;
// A thread that logs while the queue of lines waiting for the viewer (CLog::kPendingLines) is full
// waits this long for room. Past it the oldest waiting line is dropped, and so is one for each
// later line without a wait until the viewer takes a line again; the log then says how many.
const unsigned LOG_SINK_STALL_BOUND_MS = 20000;
// Unregistering the log's sink waits this long for the log's thread to leave the line it writes.
// The main window's sink leaves it within a send bound once the close lets the viewer go, or
// within two end bounds more when the viewer's window went before its process.
const unsigned LOG_SINK_WRITE_BOUND_MS = 30000;

// A burn whose progress has not moved for this long is given up (a default: "Burn Stall Seconds"
// in Settings.ini). A disc's lead-in and closing can take minutes without a percent.
const unsigned BURN_STALL_DEFAULT_SECONDS = 300;

// A shorter bound never decides what a longer one owns.
static_assert(RECORD_SEND_BOUND_MS < ENCODER_SILENCE_DEFAULT_SECONDS * 1000,
              "a send that is still waiting must not be taken for a silent conversion");
static_assert(RECORD_SEND_BOUND_MS < ENCODER_START_BOUND_MS, "a start includes the first record's send");
static_assert(PROGRESS_JUDGE_TICK_BOUND_MS < ENCODER_SILENCE_DEFAULT_SECONDS * 1000 / 2,
              "a late look of the judge must not hide a stall");
// A conversion's step with a bound of its own starts with the report that names that bound, where
// the program's clock on progress starts again: each step's bound is weighed against that clock.
static_assert(TOOL_SHELL_START_BOUND_MS < ENCODER_SILENCE_DEFAULT_SECONDS * 1000,
              "a tool shell that never starts is given up before the conversion counts as stalled");
static_assert(TOOL_RUN_START_BOUND_MS < ENCODER_SILENCE_DEFAULT_SECONDS * 1000,
              "a tool run that never starts fails with its own reason before the conversion counts as stalled");
static_assert(TOOL_PROBE_BOUND_MS + TOOL_END_BOUND_MS < ENCODER_SILENCE_DEFAULT_SECONDS * 1000,
              "a probe of a conversion that never ends is given up before the conversion counts as stalled");
// A probe or a grab request and the program's wait for its answer start with the command's send.
static_assert(TOOL_SHELL_START_BOUND_MS + PROBE_BOUND_SECONDS * 1000 + TOOL_END_BOUND_MS <
                  (PROBE_BOUND_SECONDS + PROBE_ANSWER_MARGIN_SECONDS) * 1000,
              "a probe that waits for the tool shell, then for its given-up tool, still answers within the "
              "program's wait");
static_assert(GRAB_BOUND_MS + 2 * (TOOL_SHELL_START_BOUND_MS + TOOL_END_BOUND_MS) <
                  (PROBE_BOUND_SECONDS + PROBE_ANSWER_MARGIN_SECONDS) * 1000,
              "a grab answers within the program's wait for a request");
static_assert(TOOL_TERM_GRACE_MS < TOOL_END_BOUND_MS, "a tool that ends on TERM is seen to end within the wait");
static_assert(ENCODER_START_BOUND_MS + RECORD_SEND_BOUND_MS < ENCODER_ATTACH_BOUND_MS,
              "the program's start of an encoder, its attach's send included, ends before the encoder gives up "
              "waiting for the attach");
static_assert(LOG_VIEWER_SEND_BOUND_MS < LOG_VIEWER_CLOSE_BOUND_MS,
              "a line a live viewer takes late at the close does not end the viewer");
static_assert(LOG_VIEWER_SEND_BOUND_MS + 2 * LOG_VIEWER_END_BOUND_MS < LOG_SINK_WRITE_BOUND_MS,
              "the main window's sink leaves its line before unregistering stops waiting for it");

// The main window's close waiting for a thread of the window (the burner's start-up), which was
// told to end first and whose boxes the close answers. Past this the close goes on without it: the
// thread no longer reaches the window, and keeps its object and the burning service; the window's
// destructor looks again, frees the object of a thread that ended and shuts the service down, and
// leaves both to a thread that still runs (it frees its own object when it ends).
const unsigned WINDOW_CLOSE_THREAD_BOUND_MS = 3000;

// A shell list or tree stopping its watch threads, each told by its stop event (the list answers
// its thread's folder requests meanwhile). Past this the stop goes on: a thread still running has
// a stop event of its own, which stays set, and frees its own object when it ends.
const unsigned SHELL_WATCH_STOP_BOUND_MS = 10000;

// The shell list's watch thread asking the list's window which folder it shows. Past this the
// thread keeps watching what it watched and asks again: a list busy for a while has not changed
// its folder for that. The late answer goes into a buffer that is never freed under it.
const unsigned SHELL_LIST_FOLDER_REQUEST_BOUND_MS = 10000;
