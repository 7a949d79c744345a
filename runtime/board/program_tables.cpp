// Loading the program's named data tables out of the program region, and
// the sound program's tables out of the sound region.
#include "runtime/board/program_tables.h"

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/runtime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static void* allocate_zeroed(size_t size)
{
    return std::calloc(1, size);
}

void* (*program_table_allocate)(size_t size) = allocate_zeroed;

// The copy that each catalogue entry's global points into.
static ProgramTableCopy loaded_tables[290];
static uint8_t* loaded_sound_tables[13];

static_assert(sizeof(loaded_tables) / sizeof(loaded_tables[0]) == 290);
static_assert(sizeof(loaded_sound_tables) / sizeof(loaded_sound_tables[0]) == 13);

constexpr uint32_t bank_size = 0x2000;
constexpr uint32_t fixed_rom_start = 0x78000;
constexpr uint32_t program_end = 0x80000;
constexpr uint32_t most_bytes_before = 128;

// Error texts are at most 160 characters.
static char program_table_error[161];

static const char* table_error(const char* format, const char* name)
{
    std::snprintf(program_table_error, sizeof program_table_error, format, name ? name : "");
    return program_table_error;
}

static const uint8_t* program_byte(RomByteHook hook, uint32_t offset)
{
    return hook ? hook(offset) : nullptr;
}

// Reverses each whole element of `width` bytes of the first `length` bytes;
// a partial element at the end stays as it is.
static void reverse_elements(uint8_t* bytes, uint32_t length, uint32_t width)
{
    if (width < 2) return;
    for (uint32_t start = 0; start + width <= length; start += width) {
        uint8_t* low = bytes + start;
        uint8_t* high = bytes + start + width - 1;
        while (low < high) {
            uint8_t byte = *low;
            *low++ = *high;
            *high-- = byte;
        }
    }
}

// copy_program_table with the bytes found by `run_at`: the count of bytes
// that lie one after another from a program-region offset (at least the
// byte there, none when it is missing), and where they are.
template <typename RunAt>
static const char* copy_table_through(const ProgramTable* table, RunAt run_at, ProgramTableCopy* copy)
{
    *copy = {nullptr, 0, 0};
    const uint32_t offset = table->offset;
    const uint32_t width = table->element_width ? table->element_width : 1;

    // The table's bank: an 8 KiB bank of the window, or the whole fixed ROM.
    uint32_t start_limit, end_limit;
    if (offset < fixed_rom_start) {
        start_limit = offset & ~(bank_size - 1);
        end_limit = start_limit + bank_size;
    } else {
        start_limit = fixed_rom_start;
        end_limit = program_end;
    }
    if (offset >= end_limit) return table_error("the program's table %s is in no asset", table->name);

    const uint8_t* bytes;
    uint32_t from = 0;
    for (uint32_t run; offset + from < end_limit && (run = run_at(offset + from, &bytes)) > 0;)
        from += std::min(run, end_limit - offset - from);
    if (from == 0) return table_error("the program's table %s is in no asset", table->name);

    uint32_t before = 0;
    while (before < most_bytes_before && offset - before > start_limit && run_at(offset - before - 1, &bytes) > 0)
        ++before;
    before -= before % width;

    const uint32_t length = before + from;
    uint8_t* buffer = static_cast<uint8_t*>(program_table_allocate(size_t(length) + 4));
    if (!buffer) return table_error("no memory for the program's table %s", table->name);
    std::memset(buffer, 0, size_t(length) + 4);
    // Every byte of the span is there: the runs are copied whole.
    for (uint32_t i = 0; i < length;) {
        const uint32_t run = std::min(run_at(offset - before + i, &bytes), length - i);
        std::memcpy(buffer + i, bytes, run);
        i += run;
    }
    reverse_elements(buffer, length, width);

    *copy = {buffer, before, from};
    return nullptr;
}

// A byte lookup as runs of one byte.
template <typename ByteAt>
static auto single_bytes(ByteAt byte_at)
{
    return [byte_at](uint32_t offset, const uint8_t** bytes) -> uint32_t {
        *bytes = byte_at(offset);
        return *bytes ? 1 : 0;
    };
}

const char* copy_program_table(const ProgramTable* table, RomByteHook hook, ProgramTableCopy* copy)
{
    if (hook == program_piece_byte) return copy_table_through(table, program_piece_run, copy);
    return copy_table_through(table, single_bytes([hook](uint32_t offset) { return program_byte(hook, offset); }), copy);
}

namespace {

// The program region as the bus's own lookup gives it, taken one bank at a
// time as the tables reach it: the tables of a bank share its bytes, so each
// byte is looked up once, not once for every table that may reach it.
struct ProgramImage {
    uint8_t* bytes;
    uint8_t* filled;
    uint8_t taken[program_end / bank_size];
};
ProgramImage program_image;

inline const uint8_t* imaged_program_byte(uint32_t offset)
{
    if (offset >= program_end) return board_rom_byte(offset);
    const uint32_t bank = offset / bank_size;
    if (!program_image.taken[bank]) {
        for (uint32_t at = bank * bank_size; at < (bank + 1) * bank_size; ++at) {
            const uint8_t* byte = board_rom_byte(at);
            program_image.filled[at] = byte ? 1 : 0;
            program_image.bytes[at] = byte ? *byte : 0;
        }
        program_image.taken[bank] = 1;
    }
    return program_image.filled[offset] ? &program_image.bytes[offset] : nullptr;
}

}  // namespace

