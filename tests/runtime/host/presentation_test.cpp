// The presentation's arithmetic: the host picture from the board's frame,
// the shown part, the scale and place in the window, the CRT mask, the FPS
// counter and the CONTROLS page's prompt icons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runtime/host/overlay.h"
#include "runtime/host/presentation.h"

namespace {

TEST(PresentPlace, ScaleAndCentringWorkedOutByHand)
{
    struct Case {
        int ow, oh, picture_width, shown_width;
        bool integer_scale;
        int x, y, w, h;
    };
    const Case cases[] = {
        // 1920 x 1080, WIDE off: min(6.0, 4.82) = 4.82; 320 x 4.82 = 1542.9, 224 x 4.82 = 1080.
        {1920, 1080, 320, 320, false, 189, 0, 1542, 1080},
        // With integer_scale: 4, so 1280 x 896, centred.
        {1920, 1080, 320, 320, true, 320, 92, 1280, 896},
        // WIDE 20:9 but a 320-pixel frame: the 496 picture's scale 3.87,
        // 1238.7 x 867.1, centred with black beside it.
        {1920, 1080, 496, 320, false, 341, 106, 1238, 867},
        // An output smaller than the picture: 0.625 stays fractional even
        // with integer_scale.
        {200, 150, 320, 320, true, 0, 5, 200, 140},
        // 640 x 448 window at scale 2.
        {640, 448, 320, 320, false, 0, 0, 640, 448},
    };
    for (const Case& c : cases) {
        const PresentPlace place = present_place(c.ow, c.oh, c.picture_width, c.shown_width, c.integer_scale);
        EXPECT_EQ(place.dest.x, c.x) << c.ow << "x" << c.oh << " " << c.integer_scale;
        EXPECT_EQ(place.dest.y, c.y) << c.ow << "x" << c.oh << " " << c.integer_scale;
        EXPECT_EQ(place.dest.w, c.w) << c.ow << "x" << c.oh << " " << c.integer_scale;
        EXPECT_EQ(place.dest.h, c.h) << c.ow << "x" << c.oh << " " << c.integer_scale;
    }
}

TEST(PresentPlace, SmoothFactorIsTheWholeScaleAtLeastOne)
{
    EXPECT_EQ(smooth_factor(4.82), 4);
    EXPECT_EQ(smooth_factor(0.625), 1);
    EXPECT_EQ(smooth_factor(1.0), 1);
    EXPECT_EQ(smooth_factor(3.999), 3);
}

// The window's scale: the largest whole scale up to the wanted one whose
// window (scale x the picture's width by scale x 224) fits the area.
TEST(WindowScale, TheLargestUpToTheWantedOneThatFitsTheArea)
{
    const struct {
        int wanted, picture_width, area_width, area_height, scale;
    } cases[] = {
        {3, 496, 1280, 1024, 2},  // 20:9: 1488 is too wide, 992 fits
        {3, 320, 1280, 1024, 3},  // 960 x 672 fits: the wanted scale
        {6, 320, 1920, 1080, 4},  // 6 x 224 = 1344 rows are too many; 4 x 224 = 896
        {2, 398, 796, 448, 2},    // exactly the area
        {3, 398, 1193, 672, 2},   // one column short of 3 x 398
        {3, 320, 300, 200, 1},    // not even once: 1 all the same
        {3, 496, 0, 0, 3},        // an area not known: the wanted scale
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_scale_to_fit(c.wanted, c.picture_width, c.area_width, c.area_height), c.scale)
            << c.wanted << " " << c.picture_width << " in " << c.area_width << "x" << c.area_height;
}

TEST(ShownPictureRect, NarrowedToThePictureWidthAndCentred)
{
    const PictureRect wide = shown_picture_rect(496, 398);   // the middle 398 pixels, from 49
    EXPECT_EQ(wide.x, 49);
    EXPECT_EQ(wide.w, 398);
    EXPECT_EQ(wide.h, 224);
    const PictureRect narrow = shown_picture_rect(320, 496);
    EXPECT_EQ(narrow.x, 0);
    EXPECT_EQ(narrow.w, 320);
    const PictureRect odd = shown_picture_rect(399, 398);     // (399 - 398) / 2 = 0
    EXPECT_EQ(odd.x, 0);
    EXPECT_EQ(odd.w, 398);
}

TEST(FillHostFrame, BoardFrameOrWideFrameRowByRow)
{
    auto frame = std::make_unique<HostFrame>();
    std::vector<uint32_t> board(320 * 224), wide(496 * 224);
    for (int y = 0; y < 224; ++y) {
        for (int x = 0; x < 320; ++x) board[y * 320 + x] = static_cast<uint32_t>(y << 12 | x);
        for (int x = 0; x < 496; ++x) wide[y * 496 + x] = static_cast<uint32_t>(0x800000 | y << 12 | x);
    }
    frame->left = 9;
    frame->right = 9;
    fill_host_frame(frame.get(), board.data(), wide.data(), 320, 0);
    EXPECT_EQ(frame->left, 0);
    EXPECT_EQ(frame->right, 0);
    EXPECT_EQ(frame->pixels[0], board[0]);
    EXPECT_EQ(frame->pixels[223 * 496 + 319], board[223 * 320 + 319]);
    EXPECT_EQ(frame->pixels[5 * 496 + 17], board[5 * 320 + 17]);
    // 398 used pixels with a 39-pixel left side: right = 398 - 39 - 320.
    fill_host_frame(frame.get(), board.data(), wide.data(), 398, 39);
    EXPECT_EQ(frame->left, 39);
    EXPECT_EQ(frame->right, 39);
    EXPECT_EQ(frame->pixels[100 * 496 + 397], wide[100 * 496 + 397]);
    EXPECT_EQ(frame->pixels[223 * 496], wide[223 * 496]);
    // Widths the renderer never makes (a right of -120, a row overrun, a
    // crop past 32 columns) give the board frame.
    const int damaged[][2] = {{400, 200}, {500, 0}, {300, -40}};   // width, left
    for (const auto& c : damaged) {
        frame->left = 9;
        fill_host_frame(frame.get(), board.data(), wide.data(), c[0], c[1]);
        EXPECT_EQ(frame->left, 0) << c[0] << " " << c[1];
        EXPECT_EQ(frame->right, 0) << c[0] << " " << c[1];
        EXPECT_EQ(frame->pixels[7 * 496 + 300], board[7 * 320 + 300]) << c[0] << " " << c[1];
    }
}

// The host picture keeps the renderer's side widths, a cropping left one
// included, so that places relative to the sides land on the pixels shown.
// Wide row k holds screen x k - left (plus 1000); an overlay rectangle at
// a side-relative place covers the expected stored column.
TEST(FillHostFrame, OverlaysAtSideRelativePlacesLandOnTheShownPixels)
{
    struct Case {
        int left, right;
        int centre_x;   // overlay_centre_x for a width of 8: the middle of -left .. 319 + right
    } cases[] = {
        {-32, 40, 192},   // shown x 32-359
        {48, 40, 152},    // shown x -48-359
        {-32, 32, 188},   // 320 used pixels, still cropped: shown x 32-351
        {32, -32, 124},   // shown x -32-287
    };
    auto frame = std::make_unique<HostFrame>();
    std::vector<uint32_t> board(320 * 224, 0xFFFFFF), wide(496 * 224);
    for (const Case& c : cases) {
        const int width = c.left + 320 + c.right;
        for (int y = 0; y < 224; ++y)
            for (int k = 0; k < 496; ++k) wide[y * 496 + k] = static_cast<uint32_t>(1000 + k - c.left);
        fill_host_frame(frame.get(), board.data(), wide.data(), width, c.left);
        ASSERT_EQ(frame->left, c.left);
        ASSERT_EQ(frame->right, c.right);
        ASSERT_EQ(host_frame_width(*frame), width);
        for (int x = -c.left; x < 320 + c.right; x += 7)
            ASSERT_EQ(frame->pixels[host_frame_index(*frame, x, 100)], static_cast<uint32_t>(1000 + x)) << x;

        // Four pixels in from each side, and the centre.
        overlay_fill_rect(frame.get(), -c.left + 4, 10, 1, 1, 0xAA0000);
        overlay_fill_rect(frame.get(), 319 + c.right - 4, 10, 1, 1, 0xBB0000);
        const int centre = overlay_centre_x(frame.get(), 8);
        EXPECT_EQ(centre, c.centre_x) << c.left;
        overlay_fill_rect(frame.get(), centre, 20, 8, 1, 0xCC0000);
        EXPECT_EQ(frame->pixels[10 * 496 + 4], 0xAA0000u) << c.left;
        EXPECT_EQ(frame->pixels[10 * 496 + 3], static_cast<uint32_t>(1000 - c.left + 3)) << c.left;
        EXPECT_EQ(frame->pixels[10 * 496 + width - 5], 0xBB0000u) << c.left;
        EXPECT_EQ(frame->pixels[10 * 496 + width - 4], static_cast<uint32_t>(1000 + 320 + c.right - 4)) << c.left;
        // The centred band leaves as many shown columns on its left as on its right.
        const int first = c.centre_x + c.left;
        EXPECT_EQ(frame->pixels[20 * 496 + first], 0xCC0000u) << c.left;
        EXPECT_EQ(frame->pixels[20 * 496 + first + 7], 0xCC0000u) << c.left;
        EXPECT_EQ(frame->pixels[20 * 496 + first - 1], static_cast<uint32_t>(1000 + c.centre_x - 1)) << c.left;
        EXPECT_EQ(first, width - (first + 8)) << c.left;
        // Nothing is drawn left of the first shown column.
        overlay_fill_rect(frame.get(), -c.left - 10, 30, 10, 1, 0xDD0000);
        for (int k = 0; k < 496; ++k) ASSERT_NE(frame->pixels[30 * 496 + k], 0xDD0000u) << k;
    }
}

TEST(CrtMask, PixelsWorkedOutByHand)
{
    // Row 0 of 224 lines: the source line's middle, sin(pi/2) = 1, shade 1.
    // Corner u = v = -1: (1 - 0.18) x 255 = 209.1; red its own colour
    // (column 0), green and blue x 0.8 = 167.28.
    EXPECT_EQ(crt_mask_pixel(0, 0, 320, 224), 0xFFD1A7A7u);
    // Twice the lines: row 0 lies a quarter into its source line,
    // shade = 1 - (1 - sin(pi/4)) x 0.45 = 0.86820; u = -0.996875, v = -1:
    // (1 - 0.993760 x 0.18) x 0.86820 x 255 = 181.79; column 1 is green.
    EXPECT_EQ(crt_mask_pixel(0, 1, 640, 448), 0xFF91B591u);
    // The centre (u = v = 0): 0.86820 x 255 = 221.39, column 320 blue.
    EXPECT_EQ(crt_mask_pixel(224, 320, 640, 448), 0xFFB1B1DDu);
    // The far corner: 182.14, column 639 red.
    EXPECT_EQ(crt_mask_pixel(447, 639, 640, 448), 0xFFB69191u);

    std::vector<uint32_t> rows(8 * 7, 0);
    fill_crt_mask(rows.data(), 8, 6, 7);
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 8; ++j) {
            if (j < 6)
                EXPECT_EQ(rows[i * 8 + j], crt_mask_pixel(i, j, 6, 7));
            else
                EXPECT_EQ(rows[i * 8 + j], 0u) << "the pitch's spare columns stay untouched";
        }
}

