// quorbles in a real window (Xvfb, skipped when it cannot start, xwd is
// missing or libXtst cannot be loaded) played with real keys, pressed
// through the X server's XTEST extension as a player's keyboard presses
// them: the default keys walk the main menu and OPTIONS, drive the pause
// menu (Escape, the arrows, Return) through each of its choices, and give
// one of player 1's controls a new key on the CONTROLS page. What the window
// shows is read back from the X server (xwd); the runs are unscripted and
// paced, as a player's are.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/edition/real_keys_window.h"

using namespace arcade_support;

namespace {

// The board frames of the run's game-page lines in its log, in order:
// with QUORBLES_MODES_DEBUG set the program logs "modes FRAME: mode M page
// 8 ..." at each play frame on the game page.
std::vector<uint64_t> game_page_frames(const std::string& log)
{
    std::vector<uint64_t> frames;
    const std::string start = "modes ";
    for (size_t at = 0; at < log.size();) {
        const size_t end = log.find('\n', at);
        if (end == std::string::npos) break;   // a line still being written
        if (log.compare(at, start.size(), start) == 0)
            frames.push_back(std::strtoull(log.c_str() + at + start.size(), nullptr, 10));
        at = end + 1;
    }
    return frames;
}

struct KeysWindow : RealKeysWindow {
    std::string program;

    void SetUp() override
    {
        RealKeysWindow::SetUp();
        if (!set_up()) return;
        program = assets_support::make_program_folder(temp, true);
    }
    // quorbles on the made-up pack in a window at the settings' scale (3),
    // WIDE off, unscripted and paced, from the test's folder, with the
    // environment's further `variables` ("NAME=VALUE ...").
    void start(const std::string& arguments, const std::string& variables = "")
    {
        const std::string command =
            "cd " + shell_quoted(temp.path.string()) +
            " && exec env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + variables + " " +
            shell_quoted(program + "/quorbles") + " --assets " + shell_quoted(made_up_pack()) + " --wide off " +
            arguments + " > run.out 2> run.log";
        ASSERT_EQ(start_background_run(command, &run), nullptr);
    }
    // Waits until the run's game-page lines reach `frames` frames past
    // their first, 30 s at most.
    bool game_page_lasts(uint64_t frames)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (;;) {
            const std::vector<uint64_t> seen = game_page_frames(log());
            if (!seen.empty() && seen.back() >= seen.front() + frames) return true;
            if (std::chrono::steady_clock::now() >= end || wait_for_background_run(&run, 10)) return false;
        }
    }
    // The pause panel as the window shows it.
    PausePanelSeen panel() const
    {
        return see_pause_panel([this](int x, int y) { return shot_pixel(shot, x, y); });
    }
};

// The choice page's outline in `colour` around `character` (0 OLWEN, 1
// GUSTAV, 2 TOBBO, 3 PETRA): 70 columns from column 17 + 72 * character,
// rows 33 to 190. Player 1's colour is 0xFF5050; under the pause panel's
// veil it is grey 0x4F4F4F (luma (0x50 * 150 + 0xFF * 77 + 0x50 * 29) >> 8
// = 132, level 132 * 6 / 10 = 79).
constexpr uint32_t player_1_colour = 0xFF5050, player_1_veiled = 0x4F4F4F;
template <class Pixel>
bool outline_on(Pixel pixel, int character, uint32_t colour)
{
    const int left = 17 + 72 * character;
    return pixel(left, 33) == colour && pixel(left + 69, 33) == colour && pixel(left + 1, 190) == colour;
}
template <class Pixel>
bool player_1_outline_on(Pixel pixel, int character)
{
    return outline_on(pixel, character, player_1_colour);
}
// Player 1's outline around `character` and no other.
const auto player_1_on = [](int character) {
    return [=](auto pixel) {
        for (int other = 0; other < 4; ++other)
            if (player_1_outline_on(pixel, other) != (other == character)) return false;
        return true;
    };
};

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

// The menus' white text.
constexpr uint32_t text_white = 0xFFFFFF;

