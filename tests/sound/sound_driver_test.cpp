// The sound program's driver core on the sound bench: the boot and its
// length, the main CPU's handshake, the system codes, the choice of channels
// for effects, the music fade and a step address that names no routine.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/core/main_commands.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "sound/sound_program.h"
#include "tests/kit/sound_bench.h"

namespace {

namespace sc = sound_channel;
namespace sa = sound_address;

struct SoundDriverTest : ::testing::Test {
    void SetUp() override
    {
        sound_bench_reset();
        sound_error_flags = 0;
        sound_sum_1 = 0;
        sound_sum_2 = 0;
    }
    void TearDown() override { sound_write_watch = nullptr; }
};

uint16_t reply_word()
{
    return static_cast<uint16_t>(board.reply_latches[0] << 8 | board.reply_latches[1]);
}

// Request, then one driver tick: the request lands in that pass's window.
void request_and_tick(uint8_t code, uint8_t parameter)
{
    sound_bench_request(code, parameter);
    run_driver_ticks(1);
}

// ---- Boot ----

TEST_F(SoundDriverTest, BootLeavesRecordsVariablesAndChipsAsTheSetupMakesThem)
{
    sound_bench_start();
    sound_bench_boot();

    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(channel_field(k, sc::number), k);
        EXPECT_EQ(channel_field(k, sc::owner), 0);
        EXPECT_EQ(channel_field(k, sc::song), 0);
        EXPECT_EQ(channel_field_word(k, sc::step), 0x0C39) << "the stop at the setup's end idles every channel";
        if (k < 8) continue;
        int v = k - 8;
        EXPECT_EQ(channel_field_word(k, sc::voice_registers), 0xFC08 + 8 * v);
        EXPECT_EQ(channel_field(k, sc::not_voice_bit), static_cast<uint8_t>(~(1 << v)));
        EXPECT_EQ(channel_field(k, sc::voice_bit), 1 << v);
        EXPECT_EQ(channel_field(k, sc::not_coding_bit), static_cast<uint8_t>(~(0x10 << v)));
        EXPECT_EQ(channel_field(k, sc::coding_bit), 0x10 << v);
        EXPECT_EQ(channel_field(k, sc::release_attenuation), 127) << "the stop's fast release";
    }
    EXPECT_EQ(sound_variable(0xF3C8), 0x00);
    EXPECT_EQ(sound_variable(0xF3C9), 0x01);
    for (uint16_t a = sa::pcm_key_shadow; a <= sa::command_f8_count; ++a)
        if (a != 0xF3C8 && a != 0xF3C9) {
            EXPECT_EQ(sound_variable(a), 0) << std::hex << a;
        }
    EXPECT_EQ(sound_board_block.sound_bank, 7);
    EXPECT_EQ(sound_boot_word, 0x072E);
    EXPECT_EQ(sound_error_flags, 0);
    EXPECT_EQ(board.reply_latches[0], 0);
    EXPECT_EQ(board.reply_latches[1], 0);

    // FM: every operator released fast, timer B loaded with 0xF9 and running.
    const FmChip& fm = sound_board_block.fm;
    for (int r = 0xE0; r <= 0xFF; ++r) EXPECT_EQ(fm.regs[r], 0xFF) << std::hex << r;
    EXPECT_EQ(fm.regs[0x12], 0xF9);
    EXPECT_EQ(fm.timer_b_running, 1);
    // Sample chip: pitches 0x0FFF, lengths, starts and volumes 0, keys 0x0F,
    // control 6.
    const PcmChip& pcm = sound_board_block.pcm;
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(pcm.voices[v].pitch, 0x0FFF);
        EXPECT_EQ(pcm.voices[v].length, 0);
        EXPECT_EQ(pcm.voices[v].start, 0u);
        EXPECT_EQ(pcm.voices[v].volume, 0);
    }
    EXPECT_EQ(pcm.key, 0x0F);
    EXPECT_EQ(pcm.control, 6);
}

