// Known answers of the sample chip with a tiny samples ROM.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/sample_chip.h"

namespace {

struct SampleChipTest : ::testing::Test {
    std::vector<uint8_t> rom;
    PcmChip chip;

    void SetUp() override
    {
        rom.assign(256, 0);
        pcm_reset(&chip, rom.data(), static_cast<uint32_t>(rom.size()));
        pcm_write(&chip, pcm_reg_control, 0x02);
    }

    // Voice v's registers: pitch, length, start, volume.
    void set_voice(int v, uint16_t pitch, uint16_t length, uint32_t start, uint8_t volume)
    {
        uint16_t base = static_cast<uint16_t>(0xFC00 + pcm_reg_voice_base + 8 * v);
        pcm_write(&chip, base + 0, static_cast<uint8_t>(pitch));
        pcm_write(&chip, base + 1, static_cast<uint8_t>(pitch >> 8));
        pcm_write(&chip, base + 2, static_cast<uint8_t>(length));
        pcm_write(&chip, base + 3, static_cast<uint8_t>(length >> 8));
        pcm_write(&chip, base + 4, static_cast<uint8_t>(start));
        pcm_write(&chip, base + 5, static_cast<uint8_t>(start >> 8));
        pcm_write(&chip, base + 6, static_cast<uint8_t>(start >> 16));
        pcm_write(&chip, base + 7, volume);
    }

    void set_pans(int pan0, int pan1, int pan2 = 0, int pan3 = 0)
    {
        pcm_write(&chip, 0xFC2C, static_cast<uint8_t>(pan0 | (pan1 << 3)));
        pcm_write(&chip, 0xFC2D, static_cast<uint8_t>(pan2 | (pan3 << 3)));
    }

    std::vector<int32_t> lefts(int count)
    {
        std::vector<int32_t> out;
        for (int i = 0; i < count; ++i) {
            int32_t pair[2];
            pcm_mix(&chip, pair);
            out.push_back(pair[0]);
        }
        return out;
    }
};

// With volume 1 at pan 1 the left side is twice the sample value, so the
// output shows which byte a voice reads.
constexpr uint8_t unit_volume = 1;

TEST_F(SampleChipTest, GainsPerVolumeAndPan)
{
    struct Case {
        int pan;
        int8_t value;
        int32_t left, right;
    };
    // (value x 127 x pan entry) >> 15, rounding toward minus infinity.
    const Case cases[] = {
        {0, -128, 0, 0},           {1, -128, -32512, 0},      {2, -128, -29702, -13224},
        {3, -128, -26633, -18827}, {4, -128, -22990, -22990}, {5, -128, -18827, -26633},
        {6, -128, -13224, -29702}, {7, -128, 0, -32512},      {1, 127, 32258, 0},
        {4, 127, 22809, 22809},    {7, 127, 0, 32258},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        SetUp();
        rom[1] = static_cast<uint8_t>(c.value);
        set_voice(0, 0x0FC0, 10, 0, 127);
        set_pans(c.pan, 0);
        pcm_write(&chip, 0xFC28, 0x01);
        int32_t out[2];
        pcm_mix(&chip, out);
        EXPECT_EQ(out[0], c.left);
        EXPECT_EQ(out[1], c.right);
    }
    // Volume is 7 bits and the gains follow a later volume write.
    set_voice(0, 0x0FC0, 10, 0, 0xFF);
    EXPECT_EQ(chip.voices[0].volume, 0x7F);
    EXPECT_EQ(chip.voices[0].left_gain, 127 * 0);   // pan 7 from the last case
    EXPECT_EQ(chip.voices[0].right_gain, 127 * 65536);
    pcm_write(&chip, 0xFC0F, 3);
    EXPECT_EQ(chip.voices[0].right_gain, 3 * 65536);
}

TEST_F(SampleChipTest, PitchStepping)
{
    for (int i = 0; i < 256; ++i) rom[i] = static_cast<uint8_t>(i % 100);
    set_pans(1, 0);

    // 0x0FC0: one new sample per output, starting at start + 1.
    set_voice(0, 0x0FC0, 200, 10, unit_volume);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(4), (std::vector<int32_t>{2 * 11, 2 * 12, 2 * 13, 2 * 14}));

