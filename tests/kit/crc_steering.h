// Test helper: chooses the last four bytes of a buffer so that its CRC-32
// is any wanted value, to make stand-in files that pass a CRC-32 check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Overwrites data[size-4 .. size-1] so that crc32(data, size) == wanted.
// size must be at least 4.
void crc_steer(uint8_t* data, size_t size, uint32_t wanted);

inline void crc_steer(std::vector<uint8_t>& data, uint32_t wanted) { crc_steer(data.data(), data.size(), wanted); }
