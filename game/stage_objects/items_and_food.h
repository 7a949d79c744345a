// Food and items, ROM bank 0x17: the food that lies on the floor, the food
// that scatters and bounces, the pictures of a food or a carried item that
// pop up and vanish, the girl who walks in carrying food, the item carrier
// and the item dropper who walk in carrying an item, and the item that
// lies on the floor until a player takes it.
//
// A player who touches one of them (hittable, with a pickup hit kind) takes
// what it carries: the pickup sets its state 2 and its taken mark and
// clears its flags' hittable bit, unless it stands in state 2 already. The
// lying item is taken by the player's item pickup, which sets its state 3.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

// The bytes these objects use their own way.
namespace food_field {

constexpr uint16_t taken = object::spawn_cleared;     // 1 once a player's pickup took it
constexpr uint16_t flies_from = object::behaviour;    // word, scattered food: the object it flies away from
constexpr uint16_t bounces_left = 0x3C;               // scattered food
constexpr uint16_t fall_acceleration = 0x3E;          // word, scattered food: taken off z_speed each frame
constexpr uint16_t given_item = object::target;       // word, item carrier: its item, 0xFFFF when none

}  // namespace food_field

// The shared steps.
void food_pop_out(uint16_t object);
void carried_item_pop_out(uint16_t object);
void food_settle(uint16_t object);
void food_time_out(uint16_t object);
void item_next_pose_state(uint16_t object);
void item_carrier_stop(uint16_t object);
void item_carrier_walk_off(uint16_t object);
void free_object_now(uint16_t object);
void food_set_hit_kind(uint16_t object);

// The carried-item picture (child type 0x1A).
void carried_item_start(uint16_t object);

// The scattered food (child type 0x0E).
void scattered_food_start(uint16_t object);
void scattered_food_bounce(uint16_t object);
void scattered_food_vanish(uint16_t object);

// The food pop (child type 0x12) and the lying food (object list 1 type
// 0x27).
void food_start(uint16_t object);
void lying_food_start(uint16_t object);

// The girl with food (object list 1 type 0x30).
void girl_with_food_start(uint16_t girl);
void girl_with_food_wait(uint16_t girl);
void girl_with_food_drop(uint16_t girl);
void girl_with_food_turn(uint16_t girl);
void girl_with_food_walk_on(uint16_t girl);
void girl_with_food_walk(uint16_t girl);

// The item carrier (object list 1 type 0x79) and the item dropper (type
// 0x7A).
void item_carrier_start(uint16_t carrier);
void item_carrier_give_item(uint16_t carrier);
void item_carrier_leave(uint16_t carrier);
void item_dropper_start(uint16_t dropper);
void item_dropper_drop_item(uint16_t dropper);
void item_dropper_run_off(uint16_t dropper);

// The lying item (object list 1 type 0x7C).
void item_setup_start(uint16_t item);
