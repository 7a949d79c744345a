// Programs installed as deep as the system allows. Both programs, copied
// with the made-up game's pack into folders of 1,500 and 3,500 characters
// (nested folders, each name below 255 characters) and started from
// another working folder, find the pack beside them (the log's "Assets:
// PATH" names it whole) and keep their files there: controls.ini, the
// controller mappings read, the score and EEPROM files looked for, and the
// log of a start without a console; nothing appears in the working folder.
// A folder too deep for the programs' files (the path of one of them, its
// temporary name or the oldest log, would be longer than the system gives)
// ends the start with the line that says so, before anything is written,
// on the terminal alone when the program was started from one; so does a
// folder deeper than the system gives a path, named by its whole path. An
// assets folder in a working folder deeper than that is found and held.
// Then the pieces: the longest path held, the paths of the programs' files
// and of the temporary names they are written through, the deepest folder
// each program takes, the folder of a program named from its argv[0], the
// logs' rotation and a 7z set taken out in such a folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/assets/assets_build.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/files/file_identity.h"
#include "runtime/files/longest_path.h"
#include "runtime/host/host_startup_without_sdl.h"
#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/long_folder.h"
#include "tests/kit/pseudo_terminal.h"
#include "tests/kit/sanitizer_build.h"
#include "tests/kit/smallest_assets_folder.h"
#include "tests/kit/x_server.h"

