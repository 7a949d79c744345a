// Shared by the tests that run both programs on the made-up game: the lines
// of a run's hash files and state lines, a run with a script of its own, the
// frame dumps kept in the build folder (made_up_runs/) as evidence, the
// colours of a dump, the work RAM of a saved state, the first frame where
// two runs' lines part, and (from sanitizer_build.h) whether the build runs
// under the sanitizers.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "runtime/board/fnv.h"
#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/data_layout.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/made_up_presses.h"
#include "tests/kit/object_coverage.h"
#include "tests/kit/sanitizer_build.h"

namespace made_up_runs {

using namespace arcade_support;

// The hash files of one run and what it printed.
struct Lines {
    int code = -1;
    std::string log;
    std::vector<std::string> state;   // the dumps' state lines, one a frame
    std::string board, video, sound;
};

// One scripted run of either program from `temp`: the script's text is
// written to `script_name`, the three hash files are read back; the edition
// runs as the arcade game (scripted coins and starts reach the ports:
// --arcade-start) on its default settings, which the made-up EEPROM holds
// already (so its option mirror leaves the board as the arcade's), and dumps the frames listed into temp/dumps (its state
// lines come with them). `extra` arguments go to the edition only, and so
// does `wide`, the wide-screen option ("" none).
inline Lines run_scripted(const TempFolder& temp, bool edition_program, const std::string& program_folder,
                          const std::string& pack, const std::string& script_name, const std::string& script,
                          const std::vector<int>& dumps, const std::string& extra = "",
                          const std::string& wide = "--wide off")
{
    EXPECT_TRUE(write_text(temp / script_name, script));
    std::string arguments = "--assets " + shell_quoted(pack) + " --script " + script_name +
                            " --fast --hashes h.txt --video-hashes v.txt --sound-hashes s.txt";
    Lines lines;
    if (edition_program) {
        fs::create_directories(temp / "dumps");
        arguments += " --arcade-start " + wide + " --video-dir dumps " + extra;
        if (!dumps.empty()) arguments += " --video-dump";
        for (int frame : dumps) arguments += " " + std::to_string(frame);
        const assets_support::ProgramRun r = assets_support::run_program(temp, program_folder, arguments);
        lines.code = r.code;
        lines.log = r.log;
        lines.state = text_lines(r.out);
    } else {
        const ArcadeRun r = run_arcade(temp, program_folder, arguments);
        lines.code = r.code;
        lines.log = r.log;
    }
    lines.board = read_text(temp / "h.txt");
    lines.video = read_text(temp / "v.txt");
    lines.sound = read_text(temp / "s.txt");
    return lines;
}

// A set's run in this process on quorbles as the arcade game
// (--arcade-start): `pack` from power-on to `last_frame` with `script`,
// the object walkers' work noted into `coverage` and `each_frame` called
// at the start of every host frame (the frame's game logic done). The test
// fails when the run ends early or the coverage lacks an entry of
// `expected` (each named, with the listing).
inline MadeUpEditionRun run_watched_arcade_start(const std::string& pack, int last_frame, const std::string& script,
                                                 ObjectCoverage& coverage, const std::vector<ExpectedCoverage>& expected,
                                                 const std::function<void()>& each_frame)
{
    EditionRunOptions options;
    options.pack = pack;
    options.arcade_start = true;
    const MadeUpEditionRun run = run_made_up_edition(options, uint64_t(last_frame), script, [&] {
        watch_object_walks(&coverage);
        each_frame();
    });
    watch_object_walks(nullptr);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.frames, uint64_t(last_frame));
    std::string missing;
    for (const std::string& line : missing_coverage(coverage, expected)) missing += "\n  " + line;
    EXPECT_TRUE(missing.empty()) << "The run did not give:" << missing << "\n" << coverage_listing(coverage);
    return run;
}

// A pack written into `folder` as its quorbles.assets: the path, or "" with
// a failure naming `what`.
inline std::string write_pack(const TempFolder& folder, const std::vector<uint8_t>& bytes, const std::string& what)
{
    const std::string path = folder / "quorbles.assets";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (file && std::fclose(file) == 0 && written) return path;
    ADD_FAILURE() << what << " cannot be written";
    return "";
}