// The CONTROLS page: its title in gold from row 18 (above OPTIONS' title,
// from row 28), then its items: 0 the PLAYER line on row 44, 1 to 7 the
// rows UP, DOWN, LEFT, RIGHT (from column 40) and ATTACK, JUMP, START (from
// column 176), from row 64 and 30 rows apart, 8 DEFAULTS and 9 BACK on row
// 194. An item's box reaches to the next column.
struct ItemBox {
    int left, top, right, bottom;
};
ItemBox controls_item_box(int item)
{
    if (item == 0) return {0, 44, 319, 51};
    if (item >= 8) return {item == 8 ? 40 : 176, 194, item == 8 ? 175 : 311, 201};
    const int row = item - 1;
    const int left = row < 4 ? 40 : 176;
    const int top = 64 + 30 * (row % 4);
    return {left, top, left + 135, top + 7};
}
template <class Pixel>
int colour_in_item(Pixel pixel, uint32_t colour, int item)
{
    const ItemBox box = controls_item_box(item);
    return colour_in_box(pixel, colour, box.left, box.top, box.right, box.bottom);
}
// The title, and no gold below it but the item's.
template <class Pixel>
bool controls_title_and_gold_item(Pixel pixel, int item)
{
    const int gold = colour_in_item(pixel, highlight_gold, item);
    return gold_in_rows(pixel, 18, 27) > 0 && gold > 0 && gold_in_rows(pixel, 34, 223) == gold;
}
// The page's grid with its cursor on `cursor`, every other item in white.
const auto controls_grid = [](int cursor) {
    return [=](auto pixel) {
        if (!controls_title_and_gold_item(pixel, cursor)) return false;
        for (int item = 0; item < 10; ++item)
            if (item != cursor && colour_in_item(pixel, text_white, item) == 0) return false;
        return true;
    };
};
// The page waiting for a key for control `row` (0 UP to 6 START): that
// row's name in gold and no other item, "PRESS A KEY OR BUTTON" in white on
// row 194 (21 letters from column (320 - 168) / 2 = 76 to 243).
const auto controls_capture = [](int row) {
    return [=](auto pixel) {
        return controls_title_and_gold_item(pixel, row + 1) && colour_in_box(pixel, text_white, 0, 34, 319, 193) == 0 &&
               colour_in_box(pixel, text_white, 76, 194, 243, 201) > 0 &&
               colour_in_box(pixel, text_white, 0, 194, 75, 201) == 0 &&
               colour_in_box(pixel, text_white, 244, 194, 319, 201) == 0;
    };
};

