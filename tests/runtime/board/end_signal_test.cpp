// The end signals around the run's outputs and the start's wait:
// - the run's end makes the shared outputs blocking again, and that is the
//   last word: a signal after it (on this thread or another), or one that
//   comes between the steps of forgetting an output, leaves no output
//   non-blocking for those who share it;
// - while the start waits for a FIFO's reader (begin_start_wait to
//   end_start_wait), an end signal is recorded and the open it waits in
//   fails with EINTR: when it comes during the wait, and when it came just
//   before the open began. The signals' actions are put back after it, and
//   one the process was started with ignored stays ignored.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "runtime/board/end_signal.h"
#include "tests/kit/kept_signals.h"
#include "tests/kit/test_folder.h"

namespace end_signal_windows {

bool is_blocking(int descriptor)
{
    return (fcntl(descriptor, F_GETFL) & O_NONBLOCK) == 0;
}

// The end signals and SIGALRM at their default actions for the test, put
// back after it; no signal recorded before or after.
struct EndSignalTest : testing::Test {
    KeptSignals kept{SIGINT, SIGTERM, SIGHUP, SIGALRM};
    void SetUp() override
    {
        kept.set_defaults();
        end_signal_caught = 0;
    }
    void TearDown() override
    {
        forget_output_step_hook = nullptr;
        end_signal_caught = 0;
    }
};

// SIGTERM on this thread, or raised on another (whose handler passes it on
// to the run's thread).
void send_end_signal(bool from_another_thread)
{
    if (from_another_thread) std::thread([] { std::raise(SIGTERM); }).join();
    else std::raise(SIGTERM);
}

// A pipe whose write end the run notes as its output, blocking as a shell's
// pipe is. Once the run has made its outputs blocking again, a SIGTERM,
// whether the run had one before or not, makes nothing non-blocking: the
// pipe stays blocking and no signal is said to have unblocked it.
TEST_F(EndSignalTest, ASignalAfterTheRunsEndLeavesItsOutputsBlocking)
{
    catch_end_signals();
    const struct {
        const char* name;
        bool signal_in_the_run;
        bool from_another_thread;
    } cases[] = {
        {"no signal in the run, one after it", false, false},
        {"a signal in the run, another after it", true, false},
        {"a signal in the run, another after it on another thread", true, true},
        {"no signal in the run, one after it on another thread", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        unblock_at_end_signal(ends[1]);
        if (c.signal_in_the_run) {
            send_end_signal(c.from_another_thread);
            EXPECT_FALSE(is_blocking(ends[1]));
            EXPECT_TRUE(outputs_unblocked_by_end_signal());
        }
        block_outputs_again();
        EXPECT_TRUE(is_blocking(ends[1]));
        send_end_signal(c.from_another_thread);
        EXPECT_EQ(end_signal_caught.load(), SIGTERM);
        EXPECT_TRUE(is_blocking(ends[1]));
        EXPECT_FALSE(outputs_unblocked_by_end_signal());
        forget_unblocked_output(ends[1]);
        end_signal_caught = 0;
        close(ends[0]);
        close(ends[1]);
    }
}

// A hash file's descriptor, a copy of a pipe that the one who started the
// run holds too, noted and then forgotten before it is closed; a SIGTERM
// comes before the forgetting or between its steps. Either way, once the
// run has made its outputs blocking again, the pipe is blocking for its
// other holder.
TEST_F(EndSignalTest, ASignalWhileAnOutputIsForgottenLeavesItsFileBlocking)
{
    catch_end_signals();
    for (const bool between_the_steps : {false, true}) {
        SCOPED_TRACE(between_the_steps ? "between the forgetting's steps" : "before the forgetting");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const int output = fcntl(ends[1], F_DUPFD_CLOEXEC, 3);
        ASSERT_GE(output, 0);
        unblock_at_end_signal(output);
        if (between_the_steps) forget_output_step_hook = [] { std::raise(SIGTERM); };
        else std::raise(SIGTERM);
        forget_unblocked_output(output);
        forget_output_step_hook = nullptr;
        EXPECT_EQ(end_signal_caught.load(), SIGTERM);
        close(output);
        block_outputs_again();
        EXPECT_TRUE(is_blocking(ends[1]));
        end_signal_caught = 0;
        close(ends[0]);
        close(ends[1]);
    }
}

// The start opens a FIFO that no one reads, which waits for a reader. A
// reader comes after 20 s at the latest, so that a wait the signal does
// not end fails the test instead of holding it.
struct FifoWithoutReader {
    std::filesystem::path folder = make_test_folder("quorbles-end-signal-");
    std::string path = (folder / "lines.fifo").string();
    std::atomic<bool> done{false};
    std::thread late_reader;
    FifoWithoutReader()
    {
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
        late_reader = std::thread([this] {
            for (int i = 0; i < 2000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done) return;
            const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            for (int i = 0; i < 500 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (reader >= 0) close(reader);
        });
    }
    ~FifoWithoutReader()
    {
        done = true;
        late_reader.join();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    // The open the start makes once no reader was there: -1 and its errno
    // when it failed.
    int open_for_writing(int* error) const
    {
        const int descriptor = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        *error = errno;
        return descriptor;
    }
};

// The handler of the signal now, as sigaction gives it.
void (*handler_now(int signal_number))(int)
{
    struct sigaction action = {};
    sigaction(signal_number, nullptr, &action);
    return action.sa_handler;
}

TEST_F(EndSignalTest, AnEndSignalBreaksTheStartsWaitForAReader)
{
    enum When { before_the_open, in_the_wait_to_this_thread, in_the_wait_to_another_thread };
    const struct {
        const char* name;
        int signal_number;
        When when;
    } cases[] = {
        {"SIGTERM in the wait", SIGTERM, in_the_wait_to_this_thread},
        {"SIGINT in the wait", SIGINT, in_the_wait_to_this_thread},
        {"SIGHUP in the wait", SIGHUP, in_the_wait_to_this_thread},
        {"SIGTERM in the wait, on another thread", SIGTERM, in_the_wait_to_another_thread},
        {"SIGTERM just before the open", SIGTERM, before_the_open},
        {"SIGHUP just before the open", SIGHUP, before_the_open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FifoWithoutReader fifo;
        begin_start_wait();
        const pthread_t waiting = pthread_self();
        std::thread signaller;
        if (c.when == before_the_open) {
            std::raise(c.signal_number);
        } else {
            signaller = std::thread([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                if (c.when == in_the_wait_to_this_thread) pthread_kill(waiting, c.signal_number);
                else std::raise(c.signal_number);
            });
        }
        const auto began = std::chrono::steady_clock::now();
        int error = 0;
        const int descriptor = fifo.open_for_writing(&error);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (signaller.joinable()) signaller.join();
        end_start_wait();
        EXPECT_EQ(descriptor, -1) << "the open waited until the reader came, " << seconds << " s";
        EXPECT_EQ(error, EINTR);
        EXPECT_EQ(end_signal_caught.load(), c.signal_number);
        // Back as they were: the default actions, no alarm left to come.
        for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGALRM})
            EXPECT_EQ(handler_now(signal_number), SIG_DFL) << signal_number;
        EXPECT_EQ(alarm(0), 0u);
        if (descriptor >= 0) close(descriptor);
        end_signal_caught = 0;
    }
}

// A signal the process was started with ignored is ignored in the wait too,
// and after it.
TEST_F(EndSignalTest, ASignalIgnoredBeforeTheStartsWaitStaysIgnored)
{
    std::signal(SIGTERM, SIG_IGN);
    begin_start_wait();
    EXPECT_EQ(handler_now(SIGTERM), SIG_IGN);
    EXPECT_NE(handler_now(SIGINT), SIG_DFL);
    std::raise(SIGTERM);
    EXPECT_EQ(end_signal_caught.load(), 0);
    end_start_wait();
    EXPECT_EQ(handler_now(SIGTERM), SIG_IGN);
    EXPECT_EQ(handler_now(SIGINT), SIG_DFL);
}

}  // namespace end_signal_windows

#endif
