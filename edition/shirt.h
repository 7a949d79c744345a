// Tobbo's orange shirt: worked out once from the sprite graphics and the
// game's animation data, then handed to the renderer as a graphic override.
//
// The build composes every frame of the animation sets that show Tobbo into
// a canvas, finds the shirt (pen 7) and its shading (regions of pen 8 that
// lie on the shirt, found by flood fill and voted on per tile pixel over all
// frames) and keeps per sprite tile the pens, palettes and pixels to draw
// orange. The renderer then turns those pixels' colours through
// shirt_colour and shirt_colour_shadowed.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "runtime/board/video.h"

// The built tables, indexed by the 15-bit sprite tile code.
constexpr uint32_t shirt_tile_count = 0x8000;
extern uint16_t shirt_tile_pens[shirt_tile_count];
extern uint32_t shirt_tile_palettes[shirt_tile_count];
extern uint16_t shirt_tile_bitmap_index[shirt_tile_count];   // index + 1, 0 none
extern std::vector<uint8_t> shirt_tile_bitmaps;              // 32 bytes each
extern uint32_t shirt_bitmap_count;
extern uint16_t shirt_hand_mask_index[shirt_tile_count];     // index + 1, 0 none
extern uint8_t shirt_hand_masks[3][32];
extern uint16_t shirt_colour_map[0x8000];
extern const GraphicOverrideRect shirt_tile_layer_rules[7];

// Decides on or off (QUORBLES_TOBBO_SHIRT, else the tobbo_shirt setting),
// builds the tables at the first "on" of the run and installs the override;
// off installs none.
void apply_tobbo_shirt();
// The whole build (apply_tobbo_shirt runs it once): the tables from the
// loaded program data and sprites.
void build_shirt_overrides();
bool shirt_overrides_built();

// The renderer's callbacks: a palette colour's orange version, and the
// darker orange that shading pixels take from their block's pen 7.
uint16_t shirt_colour(uint16_t colour);
uint16_t shirt_colour_shadowed(uint16_t colour);
// The orange version of a 15-bit colour (red bits 0-4, green 5-9, blue 10-14).
uint16_t orange_shirt_colour(uint16_t colour);

// The build's steps, for the bench.

// One sprite piece of an animation frame.
struct ShirtPiece {
    uint16_t code;      // tile code, 15 bits
    uint8_t flip;       // horizontal flip
    uint8_t palette;    // 0-31
    uint8_t width;      // in tiles: 1, 2, 4 or 8
    uint8_t height;
    int8_t x;
    int8_t y;
};

// An array of zeroes taken with calloc: the system gives its pages as they
// are first touched, so the canvas costs only where the frames draw.
struct FreeWithFree {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using ZeroedArray = std::unique_ptr<T[], FreeWithFree>;

// The canvas: 512 x 512 pixels, per pixel the tile code, the index in its
// tile (16 row + column), the pen (0 empty) and a region number; the flood
// fill's stack and pixel list, each able to hold the whole canvas; and the
// drawn bounds.
constexpr int32_t shirt_canvas_size = 512;
struct ShirtCanvas {
    ZeroedArray<uint16_t> tile;
    ZeroedArray<uint8_t> index;
    ZeroedArray<uint8_t> pen;
    ZeroedArray<int32_t> region;
    ZeroedArray<uint32_t> fill_stack;
    ZeroedArray<uint32_t> fill_list;
    int32_t lowest_column, highest_column, lowest_row, highest_row;
};
// False when the memory cannot be had.
bool make_shirt_canvas(ShirtCanvas* canvas);

using ShirtPieceFilter = bool (*)(const ShirtPiece& piece);
using ShirtFrameHandler = void (*)(ShirtCanvas* canvas, const ShirtPiece* pieces, int32_t count);

// A big-endian word of the program data at a CPU address (the bank window
// 0x6000-0x7FFF in `bank`, the fixed ROM from 0x8000); false below 0x6000
// or where a byte is missing.
bool rom_word_at(uint8_t bank, uint32_t address, uint16_t* word);
// Runs the handler on every frame of the kind's animations that has taken
// pieces (and, with needs_pen_7, a palette-0 piece with a pen-7 pixel).
void scan_animation_set(ShirtCanvas* canvas, uint8_t kind, ShirtPieceFilter filter, bool needs_pen_7,
                        ShirtFrameHandler handler);
void compose_sprite_pieces(ShirtCanvas* canvas, const ShirtPiece* pieces, int32_t count);
void analyse_animation_frame(ShirtCanvas* canvas, const ShirtPiece* pieces, int32_t count);
void vote_shirt_regions(ShirtCanvas* canvas);
void count_pen_4_5_rows(ShirtCanvas* canvas, const ShirtPiece* pieces, int32_t count);

// The votes of the build so far: per tile pixel, how often it was voted
// shirt and other (0 for tiles never voted on).
uint16_t shirt_votes_for(uint16_t tile, int32_t index, bool shirt);
// Clears the tables, the votes and the pen 4/5 counters as a build starts.
void clear_shirt_build();
// The bitmaps from the votes, once every animation set has voted (a step
// of build_shirt_overrides).
void make_shirt_bitmaps();