// OPTIONS (the main menu's fourth line) opens on CONTROLS, and Return there
// opens the CONTROLS page for player 1 with the cursor on the PLAYER line;
// four Downs reach RIGHT, and Return on it waits for a key. Escape cancels
// the wait: the grid comes back with the cursor on RIGHT, nothing is bound
// and controls.ini beside the program (written with the defaults as the
// run starts without one) stays as it was. Return waits again, and Space
// takes its place as RIGHT's first key: controls.ini is written at once
// with that one line changed, and the grid comes back with the cursor still
// on RIGHT (Space, still down, moves nothing). Escape twice leaves for the
// main menu on OPTIONS; three Ups and Return start ARCADE, whose choice
// page has player 1 on OLWEN, and Space moves player 1 on to GUSTAV.
//
// Each line of controls.ini is "NAME =", the keys' SDL names (a space
// before each, a comma between), " |", then the game controller's inputs
// likewise: player 1's RIGHT is the Right key and the pad's dpright, and
// Space comes first with Right kept as the second key.
TEST_F(KeysWindow, ControlsTakesANewKeyAndEscapeCancelsTheWait)
{
    constexpr unsigned long key_space = 0x20;
    constexpr int controls_right = 4;
    const std::string player_1_to_left = "\n[player 1]\nup = Up | dpup\ndown = Down | dpdown\nleft = Left | dpleft\n";
    const std::string right_before = player_1_to_left + "right = Right | dpright\n";
    const std::string right_after = player_1_to_left + "right = Space, Right | dpright\n";
    const std::string controls = program + "/controls.ini";
    // The page takes no press in the two frames after a wait ends (the key
    // that ended it may still be down): two more frames begin before the
    // next key.
    const auto let_the_wait_end = [this] { ASSERT_TRUE(frames_pass(2)) << log(); };

    start("");
    ASSERT_NO_FATAL_FAILURE(open_options());
    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(window_shows(controls_grid(0))) << log();
    const std::string defaults = read_text(controls);
    ASSERT_NE(defaults.find(right_before), std::string::npos) << defaults;
    for (int item = 1; item <= controls_right; ++item) {
        ASSERT_TRUE(keyboard.tap(key_down));
        ASSERT_TRUE(window_shows(controls_grid(item))) << item << "\n" << log();
    }

    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(window_shows(controls_capture(controls_right - 1))) << log();
    ASSERT_TRUE(keyboard.tap(key_escape));
    ASSERT_TRUE(window_shows(controls_grid(controls_right))) << log();
    EXPECT_NE(log().find("Key Escape (scancode 41)"), std::string::npos) << log();
    EXPECT_EQ(read_text(controls), defaults);
    ASSERT_NO_FATAL_FAILURE(let_the_wait_end());

    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(window_shows(controls_capture(controls_right - 1))) << log();
    ASSERT_TRUE(keyboard.tap(key_space));
    ASSERT_TRUE(window_shows(controls_grid(controls_right))) << log();
    ASSERT_NE(log().find("Key Space (scancode 44)"), std::string::npos) << log();
    std::string bound = defaults;
    bound.replace(bound.find(right_before), right_before.size(), right_after);
    EXPECT_EQ(read_text(controls), bound);
    ASSERT_NO_FATAL_FAILURE(let_the_wait_end());

    ASSERT_TRUE(keyboard.tap(key_escape));
    ASSERT_TRUE(window_shows(options_page(0))) << log();
    ASSERT_TRUE(keyboard.tap(key_escape));
    ASSERT_TRUE(window_shows(main_menu(3))) << log();
    for (int line = 2; line >= 0; --line) {
        ASSERT_TRUE(keyboard.tap(key_up));
        ASSERT_TRUE(window_shows(main_menu(line))) << line << "\n" << log();
    }
    ASSERT_TRUE(keyboard.tap(key_return));
    ASSERT_TRUE(window_shows(player_1_on(0))) << log();
    ASSERT_TRUE(keyboard.tap(key_space));
    EXPECT_TRUE(window_shows(player_1_on(1))) << log();

    end_background_run(&run);
    EXPECT_EQ(run.exit_code, 0) << log();
    EXPECT_EQ(read_text(controls), bound);
}

// The white of the choice page's title, "CHOOSE YOUR CHARACTER" on row 198
// (21 letters from column (320 - 168) / 2 = 76 to 243).
template <class Pixel>
int choice_title_white(Pixel pixel)
{
    return colour_in_box(pixel, text_white, 76, 198, 243, 205);
}
// The choice page with no panel over it.
const auto choice_title = [](auto pixel) { return gold_in_rows(pixel, 76, 91) == 0 && choice_title_white(pixel) > 0; };
// The game under way: neither the panel, nor the choice page's title, nor
// player 1's outline on OLWEN.
const auto game_under_way = [](auto pixel) {
    return gold_in_rows(pixel, 76, 91) == 0 && choice_title_white(pixel) == 0 && !player_1_outline_on(pixel, 0);
};

