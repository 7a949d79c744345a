/*
 * Runs the goons' attacks as short step programs. An action's entry point adds the step it is
 * given to the action's first row in a shared table and runs that one routine for the frame; the
 * routine usually waits on the timer, the animation or a distance, then moves the step on to the
 * next row. A typical strike turns and poses, puts out a hit box at the animation's mark, puts the
 * resting box back and ends with the animation. The grab also reads and follows the held player's
 * record, and the two throws spawn child objects.
 */
#include "game/enemies/goon_actions.h"

#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_step_basics.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/object_records.h"
#include "game/objects/object_routines.h"
#include "game/objects/type_dispatch.h"
#include "game/stage_objects/park_objects.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace enemy_step;

namespace {

// Hit box records of the goons' bank.
namespace box {
constexpr uint16_t strike = 0x7BEE;
// There are two resting boxes: this one follows the strikes and jumps of tables a, b and g, while
// `swing_rest` follows those of tables 33, 15 and s. An action has to put back the one of its own
// group.
constexpr uint16_t rest = 0x7BF6;
constexpr uint16_t swing_02 = 0x7BFE;
constexpr uint16_t swing_03 = 0x7C06;
constexpr uint16_t jump_in_air = 0x7C0E;
constexpr uint16_t lunge_17 = 0x7C16;
constexpr uint16_t charge_27 = 0x7C1E;
constexpr uint16_t swing_rest = 0x7E87;
constexpr uint16_t strike_33 = 0x7E8F;
constexpr uint16_t strike_14 = 0x7E97;
constexpr uint16_t strike_15 = 0x7E9F;
constexpr uint16_t dash_07 = 0x7EA7;
constexpr uint16_t swing_11 = 0x7EAF;
constexpr uint16_t dash_12 = 0x7EB7;
constexpr uint16_t swing_16 = 0x7EBF;
constexpr uint16_t swing_13 = 0x7EC7;
}  // namespace box

constexpr uint16_t thrown_object = 0x7ED5;    // SpawnRecord of action 0x1B
constexpr uint16_t released_object = 0x7F2F;  // SpawnRecord of action 0x06
constexpr uint16_t charge_sound = 0x4800;
constexpr uint8_t follow_speed = 0x30;

// The held player's bytes.
constexpr uint16_t player_bits = object::shadow;   // +0x5B bits 4-7: the player; 4-6 the scorer bits

void hit_box(uint16_t goon, uint16_t record)
{
    vec_set_hit_box_from_record(goon, record);
}

uint16_t target_of(uint16_t goon)
{
    return field_word(goon, object::target);
}

uint16_t distance_x(uint16_t goon)
{
    return field_word(goon, enemy::distance_x);
}

uint16_t distance_y(uint16_t goon)
{
    return field_word(goon, enemy::distance_y);
}

void walk_at_target(uint16_t goon)
{
    enemy_step::walk_at(goon, target_of(goon), follow_speed);
}

// The high four bits choose the entry, so a byte of 0x20 reads entry 2. Callers add 0x80 before
// posing, and the repeat pose is this number plus 1.
uint8_t hold_animation(uint16_t target)
{
    return table_byte(goon_hold_animations, link_byte(target, player_bits) >> 4);
}

// Leaves everything alone until the animation reaches its mark, then puts out the box and moves on
// in the same frame, so the box appears exactly with the blow.
void mark(uint16_t goon, uint16_t record)
{
    if (!at_mark(goon)) return;
    hit_box(goon, record);
    next_step(goon);
}

// The box goes back first, then the end test runs at once, so an animation that is already over
// ends the action this frame. If it is not, the step now stands on the table's next row, which
// repeats the same test.
void end_with_box(uint16_t goon, uint16_t record)
{
    hit_box(goon, record);
    next_step(goon);
    end_state_when_animation_ended(goon);
}

void start_facing(uint16_t goon, uint8_t animation)
{
    pose(goon, animation);
    next_step(goon);
    face_by_heading(goon);
}

void start_timed(uint16_t goon, uint8_t animation)
{
    face_by_heading(goon);
    pose(goon, animation);
    // These 8 frames are the wind-up that `dash` waits out before it moves.
    field_byte(goon, object::timer) = 8;
    next_step(goon);
}

void wind_up(uint16_t goon, uint8_t animation)
{
    if (!timer_ends(goon)) return;
    start_facing(goon, animation);
}

void strike_wait(uint16_t goon, uint8_t animation, const LoadedTable& waits)
{
    wind_up_by_players(goon, animation, waits);
    face_by_heading(goon);
}

// The timer has two uses here: it first holds the dash back, then `goon_dash_by_distance` reloads
// it with the length of the dash. The box is out from the first dashing frame until
// `goon_step_dash_end`.
void dash(uint16_t goon, uint16_t record)
{
    if (!timer_ends(goon)) return;
    hit_box(goon, record);
    goon_dash_by_distance(goon);
}

// The band's walk: `speed` for headings below 0x40, else its negation.
void band_walk(uint16_t goon, uint16_t speed)
{
    // A positive `speed` walks toward the target and a negated one away from it. 0x80 at heading
    // 0x50 becomes 0xFF80.
    set_field_word(goon, object::x_speed, field_byte(goon, object::heading) < 0x40 ? speed : negated(speed));
}

// A walk out of the band: the end when the timer runs out, else back to
// the band step once `in_band`.
void band_leg(uint16_t goon, bool in_band)
{
    // The timer is not reloaded between legs: the 64 set at the start of action 0x18 covers the
    // whole action, however often it changes leg. Step 1 is `goon_step_keep_away`, so this only
    // fits an action with the band step in that place.
    if (timer_ends(goon)) {
        end_action(goon);
        return;
    }
    if (in_band) field_byte(goon, object::step) = 1;
}

// A child from the SpawnRecord; flag: a record was free, second: the child.
RoutineResult spawn_child(uint16_t goon, uint16_t record)
{
    // The record's address travels in the shared `pointer_register`, so it has to be set right
    // before the call.
    pointer_register = record;
    return spawn_child_object(goon);
}

// The first steps that the three own tables keep in their dispatchers.
void throw_start(uint16_t goon)
{
    face_and_pose_91(goon);
}

void shovel_wind_up(uint16_t goon)
{
    wind_up(goon, 0x92);
}

void shovel_mark(uint16_t goon)
{
    mark(goon, box::strike_33);
}

void far_wait(uint16_t goon)
{
    pose(goon, 0x80);
    field_byte(goon, object::timer) = table_byte(shovel_goon_far_strike_waits_by_players, ram_byte(ram::players));
    next_step(goon);
    face_by_heading(goon);
}

void far_wind_up(uint16_t goon)
{
    // Unlike `wind_up`, this does not turn the goon again, so the blow keeps the facing taken when
    // the wait began.
    if (!timer_ends(goon)) return;
    pose(goon, 0x91);
    next_step(goon);
}

void far_mark(uint16_t goon)
{
    mark(goon, box::strike_15);
}

// Several actions lie end to end in one table, and moving the step on simply reaches the next row.
// An action's rows must therefore stay together and in order, and its last row must end the action
// or the step would run into its neighbour. The numbers in the margin are the rows that the bases
// of the `run_goon_action` functions refer to; inserting a row shifts every base after it.
const StateRoutine table_a[] = {
    goon_step_dash_start,            // A0  0x27
    goon_step_charge_until_close,    // A1
    goon_step_mark_27,               // A2
    goon_step_charge_stop,           // A3
    goon_step_end_strike,            // A4
    end_state_when_animation_ended,  // A5
    fat_goon_strike_walk_start,      // A6  0x3D
    count_down_state_timer,          // A7
    goon_step_dash_start,            // A8  0x17
    goon_step_dash_until_close,      // A9
    goon_step_mark_17,               // A10
    goon_step_end_strike,            // A11
    end_state_when_animation_ended,  // A12
    goon_step_keep_away_start,       // A13 0x18
    goon_step_keep_away,             // A14
    goon_step_keep_away_close_in,    // A15
    goon_step_keep_away_back_off,    // A16
    goon_step_strike_wait,           // A17 0x00
    enemy_attack_wait,               // A18
    goon_step_strike_mark,           // A19
    goon_step_end_strike,            // A20
    end_state_when_animation_ended,  // A21
};

const StateRoutine table_b[] = {
    goon_step_strike_wait,           // B0  0x01
    goon_step_wind_up,               // B1
    goon_step_strike_mark,           // B2
    goon_step_end_strike,            // B3
    end_state_when_animation_ended,  // B4
    goon_step_start_02,              // B5  0x02
    goon_step_mark_02,               // B6
    goon_step_end_strike,            // B7
    end_state_when_animation_ended,  // B8
    fat_goon_hold_pose,              // B9  0x03
    goon_step_mark_03,               // B10
    goon_step_end_strike,            // B11
    end_state_when_animation_ended,  // B12
    goon_step_jump_or_walk,          // B13 0x04
    goon_step_jump_forward,          // B14
    goon_step_jump_strike,           // B15
    goon_step_jump_land,             // B16
    count_down_state_timer,          // B17
};

const StateRoutine table_g[] = {
    goon_step_jump_or_walk,     // G0  0x05
    goon_step_jump_up,          // G1
    goon_step_jump_strike,      // G2
    goon_step_jump_land,        // G3
    goon_step_grab_start,       // G4  0x0F
    goon_step_grab,             // G5
    goon_step_holding,          // G6
    goon_step_holding_repeat,   // G7
};

const StateRoutine table_1b[] = {throw_start, goon_step_throw, end_state_when_animation_ended};

const StateRoutine table_33[] = {goon_step_shovel_wait, shovel_wind_up, shovel_mark, goon_step_end_swing,
                                 end_state_when_animation_ended};

const StateRoutine table_15[] = {far_wait, far_wind_up, far_mark, goon_step_end_swing,
                                 end_state_when_animation_ended};

const StateRoutine table_s[] = {
    goon_step_shovel_wait,           // S0  0x14
    goon_step_wind_up_a0,            // S1
    goon_step_mark_14,               // S2
    goon_step_end_swing,             // S3
    end_state_when_animation_ended,  // S4
    goon_step_start_16,              // S5  0x16
    goon_step_mark_16,               // S6
    goon_step_end_swing,             // S7
    end_state_when_animation_ended,  // S8
    goon_step_start_13,              // S9  0x13
    goon_step_mark_13,               // S10
    goon_step_recover_13,            // S11
    goon_step_end_now,               // S12
    goon_step_start_11,              // S13 0x11
    goon_step_mark_11,               // S14
    goon_step_end_swing,             // S15
    end_state_when_animation_ended,  // S16
    goon_step_start_12,              // S17 0x12
    goon_step_dash_12,               // S18
    goon_step_dash_end,              // S19
    goon_step_start_07,              // S20 0x07
    goon_step_dash_07,               // S21
    goon_step_dash_end,              // S22
    goon_step_start_06,              // S23 0x06
    goon_step_spawn_06,              // S24
    goon_step_wait_child,            // S25
    end_state_when_animation_ended,  // S26
};

template <size_t count>
constexpr DispatchTable<StateRoutine> goon_table(const char* name, const StateRoutine (&entries)[count])
{
    // The limit is taken from the array itself, so it can't drift from the number of rows.
    return {name, entries, 0, static_cast<int32_t>(count), dispatch_outside_does_nothing};
}

const DispatchTable<StateRoutine> goon_table_a = goon_table("goon_steps_a", table_a);
const DispatchTable<StateRoutine> goon_table_b = goon_table("goon_steps_b", table_b);
const DispatchTable<StateRoutine> goon_table_g = goon_table("goon_steps_g", table_g);
const DispatchTable<StateRoutine> goon_table_1b = goon_table("goon_steps_1b", table_1b);
const DispatchTable<StateRoutine> goon_table_33 = goon_table("goon_steps_33", table_33);
const DispatchTable<StateRoutine> goon_table_15 = goon_table("goon_steps_15", table_15);
const DispatchTable<StateRoutine> goon_table_s = goon_table("goon_steps_s", table_s);

// The bases below are bare row numbers, so a row added to or taken from these tables should stop
// the build until they are checked.
static_assert(sizeof table_a / sizeof table_a[0] == 22);
static_assert(sizeof table_b / sizeof table_b[0] == 18);
static_assert(sizeof table_s / sizeof table_s[0] == 27);

void run_goon_steps(const DispatchTable<StateRoutine>& table, uint16_t goon, int32_t base, uint8_t step)
{
    // Action 0x11 has base 13, so its step 1 is row S14, `goon_step_mark_11`. The limits are those
    // of the whole table, not of the action: a step too large for its action picks a row of the
    // next one, and only a sum outside the table does nothing.
    StateRoutine routine = dispatch_entry(table, base + signed_state_index(step));
    if (routine) routine(goon);
}

}  // namespace

