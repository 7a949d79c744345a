// The line language of the program's section files: each line turns
// readable values (numbers, sprite pieces, animation frames, records,
// colours, texts and references to other data) into the big-endian bytes
// that the 6809 program reads, appended to the section's buffer.
//
// A reference is a place: four hexadecimal digits (a CPU address as it
// stands), NAME or NAME+OFFSET (a named data item), or code_OFFSET (an
// offset in the program region), made into the 16-bit CPU address that the
// game stores: offsets below 0x78000 become 0x6000 + (offset & 0x1FFF) in
// the banked window, later ones offset - 0x70000 in the fixed ROM.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/assets/assets_folder.h"
#include "runtime/board/assets_regions.h"

struct DataLineContext {
    const FolderLayout* layout;            // names of places
    const RecordStructures* structures;    // "record" lines
    const AssetsTarget* target;            // where sections are stored
};

// Appends the low count bytes of value (at most 8), high byte first: 1, or
// 0 with "no memory for the data".
int section_bytes_append(SectionBytes* bytes, uint64_t value, size_t count);
void section_bytes_free(SectionBytes* bytes);

// Reads one line and appends its bytes: 1, or 0 with the error text set. An
// empty line appends nothing. context is a DataLineContext.
int assets_data_line(void* context, SectionBytes* bytes, const char* line, const char* context_text);

// A place: 1 and its 16-bit address, or 0 with the error text set.
int assets_place(const DataLineContext* context, const char* token, size_t length, const char* context_text,
                 uint16_t* address);

// A place appended as 2 bytes: 1 or 0.
int data_ref(const DataLineContext* context, SectionBytes* bytes, const char* token, size_t length,
             const char* context_text);

// The program data's section end: checks the section's size against its
// item and stores it as a program piece. context is a DataLineContext.
int data_section_end(void* context, const char* path, LayoutItem* item, const SectionBytes* bytes);