    // 0x0FFF: one sample at the first output, 64 at each later one.
    pcm_write(&chip, 0xFC28, 0x00);
    set_voice(0, 0x0FFF, 200, 0, unit_volume);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(3), (std::vector<int32_t>{2 * 1, 2 * 65, 2 * (129 % 100)}));
    EXPECT_EQ(chip.voices[0].position, 129u);

    // 0: the first sample at the first output, the next 64 outputs later.
    pcm_write(&chip, 0xFC28, 0x00);
    set_voice(0, 0, 200, 0, unit_volume);
    pcm_write(&chip, 0xFC28, 0x01);
    std::vector<int32_t> out = lefts(66);
    EXPECT_EQ(out[0], 2 * 1);
    EXPECT_EQ(out[63], 2 * 1);
    EXPECT_EQ(out[64], 2 * 2);
    EXPECT_EQ(out[65], 2 * 2);

    // The pitch's high register keeps 4 bits.
    pcm_write(&chip, 0xFC09, 0xFF);
    EXPECT_EQ(chip.voices[0].pitch, 0x0F00);
}

TEST_F(SampleChipTest, EightBitDecoding)
{
    rom[1] = 0x80;
    rom[2] = 0x7F;
    rom[3] = 0xFF;
    rom[4] = 0x01;
    set_pans(1, 0);
    set_voice(0, 0x0FC0, 10, 0, unit_volume);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(4), (std::vector<int32_t>{-256, 254, -2, 2}));
}

TEST_F(SampleChipTest, FourBitDecodingLowNibbleFirstAndWrapping)
{
    rom[1] = 0x21;   // +1, then +2
    rom[2] = 0x8F;   // -1, then -128
    rom[3] = 0x77;   // +64, +64
    set_pans(1, 0);
    set_voice(0, 0x0FC0, 3, 0, unit_volume);
    pcm_write(&chip, 0xFC2A, 0x10);   // voice 0 4-bit coding
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(chip.voices[0].position, 1u);
    // 1, 3, 2, -126, -62, 2.
    EXPECT_EQ(lefts(6), (std::vector<int32_t>{2 * 1, 2 * 3, 2 * 2, 2 * -126, 2 * -62, 2 * 2}));

    // 64 + 64 wraps within a signed byte to -128.
    pcm_write(&chip, 0xFC28, 0x00);
    rom[1] = 0x77;
    rom[2] = 0x77;
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(3), (std::vector<int32_t>{2 * 64, 2 * -128, 2 * -64}));
}

TEST_F(SampleChipTest, ReverseReadsDownwardWithMaskAndModulo)
{
    for (int i = 0; i < 256; ++i) rom[i] = static_cast<uint8_t>(i & 0x7F);
    set_pans(1, 0);
    set_voice(0, 0x0FC0, 10, 3, unit_volume);
    pcm_write(&chip, 0xFC28, 0x11);   // key voice 0, reversed
    EXPECT_EQ(chip.voices[0].reverse, 1);
    // start - 1, start - 2, start - 3, then 0x1FFFFF modulo 256 = 255.
    EXPECT_EQ(lefts(4), (std::vector<int32_t>{2 * 2, 2 * 1, 2 * 0, 2 * (255 & 0x7F)}));
}

