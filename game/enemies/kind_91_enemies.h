// The kind 0x91 family (ROM bank 0x18): the walking enemy of type 0x10
// with its entrance and actions 0x1A, 0x1D and 0x21; the dangling creature
// of type 0x11 that drops on a player who comes near; the appearance point
// of list-1 type 0x18; and the step back of action 0x35. They share one
// table of step routines.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace kind_91 {

constexpr uint16_t stay_down = 0x43;                 // type 0x10: 1, a beaten enemy blinks out
constexpr uint16_t home = object::behaviour;         // type 0x11: word, the world x of its placement
constexpr uint16_t drop_offset = 0x3E;               // type 0x11: signed word
constexpr uint16_t placement_byte = object::spawn_cleared;   // type 0x11
constexpr uint16_t direction = 0x3E;                 // type 0x18: towards its partner
constexpr uint16_t partner = object::parent;         // type 0x18: word
constexpr uint16_t hanging_mark = 0x57;

}  // namespace kind_91

// Enemy type 0x10.
void kind_91_start(uint16_t object);
void run_kind_91_main(uint16_t object);
void kind_91_pace_start(uint16_t object);
void kind_91_shout_end(uint16_t object);
void kind_91_after_shout(uint16_t object);
void kind_91_end_or_next_state(uint16_t object);
// Action 0x1A.
void kind_91_mark_frame(uint16_t object);
void kind_91_hop_back(uint16_t object);
void kind_91_back_off(uint16_t object);
void kind_91_retreat_end(uint16_t object);
// Action 0x1D.
void kind_91_set_pose_93(uint16_t object);
void kind_91_approach_step(uint16_t object);
void kind_91_stop_and_shout(uint16_t object);
void kind_91_act_end(uint16_t object);
// Action 0x21; kind_91_land is the landing both its air steps end with.
void kind_91_jump_start(uint16_t object);
void kind_91_jump_arc(uint16_t object);
void kind_91_fall(uint16_t object);
void kind_91_land(uint16_t object);
void kind_91_turn_around(uint16_t object);
void kind_91_wait_then_resume(uint16_t object);
// Action 0x35's first step.
void kind_91_walk_start(uint16_t object);

// Enemy type 0x11.
void kind_91_place(uint16_t object);
void kind_91_choose_entry(uint16_t object);
void kind_91_drop_when_near(uint16_t object);
void kind_91_touch_down(uint16_t object);
void kind_91_hop_start(uint16_t object);
void kind_91_rise_end(uint16_t object);
void run_kind_91_steps(uint16_t object);
void kind_91_hit_stop(uint16_t object);
void kind_91_flicker(uint16_t object);
void kind_91_drop_land(uint16_t object);

// List-1 type 0x18.
void kind_91_appearance_start(uint16_t object);
void kind_91_appearance_rise(uint16_t object);
void kind_91_appearance_pose_87(uint16_t object);
void kind_91_appearance_aim(uint16_t object);
void kind_91_appearance_wait(uint16_t object);
void kind_91_appearance_pose_99(uint16_t object);
void kind_91_appearance_move(uint16_t object);
void kind_91_appearance_stop(uint16_t object);
void kind_91_appearance_slow(uint16_t object);
void kind_91_appearance_pose_94(uint16_t object);
void kind_91_appearance_drift(uint16_t object);
