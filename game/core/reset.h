// The program's reset: the board's chips set up, the RAM tests, the video
// memories cleared, the factory settings with the service switch held, the
// power-on self test, the settings, the rings and the endless main loop that
// executes main commands and refreshes the HUD. Also the game-state clears
// that the sequencing uses when a game starts or a scene changes.
#pragma once

#include <cstdint>

// The reset routine: never returns. A failed self-test line starts it again
// from its first step after the test screen (one frame later).
[[noreturn]] void reset_and_main_loop();

// The test screen: RAM, palette, EEPROM sum, ROM sums and sound board lines.
// Returns 1 when a line failed (the reset then starts again), else 0.
uint8_t power_on_self_test();

// Tests count big-endian words from start with the patterns 0xFFFF, 0xAAAA,
// 0x5555, 0x0000: 0 when all read back, 3 at the first mismatch.
uint16_t test_word_ram(uint16_t count, uint16_t start);
// Tests count bytes at start, start + 2, ...: 0xAB00 when all read back,
// else (pattern << 8) | 3.
uint16_t test_byte_ram(uint16_t count, uint16_t start);
// OK (code 0) or BAD in colour 0x40 (code nonzero) at a test line; ORs the
// code into power_on_failure_flag. Returns ((last character - 0x30) << 8) | code.
uint16_t print_test_result(uint16_t address, uint8_t code);
void set_test_text_colours();
// Sets the self test's sum word to the expected sum of the chip whose last
// bank is selected when called with (0x6000, 0x2000); adds nothing itself.
void rom_sum_range(uint16_t start, uint16_t length);

// The game-state clears.
void clear_game_state();
void clear_game_state_keep_players();
void clear_scene_state();
void reset_display_state();
