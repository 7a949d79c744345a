// The shared enemy actions: thirteen step programs that move an enemy
// about its target between its attacks (wait, chase, line up, keep a
// distance, back away, stand, advance, circle, turning legs, dash, pace).
// In the approach state the action byte holds the approach move n and the
// program of action 0x72 + n runs; in the action state the actions
// 0x72-0x7F run the same programs.
#pragma once

#include <cstdint>

// The dispatchers (the object and its step byte). 0x75 and 0x7B then stop
// an enemy outside the screen (x below 64 or from 384 on, widened by the
// side columns); the engine calls them through game_hooks. 0x78 and 0x7F
// then face the target by class while their step is not 0.
void run_shared_action_72(uint16_t enemy, uint8_t step);
void run_shared_action_73(uint16_t enemy, uint8_t step);
void run_shared_action_74(uint16_t enemy, uint8_t step);
void run_shared_action_75(uint16_t enemy, uint8_t step);
// 0x75 and 0x7B with the stop when the signed x lies outside left..right.
void run_shared_action_75_between(uint16_t enemy, uint8_t step, int16_t left, int16_t right);
void run_shared_action_7b_between(uint16_t enemy, uint8_t step, int16_t left, int16_t right);
void run_shared_action_77(uint16_t enemy, uint8_t step);
void run_shared_action_78(uint16_t enemy, uint8_t step);
void run_shared_action_79(uint16_t enemy, uint8_t step);
void run_shared_action_7a(uint16_t enemy, uint8_t step);
void run_shared_action_7b(uint16_t enemy, uint8_t step);
void run_shared_action_7c(uint16_t enemy, uint8_t step);
void run_shared_action_7d(uint16_t enemy, uint8_t step);
void run_shared_action_7e(uint16_t enemy, uint8_t step);
void run_shared_action_7f(uint16_t enemy, uint8_t step);

// The closing step of most actions: state 2 and timer 0 once the animation
// has ended.
void end_state_when_animation_ended(uint16_t enemy);

// enemy_turn for a classed enemy, else the flip by the heading.
void enemy_face_target_by_class(uint16_t enemy);

// Steering across the line to the target, and the legs of 0x7D.
void enemy_move_across_heading(uint16_t enemy);
void enemy_zigzag_turn(uint16_t enemy);

// The steps of the table's shared part.
void enemy_step_steer_start_long(uint16_t enemy);
void enemy_step_steer_long(uint16_t enemy);
void enemy_step_count_down(uint16_t enemy);
void enemy_step_wait_staggered(uint16_t enemy);
void enemy_step_approach_target(uint16_t enemy);
void enemy_step_wait_start(uint16_t enemy);
void enemy_step_line_up_fixed_speed(uint16_t enemy);
void enemy_step_line_up_slow(uint16_t enemy);
void enemy_step_chase_target(uint16_t enemy);
void enemy_step_line_up_with_target(uint16_t enemy);
void enemy_step_line_up_then_retarget(uint16_t enemy);
void enemy_step_keep_distance_start(uint16_t enemy);
void enemy_step_keep_distance(uint16_t enemy);
void enemy_step_face_until_far(uint16_t enemy);
void enemy_step_approach_when_far(uint16_t enemy);
void enemy_step_stand_start(uint16_t enemy);
void enemy_step_disengage(uint16_t enemy);
void enemy_step_back_away_start(uint16_t enemy);
void enemy_step_back_away(uint16_t enemy);
void enemy_step_advance_start(uint16_t enemy);
void enemy_step_advance(uint16_t enemy);
void enemy_step_steer_start(uint16_t enemy);
void enemy_step_steer_to_heading(uint16_t enemy);
void enemy_step_zigzag_start(uint16_t enemy);
void enemy_step_zigzag(uint16_t enemy);
void enemy_step_zigzag_repeat(uint16_t enemy);
void enemy_step_dash_start(uint16_t enemy);
void enemy_step_dash_until_close(uint16_t enemy);
void enemy_step_dash_slowdown(uint16_t enemy);
void enemy_step_pace_start(uint16_t enemy);
void enemy_step_pace_back_and_forth(uint16_t enemy);
void enemy_step_clear_timer(uint16_t enemy);
