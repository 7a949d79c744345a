#include "tests/kit/made_up_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <set>
#include <string>

#include "runtime/board/assets_regions.h"
#include "runtime/board/program_tables.h"
#include "sound/sound_ram_map.h"

namespace {

using made_up_sound::first_song;
using made_up_sound::song_count;

// ---- Bytes in the sound program's order ----

void put_le(DataBytes& bytes, uint16_t word)
{
    bytes.push_back(static_cast<uint8_t>(word));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
}

DataRecord sound_record(const std::string& name, uint16_t address, DataBytes bytes)
{
    return {name, at_sound(address), {bytes_piece(std::move(bytes))}};
}

// Bank b's window 8000-BFFF lies at region offset b x 0x4000 + address.
DataRecord banked_sound_record(const std::string& name, uint8_t bank, uint16_t address, DataBytes bytes)
{
    DataPlace place = at_region(region_sound, bank * 0x4000u + address);
    place.window_end = bank * 0x4000u + 0xC000u;
    return {name, place, {bytes_piece(std::move(bytes))}};
}

uint32_t table_offset(const char* name)
{
    for (size_t i = 0; i < sound_program_table_count; ++i)
        if (std::string(sound_program_table_catalogue[i].name) == name) return sound_program_table_catalogue[i].offset;
    std::fprintf(stderr, "no sound table %s\n", name);
    std::abort();
}

// Entry `index` of `width` bytes of a sound program table.
DataRecord table_record(const char* table, uint32_t index, uint32_t width, DataBytes bytes)
{
    return sound_record(std::string(table) + "_" + std::to_string(index),
                        static_cast<uint16_t>(table_offset(table) + index * width), std::move(bytes));
}

// ---- Samples ----

// A made-up random source, the same on every machine.
struct Noise {
    uint32_t state;
    // A value in -1 .. 1.
    double next()
    {
        state = state * 1103515245u + 12345u;
        return static_cast<double>(state >> 16 & 0x7FFF) / 16383.5 - 1.0;
    }
};

// The samples play at the rate pitch 0x0F00 gives: 64 / 256 samples each
// output sample, 55930 / 4 a second.
constexpr double sample_rate = 55930.0 / 4;
constexpr double two_pi = 6.283185307179586;

struct Sample {
    std::vector<double> wave;   // -1 .. 1
    bool four_bit = false;
};

// A sine whose frequency glides from `from` to `to` Hz, fading out.
Sample swept_tone(double seconds, double from, double to, double decay)
{
    Sample s;
    double phase = 0;
    const int n = static_cast<int>(seconds * sample_rate);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        phase += two_pi * (from + (to - from) * t) / sample_rate;
        s.wave.push_back(std::sin(phase) * std::exp(-decay * t));
    }
    return s;
}

// Noise through a one-pole filter (`brightness` 0 dull .. 1 bright),
// fading out, with a tone of `tone` Hz mixed in by `tone_part`.
Sample noise_burst(double seconds, double brightness, double decay, double tone, double tone_part, uint32_t seed)
{
    Sample s;
    Noise noise{seed};
    double low = 0;
    const int n = static_cast<int>(seconds * sample_rate);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double white = noise.next();
        low += (white - low) * (1.0 - brightness * 0.9);
        const double shaped = brightness > 0.5 ? white - low : low;
        const double body = std::sin(two_pi * tone * i / sample_rate);
        s.wave.push_back((shaped * (1.0 - tone_part) + body * tone_part) * std::exp(-decay * t));
    }
    return s;
}

// A tone of a few harmonics (`harmonics` amplitudes of 1f, 2f, ...) with
// a soft start and an exponential fade: plucks, bells, chimes.
Sample harmonic_tone(double seconds, double frequency, const std::vector<double>& harmonics, double decay)
{
    Sample s;
    const int n = static_cast<int>(seconds * sample_rate);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        double v = 0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(two_pi * frequency * static_cast<double>(h + 1) * i / sample_rate);
        const double attack = i < 40 ? i / 40.0 : 1.0;
        s.wave.push_back(v * attack * std::exp(-decay * t));
    }
    return s;
}

// A voice-like buzz: a pulse train at `pitch` Hz (falling by `fall`
// over the sample) through two resonances, rising and fading.
Sample voice(double seconds, double pitch, double fall, double formant_1, double formant_2)
{
    Sample s;
    const int n = static_cast<int>(seconds * sample_rate);
    double phase = 0;
    double r1[2] = {0, 0}, r2[2] = {0, 0};
    const auto resonance = [](double* state, double input, double frequency) {
        const double c = 2.0 * std::cos(two_pi * frequency / sample_rate) * 0.96;
        const double out = input + c * state[0] - 0.9216 * state[1];
        state[1] = state[0];
        state[0] = out;
        return out;
    };
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        phase += (pitch - fall * t) / sample_rate;
        double pulse = 0;
        if (phase >= 1.0) {
            phase -= 1.0;
            pulse = 1.0;
        }
        const double envelope = std::min(1.0, t * 8.0) * (1.0 - t);
        s.wave.push_back((resonance(r1, pulse, formant_1) + 0.6 * resonance(r2, pulse, formant_2)) * envelope);
    }
    return s;
}

// The made-up samples, by their sample header index.
enum SampleIndex : uint8_t {
    kick, snare, closed_hat, open_hat, low_tom, high_tom, clap, click, crash, bell_drum, shaker, deep_kick,
    coded_snare, shout, grunt, pluck, chime, punch, thud, whoosh, pick_up, coin, sample_count
};

std::vector<Sample> made_samples()
{
    std::vector<Sample> s(sample_count);
    s[kick] = swept_tone(0.18, 150, 45, 4.0);
    s[snare] = noise_burst(0.2, 0.8, 5.0, 190, 0.35, 11);
    s[closed_hat] = noise_burst(0.05, 1.0, 6.0, 0, 0, 23);
    s[open_hat] = noise_burst(0.3, 1.0, 3.0, 0, 0, 37);
    s[low_tom] = swept_tone(0.25, 110, 80, 3.5);
    s[high_tom] = swept_tone(0.2, 180, 140, 3.5);
    s[clap] = noise_burst(0.12, 0.7, 4.0, 900, 0.1, 41);
    s[click] = harmonic_tone(0.03, 1800, {1.0, 0.5}, 8.0);
    s[crash] = noise_burst(0.6, 1.0, 2.5, 0, 0, 53);
    s[bell_drum] = harmonic_tone(0.3, 560, {0.7, 0.0, 0.4, 0.0, 0.2}, 4.0);
    s[shaker] = noise_burst(0.08, 1.0, 2.0, 0, 0, 61);
    s[deep_kick] = swept_tone(0.25, 120, 38, 3.0);
    s[coded_snare] = noise_burst(0.18, 0.6, 4.5, 220, 0.4, 71);
    s[coded_snare].four_bit = true;
    s[shout] = voice(0.3, 220, 60, 800, 1200);
    s[grunt] = voice(0.25, 130, 30, 500, 900);
    s[pluck] = harmonic_tone(0.45, 261.63, {0.8, 0.4, 0.2, 0.1}, 5.0);
    s[chime] = harmonic_tone(0.5, 880, {0.8, 0.0, 0.3}, 3.0);
    s[punch] = noise_burst(0.15, 0.3, 5.0, 70, 0.6, 83);
    s[thud] = swept_tone(0.2, 90, 40, 5.0);
    s[whoosh] = noise_burst(0.35, 0.4, 1.5, 0, 0, 97);
    s[pick_up] = swept_tone(0.2, 600, 1400, 1.5);
    s[coin] = harmonic_tone(0.35, 1318.5, {0.7, 0.0, 0.2}, 3.5);
    return s;
}

