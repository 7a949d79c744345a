// WIDE's side columns on the made-up stage: the notes, a column's codes,
// attributes and floor, the ring's wrap, the map's end, compare mode, the
// floor restore, a short map drawn whole, the pattern fill, and the plain
// fill and the HUD frame line carried on, on hand-made pictures.
#include <gtest/gtest.h>

#include <memory>

#include "edition/wide.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/video_renderer.h"
#include "runtime/host/host_frame.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/tilemap_bench.h"
#include "tests/kit/wide_bench.h"

namespace {

struct WideColumns : testing::Test {
    void SetUp() override
    {
        place_wide_stage();
        set_camera_and_layer_a(0);
    }
};

uint16_t cell_of(uint16_t tiles, int row, int column)
{
    return static_cast<uint16_t>(tiles + 64 * row + column);
}

TileCell map_cell(uint16_t layer, int32_t x, int map_row)
{
    uint16_t block = stand_in_block(layer, static_cast<uint16_t>(x >> 8), static_cast<uint16_t>(map_row / 4),
                                    static_cast<uint16_t>((x >> 5) & 7));
    return {stand_in_code(block, static_cast<uint16_t>(4 * (map_row % 4) + ((x >> 3) & 3))), stand_in_attribute(block)};
}

TEST_F(WideColumns, NotesOfSceneStartFills)
{
    ram_byte(ram::step_phase) = 2;
    set_ram_word(layer_a_y, 0x0040);
    wide_note_drawn_columns(0, 0x123, 44);
    EXPECT_EQ(wide_notes[0].valid, 1);
    EXPECT_EQ(wide_notes[0].first, 0x120);
    EXPECT_EQ(wide_notes[0].last, 0x27F);
    EXPECT_EQ(wide_notes[0].x_seen, 0);
    EXPECT_EQ(wide_notes[0].y, 0x40);
    EXPECT_EQ(wide_notes[0].scene_hi, 0x80);
    EXPECT_EQ(wide_notes[0].no_extension, 0);
    // 256 columns (count 0): the ring holds only the last 512 pixels.
    wide_note_drawn_columns(0, 0x120, 0);
    EXPECT_EQ(wide_notes[0].last, 0x120 + 2048 - 1);
    EXPECT_EQ(wide_notes[0].first, 0x120 + 2048 - 512);
    // Phase 1 of a stage step other than 7: no extension; in step 7 there is.
    ram_byte(ram::step_phase) = 1;
    wide_note_drawn_columns(1, 0, 44);
    EXPECT_EQ(wide_notes[1].no_extension, 1);
    ram_byte(ram::game_step) = 7;
    wide_note_drawn_columns(1, 0, 44);
    EXPECT_EQ(wide_notes[1].no_extension, 0);
}

TEST_F(WideColumns, AColumnDrawsItsBlocksDownTheRingAndWrapsAtItsBottom)
{
    // x 0x128: section 1, block column 1, cell column 37, column 1 of its
    // blocks. y 0x48: from tile row 8 (map row 8, block row 2) down; after
    // six block rows the ring wraps and rows 0-7 take block rows 8 and 9.
    WideMap map = wide_layer_map(0);
    ASSERT_EQ(map.length, made_up_map_length);
    ASSERT_TRUE(wide_draw_side_column(0, map, 0x128, false, 0x48));
    for (int row = 0; row < 32; ++row) {
        int map_row = row >= 8 ? row : 32 + row;
        EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, row, 37)), map_cell(0, 0x128, map_row)) << row;
        EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, row, 36)), (TileCell{0, 0})) << row;
        EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, row, 38)), (TileCell{0, 0})) << row;
    }
    // Nothing of the floor map without the floor.
    for (int n = 0; n < floor_map_cells; ++n) ASSERT_EQ(wide_floor_stamps[n].mark, 0);
}

TEST_F(WideColumns, TheFloorLayersColumnStampsTheFloorMap)
{
    WideMap map = wide_layer_map(0);
    uint16_t floor = static_cast<uint16_t>(0x4000 + 64 * 5 + 37);   // block row 1, tile row 1
    ram_byte(floor) = 0x5A;
    ASSERT_TRUE(wide_draw_side_column(0, map, 0x128, true, 0));
    for (int row = 0; row < 32; ++row) {
        uint16_t block = stand_in_block(0, 1, static_cast<uint16_t>(row / 4), 1);
        uint8_t value = stand_in_floor(block, static_cast<uint16_t>(4 * (row % 4) + 1));
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(0x4000 + 64 * row + 37)), value) << row;
        EXPECT_EQ(wide_floor_stamps[64 * row + 37].value, value) << row;
        EXPECT_EQ(wide_floor_stamps[64 * row + 37].mark, 1) << row;
    }
    EXPECT_EQ(wide_floor_stamps[64 * 5 + 37].game_value, 0x5A);
    // A second stamp of the same cell keeps the game's value from the first.
    ASSERT_TRUE(wide_draw_side_column(0, map, 0x128, true, 0));
    EXPECT_EQ(wide_floor_stamps[64 * 5 + 37].game_value, 0x5A);
}

