// Stand-in test-mode data in ROM bank 0x2F for the test mode's tests: the
// cursor steps, the hex digit tiles, the text and word tables, and helpers
// that place texts and menus of the tests' own.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/board/board.h"

namespace test_mode_data {
constexpr uint8_t bank = 0x2F;
constexpr uint16_t cursor_steps = 0x6502;     // 0, +3 (down), -3 (up), 0
constexpr uint16_t hex_digits = 0x75AE;       // digit d: tile 0x60 + d
constexpr uint16_t text_table = 0x75BE;       // 24 words
constexpr uint16_t word_table = 0x78F7;       // 57 words
constexpr uint8_t hex_tile(uint8_t digit) { return static_cast<uint8_t>(0x60 + digit); }
// The tile of a text character.
constexpr uint8_t tile(char c) { return static_cast<uint8_t>(c - 0x30); }
// The tile code and the attribute the screen shows at a text cell (its
// code's address; the attribute lies 0x2000 below).
inline uint8_t code_at(uint16_t cell) { return board_read(cell); }
inline uint8_t attribute_at(uint16_t cell) { return board_read(static_cast<uint16_t>(cell - 0x2000)); }

// Places the tables (texts and words all pointing at an empty text at
// 0x6000, with an empty menu) and empty coin slot mode texts of the main
// menu, before game_bench_load_tables.
void place_tables();
// The board's EEPROM all 0 but the factory settings and their sum 0xB0.
void set_factory_eeprom();
// Text n at `address` (bytes up to and including its end byte and menu).
void place_text(int n, uint16_t address, const std::vector<uint8_t>& bytes);
void place_word(int k, uint16_t address, const std::vector<uint8_t>& bytes);
// A menu descriptor after a text: the cursor byte's address and the items
// (marker cell, target).
struct MenuItem {
    uint16_t marker;
    uint8_t target;
};
std::vector<uint8_t> menu(uint16_t cursor_byte, const std::vector<MenuItem>& items);
}  // namespace test_mode_data
