// Mixer, palette and composition: layer order, colour bases, palette
// conversion with shadow and highlight, graphic overrides, the wide-screen
// parameters and side columns, the video hash and the saved sections.
#include <array>

#include "runtime/board/state_serializer.h"
#include "tests/runtime/board/video_fixture.h"

namespace {

using VideoMixer = VideoFixture;

TEST(VideoLayerOrder, PriorityRegistersOrderTheLayers)
{
    struct Case {
        uint8_t p0, p1, p2;
        int back, middle, front;
    };
    const Case cases[] = {
        {7, 7, 7, 0, 1, 2},       // all equal: 0 at the back, then 1, then 2
        {5, 5, 9, 2, 1, 0},       // p0 = p1 < p2
        {10, 20, 30, 2, 1, 0},
        {30, 20, 10, 0, 1, 2},
        {20, 10, 30, 2, 0, 1},
        {10, 30, 20, 1, 2, 0},
        {0x45, 0x06, 0x07, 2, 1, 0},   // only 6 bits count: 5, 6, 7
    };
    for (const Case& c : cases) {
        uint8_t mixer[16] = {};
        mixer[2] = c.p0;
        mixer[3] = c.p1;
        mixer[4] = c.p2;
        int back = -1, middle = -1, front = -1;
        order_layers(mixer, &back, &middle, &front);
        EXPECT_EQ(back, c.back) << int(c.p0) << " " << int(c.p1) << " " << int(c.p2);
        EXPECT_EQ(middle, c.middle) << int(c.p0) << " " << int(c.p1) << " " << int(c.p2);
        EXPECT_EQ(front, c.front) << int(c.p0) << " " << int(c.p1) << " " << int(c.p2);
    }
}

TEST_F(VideoMixer, LayersStackInOrderWithTheirColourBases)
{
    // Priorities 20, 10, 30: layer 2 at the back, layer 0 in the middle, layer
    // 1 in front. Bases: layer 0 64 (reg 9 bits 4-5 = 2), layer 1 48 and layer
    // 2 16 (reg 10 = 0x0B); background colour 1 (code 512).
    board.mixer_regs[2] = 20;
    board.mixer_regs[3] = 10;
    board.mixer_regs[4] = 30;
    board.mixer_regs[9] = 0x21;
    board.mixer_regs[10] = 0x0B;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            tile_pixel(0x11, x, y, 1);
            tile_pixel(0x12, x, y, 2);
            tile_pixel(0x13, x, y, 3);
        }
    // Screen x 8-15, lines 24-31: layer 0 cell (13, 3); layers 1 and 2 cells
    // (12, 3) and (13, 3) (map x = screen x + 90).
    cell(0, 13, 3, 0, 0x11);
    for (int column : {12, 13}) {
        cell(1, column, 3, 0, 0x12);
        cell(2, column, 3, 0, 0x13);
    }
    render();
    EXPECT_EQ(code_at(10, 26), 48 * 16 + 2);
    EXPECT_EQ(priority_at(10, 26), 7);
    EXPECT_EQ(code_at(30, 26), 512);
    EXPECT_EQ(priority_at(30, 26), 0);

    // Without layer 1: layer 0 (middle, bit 2) over layer 2 (back, bit 1).
    for (int column : {12, 13}) cell(1, column, 3, 0, 0);
    render();
    EXPECT_EQ(code_at(10, 26), 64 * 16 + 1);
    EXPECT_EQ(priority_at(10, 26), 3);

    // A new colour base for layer 2 redraws it: reg 10 = 0x2B gives 80.
    cell(0, 13, 3, 0, 0);
    board.mixer_regs[10] = 0x2B;
    render();
    EXPECT_EQ(code_at(10, 26), 80 * 16 + 3);
    EXPECT_EQ(priority_at(10, 26), 1);
}

