/*
 * Brings goons onto the street at ground level. Each entrance has a state-0 routine that sets up
 * the object, turns the variant byte into timers, marks or speeds, and moves to state 1. There a
 * step program runs one routine per call, chosen by the goon's step, and a step that is still
 * waiting returns without advancing. The last step of a program normally stops the walk and hands
 * the goon to the approach in state 2. Init and steps share only the goon's own fields, so the
 * variant must be read before it is cleared, and a step relies on the timer or mark that an
 * earlier one stored.
 */
#include "game/enemies/fat_goon_states.h"
#include "game/enemies/goon_entrances_on_foot.h"

#include "game/core/common_routine_vector.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/goon_types.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace goon_entrance;

namespace {

// Records of bank 0x14.
namespace box {
constexpr uint16_t standing = 0x79B6;
constexpr uint16_t passing = 0x79BE;
constexpr uint16_t charging = 0x79C6;
}  // namespace box

constexpr uint16_t walk_in_setup = 0x7AA8;         // ObjectSetup of type 0x15
constexpr uint16_t thrown_child = 0x7F6D;          // SpawnRecord of type 0x2E's throw
constexpr uint16_t side_entries = 0x7B68;          // 2 bytes: facing bits 4-6, timer
constexpr uint16_t run_in_starts = 0x7B7E;         // 2 bytes: the mark / 16, timer
constexpr uint16_t delayed_starts = 0x7AD2;        // 4 bytes: repeat, timer, angle, speed
constexpr uint16_t walk_in_starts = 0x7AAE;        // 4 bytes: layer and direction, the mark / 16, repeat, timer
constexpr uint16_t waiting_hat_starts = 0x7A86;    // 4 bytes: the mark, facing, hold bits

constexpr uint16_t charge_speed = 0x200;
constexpr uint16_t from_back_y = 0x50;
constexpr uint16_t passing_mark = 0x100;
constexpr uint16_t turn_2e_at = 0xE0;
// The high byte is the angle and the low byte the speed, the same layout as the word that
// delayed_goon_init keeps in angle_speed.
constexpr uint16_t walk_in_down_right = 0x2040;    // angle 0x20, speed 0x40
constexpr uint16_t walk_in_up_right = 0xE040;      // angle 0xE0

// Both steps are the fat goon's own; the timer they find comes from charge_from_variant.
const StateRoutine charging_rows[] = {fat_goon_charge_start, fat_goon_turn_to_player};
const StateRoutine charging_29_rows[] = {charging_goon_29_start, charging_goon_29_charge};
const StateRoutine from_back_rows[] = {goon_from_back_place, goon_from_back_walk_in, wait_turning_to_target};
// passing_goon_walk_off leaves the step on the empty last row. No row here calls next_state, so
// the program does not lead into the approach.
const StateRoutine passing_rows[] = {passing_goon_pose, passing_goon_wait_for_mark, passing_goon_walk_off, nullptr};
// Step 2 has no row on purpose: goon_2e_entrance supplies a fallback routine for it.
const StateRoutine goon_2e_rows[] = {goon_2e_stop, goon_2e_throw};
// Row order matters, because entrance_goon_choose jumps to entrance_goon_walk_up by its number, 3.
const StateRoutine program_a_rows[] = {entrance_goon_choose,   fat_goon_entrance_wait_repeat, fat_goon_entrance_stand,
                                       entrance_goon_walk_up,  goon_set_direction,            goon_step_stop_after_timer};
const StateRoutine program_b_rows[] = {fat_goon_entrance_show, entrance_goon_walk_up, goon_set_floor_bits,
                                       goon_step_stop_after_timer};
const StateRoutine program_c_rows[] = {goon_1b_show, goon_1b_start_moving, goon_set_direction, goon_1b_set_timer,
                                       goon_1b_stop_after_timer};
const StateRoutine side_entry_rows[] = {goon_side_entry_walk, goon_step_reach_floor, goon_step_stop_x_after_timer};
const StateRoutine run_in_rows[] = {run_in_goon_start, goon_step_reach_floor, goon_step_stop_x_after_timer};
const StateRoutine delayed_rows[] = {delayed_goon_start_moving, goon_set_direction, goon_step_stop_after_timer};
const StateRoutine walk_in_rows[] = {walk_in_goon_wait_for_mark, walk_in_goon_start_moving, goon_set_direction,
                                     goon_step_stop_after_timer};
// waiting_hat_goon_wait writes step 2 by number, so waiting_hat_goon_get_up has to stay the third
// row.
const StateRoutine waiting_hat_rows[] = {waiting_hat_goon_show, waiting_hat_goon_wait, waiting_hat_goon_get_up,
                                         goon_set_direction, goon_step_stop_after_timer};

const DispatchTable<StateRoutine> charging_steps = step_program("charging_goon_states", charging_rows);
const DispatchTable<StateRoutine> charging_29_steps = step_program("charging_goon_29_states", charging_29_rows);
const DispatchTable<StateRoutine> from_back_steps = step_program("goon_from_back_states", from_back_rows);
const DispatchTable<StateRoutine> passing_steps = step_program("passing_goon_states", passing_rows);
const DispatchTable<StateRoutine> goon_2e_steps = step_program("goon_2e_steps", goon_2e_rows);
const DispatchTable<StateRoutine> program_a = step_program("entrance_goon_states", program_a_rows);
const DispatchTable<StateRoutine> program_b = step_program("entrance_goon_39_states", program_b_rows);
const DispatchTable<StateRoutine> program_c = step_program("goon_1b_states", program_c_rows);
const DispatchTable<StateRoutine> side_entry_steps = step_program("goon_side_entry_states", side_entry_rows);
const DispatchTable<StateRoutine> run_in_steps = step_program("run_in_goon_states", run_in_rows);
const DispatchTable<StateRoutine> delayed_steps = step_program("delayed_goon_states", delayed_rows);
const DispatchTable<StateRoutine> walk_in_steps = step_program("walk_in_goon_states", walk_in_rows);
const DispatchTable<StateRoutine> waiting_hat_steps = step_program("waiting_hat_goon_steps", waiting_hat_rows);

// State 0 of the charging goons after their setup.
void charge_from_variant(uint16_t goon)
{
    // For these goons the variant is the length of the charge, so it is copied to the timer before
    // it is cleared.
    field_byte(goon, object::timer) = field_byte(goon, object::variant);
    field_byte(goon, object::variant) = 0;
    next_state(goon);
}

// x speed 0x200 away from the side the heading names, then the flip.
void charge_along_heading(uint16_t goon)
{
    // A heading to the left turns 0x200 into 0xFE00, which is -0x200; otherwise the speed stays
    // positive.
    set_field_word(goon, object::x_speed, negated_when(heading_left(goon), charge_speed));
    next_step(goon);
    vec_enemy_flip_by_direction(goon);
}

// Bit 5 of the facing set, bit 4 cleared: layer 2.
void layer_2(uint16_t goon) { set_layer_bits(goon, 0x20); }

// The repeat and the whole facing byte from the goon_entrances entry.
void take_entrance_entry(uint16_t goon)
{
    // The high byte of the entry is the repeat and the low byte the facing: 0x0320 would give
    // repeat 3 and facing 0x20. The facing is replaced whole, so bits that a setup put there are
    // lost, and the setup has to run before this. The variant must still be intact, since it picks
    // the entry.
    uint16_t entry = table_word(goon_entrances, variant_index(goon));
    field_byte(goon, repeat) = static_cast<uint8_t>(entry >> 8);
    field_byte(goon, object::facing) = static_cast<uint8_t>(entry);
    field_byte(goon, object::timer) = 8;
}

// Strictly less: with a mark of 0xC0 a goon at x 0xC0 still waits, and one at 0xBF goes on.
bool below_mark(uint16_t goon) { return field_word(goon, object::x) < field_word(goon, x_mark); }

}  // namespace

