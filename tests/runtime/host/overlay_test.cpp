// Overlay drawing on the host picture: clipping, rectangles, darkening, the
// 8 x 8 text from the game's tiles and from font.bmp, the built-in glyphs
// and the 5-row font.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/host/font_bmp.h"
#include "runtime/host/overlay.h"
#include "tests/kit/overlay_letters.h"

namespace {

constexpr uint32_t background = 0x123456;
constexpr uint32_t ink = 0xFF8040;
constexpr uint32_t ink_dark = 0x472412;   // 255, 128, 64 each x 9 / 32

class OverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = std::make_unique<HostFrame>();
        for (uint32_t& p : frame->pixels) p = background;
        frame->left = 0;
        frame->right = 0;
        letters.blank();
    }
    uint32_t at(int x, int y) const { return frame->pixels[y * host_frame_stride + frame->left + x]; }
    uint32_t stored(int column, int y) const { return frame->pixels[y * host_frame_stride + column]; }
    int changed() const
    {
        int n = 0;
        for (uint32_t p : frame->pixels) n += p != background;
        return n;
    }
    // Tile 0x11 (the letter A): row 0 holds value 1 in column 0, 2 in
    // column 1, 3 in column 2, 15 in column 3, 8 in column 4 and 1 in
    // column 7; row 7 holds value 1 in column 0.
    static void put_letter_a()
    {
        uint8_t* tile = tiles_region + 0x11 * 32;
        tile[0] = 0x80 | 0x20 | 0x10 | 0x01;   // bit 0 of the values
        tile[1] = 0x40 | 0x20 | 0x10;          // bit 1
        tile[2] = 0x10;                        // bit 2
        tile[3] = 0x10 | 0x08;                 // bit 3
        tile[7 * 4] = 0x80;
    }
    KeptOverlayLetters letters;
    std::unique_ptr<HostFrame> frame;
};