TEST_F(SoundDriverTest, BootTailTakesItsDelaysAndTheRamTestItsBytes)
{
    sound_bench_start();
    const uint64_t start = sound_cycle;
    sound_bench_boot();
    // The RAM test's writes: 0x55 then 0xAA over F000-F7FF, one byte each
    // 56 T-states after the reset's first 20.
    uint64_t first_test_write = 0, last_test_write = 0, setup_clear = 0;
    int test_writes = 0;
    std::vector<uint8_t> banks;
    for (const SoundBusWrite& w : sound_writes) {
        if (w.address >= 0xF000 && w.address < 0xF800 && test_writes < 4096) {
            if (test_writes == 0) first_test_write = w.cycle;
            last_test_write = w.cycle;
            ++test_writes;
        } else if (w.address == 0xF000 && setup_clear == 0) {
            setup_clear = w.cycle;
        }
        if (w.address == 0xFE00 && banks.size() < 6) banks.push_back(w.value);
    }
    EXPECT_EQ(first_test_write, start + 20);
    EXPECT_EQ(last_test_write, start + 20 + 4095 * 56);
    // The tail: 20, 0x8000 x 56, six banks of 30 and 0x4000 x 56, then 71.
    EXPECT_EQ(setup_clear - (last_test_write + 56), 7340303u);
    EXPECT_EQ(banks, (std::vector<uint8_t>{2, 3, 4, 5, 6, 7}));
}

TEST_F(SoundDriverTest, HandshakeIsAnsweredAfterTheBootWithTheReadsItLeaves)
{
    sound_bench_start();
    RoutineResult answer = sound_cpu_handshake();
    EXPECT_EQ(answer.value, 0x0081) << "FC02 the error flags 0, FC03 the parameter 0x81";
    EXPECT_EQ(answer.flag, 1);
    // The boot runs at the first catch-up: 229,396 cycles to the boot tail,
    // 7,340,303 in it, the setup's 1340 and its RAM clear's 42,966, then
    // its stops, less than 40,000; timer B (7168 cycles) opens the first
    // window: 7,621,105-7,661,205 cycles, 6,387,206-6,420,812 main cycles.
    // Each read of 0x1FC7 is 1024 main cycles: the answer comes on read
    // 6238-6271 of 8191.
    EXPECT_GE(answer.second, 1921u);
    EXPECT_LE(answer.second, 1954u);
}

// ---- System codes ----

// A samples region whose first 16 pages sum to `first` and the last four
// to `second` (16-bit sums).
void craft_samples(uint16_t first, uint16_t second)
{
    std::memset(samples_region, 0, samples_region_size);
    auto fill = [](uint32_t at, uint16_t sum) {
        for (; sum >= 0xFF; sum = static_cast<uint16_t>(sum - 0xFF)) samples_region[at++] = 0xFF;
        samples_region[at] = static_cast<uint8_t>(sum);
    };
    fill(0x1234, first);
    fill(0x100000 + 0x777, second);
}

struct SystemCodeCase {
    const char* name;
    uint8_t code;
    uint8_t parameter;
    uint16_t reply;   // (FC02 << 8) | FC03 as the main CPU reads it
    std::function<void()> before;
    std::function<void()> after;
};

