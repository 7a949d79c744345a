/*
 * Builds a sound-ROM image, runs the sound program on it and records what it writes to its bus.
 * The placing functions turn a table name or a banked address into an image offset and patch bytes
 * there, so they belong between the reset, which clears the image, and the start, which loads the
 * tables from it. Requests then go in over the main bus, and the run functions move the clocks one
 * driver pass at a time. Meanwhile the write watch appends to one shared list, which the readers
 * at the end filter; channel fields and variables are read from sound RAM directly.
 */
#include "tests/kit/sound_bench.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/program_tables.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "sound/sound_program.h"
#include "tests/kit/program_image.h"

// Grows only while watch_write is installed, in the order the writes happen, until something
// clears it.
std::vector<SoundBusWrite> sound_writes;

namespace {

void watch_write(uint16_t address, uint8_t value, uint64_t cycle)
{
    sound_writes.push_back({address, value, cycle});
}

// The image holds the banks end to end, 0x4000 bytes each, while every bank shows at 0x8000. Bank
// 3 at 0x8000 gives 0xC000 + 0x8000 = 0x14000. A bank or address outside the accepted ranges
// aborts.
uint32_t sound_offset(uint8_t bank, uint16_t address)
{
    if (address < 0x8000) return address;
    if (bank < 2 || bank > 7 || address >= 0xC000) std::abort();
    return bank * 0x4000u + address;
}

// An unknown name aborts, so a misspelt table cannot turn into a write at some other offset.
uint32_t table_offset(const char* name)
{
    for (size_t i = 0; i < sound_program_table_count; ++i)
        if (std::strcmp(sound_program_table_catalogue[i].name, name) == 0) return sound_program_table_catalogue[i].offset;
    std::abort();
}

void place_at(uint32_t offset, const std::vector<uint8_t>& bytes)
{
    if (!region_image_place(&sound_image, offset, bytes.data(), bytes.size())) std::abort();
}

void place_table_word(const char* table, uint32_t index, uint16_t word)
{
    // Words are stored low byte first, as the Z80 reads them: 0x46A6 becomes A6 46.
    place_at(table_offset(table) + 2 * index, {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)});
}

void place_table_byte(const char* table, uint32_t index, uint8_t byte)
{
    place_at(table_offset(table) + index, {byte});
}

// The music conversion's opcodes and the handlers they select.
const uint16_t converter_command_handlers[32] = {
    0x46A6, 0x46D2, 0x46DB, 0x471E, 0x472E, 0x4737, 0x4767, 0x4770,   // E0-E7
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x47B8, 0x47D3, 0x47DC,   // E8-EF
    0x47EC, 0x47FC, 0x4818, 0x482D, 0x4842, 0x4857, 0x486C, 0x488E,   // F0-F7
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x48B6, 0x48C9,   // F8-FF
};

}  // namespace

void sound_bench_reset()
{
    board_reset();
    board.polling_advances_time = 1;
    region_image_clear(&sound_image);
    std::vector<uint8_t> zeros(0x8000, 0);
    // The zero fill must come before the entries below, or it would wipe those it covers. It also
    // leaves the priorities at 0.
    place_at(0, zeros);
    for (uint32_t c = 0; c < 0x38; ++c) {
        place_table_word("effect_handlers", c, sound_step::idle);
    }
    for (uint32_t c = 0; c < 0x40; ++c) {
        place_table_word("unused_effect_handlers_by_sound", c, sound_step::idle);
        place_table_word("effect_handlers_2", c, sound_step::idle);
    }
    for (uint32_t c = 0; c < 0x80; ++c) place_table_word("effect_handlers_40_by_sound", c, sound_step::idle);
    for (int b = 0; b < 32; ++b) sound_bench_music_command(static_cast<uint8_t>(0xE0 + b), converter_command_handlers[b]);
    std::memset(samples_region, 0, samples_region_size);
    // The tables are loaded through this hook, so it must be in place before sound_bench_start.
    sound_rom_hook = sound_image_byte;
    sound_write_watch = nullptr;
    sound_writes.clear();
}

void sound_place(uint8_t bank, uint16_t address, const std::vector<uint8_t>& bytes)
{
    place_at(sound_offset(bank, address), bytes);
}

void sound_place_word(uint8_t bank, uint16_t address, uint16_t word)
{
    sound_place(bank, address, {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)});
}

// The first table starts at code 1, so code 0x01 uses entry 0. The by_sound tables are indexed by
// the whole code, so 0x40 uses entry 0x40, not 0. Codes outside the three ranges abort.
void sound_bench_effect(uint8_t code, uint16_t handler, uint8_t priority)
{
    if (code >= 0x01 && code <= 0x38) {
        place_table_word("effect_handlers", code - 1u, handler);
        place_table_byte("effect_priorities", code - 1u, priority);
    } else if (code >= 0x3C && code <= 0x3F) {
        place_table_word("unused_effect_handlers_by_sound", code, handler);
        place_table_byte("unused_effect_priorities_by_sound", code, priority);
    } else if (code >= 0x40 && code <= 0x7F) {
        place_table_word("effect_handlers_40_by_sound", code, handler);
        place_table_byte("effect_priorities_40_by_sound", code, priority);
    } else {
        std::abort();
    }
}

void sound_bench_second_set_effect(uint8_t p, uint16_t handler, uint8_t priority)
{
    place_table_word("effect_handlers_2", p, handler);
    place_table_byte("effect_priorities_2", p, priority);
}

void sound_bench_note_length(uint8_t index, uint16_t value)
{
    place_table_word("note_lengths", index, value);
}

