// The sprite chip: sorting the sprite list, laying out a sprite's tiles with
// zoom, flips and mirrors, clipping, shadow pens, priority against the tile
// layers and the graphic overrides of sprite pixels.
#include <cstring>

#include "runtime/board/assets_regions.h"
#include "runtime/board/video_renderer.h"

uint16_t video_sprite_list[2048];
uint8_t video_sprite_regs[8];

namespace {

constexpr int kind_shadow_pen = 1;   // pen 15 darkens

// What one tile draw needs besides its place.
struct SpriteTileDraw {
    uint32_t code;
    int colour;          // colour number (for the override lookups)
    uint16_t colour16;   // (colour & 0x7F) x 16
    uint32_t mask;
    int kinds;
    bool flip_x;
    bool flip_y;
};

inline uint16_t row_mask(const uint8_t* record, int row)
{
    return record ? uint16_t(record[2 * row] | (record[2 * row + 1] << 8)) : 0;
}

inline void draw_sprite_pixel(uint16_t* line_cell, uint8_t* priority_cell, unsigned pen, uint16_t colour16,
                              uint32_t mask, int kinds, uint16_t pen_set, bool block)
{
    uint8_t v = *priority_cell;
    if (pen == 15 && (kinds & kind_shadow_pen)) {
        if ((v & priority_shadowed) || ((mask >> (v & 31)) & 1)) return;
        if ((*line_cell & 0x3FFF) < 0x800) *line_cell = uint16_t(*line_cell + 0x800);
        *priority_cell = uint8_t(v | priority_shadowed);
        return;
    }
    if (!((mask >> (v & 31)) & 1)) {
        uint16_t value = uint16_t(colour16 + pen);
        if (block) value |= code_block_flag;
        else if ((pen_set >> pen) & 1) value |= code_override_flag;
        *line_cell = value;
    }
    *priority_cell = priority_claimed;
}

// The 16 pens of a tile row; false (and nothing written) when all are 0.
inline bool tile_row_of(uint32_t code, int row, uint8_t* pens)
{
    if (!sprites_region) return false;
    const uint8_t* p = sprites_region + (code & 0x7FFF) * 128u + (row & 15) * 8u;
    uint64_t bytes;
    std::memcpy(&bytes, p, 8);
    if (bytes == 0) return false;
    for (int w = 0; w < 4; ++w) {
        uint8_t high = p[2 * w + 1];
        uint8_t low = p[2 * w];
        pens[4 * w + 0] = high >> 4;
        pens[4 * w + 1] = high & 15;
        pens[4 * w + 2] = low >> 4;
        pens[4 * w + 3] = low & 15;
    }
    return true;
}

// The 16 pens of a tile row in the order its bytes hold them: the top
// nibbles of bytes 0-7, then their low nibbles; false (and nothing written)
// when all are 0.
inline bool tile_row_nibbles(uint32_t code, int row, uint8_t* pens)
{
    if (!sprites_region) return false;
    uint64_t bytes;
    std::memcpy(&bytes, sprites_region + (code & 0x7FFF) * 128u + (row & 15) * 8u, 8);
    if (bytes == 0) return false;
    const uint64_t high = (bytes >> 4) & 0x0F0F0F0F0F0F0F0Full;
    const uint64_t low = bytes & 0x0F0F0F0F0F0F0F0Full;
    std::memcpy(pens, &high, 8);
    std::memcpy(pens + 8, &low, 8);
    return true;
}

// Where tile_row_nibbles puts pen `c` of a row: the words hold four pens each,
// top nibble of the high byte first.
inline uint8_t nibble_index(int c)
{
    return uint8_t(((c & 1) ? 8 : 0) + 2 * (c >> 2) + (((c >> 1) & 1) ? 0 : 1));
}

// A line of a tile without overrides: draw_sprite_pixel's steps for pixel k
// showing pen row_pens[columns[k]], specialised for the shadow pen.
// A pixel already claimed by a sprite in front (priority byte 31) is left as
// it is by every pen, so eight claimed pixels in a row are passed over at once.
template <bool Shadow>
void draw_plain_line(uint16_t* codes, uint8_t* priorities, int count, const uint8_t* row_pens,
                     const uint8_t* columns, uint16_t colour16, uint32_t mask)
{
    for (int k = 0; k < count; ++k) {
        if ((k & 7) == 0 && k + 8 <= count) {
            uint64_t eight;
            std::memcpy(&eight, priorities + k, 8);
            if (eight == 0x1F1F1F1F1F1F1F1Full) {
                k += 7;
                continue;
            }
        }
        unsigned pen = row_pens[columns[k]];
        if (!pen) continue;
        unsigned v = priorities[k];
        bool hidden = (mask >> (v & 31)) & 1;
        if (Shadow && pen == 15) {
            if (!hidden && !(v & priority_shadowed)) {
                if ((codes[k] & 0x3FFF) < 0x800) codes[k] = uint16_t(codes[k] + 0x800);
                priorities[k] = uint8_t(v | priority_shadowed);
            }
            continue;
        }
        if (!hidden) codes[k] = uint16_t(colour16 + pen);
        priorities[k] = priority_claimed;
    }
}

constexpr uint64_t byte_ones = 0x0101010101010101ull;
constexpr uint64_t lane_ones = 0x0001000100010001ull;
constexpr uint64_t high_bits = 0x8080808080808080ull;

// The layer bits of the priority byte that hide a sprite when its mask is of
// the form the sprite list makes: pixels claimed by a sprite in front (bit
// 31) hide it, and so do pixels of a layer among `bits` (mask bit v for v in
// 0-7 set when v & bits is not 0); mask bits 8-30 are clear. -1 for any other
// mask.
int mask_layer_bits(uint32_t mask)
{
    if ((mask & 0xFFFFFF00u) != 0x80000000u) return -1;
    const int bits = int(((mask >> 1) & 1) | ((mask >> 1) & 2) | ((mask >> 2) & 4));
    uint32_t pattern = 0;
    for (int v = 0; v < 8; ++v)
        if (v & bits) pattern |= 1u << v;
    return (mask & 0xFF) == pattern ? bits : -1;
}

// Four 16-bit codes of a sprite tile: `pens` (four bytes) on the colour in
// the lanes of `show`, shadowed in the lanes of `darken`, kept elsewhere.
inline uint64_t merge_four_codes(uint64_t old, uint32_t pens, uint64_t show, uint64_t darken, uint64_t colour4)
{
    // Codes whose colour number is below 0x80 (bits 11-13 clear) move to the
    // shadow colours (+0x800); bit 15 of `bright` marks the others.
    const uint64_t bright = ((old & (0x3800 * lane_ones)) + 0x7FFF * lane_ones) & (0x8000 * lane_ones);
    const uint64_t darkened = old + (darken & (0x0800 * lane_ones) & ~(bright >> 4));
    return ((bytes_to_lanes(pens) + colour4) & show) | (darkened & ~show);
}

// Lines y_start..y_end of a tile without overrides, eight pixels at a time:
// the same steps as draw_plain_line worked on eight priority bytes and
// codes at once. `columns` names each pixel's pen in tile_row_nibbles' order.
// The blocks may reach up to seven pixels past `count` (columns there name pen
// 16, always 0, so those pixels are written back as they were); the caller
// makes sure the line buffer's rows hold them. `layer_bits` is the sprite's
// mask as mask_layer_bits gives it.
template <bool Shadow>
void draw_plain_block_lines(const SpriteTileDraw& d, int x_start, int count, int y_start, int y_end,
                            int64_t row_value, int64_t row_step, const uint8_t* columns, int layer_bits)
{
    const uint64_t colour4 = d.colour16 * lane_ones;
    const uint64_t hiding_layers = uint64_t(layer_bits) * byte_ones;
    uint8_t row_pens[17];
    row_pens[16] = 0;
    for (int line = y_start; line <= y_end; ++line, row_value += row_step) {
        if (!tile_row_nibbles(d.code, int(row_value >> 16), row_pens)) continue;
        uint16_t* codes = line_code_at(line, x_start);
        uint8_t* priorities = line_priority_at(line, x_start);
        for (int k = 0; k < count; k += 8) {
            uint64_t v;
            std::memcpy(&v, priorities + k, 8);
            if (v == 0x1F1F1F1F1F1F1F1Full) continue;
            const uint8_t* c = columns + k;
            uint64_t p = uint64_t(row_pens[c[0]]) | (uint64_t(row_pens[c[1]]) << 8) | (uint64_t(row_pens[c[2]]) << 16) |
                         (uint64_t(row_pens[c[3]]) << 24) | (uint64_t(row_pens[c[4]]) << 32) |
                         (uint64_t(row_pens[c[5]]) << 40) | (uint64_t(row_pens[c[6]]) << 48) |
                         (uint64_t(row_pens[c[7]]) << 56);
            if (p == 0) continue;
            // A pixel is hidden when its priority byte's low five bits are 31
            // (claimed) or, being 0-7, have a hiding layer's bit; with mask
            // bits 8-30 clear, values 8-30 hide nothing. Each test leaves
            // bit 7 of a byte set where it holds.
            const uint64_t claimed = ~(((~v) & (0x1F * byte_ones)) + 0x7F * byte_ones) & high_bits;
            const uint64_t above_seven = ((v & (0x18 * byte_ones)) + 0x7F * byte_ones) & high_bits;
            const uint64_t layer_hit = ((v & hiding_layers) + 0x7F * byte_ones) & high_bits;
            const uint64_t hidden = claimed | (layer_hit & ~above_seven);
            // Pens are 0-15: pen + 0x7F reaches bit 7 unless the pen is 0,
            // and pen + 1 reaches bit 4 only for pen 15.
            const uint64_t opaque = (p + 0x7F * byte_ones) & high_bits;
            const uint64_t shade = Shadow ? ((p + byte_ones) << 3) & high_bits : 0;
            const uint64_t paint = opaque & ~shade;
            const uint64_t show = (paint & ~hidden) >> 7;
            // Bit 7 of the priority byte: already shadowed.
            const uint64_t darken = shade & ~hidden & ~v;
            const uint64_t claim = (paint >> 7) * 0xFF;
            v = (v & ~claim) | (claim & (priority_claimed * byte_ones)) | darken;
            std::memcpy(priorities + k, &v, 8);
            if ((show | darken) == 0) continue;
            const unsigned show_bits = byte_flags_to_bits(show);
            const unsigned darken_bits = byte_flags_to_bits(darken >> 7);
            uint64_t low, high;
            std::memcpy(&low, codes + k, 8);
            std::memcpy(&high, codes + k + 4, 8);
            low = merge_four_codes(low, uint32_t(p), pixel_masks.lanes[show_bits][0], pixel_masks.lanes[darken_bits][0],
                                   colour4);
            high = merge_four_codes(high, uint32_t(p >> 32), pixel_masks.lanes[show_bits][1],
                                    pixel_masks.lanes[darken_bits][1], colour4);
            std::memcpy(codes + k, &low, 8);
            std::memcpy(codes + k + 4, &high, 8);
        }
    }
}

// Lines y_start..y_end of a tile, `count` pixels from x_start; the source
// column and row are running 16.16 values with their steps.
void draw_sprite_tile_lines(const SpriteTileDraw& d, int x_start, int count, int y_start, int y_end,
                            int64_t column, int64_t column_step, int64_t row_value, int64_t row_step)
{
    if (count <= 0 || y_end < y_start) return;
    const uint16_t pen_set = override_pen_set(d.code, d.colour);
    const uint8_t* block_rows = override_block_rows(d.code, d.colour);
    const uint8_t* exclude_rows = override_exclude_rows(d.code, d.colour);
    const bool overrides = pen_set || block_rows || exclude_rows;
    const bool shadow = (d.kinds & kind_shadow_pen) != 0;
    // Blocks of eight pixels when the mask allows and the line buffer's row
    // holds the last block whole.
    const int layer_bits = video_fast_paths ? mask_layer_bits(d.mask) : -1;
    const bool blocks = !overrides && layer_bits >= 0 &&
                        x_start + video_line_origin + ((count + 7) & ~7) <= video_line_width;
    uint8_t columns[video_line_width + 8];
    if (blocks) {
        // Rows in the order their bytes hold the pens; columns past the
        // last name pen 16.
        for (int k = 0; k < count; ++k, column += column_step) columns[k] = nibble_index(int(column >> 16) & 15);
        for (int k = count; k < count + 8; ++k) columns[k] = 16;
        if (shadow)
            draw_plain_block_lines<true>(d, x_start, count, y_start, y_end, row_value, row_step, columns, layer_bits);
        else
            draw_plain_block_lines<false>(d, x_start, count, y_start, y_end, row_value, row_step, columns, layer_bits);
        return;
    }
    for (int k = 0; k < count; ++k, column += column_step) columns[k] = uint8_t((column >> 16) & 15);
    uint8_t pens[16];
    for (int line = y_start; line <= y_end; ++line, row_value += row_step) {
        const int row = int(row_value >> 16) & 15;
        if (!tile_row_of(d.code, row, pens)) continue;
        uint16_t* codes = line_code_at(line, x_start);
        uint8_t* priorities = line_priority_at(line, x_start);
        if (!overrides) {
            if (shadow) draw_plain_line<true>(codes, priorities, count, pens, columns, d.colour16, d.mask);
            else draw_plain_line<false>(codes, priorities, count, pens, columns, d.colour16, d.mask);
            continue;
        }
        const uint16_t block_mask = row_mask(block_rows, row);
        const uint16_t exclude_mask = row_mask(exclude_rows, row);
        for (int k = 0; k < count; ++k) {
            const int c = columns[k];
            const unsigned pen = pens[c];
            if (!pen) continue;
            const bool excluded = (exclude_mask >> c) & 1;
            const bool block = ((block_mask >> c) & 1) && !excluded;
            draw_sprite_pixel(codes + k, priorities + k, pen, d.colour16, d.mask, d.kinds, excluded ? 0 : pen_set,
                              block);
        }
    }
}

// A 16 x 16 tile at full size.
void draw_sprite_tile(const SpriteTileDraw& d, int x, int y)
{
    const int left = video_wide.applied_left;
    const int right = video_wide.applied_right;
    if (x > 319 + right || x + 15 < -left || y > video_last_line || y + 15 < video_first_line) return;
    const int x_start = x < -left ? -left : x;
    const int x_end = x + 15 > 319 + right ? 319 + right : x + 15;
    const int y_start = y < video_first_line ? video_first_line : y;
    const int y_end = y + 15 > video_last_line ? video_last_line : y + 15;
    const int x_skip = x_start - x;
    const int y_skip = y_start - y;
    const int64_t column = int64_t(d.flip_x ? 15 - x_skip : x_skip) << 16;
    const int64_t row = int64_t(d.flip_y ? 15 - y_skip : y_skip) << 16;
    draw_sprite_tile_lines(d, x_start, x_end - x_start + 1, y_start, y_end, column, d.flip_x ? -0x10000 : 0x10000,
                           row, d.flip_y ? -0x10000 : 0x10000);
}

// A tile scaled to width x height pixels.
void draw_sprite_tile_zoomed(const SpriteTileDraw& d, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0) return;
    const int left = video_wide.applied_left;
    const int right = video_wide.applied_right;
    if (x > 319 + right || x + width - 1 < -left || y > video_last_line || y + height - 1 <= 15) return;
    const int64_t x_step = 0x100000 / width;
    const int64_t y_step = 0x100000 / height;
    const int x_skip = x < -left ? -left - x : 0;
    const int y_skip = y < video_first_line ? video_first_line - y : 0;
    const int64_t column = d.flip_x ? x_step * (width - 1) - x_skip * x_step : x_skip * x_step;
    const int64_t row = d.flip_y ? y_step * (height - 1) - y_skip * y_step : y_skip * y_step;
    const int x_start = x + x_skip;
    const int x_end = x + width - 1 > 319 + right ? 319 + right : x + width - 1;
    const int y_start = y + y_skip;
    const int y_end = y + height - 1 > video_last_line ? video_last_line : y + height - 1;
    draw_sprite_tile_lines(d, x_start, x_end - x_start + 1, y_start, y_end, column, d.flip_x ? -x_step : x_step, row,
                           d.flip_y ? -y_step : y_step);
}

