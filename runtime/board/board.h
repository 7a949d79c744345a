// The arcade board around the translated main-CPU program: its whole state
// in one fixed block, the main CPU's memory bus, record windows over
// structures outside work RAM, the frame start, the reset and the
// board-state hash.
#pragma once

#include <cstddef>
#include <cstdint>

struct StateSerializer;

using BoardHook = void (*)();
using CycleTimeHook = uint64_t (*)();
using BusWriteHook = void (*)(uint16_t address, uint8_t byte);
using RomByteHook = const uint8_t* (*)(uint32_t offset);

// The serial EEPROM's protocol state (see eeprom.h).
struct EepromProtocol {
    uint8_t state;            // 0 idle, 1 selected, 2 command, 3 reading, 4 data, 5 done
    uint8_t select_line;
    uint8_t clock_line;
    uint8_t data_in_line;
    uint8_t write_protected;
    uint8_t command;          // 0 none, 1 read, 2 write, 3 EWDS, 4 EWEN, 5 ERAL
    uint8_t padding[2];
    uint32_t bit_count;
    uint32_t command_bits;
    uint32_t address;
    uint32_t data_bits;
    uint64_t select_time;
    uint64_t busy_until;
};
static_assert(sizeof(EepromProtocol) == 40);

// Indexes of the tile chip's registers.
enum TileChipRegister : int {
    tile_reg_bank_0 = 0,
    tile_reg_bank_1 = 1,
    tile_reg_bank_2 = 2,
    tile_reg_bank_3 = 3,
    tile_reg_upper_0 = 4,
    tile_reg_upper_1 = 5,
    tile_reg_upper_2 = 6,
    tile_reg_upper_3 = 7,
    tile_reg_readback_bank = 8,
    tile_reg_control = 9,        // bit 2: IRQ enable
    tile_reg_scroll_control = 10,
    tile_reg_attribute_mode = 11,
    tile_reg_flip = 12,          // bit 0 screen flip, bits 1-2 tile flip enable
    tile_reg_rom_readback = 13,
};

constexpr size_t board_ram_size = 0x2000;
constexpr size_t tile_ram_size = 0x6000;
constexpr size_t sprite_ram_size = 0x1000;

// The whole board: 51552 bytes, saved raw as the "board" state section.
struct BoardState {
    uint8_t board_ram[board_ram_size];      // work RAM 0x4000-0x5FFF, byte-reversed
    uint8_t extra_ram[0x1000];              // bus 0x3000-0x3FFF with video bank bit 1
    uint8_t palette_ram[0x1000];            // bus 0x0000-0x0FFF with video bank bit 0
    uint8_t tile_ram[tile_ram_size];        // the tile chip's RAM
    uint8_t tile_regs[14];
    uint8_t sprite_ram[sprite_ram_size];    // bus 0x2000-0x2FFF with video bank bit 1
    uint8_t sprite_list[sprite_ram_size];   // the sprite chip's copy, made at frame start
    uint8_t sprite_regs[8];                 // ports 1FA0-1FA7
    uint8_t sprite_rom_readback;            // port 1FC0 bit 5 clear
    uint8_t mixer_regs[16];                 // ports 1FB0-1FBF
    uint8_t rom_bank;                       // bank of 0x6000-0x7FFF
    uint8_t video_bank;                     // port 1FC2 bits 0-1
    uint8_t firq_enable;                    // port 1FC2 bit 2
    uint8_t irq_pending;
    uint8_t firq_pending;
    uint8_t coin_counter_latch;             // last byte written to 1FC0
    uint8_t control_latch;                  // last byte other than 0xFF written to 1FC2
    uint8_t padding_1[2];
    uint64_t firq_time;
    uint64_t sprite_copy_end_time;
    uint8_t polling_advances_time;
    uint8_t firq_deferred;
    uint8_t command_latches[2];             // main CPU -> sound program (1FC6, 1FC7)
    uint8_t reply_latches[2];               // sound program -> main CPU (1FC6, 1FC7)
    uint8_t padding_2[2];
    uint32_t sound_interrupt_count;         // reads of port 1FC4
    uint8_t reserved[2052];
    BoardHook sound_catch_up_hook;
    BoardHook sound_irq_hook;
    BoardHook unused_hooks[3];
    uint8_t eeprom[128];
    EepromProtocol eeprom_protocol;
    CycleTimeHook cycle_time_hook;
    BusWriteHook bus_write_hook;
    RomByteHook rom_byte_hook;
    uint32_t coin_counter_1;
    uint32_t coin_counter_2;
    uint32_t watchdog_count;                // reads of port 1FCA
    uint32_t rom_write_count;               // writes to 0x6000-0xFFFF
    uint8_t coin_port;                      // 1F80, coins 1-4 active low
    uint8_t test_port;                      // 1F81, bit 0 service switch (0 = on)
    uint8_t player_ports[4];                // 1F90-1F93, active low
    uint8_t padding_3[2];
    uint64_t main_cycle_time;               // cycles of the 3000000 Hz main clock
    uint64_t board_frame;                   // board frames since reset
};

