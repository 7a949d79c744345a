/*
 * Steps several kinds of self-moving stage props through small state machines: a state routine
 * does its frame's work and picks the next state once a timer, the camera or a parent object gives
 * the cue. The start routines load a set-up record first and then overwrite flags, position or
 * speed, so that order has to stay. The thrown and hanging pieces read their parent's state
 * through the link in their own record, so their timing hangs on another object. A step either
 * names its next state or moves on to the following one in its dispatch table.
 */
#include "game/stage_objects/moving_props.h"

#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

namespace {

// Rising scenery (bank 0x16).
constexpr uint16_t rising_scenery_setup = 0x7FA5;
constexpr uint16_t rise_sound = 0x4600;
constexpr uint16_t rise_speed = 0x200;
constexpr uint8_t rise_frames = 64;
// Half of rise_frames, so the signal goes out midway through the rise.
constexpr uint8_t signal_at_timer = 32;
constexpr uint8_t scenery_signal_value = 32;

// Looping prop (bank 0x17).
constexpr uint16_t looping_prop_setup = 0x7A0C;
constexpr uint16_t looping_prop_records = 0x7A12;   // 4 bytes: x speed word, animation, facing
constexpr uint16_t looping_prop_start_x = 416;
// Keeps x within 0 to 511: 512 becomes 0 and -1 becomes 511.
constexpr uint16_t looping_x_mask = 0x1FF;
constexpr uint16_t looping_leave_camera_x = 1712;

// Thrown piece (bank 0x16).
constexpr uint16_t thrown_piece_setup = 0x7F3F;
constexpr uint8_t thrown_piece_frames = 32;
constexpr uint16_t thrown_piece_speed = 0x480;
constexpr uint8_t thrower_let_go_state = 4;
// child_02_sub_steps enters its own table; the deepest chain the table
// can make is its length.
uint32_t thrown_sub_steps_depth;
constexpr uint32_t thrown_table_entries = 8;

// Descending prop (bank 0x19).
constexpr uint16_t descending_setup = 0x7D62;
constexpr uint16_t descending_first_spawns[] = {0x7D68, 0x7D70};
constexpr uint16_t descending_second_spawns[] = {0x7D78, 0x7D80};
constexpr uint16_t descending_appear_x = 320;
constexpr uint16_t descend_speed = 0xFF00;   // -0x100
constexpr uint16_t withdraw_speed = 0x100;

// Hanging piece (bank 0x19).
constexpr uint16_t hanging_setup = 0x7D90;
constexpr uint16_t hanging_records = 0x7D96;   // 4 bytes: parent state, frames, (unread), z

constexpr uint8_t facing_layer_2 = 0x20;

// Read afresh through the link on each call, so a caller sees a parent state only while the parent
// is still in it.
uint8_t parent_state(uint16_t object)
{
    return link_byte(field_word(object, object::parent), object::state);
}

void wrap_x(uint16_t object)
{
    set_field_word(object, object::x, static_cast<uint16_t>(field_word(object, object::x) & looping_x_mask));
}

// Advances with next_state instead of a fixed number, so the caller's place in the state table
// decides what follows. Speed and timer stay untouched until the running count ends.
void count_then(uint16_t object, uint16_t z_speed, uint8_t timer)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::z_speed, z_speed);
    field_byte(object, object::timer) = timer;
    next_state(object);
}

}  // namespace

void rising_scenery_start(uint16_t object)
{
    vec_set_up_object_from_record(object, rising_scenery_setup);
    field_byte(object, object::flags) = object_flag::active;
    set_layer_2(object);
    uint8_t variant = field_byte(object, object::variant);
    // Nonzero variants stand 8 further in x and 2 lower in y value than placed, and reset the
    // signal that rising_scenery_rise later writes.
    if (variant != 0) {
        board_write(board_address::scenery_signal, 0);
        field_byte(object, object::kind) = 0x10;
        set_pose(object, 0x07);
        set_field_word(object, object::x, static_cast<uint16_t>(field_word(object, object::x) + 8));
        set_field_word(object, object::y, static_cast<uint16_t>(field_word(object, object::y) - 2));
    }
    // The mask drops bit 7 for the lookup alone: variant 0x81 reads entry 1, yet has already taken
    // the nonzero branch above.
    set_field_word(object, moving_prop::camera_mark, table_word(rising_scenery_camera_xs, variant & 0x7F));
    set_object_state(object, 1);
}

