// The final robot's frame, its state table, its entrance, its walks and
// the choice of its attacks.
#include "game/bosses/grist_robot.h"

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_fighters.h"
#include "game/bosses/boss_state_word.h"
#include "game/bosses/boss_steps.h"
#include "game/bosses/grist_robot_steps.h"
#include "game/core/common_routine_vector.h"
#include "game/core/dispatch.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/player_movement.h"
#include "runtime/board/loop_guard.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

using namespace grist_robot;

namespace {

using RobotRow = void (*)(uint16_t robot);

// Written to both the vitality and vitality_mark when the robot is placed, so the mark starts
// level with full vitality.
constexpr uint8_t start_vitality = 160;
constexpr uint16_t entrance_x = 1056;
constexpr uint16_t entrance_y = 232;
constexpr uint16_t wall_probe = 0x20;     // 8.8, added ahead of the x speed

enum : uint8_t {
    pose_enter_show = 0x32,
    pose_enter_follower = 0x33,
    pose_enter_signal = 0x34,
    pose_volley = 0x29,
};

// The walk states are reached by number as well: grist_robot_back_to_walk stores form + 1, so
// state 1 must stay the walk of form 0, with the walks of forms 1 and 2 right behind it.
enum : uint8_t {
    state_walk_form_0 = 1,
    state_volley = 9,
    state_held_part = 0x0B,
    state_no_players = 0x0D,
};

// Declared ahead because the definitions form a circle: the program rows call it, the state table
// holds those rows, and its body looks rows up in that table.
void run_program(uint16_t robot, int32_t base);

// The base is a template argument so that each program gets a plain function that fits RobotRow;
// the table entry itself carries no data.
template <int32_t Base>
void program_row(uint16_t robot)
{
    run_program(robot, Base);
}

void stop_and_windup(uint16_t robot)
{
    stop_object(robot);
    grist_robot_attack_windup(robot);
}

// Third step of the final program: base 0x0E with step 2 gives row 0x10, between the final walk
// and the release of the part.
void final_stop(uint16_t robot)
{
    grist_robot_damage_start(robot);
    stop_object(robot);
}

// A program of its own on the program step (states 0x0A-0x0D).
void run_own_program(uint16_t robot, const DispatchTable<RobotRow>& steps)
{
    // A step number outside the table yields no routine, hence the test before the call; the state
    // and the step then stay as they are.
    RobotRow step = dispatch_entry(steps, signed_state_index(field_byte(robot, program_step)));
    if (step) step(robot);
}

// Repeats each frame until a player is found. Forms 0 and 1 are halted meanwhile, form 2 keeps its
// speed. Finding one gives back the hittable flag that grist_robot_no_players took away, and 32
// frames of waiting follow before the walk resumes.
void wait_for_players_start(uint16_t robot)
{
    if (field_byte(robot, form) != 2) stop_object(robot);
    if (!find_nearest_player(robot).flag) return;
    field_byte(robot, object::flags) |= object_flag::hittable;
    field_byte(robot, wait_timer) = 32;
    field_byte(robot, program_step) = 1;
}

void wait_for_players_end(uint16_t robot)
{
    if (fighter_count_step_down(robot)) grist_robot_walk_again(robot);
}

const RobotRow wait_for_players_rows[] = {wait_for_players_start, wait_for_players_end};
const DispatchTable<RobotRow> wait_for_players_steps = {"grist_robot_wait_for_players", wait_for_players_rows, 0, 2,
                                                        dispatch_outside_does_nothing};

// Differs from the strike of states 6 to 8 in its first step: the robot slows down here before the
// windup, where the other program stops it and winds up in one step.
const RobotRow form_2_strike_rows[] = {grist_robot_slow_step, grist_robot_attack_windup, grist_robot_attack_box,
                                       grist_robot_walk_again};
const DispatchTable<RobotRow> form_2_strike_steps = {"grist_robot_form_2_strike", form_2_strike_rows, 0, 4,
                                                     dispatch_outside_does_nothing};

const RobotRow held_part_rows[] = {grist_robot_held_part_start, grist_robot_held_part_swing, grist_robot_take_part,
                                   grist_robot_hold_part};
const DispatchTable<RobotRow> held_part_steps = {"grist_robot_held_part_program", held_part_rows, 0, 4,
                                                 dispatch_outside_does_nothing};

const RobotRow shot_rows[] = {grist_robot_shot_aim, grist_robot_shot, grist_robot_shot_recover, grist_robot_shot_end};
const DispatchTable<RobotRow> shot_steps = {"grist_robot_shot_program", shot_rows, 0, 4, dispatch_outside_does_nothing};

void form_2_strike(uint16_t robot)
{
    run_own_program(robot, form_2_strike_steps);
}

// After every step of the held-part program the robot aims and walks on.
void held_part_program(uint16_t robot)
{
    // The aim and the walk below are unconditional, so they still run in a frame whose step has
    // just changed the state or the program step.
    run_own_program(robot, held_part_steps);
    grist_robot_aim(robot);
    grist_robot_turn_and_walk(robot);
}

void shot_program(uint16_t robot)
{
    run_own_program(robot, shot_steps);
}

// The states from 0xFA (-6) to 0x3B; program states run the row at their
// base + the program step.
const RobotRow state_rows[] = {
    program_row<0x0E>,                   // -6 (0xFA) final program
    program_row<0x13>,                   // -5 (0xFB) end of phase 3
    program_row<0x15>,                   // -4 (0xFC) end of phase 2
    program_row<0x17>,                   // -3 (0xFD) end of phase 1
    program_row<0x1E>,                   // -2 (0xFE) end of phase 0
    program_row<0x25>,                   // -1 (0xFF) hurt
    program_row<0x27>,                   // 0x00 entrance
    grist_robot_walk_form_0,             // 0x01
    grist_robot_walk_form_1,             // 0x02
    grist_robot_walk_form_2,             // 0x03
    grist_robot_walk_form_2,             // 0x04
    grist_robot_walk_form_2,             // 0x05
    program_row<0x2F>,                   // 0x06 strike
    program_row<0x2F>,                   // 0x07
    program_row<0x2F>,                   // 0x08
    program_row<0x32>,                   // 0x09 volley
    form_2_strike,                       // 0x0A
    held_part_program,                   // 0x0B
    shot_program,                        // 0x0C
    grist_robot_wait_for_players,        // 0x0D
    grist_robot_final_start,             // 0x0E
    grist_robot_final_walk,              // 0x0F
    final_stop,                          // 0x10
    grist_robot_final_release_part,      // 0x11
    grist_robot_final_remove,            // 0x12
    grist_robot_damage_start,            // 0x13
    grist_robot_lose_parts_3,            // 0x14
    grist_robot_damage_start,            // 0x15
    grist_robot_lose_parts_2,            // 0x16
    grist_robot_break_start,             // 0x17
    grist_robot_break_shake_end,         // 0x18
    grist_robot_break_form_1,            // 0x19
    grist_robot_fall_then_wait,          // 0x1A
    grist_robot_break_signal,            // 0x1B
    grist_robot_next_form,               // 0x1C
    grist_robot_refill,                  // 0x1D
    grist_robot_break_start,             // 0x1E
    grist_robot_break_shake_end,         // 0x1F
    grist_robot_break_form_0,            // 0x20
    grist_robot_fall_then_wait,          // 0x21
    grist_robot_break_signal,            // 0x22
    grist_robot_next_form,               // 0x23
    grist_robot_refill,                  // 0x24
    grist_robot_hurt_start,              // 0x25
    grist_robot_hurt_wait,               // 0x26
    grist_robot_enter_place,             // 0x27
    grist_robot_enter_wait_scene,        // 0x28
    grist_robot_enter_show,              // 0x29
    grist_robot_enter_lift,              // 0x2A
    grist_robot_enter_spawn_follower,    // 0x2B
    grist_robot_enter_part,              // 0x2C
    grist_robot_enter_signal,            // 0x2D
    grist_robot_enter_finish,            // 0x2E
    stop_and_windup,                     // 0x2F
    grist_robot_attack_box,              // 0x30
    grist_robot_walk_again,              // 0x31
    stop_and_windup,                     // 0x32
    grist_robot_volley_shot,             // 0x33
    grist_robot_volley,                  // 0x34
    grist_robot_volley_end,              // 0x35
    nullptr,                             // 0x36
    nullptr,                             // 0x37
    nullptr,                             // 0x38
    nullptr,                             // 0x39
    grist_robot_attack_box,              // 0x3A
    grist_robot_walk_again,              // 0x3B
};

// 66 rows: six for the negative states and 60 for 0x00 to 0x3B. The table subtracts the first
// index, -6, so row 0x27 is entry 45. A row added or removed in the middle shifts every later row
// and breaks the program bases.
constexpr int32_t state_row_count = sizeof(state_rows) / sizeof(state_rows[0]);
const DispatchTable<RobotRow> grist_robot_states = {"grist_robot_states", state_rows, -6, state_row_count,
                                                    dispatch_outside_does_nothing};

// A program step can lead back into a program state (the entrance's base
// with step 0x59 is the entrance again): the depth is bounded by the rows.
uint32_t program_depth = 0;

// The empty rows 0x36 to 0x39 and numbers outside the table do nothing.
void run_row(uint16_t robot, int32_t row)
{
    RobotRow routine = dispatch_entry(grist_robot_states, row);
    if (routine) routine(robot);
}

void run_program(uint16_t robot, int32_t base)
{
    // Step 0x59 read as a 7-bit signed number is -39, and 0x27 - 39 is row 0, which is the
    // entrance program again with the same step. Without the guard this would call itself without
    // end.
    RecursionGuard guard(&program_depth, "grist_robot_program", state_row_count);
    // State 9, for example, has base 0x32: steps 0 to 3 run rows 0x32 to 0x35, that is windup,
    // shot, volley and volley end. Moving to the next action is enough to reach the next row.
    run_row(robot, base + signed_state_index(field_byte(robot, program_step)));
}

void count_up(uint16_t robot, uint16_t counter)
{
    set_field_word(robot, counter, static_cast<uint16_t>(field_word(robot, counter) + 1));
}

// The walk heading turned by `step` toward the wanted heading.
void turn_toward_wanted(uint16_t robot, uint8_t step)
{
    uint8_t& heading = field_byte(robot, walk_heading);
    // The subtraction wraps at 256 and is read as signed, which picks the shorter way round: from
    // 0xF0 to 0x10 it gives +32, so the heading climbs through 0. Exact opposites give -128 and
    // turn downward. The step is not shortened near the goal: with step 3 and a difference of 1
    // the heading passes it by 2 and turns back next frame.
    auto difference = static_cast<int8_t>(field_byte(robot, wanted_heading) - heading);
    if (difference == 0) return;
    heading = static_cast<uint8_t>(difference < 0 ? heading - step : heading + step);
}

// The reach travels through shared RAM to grist_robot_within_x and grist_robot_within_y_ahead, so
// it has to be set before either test; a later call replaces both limits.
void set_reach(uint16_t x_reach, uint16_t y_reach)
{
    set_ram_word(ram::player_range_x, x_reach);
    set_ram_word(ram::player_range_y, y_reach);
}

// Leaves the shot counter untouched, so a shot that comes due while the robot is off screen stays
// pending and can start once he is back.
bool shot_due(uint16_t robot)
{
    return grist_robot_shot_time(robot) && grist_robot_on_screen(robot);
}

// The quick attack when the target is within 88 by 18.
bool strike_in_reach(uint16_t robot)
{
    set_reach(88, 18);
    if (!grist_robot_within_x(robot) || !grist_robot_within_y_ahead(robot)) return false;
    grist_robot_quick_attack(robot, 0);
    return true;
}

bool wall_at_fine_offset(uint16_t robot, uint16_t x_offset, uint16_t y_offset)
{
    // The probe takes its offsets from RAM, so both words must be written before the call.
    set_ram_word(ram::fine_offset_x, x_offset);
    set_ram_word(ram::fine_offset_y, y_offset);
    return floor_cell_at_fine_offset(robot).flag;
}

}  // namespace

