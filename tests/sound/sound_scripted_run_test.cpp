// The whole sound board in a scripted run: the demo song with its drum
// channels (a sample-chip kit and an FM kit), made through the MIDI road,
// and the game's requests for the FM and sample-chip effects, effect
// 0x3F + 2, sound 0x7F with parameters, the song change 0xC5 and the fade
// 0xFD, over 1,200 frames. The sound hash
// lines the host writes are the same on two runs, and a state saved in the
// middle of the second song and loaded into a fresh board gives the same
// later lines and the same mixed samples; so does a state of the full song
// loaded over a board that played on past it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "edition/state_file.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "runtime/host/hash_lines.h"
#include "sound/sound_board.h"
#include "tests/kit/sound_song_run.h"
#include "tests/kit/test_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int run_frames = 1200;
// The state is saved after this many frames past the song's start: the
// second song plays (it starts once the first has faded, about 46 frames
// after the 0xC5 at 100).
constexpr int save_delay = 300;

void sound_sections(StateSerializer* serializer)
{
    board_state_section(serializer);
    program_state_section(serializer);
    sound_board_state(serializer);
}

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct ScriptedRun {
    std::string lines;              // the --sound-hashes lines, as the host writes them
    std::vector<int16_t> samples;   // the mixed output after the save
    uint64_t song_start_frame = 0;
    uint64_t save_frame = 0;
    std::map<int, std::vector<uint64_t>> key_ons;   // the ticks of each channel's key-ons
};

// Frames from `run.frames.size()` to run_frames, each one's line through the
// host's writer into `lines_path`; with a state path, the state is saved
// after the frame song_start_frame + save_delay.
void run_frames_to_end(SongRun* run, const fs::path& lines_path, const fs::path& state_path, ScriptedRun* out)
{
    std::FILE* lines = std::fopen(lines_path.string().c_str(), "wb");
    ASSERT_NE(lines, nullptr);
    while (board.board_frame < static_cast<uint64_t>(run_frames)) {
        bool after_save = out->save_frame != 0 && board.board_frame >= out->save_frame;
        size_t kept = run->samples.size();
        demo_song_run_frame(run, true);
        write_hash_lines(nullptr, nullptr, lines, board.board_frame);
        if (after_save) out->samples.insert(out->samples.end(), run->samples.begin() + static_cast<std::ptrdiff_t>(kept),
                                            run->samples.end());
        run->samples.clear();
        if (!state_path.empty() && out->save_frame == 0 && run->song_start_tick >= 0 &&
            board.board_frame == run->song_start_frame + save_delay) {
            out->save_frame = board.board_frame;
            ASSERT_EQ(write_state_file(state_path.string().c_str(), 0x51, sound_sections), state_done);
        }
    }
    std::fclose(lines);
    out->lines = read_text(lines_path);
    out->song_start_frame = run->song_start_frame;
}

ScriptedRun scripted_run(const fs::path& folder, const std::string& name, bool save)
{
    ScriptedRun out;
    EXPECT_EQ(prepare_demo_song(0, true), "");
    SongRun run;
    run.requests = demo_script_requests();
    demo_song_run_begin(&run);
    run_frames_to_end(&run, folder / (name + ".txt"), save ? folder / (name + ".state") : fs::path(), &out);
    demo_song_run_end();
    for (const SongKeyOn& k : run.key_ons) out.key_ons[k.channel].push_back(k.tick);
    return out;
}

std::vector<std::string> lines_after(const std::string& text, uint64_t frame)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        unsigned long long f = 0;
        if (std::sscanf(line.c_str(), "%llu", &f) == 1 && f > frame) lines.push_back(line);
    }
    return lines;
}

