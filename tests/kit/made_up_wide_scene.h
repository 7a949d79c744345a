// The made-up game's map for scenes whose map set has bit 7 (stage 1's
// scene is one): 16 sections of 256 pixels in the map bank's window, so
// that the wide-screen sides find a map to draw, each block row but the
// pattern band marked every 32 pixels (a tile in the block's first column).
#pragma once

#include <vector>

#include "tests/kit/data_layout.h"

namespace made_up_wide {
// The mark's tile code, drawn in tile column 0 of every 32-pixel block.
constexpr uint8_t mark_tile = 0x2F;
constexpr int sections = 16;
constexpr int mark_period = 32;
}  // namespace made_up_wide

// Adds the records; the layer descriptors' table for map sets with bit 7
// is the record "wide_page_scenes".
void add_made_up_wide_scene(std::vector<DataRecord>& records);
