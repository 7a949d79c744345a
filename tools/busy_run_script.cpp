// Prints the script of the benchmarks' busy run on the made-up game: the
// long two-player run's first legs from power-on (by default stage 1, its
// wave and its boss, and bonus stage 1), up to the next leg's first frame.
// The legs' presses are placed from their first frames, which the build
// reads from its source tree (tests/kit/whole_game_first_frames.txt): a
// tool whose tree has moved or lost the file says so and prints nothing.
//
// Usage: busy_run_script [LEGS]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/kit/whole_game_first_frames.h"
#include "tests/kit/whole_game_script.h"

static bool asks_for_help(const char* argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

// A count of legs: digits only, from 1.
static bool is_count(const char* argument)
{
    return argument[0] >= '1' && argument[0] <= '9' && std::strspn(argument, "0123456789") == std::strlen(argument);
}

int main(int argc, char** argv)
{
    const bool help = argc == 2 && asks_for_help(argv[1]);
    if (help || argc > 2 || (argc == 2 && !is_count(argv[1]))) {
        std::fprintf(help ? stdout : stderr,
                     "usage: busy_run_script [LEGS]\n"
                     "Prints the script of the made-up game's two-player run through its first LEGS legs\n"
                     "(default 2: stage 1 and bonus stage 1; %zu in all), its presses placed from the legs'\n"
                     "first frames in %s.\n",
                     whole_game::leg_rows().size(), whole_game_first_frames_path());
        return help ? 0 : 2;
    }
    const FirstFramesRead read = read_whole_game_first_frames(whole_game_first_frames_path(), whole_game::leg_names());
    if (!read.problem.empty()) {
        std::fprintf(stderr,
                     "busy_run_script: the script needs the legs' first frames, which this build reads from its "
                     "source tree's tests/kit/whole_game_first_frames.txt: %s. Run the tool of a build of the "
                     "source tree as it lies now.\n",
                     read.problem.c_str());
        return 1;
    }
    const size_t count = argc == 2 ? std::strtoul(argv[1], nullptr, 10) : 2;
    const std::string script = whole_game::script_through(count);
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}
