// quorbles in a real window (Xvfb, skipped when it cannot start or xwd is
// missing) with the score file that a game over's name entry left (the
// game's table with player 1's "ACE" 0750 in the fourth place, as
// name_entry_scores_run_test sees it written): its attract's first ranking
// page, read back from the X server, is the frame's dump at every pixel and
// shows the new initials on the fourth row. The run is paced and the page
// stands still for 14 frames after the dumped one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/edition/made_up_ranking.h"
#include "tests/edition/window_shots.h"
#include "tests/kit/high_scores_image.h"
#include "tests/kit/x_server.h"

using namespace arcade_support;
using namespace made_up_ranking;

namespace {

struct RankingWindow : testing::Test {
    XServer x_server;
    TempFolder temp;
    void SetUp() override
    {
        if (!have_xwd()) GTEST_SKIP() << "there is no xwd (x11-apps)";
        if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
        ASSERT_FALSE(made_up_pack().empty());
    }
    void TearDown() override { stop_x_server(&x_server); }
};

TEST_F(RankingWindow, TheRankingPageWithTheKeptInitialsShowsInTheWindow)
{
    const std::string program = assets_support::make_program_folder(temp);
    ASSERT_TRUE(write_whole_file(temp / "scores.bin", high_scores_file_image(table_with_new_entry())));
    ASSERT_TRUE(write_text(temp / "run.txt", ranking_script(ranking_still_until)));
    fs::create_directories(temp / "dumps");
    const std::string command =
        "cd " + shell_quoted(temp.path.string()) +
        " && exec env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
        shell_quoted(program + "/quorbles") + " --assets " + shell_quoted(made_up_pack()) +
        " --script run.txt --arcade-start --wide off --scores scores.bin --video-dir dumps --video-dump " +
        std::to_string(ranking_frame) + " " + std::to_string(ranking_still_until) + " > run.out 2> run.log";
    const std::string dump = "dumps/frame_" + std::to_string(ranking_frame) + ".bmp";
    WindowShot shot;
    int code = -1;
    const char* problem = shoot_window(command, temp / dump, edition_window_title, false, &shot, &code);
    ASSERT_EQ(problem, nullptr) << problem << "\n" << read_text(temp / "run.log");
    EXPECT_EQ(code, 0) << read_text(temp / "run.log");
    const std::string log = read_text(temp / "run.log");
    EXPECT_NE(log.find("High scores: scores.bin\n"), std::string::npos) << log;

    const std::vector<std::string> state = text_lines(read_text(temp / "run.out"));
    ASSERT_EQ(state.size(), 2u) << log;
    EXPECT_EQ(state_field(state[0], "table"), table_in_state_line) << state[0];
    EXPECT_EQ(state_field(state[0], "game_step"), "1") << state[0];
    const std::vector<uint8_t> page = read_file(temp / dump);
    ASSERT_EQ(page.size(), 215094u);
    EXPECT_TRUE(read_file(temp / ("dumps/frame_" + std::to_string(ranking_still_until) + ".bmp")) == page)
        << "the page moved after frame " << ranking_frame;
    expect_shot_is_dump(shot, page);
    expect_fourth_ranking_row([&](int x, int y) { return shot.at(3 * x + 1, 3 * y + 1); });
}

}  // namespace
