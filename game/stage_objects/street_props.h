// Props of object list 1 that play short scenes in the street stages:
//   0x20  a hittable prop that, once the rising scenery signals, changes the
//         players' landing pose;
//   0x22  a figure that walks in, swaps places with the object that placed
//         it, paces about and walks off to the left;
//   0x1D  a figure that walks up and away when it comes on the screen;
//   0x08  a wanderer that keeps near its home and runs to its partner;
//   0x26  the partner, which calls the wanderer when it is struck.
// Their records are read in the bank the object walker selected.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

// The bytes these props give a meaning.
namespace street_prop {

constexpr uint16_t turned_back = object::floor_flags;   // the wanderer: 1 once it has turned back
constexpr uint16_t struck_count = 0x3C;                 // the partner
constexpr uint16_t parent_hidden = object::spawn_cleared;   // type 0x22
constexpr uint16_t home = 0x3E;                         // word: the wanderer's home mark, in world x

}  // namespace street_prop

void list_1_20_start(uint16_t object);
void list_1_20_wait_signal(uint16_t object);
void list_1_20_wait_hit(uint16_t object);

void list_1_22_start(uint16_t object);
void list_1_22_arrive(uint16_t object);
// When the animation has ended: pose 0x83 and the next state (also state 4
// of enemy type 0x21).
void list_1_22_after_animation(uint16_t object);
void list_1_22_wait_camera(uint16_t object);
void list_1_22_release_parent(uint16_t object);
void list_1_22_walk_right(uint16_t object);
void list_1_22_pace_start(uint16_t object);
void list_1_22_pace(uint16_t object);
void list_1_22_leave(uint16_t object);
void list_1_22_free_at_left(uint16_t object);

void list_1_1d_start(uint16_t object);
void list_1_1d_wait_on_screen(uint16_t object);
void list_1_1d_step_up(uint16_t object);
void list_1_1d_stop(uint16_t object);
void list_1_1d_walk_away(uint16_t object);
void list_1_1d_run_off(uint16_t object);

void list_1_08_start(uint16_t object);
void list_1_08_halt(uint16_t object);
void list_1_08_wander(uint16_t object);
void list_1_08_approach_partner(uint16_t object);
void list_1_08_meet_partner(uint16_t object);
void list_1_08_stop(uint16_t object);
void list_1_08_hop(uint16_t object);
void list_1_08_wait(uint16_t object);

void list_1_26_start(uint16_t object);
void list_1_26_wait_hit(uint16_t object);
void list_1_26_struck(uint16_t object);
void list_1_26_after_struck(uint16_t object);
void list_1_26_pose(uint16_t object);
void list_1_26_rest(uint16_t object);
