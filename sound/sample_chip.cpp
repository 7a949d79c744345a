#include "sound/sample_chip.h"

#include <algorithm>
#include <cstring>

// The voice step runs four times per output sample: keep it inside the mix.
#if defined(_MSC_VER)
#define PCM_ALWAYS_INLINE __forceinline
#else
#define PCM_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

const int32_t pcm_pan_left[8] = {0, 65536, 59870, 53684, 46341, 37950, 26656, 0};
const int32_t pcm_pan_right[8] = {0, 0, 26656, 37950, 46341, 53684, 59870, 65536};
const int8_t pcm_tadpcm_deltas[16] = {0, 1, 2, 4, 8, 16, 32, 64, -128, -64, -32, -16, -8, -4, -2, -1};

void pcm_reset(PcmChip* chip, const uint8_t* rom, uint32_t size)
{
    std::memset(chip, 0, sizeof(*chip));
    chip->rom = rom;
    chip->rom_size = size;
}

// The ROM byte at a 21-bit address, taken modulo the ROM's size; 0 without ROM.
static uint8_t rom_byte(const PcmChip* chip, uint32_t address)
{
    if (!chip->rom || chip->rom_size == 0) return 0;
    address &= 0x1FFFFFu;
    if (address >= chip->rom_size) address %= chip->rom_size;
    return chip->rom[address];
}

static void set_gains(PcmVoice* voice)
{
    int pan = voice->pan & 7;
    voice->left_gain = static_cast<int32_t>(voice->volume) * pcm_pan_left[pan];
    voice->right_gain = static_cast<int32_t>(voice->volume) * pcm_pan_right[pan];
}

static void write_key(PcmChip* chip, uint8_t key)
{
    for (int v = 0; v < 4; ++v) {
        PcmVoice* voice = &chip->voices[v];
        bool was_on = (chip->key >> v) & 1;
        bool on = (key >> v) & 1;
        if (on && !was_on) {
            voice->phase = 0x0FC0;
            voice->value = 0;
            voice->playing = 1;
            voice->position = voice->coding ? 1 : 0;
        } else if (!on) {
            voice->position = 0;
            voice->value = 0;
            voice->playing = 0;
        }
        voice->reverse = (key >> (4 + v)) & 1;
    }
    chip->key = key;
}

void pcm_write(PcmChip* chip, uint16_t address, uint8_t value)
{
    int reg = address & 0x3F;
    if (reg >= pcm_reg_voice_base && reg < pcm_reg_key) {
        PcmVoice* voice = &chip->voices[(reg - pcm_reg_voice_base) >> 3];
        switch (reg & 7) {
        case 0: voice->pitch = static_cast<uint16_t>((voice->pitch & 0x0F00) | value); break;
        case 1: voice->pitch = static_cast<uint16_t>((voice->pitch & 0x00FF) | ((value & 0x0F) << 8)); break;
        case 2: voice->length = static_cast<uint16_t>((voice->length & 0xFF00) | value); break;
        case 3: voice->length = static_cast<uint16_t>((voice->length & 0x00FF) | (value << 8)); break;
        case 4: voice->start = (voice->start & 0x1FFF00u) | value; break;
        case 5: voice->start = (voice->start & 0x1F00FFu) | (static_cast<uint32_t>(value) << 8); break;
        case 6: voice->start = (voice->start & 0x00FFFFu) | (static_cast<uint32_t>(value & 0x1F) << 16); break;
        default:
            voice->volume = value & 0x7F;
            set_gains(voice);
            break;
        }
        return;
    }
    switch (reg) {
    case pcm_reg_key: write_key(chip, value); break;
    case pcm_reg_loop_coding:
        for (int v = 0; v < 4; ++v) {
            chip->voices[v].loop = (value >> v) & 1;
            chip->voices[v].coding = (value >> (4 + v)) & 1;
        }
        break;
    case pcm_reg_pan_01:
    case pcm_reg_pan_23: {
        int first = reg == pcm_reg_pan_01 ? 0 : 2;
        chip->voices[first].pan = value & 7;
        chip->voices[first + 1].pan = (value >> 3) & 7;
        set_gains(&chip->voices[first]);
        set_gains(&chip->voices[first + 1]);
        break;
    }
    case pcm_reg_control: chip->control = value; break;
    default: break;
    }
}