TEST_F(SampleChipTest, LoopAndLength)
{
    rom[0] = 10;
    rom[1] = 11;
    rom[2] = 12;
    set_pans(1, 0);

    // Looped, length 2: start + 1, start + 2, then start + 0, start + 1, ...
    set_voice(0, 0x0FC0, 2, 0, unit_volume);
    pcm_write(&chip, 0xFC2A, 0x01);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(5), (std::vector<int32_t>{22, 24, 20, 22, 24}));

    // Not looped: the voice stops after start + length and adds nothing.
    pcm_write(&chip, 0xFC28, 0x00);
    pcm_write(&chip, 0xFC2A, 0x00);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(3), (std::vector<int32_t>{22, 24, 0}));
    EXPECT_EQ(pcm_read(&chip, 0xFC29), 0);

    // A stop in the middle of a fast step keeps the last sample read.
    pcm_write(&chip, 0xFC28, 0x00);
    rom[9] = 0x19;
    rom[10] = 0x1A;
    set_voice(0, 0x0FFF, 10, 0, unit_volume);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(2), (std::vector<int32_t>{22, 0}));
    EXPECT_EQ(chip.voices[0].value, 0x1A);
    EXPECT_EQ(chip.voices[0].position, 11u);

    // Length 0 without loop: never sounds.
    pcm_write(&chip, 0xFC28, 0x00);
    set_voice(0, 0x0FC0, 0, 0, unit_volume);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(pcm_read(&chip, 0xFC29), 1);
    EXPECT_EQ(lefts(2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(pcm_read(&chip, 0xFC29), 0);

    // Length 0 with loop: start + 0 again and again.
    pcm_write(&chip, 0xFC28, 0x00);
    pcm_write(&chip, 0xFC2A, 0x01);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(3), (std::vector<int32_t>{20, 20, 20}));

    // A looped 4-bit voice restarts with level 0 at the low nibble of start + 0.
    pcm_write(&chip, 0xFC28, 0x00);
    rom[0] = 0x21;   // +1, +2
    rom[1] = 0x11;   // +1, +1
    set_voice(0, 0x0FC0, 1, 0, unit_volume);
    pcm_write(&chip, 0xFC2A, 0x11);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(6), (std::vector<int32_t>{2 * 1, 2 * 2, 2 * 1, 2 * 3, 2 * 4, 2 * 5}));
}

// One voice's step adds its sample to the sums it is given, whatever the
// chip's output switch says (the mix looks at that), and adds nothing once
// the voice has played its length.
TEST_F(SampleChipTest, OneVoiceStepAddsToTheSumsGiven)
{
    rom[11] = 5;
    rom[12] = 0xFD;   // -3
    set_voice(0, 0x0FC0, 2, 10, unit_volume);
    set_voice(1, 0x0FC0, 2, 10, unit_volume);
    set_pans(1, 7);
    pcm_write(&chip, 0xFC28, 0x03);
    pcm_write(&chip, pcm_reg_control, 0x00);
    int32_t left = 1000, right = -7;
    // Voice 0 at pan 1 gives the left side twice its value, voice 1 at
    // pan 7 the right side.
    pcm_voice_step(&chip, &chip.voices[0], &left, &right);
    EXPECT_EQ(left, 1000 + 2 * 5);
    EXPECT_EQ(right, -7);
    pcm_voice_step(&chip, &chip.voices[1], &left, &right);
    EXPECT_EQ(left, 1010);
    EXPECT_EQ(right, -7 + 2 * 5);
    pcm_voice_step(&chip, &chip.voices[0], &left, &right);
    EXPECT_EQ(left, 1010 + 2 * -3);
    EXPECT_EQ(chip.voices[0].position, 2u);
    // Past start + 2: it stops and adds nothing.
    pcm_voice_step(&chip, &chip.voices[0], &left, &right);
    EXPECT_EQ(left, 1004);
    EXPECT_EQ(right, 3);
    EXPECT_EQ(chip.voices[0].playing, 0);
    EXPECT_EQ(chip.voices[1].playing, 1);
}

TEST_F(SampleChipTest, KeyRegisterEdges)
{
    for (int i = 0; i < 256; ++i) rom[i] = static_cast<uint8_t>(i);
    set_pans(1, 1, 1, 1);
    for (int v = 0; v < 4; ++v) set_voice(v, 0x0FC0, 100, 0, unit_volume);
    pcm_write(&chip, 0xFC28, 0x05);   // voices 0 and 2
    EXPECT_EQ(pcm_read(&chip, 0xFC29), 0x05);
    lefts(3);
    EXPECT_EQ(chip.voices[0].position, 3u);

    // A bit that stays set does not restart its voice; a new bit starts its own.
    pcm_write(&chip, 0xFC28, 0x07);
    EXPECT_EQ(chip.voices[0].position, 3u);
    EXPECT_EQ(chip.voices[1].position, 0u);
    EXPECT_EQ(chip.voices[1].phase, 0x0FC0);
    EXPECT_EQ(pcm_read(&chip, 0xFC29), 0x07);

    // A cleared bit stops the voice and clears its position and level; the
    // reverse flags follow every write.
    pcm_write(&chip, 0xFC28, 0x86);
    EXPECT_EQ(pcm_read(&chip, 0xFC29), 0x06);
    EXPECT_EQ(chip.voices[0].position, 0u);
    EXPECT_EQ(chip.voices[0].value, 0);
    EXPECT_EQ(chip.voices[3].reverse, 1);
    EXPECT_EQ(chip.voices[0].reverse, 0);
    EXPECT_EQ(chip.key, 0x86);

    // Registers read 0 except the status and the read-back.
    for (int reg = 0; reg < 0x30; ++reg) {
        if (reg == 0x29 || reg == 0x2E) continue;
        EXPECT_EQ(pcm_read(&chip, static_cast<uint16_t>(0xFC00 + reg)), 0) << reg;
    }
    // Registers below 0x08 do nothing.
    PcmChip before = chip;
    for (int reg = 0; reg < 8; ++reg) pcm_write(&chip, static_cast<uint16_t>(0xFC00 + reg), 0xFF);
    EXPECT_EQ(std::memcmp(&before, &chip, sizeof(chip)), 0);
}

