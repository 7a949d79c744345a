// Composing a worst-case board frame: three opaque tile layers, the two
// scrolling ones with row and column scroll at once, and 128 zoomed 2 x 2
// sprites whose pen 15 is a shadow.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/video.h"
#include "runtime/board/video_renderer.h"
#include "edition/shirt.h"

namespace {

uint32_t next_random(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

struct VideoBenchScene {
    std::vector<uint8_t> tiles = std::vector<uint8_t>(tiles_region_size);
    std::vector<uint8_t> sprites = std::vector<uint8_t>(sprites_region_size);
    std::vector<uint32_t> picture = std::vector<uint32_t>(board_picture_width * board_picture_height);
    uint8_t* saved_tiles = tiles_region;
    uint8_t* saved_sprites = sprites_region;

    VideoBenchScene()
    {
        uint32_t seed = 12345;
        for (uint8_t& b : tiles) b = uint8_t(next_random(seed));
        // Tile graphics of the first 512 codes fully opaque (every pen has bit
        // 3 set), the rest random with transparent pixels.
        for (uint32_t code = 0; code < 512; ++code)
            for (int row = 0; row < 8; ++row) tiles[code * 32 + row * 4 + 3] = 0xFF;
        for (uint8_t& b : sprites) b = uint8_t(next_random(seed));
        tiles_region = tiles.data();
        sprites_region = sprites.data();

        std::memset(&board.tile_ram, 0, sizeof(board.tile_ram));
        for (int layer = 0; layer < 3; ++layer)
            for (int cell = 0; cell < 2048; ++cell) {
                board.tile_ram[layer * 0x800 + cell] = uint8_t(next_random(seed) & 0xC0);
                board.tile_ram[0x2000 + layer * 0x800 + cell] = uint8_t(next_random(seed));
            }
        // Both scrolling layers: 256 row values and 64 column values.
        board.tile_ram[0x1C80] = 0x3F;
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
        std::memset(board.sprite_regs, 0, sizeof(board.sprite_regs));
        // 128 sprites of 2 x 2 tiles at zoom 48 (43 x 43 pixels), shadow pens on,
        // spread over the picture at sort priorities 0-127 and layer priorities
        // from in front of all layers to behind them.
        std::memset(board.sprite_list, 0, sizeof(board.sprite_list));
        for (int n = 0; n < 128; ++n) {
            uint16_t words[8] = {
                uint16_t(0x8500 | (n & 0x7F)),
                uint16_t((next_random(seed) & 0x7FC0)),
                uint16_t((-(40 + int(next_random(seed) % 220))) & 0x3FF),
                uint16_t(30 + next_random(seed) % 330),
                48,
                48,
                uint16_t(0x0400 | ((n % 32) << 6) | (n & 0x1F)),
                0,
            };
            for (int k = 0; k < 8; ++k) {
                board.sprite_list[n * 16 + 2 * k] = uint8_t(words[k] >> 8);
                board.sprite_list[n * 16 + 2 * k + 1] = uint8_t(words[k]);
            }
        }
        reset_video();
        render_board_frame(picture.data());
    }

    ~VideoBenchScene()
    {
        tiles_region = saved_tiles;
        sprites_region = saved_sprites;
    }
};

void compose_worst_case_frame(benchmark::State& state)
{
    VideoBenchScene scene;
    uint32_t frame = 0;
    for (auto _ : state) {
        // The scroll moves every frame as in play.
        ++frame;
        board.tile_ram[0x1A00] = uint8_t(frame);
        board.tile_ram[0x3A00] = uint8_t(frame * 3);
        board.tile_ram[0x1805] = uint8_t(frame);
        render_board_frame(scene.picture.data());
        benchmark::DoNotOptimize(scene.picture.data());
    }
}
BENCHMARK(compose_worst_case_frame)->Unit(benchmark::kMicrosecond);

// The same frames on the plain per-pixel paths (fast paths off), for
// comparison.
void compose_worst_case_frame_plain_paths(benchmark::State& state)
{
    VideoBenchScene scene;
    video_fast_paths = false;
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        board.tile_ram[0x1A00] = uint8_t(frame);
        board.tile_ram[0x3A00] = uint8_t(frame * 3);
        board.tile_ram[0x1805] = uint8_t(frame);
        render_board_frame(scene.picture.data());
        benchmark::DoNotOptimize(scene.picture.data());
    }
    video_fast_paths = true;
}
BENCHMARK(compose_worst_case_frame_plain_paths)->Unit(benchmark::kMicrosecond);

void compose_worst_case_frame_with_palette_change(benchmark::State& state)
{
    VideoBenchScene scene;
    uint32_t frame = 0;
    for (auto _ : state) {
        // Every palette word changes: the whole palette converts again.
        ++frame;
        for (int i = 0; i < 4096; i += 2) board.palette_ram[i] ^= 0x01;
        board.tile_ram[0x1A00] = uint8_t(frame);
        render_board_frame(scene.picture.data());
        benchmark::DoNotOptimize(scene.picture.data());
    }
}
BENCHMARK(compose_worst_case_frame_with_palette_change)->Unit(benchmark::kMicrosecond);

// Frames with one line's row scroll moving as in play.
void compose_scrolling_frames(benchmark::State& state, VideoBenchScene& scene)
{
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        board.tile_ram[0x1A00] = uint8_t(frame);
        render_board_frame(scene.picture.data());
        benchmark::DoNotOptimize(scene.picture.data());
    }
}

