// The state stream: every owner of saved state writes its named sections
// through it, and the same calls run in four modes. The layout hash covers
// the section names and field sizes, so a file only loads into a build whose
// sections are the same.
#pragma once

#include <cstddef>
#include <cstdint>

enum StateMode : int32_t {
    state_mode_hash = 0,   // only the layout hash
    state_mode_write = 1,  // append the fields to the buffer
    state_mode_check = 2,  // walk the buffer's sizes without copying
    state_mode_read = 3,   // copy the buffer into the fields
};

// The state file's header, before the first section's first field.
constexpr uint64_t state_header_size = 40;

struct StateSerializer {
    int32_t mode;
    uint32_t layout_hash;
    uint8_t* buffer;       // write: the growing image (owned); check, read: the file
    uint64_t size;
    uint64_t capacity;
    uint64_t position;
    uint8_t failed;        // an overrun or a failed allocation: nothing more happens
};

// A serializer in the given mode with the hash at its basis; check and read
// walk `data` (not owned) from the end of the header.
StateSerializer state_serializer_for(int32_t mode, const uint8_t* data = nullptr, uint64_t size = 0);
// Frees a write-mode buffer.
void state_serializer_free(StateSerializer* serializer);

void state_section(StateSerializer* serializer, const char* name);
void state_field(StateSerializer* serializer, void* place, uint64_t size);
void state_raw(StateSerializer* serializer, void* place, uint64_t size);
uint64_t state_count(StateSerializer* serializer, uint64_t count, uint64_t element_size);
bool state_is_reading(const StateSerializer* serializer);
// A section's owner refuses what the stream holds (a value its own code
// never makes): the serializer fails, so the load is refused whole.
void state_refuse(StateSerializer* serializer);
void state_append(StateSerializer* serializer, const void* bytes, uint64_t length);