TEST_F(SoundDriverTest, SystemCodesAnswerAndAct)
{
    const SystemCodeCase cases[] = {
        {"F0", 0xF0, 0x12, 0x3012, nullptr, nullptr},
        {"F1", 0xF1, 0x81, 0x0081, nullptr, nullptr},
        {"F2", 0xF2, 0x01, 0x2E01, nullptr, nullptr},
        {"F3", 0xF3, 0x02, 0x0702, nullptr, nullptr},
        {"F4 reports, it does not sum", 0xF4, 0x03, 0x3403, [] { sound_sum_1 = 0x1234; }, nullptr},
        {"F5", 0xF5, 0x04, 0x1204, [] { sound_sum_1 = 0x1234; }, nullptr},
        {"F6", 0xF6, 0x05, 0x7805, [] { sound_sum_2 = 0x5678; }, nullptr},
        {"F7", 0xF7, 0x06, 0x5606, [] { sound_sum_2 = 0x5678; }, nullptr},
        {"F8 counts, no reply", 0xF8, 0x55, 0x0000, nullptr,
         [] { EXPECT_EQ(sound_variable(sa::command_f8_count), 1); }},
        {"FD fades, no reply", 0xFD, 0x55, 0x0000, nullptr,
         [] {
             EXPECT_EQ(sound_variable(sa::fade_state), 1);
             EXPECT_EQ(sound_variable(sa::fade_period), 0x20);
             EXPECT_EQ(sound_variable(sa::fade_counter), 0x20 - 1) << "counted once by the next pass";
         }},
        {"FE with right sums", 0xFE, 0x88, 0xFE88, [] { craft_samples(0x93AB, 0xA5A5); },
         [] {
             EXPECT_EQ(sound_sum_1, 0x93AB);
             EXPECT_EQ(sound_sum_2, 0xA5A5);
             EXPECT_EQ(sound_error_flags, 0);
             EXPECT_EQ(sound_board_block.pcm.control, 6) << "the chip set back";
             EXPECT_EQ(sound_board_block.pcm.key, 0x0F);
         }},
        {"FE with wrong sums", 0xFE, 0x88, 0xFE88, [] { craft_samples(0x93AA, 0x0101); },
         [] {
             EXPECT_EQ(sound_sum_1, 0x93AA);
             EXPECT_EQ(sound_sum_2, 0x0101);
             EXPECT_EQ(sound_error_flags, 0x0C);
             request_and_tick(0xF1, 0x81);
             EXPECT_EQ(reply_word(), 0x0C81);
         }},
    };
    for (const SystemCodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        sound_bench_reset();
        sound_error_flags = 0;
        if (c.before) c.before();
        sound_bench_start();
        sound_bench_boot();
        run_driver_ticks(1);
        request_and_tick(c.code, c.parameter);
        run_driver_ticks(1);
        EXPECT_EQ(reply_word(), c.reply);
        if (c.after) c.after();
    }
}

TEST_F(SoundDriverTest, SumsTakeAboutSeventySevenMillionCycles)
{
    craft_samples(0x93AB, 0xA5A5);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    sound_bench_request(0xFE, 0x00);
    const uint64_t before = sound_cycle;
    run_driver_ticks(1);
    // 20 pages of 65536 reads at 59 T-states: 77,332,480, plus the pass.
    EXPECT_GE(sound_cycle - before, 77332480u);
    EXPECT_LT(sound_cycle - before, 77332480u + 20000);
}

TEST_F(SoundDriverTest, CodeFFRepliesZeroAndBootsAgain)
{
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    request_and_tick(0xF0, 0x12);
    request_and_tick(0xF8, 0);
    ASSERT_EQ(reply_word(), 0x3012);
    ASSERT_EQ(sound_variable(sa::command_f8_count), 1);
    sound_bench_request(0xFF, 0);
    const uint64_t before = sound_cycle;
    run_driver_ticks(1);
    EXPECT_EQ(reply_word(), 0x0000);
    EXPECT_EQ(sound_variable(sa::command_f8_count), 0) << "the setup cleared RAM";
    EXPECT_GT(sound_cycle - before, 229376u + 7340303u) << "a whole new boot";
    EXPECT_EQ(channel_field(11, sc::number), 11);
}

// ---- Channel choice ----

struct Owner {
    int channel;
    uint8_t owner;
    uint8_t priority;
};

struct ChoiceCase {
    const char* name;
    std::function<void()> tables;                // before the start
    std::vector<std::pair<uint8_t, uint8_t>> requests;   // each on its own tick
    std::vector<Owner> expected;
    std::function<void()> check;
};

