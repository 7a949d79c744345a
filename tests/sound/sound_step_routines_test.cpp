// The step routines of the FM effects, the channel-7 noise effects, the
// sample-chip effects and the drum-kit notes on
// the sound bench: whole chains turn by turn (when the channel is freed, the
// pitches, key-ons and noise frequencies sent), the counts of 0, a replaced
// sound's work bytes, addresses that share one routine, the T-states the
// steps charge, and the table that finds every step by its exact address.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "sound/sound_program.h"
#include "tests/kit/sound_bench.h"

namespace {

namespace sc = sound_channel;
namespace sa = sound_address;

struct SoundStepRoutinesTest : ::testing::Test {
    void SetUp() override
    {
        sound_bench_reset();
        // Key code i for note code i: a sent pitch word reads back whole but
        // for its octave's folding (bits 8-12 mod 24) and bits 13-15.
        sound_bench_plain_fm_tables();
    }
    void TearDown() override { sound_write_watch = nullptr; }

    void start() { sound_bench_start_set_up(); }
};

// What a pitch word turns into on the FM chip: key code and fraction.
uint16_t sent_form(uint16_t pitch)
{
    uint8_t half_step = static_cast<uint8_t>(((pitch >> 8) & 0x1F) % 24);
    uint8_t key_code = static_cast<uint8_t>(4 * half_step + ((pitch >> 6) & 3));
    return static_cast<uint16_t>(key_code << 8 | static_cast<uint8_t>(pitch << 2));
}

void set_work(int k, const std::vector<std::pair<int, uint8_t>>& bytes)
{
    for (const auto& [index, value] : bytes) set_channel_field(k, static_cast<uint8_t>(index), value);
}

// One turn of channel k: the routine of its step address, as the dispatcher
// calls it. False when the channel holds an address with no routine.
bool run_turn(int k)
{
    SoundStepRoutine routine = sound_step_routine(channel_field_word(k, sc::step));
    if (!routine) return false;
    routine(channel_record(k));
    return true;
}

struct TurnWrites {
    std::vector<uint16_t> pitches;   // sent forms, in order
    bool key_on = false;
    bool key_off = false;
    std::vector<uint8_t> noise;      // noise frequencies
};

TurnWrites turn_writes(int k)
{
    TurnWrites out;
    uint8_t fraction = 0;
    for (const FmRegisterWrite& w : fm_register_writes()) {
        if (w.reg == 0x30 + k) fraction = w.value;
        if (w.reg == 0x28 + k) out.pitches.push_back(static_cast<uint16_t>(w.value << 8 | fraction));
        if (w.reg == 0x08 && (w.value & 7) == k) (w.value & 0x78 ? out.key_on : out.key_off) = true;
        if (w.reg == 0x0F && (w.value & 0x80)) out.noise.push_back(static_cast<uint8_t>(w.value & 0x7F));
    }
    return out;
}

struct ChainRun {
    int freed_turn = 0;                      // 0: still playing after the bound
    std::map<int, TurnWrites> turns;         // only turns that sent something
    std::vector<int> key_on_turns;
    std::set<uint16_t> steps;                // every step address the channel held
    uint16_t unknown_step = 0;               // a stored address with no routine
};

// Starts `first` on channel k as an effect of code 1, priority 1, and runs
// its turns until the channel is free or `bound` turns have run. `each`
// runs after every turn.
template <typename Each>
ChainRun run_chain(int k, uint16_t first, int bound, Each each)
{
    ChainRun run;
    set_channel_field(k, sc::owner, 1);
    set_channel_field(k, sc::priority, 1);
    set_channel_field_word(k, sc::step, first);
    for (int t = 1; t <= bound; ++t) {
        run.steps.insert(channel_field_word(k, sc::step));
        clear_sound_writes();
        if (!run_turn(k)) {
            run.unknown_step = channel_field_word(k, sc::step);
            return run;
        }
        TurnWrites writes = turn_writes(k);
        if (writes.key_on) run.key_on_turns.push_back(t);
        if (!writes.pitches.empty() || writes.key_on || writes.key_off || !writes.noise.empty()) run.turns[t] = writes;
        each(t);
        if (channel_field(k, sc::owner) == 0 && channel_field_word(k, sc::step) == sound_step::idle) {
            run.freed_turn = t;
            return run;
        }
    }
    return run;
}
ChainRun run_chain(int k, uint16_t first, int bound)
{
    return run_chain(k, first, bound, [](int) {});
}

// ---- The chains ----

struct PitchCheck {
    int turn;
    std::vector<uint16_t> pitches;   // pitch words sent in that turn, in order
};
struct NoiseCheck {
    int turn;
    std::vector<uint8_t> frequencies;
};
struct WordCheck {
    int turn;
    int index;                       // wN after the turn
    uint16_t value;
};

struct ChainCase {
    const char* name;
    int channel;
    uint16_t first;
    std::vector<std::pair<int, uint8_t>> inherited;   // work bytes the channel holds
    int freed_turn;
    std::vector<PitchCheck> pitches;
    std::vector<int> key_on_turns;                    // all of them; empty: none checked
    std::vector<NoiseCheck> noise;
    std::vector<WordCheck> words;
};

// The values are worked out from the chains' rows by hand.
const std::vector<ChainCase> chain_cases = {
    // 42 rounds of 32 turns on 1108 (up 8 a turn, down 208 at each round's
    // end: 48 a round), then key off and on and 42 rounds on 1131.
    {"10E5", 0, 0x10E5, {}, 1 + 42 * 32 + 42 * 32,
     {{1, {0x0600}}, {2, {0x0608}}, {33, {0x0700, 0x0630}}, {1345, {0x0EB0, 0x0DE0}}, {1346, {0x0DD8}},
      {2689, {0x0530, 0x0600}}},
     {1, 1345}, {}, {}},
    // The same 48 turns later.
    {"10D7", 0, 0x10D7, {}, 48 + 1 + 42 * 32 + 42 * 32, {{1, {}}, {49, {0x0600}}, {2737, {0x0530, 0x0600}}},
     {49, 1393}, {}, {}},
    // Eight notes of 32 turns rising by 320, then 256 turns of silence.
    {"1E73", 3, 0x1E73, {}, 1 + 8 * 32 + 256,
     {{1, {0x0B00}}, {33, {0x0C40}}, {225, {0x13C0}}, {257, {}}},
     {1, 33, 65, 97, 129, 161, 193, 225}, {}, {}},
    // 48 turns down by 72 (to 0680), then three rounds on 2118 of 64 turns
    // up by 32 with a drop of 1536 after each (not sent until the next turn).
    {"20E4", 1, 0x20E4, {}, 1 + 48 + 3 * 64,
     {{1, {0x1400}}, {49, {0x0680}}, {50, {0x06A0}}, {113, {0x0E80}}, {114, {0x08A0}}, {241, {0x1280}}},
     {1}, {}, {{241, 2, 0x0C80}}},
    // A list pitch every 24 turns from turn 2; the 0xFFxx mark at turn 74;
    // then 256 turns.
    {"12FF", 2, 0x12FF, {}, 2 + 3 * 24 + 256,
     {{2, {0x0900}}, {26, {0x0A00}}, {50, {0x0B00}}, {74, {}}},
     {2, 26, 50}, {}, {}},
    {"12F1", 2, 0x12F1, {}, 12 + 2 + 3 * 24 + 256, {{14, {0x0900}}, {86, {}}}, {14, 38, 62}, {}, {}},
    // A trill: 0100 more is sent while b0 & 0x02 (b0 is the low byte of
    // the 512-turn count); the stored word goes down by 8 all the same.
    {"159F", 4, 0x159F, {}, 1 + 512,
     {{1, {0x1700}}, {2, {0x16F8}}, {3, {0x17F0}}, {4, {0x17E8}}, {5, {0x16E0}}},
     {1}, {}, {{3, 2, 0x16F0}}},
    // The glide: b2:b1:b0 from 070000 up 480 a turn for 256 turns; b1
    // carries into b2 at turn 138; 320 turns held, 192 turns down by 6.
    {"1698", 5, 0x1698, {}, 1 + 256 + 320 + 192,
     {{2, {0x0701}}, {3, {0x0903}}, {137, {0x09FF}}, {138, {0x0800}}},
     {1}, {}, {{138, 1, 0x0800}, {138, 0, 0x00E0}, {257, 1, 0x08E0}}},
    // Inherited b0 = 0: 256 turns before the first noise step; b1 goes up
    // by 1 every 16 turns and the sound ends when it becomes 32.
    {"27C0", 7, 0x27C0, {{0, 0}, {1, 28}, {2, 0x00}, {3, 0x10}}, 256 + 3 * 16,
     {{1, {0x1004}}, {2, {0x1008}}}, {}, {{255, {}}, {256, {29}}, {272, {30}}, {288, {31}}, {304, {}}}, {}},
    // An inherited b1 above 31 counts on through the wrap.
    {"27C0 wraps", 7, 0x27C0, {{0, 1}, {1, 40}}, 1 + 247 * 16, {}, {},
     {{1, {41}}, {17, {42}}, {3937, {31}}}, {}},
    // 2829 ends when b1 reaches 0.
    {"2829", 7, 0x2829, {{0, 5}, {1, 3}}, 5 + 2 * 16, {}, {}, {{5, {2}}, {21, {1}}, {37, {}}}, {}},
    // A 16-bit count of 0 lasts 65536 turns.
    {"2873", 7, 0x2873, {{0, 0}, {1, 0}}, 65536, {}, {}, {}, {}},
    {"28BC", 7, 0x28BC, {{0, 3}, {1, 0}}, 3 + 512, {}, {}, {}, {}},
};

TEST_F(SoundStepRoutinesTest, ChainsFreeTheirChannelOnTheirTurnWithTheirPitches)
{
    // The pitch list of 12FF.
    sound_place(0, 0x12E1, {0x00, 0x09, 0x00, 0x0A, 0x00, 0x0B, 0x00, 0xFF});
    for (const ChainCase& c : chain_cases) {
        SCOPED_TRACE(c.name);
        start();
        set_work(c.channel, c.inherited);
        std::map<int, std::map<int, uint16_t>> words;
        ChainRun run = run_chain(c.channel, c.first, 70000, [&](int t) {
            for (const WordCheck& check : c.words)
                if (check.turn == t)
                    words[t][check.index] = channel_field_word(c.channel, static_cast<uint8_t>(check.index));
        });
        EXPECT_EQ(run.unknown_step, 0);
        EXPECT_EQ(run.freed_turn, c.freed_turn);
        for (const PitchCheck& check : c.pitches) {
            std::vector<uint16_t> expected;
            for (uint16_t p : check.pitches) expected.push_back(sent_form(p));
            auto found = run.turns.find(check.turn);
            std::vector<uint16_t> sent = found == run.turns.end() ? std::vector<uint16_t>{} : found->second.pitches;
            EXPECT_EQ(sent, expected) << "turn " << check.turn;
        }
        if (!c.key_on_turns.empty()) {
            EXPECT_EQ(run.key_on_turns, c.key_on_turns);
        }
        for (const NoiseCheck& check : c.noise) {
            auto found = run.turns.find(check.turn);
            std::vector<uint8_t> sent = found == run.turns.end() ? std::vector<uint8_t>{} : found->second.noise;
            EXPECT_EQ(sent, check.frequencies) << "turn " << check.turn;
        }
        for (const WordCheck& check : c.words)
            EXPECT_EQ(words[check.turn][check.index], check.value) << "turn " << check.turn << " w" << check.index;
    }
}

// ---- The table ----

// The first steps of the FM effect chains and of the channel-7 chains.
const uint16_t first_steps[] = {
    0x10D7, 0x10E5, 0x1176, 0x1184, 0x11EF, 0x1208, 0x127E, 0x12F1, 0x12FF, 0x136A, 0x1378, 0x1405,
    0x14A5, 0x1522, 0x159F, 0x1610, 0x1698, 0x1787, 0x184C, 0x18D8, 0x18EB, 0x1956, 0x19B2, 0x1A28,
    0x1A8F, 0x1B01, 0x1BA1, 0x1C29, 0x1C85, 0x1CE9, 0x1D5B, 0x1DA5, 0x1E0C, 0x1E73, 0x1EE7, 0x1F69,
    0x1FF7, 0x206B, 0x20E4, 0x2165, 0x2173, 0x2200, 0x22A1, 0x2350, 0x23FF, 0x2475, 0x2483, 0x2491,
    0x2501, 0x2571, 0x25DA, 0x2651, 0x26AD, 0x2717, 0x27C0, 0x2829, 0x2873, 0x28BC,
};

TEST_F(SoundStepRoutinesTest, EveryChainEndsThroughStepsTheTableKnowsAndReachesThemAll)
{
    sound_place(0, 0x12E1, {0x00, 0x09, 0xFF, 0xFF});
    std::set<uint16_t> reached;
    for (uint16_t first : first_steps) {
        SCOPED_TRACE(testing::Message() << std::hex << first);
        start();
        // The channel-7 chains run on what the last sound left: short counts.
        set_work(7, {{0, 3}, {1, 30}, {2, 0}, {3, 0x10}});
        ChainRun run = run_chain(7, first, 20000);
        EXPECT_EQ(run.unknown_step, 0);
        EXPECT_GT(run.freed_turn, 0);
        reached.insert(run.steps.begin(), run.steps.end());
    }
    std::set<uint16_t> fm_effect_steps;
    int effects = 0;
    int noise = 0;
    for (size_t i = 0; i < sound_step_table_size; ++i) {
        uint16_t a = sound_step_table[i].address;
        if (i > 0) {
            EXPECT_LT(sound_step_table[i - 1].address, a);
        }
        if (a >= 0x10D7 && a <= 0x273E) ++effects;
        if (a >= 0x27C0 && a <= 0x28D2) ++noise;
        if (a >= 0x10D7 && a <= 0x28D2) fm_effect_steps.insert(a);
    }
    EXPECT_EQ(effects, 139);
    EXPECT_EQ(noise, 5);
    EXPECT_EQ(reached, fm_effect_steps);
    // The lookup is by the exact address: its neighbours have nothing.
    EXPECT_NE(sound_step_routine(0x1108), nullptr);
    EXPECT_EQ(sound_step_routine(0x1107), nullptr);
    EXPECT_EQ(sound_step_routine(0x1109), nullptr);
    EXPECT_EQ(sound_step_routine(0x0C39), sound_idle_step);
}

// ---- Edge cases of the family ----

TEST_F(SoundStepRoutinesTest, AddressesOfOneRoutineBehaveAlikeAndStayAsWritten)
{
    // wait w0; end at four addresses.
    const uint16_t twins[] = {0x1CBD, 0x1D79, 0x2873, 0x28D2};
    std::vector<uint64_t> first_cycles;
    for (uint16_t a : twins) {
        SCOPED_TRACE(testing::Message() << std::hex << a);
        start();
        set_work(6, {{0, 3}, {1, 0}});
        std::vector<uint16_t> held;
        uint64_t before = sound_cycle;
        ChainRun run = run_chain(6, a, 10, [&](int t) {
            if (t == 1) first_cycles.push_back(sound_cycle - before);
            held.push_back(channel_field_word(6, sc::step));
        });
        EXPECT_EQ(run.freed_turn, 3);
        EXPECT_EQ(held, (std::vector<uint16_t>{a, a, sound_step::idle}));
    }
    for (uint64_t c : first_cycles) EXPECT_EQ(c, first_cycles[0]);
    EXPECT_EQ(sound_step_routine(0x1D79), sound_step_routine(0x1CBD));
}

TEST_F(SoundStepRoutinesTest, AReplacedSoundLeavesItsWorkBytesToTheNextFirstStep)
{
    // Effect 0x01 (10E5) plays on FM channel 7, the last of equal
    // priorities; effect 0x3C (2829, channel 7 only) replaces it and runs on
    // the b0 and b1 that 10E5 left (1108 steps once more in the pass whose
    // window takes the request).
    sound_bench_effect(0x01, 0x10E5, 0x01);
    sound_bench_effect(0x3C, 0x2829, 0x10);
    start();
    sound_bench_request(0x01, 0);
    run_driver_ticks(1);   // taken in the window
    run_driver_ticks(5);   // 10E5, then four turns of 1108
    ASSERT_EQ(channel_field_word(7, sc::step), 0x1108);
    EXPECT_EQ(channel_field(7, 0), 42);
    EXPECT_EQ(channel_field(7, 1), 28);
    sound_bench_request(0x3C, 0);
    run_driver_ticks(1);
    ASSERT_EQ(channel_field(7, sc::owner), 0x3C);
    ASSERT_EQ(channel_field_word(7, sc::step), 0x2829);
    EXPECT_EQ(channel_field(7, 0), 42);
    EXPECT_EQ(channel_field(7, 1), 27);
    // 2829 waits out b0 = 42 and then sends b1 − 1 = 26.
    clear_sound_writes();
    run_driver_ticks(41);
    for (const FmRegisterWrite& w : fm_register_writes()) EXPECT_NE(w.reg, 0x0F);
    EXPECT_EQ(channel_field(7, 0), 1);
    run_driver_ticks(1);
    std::vector<uint8_t> noise;
    for (const FmRegisterWrite& w : fm_register_writes())
        if (w.reg == 0x0F) noise.push_back(w.value);
    EXPECT_EQ(noise, (std::vector<uint8_t>{0x80 | 26}));
}

// ---- Charges ----

// The T-states of one turn on sample-chip channel 8, whose operations
// charge fixed amounts: pitch 36 + 72, key on of a keyed voice 36 + 37 + 6,
// key off of a keyed voice 36 + 37 + 55, the end 17, key off, 17, fast
// release 36 + 29, 48, 38, 10 (323), the noise on a channel other than 7
// 42 + 6, sound_set_step 38 + 10.
struct StepChargeCase {
    const char* name;
    uint16_t step;
    std::vector<std::pair<int, uint8_t>> work;
    uint64_t cycles;
};

constexpr uint64_t pcm_pitch = 36 + 72;
constexpr uint64_t keyed_key_on = 36 + 37 + 6;
constexpr uint64_t keyed_key_off = 36 + 37 + 55;
constexpr uint64_t pcm_end = 17 + keyed_key_off + 17 + 36 + 29 + 48 + 38 + 10;
constexpr uint64_t set_step = 38 + 10;

const std::vector<StepChargeCase> charge_cases = {
    // delay: bK = N; next A: 39.
    {"10D7 delay", 0x10D7, {}, 19 + 20 + set_step},
    // wait: wait bK; end: 28, then +6 or 10.
    {"1EC7 waits", 0x1EC7, {{0, 5}}, 28 + 6},
    {"1EC7 ends", 0x1EC7, {{0, 1}}, 28 + 10 + pcm_end},
    {"1CBD waits", 0x1CBD, {{0, 5}, {1, 0}}, 95 + 6},
    // slide through a common part: do [A] (17; w2 +8 and pitch 114; b1 −1
    // 23; 10), then the reached test 5, +6 as the turn ends.
    {"1108 slides", 0x1108, {{1, 5}}, 17 + 114 + pcm_pitch + 23 + 10 + 5 + 6},
    // slide: w2 −1; pitch w2 114; wait w0 95 +6.
    {"12A2 slides", 0x12A2, {{0, 5}, {1, 0}}, 114 + pcm_pitch + 95 + 6},
    // trill: the bit test 26 + 7, then the add 21 or the jump over it +5.
    {"15C3 trill set", 0x15C3, {{0, 0x02}, {1, 1}}, 114 + 33 + 21 + pcm_pitch + 95 + 6},
    {"15C3 trill clear", 0x15C3, {{0, 0x01}, {1, 1}}, 114 + 33 + 5 + pcm_pitch + 95 + 6},
    // glide: 109 with no carry into b2, 127 with; pitch w1 55; the trill;
    // wait w3 ends: w3 = 0140 48; next 20.
    {"16BF glide", 0x16BF, {{0, 0x40}, {1, 0x07}, {2, 0x07}, {3, 0x01}, {4, 0x00}},
     109 + 55 + 33 + 21 + pcm_pitch + 95 + 48 + 20 + set_step},
    {"16BF glide carries", 0x16BF, {{0, 0x40}, {1, 0xFF}, {2, 0x07}, {3, 0x01}, {4, 0x00}},
     127 + 55 + 33 + 21 + pcm_pitch + 95 + 48 + 20 + set_step},
    // start: voice 27 and its load (measured apart); w2 = 1500 48; pitch
    // 1500 27; key on 17; w0 = 0A18 (two counts) 38; next 20.
    {"1DA5 start", 0x1DA5, {}, 27 + 48 + 27 + pcm_pitch + 17 + keyed_key_on + 38 + 20 + set_step},
    // volume, waiting: w2 +16 and pitch with its trill (b1 & 0x20 clear);
    // wait b1 28 +6.
    {"122F volume", 0x122F, {{1, 5}}, 114 + 33 + 5 + pcm_pitch + 28 + 6},
    // list at its end mark: wait b2 28; key off 17; b2 = 24 19; the read 97;
    // the mark test 26 + 7; b2 = 0 19; next 20.
    {"1318 list", 0x1318, {{0, 0xE1}, {1, 0x12}, {2, 1}}, 28 + 17 + keyed_key_off + 19 + 97 + 33 + 19 + 20 + set_step},
    // noise: wait b0 28; b0 = 16 19; b1 −1 30 +5; noise from b1 36.
    {"2829 noise", 0x2829, {{0, 1}, {1, 5}}, 28 + 19 + 30 + 5 + 36 + 42 + 6},
    // counts: bK −1 at 0 with its test 30; end.
    {"1975 ends", 0x1975, {{0, 1}}, 30 + 10 + pcm_end},
};

TEST_F(SoundStepRoutinesTest, StepsChargeByTheRule)
{
    sound_place(0, 0x12E1, {0x00, 0xFF});
    sound_place(0, 0x1D8C, {0x00, 0x10, 0x04});
    for (const StepChargeCase& c : charge_cases) {
        SCOPED_TRACE(c.name);
        start();
        set_sound_variable(sa::pcm_keyed_voices, 0x03);
        uint64_t voice_cycles = 0;
        if (c.step == 0x1DA5) {
            // The voice load on channel 9, set up as channel 8.
            uint64_t before = sound_cycle;
            sound_load_voice(0x1D8C, channel_record(9));
            voice_cycles = sound_cycle - before;
        }
        set_work(8, c.work);
        set_channel_field(8, sc::owner, 1);
        set_channel_field_word(8, sc::step, c.step);
        uint64_t before = sound_cycle;
        ASSERT_TRUE(run_turn(8));
        EXPECT_EQ(sound_cycle - before, c.cycles + voice_cycles);
    }
}

// ---- The sample-chip effects and the drum-kit notes, run on an FM channel
// (whose voice never reads as stopped) so that only the counts decide ----

namespace sample_chains {

// Turns of `first` on FM channel 2 until the channel is freed or goes idle,
// or `bound` turns; `each` sees every turn.
template <typename Each>
int run_until_done(uint16_t first, int bound, Each each)
{
    const int k = 2;
    set_channel_field(k, sc::owner, 1);
    set_channel_field(k, sc::priority, 1);
    set_channel_field_word(k, sc::step, first);
    for (int t = 1; t <= bound; ++t) {
        clear_sound_writes();
        if (!run_turn(k)) return -1;
        each(t);
        if (channel_field_word(k, sc::step) == sound_step::idle) return t;
    }
    return 0;
}

}  // namespace sample_chains

TEST_F(SoundStepRoutinesTest, SampleChipChainsRunTheirCountsAsTheRowsSay)
{
    using sample_chains::run_until_done;
    struct EndCase {
        const char* name;
        uint16_t first;
        int done_turn;
        uint8_t owner_after;   // 0: ended; 1: idle with the music's code
    };
    // 3F9E: 96 turns of fade in (turns 2-97), 2560 held (98-2657), then from
    // volume 1 at turn 2658 one step in 8 to 127: 2658 + 126 × 8.
    // 404F: 64 steps every 4 turns (2-254), 4352 held, 4607 + 1008.
    // 4100: 1536 held (2-1537), 1538 + 1008.
    // 39C8: key off at turn 113, 256 more turns.
    // 49C5: 79 slid turns, idle at the 81st; 4A18: 255 waited turns.
    const EndCase cases[] = {
        {"3F9E", 0x3F9E, 3666, 0}, {"404F", 0x404F, 5615, 0}, {"4100", 0x4100, 2546, 0},
        {"39C8", 0x39C8, 1 + 112 + 256, 0}, {"3BF0", 0x3BF0, 1 + 64 + 256, 0},
        {"3449", 0x3449, 1, 0}, {"3F7A", 0x3F7A, 1, 0},
        {"49C5", 0x49C5, 81, 1}, {"4A18", 0x4A18, 256, 1}, {"4A51", 0x4A51, 129, 1},
        {"4AC3", 0x4AC3, 1 + 768, 1}, {"4C36", 0x4C36, 1, 1}, {"5B27", 0x5B27, 1, 1},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        int done = run_until_done(c.first, 10000, [](int) {});
        EXPECT_EQ(done, c.done_turn);
        EXPECT_EQ(channel_field(2, sc::owner), c.owner_after);
        EXPECT_EQ(channel_field_word(2, sc::step), sound_step::idle);
    }
}

TEST_F(SoundStepRoutinesTest, FadesPansAndSlidesMoveByTheirSteps)
{
    using sample_chains::run_until_done;
    // 3958: volume 127, one step a turn from turn 2; at 0 (turn 128) the
    // wait-free step, which on an FM channel never ends.
    start();
    std::vector<uint8_t> volumes;
    run_until_done(0x3958, 200, [&](int t) {
        if (t == 1 || t == 2 || t == 128 || t == 129) volumes.push_back(channel_field(2, sc::volume));
    });
    EXPECT_EQ(volumes, (std::vector<uint8_t>{127, 126, 0, 0}));
    EXPECT_EQ(channel_field_word(2, sc::step), 0x399A);
    // 3A1F: b1 (the pan) from 6 down by one every 144 turns; at 2 the
    // wait-free step 3A57.
    start();
    std::map<int, uint8_t> pans;
    run_until_done(0x3A1F, 1000, [&](int t) {
        if (t == 144 || t == 145 || t == 1 + 4 * 144) pans[t] = channel_field(2, 1);
        if (t == 1 + 4 * 144) pans[0] = static_cast<uint8_t>(channel_field_word(2, sc::step) == 0x3A57);
    });
    EXPECT_EQ(pans[144], 6);
    EXPECT_EQ(pans[145], 5);
    EXPECT_EQ(pans[1 + 4 * 144], 2);
    EXPECT_EQ(pans[0], 1);
    // 49C5: w1 from 0D00 down 32 a turn for turns 2-80; 80 leaves 0D00 − 79 × 32.
    start();
    std::map<int, uint16_t> w1;
    run_until_done(0x49C5, 100, [&](int t) { w1[t] = channel_field_word(2, 1); });
    EXPECT_EQ(w1[1], 0x0D00);
    EXPECT_EQ(w1[2], 0x0D00 - 32);
    EXPECT_EQ(w1[80], 0x0D00 - 79 * 32);
    EXPECT_EQ(w1[81], 0x0D00 - 79 * 32) << "no pitch change at the idle turn";
}

// Volumes, key-offs and pitches by the turn, from the rows.
TEST_F(SoundStepRoutinesTest, FadesHoldsAndNotesActOnTheirTurns)
{
    using sample_chains::run_until_done;
    // 3F9E: volume 96 at turn 1, one step a turn to 0 at turn 97; 2560
    // turns held (98-2657); then one step in 8 from turn 2658.
    start();
    std::map<int, uint8_t> volume;
    std::map<int, uint16_t> step;
    const std::set<int> looked = {1, 2, 97, 98, 2657, 2658, 2665, 2666, 3665};
    int done = run_until_done(0x3F9E, 4000, [&](int t) {
        if (looked.count(t)) {
            volume[t] = channel_field(2, sc::volume);
            step[t] = channel_field_word(2, sc::step);
        }
    });
    EXPECT_EQ(done, 3666);
    const std::map<int, uint8_t> volumes = {{1, 96},   {2, 95},   {97, 0},   {98, 0},   {2657, 0},
                                            {2658, 1}, {2665, 1}, {2666, 2}, {3665, 126}};
    EXPECT_EQ(volume, volumes);
    EXPECT_EQ(step[96 + 1], 0x3FE6);
    EXPECT_EQ(step[2656 + 1], 0x4007);
    // 39C8: keyed off at turn 113 (b0 = 112 waited out from turn 2), and by
    // the end at turn 369 after 256 more.
    start();
    std::vector<int> key_offs;
    done = run_until_done(0x39C8, 1000, [&](int t) {
        if (t > 1 && turn_writes(2).key_off) key_offs.push_back(t);   // the voice load keys off
    });
    EXPECT_EQ(done, 369);
    EXPECT_EQ(key_offs, (std::vector<int>{113, 369}));
    // 49C5: a pitch at turn 1 and 79 falling ones (turns 2-80); the 81st
    // turn goes idle and sends none.
    start();
    std::vector<int> pitch_turns;
    done = run_until_done(0x49C5, 200, [&](int t) {
        if (!turn_writes(2).pitches.empty()) pitch_turns.push_back(t);
    });
    EXPECT_EQ(done, 81);
    ASSERT_EQ(pitch_turns.size(), 80u);
    EXPECT_EQ(pitch_turns.front(), 1);
    EXPECT_EQ(pitch_turns.back(), 80);
    // 4A18 holds its note: no key off before it goes idle at turn 256.
    start();
    key_offs.clear();
    done = run_until_done(0x4A18, 400, [&](int t) {
        if (t > 1 && turn_writes(2).key_off) key_offs.push_back(t);
    });
    EXPECT_EQ(done, 256);
    EXPECT_TRUE(key_offs.empty());
}

TEST_F(SoundStepRoutinesTest, LoopingDrumNotesRestartAndNeverEnd)
{
    using sample_chains::run_until_done;
    // 4C52: w2 back to 0C00 every 192 turns (turn 1 + 192n), key off every
    // tenth restart.
    start();
    std::vector<int> restarts;
    std::vector<int> key_offs;
    int done = run_until_done(0x4C52, 1 + 192 * 20, [&](int t) {
        if (channel_field_word(2, 2) == 0x0C00) restarts.push_back(t);
        if (t > 1 && turn_writes(2).key_off) key_offs.push_back(t);   // the voice load keys off
    });
    EXPECT_EQ(done, 0);
    ASSERT_GE(restarts.size(), 3u);
    EXPECT_EQ(restarts[0], 1);
    EXPECT_EQ(restarts[1], 1 + 192);
    EXPECT_EQ(restarts[2], 1 + 2 * 192);
    EXPECT_EQ(key_offs, (std::vector<int>{1 + 10 * 192, 1 + 20 * 192}));
    // 4E27: w2 up 64 every 64 turns, 1500 again after 12 periods.
    start();
    std::map<int, uint16_t> w2;
    done = run_until_done(0x4E27, 1 + 12 * 64 + 65, [&](int t) { w2[t] = channel_field_word(2, 2); });
    EXPECT_EQ(done, 0);
    EXPECT_EQ(w2[64], 0x1500);
    EXPECT_EQ(w2[65], 0x1540);
    EXPECT_EQ(w2[1 + 11 * 64], 0x1500 + 11 * 64);
    EXPECT_EQ(w2[1 + 12 * 64], 0x1500);
}

TEST_F(SoundStepRoutinesTest, TheWarbleTurnsAtItsLimitsAndRekeysEvery6144Turns)
{
    using sample_chains::run_until_done;
    // A stand-in page: every run 200 turns long at speed 20, upward signs.
    std::vector<uint8_t> page(256);
    for (int i = 0; i < 256; ++i) page[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 3 == 0 ? 200 : 20);
    sound_place(0, 0x0200, page);
    start();
    int lowest = 0xFFFF;
    int highest = 0;
    std::vector<int> key_offs;
    int done = run_until_done(0x4D62, 6144 * 2 + 2, [&](int t) {
        int high = channel_field(2, 5);
        lowest = std::min(lowest, high);
        highest = std::max(highest, high);
        if (t > 1 && turn_writes(2).key_off) key_offs.push_back(t);   // the voice load keys off
    });
    EXPECT_EQ(done, 0);
    EXPECT_GE(lowest, 7);
    EXPECT_LE(highest, 23);
    EXPECT_LT(lowest, 9) << "it reaches the lower limit";
    EXPECT_GT(highest, 21) << "it reaches the upper limit";
    EXPECT_EQ(key_offs, (std::vector<int>{1 + 6144, 1 + 2 * 6144}));
}

TEST_F(SoundStepRoutinesTest, TheNoteListMovesFourPerNoteAndTwoPerRest)
{
    using sample_chains::run_until_done;
    // 36F9: (0900, 3 on, 2 off), (0A00, 1 on, 1 off), 0.
    sound_place(0, 0x36F9, {0x00, 0x09, 3, 0, 2, 0, 0x00, 0x0A, 1, 0, 1, 0, 0, 0});
    start();
    std::map<int, uint16_t> pointer;
    int done = run_until_done(0x3719, 100, [&](int t) { pointer[t] = channel_field_word(2, 0); });
    // Turn 1 sets w0; turn 2 the first note (+4); turns 3-5 wait 3, the rest
    // (+2) at turn 5; turns 6-7 wait 2, the second note at 7 (+4); 8 rests
    // (+2); 9 reads the 0 and ends.
    EXPECT_EQ(pointer[1], 0x36F9);
    EXPECT_EQ(pointer[2], 0x36F9 + 4);
    EXPECT_EQ(pointer[5], 0x36F9 + 6);
    EXPECT_EQ(pointer[7], 0x36F9 + 10);
    EXPECT_EQ(pointer[8], 0x36F9 + 12);
    EXPECT_EQ(done, 9);
    EXPECT_EQ(channel_field(2, sc::owner), 0);
    // A first pitch of 0 ends at the second turn.
    sound_place(0, 0x36D9, {0, 0});
    start();
    EXPECT_EQ(run_until_done(0x372A, 100, [](int) {}), 2);
}

TEST_F(SoundStepRoutinesTest, TheParameterChainTakesItsPairAndEndsOnZero)
{
    using sample_chains::run_until_done;
    // Pairs at 4166 + 2k: pan k, volume 10k.
    for (int k = 1; k <= 7; ++k)
        sound_place(0, static_cast<uint16_t>(0x4166 + 2 * k), {static_cast<uint8_t>(k), static_cast<uint8_t>(10 * k)});
    start();
    set_channel_field(2, 0, 0x08);   // p & 7 = 0
    EXPECT_EQ(run_until_done(0x4176, 10, [](int) {}), 1);
    EXPECT_EQ(channel_field(2, sc::owner), 0);
    start();
    set_channel_field(2, 0, 0x03);
    std::vector<uint8_t> volumes;
    int done = run_until_done(0x4176, 5, [&](int t) {
        volumes.push_back(channel_field(2, sc::volume));
        if (t == 2) set_channel_field(2, 0, 0x05);   // a new parameter
        if (t == 4) set_channel_field(2, 0, 0x10);
    });
    EXPECT_EQ(volumes, (std::vector<uint8_t>{30, 30, 50, 50, 50})) << "the ending turn sends nothing";
    EXPECT_EQ(done, 5);
    EXPECT_EQ(channel_field(2, sc::owner), 0);
}

TEST_F(SoundStepRoutinesTest, EveryStepAddressOfTheFamilyIsInTheTable)
{
    int pcm = 0;
    int drums = 0;
    std::set<SoundStepRoutine> routines;
    for (size_t i = 0; i < sound_step_table_size; ++i) {
        uint16_t a = sound_step_table[i].address;
        if (a >= 0x2EB8 && a <= 0x4188) ++pcm;
        if (a >= 0x49C5 && a <= 0x5DA1) ++drums;
        routines.insert(sound_step_table[i].routine);
    }
    EXPECT_EQ(pcm, 260);
    EXPECT_EQ(drums, 196);
    EXPECT_EQ(sound_step_table_size, 606u);
    // Every address lies in one of the ranges, with the ranges' counts: the
    // idle step, the FM effects, the noise effects, the sample-chip effects,
    // the music's note steps and the drum notes.
    struct Range {
        uint16_t first, last;
        int addresses;
    };
    const Range ranges[] = {{0x0C39, 0x0C39, 1},   {0x10D7, 0x273E, 139}, {0x27C0, 0x28D2, 5},
                            {0x2EB8, 0x4188, 260}, {0x436A, 0x4458, 5},   {0x49C5, 0x5DA1, 196}};
    int placed = 0;
    for (const Range& r : ranges) {
        int n = 0;
        for (size_t i = 0; i < sound_step_table_size; ++i)
            if (sound_step_table[i].address >= r.first && sound_step_table[i].address <= r.last) ++n;
        EXPECT_EQ(n, r.addresses) << std::hex << r.first;
        placed += n;
    }
    EXPECT_EQ(placed, 606);
    for (uint16_t a : {0x436A, 0x43A7, 0x43E4, 0x4421, 0x4458}) EXPECT_NE(sound_step_routine(a), nullptr) << std::hex << a;
    // The 109 wait-free steps are one routine; so are the silent notes.
    EXPECT_EQ(sound_step_routine(0x2ECC), sound_step_routine(0x3F94));
    EXPECT_EQ(sound_step_routine(0x3449), sound_step_routine(0x3F7A));
    EXPECT_EQ(sound_step_routine(0x4C36), sound_step_routine(0x5B27));
    EXPECT_EQ(sound_step_routine(0x4E6B), sound_step_routine(0x513C));
    // Steps a chain stores: a few from the rows.
    for (uint16_t a : {0x375D, 0x378F, 0x3837, 0x3B80, 0x397E, 0x399A, 0x3A3A, 0x3A57, 0x4188, 0x4D8D, 0x4E4A,
                       0x50CB, 0x50DE, 0x5101, 0x5119, 0x512C})
        EXPECT_NE(sound_step_routine(a), nullptr) << std::hex << a;
}

// Every step of the sample-chip effects and the drum notes, started on a
// sample voice whose sample stops at once, with short counts in its work
// bytes: every address the chains store is one the table has.
TEST_F(SoundStepRoutinesTest, EveryStepTheSampleChainsStoreIsInTheTable)
{
    sound_place(0, sound_rom::sample_headers, {0xFF, 0x0F, 10, 0, 0, 0, 0, 0});
    std::set<uint16_t> stored;
    for (size_t i = 0; i < sound_step_table_size; ++i) {
        uint16_t a = sound_step_table[i].address;
        if (!((a >= 0x2EB8 && a <= 0x4188) || (a >= 0x49C5 && a <= 0x5DA1))) continue;
        SCOPED_TRACE(testing::Message() << std::hex << a);
        start();
        set_work(8, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
        ChainRun run = run_chain(8, a, 1000);
        EXPECT_EQ(run.unknown_step, 0);
        stored.insert(run.steps.begin(), run.steps.end());
    }
    for (uint16_t a : stored) EXPECT_NE(sound_step_routine(a), nullptr) << std::hex << a;
    EXPECT_TRUE(stored.count(sound_step::idle)) << "the chains end or go idle";
}

// ---- On the sample chip: a short sample in the samples region ----

namespace sample_chains {

// Sample 0: 200 samples at pitch 0FFF from 0, played once; the voice of
// every chain used below names it.
void place_short_sample(const std::vector<uint16_t>& voices)
{
    sound_place(0, sound_rom::sample_headers, {0xFF, 0x0F, 200, 0, 0, 0, 0, 0});
    for (uint16_t v : voices) sound_place(0, v, {0, 0, 0});
}

}  // namespace sample_chains

// Sound 0x7F through the driver: the request's parameter is b0 of the chain
// at 4176; a later request rewrites b0 of the running chain, and p & 7 = 0
// ends it at its next turn.
TEST_F(SoundStepRoutinesTest, TheParameterOfSound7FSteersTheRunningChain)
{
    sample_chains::place_short_sample({0x4165});
    for (int k = 1; k <= 7; ++k)
        sound_place(0, static_cast<uint16_t>(0x4166 + 2 * k), {static_cast<uint8_t>(k), static_cast<uint8_t>(10 * k)});
    sound_bench_effect(0x7F, 0x4176, 0x10);
    start();
    auto playing = [] {
        for (int k = 8; k < 12; ++k)
            if (channel_field(k, sc::owner) == 0x7F) return k;
        return -1;
    };
    sound_bench_request(0x7F, 0x03);
    run_driver_ticks(3);
    int k = playing();
    ASSERT_GE(k, 8);
    EXPECT_EQ(channel_field(k, 0), 0x03);
    EXPECT_EQ(channel_field_word(k, sc::step), 0x4188);
    EXPECT_EQ(channel_field(k, sc::volume), 30);
    sound_bench_request(0x7F, 0x15);
    run_driver_ticks(2);
    ASSERT_EQ(playing(), k) << "the same chain goes on";
    EXPECT_EQ(channel_field(k, 0), 0x15);
    EXPECT_EQ(channel_field(k, sc::volume), 50);
    sound_bench_request(0x7F, 0x08);
    run_driver_ticks(2);
    EXPECT_EQ(playing(), -1) << "p & 7 = 0 ends the sound";
}

// ---- Turn by turn on the sample chip, through the driver ----

namespace sample_turns {

// Sample 0 of the image: `length` samples from 0 at the header's pitch.
void place_sample(uint16_t pitch, uint16_t length, const std::vector<uint16_t>& voices)
{
    sound_place(0, sound_rom::sample_headers,
                {static_cast<uint8_t>(pitch), static_cast<uint8_t>(pitch >> 8), static_cast<uint8_t>(length),
                 static_cast<uint8_t>(length >> 8), 0, 0, 0, 0});
    for (uint16_t v : voices) sound_place(0, v, {0, 0, 0});
}

struct Pass {
    uint64_t first_write;    // the timer restart that opens the pass
    uint64_t tick_write;     // the tick count that closes it
};

struct Turns {
    int channel = -1;
    std::vector<int> starts;          // turns that started the channel's voice
    std::vector<uint64_t> start_cycles;
    int done_turn = 0;                // the turn that ended the sound or went idle
    bool ended = false;               // ended (free) rather than idle
    std::vector<Pass> passes;         // passes[t]: the pass of turn t (0: the window's)
};

// Effect 0x40 with first step `first`: the pass whose window takes the
// request is turn 0, the chain's first step runs in turn 1.
Turns run_effect(uint16_t first, int bound)
{
    Turns run;
    sound_bench_effect(0x40, first, 0x10);
    sound_bench_start_set_up();
    sound_bench_request(0x40, 0);
    uint8_t keys = sound_board_block.pcm.key;
    uint8_t bit = 0;
    for (int t = 0; t <= bound; ++t) {
        clear_sound_writes();
        run_driver_ticks(1);
        Pass pass{UINT64_MAX, 0};
        for (const SoundBusWrite& w : sound_writes) {
            if (pass.first_write == UINT64_MAX) pass.first_write = w.cycle;
            if (w.address == sound_address::driver_tick) pass.tick_write = w.cycle;
            if (w.address != sound_address::pcm_key) continue;
            if (bit && (w.value & ~keys & bit)) {
                if (run.starts.empty() || run.starts.back() != t) run.starts.push_back(t);
                run.start_cycles.push_back(w.cycle);
            }
            keys = w.value;
        }
        run.passes.push_back(pass);
        if (t == 0) {
            for (int k = 8; k < 12; ++k)
                if (channel_field(k, sc::owner) == 0x40) run.channel = k;
            if (run.channel < 0) return run;
            bit = channel_field(run.channel, sc::voice_bit);
            continue;
        }
        if (channel_field_word(run.channel, sc::step) == sound_step::idle) {
            run.done_turn = t;
            run.ended = channel_field(run.channel, sc::owner) == 0;
            return run;
        }
    }
    return run;
}

}  // namespace sample_turns

// A sample short enough to stop before the next turn: each start's voice is
// free at the turn after it. Repeating effects play their count; a
// three-sample drum only its first.
TEST_F(SoundStepRoutinesTest, SampleChainsStartAndEndOnTheirTurns)
{
    using namespace sample_turns;
    struct Case {
        const char* name;
        uint16_t first;
        std::vector<uint16_t> voices;
        std::vector<int> starts;
        int done_turn;
        bool ended;
    };
    // Sample 0: 10 samples at pitch 0FFF, two outputs (128 cycles) long; at
    // 3B62's pitch 0FA0 (96 a sample) 1 + 10 × 96 / 64 = 16 outputs.
    const Case cases[] = {
        // Start, then the wait-free step ends at turn 2.
        {"2EB8", 0x2EB8, {0x2EB5}, {1}, 2, true},
        // b0 = 4: turns 2, 3 and 4 restart it (b0 3, 2, 1), turn 5 ends.
        {"381F", 0x381F, {0x381C}, {1, 2, 3, 4}, 5, true},
        {"3B62", 0x3B62, {0x3B5F}, {1, 2, 3, 4, 5}, 6, true},
        // 3BCF keys on and off in its first turn: free at turn 2.
        {"3BCF", 0x3BCF, {0x3BCC}, {1}, 2, true},
        // The second and third voices load over a voice whose keyed bit
        // stays: their key ons do nothing and each step passes at its first
        // turn: 50CB at 2, 50DE at 3, idle.
        {"50B7", 0x50B7, {0x50AE, 0x50B1, 0x50B4}, {1}, 3, false},
        // 16 turns of delay (2-17, the 16th goes past), the first sample
        // at 17, then 5119 at 18 and 512C at 19.
        {"50F7", 0x50F7, {0x50EE, 0x50F1, 0x50F4}, {17}, 19, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound_bench_reset();
        place_sample(0x0FFF, 10, c.voices);
        Turns run = run_effect(c.first, 100);
        ASSERT_GE(run.channel, 8);
        EXPECT_EQ(run.starts, c.starts);
        EXPECT_EQ(run.done_turn, c.done_turn);
        EXPECT_EQ(run.ended, c.ended);
    }
}

// A one-shot ends on the first turn after its sample has stopped. With
// pitch P a sample step takes 0x1000 - P of the voice's phase, which gains
// 64 an output (one output per 64 cycles) and stands 64 short of a step at
// the key on. A key on landing at cycle K comes before the output due at
// ceil(K / 64), the first the voice plays; stepping past its length L takes
// n = ceil((64 + L (0x1000 - P)) / 64) outputs, so the voice stops in output
// ceil(K / 64) + n - 1, and a status read at cycle D sees it stopped once
// ceil(D / 64) is past that: D > S = 64 (ceil(K / 64) + n - 1). The turn
// that ends the sound is the first whose pass opens after S.
TEST_F(SoundStepRoutinesTest, AOneShotEndsOnTheFirstTurnAfterItsSampleStops)
{
    using namespace sample_turns;
    struct Case {
        uint16_t pitch;
        uint16_t length;
    };
    // Lengths whose stop falls between two passes (a pass takes about half
    // the 7168 cycles of a tick): 1 + L outputs at 0FC0, 1 + 2L at 0F80,
    // 1 + 8L at 0E00, 1 + ceil(L / 64) at 0FFF.
    const Case cases[] = {{0x0FC0, 150}, {0x0FC0, 250}, {0x0F80, 180}, {0x0FFF, 30000}, {0x0E00, 15}, {0x0E00, 30}};
    std::set<int> end_turns;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pitch << " " << std::dec << c.length);
        sound_bench_reset();
        place_sample(c.pitch, c.length, {0x2EB5});
        Turns run = run_effect(0x2EB8, 40);
        ASSERT_EQ(run.starts, (std::vector<int>{1}));
        ASSERT_EQ(run.start_cycles.size(), 1u);
        uint64_t k = run.start_cycles[0];
        uint64_t n = (64 + uint64_t{c.length} * (0x1000u - c.pitch) + 63) / 64;
        uint64_t s = 64 * ((k + 63) / 64 + n - 1);
        int expected = 0;
        for (size_t t = 1; t < run.passes.size() && expected == 0; ++t)
            if (run.passes[t].first_write > s) expected = static_cast<int>(t);
        ASSERT_GT(expected, 1) << "no pass opened after the stop: the sound ended before it";
        ASSERT_LT(run.passes[static_cast<size_t>(expected) - 1].tick_write, s)
            << "the sample stops inside a pass: the case decides nothing";
        EXPECT_EQ(run.done_turn, expected);
        EXPECT_TRUE(run.ended);
        end_turns.insert(expected);
    }
    EXPECT_GE(end_turns.size(), 4u) << "the cases end on several turns";
}

}  // namespace
