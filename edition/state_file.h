// Saved states: the whole running system frozen at one frame, kept in one
// file. The file is a 28-byte header (magic "QBST", version, byte-order
// mark, the assets' layout hash, the sections' layout hash, the board frame)
// and then the raw fields of every section in order. States are saved and
// loaded only at the game's main wait point; a load changes nothing unless
// the whole file passed, and a save never replaces the old file unless the
// new one was written whole.
//
// Nothing here needs SDL: the host frame of the core calls it.
#pragma once

#include <cstddef>
#include <cstdint>

struct StateSerializer;

// A routine that runs sections through the serializer.
using StateSections = void (*)(StateSerializer* serializer);

enum StateResult : int {
    state_done = 0,
    state_not_at_wait_point = 1,
    state_missing = 2,
    state_not_a_state = 3,
    state_other_version = 4,
    state_damaged = 5,
    state_not_written = 6,
};

constexpr uint32_t state_file_version = 1;
constexpr uint32_t state_byte_order_mark = 0x01020304;
constexpr uint64_t state_file_limit = 67108864;   // 64 MiB

// Writes the sections of the running system to path (through a temporary
// name and a rename): 0, or 6 when anything fails; the old file then stays.
int write_state_file(const char* path, uint32_t game_id, StateSections sections);
// Reads path into the running system: 0, or 2 to 5 with nothing changed.
int read_state_file(const char* path, uint32_t game_id, StateSections sections);
// The same over a state file's bytes already in memory: 3 to 5 or 0.
int read_state_image(const uint8_t* bytes, uint64_t size, uint32_t game_id, StateSections sections);

// All sections in their order: board, program, video, sound, then the
// host's callback (the edition's sections, the window, the script) when the
// caller of save_game_state or load_game_state gave one.
void serialize_game_state(StateSerializer* serializer);

// True while the game program stands at its main wait point.
bool can_take_game_state();
// 1 away from the main wait point (no file touched), else the file's result.
int save_game_state(const char* path, StateSections host_sections);
int load_game_state(const char* path, StateSections host_sections);
// The log's text of a result.
const char* state_result_text(int result);
