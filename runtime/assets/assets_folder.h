// The assets folder: the editable form of the assets (plain text tables,
// PNG pictures, WAV samples and MIDI music in a fixed tree of folders) and
// its loader, which reads the whole tree into the six regions in a fixed
// order and stops at the first error with one message.
//
// The tree, relative to the assets folder (paths joined with "/"):
//   tiles/tiles.txt, tiles/*.png          tile pictures and their codes
//   sprites/sprites.txt, sprites/*.png    sprite pictures and their codes
//   sounds/samples.txt, sounds/*.wav      the sample ROM
//   data/structures.txt                   record structures for "record" lines
//   data/layout.txt, data/NAME.txt        the program region's named pieces
//   sound_data/layout.txt, NAME.txt       the sound region's named pieces
//   sound_data/music/music.txt, *.mid     the music streams
//   eeprom.txt                            the EEPROM's default 128 bytes
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/board/assets_regions.h"

// One line of a layout.txt: NAME OFFSET SIZE FILE.
struct LayoutItem {
    char* name;
    uint32_t offset;     // region offset
    uint32_t size;       // bytes
    char* file;          // the section file's base name, or "music"
    bool used;           // a section filled it
    uint8_t* bytes;      // sound data only: a copy of the section's bytes
    size_t byte_count;
};

// A layout.txt: the items in file order, plus an index sorted by name
// (byte-wise, ties in file order) and one sorted by offset.
struct FolderLayout {
    LayoutItem* items;
    size_t count;
    size_t capacity;
    size_t* by_name;     // item indexes
    size_t* by_offset;   // item indexes
};

// One line of data/structures.txt: a record name and its field types.
enum RecordFieldType : uint8_t {
    field_s16 = 0,
    field_s8 = 1,
    field_u16 = 2,
    field_u8 = 3,
};

struct RecordStructure {
    char* name;
    uint8_t* fields;     // RecordFieldType values
    size_t field_count;
};

struct RecordStructures {
    RecordStructure* items;
    size_t count;
    size_t capacity;
};

// --- Text files of the folder --------------------------------------------

// FOLDER + "/" + relative path, in a buffer released with free; null when
// memory runs out.
char* assets_path(const char* folder, const char* relative);

// The line number (1 for the first) of the byte at `at` of text.
size_t assets_line_of(const char* text, const char* at);

// True for a blank: ' ' and the characters 0x09-0x0D.
bool assets_blank(char c);

// Moves *cursor past blanks to the next token and gives its start and
// length; false when the text (ending at NUL) holds no further token.
bool assets_next_token(const char** cursor, const char** start, size_t* length);

// Hexadecimal: unsigned base 16, an optional "0x" prefix, using up the whole
// token. False for anything else, or a value above 0xFFFFFFFF.
bool assets_hex_number(const char* token, size_t length, uint32_t* value);

// Decimal: signed base 10 (optional sign), using up the whole token. False
// for anything else, or a value outside the 64-bit range.
bool assets_decimal_number(const char* token, size_t length, int64_t* value);

// A file name taken from a list file must stay inside the assets folder:
// null when NAME is neither absolute (a leading "/" or "\", or a drive
// letter) nor holds a ".." component; else the loader's error is set to
// "LIST, line N: the file name NAME leaves the assets folder" and the
// result is the error text.
const char* assets_check_file_name(const char* list, size_t line, const char* name, size_t name_length);

// --- The loader ----------------------------------------------------------

// Reads the whole folder into the target: none, or the error text.
const char* assets_load_folder(const char* folder, const AssetsTarget* target);

// Reads FOLDER/NAME/layout.txt (NAME "data" or "sound_data"): 1/0.
int assets_load_layout(const char* folder, const char* name, FolderLayout* layout);
void folder_layout_free(FolderLayout* layout);
// The item with that name, or null (uses the name index).
LayoutItem* folder_layout_find(const FolderLayout* layout, const char* name, size_t name_length);

// A growable byte buffer that a section's lines fill.
struct SectionBytes {
    uint8_t* bytes;
    size_t count;
    size_t capacity;
};

// Reads a section's line and appends its bytes: 1, or 0 with the error set.
typedef int (*AssetsLineReader)(void* context, SectionBytes* bytes, const char* line, const char* context_text);
// Ends a section (item null for a name that no item has): 1 or 0.
typedef int (*AssetsSectionEnd)(void* context, const char* path, LayoutItem* item, const SectionBytes* bytes);

// Reads every section file that the layout names: 1/0.
int assets_load_sections(const char* folder, const char* name, FolderLayout* layout, void* context,
                         AssetsLineReader line_reader, AssetsSectionEnd section_end);

// Reads FOLDER/data/structures.txt: 1/0.
int assets_load_structures(const char* folder, RecordStructures* structures);
void record_structures_free(RecordStructures* structures);
// The structure with that name (in file order), or null.
const RecordStructure* record_structure_find(const RecordStructures* structures, const char* name,
                                             size_t name_length);

// Reads FOLDER/eeprom.txt into the eeprom region: 1/0.
int assets_load_eeprom(const char* folder, const AssetsTarget* target);

// The sound data's line reader and section end.
int sound_data_line(void* context, SectionBytes* bytes, const char* line, const char* context_text);
int sound_data_section_end(void* context, const char* path, LayoutItem* item, const SectionBytes* bytes);