TEST_F(SoundDriverTest, EffectsChooseTheirChannels)
{
    const ChoiceCase cases[] = {
        {"0x05 with parameter 2 starts 5, 6 and 7, each on the lowest priority, the last of equals",
         [] {
             sound_bench_effect(0x05, 0x0C39, 0x10);
             sound_bench_effect(0x06, 0x0C39, 0x10);
             sound_bench_effect(0x07, 0x0C39, 0x10);
         },
         {{0x05, 2}},
         {{7, 0x05, 0x10}, {6, 0x06, 0x10}, {5, 0x07, 0x10}, {4, 0, 0}},
         nullptr},
        {"the same effect again takes its own channel without a priority test",
         [] {
             for (uint8_t c = 1; c <= 8; ++c) sound_bench_effect(c, 0x0C39, static_cast<uint8_t>(0x20 + c));
             sound_bench_effect(0x09, 0x0C39, 0x05);
         },
         {{0x01, 7}, {0x03, 0}, {0x09, 0}},
         {{5, 0x03, 0x23}, {0, 0x08, 0x28}},
         [] {
             for (int k = 0; k < 8; ++k) EXPECT_NE(channel_field(k, sc::owner), 0x09) << "0x09 is below them all";
         }},
        {"sample effects of equal priority take channel 11, then 10",
         [] { sound_bench_effect(0x45, 0x0C39, 0x30); sound_bench_effect(0x46, 0x0C39, 0x30); },
         {{0x45, 0}, {0x46, 0}},
         {{11, 0x45, 0x30}, {10, 0x46, 0x30}, {9, 0, 0}},
         nullptr},
        {"0x7F with parameter 0 and no channel on 0x7F does nothing",
         [] { sound_bench_effect(0x7F, 0x0C39, 0x40); },
         {{0x7F, 0}},
         {{8, 0, 0}, {9, 0, 0}, {10, 0, 0}, {11, 0, 0}},
         nullptr},
        {"0x7F starts with its parameter, then hands the next one to its channel",
         [] { sound_bench_effect(0x7F, 0x0C39, 0x40); },
         {{0x7F, 0x21}, {0x7F, 0x22}},
         {{11, 0x7F, 0x40}, {10, 0, 0}},
         [] { EXPECT_EQ(channel_field(11, sc::work), 0x22); }},
        {"0x3F p takes a sample channel under the code p",
         [] { sound_bench_second_set_effect(0x12, 0x0C39, 0x50); },
         {{0x3F, 0x12}},
         {{11, 0x12, 0x50}},
         nullptr},
        {"0x3F with p 0 takes the first free channel and leaves its owner byte 0",
         [] { sound_bench_second_set_effect(0x00, 0x0C39, 0x50); },
         {{0x3F, 0x00}},
         {{8, 0x00, 0x50}, {11, 0, 0}},
         nullptr},
        {"0x3F with p 0x3C or more does nothing",
         [] { sound_bench_second_set_effect(0x3C, 0x0C39, 0x50); },
         {{0x3F, 0x3C}},
         {{8, 0, 0}, {11, 0, 0}},
         nullptr},
        {"0x3C-0x3E double their priority in 8 bits, on channel 7 only",
         [] { sound_bench_effect(0x3C, 0x0C39, 0x90); },
         {{0x3C, 0}},
         {{7, 0x3C, 0x20}, {6, 0, 0}},
         nullptr},
        {"a channel-7 effect below channel 7's priority is dropped, even the same code",
         [] { sound_bench_effect(0x3D, 0x0C39, 0x40); sound_bench_effect(0x3E, 0x0C39, 0x20); },
         {{0x3D, 0}, {0x3E, 0}},
         {{7, 0x3D, 0x80}},
         nullptr},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        sound_bench_reset();
        c.tables();
        sound_bench_start();
        sound_bench_boot();
        run_driver_ticks(1);
        for (auto [code, parameter] : c.requests) request_and_tick(code, parameter);
        for (const Owner& o : c.expected) {
            SCOPED_TRACE(o.channel);
            EXPECT_EQ(channel_field(o.channel, sc::owner), o.owner);
            EXPECT_EQ(channel_field(o.channel, sc::priority), o.priority);
            if (o.owner || o.priority) {
                EXPECT_EQ(channel_field_word(o.channel, sc::step), 0x0C39);
            }
        }
        if (c.check) c.check();
    }
}

// ---- The time a request takes ----

struct DriverChargeCase {
    const char* name;
    uint8_t code, parameter;
    std::function<void()> tables;     // before the start
    std::function<void()> channels;   // after the setup
    uint64_t cycles;
};

