#include "runtime/board/end_signal.h"

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

std::atomic<int> end_signal_caught;
void (*end_run_hook)();

// Async-signal-safe: one store to a lock-free atomic.
static void record_end_signal(int signal_number)
{
    end_signal_caught.store(signal_number, std::memory_order_relaxed);
}

#if defined(_WIN32)

static void catch_end_signal(int signal_number)
{
    // signal() is the only way here; the previous action comes back from it.
    if (std::signal(signal_number, record_end_signal) == SIG_IGN) std::signal(signal_number, SIG_IGN);
}

void ignore_closed_pipes() {}

#else

static void catch_end_signal(int signal_number)
{
    struct sigaction previous = {};
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    struct sigaction action = {};
    action.sa_handler = record_end_signal;
    sigemptyset(&action.sa_mask);
    // Calls the signal breaks into go on: a write of a hash line or a file
    // never fails for it.
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

void ignore_closed_pipes()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

#endif

void catch_end_signals()
{
    catch_end_signal(SIGINT);
    catch_end_signal(SIGTERM);
#if defined(SIGHUP)
    catch_end_signal(SIGHUP);
#endif
}

const char* end_signal_name(int signal_number)
{
    switch (signal_number) {
    case SIGINT: return "SIGINT";
#if defined(SIGHUP)
    case SIGHUP: return "SIGHUP";
#endif
    default: return "SIGTERM";
    }
}

void end_run_on_signal()
{
    // Taken: a harness that catches the leave and runs on is not ended again.
    const int signal_number = end_signal_caught.exchange(0, std::memory_order_relaxed);
    log_printf("%s: the run ends at frame %llu\n", end_signal_name(signal_number),
               static_cast<unsigned long long>(board.board_frame));
    if (end_run_hook) end_run_hook();
    leave_program(program_leave_exit, 0);
}