namespace {

namespace fs = std::filesystem;
using assets_support::read_text;
using assets_support::run_shell_within;
using assets_support::shell_quoted;
using assets_support::TempFolder;
using long_folder::make_long_folder;

// Far more than a start takes, even under the sanitizers.
constexpr int long_folder_start_ms = under_sanitizers ? 120000 : 60000;

// The names in a folder, sorted.
std::vector<std::string> long_folder_names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A copy of a built program ("quorbles" or "quorbles-arcade", also its
// log's name) in a folder of `length` characters below a temporary folder
// of its own, and a working folder there to start it from.
struct LongInstall {
    TempFolder temp;
    std::string program;
    std::string folder;
    std::string work;
    LongInstall(const std::string& name, size_t length)
        : program(name), folder(make_long_folder(temp.path / "install", length)), work(temp / "work")
    {
        fs::create_directories(work);
        if (folder.size() == length) fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / program, fs::path(folder) / program);
    }
    // Starts it paced by nothing (--fast) under SDL's dummy drivers from
    // the working folder, unscripted unless `arguments` (already quoted)
    // say otherwise, its standard error into `log`, or closed when `log` is
    // empty.
    const char* start(const std::string& log, BackgroundRun* run, const std::string& arguments = "") const
    {
        const std::string command = "cd " + shell_quoted(work) +
                                    " && exec env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                    shell_quoted(folder + "/" + program) + " --fast " + arguments + " > " +
                                    shell_quoted(temp / "run.out") +
                                    (log.empty() ? std::string(" 2>&-") : " 2> " + shell_quoted(log));
        return start_background_run(command, run);
    }
};

// A run of each program, from a working folder of its own, ended by
// SIGTERM (as a closed window ends it) once its log says what the start
// found. The pack, a controller mapping for Linux and (for the arcade
// program) an EEPROM image stand beside the program; controls.ini is made
// there with the defaults. With a console the log is the run's standard
// error; without one (the stream closed) it is the program's own
// "<program>.log" beside it.
TEST(LongInstallFolders, BothProgramsFindThePackAndKeepTheirFilesBesideThem)
{
    const std::string mapping = "03000000de2800000112000001000000,Made-up Pad,a:b0,b:b1,platform:Linux,\n";
    const struct {
        size_t length;
        bool console;
    } cases[] = {{1500, true}, {3500, true}, {3500, false}};
    for (const auto& c : cases) {
        for (const std::string program : {"quorbles", "quorbles-arcade"}) {
            SCOPED_TRACE(program + " in a folder of " + std::to_string(c.length) + " characters" +
                         (c.console ? "" : ", without a console"));
            const LongInstall install(program, c.length);
            const std::string& folder = install.folder;
            ASSERT_EQ(folder.size(), c.length);
            fs::copy_file(arcade_support::made_up_pack(), folder + "/quorbles.assets");
            std::ofstream(folder + "/gamecontrollerdb.txt", std::ios::binary) << mapping;
            const bool arcade = program == "quorbles-arcade";
            if (arcade) {
                ASSERT_TRUE(write_whole_file(folder + "/quorbles.nv", std::vector<uint8_t>(128, 0x5A)));
            }

            const std::string log_path = c.console ? install.temp / "run.log" : folder + "/" + program + ".log";
            BackgroundRun run;
            ASSERT_EQ(install.start(c.console ? log_path : "", &run), nullptr);
            // The last of the start's lines looked at here.
            const std::string last = arcade ? "EEPROM: " : "High scores: ";
            bool started = false;
            for (int waited = 0; waited < long_folder_start_ms && !started; waited += 50) {
                started = read_text(log_path).find(last) != std::string::npos;
                if (!started && wait_for_background_run(&run, 50)) break;
            }
            end_background_run(&run);
            const std::string log = read_text(log_path);
            ASSERT_TRUE(started) << log;
            EXPECT_EQ(run.exit_code, 0) << log;

            EXPECT_NE(log.find("Assets: " + folder + "/quorbles.assets\n"), std::string::npos) << log;
            EXPECT_NE(log.find("Game controllers: " + folder + "/gamecontrollerdb.txt, 1 mappings for Linux\n"),
                      std::string::npos)
                << log;
            if (arcade)
                EXPECT_NE(log.find("EEPROM: " + folder + "/quorbles.nv\n"), std::string::npos) << log;
            else
                EXPECT_NE(log.find("High scores: the game's own (no " + folder + "/quorbles.scores)\n"),
                          std::string::npos)
                    << log;
            EXPECT_NE(read_text(folder + "/controls.ini").find("[player 1]\n"), std::string::npos);
            std::vector<std::string> expected = {"controls.ini", "gamecontrollerdb.txt", program, "quorbles.assets"};
            if (arcade) expected.push_back("quorbles.nv");
            if (!c.console) expected.push_back(program + ".log");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(long_folder_names(folder), expected);
            EXPECT_TRUE(fs::is_empty(install.work)) << "the working folder is left alone";
        }
    }
}

// A start of the install's program with `arguments` that ends with exit
// code `code` and, when `line` is not empty, `line` as the log's last line,
// having written nothing beside the program or in the working folder.
void expect_start_ends_with(const LongInstall& install, const std::string& arguments, const std::string& line,
                            int code = 1)
{
    const std::string log_path = install.temp / "run.log";
    BackgroundRun run;
    ASSERT_EQ(install.start(log_path, &run, arguments), nullptr);
    const bool ended = wait_for_background_run(&run, long_folder_start_ms);
    end_background_run(&run);
    const std::string log = read_text(log_path);
    ASSERT_TRUE(ended) << log;
    EXPECT_EQ(run.exit_code, code) << log;
    ASSERT_GE(log.size(), line.size()) << log;
    EXPECT_EQ(log.substr(log.size() - line.size()), line) << "the log's last line";
    EXPECT_EQ(long_folder_names(install.folder), std::vector<std::string>{install.program})
        << "nothing written beside the program";
    EXPECT_TRUE(fs::is_empty(install.work)) << "nothing written in the working folder instead";
}

// The line of a program's folder too deep for its files; `folder` with its
// separator.
std::string too_deep_line(const std::string& folder)
{
    return "The program's folder is too deep for its files (the longest of their paths would be longer than 4095 "
           "characters): " + folder + "\n";
}

// Folders around the deepest that holds the programs' files. The longest
// name either program keeps beside it is the assets pack's or the score
// file's temporary name: "quorbles.assets" and ".0123456789abcdef.tmp",
// 15 + 21 = 36 characters, so a folder of 4,095 - 36 = 4,059 characters
// with its separator (4,058 without) holds them all and one more does
// not. SDL gives the folder with its separator. In a folder that holds
// them, --help goes past the folder and ends with exit code 0; in a deeper
// one the start ends (exit code 1) with the line of the folder, and nothing
// is written, in the program's folder or the working folder. At 4,070
// (4,069 without the separator) the start used to end on controls.ini's
// temporary name, at 4,078 on gamecontrollerdb.txt and the arcade
// program's oldest log, and at 4,080 the arcade program's path is the
// longest that can be started (4,079 + 16 = 4,095).
TEST(LongInstallFolders, AFolderTooDeepForTheProgramsFilesEndsTheStartAndNothingIsWritten)
{
    const struct {
        size_t length;   // the folder's, without its separator
        bool held;
    } cases[] = {{4058, true}, {4059, false}, {4069, false}, {4077, false}, {4079, false}};
    for (const auto& c : cases)
        for (const char* program : {"quorbles", "quorbles-arcade"}) {
            SCOPED_TRACE(std::string(program) + " in a folder of " + std::to_string(c.length) + " characters");
            const LongInstall install(program, c.length);
            ASSERT_EQ(install.folder.size(), c.length);
            if (c.held)
                expect_start_ends_with(install, "--help", "", 0);
            else
                expect_start_ends_with(install, "", too_deep_line(install.folder + "/"));
        }
}

#if defined(__linux__)
// A program in a folder too deep for its files (4,078 characters with its
// separator), started where no display can be had, the stand-in dialog
// program on the PATH: from a terminal (its standard error stream a
// pseudo-terminal) the line is the one thing said there and no dialog
// program starts, as for a fault of the command line; from a desktop
// launcher the box is shown too, with the line on the standard error
// stream when there is one, and without one (the stream closed) no log is
// written beside the program: the folder cannot hold it either. Exit code
// 1 each time.
TEST(LongInstallFolders, AFolderTooDeepIsSaidOnTheTerminalAloneAndInABoxFromALauncher)
{
    enum Start { from_terminal, from_launcher, from_launcher_without_stream };
    for (const char* program : {"quorbles", "quorbles-arcade"})
        for (const Start start : {from_terminal, from_launcher, from_launcher_without_stream}) {
            SCOPED_TRACE(std::string(program) + (start == from_terminal  ? ", from a terminal"
                                                 : start == from_launcher ? ", from a launcher"
                                                                          : ", from a launcher without a stream"));
            const LongInstall install(program, 4077);
            ASSERT_EQ(install.folder.size(), 4077u);
            const std::string line = too_deep_line(install.folder + "/");
            const std::string tools = install.temp / "tools";
            const std::string noted = install.temp / "dialog.txt";
            pseudo_terminal::make_stand_in_dialog(tools, noted);
            pseudo_terminal::Terminal terminal;
            ASSERT_FALSE(terminal.name.empty());
            const std::string log_path = install.temp / "run.log";
            const std::string error = start == from_terminal   ? "2> " + shell_quoted(terminal.name)
                                      : start == from_launcher ? "2> " + shell_quoted(log_path)
                                                               : std::string("2>&-");
            const std::string command = "cd " + shell_quoted(install.work) + " && " +
                                        pseudo_terminal::without_display(tools) +
                                        shell_quoted(install.folder + "/" + program) + " < /dev/null > /dev/null " +
                                        error;
            EXPECT_EQ(run_shell_within(command, long_folder_start_ms / 1000), 1);
            const std::string said = start == from_terminal ? terminal.written() : read_text(log_path);
            EXPECT_EQ(said, start == from_launcher_without_stream ? "" : line);
            if (start == from_terminal) {
                EXPECT_FALSE(fs::exists(noted)) << "a dialog program was started";
            } else {
                EXPECT_NE(read_text(noted).find(line.substr(0, line.size() - 1)), std::string::npos)
                    << "the box shows the line: " << read_text(noted);
            }
            EXPECT_EQ(long_folder_names(install.folder), std::vector<std::string>{install.program})
                << "nothing written beside the program";
            EXPECT_TRUE(fs::is_empty(install.work));
        }
}
#endif

#if defined(__linux__)
// A folder of 4,300 characters, deeper than the system gives a path, below
// a temporary folder of its own, with the folders program and work in it.
struct DeeperThanTheLimit {
    TempFolder temp;
    std::string base = fs::canonical(temp.path).string();
    std::string deep = make_long_folder(base + "/install", 4300);
    bool made = false;
    DeeperThanTheLimit()
    {
        const long_folder::InLongFolder in(deep);
        std::error_code error;
        made = deep.size() == 4300 && in.entered && fs::create_directory("program", error) &&
               fs::create_directory("work", error);
    }
};

// A log less the lines the sanitizers' runtime writes of its own
// ("==PID==WARNING: ..."; it cannot read the path of a program that deep
// either).
std::string without_sanitizer_notes(const std::string& log)
{
    std::string kept;
    for (size_t at = 0; at < log.size();) {
        const size_t end = std::min(log.find('\n', at), log.size() - 1) + 1;
        const std::string line = log.substr(at, end - at);
        const size_t digits = line.find_first_not_of("0123456789", 2);
        if (!(line.rfind("==", 0) == 0 && digits > 2 && digits != std::string::npos && line.compare(digits, 2, "==") == 0))
            kept += line;
        at = end;
    }
    return kept;
}

// Both programs copied into a folder deeper than the system gives a path
// (4,308 characters: the system gives no path of the program at all, and
// SDL none of its folder): the start ends with exit code 1 and the one line
// of a folder too deep for the programs' files, which names the folder by
// its whole path, before anything is written there or in the working
// folder. The programs are started by a path the system takes: from a
// working folder beside theirs by "../program/NAME", by their bare name
// through a PATH of "../program", and from a short working folder by the
// folder held open on descriptor 3 ("/proc/self/fd/3/NAME").
TEST(LongInstallFolders, BothProgramsInAFolderDeeperThanTheLimitEndTheStart)
{
    const DeeperThanTheLimit install;
    ASSERT_TRUE(install.made);
    const std::string& deep = install.deep;
    const std::string folder = deep + "/program";
    const std::string beside = deep + "/work";
    const std::string short_work = install.base + "/work";
    fs::create_directories(short_work);
    {
        const long_folder::InLongFolder in(deep);
        ASSERT_TRUE(in.entered);
        for (const char* program : {"quorbles", "quorbles-arcade"})
            fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / program, fs::path("program") / program);
    }
    const std::string log_path = install.base + "/run.log";
    enum Start { by_relative_path, by_path_variable, by_descriptor };
    for (const Start start : {by_relative_path, by_path_variable, by_descriptor})
        for (const std::string program : {"quorbles", "quorbles-arcade"}) {
            SCOPED_TRACE(program + (start == by_relative_path   ? " by ../program/"
                                    : start == by_path_variable ? " through PATH"
                                                                : " by /proc/self/fd/3/"));
            const std::string drivers = " env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
            const std::string command =
                start == by_relative_path ? long_folder::cd_into_long_folder(beside, shell_quoted) + " &&" + drivers +
                                                " ../program/" + program
                : start == by_path_variable
                    ? long_folder::cd_into_long_folder(beside, shell_quoted) + " &&" + drivers +
                          " PATH=../program:\"$PATH\" " + program
                    : long_folder::cd_into_long_folder(folder, shell_quoted) + " && exec 3< . && cd " +
                          shell_quoted(short_work) + " &&" + drivers + " /proc/self/fd/3/" + program;
            EXPECT_EQ(run_shell_within(command + " --fast > /dev/null 2> " + shell_quoted(log_path),
                                       long_folder_start_ms / 1000),
                      1);
            EXPECT_EQ(without_sanitizer_notes(read_text(log_path)), too_deep_line(folder + "/"));
            EXPECT_TRUE(fs::is_empty(short_work));
            const long_folder::InLongFolder in(deep);
            ASSERT_TRUE(in.entered);
            EXPECT_TRUE(fs::is_empty("work")) << "nothing written in the working folder";
            EXPECT_EQ(long_folder_names("program"), (std::vector<std::string>{"quorbles", "quorbles-arcade"}))
                << "nothing written beside the programs";
        }
}

