/*
 * Brings goons into play from above or below: jumps, drops, umbrella floats and a timed descent
 * with a spawned prop. Typically an init routine looks up start values by the variant, zeroes the
 * variant and advances the object's state; a states routine then runs a step table, its steps
 * moving on through next_step. The umbrella, from-below and descending entrances finish by
 * advancing the state or by writing state 2 directly. The descending goon and its prop are linked
 * both ways: the prop copies the goon's place and speeds once, and the goon later writes the
 * prop's state to send it off.
 */
#include "game/enemies/fat_goon_states.h"
#include "game/enemies/goon_entrances_in_air.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/goon_types.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace goon_entrance;

namespace {

// Records of bank 0x14.
constexpr uint16_t hat_goon_starts = 0x7B98;       // 4 bytes: the mark, repeat, unread
constexpr uint16_t descent_starts = 0x79F4;        // 4 bytes: start x, x speed
constexpr uint16_t prop_spawn = 0x79EC;            // SpawnRecord of type 0x2B's prop
constexpr uint16_t prop_setup = 0x79D6;            // ObjectSetup of the prop
constexpr uint16_t from_below_box = 0x7F7B;
constexpr uint16_t landed_from_below_box = 0x7F73;

// Same border as from_below_turn_above: x >= 0xE0 here and x > 0xDF there both turn a goon that
// starts at 0xE0 and leave one at 0xDF unturned.
constexpr uint16_t jump_in_turn_at = 0xE0;
constexpr uint16_t from_below_turn_above = 0xDF;
// Stored as the word 0xFF80, so z starts 128 under the zero that goon_from_below_init gives as
// ground.
constexpr uint16_t below_the_floor = static_cast<uint16_t>(-0x80);
constexpr uint16_t umbrella_drag = 0x10;
constexpr uint8_t descent_frames = 0x68;
constexpr uint16_t prop_height = 60;
constexpr uint16_t prop_gone_at = 240;

void umbrella_wait(uint16_t goon);
void umbrella_float_down(uint16_t goon);
void prop_wait_for_hit(uint16_t prop);
void prop_leave(uint16_t prop);
void prop_fly_up(uint16_t prop);

// Row order is step order: next_step moves to the following row, so a row inserted or moved
// changes what each step leads to.
const StateRoutine hat_goon_rows[] = {goon_step_wait_for_mark, hat_goon_appear, hat_goon_jump, hat_goon_jump_forward,
                                      goon_step_stop_y_then_land, goon_step_land_then_approach};
const StateRoutine dropping_rows[] = {goon_step_wait_for_mark, dropping_goon_release, goon_step_stop_y_then_land,
                                      goon_step_land_then_approach};
// The last row is next_state itself: after the landing, the next run of the table ends the
// entrance by advancing the object's state instead of the step.
const StateRoutine umbrella_rows[] = {umbrella_wait, umbrella_float_down, next_state};
const StateRoutine from_below_rows[] = {goon_jump_from_below, goon_from_below_land};
const StateRoutine jump_in_rows[] = {jump_in_goon_rise, goon_drop_land};
const StateRoutine descending_rows[] = {descending_goon_descend, descending_goon_land};
// The row index is the prop's state. descending_goon_descend writes state 2 by number, so
// prop_leave has to stay the third row.
const StateRoutine prop_rows[] = {goon_prop_init, prop_wait_for_hit, prop_leave};

const DispatchTable<StateRoutine> hat_goon_steps = step_program("hat_goon_jump_in_states", hat_goon_rows);
const DispatchTable<StateRoutine> dropping_steps = step_program("dropping_goon_states", dropping_rows);
const DispatchTable<StateRoutine> umbrella_steps = step_program("umbrella_goon_states", umbrella_rows);
const DispatchTable<StateRoutine> from_below_steps = step_program("goon_from_below_states", from_below_rows);
const DispatchTable<StateRoutine> jump_in_steps = step_program("jump_in_goon_states", jump_in_rows);
const DispatchTable<StateRoutine> descending_steps = step_program("descending_goon_states", descending_rows);
const DispatchTable<StateRoutine> prop_states = step_program("goon_prop_states", prop_rows);

// Step 0 of the umbrella: one frame, then aimed and turned. The set-up
// leaves the timer at 1 and nothing else sets it before this step, so the
// count always ends on its first frame.
void umbrella_wait(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    next_step(goon);
    aim_at_nearest_player(goon);
    vec_enemy_flip_by_direction(goon);
}

// z speed less 0x10 a frame, then the landing test: whether it landed.
bool float_down(uint16_t goon)
{
    // Word arithmetic wraps, which gives signed speeds: from 0 the first frame stores 0xFFF0
    // (-0x10), the second 0xFFE0. The drag comes before the landing test, so the test sees this
    // frame's speed.
    set_field_word(goon, object::z_speed, static_cast<uint16_t>(field_word(goon, object::z_speed) - umbrella_drag));
    return vec_land_if_falling(goon).flag != 0;
}

void umbrella_float_down(uint16_t goon)
{
    if (!float_down(goon)) return;
    pose(goon, 0xA2);
    next_step(goon);
}

// The landing of the goons from below: hittable, targeted, approaching.
void land_and_approach(uint16_t goon)
{
    status(goon, 0xC0);
    vec_target_nearest_player(goon);
    field_byte(goon, object::state) = 2;
}

void prop_wait_for_hit(uint16_t prop)
{
    // Leaves the wait when the parent goon's state is exactly 4. The other way out is the goon
    // writing state 2 here at the end of its descent.
    if (link_byte(field_word(prop, object::parent), object::state) == 4) next_state(prop);
}

void prop_leave(uint16_t prop)
{
    // Gives the first upward push and moves to state 3, which has no row and so falls to
    // prop_fly_up; from there the speed grows 0x104, 0x108 and so on.
    set_field_word(prop, object::z_speed, 0x100);
    next_state(prop);
}

void prop_fly_up(uint16_t prop)
{
    set_field_word(prop, object::z_speed, static_cast<uint16_t>(field_word(prop, object::z_speed) + 4));
    // The compare is on the unsigned word, so a z below zero would also count as past the limit.
    // The prop starts prop_height above its goon.
    if (field_word(prop, object::z) >= prop_gone_at) status(prop, 0);
}

// The ground word from the cell under the goon, wall or not.
void ground_from_cell_under(uint16_t goon)
{
    set_field_word(goon, object::ground, cell_height(cell_under_goon(goon).byte));
}

}  // namespace

