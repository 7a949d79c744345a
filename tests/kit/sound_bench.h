// A bench for testing the translated sound program: a sound-ROM image by
// Z80 address and bank, the program's tables loaded through the real
// sound_reset, a small samples region, requests through the real main bus,
// runs counted in driver ticks, the chip writes with their cycles, and the
// channel records' fields by name.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sound/sound_ram_map.h"

// A fresh board (polling on) and sound image: the fixed ROM 0000-7FFF given
// as zeros, every effect handler 0C39 (idle) with priority 0, the music
// command table as the music conversion writes its commands (the handlers
// by opcode; 0000 for E8-EC and F8-FD), all note lengths 0, the samples
// region zero. Banked ROM is not given until placed. Place bytes, then
// sound_bench_start.
void sound_bench_reset();

// Places bytes at a Z80 address: 0000-7FFF (bank ignored) or 8000-BFFF in
// bank 2-7.
void sound_place(uint8_t bank, uint16_t address, const std::vector<uint8_t>& bytes);
void sound_place_word(uint8_t bank, uint16_t address, uint16_t word);

// Table entries, placed at their tables' offsets.
// The handler and priority of code c: 0x01-0x38 and 0x40-0x7F effects,
// 0x3C-0x3F channel-7 effects.
void sound_bench_effect(uint8_t code, uint16_t handler, uint8_t priority);
// Effect p of the second set (code 0x3F with parameter p).
void sound_bench_second_set_effect(uint8_t p, uint16_t handler, uint8_t priority);
void sound_bench_note_length(uint8_t index, uint16_t value);
void sound_bench_music_command(uint8_t byte, uint16_t handler);
// A song: its bank, its header at `header` (in the bank when 8000-BFFF) and
// the twelve stream addresses.
void sound_bench_song(uint8_t song, uint8_t bank, uint16_t header, const std::array<uint16_t, 12>& streams);
// The remaining tables by name: bytes at an index of the table.
void sound_bench_table_bytes(const char* table, uint32_t index, const std::vector<uint8_t>& bytes);

// sound_reset (the tables load through the image's hook) and
// attach_sound_board; starts watching the sound bus's writes.
void sound_bench_start();
// Runs the sound program's reset (the boot and the driver setup) now.
void sound_bench_boot();
// sound_bench_start, then the driver setup without the boot's delays; the
// writes so far are cleared.
void sound_bench_start_set_up();
// The FM tables as the channel tests want them: the carriers of the eight
// algorithms (C2; C2; C2; C2; C1, C2; M2, C1, C2 twice; all four) and key
// code i for note code i, so that a sent pitch word reads back from the
// chip's registers.
void sound_bench_plain_fm_tables();

// A request through the main bus: code to 0x1FC6, parameter to 0x1FC7, a
// read of 0x1FC4.
void sound_bench_request(uint8_t code, uint8_t parameter);
// Runs driver passes until n more driver ticks have passed (each tick ends
// with its pass); the main clock follows the sound clock.
void run_driver_ticks(uint32_t n);
// Runs until the sound clock has passed `cycles` more sound cycles.
void run_sound_cycles(uint64_t cycles);

// The sound bus's writes since the last clear, with the cycle each landed on.
struct SoundBusWrite {
    uint16_t address;
    uint8_t value;
    uint64_t cycle;
};
extern std::vector<SoundBusWrite> sound_writes;
void clear_sound_writes();
// FM register writes (the latched register with each data write).
struct FmRegisterWrite {
    uint8_t reg;
    uint8_t value;
    uint64_t cycle;
};
std::vector<FmRegisterWrite> fm_register_writes();
// The writes to one sound-bus address.
std::vector<uint8_t> sound_writes_to(uint16_t address);

// Channel records and driver variables, straight from sound RAM.
uint16_t channel_record(int k);
uint8_t channel_field(int k, uint8_t field);
uint16_t channel_field_word(int k, uint8_t field);
void set_channel_field(int k, uint8_t field, uint8_t value);
void set_channel_field_word(int k, uint8_t field, uint16_t value);
uint8_t sound_variable(uint16_t address);
void set_sound_variable(uint16_t address, uint8_t value);
uint8_t driver_tick_count();