TEST_F(VideoMixer, PaletteWordsConvertWithFloatShadowAndHighlight)
{
    // 0x05FF: red 31 -> 255, green 15 -> 0x7B = 123, blue 1 -> 8.
    // Shadow (x 0.6f, truncated): 153, 73, 4. Highlight (x 1.6666666f): 255
    // (clamped), 205 (123 x 1.6666666f rounds to 205.0 in float), 13.
    // 0x7E01: red 1 -> 8, green 16 -> 0x84 = 132, blue 31 -> 255; shadow 4, 79,
    // 153; highlight 13, 220 (219.9999948 rounds to 220.0), 255.
    struct Case {
        uint16_t word;
        uint32_t normal, shadow, highlight;
    };
    const Case cases[] = {
        {0x05FF, 0xFF7B08, 0x994904, 0xFFCD0D},
        {0x7E01, 0x0884FF, 0x044F99, 0x0DDCFF},
        {0x7FFF, 0xFFFFFF, 0x999999, 0xFFFFFF},
        {0x0000, 0x000000, 0x000000, 0x000000},
        {0x8421, 0x080808, 0x040404, 0x0D0D0D},   // bit 15 is not a colour bit
    };
    std::vector<uint32_t> table(colour_table_size);
    for (const Case& c : cases) {
        set_palette_entry(table.data(), 9, c.word);
        EXPECT_EQ(table[9], c.normal) << std::hex << c.word;
        EXPECT_EQ(table[9 + 2048], c.shadow) << std::hex << c.word;
        EXPECT_EQ(table[9 + 4096], c.highlight) << std::hex << c.word;
    }

    // Through the board: background colour 1 is palette entry 512.
    board.mixer_regs[9] = 0x01;
    palette(512, 0x05FF);
    render();
    EXPECT_EQ(picture_at(0, 16), 0xFF7B08u);
    EXPECT_EQ(picture_at(319, 239), 0xFF7B08u);
    EXPECT_EQ(pixel_colour(512 + 2048), 0x994904u);
    EXPECT_EQ(pixel_colour(512 + 4096), 0xFFCD0Du);
}

TEST_F(VideoMixer, EachPaletteWordChangeShowsInItsColoursAtTheNextFrame)
{
    // One word at a time, at the ends of runs of 16 and 32 words and between,
    // by its high byte alone (blue), its low byte alone (red) or both; the
    // words changed before keep their colours. Red 31 -> 0xFF0000, green 31
    // -> 0x00FF00, blue 31 -> 0x0000FF; shadow x 0.6f: 255 -> 153 (0x99).
    struct Case {
        int index;
        uint16_t word;
        uint32_t normal, shadow;
    };
    const Case cases[] = {
        {0, 0x001F, 0xFF0000, 0x990000},    {31, 0x7C00, 0x0000FF, 0x000099},   {16, 0x03E0, 0x00FF00, 0x009900},
        {15, 0x001F, 0xFF0000, 0x990000},   {63, 0x7C00, 0x0000FF, 0x000099},   {1000, 0x7FFF, 0xFFFFFF, 0x999999},
        {2047, 0x03E0, 0x00FF00, 0x009900}, {31, 0x7C1F, 0xFF00FF, 0x990099},   {0, 0x0000, 0x000000, 0x000000},
    };
    render();
    std::vector<const Case*> done;
    for (const Case& c : cases) {
        palette(c.index, c.word);
        render();
        std::erase_if(done, [&](const Case* d) { return d->index == c.index; });
        done.push_back(&c);
        for (const Case* d : done) {
            EXPECT_EQ(pixel_colour(uint16_t(d->index)), d->normal) << d->index << " after " << c.index;
            EXPECT_EQ(pixel_colour(uint16_t(d->index + 2048)), d->shadow) << d->index << " after " << c.index;
        }
    }
}

