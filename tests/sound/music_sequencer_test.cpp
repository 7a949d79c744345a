// The music sequencer on the sound bench: rests, notes, gates and legato,
// instruments, priorities, octaves, loops, jumps and repeats, envelope
// segments, vibrato, drum notes, the stream's end, a restart command and
// the guard on a stream that never waits.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/board/board.h"
#include "runtime/board/program_exit.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "sound/sound_program.h"
#include "tests/kit/sound_bench.h"

namespace {

namespace sc = sound_channel;
namespace sa = sound_address;

constexpr uint16_t stream_at = 0x7000;
constexpr uint8_t song = 0x81;

struct MusicSequencerTest : ::testing::Test {
    void SetUp() override
    {
        sound_bench_reset();
        sound_bench_note_length(0, 0x0000);   // never carries
        sound_bench_note_length(1, 0xF800);   // 0x800 units
        sound_bench_note_length(2, 0xFF00);   // 256 units
        sound_bench_note_length(3, 0xFFFF);   // 1 unit
        // FM pitch words: note k at octave 0 is 0x0400 + 0x100 k + 0x10.
        for (int k = 0; k < 16; ++k) sound_place_word(0, static_cast<uint16_t>(0x448B + 2 * k), static_cast<uint16_t>(0x0410 + 0x100 * k));
        sound_bench_table_bytes("carrier_masks", 0, {0x10, 0x10, 0x10, 0x10, 0x30, 0x70, 0x70, 0xF0});
    }
    void TearDown() override { sound_write_watch = nullptr; }

    // Channel k's music starts at the stream's bytes.
    void start(int k, const std::vector<uint8_t>& stream)
    {
        sound_place(0, stream_at, stream);
        sound_bench_start();
        sound_booted = 1;   // the driver set up without the boot's delays
        sound_driver_init();
        start_song_channel_stream(stream_at, channel_record(k), song);
        clear_sound_writes();
    }

