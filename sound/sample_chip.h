// The board's four-voice sample chip: 8-bit signed samples or 4-bit TADPCM
// deltas from the samples ROM, forward or reversed, once or looped, each
// voice with its own pitch, volume and pan. The sound CPU reaches it at
// FC00-FC2F (the register number is the address's low six bits); the
// sound board asks it for one stereo sample per 64 sound-CPU cycles and
// ticks it every 16 cycles.
#pragma once

#include <cstddef>
#include <cstdint>

// One voice: 32 bytes.
struct PcmVoice {
    uint32_t position;     // samples (or nibbles with 4-bit coding) stepped since key on
    int32_t left_gain;     // volume x the pan table's left entry
    int32_t right_gain;    // volume x the pan table's right entry
    uint16_t phase;        // a new sample is due at 0x1000
    int8_t value;          // current sample value
    uint8_t playing;
    uint32_t start;        // 21 bits
    uint16_t length;
    uint16_t pitch;        // 12 bits
    uint8_t volume;        // 7 bits
    uint8_t pan;           // 3 bits
    uint8_t loop;
    uint8_t coding;        // 1: 4-bit TADPCM
    uint8_t reverse;
    uint8_t padding[3];
};
static_assert(sizeof(PcmVoice) == 32);

// The chip's whole state: 152 bytes, saved inside the sound board's block.
struct PcmChip {
    const uint8_t* rom;    // the samples ROM (kept across a state load)
    uint32_t rom_size;     // kept across a state load
    uint8_t key;           // last value written to register 0x28
    uint8_t control;       // last value written to register 0x2F
    uint8_t tick_phase;    // 0-3
    uint8_t tick_step;     // 0-111
    uint8_t tick_flag_1;   // set in phase 0, cleared in phase 1
    uint8_t tick_flag_2;   // set in phase 2, cleared in phase 3
    uint8_t tick_flag_3;   // set when the step wraps to 0, cleared when it becomes 1
    uint8_t padding_1;
    PcmVoice voices[4];
    uint8_t padding_2[4];
};
static_assert(sizeof(PcmChip) == 152);
static_assert(offsetof(PcmChip, rom_size) == 0x08);
static_assert(offsetof(PcmChip, key) == 0x0C);
static_assert(offsetof(PcmChip, tick_flag_3) == 0x12);
static_assert(offsetof(PcmChip, voices) == 0x14);

// Register numbers.
constexpr int pcm_reg_voice_base = 0x08;   // voice v's eight registers at 0x08 + 8 v
constexpr int pcm_reg_key = 0x28;
constexpr int pcm_reg_status = 0x29;
constexpr int pcm_reg_loop_coding = 0x2A;
constexpr int pcm_reg_pan_01 = 0x2C;
constexpr int pcm_reg_pan_23 = 0x2D;
constexpr int pcm_reg_readback = 0x2E;
constexpr int pcm_reg_control = 0x2F;

// Pan entries (65536 = unity) and the TADPCM deltas.
extern const int32_t pcm_pan_left[8];
extern const int32_t pcm_pan_right[8];
extern const int8_t pcm_tadpcm_deltas[16];

// Clears the whole state, then attaches the ROM.
void pcm_reset(PcmChip* chip, const uint8_t* rom, uint32_t size);
// The register is address & 0x3F.
void pcm_write(PcmChip* chip, uint16_t address, uint8_t value);
uint8_t pcm_read(PcmChip* chip, uint16_t address);
// One stereo output sample, each side within -32768..32767.
void pcm_mix(PcmChip* chip, int32_t out[2]);
// `count` stereo samples at once, left and right interleaved in out[0 ..
// 2 count - 1], the same as `count` calls of pcm_mix.
void pcm_mix_block(PcmChip* chip, int32_t* out, uint32_t count);
// The 16-cycle tick; 1 in phase 0, else 0.
int pcm_tick(PcmChip* chip);
// `count` ticks at once, leaving the chip as that many pcm_tick calls do.
void pcm_ticks(PcmChip* chip, uint64_t count);
// One output sample of a playing voice, added into left and right.
void pcm_voice_step(PcmChip* chip, PcmVoice* voice, int32_t* left, int32_t* right);
