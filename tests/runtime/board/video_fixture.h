// Shared set-up of the board video tests: blank tile and sprite regions of
// the tests' own, a cleared board video state, and small writers for tiles,
// cells, sprites and palette words. Expected pixels in the tests are worked
// out by hand from the board's formats.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/state_serializer.h"
#include "runtime/board/video.h"
#include "runtime/board/video_renderer.h"

// A colour callback that turns every colour pure red.
inline uint16_t to_red(uint16_t)
{
    return 0x001F;
}

struct VideoFixture : ::testing::Test {
    std::vector<uint8_t> tiles = std::vector<uint8_t>(tiles_region_size);
    std::vector<uint8_t> sprites = std::vector<uint8_t>(sprites_region_size);
    uint8_t* saved_tiles = nullptr;
    uint8_t* saved_sprites = nullptr;
    std::vector<uint32_t> picture = std::vector<uint32_t>(board_picture_width * board_picture_height);

    void SetUp() override
    {
        saved_tiles = tiles_region;
        saved_sprites = sprites_region;
        tiles_region = tiles.data();
        sprites_region = sprites.data();
        std::memset(board.tile_ram, 0, sizeof(board.tile_ram));
        std::memset(board.sprite_list, 0, sizeof(board.sprite_list));
        std::memset(board.sprite_regs, 0, sizeof(board.sprite_regs));
        std::memset(board.mixer_regs, 0, sizeof(board.mixer_regs));
        std::memset(board.palette_ram, 0, sizeof(board.palette_ram));
        install_graphic_overrides(nullptr);
        neutral_wide();
        reset_video();
        // One composed frame so that every layer's cache is current.
        render();
    }

    void TearDown() override
    {
        install_graphic_overrides(nullptr);
        neutral_wide();
        render_board_frame(nullptr);
        tiles_region = saved_tiles;
        sprites_region = saved_sprites;
    }

    // The renderer's state sections as a state file holds them, behind room
    // for the header; `sections_size` gets their bytes.
    static std::vector<uint8_t> video_state_image(size_t* sections_size = nullptr)
    {
        StateSerializer writer = state_serializer_for(state_mode_write);
        video_state_sections(&writer);
        EXPECT_FALSE(writer.failed);
        if (sections_size) *sections_size = writer.size;
        std::vector<uint8_t> image(state_header_size);
        image.insert(image.end(), writer.buffer, writer.buffer + writer.size);
        state_serializer_free(&writer);
        return image;
    }

    static void neutral_wide()
    {
        set_wide_side_widths(0, 0);
        set_wide_scroll_params(0, -wide_no_limit, wide_no_limit);
        set_wide_layer_params(1, -wide_no_limit, wide_no_limit);
        set_wide_layer_params(2, -wide_no_limit, wide_no_limit);
    }

    void render() { render_board_frame(picture.data()); }

    // A tile pixel: 4 bit planes, byte k of a row holds bit k of each pen,
    // bit 7 the leftmost pixel.
    void tile_pixel(uint32_t code, int x, int y, int pen)
    {
        uint8_t* row = &tiles[code * 32 + y * 4];
        for (int k = 0; k < 4; ++k) {
            row[k] = uint8_t(row[k] & ~(0x80 >> x));
            if ((pen >> k) & 1) row[k] = uint8_t(row[k] | (0x80 >> x));
        }
    }

    // A sprite tile pixel: a row is four little-endian words of four pens,
    // the top nibble leftmost.
    void sprite_pixel(uint32_t code, int x, int y, int pen)
    {
        static const int byte_of[8] = {1, 0, 3, 2, 5, 4, 7, 6};
        uint8_t& b = sprites[code * 128 + y * 8 + byte_of[x / 2]];
        if (x % 2 == 0) b = uint8_t((b & 0x0F) | (pen << 4));
        else b = uint8_t((b & 0xF0) | pen);
    }

    void fill_sprite_tile(uint32_t code, int pen)
    {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) sprite_pixel(code, x, y, pen);
    }

    // A layer's cell: attribute in plane 0, code bytes in planes 1 and 2.
    void cell(int layer, int column, int row, uint8_t attribute, uint8_t code_low, uint8_t code_high = 0)
    {
        int at = layer * 0x800 + row * 64 + column;
        board.tile_ram[at] = attribute;
        board.tile_ram[0x2000 + at] = code_low;
        board.tile_ram[0x4000 + at] = code_high;
    }

    static void palette(int index, uint16_t word)
    {
        board.palette_ram[2 * index] = uint8_t(word >> 8);
        board.palette_ram[2 * index + 1] = uint8_t(word);
    }

    // Sprite entry n of the chip's list (big-endian words).
    static void sprite(int n, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3, uint16_t w4, uint16_t w5,
                       uint16_t w6)
    {
        uint16_t words[8] = {w0, w1, w2, w3, w4, w5, w6, 0};
        for (int k = 0; k < 8; ++k) {
            board.sprite_list[n * 16 + 2 * k] = uint8_t(words[k] >> 8);
            board.sprite_list[n * 16 + 2 * k + 1] = uint8_t(words[k]);
        }
    }

    static uint16_t code_at(int x, int line) { return *line_code_at(line, x); }
    static uint8_t priority_at(int x, int line) { return *line_priority_at(line, x); }
    uint32_t picture_at(int x, int line) const { return picture[(line - 16) * board_picture_width + x]; }

    // Every (x, line, code) of the 320 picture columns whose code differs
    // from the background.
    static std::vector<std::tuple<int, int, int>> marks(uint16_t background = 0)
    {
        std::vector<std::tuple<int, int, int>> found;
        for (int line = 16; line < 240; ++line)
            for (int x = 0; x < 320; ++x)
                if (code_at(x, line) != background) found.emplace_back(x, line, code_at(x, line));
        return found;
    }
};

using Marks = std::vector<std::tuple<int, int, int>>;
