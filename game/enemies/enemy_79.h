// Enemy type 0x79 (kind 0xB9): waits until a player comes near, walks to a
// mark, then stands there striking at the players until it is beaten or
// has struck four times, when it runs off and comes back. It keeps its own
// state in +0x2E and uses the bosses' shared routines.
#pragma once

#include <cstdint>

namespace enemy_79 {

constexpr uint16_t state = 0x2E;          // 0-14, bit 7 ignored
constexpr uint16_t timer = 0x2F;
constexpr uint16_t strike_count = 0x32;
constexpr uint16_t mark = 0x33;           // word: the world x at which its walk ends
constexpr uint16_t uncounted = 0x57;

}  // namespace enemy_79

// The type's frame (the walker's entry; the state byte is not used): freed
// left of x 64 (widened by the side column), else its state routine.
void enemy_79_update(uint16_t enemy, uint8_t state);

// State n with the animation and timer of its state record.
void enemy_79_set_pose(uint16_t enemy, uint8_t state);

void enemy_79_walk_to_mark(uint16_t enemy);
void enemy_79_hurt(uint16_t enemy);
void enemy_79_check_players(uint16_t enemy);
void enemy_79_take_hit(uint16_t enemy);
