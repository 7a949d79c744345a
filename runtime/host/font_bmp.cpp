/*
 * Turns a BMP picture of at most 256 by 96 pixels into a FontBlock: which pixels are set, how
 * bright they are, how wide each character is and where the capitals begin. From memory or from a
 * file the way is the same: font_bmp_layout checks the header and works out where the rows lie,
 * then font_block_from_rows fills the block. load_font_bmp does this for the shared font_block and
 * logs a failure. The block is written only once the checks have passed, so a refused picture
 * leaves the earlier font in place.
 */
#include "runtime/host/font_bmp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/board/program_exit.h"
#include "runtime/files/file_read.h"
#include "runtime/host/install_files.h"

FontBlock font_block;

static uint32_t read_u32(const uint8_t* p)
{
    // The last byte is cast before the shift because a set top bit would not fit in an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

static uint16_t read_u16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

const char* font_bmp_layout(const uint8_t* header, size_t size, FontBmpLayout* layout)
{
    if (size < font_bmp_header_size) return "the picture is cut short";
    if (header[0] != 'B' || header[1] != 'M') return "the picture is not a BMP picture";
    uint16_t bits = read_u16(header + 28);
    if (bits != 24 && bits != 32) return "the picture is neither 24 nor 32 bits a pixel";
    int32_t width = static_cast<int32_t>(read_u32(header + 18));
    int32_t height = static_cast<int32_t>(read_u32(header + 22));
    if (width > font_picture_width) return "the picture is wider than 256 pixels";
    // Widened before the sign is changed, as the lowest 32-bit height has no positive counterpart
    // in 32 bits.
    int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
    if (rows > font_picture_height) return "the picture is taller than 96 rows";
    layout->width = width;
    layout->rows = static_cast<int32_t>(rows);
    layout->bottom_up = height > 0;
    layout->bytes_per_pixel = bits / 8u;
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and are stored in
    // 12.
    layout->row_size = width > 0 ? (static_cast<uint32_t>(width) * layout->bytes_per_pixel + 3u) & ~3u : 0;
    layout->data_offset = read_u32(header + 10);
    layout->data_size = layout->row_size * static_cast<uint32_t>(rows);
    return nullptr;
}

void font_block_from_rows(const FontBmpLayout& layout, const uint8_t* rows, FontBlock* block)
{
    std::memset(block, 0, sizeof(FontBlock));
    int width = layout.width > 0 ? layout.width : 0;
    for (int y = 0; y < layout.rows; ++y) {
        // With a positive height the last row is stored first; y always counts from the top.
        int stored = layout.bottom_up ? layout.rows - 1 - y : y;
        const uint8_t* row = rows + static_cast<size_t>(stored) * layout.row_size;
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = row + static_cast<size_t>(x) * layout.bytes_per_pixel;
            // The brightest of the three colours decides; the fourth byte of a 32-bit pixel is not
            // looked at.
            uint8_t high = pixel[0];
            if (pixel[1] > high) high = pixel[1];
            if (pixel[2] > high) high = pixel[2];
            if (high == 0) continue;
            block->mask[y][x] = 1;
            block->shade[y][x] = high > 0x7F ? 1 : 2;
        }
    }
    for (int i = 0; i < font_code_count; ++i) {
        int cell_x = (i % 16) * font_cell_size;
        int cell_y = (i / 16) * font_cell_size;
        int found = 0;
        for (int k = 0; k < font_cell_size; ++k)
            for (int r = 0; r < font_cell_size; ++r)
                if (block->mask[cell_y + r][cell_x + k]) found = k + 1;
        // One more than the rightmost column with a set pixel: a character in columns 1 to 5 is 6
        // wide, an empty cell 0.
        block->widths[i] = static_cast<uint8_t>(found);
    }
    // Set after the measuring, which would otherwise overwrite it.
    block->widths[0] = 4;
    int top = font_cell_size;
    for (int code = 'A'; code <= 'Z'; ++code) {
        int i = code - font_first_code;
        int cell_x = (i % 16) * font_cell_size;
        int cell_y = (i / 16) * font_cell_size;
        // Each letter is searched only above the highest row found so far, so top can only go
        // down.
        for (int r = 0; r < top; ++r) {
            bool set = false;
            for (int k = 0; k < font_cell_size; ++k) set = set || block->mask[cell_y + r][cell_x + k];
            if (set) {
                top = r;
                break;
            }
        }
    }
    // With no pixel in any capital top never moved, and 0 is stored.
    block->capitals_top = top == font_cell_size ? 0 : top;
    block->loaded = 1;
}

const char* read_font_bmp(const uint8_t* data, size_t size, FontBlock* block)
{
    FontBmpLayout layout;
    if (const char* error = font_bmp_layout(data, size, &layout)) return error;
    // The subtraction comes after the first test so that it cannot wrap around, as adding offset
    // and size could in 32 bits.
    if (layout.data_offset > size || size - layout.data_offset < layout.data_size)
        return "the picture's rows are cut short";
    font_block_from_rows(layout, data + layout.data_offset, block);
    return nullptr;
}

// None (empty), or the log's line: "PATH cannot be read: REASON".
static std::string read_font_file(const std::string& path, FontBlock* block)
{
    FileFailure failure;
    std::FILE* file = open_outside_file(path.c_str(), picture_file_max, nullptr, nullptr, &failure);
    if (!file) return file_cannot_be_read(path, failure);
    uint8_t header[font_bmp_header_size];
    // A short read is not an error yet; font_bmp_layout refuses it by its size.
    size_t got = std::fread(header, 1, sizeof header, file);
    FontBmpLayout layout;
    const char* error = font_bmp_layout(header, got, &layout);
    std::vector<uint8_t> rows;
    if (!error) {
        // At most 96 rows of 1024 bytes.
        rows.resize(layout.data_size);
        // fseek takes a long, which has 32 bits on some platforms.
        if (layout.data_offset > 0x7FFFFFFFu ||
            std::fseek(file, static_cast<long>(layout.data_offset), SEEK_SET) != 0 ||
            (layout.data_size && std::fread(rows.data(), 1, layout.data_size, file) != layout.data_size))
            error = "the picture's rows are cut short";
    }
    std::fclose(file);
    if (error) return file_cannot_be_read(path, error);
    font_block_from_rows(layout, rows.data(), block);
    return "";
}

bool load_font_bmp(const char* folder)
{
    // No separator is added between the folder and the name.
    std::string path = std::string(folder ? folder : "") + font_picture_name;
    const std::string error = read_font_file(path, &font_block);
    if (!error.empty()) {
        log_printf("%s\n", error.c_str());
        return false;
    }
    return true;
}

int font_char_width(const FontBlock& block, int code)
{
    if (code < font_first_code || code > font_last_code) return 0;
    return block.widths[code - font_first_code];
}
