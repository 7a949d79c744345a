// Tilemap streaming: column and row strips from the stand-in map (wraps at
// row 31 and at x = 512), the floor-map strips, the marks a scroll makes,
// one strip a frame, the bulk fills, the scene's tile banks and the listed
// tile pictures.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/tilemap_streaming.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/tilemap_bench.h"

namespace {

// The map is placed before the tables are loaded, and the tests set only scroll words and flags.
// Cells that no strip has drawn read as code 0, attribute 0, which is how the tests find the edges
// of a strip.
struct Tilemap : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        place_stand_in_tilemap();
        game_bench_load_tables();
    }
};

// Layer A is 32 rows of 64 cells from 0x2800 to 0x2FFF, directly below layer B at 0x3000. Row and
// column are not wrapped here, so callers pass rows below 32 and columns below 64.
uint16_t layer_a_cell(uint16_t row, uint16_t column)
{
    return static_cast<uint16_t>(0x2800 + 64 * row + column);
}

// A block is 4 by 4 cells, numbered 4 * row + column from 0 to 15. The code differs by cell; the
// attribute is one for the whole block.
TileCell expected_cell(uint16_t block, uint16_t cell)
{
    return {stand_in_code(block, cell), stand_in_attribute(block)};
}

TEST_F(Tilemap, AColumnWrapsFromRow31ToRow0)
{
    // x 0x128: page 1, block column 1, cell column 37, column 1 of its
    // blocks. y 0x48: from row 8 (block row 2) down; rows 0-7 after the wrap
    // come from block rows 8 and 9.
    set_ram_word(ram::layer_a_scroll_x, 0x0128);
    // 0x48 is 72 pixels, which is cell row 9, but the strip starts at the top of its block: 72 /
    // 32 = 2, so row 8.
    set_ram_word(ram::layer_a_scroll_y, 0x0048);
    draw_column_strip(set_up_column_strip(0));
    for (uint16_t row = 0; row < 32; ++row) {
        // Rows 8 to 31 take block rows 2 to 7, and rows 0 to 7 go on with 8 and 9. Because the
        // strip starts on a block edge, row % 4 is the row inside the block on both sides of the
        // wrap.
        uint16_t block_row = row >= 8 ? 2 + (row - 8) / 4 : 8 + row / 4;
        EXPECT_EQ(tile_cell(layer_a_cell(row, 37)), expected_cell(stand_in_block(0, 1, block_row, 1), 4 * (row % 4) + 1))
            << row;
        EXPECT_EQ(tile_cell(layer_a_cell(row, 36)), (TileCell{0, 0}));
        EXPECT_EQ(tile_cell(layer_a_cell(row, 38)), (TileCell{0, 0}));
    }
    EXPECT_EQ(ram_byte(ram::map_bank), 0x30);
}

TEST_F(Tilemap, ARowContinuesAtTheFirstCellAcrossX512)
{
    // x 0x1C8: page 1, block column 6, cell column 56. y 0x30: row 6, the
    // third row of block row 1. 12 blocks: cells 56-63, then 0-31 from page
    // 2 and 32-39 from page 3.
    set_ram_word(ram::layer_a_scroll_x, 0x01C8);
    set_ram_word(ram::layer_a_scroll_y, 0x0030);
    draw_row_strip(set_up_row_strip(0));
    for (uint16_t column = 0; column < 64; ++column) {
        TileCell expected{0, 0};
        // The 12 blocks cover 48 cells: 8 up to x 512, 32 from page 2 and 8 from page 3. Columns
        // 40 to 55 stay empty. The third row of a block is cells 8 to 11, hence 8 + column % 4.
        if (column >= 56)
            expected = expected_cell(stand_in_block(0, 1, 1, 6 + (column - 56) / 4), 8 + column % 4);
        else if (column < 32)
            expected = expected_cell(stand_in_block(0, 2, 1, column / 4), 8 + column % 4);
        else if (column < 40)
            expected = expected_cell(stand_in_block(0, 3, 1, (column - 32) / 4), 8 + column % 4);
        EXPECT_EQ(tile_cell(layer_a_cell(6, column)), expected) << column;
    }
    EXPECT_EQ(tile_cell(layer_a_cell(5, 56)), (TileCell{0, 0}));
    EXPECT_EQ(tile_cell(layer_a_cell(7, 0)), (TileCell{0, 0}));
}