    // One sequencer tick of channel k on its slot; the tick's low nibble
    // is not the channel's, so the note step's 16-tick work stays out.
    void tick(int k)
    {
        set_sound_variable(sa::driver_tick, static_cast<uint8_t>((k & 7) | ((k & 8) ? 0 : 8)));
        music_sequencer_step(channel_record(k));
    }
};

std::vector<std::pair<uint8_t, uint8_t>> key_writes()
{
    std::vector<std::pair<uint8_t, uint8_t>> out;
    for (const FmRegisterWrite& w : fm_register_writes())
        if (w.reg == 0x08) out.push_back({w.reg, w.value});
    return out;
}

size_t writes_of_field(int k, uint8_t field)
{
    return sound_writes_to(static_cast<uint16_t>(channel_record(k) + field)).size();
}

TEST_F(MusicSequencerTest, StreamStartSetsTheMusicFields)
{
    start(3, {0x00});
    EXPECT_EQ(channel_field(3, sc::song), song);
    EXPECT_EQ(channel_field(3, sc::tempo), 1);
    EXPECT_EQ(channel_field_word(3, sc::time_accumulator), 0xFFFF);
    EXPECT_EQ(channel_field_word(3, sc::gate_threshold), 1);
    EXPECT_EQ(channel_field_word(3, sc::stream_pointer), stream_at);
    // Not on its slot: nothing is read.
    set_sound_variable(sa::driver_tick, 4);
    music_sequencer_step(channel_record(3));
    EXPECT_EQ(channel_field_word(3, sc::time_accumulator), 0xFFFF);
    // On it: the accumulator carries and the first byte is read.
    tick(3);
    EXPECT_EQ(channel_field_word(3, sc::stream_pointer), stream_at + 1);
}

TEST_F(MusicSequencerTest, ARestThatCarriesIsOverAtOnce)
{
    start(0, {0x30, 0x21});
    set_channel_field(0, sc::tempo, 2);   // the accumulator wraps to 1
    tick(0);
    EXPECT_EQ(channel_field_word(0, sc::stream_pointer), stream_at + 2) << "the note read in the same tick";
    EXPECT_EQ(channel_field(0, sc::owner), song);
    EXPECT_EQ(channel_field_word(0, sc::step), 0x436A);
    EXPECT_EQ(channel_field_word(0, sc::pitch), 0x0510);

    start(0, {0x20, 0x21});
    set_channel_field(0, sc::tempo, 2);
    tick(0);
    EXPECT_EQ(channel_field_word(0, sc::stream_pointer), stream_at + 1) << "a rest of 256 units waits";
    EXPECT_EQ(channel_field_word(0, sc::time_accumulator), 0xFF01);
    EXPECT_EQ(channel_field(0, sc::owner), 0);
}

TEST_F(MusicSequencerTest, GateFractionSetsTheKeyOffPoint)
{
    start(0, {0xE4, 0x80, 0x11});
    tick(0);
    EXPECT_EQ(channel_field_word(0, sc::time_accumulator), 0xF800);
    EXPECT_EQ(channel_field_word(0, sc::gate_threshold), 0x0400);
    // The 16-tick check of channel 0 keys off once the accumulator plus
    // 0x400 carries.
    set_sound_variable(sa::driver_tick, 0x10);
    set_channel_field_word(0, sc::time_accumulator, 0xFBFF);
    clear_sound_writes();
    music_note_step(channel_record(0));
    EXPECT_TRUE(key_writes().empty());
    set_channel_field_word(0, sc::time_accumulator, 0xFC00);
    music_note_step(channel_record(0));
    EXPECT_EQ(key_writes(), (std::vector<std::pair<uint8_t, uint8_t>>{{0x08, 0x00}}));
}

TEST_F(MusicSequencerTest, GateZeroMakesTheNextNoteLegatoAndARestRetriggers)
{
    start(1, {0x11, 0x22});
    tick(1);
    // The music's voice comes back first (its load keys off), then the
    // retrigger keys off and on.
    EXPECT_EQ(key_writes(), (std::vector<std::pair<uint8_t, uint8_t>>{{0x08, 0x01}, {0x08, 0x01}, {0x08, 0x79}}));
    EXPECT_EQ(channel_field_word(1, sc::gate_threshold), 0);
    clear_sound_writes();
    set_channel_field_word(1, sc::time_accumulator, 0xFFFF);
    tick(1);
    EXPECT_TRUE(key_writes().empty()) << "legato: the key stays on";
    EXPECT_EQ(channel_field_word(1, sc::pitch), 0x0610);

    start(1, {0x11, 0x20, 0x21});
    tick(1);
    set_channel_field_word(1, sc::time_accumulator, 0xFFFF);
    clear_sound_writes();
    tick(1);
    EXPECT_EQ(key_writes(), (std::vector<std::pair<uint8_t, uint8_t>>{{0x08, 0x01}})) << "the rest keys off";
    EXPECT_EQ(channel_field_word(1, sc::gate_threshold), 1);
    set_channel_field_word(1, sc::time_accumulator, 0xFFFF);
    clear_sound_writes();
    tick(1);
    EXPECT_EQ(key_writes(), (std::vector<std::pair<uint8_t, uint8_t>>{{0x08, 0x01}, {0x08, 0x79}}));
}

TEST_F(MusicSequencerTest, InstrumentsIndexTheirTablesRotated)
{
    sound_place_word(0, 0x5E42 + 3, 0x6200);   // 0x81 rotated left is 0x03
    sound_place_word(0, 0x63F4 + 3, 0x6300);
    sound_bench_table_bytes("music_pcm_transpositions", 3, {0x34, 0x12});
    start(0, {0xE2, 0x81, 0x00});
    tick(0);
    EXPECT_EQ(channel_field_word(0, sc::music_voice), 0x6200);
    EXPECT_EQ(channel_field_word(0, sc::pitch_table_offset), 0) << "FM channels have no transposition";

    start(9, {0xE2, 0x81, 0x00});
    tick(9);
    EXPECT_EQ(channel_field_word(9, sc::music_voice), 0x6300);
    EXPECT_EQ(channel_field_word(9, sc::pitch_table_offset), 0x1234);
}

TEST_F(MusicSequencerTest, NotesBelowTheOwnersPriorityPassUnheard)
{
    start(2, {0x11, 0x21});
    set_channel_field(2, sc::owner, 0x05);
    set_channel_field(2, sc::priority, 0x20);
    tick(2);
    EXPECT_EQ(channel_field(2, sc::owner), 0x05);
    EXPECT_EQ(channel_field_word(2, sc::time_accumulator), 0xF800) << "its time still passes";
    EXPECT_TRUE(fm_register_writes().empty());
    // The effect ends; the next note takes the channel back.
    set_channel_field(2, sc::owner, 0);
    set_channel_field(2, sc::priority, 0);
    set_channel_field_word(2, sc::time_accumulator, 0xFFFF);
    tick(2);
    EXPECT_EQ(channel_field(2, sc::owner), song);
    EXPECT_EQ(channel_field_word(2, sc::pitch), 0x0510);
}

TEST_F(MusicSequencerTest, OctaveMarkKeepsTwentyFourTimesItsValueInEightBits)
{
    start(0, {0x0B, 0x11});
    tick(0);
    EXPECT_EQ(channel_field(0, sc::octave_offset), 8);
    // Note 1 at offset 8: byte (2 + 8) of the table, note 5's word.
    EXPECT_EQ(channel_field_word(0, sc::pitch), 0x0910);
}

TEST_F(MusicSequencerTest, LoopsRunTheirCountAndZeroMeans256)
{
    struct Case {
        std::vector<uint8_t> stream;
        size_t detunes;
    };
    const Case cases[] = {
        {{0xF2, 1, 0xE6, 5, 0xF3, 0x00}, 1},
        {{0xF2, 0, 0xE6, 5, 0xF3, 0x00}, 256},
        {{0xF4, 3, 0xF2, 2, 0xE6, 5, 0xF3, 0xF5, 0x00}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detunes);
        start(0, c.stream);
        tick(0);
        EXPECT_EQ(writes_of_field(0, sc::detune), c.detunes);
        EXPECT_EQ(channel_field_word(0, sc::stream_pointer), stream_at + c.stream.size()) << "waits on the last rest";
    }
}

TEST_F(MusicSequencerTest, CountedJumpJumpsEveryNthTime)
{
    // S: F1 2 T; F0 S. T: a note.
    start(0, {0xF1, 0x02, 0x00, 0x71, 0xF0, 0x00, 0x70});
    sound_place(0, 0x7100, {0x11});
    tick(0);
    EXPECT_EQ(channel_field(0, sc::jump_counter), 0);
    EXPECT_EQ(channel_field_word(0, sc::stream_pointer), 0x7101);
    EXPECT_EQ(channel_field(0, sc::owner), song);
}

TEST_F(MusicSequencerTest, RepeatCallsItsBlockNTimes)
{
    start(0, {0xF6, 0x03, 0x00, 0x71, 0x00});
    sound_place(0, 0x7100, {0xE6, 0x07, 0xF7});
    tick(0);
    EXPECT_EQ(writes_of_field(0, sc::detune), 3u);
    EXPECT_EQ(channel_field(0, sc::repeat_count), 0);
    EXPECT_EQ(channel_field_word(0, sc::stream_pointer), stream_at + 5);
}

TEST_F(MusicSequencerTest, EnvelopeSegmentsMoveThePitchAndHandOn)
{
    // Period 1; segments: 2 steps of +3, 1 of -1, 1 of 0, 1 of +5.
    start(0, {0xE7, 1, 2, 3, 1, 0xFF, 1, 0, 1, 5, 0x11});
    tick(0);
    ASSERT_EQ(channel_field_word(0, sc::step), 0x436A);
    ASSERT_EQ(channel_field_word(0, sc::pitch), 0x0510);
    const std::pair<uint16_t, uint16_t> expected[] = {
        {0x0513, 0x436A}, {0x0516, 0x43A7}, {0x0515, 0x43E4}, {0x0515, 0x4421}, {0x051A, 0x4458}, {0x051A, 0x4458},
    };
    for (auto [pitch, step] : expected) {
        sound_step_routine(channel_field_word(0, sc::step))(channel_record(0));
        EXPECT_EQ(channel_field_word(0, sc::pitch), pitch);
        EXPECT_EQ(channel_field_word(0, sc::step), step);
    }
}

TEST_F(MusicSequencerTest, VibratoDeepensToSeven)
{
    start(0, {0xEE, 2, 0x11});
    tick(0);
    clear_sound_writes();
    for (int i = 0; i < 30; ++i) music_note_step(channel_record(0));
    std::vector<uint8_t> sensitivity;
    for (const FmRegisterWrite& w : fm_register_writes())
        if (w.reg == 0x38) sensitivity.push_back(w.value);
    EXPECT_EQ(sensitivity, (std::vector<uint8_t>{0x10, 0x10, 0x20, 0x21, 0x31, 0x31, 0x41, 0x42, 0x52, 0x52, 0x62,
                                                 0x63, 0x73, 0x73}));
    EXPECT_EQ(channel_field(0, sc::vibrato_level), 7);
}

TEST_F(MusicSequencerTest, DrumNotesStartTheirKitsSteps)
{
    sound_place_word(0, 0x494C + 32 + 2 * 3, 0x0C39);
    start(0, {0xE0, 0x01, 0x13});
    set_channel_field_word(0, sc::step, 0x1111);
    tick(0);
    EXPECT_EQ(channel_field(0, sc::drum_kit), 1);
    EXPECT_EQ(channel_field_word(0, sc::drum_table), 0x496C);
    EXPECT_EQ(channel_field_word(0, sc::step), 0x0C39);
    EXPECT_EQ(channel_field(0, sc::owner), song);
    EXPECT_EQ(channel_field_word(0, sc::gate_threshold), 1);
}

// A drum note's first step runs in the note's own channel pass, after the
// sequencer has keyed the channel off: 4A18 holds its note 255 ticks and goes
// idle with no key off of its own.
TEST_F(MusicSequencerTest, ADrumNotesFirstStepRunsInItsTickAfterTheKeyOff)
{
    sound_place_word(0, 0x494C + 32 + 2 * 3, 0x4A18);
    start(0, {0xE0, 0x01, 0x13});
    set_sound_variable(sa::driver_tick, 8);
    sound_channel_step(channel_record(0));
    EXPECT_EQ(channel_field_word(0, sc::step), 0x4A31);
    EXPECT_EQ(channel_field(0, 0), 255);
    auto keys = key_writes();
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.front().second & 0x78, 0) << "the sequencer's key off first";
    EXPECT_NE(keys.back().second & 0x78, 0) << "the step's key on last";
    clear_sound_writes();
    for (int t = 0; t < 254; ++t) sound_step_routine(channel_field_word(0, sc::step))(channel_record(0));
    EXPECT_EQ(channel_field_word(0, sc::step), 0x4A31);
    sound_step_routine(channel_field_word(0, sc::step))(channel_record(0));
    EXPECT_EQ(channel_field_word(0, sc::step), sound_step::idle);
    EXPECT_EQ(channel_field(0, sc::owner), song) << "the channel stays with the music";
    EXPECT_TRUE(key_writes().empty()) << "no key off by the chain";
}

