// Small tests and steps the players' move routines share.
#pragma once
#include <cstdint>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_utilities.h"
#include "game/objects/player_companions.h"

namespace player_input {
constexpr uint8_t left = 0x01;
constexpr uint8_t right = 0x02;
constexpr uint8_t up = 0x04;
constexpr uint8_t down = 0x08;
constexpr uint8_t directions = 0x0F;
constexpr uint8_t attack = 0x10;
constexpr uint8_t jump = 0x20;
}  // namespace player_input

inline int16_t signed_word(uint16_t record, uint16_t offset)
{
    return static_cast<int16_t>(field_word(record, offset));
}

inline void add_to_word(uint16_t record, uint16_t offset, int16_t amount)
{
    set_field_word(record, offset, static_cast<uint16_t>(field_word(record, offset) + amount));
}

// ground < z, signed.
inline bool above_ground(uint16_t object)
{
    return signed_word(object, object::ground) < signed_word(object, object::z);
}

inline bool animation_ended(uint16_t object)
{
    return (field_byte(object, object::animation_flags) & 0x01) != 0;
}

inline bool cue_frame(uint16_t object)
{
    return (field_byte(object, object::animation_flags) & 0x02) != 0;
}

inline bool is_linked(uint16_t player)
{
    return (field_byte(player, player_field::link_state) & 0x80) != 0;
}

// held_thing with a nonzero high byte: a carried object (a hand item is 1-255).
inline bool carries_object(uint16_t player)
{
    return (field_word(player, player_field::held_thing) & 0xFF00) != 0;
}

inline void set_move(uint16_t player, uint16_t move_word)
{
    field_byte(player, player_field::move) = static_cast<uint8_t>(move_word >> 8);
    field_byte(player, player_field::move_step) = static_cast<uint8_t>(move_word);
}

inline void set_facing_left(uint16_t object, bool left)
{
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x40) | (left ? 0x40 : 0));
}

inline void map_limit(uint16_t player)
{
    game_hooks.limit_player_to_map(player);
}

inline uint16_t current_status_record()
{
    return board_read_word(board_address::current_player_record);
}

inline bool random_high_bit()
{
    return (ram_byte(ram::random_word) & 0x80) != 0;
}

// The landing test of the air moves: the next height at or below the ground.
inline bool lands_next(uint16_t player)
{
    RoutineResult next = compare_next_height_with_ground(player);
    return next.value == 0 || next.flag;
}

// The mark over a held enemy while the player holds one.
inline void show_mark_when_holding(uint16_t player)
{
    if (field_byte(player, player_field::held_count) != 0)
        show_held_object_mark(static_cast<uint16_t>(player + object::box_height), player);
}