// ---- The frame ---------------------------------------------------------------

void grist_robot_update(uint16_t robot, uint8_t)
{
    // The three attack counters run in every state, the entrance and the attacks included, so an
    // attack can already be due when the robot returns to walking.
    count_up(robot, shot_counter);
    count_up(robot, volley_counter);
    count_up(robot, held_part_counter);
    // State 0xF9 is -7, one below the first row of the table: the robot takes no hits there and no
    // row runs for him.
    if (field_byte(robot, object::state) != 0xF9 && fighter_struck(robot)) {
        field_byte(robot, holding) = 0;
        grist_robot_hit(robot);
    }
    // The state is read afresh after the hit, so a state set by the hit step runs its first row in
    // this same frame.
    run_row(robot, signed_state_index(field_byte(robot, object::state)));
    // State 0 is the entrance, which places the robot itself and must not be turned or stopped by
    // walls. The byte is read after the row, so the frame that ends the entrance is already
    // tested.
    if (field_byte(robot, object::state) != 0) grist_robot_wall_test(robot);
}

void grist_robot_wall_test(uint16_t robot)
{
    uint16_t x_speed = field_word(robot, object::x_speed);
    // Lengthens the x speed by an eighth of a pixel in its own direction: 0x0100 becomes 0x0120,
    // and 0xFF00 (-1) becomes 0xFEE0. A speed of zero probes toward positive x.
    uint16_t x_offset = static_cast<uint16_t>((x_speed & 0x8000) ? x_speed - wall_probe : x_speed + wall_probe);
    uint8_t& heading = field_byte(robot, walk_heading);
    if (wall_at_fine_offset(robot, x_offset, 0)) {
        // A wall in x mirrors the heading left to right and keeps its y part: 0x20 becomes 0x60.
        heading = static_cast<uint8_t>(0x80 - heading);
    } else if (vec_floor_cell_ahead_y(robot).flag) {
        // A wall in y mirrors the other way: 0x20 becomes 0xE0.
        heading = static_cast<uint8_t>(-heading);
    } else if (wall_at_fine_offset(robot, x_offset, field_word(robot, object::y_speed))) {
        // Reached when x and y are each free but the diagonal cell is blocked, as at an outer
        // corner; the robot turns right round, 0x20 to 0xA0.
        heading = static_cast<uint8_t>(heading + 0x80);
    } else {
        return;
    }
    // The old speed still points into the wall, so it is dropped at once; the next walk step makes
    // a new one from the walk heading.
    stop_object(robot);
}

