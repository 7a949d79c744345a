/*
 * Turns texts and numbers into tile cells. The text routines share one walk over a small byte
 * format and differ in what they draw per character, while the number routines fill a fixed count
 * of cells; both end in set_tile_cell, which writes to the board. print_game_text looks a text up
 * by number, selects its ROM bank and puts the previous bank back. The other text routines read
 * from the bank already selected, so their caller must choose it first.
 */
#include "game/core/text.h"

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"

constexpr uint8_t text_end_of_line = '/';
constexpr uint8_t text_end = '#';
constexpr uint8_t blank_tile = 0x10;

void set_tile_cell(uint16_t code_address, uint8_t code, uint8_t attribute)
{
    board_write(code_address, code);
    board_write(static_cast<uint16_t>(code_address - 0x2000), attribute);
}

// Walks a text: an address word, then characters to consecutive cells, "/"
// for the next line's address word, "#" for the end. Each character's cells
// are written by `draw` (the character, the cell address); `cell_step` is
// how far the cell address moves per character.
template <typename Draw>
static RoutineResult walk_text(uint16_t text, uint16_t cell_step, Draw draw)
{
    uint16_t cell = data_word_at(text);
    text = static_cast<uint16_t>(text + 2);
    for (;;) {
        uint8_t character = *data_byte_at(text);
        text = static_cast<uint16_t>(text + 1);
        // The address is already past the end byte here. This is the one way out of the loop, so a
        // text must hold an end byte.
        if (character == text_end) return {text, cell, 0};
        if (character == text_end_of_line) {
            cell = data_word_at(text);
            text = static_cast<uint16_t>(text + 2);
            continue;
        }
        draw(character, cell);
        cell = static_cast<uint16_t>(cell + cell_step);
    }
}

RoutineResult print_text_at(uint16_t attribute_word, uint16_t text)
{
    uint8_t attribute = static_cast<uint8_t>(attribute_word >> 8);
    return walk_text(text, 1, [attribute](uint8_t character, uint16_t cell) {
        // Digits land on tile codes 0 to 9 and A, 0x41, on 0x11. The BCD routines use a digit
        // directly as its tile code for the same reason.
        set_tile_cell(cell, static_cast<uint8_t>(character - 0x30), attribute);
    });
}

uint16_t erase_text_at(uint16_t text)
{
    return walk_text(text, 1, [](uint8_t, uint16_t cell) { set_tile_cell(cell, blank_tile, 0); }).value;
}

// For example, 0x4005 prints text 5 with attribute 0x40 and 0x0085 erases it. Bit 6 is ignored.
uint16_t print_game_text(uint16_t word)
{
    uint8_t kept_bank = ram_byte(ram::rom_bank_shadow);
    select_rom_bank(0x12);
    uint16_t text_table = table_word(game_texts_address, 0);
    uint16_t text = data_word_at(static_cast<uint16_t>(text_table + 2 * (word & 0x3F)));
    uint16_t after = (word & 0x80) ? erase_text_at(text) : print_text_at(word, text).value;
    select_rom_bank(kept_bank);
    return after;
}

static uint8_t hex_digit_tile(uint8_t digit)
{
    // The mask lets callers pass a whole byte to get its low digit.
    return table_byte(hex_digit_tiles, digit & 0x0F);
}

uint16_t print_hex_byte(uint16_t cell, uint16_t value_and_attribute)
{
    uint8_t value = static_cast<uint8_t>(value_and_attribute >> 8);
    uint8_t attribute = static_cast<uint8_t>(value_and_attribute);
    set_tile_cell(cell, hex_digit_tile(value >> 4), attribute);
    set_tile_cell(static_cast<uint16_t>(cell + 1), hex_digit_tile(value), attribute);
    return static_cast<uint16_t>(cell + 2);
}

void print_hex_word(uint16_t cell, uint16_t value)
{
    uint8_t attribute = ram_byte(ram::work_word_48f0);
    // With value 0x12AB and attribute 0x40 the two calls get 0x1240 and 0xAB40.
    cell = print_hex_byte(cell, static_cast<uint16_t>((value & 0xFF00) | attribute));
    print_hex_byte(cell, static_cast<uint16_t>(value << 8 | attribute));
}

void draw_bcd_byte(uint16_t cell, uint16_t value_and_attribute)
{
    uint8_t value = static_cast<uint8_t>(value_and_attribute >> 8);
    uint8_t attribute = static_cast<uint8_t>(value_and_attribute);
    uint8_t tens = value >> 4;
    // 0x07 shows a blank and 7, and 0x00 shows a blank and 0.
    set_tile_cell(cell, tens ? tens : blank_tile, attribute);
    set_tile_cell(static_cast<uint16_t>(cell + 1), value & 0x0F, attribute);
}

void draw_bcd_word(uint16_t cell, uint16_t value)
{
    bool shown = false;
    for (int digit = 0; digit < 4; ++digit) {
        uint8_t d = (value >> (12 - 4 * digit)) & 0x0F;
        // Once a digit has been shown, later zeros are shown too: 0x0305 gives a blank, 3, 0, 5.
        shown = shown || d != 0 || digit == 3;
        set_tile_cell(static_cast<uint16_t>(cell + digit), shown ? d : blank_tile, 0);
    }
}

static void set_big_cells(uint16_t cell, uint8_t character, bool erase, uint8_t attribute)
{
    static const uint16_t offsets[4] = {0, 1, 64, 65};
    for (int i = 0; i < 4; ++i) {
        // A letter owns four consecutive tiles, in the order top left, top right, bottom left,
        // bottom right. The code wraps at 8 bits: A gives 0x144, so tiles 0x44 to 0x47.
        uint8_t code = erase ? blank_tile : static_cast<uint8_t>(4 * character + 0x40 + i);
        set_tile_cell(static_cast<uint16_t>(cell + offsets[i]), code, erase ? 0 : attribute);
    }
}

void draw_big_text_colored(uint16_t text, uint16_t colour_word)
{
    uint8_t attribute = static_cast<uint8_t>((colour_word >> 8) + 2);
    walk_text(text, 2, [attribute](uint8_t character, uint16_t cell) {
        set_big_cells(cell, character, false, attribute);
    });
}

void draw_big_text(uint16_t text)
{
    walk_text(text, 2, [](uint8_t character, uint16_t cell) { set_big_cells(cell, character, true, 0); });
}