// Signed 8-bit values of a wave at `amplitude` of full scale.
std::vector<int8_t> eight_bit(const Sample& sample, double amplitude)
{
    double peak = 1e-9;
    for (double v : sample.wave) peak = std::max(peak, std::fabs(v));
    std::vector<int8_t> out;
    for (double v : sample.wave) out.push_back(static_cast<int8_t>(std::lround(v / peak * amplitude * 127.0)));
    return out;
}

// The chip's 4-bit deltas by code.
constexpr int coded_deltas[16] = {0, 1, 2, 4, 8, 16, 32, 64, -128, -64, -32, -16, -8, -4, -2, -1};

// A wave in 4-bit coding: each step takes the delta that comes closest to
// the wave without wrapping, low nibble first.
DataBytes four_bit(const std::vector<int8_t>& values)
{
    DataBytes out;
    int value = 0;
    uint8_t byte = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        int best = 0;
        for (int code = 1; code < 16; ++code) {
            const int next = value + coded_deltas[code];
            if (next < -128 || next > 127) continue;
            if (std::abs(next - values[i]) < std::abs(value + coded_deltas[best] - values[i])) best = code;
        }
        value += coded_deltas[best];
        if (i % 2 == 0) {
            byte = static_cast<uint8_t>(best);
        } else {
            out.push_back(static_cast<uint8_t>(byte | best << 4));
        }
    }
    if (values.size() % 2) out.push_back(byte);
    return out;
}

// The samples in the samples region from offset 0, each after a byte of
// silence (a voice plays bytes start + 1 .. start + length), and their
// headers at 28E9: pitch 0x0F00, the length, the start, the coding flag.
void add_samples(std::vector<DataRecord>& records)
{
    const std::vector<Sample> samples = made_samples();
    DataBytes headers;
    uint32_t at = 0;
    for (size_t k = 0; k < samples.size(); ++k) {
        const std::vector<int8_t> values = eight_bit(samples[k], 0.6);
        DataBytes bytes = {0};
        if (samples[k].four_bit) {
            const DataBytes coded = four_bit(values);
            bytes.insert(bytes.end(), coded.begin(), coded.end());
        } else {
            for (int8_t v : values) bytes.push_back(static_cast<uint8_t>(v));
        }
        const uint16_t length = static_cast<uint16_t>(bytes.size() - 1);
        put_le(headers, 0x0F00);
        put_le(headers, length);
        headers.push_back(static_cast<uint8_t>(at));
        headers.push_back(static_cast<uint8_t>(at >> 8));
        headers.push_back(static_cast<uint8_t>(at >> 16));
        headers.push_back(samples[k].four_bit ? 1 : 0);
        records.push_back({"sample_" + std::to_string(k), at_region(region_samples, at), {bytes_piece(bytes)}});
        at = (at + static_cast<uint32_t>(bytes.size()) + 15) & ~15u;
    }
    records.push_back(sound_record("sample_headers", sound_rom::sample_headers, headers));
}

// ---- FM voices ----

// An FmVoice: the RL/FB/CON byte, then for M1, C1, M2 and C2 the DT1/MUL,
// TL, KS/AR, AMS-EN/D1R, DT2/D2R and D1L/RR bytes.
struct Operator {
    uint8_t multiple, total_level, attack, decay_1, decay_2, sustain_release;
};

DataBytes fm_voice(uint8_t feedback, uint8_t algorithm, const Operator (&operators)[4])
{
    DataBytes bytes = {static_cast<uint8_t>(0xC0 | feedback << 3 | algorithm)};
    for (const Operator& o : operators)
        bytes.insert(bytes.end(), {o.multiple, o.total_level, o.attack, o.decay_1, o.decay_2, o.sustain_release});
    return bytes;
}

// The made-up voices: the songs' instruments and the effects' sounds.
enum VoiceKind { lead, bass, pad, bell, brass, organ, percussion, zap, voice_kind_count };

DataBytes voice_of_kind(int kind)
{
    switch (kind) {
    case lead:   // two pairs, a bright modulator on each carrier
        return fm_voice(5, 4, {{0x02, 0x23, 0x1F, 0x08, 0x02, 0x27}, {0x01, 0x08, 0x1F, 0x05, 0x02, 0x27},
                               {0x03, 0x2A, 0x1F, 0x08, 0x02, 0x27}, {0x01, 0x0A, 0x1F, 0x05, 0x02, 0x27}});
    case bass:   // a chain with a half-speed carrier
        return fm_voice(6, 3, {{0x01, 0x24, 0x1F, 0x0A, 0x03, 0x38}, {0x00, 0x28, 0x1F, 0x0C, 0x03, 0x38},
                               {0x01, 0x30, 0x1F, 0x0C, 0x03, 0x38}, {0x00, 0x06, 0x1F, 0x06, 0x02, 0x28}});
    case pad:    // three soft carriers under one modulator
        return fm_voice(3, 5, {{0x01, 0x2C, 0x12, 0x02, 0x01, 0x16}, {0x01, 0x12, 0x10, 0x02, 0x01, 0x16},
                               {0x02, 0x14, 0x10, 0x02, 0x01, 0x16}, {0x01, 0x14, 0x10, 0x02, 0x01, 0x16}});
    case bell:   // a high modulator ratio, a long fade
        return fm_voice(0, 4, {{0x07, 0x26, 0x1F, 0x06, 0x03, 0x45}, {0x01, 0x0C, 0x1F, 0x04, 0x02, 0x35},
                               {0x0B, 0x2C, 0x1F, 0x06, 0x03, 0x45}, {0x02, 0x10, 0x1F, 0x04, 0x02, 0x35}});
    case brass:
        return fm_voice(4, 2, {{0x01, 0x22, 0x14, 0x06, 0x02, 0x26}, {0x01, 0x28, 0x14, 0x06, 0x02, 0x26},
                               {0x01, 0x26, 0x14, 0x06, 0x02, 0x26}, {0x01, 0x08, 0x16, 0x04, 0x02, 0x26}});
    case organ:  // four carriers
        return fm_voice(2, 7, {{0x01, 0x14, 0x1F, 0x00, 0x00, 0x07}, {0x02, 0x16, 0x1F, 0x00, 0x00, 0x07},
                               {0x04, 0x18, 0x1F, 0x00, 0x00, 0x07}, {0x08, 0x1A, 0x1F, 0x00, 0x00, 0x07}});
    case percussion:   // a noisy, fast-falling chain
        return fm_voice(7, 0, {{0x00, 0x1C, 0x1F, 0x10, 0x10, 0xFF}, {0x03, 0x20, 0x1F, 0x12, 0x10, 0xFF},
                               {0x01, 0x24, 0x1F, 0x12, 0x10, 0xFF}, {0x00, 0x0A, 0x1F, 0x0C, 0x0A, 0xF8}});
    default:     // zap: a sharp chain for the effects
        return fm_voice(7, 1, {{0x05, 0x1E, 0x1F, 0x04, 0x02, 0x2A}, {0x03, 0x24, 0x1F, 0x04, 0x02, 0x2A},
                               {0x01, 0x22, 0x1F, 0x04, 0x02, 0x2A}, {0x01, 0x0A, 0x1F, 0x04, 0x02, 0x2A}});
    }
}