TEST_F(SampleChipTest, ControlBitFreezesAndResumes)
{
    for (int i = 0; i < 256; ++i) rom[i] = static_cast<uint8_t>(i);
    set_pans(1, 0);
    set_voice(0, 0x0FC0, 100, 0, unit_volume);
    pcm_write(&chip, 0xFC28, 0x01);
    EXPECT_EQ(lefts(2), (std::vector<int32_t>{2, 4}));
    for (uint8_t control : {0x00, 0x01}) {
        pcm_write(&chip, 0xFC2F, control);
        EXPECT_EQ(lefts(3), (std::vector<int32_t>{0, 0, 0}));
        EXPECT_EQ(chip.voices[0].position, 2u);
    }
    pcm_write(&chip, 0xFC2F, 0x02);
    EXPECT_EQ(lefts(2), (std::vector<int32_t>{6, 8}));
}

TEST_F(SampleChipTest, RomReadBack)
{
    for (int i = 0; i < 256; ++i) rom[i] = static_cast<uint8_t>(i ^ 0x5A);
    set_voice(0, 0, 0, 0x1FFFFE, 0);
    // Without control bit 0 the read-back gives 0 and does not move.
    EXPECT_EQ(pcm_read(&chip, 0xFC2E), 0);
    EXPECT_EQ(chip.voices[0].position, 0u);
    pcm_write(&chip, 0xFC2F, 0x01);
    // 0x1FFFFE and 0x1FFFFF modulo 256, then the 21-bit address wraps to 0.
    EXPECT_EQ(pcm_read(&chip, 0xFC2E), 0xFE ^ 0x5A);
    EXPECT_EQ(pcm_read(&chip, 0xFC2E), 0xFF ^ 0x5A);
    EXPECT_EQ(pcm_read(&chip, 0xFC2E), 0x00 ^ 0x5A);
    EXPECT_EQ(chip.voices[0].position, 3u);
    // The position counts modulo 65536.
    chip.voices[0].position = 0xFFFF;
    pcm_read(&chip, 0xFC2E);
    EXPECT_EQ(chip.voices[0].position, 0u);

    // Without a ROM every byte is 0.
    pcm_reset(&chip, nullptr, 0);
    pcm_write(&chip, 0xFC2F, 0x01);
    EXPECT_EQ(pcm_read(&chip, 0xFC2E), 0);
}

TEST_F(SampleChipTest, SumsClampToSixteenBits)
{
    rom[1] = 0x80;
    rom[101] = 0x7F;
    set_pans(1, 1, 1, 1);
    for (int v = 0; v < 4; ++v) set_voice(v, 0x0FC0, 10, 0, 127);
    pcm_write(&chip, 0xFC28, 0x0F);
    int32_t out[2];
    pcm_mix(&chip, out);
    EXPECT_EQ(out[0], -32768);   // 4 x -32512
    EXPECT_EQ(out[1], 0);
    pcm_write(&chip, 0xFC28, 0x00);
    for (int v = 0; v < 4; ++v) set_voice(v, 0x0FC0, 10, 100, 127);
    pcm_write(&chip, 0xFC28, 0x0F);
    pcm_mix(&chip, out);
    EXPECT_EQ(out[0], 32767);   // 4 x 32258
    // One voice alone is not limited.
    pcm_write(&chip, 0xFC28, 0x00);
    pcm_write(&chip, 0xFC28, 0x01);
    pcm_mix(&chip, out);
    EXPECT_EQ(out[0], 32258);
}

