// The objects around the final fight's robot (routines of ROM bank 0x1D):
// one table of small per-frame behaviours, each moving its object on to the
// next entry when its condition holds. A kind is an entry point into the
// table; the object's state (bit 7 ignored, signed 7 bits) is its offset
// from there.
//   child 0x21 (entry 0)    waits for the scene's end, makes the part that
//                           blanks a block of layer B, and goes with it;
//   list-1 0x64 (4)         flies off up and to the left, shrinking;
//   list-1 0x65, 0x66 (6)   bounces three times, blinks and goes;
//   list-1 0x67 (10)        the closing scene's actor: drops in beside its
//                           partner, walks about and ends the game step;
//   child 0x26 (27)         falls, waits, flashes the screen, strikes;
//   child 0x25 (31)         flies, hittable after a delay, bursts;
//   list-1 0x62 (33)        the target that ends the fight and wakes its
//                           partner;
//   enemy 0x6A              the piece the robot holds (a routine of its own).
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"

// The kinds' own bytes.
namespace behaviour_field {

constexpr uint16_t count = 0x28;          // byte count-down of the flying and bouncing entries
constexpr uint16_t part = 0x28;           // word: the part made by behaviour_wait_scene_over
constexpr uint16_t pose_count = 0x29;     // byte count-down of most timed entries
constexpr uint16_t woken = 0x29;          // word: the partner that behaviour_advance_partner_at_end wakes
constexpr uint16_t parent = 0x29;         // word: enemy 0x6A's parent, the robot
constexpr uint16_t partner = 0x2A;        // word: list-1 0x67's partner
constexpr uint16_t target_count = 0x2B;   // byte count-down of the target's entries
constexpr uint16_t dropped_in = 0x3A;     // raised by the partner's drop
constexpr uint16_t holds_piece = 0x43;    // of the robot: nonzero while it holds its piece
constexpr uint16_t striker_bits = 0x5B;   // of the object that struck

}  // namespace behaviour_field

// One behaviour: the object and the walker's value (its state byte).
using BehaviourPrimitive = void (*)(uint16_t object, uint8_t value);

// The 39 entries (0-38); an index outside them runs nothing.
extern const DispatchTable<BehaviourPrimitive> behaviour_table;

// The type routines of the seven kinds (the object and its state byte):
// pre-step, the entry, post-step.
void child_21_update(uint16_t object, uint8_t state);
void list_1_64_update(uint16_t object, uint8_t state);
void list_1_65_update(uint16_t object, uint8_t state);
void list_1_67_update(uint16_t object, uint8_t state);
void child_26_update(uint16_t object, uint8_t state);
void child_25_update(uint16_t object, uint8_t state);
void list_1_62_update(uint16_t object, uint8_t state);

// Enemy type 0x6A: kept 48 pixels in front of its parent while the parent
// holds it, freed when it lets go.
void enemy_6a_follow_parent(uint16_t object, uint8_t state);

// The height step: z speed - 96, the height moved by it; true (and height
// 0) once the height is 0 or below.
bool behaviour_move_height(uint16_t object);

// The burst: stopped, not hittable, the burst pose, state 0xFF (the entry
// before the kind's entry point).
void behaviour_burst(uint16_t object);

// The behaviours.
void behaviour_appear(uint16_t object);
void behaviour_wait_scene_over(uint16_t object);
void behaviour_blank_layer_on_mark(uint16_t object);
void behaviour_free_with_part(uint16_t object);
void behaviour_launch(uint16_t object);
void behaviour_shrink_out(uint16_t object);
void behaviour_bounce(uint16_t object);
void behaviour_blink_out(uint16_t object);
void behaviour_idle(uint16_t object);
void behaviour_appear_at_partner(uint16_t object);
void behaviour_drop_on_partner(uint16_t object);
void behaviour_settle_bounce(uint16_t object);
void behaviour_stop_and_pose(uint16_t object);
void behaviour_pose_89_after_count(uint16_t object);
void behaviour_pose_87_after_count(uint16_t object);
void behaviour_walk_off_after_count(uint16_t object);
void behaviour_stop_with_sound(uint16_t object);
void behaviour_walk_to_partner(uint16_t object);
void behaviour_end_scene_after_count(uint16_t object, uint8_t value);
void behaviour_fall_and_land(uint16_t object);
void behaviour_wait_then_flash(uint16_t object);
void behaviour_hit_box_on_mark(uint16_t object);
void behaviour_arm_after_count(uint16_t object);
void behaviour_burst_when_hit(uint16_t object);
void behaviour_become_target(uint16_t object);
void behaviour_wait_strike(uint16_t object);
void behaviour_end_fight(uint16_t object, uint8_t value);
void behaviour_advance_partner_at_end(uint16_t object);
void behaviour_save_scene_marks(uint16_t object);
