// The goons' attacks: strikes after the players' wait, swings, lunges, the
// charge, dashes, the distance band, throwing and releasing objects, the
// jump attack, and the grab from behind with the hold. Their steps stand in
// the goons' step tables (A, B, G, S and three tables of their own); each
// action runs from its own base entry.
#pragma once

#include <cstdint>

// The goon's own bytes besides the engine's.
namespace goon {

constexpr uint16_t released_child = 0x40;   // word: the object that action 0x06 released
constexpr uint16_t hold_beat = 0x58;        // 1 after a hold animation, 2 held player hit, 3 answering

}  // namespace goon

// The action dispatchers (the goon and its step byte): entry base + step
// (bit 7 ignored, read signed) of the action's table; a step outside the
// table runs nothing. Action 0x18 turns the walk pose by the heading after
// every step.
void run_goon_action_00(uint16_t goon, uint8_t step);
void run_goon_action_01(uint16_t goon, uint8_t step);
void run_goon_action_02(uint16_t goon, uint8_t step);
void run_goon_action_03(uint16_t goon, uint8_t step);
void run_goon_action_04(uint16_t goon, uint8_t step);
void run_goon_action_05(uint16_t goon, uint8_t step);
void run_goon_action_06(uint16_t goon, uint8_t step);
void run_goon_action_07(uint16_t goon, uint8_t step);
void run_goon_action_0f(uint16_t goon, uint8_t step);
void run_goon_action_11(uint16_t goon, uint8_t step);
void run_goon_action_12(uint16_t goon, uint8_t step);
void run_goon_action_13(uint16_t goon, uint8_t step);
void run_goon_action_14(uint16_t goon, uint8_t step);
void run_goon_action_15(uint16_t goon, uint8_t step);
void run_goon_action_16(uint16_t goon, uint8_t step);
void run_goon_action_17(uint16_t goon, uint8_t step);
void run_goon_action_18(uint16_t goon, uint8_t step);
void run_goon_action_1b(uint16_t goon, uint8_t step);
void run_goon_action_27(uint16_t goon, uint8_t step);
void run_goon_action_33(uint16_t goon, uint8_t step);
void run_goon_action_3d(uint16_t goon, uint8_t step);

// Mark steps: at the animation mark the step's hit box, next step (mark 13
// also holds it for 16 frames).
void goon_step_strike_mark(uint16_t goon);
void goon_step_mark_02(uint16_t goon);
void goon_step_mark_03(uint16_t goon);
void goon_step_mark_17(uint16_t goon);
void goon_step_mark_27(uint16_t goon);
void goon_step_mark_14(uint16_t goon);
void goon_step_mark_11(uint16_t goon);
void goon_step_mark_16(uint16_t goon);
void goon_step_mark_13(uint16_t goon);

// The rest box (0x7BF6, or 0x7E87 after a swing), next step, and the end
// once the animation has ended; or the end at once.
void goon_step_end_strike(uint16_t goon);
void goon_step_end_swing(uint16_t goon);
void goon_step_end_now(uint16_t goon);

// Start poses facing by the heading (07 and 12 for 8 frames).
void goon_step_start_02(uint16_t goon);
void goon_step_start_06(uint16_t goon);
void goon_step_start_07(uint16_t goon);
void goon_step_start_11(uint16_t goon);
void goon_step_start_12(uint16_t goon);
void goon_step_start_13(uint16_t goon);
void goon_step_start_16(uint16_t goon);

// Wind-ups: at the timer's zero pose 0xB2 (or 0xA0), next step, facing by
// the heading; the held swing's recovery: the rest box, pose 0xA5.
void goon_step_wind_up(uint16_t goon);
void goon_step_wind_up_a0(uint16_t goon);
void goon_step_recover_13(uint16_t goon);

// The wait before a strike: the players' wait for a standing target (pose
// 0x86, or 0x80 for the shovel), 1 frame for one in the air.
void goon_step_strike_wait(uint16_t goon);
void goon_step_shovel_wait(uint16_t goon);

// The dash and the charge of table A.
void goon_step_dash_start(uint16_t goon);
void goon_step_dash_until_close(uint16_t goon);
void goon_step_charge_until_close(uint16_t goon);
void goon_step_charge_stop(uint16_t goon);

// The distance band of action 0x18 (48-79 pixels in x for 64 frames).
void goon_step_keep_away_start(uint16_t goon);
void goon_step_keep_away(uint16_t goon);
void goon_step_keep_away_close_in(uint16_t goon);
void goon_step_keep_away_back_off(uint16_t goon);

// The dashes of 0x07 and 0x12: a time from the distance, 0x200 by the
// facing.
void goon_dash_by_distance(uint16_t goon);
void goon_step_dash_07(uint16_t goon);
void goon_step_dash_12(uint16_t goon);
void goon_step_dash_end(uint16_t goon);

// Throwing (0x1B) and releasing (0x06) a child object.
void goon_step_throw(uint16_t goon);
void goon_step_spawn_06(uint16_t goon);
void goon_step_wait_child(uint16_t goon);

// The jump attack: jump by the rank's chance or walk; the take-off; the
// flight and the landing.
void goon_step_jump_or_walk(uint16_t goon);
void goon_step_jump_forward(uint16_t goon);
void goon_step_jump_up(uint16_t goon);
void goon_step_jump_strike(uint16_t goon);
void goon_step_jump_land(uint16_t goon);

// z speed := `z_speed`, the landing test; landed: pose 0xA8 and the end.
void goon_fall_and_land(uint16_t goon, uint16_t z_speed);

// The grab from behind and the hold.
void goon_step_grab_start(uint16_t goon);
void goon_step_grab(uint16_t goon);
void goon_step_holding(uint16_t goon);
void goon_step_holding_repeat(uint16_t goon);
