// MIDI songs converted into the music streams of the sound region.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/assets/midi_music.h"
#include "tests/kit/midi_writer.h"
#include "tests/kit/png_writer.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Track = MidiWriterTrack;

// note_lengths: the length in units of each index (the table holds
// 0x10000 minus it). Index 6 repeats index 1, so the first match counts.
const uint32_t lengths[16] = {5, 768, 384, 192, 1536, 32, 768, 1152, 5, 5, 5, 5, 5, 5, 5, 5};

// Packs the 16 lengths as little-endian words, each stored as 0x10000 minus the length: 768 is
// 0x0300, so its entry is 0xFD00 and its bytes are 00 FD. The result is the 32 bytes that SetUp
// registers as "note_lengths".
Bytes note_length_bytes() {
    Bytes out;
    for (uint32_t length : lengths) {
        uint32_t entry = 0x10000 - length;
        out.push_back(uint8_t(entry));
        out.push_back(uint8_t(entry >> 8));
    }
    return out;
}

// music_pcm_transpositions: 0, -12, +24.
const Bytes transposition_bytes = {0x00, 0x00, 0xF4, 0xFF, 0x18, 0x00};

// Gives each test a folder of its own, an item table and region buffers. A test adds the places
// its stream lies in, writes song.mid and music.txt into the folder, calls load() and compares
// bytes of the sound region or the error text. The items hold bare pointers into names,
// lengths_bytes and transposition_bytes, so those must outlive each load.
struct MusicTest : ::testing::Test {
    fs::path folder;
    // A deque, because push_back leaves its existing strings where they are. The items keep
    // c_str() pointers into them, and a growing vector would move short strings and leave those
    // pointers dangling.
    std::deque<std::string> names;
    std::vector<MusicSoundItem> items;
    Bytes lengths_bytes = note_length_bytes();
    // One buffer for each region, at the region's own index. When this vector grows it moves the
    // inner vectors, which keep their heap storage, so the pointers already put in target stay
    // valid.
    std::vector<Bytes> data;
    AssetsTarget target{};

    void SetUp() override {
        // The counter tells apart folders made by one process within the same clock reading; the
        // clock tells apart those of different runs.
        static std::atomic<int> serial{0};
        folder = fs::temp_directory_path() /
                 ("quorbles_music_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
                  "_" + std::to_string(serial++));
        fs::remove_all(folder);
        fs::create_directories(folder / "sound_data/music");
        for (int r = 0; r < region_count; r++) {
            // The program region gets an empty buffer and a null target pointer, since nothing
            // here looks at it. The empty entry still has to be pushed so that data[r] stays the
            // buffer of region r.
            data.emplace_back(r != region_program ? assets_region_size(r) : 0, 0);
            target.data[r] = r != region_program ? data.back().data() : nullptr;
        }
        ASSERT_EQ(assets_clear_regions(&target), nullptr);
        // These four items form the base that tests return to with items.resize(4) before they add
        // places again. Their order counts too: a test below reaches note_lengths as items[0].
        add("note_lengths", 0x48FA, 32, "tables", &lengths_bytes);
        add("music_pcm_transpositions", 0x642C, 6, "tables", &transposition_bytes);
        add("song_header", 0x100, 24);
        add("silence", 0x300, 1);
    }
    void TearDown() override {
        // Clears through the running target rather than the fixture's own, whose buffers go away
        // with the test object.
        AssetsTarget running = assets_running_target();
        assets_clear_regions(&running);
        fs::remove_all(folder);
    }
    // Adds a place. With bytes it stands for a table that a section has already given and is
    // marked filled; without them it is music that the MIDI files must write in full. The bytes
    // are not copied, so the caller keeps them alive.
    void add(const std::string& name, uint32_t offset, uint32_t size, const char* file = "music",
             const Bytes* bytes = nullptr) {
        names.push_back(name);
        MusicSoundItem item{};
        item.name = names.back().c_str();
        item.offset = offset;
        item.size = size;
        item.file = file;
        item.bytes = bytes ? bytes->data() : nullptr;
        item.byte_count = bytes ? bytes->size() : 0;
        item.filled = bytes != nullptr;
        items.push_back(item);
    }
    void write(const std::string& relative, const Bytes& bytes) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the test then
        // runs on without the file.
        ASSERT_TRUE(write_file_bytes((folder / "sound_data/music" / relative).string(), bytes));
    }
    void music_list(const std::string& text) { write("music.txt", Bytes(text.begin(), text.end())); }

    // A conductor track (the header's 'N', no 'S') and 12 channels: channel
    // `index` is the given track, the others start at "silence" with an
    // empty stream, except the first of them, which writes FF there.
    static Bytes song(const Track& custom, size_t index = 0, uint16_t division = 96, const char* header = "song_header") {
        // The conductor comes first as track 0, so channel `index` is track index + 1, the number
        // the error messages give.
        std::vector<Track> tracks(1);
        tracks[0].header(0, header);
        bool silenced = false;
        for (size_t d = 0; d < 12; d++) {
            if (d == index) {
                tracks.push_back(custom);
                continue;
            }
            Track t;
            t.start(0, "silence");
            // The item "silence" is one byte long, and a load fails on an item byte that no stream
            // writes. One channel therefore has to write it; the other silent ones only point at
            // it.
            if (!silenced) t.command(0, {0xFF});
            silenced = true;
            tracks.push_back(t);
        }
        return midi_file(division, tracks);
    }
    // The least a channel needs: its start event, which names the place where its stream begins
    // and its header pointer points.
    static Track channel(const char* start = "ch0") {
        Track t;
        t.start(0, start);
        return t;
    }
    // Gives 1 when the whole list loads, also when it names two songs, and 0 on failure, with the
    // reason in assets_error_text(). The result is not a number of songs.
    int load() { return assets_load_music(folder.string().c_str(), items.data(), items.size(), &target); }
    // Copies bytes by their offset in the sound region, not by the address the sound CPU sees: ch0
    // is read at 0x14234 though pointers name it 0x8234. The range must lie inside the region.
    Bytes sound(uint32_t offset, size_t n) {
        return Bytes(data[region_sound].begin() + offset, data[region_sound].begin() + offset + n);
    }
    // For songs that must load. The ASSERT ends only this helper, so after a failure the caller's
    // byte checks still run and fail as well.
    void load_one(const Track& custom, size_t index = 0) {
        write("song.mid", song(custom, index));
        music_list("song\n");
        ASSERT_EQ(load(), 1) << assets_error_text();
    }
};

