// The fat goons: the set-ups (state 0) and entrances (state 1) of the
// sixteen enemy types whose code lies in the fat goons' bank, the entrance
// steps that the goons share with them, and the lift, carry and throw of
// type 0x12. Once an entrance ends, the enemy runs the engine's states 2-5.
//
// A state-1 routine runs one step a frame by the step byte; each family's
// steps stand in its type's state table, which the step dispatcher indexes
// at its own offset.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

// The fat goon's own bytes besides the engine's.
namespace fat_goon {

constexpr uint16_t repeat = 0x3C;            // repeat count of the entrance
constexpr uint16_t wanted_ground = object::spawn_cleared;   // +0x3D: the ground byte a descent walks to
constexpr uint16_t walk_angle = 0x3E;        // type 0x2C: angle and speed byte of the walk in
constexpr uint16_t walk_speed = 0x3F;
constexpr uint16_t linked = object::parent;  // word: the prop (type 0x35) or the carried load (type 0x12)
constexpr uint16_t start_cell = object::height_ahead;   // +0x45, type 0x12: the cell byte it started on
constexpr uint16_t cell_ahead = object::cell_under;     // +0x46, type 0x6F: the cell ahead of it
constexpr uint16_t floor_cell = object::cell_ahead;     // +0x47: the cell byte under it (floor bits)
constexpr uint16_t waiting = 0x57;           // type 0x3A: 1 while it waits
constexpr uint16_t carried_mark = object::spawn_cleared;   // +0x3D of the load: 1 while carried

}  // namespace fat_goon

// The fat goons' records in their bank.
namespace fat_goon_record {

constexpr uint8_t bank = 0x15;
constexpr uint16_t setup = 0x764C;           // ObjectSetup of fat_goon_init
constexpr uint16_t plain_setup = 0x77C6;     // ObjectSetup of fat_goon_init_plain
constexpr uint16_t descents = 0x7822;        // 4 bytes a variant: next step, ground byte, repeat, -
constexpr uint16_t walk_ins = 0x78C0;        // 4 bytes a variant: repeat, timer, angle, speed
constexpr uint16_t jump_outs = 0x78EE;       // 4 bytes a variant: start x, x speed
constexpr uint16_t prop_spawn = 0x78E6;      // SpawnRecord of the prop of type 0x35
constexpr uint16_t load_spawn = 0x78AC;      // SpawnRecord of the load of type 0x12

constexpr uint16_t behaviour = 0x75E8;       // fat_goon_init
constexpr uint16_t behaviour_walk_in = 0x76B2;   // types 0x2C, 0x6F, 0x7A
constexpr uint16_t behaviour_7b = 0x765A;    // types 0x70, 0x7B
constexpr uint16_t behaviour_66 = 0x770A;
constexpr uint16_t behaviour_0f = 0x7762;

}  // namespace fat_goon_record

// Set-ups: the ObjectSetup 0x764C (or 0x77C6 for the plain one), facing
// left, class 2, aimed at the nearest player, retarget counter 16; the first
// also takes the behaviour 0x75E8. The variant's vitality: 8 when a variant
// was placed.
void fat_goon_init(uint16_t object);
void fat_goon_init_plain(uint16_t object);
void fat_goon_variant_vitality(uint16_t object);

// The set-ups of the types without an entrance (0x0E, 0x7B, 0x66, 0x7A,
// 0x0F): set up, the variant's vitality, variant 0, state 2.
void fat_goon_0e_init(uint16_t object);
void fat_goon_7b_init(uint16_t object);
void fat_goon_66_init(uint16_t object);
void fat_goon_66_init_2(uint16_t object);
void fat_goon_66_init_3(uint16_t object);

// Entrance steps that the goons share.
void fat_goon_entrance_end(uint16_t object);          // after the timer: hittable, still, state + 1
void fat_goon_entrance_wait_repeat(uint16_t object);  // after the repeat: pose 0xB1
void fat_goon_entrance_stand(uint16_t object);        // at the animation's end: pose 0x91, repeat 1
void fat_goon_entrance_show(uint16_t object);         // status 0x80, facing byte 0x10
void fat_goon_walk_up(uint16_t object);               // after the repeat: y speed -0x100
void goon_set_floor_bits(uint16_t object);            // on the first open cell: its floor bits
void goon_set_direction(uint16_t object);             // the same on an open cell of height 0 only
void wait_turning_to_target(uint16_t object);         // after the timer: state + 1; turns every 8th frame
void fat_goon_turn_to_player(uint16_t object);        // after the timer: off toward the nearest player, state 2
void fat_goon_charge_start(uint16_t object);          // pose 0x90, 0x200 along the heading
void goon_jump_from_below(uint16_t object);           // rises with the scroll, then jumps out sideways
void goon_drop_land(uint16_t object);                 // falls; on landing hittable, state 2

// Type 0x2C: walks in along the walk-in record of its variant.
void fat_goon_2c_init(uint16_t object);
void fat_goon_2c_states(uint16_t object);
void fat_goon_2c_walk_in(uint16_t object);

// Type 0x35: jumps out from behind the prop it spawns.
void fat_goon_jump_out_start(uint16_t object);
void fat_goon_35_states(uint16_t object);
void fat_goon_jump_out_rise(uint16_t object);
void fat_goon_jump_out_land(uint16_t object);

// Type 0x13: descends from above and walks to the floor its descent record
// names.
void fat_goon_descent_init(uint16_t object);
void run_fat_goon_descent(uint16_t object);
void fat_goon_descend_start(uint16_t object);
void fat_goon_descent_land(uint16_t object);
void fat_goon_descent_walk_diagonal(uint16_t object);
void fat_goon_walk_to_floor_code(uint16_t object);
void fat_goon_descent_walk_right(uint16_t object);
void fat_goon_descent_stop_x(uint16_t object);
void fat_goon_descend_again(uint16_t object);
void fat_goon_descent_step_back(uint16_t object);

// Type 0x3A: waits, hittable, until it is near or hit.
void fat_goon_descent_init_2(uint16_t object);
void fat_goon_descent_leave_check(uint16_t object);

// Types 0x36 and 0x38: the entrance programs A and B.
void fat_goon_entrance(uint16_t object);
void fat_goon_states_copy_1(uint16_t object);
void fat_goon_entrance_choose(uint16_t object);
void fat_goon_states_copy_2(uint16_t object);

// Type 0x2D: comes from the back.
void fat_goon_from_back_init(uint16_t object);
void fat_goon_states_copy_3(uint16_t object);
void fat_goon_from_back(uint16_t object);
void fat_goon_from_back_land(uint16_t object);

// Type 0x28: charges in for the frames its variant gives.
void fat_goon_wait_from_variant(uint16_t object);
void fat_goon_states_copy_4(uint16_t object);

// Type 0x6F: walks in with the upward scroll and jumps up onto the floor.
void fat_goon_jump_in(uint16_t object);
void fat_goon_jump_in_states(uint16_t object);
void fat_goon_jump_in_rise(uint16_t object);

// Type 0x70: rises from below.
void fat_goon_from_below(uint16_t object);
void fat_goon_from_below_land(uint16_t object);

// Type 0x12: lifts a load, carries it toward the players and throws it;
// it never leaves the kind of floor it started on.
void fat_goon_12_init(uint16_t object);
void fat_goon_12_states(uint16_t object);
void fat_goon_12_lift(uint16_t object);
void fat_goon_12_carry(uint16_t object);
void fat_goon_12_throw_release(uint16_t object);