TEST(FpsCounter, GlyphsOfTheTable)
{
    const uint8_t eight[5] = {7, 5, 7, 5, 7};
    const uint8_t s[5] = {3, 4, 2, 1, 6};
    EXPECT_EQ(std::memcmp(fps_glyph('8'), eight, 5), 0);
    EXPECT_EQ(std::memcmp(fps_glyph('S'), s, 5), 0);
    EXPECT_EQ(fps_glyph('x'), nullptr);
    EXPECT_NE(fps_glyph(' '), nullptr);
}

TEST(FpsCounter, SquaresEndInsideTheRightEdge)
{
    FpsSquare lit[fps_square_capacity], shadow[fps_square_capacity];
    // s = 896 / 224 = 4; "60 FPS" is 6 characters: x0 = 1280 - 4 x 27 = 1172.
    const PictureRect dest = {320, 92, 1280, 896};
    const int count = fps_counter_squares(dest, 60, lit, shadow);
    // Lit cells: 6 -> 12, 0 -> 12, space 0, F -> 8, P -> 8, S -> 7.
    EXPECT_EQ(count, 47);
    EXPECT_EQ(lit[0].x, 320 + 1172);
    EXPECT_EQ(lit[0].y, 92 + 16);
    EXPECT_EQ(lit[0].size, 4);
    int lit_end = 0, shadow_end = 0;
    for (int i = 0; i < count; ++i) {
        lit_end = std::max(lit_end, lit[i].x + lit[i].size);
        shadow_end = std::max(shadow_end, shadow[i].x + shadow[i].size);
        EXPECT_EQ(shadow[i].x, lit[i].x + 4);
        EXPECT_EQ(shadow[i].y, lit[i].y + 4);
    }
    EXPECT_EQ(dest.x + dest.w - lit_end, 16);
    EXPECT_EQ(dest.x + dest.w - shadow_end, 12);

    // Values above 999 show 999; a small picture still draws 1-pixel squares.
    const int big = fps_counter_squares({0, 0, 320, 100}, 1234, lit, shadow);
    EXPECT_EQ(lit[0].size, 1);
    EXPECT_EQ(lit[0].x, 320 - (4 * 7 + 3));   // "999 FPS"
    EXPECT_EQ(big, 3 * 12 + 8 + 8 + 7);        // 9 has 12 lit cells
    EXPECT_EQ(fps_counter_squares(dest, -1, lit, shadow), 0);
}