// ---- Poses, boxes and the walk -------------------------------------------------

uint16_t grist_robot_set_animation(uint16_t robot, uint16_t argument)
{
    uint16_t entry = table_word(grist_robot_animations, signed_state_index(static_cast<uint8_t>(argument >> 8)));
    uint8_t kind = static_cast<uint8_t>(entry >> 8);
    auto animation = static_cast<uint8_t>(entry | 0x80);
    field_byte(robot, object::kind) = kind;
    field_byte(robot, object::animation) = animation;
    return static_cast<uint16_t>(kind << 8 | animation);
}

void grist_robot_clear_counters(uint16_t robot)
{
    set_field_word(robot, shot_counter, 0);
    set_field_word(robot, volley_counter, 0);
    set_field_word(robot, held_part_counter, 0);
}

// The common way back from an attack. It lifts the invulnerability some attacks set, restores the
// box of the form, and clears the program step so that the next program begins at its first row.
// Forms 0, 1 and 2 go to states 1, 2 and 3.
void grist_robot_back_to_walk(uint16_t robot)
{
    uint8_t& flags = field_byte(robot, object::flags);
    flags = static_cast<uint8_t>((flags & ~object_flag::invulnerable) | object_flag::hittable);
    uint8_t robot_form = field_byte(robot, form);
    grist_robot_box(robot, robot_form);
    field_byte(robot, object::state) = static_cast<uint8_t>(robot_form + 1);
    field_byte(robot, program_step) = 0;
    field_byte(robot, wait_timer) = 0;
}

