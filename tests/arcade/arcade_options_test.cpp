// The arcade program's command line: every option, the usage text with exit
// code 1, valued options standing last, the 64 dump frames, --game=.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arcade/arcade_options.h"
#include "tests/arcade/arcade_run_support.h"

using namespace arcade_support;

namespace {

struct Parsed {
    ArcadeParseResult result;
    ArcadeOptions options;
};

Parsed parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "quorbles-arcade");
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    Parsed p;
    p.result = parse_arcade_options(static_cast<int>(arguments.size()), argv.data(), &p.options);
    // The texts point into the arguments, which go now: the callers look
    // at the numbers only.
    return p;
}

std::string text(const char* value)
{
    return value ? value : "(none)";
}

TEST(ArcadeOptions, NothingGivenIsAPlainRun)
{
    Parsed p = parse({});
    ASSERT_EQ(p.result, arcade_options_ok);
    EXPECT_EQ(std::string(p.options.video_dir), ".");
    EXPECT_EQ(p.options.scripted_run, 0);
    EXPECT_EQ(p.options.video_dump_count, 0);
    EXPECT_EQ(p.options.slow_ms, 0);
    EXPECT_EQ(p.options.script_path, nullptr);
    EXPECT_EQ(p.options.eeprom, nullptr);
}

// Each option alone: its effect, and whether it makes the run scripted.
TEST(ArcadeOptions, EveryOption)
{
    TempFolder temp;
    struct Case {
        std::vector<std::string> arguments;
        const char* field;      // which value to look at
        std::string expected;
        bool scripted;
    };
    const std::string h = temp / "h.txt";
    const std::vector<Case> cases = {
        {{"--script", "s.txt"}, "script", "s.txt", true},
        {{"--fast"}, "fast", "1", false},
        {{"--hashes", h}, "hashes", "open", true},
        {{"--video-hashes", h}, "video-hashes", "open", true},
        {{"--sound-hashes", h}, "sound-hashes", "open", true},
        {{"--service"}, "service", "1", false},
        {{"--slow", "25"}, "slow", "25", false},
        {{"--slow", "0"}, "slow", "0", false},
        {{"--slow", "fast"}, "slow", "0", false},
        {{"--slow", "-3"}, "slow", "-3", false},
        {{"--no-vsync"}, "no-vsync", "1", false},
        {{"--assets", "pack.assets"}, "assets", "pack.assets", false},
        {{"--video-dir", "dumps"}, "video-dir", "dumps", false},
        {{"--video-dump", "100", "200"}, "dumps", "100 200", true},
        {{"--video-dump", "--fast"}, "dumps", "", false},   // followed by an argument: no frames
        {{"--video-dump", "18446744073709551615"}, "dumps", "18446744073709551615", true},
        {{"--game", "set.zip"}, "game", "set.zip", false},
        {{"--game=set.zip"}, "game", "set.zip", false},
        {{"--prepare"}, "prepare", "1", false},
        {{"--eeprom", "my.nv"}, "eeprom", "my.nv", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), "quorbles-arcade");
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        ArcadeOptions o;
        ASSERT_EQ(parse_arcade_options(static_cast<int>(argv.size()), argv.data(), &o), arcade_options_ok)
            << c.arguments[0];
        const std::string field = c.field;
        std::string got;
        if (field == "script") got = text(o.script_path);
        if (field == "fast") got = std::to_string(o.fast_mode);
        if (field == "hashes") got = o.hashes_file ? "open" : "closed";
        if (field == "video-hashes") got = o.video_hashes_file ? "open" : "closed";
        if (field == "sound-hashes") got = o.sound_hashes_file ? "open" : "closed";
        if (field == "service") got = std::to_string(o.service);
        if (field == "slow") got = std::to_string(o.slow_ms);
        if (field == "no-vsync") got = std::to_string(o.no_vsync);
        if (field == "assets") got = text(o.assets_path);
        if (field == "video-dir") got = text(o.video_dir);
        if (field == "game") got = text(o.game);
        if (field == "prepare") got = std::to_string(o.prepare);
        if (field == "eeprom") got = text(o.eeprom);
        if (field == "dumps")
            for (int i = 0; i < o.video_dump_count; ++i)
                got += (i ? " " : "") + std::to_string(o.video_dump_frames[i]);
        EXPECT_EQ(got, c.expected) << c.arguments[0];
        EXPECT_EQ(o.scripted_run, c.scripted ? 1 : 0) << c.arguments[0];
        close_arcade_hash_files(&o);
    }
}

TEST(ArcadeOptions, WrongCommandLinesEndInTheUsageText)
{
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--fast", "extra"},
        {"--settings", "quorbles.ini"},   // the other program's options are none here
        {"--wide", "off"},
        {"--game="},                       // an empty set
        {"--game"},                        // valued options standing last
        {"--script"},
        {"--hashes"},
        {"--video-hashes"},
        {"--sound-hashes"},
        {"--slow"},
        {"--assets"},
        {"--video-dir"},
        {"--eeprom"},
        {"--video-dump"},
        {"--no-vsync", "--eeprom"},
        {"--video-dump", "7", "--video-dump"},
        {"-"},
        {""},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c).result, arcade_options_usage) << c[0];
}

