// The stage 6 boss's other companions (routines of ROM bank 0x1A):
//   child 0x20   a homing object: thrown, it aims at the nearest player,
//                swerves toward him while falling, dives along its heading
//                and bursts (at once when it lands on a wall cell, or when
//                struck);
//   list-1 0x6A  a one-shot effect, freed at its animation's end;
//   list-1 0x63  a follower that keeps to its parent until the parent's
//                state is 10;
//   enemy 0x77   a bringer that brings in another object after 128 frames
//                and then keeps facing the nearest player.
#pragma once

#include <cstdint>

// The homing object's own bytes.
namespace homing_field {

constexpr uint16_t heading = 0x36;      // toward its target, from the aim
constexpr uint16_t target = 0x38;       // word: the nearest player at the launch
constexpr uint16_t travel_angle = 0x3E;
constexpr uint16_t turn = 0x3F;         // signed: added to the travel angle each swerve frame

}  // namespace homing_field

// The homing object's states 0-3, 4 and 7 (shared with child type 0x0A's
// state 2), and 6 (struck).
void child_20_launch(uint16_t object);
void child_20_aim(uint16_t object);
void child_20_swerve(uint16_t object);
void child_20_dive(uint16_t object);
void child_20_next_state(uint16_t object);
void child_20_hit_burst(uint16_t object);

void list_1_6a_start(uint16_t object);
void list_1_63_start(uint16_t object);
void list_1_63_follow_parent(uint16_t object);

void enemy_77_start(uint16_t object);
void enemy_77_release(uint16_t object);
void enemy_77_face_player(uint16_t object);
