// The command line of quorbles, read and checked whole without side
// effects: every option, the usage text and --help, the faults that end the
// reading (each named with its argument), the WIDE kinds, whole decimal
// numbers, the --video-dump frame list, the scripted run, the state rule,
// the files of the run with those it writes of its own, and the hash files
// as the start opens, judges, empties and closes them; and the start-up
// pieces both programs share: paths, the log's rotation and opening, and
// the lines of gamecontrollerdb.txt.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/board/board.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_guard.h"
#include "runtime/files/file_identity.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/host_command_line.h"
#include "runtime/host/host_options.h"
#include "runtime/host/host_startup_sdl.h"
#include "runtime/host/host_startup_without_sdl.h"
#include "runtime/host/named_files.h"
#include "runtime/host/option_files.h"
#include "tests/kit/assets_set_support.h"

namespace fs = std::filesystem;
using assets_support::read_text;

namespace {

// A fresh folder of a test's own, removed with everything in it.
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

// A program folder that the reading tests' files never clash with.
const char* const no_folder = "/no-such-program-folder/";

QuorblesCommandLine read(std::vector<std::string> arguments, const char* folder = no_folder)
{
    static std::vector<std::string> kept;
    kept = arguments;
    kept.insert(kept.begin(), "quorbles");
    std::vector<char*> argv;
    for (std::string& a : kept) argv.push_back(a.data());
    argv.push_back(nullptr);
    QuorblesCommandLine line;
    read_quorbles_command_line(static_cast<int>(kept.size()), argv.data(), folder, &line);
    return line;
}

// The message of a reading's fault: the fault, then the usage.
std::string fault(const std::string& sentence)
{
    return sentence + "\n" + quorbles_usage_text;
}

TEST(CommandLine, UsageAndWideTextsAreTheProgramsOwn)
{
    // One line that names the program as its title does.
    const std::string usage = quorbles_usage_text;
    EXPECT_EQ(usage.rfind("Usage: \"The Quorbles Vexton Edition\" [", 0), 0u) << usage;
    EXPECT_EQ(usage.find('\n'), std::string::npos);
    // The kinds in the order of their numbers: --wide 1 is 16:9.
    EXPECT_STREQ(wide_option_message, "WIDE is one of off, 16:9, 20:9, 16:10, auto (or 0-4).");
}

// Every option the program takes, with a value where it needs one: it is
// read without a fault, and the usage lists it.
TEST(CommandLine, TheUsageListsEveryOptionTheProgramTakes)
{
    const std::vector<std::vector<std::string>> options = {
        {"--game", "set.zip"}, {"--prepare"}, {"--assets", "pack"}, {"--script", "s"}, {"--fast"},
        {"--actions", "a"}, {"--hashes", "h"}, {"--video-hashes", "v"}, {"--sound-hashes", "s2"},
        {"--video-dump", "5"}, {"--video-dir", "d"}, {"--wide", "off"}, {"--wide-check"}, {"--arcade-start"},
        {"--stereo"}, {"--service"}, {"--scores", "sc"}, {"--state", "st"}, {"--state-save", "5"},
        {"--state-load"}, {"--lan-name", "n"}, {"--lan-hashes", "l"}, {"--settings", "se"}, {"--slow", "5"},
        {"--no-vsync"}, {"--help"}, {"-h"},
    };
    const std::string text = quorbles_usage_text;
    for (const auto& option : options) {
        SCOPED_TRACE(option[0]);
        EXPECT_EQ(read(option).error, "");
        const std::string listed = option[0] == "-h" ? "|-h]" : "[" + option[0];
        const size_t at = text.find(listed);
        ASSERT_NE(at, std::string::npos);
        EXPECT_TRUE(text[at + listed.size()] == ' ' || text[at + listed.size()] == ']' ||
                    text[at + listed.size()] == '|');
    }
}

TEST(CommandLine, NothingGivenIsAllAtRest)
{
    const QuorblesCommandLine line = read({});
    EXPECT_EQ(line.error, "");
    EXPECT_FALSE(line.help);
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
    ASSERT_EQ(line.error, "");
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
    EXPECT_EQ(read({"--game="}).error, fault("\"--game=\" is not one of the program's options."));
    EXPECT_STREQ(read({"--game=x", "--game", "y"}).game, "y");  // the last one given
}

// Each fault ends the reading with a sentence that names the argument at
// fault and why, then the usage.
TEST(CommandLine, AFaultIsNamedBeforeTheUsage)
{
    const std::string frame_range = "FRAME is a whole decimal number from 1 (a run's first frame) to "
                                    "18446744073709551615.";
    const std::string ms_range = "MS is a whole decimal number from -2147483648 to 2147483647.";
    const struct {
        std::vector<std::string> arguments;
        std::string fault;
    } cases[] = {
        {{"--nothing"}, "\"--nothing\" is not one of the program's options."},
        {{"--fast", "fast"}, "\"fast\" is not one of the program's options."},
        {{"--fast", "-fast"}, "\"-fast\" is not one of the program's options."},
        {{"--FAST"}, "\"--FAST\" is not one of the program's options."},
        {{"--fast=1"}, "\"--fast=1\" is not one of the program's options."},
        {{"--game-"}, "\"--game-\" is not one of the program's options."},
        {{""}, "\"\" is not one of the program's options."},
        {{"--"}, "\"--\" is not one of the program's options."},
        {{"--fast", "--script"}, "--script needs its FILE after it."},
        {{"--hashes"}, "--hashes needs its FILE after it."},
        {{"--video-hashes"}, "--video-hashes needs its FILE after it."},
        {{"--sound-hashes"}, "--sound-hashes needs its FILE after it."},
        {{"--lan-hashes"}, "--lan-hashes needs its FILE after it."},
        {{"--actions"}, "--actions needs its FILE after it."},
        {{"--scores"}, "--scores needs its FILE after it."},
        {{"--settings"}, "--settings needs its FILE after it."},
        {{"--state"}, "--state needs its FILE after it."},
        {{"--assets"}, "--assets needs its FOLDER|PACK after it."},
        {{"--video-dir"}, "--video-dir needs its DIR after it."},
        {{"--game"}, "--game needs its ROMSET after it."},
        {{"--lan-name"}, "--lan-name needs its NAME after it."},
        {{"--wide"}, "--wide needs its KIND after it."},
        {{"--slow"}, "--slow needs its MS after it."},
        {{"--state-save"}, "--state-save needs its FRAME after it."},
        {{"--video-dump"}, "--video-dump needs its FRAME after it."},
        {{"--video-dump", "--fast"}, "--video-dump needs its FRAME after it."},
        // Numbers that are no numbers, or not wholly, or out of range.
        {{"--video-dump", "abc"}, "--video-dump \"abc\": " + frame_range},
        {{"--video-dump", "3", "12x"}, "--video-dump \"12x\": " + frame_range},
        {{"--video-dump", "18446744073709551616"}, "--video-dump \"18446744073709551616\": " + frame_range},
        {{"--state-save", "xyz"}, "--state-save \"xyz\": " + frame_range},
        {{"--state-save", "-5"}, "--state-save \"-5\": " + frame_range},
        {{"--state-save", "0x10"}, "--state-save \"0x10\": " + frame_range},
        {{"--state-save", ""}, "--state-save \"\": " + frame_range},
        {{"--slow", "abc"}, "--slow \"abc\": " + ms_range},
        {{"--slow", "7ms"}, "--slow \"7ms\": " + ms_range},
        {{"--slow", " 40"}, "--slow \" 40\": " + ms_range},
        {{"--slow", "-"}, "--slow \"-\": " + ms_range},
        {{"--slow", "2147483648"}, "--slow \"2147483648\": " + ms_range},
        {{"--slow", "-2147483649"}, "--slow \"-2147483649\": " + ms_range},
        {{"--wide", "9"}, "--wide \"9\": WIDE is one of off, 16:9, 20:9, 16:10, auto (or 0-4)."},
        // A run's frames start at 1.
        {{"--video-dump", "0"}, "--video-dump \"0\": " + frame_range},
        {{"--video-dump", "5", "00"}, "--video-dump \"00\": " + frame_range},
        {{"--state-save", "0"}, "--state-save \"0\": " + frame_range},
        {{"--state-save", "+0"}, "--state-save \"+0\": " + frame_range},
        // A file, folder or ROM set is never an empty text.
        {{"--script", ""}, "--script \"\": FILE cannot be empty."},
        {{"--hashes", ""}, "--hashes \"\": FILE cannot be empty."},
        {{"--video-hashes", ""}, "--video-hashes \"\": FILE cannot be empty."},
        {{"--sound-hashes", ""}, "--sound-hashes \"\": FILE cannot be empty."},
        {{"--lan-hashes", ""}, "--lan-hashes \"\": FILE cannot be empty."},
        {{"--actions", ""}, "--actions \"\": FILE cannot be empty."},
        {{"--scores", ""}, "--scores \"\": FILE cannot be empty."},
        {{"--settings", ""}, "--settings \"\": FILE cannot be empty."},
        {{"--state", "", "--state-save", "5"}, "--state \"\": FILE cannot be empty."},
        {{"--assets", ""}, "--assets \"\": FOLDER|PACK cannot be empty."},
        {{"--video-dump", "5", "--video-dir", ""}, "--video-dir \"\": DIR cannot be empty."},
        {{"--game", ""}, "--game \"\": ROMSET cannot be empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
        const QuorblesCommandLine line = read(c.arguments);
        EXPECT_EQ(line.error, fault(c.fault));
        EXPECT_FALSE(line.help);
    }
    // A name is no path: an empty one is taken.
    EXPECT_EQ(read({"--lan-name", ""}).error, "");
}

// Numbers that are wholly numbers of their range read as they always did.
TEST(CommandLine, NumbersReadAsTheyAre)
{
    const struct {
        const char* text;
        int32_t ms;
    } slow[] = {{"40", 40}, {"-3", -3}, {"+12", 12}, {"0", 0}, {"007", 7},
                {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const auto& c : slow) {
        const QuorblesCommandLine line = read({"--slow", c.text});
        EXPECT_EQ(line.error, "") << c.text;
        EXPECT_EQ(line.slow_ms, c.ms) << c.text;
    }
    const struct {
        const char* text;
        uint64_t frame;
    } frames[] = {{"1", 1}, {"+5", 5}, {"120", 120}, {"18446744073709551615", 18446744073709551615ull}};
    for (const auto& c : frames) {
        QuorblesCommandLine line = read({"--state-save", c.text});
        EXPECT_EQ(line.error, "") << c.text;
        EXPECT_EQ(line.state_save_frame, c.frame) << c.text;
        line = read({"--video-dump", c.text});
        ASSERT_EQ(line.video_dump_count, 1) << c.text;
        EXPECT_EQ(line.video_dump_frames[0], c.frame) << c.text;
    }
}

// --help and -h end the reading: the usage is asked for, not a fault; a
// fault before them still is one, and an option's value is no --help.
TEST(CommandLine, HelpEndsTheReading)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--fast", "--help", "--bogus"}, {"-h", "--slow", "x"}}) {
        const QuorblesCommandLine line = read(arguments);
        EXPECT_TRUE(line.help) << arguments[0];
        EXPECT_EQ(line.error, "") << arguments[0];
    }
    const QuorblesCommandLine late = read({"--bogus", "--help"});
    EXPECT_FALSE(late.help);
    EXPECT_EQ(late.error, fault("\"--bogus\" is not one of the program's options."));
    const QuorblesCommandLine value = read({"--script", "--help"});
    EXPECT_FALSE(value.help);
    EXPECT_STREQ(value.script_path, "--help");
}

TEST(CommandLine, ReadingStopsAtTheFirstFault)
{
    const QuorblesCommandLine line = read({"--hashes", "a", "--bogus", "--hashes", "b", "--wide", "9"});
    EXPECT_EQ(line.error, fault("\"--bogus\" is not one of the program's options."));
    const QuorblesCommandLine wide = read({"--wide", "9", "--bogus"});
    EXPECT_EQ(wide.error, fault("--wide \"9\": WIDE is one of off, 16:9, 20:9, 16:10, auto (or 0-4)."));
    // A fault lists no file of the run: nothing is to be opened.
    EXPECT_TRUE(line.named_files.empty());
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
            EXPECT_EQ(line.error, "") << c.text;
            EXPECT_EQ(line.wide, c.kind) << c.text;
        } else {
            EXPECT_EQ(line.error, fault("--wide \"" + std::string(c.text) + "\": " + wide_option_message)) << c.text;
        }
    }
    // --wide 3 and --wide 16:10 are the same kind.
    EXPECT_EQ(read({"--wide", "3"}).wide, read({"--wide", "16:10"}).wide);
}