TEST_F(Tilemap, FloorStripsFollowTheBlocksFloorKinds)
{
    fill_floor_map(0xEE);
    set_ram_word(ram::layer_a_scroll_x, 0x0128);
    set_ram_word(ram::layer_a_scroll_y, 0x0000);
    // Drops the writes made so far, so that the control port list below holds this column's writes
    // alone: one 0x02 and one 0x00, not a pair for each cell.
    clear_recorded_writes();
    draw_floor_column(set_up_column_strip(0));
    for (uint16_t row = 0; row < 32; ++row)
        EXPECT_EQ(ram_byte(floor_cell_address(row, 37)), stand_in_floor(stand_in_block(0, 1, row / 4, 1), 4 * (row % 4) + 1))
            << row;
    EXPECT_EQ(ram_byte(floor_cell_address(0, 36)), 0xEE);
    EXPECT_EQ(writes_to(board_address::control_port), (std::vector<uint8_t>{0x02, 0x00}));

    // A row: 11 blocks from cell 56, across x 512 to cell 35.
    set_ram_word(ram::layer_a_scroll_x, 0x01C8);
    set_ram_word(ram::layer_a_scroll_y, 0x0030);
    // The floor row takes the same strip setup as the layer row but draws 11 blocks, 44 cells, so
    // it ends at cell 35 and cell 36 keeps the fill.
    draw_floor_row(set_up_row_strip(0));
    EXPECT_EQ(ram_byte(floor_cell_address(6, 56)), stand_in_floor(stand_in_block(0, 1, 1, 6), 8));
    EXPECT_EQ(ram_byte(floor_cell_address(6, 3)), stand_in_floor(stand_in_block(0, 2, 1, 0), 11));
    EXPECT_EQ(ram_byte(floor_cell_address(6, 35)), stand_in_floor(stand_in_block(0, 3, 1, 0), 11));
    EXPECT_EQ(ram_byte(floor_cell_address(6, 36)), 0xEE);
}

TEST_F(Tilemap, OneMarkPerCellCrossing)
{
    struct Case {
        uint16_t before;
        uint16_t now;
        bool marked;
    };
    // What counts is a change of bit 3 of the scroll. 0x0100 to 0x0110 moves two cells but leaves
    // that bit alone and makes no mark. 0x0000 to 0x0002 is marked although it crosses no cell
    // edge, while the way back is not.
    const Case cases[] = {
        {0x0100, 0x0104, false}, {0x0100, 0x0108, true}, {0x0107, 0x0108, true},
        {0x0100, 0x0110, false}, {0x0000, 0x0002, true}, {0x0002, 0x0000, false},
    };
    ram_byte(ram::stream_layer_a) = 1;
    ram_byte(ram::stream_columns) = 1;
    ram_byte(ram::stream_rows) = 1;
    for (const Case& c : cases) {
        // Both axes get the same pair of scrolls, so one table of cases covers columns and rows.
        set_ram_word(ram::layer_a_scroll_x_before, c.before);
        set_ram_word(ram::layer_a_scroll_x, c.now);
        set_ram_word(ram::layer_a_scroll_y_before, c.before);
        set_ram_word(ram::layer_a_scroll_y, c.now);
        // Marks stay until their strip is drawn, so one left from the case before would be taken
        // for a mark of this case.
        ram_byte(ram::column_strips_pending) = 0;
        ram_byte(ram::row_strips_pending) = 0;
        // Layer A's mark is bit 1 and the floor map's is bit 2, 6 together. The same call then
        // draws the floor strip and clears its bit, which leaves 2.
        tilemap_stream_layers();
        // Marked: layer A and the floor map; the floor strip is drawn first.
        EXPECT_EQ(ram_byte(ram::column_strips_pending), c.marked ? 2 : 0) << c.before << " " << c.now;
        EXPECT_EQ(ram_byte(ram::row_strips_pending), c.marked ? 2 : 0) << c.before << " " << c.now;
    }

    // Layer B carrying the floor map marks bits 0 and 2.
    ram_byte(ram::stream_layer_a) = 0;
    ram_byte(ram::stream_layer_b) = 1;
    ram_byte(ram::main_layer) = 1;
    ram_byte(ram::stream_rows) = 0;
    // A scroll to the left: 0x0010 to 0x0008 changes bit 3 as well. The marks are 1 + 4, and
    // drawing the floor strip leaves 1.
    set_ram_word(ram::layer_b_scroll_x_before, 0x0010);
    set_ram_word(ram::layer_b_scroll_x, 0x0008);
    ram_byte(ram::column_strips_pending) = 0;
    tilemap_stream_layers();
    EXPECT_EQ(ram_byte(ram::column_strips_pending), 1);
}

