// Finds the first frames of the whole game's legs (whole_game_script.h) on
// the made-up game as it is now: plays the two-player script in this
// process, as the whole game's test has quorbles play it (the arcade game,
// --arcade-start), and, leg by leg in order, takes the first frame after the
// leg before whose counters (game mode, mode phase, game step) are the
// leg's; from then on that leg's presses are placed from the frame found.
// Until a leg is found, it and the legs after it are placed --most-frames
// apart, past any frame where the leg can start, so that the presses before
// its start are the finished script's. It prints the frames found beside
// those that the tests read (whole_game_first_frames.txt), plays the
// script with the frames found once more to check that every leg starts
// there (the frame before showing other counters), and with --write
// writes them to the given file as a first frames file.
//
// The search needs no first frames to start from: a leg just added to the
// script, missing from the file, is found like the others.
//
// Usage: whole_game_leg_finder [--most-frames N] [--write FILE]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/host_options.h"
#include "runtime/host/input_script.h"
#include "tests/kit/kept_references.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/whole_game_first_frames.h"
#include "tests/kit/whole_game_script.h"

namespace {

using whole_game::Leg;

constexpr int default_most_frames = 20000;

// The counters that tell the legs apart, and those the whole game's test
// checks beside them, as the board shows them now.
struct Counters {
    int game_mode, mode_phase, game_step, step_phase, playing;
};

Counters counters_now()
{
    return {ram_byte(ram::game_mode), ram_byte(ram::mode_phase), ram_byte(ram::game_step), ram_byte(ram::step_phase),
            ram_byte(ram::playing)};
}

bool leg_shows(const Leg& leg, const Counters& now)
{
    return now.game_mode == leg.game_mode && now.mode_phase == leg.mode_phase && now.game_step == leg.game_step;
}

std::string counters_text(const Counters& now)
{
    char text[96];
    std::snprintf(text, sizeof text, "game_mode %d mode_phase %d game_step %d step_phase %d playing %02X", now.game_mode,
                  now.mode_phase, now.game_step, now.step_phase, now.playing);
    return text;
}

// The run's options: quorbles as the arcade game, no pictures composed
// (the counters are the board's).
EditionRunOptions arcade_game()
{
    EditionRunOptions options;
    options.arcade_start = true;
    options.video_hashes = false;
    return options;
}

// A script of its own from `text`, taking over from the running one at
// `frame` (none of its events applied yet): the presses and holds the
// running one made are the new one's, which the same events before
// `frame` would have made.
bool take_over_script(const std::string& text, uint64_t frame)
{
    char error[script_error_size] = {};
    Script* next = script_load_text("finder.script", text.c_str(), text.size(), error, sizeof error);
    if (!next) {
        std::fprintf(stderr, "whole_game_leg_finder: the script does not load: %s\n", error);
        return false;
    }
    script_take_over(next, host_options.active_script, frame);
    script_free(host_options.active_script);
    host_options.active_script = next;
    return true;
}

struct Search {
    std::vector<int> first;   // the frames found, then the places of the legs not found yet
    size_t found = 0;
    int most_frames = default_most_frames;
    bool failed = false;
    std::string message;
};

// The legs from `from` on placed most_frames apart after `after`.
void place_unfound(Search& search, size_t from, int after)
{
    for (size_t k = from; k < search.first.size(); ++k) search.first[k] = after + search.most_frames * int(k + 1 - from);
}

// Each host frame: the next leg's first frame when the board shows its
// counters; then the script with it, taken over from this frame on.
void search_frame(Search& search)
{
    const std::vector<Leg>& legs = whole_game::leg_rows();
    const int frame = int(board.board_frame);
    const Counters now = counters_now();
    const Leg& leg = legs[search.found];
    const bool after_the_last = search.found == 0 || frame > search.first[search.found - 1];
    if (after_the_last && leg_shows(leg, now)) {
        search.first[search.found] = frame;
        place_unfound(search, search.found + 1, frame);
        ++search.found;
        std::printf("  %-20s %6d\n", leg.name, frame);
        std::fflush(stdout);
        if (search.found == legs.size()) leave_program(program_leave_exit, 0);
        if (!take_over_script(whole_game::script_through(legs.size(), search.first), board.board_frame)) {
            search.failed = true;
            leave_program(program_leave_exit, 1);
        }
        return;
    }
    if (frame >= search.first[search.found]) {
        search.failed = true;
        search.message = std::string(leg.name) + " not reached by frame " + std::to_string(frame) + " (--most-frames " +
                         std::to_string(search.most_frames) + " after the leg before): the run sat in " + counters_text(now);
        leave_program(program_leave_exit, 1);
    }
}

// The frames found, each leg's start checked on a run of the finished
// script: the leg's counters at its first frame (with the step phase and
// the players the table names), others at the frame before.
bool check_frames(const std::vector<int>& first)
{
    const std::vector<Leg>& legs = whole_game::leg_rows();
    std::vector<std::string> faults;
    size_t at = 0;
    const auto check = [&] {
        const int frame = int(board.board_frame);
        while (at < legs.size() && first[at] < frame) ++at;
        if (at == legs.size()) return;
        const Leg& leg = legs[at];
        const Counters now = counters_now();
        char playing[4];
        std::snprintf(playing, sizeof playing, "%02X", now.playing);
        if (frame == first[at] - 1 && leg_shows(leg, now))
            faults.push_back(std::string(leg.name) + ": frame " + std::to_string(frame) + ", before its first, already shows its counters");
        if (frame == first[at] &&
            (!leg_shows(leg, now) || (leg.step_phase >= 0 && now.step_phase != leg.step_phase) || leg.playing != std::string(playing)))
            faults.push_back(std::string(leg.name) + ": frame " + std::to_string(frame) + " shows " + counters_text(now));
    };
    const MadeUpEditionRun run =
        run_made_up_edition(arcade_game(), uint64_t(whole_game::last_frame(first)), whole_game::script_through(legs.size(), first), check);
    if (run.exit_code != 0) faults.push_back("the run ended with exit code " + std::to_string(run.exit_code));
    for (const std::string& fault : faults) std::fprintf(stderr, "whole_game_leg_finder: %s\n", fault.c_str());
    return faults.empty();
}

// The first frames that the tests read, one a leg, for the comparison;
// none (with why) when that file does not give them.
std::vector<int> frames_the_tests_read()
{
    const FirstFramesRead read = read_whole_game_first_frames(whole_game_first_frames_path(), whole_game::leg_names());
    if (read.problem.empty()) return read.frames;
    std::printf("The tests' first frames cannot be compared: %s\n", read.problem.c_str());
    return {};
}

bool asks_for_help(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// A count of frames: digits only, from 1, at most 7 of them.
bool is_frames(const char* argument)
{
    const size_t length = std::strlen(argument);
    return argument[0] >= '1' && argument[0] <= '9' && length <= 7 && std::strspn(argument, "0123456789") == length;
}

int usage(bool help)
{
    std::fprintf(help ? stdout : stderr,
                 "usage: whole_game_leg_finder [--most-frames N] [--write FILE]\n"
                 "Plays the made-up game's two-player whole-game script in this process and finds each leg's\n"
                 "first frame in order, placing the leg's presses from it; prints the frames found beside\n"
                 "those the tests read, checks them on a second run and, with --write, writes them to FILE\n"
                 "(the tests read %s). A leg not reached within N frames of the one\n"
                 "before (default %d) stops the search.\n",
                 whole_game_first_frames_path(), default_most_frames);
    return help ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    Search search;
    const char* write_path = nullptr;
    for (int k = 1; k < argc; ++k) {
        if (asks_for_help(argv[k])) return usage(true);
    }
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--most-frames") == 0 && k + 1 < argc && is_frames(argv[k + 1])) {
            search.most_frames = std::atoi(argv[++k]);
        } else if (std::strcmp(argv[k], "--write") == 0 && k + 1 < argc && argv[k + 1][0] != '\0' && argv[k + 1][0] != '-') {
            write_path = argv[++k];
        } else {
            return usage(false);
        }
    }

