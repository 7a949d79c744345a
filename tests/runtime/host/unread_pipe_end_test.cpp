// Runs of both programs on the made-up game whose hash lines go into a pipe
// or FIFO, started in the background as from a shell:
// - nobody reads it: once it is full (the run waits in a write there) a
//   SIGTERM, SIGINT or SIGHUP still ends the run, as at its safe point: the
//   log says "SIGNAL: the run ends at frame N", the end of the run is gone
//   through (the frames it never reached are said), the hash file is said
//   not to be whole ("PATH cannot be written: its reader took no more lines
//   before the run ended"), and the exit code is 1. The pipe holds the
//   whole lines of frames 1 to N - 1 (the line of frame N is the one it had
//   no room for) and nothing cut. With the standard error on that pipe too
//   the end waits on no log line either. The pipe, which the run shared
//   with the one that started it, is left blocking as it was;
// - a reader that takes the lines slowly, its small pipe full again and
//   again, gets every line, in order, of a run that ends at its script's
//   end with exit code 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/background_process.h"
#include "tests/kit/sanitizer_build.h"

namespace unread_pipe {

using namespace arcade_support;
using namespace background_process;

// A bound that only a run that never ends (or never gets on) reaches, even
// under the sanitizers on loaded cores.
constexpr int progress_seconds = under_sanitizers ? 180 : 60;
// How long a run may take to end once signalled: it should take well under
// a second; more than this is a hang.
constexpr int end_seconds = 20;

// The programs' two ends of a pipe, both closed on exec.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe()
    {
        int ends[2];
        if (pipe(ends) == 0) {
            read_end = ends[0];
            write_end = ends[1];
            for (int end : ends) fcntl(end, F_SETFD, FD_CLOEXEC);
        }
    }
    ~Pipe()
    {
        for (int end : {read_end, write_end})
            if (end >= 0) close(end);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

int bytes_waiting(int read_end)
{
    int waiting = 0;
    return ioctl(read_end, FIONREAD, &waiting) == 0 ? waiting : -1;
}

// Whether the process waits in a write to a pipe, where the system says
// (Linux's wait channel); false where it cannot be told.
bool waits_in_pipe_write(pid_t pid)
{
    const std::string channel = read_text("/proc/" + std::to_string(pid) + "/wchan");
    return channel.find("pipe_write") != std::string::npos;
}

// What the pipe holds at most: Linux says; 64 KiB elsewhere.
int pipe_capacity(int read_end)
{
#if defined(F_GETPIPE_SZ)
    return fcntl(read_end, F_GETPIPE_SZ);
#else
    (void)read_end;
    return 65536;
#endif
}

// Waits until the pipe is full and the run waits in its write: the pipe
// holds all but its last page's worth, and either the system shows the
// process waiting there or nothing has come in for a second. False when
// the process ended or the bound passed first.
bool wait_until_full(pid_t pid, int read_end)
{
    const int capacity = pipe_capacity(read_end);
    if (capacity <= 0) return false;
    int last = -1;
    int still = 0;
    for (int i = 0; i < progress_seconds * 100; ++i) {
        if (has_ended(pid)) return false;
        const int waiting = bytes_waiting(read_end);
        still = waiting == last ? still + 1 : 0;
        last = waiting;
        if (waiting >= capacity - 4096 && (waits_in_pipe_write(pid) || still >= 100)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Whatever the pipe holds now, read without waiting.
std::string take_waiting(int read_end)
{
    const int flags = fcntl(read_end, F_GETFL);
    fcntl(read_end, F_SETFL, flags | O_NONBLOCK);
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(read_end, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    fcntl(read_end, F_SETFL, flags);
    return text;
}

// The frame number of a board or video hash line ("FRAME HASH"), or -1 for
// any other line.
long long hash_line_frame(const std::string& line)
{
    static const std::regex hash_line("([0-9]+) [0-9a-f]{16}");
    std::smatch match;
    return std::regex_match(line, match, hash_line) ? std::stoll(match[1].str()) : -1;
}

// The number of times `text` holds `part`.
size_t count_of(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The number after "at frame " in the log's line that starts with `start`;
// -1 without one.
long long logged_frame(const std::string& log, const std::string& start)
{
    const size_t at = log.find(start + "at frame ");
    return at == std::string::npos ? -1 : std::stoll(log.substr(at + start.size() + 9));
}

struct UnreadPipe : made_up_runs::MadeUpRunTest {
    void SetUp() override
    {
        MadeUpRunTest::SetUp();
        fs::create_directories(temp / "dumps");
    }
    // A headless --fast run of the made-up game from the test's folder with
    // the script and the arguments, the standard error into run.log unless
    // `log_to_run_log` is false.
    std::string command(bool edition_program, const std::string& script, const std::string& arguments,
                        bool log_to_run_log = true)
    {
        EXPECT_TRUE(write_text(temp / "run.txt", script));
        const std::string program = edition_program ? edition + "/quorbles" : arcade + "/quorbles-arcade";
        return "cd " + shell_quoted(temp.path.string()) +
               " && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shell_quoted(program) +
               " --assets " + shell_quoted(made_up_pack()) + " --script run.txt --fast " + arguments +
               (log_to_run_log ? " 2> run.log" : "");
    }
};

TEST_F(UnreadPipe, ASignalEndsARunWaitingOnAFullPipeAndSaysItsHashFileIsNotWhole)
{
    enum Output { fifo, standard_output, standard_output_and_error };
    struct Case {
        const char* name;
        bool edition_program;
        Output output;
        int signal_number;
        const char* signal_name;
    };
    const Case cases[] = {
        {"quorbles, a FIFO, SIGTERM", true, fifo, SIGTERM, "SIGTERM"},
        {"quorbles, its standard output, SIGINT", true, standard_output, SIGINT, "SIGINT"},
        {"quorbles, its standard output and error, SIGTERM", true, standard_output_and_error, SIGTERM, "SIGTERM"},
        {"quorbles-arcade, a FIFO, SIGHUP", false, fifo, SIGHUP, "SIGHUP"},
        {"quorbles-arcade, its standard output, SIGTERM", false, standard_output, SIGTERM, "SIGTERM"},
        {"quorbles-arcade, its standard output and error, SIGINT", false, standard_output_and_error, SIGINT,
         "SIGINT"},
    };
    // A script that would run for hours: the pipe fills long before.
    const std::string never_ends = "10000000 end\n";
    const std::string fifo_path = temp / "lines.fifo";
    ASSERT_EQ(mkfifo(fifo_path.c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(temp / "run.log");
        Pipe pipe;
        ASSERT_GE(pipe.read_end, 0);
        // The FIFO's reader is there before the run opens it, and reads nothing.
        int read_end = pipe.read_end;
        int fifo_reader = -1;
        if (c.output == fifo) {
            fifo_reader = open(fifo_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(fifo_reader, 0);
            read_end = fifo_reader;
        }
        const char* path = c.output == fifo ? "lines.fifo" : "/dev/stdout";
        const bool log_on_pipe = c.output == standard_output_and_error;
        const pid_t pid = start_in_background(
            command(c.edition_program, never_ends,
                    std::string("--hashes ") + path + " --video-dir dumps --video-dump 9000000", !log_on_pipe),
            pipe.write_end, log_on_pipe ? pipe.write_end : -1);
        ASSERT_GT(pid, 0);
        const bool full = wait_until_full(pid, read_end);
        if (full) kill(pid, c.signal_number);
        const int status = wait_for_status(pid, full ? end_seconds : 1);
        const std::string lines = take_waiting(read_end);
        if (fifo_reader >= 0) close(fifo_reader);
        const std::string log = log_on_pipe ? lines : read_text(temp / "run.log");
        ASSERT_TRUE(full) << "the pipe never filled\n" << log;
        ASSERT_NE(status, -2) << "the run did not end on the signal\n" << log;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << log;
        EXPECT_EQ(WEXITSTATUS(status), 1) << log;

        // The hash lines: 1, 2, ... each whole, the start's log lines before
        // them when the log shares the pipe, nothing after them.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), '\n');
        long long last = 0;
        for (const std::string& line : text_lines(lines)) {
            const long long frame = hash_line_frame(line);
            if (frame < 0 && last == 0 && log_on_pipe) continue;
            ASSERT_EQ(frame, last + 1) << "after the line of frame " << last << ": " << line;
            last = frame;
        }

        // The pipe the run had as its standard output (shared with the
        // test's end of it) waits for room again.
        EXPECT_EQ(fcntl(pipe.write_end, F_GETFL) & O_NONBLOCK, 0);
        if (log_on_pipe) continue;
        const std::string ended = std::string(c.signal_name) + ": the run ends ";
        const std::string never_reached = "The run ended before frame 9000000: --video-dump wrote no picture of it.\n";
        const std::string not_whole =
            std::string(path) + " cannot be written: its reader took no more lines before the run ended\n";
        EXPECT_EQ(count_of(log, ended), 1u) << log;
        EXPECT_EQ(count_of(log, never_reached), 1u) << log;
        EXPECT_EQ(count_of(log, not_whole), 1u) << log;
        EXPECT_LT(log.find(ended), log.find(never_reached)) << log;
        EXPECT_LT(log.find(never_reached), log.find(not_whole)) << log;
        EXPECT_EQ(logged_frame(log, ended), last + 1) << "the frame whose line found no room\n" << log;
    }
}

// Three hash outputs on the standard output, a pipe of one page whose
// reader takes 256 bytes every 2 ms: the run (1001 frames, some 80 KB of
// lines) waits for room again and again, and every line reaches the reader,
// in order, each frame's board, video and sound line in turn.
TEST_F(UnreadPipe, ASlowReaderGetsEveryLineOfARunThatEndsOnItsOwn)
{
    static const std::regex sound_line("([0-9]+) [0-9a-f]{16} [0-9a-f]{16}");
    for (const bool edition_program : {true, false}) {
        SCOPED_TRACE(edition_program ? "quorbles" : "quorbles-arcade");
        Pipe pipe;
        ASSERT_GE(pipe.read_end, 0);
#if defined(F_SETPIPE_SZ)
        fcntl(pipe.read_end, F_SETPIPE_SZ, 4096);
#endif
        const pid_t pid = start_in_background(
            command(edition_program, "1000 end\n",
                    "--hashes /dev/stdout --video-hashes /dev/stdout --sound-hashes /dev/stdout"),
            pipe.write_end, -1);
        ASSERT_GT(pid, 0);
        close(pipe.write_end);
        pipe.write_end = -1;
        std::string lines;
        bool ended = false;
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(progress_seconds);
        while (!ended && std::chrono::steady_clock::now() < give_up) {
            pollfd readable = {pipe.read_end, POLLIN, 0};
            if (poll(&readable, 1, 1000) <= 0) continue;
            char buffer[256];
            const ssize_t got = read(pipe.read_end, buffer, sizeof buffer);
            if (got > 0) lines.append(buffer, static_cast<size_t>(got));
            ended = got == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const int status = wait_for_status(pid, end_seconds);
        const std::string log = read_text(temp / "run.log");
        ASSERT_TRUE(ended) << "the pipe was not closed\n" << log;
        ASSERT_TRUE(WIFEXITED(status)) << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        // "1000 end": the run quits after the host frame of frame 1001.
        const std::vector<std::string> got = text_lines(lines);
        ASSERT_EQ(got.size(), 3u * 1001) << log;
        for (size_t i = 0; i < got.size(); ++i) {
            const long long frame = static_cast<long long>(i / 3 + 1);
            std::smatch match;
            if (i % 3 == 2) {
                ASSERT_TRUE(std::regex_match(got[i], match, sound_line)) << "line " << i + 1 << ": " << got[i];
                ASSERT_EQ(std::stoll(match[1].str()), frame) << got[i];
            } else {
                ASSERT_EQ(hash_line_frame(got[i]), frame) << "line " << i + 1 << ": " << got[i];
            }
        }
    }
}

}  // namespace unread_pipe