void hat_goon_jump_in_init(uint16_t goon)
{
    goon_setup_b(goon);
    pose(goon, 0xA2);
    set_layer_bits(goon, 0x20);
    status(goon, 0x08);
    // Stays nonzero until hat_goon_appear clears it, so it covers the whole wait.
    ++field_byte(goon, waiting_mark);
    ++field_byte(goon, object::class_);
    // The record gives the mark in bytes 0-1 and the repeat count in byte 2. It is fetched before
    // the variant is zeroed below, because the variant picks the record.
    const uint8_t* entry = variant_record(goon, hat_goon_starts, 4);
    set_field_word(goon, x_mark, record_word(entry, 4, 0));
    field_byte(goon, repeat) = record_byte(entry, 4, 2);
    field_byte(goon, object::variant) = 0;
    next_state(goon);
}

void hat_goon_jump_in_states(uint16_t goon)
{
    run_goon_step(hat_goon_steps, goon);
}

void hat_goon_appear(uint16_t goon)
{
    // The goon stays in its waiting status 0x08 until the repeat count from the start record runs
    // out; then bit 7 is added (0x88) and the pose is given again, whose animation the next step
    // waits for.
    if (!repeat_ends(goon)) return;
    field_byte(goon, waiting_mark) = 0;
    pose(goon, 0xA2);
    status(goon, 0x88);
    next_step(goon);
}

void hat_goon_jump(uint16_t goon)
{
    if (!animation_ended(goon)) return;
    set_field_word(goon, object::z_speed, 0x900);
    pose(goon, 0x84);
    aim_at_nearest_player(goon);
    next_step(goon);
}

void hat_goon_jump_forward(uint16_t goon)
{
    // Set again on each frame of this step, before looking at the cell ahead, as 0xFE00.
    set_field_word(goon, object::y_speed, static_cast<uint16_t>(-0x200));
    FloorCell cell = floor_cell_of(vec_floor_cell_ahead(goon));
    // A wall is tested first, so a walled cell's height plays no part. Otherwise a cell as high as
    // the goon also blocks: at z 0x30 a height of 0x30 stops it, while 0x2F lets it go on, taking
    // that cell's height and layer bits as its ground.
    if (cell.wall) {
        goon_step_land_then_approach(goon);
    } else if (cell_height(cell.byte) >= field_word(goon, object::z)) {
        goon_step_stop_y_then_land(goon);
    } else {
        field_byte(goon, object::ground_low) = cell_height(cell.byte);
        set_layer_bits(goon, cell.byte);
        next_step(goon);
    }
}

void dropping_goon_init(uint16_t goon)
{
    vec_enemy_start_approach(goon);
    ground_from_cell_under(goon);
    status(goon, 0x80);
    ++field_byte(goon, object::class_);
    // The mark must be looked up before the variant is zeroed on the next line.
    set_field_word(goon, x_mark, table_word(goon_drop_xs, variant_index(goon)));
    field_byte(goon, object::variant) = 0;
    next_state(goon);
}