static const char* load_program_tables_through(bool pieced, bool imaged)
{
    for (size_t i = 0; i < program_table_count; ++i) {
        if (!program_table_catalogue[i].name) continue;
        const ProgramTable& table = program_table_catalogue[i];
        ProgramTableCopy copy;
        const char* error = pieced ? copy_table_through(&table, program_piece_run, &copy)
                            : imaged ? copy_table_through(&table, single_bytes(imaged_program_byte), &copy)
                                     : copy_program_table(&table, board_rom_byte, &copy);
        if (error) return error;
        std::free(loaded_tables[i].buffer);
        loaded_tables[i] = copy;
        *table.target = {copy.buffer + copy.bytes_before, copy.bytes_before, copy.bytes_from + 4, table.name};
    }
    return nullptr;
}

const char* load_program_tables()
{
    // The bus's own lookup: through the ROM hook, or the region itself
    // when no hook is set. The loaded pieces are read a piece at a time;
    // any other lookup through the image when it can be had.
    if (board.rom_byte_hook == program_piece_byte) return load_program_tables_through(true, false);
    program_image = {};
    program_image.bytes = static_cast<uint8_t*>(std::malloc(program_end));
    program_image.filled = static_cast<uint8_t*>(std::malloc(program_end));
    const bool imaged = program_image.bytes && program_image.filled;
    const char* error = load_program_tables_through(false, imaged);
    std::free(program_image.bytes);
    std::free(program_image.filled);
    program_image = {};
    return error;
}

void stop_table_read(const LoadedTable& table, int64_t at, uint32_t width)
{
    // Where the read would have been in its region, when the table is one
    // of the catalogues'.
    int64_t offset = 0;
    bool sound_table = false;
    for (size_t i = 0; i < program_table_count; ++i) {
        if (program_table_catalogue[i].target == &table) offset = program_table_catalogue[i].offset;
    }
    for (size_t i = 0; i < sound_program_table_count; ++i) {
        if (sound_program_table_catalogue[i].target == &table) {
            offset = sound_program_table_catalogue[i].offset;
            sound_table = true;
        }
    }
    const int64_t element = width ? (at >= 0 ? at / width : -((-at + width - 1) / width)) : at;
    static char text[200];
    std::snprintf(text, sizeof text, "its table %s at element %lld of width %u, outside its copy (bytes -%u to %lld)",
                  table.name ? table.name : "?", static_cast<long long>(element), width, table.bytes_before,
                  static_cast<long long>(table.bytes_from) - 1);
    const uint32_t address = static_cast<uint32_t>((offset + at) & 0xFFFFFF);
    if (sound_table) {
        stop_run(3, "The sound program stopped: it read %s, at %05X (frame %llu)\n", text, address,
                 static_cast<unsigned long long>(board.board_frame));
    }
    static char program_text[256];
    std::snprintf(program_text, sizeof program_text, "the program read %s, at", text);
    stop_program(program_text, address);
}

bool program_table_extent(size_t index, uint32_t* bytes_before, uint32_t* bytes_from)
{
    if (index >= program_table_count || !loaded_tables[index].buffer) return false;
    if (bytes_before) *bytes_before = loaded_tables[index].bytes_before;
    if (bytes_from) *bytes_from = loaded_tables[index].bytes_from;
    return true;
}

// The sound program's tables.

constexpr uint32_t sound_fixed_size = 0x8000;
constexpr uint32_t sound_banks_start = 0x10000;
constexpr uint32_t sound_page_size = 0x4000;
constexpr uint32_t sound_region_end = 0x28000;
constexpr uint32_t sound_first_byte_reach = 256;

static const char* load_sound_table(size_t index, RomByteHook hook, const uint8_t* sound_region)
{
    const SoundProgramTable& table = sound_program_table_catalogue[index];
    const uint32_t offset = table.offset;

    // The span: the fixed part ends at 0x8000, a banked table at its page's
    // end; 0x8000-0xFFFF of the region is never ROM.
    uint32_t end;
    if (offset < sound_fixed_size)
        end = sound_fixed_size;
    else if (offset >= sound_banks_start && offset < sound_region_end)
        end = ((offset - sound_banks_start) & ~(sound_page_size - 1)) + sound_banks_start + sound_page_size;
    else
        return "a sound table is in no asset";

    if (!hook) {
        if (!sound_region) return "a sound table is in no asset";
        std::free(loaded_sound_tables[index]);
        loaded_sound_tables[index] = nullptr;
        *table.target = {sound_region + offset, 0, end - offset, table.name};
        return nullptr;
    }

    bool found = false;
    for (uint32_t a = offset; a < end && a - offset <= sound_first_byte_reach; ++a) {
        if (hook(a)) {
            found = true;
            break;
        }
    }
    if (!found) return "a sound table is in no asset";

    const uint32_t length = end - offset;
    uint8_t* buffer = static_cast<uint8_t*>(program_table_allocate(size_t(length) + 4));
    if (!buffer) return "no memory for the sound program's tables";
    std::memset(buffer, 0, size_t(length) + 4);
    for (uint32_t i = 0; i < length; ++i) {
        if (const uint8_t* byte = hook(offset + i)) buffer[i] = *byte;
    }

    std::free(loaded_sound_tables[index]);
    loaded_sound_tables[index] = buffer;
    *table.target = {buffer, 0, length + 4, table.name};
    return nullptr;
}

const char* load_sound_tables(RomByteHook hook, const uint8_t* sound_region)
{
    for (size_t i = 0; i < sound_program_table_count; ++i) {
        if (const char* error = load_sound_table(i, hook, sound_region)) return error;
    }
    return nullptr;
}
