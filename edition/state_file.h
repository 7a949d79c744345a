// Saved states: the whole running system frozen at one frame, kept in one
// file. States are saved and loaded only at the game's main wait point; a
// load changes nothing unless the whole file passed, and a save never
// replaces the old file unless the new one was written whole.
//
// The file, all numbers little-endian:
//   0  "QBST"
//   4  u32 version, 2
//   8  u32 byte-order mark 0x01020304 (the bytes 04 03 02 01)
//   12 u32 game id: the assets' layout hash
//   16 u32 the sections' layout hash
//   20 u64 the board frame when saved (for people; a load takes the
//      frame from the board's section)
//   28 u64 the assets' content id (assets_content_id): the pack, ROM set
//      or assets folder the state was saved on
//   36 u32 check: the CRC-32 of the whole file but these four bytes (the
//      bytes 0-35, then 40 to the end)
//   40 the raw fields of every section in order.
// The sections hold no host memory address (the owners write their pointer
// slots as zero and keep their own on a read), so two saves of one frame
// are the same bytes.
//
// Nothing here needs SDL: the host frame of the core calls it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/files/file_failure.h"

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
    state_other_assets = 7,
    state_unreadable = 8,
    // The run has no state file (a scripted run has none unless --state
    // names one): no file was touched.
    state_no_file = 9,
};

constexpr uint32_t state_file_version = 2;
constexpr uint32_t state_byte_order_mark = 0x01020304;
constexpr uint64_t state_file_limit = 67108864;   // 64 MiB

// Writes the sections of the running system to path (through a temporary
// name and a rename): 0, or 6 when anything fails; the old file then stays.
// A state file that stands there but could not be read in this run, or
// that this user may not write, is not written over (6). *failure (when
// not null) says why it could not be written after a 6, and is of kind
// none after any other result.
int write_state_file(const char* path, uint32_t game_id, StateSections sections, FileFailure* failure = nullptr);
// Reads path into the running system: 0, or 2 to 5, 7 or 8 with nothing
// changed. In this order: no file 2; a file there that cannot be read (no
// permission, an input/output error) 8; no state at all 3; another version
// or byte order 4; a check that fails 5; another game id 4; saved on other
// assets 7; other sections 4; sizes that do not walk the file, or a value
// an owner refuses, 5. *failure (when not null) says why it could not be
// read after an 8, and is of kind none after any other result.
int read_state_file(const char* path, uint32_t game_id, StateSections sections, FileFailure* failure = nullptr);
// The same over a state file's bytes already in memory: 3 to 5, 7 or 0.
int read_state_image(const uint8_t* bytes, uint64_t size, uint32_t game_id, StateSections sections);
// The loader's checks of a state file's header, the first of
// read_state_image's, which need nothing of the running system but the
// assets: what it is (3), its version and byte order (4), its check (5),
// the game id (4), the assets it was taken with (7) and the sections'
// layout (4); 0 when all of them pass.
int check_state_header(const uint8_t* bytes, uint64_t size, uint32_t game_id, StateSections sections);
// The file read as read_state_file reads it, and its header checked
// (check_state_header): 0, 2, 3 to 5, 7 or 8, with nothing of the running
// system changed; *failure as read_state_file gives it.
int check_state_file(const char* path, uint32_t game_id, StateSections sections, FileFailure* failure = nullptr);

// All sections in their order: board, program, video, sound, then the
// host's callback (the edition's sections, the window, the script) when the
// caller of save_game_state or load_game_state gave one.
void serialize_game_state(StateSerializer* serializer);

// True while the game program stands at its main wait point.
bool can_take_game_state();
// 1 away from the main wait point (no file touched), else the file's result,
// with why the file could not be written or read in *failure (when not
// null) as write_state_file and read_state_file give it.
int save_game_state(const char* path, StateSections host_sections, FileFailure* failure = nullptr);
int load_game_state(const char* path, StateSections host_sections, FileFailure* failure = nullptr);
// What load_game_state would find in the file before it changed anything
// (check_state_file with the assets' game id and all sections), wherever
// the game stands: the start's check of a state it is to load.
int check_game_state(const char* path, StateSections host_sections, FileFailure* failure = nullptr);
// The check of a state file's bytes (at least the header's).
uint32_t state_file_check(const uint8_t* bytes, uint64_t size);
// The log's text of a result.
const char* state_result_text(int result);