uint8_t pcm_read(PcmChip* chip, uint16_t address)
{
    int reg = address & 0x3F;
    if (reg == pcm_reg_status) {
        uint8_t status = 0;
        for (int v = 0; v < 4; ++v)
            if (chip->voices[v].playing) status |= static_cast<uint8_t>(1u << v);
        return status;
    }
    if (reg == pcm_reg_readback) {
        if (!(chip->control & 1)) return 0;
        PcmVoice* voice = &chip->voices[0];
        uint8_t byte = rom_byte(chip, voice->start + voice->position);
        voice->position = (voice->position + 1) & 0xFFFFu;
        return byte;
    }
    return 0;
}

static PCM_ALWAYS_INLINE void voice_step(const PcmChip* chip, PcmVoice* voice, int32_t* left, int32_t* right)
{
    // Locals for the loop: the byte-sized fields would otherwise make every
    // store reload the others.
    uint32_t phase = static_cast<uint16_t>(voice->phase + 64);
    if (phase >= 0x1000) {
        uint32_t position = voice->position;
        uint8_t value = static_cast<uint8_t>(voice->value);
        const uint32_t pitch = voice->pitch;
        const uint32_t length = voice->length;
        const uint32_t start = voice->start;
        const bool coding = voice->coding != 0;
        const bool reverse = voice->reverse != 0;
        if (!coding) {
            // 8-bit samples: each new sample replaces the value, so only the
            // last one of this output is read.
            uint32_t n = 0;
            bool stepped = false;
            while (phase >= 0x1000) {
                position += 1;
                phase = (phase + pitch - 0x1000) & 0xFFFFu;
                if (position > length) {
                    if (!voice->loop) {
                        // The value keeps the sample read last.
                        if (stepped) voice->value = static_cast<int8_t>(rom_byte(chip, reverse ? start - n : start + n));
                        voice->playing = 0;
                        voice->position = position;
                        voice->phase = static_cast<uint16_t>(phase);
                        return;
                    }
                    position = 0;
                }
                n = position;
                stepped = true;
            }
            value = rom_byte(chip, reverse ? start - n : start + n);
        }
        while (coding && phase >= 0x1000) {
            position += 1;
            phase = (phase + pitch - 0x1000) & 0xFFFFu;
            uint32_t n = position >> 1;
            if (n > length) {
                if (!voice->loop) {
                    voice->playing = 0;
                    voice->position = position;
                    voice->phase = static_cast<uint16_t>(phase);
                    voice->value = static_cast<int8_t>(value);
                    return;
                }
                position = 0;
                n = 0;
                value = 0;
            }
            uint8_t byte = rom_byte(chip, reverse ? start - n : start + n);
            int code = (position & 1) ? byte >> 4 : byte & 0x0F;
            value = static_cast<uint8_t>(value + pcm_tadpcm_deltas[code]);
        }
        voice->position = position;
        voice->value = static_cast<int8_t>(value);
    }
    voice->phase = static_cast<uint16_t>(phase);
    // Arithmetic shifts of the signed products (rounding toward minus
    // infinity); 64-bit products so that no gain a saved state carries can
    // overflow.
    int64_t sample = voice->value;
    *left += static_cast<int32_t>((sample * voice->left_gain) >> 15);
    *right += static_cast<int32_t>((sample * voice->right_gain) >> 15);
}

void pcm_voice_step(PcmChip* chip, PcmVoice* voice, int32_t* left, int32_t* right)
{
    voice_step(chip, voice, left, right);
}

static int32_t clamp16(int32_t v)
{
    return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
}

void pcm_mix(PcmChip* chip, int32_t out[2])
{
    out[0] = out[1] = 0;
    if (!(chip->control & 2)) return;
    int32_t left = 0, right = 0;
    for (PcmVoice& voice : chip->voices)
        if (voice.playing) voice_step(chip, &voice, &left, &right);
    out[0] = clamp16(left);
    out[1] = clamp16(right);
}

// A voice through `count` samples, its contributions as changes of the
// sums (left and right interleaved, 2 count + 2 of them): a value added to
// samples i to j - 1 adds to the changes at i and takes away at j, as
// voice_step adds it sample by sample. Between two new samples only the
// phase moves (by 64 a sample, while it is below 0x1000) and the same value
// is added: those samples go at once.
static void voice_block(const PcmChip* chip, PcmVoice* voice, int32_t* changes, uint32_t count)
{
    auto add = [changes](uint32_t from, uint32_t to, int32_t left, int32_t right) {
        changes[2 * from] += left;
        changes[2 * from + 1] += right;
        changes[2 * to] -= left;
        changes[2 * to + 1] -= right;
    };
    uint32_t i = 0;
    while (i < count && voice->playing) {
        if (voice->phase < 0x1000) {
            const uint32_t quiet = std::min<uint32_t>((0x1000u - voice->phase - 1) / 64, count - i);
            if (quiet > 0) {
                const int64_t sample = voice->value;
                add(i, i + quiet, static_cast<int32_t>((sample * voice->left_gain) >> 15),
                    static_cast<int32_t>((sample * voice->right_gain) >> 15));
                voice->phase = static_cast<uint16_t>(voice->phase + 64 * quiet);
                i += quiet;
                continue;
            }
        }
        int32_t left = 0, right = 0;
        voice_step(chip, voice, &left, &right);
        add(i, i + 1, left, right);
        ++i;
    }
}

