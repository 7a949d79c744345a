// The board's FM synthesiser, clocked at 3579545 Hz: 8 channels of 4
// operators, timers A and B, the LFO, the noise generator and the output
// DAC. One call of fm_generate makes one stereo sample, that is 64 sound-CPU
// cycles (55930 samples a second).
//
// The chip depends on nothing of the board: its time services (timer
// scheduling, busy end, busy test) and its interrupt line are callbacks that
// the owner installs in `FmChip::host`. Any callback may be null; a missing
// busy test reports "not busy".
//
// The chip's state is one plain 3984-byte record that the sound board keeps
// inside its block and saves whole; its layout is fixed (see the static
// asserts below).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Timer numbers passed to the timer callback and to fm_timer_expired.
constexpr int fm_timer_a = 0;
constexpr int fm_timer_b = 1;

// Envelope states of an operator.
constexpr uint8_t fm_env_attack = 0;
constexpr uint8_t fm_env_decay = 1;
constexpr uint8_t fm_env_sustain = 2;
constexpr uint8_t fm_env_release = 3;

// The host side of the chip: a user reference handed back to every callback
// and the four callbacks. Kept by fm_reset and across a state load.
struct FmHostSide {
    void* user;
    // Schedules timer `timer` (fm_timer_a or fm_timer_b) to expire `cycles`
    // sound-CPU cycles from the current device time; -1 stops it.
    void (*set_timer)(void* user, int timer, int32_t cycles);
    // The chip is busy for `cycles` sound-CPU cycles from the current device
    // time (64 after every data write).
    void (*set_busy_end)(void* user, int32_t cycles);
    // True while the chip is busy.
    bool (*busy_test)(void* user);
    // The interrupt line changed (never connected on this board).
    void (*irq_changed)(void* user, bool asserted);
};

// One operator (40 bytes). Slots 0-31 in register order: M1 of channels
// 0-7, M2 0-7, C1 0-7, C2 0-7.
struct FmOperator {
    uint32_t phase;           // 0x00 accumulator; the 10-bit phase is bits 10-19
    uint16_t attenuation;     // 0x04 envelope, 0 loudest, 0x3FF silent
    uint8_t env_state;        // 0x06 fm_env_attack .. fm_env_release
    uint8_t key_state;        // 0x07 0 or 1
    uint8_t key_on_requests;  // 0x08 bit 0 from register 0x08, bit 2 from CSM
    uint8_t padding[3];       // 0x09
    // Values cached by the last preparation of the channel.
    uint16_t block_freq;      // 0x0C block and frequency (13 bits)
    int16_t detune;           // 0x0E detune-1 displacement, signed
    uint16_t multiple;        // 0x10 2 x MUL, 1 for MUL 0
    uint16_t total_level;     // 0x12 TL x 8
    uint32_t phase_step;      // 0x14 1 = computed every sample with the PM value
    uint16_t sustain_level;   // 0x18 as an attenuation
    uint8_t rates[4];         // 0x1A attack, decay, sustain, release (0-63)
    // While phase_step is 1: the step last computed with the LFO's PM and the
    // PM offset it belongs to, plus 0x1000 (0: none since the preparation).
    // The PM value mostly holds for many samples, so the step is computed
    // again only when it changes.
    uint16_t pm_step_key;     // 0x1E
    uint32_t pm_step;         // 0x20
    uint32_t am_mask;         // 0x24 all ones when the AM enable bit is set, else 0
};

// One channel (40 bytes).
struct FmChannel {
    int16_t feedback[2];      // 0x00 feedback history 0 and 1
    int16_t feedback_in;      // 0x04 the feedback input (last op1 output)
    uint8_t padding[2];       // 0x06
    FmOperator* ops[4];       // 0x08 M1, C1, M2, C2 (slots n, n+16, n+8, n+24)
};

// The whole chip (3984 bytes).
struct FmChip {
    uint8_t regs[256];            // 0x000 register array (0x19 AMD, 0x1A PMD)
    uint8_t address;              // 0x100 address latch
    uint8_t status;               // 0x101 bit 0 timer A flag, bit 1 timer B flag
    uint8_t irq_state;            // 0x102 status & 3 not 0
    uint8_t timer_a_running;      // 0x103
    uint8_t timer_b_running;      // 0x104
    uint8_t padding0[3];          // 0x105
    uint32_t total_clocks;        // 0x108 samples generated since the reset
    uint32_t env_counter;         // 0x10C
    uint32_t prepare_counter;     // 0x110
    uint32_t modified_mask;       // 0x114 channels to prepare again
    uint32_t active_mask;         // 0x118 audible channels
    uint32_t lfo_counter;         // 0x11C
    uint32_t noise_lfsr;          // 0x120 noise shift register
    uint8_t noise_counter;        // 0x124
    uint8_t noise_bit;            // 0x125 noise output bit
    uint8_t lfo_am;               // 0x126 LFO AM value
    uint8_t padding1;             // 0x127
    // Sawtooth, square, triangle, noise; AM in the low byte (unsigned), PM in
    // the high byte (signed).
    int16_t lfo_waveforms[4][256];  // 0x128
    FmOperator operators[32];       // 0x928
    FmChannel channels[8];          // 0xE28
    FmHostSide host;                // 0xF68
};

constexpr size_t fm_chip_state_size = 3984;
static_assert(sizeof(FmOperator) == 40, "FM operator layout");
static_assert(offsetof(FmOperator, pm_step) == 0x20, "FM operator layout");
static_assert(sizeof(FmChannel) == 40, "FM channel layout");
static_assert(sizeof(FmHostSide) == 40, "FM host side layout");
static_assert(sizeof(FmChip) == fm_chip_state_size, "FM chip layout");
static_assert(offsetof(FmChip, total_clocks) == 0x108, "FM chip layout");
static_assert(offsetof(FmChip, lfo_waveforms) == 0x128, "FM chip layout");
static_assert(offsetof(FmChip, operators) == 0x928, "FM chip layout");
static_assert(offsetof(FmChip, channels) == 0xE28, "FM chip layout");
static_assert(offsetof(FmChip, host) == 0xF68, "FM chip layout");

