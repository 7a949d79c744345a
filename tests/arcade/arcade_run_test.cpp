// quorbles-arcade run headless with a script: the same hash lines on every
// run, the frame dumps, the script's end after that frame's lines and dump,
// and the EEPROM image file that a scripted run reads and writes only when
// named. The runs are of the made-up game, from power-on into the attract's
// first frames (as far as the routines built so far reach).
#include <gtest/gtest.h>

#include <sstream>

#include "runtime/assets/assets_pack.h"
#include "tests/arcade/arcade_run_support.h"
#include "tests/kit/full_folder.h"

using namespace arcade_support;

namespace {

// The file's modification time in the file system's own ticks; -1 none.
long long modified(const std::string& path)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? -1 : static_cast<long long>(time.time_since_epoch().count());
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

uint32_t u32_at(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

struct ArcadeRunTest : testing::Test {
    TempFolder temp;
    std::string program;
    std::string pack;
    void SetUp() override
    {
        pack = made_up_pack();
        ASSERT_FALSE(pack.empty());
        program = arcade_program_folder(temp);
        ASSERT_TRUE(write_text(temp / "script.txt", "# a short run\n1 press coin1\n3 end\n"));
    }
    ArcadeRun run(const std::string& arguments)
    {
        return run_arcade(temp, program, "--assets " + shell_quoted(pack) + " " + arguments);
    }
};

TEST_F(ArcadeRunTest, HashLinesAreTheSameOnEveryRun)
{
    std::string first[3];
    for (int n = 0; n < 2; ++n) {
        const ArcadeRun r =
            run("--script script.txt --fast --hashes h.txt --video-hashes v.txt --sound-hashes s.txt");
        ASSERT_EQ(r.code, 0) << r.log;
        const std::string texts[3] = {read_text(temp / "h.txt"), read_text(temp / "v.txt"), read_text(temp / "s.txt")};
        // "3 end": the end frame is 4, the last line written.
        for (const std::string& t : texts) {
            const std::vector<std::string> lines = lines_of(t);
            ASSERT_EQ(lines.size(), 4u);
            EXPECT_EQ(lines.front().substr(0, 2), "1 ");
            EXPECT_EQ(lines.back().substr(0, 2), "4 ");
        }
        EXPECT_EQ(lines_of(texts[0])[3].size(), 2 + 16u);
        EXPECT_EQ(lines_of(texts[2])[3].size(), 2 + 16 + 1 + 16u);
        for (int f = 0; f < 3; ++f) {
            if (n == 0) first[f] = texts[f];
            else EXPECT_EQ(texts[f], first[f]) << f;
        }
    }
}

TEST_F(ArcadeRunTest, DumpsAreWholeBmpFilesAndTheScriptEndsAfterItsFrame)
{
    fs::create_directories(temp / "dumps");
    const ArcadeRun r = run("--script script.txt --fast --hashes h.txt --video-dir dumps --video-dump 2 4 5 2");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(r.out, "") << "no state line for the arcade's dumps";
    EXPECT_EQ(lines_of(read_text(temp / "h.txt")).size(), 4u);
    EXPECT_FALSE(fs::exists(temp / "dumps/frame_5.bmp")) << "the run ended at frame 4";
    for (const char* name : {"dumps/frame_2.bmp", "dumps/frame_4.bmp"}) {
        const std::vector<uint8_t> bmp = read_file(temp / name);
        ASSERT_EQ(bmp.size(), 215094u) << name;
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(u32_at(bmp, 2), 215094u);
        EXPECT_EQ(u32_at(bmp, 6), 0u);
        EXPECT_EQ(u32_at(bmp, 10), 54u);
        EXPECT_EQ(u32_at(bmp, 14), 40u);
        EXPECT_EQ(u32_at(bmp, 18), 320u);
        EXPECT_EQ(u32_at(bmp, 22), 224u);
        EXPECT_EQ(bmp[26] | bmp[27] << 8, 1);
        EXPECT_EQ(bmp[28] | bmp[29] << 8, 24);
        EXPECT_EQ(u32_at(bmp, 30), 0u);
        EXPECT_EQ(u32_at(bmp, 34), 215040u);
        for (size_t at = 38; at < 54; ++at) EXPECT_EQ(bmp[at], 0) << at;
    }
    // A second run writes the same bytes.
    const std::vector<uint8_t> before = read_file(temp / "dumps/frame_4.bmp");
    ASSERT_EQ(run("--script script.txt --fast --video-dir dumps --video-dump 4").code, 0);
    EXPECT_EQ(read_file(temp / "dumps/frame_4.bmp"), before);
}

// QUORBLES_COMPOSE_TIMES names a file that gets, at the end, one line for
// each frame composed: its number as the hash lines give it and the
// compose time in microseconds. Without it no file is written. It is an
// output as an option's: one in a folder that is not there, or one that is
// a file of the program's (its font beside it, the settings file, by name
// or through a link), ends the start with exit code 1, the file as it was.
TEST_F(ArcadeRunTest, ComposeTimesForTheBenchmarks)
{
    const std::string times = temp / "compose.txt";
    ArcadeRun r = run_arcade(temp, program, "--assets " + shell_quoted(pack) + " --script script.txt --fast",
                             "SDL_VIDEODRIVER=dummy QUORBLES_COMPOSE_TIMES=" + shell_quoted(times));
    ASSERT_EQ(r.code, 0) << r.log;
    const std::vector<std::string> lines = lines_of(read_text(times));
    ASSERT_EQ(lines.size(), 4u) << "frames 1-4 as the hash lines number them, each composed under --fast";
    for (size_t k = 0; k < lines.size(); ++k) {
        std::istringstream line(lines[k]);
        unsigned long long frame = 99;
        double microseconds = -1;
        line >> frame >> microseconds;
        EXPECT_EQ(frame, k + 1) << lines[k];
        EXPECT_GT(microseconds, 0.0) << lines[k];
        EXPECT_TRUE(line.eof()) << lines[k];
    }
    fs::remove(times);
    r = run("--script script.txt --fast");
    ASSERT_EQ(r.code, 0) << r.log;
    EXPECT_FALSE(fs::exists(times));

    const std::string font = program + "/font.bmp";
    const std::string settings = program + "/quorbles.ini";
    ASSERT_TRUE(write_text(font, "the font"));
    ASSERT_TRUE(write_text(settings, "[the settings]\n"));
    fs::create_symlink(font, temp / "to_font");
    const struct {
        std::string path;
        std::string said;
    } refused[] = {
        {temp / "missing/compose.txt", (temp / "missing/compose.txt") + " cannot be written: No such file or directory"},
        {font, "QUORBLES_COMPOSE_TIMES " + font + " and the font picture " + font +
                   " name one file; give QUORBLES_COMPOSE_TIMES a file of its own."},
        {temp / "to_font", "QUORBLES_COMPOSE_TIMES " + (temp / "to_font") + " and the font picture " + font +
                               " name one file; give QUORBLES_COMPOSE_TIMES a file of its own."},
        {settings, "QUORBLES_COMPOSE_TIMES " + settings + " and the settings file " + settings +
                       " name one file; give QUORBLES_COMPOSE_TIMES a file of its own."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        r = run_arcade(temp, program, "--assets " + shell_quoted(pack) + " --script script.txt --fast",
                       "SDL_VIDEODRIVER=dummy QUORBLES_COMPOSE_TIMES=" + shell_quoted(c.path));
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.log, c.said + "\n");
        EXPECT_EQ(read_text(font), "the font");
        EXPECT_EQ(read_text(settings), "[the settings]\n");
        EXPECT_TRUE(fs::is_symlink(temp / "to_font"));
        EXPECT_FALSE(fs::exists(temp / "missing"));
    }
}

// A dump asked for that cannot be written ends the run at once with exit
// code 1, the file named on the log with the reason; when its folder is not
// there, the start ends before any file is written.
TEST_F(ArcadeRunTest, ADumpThatCannotBeWrittenEndsTheRunWithExitCode1)
{
    fs::create_directories(temp / "taken/frame_2.bmp");
    const FullFolder full(temp / "full");
    struct Case {
        const char* name;
        const char* folder;
        bool ready;
        const char* reason;
        size_t lines;   // the board's hash lines written: up to the dump's frame, or none
    } cases[] = {
        {"a missing folder", "missing", true, "No such file or directory", 0},
        {"a folder at the dump's name", "taken", true, "Is a directory", 2},
        {"a full folder", "full", full.ready, "No space left on device", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.ready) {
            std::printf("No full folder could be made here (no tmpfs mount): that case is left out.\n");
            continue;
        }
        const ArcadeRun r =
            run("--script script.txt --fast --hashes h.txt --video-dir " + std::string(c.folder) + " --video-dump 2 2 4");
        EXPECT_EQ(r.code, 1) << r.log;
        const std::string line2 = std::string(c.folder) + "/frame_2.bmp cannot be written: " + c.reason + "\n";
        const size_t at = r.log.find(line2);
        EXPECT_NE(at, std::string::npos) << r.log;
        EXPECT_EQ(r.log.find(line2, at + 1), std::string::npos) << "the run ended at the first: " << r.log;
        EXPECT_EQ(r.log.find("frame_4"), std::string::npos) << r.log;
        EXPECT_EQ(lines_of(read_text(temp / "h.txt")).size(), c.lines);
        fs::remove(temp / "h.txt");
    }
}

TEST_F(ArcadeRunTest, AScriptedRunWithoutEepromTouchesNoFile)
{
    ASSERT_TRUE(write_whole_file(program + "/quorbles.nv", std::vector<uint8_t>(128, 0x55)));
    const long long before = modified(program + "/quorbles.nv");
    const ArcadeRun r = run("--script script.txt --fast");
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.log.find("EEPROM"), std::string::npos) << r.log;
    EXPECT_EQ(modified(program + "/quorbles.nv"), before);
    EXPECT_FALSE(fs::exists(program + "/controls.ini")) << "a scripted run keeps the built-in bindings";
}

TEST_F(ArcadeRunTest, EepromInAScriptedRunIsReadAndLeftAloneWithoutWrites)
{
    // Missing: the factory's, and no file made while the game writes none.
    ArcadeRun r = run("--script script.txt --fast --eeprom my.nv");
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.log.find("EEPROM: the factory's (no my.nv)\n"), std::string::npos) << r.log;
    EXPECT_FALSE(fs::exists(temp / "my.nv"));
    // 127 and 129 bytes: refused and left as they are.
    for (size_t size : {127u, 129u}) {
        ASSERT_TRUE(write_whole_file(temp / "my.nv", std::vector<uint8_t>(size, 0x66)));
        r = run("--script script.txt --fast --eeprom my.nv");
        ASSERT_EQ(r.code, 0);
        EXPECT_NE(r.log.find("EEPROM: my.nv is not 128 bytes, the factory's taken\n"), std::string::npos) << r.log;
        EXPECT_EQ(read_file(temp / "my.nv").size(), size);
    }
    // A whole image: taken, and its file untouched by a run without writes.
    ASSERT_TRUE(write_whole_file(temp / "my.nv", std::vector<uint8_t>(128, 0x77)));
    const long long before = modified(temp / "my.nv");
    r = run("--script script.txt --fast --eeprom my.nv");
    ASSERT_EQ(r.code, 0);
    EXPECT_NE(r.log.find("EEPROM: my.nv\n"), std::string::npos) << r.log;
    EXPECT_EQ(modified(temp / "my.nv"), before);
}

