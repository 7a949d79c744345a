/*
 * Runs small stage props as state machines kept in the object's own bytes. A start routine loads a
 * setup record, then overrides some fields; later routines test a timer, a hit, a landing or a
 * position and write the state or step byte that picks what runs next. Speeds are words with whole
 * pixels in the high byte and 1/256 pixels in the low byte. Some props work through a parent: the
 * flyer reads its position and writes its state, and the puff copies its place. Record addresses
 * hold only in the prop's own bank.
 */
#include "game/stage_objects/stage_props.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/runtime.h"

namespace {

// Records, each in its prop's bank.
constexpr uint16_t flying_piece_setup = 0x7EF4;     // bank 0x18
constexpr uint16_t rising_obstacle_setup = 0x7F7D;  // bank 0x16
constexpr uint16_t flyer_setup = 0x7F65;            // bank 0x17
// Four entries fit before flyer_launches (0x7F6B + 4 x 8 = 0x7F8B). Byte 7 of an entry is not
// read.
constexpr uint16_t flyer_entries = 0x7F6B;          // 8 bytes by variant: z speed, x speed, x, timer
constexpr uint16_t flyer_launches = 0x7F8B;         // 8 bytes by launch: x, y, z speeds, x mark
constexpr uint16_t bouncer_setup = 0x7DEF;          // bank 0x16
// Bytes 0 to 2 are read; byte 3 is not.
constexpr uint16_t bouncer_records = 0x7DF5;        // 4 bytes by variant: bounce variant, ground, timer
constexpr uint16_t breakable_setup = 0x7E0B;        // bank 0x16
constexpr uint16_t puff_setup = 0x78FE;             // bank 0x15

constexpr uint8_t obstacle_type = 0x01;
constexpr uint16_t rise_height = 112;
constexpr uint16_t obstacle_ground = 80;
constexpr uint16_t flyer_leave_x = 223;             // a sitting flyer takes off at or left of this
constexpr uint16_t parent_near_x = 352;
constexpr uint8_t zooming_launch = 2;
constexpr uint16_t flyer_top_speed = 512;
constexpr uint16_t bounce_sound = 0x6500;
constexpr uint16_t wall_stop_y = 64;
// Inclusive: the shrinking prop may reach this word. Both zoom bytes move in step, so one word
// compare covers the two.
constexpr uint16_t smallest_bounce_zoom = 0x2020;
// Exclusive: a zoom step that would reach this word is dropped.
constexpr uint16_t largest_sink_zoom = 0x8080;
constexpr int16_t pit_depth = -128;
constexpr uint16_t puff_height = 60;
constexpr uint16_t puff_top = 240;
constexpr uint8_t breakable_landing_pose = 0x97;
// Written into the parent's state byte by the flyer, once when it has arrived and again if it
// takes off while the parent is still hittable.
constexpr uint8_t parent_called = 0xFD;

constexpr uint8_t hittable = object_flag::active | object_flag::hittable;
// Lacks the hittable bit, so writing it whole to the flags also ends hittability and clears a
// pending hit.
constexpr uint8_t flying = object_flag::active | object_flag::airborne;

void set_state(uint16_t object, uint8_t state)
{
    field_byte(object, object::state) = state;
}

void set_timer(uint16_t object, uint8_t frames)
{
    field_byte(object, object::timer) = frames;
}

// Adds modulo 0x10000, so a negative amount is passed as its 16-bit complement: -32 goes in as
// 0xFFE0.
void add_to_word(uint16_t object, uint16_t offset, uint16_t amount)
{
    set_field_word(object, offset, static_cast<uint16_t>(field_word(object, offset) + amount));
}

// z speed - 32, the fall held at 4 pixels a frame (the high byte not below
// 0xFC, the low byte kept).
void fall_held_at_4(uint16_t object)
{
    add_to_word(object, object::z_speed, static_cast<uint16_t>(-32));
    uint8_t& high = field_byte(object, object::z_speed);
    // The word is big-endian, so this byte is the signed whole part. Because the low byte stays,
    // the speed drops back a little at the limit: 0xFC00 - 32 = 0xFBE0 becomes 0xFCE0, about 3.1
    // pixels a frame, and builds up again from there.
    if (static_cast<int8_t>(high) < -4) high = 0xFC;
}

// The landing flyer takes off: flags 0x88, pose 0x82, z speed 0x200.
void take_off(uint16_t object, uint8_t timer, uint8_t state)
{
    field_byte(object, object::flags) = flying;
    set_pose(object, 0x82);
    set_field_word(object, object::z_speed, 0x0200);
    set_timer(object, timer);
    set_state(object, state);
}

// The landing flyer turns about: the other of its two poses, facing bit 6
// flipped.
void flyer_turn(uint16_t object)
{
    // 0x81 and 0x83 swap with each other. The OR sets bit 7 whether or not the byte read still
    // carries it.
    set_pose(object, static_cast<uint8_t>((field_byte(object, object::animation) ^ 2) | 0x80));
    field_byte(object, object::facing) ^= 0x40;
}

// After list_1_2c_start this byte holds the record's bounce variant, not the variant the prop was
// spawned with; that one is kept in spawn_variant.
uint8_t bounce_variant(uint16_t object)
{
    return field_byte(object, object::variant);
}

}  // namespace

