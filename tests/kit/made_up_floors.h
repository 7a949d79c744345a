// The made-up game with floors of two levels, walls and a pit in stage 1's
// wave fight. The made-up game's own stages have one flat floor, so the
// enemies never climb, jump down, fall into a hole or fly off over a wall
// in its long runs; this set is the same game with the floor map of the
// scenes of stage 1's kind (their map sets have bit 7) given heights and
// walls, and the wave sent in new places, with a third group of a goon
// that flies off when beaten and a goon that drops dead in a hole, and a
// fourth of two goons on the terrace.
//
// The floor as the wave's fight sees it (the camera held at x 0x90 and y
// 0x10: world x = screen x + 80; floor row = ((128 - y) & 255) / 8):
// - walls (cell 0x80) in rows 0-19 (y 225 and more) and 29-31 (y 160 and
//   less): the play field's front and back edges;
// - a terrace two cells high (cell 0x02) in rows 22-24 (y 185-208) from
//   world x 224 to 415, height 0 elsewhere in those rows;
// - a pit (wall cells) in the front strip, rows 20-21 (y 209-224), from
//   world x 400 on; height 0 in the rest of the front strip and in the
//   back strip, rows 25-28 (y 161-184), where the players walk in.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/kit/data_layout.h"

namespace made_up_floors {
// The terrace's height in cells.
constexpr int terrace_cells = 2;
// The cell of world x `x` in floor row `row` (camera y 0x10).
uint8_t cell(int x, int row);
}  // namespace made_up_floors

// The made-up game's records with the floors.
const std::vector<DataRecord>& made_up_floor_records();

// Their assets pack (made once).
const DataBytes& made_up_floor_pack();
