// Known-answer tests of the FM chip: tables, DAC, timers, busy flag, register
// split, key-on edges, envelopes, phase steps, LFO, noise, operator and
// channel output, and state round trips.
#include "sound/fm_chip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// A host that records the chip's callbacks.

struct TimerCall {
    int timer;
    int32_t cycles;
    bool operator==(const TimerCall&) const = default;
};

struct FakeHost {
    std::vector<TimerCall> timers;
    std::vector<int32_t> busy_ends;
    bool busy = false;
    std::vector<bool> irq_changes;
};

void host_set_timer(void* user, int timer, int32_t cycles) {
    static_cast<FakeHost*>(user)->timers.push_back({timer, cycles});
}
void host_set_busy_end(void* user, int32_t cycles) {
    static_cast<FakeHost*>(user)->busy_ends.push_back(cycles);
}
bool host_busy_test(void* user) {
    return static_cast<FakeHost*>(user)->busy;
}
void host_irq_changed(void* user, bool asserted) {
    static_cast<FakeHost*>(user)->irq_changes.push_back(asserted);
}

FmHostSide make_host_side(FakeHost* host) {
    FmHostSide side{};
    side.user = host;
    side.set_timer = host_set_timer;
    side.set_busy_end = host_set_busy_end;
    side.busy_test = host_busy_test;
    side.irq_changed = host_irq_changed;
    return side;
}

void write_reg(FmChip* chip, uint8_t reg, uint8_t value) {
    fm_write(chip, 0, reg);
    fm_write(chip, 1, value);
}

// Operator slots of channel n.
int m1(int n) { return n; }
int m2(int n) { return n + 8; }
int c1(int n) { return n + 16; }
int c2(int n) { return n + 24; }

class FmChipTest : public ::testing::Test {
protected:
    void SetUp() override {
        chip = std::make_unique<FmChip>();
        std::memset(chip.get(), 0, sizeof(FmChip));
        chip->host = make_host_side(&host);
        fm_reset(chip.get());
        clear_calls();
    }
    void clear_calls() {
        host.timers.clear();
        host.busy_ends.clear();
        host.irq_changes.clear();
    }
    void generate(int count) {
        int32_t out[2];
        for (int i = 0; i < count; ++i) fm_generate(chip.get(), out);
    }
    // The keyed channels' script (keyed_channels_script) on the chip.
    void play_keyed_channels();
    // That, then channel n let go at its fastest release.
    void keyed_channels_then_let_go(int n);
    // Sets every operator of channel n to one patch (registers 0x40-0xE0).
    void patch_channel(int n, uint8_t dt_mul, uint8_t tl, uint8_t ks_ar, uint8_t d1r, uint8_t d2r, uint8_t d1l_rr) {
        for (int slot : {m1(n), c1(n), m2(n), c2(n)}) {
            write_reg(chip.get(), static_cast<uint8_t>(0x40 + slot), dt_mul);
            write_reg(chip.get(), static_cast<uint8_t>(0x60 + slot), tl);
            write_reg(chip.get(), static_cast<uint8_t>(0x80 + slot), ks_ar);
            write_reg(chip.get(), static_cast<uint8_t>(0xA0 + slot), d1r);
            write_reg(chip.get(), static_cast<uint8_t>(0xC0 + slot), d2r);
            write_reg(chip.get(), static_cast<uint8_t>(0xE0 + slot), d1l_rr);
        }
    }

    FakeHost host;
    std::unique_ptr<FmChip> chip;
};

// ---------------------------------------------------------------------------
// Tables

TEST(FmChipTables, SineAndPowerTablesMatchTheirFormulasInLongDouble) {
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int i = 0; i < 256; ++i) {
        long double s = -std::log2((long double)std::sin((2 * i + 1) * pi / 1024)) * 256;
        long double p = std::exp2((255 - i) / 256.0L) * 1024;
        // No entry lies so near a rounding tie that a last-bit difference
        // could change it.
        EXPECT_GT(std::fabs(s - std::floor(s) - 0.5L), 1e-6L) << i;
        EXPECT_GT(std::fabs(p - std::floor(p) - 0.5L), 1e-6L) << i;
        EXPECT_EQ(fm_sine_table[i], std::llround(s)) << "sine " << i;
        EXPECT_EQ(fm_power_table[i], std::llround(p) - 1024) << "power " << i;
    }
    // The ends worked out by hand.
    EXPECT_EQ(fm_sine_table[0], 2137);
    EXPECT_EQ(fm_sine_table[255], 0);
    EXPECT_EQ(fm_power_table[0], 1018);
    EXPECT_EQ(fm_power_table[255], 0);
}

TEST(FmChipTables, DetuneRowsAndPhaseStepsGiven) {
    const uint8_t low[4] = {0, 0, 1, 2};
    const uint8_t high[4] = {0, 8, 16, 22};
    for (int row : {0, 1, 2, 3}) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(fm_detune1_table[row][c], low[c]) << row;
    }
    for (int row : {28, 29, 30, 31}) {
        for (int c = 0; c < 4; ++c) EXPECT_EQ(fm_detune1_table[row][c], high[c]) << row;
    }
    const uint16_t dt2[4] = {0, 384, 500, 608};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fm_detune2_table[i], dt2[i]);

    const uint32_t first[10] = {41568, 41600, 41632, 41664, 41696, 41728, 41760, 41792, 41856, 41888};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(fm_phase_step_table[i], first[i]) << i;
    const uint32_t last[4] = {82752, 82848, 82880, 82976};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fm_phase_step_table[764 + i], last[i]) << i;
    for (int i = 1; i < 768; ++i) EXPECT_GT(fm_phase_step_table[i], fm_phase_step_table[i - 1]) << i;
}

// The whole of the published tables, when the shared data file is beside the
// work tree.
TEST(FmChipTables, MatchThePublishedDataFile) {
    std::ifstream file(std::string(QUORBLES_SOURCE_DIR) + "/../shared/data/fm_chip_tables.txt");
    if (!file) GTEST_SKIP() << "the published table file is not beside the work tree";
    int detune_rows = 0, steps = 0;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string kind;
        int index = 0;
        if (!(in >> kind >> index)) continue;
        if (kind == "detune1") {
            ASSERT_TRUE(index >= 0 && index < 32);
            for (int c = 0; c < 4; ++c) {
                int v = -1;
                in >> v;
                EXPECT_EQ(fm_detune1_table[index][c], v) << index << " " << c;
            }
            ++detune_rows;
        } else if (kind == "phase_step") {
            uint32_t v = 0;
            for (int i = index; in >> v; ++i) {
                ASSERT_LT(i, 768);
                EXPECT_EQ(fm_phase_step_table[i], v) << i;
                ++steps;
            }
        }
    }
    EXPECT_EQ(detune_rows, 32);
    EXPECT_EQ(steps, 768);
}

TEST(FmChipTables, EnvelopeIncrements) {
    struct Row {
        int rate;
        uint8_t inc[8];
    };
    const Row rows[] = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0}},  {1, {0, 0, 0, 0, 0, 0, 0, 0}},  {2, {0, 1, 0, 1, 0, 1, 0, 1}},
        {5, {0, 1, 0, 1, 0, 1, 0, 1}},  {6, {0, 1, 1, 1, 0, 1, 1, 1}},  {7, {0, 1, 1, 1, 0, 1, 1, 1}},
        {8, {0, 1, 0, 1, 0, 1, 0, 1}},  {9, {0, 1, 0, 1, 1, 1, 0, 1}},  {10, {0, 1, 1, 1, 0, 1, 1, 1}},
        {11, {0, 1, 1, 1, 1, 1, 1, 1}}, {45, {0, 1, 0, 1, 1, 1, 0, 1}}, {47, {0, 1, 1, 1, 1, 1, 1, 1}},
        {48, {1, 1, 1, 1, 1, 1, 1, 1}}, {49, {1, 1, 1, 2, 1, 1, 1, 2}}, {50, {1, 2, 1, 2, 1, 2, 1, 2}},
        {51, {1, 2, 2, 2, 1, 2, 2, 2}}, {52, {2, 2, 2, 2, 2, 2, 2, 2}}, {53, {2, 2, 2, 4, 2, 2, 2, 4}},
        {54, {2, 4, 2, 4, 2, 4, 2, 4}}, {55, {2, 4, 4, 4, 2, 4, 4, 4}}, {56, {4, 4, 4, 4, 4, 4, 4, 4}},
        {57, {4, 4, 4, 8, 4, 4, 4, 8}}, {58, {4, 8, 4, 8, 4, 8, 4, 8}}, {59, {4, 8, 8, 8, 4, 8, 8, 8}},
        {60, {8, 8, 8, 8, 8, 8, 8, 8}}, {63, {8, 8, 8, 8, 8, 8, 8, 8}},
    };
    for (const Row& row : rows) {
        for (int b = 0; b < 8; ++b) EXPECT_EQ(fm_envelope_increments[row.rate][b], row.inc[b]) << row.rate << " " << b;
    }
}

// ---------------------------------------------------------------------------
// DAC

TEST(FmChipDac, RoundTrip) {
    struct Case {
        int32_t in, out;
    };
    const Case cases[] = {
        {0, 0},         {1, 1},         {-1, -1},       {511, 511},       {-512, -512},    {512, 512},
        {513, 512},     {1023, 1022},   {3001, 3000},   {-3001, -3008},   {20000, 19968},  {32767, 32704},
        {-32768, -32768}, {32768, 32767}, {-32769, -32768}, {100000, 32767}, {-100000, -32768},
    };
    for (const Case& c : cases) EXPECT_EQ(fm_dac_round_trip(c.in), c.out) << c.in;
}

// ---------------------------------------------------------------------------
// Reset, registers, busy

TEST_F(FmChipTest, ResetKeepsHostAndClearsTheChip) {
    FmChip* c = chip.get();
    // Dirty the chip, then reset it again.
    write_reg(c, 0x28, 0x4A);
    write_reg(c, 0x08, 0x78);
    generate(10);
    clear_calls();
    fm_reset(c);

    EXPECT_EQ(c->host.user, &host);
    EXPECT_EQ(c->host.set_timer, host_set_timer);
    for (int r = 0; r < 256; ++r) EXPECT_EQ(c->regs[r], (r >= 0x20 && r <= 0x27) ? 0xC0 : 0) << r;
    for (const FmOperator& op : c->operators) {
        EXPECT_EQ(op.attenuation, 0x3FF);
        EXPECT_EQ(op.env_state, fm_env_release);
        EXPECT_EQ(op.key_state, 0);
        EXPECT_EQ(op.phase, 0u);
    }
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(c->channels[n].ops[0], &c->operators[m1(n)]);
        EXPECT_EQ(c->channels[n].ops[1], &c->operators[c1(n)]);
        EXPECT_EQ(c->channels[n].ops[2], &c->operators[m2(n)]);
        EXPECT_EQ(c->channels[n].ops[3], &c->operators[c2(n)]);
    }
    EXPECT_EQ(c->noise_lfsr, 1u);
    EXPECT_EQ(c->total_clocks, 0u);
    EXPECT_EQ(c->modified_mask, 0xFFu);
    // Both timers stopped through the callback.
    EXPECT_NE(std::find(host.timers.begin(), host.timers.end(), TimerCall{fm_timer_a, -1}), host.timers.end());
    EXPECT_NE(std::find(host.timers.begin(), host.timers.end(), TimerCall{fm_timer_b, -1}), host.timers.end());
}

