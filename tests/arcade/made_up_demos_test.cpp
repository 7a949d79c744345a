// The attract's three made-up demos played one after another: demo 0 in
// stage 1 (game step 2, player 1), demo 1 in bonus stage 1 (step 3, players
// 1 and 2), demo 2 in stage 2 (step 4, players 1 to 4). Pokes keep the
// attract in its demo part, so that each demo's end starts the next one
// at once in place of the pages between them. quorbles-arcade gives the
// same lines on two runs, and quorbles, started as the arcade game, runs
// the same board, its state lines showing which demo plays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/arcade/made_up_run_support.h"

using namespace made_up_runs;

namespace {

// attract_part (0x4801) := 1 in frame 2, with mode_phase 0: the demo part's
// start in frame 3 (start_demo), then demo 0's 240 frames (4-243), the
// last of which ends it (attract_part 2, mode_phase 0). The same poke in
// every frame up to 544 does nothing while a demo plays and, in the frame
// after a demo's end, starts the next one: demo 1 in frame 244 (its frames
// 245-484), demo 2 in frame 485 (its 60 frames 486-545). After it the
// attract goes on to its text page (part 2) from frame 546.
std::string three_demos_script()
{
    std::string script = "# the three demos\n";
    for (int frame = 2; frame <= 544; ++frame) script += std::to_string(frame) + " poke 4801 01\n";
    return script + "599 end\n";
}

struct Demo {
    int frame;
    const char* what;
    const char* mode_phase;   // the attract's step: 1 in a demo's frames, 0 at a start
    const char* game_step;
    const char* playing;
    const char* lives;
    const char* kept_as;
};

TEST(MadeUpDemos, TheAttractPlaysTheThreeDemosInTurn)
{
    TempFolder temp;
    ASSERT_FALSE(made_up_pack().empty());
    const std::string edition = assets_support::make_program_folder(temp);
    const std::string arcade = arcade_program_folder(temp);
    const std::string script = three_demos_script();
    // A demo gives its players 2 lives each. The frames dumped lie inside
    // the demos, and one is demo 1's first.
    const std::vector<Demo> demos = {
        {200, "demo 0 in stage 1", "1", "2", "01", "2 0 0 0", "demo_0_stage_1_frame_200.bmp"},
        {244, "demo 1's start", "1", "3", "03", "2 2 0 0", nullptr},
        {400, "demo 1 in bonus stage 1", "1", "3", "03", "2 2 0 0", "demo_1_bonus_1_frame_400.bmp"},
        {530, "demo 2 in stage 2", "1", "4", "0F", "2 2 2 2", "demo_2_stage_2_frame_530.bmp"},
    };
    std::vector<int> dumps;
    for (const Demo& d : demos) dumps.push_back(d.frame);
    const Lines lines = run_scripted(temp, true, edition, made_up_pack(), "demos.txt", script, dumps);
    ASSERT_EQ(lines.code, 0) << lines.log;
    ASSERT_EQ(lines.state.size(), demos.size()) << lines.log;
    for (size_t i = 0; i < demos.size(); ++i) {
        const Demo& d = demos[i];
        const std::string& line = lines.state[i];
        SCOPED_TRACE(std::string(d.what) + ": " + line);
        EXPECT_EQ(line.rfind("frame_" + std::to_string(d.frame) + ": ", 0), 0u);
        EXPECT_EQ(state_field(line, "game_mode"), "1");
        EXPECT_EQ(state_field(line, "mode_phase"), d.mode_phase);
        EXPECT_EQ(state_field(line, "game_step"), d.game_step) << "the demo sat in game_step " << state_field(line, "game_step");
        EXPECT_EQ(state_field(line, "playing"), d.playing);
        EXPECT_EQ(state_field(line, "lives"), d.lives);
        const std::string dump = temp / ("dumps/frame_" + std::to_string(d.frame) + ".bmp");
        EXPECT_EQ(read_file(dump).size(), 215094u);
        if (d.kept_as) keep_dump(dump, d.kept_as);
    }
    // Stage 1's demo shows player 1's figure.
    EXPECT_TRUE(colours_of(read_file(temp / "dumps/frame_200.bmp")).count(player_colour));
    const std::vector<std::string> board = text_lines(lines.board);
    ASSERT_EQ(board.size(), 600u);

    // quorbles-arcade: the same board, and the same lines on a second run.
    const Lines first = run_scripted(temp, false, arcade, made_up_pack(), "demos.txt", script, {});
    ASSERT_EQ(first.code, 0) << first.log;
    EXPECT_EQ(first.board, lines.board);
    EXPECT_EQ(first.sound, lines.sound);
    const Lines again = run_scripted(temp, false, arcade, made_up_pack(), "demos.txt", script, {});
    ASSERT_EQ(again.code, 0) << again.log;
    EXPECT_EQ(again.board, first.board);
    EXPECT_EQ(again.video, first.video);
    EXPECT_EQ(again.sound, first.sound);
}

}  // namespace