// The inits of types 0x25, 0x2A and 0x34 differ only in the setup they call first; all three then
// take the charge time from the variant and share charging_goon_states.
void charging_goon_init(uint16_t goon)
{
    vec_enemy_start_approach(goon);
    charge_from_variant(goon);
}

void charging_goon_2a_init(uint16_t goon)
{
    goon_setup_d(goon);
    charge_from_variant(goon);
}

void charging_goon_34_init(uint16_t goon)
{
    goon_setup_a2(goon);
    charge_from_variant(goon);
}

// The floor is followed after the step on every call, so layer and ground height keep up with the
// goon while it charges.
void charging_goon_states(uint16_t goon)
{
    run_goon_step(charging_steps, goon);
    goon_follow_floor(goon);
}

void charging_goon_29_init(uint16_t goon)
{
    goon_setup_c(goon);
    // The pose comes after the setup so that it replaces whatever the setup chose.
    pose(goon, 0xA4);
    charge_from_variant(goon);
}

void charging_goon_29_states(uint16_t goon)
{
    run_goon_step(charging_29_steps, goon);
    goon_follow_floor(goon);
}

void charging_goon_29_start(uint16_t goon)
{
    charge_along_heading(goon);
}

// While the timer runs, its two low bits pick the hit box: at 8 or 4 the goon has the charging
// box, at 7, 6 or 5 the standing one, so the charging box is there for one count in four.
void charging_goon_29_charge(uint16_t goon)
{
    if (!timer_ends(goon)) {
        vec_set_hit_box_from_record(goon, (field_byte(goon, object::timer) & 0x03) == 0 ? box::charging : box::standing);
        return;
    }
    // The standing box is put back whatever the last count chose, so the charging box is not
    // carried into the approach. State 2 is written directly, and the x speed is left as it is.
    vec_set_hit_box_from_record(goon, box::standing);
    field_byte(goon, object::state) = 2;
    field_byte(goon, object::timer) = 0;
}

