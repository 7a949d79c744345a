// Two flying stage objects.
//
// The throwable flyer (object list 1 type 0x7B, ROM bank 0x19) flies in from
// the distance, walks slowly toward the nearest player and stops beside
// him; a player can pick it up and throw it, and it then sweeps across the
// screen hitting the enemies and comes back; after its third throw, or as
// soon as the object that owns it is gone, it flies away.
//
// The chasing flyer (child type 0x18, ROM bank 0x17) spirals out, chases
// the nearest player in four passes, hurting whoever it touches, circles
// and flies off to the left.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

// The bytes the flyers use their own way.
namespace flyer_field {

constexpr uint16_t owner = object::behaviour;    // word, throwable flyer: it leaves once this object is freed
constexpr uint16_t leave_mark = 0x37;            // throwable flyer: 1 once it is to leave
constexpr uint16_t throws_left = 0x3C;           // throwable flyer
constexpr uint16_t carrier = 0x58;               // throwable flyer: not 0 while a player carries it
constexpr uint16_t passes_left = 0x3C;           // chasing flyer
constexpr uint16_t spiral_speed = 0x3D;          // chasing flyer
constexpr uint16_t angle = 0x3E;                 // chasing flyer
constexpr uint16_t spiral_step = 0x3F;           // chasing flyer

}  // namespace flyer_field

// The throwable flyer's states (0xFE the leave steps, 0xFF the arrival)
// and the watch that runs after each of them.
void list_1_7b_start(uint16_t object);
void list_1_7b_arrive(uint16_t object);
void list_1_7b_approach(uint16_t object);
void list_1_7b_pick_up(uint16_t object);
void list_1_7b_throw(uint16_t object);
void list_1_7b_swoop(uint16_t object);
void list_1_7b_swoop_out(uint16_t object);
void list_1_7b_launch(uint16_t object);
void list_1_7b_leave_steps(uint16_t object);
void list_1_7b_watch_owner(uint16_t object);

// The leave steps, by the step byte.
void list_1_7b_leave_start(uint16_t object);
void list_1_7b_leave_rise(uint16_t object);
void list_1_7b_leave_away(uint16_t object);
void list_1_7b_leave_up(uint16_t object);

// The chasing flyer's states and its spiral step.
void child_18_start(uint16_t object);
void child_18_spiral(uint16_t object);
void child_18_spiral_end(uint16_t object);
void child_18_chase(uint16_t object);
void child_18_circle_off(uint16_t object);
void child_18_spiral_step(uint16_t object);
