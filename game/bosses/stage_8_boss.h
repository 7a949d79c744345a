// The first boss of stage 8 (enemy type 0x76) and his bombs. He fights in
// three bars of vitality: on the first he walks about and throws bombs, on
// the second he runs from wall to wall throwing as he runs, on the last he
// backs away from the players, dashes at them and jumps, dropping bombs
// from the air; on every bar he grabs a player who comes close. His bombs
// live in the child list (child type 0x1D) or, when that is full, in
// object list 1 (type 0x71).
#pragma once

#include <cstdint>

// His own bytes (the state and timer word at +0x2E).
namespace stage_8_boss {

constexpr uint16_t refills = 0x2D;          // bars left after this one: 2, 1, 0
constexpr uint16_t bar_count = 0x32;        // walk countdown / invulnerable frames / frames of a jump
constexpr uint16_t bar_tally = 0x33;        // throws in a row / hits counted / retreats
constexpr uint16_t run_count = 0x34;        // frames of a run / 64-frame ticks to a dash
constexpr uint16_t walks_cut_short = 0x35;
constexpr uint16_t run_speed = 0x36;        // signed whole pixels a frame
constexpr uint16_t own_random = 0x38;       // word: his own random word
constexpr uint16_t retreat_from = 0x3A;     // word: the player he backs away from
constexpr uint16_t special_check = 0x3C;    // frames toward the 120-frame special-state check
constexpr uint16_t grab_mark = 0x3D;        // vitality at the last grab
constexpr uint16_t run_marks = 0x3E;        // marked frames of the run

constexpr uint8_t own_kind = 0x9C;

}  // namespace stage_8_boss

// The type entries (the record and its state byte).
void stage_8_boss_update(uint16_t object, uint8_t state);
void stage_8_boss_thrown_update(uint16_t object, uint8_t state);

// The state and its timer and animation from the state starts; speeds
// unchanged. The stop form first stops the x and y speeds; the next state
// is state + 1 (sound 0x4700 on leaving state 23).
void stage_8_boss_set_state(uint16_t object, uint8_t state);
void stage_8_boss_stop_and_set_state(uint16_t object, uint8_t state);
void stage_8_boss_next_state(uint16_t object);

// facing bit 6 flipped (the animation restarted) when it disagrees with the
// sign of the x speed (0 counts as right).
void turn_to_x_speed(uint16_t object);

// |x speed| + |y speed|.
uint16_t speed_sum(uint16_t object);

// The big-endian word at `address`, read and written through the bus,
// stepped to word x 5 + 0x3711; returns the new word.
uint16_t step_random_word_at(uint16_t address);

// `count` bombs in the child list (one in object list 1 instead, and no
// more, when the child list is full), then the object of a throw from the
// floor.
void stage_8_boss_throw_bombs(uint16_t object, uint8_t count);

// The hit step: beaten, or the flash, the turn to the striker and the hurt
// or knocked state.
void stage_8_boss_react_to_hit(uint16_t object);

// The grab wind-up when a player is in range, then the walls and floor and
// the hit step in every case.
void stage_8_boss_grab_check(uint16_t object);

// The states of the second and last bars that several states run.
void stage_8_boss_walk(uint16_t object);
void stage_8_boss_move(uint16_t object);
