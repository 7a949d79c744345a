// Palette-index PNG pictures and the tile and sprite pictures of the assets
// folder: the folder's tiles/tiles.txt and sprites/sprites.txt name the
// pictures and the graphics code of each of their cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/board/assets_regions.h"

// One byte a pixel, row by row from the top: the palette index (or grey
// level). An empty picture has no pixels and width = height = 0.
struct Picture {
    uint32_t width;
    uint32_t height;
    uint8_t* pixels;
};

// The largest picture the readers accept unless told a smaller limit: the
// sprites region's pixels at four bits each.
constexpr uint64_t picture_max_pixels = uint64_t(sprites_region_size) * 2;

// Reads a PNG file of palette indexes (colour type 3 or 0, depth 1, 2, 4 or
// 8, not interlaced). Empty and a filled picture, or a text that completes
// the sentence after the file's name ("is damaged", "cannot be read: " and
// why, ...); on failure the picture is empty.
std::string png_read_indexed(const char* path, Picture* picture);
// The same from bytes in memory, refusing pictures of more than max_pixels
// pixels ("is too large") before anything is allocated for them.
const char* png_decode_indexed(const uint8_t* data, size_t length, Picture* picture,
                               uint64_t max_pixels);
// Releases the pixels and empties the picture.
void picture_free(Picture* picture);

// Encodes the 8 x 8 cell whose top-left pixel is (x, y) into the board's
// 32-byte tile format (4 bytes a row, byte j holds bit j of the 8 pixels,
// the leftmost in bit 7). The cell must lie inside the picture.
void tile_cell_bytes(const Picture* picture, uint32_t x, uint32_t y, uint8_t out[32]);
// Encodes the 16 x 16 cell at (x, y) into the board's 128-byte sprite
// format (8 bytes a row, two pixels a byte, left pixel high, the 16-bit
// pairs of a row byte-swapped). The cell must lie inside the picture.
void sprite_cell_bytes(const Picture* picture, uint32_t x, uint32_t y, uint8_t out[128]);

// Reads FOLDER/KIND/KIND.txt and its pictures and stores every listed cell
// at code x cell_bytes in the region. cell is 8 (tile format) or 16 (sprite
// format). 1, or 0 with the loader's error text set.
int assets_load_pictures(const char* folder, const char* kind, int region, uint32_t cell,
                         uint32_t cells_a_row, uint32_t cell_bytes, const AssetsTarget* target);
