/*
 * Each routine here is one step of an enemy's program: it works on a single object record, sets
 * its pose, facing, timer or speed, and raises the step or state byte so that a later call reaches
 * the next routine. A start step loads the timer and a waiting step counts it down, one per call.
 * Nothing is kept outside the object, so any number of enemies can share the routines.
 */
#include "game/enemies/shared_enemy_steps.h"

#include "game/enemies/enemy_engine.h"
#include "game/objects/angles.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"

namespace {

constexpr uint16_t held_by_someone = 0x3D;   // the target's: not 0 while it is held
constexpr uint8_t follow_speed = 0x30;
constexpr uint8_t follow_frames = 64;
constexpr uint8_t strike_walk_frames = 32;
constexpr uint16_t strike_walk_speed = 0x100;

bool heading_left(uint16_t object)
{
    // The subtraction wraps in 8 bits, so one compare covers the half circle 0x40-0xBF: 0xBF gives
    // 0x7F and is left, 0x3F gives 0xFF and is not.
    return static_cast<uint8_t>(field_byte(object, object::heading) - 0x40) < 0x80;
}

// Counts the timer down: whether it was 1.
bool timer_ends(uint16_t object)
{
    return --field_byte(object, object::timer) == 0;
}

}  // namespace

void free_object_when_animation_ended(uint16_t object)
{
    if (field_byte(object, object::animation_flags) & 0x01) field_byte(object, object::flags) = 0;
}

void face_and_pose_90(uint16_t object)
{
    field_byte(object, object::animation) = 0x90;
    ++field_byte(object, object::step);
    face_by_heading(object);
}

void face_and_pose_91(uint16_t object)
{
    face_by_heading(object);
    field_byte(object, object::animation) = 0x91;
    ++field_byte(object, object::step);
}

void wait_timer_then_next_state(uint16_t object)
{
    // The state moves on here, not the step, which keeps its value.
    if (timer_ends(object)) ++field_byte(object, object::state);
}

void enemy_attack_wait(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::animation) = 0xA4;
    ++field_byte(object, object::step);
    face_by_heading(object);
}

void fat_goon_strike_walk_start(uint16_t object)
{
    face_by_heading(object);
    field_byte(object, object::animation) = 0x86;
    // A left heading gives +0x100; a right one gives 0xFF00, which is -0x100 in a 16-bit speed.
    uint16_t speed = heading_left(object) ? strike_walk_speed : static_cast<uint16_t>(-strike_walk_speed);
    set_field_word(object, object::x_speed, speed);
    field_byte(object, object::timer) = strike_walk_frames;
    ++field_byte(object, object::step);
    enemy_flip_by_direction(object);
}

void fat_goon_hold_pose(uint16_t object)
{
    field_byte(object, object::animation) = 0xA3;
    face_by_heading(object);
    ++field_byte(object, object::step);
}

void enemy_follow_target_step(uint16_t object)
{
    uint16_t target = field_word(object, object::target);
    // Either condition ends the action before the step, the heading or the speed is touched.
    if (link_byte(target, object::state) >= 0x80 || link_byte(target, held_by_someone) != 0) {
        field_byte(object, object::state) = 2;
        field_byte(object, object::timer) = 0;
        return;
    }
    face_by_heading(object);
    field_byte(object, object::timer) = follow_frames;
    uint16_t angle = direction_to_object(object, target);
    // The angle fills the high byte and the speed the low one: 0x4000 becomes 0x4030.
    set_velocity_from_angle(object, static_cast<uint16_t>((angle & 0xFF00) | follow_speed));
    ++field_byte(object, object::step);
    enemy_face_side_marked(object);
}
