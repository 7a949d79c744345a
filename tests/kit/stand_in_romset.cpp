/*
 * Builds repeatable made-up ROM contents that end on fixed checksums. The row number seeds a
 * generator, fillers chosen by the row shape the bytes, and the CRC steering finishes the file.
 * Finished rows stay in a static table that serves both the single files and the joined image, so
 * a row is built once per process.
 */
#include "tests/kit/stand_in_romset.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "runtime/assets/romset.h"
#include "tests/kit/boot_data.h"
#include "tests/kit/crc_steering.h"

namespace {

// Xorshift generator. The state must start nonzero, because shifts and exclusive-ors of zero give
// zero for ever; equal seeds give equal sequences.
struct Random {
    uint64_t state;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 11);
    }
    // Gives 0 to n - 1; n is the divisor, so it must not be 0.
    uint32_t below(uint32_t n) { return next() % n; }
};

// Program-like bytes: short instruction-like runs drawn from a skewed set of
// byte values, repeated table rows and stretches of unused 0xFF.
void fill_program(std::vector<uint8_t>& out, Random& random)
{
    uint8_t common[48];
    for (uint8_t& c : common) c = static_cast<uint8_t>(random.next());
    size_t at = 0;
    while (at < out.size()) {
        // Of the 16 picks, 0-8 give instruction-like runs, 9-13 table rows and 14-15 unused space.
        const uint32_t pick = random.below(16);
        size_t run = 16 + random.below(200);
        // The last run is cut to the bytes left, so no branch below writes past the end.
        if (run > out.size() - at) run = out.size() - at;
        if (pick < 9) {
            for (size_t i = 0; i < run; ++i)
                out[at + i] = random.below(4) ? common[random.below(48)] : static_cast<uint8_t>(random.next());
        } else if (pick < 14) {
            const size_t width = 2 + random.below(14);
            // The first row is random; each later byte repeats the one a row back, raised by 1
            // about one time in five, so the columns drift slowly.
            for (size_t i = 0; i < run; ++i)
                out[at + i] = i < width ? static_cast<uint8_t>(random.next())
                                        : static_cast<uint8_t>(out[at + i - width] + (random.below(5) == 0));
        } else {
            for (size_t i = 0; i < run; ++i) out[at + i] = 0xFF;
        }
        at += run;
    }
}

// 4-bit pixels of 8 x 8 cells: blank cells, cells of a few colours in runs.
void fill_pixels(std::vector<uint8_t>& out, Random& random)
{
    // A tail shorter than one 32-byte cell is left untouched.
    for (size_t cell = 0; cell + 32 <= out.size(); cell += 32) {
        if (random.below(4) == 0) {
            for (size_t i = 0; i < 32; ++i) out[cell + i] = 0;
            continue;
        }
        const uint8_t colours[3] = {0, static_cast<uint8_t>(random.below(16)), static_cast<uint8_t>(random.below(16))};
        uint8_t colour = colours[random.below(3)];
        for (size_t i = 0; i < 32; ++i) {
            if (random.below(5) == 0) colour = colours[random.below(3)];
            uint8_t second = random.below(6) == 0 ? colours[random.below(3)] : colour;
            // Two pixels share a byte, the first in the high half: colour 3 followed by 5 gives
            // 0x35.
            out[cell + i] = static_cast<uint8_t>((colour << 4) | second);
        }
    }
}

// 8-bit samples: decaying tones with a little noise, and silence between.
void fill_samples(std::vector<uint8_t>& out, Random& random)
{
    size_t at = 0;
    while (at < out.size()) {
        size_t run = 500 + random.below(6000);
        if (run > out.size() - at) run = out.size() - at;
        if (random.below(3) == 0) {
            for (size_t i = 0; i < run; ++i) out[at + i] = 0x80;
        } else {
            const double step = 0.02 + random.below(400) / 1000.0;
            for (size_t i = 0; i < run; ++i) {
                const double fade = 1.0 - double(i) / double(run);
                const double wave = std::sin(step * double(i)) * 100.0 * fade;
                // The tone stays within 100 of the centre 128 and the noise adds -2 to 2, so
                // values lie in 26-230 and the cast never wraps.
                out[at + i] = static_cast<uint8_t>(128 + static_cast<int>(wave) + int(random.below(5)) - 2);
            }
        }
        at += run;
    }
}

// The main program rows hold the data the game's reset reads, so that the
// reset runs over the stand-in set as it would over the real one.
void lay_boot_data(std::vector<uint8_t>& out, int row)
{
    // Piece offsets count from the start of the whole program, 0x20000 bytes a row: offset 0x20010
    // lands at 0x10 of row 1. A piece is copied only when it lies wholly inside the row.
    const uint32_t row_start = static_cast<uint32_t>(row) * 0x20000;
    for (const ProgramBytes& piece : boot_program_data())
        if (piece.offset >= row_start && piece.offset - row_start + piece.bytes.size() <= out.size())
            std::copy(piece.bytes.begin(), piece.bytes.end(), out.begin() + (piece.offset - row_start));
}

std::vector<uint8_t> make_file(int row)
{
    const RomSetRow& r = romset_rows[row];
    std::vector<uint8_t> bytes(r.size);
    // The seed depends on the row alone, so a row's bytes do not change with the order in which
    // rows are asked for.
    Random random{0x9E3779B97F4A7C15ull ^ (uint64_t(row + 1) * 0xD1B54A32D192ED03ull)};
    for (int i = 0; i < 4; ++i) random.next();
    if (row <= 4) fill_program(bytes, random);
    if (row <= 3) lay_boot_data(bytes, row);
    else if (row <= 10) fill_pixels(bytes, random);
    else if (row <= 12) fill_samples(bytes, random);
    else
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i < 104 ? 0xFF : i * 7);
    // This must come last: a byte changed afterwards would spoil the CRC.
    crc_steer(bytes, r.crc);
    return bytes;
}

}  // namespace

const std::vector<uint8_t>& stand_in_rom_file(int row)
{
    // An empty entry means not built yet. The references handed out stay valid because the array
    // is static and a filled entry is not replaced.
    static std::vector<uint8_t> files[romset_row_count];
    if (row < 0 || row >= romset_row_count) std::abort();
    if (files[row].empty()) files[row] = make_file(row);
    return files[row];
}

std::vector<uint8_t> stand_in_rom_data()
{
    std::vector<uint8_t> all;
    for (int row = 0; row < romset_row_count; ++row) {
        const std::vector<uint8_t>& file = stand_in_rom_file(row);
        all.insert(all.end(), file.begin(), file.end());
    }
    return all;
}

std::string stand_in_rom_name(int row, const char* prefix)
{
    char name[64];
    std::snprintf(name, sizeof name, "%s%02d.bin", prefix, row);
    return name;
}

bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The file is closed before the write's result is looked at, so a short write does not leak
    // the handle, and a failed flush on closing also gives false.
    return std::fclose(out) == 0 && written;
}
