// The final robot of stage 8 (enemy type 0x6C): its entrance, its walk in
// three forms, the last of which wears down in three damage stages (five
// phases numbered form + stage), its attacks and the parts it throws, its
// hits, the end of each phase and its removal. Its data lies in bank 0x1D.
//
// Its state byte selects a row of one table from 0xFA (-6) to 0x3B. Program
// states run the row at their base + the program step (+0x28), so a
// program is a run of consecutive rows stepped on by the program step.
//
// The bank-0x1D behaviour-table objects (its parts, shots and held part)
// take their boxes and places through grist_robot_set_hit_box and
// grist_robot_place_part.
#pragma once

#include <cstdint>

#include "game/core/routine.h"
#include "game/objects/game_object.h"

// The robot's own bytes.
namespace grist_robot {

constexpr uint16_t program_step = object::action;   // step within the program state
constexpr uint16_t wait_timer = object::step;       // frames to wait within a step
constexpr uint16_t retarget_counter = 0x2A;         // 64 when a target is taken
constexpr uint16_t target = 0x2B;                   // word: the player it goes for
constexpr uint16_t wanted_heading = 0x2D;           // the way it wants to walk
constexpr uint16_t target_heading = 0x2E;           // the way to the target; decides the facing
constexpr uint16_t vitality_mark = 0x2F;            // vitality at the last attack choice or phase start
constexpr uint16_t form = object::variant;          // 0, 1, 2
constexpr uint16_t walk_heading = 0x31;             // the way it walks
constexpr uint16_t damage_stage = 0x34;             // 0, 1, 2 (form 2 only)
constexpr uint16_t second_attack = 0x35;            // which of a form's two attacks runs
constexpr uint16_t final_object = 0x38;             // word: the object it leaves at the end
constexpr uint16_t shot_counter = 0x3B;             // word, + 1 a frame
constexpr uint16_t shot_number = 0x3D;              // shots made in one shot program
constexpr uint16_t volley_counter = 0x3E;           // word, + 1 a frame
constexpr uint16_t volley_count = 0x40;             // shots made in one volley
constexpr uint16_t held_part_counter = 0x41;        // word, + 1 a frame; its low byte is the class byte
constexpr uint16_t holding = 0x43;                  // 1 while it holds a part out
constexpr uint16_t held_part = 0x44;                // word: the part it holds
constexpr uint16_t final_walk_limit = 0x46;         // word: frames left of the final walk

// Bytes of the objects it makes.
constexpr uint16_t part_link = 0x29;                // word: the held part's robot; part 7's final object
constexpr uint16_t shot_frames = 0x29;              // a volley shot's byte, 16 from the robot
constexpr uint16_t final_object_part = 0x2A;        // word of the final object: part 7

constexpr uint8_t type = 0x6C;
constexpr uint8_t final_object_type = 0xE7;         // object list 1 type 0x67, bit 7 set

}  // namespace grist_robot

// The type entry (the record and its state byte).
void grist_robot_update(uint16_t robot, uint8_t state);

// ---- Shared with the bank-0x1D objects --------------------------------------

// The HitBox named by entry `argument` >> 8 of grist_robot_hit_boxes, copied
// into damage, hit kind and the box bytes of `object`. Returns the address
// after the record.
uint16_t grist_robot_set_hit_box(uint16_t object, uint16_t argument);

// `part` placed by the part record (object_1d_parts) of number `word` >> 8
// (8 x number taken as a signed byte) beside `robot`: x, y, z from the
// robot's plus the record's offsets, type, kind and animation from it. Bit
// 15 of `word` mirrors it: x - offset and facing 0x40.
void grist_robot_place_part(uint16_t robot, uint16_t part, uint16_t word);

// ---- Walking and choosing ----------------------------------------------------

// kind := the entry's high byte, animation := its low byte | 0x80, for the
// animation number `argument` >> 8 (a 7-bit signed index). Returns kind x
// 256 + that animation byte.
uint16_t grist_robot_set_animation(uint16_t robot, uint16_t argument);

