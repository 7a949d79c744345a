// The player's arcade ROM set: fourteen files, each known by its CRC-32 and
// its size, loose in a folder, in a zip archive (stored or deflated members),
// or loose in a folder with the rest in a quorbles.zip inside it. The files'
// names are never looked at: loose files and zip members alike are matched
// by size and CRC-32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/files/file_read.h"

// One file of the set: what it is (named in the missing-file message), its
// CRC-32 and its size.
struct RomSetRow {
    const char* role;
    uint32_t crc;
    uint32_t size;
};

constexpr int romset_row_count = 14;

// The set's files in their order: the order decides which missing file is
// named first and where each file's bytes go.
extern const RomSetRow romset_rows[romset_row_count];

// Fills program_region, sound_region, tiles_region, sprites_region,
// samples_region and eeprom_region from the set at path (a zip archive or
// a folder). Empty on success; else "not a .zip", "the ROM set's file cannot
// be read: " and why (over its bound), "the ROM set is neither a folder nor
// a regular file", "the ROM set PATH cannot be read: " and why (nothing at
// the path, or what is there cannot be looked at or opened), "not a .zip"
// for an empty file; or, when a file is lacking: "the ROM set's file PATH
// cannot be read: " and why for the first file of the folder that stands
// there but cannot be read ("the ROM set FOLDER cannot be read: " when the
// folder cannot be listed), for it may be the one lacking; else "no %s (or
// not this version of it)" naming the first missing file by its role. On
// failure the region buffers are left untouched.
std::string romset_read(const char* path);

// True when a regular file directly in the folder is the set's first main
// program ROM (by its size and CRC-32): how a folder is known to hold a set
// of loose files, since the files' names are not known. When it is not
// found and something stands in the way that may be it, *unread (when not
// null) says so, "PATH cannot be read: REASON": the folder itself when it
// cannot be listed, else the first name in it that cannot be looked at or
// the first file of the ROM's size that cannot be read. A folder that is
// not there is no one's to say.
bool romset_folder_has_first_program_rom(const char* folder, std::string* unread = nullptr);

// A whole file in a fresh buffer (release with free) and its length; null
// when it cannot be opened, is not a regular file, is empty, is larger than
// max_length or cannot be read whole.
// The problem, when asked for, is outside_file_unreadable for an empty file;
// why the reader refused it in *failure, when asked for.
uint8_t* read_file_bytes(const char* path, size_t* length, size_t max_length = rom_set_file_max,
                         OutsideFileProblem* problem = nullptr, FileFailure* failure = nullptr);

// The zip scan over an archive in memory. Each central-directory entry
// fills the first empty slot (null pointer) whose row has the entry's CRC-32
// and uncompressed size, with a fresh buffer (release with free) of the
// row's size, when its local header is sound and it unpacks (stored or
// deflated) to bytes of that CRC-32. Filled slots are never replaced.
// False when the archive is no zip: shorter than 22 bytes, no end record
// within reach of its end, or a central entry out of the archive or with
// a wrong signature (slots filled before that stay filled).
bool romset_scan_zip(const uint8_t* zip, size_t length, const RomSetRow* rows, int row_count, uint8_t** slots);
