// Stage 3's fight and closing steps over whole gameplay frames: the picture
// drawn when the scene is over and blanked 8 fight frames later, the boss's
// end moving the step on first or in the same frame, the enemy clear, and
// the closing objects' step that ends its frame early; and every stage's
// frame without enemies after its fight, which ends its play frame early in
// the frame the players are all in place.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/sequencing.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/stages/stage_starts.h"
#include "runtime/board/board.h"
#include "tests/game/stages/camera_path_fixture.h"
#include "tests/game/stages/stage_run_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t picture_cell = 0x2810;   // the tile picture's first cell
constexpr uint8_t picture_code = 0x41;
constexpr uint8_t blank_code = 1;

int fight_spawn_calls = 0;
void count_fight_spawn() { ++fight_spawn_calls; }

struct Stage3Fight : testing::Test {
    void SetUp() override
    {
        story_bench_reset();
        camera_fixture::place_layer_pairs();
        camera_fixture::place_path_record(camera_fixture::first_record, {.right = camera_fixture::right_limit,
                                                                          .right_operand = 200, .columns = 1,
                                                                          .segment_kind = 1});
        camera_fixture::place_path({{0xFFFF, camera_fixture::first_record}});
        place_player_descriptors();
        // Palette request kind 6 is served by the set handler: its slot
        // keeps the argument.
        place_fixed(0xBADA + 2 * 6, {0xBA, 0xEC});
        // Tile picture 0: two cells from picture_cell, codes 0x41 0x42.
        place_fixed(0xEFB5, {0xF3, 0x00});
        place_fixed(0xF300, {0x13, static_cast<uint8_t>(picture_cell >> 8), static_cast<uint8_t>(picture_cell), 0xF3, 0x10});
        place_fixed(0xF310, {2, 1, 0x05, picture_code, 0x42});
        // The closing objects: stage event type 3 runs script 32, which
        // waits 2 frames and ends.
        place_fixed(0xF581 + 3, {story_bank});
        place_story_script(32, 0x6400, {0x07, 0x02, 0xFF});
        story_bench_load();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
        stage_run_fixture::keep_a_player_in_play();
        ram_byte(ram::game_step) = 6;
        ram_byte(ram::step_phase) = 4;
        camera_fixture::start_path();
        game_hooks.spawn_scene_objects = count_fight_spawn;
        fight_spawn_calls = 0;
        clear_recorded_writes();
    }
    void TearDown() override { game_hooks = game_routines; }

    static Bytes picture_writes() { return writes_to(picture_cell); }
    static uint16_t first_palette_argument() { return board_read_word(0x3C01); }
};

TEST_F(Stage3Fight, TheSceneOverFrameDrawsThePictureAndThe8thFightFrameBlanksIt)
{
    EXPECT_EQ(stage_3_gameplay_until_over(), 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 4) << "nothing before the scene is over";
    EXPECT_EQ(fight_spawn_calls, 1) << "a whole gameplay frame ran";

    ram_byte(ram::scene_over) = 1;
    stage_3_gameplay_until_over();
    EXPECT_EQ(ram_byte(ram::step_phase), 5);
    EXPECT_EQ(ram_byte(ram::scene_countdown), 8);
    EXPECT_EQ(ram_byte(ram::scene_over), 1) << "it stays set";
    EXPECT_EQ(ram_byte(ram::palette_request_kind), 6);
    EXPECT_EQ(first_palette_argument(), 0x0E08);
    EXPECT_EQ(picture_writes(), Bytes{picture_code});

    for (int frame = 1; frame <= 7; ++frame) {
        stage_3_fight_frame();
        EXPECT_EQ(picture_writes(), Bytes{picture_code}) << frame;
        EXPECT_EQ(ram_byte(ram::scene_over), 1) << frame;
    }
    stage_3_fight_frame();
    EXPECT_EQ(picture_writes(), (Bytes{picture_code, blank_code}));
    EXPECT_EQ(writes_to(picture_cell + 1), (Bytes{0x42, blank_code}));
    EXPECT_EQ(ram_byte(ram::scene_over), 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 5) << "the fight goes on until the boss is beaten";
    stage_3_fight_frame();
    EXPECT_EQ(picture_writes().size(), 2u) << "blanked once";
    EXPECT_EQ(fight_spawn_calls, 11);
}

TEST_F(Stage3Fight, ABossBeatenFirstLeavesTheFightAndThePictureAsItIs)
{
    ram_byte(ram::scene_over) = 1;
    stage_3_gameplay_until_over();
    stage_3_fight_frame();
    stage_3_fight_frame();
    ram_byte(ram::boss_beaten) = 1;
    stage_3_fight_frame();
    EXPECT_EQ(ram_byte(ram::step_phase), 6);
    EXPECT_EQ(board_read(0x184B), 1) << "script_event_flag";
    EXPECT_EQ(picture_writes(), Bytes{picture_code});
    EXPECT_EQ(ram_byte(ram::scene_countdown), 5);

    // The enemy clear: its sound, the enemies gone, the event flag as the
    // fight frame left it.
    place_object(enemy_slot(2), {{object::flags, 0x80}, {object::x, 99}});
    place_object(enemy_slot(3), {{object::flags, 1}, {object::x, 98}});
    board_write(0x184B, 0);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    EXPECT_EQ(stage_3_clear_enemies(), 0);
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x9400});
    EXPECT_EQ(field_byte(object_at_slot(enemy_slot(2)), object::flags), 0);
    EXPECT_EQ(field_word(object_at_slot(enemy_slot(2)), object::x), 0);
    EXPECT_EQ(field_word(object_at_slot(enemy_slot(3)), object::x), 98) << "a reserved record stays";
    EXPECT_EQ(board_read(0x184B), 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 7);
}

