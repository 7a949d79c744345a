// Texts, digits and big letters written as tiles into tile-chip RAM
// through the bus. A cell is a tile code at its code address and an
// attribute byte at the code address - 0x2000; tile 0x10 is the blank cell.
#pragma once

#include <cstdint>

#include "game/core/routine.h"

void set_tile_cell(uint16_t code_address, uint8_t code, uint8_t attribute);

// Text w & 0x3F of the game's text table (bank 0x12), attribute w >> 8, or
// erased with bit 7; returns the address after the text.
uint16_t print_game_text(uint16_t word);
// A text at an address in the bank already selected, attribute in the high
// byte of the first argument. value: the address after the text; second: the
// cell address the walk ended at (one past the last cell written).
RoutineResult print_text_at(uint16_t attribute_word, uint16_t text);
// Erases a text at an address in the bank already selected; returns the
// address after it.
uint16_t erase_text_at(uint16_t text);

// Two hex digits of the high byte of value_and_attribute, attribute its low
// byte; returns the cell address + 2.
uint16_t print_hex_byte(uint16_t cell, uint16_t value_and_attribute);
// Four hex digits, attribute from RAM 0x48F0.
void print_hex_word(uint16_t cell, uint16_t value);
// Two BCD digits of the high byte (tens blank when 0), attribute the low byte.
void draw_bcd_byte(uint16_t cell, uint16_t value_and_attribute);
// Four BCD digits, attribute 0, leading zeros blank, the units always shown.
void draw_bcd_word(uint16_t cell, uint16_t value);

// Big letters of 2 x 2 cells; colour in the high byte of colour_word.
void draw_big_text_colored(uint16_t text, uint16_t colour_word);
// Erases big letters.
void draw_big_text(uint16_t text);