TEST_F(VideoMixer, APaletteChangeBetweenUndrawnFramesShowsOnTheNextDrawnFrame)
{
    palette(0, 0x001F);
    render();
    EXPECT_EQ(picture_at(100, 100), 0xFF0000u);
    palette(0, 0x03E0);
    render_board_frame(nullptr);
    EXPECT_EQ(picture_at(100, 100), 0xFF0000u);   // undrawn frames keep the picture
    palette(0, 0x7C00);
    render_board_frame(nullptr);
    render();
    EXPECT_EQ(picture_at(100, 100), 0x0000FFu);
}

TEST_F(VideoMixer, LinesConvertCodeByCodeWhereFlagsOrHighlightsAppear)
{
    palette(5, 0x05FF);
    palette(6, 0x7E01);
    render();
    const uint16_t codes[9] = {5, 6, 5 + 2048, 6 + 4096, 5, 6, 5, 6, 5 + 4096};
    const uint32_t expected[9] = {0xFF7B08, 0x0884FF, 0x994904, 0x0DDCFF, 0xFF7B08,
                                  0x0884FF, 0xFF7B08, 0x0884FF, 0xFFCD0D};
    uint32_t out[9] = {};
    lookup_line_colours(out, codes, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i], expected[i]) << i;
}

uint16_t to_green(uint16_t) { return 0x03E0; }
uint16_t same_colour(uint16_t colour) { return colour; }

struct OverrideTables {
    std::vector<uint16_t> pen_sets = std::vector<uint16_t>(0x8000);
    std::vector<uint32_t> colour_masks = std::vector<uint32_t>(0x8000);
    std::vector<uint16_t> block_indices = std::vector<uint16_t>(0x8000);
    std::vector<uint16_t> exclude_indices = std::vector<uint16_t>(0x8000);
    std::array<uint8_t, 32> block_record{};
    std::array<uint8_t, 32> exclude_record{};
};

