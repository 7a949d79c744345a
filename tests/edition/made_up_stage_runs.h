// Shared by the tests that run quorbles through a made-up stage: their
// fixture; one run with its script, dumps (and their state lines) and a
// state saved at a frame; the check that a second run repeats it, keeping
// the first run's dumps in the build folder (made_up_runs/); the records of
// a type in a saved state; the presses that walk a player right and strike;
// a state line's game step; a made-up sprite colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"

namespace made_up_runs {

struct StageRun {
    int code = -1;
    std::string log;
    std::vector<std::string> state;
    std::string board, video, sound;
    std::map<int, std::vector<uint8_t>> dumps;
    std::vector<uint8_t> saved;
};

// One run of quorbles on the made-up pack: the script, the dumps (with
// their state lines), a state saved at `state_frame` (0 none), `extra`
// arguments.
inline StageRun run_stage_quorbles(const TempFolder& temp, const std::string& program, const std::string& tag,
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

// A second run gives the same hash lines, state lines and dumps; the first
// run's dumps (in dumps_1) are kept as evidence.
inline void expect_same_stage_runs(const TempFolder& temp, const StageRun& first, const StageRun& second,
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

// The object records: the enemies' and object list 1's, 0x60 bytes each.
constexpr uint16_t enemy_records = 0x4F80;
constexpr uint16_t list_1_records = 0x5280;
constexpr uint16_t record_size = 0x60;

// The records of a saved state's list (first record, count) in use with a
// type.
inline std::vector<uint16_t> records_of_type(const std::vector<uint8_t>& saved, uint16_t first, int count, uint8_t type)
{
    std::vector<uint16_t> found;
    for (int k = 0; k < count; ++k) {
        const uint16_t record = uint16_t(first + record_size * k);
        if (saved_ram_byte(saved, record) != 0 && saved_ram_byte(saved, uint16_t(record + 1)) == type) found.push_back(record);
    }
    return found;
}

// A test on the made-up pack with quorbles in its program folder and the
// settings file code.ini that puts the TRAVIX CODE line on the menu.
struct MadeUpStageTest : testing::Test {
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        ASSERT_FALSE(made_up_pack().empty());
        program = assets_support::make_program_folder(temp, true);
        ASSERT_TRUE(write_text(temp / "code.ini", "travix_code=1\n"));
    }
};

// Presses right held from `from` on, attack every 24 frames, to `to`.
inline std::string fight_presses(int from, int to)
{
    std::string script = std::to_string(from) + " hold right1\n";
    for (int frame = from + 4; frame < to; frame += 24) script += std::to_string(frame) + " press attack1 2\n";
    return script;
}

// The state line's game step and step phase.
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

}  // namespace made_up_runs
