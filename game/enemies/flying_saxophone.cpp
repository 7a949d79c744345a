/*
 * Flies an enemy and its shots, one short routine a frame, moving the record's state or step on
 * when a part is done. The set-up leads into five descent steps and then the sweep, which hands
 * over to one of two attacks when its timer ends; the attack hands back after three shots. The
 * shared flight code does the bobbing, steering and turning for sweep and attack alike. One timer
 * byte serves as hover time, wait and gap between shots, so leaving the hover, the sweep or an
 * attack means loading it for what follows. Hurt and beaten runs enter one table at different
 * rows.
 */
#include "game/enemies/flying_saxophone.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/objects/game_object.h"
#include "game/objects/type_dispatch.h"
#include "runtime/board/program_tables.h"

using enemy_step::animation_ended;
using enemy_step::by_facing;
using enemy_step::next_step;
using enemy_step::pose;
using enemy_step::timer_ends;
using namespace flier;
using namespace flying_saxophone;

namespace {

constexpr uint16_t saxophone_setup = 0x7EB7;
constexpr uint16_t shot_setup = 0x7FDD;
constexpr uint16_t flight_frames = 1200;
// Both zooms as one word, x in the high byte and y in the low, so taking off 0x0101 shrinks both
// by one: 0x8080 becomes 0x7F7F.
constexpr uint16_t zoom_word = object::zoom_x;

void status(uint16_t object, uint8_t flags)
{
    field_byte(object, object::flags) = flags;
}

// Wraps at 16 bits, so a negative amount cast to a word subtracts: 0x0200 plus 0xFFF0 gives
// 0x01F0.
void add_to_word(uint16_t object, uint16_t field, uint16_t amount)
{
    set_field_word(object, field, static_cast<uint16_t>(field_word(object, field) + amount));
}

// Sweep and attack pass this same set, so the flight does not change between them. The last two
// numbers box x in: it stays from 64 to 383.
const SweepFlight saxophone_flight = {&flying_saxophone_bob_down, &flying_saxophone_bob_up,
                                      flying_saxophone_set_flight_speed, 64, 384};

const StateRoutine saxophone_hurt_rows[] = {
    flying_saxophone_hit_stop_2, flying_saxophone_hurt_shake, flying_saxophone_hit_stop,
    flying_saxophone_fall,       flying_saxophone_vanish,
};
const DispatchTable<StateRoutine> saxophone_hurt_steps = {"flying_saxophone_hurt_steps", saxophone_hurt_rows, 0, 5,
                                                          dispatch_outside_does_nothing};

// The step counts from 0 in both programs and `entry` shifts it: step 1 is the shake when hurt
// (row 1) but the fall when beaten (row 3). A sum outside rows 0-4 gives no routine, hence the
// test before the call.
void run_hurt_steps(uint16_t saxophone, int32_t entry)
{
    StateRoutine routine =
        dispatch_entry(saxophone_hurt_steps, signed_state_index(field_byte(saxophone, object::step)) + entry);
    if (routine) routine(saxophone);
}

// Descent step 4: hittable, a new target and the wait before the first
// attack; the sweep.
void flying_saxophone_start_sweep(uint16_t saxophone)
{
    status(saxophone, 0xC8);
    vec_target_nearest_player(saxophone);
    flying_saxophone_random_wait(saxophone);
    ++field_byte(saxophone, object::state);
    field_byte(saxophone, object::action) = 0;
    field_byte(saxophone, object::step) = 0;
}

const StateRoutine descent_rows[] = {
    flying_saxophone_descent_start, flying_saxophone_descent_step, flying_saxophone_hover, flying_saxophone_climb,
    flying_saxophone_start_sweep,
};
const DispatchTable<StateRoutine> descent_steps = {"flying_saxophone_descent_steps", descent_rows, 0, 5,
                                                   dispatch_outside_does_nothing};

// One frame of an attack: flies on; when the timer ends the next shot (the
// spawn record of `shots`[count & mask]) or, after the third, back to the
// sweep.
void attack_frame(uint16_t saxophone, const LoadedTable& shots, uint8_t mask, uint8_t animation, bool with_sound)
{
    // Flies without `sweep_frame`, so an attack uses up none of the flight time.
    flying_saxophone_bob(saxophone);
    flying_saxophone_fly(saxophone);
    if (!timer_ends(saxophone)) {
        flying_saxophone_face_target(saxophone);
        return;
    }
    // The count comes in as 4 and is lowered before use: 3, 2 and 1 each fire a shot and 0 ends
    // the attack. Mask 3 picks spawn entries 3, 2, 1; mask 1 picks 1, 0, 1. The sound is tested
    // before the lowering, so it comes once, with the first shot.
    uint8_t& count = field_byte(saxophone, shot_count);
    if (with_sound && count == 4) vec_request_sound(0x0F00);
    if (--count == 0) {
        field_byte(saxophone, object::state) = 2;
        pose(saxophone, 0x80);
        flying_saxophone_random_wait(saxophone);
        return;
    }
    pose(saxophone, animation);
    vec_spawn_object(saxophone, table_word(shots, count & mask));
    flying_saxophone_face_soon(saxophone);
}

}  // namespace

