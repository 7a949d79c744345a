// Three small enemy-list objects that run short programs of their own
// instead of the enemy engine's states: the passer-by (type 0x23), which
// shows itself, walks one way for a while and vanishes; the thrower (type
// 0x24), which keeps throwing a child object until it is hit and walks
// off; and the drunkard (type 0x22), who sits changing his pose until the
// camera has scrolled far enough or a player strikes him, then walks off.
#pragma once

#include <cstdint>

namespace passer_by {

constexpr uint16_t show_wait = 0x3C;   // frames before the passer-by shows
constexpr uint16_t direction = 0x3E;   // its walking direction 0-0xFF

}  // namespace passer_by

namespace drunkard {

constexpr uint16_t pose_count = 0x3C;  // counts his seated pose changes
constexpr uint16_t mark_57 = 0x57;     // 0xFF: left out of the enemy count

}  // namespace drunkard

// The passer-by's states 0-3 and the first step of its struck program.
void enemy_23_init(uint16_t passer);
void enemy_23_aim(uint16_t passer);
void enemy_23_walk(uint16_t passer);
void enemy_23_stop(uint16_t passer);
void enemy_23_pose(uint16_t passer);

// The struck states 0xFE and 0xFF, by the action byte.
void run_enemy_23(uint16_t passer);

// The thrower's states 0-4 and its steps after a hit.
void enemy_24_init(uint16_t thrower);
void enemy_24_wait_right(uint16_t thrower);
void enemy_24_spawn(uint16_t thrower);
void enemy_24_pose_81(uint16_t thrower);
void enemy_24_walk(uint16_t thrower);
void enemy_24_pose_84(uint16_t thrower);
void enemy_24_resume(uint16_t thrower);

// Pose 0x83, next state (also a stage object's state 5).
void set_pose_83_next_state(uint16_t object);

// After every state routine: a hit in a state below 0x80 gives state 0xFF.
void enemy_24_hold_check(uint16_t thrower);

// State 0xFF, by the step byte.
void run_enemy_24(uint16_t thrower);

// The drunkard's states 0-1 and the steps of his leaving and struck
// programs.
void dobbs_init(uint16_t drunk);
void dobbs_animate(uint16_t drunk);
void dobbs_stop(uint16_t drunk);
void dobbs_walk(uint16_t drunk);
void dobbs_hit(uint16_t drunk);

// State 0xFD (leaving) and 0xFE/0xFF (struck), by the action byte.
void run_dobbs_actions(uint16_t drunk);
void run_dobbs(uint16_t drunk);