void run_goon_action_00(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_a, goon, 17, step); }
void run_goon_action_01(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_b, goon, 0, step); }
void run_goon_action_02(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_b, goon, 5, step); }
void run_goon_action_03(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_b, goon, 9, step); }
void run_goon_action_04(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_b, goon, 13, step); }
void run_goon_action_05(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_g, goon, 0, step); }
void run_goon_action_06(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_s, goon, 23, step); }
void run_goon_action_07(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_s, goon, 20, step); }
void run_goon_action_0f(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_g, goon, 4, step); }
void run_goon_action_11(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_s, goon, 13, step); }
void run_goon_action_12(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_s, goon, 17, step); }
void run_goon_action_13(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_s, goon, 9, step); }
void run_goon_action_14(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_s, goon, 0, step); }
void run_goon_action_15(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_15, goon, 0, step); }
void run_goon_action_16(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_s, goon, 5, step); }
void run_goon_action_17(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_a, goon, 8, step); }

void run_goon_action_18(uint16_t goon, uint8_t step)
{
    run_goon_steps(goon_table_a, goon, 13, step);
    // Runs after the step, so it works with the speed the step has just set.
    vec_enemy_flip_by_direction(goon);
}

void run_goon_action_1b(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_1b, goon, 0, step); }
void run_goon_action_27(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_a, goon, 0, step); }
void run_goon_action_33(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_33, goon, 0, step); }
void run_goon_action_3d(uint16_t goon, uint8_t step) { run_goon_steps(goon_table_a, goon, 6, step); }

