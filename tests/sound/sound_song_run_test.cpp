// A song made through the MIDI road, requested as the game requests sounds
// and handed to the latches one request a frame: its key-ons fall on the
// driver ticks worked out from its notes, and two runs give the same
// per-frame stream and RAM hashes; with its FM part on channel 7, an FM
// effect requested meanwhile takes that channel, ends, and gives it back to
// the music at its next note.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "runtime/board/fnv.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "tests/kit/sound_song_run.h"

namespace {

struct KeyOn {
    int channel;
    uint64_t tick;
    bool operator==(const KeyOn&) const = default;
};

void PrintTo(const KeyOn& k, std::ostream* os)
{
    *os << "{" << k.channel << ", " << k.tick << "}";
}

constexpr int frames = 320;

TEST(SoundSongRunTest, KeyOnsFallOnTheirTicksAndRunsRepeat)
{
    ASSERT_EQ(prepare_demo_song(), "");
    SongRun run = run_demo_song(frames, false);

    // The request reaches the latches in frame 1; the boot runs whole at
    // that catch-up and ends about 7,630,000 cycles in (frame 126); the
    // first driver pass after it (tick 0) takes the request in its window.
    EXPECT_EQ(run.song_start_tick, 0);
    EXPECT_GE(run.song_start_frame, 126u);
    EXPECT_LE(run.song_start_frame, 128u);
    // Channels 0 and 8 read on the ticks whose low three bits are 0: the
    // first at tick 8. Tempo 32 adds one driver tick of music (32 units) a
    // read, and a quarter note is 24 of them: 192 ticks. Channel 0 keys on
    // A, B, C, B, C and D; E is legato. Channel 8 keys on G; H is legato.
    std::vector<KeyOn> key_ons;
    for (const SongKeyOn& k : run.key_ons) key_ons.push_back({k.channel, k.tick});
    const std::vector<KeyOn> expected = {{0, 8},   {8, 8},   {0, 200}, {0, 392},
                                         {0, 584}, {0, 776}, {0, 968}};
    EXPECT_EQ(key_ons, expected);
    // A's gate: 768 units at 0x80 keep 0x180 of the accumulator, which
    // stands at 0xFD00 after the note and gains 32 a read (ticks 16, 24,
    // ...): 0xFE80 is passed at tick 104, and channel 0's 16-tick check
    // keys off at tick 112, and again at each check until B, whose
    // retrigger keys off once more at 200.
    std::vector<uint64_t> channel_0_offs;
    for (const SongKeyOn& k : run.fm_key_offs)
        if (k.channel == 0 && k.tick > 8 && k.tick <= 200) channel_0_offs.push_back(k.tick);
    EXPECT_EQ(channel_0_offs, (std::vector<uint64_t>{112, 128, 144, 160, 176, 192, 200}));

    ASSERT_EQ(prepare_demo_song(), "");
    SongRun again = run_demo_song(frames, false);
    ASSERT_EQ(again.frames.size(), run.frames.size());
    for (size_t f = 0; f < run.frames.size(); ++f) {
        EXPECT_EQ(again.frames[f].stream_hash, run.frames[f].stream_hash) << "frame " << f + 1;
        EXPECT_EQ(again.frames[f].ram_hash, run.frames[f].ram_hash) << "frame " << f + 1;
    }
    // The song is heard: the stream hashes change frame by frame once it plays.
    EXPECT_NE(run.frames[frames - 100].stream_hash, run.frames[frames - 99].stream_hash);
}

}  // namespace

namespace {

// The song's FM part on FM channel 7; effect 0x01 (eight rising notes of 32
// ticks from 1E73, then 256 ticks of silence; priority 1) requested 26
// frames after the song's start, while the song's second note sounds.
constexpr int effect_frames = 300;

SongRun run_with_effect()
{
    return run_demo_song(effect_frames, false, 26);
}

TEST(SoundSongRunTest, AnFmEffectTakesTheSongsChannelAndTheMusicTakesItBack)
{
    ASSERT_EQ(prepare_demo_song(7), "");
    SongRun run = run_with_effect();
    ASSERT_EQ(run.song_start_tick, 0);
    // The effect takes channel 7 in a pass's window (all FM channels at
    // priority 0: the last of equals) and its first step runs at the next
    // tick, E; it ends at its 513th turn. The music's notes fall every 192
    // ticks from tick 7 (channel 7's slot); those while the effect plays
    // (391, 583) stay silent, and the first after its end takes the channel
    // back.
    const std::vector<SongOwnerChange>& changes = run.owner_changes;
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[2].owner, demo_effect);
    uint64_t e = changes[2].tick + 1;
    EXPECT_GT(e, 199u);
    EXPECT_LT(e + 512, 775u);
    std::vector<uint64_t> expected_ons = {7, 199};
    for (int note = 0; note < 8; ++note) expected_ons.push_back(e + 32 * note);
    expected_ons.push_back(775);
    expected_ons.push_back(967);
    std::vector<uint64_t> channel_7_ons;
    for (const SongKeyOn& k : run.key_ons)
        if (k.channel == 7) channel_7_ons.push_back(k.tick);
    EXPECT_EQ(channel_7_ons, expected_ons);
    std::vector<std::pair<int, uint64_t>> owners;
    std::vector<uint8_t> owner_values;
    for (const SongOwnerChange& c : changes) {
        owners.push_back({c.channel, c.tick});
        owner_values.push_back(c.owner);
    }
    // The music writes its owner at each note it plays, the legato E at
    // 1159 too; the stream's end at 1351 frees the channel. No other FM
    // channel changes hands.
    const std::vector<std::pair<int, uint64_t>> expected_owners = {
        {7, 7}, {7, 199}, {7, e - 1}, {7, e + 512}, {7, 775}, {7, 967}, {7, 1159}, {7, 1351}};
    EXPECT_EQ(owners, expected_owners);
    EXPECT_EQ(owner_values, (std::vector<uint8_t>{0x81, 0x81, demo_effect, 0x00, 0x81, 0x81, 0x81, 0x00}));

