// font.bmp: the program's own letters, 16 x 6 cells of 16 x 16 pixels for
// the characters 32 to 126, black being empty. The overlays draw their text
// with it; the start-up checks that it loads.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int font_picture_width = 256;
constexpr int font_picture_height = 96;
constexpr int font_cell_size = 16;
constexpr int font_first_code = 32;
constexpr int font_last_code = 126;
constexpr int font_code_count = font_last_code - font_first_code + 1;

struct FontBlock {
    uint8_t loaded;
    // 1 where the pixel is not black.
    uint8_t mask[font_picture_height][font_picture_width];
    // Where the mask is set: 1 for a bright pixel, 2 for a dark one (no
    // channel above 0x7F), which the overlays draw in the dark colour.
    uint8_t shade[font_picture_height][font_picture_width];
    // 1 + the rightmost cell column holding a set pixel (0 when none); the
    // space is 4.
    uint8_t widths[font_code_count];
    // The smallest row within a cell that holds a set pixel of A to Z.
    int32_t capitals_top;
};

extern FontBlock font_block;

constexpr size_t font_bmp_header_size = 54;

// The header's facts that the reading needs.
struct FontBmpLayout {
    int32_t width;        // as stored; negative gives an empty mask
    int32_t rows;         // absolute height
    bool bottom_up;       // positive height: rows stored bottom-up
    uint32_t bytes_per_pixel;
    uint32_t row_size;    // bytes of one stored row, padded to 4
    uint32_t data_offset; // where the rows start
    uint32_t data_size;   // row_size x rows
};

// Checks the 54-byte header; none (nullptr) or the reason it is refused.
const char* font_bmp_layout(const uint8_t* header, size_t size, FontBmpLayout* layout);
// Fills the block from the stored rows (layout.data_size bytes).
void font_block_from_rows(const FontBmpLayout& layout, const uint8_t* rows, FontBlock* block);
// A whole font.bmp in memory into the block; none or the reason it is
// refused (the block is left as it was then).
const char* read_font_bmp(const uint8_t* data, size_t size, FontBlock* block);

// Reads "<folder>font.bmp" into font_block; false (with a log line naming
// the reason) when it cannot be read or is damaged.
bool load_font_bmp(const char* folder);

// The width of a character as the block gives it (0 outside 32-126).
int font_char_width(const FontBlock& block, int code);
