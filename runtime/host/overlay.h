// Drawing on the host's picture after the board's frame has been copied
// there: rectangles filled, outlined or darkened, text in 8 x 8 letters at
// any whole scale and a small 5-row font. Coordinates are picture
// coordinates (x = 0 is the left edge of the 320 board columns, negative x
// reaches into the left side columns); every operation clips to the picture
// and writes nothing outside it. Colours are 0x00RRGGBB.
#pragma once

#include <cstdint>

#include "runtime/host/host_frame.h"

// The x at which something of that width is centred in the whole picture,
// side columns included.
int overlay_centre_x(const HostFrame* frame, int width);
void overlay_fill_rect(HostFrame* frame, int x, int y, int w, int h, uint32_t colour);
// The outline as four filled bands of the given thickness.
void overlay_frame_rect(HostFrame* frame, int x, int y, int w, int h, int thickness, uint32_t colour);
// Each channel x factor / 256 (256 leaves it, 128 halves it).
void overlay_darken_rect(HostFrame* frame, int x, int y, int w, int h, int factor);
// Text with 8 x 8 letters, scale x scale pixels each, 8 x scale apart: the
// letters of font.bmp once it is loaded (8 x 8 pixels of each cell from the
// capitals' top row), else the game's own letters from the tiles region;
// "@", ":", "<" and ">" are built-in glyphs. Bright pixels take the colour,
// dark ones the dark colour. Lowercase letters are drawn as capitals;
// characters without a letter leave their place empty.
void overlay_draw_text(HostFrame* frame, int x, int y, int scale, uint32_t colour, const char* text);
int overlay_text_width(const char* text, int scale);
void overlay_draw_centred_text(HostFrame* frame, int y, int scale, uint32_t colour, const char* text);
// Centred text in the 5-row font with a black shadow.
void overlay_draw_mini_text(HostFrame* frame, int y, uint32_t colour, const char* text);

// Where the letters of overlay_draw_text come from, by character.
enum OverlayGlyphKind : int {
    overlay_glyph_none = 0,
    overlay_glyph_tile = 1,     // a letter of the game's tiles (or font.bmp)
    overlay_glyph_builtin = 2,  // one of the four built-in glyphs
};
struct OverlayGlyph {
    int kind;
    int index;   // tile number, or built-in glyph 0-3
};
OverlayGlyph overlay_glyph_for(char c);
// The dark colour of a text colour: each channel x 9 / 32.
uint32_t overlay_dark_colour(uint32_t colour);
