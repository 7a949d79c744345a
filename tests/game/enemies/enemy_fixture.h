// Stand-in data for the enemy engine's tests: quarter-wave tables, climb
// speeds, the generic enemy's set-up record and a behaviour record whose
// rows and zones each test writes; and the positions moved by the speeds,
// as the object engine moves them once a frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace enemy_fixture {

constexpr uint16_t sines_at = 0xF061;
constexpr uint16_t sines_20_at = 0xF0A2;
constexpr uint16_t arctangents_at = 0xF0E3;
constexpr uint16_t climb_speeds_at = 0xF124;
constexpr uint16_t setup_hit_box = 0xF290;
constexpr uint8_t setup_vitality = 40;

// The fixed tables of code banks: by enemy type, by list-1 object type and
// by action.
constexpr uint16_t enemy_banks_at = 0xF387;
constexpr uint16_t list_1_banks_at = 0xF4B0;
constexpr uint16_t action_banks_at = 0xF620;

// Where the attack tests' target player stands.
constexpr uint16_t target_x = 200;
constexpr uint16_t target_y = 100;

// sines[i] = i and sines_20[i] = i: angle 0 gives x speed 64 x scale, y 0.
// arctangents: a true quarter circle of 0x40 steps. climb_speeds[d] =
// 0x10 + d.
inline void place_enemy_tables()
{
    std::vector<uint8_t> ramp, arctangents, climbs;
    for (int i = 0; i <= 64; ++i) {
        ramp.push_back(static_cast<uint8_t>(i));
        arctangents.push_back(static_cast<uint8_t>(std::lround(std::atan(i / 64.0) * 128.0 / 3.14159265358979)));
    }
    for (int d = 0; d < 32; ++d) climbs.push_back(static_cast<uint8_t>(0x10 + d));
    place_fixed_bytes(sines_at, ramp);
    place_fixed_bytes(sines_20_at, ramp);
    place_fixed_bytes(arctangents_at, arctangents);
    place_fixed_bytes(climb_speeds_at, climbs);
    // The generic enemy: kind 3, animation 1, its hit box, vitality, 5 points.
    place_fixed(generic_enemy::setup_record,
                {3, 1, static_cast<uint8_t>(setup_hit_box >> 8), static_cast<uint8_t>(setup_hit_box), setup_vitality, 5});
}

// A fresh bench with the tables above loaded and every record empty.
inline void reset_enemy_bench()
{
    game_bench_reset();
    place_enemy_tables();
    place_standard_object_lists();
    game_bench_load_tables();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
}

// One row of the behaviour record (moves 0-3, weights 0-3).
inline void place_behaviour_row(uint16_t behaviour, uint8_t engagement, std::initializer_list<uint8_t> bytes)
{
    place_fixed(static_cast<uint16_t>(behaviour + 8 * engagement), bytes);
}

// AttackZone n of the behaviour record.
inline void place_zone(uint16_t behaviour, uint8_t n, std::initializer_list<uint8_t> bytes)
{
    place_fixed(static_cast<uint16_t>(behaviour + 40 + 12 * n), bytes);
}

// An enemy in attack state 3 of the given class, standing on the given
// ground dx, dy from its target, aiming at it with the given action step.
inline uint16_t place_attacker(uint16_t target, uint8_t class_byte, int dx, int dy, uint8_t step, uint16_t ground)
{
    return place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 3}, {object::class_, class_byte},
                                        {object::x, static_cast<uint16_t>(field_word(target, object::x) + dx)},
                                        {object::y, static_cast<uint16_t>(field_word(target, object::y) + dy)},
                                        {object::z, ground}, {object::ground, ground}, {object::target, target},
                                        {object::step, step}, {object::vitality, 6}});
}

// The frame's random byte (the high byte of random_word) and the chance
// accumulator.
inline void set_random(uint8_t random_byte, uint8_t accumulator)
{
    ram_byte(ram::random_word) = random_byte;
    board_write(board_address::rotation_value, accumulator);
}

// The distance words that aim_at_object leaves.
inline void set_distances(uint16_t enemy, uint16_t distance_x, uint16_t distance_y)
{
    set_field_word(enemy, enemy::distance_x, distance_x);
    set_field_word(enemy, enemy::distance_y, distance_y);
}

// x, y and z moved on by their speeds (8.8), as once a frame.
inline void move_by_speeds(uint16_t object)
{
    const uint16_t fields[3][2] = {{object::x, object::x_speed}, {object::y, object::y_speed}, {object::z, object::z_speed}};
    for (const auto& field : fields)
        set_field_position(object, field[0],
                           field_position(object, field[0]) + static_cast<int16_t>(field_word(object, field[1])));
}

}  // namespace enemy_fixture
