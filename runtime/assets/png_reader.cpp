// Palette-index PNG pictures and the tile and sprite pictures.

#include "runtime/assets/png_reader.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runtime/assets/assets_folder.h"
#include "runtime/assets/inflate.h"
#include "runtime/assets/media_text.h"

// Decodes palette-index PNG data into pictures of one byte a pixel, and cuts such pictures into
// cells encoded for the board's tile and sprite graphics. The loader reads a text list, decodes
// the picture named on each line, encodes one cell for each code on that line and hands the bytes
// to assets_store_piece. Decoded pixels are a malloc buffer that belongs to whoever passed the
// Picture, so each successful decode needs a picture_free, also on the error paths. The decoder
// reports a failure as the end of a sentence, which the loader puts after the file's name.
static uint32_t read_be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Freeing a null pointer does nothing and the fields are reset, so an empty or already released
// picture may be passed again.
void picture_free(Picture* picture) {
    std::free(picture->pixels);
    picture->pixels = nullptr;
    picture->width = 0;
    picture->height = 0;
}

// Predicts a byte as whichever of left (a), above (b) and upper left (c) lies nearest to a + b -
// c. Ties go to a, then b, and that order must stay, because PNG encoders choose by the same rule.
// For a = 10, b = 20, c = 15 the estimate is 15 and c wins with distance 0.
static int paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

const char* png_decode_indexed(const uint8_t* data, size_t length, Picture* picture,
                               uint64_t max_pixels) {
    static const uint8_t signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    // Emptied before the first check, so that every failing return leaves an empty picture.
    picture->width = 0;
    picture->height = 0;
    picture->pixels = nullptr;
    if (length < 8 || std::memcmp(data, signature, 8) != 0) return "is not a PNG";

    uint32_t width = 0, height = 0;
    int depth = 0, colour_type = -1;
    std::vector<uint8_t> stream;
    size_t at = 8;
    try {
        // Twelve bytes are a chunk's length, type and CRC fields. at never passes length, so the
        // subtraction cannot wrap.
        while (length - at >= 12) {
            uint32_t chunk_length = read_be32(data + at);
            const uint8_t* type = data + at + 4;
            // Compared by subtraction, since adding to a chunk length near 2^32 could overflow
            // where size_t has 32 bits.
            if (chunk_length > length - at - 12) return "is cut short";
            const uint8_t* body = data + at + 8;
            if (std::memcmp(type, "IHDR", 4) == 0 && chunk_length >= 13) {
                width = read_be32(body);
                height = read_be32(body + 4);
                depth = body[8];
                colour_type = body[9];
                if (body[10] != 0 || body[11] != 0 || body[12] != 0)
                    return "is interlaced or of a method the game does not read";
            } else if (std::memcmp(type, "IDAT", 4) == 0) {
                // A PNG may split its compressed data over several IDAT chunks; they form one
                // stream and must be joined in file order.
                stream.insert(stream.end(), body, body + chunk_length);
            } else if (std::memcmp(type, "IEND", 4) == 0) {
                break;
            }
            at += size_t(chunk_length) + 12;
        }
    } catch (const std::bad_alloc&) {
        return "is too large";
    }
    if ((colour_type != 3 && colour_type != 0) ||
        (depth != 1 && depth != 2 && depth != 4 && depth != 8))
        return "is not a PNG of palette indexes";
    // The stream's 2-byte zlib header and 4-byte checksum make up the 6; a shorter stream would
    // wrap the size passed to inflate below.
    if (width == 0 || height == 0 || stream.size() < 6) return "has no picture";

    // Sizes are checked in 64 bits before anything is allocated for them.
    uint64_t pixel_count = uint64_t(width) * uint64_t(height);
    if (pixel_count > max_pixels) return "is too large";
    // Rows are padded to whole bytes: 10 pixels at depth 1 give (10 + 7) / 8 = 2 bytes. Each row
    // also has a filter byte in front, hence row_size + 1 in the next line.
    uint64_t row_size = (uint64_t(width) * uint64_t(depth) + 7) / 8;
    uint64_t raw_size = uint64_t(height) * (row_size + 1);
    if (raw_size > (uint64_t(1) << 40) || raw_size > SIZE_MAX) return "is too large";

    uint8_t* raw = static_cast<uint8_t*>(std::malloc(size_t(raw_size)));
    if (!raw) return "is too large";
    if (!inflate(stream.data() + 2, stream.size() - 6, raw, size_t(raw_size))) {
        std::free(raw);
        return "is damaged";
    }
    // Swapping with an empty vector gives the memory back before the pixels are allocated; clear()
    // would keep the capacity.
    std::vector<uint8_t>().swap(stream);

    // Undo the row filters in place, one byte a pixel for the left neighbour.
    const size_t row = size_t(row_size);
    // Must run from the top down and left to right: the filters refer to restored neighbours,
    // which are already in place in the same buffer. Neighbours outside the picture count as 0.
    for (uint32_t y = 0; y < height; y++) {
        uint8_t* line = raw + size_t(y) * (row + 1);
        const uint8_t* above = y > 0 ? raw + size_t(y - 1) * (row + 1) + 1 : nullptr;
        uint8_t filter = line[0];
        uint8_t* cur = line + 1;
        for (size_t i = 0; i < row; i++) {
            int a = i > 0 ? cur[i - 1] : 0;
            int b = above ? above[i] : 0;
            int c = (above && i > 0) ? above[i - 1] : 0;
            switch (filter) {
            case 0: break;
            case 1: cur[i] = uint8_t(cur[i] + a); break;
            case 2: cur[i] = uint8_t(cur[i] + b); break;
            // The sum is taken in int, so it keeps its ninth bit: 200 and 100 average to 150.
            case 3: cur[i] = uint8_t(cur[i] + ((a + b) >> 1)); break;
            case 4: cur[i] = uint8_t(cur[i] + paeth(a, b, c)); break;
            default:
                std::free(raw);
                return "is damaged";
            }
        }
    }

    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(size_t(pixel_count)));
    if (!pixels) {
        std::free(raw);
        return "is too large";
    }
    const unsigned per_byte = 8u / unsigned(depth);
    const unsigned mask = (1u << depth) - 1u;
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* src = raw + size_t(y) * (row + 1) + 1;
        uint8_t* dst = pixels + size_t(y) * width;
        for (uint32_t k = 0; k < width; k++) {
            uint8_t byte = src[k / per_byte];
            // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 is in byte 1 at
            // position 1, so the shift is 8 - 2 * 2 = 4.
            unsigned shift = 8u - unsigned(depth) * (k % per_byte + 1);
            dst[k] = uint8_t((byte >> shift) & mask);
        }
    }
    std::free(raw);
    picture->width = width;
    picture->height = height;
    picture->pixels = pixels;
    return nullptr;
}