TEST_F(WideColumns, NoColumnPastTheMapsEnd)
{
    WideMap map = wide_layer_map(0);
    EXPECT_FALSE(wide_draw_side_column(0, map, made_up_map_length, true, 0));
    EXPECT_FALSE(wide_draw_side_column(0, map, -8, true, 0));
    for (int row = 0; row < 32; ++row) EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, row, 32)), (TileCell{0, 0}));
    // Filling the sides near the end: the last column drawn is the map's.
    set_camera_and_layer_a(made_up_map_length - 320);
    wide_notes[0] = {1, {}, 448, 767, 448, 0, 0x80, 0, 0, {}};
    wide_fill_side_columns(0, map, 0, 176);
    EXPECT_EQ(wide_notes[0].last, made_up_map_length - 1);
}

TEST_F(WideColumns, FillingTheSidesDrawsTheColumnsBesideTheNote)
{
    // The board shows 100..419 (note 96..447); sides 88 and 88 need map x
    // 12..507: to the right 448..511; to the left 88 down to 8 (x 8 covers
    // 12); then, the floor layer, on to the right while x + 7 <= 8 + 511:
    // only 512..519, which lands in ring column 0, beside the left side's
    // column 1 (map x 8).
    set_camera_and_layer_a(100);
    wide_notes[0] = {1, {}, 96, 447, 100, 0, 0x80, 0, 0, {}};
    WideMap map = wide_layer_map(0);
    wide_fill_side_columns(0, map, 88, 88);
    EXPECT_EQ(wide_notes[0].first, 8);
    EXPECT_EQ(wide_notes[0].last, 519);
    EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, 3, 1)), map_cell(0, 8, 3));
    EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, 3, 11)), map_cell(0, 88, 3));
    EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, 3, 12)), (TileCell{0, 0}));   // the note's own columns
    EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, 3, 56)), map_cell(0, 448, 3));
    EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, 3, 63)), map_cell(0, 504, 3));
    EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, 3, 0)), map_cell(0, 512, 3));
    EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, 3, 2)), map_cell(0, 16, 3));
}

TEST_F(WideColumns, CompareModeWritesNothing)
{
    WideMap map = wide_layer_map(0);
    wide_compare_diffs = 0;
    wide_compare_cells = 0;
    ASSERT_TRUE(wide_draw_side_column(0, map, 0x128, true, 0));
    EXPECT_EQ(wide_compare_cells, 32);
    EXPECT_EQ(wide_compare_diffs, 32);
    for (int row = 0; row < 32; ++row) {
        EXPECT_EQ(tile_cell(cell_of(layer_a_tiles, row, 37)), (TileCell{0, 0}));
        EXPECT_EQ(ram_byte(static_cast<uint16_t>(0x4000 + 64 * row + 37)), 0);
    }
    wide_compare_diffs = -1;
    ASSERT_TRUE(wide_draw_side_column(0, map, 0x128, false, 0));
    wide_compare_diffs = 0;
    wide_compare_cells = 0;
    ASSERT_TRUE(wide_draw_side_column(0, map, 0x128, false, 0));
    EXPECT_EQ(wide_compare_diffs, 0);
    wide_compare_diffs = -1;
}

TEST_F(WideColumns, TheRestoreSparesACellTheGameChanged)
{
    ram_byte(0x4010) = 0x11;
    ram_byte(0x4050) = 0x22;
    WideMap map = wide_layer_map(0);
    ASSERT_TRUE(wide_draw_side_column(0, map, 0x80, true, 0));   // cell column 16
    uint8_t stamped = ram_byte(0x4050);
    ASSERT_NE(stamped, 0x22);
    ram_byte(0x4010) = 0x99;   // the game's own write after the stamp
    wide_restore_floor_map();
    EXPECT_EQ(ram_byte(0x4010), 0x99);
    EXPECT_EQ(ram_byte(0x4050), 0x22);
    for (int n = 0; n < floor_map_cells; ++n) ASSERT_EQ(wide_floor_stamps[n].mark, 0) << n;
}