TEST_F(Tilemap, TheLayerAStripWaitsBehindTheFloorStrip)
{
    ram_byte(ram::stream_layer_a) = 1;
    ram_byte(ram::stream_layer_b) = 1;
    ram_byte(ram::stream_columns) = 1;
    set_ram_word(ram::layer_a_scroll_x, 0x0008);
    set_ram_word(ram::layer_b_scroll_x, 0x0008);
    // Marks for both layers and the floor map make 7. One strip is drawn per call, the floor
    // first, then layer A, then layer B, so the pending byte goes 7, 3, 1, 0.
    tilemap_stream_layers();
    EXPECT_EQ(ram_byte(ram::column_strips_pending), 3);
    EXPECT_EQ(tile_cell(layer_a_cell(0, 1)), (TileCell{0, 0}));
    // With the earlier scrolls equal to the present ones no new marks are made, and the calls that
    // follow only work off the strips still pending.
    set_ram_word(ram::layer_a_scroll_x_before, 0x0008);
    set_ram_word(ram::layer_b_scroll_x_before, 0x0008);
    tilemap_stream_layers();
    EXPECT_EQ(ram_byte(ram::column_strips_pending), 1);
    EXPECT_EQ(tile_cell(layer_a_cell(0, 1)), expected_cell(stand_in_block(0, 0, 0, 0), 1));
    EXPECT_EQ(tile_cell(0x3001), (TileCell{0, 0}));
    tilemap_stream_layers();
    EXPECT_EQ(ram_byte(ram::column_strips_pending), 0);
    EXPECT_EQ(tile_cell(0x3001), expected_cell(stand_in_block(1, 0, 0, 0), 1));

    // With the burst all pending strips are drawn at once.
    ram_byte(ram::tile_stream_burst) = 1;
    // All three bits are set for columns and for rows; without the burst it would take several
    // calls to clear them.
    ram_byte(ram::column_strips_pending) = 7;
    ram_byte(ram::row_strips_pending) = 7;
    tilemap_stream_layers();
    EXPECT_EQ(ram_byte(ram::column_strips_pending), 0);
    EXPECT_EQ(ram_byte(ram::row_strips_pending), 0);
}

