// The operator's test mode: a frame routine that runs one of 23 screens,
// the screen texts (a small byte language printed into the text layer),
// the menus driven by player 1's controls, the settings editors, the
// input and sound tests, the graphics self test and the way out through
// the program's reset. Its data (texts, words, menus, palette blocks) is
// in ROM bank 0x2F, which the frame interrupt selects.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

// Once per frame from the vertical-blank interrupt.
void run_test_mode();

// Interprets a screen text from the cursor with the attribute. value: the
// cursor where the text ended; second: the address after its end byte.
RoutineResult print_test_text(uint16_t cursor, uint16_t text, uint8_t attribute);
// Screen text n (high byte) with attribute 0 and the menu after it; the
// screen's step + 1.
void show_test_text(uint16_t text_word);
// One frame of the current menu. flag: an item of target 32 was chosen;
// value: its index (cursor / 3).
RoutineResult run_test_menu();
// The colour (high byte) into the line of item index (low byte) + 1.
void colour_test_menu_line(uint16_t colour_and_index);
// The colour into the line of a tile address.
void colour_test_line(uint16_t cell, uint8_t colour);
// A setting's byte (value) and whether it is 0 (flag).
RoutineResult read_test_setting(uint16_t address);
// Stores a setting's byte (the EEPROM's with a new sum for 0x5A58-0x5A67).
void write_test_setting(uint16_t address, uint8_t value);
// One cell: tile code in the high byte, attribute in the low byte; returns
// the next cell.
uint16_t write_test_tile(uint16_t cell, uint16_t tile_and_attribute);
void silence_test_sound();
// The editor of a setting with screen text `text`. flag: a value was chosen
// this frame; value: the new value.
RoutineResult edit_test_setting(uint16_t address, uint8_t text);
void show_coinage_page(uint8_t text);

// The screens, by test_screen.
void run_test_main_menu();
void run_self_test_screen();
void run_crosshatch_screen();
void run_colour_pattern_screen();
void run_input_test_screen();
void run_sound_test_a_screen();
void run_sound_test_b_screen();
void run_coin_slot_mode_screen();
void run_settings_display_screen();
void leave_test_mode();
void run_coin_setting_screen();
void run_lives_screen();
void run_difficulty_screen();
void run_attract_sounds_screen();
void run_screen_flip_screen();
void run_coin_counter_screen();
void run_factory_settings_screen();
void run_first_credit_screen();
void run_same_price_coinage_screen();
void run_extra_coins_screen();
void run_after_extra_coinage_screen();
void run_back_to_main_menu();

// The self test (screen 1).
void run_self_test_step();
// value: the running sum with lane `lane`'s 64 read-back banks added.
uint16_t sum_tile_rom_pass(uint8_t lane, uint16_t sum);
void sum_sprite_rom_chip(uint8_t chip);
void check_rom_sum(uint16_t sum);
void print_rom_ok(uint16_t value, uint16_t cell);
void print_rom_bad(uint16_t value, uint16_t cell);
void send_sound_ping();
// 1 when latch 0x1FC7 reads 0x88.
uint8_t probe_sound_latch();
void read_sound_board_sum_1();
void read_sound_board_sum_2();
