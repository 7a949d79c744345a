// Sprites: tile graphics, placement, tile layout in the block, zoom, flips and
// mirrors, clipping, shadow pens, ordering and priority against the layers.
#include "tests/runtime/board/video_fixture.h"

namespace {

struct VideoSprites : VideoFixture {
    // A 1 x 1 sprite at full size whose top-left pixel lands at (x0, y0):
    // x0 = X - 8 - 43 and y0 = Y - 8 - 23 with X = word 3, Y = -word 2.
    static void place(int n, uint8_t priority, uint16_t code, int x0, int y0, uint16_t w6, uint16_t w0_extra = 0)
    {
        sprite(n, uint16_t(0x8000 | w0_extra | priority), code, uint16_t((-(y0 + 31)) & 0x3FF),
               uint16_t((x0 + 51) & 0x3FF), 64, 64, w6);
    }
};

TEST_F(VideoSprites, TileRowPensComeInWordsTopNibbleFirst)
{
    const uint8_t row[8] = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF1, 0xDE};
    std::memcpy(&sprites[0x1234 * 128 + 5 * 8], row, 8);
    uint8_t pens[16];
    sprite_tile_row(0x1234, 5, pens);
    const uint8_t expected[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(pens[i], expected[i]) << i;
    // Code bit 15 is not part of the graphic's address.
    sprite_tile_row(0x9234, 5, pens);
    EXPECT_EQ(pens[15], 1);
}

TEST_F(VideoSprites, PositionNamesTheCentreAndTheOffsetsMoveIt)
{
    // Word 3 = 61, word 2 = 973: X = 61, Y = -973 & 0x3FF = 51; a 16 x 16 tile at
    // (61 - 8 - 43, 51 - 8 - 23) = (10, 20). Tile pixel (3, 2) is screen (13, 22).
    sprite_pixel(0x40, 3, 2, 5);
    struct Case {
        uint8_t regs[4];
        int x, line;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 13, 22},
        {{0, 5, 0, 0}, 8, 22},        // x offset 5
        {{0, 0, 0, 2}, 13, 20},       // y offset 2: Y = -(2 + 973) & 0x3FF = 49
        {{4, 0, 0, 0}, 13, 22},       // x offset 1024: the same place
    };
    sprite(0, 0x8000, 0x40, 973, 61, 64, 64, 3);
    for (const Case& c : cases) {
        std::memcpy(board.sprite_regs, c.regs, 4);
        render();
        EXPECT_EQ(marks(), (Marks{{c.x, c.line, 3 * 16 + 5}})) << int(c.regs[1]) << " " << int(c.regs[3]);
    }
}

TEST_F(VideoSprites, TilesOfABlockFollowTheStartingColumnAndRow)
{
    // 2 x 2 tiles from code 0x81 (column 1, row 0): 0x81, 0x84 / 0x83, 0x86.
    // X = 159, Y = 89: x0 = 159 - 16 - 43 = 100, y0 = 89 - 16 - 23 = 50.
    const uint16_t codes[4] = {0x81, 0x84, 0x83, 0x86};
    for (int k = 0; k < 4; ++k) sprite_pixel(codes[k], 0, 0, k + 1);
    struct Case {
        uint16_t flips;
        Marks expected;
    };
    const Case cases[] = {
        {0x0000, {{100, 50, 1}, {116, 50, 2}, {100, 66, 3}, {116, 66, 4}}},
        // Flipped horizontally: columns swap and each tile is mirrored.
        {0x1000, {{115, 50, 2}, {131, 50, 1}, {115, 66, 4}, {131, 66, 3}}},
        // Flipped vertically: rows swap and each tile is upside down.
        {0x2000, {{100, 65, 3}, {116, 65, 4}, {100, 81, 1}, {116, 81, 2}}},
    };
    for (const Case& c : cases) {
        sprite(0, uint16_t(0x8500 | c.flips), 0x81, uint16_t((-89) & 0x3FF), 159, 64, 64, 0);
        render();
        EXPECT_EQ(marks(), c.expected) << std::hex << c.flips;
    }
}