TEST_F(FmChipTest, Register19SplitsIntoAmdAndPmd) {
    write_reg(chip.get(), 0x19, 0x40);
    EXPECT_EQ(chip->regs[0x19], 0x40);
    EXPECT_EQ(chip->regs[0x1A], 0x00);
    write_reg(chip.get(), 0x19, 0x85);
    EXPECT_EQ(chip->regs[0x1A], 0x85);  // PMD 5
    EXPECT_EQ(chip->regs[0x19], 0x40);  // AMD kept
    write_reg(chip.get(), 0x1A, 0x33);  // dropped
    EXPECT_EQ(chip->regs[0x1A], 0x85);
}

TEST_F(FmChipTest, BusyForSixtyFourCyclesAfterEveryDataWrite) {
    fm_write(chip.get(), 0, 0x20);
    EXPECT_TRUE(host.busy_ends.empty());  // address writes are not data writes
    fm_write(chip.get(), 1, 0xC7);
    fm_write(chip.get(), 0, 0x14);
    fm_write(chip.get(), 1, 0x00);        // the mode register too
    fm_write(chip.get(), 0, 0x1A);
    fm_write(chip.get(), 1, 0x00);        // even a dropped write
    EXPECT_EQ(host.busy_ends, (std::vector<int32_t>{64, 64, 64}));

    EXPECT_EQ(fm_read_status(chip.get(), 0), 0xFF);
    host.busy = true;
    EXPECT_EQ(fm_read_status(chip.get(), 1), 0x80);
    host.busy = false;
    EXPECT_EQ(fm_read_status(chip.get(), 1), 0x00);
    // Without a busy test the chip is never busy.
    chip->host.busy_test = nullptr;
    EXPECT_EQ(fm_read_status(chip.get(), 1), 0x00);
}

// ---------------------------------------------------------------------------
// Timers

TEST_F(FmChipTest, TimerAPeriodsFlagAndReArm) {
    struct Case {
        uint8_t r10, r11;
        int32_t cycles;
    };
    // A = r10 << 2 | r11 & 3; period (1024 - A) x 64.
    const Case cases[] = {{0xFF, 0x03, 64}, {0x00, 0x00, 65536}, {0xA9, 0x01, 347 * 64}, {0xFF, 0xFC, 256}};
    for (const Case& c : cases) {
        SetUp();
        write_reg(chip.get(), 0x10, c.r10);
        write_reg(chip.get(), 0x11, c.r11);
        clear_calls();
        write_reg(chip.get(), 0x14, 0x05);  // load A, A sets its flag
        ASSERT_EQ(host.timers, (std::vector<TimerCall>{{fm_timer_b, -1}, {fm_timer_a, c.cycles}}));
        EXPECT_EQ(chip->timer_a_running, 1);
        EXPECT_EQ(fm_read_status(chip.get(), 1), 0x00);
        clear_calls();
        fm_timer_expired(chip.get(), fm_timer_a);
        EXPECT_EQ(fm_read_status(chip.get(), 1), 0x01);
        EXPECT_EQ(host.timers, (std::vector<TimerCall>{{fm_timer_a, c.cycles}}));
        EXPECT_EQ(host.irq_changes, (std::vector<bool>{true}));
    }
}

TEST_F(FmChipTest, FlagsOnlyWithTheirModeBits) {
    write_reg(chip.get(), 0x12, 0xF9);
    write_reg(chip.get(), 0x14, 0x03);  // both running, no flag enables
    clear_calls();
    fm_timer_expired(chip.get(), fm_timer_a);
    fm_timer_expired(chip.get(), fm_timer_b);
    EXPECT_EQ(chip->status, 0);
    EXPECT_TRUE(host.irq_changes.empty());
    // Both restart with their full periods all the same.
    EXPECT_EQ(host.timers, (std::vector<TimerCall>{{fm_timer_a, 65536}, {fm_timer_b, 7168}}));

    write_reg(chip.get(), 0x14, 0x0B);  // B sets its flag
    fm_timer_expired(chip.get(), fm_timer_a);
    EXPECT_EQ(chip->status, 0);
    fm_timer_expired(chip.get(), fm_timer_b);
    EXPECT_EQ(chip->status, 2);
    EXPECT_EQ(chip->irq_state, 1);

    write_reg(chip.get(), 0x14, 0x0F);
    fm_timer_expired(chip.get(), fm_timer_a);
    EXPECT_EQ(chip->status, 3);
    // Bit 4 resets A's flag only.
    write_reg(chip.get(), 0x14, 0x1F);
    EXPECT_EQ(chip->status, 2);
    EXPECT_EQ(chip->irq_state, 1);
    // Bit 5 resets B's flag; the interrupt state drops.
    write_reg(chip.get(), 0x14, 0x2F);
    EXPECT_EQ(chip->status, 0);
    EXPECT_EQ(chip->irq_state, 0);
    EXPECT_EQ(host.irq_changes, (std::vector<bool>{true, false}));
}

TEST_F(FmChipTest, TimerBPhaseAdjustedLoadAndFullReload) {
    write_reg(chip.get(), 0x12, 0xF9);  // 16 x 7 x 64 = 7168 cycles
    struct Case {
        int samples;  // generated before the load
        int32_t cycles;
    };
    const Case cases[] = {{0, 7168}, {5, 7168 - 5 * 64}, {16, 7168}, {21, 7168 - 5 * 64}, {31, 7168 - 15 * 64}};
    for (const Case& c : cases) {
        SetUp();
        write_reg(chip.get(), 0x12, 0xF9);
        generate(c.samples);
        clear_calls();
        write_reg(chip.get(), 0x14, 0x0A);
        ASSERT_EQ(host.timers, (std::vector<TimerCall>{{fm_timer_b, c.cycles}, {fm_timer_a, -1}})) << c.samples;
        clear_calls();
        // The reload after an expiry is the full period.
        fm_timer_expired(chip.get(), fm_timer_b);
        EXPECT_EQ(host.timers, (std::vector<TimerCall>{{fm_timer_b, 7168}}));
        EXPECT_EQ(chip->status, 2);
    }
    // B = 0: 16 x 256 x 64.
    SetUp();
    write_reg(chip.get(), 0x14, 0x02);
    EXPECT_EQ(host.timers.front(), (TimerCall{fm_timer_b, 262144}));
}

TEST_F(FmChipTest, ModeWritesDoNotRestartRunningTimersAndStopThemWhenClear) {
    write_reg(chip.get(), 0x12, 0xF9);
    write_reg(chip.get(), 0x14, 0x0B);
    clear_calls();
    generate(3);
    write_reg(chip.get(), 0x14, 0x0B);  // both already running
    EXPECT_TRUE(host.timers.empty());

    fm_timer_expired(chip.get(), fm_timer_b);
    clear_calls();
    // Bit 5 alone: B's flag cleared and both timers stopped.
    write_reg(chip.get(), 0x14, 0x20);
    EXPECT_EQ(chip->status, 0);
    EXPECT_EQ(host.timers, (std::vector<TimerCall>{{fm_timer_b, -1}, {fm_timer_a, -1}}));
    EXPECT_EQ(chip->timer_a_running, 0);
    EXPECT_EQ(chip->timer_b_running, 0);

    // Loading again after a stop schedules again.
    clear_calls();
    write_reg(chip.get(), 0x14, 0x02);
    ASSERT_EQ(host.timers.size(), 2u);
    EXPECT_EQ(host.timers[0], (TimerCall{fm_timer_b, 7168 - 3 * 64}));
}

TEST_F(FmChipTest, CsmKeysEveryOperatorOnForOnePreparation) {
    write_reg(chip.get(), 0x14, 0x01);  // load A without CSM
    fm_timer_expired(chip.get(), fm_timer_a);
    for (const FmOperator& op : chip->operators) EXPECT_EQ(op.key_on_requests, 0);

    write_reg(chip.get(), 0x14, 0x81);
    generate(1);
    fm_timer_expired(chip.get(), fm_timer_a);
    EXPECT_EQ(chip->modified_mask, 0xFFu);
    for (const FmOperator& op : chip->operators) EXPECT_EQ(op.key_on_requests, 4);
    generate(1);
    for (const FmOperator& op : chip->operators) {
        EXPECT_EQ(op.key_state, 1);
        EXPECT_EQ(op.env_state, fm_env_attack);
        EXPECT_EQ(op.key_on_requests, 0);
    }
    // The next preparation finds no request left: the keys go off.
    write_reg(chip.get(), 0x01, 0x00);
    generate(1);
    for (const FmOperator& op : chip->operators) {
        EXPECT_EQ(op.key_state, 0);
        EXPECT_EQ(op.env_state, fm_env_release);
    }
}

// ---------------------------------------------------------------------------
// Key on and envelopes

TEST_F(FmChipTest, KeyOnWriteNamesTheChannelsOperators) {
    write_reg(chip.get(), 0x08, 0x28 | 3);  // M1 (bit 3) and M2 (bit 5) of channel 3
    EXPECT_EQ(chip->operators[m1(3)].key_on_requests, 1);
    EXPECT_EQ(chip->operators[c1(3)].key_on_requests, 0);
    EXPECT_EQ(chip->operators[m2(3)].key_on_requests, 1);
    EXPECT_EQ(chip->operators[c2(3)].key_on_requests, 0);
    write_reg(chip.get(), 0x08, 0x50 | 3);  // C1 (bit 4) and C2 (bit 6)
    EXPECT_EQ(chip->operators[m1(3)].key_on_requests, 0);
    EXPECT_EQ(chip->operators[c1(3)].key_on_requests, 1);
    EXPECT_EQ(chip->operators[m2(3)].key_on_requests, 0);
    EXPECT_EQ(chip->operators[c2(3)].key_on_requests, 1);
    for (int n = 0; n < 8; ++n) {
        if (n != 3) {
            EXPECT_EQ(chip->operators[m1(n)].key_on_requests, 0);
        }
    }
}