TEST_F(Tilemap, FillsDrawColumnsFromTheColumnOffset)
{
    ram_byte(ram::rom_bank_shadow) = 0x20;
    // 0x0010 is 16 pixels, or 2 cells, so a fill of 3 columns covers columns 2, 3 and 4. Columns 1
    // and 5 must stay empty, and the fill sets the offset back to 0.
    set_ram_word(ram::layer_a_column_offset, 0x0010);
    EXPECT_EQ(tilemap_fill_layer(0x0003), 0);
    // Row 31 is the last row of block row 7, cells 12 to 15. Columns 2 and 3 come from block
    // column 0 and column 4 from block column 1.
    for (uint16_t column = 2; column < 5; ++column)
        EXPECT_EQ(tile_cell(layer_a_cell(31, column)), expected_cell(stand_in_block(0, 0, 7, column / 4), 12 + column % 4))
            << column;
    EXPECT_EQ(tile_cell(layer_a_cell(0, 1)), (TileCell{0, 0}));
    EXPECT_EQ(tile_cell(layer_a_cell(0, 5)), (TileCell{0, 0}));
    EXPECT_EQ(ram_word(ram::layer_a_column_offset), 0);
    EXPECT_EQ(ram_byte(ram::rom_bank_shadow), 0x20);
    EXPECT_EQ(board.rom_bank, 0x20);

    // Both: layer B's columns from offset 0 and the floor map beside them.
    fill_floor_map(0xEE);
    // Nonzero offsets, to show that this fill ignores them and clears them: its two columns are 0
    // and 1, where the single-layer fill starts at its offset.
    set_ram_word(ram::layer_b_column_offset, 0x0100);
    set_ram_word(ram::layer_b_row_offset, 0x0008);
    EXPECT_EQ(tilemap_fill_both_layers(0x0102), 0);
    // Row 5 is the second row of block row 1, so column 1 is cell 4 + 1 of its block. The floor
    // map must take its kind from the same block and cell.
    EXPECT_EQ(tile_cell(0x3000 + 64 * 5 + 1), expected_cell(stand_in_block(1, 0, 1, 0), 4 + 1));
    EXPECT_EQ(ram_byte(floor_cell_address(5, 1)), stand_in_floor(stand_in_block(1, 0, 1, 0), 4 + 1));
    EXPECT_EQ(ram_byte(floor_cell_address(5, 2)), 0xEE);
    EXPECT_EQ(ram_word(ram::layer_b_column_offset), 0);
    EXPECT_EQ(ram_word(ram::layer_b_row_offset), 0);
}

TEST_F(Tilemap, SceneTileBanks)
{
    set_scene_tile_banks();
    EXPECT_EQ(writes_to(0x1D80), (std::vector<uint8_t>{0x10}));
    EXPECT_EQ(writes_to(0x1F00), (std::vector<uint8_t>{0x32}));
    set_ram_word(ram::scene_map, 0x8102);
    set_scene_tile_banks();
    // The recorded writes are not cleared between the calls, so each list still begins with the
    // first call's value.
    EXPECT_EQ(writes_to(0x1D80), (std::vector<uint8_t>{0x10, 0x54}));
    EXPECT_EQ(writes_to(0x1F00), (std::vector<uint8_t>{0x32, 0x76}));
}

TEST_F(Tilemap, ListedTilePictures)
{
    // Picture 0 is 3 cells wide and 2 high: codes 0x41 to 0x43 from 0x2804, and 0x44 to 0x46 one
    // row (0x40) below. The fourth cell of each row must stay empty.
    draw_listed_tile_picture(0x0000);
    EXPECT_EQ(tile_cell(0x2804), (TileCell{0x41, 5}));
    EXPECT_EQ(tile_cell(0x2806), (TileCell{0x43, 5}));
    EXPECT_EQ(tile_cell(0x2844), (TileCell{0x44, 5}));
    EXPECT_EQ(tile_cell(0x2846), (TileCell{0x46, 5}));
    EXPECT_EQ(tile_cell(0x2807), (TileCell{0, 0}));
    EXPECT_EQ(tile_cell(0x2847), (TileCell{0, 0}));
    EXPECT_EQ(board.rom_bank, 0x33);
    // The high byte names the picture, here 1. Its cell at 0x2900 is looked at again after the
    // erase, which must leave it alone.
    draw_listed_tile_picture(0x0100);
    EXPECT_EQ(tile_cell(0x2900), (TileCell{0x50, 6}));
    // An erase draws picture 0 with tile 1, whatever picture it names.
    draw_listed_tile_picture(0x8100);
    EXPECT_EQ(tile_cell(0x2804), (TileCell{1, 5}));
    EXPECT_EQ(tile_cell(0x2846), (TileCell{1, 5}));
    EXPECT_EQ(tile_cell(0x2900), (TileCell{0x50, 6}));
}

}  // namespace
