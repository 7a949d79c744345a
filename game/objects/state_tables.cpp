// The state and step tables of the type and action entries, typed in row by
// row: each table from its lowest state (or step) on; a null row is an
// empty state. Lists that several entries share are typed once; each user
// starts at its own position in them.
#include "game/objects/state_tables.h"

#include "game/core/game_hooks.h"
#include "game/enemies/carrier_and_roller.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_floor_moves.h"
#include "game/enemies/enemy_step_table.h"
#include "game/enemies/hidden_thrower.h"
#include "game/enemies/gorilla.h"
#include "game/enemies/kind_97_grabber.h"
#include "game/enemies/knight.h"
#include "game/enemies/robot.h"
#include "game/enemies/lumberjack.h"
#include "game/enemies/passers_by.h"
#include "game/enemies/kind_91_enemies.h"
#include "game/enemies/park_enemies.h"
#include "game/enemies/fat_goon_actions.h"
#include "game/enemies/fat_goon_states.h"
#include "game/enemies/fliers.h"
#include "game/enemies/flying_saxophone.h"
#include "game/enemies/kind_a1_enemy.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/enemies/shared_enemy_steps.h"
#include "game/routines_not_held.h"
#include "game/objects/object_routines.h"
#include "game/stages/enemy_waves.h"
#include "game/stage_objects/attached_obstacles.h"
#include "game/stage_objects/bank_16_props.h"
#include "game/stage_objects/bank_1a_objects.h"
#include "game/stage_objects/bystanders.h"
#include "game/stage_objects/dispenser.h"
#include "game/stage_objects/floor_stamping_props.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/flyers.h"
#include "game/stage_objects/items_and_food.h"
#include "game/stage_objects/moving_props.h"
#include "game/stage_objects/running_animal.h"
#include "game/stage_objects/segment_chain.h"
#include "game/stage_objects/park_objects.h"
#include "game/stage_objects/police_car.h"
#include "game/stage_objects/rising_obstacles.h"
#include "game/stage_objects/small_stage_objects.h"
#include "game/stage_objects/stage_props.h"
#include "game/stage_objects/street_props.h"

namespace {
// The routines the edition replaces run through its hooks.
void hooked_obstacle_place_with_height(uint16_t object)
{
    // The hook is read on each call, not when the tables are filled, so list_1_00_states can keep
    // this wrapper's fixed address as its state 0 while the routine behind the hook is chosen
    // elsewhere.
    game_hooks.obstacle_place_with_height(object);
}

// Has the StateRoutine shape so that it can stand as a row. kind_a1_leap_steps_rows holds it at
// position 7, which is step 7 for action_2e_steps, step 2 for action_2f_steps and step -2 for
// action_32_steps, so a different hook changes the row under all three numbers.
void hooked_kind_a1_leap_airborne(uint16_t enemy)
{
    game_hooks.kind_a1_leap_airborne(enemy);
}



// Positions 0 to 29.
const StateRoutine kind_91_steps_rows[] = {
    kind_91_pace_start,   // 0
    kind_91_after_shout,   // 1
    kind_91_end_or_next_state,   // 2
    free_object_when_animation_ended,   // 3
    kind_91_shout_end,   // 4
    kind_91_set_pose_93,   // 5
    kind_91_approach_step,   // 6
    kind_91_stop_and_shout,   // 7
    kind_91_act_end,   // 8
    face_and_pose_91,   // 9
    kind_91_jump_start,   // 10
    kind_91_jump_arc,   // 11
    kind_91_fall,   // 12
    kind_91_turn_around,   // 13
    kind_91_wait_then_resume,   // 14
    face_and_pose_90,   // 15
    kind_91_mark_frame,   // 16
    kind_91_hop_back,   // 17
    kind_91_back_off,   // 18
    kind_91_retreat_end,   // 19
    kind_91_drop_land,   // 20
    run_kind_91_steps,   // 21
    kind_91_place,   // 22
    kind_91_choose_entry,   // 23
    kind_91_drop_when_near,   // 24
    kind_91_touch_down,   // 25
    kind_91_hop_start,   // 26
    kind_91_rise_end,   // 27
    kind_91_hit_stop,   // 28
    kind_91_flicker,   // 29
};

// Positions -8 to 10.
const StateRoutine fat_goon_strike_steps_rows[] = {
    fat_goon_strike_walk_start,   // -8
    fat_goon_strike_walk_start,   // -7
    fat_goon_strike_walk_start,   // -6
    count_down_state_timer,   // -5
    fat_goon_strike_wait_by_rank,   // -4
    fat_goon_strike_hit,   // -3
    fat_goon_strike_recover,   // -2
    count_down_state_timer,   // -1
    fat_goon_lunge_start,   // 0
    fat_goon_strike,   // 1
    fat_goon_lunge_pose,   // 2
    fat_goon_lunge_mark,   // 3
    fat_goon_action_end,   // 4
    end_state_when_animation_ended,   // 5
    fat_goon_strike_pose,   // 6
    fat_goon_jump_attack_start,   // 7
    fat_goon_jump_attack_land,   // 8
    fat_goon_strike_turn,   // 9
    count_down_state_timer,   // 10
};

// Positions 0 to 13.
const StateRoutine fat_goon_hold_steps_rows[] = {
    fat_goon_strike_wait,   // 0
    fat_goon_hold_wait,   // 1
    fat_goon_hold_mark,   // 2
    fat_goon_action_end,   // 3
    end_state_when_animation_ended,   // 4
    nullptr,   // 5
    fat_goon_hold_pose,   // 6
    fat_goon_hold_hit_frame,   // 7
    fat_goon_action_end,   // 8
    end_state_when_animation_ended,   // 9
    enemy_follow_target_step,   // 10
    fat_goon_hold,   // 11
    fat_goon_holding,   // 12
    fat_goon_holding_repeat,   // 13
};

// Positions 0 to 18.
const StateRoutine park_steps_rows[] = {
    park_enemy_rest_start,   // 0
    park_enemy_next_step,   // 1
    park_enemy_wait,   // 2
    park_enemy_walk_up_start,   // 3
    park_enemy_resume_on_floor,   // 4
    park_enemy_walk_start,   // 5
    count_down_state_timer,   // 6
    park_enemy_attack_pose,   // 7
    park_enemy_attack_mark,   // 8
    park_enemy_attack_end,   // 9
    end_state_when_animation_ended,   // 10
    child_09_sub_steps,   // 11
    child_09_sub_steps,   // 12
    child_09_start,   // 13
    child_09_land,   // 14
    child_09_land,   // 15
    free_object_when_animation_ended,   // 16
    child_09_settle,   // 17
    free_object_when_animation_ended,   // 18
};

// Positions -4 to 5.
const StateRoutine clown_on_ball_steps_rows[] = {
    clown_on_ball_pose_next,   // -4
    clown_on_ball_finish,   // -3
    clown_on_ball_jump,   // -2
    clown_on_ball_land,   // -1
    clown_on_ball_pose_wait,   // 0
    clown_on_ball_roll,   // 1
    clown_on_ball_turn,   // 2
    clown_on_ball_stop,   // 3
    clown_on_ball_pause,   // 4
    count_down_state_timer,   // 5
};

// Positions 0 to 5.
const StateRoutine kind_b7_steps_rows[] = {
    kind_b7_dash_pose,   // 0
    kind_b7_dash_start,   // 1
    kind_b7_dash_end,   // 2
    face_and_pose_90,   // 3
    kind_b7_throw,   // 4
    end_state_when_animation_ended,   // 5
};

// Positions 0 to 6.
const StateRoutine gorilla_steps_rows[] = {
    face_and_pose_90,   // 0
    gorilla_attack_mark,   // 1
    gorilla_attack_end,   // 2
    end_state_when_animation_ended,   // 3
    gorilla_leap,   // 4
    gorilla_leap_rise,   // 5
    gorilla_leap_fall,   // 6
};

// Positions 0 to 21; no action reaches positions 2, 3 and 5-12.
const StateRoutine kind_a1_attack_steps_rows[] = {
    kind_a1_attack_recover,   // 0
    end_state_when_animation_ended,   // 1
    nullptr,   // 2
    nullptr,   // 3
    end_state_when_animation_ended,   // 4
    nullptr,   // 5
    nullptr,   // 6
    nullptr,   // 7
    nullptr,   // 8
    nullptr,   // 9
    nullptr,   // 10
    nullptr,   // 11
    nullptr,   // 12
    kind_a1_attack_pose,   // 13
    kind_a1_attack_mark,   // 14
    kind_a1_attack_recover,   // 15
    end_state_when_animation_ended,   // 16
    kind_a1_attack_wait_start,   // 17
    enemy_attack_wait,   // 18
    kind_a1_attack_strike,   // 19
    kind_a1_attack_recover,   // 20
    end_state_when_animation_ended,   // 21
};

// Positions 0 to 6.
const StateRoutine kind_a1_throw_steps_rows[] = {
    kind_a1_throw_start,   // 0
    kind_a1_throw_recoil,   // 1
    kind_a1_attack_recover,   // 2
    end_state_when_animation_ended,   // 3
    kind_a1_throw_pose,   // 4
    kind_a1_throw_shot,   // 5
    end_state_when_animation_ended,   // 6
};

// Positions 0 to 14.
const StateRoutine kind_a1_leap_steps_rows[] = {
    kind_a1_leap_start,   // 0
    kind_a1_leap_jump,   // 1
    kind_a1_leap_hang,   // 2
    kind_a1_leap_descend,   // 3
    kind_a1_leap_fall,   // 4
    kind_a1_leap_run,   // 5
    kind_a1_leap_wait_close,   // 6
    hooked_kind_a1_leap_airborne,   // 7
    end_state_when_animation_ended,   // 8
    kind_a1_set_fall_pose,   // 9
    kind_a1_vanish_at_mark,   // 10
    kind_a1_move_hidden,   // 11
    kind_a1_reappear,   // 12
    kind_a1_leap_recover,   // 13
    end_state_when_animation_ended,   // 14
};

// Positions 0 to 22.
const StateRoutine robot_steps_rows[] = {
    robot_jolt_long,   // 0
    robot_jolt_recover,   // 1
    robot_pose_92,   // 2
    robot_sparks_92,   // 3
    robot_pose_91,   // 4
    robot_sparks_91,   // 5
    robot_jolt_short,   // 6
    robot_jolt_recover,   // 7
    robot_turn_around,   // 8
    robot_pose_92,   // 9
    robot_sparks_92,   // 10
    robot_pose_91,   // 11
    robot_sparks_91,   // 12
    robot_action_end_when_animated,   // 13
    robot_face_pose_90,   // 14
    robot_attack_frame_mark,   // 15
    robot_attack_frame_start,   // 16
    robot_attack_frame_next,   // 17
    robot_attack_frame_start_end,   // 18
    robot_action_end_when_animated,   // 19
    robot_advance_pose_9d,   // 20
    robot_sparks_9d,   // 21
    robot_action_end,   // 22
};

// Positions 0 to 10.
const StateRoutine food_states_rows[] = {
    food_start,   // 0
    food_pop_out,   // 1
    food_settle,   // 2
    food_time_out,   // 3
    girl_with_food_start,   // 4
    girl_with_food_wait,   // 5
    girl_with_food_drop,   // 6
    girl_with_food_turn,   // 7
    nullptr,   // 8
    item_next_pose_state,   // 9
    girl_with_food_walk_on,   // 10
};

// Positions -2 to 15.
const StateRoutine attached_obstacle_states_rows[] = {
    attached_obstacle_sub_steps_fe,   // -2
    attached_obstacle_sub_steps_ff,   // -1
    attached_obstacle_start,   // 0
    attached_obstacle_wait_holder_down,   // 1
    attached_obstacle_show,   // 2
    attached_obstacle_lie_down,   // 3
    attached_obstacle_bounce,   // 4
    attached_obstacle_fall,   // 5
    attached_obstacle_slide,   // 6
    attached_obstacle_sub_steps_fe,   // 7
    attached_obstacle_sub_steps_ff,   // 8
    attached_obstacle_start,   // 9
    attached_obstacle_wait_holder_hurt,   // 10
    attached_obstacle_fly_off,   // 11
    attached_obstacle_lie_down,   // 12
    attached_obstacle_bounce,   // 13
    attached_obstacle_fall,   // 14
    attached_obstacle_slide,   // 15
};

// Positions -6 to 16.
const StateRoutine stamped_obstacle_states_rows[] = {
    obstacle_sub_steps_fe,   // -6
    obstacle_sub_steps_ff,   // -5
    obstacle_start_stamped,   // -4
    nullptr,   // -3
    obstacle_struck_sub_steps,   // -2
    obstacle_struck_sub_steps,   // -1
    obstacle_start_animation,   // 0
    obstacle_count_down_to_state_7,   // 1
    nullptr,   // 2
    obstacle_pick_up,   // 3
    obstacle_tumble,   // 4
    obstacle_hit_enemies,   // 5
    obstacle_knock_up,   // 6
    obstacle_crash_land,   // 7
    obstacle_vanish,   // 8
    obstacle_break,   // 9
    free_object_when_animation_ended,   // 10
    obstacle_pop_up,   // 11
    obstacle_wait_trigger,   // 12
    obstacle_rumble,   // 13
    obstacle_speed_up_rising,   // 14
    obstacle_rise_to_top,   // 15
    nullptr,   // 16
};

// Positions -4 to 11.
const StateRoutine park_enemy_states_rows[] = {
    park_enemy_flip_turn,   // -4
    park_enemy_line_up,   // -3
    park_enemy_charge_start,   // -2
    park_enemy_flash,   // -1
    engine_init_generic,   // 0
    nullptr,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
    park_enemy_init,   // 6
    park_enemy_main,   // 7
    engine_approach,   // 8
    engine_action,   // 9
    engine_hurt_step,   // 10
    engine_floor_move,   // 11
};

}  // namespace