TEST_F(FmChipTest, KeyOnEdgesStartAttackOnceAndReleaseOnClear) {
    // AR 31, D1R 31, D1L 15 (sustain level 0x3E0), RR 15.
    patch_channel(0, 0x01, 0, 0x1F, 0x1F, 0, 0xFF);
    write_reg(chip.get(), 0x08, 0x78);
    generate(1);
    FmOperator& op = chip->operators[c2(0)];
    EXPECT_EQ(op.env_state, fm_env_attack);
    EXPECT_EQ(op.attenuation, 0);
    EXPECT_EQ(op.phase, op.phase_step);
    generate(9);
    ASSERT_EQ(op.env_state, fm_env_decay);
    uint32_t phase_before = op.phase;

    // Keyed again: no restart.
    write_reg(chip.get(), 0x08, 0x78);
    generate(1);
    EXPECT_EQ(op.env_state, fm_env_decay);
    EXPECT_EQ(op.phase, phase_before + op.phase_step);

    // Key off: release.
    write_reg(chip.get(), 0x08, 0x00);
    generate(1);
    EXPECT_EQ(op.env_state, fm_env_release);
    EXPECT_EQ(op.key_state, 0);

    // Keyed again: attack from phase 0.
    write_reg(chip.get(), 0x08, 0x40);  // C2 only
    generate(1);
    EXPECT_EQ(op.env_state, fm_env_attack);
    EXPECT_EQ(op.phase, op.phase_step);
    EXPECT_EQ(chip->operators[m1(0)].env_state, fm_env_release);
}

TEST_F(FmChipTest, AttackRates62And63StartAtFullLevel) {
    struct Case {
        uint8_t ks_ar;
        uint8_t key_code;
        uint8_t rate;
        uint16_t attenuation;  // after the key-on preparation
    };
    const Case cases[] = {
        {0x1F, 0x00, 62, 0},       // AR 31, key scale 0
        {0xDE, 0x08, 62, 0},       // AR 30 raised by key code 2 (KS 3)
        {0xDE, 0x04, 61, 0x3FF},   // AR 30 raised by key code 1: not enough
        {0xDF, 0x7E, 63, 0},       // AR 31 + 31, limited to 63
        {0x00, 0x7E, 0, 0x3FF},    // AR 0 stays 0 whatever the key scale
    };
    for (const Case& c : cases) {
        SetUp();
        patch_channel(0, 0x01, 0, c.ks_ar, 0, 0, 0xFF);
        write_reg(chip.get(), 0x28, c.key_code);
        write_reg(chip.get(), 0x08, 0x78);
        generate(1);
        const FmOperator& op = chip->operators[m1(0)];
        EXPECT_EQ(op.rates[fm_env_attack], c.rate) << int{c.ks_ar} << " " << int{c.key_code};
        EXPECT_EQ(op.attenuation, c.attenuation) << int{c.ks_ar} << " " << int{c.key_code};
        EXPECT_EQ(op.env_state, fm_env_attack);
        if (c.attenuation == 0) {
            // The first envelope clock (the third sample) passes to decay.
            generate(1);
            EXPECT_EQ(op.env_state, fm_env_attack);
            generate(1);
            EXPECT_EQ(op.env_state, fm_env_decay);
            EXPECT_EQ(op.attenuation, 0);
        }
    }
}

TEST_F(FmChipTest, AttackCurveAtRate40) {
    // AR 20 at key code 0: rate 40, steps on even envelope clocks, increment
    // 1 when the clock's bits 1-3 are odd.
    patch_channel(0, 0x01, 0, 0x14, 0, 0, 0xFF);
    write_reg(chip.get(), 0x08, 0x78);
    const FmOperator& op = chip->operators[m1(0)];
    generate(5);
    EXPECT_EQ(op.attenuation, 0x3FF);
    generate(1);  // envelope clock 2: 0x3FF + (~0x3FF >> 4)
    EXPECT_EQ(op.attenuation, 959);
    generate(11);  // clocks 3, 4 (increment 0), 5
    EXPECT_EQ(op.attenuation, 959);
    generate(1);  // clock 6: 959 + (~959 >> 4) = 959 - 60
    EXPECT_EQ(op.attenuation, 899);
}

TEST_F(FmChipTest, DecayAndSustainLevels) {
    // AR 31, D1R 31 (rate 62: +8 per envelope clock), D1L 15.
    patch_channel(0, 0x01, 0, 0x1F, 0x1F, 0, 0xF0);
    write_reg(chip.get(), 0x08, 0x78);
    const FmOperator& op = chip->operators[m1(0)];
    generate(3);
    EXPECT_EQ(op.env_state, fm_env_decay);
    EXPECT_EQ(op.attenuation, 8);
    generate(3);
    EXPECT_EQ(op.attenuation, 16);
    EXPECT_EQ(op.sustain_level, 0x3E0u);

    // D1L 0: attack passes through decay to sustain in one step.
    SetUp();
    patch_channel(0, 0x01, 0, 0x1F, 0x1F, 0, 0x00);
    write_reg(chip.get(), 0x08, 0x78);
    generate(3);
    EXPECT_EQ(chip->operators[m1(0)].env_state, fm_env_sustain);
    EXPECT_EQ(chip->operators[m1(0)].attenuation, 0);  // D2R 0 holds it

    // D1L 4: sustain level 128.
    SetUp();
    patch_channel(0, 0x01, 0, 0x1F, 0x1F, 0, 0x40);
    generate(1);
    EXPECT_EQ(chip->operators[m1(0)].sustain_level, 128u);
}

TEST_F(FmChipTest, QuietChannelsLeaveTheActiveMaskAtThePeriodicPreparation) {
    // AR 31, sustain at full level, RR 15 (rate 62: +8 per envelope clock).
    patch_channel(0, 0x01, 0, 0x1F, 0, 0, 0x0F);
    write_reg(chip.get(), 0x08, 0x78);
    generate(10);
    EXPECT_EQ(chip->active_mask, 1u);
    write_reg(chip.get(), 0x08, 0x00);
    generate(1);  // prepared: released, still audible
    EXPECT_EQ(chip->active_mask, 1u);
    generate(400);  // 0 -> 0x380 takes 112 envelope clocks
    EXPECT_GE(chip->operators[m1(0)].attenuation, 0x380);
    // The channel stays in the mask until the preparation after 4096 more
    // clocks without a register write.
    generate(4096 - 400);
    EXPECT_EQ(chip->active_mask, 1u);
    uint32_t phase = chip->operators[m1(0)].phase;
    generate(1);
    EXPECT_EQ(chip->active_mask, 0u);
    // A quiet operator still clocks.
    EXPECT_EQ(chip->operators[m1(0)].phase, phase + chip->operators[m1(0)].phase_step);
}

TEST_F(FmChipTest, AudibleUnlessReleasedAtTheQuietLevel) {
    struct Case {
        uint8_t state;
        uint16_t attenuation;
        bool audible;
    };
    const Case cases[] = {
        {fm_env_release, 0x380, false}, {fm_env_release, 0x37F, true},  {fm_env_release, 0x3FF, false},
        {fm_env_sustain, 0x3FF, true},  {fm_env_decay, 0x390, true},     {fm_env_attack, 0x3FF, true},
    };
    for (const Case& c : cases) {
        SetUp();
        generate(1);
        FmOperator& op = chip->operators[c2(2)];
        op.env_state = c.state;
        op.attenuation = c.attenuation;
        EXPECT_EQ(fm_key_and_quiet(chip.get(), 2), c.audible) << int{c.state} << " " << c.attenuation;
    }
}

// ---------------------------------------------------------------------------
// Phase steps

TEST_F(FmChipTest, PhaseStepsForKeyCodesBlocksAndMultiples) {
    struct Case {
        const char* name;
        uint8_t key_code, key_fraction, dt1_mul, dt2, pms;
        int32_t pm;
        uint32_t step;
    };
    const Case cases[] = {
        // Block 4, note 10 (A): entry 512 (65984) >> 3, x 2 >> 1: 439.96 Hz.
        {"A block 4", 0x4A, 0x00, 0x01, 0, 0, 0, 8248},
        {"MUL 0", 0x4A, 0x00, 0x00, 0, 0, 0, 4124},
        {"MUL 15", 0x4A, 0x00, 0x0F, 0, 0, 0, 8248 * 15},
        {"DT1 3 at key code 18", 0x4A, 0x00, 0x31, 0, 0, 0, 8257},
        {"DT1 7 at key code 18", 0x4A, 0x00, 0x71, 0, 0, 0, 8239},
        {"block 7", 0x7A, 0x00, 0x01, 0, 0, 0, 65984},
        {"block 0", 0x0A, 0x00, 0x01, 0, 0, 0, 515},
        {"note 13 skips the gaps", 0x4D, 0x00, 0x01, 0, 0, 0, 9260},
        // Note 14 fraction 63: 767; + DT2 608 = 1375: entry 607 at block 5.
        {"overflow once", 0x4E, 0xFC, 0x01, 3, 0, 0, 71872 >> 2},
        // + PM 127 << 2: 1883, twice over: entry 347 at block 6.
        {"overflow twice", 0x4E, 0xFC, 0x01, 3, 7, 127, 56832 >> 1},
        {"overflow past block 7", 0x7E, 0xFC, 0x01, 3, 0, 0, 82976},
        {"past block 7, MUL 0", 0x7E, 0xFC, 0x00, 3, 0, 0, 41488},
        {"past block 7, DT1 1 at key code 31", 0x7E, 0xFC, 0x11, 3, 0, 0, 82984},
        // Note 0 with PM -128 << 2: -512 + 768 = entry 256 at block 3.
        {"underflow", 0x40, 0x00, 0x01, 0, 7, -128, 52384 >> 4},
        {"underflow at block 0", 0x00, 0x00, 0x01, 0, 7, -128, 324},
        {"underflow at block 0, DT1 7", 0x00, 0x00, 0x71, 0, 7, -128, 322},
        // -1 >> 5 stays -1 (arithmetic): entry 767 at block 3.
        {"PMS 1 with PM -1", 0x40, 0x00, 0x01, 0, 1, -1, 82976 >> 4},
        {"PMS 1 with PM 127", 0x40, 0x00, 0x01, 0, 1, 127, 41664 >> 3},
        {"PMS 5 with PM 127", 0x40, 0x00, 0x01, 0, 5, 127, 43968 >> 3},
        {"PMS 6 with PM 127", 0x40, 0x00, 0x01, 0, 6, 127, 52224 >> 3},
        {"DT2 1", 0x40, 0x00, 0x01, 1, 0, 0, 58784 >> 3},
    };
    for (const Case& c : cases) {
        SetUp();
        write_reg(chip.get(), 0x28, c.key_code);
        write_reg(chip.get(), 0x30, c.key_fraction);
        write_reg(chip.get(), 0x38, static_cast<uint8_t>(c.pms << 4));
        write_reg(chip.get(), 0x40, c.dt1_mul);
        write_reg(chip.get(), 0xC0, static_cast<uint8_t>(c.dt2 << 6));
        generate(1);
        EXPECT_EQ(fm_phase_step(chip.get(), 0, c.pm), c.step) << c.name;
        if (c.pm == 0) {
            EXPECT_EQ(chip->operators[0].phase_step, c.step) << c.name;
        }
    }
}