TEST(FpsCounter, MeasuresSixtyAndKeepsTheTitle)
{
    // 60 presents a second: a present every 1000 ticks of a 60000 Hz counter.
    FpsMeasure m;
    reset_fps_measure(&m);
    std::vector<int> values;
    uint64_t now = 5000;
    for (int i = 0; i < 100 && values.size() < 3; ++i, now += 1000)
        if (fps_measure_step(&m, now, 60000)) values.push_back(m.fps_value);
    // The first measurement counts the present that started the clock too
    // (31 presents in 30 intervals: 62); after that 30 in 30: 60.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], 62);
    EXPECT_EQ(values[1], 60);
    EXPECT_EQ(values[2], 60);

    char title[64];
    EXPECT_FALSE(fps_window_title(&m, false, title, sizeof title));   // fps off and never shown
    EXPECT_TRUE(fps_window_title(&m, true, title, sizeof title));
    EXPECT_STREQ(title, "The Quorbles Vexton Edition - 60 FPS");
    // Switching fps off sets the bare title back once.
    EXPECT_TRUE(fps_window_title(&m, false, title, sizeof title));
    EXPECT_STREQ(title, "The Quorbles Vexton Edition");
    EXPECT_FALSE(fps_window_title(&m, false, title, sizeof title));
}

