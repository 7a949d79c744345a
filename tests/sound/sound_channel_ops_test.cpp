// The channel operations on the chips' registers: voice loading and its
// register order, total levels with the volume, pitch words, pans, sample
// volumes, keys and the FM chip's busy pacing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/board/program_exit.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "sound/sound_program.h"
#include "tests/kit/sound_bench.h"

namespace {

namespace sc = sound_channel;
namespace sa = sound_address;

// Each test starts from a reset bench with plain FM tables, and the global write watch is cleared
// afterwards so that it cannot carry over into the next test.
struct SoundChannelOpsTest : ::testing::Test {
    void SetUp() override
    {
        sound_bench_reset();
        sound_bench_plain_fm_tables();
    }
    void TearDown() override { sound_write_watch = nullptr; }

    // Kept out of SetUp so that a test can place voice data first. Tests that set channel fields
    // or shadows do so after this call.
    void start() { sound_bench_start_set_up(); }
};

// A register write without its cycle, so comparisons check order and values but not timing.
struct Reg {
    uint8_t reg;
    uint8_t value;
    bool operator==(const Reg&) const = default;
};

std::vector<Reg> fm_regs()
{
    std::vector<Reg> out;
    for (const FmRegisterWrite& w : fm_register_writes()) out.push_back({w.reg, w.value});
    return out;
}

// Found by googletest through the namespace of Reg. The casts to int make the bytes print as
// numbers, not characters.
void PrintTo(const Reg& r, std::ostream* os)
{
    *os << std::hex << "{" << int(r.reg) << ", " << int(r.value) << "}";
}

TEST_F(SoundChannelOpsTest, FmVoiceLoadsOperatorsInTheChipsOrder)
{
    // One byte for register 0x20 + channel, then six bytes per operator. The second of each six is
    // the total level, which is held back until the end of the load.
    sound_place(0, 0x6000, {0xC7,                                  // RL both, FB 0, algorithm 7
                            0x11, 0x21, 0x31, 0x41, 0x51, 0x61,    // M1
                            0x12, 0x22, 0x32, 0x42, 0x52, 0x62,    // C1
                            0x13, 0x23, 0x33, 0x43, 0x53, 0x63,    // M2
                            0x14, 0x24, 0x34, 0x44, 0x54, 0x64});  // C2
    start();
    sound_load_voice(0x6000, channel_record(2));
    // Channel 2 is the low three bits of each register, and the operators sit at +0 (M1), +8 (M2),
    // +0x10 (C1) and +0x18 (C2). The old note is keyed off and released at the fastest rate before
    // its parameters change. Total levels come last and in register order, so M2 precedes C1
    // although the record has C1 first.
    const std::vector<Reg> expected = {
        {0x08, 0x02},                                                          // key off
        {0xE2, 0xFF}, {0xF2, 0xFF}, {0xEA, 0xFF}, {0xFA, 0xFF},                // fast release
        {0x22, 0xC7},
        {0x42, 0x11}, {0x82, 0x31}, {0xA2, 0x41}, {0xC2, 0x51}, {0xE2, 0x61},  // M1
        {0x52, 0x12}, {0x92, 0x32}, {0xB2, 0x42}, {0xD2, 0x52}, {0xF2, 0x62},  // C1
        {0x4A, 0x13}, {0x8A, 0x33}, {0xAA, 0x43}, {0xCA, 0x53}, {0xEA, 0x63},  // M2
        {0x5A, 0x14}, {0x9A, 0x34}, {0xBA, 0x44}, {0xDA, 0x54}, {0xFA, 0x64},  // C2
        {0x62, 0x21}, {0x6A, 0x23}, {0x72, 0x22}, {0x7A, 0x24},                // TLs M1, M2, C1, C2
    };
    EXPECT_EQ(fm_regs(), expected);
    // The channel keeps nine consecutive fields in the record's order: the connection byte, the
    // four total levels, then the last byte of each operator.
    const uint8_t fields[9] = {0xC7, 0x21, 0x22, 0x23, 0x24, 0x61, 0x62, 0x63, 0x64};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(channel_field(2, static_cast<uint8_t>(sc::connection + i)), fields[i]) << i;
}

TEST_F(SoundChannelOpsTest, CarriersTakeTheVolumeUpTo127)
{
    start();
    uint16_t ch = channel_record(3);
    set_channel_field(3, sc::connection, 0x04);   // algorithm 4: C1 and C2 carry
    set_channel_field(3, sc::total_level_m1, 0x10);
    set_channel_field(3, sc::total_level_c1, 0x70);
    set_channel_field(3, sc::total_level_m2, 0x20);
    set_channel_field(3, sc::total_level_c2, 0x05);
    sound_set_volume(ch, 0x10);
    // Modulators M1 and M2 keep their levels. The carriers add the volume: C2 gives 0x05 + 0x10 =
    // 0x15, and C1 gives 0x70 + 0x10 = 0x80, which is capped at 0x7F because a total level has
    // seven bits.
    EXPECT_EQ(fm_regs(), (std::vector<Reg>{{0x63, 0x10}, {0x6B, 0x20}, {0x73, 0x7F}, {0x7B, 0x15}}));
    EXPECT_EQ(channel_field(3, sc::volume), 0x10);
    // The volume stored by the call above is added: 0x6F + 0x10 = 0x7F, just within the cap. The
    // returned mask is 0x80 shifted left, which leaves nothing in eight bits.
    EXPECT_EQ(sound_write_total_level(0x60, 0x80, ch, 0x6F), 0x00) << "the mask moves on";
    EXPECT_EQ(fm_regs().back(), (Reg{0x63, 0x7F}));
}

TEST_F(SoundChannelOpsTest, PitchWordsGiveKeyCodeAndFraction)
{
    start();
    sound_set_pitch(0x0B40, channel_record(0));   // half step 11, quarter 1
    sound_set_pitch(0x1A7F, channel_record(0));   // 26 folds to 2, quarter 1
    sound_set_pitch(0x1F00, channel_record(0));   // 31 folds to 7
    // The high byte is the half step, the top two bits of the low byte the quarter, and the other
    // six bits the fraction, written shifted left by two. For 0x1A7F: 26 - 24 = 2, key code 2 * 4
    // + 1 = 9, fraction 0x3F << 2 = 0xFC. The fraction register is written before the key code.
    EXPECT_EQ(fm_regs(), (std::vector<Reg>{{0x30, 0x00}, {0x28, 45}, {0x30, 0xFC}, {0x28, 9}, {0x30, 0x00}, {0x28, 28}}));
    // A sample-chip voice takes the word as its pitch registers.
    sound_set_pitch(0x1234, channel_record(9));
    // Channels from 8 up are sample voices, so channel 9 is voice 1 with registers from 0xFC10.
    // The low byte goes to the lower address.
    EXPECT_EQ(sound_writes_to(0xFC10), (std::vector<uint8_t>{0x34}));
    EXPECT_EQ(sound_writes_to(0xFC11), (std::vector<uint8_t>{0x12}));
}

TEST_F(SoundChannelOpsTest, PansLandInTheirBitsAndSampleChipPansSpill)
{
    start();
    set_channel_field(3, sc::connection, 0x07);
    sound_set_pan(channel_record(3), 2);
    // The pan fills bits 6 and 7 and the low bits survive: 2 << 6 | 0x07 = 0x87. The next call
    // replaces the pan instead of merging with it, giving 0x47.
    EXPECT_EQ(fm_regs(), (std::vector<Reg>{{0x23, 0x87}}));
    sound_set_pan(channel_record(3), 1);
    EXPECT_EQ(channel_field(3, sc::connection), 0x47);

    sound_set_pan(channel_record(9), 2);    // voice 1: bits 3-5
    EXPECT_EQ(sound_variable(sa::pcm_pan_shadow_01), 0x10);
    sound_set_pan(channel_record(8), 9);    // voice 0 with 9: bit 3 lands in voice 1's pan
    EXPECT_EQ(sound_variable(sa::pcm_pan_shadow_01), 0x19);
    // Two voices share one register, so each write sends the whole shadow. The 9 is not cut to
    // three bits: 0x10 | 0x09 = 0x19, which the chip reads as pan 1 for voice 0 and pan 3 for
    // voice 1.
    EXPECT_EQ(sound_writes_to(0xFC2C), (std::vector<uint8_t>{0x10, 0x19}));
    EXPECT_EQ(sound_board_block.pcm.voices[0].pan, 1);
    EXPECT_EQ(sound_board_block.pcm.voices[1].pan, 3);
    sound_set_pan(channel_record(10), 5);   // voice 2
    sound_set_pan(channel_record(11), 6);   // voice 3
    // Voices 2 and 3 share the next register in the same way: 5, then 6 << 3 | 5 = 0x35.
    EXPECT_EQ(sound_writes_to(0xFC2D), (std::vector<uint8_t>{0x05, 0x35}));
}

TEST_F(SoundChannelOpsTest, SampleVolumesFromVolumeBaseAndRelease)
{
    struct Case {
        uint8_t volume, base, release, expected;
    };
    // Volume and base are added and capped at 127, then the release is added, and the level is 127
    // minus the total. So 10 + 20 gives 97, and 100 + 20 gives 7. A level below 4, or a total with
    // bit 7 set, is written as 0.
    const Case cases[] = {
        {0, 0, 0, 127},   {10, 20, 0, 97},   {0, 0, 123, 4},     {0, 100, 24, 0},   // 124: below 4
        {0x70, 0x20, 0, 0},                                                       // the base sum caps at 127
        {0, 100, 28, 0},                                                          // 128 has bit 7
        {0x50, 0x50, 127, 0},                                                     // 254: overflows
        {0, 100, 20, 7},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.volume) << " " << int(c.base) << " " << int(c.release));
        set_channel_field(8, sc::base_attenuation, c.base);
        set_channel_field(8, sc::release_attenuation, c.release);
        // Dropping earlier writes lets the check below demand exactly one volume write per case.
        clear_sound_writes();
        sound_set_volume(channel_record(8), c.volume);
        EXPECT_EQ(sound_writes_to(0xFC0F), (std::vector<uint8_t>{c.expected}));
    }
}

