// Renders a test of the FM chip to a 16-bit stereo WAV file at the chip's
// rate (55930 Hz), so that a person can listen to it.
//
//   fm_chip_wav OUTPUT.wav [scale|chords|noise|all]
//
// The tests drive the chip the way the sound program does: timer B runs at
// the program's setting (0xF9, 7168 sound-CPU cycles, one tick every 112
// samples) and the notes advance when its status flag is seen set; the flag
// is then reset through the mode register.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "sound/fm_chip.h"

namespace {

constexpr uint32_t wav_rate = 55930;
constexpr int64_t cycles_per_sample = 64;
constexpr int64_t never = -1;

// The tool's stand-in for the sound board's clock: timer expiries and the
// busy end in sound-CPU cycles.
struct ToolClock {
    int64_t cycle = 0;
    int64_t timer_expiry[2] = {never, never};
    int64_t busy_until = 0;
};

void tool_set_timer(void* user, int timer, int32_t cycles) {
    ToolClock* clock = static_cast<ToolClock*>(user);
    clock->timer_expiry[timer & 1] = cycles >= 0 ? clock->cycle + cycles : never;
}

void tool_set_busy_end(void* user, int32_t cycles) {
    ToolClock* clock = static_cast<ToolClock*>(user);
    clock->busy_until = clock->cycle + cycles;
}

bool tool_busy_test(void* user) {
    const ToolClock* clock = static_cast<const ToolClock*>(user);
    return clock->cycle < clock->busy_until;
}

struct Render {
    FmChip* chip;
    ToolClock* clock;
    std::vector<int16_t>* samples;
    int ticks;  // timer B ticks seen since the start of the test
};

void write_reg(Render* r, int reg, int value) {
    fm_write(r->chip, 0, static_cast<uint8_t>(reg));
    fm_write(r->chip, 1, static_cast<uint8_t>(value));
}

// Makes one sample, delivering timer expiries that fall before it.
void render_sample(Render* r) {
    for (int timer = 0; timer < 2; ++timer) {
        int64_t expiry = r->clock->timer_expiry[timer];
        if (expiry != never && expiry <= r->clock->cycle) {
            r->clock->timer_expiry[timer] = never;
            fm_timer_expired(r->chip, timer);
        }
    }
    int32_t out[2];
    fm_generate(r->chip, out);
    r->samples->push_back(static_cast<int16_t>(out[0]));
    r->samples->push_back(static_cast<int16_t>(out[1]));
    r->clock->cycle += cycles_per_sample;
}

// Renders until `ticks` more timer B ticks have been seen.
void wait_ticks(Render* r, int ticks) {
    int target = r->ticks + ticks;
    while (r->ticks < target) {
        render_sample(r);
        if (fm_read_status(r->chip, 1) & 0x02) {
            write_reg(r, 0x14, 0x2A);  // reset B's flag; B keeps running with its flag
            ++r->ticks;
        }
    }
}

// Key code (block and note code) of a MIDI note; note codes 0-14 run from C#
// to the C above, leaving out 3, 7 and 11.
int key_code(int midi_note) {
    static const int codes[12] = {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14};
    int n = midi_note - 61;  // C#4 is block 4, note code 0
    int block = 4 + (n >= 0 ? n / 12 : -((11 - n) / 12));
    int index = n - (block - 4) * 12;
    if (block < 0) block = 0;
    if (block > 7) block = 7;
    return (block << 4) | codes[index];
}

struct Patch {
    int algorithm_feedback;  // register 0x20 bits 0-5
    int ops[4][6];           // M1, M2, C1, C2: DT1/MUL, TL, KS/AR, AM/D1R, DT2/D2R, D1L/RR
};

void load_patch(Render* r, int channel, const Patch& patch, int pan) {
    write_reg(r, 0x20 + channel, pan | patch.algorithm_feedback);
    for (int op = 0; op < 4; ++op) {
        int slot = channel + 8 * op;
        for (int k = 0; k < 6; ++k) write_reg(r, 0x40 + 0x20 * k + slot, patch.ops[op][k]);
    }
}

void key_on(Render* r, int channel, int midi_note) {
    write_reg(r, 0x28 + channel, key_code(midi_note));
    write_reg(r, 0x30 + channel, 0);
    write_reg(r, 0x08, 0x78 | channel);
}

void key_off(Render* r, int channel) {
    write_reg(r, 0x08, channel);
}

// Two 2-operator stacks (algorithm 4), a soft electric piano.
const Patch piano = {0x1C | 4,
                     {{0x01, 0x22, 0x1F, 0x0A, 0x00, 0x25},
                      {0x03, 0x28, 0x1F, 0x0C, 0x00, 0x25},
                      {0x01, 0x06, 0x1F, 0x07, 0x02, 0x26},
                      {0x01, 0x08, 0x1F, 0x07, 0x02, 0x26}}};

// A brass-like chain (algorithm 0) for the chords.
const Patch brass = {0x30 | 0,
                     {{0x01, 0x1C, 0x12, 0x05, 0x00, 0x15},
                      {0x02, 0x22, 0x14, 0x05, 0x00, 0x15},
                      {0x01, 0x20, 0x14, 0x05, 0x00, 0x15},
                      {0x01, 0x08, 0x13, 0x84, 0x00, 0x16}}};

// Short hi-hat-like noise on channel 7's last operator.
const Patch hat = {0x07,
                   {{0x01, 0x7F, 0x1F, 0x00, 0x00, 0x0F},
                    {0x01, 0x7F, 0x1F, 0x00, 0x00, 0x0F},
                    {0x01, 0x7F, 0x1F, 0x00, 0x00, 0x0F},
                    {0x01, 0x04, 0x1F, 0x14, 0x0E, 0x0F}}};

void test_scale(Render* r) {
    load_patch(r, 0, piano, 0xC0);
    const int notes[] = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60};
    for (int note : notes) {
        key_on(r, 0, note);
        wait_ticks(r, 100);
        key_off(r, 0);
        wait_ticks(r, 20);
    }
    wait_ticks(r, 300);
}

