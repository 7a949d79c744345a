/*
 * Lays out test-mode tables in the ROM bank and fills the EEPROM. Every text and word entry first
 * points at one shared empty text; the placing helpers then redirect single entries, so
 * place_tables must run before them or it would undo their work.
 */
#include "tests/kit/test_mode_data.h"

#include "runtime/board/board.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/game_bench.h"

namespace test_mode_data {

constexpr uint16_t empty_text = 0x6000;

static void place_word_at(uint16_t table, int index, uint16_t value)
{
    place_banked(bank, static_cast<uint16_t>(table + 2 * index),
                 {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

void place_tables()
{
    // 0xC0 ends the text, and the 0 after it is the menu's length, so the menu has no items.
    place_banked(bank, empty_text, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00});
    place_banked(bank, 0x7B52, {0xC0});   // the coin slot mode texts of the main menu
    place_banked(bank, 0x7B5A, {0xC0});
    place_banked(bank, cursor_steps, {0x00, 0x03, 0xFD, 0x00});
    std::vector<uint8_t> digits;
    for (uint8_t d = 0; d < 16; ++d) digits.push_back(hex_tile(d));
    place_banked_bytes(bank, hex_digits, digits);
    for (int n = 0; n < 24; ++n) place_word_at(text_table, n, empty_text);
    for (int k = 0; k < 57; ++k) place_word_at(word_table, k, empty_text);
}

void set_factory_eeprom()
{
    for (int i = 0; i < 128; ++i) board.eeprom[i] = 0;
    for (size_t i = 0; i < boot_data::factory_settings.size(); ++i) board.eeprom[104 + i] = boot_data::factory_settings[i];
    // The sum byte is written last, over the cleared area and the settings copied from byte 104
    // on.
    board.eeprom[127] = 0xB0;
}

void place_text(int n, uint16_t address, const std::vector<uint8_t>& bytes)
{
    place_banked_bytes(bank, address, bytes);
    place_word_at(text_table, n, address);
}

void place_word(int k, uint16_t address, const std::vector<uint8_t>& bytes)
{
    place_banked_bytes(bank, address, bytes);
    place_word_at(word_table, k, address);
}

// The first byte counts the item bytes, three for each item: two items give 6 and a descriptor of
// 9 bytes. At most 85 items fit that count.
std::vector<uint8_t> menu(uint16_t cursor_byte, const std::vector<MenuItem>& items)
{
    std::vector<uint8_t> out = {static_cast<uint8_t>(3 * items.size()), static_cast<uint8_t>(cursor_byte >> 8),
                                static_cast<uint8_t>(cursor_byte)};
    for (const MenuItem& item : items)
        out.insert(out.end(), {static_cast<uint8_t>(item.marker >> 8), static_cast<uint8_t>(item.marker), item.target});
    return out;
}

}  // namespace test_mode_data