// The table is indexed by the whole command byte: 0xE0 lands 0x1C0 bytes past its start.
void sound_bench_music_command(uint8_t byte, uint16_t handler)
{
    sound_place_word(0, static_cast<uint16_t>(sound_rom::music_command_handlers + 2 * byte), handler);
}

// The pointer table sits in the fixed ROM, two bytes a song. The header is twelve words, one
// stream address each, so it fills 24 bytes at `header`.
void sound_bench_song(uint8_t song, uint8_t bank, uint16_t header, const std::array<uint16_t, 12>& streams)
{
    place_table_byte("song_banks_by_sound", song, bank);
    sound_place_word(0, static_cast<uint16_t>(sound_rom::song_header_pointers + 2 * song), header);
    for (int k = 0; k < 12; ++k) sound_place_word(bank, static_cast<uint16_t>(header + 2 * k), streams[k]);
}

void sound_bench_table_bytes(const char* table, uint32_t index, const std::vector<uint8_t>& bytes)
{
    place_at(table_offset(table) + index, bytes);
}

void sound_bench_start()
{
    if (const char* error = sound_reset()) {
        (void)error;
        std::abort();
    }
    attach_sound_board();
    // Drops anything recorded during the reset and attach; the watch goes on last, so the list
    // starts with the run itself.
    sound_writes.clear();
    sound_write_watch = watch_write;
}

void sound_bench_boot()
{
    sound_run_to(board.main_cycle_time);
}

void sound_bench_start_set_up()
{
    sound_bench_start();
    // Marks the boot as done, since the driver setup is called directly on the next line.
    sound_booted = 1;
    sound_driver_init();
    sound_writes.clear();
}

void sound_bench_plain_fm_tables()
{
    // Bit 7 M1, 6 M2, 5 C1, 4 C2.
    sound_bench_table_bytes("carrier_masks", 0, {0x10, 0x10, 0x10, 0x10, 0x30, 0x70, 0x70, 0xF0});
    std::vector<uint8_t> codes(96);
    for (int i = 0; i < 96; ++i) codes[i] = static_cast<uint8_t>(i);
    sound_bench_table_bytes("note_codes", 0, codes);
}

void sound_bench_request(uint8_t code, uint8_t parameter)
{
    board_write(0x1FC6, code);
    board_write(0x1FC7, parameter);
    // The read comes last, once both the code and the parameter are written.
    board_read(0x1FC4);
}

// The main clock just past the sound clock: the next catch-up runs one pass.
static void run_one_pass()
{
    // The main time is worked out afresh from the sound clock before each pass, so any value set
    // by the caller is overwritten.
    board.main_cycle_time = sound_cycle_to_main_time(sound_cycle) + 1;
    sound_catch_up();
}

void run_driver_ticks(uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        // The count is one byte and is tested for change, not for order, so the step from 255 to 0
        // counts as a tick. The inner loop ends only when the count moves, so the driver must be
        // running.
        uint8_t tick = driver_tick_count();
        while (driver_tick_count() == tick) run_one_pass();
    }
}

void run_sound_cycles(uint64_t cycles)
{
    // Passes run whole, so the clock may end beyond this target.
    uint64_t until = sound_cycle + cycles;
    while (sound_cycle < until) run_one_pass();
}

void clear_sound_writes()
{
    sound_writes.clear();
}

std::vector<FmRegisterWrite> fm_register_writes()
{
    std::vector<FmRegisterWrite> out;
    // Writing 0xF800 selects a register and writing 0xF801 sends its data: 08 then 78 gives
    // register 08, value 78. If the list was cleared between the two, the data is reported under
    // register 0, so clear only between complete pairs.
    uint8_t latched = 0;
    for (const SoundBusWrite& w : sound_writes) {
        if (w.address == 0xF800) latched = w.value;
        if (w.address == 0xF801) out.push_back({latched, w.value, w.cycle});
    }
    return out;
}

std::vector<uint8_t> sound_writes_to(uint16_t address)
{
    std::vector<uint8_t> out;
    for (const SoundBusWrite& w : sound_writes)
        if (w.address == address) out.push_back(w.value);
    return out;
}

uint16_t channel_record(int k)
{
    return sound_channel_record(k);
}

uint8_t channel_field(int k, uint8_t field)
{
    // Records are given as Z80 addresses, and sound RAM starts at 0xF000, which is taken off to
    // index the array.
    return sound_board_block.ram[channel_record(k) + field - 0xF000];
}

uint16_t channel_field_word(int k, uint8_t field)
{
    // Low byte first, from two neighbouring fields: 34 then 12 reads as 0x1234.
    return static_cast<uint16_t>(channel_field(k, field) | channel_field(k, static_cast<uint8_t>(field + 1)) << 8);
}

void set_channel_field(int k, uint8_t field, uint8_t value)
{
    sound_board_block.ram[channel_record(k) + field - 0xF000] = value;
}

void set_channel_field_word(int k, uint8_t field, uint16_t value)
{
    set_channel_field(k, field, static_cast<uint8_t>(value));
    set_channel_field(k, static_cast<uint8_t>(field + 1), static_cast<uint8_t>(value >> 8));
}

uint8_t sound_variable(uint16_t address)
{
    return sound_board_block.ram[address - 0xF000];
}

void set_sound_variable(uint16_t address, uint8_t value)
{
    // The address is not checked, so it must lie within sound RAM, from 0xF000 up.
    sound_board_block.ram[address - 0xF000] = value;
}

uint8_t driver_tick_count()
{
    return sound_variable(sound_address::driver_tick);
}
