// Laying out made-up game data. A record is a run of bytes with a place
// (bank:address, a fixed-ROM address, a named program table, a sound-CPU
// address or a plain region offset) and a name of its own; a piece of a
// record can be a pointer, the big-endian CPU address of another record
// (plus an offset), filled in once every record has its place. Records that
// overlap are laid out as one image and must agree wherever they share a
// byte. From the laid-out regions come the fourteen ROM set files with their
// sizes and CRC-32s (the CRC's four steering bytes where no record lies),
// the EEPROM file with a valid sum, and the assets pack.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "runtime/board/assets_regions.h"

using DataBytes = std::vector<uint8_t>;

// Where a record starts: a region and an offset in it, and the address the
// CPU that reads it sees there (for pointers to it).
struct DataPlace {
    int region = region_program;
    uint32_t offset = 0;
    uint16_t address = 0;
    uint32_t window_end = 0;   // the region offset where the record's bank window ends (0: the region's end)
};

DataPlace at_banked(uint8_t bank, uint16_t address);   // bank 0-63, address 0x6000-0x7FFF
DataPlace at_fixed(uint16_t address);                  // 0x8000-0xFFFF
DataPlace at_table(const char* table_name);            // a table of the program table catalogue
DataPlace at_sound(uint16_t address);                  // the sound CPU's fixed part, 0x0000-0x7FFF
DataPlace at_region(int region, uint32_t offset);
// A place `bytes` further on in the same region and window.
DataPlace place_after(DataPlace place, int bytes);
// Entry `index` of `width` bytes of a table of the catalogue; a negative
// index is a place before the table (a type with bit 7 reads its bank
// there).
DataPlace at_table_entry(const char* table_name, int index, int width);

// One piece of a record: plain bytes, or (target not empty) a big-endian
// word holding the target record's CPU address plus target_offset.
struct DataPiece {
    DataBytes bytes;
    std::string target;
    int32_t target_offset = 0;
};

struct DataRecord {
    std::string name;   // empty: nothing points at it
    DataPlace place;
    std::vector<DataPiece> pieces;
};

// The bank byte of one type in one of the program's bank tables
// (`enemy_banks`, `object_list_1_banks`, `child_object_banks`,
// `stage_event_banks`; `action_banks` by action byte): the walker selects
// it before it runs a record of that type. A type from 0x80 reads the
// byte 0x100 - type before its table (an action byte from 0x80 the byte
// that far after it). Each data file that brings a type
// into play claims the type's entry with a record of its own, named after
// `owner`, the table and the type ("stage_3_object_list_1_banks_5F"), so
// that two claims of one entry with the same bank lay out as one and two
// with different banks fail the layout, naming both records.
DataRecord bank_entry_record(const std::string& owner, const char* table_name, uint8_t type, uint8_t bank);

// Piece makers.
DataPiece bytes_piece(DataBytes bytes);
DataPiece word_piece(uint16_t value);
DataPiece words_piece(std::initializer_list<uint16_t> values);
DataPiece text_piece(const std::string& text);
DataPiece pointer_to(const std::string& target, int32_t offset = 0);

// A record of `count` copies of the same pieces.
DataRecord repeated_record(const std::string& name, DataPlace place, int count, const std::vector<DataPiece>& pieces);

// The laid-out regions.
struct DataImage {
    std::vector<uint8_t> bytes[region_count];
    std::vector<uint8_t> claimed[region_count];   // 1 where a record lies
    std::map<std::string, DataPlace> places;
};

// Lays the records out into a fresh image (every byte 0 and unclaimed
// first). None (nullptr) or a message naming the record: a place outside its
// region or its bank window, a name given twice, a pointer to a record that
// does not exist, or two records (both named, the earlier first) that give
// one byte different values.
const char* lay_out_records(const std::vector<DataRecord>& records, DataImage* image);

// The 16-bit sum of a run of bytes, carries dropped.
uint16_t byte_sum(const uint8_t* bytes, size_t count);

// A ROM file whose bytes a check of the ROMs adds up (16 bits, carries
// dropped) and compares with a sum it keeps: the file is given that sum.
struct FileSum {
    int row;
    uint16_t sum;
};

// The fourteen ROM set files of an image, each with its row's size and
// CRC-32. The four bytes that steer a file's CRC-32 are the last four of
// the file that no record claims. The EEPROM file also keeps a valid sum:
// bytes 126-127 hold the sum of bytes 0-125, one more unclaimed byte making
// up the difference the steering bytes leave. A file of `sums` is given its
// sum by unclaimed bytes just below its steering bytes (up to 259 of them).
// The image takes the files' bytes back, so that a pack made from it holds
// the same bytes.
std::vector<DataBytes> rom_files_of_image(DataImage* image, const std::vector<FileSum>& sums = {});

// The assets pack of an image, built through the layout in use. Empty with
// *error set when it cannot be built.
DataBytes assets_pack_of_image(const DataImage& image, const char** error);