void dropping_goon_states(uint16_t goon)
{
    run_goon_step(dropping_steps, goon);
}

void dropping_goon_release(uint16_t goon)
{
    // Status goes from the waiting 0x80 to 0xC8 here, after the mark step and before the landing
    // steps.
    status(goon, 0xC8);
    aim_at_nearest_player(goon);
    next_step(goon);
}

void umbrella_goon_init(uint16_t goon)
{
    goon_setup_d(goon);
    pose(goon, 0xA1);
    status(goon, 0xC8);
    field_byte(goon, object::class_) = 1;
    set_field_word(goon, object::x, table_word(umbrella_goon_xs, variant_index(goon)));
    FloorCell cell = cell_under_goon(goon);
    set_field_word(goon, object::ground, cell_height(cell.byte));
    set_layer_bits(goon, cell.byte);
    // A timer of 1 makes umbrella_wait end on its first run; 0 would not express that one-frame
    // wait.
    field_byte(goon, object::timer) = 1;
    field_byte(goon, object::variant) = 0;
    next_state(goon);
}

void umbrella_goon_states(uint16_t goon)
{
    run_goon_step(umbrella_steps, goon);
}

void cemetery_umbrella_goon_init(uint16_t goon)
{
    set_field_word(goon, object::x, table_word(cemetery_umbrella_goon_xs, variant_index(goon)));
    goon_setup_d(goon);
    status(goon, 0x88);
    set_field_word(goon, object::ground, 0);
    pose(goon, 0xA1);
    field_byte(goon, object::timer) = 1;
    // Bit 7 of the variant marks a goon with a vitality of 1. The test comes after goon_setup_d
    // and before the variant is cleared, since clearing it first would lose the bit.
    if (field_byte(goon, object::variant) & 0x80) field_byte(goon, object::vitality) = 1;
    field_byte(goon, object::variant) = 0;
    next_state(goon);
    // Aims at the object in the target field during init, as this entrance has no waiting step to
    // do it. The flip follows because it goes by the direction just set.
    vec_aim_at_object(goon, field_word(goon, object::target));
    vec_enemy_flip_by_direction(goon);
}

void cemetery_umbrella_goon_fall(uint16_t goon)
{
    // Runs as a state of its own rather than a step, so landing ends in next_state where
    // umbrella_float_down uses next_step.
    if (!float_down(goon)) return;
    status(goon, 0xC0);
    pose(goon, 0xA2);
    next_state(goon);
}

void goon_from_below_init(uint16_t goon)
{
    set_field_word(goon, object::x, table_word(goon_from_below_xs, variant_index(goon)));
    field_byte(goon, object::variant) = 0;
    set_field_word(goon, object::z, below_the_floor);
    vec_enemy_start_approach(goon);
    vec_set_hit_box_from_record(goon, from_below_box);
    field_byte(goon, object::facing) = 0x20;
    pose(goon, 0x86);
    set_field_word(goon, object::ground, 0);
    // Facing becomes 0x60 for a start x of 0xE0 or more and stays 0x20 below that. The x must
    // already be loaded from the table.
    if (field_word(goon, object::x) > from_below_turn_above) field_byte(goon, object::facing) |= 0x40;
    set_field_word(goon, object::z_speed, ram_word(ram::camera_rise_speed));
    next_state(goon);
}

void goon_from_below_states(uint16_t goon)
{
    run_goon_step(from_below_steps, goon);
}

void goon_from_below_land(uint16_t goon)
{
    if (!vec_apply_gravity(goon).flag) return;
    vec_set_hit_box_from_record(goon, landed_from_below_box);
    land_and_approach(goon);
}

void jump_in_goon_place(uint16_t goon)
{
    // Sets x and leaves the state alone. It has to run before jump_in_goon_start, which picks the
    // direction from this x.
    set_field_word(goon, object::x, table_word(goon_jump_in_xs, variant_index(goon)));
}

void jump_in_goon_start(uint16_t goon)
{
    status(goon, 0x80);
    set_layer_bits(goon, 0x20);
    pose(goon, 0x90);
    // A start at 0xE0 or beyond moves with -0x200, one below it with +0x200, so the goon heads
    // back across the border; face_by_x_speed below depends on this speed.
    set_field_word(goon, object::x_speed, negated_when(field_word(goon, object::x) >= jump_in_turn_at, 0x200));
    next_state(goon);
    face_by_x_speed(goon);
    set_field_word(goon, object::z_speed, ram_word(ram::camera_rise_speed));
}