TEST_F(SoundChannelOpsTest, SampleKeysRestartOnlyAfterAKeyOff)
{
    start();
    uint16_t ch = channel_record(9);
    // A nonzero release shows that the key on clears it.
    set_channel_field(9, sc::release_attenuation, 50);
    sound_key_on(ch);
    EXPECT_EQ(sound_writes_to(0xFC28), (std::vector<uint8_t>{0x00, 0x02})) << "off, then on: the rising bit";
    EXPECT_EQ(sound_writes_to(0xFA00).size(), 1u);
    EXPECT_EQ(sound_variable(sa::pcm_keyed_voices), 0x02);
    EXPECT_EQ(channel_field(9, sc::release_attenuation), 0);
    clear_sound_writes();
    sound_key_on(ch);
    EXPECT_TRUE(sound_writes_to(0xFC28).empty()) << "already keyed: no restart";
    // Key off only clears the voice's bit in pcm_keyed_voices and leaves the chip's key register
    // alone. That cleared bit is what lets the next key on restart the sample.
    sound_key_off(ch);
    EXPECT_TRUE(sound_writes_to(0xFC28).empty()) << "the chip plays on";
    EXPECT_EQ(sound_variable(sa::pcm_keyed_voices), 0x00);
    sound_key_on(ch);
    EXPECT_EQ(sound_writes_to(0xFC28), (std::vector<uint8_t>{0x00, 0x02}));

    clear_sound_writes();
    sound_key_on(channel_record(5));
    sound_key_off(channel_record(5));
    // An FM key on sets the four operator bits beside the channel number, 0x78 | 5 = 0x7D. Key off
    // writes the channel number alone.
    EXPECT_EQ(fm_regs(), (std::vector<Reg>{{0x08, 0x7D}, {0x08, 0x05}}));
}

