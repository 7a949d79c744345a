// Both programs installed as deep as the system allows (folders of 1,500
// and 3,500 characters, nested folders each named below 255 characters),
// the made-up game's pack beside them, started from another working folder
// in a real window (Xvfb, skipped when it cannot start, xwd is missing or
// libXtst cannot be loaded) and played with real keys pressed through the X
// server's XTEST extension, unscripted and paced as a player's runs are.
// The edition finds the pack beside it and keeps OPTIONS' change in
// quorbles.ini there; the arcade program keeps the EEPROM the game writes
// in its test mode in quorbles.nv there. Nothing appears in the working
// folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/arcade/arcade_run_support.h"
#include "tests/edition/window_shots.h"
#include "tests/kit/long_folder.h"
#include "tests/kit/x_server.h"

using namespace arcade_support;

namespace {

// X keysyms.
constexpr unsigned long key_down = 0xFF54, key_up = 0xFF52, key_right = 0xFF53, key_return = 0xFF0D,
                        key_escape = 0xFF1B, key_f2 = 0xFFBF, key_left_control = 0xFFE3;

struct LongFolderWindow : testing::Test {
    XServer x_server;
    XKeyboard keyboard;
    TempFolder temp;
    std::string folder;   // the program's, made for each run
    std::string work;     // the working folder, made for each run
    BackgroundRun run;
    WindowShot shot;

    void SetUp() override
    {
        if (!have_xwd()) GTEST_SKIP() << "there is no xwd (x11-apps)";
        if (const char* why = start_x_server(&x_server, "1280x1024x24")) GTEST_SKIP() << why;
        if (const char* why = keyboard.open()) GTEST_SKIP() << why;
        ASSERT_FALSE(made_up_pack().empty());
        // The menus' letters: the program's font.bmp (target quorbles_pictures).
        ASSERT_TRUE(fs::exists(fs::path(QUORBLES_BINARY_DIR) / "font.bmp")) << "font.bmp is not built";
    }
    void TearDown() override
    {
        end_background_run(&run);
        keyboard.close();
        stop_x_server(&x_server);
    }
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
    // log go beside the working folder.
    void start(const std::string& program, const std::string& arguments)
    {
        const std::string command = "cd " + shell_quoted(work) +
                                    " && exec env ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=x11 "
                                    "SDL_AUDIODRIVER=dummy " +
                                    shell_quoted(folder + "/" + program) + " " + arguments + " > ../run.out 2> ../run.log";
        ASSERT_EQ(start_background_run(command, &run), nullptr);
    }
    std::string log() const { return read_text(fs::path(work).parent_path() / "run.log"); }
    std::vector<std::string> names_beside_the_program() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Takes the picture of the window titled `title` until `wanted` (of the
    // board's pixel reader) holds, `seconds` at most.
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

const auto main_menu = [](int cursor) {
    return [=](auto pixel) { return gold_in_rows(pixel, 76, 89) == 0 && gold_line(pixel, 90, 11, 5) == cursor; };
};
const auto options_page = [](int cursor) {
    return [=](auto pixel) { return gold_line(pixel, 56, 14, 10) == cursor; };
};

// The arcade program's window title.
constexpr const char* arcade_window_title = "The Quorbles Arcade Game";
// The test mode's main menu: its 16 items on screen rows 2 to 17, the
// cursor's mark in this colour in column 2 of the chosen item's row.
constexpr int test_mode_items = 16;
constexpr int test_mode_factory_item = 14;
constexpr uint32_t test_mode_cursor_mark = 0xBD084A;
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

// From the intro, Return shows the main menu; three Downs reach OPTIONS
// and Return opens it on CONTROLS; two Downs reach LIVES and Right takes it
// from 2 to 3; Escape goes back to the menu, Down to EXIT, and Return ends
// the run (exit code 0) with the settings written beside the program.
TEST_F(LongFolderWindow, TheEditionKeepsOptionsChangeBesideItself)
{
    for (const size_t length : {size_t(1500), size_t(3500)}) {
        SCOPED_TRACE(length);
        install("quorbles", length);
        start("quorbles", "--wide off");
        ASSERT_TRUE(window_shows([](auto) { return true; })) << log();
        ASSERT_TRUE(first_key(key_return, "Key Return")) << log();
        ASSERT_TRUE(window_shows(main_menu(0))) << log();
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
        ASSERT_TRUE(keyboard.tap(key_escape));
        ASSERT_TRUE(window_shows(main_menu(3))) << log();
        ASSERT_TRUE(keyboard.tap(key_down));
        ASSERT_TRUE(window_shows(main_menu(4))) << log();
        ASSERT_TRUE(keyboard.tap(key_return));
        ASSERT_TRUE(wait_for_background_run(&run, 30000)) << log();
        EXPECT_EQ(run.exit_code, 0) << log();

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
// each press that follows a moment with both Up and Down held, as the
// operator's script in the test mode's run test presses them: each move is
// pressed so, and pressed again until the window shows the cursor moved.
TEST_F(LongFolderWindow, TheArcadeProgramKeepsTheEepromBesideItself)
{
    for (const size_t length : {size_t(1500), size_t(3500)}) {
        SCOPED_TRACE(length);
        install("quorbles-arcade", length);
        const std::string nv = folder + "/quorbles.nv";
        start("quorbles-arcade", "");
        ASSERT_TRUE(first_key(key_f2, "Key F2")) << log();
        const auto cursor_on = [](int item) { return [=](auto pixel) { return test_mode_cursor(pixel) == item; }; };
        ASSERT_TRUE(window_shows(cursor_on(0), arcade_window_title)) << log();
        // The shorter way round: up from the first item is the last.
        for (const int item : {test_mode_items - 1, test_mode_factory_item}) {
            bool moved = false;
            for (int attempt = 0; attempt < 10 && !moved; ++attempt) {
                ASSERT_TRUE(keyboard.key(key_down, true));
                ASSERT_TRUE(keyboard.key(key_up, true));
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                ASSERT_TRUE(keyboard.key(key_down, false));
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                ASSERT_TRUE(keyboard.key(key_up, false));
                moved = window_shows(cursor_on(item), arcade_window_title, 2);
            }
            ASSERT_TRUE(moved) << item << "\n" << log();
        }
        ASSERT_TRUE(keyboard.tap(key_left_control));
        bool saved = false;
        for (int wait = 0; wait < 600 && !saved; ++wait) {
            saved = fs::exists(nv);
            if (!saved && wait_for_background_run(&run, 50)) break;
        }
        ASSERT_TRUE(saved) << log();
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
