// The whole game in one run: two players play the made-up game from a coin
// through every leg of whole_game::legs() (the opening, the eight stages
// with their story scenes, bosses and cutscenes, both bonus stages, the
// ending with its staff roll and the name entry; then, both being still in
// play, a second game that they lose, its continue, game over and name
// entry), to the attract's ranking pages, on both programs:
// - quorbles-arcade twice: exit 0 at the script's end, the same board,
//   video and sound lines on both runs;
// - quorbles as the arcade game (--arcade-start, --wide off, its default
//   settings, which the made-up EEPROM holds): the same lines on every
//   frame (its hooks pass straight through when nothing of the edition is
//   active), the EEPROM as the arcade's, a dump at each leg's first frame
//   whose state line shows the leg's counters (and the frame before it
//   others), and the ranking pages showing the initials taken;
// - most play frames carry sound: the run reports their share and passes
//   only when it is at least 80 %;
// - a state saved at the first frame of each stage, bonus stage and part
//   (the legs marked for it), loaded into a fresh run, gives every later
//   line of the unbroken run.
// Under the sanitizers each program makes the run once and the two are
// compared; the repeat and the saved states are the normal build's checks
// (the sanitizers look for memory and undefined-behaviour faults, which
// the one run meets as well).
// The dumps are kept in the build folder (made_up_runs/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/kit/whole_game_script.h"

using namespace made_up_runs;

