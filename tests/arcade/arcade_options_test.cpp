// The arcade program's command line, read and checked whole before any file
// is opened: every option, the usage text and --help, the faults named
// before the usage, the 64 dump frames, --game=, and the files that no two
// options, and no option and a file of the run's own, may share; the
// program itself ends a wrong command line with exit code 1 and every file
// as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "arcade/arcade_options.h"
#include "tests/arcade/arcade_run_support.h"

using namespace arcade_support;

namespace {

const std::string usage = arcade_usage_text;

struct Parsed {
    ArcadeParseResult result;
    ArcadeOptions options;
};

// A program folder that the reading tests' files never clash with.
const char* const no_folder = "/no-such-program-folder/";

// The options' texts point into the arguments, which are kept until the
// next parse.
Parsed parse(std::vector<std::string> arguments, const char* folder = no_folder)
{
    static std::vector<std::string> kept;
    kept = arguments;
    kept.insert(kept.begin(), "quorbles-arcade");
    std::vector<char*> argv;
    for (std::string& a : kept) argv.push_back(a.data());
    argv.push_back(nullptr);
    Parsed p;
    p.result = parse_arcade_options(static_cast<int>(kept.size()), argv.data(), folder, &p.options);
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
    EXPECT_TRUE(p.options.files.empty());
}

// Each option alone: its effect, whether it makes the run scripted, and
// that the usage lists it.
TEST(ArcadeOptions, EveryOption)
{
    struct Case {
        std::vector<std::string> arguments;
        const char* field;      // which value to look at
        std::string expected;
        bool scripted;
    };
    const std::vector<Case> cases = {
        {{"--script", "s.txt"}, "script", "s.txt", true},
        {{"--fast"}, "fast", "1", false},
        {{"--hashes", "h.txt"}, "files", "0 h.txt", true},
        {{"--video-hashes", "h.txt"}, "files", "1 h.txt", true},
        {{"--sound-hashes", "h.txt"}, "files", "2 h.txt", true},
        {{"--service"}, "service", "1", false},
        {{"--slow", "25"}, "slow", "25", false},
        {{"--slow", "0"}, "slow", "0", false},
        {{"--slow", "-3"}, "slow", "-3", false},
        {{"--no-vsync"}, "no-vsync", "1", false},
        {{"--assets", "pack.assets"}, "assets", "pack.assets", false},
        {{"--video-dir", "dumps"}, "video-dir", "dumps", false},
        {{"--video-dump", "100", "200"}, "dumps", "100 200", true},
        {{"--video-dump", "18446744073709551615"}, "dumps", "18446744073709551615", true},
        {{"--game", "set.zip"}, "game", "set.zip", false},
        {{"--game=set.zip"}, "game", "set.zip", false},
        {{"--prepare"}, "prepare", "1", false},
        {{"--eeprom", "my.nv"}, "eeprom", "my.nv", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        Parsed p = parse(c.arguments);
        ASSERT_EQ(p.result, arcade_options_ok) << p.options.error;
        const ArcadeOptions& o = p.options;
        const std::string field = c.field;
        std::string got;
        if (field == "script") got = text(o.script_path);
        if (field == "fast") got = std::to_string(o.fast_mode);
        if (field == "files")
            for (const OptionFile& file : o.files) got += std::to_string(file.kind) + " " + file.path;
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
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(o.scripted_run, c.scripted ? 1 : 0);
        const std::string option = c.arguments[0].rfind("--game=", 0) == 0 ? "--game" : c.arguments[0];
        EXPECT_NE(std::string(arcade_usage_text)
                      .find("[" + option + (c.arguments.size() > 1 || option == "--game" ? " " : "]")),
                  std::string::npos);
    }
    // One line that names the program as its title does.
    EXPECT_EQ(usage.rfind("Usage: \"" + std::string(arcade_title) + "\" [", 0), 0u) << usage;
    EXPECT_EQ(usage.find('\n'), std::string::npos);
    for (const char* help : {"--help", "-h"}) EXPECT_EQ(parse({"--fast", help, "--bogus"}).result, arcade_options_help);
}

// A wrong command line names the argument at fault and why, then gives the
// usage.
TEST(ArcadeOptions, AFaultIsNamedBeforeTheUsage)
{
    const std::string frame_range = "FRAME is a whole decimal number from 1 (a run's first frame) to "
                                    "18446744073709551615.";
    const struct {
        std::vector<std::string> arguments;
        std::string fault;
    } cases[] = {
        {{"--bogus"}, "\"--bogus\" is not one of the program's options."},
        {{"--fast", "extra"}, "\"extra\" is not one of the program's options."},
        {{"--settings", "quorbles.ini"}, "\"--settings\" is not one of the program's options."},
        {{"--wide", "off"}, "\"--wide\" is not one of the program's options."},
        {{"--game="}, "\"--game=\" is not one of the program's options."},
        {{"-"}, "\"-\" is not one of the program's options."},
        {{""}, "\"\" is not one of the program's options."},
        {{"--game"}, "--game needs its ROMSET after it."},
        {{"--script"}, "--script needs its FILE after it."},
        {{"--hashes"}, "--hashes needs its FILE after it."},
        {{"--video-hashes"}, "--video-hashes needs its FILE after it."},
        {{"--sound-hashes"}, "--sound-hashes needs its FILE after it."},
        {{"--slow"}, "--slow needs its MS after it."},
        {{"--assets"}, "--assets needs its FOLDER|PACK after it."},
        {{"--video-dir"}, "--video-dir needs its DIR after it."},
        {{"--no-vsync", "--eeprom"}, "--eeprom needs its FILE after it."},
        {{"--video-dump"}, "--video-dump needs its FRAME after it."},
        {{"--video-dump", "--fast"}, "--video-dump needs its FRAME after it."},
        {{"--video-dump", "7", "--video-dump"}, "--video-dump needs its FRAME after it."},
        {{"--video-dump", "abc"}, "--video-dump \"abc\": " + frame_range},
        {{"--video-dump", "12x"}, "--video-dump \"12x\": " + frame_range},
        {{"--slow", "fast"}, "--slow \"fast\": MS is a whole decimal number from -2147483648 to 2147483647."},
        // A run's frames start at 1.
        {{"--video-dump", "0"}, "--video-dump \"0\": " + frame_range},
        {{"--video-dump", "7", "0"}, "--video-dump \"0\": " + frame_range},
        // A file, folder or ROM set is never an empty text.
        {{"--script", ""}, "--script \"\": FILE cannot be empty."},
        {{"--hashes", ""}, "--hashes \"\": FILE cannot be empty."},
        {{"--video-hashes", ""}, "--video-hashes \"\": FILE cannot be empty."},
        {{"--sound-hashes", ""}, "--sound-hashes \"\": FILE cannot be empty."},
        {{"--eeprom", ""}, "--eeprom \"\": FILE cannot be empty."},
        {{"--assets", ""}, "--assets \"\": FOLDER|PACK cannot be empty."},
        {{"--video-dump", "7", "--video-dir", ""}, "--video-dir \"\": DIR cannot be empty."},
        {{"--game", ""}, "--game \"\": ROMSET cannot be empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[0]);
        Parsed p = parse(c.arguments);
        EXPECT_EQ(p.result, arcade_options_fault);
        EXPECT_EQ(p.options.error, c.fault + "\n" + usage);
    }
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
    arguments.push_back("650");
    const std::string too_many = "--video-dump \"650\": a run dumps at most 64 frames.\n" + usage;
    EXPECT_EQ(parse(arguments).options.error, too_many);
    // Two lists of 32 fill the same 64 places.
    std::vector<std::string> two = {"--video-dump"};
    for (int i = 1; i <= 32; ++i) two.push_back(std::to_string(i));
    two.push_back("--video-dump");
    for (int i = 0; i < 33; ++i) two.push_back(std::to_string(100 + i));
    EXPECT_EQ(parse(two).options.error, "--video-dump \"132\": a run dumps at most 64 frames.\n" + usage);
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

// Two options that name one file (directly, through a link, or through
// another spelling of its path), or an option and a file the run writes of
// its own, are refused: the message names both. The check comes after the
// reading, whose fault comes first.
TEST(ArcadeOptions, TwoOptionsOnOneFileAreRefused)
{
    TempFolder temp;
    const std::string f = temp / "F";
    std::ofstream(f, std::ios::binary) << "kept";
    fs::create_symlink(f, temp / "link");
    const std::string link = temp / "link";
    const std::string dotted = temp / "./F";
    const std::string p = temp.path.string() + "/";
    fs::create_directories(p + "rom");
    assets_support::make_assets_folder_shape(p + "assets");
    // Files the run reads under other names: a hard link of the font
    // beside the program, and the file that --game's folder holds as its
    // zip archive.
    std::ofstream(p + "rom/part_00.bin", std::ios::binary) << "a ROM";
    std::ofstream(p + "font.bmp") << "a font";
    fs::create_hard_link(p + "font.bmp", temp / "hf");
    fs::create_directories(temp / "set");
    fs::create_symlink(f, temp / "set/quorbles.zip");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--hashes", f, "--eeprom", f}, "--eeprom " + f + " and --hashes " + f + " name one file; give each its own."},
        {{"--sound-hashes", link, "--eeprom", dotted},
         "--eeprom " + dotted + " and --sound-hashes " + link + " name one file; give each its own."},
        {{"--script", f, "--hashes", f}, "--script " + f + " and --hashes " + f + " name one file; give each its own."},
        {{"--game", f, "--hashes", link}, "--game " + f + " and --hashes " + link + " name one file; give each its own."},
        {{"--video-dump", "3", "--video-dir", temp.path.string(), "--eeprom", temp / "frame_3.bmp"},
         "--eeprom " + (temp / "frame_3.bmp") + " and --video-dump " + temp.path.string() +
             "/frame_3.bmp name one file; give each its own."},
        // The files the run writes of its own in the program's folder.
        {{"--eeprom", p + "controls.ini"},
         "--eeprom " + p + "controls.ini and the controls file " + p + "controls.ini name one file; give --eeprom a "
         "file of its own."},
        {{"--hashes", p + "quorbles.assets"},
         "--hashes " + p + "quorbles.assets and the assets pack " + p + "quorbles.assets name one file; give --hashes "
         "a file of its own."},
        {{"--game", p + "quorbles.assets", "--service"},
         "--game " + p + "quorbles.assets and the assets pack " + p + "quorbles.assets name one file; give --game a "
         "file of its own."},
        {{"--game", p + "quorbles.nv"},
         "--game " + p + "quorbles.nv and the EEPROM image file " + p + "quorbles.nv name one file; give --game a "
         "file of its own."},
        // The player's files, the edition's too, in a scripted run as well.
        {{"--hashes", p + "controls.ini"},
         "--hashes " + p + "controls.ini and the controls file " + p + "controls.ini name one file; give --hashes a "
         "file of its own."},
        {{"--script", f, "--video-hashes", p + "quorbles.nv"},
         "--video-hashes " + p + "quorbles.nv and the EEPROM image file " + p + "quorbles.nv name one file; give "
         "--video-hashes a file of its own."},
        {{"--sound-hashes", p + "quorbles.scores"},
         "--sound-hashes " + p + "quorbles.scores and the high-score file " + p + "quorbles.scores name one file; "
         "give --sound-hashes a file of its own."},
        {{"--eeprom", p + "quorbles.ini"},
         "--eeprom " + p + "quorbles.ini and the settings file " + p + "quorbles.ini name one file; give --eeprom a "
         "file of its own."},
        {{"--prepare", "--hashes", p + "quorbles.state"},
         "--hashes " + p + "quorbles.state and the state file " + p + "quorbles.state name one file; give --hashes "
         "a file of its own."},
        // The ROM set and assets the start reads or would look for.
        {{"--hashes", p + "quorbles.zip"},
         "--hashes " + p + "quorbles.zip and the ROM set " + p + "quorbles.zip name one file; give --hashes a file "
         "of its own."},
        {{"--video-hashes", p + "quorbles.7z"},
         "--video-hashes " + p + "quorbles.7z and the ROM set " + p + "quorbles.7z name one file; give "
         "--video-hashes a file of its own."},
        {{"--hashes", p + "rom/part_00.bin"},
         "--hashes " + p + "rom/part_00.bin is in the ROM set folder " + p + "rom, which the program looks for; "
         "give --hashes a file of its own."},
        {{"--video-dump", "2", "--video-dir", p + "assets"},
         "--video-dump " + p + "assets/frame_2.bmp is in the assets folder " + p + "assets, which the program looks "
         "for; give --video-dump a file of its own."},
        {{"--game", p + "rom", "--sound-hashes", p + "rom/h.txt"},
         "--sound-hashes " + p + "rom/h.txt is in --game " + p + "rom, which the run reads; give --sound-hashes a "
         "file of its own."},
        {{"--assets", p + "assets", "--eeprom", p + "assets/data/e.nv"},
         "--eeprom " + p + "assets/data/e.nv is in --assets " + p + "assets, which the run reads; give --eeprom a "
         "file of its own."},
        // The files of the install, by any name.
        {{"--eeprom", temp / "hf"},
         "--eeprom " + (temp / "hf") + " and the font picture " + p + "font.bmp name one file; give --eeprom a file "
         "of its own."},
        {{"--sound-hashes", p + "quorbles"},
         "--sound-hashes " + p + "quorbles and the program quorbles " + p + "quorbles name one file; give "
         "--sound-hashes a file of its own."},
        {{"--game", temp / "set", "--video-hashes", f},
         "--video-hashes " + f + " is " + (temp / "set/quorbles.zip") + " in --game " + (temp / "set") + ", which "
         "the run reads; give --video-hashes a file of its own."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Parsed parsed = parse(c.arguments, p.c_str());
        EXPECT_EQ(parsed.result, arcade_options_fault);
        EXPECT_EQ(parsed.options.error, c.message);
        EXPECT_EQ(read_text(f), "kept");
    }
    // What is no file of the run's own is free: --eeprom names the
    // player's own EEPROM image file as what it is.
    EXPECT_EQ(parse({"--eeprom", p + "quorbles.nv"}, p.c_str()).result, arcade_options_ok);
    EXPECT_EQ(parse({"--script", f, "--eeprom", p + "quorbles.nv"}, p.c_str()).result, arcade_options_ok);
    // The pack beside the program is no output, even when --assets names
    // another: the next start looks there first.
    EXPECT_EQ(parse({"--assets", "A", "--eeprom", p + "quorbles.assets"}, p.c_str()).options.error,
              "--eeprom " + p + "quorbles.assets and the assets pack " + p +
                  "quorbles.assets name one file; give --eeprom a file of its own.");
    // A reading's fault comes first.
    EXPECT_EQ(parse({"--hashes", f, "--video-hashes", link, "--bogus"}).options.error,
              "\"--bogus\" is not one of the program's options.\n" + usage);
}

// The program itself: a wrong command line ends with its message on the
// log and exit code 1, every file as it was; --help prints the usage on
// the standard output and ends with 0; a hash file that cannot be written
// ends with its line and exit code 1.
TEST(ArcadeOptions, TheProgramChecksItsWholeCommandLineFirst)
{
    TempFolder temp;
    const std::string program = arcade_program_folder(temp);
    const std::string kept = "a run's hash lines, say\n";
    const struct {
        const char* arguments;
        std::string log;
    } cases[] = {
        {"--hashes keep.txt --bogus", "\"--bogus\" is not one of the program's options.\n" + usage + "\n"},
        {"--video-hashes keep.txt --sound-hashes other.txt --fast --slow", "--slow needs its MS after it.\n" + usage + "\n"},
        {"--hashes keep.txt --video-dump 12x", "--video-dump \"12x\": FRAME is a whole decimal number from 1 (a run's "
                                               "first frame) to 18446744073709551615.\n" + usage + "\n"},
        {"--game keep.txt --hashes keep.txt",
         "--game keep.txt and --hashes keep.txt name one file; give each its own.\n"},
        {"--eeprom F --hashes link", "--eeprom F and --hashes link name one file; give each its own.\n"},
        {"--hashes keep.txt --video-dump 0", "--video-dump \"0\": FRAME is a whole decimal number from 1 (a run's "
                                             "first frame) to 18446744073709551615.\n" + usage + "\n"},
        {"--hashes keep.txt --video-dump 5 --video-dir ''", "--video-dir \"\": DIR cannot be empty.\n" + usage + "\n"},
        // The files, looked at before any is written.
        {"--hashes keep.txt --video-hashes no/such/v.txt", "no/such/v.txt cannot be written: No such file or "
                                                           "directory\n"},
        {"--hashes keep.txt --video-dump 5 --video-dir no/such", "no/such/frame_5.bmp cannot be written: No such file "
                                                                 "or directory\n"},
        {"--hashes keep.txt --script nothere.txt", "nothere.txt cannot be read: No such file or directory\n"},
        {"--hashes keep.txt --assets nope.assets", "nope.assets cannot be read: No such file or directory\n"},
    };
    ASSERT_TRUE(write_text(temp / "keep.txt", kept));
    ASSERT_TRUE(write_text(temp / "F", kept));
    fs::create_symlink("F", temp / "link");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ArcadeRun run = run_arcade(temp, program, c.arguments);
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.log, c.log);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(read_text(temp / "keep.txt"), kept);
        EXPECT_EQ(read_text(temp / "F"), kept);
        EXPECT_FALSE(fs::exists(temp / "other.txt"));
    }
    for (const char* help : {"--help", "-h", "--hashes keep.txt -h --bogus"}) {
        SCOPED_TRACE(help);
        const ArcadeRun run = run_arcade(temp, program, help);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.out, usage + "\n");
        EXPECT_EQ(run.log, "");
        EXPECT_EQ(read_text(temp / "keep.txt"), kept);
    }
    // The pack beside the program is the run's own: no hash file replaces it.
    ASSERT_TRUE(write_text(program + "/quorbles.assets", kept));
    const ArcadeRun pack = run_arcade(temp, program, "--hashes " + shell_quoted(program + "/quorbles.assets"));
    EXPECT_EQ(pack.code, 1);
    EXPECT_NE(pack.log.find("and the assets pack " + program + "/quorbles.assets name one file"), std::string::npos)
        << pack.log;
    EXPECT_EQ(read_text(program + "/quorbles.assets"), kept);

    const ArcadeRun unwritable = run_arcade(temp, program, "--hashes no/such/folder/h.txt");
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_EQ(unwritable.log, "no/such/folder/h.txt cannot be written: No such file or directory\n");
}

}  // namespace
