// The board's video as the runtime and the host see it: reset, the
// per-frame rendering of the tile layers, sprites and mixer into the
// 320 x 224 picture (and the wide picture with side columns), the video
// hash, the wide-screen parameters, the graphic overrides and the
// renderer's saved state.
#pragma once

#include <cstdint>

struct StateSerializer;

constexpr int board_picture_width = 320;
constexpr int board_picture_height = 224;
// The wide picture: rows of 496 pixels, of which left + 320 + right are used.
constexpr int wide_picture_stride = 496;
constexpr int32_t wide_no_limit = 65536;   // -65536 and 65536: no limit

// A colour callback of a graphic override: 15-bit colour in, 15-bit colour out.
using OverrideColourCallback = uint16_t (*)(uint16_t colour);

// One tile rectangle of a graphic override: cells of `layer` from the first
// to the last column and row whose decoded code lies in lowest..highest take
// `bits` as their override pens.
struct GraphicOverrideRect {
    uint8_t layer;
    uint8_t first_column;
    uint8_t first_row;
    uint8_t last_column;
    uint8_t last_row;
    uint16_t lowest_code;
    uint16_t highest_code;
    uint16_t bits;
};

// Replacement colours for chosen sprite and tile pixels. The tables are
// indexed by sprite code & 0x7FFF (32768 entries each); records are 32 bytes
// (16 row masks, low byte first) and index i names record i - 1 (0: none).
// Without a colour callback the record counts as absent.
struct GraphicOverride {
    OverrideColourCallback colour_callback;
    const uint16_t* pen_sets;
    const uint32_t* colour_masks;
    const uint16_t* block_row_indices;
    const uint8_t* block_row_records;
    const uint16_t* exclude_row_indices;
    const uint8_t* exclude_row_records;
    uint32_t block_entry_selector;               // low 4 bits used
    OverrideColourCallback block_colour_callback; // or none
    const GraphicOverrideRect* tile_rects;
    uint32_t tile_rect_count;
};

// Tile graphics are read from the tiles region when cells are decoded, and
// reset_video has every cell decoded again: fill the region before it.
void reset_video();
// Renders the board's frame into `picture` (rows of 320 pixels, 0x00RRGGBB);
// with none, only the per-frame tracking runs.
void render_board_frame(uint32_t* picture);
void compose_board_frame(uint32_t* picture);
// The renderer's own 320 x 224 frame picture: the runtime passes it to
// render_board_frame, and board_frame_pixels returns it.
uint32_t* video_frame_picture();

// The wide picture (rows of 496) of the last composed frame and its used
// width left + 320 + right; when that frame had no side columns the width is
// 320 and the wide picture is stale (use the frame picture).
const uint32_t* board_wide_frame(int* width);
int board_left_side_width();

// FNV-1a 64 over the 320 x 224 picture, red, green, blue a pixel. The rows
// that match the last picture hashed from the top on are taken from its
// hash; video_frame_hash_whole hashes every row.
uint64_t video_frame_hash(const uint32_t* picture);
uint64_t video_frame_hash_whole(const uint32_t* picture);

// Colours.
void lookup_line_colours(uint32_t* out, const uint16_t* codes, int count);
uint32_t pixel_colour(uint16_t code);
void set_palette_entry(uint32_t* table, int index, uint16_t colour);

// Wide-screen parameters, taken at the next board frame (drawn or not).
void set_wide_side_widths(int32_t left, int32_t right);
void set_wide_scroll_params(int32_t shift, int32_t lo, int32_t hi);
void set_wide_layer_params(int32_t layer, int32_t lo, int32_t hi);

// Sprite tiles as the sprite chip numbers them: the tile `column` tiles right
// of and `row` tiles below the code's own tile in its block of 8 x 8 tiles
// (the block wraps around), 15 bits.
inline uint32_t sprite_block_tile(uint32_t code, int column, int row)
{
    constexpr uint32_t column_steps[8] = {0, 1, 4, 5, 16, 17, 20, 21};
    constexpr uint32_t row_steps[8] = {0, 2, 8, 10, 32, 34, 40, 42};
    const int first_column = int((code & 1) | ((code >> 1) & 2) | ((code >> 2) & 4));
    const int first_row = int(((code >> 1) & 1) | ((code >> 2) & 2) | ((code >> 3) & 4));
    return ((code & ~0x3Fu) + column_steps[(first_column + column) & 7] + row_steps[(first_row + row) & 7]) & 0x7FFF;
}
// The 16 pens of a sprite tile's row, left to right (0 where the sprites
// region is missing).
void sprite_tile_row(uint32_t code, int row, uint8_t* pens);

// Installs a copy of `override` (its tables must stay valid while
// installed), or clears it with none.
void install_graphic_overrides(const GraphicOverride* override);

void video_state_sections(StateSerializer* serializer);