// A path too long for the system once the temporary name its file is
// written through is added (4,074 characters and 21 more: 4,095 is the
// most) ends the start, the path said whole.
TEST_F(ArcadeRunTest, AnEepromPathTooLongEndsTheRunUncut)
{
    for (size_t length : {4075u, 4096u}) {
        const std::string longer(length, 'e');
        const ArcadeRun r = run("--script script.txt --fast --eeprom " + longer);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.log.find("The path given to --eeprom is too long: with the temporary name its file is written "
                             "through, it would be longer than 4095 characters: " + longer + "\n"),
                  std::string::npos)
            << r.log;
    }
}

TEST_F(ArcadeRunTest, PrepareBuildsThePackBesideTheProgramAndEnds)
{
    ArcadeRun r = run_arcade(temp, program, "--prepare --game " + shell_quoted(temp / "no-such-set"));
    EXPECT_EQ(r.code, 2) << r.log;
    EXPECT_FALSE(fs::exists(program + "/quorbles.assets"));
    fs::create_directories(temp / "set");
    ASSERT_EQ(write_made_up_rom_set(temp / "set"), nullptr);
    r = run_arcade(temp, program, "--prepare --game=" + shell_quoted(temp / "set"));
    EXPECT_EQ(r.code, 0) << r.log;
    EXPECT_TRUE(is_assets_pack_file((program + "/quorbles.assets").c_str()));
    // Then a run finds it there by itself.
    r = run_arcade(temp, program, "--script script.txt --fast --hashes h.txt");
    EXPECT_EQ(r.code, 0) << r.log;
    EXPECT_EQ(lines_of(read_text(temp / "h.txt")).size(), 4u);
}

// A 7z set: the program, which starts without libarchive, loads it to
// take the set out and builds its pack.
TEST_F(ArcadeRunTest, PrepareTakesA7zSetOut)
{
    fs::create_directories(temp / "set7z");
    assets_support::write_7z(temp / "set7z/quorbles.7z", assets_support::set_members());
    const ArcadeRun r = run_arcade(temp, program, "--prepare --game " + shell_quoted(temp / "set7z"));
    EXPECT_EQ(r.code, 0) << r.out << r.log;
    EXPECT_NE(r.out.find("progress 1 The game's assets are ready\n"), std::string::npos) << r.out;
    EXPECT_TRUE(is_assets_pack_file((program + "/quorbles.assets").c_str()));
}

}  // namespace