TEST(LatePresent, SkippedOnlyOnceAndOnlyUnderVsync)
{
    const uint64_t period = 100, deadline = 1000;
    EXPECT_TRUE(present_is_late(true, false, 0, 1101, deadline, period));
    EXPECT_FALSE(present_is_late(true, false, 0, 1100, deadline, period));   // exactly a period: shown
    EXPECT_FALSE(present_is_late(true, true, 0, 5000, deadline, period));    // the one after a skip
    EXPECT_FALSE(present_is_late(false, false, 0, 5000, deadline, period));  // no vsync
    EXPECT_FALSE(present_is_late(true, false, 5, 5000, deadline, period));   // during the cooldown
}

TEST(PromptIcons, TableEntries)
{
    struct Case {
        const IconCell* table;
        int count;
        int32_t code;
        int row, column, width;
    };
    const Case cases[] = {
        {key_icons, key_icon_count, 41, 0, 17, 1},   {key_icons, key_icon_count, 69, 0, 29, 1},
        {key_icons, key_icon_count, 39, 1, 26, 1},   {key_icons, key_icon_count, 42, 1, 32, 2},
        {key_icons, key_icon_count, 19, 2, 26, 1},   {key_icons, key_icon_count, 49, 2, 31, 1},
        {key_icons, key_icon_count, 15, 3, 26, 1},   {key_icons, key_icon_count, 88, 3, 32, 2},
        {key_icons, key_icon_count, 16, 4, 25, 1},   {key_icons, key_icon_count, 80, 4, 33, 1},
        {key_icons, key_icon_count, 230, 5, 17, 2},  {key_icons, key_icon_count, 44, 6, 32, 2},
        {key_icons, key_icon_count, 72, 7, 25, 2},   {pad_icons, pad_icon_count, 0, 0, 4, 1},
        {pad_icons, pad_icon_count, 13, 1, 4, 1},    {pad_icons, pad_icon_count, 22, 18, 10, 1},
        {pad_icons, pad_icon_count, 8, 14, 16, 1},   {pad_icons, pad_icon_count, 15, 18, 6, 1},
    };
    for (const Case& c : cases) {
        const IconCell* cell = find_icon(c.table, c.count, c.code);
        ASSERT_NE(cell, nullptr) << c.code;
        EXPECT_EQ(cell->row, c.row) << c.code;
        EXPECT_EQ(cell->column, c.column) << c.code;
        EXPECT_EQ(cell->width, c.width) << c.code;
    }
    EXPECT_EQ(find_icon(key_icons, key_icon_count, 0), nullptr);    // no key
    EXPECT_EQ(find_icon(pad_icons, pad_icon_count, -1), nullptr);   // no controller input
    for (int i = 0; i < key_icon_count; ++i)
        for (int k = i + 1; k < key_icon_count; ++k) EXPECT_NE(key_icons[i].code, key_icons[k].code);
}