TEST_F(VideoSprites, ZoomScalesTilesAroundTheCentre)
{
    sprite_pixel(0x10, 0, 0, 1);
    sprite_pixel(0x10, 5, 3, 3);
    sprite_pixel(0x10, 4, 6, 4);
    sprite_pixel(0x10, 15, 15, 2);
    // Zoom 32: step 0x20000, a 32-pixel tile; x0 = 100 - 16 - 43 = 41, y0 =
    // 80 - 16 - 23 = 41; each source pixel covers 2 x 2.
    sprite(0, 0x8000, 0x10, uint16_t((-80) & 0x3FF), 100, 32, 32, 0);
    render();
    Marks doubled;
    for (int line = 41; line < 73; ++line)
        for (int x = 41; x < 73; ++x) {
            int c = (x - 41) / 2, r = (line - 41) / 2;
            int pen = (c == 0 && r == 0) ? 1 : (c == 5 && r == 3) ? 3 : (c == 4 && r == 6) ? 4 : (c == 15 && r == 15) ? 2 : 0;
            if (pen) doubled.emplace_back(x, line, pen);
        }
    ASSERT_EQ(doubled.size(), 16u);
    EXPECT_EQ(marks(), doubled);

    // Zoom 128: step 0x8000, an 8-pixel tile showing even source columns and
    // rows; x0 = 100 - 4 - 43 = 53, y0 = 80 - 4 - 23 = 53. Word 0 bit 14 takes
    // word 4 for both directions.
    sprite(0, 0xC000, 0x10, uint16_t((-80) & 0x3FF), 100, 128, 64, 0);
    render();
    EXPECT_EQ(marks(), (Marks{{53, 53, 1}, {55, 56, 4}}));
}

TEST_F(VideoSprites, ZoomsOneAndZeroMakeHugeTiles)
{
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) sprite_pixel(0x20, x, y, (x % 14) + 1);
    // Zoom 0: a 2048-pixel tile; X = 639, Y = 511: x0 = 639 - 1024 - 43 = -428,
    // y0 = 511 - 1024 - 23 = -536. Screen x shows column (x + 428) / 128.
    sprite(0, 0x8000, 0x20, uint16_t((-511) & 0x3FF), 639, 0, 0, 0);
    render();
    EXPECT_EQ(code_at(0, 16), 4);
    EXPECT_EQ(code_at(83, 16), 4);
    EXPECT_EQ(code_at(84, 16), 5);
    EXPECT_EQ(code_at(319, 239), 6);
    // Zoom 1: a 1024-pixel tile; X = 600: x0 = 600 - 512 - 43 = 45, column
    // (x - 45) / 64; Y = 511: y0 = 511 - 512 - 23 = -24.
    sprite(0, 0x8000, 0x20, uint16_t((-511) & 0x3FF), 600, 1, 1, 0);
    render();
    EXPECT_EQ(code_at(44, 100), 0);
    EXPECT_EQ(code_at(45, 16), 1);
    EXPECT_EQ(code_at(108, 16), 1);
    EXPECT_EQ(code_at(109, 16), 2);
    EXPECT_EQ(code_at(237, 239), 4);
}

TEST_F(VideoSprites, NegativePositionsAndClippingAtTheLeftEdge)
{
    // 8 x 1 tiles at zoom 32: X = 1000 counts as -24; x0 = -24 - 128 - 43 = -195,
    // y0 = 80 - 16 - 23 = 41. Column 7 (code 0x200 + 21) starts at -195 + 224 = 29.
    sprite_pixel(0x215, 0, 0, 6);
    sprite_pixel(0x200, 15, 0, 7);   // column 0 ends at -195 + 31: off the picture
    sprite(0, 0x8300, 0x200, uint16_t((-80) & 0x3FF), 1000, 32, 32, 0);
    render();
    EXPECT_EQ(marks(), (Marks{{29, 41, 6}, {30, 41, 6}, {29, 42, 6}, {30, 42, 6}}));
    // A full-size tile cut by the left edge: x0 = -5 shows tile columns 5-15.
    sprite_pixel(0x30, 4, 0, 2);
    sprite_pixel(0x30, 6, 0, 3);
    std::memset(board.sprite_list, 0, 32);
    place(0, 0, 0x30, -5, 16, 0);
    render();
    EXPECT_EQ(marks(), (Marks{{1, 16, 3}}));
}

