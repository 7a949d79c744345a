// Writes the made-up game's data for runs without the player's ROM set:
// make_made_up_set FOLDER writes FOLDER/rom (the fourteen files) and
// FOLDER/quorbles.assets (the pack), and says so in one line that names
// both.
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
    // The folder's own separator at its end is not doubled.
    const std::filesystem::path folder = argv[1];
    const std::string rom = (folder / "rom").string();
    const std::string pack = (folder / "quorbles.assets").string();
    std::error_code error;
    std::filesystem::create_directories(rom, error);
    if (error) {
        std::fprintf(stderr, "%s cannot be made: %s\n", rom.c_str(), error.message().c_str());
        return 1;
    }
    const char* problem = write_made_up_rom_set(rom);
    if (!problem) problem = write_made_up_assets_pack(pack);
    if (problem) {
        std::fprintf(stderr, "%s\n", problem);
        return 1;
    }
    std::printf("The made-up game written: the ROM set %s and the assets pack %s\n", rom.c_str(), pack.c_str());
    return 0;
}