bool grist_robot_retarget(uint16_t robot)
{
    // The shared retarget routine works on the common boss offsets, so the robot's own fields have
    // to lie at the same places.
    static_assert(grist_robot::target == boss::target && retarget_counter == boss::hold_counter);
    return fighter_retarget(robot, grist_robot_no_players);
}

void grist_robot_no_players(uint16_t robot)
{
    vec_request_sound(0x3F38);
    field_byte(robot, object::state) = state_no_players;
    field_byte(robot, program_step) = 0;
    // Phases 0 to 4 take poses 15 to 19, so the waiting pose matches the damage done so far.
    grist_robot_pose(robot, static_cast<uint8_t>(15 + grist_robot_phase(robot)));
    // Not hittable while nobody is playing; the first step of the waiting program sets the flag
    // again.
    field_byte(robot, object::flags) &= static_cast<uint8_t>(~object_flag::hittable);
}

void grist_robot_aim(uint16_t robot)
{
    uint16_t aimed = field_word(robot, target);
    bool target_left = static_cast<int16_t>(link_word(aimed, object::x)) < static_cast<int16_t>(field_word(robot, object::x));
    // The robot heads for a point 64 to his own side of the player, not for the player himself:
    // +64 when the player is to his left, 0xC0 (-64) otherwise. If the floor test reports a cell
    // there, the point on the other side is taken.
    uint8_t offset = target_left ? 0x40 : 0xC0;
    if (vec_floor_cell_at_offset(aimed, static_cast<uint16_t>(offset << 8)).flag) offset = static_cast<uint8_t>(-offset);
    field_byte(robot, wanted_heading) = static_cast<uint8_t>(vec_direction_to_object_offset(robot, aimed, offset) >> 8);
    static_assert(target_heading == boss::heading);
    // A second heading, straight at the player, is kept for the facing, so the robot can look at
    // the player while walking to a point beside or behind him.
    field_byte(robot, target_heading) = static_cast<uint8_t>(vec_direction_to_object(robot, aimed) >> 8);
}