TEST_F(SampleChipTest, TickPhasesAndStep)
{
    // Phase 0 answers 1: ticks 0, 4, 8, ...
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pcm_tick(&chip), i % 4 == 0 ? 1 : 0) << i;
    EXPECT_EQ(chip.tick_step, 2);
    EXPECT_EQ(chip.tick_flag_1, 0);
    pcm_tick(&chip);
    EXPECT_EQ(chip.tick_flag_1, 1);
    pcm_tick(&chip);
    pcm_tick(&chip);
    EXPECT_EQ(chip.tick_flag_2, 1);
    pcm_tick(&chip);
    EXPECT_EQ(chip.tick_flag_2, 0);
    // The step wraps from 111 to 0 with flag 3, which clears at step 1.
    chip.tick_step = 111;
    pcm_tick(&chip);
    pcm_tick(&chip);
    EXPECT_EQ(chip.tick_step, 0);
    EXPECT_EQ(chip.tick_flag_3, 1);
    for (int i = 0; i < 4; ++i) pcm_tick(&chip);
    EXPECT_EQ(chip.tick_step, 1);
    EXPECT_EQ(chip.tick_flag_3, 0);
}

// Many ticks at once leave the chip as the ticks one by one do: worked out
// from reset (the step counts on the ticks 2, 6, 10, ...: the 112th, tick
// 446, wraps it to 0 and sets flag 3; the 113th, tick 450, clears it), and
// against single ticks from every phase, from steps near the wrap and from
// values no tick makes.
TEST_F(SampleChipTest, ManyTicksAtOnce)
{
    struct Worked {
        uint64_t ticks;
        uint8_t phase, step, flag_1, flag_2, flag_3;
    };
    const Worked worked[] = {
        {0, 0, 0, 0, 0, 0},       {1, 1, 0, 1, 0, 0},   {2, 2, 1, 0, 0, 0},   {3, 3, 1, 0, 1, 0},
        {445, 1, 111, 1, 0, 0},   {446, 2, 0, 0, 0, 1}, {447, 3, 0, 0, 1, 1}, {449, 1, 0, 1, 0, 1},
        {450, 2, 1, 0, 0, 0},     {4 * 112 * 1000, 0, 0, 0, 0, 1},
        {4 * 112 * 1000 + 2, 2, 1, 0, 0, 0},
    };
    for (const Worked& w : worked) {
        SCOPED_TRACE(w.ticks);
        pcm_reset(&chip, rom.data(), static_cast<uint32_t>(rom.size()));
        pcm_ticks(&chip, w.ticks);
        EXPECT_EQ(chip.tick_phase, w.phase);
        EXPECT_EQ(chip.tick_step, w.step);
        EXPECT_EQ(chip.tick_flag_1, w.flag_1);
        EXPECT_EQ(chip.tick_flag_2, w.flag_2);
        EXPECT_EQ(chip.tick_flag_3, w.flag_3);
    }

    const uint8_t phases[] = {0, 1, 2, 3, 4, 200};
    const uint8_t steps[] = {0, 1, 2, 55, 110, 111, 112, 200, 255};
    const uint64_t counts[] = {1, 2, 3, 4, 5, 7, 8, 9, 447, 448, 449, 450, 451, 452, 900, 1001};
    for (uint8_t phase : phases) {
        for (uint8_t step : steps) {
            for (uint8_t flags = 0; flags < 8; ++flags) {
                for (uint64_t count : counts) {
                    PcmChip one = chip;
                    one.tick_phase = phase;
                    one.tick_step = step;
                    one.tick_flag_1 = flags & 1;
                    one.tick_flag_2 = (flags >> 1) & 1;
                    one.tick_flag_3 = (flags >> 2) & 1;
                    PcmChip many = one;
                    for (uint64_t i = 0; i < count; ++i) pcm_tick(&one);
                    pcm_ticks(&many, count);
                    ASSERT_EQ(std::memcmp(&one, &many, sizeof one), 0)
                        << "phase " << int(phase) << " step " << int(step) << " flags " << int(flags) << " count "
                        << count;
                }
            }
        }
    }
}

