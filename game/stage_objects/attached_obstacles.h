// Two obstacle families of object list 1 (ROM bank 0x16) that run with the
// obstacle engine:
//   0x28, 0x17  an obstacle that belongs to its holder (the object in
//               +0x40) and falls, is thrown or flies off when the holder
//               is knocked down, hurt or lets go, then bounces, slides and
//               breaks;
//   0x5F        the cemetery obstacle: stamped into the floor map until
//               the fight is over, broken open by a grab, with a food
//               inside that the players' scores choose.
#pragma once

#include <cstdint>

// The cemetery obstacle's own byte.
namespace cemetery_obstacle {

constexpr uint16_t food = 0x44;   // the food inside, 0 for none

}  // namespace cemetery_obstacle

// Counts the timer down and frees the object in the frame in which it
// was 1.
void count_down_to_free(uint16_t object);

void attached_obstacle_start(uint16_t object);
void attached_obstacle_wait_holder_down(uint16_t object);
void attached_obstacle_wait_holder_hurt(uint16_t object);
void attached_obstacle_show(uint16_t object);
void attached_obstacle_fly_off(uint16_t object);
void attached_obstacle_lie_down(uint16_t object);
void attached_obstacle_bounce(uint16_t object);
void attached_obstacle_fall(uint16_t object);
void attached_obstacle_slide(uint16_t object);
void attached_obstacle_sub_steps_fe(uint16_t object);
void attached_obstacle_sub_steps_ff(uint16_t object);
// The floor step of the attached obstacles, after every state routine.
void attached_obstacle_follow_floor(uint16_t object);

void cemetery_obstacle_place(uint16_t object);
void cemetery_obstacle_stamp(uint16_t object);
void cemetery_obstacle_wait_fight_over(uint16_t object);
void cemetery_obstacle_break_open(uint16_t object);
void cemetery_obstacle_food_fall(uint16_t object);
void cemetery_obstacle_sub_steps(uint16_t object);