void rising_scenery_wait(uint16_t object)
{
    if (ram_word(ram::camera_x) < field_word(object, moving_prop::camera_mark)) return;
    // The other variants rise silently, so the sound is asked for once per variant 0 piece and not
    // by its companions.
    if (field_byte(object, object::variant) == 0) vec_request_sound(rise_sound);
    set_field_word(object, object::z_speed, rise_speed);
    field_byte(object, object::timer) = rise_frames;
    set_object_state(object, 2);
}

void rising_scenery_rise(uint16_t object)
{
    // Stands ahead of the timer test, so the count also drops on the call that ends the rise.
    --ram_byte(ram::camera_locks);
    if (timer_ends(object)) {
        field_byte(object, object::flags) = 0;
        return;
    }
    // Compared for equality after the timer has been stepped, so the signal is written at one
    // point of the count: 64 frames are loaded and it goes out when 32 remain.
    if (field_byte(object, object::timer) == signal_at_timer)
        board_write(board_address::scenery_signal, scenery_signal_value);
}

void list_1_68_start(uint16_t object)
{
    vec_set_up_object_from_record(object, looping_prop_setup);
    field_byte(object, object::flags) = object_flag::active;
    set_field_word(object, object::x, looping_prop_start_x);
    // The variant picks a 4-byte record: variant 2 reads from 0x7A12 + 8 = 0x7A1A.
    const uint8_t* record =
        data_record_at(signed_element_address(looping_prop_records, field_byte(object, object::variant), 4), 4);
    set_field_word(object, object::x_speed, record_word(record, 4, 0));
    set_pose(object, static_cast<uint8_t>(record_byte(record, 4, 2) | 0x80));
    field_byte(object, object::facing) = record_byte(record, 4, 3);
    set_object_state(object, 1);
}

void list_1_25_wrap(uint16_t object)
{
    wrap_x(object);
}

void list_1_68_wrap_until(uint16_t object)
{
    // Wrapped before the camera test, so x is in range even on the call that changes the state.
    wrap_x(object);
    if (ram_word(ram::camera_x) >= looping_leave_camera_x) set_object_state(object, 2);
}

void list_1_68_despawn(uint16_t object)
{
    // Wrapping first turns an x just left of zero into a large one: -1 becomes 511, which is past
    // the 447 bound. Positions 448 to 511 therefore count as outside on both sides of the screen.
    wrap_x(object);
    free_outside_own_bounds(object, 0, 447);
}

// The piece takes its ground level and direction from the thrower at the moment of the throw. The
// speed has to be set before face_by_x_speed, which derives the facing from it.
void child_02_throw(uint16_t object)
{
    vec_set_up_object_from_record(object, thrown_piece_setup);
    field_byte(object, object::flags) = 0xC8;
    field_byte(object, object::timer) = thrown_piece_frames;
    // Used as a mark, not a count: child_02_detach writes 0, and the other steps test it against
    // zero.
    field_byte(object, moving_prop::attached) = thrown_piece_frames;
    uint16_t parent = field_word(object, object::parent);
    set_field_word(object, object::ground, link_word(parent, object::ground));
    bool left = (link_byte(parent, object::facing) & 0x40) != 0;
    set_field_word(object, object::x_speed, left ? static_cast<uint16_t>(-thrown_piece_speed) : thrown_piece_speed);
    set_object_state(object, 1);
    face_by_x_speed(object);
}

void child_02_turn(uint16_t object)
{
    // The outward flight runs its whole count even once let go; only then
    // does the piece either turn back or fly on in state 3.
    if (!timer_ends(object)) return;
    // Reloaded before the branch, so both the way back and state 3 begin with 32 frames.
    field_byte(object, object::timer) = thrown_piece_frames;
    if (field_byte(object, moving_prop::attached) == 0) {
        set_object_state(object, 3);
        return;
    }
    // Negating the same speed for the same 32 frames brings the piece back over the distance it
    // flew out.
    set_field_word(object, object::x_speed, static_cast<uint16_t>(-field_word(object, object::x_speed)));
    set_object_state(object, 2);
    face_by_x_speed(object);
}

// A piece let go on the way back flies on at once in state 3. Otherwise the return count runs out
// first, and the parent's state decides between flying on and ending the piece by clearing its
// flags.
void child_02_wait_parent(uint16_t object)
{
    if (field_byte(object, moving_prop::attached) == 0) {
        set_object_state(object, 3);
        return;
    }
    if (!timer_ends(object)) return;
    // Looks at the parent directly because the attached mark may still be set when the parent has
    // just reached the let-go state.
    if (parent_state(object) == thrower_let_go_state)
        set_object_state(object, 3);
    else
        field_byte(object, object::flags) = 0;
}

