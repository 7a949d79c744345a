// A start that waits for the reader of a FIFO named as a hash file, both
// programs started in the background as from a shell:
// - a SIGTERM, SIGINT or SIGHUP in the wait ends the start: the log says
//   "SIGNAL: the start ends before the run" after "waiting for a reader of
//   PATH", the exit code is 1, the hash file the start made is removed
//   again, and one that stood there before is left as it was;
// - a signal the program was started with ignored stays ignored in the
//   wait: the run goes on once a reader comes, to its end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/background_process.h"
#include "tests/kit/sanitizer_build.h"

namespace start_signals {

using namespace arcade_support;
using namespace background_process;

// A bound that only a start that never gets to its wait reaches, even under
// the sanitizers on loaded cores.
constexpr int progress_seconds = under_sanitizers ? 180 : 60;
// How long a start or run may take to end: well under a second is usual;
// more than this is a hang.
constexpr int end_seconds = 30;

struct StartSignals : made_up_runs::MadeUpRunTest {
    // A headless --fast run of the made-up game from the test's folder on a
    // short script, with the arguments after `before` (shell words that come
    // first: a trap), the standard error into run.log.
    std::string command(bool edition_program, const std::string& arguments, const std::string& before = "")
    {
        EXPECT_TRUE(write_text(temp / "run.txt", "30 end\n"));
        const std::string program = edition_program ? edition + "/quorbles" : arcade + "/quorbles-arcade";
        return "cd " + shell_quoted(temp.path.string()) + " && " + before +
               "exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shell_quoted(program) + " --assets " +
               shell_quoted(made_up_pack()) + " --script run.txt --fast " + arguments + " 2> run.log";
    }
    // Until the log says the start waits for the FIFO's reader; false when
    // the process ended or the bound passed first.
    bool wait_for_the_wait(pid_t pid)
    {
        for (int i = 0; i < progress_seconds * 100; ++i) {
            if (read_text(temp / "run.log").find("waiting for a reader of lines.fifo\n") != std::string::npos)
                return true;
            if (has_ended(pid)) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

TEST_F(StartSignals, AnEndSignalInTheWaitForAFifosReaderEndsTheStartAndRemovesWhatItMade)
{
    const struct {
        bool edition_program;
        int signal_number;
        const char* signal_name;
    } cases[] = {
        {true, SIGTERM, "SIGTERM"},  {true, SIGINT, "SIGINT"},  {true, SIGHUP, "SIGHUP"},
        {false, SIGTERM, "SIGTERM"}, {false, SIGINT, "SIGINT"}, {false, SIGHUP, "SIGHUP"},
    };
    ASSERT_EQ(mkfifo((temp / "lines.fifo").c_str(), 0600), 0);
    const std::string earlier = "lines of an earlier run\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.edition_program ? "quorbles, " : "quorbles-arcade, ") + c.signal_name);
        fs::remove(temp / "run.log");
        fs::remove(temp / "new.txt");
        ASSERT_TRUE(write_text(temp / "earlier.txt", earlier));
        // Opened in this order: the new file, the one there before, the FIFO.
        const pid_t pid = start_in_background(command(
            c.edition_program, "--hashes new.txt --video-hashes earlier.txt --sound-hashes lines.fifo"));
        ASSERT_GT(pid, 0);
        const bool waiting = wait_for_the_wait(pid);
        if (waiting) {
            // The file is made before the wait.
            EXPECT_TRUE(fs::is_regular_file(temp / "new.txt"));
            kill(pid, c.signal_number);
        }
        const int status = wait_for_status(pid, waiting ? end_seconds : 1);
        const std::string log = read_text(temp / "run.log");
        ASSERT_TRUE(waiting) << log;
        ASSERT_NE(status, -2) << "the start did not end on the signal\n" << log;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << log;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(log, "waiting for a reader of lines.fifo\n" + std::string(c.signal_name) +
                           ": the start ends before the run\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp / "new.txt"))) << "the file the start made is left";
        EXPECT_EQ(read_text(temp / "earlier.txt"), earlier);
        EXPECT_TRUE(fs::is_fifo(temp / "lines.fifo"));
    }
}

// SIGTERM ignored by the shell that starts the program: in the wait it
// changes nothing, and once a reader comes the run plays to its script's
// end (exit code 0), its lines in the files.
TEST_F(StartSignals, ASignalIgnoredFromTheProcesssStartIsIgnoredInTheWait)
{
    ASSERT_EQ(mkfifo((temp / "lines.fifo").c_str(), 0600), 0);
    for (const bool edition_program : {true, false}) {
        SCOPED_TRACE(edition_program ? "quorbles" : "quorbles-arcade");
        fs::remove(temp / "run.log");
        fs::remove(temp / "new.txt");
        const pid_t pid =
            start_in_background(command(edition_program, "--hashes new.txt --sound-hashes lines.fifo", "trap '' TERM; "));
        ASSERT_GT(pid, 0);
        const bool waiting = wait_for_the_wait(pid);
        if (waiting) kill(pid, SIGTERM);
        // Still waiting a while after the signal.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const bool ended_early = has_ended(pid);
        // The reader, which takes every line (none for a process that is
        // not waiting for one: its open would wait for ever).
        const int reader = waiting && !ended_early ? open((temp / "lines.fifo").c_str(), O_RDONLY | O_CLOEXEC) : -1;
        std::string sound;
        char buffer[4096];
        ssize_t got;
        while (reader >= 0 && (got = read(reader, buffer, sizeof buffer)) > 0)
            sound.append(buffer, static_cast<size_t>(got));
        if (reader >= 0) close(reader);
        const int status = wait_for_status(pid, end_seconds);
        const std::string log = read_text(temp / "run.log");
        ASSERT_TRUE(waiting) << log;
        EXPECT_FALSE(ended_early) << log;
        ASSERT_TRUE(WIFEXITED(status)) << log;
        EXPECT_EQ(WEXITSTATUS(status), 0) << log;
        // "30 end": the run quits after the host frame of frame 31.
        EXPECT_EQ(text_lines(read_text(temp / "new.txt")).size(), 31u) << log;
        EXPECT_EQ(text_lines(sound).size(), 31u) << log;
    }
}

}  // namespace start_signals
