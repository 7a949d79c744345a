// The small moves that the enemies' step routines are made of: the next
// step, a pose, the end of an action, the timer counted down, the
// animation's mark and end, speeds by facing, the wind-up of a strike by
// the number of players, the reach of a grab and its start.
#pragma once

#include <cstdint>

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/objects/game_object.h"
#include "runtime/board/program_tables.h"

namespace enemy_step {

inline void next_step(uint16_t enemy)
{
    ++field_byte(enemy, object::step);
}

inline void pose(uint16_t enemy, uint8_t animation)
{
    field_byte(enemy, object::animation) = animation;
}

// Back to the approach: state 2, timer 0.
inline void end_action(uint16_t enemy)
{
    field_byte(enemy, object::state) = 2;
    field_byte(enemy, object::timer) = 0;
}

// Counts the timer down: whether it was 1 (a timer of 0 runs 256 frames).
inline bool timer_ends(uint16_t enemy)
{
    return --field_byte(enemy, object::timer) == 0;
}

inline bool at_mark(uint16_t enemy)
{
    return (field_byte(enemy, object::animation_flags) & 0x02) != 0;
}

inline bool animation_ended(uint16_t enemy)
{
    return (field_byte(enemy, object::animation_flags) & 0x01) != 0;
}

inline uint16_t negated(uint16_t speed)
{
    return static_cast<uint16_t>(-speed);
}

// `speed`, negated when the enemy faces left.
inline uint16_t by_facing(uint16_t enemy, uint16_t speed)
{
    return (field_byte(enemy, object::facing) & 0x40) ? negated(speed) : speed;
}

// Whether the enemy's heading points left (0x40-0xBF).
inline bool heading_left(uint16_t enemy)
{
    return static_cast<uint8_t>(field_byte(enemy, object::heading) - 0x40) < 0x80;
}

// `speed`, negated when the heading points left.
inline uint16_t by_heading(uint16_t enemy, uint16_t speed)
{
    return heading_left(enemy) ? negated(speed) : speed;
}

inline void stop_walking(uint16_t enemy)
{
    set_field_word(enemy, object::x_speed, 0);
    set_field_word(enemy, object::y_speed, 0);
}

// The wind-up of a strike: against a target that stands on its ground the
// pose and the frames that `waits` gives for the number of players, against
// one in the air 1 frame; next step.
inline void wind_up_by_players(uint16_t enemy, uint8_t animation, const LoadedTable& waits)
{
    uint16_t target = field_word(enemy, object::target);
    if (link_word(target, object::z) == link_word(target, object::ground)) {
        pose(enemy, animation);
        field_byte(enemy, object::timer) = table_byte(waits, ram_byte(ram::players));
    } else {
        field_byte(enemy, object::timer) = 1;
    }
    next_step(enemy);
}

// Whether a hold can take the target that touches the enemy: the target
// struck it last, lies within 8 in x and 4 in y, and stands on the enemy's
// floor level.
inline bool grab_reaches(uint16_t enemy, uint16_t target)
{
    return field_word(enemy, object::attacker) == target && field_word(enemy, enemy::distance_x) < 8 &&
           field_word(enemy, enemy::distance_y) < 4 && link_word(target, object::z) == link_word(target, object::ground) &&
           link_word(target, object::ground) == field_word(enemy, object::ground);
}

// The start of a grab: the enemy gives up its attack place, the target is
// held by it (holder, 12 presses to break free, struck this frame, received
// hit 3), and the enemy stands still on the target's spot.
inline void take_hold(uint16_t enemy, uint16_t target)
{
    vec_release_link_if_holding(enemy, target);
    set_link_word(target, player_field::holder, enemy);
    set_link_byte(target, player_field::escape_presses, 12);
    set_link_byte(target, object::flags, static_cast<uint8_t>(link_byte(target, object::flags) | object_flag::hit));
    set_link_byte(target, object::hit_received, 3);
    stop_walking(enemy);
    set_field_word(enemy, object::x, link_word(target, object::x));
    set_field_word(enemy, object::y, link_word(target, object::y));
}

// Speeds toward the target at speed byte `speed`.
inline void walk_at(uint16_t enemy, uint16_t target, uint8_t speed)
{
    uint16_t angle = vec_direction_to_object(enemy, target);
    vec_set_velocity_from_angle(enemy, static_cast<uint16_t>((angle & 0xFF00) | speed));
}

// The hold signal of an enemy that holds a player: 1 after each hold
// animation, 2 when the held player took a blow, 3 while it answers.
constexpr uint16_t hold_beat = 0x58;

// A holder whose player broke free: `loss` vitality less (not below 0),
// hit kind 0, status 0x88, state 4 with class 2 or 3 by a random bit, step 0.
inline void knocked_down_by_escape(uint16_t enemy, uint8_t loss)
{
    uint8_t& vitality = field_byte(enemy, object::vitality);
    vitality = vitality > loss ? static_cast<uint8_t>(vitality - loss) : 0;
    field_byte(enemy, object::hit_kind) = 0;
    field_byte(enemy, object::flags) = 0x88;
    field_byte(enemy, object::state) = 4;
    field_byte(enemy, object::action) = static_cast<uint8_t>(2 + (ram_byte(ram::random_word) & 1));
    field_byte(enemy, object::step) = 0;
}

// One frame of a hold (hit kind 0: the hold does no damage by itself). While
// the target stays held the enemy lets go once the target has no vitality
// left, and answers a blow the target took (step 3). Once the target broke
// free the enemy loses 3 vitality (not below 0) and is knocked down: status
// 0x88, state 4 with class 2 or 3 by a random bit, step 0.
inline void hold_frame(uint16_t enemy)
{
    field_byte(enemy, object::hit_kind) = 0;
    uint16_t target = field_word(enemy, object::target);
    if (link_byte(target, player_field::escape_presses) != 0) {
        if (link_byte(target, object::vitality) == 0) {
            end_action(enemy);
        } else if (field_byte(enemy, hold_beat) == 2) {
            field_byte(enemy, hold_beat) = 3;
            field_byte(enemy, object::step) = 3;
        }
        return;
    }
    knocked_down_by_escape(enemy, 3);
}

}  // namespace enemy_step
