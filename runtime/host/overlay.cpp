/*
 * Draws rectangles and two kinds of text over pixels already in a HostFrame. Filled shapes,
 * outlines, letters and mini-font dots all end in fill_clipped, which keeps them inside the
 * picture; darkening has to read each pixel back, so it repeats the same clipping in a loop of its
 * own. For the large text, overlay_glyph_for picks a source for each character, glyph_values turns
 * that into an 8 x 8 grid of 0, 1 and 2, and overlay_draw_text fills a square for each value that
 * is not 0. The letter source is looked up again for each character, so text follows font_block
 * and tiles_region as they stand at the call.
 */
#include "runtime/host/overlay.h"

#include <cstring>

#include "runtime/board/assets_regions.h"
#include "runtime/host/font_bmp.h"

// Fills the part of a rectangle that lies inside the picture.
static void fill_clipped(HostFrame* frame, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t colour)
{
    // Both ranges are half-open. With lo = 0, x = -5 and w = 10 fill columns 0 to 4. A width or
    // height of zero or less leaves the end at or before the start, so the loops do nothing. The
    // arguments are 64-bit so that x + w cannot overflow for callers that pass int values.
    int64_t lo, hi;
    host_frame_columns(*frame, &lo, &hi);
    int64_t x0 = x > lo ? x : lo;
    int64_t x1 = x + w < hi ? x + w : hi;
    int64_t y0 = y > 0 ? y : 0;
    int64_t y1 = y + h < host_frame_rows ? y + h : host_frame_rows;
    for (int64_t row = y0; row < y1; ++row)
        for (int64_t column = x0; column < x1; ++column) frame->pixels[host_frame_index(*frame, column, row)] = colour;
}

static void put_pixel(HostFrame* frame, int64_t x, int64_t y, uint32_t colour)
{
    fill_clipped(frame, x, y, 1, 1, colour);
}

int overlay_centre_x(const HostFrame* frame, int width)
{
    // The whole picture is left + 320 + right columns wide. Half of what the width leaves over is
    // counted from the picture's edge, and subtracting left turns it into board coordinates. With
    // left 0, right 40 and width 100 this gives (40 - 100 + 320) / 2 = 130; with 40 on both sides
    // it gives 150 - 40 = 110.
    int64_t x = (static_cast<int64_t>(frame->left) + frame->right - width + host_frame_centre_width) / 2 -
                frame->left;
    return static_cast<int>(x);
}

void overlay_fill_rect(HostFrame* frame, int x, int y, int w, int h, uint32_t colour)
{
    fill_clipped(frame, x, y, w, h, colour);
}

void overlay_frame_rect(HostFrame* frame, int x, int y, int w, int h, int thickness, uint32_t colour)
{
    // The four bands overlap at the corners, which does no harm since they write one opaque
    // colour. They are not cut to the rectangle: a thickness above w or h reaches outside it. The
    // 64-bit copy keeps the sums below from overflowing.
    int64_t t = thickness;
    fill_clipped(frame, x, y, w, t, colour);
    fill_clipped(frame, x, static_cast<int64_t>(y) + h - t, w, t, colour);
    fill_clipped(frame, x, y, t, h, colour);
    fill_clipped(frame, static_cast<int64_t>(x) + w - t, y, t, h, colour);
}

static uint32_t scale_channel(uint32_t channel, int factor)
{
    // A factor above 256 brightens, so the result is clamped to keep a channel from spilling into
    // its neighbour: 200 at 128 gives 100, and 200 at 400 gives 312, held at 255. A negative
    // factor gives 0.
    int64_t value = static_cast<int64_t>(channel) * factor / 256;
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    return static_cast<uint32_t>(value);
}

void overlay_darken_rect(HostFrame* frame, int x, int y, int w, int h, int factor)
{
    int64_t lo, hi;
    host_frame_columns(*frame, &lo, &hi);
    int64_t x0 = x > lo ? x : lo;
    int64_t x1 = static_cast<int64_t>(x) + w < hi ? static_cast<int64_t>(x) + w : hi;
    int64_t y0 = y > 0 ? y : 0;
    int64_t y1 = static_cast<int64_t>(y) + h < host_frame_rows ? static_cast<int64_t>(y) + h : host_frame_rows;
    for (int64_t row = y0; row < y1; ++row) {
        for (int64_t column = x0; column < x1; ++column) {
            uint32_t& p = frame->pixels[host_frame_index(*frame, column, row)];
            // Each channel is taken out, scaled and put back on its own; the top byte of the pixel
            // becomes 0.
            p = scale_channel((p >> 16) & 0xFF, factor) << 16 | scale_channel((p >> 8) & 0xFF, factor) << 8 |
                scale_channel(p & 0xFF, factor);
        }
    }
}