void draw_sprite_blocks(const uint16_t* entry, SpriteTileDraw d, bool mirror_x, bool mirror_y, bool unscaled,
                        int x0, int y0, int32_t x_step, int32_t y_step)
{
    const int width = 1 << ((entry[0] >> 8) & 3);
    const int height = 1 << ((entry[0] >> 10) & 3);
    const uint32_t code = entry[1];
    const bool flip_x = d.flip_x;
    const bool flip_y = d.flip_y;
    int32_t a = 2048;
    for (int i = 0; i < height; ++i, a += y_step) {
        int top = y0 + (a >> 12);
        int tile_height = ((a + y_step) >> 12) - (a >> 12);
        int row_index;
        bool tile_flip_y;
        if (mirror_y) {
            bool top_half = 2 * i < height;
            if (top_half != flip_y) {
                row_index = height - 1 - i;
                tile_flip_y = true;
            } else {
                row_index = i;
                tile_flip_y = false;
            }
        } else {
            row_index = flip_y ? height - 1 - i : i;
            tile_flip_y = flip_y;
        }
        int32_t b = 2048;
        for (int j = 0; j < width; ++j, b += x_step) {
            int tile_left = x0 + (b >> 12);
            int tile_width = ((b + x_step) >> 12) - (b >> 12);
            int column_index;
            bool tile_flip_x;
            if (mirror_x) {
                if (2 * j < width) {
                    column_index = j;
                    tile_flip_x = false;
                } else {
                    column_index = width - 1 - j;
                    tile_flip_x = true;
                }
            } else {
                column_index = flip_x ? width - 1 - j : j;
                tile_flip_x = flip_x;
            }
            d.code = sprite_block_tile(code, column_index, row_index);
            d.flip_x = tile_flip_x;
            int draws = (mirror_y && height == 1) ? 2 : 1;
            for (int n = 0; n < draws; ++n) {
                d.flip_y = n == 0 ? tile_flip_y : !tile_flip_y;
                if (unscaled) draw_sprite_tile(d, tile_left, top);
                else draw_sprite_tile_zoomed(d, tile_left, top, tile_width, tile_height);
            }
        }
    }
}