TEST_F(SoundChannelOpsTest, FmBusyTimePacesTheWrites)
{
    start();
    run_sound_cycles(1000);   // the last write's busy time is over
    clear_sound_writes();
    sound_restart_timer_b();
    std::vector<FmRegisterWrite> w = fm_register_writes();
    // Fatal on a mismatch, because the lines below index three writes.
    ASSERT_EQ(w.size(), 3u);
    // Data write S; 27; the poll at S+54 finds the chip busy (64 cycles),
    // +5, the poll at S+86 finds it free, 17, the address write, 27, 27:
    // the data at S+157. The third: 20, poll at +47 busy, +79 free: +150.
    EXPECT_EQ(w[1].cycle - w[0].cycle, 157u);
    // Seven cycles shorter only because the first poll comes at +47 instead of +54. Both gaps have
    // one busy poll, a second 32 cycles later, and 71 cycles from there to the data write.
    EXPECT_EQ(w[2].cycle - w[1].cycle, 150u);
    EXPECT_EQ((std::vector<Reg>{{w[0].reg, w[0].value}, {w[1].reg, w[1].value}, {w[2].reg, w[2].value}}),
              (std::vector<Reg>{{0x14, 0x20}, {0x12, 0xF9}, {0x14, 0x0A}}));
}

