// A scripted bench run of bonus stage 2 through the play frame as the frame
// interrupt runs it, with the main loop taking its main commands: the start,
// the layers, the intro with its demonstration, and the contest, in which
// player 1 (in the game with 15 vitality) presses attack on every other
// play frame while the computer presses at random for the others; then the
// results and the award, where the run ends. Two runs give the same board
// and video hashes in every frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/sequencing.h"
#include "game/core/work_ram.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "tests/game/stages/bonus_fixture.h"
#include "tests/game/stages/stage_run_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/scene_run.h"

namespace {

using stage_run_fixture::first_frame;
using stage_run_fixture::Step;

struct Bonus2RunRecord : stage_run_fixture::StageRun {
    std::vector<int> play_phases;     // the bonus 2 phase before each play frame
    bool demonstrated = false;        // the intro reached its demonstration
};

Bonus2RunRecord* bonus_2_recording = nullptr;

void place_bonus_2_run_data()
{
    stage_run_fixture::place_play_frame_data();
    bonus_fixture::place_bonus_data();
}

void bonus_reset() { stage_run_fixture::run_main_loop_from(12); }

// Player 1 joins the game with 15 vitality as the stage starts, and presses
// attack on every other frame of the play, from its first frame on.
void bonus_irq()
{
    board_write(0x1D00, 0x00);
    Bonus2RunRecord& run = *bonus_2_recording;
    uint8_t phase = ram_byte(ram::step_phase);
    if (phase == 0) {
        ram_byte(ram::playing) = 0b0001;
        ram_byte(stage_run_fixture::status_record + 2) = 15;
    }
    bool playing = phase == 3;
    if (playing) {
        ram_byte(ram::player_inputs + 2) = run.play_phases.size() % 2 == 0 ? 0x10 : 0x00;
        run.play_phases.push_back(board_read(0x1840));
    }
    run_play_frame(0);
    if (phase == 2 && board_read(0x1840) == 2) run.demonstrated = true;
    build_sprite_list();
    end_scene_irq();
}

void bonus_host_frame()
{
    stage_run_fixture::record_frame();
    if (ram_byte(ram::step_phase) == 4 || bonus_2_recording->board_hashes.size() >= 3000) stage_run_fixture::end_run();
}

Bonus2RunRecord run_bonus_2()
{
    Bonus2RunRecord record;
    bonus_2_recording = &record;
    stage_run_fixture::run_stage_program(record, {bonus_reset, scene_firq_acknowledge, bonus_irq}, bonus_host_frame,
                                         place_bonus_2_run_data);
    bonus_2_recording = nullptr;
    return record;
}

int frames_in_phase(const Bonus2RunRecord& run, int phase)
{
    int count = 0;
    for (int p : run.play_phases) count += p == phase;
    return count;
}

TEST(Bonus2Run, TheContestGoesFromTheStartToTheAwardTheSameWayTwice)
{
    Bonus2RunRecord first = run_bonus_2();
    Bonus2RunRecord second = run_bonus_2();
    EXPECT_EQ(first.board_hashes, second.board_hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);
    EXPECT_EQ(first.code, 0) << first.log;
    ASSERT_FALSE(first.steps.empty());
    EXPECT_EQ(first.steps.back(), (Step{12, 4})) << "the award moves on to the results' wait";

    int layers = first_frame(first, {12, 2});
    int play = first_frame(first, {12, 3});
    EXPECT_EQ(play - layers, 384) << "the intro's full 384 frames";
    EXPECT_TRUE(first.demonstrated);
    EXPECT_EQ(first.fills, (std::vector<uint16_t>{0x0026, 0x0126, 0x0026}));

    // The play starts at the set-up whatever phase the intro left (2).
    ASSERT_FALSE(first.play_phases.empty());
    EXPECT_EQ(first.play_phases[0], 2);
    EXPECT_EQ(frames_in_phase(first, 4), 100);
    // Play frames 101 on are the contest; the first only sets the states.
    // Player 1 presses on the even frames: the level word is 0x180 after
    // frame 102 and gains 0x180 - 16 every two frames, 0x180 + 58 x 0x170
    // = 0x54E0 after frame 218 (0x5370 before): level 84 is found above 83
    // on frame 219, the contest's 119th frame.
    EXPECT_EQ(frames_in_phase(first, 5), 119);
    EXPECT_GE(frames_in_phase(first, 6), 1);
    EXPECT_EQ(frames_in_phase(first, 7), 10);
    EXPECT_EQ(first.vitality, (std::vector<uint8_t>{35, 0, 0, 0})) << "15 + 20 for the winner, who plays";
}

}  // namespace
