/*
 * Computes the reflected CRC-32 byte by byte through a 256-entry table.
 */
#include "runtime/src/crc32.h"

namespace {

struct CrcTable {
    uint32_t entries[256];
};

CrcTable build_crc_table()
{
    CrcTable table;
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table.entries[n] = c;
    }
    return table;
}

}  // namespace

uint32_t crc32_update(uint32_t crc, const uint8_t* bytes, size_t length)
{
    // Built on first use.
    static const CrcTable table = build_crc_table();
    // Undoes the final inversion of the previous call, so data fed in pieces gives the same result
    // as in one call.
    uint32_t c = ~crc;
    for (size_t i = 0; i < length; ++i) c = table.entries[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t crc32(const uint8_t* bytes, size_t length) { return crc32_update(0, bytes, length); }