TEST_F(WideColumns, TheGamesSceneFillClearsTheMarksOfItsColumns)
{
    wide_floor_stamps[64 * 3 + 5] = {1, 2, 1};
    wide_floor_stamps[64 * 3 + 6] = {1, 2, 1};
    set_camera_and_layer_a(0x28);   // cell column 5
    wide_tilemap_fill_both_layers(0x0001);
    EXPECT_EQ(wide_floor_stamps[64 * 3 + 5].mark, 0);
    EXPECT_EQ(wide_floor_stamps[64 * 3 + 5].value, 1);
    EXPECT_EQ(wide_floor_stamps[64 * 3 + 6].mark, 1);
    EXPECT_EQ(wide_floor_layer, 0);
    EXPECT_EQ(wide_notes[0].first, 0x28);
    EXPECT_EQ(wide_notes[0].last, 0x2F);
}

TEST_F(WideColumns, AMapOf512PixelsIsDrawnWholeOnce)
{
    // Layer B cut to two sections; its note holds 0..319.
    place_banked(0x30, 0x6A04, {0, 0});
    WideMap map = wide_layer_map(1);
    ASSERT_EQ(map.length, 512);
    wide_notes[1] = {1, {}, 0, 319, 0, 0, 0x80, 0, 0, {}};
    wide_left = 0;
    wide_right = 176;
    wide_layers_show_mode_2();
    EXPECT_EQ(wide_notes[1].first, 0);
    EXPECT_EQ(wide_notes[1].last, 511);
    for (int column = 40; column < 64; ++column)
        EXPECT_EQ(tile_cell(cell_of(layer_b_tiles, 2, column)), map_cell(1, 8 * column, 2)) << column;
    EXPECT_EQ(tile_cell(cell_of(layer_b_tiles, 2, 10)), (TileCell{0, 0}));   // inside the note: left alone
    EXPECT_EQ(video_wide.pending_lo[2], -wide_no_limits);
    EXPECT_EQ(video_wide.pending_hi[2], wide_no_limits);
    // Once whole, a later frame draws nothing.
    board.tile_ram[cell_of(layer_b_tiles, 2, 50)] = 0xEE;
    wide_layers_show_mode_2();
    EXPECT_EQ(board.tile_ram[cell_of(layer_b_tiles, 2, 50)], 0xEE);
    // Rows stream: a move of 8 pixels down draws every column again, those
    // of the note too (y 8 still starts at the map's first block row).
    ram_byte(ram::stream_layer_b) = 1;
    ram_byte(ram::stream_rows) = 1;
    set_ram_word(layer_b_y, 0x0004);
    wide_layers_show_mode_2();
    EXPECT_EQ(board.tile_ram[cell_of(layer_b_tiles, 2, 50)], 0xEE);   // a move inside one cell: nothing
    set_ram_word(layer_b_y, 0x0008);
    wide_layers_show_mode_2();
    EXPECT_EQ(wide_notes[1].y, 0x0008);
    EXPECT_EQ(tile_cell(cell_of(layer_b_tiles, 2, 50)), map_cell(1, 400, 2));
    EXPECT_EQ(tile_cell(cell_of(layer_b_tiles, 2, 10)), map_cell(1, 80, 2));
}

TEST_F(WideColumns, ThePatternFillTakesTheSmallestPeriodOnATie)
{
    // Layer A at x 256 (ring column 32), left side 64: g = 24. Position
    // 272: h = 34. Every cell of row 0 has its own code, except that
    // column h + 7 repeats h + 5 (a match at period 2) and h + 12 repeats
    // h + 9 (a match at period 3): a tie, period 2 wins.
    set_camera_and_layer_a(256);
    wide_notes[0] = {1, {}, 256, 767, 256, 0, 0x80, 0, 0, {}};
    wide_left = 64;
    for (int column = 0; column < 64; ++column) board.tile_ram[cell_of(layer_a_tiles, 0, column)] = static_cast<uint8_t>(0x40 + column);
    board.tile_ram[cell_of(layer_a_tiles, 0, 41)] = 0x40 + 39;
    board.tile_ram[cell_of(layer_a_tiles, 0, 46)] = 0x40 + 43;
    board.tile_ram[cell_of(layer_a_tiles, 0, 23)] = 0x01;
    wide_extend_pattern_left(272);
    EXPECT_EQ(wide_pattern_start[0], 272);
    EXPECT_EQ(wide_pattern_start[1], -1);
    EXPECT_EQ(board.tile_ram[cell_of(layer_a_tiles, 0, 33)], 0x40 + 35);
    EXPECT_EQ(board.tile_ram[cell_of(layer_a_tiles, 0, 32)], 0x40 + 34);
    EXPECT_EQ(board.tile_ram[cell_of(layer_a_tiles, 0, 31)], 0x40 + 35);
    EXPECT_EQ(board.tile_ram[cell_of(layer_a_tiles, 0, 24)], 0x40 + 34);
    EXPECT_EQ(board.tile_ram[cell_of(layer_a_tiles, 0, 23)], 0x01);
    // Too far left of the stop (more than 32 columns): nothing.
    wide_extend_pattern_left(600);
    EXPECT_EQ(wide_pattern_start[0], -1);
}

