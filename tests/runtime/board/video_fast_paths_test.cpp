// The renderer's fast paths (tile layer lines a cell at a time, sprite lines
// eight pixels at a time) against the plain per-pixel paths: busy scenes in
// every scroll mode, flip, zoom, mirror and side-column setting must come out
// the same, pixel for pixel, in the picture, the wide picture and the line
// and priority buffers.
#include <algorithm>

#include "runtime/board/state_serializer.h"
#include "tests/runtime/board/video_fixture.h"

namespace {

uint32_t next_random(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

struct SceneVariant {
    const char* name;
    uint8_t scroll_modes;    // register 1C80
    uint8_t flips;           // register 1E80
    uint8_t sprite_control;  // sprite register 5
    int left, right;         // side columns
    uint16_t zoom;           // sprite zoom (64: full size)
    uint16_t w6_extra;       // mirror bits of every sprite
    bool opaque_tiles;       // the scene's tiles have no transparent pixel
    bool shadows;
};

// What a composed frame leaves behind.
struct FrameResult {
    std::vector<uint32_t> picture;
    std::vector<uint32_t> wide;
    std::vector<uint16_t> codes;
    std::vector<uint8_t> priorities;
    int wide_width = 0;
};

struct VideoFastPaths : VideoFixture {
    void TearDown() override
    {
        video_fast_paths = true;
        VideoFixture::TearDown();
    }

    // The picture and the line buffers of the frame just composed (the wide
    // picture left to the caller).
    FrameResult frame_result() const
    {
        FrameResult r;
        r.picture = picture;
        r.codes.assign(&video_line_codes[0][0], &video_line_codes[0][0] + video_line_count * video_line_width);
        r.priorities.assign(&video_line_priority[0][0],
                            &video_line_priority[0][0] + video_line_count * video_line_width);
        return r;
    }

    // The benchmark's kind of scene: three layers of random cells, both
    // scrolling layers with random row and column scroll, 128 zoomed 2 x 2
    // sprites over the picture at every layer priority.
    void build_scene(const SceneVariant& v)
    {
        uint32_t seed = 12345;
        for (uint8_t& b : tiles) b = uint8_t(next_random(seed));
        if (v.opaque_tiles)
            for (uint32_t code = 0; code < 512; ++code)
                for (int row = 0; row < 8; ++row) tiles[code * 32 + row * 4 + 3] = 0xFF;
        for (uint8_t& b : sprites) b = uint8_t(next_random(seed));
        // Some transparent sprite rows and tiles too.
        for (int k = 0; k < 64; ++k) std::memset(&sprites[(next_random(seed) & 0x7FFF) * 128], 0, 40);
        for (int layer = 0; layer < 3; ++layer)
            for (int c = 0; c < 2048; ++c) {
                board.tile_ram[layer * 0x800 + c] = uint8_t(next_random(seed) & 0xC2);
                board.tile_ram[0x2000 + layer * 0x800 + c] = uint8_t(next_random(seed));
                board.tile_ram[0x4000 + layer * 0x800 + c] = uint8_t(next_random(seed) & 1);
            }
        board.tile_ram[0x1C80] = v.scroll_modes;
        board.tile_ram[0x1E80] = v.flips;
        for (uint32_t s : {0x1800u, 0x3800u}) {
            for (uint32_t k = 0; k < 64; ++k) board.tile_ram[s + k] = uint8_t(next_random(seed));
            for (uint32_t k = 0; k < 512; ++k) board.tile_ram[s + 0x200 + k] = uint8_t(next_random(seed));
        }
        board.mixer_regs[2] = 10;
        board.mixer_regs[3] = 20;
        board.mixer_regs[4] = 30;
        board.mixer_regs[9] = 0x15;
        board.mixer_regs[10] = 0x0B;
        for (int i = 0; i < 4096; ++i) board.palette_ram[i] = uint8_t(next_random(seed));
        board.sprite_regs[5] = v.sprite_control;
        for (int n = 0; n < 128; ++n) {
            const uint16_t w0 = uint16_t(0x8500 | (n & 0x7F) | ((n % 3) << 12));
            const uint16_t w1 = uint16_t(next_random(seed) & 0x7FFF);
            const uint16_t w2 = uint16_t((-(int(next_random(seed) % 300) - 20)) & 0x3FF);
            const uint16_t w3 = uint16_t(next_random(seed) % 420);
            const uint16_t w6 =
                uint16_t(v.w6_extra | (v.shadows ? 0x0400 : 0) | ((n % 32) << 6) | (n & 0x1F));
            sprite(n, w0, w1, w2, w3, v.zoom, v.zoom, w6);
        }
        set_wide_side_widths(v.left, v.right);
    }

    FrameResult compose(bool fast, int frames)
    {
        video_fast_paths = fast;
        reset_video();
        for (int f = 0; f < frames; ++f) {
            // The scroll moves between frames as in play.
            board.tile_ram[0x1A00] = uint8_t(f * 5);
            board.tile_ram[0x3A00] = uint8_t(f * 3);
            board.tile_ram[0x1805] = uint8_t(f * 7);
            render();
        }
        FrameResult r = frame_result();
        const uint32_t* wide = board_wide_frame(&r.wide_width);
        if (r.wide_width != board_picture_width)
            for (int row = 0; row < board_picture_height; ++row)
                r.wide.insert(r.wide.end(), wide + row * wide_picture_stride,
                              wide + row * wide_picture_stride + r.wide_width);
        return r;
    }
};

std::size_t first_difference(const auto& a, const auto& b)
{
    return std::size_t(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
}

// The fast paths' frame and the plain paths' the same: picture, line codes
// and priorities, and the wide picture where it was taken.
void expect_same_frame(const FrameResult& fast, const FrameResult& plain)
{
    EXPECT_EQ(first_difference(fast.picture, plain.picture), fast.picture.size());
    EXPECT_EQ(first_difference(fast.codes, plain.codes), fast.codes.size());
    EXPECT_EQ(first_difference(fast.priorities, plain.priorities), fast.priorities.size());
    EXPECT_EQ(first_difference(fast.wide, plain.wide), fast.wide.size());
}

TEST_F(VideoFastPaths, BusyScenesComposeAsThePlainPathsDo)
{
    const SceneVariant variants[] = {
        {"benchmark's worst case", 0x3F, 0, 0, 0, 0, 48, 0, true, true},
        {"transparent tiles", 0x3F, 0, 0, 0, 0, 48, 0, false, true},
        {"row scroll only", 0x1B, 0, 0, 0, 0, 48, 0, false, true},
        {"column scroll only", 0x24, 0, 0, 0, 0, 48, 0, false, false},
        {"32 row values and columns", 0x36, 0, 0, 0, 0, 48, 0, false, true},
        {"whole layer scroll", 0x00, 0, 0, 0, 0, 64, 0, false, true},
        {"screen flip", 0x3F, 0x07, 0x03, 0, 0, 48, 0, false, true},
        {"screen flip, row scroll", 0x1B, 0x05, 0x01, 0, 0, 64, 0, false, true},
        {"screen flip, column scroll", 0x24, 0x01, 0x02, 0, 0, 100, 0, false, true},
        {"enlarged and mirrored", 0x3F, 0, 0, 0, 0, 100, 0xC000, false, true},
        {"half-width sprites", 0x3F, 0, 0x08, 0, 0, 30, 0x4000, false, true},
        {"side columns", 0x3F, 0, 0, 48, 40, 48, 0, false, true},
        {"widest sides", 0x3F, 0x04, 0, 208, -32, 64, 0x8000, false, true},
        {"right side only", 0x1B, 0, 0, -32, 208, 48, 0, true, true},
    };
    for (const SceneVariant& v : variants) {
        SCOPED_TRACE(v.name);
        build_scene(v);
        const FrameResult fast = compose(true, 3);
        const FrameResult plain = compose(false, 3);
        EXPECT_EQ(fast.wide_width, plain.wide_width);
        expect_same_frame(fast, plain);
        EXPECT_EQ(video_frame_hash(fast.picture.data()), video_frame_hash(plain.picture.data()));
        neutral_wide();
    }
}

// A graphic override with tile rectangles and nothing for the sprites.
GraphicOverride tile_override(const GraphicOverrideRect* rects, uint32_t count)
{
    GraphicOverride o{};
    o.colour_callback = to_red;
    o.tile_rects = rects;
    o.tile_rect_count = count;
    return o;
}

// The pixels of the 320 columns whose code carries the override flag.
size_t override_pixels()
{
    size_t found = 0;
    for (int line = video_first_line; line <= video_last_line; ++line)
        for (int x = 0; x < board_picture_width; ++x) found += (*line_code_at(line, x) & code_override_flag) != 0;
    return found;
}

// With the fast paths the lines of the layers whose sources did not change
// since the last frame, and the colours of lines whose codes did not, are
// copied from it: a run of frames of a scene scrolled by rows, each after
// one change, composes frame by frame as the plain paths draw every line.
// Flips bits of a whole row of 64 cells of tile RAM from `base` (a layer's
// attributes or code bytes).
void flip_cell_row(uint32_t base, int row, uint8_t bits)
{
    for (uint32_t column = 0; column < 64; ++column) board.tile_ram[base + uint32_t(row) * 64 + column] ^= bits;
}

TEST_F(VideoFastPaths, LinesKeptFromTheLastFrameComposeAsTheLinesDrawn)
{
    struct Change {
        const char* name;
        int shows;   // 0: nothing, 1: in the line buffer, 2: in the colours alone
        void (*apply)();
    };
    static const Change changes[] = {
        {"nothing", 0, [] {}},
        {"nothing again", 0, [] {}},
        {"a row of the middle layer's cells", 1, [] { flip_cell_row(0x2800, 12, 0x5A); }},
        {"the colours of a row of the back layer's cells", 1, [] { flip_cell_row(0x1000, 20, 0x40); }},
        {"the row scroll of some lines", 1, [] {
             for (uint32_t k = 40; k < 48; ++k) board.tile_ram[0x1A00 + 2 * k] ^= 0x13;
         }},
        {"the back layer's row scroll of a stretch of lines", 1, [] {
             for (uint32_t k = 100; k < 164; ++k) board.tile_ram[0x3A00 + 2 * k + 1] ^= 1;
         }},
        {"the vertical scroll", 1, [] { board.tile_ram[0x180C] = uint8_t(board.tile_ram[0x180C] + 3); }},
        {"the layer order", 1, [] { std::swap(board.mixer_regs[2], board.mixer_regs[4]); }},
        {"the background colour", 1, [] { board.mixer_regs[9] ^= 0x02; }},
        {"every palette word's blue", 2, [] {
             for (int i = 0; i < 4096; i += 2) board.palette_ram[i] ^= 0x10;
         }},
        {"a layer's colour base", 1, [] { board.mixer_regs[10] ^= 0x08; }},
        {"side columns", 1, [] { set_wide_side_widths(24, 16); }},
        {"no side columns", 0, [] { set_wide_side_widths(0, 0); }},
        {"cells while the sides are off again", 1, [] { flip_cell_row(0x2800, 14, 0x21); }},
        {"an override over rows of the middle layer's cells", 1, [] {
             static const GraphicOverrideRect rects[] = {{1, 0, 3, 63, 9, 0x0000, 0x00FF, 0x0FF0}};
             static const GraphicOverride o = tile_override(rects, 1);
             install_graphic_overrides(&o);
         }},
        {"code high bytes of a row of those cells", 1, [] { flip_cell_row(0x4800, 5, 0x01); }},
        {"no override", 1, [] { install_graphic_overrides(nullptr); }},
        {"screen flip", 1, [] { board.tile_ram[0x1E80] = 0x01; }},
        {"nothing, flipped", 0, [] {}},
        {"the back layer's cells, flipped", 1, [] { flip_cell_row(0x3000, 6, 0x77); }},
    };
    std::vector<FrameResult> results[2];
    for (int fast = 0; fast < 2; ++fast) {
        build_scene({"row scroll only", 0x1B, 0, 0, 0, 0, 48, 0, false, true});
        // Source lines 16-239 on screen lines 16-239 (map rows 2-29), and
        // line buffers alike outside the picture in both runs.
        board.tile_ram[0x180C] = 0;
        board.tile_ram[0x380C] = 0;
        std::memset(video_line_codes, 0, sizeof video_line_codes);
        std::memset(video_line_priority, 0, sizeof video_line_priority);
        video_fast_paths = fast != 0;
        reset_video();
        render();
        for (const Change& change : changes) {
            change.apply();
            render();
            FrameResult r = frame_result();
            const uint32_t* wide = board_wide_frame(&r.wide_width);
            if (r.wide_width != board_picture_width) r.wide.assign(wide, wide + board_picture_height * wide_picture_stride);
            results[fast].push_back(r);
        }
        neutral_wide();
    }
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(changes[i].name);
        const FrameResult& fast = results[1][i];
        const FrameResult& plain = results[0][i];
        expect_same_frame(fast, plain);
        if (i > 0 && changes[i].shows == 1) {
            EXPECT_NE(plain.codes, results[0][i - 1].codes) << "the change shows";
        }
        if (i > 0 && changes[i].shows == 2) {
            EXPECT_EQ(plain.codes, results[0][i - 1].codes);
            EXPECT_NE(plain.picture, results[0][i - 1].picture) << "the colours change";
        }
    }
}

// Cells of a tile with no pixel drawn (a cleared layer, the state after a
// power-on) and cells of drawn tiles taking each other's places, in one
// layer, in every layer, across a reset and as a code's graphics gain and
// lose their pixels: each frame of the fast paths must be the plain paths'.
constexpr uint32_t blank_code = 0x23;

// Every cell of a layer of the blank code (every `step`th cell from `first`),
// its colour bits as they were.
void blank_cells(int layer, int first = 0, int step = 1)
{
    for (int cell = first; cell < 2048; cell += step) {
        board.tile_ram[layer * 0x800 + cell] &= 0xC0;
        board.tile_ram[0x2000 + layer * 0x800 + cell] = uint8_t(blank_code);
        board.tile_ram[0x4000 + layer * 0x800 + cell] = 0;
    }
}

// Codes of drawn tiles in every `step`th cell of a layer from `first`.
void drawn_cells(int layer, int first, int step, uint32_t seed)
{
    for (int cell = first; cell < 2048; cell += step)
        board.tile_ram[0x2000 + layer * 0x800 + cell] = uint8_t(0x40 + next_random(seed) % 0x80);
}

TEST_F(VideoFastPaths, CellsOfBlankTilesComposeAsThePlainPathsDo)
{
    struct Change {
        const char* name;
        bool shows;   // the line buffer differs from the frame before's
        void (*apply)(std::vector<uint8_t>& tiles);
    };
    static const Change changes[] = {
        {"the middle layer cleared", true, [](std::vector<uint8_t>&) { blank_cells(1); }},
        {"every third of its cells drawn again", true, [](std::vector<uint8_t>&) { drawn_cells(1, 0, 3, 5); }},
        {"every layer cleared", true, [](std::vector<uint8_t>&) {
             for (int layer = 0; layer < 3; ++layer) blank_cells(layer);
         }},
        {"a reset, every layer cleared", false, [](std::vector<uint8_t>&) { reset_video(); }},
        {"the front layer's cells drawn after the reset", true, [](std::vector<uint8_t>&) { drawn_cells(0, 0, 1, 9); }},
        {"the blank tile's graphics gain pixels", true, [](std::vector<uint8_t>& tiles) {
             for (int row = 0; row < 8; row += 3) tiles[blank_code * 32 + row * 4 + 2] = 0x81;
             board.tile_ram[0x800 + 77] ^= 0x40;   // a cell of that code decoded again
         }},
        {"some cells cleared while the tile has pixels", true, [](std::vector<uint8_t>&) { blank_cells(0, 1, 4); }},
        {"the blank tile's graphics blank again", true, [](std::vector<uint8_t>& tiles) {
             std::memset(&tiles[blank_code * 32], 0, 32);
             board.tile_ram[0x800 + 78] ^= 0x40;
         }},
        {"the back layer's cells drawn", true, [](std::vector<uint8_t>&) { drawn_cells(2, 0, 2, 13); }},
        {"a reset with drawn cells", false, [](std::vector<uint8_t>&) { reset_video(); }},
        {"those cells cleared after it", true, [](std::vector<uint8_t>&) { blank_cells(2, 0, 2); }},
    };
    std::vector<FrameResult> results[2];
    for (int fast = 0; fast < 2; ++fast) {
        build_scene({"row scroll only", 0x1B, 0, 0, 0, 0, 48, 0, false, true});
        std::memset(&tiles[blank_code * 32], 0, 32);
        // Few sprites, so that the layers show.
        for (int n = 8; n < 128; ++n) sprite(n, 0, 0, 0, 0, 0, 0, 0);
        video_fast_paths = fast != 0;
        reset_video();
        render();
        for (const Change& change : changes) {
            change.apply(tiles);
            render();
            results[fast].push_back(frame_result());
        }
    }
    for (size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(changes[i].name);
        const FrameResult& fast = results[1][i];
        const FrameResult& plain = results[0][i];
        expect_same_frame(fast, plain);
        if (i > 0 && changes[i].shows) {
            EXPECT_NE(plain.codes, results[0][i - 1].codes) << "the change shows";
        }
    }
}

// The shirt's kind of override: tile rectangles whose cells take override
// pens. The fast paths draw the cells without override pens as they draw
// any, and the others pixel by pixel; both must give the plain paths'
// picture whether the rectangles match nothing, cells in view, or only
// cells out of view, frame after frame while the layers move.
TEST_F(VideoFastPaths, TileOverridePensComposeAsThePlainPathsDo)
{
    // Cell codes stay below 0x200 (bank nibbles 0, attributes 0xC0 at most,
    // code high bytes 0 or 1). With the whole layers unscrolled the fixed
    // layer shows map columns 12-51 and the scrolling ones columns 11-51
    // (and 52 as they move), rows 2-29 of each.
    static const GraphicOverrideRect nothing[] = {
        {0, 0, 0, 63, 31, 0x0200, 0x7FFF, 0xFFFF},
        {1, 0, 0, 63, 31, 0x0300, 0x7FFF, 0xFFFF},
        {2, 10, 0, 63, 31, 0x6000, 0x6FFF, 0x00FE},
        {1, 20, 10, 30, 5, 0x0000, 0x7FFF, 0xFFFF},   // last row above the first
    };
    static const GraphicOverrideRect in_view[] = {
        {0, 12, 2, 20, 6, 0x0000, 0x7FFF, 0x0F0F},
        {1, 20, 10, 30, 14, 0x0000, 0x00FF, 0x00F0},
        {2, 40, 25, 63, 31, 0x0100, 0x01FF, 0x0006},
        {2, 0, 0, 63, 31, 0x0040, 0x0042, 0xFFFF},    // a few codes anywhere
    };
    static const GraphicOverrideRect out_of_view[] = {
        {0, 0, 0, 11, 31, 0x0000, 0x7FFF, 0xFFFF},
        {0, 52, 0, 63, 31, 0x0000, 0x7FFF, 0xFFFF},
        {0, 12, 30, 51, 31, 0x0000, 0x7FFF, 0xFFFF},
        {1, 56, 0, 63, 31, 0x0000, 0x7FFF, 0xFFFF},
        {2, 0, 0, 63, 1, 0x0000, 0x7FFF, 0xFFFF},
        {2, 0, 30, 63, 31, 0x0000, 0x7FFF, 0xFFFF},
    };
    struct Case {
        const char* name;
        const GraphicOverrideRect* rects;
        uint32_t count;
        bool shows;
    };
    const Case cases[] = {
        {"rectangles that match nothing", nothing, std::size(nothing), false},
        {"rectangles over cells in view", in_view, std::size(in_view), true},
        {"rectangles only over cells out of view", out_of_view, std::size(out_of_view), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FrameResult> results[2];
        size_t flagged = 0;
        for (int fast = 0; fast < 2; ++fast) {
            build_scene({"whole layer scroll", 0x00, 0, 0, 0, 0, 64, 0, false, true});
            for (int layer = 0; layer < 3; ++layer)
                for (int k = 0; k < 2048; ++k) {
                    board.tile_ram[layer * 0x800 + k] &= 0xC0;
                    board.tile_ram[0x4000 + layer * 0x800 + k] &= 1;
                }
            for (uint32_t s : {0x1800u, 0x3800u}) {
                board.tile_ram[s + 12] = 0;
                board.tile_ram[s + 0x200] = 0;
                board.tile_ram[s + 0x201] = 0;
            }
            std::memset(board.sprite_list, 0, sizeof board.sprite_list);
            const GraphicOverride o = tile_override(c.rects, c.count);
            install_graphic_overrides(&o);
            video_fast_paths = fast != 0;
            reset_video();
            for (int f = 0; f < 4; ++f) {
                // Still, then the scrolling layers move by a few pixels, then
                // cells in view of the front layer take codes 0x40-0x42.
                if (f == 2) {
                    board.tile_ram[0x1A00] = 5;
                    board.tile_ram[0x3A00] = 0xFA;
                    board.tile_ram[0x3A01] = 0x01;
                    board.tile_ram[0x180C] = 3;
                }
                if (f == 3)
                    for (int column = 11; column < 31; ++column) cell(2, column, 12, 0x00, uint8_t(0x40 + column % 3));
                render();
                results[fast].push_back(frame_result());
                if (fast) flagged += override_pixels();
            }
            install_graphic_overrides(nullptr);
        }
        for (size_t f = 0; f < results[0].size(); ++f) {
            SCOPED_TRACE(f);
            expect_same_frame(results[1][f], results[0][f]);
        }
        EXPECT_EQ(flagged != 0, c.shows) << flagged;
    }
}

TEST_F(VideoFastPaths, SpriteOverUnusualPriorityBytesDrawsAsThePlainPath)
{
    // Priority bytes the mixer never makes (marks of layer bits 8 to 64,
    // claimed and shadowed at once) among ordinary ones, under a 2 x 2 sprite
    // at zoom 48 with shadow pens, for each mask the sprite list makes and a
    // few it does not.
    uint32_t seed = 99;
    for (uint8_t& b : sprites) b = uint8_t(next_random(seed));
    static const uint8_t kinds[] = {0x00, 0x01, 0x02, 0x04, 0x07, 0x81, 0x87, 0x1F, 0x9F, 0x08, 0x10,
                                    0x18, 0x88, 0x20, 0x61, 0x3F, 0x09, 0x0E, 0x13, 0x1E, 0x8B};
    const std::size_t ordinary_kinds = 9;
    sprite(0, 0x8500, 0x0040, uint16_t((-100) & 0x3FF), 150, 48, 48, 0x0400);
    std::vector<uint16_t> codes_before(video_line_count * video_line_width);
    std::vector<uint8_t> priorities_before(video_line_count * video_line_width);
    for (std::size_t i = 0; i < codes_before.size(); ++i) {
        codes_before[i] = uint16_t(next_random(seed) & 0x3FFF);
        priorities_before[i] = kinds[next_random(seed) % (i % 5 == 0 ? sizeof(kinds) : ordinary_kinds)];
    }
    track_video_ram();
    for (uint32_t mask :
         {0x80000000u, 0x800000F0u, 0x800000FCu, 0x800000FEu, 0x800000AAu, 0x000000FEu, 0x800201F0u, 0x80000011u}) {
        SCOPED_TRACE(mask);
        std::vector<uint16_t> codes[2];
        std::vector<uint8_t> priorities[2];
        for (int fast = 0; fast < 2; ++fast) {
            video_fast_paths = fast != 0;
            std::copy(codes_before.begin(), codes_before.end(), &video_line_codes[0][0]);
            std::copy(priorities_before.begin(), priorities_before.end(), &video_line_priority[0][0]);
            draw_sprite_entry(video_sprite_list, mask, 3, 1);
            codes[fast].assign(&video_line_codes[0][0], &video_line_codes[0][0] + codes_before.size());
            priorities[fast].assign(&video_line_priority[0][0], &video_line_priority[0][0] + codes_before.size());
        }
        EXPECT_NE(codes[1], codes_before);
        EXPECT_EQ(first_difference(codes[0], codes[1]), codes[0].size());
        EXPECT_EQ(first_difference(priorities[0], priorities[1]), priorities[0].size());
    }
}

// A state read back: its cells are drawn afresh at the next drawn frame,
// those it holds as changed in a frame that was not drawn (marked, not yet
// decoded) from their decoding then. The frame after the load must be the
// one the plain paths compose from a reset with the same tile RAM, although
// the frames between the save and the load drew other cells everywhere.
// Cases: what changed in the frame not drawn before the save.
TEST_F(VideoFastPaths, ACellStateReadBackComposesAsAFreshStart)
{
    struct Case {
        const char* name;
        bool codes;
        bool attributes;   // colour and vertical flip bits
        bool bank;         // a bank register: whole groups of cells
    };
    const Case cases[] = {
        {"nothing changed", false, false, false},
        {"codes changed", true, false, false},
        {"attributes changed", false, true, false},
        {"a bank register changed", false, false, true},
        {"codes and attributes changed", true, true, false},
    };
    const SceneVariant scene = {"row scroll only", 0x1B, 0x04, 0, 0, 0, 48, 0, false, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build_scene(scene);
        video_fast_paths = true;
        reset_video();
        render();
        uint32_t seed = 777;
        for (int layer = 0; layer < 3; ++layer)
            for (int cell = 0; cell < 2048; cell += 3) {
                if (c.codes) board.tile_ram[0x2000 + layer * 0x800 + cell] = uint8_t(next_random(seed));
                if (c.attributes) board.tile_ram[layer * 0x800 + cell] ^= 0x42;
            }
        if (c.bank) board.tile_ram[0x1D80] = 0x21;
        render_board_frame(nullptr);
        const std::vector<uint8_t> image = video_state_image();
        const std::vector<uint8_t> saved_ram(board.tile_ram, board.tile_ram + sizeof(board.tile_ram));

        // Other cells everywhere, drawn, before the load.
        for (int layer = 0; layer < 3; ++layer)
            for (int cell = 0; cell < 2048; ++cell) board.tile_ram[0x2000 + layer * 0x800 + cell] ^= 0x55;
        render();
        render();
        std::memcpy(board.tile_ram, saved_ram.data(), saved_ram.size());
        StateSerializer reader = state_serializer_for(state_mode_read, image.data(), image.size());
        video_state_sections(&reader);
        ASSERT_FALSE(reader.failed);
        render();
        const std::vector<uint32_t> loaded = picture;

        video_fast_paths = false;
        reset_video();
        render();
        EXPECT_EQ(first_difference(loaded, picture), loaded.size());
    }
}

} // namespace