TEST(SoundScriptedRunTest, TwoRunsAndALoadedStateGiveTheSameLines)
{
    const fs::path folder = make_test_folder("sound-scripted-run-");
    ASSERT_FALSE(folder.empty());
    const ScriptedRun first = scripted_run(folder, "first", true);
    ASSERT_GE(first.song_start_frame, 126u);
    ASSERT_NE(first.save_frame, 0u);
    // What the script plays, tick by tick from the song's start (a
    // channel reads its stream on the ticks whose low three bits are its
    // number; a quarter is 192 ticks).
    const std::map<int, std::vector<uint64_t>>& ons = first.key_ons;
    // FM channel 0: A, B, C, B, C, D, and the same again once the second
    // song has taken over after the fade.
    ASSERT_EQ(ons.at(0).size(), 12u);
    for (size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(ons.at(0)[n], 8 + 192 * n);
        EXPECT_EQ(ons.at(0)[6 + n] - ons.at(0)[6], 192 * n);
    }
    EXPECT_GT(ons.at(0)[6], ons.at(0)[5] + 192) << "the second song waits for the fade";
    // The drums on channel 9: an eighth (96 ticks) a note from tick 1;
    // notes 1 and 2 key on at once, note 3 (50F7) after its 16 ticks.
    ASSERT_GE(ons.at(9).size(), 5u);
    EXPECT_EQ(std::vector<uint64_t>(ons.at(9).begin(), ons.at(9).begin() + 5),
              (std::vector<uint64_t>{1, 97, 193, 289 + 16, 385}));
    // The FM drums on channel 1: a half (384 ticks) a note from tick 1,
    // four in the first song (the fade's song change cuts it), seven in the
    // second, whose first falls on the tick after channel 0's first note;
    // note 3 (4C52) keys on again when its slide restarts 192 ticks in, and
    // 49C5 ends the stream going idle.
    ASSERT_EQ(ons.at(1).size(), 12u);
    const uint64_t second_song = ons.at(1)[4];
    EXPECT_EQ(second_song, ons.at(0)[6] + 1);
    std::vector<uint64_t> fm_drums = {1, 385, 769, 1153};
    for (uint64_t at : {0, 384, 768, 1152, 1152 + 192, 1536, 1920, 2304}) fm_drums.push_back(second_song + at);
    EXPECT_EQ(ons.at(1), fm_drums);
    // Sample 1 (8000 samples at pitch 0FFF: 1 + 125 outputs, 8064 cycles)
    // outlasts a tick of 7168 cycles: the retriggering chains find the voice
    // free at every second turn, or at the next one when that turn's pass
    // reaches channel 10 late: on the ticks whose low three bits are 0 or 1,
    // on which channels 0, 8 and 9 read their streams first (notes, gate
    // checks, a drum note's voice load).
    // 381F four times, then 3A1F once, on channel 11; 0x7F on channel 10
    // from its first request until the parameter 0x10 ends it.
    ASSERT_EQ(ons.at(11).size(), 5u);
    for (size_t n = 1; n < 4; ++n) EXPECT_EQ(ons.at(11)[n], ons.at(11)[0] + 2 * n);
    ASSERT_GT(ons.at(10).size(), 20u);
    for (size_t n = 1; n < ons.at(10).size(); ++n) {
        uint64_t gap = ons.at(10)[n] - ons.at(10)[n - 1];
        EXPECT_TRUE(gap == 2 || (gap == 1 && ons.at(10)[n] % 8 <= 1)) << ons.at(10)[n];
    }
    // The FM effect: eight notes 32 ticks apart on channel 7.
    ASSERT_EQ(ons.at(7).size(), 8u);
    EXPECT_EQ(ons.at(7)[7] - ons.at(7)[0], 7u * 32);
    // After the fade 0xFD nothing keys on: the last drum stands well
    // before the end of the run (about 8.4 ticks a frame).
    EXPECT_LT(ons.at(9).back(), 8 * static_cast<uint64_t>(run_frames - first.song_start_frame));

    const ScriptedRun second = scripted_run(folder, "second", false);
    EXPECT_EQ(second.lines, first.lines);
    EXPECT_EQ(lines_after(first.lines, 0).size(), static_cast<size_t>(run_frames));

    // A fresh board with the same image, then the saved state: the same
    // later lines and samples.
    ASSERT_EQ(prepare_demo_song(0, true), "");
    ASSERT_EQ(read_state_file((folder / "first.state").string().c_str(), 0x51, sound_sections), state_done);
    ASSERT_EQ(board.board_frame, first.save_frame);
    SongRun run;
    run.requests = demo_script_requests();
    run.song_start_tick = 0;
    run.song_start_frame = first.song_start_frame;
    ScriptedRun loaded;
    loaded.save_frame = first.save_frame;
    run_frames_to_end(&run, folder / "loaded.txt", fs::path(), &loaded);
    EXPECT_EQ(lines_after(loaded.lines, 0), lines_after(first.lines, first.save_frame));
    ASSERT_FALSE(first.samples.empty());
    EXPECT_EQ(loaded.samples.size(), first.samples.size());
    EXPECT_TRUE(loaded.samples == first.samples) << "the mixed samples after the load differ";

    fs::remove_all(folder);
}

