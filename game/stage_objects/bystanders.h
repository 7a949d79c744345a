// The bystanders of the stages, object list 1 in ROM bank 0x17; none of
// them fights: the street bystanders (type 0x29) react once the police car
// has stopped and run off; the newsreader (type 0x32) takes six hits before
// he stays down; the caged gorilla (type 0x3C) roars when it comes into
// view and, when hit, strikes for one frame and roars again; the startled
// runner (type 0x3F) calls out once the camera reaches its mark, moves up
// the floor and runs off.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

// The bytes the bystanders use their own way.
namespace bystander_field {

constexpr uint16_t animation_list = object::behaviour;   // word, street bystander: its three animations
constexpr uint16_t mark = 0x3E;                          // word, street bystander: record byte 1 x 16
constexpr uint16_t hits_left = 0x3C;                     // newsreader
constexpr uint16_t idle_counter = object::spawn_cleared; // caged gorilla
constexpr uint16_t roar_pending = 0x44;                  // caged gorilla

}  // namespace bystander_field

void list_1_29_start(uint16_t object);
void list_1_29_react(uint16_t object);
void list_1_29_run_off(uint16_t object);

void newsreader_start(uint16_t object);
void newsreader_take_hit(uint16_t object);
void newsreader_recover(uint16_t object);

void caged_gorilla_start(uint16_t object);
void caged_gorilla_update(uint16_t object);
void caged_gorilla_strike_box(uint16_t object);
void caged_gorilla_rest_box(uint16_t object);
void caged_gorilla_roar(uint16_t object);
void caged_gorilla_back_to_idle(uint16_t object);

void list_1_3f_start(uint16_t object);
void list_1_3f_wait_camera(uint16_t object);
void list_1_3f_call(uint16_t object);
void list_1_3f_leap(uint16_t object);
void list_1_3f_run(uint16_t object);