// The variant is deliberately left alone here, because goon_from_back_place still needs it to pick
// the x position.
void goon_from_back_init(uint16_t goon)
{
    vec_enemy_start_approach(goon);
    next_state(goon);
    pose(goon, 0x83);
    status(goon, 0x80);
    set_layer_bits(goon, 0x10);
    aim_at_nearest_player(goon);
    vec_enemy_flip_by_direction(goon);
}

void goon_from_back_states(uint16_t goon)
{
    run_goon_step(from_back_steps, goon);
}

// Puts the goon at one of the table's x positions, always at y 0x50, and sends it forward with a
// positive y speed. The variant is used up here, one step later than in most entrances.
void goon_from_back_place(uint16_t goon)
{
    set_field_word(goon, object::x, table_word(goon_from_back_xs, variant_index(goon)));
    set_field_word(goon, object::y, from_back_y);
    set_field_word(goon, object::y_speed, 0x100);
    field_byte(goon, object::variant) = 0;
    next_step(goon);
}

// Walks on until the cell under the goon is no wall, then stores that cell and its height as the
// ground and loads the timer for the turning step that follows.
void goon_from_back_walk_in(uint16_t goon)
{
    FloorCell cell = cell_under_goon(goon);
    if (!cell.wall) {
        field_byte(goon, floor_cell) = cell.byte;
        field_byte(goon, object::ground_low) = cell_height(cell.byte);
        status(goon, 0xC0);
        field_byte(goon, object::timer) = 0x40;
        next_step(goon);
    }
    // There is no return above, so the frame that reaches the floor can still turn the goon. The
    // test lets one frame in eight through, when the low three bits of the frame counter are 0.
    // The aim comes before the flip, which follows the new direction.
    if ((ram_byte(ram::frame_counter_low) & 0x07) != 0) return;
    vec_aim_at_object(goon, field_word(goon, object::target));
    vec_enemy_flip_by_direction(goon);
}

void passing_goon_init(uint16_t goon)
{
    goon_setup_b(goon);
    field_byte(goon, object::variant) = 0;
    next_state(goon);
    // Set after goon_setup_b so that it replaces the box from the setup record.
    vec_set_hit_box_from_record(goon, box::passing);
}

void passing_goon_states(uint16_t goon)
{
    run_goon_step(passing_steps, goon);
    goon_follow_floor(goon);
}

void passing_goon_pose(uint16_t goon)
{
    pose(goon, 0xA2);
    next_step(goon);
}

// Bit 7 of the animation byte is set again on each pass, the last one included. The goon goes on
// once its x is below 0x100, so 0xFF passes and 0x100 does not.
void passing_goon_wait_for_mark(uint16_t goon)
{
    field_byte(goon, object::animation) |= 0x80;
    if (field_word(goon, object::x) < passing_mark) next_step(goon);
}

// Starts only when the animation has ended, then walks to the right whatever the goon's heading.
// The speed is written before face_by_x_speed reads it.
void passing_goon_walk_off(uint16_t goon)
{
    if (!animation_ended(goon)) return;
    set_field_word(goon, object::x_speed, charge_speed);
    pose(goon, 0x90);
    next_step(goon);
    face_by_x_speed(goon);
}

