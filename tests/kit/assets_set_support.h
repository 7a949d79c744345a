// Shared by the assets build and find tests: a fresh temporary folder, the
// stand-in set written as loose files, a zip or a 7z (with Debian's 7z
// program), and a run of the built quorbles program from a copy in a
// program folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/kit/kept_reference_check.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/stand_in_romset.h"

namespace assets_support {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed by the
// destructor.
struct TempFolder {
    fs::path path;
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "quorbles-assets-XXXXXX").string();
        std::vector<char> text(pattern.begin(), pattern.end());
        text.push_back(0);
        if (mkdtemp(text.data())) path = text.data();
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

// The working folder for a test's relative paths, put back at the end.
struct InFolder {
    fs::path kept = fs::current_path();
    explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(kept); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
};

inline std::string read_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

inline std::vector<uint8_t> read_file(const std::string& path)
{
    const std::string text = read_text(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The names in a folder, sorted.
inline std::vector<std::string> names_in(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// True when a 7z set's temporary folder ("quorbles-7z" or one of its own,
// "quorbles-7z." and a unique part) stands in the folder.
inline bool holds_7z_temporary_folder(const std::string& folder)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind("quorbles-7z", 0) == 0) return true;
    return false;
}

// An empty file (the kit's writer is for files with bytes).
inline bool write_empty_file(const std::string& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return bool(file);
}

// Makes `folder` a folder the program takes as an assets folder where it
// looks for one: the four files its search asks for (their contents are
// not looked at until the assets are loaded).
inline void make_assets_folder_shape(const std::string& folder)
{
    for (const char* name : {"data/layout.txt", "data/structures.txt", "sound_data/layout.txt", "eeprom.txt"}) {
        const fs::path file = fs::path(folder) / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "made up";
    }
}

inline std::string shell_quoted(const std::string& text) { return "'" + text + "'"; }

// Runs a shell command; its exit status, or -1.
inline int run_shell(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The exit status of a command run under a time limit that only a hang
// reaches; a run still going after `seconds` is ended (SIGTERM, then
// SIGKILL five seconds on) and gives run_hung.
constexpr int run_hung = -2;
inline int run_shell_within(const std::string& command, int seconds)
{
    std::string quoted;
    for (const char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    const int status =
        run_shell("timeout -k 5 " + std::to_string(seconds) + " /bin/sh -c '" + quoted + "'");
    // timeout's own codes: the limit was reached (124), or SIGKILL ended it.
    return status == 124 || status == 128 + 9 ? run_hung : status;
}

inline bool have_7z() { return run_shell("command -v 7z > /dev/null 2>&1") == 0; }

// Writes the stand-in files into folder (created) under their made-up names,
// leaving out row skip (-1: none).
inline void write_set_files(const std::string& folder, int skip = -1, const char* prefix = "part_")
{
    fs::create_directories(folder);
    for (int row = 0; row < 14; ++row)
        if (row != skip) {
            ASSERT_TRUE(write_whole_file(folder + "/" + stand_in_rom_name(row, prefix), stand_in_rom_file(row)));
        }
}

// Packs every file of folder into archive with 7z and the given switches
// ("-tzip", "-t7z -m0=LZMA2", ...).
inline void pack_folder(const std::string& folder, const std::string& archive, const std::string& switches)
{
    const std::string command = "cd " + shell_quoted(folder) + " && 7z a -bd -y " + switches + " " + shell_quoted(archive) +
                                " . > /dev/null 2>&1";
    ASSERT_EQ(run_shell(command), 0) << command;
}

// The result of one run of the program.
struct ProgramRun {
    int code;
    std::string out;
    std::string log;
};

// The made-up game's pack written at path: a copy of the one the build
// makes with make_made_up_set (tests/made_up_set), which spares the test
// process the making of the set and a --prepare of its own, or made here
// when that one is missing. Null, or what went wrong.
inline const char* place_made_up_pack(const std::string& path)
{
    const fs::path built = fs::path(QUORBLES_BINARY_DIR) / "tests" / "made_up_set" / "quorbles.assets";
    std::error_code error;
    if (fs::is_regular_file(built, error) && fs::copy_file(built, path, fs::copy_options::overwrite_existing, error))
        return nullptr;
    return write_made_up_assets_pack(path);
}

// A program folder holding a copy of the built quorbles, so that the pack
// it writes beside itself stays in the test's folder.
inline std::string make_program_folder(const TempFolder& temp, bool with_font = false)
{
    const std::string folder = temp / "program";
    fs::create_directories(folder);
    fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "quorbles", fs::path(folder) / "quorbles",
                  fs::copy_options::overwrite_existing);
    if (with_font && fs::exists(fs::path(QUORBLES_BINARY_DIR) / "font.bmp"))
        fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "font.bmp", fs::path(folder) / "font.bmp",
                      fs::copy_options::overwrite_existing);
    return folder;
}

// Runs a program (its path) with the arguments (already quoted) from the
// test's folder, with the environment given before it and SDL's dummy sound
// driver; its output and log are kept in the folder. The run is checked
// against its kept reference when it has one. With a time limit in
// `seconds`, a run that outlasts it is ended and fails the test with its
// log, its code run_hung.
inline ProgramRun run_in_test_folder(const TempFolder& temp, const std::string& program, const std::string& arguments,
                                     const std::string& environment, int seconds = 0)
{
    const std::string out = temp / "run.out";
    const std::string log = temp / "run.log";
    const std::string command = "cd " + shell_quoted(temp.path.string()) + " && env " + environment +
                                " SDL_AUDIODRIVER=dummy " + shell_quoted(program) + " " + arguments + " > " +
                                shell_quoted(out) + " 2> " + shell_quoted(log);
    ProgramRun run;
    run.code = seconds > 0 ? run_shell_within(command, seconds) : run_shell(command);
    run.out = read_text(out);
    run.log = read_text(log);
    if (run.code == run_hung)
        ADD_FAILURE() << "The run had not ended after " << seconds << " s: " << arguments << "\n" << run.log;
    kept_references::check_program_run(temp.path, arguments);
    return run;
}

// Runs program_folder/quorbles with the arguments (already quoted) and
// SDL's dummy video (or the driver given), from the test's folder; a time
// limit as run_in_test_folder's.
inline ProgramRun run_program(const TempFolder& temp, const std::string& program_folder, const std::string& arguments,
                              const char* video_driver = "dummy", int seconds = 0)
{
    return run_in_test_folder(temp, program_folder + "/quorbles", arguments,
                              "SDL_VIDEODRIVER=" + std::string(video_driver), seconds);
}

using Bytes = std::vector<uint8_t>;

struct Member {
    std::string name;
    Bytes bytes;
    bool directory = false;
};

// A 7z archive written with libarchive, members in the given order; level
// "0" to "9" or null for libarchive's own (large members pack much faster
// at "1").
inline void write_7z(const std::string& path, const std::vector<Member>& members, const char* compression = "lzma2",
                     const char* level = nullptr)
{
    struct archive* archive = archive_write_new();
    ASSERT_EQ(archive_write_set_format_7zip(archive), ARCHIVE_OK);
    ASSERT_EQ(archive_write_set_format_option(archive, "7zip", "compression", compression), ARCHIVE_OK);
    if (level) {
        ASSERT_EQ(archive_write_set_format_option(archive, "7zip", "compression-level", level), ARCHIVE_OK);
    }
    ASSERT_EQ(archive_write_open_filename(archive, path.c_str()), ARCHIVE_OK);
    for (const Member& member : members) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, member.name.c_str());
        archive_entry_set_filetype(entry, member.directory ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, member.directory ? 0755 : 0644);
        archive_entry_set_size(entry, member.directory ? 0 : la_int64_t(member.bytes.size()));
        ASSERT_EQ(archive_write_header(archive, entry), ARCHIVE_OK);
        if (!member.directory && !member.bytes.empty()) {
            ASSERT_EQ(archive_write_data(archive, member.bytes.data(), member.bytes.size()),
                      la_ssize_t(member.bytes.size()));
        }
        archive_entry_free(entry);
    }
    ASSERT_EQ(archive_write_close(archive), ARCHIVE_OK);
    archive_write_free(archive);
}

// The fourteen stand-in files as members, under prefix.
inline std::vector<Member> set_members(const std::string& prefix = "")
{
    std::vector<Member> members;
    for (int row = 0; row < 14; ++row) members.push_back({prefix + stand_in_rom_name(row), stand_in_rom_file(row)});
    return members;
}

constexpr const char* progress_lines =
    "progress 0.1 Reading the ROM set\n"
    "progress 0.8 Checking the game's assets\n"
    "progress 1 The game's assets are ready\n";

}  // namespace assets_support
