// Tile layers: tile graphics, cell decoding, tracking of tile RAM, the scroll
// tables and the drawing of each scroll mode, flips.
#include "tests/runtime/board/video_fixture.h"

namespace {

using VideoTiles = VideoFixture;

TEST_F(VideoTiles, TileRowPensTakeOneBitPlaneFromEachByte)
{
    // Row 3 of tile 0x123: byte k holds bit k of the pens, bit 7 leftmost.
    uint8_t* row = &tiles[0x123 * 32 + 3 * 4];
    row[0] = 0xA0;   // pixels 0 and 2: bit 0
    row[1] = 0x60;   // pixels 1 and 2: bit 1
    row[2] = 0x01;   // pixel 7: bit 2
    row[3] = 0x81;   // pixels 0 and 7: bit 3
    uint64_t pens = tile_row_pens(0x123, 3);
    const int expected[8] = {9, 2, 3, 0, 0, 0, 0, 12};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(int((pens >> (8 * i)) & 0xFF), expected[i]) << "pixel " << i;
    EXPECT_EQ(tile_row_pens(0x123, 2), 0u);
}

TEST_F(VideoTiles, CellDecodingTakesBankNibbleAndAttributeBits)
{
    // Attribute 0x48 selects bank nibble 2 (1F00 low) = 7: V = 0x40 | 3 << 2 = 0x4C,
    // code = 0x0005 | 1 << 14 | 0x0C << 8 = 0x4C05, colour = 1 + layer 0 base 32.
    board.tile_ram[0x1F00] = 0x07;
    board.mixer_regs[9] = 0x10;
    cell(0, 13, 3, 0x48, 0x05);
    tile_pixel(0x4C05, 2, 5, 6);
    render();
    EXPECT_EQ(tile_layers[0].cells[3 * 64 + 13], 0x4C05u | (33u << 16));
    // Layer 0 shows map (x + 96, y): cell (13, 3) pixel (2, 5) is screen (10, 29).
    EXPECT_EQ(marks(), (Marks{{10, 29, 33 * 16 + 6}}));
    EXPECT_EQ(priority_at(10, 29), 1);   // with equal priorities layer 0 is the back layer
}

TEST_F(VideoTiles, AttributeModeBitTakesTheAttributeAsItIsOnlyWhenCellsChange)
{
    board.tile_ram[0x1F00] = 0x07;
    cell(0, 13, 3, 0x48, 0x05);
    tile_pixel(0x4C05, 2, 5, 6);
    tile_pixel(0x4805, 2, 5, 9);
    tile_pixel(0x4806, 2, 5, 11);
    render();
    EXPECT_EQ(marks(), (Marks{{10, 29, 16 + 6}}));
    // 1C00 bit 6: V = A = 0x48, code 0x4805; nothing changes on screen yet.
    board.tile_ram[0x1C00] = 0x40;
    render();
    EXPECT_EQ(marks(), (Marks{{10, 29, 16 + 6}}));
    // The cell's code byte changes: it decodes with the new mode (0x4806).
    board.tile_ram[0x2000 + 3 * 64 + 13] = 0x06;
    render();
    EXPECT_EQ(marks(), (Marks{{10, 29, 16 + 11}}));
}

TEST_F(VideoTiles, GraphicsAreReadWhenCellsAreDecoded)
{
    // Cells (13, 3) and (14, 3) of layer 0 show tile 0x21: pen 5 at (2, 5),
    // screen (10, 29) and (18, 29).
    tile_pixel(0x21, 2, 5, 5);
    cell(0, 13, 3, 0, 0x21);
    cell(0, 14, 3, 0, 0x21);
    render();
    EXPECT_EQ(marks(), (Marks{{10, 29, 5}, {18, 29, 5}}));
    // Other graphics in the region (another set loaded) show once the cells
    // decode again: a reset has every cell decoded.
    tile_pixel(0x21, 2, 5, 0);
    tile_pixel(0x21, 3, 5, 9);
    reset_video();
    render();
    EXPECT_EQ(marks(), (Marks{{11, 29, 9}, {19, 29, 9}}));
    // A cell written again decodes with the region as it is then, and the
    // other cell of its code, not written, draws the code's new rows too.
    tile_pixel(0x21, 3, 5, 12);
    cell(0, 14, 3, 0x40, 0x21);   // colour 1
    render();
    EXPECT_EQ(code_at(19, 29), 16 + 12);
    EXPECT_EQ(code_at(11, 29), 12);
}

TEST_F(VideoTiles, VerticalFlipOfACellNeedsTheEnableBit)
{
    // Attribute 0x02: code 0x07 | 0x02 << 8 = 0x207; pixel (2, 1) of cell (13, 3).
    struct Case {
        uint8_t reg_1e80;
        int line;
    };
    const Case cases[] = {{0x00, 25}, {0x02, 25}, {0x04, 30}};
    cell(0, 13, 3, 0x02, 0x07);
    tile_pixel(0x207, 2, 1, 3);
    for (const Case& c : cases) {
        board.tile_ram[0x1E80] = c.reg_1e80;
        render();
        EXPECT_EQ(marks(), (Marks{{10, c.line, 3}})) << "1E80 " << int(c.reg_1e80);
    }
}

TEST_F(VideoTiles, FlippedScreenMirrorsBothWaysAndKeepsTheCellFlip)
{
    // Flipped, layer 0 shows map (415 - x, 255 - y): cell (50, 25) pixel (1, 2)
    // is map (401, 202), screen (14, 53).
    cell(0, 50, 25, 0x00, 0x09);
    tile_pixel(0x09, 1, 2, 4);
    board.tile_ram[0x1E80] = 0x01;
    render();
    EXPECT_EQ(marks(), (Marks{{14, 53, 4}}));
    // With the cell's vertical flip (attribute 0x02, code 0x209, enable bit 2)
    // tile row 2 lies at map row 205: screen line 50.
    cell(0, 50, 25, 0x02, 0x09);
    tile_pixel(0x209, 1, 2, 4);
    board.tile_ram[0x1E80] = 0x05;
    render();
    EXPECT_EQ(marks(), (Marks{{14, 50, 4}}));
}

TEST_F(VideoTiles, CellBytesOfEveryPlaneDirtyTheirLayersCell)
{
    for (uint32_t offset : {0x0800u, 0x2800u, 0x4800u}) {
        board.tile_ram[offset] = 0x5A;
        render_board_frame(nullptr);
        int dirty = 0;
        for (const TileLayerState& t : tile_layers)
            for (uint8_t d : t.dirty) dirty += d;
        EXPECT_EQ(dirty, 1) << std::hex << offset;
        EXPECT_EQ(tile_layers[1].dirty[0], 1) << std::hex << offset;
        render();   // decodes and clears the mark
        EXPECT_EQ(tile_layers[1].dirty[0], 0);
    }
}

TEST_F(VideoTiles, EachChangedCellByteDirtiesItsCellAlone)
{
    // Any bit of any byte of a block of cells, in every plane and layer.
    struct Case {
        uint32_t offset;
        uint8_t bits;
        int layer, cell;
    };
    const Case cases[] = {
        {0x0000, 0x01, 0, 0x000}, {0x0007, 0x80, 0, 0x007}, {0x0808, 0x10, 1, 0x008},
        {0x283F, 0x08, 1, 0x03F}, {0x2FC1, 0x40, 1, 0x7C1}, {0x3000, 0x20, 2, 0x000},
        {0x47FF, 0x02, 0, 0x7FF}, {0x57FE, 0x04, 2, 0x7FE}, {0x1234, 0xFF, 2, 0x234},
    };
    for (const Case& c : cases) {
        board.tile_ram[c.offset] ^= c.bits;
        render_board_frame(nullptr);
        std::vector<int> found;
        for (int layer = 0; layer < 3; ++layer)
            for (int k = 0; k < 2048; ++k)
                if (tile_layers[layer].dirty[k]) found.push_back(layer * 2048 + k);
        EXPECT_EQ(found, std::vector<int>{c.layer * 2048 + c.cell}) << std::hex << c.offset;
        render();
    }
}

TEST_F(VideoTiles, BankRegisterChangesDirtyOnlyCellsOfTheChangedNibble)
{
    for (int layer = 0; layer < 3; ++layer)
        for (int k = 0; k < 2048; ++k) board.tile_ram[layer * 0x800 + k] = 0x08;   // nibble 2
    board.tile_ram[0x1000] = 0x00;   // layer 2 cell 0: nibble 0
    board.tile_ram[0x1001] = 0x04;   // nibble 1
    board.tile_ram[0x1003] = 0x0C;   // nibble 3
    render();
    auto dirty_cells = [] {
        std::vector<int> found;
        for (int layer = 0; layer < 3; ++layer)
            for (int k = 0; k < 2048; ++k)
                if (tile_layers[layer].dirty[k]) found.push_back(layer * 2048 + k);
        return found;
    };
    board.tile_ram[0x1D80] = 0x01;   // nibble 0 changes
    render_board_frame(nullptr);
    EXPECT_EQ(dirty_cells(), (std::vector<int>{4096}));
    render();
    board.tile_ram[0x1D80] = 0x01;   // the same value again
    render_board_frame(nullptr);
    EXPECT_TRUE(dirty_cells().empty());
    board.tile_ram[0x1D80] = 0x11;   // nibble 1
    render_board_frame(nullptr);
    EXPECT_EQ(dirty_cells(), (std::vector<int>{4097}));
    render();
    board.tile_ram[0x1F00] = 0x10;   // nibble 3
    render_board_frame(nullptr);
    EXPECT_EQ(dirty_cells(), (std::vector<int>{4099}));
}

TEST_F(VideoTiles, ScrollTablesOfEachControlValue)
{
    auto pair = [](uint32_t at, uint16_t value) {
        board.tile_ram[at] = uint8_t(value);
        board.tile_ram[at + 1] = uint8_t(value >> 8);
    };
    const TileLayerState& l1 = tile_layers[1];
    const TileLayerState& l2 = tile_layers[2];

    // 0x02: 32 rows by source line, one pair every 16 bytes from 0x1A00, placed
    // from y0 = byte 0x180C.
    board.tile_ram[0x1C80] = 0x02;
    board.tile_ram[0x180C] = 4;
    pair(0x1A00, 5);
    pair(0x1A10, 0x107);
    pair(0x1BF0, 0x33);
    render_board_frame(nullptr);
    EXPECT_EQ(l1.x_count, 256);
    EXPECT_EQ(l1.y_count, 1);
    EXPECT_EQ(l1.y_table[0], 4);
    for (int j = 4; j < 12; ++j) EXPECT_EQ(l1.x_table[j], 5) << j;
    for (int j = 12; j < 20; ++j) EXPECT_EQ(l1.x_table[j], 0x107) << j;
    for (int j = 0; j < 4; ++j) EXPECT_EQ(l1.x_table[j], 0x33) << j;

    // 0x04 with X[0] = 8: column scroll, Y[1] = byte 0x1800, Y[0] = byte 0x183F.
    board.tile_ram[0x1C80] = 0x04;
    pair(0x1A00, 8);
    board.tile_ram[0x1800] = 0x21;
    board.tile_ram[0x183F] = 0x22;
    render_board_frame(nullptr);
    EXPECT_EQ(l1.x_count, 1);
    EXPECT_EQ(l1.y_count, 64);
    EXPECT_EQ(l1.x_table[0], 8);
    EXPECT_EQ(l1.y_table[1], 0x21);
    EXPECT_EQ(l1.y_table[0], 0x22);

    // 0x06: 32 row values every 16 bytes and 64 column values.
    board.tile_ram[0x1C80] = 0x06;
    pair(0x1A30, 0x1FF);
    render_board_frame(nullptr);
    EXPECT_EQ(l1.x_count, 32);
    EXPECT_EQ(l1.y_count, 64);
    EXPECT_EQ(l1.x_table[3], 0x1FF);
    EXPECT_EQ(l1.x_table[1], 0x107);
    EXPECT_EQ(l1.y_table[0], 0x21);
    EXPECT_EQ(l1.y_table[63], 0x22);

    // 0x07: 256 row values, one pair each.
    board.tile_ram[0x1C80] = 0x07;
    render_board_frame(nullptr);
    EXPECT_EQ(l1.x_count, 256);
    EXPECT_EQ(l1.y_count, 64);
    EXPECT_EQ(l1.x_table[8], 0x107);
    EXPECT_EQ(l1.x_table[24], 0x1FF);

    // Layer 2 takes bits 3-5 and its data from 0x3800: 0x20 is column scroll.
    board.tile_ram[0x1C80] = 0x20;
    pair(0x3A00, 0x10);
    board.tile_ram[0x3800] = 7;
    render_board_frame(nullptr);
    EXPECT_EQ(l2.x_count, 1);
    EXPECT_EQ(l2.y_count, 64);
    EXPECT_EQ(l2.x_table[0], 0x10);
    EXPECT_EQ(l2.y_table[2], 7);
    EXPECT_EQ(l1.x_count, 1);
    EXPECT_EQ(l1.y_count, 1);
}

struct ScrollCase {
    const char* name;
    uint8_t control;                                  // register 1C80
    std::vector<std::pair<uint32_t, uint16_t>> pairs;  // scroll words (low byte first)
    std::vector<std::pair<uint32_t, uint8_t>> bytes;   // scroll bytes
    uint8_t flip;                                      // register 1E80
    std::vector<std::tuple<int, int, int, int, int>> pixels;   // cell column, row, tile x, y, pen
    Marks expected;
};

TEST_F(VideoTiles, EachScrollModeMovesLayer1AsWorkedOut)
{
    const ScrollCase cases[] = {
        // Whole layer, x 10, y 3: screen (x, y) shows map (x + 100, y + 3).
        {"whole layer", 0x00, {{0x1A00, 10}}, {{0x180C, 3}}, 0,
         {{13, 3, 2, 5, 7}}, {{6, 26, 7}}},
        // Flipped: X' = 10 + 90 - 192 = 420, Y' = 3: map (419 - x, 258 - y).
        {"whole layer flipped", 0x00, {{0x1A00, 10}}, {{0x180C, 3}}, 1,
         {{50, 25, 0, 0, 3}}, {{19, 58, 3}}},
        // Rows by source line, y0 = 5: source line y + 5 takes the pair at
        // 0x1A00 + 2y; line 26's pair is 20.
        {"256 rows", 0x03, {{0x1A34, 20}}, {{0x180C, 5}}, 0,
         {{16, 3, 2, 7, 7}, {16, 3, 2, 6, 8}}, {{40, 25, 8}, {20, 26, 7}}},
        // 32 rows: source lines 24-31 share the pair at 0x1A30.
        {"32 rows", 0x02, {{0x1A30, 16}}, {}, 0,
         {{16, 3, 2, 0, 7}, {16, 3, 2, 7, 7}, {16, 4, 2, 0, 7}}, {{24, 24, 7}, {24, 31, 7}, {40, 32, 7}}},
        // Columns, X = 8: Y[1 + k] = byte 0x1800 + k, source column 14 scrolls by
        // byte 0x180D = 10.
        {"columns", 0x04, {{0x1A00, 8}}, {{0x180D, 10}}, 0,
         {{14, 5, 0, 0, 5}, {15, 5, 0, 0, 6}}, {{14, 30, 5}, {22, 40, 6}}},
        // Rows by screen line (8 lines a value) and columns by screen column:
        // lines 40-47 take X[5] = 16 (pair 0x1A50), column 13 takes Y[13] = 6.
        {"rows and columns", 0x06, {{0x1A50, 16}}, {{0x180D, 6}}, 0,
         {{15, 5, 0, 6, 9}, {12, 2, 4, 0, 10}}, {{10, 16, 10}, {14, 40, 9}}},
    };
    uint32_t next_code = 0x21;
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(board.tile_ram, 0, sizeof(board.tile_ram));
        std::memset(tiles.data(), 0, 0x10000);
        board.tile_ram[0x1C80] = c.control;
        board.tile_ram[0x1E80] = c.flip;
        for (auto [at, value] : c.pairs) {
            board.tile_ram[at] = uint8_t(value);
            board.tile_ram[at + 1] = uint8_t(value >> 8);
        }
        for (auto [at, value] : c.bytes) board.tile_ram[at] = value;
        for (auto [column, row, x, y, pen] : c.pixels) {
            uint32_t code = board.tile_ram[0x2000 + 0x800 + row * 64 + column];
            if (!code) {
                code = next_code++;
                cell(1, column, row, 0x00, uint8_t(code));
            }
            tile_pixel(code, x, y, pen);
        }
        render();
        EXPECT_EQ(marks(), c.expected);
    }
}

TEST_F(VideoTiles, OpaqueRowsDrawnWholeEqualPixelByPixelDrawing)
{
    // A fully opaque tile row scrolled by 3: the row is split over two cells'
    // runs and must still show every pen at its place.
    for (int x = 0; x < 8; ++x) tile_pixel(0x30, x, 0, x + 1);
    cell(1, 12, 2, 0x00, 0x30);
    cell(1, 13, 2, 0x00, 0x30);
    board.tile_ram[0x1A00] = 3;   // map x = screen x + 93
    render();
    // Map x 96..111 at line 16 -> screen x 3..18.
    Marks expected;
    for (int k = 0; k < 16; ++k) expected.emplace_back(3 + k, 16, (k % 8) + 1);
    EXPECT_EQ(marks(), expected);
}

} // namespace