void pcm_mix_block(PcmChip* chip, int32_t* out, uint32_t count)
{
    if (!(chip->control & 2)) {
        for (uint32_t i = 0; i < 2 * count; ++i) out[i] = 0;
        return;
    }
    // The voices do not affect each other: each one steps through all the
    // samples in turn (a voice that stops adds nothing more), into the
    // changes of the sums, which are summed up and limited at the end.
    constexpr uint32_t piece = 512;
    int32_t changes[2 * piece + 2];
    for (uint32_t done = 0; done < count; done += piece) {
        const uint32_t n = std::min(piece, count - done);
        std::fill(changes, changes + 2 * n + 2, 0);
        for (PcmVoice& voice : chip->voices) voice_block(chip, &voice, changes, n);
        int32_t left = 0, right = 0;
        for (uint32_t i = 0; i < n; ++i) {
            left += changes[2 * i];
            right += changes[2 * i + 1];
            out[2 * (done + i)] = clamp16(left);
            out[2 * (done + i) + 1] = clamp16(right);
        }
    }
}

// One step of the tick step counter: it wraps from 111 to 0 with flag 3,
// which clears when the step becomes 1.
static void step_tick_counter(PcmChip* chip)
{
    chip->tick_step = static_cast<uint8_t>(chip->tick_step + 1);
    if (chip->tick_step >= 112) {
        chip->tick_step = 0;
        chip->tick_flag_3 = 1;
    } else if (chip->tick_step == 1) {
        chip->tick_flag_3 = 0;
    }
}

int pcm_tick(PcmChip* chip)
{
    switch (chip->tick_phase) {
    case 0:
        chip->tick_flag_1 = 1;
        chip->tick_phase = 1;
        return 1;
    case 1:
        chip->tick_flag_1 = 0;
        step_tick_counter(chip);
        chip->tick_phase = 2;
        return 0;
    case 2:
        chip->tick_flag_2 = 1;
        chip->tick_phase = 3;
        return 0;
    default:
        // Phase 3 (and any other value a saved state may carry).
        chip->tick_flag_2 = 0;
        chip->tick_phase = 0;
        return 0;
    }
}

// `count` more steps of the tick step counter, with flag 3 as the steps one
// by one leave it: set by a wrap to 0, cleared on reaching 1.
static void advance_tick_step(PcmChip* chip, uint64_t count)
{
    if (count == 0) return;
    // The first step by itself brings any saved value into 0-111.
    step_tick_counter(chip);
    const uint64_t rest = count - 1;
    if (rest == 0) return;
    const uint32_t from = chip->tick_step;
    const uint32_t to = static_cast<uint32_t>((from + rest % 112) % 112);
    // 1 is passed when the steps reach it: after (1 - from) mod 112 steps
    // (112 when the counter stands at 1).
    const uint32_t to_one = (113 - from) % 112;
    const bool passes_one = (to_one == 0 ? 112u : to_one) <= rest;
    // Ending on 0, the last step wrapped; ending past 1 with 1 passed, the
    // last change was the clear; else neither happened (a wrap would have
    // led through 1).
    if (to == 0) chip->tick_flag_3 = 1;
    else if (passes_one) chip->tick_flag_3 = 0;
    chip->tick_step = static_cast<uint8_t>(to);
}

void pcm_ticks(PcmChip* chip, uint64_t count)
{
    // Single ticks up to phase 0, whole rounds of the four phases, then the
    // rest. A round sets and clears both flags and steps the counter once.
    while (count > 0 && chip->tick_phase != 0) {
        pcm_tick(chip);
        --count;
    }
    const uint64_t rounds = count / 4;
    if (rounds > 0) {
        advance_tick_step(chip, rounds);
        chip->tick_flag_1 = 0;
        chip->tick_flag_2 = 0;
    }
    for (count %= 4; count > 0; --count) pcm_tick(chip);
}