uint32_t overlay_dark_colour(uint32_t colour)
{
    // Multiplying before dividing keeps the precision: 255 x 9 / 32 is 71, so white 0xFFFFFF
    // becomes 0x474747.
    uint32_t r = ((colour >> 16) & 0xFF) * 9 / 32;
    uint32_t g = ((colour >> 8) & 0xFF) * 9 / 32;
    uint32_t b = (colour & 0xFF) * 9 / 32;
    return r << 16 | g << 8 | b;
}

OverlayGlyph overlay_glyph_for(char c)
{
    // Lowercase is folded first, so the ranges and cases below need only capitals.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c >= '0' && c <= '9') return {overlay_glyph_tile, c - '0'};
    // 'A' (0x41) becomes tile 0x11 and 'Z' (0x5A) tile 0x2A; the digits are tiles 0 to 9.
    if (c >= 'A' && c <= 'Z') return {overlay_glyph_tile, c - 0x30};
    switch (c) {
    case '\'': return {overlay_glyph_tile, 0x75};
    case '(': return {overlay_glyph_tile, 0x7B};
    case ')': return {overlay_glyph_tile, 0x7C};
    case '+': return {overlay_glyph_tile, 0x70};
    case ',': return {overlay_glyph_tile, 0x74};
    case '-': return {overlay_glyph_tile, 0x79};
    case '.': return {overlay_glyph_tile, 0x77};
    case '/': return {overlay_glyph_tile, 0x78};
    case '?': return {overlay_glyph_tile, 0x0E};
    case '[': return {overlay_glyph_tile, 0x2B};
    // The index is the row in builtin_glyphs, so these four cases and that table must keep the
    // same order.
    case '@': return {overlay_glyph_builtin, 0};
    case ':': return {overlay_glyph_builtin, 1};
    case '<': return {overlay_glyph_builtin, 2};
    case '>': return {overlay_glyph_builtin, 3};
    // A space ends here too: nothing is drawn, but overlay_draw_text still moves on by one letter.
    default: return {overlay_glyph_none, 0};
    }
}

// "1" the colour, "2" the dark colour, "." nothing.
static const char* const builtin_glyphs[4][8] = {
    {".11111..", "1122211.", "11.111.1", "11.1211.", "11.111.1", "112.222.", ".11111..", "..22222."},
    {"........", "..11....", "..112...", "...22...", "..11....", "..112...", "...22...", "........"},
    {"....11..", "...1122.", "..1122..", ".1122...", "..11....", "...11...", "....11..", ".....22."},
    {".11.....", "..11....", "...11...", "....11..", "...1122.", "..1122..", ".1122...", "..22...."},
};

// The 8 x 8 values (0 nothing, 1 colour, 2 dark colour) of one character.
static bool glyph_values(char c, uint8_t values[8][8])
{
    OverlayGlyph glyph = overlay_glyph_for(c);
    if (glyph.kind == overlay_glyph_builtin) {
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k) {
                char v = builtin_glyphs[glyph.index][r][k];
                values[r][k] = v == '1' ? 1 : v == '2' ? 2 : 0;
            }
        return true;
    }
    if (glyph.kind != overlay_glyph_tile) return false;
    // A loaded font.bmp wins over the game's tiles. Then glyph.index is not used; the tile kind
    // only says that the character has a letter.
    if (font_block.loaded) {
        // The letter of font.bmp: the 8 x 8 pixels of the character's cell
        // from the capitals' top row.
        int code = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        // Cells stand 16 to a row in character order from font_first_code: i = 33 is column 1 of
        // cell row 2.
        int i = code - font_first_code;
        int cell_x = (i % 16) * font_cell_size;
        int cell_y = (i / 16) * font_cell_size + font_block.capitals_top;
        // The eight rows start at capitals_top and could run past the cell's bottom; such rows
        // read as 0 instead of taking pixels from the cell below.
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k)
                values[r][k] = cell_y + r < (i / 16 + 1) * font_cell_size ? font_block.shade[cell_y + r][cell_x + k] : 0;
        return true;
    }
    // With neither font nor tiles the character is skipped, while the built-in glyphs above still
    // draw.
    if (!tiles_region) return false;
    // The game's own letter: tile t is 32 bytes, 4 a row, the pixel in
    // column k of a row being bit 7 - k of bytes 0 to 3 (values 0-15).
    const uint8_t* tile = tiles_region + static_cast<size_t>(glyph.index) * 32;
    for (int r = 0; r < 8; ++r)
        for (int k = 0; k < 8; ++k) {
            int bit = 7 - k;
            // Byte 0 gives the lowest bit of the value: bits 0, 1, 0, 0 from bytes 0 to 3 make 2,
            // the dark colour. Values other than 1 and 2 are left undrawn.
            int value = ((tile[r * 4] >> bit) & 1) | ((tile[r * 4 + 1] >> bit) & 1) << 1 |
                        ((tile[r * 4 + 2] >> bit) & 1) << 2 | ((tile[r * 4 + 3] >> bit) & 1) << 3;
            values[r][k] = value == 1 || value == 2 ? static_cast<uint8_t>(value) : 0;
        }
    return true;
}