// A set's pack written once a process, into a folder of its own that lasts
// as long as the process: one for each set's maker.
template <const DataBytes& (*make)()>
const std::string& pack_written_once(const char* what)
{
    static TempFolder folder;
    static const std::string pack = write_pack(folder, make(), what);
    return pack;
}

// One line of a run's script: its frame and what is pressed from there.
inline std::string line(int frame, const std::string& what)
{
    return std::to_string(frame) + " " + what + "\n";
}

// A test's folder with copies of both programs and the made-up game's pack.
struct MadeUpRunTest : testing::Test {
    TempFolder temp;
    std::string edition;
    std::string arcade;
    void SetUp() override
    {
        ASSERT_FALSE(made_up_pack().empty());
        edition = assets_support::make_program_folder(temp);
        arcade = arcade_program_folder(temp);
    }
};

// The colours of the played stage's figures in a dump. The made-up sprite
// palette (bank 0x2D, block b) gives pen p the colour (31 s / 23 - b,
// 16 s / 23, 8 s / 23 + b) with s = 8 + p, and a 5-bit channel v shows as
// (v << 3) | (v >> 2). Pen 5 (s 13) of:
// - block 0, the players' animation set: (17, 9, 4), 0x8C4A21;
// - block 1, the goons of type 0x01: (16, 9, 5), 0x844A29;
// - block 6, the goons of type 0x0A, whose setup gives them the fixed
//   colour 6 (facing 0x86): (11, 9, 10), 0x5A4A52;
// - block 4, the food: (13, 9, 8), 0x6B4A42.
constexpr uint32_t player_colour = 0x8C4A21;
constexpr uint32_t first_goon_colour = 0x844A29;
constexpr uint32_t second_goon_colour = 0x5A4A52;
constexpr uint32_t food_colour = 0x6B4A42;
// - block 3, the boss: (14, 9, 7), 0x734A39.
constexpr uint32_t boss_colour = 0x734A39;

// Keeps a dump in the build folder as evidence of the run.
inline void keep_dump(const std::string& from, const std::string& name)
{
    const fs::path folder = fs::path(QUORBLES_BINARY_DIR) / "made_up_runs";
    std::error_code error;
    fs::create_directories(folder, error);
    fs::copy_file(from, folder / name, fs::copy_options::overwrite_existing, error);
}

// The colours of a dump.
inline std::set<uint32_t> colours_of(const std::vector<uint8_t>& bmp)
{
    std::set<uint32_t> colours;
    if (bmp.size() < 54 + 224 * 960) return colours;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x) colours.insert(dump_pixel(bmp, x, y));
    return colours;
}

// The rows of sprite-font characters a dump shows, top to bottom, each read
// left to right. The made-up font's glyph of character c (sprite code
// 0x100 + c - 0x30) is a 12-pixel ring of one colour with the bits of
// c - 0x30 inside: bit 2 r + k fills band r (two rows, r 0-3) of column
// band k (four columns, k 0-1) in the ring's colour. The next character's
// sprite may lie over the ring's right side, so only its left column and
// the left 8 pixels of its top and bottom rows are looked at. '0' draws
// nothing.
inline std::vector<std::string> sprite_font_rows(const std::vector<uint8_t>& bmp)
{
    std::vector<std::pair<int, std::pair<int, char>>> found;   // y, x, character
    const int width = dump_width(bmp);
    if (bmp.size() < 54 + size_t(224) * size_t(3 * width)) return {};
    for (int y = 0; y + 12 <= 224; ++y)
        for (int x = 0; x + 12 <= width; ++x) {
            const uint32_t ring = dump_pixel(bmp, x, y);
            bool whole = dump_pixel(bmp, x + 1, y + 1) != ring && dump_pixel(bmp, x + 1, y + 5) != ring &&
                         (x == 0 || dump_pixel(bmp, x - 1, y + 5) != ring);
            for (int i = 0; i < 12 && whole; ++i) whole = dump_pixel(bmp, x, y + i) == ring;
            for (int i = 0; i < 8 && whole; ++i) whole = dump_pixel(bmp, x + i, y) == ring && dump_pixel(bmp, x + i, y + 11) == ring;
            if (!whole) continue;
            int low = 0;
            for (int band = 0; band < 4; ++band)
                for (int column = 0; column < 2; ++column)
                    if (dump_pixel(bmp, x + 2 + 4 * column, y + 2 + 2 * band) == ring) low |= 1 << (2 * band + column);
            if (low < 0x50) found.push_back({y, {x, char(0x30 + low)}});
        }
    std::sort(found.begin(), found.end());
    std::vector<std::string> rows;
    int row_y = -1;
    for (const auto& [y, at] : found) {
        if (y != row_y) rows.emplace_back();
        row_y = y;
        rows.back() += at.second;
    }
    return rows;
}

