// The assets pack quorbles.assets: exactly the pieces of the six regions
// that the assets layout names, taken out of the player's ROM set once.
//
// All numbers little-endian:
//   0  "QAPK"
//   4  u32 format, 1
//   8  u32 assets layout hash
//   12 six region blocks (program, sound, tiles, sprites, samples, eeprom),
//      each: u32 piece count, count pairs {u32 offset, u32 length} in the
//      layout's order, the pieces' bytes back to back, then 0-3 zero bytes
//      so that the block ends on a multiple of 4.
// The pairs must be exactly the layout's and the file ends right after the
// sixth block. Nothing reaches the regions before the whole pack is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/assets/assets_layout.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/program_tables.h"
#include "runtime/files/file_failure.h"

constexpr uint32_t assets_pack_format = 1;
constexpr size_t assets_pack_header_size = 12;

// True when the file is a regular one that opens and its first 4 bytes are
// "QAPK".
bool is_assets_pack_file(const char* path);

// Reads a pack file whole (a regular file below 2 GiB) and loads it into the
// target. Empty, or the error text.
std::string read_assets_pack(const char* path, const AssetsTarget* target);

// Checks a pack in memory against the layout in use without loading it:
// none, with where each region's data starts, or the error text.
const char* check_assets_pack_bytes(const uint8_t* bytes, size_t length, size_t data_start[region_count]);

// Checks a pack in memory against the layout in use, then loads it into the
// target (assets_clear_regions, assets_put_piece for every piece,
// assets_finish). None or an error text.
const char* load_assets_pack_bytes(const uint8_t* bytes, size_t length, const AssetsTarget* target);

// Writes the assets loaded last to path as a pack, through a temporary file
// in the same folder that is renamed into place; a failed write leaves the
// previous file (if any) untouched. Empty, or the error text: for a write
// that failed "PATH cannot be written: REASON", with why in *failure (when
// not null; of kind none after the other errors, and when written).
std::string write_assets_pack(const char* path, FileFailure* failure = nullptr);

// Gives the bytes of one layout piece (region 0-5, its index in the layout,
// the piece), or null when it has none.
typedef const uint8_t* (*AssetsByteSource)(int region, uint32_t index, const AssetsLayoutPiece* piece);

// Builds a pack of the layout in use from a byte source: the bytes
// (released with free) and their count, or null with *error set.
uint8_t* build_assets_pack(AssetsByteSource source, size_t* length, const char** error);

// Reads the ROM set at path (a zip archive or a folder) and loads only the
// layout's pieces of it into the target, through a pack built in memory.
// Region buffers of the ROM set reader that are not the target's own are
// cleared afterwards. Empty, or the error text.
std::string load_assets_pack_from_rom_set(const char* path, const AssetsTarget* target);

// FNV-1a 32 over the layout in use and the two table catalogues; computed
// once per layout and kept.
uint32_t assets_layout_hash();

// What the loaded assets hold, to tell one pack (or ROM set, or assets
// folder) from another of the same layout: FNV-1a 64 over the six regions
// in order, each as its count of loaded pieces (program, sound) or spans
// (the others), 4 bytes, and then for every one its offset and length
// (4 bytes each) and assets_bytes_hash of its bytes (8 bytes), all
// little-endian. Worked out at the first call after a load and kept.
uint64_t assets_content_id();

// A 64-bit hash of a run of bytes, quick on long runs: four lanes over
// 32-byte blocks of 8-byte little-endian words. No linear check (such as a
// CRC) of the bytes decides it: bytes changed so that their CRC-32 stays
// give another hash.
uint64_t assets_bytes_hash(const uint8_t* bytes, size_t length);

// The same hash over a given layout and catalogues.
uint32_t assets_layout_hash_of(const AssetsLayout* layout, const ProgramTable* tables, size_t table_count,
                               const SoundProgramTable* sound_tables, size_t sound_table_count);

// Byte sources. loaded_piece_bytes: from the assets loaded last, the loaded
// piece's own copy (program, sound) or the region buffer at the span's
// offset (the others); null when nothing is loaded or the index is beyond
// the loaded list. rom_region_piece_bytes: the ROM set reader's region
// buffer at the piece's offset.
const uint8_t* loaded_piece_bytes(int region, uint32_t index, const AssetsLayoutPiece* piece);
const uint8_t* rom_region_piece_bytes(int region, uint32_t index, const AssetsLayoutPiece* piece);