TEST_F(Stage3Fight, TheBossBeatenInTheCountdownsLastFrameDoesBoth)
{
    ram_byte(ram::scene_over) = 1;
    stage_3_gameplay_until_over();
    for (int frame = 1; frame <= 7; ++frame) stage_3_fight_frame();
    EXPECT_EQ(ram_byte(ram::step_phase), 5);
    ram_byte(ram::boss_beaten) = 1;
    stage_3_fight_frame();
    EXPECT_EQ(picture_writes(), (Bytes{picture_code, blank_code}));
    EXPECT_EQ(ram_byte(ram::scene_over), 0);
    EXPECT_EQ(ram_byte(ram::step_phase), 6);
    EXPECT_EQ(board_read(0x184B), 1);
}

TEST_F(Stage3Fight, TheClosingStepEndsItsPlayFrameEarlyInTheFrameTheObjectsFinish)
{
    // Through the play frame: a frame whose step returns 0 goes on to the
    // end and clears demo_running; the finishing frame returns at once.
    ram_byte(ram::step_phase) = 8;
    place_object(32, {{object::flags, 4}, {object::type, 3}});
    stage_run_fixture::place_hud_descriptors();
    story_bench_load();
    int finished = -1;
    std::vector<uint8_t> demo_after;
    for (int frame = 1; frame <= 10 && finished < 0; ++frame) {
        ram_byte(ram::demo_running) = 1;
        run_play_frame(0);
        demo_after.push_back(ram_byte(ram::demo_running));
        if (ram_byte(ram::game_step) != 6) finished = frame;
    }
    ASSERT_GT(finished, 1);
    for (int frame = 1; frame < finished; ++frame) EXPECT_EQ(demo_after[static_cast<size_t>(frame - 1)], 0) << frame;
    EXPECT_EQ(demo_after.back(), 1) << "the rest of the finishing frame was skipped";
    EXPECT_EQ(ram_byte(ram::game_step), 7);
    EXPECT_EQ(ram_bytes(ram::step_phase, 3), (Bytes{0, 0, 0}));
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x0000});
    EXPECT_FALSE(writes_to(0x2000).empty()) << "the sprites cleared";
}

TEST_F(Stage3Fight, TheFramesWithoutEnemiesEndTheirPlayFrameEarlyWhenThePlayersAreInPlace)
{
    // Through the play frame: while the players are not all in place the
    // frame goes on to its end and clears demo_running; in the frame they
    // are (the script event flag raised, every slot standing) the step moves
    // on, stages 5 and 7 take the camera path's next segment, and the rest
    // of the frame is skipped.
    stage_run_fixture::place_hud_descriptors();
    story_bench_load();
    struct Case {
        const char* name;
        uint8_t game_step, step_phase;
        bool raises_event_flag;
        uint16_t stage_entry_step;
    };
    const Case cases[] = {
        {"stage 1: step_frame_without_enemies", 2, 6, false, 0},
        {"stage 3: reduced_frame_with_collisions", 6, 7, false, 0},
        {"stage 5: stage_5_advance_camera", 9, 6, false, 4},
        {"stage 6: reduced_frame_with_camera", 11, 6, false, 0},
        {"stage 7: advance_camera_when_all_in", 13, 6, false, 4},
        {"stage 8: reduced_frame_with_event_flag", 15, 6, true, 0},
    };
    const uint16_t entry = ram_word(ram::stage_entry);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ram_byte(ram::game_step) = c.game_step;
        ram_byte(ram::step_phase) = c.step_phase;
        set_ram_word(ram::stage_entry, entry);
        if (!c.raises_event_flag) {
            board_write(0x184B, 0);
            ram_byte(ram::demo_running) = 1;
            run_play_frame(0);
            EXPECT_EQ(ram_byte(ram::step_phase), c.step_phase);
            EXPECT_EQ(ram_byte(ram::demo_running), 0) << "the frame went on to its end";
            EXPECT_EQ(ram_word(ram::stage_entry), entry);
        }
        board_write(0x184B, 1);
        ram_byte(ram::demo_running) = 1;
        run_play_frame(0);
        EXPECT_EQ(ram_byte(ram::step_phase), c.step_phase + 1);
        EXPECT_EQ(ram_byte(ram::demo_running), 1) << "the rest of the frame was skipped";
        EXPECT_EQ(ram_word(ram::stage_entry), entry + c.stage_entry_step);
    }
}

TEST_F(Stage3Fight, TheClosingStepReturns1OnlyInItsFinishingFrame)
{
    ram_byte(ram::step_phase) = 8;
    place_object(32, {{object::flags, 4}, {object::type, 3}});
    std::vector<uint16_t> results;
    for (int frame = 0; frame < 10 && ram_byte(ram::game_step) == 6; ++frame) results.push_back(stage_3_closing_frame());
    ASSERT_GE(results.size(), 2u);
    EXPECT_EQ(results.back(), 1);
    for (size_t i = 0; i + 1 < results.size(); ++i) EXPECT_EQ(results[i], 0) << i;
    EXPECT_EQ(ram_byte(ram::game_step), 7);
}

}  // namespace