void grist_robot_walk(uint16_t robot)
{
    uint16_t speeds = table_word(grist_robot_walk_speeds, grist_robot_phase(robot));
    // Each phase has its own list of speeds, and two neighbouring ranks share an entry: ranks 4
    // and 5 both read byte 2.
    uint8_t speed = rom_byte_at(static_cast<uint16_t>(speeds + ram_byte(ram::rank) / 2));
    vec_set_velocity_from_angle(robot, static_cast<uint16_t>(field_byte(robot, walk_heading) << 8 | speed));
    boss_face_by_heading(robot);
}

void grist_robot_turn_and_walk(uint16_t robot)
{
    turn_toward_wanted(robot, 3);
    grist_robot_walk(robot);
}

// ---- The attack choice -----------------------------------------------------------

bool grist_robot_within_x(uint16_t robot)
{
    uint16_t distance = position_distance(field_word(robot, object::x), link_word(field_word(robot, target), object::x));
    // The limit is inclusive and the side does not matter: with a reach of 88, a distance of 88
    // passes and 89 fails.
    return distance <= ram_word(ram::player_range_x);
}

bool grist_robot_within_y_ahead(uint16_t robot)
{
    // One-sided: a target with a smaller y than the robot fails however near it is. The sign is
    // tested first because a negative difference would turn into a huge unsigned one.
    auto below = static_cast<int16_t>(link_word(field_word(robot, target), object::y) - field_word(robot, object::y));
    return below >= 0 && static_cast<uint16_t>(below) <= ram_word(ram::player_range_y);
}

bool grist_robot_faces_target(uint16_t robot)
{
    return fighter_faces_target(robot);
}

bool grist_robot_on_screen(uint16_t robot)
{
    // One unsigned comparison checks both ends: x from 64 to 384 passes, while 63 wraps to 65535
    // and fails.
    return static_cast<uint16_t>(field_word(robot, object::x) - 64) < 321;
}

bool grist_robot_shot_time(uint16_t robot)
{
    // Phase and rank weigh the same: phase 3 at rank 4 gives 7 / 2 = 3. The mask keeps the index
    // within 0 to 15.
    uint8_t index = static_cast<uint8_t>((grist_robot_phase(robot) + ram_byte(ram::rank)) / 2 & 15);
    return static_cast<int16_t>(field_word(robot, shot_counter)) > static_cast<int16_t>(table_word(grist_robot_shot_times, index));
}

bool grist_robot_second_attack(uint16_t robot)
{
    if (!grist_robot_faces_target(robot)) return false;
    // A due shot goes before the close attack, even when the target is within reach.
    if (shot_due(robot)) {
        grist_robot_start_shot(robot);
        return true;
    }
    set_reach(88, 18);
    if (!grist_robot_within_x(robot) || !grist_robot_within_y_ahead(robot)) return false;
    // The chance is in 256ths and depends on the number of players: an entry of 64 picks attack 1
    // for random bytes 0 to 63, and 0 would always leave attack 0.
    uint8_t choice = random_byte() < by_player_count(grist_robot_second_attack_chances_by_players) ? 1 : 0;
    grist_robot_quick_attack(robot, choice);
    return true;
}