// The sizes count the command byte itself: E4 and its value make 2, F0 and its two address bytes
// make 3. -1 marks bytes that are no plain command. E5, the held note, has 0 because its length
// depends on the bytes that follow it.
TEST(MusicCommandSize, TheDriversTable) {
    const int sizes[32] = {2, 2, 2, 2, 2, 0, 2, 10, -1, -1, -1, -1, -1, 5, 2, 2,
                           3, 4, 2, 1, 2, 1, 4, 1, -1, -1, -1, -1, -1, -1, 2, 1};
    // The counter is an int because a uint8_t would wrap from FF to 0 and the loop would never
    // end.
    for (int op = 0xE0; op <= 0xFF; op++) EXPECT_EQ(music_command_size(uint8_t(op)), sizes[op - 0xE0]) << op;
    EXPECT_EQ(music_command_size(0x00), -1);
    EXPECT_EQ(music_command_size(0xDF), -1);
}

// A known small song worked out by hand: division 96, so a quarter note is
// 96 MIDI ticks, 24 driver ticks, 768 units (note_lengths index 1).
TEST_F(MusicTest, AKnownSongGivesItsHeaderAndStreamBytes) {
    // Nine bytes, exactly what the stream takes: 04, E4 00, 11, 20, E4 80, 13 and FF. An item
    // larger or smaller than its stream fails the load.
    add("ch0", 0x14234, 9);
    add("extra", 0x400, 2);
    // A step's length is never given directly; it runs from its tick to the next step or to the
    // closing command. The last note lasts 240 - 144 = 96 ticks, which is 768 units and index 1.
    // Key 62 is 59 + 3, so its byte is 13.
    Track t = channel();
    t.command(0, {0x04});        // octave 4: nibble k plays key 59 + k
    t.command(0, {0xE4, 0x00});  // no gate
    t.note(0, 96, 60);           // a quarter: 0x11, ending at the next step
    t.rest(96);                  // 48 ticks = 384 units: 0x20
    t.command(144, {0xE4, 0x80});
    t.note(144, 192, 62);        // a quarter with half cut: ends 12 driver ticks (48) after
    t.command(240, {0xFF});
    std::vector<Track> tracks(1);
    tracks[0].header(0, "song_header");
    // Bytes with a place of their own, outside the channels' streams: they go to "extra" as they
    // are.
    tracks[0].update(0, "extra", {0xAA, 0xBB});
    Track first_silent;
    first_silent.start(0, "silence");
    first_silent.command(0, {0xFF});
    tracks.push_back(t);
    tracks.push_back(first_silent);
    for (int d = 2; d < 12; d++) {
        Track s;
        s.start(0, "silence");
        tracks.push_back(s);
    }
    write("song.mid", midi_file(96, tracks));
    // One list shows three rules: a line starting with # is skipped, an empty line is skipped, and
    // the file name ends at the first space, so "song and a comment" names song.mid.
    music_list("# the songs\n\nsong and a comment\n");
    ASSERT_EQ(load(), 1) << assets_error_text();

    EXPECT_EQ(sound(0x14234, 9), (Bytes{0x04, 0xE4, 0x00, 0x11, 0x20, 0xE4, 0x80, 0x13, 0xFF}));
    // Channel 0 at 0x14234 is 0x8234 in the bank window; the others 0x0300.
    Bytes header = {0x34, 0x82};
    // The header is twelve little-endian words, one for each channel, so 24 bytes; 00 03 is the
    // address 0x0300 of "silence".
    for (int d = 1; d < 12; d++) header.insert(header.end(), {0x00, 0x03});
    EXPECT_EQ(sound(0x100, 24), header);
    EXPECT_EQ(sound(0x300, 1), Bytes{0xFF});
    EXPECT_EQ(sound(0x400, 2), (Bytes{0xAA, 0xBB}));
    // The music items became sound pieces; nothing else did.
    ASSERT_EQ(assets_finish(), nullptr);
    // In order of offset the four pieces are song_header, silence, extra and ch0. The two tables
    // lie between them in the region but came in already filled, so they are not among the music's
    // pieces. The ASSERT on the count guards the indexing below it.
    size_t count = 0;
    const AssetsSpan* spans = assets_region_spans(region_sound, &count);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(spans[0].offset, 0x100u);
    EXPECT_EQ(spans[3].offset, 0x14234u);
    EXPECT_EQ(spans[3].length, 9u);
}