TEST_F(MusicSequencerTest, StreamEndLeavesStepAndPitch)
{
    start(0, {0x11, 0xFF});
    tick(0);
    set_channel_field_word(0, sc::time_accumulator, 0xFFFF);
    tick(0);
    EXPECT_EQ(channel_field(0, sc::song), 0);
    EXPECT_EQ(channel_field(0, sc::owner), 0);
    EXPECT_EQ(channel_field(0, sc::priority), 0);
    EXPECT_EQ(channel_field_word(0, sc::step), 0x436A);
    EXPECT_EQ(channel_field_word(0, sc::pitch), 0x0510);
}

TEST_F(MusicSequencerTest, ARestartCommandBootsTheProgramAgain)
{
    sound_bench_music_command(0xE8, 0x47A9);
    sound_place(0, 0x7200, {0xE8});
    sound_bench_song(0x81, 2, 0x8000, {0x7200, 0x7200, 0x7200, 0x7200, 0x7200, 0x7200, 0x7200, 0x7200, 0x7200,
                                        0x7200, 0x7200, 0x7200});
    sound_bench_start();
    sound_bench_boot();
    run_driver_ticks(1);
    sound_bench_request(0x81, 0);
    run_driver_ticks(1);
    ASSERT_EQ(channel_field(0, sc::song), 0x81);
    const uint64_t before = sound_cycle;
    // Channel 0's slot comes within eight ticks; its first byte restarts.
    while (channel_field(0, sc::song) == 0x81) run_driver_ticks(1);
    EXPECT_GT(sound_cycle - before, 229376u + 7340303u);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(channel_field(k, sc::song), 0) << k;
    EXPECT_EQ(sound_board_block.sound_bank, 7);
}

