// The stage 7 boss (enemy type 0x37) and its four helpers (type 0x37 of
// object list 1). The boss walks at a player and strikes, homes in on one
// with a dash when it has walked too long without a chance, jumps away or
// is knocked down after its third hit in a row, and lies, blinks and leaves
// when beaten. The helpers stand behind it: the boss slides them about in
// its entrance and has them send in attackers during the fight.
#pragma once

#include <cstdint>

// The boss's own bytes.
namespace stage_7_boss {

constexpr uint16_t dash_direction = 0x32;
constexpr uint16_t helpers = 0x33;             // four words: the helpers' records
constexpr uint16_t helper_attack_counter = 0x3B;   // word
constexpr uint16_t approach_counter = 0x3D;    // word: frames of walking without a chance to strike
constexpr uint16_t dash_timer = 0x3F;          // word

}  // namespace stage_7_boss

// A helper's own bytes.
namespace stage_7_helper {

constexpr uint16_t slid = 0x29;                // 16.8: the distance slid so far (fraction at +0x2B)
constexpr uint8_t attack_pose = 7;             // the state of its attack pose

}  // namespace stage_7_helper

// The type entry (the record and its state byte): the hit check, the state
// routine, the arena and row limits, the helpers' attack timing and the
// hurt gauge.
void stage_7_boss_update(uint16_t boss, uint8_t state);

// Entry index & 0x7F of stage_7_boss_animations; HitBox `index` of
// stage_7_boss_hit_boxes.
void stage_7_boss_set_animation(uint16_t boss, uint8_t index);
void stage_7_boss_set_hit_box(uint16_t boss, uint8_t index);

void stage_7_boss_resume_walk(uint16_t boss);
void stage_7_boss_retarget(uint16_t boss);
void stage_7_boss_lose_target(uint16_t boss);
// Returns whether it started an attack.
bool stage_7_boss_choose_attack(uint16_t boss);
// The hit reaction: hurt, or after the third hit in a row a jump away or a
// knock-down.
void stage_7_boss_jump_away(uint16_t boss);
void stage_7_boss_keep_in_arena(uint16_t boss);
void stage_7_boss_keep_in_rows(uint16_t boss);

// State routines.
void stage_7_boss_walk(uint16_t boss);              // 1
void stage_7_boss_wait_for_target(uint16_t boss);   // 5
// Steps.
void stage_7_boss_dash_step(uint16_t boss);         // state 3, step 0
void stage_7_boss_beaten_check(uint16_t boss);      // state 0xFE, step 0

// The helpers: their type entry (the record and its state byte), the first
// step of a slide, and the boss's per-frame decision to send attackers.
void stage_7_boss_helper_update(uint16_t helper, uint8_t state);
void stage_7_boss_helper_move(uint16_t helper);
void stage_7_boss_helper_timing(uint16_t boss);