void child_11_start(uint16_t object)
{
    vec_set_up_object_from_record(object, flying_piece_setup);
    field_byte(object, object::hit_kind) = 1;
    field_byte(object, object::flags) = hittable | object_flag::airborne;
    set_layer_1(object);
    set_field_word(object, object::x_speed, static_cast<uint16_t>(-0x300));
    set_state(object, 1);
}

// Steps through the byte object::step, apart from the state byte: 0 stops the piece and starts its
// end animation, 1 waits for that animation and frees the object. Other values do nothing.
void child_11_hit_steps(uint16_t object)
{
    switch (field_byte(object, object::step)) {
    case 0: child_11_stop(object); break;
    case 1: free_object_when_animation_ended(object); break;
    default: break;
    }
}

void child_11_stop(uint16_t object)
{
    set_field_word(object, object::x_speed, 0);
    set_pose(object, 0x80);
    field_byte(object, object::step) = 1;
}

void list_1_2e_start(uint16_t object)
{
    vec_set_up_object_from_record(object, rising_obstacle_setup);
    // Starts 128 pixels below zero and climbs at 0.75 pixel a frame, so the 240 pixels up to
    // rise_height take 320 frames.
    set_field_word(object, object::z, static_cast<uint16_t>(-128));
    field_byte(object, object::flags) = object_flag::active;
    // Written whole, unlike set_layer_1 and set_layer_2, so the remaining facing bits are cleared
    // too. The prop is on layer 2 while it rises and goes to layer 1 when it jumps.
    field_byte(object, object::facing) = 0x20;
    set_field_word(object, object::z_speed, 0x00C0);
    set_state(object, 1);
}

void list_1_2e_rise(uint16_t object)
{
    int16_t z = static_cast<int16_t>(field_word(object, object::z));
    // The compare has to be signed: the starting z of -128 is 0xFF80, which unsigned would already
    // be past 112 and end the rise on its first frame.
    if (z < static_cast<int16_t>(rise_height)) return;
    set_field_word(object, object::z_speed, static_cast<uint16_t>(-0x100));
    set_timer(object, 48);
    set_state(object, 2);
}

void list_1_2e_shake(uint16_t object)
{
    if (!timer_ends(object)) {
        // Flipping the sign each frame moves it one pixel up and one down in turn, so it trembles
        // in place until the 48-frame timer ends.
        set_field_word(object, object::z_speed, static_cast<uint16_t>(-field_word(object, object::z_speed)));
        return;
    }
    field_byte(object, object::facing) = 0x10;
    set_field_word(object, object::y_speed, static_cast<uint16_t>(-0x100));
    set_field_word(object, object::z_speed, 0x0200);
    // The new ground must be set before list_1_2e_land runs, since the landing is measured against
    // it.
    set_field_word(object, object::ground, obstacle_ground);
    set_pose(object, 0x81);
    set_state(object, 3);
}

