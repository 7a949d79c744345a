/*
 * Holds steps that boss sequences call once a frame, together with a small child object that
 * copies its leader's motion. The boss steps keep their progress in the boss's record: aiming
 * fills the direction and heading that the facing step can read, and the blinking exit runs on a
 * counter that must be set beforehand. The child places itself once, then repeats the leader's
 * speeds until its own frame count frees it.
 */
#include "game/bosses/boss_steps.h"

#include "game/bosses/boss_fields.h"
#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"

void boss_aim_at_target(uint16_t boss)
{
    uint16_t target = field_word(boss, boss::target);
    bool target_left = static_cast<int16_t>(link_word(target, object::x)) < static_cast<int16_t>(field_word(boss, object::x));
    // The low byte is a signed x offset: 0x20 is 32 pixels to the right, 0xE0 is 32 to the left.
    uint16_t offset = target_left ? 0x20 : 0xE0;
    field_byte(boss, boss::direction) = static_cast<uint8_t>(vec_direction_to_object_offset(boss, target, offset) >> 8);
    field_byte(boss, boss::heading) = static_cast<uint8_t>(vec_direction_to_object(boss, target) >> 8);
}

void boss_wait_animation_end(uint16_t boss)
{
    if (field_byte(boss, object::animation_flags) & 0x01) field_byte(boss, object::action) += 1;
}

uint8_t blink_out_step(uint16_t boss)
{
    uint8_t& flags = field_byte(boss, object::flags);
    // The exclusive-or flips bits 7 and 2, and the or puts bit 2 back, so just bit 7 alternates:
    // 0x88 becomes 0x0C, then 0x8C, then 0x0C.
    flags = static_cast<uint8_t>((flags ^ 0x84) | object_flag::invulnerable);
    if (!count_down(field_byte(boss, boss::exit_counter))) return 0;
    flags = 0;
    field_byte(boss, object::points) |= 0x81;
    return 1;
}

void end_boss_fight(uint8_t argument)
{
    ram_byte(ram::step_phase) = static_cast<uint8_t>(ram_byte(ram::step_phase) + 1);
    ram_byte(ram::boss_beaten) = 1;
    ram_byte(ram::step_sub_phase) = 1;
    ram_byte(ram::step_argument) = argument;
}

void boss_face_by_heading(uint16_t boss)
{
    uint8_t& facing = field_byte(boss, object::facing);
    // Subtracting 0x40 moves the left half of the circle to 0x00..0x7F: 0xBF gives 0x7F, left;
    // 0xC0 gives 0x80, right.
    bool left = !(static_cast<uint8_t>(field_byte(boss, boss::heading) - 0x40) & 0x80);
    facing = static_cast<uint8_t>(left ? facing | 0x40 : facing & ~0x40);
}

namespace {

// The leader's x and y speeds, read through its link word each frame (a
// freed leader's record still gives what it holds).
void copy_leader_speeds(uint16_t follower, uint16_t leader)
{
    set_field_word(follower, object::x_speed, link_word(leader, object::x_speed));
    set_field_word(follower, object::y_speed, link_word(leader, object::y_speed));
}

}  // namespace

void follower_child_init(uint16_t follower)
{
    uint16_t leader = field_word(follower, follower::leader);
    field_byte(follower, object::flags) = object_flag::active;
    set_field_word(follower, object::x, static_cast<uint16_t>(link_word(leader, object::x) - 32));
    set_field_word(follower, object::y, static_cast<uint16_t>(link_word(leader, object::y) - 2));
    set_field_word(follower, object::z, static_cast<uint16_t>(link_word(leader, object::z) + 108));
    field_byte(follower, object::state) += 1;
    copy_leader_speeds(follower, leader);
}

void follower_child_step(uint16_t follower)
{
    if (count_down(field_byte(follower, follower::frames_left))) {
        field_byte(follower, object::flags) = 0;
        return;
    }
    copy_leader_speeds(follower, field_word(follower, follower::leader));
}

void follower_child_update(uint16_t follower, uint8_t state)
{
    // Bit 7 is ignored, so state 0x80 starts the child as 0 does. The init adds 1 to the state,
    // which brings later frames to the step.
    if ((state & 0x7F) == 0)
        follower_child_init(follower);
    else
        follower_child_step(follower);
}
