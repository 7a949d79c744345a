// quorbles in a real window (Xvfb, skipped when it cannot start, xwd is
// missing or libXtst cannot be loaded) played with real keys, pressed
// through the X server's XTEST extension as a player's keyboard presses
// them: the default keys walk the main menu and OPTIONS, and drive the
// pause menu (Escape, the arrows, Return) through each of its choices. What
// the window shows is read back from the X server (xwd); the runs are
// unscripted and paced, as a player's are.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/arcade/arcade_run_support.h"
#include "tests/edition/real_keys_window.h"

using namespace arcade_support;

namespace {

struct KeysWindow : RealKeysWindow {
    std::string program;

    void SetUp() override
    {
        RealKeysWindow::SetUp();
        if (!set_up()) return;
        program = assets_support::make_program_folder(temp, true);
    }
    // quorbles on the made-up pack in a window at the settings' scale (3),
    // WIDE off, unscripted and paced, from the test's folder.
    void start(const std::string& arguments)
    {
        const std::string command =
            "cd " + shell_quoted(temp.path.string()) +
            " && exec env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
            shell_quoted(program + "/quorbles") + " --assets " + shell_quoted(made_up_pack()) + " --wide off " +
            arguments + " > run.out 2> run.log";
        ASSERT_EQ(start_background_run(command, &run), nullptr);
    }
    // The pause panel as the window shows it.
    PausePanelSeen panel() const
    {
        return see_pause_panel([this](int x, int y) { return shot_pixel(shot, x, y); });
    }
};

// The choice page's outline in player 1's colour around `character` (0
// OLWEN, 1 GUSTAV, 2 TOBBO, 3 PETRA): 70 columns from column 17 + 72 *
// character, rows 33 to 190.
template <class Pixel>
bool player_1_outline_on(Pixel pixel, int character)
{
    const int left = 17 + 72 * character;
    return pixel(left, 33) == 0xFF5050u && pixel(left + 69, 33) == 0xFF5050u && pixel(left + 1, 190) == 0xFF5050u;
}

// The panel open (PAUSE in gold) with the cursor on `cursor` and, from
// row 186, the message's white in columns from `message_first` (-1: no
// message).
const auto pause_panel = [](int cursor, int message_first) {
    return [=](auto pixel) {
        const PausePanelSeen seen = see_pause_panel(pixel);
        return seen.pause_gold > 0 && seen.cursor == cursor &&
               (message_first < 0 ? seen.message_last < 0 : seen.message_first == message_first);
    };
};

// A game of the made-up set: Return cuts the intro short, Return on the
// main menu starts ARCADE, Return on the choice page locks OLWEN (her
// outline in player 1's colour) and the game follows; Escape pauses it. One
// Down puts the cursor on SAVE STATE and Return saves (quorbles.state in
// the program's folder, its log line, "STATE SAVED" under the choices: 11
// letters from column (320 - 88) / 2 = 116); one more Down and Return load
// ("STATE LOADED": 12 letters from column 112); the menu stays open over
// both. Down and Return on RESTART come back to the choice page with OLWEN
// locked; paused there, Up (from CONTINUE round to QUIT GAME) and Return
// leave for the main menu, its cursor on ARCADE.
TEST_F(KeysWindow, ThePauseMenuAnswersTheKeysOnePressOneMove)
{
    const auto choice_page = [](bool shown) {
        return [=](auto pixel) {
            return gold_in_rows(pixel, 76, 91) == 0 && player_1_outline_on(pixel, 0) == shown;
        };
    };
    start("");
    ASSERT_TRUE(window_shows([](auto) { return true; })) << log();
    ASSERT_TRUE(first_key(key_return, "Key Return")) << log();
    ASSERT_TRUE(window_shows(main_menu(0))) << log();
    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(window_shows(choice_page(true))) << log();
    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(window_shows(choice_page(false))) << log();

    ASSERT_TRUE(keyboard.tap(key_escape));
    ASSERT_TRUE(window_shows(pause_panel(0, -1))) << log();
    const struct {
        const char* what;
        unsigned long key;
        int cursor, message_first;
    } steps[] = {
        {"down to SAVE STATE", key_down, 1, -1},
        {"save", key_return, 1, 116},
        {"down to LOAD STATE", key_down, 2, 116},
        {"load", key_return, 2, 112},
        {"down to RESTART", key_down, 3, 112},
    };
    const std::string state = program + "/quorbles.state";
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(keyboard.tap(step.key));
        ASSERT_TRUE(window_shows(pause_panel(step.cursor, step.message_first))) << log();
        const PausePanelSeen seen = panel();
        EXPECT_EQ(seen.not_grey, 0);
        EXPECT_EQ(seen.stray_gold, 0);
        if (step.message_first == 116) {
            EXPECT_LE(seen.message_last, 203);
            EXPECT_TRUE(fs::exists(state));
            EXPECT_NE(log().find("State: saved in " + state + " at frame "), std::string::npos) << log();
        }
        if (step.message_first == 112) {
            EXPECT_LE(seen.message_last, 207);
            EXPECT_NE(log().find("State: loaded from " + state + " at frame "), std::string::npos) << log();
        }
    }

    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(window_shows(choice_page(true))) << log();

    ASSERT_TRUE(keyboard.tap(key_escape));
    ASSERT_TRUE(window_shows(pause_panel(0, -1))) << log();
    ASSERT_TRUE(keyboard.tap(key_up));
    ASSERT_TRUE(window_shows(pause_panel(4, -1))) << log();
    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(window_shows(main_menu(0))) << log();

    end_background_run(&run);
    EXPECT_EQ(run.exit_code, 0) << log();
}

// The walk through OPTIONS (real_keys_window.h): LIVES from 2 to 3 and
// CONTINUES from 3 to 2, then EXIT ends the run with the settings written.
TEST_F(KeysWindow, TheMainMenuAndOptionsAnswerTheKeys)
{
    start("");
    ASSERT_NO_FATAL_FAILURE(change_lives_and_continues_and_exit());
    const std::string settings = read_text(program + "/quorbles.ini");
    EXPECT_NE(settings.find("\nlives=3\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\ncontinues=2\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\ndifficulty=normal\n"), std::string::npos) << settings;
}

}  // namespace