// ---- The sound program's chains ----

// The first steps of the FM effect chains (0x01-0x38) and the voices each
// loads; the four chains of FM channel 7 (0x3C-0x3F) load none.
struct Chain {
    uint16_t first;
    std::vector<uint16_t> voices;
};
const Chain fm_effect_chains[] = {
    {0x10D7, {0x10BE}}, {0x10E5, {0x10BE}}, {0x1176, {0x115D}}, {0x1184, {0x115D}}, {0x11EF, {0x11D6}},
    {0x1208, {0x11D6}}, {0x127E, {0x1265}}, {0x12F1, {0x12C8}}, {0x12FF, {0x12C8}}, {0x136A, {0x1351}},
    {0x1378, {0x1351}}, {0x1405, {0x13EC}}, {0x14A5, {0x148C}}, {0x1522, {0x1509}}, {0x159F, {0x1586}},
    {0x1610, {0x15F7}}, {0x1698, {0x167F}}, {0x1787, {0x176E}}, {0x184C, {0x181A, 0x1833}}, {0x18D8, {0x18BF}},
    {0x18EB, {0x18BF}}, {0x1956, {0x193D}}, {0x19B2, {0x1999}}, {0x1A28, {0x1A0F}}, {0x1A8F, {0x1A76}},
    {0x1B01, {0x1AE8}}, {0x1BA1, {0x1B88}}, {0x1C29, {0x1C10}}, {0x1C85, {0x1C6C}}, {0x1CE9, {0x1CD0}},
    {0x1D5B, {0x1D42}}, {0x1DA5, {0x1D8C}}, {0x1E0C, {0x1DF3}}, {0x1E73, {0x1E5A}}, {0x1EE7, {0x1ECE}},
    {0x1F69, {0x1F50}}, {0x1FF7, {0x1FDE}}, {0x206B, {0x2052}}, {0x20E4, {0x20CB}}, {0x2165, {0x214C}},
    {0x2173, {0x214C}}, {0x2200, {0x21E7}}, {0x22A1, {0x2288}}, {0x2350, {0x2337}}, {0x23FF, {0x23E6}},
    {0x2475, {0x245C}}, {0x2483, {0x245C}}, {0x2491, {0x245C}}, {0x2501, {0x24E8}}, {0x2571, {0x2558}},
    {0x25DA, {0x25C1}}, {0x2651, {0x2638}}, {0x26AD, {0x2694}}, {0x2717, {0x26FE}},
};
const uint16_t fm_channel_7_chains[4] = {0x27C0, 0x2829, 0x28BC, 0x2873};

// The sample-chip effect chains: first step and the voices it loads (a
// one-shot's voice lies 3 bytes before its first step).
const Chain pcm_effect_chains[] = {
    {0x2EB8, {0x2EB5}}, {0x2ED6, {0x2ED3}}, {0x2EF4, {0x2EF1}}, {0x2F12, {0x2F0F}}, {0x2F30, {0x2F2D}},
    {0x2F4E, {0x2F4B}}, {0x2F6C, {0x2F69}}, {0x2F8A, {0x2F87}}, {0x2FA8, {0x2FA5}}, {0x2FC6, {0x2FC3}},
    {0x2FE4, {0x2FE1}}, {0x3002, {0x2FFF}}, {0x3020, {0x301D}}, {0x303E, {0x303B}}, {0x305C, {0x3059}},
    {0x307A, {0x3077}}, {0x3098, {0x3095}}, {0x30B6, {0x30B3}}, {0x30D4, {0x30D1}}, {0x30F2, {0x30EF}},
    {0x3110, {0x310D}}, {0x312E, {0x312B}}, {0x314C, {0x3149}}, {0x316A, {0x3167}}, {0x3188, {0x3185}},
    {0x31A6, {0x31A3}}, {0x31C4, {0x31C1}}, {0x31E2, {0x31DF}}, {0x3200, {0x31FD}}, {0x321E, {0x321B}},
    {0x323C, {0x3239}}, {0x325A, {0x3257}}, {0x3278, {0x3275}}, {0x3296, {0x3293}}, {0x32B4, {0x32B1}},
    {0x32D2, {0x32CF}}, {0x32F0, {0x32ED}}, {0x330E, {0x330B}}, {0x332C, {0x3329}}, {0x334A, {0x3347}},
    {0x3368, {0x3365}}, {0x3386, {0x3383}}, {0x33A4, {0x33A1}}, {0x33C2, {0x33BF}}, {0x33E0, {0x33DD}},
    {0x3404, {0x3401}}, {0x3428, {0x3425}}, {0x344F, {0x344C}}, {0x3473, {0x3470}}, {0x3497, {0x3494}},
    {0x34BB, {0x34B8}}, {0x34DF, {0x34DC}}, {0x3503, {0x3500}}, {0x3527, {0x3524}}, {0x354B, {0x3548}},
    {0x356F, {0x356C}}, {0x3599, {0x3596}}, {0x35B7, {0x35B4}}, {0x35D5, {0x35D2}}, {0x3719, {0x36B6}},
    {0x372A, {0x36B3}}, {0x373B, {0x36B0}}, {0x37C5, {0x37C2}}, {0x37E3, {0x37E0}}, {0x3801, {0x37FE}},
    {0x381F, {0x381C}}, {0x384A, {0x3847}}, {0x3868, {0x3865}}, {0x3886, {0x3883}}, {0x38A4, {0x38A1}},
    {0x38C2, {0x38BF}}, {0x38E0, {0x38DD}}, {0x38FE, {0x38FB}}, {0x391C, {0x3919}}, {0x393A, {0x3937}},
    {0x3958, {0x3955}}, {0x39A4, {0x39A1}}, {0x39C8, {0x39C5}}, {0x3A01, {0x39FE}}, {0x3A1F, {0x3A1C}},
    {0x3A61, {0x3A5E}}, {0x3A85, {0x3A82}}, {0x3AE5, {0x3ADF, 0x3AE2}}, {0x3B62, {0x3B5F}}, {0x3B93, {0x3B90}},
    {0x3BB1, {0x3BAE}}, {0x3BCF, {0x3BCC}}, {0x3BF0, {0x3BED}}, {0x3C29, {0x3C26}}, {0x3C5C, {0x3C59}},
    {0x3C7A, {0x3C77}}, {0x3C98, {0x3C95}}, {0x3CB6, {0x3CB3}}, {0x3CD4, {0x3CD1}}, {0x3CF2, {0x3CEF}},
    {0x3D10, {0x3D0D}}, {0x3D2E, {0x3D2B}}, {0x3D4C, {0x3D49}}, {0x3D6A, {0x3D67}}, {0x3D88, {0x3D85}},
    {0x3DA6, {0x3DA3}}, {0x3DC4, {0x3DC1}}, {0x3DE2, {0x3DDF}}, {0x3E00, {0x3DFD}}, {0x3E1E, {0x3E1B}},
    {0x3E3C, {0x3E39}}, {0x3E5A, {0x3E57}}, {0x3E78, {0x3E75}}, {0x3E96, {0x3E93}}, {0x3EB4, {0x3EB1}},
    {0x3ED2, {0x3ECF}}, {0x3EF0, {0x3EED}}, {0x3F0E, {0x3F0B}}, {0x3F2C, {0x3F29}}, {0x3F4A, {0x3F47}},
    {0x3F80, {0x3F7D}}, {0x3F9E, {0x3F9B}}, {0x4031, {0x402E}}, {0x404F, {0x404C}}, {0x40E2, {0x40DF}},
    {0x4100, {0x40FD}},
};
// The two chains that only end the sound, and the one that takes its pan
// and volume from the request's parameter (sound 0x7F).
const uint16_t pcm_ending_chains[2] = {0x3449, 0x3F7A};
constexpr uint16_t parameter_chain = 0x4176;
constexpr uint16_t parameter_chain_voice = 0x4165;
constexpr uint16_t parameter_pairs = 0x4166;   // pair k (1-7) at + 2 k

