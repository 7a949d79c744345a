/*
 * Takes a gorilla from its spawn into the fight and supplies the routines of its punch and leap.
 * gorilla_init either passes straight to state 2 or enters state 1, where run_gorilla runs the
 * entrance routine chosen by the step byte. The entrance table holds one climbing path and two
 * walking paths, each closing with gorilla_land_on_floor, which moves on to state 2. A routine
 * leaves a timer or a pose behind for the next one to test, so their order matters. The punch and
 * leap routines use the same step byte and finish through end_action.
 */
#include "game/enemies/gorilla.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/goon_types.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/stage_objects/stage_object_steps.h"
#include "runtime/board/program_tables.h"

using namespace gorilla;
using goon_entrance::aim_at_nearest_player;
using goon_entrance::cell_height;
using goon_entrance::cell_under_goon;
using goon_entrance::set_layer_bits;
using goon_entrance::status;
using enemy_step::at_mark;
using enemy_step::by_facing;
using enemy_step::end_action;
using enemy_step::next_step;
using enemy_step::pose;

namespace {

constexpr uint16_t gorilla_setup = 0x7C1D;
constexpr uint16_t gorilla_behaviour = 0x7B8E;
constexpr uint16_t standing_box = 0x7B1E;
constexpr uint16_t punch_box = 0x7B26;
constexpr uint16_t leap_box = 0x7B2E;
constexpr uint16_t leap_fall = 0x30;
constexpr uint8_t hidden_entrance = 0x80;   // entrance byte 2: not shown until a later step

void climb_step(uint16_t gorilla, uint8_t frames)
{
    set_field_word(gorilla, object::y_speed, static_cast<uint16_t>(-0x100));
    field_byte(gorilla, object::timer) = frames;
    next_step(gorilla);
}

// Unsigned compare that goes on only when x is strictly below the mark: with a mark of 256, x 256
// still waits and 255 starts the climb.
void wait_for_mark_then_climb(uint16_t gorilla)
{
    if (field_word(gorilla, x_mark) <= field_word(gorilla, object::x)) return;
    pose(gorilla, 0x93);
    field_byte(gorilla, object::timer) = 16;
    next_step(gorilla);
}

// Counts out the 16 frames set by wait_for_mark_then_climb, then hands 4 more to
// gorilla_land_on_floor.
void climb_then_step_up(uint16_t gorilla)
{
    if (timer_ends(gorilla)) climb_step(gorilla, 4);
}

void walk_in(uint16_t gorilla, uint16_t x_speed)
{
    if (field_word(gorilla, x_mark) <= field_word(gorilla, object::x)) return;
    status(gorilla, object_flag::active);
    pose(gorilla, 0x81);
    set_field_word(gorilla, object::x_speed, x_speed);
    field_byte(gorilla, object::timer) = 64;
    next_step(gorilla);
    // Must follow the speed write, since the facing is taken from the new x speed.
    face_by_x_speed(gorilla);
}

void stop_walking_in(uint16_t gorilla)
{
    if (!timer_ends(gorilla)) return;
    set_field_word(gorilla, object::x_speed, 0);
    pose(gorilla, 0x86);
    next_step(gorilla);
}

void step_up_when_animated(uint16_t gorilla)
{
    if (!animation_ended(gorilla)) return;
    pose(gorilla, 0x81);
    climb_step(gorilla, 4);
}

// Routines move on by adding 1 to the step byte, and the entrance records name a starting index.
// Inserting or reordering entries therefore breaks both the paths and the records.
const StateRoutine entrance_steps[] = {
    gorilla_entrance_start, wait_for_mark_then_climb, climb_then_step_up, gorilla_land_on_floor,
    gorilla_walk_in_right,  stop_walking_in,          step_up_when_animated, gorilla_land_on_floor,
    gorilla_walk_in_left,   stop_walking_in,          step_up_when_animated, gorilla_land_on_floor,
};
constexpr DispatchTable<StateRoutine> entrance_program = goon_entrance::step_program("gorilla_entrance", entrance_steps);

// z speed -= 0x30 and the landing test: whether it landed (and ended the
// leap).
bool fall_and_land(uint16_t gorilla)
{
    set_field_word(gorilla, object::z_speed, static_cast<uint16_t>(field_word(gorilla, object::z_speed) - leap_fall));
    if (!vec_land_if_falling(gorilla).flag) return false;
    gorilla_leap_land(gorilla);
    return true;
}

}  // namespace