namespace {
// States 2 to 5 hold shared engine routines, and the other tables that use these routines line
// them up on the same numbers: approach 2, action 3, floor move 5. Slot 4 is the one that varies
// from enemy to enemy, being the hurt step here. Rows are found by position, so a row put in
// before them would shift the engine's states.
const StateRoutine enemy_02_states_rows[] = {
    enemy_02_init,   // 0
    run_enemy_02,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
};
}  // namespace
// The numbers are the state of the first row and the count of rows; a state's row is at index
// state minus lowest, so state 4 gives 4 - 0, engine_hurt_step. The count is typed by hand and has
// to change together with the array. A const at namespace scope is local to its source file unless
// an extern declaration comes first, which a new table needs as well.
const DispatchTable<StateRoutine> enemy_02_states = {"enemy_02_states", enemy_02_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

// Lowest state -10 puts state 0 at row 10, park_enemy_init (position 6 in the array's own
// numbering), state 1 at park_enemy_main and states 2 to 5 at the second set of engine rows.
// States -1 to -10 reach back into the first set: -6 is engine_init_generic and -10
// park_enemy_flip_turn. list_1_3b_states reads the same array with its zero six rows earlier.
const DispatchTable<StateRoutine> enemy_07_states = {"enemy_07_states", park_enemy_states_rows, -10, 16,
                                                     dispatch_outside_does_nothing};

namespace {
// Differs from enemy_02_states_rows in states 0 and 1 alone. The engine rows are the same
// functions, so a change made in one of them for another enemy reaches this one too.
const StateRoutine enemy_09_states_rows[] = {
    enemy_09_start,   // 0
    enemy_09_wait_on_screen,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
};
}  // namespace
// Lowest state 0 and six rows give states 0 to 5, with no rows below zero, so a sub-state written
// as 0xFF or 0xFE (-1 or -2 as a signed byte) has no row in this table.
const DispatchTable<StateRoutine> enemy_09_states = {"enemy_09_states", enemy_09_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// State 1 is a null row typed out to keep the engine rows on 2 to 5. An init routine that simply
// moved on by one would leave the object in an empty state, so state 0 has to hand over to one of
// the engine's states. State 4 is engine_reaction, where enemy_02_states has engine_hurt_step.
const StateRoutine enemy_0e_states_rows[] = {
    fat_goon_0e_init,   // 0
    nullptr,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_0e_states = {"enemy_0e_states", enemy_0e_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// The tables 0e, 0f, 66, 7a and 7b have identical rows 1 to 5 and differ in their init row alone.
// The rows are nevertheless typed once for each type, so a change meant for the whole group has to
// be made in five arrays.
const StateRoutine enemy_0f_states_rows[] = {
    fat_goon_66_init_3,   // 0
    nullptr,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_0f_states = {"enemy_0f_states", enemy_0f_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// None of these rows comes from kind_91_steps_rows; that list serves enemy_11_states and the
// action tables 1a, 1d and 21. Here state 1 is one routine, run_kind_91_main, and the rest after
// init belongs to the engine.
const StateRoutine enemy_10_states_rows[] = {
    kind_91_start,   // 0
    run_kind_91_main,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_10_states = {"enemy_10_states", enemy_10_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// The engine's block ends at 5, and this type's own extra states follow from 6 on, which leaves
// the shared numbers untouched. State 9 is the general count_down_state_timer; it stands at other
// numbers in the step tables, so it must not be tied to state 9.
const StateRoutine enemy_12_states_rows[] = {
    fat_goon_12_init,   // 0
    fat_goon_12_states,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
    fat_goon_12_lift,   // 6
    fat_goon_12_carry,   // 7
    fat_goon_12_throw_release,   // 8
    count_down_state_timer,   // 9
};
}  // namespace
// Ten rows from 0 make state 9 the last one. A further state of this type belongs after it, with
// the count raised to 11; put in earlier, it would renumber the lift, carry and release rows.
const DispatchTable<StateRoutine> enemy_12_states = {"enemy_12_states", enemy_12_states_rows, 0, 10,
                                                     dispatch_outside_does_nothing};

namespace {
// fat_goon_walk_to_floor_code stands at both 9 and 14. State 9 has further rows behind it, while
// 14 is the last row of the table, so a change in how that routine leaves its state has to suit
// both places.
const StateRoutine enemy_13_states_rows[] = {
    fat_goon_descent_init,   // 0
    run_fat_goon_descent,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
    fat_goon_descend_start,   // 6
    fat_goon_descent_land,   // 7
    fat_goon_descent_walk_diagonal,   // 8
    fat_goon_walk_to_floor_code,   // 9
    fat_goon_descent_walk_right,   // 10
    fat_goon_descent_stop_x,   // 11
    fat_goon_descend_again,   // 12
    fat_goon_descent_step_back,   // 13
    fat_goon_walk_to_floor_code,   // 14
};
}  // namespace
// Index and state are equal here, and states 6 to 14 are this type's own. With fifteen rows, a
// step past fat_goon_walk_to_floor_code at 14 would already be state 15, for which there is no
// row.
const DispatchTable<StateRoutine> enemy_13_states = {"enemy_13_states", enemy_13_states_rows, 0, 15,
                                                     dispatch_outside_does_nothing};

namespace {
// The plain six-state shape: an init row, one routine for the entrance, then the engine. The
// engine's hurt step in slot 4 places this enemy with enemy_02_states rather than with the
// engine_reaction group.
const StateRoutine enemy_14_states_rows[] = {
    kind_97_init,   // 0
    kind_97_entrance_steps,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_14_states = {"enemy_14_states", enemy_14_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// Six rows of this type's own lie below zero, so state 0 is at index 6 and the engine rows at 8 to
// 11. Adding another entrance row in front means lowering the table's lowest state to -7 as well
// as raising the count; otherwise the rows would move by one against their states.
const StateRoutine enemy_28_states_rows[] = {
    fat_goon_entrance_choose,   // -6
    fat_goon_entrance_wait_repeat,   // -5
    fat_goon_entrance_stand,   // -4
    fat_goon_walk_up,   // -3
    goon_set_direction,   // -2
    fat_goon_entrance_end,   // -1
    fat_goon_wait_from_variant,   // 0
    fat_goon_states_copy_4,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
    fat_goon_charge_start,   // 6
    fat_goon_turn_to_player,   // 7
};
}  // namespace
// Lowest -6 with fourteen rows covers states -6 to 7. For example state -2 gives index -2 + 6 = 4,
// goon_set_direction, and state 7 gives index 13, the last row.
const DispatchTable<StateRoutine> enemy_28_states = {"enemy_28_states", enemy_28_states_rows, -6, 14,
                                                     dispatch_outside_does_nothing};

namespace {
// Six rows with nothing below zero. The routine fat_goon_2c_walk_in is not in this table despite
// the shared prefix; it is state -3 of enemy_35_states.
const StateRoutine enemy_2c_states_rows[] = {
    fat_goon_2c_init,   // 0
    fat_goon_2c_states,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_2c_states = {"enemy_2c_states", enemy_2c_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// States 6 to 8 follow the engine's block. State 1 is its own function, fat_goon_states_copy_3, as
// enemy_28_states, enemy_36_states and enemy_38_states have the numbered copies 4, 1 and 2, so a
// change in one copy does not reach the other types.
const StateRoutine enemy_2d_states_rows[] = {
    fat_goon_from_back_init,   // 0
    fat_goon_states_copy_3,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
    fat_goon_from_back,   // 6
    fat_goon_from_back_land,   // 7
    wait_turning_to_target,   // 8
};
}  // namespace
const DispatchTable<StateRoutine> enemy_2d_states = {"enemy_2d_states", enemy_2d_states_rows, 0, 9,
                                                     dispatch_outside_does_nothing};

namespace {
// Same shape as enemy_02_states_rows, with states 0 and 1 of its own. The steps of the swing
// itself are not states here; they are in action_22_steps, which has its own numbering from -3 to
// 6.
const StateRoutine enemy_2f_states_rows[] = {
    lumberjack_init,   // 0
    run_lumberjack,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_2f_states = {"enemy_2f_states", enemy_2f_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// State 4 is robot_main, not one of the engine's hurt or reaction routines, so whatever moves this
// enemy to state 4 lands in its own code. State 1 is empty and merely holds the engine rows in
// place.
const StateRoutine enemy_30_states_rows[] = {
    robot_init,   // 0
    nullptr,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    robot_main,   // 4
    engine_floor_move,   // 5
};
}  // namespace
// Robot steps are numbered apart from these states: robot_steps_rows is read by the action tables
// 25, 28 and 39, so renumbering a state here leaves those steps alone, and the other way round.
const DispatchTable<StateRoutine> enemy_30_states = {"enemy_30_states", enemy_30_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// The engine runs states 2 to 5 as for enemy_02_states. The gorilla of list_1_3c_states shares
// none of these rows, so a change to one of the two tables does not touch the other.
const StateRoutine enemy_31_states_rows[] = {
    gorilla_init,   // 0
    run_gorilla,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_31_states = {"enemy_31_states", enemy_31_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// The kind 0xA1 enemy's 21 slots: type 0x3D runs them from slot 0, type
// 0x33 from slot 6, type 0x32 from slot 12.
const StateRoutine kind_a1_states_rows[] = {
    kind_a1_init_3,   // 0
    run_kind_a1_entrance,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
    kind_a1_init,   // 6
    run_kind_a1_entrance,   // 7
    engine_approach,   // 8
    engine_action,   // 9
    engine_hurt_step,   // 10
    engine_floor_move,   // 11
    kind_a1_init_2,   // 12
    run_kind_a1_entrance,   // 13
    engine_approach,   // 14
    engine_action,   // 15
    engine_hurt_step,   // 16
    engine_floor_move,   // 17
    kind_a1_leave,   // 18
    kind_a1_set_fall_pose,   // 19
    free_object_when_animation_ended,   // 20
};
}  // namespace
// Lowest -12 makes state 0 row 12, kind_a1_init_2, and state 5 row 17, engine_floor_move. The
// three closing rows become states 6 to 8, so kind_a1_leave is state 6 here. Negative states fall
// in the sets of the other two types: -6 is kind_a1_init and -12 kind_a1_init_3.
const DispatchTable<StateRoutine> enemy_32_states = {"enemy_32_states", kind_a1_states_rows, -12, 21,
                                                     dispatch_outside_does_nothing};

// State 0 is row 6, kind_a1_init, and states 6 to 11 run on into the next type's set, beginning
// with kind_a1_init_2. The closing rows come later than for enemy_32_states: kind_a1_leave is row
// 18, so 18 - 6 = state 12, and the freeing row is state 14.
const DispatchTable<StateRoutine> enemy_33_states = {"enemy_33_states", kind_a1_states_rows, -6, 21,
                                                     dispatch_outside_does_nothing};

namespace {
// States -3 to -1 come before the init row at index 3. Rows -2 and -1, goon_set_direction and
// fat_goon_entrance_end, have the same numbers as in enemy_28_states; keep them equal if either
// array changes, since the same functions run in both.
const StateRoutine enemy_35_states_rows[] = {
    fat_goon_2c_walk_in,   // -3
    goon_set_direction,   // -2
    fat_goon_entrance_end,   // -1
    fat_goon_jump_out_start,   // 0
    fat_goon_35_states,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
    fat_goon_jump_out_rise,   // 6
    fat_goon_jump_out_land,   // 7
};
}  // namespace
// Eleven rows from -3 reach state 7. State 0 is index 3, so the engine's approach is index 5 in
// the array although its state is still 2.
const DispatchTable<StateRoutine> enemy_35_states = {"enemy_35_states", enemy_35_states_rows, -3, 11,
                                                     dispatch_outside_does_nothing};

namespace {
// fat_goon_entrance is state 0 here and in enemy_38_states, but this table ends at 5. A change
// that sent the routine on to state 6 would find fat_goon_entrance_show there and no row here.
const StateRoutine enemy_36_states_rows[] = {
    fat_goon_entrance,   // 0
    fat_goon_states_copy_1,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_36_states = {"enemy_36_states", enemy_36_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// Has the entrance rows 6 to 9 that enemy_36_states lacks. fat_goon_walk_up and
// fat_goon_entrance_end also stand in enemy_28_states, at -3 and -1, so they have to work at
// negative and positive state numbers alike.
const StateRoutine enemy_38_states_rows[] = {
    fat_goon_entrance,   // 0
    fat_goon_states_copy_2,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
    fat_goon_entrance_show,   // 6
    fat_goon_walk_up,   // 7
    goon_set_floor_bits,   // 8
    fat_goon_entrance_end,   // 9
};
}  // namespace
const DispatchTable<StateRoutine> enemy_38_states = {"enemy_38_states", enemy_38_states_rows, 0, 10,
                                                     dispatch_outside_does_nothing};

namespace {
// The descent here is rows 0 and 1 alone, with no extra states after the engine's block, unlike
// enemy_13_states, whose descent goes on from state 6 to 14.
const StateRoutine enemy_3a_states_rows[] = {
    fat_goon_descent_init_2,   // 0
    fat_goon_descent_leave_check,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_3a_states = {"enemy_3a_states", enemy_3a_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

// With lowest 0 the index and the state are the same, so this type has no negative states, and
// states 6 to 17 are the sets of the other two types. kind_a1_leave is state 18 here, 12 in
// enemy_33_states and 6 in enemy_32_states: a routine shared by the three types cannot reach it by
// one fixed state number.
const DispatchTable<StateRoutine> enemy_3d_states = {"enemy_3d_states", kind_a1_states_rows, 0, 21,
                                                     dispatch_outside_does_nothing};

namespace {
// Rows 1 to 5 equal those of enemy_0e_states_rows; the init row is what sets this type apart.
// fat_goon_66_init_2 and fat_goon_66_init_3 belong to enemy_7a_states and enemy_0f_states, not to
// this table.
const StateRoutine enemy_66_states_rows[] = {
    fat_goon_66_init,   // 0
    nullptr,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_66_states = {"enemy_66_states", enemy_66_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// State 4 is run_enemy_action_class, shared with enemy_70_states, where other types have the
// engine's hurt or reaction routine. A change to those engine routines therefore does not reach
// state 4 of these two types.
const StateRoutine enemy_6f_states_rows[] = {
    fat_goon_jump_in,   // 0
    fat_goon_jump_in_states,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    run_enemy_action_class,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_6f_states = {"enemy_6f_states", enemy_6f_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// The rise is state -2 and goon_drop_land -1, below the usual block, so the engine still has 2 to
// 5. goon_drop_land is also state -1 of stage_event_04_states, where it again follows the jump row
// at -2.
const StateRoutine enemy_70_states_rows[] = {
    fat_goon_jump_in_rise,   // -2
    goon_drop_land,   // -1
    fat_goon_from_below,   // 0
    fat_goon_from_below_land,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    run_enemy_action_class,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_70_states = {"enemy_70_states", enemy_70_states_rows, -2, 8,
                                                     dispatch_outside_does_nothing};

namespace {
// run_knight stands at -1, in front of the init row, and the two rows after the engine's block are
// states 6 and 7. State 0 is therefore index 1; leaving out the -1 row without raising the lowest
// state to 0 would make every state run its neighbour's routine.
const StateRoutine enemy_75_states_rows[] = {
    run_knight,   // -1
    knight_init,   // 0
    run_knight_entrance,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
    knight_throw_piece,   // 6
    knight_resume,   // 7
};
}  // namespace
const DispatchTable<StateRoutine> enemy_75_states = {"enemy_75_states", enemy_75_states_rows, -1, 9,
                                                     dispatch_outside_does_nothing};

namespace {
// Takes fat_goon_66_init_2 as its init row and otherwise equals enemy_66_states_rows. The empty
// state 1 has the same use as there, keeping the engine rows on their numbers.
const StateRoutine enemy_7a_states_rows[] = {
    fat_goon_66_init_2,   // 0
    nullptr,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_7a_states = {"enemy_7a_states", enemy_7a_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// One more table of the group with an empty state 1 and engine_reaction at 4; compare
// enemy_0e_states_rows before changing rows 1 to 5.
const StateRoutine enemy_7b_states_rows[] = {
    fat_goon_7b_init,   // 0
    nullptr,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_reaction,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_7b_states = {"enemy_7b_states", enemy_7b_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// State 4 is engine_hurt_step, and state 1 is filled, so the init row may move on by one here. The
// dash and throw rows of this kind are action steps, read through action_3a_steps and
// action_3b_steps.
const StateRoutine enemy_7d_states_rows[] = {
    kind_b7_init,   // 0
    kind_b7_start,   // 1
    engine_approach,   // 2
    engine_action,   // 3
    engine_hurt_step,   // 4
    engine_floor_move,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_7d_states = {"enemy_7d_states", enemy_7d_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

// Reads the kind 0x91 list with state 0 at row 22, kind_91_place; states 1 to 7 run from
// kind_91_choose_entry to kind_91_flicker, the end of the list. State -1 is row 21,
// run_kind_91_steps, and -2 is row 20, kind_91_drop_land. States down to -22 still find rows,
// which are the ones the action tables use as their steps.
const DispatchTable<StateRoutine> enemy_11_states = {"enemy_11_states", kind_91_steps_rows, -22, 30,
                                                     dispatch_outside_does_nothing};

namespace {
// No engine rows appear here, so states 2 to 5 have no common meaning with the fighting enemies
// and this object's own routines have to make its state changes. Rows -2 and -1 come before the
// init row at index 2.
const StateRoutine enemy_1a_states_rows[] = {
    park_orbiter_pop,   // -2
    park_orbiter_fly,   // -1
    park_orbiter_init,   // 0
    park_orbiter_start_orbit,   // 1
    park_orbiter_show,   // 2
    park_orbiter_orbit_wait,   // 3
    park_orbiter_release,   // 4
    park_orbiter_land_reset,   // 5
    park_orbiter_aim_start,   // 6
    park_orbiter_aim,   // 7
    park_orbiter_states,   // 8
    park_orbiter_land,   // 9
    park_orbiter_wait,   // 10
};
}  // namespace
const DispatchTable<StateRoutine> enemy_1a_states = {"enemy_1a_states", enemy_1a_states_rows, -2, 13,
                                                     dispatch_outside_does_nothing};

namespace {
// States -2 and -1 share run_enemy_21; the table does not tell them apart, so a difference between
// the two has to come from the object's own state. State 4 borrows list_1_22_after_animation,
// which is state 2 in list_1_22_states, so that routine must not count on a fixed state number.
const StateRoutine enemy_21_states_rows[] = {
    run_enemy_21,   // -2
    run_enemy_21,   // -1
    enemy_21_init,   // 0
    enemy_21_spawn_rider,   // 1
    enemy_21_ride,   // 2
    enemy_21_pose_84,   // 3
    list_1_22_after_animation,   // 4
    enemy_21_leave,   // 5
    enemy_21_run,   // 6
    nullptr,   // 7
};
}  // namespace
// Ten rows from -2 end at state 7, a null row. An object moved on from enemy_21_run at 6 would be
// in an empty state that is still within the table.
const DispatchTable<StateRoutine> enemy_21_states = {"enemy_21_states", enemy_21_states_rows, -2, 10,
                                                     dispatch_outside_does_nothing};

namespace {
// dobbs_walk stands at 3 and at 6, and the row after it is null both times. Rows -2 and -1 share
// run_dobbs, while -3 has a routine of its own, run_dobbs_actions, which makes -3 the lowest state
// and puts the init row at index 3.
const StateRoutine enemy_22_states_rows[] = {
    run_dobbs_actions,   // -3
    run_dobbs,   // -2
    run_dobbs,   // -1
    dobbs_init,   // 0
    dobbs_animate,   // 1
    dobbs_stop,   // 2
    dobbs_walk,   // 3
    nullptr,   // 4
    dobbs_hit,   // 5
    dobbs_walk,   // 6
    nullptr,   // 7
};
}  // namespace
const DispatchTable<StateRoutine> enemy_22_states = {"enemy_22_states", enemy_22_states_rows, -3, 11,
                                                     dispatch_outside_does_nothing};

namespace {
// free_object_when_animation_ended follows both enemy_23_stop and enemy_23_pose, so the object has
// two places to end in, states 4 and 6. Keep each of these rows directly behind its partner if
// states are added.
const StateRoutine enemy_23_states_rows[] = {
    run_enemy_23,   // -2
    run_enemy_23,   // -1
    enemy_23_init,   // 0
    enemy_23_aim,   // 1
    enemy_23_walk,   // 2
    enemy_23_stop,   // 3
    free_object_when_animation_ended,   // 4
    enemy_23_pose,   // 5
    free_object_when_animation_ended,   // 6
};
}  // namespace
const DispatchTable<StateRoutine> enemy_23_states = {"enemy_23_states", enemy_23_states_rows, -2, 9,
                                                     dispatch_outside_does_nothing};

namespace {
// Two rows are used by other objects: set_pose_83_next_state is state 2 here and state 5 in
// list_1_7a_states, and enemy_24_finish_animation is state 5 here and in list_1_7d_states. Changes
// for this enemy's sake in either routine show up there too.
const StateRoutine enemy_24_states_rows[] = {
    run_enemy_24,   // -1
    enemy_24_init,   // 0
    enemy_24_wait_right,   // 1
    set_pose_83_next_state,   // 2
    enemy_24_spawn,   // 3
    enemy_24_pose_81,   // 4
    enemy_24_finish_animation,   // 5
    enemy_24_walk,   // 6
    nullptr,   // 7
    enemy_24_pose_84,   // 8
    enemy_24_resume,   // 9
};
}  // namespace
// State 0 is index 1, because run_enemy_24 takes the single row below zero; -2 has no row here,
// unlike in enemy_21_states, enemy_22_states and enemy_23_states.
const DispatchTable<StateRoutine> enemy_24_states = {"enemy_24_states", enemy_24_states_rows, -1, 11,
                                                     dispatch_outside_does_nothing};

namespace {
// Four states with nothing below zero and no null rows; the last, enemy_65_speed_up at 3, has no
// row behind it, so moving on from there by one would leave the table.
const StateRoutine enemy_65_states_rows[] = {
    enemy_65_init,   // 0
    enemy_65_bounce,   // 1
    enemy_65_skid,   // 2
    enemy_65_speed_up,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> enemy_65_states = {"enemy_65_states", enemy_65_states_rows, 0, 4,
                                                     dispatch_outside_does_nothing};

namespace {
// States 6 and 7 call state_routine_not_held instead of being null, so entering them runs
// something, unlike the empty state 8. Turning them into null rows would hide such an entry. The
// car door's own states are in list_1_1a_states.
const StateRoutine enemy_69_states_rows[] = {
    police_car_sub_steps,   // -2
    police_car_sub_steps,   // -1
    police_car_start,   // 0
    police_car_stop,   // 1
    police_car_wait_parked,   // 2
    police_car_wait_timer,   // 3
    police_car_drive_off,   // 4
    police_car_leave,   // 5
    state_routine_not_held,   // 6
    state_routine_not_held,   // 7
    nullptr,   // 8
};
}  // namespace
const DispatchTable<StateRoutine> enemy_69_states = {"enemy_69_states", enemy_69_states_rows, -2, 11,
                                                     dispatch_outside_does_nothing};

namespace {
// State -2 is the beaten row and -1 the hurt row, the same order as in enemy_7c_states. As signed
// bytes these are 0xFE and 0xFF; changing the two rows over would swap the object's endings with
// its hurt reaction.
const StateRoutine enemy_72_states_rows[] = {
    run_kind_c7_beaten,   // -2
    run_kind_c7_hurt,   // -1
    kind_c7_start,   // 0
    run_kind_c7_entrance,   // 1
    kind_c7_sweep_in,   // 2
    kind_c7_hover_start,   // 3
    kind_c7_drop_shot,   // 4
    kind_c7_resume,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> enemy_72_states = {"enemy_72_states", enemy_72_states_rows, -2, 8,
                                                     dispatch_outside_does_nothing};

namespace {
// Three states and no null row at the end, so state 2, enemy_77_face_player, is the last one with
// a routine.
const StateRoutine enemy_77_states_rows[] = {
    enemy_77_start,   // 0
    enemy_77_release,   // 1
    enemy_77_face_player,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> enemy_77_states = {"enemy_77_states", enemy_77_states_rows, 0, 3,
                                                     dispatch_outside_does_nothing};

namespace {
// The beaten and hurt rows take -2 and -1 as in enemy_72_states. The shots themselves are separate
// objects with their own table, list_1_73_states.
const StateRoutine enemy_7c_states_rows[] = {
    run_flying_saxophone_beaten,   // -2
    run_flying_saxophone_hurt,   // -1
    flying_saxophone_start,   // 0
    flying_saxophone_descend,   // 1
    flying_saxophone_sweep,   // 2
    flying_saxophone_volley,   // 3
    flying_saxophone_single_shot,   // 4
};
}  // namespace
const DispatchTable<StateRoutine> enemy_7c_states = {"enemy_7c_states", enemy_7c_states_rows, -2, 7,
                                                     dispatch_outside_does_nothing};

namespace {
// Both negative states break the segment, so it does not matter to this table which of the two is
// set. chain_head_states begins with the same two rows; a change in chain_segment_break therefore
// acts on the head as well as on the tail.
const StateRoutine chain_segment_states_rows[] = {
    chain_segment_break,   // -2
    chain_segment_break,   // -1
    chain_tail_start,   // 0
    chain_tail_path_step,   // 1
    chain_tail_choose_path,   // 2
    chain_tail_arm,   // 3
    chain_tail_disarm,   // 4
    chain_tail_special_path,   // 5
};
}  // namespace
// State 0 is index 2, chain_tail_start, and state 5, the special path, is the last row, at index
// 7.
const DispatchTable<StateRoutine> chain_segment_states = {"chain_segment_states", chain_segment_states_rows, -2, 8,
                                                          dispatch_outside_does_nothing};

namespace {
// One table for two roles: state 0 builds the chain and 1 swings the head, while 2 to 4 are rows
// for the links. States 5 and 6 call state_routine_not_held, so the freeing count-down is at 7 and
// has to stay there for whatever sets that number.
const StateRoutine chain_head_states_rows[] = {
    chain_segment_break,   // -2
    chain_segment_break,   // -1
    chain_build,   // 0
    chain_head_swing,   // 1
    chain_link_start,   // 2
    chain_link_stagger,   // 3
    chain_link_follow,   // 4
    state_routine_not_held,   // 5
    state_routine_not_held,   // 6
    count_down_to_free,   // 7
};
}  // namespace
const DispatchTable<StateRoutine> chain_head_states = {"chain_head_states", chain_head_states_rows, -2, 10,
                                                       dispatch_outside_does_nothing};

namespace {
// Below the pair of child_02_sub_steps rows lie two more, child_02_settle at -4 and the freeing
// row at -3. State 0 is therefore index 4, not 2 as in the tables that have just the pair.
const StateRoutine child_02_states_rows[] = {
    child_02_settle,   // -4
    free_object_when_animation_ended,   // -3
    child_02_sub_steps,   // -2
    child_02_sub_steps,   // -1
    child_02_throw,   // 0
    child_02_turn,   // 1
    child_02_wait_parent,   // 2
    nullptr,   // 3
};
}  // namespace
// Eight rows from -4 reach state 3, which is null. State -3, for instance, is index -3 + 4 = 1,
// the row that frees the object when its animation has ended.
const DispatchTable<StateRoutine> child_02_states = {"child_02_states", child_02_states_rows, -4, 8,
                                                     dispatch_outside_does_nothing};

// Shares the park step list with action_10_steps and action_36_steps. State 0 is row 13,
// child_09_start; 1 and 2 are both child_09_land, and 4 is child_09_settle between two freeing
// rows at 3 and 5. States -1 and -2 are the child_09_sub_steps rows 12 and 11, and the park
// enemies' own steps lie below them, down to -13.
const DispatchTable<StateRoutine> child_09_states = {"child_09_states", park_steps_rows, -13, 19,
                                                     dispatch_outside_does_nothing};

namespace {
// child_20_next_state closes this table at state 2 and is used at 4 and 7 in child_20_states. Here
// no row follows it, so a number one higher than 2 would be outside the table.
const StateRoutine child_0a_states_rows[] = {
    enemy_02_child_start,   // 0
    enemy_02_child_resume,   // 1
    child_20_next_state,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> child_0a_states = {"child_0a_states", child_0a_states_rows, 0, 3,
                                                     dispatch_outside_does_nothing};

namespace {
// Two states, start and fall, with no freeing row in the table; removing the object is left to the
// routines themselves or to code outside the table.
const StateRoutine child_0b_states_rows[] = {
    park_child_0b_start,   // 0
    park_child_0b_fall,   // 1
};
}  // namespace
const DispatchTable<StateRoutine> child_0b_states = {"child_0b_states", child_0b_states_rows, 0, 2,
                                                     dispatch_outside_does_nothing};

namespace {
// The null row makes state 3 an empty resting state after child_0d_land, within the table's four
// rows.
const StateRoutine child_0d_states_rows[] = {
    child_0d_start,   // 0
    child_0d_bounce,   // 1
    child_0d_land,   // 2
    nullptr,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> child_0d_states = {"child_0d_states", child_0d_states_rows, 0, 4,
                                                     dispatch_outside_does_nothing};

namespace {
// Uses the food routines one state later than child_12_states: food_pop_out is 2 here and 1 there,
// food_settle 3 against 2, food_time_out 4 against 3, because scattered_food_bounce takes state 1.
// New code in those routines must move on relative to the current state, not to a fixed number.
const StateRoutine child_0e_states_rows[] = {
    scattered_food_start,   // 0
    scattered_food_bounce,   // 1
    food_pop_out,   // 2
    food_settle,   // 3
    food_time_out,   // 4
    scattered_food_vanish,   // 5
    free_object_when_animation_ended,   // 6
};
}  // namespace
const DispatchTable<StateRoutine> child_0e_states = {"child_0e_states", child_0e_states_rows, 0, 7,
                                                     dispatch_outside_does_nothing};

namespace {
// A single row below zero, at -1, so -2 has none. State 1 is empty: once past child_11_start at 0
// the table runs nothing for the object.
const StateRoutine child_11_states_rows[] = {
    child_11_hit_steps,   // -1
    child_11_start,   // 0
    nullptr,   // 1
};
}  // namespace
const DispatchTable<StateRoutine> child_11_states = {"child_11_states", child_11_states_rows, -1, 3,
                                                     dispatch_outside_does_nothing};

// Food object view of the shared list: states 0 to 3 are the food rows themselves, and 4 to 10
// those of the girl with food, which list_1_30_states numbers from 0. An entry added among the
// first four rows would shift that table's zero too, so its lowest state would have to follow.
const DispatchTable<StateRoutine> child_12_states = {"child_12_states", food_states_rows, 0, 11,
                                                     dispatch_outside_does_nothing};

namespace {
// Two states, start and fly off. The part is brought in by different rows, the three steps of
// action_2a_steps, whose numbers have nothing to do with these.
const StateRoutine child_17_states_rows[] = {
    robot_part_start,   // 0
    robot_part_fly_off,   // 1
};
}  // namespace
const DispatchTable<StateRoutine> child_17_states = {"child_17_states", child_17_states_rows, 0, 2,
                                                     dispatch_outside_does_nothing};

namespace {
// State 5 is null, so an object moved on from child_18_circle_off at 4 runs no routine through
// this table.
const StateRoutine child_18_states_rows[] = {
    child_18_start,   // 0
    child_18_spiral,   // 1
    child_18_spiral_end,   // 2
    child_18_chase,   // 3
    child_18_circle_off,   // 4
    nullptr,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> child_18_states = {"child_18_states", child_18_states_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// Has the start row and then an empty state 1: a shot that has started and moved on gets nothing
// more from the table, and its further movement has to come from what its start row set up.
const StateRoutine child_19_states_rows[] = {
    kind_a1_shot_start,   // 0
    nullptr,   // 1
};
}  // namespace
const DispatchTable<StateRoutine> child_19_states = {"child_19_states", child_19_states_rows, 0, 2,
                                                     dispatch_outside_does_nothing};

namespace {
// Ends with food_settle at 2 and has no food_time_out row, which child_12_states has right behind
// it at 3. If food_settle moves on by one, a carried item therefore reaches a number with no row.
const StateRoutine child_1a_states_rows[] = {
    carried_item_start,   // 0
    carried_item_pop_out,   // 1
    food_settle,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> child_1a_states = {"child_1a_states", child_1a_states_rows, 0, 3,
                                                     dispatch_outside_does_nothing};

namespace {
// Four states, the last being park_ring_child_repeat. There is no freeing or null row behind it,
// so an object in this table that gets beyond 3 has no routine.
const StateRoutine child_1e_states_rows[] = {
    park_ring_child_init,   // 0
    park_ring_child_release,   // 1
    park_ring_child_wait,   // 2
    park_ring_child_repeat,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> child_1e_states = {"child_1e_states", child_1e_states_rows, 0, 4,
                                                     dispatch_outside_does_nothing};

namespace {
// Two endings with the same pattern: child_20_next_state at 4 leads to the freeing row at 5, and
// child_20_hit_burst at 6 leads through 7 to the freeing row at 8. Both are reached by number, so
// a state added to the flight at 0 to 3 would move them and the numbers that lead there.
const StateRoutine child_20_states_rows[] = {
    child_20_launch,   // 0
    child_20_aim,   // 1
    child_20_swerve,   // 2
    child_20_dive,   // 3
    child_20_next_state,   // 4
    free_object_when_animation_ended,   // 5
    child_20_hit_burst,   // 6
    child_20_next_state,   // 7
    free_object_when_animation_ended,   // 8
};
}  // namespace
const DispatchTable<StateRoutine> child_20_states = {"child_20_states", child_20_states_rows, 0, 9,
                                                     dispatch_outside_does_nothing};

namespace {
// A one-row table: the start routine is the state 0 row, and no number besides 0 has a routine
// here.
const StateRoutine child_27_states_rows[] = {
    child_27_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> child_27_states = {"child_27_states", child_27_states_rows, 0, 1,
                                                     dispatch_outside_does_nothing};

namespace {
// Also a single row. If child_28_effect_start raised the state, the object would be left without a
// routine in this table from then on.
const StateRoutine child_28_states_rows[] = {
    child_28_effect_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> child_28_states = {"child_28_states", child_28_states_rows, 0, 1,
                                                     dispatch_outside_does_nothing};

namespace {
// State 0 is the hooked wrapper, so what it runs may differ from the plain rows around it. Rows
// -2, -1, 2 and 4 to 8 are the same as in list_1_72_states; the two tables differ at 0, 1 and 3,
// and a change to the common rows has to be made in both.
const StateRoutine list_1_00_states_rows[] = {
    obstacle_sub_steps_fe,   // -2
    obstacle_sub_steps_ff,   // -1
    hooked_obstacle_place_with_height,   // 0
    obstacle_stand_up,   // 1
    nullptr,   // 2
    obstacle_pick_up_stamped,   // 3
    obstacle_settle,   // 4
    obstacle_bounce_on_landing,   // 5
    obstacle_launch,   // 6
    obstacle_rise,   // 7
    obstacle_land_and_roll,   // 8
};
}  // namespace
// Lowest -2 puts the hooked row at index 2. The names of the first two rows give their states as
// bytes: 0xFE is -2 and 0xFF is -1 when taken as signed.
const DispatchTable<StateRoutine> list_1_00_states = {"list_1_00_states", list_1_00_states_rows, -2, 11,
                                                      dispatch_outside_does_nothing};

namespace {
// liftable_obstacle_table: entries 0 to 16.
const StateRoutine liftable_obstacle_table_rows[] = {
    obstacle_stop,   // -7
    free_object_when_animation_ended,   // -6
    obstacle_fall_sub_step,   // -5
    obstacle_stop,   // -4
    free_object_when_animation_ended,   // -3
    obstacle_sub_steps,   // -2
    obstacle_sub_steps,   // -1
    obstacle_start_animation,   // 0
    nullptr,   // 1
    nullptr,   // 2
    obstacle_pick_up,   // 3
    obstacle_throw,   // 4
    obstacle_hit_enemies,   // 5
    obstacle_knock_up,   // 6
    obstacle_fall_on_enemies,   // 7
    obstacle_hop,   // 8
    free_object_when_animation_ended,   // 9
};
}  // namespace
// Numbers the liftable list as its row comments do: state 0 is row 7, obstacle_start_animation.
// The sub-step rows for the struck states lie in front, at -7 to -3, where the three sub-step
// tables further down reach them with other lowest values. Adding a row in front would need all
// four lowest values changed.
const DispatchTable<StateRoutine> list_1_01_states = {"list_1_01_states", liftable_obstacle_table_rows, -7, 17,
                                                      dispatch_outside_does_nothing};

namespace {
// State 4 is count_down_to_state_1, whose name ties it to the number 1, list_1_02_watch here.
// Moving the watch row would leave this row leading to the wrong place. State -2 is null although
// -1 is filled, so of the two negative states one has a routine.
const StateRoutine list_1_02_states_rows[] = {
    nullptr,   // -2
    list_1_02_released,   // -1
    list_1_02_start,   // 0
    list_1_02_watch,   // 1
    list_1_02_snap,   // 2
    list_1_02_recover,   // 3
    count_down_to_state_1,   // 4
    list_1_02_hold,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> list_1_02_states = {"list_1_02_states", list_1_02_states_rows, -2, 8,
                                                      dispatch_outside_does_nothing};

namespace {
// obstacle_hit_enemies is state 5 here, as it is in list_1_01_states, list_1_61_states and
// list_1_75_states. Keep that number when changing one of the four. States 7 to 11 are empty rows,
// which still count towards the fourteen.
const StateRoutine list_1_03_states_rows[] = {
    running_animal_flee,   // -2
    running_animal_flee,   // -1
    running_animal_start,   // 0
    running_animal_stop,   // 1
    running_animal_wait,   // 2
    running_animal_picked_up,   // 3
    running_animal_thrown,   // 4
    obstacle_hit_enemies,   // 5
    running_animal_begin_flight,   // 6
    nullptr,   // 7
    nullptr,   // 8
    nullptr,   // 9
    nullptr,   // 10
    nullptr,   // 11
};
}  // namespace
// Both negative states lead to running_animal_flee, so state 0 is index 2. State 11 is the last
// that has a row, and that row is null.
const DispatchTable<StateRoutine> list_1_03_states = {"list_1_03_states", list_1_03_states_rows, -2, 14,
                                                      dispatch_outside_does_nothing};

namespace {
// From 8 on the rows stamp in five stages; the numbers in the names of states 9 to 12 fall by 32
// each time, from 432 to 336, so the order of these rows matters. blink_then_free at 7 stands just
// before them and is not their end: the sequence ends in the empty state 13.
const StateRoutine list_1_05_states_rows[] = {
    list_1_05_start,   // 0
    nullptr,   // 1
    list_1_05_settle,   // 2
    list_1_05_drop,   // 3
    list_1_05_throw,   // 4
    list_1_05_fall,   // 5
    list_1_05_stop,   // 6
    blink_then_free,   // 7
    list_1_05_stamp_first,   // 8
    list_1_05_stamp_at_432,   // 9
    list_1_05_stamp_at_400,   // 10
    list_1_05_stamp_at_368,   // 11
    list_1_05_stamp_at_336,   // 12
    nullptr,   // 13
};
}  // namespace
const DispatchTable<StateRoutine> list_1_05_states = {"list_1_05_states", list_1_05_states_rows, 0, 14,
                                                      dispatch_outside_does_nothing};

namespace {
// Three rows lie below zero, with list_1_06_jolt_state at -3. State 1 is null, so in its ordinary
// states the object has a routine at 0 alone.
const StateRoutine list_1_06_states_rows[] = {
    list_1_06_jolt_state,   // -3
    list_1_06_open,   // -2
    list_1_06_grabbed,   // -1
    list_1_06_start,   // 0
    nullptr,   // 1
};
}  // namespace
// State 0 is index 3. A routine that falls from state -1 to 0 would run list_1_06_start again, as
// those two rows are neighbours.
const DispatchTable<StateRoutine> list_1_06_states = {"list_1_06_states", list_1_06_states_rows, -3, 5,
                                                      dispatch_outside_does_nothing};

namespace {
// list_1_07_stamp_steps is a single row at state 1, unlike the stamping of list_1_05_states, where
// the stages are states of their own. State 2 is an empty row.
const StateRoutine list_1_07_states_rows[] = {
    list_1_07_start,   // 0
    list_1_07_stamp_steps,   // 1
    nullptr,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> list_1_07_states = {"list_1_07_states", list_1_07_states_rows, 0, 3,
                                                      dispatch_outside_does_nothing};

namespace {
// Eight states in a row from 0 with no null and no negative ones. Several deal with a partner, so
// the numbers may matter to two objects at once; check both ends before moving rows 3 and 4.
const StateRoutine list_1_08_states_rows[] = {
    list_1_08_start,   // 0
    list_1_08_halt,   // 1
    list_1_08_wander,   // 2
    list_1_08_approach_partner,   // 3
    list_1_08_meet_partner,   // 4
    list_1_08_stop,   // 5
    list_1_08_hop,   // 6
    list_1_08_wait,   // 7
};
}  // namespace
const DispatchTable<StateRoutine> list_1_08_states = {"list_1_08_states", list_1_08_states_rows, 0, 8,
                                                      dispatch_outside_does_nothing};

namespace {
// Two negative states have routines, list_1_09_flee at -2 and list_1_09_struggle at -1, and they
// are different ones, unlike in tables that use one routine for both. State -3 and states 1 to 3
// are null.
const StateRoutine list_1_09_states_rows[] = {
    nullptr,   // -3
    list_1_09_flee,   // -2
    list_1_09_struggle,   // -1
    list_1_09_start,   // 0
    nullptr,   // 1
    nullptr,   // 2
    nullptr,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_09_states = {"list_1_09_states", list_1_09_states_rows, -3, 7,
                                                      dispatch_outside_does_nothing};

namespace {
// wait_timer_then_next_state stands at 3, between the signal and the clearing waits, and is used
// at 8 in list_1_18_states. It has to move on from the state it is in, as the number differs
// between the two.
const StateRoutine list_1_0f_states_rows[] = {
    park_orbit_spawner_init,   // 0
    park_orbit_spawner_release,   // 1
    park_orbit_spawner_wait_signal,   // 2
    wait_timer_then_next_state,   // 3
    park_orbit_spawner_wait_clear,   // 4
    park_orbit_spawner_finish,   // 5
};
}  // namespace
// Six states, with park_orbit_spawner_finish at 5 the last one. No null row follows, so 5 is also
// the end of the table.
const DispatchTable<StateRoutine> list_1_0f_states = {"list_1_0f_states", list_1_0f_states_rows, 0, 6,
                                                      dispatch_outside_does_nothing};

namespace {
// obstacle_held_table: entries 0 to 5.
const StateRoutine obstacle_held_table_rows[] = {
    obstacle_stop_with_crash,   // -4
    free_object_when_animation_ended,   // -3
    obstacle_push_away,   // -2
    obstacle_fly,   // -1
    obstacle_lift,   // 0
    nullptr,   // 1
};
}  // namespace
// The object's view of the held list: state 0 is row 4, obstacle_lift, and state 1 is empty. Its
// negative states -1 and -2 are obstacle_fly and obstacle_push_away. The same rows serve as
// sub-steps through obstacle_held_steps_fe and obstacle_held_steps_ff, where obstacle_lift is step
// 4 and step 2.
const DispatchTable<StateRoutine> list_1_11_states = {"list_1_11_states", obstacle_held_table_rows, -4, 6,
                                                      dispatch_outside_does_nothing};

namespace {
// Two states with routines and nothing else; list_1_15_idle at 1 is a real row and not a null one,
// so the object still runs code while it rests.
const StateRoutine list_1_15_states_rows[] = {
    list_1_15_start,   // 0
    list_1_15_idle,   // 1
};
}  // namespace
const DispatchTable<StateRoutine> list_1_15_states = {"list_1_15_states", list_1_15_states_rows, 0, 2,
                                                      dispatch_outside_does_nothing};

namespace {
// Three states, start, wait and rise, with no row for an end. A step past rising_scenery_rise at 2
// would leave the table.
const StateRoutine list_1_16_states_rows[] = {
    rising_scenery_start,   // 0
    rising_scenery_wait,   // 1
    rising_scenery_rise,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> list_1_16_states = {"list_1_16_states", list_1_16_states_rows, 0, 3,
                                                      dispatch_outside_does_nothing};

// Uses the second half of the attached obstacle list: state 0 is row 11, attached_obstacle_start,
// 1 waits for the holder to be hurt, 2 is attached_obstacle_fly_off and 6 the last row. States -1
// and -2 are rows 10 and 9, the sub-step rows typed again for this half. list_1_28_states differs
// in states 1 and 2, and the rows 3 to 6 are the same routines.
const DispatchTable<StateRoutine> list_1_17_states = {"list_1_17_states", attached_obstacle_states_rows, -11, 18,
                                                      dispatch_outside_does_nothing};

namespace {
// Routines come up repeatedly: kind_91_appearance_rise is state 1 and 10, and
// kind_91_appearance_pose_87 is 2, 11 and 12. Where a routine moves on by one, the row after it
// decides what comes next: state 2 leads to the aim row at 3, but state 11 to the pose row again
// at 12.
const StateRoutine list_1_18_states_rows[] = {
    kind_91_appearance_start,   // 0
    kind_91_appearance_rise,   // 1
    kind_91_appearance_pose_87,   // 2
    kind_91_appearance_aim,   // 3
    kind_91_appearance_wait,   // 4
    kind_91_appearance_pose_99,   // 5
    kind_91_appearance_move,   // 6
    kind_91_appearance_stop,   // 7
    wait_timer_then_next_state,   // 8
    kind_91_appearance_slow,   // 9
    kind_91_appearance_rise,   // 10
    kind_91_appearance_pose_87,   // 11
    kind_91_appearance_pose_87,   // 12
    kind_91_appearance_pose_94,   // 13
    kind_91_appearance_drift,   // 14
};
}  // namespace
const DispatchTable<StateRoutine> list_1_18_states = {"list_1_18_states", list_1_18_states_rows, 0, 15,
                                                      dispatch_outside_does_nothing};

namespace {
// The door's states go beside those of its car in enemy_69_states, but the two tables have
// separate numbers: 2 opens the door here and is police_car_wait_parked there. State 4 is empty.
const StateRoutine list_1_1a_states_rows[] = {
    police_car_door_start,   // 0
    police_car_door_wait_car,   // 1
    police_car_door_open,   // 2
    police_car_door_close,   // 3
    nullptr,   // 4
};
}  // namespace
const DispatchTable<StateRoutine> list_1_1a_states = {"list_1_1a_states", list_1_1a_states_rows, 0, 5,
                                                      dispatch_outside_does_nothing};

namespace {
// Waits for the stamps at 1 while the stamp rows themselves are 4 to 6, so the table is not a
// sequence from top to bottom. The names of 5 and 6 give 384 and then 416, rising by 32, where
// list_1_05_states goes down.
const StateRoutine list_1_1b_states_rows[] = {
    list_1_1b_start,   // 0
    list_1_1b_wait_stamps,   // 1
    list_1_1b_aim_at_player,   // 2
    list_1_1b_charge,   // 3
    list_1_1b_stamp_first,   // 4
    list_1_1b_stamp_at_384,   // 5
    list_1_1b_stamp_at_416,   // 6
    nullptr,   // 7
};
}  // namespace
const DispatchTable<StateRoutine> list_1_1b_states = {"list_1_1b_states", list_1_1b_states_rows, 0, 8,
                                                      dispatch_outside_does_nothing};

namespace {
// list_1_1c_wait at 5 is also state 4 of list_1_39_states, so it cannot count on its own number or
// on what the next row is: here that is list_1_1c_jump, there list_1_39_expose.
const StateRoutine list_1_1c_states_rows[] = {
    list_1_1c_start,   // 0
    list_1_1c_count_down,   // 1
    list_1_1c_fall,   // 2
    list_1_1c_idle,   // 3
    list_1_1c_struck_wait,   // 4
    list_1_1c_wait,   // 5
    list_1_1c_jump,   // 6
    list_1_1c_accelerate,   // 7
    list_1_1c_launch,   // 8
    list_1_1c_release_partner,   // 9
    list_1_1c_watch_partner,   // 10
};
}  // namespace
const DispatchTable<StateRoutine> list_1_1c_states = {"list_1_1c_states", list_1_1c_states_rows, 0, 11,
                                                      dispatch_outside_does_nothing};

namespace {
// The null row at 6 behind list_1_1d_run_off leaves a finished object in an empty state that
// belongs to the table.
const StateRoutine list_1_1d_states_rows[] = {
    list_1_1d_start,   // 0
    list_1_1d_wait_on_screen,   // 1
    list_1_1d_step_up,   // 2
    list_1_1d_stop,   // 3
    list_1_1d_walk_away,   // 4
    list_1_1d_run_off,   // 5
    nullptr,   // 6
};
}  // namespace
const DispatchTable<StateRoutine> list_1_1d_states = {"list_1_1d_states", list_1_1d_states_rows, 0, 7,
                                                      dispatch_outside_does_nothing};

namespace {
// Four states without a null row; street_scenery_settle at 3 is the last. The waiting row at 1
// must stay between start and sinking if the routines move on by one.
const StateRoutine list_1_1f_states_rows[] = {
    street_scenery_start,   // 0
    street_scenery_wait_camera,   // 1
    street_scenery_sink,   // 2
    street_scenery_settle,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_1f_states = {"list_1_1f_states", list_1_1f_states_rows, 0, 4,
                                                      dispatch_outside_does_nothing};

namespace {
// State 1 is null while 2 and 3 are filled, so list_1_20_start at 0 has to set a state other than
// 1 for the object to go on, or something outside the table has to change it.
const StateRoutine list_1_20_states_rows[] = {
    list_1_20_start,   // 0
    nullptr,   // 1
    list_1_20_wait_signal,   // 2
    list_1_20_wait_hit,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_20_states = {"list_1_20_states", list_1_20_states_rows, 0, 4,
                                                      dispatch_outside_does_nothing};

// State 0 is row 17, obstacle_pop_up, so states 0 to 4 are the rising rows at the end of the
// stamped list and 5 is its empty last row. State -1 is row 16, which frees the object when its
// animation has ended, -2 is obstacle_break, and the remaining rows follow down to -17.
const DispatchTable<StateRoutine> list_1_21_states = {"list_1_21_states", stamped_obstacle_states_rows, -17, 23,
                                                      dispatch_outside_does_nothing};

namespace {
// list_1_22_after_animation is used by enemy_21_states as its state 4. There the next row is
// enemy_21_leave, here list_1_22_wait_camera, so the routine has to fit two different
// continuations.
const StateRoutine list_1_22_states_rows[] = {
    list_1_22_start,   // 0
    list_1_22_arrive,   // 1
    list_1_22_after_animation,   // 2
    list_1_22_wait_camera,   // 3
    list_1_22_release_parent,   // 4
    list_1_22_walk_right,   // 5
    list_1_22_pace_start,   // 6
    list_1_22_pace,   // 7
    list_1_22_leave,   // 8
    list_1_22_free_at_left,   // 9
};
}  // namespace
// Ten rows make 9, list_1_22_free_at_left, the last state. It follows list_1_22_leave directly,
// and both would have to be moved together.
const DispatchTable<StateRoutine> list_1_22_states = {"list_1_22_states", list_1_22_states_rows, 0, 10,
                                                      dispatch_outside_does_nothing};

namespace {
// One row: the object has a routine in state 0 and no other number finds one here.
const StateRoutine list_1_23_states_rows[] = {
    list_1_23_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> list_1_23_states = {"list_1_23_states", list_1_23_states_rows, 0, 1,
                                                      dispatch_outside_does_nothing};

namespace {
// The single row belongs to state 1, not 0. An object in state 0 has no row in this table, so
// list_1_25_wrap is reached once the state has become 1.
const StateRoutine list_1_25_states_rows[] = {
    list_1_25_wrap,   // 1
};
}  // namespace
// The lowest state is 1, so the row index is state - 1. Setting it to 0, as in the other one-row
// tables, would make the routine run one state too early.
const DispatchTable<StateRoutine> list_1_25_states = {"list_1_25_states", list_1_25_states_rows, 1, 1,
                                                      dispatch_outside_does_nothing};

namespace {
// count_down_to_state_1 at 7 goes with the number 1, which is list_1_26_wait_hit here, so that row
// has to keep its place. The null row at 2 separates waiting from the struck states;
// list_1_26_wait_hit must therefore go past it by number to reach list_1_26_struck at 3.
const StateRoutine list_1_26_states_rows[] = {
    list_1_26_start,   // 0
    list_1_26_wait_hit,   // 1
    nullptr,   // 2
    list_1_26_struck,   // 3
    list_1_26_after_struck,   // 4
    list_1_26_pose,   // 5
    list_1_26_rest,   // 6
    count_down_to_state_1,   // 7
};
}  // namespace
const DispatchTable<StateRoutine> list_1_26_states = {"list_1_26_states", list_1_26_states_rows, 0, 8,
                                                      dispatch_outside_does_nothing};

namespace {
// Food that lies on the floor rests in the empty state 1 until something sets state 2. The three
// food routines behind it have the numbers 2 to 4 as in child_0e_states, one higher than in
// child_12_states.
const StateRoutine list_1_27_states_rows[] = {
    lying_food_start,   // 0
    nullptr,   // 1
    food_pop_out,   // 2
    food_settle,   // 3
    food_time_out,   // 4
};
}  // namespace
const DispatchTable<StateRoutine> list_1_27_states = {"list_1_27_states", list_1_27_states_rows, 0, 5,
                                                      dispatch_outside_does_nothing};

// First half of the attached obstacle list: state 0 is row 2, state 1 waits for the holder to be
// down and 2 shows the obstacle. States 7 to 15 run on into the rows that list_1_17_states uses as
// -2 to 6, so a state beyond attached_obstacle_slide at 6 does not stop but runs the other type's
// routines, starting with its sub-steps.
const DispatchTable<StateRoutine> list_1_28_states = {"list_1_28_states", attached_obstacle_states_rows, -2, 18,
                                                      dispatch_outside_does_nothing};

namespace {
// State 3 is a null row after list_1_29_run_off, so the object has nothing more to run from here
// once it gets there.
const StateRoutine list_1_29_states_rows[] = {
    list_1_29_start,   // 0
    list_1_29_react,   // 1
    list_1_29_run_off,   // 2
    nullptr,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_29_states = {"list_1_29_states", list_1_29_states_rows, 0, 4,
                                                      dispatch_outside_does_nothing};

namespace {
// Ends with a freeing row at 2, so a hit that moves the object on from list_1_2b_wait_hit leads
// straight to its removal when the animation has ended.
const StateRoutine list_1_2b_states_rows[] = {
    list_1_2b_start,   // 0
    list_1_2b_wait_hit,   // 1
    free_object_when_animation_ended,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> list_1_2b_states = {"list_1_2b_states", list_1_2b_states_rows, 0, 3,
                                                      dispatch_outside_does_nothing};

namespace {
// Five states from start to sinking, with no null or freeing row; what happens to the object after
// list_1_2c_sink at 4 is not decided by this table.
const StateRoutine list_1_2c_states_rows[] = {
    list_1_2c_start,   // 0
    list_1_2c_wait,   // 1
    list_1_2c_fall,   // 2
    list_1_2c_bounce,   // 3
    list_1_2c_sink,   // 4
};
}  // namespace
const DispatchTable<StateRoutine> list_1_2c_states = {"list_1_2c_states", list_1_2c_states_rows, 0, 5,
                                                      dispatch_outside_does_nothing};

namespace {
// Uses obstacle_sub_steps for both negative states and obstacle_knock_up and
// obstacle_fall_on_enemies at 6 and 7, the same numbers as in list_1_01_states. The rows stop at
// 7, while that table goes on to obstacle_hop at 8 and the freeing row at 9, so shared routines
// must not send this object there.
const StateRoutine list_1_2d_states_rows[] = {
    obstacle_sub_steps,   // -2
    obstacle_sub_steps,   // -1
    list_1_2d_start,   // 0
    nullptr,   // 1
    nullptr,   // 2
    list_1_2d_pick_up,   // 3
    list_1_2d_throw,   // 4
    list_1_2d_bounce,   // 5
    obstacle_knock_up,   // 6
    obstacle_fall_on_enemies,   // 7
};
}  // namespace
// State 0 is index 2 and state 7 index 9, the last. Picking up is state 3 as in the other liftable
// objects, but through a routine of its own.
const DispatchTable<StateRoutine> list_1_2d_states = {"list_1_2d_states", list_1_2d_states_rows, -2, 10,
                                                      dispatch_outside_does_nothing};

namespace {
// Rise, shake and land follow each other as states 1 to 3. The table ends with the landing,
// without a null row.
const StateRoutine list_1_2e_states_rows[] = {
    list_1_2e_start,   // 0
    list_1_2e_rise,   // 1
    list_1_2e_shake,   // 2
    list_1_2e_land,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_2e_states = {"list_1_2e_states", list_1_2e_states_rows, 0, 4,
                                                      dispatch_outside_does_nothing};

namespace {
// State 1 waits on the parent and comes before the drop, so the start row must not go directly to
// 2 if the object is to stay with its parent first.
const StateRoutine list_1_2f_states_rows[] = {
    list_1_2f_start,   // 0
    list_1_2f_wait_parent,   // 1
    list_1_2f_drop,   // 2
    list_1_2f_settle,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_2f_states = {"list_1_2f_states", list_1_2f_states_rows, 0, 4,
                                                      dispatch_outside_does_nothing};

// View of the food list for the girl with food: row 4 becomes state 0, state 4 is the null row and
// 6 girl_with_food_walk_on. The order matches list_1_79_states, which also has an empty 4 and
// item_next_pose_state at 5. States -1 to -4 are the food's own rows, from food_time_out back to
// food_start.
const DispatchTable<StateRoutine> list_1_30_states = {"list_1_30_states", food_states_rows, -4, 11,
                                                      dispatch_outside_does_nothing};

namespace {
// Borrows list_1_6b_wait_then_show for state 3, followed by an empty state. list_1_6b_states has
// the same two rows at the same numbers, but in list_1_78_states they are 4 and 5.
const StateRoutine list_1_32_states_rows[] = {
    newsreader_start,   // 0
    newsreader_take_hit,   // 1
    newsreader_recover,   // 2
    list_1_6b_wait_then_show,   // 3
    nullptr,   // 4
};
}  // namespace
const DispatchTable<StateRoutine> list_1_32_states = {"list_1_32_states", list_1_32_states_rows, 0, 5,
                                                      dispatch_outside_does_nothing};

namespace {
// Two falling rows stand side by side, robot_piece_bounce_fall at 2 and robot_piece_fall at 3, and
// the table ends with the second.
const StateRoutine list_1_33_states_rows[] = {
    robot_piece_start,   // 0
    robot_piece_wait,   // 1
    robot_piece_bounce_fall,   // 2
    robot_piece_fall,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_33_states = {"list_1_33_states", list_1_33_states_rows, 0, 4,
                                                      dispatch_outside_does_nothing};

namespace {
// State 1 is empty and stands for staying as it is: list_1_34_leave_parent at 2 runs once
// something sets that number.
const StateRoutine list_1_34_states_rows[] = {
    list_1_34_start,   // 0
    nullptr,   // 1
    list_1_34_leave_parent,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> list_1_34_states = {"list_1_34_states", list_1_34_states_rows, 0, 3,
                                                      dispatch_outside_does_nothing};

namespace {
// State -1 is start_stage_7_scene_in_place, an alternative to the ordinary start at 0, which puts
// state 0 at index 1. State 4 borrows list_1_1c_wait, number 5 in its own table, and 7 is the
// general count-down that frees the object.
const StateRoutine list_1_39_states_rows[] = {
    start_stage_7_scene_in_place,   // -1
    list_1_39_start,   // 0
    list_1_39_appear,   // 1
    list_1_39_stop,   // 2
    list_1_39_descend,   // 3
    list_1_1c_wait,   // 4
    list_1_39_expose,   // 5
    list_1_39_withdraw,   // 6
    count_down_to_free,   // 7
};
}  // namespace
const DispatchTable<StateRoutine> list_1_39_states = {"list_1_39_states", list_1_39_states_rows, -1, 9,
                                                      dispatch_outside_does_nothing};

namespace {
// The count at 2 is followed by the empty state 3. The wait for the parent at 1 stands in front,
// as in list_1_2f_states.
const StateRoutine list_1_3a_states_rows[] = {
    list_1_3a_start,   // 0
    list_1_3a_wait_parent,   // 1
    list_1_3a_count,   // 2
    nullptr,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_3a_states = {"list_1_3a_states", list_1_3a_states_rows, 0, 4,
                                                      dispatch_outside_does_nothing};

// Uses the park enemy rows by the numbers in their comments: state 0 is row 4,
// engine_init_generic, 1 is empty and 2 to 5 are the engine's. -1 to -4 are park_enemy_flash,
// charge start, line-up and flip turn, while 6 to 11 are the set that enemy_07_states counts from
// 0. The two types thus differ in how they start, not in their engine rows.
const DispatchTable<StateRoutine> list_1_3b_states = {"list_1_3b_states", park_enemy_states_rows, -4, 16,
                                                      dispatch_outside_does_nothing};

namespace {
// Two of the rows are for a box, caged_gorilla_strike_box at 2 and caged_gorilla_rest_box at 3, so
// one table serves more than the animal itself; a change to the numbers has to be checked for
// both.
const StateRoutine list_1_3c_states_rows[] = {
    caged_gorilla_start,   // 0
    caged_gorilla_update,   // 1
    caged_gorilla_strike_box,   // 2
    caged_gorilla_rest_box,   // 3
    caged_gorilla_roar,   // 4
    caged_gorilla_back_to_idle,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> list_1_3c_states = {"list_1_3c_states", list_1_3c_states_rows, 0, 6,
                                                      dispatch_outside_does_nothing};

namespace {
// One row again; state 0 is the whole table, and setting another state takes the object out of it.
const StateRoutine list_1_3d_states_rows[] = {
    list_1_3d_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> list_1_3d_states = {"list_1_3d_states", list_1_3d_states_rows, 0, 1,
                                                      dispatch_outside_does_nothing};

namespace {
// blink_then_free is state 5 here and 7 in list_1_05_states, so it must not depend on its number.
// The null row behind it keeps state 6 in the table.
const StateRoutine list_1_3e_states_rows[] = {
    list_1_3e_start,   // 0
    list_1_3e_wait_partner,   // 1
    list_1_3e_jump,   // 2
    list_1_3e_strike,   // 3
    list_1_3e_wait,   // 4
    blink_then_free,   // 5
    nullptr,   // 6
};
}  // namespace
const DispatchTable<StateRoutine> list_1_3e_states = {"list_1_3e_states", list_1_3e_states_rows, 0, 7,
                                                      dispatch_outside_does_nothing};

namespace {
// The call at 2 comes after waiting for the camera at 1 and before the leap and the run. State 5
// is empty, so an object moved on from list_1_3f_run at 4 comes to rest.
const StateRoutine list_1_3f_states_rows[] = {
    list_1_3f_start,   // 0
    list_1_3f_wait_camera,   // 1
    list_1_3f_call,   // 2
    list_1_3f_leap,   // 3
    list_1_3f_run,   // 4
    nullptr,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> list_1_3f_states = {"list_1_3f_states", list_1_3f_states_rows, 0, 6,
                                                      dispatch_outside_does_nothing};

namespace {
// State 2 is empty: after list_1_5d_spawn at 1 has moved on, the object runs nothing more through
// this table, and a second spawn needs the state set back to 1.
const StateRoutine list_1_5d_states_rows[] = {
    list_1_5d_start,   // 0
    list_1_5d_spawn,   // 1
    nullptr,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> list_1_5d_states = {"list_1_5d_states", list_1_5d_states_rows, 0, 3,
                                                      dispatch_outside_does_nothing};

namespace {
// The thrown object has just a start routine; state 1 is null, as in child_19_states. Throwing
// itself is kind_b7_throw, step 1 of action_3b_steps.
const StateRoutine list_1_5e_states_rows[] = {
    kind_b7_thrown_start,   // 0
    nullptr,   // 1
};
}  // namespace
const DispatchTable<StateRoutine> list_1_5e_states = {"list_1_5e_states", list_1_5e_states_rows, 0, 2,
                                                      dispatch_outside_does_nothing};

namespace {
// This array is read twice. list_1_5f_states starts at its first row, and the sub-step table below
// starts two rows in with lowest -4, so its step 0 is index 2 + 4 = 6,
// cemetery_obstacle_break_open, step 1 the count-down to freeing and step 2 the food's fall. A new
// negative row here needs that offset of 2 changed as well.
const StateRoutine list_1_5f_states_rows[] = {
    cemetery_obstacle_sub_steps,   // -2
    cemetery_obstacle_sub_steps,   // -1
    cemetery_obstacle_place,   // 0
    cemetery_obstacle_stamp,   // 1
    cemetery_obstacle_wait_fight_over,   // 2
    nullptr,   // 3
    cemetery_obstacle_break_open,   // 4
    count_down_to_free,   // 5
    cemetery_obstacle_food_fall,   // 6
};
}  // namespace
// State 0 is index 2, cemetery_obstacle_place. States 4 to 6 are the rows that the sub-step table
// reaches as 0 to 2, so the breaking can run under either numbering.
const DispatchTable<StateRoutine> list_1_5f_states = {"list_1_5f_states", list_1_5f_states_rows, -2, 9,
                                                      dispatch_outside_does_nothing};

// cemetery_obstacle_table is the list's part from state 0 on.
const DispatchTable<StateRoutine> cemetery_obstacle_steps = {"cemetery_obstacle_table", list_1_5f_states_rows + 2, -4, 7,
                                                             dispatch_outside_does_nothing};

// Sub-steps from the front of the held list: step 0 is obstacle_stop_with_crash and step 1 the
// freeing row. Nothing ends the run there; steps 2 to 5 go on into the rows that the
// obstacle_held_steps_ff table and list_1_11_states count as their own zero.
const DispatchTable<StateRoutine> obstacle_held_steps_fe = {"obstacle_held_table", obstacle_held_table_rows, 0, 6,
                                                            dispatch_outside_does_nothing};

// The same rows two further on: step 0 is obstacle_push_away and step 1 obstacle_fly, with
// obstacle_lift at 2 and the null row at 3. Step -2 is the stop with a crash, which is step 0 of
// the table above.
const DispatchTable<StateRoutine> obstacle_held_steps_ff = {"obstacle_held_table", obstacle_held_table_rows, -2, 6,
                                                            dispatch_outside_does_nothing};

// Lowest -15 puts step 0 at row 15, obstacle_hop, and step 1 at row 16, the freeing row and the
// end of the list. The rest of the list lies below zero: -1 is obstacle_fall_on_enemies and -15 is
// obstacle_stop. A row added at the end would become step 2 here and state 10 in list_1_01_states.
const DispatchTable<StateRoutine> liftable_obstacle_sub_steps = {"liftable_obstacle_table", liftable_obstacle_table_rows,
                                                                 -15, 17, dispatch_outside_does_nothing};

// Begins at the first row of the liftable list: step 0 stops the obstacle and step 1 frees it when
// its animation has ended. Step 2 already belongs to the set of attached_obstacle_steps_ff, so a
// sub-step raised past the freeing row would start that set.
const DispatchTable<StateRoutine> attached_obstacle_steps_fe = {"liftable_obstacle_table", liftable_obstacle_table_rows,
                                                                0, 17, dispatch_outside_does_nothing};

// Step 0 is row 2, obstacle_fall_sub_step, followed by stopping at 1 and freeing at 2, that is one
// step more than attached_obstacle_steps_fe has before the same ending. Step 3 is row 5,
// obstacle_sub_steps, which list_1_01_states has as its state -2.
const DispatchTable<StateRoutine> attached_obstacle_steps_ff = {"liftable_obstacle_table", liftable_obstacle_table_rows,
                                                                -2, 17, dispatch_outside_does_nothing};

// Here the breaking rows of the stamped list are counted from 0: step 0 is row 15, obstacle_break,
// and step 1 row 16, freeing at the end of the animation. Steps 2 to 7 are the rising rows that
// list_1_21_states uses as its states 0 to 5, and step -1 is obstacle_vanish.
const DispatchTable<StateRoutine> stamped_obstacle_struck_steps = {"stamped_obstacle_table",
                                                                   stamped_obstacle_states_rows, -15, 23,
                                                                   dispatch_outside_does_nothing};

// State 0 is row 2, obstacle_start_stamped, and state 1 the null row behind it, so the object
// stays put after starting. States -1 and -2 are the general sub-step rows at the front of the
// list, not the struck ones; obstacle_struck_sub_steps is reached here as states 2 and 3.
const DispatchTable<StateRoutine> list_1_60_states = {"list_1_60_states", stamped_obstacle_states_rows, -2, 23,
                                                      dispatch_outside_does_nothing};

// Lowest -6 numbers the rows as their comments do. State 1 is obstacle_count_down_to_state_7, and
// 7 is obstacle_crash_land in this numbering alone; for list_1_60_states state 7 would be
// obstacle_pick_up. States -1 and -2 are obstacle_struck_sub_steps, where list_1_60_states has the
// general pair.
const DispatchTable<StateRoutine> list_1_61_states = {"list_1_61_states", stamped_obstacle_states_rows, -6, 23,
                                                      dispatch_outside_does_nothing};

namespace {
// Single start row. Whatever the object does later under state 0 has to be done by list_1_63_start
// as well, since no other row follows.
const StateRoutine list_1_63_states_rows[] = {
    list_1_63_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> list_1_63_states = {"list_1_63_states", list_1_63_states_rows, 0, 1,
                                                      dispatch_outside_does_nothing};

namespace {
// Start and then list_1_68_wrap_until at 1, the last row; it must keep the state at 1 for as long
// as the wrapping is to go on.
const StateRoutine list_1_68_states_rows[] = {
    list_1_68_start,   // 0
    list_1_68_wrap_until,   // 1
};
}  // namespace
const DispatchTable<StateRoutine> list_1_68_states = {"list_1_68_states", list_1_68_states_rows, 0, 2,
                                                      dispatch_outside_does_nothing};

namespace {
// State 0 is the one state with a routine; the table has neither negative rows nor an empty
// closing row.
const StateRoutine list_1_6a_states_rows[] = {
    list_1_6a_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> list_1_6a_states = {"list_1_6a_states", list_1_6a_states_rows, 0, 1,
                                                      dispatch_outside_does_nothing};

namespace {
// list_1_6b_wait_then_show at 3 is used by list_1_32_states and list_1_78_states too. In the three
// tables a null row comes right after it, so moving on by one means rest in each case; keep that
// row if the tables are changed.
const StateRoutine list_1_6b_states_rows[] = {
    list_1_6b_start,   // 0
    list_1_6b_wait_hit,   // 1
    list_1_6b_after_hit,   // 2
    list_1_6b_wait_then_show,   // 3
    nullptr,   // 4
};
}  // namespace
const DispatchTable<StateRoutine> list_1_6b_states = {"list_1_6b_states", list_1_6b_states_rows, 0, 5,
                                                      dispatch_outside_does_nothing};

namespace {
// A single row at state 0, the start routine of its object.
const StateRoutine list_1_6e_states_rows[] = {
    list_1_6e_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> list_1_6e_states = {"list_1_6e_states", list_1_6e_states_rows, 0, 1,
                                                      dispatch_outside_does_nothing};

namespace {
// As with list_1_6e_states, the table holds just the start row, but its routine is a different
// one, so the two cannot share an array.
const StateRoutine list_1_6f_states_rows[] = {
    list_1_6f_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> list_1_6f_states = {"list_1_6f_states", list_1_6f_states_rows, 0, 1,
                                                      dispatch_outside_does_nothing};

namespace {
// State 1, list_1_70_ride, is the last row, and no state is provided for the end of the ride.
const StateRoutine list_1_70_states_rows[] = {
    list_1_70_start,   // 0
    list_1_70_ride,   // 1
};
}  // namespace
const DispatchTable<StateRoutine> list_1_70_states = {"list_1_70_states", list_1_70_states_rows, 0, 2,
                                                      dispatch_outside_does_nothing};

namespace {
// Made like list_1_00_states_rows but with its own start, a slide out at 1 and a rest at 3 in
// place of the pick-up. From 4 on the rows are identical, so the common obstacle routines find the
// numbers they use there: settling 4, landing 5, launch 6, rise 7, roll 8.
const StateRoutine list_1_72_states_rows[] = {
    obstacle_sub_steps_fe,   // -2
    obstacle_sub_steps_ff,   // -1
    list_1_72_start,   // 0
    list_1_72_slide_out,   // 1
    nullptr,   // 2
    list_1_72_rest,   // 3
    obstacle_settle,   // 4
    obstacle_bounce_on_landing,   // 5
    obstacle_launch,   // 6
    obstacle_rise,   // 7
    obstacle_land_and_roll,   // 8
};
}  // namespace
const DispatchTable<StateRoutine> list_1_72_states = {"list_1_72_states", list_1_72_states_rows, -2, 11,
                                                      dispatch_outside_does_nothing};

namespace {
// The shot of enemy_7c_states: three states, with flying_saxophone_shot_end at 2 as a routine of
// its own instead of the general freeing row.
const StateRoutine list_1_73_states_rows[] = {
    flying_saxophone_shot_start,   // 0
    flying_saxophone_shot_fall,   // 1
    flying_saxophone_shot_end,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> list_1_73_states = {"list_1_73_states", list_1_73_states_rows, 0, 3,
                                                      dispatch_outside_does_nothing};

namespace {
// Keeps the numbers of list_1_01_states from state 0 on: pick-up 3, throw 4, hitting enemies 5,
// hop 8, freeing 9. It puts its own routines at 0, 4, 6 and 7 and for both negative states. The
// shared routines at 3, 5 and 8 depend on these places, so a state may be replaced but not moved.
const StateRoutine list_1_75_states_rows[] = {
    list_1_75_break,   // -2
    list_1_75_break,   // -1
    list_1_75_start,   // 0
    nullptr,   // 1
    nullptr,   // 2
    obstacle_pick_up,   // 3
    list_1_75_throw,   // 4
    obstacle_hit_enemies,   // 5
    list_1_75_bounce,   // 6
    list_1_75_fall,   // 7
    obstacle_hop,   // 8
    free_object_when_animation_ended,   // 9
};
}  // namespace
// Twelve rows from -2 to 9. It has no sub-step rows below -2, which list_1_01_states has down to
// -7, since list_1_75_break takes both negative states.
const DispatchTable<StateRoutine> list_1_75_states = {"list_1_75_states", list_1_75_states_rows, -2, 12,
                                                      dispatch_outside_does_nothing};

namespace {
// One state; after hit_spark_start there is no row that frees the spark, so its end is not handled
// through this table.
const StateRoutine list_1_76_states_rows[] = {
    hit_spark_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> list_1_76_states = {"list_1_76_states", list_1_76_states_rows, 0, 1,
                                                      dispatch_outside_does_nothing};

namespace {
// Two empty states, 1 and 3, stand after the start and after the spawn. The object rests in 1
// until state 2 is set, spawns there and can then rest in 3.
const StateRoutine list_1_77_states_rows[] = {
    list_1_77_start,   // 0
    nullptr,   // 1
    list_1_77_spawn,   // 2
    nullptr,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_77_states = {"list_1_77_states", list_1_77_states_rows, 0, 4,
                                                      dispatch_outside_does_nothing};

namespace {
// The wait row is at 4, one later than in list_1_6b_states, because list_1_78_wait_spawned takes
// 3. State 5 is the empty state that goes with it.
const StateRoutine list_1_78_states_rows[] = {
    list_1_78_start,   // 0
    list_1_78_wait_hit,   // 1
    list_1_78_spawn,   // 2
    list_1_78_wait_spawned,   // 3
    list_1_6b_wait_then_show,   // 4
    nullptr,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> list_1_78_states = {"list_1_78_states", list_1_78_states_rows, 0, 6,
                                                      dispatch_outside_does_nothing};

namespace {
// Same numbers as list_1_7a_states, which shares item_carrier_stop at 1 and item_carrier_walk_off
// at 6. The empty state 4 lies between leaving at 3 and the pose change at 5, so 5 and 6 are
// reached by setting 5, not by moving on from 3.
const StateRoutine list_1_79_states_rows[] = {
    item_carrier_start,   // 0
    item_carrier_stop,   // 1
    item_carrier_give_item,   // 2
    item_carrier_leave,   // 3
    nullptr,   // 4
    item_next_pose_state,   // 5
    item_carrier_walk_off,   // 6
};
}  // namespace
const DispatchTable<StateRoutine> list_1_79_states = {"list_1_79_states", list_1_79_states_rows, 0, 7,
                                                      dispatch_outside_does_nothing};

namespace {
// Differs from list_1_79_states at 0, 2, 3 and 5. State 5 is set_pose_83_next_state, which moves
// this object on to 6, item_carrier_walk_off; the two rows have to stay next to each other.
const StateRoutine list_1_7a_states_rows[] = {
    item_dropper_start,   // 0
    item_carrier_stop,   // 1
    item_dropper_drop_item,   // 2
    item_dropper_run_off,   // 3
    nullptr,   // 4
    set_pose_83_next_state,   // 5
    item_carrier_walk_off,   // 6
};
}  // namespace
const DispatchTable<StateRoutine> list_1_7a_states = {"list_1_7a_states", list_1_7a_states_rows, 0, 7,
                                                      dispatch_outside_does_nothing};

namespace {
// States 1 and 2 have the same routine, list_1_7b_approach, and the pick-up comes at 3 and the
// throw at 4 as in the liftable obstacles. States 7 to 10 are empty, so the thirteen rows run from
// -2 to 10 with the last four doing nothing.
const StateRoutine list_1_7b_states_rows[] = {
    list_1_7b_leave_steps,   // -2
    list_1_7b_arrive,   // -1
    list_1_7b_start,   // 0
    list_1_7b_approach,   // 1
    list_1_7b_approach,   // 2
    list_1_7b_pick_up,   // 3
    list_1_7b_throw,   // 4
    list_1_7b_swoop,   // 5
    list_1_7b_launch,   // 6
    nullptr,   // 7
    nullptr,   // 8
    nullptr,   // 9
    nullptr,   // 10
};
}  // namespace
const DispatchTable<StateRoutine> list_1_7b_states = {"list_1_7b_states", list_1_7b_states_rows, -2, 13,
                                                      dispatch_outside_does_nothing};

namespace {
// Two empty states between the start and free_object_now: the object stays until its state is set
// to 3 and goes in that step, without waiting for an animation as the general freeing row does by
// its name.
const StateRoutine list_1_7c_states_rows[] = {
    item_setup_start,   // 0
    nullptr,   // 1
    nullptr,   // 2
    free_object_now,   // 3
};
}  // namespace
const DispatchTable<StateRoutine> list_1_7c_states = {"list_1_7c_states", list_1_7c_states_rows, 0, 4,
                                                      dispatch_outside_does_nothing};

namespace {
// State 5 is enemy_24_finish_animation, at the same number as in enemy_24_states, but the last row
// here. If it moves on by one, that leads to enemy_24_walk there and past the end here.
const StateRoutine list_1_7d_states_rows[] = {
    list_1_7d_start,   // 0
    list_1_7d_wait_camera,   // 1
    list_1_7d_release,   // 2
    list_1_7d_after_release,   // 3
    list_1_7d_pause,   // 4
    enemy_24_finish_animation,   // 5
};
}  // namespace
const DispatchTable<StateRoutine> list_1_7d_states = {"list_1_7d_states", list_1_7d_states_rows, 0, 6,
                                                      dispatch_outside_does_nothing};

namespace {
// Step 0 borrows clown_on_ball_pose_next, also step 0 of action_1c_steps. In both it is followed
// by another step, enemy_02_throw here and clown_on_ball_finish there. Steps -4 to -1 hold walking
// off and landing, in front of the throw's own three steps.
const StateRoutine action_08_steps_rows[] = {
    enemy_02_aim,   // -4
    enemy_02_walk_off,   // -3
    enemy_02_floor_test,   // -2
    enemy_02_land,   // -1
    clown_on_ball_pose_next,   // 0
    enemy_02_throw,   // 1
    enemy_02_end_action,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> action_08_steps = {"action_08_steps", action_08_steps_rows, -4, 7,
                                                     dispatch_outside_does_nothing};

// Reads the strike list as its comments number it: step 0 is row 8, fat_goon_lunge_start, and the
// action closes at step 5 with end_state_when_animation_ended. Steps 6 to 10 are the rows of
// action_0a_steps. Step -1 is the count-down that ends the set of action_29_steps.
const DispatchTable<StateRoutine> action_09_steps = {"action_09_steps", fat_goon_strike_steps_rows, -8, 19,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 14, fat_goon_strike_pose; 1 and 2 are the start and landing of the jump attack, 3
// the turn and 4 the count-down in the list's last row. Step -1 is the closing row of
// action_09_steps, whose other rows lie below it.
const DispatchTable<StateRoutine> action_0a_steps = {"action_0a_steps", fat_goon_strike_steps_rows, -14, 19,
                                                     dispatch_outside_does_nothing};

namespace {
// Agrees with the first five rows of fat_goon_hold_steps_rows except at steps 1 and 2, where the
// grab has its own wait and mark. Both end alike at 3 and 4. Being a separate array, it has no
// rows of other actions behind step 4.
const StateRoutine action_0b_steps_rows[] = {
    fat_goon_strike_wait,   // 0
    fat_goon_grab_wait,   // 1
    fat_goon_grab_mark,   // 2
    fat_goon_action_end,   // 3
    end_state_when_animation_ended,   // 4
};
}  // namespace
const DispatchTable<StateRoutine> action_0b_steps = {"action_0b_steps", action_0b_steps_rows, 0, 5,
                                                     dispatch_outside_does_nothing};

// Steps 0 to 4 are the action, from fat_goon_strike_wait to the end of the animation; 5 is the
// null row. Steps 6 to 13 exist as well and are rows of the other hold actions.
const DispatchTable<StateRoutine> action_0c_steps = {"action_0c_steps", fat_goon_hold_steps_rows, 0, 14,
                                                     dispatch_outside_does_nothing};

// Step 0 is the null row 5, so an action started at 0 runs nothing there until its step is
// changed. From 1 on it has the same rows as action_0e_steps has from 0: pose, hit frame, action
// end, end of animation.
const DispatchTable<StateRoutine> action_0d_steps = {"action_0d_steps", fat_goon_hold_steps_rows, -5, 14,
                                                     dispatch_outside_does_nothing};

// One row further than action_0d_steps: step 0 is fat_goon_hold_pose itself, and step 3 ends the
// state with the animation. Step 4 is enemy_follow_target_step, where action_38_steps begins.
const DispatchTable<StateRoutine> action_0e_steps = {"action_0e_steps", fat_goon_hold_steps_rows, -6, 14,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 7, park_enemy_attack_pose, then the mark, the end and at step 3 the end of the
// animation. Step 4 is no longer an attack row but child_09_sub_steps, which belongs to
// child_09_states. Step -1 is the count-down, and park_enemy_rest_start is -7.
const DispatchTable<StateRoutine> action_10_steps = {"action_10_steps", park_steps_rows, -7, 19,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 15, face_and_pose_90, followed by the frame mark, the hop back, the backing off
// and kind_91_retreat_end at 4. The next rows already belong to enemy_11_states. Steps -1 and -2
// are rows 14 and 13, kind_91_wait_then_resume and kind_91_turn_around.
const DispatchTable<StateRoutine> action_1a_steps = {"action_1a_steps", kind_91_steps_rows, -15, 30,
                                                     dispatch_outside_does_nothing};

// Starts at the list's first row, clown_on_ball_pose_next, with the finish at 1. Steps 2 and 3 are
// the jump and landing that action_1e_steps counts from 0, and 4 the first row of action_1f_steps.
const DispatchTable<StateRoutine> action_1c_steps = {"action_1c_steps", clown_on_ball_steps_rows, 0, 10,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 5, kind_91_set_pose_93, 1 the approach, 2 the stop and shout, 3 kind_91_act_end.
// Step 4 is where action_21_steps begins. The five steps below zero reach the pacing rows and
// kind_91_shout_end.
const DispatchTable<StateRoutine> action_1d_steps = {"action_1d_steps", kind_91_steps_rows, -5, 30,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 2, clown_on_ball_jump, and 1 the landing. If the landing moved on by one, it would
// reach step 2, clown_on_ball_pose_wait, the start of the rolling rows.
const DispatchTable<StateRoutine> action_1e_steps = {"action_1e_steps", clown_on_ball_steps_rows, -2, 10,
                                                     dispatch_outside_does_nothing};

// Steps 0 to 5 are the positions given in the row comments: pose, roll, turn, stop, pause and
// count-down, the last row. The jump and the landing are -2 and -1 here.
const DispatchTable<StateRoutine> action_1f_steps = {"action_1f_steps", clown_on_ball_steps_rows, -4, 10,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 8, clown_on_ball_pause, and step 1 the count-down that ends the list. To roll
// again under this numbering takes a negative step: clown_on_ball_roll is row 5, so 5 - 8 = -3.
const DispatchTable<StateRoutine> action_20_steps = {"action_20_steps", clown_on_ball_steps_rows, -8, 10,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 9, face_and_pose_91; jump start, arc and fall are 1 to 3, the turn is 4 and
// kind_91_wait_then_resume 5. These last two are steps -2 and -1 for action_1a_steps, so changes
// to them act on both numberings.
const DispatchTable<StateRoutine> action_21_steps = {"action_21_steps", kind_91_steps_rows, -9, 30,
                                                     dispatch_outside_does_nothing};

namespace {
// The walk, the hop and the landing are -3 to -1, and the swing starts at 0. Step 3 ends the state
// with the animation, while 4 to 6 are another ending with a pause. An action that goes past 3
// would run into the pause rows, so the two endings must be chosen by number.
const StateRoutine action_22_steps_rows[] = {
    lumberjack_walk,   // -3
    lumberjack_hop_start,   // -2
    lumberjack_land,   // -1
    lumberjack_swing_pose,   // 0
    lumberjack_swing,   // 1
    lumberjack_frame,   // 2
    end_state_when_animation_ended,   // 3
    lumberjack_frame_then_pause,   // 4
    lumberjack_pause,   // 5
    lumberjack_pause_end,   // 6
};
}  // namespace
const DispatchTable<StateRoutine> action_22_steps = {"action_22_steps", action_22_steps_rows, -3, 10,
                                                     dispatch_outside_does_nothing};

namespace {
// Three steps: pose, sparks, end. robot_sparks_92 is also used twice in robot_steps_rows, at
// positions 3 and 10, where another pose follows it, so it has to move on relative to its current
// step.
const StateRoutine action_23_steps_rows[] = {
    robot_pose_92_face,   // 0
    robot_sparks_92,   // 1
    robot_action_end,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> action_23_steps = {"action_23_steps", action_23_steps_rows, 0, 3,
                                                     dispatch_outside_does_nothing};

namespace {
// The same form as action_23_steps_rows with the 0x91 pose. face_and_pose_91 is the general
// routine that also opens action_21_steps, whereas robot_steps_rows uses robot_pose_91.
const StateRoutine action_24_steps_rows[] = {
    face_and_pose_91,   // 0
    robot_sparks_91,   // 1
    robot_action_end,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> action_24_steps = {"action_24_steps", action_24_steps_rows, 0, 3,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 14, robot_face_pose_90, then the attack frames 1 to 4 and
// robot_action_end_when_animated at 5. Step -1 is row 13, the same closing routine for the long
// run of rows that action_28_steps begins with, and step 6 is the start of action_39_steps.
const DispatchTable<StateRoutine> action_25_steps = {"action_25_steps", robot_steps_rows, -14, 23,
                                                     dispatch_outside_does_nothing};

// The attack takes steps 0 to 3 and closes with end_state_when_animation_ended. The leap rows
// behind it are steps 4 to 6 here and steps 0 to 2 of action_2c_steps.
const DispatchTable<StateRoutine> action_26_steps = {"action_26_steps", gorilla_steps_rows, 0, 7,
                                                     dispatch_outside_does_nothing};

// Runs from row 0, robot_jolt_long, in two rounds of jolt, poses and sparks: the 0x92 and 0x91
// rows come at 2 to 5 and again at 9 to 12, after robot_turn_around at 8. Step 13 ends the action,
// and the rows after it are other actions'.
const DispatchTable<StateRoutine> action_28_steps = {"action_28_steps", robot_steps_rows, 0, 23,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 4, fat_goon_strike_wait_by_rank, then hit, recover and a count-down at 3. Step 4
// is the lunge start of action_09_steps. Steps -1 to -4 are the count-down and the three walk
// rows, which action_3e_steps uses to come up to this strike.
const DispatchTable<StateRoutine> action_29_steps = {"action_29_steps", fat_goon_strike_steps_rows, -4, 19,
                                                     dispatch_outside_does_nothing};

namespace {
// Pose, spawn and wait as steps 0 to 2, with no ending row of the general kind, so robot_part_wait
// itself has to see to the end of the action.
const StateRoutine action_2a_steps_rows[] = {
    robot_part_pose,   // 0
    robot_part_spawn,   // 1
    robot_part_wait,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> action_2a_steps = {"action_2a_steps", action_2a_steps_rows, 0, 3,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 13, kind_a1_attack_pose; 1 marks the hit, 2 recovers and 3 ends the state. Step 4
// on are the rows of action_37_steps, and -1 is a null row, so a step lowered by one below the
// start runs nothing.
const DispatchTable<StateRoutine> action_2b_steps = {"action_2b_steps", kind_a1_attack_steps_rows, -13, 22,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 4, gorilla_leap, with the rise at 1 and the fall at 2, the list's last row. Step
// -1 is the closing row of the attack, so the gorilla's two actions share the array but not their
// step numbers.
const DispatchTable<StateRoutine> action_2c_steps = {"action_2c_steps", gorilla_steps_rows, -4, 7,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 4, kind_a1_throw_pose, with the shot at 1 and the end of the animation at 2. The
// other throwing action, with its recoil, lies at -4 to -1.
const DispatchTable<StateRoutine> action_2d_steps = {"action_2d_steps", kind_a1_throw_steps_rows, -4, 7,
                                                     dispatch_outside_does_nothing};

// Steps 0 to 4 are the leap from start to fall. The rows behind belong to action_2f_steps from
// step 5 and to action_32_steps from step 9, so a step past kind_a1_leap_fall starts the run of
// the other action.
const DispatchTable<StateRoutine> action_2e_steps = {"action_2e_steps", kind_a1_leap_steps_rows, 0, 15,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 5, kind_a1_leap_run, 1 waits to be close, 2 is the hooked airborne routine and 3
// ends the state. Going from running into the air thus passes through the hook at step 2, not at 7
// as the row comment numbers it.
const DispatchTable<StateRoutine> action_2f_steps = {"action_2f_steps", kind_a1_leap_steps_rows, -5, 15,
                                                     dispatch_outside_does_nothing};

// Steps 0 to 3: start, recoil, kind_a1_attack_recover and the end of the animation. The recover
// routine is borrowed from the attack list, where it is followed by the same closing routine at
// positions 1, 16 and 21.
const DispatchTable<StateRoutine> action_30_steps = {"action_30_steps", kind_a1_throw_steps_rows, 0, 7,
                                                     dispatch_outside_does_nothing};

namespace {
// Opens with enemy_follow_target_step like action_38_steps, then holds with routines of its own
// kind. It ends at 2, where the fat goon's version goes on with fat_goon_holding_repeat at 3.
const StateRoutine action_31_steps_rows[] = {
    enemy_follow_target_step,   // 0
    kind_97_hold,   // 1
    kind_97_holding,   // 2
};
}  // namespace
const DispatchTable<StateRoutine> action_31_steps = {"action_31_steps", action_31_steps_rows, 0, 3,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 9, kind_a1_set_fall_pose; the enemy vanishes at 1, moves hidden at 2, reappears at
// 3, recovers at 4 and ends at 5. The first of these routines is also row 19 of
// kind_a1_states_rows, where it is a state, not a step, and the freeing row comes after it.
const DispatchTable<StateRoutine> action_32_steps = {"action_32_steps", kind_a1_leap_steps_rows, -9, 15,
                                                     dispatch_outside_does_nothing};

namespace {
// One step, so action_34_start has to end the action itself; there is no second row to move on to.
const StateRoutine action_34_steps_rows[] = {
    action_34_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> action_34_steps = {"action_34_steps", action_34_steps_rows, 0, 1,
                                                     dispatch_outside_does_nothing};

namespace {
// Another one-step action, kept apart from kind_91_steps_rows although its routine belongs to the
// same kind, so its step 0 has no neighbours to run into.
const StateRoutine action_35_steps_rows[] = {
    kind_91_walk_start,   // 0
};
}  // namespace
const DispatchTable<StateRoutine> action_35_steps = {"action_35_steps", action_35_steps_rows, 0, 1,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 5, park_enemy_walk_start, and 1 the count-down. Step 2 is row 7, the attack pose,
// so walking on by one leads straight into the rows that action_10_steps starts with, and the
// attack then ends at step 5.
const DispatchTable<StateRoutine> action_36_steps = {"action_36_steps", park_steps_rows, -5, 19,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 17, kind_a1_attack_wait_start, with the general wait at 1, the strike at 2, the
// recovery at 3 and the end at 4, the list's last row. Step -1 is the closing row of
// action_2b_steps.
const DispatchTable<StateRoutine> action_37_steps = {"action_37_steps", kind_a1_attack_steps_rows, -17, 22,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 10, enemy_follow_target_step; hold, holding and repeat are 1 to 3 and finish the
// list. Step -1 is the end row of the hold attack that action_0d_steps and action_0e_steps run.
const DispatchTable<StateRoutine> action_38_steps = {"action_38_steps", fat_goon_hold_steps_rows, -10, 14,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 20, robot_advance_pose_9d, with sparks at 1 and robot_action_end at 2. As these
// are the last rows, another step for this action can be added at the end without moving the other
// two robot actions.
const DispatchTable<StateRoutine> action_39_steps = {"action_39_steps", robot_steps_rows, -20, 23,
                                                     dispatch_outside_does_nothing};

// The dash: pose, start and end as steps 0 to 2. Step 3, face_and_pose_90, is where
// action_3b_steps begins, so the dash has to finish at 2 and not move on.
const DispatchTable<StateRoutine> action_3a_steps = {"action_3a_steps", kind_b7_steps_rows, 0, 6,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 3, face_and_pose_90, 1 throws and 2 ends the state. The dash rows are -3 to -1.
const DispatchTable<StateRoutine> action_3b_steps = {"action_3b_steps", kind_b7_steps_rows, -3, 6,
                                                     dispatch_outside_does_nothing};

namespace {
// Two steps, pose and mark, and no closing row: knight_attack_mark has to end the action or leave
// the table by itself.
const StateRoutine action_3c_steps_rows[] = {
    face_and_pose_90,   // 0
    knight_attack_mark,   // 1
};
}  // namespace
const DispatchTable<StateRoutine> action_3c_steps = {"action_3c_steps", action_3c_steps_rows, 0, 2,
                                                     dispatch_outside_does_nothing};

// Step 0 is row 2, the last of the three fat_goon_strike_walk_start rows, then a count-down at 1,
// and from 2 on the strike that action_29_steps starts with at 0. The lunge begins at 6. Steps -1
// and -2 start the walk as well, so beginning a little lower changes nothing in the routine run.
const DispatchTable<StateRoutine> action_3e_steps = {"action_3e_steps", fat_goon_strike_steps_rows, -2, 19,
                                                     dispatch_outside_does_nothing};


namespace {
// Two events in one array: rows 0 and 1 hold the scroll, 2 to 5 run an enemy wave. They are read
// by stage_event_00_states and stage_event_01_states with different zeros.
const StateRoutine stage_event_list_rows[] = {
    scroll_hold_event_start,   // 0
    scroll_hold_event,   // 1
    enemy_wave_start,   // 2
    enemy_wave_spawn,   // 3
    enemy_wave_wait_next,   // 4
    enemy_wave_wait_end,   // 5
};
}  // namespace
// Numbers the scroll hold from 0. Its states 2 to 5 are the wave rows, so an event whose state
// goes up from scroll_hold_event at 1 continues with enemy_wave_start.
const DispatchTable<StateRoutine> stage_event_00_states = {"stage_event_00_states", stage_event_list_rows, 0, 6,
                                                           dispatch_outside_does_nothing};

// State 0 is row 2, enemy_wave_start, then 1 spawns, 2 waits for the next and 3 for the end. The
// scroll hold is reached by going back, scroll_hold_event at -1 and its start at -2.
const DispatchTable<StateRoutine> stage_event_01_states = {"stage_event_01_states", stage_event_list_rows, -2, 6,
                                                           dispatch_outside_does_nothing};

namespace {
// Mixes two objects' rows: the fight's start and end are 0 and 1, and the goon's jump and landing
// lie below them at -2 and -1. goon_drop_land has the same number in enemy_70_states, so it can
// keep to one state there and here.
const StateRoutine stage_event_04_states_rows[] = {
    goon_jump_from_below,   // -2
    goon_drop_land,   // -1
    start_locked_fight,   // 0
    end_locked_fight_when_clear,   // 1
};
}  // namespace
// State 0 is index 2, start_locked_fight, and 1 the last row. With no row behind it,
// end_locked_fight_when_clear has to end the event itself.
const DispatchTable<StateRoutine> stage_event_04_states = {"stage_event_04_states", stage_event_04_states_rows, -2, 4,
                                                           dispatch_outside_does_nothing};