// The FM drum chains in the order of FM kit 1's notes 1-15, with their
// voices (none for the silent 4C36 and 4E6B).
const Chain fm_drum_chains[15] = {
    {0x49C5, {0x49AC}}, {0x4A18, {0x49FF}}, {0x4A51, {0x4A38}}, {0x4A8A, {0x4A71}}, {0x4AC3, {0x4AAA}},
    {0x4B26, {0x4B0D}}, {0x4B89, {0x4B70}}, {0x4BEC, {0x4BD3}}, {0x4C36, {}},       {0x4C52, {0x4C39}},
    {0x4CB1, {0x4C98}}, {0x4D10, {0x4CF7}}, {0x4D62, {0x4D49}}, {0x4E27, {0x4E0E}}, {0x4E6B, {}},
};

// The sample-chip drum chains, 163 first steps from 4FD1 to 5DA1: kit k
// (1-11) holds the 15 from number 15 (k - 1) on as its notes 1-15 (the
// last kit's last two notes start again at the first chains). All but
// the silent 513C and 5B27 load the voice 3 bytes before their first step;
// 50B7 and 50F7 load three voices from 9 bytes before.
std::vector<uint16_t> pcm_drum_chains()
{
    const uint16_t firsts[] = {
        0x4FD1, 0x4FE5, 0x4FF9, 0x5013, 0x502D, 0x5047, 0x5061, 0x5075, 0x5089, 0x509D, 0x50B7, 0x50F7, 0x513C,
        0x5142, 0x5156, 0x516A, 0x517E, 0x5198, 0x51B2, 0x51CC, 0x51E6, 0x51FA, 0x520E, 0x5222, 0x5236, 0x524A,
        0x525E, 0x5272, 0x5286, 0x529A, 0x52AE, 0x52C2, 0x52DC, 0x52F6, 0x5310, 0x532A, 0x533E, 0x5352, 0x5366,
        0x537A, 0x538E, 0x53A2, 0x53B6, 0x53CA, 0x53DE, 0x53F2, 0x5406, 0x541A, 0x5434, 0x544E, 0x5468, 0x547C,
        0x5490, 0x54A4, 0x54B8, 0x54CC, 0x54E0, 0x54F4, 0x5508, 0x551C, 0x5530, 0x5544, 0x555E, 0x5578, 0x5592,
        0x55AC, 0x55C0, 0x55D4, 0x55E8, 0x55FC, 0x5610, 0x5624, 0x5638, 0x564C, 0x5660, 0x5674, 0x5688, 0x56A2,
        0x56BC, 0x56D6, 0x56F0, 0x5704, 0x5718, 0x572C, 0x5740, 0x5754, 0x5768, 0x577C, 0x5790, 0x57A4, 0x57B8,
        0x57CC, 0x57E0, 0x57FA, 0x5814, 0x582E, 0x5842, 0x5856, 0x586A, 0x587E, 0x5892, 0x58A6, 0x58BA, 0x58CE,
        0x58E2, 0x58F6, 0x590A, 0x5924, 0x593E, 0x5958, 0x5972, 0x5986, 0x599A, 0x59AE, 0x59C2, 0x59D6, 0x59EA,
        0x59FE, 0x5A12, 0x5A26, 0x5A3A, 0x5A4E, 0x5A62, 0x5A76, 0x5A8A, 0x5A9E, 0x5AB2, 0x5AC6, 0x5ADA, 0x5AEE,
        0x5B02, 0x5B16, 0x5B27, 0x5B2D, 0x5B41, 0x5B55, 0x5B6F, 0x5B89, 0x5BA3, 0x5BBD, 0x5BD1, 0x5BE5, 0x5BF9,
        0x5C0D, 0x5C21, 0x5C35, 0x5C49, 0x5C5D, 0x5C71, 0x5C85, 0x5C99, 0x5CB3, 0x5CCD, 0x5CE7, 0x5D01, 0x5D15,
        0x5D29, 0x5D3D, 0x5D51, 0x5D65, 0x5D79, 0x5D8D, 0x5DA1,
    };
    return std::vector<uint16_t>(std::begin(firsts), std::end(firsts));
}
constexpr int pcm_kit_count = 11;

// The drum sample each note of a sample-chip kit plays (notes 1-15).
const uint8_t kit_note_samples[15] = {kick,       snare,       closed_hat, open_hat, low_tom, high_tom, clap, click,
                                      crash,      bell_drum,   shaker,     deep_kick, coded_snare, shout, grunt};

// A PcmVoice: sample header index, base attenuation, release step.
DataBytes pcm_voice(uint8_t sample, uint8_t attenuation, uint8_t release)
{
    return {sample, attenuation, release};
}

// ---- Effects ----

// The samples the effect chains play, in turn.
const uint8_t effect_samples[] = {punch, pick_up, thud, chime, whoosh, clap, coin, shout, grunt, crash, snare, kick};