// Runs of samples made at once give what one sample at a time gives, the
// chip after them too: 8-bit and 4-bit voices at slow and fast pitches,
// looped, reversed, stopping in the middle of a run, a phase that no key-on
// leaves, the output switched off and on, keys changed between runs.
TEST_F(SampleChipTest, RunsAsOneByOne)
{
    for (size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<uint8_t>((i * 37) ^ (i >> 2));
    struct Step {
        uint8_t reg;     // 0: a run
        uint8_t value;
        uint32_t count;  // samples of a run
    };
    auto reg = [](int r, int v) { return Step{static_cast<uint8_t>(r), static_cast<uint8_t>(v), 0}; };
    auto run = [](uint32_t count) { return Step{0, 0, count}; };
    std::vector<Step> script = {
        reg(0x08, 0x40), reg(0x09, 0x05), reg(0x0A, 0x30), reg(0x0F, 0x7F),   // voice 0: pitch 0x540, length 0x30
        reg(0x10, 0xFF), reg(0x11, 0x0F), reg(0x12, 0xF0), reg(0x17, 0x50),   // voice 1: pitch 0xFFF, length 0xF0
        reg(0x18, 0x00), reg(0x19, 0x0E), reg(0x1A, 0x20), reg(0x1C, 0x80), reg(0x1F, 0x40),   // voice 2 from 0x80
        reg(0x20, 0x80), reg(0x21, 0x0A), reg(0x22, 0x10), reg(0x24, 0x40), reg(0x27, 0x7F),   // voice 3 from 0x40
        reg(0x2C, 0x1C), reg(0x2D, 0x3A), reg(0x2A, 0x48),   // pans; voice 3 loops, voice 2 4-bit
        reg(0x28, 0x0F), run(1), run(2), run(37), run(300), run(0), run(1000),
        reg(0x28, 0x8F), run(200),                            // voice 3 reversed
        reg(0x2F, 0x00), run(50), reg(0x2F, 0x02), run(90),   // output off: nothing moves
        reg(0x28, 0x00), reg(0x2A, 0x0F), reg(0x28, 0x0F), run(700),   // all looped, keyed again
        reg(0x08, 0x00), reg(0x09, 0x00), run(400),          // voice 0 at pitch 0
    };
    PcmChip one = chip, many = chip;
    uint64_t samples = 0;
    for (const Step& step : script) {
        if (step.reg == 0 && step.count == 0) {
            // A phase beyond 0x1000 on a playing voice, as a saved state may
            // bring it, goes on as it must.
            one.voices[2].phase = many.voices[2].phase = 0x1234;
            one.voices[3].phase = many.voices[3].phase = 0xFFF0;
            continue;
        }
        if (step.reg != 0) {
            pcm_write(&one, static_cast<uint16_t>(0xFC00 + step.reg), step.value);
            pcm_write(&many, static_cast<uint16_t>(0xFC00 + step.reg), step.value);
            continue;
        }
        std::vector<int32_t> a(2 * step.count), b(2 * step.count);
        for (uint32_t i = 0; i < step.count; ++i) pcm_mix(&one, &a[2 * i]);
        pcm_mix_block(&many, b.data(), step.count);
        for (uint32_t i = 0; i < 2 * step.count; ++i)
            ASSERT_EQ(a[i], b[i]) << "sample " << samples + i / 2 << (i % 2 ? " right" : " left");
        ASSERT_EQ(std::memcmp(&one, &many, sizeof one), 0) << "after sample " << samples + step.count;
        samples += step.count;
    }
}

TEST_F(SampleChipTest, StartAndLengthRegisters)
{
    set_voice(2, 0, 0xBEEF, 0, 0);
    pcm_write(&chip, 0xFC1C, 0x34);
    pcm_write(&chip, 0xFC1D, 0x12);
    pcm_write(&chip, 0xFC1E, 0xFF);
    EXPECT_EQ(chip.voices[2].start, 0x1F1234u);
    EXPECT_EQ(chip.voices[2].length, 0xBEEF);
    // The register number is the address's low six bits.
    pcm_write(&chip, 0x005C, 0x56);
    EXPECT_EQ(chip.voices[2].start, 0x1F1256u);
}

}  // namespace
