// The stage cutscenes' step machine: one table of 93 routines in bank 0x12
// (CutsceneStepTable, entry e standing at 0x7700 + 2e) from which each
// cutscene's dispatcher, the sub-lists and the actor walkers index by a
// step, state or action byte; and the step routines of the cutscenes of
// stages 1, 2, 5 and 6 and of bonus stage 2.
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"

namespace cutscene {
constexpr uint16_t table_address = 0x7700;
constexpr uint16_t timer = 0x18E2;                 // big-endian word
constexpr uint16_t saved_slot_1 = 0x18E4;          // palette slot addresses
constexpr uint16_t saved_slot_2 = 0x18E6;
constexpr uint16_t stage_1_actors = 0x18E1;        // three words: the closing scene's actors
constexpr uint16_t stage_1_timer = 0x18E7;         // word
constexpr uint16_t bonus_state_size = 32;
}  // namespace cutscene

// A step routine takes its list's base address; an actor routine its actor.
using CutsceneRoutine = void (*)(uint16_t object);
extern const DispatchTable<CutsceneRoutine> cutscene_step_table;

// Runs the entry at base_entry + the index byte doubled as a signed byte
// (bit 7 of the index plays no part); outside entries 0-92 nothing runs.
// `object` is handed to the routine; step lists pass their base address.
void dispatch_cutscene_entry(uint8_t base_entry, uint8_t index, uint16_t object);
// Adds 1 to a step byte (scene_sequence_step or scene_sub_step).
void advance_cutscene_step(uint16_t step_byte);
// One frame of a timer word's wait: written back less 1; true in the frame
// in which it read 1 (a timer of 0 waits 65536 frames).
bool cutscene_timer_ends(uint16_t timer);
// Clears the 32 bonus_state bytes: the first to 0, each of the others
// taking the byte before it.
void clear_bonus_state();

// The step routines' shared operations.
// scene_timer := frames; and one frame of its wait (true in its last frame).
void set_cutscene_timer(uint16_t frames);
bool cutscene_timer_done();
// Adds 1 to scene_sequence_step.
void next_cutscene_step();
// True while the main loop still has layer clears to make.
bool layer_clears_waiting();
// Fills one layer (or two: `second` nonzero) with the priority ports at
// 63/54 for the fills and back at 19/44 after.
void fill_cutscene_layers(uint16_t first, uint16_t second = 0);
// scene_map := map, then its tile banks.
void set_cutscene_scene_map(uint16_t map);
// The actor of placement `placement`, with `object` as the given object.
uint16_t place_cutscene_actor(uint16_t object, uint8_t placement);
// Whether player n (0-3) has its bit in scene_players.
bool scene_player_present(uint8_t n);

// The dispatchers, one frame each (bank 0x12 selected by the caller).
void run_stage_1_cutscene_steps();
void run_stage_2_cutscene_steps();
void run_stage_5_cutscene_steps();
void run_stage_6_cutscene_steps();
void run_stage_6_closing_cutscene_steps();
void run_bonus_2_cutscene_steps();
void run_stage_7_cutscene_steps();
void run_stage_7_closing_cutscene_steps();
void run_stage_8_cutscene_steps();
void run_stage_8_closing_cutscene_steps();

// Step routines (entries 0-36).
void start_stage_1_closing_timer(uint16_t object);
void place_stage_1_closing_actors(uint16_t object);
void raise_stage_1_closing_actors(uint16_t object);
void wait_stage_1_closing_timer(uint16_t object);
void end_stage_1_closing_scene(uint16_t object);
void blank_screen_for_cutscene(uint16_t object);
void set_up_stage_2_cutscene_screen(uint16_t object);
void continue_cutscene_steps(uint16_t object);
void fill_layer_a_for_cutscene(uint16_t object);
void place_player_cutscene_actors(uint16_t object);
void sway_player_cutscene_actors(uint16_t object);
void end_cutscene_clearing_objects(uint16_t object);
void place_player_child_actors(uint16_t object);
void continue_cutscene_steps_alt(uint16_t object);
void set_up_stage_5_cutscene_screen(uint16_t object);
void restart_line_up_screen(uint16_t object);
void fade_stage_5_cutscene(uint16_t object);
void end_stage_5_cutscene_with_wave(uint16_t object);
void set_up_player_line_up_screen(uint16_t object);
void start_stage_6_cutscene_timer(uint16_t object);
void flash_stage_6_cutscene(uint16_t object);
void end_stage_6_cutscene(uint16_t object);
void blank_screen_with_scene_map(uint16_t object);
void wait_then_set_up_line_up_screen(uint16_t object);
void start_cutscene_timer_192(uint16_t object);
void end_stage_6_closing_with_wave(uint16_t object);
void blank_screen_for_bonus_2_cutscene(uint16_t object);
void set_up_bonus_2_cutscene_screen(uint16_t object);
void start_bonus_2_cutscene_scroll(uint16_t object);
void scroll_bonus_2_cutscene(uint16_t object);
void end_cutscene_after_timer(uint16_t object);