// The MIDI file holds all three passes played out, while the stream holds the body once. The first
// two F3 send the writing back to ch0+0x3, where the next note must give 11 again. The third goes
// on at ch0+0x5, where FF lands, so six bytes are enough.
TEST_F(MusicTest, ALoopBodyIsWrittenOnceAndCheckedOnEveryPass) {
    add("ch0", 0x14234, 6);
    Track t = channel();
    t.command(0, {0x04});
    t.command(0, {0xF2, 0x03});
    t.note(0, 96, 60);
    t.command(96, {0xF3});
    t.note(96, 192, 60);
    t.command(192, {0xF3});
    t.note(192, 288, 60);
    t.command(288, {0xF3});
    t.command(288, {0xFF});
    load_one(t);
    EXPECT_EQ(sound(0x14234, 6), (Bytes{0x04, 0xF2, 0x03, 0x11, 0xF3, 0xFF}));
}

// Key 61 is nibble 2, so the second pass gives 12 where the first left 11. The message names the
// tick of the later write and both values, and also the file that wrote the first one, since that
// can be another song.
TEST_F(MusicTest, ALoopPassThatDiffersFailsWithBothValues) {
    add("ch0", 0x14234, 6);
    Track t = channel();
    t.command(0, {0x04});
    t.command(0, {0xF2, 0x03});
    t.note(0, 96, 60);
    t.command(96, {0xF3});
    t.note(96, 192, 61);
    t.command(192, {0xFF});
    write("song.mid", song(t));
    music_list("song\n");
    EXPECT_EQ(load(), 0);
    EXPECT_STREQ(assets_error_text(),
                 "sound_data/music: song.mid, track 1, tick 96: the byte at ch0+0x3 comes back as 12, and as 11 "
                 "from song.mid");
}

TEST_F(MusicTest, ALoopOfTwoGoesOnAfterItsSecondPass) {
    // F2 02: the second F3 is read past the loop, where the stream goes on.
    add("ch0", 0x14234, 7);
    // After the first F3 the writing returns to ch0+0x3, and the second pass has to agree with 11
    // F3. The second F3 ends the loop, so key 61 becomes a new byte 12 at ch0+0x5 and FF follows
    // it.
    Track t = channel();
    t.command(0, {0x04});
    t.command(0, {0xF2, 0x02});
    t.note(0, 96, 60);
    t.command(96, {0xF3});
    t.note(96, 192, 60);
    t.command(192, {0xF3});
    t.note(192, 288, 61);
    t.command(288, {0xFF});
    load_one(t);
    EXPECT_EQ(sound(0x14234, 7), (Bytes{0x04, 0xF2, 0x02, 0x11, 0xF3, 0x12, 0xFF}));
}

TEST_F(MusicTest, JumpsAndCountedJumpsSendTheWritingToTheirTarget) {
    // F1 02 "tail": read once it goes on, read again it jumps; F0 jumps back
    // to it in between.
    add("ch0", 0x14234, 9);
    // One byte, reached only by the second reading of the F1. If that jump were not followed, FF
    // would go on inside ch0 and "tail" would stay unwritten.
    add("tail", 0x600, 1);
    // command_place appends the address of the named place to the bytes given, so F1 02 fills four
    // bytes and F0 three. The events stand in the order the driver would read them, so the F1
    // appears twice although it is stored once.
    Track t = channel();
    t.command(0, {0x04});
    t.command_place(0, {0xF1, 0x02}, "tail");  // first pass: on
    t.note(0, 96, 60);                          // at ch0+0x5
    t.command_place(96, {0xF0}, "ch0+0x1");     // at ch0+0x6: back to the F1
    t.command_place(96, {0xF1, 0x02}, "tail");  // second pass: to tail
    t.command(96, {0xFF});                      // at tail
    load_one(t);
    // Addresses are stored low byte first: 00 06 is "tail" at 0x0600, and 35 82 is 0x8235, which
    // is ch0+0x1 seen through the bank window.
    EXPECT_EQ(sound(0x14234, 9), (Bytes{0x04, 0xF1, 0x02, 0x00, 0x06, 0x11, 0xF0, 0x35, 0x82}));
    EXPECT_EQ(sound(0x600, 1), Bytes{0xFF});
}