// A picture of 34 x 19 cells, each cell filled with its own colour except a
// magenta pixel in its top-left corner (with alpha 0: alpha is ignored).
struct CellPicture {
    static constexpr int width = 34 * 16, height = 19 * 16;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(width * height);
    CellPicture()
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[y * width + x] = (x % 16 == 0 && y % 16 == 0) ? 0x00FF00FFu : cell_colour(y / 16, x / 16);
    }
    static uint32_t cell_colour(int row, int column)
    {
        return 0xAB000000u | static_cast<uint32_t>(row) << 8 | static_cast<uint32_t>(column);
    }
    IconPicture view() const
    {
        return {pixels.data(), width, height, width};
    }
};

uint32_t at(const HostFrame& f, int x, int y)
{
    return f.pixels[y * host_frame_stride + f.left + x];
}

TEST(PromptIcons, DrawnWithoutMagentaOrAlphaAndClippedToThePicture)
{
    CellPicture picture;
    auto frame = std::make_unique<HostFrame>();
    std::fill(std::begin(frame->pixels), std::end(frame->pixels), 0x123456u);
    frame->left = 10;
    frame->right = 0;
    const IconCell backspace = {42, 1, 32, 2};   // two cells wide
    draw_prompt_icon(frame.get(), picture.view(), backspace, -20, 215);
    // Columns before -10 (outside the left side) and rows from 224 are not written.
    EXPECT_EQ(frame->pixels[215 * 496 + 0], CellPicture::cell_colour(1, 32) & 0xFFFFFF);   // x = -10
    EXPECT_EQ(at(*frame, 11, 223), CellPicture::cell_colour(1, 33) & 0xFFFFFF);           // k = 31
    EXPECT_EQ(at(*frame, 12, 223), 0x123456u);
    // The magenta corner of the second cell (k = 16, r = 0) stays as it was.
    EXPECT_EQ(at(*frame, -4, 215), 0x123456u);
    EXPECT_EQ(at(*frame, -3, 215), CellPicture::cell_colour(1, 33) & 0xFFFFFF);
    // On the right edge: x runs below 320 + right only.
    const IconCell escape = {41, 0, 17, 1};
    draw_prompt_icon(frame.get(), picture.view(), escape, 310, 0);
    EXPECT_EQ(at(*frame, 319, 1), CellPicture::cell_colour(0, 17) & 0xFFFFFF);
    EXPECT_EQ(frame->pixels[1 * 496 + 10 + 320], 0x123456u);
    // A cell beyond the picture draws nothing.
    const IconCell outside = {1, 30, 40, 1};
    draw_prompt_icon(frame.get(), picture.view(), outside, 100, 100);
    EXPECT_EQ(at(*frame, 101, 101), 0x123456u);
}