void list_1_2e_land(uint16_t object)
{
    if (!vec_apply_gravity(object).flag) return;
    field_byte(object, object::flags) = hittable;
    set_field_word(object, object::y_speed, 0);
    field_byte(object, object::kind) = 5;
    set_pose(object, 0x8C);
    // From here the object belongs to another type, so the state 2 written next is a state of type
    // 0x01, not list_1_2e_shake's. The bytes below are set up for that type as well.
    field_byte(object, object::type) = obstacle_type;
    set_state(object, 2);
    field_byte(object, stage_prop::became_obstacle) = 1;
    field_byte(object, object::spawn_cleared) = 0;
}

// The spawn variant picks one of three lives. Above 0x80 it becomes a launch number and the flyer
// stays hidden in state 8 until its parent is near; exactly 0x80 sits on the floor in state 3;
// below 0x80 it flies in from an entry record.
void list_1_1c_start(uint16_t object)
{
    vec_set_up_object_from_record(object, flyer_setup);
    field_byte(object, object::shadow) = 2;
    set_layer_1(object);
    uint8_t& variant = field_byte(object, object::variant);
    if (variant > 0x80) {
        // Turns 0x81 into launch 0 and 0x83 into launch 2, the zooming one. list_1_1c_launch and
        // the routines after it read this reduced value.
        variant = static_cast<uint8_t>((variant & 0x7F) - 1);
        field_byte(object, object::flags) = object_flag::allocated;
        set_pose(object, 0x82);
        set_state(object, 8);
        return;
    }
    if (variant == 0x80) {
        set_pose(object, 0x83);
        set_state(object, 3);
        return;
    }
    field_byte(object, object::flags) = flying;
    // The product is taken in 8 bits and signed: variant 1 reads 0x7F73, while variant 16 would
    // give 0x80 and read 128 bytes before the table.
    const uint8_t* entry = data_record_at(signed_element_address(flyer_entries, variant, 8), 8);
    set_field_word(object, object::z_speed, record_word(entry, 8, 0));
    set_field_word(object, object::x_speed, record_word(entry, 8, 2));
    set_field_word(object, object::x, record_word(entry, 8, 4));
    set_timer(object, record_byte(entry, 8, 6));
    list_1_1c_follow_floor(object);
    set_state(object, 1);
    face_by_x_speed(object);
}

void list_1_1c_follow_floor(uint16_t object)
{
    follow_floor_height(object);
}

void list_1_1c_count_down(uint16_t object)
{
    if (timer_ends(object)) {
        // With x speed 0 the flyer drops straight down, so the floor height taken below stays
        // right through list_1_1c_fall, which does not sample it again.
        set_field_word(object, object::x_speed, 0);
        set_state(object, 2);
    }
    list_1_1c_follow_floor(object);
}

void list_1_1c_fall(uint16_t object)
{
    add_to_word(object, object::z_speed, static_cast<uint16_t>(-32));
    if (!vec_land_if_falling(object).flag) return;
    set_pose(object, 0x81);
    field_byte(object, object::flags) = hittable;
    set_timer(object, 128);
    set_state(object, 4);
}

void list_1_1c_idle(uint16_t object)
{
    if (!hit_this_frame(object) && field_word(object, object::x) > flyer_leave_x) {
        // The shared frame counter is tested, so flyers sitting in this state turn together, once
        // in 64 frames.
        if ((ram_byte(ram::frame_counter_low) & 0x3F) == 0) flyer_turn(object);
        return;
    }
    set_field_word(object, object::ground, 0);
    take_off(object, 16, 5);
}

void list_1_1c_struck_wait(uint16_t object)
{
    // Takes off at once when hit, otherwise after the 128 frames set at the landing.
    if (hit_this_frame(object) || timer_ends(object)) take_off(object, 16, 5);
}

// Ends the climb begun by take_off: 16 frames at 2 pixels a frame, about 32 pixels, then a
// 32-frame hover before list_1_1c_jump sends it right.
void list_1_1c_wait(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::z_speed, 0);
    set_timer(object, 32);
    next_state(object);
}