inline int32_t zoom_step(uint32_t zoom)
{
    return zoom ? int32_t((zoom / 2 + 0x400000) / zoom) : 0x800000;
}

} // namespace

void reset_sprites()
{
    std::memset(video_sprite_list, 0, sizeof(video_sprite_list));
    std::memset(video_sprite_regs, 0, sizeof(video_sprite_regs));
}

void sprite_tile_row(uint32_t code, int row, uint8_t* pens)
{
    if (!tile_row_of(code, row, pens)) std::memset(pens, 0, 16);
}

namespace {

inline bool override_applies(uint32_t code, int colour)
{
    if (!override_installed() || !installed_override.colour_masks) return false;
    return (installed_override.colour_masks[code & 0x7FFF] >> (colour & 31)) & 1;
}

const uint8_t* override_record(const uint16_t* indices, const uint8_t* records, uint32_t code)
{
    if (!indices || !records) return nullptr;
    uint16_t index = indices[code & 0x7FFF];
    return index ? records + (index - 1) * 32u : nullptr;
}

} // namespace

uint16_t override_pen_set(uint32_t code, int colour)
{
    if (!override_applies(code, colour) || !installed_override.pen_sets) return 0;
    return installed_override.pen_sets[code & 0x7FFF];
}

const uint8_t* override_block_rows(uint32_t code, int colour)
{
    if (!override_applies(code, colour)) return nullptr;
    return override_record(installed_override.block_row_indices, installed_override.block_row_records, code);
}

