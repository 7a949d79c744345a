// Fuzz target of the program data's line language: every line of the input
// goes through the data-line reader (and the sound-data line reader) with a
// small fixed layout and two record structures. A line either appends its
// bytes or sets a message; nothing is read past the line.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "runtime/assets/assets_folder.h"
#include "runtime/assets/data_lines.h"

namespace {

LayoutItem fuzz_items[] = {
    {const_cast<char*>("banked"), 0x1A010, 4, const_cast<char*>("things"), false, nullptr, 0},
    {const_cast<char*>("far"), 0x7F000, 2, const_cast<char*>("things"), false, nullptr, 0},
    {const_cast<char*>("first"), 0x0, 1, const_cast<char*>("things"), false, nullptr, 0},
};
size_t fuzz_by_name[] = {0, 1, 2};
size_t fuzz_by_offset[] = {2, 0, 1};
const FolderLayout fuzz_layout = {fuzz_items, 3, 3, fuzz_by_name, fuzz_by_offset};

uint8_t enemy_fields[] = {field_s16, field_s8, field_u16, field_u8};
RecordStructure fuzz_records[] = {
    {const_cast<char*>("enemy"), enemy_fields, 4},
    {const_cast<char*>("empty"), nullptr, 0},
};
const RecordStructures fuzz_structures = {fuzz_records, 2, 2};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The text as the loader holds it: a copy that ends in NUL.
    char* text = static_cast<char*>(std::malloc(size + 1));
    if (!text) return 0;
    if (size) std::memcpy(text, data, size);
    text[size] = '\0';

    DataLineContext context{&fuzz_layout, &fuzz_structures, nullptr};
    SectionBytes bytes{};
    char* line = text;
    char* end = text + size;
    while (line <= end) {
        char* stop = line;
        while (stop < end && *stop != '\n' && *stop != '\0') ++stop;
        *stop = '\0';
        const size_t before = bytes.count;
        assets_error_buffer[0] = '\0';
        const int ok = assets_data_line(&context, &bytes, line, "data/fuzz.txt [fuzz]");
        if (ok != 0 && ok != 1) std::abort();
        if (!ok && assets_error_buffer[0] == '\0') std::abort();
        if (bytes.count < before || bytes.count > bytes.capacity) std::abort();
        assets_error_buffer[0] = '\0';
        if (!sound_data_line(nullptr, &bytes, line, "sound_data/fuzz.txt [fuzz]") && assets_error_buffer[0] == '\0')
            std::abort();
        // A section's buffer stays small: start again once it has grown.
        if (bytes.count > 65536) bytes.count = 0;
        line = stop + 1;
    }
    section_bytes_free(&bytes);
    std::free(text);
    return 0;
}
