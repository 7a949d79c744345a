// A bench for the stage objects' routines: fresh object records, the
// object lists, stand-in setup records and door spawn lists whose entries
// give their released objects distinctive types.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace stage_object_bench {

constexpr uint16_t hit_box = 0xF000;     // an all-zero HitBox of the fixed ROM
constexpr uint8_t released_type = 0x70;  // entry k of a stand-in list releases type 0x70 + k
constexpr uint8_t released_list = 0;     // into the enemy records

// A fresh board: every record slot empty but its sprite block, the
// standard object lists, the game's own routines in the hooks.
inline void reset()
{
    game_bench_reset();
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) place_object(slot, {});
    place_standard_object_lists();
    game_hooks = game_routines;
    wide_object_left = 0;
    wide_object_right = 0;
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);   // queued_sounds() reads from here
}

// An ObjectSetup record at bank:address with the all-zero hit box.
inline void place_setup(uint8_t bank, uint16_t address, uint8_t kind, uint8_t animation, uint8_t vitality = 0)
{
    place_banked(bank, address, {kind, animation, static_cast<uint8_t>(hit_box >> 8), static_cast<uint8_t>(hit_box), vitality, 0});
}

// A door spawn list at bank:address: one entry per threshold (entry k
// places type 0x70 + k, variant k, 16 pixels right of the door), then 0x7F.
inline void place_door_list(uint8_t bank, uint16_t address, std::initializer_list<uint8_t> thresholds)
{
    std::vector<uint8_t> bytes;
    uint8_t k = 0;
    for (uint8_t threshold : thresholds) {
        bytes.insert(bytes.end(), {threshold, 0x00, 0x10, 0x00, 0x00, 0x00, released_list, k,
                                   static_cast<uint8_t>(released_type + k)});
        ++k;
    }
    bytes.push_back(0x7F);
    place_banked_bytes(bank, address, bytes);
}

// A big-endian word at bank:address (a list address table's entry).
inline void place_word(uint8_t bank, uint16_t address, uint16_t word)
{
    place_banked(bank, address, {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
}

// Stands in for the animation step: a restarted animation shows 8 frames,
// then reports its end on every frame.
inline void step_stand_in_animations()
{
    for (uint16_t slot = 0; slot < object_slots::count; ++slot) {
        uint16_t object = object_at_slot(slot);
        if (field_byte(object, object::flags) <= 1) continue;
        uint8_t& animation = field_byte(object, object::animation);
        uint8_t& timer = field_byte(object, object::frame_timer);
        uint8_t& flags = field_byte(object, object::animation_flags);
        if (animation & 0x80) {
            animation &= 0x7F;
            timer = 8;
            flags = 0;
        } else if (timer != 0) {
            --timer;
            flags = timer == 0 ? 1 : 0;
        } else {
            flags = 1;
        }
    }
}

// One frame of a type entry on the object, with its own state byte.
using TypeEntry = void (*)(uint16_t object, uint8_t state);
inline void run_entry_frame(TypeEntry entry, uint16_t object)
{
    entry(object, field_byte(object, object::state));
}

// One frame of a type entry on the object, then its move by its speeds.
inline void moving_frame(TypeEntry entry, uint16_t object)
{
    run_entry_frame(entry, object);
    enemy_fixture::move_by_speeds(object);
}

// Whether the object's record is still taken.
inline bool alive(uint16_t object)
{
    return field_byte(object, object::flags) != 0;
}

// Whether the object faces left (bit 6 of its facing).
inline bool faces_left(uint16_t object)
{
    return (field_byte(object, object::facing) & 0x40) != 0;
}

// A word field of the object read as signed (a speed, an offset).
inline int16_t signed_word(uint16_t object, uint16_t field)
{
    return static_cast<int16_t>(field_word(object, field));
}

// The types of the live enemy records, in slot order.
inline std::vector<uint8_t> released_types()
{
    std::vector<uint8_t> types;
    for (uint16_t i = 0; i < object_slots::enemy_count; ++i) {
        uint16_t enemy = object_at_slot(enemy_slot(i));
        if (field_byte(enemy, object::flags) != 0) types.push_back(field_byte(enemy, object::type));
    }
    return types;
}

// The first frame from `from` on whose value is `value` (the count of
// frames when there is none).
inline size_t first_frame_where(const std::vector<uint8_t>& values, uint8_t value, size_t from = 0)
{
    for (size_t i = from; i < values.size(); ++i)
        if (values[i] == value) return i;
    return values.size();
}

}  // namespace stage_object_bench
