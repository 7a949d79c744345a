// The made-up game's bonus stage 2 (game step 12): the records that the
// pressing contest after stage 6 reads in bank 0x10 (the figures' places,
// their reactions' tables and the level objects' offsets, laid out as one
// image where they overlap, and the intro's object), the cutscene after it
// in bank 0x12 (its actor and the blanking of absent players' panels) and
// its scene. The results screen's texts, box and hops are bonus stage 1's.
// The stage's own records lie in fixed-ROM free room 0xB000-0xB7FF.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

// Adds bonus stage 2's records to the made-up game's.
void add_made_up_bonus_2(std::vector<DataRecord>& records);

// The made-up contest's places and pictures. Every kind of the stage (the
// figures' 10-13, the side objects', markers' and sign's 14, the intro's
// object and the cutscene's actor) animates with the shared animation.
namespace made_up_bonus_2 {
constexpr uint8_t scene = 9;   // no stage plays it
// Character n's figure stands at x 88 + 72 n; its level object 18 to the
// right of it, its side object 24 right of that.
constexpr uint16_t figure_x(int n) { return static_cast<uint16_t>(88 + 72 * n); }
constexpr int level_object_dx = 18;
constexpr int side_object_dx = 24;
// The intro's object (entry 0x1B of the placements) and the cutscene's
// actor (placement 19), each in a child slot of its own.
constexpr uint16_t intro_object = 0x4E60;
constexpr uint8_t intro_object_kind = 0x3E;
constexpr uint16_t cutscene_actor = 0x4D40;
constexpr uint8_t cutscene_actor_kind = 0x3F;
// An absent player's panel in the cutscene: 6 x 3 cells of tile 0x13 on
// the text layer from row 22, column 15 + 9 n.
constexpr uint8_t blank_width = 6;
constexpr uint8_t blank_height = 3;
constexpr uint8_t blank_tile = 0x13;
constexpr int blank_row = 22;
constexpr int blank_column(int n) { return 15 + 9 * n; }
}  // namespace made_up_bonus_2
