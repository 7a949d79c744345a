// How runs of both programs end when they cannot go on or are told to stop,
// on the made-up game:
// - a frame that never ends (a script pokes the main loop's command read
//   pointer to FFFE in a game) stops the run with exit code 3 and its
//   message, on quorbles-arcade --fast and on a paced quorbles
//   --arcade-start;
// - SIGINT, SIGTERM or SIGHUP quits a run mid-play, and a paced one in the
//   pause menu, as closing the window does (exit code 0);
// - a signal in the first moments after SDL starts ends the run either by
//   the signal itself (before the program takes the signals) or as above,
//   never with exit code 0 and no word in the log;
// - a log and standard output whose reader has gone end no run;
// - every pause of a scripted run closes, by its later actions or, once
//   they are spent, as CONTINUE does, whatever shows the run (SDL's dummy
//   or offscreen video driver), and the run reaches its script's end;
// - the game options changed on the OPTIONS page are written to the
//   settings file when the run ends on the page, by its script's end or a
//   signal;
// - dump and state-save frames that the run never reached are said when it
//   ends;
// - a hash file that is a FIFO with no reader is said before the start
//   waits for one, where a signal still ends it;
// and every hash file is then whole: one line a frame, from the first frame
// to the one the log names, the last line ended.
// The programs run in the background (the signals at their default
// actions, as from a terminal) and are waited for with a bound that only a
// hang passes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/edition/made_up_pause_script.h"
#include "tests/edition/menu_roads.h"
#include "tests/kit/background_process.h"

using namespace made_up_runs;
using namespace background_process;

namespace {

// Far more than any of these runs needs, even under the sanitizers.
constexpr int hang_seconds = 120;

// Polls every `step_ms` until `done` holds or the process has ended; false
// after hang_seconds.
template <typename Done>
bool wait_until(pid_t pid, Done done, int step_ms = 20)
{
    for (int i = 0; i < hang_seconds * 1000 / step_ms; ++i) {
        if (done()) return true;
        if (has_ended(pid)) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
    }
    return false;
}

// The process's exit code; -1 when a signal's default action ended it,
// -2 when it still ran after hang_seconds (it is then killed).
int wait_for_end(pid_t pid)
{
    const int status = wait_for_status(pid, hang_seconds);
    if (status == -2) return -2;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    // Variables the runs' environment gets besides SDL's drivers
    // ("NAME=VALUE ", each ended by a space).
    std::string environment;
    // SDL's video driver for the runs.
    std::string video_driver = "dummy";
    // With `to_log` false the command leaves the standard output and error
    // where the start puts them.
    std::string command(bool edition_program, const std::string& script, const std::string& arguments,
                        bool to_log = true)
    {
        EXPECT_TRUE(write_text(temp / "run.txt", script));
        fs::create_directories(temp / "dumps");
        const std::string program = edition_program ? edition + "/quorbles" : arcade + "/quorbles-arcade";
        return "cd " + shell_quoted(temp.path.string()) +
               " && exec env " + environment + "SDL_VIDEODRIVER=" + video_driver + " SDL_AUDIODRIVER=dummy " +
               shell_quoted(program) +
               " --assets " + shell_quoted(made_up_pack()) +
               " --script run.txt --hashes h.txt --video-hashes v.txt --sound-hashes s.txt --video-dir dumps " +
               arguments + (to_log ? " > run.out 2> run.log" : "");
    }
    EndedRun read_run(int code)
    {
        EndedRun run;
        run.code = code;
        run.log = read_text(temp / "run.log");
        run.board = read_text(temp / "h.txt");
        run.video = read_text(temp / "v.txt");
        run.sound = read_text(temp / "s.txt");
        return run;
    }
    EndedRun finish(pid_t pid) { return read_run(wait_for_end(pid)); }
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

// A hash file holds one whole line for each frame from 1 to `last` (none
// for 0).
void expect_whole_lines(const std::string& text, unsigned long long last, const char* kind)
{
    SCOPED_TRACE(kind);
    if (last == 0) {
        EXPECT_EQ(text, "");
        return;
    }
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

// The edition's menus, from its first page to the character choice page,
// where the game may be paused from frame 110 on.
const std::string to_the_choice_page = "60 accept\n50 down\n60 down\n70 down\n80 accept\n90 down\n100 right\n";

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
    const std::string never_ends = "1000000 end\n";
    const Case cases[] = {
        {"quorbles-arcade --fast, mid-play", false, SIGINT, "SIGINT", play, "--fast --video-dump 300",
         "frame_300.bmp"},
        {"quorbles --arcade-start, paced", true, SIGTERM, "SIGTERM", play,
         "--arcade-start --wide off --video-dump 30", "frame_30.bmp"},
        {"quorbles paced, in the pause menu", true, SIGTERM, "SIGTERM", never_ends, "--actions actions.txt",
         "pause_110_1.bmp"},
        // A closed terminal or remote session ends the run as SIGTERM does.
        {"quorbles-arcade paced, hung up", false, SIGHUP, "SIGHUP", play, "--video-dump 30", "frame_30.bmp"},
        {"quorbles paced, in the pause menu, hung up", true, SIGHUP, "SIGHUP", never_ends, "--actions actions.txt",
         "pause_110_1.bmp"},
    };
    // A pause on the character choice page with a picture of the panel;
    // the paced menu takes an action a frame, and 1000 that do nothing
    // there hold it open for some 17 seconds.
    ASSERT_TRUE(write_text(temp / "actions.txt",
                           to_the_choice_page + "110 pause\n110 dump\n" + made_up_pause::idle_actions(110, 1000)));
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
            EXPECT_EQ(last, 110u);
        }
        expect_whole_hash_files(run, last);
    }
}


