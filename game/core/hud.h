// The HUD: one panel per player at the top of the screen (score, lives,
// vitality gauge and pictures, or the pictures of the player's state and
// his continue count) and the credit count; the tile pictures of the
// continue screen and the banner. Everything is drawn into tile RAM through
// the bus from ROM bank 0x20 data.
#pragma once

#include <cstdint>

#include "game/core/routine.h"
#include "runtime/board/program_tables.h"

// Draws the four panels and the credit count while hud_active is set.
void update_hud();
// Byte +3 of each player's HUD record - 1 unless it is 0.
void count_down_hud_timers();
// The panel of the player in the high byte.
void draw_player_gauge(uint16_t player_word);
// Moves the shown gauge value a step towards the vitality and draws it;
// returns the descriptor address.
uint16_t draw_vitality_gauge(uint16_t descriptor);
// Two HUD digits of the BCD value in the high byte, in the panel's colour.
void draw_hud_digits(uint16_t descriptor, uint16_t address, uint16_t value_word);
// value: the BCD form of the byte; flag: 1 when it is above 99.
RoutineResult byte_to_bcd(uint8_t value);
// Panel in bits 8-14, picture in bits 0-6, bit 15: attribute 0.
void draw_gauge_picture(uint16_t picture_word);
// The same drawing on another pair of tables: pictures (block lists of the
// current bank) and per panel its attribute bits and signed column offset.
// `routine` names the caller for a picture whose blocks never end.
void draw_panel_picture(const LoadedTable& pictures, const LoadedTable& columns, const char* routine,
                        uint16_t picture_word);
// A tile picture of the current bank; bit 15 of flags blanks its area.
void draw_tile_picture(uint16_t address, uint16_t picture, uint16_t flags);
void draw_continue_digits();
void erase_continue_digits();
void draw_banner_picture();
