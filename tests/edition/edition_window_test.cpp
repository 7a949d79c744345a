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
#include "tests/edition/menu_roads.h"
#include "tests/edition/window_shots.h"
#include "tests/kit/x_server.h"

using namespace arcade_support;

namespace {

#if defined(__linux__)
// quorbles on the made-up pack in a window of its own X server, driven by
// a script and an actions file, its dumps in dumps/.
struct EditionWindow : testing::Test {
    XServer x_server;
    TempFolder temp;
    void SetUp() override
    {
        if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
        ASSERT_FALSE(made_up_pack().empty());
    }
    void TearDown() override { stop_x_server(&x_server); }
    assets_support::ProgramRun run(const char* script, const char* actions, const std::string& dumps)
    {
        const std::string program = assets_support::make_program_folder(temp, true);
        EXPECT_TRUE(write_text(temp / "run.txt", script));
        EXPECT_TRUE(write_text(temp / "actions.txt", actions));
        fs::create_directories(temp / "dumps");
        // SDL's X11 and D-Bus libraries keep allocations past SDL_Quit: the
        // program under the sanitizers is checked for all but leaks.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const assets_support::ProgramRun result =
            assets_support::run_program(temp, program,
                                        "--assets " + shell_quoted(made_up_pack()) +
                                            " --script run.txt --actions actions.txt --fast --wide off --video-dir "
                                            "dumps --video-dump " + dumps,
                                        "x11");
        stop_x_server(&x_server);
        unsetenv("ASAN_OPTIONS");
        return result;
    }
};

// Pixels of a colour in rows [top, bottom] of a dump, counted inside and
// outside columns [left, right].
std::pair<int, int> colour_inside_and_outside(const std::vector<uint8_t>& bmp, uint32_t colour, int top, int bottom,
                                              int left = 0, int right = 319)
{
    int inside = 0, outside = 0;
    for (int y = 0; y < 224; ++y)
        for (int x = 0; x < 320; ++x)
            if (dump_pixel(bmp, x, y) == colour)
                (y >= top && y <= bottom && x >= left && x <= right ? inside : outside) += 1;
    return {inside, outside};
}

TEST_F(EditionWindow, TheChoicePageAndAJoinPickShowInTheWindow)
{
    // The first press cuts the intro short.
    const assets_support::ProgramRun result = run("10 press attack1 4\n40 press attack1 4\n70 poke 481C 01\n"
                                                  "80 press attack1 4\n190 end\n",
                                                  "180 start 3\n", "81 185");
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> state = text_lines(result.out);
    ASSERT_EQ(state.size(), 2u) << result.out;
    EXPECT_EQ(state_field(state[1], "change"), "-1 -1 1 -1") << state[1];

    const std::vector<uint8_t> choice = read_file(temp / "dumps/frame_81.bmp");
    ASSERT_EQ(choice.size(), 215094u);
    EXPECT_EQ(dump_pixel(choice, 17, 33), 0xFF5050u);
    EXPECT_EQ(dump_pixel(choice, 18, 190), 0xFF5050u);
    EXPECT_EQ(dump_pixel(choice, 86, 33), 0xFF5050u);

    // The pick's line: player 3's colour in its text rows 176-183 only.
    const std::vector<uint8_t> pick = read_file(temp / "dumps/frame_185.bmp");
    ASSERT_EQ(pick.size(), 215094u);
    const auto [inside, outside] = colour_inside_and_outside(pick, 0x50E050u, 176, 183);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

// The window itself, taken (xwd) once a frame's dump is written, shows
// that frame's picture: the main menu over its backdrop, VEXTON MODE,
// TRAVIX CODE opened by the hidden sequence, OPTIONS, the choice page with
// OLWEN's outline in player 1's colour, a join pick, and OLWEN chosen twice
// in a code game. The runs are paced, and the shot is taken within a frame or so of
// the dump: each picture stands still for some frames around it (which a
// moving one, such as the intro's curtain, would not). Each probe is a place of the window (the picture's
// pixel x, y, three times as large) and the colour it must show.
struct WindowShotCase {
    const char* what;
    const char* script;
    const char* actions;
    int frame;
    std::vector<std::pair<std::pair<int, int>, uint32_t>> probes;
};

// The choice page's road: accept (10) cuts the intro short, accept (40)
// starts ARCADE, a coin (70), accept (80) locks OLWEN.
const char* const choice_road =
    "10 press attack1 4\n40 press attack1 4\n70 poke 481C 01\n80 press attack1 4\n400 end\n";

// The menus' roads, each ending there (see menu_roads.h).
const std::string repeated_road = to_olwen_chosen_twice + "400 end\n";
const std::string travix_road = to_travix_code + "400 end\n";
const std::string options_road = to_options + "400 end\n";

TEST_F(EditionWindow, TheWindowShowsWhatItsFramesDumped)
{
    if (!have_xwd()) GTEST_SKIP() << "there is no xwd (x11-apps)";
    const WindowShotCase cases[] = {
        {"TRAVIX CODE", travix_road.c_str(), "", 145, {}},
        {"OPTIONS", options_road.c_str(), "", 175, {}},
        {"choice page", choice_road, "", 81, {{{17, 33}, 0xFF5050u}, {{18, 190}, 0xFF5050u}, {{86, 33}, 0xFF5050u}}},
        // In the game, player 3's join pick (a start press from the
        // actions file): its line in player 3's colour in rows 176-183.
        {"join pick", choice_road, "180 start 3\n", 185, {}},
        // The main menu over its backdrop, and VEXTON MODE (down and
        // accept) with its first item's description.
        {"menu", "10 press attack1 4\n400 end\n", "", 100, {}},
        {"VEXTON MODE", "10 press attack1 4\n50 press down1 4\n60 press attack1 4\n400 end\n", "", 100, {}},
        // A code game's choice page with OLWEN chosen twice: controller
        // 2's outline (0x50A0FF) 3 pixels inside controller 1's.
        {"repeated character", repeated_road.c_str(), "", 275,
         {{{17, 33}, 0xFF5050u}, {{86, 190}, 0xFF5050u}, {{20, 36}, 0x50A0FFu}, {{83, 187}, 0x50A0FFu}}},
    };
    const std::string program = assets_support::make_program_folder(temp, true);
    for (const WindowShotCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(write_text(temp / "run.txt", c.script));
        ASSERT_TRUE(write_text(temp / "actions.txt", c.actions));
        fs::remove_all(temp / "dumps");
        fs::create_directories(temp / "dumps");
        const std::string dump = "dumps/frame_" + std::to_string(c.frame) + ".bmp";
        const std::string command =
            "cd " + shell_quoted(temp.path.string()) +
            " && exec env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
            shell_quoted(program + "/quorbles") + " --assets " + shell_quoted(made_up_pack()) +
            " --script run.txt --actions actions.txt --wide off --video-dir dumps --video-dump " +
            std::to_string(c.frame) +
            " > run.out 2> run.log";
        WindowShot shot;
        int code = -1;
        const char* problem = shoot_window(command, temp / dump, edition_window_title, true, &shot, &code);
        ASSERT_EQ(problem, nullptr) << problem << "\n" << read_text(temp / "run.log");
        EXPECT_EQ(code, 0) << read_text(temp / "run.log");
        const std::vector<uint8_t> picture = read_file(temp / dump);
        expect_shot_is_dump(shot, picture);
        for (const auto& [place, colour] : c.probes)
            EXPECT_EQ(shot.at(3 * place.first + 1, 3 * place.second + 1), colour) << place.first << " " << place.second;
        if (c.frame == 185) {
            int inside = 0, outside = 0;
            for (int y = 0; y < 224; ++y)
                for (int x = 0; x < 320; ++x)
                    if (shot.at(3 * x + 1, 3 * y + 1) == 0x50E050u) (y >= 176 && y <= 183 ? inside : outside) += 1;
            EXPECT_GT(inside, 0);
            EXPECT_EQ(outside, 0);
        }
        // The menu pages show their cursor item in gold.
        if (c.frame == 145 || c.frame == 175 || c.frame == 100) {
            int gold = 0;
            for (int y = 0; y < 224; ++y)
                for (int x = 0; x < 320; ++x) gold += shot.at(3 * x + 1, 3 * y + 1) == 0xFFD840u;
            EXPECT_GT(gold, 0);
        }
    }
}

// Accept (frame 10) cuts the intro short, down and accept (50, 60) open
// VEXTON MODE, down and accept (70, 80) start BOSS RUSH; after a coin (110)
// accept (120) locks OLWEN and the crossing runs by itself. Its title's
// count, "BOSS 1 OF 9", shows in white at row 92, eleven letters centred on
// 320 columns: columns 116-203 (the other white lines lie below row 100).
TEST_F(EditionWindow, TheMenusLeadToTheBossRushTitleInTheWindow)
{
    const assets_support::ProgramRun result =
        run("110 poke 481C 01\n1010 end\n", "10 accept 1\n50 down 1\n60 accept 1\n70 down 1\n80 accept 1\n120 accept 1\n",
            "1000");
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> state = text_lines(result.out);
    ASSERT_EQ(state.size(), 1u) << result.out;
    EXPECT_EQ(state_field(state[0], "page"), "game") << state[0];
    EXPECT_NE(state[0].find("mode boss rush, boss 0 crossing"), std::string::npos) << state[0];

    const std::vector<uint8_t> title = read_file(temp / "dumps/frame_1000.bmp");
    ASSERT_EQ(title.size(), 215094u);
    const auto [inside, outside] = colour_inside_and_outside(title, 0xFFFFFFu, 92, 99, 116, 203);
    EXPECT_GT(inside, 0);
    int white_above_100 = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 320; ++x) white_above_100 += dump_pixel(title, x, y) == 0xFFFFFFu;
    EXPECT_EQ(white_above_100, inside);
}
#else
TEST(EditionWindow, TheWindowTestsRunOnLinux)
{
    GTEST_SKIP() << "the X server tests run on Linux";
}
#endif

}  // namespace
