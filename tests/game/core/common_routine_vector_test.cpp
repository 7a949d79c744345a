// The common routine vector: the hooked entries reach game_hooks, the
// entries that take a record through pointer_register leave it there, and
// the others hand their arguments and results through unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "runtime/board/runtime.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

std::vector<std::string> hook_calls;

struct CommonRoutineVector : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        hook_calls.clear();
        for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    }
    void TearDown() override { game_hooks = game_routines; }
};

TEST_F(CommonRoutineVector, TheHookedEntriesCallThroughTheHooks)
{
    game_hooks.check_skip_buttons = [](uint16_t argument) -> uint8_t {
        hook_calls.push_back("check_skip_buttons " + std::to_string(argument));
        return 1;
    };
    game_hooks.tilemap_fill_layer = [](uint16_t argument) -> uint16_t {
        hook_calls.push_back("tilemap_fill_layer " + std::to_string(argument));
        return 0;
    };
    game_hooks.insert_ranking_entry = [](uint16_t argument) {
        hook_calls.push_back("insert_ranking_entry " + std::to_string(argument));
    };
    game_hooks.release_offscreen = [](uint16_t object, uint16_t value) -> uint16_t {
        hook_calls.push_back("release_offscreen " + std::to_string(object) + " " + std::to_string(value));
        return value;
    };
    game_hooks.stop_at_screen_edge = [](uint16_t object) {
        hook_calls.push_back("stop_at_screen_edge " + std::to_string(object));
    };
    EXPECT_EQ(vec_check_skip_buttons(7), 1);
    EXPECT_EQ(vec_tilemap_fill_layer(0x0126), 0);
    vec_insert_ranking_entry(0x0300);
    EXPECT_EQ(vec_release_offscreen(0x4F80, 0x1234), 0x1234);
    vec_stop_at_screen_edge(0x5280);
    EXPECT_EQ(hook_calls, (std::vector<std::string>{"check_skip_buttons 7", "tilemap_fill_layer 294",
                                                    "insert_ranking_entry 768", "release_offscreen 20352 4660",
                                                    "stop_at_screen_edge 21120"}));
}

TEST_F(CommonRoutineVector, RecordsComeThroughThePointerRegister)
{
    // A spawn record: dx -16, dy 8, dz 0, list 0, variant 2, type 0x31.
    place_fixed(0xD300, {0xFF, 0xF0, 0x00, 0x08, 0x00, 0x00, 0x02, 0x31});
    place_fixed(0xD310, {3, 9, 20, 8, 30, 0xFB, 4, 12});   // a hit box
    place_standard_object_lists();
    game_bench_load_tables();
    uint16_t spawner = place_object(player_slot(0), {{object::x, 100}, {object::y, 90}});
    pointer_register = 0;
    RoutineResult spawned = vec_spawn_object(spawner, 0xD300);
    EXPECT_EQ(pointer_register, 0xD300);
    EXPECT_EQ(spawned.flag, 1);
    EXPECT_EQ(spawned.value, 0);
    EXPECT_EQ(spawned.second, object_slots::enemy_objects);
    EXPECT_EQ(field_byte(spawned.second, object::type), 0x31);
    EXPECT_EQ(field_word(spawned.second, object::x), 84);

    vec_set_hit_box_from_record(spawned.second, 0xD310);
    EXPECT_EQ(pointer_register, 0xD310);
    EXPECT_EQ(field_byte(spawned.second, object::damage), 3);
    EXPECT_EQ(field_byte(spawned.second, object::box_z), 12);
}

TEST_F(CommonRoutineVector, EntriesForwardToTheirTargets)
{
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::height_ahead, 1}});
    uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::target, player}, {object::variant, 1}});
    vec_release_target(enemy);
    EXPECT_EQ(field_byte(enemy, object::points), 0x80);
    EXPECT_EQ(field_byte(player, object::height_ahead), 0);
    EXPECT_EQ(field_byte(enemy, object::variant), 0);

    set_object_fields(enemy, {{object::z, 10}, {object::z_speed, 0}});
    RoutineResult gravity = vec_apply_gravity(enemy);
    EXPECT_EQ(gravity.value, 0xFFA0);
    EXPECT_EQ(gravity.flag, 0);

    // The enemy engine's entries reach its routines: the player 40 to the
    // left in the same row lies in the octant 0x60.
    set_object_fields(enemy, {{object::x, 100}, {object::y, 50}});
    set_object_fields(player, {{object::x, 60}, {object::y, 50}});
    EXPECT_EQ(vec_aim_at_object(enemy, player), 0x60);
    EXPECT_EQ(field_byte(enemy, object::heading), 0x60);
    EXPECT_EQ(field_word(enemy, 0x2C), 40);
}

}  // namespace