namespace {

struct WholeGameRun : MadeUpRunTest {
    // One run of either program on the script; quorbles dumps `dumps` into
    // temp/dumps and takes the `extra` arguments.
    Lines run(bool edition_program, const std::string& script, const std::vector<int>& dumps = {}, const std::string& extra = "")
    {
        return run_scripted(temp, edition_program, edition_program ? edition : arcade, made_up_pack(), "whole_game.txt", script,
                            dumps, extra);
    }
};

// The leg a frame lies in, for the messages.
std::string leg_of(int frame)
{
    std::string name = "the coins and the opening";
    for (const whole_game::Leg& leg : whole_game::legs())
        if (frame >= leg.first_frame) name = leg.name;
    return name;
}

// The frame of a hash line.
int frame_of(const std::string& line)
{
    return std::atoi(line.c_str());
}

// The share of the play frames, from stage 1's first frame up to the
// attract's ranking pages, whose sound output is not silence.
void expect_sound_in_most_play_frames(const std::vector<std::string>& sound)
{
    const std::set<std::string> silent = silent_stream_hashes();
    const int first = whole_game::legs().front().first_frame;
    const int end = whole_game::legs().back().first_frame;
    int play = 0, with_sound = 0;
    for (const std::string& line : sound) {
        const int frame = frame_of(line);
        if (frame < first || frame >= end) continue;
        ++play;
        if (!silent_sound_line(silent, line)) ++with_sound;
    }
    ASSERT_EQ(play, end - first);
    std::printf("Sound: %d of the %d play frames carry sound (%.1f %%)\n", with_sound, play, 100.0 * with_sound / play);
    testing::Test::RecordProperty("play_frames_with_sound", with_sound);
    testing::Test::RecordProperty("play_frames", play);
    EXPECT_GE(100 * with_sound, 80 * play) << with_sound << " of " << play << " play frames carry sound";
}

// The state line's game mode, mode phase, game step and step phase.
std::string counters_of(const std::string& line)
{
    return "game_mode " + state_field(line, "game_mode") + " mode_phase " + state_field(line, "mode_phase") + " game_step " +
           state_field(line, "game_step") + " step_phase " + state_field(line, "step_phase");
}

// The counters that tell the legs apart.
std::string leg_counters_of(const std::string& line)
{
    return state_field(line, "game_mode") + "/" + state_field(line, "mode_phase") + "/" + state_field(line, "game_step");
}

TEST_F(WholeGameRun, TwoPlayersPlayFromACoinToTheRankingPagesOnBothProgramsAlike)
{
    const std::vector<whole_game::Leg>& legs = whole_game::legs();
    const std::string script = whole_game::script();
    const int last = whole_game::last_frame();

    // quorbles-arcade, twice.
    const Lines arcade_run = run(false, script);
    ASSERT_EQ(arcade_run.code, 0) << arcade_run.log;
    EXPECT_EQ(arcade_run.log.find("stopped"), std::string::npos) << arcade_run.log;
    const std::vector<std::string> board = text_lines(arcade_run.board);
    ASSERT_EQ(board.size(), size_t(last));
    EXPECT_EQ(frame_of(board.back()), last);
    expect_sound_in_most_play_frames(text_lines(arcade_run.sound));
    if (!under_sanitizers) {
        const Lines arcade_again = run(false, script);
        ASSERT_EQ(arcade_again.code, 0) << arcade_again.log;
        expect_same_lines("the arcade's second run, board", board, text_lines(arcade_again.board), leg_of);
        expect_same_lines("the arcade's second run, video", text_lines(arcade_run.video), text_lines(arcade_again.video), leg_of);
        expect_same_lines("the arcade's second run, sound", text_lines(arcade_run.sound), text_lines(arcade_again.sound), leg_of);
    }

    // quorbles as the arcade game, with a dump at each leg's first frame and
    // the frame before it and at both ranking pages, and the state of the
    // first leg marked saved.
    std::vector<int> dumps;
    for (const whole_game::Leg& leg : legs) {
        dumps.push_back(leg.first_frame - 1);
        dumps.push_back(leg.first_frame);
    }
    for (int shown : whole_game::ranking_page_shown) dumps.push_back(legs.back().first_frame + shown);
    size_t first_saved = 0;
    while (first_saved < legs.size() && !legs[first_saved].state_saved) ++first_saved;
    ASSERT_LT(first_saved, legs.size());
    const std::string save = " --state e1.state --state-save " + std::to_string(legs[first_saved].first_frame);
    const Lines edition_run = run(true, script, dumps, save);
    ASSERT_EQ(edition_run.code, 0) << edition_run.log;
    EXPECT_EQ(edition_run.log.find("stopped"), std::string::npos) << edition_run.log;
    ASSERT_EQ(edition_run.state.size(), dumps.size()) << edition_run.log;

    // The legs' first frames, in order: the frame before shows other
    // counters, the first frame the leg's; a run that stalls fails at the
    // first leg it does not reach, naming the counters it sat in.
    for (size_t k = 0; k < legs.size(); ++k) {
        const whole_game::Leg& leg = legs[k];
        const std::string& before = edition_run.state[2 * k];
        const std::string& first = edition_run.state[2 * k + 1];
        SCOPED_TRACE(std::string(leg.name) + ": " + first);
        ASSERT_EQ(first.rfind("frame_" + std::to_string(leg.first_frame) + ": ", 0), 0u);
        const std::string expected =
            std::to_string(leg.game_mode) + "/" + std::to_string(leg.mode_phase) + "/" + std::to_string(leg.game_step);
        ASSERT_EQ(leg_counters_of(first), expected) << "the run sat in " << counters_of(first) << " at " << leg.name << "'s first frame";
        if (leg.step_phase >= 0) {
            EXPECT_EQ(state_field(first, "step_phase"), std::to_string(leg.step_phase));
        }
        EXPECT_NE(leg_counters_of(before), expected) << before;
        EXPECT_EQ(state_field(first, "playing"), leg.playing);
        char name[96];
        std::snprintf(name, sizeof name, "whole_game_%s_frame_%d.bmp", leg.name, leg.first_frame);
        std::string kept = name;
        for (char& c : kept)
            if (c == ' ') c = '_';
        keep_dump(temp / ("dumps/frame_" + std::to_string(leg.first_frame) + ".bmp"), kept);
    }

    // The ranking pages: the first game's initials (player 1's "CAB" with
    // the higher score, player 2's "BCA") head the first page, the table's
    // own entries moved down two places; the second game's "BAD" is 8th,
    // above the table's "PQR" and "STU" (10th: shown "1" and the empty
    // '0'); the lowest of the table's own entries left drops out. Each row:
    // place, initials, then the score.
    const std::vector<std::vector<std::string>> pages = {{"1CAB", "2BCA", "3ABC", "4DEF", "5GHI"},
                                                         {"6JKL", "7MNO", "8BAD", "9PQR", "1STU"}};
    for (size_t page = 0; page < 2; ++page) {
        const int frame = legs.back().first_frame + whole_game::ranking_page_shown[page];
        const std::string dump = temp / ("dumps/frame_" + std::to_string(frame) + ".bmp");
        keep_dump(dump, "whole_game_ranking_page_" + std::to_string(page + 1) + "_frame_" + std::to_string(frame) + ".bmp");
        const std::vector<std::string> rows = sprite_font_rows(read_file(dump));
        ASSERT_EQ(rows.size(), pages[page].size()) << "page " << page + 1;
        for (size_t row = 0; row < rows.size(); ++row)
            EXPECT_EQ(rows[row].substr(0, 4), pages[page][row]) << "page " << page + 1 << ", row " << row + 1 << ": " << rows[row];
    }
    EXPECT_NE(edition_run.state.back().find("table CAB0 BCA1 ABC0 DEF1 GHI2"), std::string::npos) << edition_run.state.back();

    // The edition's option mirror found the EEPROM as the made-up data has
    // it: bytes 0x6C-0x6F are the default settings' difficulty 1, lives 2 - 1,
    // demo sound 1 and screen normal, and the sum is the file's.
    const DataBytes& eeprom = made_up_rom_file(13);
    char mirrored[64];
    std::snprintf(mirrored, sizeof mirrored, "eeprom 6C-6F 01 01 01 00 sum %02X%02X", eeprom[126], eeprom[127]);
    EXPECT_EQ(DataBytes(eeprom.begin() + 0x6C, eeprom.begin() + 0x70), (DataBytes{1, 1, 1, 0}));
    for (const std::string& line : edition_run.state) EXPECT_NE(line.find(mirrored), std::string::npos) << line;

    // Both programs ran the same board, picture and sound on every frame.
    expect_same_lines("quorbles against quorbles-arcade, board", board, text_lines(edition_run.board), leg_of);
    expect_same_lines("quorbles against quorbles-arcade, video", text_lines(arcade_run.video), text_lines(edition_run.video), leg_of);
    expect_same_lines("quorbles against quorbles-arcade, sound", text_lines(arcade_run.sound), text_lines(edition_run.sound), leg_of);
    if (under_sanitizers) return;

    // A state saved at a marked leg's first frame, loaded into a fresh run,
    // gives every later line of the unbroken run. The edition run saved the
    // first; each loaded run plays on to the next marked leg's first frame,
    // its lines up to there being the unbroken run's, and saves its state
    // there for the next loaded run, the last playing to the run's end. A
    // state that loads short of the board it was saved from is passed on
    // short by the run that loaded it, so the chain meets, in some later
    // leg, whatever a loaded run going to the end would meet, at the cost
    // of one run of the game in all.
    const std::string* whole[3] = {&edition_run.board, &edition_run.video, &edition_run.sound};
    std::string saved = "e1.state";
    for (size_t k = first_saved; k < legs.size(); ++k) {
        const whole_game::Leg& leg = legs[k];
        if (!leg.state_saved) continue;
        SCOPED_TRACE(leg.name);
        size_t next = k + 1;
        while (next < legs.size() && !legs[next].state_saved) ++next;
        const std::string state = "s" + std::to_string(k) + ".state";
        fs::copy_file(temp / saved, temp / state, fs::copy_options::overwrite_existing);
        std::string arguments = "--state " + state + " --state-load";
        if (next < legs.size()) arguments += " --state-save " + std::to_string(legs[next].first_frame);
        const Lines loaded = run(true, whole_game::script_through(next), {}, arguments);
        ASSERT_EQ(loaded.code, 0) << loaded.log;
        EXPECT_NE(loaded.log.find("loaded from"), std::string::npos) << loaded.log;
        const std::string* after[3] = {&loaded.board, &loaded.video, &loaded.sound};
        const char* kinds[3] = {"board", "video", "sound"};
        for (int kind = 0; kind < 3; ++kind) {
            const std::vector<std::string> lines = text_lines(*after[kind]);
            const std::vector<std::string> unbroken = text_lines(*whole[kind]);
            // The loaded run's lines from the frame after the saved one on.
            size_t from = 0;
            while (from < lines.size() && frame_of(lines[from]) != leg.first_frame + 1) ++from;
            ASSERT_LT(from, lines.size()) << kinds[kind];
            // It played to the next marked leg's first frame, or to the end.
            const int end = next < legs.size() ? legs[next].first_frame : last;
            ASSERT_EQ(frame_of(lines.back()), end) << kinds[kind];
            expect_same_lines(std::string("the loaded run, ") + kinds[kind],
                              std::vector<std::string>(unbroken.begin() + leg.first_frame, unbroken.begin() + end),
                              std::vector<std::string>(lines.begin() + long(from), lines.end()), leg_of);
        }
        saved = state;
    }
}

}  // namespace
