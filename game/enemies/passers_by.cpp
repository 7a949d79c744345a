/*
 * Runs three small objects as chains of short routines, each doing one frame's work on the object
 * whose address it is given. Many of them return until a timer, an animation or a position lets
 * them go on, then set up the next pose or speed and advance a counter byte. In the ordinary run
 * that byte is the state; the leaving and struck programs hold the state at 0xFD to 0xFF and count
 * in the action or step byte instead. Those programs occupy later rows of the same state tables
 * and are reached through run_from_row.
 */
#include "game/enemies/passers_by.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/goon_types.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using goon_entrance::animation_ended;
using goon_entrance::at_animation_mark;
using goon_entrance::next_state;
using goon_entrance::next_step;
using goon_entrance::pose;
using goon_entrance::set_layer_bits;
using goon_entrance::status;
using goon_entrance::timer_ends;

namespace {

constexpr uint16_t passer_setup = 0x7982;
constexpr uint16_t thrower_setup = 0x7F10;
constexpr uint16_t thrower_spawn = 0x7F16;
constexpr uint16_t drunk_setup = 0x7F74;

constexpr uint16_t thrower_starts_below_x = 336;
constexpr uint16_t drunk_leaves_at_camera_x = 624;
constexpr uint16_t struck_sound = 0x6300;

void stop_moving(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
}

// The entries of the state table from `first` on, by a program byte.
void run_from_row(const DispatchTable<StateRoutine>& table, int32_t first, uint8_t program_byte, uint16_t object)
{
    // A row without a routine is skipped, which leaves the object as it is for this call.
    StateRoutine routine = dispatch_entry(table, first + signed_state_index(program_byte));
    if (routine) routine(object);
}

// The state byte is not touched, so the object stays in its program while the action selects the
// next row.
void next_action(uint16_t object) { ++field_byte(object, object::action); }

}  // namespace

void enemy_23_init(uint16_t passer)
{
    vec_set_up_object_from_record(passer, passer_setup);
    status(passer, object_flag::allocated);
    // The product is cut to a signed byte, so only the low six bits of the variant count, and 32
    // to 63 select rows before the table's label: variant 33 gives 0x84, which is -124, and so row
    // -31.
    auto offset = static_cast<int8_t>(field_byte(passer, object::variant) * 4);
    const uint8_t* record = table_element(kind_97_timed_moves, offset / 4, 4);
    field_byte(passer, passer_by::show_wait) = record_byte(record, 4, 0);
    field_byte(passer, object::timer) = record_byte(record, 4, 1);
    field_byte(passer, passer_by::direction) = record_byte(record, 4, 2);
    // The variant chose the row and now becomes the base pose, so this routine can run only once
    // per object. Later states add to it: a base of 4 shows 4, then 0x85, then 0x86.
    field_byte(passer, object::variant) = record_byte(record, 4, 3);
    pose(passer, record_byte(record, 4, 3));
    next_state(passer);
}

void enemy_23_aim(uint16_t passer)
{
    // The count drops before it is tested: 1 ends the wait on the first call, while 0 wraps to 255
    // and takes 256 calls.
    if (--field_byte(passer, passer_by::show_wait) != 0) return;
    vec_aim_at_object(passer, vec_target_nearest_player(passer));
    status(passer, object_flag::active);
    field_byte(passer, object::animation) |= 0x80;
    next_state(passer);
    vec_enemy_flip_by_direction(passer);
}

// The passer can be struck only from here on, once its first animation has run out.
void enemy_23_walk(uint16_t passer)
{
    if (!animation_ended(passer)) return;
    status(passer, object_flag::active | object_flag::hittable);
    // The direction byte forms the high half of the angle, so 0x40 becomes 0x4000. The speed must
    // be set before face_by_x_speed reads it.
    vec_set_velocity_from_angle_20(passer, static_cast<uint16_t>(field_byte(passer, passer_by::direction) << 8));
    pose(passer, static_cast<uint8_t>((field_byte(passer, object::variant) + 1) | 0x80));
    next_state(passer);
    face_by_x_speed(passer);
}

void enemy_23_stop(uint16_t passer)
{
    if (!timer_ends(passer)) return;
    stop_moving(passer);
    // The last pose goes into the flags byte as well.
    auto last = static_cast<uint8_t>((field_byte(passer, object::variant) + 2) | 0x80);
    pose(passer, last);
    status(passer, last);
    next_state(passer);
}

// Shows the same pose as enemy_23_stop but advances the action, because the state has to stay put
// for the struck program to go on.
void enemy_23_pose(uint16_t passer)
{
    pose(passer, static_cast<uint8_t>((field_byte(passer, object::variant) + 2) | 0x80));
    next_action(passer);
}

void run_enemy_23(uint16_t passer)
{
    run_from_row(enemy_23_states, 5, field_byte(passer, object::action), passer);
}

