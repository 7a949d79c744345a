// quorbles.ini: every key read and written, values that are refused, a
// missing file, the write only after a change and through a temporary
// file, a failed write tried again later and at the run's end, and the
// window settings' decisions that need no window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "runtime/files/file_replace.h"
#include "runtime/files/own_file.h"
#include "runtime/board/program_exit.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/settings.h"
#include "tests/kit/long_folder.h"
#include "tests/kit/pending_retries.h"
#include "tests/kit/taken_temporary_names.h"
#include "tests/kit/unprivileged_run.h"

namespace fs = std::filesystem;

namespace {

// The file's text for the defaults, as the game writes it.
const char default_text[] =
    "; The Quorbles Vexton Edition's settings, OPTIONS' (the game writes this file again when they change)\n"
    "; window_scale: the window, in times the game's picture, 1 to 6\n"
    "window_scale=3\n"
    "; full_screen: 1 the whole screen, 0 a window (F11 or Alt+Enter in the game)\n"
    "full_screen=0\n"
    "; pixels: sharp, smooth, bilinear or crt (F3 in the game)\n"
    "pixels=sharp\n"
    "; integer_scale: 1 the picture a whole number of times its pixels, 0 as large as it fits\n"
    "integer_scale=0\n"
    "; wide: off (the cabinet's picture), 16:10, 16:9, 20:9, or auto (the screen's shape)\n"
    "wide=auto\n"
    "; vsync: 1 each frame shown at the screen's refresh, 0 not\n"
    "vsync=1\n"
    "; volume: 0 to 10, 5 the game's own\n"
    "volume=5\n"
    "; fps: 1 the frames a second at the picture's top right, 0 not\n"
    "fps=0\n"
    "; difficulty: easy, normal, difficult or very difficult (the cabinet's)\n"
    "difficulty=normal\n"
    "; lives: the lives a player starts ARCADE with, 1 to 7\n"
    "lives=2\n"
    "; continues: ARCADE's continues, 0 to 9 or unlimited\n"
    "continues=3\n"
    "; demo_sound: 1 the sound while the game shows itself, 0 none (the cabinet's)\n"
    "demo_sound=1\n"
    "; screen: normal or upside down (the cabinet's)\n"
    "screen=normal\n"
    "; sound: mono (as the cabinet is wired) or stereo\n"
    "sound=mono\n"
    "; tobbo_shirt: orange (Tobbo's shirt orange, Dobbs's salmon) or arcade (the cabinet's)\n"
    "tobbo_shirt=orange\n"
    "; travix_code: 1 the Travix code has been entered on the menu (its TRAVIX CODE line), 0 not yet\n"
    "travix_code=0\n";

// A record with every field away from its default.
Settings changed_settings()
{
    Settings s = default_settings();
    s.window_scale = 5;
    s.full_screen = 1;
    s.pixels = 3;
    s.integer_scale = 1;
    s.wide = 3;
    s.volume = 10;
    s.fps = 1;
    s.vsync = 0;
    s.sound = 1;
    s.difficulty = 3;
    s.lives = 7;
    s.continues = -1;
    s.demo_sound = 0;
    s.screen = 1;
    s.tobbo_shirt = 0;
    s.travix_code = 1;
    std::strcpy(s.name, "HOME-2 .X");
    return s;
}

bool same_fields(const Settings& a, const Settings& b)
{
    return a.window_scale == b.window_scale && a.full_screen == b.full_screen && a.pixels == b.pixels &&
           a.integer_scale == b.integer_scale && a.wide == b.wide && a.volume == b.volume && a.fps == b.fps &&
           a.vsync == b.vsync && a.sound == b.sound && a.difficulty == b.difficulty && a.lives == b.lives &&
           a.continues == b.continues && a.demo_sound == b.demo_sound && a.screen == b.screen &&
           a.tobbo_shirt == b.tobbo_shirt && a.travix_code == b.travix_code && std::strcmp(a.name, b.name) == 0;
}

std::string read_file_text(const fs::path& path)
{
    std::string text;
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) return "(no file)";
    int c;
    while ((c = std::fgetc(f)) != EOF) text.push_back(char(c));
    std::fclose(f);
    return text;
}

