#include <cstring>

#include "runtime/src/host_stand_in.h"
#include "runtime/src/program_exit.h"

// A minimal reading of the three options that concern the assets: --game
// ROMSET (or --game=ROMSET), --assets FOLDER|PACK and --prepare. The full
// option parser of the start-up replaces this reading when it is built;
// until then any other argument ends the program with the usage line.
static bool read_assets_options(int argc, char** argv, HostAssetsOptions* options)
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--prepare") == 0) {
            options->prepare = true;
        } else if (std::strcmp(argument, "--game") == 0 && i + 1 < argc) {
            options->game = argv[++i];
        } else if (std::strncmp(argument, "--game=", 7) == 0 && argument[7]) {
            options->game = argument + 7;
        } else if (std::strcmp(argument, "--assets") == 0 && i + 1 < argc) {
            options->assets = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    HostAssetsOptions options = {nullptr, nullptr, false, nullptr};
    if (!read_assets_options(argc, argv, &options)) {
        log_printf("Usage: \"The Quorbles Vexton Edition\" [--game ROMSET] [--prepare] [--assets FOLDER|PACK]\n");
        return 1;
    }
    return run_host_stand_in("The Quorbles Vexton Edition", &options);
}
