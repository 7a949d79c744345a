// Test helper: writes small PNG files of palette indexes (or greyscale),
// with stored deflate blocks, any row filters and optional extra chunks, so
// that tests can make the pictures of an assets folder and broken variants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngWriterOptions {
    int depth = 8;               // bits a pixel
    int colour_type = 3;         // 3 palette, 0 grey, others for refusals
    int compression = 0;         // IHDR methods, for refusals
    int filter_method = 0;
    int interlace = 0;
    std::vector<int> row_filters;  // filter type of each row (cycled); empty = all 0
    size_t idat_split = 0;       // bytes an IDAT chunk holds (0 = one chunk)
    size_t block_size = 65535;   // bytes a stored deflate block holds
    bool palette = true;         // write a PLTE chunk
};

// The zlib stream (header, stored blocks, Adler-32) of the bytes.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& bytes, size_t block_size = 65535);
// One chunk: length, type, data, CRC-32.
void png_append_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data);
// A whole PNG file of width x height pixels (values already within the depth).
std::vector<uint8_t> png_write(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels,
                               const PngWriterOptions& options = PngWriterOptions());
// The unfiltered scanlines (filter byte, packed pixels) of a picture.
std::vector<uint8_t> png_raw_rows(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels, int depth);
// Writes bytes to a file (creating it); false on failure.
bool write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