void write_file_text(const fs::path& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

Settings read_lines(const std::string& text, Settings from = default_settings())
{
    read_settings_text(text.data(), text.size(), &from);
    return from;
}

struct SettingsTest : ::testing::Test {
    fs::path folder;
    int applied = 0;
    static SettingsTest* current;

    void SetUp() override
    {
        std::random_device random;
        folder = fs::temp_directory_path() / ("quorbles_settings_" + std::to_string(random()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        settings = default_settings();
        settings_path[0] = 0;
        // With no path: nothing read, and no change of an earlier test
        // left pending.
        read_settings_file();
        forget_own_file(&settings_file);
        settings_file_writable = true;
        launcher_full_screen = false;
        current = this;
        apply_window_settings_hook = [] { ++current->applied; };
    }
    void TearDown() override
    {
        apply_window_settings_hook = nullptr;
        settings_path[0] = 0;
        settings = default_settings();
        launcher_full_screen = false;
        fs::remove_all(folder);
    }
    fs::path ini() const { return folder / "quorbles.ini"; }
    void use_ini() { std::snprintf(settings_path, settings_path_size, "%s", ini().string().c_str()); }
};
SettingsTest* SettingsTest::current = nullptr;

TEST_F(SettingsTest, MissingFileKeepsTheDefaults)
{
    use_ini();
    read_settings_file();
    EXPECT_TRUE(same_fields(settings, default_settings()));
    EXPECT_EQ(settings.window_scale, 3);
    EXPECT_EQ(settings.wide, 4);
    EXPECT_EQ(settings.volume, 5);
    EXPECT_EQ(settings.vsync, 1);
    EXPECT_EQ(settings.difficulty, 1);
    EXPECT_EQ(settings.lives, 2);
    EXPECT_EQ(settings.continues, 3);
    EXPECT_EQ(settings.demo_sound, 1);
    EXPECT_EQ(settings.tobbo_shirt, 1);
    EXPECT_STREQ(settings.name, "");
    EXPECT_EQ(settings.settings_changed, 0);
    Settings kept = changed_settings();
    EXPECT_FALSE(read_settings_path(ini().string().c_str(), &kept));
    EXPECT_TRUE(same_fields(kept, changed_settings()));
}

// The regular files below a folder, the folders on the way left out.
std::vector<std::string> files_below(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) files.push_back(entry.path().string());
    return files;
}

// quorbles.ini beside a program installed as deep as the system allows:
// the path is held whole, so that OPTIONS' change is written there (and
// nowhere else) and read back. The folders' paths: 1,500 and 3,500
// characters, and 4,061, which puts the file's path at 4,074 characters
// and the temporary name it is written through (21 more) at the system's
// 4,095.
TEST_F(SettingsTest, AFileInAFolderAsDeepAsTheSystemAllowsIsWrittenThereAndReadBack)
{
    for (const size_t length : {size_t(1500), size_t(3500), size_t(4061)}) {
        SCOPED_TRACE(length);
        const std::string deep = long_folder::make_long_folder(folder / "install", length);
        ASSERT_EQ(deep.size(), length);
        const std::string path = deep + "/quorbles.ini";
        std::snprintf(settings_path, settings_path_size, "%s", path.c_str());
        ASSERT_EQ(std::string(settings_path), path);
        settings = default_settings();
        settings.lives = 3;
        settings.settings_changed = 1;
        settings_write_step(false);
        EXPECT_NE(read_file_text(path).find("\nlives=3\n"), std::string::npos);
        EXPECT_EQ(files_below(folder), std::vector<std::string>{path});
        Settings back = default_settings();
        ASSERT_TRUE(read_settings_path(settings_path, &back));
        EXPECT_EQ(back.lives, 3);
        fs::remove_all(folder / "install");
    }
}

TEST_F(SettingsTest, DefaultsWriteTheGamesText)
{
    use_ini();
    ASSERT_TRUE(write_settings_path(settings_path, default_settings()));
    EXPECT_EQ(read_file_text(ini()), default_text);
}

TEST_F(SettingsTest, EveryKeyWrittenAndReadBack)
{
    use_ini();
    ASSERT_TRUE(write_settings_path(settings_path, changed_settings()));
    std::string expected = default_text;
    const std::pair<const char*, const char*> values[] = {
        {"window_scale=3\n", "window_scale=5\n"}, {"full_screen=0\n", "full_screen=1\n"},
        {"pixels=sharp\n", "pixels=crt\n"},       {"integer_scale=0\n", "integer_scale=1\n"},
        {"wide=auto\n", "wide=16:10\n"},           {"vsync=1\n", "vsync=0\n"},
        {"volume=5\n", "volume=10\n"},             {"fps=0\n", "fps=1\n"},
        {"difficulty=normal\n", "difficulty=very difficult\n"},
        {"lives=2\n", "lives=7\n"},                {"continues=3\n", "continues=unlimited\n"},
        {"demo_sound=1\n", "demo_sound=0\n"},      {"screen=normal\n", "screen=upside down\n"},
        {"sound=mono\n", "sound=stereo\n"},        {"tobbo_shirt=orange\n", "tobbo_shirt=arcade\n"},
        {"travix_code=0\n", "travix_code=1\n"},
    };
    for (const auto& [from, to] : values) {
        const size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, std::strlen(from), to);
    }
    expected += "; name: this device's in MULTIPLAYER's rooms\nname=HOME-2 .X\n";
    EXPECT_EQ(read_file_text(ini()), expected);

    read_settings_file();
    EXPECT_TRUE(same_fields(settings, changed_settings()));
    // And every name of the three named fields.
    for (int pixels = 0; pixels < 4; ++pixels)
        for (int wide = 0; wide < 5; ++wide)
            for (int difficulty = 0; difficulty < 4; ++difficulty) {
                Settings s = default_settings();
                s.pixels = pixels;
                s.wide = wide;
                s.difficulty = difficulty;
                s.continues = (pixels + wide + difficulty) % 10;
                ASSERT_TRUE(write_settings_path(settings_path, s));
                Settings back = changed_settings();
                ASSERT_TRUE(read_settings_path(settings_path, &back));
                back.name[0] = 0;
                ASSERT_TRUE(same_fields(back, s)) << pixels << " " << wide << " " << difficulty;
            }
}

// One line and the record it leaves, starting from the defaults.
struct LineCase {
    const char* line;
    void (*expect)(Settings& s);   // turns the defaults into the expected record
};

TEST_F(SettingsTest, LinesAndTheirValues)
{
    const LineCase cases[] = {
        {"window_scale=4", [](Settings& s) { s.window_scale = 4; }},
        {"window_scale = 4", [](Settings& s) { s.window_scale = 4; }},
        {"window_scale\t=\t 6", [](Settings& s) { s.window_scale = 6; }},
        {"window_scale=7", [](Settings&) {}},
        {"window_scale=0", [](Settings&) {}},
        {"window_scale=2x", [](Settings& s) { s.window_scale = 2; }},
        {"window_scale=+1", [](Settings& s) { s.window_scale = 1; }},
        {"window_scale=", [](Settings&) {}},
        {"window_scale=99999999999999999999", [](Settings&) {}},
        {" window_scale=4", [](Settings&) {}},
        {"WINDOW_SCALE=4", [](Settings&) {}},
        {"full_screen=1", [](Settings& s) { s.full_screen = 1; }},
        {"full_screen=-3", [](Settings& s) { s.full_screen = 1; }},
        {"full_screen=yes", [](Settings&) {}},
        {"volume=0", [](Settings& s) { s.volume = 0; }},
        {"volume=10", [](Settings& s) { s.volume = 10; }},
        {"volume=11", [](Settings&) {}},
        {"volume=-1", [](Settings&) {}},
        {"fps=1", [](Settings& s) { s.fps = 1; }},
        {"vsync=0", [](Settings& s) { s.vsync = 0; }},
        {"vsync=0\t", [](Settings& s) { s.vsync = 0; }},
        {"integer_scale=2", [](Settings& s) { s.integer_scale = 1; }},
        {"lives=1", [](Settings& s) { s.lives = 1; }},
        {"lives=7", [](Settings& s) { s.lives = 7; }},
        {"lives=8", [](Settings&) {}},
        {"lives=3.5", [](Settings& s) { s.lives = 3; }},
        {"continues=unlimited", [](Settings& s) { s.continues = -1; }},
        {"continues = unlimited", [](Settings& s) { s.continues = -1; }},
        {"continues=unlimited!", [](Settings&) {}},
        {"continues=0", [](Settings& s) { s.continues = 0; }},
        {"continues=9", [](Settings& s) { s.continues = 9; }},
        {"continues=10", [](Settings&) {}},
        {"continues=-1", [](Settings&) {}},
        {"demo_sound=0", [](Settings& s) { s.demo_sound = 0; }},
        {"screen=upside down", [](Settings& s) { s.screen = 1; }},
        {"screen=upside down   ", [](Settings& s) { s.screen = 1; }},
        {"screen=upside down\t", [](Settings&) {}},
        {"screen=Upside down", [](Settings&) {}},
        {"sound=stereo", [](Settings& s) { s.sound = 1; }},
        {"sound=stereo2", [](Settings&) {}},
        {"name=HOME-2", [](Settings& s) { std::strcpy(s.name, "HOME-2"); }},
        {"name= A B", [](Settings& s) { std::strcpy(s.name, "A B"); }},
        {"name=0123456789", [](Settings& s) { std::strcpy(s.name, "0123456789"); }},
        {"name=0123456789A", [](Settings&) {}},
        {"name=Home", [](Settings&) {}},
        {"name=HOME_2", [](Settings&) {}},
        {"name=", [](Settings&) {}},
        {"tobbo_shirt=arcade", [](Settings& s) { s.tobbo_shirt = 0; }},
        {"tobbo_shirt=ARCADE", [](Settings&) {}},
        {"travix_code=1", [](Settings& s) { s.travix_code = 1; }},
        {"difficulty=easy", [](Settings& s) { s.difficulty = 0; }},
        {"difficulty=very difficult", [](Settings& s) { s.difficulty = 3; }},
        {"difficulty=hard", [](Settings&) {}},
        {"difficulty=very", [](Settings&) {}},
        {"pixels=bilinear", [](Settings& s) { s.pixels = 2; }},
        {"pixels=crt and more", [](Settings& s) { s.pixels = 3; }},
        {"pixels=CRT", [](Settings&) {}},
        {"wide=off", [](Settings& s) { s.wide = 0; }},
        {"wide=16:9", [](Settings& s) { s.wide = 1; }},
        {"wide=20:9", [](Settings& s) { s.wide = 2; }},
        {"wide=16:10", [](Settings& s) { s.wide = 3; }},
        {"wide=21:9", [](Settings&) {}},
        {"; window_scale=5", [](Settings&) {}},
        {"window_scale 5", [](Settings&) {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        Settings expected = default_settings();
        c.expect(expected);
        Settings got = read_lines(std::string(c.line) + "\n");
        EXPECT_TRUE(same_fields(got, expected));
        // The same through a file, with Windows line ends.
        write_file_text(ini(), std::string(c.line) + "\r\n");
        got = default_settings();
        ASSERT_TRUE(read_settings_path(ini().string().c_str(), &got));
        EXPECT_TRUE(same_fields(got, expected));
    }
}

TEST_F(SettingsTest, RefusedValuesKeepWhatEarlierLinesSet)
{
    const Settings got = read_lines("difficulty=difficult\ndifficulty=hard\nwindow_scale=2\nwindow_scale=7\n"
                                    "continues=unlimited\ncontinues=10\nname=HOME\nname=Home\npixels=smooth\n"
                                    "pixels=blurry\nwide=off\nwide=auto\n");
    EXPECT_EQ(got.difficulty, 2);
    EXPECT_EQ(got.window_scale, 2);
    EXPECT_EQ(got.continues, -1);
    EXPECT_STREQ(got.name, "HOME");
    EXPECT_EQ(got.pixels, 1);
    EXPECT_EQ(got.wide, 4);
}

TEST_F(SettingsTest, LongLinesAreReadInPiecesOf127)
{
    // The first 127 characters are one piece, the rest the next.
    const std::string comment = "; " + std::string(125, 'x');
    Settings got = read_lines(comment + "lives=6\nvolume=2");
    EXPECT_EQ(got.lives, 6);
    EXPECT_EQ(got.volume, 2);
    got = read_lines("; " + std::string(124, 'x') + "lives=6\n");
    EXPECT_EQ(got.lives, 2);
    write_file_text(ini(), comment + "lives=6\n");
    got = default_settings();
    ASSERT_TRUE(read_settings_path(ini().string().c_str(), &got));
    EXPECT_EQ(got.lives, 6);
    // A zero byte ends its piece.
    got = read_lines(std::string("lives=4\0garbage\nfps=1\n", 22));
    EXPECT_EQ(got.lives, 4);
    EXPECT_EQ(got.fps, 1);
}

TEST_F(SettingsTest, WrittenOnlyAfterAChange)
{
    use_ini();
    settings_write_step(false);
    EXPECT_FALSE(fs::exists(ini()));
    EXPECT_EQ(applied, 0);

    settings.volume = 8;
    settings.settings_changed = 1;
    settings_write_step(false);
    EXPECT_EQ(settings.settings_changed, 0);
    EXPECT_EQ(applied, 1);
    const std::string written = read_file_text(ini());
    EXPECT_NE(written.find("\nvolume=8\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "quorbles.ini.tmp"));

    // No change: the file is not touched, even when it differs.
    write_file_text(ini(), "volume=1\n");
    settings.volume = 9;
    settings_write_step(false);
    EXPECT_EQ(read_file_text(ini()), "volume=1\n");
    EXPECT_EQ(applied, 1);
}

TEST_F(SettingsTest, RunsThatMayNotWriteOnlyApply)
{
    struct Case {
        const char* name;
        bool writable;
        bool with_path;
        bool lan;
    };
    const Case cases[] = {
        {"scripted run", false, true, false},
        {"no path", true, false, false},
        {"LAN game", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applied = 0;
        settings_file_writable = c.writable;
        if (c.with_path) use_ini();
        else settings_path[0] = 0;
        settings.settings_changed = 1;
        settings_write_step(c.lan);
        EXPECT_EQ(applied, 1);
        EXPECT_EQ(settings.settings_changed, 0);
        EXPECT_FALSE(fs::exists(ini()));
    }
}

TEST_F(SettingsTest, LauncherFullScreenIsNotWrittenAsFullScreen)
{
    use_ini();
    // The launcher's full screen: the window is full screen, the file says 0.
    launcher_full_screen = true;
    settings.full_screen = 1;
    settings.settings_changed = 1;
    settings_write_step(false);
    EXPECT_NE(read_file_text(ini()).find("\nfull_screen=0\n"), std::string::npos);
    EXPECT_TRUE(launcher_full_screen);
    // F11 twice: off (the launcher's wish ends), then on again.
    settings.full_screen = 0;
    settings.settings_changed = 1;
    settings_write_step(false);
    EXPECT_NE(read_file_text(ini()).find("\nfull_screen=0\n"), std::string::npos);
    EXPECT_FALSE(launcher_full_screen);
    settings.full_screen = 1;
    settings.settings_changed = 1;
    settings_write_step(false);
    EXPECT_NE(read_file_text(ini()).find("\nfull_screen=1\n"), std::string::npos);
}

TEST_F(SettingsTest, FailedWriteKeepsTheOldFile)
{
    use_ini();
    write_file_text(ini(), "window_scale=6\n");
    {
        const TakenTemporaryNames taken(ini().string());
        settings.settings_changed = 1;
        settings_write_step(false);
        EXPECT_EQ(read_file_text(ini()), "window_scale=6\n");
    }

    EXPECT_FALSE(write_settings_path((folder / "missing" / "quorbles.ini").string().c_str(), settings));
    fs::create_directories(folder / "taken.ini");
    EXPECT_FALSE(write_settings_path((folder / "taken.ini").string().c_str(), settings));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"quorbles.ini", "taken.ini"}));

    ASSERT_TRUE(write_settings_path(settings_path, settings));
    EXPECT_EQ(read_file_text(ini()), default_text);
}

// A change that cannot be written stays pending, said once: it is tried
// again at the 300th frame's step after the failure (about five seconds;
// not at every frame), at the run's end whatever the spacing, and not
// while a LAN game runs (the run's end included); the game's end marks the
// player's own settings changed, and they are written.
TEST_F(SettingsTest, AFailedWriteIsTriedAgainLaterAndAtTheRunsEnd)
{
    for (const PendingRetry retry :
         {PendingRetry::after_the_spacing, PendingRetry::at_the_runs_end, PendingRetry::after_a_lan_game}) {
        SCOPED_TRACE(pending_retry_name(retry));
        TearDown();
        SetUp();
        applied = 0;
        use_ini();
        write_file_text(ini(), "volume=6\n");
        read_settings_file();
        testing::internal::CaptureStderr();
        {
            // The step of the change, then 300 more: the 300th tries again
            // and fails again, unsaid.
            const TakenTemporaryNames taken(ini().string());
            settings.volume = 7;
            settings.settings_changed = 1;
            for (int frame = 0; frame <= 300; ++frame) settings_write_step(false);
            EXPECT_EQ(read_file_text(ini()), "volume=6\n");
        }
        switch (retry) {
        case PendingRetry::after_the_spacing:
            for (int frame = 1; frame < 300; ++frame) settings_write_step(false);
            EXPECT_EQ(read_file_text(ini()), "volume=6\n") << "tried again before 300 frames had passed";
            settings_write_step(false);
            break;
        case PendingRetry::at_the_runs_end: settings_write_at_end(false); break;
        case PendingRetry::after_a_lan_game:
            for (int frame = 0; frame < 600; ++frame) settings_write_step(true);
            settings_write_at_end(true);
            EXPECT_EQ(read_file_text(ini()), "volume=6\n") << "written while a LAN game ran";
            settings.settings_changed = 1;
            settings_write_step(false);
            break;
        default: break;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "The settings file " + ini().string() + " cannot be written: Every temporary name beside it is taken\n");
        EXPECT_NE(read_file_text(ini()).find("\nvolume=7\n"), std::string::npos) << read_file_text(ini());
        // Only the step applies the window settings: the change's, and the
        // LAN game's end's.
        EXPECT_EQ(applied, retry == PendingRetry::after_a_lan_game ? 2 : 1);
    }
}

// VOLUME changed while the player's folder was not writable for a moment,
// a player without root's rights: once the folder is writable again, the
// change is in the file at the run's end (the core's way out), though the
// run ended before the spacing let it be tried again.
TEST_F(SettingsTest, AChangeRefusedWhileTheFolderWasNotWritableIsInTheFileAtTheRunsEnd)
{
    const fs::path player = make_unprivileged_folder(folder, "player");
    ASSERT_FALSE(player.empty());
    const fs::path file = player / "quorbles.ini";
    write_file_text(file, "volume=6\n");
    ASSERT_TRUE(give_to_unprivileged(file));
    std::snprintf(settings_path, settings_path_size, "%s", file.string().c_str());
    const UnprivilegedRun run = run_unprivileged((folder / "run.log").string(), [&] {
        host_services = core_host_services;
        run_end_writes = write_pending_files_at_end;
        read_settings_file();
        if (settings.volume != 6) return 89;
        if (chmod(player.c_str(), 0555) != 0) return 90;
        settings.volume = 7;
        settings.settings_changed = 1;
        settings_write_step(false);
        if (chmod(player.c_str(), 0755) != 0) return 91;
        for (int frame = 0; frame < 100; ++frame) settings_write_step(false);
        if (read_file_text(file) != "volume=6\n") return 92;
        try {
            host_services.quit_program();
        } catch (const ProgramLeave& leave) {
            return end_run(leave.exit_code);
        }
        return 93;
    });
    EXPECT_EQ(run.exit_code, 0) << "89: not read; 90, 91: no chmod; 92: written before the run's end; 93: the run "
                                   "did not end";
    EXPECT_EQ(run.log, "The settings file " + file.string() + " cannot be written: Permission denied\n");
    EXPECT_NE(read_file_text(file).find("\nvolume=7\n"), std::string::npos) << read_file_text(file);
}

// Causes of a write that fails, each made under a folder of its own.
struct WriteFailureCause {
    const char* name;
    const char* path;   // settings_path under the test's folder
    std::function<void(const fs::path& folder)> make;
    const char* reason;
    // Giving a link to another user needs root.
    bool needs_root = false;
};
const WriteFailureCause write_failure_causes[] = {
    {"a loop of links", "quorbles.ini",
     [](const fs::path& at) {
         fs::create_symlink("other.ini", at / "quorbles.ini");
         fs::create_symlink("quorbles.ini", at / "other.ini");
     },
     "Too many levels of symbolic links"},
    {"a chain of one link more than are followed", "quorbles.ini",
     [](const fs::path& at) {
         fs::create_symlink("l1", at / "quorbles.ini");
         for (int i = 1; i <= replace_file_links_max; ++i)
             fs::create_symlink(i == replace_file_links_max ? "real.ini" : "l" + std::to_string(i + 1),
                                at / ("l" + std::to_string(i)));
     },
     "Too many levels of symbolic links"},
    {"another user's link in a folder shared by everyone", "shared/quorbles.ini",
     [](const fs::path& at) {
         fs::create_directories(at / "shared");
         ASSERT_EQ(chmod((at / "shared").c_str(), 01777), 0);
         fs::create_symlink(at / "victim.ini", at / "shared/quorbles.ini");
         ASSERT_TRUE(give_to_unprivileged(at / "shared/quorbles.ini"));
     },
     "It is another user's link in a folder shared by everyone", true},
    {"a folder at the name", "quorbles.ini", [](const fs::path& at) { fs::create_directories(at / "quorbles.ini"); },
     "Is a directory"},
    {"a FIFO at the name", "quorbles.ini",
     [](const fs::path& at) { ASSERT_EQ(mkfifo((at / "quorbles.ini").c_str(), 0600), 0); },
     "It is not a regular file"},
    {"a missing folder", "missing/quorbles.ini", [](const fs::path&) {}, "No such file or directory"},
};

// Three changes of the settings written with the cause made under the
// test's folder: the log they leave, which says the cause once.
void expect_cause_said_once(const fs::path& folder, const WriteFailureCause& c)
{
    SCOPED_TRACE(c.name);
    const fs::path at = folder / "cause";
    fs::remove_all(at);
    fs::create_directories(at);
    c.make(at);
    const std::string path = (at / c.path).string();
    std::snprintf(settings_path, settings_path_size, "%s", path.c_str());
    forget_own_file(&settings_file);
    testing::internal::CaptureStderr();
    for (int volume : {7, 8, 9}) {
        settings.volume = volume;
        settings.settings_changed = 1;
        settings_write_step(false);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The settings file " + path + " cannot be written: " + c.reason + "\n");
}

// A change that cannot be written says so on the log, naming the file and
// why, once for each cause: the same change made again (a volume key held)
// adds no line. After a write that succeeded, the cause is said again.
TEST_F(SettingsTest, AFailedWriteIsSaidOnceForEachCauseWithTheReason)
{
    for (const WriteFailureCause& c : write_failure_causes)
        if (!c.needs_root) expect_cause_said_once(folder, c);

    // Set right, written, and the loop made again: said again.
    const fs::path at = folder / "cause";
    fs::remove_all(at);
    fs::create_directories(at);
    const std::string path = (at / "quorbles.ini").string();
    std::snprintf(settings_path, settings_path_size, "%s", path.c_str());
    forget_own_file(&settings_file);
    testing::internal::CaptureStderr();
    const WriteFailureCause& link_loop = write_failure_causes[0];
    for (bool loop : {true, false, true}) {
        fs::remove(at / "quorbles.ini");
        fs::remove(at / "other.ini");
        if (loop) link_loop.make(at);
        settings.settings_changed = 1;
        settings_write_step(false);
    }
    const std::string line = "The settings file " + path + " cannot be written: Too many levels of symbolic links\n";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), line + line);
}

// The causes that only root can make (a link given to another user), on
// their own: without root the test says it was skipped and why.
TEST_F(SettingsTest, AFailedWriteOfAnotherUsersLinkIsSaidOnceWithTheReason)
{
    if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    for (const WriteFailureCause& c : write_failure_causes)
        if (c.needs_root) expect_cause_said_once(folder, c);
}

TEST(WindowSettings, WideAutoFromTheScreensShape)
{
    struct Case {
        int width, height, kind;
    };
    const Case cases[] = {
        {2560, 1080, 2},  // 2.37
        {1920, 1080, 1},  // 16:9
        {1920, 1200, 3},  // 16:10
        {1280, 1024, 0},  // 5:4
        {1080, 1920, 1},  // a portrait screen counts by its sides
        {2000, 1000, 2},  // exactly 2:1
        {1999, 1000, 1},
        {1600, 900, 1},   // exactly 16:9
        {1599, 900, 3},
        {1500, 1000, 3},  // exactly 3:2
        {1499, 1000, 0},
        {800, 800, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(wide_auto_kind_for_screen(c.width, c.height), c.kind) << c.width << "x" << c.height;
}

TEST(WindowSettings, SizesSeenAndWindowApplied)
{
    screen_size_seen[0] = screen_size_seen[1] = 0;
    EXPECT_FALSE(note_screen_size(0, 1080));
    EXPECT_FALSE(note_screen_size(1920, -1));
    EXPECT_TRUE(note_screen_size(1920, 1080));
    EXPECT_FALSE(note_screen_size(1920, 1080));
    EXPECT_TRUE(note_screen_size(1920, 1200));

    last_window_applied = {-1, -1, -1};
    EXPECT_TRUE(window_settings_need_apply(3, 0, 0));
    EXPECT_FALSE(window_settings_need_apply(3, 0, 0));
    EXPECT_TRUE(window_settings_need_apply(3, 0, 1));
    EXPECT_TRUE(window_settings_need_apply(3, 1, 1));
    EXPECT_TRUE(window_settings_need_apply(4, 1, 1));
    EXPECT_FALSE(window_settings_need_apply(4, 1, 1));
}

}  // namespace