// The two stream operations the program's command handlers share: the
// next byte at the stream pointer, which moves on by one; and a note
// length by a byte's high nibble added to the tempo accumulator, whose
// sum keeps 16 bits.
TEST_F(MusicSequencerTest, TheNextStreamByteAndANoteLengthByTheHighNibble)
{
    start(2, {0x31, 0xE4, 0x07});
    EXPECT_EQ(music_next_byte(channel_record(2)), 0x31);
    EXPECT_EQ(channel_field_word(2, sc::stream_pointer), stream_at + 1);
    EXPECT_EQ(music_next_byte(channel_record(2)), 0xE4);
    EXPECT_EQ(music_next_byte(channel_record(2)), 0x07);
    EXPECT_EQ(channel_field_word(2, sc::stream_pointer), stream_at + 3);

    struct Case {
        uint16_t before;
        uint8_t byte;
        uint16_t after;
    };
    // Lengths 0: 0x0000, 1: 0xF800, 2: 0xFF00, 3: 0xFFFF (SetUp); the low
    // nibble is not looked at.
    const Case cases[] = {
        {0x0100, 0x1F, 0xF900}, {0x0100, 0x20, 0x0000}, {0xF800, 0x3A, 0xF7FF}, {0x1234, 0x0F, 0x1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        set_channel_field_word(2, sc::time_accumulator, c.before);
        music_note_length(c.byte, channel_record(2));
        EXPECT_EQ(channel_field_word(2, sc::time_accumulator), c.after);
        EXPECT_EQ(channel_field_word(2, sc::stream_pointer), stream_at + 3) << "the stream stays where it was";
    }
}

TEST_F(MusicSequencerTest, AStreamThatNeverWaitsStopsTheRun)
{
    start(4, {0xF0, 0x00, 0x70});
    // 2^24 reads spend over 3 billion cycles: no record of their writes,
    // and timer B stopped, so that the FM chip makes no samples meanwhile.
    sound_write_watch = nullptr;
    fm_timer_expiry[0] = fm_timer_expiry[1] = sound_never;
    testing::internal::CaptureStderr();
    try {
        tick(4);
        FAIL() << "no stop";
    } catch (const ProgramLeave& leave) {
        EXPECT_EQ(leave.exit_code, 3);
    }
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("channel 4 read more than 16777216 music bytes in one tick, at 7001"), std::string::npos) << log;
}

}  // namespace