void grist_robot_clear_counters(uint16_t robot);
void grist_robot_back_to_walk(uint16_t robot);
// Returns false when no player was left (the robot then waits in state 0x0D).
bool grist_robot_retarget(uint16_t robot);
void grist_robot_no_players(uint16_t robot);
void grist_robot_aim(uint16_t robot);
void grist_robot_walk(uint16_t robot);
void grist_robot_turn_and_walk(uint16_t robot);
void grist_robot_wall_test(uint16_t robot);

// The tests of the attack choice.
bool grist_robot_within_x(uint16_t robot);
bool grist_robot_within_y_ahead(uint16_t robot);
bool grist_robot_faces_target(uint16_t robot);
bool grist_robot_on_screen(uint16_t robot);
bool grist_robot_shot_time(uint16_t robot);

// The attack choices of the forms; each returns whether it started an
// attack.
bool grist_robot_second_attack(uint16_t robot);
bool grist_robot_form_1_decide(uint16_t robot);
bool grist_robot_held_part(uint16_t robot);

// The walks (states 1, 2, 3-5) and the wait with no player (state 0x0D).
void grist_robot_walk_form_0(uint16_t robot);
void grist_robot_walk_form_1(uint16_t robot);
void grist_robot_walk_form_2(uint16_t robot);
void grist_robot_wait_for_players(uint16_t robot);

// The entrance's steps (rows 0x27-0x2E).
void grist_robot_enter_place(uint16_t robot);
void grist_robot_enter_wait_scene(uint16_t robot);
void grist_robot_enter_show(uint16_t robot);
void grist_robot_enter_lift(uint16_t robot);
void grist_robot_enter_spawn_follower(uint16_t robot);
void grist_robot_enter_part(uint16_t robot);
void grist_robot_enter_signal(uint16_t robot);
void grist_robot_enter_finish(uint16_t robot);

// ---- Attacks and parts -------------------------------------------------------

// Starts the attack of the form with second-attack choice `choice`.
void grist_robot_quick_attack(uint16_t robot, uint8_t choice);
void grist_robot_start_shot(uint16_t robot);
void grist_robot_slow_down(uint16_t robot);

// An object-list-1 record with the part placed: airborne (flags 0x88) with
// z speed 0x0500 for the throws, flags 0x80 and no z speed for the drop.
// flag: made; second: the record (not to be written when not made).
RoutineResult grist_robot_throw_part(uint16_t robot, uint16_t word);
RoutineResult grist_robot_throw_part_up(uint16_t robot, uint16_t word);
RoutineResult grist_robot_drop_part(uint16_t robot, uint16_t word);

void grist_robot_attack_windup(uint16_t robot);
void grist_robot_attack_box(uint16_t robot);
void grist_robot_volley_shot(uint16_t robot);
void grist_robot_volley(uint16_t robot);
void grist_robot_volley_end(uint16_t robot);
void grist_robot_slow_step(uint16_t robot);
void grist_robot_held_part_start(uint16_t robot);
void grist_robot_held_part_swing(uint16_t robot);
void grist_robot_take_part(uint16_t robot);
void grist_robot_hold_part(uint16_t robot);
void grist_robot_shot_aim(uint16_t robot);
void grist_robot_shot(uint16_t robot);
void grist_robot_shot_recover(uint16_t robot);
void grist_robot_shot_end(uint16_t robot);

// ---- Hits, phase ends and removal --------------------------------------------

void grist_robot_hit(uint16_t robot);
void grist_robot_hurt_start(uint16_t robot);
void grist_robot_hurt_wait(uint16_t robot);
void grist_robot_break_start(uint16_t robot);
void grist_robot_break_shake_end(uint16_t robot);
void grist_robot_break_form_0(uint16_t robot);
void grist_robot_break_form_1(uint16_t robot);
void grist_robot_fall_then_wait(uint16_t robot);
void grist_robot_break_signal(uint16_t robot);
void grist_robot_next_form(uint16_t robot);
void grist_robot_refill(uint16_t robot);
void grist_robot_damage_start(uint16_t robot);
void grist_robot_lose_parts_2(uint16_t robot);
void grist_robot_lose_parts_3(uint16_t robot);
void grist_robot_final_start(uint16_t robot);
void grist_robot_final_walk(uint16_t robot);
void grist_robot_final_release_part(uint16_t robot);
void grist_robot_final_remove(uint16_t robot);
