// The built quorbles, run headless (SDL's dummy video and audio drivers)
// from a copy in a program folder of its own, with the made-up game's pack
// beside it: two scripted runs give the same hash lines,
// one line a frame, and end at the script's end with exit code 0; a
// scripted run neither reads nor creates controls.ini or quorbles.ini;
// --video-dump writes its pictures and prints their state lines; a state
// saved at one frame and loaded by another run gives the same later lines;
// the start-up's failures end the run with their messages and exit codes
// (where no display can be had, both programs say so; a command line typed
// in a terminal starts no dialog); and --settings in a run without a
// script is said to be unused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/host/host_command_line.h"
#include "tests/edition/made_up_pause_script.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/full_folder.h"
#include "tests/kit/high_scores_image.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/pseudo_terminal.h"
#include "tests/kit/sanitizer_build.h"
#include "tests/kit/unprivileged_run.h"

using namespace assets_support;

namespace {

const std::string quorbles_usage = quorbles_usage_text;

// Far more than any run of these tests takes, even under the sanitizers: a
// run that is not refused as it should be, and so runs on, ends the test
// with its log instead of hanging it.
constexpr int start_run_seconds = under_sanitizers ? 180 : 90;

// The program folder with the pack, shared by the tests of this program
// (the pack takes a moment to build).
struct Program {
    TempFolder temp;
    std::string folder;
    bool ready = false;
};

Program* program;

class StartupTest : public ::testing::Test {
public:
    static void SetUpTestSuite()
    {
        program = new Program;
        program->folder = make_program_folder(program->temp, true);
        for (const char* name : {"input_prompts.bmp"})
            if (fs::exists(fs::path(QUORBLES_BINARY_DIR) / name))
                fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / name, fs::path(program->folder) / name,
                              fs::copy_options::overwrite_existing);
        // The made-up game's pack, which runs from power-on into the
        // attract (the assets tests build packs by --prepare).
        program->ready = !place_made_up_pack(program->folder + "/quorbles.assets");
    }
    static void TearDownTestSuite()
    {
        delete program;
        program = nullptr;
    }

protected:
    TempFolder temp;  // this test's own files
    void SetUp() override
    {
        if (!program->ready) FAIL() << "the made-up game's pack could not be written";
    }
    std::string pack() const { return program->folder + "/quorbles.assets"; }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = temp / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Runs one of the programs in the shared folder ("quorbles" or
    // "quorbles-arcade") with SDL's dummy video driver, under the time limit.
    // Once a run of the test has not ended, the test's later runs are not
    // started (each would wait as long): they give run_hung at once.
    ProgramRun run_named(const std::string& name, const std::string& arguments)
    {
        if (a_run_hung) return {run_hung, "", "(not run: an earlier run of the test had not ended)\n"};
        const ProgramRun result = run_in_test_folder(temp, program->folder + "/" + name, arguments,
                                                     "SDL_VIDEODRIVER=dummy", start_run_seconds);
        a_run_hung = result.code == run_hung;
        return result;
    }
    ProgramRun run(const std::string& arguments) { return run_named("quorbles", arguments); }
    bool a_run_hung = false;
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The frame number at the start of a hash line.
unsigned long long frame_of(const std::string& line)
{
    return std::stoull(line.substr(0, line.find(' ')));
}

TEST_F(StartupTest, TwoHeadlessRunsGiveTheSameLinesAndEndAtTheScriptsEnd)
{
    const std::string script = write("run.script", "# the boot and the attract's first frames\n"
                                                   "1 hold right1\n"
                                                   "+1 release right1\n"
                                                   "3 end\n");
    std::string outputs[2][3];
    for (int n = 0; n < 2; ++n) {
        const std::string tag = std::to_string(n);
        const ProgramRun result =
            run("--fast --wide off --script " + shell_quoted(script) + " --hashes " +
                shell_quoted(temp / ("h" + tag)) + " --video-hashes " + shell_quoted(temp / ("v" + tag)) +
                " --sound-hashes " + shell_quoted(temp / ("s" + tag)) + " --assets " + shell_quoted(pack()));
        ASSERT_EQ(result.code, 0) << result.log;
        outputs[n][0] = read_text(temp / ("h" + tag));
        outputs[n][1] = read_text(temp / ("v" + tag));
        outputs[n][2] = read_text(temp / ("s" + tag));
    }
    for (int kind = 0; kind < 3; ++kind) {
        EXPECT_EQ(outputs[0][kind], outputs[1][kind]) << kind;
        // One line a frame, the frames one after another, up to the end
        // line's frame and the one after it (the script ends after it).
        const std::vector<std::string> lines = lines_of(outputs[0][kind]);
        ASSERT_GE(lines.size(), 3u) << kind;
        for (size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(frame_of(lines[i]), frame_of(lines[i - 1]) + 1) << kind;
        EXPECT_EQ(frame_of(lines.back()), 4u) << kind;
    }
}

// The state road of the program itself. A state is taken only at the game's
// main-loop wait point: in frame 1 the reset still waits for its first fast
// interrupt, so a save asked for there ends the run with its message and
// nothing written. From frame 2 on the main loop runs: a state saved in
// frame 3 and loaded by a second run gives the unbroken run's line after it.
TEST_F(StartupTest, StateRoadSavesAndLoadsOnlyAtTheMainLoop)
{
    const std::string script = write("run.script", "3 end\n");
    const std::string state = temp / "game.state";
    const std::string common = "--fast --wide off --script " + shell_quoted(script) + " --state " + shell_quoted(state) +
                               " --assets " + shell_quoted(pack());
    const ProgramRun early = run(common + " --state-save 1");
    EXPECT_EQ(early.code, 1);
    EXPECT_NE(early.log.find("State: not saved in " + state +
                             " at frame 1: the game is where no state can be taken or put back\n"
                             "--state-save: the state cannot be saved at that frame.\n"),
              std::string::npos)
        << early.log;
    EXPECT_FALSE(std::filesystem::exists(state));

    const ProgramRun saving = run(common + " --state-save 3 --hashes " + shell_quoted(temp / "saving") + " --sound-hashes " +
                                  shell_quoted(temp / "saving_sound"));
    ASSERT_EQ(saving.code, 0) << saving.log;
    EXPECT_NE(saving.log.find("State: saved in " + state + " at frame 3\n"), std::string::npos) << saving.log;
    const ProgramRun loading = run(common + " --state-load --hashes " + shell_quoted(temp / "loading") + " --sound-hashes " +
                                   shell_quoted(temp / "loading_sound"));
    ASSERT_EQ(loading.code, 0) << loading.log;
    EXPECT_NE(loading.log.find("State: loaded from " + state + " at frame 2: the game at its frame 3\n"),
              std::string::npos)
        << loading.log;
    const std::vector<std::string> unbroken = lines_of(read_text(temp / "saving"));
    const std::vector<std::string> loaded = lines_of(read_text(temp / "loading"));
    ASSERT_EQ(unbroken.size(), 4u);
    ASSERT_EQ(loaded.size(), 3u) << "frames 1, 2, then the state's 4";
    EXPECT_EQ(loaded[0], unbroken[0]);
    EXPECT_EQ(loaded[1], unbroken[1]);
    EXPECT_EQ(loaded[2], unbroken[3]);
    const std::vector<std::string> unbroken_sound = lines_of(read_text(temp / "saving_sound"));
    const std::vector<std::string> loaded_sound = lines_of(read_text(temp / "loading_sound"));
    ASSERT_EQ(unbroken_sound.size(), 4u);
    ASSERT_EQ(loaded_sound.size(), 3u);
    EXPECT_EQ(loaded_sound[0], unbroken_sound[0]);
    EXPECT_EQ(loaded_sound[1], unbroken_sound[1]);
    EXPECT_EQ(loaded_sound[2], unbroken_sound[3]);
}

TEST_F(StartupTest, ScriptedRunNeitherReadsNorCreatesTheUsersFiles)
{
    const std::string script = write("end.script", "3 end\n");
    const std::string controls = program->folder + "/controls.ini";
    const std::string settings = program->folder + "/quorbles.ini";
    // Without the files: none is made, in the program's folder or here.
    ProgramRun result = run("--script " + shell_quoted(script) + " --fast --assets " + shell_quoted(pack()));
    ASSERT_EQ(result.code, 0) << result.log;
    EXPECT_FALSE(fs::exists(controls));
    EXPECT_FALSE(fs::exists(settings));
    EXPECT_FALSE(fs::exists(temp / "controls.ini"));
    EXPECT_FALSE(fs::exists(temp / "quorbles.ini"));
    // With the files: a window of scale 5 in quorbles.ini is not taken (the
    // default scale 3 is), and neither file is changed.
    const std::string settings_text = "window_scale=5\n";
    const std::string controls_text = "[player1]\nup=Q\n";
    std::ofstream(settings, std::ios::binary) << settings_text;
    std::ofstream(controls, std::ios::binary) << controls_text;
    result = run("--hashes " + shell_quoted(temp / "h") + " --script " + shell_quoted(script) + " --fast --assets " +
                 shell_quoted(pack()));
    EXPECT_EQ(result.code, 0) << result.log;
    EXPECT_NE(result.log.find("Window: 960x672,"), std::string::npos) << result.log;
    EXPECT_EQ(read_text(settings), settings_text);
    EXPECT_EQ(read_text(controls), controls_text);
    // --settings in a scripted run is read: scale 2.
    const std::string own = write("own.ini", "window_scale=2\n");
    result = run("--settings " + shell_quoted(own) + " --script " + shell_quoted(script) + " --fast --assets " +
                 shell_quoted(pack()));
    EXPECT_EQ(result.code, 0) << result.log;
    EXPECT_NE(result.log.find("Window: 640x448,"), std::string::npos) << result.log;
    fs::remove(settings);
    fs::remove(controls);
}

// --scores names the high-score file in a scripted run too (which has none
// of its own): a missing one leaves the game's table, a valid one is taken
// into RAM at the first main-loop frame (frame 2), so the board's hash
// lines part there; a run that enters no score writes nothing.
// The controls' pictures (input_prompts.bmp beside the program) that cannot
// be read are said with why, and the run goes on without them.
TEST_F(StartupTest, APromptPictureThatCannotBeReadIsSaidWithWhy)
{
    const std::string script = write("end.script", "3 end\n");
    const fs::path picture = fs::path(program->folder) / "input_prompts.bmp";
    // The shared folder's picture, put back however the test ends.
    struct KeptPicture {
        fs::path picture, kept;
        bool there;
        ~KeptPicture()
        {
            std::error_code ignored;
            fs::remove_all(picture, ignored);
            if (there) fs::rename(kept, picture, ignored);
        }
    } keep{picture, temp.path / "kept.bmp", fs::exists(picture)};
    if (keep.there) fs::rename(picture, keep.kept);
    const struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;   // null: SDL's words for a picture it does not take
    } cases[] = {
        {"missing", [] {}, "No such file or directory"},
        {"a folder", [&] { fs::create_directories(picture); }, "It is not a regular file"},
        {"no picture", [&] { std::ofstream(picture, std::ios::binary) << "no picture"; }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const ProgramRun result = run("--script " + shell_quoted(script) + " --fast --assets " + shell_quoted(pack()));
        fs::remove_all(picture);
        EXPECT_EQ(result.code, 0) << result.log;
        const std::string head = picture.string() + " cannot be read: ";
        const std::string tail = "; CONTROLS shows the names alone\n";
        const size_t at = result.log.find(head);
        ASSERT_NE(at, std::string::npos) << result.log;
        const size_t end = result.log.find(tail, at);
        ASSERT_NE(end, std::string::npos) << result.log;
        const std::string reason = result.log.substr(at + head.size(), end - at - head.size());
        if (c.reason) {
            EXPECT_EQ(reason, c.reason);
        } else {
            EXPECT_FALSE(reason.empty());
        }
    }
}

TEST_F(StartupTest, ScoresFileIsReadAfterTheStart)
{
    const std::string script = write("end.script", "3 end\n");
    const std::string common = "--script " + shell_quoted(script) + " --fast --assets " + shell_quoted(pack());
    ProgramRun result = run(common);
    ASSERT_EQ(result.code, 0) << result.log;
    EXPECT_EQ(result.log.find("High scores:"), std::string::npos) << result.log;

    const std::string scores = temp / "own.scores";
    result = run(common + " --scores " + shell_quoted(scores) + " --hashes " + shell_quoted(temp / "own"));
    ASSERT_EQ(result.code, 0) << result.log;
    EXPECT_NE(result.log.find("High scores: the game's own (no " + scores + ")\n"), std::string::npos) << result.log;
    EXPECT_FALSE(fs::exists(scores));

    std::vector<uint8_t> table;
    for (int i = 0; i < 10; ++i)
        table.insert(table.end(), {'A', 'B', static_cast<uint8_t>('0' + i), static_cast<uint8_t>(0x90 - 0x10 * i), 0x00,
                                   static_cast<uint8_t>(i % 4), 0, 0});
    const std::vector<uint8_t> image = high_scores_file_image(table);
    std::ofstream(scores, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
    result = run(common + " --scores " + shell_quoted(scores) + " --hashes " + shell_quoted(temp / "kept"));
    ASSERT_EQ(result.code, 0) << result.log;
    EXPECT_NE(result.log.find("High scores: " + scores + "\n"), std::string::npos) << result.log;
    EXPECT_EQ(read_file(scores), image);
    const std::vector<std::string> own = lines_of(read_text(temp / "own"));
    const std::vector<std::string> kept = lines_of(read_text(temp / "kept"));
    ASSERT_EQ(own.size(), 4u);
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0], own[0]);
    for (size_t i = 1; i < 4; ++i) EXPECT_NE(kept[i], own[i]) << i;
}

TEST_F(StartupTest, VideoDumpWritesPicturesWithTheirStateLines)
{
    const std::string script = write("dump.script", "3 end\n");
    const std::string dir = temp / "dumps";
    fs::create_directories(dir);
    const ProgramRun result = run("--video-dump 2 4 --video-dir " + shell_quoted(dir) + " --script " +
                                  shell_quoted(script) + " --fast --wide off --assets " + shell_quoted(pack()));
    ASSERT_EQ(result.code, 0) << result.log;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_EQ(lines[0].rfind("frame_2: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("frame_4: ", 0), 0u) << lines[1];
    EXPECT_GT(lines[0].size(), std::string("frame_2: ").size());
    for (const char* name : {"frame_2.bmp", "frame_4.bmp"}) {
        const std::vector<uint8_t> bmp = read_file(dir + "/" + name);
        // A 24-bit BMP of 320 x 224: 54 bytes of header and 960-byte rows.
        ASSERT_EQ(bmp.size(), 54u + 960u * 224u) << name;
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// Requested outputs that cannot be written end the run with exit code 1 and
// the file's name with the reason: a dump in a folder that is full or where
// a folder has the dump's name, and hash lines in a full folder (found when
// the lines are flushed at the run's end).
TEST_F(StartupTest, OutputsThatCannotBeWrittenEndTheRunWithExitCode1)
{
    const std::string script = write("dump.script", "3 end\n");
    const std::string run_script = " --script " + shell_quoted(script) + " --fast --wide off --assets " + shell_quoted(pack());
    fs::create_directories(temp / "taken/frame_2.bmp");
    const FullFolder full(temp / "full");
    const struct {
        const char* name;
        std::string arguments;
        std::string file;
        bool ready;
        const char* reason;
    } cases[] = {
        {"a dump where a folder has its name", "--video-dump 2 --video-dir " + shell_quoted(temp / "taken"),
         temp / "taken/frame_2.bmp", true, "Is a directory"},
        {"a dump into a full folder", "--video-dump 2 --video-dir " + shell_quoted(temp / "full"),
         temp / "full/frame_2.bmp", full.ready, "No space left on device"},
        {"hash lines into a full folder", "--hashes " + shell_quoted(temp / "full/h.txt"), temp / "full/h.txt",
         full.ready, "No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.ready) {
            std::printf("No full folder could be made here (no tmpfs mount): that case is left out.\n");
            continue;
        }
        const ProgramRun result = run(c.arguments + run_script);
        EXPECT_EQ(result.code, 1) << result.log;
        EXPECT_NE(result.log.find(c.file + " cannot be written: " + c.reason + "\n"), std::string::npos) << result.log;
        EXPECT_EQ(result.out.find("frame_2: "), std::string::npos) << "no state line for a dump not written";
    }
}

// Two options that name one file, directly, through a link, a hard link or
// another spelling of its path, end the start with exit code 1 and a
// message naming both, the file untouched (each write would have replaced
// the other's data); outputs to a device are no clash.
TEST_F(StartupTest, TwoOptionsOnOneFileEndTheStart)
{
    const std::string kept = "a high-score table, say\n";
    write("F", kept);
    fs::create_directories(temp / "sub");
    fs::create_directories(temp / "dumps");
    fs::create_symlink("F", temp / "link");
    fs::create_hard_link(temp / "F", temp / "hard");
    write("dumps/frame_5.bmp", kept);
    const struct {
        std::string arguments;
        std::string first;
        std::string second;
    } cases[] = {
        {"--scores F --settings F", "--scores F", "--settings F"},
        {"--scores F --state F", "--scores F", "--state F"},
        {"--settings F --state link", "--settings F", "--state link"},
        {"--state-load --state hard --scores F", "--scores F", "--state hard"},
        {"--scores ./F --hashes F", "--scores ./F", "--hashes F"},
        {"--video-hashes F --settings sub/../F", "--settings sub/../F", "--video-hashes F"},
        {"--sound-hashes F --lan-hashes " + (temp / "F"), "--sound-hashes F", "--lan-hashes " + (temp / "F")},
        {"--hashes h.txt --hashes link --video-hashes F", "--hashes link", "--video-hashes F"},
        {"--video-dump 5 --video-dir dumps --scores dumps/frame_5.bmp", "--scores dumps/frame_5.bmp",
         "--video-dump dumps/frame_5.bmp"},
        {"--assets F --hashes F", "--assets F", "--hashes F"},
        {"--actions link --sound-hashes F", "--actions link", "--sound-hashes F"},
    };
    // A short scripted run, should the start go on.
    const std::string script = write("end.script", "3 end\n");
    const std::string run_script = "--fast --script end.script --assets " + shell_quoted(pack()) + " ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = run(run_script + c.arguments);
        EXPECT_EQ(result.code, 1) << result.log;
        EXPECT_NE(result.log.find(c.first + " and " + c.second + " name one file; give each its own.\n"),
                  std::string::npos)
            << result.log;
        EXPECT_EQ(read_text(temp / "F"), kept);
        EXPECT_EQ(read_text(temp / "dumps/frame_5.bmp"), kept);
        EXPECT_TRUE(fs::is_symlink(temp / "link"));
    }
    const ProgramRun devices = run(run_script + "--hashes /dev/null --video-hashes /dev/null --sound-hashes /dev/null");
    EXPECT_EQ(devices.code, 0) << devices.log;
}

TEST_F(StartupTest, ControllerMappingsBesideTheProgramAndInTheEnvironment)
{
    const std::string script = write("end.script", "2 end\n");
    const std::string db = program->folder + "/gamecontrollerdb.txt";
    std::ofstream(db, std::ios::binary) << "# mappings\n"
                                           "03000000aaaa0000bbbb000000000000,Test Pad,a:b0,b:b1,platform:Linux,\n"
                                           "03000000aaaa0000cccc000000000000,Other Pad,a:b0,b:b1,platform:Windows,\n"
                                           "03000000aaaa0000dddd000000000000,Any Pad,a:b0,b:b1,\n";
    const std::string command = "cd " + shell_quoted(temp.path.string()) +
                                " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_GAMECONTROLLERCONFIG="
                                "'03000000aaaa0000eeee000000000000,Env Pad,a:b0,' " +
                                shell_quoted(program->folder + "/quorbles") + " --fast --script " +
                                shell_quoted(script) + " --assets " + shell_quoted(pack()) + " 2> " +
                                shell_quoted(temp / "log");
    EXPECT_EQ(run_shell(command), 0);
    const std::string log = read_text(temp / "log");
    fs::remove(db);
    EXPECT_NE(log.find("Game controllers: the environment's SDL_GAMECONTROLLERCONFIG too\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Game controllers: " + db + ", 2 mappings for Linux\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" mappings\n"), std::string::npos) << log;
}

TEST_F(StartupTest, WithoutAConsoleTheLogGoesBesideTheProgramAndRotates)
{
    // The standard error stream closed: the log is quorbles.log in the
    // program's folder, and the one before becomes quorbles.1.log. A run
    // that goes on where it should end fails with the log it left.
    const std::string log = program->folder + "/quorbles.log";
    auto run_without_console = [&](const std::string& command) {
        if (a_run_hung) return run_hung;
        const int code = run_shell_within(command, start_run_seconds);
        a_run_hung = code == run_hung;
        if (a_run_hung) ADD_FAILURE() << "The run had not ended: " << command << "\n" << read_text(log);
        return code;
    };
    const std::string command = "cd " + shell_quoted(temp.path.string()) +
                                " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                shell_quoted(program->folder + "/quorbles") + " --nothing 2>&-";
    EXPECT_EQ(run_without_console(command), 1);
    const std::string nothing = "\"--nothing\" is not one of the program's options.\n" + quorbles_usage + "\n";
    EXPECT_EQ(read_text(log), nothing);
    EXPECT_EQ(run_without_console(command + " --wide 7"), 1);  // the same again: --nothing comes first
    std::ofstream(log, std::ios::binary | std::ios::app) << "marked";
    EXPECT_EQ(run_without_console("cd " + shell_quoted(temp.path.string()) + " && SDL_VIDEODRIVER=dummy " +
                                  shell_quoted(program->folder + "/quorbles") + " --wide 7 2>&-"),
              1);
    EXPECT_EQ(read_text(program->folder + "/quorbles.log"),
              "--wide \"7\": WIDE is one of off, 16:9, 20:9, 16:10, auto (or 0-4).\n" + quorbles_usage + "\n");
    EXPECT_NE(read_text(program->folder + "/quorbles.1.log").find("marked"), std::string::npos);
    EXPECT_EQ(read_text(program->folder + "/quorbles.2.log"), nothing);
    // The log is a file the run writes of its own: no output replaces it.
    EXPECT_EQ(run_without_console("cd " + shell_quoted(temp.path.string()) + " && SDL_VIDEODRIVER=dummy " +
                                  shell_quoted(program->folder + "/quorbles") + " --hashes " + shell_quoted(log) +
                                  " 2>&-"),
              1);
    EXPECT_EQ(read_text(log),
              "--hashes " + log + " and the log " + log + " name one file; give --hashes a file of its own.\n");
    for (const char* name : {"quorbles.log", "quorbles.1.log", "quorbles.2.log"}) fs::remove(program->folder + "/" + name);
}

TEST_F(StartupTest, FailuresEndTheRunWithTheirMessages)
{
    const std::string usage = quorbles_usage + "\n";
    const std::string nowhere = shell_quoted(temp / "no/such/folder/file");
    const std::string bad_actions = write("bad.actions", "5 jump 1\n");
    const std::string bad_script = write("bad.script", "10 wiggle\n");
    const std::string script = write("end.script", "3 end\n");
    const std::string assets = " --assets " + shell_quoted(pack());
    const struct {
        std::string arguments;
        std::string message;
    } cases[] = {
        {"--nothing", "\"--nothing\" is not one of the program's options.\n" + usage},
        {"--fast --script", "--script needs its FILE after it.\n" + usage},
        {"--video-dump --fast", "--video-dump needs its FRAME after it.\n" + usage},
        {"--fast --video-dump", "--video-dump needs its FRAME after it.\n" + usage},
        {"--game=", "\"--game=\" is not one of the program's options.\n" + usage},
        {"--wide 5", "--wide \"5\": WIDE is one of off, 16:9, 20:9, 16:10, auto (or 0-4).\n" + usage},
        {"--hashes " + nowhere, (temp / "no/such/folder/file") + " cannot be written: No such file or directory\n"},
        {"--video-hashes " + nowhere,
         (temp / "no/such/folder/file") + " cannot be written: No such file or directory\n"},
        {"--sound-hashes " + nowhere,
         (temp / "no/such/folder/file") + " cannot be written: No such file or directory\n"},
        {"--lan-hashes " + nowhere,
         (temp / "no/such/folder/file") + " cannot be written: No such file or directory\n"},
        {"--actions " + nowhere, (temp / "no/such/folder/file") + " cannot be read: No such file or directory\n"},
        {"--actions " + shell_quoted(bad_actions),
         bad_actions + ":1: An action is not one of up, down, left, right, accept, back, start, pause, dump.\n"},
        {"--script " + shell_quoted(script) + " --state-save 5" + assets,
         "--state-save and --state-load need --state FILE.\n"},
        {"--script " + shell_quoted(script) + " --state-load" + assets,
         "--state-save and --state-load need --state FILE.\n"},
        {"--script " + shell_quoted(script) + " --assets " + nowhere,
         (temp / "no/such/folder/file") + " cannot be read: No such file or directory\n"},
        {"--fast --script " + shell_quoted(bad_script) + assets, bad_script},
    };
    for (const auto& c : cases) {
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.code, 1) << c.arguments << "\n" << result.log;
        EXPECT_NE(result.log.find(c.message), std::string::npos) << c.arguments << "\n" << result.log;
    }
    // The command line is checked whole before a file is opened: its fault
    // is the one reported.
    const ProgramRun first = run("--hashes " + nowhere + " --nothing");
    EXPECT_EQ(first.code, 1);
    EXPECT_EQ(first.log, "\"--nothing\" is not one of the program's options.\n" + usage) << first.log;
}

// A wrong command line loses nothing: it ends with its fault named and exit
// code 1 before any file is opened or truncated; an input that cannot be
// read, an output that cannot be opened and a start that ends before the
// run leave the outputs named before them as they were. No output of either
// program, in any run, replaces the player's files in the program's folder
// (both programs' files: they share the folder), the ROM set beside the
// program (quorbles.zip, quorbles.7z, the folder rom), the assets folder
// beside it, or a file in the folder that --game or --assets names: the
// start ends with exit code 1, naming the output and the file or folder,
// and the file is as it was. --help prints the usage on the standard
// output with exit code 0.
TEST_F(StartupTest, AWrongCommandLineLosesNothing)
{
    const std::string kept = "a run's hash lines, say\n";
    write("keep.txt", kept);
    write("bad.script", "10 wiggle\n");
    write("end.script", "3 end\n");
    fs::create_symlink("loop.txt", temp / "loop.txt");
    const std::string frame_range = "FRAME is a whole decimal number from 1 (a run's first frame) to "
                                    "18446744073709551615.";
    const std::string usage = "\n" + quorbles_usage + "\n";
    const std::string no_such = " No such file or directory\n";
    const struct {
        std::string arguments;
        std::string log;
        bool whole;   // the log is this; else it holds it
    } cases[] = {
        {"--hashes keep.txt --bogus", "\"--bogus\" is not one of the program's options." + usage, true},
        {"--lan-hashes keep.txt --sound-hashes other.txt --wide 7",
         "--wide \"7\": WIDE is one of off, 16:9, 20:9, 16:10, auto (or 0-4)." + usage, true},
        {"--hashes keep.txt --video-dump abc", "--video-dump \"abc\": " + frame_range + usage, true},
        {"--video-hashes keep.txt --video-dump 12x", "--video-dump \"12x\": " + frame_range + usage, true},
        {"--hashes keep.txt --state keep.state --state-save xyz", "--state-save \"xyz\": " + frame_range + usage, true},
        {"--hashes keep.txt --slow abc",
         "--slow \"abc\": MS is a whole decimal number from -2147483648 to 2147483647." + usage, true},
        {"--hashes keep.txt --actions", "--actions needs its FILE after it." + usage, true},
        // Frames start at 1; a path is never empty.
        {"--hashes keep.txt --video-dump 0", "--video-dump \"0\": " + frame_range + usage, true},
        {"--hashes keep.txt --state s.state --state-save 0", "--state-save \"0\": " + frame_range + usage, true},
        {"--hashes keep.txt --state '' --state-save 5", "--state \"\": FILE cannot be empty." + usage, true},
        {"--hashes keep.txt --video-dump 5 --video-dir ''", "--video-dir \"\": DIR cannot be empty." + usage, true},
        {"--sound-hashes keep.txt --hashes ''", "--hashes \"\": FILE cannot be empty." + usage, true},
        // The files, looked at before any is written.
        {"--hashes keep.txt --video-hashes nodir/v.txt", "nodir/v.txt cannot be written:" + no_such, true},
        {"--lan-hashes keep.txt --video-dump 5 --video-dir nodir", "nodir/frame_5.bmp cannot be written:" + no_such,
         true},
        {"--hashes keep.txt --script nothere.txt", "nothere.txt cannot be read:" + no_such, true},
        {"--hashes keep.txt --script loop.txt", "loop.txt cannot be read: Too many levels of symbolic links\n", true},
        {"--hashes keep.txt --script end.script --state nothere.state --state-load",
         "nothere.state cannot be read:" + no_such, true},
        {"--hashes keep.txt --fast --assets nope.assets --script bad.script", "nope.assets cannot be read:" + no_such,
         true},
        {"--hashes keep.txt --actions nothere.actions", "nothere.actions cannot be read:" + no_such, true},
        // A start that ends after the files were opened.
        {"--hashes keep.txt --fast --script bad.script --assets " + shell_quoted(pack()), "bad.script:1: ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.code, 1);
        if (c.whole) {
            EXPECT_EQ(result.log, c.log);
        } else {
            EXPECT_NE(result.log.find(c.log), std::string::npos) << result.log;
        }
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(read_text(temp / "keep.txt"), kept);
        EXPECT_FALSE(fs::exists(temp / "other.txt"));
    }
    const std::string p = program->folder + "/";
    fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "quorbles-arcade", p + "quorbles-arcade",
                  fs::copy_options::overwrite_existing);
    // The player's files, the ROM set and the assets.
    const std::string set = temp / "set";
    const std::string assets = temp / "assets";
    fs::create_directories(set);
    fs::create_directories(assets + "/data");
    fs::create_directories(p + "rom");
    make_assets_folder_shape(p + "assets");
    // The shared folder's files, taken away however the test ends.
    struct Made {
        std::vector<std::string> paths;
        ~Made()
        {
            std::error_code ignored;
            for (const std::string& path : paths) fs::remove_all(path, ignored);
        }
    } made{{p + "quorbles.ini", p + "quorbles.scores", p + "quorbles.state", p + "controls.ini", p + "quorbles.nv",
            p + "quorbles.zip", p + "quorbles.7z", p + "rom", p + "assets", p + "quorbles-arcade"}};
    const std::string players = "the player's, say\n";
    const std::string scripted = " --script end.script --fast";
    enum Programs { both, edition_only, arcade_only };
    const struct {
        Programs programs;
        std::string arguments;
        std::string file;    // the file that stays as it was
        std::string said;    // how the refusal names it
    } own_cases[] = {
        // The player's files, in a scripted run too.
        {both, "--hashes " + p + "quorbles.scores" + scripted, p + "quorbles.scores",
         "and the high-score file " + p + "quorbles.scores name one file"},
        {both, "--video-hashes " + p + "quorbles.ini" + scripted, p + "quorbles.ini",
         "and the settings file " + p + "quorbles.ini name one file"},
        {both, "--sound-hashes " + p + "controls.ini" + scripted, p + "controls.ini",
         "and the controls file " + p + "controls.ini name one file"},
        {both, "--hashes " + p + "quorbles.nv" + scripted, p + "quorbles.nv",
         "and the EEPROM image file " + p + "quorbles.nv name one file"},
        {both, "--prepare --hashes " + p + "quorbles.state", p + "quorbles.state",
         "and the state file " + p + "quorbles.state name one file"},
        {edition_only, "--lan-hashes " + p + "quorbles.state" + scripted, p + "quorbles.state",
         "and the state file " + p + "quorbles.state name one file"},
        {edition_only, "--lan-hashes " + p + "quorbles.scores", p + "quorbles.scores",
         "and the high-score file " + p + "quorbles.scores name one file"},
        {edition_only, "--state " + p + "quorbles.scores --state-save 120", p + "quorbles.scores",
         "and the high-score file " + p + "quorbles.scores name one file"},
        {edition_only, "--state " + p + "quorbles.nv --state-save 2" + scripted, p + "quorbles.nv",
         "and the EEPROM image file " + p + "quorbles.nv name one file"},
        // The ROM set and the assets the start reads or would look for.
        {both, "--hashes " + p + "quorbles.zip", p + "quorbles.zip",
         "and the ROM set " + p + "quorbles.zip name one file"},
        {both, "--video-hashes " + p + "quorbles.7z" + scripted, p + "quorbles.7z",
         "and the ROM set " + p + "quorbles.7z name one file"},
        {both, "--sound-hashes " + p + "rom/part_00.bin" + scripted, p + "rom/part_00.bin",
         "is in the ROM set folder " + p + "rom, which the program looks for"},
        {both, "--video-dump 2 --video-dir " + p + "rom" + scripted, p + "rom/frame_2.bmp",
         "is in the ROM set folder " + p + "rom, which the program looks for"},
        {both, "--hashes " + p + "assets/eeprom.txt" + scripted, p + "assets/eeprom.txt",
         "is in the assets folder " + p + "assets, which the program looks for"},
        {both, "--game " + set + " --hashes " + set + "/quorbles.zip" + scripted, set + "/quorbles.zip",
         "is in --game " + set + ", which the run reads"},
        {both, "--assets " + assets + " --video-hashes " + assets + "/data/layout.txt" + scripted,
         assets + "/data/layout.txt", "is in --assets " + assets + ", which the run reads"},
        {edition_only, "--game " + set + " --lan-hashes " + set + "/quorbles.zip", set + "/quorbles.zip",
         "is in --game " + set + ", which the run reads"},
    };
    for (const auto& c : own_cases) {
        for (const char* name : {"quorbles", "quorbles-arcade"}) {
            if (c.programs == edition_only && std::string(name) != "quorbles") continue;
            SCOPED_TRACE(std::string(name) + " " + c.arguments);
            std::ofstream(c.file, std::ios::binary) << players;
            const ProgramRun result = run_named(name, c.arguments);
            EXPECT_EQ(result.code, 1);
            EXPECT_NE(result.log.find(c.said), std::string::npos) << result.log;
            EXPECT_EQ(read_text(c.file), players);
        }
    }
    // A file the run reads, reached under another name: a hard link of the
    // set's zip archive in the folder that --game names, of a picture
    // beside the program, or the pack beside the program with --assets
    // naming another. Each output option names it (--video-dump as the
    // picture frame_2.bmp of the folder the name is in), and each is
    // refused naming that option. (The files a folder holds by names its
    // reader finds there are the run's once it reads them: a later test.)
    const std::string read_by_the_run = "a file the run reads\n";
    const std::string pack2 = temp / "pack2.assets";
    fs::copy_file(pack(), pack2);
    // The pack beside the program, put back however the test ends.
    struct PutBack {
        std::string from, to;
        ~PutBack()
        {
            if (read_text(from) != read_text(to)) fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        }
    } put_back{pack2, pack()};
    for (const char* folder : {"hard_set", "hard_font", "hard_prompts", "hard_pack"})
        fs::create_directories(temp / folder);
    std::ofstream(set + "/quorbles.zip", std::ios::binary) << read_by_the_run;
    fs::create_hard_link(set + "/quorbles.zip", temp / "hard_set/frame_2.bmp");
    fs::create_hard_link(p + "font.bmp", temp / "hard_font/frame_2.bmp");
    fs::create_hard_link(p + "input_prompts.bmp", temp / "hard_prompts/frame_2.bmp");
    fs::create_hard_link(pack(), temp / "hard_pack/frame_2.bmp");
    const struct {
        std::string arguments;
        std::string folder;   // the folder of the name frame_2.bmp
        std::string named;    // the name the file options give: folder/frame_2.bmp unless said
        std::string file;     // the file that stays as it was
        std::string said;     // how the refusal names it, after "OPTION NAME "
    } other_names[] = {
        {"--game " + set, temp / "hard_set", "", set + "/quorbles.zip",
         "is " + set + "/quorbles.zip in --game " + set + ", which the run reads"},
        {"", temp / "hard_font", "", p + "font.bmp", "and the font picture " + p + "font.bmp name one file"},
        {"", temp / "hard_prompts", "", p + "input_prompts.bmp",
         "and the controls' pictures " + p + "input_prompts.bmp name one file"},
        {"--assets " + pack2, temp / "hard_pack", p + "quorbles.assets", pack(),
         "and the assets pack " + p + "quorbles.assets name one file"},
    };
    const struct {
        Programs programs;
        std::string option;
        std::string after;
    } outputs[] = {
        {both, "--hashes", ""},          {both, "--video-hashes", ""},
        {both, "--sound-hashes", ""},    {edition_only, "--lan-hashes", ""},
        {edition_only, "--scores", ""},  {edition_only, "--state", " --state-save 2"},
        {edition_only, "--settings", ""}, {arcade_only, "--eeprom", ""},
        {both, "--video-dump", ""},
    };
    for (const auto& c : other_names) {
        const std::string kept_file = read_text(c.file);
        ASSERT_FALSE(kept_file.empty()) << c.file;
        for (const auto& output : outputs) {
            for (const char* name : {"quorbles", "quorbles-arcade"}) {
                if ((output.programs == edition_only && std::string(name) != "quorbles") ||
                    (output.programs == arcade_only && std::string(name) != "quorbles-arcade"))
                    continue;
                const bool dump = output.option == "--video-dump";
                const std::string named =
                    dump || c.named.empty() ? c.folder + "/frame_2.bmp" : c.named;
                const std::string arguments =
                    c.arguments + " " +
                    (dump ? "--video-dump 2 --video-dir " + c.folder : output.option + " " + named + output.after) +
                    scripted;
                SCOPED_TRACE(std::string(name) + " " + arguments);
                const ProgramRun result = run_named(name, arguments);
                EXPECT_EQ(result.code, 1);
                EXPECT_NE(result.log.find(output.option + " " + named + " " + c.said + "; give " + output.option +
                                          " a file of its own."),
                          std::string::npos)
                    << result.log;
                EXPECT_EQ(read_text(c.file), kept_file);
            }
        }
    }
    for (const char* arguments : {"--help", "-h", "--hashes keep.txt --help --bogus"}) {
        SCOPED_TRACE(arguments);
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, quorbles_usage + "\n");
        EXPECT_EQ(result.log, "");
        EXPECT_EQ(read_text(temp / "keep.txt"), kept);
    }
}

// An option given twice writes its later file; the earlier is left as it
// was, not emptied.
TEST_F(StartupTest, AnOptionGivenTwiceLeavesItsEarlierFileAsItWas)
{
    const std::string kept = "a run's hash lines, say\n";
    write("keep.txt", kept);
    const std::string script = write("end.script", "3 end\n");
    const ProgramRun result = run("--script " + shell_quoted(script) + " --fast --hashes keep.txt --hashes later.txt");
    EXPECT_EQ(result.code, 0) << result.log;
    EXPECT_EQ(read_text(temp / "keep.txt"), kept);
    EXPECT_FALSE(read_text(temp / "later.txt").empty());
}

// font.bmp that cannot be read is said once, with why.
TEST_F(StartupTest, AFontThatCannotBeReadIsSaidOnceWithWhy)
{
    const std::string script = write("end.script", "3 end\n");
    // The shared folder's font, put back however the test ends.
    struct KeptFont {
        fs::path font, kept;
        bool there;
        ~KeptFont()
        {
            std::error_code ignored;
            if (there) fs::rename(kept, font, ignored);
        }
    } keep{fs::path(program->folder) / "font.bmp", temp.path / "kept_font.bmp",
           fs::exists(fs::path(program->folder) / "font.bmp")};
    if (keep.there) fs::rename(keep.font, keep.kept);
    const ProgramRun result = run("--script " + shell_quoted(script) + " --fast --assets " + shell_quoted(pack()));
    ASSERT_EQ(result.code, 0) << result.log;
    const std::string line = program->folder + "/font.bmp cannot be read: No such file or directory\n";
    EXPECT_NE(result.log.find(line), std::string::npos) << result.log;
    size_t named = 0;
    for (size_t at = result.log.find("font.bmp"); at != std::string::npos; at = result.log.find("font.bmp", at + 1))
        ++named;
    EXPECT_EQ(named, 1u) << result.log;
}

// Both programs copied into a folder of the test's own.
std::string copy_both_programs(const TempFolder& temp)
{
    const std::string folder = make_program_folder(temp);
    fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / "quorbles-arcade", fs::path(folder) / "quorbles-arcade",
                  fs::copy_options::overwrite_existing);
    return folder;
}

// Where no display can be had (a text console, a remote shell: DISPLAY and
// WAYLAND_DISPLAY unset) and the player named no video driver, both
// programs say so and end with exit code 1, however the run would go on;
// a run that names SDL's dummy or offscreen driver itself goes on.
TEST_F(StartupTest, AStartWithNoDisplaySaysSoUnlessTheRunNamesAHeadlessDriver)
{
    const std::string folder = copy_both_programs(temp);
    const std::string script = write("end.script", "3 end\n");
    const std::string arguments = "--script " + shell_quoted(script) + " --fast --assets " + shell_quoted(pack());
    const std::string no_display =
        "No display: there is no screen here to show the game's window on (no desktop session). Start the game in "
        "a desktop session, or with SDL_VIDEODRIVER=dummy for a headless run without a window.\n";
    const struct {
        const char* program;
        const char* driver;  // null: none named
        int code;
    } cases[] = {
        {"quorbles", nullptr, 1},
        {"quorbles-arcade", nullptr, 1},
        {"quorbles", "", 1},  // an empty name names none
        {"quorbles", "dummy", 0},
        {"quorbles", "offscreen", 0},
        {"quorbles-arcade", "offscreen", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + (c.driver ? c.driver : "(no driver)"));
        // The offscreen driver's GL libraries keep allocations past
        // SDL_Quit: under the sanitizers the runs are checked for
        // everything but leaks.
        std::string environment = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0";
        if (c.driver) environment += std::string(" SDL_VIDEODRIVER=") + c.driver;
        const ProgramRun result =
            run_in_test_folder(temp, folder + "/" + c.program, arguments, environment, start_run_seconds);
        // A machine with a graphics card can show the game on its text
        // console, without a desktop session (SDL's KMSDRM driver).
        if (c.code == 1 && result.code == 0 && fs::exists("/dev/dri"))
            GTEST_SKIP() << "SDL has a screen here without a desktop session";
        EXPECT_EQ(result.code, c.code) << result.log;
        EXPECT_EQ(result.log.find(no_display) != std::string::npos, c.code == 1) << result.log;
    }
}

#if defined(__linux__)
using pseudo_terminal::Terminal;

// A command line the program cannot take, an option's or a file's it names
// (an input that cannot be read, an output that cannot be opened, the dumps'
// folder missing), whatever option named it: from a terminal (the standard
// error stream a terminal) the fault is said there alone and no dialog
// program is started; started from a desktop launcher (no terminal) the
// box is shown too. No X server, so that SDL's box is the dialog program
// (zenity), whose stand-in on the PATH notes that it ran. The faults come
// before SDL starts, where no display is needed.
TEST_F(StartupTest, ACommandLineFaultFromATerminalStartsNoDialog)
{
    const std::string folder = copy_both_programs(temp);
    const std::string tools = temp / "tools";
    const std::string noted = temp / "dialog.txt";
    pseudo_terminal::make_stand_in_dialog(tools, noted);
    const std::string no_such = ": No such file or directory\n";
    enum Programs { both, edition_only };
    const struct {
        Programs programs;
        const char* arguments;
        std::string fault;
    } cases[] = {
        {both, "--bogus", "\"--bogus\" is not one of the program's options.\n"},
        {both, "--script nothere.txt", "nothere.txt cannot be read" + no_such},
        {both, "--assets nope", "nope cannot be read" + no_such},
        {edition_only, "--actions nothere", "nothere cannot be read" + no_such},
        {edition_only, "--state nothere --state-load", "nothere cannot be read" + no_such},
        {edition_only, "--lan-hashes nodir/h", "nodir/h cannot be written" + no_such},
        {both, "--hashes nodir/h", "nodir/h cannot be written" + no_such},
        {both, "--video-dump 5 --video-dir nodir", "nodir/frame_5.bmp cannot be written" + no_such},
    };
    for (const auto& c : cases)
        for (const char* program : {"quorbles", "quorbles-arcade"})
            for (const bool from_terminal : {true, false}) {
                if (c.programs == edition_only && std::string(program) != "quorbles") continue;
                SCOPED_TRACE(std::string(program) + " " + c.arguments +
                             (from_terminal ? ", from a terminal" : ", from a launcher"));
                fs::remove(noted);
                Terminal terminal;
                ASSERT_FALSE(terminal.name.empty());
                const std::string error = from_terminal ? terminal.name : std::string(temp / "run.log");
                const std::string command = "cd " + shell_quoted(temp.path.string()) + " && " +
                                            pseudo_terminal::without_display(tools) +
                                            shell_quoted(folder + "/" + program) + " " + c.arguments +
                                            " < /dev/null > /dev/null 2> " + shell_quoted(error);
                EXPECT_EQ(run_shell_within(command, start_run_seconds), 1);
                const std::string said = from_terminal ? terminal.written() : read_text(temp / "run.log");
                EXPECT_EQ(said.substr(0, c.fault.size()), c.fault) << said;
                EXPECT_EQ(fs::exists(noted), !from_terminal) << said;
            }
}
#endif

// An output that cannot be opened is said in one form, "PATH cannot be
// written: REASON" and nothing more, whichever option named it, in both
// programs.
TEST_F(StartupTest, AnOutputThatCannotBeOpenedIsSaidTheSameWayWhicheverOptionNamedIt)
{
    const std::string folder = copy_both_programs(temp);
    const std::string said = "nodir/h cannot be written: No such file or directory\n";
    for (const char* program : {"quorbles", "quorbles-arcade"})
        for (const char* option : {"--hashes", "--video-hashes", "--sound-hashes", "--lan-hashes"}) {
            if (std::string(option) == "--lan-hashes" && std::string(program) != "quorbles") continue;
            SCOPED_TRACE(std::string(program) + " " + option);
            const ProgramRun result = run_in_test_folder(temp, folder + "/" + program, std::string(option) + " nodir/h",
                                                         "SDL_VIDEODRIVER=dummy", start_run_seconds);
            EXPECT_EQ(result.code, 1);
            EXPECT_EQ(result.log, said);
        }
}

// Both programs copied into a folder of the test's own with the files of
// the install beside them: the pictures and the controller mappings.
std::string copy_install(const TempFolder& temp)
{
    const std::string folder = copy_both_programs(temp);
    for (const char* name : {"font.bmp", "input_prompts.bmp"})
        if (fs::exists(fs::path(QUORBLES_BINARY_DIR) / name))
            fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / name, fs::path(folder) / name,
                          fs::copy_options::overwrite_existing);
    std::ofstream(folder + "/gamecontrollerdb.txt") << "# no mappings\n";
    return folder;
}

// No output of either program replaces a file of the install beside it
// (the pictures, the controller mappings, either program), by its own name
// or by a link: the start ends before any file is opened, naming the option
// and the file, and the file is as it was.
TEST_F(StartupTest, TheFilesOfTheInstallAreNoOutput)
{
    const std::string folder = copy_install(temp);
    write("end.script", "3 end\n");
    fs::create_symlink(folder + "/font.bmp", temp / "font_link");
    enum Programs { both, edition_only, arcade_only };
    const struct {
        Programs programs;
        const char* option;
        const char* after;
    } outputs[] = {
        {both, "--hashes", ""},          {both, "--video-hashes", ""},
        {both, "--sound-hashes", ""},    {edition_only, "--lan-hashes", ""},
        {edition_only, "--scores", ""},  {edition_only, "--state", " --state-save 2"},
        {edition_only, "--settings", ""}, {arcade_only, "--eeprom", ""},
    };
    const struct {
        const char* name;
        const char* what;
    } install[] = {
        {"font.bmp", "the font picture"},
        {"input_prompts.bmp", "the controls' pictures"},
        {"gamecontrollerdb.txt", "the controller mappings"},
        {"quorbles", "the program quorbles"},
        {"quorbles-arcade", "the program quorbles-arcade"},
    };
    for (const auto& file : install) {
        const std::string path = folder + "/" + file.name;
        const std::vector<uint8_t> before = read_file(path);
        ASSERT_FALSE(before.empty()) << path;
        for (const auto& output : outputs)
            for (const char* program : {"quorbles", "quorbles-arcade"}) {
                const bool edition = std::string(program) == "quorbles";
                if ((output.programs == edition_only && !edition) || (output.programs == arcade_only && edition))
                    continue;
                // Another output named first, which the refusal leaves unmade.
                const char* first = std::string(output.option) == "--hashes" ? "--video-hashes" : "--hashes";
                const std::string arguments = std::string(first) + " first.txt " + output.option + " " + path +
                                              output.after + " --script end.script --fast";
                SCOPED_TRACE(std::string(program) + " " + arguments);
                const ProgramRun result = run_in_test_folder(temp, folder + "/" + program, arguments,
                                                             "SDL_VIDEODRIVER=dummy", start_run_seconds);
                EXPECT_EQ(result.code, 1);
                EXPECT_EQ(result.log, std::string(output.option) + " " + path + " and " + file.what + " " + path +
                                          " name one file; give " + output.option + " a file of its own.\n");
                EXPECT_FALSE(fs::exists(temp / "first.txt"));
                EXPECT_EQ(read_file(path), before);
            }
    }
    // By a link.
    const std::vector<uint8_t> font = read_file(folder + "/font.bmp");
    const ProgramRun result = run_in_test_folder(temp, folder + "/quorbles", "--state font_link --state-save 2",
                                                 "SDL_VIDEODRIVER=dummy", start_run_seconds);
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.log, "--state font_link and the font picture " + folder + "/font.bmp name one file; give "
                          "--state a file of its own.\n");
    EXPECT_EQ(read_file(folder + "/font.bmp"), font);
}

// An output that is the program's standard output or error is written
// through that stream as it is: sent to a file with >>, the file keeps what
// it held and the hash lines follow, as a hash file of their own would
// hold them. The standard input is no output, whether a file, a pipe or a
// FIFO, and only an output of lines goes to the standard output: the start
// ends naming the stream, the file as it was. A standard stream the
// program was started without takes nothing meant for another file.
TEST_F(StartupTest, TheStandardStreamsAreWrittenAsTheyStand)
{
    const std::string folder = copy_both_programs(temp);
    write("end.script", "3 end\n");
    const std::string earlier = "an earlier line of the log\n";
    const std::string run_of = "cd " + shell_quoted(temp.path.string()) +
                               " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shell_quoted(folder) + "/";
    const std::string common = " --script end.script --fast --assets " + shell_quoted(pack());
    for (const char* program : {"quorbles", "quorbles-arcade"}) {
        SCOPED_TRACE(program);
        ASSERT_EQ(run_shell_within(run_of + program + common + " --hashes own.txt 2> run.log", start_run_seconds), 0)
            << read_text(temp / "run.log");
        const std::string lines = read_text(temp / "own.txt");
        ASSERT_FALSE(lines.empty());
        for (const char* stream : {"/dev/stdout", "/dev/fd/1", "user.log"}) {
            SCOPED_TRACE(stream);
            write("user.log", earlier);
            const int code = run_shell_within(run_of + program + common + " --hashes " + stream +
                                                  " >> user.log 2> run.log",
                                              start_run_seconds);
            EXPECT_EQ(code, 0) << read_text(temp / "run.log");
            EXPECT_EQ(read_text(temp / "user.log"), earlier + lines);
        }
        write("user.log", earlier);
        EXPECT_EQ(run_shell_within(run_of + program + common + " --sound-hashes /dev/stderr 2>> user.log",
                                   start_run_seconds),
                  0);
        EXPECT_EQ(read_text(temp / "user.log").rfind(earlier, 0), 0u);
        // The standard input.
        write("input.txt", earlier);
        EXPECT_EQ(run_shell_within(run_of + program + common + " --video-hashes /dev/stdin < input.txt 2> run.log",
                                   start_run_seconds),
                  1);
        EXPECT_EQ(read_text(temp / "run.log"),
                  "--video-hashes /dev/stdin is the program's standard input; give --video-hashes a file of its own.\n");
        EXPECT_EQ(read_text(temp / "input.txt"), earlier);
        // ... whatever it is: a pipe (its lines would fill the program's own
        // input), a FIFO, by any of its names.
        for (const std::string& input : {std::string("true | ") + run_of + program + common + " --hashes /dev/stdin",
                                         std::string("true | ") + run_of + program + common + " --sound-hashes /dev/fd/0",
                                         std::string("true | ") + run_of + program + common +
                                             " --video-hashes /proc/self/fd/0",
                                         run_of + program + common + " --hashes fifo 0<> fifo"}) {
            SCOPED_TRACE(input);
            fs::remove(temp / "fifo");
            ASSERT_EQ(mkfifo((temp / "fifo").c_str(), 0600), 0);
            EXPECT_EQ(run_shell_within(input + " 2> run.log", start_run_seconds), 1);
            const std::string log = read_text(temp / "run.log");
            EXPECT_NE(log.find(" is the program's standard input; give --"), std::string::npos) << log;
        }
        // Started with its standard output closed: what it would print there
        // (a dump's state line) goes nowhere, and the hash file holds its
        // lines alone.
        EXPECT_EQ(run_shell_within(run_of + program + common + " --video-dir . --video-dump 2 --hashes closed.txt >&- "
                                                                "2> run.log",
                                   start_run_seconds),
                  0)
            << read_text(temp / "run.log");
        EXPECT_EQ(read_text(temp / "closed.txt"), lines);
        // A file of its own that a start writes anew, not lines.
        const std::string option = std::string(program) == "quorbles" ? "--scores" : "--eeprom";
        write("user.log", earlier);
        EXPECT_EQ(run_shell_within(run_of + program + common + " " + option + " /dev/stdout >> user.log 2> run.log",
                                   start_run_seconds),
                  1);
        EXPECT_EQ(read_text(temp / "run.log"), option + " /dev/stdout is the program's standard output; give " +
                                                   option + " a file of its own.\n");
        EXPECT_EQ(read_text(temp / "user.log"), earlier);
        // A pipe says the same (the pipe's last command gives the code);
        // the null device is a device as ever.
        EXPECT_EQ(run_shell_within(run_of + program + common + " " + option + " /dev/stdout 2> run.log | cat",
                                   start_run_seconds),
                  0);
        EXPECT_EQ(read_text(temp / "run.log"), option + " /dev/stdout is the program's standard output; give " +
                                                   option + " a file of its own.\n");
        EXPECT_EQ(run_shell_within(run_of + program + common + " " + option + " /dev/stdout > /dev/null 2> run.log",
                                   start_run_seconds),
                  0)
            << read_text(temp / "run.log");
    }
}

// The files that options name for the run to write later (the scores, the
// state, a scripted run's settings, the arcade program's EEPROM image) are
// tried at the start for what can never be written: a folder that is not
// there, or a folder standing at the name, ends it with "PATH cannot be
// written: REASON" before the run, and a file that can be written is
// neither made nor touched by the try. A folder the user may not write
// ends it only for a file the run writes for certain (a state saved at a
// frame): a state loaded from there, a settings file the run never
// changes, are read as ever, the log saying the folder takes no file. A
// device (/dev/null) is read as no regular file and stays what it is.
TEST_F(StartupTest, TheFilesOptionsNameForLaterAreTriedAtTheStart)
{
    const std::string folder = copy_both_programs(temp);
    write("end.script", "3 end\n");
    fs::create_directories(temp / "folder");
    fs::create_directories(temp / "fine");
    const std::string scripted = " --script end.script --fast --assets " + shell_quoted(pack());
    const std::string no_such = " cannot be written: No such file or directory\n";
    const struct {
        const char* program;
        std::string arguments;
        std::string log;
    } cases[] = {
        {"quorbles", "--scores nodir/s", "nodir/s" + no_such},
        {"quorbles", "--state nodir/st", "nodir/st" + no_such},
        {"quorbles", "--state nodir/st --state-save 5" + scripted, "nodir/st" + no_such},
        {"quorbles", "--settings nodir/x" + scripted, "nodir/x" + no_such},
        {"quorbles-arcade", "--eeprom nodir/e.nv", "nodir/e.nv" + no_such},
        {"quorbles-arcade", "--eeprom nodir/e.nv" + scripted, "nodir/e.nv" + no_such},
        {"quorbles", "--scores folder" + scripted, "folder cannot be written: Is a directory\n"},
        {"quorbles-arcade", "--eeprom folder" + scripted, "folder cannot be written: Is a directory\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
        const ProgramRun result = run_in_test_folder(temp, folder + "/" + c.program, c.arguments,
                                                     "SDL_VIDEODRIVER=dummy", start_run_seconds);
        EXPECT_EQ(result.code, 1);
        EXPECT_EQ(result.log, c.log);
        EXPECT_FALSE(fs::exists(temp / "nodir"));
    }
    // A folder that takes the file: the run goes, and the try leaves
    // nothing there.
    for (const auto& [program, option] : {std::pair{"quorbles", "--scores fine/s"},
                                          std::pair{"quorbles", "--settings fine/x"},
                                          std::pair{"quorbles-arcade", "--eeprom fine/e.nv"}}) {
        SCOPED_TRACE(std::string(program) + " " + option);
        const ProgramRun result = run_in_test_folder(temp, folder + "/" + program, option + scripted,
                                                     "SDL_VIDEODRIVER=dummy", start_run_seconds);
        EXPECT_EQ(result.code, 0) << result.log;
        EXPECT_TRUE(names_in(temp / "fine").empty());
    }
    // A folder this user may not write (a read-only checkout, say), with a
    // saved state and a settings fixture in it; the runs as a user other
    // than root, whose rights pass over a folder's mode.
    const std::string state = temp / "state.state";
    ASSERT_EQ(run_in_test_folder(temp, folder + "/quorbles", "--state state.state --state-save 2" + scripted,
                                 "SDL_VIDEODRIVER=dummy", start_run_seconds)
                  .code,
              0);
    fs::create_directories(temp / "ro");
    fs::rename(state, temp / "ro/saved.state");
    write("ro/fixture.ini", "[settings]\n");
    const std::vector<uint8_t> saved = read_file(temp / "ro/saved.state");
    fs::permissions(temp / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(temp.path, fs::perms::all);
    fs::copy_file(pack(), temp / "quorbles.assets");
    const std::string assets = " --assets quorbles.assets";
    const std::string run_of = "cd " + shell_quoted(temp.path.string()) + " && " +
                               "env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shell_quoted(folder) + "/";
    const std::string cannot = " cannot be written: Permission denied";
    const struct {
        std::string command;
        int code;
        std::string said;
    } read_only[] = {
        {run_of + "quorbles --state ro/saved.state --state-load --script end.script --fast" + assets, 0,
         "ro/saved.state" + cannot + " (the run goes on; its writes of the file fail the same way while that "
         "lasts)\n"},
        {run_of + "quorbles --settings ro/fixture.ini --script end.script --fast" + assets, 0,
         "ro/fixture.ini" + cannot},
        // A player's run, ended from outside once it has loaded the state.
        {"cd " + shell_quoted(temp.path.string()) + "; env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
             shell_quoted(folder + "/quorbles") + " --state ro/saved.state --state-load" + assets +
             " 2> run.log & p=$!; while ! grep -q 'State: loaded' run.log && kill -0 $p 2> /dev/null; do sleep 0.05; "
             "done; kill -TERM $p; wait $p",
         0, "State: loaded from ro/saved.state"},
        {run_of + "quorbles --state ro/new.state --state-save 2 --script end.script --fast" + assets, 1,
         "ro/new.state" + cannot + "\n"},
    };
    // The null device, in both programs: read as none, never replaced. The
    // runs have no root's rights, so that a fault could not replace the
    // machine's device.
    for (const auto& [program, option] : {std::pair{"quorbles", " --scores /dev/null"},
                                          std::pair{"quorbles-arcade", " --eeprom /dev/null"}}) {
        SCOPED_TRACE(std::string(program) + option);
        write("run.log", "");
        fs::permissions(temp / "run.log", fs::perms::all);
        const std::string command =
            run_of + program + option + " --script end.script --fast" + assets + " 2>> run.log";
        const UnprivilegedRun run = run_unprivileged(temp / "unprivileged.log", [&] {
            return run_shell_within(command, start_run_seconds);
        });
        const std::string log = read_text(temp / "run.log");
        EXPECT_EQ(run.exit_code, 0) << log;
        EXPECT_NE(log.find("/dev/null cannot be read: It is not a regular file"), std::string::npos) << log;
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
    for (const auto& c : read_only) {
        SCOPED_TRACE(c.command);
        write("run.log", "");
        fs::permissions(temp / "run.log", fs::perms::all);
        const UnprivilegedRun run = run_unprivileged(temp / "unprivileged.log", [&] {
            return run_shell_within(c.command + " 2>> run.log", start_run_seconds);
        });
        EXPECT_EQ(run.exit_code, c.code);
        const std::string log = read_text(temp / "run.log");
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_EQ(read_file(temp / "ro/saved.state"), saved);
        EXPECT_EQ(read_text(temp / "ro/fixture.ini"), "[settings]\n");
        EXPECT_FALSE(fs::exists(temp / "ro/new.state"));
    }
    fs::permissions(temp / "ro", fs::perms::owner_all);
}

// A start that does not go through leaves no output it made behind: a fault
// before SDL starts or after the files opened (a script the loader refuses,
// a state the run could not load), --prepare, whether it builds the pack or
// finds no ROM set, and a search for the assets given up. An output that
// stood there before stays byte for byte, and a link that reached nothing
// stays as it was, nothing made at its end.
TEST_F(StartupTest, AStartThatDoesNotGoThroughLeavesNoNewOutput)
{
    const std::string folder = copy_both_programs(temp);  // no pack beside them
    const std::string kept = "a run's hash lines, say\n";
    write("bad.script", "10 wiggle\n");
    write("garbage.state", "no state at all\n");
    fs::create_symlink("made.txt", temp / "dangle");
    fs::create_directories(temp / "set");
    ASSERT_TRUE(write_made_up_rom_set(temp / "set") == nullptr);
    const std::string outputs = " --hashes keep.txt --video-hashes new.txt --sound-hashes dangle";
    const std::string assets = " --fast --assets " + shell_quoted(pack());
    const struct {
        const char* program;
        std::string arguments;
        int code;
    } cases[] = {
        {"quorbles", outputs + " --script nothere.txt", 1},
        {"quorbles-arcade", outputs + " --script nothere.txt", 1},
        {"quorbles", outputs + " --script bad.script" + assets, 1},
        {"quorbles-arcade", outputs + " --script bad.script" + assets, 1},
        {"quorbles", outputs + " --lan-hashes new_lan.txt --state garbage.state --state-load" + assets, 1},
        {"quorbles", "--prepare" + outputs, 2},
        {"quorbles-arcade", "--prepare" + outputs, 2},
        {"quorbles", "--prepare --game set" + outputs, 0},
        {"quorbles", "--lan-hashes new.txt", 2},
        {"quorbles-arcade", outputs, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
        write("keep.txt", kept);
        const ProgramRun result = run_in_test_folder(temp, folder + "/" + c.program, c.arguments,
                                                     "SDL_VIDEODRIVER=dummy", start_run_seconds);
        EXPECT_EQ(result.code, c.code) << result.log;
        EXPECT_FALSE(fs::exists(temp / "new.txt"));
        EXPECT_FALSE(fs::exists(temp / "new_lan.txt"));
        EXPECT_FALSE(fs::exists(temp / "made.txt"));
        EXPECT_TRUE(fs::is_symlink(temp / "dangle"));
        EXPECT_EQ(read_text(temp / "keep.txt"), kept);
        // Each case on its own.
        for (const std::string& left : {folder + "/quorbles.assets", temp / "new.txt", temp / "new_lan.txt"})
            fs::remove(left);
        if (!fs::is_symlink(temp / "dangle")) fs::create_symlink("made.txt", temp / "dangle");
        fs::remove(temp / "made.txt");
    }
}

// The ROM sets and assets the program looks for beside it are the
// player's, whether or not this run reads them (a pack beside the program
// is found first): no hash file of either program is one of their files by
// a hard link (nor any file with other names: its lines would reach each
// of them), and a state saved at a hard link's name is a new file there,
// the set's file as it was. Nothing the run writes anew goes through a
// link to its standard output, however the link is found: the file the
// shell sent the stream to (>> F) keeps what it held.
TEST_F(StartupTest, TheSetsBesideThePackAndTheStandardStreamsTakeNoOutput)
{
    const std::string folder = copy_both_programs(temp);
    fs::copy_file(pack(), folder + "/quorbles.assets");
    fs::create_directories(folder + "/rom");
    ASSERT_TRUE(write_made_up_rom_set(folder + "/rom") == nullptr);
    std::ofstream(folder + "/quorbles.zip", std::ios::binary) << "the player's zip";
    fs::create_directories(temp / "x");
    fs::create_hard_link(folder + "/rom/part_00.bin", temp / "x/hpart");
    fs::create_hard_link(folder + "/quorbles.zip", temp / "x/hzip");
    const std::vector<uint8_t> part_00 = read_file(folder + "/rom/part_00.bin");
    write("end.script", "3 end\n");
    const std::string scripted = " --script end.script --fast";
    for (const char* program : {"quorbles", "quorbles-arcade"})
        for (const char* option : {"--hashes", "--video-hashes", "--sound-hashes", "--lan-hashes"})
            for (const char* link : {"x/hpart", "x/hzip"}) {
                if (std::string(option) == "--lan-hashes" && std::string(program) != "quorbles") continue;
                SCOPED_TRACE(std::string(program) + " " + option + " " + link);
                const ProgramRun result = run_in_test_folder(temp, folder + "/" + program,
                                                             option + std::string(" ") + link + scripted,
                                                             "SDL_VIDEODRIVER=dummy", start_run_seconds);
                EXPECT_EQ(result.code, 1);
                // The zip, named by the start, is known by what it is; the
                // set's loose files, never listed, by the names the hash
                // file has.
                const std::string said =
                    std::string(link) == "x/hzip"
                        ? " and the ROM set " + folder + "/quorbles.zip name one file; give "
                        : " has other names (hard links), and its lines would change the file by every one of "
                          "them; give ";
                EXPECT_EQ(result.log, option + std::string(" ") + link + said + option + " a file of its own.\n");
                EXPECT_EQ(read_file(folder + "/rom/part_00.bin"), part_00);
                EXPECT_EQ(read_text(folder + "/quorbles.zip"), "the player's zip");
            }
    const ProgramRun saved =
        run_in_test_folder(temp, folder + "/quorbles", "--state x/hpart --state-save 2" + scripted,
                           "SDL_VIDEODRIVER=dummy", start_run_seconds);
    EXPECT_EQ(saved.code, 0) << saved.log;
    EXPECT_EQ(read_file(folder + "/rom/part_00.bin"), part_00);
    EXPECT_NE(read_file(temp / "x/hpart"), part_00);

    // Links to the standard output at the names of the program's own files
    // and at the pause menu's pictures.
    const std::string earlier = "what the shell's file held\n";
    const std::string run_of = "cd " + shell_quoted(temp.path.string()) +
                               " && env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + shell_quoted(folder) + "/";
    write("pause.script", made_up_pause::script(made_up_pause::pause_frame + 20));
    write("pause.actions", made_up_pause::actions({"dump", "dump", "up", "up", "accept"}));
    fs::create_directories(temp / "links/vd");
    const std::string frame = std::to_string(made_up_pause::pause_frame);
    for (const char* name : {"_1.bmp", "_2.bmp"})
        fs::create_symlink("/dev/stdout", temp / ("links/vd/pause_" + frame + name));
    // A first start's folder, with no pack yet.
    const std::string first = temp / "first";
    fs::create_directories(first);
    fs::copy_file(folder + "/quorbles", first + "/quorbles");
    const struct {
        std::string link;   // made a link to /dev/stdout for the run
        std::string command;
        int code;
        std::string said;
    } streams[] = {
        {"", run_of + "quorbles --script pause.script --fast --actions pause.actions --video-dir links/vd", 0,
         "The pause picture links/vd/pause_" + frame + "_1.bmp is not written: it is the program's standard output"},
        {folder + "/quorbles.nv", run_of + "quorbles-arcade --service", 1,
         "The EEPROM image file " + folder + "/quorbles.nv leads to the program's standard output; nothing is "
         "written through the link.\n"},
        {first + "/quorbles.assets",
         "cd " + shell_quoted(temp.path.string()) + " && " + shell_quoted(first) + "/quorbles --prepare --game " +
             shell_quoted(folder + "/rom"),
         1,
         "The assets pack " + first + "/quorbles.assets leads to the program's standard output; nothing is written "
         "through the link.\n"},
    };
    for (const auto& c : streams) {
        SCOPED_TRACE(c.command);
        if (!c.link.empty()) fs::create_symlink("/dev/stdout", c.link);
        write("shell.log", earlier);
        EXPECT_EQ(run_shell_within(c.command + " >> shell.log 2> run.log", start_run_seconds), c.code);
        const std::string log = read_text(temp / "run.log");
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_EQ(read_text(temp / "shell.log").rfind(earlier, 0), 0u);
        EXPECT_FALSE(fs::exists(temp / "shell.log (deleted)"));
        if (!c.link.empty()) {
            EXPECT_TRUE(fs::is_symlink(c.link));
            fs::remove(c.link);
        }
    }
    // The compose times' file, as an output.
    for (const std::string& taken : {folder + "/font.bmp", folder + "/quorbles.ini"}) {
        SCOPED_TRACE(taken);
        std::ofstream(taken, std::ios::binary) << "kept";
        const ProgramRun refused = run_in_test_folder(temp, folder + "/quorbles", scripted.substr(1),
                                                      "SDL_VIDEODRIVER=dummy QUORBLES_COMPOSE_TIMES=" +
                                                          shell_quoted(taken),
                                                      start_run_seconds);
        EXPECT_EQ(refused.code, 1);
        EXPECT_NE(refused.log.find("QUORBLES_COMPOSE_TIMES " + taken + " and the "), std::string::npos) << refused.log;
        EXPECT_EQ(read_text(taken), "kept");
    }
}

// Once the start has read what it reads, no output is a file it read, by
// whatever name, nor does a link at a file of the program's own lead a
// write there: the start ends naming the option (or the file of its own)
// and the file as the run read it, and that file is as it was (a hash
// file with other names, whatever they are, ends it at its open). A set's
// loose files are read by what the folder holds, here among 100,001 other
// files, and by the links in it; what a link in it leads to is held from
// the start, before the set is read.
TEST_F(StartupTest, AnOutputIsNoFileTheStartRead)
{
    const std::string folder = copy_both_programs(temp);   // no pack: the first start reads the set
    write("end.script", "3 end\n");
    fs::create_directories(temp / "set");
    ASSERT_TRUE(write_made_up_rom_set(temp / "set") == nullptr);
    fs::create_directories(temp / "elsewhere");
    fs::rename(temp / "set/part_13.bin", temp / "elsewhere/part_13.bin");
    fs::create_symlink("../elsewhere/part_13.bin", temp / "set/link13");
    fs::create_hard_link(temp / "set/part_04.bin", temp / "h4");
    fs::create_hard_link(temp / "set/part_01.bin", temp / "elsewhere/h1");
    const std::vector<uint8_t> part_00 = read_file(temp / "set/part_00.bin");
    const std::vector<uint8_t> part_01 = read_file(temp / "set/part_01.bin");
    const std::vector<uint8_t> part_04 = read_file(temp / "set/part_04.bin");
    const std::vector<uint8_t> part_13 = read_file(temp / "elsewhere/part_13.bin");
    // The set among many other files.
    fs::create_directories(temp / "many");
    for (const fs::directory_entry& entry : fs::directory_iterator(temp / "set"))
        fs::create_hard_link(entry.path(), fs::path(temp / "many") / entry.path().filename());
    for (int i = 0; i < 100001; ++i) {
        const std::string name = (temp / "many/f") + std::to_string(i);
        const int made = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(made, 0) << name;
        close(made);
    }
    const std::string scripted = " --script end.script --fast";
    const std::string tail = ", which the run reads; give ";
    // What a link in the --game folder leads to is held from the start.
    const std::string linked = fs::canonical(temp.path).string() +
                               "/elsewhere/part_13.bin, which set/link13 in the folder that --game names leads to; give ";
    const struct {
        const char* program;
        std::string arguments;
        std::string said;
    } cases[] = {
        {"quorbles", "--game many --hashes h4" + scripted,
         "--hashes h4 has other names (hard links), and its lines would change the file by every one of them; give "
         "--hashes a file of its own.\n"},
        {"quorbles-arcade", "--game many --eeprom h4" + scripted,
         "--eeprom h4 is many/part_04.bin" + tail + "--eeprom a file of its own.\n"},
        {"quorbles", "--game set --state elsewhere/part_13.bin --state-save 2" + scripted,
         "--state elsewhere/part_13.bin is " + linked + "--state a file of its own.\n"},
        {"quorbles-arcade", "--game set --video-hashes elsewhere/part_13.bin" + scripted,
         "--video-hashes elsewhere/part_13.bin is " + linked + "--video-hashes a file of its own.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.arguments);
        const ProgramRun result = run_in_test_folder(temp, folder + "/" + c.program, c.arguments,
                                                     "SDL_VIDEODRIVER=dummy", start_run_seconds);
        EXPECT_EQ(result.code, 1);
        ASSERT_GE(result.log.size(), c.said.size()) << result.log;
        EXPECT_EQ(result.log.substr(result.log.size() - c.said.size()), c.said) << result.log;
        EXPECT_EQ(read_file(temp / "set/part_04.bin"), part_04);
        EXPECT_EQ(read_file(temp / "elsewhere/part_13.bin"), part_13);
        fs::remove(folder + "/quorbles.assets");
    }
    fs::remove_all(temp / "many");
    // Links at the program's own files: the pack a first start builds, the
    // EEPROM image file; into the set's folder, or to a file of the set by
    // another name.
    const struct {
        const char* program;
        const char* own;
        std::string leads_to;
        std::string arguments;
        std::string said;
    } links[] = {
        {"quorbles", "quorbles.assets", "../set/part_00.bin", "--game set" + scripted,
         "The assets pack " + folder + "/quorbles.assets leads to " + (temp / "set/part_00.bin") +
             " in --game set, which the run reads; nothing is written through the link.\n"},
        {"quorbles-arcade", "quorbles.assets", "../set/part_00.bin", "--game set" + scripted,
         "The assets pack " + folder + "/quorbles.assets leads to " + (temp / "set/part_00.bin") +
             " in --game set, which the run reads; nothing is written through the link.\n"},
        {"quorbles-arcade", "quorbles.nv", "../set/part_01.bin", "--game set",
         "The EEPROM image file " + folder + "/quorbles.nv leads to " + (temp / "set/part_01.bin") +
             " in --game set, which the run reads; nothing is written through the link.\n"},
        {"quorbles-arcade", "quorbles.nv", "../elsewhere/h1", "--game set",
         "The EEPROM image file " + folder + "/quorbles.nv leads to set/part_01.bin, which the run reads; nothing "
         "is written through the link.\n"},
    };
    for (const auto& c : links) {
        SCOPED_TRACE(std::string(c.program) + " " + c.own + " -> " + c.leads_to);
        fs::create_symlink(c.leads_to, folder + "/" + c.own);
        const ProgramRun result = run_in_test_folder(temp, folder + "/" + c.program, c.arguments,
                                                     "SDL_VIDEODRIVER=dummy", start_run_seconds);
        EXPECT_EQ(result.code, 1);
        ASSERT_GE(result.log.size(), c.said.size()) << result.log;
        EXPECT_EQ(result.log.substr(result.log.size() - c.said.size()), c.said) << result.log;
        EXPECT_TRUE(fs::is_symlink(folder + "/" + c.own));
        EXPECT_EQ(read_file(temp / "set/part_00.bin"), part_00);
        EXPECT_EQ(read_file(temp / "set/part_01.bin"), part_01);
        fs::remove(folder + "/" + c.own);
        fs::remove(folder + "/quorbles.assets");
    }
}

// With --state-load, a state file that can be read but that the run could
// not load ends the start as a fault of the command line, with the loader's
// words, before any output is emptied or a frame runs; a state the run can
// load goes through.
TEST_F(StartupTest, AStateThatCannotBeLoadedEndsTheStart)
{
    const std::string script = write("run.script", "3 end\n");
    const std::string common = "--fast --wide off --script run.script --assets " + shell_quoted(pack());
    const ProgramRun saving = run(common + " --state game.state --state-save 3");
    ASSERT_EQ(saving.code, 0) << saving.log;
    const std::string state = read_text(temp / "game.state");
    ASSERT_GT(state.size(), 40u);
    std::string damaged = state;
    damaged.back() = static_cast<char>(damaged.back() ^ 4);
    std::string newer = state;
    newer[4] = 3;   // version 3
    const std::string kept = "a run's hash lines, say\n";
    const struct {
        const char* name;
        std::string bytes;
        std::string words;   // empty: it loads
    } cases[] = {
        {"garbage", "no state at all\n", "the file is no saved state"},
        {"a bit flipped", damaged, "the saved state is damaged"},
        {"another version", newer, "the saved state is of another version of the game"},
        {"the saved state", state, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("load.state", c.bytes);
        write("keep.txt", kept);
        const ProgramRun result = run(common + " --state load.state --state-load --hashes keep.txt");
        if (c.words.empty()) {
            EXPECT_EQ(result.code, 0) << result.log;
            EXPECT_NE(read_text(temp / "keep.txt"), kept);
            continue;
        }
        EXPECT_EQ(result.code, 1) << result.log;
        EXPECT_NE(result.log.find("--state-load: load.state cannot be loaded: " + c.words + "\n"), std::string::npos)
            << result.log;
        EXPECT_EQ(result.log.find("State: "), std::string::npos) << result.log;
        EXPECT_EQ(read_text(temp / "keep.txt"), kept);
        EXPECT_EQ(read_text(temp / "load.state"), c.bytes);
    }
}

// --settings names the settings of a scripted run; a run without a script
// uses the program's own quorbles.ini and says so. (The runs end at the
// search for the assets: none beside this program, and nobody to ask.)
TEST_F(StartupTest, SettingsOfANormalRunAreSaidToBeTheProgramsOwn)
{
    const std::string folder = make_program_folder(temp);
    const std::string script = write("end.script", "3 end\n");
    const std::string line =
        "--settings custom.ini is for scripted runs; this run uses " + folder + "/quorbles.ini\n";
    const struct {
        std::string arguments;
        bool said;
    } cases[] = {
        {"--settings custom.ini", true},
        {"--settings custom.ini --script " + shell_quoted(script) + " --fast", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ProgramRun result = run_program(temp, folder, c.arguments, "dummy", start_run_seconds);
        EXPECT_EQ(result.code, 2) << result.log;
        EXPECT_EQ(result.log.find(line) != std::string::npos, c.said) << result.log;
        EXPECT_EQ(result.log.find("--settings"), c.said ? result.log.find(line) : std::string::npos) << result.log;
    }
}

}  // namespace

// --- The restart point, in this process ---------------------------------

#include "runtime/assets/blank_assets.h"
#include "runtime/board/board.h"
#include "runtime/host/host_frame_work.h"
#include "runtime/host/host_startup.h"
#include "runtime/host/pacing.h"
#include "runtime/board/runtime.h"
#include "tests/kit/fake_program.h"

namespace {

// A program that only idles at the main wait point with its interrupts
// acknowledged.
void idle_reset()
{
    *ram_byte_pointer(0x4942) = 0x4A;
    *ram_byte_pointer(0x4943) = 0x00;
    *ram_byte_pointer(0x4A00) = 0x80;
    board_write(0x1D00, 0x04);
    board_write(0x1FA5, 0x10);
    board_write(0x1FC2, 0x04);
    unmask_firq();
    unmask_irq();
    for (;;) {
        wait_point(wait_main_loop);
        deliver_interrupts();
    }
}
void idle_firq()
{
    board_write(0x1FC2, 0x00);
}
void idle_irq()
{
    board_write(0x1D00, 0x00);
    board_write(0x1FC2, 0x04);
    release_deferred_firq();
    board_write(0x1D00, 0x04);
}

struct RestartSeen {
    int runs = 0;
    uint64_t first_run_frames = 0;
    uint64_t deadline_after = 1;
    uint8_t pause_after = 1;
    uint64_t board_frame_after = 0;
} seen;

// Leaves for a restart at frame 6 of the first run, with a pacing deadline
// and a pause request pending; ends the second run at its first frame.
void restarting_host_frame()
{
    if (seen.runs == 0) {
        if (board.board_frame < 6) return;
        seen.first_run_frames = board.board_frame;
        seen.runs = 1;
        pacing.pacing_deadline = 123456;
        pause_requested = 1;
        leave_program(program_leave_restart, 0);
    }
    seen.runs = 2;
    seen.deadline_after = pacing.pacing_deadline;
    seen.pause_after = pause_requested;
    seen.board_frame_after = board.board_frame;
    leave_program(program_leave_exit, 5);
}

TEST(RestartPoint, RestartStartsTheBoardAgainWithPacingAndPauseCleared)
{
    seen = RestartSeen{};
    const int code = exit_code_of([] {
        program_entries = {idle_reset, idle_firq, idle_irq};
        host_frame_hook = restarting_host_frame;
        if (load_blank_assets() || start_program(false, false)) leave_program(program_leave_exit, 1);
        run_program_with_restarts();
    });
    host_frame_hook = nullptr;
    EXPECT_EQ(code, 5);
    EXPECT_EQ(seen.runs, 2);
    EXPECT_EQ(seen.first_run_frames, 6u);
    EXPECT_EQ(seen.deadline_after, 0u);
    EXPECT_EQ(seen.pause_after, 0);
    // The board started again: its frame count began anew.
    EXPECT_LT(seen.board_frame_after, seen.first_run_frames);
    pause_requested = 0;
    pacing.pacing_deadline = 0;
}

}  // namespace
