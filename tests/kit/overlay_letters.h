// The overlay's letters for a test: kept as they were when the object is
// made and put back when it goes; blank() turns font.bmp's letters off and
// clears the game's first 0x80 tiles, from which the overlay then draws;
// solid() makes every letter of those tiles a full 8 x 8 block, so that
// what a page writes can be counted row by row.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/host/font_bmp.h"

struct KeptOverlayLetters {
    static constexpr size_t tile_bytes = 0x80 * 32;
    std::unique_ptr<FontBlock> font = std::make_unique<FontBlock>(font_block);
    std::vector<uint8_t> tiles = std::vector<uint8_t>(tiles_region, tiles_region + tile_bytes);

    void blank()
    {
        font_block.loaded = 0;
        std::memset(tiles_region, 0, tile_bytes);
    }
    void solid()
    {
        blank();
        for (int tile = 0; tile < 0x80; ++tile)
            for (int row = 0; row < 8; ++row) tiles_region[tile * 32 + row * 4] = 0xFF;
    }
    ~KeptOverlayLetters()
    {
        std::memcpy(tiles_region, tiles.data(), tiles.size());
        font_block = *font;
    }
};