TEST(CommandLine, VideoDumpTakesFramesUntilAnOption)
{
    QuorblesCommandLine line = read({"--video-dump", "10", "20", "--fast"});
    ASSERT_EQ(line.error, "");
    ASSERT_EQ(line.video_dump_count, 2);
    EXPECT_EQ(line.video_dump_frames[0], 10u);
    EXPECT_EQ(line.video_dump_frames[1], 20u);
    EXPECT_EQ(line.fast_mode, 1);
    // Two lists add up.
    line = read({"--video-dump", "1", "--video-dump", "2"});
    EXPECT_EQ(line.video_dump_count, 2);
}

TEST(CommandLine, VideoDumpHoldsSixtyFourFrames)
{
    std::vector<std::string> arguments = {"--video-dump"};
    for (int i = 1; i <= 64; ++i) arguments.push_back(std::to_string(i));
    QuorblesCommandLine line = read(arguments);
    ASSERT_EQ(line.error, "");
    EXPECT_EQ(line.video_dump_count, 64);
    EXPECT_EQ(line.video_dump_frames[63], 64u);
    // A 65th is one too many, in one list or in two.
    arguments.push_back("65");
    EXPECT_EQ(read(arguments).error, fault("--video-dump \"65\": a run dumps at most 64 frames."));
    std::vector<std::string> two = {"--video-dump"};
    for (int i = 1; i <= 32; ++i) two.push_back(std::to_string(i));
    two.push_back("--video-dump");
    for (int i = 0; i < 33; ++i) two.push_back(std::to_string(100 + i));
    EXPECT_EQ(read(two).error, fault("--video-dump \"132\": a run dumps at most 64 frames."));
}