// A log (and standard output) whose reader is gone before a line is
// written: the run goes on to its script's end, its hash files whole. A
// hash file written to such a reader is said on the log, once, and ends
// the run with exit code 1, as any hash file that cannot be written.
TEST_F(RunEnd, AReaderThatIsGoneEndsNoRun)
{
    struct Case {
        const char* name;
        bool edition_program;
        std::string arguments;   // a shell redirection may end them
        int code;
    };
    const Case cases[] = {
        {"quorbles, its log and output", true, "--fast --video-dump 100", 0},
        {"quorbles-arcade, its log and output", false, "--fast --video-dump 100", 0},
        {"quorbles, its board hashes", true, "--fast --hashes /dev/stdout 2> run.log", 1},
        {"quorbles-arcade, its board hashes", false, "--fast --hashes /dev/stdout 2> run.log", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(temp / "run.log");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        fcntl(ends[1], F_SETFD, FD_CLOEXEC);
        close(ends[0]);
        const pid_t pid =
            start_in_background(command(c.edition_program, "200 end\n", c.arguments, false), ends[1], ends[1]);
        close(ends[1]);
        ASSERT_GT(pid, 0);
        const EndedRun run = finish(pid);
        EXPECT_EQ(run.code, c.code) << run.log;
        if (run.code != c.code) continue;
        if (c.code == 0) {
            // "200 end": the run quits after the host frame of frame 201.
            expect_whole_hash_files(run, 201);
        } else {
            const std::string said = "/dev/stdout cannot be written: Broken pipe\n";
            const size_t at = run.log.find(said);
            EXPECT_NE(at, std::string::npos) << run.log;
            EXPECT_EQ(run.log.find(said, at + 1), std::string::npos) << "said twice\n" << run.log;
        }
    }
}

// The first 200 ms after SDL has started (its log line "Game controllers:
// N mappings"), where the window, the board, the audio and the program's
// taking of the signals come; every 5 ms a run (10 ms under the
// sanitizers), the two programs in turn.
constexpr int first_moments_ms = 200;
constexpr int first_moment_step_ms = under_sanitizers ? 10 : 5;

bool sdl_has_started(const std::string& log)
{
    const std::string start = "Game controllers: ";
    for (size_t at = log.find(start); at != std::string::npos; at = log.find(start, at + 1)) {
        size_t digits = at + start.size();
        while (digits < log.size() && log[digits] >= '0' && log[digits] <= '9') ++digits;
        if (digits > at + start.size() && log.compare(digits, 10, " mappings\n") == 0) return true;
    }
    return false;
}

// A SIGTERM at any moment of the start ends the run one of the two ways
// docs/runtime.md gives: before the program takes the signals, by the
// signal itself (nothing logged, no hash line written); from then on,
// with exit code 0 after its log line, the hash files whole up to the
// frame it names (0 before the first frame). Never exit code 0 without
// that line: SDL handles no signal of its own, even with the environment's
// SDL_NO_SIGNAL_HANDLERS=0 asking it to.
TEST_F(RunEnd, ASignalInTheFirstMomentsEndsTheRunOneOfTheDocumentedWays)
{
    environment = "SDL_NO_SIGNAL_HANDLERS=0 ";
    const std::string never_ends = "1000000 end\n";
    for (int k = 0; k * first_moment_step_ms < first_moments_ms; ++k) {
        const bool edition_program = k % 2 == 0;
        const int after_ms = k * first_moment_step_ms;
        SCOPED_TRACE(std::string(edition_program ? "quorbles" : "quorbles-arcade") + ", " +
                     std::to_string(after_ms) + " ms after SDL started");
        for (const char* name : {"run.log", "h.txt", "v.txt", "s.txt"}) fs::remove(temp / name);
        const pid_t pid = start_in_background(command(edition_program, never_ends, "--fast"));
        ASSERT_GT(pid, 0);
        const bool started = wait_until(pid, [&] { return sdl_has_started(read_text(temp / "run.log")); }, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
        kill(pid, SIGTERM);
        const int status = wait_for_status(pid, hang_seconds);
        const EndedRun run = read_run(status);
        ASSERT_TRUE(started) << run.log;
        ASSERT_NE(status, -2) << "the run did not end\n" << run.log;
        const size_t line = run.log.find("SIGTERM: the run ends at frame ");
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
            EXPECT_EQ(line, std::string::npos) << run.log;
            expect_whole_hash_files(run, 0);
        } else {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << run.log;
            ASSERT_NE(line, std::string::npos) << "exit code 0 without a word in the log\n" << run.log;
            expect_whole_hash_files(run, logged_frame(run.log, "SIGTERM: the run ends at "));
        }
    }
}

// The edition's menus on the made-up game (to the character choice page,
// where a pause is allowed), or only a start and an accept; then pauses:
// closed by later actions (a back, CONTINUE), with pictures of the panel,
// or left open when the actions are spent, the minimal case a pause as the
// last entry. In a scripted run (here a --fast one under SDL's dummy video
// driver) the pause menu takes the actions that follow the pause, in
// order, until one closes it; once they are spent it closes as CONTINUE
// does, saying so once on the log. The actions it leaves play
// at their own frames, and the run reaches its script's end ("300 end":
// 301 frames, exit code 0). The board never moves while the menu is open,
// so every hash line is the run's without the pauses.
TEST_F(RunEnd, EveryPauseOfAHeadlessFastRunClosesAndTheRunReachesItsEnd)
{
    const std::string& menus = to_the_choice_page;
    const std::string start = "68 start\n88 accept\n";
    struct Case {
        const char* name;
        std::string played;    // the actions of the run without the pauses
        std::string pauses;    // the actions added for the paused run
        const char* left_open;   // the frame of the pause that the spent actions close, or none
        std::vector<std::string> dumps;
    };
    const Case cases[] = {
        {"closed by a back at frame 120", menus, "110 pause\n120 back\n", nullptr, {}},
        {"two pauses with their pictures, the second closed by CONTINUE", menus,
         "110 pause\n115 dump\n120 back\n150 pause\n150 down\n160 up\n170 dump\n180 accept\n", nullptr,
         {"pause_110_1.bmp", "pause_150_1.bmp"}},
        {"a pause as the last action", start, "98 pause\n", "98", {}},
        {"a pause on the choice page as the last action", menus, "110 pause\n", "110", {}},
        {"the cursor moved to LOAD STATE, a picture, then nothing", menus, "110 pause\n115 down\n117 down\n120 dump\n",
         "110", {"pause_110_1.bmp"}},
        {"one pause closed by a back, a second left open", menus, "110 pause\n120 back\n150 pause\n150 down\n",
         "150", {}},
    };
    const std::string script = "300 end\n";
    const std::string open_line = "no action is left; it closes as CONTINUE does\n";
    std::map<std::string, EndedRun> unpaused_runs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!unpaused_runs.count(c.played)) {
            ASSERT_TRUE(write_text(temp / "actions.txt", c.played));
            unpaused_runs[c.played] = finish(start_in_background(command(true, script, "--fast --actions actions.txt")));
        }
        const EndedRun& unpaused = unpaused_runs[c.played];
        ASSERT_EQ(unpaused.code, 0) << unpaused.log;
        expect_whole_hash_files(unpaused, 301);
        fs::remove_all(temp / "dumps");
        ASSERT_TRUE(write_text(temp / "actions.txt", c.played + c.pauses));
        const pid_t pid = start_in_background(command(true, script, "--fast --actions actions.txt"));
        ASSERT_GT(pid, 0);
        const EndedRun run = finish(pid);
        ASSERT_EQ(run.code, 0) << run.log;
        EXPECT_EQ(run.board, unpaused.board);
        EXPECT_EQ(run.video, unpaused.video);
        EXPECT_EQ(run.sound, unpaused.sound);
        int lines = 0;
        for (size_t at = run.log.find(open_line); at != std::string::npos; at = run.log.find(open_line, at + 1))
            ++lines;
        EXPECT_EQ(lines, c.left_open ? 1 : 0) << run.log;
        if (c.left_open) {
            EXPECT_NE(run.log.find("Pause menu at frame " + std::string(c.left_open) + ": " + open_line),
                      std::string::npos)
                << run.log;
        }
        for (const std::string& dump : c.dumps) EXPECT_TRUE(fs::exists(fs::path(temp / "dumps") / dump)) << dump;
    }
}

