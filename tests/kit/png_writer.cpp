/*
 * Builds a PNG file in memory, from palette indexes or grey values to the finished bytes.
 * png_write packs the pixels into rows, filters them, wraps them in an uncompressed zlib stream
 * and cuts that into IDAT chunks. The header fields are written as the options give them,
 * unchecked, so a test can make a file that a reader must refuse.
 */
#include "tests/kit/png_writer.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/assets/crc32.h"

static void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// block_size must be 1 to 65535: the block's length field has 16 bits, and with 0 the loop would
// not advance. Each block opens with its last-block flag, the length low byte first, and the
// length's complement.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& bytes, size_t block_size) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    // The body runs once even for no bytes, since a deflate stream needs a final block: 01 00 00
    // FF FF.
    do {
        size_t n = bytes.size() - at;
        if (n > block_size) n = block_size;
        bool last = at + n == bytes.size();
        out.push_back(last ? 1 : 0);
        out.push_back(uint8_t(n));
        out.push_back(uint8_t(n >> 8));
        out.push_back(uint8_t(~n));
        out.push_back(uint8_t(~n >> 8));
        out.insert(out.end(), bytes.begin() + long(at), bytes.begin() + long(at + n));
        at += n;
    } while (at < bytes.size());
    // Adler-32: a starts at 1 and sums the bytes, b sums the values of a. The single byte 0x61
    // makes both 98, stored as 00 62 00 62.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put_be32(out, (b << 16) | a);
    return out;
}

void png_append_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    put_be32(out, uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so those two are joined first.
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put_be32(out, crc32(typed.data(), typed.size()));
}

std::vector<uint8_t> png_raw_rows(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels, int depth) {
    // Rows are rounded up to whole bytes: 5 pixels at depth 4 are 20 bits, so 3 bytes.
    size_t row = (size_t(width) * size_t(depth) + 7) / 8;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < height; y++) {
        raw.push_back(0);
        std::vector<uint8_t> line(row, 0);
        for (uint32_t x = 0; x < width; x++) {
            uint8_t v = pixels[size_t(y) * width + x];
            size_t bit = size_t(x) * size_t(depth);
            // The leftmost pixel takes the highest bits. At depth 2, x 5 starts at bit 10: byte 1,
            // shift 8 - 2 - 2 = 4. The depth must divide 8, as a pixel is written into one byte
            // only.
            int shift = 8 - depth - int(bit % 8);
            line[bit / 8] = uint8_t(line[bit / 8] | ((v & ((1 << depth) - 1)) << shift));
        }
        raw.insert(raw.end(), line.begin(), line.end());
    }
    return raw;
}

// Picks the neighbour nearest to a + b - c; ties go to a, then b, and a decoder must break them
// alike. For a 10, b 20, c 12 the estimate is 18 and the distances 8, 2 and 6, so b is chosen.
static int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

std::vector<uint8_t> png_write(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels,
                               const PngWriterOptions& options) {
    std::vector<uint8_t> out = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    put_be32(ihdr, width);
    put_be32(ihdr, height);
    ihdr.push_back(uint8_t(options.depth));
    ihdr.push_back(uint8_t(options.colour_type));
    ihdr.push_back(uint8_t(options.compression));
    ihdr.push_back(uint8_t(options.filter_method));
    ihdr.push_back(uint8_t(options.interlace));
    png_append_chunk(out, "IHDR", ihdr);
    if (options.palette && options.colour_type == 3) {
        std::vector<uint8_t> plte;
        for (int i = 0; i < 16; i++) {
            plte.push_back(uint8_t(i * 16));
            plte.push_back(uint8_t(255 - i * 16));
            plte.push_back(uint8_t(i * 8));
        }
        png_append_chunk(out, "PLTE", plte);
    }
    // Filter the rows (the previous row's unfiltered bytes are the "up").
    int depth = options.depth >= 1 && options.depth <= 8 ? options.depth : 8;
    // A depth outside 1 to 8 stays in the header as given, while the rows are packed at 8 bits.
    std::vector<uint8_t> raw = png_raw_rows(width, height, pixels, depth);
    size_t row = (size_t(width) * size_t(depth) + 7) / 8;
    std::vector<uint8_t> filtered = raw;
    for (uint32_t y = 0; y < height; y++) {
        // The list is cycled: {0, 4} gives even rows filter 0 and odd rows filter 4.
        int filter = options.row_filters.empty() ? 0 : options.row_filters[y % options.row_filters.size()];
        // A raw row takes row + 1 bytes; the last + 1 steps over its filter byte.
        const uint8_t* cur = raw.data() + size_t(y) * (row + 1) + 1;
        const uint8_t* above = y > 0 ? raw.data() + size_t(y - 1) * (row + 1) + 1 : nullptr;
        uint8_t* dst = filtered.data() + size_t(y) * (row + 1);
        dst[0] = uint8_t(filter);
        for (size_t i = 0; i < row; i++) {
            // The neighbours come from raw, not filtered, because a decoder predicts from bytes it
            // has already restored. Outside the picture they count as 0.
            int a = i > 0 ? cur[i - 1] : 0;
            int b = above ? above[i] : 0;
            int c = (above && i > 0) ? above[i - 1] : 0;
            int predictor = 0;
            switch (filter) {
            case 1: predictor = a; break;
            case 2: predictor = b; break;
            case 3: predictor = (a + b) >> 1; break;
            case 4: predictor = paeth(a, b, c); break;
            // An unknown filter type still stands in the row's first byte, with the pixels left
            // unfiltered.
            default: predictor = 0; break;
            }
            // The difference wraps at 256: 5 less a predictor of 10 is stored as 251, and adding
            // 10 restores 5.
            dst[1 + i] = uint8_t(cur[i] - predictor);
        }
    }
    std::vector<uint8_t> stream = zlib_stored(filtered, options.block_size);
    // The stream holds at least its header, one block and the checksum, so the step is never 0.
    size_t split = options.idat_split ? options.idat_split : stream.size();
    for (size_t at = 0; at < stream.size(); at += split) {
        size_t n = stream.size() - at < split ? stream.size() - at : split;
        png_append_chunk(out, "IDAT", std::vector<uint8_t>(stream.begin() + long(at), stream.begin() + long(at + n)));
    }
    png_append_chunk(out, "IEND", {});
    return out;
}

bool write_file_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed after a short write too; its result counts
    // because buffered bytes may fail only then.
    return std::fclose(file) == 0 && ok;
}
