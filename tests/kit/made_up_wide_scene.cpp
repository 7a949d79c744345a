#include "tests/kit/made_up_wide_scene.h"

namespace {

constexpr uint8_t map_bank = 0x20;
// Fixed ROM: the scene tables, read in any bank.
constexpr uint16_t scene_tables = 0xD700;
// The third block of the made-up map's blocks (0xC400: blank, pattern).
constexpr uint16_t mark_block = 0xC424;

}  // namespace

void add_made_up_wide_scene(std::vector<DataRecord>& records)
{
    using made_up_wide::sections;
    // Every map set with bit 7 names the same 16 scene records.
    records.push_back(repeated_record("wide_page_scenes", at_fixed(scene_tables), 128, {pointer_to("wide_scene_records")}));
    records.push_back(repeated_record("wide_scene_records", at_fixed(scene_tables + 0x100), 16,
                                      {pointer_to("wide_page_list"), bytes_piece({map_bank, 0})}));
    // Page -1 (the parked scroll), then the sections; the word after them
    // (0, outside the bank window) ends the list.
    records.push_back(repeated_record("wide_page_list_before", at_banked(map_bank, 0x6200), 1, {pointer_to("wide_map_page")}));
    DataRecord list = repeated_record("wide_page_list", at_banked(map_bank, 0x6202), sections, {pointer_to("wide_map_page")});
    list.pieces.push_back(word_piece(0));
    records.push_back(list);
    // The section: the pattern band in every fourth block row, as the
    // made-up game's own map has it, the mark block everywhere else.
    DataRecord page{"wide_map_page", at_banked(map_bank, 0x6000), {}};
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 8; ++column) page.pieces.push_back(word_piece(row % 4 == 3 ? 1 : 2));
    records.push_back(page);
    // Block 2: attribute 0, flat floor, the mark in tile column 0 of its
    // four tile rows.
    DataBytes tiles(16, 0x10);
    for (int row = 0; row < 4; ++row) tiles[size_t(4 * row)] = made_up_wide::mark_tile;
    records.push_back({"wide_mark_block", at_fixed(mark_block), {bytes_piece({0x00, 0x00}), bytes_piece(tiles)}});
}
