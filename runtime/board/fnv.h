// FNV-1a hashes: 32 bits for layout hashes and file checksums, 64 bits for
// frame, sound and board-state hashes.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t fnv32_basis = 0x811c9dc5u;
constexpr uint32_t fnv32_prime = 16777619u;
constexpr uint64_t fnv64_basis = 0xcbf29ce484222325ull;
constexpr uint64_t fnv64_prime = 0x100000001b3ull;

inline uint32_t fnv32_add(uint32_t hash, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * fnv32_prime;
    return hash;
}

inline uint64_t fnv64_add(uint64_t hash, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * fnv64_prime;
    return hash;
}

inline uint64_t fnv64_add_byte(uint64_t hash, uint8_t byte)
{
    return (hash ^ byte) * fnv64_prime;
}