void gorilla_init(uint16_t gorilla)
{
    vec_set_up_object_from_record(gorilla, gorilla_setup);
    aim_at_nearest_player(gorilla);
    field_byte(gorilla, stay_down) = 1;
    set_field_word(gorilla, object::behaviour, gorilla_behaviour);
    field_byte(gorilla, enemy::retarget_counter) = 16;
    if (field_byte(gorilla, object::variant) == 0) {
        field_byte(gorilla, object::state) = 2;
        return;
    }
    // Class 0xFF and the nonzero variant last through the entrance; gorilla_land_on_floor clears
    // both.
    field_byte(gorilla, object::class_) = 0xFF;
    ++field_byte(gorilla, object::state);
}

void run_gorilla(uint16_t gorilla)
{
    goon_entrance::run_goon_step(entrance_program, gorilla);
}

void gorilla_entrance_start(uint16_t gorilla)
{
    status(gorilla, object_flag::active);
    field_byte(gorilla, entering) = 0x80;
    const uint8_t* record = table_element(gorilla_entrances, signed_element(field_byte(gorilla, object::variant), 4), 4);
    field_byte(gorilla, object::facing) = record_byte(record, 4, 0);
    // The record keeps the mark in units of 16, so a byte of 0x10 gives x 256.
    set_field_word(gorilla, x_mark, static_cast<uint16_t>(record_byte(record, 4, 1) * 16));
    uint8_t first_step = record_byte(record, 4, 2);
    // Bit 7 replaces the active flag, and the low seven bits are the step. A byte of 0x84 would
    // hide the gorilla and start it at step 4, where walk_in makes it active again.
    if (first_step & hidden_entrance) status(gorilla, object_flag::invulnerable);
    field_byte(gorilla, object::step) = first_step & 0x7F;
    pose(gorilla, record_byte(record, 4, 3));
}

void gorilla_land_on_floor(uint16_t gorilla)
{
    // The entrance ends when the height of the cell under it equals the ground's low byte: a cell
    // byte with low nibble 3 needs 24.
    if (cell_height(cell_under_goon(gorilla).byte) == field_byte(gorilla, object::ground_low)) {
        field_byte(gorilla, object::variant) = 0;
        status(gorilla, object_flag::active | object_flag::hittable);
        field_byte(gorilla, entering) = 0;
        field_byte(gorilla, object::class_) = 0;
        ++field_byte(gorilla, object::state);
    }
    // Counted apart from the floor test, so the layer changes 4 runs after the step up even if the
    // floor is not reached yet.
    if (timer_ends(gorilla)) set_layer_bits(gorilla, 0x10);
}

void gorilla_walk_in_right(uint16_t gorilla)
{
    walk_in(gorilla, 0x100);
}

void gorilla_walk_in_left(uint16_t gorilla)
{
    walk_in(gorilla, static_cast<uint16_t>(-0x100));
}

void gorilla_attack_mark(uint16_t gorilla)
{
    if (!at_mark(gorilla)) return;
    vec_set_hit_box_from_record(gorilla, punch_box);
    next_step(gorilla);
}

void gorilla_attack_end(uint16_t gorilla)
{
    // Runs one step after gorilla_attack_mark, so the punch box lasts only until the next run.
    vec_set_hit_box_from_record(gorilla, standing_box);
    next_step(gorilla);
    if (animation_ended(gorilla)) end_action(gorilla);
}

void gorilla_leap(uint16_t gorilla)
{
    pose(gorilla, 0x91);
    field_byte(gorilla, object::timer) = 8;
    // Faces first, because the sign of the x speed comes from the facing.
    face_by_heading(gorilla);
    set_field_word(gorilla, object::x_speed, by_facing(gorilla, 0x200));
    set_field_word(gorilla, object::z_speed,
                   table_word(gorilla_leap_speeds, signed_element(ram_byte(ram::difficulty_level), 2)));
    next_step(gorilla);
}

void gorilla_leap_rise(uint16_t gorilla)
{
    // The landing test comes first and cuts the rest short: a landed gorilla has already ended its
    // action and must not get the leap box or another step. Otherwise the box changes on the 8th
    // run, when 8 x 0x30 = 0x180 has been taken off the z speed.
    if (fall_and_land(gorilla) || !timer_ends(gorilla)) return;
    vec_set_hit_box_from_record(gorilla, leap_box);
    next_step(gorilla);
}

void gorilla_leap_fall(uint16_t gorilla)
{
    fall_and_land(gorilla);
}

void gorilla_leap_land(uint16_t gorilla)
{
    set_field_word(gorilla, object::x_speed, 0);
    vec_set_hit_box_from_record(gorilla, standing_box);
    end_action(gorilla);
}
