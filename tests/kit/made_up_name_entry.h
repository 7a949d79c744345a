// The made-up game's name entry (bank 0x11): what the screen reads when a
// game over's score enters the ranking, so that a player can choose his
// initials and the game goes on to the ranking pages.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds the name entry's records to the made-up game's.
void add_name_entry_records(std::vector<DataRecord>& records);

namespace made_up_name_entry {
// Player n's first sprite entry on the screen (rank, place suffix and
// score from it on, his initials from it + 128 on) and his key-repeat
// timer, a free work byte of the screen's own in tile-chip RAM.
constexpr uint16_t sprite_entries(int n) { return static_cast<uint16_t>(0x2000 + 0x100 * n); }
constexpr uint16_t repeat_timer(int n) { return static_cast<uint16_t>(0x3868 + n); }
// The rank display (place + 1 and its suffix) and the score display of
// player n, in sprite positions; the initials are drawn from x 96 + 72 n
// at y 216 by the screen itself.
constexpr uint16_t rank_x(int n) { return static_cast<uint16_t>(80 + 72 * n); }
constexpr uint16_t rank_y = 312;
constexpr uint16_t score_x(int n) { return static_cast<uint16_t>(96 + 72 * n); }
constexpr uint16_t score_y = 296;
// Cursor zoom i pulses from 0x40 (unzoomed) down to 0x30 and back.
constexpr uint8_t cursor_zoom(int i) { return static_cast<uint8_t>(0x40 - 2 * (i < 8 ? i : 16 - i)); }
}  // namespace made_up_name_entry
