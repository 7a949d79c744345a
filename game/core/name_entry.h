// The name entry after a game: every player whose score enters the ten best
// sees his place and score and chooses three initials with left and right,
// confirming each with attack or jump, within a time limit, while a parade
// of seven figures crosses the screen. Then the entries go into top_scores.
// Its code and tables are in ROM bank 0x11; its work bytes lie in tile-chip
// RAM 0x3840-0x386F.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// game_sequence_table entry 4 (mode_phase 4): hud_active := 0, then entry
// 129 + game_step (bits 0-6 signed). Returns that entry's result.
uint16_t run_step_program_4();

// Entries 129-131: the three steps, one call a frame; each returns 0.
uint16_t set_up_name_entry_screen();
uint16_t run_name_entry();
uint16_t finish_name_entry();

// The parts of run_name_entry. run_letter_input and insert_name_entries:
// flag 1 when the entry has ended.
void start_name_entry();
RoutineResult run_letter_input();
// One frame of a player's choice: his name_entry_players bytes and his
// name_entry_player_records record.
void enter_player_initials(uint16_t entry, uint16_t record);
RoutineResult insert_name_entries();

// Panel in bits 8-14, picture in bits 0-6, bit 15: attribute 0; the gauge
// pictures' drawing on name_entry_pictures and name_entry_columns.
void draw_name_entry_picture(uint16_t picture_word);
