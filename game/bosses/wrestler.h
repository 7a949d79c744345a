// The stage 1 boss, the wrestler (enemy type 0x1F): it comes down from
// above on a lift, walks at a player and chooses between a slow strike, a
// quick strike, a guard and a jumping body press; four hits in a row hurt
// it, the fifth (or a hit of kind 19, or the last of its vitality) knocks
// it down, and a knock-down at low vitality ends the stage's fight.
//
// Its entry runs one routine of a 36-slot table each frame: the slot of the
// state byte (0xFD-0xFF and their 0x7D-0x7F forms are slots -3 to -1).
// Slots -3 to 6 hold programs: each runs slot (its first slot + the action
// byte), so a program's steps are consecutive slots that advance with the
// action byte.
#pragma once

#include <cstdint>

// The wrestler's own bytes.
namespace wrestler {

constexpr uint16_t lift = 0x33;              // word: the lift it came down on
constexpr uint8_t beaten_code = 0xFD;        // the state (and step_argument) of the beaten wrestler

}  // namespace wrestler

// The type entry (the record and its state byte): the hit check, the
// state's slot, the arena limit and the hurt gauge.
void wrestler_update(uint16_t wrestler, uint8_t state);

// When struck this frame by a hit of kind 1..127, wrestler_take_hit. Returns
// (flags << 8) | state, read after the reaction.
uint16_t wrestler_check_hit(uint16_t wrestler, uint8_t state);
void wrestler_take_hit(uint16_t wrestler);

// Entry index & 0x7F of wrestler_animations; HitBox `index` of
// wrestler_hit_boxes.
void wrestler_set_animation(uint16_t wrestler, uint8_t index);
void wrestler_set_hit_box(uint16_t wrestler, uint8_t index);

void wrestler_resume_walk(uint16_t wrestler);
void wrestler_retarget(uint16_t wrestler);
void wrestler_lose_target(uint16_t wrestler);
bool wrestler_target_in_reach(uint16_t wrestler, uint16_t other);
// Returns whether it started an action.
bool wrestler_choose_action(uint16_t wrestler);
void wrestler_keep_in_arena(uint16_t wrestler);

// The programs (the wrestler and the value of wrestler_check_hit).
void run_wrestler_beaten_program(uint16_t wrestler, uint16_t value);      // from slot 8
void run_wrestler_knockdown_program(uint16_t wrestler, uint16_t value);   // from slot 10
void run_wrestler_hurt_program(uint16_t wrestler, uint16_t value);        // from slot 13
void run_wrestler_entrance_program(uint16_t wrestler, uint16_t value);    // from slot 15
void run_wrestler_strike_program(uint16_t wrestler, uint16_t value);      // from slot 23
void run_wrestler_guard_program(uint16_t wrestler, uint16_t value);       // from slot 26
void run_wrestler_jump_program(uint16_t wrestler, uint16_t value);        // from slot 27
void run_wrestler_pause_program(uint16_t wrestler, uint16_t value);       // from slot 31

// The step routines, by slot.
void wrestler_walk(uint16_t wrestler);                        // 1
void wrestler_wait_for_target(uint16_t wrestler);             // 7
void wrestler_wait_then_flash(uint16_t wrestler);             // 8
void wrestler_blink_out(uint16_t wrestler, uint16_t value);   // 9
void wrestler_beaten_check(uint16_t wrestler);                // 10
void wrestler_wait_then_pose_5(uint16_t wrestler);            // 11, 20
void wrestler_walk_after_animation(uint16_t wrestler);        // 12
void wrestler_fall_then_walk(uint16_t wrestler);              // 14
void wrestler_enter(uint16_t wrestler);                       // 15
void wrestler_lower_with_companion(uint16_t wrestler);        // 16
void wrestler_wait_then_roar(uint16_t wrestler);              // 17
void wrestler_wait_then_drop(uint16_t wrestler);              // 18
void wrestler_land_with_shake(uint16_t wrestler);             // 19
void wrestler_pose_after_animation(uint16_t wrestler);        // 21
void wrestler_wait_then_walk(uint16_t wrestler);              // 22
void wrestler_strike_wait(uint16_t wrestler);                 // 23
void wrestler_strike(uint16_t wrestler);                      // 24
void wrestler_wait_then_return(uint16_t wrestler);            // 25
void wrestler_guard_step(uint16_t wrestler);                  // 26
void wrestler_rise(uint16_t wrestler);                        // 27
void wrestler_land_jump(uint16_t wrestler);                   // 28
void wrestler_recover_from_jump(uint16_t wrestler);           // 29
void wrestler_wait_then_resume_hittable(uint16_t wrestler);   // 30
void wrestler_find_player_then_pose(uint16_t wrestler);       // 31
void wrestler_wait_then_resume(uint16_t wrestler);            // 32
