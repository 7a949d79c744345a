// A scripted run of a standing obstacle through the real list walker, its
// type entry and the object mover, with stand-in records and animations: it
// scrolls in from x 400, sinks and stamps its height into the floor map;
// a scripted player lifts it (the floor comes back) and lets it go in the
// air with a push to the left; it falls, bounces, flies into a stand-in
// enemy, stops at a wall, crashes and is freed. The floor map ends as it
// began, and two runs give the same board-state hash in every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "game/stage_objects/obstacles.h"
#include "runtime/board/board.h"
#include "tests/game/stage_objects/obstacle_bench.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace obstacle_bench;
using stage_object_bench::first_frame_where;
using stage_object_bench::step_stand_in_animations;

constexpr int obstacle_run_frames = 240;
constexpr int scroll_frames = 40;
constexpr int lift_frame = 60;
constexpr int release_frame = 70;
constexpr uint16_t obstacle_row = 8;
constexpr uint16_t wall_column = 25;     // in the world: x 264 with the camera at 40
constexpr uint16_t enemy_x = 300;
constexpr uint8_t open_floor_cell = 0x10;     // layer 1, height 0
constexpr uint8_t stamp_height = 2;

void place_obstacle_run_data()
{
    reset_obstacle_bench();
    place_fixed(0xF4B0 + 0x00, {obstacle_bank});                        // object_list_1_banks[0]
    place_banked(obstacle_bank, 0x7DB1, {stamp_height});                // obstacle_heights[0]
    place_banked(obstacle_bank, 0x7A98, {0, 0, 16, 16, 32, 0, 0, 0});   // standing
    place_banked(obstacle_bank, 0x7AA0, {4, 3, 16, 16, 32, 0, 0, 0});   // falling and flying
    finish_obstacle_bench();
    fill_floor_map(open_floor_cell);
    for (uint16_t row = 0; row < 32; ++row) ram_byte(floor_cell_address(row, wall_column)) = 0x80;
}

struct ObstacleRunRecord {
    std::vector<uint64_t> hashes;
    std::vector<uint8_t> states;
    std::vector<uint8_t> flags;
    std::vector<uint16_t> xs;
    std::vector<uint16_t> zs;
    std::vector<bool> map_as_before;
    std::vector<int> raised_cells;
    std::vector<bool> enemy_hit;
    std::vector<uint8_t> final_map;
    std::vector<uint8_t> first_map;
    std::vector<uint16_t> sounds;
    uint8_t enemy_vitality;
};

ObstacleRunRecord run_obstacle()
{
    place_obstacle_run_data();
    ObstacleRunRecord record;
    record.first_map = floor_map_bytes();
    uint16_t player = place_object(player_slot(0), {{object::flags, 0x80}, {object::facing, 0x20}, {object::x, 360}});
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x04}, {object::vitality, 40},
                                                  {object::x, enemy_x}, {object::y, row_y(obstacle_row)},
                                                  {object::box_width, 16}, {object::box_depth, 16},
                                                  {object::box_height, 64}});
    uint16_t obstacle = place_on_cell(list_1_slot(0), obstacle_row, 0, {{object::flags, 4}, {object::type, 0x00}});
    set_object_fields(obstacle, {{object::x, 400}});
    int frame = 0;
    step_frames(obstacle_run_frames, [&] {
        // The camera moves a pixel a frame to the right for the first frames.
        set_ram_word(ram::camera_x_before, ram_word(ram::camera_x));
        if (frame < scroll_frames) set_ram_word(ram::camera_x, static_cast<uint16_t>(ram_word(ram::camera_x) + 1));
        // The player's carrying code.
        if (frame == lift_frame) {
            set_object_fields(obstacle, {{obstacle::carried, 1}, {object::parent, player}, {obstacle::carrier_number, 1},
                                         {object::state, 3}});
        }
        if (frame == lift_frame + 1) set_object_fields(obstacle, {{object::z, 40}, {object::ground, 0}});
        if (frame == release_frame) set_object_fields(obstacle, {{object::state, 4}, {object::x_speed, 0xFE80}});

        walk_object_list_1();
        step_stand_in_animations();
        move_objects_and_sprites();

        record.hashes.push_back(board_state_hash());
        record.states.push_back(field_byte(obstacle, object::state));
        record.flags.push_back(field_byte(obstacle, object::flags));
        record.xs.push_back(field_word(obstacle, object::x));
        record.zs.push_back(field_word(obstacle, object::z));
        std::vector<uint8_t> map = floor_map_bytes();
        record.map_as_before.push_back(map == record.first_map);
        int raised = 0;
        for (size_t i = 0; i < map.size(); ++i)
            if (map[i] != record.first_map[i]) raised += map[i] == stamp_height ? 1 : 100;
        record.raised_cells.push_back(raised);
        record.enemy_hit.push_back((field_byte(enemy, object::flags) & object_flag::hit) != 0);
        ++frame;
    });
    record.final_map = floor_map_bytes();
    record.sounds = queued_sounds();
    record.enemy_vitality = field_byte(enemy, object::vitality);
    return record;
}

