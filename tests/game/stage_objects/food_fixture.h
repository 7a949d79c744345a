// Stand-in records of bank 0x17 for the food, the girls with food and the
// item carriers, with values that tell the records apart, and a pickup made
// as the players' code makes it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"

namespace food_bench {

using namespace stage_object_bench;

constexpr uint8_t food_bank = 0x17;

// Object types the stand-in spawn records make.
constexpr uint8_t food_pop_type = 0x12;       // child list
constexpr uint8_t girl_type = 0x30;           // object list 1
constexpr uint8_t carried_item_type = 0x1A;   // child list

// Kinds of the set-up records, one per record.
constexpr uint8_t scattered_food_kind = 0x21;
constexpr uint8_t food_kind = 0x22;
constexpr uint8_t girl_kind = 0x23;
constexpr uint8_t dropper_kind = 0x24;
constexpr uint8_t picture_kind = 0x25;
constexpr uint8_t carrier_kind_base = 0x30;   // item carrier set-up k: kind 0x30 + k (k = -1 the one before the table)
constexpr uint8_t lying_item_kind_base = 0x40;

// ScatterRecord k: animation 0x10 + k, hit kind 0xF9 + k, fall acceleration
// 0x0040, x speed 0x0180, z speed 0x0300.
constexpr uint16_t scatter_acceleration = 0x0040;
constexpr uint16_t scatter_x_speed = 0x0180;
constexpr uint16_t scatter_z_speed = 0x0300;

// food_hit_kinds[i] = 0xE0 + i; carried_item_kinds[i] = 0x50 + i, the byte
// before the table 0x4F.
inline uint8_t food_hit_kind(uint8_t index) { return static_cast<uint8_t>(0xE0 + index); }

inline void place_word_at(uint16_t address, uint16_t word) { place_word(food_bank, address, word); }

// A SpawnRecord: 16 pixels left of the spawner, in `list`, with the type and
// variant given.
inline void place_spawn_record(uint16_t address, uint8_t list, uint8_t variant, uint8_t type)
{
    place_banked(food_bank, address, {0xFF, 0xF0, 0x00, 0x00, 0x00, list, variant, type});
}

inline void place_food_data()
{
    place_setup(food_bank, 0x7A96, scattered_food_kind, 0x01);
    place_setup(food_bank, 0x7ADE, food_kind, 0x01);
    place_setup(food_bank, 0x7AFA, girl_kind, 0x01);
    place_setup(food_bank, 0x7B5E, dropper_kind, 0x01);
    place_setup(food_bank, 0x7B80, picture_kind, 0x01);
    std::vector<uint8_t> hit_kinds;
    for (uint8_t i = 0; i < 16; ++i) hit_kinds.push_back(food_hit_kind(i));
    place_banked_bytes(food_bank, 0x7ACE, hit_kinds);
    for (uint16_t k = 0; k < 4; ++k) {
        uint16_t record = static_cast<uint16_t>(0x7100 + 8 * k);
        place_word_at(static_cast<uint16_t>(0x7A9C + 2 * k), record);
        place_banked(food_bank, record, {static_cast<uint8_t>(0x10 + k), static_cast<uint8_t>(0xF9 + k), 0x00, 0x40,
                                    0x01, 0x80, 0x03, 0x00});
        // The girl's partners (variant 0x80 + k: they spawn none) and food drops.
        place_word_at(static_cast<uint16_t>(0x7B00 + 2 * k), static_cast<uint16_t>(0x7200 + 8 * k));
        place_spawn_record(static_cast<uint16_t>(0x7200 + 8 * k), 1, static_cast<uint8_t>(0x80 + k), girl_type);
        place_word_at(static_cast<uint16_t>(0x7B28 + 2 * k), static_cast<uint16_t>(0x7240 + 8 * k));
        place_spawn_record(static_cast<uint16_t>(0x7240 + 8 * k), 2, static_cast<uint8_t>(0x60 + k), food_pop_type);
    }
    // Item carrier set-ups and items 0-2, and the entries before both tables.
    for (int k = -1; k < 3; ++k) {
        uint16_t setup = static_cast<uint16_t>(0x7300 + 8 * (k + 1));
        place_setup(food_bank, setup, static_cast<uint8_t>(carrier_kind_base + k), 0x01);
        place_word_at(static_cast<uint16_t>(0x7B7A + 2 * k), setup);
        uint16_t item = static_cast<uint16_t>(0x7340 + 8 * (k + 1));
        place_spawn_record(item, 2, static_cast<uint8_t>(0x70 + k), carried_item_type);
        place_word_at(static_cast<uint16_t>(0x7B92 + 2 * k), item);
        uint16_t lying = static_cast<uint16_t>(0x7380 + 8 * (k + 1));
        place_setup(food_bank, lying, static_cast<uint8_t>(lying_item_kind_base + k), 0x01);
        place_word_at(static_cast<uint16_t>(0x7A70 + 2 * k), lying);
    }
    place_spawn_record(0x7B64, 2, 0x77, carried_item_type);   // the dropper's item
    place_banked(food_bank, 0x7BB7, {0x4F, 0x50, 0x51, 0x52, 0x53});
}

// The players' pickup of a food, the girl or a carrier: unless it stands
// in state 2 already, state 2, taken, no longer hittable.
inline void pick_up(uint16_t object)
{
    if (field_byte(object, object::state) == 2) return;
    field_byte(object, object::state) = 2;
    field_byte(object, object::spawn_cleared) = 1;
    field_byte(object, object::flags) &= static_cast<uint8_t>(~0x40);
}

// The live records of a list's slots with the given type.
inline std::vector<uint16_t> live_of_type(uint16_t first_slot, uint16_t count, uint8_t type)
{
    std::vector<uint16_t> found;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t record = object_at_slot(static_cast<uint16_t>(first_slot + i));
        if (field_byte(record, object::flags) != 0 && field_byte(record, object::type) == type) found.push_back(record);
    }
    return found;
}

}  // namespace food_bench