TEST_F(VideoMixer, OverridesRecolourChosenTileAndSpritePixels)
{
    // Layer 0 cell (13, 3) (screen x 8-15, lines 24-31) with code 0x11: pen 1 at
    // tile x 0 and pen 2 at x 1 of row 0.
    tile_pixel(0x11, 0, 0, 1);
    tile_pixel(0x11, 1, 0, 2);
    cell(0, 13, 3, 0, 0x11);
    // Sprite tile 0x90 row 0: pen 3, 3, 5, 5 in columns 0-3, drawn at (40, 50)
    // with colour 2.
    for (int x = 0; x < 4; ++x) sprite_pixel(0x90, x, 0, x < 2 ? 3 : 5);
    sprite(0, 0x8000, 0x90, uint16_t((-(50 + 31)) & 0x3FF), 40 + 51, 64, 64, 2);
    for (int i = 0; i < 64; ++i) palette(i, uint16_t(i * 0x0421 & 0x7FFF));

    OverrideTables t;
    t.pen_sets[0x90] = 1 << 3;
    t.colour_masks[0x90] = 1 << 2;
    t.block_indices[0x90] = 1;
    t.exclude_indices[0x90] = 1;
    t.block_record[0] = 1 << 2;     // row 0, column 2
    t.exclude_record[0] = 1 << 1;   // row 0, column 1
    const GraphicOverrideRect rects[] = {
        {0, 13, 3, 13, 3, 0x11, 0x11, 1 << 1},   // pen 1 of the cell
        {0, 13, 3, 13, 2, 0x11, 0x11, 1 << 2},   // last row above the first: nothing
        {0, 13, 3, 13, 3, 0x12, 0x20, 1 << 2},   // code outside the range: nothing
        {1, 13, 3, 13, 3, 0x11, 0x11, 1 << 2},   // another layer
    };
    GraphicOverride o{};
    o.colour_callback = to_red;
    o.pen_sets = t.pen_sets.data();
    o.colour_masks = t.colour_masks.data();
    o.block_row_indices = t.block_indices.data();
    o.block_row_records = t.block_record.data();
    o.exclude_row_indices = t.exclude_indices.data();
    o.exclude_row_records = t.exclude_record.data();
    o.block_entry_selector = 0x13;   // entry 3 of each block of 16
    o.block_colour_callback = same_colour;
    o.tile_rects = rects;
    o.tile_rect_count = 4;
    install_graphic_overrides(&o);
    render();

    EXPECT_EQ(code_at(8, 24), 0x8001);
    EXPECT_EQ(code_at(9, 24), 2);
    EXPECT_EQ(picture_at(8, 24), 0xFF0000u);
    EXPECT_EQ(picture_at(9, 24), 0x101010u);   // palette 2: 0x0842 -> 16, 16, 16

    EXPECT_EQ(code_at(40, 50), 0x8000 | (2 * 16 + 3));   // pen set
    EXPECT_EQ(code_at(41, 50), 2 * 16 + 3);              // excluded column
    EXPECT_EQ(code_at(42, 50), 0x4000 | (2 * 16 + 5));   // block column
    EXPECT_EQ(code_at(43, 50), 2 * 16 + 5);              // pen 5 not in the set
    EXPECT_EQ(picture_at(40, 50), 0xFF0000u);
    // Block entries 32-47 take palette word 35 (selector 3): 35 x 0x0421 & 0x7FFF
    // = 0x1083 -> red 3, green 4, blue 4 -> 0x18, 0x21, 0x21.
    EXPECT_EQ(picture_at(42, 50), 0x182121u);
    EXPECT_EQ(pixel_colour(0x4000 | 40), 0x182121u);

    // Another colour: no override for the sprite.
    sprite(0, 0x8000, 0x90, uint16_t((-(50 + 31)) & 0x3FF), 40 + 51, 64, 64, 3);
    render();
    EXPECT_EQ(code_at(40, 50), 3 * 16 + 3);
    EXPECT_EQ(code_at(42, 50), 3 * 16 + 5);

    // A new override recomputes its colours although the palette is unchanged.
    o.colour_callback = to_green;
    install_graphic_overrides(&o);
    render();
    EXPECT_EQ(picture_at(8, 24), 0x00FF00u);

    // Without a colour callback the record counts as absent.
    o.colour_callback = nullptr;
    install_graphic_overrides(&o);
    render();
    EXPECT_EQ(code_at(8, 24), 1);
    EXPECT_EQ(picture_at(8, 24), 0x080808u);
}

