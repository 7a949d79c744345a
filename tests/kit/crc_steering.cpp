// The CRC-32 of a message is an affine function of any 32 of its bits: the
// register before them is fixed by the bytes before, and each of the 32
// bits flips a fixed set of result bits through the bytes after. Solving that 32 x 32 system over GF(2) gives
// the four bytes.
#include "tests/kit/crc_steering.h"

#include <cstdlib>

#include "runtime/assets/crc32.h"

namespace {

uint32_t tail_crc(uint32_t before, uint32_t tail, const uint8_t* after, size_t after_count)
{
    const uint8_t bytes[4] = {uint8_t(tail), uint8_t(tail >> 8), uint8_t(tail >> 16), uint8_t(tail >> 24)};
    return crc32_update(crc32_update(before, bytes, 4), after, after_count);
}

}  // namespace

uint32_t crc_steering_bytes(uint32_t before, const uint8_t* after, size_t after_count, uint32_t wanted)
{
    const uint32_t base = tail_crc(before, 0, after, after_count);
    // Rows of the augmented system: column j of the matrix is the effect of
    // tail bit j; row i holds result bit i of each column, plus the target.
    uint32_t effect[32];
    for (int j = 0; j < 32; ++j) effect[j] = tail_crc(before, 1u << j, after, after_count) ^ base;
    const uint32_t target = wanted ^ base;
    uint64_t rows[32];   // bits 0-31: coefficients, bit 32: right-hand side
    for (int i = 0; i < 32; ++i) {
        uint64_t row = 0;
        for (int j = 0; j < 32; ++j) row |= uint64_t((effect[j] >> i) & 1) << j;
        rows[i] = row | (uint64_t((target >> i) & 1) << 32);
    }
    for (int column = 0; column < 32; ++column) {
        int pivot = column;
        while (pivot < 32 && !((rows[pivot] >> column) & 1)) ++pivot;
        if (pivot == 32) std::abort();   // cannot happen: the map of four bytes is invertible
        const uint64_t swap = rows[pivot];
        rows[pivot] = rows[column];
        rows[column] = swap;
        for (int i = 0; i < 32; ++i)
            if (i != column && ((rows[i] >> column) & 1)) rows[i] ^= rows[column];
    }
    uint32_t tail = 0;
    for (int j = 0; j < 32; ++j) tail |= uint32_t((rows[j] >> 32) & 1) << j;
    return tail;
}

void crc_steer_at(uint8_t* data, size_t size, size_t at, uint32_t wanted)
{
    if (size < 4 || at > size - 4) std::abort();
    const uint32_t tail = crc_steering_bytes(crc32(data, at), data + at + 4, size - at - 4, wanted);
    data[at] = uint8_t(tail);
    data[at + 1] = uint8_t(tail >> 8);
    data[at + 2] = uint8_t(tail >> 16);
    data[at + 3] = uint8_t(tail >> 24);
}
