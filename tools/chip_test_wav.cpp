// Renders a short test of the sound board's two chips to a WAV file, so that
// a person can listen to them: a scale on the FM chip, then the sample chip
// playing an 8-bit sine and a 4-bit TADPCM sweep across the pans, then both
// together, mixed half and half into 16-bit stereo as the board mixes them.
//
//   chip_test_wav OUT.wav [fm|samples|both]
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/files/file_replace.h"
#include "sound/fm_chip.h"
#include "sound/sample_chip.h"

namespace {

constexpr uint32_t output_rate = 55930;

void fm_set(FmChip* chip, uint8_t reg, uint8_t value)
{
    fm_write(chip, 0, reg);
    fm_write(chip, 1, value);
}

// A bright two-operator patch on channel 0: algorithm 4, both carriers heard.
void fm_patch(FmChip* chip)
{
    fm_set(chip, 0x20, 0xC4 | (5 << 3));
    for (int op = 0; op < 4; ++op) {
        int slot = op * 8;
        fm_set(chip, static_cast<uint8_t>(0x40 + slot), op % 2 ? 0x01 : 0x02);
        fm_set(chip, static_cast<uint8_t>(0x60 + slot), op % 2 ? 0x00 : 0x20);
        fm_set(chip, static_cast<uint8_t>(0x80 + slot), 0x1F);
        fm_set(chip, static_cast<uint8_t>(0xA0 + slot), 0x08);
        fm_set(chip, static_cast<uint8_t>(0xC0 + slot), 0x04);
        fm_set(chip, static_cast<uint8_t>(0xE0 + slot), 0x48);
    }
}

// Key codes of a major scale from C in block 4 (note codes skip 3, 7, 11, 15).
const uint8_t scale_notes[8] = {0x0E, 0x01, 0x02, 0x04, 0x05, 0x06, 0x08, 0x09};

void pcm_voice(PcmChip* chip, int v, uint16_t pitch, uint16_t length, uint32_t start, uint8_t volume)
{
    uint16_t base = static_cast<uint16_t>(0xFC08 + 8 * v);
    pcm_write(chip, base + 0, static_cast<uint8_t>(pitch));
    pcm_write(chip, base + 1, static_cast<uint8_t>(pitch >> 8));
    pcm_write(chip, base + 2, static_cast<uint8_t>(length));
    pcm_write(chip, base + 3, static_cast<uint8_t>(length >> 8));
    pcm_write(chip, base + 4, static_cast<uint8_t>(start));
    pcm_write(chip, base + 5, static_cast<uint8_t>(start >> 8));
    pcm_write(chip, base + 6, static_cast<uint8_t>(start >> 16));
    pcm_write(chip, base + 7, volume);
}

// A samples ROM: an 8-bit sine cycle of 64 bytes at 0, and at 0x1000 a
// TADPCM stream (low nibble first) that climbs and falls.
std::vector<uint8_t> make_samples_rom()
{
    std::vector<uint8_t> rom(0x2000, 0);
    for (int i = 0; i < 64; ++i)
        rom[i] = static_cast<uint8_t>(static_cast<int8_t>(std::lround(100.0 * std::sin(i * 2 * 3.14159265358979 / 64))));
    for (int i = 0; i < 0x800; ++i) {
        // +8 +8 for 32 bytes, then -8 -8 for 32 bytes.
        rom[0x1000 + i] = (i / 32) % 2 == 0 ? 0x44 : 0xCC;
    }
    return rom;
}

void put_u16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v)
{
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// Writes the file through a temporary name in the same folder: empty, or
// why not ("The WAV file PATH cannot be written: REASON").
std::string write_wav(const std::string& path, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes;
    uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put_u32(bytes, 36 + data_size);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32(bytes, 16);
    put_u16(bytes, 1);
    put_u16(bytes, 2);
    put_u32(bytes, output_rate);
    put_u32(bytes, output_rate * 4);
    put_u16(bytes, 4);
    put_u16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put_u32(bytes, data_size);
    for (int16_t s : samples) put_u16(bytes, static_cast<uint16_t>(s));

    FileFailure failure;
    if (write_file_replacing(path.c_str(), bytes.data(), bytes.size(), &failure)) return {};
    return "The WAV file " + file_cannot_be_written(path, failure);
}

int16_t mix(int32_t fm, int32_t pcm)
{
    float v = (static_cast<float>(fm) / 32768.0f * 0.5f + static_cast<float>(pcm) / 32768.0f * 0.5f) * 32768.0f;
    if (v >= 32767.0f) return 32767;
    if (v <= -32768.0f) return -32768;
    return static_cast<int16_t>(v);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* const usage = "usage: chip_test_wav OUT.wav [fm|samples|both]\n";
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
    }
    // An option is never taken for the file's name.
    if (argc < 2 || argc > 3 || argv[1][0] == '-') {
        std::fputs(usage, stderr);
        return 2;
    }
    std::string which = argc == 3 ? argv[2] : "both";
    bool use_fm = which == "fm" || which == "both";
    bool use_pcm = which == "samples" || which == "both";
    if (!use_fm && !use_pcm) {
        std::fprintf(stderr, "The test is fm, samples or both.\n");
        return 2;
    }

    static FmChip fm;
    std::memset(&fm, 0, sizeof fm);
    fm_reset(&fm);
    fm_patch(&fm);
    std::vector<uint8_t> rom = make_samples_rom();
    PcmChip pcm;
    pcm_reset(&pcm, rom.data(), static_cast<uint32_t>(rom.size()));
    pcm_write(&pcm, 0xFC2F, 0x02);

    const uint32_t note_samples = output_rate / 4;
    const uint32_t total = note_samples * 16;
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(total) * 2);
    for (uint32_t i = 0; i < total; ++i) {
        if (i % note_samples == 0) {
            uint32_t step = i / note_samples;
            if (use_fm) {
                fm_set(&fm, 0x08, 0x00);
                fm_set(&fm, 0x28, static_cast<uint8_t>(0x40 | scale_notes[step % 8]));
                fm_set(&fm, 0x08, 0x78);
            }
            if (use_pcm) {
                pcm_write(&pcm, 0xFC28, 0x00);
                // The sine loops at pitches rising with the step; the TADPCM
                // sweep moves across the pans.
                pcm_voice(&pcm, 0, static_cast<uint16_t>(0x0F80 + 0x08 * (step % 8)), 63, 0, 0x50);
                pcm_voice(&pcm, 1, 0x0F00, 0x07FF, 0x1000, 0x30);
                pcm_write(&pcm, 0xFC2A, 0x21);
                pcm_write(&pcm, 0xFC2C, static_cast<uint8_t>(4 | ((1 + step % 7) << 3)));
                pcm_write(&pcm, 0xFC28, 0x03);
            }
        }
        int32_t f[2] = {0, 0}, p[2] = {0, 0};
        fm_generate(&fm, f);
        pcm_mix(&pcm, p);
        out.push_back(mix(f[0], p[0]));
        out.push_back(mix(f[1], p[1]));
    }
    if (const std::string error = write_wav(argv[1], out); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%u stereo samples at %u Hz written to %s\n", total, output_rate, argv[1]);
    return 0;
}