void goon_step_strike_mark(uint16_t goon) { mark(goon, box::strike); }
void goon_step_mark_02(uint16_t goon) { mark(goon, box::swing_02); }
void goon_step_mark_03(uint16_t goon) { mark(goon, box::swing_03); }
void goon_step_mark_17(uint16_t goon) { mark(goon, box::lunge_17); }
void goon_step_mark_27(uint16_t goon) { mark(goon, box::charge_27); }
void goon_step_mark_14(uint16_t goon) { mark(goon, box::strike_14); }
void goon_step_mark_11(uint16_t goon) { mark(goon, box::swing_11); }
void goon_step_mark_16(uint16_t goon) { mark(goon, box::swing_16); }

void goon_step_mark_13(uint16_t goon)
{
    if (!at_mark(goon)) return;
    hit_box(goon, box::swing_13);
    // Holds the box out for a fixed 16 frames, which `goon_step_recover_13` counts down, instead
    // of leaving its length to the animation.
    field_byte(goon, object::timer) = 16;
    next_step(goon);
}

void goon_step_end_strike(uint16_t goon) { end_with_box(goon, box::rest); }
void goon_step_end_swing(uint16_t goon) { end_with_box(goon, box::swing_rest); }
void goon_step_end_now(uint16_t goon) { end_action(goon); }