TEST_F(VideoMixer, SideWidthsAreClamped)
{
    struct Case {
        int32_t left, right, want_left, want_right;
    };
    const Case cases[] = {
        {48, 40, 48, 40},   {250, 0, 208, -32}, {100, 100, 100, 76}, {-32, -32, 0, 0},
        {-50, 40, -32, 40}, {0, -60, 0, 0},     {-32, 0, 0, 0},      {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        set_wide_side_widths(c.left, c.right);
        EXPECT_EQ(video_wide.wanted_left, c.want_left) << c.left << " " << c.right;
        EXPECT_EQ(video_wide.wanted_right, c.want_right) << c.left << " " << c.right;
    }
}

TEST_F(VideoMixer, LayerParamsTakeOnlyLayersOneAndTwo)
{
    const VideoWide before = video_wide;
    set_wide_layer_params(0, 5, 6);
    set_wide_layer_params(3, 5, 6);
    set_wide_layer_params(-1, 5, 6);
    EXPECT_EQ(std::memcmp(&before, &video_wide, sizeof(VideoWide)), 0);
    set_wide_layer_params(2, 5, 6);
    EXPECT_EQ(video_wide.pending_lo[2], 5);
    EXPECT_EQ(video_wide.pending_hi[2], 6);
    EXPECT_EQ(video_wide.pending_lo[1], -wide_no_limit);
}

TEST_F(VideoMixer, SideColumnsComposeIntoTheWidePicture)
{
    // Background colour 1 (palette 512 = blue); a layer 0 pixel at map (56, 16)
    // is screen x -40 (cell 7, row 2), in the left side.
    board.mixer_regs[9] = 0x01;
    palette(512, 0x7C00);
    palette(3, 0x001F);
    tile_pixel(0x15, 0, 0, 3);
    cell(0, 7, 2, 0, 0x15);
    set_wide_side_widths(48, 40);
    render_board_frame(nullptr);   // taken at the next frame, drawn or not
    EXPECT_EQ(video_wide.applied_left, 48);
    EXPECT_EQ(video_wide.applied_right, 40);
    render();
    int width = 0;
    const uint32_t* wide = board_wide_frame(&width);
    EXPECT_EQ(width, 408);
    EXPECT_EQ(board_left_side_width(), 48);
    EXPECT_EQ(code_at(-40, 16), 3);
    EXPECT_EQ(wide[8], 0xFF0000u);              // screen x -40
    EXPECT_EQ(wide[0], 0x0000FFu);              // screen x -48
    EXPECT_EQ(wide[407 + 223 * wide_picture_stride], 0x0000FFu);   // x 359, last row
    for (int row = 0; row < 224; row += 37)
        for (int x = 0; x < 320; x += 13)
            ASSERT_EQ(wide[row * wide_picture_stride + 48 + x], picture[row * 320 + x]);

    // Back to no sides: the picture is 320 wide again.
    set_wide_side_widths(0, 0);
    render();
    board_wide_frame(&width);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(board_left_side_width(), 0);

    // A left width of -32 with a right of 40 crops the left: 328 wide, wide
    // column 0 is screen x 32.
    tile_pixel(0x16, 0, 0, 3);
    cell(0, 16, 2, 0, 0x16);   // map x 128: screen x 32
    set_wide_side_widths(-32, 40);
    render();
    board_wide_frame(&width);
    EXPECT_EQ(width, 328);
    EXPECT_EQ(board_left_side_width(), -32);
    EXPECT_EQ(wide[0], 0xFF0000u);
}

TEST_F(VideoMixer, LayerLimitsAndTheFixedLayerShiftApplyOnlyWithSides)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile_pixel(0x11, x, y, 1);
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 64; ++column) cell(1, column, row, 0, 0x11);
    // Layer 0 in front: priorities 0, 10, 10.
    board.mixer_regs[3] = 10;
    board.mixer_regs[4] = 10;
    tile_pixel(0x15, 2, 5, 6);
    cell(0, 13, 3, 0, 0x15);   // map (106, 29): screen (10, 29) unshifted
    tile_pixel(0x17, 6, 5, 7);
    cell(0, 19, 3, 0, 0x17);   // map (158, 29): screen (62, 29) unshifted
    set_wide_layer_params(1, 0, 99);
    set_wide_scroll_params(8, 0, 50);
    render();
    // Without sides nothing of it applies.
    EXPECT_EQ(code_at(150, 100), 1);
    EXPECT_EQ(code_at(10, 29), 6);
    EXPECT_EQ(code_at(62, 29), 7);

    set_wide_side_widths(16, 16);
    render();
    EXPECT_EQ(code_at(-16, 100), 0);
    EXPECT_EQ(code_at(0, 100), 1);
    EXPECT_EQ(code_at(99, 100), 1);
    EXPECT_EQ(code_at(100, 100), 0);
    EXPECT_EQ(code_at(335, 100), 0);
    // Layer 0 moves 8 to the right and shows only in screen x 8..58.
    EXPECT_EQ(code_at(18, 29), 6);
    EXPECT_EQ(code_at(70, 29), 1);   // would be the second pixel: outside the window
    EXPECT_EQ(code_at(62, 29), 1);

    // Widths back to 0: the limits and the shift return to none.
    set_wide_side_widths(0, 0);
    render();
    EXPECT_EQ(video_wide.shift, 0);
    EXPECT_EQ(video_wide.limit_hi[1], wide_no_limit);
    EXPECT_EQ(code_at(150, 100), 1);
    EXPECT_EQ(code_at(10, 29), 6);
}

