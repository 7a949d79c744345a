// Small stage objects of object list 1 and of the child objects, each a
// short state machine: things struck three times (list-1 0x6B, and 0x78,
// which releases an object each time), spawners (0x77, 0x5D, 0x6E), a
// pair that jumps together (0x3E), a rider of the rise scroll (0x70), a
// shrinking piece (child 0x27), a releaser that follows a list (0x7D),
// still props (0x6F, 0x3D), a timed picture (child 0x1C) and a small
// falling piece (child 0x16). Their records are read in the bank the
// object walker selected for their type.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

// The bytes these kinds give a meaning.
namespace small_object {

constexpr uint16_t count = 0x3C;             // hits left, or a pause
constexpr uint16_t flag = 0x3D;              // 0x78: the released object lives; 0x7D: the list ended
constexpr uint16_t mark = 0x3E;              // word: the x below which it is freed
constexpr uint16_t release_list = object::behaviour;   // word (0x7D): the next entry of its release list
constexpr uint16_t release_record = object::target;   // word (0x7D): the SpawnRecord of its releases
constexpr uint16_t life = 0x2F;              // child 0x1C: frames left

}  // namespace small_object

// Shared by several kinds.
// Timer; at its end flags 0xC0 (shown and hittable again) and state 1.
void list_1_6b_wait_then_show(uint16_t object);
// flags ^= 0x84 each frame (it blinks); timer; at its end freed.
void blink_then_free(uint16_t object);
// State 2 once the animation has ended.
void enemy_24_finish_animation(uint16_t object);
// Freed once x (unsigned) is below the mark word +0x3E (the edition's hook
// stands for it).
void free_left_of_mark(uint16_t object);

void list_1_6b_start(uint16_t object);
void list_1_6b_wait_hit(uint16_t object);
void list_1_6b_after_hit(uint16_t object);

void list_1_78_start(uint16_t object);
void list_1_78_wait_hit(uint16_t object);
void list_1_78_spawn(uint16_t object);
void list_1_78_wait_spawned(uint16_t object);

void list_1_77_start(uint16_t object);
void list_1_77_spawn(uint16_t object);

void list_1_3e_start(uint16_t object);
void list_1_3e_wait_partner(uint16_t object);
void list_1_3e_jump(uint16_t object);
void list_1_3e_strike(uint16_t object);
void list_1_3e_wait(uint16_t object);

void list_1_70_start(uint16_t object);
void list_1_70_ride(uint16_t object);

void child_27_start(uint16_t object);
void child_27_shrink(uint16_t object);

void list_1_7d_start(uint16_t object);
void list_1_7d_wait_camera(uint16_t object);
void list_1_7d_release(uint16_t object);
void list_1_7d_after_release(uint16_t object);
void list_1_7d_pause(uint16_t object);

void list_1_5d_start(uint16_t object);
void list_1_5d_spawn(uint16_t object);

void list_1_6e_start(uint16_t object);
void list_1_6e_free_at_left(uint16_t object);

void list_1_6f_start(uint16_t object);

void list_1_3d_start(uint16_t object);

// Child type 0x1C, the whole type: the state byte is not used.
void timed_effect_update(uint16_t object, uint8_t state);

// Child type 0x16, the whole type: the state routine, enter_held_state,
// then release_offscreen.
void child_16_update(uint16_t object, uint8_t state);
void child_16_start(uint16_t object);
void child_16_fall(uint16_t object);
void child_16_vanish(uint16_t object);
void child_16_stop(uint16_t object);