void overlay_draw_text(HostFrame* frame, int x, int y, int scale, uint32_t colour, const char* text)
{
    if (!text || scale < 1) return;
    uint32_t dark = overlay_dark_colour(colour);
    int64_t s = scale;
    int64_t place = x;
    // The advance stands in the loop header so that the continue below still leaves the
    // character's place empty. At scale 2 each character starts 16 columns after the one before.
    for (const char* p = text; *p; ++p, place += 8 * s) {
        uint8_t values[8][8];
        if (!glyph_values(*p, values)) continue;
        for (int r = 0; r < 8; ++r)
            for (int k = 0; k < 8; ++k)
                if (values[r][k])
                    fill_clipped(frame, place + k * s, y + r * s, s, s, values[r][k] == 1 ? colour : dark);
    }
}

int overlay_text_width(const char* text, int scale)
{
    // Each byte counts, also one without a letter: "AB" at scale 2 is 32 wide.
    return text ? scale * 8 * static_cast<int>(std::strlen(text)) : 0;
}

void overlay_draw_centred_text(HostFrame* frame, int y, int scale, uint32_t colour, const char* text)
{
    overlay_draw_text(frame, overlay_centre_x(frame, overlay_text_width(text, scale)), y, scale, colour, text);
}

// The width is taken from rows[0] and used to index all five rows, so the rows of a glyph must be
// equally long.
struct MiniGlyph {
    char c;
    const char* rows[5];
};

// "#" set, "." clear; a row's length is the glyph's width.
static const MiniGlyph mini_font[] = {
    {'0', {".#.", "#.#", "#.#", "#.#", ".#."}},
    {'1', {".#", "##", ".#", ".#", ".#"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}},
    {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}},
    {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "##.", "#.#", ".#."}},
    {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {".#.", "#.#", ".#.", "#.#", ".#."}},
    {'9', {".#.", "#.#", ".##", "..#", "##."}},
    {'.', {".", ".", ".", ".", "#"}},
    {'-', {"..", "..", "##", "..", ".."}},
    {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'E', {"###", "#..", "##.", "#..", "###"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}},
    {'@', {".###.", "#..##", "#.#.#", "#..##", ".##.."}},
    {'b', {"#..", "##.", "#.#", "#.#", "##."}},
    {'d', {"..#", ".##", "#.#", "#.#", ".##"}},
    {'e', {"...", ".#.", "###", "#..", ".##"}},
    {'i', {"#", ".", "#", "#", "#"}},
    {'n', {"...", "##.", "#.#", "#.#", "#.#"}},
    {'o', {"...", ".#.", "#.#", "#.#", ".#."}},
    {'r', {"..", "##", "#.", "#.", "#."}},
    {'s', {"...", ".##", "##.", "..#", "##."}},
    {'t', {"#.", "##", "#.", "#.", ".#"}},
    {'v', {"...", "#.#", "#.#", "#.#", ".#."}},
    {'x', {"...", "#.#", ".#.", ".#.", "#.#"}},
};

// Upper and lower case are distinct here, unlike in the large text; a character not in the table
// gives null.
static const MiniGlyph* mini_glyph(char c)
{
    for (const MiniGlyph& glyph : mini_font)
        if (glyph.c == c) return &glyph;
    return nullptr;
}

void overlay_draw_mini_text(HostFrame* frame, int y, uint32_t colour, const char* text)
{
    if (!text || !*text) return;
    int64_t sum = 0;
    for (const char* p = text; *p; ++p) {
        const MiniGlyph* glyph = mini_glyph(*p);
        // A missing character counts 2 columns plus the gap of 1, and must match the step of 3 in
        // the drawing loop or the text would sit off centre.
        sum += (glyph ? static_cast<int64_t>(std::strlen(glyph->rows[0])) : 2) + 1;
    }
    // sum - 1 drops the gap after the last glyph. For "10" the sum is 3 + 4 = 7, so 6 columns are
    // centred: x = 157 without side columns.
    int64_t x = (static_cast<int64_t>(frame->right) + frame->left - (sum - 1) + host_frame_centre_width) / 2 -
                frame->left;
    for (const char* p = text; *p; ++p) {
        const MiniGlyph* glyph = mini_glyph(*p);
        if (!glyph) {
            x += 3;
            continue;
        }
        int width = static_cast<int>(std::strlen(glyph->rows[0]));
        // The whole shadow is drawn before the coloured dots, since a dot's shadow can land where
        // the same glyph has another dot. It reaches at most into the gap column, so it never
        // touches the next glyph.
        for (int pass = 0; pass < 2; ++pass)
            for (int r = 0; r < 5; ++r)
                for (int k = 0; k < width; ++k)
                    if (glyph->rows[r][k] == '#') {
                        if (pass == 0) put_pixel(frame, x + k + 1, y + r + 1, 0);
                        else put_pixel(frame, x + k, y + r, colour);
                    }
        x += width + 1;
    }
}
