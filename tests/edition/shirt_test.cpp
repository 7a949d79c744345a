// Tobbo's orange shirt: the orange colours and their shadowed form, the
// canvas composition, the shading votes on hand-made canvases, the walk of
// a hand-made animation set (list end, end marks, 32 frames, missing
// bytes, the pieces left out), a small build with its bitmaps, pens 4 and
// 5, the hand masks, and the switch by setting and environment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "edition/shirt.h"
#include "runtime/board/assets_regions.h"
#include "runtime/host/settings.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/program_image.h"
#include "tests/runtime/board/video_fixture.h"

namespace {

uint16_t rgb(int red, int green, int blue)
{
    return static_cast<uint16_t>(red | green << 5 | blue << 10);
}

// A 6-byte piece as the animation data holds it.
void place_piece(uint16_t address, uint16_t code, bool flip, uint8_t palette, uint8_t size, int8_t x, int8_t y)
{
    place_banked_bytes(8, address,
                       {static_cast<uint8_t>((flip ? 0x80 : 0) | code >> 8), static_cast<uint8_t>(code), palette, size,
                        static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
}

// The frames a scan handed on.
std::vector<std::vector<ShirtPiece>> seen_frames;
void record_frame(ShirtCanvas*, const ShirtPiece* pieces, int32_t count)
{
    seen_frames.emplace_back(pieces, pieces + count);
}
bool any_piece(const ShirtPiece&)
{
    return true;
}
bool palette_0(const ShirtPiece& piece)
{
    return piece.palette == 0;
}

// Blank sprite graphics of the test's own (sprite_pixel writes them).
struct Shirt : VideoFixture {
    void SetUp() override
    {
        game_bench_reset();
        VideoFixture::SetUp();
        clear_shirt_build();
        seen_frames.clear();
        ASSERT_TRUE(make_shirt_canvas(&canvas));
    }
    void TearDown() override
    {
        unsetenv("QUORBLES_TOBBO_SHIRT");
        settings = default_settings();
        VideoFixture::TearDown();
    }
    // Kind k's animations: its reference names bank 8 and the word at
    // 0x6000 + 2 k, which holds `list`.
    static void place_kind(uint8_t kind, uint16_t list)
    {
        const uint16_t reference = kind < 0x80 ? static_cast<uint16_t>(0xE591 + 2 * kind)
                                               : static_cast<uint16_t>(0xE5BB + 2 * (kind & 0x7F));
        place_fixed(reference, {8, static_cast<uint8_t>(2 * (kind & 0x7F))});
        place_banked(8, static_cast<uint16_t>(0x6000 + 2 * (kind & 0x7F)),
                     {static_cast<uint8_t>(list >> 8), static_cast<uint8_t>(list)});
    }
    static void remove_banked(uint16_t address, size_t count)
    {
        region_image_remove(&program_image, banked_rom_offset(8, address), count);
    }
    ShirtCanvas canvas;
};

TEST_F(Shirt, OrangeColoursByTheirRules)
{
    struct Case {
        const char* rule;
        uint16_t colour;
        uint16_t orange;
    };
    const Case cases[] = {
        {"the pure blue of the ramp, i = 31", rgb(0, 24, 31), rgb(31, 10, 4)},
        {"the blue ramp at i = 40", rgb(9, 31, 31), rgb(31, 19, 13)},
        {"rule 2's first form, k = 20", rgb(9, 25, 20), rgb(31, 23, 21)},
        {"rule 2's second form, k = 15", rgb(4, 14, 11), rgb(20, 13, 12)},
        {"any other colour", rgb(10, 5, 20), rgb(20, 9, 6)},
        {"another, grey", rgb(7, 7, 7), rgb(7, 7, 7)},
    };
    for (const Case& c : cases) EXPECT_EQ(orange_shirt_colour(c.colour), c.orange) << c.rule;

    // Every colour against the rules as they are told: the blue ramp's
    // steps i = 0-62, then the greener ramps' steps k = -20 to 42 in order,
    // the first that matches, else the mix of the colour's blue.
    const auto clamp = [](int v) { return v < 0 ? 0 : v > 31 ? 31 : v; };
    const auto told = [&](int r, int g, int b) {
        for (int i = 0; i <= 62; ++i)
            if (r == std::max(i - 31, 0) && g == clamp(i - 7) && b == std::min(i, 31))
                return rgb(clamp(i), clamp(i - 21), clamp(i - 27));
        for (int k = -20; k <= 42; ++k) {
            if (r != std::max(k - 11, 0)) continue;
            if (g == clamp(k + 5) && b == clamp(k)) return rgb(clamp(k + 15), clamp(k + 3), clamp(k + 1));
            if (g == clamp(k - 1) && b == clamp(k - 4)) return rgb(clamp(k + 5), clamp(k - 2), clamp(k - 3));
        }
        const int m = std::min({r, g, b});
        return rgb(b, std::min(m + 10 * (b - m) / 31, 31), std::min(m + 4 * (b - m) / 31, 31));
    };
    int differing = 0;
    for (int colour = 0; colour < 0x8000; ++colour) {
        const uint16_t expected = told(colour & 31, (colour >> 5) & 31, colour >> 10);
        if (orange_shirt_colour(static_cast<uint16_t>(colour)) != expected && ++differing <= 5)
            ADD_FAILURE() << std::hex << colour << ": " << orange_shirt_colour(static_cast<uint16_t>(colour))
                          << " where the rules give " << expected;
    }
    EXPECT_EQ(differing, 0);

    build_shirt_overrides();
    EXPECT_EQ(shirt_colour(rgb(0, 24, 31)), rgb(31, 10, 4));
    // (1554 x + 979) / 1958 of (31, 10, 4).
    EXPECT_EQ(shirt_colour_shadowed(rgb(0, 24, 31)), rgb(25, 8, 3));
}

// Pieces lie around the canvas's middle; a flipped piece mirrors its tiles'
// places and their pixels, and an earlier piece stays in front.
TEST_F(Shirt, PiecesAreComposedFrontToBack)
{
    // Tile 0x0100 (block column 0) has pen 7 at row 2, pixel 3; the tile to
    // its right in the block, 0x0101, pen 8 at row 2, pixel 0.
    sprite_pixel(0x0100, 3, 2, 7);
    sprite_pixel(0x0101, 0, 2, 8);
    struct Pixel {
        int row, column;
        uint16_t tile;
        uint8_t index, pen;
    };
    struct Case {
        const char* name;
        ShirtPiece piece;
        Pixel first, second;
    };
    // 2 x 1 tiles at x, y: tile column k at x + 8 (2 k + 30) + p, row 8 x 31 + r - y.
    const Case cases[] = {
        {"plain", {0x0100, 0, 0, 2, 1, 0, 0}, {250, 243, 0x0100, 35, 7}, {250, 256, 0x0101, 32, 8}},
        {"moved", {0x0100, 0, 0, 2, 1, -5, 4}, {246, 238, 0x0100, 35, 7}, {246, 251, 0x0101, 32, 8}},
        {"flipped", {0x0100, 1, 0, 2, 1, 0, 0}, {250, 268, 0x0100, 35, 7}, {250, 255, 0x0101, 32, 8}},
    };
    for (const Case& c : cases) {
        compose_sprite_pieces(&canvas, &c.piece, 1);
        for (const Pixel& p : {c.first, c.second}) {
            const size_t at = static_cast<size_t>(p.row) * 512 + p.column;
            EXPECT_EQ(canvas.pen[at], p.pen) << c.name;
            EXPECT_EQ(canvas.tile[at], p.tile) << c.name;
            EXPECT_EQ(canvas.index[at], p.index) << c.name;
        }
        EXPECT_EQ(canvas.lowest_row, c.first.row) << c.name;
        EXPECT_EQ(canvas.highest_row, c.first.row) << c.name;
        EXPECT_EQ(canvas.lowest_column, std::min(c.first.column, c.second.column)) << c.name;
        EXPECT_EQ(canvas.highest_column, std::max(c.first.column, c.second.column)) << c.name;
        for (const Pixel& p : {c.first, c.second}) canvas.pen[static_cast<size_t>(p.row) * 512 + p.column] = 0;
    }

    // Tile 0x0102's pen 5 at the place of 0x0100's pixel: the first piece wins.
    sprite_pixel(0x0102, 3, 2, 5);
    // A 1 x 1 piece at x -8: column -8 + 8 x 31 + 3 = 243, where 0x0100's pixel falls.
    const ShirtPiece front_and_back[2] = {{0x0102, 0, 0, 1, 1, -8, 0}, {0x0100, 0, 0, 2, 1, 0, 0}};
    compose_sprite_pieces(&canvas, front_and_back, 2);
    EXPECT_EQ(canvas.pen[250 * 512 + 243], 5);
    EXPECT_EQ(canvas.tile[250 * 512 + 243], 0x0102);
    EXPECT_EQ(canvas.pen[250 * 512 + 256], 8);
}

// Hand-made canvases: '7' the shirt, '8' its shading, '5' another pen, 'c'
// pen 12, '3' pen 3; the votes: 'S' shirt, 'O' other.
TEST_F(Shirt, ShadingRegionsVoteByTheirNeighbours)
{
    struct Case {
        const char* name;
        std::vector<std::string> pens;
        std::vector<std::string> votes;
    };
    const Case cases[] = {
        {"bordered by the shirt", {".77.", "7887", "7887", ".77."}, {"....", ".SS.", ".SS.", "...."}},
        {"touching pen 12: only the thin run beside the shirt",
         {".77555.", "788555.", "7888887", ".ccccc."},
         {".......", ".SS....", ".OOOOO.", "......."}},
        {"the same without pen 12", {".77555.", "788555.", "7888887", ".77777."}, {".......", ".SS....", ".SSSSS.", "......."}},
        {"mostly another pen", {".555.", "58885", "78885", "58885", ".555."}, {".....", ".OOO.", ".SSS.", ".OOO.", "....."}},
        {"small, within the shirt's rows", {"7..", ".5.", "585", ".5.", "7.."}, {"...", "...", ".S.", "...", "..."}},
        {"small, below the shirt's rows", {"7..", "75.", "585", ".5."}, {"...", "...", ".O.", "..."}},
        {"pen 3 is left out of the count", {".77.", "3883", "3883", ".33."}, {"....", ".SS.", ".SS.", "...."}},
    };
    for (const Case& c : cases) {
        clear_shirt_build();
        // Pixel (row, column) of the picture lies at canvas (10 + row, 10 + column),
        // tile 0x100 + row, index column.
        for (size_t row = 0; row < c.pens.size(); ++row)
            for (size_t column = 0; column < c.pens[row].size(); ++column) {
                const char p = c.pens[row][column];
                const size_t at = (10 + row) * 512 + 10 + column;
                canvas.pen[at] = p == '.' ? 0 : p == 'c' ? 12 : static_cast<uint8_t>(p - '0');
                canvas.tile[at] = static_cast<uint16_t>(0x100 + row);
                canvas.index[at] = static_cast<uint8_t>(column);
            }
        canvas.lowest_row = canvas.lowest_column = 10;
        canvas.highest_row = 10 + static_cast<int32_t>(c.pens.size()) - 1;
        canvas.highest_column = 10 + static_cast<int32_t>(c.pens[0].size()) - 1;
        vote_shirt_regions(&canvas);
        for (size_t row = 0; row < c.votes.size(); ++row)
            for (size_t column = 0; column < c.votes[row].size(); ++column) {
                const char v = c.votes[row][column];
                const uint16_t tile = static_cast<uint16_t>(0x100 + row);
                EXPECT_EQ(shirt_votes_for(tile, static_cast<int32_t>(column), true), v == 'S' ? 1 : 0)
                    << c.name << " row " << row << " column " << column;
                EXPECT_EQ(shirt_votes_for(tile, static_cast<int32_t>(column), false), v == 'O' ? 1 : 0)
                    << c.name << " row " << row << " column " << column;
            }
        for (size_t row = 0; row < c.pens.size(); ++row)
            for (size_t column = 0; column < c.pens[row].size(); ++column)
                EXPECT_EQ(canvas.pen[(10 + row) * 512 + 10 + column], 0) << c.name << ": cleared for the next frame";
    }
}

// Kind 2's list at 0x6100 names animations 0x6104 and 0x6140 and ends
// where the first animation begins. 0x6104: a frame of piece 0x0010, a
// frame of two pieces (0x0020, 0x5974: the latter never taken), an end
// mark, a frame behind it. 0x6140: 40 frames of piece 0x0030, of which 32
// are seen. Kind 12's list ends at a word outside the bank window; its
// animation's second frame has a piece with a missing byte, its third a
// missing pieces address (the animation ends there); kind 20's reference
// lacks its bank byte.
TEST_F(Shirt, AnAnimationSetIsWalkedFrameByFrame)
{
    place_kind(2, 0x6100);
    place_banked(8, 0x6100, {0x61, 0x04, 0x61, 0x40});
    place_banked(8, 0x6104, {0x00, 1, 0x70, 0x00, 0x01, 1, 0x70, 0x10, 0x80, 0, 0x61, 0x04, 0x00, 1, 0x70, 0x00});
    for (int frame = 0; frame < 40; ++frame)
        place_banked(8, static_cast<uint16_t>(0x6140 + 4 * frame), {0x00, 1, 0x70, 0x20});
    place_piece(0x7000, 0x0010, false, 0, 0x05, 3, -2);
    place_piece(0x7010, 0x0020, true, 6, 0x00, 0, 0);
    place_piece(0x7016, 0x5974, false, 0, 0x00, 0, 0);
    place_piece(0x7020, 0x0030, false, 9, 0x00, 0, 0);

    scan_animation_set(&canvas, 2, any_piece, false, record_frame);
    ASSERT_EQ(seen_frames.size(), 2u + 32u);
    ASSERT_EQ(seen_frames[0].size(), 1u);
    const ShirtPiece& first = seen_frames[0][0];
    EXPECT_EQ(first.code, 0x0010);
    EXPECT_EQ(first.flip, 0);
    EXPECT_EQ(first.width, 2);
    EXPECT_EQ(first.height, 2);
    EXPECT_EQ(first.x, 3);
    EXPECT_EQ(first.y, -2);
    ASSERT_EQ(seen_frames[1].size(), 1u) << "0x5974 is never taken";
    EXPECT_EQ(seen_frames[1][0].code, 0x0020);
    EXPECT_EQ(seen_frames[1][0].flip, 1);
    EXPECT_EQ(seen_frames[1][0].palette, 6);
    EXPECT_EQ(seen_frames[33][0].code, 0x0030);

    // The filter leaves frames without a taken piece out.
    seen_frames.clear();
    scan_animation_set(&canvas, 2, palette_0, false, record_frame);
    EXPECT_EQ(seen_frames.size(), 1u);

    place_kind(12, 0x6180);
    place_banked(8, 0x6180, {0x61, 0x90, 0x12, 0x34, 0x61, 0x90});
    place_banked(8, 0x6190, {0x01, 1, 0x70, 0x00, 0x01, 1, 0x70, 0x30, 0x00, 1, 0x70, 0x30, 0x00, 1, 0x70, 0x30});
    place_piece(0x7030, 0x0040, false, 0, 0x00, 0, 0);
    place_piece(0x7036, 0x0050, false, 0, 0x00, 0, 0);
    remove_banked(0x703B, 1);
    remove_banked(0x619A, 2);
    seen_frames.clear();
    scan_animation_set(&canvas, 12, any_piece, false, record_frame);
    ASSERT_EQ(seen_frames.size(), 2u) << "the list ends at 0x1234, the animation at its third frame";
    EXPECT_EQ(seen_frames[0].size(), 2u);
    ASSERT_EQ(seen_frames[1].size(), 1u) << "a piece with a missing byte is left out";
    EXPECT_EQ(seen_frames[1][0].code, 0x0040);

    place_kind(20, 0x6100);
    region_image_remove(&program_image, fixed_rom_offset(0xE591 + 2 * 20), 1);
    seen_frames.clear();
    scan_animation_set(&canvas, 20, any_piece, false, record_frame);
    EXPECT_TRUE(seen_frames.empty());
}

// Kind 128 counts only frames whose palette-0 piece shows pen 7.
TEST_F(Shirt, SomeKindsCountOnlyFramesWithTheShirt)
{
    sprite_pixel(0x0201, 9, 5, 7);   // the second tile of a 2 x 1 piece at 0x0200
    sprite_pixel(0x0300, 9, 5, 7);   // pen 7 on a piece of palette 6
    place_kind(128, 0x6100);
    place_banked(8, 0x6100, {0x61, 0x10});
    place_banked(8, 0x6110, {0x00, 1, 0x70, 0x00, 0x00, 1, 0x70, 0x10, 0x00, 1, 0x70, 0x20, 0x80});
    place_piece(0x7000, 0x0200, false, 0, 0x01, 0, 0);
    place_piece(0x7010, 0x0400, false, 0, 0x00, 0, 0);
    place_piece(0x7020, 0x0300, false, 6, 0x00, 0, 0);
    scan_animation_set(&canvas, 128, any_piece, true, record_frame);
    ASSERT_EQ(seen_frames.size(), 1u);
    EXPECT_EQ(seen_frames[0][0].code, 0x0200);
}

// A whole build on a small made-up set: kind 2 shows one tile of shirt with
// shading (and tile 0x5974, never taken); kind 140 a 1 x 2 piece whose
// upper tile has pens 4 and 5 above the figure's lowest 16 rows.
TEST_F(Shirt, ABuildMarksTheShirtsTilesAndShading)
{
    // Tile 0x0500: row 4 pen 7 at pixels 2-6, row 5: 7 8 8 8 7, row 6 pen 7.
    for (int p = 2; p <= 6; ++p) {
        sprite_pixel(0x0500, p, 4, 7);
        sprite_pixel(0x0500, p, 5, p == 2 || p == 6 ? 7 : 8);
        sprite_pixel(0x0500, p, 6, 7);
    }
    sprite_pixel(0x5974, 0, 0, 8);
    // 0x0600 over 0x0602 (the block's row below): pen 4 in the upper tile, 5 in the lower.
    sprite_pixel(0x0600, 3, 3, 4);
    sprite_pixel(0x0602, 3, 3, 5);
    place_kind(2, 0x6100);
    place_banked(8, 0x6100, {0x61, 0x10});
    place_banked(8, 0x6110, {0x01, 1, 0x70, 0x00, 0x80});
    place_piece(0x7000, 0x0500, false, 6, 0x00, 0, 0);
    place_piece(0x7006, 0x5974, false, 0, 0x00, 0, 0);
    place_kind(140, 0x6200);
    place_banked(8, 0x6200, {0x62, 0x10});
    place_banked(8, 0x6210, {0x00, 1, 0x70, 0x40, 0x80});
    place_piece(0x7040, 0x0600, false, 9, 0x04, 0, 0);

    build_shirt_overrides();
    EXPECT_EQ(shirt_tile_pens[0x0500], 0x80);
    EXPECT_EQ(shirt_tile_palettes[0x0500], 1u << 6);
    EXPECT_EQ(shirt_tile_pens[0x5974], 0);
    ASSERT_EQ(shirt_bitmap_count, 1u);
    ASSERT_EQ(shirt_tile_bitmap_index[0x0500], 1);
    std::vector<uint8_t> bitmap(32, 0);
    bitmap[2 * 5] = 0x38;   // row 5, pixels 3-5
    EXPECT_EQ(std::vector<uint8_t>(shirt_tile_bitmaps.begin(), shirt_tile_bitmaps.begin() + 32), bitmap);
    EXPECT_EQ(shirt_tile_pens[0x0600], 0x30) << "pens 4 and 5 above the lowest rows";
    EXPECT_EQ(shirt_tile_palettes[0x0600], 1u << 9);
    EXPECT_EQ(shirt_tile_pens[0x0602], 0);
    EXPECT_TRUE(shirt_overrides_built());
}

// The renderer with the shirt installed: a hand tile's masked pixels keep
// their colour among its orange pen-7 pixels, and the shading of a shirt
// tile is drawn as shadow.
TEST_F(Shirt, TheRendererDrawsTheShirtOrange)
{
    // Tile 0x0876's rows 12 and 13 all pen 7; its mask keeps pixels 3 and 5
    // of row 12 (0x0028) and 3-5 of row 13 (0x0038).
    for (int p = 0; p < 16; ++p) {
        sprite_pixel(0x0876, p, 12, 7);
        sprite_pixel(0x0876, p, 13, 7);
    }
    // Tile 0x0500 as in the build above.
    for (int p = 2; p <= 6; ++p) {
        sprite_pixel(0x0500, p, 4, 7);
        sprite_pixel(0x0500, p, 5, p == 2 || p == 6 ? 7 : 8);
        sprite_pixel(0x0500, p, 6, 7);
    }
    place_kind(2, 0x6100);
    place_banked(8, 0x6100, {0x61, 0x10});
    place_banked(8, 0x6110, {0x01, 1, 0x70, 0x00, 0x80});
    place_piece(0x7000, 0x0876, false, 0, 0x00, -40, 0);
    place_piece(0x7006, 0x0500, false, 0, 0x00, 40, 0);
    build_shirt_overrides();
    setenv("QUORBLES_TOBBO_SHIRT", "orange", 1);
    apply_tobbo_shirt();
    // Both tiles in palette 0, at (40, 50) and (80, 50).
    sprite(0, 0x8000, 0x0876, uint16_t((-(50 + 31)) & 0x3FF), 40 + 51, 64, 64, 0);
    sprite(1, 0x8000, 0x0500, uint16_t((-(50 + 31)) & 0x3FF), 80 + 51, 64, 64, 0);
    render();
    for (int p = 0; p < 16; ++p) {
        const bool kept_12 = p == 3 || p == 5;
        const bool kept_13 = p >= 3 && p <= 5;
        EXPECT_EQ(code_at(40 + p, 62) & 0x8000, kept_12 ? 0 : 0x8000) << "row 12 pixel " << p;
        EXPECT_EQ(code_at(40 + p, 63) & 0x8000, kept_13 ? 0 : 0x8000) << "row 13 pixel " << p;
    }
    EXPECT_EQ(code_at(82, 54) & 0xC000, 0x8000) << "the shirt";
    for (int p = 3; p <= 5; ++p) EXPECT_EQ(code_at(80 + p, 55) & 0xC000, 0x4000) << "its shading, pixel " << p;
}

TEST_F(Shirt, HandMasksKeepTheirPixels)
{
    build_shirt_overrides();
    struct Case {
        uint16_t tile;
        int row;
        uint16_t bits;
    };
    for (Case c : {Case{0x0876, 12, 0x0028}, Case{0x0876, 14, 0x0008}, Case{0x0879, 4, 0x8000}, Case{0x0879, 9, 0xE200},
                   Case{0x087C, 13, 0x007B}, Case{0x087C, 15, 0x001A}, Case{0x087C, 7, 0}}) {
        const uint16_t index = shirt_hand_mask_index[c.tile];
        ASSERT_NE(index, 0) << std::hex << c.tile;
        const uint8_t* mask = shirt_hand_masks[index - 1];
        EXPECT_EQ(mask[2 * c.row] | mask[2 * c.row + 1] << 8, c.bits) << std::hex << c.tile << " row " << c.row;
    }
    EXPECT_EQ(shirt_hand_mask_index[0x0877], 0);
}

TEST_F(Shirt, TheEnvironmentDecidesBeforeTheSetting)
{
    struct Case {
        const char* environment;
        uint8_t setting;
        bool orange;
    };
    for (Case c : {Case{nullptr, 1, true}, Case{nullptr, 0, false}, Case{"arcade", 1, false}, Case{"orange", 0, true},
                   Case{"yes", 0, true}}) {
        if (c.environment) setenv("QUORBLES_TOBBO_SHIRT", c.environment, 1);
        else unsetenv("QUORBLES_TOBBO_SHIRT");
        settings.tobbo_shirt = c.setting;
        apply_tobbo_shirt();
        EXPECT_EQ(installed_override.colour_callback == shirt_colour, c.orange)
            << (c.environment ? c.environment : "unset") << " " << int(c.setting);
    }
    EXPECT_EQ(installed_override.block_colour_callback, shirt_colour_shadowed);
    EXPECT_EQ(installed_override.block_entry_selector, 7u);
    EXPECT_EQ(installed_override.tile_rect_count, 7u);
    EXPECT_EQ(installed_override.pen_sets, shirt_tile_pens);
}

}  // namespace