// ---- Operations for the sound board ----

// Keeps the host side, clears everything else, builds the LFO waveforms,
// links the channels to their operators and clears the chip (fm_clear).
void fm_reset(FmChip* chip);
// Status, registers (0x20-0x27 := 0xC0), timers stopped, operators silent.
void fm_clear(FmChip* chip);
// Port 0: address latch; port 1: data for the latched register. Every data
// write makes the chip busy for 64 cycles (set_busy_end callback).
void fm_write(FmChip* chip, int port, uint8_t value);
// Port 0 reads 0xFF; port 1 reads the status with bit 7 = busy.
uint8_t fm_read_status(FmChip* chip, int port);
// A scheduled expiry of timer `timer` (fm_timer_a or fm_timer_b) is reached.
void fm_timer_expired(FmChip* chip, int timer);
// One stereo sample, each side within -32768..32767.
void fm_generate(FmChip* chip, int32_t out[2]);
// `count` stereo samples at once, left and right interleaved in out[0 ..
// 2 count - 1], the same as `count` calls of fm_generate; with out null the
// chip is only clocked, as fm_clock does.
void fm_generate_block(FmChip* chip, int32_t* out, uint32_t count);
// A data write that takes effect before sample `sample` of a run (see
// fm_generate_block_with_writes): register `reg` receives `value`.
struct FmWrite {
    uint32_t sample;
    uint8_t reg;
    uint8_t value;
};
// The data write to register `reg` without the busy time (fm_write's port 1
// when the address latch holds `reg`).
void fm_write_register(FmChip* chip, uint8_t reg, uint8_t value);
// True for the timer registers (0x10-0x14): a write to one acts at once on
// the timers and the status, and on the samples only through the
// preparation of the channels that it brings about.
bool fm_timer_register(uint8_t reg);
// A write to timer register `reg` made while `samples_owed` samples are
// still to be made before it: its register, timers and status take it at
// once, as they would after those samples; the preparation it brings about
// comes with an FmWrite of it at its sample.
void fm_write_timer_register_ahead(FmChip* chip, uint8_t reg, uint8_t value, uint32_t samples_owed);
// `count` stereo samples as fm_generate_block makes them, with the `n`
// writes of `writes` (in the order they were made, their samples rising and
// at most `count`) applied where they fall: the same samples and chip as
// making the samples up to each write's sample, then writing it with
// fm_write_register, and so on to the end; but a write to a timer register
// brings only its preparation (fm_write_timer_register_ahead took the rest).
// The channels a write does not concern go on in whole blocks.
void fm_generate_block_with_writes(FmChip* chip, int32_t* out, uint32_t count, const FmWrite* writes, uint32_t n);
// After a state load over the chip's bytes: puts back the host side and the
// channels' operator references, which the saved bytes do not carry over.
void fm_restore_references(FmChip* chip, const FmHostSide* host);

// ---- The block path's two forms (for tests and benchmarks) ----

// True when this processor runs the vector form of fm_generate_block's
// operator outputs (x86-64 with AVX-512 F and BW, built with GCC or Clang).
bool fm_vector_form_available();
// Chooses the vector form (where available) or the plain form for the
// following blocks; both give the same samples and states. The vector form
// is chosen at start-up wherever it runs. Returns whether the vector form is
// now in use.
bool fm_use_vector_form(bool use);

// ---- Steps of the model (used by the operations above and by tests) ----

// Register 0x14: timer loads, flag enables and resets, CSM.
void fm_write_timer_control(FmChip* chip, uint8_t value);
// One clock: preparation, envelope counter, LFO and noise, operators.
void fm_clock(FmChip* chip);
// Caches operator `slot`'s values from the registers.
void fm_prepare_operator(FmChip* chip, int slot);
// Prepares channel `channel` and applies its key state; true when audible.
bool fm_key_and_quiet(FmChip* chip, int channel);
// The phase step of operator `slot` with the PM value `pm`.
uint32_t fm_phase_step(const FmChip* chip, int slot, int32_t pm);
// LFO and noise step; returns the PM value.
int32_t fm_lfo_clock(FmChip* chip);
// Adds channel `channel`'s output to sums[0] (left) and sums[1] (right).
void fm_channel_output(FmChip* chip, int channel, int32_t sums[2]);
// Output of operator `slot` at phase input `phase` with AM offset `am`.
int32_t fm_operator_volume(const FmChip* chip, int slot, int32_t phase, uint32_t am);
// The output DAC's floating-point round trip of one side.
int32_t fm_dac_round_trip(int32_t value);

// ---- Tables ----

extern const uint16_t fm_sine_table[256];       // quarter-wave log-sine attenuation
extern const uint16_t fm_power_table[256];      // attenuation to level, fraction part
extern const uint8_t fm_detune1_table[32][4];   // by 5-bit key code, DT1 & 3
extern const uint16_t fm_detune2_table[4];      // by DT2
extern const uint8_t fm_envelope_increments[64][8];  // by rate, counter bits
extern const uint32_t fm_phase_step_table[768]; // one octave at block 7

// The sine table over a whole wave, for the operator output: entry x for a
// 10-bit phase x holds the sine attenuation of its quarter (bits 0-11) and
// the sign of its half (bit 15).
extern const std::array<uint16_t, 1024> fm_wave_table;
