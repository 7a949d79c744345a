// SIGINT, SIGTERM and SIGHUP: a request from outside (a terminal's Ctrl+C,
// a session's end, a closed terminal, a test harness) to end the run; and
// SIGPIPE, which the program never takes as one.
//
// The handler only records the signal. The run acts on it at the next safe
// point it is sure to reach: every wait point and every interrupt's entry
// (so also inside a frame that never ends) and the host's loops that wait
// without board frames (the pause menu, a LAN game's input exchange). There
// the program quits as when its window is closed: every output file flushed
// and closed, exit code 0.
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