// The effect codes' chains. FM codes 0x01-0x36 start the 54 FM chains in
// order and 0x37, 0x38 the first two again; 0x3C-0x3F the channel-7 chains.
// Sample-chip codes 0x40-0x7E and the second set's 0x00-0x17 and
// 0x1A-0x3B start the 121 sample-chip chains that play, in order; 0x18 and
// 0x19 (which the game does not ask for) the two that only end the sound;
// 0x7F the chain that takes its pan and volume from the request.
void add_effects(std::vector<DataRecord>& records)
{
    DataBytes handlers, priorities;
    for (int c = 1; c <= 0x38; ++c) {
        put_le(handlers, fm_effect_chains[(c - 1) % std::size(fm_effect_chains)].first);
        priorities.push_back(static_cast<uint8_t>(0x20 + (c % 4) * 4));
    }
    records.push_back(table_record("effect_handlers", 0, 2, handlers));
    records.push_back(table_record("effect_priorities", 0, 1, priorities));
    for (int c = 0x3C; c <= 0x3F; ++c) {
        DataBytes handler;
        put_le(handler, fm_channel_7_chains[c - 0x3C]);
        records.push_back(table_record("unused_effect_handlers_by_sound", static_cast<uint32_t>(c), 2, handler));
        records.push_back(table_record("unused_effect_priorities_by_sound", static_cast<uint32_t>(c), 1, {0x10}));
    }
    // Every FM chain's voices, the kinds in turn; the pitch list of 12FF
    // (12E1: four rising notes, then the end mark).
    int kind = 0;
    std::set<uint16_t> given;
    const VoiceKind kinds[] = {zap, bell, brass, lead, organ, percussion};
    for (const Chain& chain : fm_effect_chains)
        for (uint16_t voice : chain.voices)
            if (given.insert(voice).second)
                records.push_back(sound_record("fm_effect_voice_" + std::to_string(voice), voice,
                                               voice_of_kind(kinds[kind++ % std::size(kinds)])));
    DataBytes list;
    for (uint16_t pitch : {0x0C00, 0x0F00, 0x1200, 0x1800, 0xFF00}) put_le(list, static_cast<uint16_t>(pitch));
    records.push_back(sound_record("fm_effect_pitch_list", 0x12E1, list));

    // The sample-chip codes.
    DataBytes pcm_handlers, pcm_priorities, second_handlers, second_priorities;
    size_t next = 0;
    const size_t chain_count = std::size(pcm_effect_chains);
    for (int c = 0x40; c < 0x7F; ++c) {
        put_le(pcm_handlers, pcm_effect_chains[next++ % chain_count].first);
        pcm_priorities.push_back(0x20);
    }
    put_le(pcm_handlers, parameter_chain);
    pcm_priorities.push_back(0x20);
    for (int p = 0; p < 0x3C; ++p) {
        put_le(second_handlers, p == 0x18 || p == 0x19 ? pcm_ending_chains[p - 0x18]
                                                       : pcm_effect_chains[next++ % chain_count].first);
        second_priorities.push_back(0x20);
    }
    records.push_back(table_record("effect_handlers_40_by_sound", 0x40, 2, pcm_handlers));
    records.push_back(table_record("effect_priorities_40_by_sound", 0x40, 1, pcm_priorities));
    records.push_back(table_record("effect_handlers_2", 0, 2, second_handlers));
    records.push_back(table_record("effect_priorities_2", 0, 1, second_priorities));
    int sample = 0;
    for (const Chain& chain : pcm_effect_chains)
        for (uint16_t voice : chain.voices)
            records.push_back(sound_record("pcm_effect_voice_" + std::to_string(voice), voice,
                                           pcm_voice(effect_samples[sample++ % std::size(effect_samples)], 12, 0x10)));
    records.push_back(sound_record("parameter_chain_voice", parameter_chain_voice, pcm_voice(chime, 12, 0x10)));
    // Pair k: pan k, volume 12 k.
    DataBytes pairs;
    for (uint8_t k = 1; k <= 7; ++k) pairs.insert(pairs.end(), {k, static_cast<uint8_t>(12 * k)});
    records.push_back(sound_record("parameter_pairs", static_cast<uint16_t>(parameter_pairs + 2), pairs));
    // The note lists of 3719, 372A and 373B: pitch, ticks on, ticks off;
    // a pitch of 0 ends them.
    const uint16_t list_places[3] = {0x36F9, 0x36D9, 0x36B9};
    for (int l = 0; l < 3; ++l) {
        DataBytes notes;
        for (int n = 0; n < 4; ++n) {
            put_le(notes, static_cast<uint16_t>(0x0E80 + 0x30 * n + 0x10 * l));
            put_le(notes, static_cast<uint16_t>(24 + 8 * l));
            put_le(notes, 8);
        }
        put_le(notes, 0);
        records.push_back(sound_record("pcm_note_list_" + std::to_string(l), list_places[l], notes));
    }
}

// ---- Drum kits ----

void add_drum_kits(std::vector<DataRecord>& records)
{
    // FM kit 1: the fifteen FM drum chains; the page 0200-02FF that the
    // warble draws from.
    DataBytes kit;
    put_le(kit, 0);   // note 0 is never played
    const VoiceKind kinds[] = {percussion, bell, zap, brass};
    for (int n = 0; n < 15; ++n) {
        put_le(kit, fm_drum_chains[n].first);
        for (uint16_t voice : fm_drum_chains[n].voices)
            records.push_back(sound_record("fm_drum_voice_" + std::to_string(voice), voice, voice_of_kind(kinds[n % 4])));
    }
    records.push_back(sound_record("fm_drum_kit_1", static_cast<uint16_t>(sound_rom::fm_drum_kits + 32), kit));
    DataBytes page;
    Noise noise{5};
    for (int i = 0; i < 256; ++i) page.push_back(static_cast<uint8_t>(noise.next() * 127.0 + 128.0));
    records.push_back(sound_record("random_page", 0x0200, page));

    // The sample-chip kits.
    const std::vector<uint16_t> chains = pcm_drum_chains();
    for (int k = 1; k <= pcm_kit_count; ++k) {
        DataBytes table;
        put_le(table, 0);
        for (int n = 0; n < 15; ++n) put_le(table, chains[(15 * (k - 1) + n) % chains.size()]);
        records.push_back(sound_record("pcm_drum_kit_" + std::to_string(k),
                                       static_cast<uint16_t>(sound_rom::pcm_drum_kits + 32 * k), table));
    }
    for (size_t j = 0; j < chains.size(); ++j) {
        const uint16_t first = chains[j];
        if (first == 0x513C || first == 0x5B27) continue;
        const uint8_t sample = kit_note_samples[j % 15];
        const uint8_t attenuation = sample == closed_hat || sample == open_hat || sample == shaker ? 32 : 20;
        if (first == 0x50B7 || first == 0x50F7) {
            DataBytes three;
            for (uint8_t s : {static_cast<uint8_t>(kick), static_cast<uint8_t>(snare), static_cast<uint8_t>(crash)}) {
                const DataBytes v = pcm_voice(s, 20, 0x08);
                three.insert(three.end(), v.begin(), v.end());
            }
            records.push_back(sound_record("pcm_drum_voices_" + std::to_string(first), static_cast<uint16_t>(first - 9), three));
            continue;
        }
        records.push_back(sound_record("pcm_drum_voice_" + std::to_string(first), static_cast<uint16_t>(first - 3),
                                       pcm_voice(sample, attenuation, 0x08)));
    }
}

