// The attract and play frames, the attract_table with the routines of the
// attract parts, the set-up steps of a game, the start of a game from the
// joined players and the skip-button check.
#pragma once

#include <cstdint>

#include "game/core/dispatch.h"
#include "game/core/name_entry.h"   // game_sequence_table entries 4 and 129-131

// The frame routines of game_mode 1 and 2 (through game_hooks).
void run_attract_frame(uint16_t argument);
void run_play_frame(uint16_t argument);

// attract_table: 27 routines. Entries 0-5 are the attract parts, each
// running entry (its start + mode_phase); entries 6-26 are their steps.
using AttractRoutine = void (*)();
extern const AttractRoutine attract_table[27];
extern const DispatchTable<AttractRoutine> attract_parts;   // by attract_part: above 26 nothing
extern const DispatchTable<AttractRoutine> attract_steps;   // by start + mode_phase: past 26 stops

void run_attract_phases();
void run_demo_part();
void run_attract_phases_late();
void run_ranking_part();
void run_restart_part();
void run_coin_part();
void next_attract_phase();
void wait_clears_set_tile_banks();
void next_attract_part();
void silence_and_clear_all();
// Returns at once while layer clears are pending.
void set_up_attract_picture();
// The same without waiting for the clears (the coin page).
void set_up_attract_picture_now();

// game_sequence_table entries 0, 1, 5 and 6; each returns nonzero when it
// ended the frame itself.
uint16_t run_game_step_from_setup();
uint16_t run_game_step();
uint16_t step_clear_all();
uint16_t step_fade_palette();

// A new game at the opening with the joined players, or the attract mode.
void start_game_with_joined_players();
// Minimum frames in the high byte of the argument; 1 when a present
// player's attack or jump is newly pressed, else 0.
uint8_t check_skip_buttons(uint16_t argument);
