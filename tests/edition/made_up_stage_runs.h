// The headless quorbles runs of the made-up stages: one run with its
// script, frame dumps (and their state lines) and a saved state, the check
// that a second run gives the same lines and dumps, scripted fight presses
// and the colours of the made-up sprite palette.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"

namespace made_up_stage_runs {

using namespace made_up_runs;

// One run of quorbles on the made-up pack: what it printed, its hash lines,
// the dumps by frame and the state saved (empty when none was asked for).
struct StageRun {
    int code = -1;
    std::string log;
    std::vector<std::string> state;
    std::string board, video, sound;
    std::map<int, std::vector<uint8_t>> dumps;
    std::vector<uint8_t> saved;
};

// Runs quorbles from `temp` with `script`, dumping the frames listed into
// dumps_TAG and saving its state at `state_frame` (0: none); `extra`
// arguments go before the dump list.
inline StageRun run_quorbles(const TempFolder& temp, const std::string& program, const std::string& tag, const std::string& script,
                             const std::vector<int>& dumps, int state_frame, const std::string& extra)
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
// (tag "1") are kept as evidence.
inline void expect_same_runs(const TempFolder& temp, const StageRun& first, const StageRun& second, const std::string& kept_prefix)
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

// The records of a saved state's `count` records from `first` (0x60 bytes
// apart) that are live and of `type`.
inline std::vector<uint16_t> records_of_type(const std::vector<uint8_t>& saved, uint16_t first, int count, uint8_t type)
{
    std::vector<uint16_t> found;
    for (int k = 0; k < count; ++k) {
        const uint16_t record = uint16_t(first + 0x60 * k);
        if (saved_ram_byte(saved, record) != 0 && saved_ram_byte(saved, uint16_t(record + 1)) == type) found.push_back(record);
    }
    return found;
}

// A test's folder with a copy of quorbles (and the font) and the settings
// file code.ini that puts the TRAVIX CODE line on the menu.
struct StageRunTest : testing::Test {
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        ASSERT_FALSE(made_up_pack().empty());
        program = assets_support::make_program_folder(temp, true);
        ASSERT_TRUE(write_text(temp / "code.ini", "travix_code=1\n"));
    }
};

// The road to a TRAVIX CODE game of the stage row `rights` rights down the
// list, with the code.ini settings: attack (10) cuts the intro short, up
// twice (40, 50) reaches TRAVIX CODE, attack (60) opens it; the rights from
// 70, ten frames apart, choose the row; then, ten frames apart, downs and a
// right on the option lines leave HEALTH on INFINITE, the last down
// reaches START and attack starts the code game on the choice page; a coin
// 50 frames later and attack 10 after it lock OLWEN.
inline std::string travix_code_road(int rights)
{
    std::string road = "10 press attack1 4\n40 press up1 4\n50 press up1 4\n60 press attack1 4\n";
    int frame = 70;
    for (int k = 0; k < rights; ++k, frame += 10) road += std::to_string(frame) + " press right1 4\n";
    for (const char* input : {"down1", "down1", "right1", "down1", "down1", "attack1"}) {
        road += std::to_string(frame) + " press " + input + " 4\n";
        frame += 10;
    }
    return road + std::to_string(frame + 40) + " poke 481C 01\n" + std::to_string(frame + 50) + " press attack1 4\n";
}

// VEXTON MODE's BOSS RUSH from the menu: attack (10), down (50), attack
// (60), down (70), attack (80), a coin (110) and attack (120) lock OLWEN;
// the row it starts from comes from QUORBLES_BOSS_RUSH_FROM.
inline const std::string boss_rush_road = "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n70 press down1 4\n80 press attack1 4\n"
                                          "110 poke 481C 01\n120 press attack1 4\n";

// A BOSS RUSH from row `from` (QUORBLES_BOSS_RUSH_FROM) run twice with the
// same script and dumps, the first saving its state at `state_frame`.
struct BossRushRuns {
    StageRun first, second;
};

inline BossRushRuns run_boss_rush_twice(const TempFolder& temp, const std::string& program, int from, const std::string& script,
                                        const std::vector<int>& dumps, int state_frame)
{
    setenv("QUORBLES_BOSS_RUSH_FROM", std::to_string(from).c_str(), 1);
    BossRushRuns runs{run_quorbles(temp, program, "1", script, dumps, state_frame, ""), run_quorbles(temp, program, "2", script, dumps, 0, "")};
    unsetenv("QUORBLES_BOSS_RUSH_FROM");
    return runs;
}

// Presses right held from `from` on, attack every 24 frames, to `to`.
inline std::string fight_presses(int from, int to)
{
    std::string script = std::to_string(from) + " hold right1\n";
    for (int frame = from + 4; frame < to; frame += 24) script += std::to_string(frame) + " press attack1 2\n";
    return script;
}

// The state line's game step and step phase, as "11/4".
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

}  // namespace made_up_stage_runs
