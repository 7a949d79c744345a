// A bench for testing translated game routines: a stand-in program image
// whose tables load through the real loader, RAM fixtures by CPU address,
// a recorder of bus writes (sound latches, ports, palette), a frame stepper
// and RAM snapshots to compare before and after a routine.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

// A fresh board (reset, polling on), an empty program image with every byte
// given as 0, the image's ROM hook installed, the write recorder on and the
// condition codes as the running program has them (interrupts unmasked).
void game_bench_reset();

// Places bytes in the program image: at bank:address (0x6000-0x7FFF) or at
// a fixed-ROM address (0x8000-0xFFFF, bank ignored). Place before
// game_bench_load_tables for bytes that belong to named tables.
void place_banked(uint8_t bank, uint16_t address, std::initializer_list<uint8_t> bytes);
void place_fixed(uint16_t address, std::initializer_list<uint8_t> bytes);
void place_banked_bytes(uint8_t bank, uint16_t address, const std::vector<uint8_t>& bytes);
void place_fixed_bytes(uint16_t address, const std::vector<uint8_t>& bytes);

// Loads every program table from the image through the real loader.
void game_bench_load_tables();

// RAM fixtures by CPU address.
void set_ram_bytes(uint16_t address, std::initializer_list<uint8_t> bytes);
std::vector<uint8_t> ram_bytes(uint16_t address, uint32_t count);

// Every bus write since the last clear, in order.
struct BusWrite {
    uint16_t address;
    uint8_t byte;
};
extern std::vector<BusWrite> recorded_writes;
void clear_recorded_writes();
// The writes to one address, or to a range of addresses [first, last].
std::vector<uint8_t> writes_to(uint16_t address);
std::vector<BusWrite> writes_between(uint16_t first, uint16_t last);
// The sound requests that reached the latches: (code << 8) | parameter for
// each write of 0x1FC6 followed by a write of 0x1FC7.
std::vector<uint16_t> sound_latch_pairs();
// The sound requests in the game's queue (from its first slot up to the
// write pointer), in order; the take form also empties the queue.
std::vector<uint16_t> queued_sounds();
std::vector<uint16_t> take_queued_sounds();
// The palette effect requests made, from slot 0x3C00 up to the first free
// one: each one's word.
std::vector<uint16_t> palette_requests();

// A palette colour word as the game wrote it (big-endian, palette RAM).
uint16_t palette_word(uint16_t palette_address);

// Work-RAM snapshots: what changed between two of them, by CPU address.
struct RamChange {
    uint16_t address;
    uint8_t before;
    uint8_t after;
};
std::vector<uint8_t> take_ram();
std::vector<RamChange> ram_changes(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after);

// Runs n frames: each one counts the game's frame counter word (RAM 0x4815)
// up by one, runs `frame`, then starts the next board frame.
void step_frames(int count, const std::function<void()>& frame);
