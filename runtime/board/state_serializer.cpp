/*
 * Lets one sequence of calls write a saved state, check it or read it back, with the mode deciding
 * what each call does to the buffer. Writing appends to a growing buffer, checking only moves the
 * position, and reading also copies bytes out. Section names and sizes feed layout_hash in every
 * mode, so equal sequences give equal hashes. The first failure sticks and turns the later
 * transfers into no-ops, so callers can test it once at the end.
 */
#include "runtime/board/state_serializer.h"

#include <cstdlib>
#include <cstring>

#include "runtime/board/fnv.h"

StateSerializer state_serializer_for(int32_t mode, const uint8_t* data, uint64_t size)
{
    StateSerializer serializer{};
    serializer.mode = mode;
    serializer.layout_hash = fnv32_basis;
    if (mode == state_mode_check || mode == state_mode_read) {
        // The caller's data is borrowed and must outlive the serializer; the cast is only for the
        // shared field, as these modes never write to it. Data shorter than the header fails at
        // the first take.
        serializer.buffer = const_cast<uint8_t*>(data);
        serializer.size = size;
        serializer.position = state_header_size;
    }
    return serializer;
}

void state_serializer_free(StateSerializer* serializer)
{
    // Only a written buffer was allocated here.
    if (serializer->mode == state_mode_write) std::free(serializer->buffer);
    serializer->buffer = nullptr;
    serializer->size = serializer->capacity = 0;
}

static void hash_u64(StateSerializer* serializer, uint64_t value)
{
    uint8_t bytes[8];
    // Fixed low-byte-first order keeps the hash independent of the host.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    serializer->layout_hash = fnv32_add(serializer->layout_hash, bytes, 8);
}

void state_section(StateSerializer* serializer, const char* name)
{
    // The closing zero is hashed too, so the names "ab", "c" differ from "a", "bc".
    serializer->layout_hash = fnv32_add(serializer->layout_hash, name, std::strlen(name) + 1);
}

void state_append(StateSerializer* serializer, const void* bytes, uint64_t length)
{
    if (serializer->failed) return;
    // size never exceeds capacity, so the subtraction cannot wrap.
    if (serializer->capacity - serializer->size < length) {
        // Growing by half plus 64 KiB keeps reallocations rare: a first append of 4 bytes asks for
        // 65540.
        uint64_t wanted = serializer->size + serializer->size / 2 + length + 65536;
        void* grown = std::realloc(serializer->buffer, static_cast<size_t>(wanted));
        if (!grown) {
            // realloc leaves the old buffer intact, and state_serializer_free still releases it.
            serializer->failed = 1;
            return;
        }
        serializer->buffer = static_cast<uint8_t*>(grown);
        serializer->capacity = wanted;
    }
    if (length) std::memcpy(serializer->buffer + serializer->size, bytes, static_cast<size_t>(length));
    serializer->size += length;
}

// Takes `size` bytes at the position (into `place` when reading); an overrun
// fails the serializer.
static bool take(StateSerializer* serializer, void* place, uint64_t size)
{
    if (serializer->failed) return false;
    // The position is compared first, because the unsigned subtraction would wrap if it lay past
    // the end.
    if (serializer->position > serializer->size || serializer->size - serializer->position < size) {
        serializer->failed = 1;
        return false;
    }
    if (serializer->mode == state_mode_read && size)
        std::memcpy(place, serializer->buffer + serializer->position, static_cast<size_t>(size));
    serializer->position += size;
    return true;
}

// Moves bytes without hashing their size; a caller that wants them in the layout uses state_field.
void state_raw(StateSerializer* serializer, void* place, uint64_t size)
{
    switch (serializer->mode) {
    case state_mode_write: state_append(serializer, place, size); break;
    case state_mode_check:
    case state_mode_read: take(serializer, place, size); break;
    default: break;
    }
}

void state_field(StateSerializer* serializer, void* place, uint64_t size)
{
    hash_u64(serializer, size);
    state_raw(serializer, place, size);
}

// Callers must loop over the returned count, not their own: it is the stored one when checking or
// reading, and 0 after a failure.
uint64_t state_count(StateSerializer* serializer, uint64_t count, uint64_t element_size)
{
    // The complement keeps a count of 4-byte elements from hashing like a 4-byte field.
    hash_u64(serializer, ~element_size);
    switch (serializer->mode) {
    case state_mode_write: {
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(count >> (8 * i));
        state_append(serializer, bytes, 8);
        return count;
    }
    case state_mode_check:
    case state_mode_read: {
        uint8_t bytes[8];
        if (serializer->failed) return 0;
        if (serializer->position > serializer->size || serializer->size - serializer->position < 8) {
            serializer->failed = 1;
            return 0;
        }
        std::memcpy(bytes, serializer->buffer + serializer->position, 8);
        serializer->position += 8;
        uint64_t taken = 0;
        for (int i = 0; i < 8; ++i) taken |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        uint64_t remaining = serializer->size - serializer->position;
        // Rejects a count the data cannot hold before anyone loops on it: with 100 bytes left and
        // 8-byte elements, 12 passes and 13 fails. Dividing avoids the overflow that multiplying
        // could bring. An element size of 0 has no bound.
        if (element_size != 0 && taken > remaining / element_size) {
            serializer->failed = 1;
            return 0;
        }
        return taken;
    }
    default: return count;
    }
}

bool state_is_reading(const StateSerializer* serializer)
{
    return serializer->mode == state_mode_read;
}

// For values that arrive intact but make no sense. Fields already read keep their new values.
void state_refuse(StateSerializer* serializer)
{
    serializer->failed = 1;
}
