// Small steps of the bosses that keep their state and timer in the word at
// +0x2E (the gangsters, the football player, the stage 8 boss): poses,
// states, the animation's end and marked frames, and the attack word.
#pragma once

#include <cstdint>

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_routines.h"
#include "game/objects/game_object.h"

inline uint8_t& boss_timer(uint16_t object)
{
    return field_byte(object, boss::timer);
}

// Pose P, state S, timer T: the animation restarted, the x and y speeds
// stopped.
inline void boss_pose(uint16_t object, uint8_t animation, uint8_t state, uint8_t frames)
{
    set_animation_and_timer(object, static_cast<uint16_t>(state << 8 | frames), static_cast<uint16_t>(animation << 8));
}

// State S with timer T; nothing else changes.
inline void boss_set_state(uint16_t object, uint8_t state, uint8_t frames)
{
    set_field_word(object, boss::state_timer, static_cast<uint16_t>(state << 8 | frames));
}

inline bool boss_animation_ended(uint16_t object)
{
    return field_byte(object, object::animation_flags) & 0x01;
}

inline bool boss_marked_frame(uint16_t object)
{
    return field_byte(object, object::animation_flags) & 0x02;
}

// damage := the high byte, hit kind := the low byte.
inline void set_attack_word(uint16_t object, uint16_t attack)
{
    field_byte(object, object::damage) = static_cast<uint8_t>(attack >> 8);
    field_byte(object, object::hit_kind) = static_cast<uint8_t>(attack);
}
