// Writes the made-up game's data for runs without the player's ROM set:
// make_made_up_set FOLDER writes FOLDER/rom (the fourteen files) and
// FOLDER/quorbles.assets (the pack).
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/kit/made_up_game.h"

int main(int argc, char** argv)
{
    // An option is never taken for a folder: "--help" once made a folder
    // of that name.
    const bool asks_help = argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h");
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(asks_help ? stdout : stderr, "Usage: make_made_up_set FOLDER\n");
        return asks_help ? 0 : 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder + "/rom", error);
    if (error) {
        std::fprintf(stderr, "%s/rom cannot be made: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    const char* problem = write_made_up_rom_set(folder + "/rom");
    if (!problem) problem = write_made_up_assets_pack(folder + "/quorbles.assets");
    if (problem) {
        std::fprintf(stderr, "%s\n", problem);
        return 1;
    }
    return 0;
}
