// Reading a file the program is given from outside (the assets, the ROM set,
// the player's settings, controls, scripts and pictures): only a regular
// file (a link to one is fine) is opened, never a FIFO, a device or a
// folder, and never one larger than a bound well above any real file of its
// kind. Nothing waits on a FIFO and nothing reads without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "runtime/files/file_failure.h"

enum OutsideFileProblem : int {
    outside_file_ok = 0,
    outside_file_missing = 1,      // nothing stands at the name (or the path is empty)
    outside_file_not_regular = 2,  // a folder, FIFO, device or socket
    outside_file_too_large = 3,    // over the bound of its kind
    outside_file_unreadable = 4,   // it stands there but cannot be opened, or a read failed
    outside_file_no_memory = 5,
};

// The bounds of each kind, comfortably above any real file of it.
constexpr uint64_t assets_text_file_max = uint64_t(256) << 20;   // text files of an assets folder
constexpr uint64_t assets_media_file_max = uint64_t(256) << 20;  // its pictures, sounds and music
constexpr uint64_t assets_pack_file_max = 0x7FFFFFFEu;           // the assets pack: below 2 GiB
constexpr uint64_t rom_set_file_max = uint64_t(1) << 30;         // a ROM set's archive or ROM file
constexpr uint64_t settings_file_max = uint64_t(1) << 20;        // quorbles.ini or --settings
constexpr uint64_t controls_file_max = uint64_t(1) << 20;        // controls.ini
constexpr uint64_t controller_mappings_file_max = uint64_t(16) << 20;
constexpr uint64_t script_file_max = uint64_t(256) << 20;        // --script
constexpr uint64_t actions_file_max = uint64_t(64) << 20;        // --actions
constexpr uint64_t picture_file_max = uint64_t(16) << 20;        // font.bmp, input_prompts.bmp

// Whether a reading notes its file among the files the run reads
// (runtime/files/file_guard.h), which no write of the run replaces. Every
// reader of outside input notes its file (the ROM set's files and archives,
// an assets folder's, a script, the actions, the font, the controls'
// pictures, the controller mappings) but three, which read unnoted: the
// readers of the player's own files (runtime/files/own_file.h), which the
// run writes again; the assets pack's, which a first start writes (the
// guard holds the pack as a file the start names); and a look that only
// tells whether a file opens (the search for the assets, the start's check
// of its inputs).
enum class ReadNote { noted, unnoted };

// Opens path for reading when it is a regular file of at most max_bytes
// (its size in *size when size is not null); otherwise null with the
// problem, and in *failure (when not null) why, in the system's words where
// the system refused a step. A FIFO or device is refused without being
// opened for long enough to wait on it. Only a name at which nothing stands
// is missing: one that cannot be looked at or opened (no permission, a
// loop of links, an input/output error) is unreadable.
std::FILE* open_outside_file(const char* path, uint64_t max_bytes, OutsideFileProblem* problem,
                             uint64_t* size = nullptr, FileFailure* failure = nullptr,
                             ReadNote note = ReadNote::noted);

// Reads path whole through open_outside_file into a fresh buffer (std::free
// it) with a 0 byte after its *length bytes; null with the problem (and in
// *failure why) otherwise. A file that grows past max_bytes while it is
// read is too large; a read that fails is unreadable.
char* read_outside_file(const char* path, uint64_t max_bytes, size_t* length, OutsideFileProblem* problem,
                        FileFailure* failure = nullptr, ReadNote note = ReadNote::noted);

// Whether an open file is a regular one: false for a pipe, a FIFO, a
// device or a socket, and when the system cannot tell.
bool open_file_is_regular(std::FILE* file);

// Reads exactly `count` bytes at `position` of an open file into `out`:
// false when the file cannot give them all (it ends before, or a read or
// seek fails).
bool read_file_at(std::FILE* file, uint64_t position, void* out, size_t count);
