#include "runtime/board/end_signal.h"

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#endif

std::atomic<int> end_signal_caught;
void (*end_run_hook)();
void (*forget_output_step_hook)();

#if defined(_WIN32)

// Async-signal-safe: one store to a lock-free atomic.
static void record_end_signal(int signal_number)
{
    end_signal_caught.store(signal_number, std::memory_order_relaxed);
}

static void catch_end_signal(int signal_number)
{
    // signal() is the only way here; the previous action comes back from it.
    if (std::signal(signal_number, record_end_signal) == SIG_IGN) std::signal(signal_number, SIG_IGN);
}

static void take_run_thread() {}

void ignore_closed_pipes() {}

void unblock_at_end_signal(int) {}
void forget_unblocked_output(int) {}
bool outputs_unblocked_by_end_signal()
{
    return false;
}
void block_outputs_again() {}

void begin_start_wait() {}
void end_start_wait() {}

#else

namespace {

// The noted outputs: each slot holds its descriptor plus one (0: free),
// whether the descriptor was blocking when it was noted, and whether the
// slot's descriptor is a copy of its own (kept_copy: the output's own was
// closed after the signal, and the copy keeps the file to make blocking
// again). Lock-free atomics, read by the handler.
constexpr int unblocked_capacity = 8;
std::atomic<int> unblocked_slots[unblocked_capacity];
std::atomic<bool> blocking_when_noted[unblocked_capacity];
std::atomic<bool> kept_copy[unblocked_capacity];
static_assert(std::atomic<bool>::is_always_lock_free);

// Where the noted outputs stand, the one word that the handler and the
// run's end agree through: watched (no signal yet: a signal makes them
// non-blocking), unblocked (a signal has) or made blocking again (the run's
// end has had its say: a signal that comes later leaves them as they are).
enum OutputsState : int { outputs_watched, outputs_unblocked, outputs_blocking_again };
std::atomic<int> outputs_state;
// The handlers that are making the noted outputs non-blocking now (on any
// thread). The run's thread frees a slot or turns the state, then waits
// for none to be: a handler that counted itself after that sees the slot
// free or the state turned, and one that counted itself before is done.
// Sequentially consistent, so that of a handler's count and the run's
// step, whichever comes second sees the other.
std::atomic<int> handlers_unblocking;

// The thread that takes the signals (catch_end_signals'), once known.
pthread_t run_thread;
std::atomic<bool> run_thread_known;

// Async-signal-safe: fcntl, atomics. The state comes first: a write that
// fails for want of room from here on is told by it. Nothing once the
// run's end has made the outputs blocking again.
void unblock_noted_outputs()
{
    handlers_unblocking.fetch_add(1);
    int state = outputs_watched;
    if (outputs_state.compare_exchange_strong(state, outputs_unblocked) || state == outputs_unblocked) {
        for (std::atomic<int>& slot : unblocked_slots) {
            const int descriptor = slot.load() - 1;
            if (descriptor < 0) continue;
            const int flags = fcntl(descriptor, F_GETFL);
            if (flags != -1 && (flags & O_NONBLOCK) == 0) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
        }
    }
    handlers_unblocking.fetch_sub(1);
}

// Until no handler is making the outputs non-blocking. A handler on this
// thread ends before the wait goes on; one on another takes a few calls.
void wait_for_unblocking_handlers()
{
    while (handlers_unblocking.load() != 0) sched_yield();
}

// Turns the state back from made blocking again to watched: outputs are
// noted for a run again (a harness that runs on).
void watch_outputs_again()
{
    int state = outputs_blocking_again;
    outputs_state.compare_exchange_strong(state, outputs_watched);
}

// The start's wait for a reader (begin_start_wait): whether it lasts, the
// actions the end signals had before it, and whether the alarm that breaks
// the wait again is set, with the action SIGALRM had before it.
std::atomic<bool> start_waiting;
constexpr int start_signal_count = 3;
constexpr int start_signals[start_signal_count] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction actions_before_wait[start_signal_count];
bool taken_in_wait[start_signal_count];
std::atomic<bool> wait_alarm_set;
struct sigaction alarm_action_before;

// Async-signal-safe: alarm, atomics, pthread_self and pthread_kill. While
// the start waits the signal breaks the call it waits in (EINTR) on the
// thread that waits; again every second, so that a signal that came just
// before the call began breaks it all the same.
void break_start_wait(int signal_number)
{
    const int kept_errno = errno;
    if (start_waiting.load()) {
        alarm(1);
        if (run_thread_known.load(std::memory_order_acquire) && !pthread_equal(pthread_self(), run_thread))
            pthread_kill(run_thread, signal_number);
    }
    errno = kept_errno;
}

// Async-signal-safe: sigaction, alarm, atomics. The signal is recorded and
// the wait broken; SIGALRM, taken from the first signal on, breaks it
// again each second.
void record_start_signal(int signal_number)
{
    const int kept_errno = errno;
    end_signal_caught.store(signal_number, std::memory_order_relaxed);
    if (!wait_alarm_set.exchange(true)) {
        struct sigaction action = {};
        action.sa_handler = break_start_wait;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &alarm_action_before);
    }
    break_start_wait(signal_number);
    errno = kept_errno;
}

}  // namespace

