// The table of the pieces that a complete set of assets gives, per region:
// what a pack holds, what the ROM-set road cuts out of the assembled ROM
// images, and what the assets layout hash covers.
#pragma once

#include <cstdint>

#include "runtime/board/assets_regions.h"

struct AssetsLayoutPiece {
    uint32_t offset;
    uint32_t length;
};

// One region's pieces: sorted by ascending offset, never overlapping.
struct AssetsLayoutRegion {
    const AssetsLayoutPiece* pieces;
    uint32_t count;
};

// Six entries in region order.
struct AssetsLayout {
    AssetsLayoutRegion regions[region_count];
};

// The layout compiled into this build.
extern const AssetsLayout builtin_assets_layout;

// The layout in use: the built-in one unless a test puts in its own. Readers
// of the layout go through this pointer.
extern const AssetsLayout* assets_layout;

// Puts in a layout (null: the built-in one again). The caller keeps it alive.
void set_assets_layout(const AssetsLayout* layout);

// Null when every piece lies inside its region and each region's pieces are
// sorted by offset without overlaps; else a message naming the first fault.
const char* check_assets_layout(const AssetsLayout* layout);