// A register write reaches the values of the channel it belongs to at the
// next sample's preparation, whichever channel and operator it names, and
// leaves the other channels' values as they were.
TEST_F(FmChipTest, PreparationTakesEveryChannelsRegisterWrites) {
    generate(1);
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        write_reg(chip.get(), static_cast<uint8_t>(0x28 + n), 0x3A);   // block 3, note 10
        write_reg(chip.get(), static_cast<uint8_t>(0x30 + n), 0x80);   // fraction 32
        generate(1);
        for (int slot : {m1(n), c1(n), m2(n), c2(n)}) {
            EXPECT_EQ(chip->operators[slot].block_freq, 0x3A * 64 + 32) << slot;
            // Each register alone, from the first (0x40) to the last (0xE0).
            write_reg(chip.get(), static_cast<uint8_t>(0x40 + slot), 0x03);   // MUL 3
            generate(1);
            EXPECT_EQ(chip->operators[slot].multiple, 6) << slot;
            write_reg(chip.get(), static_cast<uint8_t>(0x60 + slot), static_cast<uint8_t>(0x10 + slot));
            generate(1);
            EXPECT_EQ(chip->operators[slot].total_level, (0x10 + slot) * 8) << slot;
            write_reg(chip.get(), static_cast<uint8_t>(0xE0 + slot), 0xF5);   // D1L 15, RR 5
            generate(1);
            EXPECT_EQ(chip->operators[slot].sustain_level, 0x3E0) << slot;
            // RR 5 at key code 14 with KS 0: 4 x 5 + 2 + (14 >> 3).
            EXPECT_EQ(chip->operators[slot].rates[fm_env_release], 23) << slot;
        }
        // The channels after it are untouched.
        for (int later = n + 1; later < 8; ++later) {
            EXPECT_EQ(chip->operators[later].block_freq, 0) << later;
            EXPECT_EQ(chip->operators[later].total_level, 0) << later;
        }
    }
}

TEST_F(FmChipTest, PhaseStepFollowsThePmValueWhenPmdAndPmsAreSet) {
    write_reg(chip.get(), 0x28, 0x4A);
    write_reg(chip.get(), 0x40, 0x01);
    write_reg(chip.get(), 0x38, 0x70);  // PMS 7
    generate(1);
    EXPECT_EQ(chip->operators[0].phase_step, 8248u);  // PMD 0: fixed step

    write_reg(chip.get(), 0x19, 0xFF);  // PMD 127
    write_reg(chip.get(), 0x1B, 0x01);  // square: PM 127 -> 126
    write_reg(chip.get(), 0x01, 0x02);  // LFO held at 0
    generate(1);
    EXPECT_EQ(chip->operators[0].phase_step, 1u);
    uint32_t before = chip->operators[0].phase;
    generate(1);
    // d = 512 + 126 x 4 = 1016: entry 248 at block 5.
    EXPECT_EQ(chip->operators[0].phase - before, 51968u >> 2);
}

// With PM on, every sample's phase advance is the step for that sample's PM
// value, while the LFO moves fast and registers change under it.
TEST_F(FmChipTest, PhaseAdvanceFollowsEverySamplesPmValue) {
    write_reg(chip.get(), 0x18, 0xFF);  // fastest LFO
    write_reg(chip.get(), 0x1B, 0x02);  // triangle
    write_reg(chip.get(), 0x19, 0xFF);  // PMD 127
    for (int n = 0; n < 8; ++n) {
        write_reg(chip.get(), static_cast<uint8_t>(0x28 + n), static_cast<uint8_t>(0x0E + n * 15));
        write_reg(chip.get(), static_cast<uint8_t>(0x30 + n), static_cast<uint8_t>(n * 36));
        write_reg(chip.get(), static_cast<uint8_t>(0x38 + n), static_cast<uint8_t>((n & 7) << 4));
        patch_channel(n, static_cast<uint8_t>(n << 4 | n), 0, 0x1F, 0, static_cast<uint8_t>(n << 6), 0);
    }
    generate(1);
    auto shadow = std::make_unique<FmChip>();
    int pm_changes = 0;
    int32_t last_pm = 0;
    for (int i = 0; i < 3000; ++i) {
        if (i % 700 == 350) write_reg(chip.get(), static_cast<uint8_t>(0xC0 + i % 32), static_cast<uint8_t>(i));  // DT2
        if (i == 1500) write_reg(chip.get(), 0x3B, 0x50);  // PMS of channel 3
        std::memcpy(shadow.get(), chip.get(), sizeof(FmChip));
        int32_t pm = fm_lfo_clock(shadow.get());
        pm_changes += pm != last_pm;
        last_pm = pm;
        uint32_t before[32];
        for (int slot = 0; slot < 32; ++slot) before[slot] = chip->operators[slot].phase;
        generate(1);
        for (int slot = 0; slot < 32; ++slot) {
            ASSERT_EQ(chip->operators[slot].phase - before[slot], fm_phase_step(chip.get(), slot, pm))
                << "sample " << i << " slot " << slot;
        }
    }
    EXPECT_GT(pm_changes, 500);
}

// ---------------------------------------------------------------------------
// LFO and noise

TEST_F(FmChipTest, LfoWaveformsAtTheirTurningPoints) {
    struct Case {
        int wave, index;
        uint16_t value;  // PM << 8 | AM
    };
    const Case cases[] = {
        {0, 0, 0x00FF},   {0, 127, 0x7F80}, {0, 128, 0x807F}, {0, 255, 0xFF00},
        {1, 0, 0x7FFF},   {1, 127, 0x7FFF}, {1, 128, 0x8000}, {1, 255, 0x8000},
        {2, 0, 0x01FE},   {2, 63, 0x7F80},  {2, 64, 0x7E7E},  {2, 127, 0x0000},
        {2, 128, 0xFF00}, {2, 191, 0x817E}, {2, 192, 0x8080}, {2, 255, 0xFEFE},
        {3, 0, 0x0000},   {3, 255, 0x0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint16_t>(chip->lfo_waveforms[c.wave][c.index]), c.value) << c.wave << " " << c.index;
    }
}

TEST_F(FmChipTest, LfoAmAndPmValues) {
    write_reg(chip.get(), 0x19, 0x7F);  // AMD 127
    write_reg(chip.get(), 0x19, 0xFF);  // PMD 127
    struct Case {
        uint8_t wave;
        uint32_t l;
        uint8_t am;
        int32_t pm;
    };
    const Case cases[] = {
        {0, 0, 253, 0},      // 255 x 127 >> 7
        {1, 0, 253, 126},    // 127 x 127 >> 7
        {1, 200, 0, -127},   // -128 x 127 >> 7
        {2, 128, 0, -1},     // -1 x 127 >> 7 stays -1
        {2, 192, 127, -127}, // AM 128, PM -128
        {0, 255, 0, -1},
    };
    for (const Case& c : cases) {
        write_reg(chip.get(), 0x1B, c.wave);
        // Rate 0 adds 16 per clock; start one step short of entry l.
        chip->lfo_counter = (c.l << 22) - 16;
        int32_t pm = fm_lfo_clock(chip.get());
        EXPECT_EQ(chip->lfo_am, c.am) << int{c.wave} << " " << c.l;
        EXPECT_EQ(pm, c.pm) << int{c.wave} << " " << c.l;
    }
}

TEST_F(FmChipTest, LfoCounterRateAndHold) {
    write_reg(chip.get(), 0x18, 0x23);  // (0x10 | 3) << 2 = 76 per clock
    chip->lfo_counter = 0;
    for (int i = 0; i < 10; ++i) fm_lfo_clock(chip.get());
    EXPECT_EQ(chip->lfo_counter, 760u);
    write_reg(chip.get(), 0x18, 0xFF);  // 0x1F << 15
    fm_lfo_clock(chip.get());
    EXPECT_EQ(chip->lfo_counter, 760u + (0x1Fu << 15));
    write_reg(chip.get(), 0x01, 0x02);
    fm_lfo_clock(chip.get());
    EXPECT_EQ(chip->lfo_counter, 0u);
}

TEST_F(FmChipTest, NoiseShiftRegisterAndWaveform) {
    // From 1: each step shifts in bit 17 ^ bit 14 ^ 1 of the shifted value.
    fm_lfo_clock(chip.get());
    EXPECT_EQ(chip->noise_lfsr, 7u);
    // Bit 14 of the shifted value set: 0x3FFF << 1 gets a 0.
    chip->noise_lfsr = 0x3FFF;
    chip->noise_counter = 0;
    fm_lfo_clock(chip.get());
    EXPECT_EQ(chip->noise_lfsr, (0x7FFEu << 1) | 0);
    // The byte above bit 17 goes into the noise waveform at l + 1.
    chip->noise_lfsr = 0x5u << 17;
    chip->lfo_counter = (9u << 22) - 16;
    fm_lfo_clock(chip.get());
    EXPECT_EQ(chip->noise_lfsr, (0x14u << 17) | 3);
    EXPECT_EQ(static_cast<uint16_t>(chip->lfo_waveforms[3][10]), 0x1414);
}

TEST_F(FmChipTest, NoiseCounterTakesTheOutputBitAtTheFrequency) {
    // Frequency 0x1D: limit 2, so the output bit is taken on the steps where
    // the counter (before counting) is 2: every third step.
    write_reg(chip.get(), 0x0F, 0x9D);
    chip->noise_counter = 0;
    chip->noise_lfsr = 1u << 14;  // 0x8001, 0x10003, then 0x20006 (bit 17 set)
    fm_lfo_clock(chip.get());     // steps 1, 2: counter 0 -> 1 -> 2
    EXPECT_EQ(chip->noise_lfsr, 0x10003u);
    EXPECT_EQ(chip->noise_bit, 0);
    EXPECT_EQ(chip->noise_counter, 2);
    fm_lfo_clock(chip.get());     // step 3 takes bit 17 of 0x20006; step 4 counts
    EXPECT_EQ(chip->noise_lfsr, 0x4000Du);
    EXPECT_EQ(chip->noise_bit, 1);
    EXPECT_EQ(chip->noise_counter, 1);
}

TEST_F(FmChipTest, NoiseReplacesChannelSevensLastOperator) {
    write_reg(chip.get(), 0x0F, 0x80);
    write_reg(chip.get(), 0x27, 0xC7);  // algorithm 7, both sides
    generate(1);
    struct Case {
        uint32_t total_level;
        uint16_t attenuation;
        uint8_t noise_bit;
        int32_t out;
    };
    const Case cases[] = {
        {0, 0, 0, 2046}, {0, 0, 1, -2046}, {8, 16, 0, 1998}, {1016, 6, 0, 2}, {1016, 7, 0, 0}, {0, 0x3FF, 1, 0},
    };
    for (const Case& c : cases) {
        FmOperator& op = chip->operators[c2(7)];
        op.total_level = c.total_level;
        op.attenuation = c.attenuation;
        chip->noise_bit = c.noise_bit;
        int32_t sums[2] = {0, 0};
        fm_channel_output(chip.get(), 7, sums);
        EXPECT_EQ(sums[0], c.out) << c.total_level << " " << c.attenuation;
        EXPECT_EQ(sums[1], c.out);
    }
    // Noise disabled: the operator plays its sine again (silent here).
    write_reg(chip.get(), 0x0F, 0x00);
    chip->operators[c2(7)].attenuation = 0x3FF;
    int32_t sums[2] = {0, 0};
    fm_channel_output(chip.get(), 7, sums);
    EXPECT_EQ(sums[0], 0);
}