void goon_step_start_02(uint16_t goon) { start_facing(goon, 0xA5); }
void goon_step_start_06(uint16_t goon) { start_facing(goon, 0xAB); }
void goon_step_start_07(uint16_t goon) { start_timed(goon, 0xA4); }
void goon_step_start_11(uint16_t goon) { start_facing(goon, 0xA0); }
void goon_step_start_12(uint16_t goon) { start_timed(goon, 0x90); }
void goon_step_start_13(uint16_t goon) { start_facing(goon, 0x92); }
void goon_step_start_16(uint16_t goon) { face_and_pose_91(goon); }

void goon_step_wind_up(uint16_t goon) { wind_up(goon, 0xB2); }
void goon_step_wind_up_a0(uint16_t goon) { wind_up(goon, 0xA0); }

void goon_step_recover_13(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    hit_box(goon, box::swing_rest);
    pose(goon, 0xA5);
    next_step(goon);
}

void goon_step_strike_wait(uint16_t goon) { strike_wait(goon, 0x86, goon_strike_waits_by_players); }
void goon_step_shovel_wait(uint16_t goon) { strike_wait(goon, 0x80, shovel_goon_close_strike_waits_by_players); }

void goon_step_dash_start(uint16_t goon)
{
    face_by_heading(goon);
    pose(goon, 0x90);
    set_field_word(goon, object::x_speed, by_heading(goon, 0x200));
    // The longest the dash may last if the goon never gets close enough.
    field_byte(goon, object::timer) = 64;
    next_step(goon);
    face_by_x_speed(goon);
}

