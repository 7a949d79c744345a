// The long run: two players play the made-up game from a coin through
// every leg of whole_game::legs() (stage 1 with its story scene and closing
// cutscene, bonus stage 1 with its results, stage 2, both parts of stage 3,
// stages 4, 5 and 6 with their bosses, bonus stage 2 with its results) to
// stage 7's first frames, on both programs:
// - quorbles-arcade twice: exit 0 at the script's end, the same board,
//   video and sound lines on both runs;
// - quorbles as the arcade game (--arcade-start, --wide off, its default
//   settings, which the made-up EEPROM holds): the same lines on every
//   frame (its hooks pass straight through when nothing of the edition is
//   active), the EEPROM as the arcade's, and a dump at each leg's first
//   frame whose state line shows the leg's game step (and the frame before
//   it another);
// - a state saved at the first frame of each leg marked for it, loaded into
//   a fresh run, gives every later line of the unbroken run.
// The dumps are kept in the build folder (made_up_runs/).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"
#include "tests/arcade/whole_game_script.h"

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

// Two sets of lines the same, or the first frame where they part, named.
void expect_same_lines(const std::string& what, const std::vector<std::string>& expected, const std::vector<std::string>& got)
{
    const size_t n = std::min(expected.size(), got.size());
    for (size_t i = 0; i < n; ++i)
        if (expected[i] != got[i]) {
            ADD_FAILURE() << what << ": the lines part at frame " << frame_of(expected[i]) << " (" << leg_of(frame_of(expected[i]))
                          << "): " << expected[i] << " against " << got[i];
            return;
        }
    EXPECT_EQ(got.size(), expected.size()) << what;
}

// The state line's game step and step phase.
std::string step_of(const std::string& line)
{
    return "game_step " + state_field(line, "game_step") + " step_phase " + state_field(line, "step_phase");
}

TEST_F(WholeGameRun, TwoPlayersPlayFromACoinToStage7OnBothProgramsAlike)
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
    const Lines arcade_again = run(false, script);
    ASSERT_EQ(arcade_again.code, 0) << arcade_again.log;
    expect_same_lines("the arcade's second run, board", board, text_lines(arcade_again.board));
    expect_same_lines("the arcade's second run, video", text_lines(arcade_run.video), text_lines(arcade_again.video));
    expect_same_lines("the arcade's second run, sound", text_lines(arcade_run.sound), text_lines(arcade_again.sound));

    // quorbles as the arcade game, with a dump at each leg's first frame and
    // the frame before it, and the state of the first leg marked saved.
    std::vector<int> dumps;
    for (const whole_game::Leg& leg : legs) {
        dumps.push_back(leg.first_frame - 1);
        dumps.push_back(leg.first_frame);
    }
    size_t first_saved = 0;
    while (first_saved < legs.size() && !legs[first_saved].state_saved) ++first_saved;
    ASSERT_LT(first_saved, legs.size());
    const std::string save = " --state e1.state --state-save " + std::to_string(legs[first_saved].first_frame);
    const Lines edition_run = run(true, script, dumps, save);
    ASSERT_EQ(edition_run.code, 0) << edition_run.log;
    EXPECT_EQ(edition_run.log.find("stopped"), std::string::npos) << edition_run.log;
    ASSERT_EQ(edition_run.state.size(), dumps.size()) << edition_run.log;

    // The legs' first frames, in order: the frame before shows another game
    // step, the first frame the leg's (its first step phase); the last leg's
    // shows that the run did not stall on the way.
    for (size_t k = 0; k < legs.size(); ++k) {
        const whole_game::Leg& leg = legs[k];
        const std::string& before = edition_run.state[2 * k];
        const std::string& first = edition_run.state[2 * k + 1];
        SCOPED_TRACE(std::string(leg.name) + ": " + first);
        ASSERT_EQ(first.rfind("frame_" + std::to_string(leg.first_frame) + ": ", 0), 0u);
        EXPECT_EQ(state_field(first, "game_mode"), "2");
        ASSERT_EQ(state_field(first, "game_step"), std::to_string(leg.game_step))
            << "the run sat in " << step_of(first) << " at " << leg.name << "'s first frame";
        EXPECT_EQ(state_field(first, "step_phase"), "0");
        EXPECT_NE(state_field(before, "game_step"), std::to_string(leg.game_step)) << before;
        // Both players still in, on lives their credits bought.
        EXPECT_EQ(state_field(first, "playing"), "03");
        char name[96];
        std::snprintf(name, sizeof name, "whole_game_%s_frame_%d.bmp", leg.name, leg.first_frame);
        std::string kept = name;
        for (char& c : kept)
            if (c == ' ') c = '_';
        keep_dump(temp / ("dumps/frame_" + std::to_string(leg.first_frame) + ".bmp"), kept);
    }

    // The edition's option mirror found the EEPROM as the made-up data has
    // it: bytes 0x6C-0x6F are the default settings' difficulty 1, lives 2 - 1,
    // demo sound 1 and screen normal, and the sum is the file's.
    const DataBytes& eeprom = made_up_rom_file(13);
    char mirrored[64];
    std::snprintf(mirrored, sizeof mirrored, "eeprom 6C-6F 01 01 01 00 sum %02X%02X", eeprom[126], eeprom[127]);
    EXPECT_EQ(DataBytes(eeprom.begin() + 0x6C, eeprom.begin() + 0x70), (DataBytes{1, 1, 1, 0}));
    for (const std::string& line : edition_run.state) EXPECT_NE(line.find(mirrored), std::string::npos) << line;

    // Both programs ran the same board, picture and sound on every frame.
    expect_same_lines("quorbles against quorbles-arcade, board", board, text_lines(edition_run.board));
    expect_same_lines("quorbles against quorbles-arcade, video", text_lines(arcade_run.video), text_lines(edition_run.video));
    expect_same_lines("quorbles against quorbles-arcade, sound", text_lines(arcade_run.sound), text_lines(edition_run.sound));

    // A state saved at a marked leg's first frame (the edition run's own for
    // the first, a run cut short just after the frame for the others: an
    // earlier end line wins), loaded into a fresh run, gives every later
    // line of the unbroken run.
    const std::string* whole[3] = {&edition_run.board, &edition_run.video, &edition_run.sound};
    for (size_t k = first_saved; k < legs.size(); ++k) {
        const whole_game::Leg& leg = legs[k];
        if (!leg.state_saved) continue;
        SCOPED_TRACE(leg.name);
        const std::string tag = std::to_string(k);
        const std::string state = "s" + tag + ".state";
        if (k == first_saved) {
            fs::copy_file(temp / "e1.state", temp / state, fs::copy_options::overwrite_existing);
        } else {
            const Lines saving = run(true, script + std::to_string(leg.first_frame) + " end\n", {},
                                     "--state " + state + " --state-save " + std::to_string(leg.first_frame));
            ASSERT_EQ(saving.code, 0) << saving.log;
            expect_same_lines("the run to the save", std::vector<std::string>(board.begin(), board.begin() + leg.first_frame + 1),
                              text_lines(saving.board));
        }
        const Lines loaded = run(true, script, {}, "--state " + state + " --state-load");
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
            expect_same_lines(std::string("the loaded run, ") + kinds[kind],
                              std::vector<std::string>(unbroken.begin() + leg.first_frame, unbroken.end()),
                              std::vector<std::string>(lines.begin() + long(from), lines.end()));
        }
    }
}

}  // namespace
