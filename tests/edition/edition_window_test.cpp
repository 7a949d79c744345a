// quorbles in a real window (Xvfb on a free display, skipped when it cannot
// start), scripted to the choice page and, in the game, to a join pick of
// player 3 (a start press from the actions file): the pictures it presents
// (its frame dumps) show OLWEN's outline in player 1's colour and the pick's
// band with its line in player 3's colour. Another, driven through the
// menus by its actions file to BOSS RUSH, shows the crossing's title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/x_server.h"

using namespace arcade_support;

namespace {

TEST(EditionWindow, TheChoicePageAndAJoinPickShowInTheWindow)
{
#if defined(__linux__)
    XServer x_server;
    if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
    ASSERT_FALSE(made_up_pack().empty());
    TempFolder temp;
    const std::string program = assets_support::make_program_folder(temp, true);
    // The first press cuts the intro short.
    ASSERT_TRUE(write_text(temp / "run.txt", "10 press attack1 4\n40 press attack1 4\n70 poke 481C 01\n"
                                             "80 press attack1 4\n190 end\n"));
    ASSERT_TRUE(write_text(temp / "actions.txt", "180 start 3\n"));
    fs::create_directories(temp / "dumps");
    // SDL's X11 and D-Bus libraries keep allocations past SDL_Quit: the
    // program under the sanitizers is checked for all but leaks.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const assets_support::ProgramRun run =
        assets_support::run_program(temp, program,
                                    "--assets " + shell_quoted(made_up_pack()) +
                                        " --script run.txt --actions actions.txt --fast --wide off --video-dir dumps "
                                        "--video-dump 81 185",
                                    "x11");
    stop_x_server(&x_server);
    unsetenv("ASAN_OPTIONS");
    ASSERT_EQ(run.code, 0) << run.log;
    const std::vector<std::string> state = text_lines(run.out);
    ASSERT_EQ(state.size(), 2u) << run.out;
    EXPECT_EQ(state_field(state[1], "change"), "-1 -1 1 -1") << state[1];

    const std::vector<uint8_t> choice = read_file(temp / "dumps/frame_81.bmp");
    ASSERT_EQ(choice.size(), 215094u);
    EXPECT_EQ(dump_pixel(choice, 17, 33), 0xFF5050u);
    EXPECT_EQ(dump_pixel(choice, 18, 190), 0xFF5050u);
    EXPECT_EQ(dump_pixel(choice, 86, 33), 0xFF5050u);

    // The pick's line: player 3's colour in its text rows 176-183 only.
    const std::vector<uint8_t> pick = read_file(temp / "dumps/frame_185.bmp");
    ASSERT_EQ(pick.size(), 215094u);
    int inside = 0, outside = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x)
            if (dump_pixel(pick, x, y) == 0x50E050u) (y >= 176 && y <= 183 ? inside : outside) += 1;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
#else
    GTEST_SKIP() << "the X server test runs on Linux";
#endif
}

// The menus' road to BOSS RUSH from an actions file in the window: accept
// (frame 10) cuts the intro short, down and accept (50, 60) open VEXTON
// MODE, down and accept (70, 80) start BOSS RUSH; after a coin (110) accept
// (120) locks OLWEN and the crossing runs by itself. Its title's count,
// "BOSS 1 OF 9", shows in white at row 92, eleven letters centred on 320
// columns: columns 116-203.
TEST(EditionWindow, TheMenusLeadToTheBossRushTitleInTheWindow)
{
#if defined(__linux__)
    XServer x_server;
    if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
    ASSERT_FALSE(made_up_pack().empty());
    TempFolder temp;
    const std::string program = assets_support::make_program_folder(temp, true);
    ASSERT_TRUE(write_text(temp / "run.txt", "110 poke 481C 01\n1010 end\n"));
    ASSERT_TRUE(write_text(temp / "actions.txt", "10 accept 1\n50 down 1\n60 accept 1\n70 down 1\n80 accept 1\n"
                                                 "120 accept 1\n"));
    fs::create_directories(temp / "dumps");
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const assets_support::ProgramRun run =
        assets_support::run_program(temp, program,
                                    "--assets " + shell_quoted(made_up_pack()) +
                                        " --script run.txt --actions actions.txt --fast --wide off --video-dir dumps "
                                        "--video-dump 1000",
                                    "x11");
    stop_x_server(&x_server);
    unsetenv("ASAN_OPTIONS");
    ASSERT_EQ(run.code, 0) << run.log;
    const std::vector<std::string> state = text_lines(run.out);
    ASSERT_EQ(state.size(), 1u) << run.out;
    EXPECT_EQ(state_field(state[0], "page"), "game") << state[0];
    EXPECT_NE(state[0].find("mode boss rush, boss 0 crossing"), std::string::npos) << state[0];

    const std::vector<uint8_t> title = read_file(temp / "dumps/frame_1000.bmp");
    ASSERT_EQ(title.size(), 215094u);
    int inside = 0, outside = 0;
    for (int y = 92; y < 100; ++y)
        for (int x = 0; x < 320; ++x)
            if (dump_pixel(title, x, y) == 0xFFFFFFu) (x >= 116 && x <= 203 ? inside : outside) += 1;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
#else
    GTEST_SKIP() << "the X server test runs on Linux";
#endif
}

}  // namespace
