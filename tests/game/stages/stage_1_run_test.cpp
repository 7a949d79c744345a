// A scripted bench run of stage 1's step program on hand-made bank data,
// through the play frame as the frame interrupt runs it, with the main
// loop taking its main commands (the layer clears): the stage start, the
// story scene, the scene start, the set-up script and the gameplay step,
// where the run moves step_phase on as the stage's boss does at the end of
// its fight; then the enemy clear, the frame without enemies that waits for
// everybody to stand, and the closing scene with its cutscene; then the
// next game step, bonus stage 1, runs from its start through its intro,
// the race (player 1, now in the game with 15 vitality, presses attack on
// every third frame; the computer presses for the others), the results, the
// fill-up and the closing scripts to the award, and the run ends as the game
// step after it starts. The scene's spawn list is empty; the layer fills
// come through their hooks as stand-ins that note their calls. Two runs give
// the same board and video hashes in every frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/main_commands.h"
#include "game/core/ram_map.h"
#include "game/core/sequencing.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"
#include "runtime/board/video.h"
#include "tests/game/stages/bonus_fixture.h"
#include "tests/game/stages/camera_path_fixture.h"
#include "tests/game/stages/stage_run_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/scene_run.h"
#include "tests/kit/story_bench.h"

namespace {

constexpr int fight_frames = 40;
constexpr uint16_t stage_1_music = 0x0A01;
const uint16_t text_addresses[] = {0x7D8C, 0x7DAD, 0x7DC4, 0x7DF0, 0x7E09, 0x7E27, 0x7E3D, 0x7E53};

using stage_run_fixture::first_frame;
using stage_run_fixture::Step;

struct Stage1RunRecord : stage_run_fixture::StageRun {
    std::vector<int> scene_actors;    // child records of kind 15 facing 32 at x 224, after each frame
    std::vector<int> rising_actors;   // those with z speed 256
    int race_frames = 0;              // bonus 1 frames with scene_sequence_step 1
};

Stage1RunRecord* stage_1_recording = nullptr;
int fight_frame = 0;
int bonus_play_frame = 0;

void place_fixed_word(uint16_t address, uint16_t word)
{
    place_fixed(address, {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
}

void place_stage_1_run_data()
{
    stage_run_fixture::place_play_frame_data();
    // The story scene's actors (child slot 0, record 9 child slot 1) and texts.
    for (uint8_t n = 0; n < 10; ++n)
        place_banked(0x13, static_cast<uint16_t>(0x7E81 + 8 * n),
                     {0x4D, static_cast<uint8_t>(n == 9 ? 0xA0 : 0x40), static_cast<uint8_t>(0x10 + n), n, 0x00,
                      static_cast<uint8_t>(0x40 + n), 0x00, static_cast<uint8_t>(0x20 + n)});
    for (uint16_t text : text_addresses) place_banked(0x13, text, {0x20, 0x50, 'A', '#'});
    // Stage slot 0: the camera path of one segment up to x 200.
    place_banked(0x13, 0x600C, {static_cast<uint8_t>(camera_fixture::path_address >> 8),
                                static_cast<uint8_t>(camera_fixture::path_address), 0});
    camera_fixture::place_layer_pairs();
    camera_fixture::place_path_record(camera_fixture::first_record,
                                      {.right = camera_fixture::right_limit, .right_operand = 200, .columns = 1,
                                       .segment_kind = 1});
    camera_fixture::place_path({{0xFFFF, camera_fixture::first_record}});
    // Scene 0's music, and its spawn list (bank 0x1B), which is empty.
    place_fixed_word(0xE89D, 0xF100);
    place_fixed_word(0xF100, stage_1_music);
    place_fixed_word(0xEFBC, 0x7100);
    place_banked(0x1B, 0x7100, {0x71, 0x10});
    place_banked(0x1B, 0x7110, {0xFF});
    // Scene 0's set-up routine runs in bank 0x1F; its script waits 4
    // frames, the closing scene's 2.
    place_fixed(0xE7D3, {0x1F});
    place_story_script(56, 0x6400, {0x07, 0x04, 0xFF});
    place_story_script(16, 0x6410, {0x07, 0x02, 0xFF});
    bonus_fixture::place_bonus_data();
}

// Bonus stage 1: player 1 joins the game with 15 vitality as it starts, and
// presses attack on every third frame of its play.
void script_bonus_1()
{
    if (ram_byte(ram::game_step) != 3) return;
    if (ram_byte(ram::step_phase) == 0) {
        ram_byte(ram::playing) = 0b0001;
        ram_byte(stage_run_fixture::status_record + 2) = 15;
    }
    if (ram_byte(ram::step_phase) != 3) return;
    ram_byte(ram::player_inputs + 2) = bonus_play_frame % 3 == 0 ? 0x10 : 0x00;
    ++bonus_play_frame;
    if (board_read(0x18E0) == 1) ++stage_1_recording->race_frames;
}

void stage_reset() { stage_run_fixture::run_main_loop_from(2); }

void stage_irq()
{
    board_write(0x1D00, 0x00);
    bool fighting = ram_byte(ram::game_step) == 2 && ram_byte(ram::step_phase) == 4;
    script_bonus_1();
    run_play_frame(0);
    // The boss ends the fight in its 40th gameplay frame.
    if (fighting && ++fight_frame == fight_frames) ram_byte(ram::step_phase) += 1;
    build_sprite_list();
    end_scene_irq();
}

void stage_host_frame()
{
    Stage1RunRecord& run = *stage_1_recording;
    stage_run_fixture::record_frame();
    int actors = 0, rising = 0;
    for (uint16_t n = 0; n < object_slots::child_count; ++n) {
        uint16_t child = static_cast<uint16_t>(object_slots::child_objects + object::size * n);
        if (field_byte(child, object::flags) != 0x80 || field_byte(child, object::kind) != 15 ||
            field_byte(child, object::facing) != 32 || field_word(child, object::x) != 224)
            continue;
        ++actors;
        rising += field_word(child, object::z_speed) == 256;
    }
    run.scene_actors.push_back(actors);
    run.rising_actors.push_back(rising);
    if (ram_byte(ram::game_step) == 4 || run.board_hashes.size() >= 4000) stage_run_fixture::end_run();
}

Stage1RunRecord run_stage()
{
    Stage1RunRecord record;
    stage_1_recording = &record;
    fight_frame = 0;
    bonus_play_frame = 0;
    stage_run_fixture::run_stage_program(record, {stage_reset, scene_firq_acknowledge, stage_irq}, stage_host_frame,
                                         place_stage_1_run_data);
    stage_1_recording = nullptr;
    return record;
}

TEST(Stage1Run, TheStageGoesFromItsStartThroughBonusStage1TheSameWayTwice)
{
    Stage1RunRecord first = run_stage();
    Stage1RunRecord second = run_stage();
    EXPECT_EQ(first.board_hashes, second.board_hashes);
    EXPECT_EQ(first.video_hashes, second.video_hashes);

    // The run ends as the game step after bonus stage 1 starts.
    EXPECT_EQ(first.code, 0) << first.log;
    ASSERT_FALSE(first.steps.empty());
    EXPECT_EQ(first.steps.back(), (Step{4, 0}));

    // Every step of the program in order, each entered after the one before.
    int previous = -1;
    for (uint8_t phase = 1; phase <= 7; ++phase) {
        int at = first_frame(first, {2, phase});
        ASSERT_GT(at, previous) << int(phase);
        previous = at;
    }
    int story = first_frame(first, {2, 1});
    int scene = first_frame(first, {2, 2});
    int setup = first_frame(first, {2, 3});
    int fight = first_frame(first, {2, 4});
    int cleared = first_frame(first, {2, 5});
    int without = first_frame(first, {2, 6});
    int closing = first_frame(first, {2, 7});
    EXPECT_EQ(first.steps[0], (Step{2, 0})) << "the first frame ends before the first interrupt";
    EXPECT_EQ(story, 1) << "the stage start takes one frame";
    EXPECT_GE(scene - story, 192) << "the story scene ends on its frame 192";
    EXPECT_EQ(setup, scene + 1) << "the scene start takes one frame";
    EXPECT_GE(fight - setup, 4) << "the set-up script waits 4 frames";
    EXPECT_EQ(cleared - fight, fight_frames);
    EXPECT_EQ(without, cleared + 1);
    EXPECT_EQ(closing, without + 1) << "nobody to wait for: every slot stands";

    // The closing scene: its timer of 128 set in its first frame, the
    // actors placed in the 128th frame after, raised 224 frames later; 256
    // and 192 frames more, and the game step moves on.
    int placed = closing + 1 + 128;
    int raised = placed + 224;
    int over = raised + 256 + 192;
    EXPECT_EQ(first.scene_actors[placed - 1], 0);
    EXPECT_EQ(first.scene_actors[placed], 3) << "three child actors";
    EXPECT_EQ(first.rising_actors[raised - 1], 0);
    EXPECT_EQ(first.rising_actors[raised], 3);
    EXPECT_EQ(first.steps[over - 1], (Step{2, 7}));
    EXPECT_EQ(first.steps[over], (Step{3, 0})) << "the scene's 801st frame ends it";
    // Bonus stage 1: its start takes one frame, its layers one more (the
    // main loop has done the layer clears in between), the intro its 384
    // frames.
    EXPECT_EQ(first.steps[over + 1], (Step{3, 1}));
    EXPECT_EQ(first.steps[over + 2], (Step{3, 2}));
    int play = first_frame(first, {3, 3});
    EXPECT_EQ(play, over + 2 + 384);
    // Player 1 presses twice as often as the fastest computer player, who
    // would need more than the 491 frames of the time: player 1's object is
    // full first, ranks first, and gains 20 vitality; nobody else plays.
    EXPECT_GT(first.race_frames, 0);
    EXPECT_LT(first.race_frames, 491);
    int award = first_frame(first, {3, 4});
    EXPECT_GT(award, play + 1 + 96 + 1 + first.race_frames);
    EXPECT_EQ(static_cast<int>(first.steps.size()), award + 2) << "the end step, then the next game step";
    EXPECT_EQ(first.vitality, (std::vector<uint8_t>{35, 0, 0, 0}));

    // The story scene's backdrop is layer B's 44 columns; the scene start
    // drew layer A with the column drawer and layer B with both, 44 columns
    // each (0x8000: both drawers); bonus stage 1 draws 38 columns of layer A,
    // then of layer B, and at the intro's end layer A again.
    EXPECT_EQ(first.fills, (std::vector<uint16_t>{0x012C, 0x002C, 0x812C, 0x0026, 0x0126, 0x0026}));
    EXPECT_EQ(first.log.find("spawn"), std::string::npos) << "the empty spawn list";
}

}  // namespace
