// Shared by the made-up stage runs of quorbles: one headless run with its
// script, dumps, state lines and a saved state, the comparison of two runs
// (the first run's dumps kept as evidence), the presses of a fight, the
// game step of a state line, the colours the made-up palettes give sprites
// and the text layer, the records of a type in a saved state, the test
// folder with the TRAVIX CODE line on the menu and its road to a stage
// row, and the BOSS RUSH runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"

namespace made_up_runs {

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
                             const std::string& script, const std::vector<int>& dumps, int state_frame, const std::string& extra)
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
// are kept as evidence.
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

// Presses right held from `from` on, attack every 24 frames, to `to`.
inline std::string fight_presses(int from, int to)
{
    std::string script = std::to_string(from) + " hold right1\n";
    for (int frame = from + 4; frame < to; frame += 24) script += std::to_string(frame) + " press attack1 2\n";
    return script;
}

// The state line's fields of the game.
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

// The text layer's pen p (palette block 0, (31, 31, 31) at pen 15).
inline uint32_t text_colour(int pen)
{
    const uint32_t v = uint32_t(31 * (8 + pen) / 23);
    const uint32_t e = v << 3 | v >> 2;
    return e << 16 | e << 8 | e;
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

// A test's folder with a copy of quorbles (with its font, for the
// overlay's texts) and a settings file, code.ini, that shows the TRAVIX
// CODE line on the menu; the boss rush's environment is cleared afterwards.
struct StageMadeUpRun : testing::Test {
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

// With the TRAVIX CODE line on the menu (code.ini): attack (10) cuts the
// intro short, up twice (40, 50) reaches TRAVIX CODE, attack (60) opens it;
// `row` rights from frame 70 on, 10 frames apart, choose the stage row;
// then, from b = 70 + 10 row on, downs and a right on the option lines (b
// to b + 30) leave HEALTH on INFINITE, the last down (b + 40) reaches START
// and attack (b + 50) starts the code game on the choice page; a coin (b +
// 100) and attack (b + 110) lock OLWEN.
inline std::string travix_code_road(int row)
{
    std::string road = "10 press attack1 4\n40 press up1 4\n50 press up1 4\n60 press attack1 4\n";
    for (int k = 0; k < row; ++k) road += std::to_string(70 + 10 * k) + " press right1 4\n";
    const int b = 70 + 10 * row;
    const auto at = [b](int offset, const char* press) { return std::to_string(b + offset) + " " + press + "\n"; };
    return road + at(0, "press down1 4") + at(10, "press down1 4") + at(20, "press right1 4") + at(30, "press down1 4") +
           at(40, "press down1 4") + at(50, "press attack1 4") + at(100, "poke 481C 01") + at(110, "press attack1 4");
}

// VEXTON MODE's BOSS RUSH from the menu: attack (10), down (50), attack
// (60), down (70), attack (80), a coin (110) and attack (120) lock OLWEN.
inline const std::string boss_rush_road = "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n70 press down1 4\n80 press attack1 4\n"
                                          "110 poke 481C 01\n120 press attack1 4\n";

// Two runs of a BOSS RUSH from boss `from` (1-9, QUORBLES_BOSS_RUSH_FROM)
// with the script and dumps; the first saves its state at `state_frame`.
struct BossRushRuns {
    StageRun run, again;
};

inline BossRushRuns run_boss_rush_twice(const TempFolder& temp, const std::string& program, int from, const std::string& script,
                                        const std::vector<int>& dumps, int state_frame)
{
    setenv("QUORBLES_BOSS_RUSH_FROM", std::to_string(from).c_str(), 1);
    BossRushRuns runs{run_quorbles(temp, program, "1", script, dumps, state_frame, ""),
                      run_quorbles(temp, program, "2", script, dumps, 0, "")};
    unsetenv("QUORBLES_BOSS_RUSH_FROM");
    EXPECT_EQ(runs.run.log.find("stopped"), std::string::npos) << runs.run.log;
    return runs;
}

// The state lines of a boss rush's three dumps: the crossing to boss row
// `row` (0-8) in `crossing_step` (game step/step phase), its fight in
// `fight_step`, and the next crossing begun in game step `next_game_step`
// (a run that stalls fails here naming the step it sat in).
inline void expect_boss_rush_steps(const StageRun& run, int row, const std::string& crossing_step, const std::string& fight_step,
                                   const std::string& next_game_step)
{
    ASSERT_EQ(run.state.size(), 3u) << run.log;
    const std::string boss = "mode boss rush, boss " + std::to_string(row);
    EXPECT_NE(run.state[0].find(boss + " crossing,"), std::string::npos) << run.state[0];
    EXPECT_EQ(step_of(run.state[0]), crossing_step) << run.state[0];
    EXPECT_NE(run.state[1].find(boss + ","), std::string::npos) << run.state[1];
    EXPECT_EQ(step_of(run.state[1]), fight_step) << run.state[1];
    EXPECT_NE(run.state[2].find("mode boss rush, boss " + std::to_string(row + 1) + " crossing,"), std::string::npos)
        << run.state[2];
    EXPECT_EQ(state_field(run.state[2], "game_step"), next_game_step) << "the run sat in game step " << step_of(run.state[2]);
}

// A state line's boss rush: row `row` (the state line counts from 0), in
// a crossing or at the boss.
inline bool in_boss_rush(const std::string& line, int row, bool crossing)
{
    return line.find("mode boss rush, boss " + std::to_string(row) + (crossing ? " crossing," : ",")) != std::string::npos;
}

}  // namespace made_up_runs
