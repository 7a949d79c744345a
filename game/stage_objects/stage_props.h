// Six small props of the stages:
//   child 0x11   a flying piece (bank 0x18) that flies left and stops when hit;
//   list-1 0x2E  a rising obstacle (bank 0x16) that rises out of the floor,
//                shakes, jumps and lands as an obstacle of type 0x01;
//   list-1 0x1C  a landing flyer (bank 0x17) that flies in and lands, sits on
//                the floor, or appears beside its parent and watches it;
//   list-1 0x2C  a bouncing prop (bank 0x16) that hurts players and enemies on
//                alternate frames and is lost at a wall or in a pit;
//   list-1 0x2B  a breakable prop (bank 0x16);
//   list-1 0x34  a puff (bank 0x15) that rises from its parent.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

// The bytes these props give a meaning.
namespace stage_prop {

constexpr uint16_t became_obstacle = object::floor_flags;   // rising obstacle: 1
constexpr uint16_t spawn_variant = object::spawn_cleared;   // bouncing prop: its variant at the spawn
constexpr uint16_t x_mark = 0x3E;                           // word (landing flyer): from its launch

}  // namespace stage_prop

// Child type 0x11.
void child_11_start(uint16_t object);
void child_11_hit_steps(uint16_t object);
void child_11_stop(uint16_t object);

// List-1 type 0x2E.
void list_1_2e_start(uint16_t object);
void list_1_2e_rise(uint16_t object);
void list_1_2e_shake(uint16_t object);
void list_1_2e_land(uint16_t object);

// List-1 type 0x1C.
void list_1_1c_start(uint16_t object);
void list_1_1c_count_down(uint16_t object);
void list_1_1c_fall(uint16_t object);
void list_1_1c_idle(uint16_t object);
void list_1_1c_struck_wait(uint16_t object);
// Timer; at its end z speed 0, timer 32 and state 6 (also state 4 of
// list-1 type 0x39).
void list_1_1c_wait(uint16_t object);
void list_1_1c_jump(uint16_t object);
void list_1_1c_accelerate(uint16_t object);
void list_1_1c_launch(uint16_t object);
void list_1_1c_release_partner(uint16_t object);
void list_1_1c_watch_partner(uint16_t object);
void list_1_1c_follow_floor(uint16_t object);

// List-1 type 0x2C.
void list_1_2c_start(uint16_t object);
void list_1_2c_wait(uint16_t object);
void list_1_2c_fall(uint16_t object);
void list_1_2c_bounce(uint16_t object);
void list_1_2c_sink(uint16_t object);
void list_1_2c_hit_step(uint16_t object);

// List-1 type 0x2B.
void list_1_2b_start(uint16_t object);
void list_1_2b_wait_hit(uint16_t object);

// List-1 type 0x34.
void list_1_34_start(uint16_t object);
void list_1_34_leave_parent(uint16_t object);
void list_1_34_rise(uint16_t object);