    ASSERT_EQ(prepare_demo_song(7), "");
    SongRun again = run_with_effect();
    ASSERT_EQ(again.frames.size(), run.frames.size());
    for (size_t f = 0; f < run.frames.size(); ++f) {
        EXPECT_EQ(again.frames[f].stream_hash, run.frames[f].stream_hash) << "frame " << f + 1;
        EXPECT_EQ(again.frames[f].ram_hash, run.frames[f].ram_hash) << "frame " << f + 1;
    }
}

// The sample-chip effect 0x40 (381F: four plays of the song's sample) is
// requested 10 frames into the song: it takes a free sample voice, starts the
// sample four times, each when the last has stopped, and frees the voice; the
// run repeats exactly.
TEST(SoundSongRunTest, ASampleEffectPlaysItsFourStartsBesideTheSong)
{
    ASSERT_EQ(prepare_demo_song(), "");
    SongRun run = run_demo_song(900, false, -1, 10);
    std::vector<uint64_t> starts;
    for (const SongKeyOn& k : run.key_ons)
        if (k.channel > 8) starts.push_back(k.tick);
    ASSERT_EQ(starts.size(), 4u);
    // The same sample each time: the same span between starts, more than a tick.
    EXPECT_GT(starts[1] - starts[0], 1u);
    EXPECT_EQ(starts[2] - starts[1], starts[1] - starts[0]);
    EXPECT_EQ(starts[3] - starts[2], starts[1] - starts[0]);
    ASSERT_EQ(prepare_demo_song(), "");
    SongRun again = run_demo_song(900, false, -1, 10);
    ASSERT_EQ(again.frames.size(), run.frames.size());
    for (size_t f = 0; f < run.frames.size(); ++f) {
        EXPECT_EQ(again.frames[f].stream_hash, run.frames[f].stream_hash) << f;
        EXPECT_EQ(again.frames[f].ram_hash, run.frames[f].ram_hash) << f;
    }
}

// FM data writes and timer expiries that wait for the chip's next run give
// the samples and states of runs made at each write: the boot and the full
// song (eight FM channels in bursts of writes, two with the LFO), and the
// demo song with its drums and the scripted requests (effects taking
// channels, the song change, the fade). Each frame's stream and RAM hashes
// and the FM chip's bytes at the frame's end are the same.
struct WaitingWritesCase {
    const char* name;
    uint8_t song;
    int frames;
};

// Per frame: the stream hash, the RAM hash and a hash of the FM chip's
// bytes but its host side and operator references (this process's).
std::vector<std::array<uint64_t, 3>> song_frames(const WaitingWritesCase& c, bool writes_wait)
{
    const std::string failure = c.song == full_song ? prepare_full_song() : prepare_demo_song(0, true);
    EXPECT_EQ(failure, "");
    if (!failure.empty()) return {};
    const bool before = sound_fm_writes_wait(writes_wait);
    SongRun run;
    run.song = c.song;
    if (c.song != full_song) run.requests = demo_script_requests();
    demo_song_run_begin(&run);
    std::vector<std::array<uint64_t, 3>> frames_seen;
    for (int f = 0; f < c.frames; ++f) {
        demo_song_run_frame(&run, false);
        FmChip chip = sound_board_block.fm;
        std::memset(&chip.host, 0, sizeof(chip.host));
        for (FmChannel& channel : chip.channels) std::memset(channel.ops, 0, sizeof(channel.ops));
        frames_seen.push_back({run.frames.back().stream_hash, run.frames.back().ram_hash,
                               fnv64_add(fnv64_basis, &chip, sizeof(chip))});
    }
    demo_song_run_end();
    sound_fm_writes_wait(before);
    return frames_seen;
}

TEST(SoundSongRunTest, WaitingFmWritesGiveTheSamplesAndStatesOfWritesMadeAtOnce)
{
    const WaitingWritesCase cases[] = {
        {"the full song", full_song, 900},
        {"the demo song with drums and requests", demo_song, 700},
    };
    for (const WaitingWritesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto waiting = song_frames(c, true);
        const auto at_once = song_frames(c, false);
        ASSERT_EQ(waiting.size(), at_once.size());
        for (size_t f = 0; f < waiting.size(); ++f) {
            ASSERT_EQ(waiting[f][0], at_once[f][0]) << "stream, frame " << f + 1;
            ASSERT_EQ(waiting[f][1], at_once[f][1]) << "RAM, frame " << f + 1;
            ASSERT_EQ(waiting[f][2], at_once[f][2]) << "FM chip, frame " << f + 1;
        }
        // The song is heard.
        EXPECT_NE(waiting[c.frames - 2][0], waiting[c.frames - 1][0]);
    }
}

}  // namespace