// The command interrupt and the starts it makes, charged from the latch
// read to its return, on a board after the setup: every channel free at
// priority 0, no voice keyed, the sample channels released (attenuation
// 127) with a base attenuation of 0x10, so that their sum passes 127, no
// carriers in the FM tables, the FM chip not busy. Worked out:
//   the interrupt around one code: 10 + 38 + 20 + 21, 30 + 17, 17 + 4,
//     39 before the code and 32 after, 10 = 238 (+5, 39, 32 a further code);
//   the start's head: FM 17 x 4 + 12 + 35 = 115, sample 17 + 17 + 12 + 35 = 81;
//   the owner search over n channels: (29 + 23) n + 5 (n - 1): 451 FM,
//     223 sample; found at the j-th (from 0): 57 j + 29;
//   the lowest search, all equal: (29 + 44 + 23) n + 5 (n - 1): 803 FM,
//     399 sample; a channel above the lowest takes 29 + 23;
//   an FM register write on a free chip: 27, 17, 27, 27 = 98 (every write
//     below comes more than 64 cycles after the last data write);
//   FM after the 134: AMS 42 + 70 + 27 + 98 = 237, 21, PMS 58 + 70 + 27 + 98
//     = 253, 17, key off 36 + 21 + 98 = 155, 17, fast release 36 + 3 x (31
//     + 27 + 98) + 24 + 27 + 98 = 653, 17, noise off (channel 7: 31 + 24 +
//     98 = 153, else 31 + 6 = 37), 14, volume 19 + 36 + 108 + 4 x (18 + 14 +
//     27 + 98) + 43 + 43 + 26 = 903: 2287 + the noise off;
//   sample after the 111: key off 36 + 37 + 6 = 79, 14, volume 19 + 36 + 48
//     + 29 + 7 + 28 + 4 (the sum overflows) + 76 = 247: 340.
TEST_F(SoundDriverTest, ARequestChargesItsRoutinesTime)
{
    const DriverChargeCase cases[] = {
        // 238 + 115 + 57 x 2 + 29 + 134 + 2287 + 37 = 2954.
        {"an FM effect on the channel that plays it, its priority below the channel's", 0x05, 0,
         [] { sound_bench_effect(0x05, 0x0C39, 0x10); },
         [] {
             set_channel_field(2, sc::owner, 0x05);
             set_channel_field(2, sc::priority, 0x40);
         },
         2954},
        // 238 + 115 + 451 + 38 + 803 + 88 + 38 + 134 + 2287 + 153 = 4345.
        {"an FM effect takes channel 7 by priority", 0x05, 0, [] { sound_bench_effect(0x05, 0x0C39, 0x10); },
         nullptr, 4345},
        // 238 + 115 + 451 + 38 + 803 + 88 + 6 = 1739.
        {"an FM effect below every channel is dropped", 0x09, 0, [] { sound_bench_effect(0x09, 0x0C39, 0x10); },
         [] {
             for (int k = 0; k < 8; ++k) set_channel_field(k, sc::priority, 0x20);
         },
         1739},
        // 238 + 81 + 57 + 29 + 111 + 340 = 856.
        {"a sample effect on the channel that plays it", 0x45, 0, [] { sound_bench_effect(0x45, 0x0C39, 0x30); },
         [] {
             set_channel_field(9, sc::owner, 0x45);
             set_channel_field(9, sc::priority, 0x30);
         },
         856},
        // 0x44 takes channel 11: 81 + 223 + 38 + 399 + 88 + 38 + 111 + 340 =
        // 1318; 0x45 channel 10, passing channel 11 at 0x30: 81 + 223 + 38 +
        // (3 x 96 + 52 + 15) + 88 + 38 + 111 + 340 = 1274; the interrupt:
        // 89 + 47 + 21 + 39 + 1318 + 32 + 5 + 39 + 1274 + 32 + 10 = 2906.
        {"two sample effects take channels 11 and 10 by priority", 0x44, 1,
         [] {
             sound_bench_effect(0x44, 0x0C39, 0x30);
             sound_bench_effect(0x45, 0x0C39, 0x30);
         },
         nullptr, 2906},
    };
    for (const DriverChargeCase& c : cases) {
        SCOPED_TRACE(c.name);
        sound_bench_reset();
        c.tables();
        sound_bench_start_set_up();
        run_sound_cycles(1000);   // the setup's last FM write is no longer busy
        for (int k = 8; k < 12; ++k) set_channel_field(k, sc::base_attenuation, 0x10);
        if (c.channels) c.channels();
        board.command_latches[0] = c.code;
        board.command_latches[1] = c.parameter;
        const uint64_t before = sound_cycle;
        sound_command_irq();
        EXPECT_EQ(sound_cycle - before, c.cycles);
    }
}

