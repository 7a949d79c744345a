// Prints the script of the benchmarks' busy run on the made-up game: the
// long two-player run's first legs from power-on (by default stage 1, its
// wave and its boss, and bonus stage 1), up to the next leg's first frame.
//
// Usage: busy_run_script [LEGS]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/arcade/whole_game_script.h"

int main(int argc, char** argv)
{
    size_t count = 2;
    if (argc > 2 || (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || argv[1][0] < '1' || argv[1][0] > '9' ||
                                   std::strspn(argv[1], "0123456789") != std::strlen(argv[1])))) {
        std::fprintf(argc == 2 && std::strcmp(argv[1], "--help") == 0 ? stdout : stderr,
                     "Usage: busy_run_script [LEGS]\n"
                     "Prints the script of the made-up game's two-player run through its first LEGS legs\n"
                     "(default 2: stage 1 and bonus stage 1; %zu in all).\n",
                     whole_game::legs().size());
        return argc == 2 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    if (argc == 2) count = std::strtoul(argv[1], nullptr, 10);
    const std::string script = whole_game::script_through(count);
    std::fwrite(script.data(), 1, script.size(), stdout);
    return 0;
}