void jump_in_goon_states(uint16_t goon)
{
    run_goon_step(jump_in_steps, goon);
}

void jump_in_goon_rise(uint16_t goon)
{
    FloorCell cell = floor_cell_of(vec_floor_cell_ahead_x(goon));
    field_byte(goon, cell_ahead) = cell.byte;
    if (cell.wall) {
        // While a wall is ahead the rise speed is read afresh from RAM each frame, so a change in
        // it takes effect at once and the goon keeps to this step.
        set_field_word(goon, object::z_speed, ram_word(ram::camera_rise_speed));
        return;
    }
    // The wall has ended: the cell ahead becomes the ground, and 0x400 replaces the rise speed for
    // the hop onto it before goon_drop_land takes over.
    field_byte(goon, object::ground_low) = cell_height(cell.byte);
    set_layer_bits(goon, 0x10);
    set_field_word(goon, object::z_speed, 0x400);
    status(goon, 0x88);
    pose(goon, 0x84);
    next_step(goon);
}

void descending_goon_init(uint16_t goon)
{
    vec_enemy_start_approach(goon);
    RoutineResult prop = vec_spawn_object(goon, prop_spawn);
    // When no prop could be spawned the descent is skipped: timer and variant are cleared and the
    // state goes straight to 2, the same state and timer that descending_goon_land leaves.
    if (!prop.flag) {
        field_byte(goon, object::timer) = 0;
        field_byte(goon, object::variant) = 0;
        field_byte(goon, object::state) = 2;
        return;
    }
    // The local `prop` hides the field offset of the same name, hence the qualified one. The link
    // is needed later to release the prop.
    set_field_word(goon, goon_entrance::prop, prop.second);
    pose(goon, 0xB0);
    field_byte(goon, object::timer) = descent_frames;
    const uint8_t* entry = variant_record(goon, descent_starts, 4);
    set_field_word(goon, object::x, record_word(entry, 4, 0));
    set_field_word(goon, object::x_speed, record_word(entry, 4, 2));
    field_byte(goon, object::variant) = 0;
    status(goon, 0xC8);
    set_field_word(goon, object::z_speed, static_cast<uint16_t>(-0x200));
    set_field_word(goon, object::ground, 0);
    next_state(goon);
}

void descending_goon_states(uint16_t goon)
{
    run_goon_step(descending_steps, goon);
    vec_enemy_flip_by_direction(goon);
}

void descending_goon_descend(uint16_t goon)
{
    // Refreshes the ground under the moving goon each frame. Just the low byte is written; init
    // zeroed the whole word beforehand.
    field_byte(goon, object::ground_low) = cell_height(cell_under_goon(goon).byte);
    // The timer alone ends this step, on the 104th frame (0x68); the landing test below still runs
    // on that frame, and its result is not used.
    if (timer_ends(goon)) {
        set_link_byte(field_word(goon, goon_entrance::prop), object::state, 2);
        pose(goon, 0xA8);
        next_step(goon);
    }
    vec_land_if_falling(goon);
}

void descending_goon_land(uint16_t goon)
{
    if (!vec_apply_gravity(goon).flag) return;
    aim_at_nearest_player(goon);
    // The heading goes in the high byte of the angle, so 0x40 is passed as 0x4000. Aiming comes
    // first so that the velocity follows the new heading.
    vec_set_velocity_from_angle_20(goon, static_cast<uint16_t>(field_byte(goon, object::heading) << 8));
    vec_enemy_flip_by_direction(goon);
    field_byte(goon, object::state) = 2;
    field_byte(goon, object::timer) = 0;
}

void goon_prop_init(uint16_t prop)
{
    vec_set_up_object_from_record(prop, prop_setup);
    status(prop, 0x80);
    // The parent's x and speeds are copied once, so descending_goon_init must have filled them
    // before this state runs; later changes to the goon's speed do not reach the prop.
    uint16_t goon = field_word(prop, object::parent);
    set_layer_bits(prop, link_byte(goon, object::facing));
    set_field_word(prop, object::x_speed, link_word(goon, object::x_speed));
    set_field_word(prop, object::z_speed, link_word(goon, object::z_speed));
    set_field_word(prop, object::x, link_word(goon, object::x));
    set_field_word(prop, object::y, link_word(goon, object::y));
    set_field_word(prop, object::z, static_cast<uint16_t>(link_word(goon, object::z) + prop_height));
    next_state(prop);
}

// States 0-2 by the table; state 3 and every other state fly up.
void run_goon_prop(uint16_t prop, uint8_t state)
{
    run_selected_state_or(prop_states, prop, state, prop_fly_up);
}