bool three_rows(int row, int* x, int* y)
{
    if (row > 2) return false;
    *x = row < 4 ? 40 : 176;
    *y = (row % 4) * 30 + 74;
    return true;
}

PromptBinding bindings_of(int player, int control)
{
    EXPECT_EQ(player, 2);
    switch (control) {
    case 0: return {41, 226, 0};     // Escape, Alt, the a button
    case 1: return {226, 230, -1};   // both Alt keys: one cell
    case 2: return {0, 20, 13};      // no key1: Q is the first found
    default: return {0, 0, -1};
    }
}

TEST(PromptIcons, PlacedByControlRow)
{
    CellPicture picture;
    auto frame = std::make_unique<HostFrame>();
    std::fill(std::begin(frame->pixels), std::end(frame->pixels), 0u);
    frame->left = 0;
    frame->right = 0;
    draw_prompt_icons(frame.get(), picture.view(), 2, three_rows, bindings_of);
    auto icon_at = [&](int x, int y) { return at(*frame, x + 1, y + 1); };
    // Row 0 at (40, 74): Escape, Alt at +36, the a button at +76.
    EXPECT_EQ(icon_at(40, 74), CellPicture::cell_colour(0, 17) & 0xFFFFFF);
    EXPECT_EQ(icon_at(76, 74), CellPicture::cell_colour(5, 17) & 0xFFFFFF);
    EXPECT_EQ(icon_at(116, 74), CellPicture::cell_colour(0, 4) & 0xFFFFFF);
    // Row 1 at (40, 104): one Alt icon, nothing at +36 beyond its 32 pixels.
    EXPECT_EQ(icon_at(40, 104), CellPicture::cell_colour(5, 17) & 0xFFFFFF);
    EXPECT_EQ(icon_at(76, 104), 0u);
    EXPECT_EQ(icon_at(116, 104), 0u);
    // Row 2 at (40, 134): Q at the first place, dpleft at +76.
    EXPECT_EQ(icon_at(40, 134), CellPicture::cell_colour(2, 17) & 0xFFFFFF);
    EXPECT_EQ(icon_at(76, 134), 0u);
    EXPECT_EQ(icon_at(116, 134), CellPicture::cell_colour(1, 4) & 0xFFFFFF);
    // Row 3 has no place: nothing at y 164.
    EXPECT_EQ(icon_at(40, 164), 0u);
}

}  // namespace