// The folder of a program that the system gives no path of, as its argv[0]
// names it: the folder part of a path to it, or the folder of PATH that
// holds a bare name, each where the file there is the program, by its
// whole path however deep (4,308 characters); where the file there is
// another, or no folder of PATH holds it, as argv[0] gives it.
TEST(LongInstallFolders, TheFolderOfAProgramIsNamedWholeFromItsInvocation)
{
    const DeeperThanTheLimit install;
    ASSERT_TRUE(install.made);
    const std::string folder = install.deep + "/program/";
    const long_folder::InLongFolder in(install.deep);
    ASSERT_TRUE(in.entered);
    std::ofstream("program/game") << "the program";
    std::ofstream("program/other") << "another program";
    FileId game;
    ASSERT_EQ(file_standing("program/game", &game), FileStanding::regular_file);
    const int held = open("program", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(chdir("work"), 0);
    const char* const kept_path = std::getenv("PATH");
    const std::string path_before = kept_path ? kept_path : "";
    const struct {
        std::string invocation;
        std::string path_variable;
        std::string named;
    } cases[] = {
        {"../program/game", path_before, folder},
        {"/proc/self/fd/" + std::to_string(held) + "/game", path_before, folder},
        {"game", "/nowhere:../program:/usr/bin", folder},
        {"game", "::../program", folder},
        {"../program/other", path_before, "../program/"},
        {"game", "/nowhere", "game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invocation + " with PATH " + c.path_variable);
        setenv("PATH", c.path_variable.c_str(), 1);
        EXPECT_EQ(program_folder_named_by(c.invocation.c_str(), game), c.named);
    }
    setenv("PATH", path_before.c_str(), 1);
    close(held);
}
#endif

// A path that the command line gives for one of the player's files, too
// long for the system once the temporary name it is written through is
// added (".0123456789abcdef.tmp", 21 characters: a path of 4,075 or more),
// names no file the run could write: the start ends (exit code 1) with the
// line that says so, before anything is written, and the file is never
// taken as none. The paths are folders of two letters and a file.
TEST(LongInstallFolders, AnOptionsPathLongerThanTheSystemGivesEndsTheStart)
{
    for (size_t length : {4075u, 4085u, 4096u})
    for (const char* option : {"--scores", "--state", "--settings"}) {
        std::string longer;
        while (longer.size() + 3 < length) longer += "yy/";
        longer += std::string(length - longer.size(), 'f');
        ASSERT_EQ(longer.size(), length);
        SCOPED_TRACE(std::string(option) + " of " + std::to_string(length) + " characters");
        const LongInstall install("quorbles", 200);
        ASSERT_EQ(install.folder.size(), 200u);
        // --settings is a scripted run's.
        const std::string script = install.temp / "end.script";
        std::ofstream(script) << "3 end\n";
        const std::string scripted = std::string(option) == "--settings" ? " --script " + shell_quoted(script) : "";
        expect_start_ends_with(install, std::string(option) + " " + longer + scripted,
                               std::string("The path given to ") + option + " is too long: with the temporary " +
                                   "name its file is written through, it would be longer than 4095 characters: " +
                                   longer + "\n");
    }
}

// A working folder deeper than the system takes a path (4,300 characters)
// holding an assets folder (the smallest that loads), the programs in a
// folder of their own: the assets folder is looked for by paths relative to
// the working folder. With the pack beside the programs (which a run that
// went on would play), a run of either program with --hashes at a file of
// the assets folder is refused before anything is written (exit code 1,
// naming the folder as the system takes it, "assets"), and the file keeps
// its text. Without the pack, the search takes the assets folder, the
// log's line naming it by its whole path (the game itself finds too little
// in it to start, and ends with exit code 1).
TEST(LongInstallFolders, AnAssetsFolderInAWorkingFolderDeeperThanTheLimitIsFoundAndHeld)
{
    TempFolder temp;
    const std::string base = fs::canonical(temp.path).string();
    const std::string work = make_long_folder(base + "/work", 4300);
    ASSERT_EQ(work.size(), 4300u);
    const std::string programs = base + "/programs";
    fs::create_directories(programs);
    for (const char* program : {"quorbles", "quorbles-arcade"})
        fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / program, fs::path(programs) / program);
    std::ofstream(base + "/end.script") << "3 end\n";
    const std::string log_path = base + "/run.log";
    const auto run_from_work = [&](const std::string& program, const std::string& arguments) {
        const std::string command = long_folder::cd_into_long_folder(work, shell_quoted) +
                                    " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                    shell_quoted(programs + "/" + program) + " " + arguments + " --script " +
                                    shell_quoted(base + "/end.script") + " --fast > /dev/null 2> " +
                                    shell_quoted(log_path);
        return run_shell_within(command, long_folder_start_ms / 1000);
    };
    for (const bool pack : {true, false}) {
        if (pack) {
            fs::copy_file(arcade_support::made_up_pack(), programs + "/quorbles.assets");
        } else {
            fs::remove(programs + "/quorbles.assets");
        }
        for (const std::string program : {"quorbles", "quorbles-arcade"}) {
            SCOPED_TRACE(program + (pack ? ", the pack beside it" : ", no pack"));
            std::string layout;
            {
                const long_folder::InLongFolder in(work);
                ASSERT_TRUE(in.entered);
                ASSERT_TRUE(write_smallest_assets_folder("assets"));
                layout = read_text("assets/sound_data/layout.txt");
            }
            if (pack) {
                EXPECT_EQ(run_from_work(program, "--hashes assets/sound_data/layout.txt"), 1) << read_text(log_path);
                // Named by its whole path, though it is held by the path
                // from the working folder.
                EXPECT_NE(read_text(log_path).find("--hashes assets/sound_data/layout.txt is in the assets folder " +
                                                   work + "/assets, which the program looks for; give --hashes a "
                                                   "file of its own.\n"),
                          std::string::npos)
                    << read_text(log_path);
            } else {
                EXPECT_EQ(run_from_work(program, ""), 1) << read_text(log_path);
                const std::string log = read_text(log_path);
                EXPECT_NE(log.find("Assets: " + work + "/assets\n"), std::string::npos) << log;
                EXPECT_NE(log.find("The game does not start: a sound table is in no asset\n"), std::string::npos)
                    << log;
            }
            const long_folder::InLongFolder in(work);
            ASSERT_TRUE(in.entered);
            EXPECT_EQ(read_text("assets/sound_data/layout.txt"), layout);
            EXPECT_EQ(long_folder_names("."), std::vector<std::string>{"assets"}) << "nothing written beside it";
        }
    }
}

// Linux gives paths of up to 4,095 bytes and their closing zero.
TEST(LongInstallFolders, TheLongestPathHeldIsTheSystems)
{
#if defined(__linux__)
    EXPECT_EQ(path_size_max, 4096u);
    EXPECT_EQ(path_length_max, 4095u);
#else
    GTEST_SKIP() << "the system's limit is checked on Linux";
#endif
}

// The path of a file in the program's folder, and for a file the program
// writes the temporary name it is written through (21 characters more), is
// held up to the system's 4,095 characters and refused whole beyond them,
// with the line of a folder too deep for its files. The folder: k letters
// and its separator.
TEST(LongInstallFolders, AFilesPathAndItsTemporaryNameAreHeldUpToTheLimit)
{
    const struct {
        size_t folder;   // its characters, the separator included
        const char* name;
        bool written;
        bool held;
    } cases[] = {
        {4078, "input_prompts.bmp", false, true},   // 4,078 + 17 = 4,095
        {4079, "input_prompts.bmp", false, false},
        {4062, "controls.ini", true, true},         // 4,062 + 12 + 21 = 4,095
        {4063, "controls.ini", true, false},        // the temporary name: 4,096
        {4083, "controls.ini", false, true},        // read only: 4,095
        {4084, "controls.ini", true, false},        // the path itself: 4,096
        {1500, "quorbles.ini", true, true},
        {3500, "quorbles.scores", true, true},
    };
    for (const auto& c : cases) {
        const std::string folder = std::string(c.folder - 1, 'f') + "/";
        SCOPED_TRACE(std::to_string(c.folder) + " " + c.name);
        std::vector<char> out(path_size_max, 'x');
        const std::string fault = program_file_path(out.data(), folder.c_str(), c.name, c.written);
        if (!c.held) {
            EXPECT_EQ(fault + "\n", too_deep_line(folder));
            EXPECT_EQ(out[0], 0);
        } else {
            EXPECT_EQ(fault, "");
            EXPECT_EQ(std::string(out.data()), folder + c.name);
        }
    }
}

// The deepest folder a program takes is set by the longest name it keeps
// there: for both programs the assets pack's temporary name, 36 characters
// (15 + 21), so 4,059 characters with the separator; for a program whose
// logs are named after a stem of 40 letters, its oldest log (40 + 6 = 46),
// so 4,049. A folder longer than the system gives is refused the same way.
TEST(LongInstallFolders, TheDeepestFolderIsSetByTheLongestNameAProgramKeepsThere)
{
    const std::string long_stem(40, 's');
    const struct {
        std::string stem;
        size_t folder;   // its characters, the separator included
        bool held;
    } cases[] = {
        {"quorbles", 4059, true},        {"quorbles", 4060, false},
        {"quorbles-arcade", 4059, true}, {"quorbles-arcade", 4060, false},
        {long_stem, 4049, true},         {long_stem, 4050, false},
        {"quorbles", 4096, false},       {"quorbles", 5000, false},
        {"quorbles", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem + " in " + std::to_string(c.folder));
        const std::string folder = std::string(c.folder - 1, 'f') + "/";
        const std::string fault = program_folder_fault(folder.c_str(), c.stem.c_str());
        EXPECT_EQ(fault.empty() ? "" : fault + "\n", c.held ? "" : too_deep_line(folder));
    }
    EXPECT_EQ(program_folder_fault("", "quorbles"), "") << "no folder: the current directory";
}

// The logs' rotation in a folder of 3,500 characters moves each log along.
TEST(LongInstallFolders, TheLogsRotateInADeepFolder)
{
    TempFolder temp;
    const std::string folder = make_long_folder(temp.path / "install", 3500) + "/";
    ASSERT_EQ(folder.size(), 3501u);
    std::ofstream(folder + "quorbles.log") << "newest";
    std::ofstream(folder + "quorbles.1.log") << "older";
    rotate_log_files(folder.c_str(), "quorbles");
    EXPECT_FALSE(fs::exists(folder + "quorbles.log"));
    EXPECT_EQ(read_text(folder + "quorbles.1.log"), "newest");
    EXPECT_EQ(read_text(folder + "quorbles.2.log"), "older");
}

// A 7z set beside a program in a folder of 3,500 characters: its files are
// taken out into a folder of the build's own beside the pack, held whole,
// the pack is written there, and the temporary folder is gone.
TEST(LongInstallFolders, A7zSetIsTakenOutBesideThePackInADeepFolder)
{
    TempFolder temp;
    const std::string folder = make_long_folder(temp.path / "install", 3500);
    ASSERT_EQ(folder.size(), 3500u);
    assets_support::write_7z(folder + "/quorbles.7z", assets_support::set_members());
    char message[rom_set_message_max] = "";
    const std::string pack = folder + "/quorbles.assets";
    testing::internal::CaptureStderr();
    const bool built = build_assets_from_rom_set((folder + "/quorbles.7z").c_str(), pack.c_str(), message, sizeof message);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(built) << message;
    EXPECT_NE(log.find(" into " + pack + "\n"), std::string::npos) << log;
    EXPECT_TRUE(is_assets_pack_file(pack.c_str()));
    EXPECT_EQ(long_folder_names(folder), (std::vector<std::string>{"quorbles.7z", "quorbles.assets"}));
}

}  // namespace