void test_chords(Render* r) {
    write_reg(r, 0x18, 0xC2);  // LFO rate
    write_reg(r, 0x1B, 0x02);  // triangle
    write_reg(r, 0x19, 0x10);  // AMD
    write_reg(r, 0x19, 0x88);  // PMD 8
    for (int ch = 0; ch < 8; ++ch) {
        load_patch(r, ch, brass, (ch & 1) ? 0x80 : 0x40);
        write_reg(r, 0x38 + ch, 0x41);  // PMS 4, AMS 1
    }
    const int chords[4][4] = {{48, 55, 64, 67}, {45, 52, 60, 64}, {41, 53, 57, 65}, {43, 50, 59, 67}};
    for (const auto& chord : chords) {
        for (int v = 0; v < 4; ++v) {
            key_on(r, v * 2, chord[v]);
            key_on(r, v * 2 + 1, chord[v] + 12);
        }
        wait_ticks(r, 400);
        for (int ch = 0; ch < 8; ++ch) key_off(r, ch);
        wait_ticks(r, 60);
    }
    wait_ticks(r, 300);
    write_reg(r, 0x19, 0x00);
    write_reg(r, 0x19, 0x80);
}

void test_noise(Render* r) {
    load_patch(r, 7, hat, 0xC0);
    for (int frequency : {0x1F, 0x1C, 0x18, 0x10, 0x08, 0x00}) {
        write_reg(r, 0x0F, 0x80 | frequency);
        for (int hit = 0; hit < 4; ++hit) {
            write_reg(r, 0x08, 0x40 | 7);
            wait_ticks(r, 12);
            key_off(r, 7);
            wait_ticks(r, 50);
        }
    }
    write_reg(r, 0x0F, 0x00);
    wait_ticks(r, 200);
}

void put_u16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>* out, uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

// Writes the WAV file through a temporary name in the same folder.
const char* write_wav(const std::string& path, const std::vector<int16_t>& samples) {
    uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + data_bytes);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    put_u32(&bytes, 36 + data_bytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put_u32(&bytes, 16);
    put_u16(&bytes, 1);  // PCM
    put_u16(&bytes, 2);  // stereo
    put_u32(&bytes, wav_rate);
    put_u32(&bytes, wav_rate * 4);
    put_u16(&bytes, 4);
    put_u16(&bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put_u32(&bytes, data_bytes);
    for (int16_t s : samples) put_u16(&bytes, static_cast<uint16_t>(s));

    std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return "The WAV file cannot be created";
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(temporary.c_str());
        return "The WAV file cannot be written";
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return "The WAV file cannot be put in place";
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: fm_chip_wav OUTPUT.wav [scale|chords|noise|all]\n");
        return 2;
    }
    std::string test = argc == 3 ? argv[2] : "all";
    if (test != "scale" && test != "chords" && test != "noise" && test != "all") {
        std::fprintf(stderr, "unknown test: %s (scale, chords, noise or all)\n", test.c_str());
        return 2;
    }

    auto chip = std::make_unique<FmChip>();
    std::memset(chip.get(), 0, sizeof(FmChip));
    ToolClock clock;
    chip->host.user = &clock;
    chip->host.set_timer = tool_set_timer;
    chip->host.set_busy_end = tool_set_busy_end;
    chip->host.busy_test = tool_busy_test;
    fm_reset(chip.get());

    std::vector<int16_t> samples;
    Render render{chip.get(), &clock, &samples, 0};
    write_reg(&render, 0x12, 0xF9);  // timer B: 16 x 7 x 64 cycles
    write_reg(&render, 0x14, 0x2A);  // load B, B sets its flag

    if (test == "scale" || test == "all") test_scale(&render);
    if (test == "chords" || test == "all") test_chords(&render);
    if (test == "noise" || test == "all") test_noise(&render);

    int peak = 0;
    for (int16_t s : samples) peak = std::max(peak, s < 0 ? -int{s} : int{s});
    if (const char* error = write_wav(argv[1], samples)) {
        std::fprintf(stderr, "%s: %s\n", error, argv[1]);
        return 1;
    }
    std::printf("%s: %zu samples (%.2f s) at %u Hz, %d timer B ticks, peak %d\n", argv[1], samples.size() / 2,
                static_cast<double>(samples.size() / 2) / wav_rate, wav_rate, render.ticks, peak);
    return 0;
}