std::string png_read_indexed(const char* path, Picture* picture) {
    picture->width = 0;
    picture->height = 0;
    picture->pixels = nullptr;
    std::vector<uint8_t> bytes;
    try {
        OutsideFileProblem problem = outside_file_ok;
        FileFailure failure;
        if (!media_read_file(path, &bytes, &problem, &failure)) return "cannot be read: " + file_failure_text(failure);
    } catch (const std::bad_alloc&) {
        return "is too large";
    }
    const char* failure = png_decode_indexed(bytes.data(), bytes.size(), picture, picture_max_pixels);
    // Null means success and has to become an empty text, as a std::string cannot be built from a
    // null pointer.
    return failure ? failure : "";
}

// Gathers one bit plane a byte, dropping index bits above bit 3. A row whose leftmost pixel is 5
// and the rest 0 becomes 80 00 80 00 in hex.
void tile_cell_bytes(const Picture* picture, uint32_t x, uint32_t y, uint8_t out[32]) {
    for (uint32_t r = 0; r < 8; r++) {
        const uint8_t* src = picture->pixels + size_t(y + r) * picture->width + x;
        for (uint32_t j = 0; j < 4; j++) {
            uint8_t b = 0;
            for (uint32_t p = 0; p < 8; p++)
                if ((src[p] >> j) & 1) b |= uint8_t(0x80 >> p);
            out[r * 4 + j] = b;
        }
    }
}

// Keeps the low four bits of each index. Pixels 1, 2, 3, 4 become the bytes 34 12 in hex.
void sprite_cell_bytes(const Picture* picture, uint32_t x, uint32_t y, uint8_t out[128]) {
    for (uint32_t r = 0; r < 16; r++) {
        const uint8_t* src = picture->pixels + size_t(y + r) * picture->width + x;
        uint8_t* dst = out + r * 8;
        for (uint32_t pair = 0; pair < 4; pair++) {
            // Pixels 4p..4p+3: the bytes of the pair are swapped.
            const uint8_t* p = src + pair * 4;
            dst[pair * 2] = uint8_t(((p[2] & 0x0F) << 4) | (p[3] & 0x0F));
            dst[pair * 2 + 1] = uint8_t(((p[0] & 0x0F) << 4) | (p[1] & 0x0F));
        }
    }
}