TEST_F(MusicTest, TwoSongsShareASubroutine) {
    // Each song needs a header place of its own, since the two headers point to different streams.
    // "sub" and "silence" are written by both songs, which is allowed as long as the bytes agree.
    add("song_b", 0x180, 24);
    add("ch0", 0x14234, 6);
    add("ch0b", 0x14300, 6);
    add("sub", 0x500, 2);
    // The note and the F7 stand in the caller's track but are written at "sub". The F7 returns the
    // writing to the byte after the four-byte F6, so FF lands at offset 5 of the caller's stream.
    auto caller = [](const char* start, int key) {
        Track t = channel(start);
        t.command(0, {0x04});
        t.command_place(0, {0xF6, 0x01}, "sub");
        t.note(0, 96, key);  // in the subroutine
        t.command(96, {0xF7});
        t.command(96, {0xFF});  // after the F6
        return t;
    };
    write("a.mid", song(caller("ch0", 60)));
    write("b.mid", song(caller("ch0b", 60), 0, 96, "song_b"));
    music_list("a\nb\n");
    ASSERT_EQ(load(), 1) << assets_error_text();
    EXPECT_EQ(sound(0x14234, 6), (Bytes{0x04, 0xF6, 0x01, 0x00, 0x05, 0xFF}));
    EXPECT_EQ(sound(0x14300, 6), (Bytes{0x04, 0xF6, 0x01, 0x00, 0x05, 0xFF}));
    EXPECT_EQ(sound(0x500, 2), (Bytes{0x11, 0xF7}));

    // Starts again from empty regions, so the clash comes from this load alone. a.mid and
    // music.txt are still in the folder; only b.mid changes, and its key 61 gives 12 where a.mid
    // has just written 11.
    assets_clear_regions(&target);
    write("b.mid", song(caller("ch0b", 61), 0, 96, "song_b"));
    EXPECT_EQ(load(), 0);
    EXPECT_STREQ(assets_error_text(),
                 "sound_data/music: b.mid, track 1, tick 0: the byte at sub comes back as 12, and as 11 from a.mid");
}

// With a count of 2 the first F7 sends the writing back to the start of "sub", and the second
// returns it to the caller. The track plays the body twice and both passes must give 11 F7; ch0
// holds the call once.
TEST_F(MusicTest, ASubroutineCalledTwiceIsReplayedTwice) {
    add("ch0", 0x14234, 6);
    add("sub", 0x500, 2);
    Track t = channel();
    t.command(0, {0x04});
    t.command_place(0, {0xF6, 0x02}, "sub");
    t.note(0, 96, 60);
    t.command(96, {0xF7});
    t.note(96, 192, 60);
    t.command(192, {0xF7});
    t.command(192, {0xFF});
    load_one(t);
    EXPECT_EQ(sound(0x14234, 6), (Bytes{0x04, 0xF6, 0x02, 0x00, 0x05, 0xFF}));
    EXPECT_EQ(sound(0x500, 2), (Bytes{0x11, 0xF7}));
}

// Each note is 768 units long. The gate cuts off 768 * gate / 256, rounded down; 16 is added to
// what is left, and dividing by 32 gives whole driver ticks of 4 MIDI ticks each. For gate 80: 768
// - 384 + 16 = 400, which gives 12 driver ticks, so the Note Off belongs at tick 48. Another tick
// is refused, since the stream cannot express it.
TEST_F(MusicTest, GateTimesSayWhereANoteMustEnd) {
    struct Case {
        uint8_t gate;
        int64_t end;   // MIDI tick of the Note Off; the note starts at 0, the next step at 96
        const char* message;  // null: loads
    };
    const Case cases[] = {
        {0x00, 96, nullptr},
        {0x00, 48, "the note ends at tick 48; the driver keys it off at 96"},
        {0x80, 48, nullptr},   // 768 - 384 + 16 = 400 units: 12 driver ticks
        {0x80, 96, "the note ends at tick 96; the driver keys it off at 48"},
        {0xC0, 24, nullptr},   // cut 384 + 192 = 576: (768 - 576 + 16) / 32 = 6
        {0x01, 96, nullptr},   // cut 768 >> 8 = 3: (768 - 3 + 16) / 32 = 24
        {0xFF, 4, nullptr},    // cut 765: (768 - 765 + 16) / 32 = 0, at least 1 driver tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.gate) * 1000 + c.end);
        assets_clear_regions(&target);
        // Drops the ch0 of the case before, so that the name and its bytes are claimed only once.
        items.resize(4);
        add("ch0", 0x14234, 5);
        Track t = channel();
        t.command(0, {0x04});
        t.command(0, {0xE4, c.gate});
        t.note(0, c.end, 60);
        t.command(96, {0xFF});
        write("song.mid", song(t));
        music_list("song\n");
        if (!c.message) {
            EXPECT_EQ(load(), 1) << assets_error_text();
        } else {
            EXPECT_EQ(load(), 0);
            EXPECT_EQ(std::string(assets_error_text()),
                      std::string("sound_data/music: song.mid, track 1, tick 0: ") + c.message);
        }
    }
}