TEST_F(VideoSprites, ScreenFlipAndHalfResolutionControls)
{
    sprite_pixel(0x50, 1, 0, 3);
    sprite_pixel(0x50, 4, 0, 4);
    // Register 5 bit 0: x := -100, X = (-100 - 724) & 0x3FF = 200, x0 = 149,
    // and the tile is flipped: column 1 at 149 + 14, column 4 at 149 + 11.
    sprite(0, 0x8000, 0x50, uint16_t((-51) & 0x3FF), 100, 64, 64, 0);
    board.sprite_regs[0] = 2;
    board.sprite_regs[1] = 0xD4;
    board.sprite_regs[5] = 1;
    render();
    EXPECT_EQ(marks(), (Marks{{160, 20, 4}, {163, 20, 3}}));
    // Bit 3: x := 200 / 2 + 1 = 101 and half the width: an 8 x 16 tile at
    // x0 = 101 - 4 - 43 = 54 showing even columns.
    board.sprite_regs[0] = 0;
    board.sprite_regs[1] = 0;
    board.sprite_regs[5] = 8;
    sprite(0, 0x8000, 0x50, uint16_t((-51) & 0x3FF), 200, 64, 64, 0);
    render();
    EXPECT_EQ(marks(), (Marks{{56, 20, 4}}));
}

TEST_F(VideoSprites, MirrorsShowOneHalfTwice)
{
    // Horizontal mirror of 2 x 1 tiles from 0x100: both halves show tile 0x100,
    // the right one flipped; word 0's flip bit is ignored. x0 = 59 + 41 - 59.
    sprite_pixel(0x100, 1, 0, 4);
    sprite_pixel(0x101, 1, 0, 9);
    sprite(0, 0x9100, 0x100, uint16_t((-(40 + 31)) & 0x3FF), 59 + 41, 64, 64, 0x4000);
    render();
    EXPECT_EQ(marks(), (Marks{{42, 40, 4}, {71, 40, 4}}));

    // Vertical mirror of a 1 x 1 sprite: the tile and its upside-down copy.
    sprite_pixel(0x120, 2, 3, 5);
    std::memset(board.sprite_list, 0, 32);
    place(0, 0, 0x120, 30, 40, 0x8000);
    render();
    EXPECT_EQ(marks(), (Marks{{32, 43, 5}, {32, 52, 5}}));

    // Vertical mirror of 1 x 2 tiles from 0x140: both rows show the bottom
    // tile 0x142, the top one upside down. x0 = 81 - 51 = 30, y0 = 79 - 39 = 40.
    sprite_pixel(0x140, 0, 1, 6);
    sprite_pixel(0x142, 0, 1, 7);
    sprite(0, 0x8400, 0x140, uint16_t((-79) & 0x3FF), 81, 64, 64, 0x8000);
    render();
    EXPECT_EQ(marks(), (Marks{{30, 54, 7}, {30, 57, 7}}));
    // Mirrored and flipped: the top row shows 0x140 upright, the bottom row
    // 0x140 upside down.
    sprite(0, 0xA400, 0x140, uint16_t((-79) & 0x3FF), 81, 64, 64, 0x8000);
    render();
    EXPECT_EQ(marks(), (Marks{{30, 41, 6}, {30, 70, 6}}));
}