void compose_worst_case_frame_with_sides(benchmark::State& state)
{
    VideoBenchScene scene;
    set_wide_side_widths(88, 88);
    compose_scrolling_frames(state, scene);
    set_wide_side_widths(0, 0);
    render_board_frame(nullptr);
}
BENCHMARK(compose_worst_case_frame_with_sides)->Unit(benchmark::kMicrosecond);

// The busy play scene: the fixed layer mostly transparent, the scrolling
// layers with row scroll only, 64 full-size 2 x 2 sprites.
void make_busy_play_scene(VideoBenchScene* scene)
{
    uint32_t seed = 777;
    for (int cell = 0; cell < 2048; ++cell)
        if (next_random(seed) % 10) board.tile_ram[0x2000 + cell] = 0;   // code 0: random pens, many transparent
    for (uint32_t code = 0; code < 32; ++code) std::memset(&scene->tiles[code * 32], 0, 32);
    board.tile_ram[0x1C80] = 0x1B;
    std::memset(board.sprite_list + 64 * 16, 0, 64 * 16);
    for (int n = 0; n < 64; ++n) {
        board.sprite_list[n * 16 + 8] = 0;
        board.sprite_list[n * 16 + 9] = 64;
        board.sprite_list[n * 16 + 10] = 0;
        board.sprite_list[n * 16 + 11] = 64;
    }
    // The tiles region changed: every cell decodes again with it.
    reset_video();
}