void goon_step_dash_until_close(uint16_t goon)
{
    // Being within 32 ends the dash without touching the timer; otherwise the timer does. Then the
    // y distance decides: at x 31 and y 5 the goon lunges, at x 31 and y 8 it gives up.
    if (distance_x(goon) >= 32 && !timer_ends(goon)) return;
    set_field_word(goon, object::x_speed, 0);
    if (distance_y(goon) < 8) {
        pose(goon, 0xB8);
        next_step(goon);
    } else {
        end_action(goon);
    }
}

void goon_step_charge_until_close(uint16_t goon)
{
    // Differs from the dash in that the x speed is kept when the strike begins: the goon runs on
    // through the mark and for 32 more frames, since the timer loaded here is first counted in
    // `goon_step_charge_stop`.
    if (distance_x(goon) >= 64 && !timer_ends(goon)) return;
    if (distance_y(goon) >= 8) {
        end_action(goon);
        return;
    }
    pose(goon, 0xB9);
    vec_request_sound(charge_sound);
    field_byte(goon, object::timer) = 32;
    next_step(goon);
}

void goon_step_charge_stop(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    set_field_word(goon, object::x_speed, 0);
    pose(goon, 0xBA);
    next_step(goon);
}

void goon_step_keep_away_start(uint16_t goon)
{
    if (board_read(board_address::enemy_player_count) >= 3) {
        end_action(goon);
        return;
    }
    pose(goon, 0x86);
    face_by_heading(goon);
    field_byte(goon, object::timer) = 64;
    next_step(goon);
}

void goon_step_keep_away(uint16_t goon)
{
    if (timer_ends(goon)) {
        end_action(goon);
        return;
    }
    // From 48 to 79 the goon stands. Outside that, a leg is walked right across the band: from 100
    // it goes to step 2 and closes in until below 48, comes back here, and is then sent to step 3
    // to back off until 80 or more. The goon so swings to and fro until the timer ends.
    uint16_t distance = distance_x(goon);
    if (distance < 48) {
        band_walk(goon, negated(0x80));
        field_byte(goon, object::step) = static_cast<uint8_t>(field_byte(goon, object::step) + 2);
    } else if (distance < 80) {
        set_field_word(goon, object::x_speed, 0);
        set_field_word(goon, object::y_speed, 0);
    } else {
        band_walk(goon, 0x80);
        next_step(goon);
    }
}

void goon_step_keep_away_close_in(uint16_t goon) { band_leg(goon, distance_x(goon) < 48); }
void goon_step_keep_away_back_off(uint16_t goon) { band_leg(goon, distance_x(goon) >= 80); }

void goon_dash_by_distance(uint16_t goon)
{
    // A longer dash for a farther target: distance 100 gives 12 + 8 = 20 frames. Only the low byte
    // counts, so the result stays from 8 to 39, and a distance of 256 gives the shortest dash.
    field_byte(goon, object::timer) = static_cast<uint8_t>((distance_x(goon) & 0xFF) / 8 + 8);
    set_field_word(goon, object::y_speed, 0);
    set_field_word(goon, object::x_speed, by_facing(goon, 0x200));
    next_step(goon);
}

void goon_step_dash_07(uint16_t goon) { dash(goon, box::dash_07); }
void goon_step_dash_12(uint16_t goon) { dash(goon, box::dash_12); }

