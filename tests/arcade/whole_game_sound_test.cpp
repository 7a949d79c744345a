// The whole game's run plays its music and effects: its first stretch,
// from a coin through stage 1 and its boss into bonus stage 1, runs in this
// process as quorbles runs it for the whole game's run (the arcade game,
// --arcade-start, with the same script), and gives the same board, video
// and sound lines as quorbles-arcade on that stretch. Frame by frame it
// notes the request the game sends to the sound board, the song the sound
// program plays and what holds each channel:
// - the songs follow one another where the game asks for them: the
//   title's, the opening's, stage 1's from its scene's music list when the
//   play starts, the fight's (the list's next part) when the game moves its
//   music part on, then the boss's end, the closing and the bonus stage;
//   each starts in the frame its request reaches the sound board;
// - every kind of channel plays: FM notes, FM and sample-chip drum chains,
//   a sample-chip melody, FM and sample-chip effects, and effects that take
//   a channel from the music, which takes it back;
// - the boss fight's stretch is kept as a WAV in the build folder
//   (made_up_runs/), and it is neither silent nor clipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "runtime/board/board.h"
#include "runtime/files/file_replace.h"
#include "sound/sound_board.h"
#include "sound/sound_cpu.h"
#include "sound/sound_ram_map.h"
#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/made_up_edition_run.h"
#include "tests/kit/made_up_sound.h"
#include "tests/kit/wav_writer.h"
#include "tests/kit/whole_game_script.h"

using namespace made_up_runs;