// The variant is the walking time here, and one point of vitality is set over the setup's value.
// The walk goes towards the middle: from x 0xE0 or more the speed is -0x200, from 0xDF or less it
// is +0x200.
void goon_2e_init(uint16_t goon)
{
    vec_enemy_start_approach(goon);
    field_byte(goon, object::vitality) = 1;
    pose(goon, 0xB3);
    field_byte(goon, object::timer) = field_byte(goon, object::variant);
    field_byte(goon, enemy::retarget_counter) = 16;
    field_byte(goon, object::variant) = 0;
    next_state(goon);
    set_field_word(goon, object::x_speed, negated_when(field_word(goon, object::x) >= turn_2e_at, charge_speed));
    face_by_x_speed(goon);
}

// Steps 0 and 1; step 2 and every other step end with the animation.
void goon_2e_entrance(uint16_t goon)
{
    // goon_2e_throw moves the step past the two rows; the fallback then waits for the throwing
    // animation to end before the approach begins.
    run_selected_state_or(goon_2e_steps, goon, field_byte(goon, object::step), goon_step_end_when_animated);
}

void goon_2e_stop(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    set_field_word(goon, object::x_speed, 0);
    pose(goon, 0xA9);
    next_step(goon);
    // The walk's direction no longer counts once the goon has stopped, so it aims afresh and then
    // faces by that new heading.
    aim_at_nearest_player(goon);
    face_by_heading(goon);
}

void goon_2e_throw(uint16_t goon)
{
    if (!at_animation_mark(goon)) return;
    // The spawn record reaches spawn_child_object through pointer_register, so the two lines
    // belong together. Advancing the step afterwards limits the goon to one throw.
    pointer_register = thrown_child;
    spawn_child_object(goon);
    next_step(goon);
}

// Expects the object to be set up already, which goon_16_start and goon_3c_start do first. The
// variant is kept, because entrance_goon_choose still tests its bit 7; entrance_goon_walk_up
// clears it later.
void entrance_goon_init(uint16_t goon)
{
    status(goon, 0x80);
    pose(goon, 0x91);
    take_entrance_entry(goon);
    next_state(goon);
}

void entrance_goon_states(uint16_t goon)
{
    run_goon_step(program_a, goon);
}

// Variant bit 7 sends the goon through the waiting and standing steps first; without it the goon
// skips both and goes straight to the walk up.
void entrance_goon_choose(uint16_t goon)
{
    if (field_byte(goon, object::variant) & 0x80)
        next_step(goon);
    else
        field_byte(goon, object::step) = 3;
}

void entrance_goon_39_states(uint16_t goon)
{
    run_goon_step(program_b, goon);
}

void goon_1b_init(uint16_t goon)
{
    goon_setup_c(goon);
    // Kind 0x80 lasts for the entrance only; goon_1b_stop_after_timer changes it to 0x83.
    field_byte(goon, object::kind) = 0x80;
    pose(goon, 0xA2);
    status(goon, 0x08);
    // goon_setup_c leaves class 1, so the class becomes 2.
    ++field_byte(goon, object::class_);
    take_entrance_entry(goon);
    field_byte(goon, object::variant) = 0;
    next_state(goon);
}

void goon_1b_states(uint16_t goon)
{
    run_goon_step(program_c, goon);
}

void goon_1b_show(uint16_t goon)
{
    vec_target_nearest_player(goon);
    status(goon, 0x80);
    field_byte(goon, object::animation) |= 0x80;
    next_step(goon);
}

// Once the repeat has run out the goon moves up and to the right, with equal speeds of 0x80 on
// both axes.
void goon_1b_start_moving(uint16_t goon)
{
    if (!repeat_ends(goon)) return;
    set_field_word(goon, object::x_speed, 0x80);
    set_field_word(goon, object::y_speed, static_cast<uint16_t>(-0x80));
    next_step(goon);
}

// Loads the length of the walk for the next step, replacing what the repeat left in the timer.
void goon_1b_set_timer(uint16_t goon)
{
    field_byte(goon, object::timer) = 4;
    next_step(goon);
}

// Ends like goon_step_stop_after_timer, but also switches the kind at the moment the goon stands
// still.
void goon_1b_stop_after_timer(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    field_byte(goon, object::kind) = 0x83;
    status(goon, 0xC0);
    set_field_word(goon, object::x_speed, 0);
    set_field_word(goon, object::y_speed, 0);
    next_state(goon);
}

