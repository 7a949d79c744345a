// The kind 0x97 enemy (enemy type 0x14): fights through the enemy engine;
// it rises at a place and time its record gives, and its hold (action
// 0x31) chases a player, seizes him and is knocked down when he breaks
// free. The chase's first step is shared with the fat goons' holds.
#pragma once

#include <cstdint>

namespace kind_97 {

constexpr uint16_t hurt_sound = 0x4C;      // word: played by the hurt program
constexpr uint16_t stay_down = 0x43;       // 1: a beaten one blinks out
constexpr uint16_t hold_signal = 0x58;     // 2 when the held player took a blow, 3 answering, 1 after

}  // namespace kind_97

// State 0: set up and aimed; with a variant the entrance (state 1) follows.
void kind_97_init(uint16_t grabber);

// State 1: the entrance steps 0-2 by the step byte.
void kind_97_entrance_steps(uint16_t grabber);
void kind_97_entrance(uint16_t grabber);

// The hold's steps 1, 2 and 3 and up (step 0 is enemy_follow_target_step).
void kind_97_hold(uint16_t grabber);
void kind_97_holding(uint16_t grabber);
void kind_97_holding_repeat(uint16_t grabber);
