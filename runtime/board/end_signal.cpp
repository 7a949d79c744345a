#include "runtime/board/end_signal.h"

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#endif

std::atomic<int> end_signal_caught;
void (*end_run_hook)();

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
std::atomic<bool> outputs_unblocked;

// The thread that takes the signals (catch_end_signals'), once known.
pthread_t run_thread;
std::atomic<bool> run_thread_known;

// Async-signal-safe: fcntl, atomics. The mark comes first: a write that
// fails for want of room from here on is told by it.
void unblock_noted_outputs()
{
    outputs_unblocked.store(true);
    for (std::atomic<int>& slot : unblocked_slots) {
        const int descriptor = slot.load() - 1;
        if (descriptor < 0) continue;
        const int flags = fcntl(descriptor, F_GETFL);
        if (flags != -1 && (flags & O_NONBLOCK) == 0) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
    }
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
    for (const std::atomic<int>& slot : unblocked_slots)
        if (slot.load() == descriptor + 1) return;
    for (int i = 0; i < unblocked_capacity; ++i) {
        if (unblocked_slots[i].load() != 0) continue;
        blocking_when_noted[i].store((flags & O_NONBLOCK) == 0);
        unblocked_slots[i].store(descriptor + 1);
        // A signal that has come already makes it non-blocking too.
        if (outputs_unblocked.load()) unblock_noted_outputs();
        return;
    }
}

void forget_unblocked_output(int descriptor)
{
    for (int i = 0; i < unblocked_capacity; ++i) {
        if (descriptor < 0 || unblocked_slots[i].load() != descriptor + 1) continue;
        // Made non-blocking, and shared (a copy of the standard output, or
        // of a pipe another process holds): a copy of the descriptor keeps
        // the file until block_outputs_again. Without one (no descriptor is
        // left) it stays as the signal left it.
        const int copy = outputs_unblocked.load() && blocking_when_noted[i].load()
                             ? fcntl(descriptor, F_DUPFD_CLOEXEC, 3)
                             : -1;
        kept_copy[i].store(copy >= 0);
        unblocked_slots[i].store(copy >= 0 ? copy + 1 : 0);
    }
}

bool outputs_unblocked_by_end_signal()
{
    return outputs_unblocked.load();
}

void block_outputs_again()
{
    if (!outputs_unblocked.exchange(false)) return;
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

void end_run_on_signal()
{
    // Taken: a harness that catches the leave and runs on is not ended again.
    const int signal_number = end_signal_caught.exchange(0, std::memory_order_relaxed);
    log_printf("%s: the run ends at frame %llu\n", end_signal_name(signal_number),
               static_cast<unsigned long long>(board.board_frame));
    if (end_run_hook) end_run_hook();
    leave_program(program_leave_exit, 0);
}
