// The fat goons' attacks: backing away (0x3E), the strike on the move
// (0x29), the charge and strike (0x09), the jumping attack (0x0A), the
// standing strikes (0x0B, 0x0C, 0x0E), standing (0x0D) and the grab and
// hold (0x38). Their steps stand in the action entries' step tables; every
// action ends in state 2, or in a reaction once a held player breaks free.
#pragma once

#include <cstdint>

// The fat goon's byte of the hold beside the engine's.
namespace fat_goon_action {

constexpr uint16_t hold_beat = 0x58;         // 1 after each hold animation, 2 held player hit, 3 answering
constexpr uint16_t jump_speed = 0x3E;        // the x speed's high byte at the jump of action 0x0A

}  // namespace fat_goon_action

// The fat goons' hit box records in their bank.
namespace fat_goon_box {

constexpr uint16_t rest = 0x7904;            // the box every action returns to
constexpr uint16_t strike_29 = 0x790C;
constexpr uint16_t charge_09 = 0x7914;
constexpr uint16_t jump_0a = 0x791C;         // the late part of the jumping attack
constexpr uint16_t strike_0b = 0x7924;
constexpr uint16_t strike_0c = 0x792C;
constexpr uint16_t strike_0e = 0x7934;

}  // namespace fat_goon_box

// Strike on the move (0x29): wind-up of 64 + rank frames from the mark,
// the strike walking back first, the recovery.
void fat_goon_strike_wait_by_rank(uint16_t goon);
void fat_goon_strike_hit(uint16_t goon);
void fat_goon_strike_recover(uint16_t goon);

// Charge and strike (0x09): runs at the target for up to 64 frames, stops
// within 32 in x, winds up and strikes.
void fat_goon_lunge_start(uint16_t goon);
void fat_goon_strike(uint16_t goon);
void fat_goon_lunge_pose(uint16_t goon);
void fat_goon_lunge_mark(uint16_t goon);

// The rest box and the next step; the end at once when the animation has
// already ended.
void fat_goon_action_end(uint16_t goon);

// Jumping attack (0x0A).
void fat_goon_strike_pose(uint16_t goon);
void fat_goon_jump_attack_start(uint16_t goon);
void fat_goon_jump_attack_land(uint16_t goon);
void fat_goon_strike_turn(uint16_t goon);

// Standing strikes: the wind-up by the number of players against a standing
// target (1 frame against one in the air), then 0x0C's and 0x0B's strikes,
// and 0x0E's strike without a wind-up.
void fat_goon_strike_wait(uint16_t goon);
void fat_goon_hold_wait(uint16_t goon);
void fat_goon_hold_mark(uint16_t goon);
void fat_goon_grab_wait(uint16_t goon);
void fat_goon_grab_mark(uint16_t goon);
void fat_goon_hold_hit_frame(uint16_t goon);

// Grab and hold (0x38): walks at the target and takes hold of it when it
// touches it; holds it while it stays held and has vitality; is knocked
// down when it breaks free.
void fat_goon_hold(uint16_t goon);
void fat_goon_holding(uint16_t goon);
void fat_goon_holding_repeat(uint16_t goon);