// A song whose twelve channels wait on a rest for ever: stream bytes 0x10
// with a length of 0 units' carry... note_lengths[1] = 0 never carries.
void resting_song(uint8_t song, uint16_t stream)
{
    sound_place(0, stream, {0x10});
    sound_bench_song(song, 2, static_cast<uint16_t>(0x8000 + 0x20 * (song & 0x0F)),
                     {stream, stream, stream, stream, stream, stream, stream, stream, stream, stream, stream, stream});
}

TEST_F(SoundDriverTest, CountedRequestsWrapToStopAll)
{
    sound_bench_effect(0x02, 0x0C39, 0x10);
    resting_song(0xAF, 0x7000);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    request_and_tick(0x02, 0);
    ASSERT_EQ(channel_field(7, sc::owner), 0x02);
    // 0xEF starts song 0xAF; 0xF0-0xFF queue songs 0xB0-0xBF behind a fade;
    // the count wraps to 0x00, which stops everything below 0xC0.
    request_and_tick(0xEF, 0x11);
    EXPECT_EQ(channel_field(7, sc::owner), 0);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(channel_field(k, sc::song), 0) << k;
    EXPECT_EQ(sound_variable(sa::fade_state), 0);
    EXPECT_EQ(sound_variable(sa::queued_song), 0);
}

TEST_F(SoundDriverTest, TwoRequestsInOneWindowKeepTheLast)
{
    sound_bench_effect(0x02, 0x0C39, 0x10);
    sound_bench_effect(0x03, 0x0C39, 0x10);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    sound_bench_request(0x02, 0);
    sound_bench_request(0x03, 0);
    run_driver_ticks(2);
    EXPECT_EQ(channel_field(7, sc::owner), 0x03);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(channel_field(k, sc::owner), 0) << k;
}

TEST_F(SoundDriverTest, CodeStopAllKeepsHighPrioritySounds)
{
    sound_bench_effect(0x02, 0x0C39, 0xC0);
    sound_bench_effect(0x03, 0x0C39, 0xBF);
    resting_song(0x81, 0x7000);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    request_and_tick(0x02, 1);
    request_and_tick(0x81, 0);
    ASSERT_EQ(channel_field(0, sc::song), 0x81);
    request_and_tick(0x00, 0);
    EXPECT_EQ(channel_field(7, sc::owner), 0x02);
    EXPECT_EQ(channel_field(6, sc::owner), 0);
    EXPECT_EQ(channel_field(0, sc::song), 0);
}

TEST_F(SoundDriverTest, SongCodesB0ToBFDoNothing)
{
    resting_song(0x81, 0x7000);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    request_and_tick(0xB5, 0);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(channel_field(k, sc::song), 0) << k;
    request_and_tick(0x81, 0);
    request_and_tick(0xBF, 0);
    EXPECT_EQ(channel_field(0, sc::song), 0x81) << "the playing song goes on";
    EXPECT_EQ(sound_board_block.sound_bank, 2) << "no bank chosen for it";
}

// ---- The fade ----

TEST_F(SoundDriverTest, CodeFDEndsAllMusicOnThe4064thTick)
{
    resting_song(0x81, 0x7000);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    request_and_tick(0x81, 0);
    ASSERT_EQ(channel_field(0, sc::song), 0x81);
    request_and_tick(0xFD, 0);   // taken at the end of this tick
    run_driver_ticks(4063);
    EXPECT_EQ(sound_variable(sa::fade_level), 126);
    EXPECT_EQ(channel_field(5, sc::song), 0x81);
    run_driver_ticks(1);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(channel_field(k, sc::song), 0) << k;
    EXPECT_EQ(sound_variable(sa::fade_state), 0);
    EXPECT_EQ(sound_variable(sa::fade_level), 0);
}

TEST_F(SoundDriverTest, CodeC5OverMusicStartsSong85OnThe384thTick)
{
    resting_song(0x81, 0x7000);
    resting_song(0x85, 0x7010);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    request_and_tick(0xC5, 0);
    EXPECT_EQ(channel_field(0, sc::song), 0x85) << "no music plays: at once";
    request_and_tick(0x81, 0);
    request_and_tick(0xC5, 0);
    EXPECT_EQ(sound_variable(sa::queued_song), 0x85);
    run_driver_ticks(383);
    EXPECT_EQ(channel_field(0, sc::song), 0x81);
    EXPECT_EQ(sound_variable(sa::fade_level), 47);
    run_driver_ticks(1);
    EXPECT_EQ(channel_field(0, sc::song), 0x85);
    EXPECT_EQ(channel_field_word(0, sc::stream_pointer), 0x7010);
    EXPECT_EQ(sound_variable(sa::fade_state), 0);
}