TEST_F(VideoMixer, ResetLeavesTheWideParameters)
{
    set_wide_side_widths(16, 24);
    set_wide_layer_params(2, 3, 300);
    reset_video();
    EXPECT_EQ(video_wide.wanted_left, 16);
    EXPECT_EQ(video_wide.wanted_right, 24);
    EXPECT_EQ(video_wide.pending_hi[2], 300);
    EXPECT_EQ(tile_layers[1].x_offset, -90);
    EXPECT_EQ(tile_layers[0].x_offset, -96);
    EXPECT_EQ(tile_layers[2].redraw_all, 1);
}

TEST(VideoHash, HashCoversRedGreenBlueOfThe320Columns)
{
    // Reference values worked out separately: FNV-1a 64 over red, green, blue
    // of pixel i = i x 2654435761 (the top byte does not count), and over
    // 215040 zero bytes.
    std::vector<uint32_t> picture(320 * 224);
    for (uint32_t i = 0; i < picture.size(); ++i) picture[i] = i * 2654435761u;
    EXPECT_EQ(video_frame_hash(picture.data()), 0xdc0245028318db7eull);
    std::fill(picture.begin(), picture.end(), 0xFF000000u);
    EXPECT_EQ(video_frame_hash(picture.data()), 0xed40dc4a6c4fc325ull);
}

TEST_F(VideoMixer, SavedSectionsHaveTheirSizesAndReadBack)
{
    board.tile_ram[0x1C80] = 0x06;
    board.tile_ram[0x1A00] = 0x44;
    board.mixer_regs[9] = 0x21;
    cell(0, 1, 1, 0x04, 0x22);
    sprite(0, 0x8000, 0x40, 973, 61, 64, 64, 3);
    set_wide_side_widths(48, 40);
    set_wide_layer_params(1, -10, 200);
    render();
    render();

    size_t sections_size = 0;
    std::vector<uint8_t> image = video_state_image(&sections_size);
    // "video": 0x6000 + 3 + 4 + 3 x 11536 + 12 + 4 + 12 + 4096 + 8; "video's
    // wide": 16 + 48 + 24 + 224 x 640.
    EXPECT_EQ(sections_size, 63323u + 143448u);

    const TileLayerState layer1 = tile_layers[1];
    const VideoWide wide = video_wide;
    std::vector<uint16_t> line(video_line_codes[100], video_line_codes[100] + video_line_width);
    reset_video();
    set_wide_side_widths(0, 0);
    set_wide_layer_params(1, -wide_no_limit, wide_no_limit);
    std::memset(video_line_codes, 0, sizeof(video_line_codes));

    StateSerializer reader = state_serializer_for(state_mode_read, image.data(), image.size());
    video_state_sections(&reader);
    ASSERT_FALSE(reader.failed);
    EXPECT_EQ(reader.position, image.size());
    const TileLayerState& read = tile_layers[1];
    EXPECT_EQ(read.x_offset, layer1.x_offset);
    EXPECT_EQ(read.x_count, 32);
    EXPECT_EQ(read.y_count, 64);
    EXPECT_EQ(read.x_table[0], 0x44);
    EXPECT_EQ(std::memcmp(read.x_table, layer1.x_table, sizeof(read.x_table)), 0);
    EXPECT_EQ(std::memcmp(read.y_table, layer1.y_table, sizeof(read.y_table)), 0);
    EXPECT_EQ(std::memcmp(read.dirty, layer1.dirty, sizeof(read.dirty)), 0);
    EXPECT_EQ(std::memcmp(read.cells, layer1.cells, sizeof(read.cells)), 0);
    // Attribute 0x04: bits 2-3 give way to bank nibble 1 (0): code 0x22, colour 64.
    EXPECT_EQ(tile_layers[0].cells[65], 0x0022u | (64u << 16));
    EXPECT_EQ(std::memcmp(&wide, &video_wide, sizeof(VideoWide)), 0);
    EXPECT_EQ(std::memcmp(line.data() + video_line_origin, line_code_at(100, 0), 640), 0);
    EXPECT_EQ(video_tile_ram[0x1A00], 0x44);
    EXPECT_EQ(video_reg_1c80, 0x06);
    EXPECT_EQ(sprite_colour_base, 0);
    EXPECT_EQ(layer_colour_bases[0], 64);
    EXPECT_EQ(video_sprite_list[0], 0x8000);
}

