/*
 * Places a small two-layer tilemap in ROM whose contents follow from simple formulas. The same
 * functions that fill the pages and blocks give a test its expected block, code, attribute and
 * floor value, so changing a formula changes both sides together. Both layers share one set of 256
 * blocks.
 */
#include "tests/kit/tilemap_bench.h"

#include <vector>

#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"

namespace {

constexpr uint8_t page_bank = 0x30;
constexpr uint8_t block_bank = 0x31;
constexpr uint8_t picture_bank = 0x33;
constexpr uint16_t block_rows = 32;

std::vector<uint8_t> words(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint16_t value : values) {
        bytes.push_back(static_cast<uint8_t>(value >> 8));
        bytes.push_back(static_cast<uint8_t>(value));
    }
    return bytes;
}

void place_descriptor(uint16_t at, uint16_t base, uint16_t x, uint16_t y, uint16_t pages, uint16_t column, uint16_t row,
                      uint16_t map_y)
{
    // Nine words, 18 bytes: the descriptor at 0xECA1 ends exactly where the next begins, at
    // 0xECB3.
    place_fixed_bytes(at, words({base, x, y, pages, 0, column, row, map_y, pages}));
}

// The scene's page record at `list` (map set 0's list, variant 0) and the
// page list and pages in bank 0x30.
void place_pages(uint16_t layer, uint16_t list)
{
    // The page list takes the first 0x100 bytes and each page 32 x 8 words, 0x200 bytes. Four
    // pages from 0x6000 would end at 0x6900, clear of layer 1's data at 0x6A00.
    uint16_t first = layer == 0 ? 0x6000 : 0x6A00;
    place_fixed_bytes(list, words({first, static_cast<uint16_t>(page_bank << 8)}));
    std::vector<uint8_t> page_words;
    for (uint16_t page = 0; page < stand_in_map_pages; ++page) {
        uint16_t address = static_cast<uint16_t>(first + 0x100 + 0x200 * page);
        page_words.push_back(static_cast<uint8_t>(address >> 8));
        page_words.push_back(static_cast<uint8_t>(address));
        std::vector<uint8_t> page_bytes;
        for (uint16_t row = 0; row < block_rows; ++row)
            for (uint16_t column = 0; column < 8; ++column) {
                uint16_t block = stand_in_block(layer, page, row, column);
                page_bytes.push_back(static_cast<uint8_t>(block >> 8));
                page_bytes.push_back(static_cast<uint8_t>(block));
            }
        place_banked_bytes(page_bank, address, page_bytes);
    }
    place_banked_bytes(page_bank, first, page_words);
}

}  // namespace

// Layer 0 uses blocks 0-127 and layer 1 those from 128, and the rows repeat every four. Layer 1,
// page 2, row 5, column 3 gives 128 + 32 + 16 + 3 = 179.
uint16_t stand_in_block(uint16_t layer, uint16_t page, uint16_t block_row, uint16_t block_column)
{
    return static_cast<uint16_t>((layer == 0 ? 0 : 128) + (block_row & 3) * 32 + page * 8 + block_column);
}

// The code keeps only the block's low four bits: block 179, cell 5 gives 2869, cut to 0x35. The
// attribute holds the upper bits, here 11, so the two together tell all 256 blocks apart.
uint8_t stand_in_code(uint16_t block, uint16_t cell)
{
    return static_cast<uint8_t>(16 * block + cell);
}

uint8_t stand_in_attribute(uint16_t block)
{
    return static_cast<uint8_t>(block >> 4);
}

uint8_t stand_in_floor(uint16_t block, uint16_t cell)
{
    return static_cast<uint8_t>(16 * (block & 7) + cell);
}

void place_stand_in_tilemap()
{
    place_fixed_bytes(0xEC9D, words({0xECA1, 0xECB3}));
    place_descriptor(0xECA1, 0x2800, 0x48BE, 0x48C5, 0xD000, 0x48C3, 0x48CA, 0x48CC);
    place_descriptor(0xECB3, 0x3000, 0x48CE, 0x48D5, 0xD040, 0x48D3, 0x48DA, 0x48DC);
    place_fixed_bytes(0xD000, words({0xD010}));
    place_fixed_bytes(0xD040, words({0xD050}));
    place_pages(0, 0xD010);
    place_pages(1, 0xD050);

    // Both layers' block scenes: map set 0 variant 0, MapBlocks in bank 0x31.
    place_fixed_bytes(0xECC9, words({0xD020}));
    place_fixed_bytes(0xECE9, words({0xD020}));
    place_fixed_bytes(0xD020, words({0x6000, static_cast<uint16_t>(block_bank << 8)}));
    // A block takes 18 bytes, the attribute, its number & 7 and 16 codes, so block 179 starts at
    // 0x6C96.
    std::vector<uint8_t> blocks;
    for (uint16_t block = 0; block < 256; ++block) {
        blocks.push_back(stand_in_attribute(block));
        blocks.push_back(static_cast<uint8_t>(block & 7));
        for (uint16_t cell = 0; cell < 16; ++cell) blocks.push_back(stand_in_code(block, cell));
    }
    place_banked_bytes(block_bank, 0x6000, blocks);
    std::vector<uint8_t> patterns;
    // Each of the 128 entries holds its own index, matching stand_in_floor, whose results run from
    // 0 to 127.
    for (uint16_t i = 0; i < 128; ++i) patterns.push_back(static_cast<uint8_t>(i));
    place_fixed_bytes(0xF67C, patterns);

    // Layer modes: map sets 0-6, then those with bit 7 from entry 7.
    place_fixed_bytes(0xEF55, words({0xD200, 0, 0, 0, 0, 0, 0, 0, 0xD210}));
    place_fixed(0xD200, {0x10, 0x32});
    place_fixed(0xD210, {0, 0, 0, 0, 0x54, 0x76});

    // Tile pictures.
    place_fixed_bytes(0xEFB5, words({0xD100, 0xD108}));
    place_fixed(0xD100, {picture_bank, 0x28, 0x04, 0x60, 0x00});
    place_fixed(0xD108, {picture_bank, 0x29, 0x00, 0x60, 0x20});
    // The first two bytes multiply to the number of codes after the third: 3 x 2 gives the six
    // from 0x41 to 0x46.
    place_banked(picture_bank, 0x6000, {3, 2, 0x05, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46});
    place_banked(picture_bank, 0x6020, {1, 1, 0x06, 0x50});
}

// The address must be at least 0x2000, or the attribute's index would fall below the array.
TileCell tile_cell(uint16_t code_address)
{
    return {board.tile_ram[code_address], board.tile_ram[code_address - 0x2000]};
}
