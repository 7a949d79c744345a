// The sound board's runtime with fake sound programs: clocks, catch-up from
// the main CPU's bus, the command interrupt, the chips' sample streams, the
// frame's output and hashes, the memory map and the saved state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/board/state_serializer.h"
#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "runtime/board/program_tables.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"

namespace {

// ---- A fake sound ROM ----

std::vector<uint8_t> fake_rom;
uint32_t missing_from = 0xFFFFFFFF;   // offsets from here on are not given

const uint8_t* fake_rom_byte(uint32_t offset)
{
    if (offset >= fake_rom.size() || offset >= missing_from) return nullptr;
    return &fake_rom[offset];
}

// ---- Fake sound programs ----

int reset_count;
std::vector<uint64_t> irq_entry_cycles;

// The program's pass counter lives in sound RAM, so a saved state carries it.
constexpr uint16_t pass_counter = 0xF010;
constexpr uint16_t after_restart_marker = 0xF020;

void fake_reset()
{
    ++reset_count;
    z80_add_cycles(50);
    z80_write16(0xFC02, 0);
}

// 100 T-states, with an interrupt window 57 cycles in.
void fake_pass()
{
    z80_add_cycles(49);
    z80_write8(pass_counter, static_cast<uint8_t>(z80_read8(pass_counter) + 1));
    z80_add_cycles(8);
    z80_enable_interrupts();
    z80_add_cycles(43);
    z80_disable_interrupts();
}

// Replies with the code inverted and the parameter; 0xFF restarts.
void fake_irq()
{
    irq_entry_cycles.push_back(sound_cycle);
    z80_add_cycles(10);
    uint16_t word = z80_read16(0xFC00);
    uint8_t code = static_cast<uint8_t>(word);
    if (code == 0xFF) {
        sound_program_restart();
        z80_write8(after_restart_marker, 0xEE);
        return;
    }
    z80_add_cycles(10);
    z80_write8(0xFC02, static_cast<uint8_t>(code ^ 0xFF));
    z80_write8(0xFC03, static_cast<uint8_t>(word >> 8));
}

void fm_register(uint8_t reg, uint8_t value)
{
    z80_add_cycles(13);
    z80_write8(0xF800, reg);
    z80_add_cycles(13);
    z80_write8(0xF801, value);
}

void pcm_register(uint8_t reg, uint8_t value)
{
    z80_add_cycles(13);
    z80_write8(static_cast<uint16_t>(0xFC00 + reg), value);
}

// A program that makes sound: timer B paces its passes; every eighth tick
// it keys an FM channel and a sample-chip voice again.
void music_reset()
{
    ++reset_count;
    z80_add_cycles(50);
    fm_register(0x20, 0xC7);   // both outputs, algorithm 7
    fm_register(0x28, 0x4A);
    fm_register(0x40, 0x01);
    fm_register(0x80, 0x1F);
    fm_register(0xE0, 0x0F);
    fm_register(0x12, 0xF9);
    fm_register(0x14, 0x0A);   // load B, B sets its flag
    pcm_register(0x08, 0x00);
    pcm_register(0x09, 0x0E);
    pcm_register(0x0A, 0x00);
    pcm_register(0x0B, 0x08);
    pcm_register(0x0F, 0x7F);
    pcm_register(0x2C, 0x0E);   // pan 6, 1
    pcm_register(0x2F, 0x02);
}

void music_pass()
{
    z80_add_cycles(27);
    uint8_t status = z80_read8(0xF801);
    if (!(status & 2)) {
        z80_add_cycles(5);
        return;
    }
    fm_register(0x14, 0x2A);
    uint8_t tick = static_cast<uint8_t>(z80_read8(pass_counter) + 1);
    z80_add_cycles(20);
    z80_write8(pass_counter, tick);
    if (tick % 8 == 1) {
        fm_register(0x08, 0x00);
        fm_register(0x08, 0x78);
        fm_register(0x28, static_cast<uint8_t>(0x40 + (tick & 0x0E)));
        pcm_register(0x28, 0x00);
        z80_add_cycles(4);
        z80_write8(0xFA00, 0);
        z80_wait_sample_slot();
        pcm_register(0x28, 0x01);
    }
    z80_add_cycles(8);
    z80_enable_interrupts();
    z80_add_cycles(43);
    z80_disable_interrupts();
}

struct SoundBoardTest : ::testing::Test {
    void SetUp() override
    {
        fake_rom.assign(sound_region_size, 0);
        missing_from = 0xFFFFFFFF;
        reset_count = 0;
        irq_entry_cycles.clear();
        board_reset();
        board.polling_advances_time = 1;
        sound_rom_hook = fake_rom_byte;
        sound_program_entries = {fake_reset, fake_pass, fake_irq};
        set_stereo_output(false);
        ASSERT_EQ(sound_reset(), nullptr);
        attach_sound_board();
    }