TEST(ArcadeOptions, SixtyFourDumpFramesAndNoMore)
{
    std::vector<std::string> arguments = {"--video-dump"};
    for (int i = 1; i <= 64; ++i) arguments.push_back(std::to_string(i * 10));
    Parsed p = parse(arguments);
    ASSERT_EQ(p.result, arcade_options_ok);
    ASSERT_EQ(p.options.video_dump_count, 64);
    EXPECT_EQ(p.options.video_dump_frames[0], 10u);
    EXPECT_EQ(p.options.video_dump_frames[63], 640u);
    arguments.push_back("650");   // the 65th is read as an option
    EXPECT_EQ(parse(arguments).result, arcade_options_usage);
    // Two lists of 32 fill the same 64 places.
    std::vector<std::string> two = {"--video-dump"};
    for (int i = 0; i < 32; ++i) two.push_back(std::to_string(i));
    two.push_back("--video-dump");
    for (int i = 0; i < 33; ++i) two.push_back(std::to_string(100 + i));
    EXPECT_EQ(parse(two).result, arcade_options_usage);
}

TEST(ArcadeOptions, DumpFramesStopAtTheNextOption)
{
    Parsed p = parse({"--video-dump", "5", "--fast", "--video-dump", "10", "10"});
    ASSERT_EQ(p.result, arcade_options_ok);
    EXPECT_EQ(p.options.fast_mode, 1);
    ASSERT_EQ(p.options.video_dump_count, 3);
    EXPECT_EQ(p.options.video_dump_frames[0], 5u);
    EXPECT_EQ(p.options.video_dump_frames[1], 10u);
    EXPECT_EQ(p.options.video_dump_frames[2], 10u);
}

TEST(ArcadeOptions, AHashFileThatCannotBeOpenedStopsTheReading)
{
    TempFolder temp;
    const std::string good = temp / "good.txt";
    const std::string bad = temp / "missing-folder/h.txt";
    std::vector<std::string> arguments = {"quorbles-arcade", "--hashes", good, "--sound-hashes", bad, "--bogus"};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    ArcadeOptions o;
    EXPECT_EQ(parse_arcade_options(static_cast<int>(argv.size()), argv.data(), &o), arcade_options_file_failed);
    EXPECT_NE(o.hashes_file, nullptr);
    EXPECT_EQ(o.sound_hashes_file, nullptr);
    close_arcade_hash_files(&o);
    EXPECT_EQ(o.hashes_file, nullptr);
}

// Two options that name one file (directly, through a link, or through
// another spelling of its path) are refused before any file is opened: the
// file keeps its bytes, nothing is open, and the message names both. The
// check comes before the usage of a wrong argument after them.
TEST(ArcadeOptions, TwoOptionsOnOneFileOpenNothing)
{
    TempFolder temp;
    const std::string f = temp / "F";
    std::ofstream(f, std::ios::binary) << "kept";
    fs::create_symlink(f, temp / "link");
    const std::string link = temp / "link";
    const std::string dotted = temp / "./F";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--hashes", f, "--eeprom", f}, "--eeprom " + f + " and --hashes " + f},
        {{"--sound-hashes", link, "--eeprom", dotted}, "--eeprom " + dotted + " and --sound-hashes " + link},
        {{"--hashes", f, "--video-hashes", link, "--bogus"}, "--hashes " + f + " and --video-hashes " + link},
        {{"--script", f, "--hashes", f}, "--script " + f + " and --hashes " + f},
        {{"--video-dump", "3", "--video-dir", temp.path.string(), "--eeprom", temp / "frame_3.bmp"},
         "--eeprom " + (temp / "frame_3.bmp") + " and --video-dump " + temp.path.string() + "/frame_3.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Parsed p = parse(c.arguments);
        EXPECT_EQ(p.result, arcade_options_same_file);
        EXPECT_EQ(p.options.same_file, c.message + " name one file; give each its own.");
        EXPECT_EQ(p.options.hashes_file, nullptr);
        EXPECT_EQ(p.options.video_hashes_file, nullptr);
        EXPECT_EQ(p.options.sound_hashes_file, nullptr);
        EXPECT_EQ(read_text(f), "kept");
    }
    // The program: exit code 1 with the message, the file kept.
    const std::string program = arcade_program_folder(temp);
    const ArcadeRun run = run_arcade(temp, program, "--eeprom F --hashes link");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.log, "--eeprom F and --hashes link name one file; give each its own.\n");
    EXPECT_EQ(read_text(f), "kept");
}

// The program itself: the usage line on the log and exit code 1; a hash
// file that cannot be written: its line and exit code 1, no usage.
TEST(ArcadeOptions, TheProgramEndsWithExitCodeOne)
{
    TempFolder temp;
    const std::string program = arcade_program_folder(temp);
    const std::string usage = arcade_usage_text;
    ASSERT_EQ(usage.substr(0, 33), "Usage: \"The Quorbles Arcade Game\"");
    for (const char* arguments : {"--bogus", "--game=", "--eeprom", "--fast --slow", "--fast --video-dump"}) {
        const ArcadeRun run = run_arcade(temp, program, arguments);
        EXPECT_EQ(run.code, 1) << arguments;
        EXPECT_EQ(run.log, usage + "\n") << arguments;
    }
    const ArcadeRun run = run_arcade(temp, program, "--hashes no/such/folder/h.txt --bogus");
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.log, "no/such/folder/h.txt: cannot be written\n");
}

}  // namespace