void flying_saxophone_start(uint16_t saxophone)
{
    // The set-up goes first, so whatever it writes to the fields below is replaced.
    vec_set_up_object_from_record(saxophone, saxophone_setup);
    field_byte(saxophone, object::zoom_x) = 0x80;
    field_byte(saxophone, object::zoom_y) = 0x80;
    status(saxophone, 0x98);
    set_field_word(saxophone, object::ground, 0);
    uint8_t v = field_byte(saxophone, object::variant);
    field_byte(saxophone, sweep_way) = table_byte(flying_saxophone_sweep_ways, v);
    field_byte(saxophone, flight_heading) = table_byte(flying_saxophone_headings, v);
    field_byte(saxophone, sweep_rate) = table_byte(flying_saxophone_sweep_rates, v);
    set_field_word(saxophone, descent_slowdown, table_word(flying_saxophone_descent_slowdowns, v));
    set_field_word(saxophone, descent_y_speed, table_word(flying_saxophone_descent_y_speeds, v));
    field_byte(saxophone, object::facing) = 0x20;
    set_field_word(saxophone, object::x, 224);
    vec_request_sound(0x0301);
    set_field_word(saxophone, object::x_speed, 0x300);
    set_field_word(saxophone, object::y_speed, 0xFF80);
    set_field_word(saxophone, object::z_speed, 0x200);
    set_field_word(saxophone, flight_time, flight_frames);
    vec_target_nearest_player(saxophone);
    ++field_byte(saxophone, object::state);
}

void flying_saxophone_descend(uint16_t saxophone)
{
    StateRoutine routine = dispatch_entry(descent_steps, signed_state_index(field_byte(saxophone, object::step)));
    if (routine) routine(saxophone);
}

void flying_saxophone_descent_start(uint16_t saxophone)
{
    status(saxophone, 0x98);
    add_to_word(saxophone, zoom_word, static_cast<uint16_t>(-0x0101));
    add_to_word(saxophone, object::x_speed, static_cast<uint16_t>(-0x10));
    add_to_word(saxophone, object::z_speed, static_cast<uint16_t>(-0x10));
    // The rise of 0x200 loses 0x10 a frame, so it is 0 after 32 frames and negative on the 33rd,
    // when the step ends. By then the zoom has gone from 0x8080 to 0x5F5F.
    if (static_cast<int16_t>(field_word(saxophone, object::z_speed)) >= 0) return;
    set_field_word(saxophone, object::y_speed, field_word(saxophone, descent_y_speed));
    field_byte(saxophone, object::facing) = 0x10;
    next_step(saxophone);
}

