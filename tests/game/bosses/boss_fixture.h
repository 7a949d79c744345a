// Stand-in data for the bosses' tests: the enemy engine's quarter-wave and
// arctangent tables, every record empty, a flat floor map, an empty sound
// queue, and the sounds it holds; and the check of a fighter's fall after
// it was hurt in the air.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace boss_fixture {

// The record the boss takes and player 1's.
constexpr uint16_t boss_record = object_slots::enemy_objects;
constexpr uint16_t player_1 = object_slots::players;

// A fresh bench: the tables of the enemy fixture, records empty, the floor
// map all 0, the sound queue empty; `place_more` puts further ROM bytes in
// before the tables load.
template <typename Place>
void reset_boss_bench(Place place_more)
{
    game_bench_reset();
    enemy_fixture::place_enemy_tables();
    place_standard_object_lists();
    place_more();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    fill_floor_map(0);
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
}

inline void reset_boss_bench()
{
    reset_boss_bench([] {});
}

using ::queued_sounds;

// A fighter (the wrestler, the stage 7 boss) hurt in the air, in its hurt
// state 0xFF: it waits for the hurt animation's end, then falls until it is
// within 7 of its ground (the heights below, set before each frame) and
// walks again (state 1). `frame` runs one frame of it.
template <typename Frame>
void expect_hurt_fall_then_walk(uint16_t boss, uint16_t height, Frame frame)
{
    ASSERT_EQ(field_byte(boss, object::state), 0xFF);
    field_byte(boss, object::animation_flags) = 1;
    frame();
    EXPECT_EQ(field_byte(boss, object::action), 1);
    struct Case {
        uint16_t z;
        bool lands;
    };
    for (Case c : {Case{height, false}, Case{8, false}, Case{7, true}}) {
        set_field_word(boss, object::z, c.z);
        frame();
        EXPECT_EQ(field_byte(boss, object::state), c.lands ? 1 : 0xFF) << c.z;
        EXPECT_EQ(field_word(boss, object::z), c.lands ? 0 : c.z) << c.z;
    }
}

}  // namespace boss_fixture
