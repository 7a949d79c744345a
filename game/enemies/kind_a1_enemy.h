// The kind 0xA1 enemy (enemy types 0x3D, 0x33 and 0x32, one kind with three
// behaviour records): it runs on the enemy engine and adds a scripted
// entrance chosen by its spawn variant, seven actions (a quick strike, a
// delayed strike, a recoil strike, a shot throw, a leap attack, a running
// leap and a vanish-and-reappear move), a leaving state and its thrown shot
// (child type 0x19).
//
// One 21-slot state table serves the three types, each from its own base:
// type 0x3D from slot 0, 0x33 from slot 6, 0x32 from slot 12.
#pragma once

#include <cstdint>

// The kind's own bytes besides the engine's.
namespace kind_a1 {

constexpr uint16_t leap_heading = 0x35;
constexpr uint16_t loops = 0x3C;           // animation loops or entrance walking loops left
constexpr uint16_t turn_mark = 0x3D;       // the running leap: not 0 once it may no longer turn
constexpr uint16_t stay_down = 0x43;
constexpr uint16_t floor_cell = 0x47;      // the cell the set-up found

}  // namespace kind_a1

// State 0 by type: set-up with behaviour 0x7900 (type 0x33), 0x7958 (0x32)
// or 0x79B0 (0x3D); then kind_a1_start.
void kind_a1_init(uint16_t enemy);
void kind_a1_init_2(uint16_t enemy);
void kind_a1_init_3(uint16_t enemy);

// Class 1, aimed at the nearest player, retarget counter 16; with a variant
// the entrance (state + 1, flags 4), without it the approach.
void kind_a1_start(uint16_t enemy);

// State 1: the entrance steps 0-28 by the step byte.
void run_kind_a1_entrance(uint16_t enemy);

// The leaving state (steps 0 and 1 are slots 19 and 20 of the state table)
// and its first step (pose 0x95, next step).
void kind_a1_leave(uint16_t enemy);
void kind_a1_set_fall_pose(uint16_t enemy);

// The attack list.
void kind_a1_attack_recover(uint16_t enemy);
void kind_a1_attack_pose(uint16_t enemy);
void kind_a1_attack_mark(uint16_t enemy);
void kind_a1_attack_wait_start(uint16_t enemy);
void kind_a1_attack_strike(uint16_t enemy);

// The throw list.
void kind_a1_throw_start(uint16_t enemy);
void kind_a1_throw_recoil(uint16_t enemy);
void kind_a1_throw_pose(uint16_t enemy);
void kind_a1_throw_shot(uint16_t enemy);

// The leap list.
void kind_a1_leap_start(uint16_t enemy);
void kind_a1_leap_jump(uint16_t enemy);
void kind_a1_leap_hang(uint16_t enemy);
void kind_a1_leap_descend(uint16_t enemy);
void kind_a1_leap_fall(uint16_t enemy);
void kind_a1_leap_run(uint16_t enemy);
void kind_a1_leap_wait_close(uint16_t enemy);
void kind_a1_vanish_at_mark(uint16_t enemy);
void kind_a1_move_hidden(uint16_t enemy);
void kind_a1_reappear(uint16_t enemy);
void kind_a1_leap_recover(uint16_t enemy);

// The running leap's airborne step (the default of its game_hooks entry):
// the fall with the landing into the quick strike, and one turn when it
// leaves [72, 375] in x.
void kind_a1_leap_airborne(uint16_t enemy);

// The same with the turn edges given: a turn when x lies outside
// [`left`, `right`] (the edition widens them by the side columns).
void kind_a1_leap_airborne_between(uint16_t enemy, int32_t left, int32_t right);

// Child type 0x19, state 0: the shot's set-up.
void kind_a1_shot_start(uint16_t shot);