// ---- Music ----

// The command bytes (handlers by the sequencer's routine addresses).
namespace op {
constexpr uint8_t kit = 0xE0, tempo = 0xE1, instrument = 0xE2, volume = 0xE3, gate = 0xE4, long_note = 0xE5,
                  detune = 0xE6, envelope = 0xE7, lfo = 0xED, vibrato = 0xEE, pan = 0xEF, jump = 0xF0,
                  jump_every = 0xF1, loop = 0xF2, loop_end = 0xF3, loop_2 = 0xF4, loop_2_end = 0xF5, repeat = 0xF6,
                  repeat_end = 0xF7, priority = 0xFE, end = 0xFF;
}
const uint16_t command_handlers[32] = {
    0x46A6, 0x46D2, 0x46DB, 0x471E, 0x472E, 0x4737, 0x4767, 0x4770,   // E0-E7
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x47B8, 0x47D3, 0x47DC,   // E8-EF
    0x47EC, 0x47FC, 0x4818, 0x482D, 0x4842, 0x4857, 0x486C, 0x488E,   // F0-F7
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x48B6, 0x48C9,   // F8-FF
};

// Lengths in accumulator units by length index (a quarter note is 768;
// index 1 a whole note).
namespace len {
constexpr uint8_t half = 2, quarter = 3, eighth = 4, sixteenth = 5, dotted_quarter = 6, dotted_eighth = 7;
}
const uint16_t length_units[16] = {768, 3072, 1536, 768, 384, 192, 1152, 576, 2304, 256, 512, 96, 48, 4608, 6144, 768};

// The music's instruments: FM 0-7 (the voice kinds), sample chip 0-3.
constexpr uint16_t music_fm_voices_at = 0x6500;
constexpr uint16_t music_pcm_voices_at = 0x6700;
const uint8_t music_pcm_samples[4] = {pluck, chime, bell_drum, shout};

// The music's tables: note lengths, the command table, both pitch tables,
// the instruments and the sample-chip transpositions.
void add_music_tables(std::vector<DataRecord>& records)
{
    DataBytes lengths;
    for (uint16_t units : length_units) put_le(lengths, static_cast<uint16_t>(0x10000 - units));
    records.push_back(table_record("note_lengths", 0, 2, lengths));
    DataBytes commands;
    for (uint16_t handler : command_handlers) put_le(commands, handler);
    records.push_back(sound_record("music_commands", static_cast<uint16_t>(sound_rom::music_command_handlers + 2 * 0xE0), commands));
    // FM: word i (note n of octave o is word n + 12 o) plays semitone i - 1,
    // bits 6-12 of the pitch word; note_codes gives semitone k the key code
    // of octave k / 12 (the chip's notes 0-2, 4-6, 8-10, 12-14).
    DataBytes fm_pitches;
    for (int i = 0; i < 84; ++i) put_le(fm_pitches, static_cast<uint16_t>((i == 0 ? 0 : i - 1) << 6));
    records.push_back(sound_record("music_fm_pitches", sound_rom::music_fm_pitches, fm_pitches));
    const uint8_t chip_notes[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    DataBytes codes;
    for (int k = 0; k < 96; ++k) codes.push_back(static_cast<uint8_t>((k / 12) << 4 | chip_notes[k % 12]));
    records.push_back(table_record("note_codes", 0, 1, codes));
    records.push_back(table_record("carrier_masks", 0, 1, {0x10, 0x10, 0x10, 0x10, 0x30, 0x70, 0x70, 0xF0}));
    // Sample chip: word i steps through the sample 2^((i - 25) / 12) times
    // as fast as pitch 0x0F00 (note 1 of octave 2 plays it as recorded).
    DataBytes pcm_pitches;
    for (int i = 0; i < 140; ++i) {
        const double span = 256.0 / std::pow(2.0, (i - 25) / 12.0);
        put_le(pcm_pitches, static_cast<uint16_t>(std::min(0x0FF8L, 0x1000L - std::lround(span))));
    }
    records.push_back(sound_record("music_pcm_pitches", sound_rom::music_pcm_pitches, pcm_pitches));
    DataBytes fm_table, pcm_table, transpositions;
    for (int i = 0; i < voice_kind_count; ++i) {
        const uint16_t at = static_cast<uint16_t>(music_fm_voices_at + 25 * i);
        put_le(fm_table, at);
        records.push_back(sound_record("music_fm_voice_" + std::to_string(i), at, voice_of_kind(i)));
    }
    for (int i = 0; i < 4; ++i) {
        const uint16_t at = static_cast<uint16_t>(music_pcm_voices_at + 3 * i);
        put_le(pcm_table, at);
        put_le(transpositions, static_cast<uint16_t>(i == 1 ? 24 : 0));   // the chime an octave up
        records.push_back(sound_record("music_pcm_voice_" + std::to_string(i), at, pcm_voice(music_pcm_samples[i], 16, 0x0C)));
    }
    records.push_back(sound_record("music_fm_instruments", sound_rom::music_fm_voices, fm_table));
    records.push_back(sound_record("music_pcm_instruments", sound_rom::music_pcm_voices, pcm_table));
    records.push_back(table_record("music_pcm_transpositions", 0, 1, transpositions));
}

// One channel's stream as the sequencer reads it, from Z80 address `base`.
struct Stream {
    uint16_t base;
    DataBytes bytes;
    int octave = -1;   // the last octave mark, -1 none yet

    uint16_t here() const { return static_cast<uint16_t>(base + bytes.size()); }
    void command(uint8_t code, std::initializer_list<uint8_t> operands = {})
    {
        bytes.push_back(code);
        bytes.insert(bytes.end(), operands);
    }
    void address(uint16_t at) { put_le(bytes, at); }
    // A place the stream jumps to: the octave is marked again after it.
    uint16_t mark()
    {
        octave = -1;
        return here();
    }
    // Word n + 12 o of the pitch table (note n 1-12 of octave o) is
    // semitone 12 o + n - 1: the octave mark when the octave changes, and
    // the note byte of a length index.
    uint8_t note_byte(uint8_t length, int semitone)
    {
        const int o = semitone / 12;
        if (o != octave) bytes.push_back(static_cast<uint8_t>(o));
        octave = o;
        return static_cast<uint8_t>(length << 4 | (semitone % 12 + 1));
    }
    void note(uint8_t length, int semitone) { bytes.push_back(note_byte(length, semitone)); }
    void drum(uint8_t length, int key) { bytes.push_back(static_cast<uint8_t>(length << 4 | key)); }
    void rest(uint8_t length) { bytes.push_back(static_cast<uint8_t>(length << 4)); }
};

// A made-up random source for the tunes.
struct Dice {
    uint32_t state;
    int roll(int sides)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<uint32_t>(sides));
    }
};

