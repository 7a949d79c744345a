// A stand-in two-layer scene map for the tilemap streaming's tests and the
// bench runs: map set 0, variant 0 (scene_map 0). Layer A's page list (bank
// 0x30) has 4 pages of 32 block rows, 0x200 bytes apart; layer B's the same
// with block numbers 128 up. The MapBlocks (bank 0x31) spell their block
// and cell: cell c (0-15, row by row) of block n has tile code
// (16 n + c) & 0xFF and every cell the attribute n >> 4; floor kind n & 7,
// whose pattern byte i is 16 kind + i.
//
// The descriptors name layer A's scroll words (0x48BE x, 0x48C5 y, 0x48C3
// column offset, 0x48CA row offset) and layer B's (0x48CE, 0x48D5,
// 0x48D3, 0x48DA); map y offsets 0x48CC (A) and 0x48DC (B).
//
// Also tile picture 0 (3 x 2 cells at 0x2804, attribute 5, codes
// 0x41-0x46) and picture 1 (1 x 1 at 0x2900, attribute 6, code 0x50), and
// the layer modes: map set 0 variant 0 gives banks 0x10/0x32, map set 0x81
// variant 2 gives 0x54/0x76.
//
// Place before game_bench_load_tables.
#pragma once

#include <cstdint>

constexpr uint16_t stand_in_map_pages = 4;

void place_stand_in_tilemap();

// The block number of a layer's map at (page, block row, block column).
uint16_t stand_in_block(uint16_t layer, uint16_t page, uint16_t block_row, uint16_t block_column);
uint8_t stand_in_code(uint16_t block, uint16_t cell);
uint8_t stand_in_attribute(uint16_t block);
uint8_t stand_in_floor(uint16_t block, uint16_t cell);

// A tile cell of the tile chip's RAM as the last write left it.
struct TileCell {
    uint8_t code;
    uint8_t attribute;
    bool operator==(const TileCell&) const = default;
};
TileCell tile_cell(uint16_t code_address);