TEST_F(OverlayTest, RectanglesClipToThePictureAndItsSideColumns)
{
    struct Case {
        int left, right, x, y, w, h;
        int expected;   // pixels written
    } cases[] = {
        {0, 0, 10, -10, 5, 10, 0},            // entirely above
        {0, 0, 320, 0, 5, 5, 0},              // right of the picture
        {48, 40, 360, 0, 5, 5, 0},            // right of the right side columns
        {48, 40, -1000, 0, 1010, 1, 58},      // starts at x = -48
        {0, 0, -1000, 0, 1010, 1, 10},        // no side columns: starts at 0
        {0, 0, 0, 220, 1, 10, 4},             // rows 220-223 only
        {48, 40, -2000, -50, 5000, 5000, 408 * 224},
    };
    for (const Case& c : cases) {
        SetUp();
        frame->left = c.left;
        frame->right = c.right;
        overlay_fill_rect(frame.get(), c.x, c.y, c.w, c.h, ink);
        EXPECT_EQ(changed(), c.expected) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
    // The huge rectangle with sides 48 and 40 covers stored columns 0-407 only.
    EXPECT_EQ(stored(407, 100), ink);
    EXPECT_EQ(stored(408, 100), background);
    EXPECT_EQ(at(-48, 0), ink);
}

TEST_F(OverlayTest, DamagedSideWidthsNeverWritePastTheRows)
{
    frame->left = 300;
    frame->right = 300;
    overlay_fill_rect(frame.get(), -5000, 0, 10000, 1, ink);
    EXPECT_EQ(changed(), host_frame_stride);
    SetUp();
    frame->left = -1000;
    overlay_fill_rect(frame.get(), -5000, 0, 10000, 224, ink);
    EXPECT_EQ(changed(), 0);
}

TEST_F(OverlayTest, CentreX)
{
    EXPECT_EQ(overlay_centre_x(frame.get(), 320), 0);
    EXPECT_EQ(overlay_centre_x(frame.get(), 100), 110);
    frame->left = 48;
    frame->right = 40;
    EXPECT_EQ(overlay_centre_x(frame.get(), 320), -4);
}

TEST_F(OverlayTest, FrameRectDrawsFourBands)
{
    overlay_frame_rect(frame.get(), 10, 10, 10, 10, 1, ink);
    EXPECT_EQ(changed(), 36);
    EXPECT_EQ(at(10, 10), ink);
    EXPECT_EQ(at(19, 19), ink);
    EXPECT_EQ(at(11, 11), background);
    SetUp();
    // A thickness above half the height fills the whole rectangle.
    overlay_frame_rect(frame.get(), 10, 10, 20, 6, 4, ink);
    EXPECT_EQ(changed(), 120);
}

TEST_F(OverlayTest, DarkenScalesEachChannel)
{
    struct Case {
        int factor;
        uint32_t expected;
    } cases[] = {
        {256, 0xFF8040}, {128, 0x7F4020}, {64, 0x3F2010}, {0, 0x000000},
        {512, 0xFFFF80},   // brightening clamps each channel at 255
        {-5, 0x000000},
    };
    for (const Case& c : cases) {
        frame->pixels[0] = 0xFF8040;
        overlay_darken_rect(frame.get(), 0, 0, 1, 1, c.factor);
        EXPECT_EQ(frame->pixels[0], c.expected) << c.factor;
    }
    EXPECT_EQ(frame->pixels[1], background);
}

TEST_F(OverlayTest, DarkColourIsNineThirtySecondsOfEachChannel)
{
    EXPECT_EQ(overlay_dark_colour(0xFF8040), 0x472412u);
    EXPECT_EQ(overlay_dark_colour(0xFFFFFF), 0x474747u);
    EXPECT_EQ(overlay_dark_colour(0x030303), 0u);
}

TEST_F(OverlayTest, GlyphMap)
{
    struct Case {
        char c;
        int kind, index;
    } cases[] = {
        {'0', overlay_glyph_tile, 0x00}, {'9', overlay_glyph_tile, 0x09}, {'A', overlay_glyph_tile, 0x11},
        {'Z', overlay_glyph_tile, 0x2A}, {'q', overlay_glyph_tile, 0x21}, {'\'', overlay_glyph_tile, 0x75},
        {'(', overlay_glyph_tile, 0x7B}, {')', overlay_glyph_tile, 0x7C}, {'+', overlay_glyph_tile, 0x70},
        {',', overlay_glyph_tile, 0x74}, {'-', overlay_glyph_tile, 0x79}, {'.', overlay_glyph_tile, 0x77},
        {'/', overlay_glyph_tile, 0x78}, {'?', overlay_glyph_tile, 0x0E}, {'[', overlay_glyph_tile, 0x2B},
        {'@', overlay_glyph_builtin, 0}, {':', overlay_glyph_builtin, 1}, {'<', overlay_glyph_builtin, 2},
        {'>', overlay_glyph_builtin, 3}, {' ', overlay_glyph_none, 0}, {']', overlay_glyph_none, 0},
        {'!', overlay_glyph_none, 0}, {'\x80', overlay_glyph_none, 0},
    };
    for (const Case& c : cases) {
        OverlayGlyph glyph = overlay_glyph_for(c.c);
        EXPECT_EQ(glyph.kind, c.kind) << c.c;
        if (glyph.kind != overlay_glyph_none) {
            EXPECT_EQ(glyph.index, c.index) << c.c;
        }
    }
}

TEST_F(OverlayTest, TileLettersDrawValueOneInTheColourAndTwoInTheDarkColour)
{
    put_letter_a();
    overlay_draw_text(frame.get(), 10, 20, 1, ink, "a");
    EXPECT_EQ(at(10, 20), ink);
    EXPECT_EQ(at(11, 20), ink_dark);
    EXPECT_EQ(at(12, 20), background);   // value 3
    EXPECT_EQ(at(13, 20), background);   // value 15
    EXPECT_EQ(at(14, 20), background);   // value 8
    EXPECT_EQ(at(17, 20), ink);
    EXPECT_EQ(at(10, 27), ink);
    EXPECT_EQ(changed(), 4);
}

TEST_F(OverlayTest, TextScalesAndAdvancesEightTimesTheScale)
{
    put_letter_a();
    overlay_draw_text(frame.get(), 0, 0, 2, ink, "A");
    EXPECT_EQ(at(0, 0), ink);
    EXPECT_EQ(at(1, 1), ink);
    EXPECT_EQ(at(2, 0), ink_dark);
    EXPECT_EQ(at(3, 1), ink_dark);
    EXPECT_EQ(at(14, 0), ink);
    EXPECT_EQ(at(15, 1), ink);
    EXPECT_EQ(at(0, 14), ink);
    EXPECT_EQ(changed(), 16);
    SetUp();
    put_letter_a();
    // The space and the closing bracket leave empty places.
    overlay_draw_text(frame.get(), 100, 50, 1, ink, " ]A");
    EXPECT_EQ(at(116, 50), ink);
    EXPECT_EQ(changed(), 4);
    EXPECT_EQ(overlay_text_width("Press [A]", 2), 144);
    EXPECT_EQ(overlay_text_width("", 3), 0);
}

TEST_F(OverlayTest, TextClipsAtTheEdges)
{
    put_letter_a();
    frame->left = 48;
    // Column 7 of a letter at -55 lands on x = -48, the first side column.
    overlay_draw_text(frame.get(), -55, 0, 1, ink, "A");
    EXPECT_EQ(at(-48, 0), ink);
    EXPECT_EQ(changed(), 1);
    SetUp();
    put_letter_a();
    overlay_draw_text(frame.get(), 316, 220, 1000, ink, "A");
    // Scale 1000: the first pixel's square covers 316-319, rows 220-223.
    EXPECT_EQ(changed(), 16);
    overlay_draw_text(frame.get(), 0, 0, 0, ink, "A");
    overlay_draw_text(frame.get(), 0, 0, 1, ink, nullptr);
    EXPECT_EQ(changed(), 16);
}

TEST_F(OverlayTest, BuiltInGlyphs)
{
    overlay_draw_text(frame.get(), 40, 40, 1, ink, ":");
    // Rows "........", "..11....", "..112...".
    EXPECT_EQ(at(40, 40), background);
    EXPECT_EQ(at(42, 41), ink);
    EXPECT_EQ(at(43, 41), ink);
    EXPECT_EQ(at(44, 42), ink_dark);
    EXPECT_EQ(changed(), 14);   // eight "1" and six "2"
}

TEST_F(OverlayTest, CentredText)
{
    put_letter_a();
    overlay_draw_centred_text(frame.get(), 30, 1, ink, "AA");
    // Width 16: x = (320 - 16) / 2 = 152.
    EXPECT_EQ(at(152, 30), ink);
    EXPECT_EQ(at(160, 30), ink);
    SetUp();
    put_letter_a();
    frame->left = 48;
    frame->right = 40;
    overlay_draw_centred_text(frame.get(), 30, 2, ink, "A");
    // Width 16: (48 + 40 - 16 + 320) / 2 - 48 = 148.
    EXPECT_EQ(at(148, 30), ink);
}

TEST_F(OverlayTest, MiniTextIsCentredWithAShadow)
{
    // "1" is .# / ## / .# / .# / .#: width 2, sum 3, x = (320 - 2) / 2 = 159.
    overlay_draw_mini_text(frame.get(), 100, ink, "1");
    EXPECT_EQ(at(159, 100), background);
    EXPECT_EQ(at(160, 100), ink);
    EXPECT_EQ(at(159, 101), ink);
    EXPECT_EQ(at(160, 101), ink);
    EXPECT_EQ(at(161, 101), 0u);   // shadow of (160, 100)
    EXPECT_EQ(at(161, 105), 0u);   // shadow of the last row
    EXPECT_EQ(at(160, 105), background);
    SetUp();
    // A character without a glyph counts 3: sum 9, x = (320 - 8) / 2 = 156.
    overlay_draw_mini_text(frame.get(), 100, ink, "1?1");
    EXPECT_EQ(at(157, 100), ink);
    EXPECT_EQ(at(163, 100), ink);
    SetUp();
    overlay_draw_mini_text(frame.get(), 100, ink, "");
    EXPECT_EQ(changed(), 0);
    // Clipped at the bottom: only the rows inside are drawn.
    overlay_draw_mini_text(frame.get(), 222, ink, "1");
    EXPECT_EQ(at(160, 222), ink);
    EXPECT_EQ(at(161, 223), 0u);
}

// A 24-bit BMP of 256 x 96 from a list of lit pixels (white) and dark ones.
std::vector<uint8_t> font_picture(const std::vector<std::pair<int, int>>& lit,
                                  const std::vector<std::pair<int, int>>& dark)
{
    const int width = 256, height = 96, row = width * 3;
    std::vector<uint8_t> bmp(54 + row * height, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    bmp[18] = 0;
    bmp[19] = 1;   // 256
    bmp[22] = 96;
    bmp[26] = 1;
    bmp[28] = 24;
    auto put = [&](int x, int y, uint8_t v) {
        uint8_t* p = &bmp[54 + (height - 1 - y) * row + x * 3];
        p[0] = p[1] = p[2] = v;
    };
    for (auto [x, y] : lit) put(x, y, 0xFF);
    for (auto [x, y] : dark) put(x, y, 0x40);
    return bmp;
}

TEST_F(OverlayTest, WithFontBmpLoadedTheLettersComeFromIt)
{
    put_letter_a();
    // The cell of A is cell column 1, cell row 2: x 16, y 32; B's is at x 32.
    // The capitals' top row is 3.
    std::vector<uint8_t> bmp = font_picture({{16 + 0, 32 + 3}, {16 + 2, 32 + 4}, {32 + 1, 32 + 3}},
                                            {{16 + 1, 32 + 4}, {16 + 7, 32 + 10}});
    ASSERT_EQ(read_font_bmp(bmp.data(), bmp.size(), &font_block), nullptr);
    ASSERT_EQ(font_block.capitals_top, 3);
    overlay_draw_text(frame.get(), 50, 60, 1, ink, "aB");
    EXPECT_EQ(at(50, 60), ink);
    EXPECT_EQ(at(52, 61), ink);
    EXPECT_EQ(at(51, 61), ink_dark);
    EXPECT_EQ(at(57, 67), ink_dark);   // cell row 10 = glyph row 7
    EXPECT_EQ(at(59, 60), ink);        // B, one place on
    EXPECT_EQ(changed(), 5);           // the tile letter is not used
}

}  // namespace