TEST_F(VideoSprites, OrderFollowsTheSelectionSortAndFrontSpritesClaimPixels)
{
    // Priorities 5, 7, 5, 7 for sprites A-D: the sort leaves D, B, C, A; A is
    // drawn first and so in front, then C, then B, then D.
    const uint8_t priorities[4] = {5, 7, 5, 7};
    for (int n = 0; n < 4; ++n) {
        sprite_pixel(0x60 + n, 0, 0, n + 1);
        sprite_pixel(0x60 + n, 1, 0, n + 1);
    }
    struct Case {
        std::vector<int> shown;
        int front;
    };
    const Case cases[] = {{{0, 1, 2, 3}, 0}, {{1, 2, 3}, 2}, {{1, 3}, 1}, {{0, 2}, 0}, {{2, 3}, 2}};
    for (const Case& c : cases) {
        std::memset(board.sprite_list, 0, sizeof(board.sprite_list));
        for (int n : c.shown) place(n, priorities[n], uint16_t(0x60 + n), 20, 30, 0);
        render();
        EXPECT_EQ(marks(), (Marks{{20, 30, c.front + 1}, {21, 30, c.front + 1}})) << c.shown.size();
    }
    // Inactive entries (bit 15 clear) are not drawn.
    std::memset(board.sprite_list, 0, sizeof(board.sprite_list));
    place(0, 0, 0x60, 20, 30, 0);
    board.sprite_list[0] &= 0x7F;
    render();
    EXPECT_TRUE(marks().empty());
}

struct PriorityCase {
    const char* name;
    int x;           // screen column over: layer 0 (front), 1 (middle), 2 (back), background
    uint16_t b;      // layer priority value
    bool shown;
};

TEST_F(VideoSprites, LayerPriorityValuesHideSpritesBehindLayers)
{
    // Layer priorities 10, 20, 30: layer 0 in front, 1 in the middle, 2 at the
    // back. Each layer has one opaque cell: layer 0 at screen x 8-15, layer 1 at
    // 22-29, layer 2 at 38-45 (lines 24-31).
    board.mixer_regs[2] = 10;
    board.mixer_regs[3] = 20;
    board.mixer_regs[4] = 30;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile_pixel(0x11, x, y, 1);
    cell(0, 13, 3, 0, 0x11);
    cell(1, 14, 3, 0, 0x11);
    cell(2, 16, 3, 0, 0x11);
    sprite_pixel(0x70, 0, 0, 2);
    const PriorityCase cases[] = {
        {"front, b 10", 10, 10, true},   {"front, b 12", 10, 12, false}, {"middle, b 20", 24, 20, true},
        {"middle, b 22", 24, 22, false}, {"back, b 30", 40, 30, true},   {"back, b 32", 40, 32, false},
        {"background, b 62", 60, 62, true},
    };
    for (const PriorityCase& c : cases) {
        std::memset(board.sprite_list, 0, sizeof(board.sprite_list));
        place(0, 0, 0x70, c.x, 26, uint16_t(c.b << 6 | 1));
        render();
        int under = c.x == 60 ? 0 : 1;
        EXPECT_EQ(code_at(c.x, 26), c.shown ? 16 + 2 : under) << c.name;
        EXPECT_EQ(priority_at(c.x, 26), 31) << c.name;   // claimed either way
    }

    // A hidden sprite still claims its pixel: a sprite behind it, in front of
    // every layer, does not show there.
    std::memset(board.sprite_list, 0, sizeof(board.sprite_list));
    place(0, 0, 0x70, 10, 26, uint16_t(12 << 6 | 1));
    place(1, 1, 0x70, 10, 26, uint16_t(0 << 6 | 2));
    render();
    EXPECT_EQ(code_at(10, 26), 1);
    // Priority 0 in front of priority 1 where the layer hides the second.
    std::memset(board.sprite_list, 0, sizeof(board.sprite_list));
    place(0, 0, 0x70, 10, 26, uint16_t(0 << 6 | 1));
    place(1, 1, 0x70, 10, 26, uint16_t(12 << 6 | 2));
    render();
    EXPECT_EQ(code_at(10, 26), 16 + 2);
    // The sprite colour base comes from mixer register 9 bits 2-3.
    board.mixer_regs[9] = 0x08;
    render();
    EXPECT_EQ(code_at(10, 26), (64 + 1) * 16 + 2);
}

