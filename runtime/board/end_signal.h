// SIGINT, SIGTERM and SIGHUP: a request from outside (a terminal's Ctrl+C,
// a session's end, a closed terminal, a test harness) to end the run; and
// SIGPIPE, which the program never takes as one.
//
// The handler records the signal, and makes the run's outputs that a reader
// may hold up non-blocking (unblock_at_end_signal). The run acts on it at
// the next safe point it is sure to reach: every wait point and every
// interrupt's entry (so also inside a frame that never ends) and the host's
// loops that wait without board frames (the pause menu, a LAN game's input
// exchange). There the program quits as when its window is closed: every
// output file flushed and closed, exit code 0 (1 when a hash file did not
// get all its lines: runtime/host/hash_lines.h).
#pragma once

#include <atomic>
#include <csignal>

// The number of the signal caught, 0 while none was. A lock-free atomic:
// the signal may come on another thread (SDL's audio thread; on Windows
// SIGINT always does), and the handler may store to it.
extern std::atomic<int> end_signal_caught;
static_assert(std::atomic<int>::is_always_lock_free);

inline bool end_signal_pending()
{
    return end_signal_caught.load(std::memory_order_relaxed) != 0;
}

// Takes SIGINT, SIGTERM and SIGHUP (where there is one), except one that
// the process was started with ignored (a background job of a shell,
// nohup), which stays ignored. Called once the program is about to run;
// before that the signals keep what they had (SDL is started with no
// handlers of its own).
void catch_end_signals();

// The run's outputs that a reader may hold up: a pipe, FIFO or socket,
// where a write waits for room for as long as its reader takes nothing (a
// reader that stopped, `| sleep 100`). Calls the signals break into go on
// (SA_RESTART), so such a write would keep the run from its safe point, and
// its end from its last lines, for ever. An end signal makes each output
// noted here non-blocking, in the handler: the write it broke into goes on
// as one that cannot wait, and it and every later one that finds no room
// fails at once (EAGAIN) instead. Until a signal comes every write waits for
// room as it always did, so a slow reader still gets every line. A regular
// file, a terminal or a device is not noted (their writes wait on no
// reader). A signal that comes on another thread than the one that called
// catch_end_signals (SDL's audio thread) is passed on to that one, the
// run's: only a signal on the thread that waits in a write ends its wait.
// Nothing on Windows.
//
// Notes the open descriptor when it is such an output (up to 8 at once; a
// descriptor noted again is noted once), with whether it was blocking.
void unblock_at_end_signal(int descriptor);
// The descriptor noted no more: called before it is closed, so that a file
// opened later under its number is left as it is. One that a signal has
// made non-blocking is kept open in a copy until block_outputs_again, which
// makes its file blocking again: others may share it.
void forget_unblocked_output(int descriptor);
// For tests: called in forget_unblocked_output between its steps (the slot
// freed, the state not read yet), where a signal may come. Null: none.
extern void (*forget_output_step_hook)();
// Whether an end signal has made the noted outputs non-blocking (until
// block_outputs_again).
bool outputs_unblocked_by_end_signal();
// At the run's end, after its last lines: the noted outputs that were
// blocking when noted are made blocking again, since other processes may
// share them (a shell's pipe, the standard streams of a script that runs
// on), the copies forget_unblocked_output kept are closed, and the
// signal's mark is cleared. The standard output and error are flushed
// first; when either keeps bytes it could not write, the outputs stay
// non-blocking, so that the exit's flush of them cannot wait. This is the
// last word: a signal that comes after it, or while it runs, on any
// thread, makes no output non-blocking again (until an output is noted
// anew, for a harness that runs on).
void block_outputs_again();

// A step of the start that may wait for as long as someone else takes (the
// open of a FIFO as a hash file, which waits for its reader): from
// begin_start_wait to end_start_wait an end signal (one the process was
// not started with ignored) is recorded, and the call the start waits in
// fails (EINTR) on it, whether the signal came while it waited or just
// before it began (an alarm breaks the wait each second from the signal
// on). end_start_wait puts back the actions the signals had; the start
// then ends on a signal recorded (end_start_on_signal), the files it made
// removed. Nothing on Windows.
void begin_start_wait();
void end_start_wait();
// Logs "<SIGNAL>: the start ends before the run" for the signal recorded
// and takes it; the start's exit code, 1.
int end_start_on_signal();

// SIGPIPE ignored, first thing at start: a write to a pipe whose reader has
// gone (a log read by a launcher that quit, `| head`) fails as a write
// instead of ending the process. A log line that cannot be written is
// dropped; a hash file's failed write is said as any other. Nothing on
// Windows, which has no such signal.
void ignore_closed_pipes();

// "SIGINT", "SIGHUP" or, for any other number, "SIGTERM".
const char* end_signal_name(int signal_number);

// The host's quitting (files closed, window and audio gone); it does not
// return. Without one, the run leaves with exit code 0.
extern void (*end_run_hook)();

// Logs "<SIGNAL>: the run ends at frame <board frame>" (SIGINT, SIGTERM or
// SIGHUP) and ends the run.
[[noreturn]] void end_run_on_signal();

// The safe point's test.
inline void take_end_signal()
{
    if (end_signal_pending()) end_run_on_signal();
}