const uint8_t* override_exclude_rows(uint32_t code, int colour)
{
    if (!override_applies(code, colour)) return nullptr;
    return override_record(installed_override.exclude_row_indices, installed_override.exclude_row_records, code);
}

void draw_sprite_entry(const uint16_t* entry, uint32_t priority_mask, int colour, int kinds)
{
    const uint8_t control = video_sprite_regs[5];
    const uint32_t w0 = entry[0];
    const uint32_t w6 = entry[6];

    const uint32_t zoom_y = entry[4] & 0x3FF;
    const uint32_t zoom_x = (w0 & 0x4000) ? zoom_y : (entry[5] & 0x3FFu);
    const int32_t y_step = zoom_step(zoom_y);
    int32_t x_step = zoom_step(zoom_x);
    const bool unscaled = zoom_x == 64 && zoom_y == 64 && !(control & 8);

    const bool mirror_x = (w6 & 0x4000) != 0;
    const bool mirror_y = (w6 & 0x8000) != 0;
    const bool screen_flip_x = control & 1;
    const bool screen_flip_y = control & 2;
    bool flip_x = mirror_x ? false : (((w0 >> 12) & 1) != 0) != screen_flip_x;
    bool flip_y = ((w0 >> 13) & 1) != 0;
    if (screen_flip_y && !mirror_y) flip_y = !flip_y;

    int32_t x = entry[3] & 0x3FF;
    if (control & 8) {
        x_step >>= 1;
        x = (x >> 1) + (screen_flip_x ? 385 : 1);
    }
    if (screen_flip_x) x = -x;
    int32_t y = entry[2] & 0x3FF;
    if (screen_flip_y) y = -y;
    const int32_t x_offset = video_sprite_regs[0] * 256 + video_sprite_regs[1];
    const int32_t y_offset = video_sprite_regs[2] * 256 + video_sprite_regs[3];
    int32_t sx = (x - x_offset) & 0x3FF;
    int32_t sy = (-(y_offset + y)) & 0x3FF;
    if (sx > 639) sx -= 1024;
    if (sy > 511) sy -= 1024;
    const int width = 1 << ((w0 >> 8) & 3);
    const int height = 1 << ((w0 >> 10) & 3);
    const int x0 = sx - ((width * x_step) >> 13) - 43;
    const int y0 = sy - ((height * y_step) >> 13) - 23;

    SpriteTileDraw d;
    d.code = 0;
    d.colour = colour;
    d.colour16 = uint16_t((colour & 0x7F) * 16);
    d.mask = priority_mask;
    d.kinds = kinds;
    d.flip_x = flip_x;
    d.flip_y = flip_y;
    draw_sprite_blocks(entry, d, mirror_x, mirror_y, unscaled, x0, y0, x_step, y_step);
}

