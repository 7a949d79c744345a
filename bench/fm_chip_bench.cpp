// The FM chip with all 8 channels keyed and the LFO on, as a multiple of
// real time: each iteration makes one second of output (55930 samples). The
// counter "x_real_time" is the number of seconds of sound made per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "sound/fm_chip.h"

namespace {

constexpr int samples_per_second = 55930;

void write_reg(FmChip* chip, int reg, int value) {
    fm_write(chip, 0, static_cast<uint8_t>(reg));
    fm_write(chip, 1, static_cast<uint8_t>(value));
}

// Eight channels with different algorithms, feedback and pitches, held at
// their sustain level; the LFO moves pitch and level on every channel. With
// `noise`, channel 7's last operator plays the noise generator.
void setup_chip(FmChip* chip, bool pitch_modulation, bool noise) {
    std::memset(chip, 0, sizeof(FmChip));
    fm_reset(chip);
    write_reg(chip, 0x18, 0xC4);                              // LFO rate
    write_reg(chip, 0x19, 0x30);                              // AMD
    write_reg(chip, 0x19, pitch_modulation ? 0x8C : 0x80);    // PMD
    write_reg(chip, 0x1B, 0x02);                              // triangle
    write_reg(chip, 0x0F, noise ? 0x8C : 0x00);
    for (int n = 0; n < 8; ++n) {
        write_reg(chip, 0x20 + n, 0xC0 | ((n & 3) << 3) | n);  // both sides, feedback, algorithm n
        write_reg(chip, 0x28 + n, 0x2A + n * 9);               // key codes over blocks 2-6
        write_reg(chip, 0x30 + n, n * 28);
        write_reg(chip, 0x38 + n, 0x51 + (n & 1));             // PMS 5, AMS 1 or 2
        for (int op = 0; op < 4; ++op) {
            int slot = n + 8 * op;
            write_reg(chip, 0x40 + slot, ((op & 3) << 4) | (op + 1));  // DT1, MUL
            write_reg(chip, 0x60 + slot, op == 3 ? 0x08 : 0x20);
            write_reg(chip, 0x80 + slot, 0x5C);                        // KS 1, AR 28
            write_reg(chip, 0xA0 + slot, 0x8A);                        // AM on, D1R 10
            write_reg(chip, 0xC0 + slot, (op << 6) | 0x00);            // DT2, D2R 0
            write_reg(chip, 0xE0 + slot, 0x27);                        // D1L 2, RR 7
        }
        write_reg(chip, 0x08, 0x78 | n);
    }
}

// With `block` above 0 the samples are made in runs of that many
// (fm_generate_block), else one by one (fm_generate).
void run_fm_chip(benchmark::State& state, bool pitch_modulation, bool noise, uint32_t block = 0) {
    auto chip = std::make_unique<FmChip>();
    setup_chip(chip.get(), pitch_modulation, noise);
    // Past the attack: every channel sounds at its sustain level.
    for (int i = 0; i < samples_per_second / 10; ++i) {
        int32_t out[2];
        fm_generate(chip.get(), out);
    }
    if (chip->active_mask != 0xFF) {
        state.SkipWithError("not every channel is sounding");
        return;
    }
    int64_t sum = 0;
    std::vector<int32_t> out(2 * static_cast<size_t>(block > 0 ? block : 1));
    for (auto _ : state) {
        if (block == 0) {
            for (int i = 0; i < samples_per_second; ++i) {
                fm_generate(chip.get(), out.data());
                sum += out[0] - out[1];
            }
        } else {
            for (uint32_t done = 0; done < samples_per_second; done += block) {
                const uint32_t count = std::min<uint32_t>(block, samples_per_second - done);
                fm_generate_block(chip.get(), out.data(), count);
                sum += out[0] - out[2 * count - 1];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_fm_chip_8_channels_lfo(benchmark::State& state) {
    run_fm_chip(state, true, false);
}
BENCHMARK(BM_fm_chip_8_channels_lfo)->Unit(benchmark::kMillisecond);

void BM_fm_chip_8_channels_lfo_noise(benchmark::State& state) {
    run_fm_chip(state, true, true);
}
BENCHMARK(BM_fm_chip_8_channels_lfo_noise)->Unit(benchmark::kMillisecond);

// The same in runs: about two driver ticks' worth of samples (the longest
// runs between the sound program's chip writes), and a run of 24.
void BM_fm_chip_8_channels_lfo_runs_of_224(benchmark::State& state) {
    run_fm_chip(state, true, false, 224);
}
BENCHMARK(BM_fm_chip_8_channels_lfo_runs_of_224)->Unit(benchmark::kMillisecond);

void BM_fm_chip_8_channels_lfo_runs_of_24(benchmark::State& state) {
    run_fm_chip(state, true, false, 24);
}
BENCHMARK(BM_fm_chip_8_channels_lfo_runs_of_24)->Unit(benchmark::kMillisecond);

void BM_fm_chip_8_channels_lfo_noise_runs_of_224(benchmark::State& state) {
    run_fm_chip(state, true, true, 224);
}
BENCHMARK(BM_fm_chip_8_channels_lfo_noise_runs_of_224)->Unit(benchmark::kMillisecond);

void BM_fm_chip_8_channels_am_only_runs_of_224(benchmark::State& state) {
    run_fm_chip(state, false, false, 224);
}
BENCHMARK(BM_fm_chip_8_channels_am_only_runs_of_224)->Unit(benchmark::kMillisecond);

// The LFO moving levels only: phase steps come from the cache.
void BM_fm_chip_8_channels_lfo_am_only(benchmark::State& state) {
    run_fm_chip(state, false, false);
}
BENCHMARK(BM_fm_chip_8_channels_lfo_am_only)->Unit(benchmark::kMillisecond);

}  // namespace
