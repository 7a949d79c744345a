// The translated sound program's speed: its boot (7.6 million sound-CPU
// cycles of delays and RAM test), a board frame of driver passes while the
// demo song plays, a board frame of the whole sound board while the full
// song plays, and the turns of an FM effect's step routines.
#include <benchmark/benchmark.h>

#include <string>

#include "runtime/board/board.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "sound/sound_program.h"
#include "tests/kit/sound_bench.h"
#include "tests/kit/sound_song_run.h"

namespace {

void BM_SoundBoot(benchmark::State& state)
{
    uint64_t cycles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sound_bench_reset();
        sound_bench_start();
        sound_write_watch = nullptr;
        uint64_t before = sound_cycle;
        state.ResumeTiming();
        sound_bench_boot();
        cycles += sound_cycle - before;
    }
    state.counters["sound cycles/s"] = benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoundBoot)->Unit(benchmark::kMillisecond);

// Makes song `song` (demo_song or full_song) and runs the board from
// power-on to the frame where the song starts, `frame` counting the frames;
// false (the benchmark skipped) when the song cannot be made.
bool start_song(benchmark::State& state, uint8_t song, SongRun* run, int* frame)
{
    const std::string failure = song == full_song ? prepare_full_song() : prepare_demo_song();
    if (!failure.empty()) {
        state.SkipWithError("the song cannot be made");
        return false;
    }
    *run = SongRun{};
    run->song = song;
    demo_song_run_begin(run);
    for (*frame = 0; run->song_start_tick < 0 && *frame < 200; ++*frame) demo_song_run_frame(run, false);
    return true;
}

// Frames from the song's start: the song's notes last about 160 frames.
void BM_SongFrame(benchmark::State& state)
{
    SongRun run;
    int frame = 0;
    for (auto _ : state) {
        if (frame == 0 || frame >= 280) {
            state.PauseTiming();
            if (!start_song(state, demo_song, &run, &frame)) break;
            state.ResumeTiming();
        }
        demo_song_run_frame(&run, false);
        ++frame;
    }
    demo_song_run_end();
}
BENCHMARK(BM_SongFrame)->Unit(benchmark::kMicrosecond);

// Board frames of the full song: all eight FM channels and the four
// sample-chip voices play, two FM channels with the LFO. Each iteration is
// one frame's sound, as the frame end asks for it: the sound program's
// catch-up, both chips and the mix (no hash line, no watcher).
void BM_FullSongFrame(benchmark::State& state)
{
    SongRun run;
    int frame = 0;
    for (auto _ : state) {
        if (frame == 0 || frame >= 5000) {
            state.PauseTiming();
            if (!start_song(state, full_song, &run, &frame)) break;
            // Into the song's second bar, where every channel has keyed on.
            for (int i = 0; i < 30; ++i, ++frame) demo_song_run_frame(&run, false);
            demo_song_run_end();
            state.ResumeTiming();
        }
        board.main_cycle_time = (board.board_frame + 1) * 0xC600;
        sound_end_frame(board.main_cycle_time);
        board.board_frame += 1;
        ++frame;
    }
}
BENCHMARK(BM_FullSongFrame)->Unit(benchmark::kMicrosecond);

// FM channel 3 of a set-up driver, its writes not watched.
uint16_t step_bench_channel()
{
    sound_bench_reset();
    sound_bench_plain_fm_tables();
    sound_bench_start_set_up();
    sound_write_watch = nullptr;
    return channel_record(3);
}

// The 2689 turns of the effect whose first step is 10E5 on FM channel 3, a
// step routine called as the dispatcher calls it (a slide, a pitch and a
// count each turn).
void BM_FmEffectTurns(benchmark::State& state)
{
    const uint16_t channel = step_bench_channel();
    uint64_t turns = 0;
    for (auto _ : state) {
        set_channel_field(3, sound_channel::owner, 1);
        set_channel_field_word(3, sound_channel::step, 0x10E5);
        while (channel_field(3, sound_channel::owner) != 0) {
            sound_step_routine(channel_field_word(3, sound_channel::step))(channel);
            ++turns;
        }
    }
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FmEffectTurns)->Unit(benchmark::kMillisecond);

// 12288 turns of the random warble (drum note 4D62, which never ends by
// itself) on FM channel 3: a slide, two limit tests and the page reads.
void BM_WarbleTurns(benchmark::State& state)
{
    const uint16_t channel = step_bench_channel();
    uint64_t turns = 0;
    for (auto _ : state) {
        set_channel_field(3, sound_channel::owner, 1);
        set_channel_field_word(3, sound_channel::step, 0x4D62);
        for (int t = 0; t < 12288; ++t) {
            sound_step_routine(channel_field_word(3, sound_channel::step))(channel);
            ++turns;
        }
    }
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(turns), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WarbleTurns)->Unit(benchmark::kMillisecond);

}  // namespace