void goon_step_dash_end(uint16_t goon)
{
    if (!timer_ends(goon)) return;
    hit_box(goon, box::swing_rest);
    end_action(goon);
}

void goon_step_throw(uint16_t goon)
{
    if (!at_mark(goon)) return;
    // Moves on before spawning, so the throwing animation plays out even when no record was free;
    // the speed is written only to a child that exists.
    next_step(goon);
    RoutineResult child = spawn_child(goon, thrown_object);
    if (child.flag) set_link_word(child.second, object::x_speed, by_facing(goon, 0x300));
}

void goon_step_spawn_06(uint16_t goon)
{
    if (!at_mark(goon)) return;
    RoutineResult child = spawn_child(goon, released_object);
    // Without a child there is nothing for the next step to watch, so the action ends here.
    if (!child.flag) {
        end_action(goon);
        return;
    }
    set_field_word(goon, goon::released_child, child.second);
    field_byte(goon, object::timer) = 48;
    next_step(goon);
}

void goon_step_wait_child(uint16_t goon)
{
    // Flags of 0 mean the child's record is free again, which ends the action early. A child still
    // alive after 48 frames lets the goon go on to its closing pose.
    if (link_byte(field_word(goon, goon::released_child), object::flags) == 0) {
        end_action(goon);
        return;
    }
    if (!timer_ends(goon)) return;
    pose(goon, 0xAC);
    next_step(goon);
}

void goon_step_jump_or_walk(uint16_t goon)
{
    uint8_t chance = table_byte(goon_jump_attack_chances_by_rank, ram_byte(ram::rank));
    // The limit is included, so a table value of 0x3F lets 64 of the 256 byte values jump, and a
    // value of 0 still leaves one.
    if (ram_byte(ram::random_word) <= chance) {
        start_facing(goon, 0xA6);
        return;
    }
    pose(goon, 0x90);
    face_by_heading(goon);
    set_field_word(goon, object::x_speed, by_facing(goon, 0x180));
    field_byte(goon, object::timer) = 16;
    // Skips the jump's rows with a fixed step, which the base turns into a row: for action 0x04 it
    // is 13 + 4, B17, which waits out the 16 frames; for action 0x05 it is 0 + 4, row G4.
    field_byte(goon, object::step) = 4;
}

void goon_step_jump_forward(uint16_t goon)
{
    if (!animation_ended(goon)) return;
    pose(goon, 0xA7);
    set_field_word(goon, object::x_speed, by_facing(goon, 0x200));
    set_field_word(goon, object::z_speed, 0x400);
    next_step(goon);
}

void goon_step_jump_up(uint16_t goon)
{
    if (!animation_ended(goon)) return;
    pose(goon, 0xA7);
    set_field_word(goon, object::z_speed, 0x400);
    next_step(goon);
}

void goon_step_jump_strike(uint16_t goon)
{
    // The subtraction is unsigned, so a goon below its ground gets a huge height, not a small one:
    // z 62 over ground 64 gives 0xFFFE and counts as high up.
    uint16_t height = static_cast<uint16_t>(field_word(goon, object::z) - field_word(goon, object::ground));
    if (height < 4) {
        pose(goon, 0xA8);
        hit_box(goon, box::rest);
        next_step(goon);
    } else if (at_mark(goon)) {
        hit_box(goon, box::jump_in_air);
    }
    // Gravity is applied on each frame of this step, whichever branch ran. The take-off speed of
    // 0x400 loses 0x40 a frame and reaches 0 after 16. A landing here ends the action, overriding
    // the step set above.
    goon_fall_and_land(goon, static_cast<uint16_t>(field_word(goon, object::z_speed) - 0x40));
}

// Reached when the jump comes within 4 of its ground while still rising:
// the ground has risen under it, as over a step it jumps onto.
void goon_step_jump_land(uint16_t goon)
{
    goon_fall_and_land(goon, static_cast<uint16_t>(field_word(goon, object::z_speed) - 0x10));
}

