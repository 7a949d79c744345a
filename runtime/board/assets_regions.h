// The six asset regions, the pieces a load gave, and the byte lookups
// through which the main CPU and the sound CPU read their ROMs.
//
// Every load (pack, ROM set, assets folder) runs the same three steps:
// assets_clear_regions, one assets_put_piece / assets_store_piece per piece,
// then assets_finish. At run time the program and sound regions exist only
// as the loaded pieces; the other four regions are plain buffers.
#pragma once

#include <cstddef>
#include <cstdint>

enum AssetsRegion : int {
    region_program = 0,
    region_sound = 1,
    region_tiles = 2,
    region_sprites = 3,
    region_samples = 4,
    region_eeprom = 5,
    region_count = 6,
};

constexpr uint32_t program_region_size = 0x80000;
constexpr uint32_t sound_region_size = 0x28000;
constexpr uint32_t tiles_region_size = 0x100000;
constexpr uint32_t sprites_region_size = 0x400000;
constexpr uint32_t samples_region_size = 0x140000;
constexpr uint32_t eeprom_region_size = 128;

// The running programs' buffers of the four plain regions.
extern uint8_t* tiles_region;
extern uint8_t* sprites_region;
extern uint8_t* samples_region;
extern uint8_t* eeprom_region;

// Whole images of the program and sound ROMs, as the ROM set reader
// assembles them. The running programs never read these: they read the
// loaded pieces through program_piece_byte and sound_piece_byte.
extern uint8_t* program_region;
extern uint8_t* sound_region;

// "program", "sound", "tiles", "sprites", "samples", "eeprom"; "" past 5.
const char* assets_region_name(int index);
// The region's size in bytes; 0 past 5.
uint32_t assets_region_size(int index);

// Where a load puts bytes: per region a data buffer and a fill mask (1 where
// a piece gave the byte), each of the region's size. Either may be null; the
// data buffers of regions 2-5 must be given.
struct AssetsTarget {
    uint8_t* data[region_count];
    uint8_t* fill[region_count];
};

// The running programs' target: no buffers for program and sound, the
// global buffers for the other four, no fill masks.
AssetsTarget assets_running_target();

struct AssetsSpan {
    uint32_t offset;
    uint32_t length;
};

struct AssetsPiece {
    uint32_t offset;
    uint32_t length;
    uint8_t* bytes;   // owned copy of the piece's bytes, or its place in the list's block
};

// Growable lists: start empty, grow to twice their length plus 18.
struct AssetsPieceList {
    AssetsPiece* items;
    size_t count;
    size_t capacity;
    // A load's block of piece bytes (assets_piece_block), owned by the list.
    uint8_t* block;
    size_t block_length;
};

struct AssetsSpanList {
    AssetsSpan* items;
    size_t count;
    size_t capacity;
};

// Loader state.
extern AssetsPieceList program_pieces;
extern AssetsPieceList sound_pieces;
extern AssetsSpanList region_spans[region_count];
extern uint8_t* region_buffers[region_count];
extern bool assets_loaded;
// Loads begun since the start (each assets_clear_regions counts one): what
// is worked out from the loaded assets is kept until this changes.
extern uint64_t assets_load_count;
constexpr size_t assets_error_buffer_size = 512;
extern char assets_error_buffer[assets_error_buffer_size];

// Starts a load: clears the error and the spans, zeroes the target's buffers
// and frees the previous load's pieces. Returns an error text or null.
const char* assets_clear_regions(const AssetsTarget* target);
// assets_clear_regions without the zeroing: for a load that itself zeroes
// or writes every byte of the target's buffers before it finishes.
const char* assets_begin_load(const AssetsTarget* target);
// 1, or 0 with the error text set ("no such region" for region 6 or more).
int assets_put_piece(const AssetsTarget* target, int region, uint32_t offset,
                     const uint8_t* bytes, uint32_t length);
// Stores one piece: 1, or 0 with the error text set. Bytes that already
// stand at their place in the target's data buffer are not copied.
int assets_store_piece(const AssetsTarget* target, int region, uint32_t offset,
                       const uint8_t* bytes, uint32_t length);
// For a load that reads the program or sound region's pieces into one block:
// a block of `length` bytes, owned by the region's piece list from now on
// and freed with its pieces at the next load. Pieces stored with bytes
// inside it keep them there instead of a copy of their own. Null for the
// other regions, for a second block in one load, or without the memory.
uint8_t* assets_piece_block(int region, size_t length);
// 1, or 0 ("no memory for the assets' spans"); a zero length adds nothing.
int assets_add_span(AssetsSpanList* list, uint32_t offset, uint32_t length);
// Ends a load: sorts and checks the pieces, merges the spans. Error text or null.
const char* assets_finish();

// Formats the loader's error text (cut to 511 characters); always 0.
int assets_error(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// The error text, or "the assets do not load" when none was set.
const char* assets_error_text();

// The region's spans and their count while assets are loaded; else null, 0.
const AssetsSpan* assets_region_spans(int region, size_t* count);

// The byte at a region offset inside the piece that holds it, or null.
const uint8_t* span_lookup(const AssetsPieceList* pieces, uint32_t offset);
// The byte at a region offset inside the piece that holds it and the count
// of the piece's bytes from there on (its bytes lie one after another); 0
// and null when no piece holds it.
uint32_t span_run(const AssetsPieceList* pieces, uint32_t offset, const uint8_t** bytes);
// The byte at a region offset, or null when no loaded piece holds it.
const uint8_t* program_piece_byte(uint32_t offset);
// span_run over the program's pieces.
uint32_t program_piece_run(uint32_t offset, const uint8_t** bytes);
const uint8_t* sound_piece_byte(uint32_t offset);
