// A scripted run of a girl with food through the real list walkers and the
// object mover, with stand-in records: she walks in to the left, a player's
// pickup takes her food on frame 40, the food she drops pops up and rises
// for 32 frames and is gone 50 frames after it appeared; she turns, walks
// off to the left and her entry frees her past the screen's left edge.
// Animations are stood in for: each plays 8 frames and then reports its
// end. Two runs give the same board-state hash in every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "tests/game/stage_objects/food_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace food_bench;

constexpr int girl_run_frames = 400;
constexpr int pickup_frame = 40;
constexpr uint16_t girl_start_x = 400;

struct GirlRunRecord {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> girl_states;
    std::vector<uint8_t> girl_flags;
    std::vector<uint16_t> girl_x;
    std::vector<int> food_live;       // live food pops after each frame
    std::vector<uint16_t> food_z;     // the food pop's z (0 without one)
};

GirlRunRecord run_girl()
{
    reset();
    place_food_data();
    place_fixed(static_cast<uint16_t>(0xF4B0 + girl_type), {food_bank});       // object_list_1_banks
    place_fixed(static_cast<uint16_t>(0xF54C + food_pop_type), {food_bank});   // child_object_banks
    game_bench_load_tables();
    board_write(board_address::enemy_player_count, 1);
    uint16_t girl = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, girl_type},
                                                  {object::x, girl_start_x}, {object::y, 100}});
    uint16_t food = object_at_slot(child_slot(0));
    GirlRunRecord record;
    step_frames(girl_run_frames, [&] {
        if (static_cast<int>(record.hashes.size()) == pickup_frame) pick_up(girl);
        walk_object_list_1();
        walk_child_objects();
        step_stand_in_animations();
        move_objects_and_sprites();
        record.hashes.push_back(board_state_hash());
        record.girl_states.push_back(field_byte(girl, object::state));
        record.girl_flags.push_back(field_byte(girl, object::flags));
        record.girl_x.push_back(field_word(girl, object::x));
        bool live = field_byte(food, object::flags) != 0 && field_byte(food, object::type) == food_pop_type;
        record.food_live.push_back(live ? 1 : 0);
        record.food_z.push_back(live ? field_word(food, object::z) : 0);
    });
    return record;
}

TEST(GirlWithFoodRun, AGirlGivesHerFoodWhichPopsAndVanishesThenSheWalksOffAndIsFreed)
{
    GirlRunRecord first = run_girl();
    GirlRunRecord second = run_girl();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(girl_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    // She walks in at a pixel a frame (moved from her first frame on),
    // hittable, until the pickup.
    EXPECT_EQ(first.girl_x[pickup_frame - 1], girl_start_x - pickup_frame);
    EXPECT_EQ(first.girl_flags[pickup_frame - 1], 0xC0);
    EXPECT_EQ(first.girl_states[pickup_frame - 1], 1);
    EXPECT_EQ(first.girl_states[pickup_frame], 3);
    EXPECT_EQ(first.girl_flags[pickup_frame], 0x80);

    // The food appears in the frame of the pickup and lives 50 frames.
    EXPECT_EQ(first.food_live[pickup_frame - 1], 0);
    for (int n = pickup_frame; n < pickup_frame + 49; ++n) ASSERT_EQ(first.food_live[n], 1) << "frame " << n;
    EXPECT_EQ(first.food_live[pickup_frame + 49], 0);
    // It rises 3 pixels a frame for 32 frames, then hangs there.
    EXPECT_EQ(first.food_z[pickup_frame], 0);
    EXPECT_EQ(first.food_z[pickup_frame + 1], 3);
    EXPECT_EQ(*std::max_element(first.food_z.begin(), first.food_z.end()), 96);
    EXPECT_EQ(first.food_z[pickup_frame + 48], 96);

    // Her dropping animation (8 frames, the end reported on the 8th) and
    // she walks off to the left at 1.5 pixels a frame.
    int walking = pickup_frame + 9;
    EXPECT_EQ(first.girl_states[walking - 1], 3);
    EXPECT_EQ(first.girl_states[walking], 4);
    uint16_t stood = first.girl_x[pickup_frame];
    EXPECT_EQ(first.girl_x[walking - 1], stood);
    EXPECT_EQ(first.girl_x[walking + 1], stood - 3);   // 2 frames at -0x180

    // Her entry frees her in the first frame that finds her x below 64
    // (the move of the frame before took it there).
    auto gone = std::find(first.girl_flags.begin(), first.girl_flags.end(), 0);
    ASSERT_NE(gone, first.girl_flags.end());
    size_t at = static_cast<size_t>(gone - first.girl_flags.begin());
    EXPECT_LT(first.girl_x[at - 1], 64);
    EXPECT_GE(first.girl_x[at - 2], 64);
    EXPECT_EQ(first.girl_x[at], first.girl_x[at - 1]);
    EXPECT_EQ(board_read(board_address::girl_food_drops), 1);
    EXPECT_EQ(board_read(board_address::girl_walk_offs), 1);
}

}  // namespace
