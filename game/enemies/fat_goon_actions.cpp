/*
 * Moves a goon through its attacks, one small step routine at a time. A step waits for the timer,
 * the animation mark or the animation's end, then sets pose, speed or hit box and moves the step
 * byte on, so each step depends on the timer and pose its predecessor left. Strikes open their own
 * hit box at the mark and go back to the rest box afterwards. The hold walks at the target, takes
 * it on contact and then leaves each frame to the shared hold_frame.
 */
#include "game/enemies/fat_goon_actions.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "runtime/board/program_tables.h"

namespace {

using namespace enemy_step;

constexpr uint16_t strike_sound = 0x7600;
constexpr uint16_t hold_sound = 0x2000;
constexpr uint8_t walk_speed = 0x20;         // speed byte of the walk at the target
constexpr uint16_t player_bits = object::shadow;   // the held player's +0x5B: bits 4-7 the player

uint16_t target_of(uint16_t goon)
{
    return field_word(goon, object::target);
}

// After the wind-up: the strike's pose, next step, facing the heading.
void strike_after_wind_up(uint16_t goon, uint8_t animation)
{
    if (!timer_ends(goon)) return;
    pose(goon, animation);
    next_step(goon);
    face_by_heading(goon);
}

// At the animation mark: the strike's box, next step.
void box_at_mark(uint16_t goon, uint16_t box)
{
    if (!at_mark(goon)) return;
    vec_set_hit_box_from_record(goon, box);
    next_step(goon);
}

// A walk that goes on: the end when the target is down or the timer runs
// out, else toward the target.
void walk_on(uint16_t goon)
{
    uint16_t target = target_of(goon);
    if ((link_byte(target, object::state) & 0x80) || timer_ends(goon)) {
        end_action(goon);
        return;
    }
    // Only the high byte of the result is the direction. The low byte is replaced by the walk's
    // speed, so 0x4012 goes on as 0x4020.
    uint16_t angle = vec_direction_to_object(goon, target);
    vec_set_velocity_from_angle(goon, static_cast<uint16_t>((angle & 0xFF00) | walk_speed));
    vec_enemy_turn_pose(goon);
}

// The step goes back to 0 so that the new action begins at its start, and the speeds are cleared
// so that the walk doesn't run on into it.
void switch_action(uint16_t goon, uint8_t action)
{
    field_byte(goon, object::action) = action;
    field_byte(goon, object::step) = 0;
    stop_walking(goon);
}

void grab(uint16_t goon, uint16_t target)
{
    take_hold(goon, target);
    // It faces the held player: the other way from the player's facing.
    uint8_t& facing = field_byte(goon, object::facing);
    // Bit 6 becomes the inverse of the player's: a player facing left (bit set) leaves the goon's
    // bit clear. The other facing bits stay.
    facing = static_cast<uint8_t>((facing & ~0x40) | (~link_byte(target, object::facing) & 0x40));
    uint8_t bits = link_byte(target, player_bits);
    uint8_t& points = field_byte(goon, object::points);
    points = static_cast<uint8_t>((points & ~0x70) | (bits & 0x70));
    pose(goon, static_cast<uint8_t>(table_byte(fat_goon_hold_animations, bits >> 4) | 0x80));
    // fat_goon_holding counts this down and sounds whenever the low four bits reach 0: first after
    // 6 frames, then every 16, as the byte wraps from 0 to 255.
    field_byte(goon, object::timer) = 6;
    next_step(goon);
}

}  // namespace

// Strike on the move (0x29).

void fat_goon_strike_wait_by_rank(uint16_t goon)
{
    pose(goon, 0xB2);
    // fat_goon_strike_hit waits for the animation mark and leaves the timer alone, so these frames
    // are counted by fat_goon_strike_recover.
    field_byte(goon, object::timer) = static_cast<uint8_t>(ram_byte(ram::rank) + 64);
    next_step(goon);
    face_by_heading(goon);
}

void fat_goon_strike_hit(uint16_t goon)
{
    if (!at_mark(goon)) return;
    // The speed must be taken before bit 6 of the facing is toggled below, or the goon would move
    // the other way. fat_goon_strike_recover toggles the bit back.
    set_field_word(goon, object::x_speed, by_facing(goon, 0x80));
    next_step(goon);
    face_by_x_speed(goon);
    field_byte(goon, object::facing) ^= 0x40;
    vec_request_sound(strike_sound);
    vec_set_hit_box_from_record(goon, fat_goon_box::strike_29);
}

void fat_goon_strike_recover(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    set_field_word(goon, object::x_speed, 0);
    field_byte(goon, object::facing) ^= 0x40;
    pose(goon, 0x93);
    next_step(goon);
    field_byte(goon, object::timer) = 32;
    vec_set_hit_box_from_record(goon, fat_goon_box::rest);
}

// Charge and strike (0x09).

void fat_goon_lunge_start(uint16_t goon)
{
    pose(goon, 0x90);
    face_by_heading(goon);
    set_field_word(goon, object::x_speed, by_heading(goon, 0x180));
    set_field_word(goon, object::y_speed, 0);
    field_byte(goon, object::timer) = 64;
    next_step(goon);
}

