// The renderer's inside: the line and priority buffers, the tile layers'
// tracked copy of tile RAM and decoded cells, the sprite list copy, the
// mixer's kept values, the colour tables and the wide-screen parameters.
// The tile layer, sprite and mixer code share these.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/board/video.h"
#include "runtime/board/video_buffers.h"

static_assert(std::endian::native == std::endian::little, "codes are written eight at a time as little-endian words");

inline uint64_t reverse_bytes(uint64_t v)
{
    v = ((v & 0x00FF00FF00FF00FFull) << 8) | ((v >> 8) & 0x00FF00FF00FF00FFull);
    v = ((v & 0x0000FFFF0000FFFFull) << 16) | ((v >> 16) & 0x0000FFFF0000FFFFull);
    return (v << 32) | (v >> 32);
}

// Four bytes into four 16-bit lanes, byte 0 in lane 0.
inline uint64_t bytes_to_lanes(uint32_t v)
{
    uint64_t x = v;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
    return x;
}

// For each byte of eight pixel bits (bit i: pixel i from the left): the
// 16-bit lanes of those pixels in two words of four, their bytes in a word
// of eight, and the bits in reverse order.
struct PixelMasks {
    uint64_t lanes[256][2];
    uint64_t bytes[256];
    uint8_t reversed[256];
};

constexpr PixelMasks make_pixel_masks()
{
    PixelMasks m{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if ((b >> i) & 1) {
                m.lanes[b][i / 4] |= 0xFFFFull << (16 * (i % 4));
                m.bytes[b] |= 0xFFull << (8 * i);
                m.reversed[b] = uint8_t(m.reversed[b] | (0x80 >> i));
            }
    return m;
}
inline constexpr PixelMasks pixel_masks = make_pixel_masks();

// The eight pixel bits of a word whose bytes are each 0 or 1 (byte i: bit i).
inline unsigned byte_flags_to_bits(uint64_t flags)
{
    return unsigned((flags * 0x0102040810204080ull) >> 56);
}

// Line buffer: screen lines 0-239 (16-239 used) by screen x -208..527.
constexpr int video_line_count = 240;
constexpr int video_first_line = 16;
constexpr int video_last_line = 239;
constexpr int video_line_width = 736;
constexpr int video_line_origin = 208;   // buffer column of screen x 0

extern uint16_t (&video_line_codes)[video_line_count][video_line_width];
extern uint8_t (&video_line_priority)[video_line_count][video_line_width];

inline uint16_t* line_code_at(int line, int x) { return &video_line_codes[line][x + video_line_origin]; }
inline uint8_t* line_priority_at(int line, int x) { return &video_line_priority[line][x + video_line_origin]; }

// The renderer's fast paths (eight pixels at a time where the data allows);
// off, every pixel takes the plain path. Both give the same picture: tests
// turn them off to compare.
extern bool video_fast_paths;

// Pixel code flags.
constexpr uint16_t code_override_flag = 0x8000;
constexpr uint16_t code_block_flag = 0x4000;
constexpr uint8_t priority_claimed = 31;
constexpr uint8_t priority_shadowed = 0x80;

// ---- Tile layers ----

// Decoded cell: code in bits 0-15, colour in bits 16-23, vertical flip bit 24.
struct TileLayerState {
    int32_t x_offset;
    int32_t x_count;
    int32_t y_count;
    int32_t x_table[256];     // raw x scroll values
    int32_t y_table[64];      // raw y scroll values
    uint8_t screen_flip;
    uint8_t redraw_all;
    uint8_t dirty[2048];
    uint32_t cells[2048];
};

constexpr uint32_t tile_ram_copy_size = 0x6000;
extern uint8_t (&video_tile_ram)[tile_ram_copy_size];
extern uint8_t video_reg_1c00;
extern uint8_t video_reg_1c80;
extern uint8_t video_reg_1e80;
extern uint8_t video_bank_nibbles[4];    // 1D80 low, 1D80 high, 1F00 low, 1F00 high
extern TileLayerState (&tile_layers)[3];
extern uint16_t (&tile_override_bits)[3][2048];

void track_video_ram();
void read_scroll_tables();
void render_tilemap_layer(int layer, uint8_t mask_bit);
// The background and the three layers in drawing order (marks 1, 2, 4) into
// the line buffer: the lines whose sources have not changed since they were
// last drawn are copied from then (with the fast paths on).
void render_tile_layers(int back, int middle, int front, uint16_t background);
void reset_tile_layers();
// The cells were read back from a state: what the drawing keeps beside them
// (their codes' rows, their override pens) is taken again from them.
void refresh_tile_cell_rows();
// Another graphic override was installed (or none): the cells' override pens
// are taken again from its tile rectangles.
void tile_overrides_changed();
// Decodes a cell of a layer from the copy of tile RAM (the cache format).
uint32_t decode_tile_cell(int layer, int cell);
// The 8 pens of a tile row, byte i = pixel i from the left.
uint64_t tile_row_pens(uint32_t code, int row);

// ---- Sprites ----

extern uint16_t video_sprite_list[2048];
extern uint8_t video_sprite_regs[8];

void reset_sprites();
void draw_sprite_list();
void draw_sprite_entry(const uint16_t* entry, uint32_t priority_mask, int colour, int kinds);
uint16_t override_pen_set(uint32_t code, int colour);
const uint8_t* override_block_rows(uint32_t code, int colour);
const uint8_t* override_exclude_rows(uint32_t code, int colour);

// ---- Mixer, palette, composition ----

extern int32_t layer_colour_bases[3];
extern int32_t sprite_colour_base;
extern int32_t layer_priority_back;
extern int32_t layer_priority_middle;
extern int32_t layer_priority_front;

constexpr int colour_table_size = 6144;
extern uint32_t (&normal_colours)[colour_table_size];
extern uint32_t (&override_colours)[colour_table_size];
extern uint32_t (&block_colours)[colour_table_size];

// The installed override (colour_callback null: none) and its force flag.
extern GraphicOverride installed_override;
extern uint8_t override_force;
inline bool override_installed() { return installed_override.colour_callback != nullptr; }

struct VideoWide {
    int32_t applied_left;
    int32_t applied_right;
    int32_t wanted_left;
    int32_t wanted_right;
    int32_t limit_lo[3];
    int32_t limit_hi[3];
    int32_t pending_lo[3];
    int32_t pending_hi[3];
    int32_t shift;
    int32_t fixed_lo;
    int32_t fixed_hi;
    int32_t pending_shift;
    int32_t pending_fixed_lo;
    int32_t pending_fixed_hi;
};
extern VideoWide video_wide;

// The layers in drawing order, as the mixer registers choose them.
void order_layers(const uint8_t* mixer, int* back, int* middle, int* front);
// Converts the palette into the colour tables (only changed words).
void convert_palette();