void goon_fall_and_land(uint16_t goon, uint16_t z_speed)
{
    // Stored before the landing check, which works from the record and has to see the new speed.
    set_field_word(goon, object::z_speed, z_speed);
    if (!vec_land_if_falling(goon).flag) return;
    pose(goon, 0xA8);
    end_action(goon);
}

void goon_step_grab_start(uint16_t goon)
{
    // With bit 7 set the goon swings instead of grabbing. The step is cleared before
    // `goon_step_start_02`, because that routine runs at once and moves it on to step 1 of action
    // 0x02.
    if (field_byte(goon, enemy::behind_mark) & 0x80) {
        field_byte(goon, object::action) = 0x02;
        field_byte(goon, object::step) = 0;
        goon_step_start_02(goon);
        return;
    }
    enemy_follow_target_step(goon);
}

namespace {

// The goon takes hold of its target.
void grab(uint16_t goon, uint16_t target)
{
    take_hold(goon, target);
    // The goon takes over the player's facing bit, so both look the same way, and a copy stays in
    // work RAM.
    ram_byte(ram::goon_grab_facing) = link_byte(target, object::facing) & 0x40;
    uint8_t& facing = field_byte(goon, object::facing);
    facing = static_cast<uint8_t>((facing & ~0x40) | ram_byte(ram::goon_grab_facing));
    uint8_t& points = field_byte(goon, object::points);
    // Bits 4-6 are replaced by the held player's scorer bits and the rest stay: points 0x83 with
    // player bits 0x20 give 0xA3.
    points = static_cast<uint8_t>((points & ~0x70) | (link_byte(target, player_bits) & 0x70));
    pose(goon, static_cast<uint8_t>(hold_animation(target) | 0x80));
    next_step(goon);
}

}  // namespace

void goon_step_grab(uint16_t goon)
{
    uint16_t target = target_of(goon);
    // Contact is looked at before the target's state and the timer, so a grab on the last frame
    // still counts. A target that is blinking or has escape presses left can't be taken, and the
    // goon turns to action 0x02. Contact without reach falls through to more walking.
    if (field_byte(goon, object::flags) & object_flag::hit) {
        if (link_byte(target, player_field::blink_timer) != 0 || link_byte(target, player_field::escape_presses) != 0) {
            set_field_word(goon, object::x_speed, 0);
            set_field_word(goon, object::y_speed, 0);
            field_byte(goon, object::action) = 0x02;
            field_byte(goon, object::step) = 0;
            return;
        }
        if (grab_reaches(goon, target)) {
            grab(goon, target);
            return;
        }
    }
    if (link_byte(target, object::state) & 0x80) {
        end_action(goon);
        return;
    }
    if (timer_ends(goon)) {
        end_action(goon);
        return;
    }
    walk_at_target(goon);
    vec_enemy_turn_pose(goon);
}

void goon_step_holding(uint16_t goon)
{
    field_byte(goon, object::hit_kind) = 0;
    uint16_t target = target_of(goon);
    // Escape presses above 0 mean the hold still stands. It ends when the player's vitality is
    // gone; otherwise beat 2 starts the second pose, and setting the beat to 3 keeps that from
    // starting again on the next frame.
    if (link_byte(target, player_field::escape_presses) != 0) {
        if (link_byte(target, object::vitality) == 0) {
            end_action(goon);
        } else if (field_byte(goon, goon::hold_beat) == 2) {
            field_byte(goon, goon::hold_beat) = 3;
            pose(goon, static_cast<uint8_t>((hold_animation(target) + 1) | 0x80));
            next_step(goon);
        }
        return;
    }
    // The presses have run out, so the player is free: the goon is knocked down and its reaction
    // starts on this same frame.
    knocked_down_by_escape(goon, 2);
    vec_run_enemy_reaction(goon);
}

void goon_step_holding_repeat(uint16_t goon)
{
    if (animation_ended(goon)) {
        // Beat 1 goes in before `goon_step_holding` runs below, so that call can't restart the
        // pose; the step is back on the plain hold, which waits for beat 2. While the animation
        // still runs, the same call keeps watching for an escape.
        field_byte(goon, goon::hold_beat) = 1;
        --field_byte(goon, object::step);
    }
    goon_step_holding(goon);
}