TEST(CommandLine, ScriptedRuns)
{
    // Scripted or not, and the option that the log names as making it so:
    // the script first, then the first of the files, then the dump frames.
    const struct {
        std::vector<std::string> arguments;
        const char* scripted_by;
    } cases[] = {
        {{"--script", "s"}, "--script"},
        {{"--hashes", "h"}, "--hashes"},
        {{"--video-hashes", "h"}, "--video-hashes"},
        {{"--sound-hashes", "h"}, "--sound-hashes"},
        {{"--actions", "a"}, "--actions"},
        {{"--video-dump", "3"}, "--video-dump"},
        {{"--lan-hashes", "l"}, nullptr},
        {{"--fast", "--settings", "s", "--state-save", "5", "--video-dir", "d"}, nullptr},
        {{"--video-dump", "3", "--lan-hashes", "l", "--sound-hashes", "h", "--script", "s"}, "--script"},
        {{"--video-dump", "3", "--lan-hashes", "l", "--sound-hashes", "h", "--hashes", "g"}, "--sound-hashes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        const QuorblesCommandLine line = read(c.arguments);
        EXPECT_EQ(command_line_is_scripted(line), c.scripted_by != nullptr);
        const char* by = scripting_option(line.script_path, line.files, line.video_dump_count);
        EXPECT_EQ(std::string(by ? by : "none"), std::string(c.scripted_by ? c.scripted_by : "none"));
    }
}

// A scripted run says so on the log where a player may see its window (no
// headless video driver), naming the option, and says nothing under the
// dummy driver or when the run is the player's.
TEST(CommandLine, AScriptedRunInAWindowSaysSoOnTheLog)
{
    const char* kept = std::getenv("SDL_VIDEODRIVER");
    const std::string kept_driver = kept ? kept : "";
    const struct {
        const char* driver;
        const char* option;
        std::string said;
    } cases[] = {
        {"x11", "--hashes", "The run is scripted by --hashes: what it means.\n"},
        {"wayland", "--video-dump", "The run is scripted by --video-dump: what it means.\n"},
        {"dummy", "--hashes", ""},
        {"offscreen", "--script", ""},
        {"x11", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + (c.option ? c.option : "none"));
        setenv("SDL_VIDEODRIVER", c.driver, 1);
        testing::internal::CaptureStderr();
        say_scripted_run(c.option, "what it means.");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    }
    if (kept)
        setenv("SDL_VIDEODRIVER", kept_driver.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

// --state-save and --state-load need a state file: a scripted run has none
// of its own, a run that is not scripted has quorbles.state.
TEST(CommandLine, AStateNeedsItsFile)
{
    const std::string message = "--state-save and --state-load need --state FILE.";
    EXPECT_EQ(read({"--hashes", "h", "--state-save", "5"}).error, message);
    EXPECT_EQ(read({"--script", "s", "--state-load"}).error, message);
    EXPECT_EQ(read({"--state-save", "5"}).error, "");
    EXPECT_EQ(read({"--state-load", "--lan-hashes", "l"}).error, "");
    EXPECT_EQ(read({"--hashes", "h", "--state", "st", "--state-load"}).error, "");
}

// The files of the run: the options' (written or read), then those of its
// own in the program's folder, written by the kind of run, and those it
// reads of its own or would look for (the files of the install, the ROM set
// beside the program, the assets folders of the search where one stands
// that the program would take: of "/p/", "/" and the working folder, by its
// whole path, only the working folder's; a folder that is merely named
// "assets", as in the program's folder, is none).
TEST(CommandLine, TheFilesOfTheRunAndThoseItWritesOfItsOwn)
{
    const std::string f = "/p/";
    const assets_support::TempFolder working;
    const assets_support::InFolder in(working.path);
    const std::string working_assets = fs::canonical(working.path).string() + "/assets";
    assets_support::make_assets_folder_shape(working_assets);
    struct Expected {
        std::string option;
        std::string path;
        bool written;
        bool own;
        GuardedReach reach = GuardedReach::file;
    };
    // The player's files: controls, settings, scores, state, EEPROM; each
    // written or not.
    auto player = [&](bool controls, bool settings, bool scores, bool state) {
        return std::vector<Expected>{{"the controls file", f + "controls.ini", controls, true},
                                     {"the settings file", f + "quorbles.ini", settings, true},
                                     {"the high-score file", f + "quorbles.scores", scores, true},
                                     {"the state file", f + "quorbles.state", state, true},
                                     {"the EEPROM image file", f + "quorbles.nv", false, true}};
    };
    const std::vector<Expected> looked_for = {
        {"the font picture", f + "font.bmp", false, true},
        {"the controls' pictures", f + "input_prompts.bmp", false, true},
        {"the controller mappings", f + "gamecontrollerdb.txt", false, true},
        {"the program quorbles", f + "quorbles", false, true},
        {"the program quorbles-arcade", f + "quorbles-arcade", false, true},
        {"the ROM set", f + "quorbles.zip", false, true},
        {"the ROM set", f + "quorbles.7z", false, true},
        {"the ROM set folder", f + "rom", false, true, GuardedReach::folder_files},
        {"the assets folder", working_assets, false, true, GuardedReach::folder_tree},
    };
    auto joined = [](std::vector<std::vector<Expected>> parts) {
        std::vector<Expected> all;
        for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const Expected pack = {"the assets pack", f + "quorbles.assets", true, true};
    // With --assets the run writes no pack, but the next start looks for it.
    const Expected pack_looked_for = {"the assets pack", f + "quorbles.assets", false, true};
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<Expected> files;
    } cases[] = {
        {"a player's run", {}, joined({{pack}, player(true, true, true, true), looked_for})},
        {"a player's run with its own files and assets; --settings is not read",
         {"--assets", "A", "--scores", "S", "--state", "T", "--settings", "I", "--game", "G", "--lan-hashes", "L"},
         joined({{{"--scores", "S", true, false},
                  {"--state", "T", true, false},
                  {"--game", "G", false, false},
                  {"--assets", "A", false, false},
                  {"--lan-hashes", "L", true, false}},
                 {pack_looked_for},
                 player(true, true, false, false),
                 looked_for})},
        {"the player's own score and state files named as what they are",
         {"--scores", f + "quorbles.scores", "--state", f + "quorbles.state"},
         joined({{{"--scores", f + "quorbles.scores", true, false}, {"--state", f + "quorbles.state", true, false}},
                 {pack},
                 {player(true, true, false, false)[0], player(true, true, false, false)[1],
                  player(true, true, false, false)[4]},
                 looked_for})},
        {"a scripted run",
         {"--script", "s", "--settings", "I", "--actions", "a", "--video-dump", "4", "--video-dir", "d"},
         joined({{{"--settings", "I", true, false},
                  {"--script", "s", false, false},
                  {"--actions", "a", false, false},
                  {"--video-dump", "d/frame_4.bmp", true, false}},
                 {pack},
                 player(false, false, false, false),
                 looked_for})},
        {"--prepare",
         {"--prepare", "--assets", "A"},
         joined({{{"--assets", "A", false, false}, pack}, player(false, false, false, false), looked_for})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QuorblesCommandLine line = read(c.arguments, f.c_str());
        ASSERT_EQ(line.error, "");
        ASSERT_EQ(line.named_files.size(), c.files.size());
        for (size_t i = 0; i < c.files.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(line.named_files[i].option, c.files[i].option);
            EXPECT_EQ(line.named_files[i].path, c.files[i].path);
            EXPECT_EQ(line.named_files[i].written, c.files[i].written);
            EXPECT_EQ(line.named_files[i].own, c.files[i].own);
            EXPECT_EQ(line.named_files[i].reach, c.files[i].reach);
        }
    }
}

// An output on the ROM set, on one of the player's files (in every run), on
// a file of the install, or on a file the run writes of its own, is refused
// as two options on one file are; and so is one in a folder that the run
// reads (--game's files, --assets' whole tree, the ROM set folder and the
// assets folders beside the program). Nothing is to be opened.
TEST(CommandLine, NoOutputNamesTheSetOrAFileOfTheRunsOwn)
{
    const std::string f = "/p/";
    const std::vector<std::string> script = {"--script", "s"};
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--game", "set.zip", "--hashes", "set.zip"},
         "--game set.zip and --hashes set.zip name one file; give each its own."},
        {{"--game=set.zip", "--lan-hashes", "./set.zip"},
         "--game set.zip and --lan-hashes ./set.zip name one file; give each its own."},
        {{"--state", f + "quorbles.scores", "--state-save", "120"},
         "--state /p/quorbles.scores and the high-score file /p/quorbles.scores name one file; give --state a file "
         "of its own."},
        {{"--lan-hashes", f + "quorbles.scores"},
         "--lan-hashes /p/quorbles.scores and the high-score file /p/quorbles.scores name one file; give "
         "--lan-hashes a file of its own."},
        {{"--scores", f + "controls.ini"},
         "--scores /p/controls.ini and the controls file /p/controls.ini name one file; give --scores a file of its "
         "own."},
        {{"--lan-hashes", f + "sub/../quorbles.ini"},
         "--lan-hashes /p/sub/../quorbles.ini and the settings file /p/quorbles.ini name one file; give --lan-hashes "
         "a file of its own."},
        {{"--scores", f + "quorbles.state"},
         "--scores /p/quorbles.state and the state file /p/quorbles.state name one file; give --scores a file of its "
         "own."},
        {{"--hashes", f + "quorbles.assets"},
         "--hashes /p/quorbles.assets and the assets pack /p/quorbles.assets name one file; give --hashes a file of "
         "its own."},
        {{"--game", f + "quorbles.assets", "--fast"},
         "--game /p/quorbles.assets and the assets pack /p/quorbles.assets name one file; give --game a file of its "
         "own."},
        // The player's files in a scripted run, which neither reads nor
        // writes them, and with --prepare.
        {with(script, {"--hashes", f + "quorbles.scores"}),
         "--hashes /p/quorbles.scores and the high-score file /p/quorbles.scores name one file; give --hashes a file "
         "of its own."},
        {with(script, {"--video-hashes", f + "quorbles.ini"}),
         "--video-hashes /p/quorbles.ini and the settings file /p/quorbles.ini name one file; give --video-hashes a "
         "file of its own."},
        {with(script, {"--sound-hashes", f + "controls.ini"}),
         "--sound-hashes /p/controls.ini and the controls file /p/controls.ini name one file; give --sound-hashes a "
         "file of its own."},
        {with(script, {"--state", f + "quorbles.nv", "--state-save", "5"}),
         "--state /p/quorbles.nv and the EEPROM image file /p/quorbles.nv name one file; give --state a file of its "
         "own."},
        {with(script, {"--scores", f + "quorbles.state"}),
         "--scores /p/quorbles.state and the state file /p/quorbles.state name one file; give --scores a file of its "
         "own."},
        {with(script, {"--settings", f + "controls.ini"}),
         "--settings /p/controls.ini and the controls file /p/controls.ini name one file; give --settings a file of "
         "its own."},
        {{"--prepare", "--hashes", f + "quorbles.state"},
         "--hashes /p/quorbles.state and the state file /p/quorbles.state name one file; give --hashes a file of its "
         "own."},
        // The ROM set beside the program.
        {{"--lan-hashes", f + "quorbles.zip"},
         "--lan-hashes /p/quorbles.zip and the ROM set /p/quorbles.zip name one file; give --lan-hashes a file of "
         "its own."},
        {with(script, {"--hashes", f + "quorbles.7z"}),
         "--hashes /p/quorbles.7z and the ROM set /p/quorbles.7z name one file; give --hashes a file of its own."},
        // The files of the install.
        {with(script, {"--hashes", f + "font.bmp"}),
         "--hashes /p/font.bmp and the font picture /p/font.bmp name one file; give --hashes a file of its own."},
        {{"--state", f + "gamecontrollerdb.txt", "--state-save", "5"},
         "--state /p/gamecontrollerdb.txt and the controller mappings /p/gamecontrollerdb.txt name one file; give "
         "--state a file of its own."},
        {{"--scores", f + "quorbles-arcade"},
         "--scores /p/quorbles-arcade and the program quorbles-arcade /p/quorbles-arcade name one file; give "
         "--scores a file of its own."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(read(c.arguments, f.c_str()).error, c.message);
    }
    // The pack beside the program, the first place a start looks, is no
    // output even when --assets names another.
    EXPECT_EQ(read({"--assets", "A", "--lan-hashes", f + "quorbles.assets"}, f.c_str()).error,
              "--lan-hashes /p/quorbles.assets and the assets pack /p/quorbles.assets name one file; give "
              "--lan-hashes a file of its own.");
    // What is no file of the run's own is free: the player's own score,
    // state and settings files named as what they are.
    EXPECT_EQ(read(with(script, {"--scores", f + "quorbles.scores", "--settings", f + "quorbles.ini", "--state",
                                 f + "quorbles.state", "--state-save", "5"}),
                   f.c_str())
                  .error,
              "");

    // Folders the run reads, and files in them.
    TempDir temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string p = temp.folder() + "program/";
    const std::string set = temp.folder() + "set";
    const std::string assets = temp.folder() + "assets";
    for (const std::string& folder : {p + "rom", set + "/sub", assets + "/data", temp.folder() + "x/assets/z"})
        fs::create_directories(folder);
    assets_support::make_assets_folder_shape(p + "assets");
    std::ofstream(set + "/quorbles.zip") << "a set";
    std::ofstream(p + "rom/part_00.bin") << "a ROM";
    std::ofstream(p + "input_prompts.bmp") << "the controls' pictures";
    // Files the run reads under other names: hard links of the set's zip
    // archive and of a picture beside the program. A loose file of a folder
    // and the file a link in the assets folder leads to are the run's once
    // it reads them (named_files.h): the command line leaves them be.
    const std::string t = temp.folder();
    std::ofstream(t + "read.txt") << "read through a link";
    std::ofstream(t + "mine.txt") << "an output's own";
    fs::create_symlink(t + "read.txt", assets + "/data/linked.txt");
    fs::create_hard_link(set + "/quorbles.zip", t + "hz");
    fs::create_hard_link(p + "rom/part_00.bin", t + "hr");
    fs::create_hard_link(p + "input_prompts.bmp", t + "hi");
    const std::vector<Case> in_folders = {
        {{"--game", set, "--hashes", t + "hz"},
         "--hashes " + t + "hz is " + set + "/quorbles.zip in --game " + set + ", which the run reads; give --hashes "
         "a file of its own."},
        {with(script, {"--settings", t + "hi"}),
         "--settings " + t + "hi and the controls' pictures " + p + "input_prompts.bmp name one file; give "
         "--settings a file of its own."},
        {with(script, {"--settings", t + "hr"}), ""},
        {{"--scores", t + "read.txt", "--assets", assets}, ""},
        {{"--game", set, "--assets", assets, "--lan-hashes", t + "mine.txt"}, ""},
        {{"--game", set, "--hashes", set + "/quorbles.zip"},
         "--hashes " + set + "/quorbles.zip is in --game " + set + ", which the run reads; give --hashes a file of its "
         "own."},
        {{"--game", set + "/", "--video-dump", "3", "--video-dir", set},
         "--video-dump " + set + "/frame_3.bmp is in --game " + set + "/, which the run reads; give --video-dump a "
         "file of its own."},
        {{"--assets", assets, "--lan-hashes", assets + "/data/layout.txt"},
         "--lan-hashes " + assets + "/data/layout.txt is in --assets " + assets + ", which the run reads; give "
         "--lan-hashes a file of its own."},
        {{"--sound-hashes", assets + "/data/new.txt", "--assets", assets},
         "--sound-hashes " + assets + "/data/new.txt is in --assets " + assets + ", which the run reads; give "
         "--sound-hashes a file of its own."},
        // The folders the program looks for, read in this run or not.
        {{"--hashes", p + "rom/part_00.bin"},
         "--hashes " + p + "rom/part_00.bin is in the ROM set folder " + p + "rom, which the program looks for; "
         "give --hashes a file of its own."},
        {{"--state", p + "rom/new.state", "--state-save", "5"},
         "--state " + p + "rom/new.state is in the ROM set folder " + p + "rom, which the program looks for; give "
         "--state a file of its own."},
        {{"--video-hashes", p + "assets/eeprom.txt"},
         "--video-hashes " + p + "assets/eeprom.txt is in the assets folder " + p + "assets, which the program "
         "looks for; give --video-hashes a file of its own."},
        // Only the set's folder itself is read, not the folders in it.
        {{"--game", set, "--hashes", set + "/sub/h.txt"}, ""},
        // An input in a folder the run reads is no clash.
        {{"--game", set, "--script", set + "/sub/s.txt"}, ""},
    };
    for (const Case& c : in_folders) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(read(c.arguments, p.c_str()).error, c.message);
    }
    // A folder merely named "assets" above the program is no assets folder:
    // the program stands in it, and its outputs beside it are free.
    const std::string in_named = temp.folder() + "x/assets/z/";
    EXPECT_EQ(read({"--hashes", in_named + "h.txt"}, in_named.c_str()).error, "");
    assets_support::make_assets_folder_shape(temp.folder() + "x/assets");
    EXPECT_EQ(read({"--hashes", in_named + "h.txt"}, in_named.c_str()).error,
              "--hashes " + in_named + "h.txt is in the assets folder " + temp.folder() + "x/assets, which the program "
              "looks for; give --hashes a file of its own.");
}

// A hash file is judged by the file its open gave: one that the run has
// read, reached by a link, is refused at the open, and so is a file with
// other names (a hard link: its lines would reach the file by each); one
// that the start reads after the open (a loose file of a set, by a link)
// is refused before it is emptied; so is an output the run writes later.
// The message names the option, its path and the file as the run read it;
// the file is as it was. An output the run has not read is emptied as
// ever.
TEST(CommandLine, AHashFileIsJudgedByTheFileItsOpenGave)
{
    TempDir temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string t = temp.folder();
    for (const char* name : {"read.bin", "later.bin", "own.txt", "twice.txt"})
        std::ofstream(t + name) << "the bytes of " << name;
    fs::create_symlink(t + "read.bin", t + "link");
    fs::create_symlink(t + "later.bin", t + "later_link");
    fs::create_hard_link(t + "twice.txt", t + "hard");
    fs::create_symlink(t + "read.bin", t + "scores");
    const auto read_now = [](const std::string& path) {
        size_t length = 0;
        std::free(read_outside_file(path.c_str(), 1 << 20, &length, nullptr));
    };
    std::string messages[5];
    bool results[5];
    {
        guard_files(true);
        read_now(t + "read.bin");
        results[0] = open_hash_files({{option_file_hashes, (t + "link").c_str()}}, &messages[0]);
        close_hash_files(1);
        results[1] = open_hash_files({{option_file_video_hashes, (t + "later_link").c_str()}}, &messages[1]);
        read_now(t + "later.bin");
        results[2] = empty_hash_files({}, &messages[2]);
        close_hash_files(1);
        const std::vector<NamedFile> later = {{.option = "--scores", .path = t + "scores", .written = true}};
        keep_run_files(later);
        results[3] = open_hash_files({{option_file_sound_hashes, (t + "own.txt").c_str()}}, &messages[3]) &&
                     empty_hash_files(later, &messages[3]);
        close_hash_files(1);
        results[4] = open_hash_files({{option_file_lan_hashes, (t + "hard").c_str()}}, &messages[4]);
        close_hash_files(1);
        guard_files(false);
    }
    EXPECT_FALSE(results[0]);
    EXPECT_EQ(messages[0], "--hashes " + t + "link is " + t + "read.bin, which the run reads; give --hashes a file of "
                           "its own.");
    EXPECT_TRUE(results[1]) << messages[1];
    EXPECT_FALSE(results[2]);
    EXPECT_EQ(messages[2], "--video-hashes " + t + "later_link is " + t + "later.bin, which the run reads; give "
                           "--video-hashes a file of its own.");
    EXPECT_FALSE(results[3]);
    EXPECT_EQ(messages[3], "--scores " + t + "scores is " + t + "read.bin, which the run reads; give --scores a file "
                           "of its own.");
    EXPECT_FALSE(results[4]);
    EXPECT_EQ(messages[4], "--lan-hashes " + t + "hard has other names (hard links), and its lines would change the "
                           "file by every one of them; give --lan-hashes a file of its own.");
    EXPECT_EQ(assets_support::read_text(t + "read.bin"), "the bytes of read.bin");
    EXPECT_EQ(assets_support::read_text(t + "later.bin"), "the bytes of later.bin");
    EXPECT_EQ(assets_support::read_text(t + "own.txt"), "the bytes of own.txt");
    EXPECT_EQ(assets_support::read_text(t + "twice.txt"), "the bytes of twice.txt");
    // Nothing read: the output is emptied once the start goes through.
    std::string message;
    ASSERT_TRUE(open_hash_files({{option_file_hashes, (t + "own.txt").c_str()}}, &message)) << message;
    EXPECT_TRUE(empty_hash_files({}, &message)) << message;
    close_hash_files(0);
    EXPECT_EQ(assets_support::read_text(t + "own.txt"), "");
}

// A hash file is judged in the folder it is found in, and that folder is
// the one the file stands in, whatever the path led to at the open: the
// output's folder swapped for a link to a ROM set folder between the open
// and the judgement sends the open to the set's file, which the guard then
// refuses, named where it stands; a link to the set's folder swapped for a
// folder of the output's own there leaves the set's file unopened, and the
// file emptied is the output's. The set's folder gains nothing and its file
// keeps its bytes.
TEST(CommandLine, AHashFileIsJudgedInTheFolderItIsFoundIn)
{
    struct Case {
        const char* name;
        bool link_first;    // d leads to rom at the open, and is made a folder of its own after
        bool opened;
        std::string message;
    };
    TempDir temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string t = temp.folder();
    const Case cases[] = {
        {"a folder swapped for a link to the set", false, false,
         "--hashes " + t + "d/part_02.bin is " + t + "rom/part_02.bin in the ROM set folder " + t + "rom; give "
         "--hashes a file of its own."},
        {"a link to the set swapped for a folder", true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* gone : {"d", "d_away", "rom"}) fs::remove_all(t + gone);
        fs::create_directories(t + "rom");
        std::ofstream(t + "rom/part_02.bin") << "a ROM file";
        fs::create_directories(t + "d_away");
        std::ofstream(t + "d_away/part_02.bin") << "somebody's";
        static std::string folder;
        folder = t + "d";
        if (c.link_first) {
            fs::create_directory_symlink("rom", folder);
            // Once: the link taken away and the folder put at its name.
            hash_file_found_step = [] {
                hash_file_found_step = nullptr;
                fs::remove(folder);
                fs::rename(folder + "_away", folder);
            };
        } else {
            fs::rename(folder + "_away", folder);
            // Once: d moved away and a link to rom put in its place.
            hash_file_found_step = [] {
                hash_file_found_step = nullptr;
                fs::rename(folder, folder + "_away");
                fs::create_directory_symlink("rom", folder);
            };
        }
        std::string message;
        bool opened = false;
        guard_files(true);
        keep_run_files({{.option = "the ROM set folder", .path = t + "rom", .own = true,
                         .reach = GuardedReach::folder_files}});
        opened = open_hash_files({{option_file_hashes, (t + "d/part_02.bin").c_str()}}, &message) &&
                 empty_hash_files({}, &message);
        close_hash_files(0);
        guard_files(false);
        hash_file_found_step = nullptr;
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(assets_support::read_text(t + "rom/part_02.bin"), "a ROM file");
        EXPECT_EQ(assets_support::names_in(t + "rom"), std::vector<std::string>{"part_02.bin"});
        const std::string own = c.link_first ? t + "d/part_02.bin" : t + "d_away/part_02.bin";
        EXPECT_EQ(assets_support::read_text(own), c.opened ? "" : "somebody's");
    }
}

// The start's steps with the hash files: the guard holding the run's files,
// the files opened, then emptied. The message of the first that fails.
std::string start_with(const QuorblesCommandLine& line, void (*after_guard)() = nullptr)
{
    guard_run_files(line.named_files);
    if (after_guard) after_guard();
    std::string message;
    if (open_hash_files(line.files, &message)) empty_hash_files(line.named_files, &message);
    return message;
}

// Whatever the descriptor's file holds, from its start.
std::string text_of_descriptor(int descriptor)
{
    std::string text;
    char buffer[256];
    off_t at = 0;
    ssize_t got;
    while ((got = pread(descriptor, buffer, sizeof buffer, at)) > 0) {
        text.append(buffer, static_cast<size_t>(got));
        at += got;
    }
    return text;
}

// The descriptors the process has open.
int open_descriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// An unnamed file that the test holds at a descriptor, as a harness passes
// one (`exec 3<>tmp; rm tmp`), named by /dev/fd/N or /proc/self/fd/N, is
// each hash output: the start takes it, empties what it held once the start
// has gone through, and the run's lines are in it, the file read through
// the test's own descriptor. It stands in no folder, and the guard judges it
// by its identity alone: one the run reads is refused, and kept as it was.
TEST(CommandLine, AnUnnamedFileThatADescriptorHoldsTakesTheLines)
{
    const struct {
        const char* option;
        std::string line;
    } outputs[] = {
        {"--hashes", "^5 [0-9a-f]{16}\n$"},
        {"--video-hashes", "^5 [0-9a-f]{16}\n$"},
        {"--sound-hashes", "^5 [0-9a-f]{16} [0-9a-f]{16}\n$"},
        {"--lan-hashes", "^9 [0-9a-f]{16}\n$"},
    };
    TempDir folder;
    ASSERT_FALSE(folder.path.empty());
    board_reset();
    for (const auto& output : outputs) {
        for (const char* spelling : {"/dev/fd/", "/proc/self/fd/"}) {
            for (const bool read_by_the_run : {false, true}) {
                SCOPED_TRACE(std::string(output.option) + " " + spelling + (read_by_the_run ? ", read by the run" : ""));
                const int held = open((folder.folder() + "unnamed").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                ASSERT_GE(held, 0);
                const std::string before = "the harness's earlier lines\n";
                ASSERT_EQ(write(held, before.data(), before.size()), static_cast<ssize_t>(before.size()));
                ASSERT_EQ(unlink((folder.folder() + "unnamed").c_str()), 0);
                const std::string path = spelling + std::to_string(held);
                const QuorblesCommandLine line = read({output.option, path}, (folder.folder() + "program/").c_str());
                ASSERT_EQ(line.error, "");
                static std::string read_path;
                read_path = "/proc/self/fd/" + std::to_string(held);
                const std::string message = start_with(line, read_by_the_run ? +[] {
                    FileId id;
                    ASSERT_EQ(file_standing(read_path, &id), FileStanding::regular_file);
                    note_read_file(read_path, id);
                } : nullptr);
                // The run's lines, once the start has gone through.
                if (message.empty()) {
                    write_hash_lines(host_options.hashes_file, host_options.video_hashes_file,
                                     host_options.sound_hashes_file, 5);
                    write_lan_hash_line(host_options.lan_hashes_file, 9);
                }
                EXPECT_EQ(close_hash_files(message.empty() ? 0 : 1), message.empty() ? 0 : 1);
                guard_files(false);
                const std::string text = text_of_descriptor(held);
                close(held);
                if (read_by_the_run) {
                    EXPECT_EQ(message, std::string(output.option) + " " + path + " is " + read_path +
                                           ", which the run reads; give " + output.option + " a file of its own.");
                    EXPECT_EQ(text, before);
                } else {
                    EXPECT_EQ(message, "");
                    EXPECT_TRUE(std::regex_match(text, std::regex(output.line))) << text;
                }
            }
        }
    }
}

// A FIFO that no reader has open makes the start wait for one ("waiting
// for a reader of PATH"); what the open that waits reaches is what it
// judges. Put at the FIFO's name in that moment: a link to a file in the
// ROM set folder, or the FIFO's folder swapped for a link to that folder,
// is the set's file, refused, and the set's file keeps its bytes; a regular file of its own is taken and emptied as
// one found there at the start would be. A reader that comes to the FIFO
// itself gets the lines.
TEST(CommandLine, WhatAFifosWaitReachesIsJudgedWhereItStands)
{
    enum Put { link_to_the_set, folder_swapped, file_of_its_own, reader };
    TempDir folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string t = folder.folder();
    const struct {
        const char* name;
        Put put;
        std::string message;
    } cases[] = {
        {"a link to a file in the ROM set folder", link_to_the_set,
         "--hashes " + t + "d/part_02.bin is " + t + "rom/part_02.bin in the ROM set folder " + t + "rom; give "
         "--hashes a file of its own."},
        // The path given now leads into the set: the set's folder is said,
        // not the option's own entry, which named another place.
        {"the FIFO's folder swapped for a link to the ROM set folder", folder_swapped,
         "--hashes " + t + "d/part_02.bin is " + t + "rom/part_02.bin in the ROM set folder " + t + "rom; give "
         "--hashes a file of its own."},
        {"a regular file of its own", file_of_its_own, ""},
        {"a reader of the FIFO", reader, ""},
    };
    board_reset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* gone : {"d", "d_away", "rom"}) fs::remove_all(t + gone);
        fs::create_directories(t + "rom");
        fs::create_directories(t + "d");
        std::ofstream(t + "rom/part_02.bin") << "a ROM file";
        ASSERT_EQ(mkfifo((t + "d/part_02.bin").c_str(), 0600), 0);
        static std::string fifo_folder;
        static Put put;
        static std::thread reading;
        static std::string read_lines;
        fifo_folder = t + "d";
        put = c.put;
        read_lines.clear();
        hash_file_wait_step = [] {
            hash_file_wait_step = nullptr;
            const std::string fifo = fifo_folder + "/part_02.bin";
            switch (put) {
            case link_to_the_set:
                fs::remove(fifo);
                fs::create_symlink("../rom/part_02.bin", fifo);
                break;
            case folder_swapped:
                fs::rename(fifo_folder, fifo_folder + "_away");
                fs::create_directory_symlink("rom", fifo_folder);
                break;
            case file_of_its_own:
                fs::remove(fifo);
                std::ofstream(fifo) << "somebody's";
                break;
            case reader:
                reading = std::thread([fifo] { read_lines = assets_support::read_text(fifo); });
                break;
            }
        };
        // The ROM set folder beside the program, which the program looks
        // for.
        const QuorblesCommandLine line = read({"--hashes", t + "d/part_02.bin"}, t.c_str());
        ASSERT_EQ(line.error, "");
        testing::internal::CaptureStderr();
        const std::string message = start_with(line);
        if (message.empty()) write_hash_lines(host_options.hashes_file, nullptr, nullptr, 5);
        close_hash_files(c.message.empty() ? 0 : 1);
        const std::string log = testing::internal::GetCapturedStderr();
        guard_files(false);
        if (reading.joinable()) reading.join();
        hash_file_wait_step = nullptr;
        EXPECT_EQ(message, c.message);
        EXPECT_NE(log.find("waiting for a reader of " + t + "d/part_02.bin\n"), std::string::npos) << log;
        EXPECT_EQ(assets_support::read_text(t + "rom/part_02.bin"), "a ROM file");
        EXPECT_EQ(assets_support::names_in(t + "rom"), std::vector<std::string>{"part_02.bin"});
        const std::regex one_line("^5 [0-9a-f]{16}\n$");
        if (c.put == file_of_its_own) {
            EXPECT_TRUE(std::regex_match(assets_support::read_text(t + "d/part_02.bin"), one_line));
        }
        if (c.put == reader) {
            EXPECT_TRUE(std::regex_match(read_lines, one_line)) << read_lines;
        }
    }
}

// A regular file that another is put in place of each time the start has
// opened it and looks for it in its folder is never written: the start
// gives up with words that say so, and the file last put there keeps its
// bytes.
TEST(CommandLine, AFileThatKeepsBeingReplacedWhileTheStartOpensItIsRefused)
{
    TempDir folder;
    ASSERT_FALSE(folder.path.empty());
    static std::string target;
    static int replaced;
    target = (folder.folder() + "h.txt");
    replaced = 0;
    std::ofstream(target) << "the first";
    hash_file_found_step = [] {
        const std::string other = target + ".other";
        std::ofstream(other) << "put in its place " << ++replaced;
        fs::rename(other, target);
    };
    std::string message;
    const bool opened = open_hash_files({{option_file_video_hashes, target.c_str()}}, &message);
    close_hash_files(1);
    hash_file_found_step = nullptr;
    EXPECT_FALSE(opened);
    EXPECT_EQ(message, target + " cannot be written: It kept being moved or replaced while the start opened it");
    EXPECT_EQ(assets_support::read_text(target), "put in its place " + std::to_string(replaced));
    EXPECT_EQ(assets_support::names_in(folder.path), std::vector<std::string>{"h.txt"});
}

// A hash file that is removed between its open and the look for it in its
// folder takes no line unseen: the start opens its name again, makes the
// file new there, and the lines are in it once the start has gone through.
TEST(CommandLine, AFileRemovedWhileTheStartOpensItIsMadeAgainAtItsName)
{
    TempDir folder;
    ASSERT_FALSE(folder.path.empty());
    static std::string target;
    target = folder.folder() + "h.txt";
    std::ofstream(target) << "the lines of an earlier run";
    hash_file_found_step = [] {
        hash_file_found_step = nullptr;
        fs::remove(target);
    };
    board_reset();
    std::string message;
    const bool opened = open_hash_files({{option_file_hashes, target.c_str()}}, &message) &&
                        empty_hash_files({}, &message);
    hash_file_found_step = nullptr;
    if (opened) write_hash_lines(host_options.hashes_file, nullptr, nullptr, 5);
    EXPECT_EQ(close_hash_files(0), 0);
    EXPECT_TRUE(opened);
    EXPECT_EQ(message, "");
    EXPECT_TRUE(std::regex_match(read_text(target), std::regex("^5 [0-9a-f]{16}\n$"))) << read_text(target);
}

// A hash file that the start made holds the folder it was made in open
// until the start goes through or the file is removed again: however the
// start ends, the process has as many descriptors open after the close as
// before the open, one file made or three.
TEST(CommandLine, AFileTheStartMadeLeavesNoDescriptorOpen)
{
    const struct {
        const char* name;
        int files;
        bool start_went_through;
    } cases[] = {
        {"one file, the start ended before it went through", 1, false},
        {"three files, the start ended before it went through", 3, false},
        {"one file, the start went through", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        ASSERT_FALSE(folder.path.empty());
        const std::string names[3] = {(folder.folder() + "h.txt"), (folder.folder() + "v.txt"), (folder.folder() + "s.txt")};
        const int32_t kinds[3] = {option_file_hashes, option_file_video_hashes, option_file_sound_hashes};
        std::vector<OptionFile> files;
        for (int i = 0; i < c.files; ++i) files.push_back({kinds[i], names[i].c_str()});
        const int before = open_descriptors();
        std::string message;
        ASSERT_TRUE(open_hash_files(files, &message)) << message;
        if (c.start_went_through) {
            ASSERT_TRUE(empty_hash_files({}, &message)) << message;
        }
        close_hash_files(c.start_went_through ? 0 : 1);
        EXPECT_EQ(open_descriptors(), before);
        // Removed again unless the start went through.
        for (int i = 0; i < c.files; ++i) EXPECT_EQ(fs::exists(names[i]), c.start_went_through) << names[i];
    }
}

// --- Pieces both start-ups share ----------------------------------------

TEST(StartupCommon, JoinPathChecksTheLength)
{
    char out[8];
    EXPECT_TRUE(join_path(out, sizeof out, "abc/", "def"));  // 7 characters and the zero
    EXPECT_STREQ(out, "abc/def");
    EXPECT_FALSE(join_path(out, sizeof out, "abc/", "defg"));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(join_path(out, sizeof out, "", ""));
}


void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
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
    // A folder path longer than the system gives touches nothing.
    rotate_log_files(std::string(4096, 'x').c_str(), "quorbles");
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

// What a player put at a log's name is never removed: a link at the
// oldest log's name stays while the logs before it rotate (the older of
// them goes); with links at all three names nothing moves and no log is
// made, rather than one made in a link's place. The files the links lead
// to are untouched either way.
TEST(StartupCommon, LogRotationRemovesNoneButTheProgramsLogs)
{
    TempDir temp;
    const std::string f = temp.folder();
    write_text(f + "elsewhere.txt", "the player's");
    write_text(f + "quorbles.log", "newest");
    write_text(f + "quorbles.1.log", "older");
    fs::create_symlink("elsewhere.txt", f + "quorbles.2.log");
    EXPECT_EQ(run_started_without_standard_error(f), 0);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(f + "quorbles.2.log")));
    EXPECT_EQ(read_text(f + "elsewhere.txt"), "the player's");
    EXPECT_EQ(read_text(f + "quorbles.1.log"), "newest");
    EXPECT_EQ(read_text(f + "quorbles.log"), "the log's line\n");

    TempDir linked;
    const std::string g = linked.folder();
    write_text(g + "elsewhere.txt", "the player's");
    for (const char* name : {"quorbles.log", "quorbles.1.log", "quorbles.2.log"})
        fs::create_symlink("elsewhere.txt", g + name);
    EXPECT_EQ(run_started_without_standard_error(g), 1);
    for (const char* name : {"quorbles.log", "quorbles.1.log", "quorbles.2.log"})
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(g + name))) << name;
    EXPECT_EQ(read_text(g + "elsewhere.txt"), "the player's");
}

// The log is a file made new at its name: a link there is never followed
// (the file it leads to, or the one it names, is left alone) and a FIFO
// never waited on, whether the rotation moved it along or could not (the
// older logs' names taken by folders that hold something: it then stays,
// and no log is made).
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

            // Where the rotation cannot move it along, what stands at the
            // name stays and the run has no log file.
            EXPECT_EQ(run_started_without_standard_error(f), rotation_blocked ? 1 : 0);
            if (rotation_blocked) {
                EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(log)));
            } else {
                EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
                EXPECT_EQ(read_text(log), "the log's line\n");
            }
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
