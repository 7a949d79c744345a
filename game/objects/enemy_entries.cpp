/*
 * Runs one frame of an enemy by its type: an entry calls the state routine that the state selects
 * and then the after-work of that type. The after-work comes second because it acts on the record
 * as the state routine has just left it, and the checks here read the state from the object again
 * instead of using the argument. Many types end with after_engine_end; others call the held-state
 * and off-screen routines directly, and a few add rules of their own that can force a new state.
 */
#include "game/objects/enemy_entries.h"

#include "game/bosses/dreamland_boss.h"
#include "game/core/common_routine_vector.h"
#include "game/core/game_hooks.h"
#include "game/core/work_ram.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_floor_moves.h"
#include "game/enemies/enemy_step_table.h"
#include "game/enemies/park_enemies.h"
#include "game/enemies/passers_by.h"
#include "game/enemies/robot.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"

namespace {

constexpr uint16_t ordinary_mark = 0x57;             // 0 for an ordinary enemy
constexpr uint16_t knight_fall_mark = 0x44;          // the knight falls when beaten with it set
constexpr uint16_t knight_fallen_box = 0x7C6F;       // HitBox record of the fallen knight
constexpr uint16_t knight_fall_sound = 0x6300;

// Serves both as the state to enter and as the guard against entering it again.
constexpr uint8_t enemy_32_leave_state = 6;
constexpr uint16_t robot_step_sound = 0x2700;

}  // namespace

void enemy_02_entry(uint16_t object, uint8_t state)
{
    // The two calls must stay in this order, or the after-work would see the record of the frame
    // before. The argument still holds the old state when the second call runs.
    run_selected_state(enemy_02_states, object, state);
    after_engine_end(object);
}

void enemy_30_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_30_states, object, state);
    after_engine_end(object);
    // Approaching a downed target, as animation 0 or 7 (re)starts.
    uint8_t animation = field_byte(object, object::animation);
    // All the conditions must hold at the end of the frame: state 2, engagement 3 and one of the
    // two animation bytes. 0x80 and 0x87 are 0 and 7 with bit 7 set, so a plain 0 or 7 makes no
    // sound.
    if (field_byte(object, object::state) == 2 && field_byte(object, enemy::engagement) == 3 &&
        (animation == 0x80 || animation == 0x87))
        vec_request_sound(robot_step_sound);
}

void enemy_32_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_32_states, object, state);
    after_engine_end(object);
    // Nothing more happens while the count is 0. The flags test keeps a freed object from being
    // brought back by the flags written below, and the state test keeps the step from going back
    // to 0 on each call once the enemy is leaving.
    if (board_read(board_address::stage_7_boss_down_count) == 0 || field_byte(object, object::flags) == 0 ||
        field_byte(object, object::state) == enemy_32_leave_state)
        return;
    field_byte(object, object::state) = enemy_32_leave_state;
    // Action and step start from 0 so that no value from the interrupted state carries over; the
    // three speeds are cleared for the same reason.
    field_byte(object, object::action) = 0;
    field_byte(object, object::step) = 0;
    set_field_word(object, object::x_speed, 0);
    set_field_word(object, object::y_speed, 0);
    set_field_word(object, object::z_speed, 0);
    // This is an assignment and not an OR: bit 7 stays and the other flags are dropped.
    field_byte(object, object::flags) = 0x80;
}

void enemy_07_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_07_states, object, state);
    after_engine_end(object);
}

void enemy_09_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_09_states, object, state);
    // This type calls the end of the frame and the off-screen release itself, which leaves room
    // between them for the change below.
    vec_finish_enemy_frame(object);
    // The state is read after both calls above, so a change to 4 made in this frame counts at
    // once. The class and the mark are then cleared on each call for as long as the state is 4,
    // and from then on the mark reads as an ordinary enemy's.
    if (field_byte(object, object::state) == 4) {
        field_byte(object, object::class_) = 0;
        field_byte(object, ordinary_mark) = 0;
    }
    game_hooks.release_offscreen(object, 0);
}

// From here to enemy_7d_entry the entries consist of the same two calls, except enemy_75_entry,
// which can replace the second.
void enemy_0e_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_0e_states, object, state);
    after_engine_end(object);
}

void enemy_0f_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_0f_states, object, state);
    after_engine_end(object);
}

void enemy_10_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_10_states, object, state);
    after_engine_end(object);
}

void enemy_12_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_12_states, object, state);
    after_engine_end(object);
}

void enemy_13_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_13_states, object, state);
    after_engine_end(object);
}

void enemy_14_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_14_states, object, state);
    after_engine_end(object);
}

void enemy_28_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_28_states, object, state);
    after_engine_end(object);
}

void enemy_2c_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_2c_states, object, state);
    after_engine_end(object);
}

void enemy_2d_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_2d_states, object, state);
    after_engine_end(object);
}

void enemy_2f_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_2f_states, object, state);
    after_engine_end(object);
}

void enemy_31_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_31_states, object, state);
    after_engine_end(object);
}

