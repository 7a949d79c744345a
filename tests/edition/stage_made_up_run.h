// Shared by the made-up stage runs of quorbles: one headless run with its
// script, dumps (and their state lines), hash files and a saved state; the
// check that a second run gives the same; scripted fight presses; the
// state line's step; the made-up colours; the records of a saved state.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"

namespace stage_runs {

using namespace made_up_runs;

// One run of quorbles on the made-up pack: the script, the dumps (with
// their state lines), a state saved at `state_frame` (0 none).
struct StageRun {
    int code = -1;
    std::string log;
    std::vector<std::string> state;
    std::string board, video, sound;
    std::map<int, std::vector<uint8_t>> dumps;
    std::vector<uint8_t> saved;
};

inline StageRun run_quorbles(const TempFolder& temp, const std::string& program, const std::string& tag,
                             const std::string& script, const std::vector<int>& dumps, int state_frame,
                             const std::string& extra)
{
    StageRun run;
    const std::string folder = "dumps_" + tag;
    fs::create_directories(temp / folder);
    EXPECT_TRUE(write_text(temp / "run.txt", script));
    std::string arguments = "--assets " + shell_quoted(made_up_pack()) + " --script run.txt --fast --wide off --hashes h_" + tag +
                            ".txt --video-hashes v_" + tag + ".txt --sound-hashes s_" + tag + ".txt --video-dir " + folder +
                            " " + extra + " --video-dump";
    for (int frame : dumps) arguments += " " + std::to_string(frame);
    if (state_frame) arguments += " --state s_" + tag + ".state --state-save " + std::to_string(state_frame);
    const assets_support::ProgramRun r = assets_support::run_program(temp, program, arguments);
    run.code = r.code;
    run.log = r.log;
    run.state = text_lines(r.out);
    run.board = read_text(temp / ("h_" + tag + ".txt"));
    run.video = read_text(temp / ("v_" + tag + ".txt"));
    run.sound = read_text(temp / ("s_" + tag + ".txt"));
    for (int frame : dumps) run.dumps[frame] = read_file(temp / (folder + "/frame_" + std::to_string(frame) + ".bmp"));
    if (state_frame) run.saved = read_file(temp / ("s_" + tag + ".state"));
    return run;
}

// A second run gives the same hash lines and dumps; the first run's dumps
// (tagged "1") are kept as evidence.
inline void expect_same_runs(const TempFolder& temp, const StageRun& first, const StageRun& second,
                             const std::string& kept_prefix)
{
    ASSERT_EQ(second.code, 0) << second.log;
    EXPECT_FALSE(first.board.empty());
    EXPECT_EQ(second.board, first.board);
    EXPECT_EQ(second.video, first.video);
    EXPECT_EQ(second.sound, first.sound);
    EXPECT_EQ(second.state, first.state);
    for (const auto& [frame, bmp] : first.dumps) {
        EXPECT_EQ(second.dumps.at(frame), bmp) << frame;
        keep_dump(temp / ("dumps_1/frame_" + std::to_string(frame) + ".bmp"), kept_prefix + std::to_string(frame) + ".bmp");
    }
}

// A test's folder with a copy of quorbles (and its font, for the
// overlay's texts) and the settings file that shows the menu's TRAVIX CODE
// line (code.ini); the boss rush's environment is cleared afterwards.
struct StageRunTest : testing::Test {
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        ASSERT_FALSE(made_up_pack().empty());
        program = assets_support::make_program_folder(temp, true);
        ASSERT_TRUE(write_text(temp / "code.ini", "travix_code=1\n"));
    }
    void TearDown() override { unsetenv("QUORBLES_BOSS_RUSH_FROM"); }
};

// Player 1 strikes every 12 frames from `from` to `to`, turned left for
// 48 frames, then right for 48, and so on.
inline std::string blows(int from, int to)
{
    std::string script;
    for (int frame = from; frame < to; frame += 12) {
        const std::string at = std::to_string(frame);
        script += at + ((frame - from) / 48 % 2 == 0 ? " press left1 2\n" : " press right1 2\n") + at + " press attack1 1\n";
    }
    return script;
}

// Presses right held from `from` on, attack every 24 frames, to `to`.
inline std::string fight_presses(int from, int to)
{
    std::string script = std::to_string(from) + " hold right1\n";
    for (int frame = from + 4; frame < to; frame += 24) script += std::to_string(frame) + " press attack1 2\n";
    return script;
}

// The state line's game step and step phase, "game_step/step_phase".
inline std::string step_of(const std::string& line)
{
    return state_field(line, "game_step") + "/" + state_field(line, "step_phase");
}

// Sprite colour block b's pen p as the made-up general palette gives it
// (the colour at pen 15 is (31, 16, 8); pen p is scaled by (8 + p) / 23,
// red less b and blue plus b), in the dump's 8-bit form.
inline uint32_t sprite_colour(int block, int pen)
{
    const auto eight = [](int v) { return uint32_t(v << 3 | v >> 2); };
    const int scale = 8 + pen;
    return eight(31 * scale / 23 - block) << 16 | eight(16 * scale / 23) << 8 | eight(8 * scale / 23 + block);
}

constexpr uint16_t enemy_records = 0x4F80;
constexpr uint16_t list_1_records = 0x5280;
constexpr uint16_t child_records = 0x4D40;
constexpr uint16_t record_size = 0x60;

// The records of a saved state's list (first record, count) of a type.
inline std::vector<uint16_t> records_of_type(const std::vector<uint8_t>& saved, uint16_t first, int count, uint8_t type)
{
    std::vector<uint16_t> found;
    for (int k = 0; k < count; ++k) {
        const uint16_t record = uint16_t(first + record_size * k);
        if (saved_ram_byte(saved, record) != 0 && saved_ram_byte(saved, uint16_t(record + 1)) == type) found.push_back(record);
    }
    return found;
}

}  // namespace stage_runs