TEST_F(VideoMixer, CellsReadBackFromAStateDrawTheirOwnGraphics)
{
    // Layer 0 cell (13, 3) shows tile 0x21 (pen 5 at (2, 5): screen (10, 29)).
    tile_pixel(0x21, 2, 5, 5);
    tile_pixel(0x22, 2, 5, 6);
    cell(0, 13, 3, 0, 0x21);
    render();
    std::vector<uint8_t> saved_tile_ram(board.tile_ram, board.tile_ram + sizeof(board.tile_ram));
    const std::vector<uint8_t> image = video_state_image();

    cell(0, 13, 3, 0, 0x22);
    render();
    EXPECT_EQ(code_at(10, 29), 6);
    // The board's tile RAM and the renderer's state come back together: the
    // cell is not decoded again, and still shows tile 0x21.
    std::memcpy(board.tile_ram, saved_tile_ram.data(), saved_tile_ram.size());
    StateSerializer reader = state_serializer_for(state_mode_read, image.data(), image.size());
    video_state_sections(&reader);
    ASSERT_FALSE(reader.failed);
    render();
    EXPECT_EQ(code_at(10, 29), 5);
    // Read back into a run whose region holds other graphics of tile 0x21,
    // the cell shows them.
    tile_pixel(0x21, 2, 5, 7);
    StateSerializer again = state_serializer_for(state_mode_read, image.data(), image.size());
    video_state_sections(&again);
    ASSERT_FALSE(again.failed);
    render();
    EXPECT_EQ(code_at(10, 29), 7);
}

TEST_F(VideoMixer, ReadSectionsWithValuesTheRendererNeverMakesAreRefusedAndHeld)
{
    std::vector<uint8_t> image = video_state_image();
    auto put32 = [&](size_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k) image[state_header_size + at + k] = uint8_t(value >> (8 * k));
    };
    // Layer 0's record starts after the tile RAM copy and 7 register bytes:
    // x offset, x count, y count, then the raw x table.
    const size_t layer0 = 0x6000 + 7;
    put32(layer0, 0x7FFFFFF0);
    put32(layer0 + 4, 7);
    put32(layer0 + 8, 1000);
    put32(layer0 + 12, 0x7FFFFFFF);
    // The layer colour bases follow the three layer records; the wide section
    // starts with the applied widths.
    put32(layer0 + 3 * 11536, 0x7FFFFFFF);
    put32(63323, 500);
    put32(63327, 500);

    StateSerializer reader = state_serializer_for(state_mode_read, image.data(), image.size());
    video_state_sections(&reader);
    // The load is refused; what was read is held to the renderer's ranges
    // until the loader puts the running state back.
    EXPECT_TRUE(reader.failed);
    EXPECT_EQ(tile_layers[0].x_offset, -96);
    EXPECT_EQ(tile_layers[0].x_count, 1);
    EXPECT_EQ(tile_layers[0].y_count, 1);
    EXPECT_EQ(tile_layers[0].x_table[0], 0xFFFF);
    EXPECT_EQ(layer_colour_bases[0], 0x7F);
    EXPECT_EQ(video_wide.applied_left, 208);
    EXPECT_EQ(video_wide.applied_right, -32);
    render();   // draws within its buffers
}

} // namespace
