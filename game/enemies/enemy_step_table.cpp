/*
 * Lays the steps of the enemies' floor moves and shared actions out as one flat array and runs a
 * single entry of it for an object. The caller gives the base of its program and a step byte, and
 * their sum picks the entry. The first eight entries are whole programs, wrapped so that they can
 * be called with the object alone; the wrapper fetches the step byte from the object.
 */
#include "game/enemies/enemy_step_table.h"

#include "game/enemies/enemy_floor_moves.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/objects/game_object.h"

namespace {

// A program in the table is called like a step, with the object; it runs
// with the object's step byte.
template <void (*program)(uint16_t, uint8_t)>
void program_entry(uint16_t object)
{
    program(object, field_byte(object, object::step));
}

// A row's position is its entry number, and callers reach it by base plus step, so a row put in or
// taken out shifts every program behind it. That is why a routine used by several programs stands
// here more than once: enemy_step_wait_start is entry 37, 42 and 64.
const StateRoutine entries[] = {
    // 0-7: the floor-move programs.
    program_entry<run_enemy_climb_back>, program_entry<run_enemy_climb_front>,
    program_entry<run_enemy_climb_left>, program_entry<run_enemy_climb_right>,
    program_entry<run_enemy_jump_back>, program_entry<run_enemy_jump_front>,
    program_entry<run_enemy_jump_left>, program_entry<run_enemy_jump_right>,
    // 8-31: three steps a floor move.
    enemy_step_climb_start_back, enemy_step_fall_to_back, enemy_step_wait_then_resume,
    enemy_step_climb_start_front, enemy_step_fall_to_front, enemy_step_wait_then_resume,
    enemy_step_climb_start_sideways, enemy_step_fall_to_left, enemy_step_wait_then_resume,
    enemy_step_climb_start_sideways, enemy_step_fall_to_right, enemy_step_wait_then_resume,
    enemy_step_jump_start, enemy_step_fall_to_back, enemy_step_wait_then_resume,
    enemy_step_jump_start_front, enemy_step_fall_to_front, enemy_step_wait_then_resume,
    enemy_step_jump_start, enemy_step_fall_to_left, enemy_step_wait_then_resume,
    enemy_step_jump_start, enemy_step_fall_to_right, enemy_step_wait_then_resume,
    // 32-68: the shared actions' steps.
    enemy_step_steer_start_long,        // 32  0x7F
    enemy_step_steer_long,              // 33
    enemy_step_count_down,              // 34
    enemy_step_wait_staggered,          // 35  0x7E
    enemy_step_approach_target,         // 36
    enemy_step_wait_start,              // 37  0x7C
    enemy_step_line_up_fixed_speed,     // 38
    enemy_step_line_up_slow,            // 39
    enemy_step_wait_staggered,          // 40  0x72
    enemy_step_chase_target,            // 41
    enemy_step_wait_start,              // 42  0x73
    enemy_step_line_up_with_target,     // 43
    enemy_step_line_up_then_retarget,   // 44
    enemy_step_keep_distance_start,     // 45  0x74
    enemy_step_keep_distance,           // 46
    enemy_step_face_until_far,          // 47
    enemy_step_approach_when_far,       // 48
    enemy_step_stand_start,             // 49  0x7B
    enemy_step_disengage,               // 50
    enemy_step_back_away_start,         // 51  0x75
    enemy_step_back_away,               // 52
    enemy_step_disengage,               // 53
    enemy_step_advance_start,           // 54  0x77
    enemy_step_advance,                 // 55
    enemy_step_steer_start,             // 56  0x78
    enemy_step_steer_to_heading,        // 57
    enemy_step_zigzag_start,            // 58  0x7D
    enemy_step_zigzag,                  // 59
    enemy_step_zigzag_repeat,           // 60
    enemy_step_dash_start,              // 61  0x79
    enemy_step_dash_until_close,        // 62
    enemy_step_dash_slowdown,           // 63
    enemy_step_wait_start,              // 64  0x7A
    enemy_step_line_up_with_target,     // 65
    enemy_step_pace_start,              // 66
    enemy_step_pace_back_and_forth,     // 67
    enemy_step_clear_timer,             // 68
};

// The descriptor below is given the same 69. The check stops the build when the number of rows
// changes, but it can't notice two rows that changed places.
static_assert(sizeof entries / sizeof entries[0] == 69);

}  // namespace

const DispatchTable<StateRoutine> enemy_step_table = {"enemy_step_table", entries, 0, 69,
                                                      dispatch_outside_does_nothing};

void run_enemy_step_program(uint16_t object, int32_t base, uint8_t step)
{
    // Base 58 with step 2 picks entry 60. Step 0x82 picks the same one, since bit 7 is dropped,
    // and step 0x7F counts as -1 and picks entry 57.
    StateRoutine routine = dispatch_entry(enemy_step_table, base + signed_state_index(step));
    if (routine) routine(object);
}