TEST_F(SoundDriverTest, SongRequestDuringALateFadeNeverStarts)
{
    resting_song(0x81, 0x7000);
    resting_song(0x85, 0x7010);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    request_and_tick(0x81, 0);
    request_and_tick(0xFD, 0);
    run_driver_ticks(49 * 32);
    ASSERT_EQ(sound_variable(sa::fade_level), 49);
    request_and_tick(0xC5, 0);   // the fade goes on at period 8 from level 49
    run_driver_ticks(78 * 8);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(channel_field(k, sc::song), 0) << k;
    EXPECT_EQ(sound_variable(sa::queued_song), 0);
}

// ---- The sample-chip release slide ----

TEST_F(SoundDriverTest, ReleaseSlideAddsItsStepInEightBitsOnceEvery16Ticks)
{
    struct Case {
        uint8_t release, step, after;
    };
    const Case cases[] = {
        {0x10, 0x20, 0x30},
        {0x70, 0x20, 127},    // bit 7: capped
        {0x70, 0x95, 0x05},   // 0x105 wraps to 0x05: loud again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step));
        sound_bench_reset();
        sound_bench_start();
        sound_bench_boot();
        run_driver_ticks(1);
        while ((driver_tick_count() & 0x0F) != 9) run_driver_ticks(1);
        set_channel_field(9, sc::release_attenuation, c.release);
        set_channel_field(9, sc::release_step, c.step);
        clear_sound_writes();
        run_driver_ticks(1);
        EXPECT_EQ(channel_field(9, sc::release_attenuation), c.after);
        uint8_t volume = c.after >= 124 ? 0 : static_cast<uint8_t>(127 - c.after);
        EXPECT_EQ(sound_writes_to(0xFC17), (std::vector<uint8_t>{volume}));
        // Not again until tick 9 of the next 16, and never while keyed.
        run_driver_ticks(15);
        EXPECT_EQ(channel_field(9, sc::release_attenuation), c.after);
        set_sound_variable(sa::pcm_keyed_voices, 0x02);
        run_driver_ticks(1);
        EXPECT_EQ(channel_field(9, sc::release_attenuation), c.after);
    }
}

// ---- The error loop ----

TEST_F(SoundDriverTest, AfterAFailedRamTestTheErrorLoopStillAnswers)
{
    sound_bench_effect(0x02, 0x0C39, 0x10);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    sound_error_flags = 1;   // emulated RAM never fails its test
    const uint64_t before = sound_cycle;
    run_sound_cycles(1);
    EXPECT_EQ(sound_cycle - before, 20u + 4096 * 24 + 8 + 26) << "one round of the loop a pass";
    sound_bench_request(0xF1, 0x81);
    run_sound_cycles(100000);
    EXPECT_EQ(reply_word(), 0x0181);
    sound_bench_request(0x02, 0);
    run_sound_cycles(100000);
    EXPECT_EQ(channel_field(7, sc::owner), 0) << "no sound starts";
    sound_bench_request(0xF8, 0);
    run_sound_cycles(100000);
    EXPECT_EQ(sound_variable(sa::command_f8_count), 0) << "back into the loop before 0xF8 acts";
    EXPECT_EQ(driver_tick_count(), 1) << "no driver pass runs";
    sound_error_flags = 0;
}

// ---- Unknown step addresses ----

TEST_F(SoundDriverTest, AStepAddressThatNamesNoRoutineDoesNothingAndStays)
{
    sound_bench_effect(0x02, 0x1234, 0x10);
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    sound_bench_request(0x02, 0);
    run_driver_ticks(2);
    EXPECT_EQ(channel_field(7, sc::owner), 0x02);
    EXPECT_EQ(channel_field_word(7, sc::step), 0x1234);
    clear_sound_writes();
    run_driver_ticks(20);
    EXPECT_EQ(channel_field_word(7, sc::step), 0x1234) << "kept at every turn";
    EXPECT_EQ(channel_field(7, sc::owner), 0x02) << "the sound is not ended";
}

}  // namespace