// ---------------------------------------------------------------------------
// Operator and channel output

TEST_F(FmChipTest, OperatorVolume) {
    generate(1);
    struct Case {
        int32_t phase;
        uint32_t total_level;
        uint16_t attenuation;
        uint8_t am_enable;
        uint32_t am;
        int32_t out;
    };
    const Case cases[] = {
        {255, 0, 0, 0, 0, 8168},        // s = 0, p[0] = 1018: 2042 x 4
        {256, 0, 0, 0, 0, 8168},        // mirrored quarter
        {0x2FF, 0, 0, 0, 0, -8168},     // bit 9: negative half
        {0, 0, 0, 0, 0, 25},            // s[0] = 2137: p[89] = 581, >> 8
        {0x3FF, 0, 0, 0, 0, -25},
        {255 + 1024, 0, 0, 0, 0, 8168}, // only 10 bits count
        {255, 0, 256, 0, 0, 510},       // 1024: >> 4
        {255, 8, 0, 0, 0, 7492},        // TL 1: p[32] = 849
        {255, 0, 0, 0x80, 256, 510},    // AM offset with AM enabled
        {255, 0, 0, 0, 256, 8168},      // AM offset ignored when disabled
        {255, 0, 0x380, 0, 0, 0},
        {255, 0, 0x381, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FmOperator& op = chip->operators[5];
        op.total_level = c.total_level;
        op.attenuation = c.attenuation;
        chip->regs[0xA0 + 5] = c.am_enable;
        EXPECT_EQ(fm_operator_volume(chip.get(), 5, c.phase, c.am), c.out) << c.phase << " " << c.attenuation;
    }
}

// For each algorithm, one modulator j alone beside the last operator: the
// result shows whether j modulates operator 4 and whether j is an output.
TEST_F(FmChipTest, AlgorithmsRouteModulationAndOutputs) {
    struct Alg {
        bool op4_from[4];  // by operator 1-3
        bool output[4];
    };
    const Alg algs[8] = {
        {{false, false, false, true}, {false, false, false, false}},
        {{false, false, false, true}, {false, false, false, false}},
        {{false, true, false, true}, {false, false, false, false}},
        {{false, false, true, true}, {false, false, false, false}},
        {{false, false, false, true}, {false, false, true, false}},
        {{false, true, false, false}, {false, false, true, true}},
        {{false, false, false, false}, {false, false, true, true}},
        {{false, false, false, false}, {false, true, true, true}},
    };
    // Operator 4 alone at phase 0 gives 25; moved by a modulator's 8168 >> 1
    // it is at phase 4084: -577. A carrier at phase 255 adds 8168.
    const int order[4] = {0, 16, 8, 24};  // operators 1-4 of channel 0
    for (int a = 0; a < 8; ++a) {
        for (int j = 1; j <= 3; ++j) {
            SetUp();
            write_reg(chip.get(), 0x20, static_cast<uint8_t>(0xC0 | a));
            generate(1);
            for (int k = 0; k < 4; ++k) {
                FmOperator& op = chip->operators[order[k]];
                op.total_level = 0;
                op.attenuation = (k == j - 1 || k == 3) ? 0 : 0x3FF;
                op.phase = k == 3 ? 0 : 255u << 10;
            }
            int32_t expected = (algs[a].op4_from[j] ? -577 : 25) + (algs[a].output[j] ? 8168 : 0);
            int32_t sums[2] = {0, 0};
            fm_channel_output(chip.get(), 0, sums);
            EXPECT_EQ(sums[0], expected) << "algorithm " << a << " operator " << j;
            EXPECT_EQ(sums[1], expected);
        }
    }
}

TEST_F(FmChipTest, FeedbackAndOutputBits) {
    write_reg(chip.get(), 0x20, 0x0F);  // feedback 1, algorithm 7, no outputs
    generate(1);
    FmOperator& op1 = chip->operators[0];
    op1.attenuation = 0;
    op1.phase = 0;
    chip->channels[0].feedback[0] = 1000;
    chip->channels[0].feedback[1] = 1000;
    int32_t sums[2] = {0, 0};
    fm_channel_output(chip.get(), 0, sums);
    // (1000 + 1000) >> 9 = 3: s[3] = 1419, p[139] = 378, >> 5.
    EXPECT_EQ(chip->channels[0].feedback_in, 175);
    EXPECT_EQ(sums[0], 0);  // no output bit: nothing added
    EXPECT_EQ(sums[1], 0);

    // The clock moves the history along.
    chip->regs[0x20] = 0x07;
    fm_clock(chip.get());
    EXPECT_EQ(chip->channels[0].feedback[0], 1000);
    EXPECT_EQ(chip->channels[0].feedback[1], 175);

    struct Case {
        uint8_t control;
        bool left, right;
    };
    for (const Case& c : {Case{0x47, true, false}, Case{0x87, false, true}, Case{0xC7, true, true}}) {
        chip->regs[0x20] = c.control;
        op1.phase = 255u << 10;
        int32_t s[2] = {0, 0};
        fm_channel_output(chip.get(), 0, s);
        EXPECT_EQ(s[0], c.left ? 8168 : 0) << int{c.control};
        EXPECT_EQ(s[1], c.right ? 8168 : 0) << int{c.control};
    }
}

// A plain sine on one channel: 440 Hz, peaks through the DAC; the same made
// one sample at a time and in runs of 1000.
TEST_F(FmChipTest, KeyedSineHasItsPitchAndLevel) {
    for (bool runs : {false, true}) {
        SCOPED_TRACE(runs ? "in runs" : "one by one");
        SetUp();
        write_reg(chip.get(), 0x20, 0xC7);  // algorithm 7, both sides
        write_reg(chip.get(), 0x28, 0x4A);  // A, block 4
        patch_channel(0, 0x01, 0x7F, 0x1F, 0, 0, 0x0F);
        write_reg(chip.get(), 0x60 + c2(0), 0x00);  // only C2 loud
        write_reg(chip.get(), 0x08, 0x78);
        std::vector<int32_t> out(2 * 55930);
        if (runs) {
            for (int i = 0; i < 55930; i += 1000)
                fm_generate_block(chip.get(), &out[2 * i], static_cast<uint32_t>(std::min(1000, 55930 - i)));
        } else {
            for (int i = 0; i < 55930; ++i) fm_generate(chip.get(), &out[2 * i]);
        }
        int crossings = 0;
        int32_t prev = 0, high = 0, low = 0;
        for (int i = 0; i < 55930; ++i) {
            const int32_t left = out[2 * i];
            ASSERT_EQ(left, out[2 * i + 1]);
            if (prev <= 0 && left > 0) ++crossings;
            prev = left;
            high = std::max(high, left);
            low = std::min(low, left);
        }
        EXPECT_GE(crossings, 439);
        EXPECT_LE(crossings, 441);
        EXPECT_EQ(high, 8160);   // 8168 keeps 9 significant bits
        EXPECT_EQ(low, -8176);   // the arithmetic shift rounds down
        EXPECT_EQ(chip->total_clocks, 55930u);
    }
}

// ---------------------------------------------------------------------------
// Runs of samples made at once (fm_generate_block) against one by one
// (fm_generate)

// Everything of a chip but its host side and its channels' operator
// references, which belong to where the chip lies.
std::vector<uint8_t> chip_bytes(const FmChip& chip) {
    auto copy = std::make_unique<FmChip>();
    std::memcpy(copy.get(), &chip, sizeof(FmChip));
    std::memset(&copy->host, 0, sizeof(copy->host));
    for (FmChannel& channel : copy->channels) std::memset(channel.ops, 0, sizeof(channel.ops));
    std::vector<uint8_t> bytes(sizeof(FmChip));
    std::memcpy(bytes.data(), copy.get(), sizeof(FmChip));
    return bytes;
}

// Two chips from the same start, each with a host of its own.
struct ChipPair {
    explicit ChipPair(const FmChip& start) : a(std::make_unique<FmChip>()), b(std::make_unique<FmChip>()) {
        std::memcpy(a.get(), &start, sizeof(FmChip));
        std::memcpy(b.get(), &start, sizeof(FmChip));
        FmHostSide side_a = make_host_side(&host_a), side_b = make_host_side(&host_b);
        fm_restore_references(a.get(), &side_a);
        fm_restore_references(b.get(), &side_b);
    }
    ChipPair(const ChipPair&) = delete;
    ChipPair& operator=(const ChipPair&) = delete;

    FakeHost host_a, host_b;
    std::unique_ptr<FmChip> a, b;
};

// One event of a script: a register write, a timer expiry, or a run of
// samples (with no output: clocks only).
struct ScriptStep {
    enum Kind { write, expire, run, clock } kind;
    uint8_t reg;
    uint8_t value;
    uint32_t count;
};

ScriptStep reg_step(int reg, int value) {
    return {ScriptStep::write, static_cast<uint8_t>(reg), static_cast<uint8_t>(value), 0};
}
ScriptStep run_step(uint32_t count) {
    return {ScriptStep::run, 0, 0, count};
}

// Plays the script on two chips from the same start: writes and expiries go
// to both, and each run goes to `run_a` on the one and `run_b` on the other,
// which make its samples into `out` (a clock-only run: null). Every sample
// and the chips after every run are the same.
template <typename RunA, typename RunB>
void expect_chips_match(const FmChip& start, const std::vector<ScriptStep>& script, RunA run_a, RunB run_b) {
    ChipPair chips(start);
    const std::unique_ptr<FmChip>& a = chips.a;
    const std::unique_ptr<FmChip>& b = chips.b;
    std::vector<int32_t> out_a, out_b;
    uint64_t samples = 0;
    for (size_t k = 0; k < script.size(); ++k) {
        const ScriptStep& step = script[k];
        switch (step.kind) {
        case ScriptStep::write:
            for (FmChip* chip : {a.get(), b.get()}) write_reg(chip, step.reg, step.value);
            break;
        case ScriptStep::expire:
            for (FmChip* chip : {a.get(), b.get()}) fm_timer_expired(chip, step.value & 1);
            break;
        case ScriptStep::clock:
        case ScriptStep::run: {
            const bool heard = step.kind == ScriptStep::run;
            out_a.assign(2 * static_cast<size_t>(step.count), 0);
            out_b.assign(2 * static_cast<size_t>(step.count), 0);
            run_a(a.get(), heard ? out_a.data() : nullptr, step.count);
            run_b(b.get(), heard ? out_b.data() : nullptr, step.count);
            for (uint32_t i = 0; i < 2 * step.count; ++i)
                ASSERT_EQ(out_a[i], out_b[i]) << "sample " << samples + i / 2 << (i % 2 ? " right" : " left");
            ASSERT_EQ(chip_bytes(*a), chip_bytes(*b)) << "after step " << k;
            if (heard) samples += step.count;
            break;
        }
        }
    }
}

// The script on two chips, one making each run sample by sample (or clock
// by clock), the other in one call.
void expect_runs_match(const FmChip& start, const std::vector<ScriptStep>& script) {
    expect_chips_match(
        start, script,
        [](FmChip* chip, int32_t* out, uint32_t count) {
            for (uint32_t i = 0; i < count; ++i) {
                if (out)
                    fm_generate(chip, &out[2 * i]);
                else
                    fm_clock(chip);
            }
        },
        [](FmChip* chip, int32_t* out, uint32_t count) { fm_generate_block(chip, out, count); });
}

// Every channel keyed with its own algorithm, feedback and envelope: fast
// attacks and decays stepping on every envelope clock (key scaling raises
// them), slow ones, releases to silence; runs across the periodic
// preparation and of every length around a block's.
TEST_F(FmChipTest, RunsOfSamplesAsOneByOneWithEnvelopesAndKeys) {
    std::vector<ScriptStep> script;
    for (int n = 0; n < 8; ++n) {
        script.push_back(reg_step(0x20 + n, 0xC0 | (n << 3) | n));
        script.push_back(reg_step(0x28 + n, 0x20 + n * 11));
        script.push_back(reg_step(0x30 + n, n * 29));
        for (int op = 0; op < 4; ++op) {
            const int slot = n + 8 * op;
            script.push_back(reg_step(0x40 + slot, (op + n) % 8 << 4 | (op + 1)));
            script.push_back(reg_step(0x60 + slot, op % 2 ? 0x02 : 0x18 + 4 * op));
            script.push_back(reg_step(0x80 + slot, op << 6 | (n % 2 ? 0x1F : 0x0C + n)));
            script.push_back(reg_step(0xA0 + slot, 0x04 + op + n));
            script.push_back(reg_step(0xC0 + slot, op << 6 | (n % 3)));
            script.push_back(reg_step(0xE0 + slot, (2 + op) << 4 | (5 + n % 8)));
        }
        script.push_back(reg_step(0x08, 0x78 | n));
    }
    for (uint32_t count : {1u, 2u, 3u, 15u, 16u, 17u, 127u, 128u, 129u, 255u, 1000u})
        script.push_back(run_step(count));
    // Clocks without output: no channel is heard, the histories move on.
    for (uint32_t count : {2u, 1u, 40u}) {
        script.push_back({ScriptStep::clock, 0, 0, count});
        script.push_back(run_step(20));
    }
    for (int n = 0; n < 8; n += 2) script.push_back(reg_step(0x08, n));   // half the channels released
    script.push_back(run_step(5000));                                    // past the periodic preparation
    script.push_back({ScriptStep::clock, 0, 0, 300});
    for (int n = 0; n < 8; ++n) script.push_back(reg_step(0x08, (n % 2 ? 0x28 : 0x50) | n));  // some operators keyed
    script.push_back(run_step(3000));
    for (int n = 0; n < 8; ++n) script.push_back(reg_step(0x08, n));
    script.push_back(run_step(9000));                                    // to silence
    expect_runs_match(*chip, script);
}

// The LFO moving levels and pitches with each waveform, a channel's PMS and
// AMS, the AM enable bits; the LFO held and let go; noise on channel 7; the
// CSM key-on of timer A's expiry.
TEST_F(FmChipTest, RunsOfSamplesAsOneByOneWithTheLfoNoiseAndCsm) {
    std::vector<ScriptStep> script;
    for (int n = 0; n < 8; ++n) {
        script.push_back(reg_step(0x20 + n, 0xC0 | (n % 4) << 3 | (7 - n)));
        script.push_back(reg_step(0x28 + n, 0x30 + n * 9));
        script.push_back(reg_step(0x38 + n, (n % 8) << 4 | (n % 4)));   // PMS n, AMS n % 4
        for (int op = 0; op < 4; ++op) {
            const int slot = n + 8 * op;
            script.push_back(reg_step(0x40 + slot, op + 1));
            script.push_back(reg_step(0x60 + slot, op == 3 ? 0x04 : 0x20));
            script.push_back(reg_step(0x80 + slot, 0x1F));
            script.push_back(reg_step(0xA0 + slot, (op % 2 ? 0x80 : 0x00) | 0x02));
            script.push_back(reg_step(0xE0 + slot, 0x26));
        }
        script.push_back(reg_step(0x08, 0x78 | n));
    }
    for (int wave = 0; wave < 4; ++wave) {
        script.push_back(reg_step(0x1B, wave));
        script.push_back(reg_step(0x18, wave % 2 ? 0xF4 : 0xB0));
        script.push_back(reg_step(0x19, 0x50));          // AMD
        script.push_back(reg_step(0x19, 0x80 | 0x30));   // PMD
        script.push_back(run_step(700));
        script.push_back(run_step(61));
        script.push_back(reg_step(0x19, 0x80));          // PMD 0: the kept PM steps
        script.push_back(run_step(200));
    }
    script.push_back(reg_step(0x01, 0x02));   // the LFO held at 0
    script.push_back(run_step(300));
    script.push_back(reg_step(0x01, 0x00));
    script.push_back(reg_step(0x19, 0x80 | 0x7F));
    script.push_back(run_step(300));
    script.push_back(reg_step(0x0F, 0x8C));   // noise on channel 7
    script.push_back(run_step(1000));
    script.push_back(reg_step(0x0F, 0x9F));   // at its fastest
    script.push_back(run_step(129));
    script.push_back(reg_step(0x0F, 0x00));
    script.push_back(run_step(100));
    script.push_back(reg_step(0x10, 0xFF));   // CSM with timer A
    script.push_back(reg_step(0x14, 0x85));
    for (int n = 0; n < 8; ++n) script.push_back(reg_step(0x08, n));
    script.push_back(run_step(100));
    script.push_back({ScriptStep::expire, 0, fm_timer_a, 0});
    script.push_back(run_step(500));
    expect_runs_match(*chip, script);
}

// Scripts of random writes, keys, expiries and runs, from a reset chip and
// from damaged state bytes.
// A random script of `steps` steps from `next`: of each hundred, about
// `shares[0]` operator and channel register writes, then up to `shares[1]`
// key writes, up to `shares[2]` LFO, noise and timer writes, up to
// `shares[3]` timer expiries, and the rest runs of `run_length()` samples.
template <typename Next, typename RunLength>
std::vector<ScriptStep> random_script(Next& next, int steps, const uint32_t (&shares)[4], RunLength run_length) {
    std::vector<ScriptStep> script;
    for (int c = 0; c < steps; ++c) {
        const uint32_t kind = next() % 100;
        if (kind < shares[0]) {
            static const uint8_t regs[] = {0x20, 0x28, 0x30, 0x38, 0x40, 0x60, 0x80, 0xA0, 0xC0, 0xE0};
            const uint8_t base = regs[next() % 10];
            script.push_back(reg_step(base + next() % (base < 0x40 ? 8 : 32), next() & 0xFF));
        } else if (kind < shares[1]) {
            script.push_back(reg_step(0x08, next() & 0x7F));
        } else if (kind < shares[2]) {
            static const uint8_t regs[] = {0x01, 0x0F, 0x14, 0x18, 0x19, 0x1B};
            script.push_back(reg_step(regs[next() % 6], next() & 0xFF));
        } else if (kind < shares[3]) {
            script.push_back({ScriptStep::expire, 0, static_cast<uint8_t>(next() & 1), 0});
        } else {
            script.push_back(run_step(run_length()));
        }
    }
    script.push_back(run_step(300));
    return script;
}

TEST_F(FmChipTest, RunsOfSamplesAsOneByOneInRandomScripts) {
    uint64_t seed = 0x1234567;
    auto next = [&seed]() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(seed >> 33);
    };
    const uint32_t runs[] = {1, 2, 3, 7, 16, 40, 128, 200, 1000, 4200};
    for (int script_number = 0; script_number < 60; ++script_number) {
        SCOPED_TRACE(script_number);
        SetUp();
        if (script_number % 6 == 5) {
            auto* bytes = reinterpret_cast<uint8_t*>(chip.get());
            for (size_t i = 0; i < offsetof(FmChip, channels); ++i) bytes[i] = static_cast<uint8_t>(next());
        }
        const std::vector<ScriptStep> script =
            random_script(next, 150, {45, 65, 72, 75}, [&next, &runs] { return 1 + next() % runs[next() % 10]; });
        expect_runs_match(*chip, script);
    }
}