void enemy_33_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_33_states, object, state);
    after_engine_end(object);
}

void enemy_35_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_35_states, object, state);
    after_engine_end(object);
}

void enemy_36_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_36_states, object, state);
    after_engine_end(object);
}

void enemy_38_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_38_states, object, state);
    after_engine_end(object);
}

void enemy_3a_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_3a_states, object, state);
    after_engine_end(object);
}

void enemy_3d_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_3d_states, object, state);
    after_engine_end(object);
}

void enemy_66_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_66_states, object, state);
    after_engine_end(object);
}

void enemy_6f_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_6f_states, object, state);
    after_engine_end(object);
}

void enemy_70_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_70_states, object, state);
    after_engine_end(object);
}

void enemy_75_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_75_states, object, state);
    // The usual end applies unless the mark is set, the vitality is 0 and the state is below 0x80.
    // The values are read after the state routine, so a knight whose vitality reaches 0 in it
    // falls in the same call.
    if (field_byte(object, knight_fall_mark) == 0 || field_byte(object, object::vitality) != 0 ||
        field_byte(object, object::state) >= 0x80) {
        after_engine_end(object);
        return;
    }
    vec_set_hit_box_from_record(object, knight_fallen_box);
    vec_request_sound(knight_fall_sound);
    // The assignment leaves the active flag alone and drops the others.
    field_byte(object, object::flags) = object_flag::active;
    // 0xFF also fails the test for a state below 0x80, so the box and the sound are not set off
    // again while this state lasts; later calls take the usual end.
    field_byte(object, object::state) = 0xFF;
    field_byte(object, object::step) = 0;
    // The usual end is skipped in the frame of the fall, so the off-screen release is called here
    // directly.
    game_hooks.release_offscreen(object, 0);
}

void enemy_7a_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_7a_states, object, state);
    after_engine_end(object);
}

void enemy_7b_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_7b_states, object, state);
    after_engine_end(object);
}

void enemy_7d_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_7d_states, object, state);
    after_engine_end(object);
}

// This entry and those after it do without after_engine_end. What a type needs after its state
// routine is spelled out in its entry, so a change to after_engine_end does not reach them by this
// way.
void enemy_11_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_11_states, object, state);
    enter_held_state(object);
    game_hooks.release_offscreen(object, 0);
}

void enemy_1a_entry(uint16_t object, uint8_t state)
{
    // The orbiter's init routine is passed beside the table, since it comes from the park enemies'
    // code.
    run_selected_state_or(enemy_1a_states, object, state, park_orbiter_init);
    enter_held_state(object);
    // An orbiter in states 0-2 depends on its parent: once the parent's flags are 0, it stops in x
    // and y and goes to state 0xFF. From state 3 on it outlives the parent. The parent field must
    // name a record by the end of the first call, because this check already reads it then. 0xFF
    // is not below 3, so the change is not repeated.
    if (field_byte(object, object::state) < 3 && link_byte(field_word(object, object::parent), object::flags) == 0) {
        set_field_word(object, object::x_speed, 0);
        set_field_word(object, object::y_speed, 0);
        field_byte(object, object::state) = 0xFF;
    }
}

void enemy_21_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_21_states, object, state);
    enter_held_state(object);
    game_hooks.release_offscreen(object, 0);
}

void enemy_22_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_22_states, object, state);
    enter_held_state(object);
    // Here after_offscreen takes the place that the release hook has in enemy_21_entry and
    // enemy_23_entry.
    after_offscreen(object);
}

void enemy_23_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_23_states, object, state);
    enter_held_state(object);
    game_hooks.release_offscreen(object, 0);
}

void enemy_24_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_24_states, object, state);
    // This type has its own hold check where its neighbours call enter_held_state; the off-screen
    // work still comes last.
    enemy_24_hold_check(object);
    after_offscreen(object);
}

void enemy_65_entry(uint16_t object, uint8_t state)
{
    // No held-state call follows here, so only the off-screen work acts on what the state routine
    // leaves.
    run_selected_state(enemy_65_states, object, state);
    after_offscreen(object);
}

void enemy_69_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_69_states, object, state);
    after_offscreen(object);
}

void enemy_72_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_72_states, object, state);
    // No off-screen work follows in this entry, unlike in those before it.
    enter_held_state(object);
}

void enemy_77_entry(uint16_t object, uint8_t state)
{
    // Nothing follows the state routine, so a rule that must hold in each frame of this type has
    // to go into every state or be added here.
    run_selected_state(enemy_77_states, object, state);
}

void enemy_78_entry(uint16_t object, uint8_t state)
{
    // The state goes straight to the boss's own update; no table is chosen here.
    dreamland_boss_update(object, state);
}

void enemy_7c_entry(uint16_t object, uint8_t state)
{
    run_selected_state(enemy_7c_states, object, state);
    // As with enemy_72_entry, the held-state call is the last thing done, so it sees the final
    // record of the state routine.
    enter_held_state(object);
}

