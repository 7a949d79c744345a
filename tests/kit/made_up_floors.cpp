#include "tests/kit/made_up_floors.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "tests/kit/made_up_game.h"

namespace {

// The maps' bank and the fixed-ROM block records that every scene's block
// list names (18 bytes a block, by block number).
constexpr uint8_t map_bank = 0x20;
constexpr uint16_t blocks_base = 0xC400;
// Blocks 299-397 (0xD906-0xDFFB) and floor kinds 1-32 lie in room that
// the made-up game leaves free (checked against its laid-out image).
constexpr int first_block = 299;
constexpr int last_block = 397;
constexpr uint16_t floor_patterns = 0xF67C;   // block_tile_flags: 16 cells a floor kind
constexpr int last_kind = 32;
// The floored sections' pages (512 bytes each: 32 block rows of 8 block
// words) in the map bank, after the made-up map's page and page list.
constexpr uint16_t pages_at = 0x6400;
// The 256-pixel sections of the map that the stage's start and the wave
// show: world x 0-767. The sections after them keep the made-up page.
constexpr int floored_sections = 3;
// The made-up map's blocks whose tiles the floored blocks keep: block 1
// (the pattern band, every fourth block row) and block 2 (the mark).
constexpr int band_block = 1;
constexpr int mark_block = 2;
// The wave's list, moved to room of bank 0x15 that the made-up game leaves
// free, since it grows by a group.
constexpr uint8_t wave_bank = 0x15;
constexpr uint16_t wave_at = 0x6000;

constexpr uint8_t wall = 0x80;

// The tiles of a block of the made-up map (block 1's pattern, block 2's
// mark in its first column) with a floor kind of its own.
DataBytes floored_block(int tiles_of, int kind)
{
    DataBytes block(18, 0x10);
    block[0] = 0;
    block[1] = uint8_t(kind);
    for (int k = 0; k < 16; ++k) block[size_t(2 + k)] = tiles_of == band_block ? uint8_t(0x11 + k) : (k % 4 == 0 ? 0x2F : 0x10);
    return block;
}

// The pages of the floored sections, with a floor kind for every 4 x 4
// pattern of cells they need and a block for every pair of tiles and kind.
// Block row r of a page fills floor rows 4r to 4r + 3 while the camera's
// y is 0x10; the rows below the eighth keep flat blocks.
void add_floors(std::vector<DataRecord>& records)
{
    std::map<DataBytes, int> kinds{{DataBytes(16, 0), 0}};
    std::map<std::pair<int, int>, int> blocks;
    for (int section = 0; section < floored_sections; ++section) {
        DataRecord page{"floor_page_" + std::to_string(section), at_banked(map_bank, uint16_t(pages_at + 0x200 * section)), {}};
        for (int row = 0; row < 32; ++row)
            for (int column = 0; column < 8; ++column) {
                const int tiles_of = row % 4 == 3 ? band_block : mark_block;
                DataBytes pattern;
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        pattern.push_back(row < 8 ? made_up_floors::cell(256 * section + 32 * column + 8 * c, 4 * row + r) : 0);
                const int kind = kinds.emplace(pattern, int(kinds.size())).first->second;
                int block = tiles_of;
                if (kind != 0) block = blocks.emplace(std::make_pair(tiles_of, kind), first_block + int(blocks.size())).first->second;
                page.pieces.push_back(word_piece(uint16_t(block)));
            }
        records.push_back(page);
    }
    if (int(kinds.size()) > last_kind + 1 || first_block + int(blocks.size()) > last_block + 1) {
        std::fprintf(stderr, "made-up floors: more floor patterns or blocks than their room holds\n");
        std::abort();
    }
    for (const auto& [pattern, kind] : kinds)
        if (kind != 0)
            records.push_back({"floor_pattern_" + std::to_string(kind), at_fixed(uint16_t(floor_patterns + 16 * kind)), {bytes_piece(pattern)}});
    for (const auto& [key, block] : blocks)
        records.push_back({"floor_block_" + std::to_string(block), at_fixed(uint16_t(blocks_base + 18 * block)),
                           {bytes_piece(floored_block(key.first, key.second))}});
    std::vector<DataPiece> list;
    for (int section = 0; section < 16; ++section)
        list.push_back(pointer_to(section < floored_sections ? "floor_page_" + std::to_string(section) : "wide_map_page"));
    list.push_back(word_piece(0));
    record_of_set(records, "wide_page_list", "floors").pieces = list;
}

// Wave 0 (EnemyWaveSpawn records: group, x / 8, (y - camera y) / 8, z,
// player threshold, list, variant, type), each goon where the floor gives
// it a step to take:
// - group 0, two goons 0x01: from the right in the terrace's rows beyond
//   its end (screen x 376, y 200), from the left below its start (48, 192);
// - group 1, goons 0x0A: two on the terrace (296, 192 and 200, 200; z 16,
//   its height), and with two players a third in the back strip (272, 168);
// - group 2: goon 0x1C (the generic enemy's set-up) on the terrace (160,
//   200), and goon 0x6D, which falls from z 64 at its table's x of variant
//   1 (screen 330, world 410) into the pit (y 216);
// - group 3, on the terrace: goon 0x01 near its start (160, 200), goon
//   0x0A near its end (320, 192), for the jumps off its start and back.
void add_wave(std::vector<DataRecord>& records)
{
    DataRecord& wave = record_of_set(records, "wave_0", "floors");
    wave.place = at_banked(wave_bank, wave_at);
    wave.pieces = {bytes_piece({0, 47, 23, 0, 0, 0x00, 0, 0x01}),  bytes_piece({0, 6, 22, 0, 0, 0x00, 0, 0x01}),
                   bytes_piece({1, 37, 22, 16, 0, 0x00, 0, 0x0A}), bytes_piece({1, 25, 23, 16, 0, 0x00, 0, 0x0A}),
                   bytes_piece({1, 34, 19, 0, 1, 0x00, 0, 0x0A}),  bytes_piece({2, 20, 23, 16, 0, 0x00, 0, 0x1C}),
                   bytes_piece({2, 0, 25, 64, 0, 0x00, 1, 0x6D}),  bytes_piece({3, 20, 23, 16, 0, 0x00, 0, 0x01}),
                   bytes_piece({3, 40, 22, 16, 0, 0x00, 0, 0x0A}), bytes_piece({0xFF, 0, 0, 0, 0, 0, 0, 0})};
}

std::vector<DataRecord> make_records()
{
    check_free_room(at_fixed(uint16_t(blocks_base + 18 * first_block)), 18 * (last_block + 1 - first_block), "floors", "map blocks");
    check_free_room(at_fixed(uint16_t(floor_patterns + 16)), 16 * last_kind, "floors", "floor patterns");
    check_free_room(at_banked(map_bank, pages_at), 0x200 * floored_sections, "floors", "map pages");
    check_free_room(at_banked(wave_bank, wave_at), 8 * 10, "floors", "wave list");
    std::vector<DataRecord> records = made_up_game_records();
    add_floors(records);
    add_wave(records);
    return records;
}

}  // namespace

uint8_t made_up_floors::cell(int x, int row)
{
    if (row <= 19 || row >= 29) return wall;
    if (row <= 21) return x >= 400 ? wall : 0;
    if (row <= 24) return x >= 224 && x < 416 ? terrace_cells : 0;
    return 0;
}

const std::vector<DataRecord>& made_up_floor_records()
{
    static const std::vector<DataRecord> records = make_records();
    return records;
}

const DataBytes& made_up_floor_pack()
{
    static const DataBytes pack = assets_pack_of_set(made_up_floor_records(), "floors'");
    return pack;
}
