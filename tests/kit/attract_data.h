// Stand-in program data for the attract sequence, the title and profile
// pages, the entry screen and the name entry, placed beside the boot data
// (place before game_bench_load_tables):
//
// - `demos` (0xE6A1) names three 12-byte records at 0xD400 + 12 d: demo 0
//   plays player 1 (mask 0x01) for 5 frames from game_step 2, demo 1
//   players 2 and 4 (0x0A) for 7 frames from game_step 4, demo 2 nobody
//   for 3 frames from game_step 9. Player n's script (bank 0x2C) is
//   demo_script(n): player 1's holds right 2 frames, attack 1 frame, then
//   nothing for 255 frames; the others hold left for 256 frames.
// - `player_records` (0xE819): descriptor n at 0xE821 + 27 n names the
//   lives byte 0x49D1 + 8 n, the player byte at tile-chip RAM 0x1850 + n
//   (word +21) and the status byte 0x49D7 + 8 n.
// - The sprite font (bank 0x11): code high byte 0x0C, code of character c
//   0x80 + (c - 0x30); the icon character of character number k is
//   0x60 + 4 k.
// - Name entry (bank 0x11): score words 0x49D4 + 8 n; place suffixes
//   "ST", "ND", "RD", then "TH"; player records at 0x753A + 25 n (below);
//   cursor zooms 0x40 + 2 i; picture k a single cell at 0x2600 + 2 k with
//   tile 0x70 + k and attribute k; panel n's columns: attribute bits 0x10 n,
//   column offset 8 n.
// - The stand-in tilemap (tilemap_bench.h), with layer modes for map sets
//   2, 3 and 0x80 too, all with the tile banks 0x10/0x32; variants 0-3 of
//   map sets 0, 2 and 3 show its pages, page p of a layer its page p & 3,
//   for pages -8 to 15.
// - The picture kinds 14, 15 and 0x11: one looping animation of two
//   frames for every animation number; the zoom steps, 4 x the zoom.
// - Title records (bank 0x20): record k at 0x7066 + 5 k has animation
//   k + 1, x 100 + 4 k and y 120 + k. Profile moves (0x70ED + 5 c) of
//   character c: x speed 0x0100 (c + 1), y speed -0x0040, 8 + c frames.
//   Profile text n: its counter 0x4883 + (n & 1), "AB" from cell
//   profile_text_cell(n), "C" one row below, end.
// - Entry screen (bank 0x2F): panel n's record at 0x7E00 + 18 n (below),
//   its colour record at 0x7DD8 + 4 n: cell 0x2804 + 10 n, attribute
//   0x40 + n.
#pragma once

#include <cstdint>

#include "runtime/board/board.h"

void place_attract_data();
// A fresh bench with the boot data and these, the tables loaded, and the
// command ring's and the sound queue's write pointers at their first slots.
void attract_bench_reset();

namespace attract_data {
constexpr uint16_t demo_record(int d) { return static_cast<uint16_t>(0xD400 + 12 * d); }
constexpr uint16_t demo_script(int n) { return static_cast<uint16_t>(0x6000 + 0x100 * n); }
constexpr uint16_t player_byte(int n) { return static_cast<uint16_t>(0x1850 + n); }
constexpr uint8_t font_code_high = 0x0C;
constexpr uint8_t font_code(uint8_t character) { return static_cast<uint8_t>(0x80 + character - 0x30); }
constexpr uint8_t icon_character(int k) { return static_cast<uint8_t>(0x60 + 4 * k); }

// Name entry player record n: first sprite entry 0x2000 + 0x100 n, inputs
// 0x4842 + 4 n (newly pressed) and 0x4843 + 4 n (held), initials
// 0x3852 + 3 n, score 0x49D4 + 8 n, repeat timer 0x1860 + n (tile-chip
// RAM), rank display at (32 + 72 n, 100), score display at (40 + 72 n,
// 120), attribute base 0x20 + n.
constexpr uint16_t name_record(int n) { return static_cast<uint16_t>(0x753A + 25 * n); }
constexpr uint16_t name_sprites(int n) { return static_cast<uint16_t>(0x2000 + 0x100 * n); }
constexpr uint16_t repeat_timer(int n) { return static_cast<uint16_t>(0x1860 + n); }
constexpr uint16_t rank_x(int n) { return static_cast<uint16_t>(32 + 72 * n); }
constexpr uint16_t score_x(int n) { return static_cast<uint16_t>(40 + 72 * n); }
constexpr uint8_t cursor_zoom(int i) { return static_cast<uint8_t>(0x40 + 2 * i); }
constexpr uint16_t picture_cell(int k) { return static_cast<uint16_t>(0x2600 + 2 * k); }

constexpr uint16_t title_record(int k) { return static_cast<uint16_t>(0x7066 + 5 * k); }
constexpr uint16_t profile_text_cell(int n) { return static_cast<uint16_t>(0x2204 + 128 * n); }
constexpr uint8_t profile_frames(int c) { return static_cast<uint8_t>(8 + c); }

// Entry panel n: figure kind 0x30 + n, animation 0x05, x 40 + 80 n, z 16;
// picture kind 0x38 + n, animation 0x06 + n, x 48 + 80 n; palette set
// 0x10 + n, palette program 0x0020 + n, voice 0x5100 + n, player bit
// 1 << n.
constexpr uint16_t panel_record(int n) { return static_cast<uint16_t>(0x7E00 + 18 * n); }
constexpr uint16_t panel_cell(int n) { return static_cast<uint16_t>(0x2804 + 10 * n); }

// A layer fill hook that draws nothing.
inline uint16_t fill_nothing(uint16_t) { return 0; }

// The sprite chip's RAM at its bus address (0x2000 up), a byte and a
// big-endian word.
inline uint8_t sprite_byte(uint16_t address)
{
    return board.sprite_ram[address - 0x2000];
}
inline uint16_t sprite_word(uint16_t address)
{
    return static_cast<uint16_t>(sprite_byte(address) << 8 | sprite_byte(static_cast<uint16_t>(address + 1)));
}
}  // namespace attract_data