// Bars of eighths (a bar is 3072 units); the rhythms of the lead's bars.
const std::vector<std::vector<uint8_t>> lead_rhythms = {
    {len::quarter, len::quarter, len::quarter, len::quarter},
    {len::eighth, len::eighth, len::quarter, len::eighth, len::eighth, len::quarter},
    {len::dotted_quarter, len::eighth, len::half},
    {len::quarter, len::eighth, len::eighth, len::half},
    {len::eighth, len::eighth, len::eighth, len::eighth, len::quarter, len::quarter},
    {len::half, len::quarter, len::quarter},
    {len::dotted_quarter, len::dotted_quarter, len::quarter},
    {len::sixteenth, len::sixteenth, len::eighth, len::quarter, len::dotted_eighth, len::sixteenth, len::quarter},
};

struct SongPlan {
    uint8_t code;
    uint8_t tempo;
    int root;                 // the lead's key note (semitone)
    const int* scale;         // seven steps
    int chords[4];            // scale degrees of the four chords: bars c0 c1 c0 c1 c2 c3
    uint8_t lead_instrument, pad_instrument, pcm_instrument, kit;
    Dice dice;
};

const int major_scale[7] = {0, 2, 4, 5, 7, 9, 11};
const int minor_scale[7] = {0, 2, 3, 5, 7, 8, 10};

int degree(const SongPlan& plan, int d)
{
    const int octave = d >= 0 ? d / 7 : -((6 - d) / 7);
    return plan.root + 12 * octave + plan.scale[d - 7 * octave];
}

SongPlan plan_of(uint8_t code)
{
    const int j = code - first_song;
    static const int progressions[4][4] = {{0, 4, 5, 3}, {0, 5, 2, 6}, {0, 3, 4, 3}, {5, 3, 0, 4}};
    static const uint8_t leads[4] = {lead, brass, bell, organ};
    SongPlan plan{code, static_cast<uint8_t>(24 + j * 7 % 17), 48 + j * 5 % 12, j % 3 == 0 ? minor_scale : major_scale,
                  {}, leads[j % 4], static_cast<uint8_t>(j % 2 ? organ : pad), static_cast<uint8_t>(j % 3),
                  static_cast<uint8_t>(1 + j % pcm_kit_count), Dice{static_cast<uint32_t>(0x51 + 977 * j)}};
    for (int c = 0; c < 4; ++c) plan.chords[c] = progressions[j % 4][c];
    return plan;
}

// A pass of six bars: bars 1-2 twice through a loop (`start` with its
// count 2 and `end`), bars 5-6, then back to `loop`.
template <typename Bar>
void six_bars(Stream& s, uint16_t loop, uint8_t start, uint8_t end, Bar bar)
{
    s.command(start, {2});
    s.mark();
    bar(0);
    bar(1);
    s.command(end);
    bar(4);
    bar(5);
    s.command(op::jump);
    s.address(loop);
}

// The chords of the six bars of a pass.
int chord_of_bar(const SongPlan& plan, int bar)
{
    static const int order[6] = {0, 1, 0, 1, 2, 3};
    return plan.chords[order[bar]];
}

// The opening commands of a channel: the music's priority, the tempo, the
// instrument (none for a drum channel), volume, pan and gate.
void channel_start(Stream& s, const SongPlan& plan, int instrument, uint8_t volume, uint8_t pan, uint8_t gate)
{
    s.command(op::priority, {0x10});
    s.command(op::tempo, {plan.tempo});
    if (instrument >= 0) s.command(op::instrument, {static_cast<uint8_t>(instrument)});
    s.command(op::volume, {volume});
    s.command(op::pan, {pan});
    s.command(op::gate, {gate});
}

// Channel 0: the lead. Bars 1-2 twice (loop 1), bars 5-6, then back.
// Every fourth song has the LFO, every third a vibrato that deepens.
void lead_stream(Stream& s, SongPlan& plan)
{
    channel_start(s, plan, plan.lead_instrument, 0x02, 3, 0xC0);
    if (plan.code % 4 == 1) s.command(op::lfo, {0xC8, 0x18, 0x08, 0x02});
    if (plan.code % 3 == 1) s.command(op::vibrato, {0x0C});
    const uint16_t loop = s.mark();
    int d = 2;
    const auto bar = [&](int b) {
        const std::vector<uint8_t>& rhythm = lead_rhythms[size_t(plan.dice.roll(int(lead_rhythms.size())))];
        for (size_t k = 0; k < rhythm.size(); ++k) {
            if (k == 0) d = chord_of_bar(plan, b) + 2 * plan.dice.roll(2);
            else d = std::max(-2, std::min(9, d + plan.dice.roll(5) - 2));
            if (k > 0 && plan.dice.roll(10) == 0) s.rest(rhythm[k]);
            else s.note(rhythm[k], degree(plan, d));
        }
    };
    six_bars(s, loop, op::loop, op::loop_end, bar);
}

// Channel 1: the bass, two octaves down in eighths: root, root, fifth,
// root and so on. Bars 1-2 are a subroutine repeated twice, bars 5-6
// another played once.
void bass_stream(Stream& s, SongPlan& plan)
{
    channel_start(s, plan, bass, 0x00, 3, 0x90);
    const uint16_t loop = s.mark();
    const size_t first_call = s.bytes.size();
    s.command(op::repeat, {2, 0, 0});
    const size_t second_call = s.bytes.size();
    s.command(op::repeat, {1, 0, 0});
    s.command(op::jump);
    s.address(loop);
    const auto subroutine = [&](size_t call, int first_bar) {
        const uint16_t at = s.mark();
        s.bytes[call + 2] = static_cast<uint8_t>(at);
        s.bytes[call + 3] = static_cast<uint8_t>(at >> 8);
        for (int b = first_bar; b < first_bar + 2; ++b) {
            const int root = degree(plan, chord_of_bar(plan, b)) - 24;
            const int steps[8] = {0, 0, 7, 0, 0, 7, 12, 7};
            for (int e = 0; e < 8; ++e) s.note(len::eighth, root + steps[e]);
        }
        s.command(op::repeat_end);
    };
    subroutine(first_call, 0);
    subroutine(second_call, 4);
}

// Channel 2: the pad, an octave down, legato within the bar (gate 0: the
// third held a half note, the fifth after it without a new key-on), a rest
// at the bar's end. Bars 1-2 twice (loop 2). Some songs bend their notes
// with the pitch envelope, detune the pad or hold a whole bar as one long
// note.
void pad_stream(Stream& s, SongPlan& plan)
{
    channel_start(s, plan, plan.pad_instrument, 0x06, 3, 0x00);
    if (plan.code % 2 == 0) s.command(op::envelope, {2, 8, 2, 8, 0xFE, 4, 1, 4, 0xFF});
    if (plan.code % 5 == 2) s.command(op::detune, {4});
    const uint16_t loop = s.mark();
    const auto bar = [&](int b) {
        const int c = chord_of_bar(plan, b);
        if (plan.code % 5 == 0 && b == 5) {
            // One note the whole bar: a half, two quarters, the list's end.
            const uint8_t note = s.note_byte(len::half, degree(plan, c) - 12);
            s.command(op::long_note, {note, 0x33, 0xF0});
            return;
        }
        s.note(len::half, degree(plan, c + 2) - 12);
        s.note(len::dotted_quarter, degree(plan, c + 4) - 12);
        s.rest(len::eighth);
    };
    six_bars(s, loop, op::loop_2, op::loop_2_end, bar);
}

