// quorbles in a real window (Xvfb, skipped when it cannot start or xwd is
// missing), paused in the made-up stage 1: the window's picture, read back
// from the X server while the menu is open, is the menu's own picture dump
// ("pause_%llu_%d") at every sampled pixel: the panel over the grey
// picture with the cursor's line in gold, after a save "STATE SAVED", after
// a load (by a second run, of the first run's state) "STATE LOADED". And a
// scripted run's pause closes there once its actions are spent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/edition/made_up_pause_script.h"
#include "tests/edition/window_shots.h"
#include "tests/kit/x_server.h"

using namespace arcade_support;

namespace {

struct PauseWindow : testing::Test {
    XServer x_server;
    TempFolder temp;
    std::string program;
    void SetUp() override
    {
        if (!have_xwd()) GTEST_SKIP() << "there is no xwd (x11-apps)";
        if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
        ASSERT_FALSE(made_up_pack().empty());
        // The panel's letters: the program's font.bmp (target quorbles_pictures).
        ASSERT_TRUE(fs::exists(fs::path(QUORBLES_BINARY_DIR) / "font.bmp")) << "font.bmp is not built";
        program = assets_support::make_program_folder(temp, true);
        ASSERT_TRUE(write_text(temp / "run.txt", made_up_pause::script(1700)));
        fs::create_directories(temp / "dumps");
    }
    void TearDown() override { stop_x_server(&x_server); }
    // The run with the actions, shot once the menu's last dump is written;
    // the run is then ended as a closed window ends it. The menu of this
    // scripted run closes once its actions are spent: 4000 more that do
    // nothing there hold it open (a present each, some seconds under Xvfb)
    // until the shot is taken.
    void shoot(const std::string& actions, int last_dump, WindowShot* shot)
    {
        ASSERT_TRUE(write_text(temp / "actions.txt",
                               actions + made_up_pause::idle_actions(made_up_pause::pause_frame, 4000)));
        const std::string command =
            "cd " + shell_quoted(temp.path.string()) +
            " && exec env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
            shell_quoted(program + "/quorbles") + " --assets " + shell_quoted(made_up_pack()) +
            " --script run.txt --actions actions.txt --fast --arcade-start --wide off --state pause.state"
            " --video-dir dumps > run.out 2> run.log";
        int code = -1;
        const char* problem = shoot_window(command, temp / dump_name(last_dump), edition_window_title, true, shot, &code);
        ASSERT_EQ(problem, nullptr) << problem << "\n" << read_text(temp / "run.log");
        EXPECT_EQ(code, 0) << read_text(temp / "run.log");
        ASSERT_EQ(shot->width, 3 * 320);
        ASSERT_EQ(shot->height, 3 * 224);
    }
    static std::string dump_name(int n)
    {
        return "dumps/pause_" + std::to_string(made_up_pause::pause_frame) + "_" + std::to_string(n) + ".bmp";
    }
    // The panel: "PAUSE" in gold (rows 76-91), the cursor's choice in gold
    // (its 8 rows from 108 + 14 x cursor), the other choices white, no other
    // colour than grey outside the texts' rows, and the message's white
    // columns in rows 186-193.
    static void expect_panel(const std::vector<uint8_t>& dump, int cursor, int message_first, int message_last)
    {
        const PausePanelSeen seen = see_pause_panel([&](int x, int y) { return dump_pixel(dump, x, y); });
        EXPECT_EQ(seen.not_grey, 0);
        EXPECT_GT(seen.pause_gold, 0);
        EXPECT_EQ(seen.cursor, cursor);
        EXPECT_EQ(seen.stray_gold, 0);
        if (message_first < 0) {
            EXPECT_EQ(seen.message_last, -1);
        } else {
            EXPECT_EQ(seen.message_first, message_first);
            EXPECT_LE(seen.message_last, message_last);
        }
    }
};

// "STATE SAVED" (11 letters of 8 pixels) centred: columns 116-203;
// "STATE LOADED" (12): 112-207.
TEST_F(PauseWindow, ThePanelSavedThenLoadedShowsInTheWindow)
{
    WindowShot shot;
    shoot(made_up_pause::actions({"dump", "down", "accept", "dump"}), 2, &shot);
    const std::vector<uint8_t> opened = read_file(temp / dump_name(1));
    const std::vector<uint8_t> saved = read_file(temp / dump_name(2));
    {
        SCOPED_TRACE("opened");
        expect_panel(opened, 0, -1, -1);
    }
    {
        SCOPED_TRACE("saved");
        expect_panel(saved, 1, 116, 203);
        expect_shot_is_dump(shot, saved);
    }
    ASSERT_TRUE(fs::exists(temp / "pause.state"));

    fs::remove_all(temp / "dumps");
    fs::create_directories(temp / "dumps");
    shoot(made_up_pause::actions({"down", "down", "accept", "dump"}), 1, &shot);
    const std::vector<uint8_t> loaded = read_file(temp / dump_name(1));
    SCOPED_TRACE("loaded");
    expect_panel(loaded, 2, 112, 207);
    expect_shot_is_dump(shot, loaded);
    EXPECT_NE(read_text(temp / "run.log").find("State: loaded from"), std::string::npos);
}

// In a real window too, the minimal pause of a scripted run (a start, an
// accept and a pause as its last action) closes once the actions are spent,
// with its log line, and the run ends at its script's end ("300 end": 301
// frames) with exit code 0; a run still going after two minutes is ended
// (exit code 124).
TEST_F(PauseWindow, AScriptedRunsSpentPauseClosesInAWindowToo)
{
    ASSERT_TRUE(write_text(temp / "e300.txt", "300 end\n"));
    ASSERT_TRUE(write_text(temp / "a.txt", "68 start\n88 accept\n98 pause\n"));
    const std::string command = "cd " + shell_quoted(temp.path.string()) +
                                " && exec env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "
                                "timeout -k 5 120 " +
                                shell_quoted(program + "/quorbles") + " --assets " + shell_quoted(made_up_pack()) +
                                " --fast --script e300.txt --actions a.txt --hashes h.txt > run.out 2> run.log";
    const int code = assets_support::run_shell(command);
    const std::string log = read_text(temp / "run.log");
    ASSERT_EQ(code, 0) << log;
    EXPECT_NE(log.find("Pause menu at frame 98: no action is left; it closes as CONTINUE does\n"), std::string::npos)
        << log;
    EXPECT_EQ(text_lines(read_text(temp / "h.txt")).size(), 301u);
}

}  // namespace