// The full song (eight FM channels, two with the LFO, and four sample-chip
// voices) from power-on up to board frame `to`: each frame after `from`
// gives its sound line, through the host's writer, and its mixed samples.
struct FullSongPart {
    std::string lines;
    std::vector<int16_t> samples;
};

FullSongPart full_song_frames(SongRun* run, uint64_t from, uint64_t to, const fs::path& lines_path)
{
    FullSongPart part;
    std::FILE* lines = std::fopen(lines_path.string().c_str(), "wb");
    EXPECT_NE(lines, nullptr);
    if (!lines) return part;
    while (board.board_frame < to) {
        demo_song_run_frame(run, true);
        if (board.board_frame > from) {
            write_hash_lines(nullptr, nullptr, lines, board.board_frame);
            part.samples.insert(part.samples.end(), run->samples.begin(), run->samples.end());
        }
        run->samples.clear();
    }
    std::fclose(lines);
    part.lines = read_text(lines_path);
    return part;
}

// A state saved in the full song and loaded over the board that has played
// on since (its chips' kept work from later frames, not a fresh board's)
// goes on as a run that never saved: the same lines and samples, and a
// state saved at the end holds the same bytes.
TEST(SoundScriptedRunTest, AStateLoadedOverALaterBoardGoesOnAsARunThatNeverSaved)
{
    const fs::path folder = make_test_folder("sound-full-song-state-");
    ASSERT_FALSE(folder.empty());
    // The song starts about frame 127; every channel plays from its second
    // bar (about 23 frames a bar).
    constexpr uint64_t save_frame = 200, played_on = 240, end_frame = 280;

    ASSERT_EQ(prepare_full_song(), "");
    SongRun never;
    never.song = full_song;
    demo_song_run_begin(&never);
    const FullSongPart reference = full_song_frames(&never, save_frame, end_frame, folder / "never.txt");
    demo_song_run_end();
    ASSERT_GT(never.song_start_tick, -1);
    ASSERT_LT(never.song_start_frame + 50, save_frame);
    ASSERT_EQ(write_state_file((folder / "never.state").string().c_str(), 0x51, sound_sections), state_done);

    ASSERT_EQ(prepare_full_song(), "");
    SongRun saved;
    saved.song = full_song;
    demo_song_run_begin(&saved);
    full_song_frames(&saved, save_frame, save_frame, folder / "unused.txt");
    ASSERT_EQ(write_state_file((folder / "mid.state").string().c_str(), 0x51, sound_sections), state_done);
    full_song_frames(&saved, played_on, played_on, folder / "unused.txt");
    ASSERT_EQ(read_state_file((folder / "mid.state").string().c_str(), 0x51, sound_sections), state_done);
    ASSERT_EQ(board.board_frame, save_frame);
    const FullSongPart loaded = full_song_frames(&saved, save_frame, end_frame, folder / "loaded.txt");
    demo_song_run_end();
    ASSERT_EQ(write_state_file((folder / "loaded.state").string().c_str(), 0x51, sound_sections), state_done);

    EXPECT_EQ(lines_after(loaded.lines, 0), lines_after(reference.lines, 0));
    EXPECT_EQ(lines_after(reference.lines, 0).size(), end_frame - save_frame);
    EXPECT_EQ(loaded.samples.size(), reference.samples.size());
    EXPECT_TRUE(loaded.samples == reference.samples) << "the mixed samples after the load differ";
    EXPECT_TRUE(read_text(folder / "loaded.state") == read_text(folder / "never.state"))
        << "the states saved at the end differ";

    fs::remove_all(folder);
}

}  // namespace
