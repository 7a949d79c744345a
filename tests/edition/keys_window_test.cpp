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
#include "tests/edition/window_shots.h"
#include "tests/kit/x_server.h"

using namespace arcade_support;

namespace {

// X keysyms.
constexpr unsigned long key_up = 0xFF52, key_down = 0xFF54, key_left = 0xFF51, key_right = 0xFF53,
                        key_return = 0xFF0D, key_escape = 0xFF1B;

struct KeysWindow : testing::Test {
    XServer x_server;
    XKeyboard keyboard;
    TempFolder temp;
    std::string program;
    BackgroundRun run;
    WindowShot shot;

    void SetUp() override
    {
        if (!have_xwd()) GTEST_SKIP() << "there is no xwd (x11-apps)";
        if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
        if (const char* why = keyboard.open()) GTEST_SKIP() << why;
        ASSERT_FALSE(made_up_pack().empty());
        // The pause panel's letters: the program's font.bmp (target quorbles_pictures).
        ASSERT_TRUE(fs::exists(fs::path(QUORBLES_BINARY_DIR) / "font.bmp")) << "font.bmp is not built";
        program = assets_support::make_program_folder(temp, true);
    }
    void TearDown() override
    {
        end_background_run(&run);
        keyboard.close();
        stop_x_server(&x_server);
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
    std::string log() const { return read_text(temp / "run.log"); }
    // Takes the window's picture until `wanted` (of the board's pixel
    // reader) holds, 30 s at most; the last picture stays in `shot`.
    template <class Wanted>
    bool window_shows(Wanted wanted)
    {
        const auto pixel = [this](int x, int y) { return shot_pixel(shot, x, y); };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            if (take_window_shot(edition_window_title, temp / "shot.xwd", &shot) == nullptr && shot.width == 960 &&
                shot.height == 672 && wanted(pixel))
                return true;
            if (wait_for_background_run(&run, 50)) return false;
        }
        return false;
    }
    // The pause panel as the window shows it.
    PausePanelSeen panel() const
    {
        return see_pause_panel([this](int x, int y) { return shot_pixel(shot, x, y); });
    }
    // The first key of a run, pressed again until the run's log says it
    // came (before the window has the keyboard's focus, keys go nowhere).
    bool first_key(unsigned long keysym, const std::string& logged)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (!keyboard.tap(keysym)) return false;
            for (int wait = 0; wait < 20; ++wait) {
                if (log().find(logged) != std::string::npos) return true;
                if (wait_for_background_run(&run, 50)) return false;
            }
        }
        return false;
    }
};

// The panel open (PAUSE in gold) with the cursor on `cursor` and, from
// row 186, the message's white in columns from `message_first` (-1: no
// message); the main menu with its cursor on `cursor` and no panel.
const auto pause_panel = [](int cursor, int message_first) {
    return [=](auto pixel) {
        const PausePanelSeen seen = see_pause_panel(pixel);
        return seen.pause_gold > 0 && seen.cursor == cursor &&
               (message_first < 0 ? seen.message_last < 0 : seen.message_first == message_first);
    };
};
const auto main_menu = [](int cursor) {
    return [=](auto pixel) { return gold_in_rows(pixel, 76, 89) == 0 && gold_line(pixel, 90, 11, 5) == cursor; };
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
            const bool outline = pixel(17, 33) == 0xFF5050u && pixel(86, 33) == 0xFF5050u && pixel(18, 190) == 0xFF5050u;
            return gold_in_rows(pixel, 76, 91) == 0 && outline == shown;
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

// From the intro, Return shows the main menu (its lines from row 90, 11
// apart: ARCADE, VEXTON MODE, MULTIPLAYER, OPTIONS, EXIT) with the cursor
// on ARCADE; each Down moves it one line, Return on OPTIONS opens that page
// (its lines from row 56, 14 apart) on CONTROLS; two Downs reach LIVES,
// Right takes it from 2 to 3; Down reaches CONTINUES, Left takes it from 3
// to 2; Escape goes back to the menu on OPTIONS, Down to EXIT, and Return
// ends the run (exit code 0) with the settings written.
TEST_F(KeysWindow, TheMainMenuAndOptionsAnswerTheKeys)
{
    start("");
    ASSERT_TRUE(window_shows([](auto) { return true; })) << log();
    ASSERT_TRUE(first_key(key_return, "Key Return")) << log();
    ASSERT_TRUE(window_shows(main_menu(0))) << log();
    const auto options_page = [](int cursor) {
        return [=](auto pixel) { return gold_line(pixel, 56, 14, 10) == cursor; };
    };
    for (int line = 1; line <= 3; ++line) {
        ASSERT_TRUE(keyboard.tap(key_down));
        ASSERT_TRUE(window_shows(main_menu(line))) << line << "\n" << log();
    }
    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(window_shows(options_page(0))) << log();
    for (int line = 1; line <= 2; ++line) {
        ASSERT_TRUE(keyboard.tap(key_down));
        ASSERT_TRUE(window_shows(options_page(line))) << line << "\n" << log();
    }
    ASSERT_TRUE(keyboard.tap(key_right));
    ASSERT_TRUE(keyboard.tap(key_down));
    ASSERT_TRUE(window_shows(options_page(3))) << log();
    ASSERT_TRUE(keyboard.tap(key_left));
    ASSERT_TRUE(keyboard.tap(key_escape));
    ASSERT_TRUE(window_shows(main_menu(3))) << log();
    ASSERT_TRUE(keyboard.tap(key_down));
    ASSERT_TRUE(window_shows(main_menu(4))) << log();
    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(wait_for_background_run(&run, 30000)) << log();
    EXPECT_EQ(run.exit_code, 0) << log();
    const std::string settings = read_text(program + "/quorbles.ini");
    EXPECT_NE(settings.find("\nlives=3\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\ncontinues=2\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\ndifficulty=normal\n"), std::string::npos) << settings;
}

}  // namespace