namespace {

// What one frame left in the sound board and what the game sent it.
struct SoundFrame {
    // The game's frame.
    int sent = -1;              // the request word sent to the latches in the frame, -1 none
    uint8_t scene = 0;          // scene_number and scene_music_part after the frame
    uint8_t music_part = 0;
    // The sound board's frame.
    uint8_t songs[12] = {};     // each channel's song code (+0x10)
    uint8_t owners[12] = {};    // each channel's owner (+0x41)
    std::vector<std::pair<int, uint16_t>> steps_set;   // channel and step address, each time a step was set
    uint64_t stream_hash = 0;
    std::vector<int16_t> samples;   // the mixed output, left and right
};

uint8_t sound_ram(uint16_t address)
{
    return sound_board_block.ram[address - sound_address::ram_first];
}

// The steps set on the channels while the sound board runs a frame: the
// sound program writes a channel's step address low byte first.
std::vector<std::pair<int, uint16_t>>* steps_being_set;

void watch_steps(uint16_t address, uint8_t value, uint64_t)
{
    static uint8_t low;
    for (int k = 0; k < 12 && steps_being_set; ++k) {
        const uint16_t step = uint16_t(sound_channel_record(k) + sound_channel::step);
        if (address == step) low = value;
        if (address == step + 1) steps_being_set->push_back({k, uint16_t(low | value << 8)});
    }
}

// The stretch: up to 60 frames into bonus stage 1.
int stretch_end()
{
    for (const whole_game::Leg& leg : whole_game::legs())
        if (std::string(leg.name) == "bonus stage 1") return leg.first_frame + 60;
    return 0;
}

const whole_game::Leg& stage_1()
{
    return whole_game::legs().front();
}

// The stretch in this process; frames[f] is frame f (1-based).
struct Stretch {
    MadeUpEditionRun run;
    std::vector<SoundFrame> frames;
};

const Stretch& stretch()
{
    static Stretch s = [] {
        Stretch out;
        const int last = stretch_end();
        out.frames.resize(size_t(last) + 2);
        uint16_t read = 0;
        bool started = false;
        sound_write_watch = watch_steps;
        EditionRunOptions options;
        options.arcade_start = true;
        out.run = run_made_up_edition(
            options, uint64_t(last), whole_game::script(),
            [&] {
                // The host frame of board frame f: the game's frame f has
                // run (its request sent), the sound board's only up to the
                // main CPU's last touch of it: what the sound board left is
                // frame f - 1's.
                const uint64_t f = board.board_frame;
                if (f >= out.frames.size()) return;
                const uint16_t now = ram_word(ram::sound_queue_read);
                if (started && now != read) {
                    const uint16_t at = now == ram::sound_queue_first_slot ? uint16_t(ram::sound_queue_last_byte - 1)
                                                                           : uint16_t(now - 2);
                    out.frames[f].sent = ram_byte(at) << 8 | ram_byte(uint16_t(at + 1));
                }
                read = now;
                started = true;
                out.frames[f].scene = ram_byte(ram::scene_number);
                out.frames[f].music_part = ram_byte(ram::scene_music_part);
                if (f == 0) return;
                SoundFrame& done = out.frames[f - 1];
                for (int k = 0; k < 12; ++k) {
                    const uint16_t record = sound_channel_record(k);
                    done.songs[k] = sound_ram(uint16_t(record + sound_channel::song));
                    done.owners[k] = sound_ram(uint16_t(record + sound_channel::owner));
                }
                done.stream_hash = sound_stream_hash();
                uint32_t count = 0;
                const int16_t* values = sound_get_mixed(&count);
                done.samples.assign(values, values + count);
                steps_being_set = &out.frames[f].steps_set;
            });
        sound_write_watch = nullptr;
        steps_being_set = nullptr;
        return out;
    }();
    return s;
}

struct WholeGameSound : MadeUpRunTest {};

TEST_F(WholeGameSound, TheStretchInThisProcessIsQuorblesArcadesRun)
{
    const Stretch& s = stretch();
    ASSERT_EQ(s.run.exit_code, 0);
    const int last = stretch_end();
    std::string script = whole_game::script();
    script = script.substr(0, script.find("\n" + std::to_string(whole_game::last_frame() - 1) + " end")) + "\n" +
             std::to_string(last - 1) + " end\n";
    const Lines arcade_run = run_scripted(temp, false, arcade, made_up_pack(), "stretch.txt", script, {});
    ASSERT_EQ(arcade_run.code, 0) << arcade_run.log;
    EXPECT_EQ(s.run.hashes, arcade_run.board);
    EXPECT_EQ(s.run.video_hashes, arcade_run.video);
    EXPECT_EQ(s.run.sound_hashes, arcade_run.sound);
    // The frames noted are the lines' frames.
    const std::vector<std::string> lines = text_lines(arcade_run.sound);
    ASSERT_EQ(lines.size(), size_t(last));
    for (int f = 1; f < last; ++f) {
        char hash[24];
        std::snprintf(hash, sizeof hash, " %016llx ", static_cast<unsigned long long>(s.frames[size_t(f)].stream_hash));
        ASSERT_NE(lines[size_t(f - 1)].find(hash), std::string::npos) << "frame " << f << ": " << lines[size_t(f - 1)];
    }
}

TEST_F(WholeGameSound, SongsChangeWhereTheGameAsksForThem)
{
    const Stretch& s = stretch();
    ASSERT_EQ(s.run.exit_code, 0);
    const int last = stretch_end();
    // The songs in order (channel 0 plays every song's lead), each with the
    // frame it starts.
    std::vector<std::pair<uint8_t, int>> songs;
    for (int f = 1; f < last; ++f) {
        const uint8_t song = s.frames[size_t(f)].songs[0];
        if (song != 0 && (songs.empty() || songs.back().first != song)) songs.push_back({song, f});
    }
    // The title (0x80) in the attract, the opening (0x91), stage 1's scene
    // list: part 0 as the play starts, part 1 at the fight; the boss's end
    // (0x98 and 0x96), the closing (0x95) and the bonus stage (0x87).
    const std::vector<uint8_t> expected = {0x80, 0x91, made_up_sound::scene_song(0, 0), made_up_sound::scene_song(0, 1),
                                           0x98, 0x96, 0x95, 0x87};
    std::vector<uint8_t> got;
    std::string report;
    for (const auto& [song, frame] : songs) {
        got.push_back(song);
        char item[32];
        std::snprintf(item, sizeof item, "%s%02X from frame %d", report.empty() ? "" : ", ", song, frame);
        report += item;
    }
    std::printf("Songs: %s\n", report.c_str());
    ASSERT_EQ(got, expected);
    for (const auto& [song, frame] : songs) {
        SCOPED_TRACE(testing::Message() << "song " << std::hex << int(song) << std::dec << " from frame " << frame);
        // It starts in the frame its request reached the sound board; the
        // title's request waits for the sound program's boot to end (its
        // first driver pass takes it), with no other song asked for.
        int asked = frame;
        while (asked > 0 && s.frames[size_t(asked)].sent < 0) --asked;
        EXPECT_EQ(s.frames[size_t(asked)].sent, song << 8);
        if (song != 0x80) {
            EXPECT_EQ(asked, frame);
        }
        if (song == made_up_sound::scene_song(0, 0)) {
            // After stage 1's story scene (192 frames), with scene 0's
            // music part 0.
            EXPECT_GE(frame, stage_1().first_frame + 192);
            EXPECT_LE(frame, stage_1().first_frame + 200);
            EXPECT_EQ(s.frames[size_t(frame)].scene, 0);
            EXPECT_EQ(s.frames[size_t(frame)].music_part, 0);
        }
        if (song == made_up_sound::scene_song(0, 1)) {
            // The game moved scene 0's music part on to 1 a frame before
            // (the request waits for the next frame's interrupt).
            EXPECT_EQ(s.frames[size_t(frame - 1)].scene, 0);
            EXPECT_EQ(s.frames[size_t(frame - 1)].music_part, 1);
            EXPECT_EQ(s.frames[size_t(frame - 2)].music_part, 0);
        }
    }
}

TEST_F(WholeGameSound, EveryKindOfChannelPlays)
{
    const Stretch& s = stretch();
    ASSERT_EQ(s.run.exit_code, 0);
    const auto seen = [&](auto holds) {
        for (const SoundFrame& frame : s.frames)
            if (holds(frame)) return true;
        return false;
    };
    // The steps each channel was given, while its song owned it or not.
    const auto given = [&](int k, uint16_t from, uint16_t to, bool music) {
        for (size_t f = 1; f < s.frames.size(); ++f)
            for (const auto& [channel, step] : s.frames[f].steps_set)
                if (channel == k && step >= from && step <= to && (s.frames[f].owners[k] >= 0x80) == music) return true;
        return false;
    };
    // FM notes on channels 0-2 and the sample-chip melody on 8 play their
    // notes through the note steps (436A-4458).
    for (int k : {0, 1, 2, 8}) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(given(k, 0x436A, 0x4458, true));
    }
    // The songs loop: stage 1's song, which plays for over half a minute,
    // still gives its lead notes in its last 5 seconds.
    int song_start = 0, song_end = 0;
    for (size_t f = 1; f < s.frames.size(); ++f) {
        const bool stage_song = s.frames[f].songs[0] == made_up_sound::scene_song(0, 0);
        if (stage_song && !song_start) song_start = int(f);
        if (stage_song) song_end = int(f);
    }
    ASSERT_GT(song_end - song_start, 1800);
    bool late_note = false;
    for (int f = song_end - 300; f <= song_end; ++f)
        for (const auto& [channel, step] : s.frames[size_t(f)].steps_set)
            if (channel == 0 && step >= 0x436A && step <= 0x4458 && s.frames[size_t(f)].owners[0] >= 0x80) late_note = true;
    EXPECT_TRUE(late_note);
    // Channel 3's notes start the FM drum chains (49C5-4E6B), channel 9's
    // the sample-chip drum chains (4FD1-5DA1).
    EXPECT_TRUE(given(3, 0x49C5, 0x4E6B, true));
    EXPECT_TRUE(given(9, 0x4FD1, 0x5DA1, true));
    // FM effect chains (10D7-28D2) start on the FM channels that the songs
    // leave free, sample-chip effect chains (2EB8-4188) on channels 10-11.
    EXPECT_TRUE(given(7, 0x10D7, 0x28D2, false));
    EXPECT_TRUE(given(11, 0x2EB8, 0x4188, false));
    // Effects own FM channels (codes 0x01-0x38) and sample-chip channels
    // (0x40-0x7F and the second set), among them channels of the music.
    EXPECT_TRUE(seen([](const SoundFrame& f) {
        for (int k = 0; k < 8; ++k)
            if (f.owners[k] >= 0x01 && f.owners[k] <= 0x38) return true;
        return false;
    }));
    EXPECT_TRUE(seen([](const SoundFrame& f) {
        for (int k = 8; k < 12; ++k)
            if (f.owners[k] != 0 && f.owners[k] < 0x80) return true;
        return false;
    }));
    // An effect takes a music channel, and the music has it back later.
    bool taken_back = false;
    for (size_t f = 1; f < s.frames.size() && !taken_back; ++f)
        for (int k : {0, 1, 2, 3, 8, 9}) {
            const SoundFrame& frame = s.frames[f];
            if (frame.songs[k] == 0 || frame.owners[k] == 0 || frame.owners[k] >= 0x80) continue;
            for (size_t g = f + 1; g < s.frames.size(); ++g)
                if (s.frames[g].songs[k] == frame.songs[k] && s.frames[g].owners[k] == (frame.songs[k] | 0x80)) {
                    taken_back = true;
                    break;
                }
        }
    EXPECT_TRUE(taken_back);
}