void flying_saxophone_descent_step(uint16_t saxophone)
{
    // Stored only while above 0x403F. From 0x5F5F it drops by 2 a side to 0x4141; the next value,
    // 0x3F3F, fails the test, so the zoom rests at 0x4141. Flag 0x10 is set only while it shrinks.
    uint16_t zoom = static_cast<uint16_t>(field_word(saxophone, zoom_word) - 0x0202);
    if (zoom > 0x403F) {
        set_field_word(saxophone, zoom_word, zoom);
        status(saxophone, 0x98);
    } else {
        status(saxophone, 0x88);
    }
    if (static_cast<int16_t>(field_word(saxophone, object::z)) <= 64) {
        stop_flying(saxophone);
        field_byte(saxophone, object::timer) = 32;
        next_step(saxophone);
        return;
    }
    add_to_word(saxophone, object::x_speed, static_cast<uint16_t>(-field_word(saxophone, descent_slowdown)));
    add_to_word(saxophone, object::z_speed, static_cast<uint16_t>(-0x20));
}

void flying_saxophone_hover(uint16_t saxophone)
{
    uint8_t& index = field_byte(saxophone, bob_index);
    fly_toward_height(saxophone, table_byte(flying_saxophone_bob_up, index & 0x1F));
    // Wrapping at 32 keeps the hover in the up table and leaves an index below 32, so the sweep's
    // bob begins in the down table.
    index = static_cast<uint8_t>((index + 1) & 0x1F);
    if (!timer_ends(saxophone)) return;
    status(saxophone, 0x88);
    field_byte(saxophone, object::timer) = 18;
    set_field_word(saxophone, object::z_speed, 0x100);
    next_step(saxophone);
}

void flying_saxophone_climb(uint16_t saxophone)
{
    // Already drifts along the heading while climbing. The rise stops at height 64, but the step
    // still waits for the timer.
    flying_saxophone_set_flight_speed(saxophone);
    if (timer_ends(saxophone)) {
        set_field_word(saxophone, object::z_speed, 0);
        next_step(saxophone);
    } else if (static_cast<int16_t>(field_word(saxophone, object::z)) >= 64) {
        set_field_word(saxophone, object::z_speed, 0);
    }
}

void flying_saxophone_set_flight_speed(uint16_t saxophone)
{
    const uint8_t* velocity = table_element(flying_saxophone_velocities, field_byte(saxophone, flight_heading), 4);
    set_field_word(saxophone, object::x_speed, record_word(velocity, 4, 0));
    set_field_word(saxophone, object::y_speed, record_word(velocity, 4, 2));
}

void flying_saxophone_random_wait(uint16_t saxophone)
{
    uint8_t r = static_cast<uint8_t>(vec_next_rotation_value(saxophone));
    field_byte(saxophone, object::timer) = table_byte(flying_saxophone_shot_waits, r & 3);
}

void flying_saxophone_bob(uint16_t saxophone)
{
    sweep_bob(saxophone, saxophone_flight);
}

void flying_saxophone_fly(uint16_t saxophone)
{
    sweep_fly(saxophone, saxophone_flight);
}

void flying_saxophone_face_target(uint16_t saxophone)
{
    face_sweep_target(saxophone);
}

void flying_saxophone_face_soon(uint16_t saxophone)
{
    field_byte(saxophone, object::timer) = 7;
    flying_saxophone_face_target(saxophone);
}

void flying_saxophone_sweep(uint16_t saxophone)
{
    if (!sweep_frame(saxophone, saxophone_flight)) return;
    // A timer of 1 keeps the first shot from waiting; later shots are 7 apart.
    field_byte(saxophone, object::timer) = 1;
    field_byte(saxophone, shot_count) = 4;
    // Counts down as a byte: three attacks in a row are volleys, and the one that reaches a
    // multiple of 4 fires single shots. The byte belongs to the hit-box word, so loading a hit box
    // would shift this order.
    uint8_t counter = --field_byte(saxophone, attack_counter);
    field_byte(saxophone, object::state) = (counter & 3) ? 3 : 4;
    flying_saxophone_face_target(saxophone);
}

