// quorbles in a real window on a 2560 x 1080 screen (Xvfb, skipped when it
// cannot start or xwd is missing) with the wide setting's default, AUTO:
// the log names 20:9, the window is 496 pixels of picture times the scale
// wide, and the window's picture, read back from the X server, shows the
// made-up stage 1's marks in the sides as the presented frame's dump does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/edition/wide_made_up_probe.h"
#include "tests/edition/window_shots.h"
#include "tests/kit/x_server.h"

using namespace arcade_support;

namespace {

// quorbles from the program folder with `arguments` in a window (SDL's X11
// driver), from the test's folder, until frame's dump is written; the
// window is taken then and the run ended as a closed window ends it.
// Returns why there is no picture, or none; *code is the run's exit
// status and *log its log.
const char* shoot_run(const TempFolder& temp, const std::string& program, const std::string& arguments, int frame,
                      WindowShot* shot, int* code, std::string* log)
{
    fs::create_directories(temp / "dumps");
    // SDL's X11 and D-Bus libraries keep allocations past SDL_Quit.
    const std::string command = "cd " + shell_quoted(temp.path.string()) +
                                " && exec env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
                                shell_quoted(program + "/quorbles") + " " + arguments +
                                " --fast --video-dir dumps --video-dump " + std::to_string(frame) + " > run.out 2> run.log";
    const char* problem = shoot_window(command, temp / ("dumps/frame_" + std::to_string(frame) + ".bmp"),
                                       edition_window_title, true, shot, code);
    *log = read_text(temp / "run.log");
    return problem;
}

// The window shows each picture pixel as a 3 x 3 square: its middle.
uint32_t window_pixel(const WindowShot& shot, int x, int y)
{
    return shot.at(3 * x + 1, 3 * y + 1);
}

// The pixels of the rows above the players (0-139) where the window's
// picture is not the dump's.
int differing_above_the_players(const WindowShot& shot, const std::vector<uint8_t>& dump)
{
    int differing = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 496; ++x) differing += window_pixel(shot, x, y) != dump_pixel(dump, x, y);
    return differing;
}

TEST(WideWindow, AutoOnAWideScreenShowsTheMarksInTheSides)
{
#if defined(__linux__)
    if (!have_xwd()) GTEST_SKIP() << "there is no xwd (x11-apps)";
    XServer x_server;
    if (const char* why = start_x_server(&x_server, "2560x1080x24")) GTEST_SKIP() << why;
    ASSERT_FALSE(made_up_pack().empty());
    TempFolder temp;
    const std::string program = assets_support::make_program_folder(temp, true);
    // Through the edition's pages (AUTO is off under --arcade-start): the
    // intro cut short, the menu, ARCADE, OLWEN locked in; attack presses
    // skip the opening; stage 1 from frame 530 with the camera at the map's
    // left end (sides 0 and 176), the player standing there from frame
    // 1020; the picture taken, the run is ended as a closed window ends it.
    std::string script = "10 press attack1 4\n40 press attack1 4\n70 poke 481C 01\n80 press attack1 4\n";
    for (int frame = 240; frame < 1020; frame += 16) script += std::to_string(frame) + " press attack1 1\n";
    ASSERT_TRUE(write_text(temp / "run.txt", script + "4020 end\n"));
    WindowShot shot;
    int code = -1;
    std::string log;
    const char* problem = shoot_run(temp, program, "--assets " + shell_quoted(made_up_pack()) + " --script run.txt", 1120,
                                    &shot, &code, &log);
    stop_x_server(&x_server);
    ASSERT_EQ(problem, nullptr) << problem << "\n" << log;
    ASSERT_EQ(code, 0) << log;
    EXPECT_NE(log.find("Screen 2560x1080: WIDE AUTO -> 20:9\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Window 1488x672\n"), std::string::npos) << log;
    ASSERT_EQ(shot.width, 3 * 496);
    ASSERT_EQ(shot.height, 3 * 224);

    const std::vector<uint8_t> dump = read_file(temp / "dumps/frame_1120.bmp");
    ASSERT_EQ(dump_width(dump), 496);
    const wide_probe::Frame standing = {1120, 0, 0, 0};
    {
        SCOPED_TRACE("the dump");
        wide_probe::expect_marks(standing, [&](int x, int y) { return dump_pixel(dump, x, y); });
    }
    {
        SCOPED_TRACE("the window");
        wide_probe::expect_marks(standing, [&](int x, int y) { return window_pixel(shot, x, y); });
    }
    // The rows above the players: the window's picture is the dump's.
    EXPECT_EQ(differing_above_the_players(shot, dump), 0);
#else
    GTEST_SKIP() << "the X server test runs on Linux";
#endif
}

// The goons' run of the wide made-up runs (wide_made_up_probe.h) in a real
// window, --wide 20:9 as the game itself: at frame 1660 the camera has
// stood since 1650 and both walk-ins are in the right side. The window's
// picture, taken once that frame's dump is written, shows the goons'
// colours in the right side (the picture's columns 408 to 495) as the dump
// does, and above the players (the goons walk on between the dump and the
// shot) it is the dump's.
TEST(WideWindow, GoonsWalkingInThroughTheRightSideShowInTheWindow)
{
#if defined(__linux__)
    if (!have_xwd()) GTEST_SKIP() << "there is no xwd (x11-apps)";
    XServer x_server;
    if (const char* why = start_x_server(&x_server, "2560x1080x24")) GTEST_SKIP() << why;
    TempFolder temp;
    const std::string program = assets_support::make_program_folder(temp, true);
    const char* error = nullptr;
    const DataBytes pack = assets_pack_of_records(wide_probe::goons_in_the_sides_records(), &error);
    ASSERT_FALSE(pack.empty()) << error;
    ASSERT_TRUE(write_whole_file(temp / "goons.assets", pack));
    ASSERT_TRUE(write_text(temp / "run.txt", wide_probe::stage_1_goons_script()));
    WindowShot shot;
    int code = -1;
    std::string log;
    const char* problem =
        shoot_run(temp, program, "--assets goons.assets --script run.txt --arcade-start --wide 20:9",
                  1660, &shot, &code, &log);
    stop_x_server(&x_server);
    ASSERT_EQ(problem, nullptr) << problem << "\n" << log;
    ASSERT_EQ(code, 0) << log;
    ASSERT_EQ(shot.width, 3 * 496);
    ASSERT_EQ(shot.height, 3 * 224);
    const std::vector<uint8_t> dump = read_file(temp / "dumps/frame_1660.bmp");
    ASSERT_EQ(dump_width(dump), 496);
    for (uint32_t colour : {wide_probe::goon_01_colour, wide_probe::goon_0a_colour}) {
        SCOPED_TRACE(colour);
        int in_dump = 0, in_window = 0;
        for (int y = 0; y < 224; ++y)
            for (int x = 408; x < 496; ++x) {
                in_dump += dump_pixel(dump, x, y) == colour;
                in_window += window_pixel(shot, x, y) == colour;
            }
        EXPECT_GT(in_dump, 0);
        EXPECT_GT(in_window, 0);
    }
    EXPECT_EQ(differing_above_the_players(shot, dump), 0);
#else
    GTEST_SKIP() << "the X server test runs on Linux";
#endif
}

}  // namespace