// The byte at `offset` of the board's block in a saved state's file: the
// board's section follows the 40-byte header.
inline uint8_t saved_board_byte(const std::vector<uint8_t>& state, size_t offset)
{
    const size_t at = 40 + offset;
    return at < state.size() ? state[at] : 0;
}

// The work RAM byte at `address` (0x4000-0x5FFF) of a saved state's file:
// the board's first field is the work RAM, held byte-reversed.
inline uint8_t saved_ram_byte(const std::vector<uint8_t>& state, uint16_t address)
{
    return saved_board_byte(state, 0x1FFF - size_t(address - 0x4000));
}

inline uint16_t saved_ram_word(const std::vector<uint8_t>& state, uint16_t address)
{
    return static_cast<uint16_t>(saved_ram_byte(state, address) << 8 | saved_ram_byte(state, uint16_t(address + 1)));
}

// Two runs' lines the same, or a failure naming `what`, the frame of the
// first line where they part (and `where` that frame lies, when given) and
// both lines; then the same count of lines.
inline void expect_same_lines(const std::string& what, const std::vector<std::string>& expected,
                              const std::vector<std::string>& got, const std::function<std::string(int frame)>& where = {})
{
    const size_t n = std::min(expected.size(), got.size());
    for (size_t i = 0; i < n; ++i)
        if (expected[i] != got[i]) {
            const int frame = std::atoi(expected[i].c_str());
            ADD_FAILURE() << what << ": the lines part at frame " << frame << (where ? " (" + where(frame) + ")" : "") << ": "
                          << expected[i] << " against " << got[i];
            return;
        }
    EXPECT_EQ(got.size(), expected.size()) << what;
}

// quorbles-arcade, from `arcade_folder`, plays `script` on `pack` to the
// lines of `run`, the same script's run made in this process (quorbles as
// the arcade game): exit 0, no stop, and the same board, picture and sound
// lines on every frame.
inline void expect_arcade_run_alike(const TempFolder& temp, const std::string& arcade_folder, const std::string& pack,
                                    const std::string& script, const MadeUpEditionRun& run)
{
    const Lines arcade = run_scripted(temp, false, arcade_folder, pack, "arcade_script.txt", script, {});
    ASSERT_EQ(arcade.code, 0) << arcade.log;
    EXPECT_EQ(arcade.log.find("stopped"), std::string::npos) << arcade.log;
    expect_same_lines("quorbles-arcade against quorbles, board", text_lines(run.hashes), text_lines(arcade.board));
    expect_same_lines("quorbles-arcade against quorbles, video", text_lines(run.video_hashes), text_lines(arcade.video));
    expect_same_lines("quorbles-arcade against quorbles, sound", text_lines(run.sound_hashes), text_lines(arcade.sound));
}

// The sound hash lines' stream hashes of silent frames: FNV-1a 64 over a
// frame of all-zero samples (the FM chip's frame, then the sample chip's,
// 16 bytes a stereo pair) of any length up to 2048 pairs.
inline std::set<std::string> silent_stream_hashes()
{
    std::set<std::string> hashes;
    uint64_t hash = fnv64_basis;
    for (int pairs = 0; pairs <= 2048; ++pairs) {
        char text[20];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
        hashes.insert(text);
        for (int byte = 0; byte < 16; ++byte) hash = fnv64_add_byte(hash, 0);
    }
    return hashes;
}

// Whether a sound hash line's frame is silent.
inline bool silent_sound_line(const std::set<std::string>& silent, const std::string& line)
{
    const size_t at = line.find(' ');
    return at != std::string::npos && silent.count(line.substr(at + 1, 16)) != 0;
}

}  // namespace made_up_runs
