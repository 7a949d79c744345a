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
#include "runtime/host/host_frame.h"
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

// Pixels of a colour in one row of a picture's used columns.
inline int count_in_row(const HostFrame& frame, int y, uint32_t colour)
{
    int used = host_frame_width(frame);
    if (used > host_frame_stride) used = host_frame_stride;
    int n = 0;
    for (int column = 0; column < used; ++column) n += frame.pixels[y * host_frame_stride + column] == colour;
    return n;
}

// A picture with 48 and 40 pixels of side columns (408 used columns) in one
// background colour, every letter a full block, and counts of what the
// overlay wrote, row by row in picture x.
struct LetteredPicture {
    KeptOverlayLetters letters;
    std::unique_ptr<HostFrame> frame = std::make_unique<HostFrame>();
    uint32_t fill;

    explicit LetteredPicture(uint32_t background) : fill(background)
    {
        frame->left = 48;
        frame->right = 40;
        letters.solid();
        repaint();
    }
    void repaint()
    {
        for (uint32_t& p : frame->pixels) p = fill;
    }
    // Pixels of a colour in one row of the used columns.
    int count_in_row(int y, uint32_t colour) const { return ::count_in_row(*frame, y, colour); }
    // The picture x of the first (last) pixel of a colour in a row, or 9999
    // (-9999).
    int first_in_row(int y, uint32_t colour) const
    {
        for (int column = 0; column < 408; ++column)
            if (frame->pixels[y * host_frame_stride + column] == colour) return column - frame->left;
        return 9999;
    }
    int last_in_row(int y, uint32_t colour) const
    {
        for (int column = 407; column >= 0; --column)
            if (frame->pixels[y * host_frame_stride + column] == colour) return column - frame->left;
        return -9999;
    }
};