void fat_goon_strike(uint16_t goon)
{
    // Here the timer limits the run. Once the target is near, the wind-up reuses it: the wait for
    // the number of players, or 1 frame against a target in the air, which also leaves the pose
    // unchanged.
    if (timer_ends(goon)) {
        end_action(goon);
        return;
    }
    vec_aim_at_object(goon, target_of(goon));
    if (field_word(goon, enemy::distance_x) >= 32) return;
    set_field_word(goon, object::x_speed, 0);
    wind_up_by_players(goon, 0xAA, fat_goon_strike_waits_by_players);
}

void fat_goon_lunge_pose(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    pose(goon, 0xA4);
    next_step(goon);
}

void fat_goon_lunge_mark(uint16_t goon)
{
    box_at_mark(goon, fat_goon_box::charge_09);
}

void fat_goon_action_end(uint16_t goon)
{
    vec_set_hit_box_from_record(goon, fat_goon_box::rest);
    next_step(goon);
    end_state_when_animation_ended(goon);
}

// Jumping attack (0x0A).

void fat_goon_strike_pose(uint16_t goon)
{
    pose(goon, 0xAA);
    next_step(goon);
    face_by_heading(goon);
}

void fat_goon_jump_attack_start(uint16_t goon)
{
    if (!animation_ended(goon)) return;
    uint16_t speed = by_facing(goon, 0x200);
    set_field_word(goon, object::x_speed, speed);
    // Keeps the signed high byte of the speed: 0x02 to the right, 0xFE to the left.
    field_byte(goon, fat_goon_action::jump_speed) = static_cast<uint8_t>(speed >> 8);
    set_field_word(goon, object::z_speed, 0x600);
    pose(goon, 0xA8);
    field_byte(goon, object::timer) = 32;
    next_step(goon);
}

void fat_goon_jump_attack_land(uint16_t goon)
{
    // Starting from 0x600, the speed is 0 after 24 frames and -0x200 after 32, when the timer
    // ends, so the jump's box opens on the way down. A landing returns before the timer is counted
    // and puts the rest box back.
    set_field_word(goon, object::z_speed, static_cast<uint16_t>(field_word(goon, object::z_speed) - 0x40));
    if (vec_land_if_falling(goon).flag) {
        set_field_word(goon, object::x_speed, 0);
        vec_set_hit_box_from_record(goon, fat_goon_box::rest);
        field_byte(goon, object::timer) = 4;
        next_step(goon);
        return;
    }
    if (timer_ends(goon)) vec_set_hit_box_from_record(goon, fat_goon_box::jump_0a);
}

void fat_goon_strike_turn(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    pose(goon, 0xA9);
    field_byte(goon, object::timer) = 8;
    next_step(goon);
}

// Standing strikes (0x0C, 0x0B, 0x0E).

void fat_goon_strike_wait(uint16_t goon)
{
    wind_up_by_players(goon, 0xAA, fat_goon_strike_waits_by_players);
    face_by_heading(goon);
}

void fat_goon_hold_wait(uint16_t goon)
{
    strike_after_wind_up(goon, 0xA3);
}

void fat_goon_hold_mark(uint16_t goon)
{
    box_at_mark(goon, fat_goon_box::strike_0c);
}

void fat_goon_grab_wait(uint16_t goon)
{
    strike_after_wind_up(goon, 0xAB);
}

void fat_goon_grab_mark(uint16_t goon)
{
    box_at_mark(goon, fat_goon_box::strike_0b);
}

void fat_goon_hold_hit_frame(uint16_t goon)
{
    if (!at_mark(goon)) return;
    vec_set_hit_box_from_record(goon, fat_goon_box::strike_0e);
    next_step(goon);
    vec_request_sound(hold_sound);
}

// Grab and hold (0x38).

void fat_goon_hold(uint16_t goon)
{
    uint16_t target = target_of(goon);
    // The order of the tests matters. A blinking target gets action 0x0B and one whose escape
    // presses still run, so that it is already held, gets 0x0C; only then is the reach tested. A
    // touch out of reach just walks on.
    if (field_byte(goon, object::flags) & object_flag::hit) {
        if (link_byte(target, player_field::blink_timer) != 0) {
            switch_action(goon, 0x0B);
            return;
        }
        if (link_byte(target, player_field::escape_presses) != 0) {
            switch_action(goon, 0x0C);
            return;
        }
        if (grab_reaches(goon, target)) {
            grab(goon, target);
            return;
        }
    }
    walk_on(goon);
}

void fat_goon_holding(uint16_t goon)
{
    if ((--field_byte(goon, object::timer) & 0x0F) == 0) vec_request_sound(hold_sound);
    enemy_step::hold_frame(goon);
}

// The step is set back before the shared hold frame runs, because that frame may put the goon into
// a knock-down with step 0, which a later write would undo.
void fat_goon_holding_repeat(uint16_t goon)
{
    if (animation_ended(goon)) {
        field_byte(goon, fat_goon_action::hold_beat) = 1;
        field_byte(goon, object::step) = 2;
    }
    fat_goon_holding(goon);
}
