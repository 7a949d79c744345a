// Every reader of a file given from outside, against what is no file of its
// kind: a FIFO (no writer ever opens it), /dev/zero through a link, a
// folder, a file one byte over the reader's bound, and a name that cannot
// be opened (a loop of links; a file the player may not read, as a user
// without root's rights). Each refuses with a message that names the file
// and why, without waiting and without reading on; none takes a file that
// cannot be read for one that is missing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/assets/assets_build.h"
#include "runtime/assets/assets_find.h"
#include "runtime/assets/assets_folder.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/assets/png_reader.h"
#include "runtime/assets/romset.h"
#include "runtime/assets/samples.h"
#include "runtime/board/assets_regions.h"
#include "runtime/files/file_read.h"
#include "runtime/host/actions_file.h"
#include "runtime/host/controls.h"
#include "runtime/host/font_bmp.h"
#include "runtime/host/host_startup_without_sdl.h"
#include "runtime/host/input_script.h"
#include "runtime/host/settings.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/odd_files.h"
#include "tests/kit/unprivileged_run.h"

namespace fs = std::filesystem;

namespace {

using assets_support::TempFolder;

// What one reader says of the file it reads at path, the log's lines included.
struct Reader {
    const char* name;
    const char* file;   // the file's name under the test's folder
    uint64_t bound;
    std::function<std::string(const std::string& folder, const std::string& path)> read;
    // The words expected for a refused file of each kind, and how the
    // message names the file (null: by its whole path).
    const char* not_regular;
    const char* too_large;
    const char* named;
    // A folder is what the reader reads too (a ROM set of loose files).
    bool reads_folders;
};

std::string logged(const std::function<void()>& run)
{
    testing::internal::CaptureStderr();
    run();
    return testing::internal::GetCapturedStderr();
}

std::string text_or_none(const char* text) { return text ? text : "(none)"; }
std::string text_or_none(const std::string& text) { return text.empty() ? "(none)" : text; }

const ControlNameSource no_names{};

std::vector<Reader> readers()
{
    return {
        {"assets folder text", "assets/data/layout.txt", assets_text_file_max,
         [](const std::string& folder, const std::string&) {
             FolderLayout layout{};
             const int ok = assets_load_layout((folder + "/assets").c_str(), "data", &layout);
             folder_layout_free(&layout);
             return ok ? std::string("(read)") : std::string(assets_error_text());
         },
         "data/layout.txt cannot be read: It is not a regular file", "data/layout.txt cannot be read: It is too large",
         "data/layout.txt", false},
        {"assets folder sounds list", "assets/sounds/samples.txt", assets_media_file_max,
         [](const std::string& folder, const std::string&) {
             const AssetsTarget target = assets_running_target();
             return assets_load_samples((folder + "/assets").c_str(), &target) ? std::string("(read)")
                                                                               : std::string(assets_error_text());
         },
         "sounds/samples.txt cannot be read: It is not a regular file",
         "sounds/samples.txt cannot be read: It is too large", "sounds/samples.txt", false},
        {"assets folder pictures list", "assets/tiles/tiles.txt", assets_media_file_max,
         [](const std::string& folder, const std::string&) {
             const AssetsTarget target = assets_running_target();
             return assets_load_pictures((folder + "/assets").c_str(), "tiles", region_tiles, 8, 32, 32, &target)
                        ? std::string("(read)")
                        : std::string(assets_error_text());
         },
         "tiles/tiles.txt cannot be read: It is not a regular file", "tiles/tiles.txt cannot be read: It is too large",
         "tiles/tiles.txt", false},
        {"assets folder picture", "tiles/a.png", assets_media_file_max,
         [](const std::string&, const std::string& path) {
             Picture picture{0, 0, nullptr};
             const std::string result = path + " " + png_read_indexed(path.c_str(), &picture);
             picture_free(&picture);
             return result;
         },
         "cannot be read: It is not a regular file", "cannot be read: It is too large", nullptr, false},
        {"assets pack", "quorbles.assets", assets_pack_file_max,
         [](const std::string&, const std::string& path) {
             const AssetsTarget target = assets_running_target();
             return path + ": " + text_or_none(read_assets_pack(path.c_str(), &target));
         },
         "the assets pack cannot be read: It is not a regular file", "the assets pack cannot be read: It is too large",
         nullptr, false},
        {"ROM set", "set.zip", rom_set_file_max,
         [](const std::string&, const std::string& path) {
             return path + ": " + text_or_none(romset_read(path.c_str()));
         },
         "the ROM set is neither a folder nor a regular file", "the ROM set's file cannot be read: It is too large",
         nullptr, true},
        {"7z ROM set", "set.7z", rom_set_file_max,
         [](const std::string& folder, const std::string& path) {
             static ExtractedFiles list;
             return path + ": " + text_or_none(extract_7z_rom_set(path.c_str(), (folder + "/out/").c_str(), &list));
         },
         "the 7z archive cannot be read: It is not a regular file", "the 7z archive cannot be read: It is too large",
         nullptr, false},
        {"settings", "quorbles.ini", settings_file_max,
         [](const std::string&, const std::string& path) {
             Settings read = default_settings();
             return logged([&] { read_settings_path(path.c_str(), &read); });
         },
         "cannot be read: It is not a regular file", "cannot be read: It is too large", nullptr, false},
        {"controls", "controls.ini", controls_file_max,
         [](const std::string&, const std::string& path) {
             const std::string log = logged([&] { read_controls_file_named(path.c_str(), no_names); });
             read_controls_file_named("", no_names);
             return log;
         },
         "cannot be read: It is not a regular file; the default controls are used",
         "cannot be read: It is too large; the default controls are used", nullptr, false},
        {"controller mappings", "gamecontrollerdb.txt", controller_mappings_file_max,
         [](const std::string&, const std::string& path) {
             std::string text;
             return logged([&] { append_controller_mappings(path.c_str(), "Linux", &text); });
         },
         "cannot be read: It is not a regular file", "cannot be read: It is too large", nullptr, false},
        {"input script", "run.script", script_file_max,
         [](const std::string&, const std::string& path) {
             char error[script_error_size] = "";
             Script* script = script_load(path.c_str(), error, sizeof error);
             script_free(script);
             return std::string(error);
         },
         ": cannot be read: It is not a regular file", ": cannot be read: It is too large", nullptr, false},
        {"actions file", "run.actions", actions_file_max,
         [](const std::string&, const std::string& path) {
             static ActionsFile actions;
             return text_or_none(read_actions_file(path.c_str(), &actions));
         },
         " cannot be read: It is not a regular file", " cannot be read: It is too large", nullptr, false},
        {"font.bmp", "font.bmp", picture_file_max,
         [](const std::string& folder, const std::string&) {
             return logged([&] { load_font_bmp((folder + "/").c_str()); });
         },
         "font.bmp cannot be read: It is not a regular file", "font.bmp cannot be read: It is too large", nullptr,
         false},
    };
}

TEST(OutsideReaders, RefuseWhatIsNoRegularFileOfTheirKindNamingIt)
{
    // A reader that waited on the FIFO would never return: the test then
    // ends here instead of at ctest's time-out.
    alarm(120);
    for (const Reader& reader : readers()) {
        for (OddFile thing : odd_files) {
            if (thing == odd_folder && reader.reads_folders) continue;
            SCOPED_TRACE(std::string(reader.name) + ", " + odd_file_name(thing));
            TempFolder temp;
            const std::string base = temp.path.string();
            const std::string path = base + "/" + reader.file;
            ASSERT_TRUE(make_odd_file(thing, path, reader.bound));
            const std::string message = reader.read(base, path);
            EXPECT_NE(message.find(reader.named ? reader.named : path), std::string::npos) << message;
            const char* words = thing == odd_over_bound  ? reader.too_large
                                : thing == odd_link_loop ? "cannot be read: Too many levels of symbolic links"
                                                         : reader.not_regular;
            EXPECT_NE(message.find(words), std::string::npos) << message;
        }
    }
    alarm(0);
}

// The shared reader itself: what it gives for each kind of name, and a file
// at its bound read whole.
TEST(OutsideFileRead, ProblemsAndAFileAtItsBound)
{
    TempFolder temp;
    const std::string at_bound = temp / "four";
    std::FILE* file = std::fopen(at_bound.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("abcd", file);
    std::fclose(file);
    const std::string link = temp / "link";
    ASSERT_EQ(symlink(at_bound.c_str(), link.c_str()), 0);
    ASSERT_TRUE(make_odd_file(odd_fifo, temp / "fifo", 0));
    // Names that lead to no file: a loop of links, and a file taken for a
    // folder.
    ASSERT_EQ(symlink("loop_b", (temp / "loop_a").c_str()), 0);
    ASSERT_EQ(symlink("loop_a", (temp / "loop_b").c_str()), 0);

    struct Case {
        std::string path;
        uint64_t bound;
        OutsideFileProblem problem;
        const char* reason;   // why, in the system's words where it refused
    } cases[] = {
        {at_bound, 4, outside_file_ok, ""},
        {link, 4, outside_file_ok, ""},
        {at_bound, 3, outside_file_too_large, "It is too large"},
        {temp / "none", 4, outside_file_missing, "No such file or directory"},
        {temp / "none/at/all", 4, outside_file_missing, "No such file or directory"},
        {temp.path.string(), 4, outside_file_not_regular, "It is not a regular file"},
        {temp / "fifo", 4, outside_file_not_regular, "It is not a regular file"},
        {"/dev/null", 4, outside_file_not_regular, "It is not a regular file"},
        {"", 4, outside_file_missing, "No such file or directory"},
        {temp / "loop_a", 4, outside_file_unreadable, "Too many levels of symbolic links"},
        {temp / "four/x", 4, outside_file_unreadable, "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        size_t length = 99;
        OutsideFileProblem problem = outside_file_unreadable;
        FileFailure failure;
        char* bytes = read_outside_file(c.path.c_str(), c.bound, &length, &problem, &failure);
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(file_failure_text(failure), c.reason);
        if (c.problem == outside_file_ok) {
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(std::string(bytes, length), "abcd");
            EXPECT_EQ(bytes[length], 0);
        } else {
            EXPECT_EQ(bytes, nullptr);
            EXPECT_EQ(length, 0u);
        }
        std::free(bytes);
    }
}

// Files that stand there but that the player may not read, read by a user
// without root's rights: each is said to be unreadable with its reason,
// never to be missing. An assets folder's texts and lists, a ROM set
// folder's file and the folder itself, and the ROM set named whole.
TEST(OutsideReaders, AFileThePlayerMayNotReadIsSaidWithItsReason)
{
    TempFolder temp;
    ASSERT_EQ(chmod(temp.path.c_str(), 0755), 0);
    const std::string base = temp.path.string();
    // The set's files but the first program ROM, which is the one that
    // cannot be read.
    const std::string rom = base + "/rom";
    assets_support::write_set_files(rom, 0);
    ASSERT_TRUE(write_whole_file(rom + "/part_00.bin", stand_in_rom_file(0)));
    fs::create_directories(base + "/closed");
    assets_support::write_set_files(base + "/closed");
    fs::create_directories(base + "/assets/data");
    fs::create_directories(base + "/assets/sounds");
    fs::create_directories(base + "/assets/tiles");
    for (const char* name : {"data/layout.txt", "sounds/samples.txt", "tiles/tiles.txt"}) {
        std::FILE* file = std::fopen((base + "/assets/" + name).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    const std::string closed_file = base + "/closed.zip";
    ASSERT_TRUE(write_whole_file(closed_file, stand_in_rom_file(13)));
    struct Case {
        const char* name;
        std::string closed;   // the file or folder the player may not read
        std::function<std::string()> read;
        std::string said;
    };
    const Case cases[] = {
        {"an assets folder's text", base + "/assets/data/layout.txt",
         [&] {
             FolderLayout layout{};
             const int ok = assets_load_layout((base + "/assets").c_str(), "data", &layout);
             folder_layout_free(&layout);
             return ok ? std::string("(read)") : std::string(assets_error_text());
         },
         "data/layout.txt cannot be read: Permission denied"},
        {"an assets folder's sounds list", base + "/assets/sounds/samples.txt",
         [&] {
             const AssetsTarget target = assets_running_target();
             return assets_load_samples((base + "/assets").c_str(), &target) ? std::string("(read)")
                                                                             : std::string(assets_error_text());
         },
         "sounds/samples.txt cannot be read: Permission denied"},
        {"an assets folder's pictures list", base + "/assets/tiles/tiles.txt",
         [&] {
             const AssetsTarget target = assets_running_target();
             return assets_load_pictures((base + "/assets").c_str(), "tiles", region_tiles, 8, 32, 32, &target)
                        ? std::string("(read)")
                        : std::string(assets_error_text());
         },
         "tiles/tiles.txt cannot be read: Permission denied"},
        {"a ROM set folder's file", rom + "/part_00.bin", [&] { return text_or_none(romset_read(rom.c_str())); },
         "the ROM set's file " + rom + "/part_00.bin cannot be read: Permission denied"},
        {"a ROM set folder", base + "/closed",
         [&] { return text_or_none(romset_read((base + "/closed").c_str())); },
         "the ROM set " + base + "/closed cannot be read: Permission denied"},
        {"a ROM set named whole", closed_file, [&] { return text_or_none(romset_read(closed_file.c_str())); },
         "the ROM set " + closed_file + " cannot be read: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chmod(c.closed.c_str(), 0), 0);
        const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
            std::fprintf(stderr, "%s", c.read().c_str());
            return 0;
        });
        chmod(c.closed.c_str(), fs::is_directory(c.closed) ? 0755 : 0644);
        EXPECT_EQ(run.exit_code, 0) << run.log;
        EXPECT_EQ(run.log, c.said);
    }
}

}  // namespace