// RESTART brings player 1 back to the choice page on OLWEN whenever it
// comes, each case the first game of a run of its own: Return locks OLWEN,
// and the made-up set's coinage is two coins a credit, so the one coin of
// the lock is half a credit and the game never takes player 1 in (its join
// for him gives up 240 frames after the game begins): he is in this game
// by his lock alone.
// - A few frames after the lock: Escape once eight frames have begun after
//   the one that took the lock's Return (the lock's coin join, six frames,
//   is over), while the page still runs its 80 frames after the lock
//   (under the panel OLWEN's outline, veiled); the game stands still under
//   the panel while three Downs and Return reach RESTART.
// - Once his join has given up: the game has begun (no outline under the
//   panel) and the run's game-page lines have gone on for 244 frames.
// - Twice in a row: RESTART as soon as the game begins, and again as soon
//   as the page that it opened shows her (the page still running).
// - Twice in a row, the second at once: RESTART as soon as the game
//   begins, Escape as soon as RESTART's Return is let go (the page that it
//   opened may not have locked her yet), and RESTART again.
// After each RESTART that the test lets come to its page, the page shows
// player 1's outline on OLWEN and on no other, and after the last one it
// gives way to the game by itself: the page found her chosen and locked.
TEST_F(KeysWindow, RestartComesBackWithTheCharacterKept)
{
    constexpr uint64_t join_given_up = 240 + 4;   // its 240 frames, and a few more
    const auto pixel = [this](int x, int y) { return shot_pixel(shot, x, y); };
    // Escape opens the panel on CONTINUE; when the case knows whether the
    // page still ran, OLWEN's veiled outline under the panel says so.
    const auto pause = [&](std::optional<bool> page_running) {
        ASSERT_TRUE(keyboard.tap(key_escape));
        ASSERT_TRUE(window_shows(pause_panel(0, -1))) << log();
        if (page_running) {
            EXPECT_EQ(outline_on(pixel, 0, player_1_veiled), *page_running)
                << (*page_running ? "the game had begun before the pause" : "the page still ran");
        }
    };
    const auto choose_restart = [&] {
        for (int cursor = 1; cursor <= 3; ++cursor) {
            ASSERT_TRUE(keyboard.tap(key_down));
            ASSERT_TRUE(window_shows(pause_panel(cursor, -1))) << cursor << "\n" << log();
        }
        ASSERT_TRUE(keyboard.tap(key_return));
    };
    enum FirstPause { after_a_few_frames, once_the_join_gave_up, once_the_game_began };
    const struct {
        const char* what;
        FirstPause first_pause;   // after the lock
        bool page_running;        // the choice page still runs at the first pause
        int restarts;
        bool at_once;             // each later pause as soon as RESTART's Return is let go
    } cases[] = {
        {"a few frames after the lock", after_a_few_frames, true, 1, false},
        {"once his join has given up", once_the_join_gave_up, false, 1, false},
        {"twice in a row", once_the_game_began, false, 2, false},
        {"twice in a row, the second at once", once_the_game_began, false, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start("", c.first_pause == once_the_join_gave_up ? "QUORBLES_MODES_DEBUG=1" : "");
        ASSERT_TRUE(window_shows([](auto) { return true; })) << log();
        ASSERT_TRUE(first_key(key_return, "Key Return")) << log();
        ASSERT_TRUE(window_shows(main_menu(0))) << log();
        ASSERT_TRUE(keyboard.tap(key_return));
        ASSERT_TRUE(window_shows(player_1_on(0))) << log();
        const std::string return_taken = "Key Return (scancode 40)";
        const size_t returns = log_count(return_taken);
        ASSERT_TRUE(keyboard.tap(key_return));
        ASSERT_TRUE(log_holds(return_taken, returns + 1)) << log();
        if (c.first_pause == after_a_few_frames) {
            ASSERT_TRUE(frames_pass(8)) << log();
        } else {
            ASSERT_TRUE(window_shows(game_under_way)) << log();
        }
        if (c.first_pause == once_the_join_gave_up) {
            ASSERT_TRUE(game_page_lasts(join_given_up)) << log();
        }
        ASSERT_NO_FATAL_FAILURE(pause(c.page_running));
        for (int restart = 1; restart <= c.restarts; ++restart) {
            SCOPED_TRACE(restart);
            ASSERT_NO_FATAL_FAILURE(choose_restart());
            if (restart < c.restarts && c.at_once) {
                ASSERT_NO_FATAL_FAILURE(pause(std::nullopt));
                continue;
            }
            ASSERT_TRUE(window_shows(choice_title)) << log();
            EXPECT_TRUE(player_1_on(0)(pixel)) << "the page came back without OLWEN's outline in player 1's colour";
            if (restart < c.restarts) {
                ASSERT_NO_FATAL_FAILURE(pause(true));
            }
        }
        EXPECT_TRUE(window_shows(game_under_way, edition_window_title, 10)) << log();
        end_background_run(&run);
        EXPECT_EQ(run.exit_code, 0) << log();
    }
}

}  // namespace