static_assert(sizeof(void*) == 8, "the board block keeps 8-byte function slots");
static_assert(sizeof(BoardState) == 51552);
static_assert(offsetof(BoardState, extra_ram) == 0x2000);
static_assert(offsetof(BoardState, palette_ram) == 0x3000);
static_assert(offsetof(BoardState, tile_ram) == 0x4000);
static_assert(offsetof(BoardState, tile_regs) == 0xA000);
static_assert(offsetof(BoardState, sprite_ram) == 0xA00E);
static_assert(offsetof(BoardState, sprite_list) == 0xB00E);
static_assert(offsetof(BoardState, sprite_regs) == 0xC00E);
static_assert(offsetof(BoardState, sprite_rom_readback) == 0xC016);
static_assert(offsetof(BoardState, mixer_regs) == 0xC017);
static_assert(offsetof(BoardState, rom_bank) == 0xC027);
static_assert(offsetof(BoardState, video_bank) == 0xC028);
static_assert(offsetof(BoardState, firq_enable) == 0xC029);
static_assert(offsetof(BoardState, irq_pending) == 0xC02A);
static_assert(offsetof(BoardState, firq_pending) == 0xC02B);
static_assert(offsetof(BoardState, coin_counter_latch) == 0xC02C);
static_assert(offsetof(BoardState, control_latch) == 0xC02D);
static_assert(offsetof(BoardState, firq_time) == 0xC030);
static_assert(offsetof(BoardState, sprite_copy_end_time) == 0xC038);
static_assert(offsetof(BoardState, polling_advances_time) == 0xC040);
static_assert(offsetof(BoardState, firq_deferred) == 0xC041);
static_assert(offsetof(BoardState, command_latches) == 0xC042);
static_assert(offsetof(BoardState, reply_latches) == 0xC044);
static_assert(offsetof(BoardState, sound_interrupt_count) == 0xC048);
static_assert(offsetof(BoardState, reserved) == 0xC04C);
static_assert(offsetof(BoardState, sound_catch_up_hook) == 0xC850);
static_assert(offsetof(BoardState, eeprom) == 0xC878);
static_assert(offsetof(BoardState, eeprom_protocol) == 0xC8F8);
static_assert(offsetof(BoardState, cycle_time_hook) == 0xC920);
static_assert(offsetof(BoardState, bus_write_hook) == 0xC928);
static_assert(offsetof(BoardState, rom_byte_hook) == 0xC930);
static_assert(offsetof(BoardState, coin_counter_1) == 0xC938);
static_assert(offsetof(BoardState, coin_counter_2) == 0xC93C);
static_assert(offsetof(BoardState, watchdog_count) == 0xC940);
static_assert(offsetof(BoardState, rom_write_count) == 0xC944);
static_assert(offsetof(BoardState, coin_port) == 0xC948);
static_assert(offsetof(BoardState, test_port) == 0xC949);
static_assert(offsetof(BoardState, player_ports) == 0xC94A);
static_assert(offsetof(BoardState, main_cycle_time) == 0xC950);
static_assert(offsetof(BoardState, board_frame) == 0xC958);

extern BoardState board;

// One board frame in main-CPU cycles (59.1856 frames a second).
constexpr uint64_t board_frame_cycles = 0xC600;
constexpr uint32_t main_cpu_hz = 3000000;
// The cycles into a frame at which the next frame starts at the earliest.
constexpr uint64_t board_frame_active_cycles = 0xB400;
// What a state's board may hold: at most 2^40 frames (centuries of play),
// and a main-CPU time at most 2^32 cycles (about 24 minutes) past its
// frame's start, however much the program's polling has charged.
constexpr uint64_t board_state_max_frame = 1ull << 40;
constexpr uint64_t board_state_max_lead = 1ull << 32;

// Work RAM by CPU address: RAM(A) is board_ram[0x1FFF - (A - 0x4000)], so a
// big-endian word at A is the native little-endian u16 at 0x1FFE - (A - 0x4000).
inline uint8_t* ram_byte_pointer(uint16_t address)
{
    return &board.board_ram[0x1FFF - ((address - 0x4000u) & 0x1FFFu)];
}

// Bus.
uint8_t board_read(uint16_t address);
void board_write(uint16_t address, uint8_t byte);
void board_bus_write(uint16_t address, uint8_t byte);
uint8_t* board_window(uint16_t address, uint32_t size);
uint8_t* board_byte_window(uint16_t address);
void board_flush_windows(bool close);
void board_close_windows();
void board_mirror_write(uint16_t address, uint8_t byte);
uint8_t board_read_video(uint16_t offset);
void board_write_video(uint16_t offset, uint8_t byte);
int32_t board_rom_offset(uint16_t address);
// The program-region byte at an offset through rom_byte_hook (the region
// itself when no hook is set), or null when the assets do not give it.
const uint8_t* board_rom_byte(uint32_t offset);

// Frame, reset, hash.
void board_start_frame(bool irq_masked);
void board_reset();
// FNV-1a 64 over the board's state. Runs of it that match the last state
// hashed take their part from it; board_state_hash_whole hashes every byte.
uint64_t board_state_hash();
uint64_t board_state_hash_whole();

// The current main-CPU time: cycle_time_hook when set, else main_cycle_time.
uint64_t board_time();

// A CPU read of ROM that the assets do not give: exit 4.
[[noreturn]] void stop_missing_rom_byte(uint32_t offset, uint16_t address);

// The "board" state section.
void board_state_section(StateSerializer* serializer);
