// The stage 3 boss: two gangsters (enemy type 0x3E) who fight as two
// enemies and now and then team up, one lifting the other, to move and
// strike as one stacked pair until a hit splits them. The scene makes the
// leader (variant 0); the leader makes its partner on its first frame. The
// second of the two to blink out ends the stage's fight.
#pragma once

#include <cstdint>

// The gangsters' own bytes (the state and timer word at +0x2E).
namespace gangster {

constexpr uint16_t heading = 0x32;          // direction of the walk toward the target
constexpr uint16_t target = 0x34;           // word: the player record attacked
constexpr uint16_t approach_count = 0x36;   // counted down while approaching, never reloaded
constexpr uint16_t team_up_wait = 0x3A;     // frames since the last team-up, held at 255
constexpr uint16_t team_up_check = 0x40;    // countdown to the next team-up check
constexpr uint16_t partner = 0x41;          // word: the other gangster
constexpr uint16_t team_flag = 0x43;        // 1 while the two fight as a pair
constexpr uint16_t entry_mark = 0x57;       // 1 until the boss enters the screen

constexpr uint8_t type = 0x3E;

}  // namespace gangster

// The type entry (the record and its state byte).
void stage_3_boss_update(uint16_t object, uint8_t state);

// The hit step that ends most states: walls and floor, the team-up check,
// the team-up wait and the hit with its reaction.
void stage_3_boss_defend(uint16_t object);

// The end of an attack: the strike while its animation runs, then back to
// the pair, a follow-up blow or the walk.
void stage_3_boss_follow_up(uint16_t object, uint16_t attack);

// The stand before an attack, choosing the wind-up's length.
void stage_3_boss_choose_attack(uint16_t object, uint16_t target);

// The walk: its pose and a new target.
void stage_3_boss_walk(uint16_t object);
