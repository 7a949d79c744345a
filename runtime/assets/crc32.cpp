#include "runtime/assets/crc32.h"

#include <bit>
#include <cstring>

namespace {

// Slicing by eight: entries[0] is the byte-at-a-time table; entries[k][n] is
// the CRC register's change for byte n followed by k zero bytes, so eight
// bytes are folded in with eight lookups and no dependency between them.
struct CrcTables {
    uint32_t entries[8][256];
};

constexpr CrcTables build_crc_tables()
{
    CrcTables tables = {};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables.entries[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
        for (int k = 1; k < 8; ++k) {
            const uint32_t c = tables.entries[k - 1][n];
            tables.entries[k][n] = tables.entries[0][c & 0xFF] ^ (c >> 8);
        }
    return tables;
}

constexpr CrcTables crc_tables = build_crc_tables();

inline uint32_t load_le32(const uint8_t* p)
{
    if constexpr (std::endian::native == std::endian::little) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

}  // namespace

uint32_t crc32_update(uint32_t crc, const uint8_t* bytes, size_t length)
{
    const auto& t = crc_tables.entries;
    uint32_t c = ~crc;
    for (; length >= 8; length -= 8, bytes += 8) {
        const uint32_t low = load_le32(bytes) ^ c;
        const uint32_t high = load_le32(bytes + 4);
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
            t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
    }
    for (size_t i = 0; i < length; ++i) c = t[0][(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint32_t crc32(const uint8_t* bytes, size_t length) { return crc32_update(0, bytes, length); }