void list_1_1c_jump(uint16_t object)
{
    if (!timer_ends(object)) return;
    set_field_word(object, object::x_speed, 0x0100);
    set_field_word(object, object::z_speed, 0x0080);
    set_state(object, 7);
    face_by_x_speed(object);
}

void list_1_1c_accelerate(uint16_t object)
{
    uint16_t faster = static_cast<uint16_t>(field_word(object, object::x_speed) + 8);
    // The limit itself is not reached: from 0x100 in steps of 8 the last value accepted is 504,
    // after 31 frames, and the speed then stays there.
    if (faster < flyer_top_speed) set_field_word(object, object::x_speed, faster);
    list_1_1c_follow_floor(object);
}

void list_1_1c_launch(uint16_t object)
{
    uint16_t parent = field_word(object, object::parent);
    // Signed, so a parent left of zero still counts as near. Until then the flyer keeps the hidden
    // flags from its start.
    if (static_cast<int16_t>(link_word(parent, object::x)) >= static_cast<int16_t>(parent_near_x)) return;
    field_byte(object, object::flags) = flying;
    uint8_t launch = field_byte(object, object::variant);
    const uint8_t* record = data_record_at(signed_element_address(flyer_launches, launch, 8), 8);
    set_field_word(object, object::x_speed, record_word(record, 8, 0));
    set_field_word(object, object::y_speed, record_word(record, 8, 2));
    set_field_word(object, object::z_speed, record_word(record, 8, 4));
    set_field_word(object, stage_prop::x_mark, record_word(record, 8, 6));
    if (launch == zooming_launch) {
        set_pose(object, 0x84);
        set_zoom_word(object, 0x1010);
    }
    set_timer(object, 64);
    set_state(object, 9);
    face_by_x_speed(object);
}

void list_1_1c_release_partner(uint16_t object)
{
    uint8_t launch = field_byte(object, object::variant);
    if (!timer_ends(object)) {
        if (launch != zooming_launch) return;
        field_byte(object, object::flags) = flying | object_flag::zoomed;
        uint8_t timer = field_byte(object, object::timer);
        // timer_ends has already counted down, so this holds for 63 to 48, 16 frames: 0x1010 + 16
        // x 0x0303 = 0x4040. Neither byte carries into the other.
        if (timer >= 48) add_to_word(object, object::zoom_x, 0x0303);
        if (timer == 8) set_pose(object, 0x82);
        return;
    }
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z_speed, 0);
    // Written whole, which also drops the zoomed bit used during the approach.
    field_byte(object, object::flags) = hittable;
    set_link_byte(field_word(object, object::parent), object::state, parent_called);
    set_pose(object, launch == 0 ? 0x81 : 0x83);
    set_state(object, 10);
}

void list_1_1c_watch_partner(uint16_t object)
{
    // Adding the variant makes flyers that see the same random byte turn on different frames.
    if (((field_byte(object, object::variant) + ram_byte(ram::random_word)) & 0x3F) == 0) flyer_turn(object);
    uint16_t parent = field_word(object, object::parent);
    // A parent that is no longer hittable is left alone: the flyer takes off without writing its
    // state. Otherwise it stays until it is hit or the parent passes left of x_mark, and then
    // calls the parent first.
    if (link_byte(parent, object::flags) & object_flag::hittable) {
        bool parent_at_mark = static_cast<int16_t>(link_word(parent, object::x)) >=
                              static_cast<int16_t>(field_word(object, stage_prop::x_mark));
        if (!hit_this_frame(object) && parent_at_mark) return;
        set_link_byte(parent, object::state, parent_called);
    }
    // Timer 1 ends on the next count, so state 6 gives the sideways speed at once, without the
    // climb and hover of the other take-offs.
    take_off(object, 1, 6);
}