void goon_side_entry_init(uint16_t goon)
{
    status(goon, 0x80);
    set_field_word(goon, object::ground, 0);
    const uint8_t* entry = variant_record(goon, side_entries, 2);
    uint8_t& facing = field_byte(goon, object::facing);
    // The mask 0x8F keeps bits 0-3 and 7 from the setup, and the entry supplies bits 4-6. A facing
    // of 0xC6 with an entry of 0x20 becomes 0xA6.
    facing = static_cast<uint8_t>((facing & 0x8F) | record_byte(entry, 2, 0));
    field_byte(goon, object::timer) = record_byte(entry, 2, 1);
    // Bit 7 of the variant marks a goon with one point of vitality; it has to be tested before the
    // variant is cleared below.
    if (field_byte(goon, object::variant) & 0x80) field_byte(goon, object::vitality) = 1;
    vec_target_nearest_player(goon);
    field_byte(goon, object::variant) = 0;
    next_state(goon);
}

void goon_side_entry_states(uint16_t goon)
{
    run_goon_step(side_entry_steps, goon);
}

void goon_side_entry_walk(uint16_t goon)
{
    vec_target_nearest_player(goon);
    set_field_word(goon, object::x_speed, 0x100);
    pose(goon, 0x81);
    next_step(goon);
}

void run_in_goon_init(uint16_t goon)
{
    vec_enemy_start_approach(goon);
    status(goon, 0x04);
    set_field_word(goon, object::ground, 0);
    // Here the weak goon is the one whose variant has bit 0 clear, unlike the bit 7 test of the
    // side entry.
    if ((field_byte(goon, object::variant) & 0x01) == 0) field_byte(goon, object::vitality) = 1;
    const uint8_t* entry = variant_record(goon, run_in_starts, 2);
    // A byte holds the mark in units of 16, so 0x0C stands for x 0xC0.
    set_field_word(goon, x_mark, static_cast<uint16_t>(record_byte(entry, 2, 0) * 16));
    field_byte(goon, object::timer) = record_byte(entry, 2, 1);
    uint8_t& facing = field_byte(goon, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x50) | 0x20);
    // Class and waiting_mark both hold 0xFF only while the goon waits; run_in_goon_start sets them
    // to 1 and 0 when it begins to run.
    field_byte(goon, object::class_) = 0xFF;
    field_byte(goon, waiting_mark) = 0xFF;
    field_byte(goon, object::variant) = 0;
    next_state(goon);
}

void run_in_goon_states(uint16_t goon)
{
    run_goon_step(run_in_steps, goon);
}

void run_in_goon_start(uint16_t goon)
{
    if (!below_mark(goon)) return;
    field_byte(goon, object::class_) = 1;
    field_byte(goon, waiting_mark) = 0;
    status(goon, 0x80);
    vec_target_nearest_player(goon);
    set_field_word(goon, object::x_speed, charge_speed);
    pose(goon, 0x82);
    next_step(goon);
}

void delayed_goon_init(uint16_t goon)
{
    vec_enemy_start_approach(goon);
    next_state(goon);
    pose(goon, 0x82);
    layer_2(goon);
    status(goon, 0x08);
    const uint8_t* entry = variant_record(goon, delayed_starts, 4);
    field_byte(goon, repeat) = record_byte(entry, 4, 0);
    field_byte(goon, object::timer) = record_byte(entry, 4, 1);
    // Kept in the goon because the entry cannot be found again once the variant is cleared.
    set_field_word(goon, angle_speed, record_word(entry, 4, 2));
    field_byte(goon, object::variant) = 0;
}

void delayed_goon_states(uint16_t goon)
{
    run_goon_step(delayed_steps, goon);
}

// The goon stands until its repeat has run out, then takes its status and its stored velocity in
// the same call.
void delayed_goon_start_moving(uint16_t goon)
{
    if (!repeat_ends(goon)) return;
    status(goon, 0x80);
    vec_set_velocity_from_angle(goon, field_word(goon, angle_speed));
    next_step(goon);
}