bool grist_robot_form_1_decide(uint16_t robot)
{
    if (!grist_robot_faces_target(robot)) return false;
    if (shot_due(robot)) {
        grist_robot_start_shot(robot);
        return true;
    }
    set_reach(88, 18);
    if (grist_robot_within_x(robot)) {
        // A target near in x but outside the y reach ends the choice here, so the volley below is
        // kept for targets more than 88 away in x.
        if (!grist_robot_within_y_ahead(robot)) return false;
        grist_robot_quick_attack(robot, 0);
        return true;
    }
    // The volley allows a deeper y reach of 34. It also needs 128 frames on its counter and the
    // robot on screen; the x reach is not tested again.
    set_reach(88, 34);
    if (field_word(robot, volley_counter) < 128 || !grist_robot_within_y_ahead(robot) || !grist_robot_on_screen(robot))
        return false;
    boss_face_by_heading(robot);
    // Stays set through the volley until grist_robot_back_to_walk clears it.
    field_byte(robot, object::flags) |= object_flag::invulnerable;
    field_byte(robot, second_attack) = 1;
    set_field_word(robot, volley_counter, 0);
    field_byte(robot, wait_timer) = 0;
    field_byte(robot, volley_count) = 0;
    grist_robot_pose(robot, pose_volley);
    field_byte(robot, object::state) = state_volley;
    field_byte(robot, program_step) = 0;
    return true;
}

bool grist_robot_held_part(uint16_t robot)
{
    if (!grist_robot_faces_target(robot)) return false;
    if (shot_due(robot)) {
        grist_robot_start_shot(robot);
        return true;
    }
    if (strike_in_reach(robot)) return true;
    uint8_t stage = field_byte(robot, damage_stage);
    // The last damage stage has no held part; shots and the close strike remain.
    if (stage == 2) return false;
    uint8_t index = static_cast<uint8_t>((stage * 4 + ram_byte(ram::rank)) / 2 & 15);
    // Reaching the table time is enough here, whereas the shot counter has to exceed its own.
    if (static_cast<int16_t>(field_word(robot, held_part_counter)) < static_cast<int16_t>(table_word(grist_robot_held_part_times, index)))
        return false;
    set_field_word(robot, held_part_counter, 0);
    if (ram_byte(ram::players) > 2) field_byte(robot, object::flags) |= object_flag::invulnerable;
    field_byte(robot, wait_timer) = 0;
    field_byte(robot, object::state) = state_held_part;
    field_byte(robot, program_step) = 0;
    // False although the state has just been set: the walk that called goes on to retarget, aim
    // and move in this frame, and the held-part program takes its first step in the next.
    return false;
}

// ---- The walks ---------------------------------------------------------------------

void grist_robot_walk_form_0(uint16_t robot)
{
    // A started attack has set its own state, so the walk must stop here and not put its pose and
    // speed over it.
    if (grist_robot_second_attack(robot)) return;
    if (!grist_robot_retarget(robot)) return;
    if (field_byte(robot, object::animation) != 4) grist_robot_pose(robot, static_cast<uint8_t>(field_byte(robot, form) + 5));
    grist_robot_aim(robot);
    // Form 0 takes the wanted heading at once, which also replaces a heading turned by the wall
    // test. The other forms turn toward it gradually.
    field_byte(robot, walk_heading) = field_byte(robot, wanted_heading);
    grist_robot_walk(robot);
    if (boss_marked_frame(robot)) vec_request_sound(0x5A00);
}

void grist_robot_walk_form_1(uint16_t robot)
{
    if (grist_robot_form_1_decide(robot)) return;
    if (!grist_robot_retarget(robot)) return;
    // Once in 64 frames, by the global frame counter and not by the animation as in the other two
    // walks.
    if ((ram_byte(ram::frame_counter_low) & 0x3F) == 0) vec_request_sound(0x1300);
    if (field_byte(robot, object::animation) != 0) grist_robot_pose(robot, static_cast<uint8_t>(field_byte(robot, form) + 5));
    grist_robot_aim(robot);
    // One unit a frame makes this the slowest turn: half a circle takes 128 frames, against about
    // 43 for form 2 with its 3 units.
    turn_toward_wanted(robot, 1);
    grist_robot_walk(robot);
}

void grist_robot_walk_form_2(uint16_t robot)
{
    if (grist_robot_held_part(robot)) return;
    if (!grist_robot_retarget(robot)) return;
    // Uses the phase and not the form, so the three damage stages walk in poses 7, 8 and 9.
    if (field_byte(robot, object::animation) != 1) grist_robot_pose(robot, static_cast<uint8_t>(grist_robot_phase(robot) + 5));
    grist_robot_aim(robot);
    grist_robot_turn_and_walk(robot);
    if (boss_marked_frame(robot)) vec_request_sound(0x5A00);
}

void grist_robot_wait_for_players(uint16_t robot)
{
    run_own_program(robot, wait_for_players_steps);
}