// The minimal pause of a scripted run, a start, an accept and a pause as
// its last action, under SDL's offscreen video driver: headless as the
// dummy one, but another driver. The menu closes once the actions are
// spent, with its log line, and the run ends at its script's end ("300
// end": 301 frames, exit code 0) with every hash line of the run without
// the pause.
TEST_F(RunEnd, AScriptedRunsPauseClosesUnderTheOffscreenDriverToo)
{
    video_driver = "offscreen";
    // Its GL libraries keep allocations past SDL_Quit, as the X11 ones do:
    // under the sanitizers the run is checked for everything but leaks.
    environment = "ASAN_OPTIONS=detect_leaks=0 ";
    const std::string start = "68 start\n88 accept\n";
    ASSERT_TRUE(write_text(temp / "actions.txt", start));
    const EndedRun unpaused = finish(start_in_background(command(true, "300 end\n", "--fast --actions actions.txt")));
    if (unpaused.code != 0 && unpaused.log.find("The window cannot be opened") != std::string::npos)
        GTEST_SKIP() << "SDL's offscreen video driver does not start here: " << unpaused.log;
    ASSERT_EQ(unpaused.code, 0) << unpaused.log;
    ASSERT_TRUE(write_text(temp / "actions.txt", start + "98 pause\n"));
    const EndedRun paused = finish(start_in_background(command(true, "300 end\n", "--fast --actions actions.txt")));
    ASSERT_EQ(paused.code, 0) << "-2: the run did not end\n" << paused.log;
    EXPECT_NE(paused.log.find("Pause menu at frame 98: no action is left; it closes as CONTINUE does\n"),
              std::string::npos)
        << paused.log;
    expect_whole_hash_files(paused, 301);
    EXPECT_EQ(paused.board, unpaused.board);
    EXPECT_EQ(paused.video, unpaused.video);
    EXPECT_EQ(paused.sound, unpaused.sound);
}

