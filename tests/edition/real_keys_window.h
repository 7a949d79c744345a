// The programs in a real window (Xvfb, skipped when it cannot start, xwd is
// missing or libXtst cannot be loaded) played with real keys, pressed
// through the X server's XTEST extension as a player's keyboard presses
// them: the test's X server and keyboard, the run in the background, its
// window's pictures read back until they show what a step waits for, and
// the edition's walk to OPTIONS and through it, changing LIVES, to the
// run's end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/arcade/arcade_run_support.h"
#include "tests/edition/window_shots.h"
#include "tests/kit/x_server.h"

// X keysyms.
constexpr unsigned long key_up = 0xFF52, key_down = 0xFF54, key_left = 0xFF51, key_right = 0xFF53,
                        key_return = 0xFF0D, key_escape = 0xFF1B, key_f9 = 0xFFC6, key_f12 = 0xFFC9;

// The main menu (its lines from row 90, 11 apart: ARCADE, VEXTON MODE,
// MULTIPLAYER, OPTIONS, EXIT) with its cursor on `cursor`, and no panel
// over it; the OPTIONS page (its lines from row 56, 14 apart) with its
// cursor on `cursor`.
const auto main_menu = [](int cursor) {
    return [=](auto pixel) { return gold_in_rows(pixel, 76, 89) == 0 && gold_line(pixel, 90, 11, 5) == cursor; };
};
const auto options_page = [](int cursor) {
    return [=](auto pixel) { return gold_line(pixel, 56, 14, 10) == cursor; };
};

struct RealKeysWindow : testing::Test {
    XServer x_server;
    XKeyboard keyboard;
    arcade_support::TempFolder temp;
    BackgroundRun run;
    WindowShot shot;

    // A test's own SetUp calls this first and goes on only when it neither
    // skipped nor failed.
    void SetUp() override
    {
        if (!have_xwd()) GTEST_SKIP() << "there is no xwd (x11-apps)";
        if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
        if (const char* why = keyboard.open()) GTEST_SKIP() << why;
        ASSERT_FALSE(arcade_support::made_up_pack().empty());
        // The edition's letters: the program's font.bmp (target quorbles_pictures).
        ASSERT_TRUE(arcade_support::fs::exists(arcade_support::fs::path(QUORBLES_BINARY_DIR) / "font.bmp"))
            << "font.bmp is not built";
    }
    void TearDown() override
    {
        end_background_run(&run);
        keyboard.close();
        stop_x_server(&x_server);
    }
    bool set_up() const { return !IsSkipped() && !HasFatalFailure(); }

    // The run's log: its standard error, in the test's folder.
    std::string log_path() const { return temp / "run.log"; }
    std::string log() const { return arcade_support::read_text(log_path()); }

    // Takes the picture of the window titled `title` until `wanted` (of
    // the board's pixel reader) holds, `seconds` at most; the last picture
    // stays in `shot`.
    template <class Wanted>
    bool window_shows(Wanted wanted, const char* title = edition_window_title, int seconds = 30)
    {
        const auto pixel = [this](int x, int y) { return shot_pixel(shot, x, y); };
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (take_window_shot(title, temp / "shot.xwd", &shot) == nullptr && shot.width == 960 &&
                shot.height == 672 && wanted(pixel))
                return true;
            if (wait_for_background_run(&run, 50)) return false;
        }
        return false;
    }
    // How many times the run's log holds `text`.
    size_t log_count(const std::string& text) const
    {
        const std::string whole = log();
        size_t count = 0;
        for (size_t at = whole.find(text); at != std::string::npos; at = whole.find(text, at + text.size())) ++count;
        return count;
    }
    // Waits until the run's log holds `text` `count` times, `seconds` at
    // most; false when it never did (or the run ended first).
    bool log_holds(const std::string& text, size_t count, int seconds = 30)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (log_count(text) < count) {
            if (std::chrono::steady_clock::now() >= end || wait_for_background_run(&run, 10)) return false;
        }
        return true;
    }
    // Lets `frames` more of the run's frames begin after the one whose
    // events gave the last line the test has read in the log: the program
    // takes the window's events once a frame (the pause menu aside) and
    // logs each key as it takes it, so a key that nothing takes (but the
    // CONTROLS page's wait for a key), pressed each time once the log holds
    // the one before, comes in a later frame each time. F9 and F12 take
    // turns: a key pressed again within 2 ms of its release looks to SDL's
    // X11 events like the keyboard's own repeat (the release is dropped and
    // the press, a repeat, is not logged), and the next press follows the
    // release at once when the test, slow to let go, finds the press logged
    // already. The log keeps a run's first 48 presses.
    bool frames_pass(int frames)
    {
        static const struct {
            unsigned long keysym;
            const char* logged;
        } keys[2] = {{key_f9, "Key F9 (scancode 66)"}, {key_f12, "Key F12 (scancode 69)"}};
        for (int n = 0; n < frames; ++n) {
            const size_t before = log_count(keys[n % 2].logged);
            if (!keyboard.tap(keys[n % 2].keysym, 1) || !log_holds(keys[n % 2].logged, before + 1)) return false;
        }
        return true;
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

    // From the intro of an edition's run, Return shows the main menu with
    // the cursor on ARCADE; each Down moves it one line, and Return on
    // OPTIONS opens that page on CONTROLS.
    void open_options()
    {
        ASSERT_TRUE(window_shows([](auto) { return true; })) << log();
        ASSERT_TRUE(first_key(key_return, "Key Return")) << log();
        ASSERT_TRUE(window_shows(main_menu(0))) << log();
        for (int line = 1; line <= 3; ++line) {
            ASSERT_TRUE(keyboard.tap(key_down));
            ASSERT_TRUE(window_shows(main_menu(line))) << line << "\n" << log();
        }
        ASSERT_TRUE(keyboard.tap(key_return));
        ASSERT_TRUE(window_shows(options_page(0))) << log();
    }

    // From the intro, OPTIONS opens; two Downs reach LIVES, Right takes it
    // one up; Down reaches CONTINUES, Left takes it one down; Escape goes
    // back to the menu on OPTIONS, Down to EXIT, and Return ends the run
    // (exit code 0) with the settings written.
    void change_lives_and_continues_and_exit()
    {
        ASSERT_NO_FATAL_FAILURE(open_options());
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
    }
};