void list_1_2c_start(uint16_t object)
{
    vec_set_up_object_from_record(object, bouncer_setup);
    field_byte(object, object::flags) = object_flag::allocated;
    field_byte(object, object::shadow) = 0x40;
    uint8_t variant = field_byte(object, object::variant);
    // Must be saved before the record's byte 0 replaces the variant; list_1_2c_wait tests bit 7 of
    // the saved copy. That bit drops out of the 8-bit product below: 0x81 x 4 leaves 4, the same
    // record as variant 1.
    field_byte(object, stage_prop::spawn_variant) = variant;
    const uint8_t* record = data_record_at(signed_element_address(bouncer_records, variant, 4), 4);
    field_byte(object, object::variant) = record_byte(record, 4, 0);
    field_byte(object, object::ground_low) = record_byte(record, 4, 1);
    set_timer(object, record_byte(record, 4, 2));
    set_zoom_word(object, 0x4040);
    // Replaces the record's ground byte unless the prop is over a wall cell, so the record's value
    // counts only there.
    follow_floor_height(object);
    set_state(object, 1);
}

void list_1_2c_wait(uint16_t object)
{
    bool ended = timer_ends(object);
    if (field_byte(object, stage_prop::spawn_variant) & 0x80) {
        if (!ended) return;
        set_timer(object, 96);
        set_layer_2(object);
        field_byte(object, object::flags) = object_flag::active;
        set_state(object, 4);
        return;
    }
    // Tested after the count-down, so the prop shows for its last 16 frames of waiting. A record
    // timer of 1 to 16 steps past this value, and the prop then stays hidden until it lands.
    if (field_byte(object, object::timer) == 16) {
        field_byte(object, object::flags) = flying;
        field_byte(object, object::animation_flags) = 0x80;
    }
    if (!ended) return;
    set_timer(object, 96);
    set_layer_1(object);
    set_state(object, 2);
}

void list_1_2c_fall(uint16_t object)
{
    add_to_word(object, object::z_speed, static_cast<uint16_t>(-48));
    if (vec_land_if_falling(object).flag) {
        set_state(object, 3);
        vec_request_sound(bounce_sound);
        if (bounce_variant(object) != 0) {
            set_field_word(object, object::y_speed, static_cast<uint16_t>(-0x300));
            set_field_word(object, object::z_speed, 0x0400);
            field_byte(object, object::flags) = hittable | object_flag::zoomed | object_flag::airborne;
        } else {
            field_byte(object, object::flags) = hittable;
            set_field_word(object, object::y_speed, static_cast<uint16_t>(-0x80));
            set_field_word(object, object::z_speed, 0x0200);
        }
    }
    // Has to follow the flag writes above, because it sets or clears the hittable bit for this
    // frame.
    list_1_2c_hit_step(object);
}

void list_1_2c_bounce(uint16_t object)
{
    uint8_t& flags = field_byte(object, object::flags);
    // The flags are rebuilt from nothing each frame, which also clears a hit mark. A path that
    // left them at 0 would give the object up.
    flags = 0;
    if (bounce_variant(object) != 0) {
        flags = object_flag::zoomed;
        uint16_t smaller = static_cast<uint16_t>(zoom_word(object) - 0x0101);
        // One step a frame takes the zoom from 0x4040 to 0x2020 in 32 frames, where it stays.
        if (smaller >= smallest_bounce_zoom) set_zoom_word(object, smaller);
    }
    RoutineResult cell = vec_floor_cell_at_offset(object, 0);
    if (cell.flag) {
        if (static_cast<int16_t>(field_word(object, object::y)) < static_cast<int16_t>(wall_stop_y))
            set_field_word(object, object::y_speed, 0);
        field_byte(object, object::ground_low) = 0;
        flags |= object_flag::active;
        // The 96 frames set in list_1_2c_wait are counted only while the prop is over a wall cell;
        // frames over open floor leave the timer alone. This path returns before the hit step, so
        // the prop strikes nothing here.
        if (timer_ends(object)) {
            vec_request_sound(bounce_sound);
            flags = 0;
            return;
        }
        fall_held_at_4(object);
        return;
    }
    // Cell height 5 gives ground 40; the largest, 15, gives 120, so the product fits the byte.
    field_byte(object, object::ground_low) = static_cast<uint8_t>(((cell.value >> 8) & 0x0F) * 8);
    flags |= hittable | object_flag::airborne;
    add_to_word(object, object::z_speed, static_cast<uint16_t>(-32));
    if (vec_land_if_falling(object).flag) {
        vec_request_sound(bounce_sound);
        set_field_word(object, object::y_speed, static_cast<uint16_t>(-0x100));
        // Against a pull of 32 a frame, 0x200 lifts the prop for 16 frames before it falls again.
        set_field_word(object, object::z_speed, 0x0200);
    }
    list_1_2c_hit_step(object);
}

