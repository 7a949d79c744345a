// The sound CPU under the translated sound program: its clock and the main
// CPU's clock, the Z80 memory map (RAM, banked ROM, the FM chip, the sample
// chip, the latches), time charges with the command interrupt, ROM data
// windows, the sample-chip key slot and the program's restart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/board/board.h"
#include "sound/fm_chip.h"
#include "sound/sample_chip.h"

// ---- Clocks ----

constexpr uint32_t sound_cpu_hz = 3579545;
constexpr uint32_t sound_output_hz = 55930;   // 3579545 / 64, rounded down
constexpr uint64_t sound_never = ~0ull;       // "no time": a stopped timer, no device time

// floor(a x b / d) and its remainder, with a 96-bit product: exact for every
// 64-bit a; a quotient beyond 64 bits gives all ones.
uint64_t mul_div_u64(uint64_t a, uint32_t b, uint32_t d, uint64_t* remainder);
// Sound cycle c to main time: floor(c x 3000000 / 3579545).
uint64_t sound_cycle_to_main_time(uint64_t c);
// Main time t to sound cycle: ceil(t x 3579545 / 3000000).
uint64_t main_time_to_sound_cycle(uint64_t t);

// The sound CPU's clock record ("sound cpu" state section, in this order).
extern uint64_t sound_cycle;
extern uint64_t sound_instruction_start;
extern uint64_t sound_slot_mark;
extern uint8_t sound_irq_enabled;
extern uint8_t sound_reserved_byte;   // never set; cleared after every instruction group
extern uint8_t sound_irq_pending;
extern uint8_t sound_booted;
extern uint8_t sound_running;
extern uint16_t sound_boot_word;
extern uint16_t sound_sum_1;
extern uint16_t sound_sum_2;
extern uint8_t sound_error_flags;

// ---- The sound board's block: 6192 bytes, saved whole ----

constexpr size_t sound_ram_size = 0x800;

struct SoundBoardBlock {
    uint8_t ram[sound_ram_size];      // Z80 F000-F7FF
    uint8_t sound_bank;               // FE00, 3 bits
    uint8_t sound_reply_latch[2];     // last bytes written to FC02, FC03
    uint8_t sound_attached;
    uint8_t reserved[4];
    FmChip fm;
    PcmChip pcm;
};
static_assert(sizeof(SoundBoardBlock) == 6192);
static_assert(offsetof(SoundBoardBlock, sound_bank) == 0x800);
static_assert(offsetof(SoundBoardBlock, sound_reply_latch) == 0x801);
static_assert(offsetof(SoundBoardBlock, sound_attached) == 0x803);
static_assert(offsetof(SoundBoardBlock, fm) == 0x808);
static_assert(offsetof(SoundBoardBlock, pcm) == 0x1798);

extern SoundBoardBlock sound_board_block;

// Device time and the chips' timing.
extern uint64_t sound_device_time;    // all ones except while a timer expiry is delivered
extern uint64_t fm_timer_expiry[2];   // timer A, timer B; all ones when stopped
extern uint64_t fm_busy_until;
extern uint64_t pcm_tick_count;       // 16-cycle sample-chip ticks done

// The time of a chip access: the expiry being delivered, else the current
// instruction group's start.
uint64_t sound_device_cycle();

// One chip's stream of samples (floats, left and right interleaved).
struct ChipSampleBuffer {
    float* samples;           // the floats not yet taken begin at samples + start
    uint64_t count;           // floats in samples, taken ones at the front included
    uint64_t start;           // floats at the front already taken by frame ends
    uint64_t allocated;       // floats the array holds
    uint64_t taken;           // stereo pairs taken by frame ends since the reset
    uint64_t produced;        // stereo pairs produced since the reset
    float* frame;             // the pairs taken by the last frame end
    uint64_t frame_count;     // floats in frame
    uint64_t frame_allocated; // floats the frame array holds
};
extern ChipSampleBuffer fm_sample_buffer;
extern ChipSampleBuffer pcm_sample_buffer;