TEST_F(WholeGameSound, TheBossFightsSoundIsNeitherSilentNorClipped)
{
    const Stretch& s = stretch();
    ASSERT_EQ(s.run.exit_code, 0);
    // From the fight's song on for 20 seconds (1200 frames).
    int first = 0;
    for (size_t f = 1; f < s.frames.size() && !first; ++f)
        if (s.frames[f].songs[0] == made_up_sound::scene_song(0, 1)) first = int(f);
    ASSERT_GT(first, 0);
    std::vector<int16_t> samples;
    int quiet_frames = 0;
    for (int f = first; f < first + 1200; ++f) {
        const std::vector<int16_t>& frame = s.frames[size_t(f)].samples;
        double sum = 0;
        for (int16_t v : frame) sum += double(v) * v;
        if (frame.empty() || std::sqrt(sum / double(frame.size())) < 30) ++quiet_frames;
        samples.insert(samples.end(), frame.begin(), frame.end());
    }
    const std::vector<uint8_t> wav = wav_16bit_stereo(samples, sound_output_rate());
    const fs::path folder = fs::path(QUORBLES_BINARY_DIR) / "made_up_runs";
    std::error_code error;
    fs::create_directories(folder, error);
    EXPECT_TRUE(write_file_replacing((folder / "whole_game_stage_1_fight.wav").string().c_str(), wav.data(), wav.size()));

    int peak = 0;
    double sum = 0;
    for (int16_t v : samples) {
        peak = std::max(peak, std::abs(int(v)));
        sum += double(v) * v;
    }
    const double rms = std::sqrt(sum / double(samples.size()));
    std::printf("The stage 1 fight's WAV: %zu stereo samples, peak %d, RMS %.0f, %d quiet frames of 1200\n",
                samples.size() / 2, peak, rms, quiet_frames);
    // 1200 frames of 945 stereo samples, give or take one a frame.
    EXPECT_NEAR(double(samples.size()) / 2, 1200.0 * 945, 1200);
    // Nothing reaches full scale, and the sound is there throughout.
    EXPECT_LT(peak, 30000);
    EXPECT_GT(rms, 1000);
    EXPECT_LT(rms, 12000);
    EXPECT_LT(quiet_frames, 12);
}

}  // namespace
