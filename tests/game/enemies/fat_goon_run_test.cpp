// A scripted bench run of a fat goon with the real enemy walker: a type-0x36
// fat goon placed with variant 0x81 stands up, walks up the screen over
// raised floor until it stands on floor of height 0, approaches a stand-in
// player, and its behaviour record's only attack, the grab, takes hold of
// the player once the player touches it. Two runs give the same board
// states.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/fat_goon_states.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace enemy_fixture;

constexpr int fat_goon_run_frames = 300;
constexpr uint8_t fat_run_bank = 0x15;
constexpr uint8_t fat_goon_type = 0x36;
constexpr uint8_t fat_grab_action = 0x38;
constexpr uint16_t fat_run_player_y = 104;

struct FatGoonRun {
    std::vector<uint64_t> hashes;
    int stood_up_frame = -1;     // pose 0xB1 of the stand-up
    int approach_frame = -1;     // state 2
    int grab_frame = -1;
    uint16_t y_at_approach = 0;
    uint8_t ground_at_approach = 0xFF;
    uint8_t floor_cell_at_approach = 0xFF;
};

void place_fat_goon_run_data()
{
    place_enemy_tables();
    place_fixed(enemy_banks_at + fat_goon_type, {fat_run_bank});
    place_fixed(action_banks_at + fat_grab_action, {fat_run_bank});
    place_banked(fat_run_bank, fat_goon_record::setup, {0x84, 0x01, 0x79, 0x04, 30, 5});
    place_banked(fat_run_bank, 0x7904, {2, 1, 0, 8, 8, 8, 0, 0});
    // fat_goon_entrances: variant 1 waits 4 frames, facing byte 0.
    place_banked(fat_run_bank, 0x784A, {0x02, 0x00, 0x04, 0x00});
    place_banked(fat_run_bank, 0x7995, {0x30, 0x32, 0x34, 0x36});   // hold animations
    // The behaviour record: approach move 0 in every row; within 8 in y and
    // 0x30 in x, the grab.
    uint16_t behaviour = fat_goon_record::behaviour;
    for (uint8_t row = 0; row < 4; ++row)
        place_banked(fat_run_bank, static_cast<uint16_t>(behaviour + 8 * row), {0, 0, 0, 0, 0, 0, 0, 0});
    place_banked(fat_run_bank, static_cast<uint16_t>(behaviour + 40),
                 {0x08, 0x00, 0x30, 0xFF, fat_grab_action, fat_grab_action, fat_grab_action, fat_grab_action, 0x40, 0x40, 0x40, 0x40});
}

FatGoonRun run_fat_goon()
{
    game_bench_reset();
    place_fat_goon_run_data();
    place_standard_object_lists();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    // Raised floor (height 1) but for rows 0-3 (y 81-112), which are level.
    fill_floor_map(0x01);
    for (uint16_t row = 0; row < 4; ++row)
        for (uint16_t column = 0; column < 64; ++column) ram_byte(floor_cell_address(row, column)) = 0x00;
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, fat_run_player_y},
                                                    {object::vitality, 20}, {object::shadow, 0x10}, {object::facing, 0x40}});
    board_write(board_address::enemy_player_count, 1);
    board_write_word(board_address::nearest_player, player);
    set_ram_word(ram::random_word, 0x1234);
    uint16_t goon = object_at_slot(enemy_slot(0));
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, fat_goon_type}, {object::variant, 0x81},
                                 {object::x, 150}, {object::y, 130}});

    FatGoonRun run;
    int frame = 0;
    step_frames(fat_goon_run_frames, [&] {
        advance_random_word();
        // Stand-in for the animations: the stand-up ends in the frame after
        // it starts.
        if (field_byte(goon, object::state) == 1 && field_byte(goon, object::step) == 2)
            field_byte(goon, object::animation_flags) |= 0x01;
        // The player touches the goon that walks into it.
        if (field_byte(goon, object::state) == 3 && field_byte(goon, object::action) == fat_grab_action &&
            field_byte(goon, object::step) == 1 && field_word(goon, enemy::distance_x) < 8 &&
            field_word(goon, enemy::distance_y) < 4) {
            field_byte(goon, object::flags) |= object_flag::hit;
            set_field_word(goon, object::attacker, player);
        }
        walk_enemy_objects();
        move_objects_and_sprites();
        field_byte(goon, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        field_byte(goon, object::animation_flags) &= static_cast<uint8_t>(~0x01);

        if (run.stood_up_frame < 0 && field_byte(goon, object::animation) == 0xB1) run.stood_up_frame = frame;
        if (run.approach_frame < 0 && field_byte(goon, object::state) == 2) {
            run.approach_frame = frame;
            run.y_at_approach = field_word(goon, object::y);
            run.ground_at_approach = field_byte(goon, object::ground_low);
            run.floor_cell_at_approach = field_byte(goon, fat_goon::floor_cell);
        }
        if (run.grab_frame < 0 && field_word(player, player_field::holder) == goon) run.grab_frame = frame;
        run.hashes.push_back(board_state_hash());
        ++frame;
    });
    return run;
}

TEST(FatGoonRun, StandsUpWalksUpToLevelFloorApproachesAndGrabs)
{
    FatGoonRun first = run_fat_goon();
    FatGoonRun second = run_fat_goon();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(fat_goon_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    // Frame 0 sets up, 1 chooses the stand-up, 2-5 count the repeat of 4.
    EXPECT_EQ(first.stood_up_frame, 5);
    // Walking up from y 130 (after the stand-up and the repeat of 1) it
    // reaches level floor at y 112, then walks 8 more frames.
    ASSERT_GT(first.approach_frame, first.stood_up_frame);
    EXPECT_EQ(first.y_at_approach, 104);
    EXPECT_EQ(first.ground_at_approach, 0);
    EXPECT_EQ(first.floor_cell_at_approach, 0x00);
    ASSERT_GT(first.grab_frame, first.approach_frame);
}

}  // namespace
