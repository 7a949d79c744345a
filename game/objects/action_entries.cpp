/*
 * Runs one step of an enemy's action: each entry joins an action number to its table of step
 * routines and passes on the object and the step. Nothing here raises the step byte, so moving
 * through an action is left to the step routines themselves. A few entries hand over one more
 * routine beside the table, and action 0x1F corrects the object after its step has run. The
 * entries keep no state, so whatever lasts from one call to the next lies in the object record or
 * in what the step routines use.
 */
#include "game/objects/action_entries.h"

#include "game/core/game_hooks.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_floor_moves.h"
#include "game/enemies/enemy_step_table.h"
#include "game/enemies/kind_97_grabber.h"
#include "game/enemies/knight.h"
#include "game/enemies/robot.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/objects/game_object.h"
#include "game/objects/state_tables.h"
#include "game/objects/type_dispatch.h"
#include "game/stage_objects/park_objects.h"

namespace {

// Gives the hook the shape of a plain step routine that takes just the object, so that
// action_34_entry can pass it beside its table. The hook is looked up in game_hooks when the
// bounce runs, not when the entry is called.
void hooked_action_34_bounce(uint16_t enemy)
{
    game_hooks.action_34_bounce(enemy);
}

}  // namespace

void action_08_entry(uint16_t object, uint8_t step)
{
    // The step is the caller's copy. A step routine that raises the object's step byte does not
    // change this argument.
    run_selected_state(action_08_steps, object, step);
}

void action_09_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_09_steps, object, step);
}

void action_0a_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_0a_steps, object, step);
}

void action_0b_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_0b_steps, object, step);
}

void action_0c_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_0c_steps, object, step);
}

void action_0d_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_0d_steps, object, step);
}

void action_0e_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_0e_steps, object, step);
}

void action_10_entry(uint16_t object, uint8_t step)
{
    // The action numbers have gaps, here from 0x0E to 0x10, so a table belongs to its action by
    // name and not by its place in the order.
    run_selected_state(action_10_steps, object, step);
}

void action_1a_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_1a_steps, object, step);
}

void action_1c_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_1c_steps, object, step);
}

void action_1d_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_1d_steps, object, step);
}

void action_1e_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_1e_steps, object, step);
}

void action_1f_entry(uint16_t object, uint8_t step)
{
    // The step runs before the limit below, so a speed that it sets in this call is already
    // subject to the limit.
    run_selected_state(action_1f_steps, object, step);
    uint16_t x = field_word(object, object::x);
    // The x speed survives from 96 to 351; at 95 or 352 it is cleared. The position is unsigned,
    // so one left of 0 wraps to a large number (-1 is 65535) and the second test catches it. The y
    // and z speeds stay as they are, so the enemy can still move along those axes.
    if (x < 96 || x >= 352) set_field_word(object, object::x_speed, 0);
}

void action_20_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_20_steps, object, step);
}

void action_21_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_21_steps, object, step);
}

void action_22_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_22_steps, object, step);
}

void action_23_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_23_steps, object, step);
}

void action_24_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_24_steps, object, step);
}

void action_25_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_25_steps, object, step);
}

void action_26_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_26_steps, object, step);
}

void action_28_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_28_steps, object, step);
}

void action_29_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_29_steps, object, step);
}

void action_2a_entry(uint16_t object, uint8_t step)
{
    // The ending routine comes from the robot's code, so a change to it there also reaches this
    // action.
    run_selected_state_or(action_2a_steps, object, step, robot_action_end_when_animated);
}

void action_2b_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_2b_steps, object, step);
}

void action_2c_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_2c_steps, object, step);
}

void action_2d_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_2d_steps, object, step);
}

void action_2e_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_2e_steps, object, step);
}

void action_2f_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_2f_steps, object, step);
}

void action_30_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_30_steps, object, step);
}

void action_31_entry(uint16_t object, uint8_t step)
{
    // The further routine belongs to the grabber's code and must keep the plain form that takes
    // one object and returns nothing.
    run_selected_state_or(action_31_steps, object, step, kind_97_holding_repeat);
}

void action_32_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_32_steps, object, step);
}

void action_34_entry(uint16_t object, uint8_t step)
{
    // The wrapper stands in for the hook here, since the hook is reached through game_hooks and
    // not by a routine name of its own.
    run_selected_state_or(action_34_steps, object, step, hooked_action_34_bounce);
}

void action_35_entry(uint16_t object, uint8_t step)
{
    // The further routine is a general timer count and not one written for this action, so
    // changing it for this action's sake can alter its other users.
    run_selected_state_or(action_35_steps, object, step, count_down_state_timer);
}

void action_36_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_36_steps, object, step);
}

void action_37_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_37_steps, object, step);
}

void action_38_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_38_steps, object, step);
}

void action_39_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_39_steps, object, step);
}

void action_3a_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_3a_steps, object, step);
}

void action_3b_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_3b_steps, object, step);
}

void action_3c_entry(uint16_t object, uint8_t step)
{
    // The knight's attack ending is bound here by name; renaming or splitting it in the knight's
    // code means changing this call as well.
    run_selected_state_or(action_3c_steps, object, step, knight_attack_end);
}

void action_3e_entry(uint16_t object, uint8_t step)
{
    run_selected_state(action_3e_steps, object, step);
}

