// The small steps that the stage objects' state routines are made of: the
// timer's count-down, the end of an animation, the state and pose bytes,
// the floor layer bits, the players' landing pose, the floor height under
// an object, and the way records are picked out of a table by an index
// byte.
#pragma once

#include <cstdint>

#include "game/core/common_routine_vector.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"

// The state byte.
inline void set_object_state(uint16_t object, uint8_t state)
{
    field_byte(object, object::state) = state;
}

// One frame of the object's timer (+0x3B): true on the frame on which it
// was 1 before the decrement (a timer of 0 lasts 256 frames).
inline bool timer_ends(uint16_t object)
{
    return count_down(field_byte(object, object::timer));
}

// Animation flags bit 0: the animation has reached its end mark.
inline bool animation_ended(uint16_t object)
{
    return (field_byte(object, object::animation_flags) & 0x01) != 0;
}

// Animation flags bit 1: the frame shown carries the mark bit.
inline bool animation_marked(uint16_t object)
{
    return (field_byte(object, object::animation_flags) & 0x02) != 0;
}

// Flags bit 5: the object was hit this frame.
inline bool hit_this_frame(uint16_t object)
{
    return (field_byte(object, object::flags) & object_flag::hit) != 0;
}

inline void next_state(uint16_t object)
{
    ++field_byte(object, object::state);
}

inline void set_pose(uint16_t object, uint8_t pose)
{
    field_byte(object, object::animation) = pose;
}

// Byte +0x44 of the four player objects: the animation each plays when it
// next lands.
inline void set_players_landing_pose(uint8_t pose)
{
    for (uint16_t player = 0; player < object_slots::player_count; ++player)
        field_byte(player_object(player), player_field::hit_animation) = pose;
}

// The floor follow: the floor-map cell under the object gives the low byte
// of its ground (the cell's height x 8), unless the cell is a wall.
inline void follow_floor_height(uint16_t object)
{
    RoutineResult cell = vec_floor_cell_at_offset(object, 0);
    if (cell.flag) return;
    field_byte(object, object::ground_low) = static_cast<uint8_t>(((cell.value >> 8) & 0x0F) * 8);
}

// The speed that reaches `target` from `position` (whole-pixel words) on
// this frame's move: the difference's low byte as the whole part, no
// fraction.
inline uint16_t speed_to_reach(uint16_t target, uint16_t position)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(target - position) << 8);
}

// The zoom word: zoom_x in the high byte, zoom_y in the low byte (the two
// bytes are the big-endian word at +0x0A).
inline uint16_t zoom_word(uint16_t object)
{
    return field_word(object, object::zoom_x);
}

inline void set_zoom_word(uint16_t object, uint16_t zoom)
{
    set_field_word(object, object::zoom_x, zoom);
}

// Facing bits 4-5: layer 1 (bit 4) or layer 2 (bit 5).
inline void set_layer_1(uint16_t object)
{
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x20) | 0x10);
}

inline void set_layer_2(uint16_t object)
{
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x10) | 0x20);
}

// The element an index byte picks when the game multiplies it by the
// element's size in 8 bits and adds the product as a signed offset: the
// elements before the table for products of 0x80 and up.
inline int32_t signed_element(uint8_t index, uint8_t element_size)
{
    return static_cast<int8_t>(static_cast<uint8_t>(index * element_size)) / element_size;
}

// The address of that element in a table at `table`.
inline uint16_t signed_element_address(uint16_t table, uint8_t index, uint8_t element_size)
{
    return static_cast<uint16_t>(table + static_cast<int8_t>(static_cast<uint8_t>(index * element_size)));
}
