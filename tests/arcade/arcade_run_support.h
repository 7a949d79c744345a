// Shared by the tests that run quorbles-arcade: a fresh folder with a copy
// of the program, an assets pack of the made-up game (or one built from the
// random stand-in ROM set) once per test program, and runs under SDL's dummy
// drivers.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runtime/assets/assets_build.h"
#include "runtime/assets/assets_find.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/made_up_game.h"

namespace arcade_support {

using assets_support::read_file;
using assets_support::read_text;
using assets_support::run_shell;
using assets_support::shell_quoted;
using assets_support::TempFolder;
namespace fs = std::filesystem;

// The pack of the stand-in set, built once into its own folder.
inline const std::string& stand_in_pack()
{
    static TempFolder folder;
    static std::string pack;
    if (pack.empty()) {
        const std::string set = folder / "set";
        assets_support::write_set_files(set);
        char message[rom_set_message_max] = "";
        const std::string path = folder / "quorbles.assets";
        if (build_assets_from_rom_set(set.c_str(), path.c_str(), message, sizeof message)) pack = path;
        else ADD_FAILURE() << message;
    }
    return pack;
}

// The lines of a text.
inline std::vector<std::string> text_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The value after "key " in a state line, up to the next ',' or ';'.
inline std::string state_field(const std::string& line, const std::string& key)
{
    const size_t at = line.find(key + " ");
    if (at == std::string::npos) return "";
    const size_t from = at + key.size() + 1;
    return line.substr(from, line.find_first_of(",;", from) - from);
}

// The width of a frame dump: 320, or up to 496 with the wide-screen sides.
inline int dump_width(const std::vector<uint8_t>& bmp)
{
    return bmp.size() < 54 ? 0 : int(bmp[18] | bmp[19] << 8);
}

// The 24-bit colour of the pixel at (x, y) of a frame dump (224 rows).
inline uint32_t dump_pixel(const std::vector<uint8_t>& bmp, int x, int y)
{
    const size_t row = (3 * size_t(dump_width(bmp)) + 3) & ~size_t(3);
    const size_t at = 54 + size_t(223 - y) * row + size_t(3 * x);
    return uint32_t(bmp[at + 2]) << 16 | uint32_t(bmp[at + 1]) << 8 | bmp[at];
}

// The made-up game's pack, once into the process's own folder
// (place_made_up_pack).
inline const std::string& made_up_pack()
{
    static TempFolder folder;
    static std::string pack;
    if (pack.empty()) {
        const std::string path = folder / "quorbles.assets";
        if (const char* problem = assets_support::place_made_up_pack(path))
            ADD_FAILURE() << problem;
        else
            pack = path;
    }
    return pack;
}

// A program folder with a copy of quorbles-arcade.
inline std::string arcade_program_folder(const TempFolder& temp)
{
    const std::string folder = temp / "program";
    fs::create_directories(folder);
    fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "quorbles-arcade", fs::path(folder) / "quorbles-arcade",
                  fs::copy_options::overwrite_existing);
    return folder;
}

using ArcadeRun = assets_support::ProgramRun;

// Runs the copy with the arguments (quoted by the caller), from the test's
// folder, with the given environment before it ("" none).
inline ArcadeRun run_arcade(const TempFolder& temp, const std::string& program_folder, const std::string& arguments,
                            const std::string& environment = "SDL_VIDEODRIVER=dummy")
{
    return assets_support::run_in_test_folder(temp, program_folder + "/quorbles-arcade", arguments, environment);
}

inline bool write_text(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return bool(file);
}

}  // namespace arcade_support
