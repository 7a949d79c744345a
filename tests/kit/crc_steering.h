// Test helper: chooses four bytes of a buffer so that its CRC-32 is any
// wanted value, to make stand-in files that pass a CRC-32 check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Overwrites data[at .. at+3] so that crc32(data, size) == wanted.
// at + 4 must not pass size.
void crc_steer_at(uint8_t* data, size_t size, size_t at, uint32_t wanted);

// The four bytes (the first in the low byte) that, after the bytes whose
// CRC-32 is `before` and followed by `after`, give the CRC-32 `wanted`.
uint32_t crc_steering_bytes(uint32_t before, const uint8_t* after, size_t after_count, uint32_t wanted);

// The same with the last four bytes; size must be at least 4.
inline void crc_steer(uint8_t* data, size_t size, uint32_t wanted) { crc_steer_at(data, size, size - 4, wanted); }

inline void crc_steer(std::vector<uint8_t>& data, uint32_t wanted) { crc_steer(data.data(), data.size(), wanted); }