    // The runs here are a developer's measure, no test's: no kept
    // reference is made from them or checks them.
    made_up_run_made = [](const RunHashLines&) {};
    const std::vector<Leg>& legs = whole_game::leg_rows();
    search.first.assign(legs.size(), 0);
    place_unfound(search, 0, 0);
    std::printf("The legs' first frames:\n");
    const MadeUpEditionRun run = run_made_up_edition(arcade_game(), UINT64_MAX, whole_game::script_through(legs.size(), search.first),
                                                     [&search] { search_frame(search); });
    if (search.failed || search.found < legs.size()) {
        std::fprintf(stderr, "whole_game_leg_finder: %s\n",
                     !search.message.empty() ? search.message.c_str()
                                             : ("the run ended (exit code " + std::to_string(run.exit_code) + ") before " +
                                                legs[search.found].name + "'s first frame").c_str());
        return 1;
    }

    const std::vector<int> read = frames_the_tests_read();
    int moved = 0;
    std::printf("\n%-22s %8s %8s %8s\n", "leg", "found", "tests'", "moved");
    for (size_t k = 0; k < legs.size(); ++k) {
        if (read.empty()) {
            std::printf("%-22s %8d %8s %8s\n", legs[k].name, search.first[k], "-", "-");
            continue;
        }
        const int difference = search.first[k] - read[k];
        if (difference != 0) ++moved;
        std::printf("%-22s %8d %8d %+8d\n", legs[k].name, search.first[k], read[k], difference);
    }
    if (!read.empty())
        std::printf("%s\n", moved ? (std::to_string(moved) + " legs start elsewhere than the tests' first frames say.").c_str()
                                  : "Every leg starts where the tests' first frames say.");
    if (!check_frames(search.first)) {
        std::fprintf(stderr, "whole_game_leg_finder: the script with the frames found does not start every leg there\n");
        return 1;
    }
    std::printf("Checked: the script with these frames starts every leg at its frame.\n");
    if (write_path) {
        std::string problem;
        if (!write_whole_game_first_frames(write_path, whole_game::leg_names(), search.first, &problem)) {
            std::fprintf(stderr, "whole_game_leg_finder: %s\n", problem.c_str());
            return 1;
        }
        std::printf("Wrote the legs' first frames to %s.\n", write_path);
    }
    return 0;
}