// Chooses a form for its lifetime, then the form chosen before.
class FormChoice {
public:
    explicit FormChoice(bool vector) : before_(fm_use_vector_form(vector)) {}
    ~FormChoice() { fm_use_vector_form(before_); }
    FormChoice(const FormChoice&) = delete;
    FormChoice& operator=(const FormChoice&) = delete;

private:
    bool before_;
};

// ---------------------------------------------------------------------------
// Writes that wait for the run they fall in (fm_generate_block_with_writes)
// against writes made between runs of single samples

// Plays the script on two chips from the same start. The one writes each
// register at once and makes its samples one by one. The other gathers the
// writes and heard runs into one call, each write at the sample it came
// before; a timer register's write acts on its timers at once through
// fm_write_timer_register_ahead, and a timer expiry waits too unless it
// keys in CSM mode; a clock-only run, a CSM expiry and the script's end
// make the gathered call. After each call the samples, the chips and the
// timer calls so far are the same.
void expect_waiting_writes_match_in_form(const FmChip& start, const std::vector<ScriptStep>& script) {
    ChipPair chips(start);
    const std::unique_ptr<FmChip>& a = chips.a;
    const std::unique_ptr<FmChip>& b = chips.b;
    std::vector<int32_t> out_a, out_b;
    std::vector<FmWrite> waiting;
    uint64_t made = 0;
    auto make_waiting = [&](size_t k) {
        const uint32_t count = static_cast<uint32_t>(out_a.size() / 2);
        out_b.assign(out_a.size(), 0);
        fm_generate_block_with_writes(b.get(), out_b.data(), count, waiting.data(),
                                      static_cast<uint32_t>(waiting.size()));
        for (uint32_t i = 0; i < 2 * count; ++i)
            ASSERT_EQ(out_a[i], out_b[i]) << "sample " << made + i / 2 << (i % 2 ? " right" : " left");
        ASSERT_EQ(chip_bytes(*a), chip_bytes(*b)) << "after step " << k;
        ASSERT_EQ(chips.host_a.timers, chips.host_b.timers) << "after step " << k;
        made += count;
        out_a.clear();
        waiting.clear();
    };
    for (size_t k = 0; k < script.size(); ++k) {
        const ScriptStep& step = script[k];
        switch (step.kind) {
        case ScriptStep::write: {
            write_reg(a.get(), step.reg, step.value);
            const uint32_t owed = static_cast<uint32_t>(out_a.size() / 2);
            fm_write(b.get(), 0, step.reg);
            if (fm_timer_register(step.reg)) fm_write_timer_register_ahead(b.get(), step.reg, step.value, owed);
            waiting.push_back({owed, step.reg, step.value});
            break;
        }
        case ScriptStep::expire: {
            const int timer = step.value & 1;
            if (timer == fm_timer_a && (a->regs[0x14] & 0x80) != 0) {
                make_waiting(k);
                if (::testing::Test::HasFatalFailure()) return;
            }
            fm_timer_expired(a.get(), timer);
            fm_timer_expired(b.get(), timer);
            break;
        }
        case ScriptStep::run:
            for (uint32_t i = 0; i < step.count; ++i) {
                int32_t sample[2];
                fm_generate(a.get(), sample);
                out_a.push_back(sample[0]);
                out_a.push_back(sample[1]);
            }
            break;
        case ScriptStep::clock:
            make_waiting(k);
            if (::testing::Test::HasFatalFailure()) return;
            for (uint32_t i = 0; i < step.count; ++i) fm_clock(a.get());
            fm_generate_block(b.get(), nullptr, step.count);
            ASSERT_EQ(chip_bytes(*a), chip_bytes(*b)) << "after step " << k;
            break;
        }
    }
    make_waiting(script.size());
}

