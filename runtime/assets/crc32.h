// CRC-32 of zip and zlib (reflected, polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement).
#pragma once

#include <cstddef>
#include <cstdint>

uint32_t crc32(const uint8_t* bytes, size_t length);

// Goes on from an earlier result: crc32_update(crc32(a), b) is the CRC-32
// of a followed by b; crc32_update(0, ...) is crc32(...).
uint32_t crc32_update(uint32_t crc, const uint8_t* bytes, size_t length);