void child_02_sub_steps(uint16_t object)
{
    RecursionGuard guard(&thrown_sub_steps_depth, "child_02_sub_steps", thrown_table_entries);
    // The step is shifted down by 4 and stays signed: step 0 asks for entry -4, step 1 for -3 and
    // step 4 for entry 0.
    run_table_entry(child_02_states, object, signed_byte(object, object::step) - 4);
}

void child_02_settle(uint16_t object)
{
    field_byte(object, object::kind) = 4;
    set_pose(object, 0x80);
    set_field_word(object, object::x_speed, 0);
    field_byte(object, object::step) = 1;
}

void child_02_detach(uint16_t object)
{
    if (field_byte(object, moving_prop::attached) == 0) return;
    // Letting go is one-way: the mark is not set again after child_02_throw.
    if (parent_state(object) == thrower_let_go_state) field_byte(object, moving_prop::attached) = 0;
}

void child_02_follow_floor(uint16_t object)
{
    RoutineResult cell = vec_floor_cell_at_offset(object, 0);
    // A set flag leaves the ground level and layer as they were.
    if (cell.flag) return;
    uint8_t under = static_cast<uint8_t>(cell.value >> 8);
    ram_byte(ram::floor_move_cell_under) = under;
    // The low four bits are a height in units of 8, and bits 4 and 5 a layer: cell 0x23 gives
    // ground 24 and layer bits 0x20.
    field_byte(object, object::ground_low) = static_cast<uint8_t>((under & 0x0F) * 8);
    uint8_t& facing = field_byte(object, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x30) | (under & 0x30));
}

void list_1_39_start(uint16_t object)
{
    vec_set_up_object_from_record(object, descending_setup);
    // Without the active bit until list_1_39_appear; the first two spawned objects exist from here
    // on.
    field_byte(object, object::flags) = object_flag::invulnerable;
    field_byte(object, object::facing) = facing_layer_2;
    set_object_state(object, 1);
    for (uint16_t record : descending_first_spawns) vec_spawn_object(object, record);
}

void list_1_39_appear(uint16_t object)
{
    // Checked on x alone, so the prop waits unseen until it is below 320. The second pair of
    // objects is spawned together with its appearance.
    if (field_word(object, object::x) >= descending_appear_x) return;
    field_byte(object, object::flags) = object_flag::active;
    set_field_word(object, object::z_speed, descend_speed);
    field_byte(object, object::timer) = 96;
    set_object_state(object, 2);
    for (uint16_t record : descending_second_spawns) vec_spawn_object(object, record);
}

void list_1_39_stop(uint16_t object)
{
    count_then(object, 0, 128);
}

void list_1_39_descend(uint16_t object)
{
    count_then(object, descend_speed, 96);
}

void list_1_39_expose(uint16_t object)
{
    if (!timer_ends(object)) return;
    // The hittable bit is on for this 96-frame count; list_1_39_withdraw takes it off again before
    // the prop goes up.
    field_byte(object, object::flags) = object_flag::active | object_flag::hittable;
    field_byte(object, object::timer) = 96;
    set_object_state(object, 6);
}

void list_1_39_withdraw(uint16_t object)
{
    if (!timer_ends(object)) return;
    field_byte(object, object::flags) = object_flag::active;
    set_field_word(object, object::z_speed, withdraw_speed);
    set_object_state(object, 7);
}

void list_1_3a_start(uint16_t object)
{
    vec_set_up_object_from_record(object, hanging_setup);
    field_byte(object, object::flags) = object_flag::active;
    field_byte(object, object::facing) = facing_layer_2;
    const uint8_t* record =
        data_record_at(signed_element_address(hanging_records, field_byte(object, object::variant), 4), 4);
    field_byte(object, moving_prop::awaited_state) = record_byte(record, 4, 0);
    field_byte(object, moving_prop::frames) = record_byte(record, 4, 1);
    // The height byte is widened to the whole z word, so it ranges from 0 to 255.
    set_field_word(object, object::z, record_byte(record, 4, 3));
    set_object_state(object, 1);
}

void list_1_3a_wait_parent(uint16_t object)
{
    // Needs an exact match, so a parent that enters and leaves the awaited state between two
    // checks goes unnoticed.
    if (parent_state(object) != field_byte(object, moving_prop::awaited_state)) return;
    set_pose(object, 0x82);
    set_object_state(object, 2);
}

void list_1_3a_count(uint16_t object)
{
    // Counts in the piece's own frames byte, loaded from its record, and not in the shared object
    // timer.
    if (!count_down(field_byte(object, moving_prop::frames))) return;
    set_pose(object, 0x8F);
    set_object_state(object, 3);
}
