// The shirt build on a made-up set: every scanned kind with 24 animations
// of 16 frames of six 2 x 2 pieces, whose sprite tiles hold blobs of pens
// 7 and 8 among other pens. Reports the build's time and, as counters, the
// heap (operator new) it held at its peak, the canvas it reserved and the
// size of its kept tables.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "edition/shirt.h"
#include "runtime/board/assets_regions.h"
#include "tests/kit/game_bench.h"

namespace {

size_t heap_now;
size_t heap_peak;

uint32_t next_random(uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

constexpr uint8_t kinds[] = {2, 12, 20, 128, 129, 151, 164, 16, 140};
constexpr int animations = 24;
constexpr int frames = 16;
constexpr int pieces = 6;
constexpr int piece_pool = 150;

// Kind n of the list above: its bank 1 + n, animation list at 0x6100,
// frames from 0x6200 (64 bytes an animation), a pool of 150 frames' pieces
// from 0x6A00 (36 bytes a frame) that the frames take in turn. Its pieces'
// codes and palettes fit the kind's filter.
void place_made_up_set()
{
    game_bench_reset();
    uint32_t seed = 4711;
    for (int n = 0; n < int(sizeof kinds); ++n) {
        const uint8_t kind = kinds[n];
        const uint8_t bank = static_cast<uint8_t>(1 + n);
        const uint16_t reference = kind < 0x80 ? static_cast<uint16_t>(0xE591 + 2 * kind)
                                               : static_cast<uint16_t>(0xE5BB + 2 * (kind & 0x7F));
        place_fixed(reference, {bank, 0x00});
        place_banked(bank, 0x6000, {0x61, 0x00});
        std::vector<uint8_t> list;
        std::vector<uint8_t> frame_bytes;
        std::vector<uint8_t> piece_bytes;
        for (int a = 0; a < animations; ++a) {
            const uint16_t animation = static_cast<uint16_t>(0x6200 + 64 * a);
            list.push_back(static_cast<uint8_t>(animation >> 8));
            list.push_back(static_cast<uint8_t>(animation));
            for (int f = 0; f < frames; ++f) {
                const uint16_t at = static_cast<uint16_t>(0x6A00 + 36 * ((a * frames + f) % piece_pool));
                frame_bytes.insert(frame_bytes.end(), {static_cast<uint8_t>(f == frames - 1 ? 0x80 : pieces - 1), 4,
                                                       static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at)});
                if (a * frames + f >= piece_pool) continue;
                for (int p = 0; p < pieces; ++p) {
                    uint16_t code = static_cast<uint16_t>((next_random(seed) & 0x0FFC) | 0x1000);
                    if (kind == 20) code = static_cast<uint16_t>(0x5988 + (next_random(seed) % 0xD8));
                    if (kind == 16) code = 0x76D4;
                    const uint8_t palette = kind == 140 ? 9 : kind == 20 || kind == 16 ? 6 : 0;
                    const int8_t x = static_cast<int8_t>(int(next_random(seed) % 64) - 32);
                    const int8_t y = static_cast<int8_t>(int(next_random(seed) % 64) - 32);
                    piece_bytes.insert(piece_bytes.end(), {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code),
                                                           palette, 0x05, static_cast<uint8_t>(x), static_cast<uint8_t>(y)});
                }
            }
        }
        place_banked_bytes(bank, 0x6100, list);
        place_banked_bytes(bank, 0x6200, frame_bytes);
        place_banked_bytes(bank, 0x6A00, piece_bytes);
    }
    // Sprite tiles: blobs of 4 x 4 pixels of pen 7 or 8 among random pens.
    std::memset(sprites_region, 0, sprites_region_size);
    for (uint32_t code = 0x1000; code < 0x8000; ++code) {
        uint8_t* tile = sprites_region + code * 128u;
        for (int i = 0; i < 128; ++i) tile[i] = static_cast<uint8_t>(next_random(seed));
        for (int blob = 0; blob < 4; ++blob) {
            const uint8_t pen = (next_random(seed) & 1) ? 0x77 : 0x88;
            const int row = int(next_random(seed) % 12);
            const int byte = int(next_random(seed) % 6);
            for (int r = row; r < row + 4; ++r) tile[r * 8 + byte] = tile[r * 8 + byte + 1] = pen;
        }
    }
}

void shirt_build(benchmark::State& state)
{
    place_made_up_set();
    for (auto _ : state) build_shirt_overrides();
    const size_t before = heap_now;
    heap_peak = heap_now;
    build_shirt_overrides();
    // The canvas comes from calloc, outside the count: its 4 MiB are
    // reserved and taken page by page where the frames draw.
    state.counters["peak_heap_MiB"] = double(heap_peak - before) / (1024.0 * 1024.0);
    state.counters["canvas_reserved_MiB"] = double(shirt_canvas_size) * shirt_canvas_size *
                                            (2 + 1 + 1 + 4 + 4 + 4) / (1024.0 * 1024.0);
    const size_t tables = sizeof shirt_tile_pens + sizeof shirt_tile_palettes + sizeof shirt_tile_bitmap_index +
                          sizeof shirt_hand_mask_index + sizeof shirt_colour_map + shirt_tile_bitmaps.capacity();
    state.counters["kept_tables_KiB"] = double(tables) / 1024.0;
    state.counters["bitmaps"] = double(shirt_bitmap_count);
}
BENCHMARK(shirt_build)->Unit(benchmark::kMillisecond);

}  // namespace

// The heap the program holds, counted at every allocation. The replaced
// operators pair malloc and free themselves, which the compiler cannot see
// where it inlines them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    heap_now += malloc_usable_size(p);
    if (heap_now > heap_peak) heap_peak = heap_now;
    return p;
}

void operator delete(void* p) noexcept
{
    if (!p) return;
    heap_now -= malloc_usable_size(p);
    std::free(p);
}

void operator delete(void* p, size_t) noexcept
{
    operator delete(p);
}
