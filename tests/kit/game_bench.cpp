/*
 * Prepares a board and program image for a routine under test, then reads back what the routine
 * did. A test resets the bench first, places its bytes, loads the tables if it needs them and runs
 * the routine. The bus hook appends to one shared list, which the write queries search in order;
 * other helpers read RAM, the palette and the game's queues directly.
 */
#include "tests/kit/game_bench.h"

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/program_tables.h"
#include "runtime/board/runtime.h"
#include "tests/kit/program_image.h"

std::vector<BusWrite> recorded_writes;

static void record_write(uint16_t address, uint8_t byte)
{
    recorded_writes.push_back({address, byte});
}

void game_bench_reset()
{
    board_reset();
    board.polling_advances_time = 1;
    region_image_clear(&program_image);
    std::vector<uint8_t> zeros(program_image.size, 0);
    // The zeros are placed like any other bytes, so the whole image counts as given and a test
    // places only the bytes it needs.
    region_image_place(&program_image, 0, zeros.data(), zeros.size());
    program_image_install();
    board.bus_write_hook = record_write;
    recorded_writes.clear();
    cpu_cc = 0;
    pointer_register = 0;
}

void place_banked_bytes(uint8_t bank, uint16_t address, const std::vector<uint8_t>& bytes)
{
    program_image_place_banked(bank, address, bytes.data(), bytes.size());
}

void place_fixed_bytes(uint16_t address, const std::vector<uint8_t>& bytes)
{
    program_image_place_fixed(address, bytes.data(), bytes.size());
}

void place_banked(uint8_t bank, uint16_t address, std::initializer_list<uint8_t> bytes)
{
    place_banked_bytes(bank, address, std::vector<uint8_t>(bytes));
}

void place_fixed(uint16_t address, std::initializer_list<uint8_t> bytes)
{
    place_fixed_bytes(address, std::vector<uint8_t>(bytes));
}

void game_bench_load_tables()
{
    if (const char* error = load_program_tables()) stop_run(1, "the test's tables do not load: %s\n", error);
    // Set only after the load, so that the flag stands for tables that are really there.
    program_tables_loaded = 1;
}

void set_ram_bytes(uint16_t address, std::initializer_list<uint8_t> bytes)
{
    for (uint8_t byte : bytes) ram_byte(address++) = byte;
}

std::vector<uint8_t> ram_bytes(uint16_t address, uint32_t count)
{
    std::vector<uint8_t> bytes;
    for (uint32_t i = 0; i < count; ++i) bytes.push_back(ram_byte(static_cast<uint16_t>(address + i)));
    return bytes;
}

void clear_recorded_writes()
{
    recorded_writes.clear();
}

std::vector<uint8_t> writes_to(uint16_t address)
{
    std::vector<uint8_t> bytes;
    for (const BusWrite& write : recorded_writes)
        if (write.address == address) bytes.push_back(write.byte);
    return bytes;
}

std::vector<BusWrite> writes_between(uint16_t first, uint16_t last)
{
    std::vector<BusWrite> writes;
    for (const BusWrite& write : recorded_writes)
        if (write.address >= first && write.address <= last) writes.push_back(write);
    return writes;
}

// The two writes must be neighbours in the list: 0x12 to 0x1FC6 and then 0x34 to 0x1FC7 give
// 0x1234, while a write to another address between them hides the pair.
std::vector<uint16_t> sound_latch_pairs()
{
    std::vector<uint16_t> pairs;
    for (size_t i = 0; i + 1 < recorded_writes.size(); ++i)
        if (recorded_writes[i].address == 0x1FC6 && recorded_writes[i + 1].address == 0x1FC7)
            pairs.push_back(static_cast<uint16_t>(recorded_writes[i].byte << 8 | recorded_writes[i + 1].byte));
    return pairs;
}

std::vector<uint16_t> queued_sounds()
{
    std::vector<uint16_t> sounds;
    // Each slot is one word, and the write pointer names the slot after the last request, so a
    // pointer at the first slot means an empty queue.
    for (uint16_t at = ram::sound_queue_first_slot; at < ram_word(ram::sound_queue_write); at = static_cast<uint16_t>(at + 2))
        sounds.push_back(ram_word(at));
    return sounds;
}

std::vector<uint16_t> palette_requests()
{
    std::vector<uint16_t> made;
    // Slots are 8 bytes apart, which allows at most 64. A zero first byte marks a free slot and
    // ends the scan, so a request beyond a gap is not listed.
    for (uint16_t slot = 0x3C00; slot < 0x3E00 && board_read(slot) != 0; slot = static_cast<uint16_t>(slot + 8))
        made.push_back(board_read_word(static_cast<uint16_t>(slot + 1)));
    return made;
}

std::vector<uint16_t> take_queued_sounds()
{
    std::vector<uint16_t> sounds = queued_sounds();
    // Only the pointer moves back; the old words stay in RAM until they are overwritten.
    set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
    return sounds;
}

uint16_t palette_word(uint16_t palette_address)
{
    // The mask turns a CPU address into a palette RAM index: 0x1002 reads bytes 2 and 3, high byte
    // first.
    return static_cast<uint16_t>(board.palette_ram[palette_address & 0xFFF] << 8 |
                                 board.palette_ram[(palette_address + 1) & 0xFFF]);
}

std::vector<uint8_t> take_ram()
{
    return ram_bytes(0x4000, 0x2000);
}

std::vector<RamChange> ram_changes(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after)
{
    std::vector<RamChange> changes;
    // Index 0 stands for address 0x4000, so both snapshots must start there, as those of take_ram
    // do; a difference at index 0x815 is reported as 0x4815. Bytes past the shorter snapshot are
    // not compared.
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) changes.push_back({static_cast<uint16_t>(0x4000 + i), before[i], after[i]});
    return changes;
}

void step_frames(int count, const std::function<void()>& frame)
{
    for (int i = 0; i < count; ++i) {
        // Counted before the routine runs, so the routine sees the new frame's number; 0xFFFF
        // wraps to 0.
        set_ram_word(ram::frame_counter, static_cast<uint16_t>(ram_word(ram::frame_counter) + 1));
        frame();
        board_start_frame(false);
    }
}