// LIVES changed on OPTIONS (two downs from CONTROLS, a right: 3, the file's
// 2 before) and the run ended there, by its script's end or by SIGTERM as a
// closed window ends it: the change is applied and written as the
// settings' other changes are, and the settings file (--settings, which a
// scripted run reads and writes) holds it for the next start.
TEST_F(RunEnd, AnOptionChangedOnTheOptionsPageIsWrittenWhenTheRunEndsThere)
{
    const std::string on_options = to_options + "180 press down1 4\n190 press down1 4\n200 press right1 4\n";
    struct Case {
        const char* name;
        std::string script;
        bool signal;
    };
    const Case cases[] = {
        {"the script's end", on_options + "260 end\n", false},
        {"SIGTERM", on_options + "1000000 end\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp / "dumps");
        ASSERT_TRUE(write_text(temp / "quorbles.ini", "lives=2\n"));
        const pid_t pid = start_in_background(
            command(true, c.script, "--fast --wide off --settings quorbles.ini --video-dump 250"));
        ASSERT_GT(pid, 0);
        bool reached = true;
        if (c.signal) {
            reached = wait_until(pid, [&] { return fs::exists(temp / "dumps/frame_250.bmp"); });
            if (reached) kill(pid, SIGTERM);
        }
        const EndedRun run = finish(pid);
        ASSERT_TRUE(reached) << run.log;
        ASSERT_EQ(run.code, 0) << run.log;
        if (c.signal) {
            EXPECT_NE(logged_frame(run.log, "SIGTERM: the run ends at "), 0u) << run.log;
        }
        const std::vector<std::string> state = text_lines(read_text(temp / "run.out"));
        ASSERT_EQ(state.size(), 1u);
        EXPECT_EQ(state_field(state[0], "page"), "options") << state[0];
        const std::string written = read_text(temp / "quorbles.ini");
        EXPECT_NE(written.find("\nlives=3\n"), std::string::npos) << written;
    }
}

// Dump frames and a --state-save frame that the run never reaches are said
// on the log when it ends, whether by its script's end, by a signal or by
// an error (a dump that cannot be written); the frames it reached are not.
TEST_F(RunEnd, FramesTheRunNeverReachedAreSaidAtItsEnd)
{
    struct Case {
        const char* name;
        bool edition_program;
        std::string script;
        std::string arguments;
        bool signal;   // SIGTERM once frame_30.bmp is there
        std::vector<std::string> said;
        bool dump_blocked = false;   // a folder stands at dumps/frame_2.bmp
        int code = 0;
    };
    const std::string dump_900 = "The run ended before frame 900: --video-dump wrote no picture of it.\n";
    const std::string save_800 = "The run ended before frame 800: --state-save saved no state.\n";
    const Case cases[] = {
        {"quorbles, the script's end", true, "3 end\n",
         "--fast --video-dump 2 900 --state game.state --state-save 800", false, {dump_900, save_800}},
        {"quorbles-arcade, the script's end", false, "3 end\n", "--fast --video-dump 2 900", false, {dump_900}},
        {"quorbles, SIGTERM", true, "1000000 end\n",
         "--wide off --video-dump 30 900000 --state game.state --state-save 800000", true,
         {"The run ended before frame 900000: --video-dump wrote no picture of it.\n",
          "The run ended before frame 800000: --state-save saved no state.\n"}},
        {"quorbles-arcade, SIGTERM", false, "1000000 end\n", "--video-dump 30 900000", true,
         {"The run ended before frame 900000: --video-dump wrote no picture of it.\n"}},
        // Frame 2's dump cannot be written: the run ends there, with exit
        // code 1; its frame was reached, 900 and 800 were not.
        {"quorbles, a dump that cannot be written", true, "100 end\n",
         "--fast --video-dump 2 900 --state game.state --state-save 800", false, {dump_900, save_800}, true, 1},
        {"quorbles-arcade, a dump that cannot be written", false, "100 end\n", "--fast --video-dump 2 900", false,
         {dump_900}, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(temp / "dumps");
        fs::remove(temp / "game.state");
        const std::string line = command(c.edition_program, c.script, c.arguments);
        if (c.dump_blocked) fs::create_directories(temp / "dumps/frame_2.bmp");
        const pid_t pid = start_in_background(line);
        ASSERT_GT(pid, 0);
        bool reached = true;
        if (c.signal) {
            reached = wait_until(pid, [&] { return fs::exists(temp / "dumps/frame_30.bmp"); });
            if (reached) kill(pid, SIGTERM);
        }
        const EndedRun run = finish(pid);
        ASSERT_TRUE(reached) << run.log;
        ASSERT_EQ(run.code, c.code) << run.log;
        if (c.dump_blocked) {
            EXPECT_NE(run.log.find("frame_2.bmp cannot be written: "), std::string::npos) << run.log;
        }
        for (const std::string& said : c.said) {
            EXPECT_NE(run.log.find(said), std::string::npos) << run.log;
        }
        size_t lines = 0;
        for (size_t at = run.log.find("The run ended before frame "); at != std::string::npos;
             at = run.log.find("The run ended before frame ", at + 1))
            ++lines;
        EXPECT_EQ(lines, c.said.size()) << run.log;
        EXPECT_FALSE(fs::exists(temp / "game.state"));
    }
}

// A hash file that is a FIFO no reader has open: the start says on the log
// that it waits for a reader of it before it waits. A signal ends the start
// there, said on the log with exit code 1, and a reader that comes lets the
// run go on to its end, the FIFO's lines whole.
TEST_F(RunEnd, AHashFifoWithNoReaderIsSaidBeforeTheStartWaits)
{
    const std::string fifo = temp / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string waiting = "waiting for a reader of fifo\n";
    for (const bool edition_program : {true, false}) {
        for (const bool reader_comes : {false, true}) {
            SCOPED_TRACE(std::string(edition_program ? "quorbles" : "quorbles-arcade") +
                         (reader_comes ? ", a reader comes" : ", SIGTERM"));
            fs::remove(temp / "run.log");
            // The later --hashes is the one written: the FIFO.
            const pid_t pid = start_in_background(command(edition_program, "3 end\n", "--fast --hashes fifo"));
            ASSERT_GT(pid, 0);
            const bool said = wait_until(pid, [&] { return read_text(temp / "run.log").find(waiting) != std::string::npos; });
            std::string lines;
            if (!said || !reader_comes) kill(pid, SIGTERM);
            if (said && reader_comes) {
                const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
                EXPECT_GE(reader, 0);
                // Until the writer closes it at the run's end.
                for (int i = 0; reader >= 0 && i < hang_seconds * 100; ++i) {
                    char buffer[4096];
                    const ssize_t got = read(reader, buffer, sizeof buffer);
                    if (got == 0) break;
                    if (got > 0) lines.append(buffer, static_cast<size_t>(got));
                    else std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                if (reader >= 0) close(reader);
            }
            const int status = wait_for_status(pid, hang_seconds);
            const std::string log = read_text(temp / "run.log");
            ASSERT_TRUE(said) << log;
            ASSERT_NE(status, -2) << "the run did not end\n" << log;
            EXPECT_EQ(log.rfind(waiting, 0), 0u) << "the start's first line\n" << log;
            if (reader_comes) {
                ASSERT_TRUE(WIFEXITED(status)) << log;
                EXPECT_EQ(WEXITSTATUS(status), 0) << log;
                // "3 end": the run quits after the host frame of frame 4.
                expect_whole_lines(lines, 4, "the FIFO's");
            } else {
                ASSERT_TRUE(WIFEXITED(status)) << log;
                EXPECT_EQ(WEXITSTATUS(status), 1);
                EXPECT_EQ(log, waiting + "SIGTERM: the start ends before the run\n");
            }
        }
    }
}

// A hash file that no open can take at once and that is no FIFO (a socket
// file; /dev/tty for a run without a controlling terminal) waits for
// nothing: the start ends at once with the output's own reason, and no word
// of a reader.
TEST_F(RunEnd, AHashOutputThatIsNoFifoAndCannotBeOpenedWaitsForNothing)
{
    const std::string socket_path = temp / "socket";
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const struct {
        const char* output;
        const char* reason;
    } outputs[] = {
        {"socket", "No such device or address"},
        {"/dev/tty", "No such device or address"},
    };
    for (const auto& o : outputs)
        for (const bool edition_program : {true, false}) {
            SCOPED_TRACE(std::string(edition_program ? "quorbles " : "quorbles-arcade ") + o.output);
            fs::remove(temp / "run.log");
            // setsid: the run has no controlling terminal.
            std::string line = command(edition_program, "3 end\n", std::string("--fast --hashes ") + o.output);
            const size_t exec = line.find("exec env ");
            ASSERT_NE(exec, std::string::npos);
            line.replace(exec, 5, "exec setsid ");
            const pid_t pid = start_in_background(line);
            ASSERT_GT(pid, 0);
            const int code = wait_for_end(pid);
            const std::string log = read_text(temp / "run.log");
            EXPECT_EQ(code, 1) << log;
            EXPECT_EQ(log, std::string(o.output) + " cannot be written: " + o.reason + "\n");
        }
    close(listening);
}

}  // namespace