// Channel 3: FM drum kit 1, two hits a bar; every second pass its last
// bar is a fill (the conditional jump).
void fm_drum_stream(Stream& s, SongPlan& plan)
{
    channel_start(s, plan, -1, 0x04, 3, 0x00);
    s.command(op::kit, {1});
    const int hits[4][2] = {{1, 5}, {6, 7}, {5, 8}, {3, 2}};
    const int* pair = hits[plan.code % 4];
    const auto bar = [&] {
        s.rest(len::half);
        s.drum(len::quarter, pair[0]);
        s.drum(len::quarter, pair[1]);
    };
    const uint16_t loop = s.mark();
    for (int b = 0; b < 5; ++b) bar();
    const size_t jump_at = s.bytes.size();
    s.command(op::jump_every, {2, 0, 0});
    bar();
    s.command(op::jump);
    s.address(loop);
    const uint16_t fill = s.mark();
    s.bytes[jump_at + 2] = static_cast<uint8_t>(fill);
    s.bytes[jump_at + 3] = static_cast<uint8_t>(fill >> 8);
    for (int k = 0; k < 4; ++k) s.drum(len::eighth, 5 + k % 3);
    s.drum(len::half, 2);
    s.command(op::jump);
    s.address(loop);
}

// Channel 8: the sample-chip melody in quarters, the chord's root, third,
// fifth and third, an octave above the recorded pitch.
void pcm_melody_stream(Stream& s, SongPlan& plan)
{
    channel_start(s, plan, plan.pcm_instrument, 0x10, 4, 0xA0);
    const uint16_t loop = s.mark();
    for (int b = 0; b < 6; ++b) {
        const int c = chord_of_bar(plan, b);
        for (int k : {0, 2, 4, 2}) s.note(len::quarter, degree(plan, c + k) - 24 + 12);
    }
    s.command(op::jump);
    s.address(loop);
}

// Channel 9: a sample-chip kit in eighths (note 1 the kick, 2 the snare, 3
// the closed hat, 4 the open hat), the bar five times (loop 2), then a
// bar that ends on the open hat.
void pcm_drum_stream(Stream& s, SongPlan& plan)
{
    channel_start(s, plan, -1, 0x00, 4, 0x00);
    s.command(op::kit, {plan.kit});
    static const int patterns[3][8] = {{1, 3, 2, 3, 1, 1, 2, 3}, {1, 3, 3, 2, 3, 1, 2, 3}, {1, 1, 2, 3, 1, 3, 2, 2}};
    const int* pattern = patterns[plan.code % 3];
    const uint16_t loop = s.mark();
    s.command(op::loop_2, {5});
    for (int e = 0; e < 8; ++e) s.drum(len::eighth, pattern[e]);
    s.command(op::loop_2_end);
    for (int e = 0; e < 7; ++e) s.drum(len::eighth, pattern[e]);
    s.drum(len::eighth, 4);
    s.command(op::jump);
    s.address(loop);
}

// The songs in banks 2-7 (song j in bank 2 + j mod 6), each with its
// header (twelve stream addresses) and its streams; each bank starts with
// the end of stream that the unused channels share.
void add_songs(std::vector<DataRecord>& records)
{
    uint16_t next[8];
    for (uint8_t bank = 2; bank < 8; ++bank) {
        records.push_back(banked_sound_record("song_end_" + std::to_string(bank), bank, 0x8000, {op::end}));
        next[bank] = 0x8001;
    }
    DataBytes banks, headers;
    for (int j = 0; j < song_count; ++j) {
        const uint8_t code = static_cast<uint8_t>(first_song + j);
        const uint8_t bank = static_cast<uint8_t>(2 + j % 6);
        SongPlan plan = plan_of(code);
        const uint16_t header = next[bank];
        uint16_t at = static_cast<uint16_t>(header + 24);
        uint16_t streams[12];
        for (uint16_t& stream : streams) stream = 0x8000;
        DataBytes song;
        void (*writers[6])(Stream&, SongPlan&) = {lead_stream, bass_stream, pad_stream, fm_drum_stream,
                                                  pcm_melody_stream, pcm_drum_stream};
        const int channels[6] = {0, 1, 2, 3, 8, 9};
        for (int w = 0; w < 6; ++w) {
            Stream s{at, {}};
            writers[w](s, plan);
            streams[channels[w]] = at;
            song.insert(song.end(), s.bytes.begin(), s.bytes.end());
            at = s.here();
        }
        DataBytes header_bytes;
        for (uint16_t stream : streams) put_le(header_bytes, stream);
        header_bytes.insert(header_bytes.end(), song.begin(), song.end());
        if (at > 0xC000) {
            std::fprintf(stderr, "made-up song %02X does not fit its bank\n", code);
            std::abort();
        }
        records.push_back(banked_sound_record("song_" + std::to_string(code), bank, header, header_bytes));
        next[bank] = at;
        banks.push_back(bank);
        put_le(headers, header);
    }
    records.push_back(table_record("song_banks_by_sound", first_song, 1, banks));
    records.push_back(sound_record("song_headers", static_cast<uint16_t>(sound_rom::song_header_pointers + 2 * first_song),
                                   headers));
}

// The scenes' music lists (free fixed ROM from 0xC680 on): each scene's
// start and continue lists name the same 16 words, its songs by part
// (parts past the last repeat it); scene 6 reads two words a part, its
// song and then stage 5's cue sound.
void add_scene_music(std::vector<DataRecord>& records)
{
    constexpr uint16_t lists_at = 0xC680;
    DataRecord starts{"scene_start_music", at_fixed(0xE89D), {}};
    DataRecord continues{"scene_continue_music", at_fixed(0xE8B5), {}};
    for (int scene = 0; scene < 12; ++scene) {
        const std::string name = "scene_music_" + std::to_string(scene);
        DataRecord list{name, at_fixed(static_cast<uint16_t>(lists_at + 32 * scene)), {}};
        for (int word = 0; word < 16; ++word) {
            if (scene == 6) {
                list.pieces.push_back(word % 2 ? word_piece(made_up_sound::stage_5_second_sound)
                                               : word_piece(static_cast<uint16_t>(made_up_sound::scene_song(scene, word / 2) << 8)));
            } else {
                list.pieces.push_back(word_piece(static_cast<uint16_t>(made_up_sound::scene_song(scene, word) << 8)));
            }
        }
        records.push_back(list);
        starts.pieces.push_back(pointer_to(name));
        continues.pieces.push_back(pointer_to(name));
    }
    records.push_back(starts);
    records.push_back(continues);
}

}  // namespace

void add_made_up_sound(std::vector<DataRecord>& records)
{
    add_scene_music(records);
    add_samples(records);
    add_effects(records);
    add_drum_kits(records);
    add_music_tables(records);
    add_songs(records);
}
