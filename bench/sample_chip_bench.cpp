// The sample chip with four voices playing, as a multiple of real time:
// each iteration makes one second of output (55930 samples) with the chip's
// four 16-cycle ticks per sample. The counter "x_real_time" is the number
// of seconds of sound made per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "sound/sample_chip.h"

namespace {

constexpr int samples_per_second = 55930;

void setup_voices(PcmChip* chip, bool four_bit)
{
    const uint16_t pitches[4] = {0x0FC0, 0x0F00, 0x0E00, 0x0FF0};
    for (int v = 0; v < 4; ++v) {
        uint16_t base = static_cast<uint16_t>(0xFC08 + 8 * v);
        pcm_write(chip, base + 0, static_cast<uint8_t>(pitches[v]));
        pcm_write(chip, base + 1, static_cast<uint8_t>(pitches[v] >> 8));
        pcm_write(chip, base + 2, 0xFF);
        pcm_write(chip, base + 3, 0xFF);
        pcm_write(chip, base + 4, 0x00);
        pcm_write(chip, base + 5, 0x00);
        pcm_write(chip, base + 6, static_cast<uint8_t>(v * 4));
        pcm_write(chip, base + 7, static_cast<uint8_t>(0x40 + 16 * v));
    }
    pcm_write(chip, 0xFC2A, four_bit ? 0xFF : 0x0F);
    pcm_write(chip, 0xFC2C, 0x0A);   // pans 2, 1
    pcm_write(chip, 0xFC2D, 0x3C);   // pans 4, 7
    pcm_write(chip, 0xFC2F, 0x02);
    pcm_write(chip, 0xFC28, 0x0F);
}

void run_sample_chip(benchmark::State& state, bool four_bit)
{
    std::vector<uint8_t> rom(0x140000);
    uint32_t seed = 12345;
    for (uint8_t& byte : rom) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    PcmChip chip;
    pcm_reset(&chip, rom.data(), static_cast<uint32_t>(rom.size()));
    setup_voices(&chip, four_bit);
    int64_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < samples_per_second; ++i) {
            int32_t out[2];
            for (int t = 0; t < 4; ++t) pcm_tick(&chip);
            pcm_mix(&chip, out);
            sum += out[0] - out[1];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}

void sample_chip_4_voices_8_bit(benchmark::State& state) { run_sample_chip(state, false); }
void sample_chip_4_voices_4_bit(benchmark::State& state) { run_sample_chip(state, true); }

BENCHMARK(sample_chip_4_voices_8_bit)->Unit(benchmark::kMillisecond);
BENCHMARK(sample_chip_4_voices_4_bit)->Unit(benchmark::kMillisecond);

}  // namespace