TEST_F(SoundChannelOpsTest, AChipThatStaysBusyStopsTheRun)
{
    start();
    // The largest cycle count, so no status poll can find the chip free and the wait must run into
    // its limit.
    fm_busy_until = ~0ull;
    testing::internal::CaptureStderr();
    try {
        sound_write_fm(0x0800);
        FAIL() << "no stop";
    } catch (const ProgramLeave& leave) {
        EXPECT_EQ(leave.exit_code, 3);
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("the FM chip stayed busy for 4096 status reads"), std::string::npos) << log;
    // Set back by hand, since TearDown clears only the write watch.
    fm_busy_until = 0;
}

TEST_F(SoundChannelOpsTest, FmOnlyOperationsLeaveSampleChannelsAlone)
{
    start();
    uint16_t ch = channel_record(10);
    sound_set_ams(ch, 3);
    sound_set_pms(ch, 7);
    sound_noise_on(ch, 5);
    // Channel 6 is an FM channel, yet noise off writes nothing for it either; the noise calls that
    // do write here use channel 7.
    sound_noise_off(channel_record(6));
    EXPECT_TRUE(fm_register_writes().empty());
    EXPECT_FALSE(sound_pcm_voice_free(channel_record(0)));
    sound_noise_on(channel_record(7), 0x1F);
    sound_set_ams(channel_record(7), 2);
    sound_set_pms(channel_record(7), 5);
    sound_set_ams(channel_record(7), 7);
    // Noise on sets bit 7 beside the frequency: 0x80 | 0x1F = 0x9F. AMS and PMS share register
    // 0x38 + channel, and each call keeps the other's bits. The AMS of 7 is cut to two bits, so
    // 0x52 becomes 0x53.
    EXPECT_EQ(fm_regs(), (std::vector<Reg>{{0x0F, 0x9F}, {0x3F, 0x02}, {0x3F, 0x52}, {0x3F, 0x53}}));
}

TEST_F(SoundChannelOpsTest, SampleVoiceLoadCopiesItsHeader)
{
    sound_place(0, 0x28E9 + 8 * 3, {0x00, 0x01, 0x34, 0x12, 0x00, 0x40, 0x02, 0x01});   // 4-bit
    // The first byte picks the eight-byte header placed above, entry 3. The other two become the
    // base attenuation and the release step.
    sound_place(0, 0x6100, {3, 0x10, 0x05});
    start();
    // Bits of other voices are set in both shadows to show that the load changes only voice 2:
    // 0x0F loses bit 2 and becomes 0x0B, and 0x10 gains bit 6 and becomes 0x50.
    set_sound_variable(sa::pcm_key_shadow, 0x0F);
    set_sound_variable(sa::pcm_coding_shadow, 0x10);
    sound_load_voice(0x6100, channel_record(10));
    EXPECT_EQ(sound_writes_to(0xFC28), (std::vector<uint8_t>{0x0B}));
    std::vector<uint8_t> registers;
    // Seven header bytes go to the voice's registers in order. The eighth is not copied; the
    // coding register is checked separately below.
    for (uint16_t a = 0xFC18; a < 0xFC1F; ++a) registers.push_back(sound_writes_to(a).at(0));
    EXPECT_EQ(registers, (std::vector<uint8_t>{0x00, 0x01, 0x34, 0x12, 0x00, 0x40, 0x02}));
    EXPECT_EQ(sound_writes_to(0xFC2A), (std::vector<uint8_t>{0x50}));
    EXPECT_EQ(channel_field(10, sc::base_attenuation), 0x10);
    EXPECT_EQ(channel_field(10, sc::release_step), 0x05);
    // The stop at the setup's end left the release at 127: 0x10 + 127 has
    // bit 7, the voice is silent.
    EXPECT_EQ(sound_writes_to(0xFC1F).back(), 0);
}

}  // namespace
