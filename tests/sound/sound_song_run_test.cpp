// A song made through the MIDI road, requested as the game requests sounds
// and handed to the latches one request a frame: its key-ons fall on the
// driver ticks worked out from its notes, and two runs give the same
// per-frame stream and RAM hashes.
#include <gtest/gtest.h>

#include <vector>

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