int assets_load_pictures(const char* folder, const char* kind, int region, uint32_t cell,
                         uint32_t cells_a_row, uint32_t cell_bytes, const AssetsTarget* target) {
    const uint32_t region_size = assets_region_size(region);
    if (region_size == 0) return assets_error("no such region");
    // Four bits a pixel make 32 bytes for cell 8 and 128 for cell 16, exactly what the two
    // encoders write into cell_out. cells_a_row is a divisor below, so zero is refused here.
    if ((cell != 8 && cell != 16) || cells_a_row == 0 || cell_bytes != cell * cell / 2)
        return assets_error("%s: cells of %u pixels are no format of the board", kind, unsigned(cell));
    const uint32_t code_count = region_size / cell_bytes;
    const uint64_t max_pixels = uint64_t(region_size) * 2;
    try {
        std::string base = std::string(folder) + "/" + kind + "/";
        std::vector<uint8_t> list;
        OutsideFileProblem problem = outside_file_ok;
        FileFailure why;
        if (!media_read_file(base + kind + ".txt", &list, &problem, &why)) {
            const std::string refusal = media_refusal(std::string(kind) + "/" + kind + ".txt", problem, why);
            if (!refusal.empty()) return assets_error("%s", refusal.c_str());
            return assets_error("no %s/%s.txt in the assets", kind, kind);
        }
        if (size_t line = media_nul_line(list))
            return assets_error("%s/%s.txt, line %zu: the line holds a NUL byte", kind, kind, line);
        std::vector<std::string> lines =
            media_lines(std::string(reinterpret_cast<const char*>(list.data()), list.size()));
        std::vector<uint8_t> cell_out(cell_bytes);
        const std::string list_name = std::string(kind) + "/" + kind + ".txt";
        for (size_t number = 0; number < lines.size(); number++) {
            std::vector<std::string> tokens = media_tokens(lines[number]);
            // Blank lines and # lines are skipped but still counted, so number + 1 stays the
            // line's place in the file.
            if (tokens.empty() || tokens[0][0] == '#') continue;
            const std::string& name = tokens[0];
            if (assets_check_file_name(list_name.c_str(), number + 1, name.data(), name.size())) return 0;
            std::vector<uint8_t> file;
            Picture picture{0, 0, nullptr};
            if (!media_read_file(base + name + ".png", &file, &problem, &why))
                return assets_error("%s", file_cannot_be_read(std::string(kind) + "/" + name + ".png", why).c_str());
            if (const char* failure = png_decode_indexed(file.data(), file.size(), &picture, max_pixels))
                return assets_error("%s/%s.png %s", kind, name.c_str(), failure);
            for (size_t k = 1; k < tokens.size(); k++) {
                uint32_t code = 0;
                // A code below code_count keeps code * cell_bytes plus the whole cell inside the
                // region.
                if (!media_hex(tokens[k], &code) || code >= code_count) {
                    picture_free(&picture);
                    return assets_error("%s/%s.txt: %s, %s is no code of the %s", kind, kind,
                                        name.c_str(), tokens[k].c_str(), assets_region_name(region));
                }
                // The codes after the name follow the picture's cells row by row. With 16 cells a
                // row and cell 8, token 18 has index 17 and lies at x = 8, y = 8.
                uint64_t index = k - 1;
                uint64_t x = (index % cells_a_row) * cell;
                uint64_t y = (index / cells_a_row) * cell;
                // The encoders do no bounds check, so this must come before them. A picture larger
                // than its listed cells is accepted.
                if (x + cell > picture.width || y + cell > picture.height) {
                    picture_free(&picture);
                    return assets_error("%s/%s.png is smaller than its codes", kind, name.c_str());
                }
                if (cell == 8)
                    tile_cell_bytes(&picture, uint32_t(x), uint32_t(y), cell_out.data());
                else
                    sprite_cell_bytes(&picture, uint32_t(x), uint32_t(y), cell_out.data());
                // Pieces stored before a failure are not withdrawn here.
                if (!assets_store_piece(target, region, code * cell_bytes, cell_out.data(), cell_bytes)) {
                    picture_free(&picture);
                    return 0;
                }
            }
            picture_free(&picture);
        }
    } catch (const std::bad_alloc&) {
        return assets_error("%s/%s.txt: no memory for its pictures", kind, kind);
    }
    return 1;
}
