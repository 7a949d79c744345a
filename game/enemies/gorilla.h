// The gorilla (enemy type 0x31): fights through the enemy engine; its
// entrance walks in or climbs down as its record says and steps onto the
// floor; its punch (action 0x26) and its leap (action 0x2C), whose height
// follows the difficulty, share one step table.
#pragma once

#include <cstdint>

namespace gorilla {

constexpr uint16_t x_mark = 0x3E;          // word: the entrance waits until x is below it
constexpr uint16_t stay_down = 0x43;       // 1: a beaten gorilla blinks out
constexpr uint16_t entering = 0x57;        // 0x80 while it enters

}  // namespace gorilla

// State 0: set up and aimed; with a variant the entrance (state 1) follows.
void gorilla_init(uint16_t gorilla);

// State 1: the entrance steps 0-11 by the step byte.
void run_gorilla(uint16_t gorilla);

void gorilla_entrance_start(uint16_t gorilla);
void gorilla_land_on_floor(uint16_t gorilla);
void gorilla_walk_in_right(uint16_t gorilla);
void gorilla_walk_in_left(uint16_t gorilla);

// The punch's steps 1 and 2 (step 0 faces and poses, step 3 ends with the
// pose).
void gorilla_attack_mark(uint16_t gorilla);
void gorilla_attack_end(uint16_t gorilla);

// The leap's steps 0-2, and its landing.
void gorilla_leap(uint16_t gorilla);
void gorilla_leap_rise(uint16_t gorilla);
void gorilla_leap_fall(uint16_t gorilla);
void gorilla_leap_land(uint16_t gorilla);