void flying_saxophone_volley(uint16_t saxophone)
{
    attack_frame(saxophone, flying_saxophone_volley_shots, 3, 0x95, true);
}

void flying_saxophone_single_shot(uint16_t saxophone)
{
    attack_frame(saxophone, flying_saxophone_single_shots, 1, 0x90, false);
}

void run_flying_saxophone_beaten(uint16_t saxophone)
{
    run_hurt_steps(saxophone, 2);
}

void run_flying_saxophone_hurt(uint16_t saxophone)
{
    run_hurt_steps(saxophone, 0);
}

void flying_saxophone_hit_stop_2(uint16_t saxophone)
{
    status(saxophone, 0x88);
    stop_flying(saxophone);
    // Must be kept before the shake, which moves the saxophone around this height.
    set_field_word(saxophone, kept_height, field_word(saxophone, object::z));
    field_byte(saxophone, object::timer) = 30;
    vec_request_sound(0x5300);
    pose(saxophone, 0x89);
    next_step(saxophone);
}

void flying_saxophone_hurt_shake(uint16_t saxophone)
{
    sweep_hurt_shake(saxophone, flying_saxophone_hurt_shakes, 0x8080);
}

void flying_saxophone_hit_stop(uint16_t saxophone)
{
    vec_request_sound(0x5300);
    // The z speed is not cleared, so the fall begins with whatever vertical speed the flight left.
    set_field_word(saxophone, object::x_speed, 0);
    set_field_word(saxophone, object::y_speed, 0);
    status(saxophone, 0x88);
    pose(saxophone, 0x88);
    next_step(saxophone);
}

void flying_saxophone_fall(uint16_t saxophone)
{
    if (vec_apply_gravity(saxophone).flag) {
        vec_request_sound(0x7700);
        next_step(saxophone);
    }
    // Runs on falling frames too, so an animation that ends in the air frees the record before any
    // landing.
    flying_saxophone_vanish(saxophone);
}

void flying_saxophone_vanish(uint16_t saxophone)
{
    if (!animation_ended(saxophone)) return;
    field_byte(saxophone, object::points) |= 0x80;
    status(saxophone, 0);
}

void flying_saxophone_shot_start(uint16_t shot)
{
    vec_set_up_object_from_record(shot, shot_setup);
    status(shot, 0x80);
    pose(shot, table_byte(flying_saxophone_shot_animations, field_byte(shot, object::variant)));
    set_field_word(shot, object::z_speed, 0x400);
    uint8_t random = static_cast<uint8_t>(ram_word(ram::random_word) >> 8);
    // Has to come before the facing is rewritten below, which forces bit 6 on: a facing of 0x20
    // becomes 0x50, and the way the shot was fired is lost.
    set_field_word(shot, object::x_speed, by_facing(shot, table_word(flying_saxophone_shot_speeds, random & 3)));
    uint8_t& facing = field_byte(shot, object::facing);
    facing = static_cast<uint8_t>((facing & 0xDF) | 0x50);
    set_field_word(shot, object::ground, 0);
    ++field_byte(shot, object::state);
}

void flying_saxophone_shot_fall(uint16_t shot)
{
    if (!vec_apply_gravity(shot).flag) return;
    // Landed: the shot stops travelling sideways and becomes the splash. Flags 0xC0 last until the
    // timer of 2 ends, when the next state puts 0x80 back.
    set_field_word(shot, object::x_speed, 0);
    set_field_word(shot, object::z_speed, 0x100);
    status(shot, 0xC0);
    set_field_word(shot, object::kind, 0x0480);
    field_byte(shot, object::timer) = 2;
    ++field_byte(shot, object::state);
}

void flying_saxophone_shot_end(uint16_t shot)
{
    if (!timer_ends(shot)) return;
    status(shot, 0x80);
    ++field_byte(shot, object::state);
    if (animation_ended(shot)) status(shot, 0);
}