// For comparison, a busy play frame: /0 with one line's row scroll moving
// every frame, /1 with every line's, so that no layer line is as it was.
void compose_busy_play_frame(benchmark::State& state)
{
    VideoBenchScene scene;
    make_busy_play_scene(&scene);
    const uint32_t scrolled_lines = state.range(0) ? 256 : 1;
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (uint32_t k = 0; k < scrolled_lines; ++k) {
            board.tile_ram[0x1A00 + 2 * k] = uint8_t(frame);
            if (scrolled_lines > 1) board.tile_ram[0x3A00 + 2 * k] = uint8_t(frame * 3);
        }
        render_board_frame(scene.picture.data());
        benchmark::DoNotOptimize(scene.picture.data());
    }
}
BENCHMARK(compose_busy_play_frame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The edition's shirt override as quorbles installs it by default.
const GraphicOverride shirt_override = {
    shirt_colour, shirt_tile_pens, shirt_tile_palettes, shirt_tile_bitmap_index, shirt_tile_bitmaps.data(),
    shirt_hand_mask_index, &shirt_hand_masks[0][0], 7, shirt_colour_shadowed, shirt_tile_layer_rules, 7,
};

// The busy play frame (/0 of the last) with the edition's shirt override
// installed as quorbles installs it by default: /0 with no cell in a shirt
// rectangle's codes (as on the made-up data), /1 with every rectangle's
// cells showing codes of its range.
void compose_busy_play_frame_with_shirt(benchmark::State& state)
{
    VideoBenchScene scene;
    make_busy_play_scene(&scene);
    if (state.range(0))
        for (const GraphicOverrideRect& r : shirt_tile_layer_rules)
            for (int row = r.first_row; row <= r.last_row && row < 32; ++row)
                for (int column = r.first_column; column <= r.last_column && column < 64; ++column) {
                    const uint32_t at = r.layer * 0x800u + uint32_t(row) * 64 + uint32_t(column);
                    const uint16_t code = uint16_t(r.lowest_code + (row * 64 + column) % (r.highest_code - r.lowest_code + 1));
                    board.tile_ram[at] = 0;
                    board.tile_ram[0x2000 + at] = uint8_t(code);
                    board.tile_ram[0x4000 + at] = uint8_t(code >> 8);
                }
    install_graphic_overrides(&shirt_override);
    render_board_frame(scene.picture.data());
    compose_scrolling_frames(state, scene);
    install_graphic_overrides(nullptr);
}
BENCHMARK(compose_busy_play_frame_with_shirt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A scene start: every cell of the three layers changes (a new scene's map
// and text), half the palette changes, and the busy play frame's layers and
// sprites are drawn over it, with the shirt override installed as quorbles
// has it by default.
void compose_scene_start_frame(benchmark::State& state)
{
    VideoBenchScene scene;
    make_busy_play_scene(&scene);
    install_graphic_overrides(&shirt_override);
    render_board_frame(scene.picture.data());
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        for (uint32_t layer = 0; layer < 3; ++layer)
            for (uint32_t cell = 0; cell < 2048; ++cell) {
                board.tile_ram[layer * 0x800 + cell] ^= 0x40;
                board.tile_ram[0x2000 + layer * 0x800 + cell] = uint8_t(cell * 7 + frame + layer);
            }
        for (int i = 0; i < 2048; i += 2) board.palette_ram[i] ^= 0x01;
        board.tile_ram[0x1A00] = uint8_t(frame);
        render_board_frame(scene.picture.data());
        benchmark::DoNotOptimize(scene.picture.data());
    }
    install_graphic_overrides(nullptr);
}
BENCHMARK(compose_scene_start_frame)->Unit(benchmark::kMicrosecond);

// The first frame after a reset: every cell decoded with nothing kept.
void compose_first_frame(benchmark::State& state)
{
    VideoBenchScene scene;
    make_busy_play_scene(&scene);
    for (auto _ : state) {
        reset_video();
        render_board_frame(scene.picture.data());
        benchmark::DoNotOptimize(scene.picture.data());
    }
}
BENCHMARK(compose_first_frame)->Unit(benchmark::kMicrosecond);

// The first frame of a run: the layers cleared to a tile with no pixel drawn
// (as a game's start leaves them), the sprites and palette of the busy scene.
void compose_first_frame_cleared_layers(benchmark::State& state)
{
    VideoBenchScene scene;
    make_busy_play_scene(&scene);
    constexpr uint32_t blank_code = 0x300;
    std::memset(&scene.tiles[blank_code * 32], 0, 32);
    for (uint32_t at = 0; at < 0x1800; ++at) {
        board.tile_ram[at] = 0;
        board.tile_ram[0x2000 + at] = uint8_t(blank_code);
        board.tile_ram[0x4000 + at] = uint8_t(blank_code >> 8);
    }
    for (auto _ : state) {
        reset_video();
        render_board_frame(scene.picture.data());
        benchmark::DoNotOptimize(scene.picture.data());
    }
}
BENCHMARK(compose_first_frame_cleared_layers)->Unit(benchmark::kMicrosecond);

void track_undrawn_frame(benchmark::State& state)
{
    VideoBenchScene scene;
    uint32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        board.tile_ram[0x1A00] = uint8_t(frame);
        render_board_frame(nullptr);
    }
}
BENCHMARK(track_undrawn_frame)->Unit(benchmark::kMicrosecond);

} // namespace