// ---- On the host's picture ----

struct WidePicture : WideColumns {
    std::unique_ptr<HostFrame> frame = std::make_unique<HostFrame>();

    void SetUp() override
    {
        WideColumns::SetUp();
        *frame = {};
        frame->left = 88;
        frame->right = 88;
    }

    uint32_t& pixel(int x, int y) { return frame->pixels[y * host_frame_stride + frame->left + x]; }

    // Board columns 0 and 319: `rows` rows of colour, the rest of others.
    void paint_edges(uint32_t colour, int rows)
    {
        for (int x : {0, 319})
            for (int y = 0; y < host_frame_rows; ++y) pixel(x, y) = y < rows ? colour : 0x000100 * (y % 3 + 1);
    }
};

TEST_F(WidePicture, PlainFillTakesAnEdgeColourOf202Rows)
{
    wide_prev_show_mode = 1;
    wide_margin = 0;
    const struct {
        int rows;
        uint32_t fill;
    } cases[] = {{224, 0x204060}, {202, 0x204060}, {201, 0}};
    for (const auto& c : cases) {
        wide_fill_kept = 0;
        paint_edges(0x204060, c.rows);
        pixel(-88, 10) = 0xFFFFFF;
        pixel(400, 10) = 0xFFFFFF;
        wide_fill_plain_sides(frame.get());
        EXPECT_EQ(pixel(-88, 10), c.fill) << c.rows;
        EXPECT_EQ(pixel(-1, 223), c.fill) << c.rows;
        EXPECT_EQ(pixel(407, 10), c.fill) << c.rows;
        EXPECT_EQ(pixel(0, 0), 0x204060u) << c.rows;   // the board's own columns stay
    }
}

TEST_F(WidePicture, AKeptColourLastsWhileBothEdgesShowItIn149Rows)
{
    wide_prev_show_mode = 1;
    wide_margin = 0;
    paint_edges(0x204060, 210);
    wide_fill_plain_sides(frame.get());
    ASSERT_EQ(wide_fill_kept, 1);
    paint_edges(0x204060, 149);
    wide_fill_plain_sides(frame.get());
    EXPECT_EQ(pixel(-50, 100), 0x204060u);
    paint_edges(0x204060, 148);
    wide_fill_plain_sides(frame.get());
    EXPECT_EQ(pixel(-50, 100), 0u);
    EXPECT_EQ(wide_fill_kept, 0);
    // Not kept any more: 149 rows are not enough again.
    paint_edges(0x204060, 149);
    wide_fill_plain_sides(frame.get());
    EXPECT_EQ(pixel(-50, 100), 0u);
}

TEST_F(WidePicture, NoPlainFillOutsideShowMode1)
{
    wide_prev_show_mode = 2;
    paint_edges(0x204060, 224);
    pixel(-50, 100) = 0x123456;
    wide_fill_plain_sides(frame.get());
    EXPECT_EQ(pixel(-50, 100), 0x123456u);
}

TEST_F(WidePicture, TheHudFrameLineIsCarriedOnWhereTheFixedLayerStops)
{
    // Sides 0 and 176: offset 88, the frame's column 320 copied to 392.
    frame->left = 0;
    frame->right = 176;
    wide_prev_show_mode = 2;
    wide_margin = 16;
    auto paint = [&] {
        for (int y = 8; y <= 26; ++y) pixel(320, y) = 0xF0F8FF;
        pixel(320, 26) = 0x102030;
        pixel(391, 8) = 0xFFFFFF;
        pixel(391, 26) = 0xF0F0F0;
        for (int y = 0; y < 30; ++y) pixel(392, y) = 0;
    };
    paint();
    wide_close_hud_frame(frame.get());
    EXPECT_EQ(pixel(392, 8), 0u);
    for (int y = 9; y <= 25; ++y) EXPECT_EQ(pixel(392, y), 0xF0F8FFu) << y;
    EXPECT_EQ(pixel(392, 26), 0x102030u);
    EXPECT_EQ(pixel(392, 27), 0u);
    // One dark pixel in the source's rows 8-25: nothing.
    paint();
    pixel(320, 17) = 0xEFFFFF;
    wide_close_hud_frame(frame.get());
    EXPECT_EQ(pixel(392, 9), 0u);
    // Without the margin: nothing.
    paint();
    wide_margin = 0;
    wide_close_hud_frame(frame.get());
    EXPECT_EQ(pixel(392, 9), 0u);
}

}  // namespace