// The key is turned back into the nibble that would sound it. A transposition counts two for each
// key: -12 lowers by 6, so key 56 needs the nibble that plays 62 untransposed, which is 3. Only
// nibbles that play a note may result; 0 is a rest, so a key that would need it fails.
TEST_F(MusicTest, TranspositionAndPercussionChooseTheNibble) {
    struct Case {
        size_t channel;
        Bytes mode;  // a command before the note, or empty
        int key;
        uint8_t byte;  // 0: no pitch gives the key
    };
    const Case cases[] = {
        {0, {}, 60, 0x11},
        {8, {}, 60, 0x11},
        {8, {0xE2, 0x01}, 56, 0x13},  // floor((96 + 6 - 12) / 2) + 11 = 56
        {8, {0xE2, 0x01}, 60, 0x17},
        {8, {0xE2, 0x02}, 72, 0x11},  // floor((96 + 2 + 24) / 2) + 11 = 72
        {0, {0xE2, 0x01}, 60, 0x11},  // FM channels are not transposed
        {8, {0xE2, 0x05}, 60, 0x11},  // past the table: no transposition
        {8, {}, 56, 0},
        {3, {0xE0, 0x01}, 40, 0x16},  // percussion: nibble k plays k + 34
        {3, {0xE0, 0x01}, 34, 0},     // nibble 0 is no note
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel * 1000 + c.key);
        assets_clear_regions(&target);
        items.resize(4);
        // Three bytes are the octave, the note and the FF; a mode command adds two more.
        add("ch0", 0x14234, c.mode.empty() ? 3 : 5);
        Track t = channel();
        t.command(0, {0x04});
        if (!c.mode.empty()) t.command(0, c.mode);
        t.note(0, 96, c.key);
        t.command(96, {0xFF});
        write("song.mid", song(t, c.channel));
        music_list("song\n");
        if (c.byte) {
            ASSERT_EQ(load(), 1) << assets_error_text();
            // The note byte follows the octave byte and the mode command: at offset 1 without a
            // mode, at offset 3 with one.
            EXPECT_EQ(sound(0x14234 + uint32_t(c.mode.size()) + 1, 1), Bytes{c.byte});
        } else {
            EXPECT_EQ(load(), 0);
            EXPECT_EQ(std::string(assets_error_text()),
                      "sound_data/music: song.mid, track " + std::to_string(c.channel + 1) +
                          ", tick 0: no pitch gives the key " + std::to_string(c.key) + " from the channel's octave");
        }
    }
}

// The first byte's low nibble is left 0 for the pitch, so 10 becomes 11 for key 60. The other
// nibbles are length indexes up to the closing F: 1 and 2 add up to 768 + 384. An ordinary note of
// 1152 units would be the single byte 71, so it is the held event that chooses the longer form.
TEST_F(MusicTest, AHeldNoteWritesItsLengthBytes) {
    add("ch0", 0x14234, 5);
    Track t = channel();
    t.command(0, {0x04});
    t.held(0, {0x10, 0x2F});  // 768 + 384 = 1152 units = 144 MIDI ticks
    t.note(0, 144, 60);
    t.command(144, {0xFF});
    load_one(t);
    EXPECT_EQ(sound(0x14234, 5), (Bytes{0x04, 0xE5, 0x11, 0x2F, 0xFF}));
}

TEST_F(MusicTest, DriverTicksAndEmptyChannels) {
    // At 96 ticks a quarter, tick 4 is one driver tick: rests of 32 units
    // (index 5). Every other channel has an empty stream.
    add("ch0", 0x14234, 3);
    // Rests need no octave command, since their low nibble is 0 whatever the octave is.
    Track t = channel();
    t.rest(0);
    t.rest(4);
    t.command(8, {0xFF});
    load_one(t);
    EXPECT_EQ(sound(0x14234, 3), (Bytes{0x50, 0x50, 0xFF}));
}

