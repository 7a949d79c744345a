// The command line of quorbles, read without side effects: every option,
// the usage text, the WIDE kinds, options whose value is missing, the
// --video-dump frame list and the scripted run; and the start-up pieces
// both programs share: numbers, paths, the log's rotation and opening, and
// the lines of gamecontrollerdb.txt.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/host/host_command_line.h"
#include "runtime/host/host_startup_without_sdl.h"

namespace fs = std::filesystem;

namespace {

const char* const usage =
    "Usage: \"The Quorbles Vexton Edition\" [--game ROMSET] [--prepare] [--assets FOLDER|PACK] [--script FILE] "
    "[--fast] [--actions FILE] [--video-dump FRAME ... --video-dir DIR] [--wide KIND] [--wide-check] "
    "[--arcade-start] [--stereo] [--scores FILE] [--state FILE [--state-save FRAME] [--state-load]] "
    "[--lan-name NAME] [--lan-hashes FILE] [--settings FILE] [--slow MS] [--no-vsync]";

QuorblesCommandLine read(std::vector<std::string> arguments)
{
    static std::vector<std::string> kept;
    kept = arguments;
    kept.insert(kept.begin(), "quorbles");
    std::vector<char*> argv;
    for (std::string& a : kept) argv.push_back(a.data());
    argv.push_back(nullptr);
    QuorblesCommandLine line;
    read_quorbles_command_line(static_cast<int>(kept.size()), argv.data(), &line);
    return line;
}

TEST(CommandLine, UsageAndWideTextsAreTheProgramsOwn)
{
    EXPECT_STREQ(quorbles_usage_text, usage);
    EXPECT_STREQ(wide_option_message, "WIDE is one of off, 16:10, 16:9, 20:9, auto (or 0-4).");
}

TEST(CommandLine, NothingGivenIsAllAtRest)
{
    const QuorblesCommandLine line = read({});
    EXPECT_EQ(line.error, nullptr);
    EXPECT_EQ(line.wide, -1);
    EXPECT_EQ(line.video_dump_count, 0);
    EXPECT_EQ(line.video_dir, nullptr);
    EXPECT_TRUE(line.files.empty());
    EXPECT_FALSE(command_line_is_scripted(line));
}

TEST(CommandLine, EveryOptionSetsItsField)
{
    const QuorblesCommandLine line =
        read({"--script", "s.txt", "--fast", "--hashes", "h", "--video-hashes", "vh", "--sound-hashes", "sh",
              "--service", "--slow", "250", "--no-vsync", "--assets", "pack", "--video-dir", "dir", "--video-dump",
              "7", "--game", "set.zip", "--prepare", "--actions", "a.txt", "--wide", "16:10", "--wide-check",
              "--arcade-start", "--stereo", "--lan-name", "Zed", "--lan-hashes", "lh", "--scores", "sc", "--settings",
              "st.ini", "--state", "state", "--state-save", "18446744073709551615", "--state-load"});
    ASSERT_EQ(line.error, nullptr);
    EXPECT_STREQ(line.script_path, "s.txt");
    EXPECT_EQ(line.fast_mode, 1);
    EXPECT_EQ(line.service, 1);
    EXPECT_EQ(line.slow_ms, 250);
    EXPECT_EQ(line.no_vsync, 1);
    EXPECT_STREQ(line.assets_path, "pack");
    EXPECT_STREQ(line.video_dir, "dir");
    ASSERT_EQ(line.video_dump_count, 1);
    EXPECT_EQ(line.video_dump_frames[0], 7u);
    EXPECT_STREQ(line.game, "set.zip");
    EXPECT_EQ(line.prepare, 1);
    EXPECT_EQ(line.wide, 3);
    EXPECT_EQ(line.wide_check, 1);
    EXPECT_EQ(line.arcade_start, 1);
    EXPECT_EQ(line.stereo, 1);
    EXPECT_STREQ(line.lan_name, "Zed");
    EXPECT_STREQ(line.scores_path, "sc");
    EXPECT_STREQ(line.settings_path, "st.ini");
    EXPECT_STREQ(line.state_path, "state");
    EXPECT_EQ(line.state_save_frame, 18446744073709551615ull);
    EXPECT_EQ(line.state_load_requested, 1);
    // The files in the order they stood.
    ASSERT_EQ(line.files.size(), 5u);
    const int32_t kinds[5] = {option_file_hashes, option_file_video_hashes, option_file_sound_hashes,
                              option_file_actions, option_file_lan_hashes};
    const char* paths[5] = {"h", "vh", "sh", "a.txt", "lh"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(line.files[i].kind, kinds[i]) << i;
        EXPECT_STREQ(line.files[i].path, paths[i]) << i;
    }
}

TEST(CommandLine, GameEqualsFormNeedsText)
{
    EXPECT_STREQ(read({"--game=the set"}).game, "the set");
    EXPECT_STREQ(read({"--game=="}).game, "=");
    EXPECT_STREQ(read({"--game="}).error, usage);
    EXPECT_STREQ(read({"--game=x", "--game", "y"}).game, "y");  // the last one given
}

TEST(CommandLine, UnknownArgumentsGiveTheUsage)
{
    for (const char* argument : {"--nothing", "fast", "-fast", "--FAST", "--fast=1", "--game-", "", "--"}) {
        const QuorblesCommandLine line = read({"--fast", argument});
        EXPECT_STREQ(line.error, usage) << argument;
    }
}

TEST(CommandLine, OptionsWithAValueStandingLastAreNotRecognised)
{
    for (const char* option : {"--script", "--hashes", "--video-hashes", "--sound-hashes", "--slow", "--assets",
                               "--video-dir", "--video-dump", "--game", "--actions", "--wide", "--lan-name",
                               "--lan-hashes", "--scores", "--settings", "--state", "--state-save"}) {
        const QuorblesCommandLine line = read({"--fast", option});
        EXPECT_STREQ(line.error, usage) << option;
        EXPECT_TRUE(line.files.empty()) << option;
    }
}

TEST(CommandLine, ReadingStopsAtTheFirstError)
{
    // The file before the error is kept for the start-up to open; the one
    // after it never is.
    const QuorblesCommandLine line = read({"--hashes", "a", "--bogus", "--hashes", "b", "--wide", "9"});
    EXPECT_STREQ(line.error, usage);
    ASSERT_EQ(line.files.size(), 1u);
    EXPECT_STREQ(line.files[0].path, "a");
    const QuorblesCommandLine wide = read({"--wide", "9", "--bogus"});
    EXPECT_STREQ(wide.error, wide_option_message);
}

TEST(CommandLine, WideKinds)
{
    const struct {
        const char* text;
        int32_t kind;
    } cases[] = {
        {"off", 0},  {"16:9", 1}, {"20:9", 2}, {"16:10", 3}, {"auto", 4}, {"0", 0},   {"1", 1},
        {"2", 2},    {"3", 3},    {"4", 4},    {"5", -1},    {"9", -1},   {"00", -1}, {"3 ", -1},
        {"OFF", -1}, {"", -1},    {"16:1", -1}, {"-1", -1},  {"auto2", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wide_kind_of_argument(c.text), c.kind) << c.text;
        const QuorblesCommandLine line = read({"--wide", c.text});
        if (c.kind >= 0) {
            EXPECT_EQ(line.error, nullptr) << c.text;
            EXPECT_EQ(line.wide, c.kind) << c.text;
        } else {
            EXPECT_STREQ(line.error, wide_option_message) << c.text;
        }
    }
    // --wide 3 and --wide 16:10 are the same kind.
    EXPECT_EQ(read({"--wide", "3"}).wide, read({"--wide", "16:10"}).wide);
}

TEST(CommandLine, VideoDumpTakesFramesUntilAnOption)
{
    QuorblesCommandLine line = read({"--video-dump", "10", "20", "--fast"});
    ASSERT_EQ(line.error, nullptr);
    ASSERT_EQ(line.video_dump_count, 2);
    EXPECT_EQ(line.video_dump_frames[0], 10u);
    EXPECT_EQ(line.video_dump_frames[1], 20u);
    EXPECT_EQ(line.fast_mode, 1);
    // Text that is no number reads as 0; a frame list of none is refused.
    line = read({"--video-dump", "x", "12y"});
    ASSERT_EQ(line.video_dump_count, 2);
    EXPECT_EQ(line.video_dump_frames[0], 0u);
    EXPECT_EQ(line.video_dump_frames[1], 12u);
    EXPECT_STREQ(read({"--video-dump", "--fast"}).error, usage);
    // Two lists add up.
    line = read({"--video-dump", "1", "--video-dump", "2"});
    EXPECT_EQ(line.video_dump_count, 2);
}

TEST(CommandLine, VideoDumpHoldsSixtyFourFrames)
{
    std::vector<std::string> arguments = {"--video-dump"};
    for (int i = 1; i <= 64; ++i) arguments.push_back(std::to_string(i));
    QuorblesCommandLine line = read(arguments);
    ASSERT_EQ(line.error, nullptr);
    EXPECT_EQ(line.video_dump_count, 64);
    EXPECT_EQ(line.video_dump_frames[63], 64u);
    // A 65th number is taken as an option, which it is not.
    arguments.push_back("65");
    line = read(arguments);
    EXPECT_STREQ(line.error, usage);
    EXPECT_EQ(line.video_dump_count, 64);
}

TEST(CommandLine, SlowIsA32BitNumber)
{
    const struct {
        const char* text;
        int32_t ms;
    } cases[] = {{"40", 40}, {"-3", -3}, {"abc", 0}, {"7ms", 7}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(read({"--slow", c.text}).slow_ms, c.ms) << c.text;
}

TEST(CommandLine, ScriptedRuns)
{
    const struct {
        std::vector<std::string> arguments;
        bool scripted;
    } cases[] = {
        {{"--script", "s"}, true},
        {{"--hashes", "h"}, true},
        {{"--video-hashes", "h"}, true},
        {{"--sound-hashes", "h"}, true},
        {{"--actions", "a"}, true},
        {{"--video-dump", "3"}, true},
        {{"--lan-hashes", "l"}, false},
        {{"--fast", "--settings", "s", "--state-save", "5", "--video-dir", "d"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(command_line_is_scripted(read(c.arguments)), c.scripted) << c.arguments[0];
}

// --- Pieces both start-ups share ----------------------------------------

TEST(StartupCommon, TakeOptionValue)
{
    char a0[] = "p", a1[] = "--x", a2[] = "v";
    char* argv[] = {a0, a1, a2, nullptr};
    int i = 1;
    EXPECT_STREQ(take_option_value(3, argv, &i), "v");
    EXPECT_EQ(i, 2);
    EXPECT_EQ(take_option_value(3, argv, &i), nullptr);
    EXPECT_EQ(i, 2);
}

TEST(StartupCommon, DecimalNumbers)
{
    EXPECT_EQ(read_decimal_u64("18446744073709551615"), 18446744073709551615ull);
    EXPECT_EQ(read_decimal_u64("18446744073709551616"), 18446744073709551615ull);
    EXPECT_EQ(read_decimal_u64("  42 "), 42u);
    EXPECT_EQ(read_decimal_u64("+5"), 5u);
    EXPECT_EQ(read_decimal_u64("-5"), 0u);
    EXPECT_EQ(read_decimal_u64("0x10"), 0u);
    EXPECT_EQ(read_decimal_u64(""), 0u);
    EXPECT_EQ(read_decimal_i32("2147483647"), 2147483647);
    EXPECT_EQ(read_decimal_i32("-2147483648"), -2147483647 - 1);
    EXPECT_EQ(read_decimal_i32("+12"), 12);
}

TEST(StartupCommon, JoinPathChecksTheLength)
{
    char out[8];
    EXPECT_TRUE(join_path(out, sizeof out, "abc/", "def"));  // 7 characters and the zero
    EXPECT_STREQ(out, "abc/def");
    EXPECT_FALSE(join_path(out, sizeof out, "abc/", "defg"));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(join_path(out, sizeof out, "", ""));
}

struct TempDir {
    fs::path path;
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "quorbles-options-XXXXXX").string();
        std::vector<char> text(pattern.begin(), pattern.end());
        text.push_back(0);
        if (mkdtemp(text.data())) path = text.data();
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    std::string folder() const { return path.string() + "/"; }
};

void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(StartupCommon, LogRotationKeepsTheTwoPreviousLogs)
{
    TempDir temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string f = temp.folder();
    write_text(f + "quorbles.log", "newest");
    write_text(f + "quorbles.1.log", "older");
    write_text(f + "quorbles.2.log", "oldest");
    rotate_log_files(f.c_str(), "quorbles");
    EXPECT_FALSE(fs::exists(f + "quorbles.log"));
    EXPECT_EQ(read_text(f + "quorbles.1.log"), "newest");
    EXPECT_EQ(read_text(f + "quorbles.2.log"), "older");
    // The first run: nothing there, nothing made.
    TempDir empty;
    rotate_log_files(empty.folder().c_str(), "quorbles");
    EXPECT_TRUE(fs::is_empty(empty.path));
    // One log only: it moves to .1.
    write_text(empty.folder() + "quorbles.log", "one");
    rotate_log_files(empty.folder().c_str(), "quorbles");
    EXPECT_EQ(read_text(empty.folder() + "quorbles.1.log"), "one");
    EXPECT_FALSE(fs::exists(empty.folder() + "quorbles.2.log"));
    // A folder path too long for the buffers touches nothing.
    rotate_log_files(std::string(2000, 'x').c_str(), "quorbles");
}

// A program started without a standard error stream opens its log in a
// child with descriptor 2 closed, writes a line and ends: its exit code.
int run_started_without_standard_error(const std::string& folder)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);  // a FIFO opened for writing would wait for a reader
        close(STDERR_FILENO);
        const bool opened = start_log_file(folder.c_str(), "quorbles");
        std::fprintf(stderr, "the log's line\n");
        _exit(opened ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The log is a file made new at its name: a link there is never followed
// (the file it leads to, or the one it names, is left alone) and a FIFO
// never waited on, whether the rotation moved it along or could not (the
// older logs' names taken by folders that hold something).
TEST(StartupCommon, TheLogIsMadeNewNeverOpenedThroughALink)
{
    enum Kind { link, dangling_link, fifo };
    for (const Kind kind : {link, dangling_link, fifo}) {
        for (const bool rotation_blocked : {false, true}) {
            SCOPED_TRACE(std::to_string(kind) + (rotation_blocked ? ", the rotation blocked" : ""));
            TempDir temp;
            const std::string f = temp.folder();
            write_text(f + "victim.txt", "kept");
            if (rotation_blocked) {
                fs::create_directories(f + "quorbles.1.log/old");
                fs::create_directories(f + "quorbles.2.log/old");
            }
            const std::string log = f + "quorbles.log";
            if (kind == link) fs::create_symlink(f + "victim.txt", log);
            if (kind == dangling_link) fs::create_symlink(f + "made.txt", log);
            if (kind == fifo) {
                ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);
            }

            EXPECT_EQ(run_started_without_standard_error(f), 0);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
            EXPECT_EQ(read_text(log), "the log's line\n");
            EXPECT_EQ(read_text(f + "victim.txt"), "kept");
            EXPECT_FALSE(fs::exists(f + "made.txt"));
            // Moved along as it was when the rotation could.
            if (!rotation_blocked) {
                EXPECT_EQ(fs::symlink_status(f + "quorbles.1.log").type(),
                          kind == fifo ? fs::file_type::fifo : fs::file_type::symlink);
            }
        }
    }
}

TEST(StartupCommon, StandardErrorOfATestHasADescriptor)
{
    EXPECT_TRUE(standard_error_has_descriptor());
}

TEST(StartupCommon, MappingLinesForThePlatform)
{
    const struct {
        const char* line;
        bool taken;
    } cases[] = {
        {"030000,Pad,a:b0,platform:Linux,", true},
        {"030000,Pad,a:b0,platform:Windows,", false},
        {"030000,Pad,a:b0,platform:Linux", false},   // no "," after the name
        {"030000,Pad,a:b0,platform:Linux2,", false},
        {"030000,Pad,a:b0,", true},                  // no platform: always
    };
    for (const auto& c : cases) EXPECT_EQ(mapping_line_is_taken(c.line, "Linux"), c.taken) << c.line;
}

TEST(StartupCommon, GameControllerDbLinesAreAppended)
{
    TempDir temp;
    const std::string path = temp.folder() + "gamecontrollerdb.txt";
    std::string text = "built-in\n";
    EXPECT_EQ(append_controller_mappings(path.c_str(), "Linux", &text), -1);
    EXPECT_EQ(text, "built-in\n");
    write_text(path, "# a comment\r\n\r\n"
                     "0300a,One,a:b0,platform:Linux,\r\n"
                     "0300b,Two,a:b0,platform:Windows,\n"
                     "0300c,Three,a:b1,\n"
                     "0300d,Four,a:b0,platform:Windows\n"
                     "0300e,Five,a:b0,platform:Linux,\r\r\n");
    EXPECT_EQ(append_controller_mappings(path.c_str(), "Linux", &text), 3);
    EXPECT_EQ(text, "built-in\n0300a,One,a:b0,platform:Linux,\n0300c,Three,a:b1,\n0300e,Five,a:b0,platform:Linux,\n");
    // A line longer than 2047 characters comes in pieces, each a line; a
    // zero byte ends what is taken of its piece.
    std::string longer = "0300f," + std::string(3000, 'x') + "\n";
    longer += std::string("ab\0cd\n", 6);
    write_text(path, longer);
    std::string pieces;
    EXPECT_EQ(append_controller_mappings(path.c_str(), "Linux", &pieces), 3);
    EXPECT_EQ(pieces.size(), 2047u + 1 + (3006 - 2047) + 1 + 3);  // "ab" and its line feed last
}

}  // namespace