void walk_in_goon_init(uint16_t goon)
{
    vec_set_up_object_from_record(goon, walk_in_setup);
    status(goon, 0x08);
    field_byte(goon, object::class_) = 1;
    const uint8_t* entry = variant_record(goon, walk_in_starts, 4);
    // One byte does two jobs: it gives the layer bits, and its bit 7 picks the upward walk. 0xA0
    // therefore means layer bit 5 and up to the right.
    uint8_t layer_and_way = record_byte(entry, 4, 0);
    uint8_t mark = record_byte(entry, 4, 1);
    set_layer_bits(goon, layer_and_way);
    field_byte(goon, direction_bit) = layer_and_way & 0x80;
    set_field_word(goon, x_mark, static_cast<uint16_t>(mark * 16));
    uint8_t& facing = field_byte(goon, object::facing);
    // The facing depends on which side of 0x100 the mark lies: 15 gives x 0xF0 and clears bit 6,
    // 16 gives 0x100 and sets it.
    facing = static_cast<uint8_t>(mark < 16 ? facing & ~0x40 : facing | 0x40);
    field_byte(goon, repeat) = record_byte(entry, 4, 2);
    field_byte(goon, object::timer) = record_byte(entry, 4, 3);
    field_byte(goon, object::variant) = 0;
    next_state(goon);
}

void walk_in_goon_states(uint16_t goon)
{
    run_goon_step(walk_in_steps, goon);
}

void walk_in_goon_wait_for_mark(uint16_t goon)
{
    if (!below_mark(goon)) return;
    status(goon, 0x80);
    next_step(goon);
}

void walk_in_goon_start_moving(uint16_t goon)
{
    if (!repeat_ends(goon)) return;
    aim_at_nearest_player(goon);
    // The aim above does not steer the walk: the velocity comes from one of two fixed angles,
    // chosen by the bit saved at setup.
    vec_set_velocity_from_angle(goon, field_byte(goon, direction_bit) ? walk_in_up_right : walk_in_down_right);
    next_step(goon);
}

void waiting_hat_goon_init(uint16_t goon)
{
    goon_setup_b(goon);
    pose(goon, 0xB7);
    const uint8_t* entry = variant_record(goon, waiting_hat_starts, 4);
    set_field_word(goon, x_mark, record_word(entry, 4, 0));
    field_byte(goon, object::facing) = record_byte(entry, 4, 2);
    // Merges the entry's hold bits with bit 7 of the variant, so 0x01 and 0x80 make 0x81. The
    // steps read only this copy, as the variant is cleared next.
    field_byte(goon, hold_bits) = static_cast<uint8_t>(record_byte(entry, 4, 3) | (field_byte(goon, object::variant) & 0x80));
    field_byte(goon, object::variant) = 0;
    next_state(goon);
}

void waiting_hat_goon_entrance(uint16_t goon)
{
    run_goon_step(waiting_hat_steps, goon);
}

// Hold bit 7 gives the goon its status at once. With hold bit 0 clear it takes the passing box and
// pose 0xA2; with it set it keeps pose 0xB7 from the init.
void waiting_hat_goon_show(uint16_t goon)
{
    uint8_t hold = field_byte(goon, hold_bits);
    if (hold & 0x80) status(goon, 0x80);
    if ((hold & 0x01) == 0) {
        vec_set_hit_box_from_record(goon, box::passing);
        pose(goon, 0xA2);
    }
    next_step(goon);
}

void waiting_hat_goon_wait(uint16_t goon)
{
    if ((field_byte(goon, hold_bits) & 0x01) == 0) field_byte(goon, object::animation) |= 0x80;
    if (below_mark(goon)) next_step(goon);
    if (field_byte(goon, object::flags) & object_flag::hit) {
        pose(goon, 0xA0);
        // Written as a number and not with next_step, because the mark test above may already have
        // advanced the step in this call. Either way the goon ends up on step 2.
        field_byte(goon, object::step) = 2;
    }
}

// Waits for the animation, then gives back the standing box and walks up and to the right. The
// timer of 8 is for the last step, which stops the walk.
void waiting_hat_goon_get_up(uint16_t goon)
{
    if (!animation_ended(goon)) return;
    vec_set_hit_box_from_record(goon, box::standing);
    pose(goon, 0x91);
    set_field_word(goon, object::x_speed, 0x100);
    set_field_word(goon, object::y_speed, static_cast<uint16_t>(-0x100));
    field_byte(goon, object::timer) = 8;
    next_step(goon);
}