// Every message of the conversion from a song that differs from a good one
// in one place.
TEST_F(MusicTest, BadSongsFailWithTheirMessage) {
    // Both places have room to spare, so a case fails on its own fault and not by running out of
    // the item.
    add("ch0", 0x14234, 16);
    add("sub", 0x500, 4);
    using Edit = std::function<void(Track&)>;
    // Adds a good opening for the case that then takes away the event before the closing FF, which
    // is the note's Note Off.
    auto note_step = [](Track& t) {
        t.command(0, {0x04});
        t.note(0, 96, 60);
    };
    struct Case {
        Edit edit;
        const char* message;
    };
    // Each edit continues a track that already has its start event. Some cases hold a later fault
    // as well, such as a closing rest with no step after it; the expected message is then that of
    // the fault found first. The tick in a message is that of the event at fault, not of the place
    // where it was noticed.
    const Case cases[] = {
        {[](Track& t) { t.driver(0, 'N', {'x'}); }, "song.mid, track 1, tick 0: an 'N' event with no place"},
        {[](Track& t) { t.driver(0, 'U', {'x'}); }, "song.mid, track 1, tick 0: a 'U' event with no place"},
        {[](Track& t) { t.events.insert(t.events.begin(), MidiWriterEvent{0, {0xFF, 0x7F, 2, 0x7D, 'R'}}); },
         "song.mid, track 1, tick 0: the driver's events come before its start ('S')"},
        {[](Track& t) { t.command(0, {0xFF}); t.rest(96); }, "song.mid, track 1, tick 96: an event after the channel's end"},
        {[](Track& t) { t.end(0); t.command(96, {0xFF}); }, "song.mid, track 1, tick 96: an event after the channel's end"},
        {[](Track& t) { t.command(0, {0x04}); t.rest(96); }, "song.mid, track 1, tick 0: commands with no step after them"},
        {[](Track& t) { t.rest(0); t.command(96, {0x04}); }, "song.mid, track 1, tick 96: commands with no step after them"},
        {[](Track& t) { t.command(0, {}); }, "song.mid, track 1, tick 0: a command with no bytes"},
        {[](Track& t) { t.rest(0); t.command(0, {0x04}); }, "song.mid, track 1, tick 0: an event after the tick's step"},
        {[](Track& t) { t.rest(0); t.note_on(0, 60); }, "song.mid, track 1, tick 0: a second step at a tick"},
        {[](Track& t) { t.note_on(0, 60); t.end(0); }, "song.mid, track 1, tick 0: a second step at a tick"},
        {[](Track& t) { t.note_on(0, 60); t.note_on(96, 62); },
         "song.mid, track 1, tick 96: a note starts before the one at tick 0 ends"},
        {[](Track& t) { t.command(3, {0xFF}); }, "song.mid: the tick 3 is no whole driver's tick"},
        {[](Track& t) { t.rest(0); t.note_on(4, 60); t.note_off(5, 60); t.command(8, {0xFF}); },
         "song.mid: the tick 5 is no whole driver's tick"},
        {[](Track& t) { t.command(0, {0x00}); t.rest(0); }, "song.mid, track 1, tick 0: 00 is no command ('C')"},
        {[](Track& t) { t.command(0, {0x10}); t.rest(0); }, "song.mid, track 1, tick 0: 10 is no command ('C')"},
        {[](Track& t) { t.command(0, {0xE5, 0x11}); t.rest(0); }, "song.mid, track 1, tick 0: E5 is no command ('C')"},
        {[](Track& t) { t.command(0, {0xEA}); t.rest(0); }, "song.mid, track 1, tick 0: the command EA jumps to 0000"},
        {[](Track& t) { t.command(0, {0xFD}); t.rest(0); }, "song.mid, track 1, tick 0: the command FD jumps to 0000"},
        {[](Track& t) { t.command(0, {0xE4}); t.rest(0); },
         "song.mid, track 1, tick 0: the command E4 has 1 bytes; the driver reads 2"},
        {[](Track& t) { t.command(0, {0xFF, 0x00}); },
         "song.mid, track 1, tick 0: the command FF has 2 bytes; the driver reads 1"},
        {[](Track& t) { t.command(0, {0xF0}); t.rest(0); },
         "song.mid, track 1, tick 0: the command F0 has 1 bytes; the driver reads 3"},
        {[](Track& t) { t.command_place(0, {0xF0}, "nowhere"); t.rest(0); },
         "song.mid, track 1, tick 0: no place is named nowhere"},
        {[](Track& t) { t.command_place(0, {0xF0}, "sub+1"); t.rest(0); }, "song.mid, track 1, tick 0: no place is named sub+1"},
        {[](Track& t) { t.command_place(0, {0xF6, 0x01}, "note_lengths"); t.rest(0); },
         "song.mid, track 1, tick 0: no place is named note_lengths"},
        {[](Track& t) { t.rest(0); }, "song.mid, track 1, tick 0: no step after it says how long it is"},
        {[](Track& t) { t.rest(0); t.command(40, {0xFF}); },
         "song.mid, track 1, tick 0: no note or rest lasts 320 units (note_lengths)"},
        {[&](Track& t) { note_step(t); t.command(96, {0xFF}); t.events.erase(t.events.end() - 2); },
         "song.mid, track 1, tick 0: the note has no Note Off"},
        {[](Track& t) { t.command(0, {0x04}); t.held(0, {0x10, 0x22}); t.note(0, 144, 60); t.command(144, {0xFF}); },
         "song.mid, track 1, tick 0: the held note's bytes ('H') do not end at their first nibble F"},
        {[](Track& t) { t.command(0, {0x04}); t.held(0, {0x10, 0xF2, 0x2F}); t.note(0, 144, 60); t.command(144, {0xFF}); },
         "song.mid, track 1, tick 0: the held note's bytes ('H') do not end at their first nibble F"},
        {[](Track& t) { t.command(0, {0x04}); t.held(0, {}); t.note(0, 144, 60); t.command(144, {0xFF}); },
         "song.mid, track 1, tick 0: the held note's bytes ('H') do not end at their first nibble F"},
        {[](Track& t) { t.command(0, {0x04}); t.held(0, {0x10, 0x1F}); t.note(0, 144, 60); t.command(144, {0xFF}); },
         "song.mid, track 1, tick 0: the held note lasts 1152 units; its lengths ('H') add up to 1536"},
        {[](Track& t) { t.command(0, {0x04}); t.held(0, {0x10, 0x2F}); t.command(144, {0xFF}); },
         "song.mid, track 1, tick 0: the held note ('H') has no Note On"},
        {[](Track& t) { t.command(0, {0x0F}); t.note(0, 96, 20); t.command(96, {0xFF}); },
         "song.mid, track 1, tick 0: no pitch gives the key 20 from the channel's octave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Bytes left from one case could clash with the next and give a different message.
        assets_clear_regions(&target);
        Track t = channel();
        c.edit(t);
        write("song.mid", song(t));
        music_list("song\n");
        EXPECT_EQ(load(), 0);
        EXPECT_EQ(std::string(assets_error_text()), std::string("sound_data/music: ") + c.message);
    }
}

// These faults concern the list, the file or the song as a whole, so most of their messages carry
// no track or tick. The good song is a rest of 768 units and the end, bytes 10 FF, which fills the
// two bytes of ch0.
TEST_F(MusicTest, SongsAndFilesFailWithTheirMessage) {
    add("ch0", 0x14234, 2);
    Track good = channel();
    good.rest(0);
    good.command(96, {0xFF});
    Bytes good_song = song(good);
    // A conductor and eleven channels. The conductor has no start event, so it is not counted
    // among the tracks of the message.
    Bytes eleven;
    {
        std::vector<Track> tracks(1);
        tracks[0].header(0, "song_header");
        for (int d = 0; d < 11; d++) {
            Track s;
            s.start(0, "silence");
            tracks.push_back(s);
        }
        eleven = midi_file(96, tracks);
    }
    // Twelve channels and no conductor: the number of channels is right, so only the missing
    // header name can fail.
    Bytes no_header;
    {
        std::vector<Track> tracks;
        for (int d = 0; d < 12; d++) {
            Track s;
            s.start(0, "silence");
            tracks.push_back(s);
        }
        no_header = midi_file(96, tracks);
    }
    // Bytes 12 and 13 of a MIDI file are its division, high byte first. With the top bit set they
    // mean SMPTE time instead of ticks a quarter note, and zero would give a quarter note no ticks
    // at all; both are refused.
    Bytes smpte = good_song;
    smpte[12] = 0xE7;
    Bytes zero_division = good_song;
    zero_division[12] = 0;
    zero_division[13] = 0;
    Bytes not_midi = good_song;
    not_midi[0] = 'X';

    struct Case {
        const char* list;
        Bytes file;  // song.mid, or empty for none
        const char* message;
    };
    const Case cases[] = {
        {nullptr, good_song, "sound_data/music: there is no music.txt"},
        {"song\n", {}, "sound_data/music: music.txt names song, and there is no song.mid"},
        {"an_extremely_long_name_an_extremely_long_name_an_extremely_long_name_an_extremely_long_name_"
         "an_extremely_long_name_and_more_and_more\n",
         good_song, "sound_data/music: music.txt: a name too long"},
        {"song\n\n../song\n", good_song,
         "sound_data/music: music.txt, line 3: the file name ../song leaves the assets folder"},
        {"song\n", not_midi, "sound_data/music: song.mid is no Standard MIDI File"},
        {"song\n", Bytes(good_song.begin(), good_song.begin() + 13), "sound_data/music: song.mid is no Standard MIDI File"},
        {"song\n", smpte, "sound_data/music: song.mid: its time is no ticks a quarter note"},
        {"song\n", zero_division, "sound_data/music: song.mid: its time is no ticks a quarter note"},
        {"song\n", eleven, "sound_data/music: song.mid: 11 tracks with a start ('S'); a song has 12"},
        {"song\n", no_header, "sound_data/music: song.mid: no 'N' event says its song header"},
        {"song\n", song(good, 0, 96, "nothing"), "sound_data/music: song.mid: no place is named nothing"},
        {"song\n", song(channel("elsewhere")), "sound_data/music: song.mid, track 1, its start: no place is named elsewhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        assets_clear_regions(&target);
        // Both files are removed first, because a case may need one of them to be absent, and the
        // file of the case before would hide that.
        fs::remove(folder / "sound_data/music/music.txt");
        fs::remove(folder / "sound_data/music/song.mid");
        if (c.list) music_list(c.list);
        if (!c.file.empty()) write("song.mid", c.file);
        EXPECT_EQ(load(), 0);
        EXPECT_STREQ(assets_error_text(), c.message);
    }
}

// The bytes written and the bytes of the items must match both ways. The stream E1 00 FF takes
// three bytes: with an item of 4 the byte ch0+0x3 is never given, and with an item of 2 the FF
// lands outside at 0x14236.
TEST_F(MusicTest, TheMusicItemsMustBeWrittenExactly) {
    struct Case {
        uint32_t ch0_size;
        bool far_item;  // an item that reaches past the sound region
        Bytes stream;   // commands of channel 0 at tick 0 (one each)
        const char* message;
    };
    const Case cases[] = {
        {4, false, {0xE1, 0x00}, "sound data: no MIDI file gives ch0+0x3 (1 bytes of ch0)"},
        {2, false, {0xE1, 0x00}, "sound data: the MIDI files give bytes outside the music, the first at 14236"},
        {3, true, {0xE1, 0x00}, "sound_data: far is past the sound region"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        assets_clear_regions(&target);
        items.resize(4);
        add("ch0", 0x14234, c.ch0_size);
        // An item of no bytes asks for nothing. It lies before ch0 in the region, yet the first
        // case names ch0 as the one left incomplete.
        add("gap", 0x700, 0);
        // Starts on the region's last byte, 0x27FFF, and needs one more, so it fails for its own
        // range whatever the song writes.
        if (c.far_item) add("far", 0x27FFF, 2);
        Track t = channel();
        t.command(0, c.stream);
        t.command(0, {0xFF});
        write("song.mid", song(t));
        music_list("song\n");
        EXPECT_EQ(load(), 0);
        EXPECT_STREQ(assets_error_text(), c.message);
    }
    // An item that nothing writes, whole.
    assets_clear_regions(&target);
    // song.mid and music.txt are still those of the last case, and their three bytes fill this ch0
    // exactly. That leaves only the two bytes of "gap" to complain about.
    items.resize(4);
    add("ch0", 0x14234, 3);
    add("gap", 0x700, 2);
    EXPECT_EQ(load(), 0);
    EXPECT_STREQ(assets_error_text(), "sound data: no MIDI file gives gap (2 bytes of gap)");
    // A stream that runs past the region's end.
    assets_clear_regions(&target);
    items.resize(4);
    // The item itself fits, on the last byte of the region. The command's second byte would go to
    // 0x28000, so the fault is found while writing the stream.
    add("end", 0x27FFF, 1);
    Track t = channel("end");
    t.command(0, {0xE1, 0x00});
    t.command(0, {0xFF});
    write("song.mid", song(t));
    EXPECT_EQ(load(), 0);
    EXPECT_STREQ(assets_error_text(),
                 "sound_data/music: song.mid, track 1, tick 0: a byte past the sound region (28000)");
    // The tables must have been given by a section.
    assets_clear_regions(&target);
    // items[0] is note_lengths, the first item SetUp adds. The song in the folder is still the one
    // that runs past the region, so the message shows that the tables are checked before that
    // fault is reached.
    items[0].filled = false;
    EXPECT_EQ(load(), 0);
    EXPECT_STREQ(assets_error_text(), "sound_data: no file gives note_lengths or music_pcm_transpositions");
}

// The reader itself: running status, Note On with velocity 0, skipped
// system-exclusive events, cut chunk lengths, and its refusals.
Bytes with_track(const Bytes& body) {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0, 96};
    file.insert(file.end(), {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 0x90, 0x90});  // not a track: skipped
    uint32_t n = uint32_t(body.size());
    file.insert(file.end(), {'M', 'T', 'r', 'k', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Deltas add up over skipped events too: 0, then 16, then 128 more for 81 00, which makes 144,
// then 5 more for the meta event at 149. Four events are kept; the end-of-track event is not one
// of them.
TEST(MidiRead, EventsOfATrack) {
    Bytes body = {0x00, 0x91, 60, 100,  // Note On, any MIDI channel
                  0x10, 61, 90,          // running status
                  0x81, 0x00, 60, 0,     // delta 128: velocity 0 is a Note Off
                  0x00, 0xF0, 0x02, 0x01, 0x02,  // system exclusive: skipped
                  0x00, 0xC3, 0x05,      // program change: one data byte, not kept
                  0x00, 0xB0, 7, 100,    // control change: not kept
                  0x05, 0xFF, 0x7F, 0x03, 0x7D, 'R', 0x00,
                  0x00, 0xFF, 0x2F, 0x00,
                  0x00, 0x90, 1, 1};     // after the end of the track: not read
    Bytes file = with_track(body);
    // This is the lowest byte of the chunk's length, just before the body. The body is 38 bytes,
    // so 78 still fits in one byte. The reader has to stop at the end of the file or of the track
    // instead of trusting the length.
    file[file.size() - body.size() - 1] = uint8_t(body.size() + 40);  // the chunk says more than there is
    MidiFile midi{};
    ASSERT_EQ(midi_read(file.data(), file.size(), "f.mid", &midi), nullptr);
    EXPECT_EQ(midi.division, 96u);
    ASSERT_EQ(midi.track_count, 1u);
    const MidiTrack& t = midi.tracks[0];
    ASSERT_EQ(t.count, 4u);
    EXPECT_EQ(t.events[0].kind, midi_note_on);
    EXPECT_EQ(t.events[0].key, 60);
    EXPECT_EQ(t.events[1].kind, midi_note_on);
    EXPECT_EQ(t.events[1].tick, 16);
    EXPECT_EQ(t.events[1].key, 61);
    EXPECT_EQ(t.events[2].kind, midi_note_off);
    EXPECT_EQ(t.events[2].tick, 144);
    EXPECT_EQ(t.events[3].kind, midi_meta);
    EXPECT_EQ(t.events[3].tick, 149);
    EXPECT_EQ(t.events[3].meta_type, 0x7F);
    // The bytes start with the 7D and leave out the meta type and the length. They are compared
    // before midi_free, which ends the use of the events.
    EXPECT_EQ(Bytes(t.events[3].data, t.events[3].data + t.events[3].length), (Bytes{0x7D, 'R', 0x00}));
    midi_free(&midi);
}

// Each body breaks off or goes wrong at one point. Messages about a status give the tick reached
// so far, so the delta before the bad byte has already been added: 02 F8 is reported at tick 2. A
// file that ends within a delta, after it or within an event's data gets one common message.
TEST(MidiRead, BadTracksAreRefusedWithTheirMessage) {
    struct Case {
        Bytes body;
        const char* message;
    };
    const Case cases[] = {
        {{0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 1, 1}, "f.mid: track 0: a variable-length quantity of more than 4 bytes"},
        {{0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x00}, "f.mid: track 0: a variable-length quantity of more than 4 bytes"},
        {{0x07, 60, 100}, "f.mid: track 0, tick 7: data with no status before it"},
        {{0x00, 0xF1, 0x00}, "f.mid: track 0, tick 0: a status byte F1"},
        {{0x02, 0xF8}, "f.mid: track 0, tick 2: a status byte F8"},
        {{0x00, 0xFE}, "f.mid: track 0, tick 0: a status byte FE"},
        {{0x00, 0x90, 60}, "f.mid: track 0 ends inside an event"},
        {{0x00, 0xFF, 0x7F, 0x05, 0x7D}, "f.mid: track 0 ends inside an event"},
        {{0x00, 0xF0, 0x03, 0x01}, "f.mid: track 0 ends inside an event"},
        {{0x00, 0xFF}, "f.mid: track 0 ends inside an event"},
        {{0x81}, "f.mid: track 0 ends inside an event"},
        {{0x00}, "f.mid: track 0 ends inside an event"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Bytes file = with_track(c.body);
        // Zeroed before the read and freed after it even when the read is refused, so a failed
        // case goes the same way as a good one.
        MidiFile midi{};
        const char* message = midi_read(file.data(), file.size(), "f.mid", &midi);
        EXPECT_STREQ(message ? message : "", c.message);
        midi_free(&midi);
    }
}

}  // namespace
