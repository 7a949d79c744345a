// A scripted bench run of the enemy engine with the real enemy walker:
// three generic enemies spawned around one stand-in player for 600 frames.
// The stand-in behaviour record makes them chase the player; two take its
// attack places, the third keeps its distance in engagement 2, and the
// places' holders attack (a stand that never ends in the action state)
// once inside the stand-in zone. Two runs give the same board states.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/core/object_walkers.h"
#include "game/core/ram_map.h"
#include "game/core/stage_flow.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/objects/game_object.h"
#include "game/objects/sprite_list.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace enemy_fixture;

constexpr int engine_run_frames = 600;
constexpr uint8_t attack = 0x7B;
// The stand-in zone: |dy| up to 0x20, |dx| from 0x08 to 0x30.
constexpr uint16_t zone_dy = 0x20;
constexpr uint16_t zone_dx_low = 0x08;
constexpr uint16_t zone_dx_high = 0x30;

struct AttackStart {
    int frame;
    uint16_t distance_x, distance_y;
};

struct EngineRunRecord {
    std::vector<uint64_t> hashes;
    std::vector<AttackStart> attacks;
    int frames_with_both_places_held = 0;   // two holders (engaged or attacking), the third waiting
    uint8_t places_at_end = 0;
    uint8_t engagements_at_end[3] = {};
    uint8_t states_at_end[3] = {};
};

uint16_t enemy_record(uint16_t n)
{
    return object_at_slot(enemy_slot(n));
}

void place_engine_run_data()
{
    place_enemy_tables();
    // A true quarter sine for the walks: 16 x sin, so that a walk is at
    // most a pixel a frame.
    std::vector<uint8_t> sine;
    for (int i = 0; i <= 64; ++i) sine.push_back(static_cast<uint8_t>(std::lround(16 * std::sin(i * 3.14159265358979 / 128))));
    place_fixed_bytes(sines_20_at, sine);
    uint16_t behaviour = generic_enemy::behaviour_record;
    place_behaviour_row(behaviour, 0, {0, 0, 0, 0, 0, 0, 0, 0});      // free: chase
    place_behaviour_row(behaviour, 1, {0, 0, 0, 0, 0, 0, 0, 0});      // holding a place: chase
    place_behaviour_row(behaviour, 2, {2, 2, 2, 2, 0, 0, 0, 0});      // places full: keep a distance
    place_behaviour_row(behaviour, 3, {9, 9, 9, 9, 0, 0, 0, 0});      // target down: stand
    place_zone(behaviour, 0, {zone_dy, zone_dx_low, zone_dx_high, 0x30, attack, attack, attack, attack,
                              0x40, 0x40, 0x40, 0x40});
}

EngineRunRecord run_enemies()
{
    game_bench_reset();
    place_engine_run_data();
    place_standard_object_lists();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 200}, {object::y, 120}});
    board_write(board_address::enemy_player_count, 1);
    board_write_word(board_address::nearest_player, player);
    set_ram_word(ram::random_word, 0x1234);
    const uint16_t spots[3][2] = {{90, 100}, {330, 140}, {340, 118}};
    for (uint16_t n = 0; n < 3; ++n)
        place_object(enemy_slot(n), {{object::flags, 4}, {object::x, spots[n][0]}, {object::y, spots[n][1]}});

    EngineRunRecord record;
    uint8_t states_before[3] = {0, 0, 0};
    step_frames(engine_run_frames, [&] {
        advance_random_word();
        walk_enemy_objects();
        move_objects_and_sprites();
        int holding = 0, waiting = 0;
        for (uint16_t n = 0; n < 3; ++n) {
            uint16_t enemy = enemy_record(n);
            uint8_t state = field_byte(enemy, object::state);
            if (state == 3 && states_before[n] == 2 && field_byte(enemy, object::action) == attack)
                record.attacks.push_back({static_cast<int>(record.hashes.size()), field_word(enemy, enemy::distance_x),
                                          field_word(enemy, enemy::distance_y)});
            states_before[n] = state;
            uint8_t engagement = field_byte(enemy, enemy::engagement);
            if ((state == 2 && engagement == 1) || state == 3) ++holding;
            if (state == 2 && engagement == 2) ++waiting;
        }
        if (holding == 2 && waiting == 1 && field_byte(player, enemy_target::attack_places) == 0xC0)
            ++record.frames_with_both_places_held;
        record.hashes.push_back(board_state_hash());
    });
    record.places_at_end = field_byte(player, enemy_target::attack_places);
    for (uint16_t n = 0; n < 3; ++n) {
        record.engagements_at_end[n] = field_byte(enemy_record(n), enemy::engagement);
        record.states_at_end[n] = field_byte(enemy_record(n), object::state);
    }
    return record;
}

TEST(EnemyEngineRun, TwoHoldThePlacesTheThirdWaitsAndAttacksStartInTheZone)
{
    EngineRunRecord first = run_enemies();
    EngineRunRecord second = run_enemies();
    ASSERT_EQ(first.hashes.size(), static_cast<size_t>(engine_run_frames));
    EXPECT_EQ(first.hashes, second.hashes);

    EXPECT_GT(first.frames_with_both_places_held, 0);
    EXPECT_EQ(first.places_at_end, 0xC0);
    ASSERT_EQ(first.attacks.size(), 2u);
    for (const AttackStart& a : first.attacks) {
        EXPECT_GE(a.distance_x, zone_dx_low) << a.frame;
        EXPECT_LE(a.distance_x, zone_dx_high) << a.frame;
        EXPECT_LE(a.distance_y, zone_dy) << a.frame;
    }
    // The two attackers stand in their action; the third still waits.
    int acting = 0, waiting = 0;
    for (int n = 0; n < 3; ++n) {
        if (first.states_at_end[n] == 3) ++acting;
        if (first.states_at_end[n] == 2 && first.engagements_at_end[n] == 2) ++waiting;
    }
    EXPECT_EQ(acting, 2);
    EXPECT_EQ(waiting, 1);
}

}  // namespace