void enemy_24_init(uint16_t thrower)
{
    vec_set_up_object_from_record(thrower, thrower_setup);
    field_byte(thrower, object::facing) |= 0x40;
    next_state(thrower);
}

// The comparison is strict: the thrower goes on at x 335 and still waits at 336.
void enemy_24_wait_right(uint16_t thrower)
{
    if (field_word(thrower, object::x) < thrower_starts_below_x) next_state(thrower);
}

void set_pose_83_next_state(uint16_t object)
{
    pose(object, 0x83);
    next_state(object);
}

void enemy_24_spawn(uint16_t thrower)
{
    if (!at_animation_mark(thrower)) return;
    // spawn_child_object takes no record argument; the record's address travels in
    // pointer_register, so it is loaded just before the call.
    pointer_register = thrower_spawn;
    spawn_child_object(thrower);
    next_state(thrower);
    // Run at once, so that an animation ending on the mark's own frame is noticed now. In that
    // case the state goes up twice in one call.
    enemy_24_pose_81(thrower);
}

void enemy_24_pose_81(uint16_t thrower)
{
    if (!animation_ended(thrower)) return;
    pose(thrower, 0x81);
    next_state(thrower);
}

// A state with bit 7 set is left alone, so a hit that is still flagged cannot disturb the program
// already running. The step byte is not reset here; the program starts at whatever step it holds.
void enemy_24_hold_check(uint16_t thrower)
{
    if (field_byte(thrower, object::state) & 0x80) return;
    if (field_byte(thrower, object::flags) & object_flag::hit) field_byte(thrower, object::state) = 0xFF;
}

void run_enemy_24(uint16_t thrower)
{
    run_from_row(enemy_24_states, 6, field_byte(thrower, object::step), thrower);
}

void enemy_24_walk(uint16_t thrower)
{
    set_layer_bits(thrower, 0x10);
    set_field_word(thrower, object::x_speed, 0x100);
    pose(thrower, 0x82);
    next_step(thrower);
    face_by_x_speed(thrower);
}

// Steps 2 and 3 of the hit program (and states 8 and 9): the program's
// own steps stop at its walk (step 1), and no state routine sets 8 or 9.
void enemy_24_pose_84(uint16_t thrower)
{
    pose(thrower, 0x84);
    next_step(thrower);
}

void enemy_24_resume(uint16_t thrower)
{
    if (!animation_ended(thrower)) return;
    status(thrower, object_flag::active | object_flag::hittable);
    field_byte(thrower, object::state) = 2;
}

void dobbs_init(uint16_t drunk)
{
    vec_set_up_object_from_record(drunk, drunk_setup);
    field_byte(drunk, object::facing) = 0x40;
    field_byte(drunk, object::class_) = 0xFF;
    field_byte(drunk, drunkard::mark_57) = 0xFF;
    next_state(drunk);
}

void dobbs_animate(uint16_t drunk)
{
    // True on one frame in 128 of the shared counter, so the first change may come after any part
    // of that span. The count rises before use: from 0 the entries run 1, 2, 3, 0.
    if ((ram_byte(ram::frame_counter_low) & 0x7F) == 0) {
        uint8_t count = ++field_byte(drunk, drunkard::pose_count);
        pose(drunk, table_byte(dobbs_animations, count & 3));
    }
    // Tested on every call, not only when the pose changes; a camera at exactly 624 already sends
    // him off.
    if (ram_word(ram::camera_x) < drunk_leaves_at_camera_x) return;
    status(drunk, object_flag::active);
    field_byte(drunk, object::state) = 0xFD;
    // The leaving program is indexed by the action, so it must start from zero.
    field_byte(drunk, object::action) = 0;
}

void dobbs_stop(uint16_t drunk)
{
    stop_moving(drunk);
    pose(drunk, 0x90);
    next_action(drunk);
}

// Waits for the pose set by the step before it to play out. The negative speed walks him towards
// smaller x, and facing comes last because it follows from that speed.
void dobbs_walk(uint16_t drunk)
{
    if (!animation_ended(drunk)) return;
    set_field_word(drunk, object::x_speed, static_cast<uint16_t>(-0x180));
    pose(drunk, 0x81);
    next_action(drunk);
    face_by_x_speed(drunk);
}

void dobbs_hit(uint16_t drunk)
{
    vec_request_sound(struck_sound);
    stop_moving(drunk);
    pose(drunk, 0x89);
    next_action(drunk);
}

// Action 0 runs row 2, which leaves three rows before the struck program begins at row 5 in
// run_dobbs.
void run_dobbs_actions(uint16_t drunk)
{
    run_from_row(enemy_22_states, 2, field_byte(drunk, object::action), drunk);
}

void run_dobbs(uint16_t drunk)
{
    run_from_row(enemy_22_states, 5, field_byte(drunk, object::action), drunk);
}