void list_1_2c_sink(uint16_t object)
{
    if (static_cast<int16_t>(field_word(object, object::z)) < pit_depth) {
        vec_request_sound(bounce_sound);
        field_byte(object, object::flags) = 0;
        return;
    }
    uint8_t& timer = field_byte(object, object::timer);
    --timer;
    // Of the 96 frames, growth starts on the 65th, when the timer reads 31. The zoom goes from
    // 0x4040 to 0x7E7E in 31 steps. Nothing here tests for a landing, so the prop falls through
    // the floor until pit_depth.
    if (timer < 32) {
        field_byte(object, object::flags) = object_flag::active | object_flag::zoomed;
        uint16_t larger = static_cast<uint16_t>(zoom_word(object) + 0x0202);
        if (larger < largest_sink_zoom) set_zoom_word(object, larger);
    }
    fall_held_at_4(object);
}

// Shares the prop's hits out by the frame counter: on odd frames it is not hittable and strikes
// enemies itself with hit kind 20, on even frames it is hittable with hit kind 10. Both frames
// rewrite hit_kind, so a value set elsewhere would not last.
void list_1_2c_hit_step(uint16_t object)
{
    uint8_t& flags = field_byte(object, object::flags);
    if (ram_byte(ram::frame_counter_low) & 0x01) {
        flags &= static_cast<uint8_t>(~object_flag::hittable);
        field_byte(object, object::hit_kind) = 20;
        hit_enemies_with_object(object);
        return;
    }
    flags |= object_flag::hittable;
    field_byte(object, object::hit_kind) = 10;
}

void list_1_2b_start(uint16_t object)
{
    vec_set_up_object_from_record(object, breakable_setup);
    // Changes a byte in all four player objects, and only for variant 0; other variants leave the
    // players as they are.
    if (field_byte(object, object::variant) == 0) set_players_landing_pose(breakable_landing_pose);
    set_layer_1(object);
    set_state(object, 1);
}

void list_1_2b_wait_hit(uint16_t object)
{
    if (!hit_this_frame(object)) return;
    // Clears the hittable bit and the hit mark together, so a single hit breaks it.
    field_byte(object, object::flags) = object_flag::active;
    set_pose(object, 0x81);
    set_timer(object, 64);
    set_state(object, 2);
}

void list_1_34_start(uint16_t object)
{
    vec_set_up_object_from_record(object, puff_setup);
    field_byte(object, object::flags) = object_flag::allocated;
    set_state(object, 1);
}

void list_1_34_leave_parent(uint16_t object)
{
    uint16_t parent = field_word(object, object::parent);
    field_byte(object, object::flags) = flying;
    uint8_t& facing = field_byte(object, object::facing);
    // Takes just the layer bits 4 and 5 from the parent and keeps the puff's other facing bits.
    facing = static_cast<uint8_t>((facing & ~0x30) | (link_byte(parent, object::facing) & 0x30));
    set_field_word(object, object::x, link_word(parent, object::x));
    set_field_word(object, object::y, link_word(parent, object::y));
    set_field_word(object, object::z, static_cast<uint16_t>(link_word(parent, object::z) + puff_height));
    set_field_word(object, object::z_speed, 0x0100);
    set_state(object, 3);
}

void list_1_34_rise(uint16_t object)
{
    add_to_word(object, object::z_speed, 4);
    // Starting above a parent at z 0, the puff covers the 180 pixels from 60 to 240 in about 100
    // frames, as its speed grows by 4 a frame. The compare is unsigned, so a z below zero would
    // also end it.
    if (field_word(object, object::z) >= puff_top) field_byte(object, object::flags) = 0;
}