// ---- The entrance --------------------------------------------------------------------

void grist_robot_enter_place(uint16_t robot)
{
    board_write_word(board_address::script_partner_object, robot);
    field_byte(robot, object::shadow) = 1;
    // Fixed places in the arena turned into positions relative to the camera: with camera_x at 800
    // the robot stands at x 256. The camera's y is added, not subtracted.
    set_field_word(robot, object::x, static_cast<uint16_t>(entrance_x - ram_word(ram::camera_x)));
    set_field_word(robot, object::y, static_cast<uint16_t>(ram_word(ram::camera_y) + entrance_y));
    field_byte(robot, object::vitality) = start_vitality;
    field_byte(robot, vitality_mark) = start_vitality;
    fighter_next_action(robot);
}

void grist_robot_enter_wait_scene(uint16_t robot)
{
    if (ram_byte(ram::scene_over) == 0) return;
    field_byte(robot, wait_timer) = 32;
    fighter_next_action(robot);
}

void grist_robot_enter_show(uint16_t robot)
{
    if (!fighter_count_step_down(robot)) return;
    // Assigned, not or-ed, so any other flag is cleared: the robot is shown but cannot be hit
    // until the last step of the entrance.
    field_byte(robot, object::flags) = object_flag::active;
    grist_robot_pose(robot, pose_enter_show);
    grist_robot_box(robot, 0);
    fighter_next_action(robot);
}

void grist_robot_enter_lift(uint16_t robot)
{
    if (fighter_animation_ended(robot)) return;
    set_field_word(robot, object::y, static_cast<uint16_t>(field_word(robot, object::y) - 16));
    field_byte(robot, wait_timer) = 64;
    fighter_next_action(robot);
}

void grist_robot_enter_spawn_follower(uint16_t robot)
{
    if (!fighter_count_step_down(robot)) return;
    // If no record is free the follower is left out, but the sound, the pose and the next step
    // still come, so the entrance does not stall.
    RoutineResult made = vec_allocate_object(2);
    if (made.flag) {
        uint16_t follower = made.second;
        field_byte(follower, object::type) = 0x29;
        field_byte(follower, object::kind) = 0xB0;
        field_byte(follower, object::animation) = 0x83;
        field_byte(follower, follower::frames_left) = 0x80;
        set_field_word(follower, follower::leader, robot);
    }
    vec_request_sound(0x3F36);
    grist_robot_pose(robot, pose_enter_follower);
    fighter_next_action(robot);
}

void grist_robot_enter_part(uint16_t robot)
{
    if (!boss_marked_frame(robot)) return;
    RoutineResult made = vec_allocate_object(1);
    if (made.flag) {
        uint16_t part = made.second;
        grist_robot_place_part(robot, part, grist_robot_part_word(8, false));
        // Placing the part fills its position, type, kind and animation but not its flags, so it
        // is made active here.
        field_byte(part, object::flags) = object_flag::active;
        field_byte(part, object::zoom_x) = 0x40;
        field_byte(part, object::zoom_y) = 0x40;
        field_byte(robot, wait_timer) = 64;
        vec_request_sound(0x0301);
    }
    fighter_next_action(robot);
}

void grist_robot_enter_signal(uint16_t robot)
{
    if (!fighter_count_step_down(robot)) return;
    vec_request_sound(0x1400);
    ram_byte(ram::music_change_request) = 1;
    uint16_t pose = grist_robot_set_animation(robot, pose_enter_signal << 8);
    fighter_next_action(robot);
    // Moves the stage's step sequence on and hands it the pose in the same frame. The single word
    // write covers step_sub_phase and step_argument, which holds only while the two bytes are
    // neighbours, as the assertion checks.
    ram_byte(ram::step_phase) = static_cast<uint8_t>(ram_byte(ram::step_phase) + 1);
    static_assert(ram::step_argument == ram::step_sub_phase + 1);
    set_ram_word(ram::step_sub_phase, pose);
}

void grist_robot_enter_finish(uint16_t robot)
{
    if (!fighter_animation_ended(robot)) return;
    // The counters have been running since the robot appeared; cleared here, they make him walk
    // for a while before his first timed attack.
    grist_robot_clear_counters(robot);
    field_byte(robot, object::flags) |= object_flag::hittable;
    field_byte(robot, program_step) = 0;
    field_byte(robot, object::state) = state_walk_form_0;
}