// The largest sample array a saved state may carry (floats; a 64 MiB state
// file holds no more): a state that claims more is refused.
constexpr uint64_t sound_state_max_floats = 1ull << 24;
// How far a saved state's chip streams, timers and ticks may lag behind its
// sound cycle (the program's longest run without touching a chip, the
// sample-ROM sums, takes about 77 million cycles). A state beyond it is
// refused, so that a load never makes the chips catch up for ever.
constexpr uint64_t sound_state_max_lag = 1ull << 28;

// Brings each chip's stream up to sound cycle c (sample k is cycle 64 k).
// The FM chip's run also takes every data write made since its last run.
void fm_run_to(uint64_t c);
void pcm_run_to(uint64_t c);
// Whether FM data writes and timer expiries wait for the chip's next run
// (they do unless a test turns it off: each then runs the chip up to its
// cycle first; the samples and states are the same). Returns the setting
// before.
bool sound_fm_writes_wait(bool wait);
// Timer expiries up to cycle c, then the sample chip's ticks (counted; the
// chip's tick state follows at the frame end, see pcm_settle_ticks).
void sound_sync(uint64_t c);
// Applies the ticks counted to the sample chip's tick state, which nothing
// but the saved state reads: frame ends and the state's writing do it.
void pcm_settle_ticks();

// ---- The sound program's entries ----

// The translated program's three entries. They default to the program's
// routines; tests install fakes.
struct SoundProgramEntries {
    void (*reset)();          // sound_program_reset
    void (*driver_pass)();    // sound_driver_pass
    void (*command_irq)();    // sound_command_irq
};
extern SoundProgramEntries sound_program_entries;

// The sound program's routines that the runtime enters.
void sound_program_reset();
void sound_driver_pass();
void sound_command_irq();

// Runs driver passes until the sound clock, in main time, reaches t.
void sound_run_to(uint64_t t);

// ---- Operations for the translated sound program ----

void z80_add_cycles(uint32_t n);
uint32_t z80_add_cycles_fast(uint32_t n);
void z80_add_cycles_14();
uint8_t z80_read8(uint16_t address);
uint16_t z80_read16(uint16_t address);
void z80_write8(uint16_t address, uint8_t value);
void z80_write16(uint16_t address, uint16_t value);
// LDIR (direction 1) or LDDR (direction -1); count 0 means 65536.
void z80_block_copy(uint16_t source, uint16_t destination, uint16_t count, int direction);
void z80_enable_interrupts();
void z80_disable_interrupts();
uint64_t z80_instruction_cycle();
void z80_mark_sample_slot();
void z80_wait_sample_slot();
// A copy of Z80 ROM bytes a .. a + 31, valid for the next 31 calls.
const uint8_t* sound_data_window(uint16_t address);
// The rest of a spin on the FM status: the program's main loop reads F801
// (a group of read_cycles T-states, the read at its start), then charges
// rest_cycles and goes round again while the status bits of `mask` are
// clear. Called right after one such turn has found them clear, it passes in
// one step every further turn that would find them clear before the running
// catch-up ends, leaving the clock, the timers, the ticks and the chips'
// samples exactly as those turns one by one would. Outside a catch-up, or
// with the command interrupt due, it does nothing.
void z80_skip_status_polls(uint8_t mask, uint32_t read_cycles, uint32_t rest_cycles);
// Runs the program's reset now; inside a catch-up, the catch-up then goes on
// with its driver passes and nothing of the interrupted routines runs.
void sound_program_restart();
void z80_set_clock(uint64_t c);

// A watcher of the program's bus writes for tests and tools: the address,
// the value and the cycle the write lands on (the chips' device time).
// Host-side and never saved; null unless someone watches.
extern void (*sound_write_watch)(uint16_t address, uint8_t value, uint64_t cycle);

// The bus.
uint8_t sound_bus_read(uint16_t address);
void sound_bus_write(uint16_t address, uint8_t value);
// The program ROM byte at a Z80 address; stops the program when the assets
// have none.
uint8_t sound_rom_byte(uint16_t address);