    void TearDown() override
    {
        sound_program_entries = {sound_program_reset, sound_driver_pass, sound_command_irq};
        sound_rom_hook = nullptr;
        std::memset(samples_region, 0, 0x1000);
    }
};

uint64_t fnv64(uint64_t h, const void* data, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// ---- Clocks ----

TEST(SoundClockTest, ConversionsAreExactBeyondSixtyFourBitProducts)
{
    EXPECT_EQ(sound_cycle_to_main_time(0), 0u);
    EXPECT_EQ(sound_cycle_to_main_time(3579545), 3000000u);
    EXPECT_EQ(sound_cycle_to_main_time(3579544), 2999999u);
    EXPECT_EQ(main_time_to_sound_cycle(0), 0u);
    EXPECT_EQ(main_time_to_sound_cycle(1), 2u);
    EXPECT_EQ(main_time_to_sound_cycle(3000000), 3579545u);
    EXPECT_EQ(main_time_to_sound_cycle(0xC600), 60480u);
    // Twenty days of board time: the products pass 2^64.
    EXPECT_EQ(main_time_to_sound_cycle(5184000000000ull), 6185453760000ull);
    EXPECT_EQ(sound_cycle_to_main_time(6185453760000ull), 5184000000000ull);
    EXPECT_EQ(main_time_to_sound_cycle(5184000000001ull), 6185453760002ull);
    EXPECT_EQ(sound_cycle_to_main_time(~0ull), 15460130329728681953ull);
    EXPECT_EQ(main_time_to_sound_cycle(1ull << 63), 11005158419221109490ull);
    // A result beyond 64 bits saturates.
    EXPECT_EQ(main_time_to_sound_cycle(~0ull), ~0ull);
    uint64_t remainder = 0;
    EXPECT_EQ(mul_div_u64(10, 7, 4, &remainder), 17u);
    EXPECT_EQ(remainder, 2u);
}

TEST_F(SoundBoardTest, ResetSetsTheClockFromMainTime)
{
    board.main_cycle_time = 3000001;
    ASSERT_EQ(sound_reset(), nullptr);
    EXPECT_EQ(sound_cycle, 3579547u);
    EXPECT_EQ(sound_instruction_start, 3579547u);
    EXPECT_EQ(sound_booted, 0);
    EXPECT_EQ(fm_timer_expiry[0], sound_never);
    EXPECT_EQ(fm_timer_expiry[1], sound_never);
    EXPECT_EQ(sound_board_block.sound_attached, 0);
    EXPECT_EQ(sound_board_block.pcm.rom, samples_region);
    EXPECT_EQ(sound_board_block.pcm.rom_size, 0x140000u);
    // Before the attach the reply does not reach the main CPU.
    sound_program_entries.reset = [] { z80_add_cycles(4); z80_write8(0xFC02, 0x77); };
    sound_run_to(3000001);
    EXPECT_EQ(sound_board_block.sound_reply_latch[0], 0x77);
    EXPECT_EQ(board.reply_latches[0], 0);
}

TEST_F(SoundBoardTest, ResetLoadsTheSoundProgramTables)
{
    fake_rom[0x0DB8] = 0x5A;
    fake_rom[0x0DB9] = 0x5B;
    fake_rom[0x642C] = 0xC3;
    ASSERT_EQ(sound_reset(), nullptr);
    ASSERT_NE(carrier_masks.first, nullptr);
    EXPECT_EQ(table_byte(carrier_masks, 0), 0x5A);
    EXPECT_EQ(table_byte(carrier_masks, 1), 0x5B);
    EXPECT_EQ(table_byte(music_pcm_transpositions, 0), 0xC3);
}

TEST_F(SoundBoardTest, ResetFailsWhenATableIsInNoAsset)
{
    missing_from = 0;
    EXPECT_STREQ(sound_reset(), "a sound table is in no asset");
}

// ---- Catch-up through the main bus ----

TEST_F(SoundBoardTest, CatchUpFromLatchesAndInterruptPort)
{
    board.main_cycle_time = 10000;
    // A write catches up first: the reset (50) and passes of 100 until
    // floor(c x 3000000 / 3579545) reaches 10000, i.e. c >= 11932.
    board_write(0x1FC6, 0x21);
    EXPECT_EQ(reset_count, 1);
    EXPECT_EQ(sound_cycle, 11950u);
    EXPECT_EQ(sound_board_block.ram[pass_counter - 0xF000], 119);
    EXPECT_EQ(board.command_latches[0], 0x21);
    EXPECT_EQ(board.main_cycle_time, 10000u);
    board_write(0x1FC7, 0x05);
    EXPECT_EQ(sound_cycle, 11950u);
    EXPECT_EQ(board.command_latches[1], 0x05);

    // The interrupt port catches up, then marks the interrupt pending.
    EXPECT_EQ(board_read(0x1FC4), 0);
    EXPECT_EQ(sound_irq_pending, 1);
    EXPECT_EQ(board.main_cycle_time, 10000u);
    EXPECT_TRUE(irq_entry_cycles.empty());

    // A reply read adds 1024 to main time (11074, c >= 13214). The first
    // pass's window group would begin at 11950 + 57; the interrupt enters
    // 13 cycles later and charges 20, then the group's 43.
    board.main_cycle_time = 10050;
    EXPECT_EQ(board_read(0x1FC6), 0x21 ^ 0xFF);
    EXPECT_EQ(board.main_cycle_time, 11074u);
    ASSERT_EQ(irq_entry_cycles.size(), 1u);
    EXPECT_EQ(irq_entry_cycles[0], 12020u);
    EXPECT_EQ(sound_cycle, 12083u + 12 * 100);
    EXPECT_EQ(sound_irq_pending, 0);
    EXPECT_EQ(board_read(0x1FC7), 0x05);
    EXPECT_EQ(board.main_cycle_time, 12098u);
    EXPECT_GE(sound_cycle_to_main_time(sound_cycle), 12098u);
}


TEST_F(SoundBoardTest, PollChargeOnlyWhenPollingAdvancesTime)
{
    board_read(0x1FC6);
    EXPECT_EQ(board.main_cycle_time, 1024u);
    // c >= 1222: the reset's 50 and 12 passes.
    EXPECT_EQ(sound_cycle, 1250u);
    board_read(0x1FC7);
    EXPECT_EQ(board.main_cycle_time, 2048u);
    EXPECT_EQ(sound_cycle_to_main_time(sound_cycle - 100) < 2048u, true);
    EXPECT_GE(sound_cycle_to_main_time(sound_cycle), 2048u);

    board.polling_advances_time = 0;
    uint64_t cycle = sound_cycle;
    board_read(0x1FC6);
    board_read(0x1FC4);
    EXPECT_EQ(board.main_cycle_time, 2048u);
    EXPECT_EQ(sound_cycle, cycle);
    // Without the sound board's hooks the ports only read the latches.
    board.sound_catch_up_hook = nullptr;
    board.polling_advances_time = 1;
    board.main_cycle_time = 100000;
    board_read(0x1FC6);
    EXPECT_EQ(sound_cycle, cycle);
}

TEST_F(SoundBoardTest, TwoRequestsBeforeAWindowAreTakenAsOne)
{
    board.main_cycle_time = 1000;
    board_write(0x1FC6, 0x10);
    board_read(0x1FC4);
    board_write(0x1FC6, 0x11);
    board_read(0x1FC4);
    board.main_cycle_time = 3000;
    board_write(0x1FC7, 0);
    ASSERT_EQ(irq_entry_cycles.size(), 1u);
    EXPECT_EQ(board.reply_latches[0], 0x11 ^ 0xFF);
}

TEST_F(SoundBoardTest, RestartInsideACatchUpDropsTheRestAndGoesOn)
{
    board.main_cycle_time = 1000;
    board_write(0x1FC6, 0xFF);
    board_read(0x1FC4);
    uint64_t before = sound_cycle;
    board.main_cycle_time = 5000;
    board_write(0x1FC7, 0);
    EXPECT_EQ(reset_count, 2);
    EXPECT_EQ(sound_board_block.ram[after_restart_marker - 0xF000], 0);
    EXPECT_EQ(sound_running, 0);
    EXPECT_GE(sound_cycle_to_main_time(sound_cycle), 5000u);
    EXPECT_GT(sound_cycle, before);
    // The passes went on towards the same time after the restart.
    EXPECT_LT(sound_cycle_to_main_time(sound_cycle - 100), 5000u);

    // Outside a catch-up the restart resets the program and returns.
    sound_program_restart();
    EXPECT_EQ(reset_count, 3);
}

TEST_F(SoundBoardTest, InterruptWaitsForEnabledGroups)
{
    z80_set_clock(1000);
    sound_irq_request();
    z80_add_cycles(10);
    EXPECT_TRUE(irq_entry_cycles.empty());
    EXPECT_EQ(sound_cycle, 1010u);
    z80_enable_interrupts();
    z80_add_cycles(5);
    ASSERT_EQ(irq_entry_cycles.size(), 1u);
    EXPECT_EQ(irq_entry_cycles[0], 1023u);
    EXPECT_EQ(sound_irq_enabled, 0);
    EXPECT_EQ(sound_instruction_start, 1043u);
    EXPECT_EQ(sound_cycle, 1048u);
    // Fast charges do nothing else.
    sound_irq_request();
    z80_enable_interrupts();
    EXPECT_EQ(z80_add_cycles_fast(7), 7u);
    EXPECT_EQ(sound_cycle, 1055u);
    EXPECT_EQ(irq_entry_cycles.size(), 1u);
}

// The 14-cycle charge is a group of 14 T-states like any other: an
// interrupt waiting at it comes first; and the instruction's start is the
// cycle at which the last group began.
TEST_F(SoundBoardTest, TheFourteenCycleChargeAndTheInstructionsStart)
{
    z80_set_clock(3000);
    z80_add_cycles_14();
    EXPECT_EQ(sound_cycle, 3014u);
    EXPECT_EQ(z80_instruction_cycle(), 3000u);
    z80_add_cycles(6);
    EXPECT_EQ(z80_instruction_cycle(), 3014u);

    // The fake interrupt's entry takes 13 cycles and its two groups 20.
    z80_set_clock(2000);
    sound_irq_request();
    z80_enable_interrupts();
    z80_add_cycles_14();
    ASSERT_EQ(irq_entry_cycles.size(), 1u);
    EXPECT_EQ(irq_entry_cycles[0], 2013u);
    EXPECT_EQ(z80_instruction_cycle(), 2033u);
    EXPECT_EQ(sound_cycle, 2047u);
}

TEST_F(SoundBoardTest, SampleSlotWait)
{
    struct Case {
        uint64_t start;          // the group that writes FA00 begins here
        uint64_t cycle_before;   // sound_cycle when the wait begins
        uint64_t cycle_after;
    };
    const Case cases[] = {
        // mark 1004: slot ((1004 + 47) & ~63) + 16 = 1040; 1010 -> 1042, +11, +14
        {1000, 1010, 1042 + 11 + 14},
        // mark 12 <= 16: slot 16; from 12 to 16, +11, +14
        {8, 12, 16 + 11 + 14},
        // mark 1044: slot 1104; already past it: only +11 and +14
        {1040, 1200, 1200 + 11 + 14},
        // mark 1040 is a slot itself: from 1037 up 3, rounded to 4
        {1036, 1037, 1037 + 4 + 11 + 14},
        // mark 1041 just passed it: slot 1104; from 1038 up 66, rounded to 68
        {1037, 1038, 1038 + 68 + 11 + 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        z80_set_clock(c.start);
        z80_add_cycles(static_cast<uint32_t>(c.cycle_before - c.start));
        z80_write8(0xFA00, 0x55);
        EXPECT_EQ(sound_slot_mark, c.start + 4);
        // A pending interrupt is not taken during the wait.
        sound_irq_request();
        z80_enable_interrupts();
        z80_wait_sample_slot();
        EXPECT_EQ(sound_cycle, c.cycle_after);
        EXPECT_EQ(sound_irq_enabled, 1);
        EXPECT_TRUE(irq_entry_cycles.empty());
        z80_disable_interrupts();
    }
}

// ---- Chip samples ----

TEST_F(SoundBoardTest, ChipSampleKIsTheStateAtCycle64K)
{
    for (int i = 0; i < 64; ++i) samples_region[i] = 0x40;
    struct Case {
        uint64_t write_cycle;
        uint64_t first_sounding;
    };
    for (Case c : {Case{640, 10}, Case{641, 11}, Case{703, 11}, Case{704, 11}}) {
        SCOPED_TRACE(c.write_cycle);
        ASSERT_EQ(sound_reset(), nullptr);
        z80_add_cycles(1);
        pcm_register(0x08, 0xC0);
        pcm_register(0x09, 0x0F);
        pcm_register(0x0A, 0x20);
        pcm_register(0x0F, 0x7F);
        pcm_register(0x2C, 0x01);
        pcm_register(0x2F, 0x02);
        z80_set_clock(c.write_cycle);
        pcm_register(0x28, 0x01);
        EXPECT_EQ(pcm_sample_buffer.produced, (c.write_cycle + 63) / 64);
        pcm_run_to(64 * 20);
        ASSERT_EQ(pcm_sample_buffer.produced, 20u);
        for (uint64_t k = 0; k < 20; ++k) {
            float left = pcm_sample_buffer.samples[2 * k];
            if (k < c.first_sounding) EXPECT_EQ(left, 0.0f) << k;
            else EXPECT_EQ(left, (0x40 * 127 * 2) / 32768.0f) << k;
        }
    }
}

TEST_F(SoundBoardTest, TimerExpiriesAndTicksFollowTheClock)
{
    // Timer A with value 1023 runs 64 cycles; its flag needs mode bit 2.
    z80_set_clock(100);
    fm_register(0x10, 0xFF);
    fm_register(0x11, 0x03);
    fm_register(0x14, 0x05);
    uint64_t armed = sound_instruction_start;
    EXPECT_EQ(fm_timer_expiry[0], armed + 64);
    EXPECT_EQ(fm_timer_expiry[1], sound_never);
    z80_set_clock(armed + 63);
    z80_add_cycles(1);
    EXPECT_EQ(z80_read8(0xF801) & 1, 0);
    z80_set_clock(armed + 64);
    z80_add_cycles(1);
    EXPECT_EQ(z80_read8(0xF801) & 1, 1);
    // Re-armed from the expiry cycle, whatever the time of the sync.
    EXPECT_EQ(fm_timer_expiry[0], armed + 128);
    // The samples up to the expiry are owed: the chip's next run makes them
    // (an expiry outside CSM mode changes none of them).
    fm_run_to(0);
    EXPECT_EQ(sound_board_block.fm.total_clocks, (armed + 64 + 63) / 64);

    // The FM chip is busy for 64 cycles after a data write.
    z80_set_clock(5000);
    fm_register(0x01, 0x00);
    uint64_t written = sound_instruction_start;
    EXPECT_EQ(fm_busy_until, written + 64);
    z80_set_clock(written + 63);
    z80_add_cycles(1);
    EXPECT_EQ(z80_read8(0xF801) & 0x80, 0x80);
    z80_set_clock(written + 64);
    z80_add_cycles(1);
    EXPECT_EQ(z80_read8(0xF801) & 0x80, 0);

    // Sample-chip tick k falls on cycle 16 (k + 1).
    ASSERT_EQ(sound_reset(), nullptr);
    z80_add_cycles(15);
    sound_sync(sound_cycle);
    EXPECT_EQ(pcm_tick_count, 0u);
    z80_add_cycles(1);
    sound_sync(sound_cycle);
    EXPECT_EQ(pcm_tick_count, 1u);
    z80_add_cycles(100);
    z80_add_cycles(0);
    EXPECT_EQ(pcm_tick_count, 116u / 16);
}

// ---- Frame output ----

// Puts F and P (16-bit) pairs into the streams as produced samples.
void inject(ChipSampleBuffer* buffer, const std::vector<int32_t>& values)
{
    for (int32_t v : values) {
        if (buffer->count + 1 > buffer->allocated) {
            buffer->samples = static_cast<float*>(std::realloc(buffer->samples, (buffer->count + 64) * sizeof(float)));
            buffer->allocated = buffer->count + 64;
        }
        buffer->samples[buffer->count++] = static_cast<float>(v) / 32768.0f;
    }
    buffer->produced += values.size() / 2;
}

TEST_F(SoundBoardTest, FrameSampleCounts)
{
    uint32_t count = 99;
    sound_end_frame(0);
    sound_get_mixed(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(sound_stream_hash(), 0xcbf29ce484222325ull);

    sound_end_frame(1);
    sound_get_mixed(&count);
    EXPECT_EQ(count, 2u);

    // Whole frames: 945 pairs, then 1890 and 2835 in total.
    const uint64_t totals[] = {945, 1890, 2835};
    uint64_t taken = 1;
    for (int frame = 1; frame <= 3; ++frame) {
        sound_end_frame(frame * 0xC600ull);
        sound_get_mixed(&count);
        EXPECT_EQ(count, 2 * (totals[frame - 1] - taken));
        taken = totals[frame - 1];
        EXPECT_EQ(fm_sample_buffer.taken, taken);
        EXPECT_EQ(pcm_sample_buffer.taken, taken);
    }
    EXPECT_EQ(sound_output_rate(), 55930u);
}

TEST_F(SoundBoardTest, MixIdentityMonoAndStereo)
{
    // Pairs of (FM left, FM right) and (sample left, sample right).
    const std::vector<int32_t> fm = {1000, -7, -3, 32767, 32767, -32768, -32768, 5};
    const std::vector<int32_t> pcm = {2001, 1, 0, -32768, 32767, 100, -32768, -4};
    for (int stereo = 0; stereo < 2; ++stereo) {
        SCOPED_TRACE(stereo);
        ASSERT_EQ(sound_reset(), nullptr);
        set_stereo_output(stereo != 0);
        inject(&fm_sample_buffer, fm);
        inject(&pcm_sample_buffer, pcm);
        sound_end_frame(200);   // c = 239: 4 pairs
        uint32_t count = 0;
        const int16_t* out = sound_get_mixed(&count);
        ASSERT_EQ(count, 8u);
        for (int j = 0; j < 4; ++j) {
            int32_t fm_right = stereo ? fm[2 * j + 1] : fm[2 * j];
            EXPECT_EQ(out[2 * j], (fm[2 * j] + pcm[2 * j]) / 2) << j;   // C++ division truncates
            EXPECT_EQ(out[2 * j + 1], (fm_right + pcm[2 * j + 1]) / 2) << j;
        }
    }
    // Streams of different lengths mix only the shorter.
    ASSERT_EQ(sound_reset(), nullptr);
    inject(&fm_sample_buffer, fm);
    inject(&pcm_sample_buffer, {10, 20, 30, 40});
    pcm_sample_buffer.produced = 4;
    sound_end_frame(200);
    uint32_t count = 0;
    const int16_t* out = sound_get_mixed(&count);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(out[2], (-3 + 30) / 2);
}

TEST_F(SoundBoardTest, StreamAndRamHashes)
{
    const std::vector<int32_t> fm = {1000, -7, -3, 32767, 0, 0, 1, 2};
    const std::vector<int32_t> pcm = {5, 6, 7, 8, 9, 10, 11, 12};
    inject(&fm_sample_buffer, fm);
    inject(&pcm_sample_buffer, pcm);
    sound_end_frame(200);
    std::vector<float> bytes;
    for (int32_t v : fm) bytes.push_back(static_cast<float>(v) / 32768.0f);
    for (int32_t v : pcm) bytes.push_back(static_cast<float>(v) / 32768.0f);
    EXPECT_EQ(sound_stream_hash(), fnv64(0xcbf29ce484222325ull, bytes.data(), bytes.size() * sizeof(float)));

    // RAM F000-F77F, then FC02's and FC03's bytes; F780-F7FF do not count.
    uint8_t expected_bytes[1922] = {};
    std::memset(sound_board_block.ram, 0, sizeof sound_board_block.ram);
    sound_board_block.ram[0] = 1;
    sound_board_block.ram[0x77F] = 2;
    sound_board_block.ram[0x780] = 3;
    sound_board_block.ram[0x7FF] = 4;
    z80_write8(0xFC02, 0xAB);
    z80_write8(0xFC03, 0xCD);
    expected_bytes[0] = 1;
    expected_bytes[0x77F] = 2;
    expected_bytes[1920] = 0xAB;
    expected_bytes[1921] = 0xCD;
    EXPECT_EQ(sound_ram_hash(), fnv64(0xcbf29ce484222325ull, expected_bytes, sizeof expected_bytes));
    EXPECT_EQ(board.reply_latches[0], 0xAB);
    EXPECT_EQ(board.reply_latches[1], 0xCD);
}

// ---- The memory map ----

TEST_F(SoundBoardTest, BusReadsAndWrites)
{
    for (uint32_t i = 0; i < fake_rom.size(); ++i) fake_rom[i] = static_cast<uint8_t>((i >> 14) * 16 + (i & 15));
    EXPECT_EQ(z80_read8(0x0003), 3);
    EXPECT_EQ(z80_read8(0x7FF1), (0x7FF1 >> 14) * 16 + 1);
    // Banks 0, 1 and 2 read offset 0x10000 + (a - 0x8000); bank b from 3 on
    // reads b x 0x4000 + a; only three bits of the bank value count.
    struct Case {
        uint8_t bank;
        uint32_t offset;
    };
    for (Case c : {Case{0, 0x10000}, Case{1, 0x10000}, Case{2, 0x10000}, Case{3, 0x14000}, Case{7, 0x24000},
                   Case{0x0B, 0x14000}, Case{8, 0x10000}}) {
        z80_write8(0xFE00, c.bank);
        EXPECT_EQ(sound_board_block.sound_bank, c.bank & 7);
        EXPECT_EQ(z80_read8(0x8005), fake_rom[c.offset + 5]) << int(c.bank);
        EXPECT_EQ(z80_read8(0xBFFF), fake_rom[c.offset + 0x3FFF]) << int(c.bank);
    }
    // C000-EFFF, F802-FBFF and FC30-FFFF read 0; RAM reads back.
    EXPECT_EQ(z80_read8(0xC000), 0);
    EXPECT_EQ(z80_read8(0xEFFF), 0);
    EXPECT_EQ(z80_read8(0xF900), 0);
    EXPECT_EQ(z80_read8(0xFC30), 0);
    z80_write16(0xF7FF, 0x1234);
    EXPECT_EQ(z80_read8(0xF7FF), 0x34);
    EXPECT_EQ(z80_read8(0xF800 + 2), 0);
    z80_write16(0xF100, 0xBEEF);
    EXPECT_EQ(z80_read16(0xF100), 0xBEEF);
    EXPECT_EQ(sound_board_block.ram[0x100], 0xEF);
    // FC00/FC01 read the command latch; FC02 reads the sample chip.
    board.command_latches[0] = 0x42;
    board.command_latches[1] = 0x43;
    EXPECT_EQ(z80_read16(0xFC00), 0x4342);
    z80_write8(0xFC02, 0x99);
    EXPECT_EQ(z80_read8(0xFC02), 0);
    // FC00/FC01 and FC04-FC2F write the sample chip (below 0x08 nothing).
    z80_write8(0xFC2F, 0x03);
    EXPECT_EQ(sound_board_block.pcm.control, 0x03);
    z80_write8(0xFC0F, 0x55);
    EXPECT_EQ(sound_board_block.pcm.voices[0].volume, 0x55);
    // FM port 0 reads 0xFF.
    EXPECT_EQ(z80_read8(0xF800), 0xFF);
    // ROM is not written.
    z80_write8(0x0003, 0x77);
    EXPECT_EQ(fake_rom[3], 3);
}

TEST_F(SoundBoardTest, BlockCopies)
{
    for (int i = 0; i < 4; ++i) sound_board_block.ram[0x10 + i] = static_cast<uint8_t>(i + 1);
    z80_set_clock(0);
    z80_block_copy(0xF010, 0xF011, 4, 1);   // the clearing idiom smears byte 0 forward
    EXPECT_EQ(sound_board_block.ram[0x14], 1);
    EXPECT_EQ(sound_cycle, 3u * 21);
    for (int i = 0; i < 4; ++i) sound_board_block.ram[0x20 + i] = static_cast<uint8_t>(i + 1);
    z80_block_copy(0xF023, 0xF033, 4, -1);
    EXPECT_EQ(sound_board_block.ram[0x30], 1);
    EXPECT_EQ(sound_board_block.ram[0x33], 4);
    EXPECT_EQ(sound_cycle, 6u * 21);
}

TEST_F(SoundBoardTest, DataWindowsAndMissingRom)
{
    for (uint32_t i = 0; i < 0x8000; ++i) fake_rom[i] = static_cast<uint8_t>(i * 7);
    const uint8_t* w = sound_data_window(0x0100);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(w[i], static_cast<uint8_t>((0x100 + i) * 7));
    // A window stays valid for the next 31 calls.
    for (int i = 0; i < 31; ++i) sound_data_window(0x0200);
    EXPECT_EQ(w[0], static_cast<uint8_t>(0x100 * 7));
    // Bytes past the ROM read 0 in a window, while its first byte must exist.
    const uint8_t* tail = sound_data_window(0xBFF0);
    EXPECT_EQ(tail[15], fake_rom[0x10000 + 0x3FFF]);
    EXPECT_EQ(tail[16], 0);
    missing_from = 0x0105;
    w = sound_data_window(0x0100);
    EXPECT_EQ(w[4], static_cast<uint8_t>(0x104 * 7));
    EXPECT_EQ(w[5], 0);

    // A read that the assets do not give stops the program with exit code 3.
    try {
        z80_read8(0x0200);
        FAIL() << "no stop";
    } catch (const ProgramLeave& leave) {
        EXPECT_EQ(leave.exit_code, 3);
    }
    // C000-EFFF reads 0, but a data window starting there stops.
    EXPECT_EQ(z80_read8(0xC000), 0);
    try {
        sound_data_window(0xC000);
        FAIL() << "no stop";
    } catch (const ProgramLeave& leave) {
        EXPECT_EQ(leave.exit_code, 3);
    }
}

// ---- Saved state ----

struct SavedState {
    std::vector<uint8_t> bytes;
};

SavedState save_sound_state()
{
    StateSerializer writer = state_serializer_for(state_mode_write);
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    sound_board_state(&writer);
    EXPECT_FALSE(writer.failed);
    SavedState state{std::vector<uint8_t>(writer.buffer, writer.buffer + writer.size)};
    state_serializer_free(&writer);
    return state;
}

// The check pass, then the read pass; false when the check refuses.
bool load_sound_state(const SavedState& state)
{
    StateSerializer checker = state_serializer_for(state_mode_check, state.bytes.data(), state.bytes.size());
    sound_board_state(&checker);
    if (checker.failed || checker.position != state.bytes.size()) return false;
    StateSerializer reader = state_serializer_for(state_mode_read, state.bytes.data(), state.bytes.size());
    sound_board_state(&reader);
    return !reader.failed;
}

struct FrameOutput {
    uint64_t stream_hash;
    uint64_t ram_hash;
    std::vector<int16_t> samples;
    bool operator==(const FrameOutput&) const = default;
};

FrameOutput run_frame(uint64_t frame)
{
    board.main_cycle_time = frame * board_frame_cycles;
    sound_end_frame(board.main_cycle_time);
    uint32_t count = 0;
    const int16_t* values = sound_get_mixed(&count);
    return {sound_stream_hash(), sound_ram_hash(), std::vector<int16_t>(values, values + count)};
}

TEST_F(SoundBoardTest, SaveAndLoadGiveTheSameLaterOutput)
{
    for (int i = 0; i < 0x1000; ++i) samples_region[i] = static_cast<uint8_t>((i * 37) ^ (i >> 3));
    sound_program_entries = {music_reset, music_pass, fake_irq};
    set_stereo_output(true);
    for (uint64_t frame = 1; frame <= 3; ++frame) run_frame(frame);
    // A command waits in the latch with the interrupt pending.
    board_write(0x1FC6, 0x30);
    board_read(0x1FC4);
    SavedState state = save_sound_state();
    EXPECT_EQ(state.bytes.size() % 4, 0u);

    std::vector<FrameOutput> first;
    bool fm_sounds = false, pcm_sounds = false;
    for (uint64_t frame = 4; frame <= 7; ++frame) {
        first.push_back(run_frame(frame));
        for (uint64_t i = 0; i < fm_sample_buffer.frame_count; ++i)
            fm_sounds = fm_sounds || fm_sample_buffer.frame[i] != 0.0f;
        for (uint64_t i = 0; i < pcm_sample_buffer.frame_count; ++i)
            pcm_sounds = pcm_sounds || pcm_sample_buffer.frame[i] != 0.0f;
    }
    EXPECT_TRUE(fm_sounds);
    EXPECT_TRUE(pcm_sounds);
    EXPECT_EQ(board.reply_latches[0], 0x30 ^ 0xFF);

    // Put back over a changed board; the host references survive the read.
    board.reply_latches[0] = 0;
    const FmHostSide host = sound_board_block.fm.host;
    ASSERT_TRUE(load_sound_state(state));
    EXPECT_EQ(sound_board_block.fm.host.set_timer, host.set_timer);
    EXPECT_EQ(sound_board_block.fm.channels[3].ops[1], &sound_board_block.fm.operators[3 + 16]);
    EXPECT_EQ(sound_board_block.pcm.rom, samples_region);
    std::vector<FrameOutput> second;
    for (uint64_t frame = 4; frame <= 7; ++frame) second.push_back(run_frame(frame));
    EXPECT_EQ(first, second);
    EXPECT_EQ(board.reply_latches[0], 0x30 ^ 0xFF);
}

// Samples made well ahead of the frames (the boot's delay makes about two
// seconds at once) are taken a frame at a time from where the last frame
// stopped, and a state saved between frames carries only those not taken.
TEST_F(SoundBoardTest, SamplesMadeAheadAreTakenInTurnAndSavedFromWhereTheyStand)
{
    set_stereo_output(true);
    // Pair i: FM (100 i, -100 i), samples (10 i + 1, 7); ten pairs made.
    std::vector<int32_t> fm, pcm;
    for (int32_t i = 0; i < 10; ++i) {
        fm.insert(fm.end(), {100 * i, -100 * i});
        pcm.insert(pcm.end(), {10 * i + 1, 7});
    }
    inject(&fm_sample_buffer, fm);
    inject(&pcm_sample_buffer, pcm);
    z80_set_clock(640);   // the sound CPU is past the tenth pair
    // Main time 200, 320, 480: sound cycles 239, 382, 573, so 4, 6, 9 pairs due.
    struct Step {
        uint64_t main_time;
        int32_t first, last;   // the pairs the frame takes
    };
    const Step steps[] = {{200, 0, 3}, {320, 4, 5}, {480, 6, 8}};
    auto check_frame = [](const Step& step) {
        sound_end_frame(step.main_time);
        uint32_t count = 0;
        const int16_t* out = sound_get_mixed(&count);
        ASSERT_EQ(count, 2u * static_cast<uint32_t>(step.last - step.first + 1));
        for (int32_t i = step.first; i <= step.last; ++i) {
            EXPECT_EQ(out[2 * (i - step.first)], (110 * i + 1) / 2) << i;
            EXPECT_EQ(out[2 * (i - step.first) + 1], (-100 * i + 7) / 2) << i;
        }
    };
    check_frame(steps[0]);

    // Saved now: pairs 4 to 9 of each stream, and nothing before them.
    SavedState state = save_sound_state();
    const size_t count_at = state_header_size + sizeof(SoundBoardBlock) + 16;
    uint64_t fm_count = 0;
    std::memcpy(&fm_count, &state.bytes[count_at], 8);
    ASSERT_EQ(fm_count, 12u);
    for (size_t k = 0; k < 12; ++k) {
        float value = 0;
        std::memcpy(&value, &state.bytes[count_at + 8 + 4 * k], 4);
        EXPECT_EQ(value, static_cast<float>(fm[8 + k]) / 32768.0f) << k;
    }

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 1) {
            // Loaded over streams that have a frame taken from them.
            ASSERT_EQ(sound_reset(), nullptr);
            inject(&fm_sample_buffer, fm);
            inject(&pcm_sample_buffer, pcm);
            z80_set_clock(640);
            check_frame(steps[0]);
            ASSERT_TRUE(load_sound_state(state));
        }
        check_frame(steps[1]);
        check_frame(steps[2]);
        EXPECT_EQ(fm_sample_buffer.taken, 9u);
        EXPECT_EQ(pcm_sample_buffer.taken, 9u);
    }
}

TEST_F(SoundBoardTest, StatesClaimingMoreThanTheBuffersHoldAreRefused)
{
    for (uint64_t frame = 1; frame <= 2; ++frame) run_frame(frame);
    SavedState state = save_sound_state();
    ASSERT_TRUE(load_sound_state(state));
    const size_t count_at = state_header_size + sizeof(SoundBoardBlock) + 16;
    uint64_t fm_count = 0, fm_produced = 0;
    std::memcpy(&fm_count, &state.bytes[count_at], 8);
    std::memcpy(&fm_produced, &state.bytes[count_at - 8], 8);

    // A count that is not twice the pairs not yet taken.
    SavedState odd = state;
    uint64_t odd_count = fm_count + 2;
    std::memcpy(&odd.bytes[count_at], &odd_count, 8);
    odd.bytes.insert(odd.bytes.begin() + static_cast<ptrdiff_t>(count_at + 8 + fm_count * 4), 8, 0);
    EXPECT_FALSE(load_sound_state(odd));

    // More floats than a buffer may hold, although the file has them all
    // and the pair counts agree.
    SavedState big = state;
    uint64_t big_count = sound_state_max_floats + 2;
    uint64_t big_produced = fm_produced + (big_count - fm_count) / 2;
    std::memcpy(&big.bytes[count_at], &big_count, 8);
    std::memcpy(&big.bytes[count_at - 8], &big_produced, 8);
    big.bytes.insert(big.bytes.begin() + static_cast<ptrdiff_t>(count_at + 8 + fm_count * 4),
                     (big_count - fm_count) * 4, 0);
    uint64_t allocated = fm_sample_buffer.allocated;
    EXPECT_FALSE(load_sound_state(big));
    // A read pass alone refuses it too, before allocating.
    StateSerializer reader = state_serializer_for(state_mode_read, big.bytes.data(), big.bytes.size());
    sound_board_state(&reader);
    EXPECT_TRUE(reader.failed);
    EXPECT_EQ(fm_sample_buffer.allocated, allocated);

    // A cut file fails the check.
    SavedState cut = state;
    cut.bytes.resize(cut.bytes.size() - 1);
    EXPECT_FALSE(load_sound_state(cut));
}

TEST_F(SoundBoardTest, StatesWhoseClocksDoNotFitAreRefused)
{
    sound_program_entries = {music_reset, music_pass, fake_irq};
    for (uint64_t frame = 1; frame <= 2; ++frame) run_frame(frame);
    // Some FM samples wait for the next frame.
    board.main_cycle_time += 500;
    sound_catch_up();
    ASSERT_GT(fm_sample_buffer.count, 2u);
    SavedState state = save_sound_state();
    ASSERT_TRUE(load_sound_state(state));

    // Floats that no chip gives: not a 16-bit value over 32768, or not a number.
    const size_t first_float_at = state_header_size + sizeof(SoundBoardBlock) + 24;
    for (float bad_value : {0.25f / 32768.0f, 1.0f, std::nanf("")}) {
        SavedState bad = state;
        std::memcpy(&bad.bytes[first_float_at + 4], &bad_value, 4);
        EXPECT_FALSE(load_sound_state(bad)) << bad_value;
    }
    float good_value = -1.0f;
    SavedState good = state;
    std::memcpy(&good.bytes[first_float_at + 4], &good_value, 4);
    EXPECT_TRUE(load_sound_state(good));

    // Where the fields after the two streams lie.
    size_t at = state_header_size + sizeof(SoundBoardBlock);
    for (int stream = 0; stream < 2; ++stream) {
        uint64_t count = 0;
        std::memcpy(&count, &state.bytes[at + 16], 8);
        at += 24 + count * 4;
    }
    const size_t device_time_at = at, ticks_at = at + 32, cycle_at = at + 40;
    const size_t instruction_start_at = at + 48;
    uint64_t cycle = 0;
    std::memcpy(&cycle, &state.bytes[cycle_at], 8);
    ASSERT_GT(cycle, 0u);

    struct Case {
        const char* what;
        size_t offset;
        uint64_t value;
    };
    const Case cases[] = {
        {"a sound cycle far beyond the streams", cycle_at, cycle + sound_state_max_lag + 64 * 4096},
        {"a device time ahead of the clock", device_time_at, cycle + 1},
        {"an instruction start ahead of the clock", instruction_start_at, cycle + 1},
        {"sample-chip ticks ahead of the clock", ticks_at, cycle / 16 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavedState bad = state;
        std::memcpy(&bad.bytes[c.offset], &c.value, 8);
        EXPECT_FALSE(load_sound_state(bad));
    }
    // The saved one itself still loads.
    EXPECT_TRUE(load_sound_state(state));
}

TEST_F(SoundBoardTest, StateLayoutIsTheSameInEveryMode)
{
    StateSerializer hasher = state_serializer_for(state_mode_hash);
    sound_board_state(&hasher);
    StateSerializer writer = state_serializer_for(state_mode_write);
    uint8_t header[state_header_size] = {};
    state_append(&writer, header, sizeof header);
    inject(&fm_sample_buffer, {1, 2, 3, 4});
    sound_board_state(&writer);
    EXPECT_EQ(hasher.layout_hash, writer.layout_hash);
    // Block, two streams (8 + 8 + 8 + floats), the timing fields, the clock record.
    EXPECT_EQ(writer.size, state_header_size + 6192 + (24 + 16) + 24 + 40 + (24 + 5 + 6 + 1));
    state_serializer_free(&writer);
}

// ---- Idle polls ----

// A program that spins on timer B's flag as the driver does: 27 T-states to
// read F801, 5 more and round again while bit 1 is clear, with or without
// passing the idle turns in one step; on the flag, the flag's reset and a
// pass of work (an FM key and a sample-chip volume write among it). Timer A
// runs beside B (value 1000: 1536 cycles) and sets no flag.
bool polls_skip;
uint32_t reset_tail;   // T-states the reset spends after its writes

void polling_reset()
{
    ++reset_count;
    z80_add_cycles(50);
    fm_register(0x10, 0xFA);
    fm_register(0x11, 0x00);
    fm_register(0x12, 0xF9);
    fm_register(0x14, 0x0B);   // load A and B, B sets its flag
    if (reset_tail) z80_add_cycles(reset_tail);
}

void polling_pass()
{
    z80_add_cycles(27);
    if (!(z80_read8(0xF801) & 2)) {
        z80_add_cycles(5);
        if (polls_skip) z80_skip_status_polls(2, 27, 5);
        return;
    }
    fm_register(0x14, 0x2B);   // B's flag reset, A and B still loaded
    uint8_t count = static_cast<uint8_t>(z80_read8(pass_counter) + 1);
    z80_add_cycles(20);
    z80_write8(pass_counter, count);
    fm_register(0x08, static_cast<uint8_t>(count & 1 ? 0x78 : 0x00));
    pcm_register(0x0F, static_cast<uint8_t>(count & 0x7F));
    // Passes of different lengths put timer B's next expiry at every
    // distance from the idle turns' starts, on one of them too.
    z80_add_cycles(300 + 3u * count);
}

// The first write of the first busy pass: the reset's eight writes land at
// cycles 50, 63, ... 141, the last of them timer B's load after 3 samples,
// so B expires at 141 + (16 x 7 - 3) x 64 = 7117. The idle turns start at
// 154 + the reset's tail + 32 k; the first at or after 7117 reads the flag,
// and the pass's first group, the latch write of 0x14, starts 27 later.
// Timer A's expiries (1677, 3213, ...) change nothing.
struct WatchedWrite {
    uint16_t address;
    uint8_t value;
    uint64_t cycle;
};
std::vector<WatchedWrite> watched_writes;

TEST_F(SoundBoardTest, SkippedIdlePollsEndOnTheTurnThatSeesTheFlag)
{
    struct Case {
        uint32_t tail;
        uint64_t first_busy_write;
    };
    // Turns from 154: 7130 reads the flag; from 172: 7148; from 173 a turn
    // starts on the expiry itself, 7117, and reads it; from 174: 7118.
    const Case cases[] = {{0, 7157}, {18, 7175}, {19, 7144}, {20, 7145}};
    for (int k = 0; k < 8; ++k) {
        const bool skip = k % 2 != 0;
        const Case& c = cases[k / 2];
        SCOPED_TRACE(testing::Message() << "tail " << c.tail << (skip ? ", skipping" : ", turn by turn"));
        reset_tail = c.tail;
        board.main_cycle_time = 0;
        ASSERT_EQ(sound_reset(), nullptr);
        attach_sound_board();
        polls_skip = skip;
        sound_program_entries = {polling_reset, polling_pass, fake_irq};
        watched_writes.clear();
        sound_write_watch = [](uint16_t address, uint8_t value, uint64_t cycle) {
            watched_writes.push_back({address, value, cycle});
        };
        board.main_cycle_time = 7000;   // sound cycle 8352: one busy pass
        sound_catch_up();
        sound_write_watch = nullptr;
        ASSERT_EQ(watched_writes.size(), 8u + 6u);
        EXPECT_EQ(watched_writes[7].cycle, 141u);
        EXPECT_EQ(watched_writes[8].address, 0xF800);
        EXPECT_EQ(watched_writes[8].value, 0x14);
        EXPECT_EQ(watched_writes[8].cycle, c.first_busy_write);
        EXPECT_EQ(sound_board_block.ram[pass_counter - 0xF000], 1);
    }
    reset_tail = 0;
}

// What a catch-up leaves behind, for comparing two ways of getting there.
struct SoundClockPicture {
    uint64_t cycle, instruction_start, ticks, expiry_a, expiry_b, fm_produced, pcm_produced, busy_until;
    uint32_t fm_clocks;
    uint8_t status, tick_phase, tick_step, tick_flags[3], passes;
    bool operator==(const SoundClockPicture&) const = default;
};

SoundClockPicture sound_clock_picture()
{
    pcm_settle_ticks();
    const PcmChip& pcm = sound_board_block.pcm;
    return {sound_cycle, sound_instruction_start, pcm_tick_count, fm_timer_expiry[0], fm_timer_expiry[1],
            fm_sample_buffer.produced, pcm_sample_buffer.produced, fm_busy_until, sound_board_block.fm.total_clocks,
            sound_board_block.fm.status, pcm.tick_phase, pcm.tick_step,
            {pcm.tick_flag_1, pcm.tick_flag_2, pcm.tick_flag_3}, sound_board_block.ram[pass_counter - 0xF000]};
}

void PrintTo(const SoundClockPicture& p, std::ostream* os)
{
    *os << "cycle " << p.cycle << " start " << p.instruction_start << " ticks " << p.ticks << " fm " << p.fm_produced
        << " pcm " << p.pcm_produced << " passes " << int(p.passes);
}

// Catch-ups of every kind (the main bus's latch accesses at odd times and
// frame ends) give the same clocks, chips and frames whether the idle turns
// pass one by one or in one step, with the expiries at every distance from
// the turns' starts.
TEST_F(SoundBoardTest, SkippedIdlePollsLeaveEverythingAsTurnByTurn)
{
    const uint64_t times[] = {1, 2, 3, 40, 41, 500, 6000, 6001, 6003, 6010, 12000, 12001, 50000, 50687, 101376,
                              101377, 140000, 202752, 250000, 304128};
    std::vector<std::vector<SoundClockPicture>> pictures(2);
    std::vector<std::vector<FrameOutput>> frames(2);
    for (int skip = 0; skip < 2; ++skip) {
        board.main_cycle_time = 0;
        ASSERT_EQ(sound_reset(), nullptr);
        attach_sound_board();
        polls_skip = skip != 0;
        sound_program_entries = {polling_reset, polling_pass, fake_irq};
        for (uint64_t t : times) {
            board.main_cycle_time = t;
            if (t % board_frame_cycles == 0) {
                frames[skip].push_back(run_frame(t / board_frame_cycles));
            } else {
                board_read(0x1FC6);
            }
            pictures[skip].push_back(sound_clock_picture());
        }
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    EXPECT_EQ(frames[0], frames[1]);
    // The passes ran: timer B paced about 40 of them.
    EXPECT_GE(pictures[1].back().passes, 40);
}

}  // namespace