void draw_sprite_list()
{
    // The entries in use and their sort priorities, kept side by side.
    int order[256];
    int keys[256];
    int count = 0;
    for (int i = 0; i < 256; ++i)
        if (video_sprite_list[i * 8] & 0x8000) {
            order[count] = i;
            keys[count] = video_sprite_list[i * 8] & 0xFF;
            ++count;
        }
    for (int j = 0; j + 1 < count; ++j) {
        int a = keys[j];
        for (int k = j + 1; k < count; ++k) {
            int b = keys[k];
            if (b >= a) {
                int held = order[j];
                order[j] = order[k];
                order[k] = held;
                keys[k] = a;
                keys[j] = b;
                a = b;
            }
        }
    }
    for (int position = count - 1; position >= 0; --position) {
        const uint16_t* entry = &video_sprite_list[order[position] * 8];
        int32_t b = (entry[6] >> 6) & 0x3E;
        uint32_t mask;
        if (b <= layer_priority_front) mask = 0;
        else if (b <= layer_priority_middle) mask = 0xF0;
        else if (b <= layer_priority_back) mask = 0xFC;
        else mask = 0xFE;
        mask |= 1u << 31;
        int colour = (entry[6] & 0x1F) + sprite_colour_base;
        int kinds = (entry[6] & 0xC00) ? kind_shadow_pen : 0;
        draw_sprite_entry(entry, mask, colour, kinds);
    }
}