// The same in the block path's plain form and, where it runs, its vector form.
void expect_waiting_writes_match(const FmChip& start, const std::vector<ScriptStep>& script) {
    for (bool vector : {false, true}) {
        if (vector && !fm_vector_form_available()) continue;
        SCOPED_TRACE(vector ? "vector form" : "plain form");
        FormChoice form(vector);
        expect_waiting_writes_match_in_form(start, script);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// A patch with feedback and a fast envelope on every channel, each keyed.
std::vector<ScriptStep> keyed_channels_script() {
    std::vector<ScriptStep> script;
    for (int n = 0; n < 8; ++n) {
        script.push_back(reg_step(0x20 + n, 0xC0 | (n % 8) << 3 | n));
        script.push_back(reg_step(0x28 + n, 0x24 + n * 9));
        for (int op = 0; op < 4; ++op) {
            const int slot = n + 8 * op;
            script.push_back(reg_step(0x40 + slot, op + 1));
            script.push_back(reg_step(0x60 + slot, op == 3 ? 0x08 : 0x1C));
            script.push_back(reg_step(0x80 + slot, 0x1C));
            script.push_back(reg_step(0xA0 + slot, 0x0C));
            script.push_back(reg_step(0xC0 + slot, 0x04));
            script.push_back(reg_step(0xE0 + slot, 0x4C + n % 4));
        }
        script.push_back(reg_step(0x08, 0x78 | n));
    }
    script.push_back(run_step(400));
    return script;
}

void FmChipTest::play_keyed_channels() {
    for (const ScriptStep& step : keyed_channels_script()) {
        if (step.kind == ScriptStep::write) write_reg(chip.get(), step.reg, step.value);
        else generate(static_cast<int>(step.count));
    }
}

void FmChipTest::keyed_channels_then_let_go(int n) {
    play_keyed_channels();
    for (int op = 0; op < 4; ++op) write_reg(chip.get(), static_cast<uint8_t>(0xE0 + n + 8 * op), 0x0F);
    write_reg(chip.get(), 0x08, static_cast<uint8_t>(n));
}

// One channel's notes written in bursts a few samples apart while the
// others play on: keys struck and let go inside blocks, levels and pitches
// changed between samples; channels let go whose release crosses the quiet
// level in a block where another channel's write prepares every channel;
// timer writes (a timer B start counts the samples before it) and timer
// expiries among them; a write to the LFO between the bursts.
TEST_F(FmChipTest, WaitingWritesAsWritesBetweenSamples) {
    std::vector<ScriptStep> script = keyed_channels_script();
    for (int burst = 0; burst < 40; ++burst) {
        const int n = burst % 3 == 0 ? 2 : 4;
        if (burst % 6 == 0 && burst < 24) {
            // An odd channel let go at its fastest release: it passes the
            // quiet level some blocks later.
            const int odd = 1 + burst / 3;
            for (int op = 0; op < 4; ++op) script.push_back(reg_step(0xE0 + odd + 8 * op, 0x0F));
            script.push_back(reg_step(0x08, odd));
        }
        script.push_back(run_step(1 + burst % 3));
        script.push_back(reg_step(0x08, n));                        // key off
        script.push_back(run_step(2));
        script.push_back(reg_step(0x60 + n, 0x10 + burst % 8));     // a level
        script.push_back(run_step(3));
        script.push_back(reg_step(0x28 + n, 0x30 + burst));         // a pitch
        script.push_back(reg_step(0x30 + n, burst * 4));
        script.push_back(run_step(2));
        script.push_back(reg_step(0x08, 0x78 | n));                 // key on
        if (burst % 5 == 0) {
            script.push_back(reg_step(0x12, 0xF0 + burst % 16));
            script.push_back(run_step(1 + burst % 7));
            script.push_back(reg_step(0x14, burst % 2 ? 0x2A : 0x1F));
            script.push_back({ScriptStep::expire, 0, static_cast<uint8_t>(burst % 2), 0});
        }
        if (burst == 20) script.push_back(reg_step(0x18, 0x80));
        script.push_back(run_step(burst % 4 == 0 ? 150 : 9 + burst % 30));
        if (burst % 2 == 1) script.push_back({ScriptStep::clock, 0, 0, static_cast<uint32_t>(1 + burst % 5)});
    }
    // CSM: timer A's expiry keys every operator and makes the waiting
    // samples first.
    script.push_back(reg_step(0x10, 0xFF));
    script.push_back(reg_step(0x14, 0x85));
    script.push_back(run_step(40));
    script.push_back(reg_step(0x60 + 3, 0x20));
    script.push_back(run_step(30));
    script.push_back({ScriptStep::expire, 0, fm_timer_a, 0});
    script.push_back(run_step(200));
    expect_waiting_writes_match(*chip, script);
}

// A released channel passes the quiet level inside a block, before another
// channel's write prepares every channel: from there it is not heard.
TEST_F(FmChipTest, WaitingWritesLetAReleasedChannelFallSilentAtAnotherChannelsWrite) {
    keyed_channels_then_let_go(1);
    // Its least attenuated operator 16 below the quiet level (0x380): rate
    // 63 adds 8 at every envelope clock, every third sample.
    auto least = [this] {
        uint32_t a = 0x3FF;
        for (int slot : {m1(1), m2(1), c1(1), c2(1)}) a = std::min<uint32_t>(a, chip->operators[slot].attenuation);
        return a;
    };
    while (least() < 0x370) generate(1);
    ASSERT_LT(least(), 0x380u);
    ASSERT_EQ(chip->active_mask & 0x02, 0x02u);
    // (The first write, of a value the register holds, prepares the channels
    // at the block's start.)
    expect_waiting_writes_match(*chip, {reg_step(0x62, 0x1C), run_step(12), reg_step(0x60, 0x22), run_step(30)});
}

// Damaged states whose first preparation comes inside a block, at another
// channel's write: a silent channel's operator with envelope state 7, which
// its first envelope clock takes as a release (the channel is heard at a
// preparation before that clock, not at one after); an operator's cached
// total level that is not its register's (the first preparation after a
// load prepares every channel from its registers).
TEST_F(FmChipTest, WaitingWritesTakeDamagedStatesAsTheClockDoes) {
    keyed_channels_then_let_go(5);
    generate(600);
    write_reg(chip.get(), 0x62, 0x1C);   // a preparation finds channel 5 silent
    generate(1);
    ASSERT_EQ(chip->active_mask & 0x20, 0u);
    {
        SCOPED_TRACE("envelope state 7, prepared at the block's start");
        FmChip damaged = *chip;
        damaged.operators[m1(5)].env_state = 7;
        // (The first write, of a value the register holds, prepares the
        // channels at the block's start.)
        expect_waiting_writes_match(damaged, {reg_step(0x62, 0x1C), run_step(12), reg_step(0x60, 0x22), run_step(30)});
    }
    {
        SCOPED_TRACE("a cached total level, first prepared inside the block");
        FmChip damaged = *chip;
        damaged.operators[c2(3)].total_level = 0;
        expect_waiting_writes_match(damaged, {run_step(12), reg_step(0x60, 0x22), run_step(30)});
    }
}

// Feedback histories of a damaged state at the ends of their 16 bits (a
// chip's own outputs stay within +-8148), every channel at the most
// feedback: the first samples of a block, and of a written channel's piece,
// take them as the clock does.
TEST_F(FmChipTest, ExtremeFeedbackHistoriesAsTheClockTakesThem) {
    play_keyed_channels();
    for (int n = 0; n < 8; ++n) write_reg(chip.get(), static_cast<uint8_t>(0x20 + n), static_cast<uint8_t>(0xF8 | n));
    generate(1);
    static const int16_t ends[3][3] = {{32767, 32767, 32767}, {-32768, -32768, -32768}, {32767, -32768, 32767}};
    for (const auto& history : ends) {
        FmChip damaged = *chip;
        for (FmChannel& channel : damaged.channels) {
            channel.feedback[0] = history[0];
            channel.feedback[1] = history[1];
            channel.feedback_in = history[2];
        }
        expect_runs_match(damaged, {run_step(40), run_step(3)});
        expect_waiting_writes_match(damaged, {run_step(5), reg_step(0x60 + 2, 0x10), run_step(60)});
        for (FmChannel& channel : damaged.channels) channel.feedback_in = history[0];
        expect_waiting_writes_match(damaged, {reg_step(0x28 + 4, 0x33), run_step(2), reg_step(0x08, 0x7C), run_step(40)});
    }
}

// Random scripts of short runs, so that most writes fall inside blocks, from
// a reset chip, from keyed channels and from damaged state bytes.
TEST_F(FmChipTest, WaitingWritesAsWritesBetweenSamplesInRandomScripts) {
    uint64_t seed = 0x5EED1E5;
    auto next = [&seed]() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(seed >> 33);
    };
    const uint32_t runs[] = {1, 2, 3, 4, 6, 10, 40, 200};
    for (int script_number = 0; script_number < 48; ++script_number) {
        SCOPED_TRACE(script_number);
        SetUp();
        std::vector<ScriptStep> script;
        if (script_number % 3 != 0) script = keyed_channels_script();
        if (script_number % 6 == 5) {
            auto* bytes = reinterpret_cast<uint8_t*>(chip.get());
            for (size_t i = 0; i < offsetof(FmChip, channels); ++i) bytes[i] = static_cast<uint8_t>(next());
        }
        const std::vector<ScriptStep> steps =
            random_script(next, 250, {40, 60, 64, 67}, [&next, &runs] { return 1 + next() % runs[next() % 8]; });
        script.insert(script.end(), steps.begin(), steps.end());
        expect_waiting_writes_match(*chip, script);
    }
}

// ---------------------------------------------------------------------------
// The block path's plain and vector forms of the operator outputs


// The script on two chips, both in blocks, one with the plain form and one
// with the vector form.
void expect_forms_match(const FmChip& start, const std::vector<ScriptStep>& script) {
    expect_chips_match(
        start, script,
        [](FmChip* chip, int32_t* out, uint32_t count) {
            FormChoice form(false);
            fm_generate_block(chip, out, count);
        },
        [](FmChip* chip, int32_t* out, uint32_t count) {
            FormChoice form(true);
            fm_generate_block(chip, out, count);
        });
}

// Block lengths around the vector form's 32 lanes and the block's end.
const uint32_t form_runs[] = {16, 17, 31, 32, 33, 63, 64, 65, 96, 127, 128, 129, 200, 1000};

TEST_F(FmChipTest, VectorFormIsChosenWhereItRuns) {
    EXPECT_EQ(fm_use_vector_form(true), fm_vector_form_available());
    EXPECT_FALSE(fm_use_vector_form(false));
    fm_use_vector_form(true);
}

// Every algorithm with feedback from none to the most, each output bit
// alone and both and neither; total levels at 0, at the envelope's limit
// and just below it; AM enable bits with the LFO's AM and PM on and off;
// keys let go and struck again between runs; the noise on channel 7.
TEST_F(FmChipTest, VectorFormAsPlainOverAlgorithmsFeedbackLfoNoiseAndKeys) {
    if (!fm_vector_form_available()) GTEST_SKIP() << "no vector form on this processor";
    static const uint8_t outputs[8] = {0xC0, 0x40, 0xC0, 0x80, 0xC0, 0xC0, 0x40, 0xC0};
    static const uint8_t levels[4] = {0x00, 0x7F, 0x67, 0x68};   // 0x68 x 8 is the limit 832
    std::vector<ScriptStep> script;
    for (int n = 0; n < 8; ++n) {
        const int feedback = (n * 3) % 8;
        script.push_back(reg_step(0x20 + n, outputs[n] | feedback << 3 | n));
        script.push_back(reg_step(0x28 + n, 0x18 + n * 13));
        script.push_back(reg_step(0x30 + n, n * 37));
        script.push_back(reg_step(0x38 + n, (7 - n) << 4 | (n % 4)));
        for (int op = 0; op < 4; ++op) {
            const int slot = n + 8 * op;
            script.push_back(reg_step(0x40 + slot, (n + op) % 8 << 4 | (op * 3 + n) % 16));
            script.push_back(reg_step(0x60 + slot, (n + op) % 3 == 0 ? levels[(n + op) % 4] : 0x08 * op + n));
            script.push_back(reg_step(0x80 + slot, op << 6 | (n % 2 ? 0x1F : 0x10 + n)));
            script.push_back(reg_step(0xA0 + slot, ((n + op) % 2) << 7 | (0x06 + op)));
            script.push_back(reg_step(0xC0 + slot, op << 6 | (n % 4)));
            script.push_back(reg_step(0xE0 + slot, (1 + op * 3) << 4 | (4 + n % 8)));
        }
        script.push_back(reg_step(0x08, 0x78 | n));
    }
    for (uint32_t count : form_runs) script.push_back(run_step(count));
    // The LFO moving levels and pitches, each waveform.
    for (int wave = 0; wave < 4; ++wave) {
        script.push_back(reg_step(0x1B, wave));
        script.push_back(reg_step(0x18, 0xC0 + wave * 8));
        script.push_back(reg_step(0x19, 0x7F));
        script.push_back(reg_step(0x19, 0x80 | 0x40));
        for (uint32_t count : {33u, 128u, 95u}) script.push_back(run_step(count));
    }
    // Keys let go and struck again, some operators only.
    for (int n = 0; n < 8; ++n) {
        script.push_back(reg_step(0x08, n));
        script.push_back(run_step(form_runs[n]));
        script.push_back(reg_step(0x08, (n % 2 ? 0x48 : 0x30) | n));
        script.push_back(run_step(form_runs[13 - n]));
    }
    // A channel with neither output bit, then both again.
    script.push_back(reg_step(0x22, 0x00 | 6 << 3 | 2));
    script.push_back(run_step(77));
    script.push_back(reg_step(0x22, 0xC0 | 6 << 3 | 2));
    // Total levels moved to the edges while playing.
    for (int slot = 0; slot < 32; slot += 3) {
        script.push_back(reg_step(0x60 + slot, levels[slot % 4]));
        script.push_back(run_step(form_runs[slot % 14]));
    }
    // The noise on channel 7, then the LFO's AM and PM off.
    script.push_back(reg_step(0x0F, 0x8C));
    for (uint32_t count : {64u, 65u, 300u}) script.push_back(run_step(count));
    script.push_back(reg_step(0x0F, 0x00));
    script.push_back(reg_step(0x19, 0x00));
    script.push_back(reg_step(0x19, 0x80));
    for (uint32_t count : form_runs) script.push_back(run_step(count));
    script.push_back({ScriptStep::clock, 0, 0, 100});
    // Everything let go, to silence.
    for (int n = 0; n < 8; ++n) script.push_back(reg_step(0x08, n));
    script.push_back(run_step(6000));
    expect_forms_match(*chip, script);
}

// Scripts of random writes, keys, expiries and runs, from a reset chip and
// from damaged state bytes.
TEST_F(FmChipTest, VectorFormAsPlainInRandomScripts) {
    if (!fm_vector_form_available()) GTEST_SKIP() << "no vector form on this processor";
    uint64_t seed = 0x9E3779B9;
    auto next = [&seed]() {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(seed >> 33);
    };
    for (int script_number = 0; script_number < 40; ++script_number) {
        SCOPED_TRACE(script_number);
        SetUp();
        if (script_number % 5 == 4) {
            auto* bytes = reinterpret_cast<uint8_t*>(chip.get());
            for (size_t i = 0; i < offsetof(FmChip, channels); ++i) bytes[i] = static_cast<uint8_t>(next());
        }
        const std::vector<ScriptStep> script =
            random_script(next, 120, {45, 62, 70, 72}, [&next] { return form_runs[next() % 14] + next() % 3; });
        expect_forms_match(*chip, script);
    }
}

// ---------------------------------------------------------------------------
// State

TEST_F(FmChipTest, SavedBytesGiveTheSameSamples) {
    write_reg(chip.get(), 0x18, 0xC8);
    write_reg(chip.get(), 0x19, 0x40);
    write_reg(chip.get(), 0x19, 0x90);
    write_reg(chip.get(), 0x0F, 0x8A);
    for (int n = 0; n < 8; ++n) {
        write_reg(chip.get(), static_cast<uint8_t>(0x20 + n), static_cast<uint8_t>(0xC0 | (n << 3 & 0x38) | n));
        write_reg(chip.get(), static_cast<uint8_t>(0x28 + n), static_cast<uint8_t>(0x30 + n * 9));
        write_reg(chip.get(), static_cast<uint8_t>(0x38 + n), 0x73);
        patch_channel(n, static_cast<uint8_t>(0x11 * n + 1), static_cast<uint8_t>(n * 3), 0x9C, 0x85, 0x03, 0x37);
        write_reg(chip.get(), 0x08, static_cast<uint8_t>(0x78 | n));
    }
    generate(777);
    // Saved with a write the chip has not yet prepared from: channel 0's
    // operators still hold the values of its old key code.
    write_reg(chip.get(), 0x28, 0x4A);

    std::vector<uint8_t> saved(sizeof(FmChip));
    std::memcpy(saved.data(), chip.get(), sizeof(FmChip));
    std::vector<int32_t> first;
    for (int i = 0; i < 3000; ++i) {
        int32_t out[2];
        fm_generate(chip.get(), out);
        first.push_back(out[0]);
        first.push_back(out[1]);
    }
    int nonzero = 0;
    for (int32_t v : first) nonzero += v != 0;
    EXPECT_GT(nonzero, 1000);

    // Loaded back over the chip that played on with the new key code: what
    // it kept of its last preparation does not stand for the loaded bytes.
    std::memcpy(chip.get(), saved.data(), sizeof(FmChip));
    FmHostSide own = make_host_side(&host);
    fm_restore_references(chip.get(), &own);
    for (size_t i = 0; i < first.size(); i += 2) {
        int32_t out[2];
        fm_generate(chip.get(), out);
        ASSERT_EQ(out[0], first[i]) << "over the chip itself, sample " << i / 2;
        ASSERT_EQ(out[1], first[i + 1]) << "over the chip itself, sample " << i / 2;
    }

    // Load into a chip with other references: they are put back.
    FakeHost other;
    auto loaded = std::make_unique<FmChip>();
    std::memcpy(loaded.get(), saved.data(), sizeof(FmChip));
    FmHostSide side = make_host_side(&other);
    fm_restore_references(loaded.get(), &side);
    EXPECT_EQ(loaded->channels[2].ops[1], &loaded->operators[c1(2)]);
    EXPECT_EQ(loaded->host.user, &other);
    for (size_t i = 0; i < first.size(); i += 2) {
        int32_t out[2];
        fm_generate(loaded.get(), out);
        ASSERT_EQ(out[0], first[i]) << i;
        ASSERT_EQ(out[1], first[i + 1]) << i;
    }
}

// A damaged state can hold any bytes: the chip still reads no table out of
// range and its outputs stay in range.
TEST_F(FmChipTest, ArbitraryStateBytesStayInBounds) {
    uint32_t seed = 12345;
    for (int round = 0; round < 20; ++round) {
        auto* bytes = reinterpret_cast<uint8_t*>(chip.get());
        for (size_t i = 0; i < sizeof(FmChip); ++i) {
            seed = seed * 1103515245u + 12345u;
            bytes[i] = static_cast<uint8_t>(seed >> 16);
        }
        FmHostSide side = make_host_side(&host);
        fm_restore_references(chip.get(), &side);
        for (int i = 0; i < 300; ++i) {
            int32_t out[2];
            fm_generate(chip.get(), out);
            ASSERT_GE(out[0], -32768);
            ASSERT_LE(out[0], 32767);
            ASSERT_GE(out[1], -32768);
            ASSERT_LE(out[1], 32767);
            if (i == 100) {
                fm_timer_expired(chip.get(), fm_timer_a);
                fm_timer_expired(chip.get(), fm_timer_b);
                write_reg(chip.get(), 0x14, static_cast<uint8_t>(seed));
            }
        }
    }
}


}  // namespace
