// How runs of both programs end when they cannot go on or are told to stop,
// on the made-up game:
// - a frame that never ends (a script pokes the main loop's command read
//   pointer to FFFE in a game) stops the run with exit code 3 and its
//   message, on quorbles-arcade --fast and on a paced quorbles
//   --arcade-start;
// - SIGINT or SIGTERM quits a run mid-play, and one waiting in the pause
//   menu, as closing the window does (exit code 0);
// and every hash file is then whole: one line a frame, from the first frame
// to the one the log names, the last line ended.
// The programs run in the background (SIGINT and SIGTERM at their default
// actions, as from a terminal) and are waited for with a bound that only a
// hang passes.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/edition/made_up_pause_script.h"

extern char** environ;

using namespace made_up_runs;

namespace {

// Far more than any of these runs needs, even under the sanitizers.
constexpr int hang_seconds = 120;

pid_t start_in_background(const std::string& command)
{
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::string shell = "/bin/sh";
    std::string option = "-c";
    std::string text = command;
    char* arguments[] = {shell.data(), option.data(), text.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, &attributes, arguments, environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// Polls every 20 ms until `done` holds or the process has ended; false
// after hang_seconds.
template <typename Done>
bool wait_until(pid_t pid, Done done)
{
    for (int i = 0; i < hang_seconds * 50; ++i) {
        if (done()) return true;
        siginfo_t ended = {};
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The process's exit code; -1 when a signal's default action ended it,
// -2 when it still ran after hang_seconds (it is then killed).
int wait_for_end(pid_t pid)
{
    for (int i = 0; i < hang_seconds * 50; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -2;
}

// One run of either program from the test's folder: the script, the three
// hash files and the listed dumps into dumps/. `arguments` add to them
// (--fast, --arcade-start, --actions).
struct EndedRun {
    int code = -1;
    std::string log;
    std::string board, video, sound;
};

struct RunEnd : MadeUpRunTest {
    std::string command(bool edition_program, const std::string& script, const std::string& arguments)
    {
        EXPECT_TRUE(write_text(temp / "run.txt", script));
        fs::create_directories(temp / "dumps");
        const std::string program = edition_program ? edition + "/quorbles" : arcade + "/quorbles-arcade";
        return "cd " + shell_quoted(temp.path.string()) +
               " && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shell_quoted(program) +
               " --assets " + shell_quoted(made_up_pack()) +
               " --script run.txt --hashes h.txt --video-hashes v.txt --sound-hashes s.txt --video-dir dumps " +
               arguments + " > run.out 2> run.log";
    }
    EndedRun finish(pid_t pid)
    {
        EndedRun run;
        run.code = wait_for_end(pid);
        run.log = read_text(temp / "run.log");
        run.board = read_text(temp / "h.txt");
        run.video = read_text(temp / "v.txt");
        run.sound = read_text(temp / "s.txt");
        return run;
    }
};

// The frame number after "at frame " or "(frame " in the log's line that
// begins with `start`; 0 when there is none.
unsigned long long logged_frame(const std::string& log, const std::string& start)
{
    const size_t line = log.find(start);
    if (line == std::string::npos) return 0;
    const size_t at = log.find("frame ", line + start.size());
    return at == std::string::npos ? 0 : std::stoull(log.substr(at + 6));
}

// A hash file holds one whole line for each frame from 1 to `last`.
void expect_whole_lines(const std::string& text, unsigned long long last, const char* kind)
{
    SCOPED_TRACE(kind);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = text_lines(text);
    ASSERT_EQ(lines.size(), last);
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].substr(0, lines[i].find(' ')), std::to_string(i + 1)) << lines[i];
}

void expect_whole_hash_files(const EndedRun& run, unsigned long long last)
{
    expect_whole_lines(run.board, last, "board");
    expect_whole_lines(run.video, last, "video");
    expect_whole_lines(run.sound, last, "sound");
}

// A credit, another and player 1's start, then, in the game, the poke that
// points the main loop's command read pointer at FFFE (outside work RAM,
// where its wait never ends the frame).
constexpr int poke_frame = 500;
const char* const stuck_script =
    "100 press coin1\n130 press coin1\n204 press start1\n500 poke 4942 ff\n500 poke 4943 fe\n1500 end\n";

TEST_F(RunEnd, AFrameThatNeverEndsStopsTheRunWithItsMessageAndWholeHashFiles)
{
    struct Case {
        const char* name;
        bool edition_program;
        const char* arguments;
    };
    const Case cases[] = {
        {"quorbles-arcade --fast", false, "--fast"},
        {"quorbles --arcade-start, paced", true, "--arcade-start --wide off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t pid = start_in_background(command(c.edition_program, stuck_script, c.arguments));
        ASSERT_GT(pid, 0);
        const EndedRun run = finish(pid);
        ASSERT_EQ(run.code, 3) << run.log;
        const std::string frame = std::to_string(poke_frame);
        EXPECT_NE(run.log.find("Varkon stopped: the frame never ended: the routine reset_and_main_loop went round "
                               "more often than a frame allows, at 0089D1 (frame " +
                               frame + ")\n"),
                  std::string::npos)
            << run.log;
        // The poke's frame ran whole (its lines are there); the next never ended.
        expect_whole_hash_files(run, poke_frame);
    }
}

TEST_F(RunEnd, ASignalEndsTheRunWhereverItIsWithWholeHashFiles)
{
    struct Case {
        const char* name;
        bool edition_program;
        int signal_number;
        const char* signal_name;
        std::string script;
        std::string arguments;
        std::string running;   // a dump whose file shows that the run is where the signal is to come
    };
    const std::string play = made_up_pause::script(100000);
    const std::string pause = std::to_string(made_up_pause::pause_frame);
    const Case cases[] = {
        {"quorbles-arcade --fast, mid-play", false, SIGINT, "SIGINT", play, "--fast --video-dump 300",
         "frame_300.bmp"},
        {"quorbles --arcade-start, paced", true, SIGTERM, "SIGTERM", play,
         "--arcade-start --wide off --video-dump 30", "frame_30.bmp"},
        {"quorbles --fast in the pause menu", true, SIGTERM, "SIGTERM", play,
         "--fast --arcade-start --wide off --actions actions.txt", "pause_" + pause + "_1.bmp"},
    };
    ASSERT_TRUE(write_text(temp / "actions.txt", made_up_pause::actions({"dump"})));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp / "dumps");
        const pid_t pid = start_in_background(command(c.edition_program, c.script, c.arguments));
        ASSERT_GT(pid, 0);
        const fs::path running = fs::path(temp / "dumps") / c.running;
        const bool reached = wait_until(pid, [&] { return fs::exists(running); });
        if (reached) kill(pid, c.signal_number);
        const EndedRun run = finish(pid);
        ASSERT_TRUE(reached) << run.log;
        ASSERT_EQ(run.code, 0) << run.log;
        const unsigned long long last = logged_frame(run.log, std::string(c.signal_name) + ": the run ends at ");
        ASSERT_NE(last, 0u) << run.log;
        if (c.running.rfind("pause_", 0) == 0) {
            EXPECT_EQ(last, static_cast<unsigned long long>(made_up_pause::pause_frame));
        }
        expect_whole_hash_files(run, last);
    }
}

}  // namespace
