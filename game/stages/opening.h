// The opening story (game step 1, bank 0x13): six steps between the
// players' entry and stage 1. A first picture with two placed figures; a
// picture in which four figures walk left, three others turn in arcs, one
// falls and one vanishes; a second picture; a vertical scroll of layer A; a
// horizontal pan of layer B; and a last picture in which one figure blinks
// before the game goes on. An attack or jump press of a playing player
// skips forward in steps 1, 2, 3 and 5.
//
// Every routine is an entry of opening_routine_table. The step routines
// never move scene_sequence_step themselves (but for the press in step 3):
// they raise the advance flag, which opening_sequence turns into the next
// step at the end of the frame. A figure routine takes the object it is run
// on and returns the object it worked on (a placing routine works on the
// object its record names); the figure walk goes on from there.
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"
#include "game/objects/game_object.h"

// The figures' own use of the object record.
namespace opening_field {

constexpr uint16_t actor_state = object::type;   // the figure's index into its list
constexpr uint16_t countdown = object::action;
constexpr uint16_t angle = object::step;

}  // namespace opening_field

using OpeningRoutine = uint16_t (*)(uint16_t object);

// The 57 entries (0-56): main steps 0-5; the sub-lists of steps 3 (6-8),
// 4 (9-10) and 5 (11-21); the player-slot figures (22-25 and their lists
// 26-34); the enemy-slot figures 1-3 (35-37 and their lists 38-50); the
// figure of enemy slot 0 (51-54) and of child slot 0 (55-56).
extern const DispatchTable<OpeningRoutine> opening_routine_table;

// Runs the entry `index` places after (or, index doubled as a signed byte,
// before) entry `base`; an entry outside the table runs nothing and the
// object is handed back unchanged.
uint16_t run_opening_list(int32_t base, uint8_t index, uint16_t object);

// One frame of the opening (bank 0x13 selected): the main step's routine,
// then the advance flag. Over when it returns with step_busy 0.
void opening_sequence();

// Fills the object that the OpeningPlacement at `placement` (bank 0x13)
// names: flags 0x80, animation flags 0x80, kind, pose | 0x80, x, y and z;
// nothing else. Returns that object.
uint16_t place_opening_actor(uint16_t placement);

// Main steps (entries 0-5).
uint16_t opening_first_picture(uint16_t object);
uint16_t opening_figures_step(uint16_t object);
uint16_t opening_second_picture(uint16_t object);
uint16_t opening_scroll_step(uint16_t object);
uint16_t opening_pan_step(uint16_t object);
uint16_t opening_last_picture(uint16_t object);

// Step 3's sub-steps (entries 6-8).
uint16_t opening_start_scroll(uint16_t object);
uint16_t opening_scroll_slowing(uint16_t object);
uint16_t opening_scroll_speeding(uint16_t object);
// Step 4's sub-steps (entries 9-10).
uint16_t opening_pan_layer_b(uint16_t object);
uint16_t opening_wait_last_picture(uint16_t object);
// Step 5's sub-steps (entries 11-21).
uint16_t opening_blink_begin(uint16_t object);
uint16_t opening_blink_sounds(uint16_t object);
uint16_t opening_blink_off(uint16_t object);
uint16_t opening_blink_on(uint16_t object);
uint16_t opening_last_wait(uint16_t object);

// The figures of step 1: each slot's routine (entries 22-25, 35-37) and
// the states of its list.
uint16_t opening_player_0_figure(uint16_t object);
uint16_t opening_player_1_figure(uint16_t object);
uint16_t opening_player_2_figure(uint16_t object);
uint16_t opening_player_3_figure(uint16_t object);
uint16_t opening_enemy_1_figure(uint16_t object);
uint16_t opening_enemy_2_figure(uint16_t object);
uint16_t opening_enemy_3_figure(uint16_t object);
uint16_t opening_figure_rest(uint16_t object);
uint16_t opening_player_0_walks_in(uint16_t object);
uint16_t opening_player_1_walks_in(uint16_t object);
uint16_t opening_player_1_stops(uint16_t object);
uint16_t opening_player_2_walks_in(uint16_t object);
uint16_t opening_player_3_walks_in(uint16_t object);
uint16_t opening_enemy_1_runs_in(uint16_t object);
uint16_t opening_enemy_1_stops(uint16_t object);
uint16_t opening_enemy_1_drops(uint16_t object);
uint16_t opening_circle_64(uint16_t object);
uint16_t opening_enemy_2_appears(uint16_t object);
uint16_t opening_enemy_3_appears(uint16_t object);
uint16_t opening_enemy_turns(uint16_t object);
uint16_t opening_circle_32(uint16_t object);
uint16_t opening_enemy_0_appears(uint16_t object);
uint16_t opening_enemy_0_holds(uint16_t object);
uint16_t opening_enemy_0_vanishes(uint16_t object);
uint16_t opening_dropped_falls(uint16_t object);
uint16_t opening_dropped_ends(uint16_t object);