TEST_F(VideoSprites, ShadowPensDarkenOnceAndNeverWhatIsInFront)
{
    // Background colour 1 (code 512); tile 0x80 has pen 15 at (0, 0) and pen 3
    // at (1, 0); word 6 bit 10 makes pen 15 a shadow.
    board.mixer_regs[9] = 0x01;
    sprite_pixel(0x80, 0, 0, 15);
    sprite_pixel(0x80, 1, 0, 3);
    place(0, 0, 0x80, 20, 30, 0x0400 | 2);
    render();
    EXPECT_EQ(code_at(20, 30), 512 + 0x800);
    EXPECT_EQ(priority_at(20, 30), 0x80);
    EXPECT_EQ(code_at(21, 30), 2 * 16 + 3);
    // Without bits 10-11, pen 15 is an ordinary pen.
    place(0, 0, 0x80, 20, 30, 2);
    render();
    EXPECT_EQ(code_at(20, 30), 2 * 16 + 15);

    // Two shadows on one pixel darken it once.
    place(0, 0, 0x80, 20, 30, 0x0800 | 2);
    place(1, 1, 0x80, 20, 30, 0x0400 | 2);
    render();
    EXPECT_EQ(code_at(20, 30), 512 + 0x800);
    // A shadow behind a sprite leaves the front sprite's pixel alone; a sprite
    // behind a shadow replaces the shadowed pixel.
    sprite_pixel(0x81, 0, 0, 4);
    place(0, 0, 0x81, 20, 30, 5);
    place(1, 1, 0x80, 20, 30, 0x0400 | 2);
    render();
    EXPECT_EQ(code_at(20, 30), 5 * 16 + 4);
    place(0, 0, 0x80, 20, 30, 0x0400 | 2);
    place(1, 1, 0x81, 20, 30, 5);
    render();
    EXPECT_EQ(code_at(20, 30), 5 * 16 + 4);
    EXPECT_EQ(priority_at(20, 30), 31);
}

TEST_F(VideoSprites, SpritesBehindShowOnlyBesideTheClaimedPixels)
{
    // Front: tile 0x90 all pen 2 at (20, 30), colour 1. Behind it: tile 0x91
    // all pen 15 as a shadow (colour 2) at (24, 30) and tile 0x92 all pen 3
    // (colour 3) at (28, 34). Background colour 1: code 512.
    board.mixer_regs[9] = 0x01;
    fill_sprite_tile(0x90, 2);
    fill_sprite_tile(0x91, 15);
    fill_sprite_tile(0x92, 3);
    place(0, 0, 0x90, 20, 30, 1);
    place(1, 1, 0x91, 24, 30, 0x0400 | 2);
    place(2, 2, 0x92, 28, 34, 3);
    render();
    for (int line = 30; line < 50; ++line)
        for (int x = 20; x < 44; ++x) {
            // The shadow darkens only the background; where the back sprite
            // lies under it, the back sprite (drawn later) replaces the pixel.
            const bool front = x < 36 && line < 46;
            const bool shadow = x >= 24 && x < 40 && line < 46;
            const bool back = x >= 28 && line >= 34;
            const int expected = front ? 16 + 2 : back ? 3 * 16 + 3 : shadow ? 512 + 0x800 : 512;
            ASSERT_EQ(code_at(x, line), expected) << x << " " << line;
        }
}

TEST_F(VideoSprites, ShadowOverAnAlreadyDarkCodeOnlyMarksThePixel)
{
    sprite_pixel(0x80, 0, 0, 15);
    place(0, 0, 0x80, 20, 30, 0x0400);
    render_board_frame(nullptr);   // takes the list copy
    layer_priority_front = layer_priority_middle = layer_priority_back = 0;
    *line_code_at(30, 20) = 0x912;
    *line_priority_at(30, 20) = 0;
    *line_code_at(30, 21) = 0x8123;   // override flag, colour index below 0x800
    *line_priority_at(30, 21) = 0;
    place(1, 0, 0x80, 21, 30, 0x0400);
    render_board_frame(nullptr);
    *line_code_at(30, 20) = 0x912;
    *line_priority_at(30, 20) = 0;
    *line_code_at(30, 21) = 0x8123;
    *line_priority_at(30, 21) = 0;
    draw_sprite_list();
    EXPECT_EQ(code_at(20, 30), 0x912);
    EXPECT_EQ(priority_at(20, 30), 0x80);
    EXPECT_EQ(code_at(21, 30), 0x8923);
    EXPECT_EQ(priority_at(21, 30), 0x80);
}

} // namespace
