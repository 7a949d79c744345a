// Both programs installed as deep as the system allows (folders of 1,500
// and 3,500 characters, nested folders each named below 255 characters),
// the made-up game's pack beside them, started from another working folder
// in a real window and played with real keys, unscripted and paced as a
// player's runs are (tests/edition/real_keys_window.h). The edition finds
// the pack beside it and keeps OPTIONS' change in quorbles.ini there; the
// arcade program keeps the EEPROM the game writes in its test mode in
// quorbles.nv there. Nothing appears in the working folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/edition/real_keys_window.h"
#include "tests/kit/long_folder.h"

using namespace arcade_support;

namespace {

constexpr unsigned long key_f2 = 0xFFBF, key_left_control = 0xFFE3;

// The arcade program's window title.
constexpr const char* arcade_window_title = "The Quorbles Arcade Game";
// The test mode's main menu: its 16 items on screen rows 2 to 17, the
// cursor's mark in this colour in column 2 of the chosen item's row.
constexpr int test_mode_items = 16;
constexpr int test_mode_factory_item = 14;
constexpr uint32_t test_mode_cursor_mark = 0xBD084A;
// The item the cursor is on, -1 when no mark is seen, -2 when more are.
template <class Pixel>
int test_mode_cursor(Pixel pixel)
{
    int cursor = -1;
    for (int item = 0; item < test_mode_items; ++item)
        for (int y = 8 * (2 + item); y < 8 * (3 + item); ++y)
            for (int x = 16; x < 24; ++x)
                if (pixel(x, y) == test_mode_cursor_mark) cursor = cursor < 0 || cursor == item ? item : -2;
    return cursor;
}
const auto cursor_on = [](int item) { return [=](auto pixel) { return test_mode_cursor(pixel) == item; }; };

struct LongFolderWindow : RealKeysWindow {
    std::string folder;   // the program's, made for each run
    std::string work;     // the working folder, made for each run

    // The program, its font and the pack in a new folder of `length`
    // characters, and a new working folder.
    void install(const std::string& program, size_t length)
    {
        const std::string place = temp / std::to_string(length);
        folder = long_folder::make_long_folder(place + "/install", length);
        ASSERT_EQ(folder.size(), length);
        work = place + "/work";
        fs::create_directories(work);
        for (const std::string& name : {program, std::string("font.bmp")})
            fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / name, fs::path(folder) / name);
        fs::copy_file(made_up_pack(), folder + "/quorbles.assets");
    }
    // The program in its window from the working folder; its output and
    // log go to the test's folder.
    void start(const std::string& program, const std::string& arguments)
    {
        const std::string command = "cd " + shell_quoted(work) +
                                    " && exec env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 "
                                    "SDL_AUDIODRIVER=dummy " +
                                    shell_quoted(folder + "/" + program) + " " + arguments + " > " +
                                    shell_quoted(temp / "run.out") + " 2> " + shell_quoted(log_path());
        ASSERT_EQ(start_background_run(command, &run), nullptr);
    }
    std::vector<std::string> names_beside_the_program() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The arcade program reads the keys as they are held at each frame: a
    // press is held for a moment (with `first`, when given, held a moment
    // before it and let go), let go, and pressed again until `done` holds
    // (a press the run did not take, before the window had the keyboard's
    // focus or while the run was slowed, changed nothing).
    bool press_until(unsigned long key, const std::function<bool()>& done, unsigned long first = 0)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (first) {
                if (!keyboard.key(first, true) || !keyboard.key(key, true)) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                keyboard.key(first, false);
            } else if (!keyboard.key(key, true)) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(first ? 100 : 200));
            keyboard.key(key, false);
            if (done()) return true;
            if (wait_for_background_run(&run, 0)) return false;
        }
        return false;
    }
};

// From the intro the walk through OPTIONS (real_keys_window.h) takes LIVES
// from 2 to 3 (and CONTINUES from 3 to 2) and ends the run; the settings
// are written beside the program.
TEST_F(LongFolderWindow, TheEditionKeepsOptionsChangeBesideItself)
{
    for (const size_t length : {size_t(1500), size_t(3500)}) {
        SCOPED_TRACE(length);
        install("quorbles", length);
        start("quorbles", "--wide off");
        ASSERT_NO_FATAL_FAILURE(change_lives_and_continues_and_exit());

        EXPECT_NE(log().find("Assets: " + folder + "/quorbles.assets\n"), std::string::npos) << log();
        const std::string settings = read_text(folder + "/quorbles.ini");
        EXPECT_NE(settings.find("\nlives=3\n"), std::string::npos) << settings;
        EXPECT_NE(read_text(folder + "/controls.ini").find("[player 1]\n"), std::string::npos);
        EXPECT_EQ(names_beside_the_program(),
                  (std::vector<std::string>{"controls.ini", "font.bmp", "quorbles", "quorbles.assets", "quorbles.ini"}));
        EXPECT_TRUE(fs::is_empty(work)) << "the working folder is left alone";
    }
}

// F2, the test switch, opens the game's test mode on its first item; Up
// twice goes round to the factory settings (the last item but one), and
// the attack key (Left Ctrl) takes them: the game writes them to its
// EEPROM, which the program saves beside itself at the frame's end.
// Escape ends the run (exit code 0). The menu moves its cursor once for
// each press of a direction that follows a moment with both Up and Down
// held, as the operator's script in the test mode's run test presses them.
TEST_F(LongFolderWindow, TheArcadeProgramKeepsTheEepromBesideItself)
{
    for (const size_t length : {size_t(1500), size_t(3500)}) {
        SCOPED_TRACE(length);
        install("quorbles-arcade", length);
        const std::string nv = folder + "/quorbles.nv";
        start("quorbles-arcade", "");
        const auto shows = [this](int item, int seconds = 3) {
            return [=, this] { return window_shows(cursor_on(item), arcade_window_title, seconds); };
        };
        ASSERT_TRUE(press_until(key_f2, shows(0, 5))) << log();
        // The shorter way round: up from the first item is the last.
        ASSERT_TRUE(press_until(key_up, shows(test_mode_items - 1), key_down)) << log();
        ASSERT_TRUE(press_until(key_up, shows(test_mode_factory_item), key_down)) << log();
        ASSERT_TRUE(press_until(key_left_control, [&] {
            for (int wait = 0; wait < 60; ++wait)
                if (fs::exists(nv) || wait_for_background_run(&run, 50)) break;
            return fs::exists(nv);
        })) << log();
        ASSERT_TRUE(keyboard.tap(key_escape));
        ASSERT_TRUE(wait_for_background_run(&run, 30000)) << log();
        EXPECT_EQ(run.exit_code, 0) << log();

        EXPECT_NE(log().find("Assets: " + folder + "/quorbles.assets\n"), std::string::npos) << log();
        EXPECT_NE(log().find("EEPROM: the factory's (no " + nv + ")\n"), std::string::npos) << log();
        EXPECT_EQ(read_file(nv).size(), 128u);
        EXPECT_NE(read_text(folder + "/controls.ini").find("[player 1]\n"), std::string::npos);
        EXPECT_EQ(names_beside_the_program(), (std::vector<std::string>{"controls.ini", "font.bmp", "quorbles-arcade",
                                                                         "quorbles.assets", "quorbles.nv"}));
        EXPECT_TRUE(fs::is_empty(work)) << "the working folder is left alone";
    }
}

}  // namespace