TEST(ObstacleRun, AStandingObstacleIsStampedLiftedThrownAndBroken)
{
    ObstacleRunRecord first = run_obstacle();
    ObstacleRunRecord second = run_obstacle();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(obstacle_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    // It waits off the edge, then sinks and stamps the frame it finds x
    // below 384: three cells raised to height 2, and stands.
    size_t stamped = first_frame_where(first.states, 1);
    ASSERT_LT(stamped, first.states.size());
    // (xs holds x after each frame's move: the x the next frame looks at.)
    EXPECT_LT(first.xs[stamped - 1], 384);
    EXPECT_GE(first.xs[stamped - 2], 384);
    for (size_t i = 0; i < stamped; ++i) EXPECT_TRUE(first.map_as_before[i]) << "frame " << i;
    EXPECT_EQ(first.raised_cells[stamped], 3);
    EXPECT_EQ(first.states[stamped + 1], 2);
    for (size_t i = stamped; i < static_cast<size_t>(lift_frame); ++i) EXPECT_EQ(first.raised_cells[i], 3) << i;

    // Lifted: the floor comes back, and it stands in the player's hands.
    EXPECT_EQ(first.states[lift_frame], 2);
    for (size_t i = lift_frame; i < first.states.size(); ++i) EXPECT_TRUE(first.map_as_before[i]) << "frame " << i;

    // Let go above the floor: it falls (5), bounces into the flight (0xFF).
    EXPECT_EQ(first.states[release_frame], 5);
    size_t flight = first_frame_where(first.states, 0xFF);
    ASSERT_LT(flight, first.states.size());
    EXPECT_LE(first.zs[flight - 1], 7);

    // It flies into the enemy and stops at the wall, where it crashes.
    EXPECT_TRUE(std::find(first.enemy_hit.begin(), first.enemy_hit.end(), true) != first.enemy_hit.end());
    EXPECT_LT(first.enemy_vitality, 40);
    size_t stop = first_frame_where(first.states, 0xFE);
    ASSERT_LT(stop, first.states.size());
    EXPECT_GT(stop, flight);
    uint16_t wall_right_edge = static_cast<uint16_t>(64 + 8 * (wall_column + 1) - scroll_frames);
    EXPECT_GE(first.xs[stop], wall_right_edge);
    EXPECT_LT(first.xs[stop], wall_right_edge + 4);
    EXPECT_EQ(std::count(first.sounds.begin(), first.sounds.end(), 0x6C00), 1);

    // The crash animation plays (8 frames), then the record is freed.
    size_t freed = first_frame_where(first.flags, 0);
    ASSERT_LT(freed, first.flags.size());
    EXPECT_GT(freed, stop + 8);
    EXPECT_LT(freed, stop + 12);
    EXPECT_EQ(first.final_map, first.first_map);
}

}  // namespace