// Async-signal-safe: stores to lock-free atomics, fcntl, pthread_self and
// pthread_kill; errno is kept for the code the signal broke into.
static void record_end_signal(int signal_number)
{
    const int kept_errno = errno;
    end_signal_caught.store(signal_number, std::memory_order_relaxed);
    unblock_noted_outputs();
    if (run_thread_known.load(std::memory_order_acquire) && !pthread_equal(pthread_self(), run_thread))
        pthread_kill(run_thread, signal_number);
    errno = kept_errno;
}

static void catch_end_signal(int signal_number)
{
    struct sigaction previous = {};
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
    struct sigaction action = {};
    action.sa_handler = record_end_signal;
    sigemptyset(&action.sa_mask);
    // Calls the signal breaks into go on: a write of a hash line or a file
    // never fails for it (but for one to a noted output, which the handler
    // has made non-blocking, and which fails when it finds no room).
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

static void take_run_thread()
{
    run_thread = pthread_self();
    run_thread_known.store(true, std::memory_order_release);
    watch_outputs_again();
}

void begin_start_wait()
{
    take_run_thread();
    wait_alarm_set.store(false);
    start_waiting.store(true);
    for (int i = 0; i < start_signal_count; ++i) {
        taken_in_wait[i] = false;
        if (sigaction(start_signals[i], nullptr, &actions_before_wait[i]) != 0 ||
            actions_before_wait[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = record_start_signal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: the call the start waits in fails (EINTR).
        action.sa_flags = 0;
        taken_in_wait[i] = sigaction(start_signals[i], &action, nullptr) == 0;
    }
}

void end_start_wait()
{
    start_waiting.store(false);
    for (int i = 0; i < start_signal_count; ++i)
        if (taken_in_wait[i]) sigaction(start_signals[i], &actions_before_wait[i], nullptr);
    // No signal can set the alarm from here on; one set is taken back
    // before its action is.
    if (wait_alarm_set.exchange(false)) {
        alarm(0);
        sigaction(SIGALRM, &alarm_action_before, nullptr);
    }
}

void ignore_closed_pipes()
{
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

void unblock_at_end_signal(int descriptor)
{
    struct stat status;
    if (descriptor < 0 || fstat(descriptor, &status) != 0) return;
    if (!S_ISFIFO(status.st_mode) && !S_ISSOCK(status.st_mode)) return;
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1) return;
    watch_outputs_again();
    for (const std::atomic<int>& slot : unblocked_slots)
        if (slot.load() == descriptor + 1) return;
    for (int i = 0; i < unblocked_capacity; ++i) {
        if (unblocked_slots[i].load() != 0) continue;
        blocking_when_noted[i].store((flags & O_NONBLOCK) == 0);
        unblocked_slots[i].store(descriptor + 1);
        // A signal that has come already makes it non-blocking too.
        if (outputs_state.load() == outputs_unblocked) unblock_noted_outputs();
        return;
    }
}

void forget_unblocked_output(int descriptor)
{
    for (int i = 0; i < unblocked_capacity; ++i) {
        if (descriptor < 0 || unblocked_slots[i].load() != descriptor + 1) continue;
        // Freed first: a handler that comes from here on leaves the
        // descriptor alone, and one that took it before is waited for.
        // Either has turned the state before it took the slot, so the
        // state read after the wait tells whether a signal may have made
        // the file non-blocking.
        unblocked_slots[i].store(0);
        if (forget_output_step_hook) forget_output_step_hook();
        wait_for_unblocking_handlers();
        // Made non-blocking, and shared (a copy of the standard output, or
        // of a pipe another process holds): a copy of the descriptor keeps
        // the file until block_outputs_again. Without one (no descriptor is
        // left) it stays as the signal left it.
        const int copy = outputs_state.load() == outputs_unblocked && blocking_when_noted[i].load()
                             ? fcntl(descriptor, F_DUPFD_CLOEXEC, 3)
                             : -1;
        kept_copy[i].store(copy >= 0);
        if (copy >= 0) unblocked_slots[i].store(copy + 1);
    }
}

bool outputs_unblocked_by_end_signal()
{
    return outputs_state.load() == outputs_unblocked;
}

void block_outputs_again()
{
    // The last word: a handler that comes from here on makes nothing
    // non-blocking, and one that began before is waited for.
    const int state = outputs_state.exchange(outputs_blocking_again);
    wait_for_unblocking_handlers();
    if (state != outputs_unblocked) return;
    const bool output_written = std::fflush(stdout) == 0;
    const bool error_written = std::fflush(stderr) == 0;
    for (int i = 0; i < unblocked_capacity; ++i) {
        const int descriptor = unblocked_slots[i].load() - 1;
        if (descriptor < 0) continue;
        if (output_written && error_written && blocking_when_noted[i].load()) {
            const int flags = fcntl(descriptor, F_GETFL);
            if (flags != -1 && (flags & O_NONBLOCK) != 0) fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
        }
        if (kept_copy[i].exchange(false)) {
            unblocked_slots[i].store(0);
            close(descriptor);
        }
    }
}

#endif

void catch_end_signals()
{
    take_run_thread();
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

int end_start_on_signal()
{
    const int signal_number = end_signal_caught.exchange(0, std::memory_order_relaxed);
    log_printf("%s: the start ends before the run\n", end_signal_name(signal_number));
    return 1;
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
