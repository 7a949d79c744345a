// FNV-1a hashes: 32 bits for layout hashes and file checksums, 64 bits for
// frame, sound and board-state hashes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// A run of bytes that is hashed again and again, mostly unchanged, in the
// middle of a longer hash. FNV-1a 64 over n bytes takes a hash h to
// prime^n x h + t, where t depends on the bytes and the low byte of h alone
// (a byte changes the low byte only, and the carry of the product goes
// upwards), so for an unchanged run the t found for a low byte serves every
// later hash with that low byte. `copy` holds the run's bytes as last seen;
// a change of the bytes forgets every t.
struct FnvKeptRun {
    uint64_t power;          // prime^size
    uint8_t known[256];
    uint64_t tails[256];
};

inline uint64_t fnv64_power(size_t size)
{
    uint64_t power = 1;
    for (size_t i = 0; i < size; ++i) power *= fnv64_prime;
    return power;
}

// h continued over `size` bytes from `data`, from the last byte to the first
// when `backwards`.
inline uint64_t fnv64_add_kept(FnvKeptRun* kept, uint8_t* copy, uint64_t hash, const uint8_t* data, size_t size,
                               bool backwards)
{
    if (kept->power == 0 || std::memcmp(copy, data, size) != 0) {
        std::memcpy(copy, data, size);
        std::memset(kept->known, 0, sizeof kept->known);
        kept->power = fnv64_power(size);
    }
    const uint8_t low = uint8_t(hash);
    if (kept->known[low]) return kept->power * hash + kept->tails[low];
    uint64_t out = hash;
    if (backwards)
        for (size_t i = size; i > 0; --i) out = (out ^ data[i - 1]) * fnv64_prime;
    else
        out = fnv64_add(out, data, size);
    kept->tails[low] = out - kept->power * hash;
    kept->known[low] = 1;
    return out;
}
