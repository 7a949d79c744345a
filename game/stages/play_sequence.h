// The step programs of the play sequence: each runs one entry of
// game_sequence_table, its base entry plus its step selector, and returns
// that entry's result. The skip steps of game_step 5, 10 and 14.
#pragma once

#include <cstdint>

// Runs entry base + the selector read as a signed 7-bit number (bit 7
// ignored, 0x40-0x7F below the base), as the board does: a selector past
// the program's last step runs its neighbours' steps. An entry outside
// 0-131 stops the run naming the program and the entry.
uint16_t run_step_of_program(const char* program, int32_t base, uint8_t selector);

// By step_phase; the opening, the bonus stages and the ending clear
// hud_active first, every frame.
uint16_t run_player_entry_steps();
uint16_t run_opening_steps();
uint16_t run_stage_1_steps();
uint16_t run_bonus_1_steps();
uint16_t run_stage_2_steps();
uint16_t run_stage_3_steps();
uint16_t run_stage_3_part_2_steps();
uint16_t run_stage_4_steps();
uint16_t run_stage_5_steps();
uint16_t run_stage_6_steps();
uint16_t run_bonus_2_steps();
uint16_t run_stage_7_steps();
uint16_t run_stage_8_steps();
uint16_t run_ending_steps();

// hud_active := 0, the scene of the step being left, game_step + 1; the
// step bytes stay. Return 0.
uint16_t skip_game_step();
// The same after the line-scroll control port is cleared.
uint16_t skip_game_step_line_scroll_off();
