// Two options naming one file: one regular file reached by two paths (the
// same path, other spellings of it, a link, a hard link, a link to a
// folder on the way), or one place where nothing stands yet (a link not
// yet pointing at a file); other files, devices and pipes are no match. A
// write lands in a folder the run reads by any path that leads there, and
// an output that stands already is refused when it is a file the folder's
// reader opens by name there, or, once the start has read, any file it
// read, by any name. No output is the program's standard input, nor its
// standard output or error unless it is an output of lines. A file the run
// writes of its own is named by what it is, and the option is the one to change; one written through a link at
// its name leads to no file the run reads. The message names the first two
// options that clash, one of them writing; options that only read, or one
// option given twice, never clash. The pause menu's pictures are never
// written over a file of the run or into a folder it reads, and the first
// such picture is said on the log.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/files/file_read.h"
#include "runtime/files/file_guard.h"
#include "runtime/files/longest_path.h"
#include "runtime/host/frame_dump.h"
#include "runtime/host/named_files.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/deep_folder.h"
#include "tests/kit/unprivileged_run.h"

namespace {

using assets_support::InFolder;
using assets_support::TempFolder;
namespace fs = std::filesystem;

// A list of the run's files and the message that same_file_message gives
// for it.
struct MessageCase {
    const char* name;
    std::vector<NamedFile> files;
    std::string message;
};

void expect_messages(const std::vector<MessageCase>& cases)
{
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(same_file_message(c.files), c.message);
    }
}

TEST(NamedFiles, PathsThatNameOneFile)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const InFolder in(temp.path);
    std::ofstream("F") << "data";
    std::ofstream("G") << "data";
    fs::create_directories("sub");
    fs::create_symlink("F", "link");
    fs::create_symlink("link", "link_to_link");
    fs::create_hard_link("F", "hard");
    fs::create_directory_symlink("sub", "folder_link");
    fs::create_symlink("new", "dangling");
    fs::create_symlink("sub/new", "dangling_in_sub");
    const std::string absolute = (temp.path / "F").string();
    struct Case {
        const char* a;
        std::string b;
        bool one;
    };
    const Case cases[] = {
        {"F", "F", true},
        {"F", "./F", true},
        {"F", "sub/../F", true},
        {"F", absolute, true},
        {"F", "link", true},
        {"F", "link_to_link", true},
        {"F", "hard", true},
        {"F", "G", false},                         // another file of the same bytes
        {"new", "./new", true},                    // nothing there yet
        {"new", "dangling", true},                 // a link to where it will be
        {"sub/new", "folder_link/new", true},
        {"sub/new", "dangling_in_sub", true},
        {"new", "other", false},
        {"new", "F", false},
        {"sub/new", "new", false},
        {"/dev/null", "/dev/null", false},         // a device takes any number of outputs
        {"sub", "sub", false},                     // a folder is no file to write
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(paths_name_one_file(c.a, c.b), c.one);
        EXPECT_EQ(paths_name_one_file(c.b, c.a), c.one);
    }
    // A pipe, as /dev/stdout may be, is shared freely too.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string pipe_path = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_FALSE(paths_name_one_file(pipe_path, pipe_path));
    close(ends[0]);
    close(ends[1]);
}

// Where neither path stands yet, two paths name one place by the identity
// of the deepest folder on their way that stands, whatever its whole path:
// here one past the longest path the system takes, reached by two short
// spellings. The names below it tell places apart.
TEST(NamedFiles, PathsToOnePlaceInAFolderPastTheLongestPathNameOneFile)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const DeepFolder deep(temp.path.string(), 36, 120);
    ASSERT_TRUE(deep.made());
    ASSERT_GT(deep.path_length(), path_length_max);
    const InFolder in(temp.path);
    const std::string by_link = "top/rest/missing/new.txt";
    const std::string by_names = "top/" + deep.second_half() + "/missing/new.txt";
    EXPECT_TRUE(paths_name_one_file(by_link, by_names));
    EXPECT_TRUE(paths_name_one_file(by_link, "top/rest/./missing/gone/../new.txt"));
    EXPECT_FALSE(paths_name_one_file(by_link, "top/rest/missing/other.txt"));
    EXPECT_FALSE(paths_name_one_file(by_link, "top/rest/other/new.txt"));
    EXPECT_FALSE(paths_name_one_file(by_link, "top/missing/new.txt"));
}

TEST(NamedFiles, AWriteLandsInAFolderByAnyPathThatLeadsThere)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const InFolder in(temp.path);
    fs::create_directories("set/deeper");
    std::ofstream("set/rom.bin") << "a ROM";
    std::ofstream("F") << "data";
    fs::create_directory_symlink("set", "set_link");
    fs::create_symlink("set/rom.bin", "into_set");
    fs::create_symlink("set/new.bin", "dangling_into_set");
    fs::create_symlink("../F", "set/out_of_set");
    struct Case {
        std::string path;
        const char* folder;
        bool whole_tree;
        bool in;
    };
    const Case cases[] = {
        {"set/rom.bin", "set", false, true},
        {"set/new.bin", "set", false, true},             // nothing there yet
        {"./set/../set/new.bin", "set", false, true},
        {(temp.path / "set/rom.bin").string(), "set", false, true},
        {"set_link/new.bin", "set", false, true},        // a link to the folder on the way
        {"set/new.bin", "set_link", false, true},        // the folder named through a link
        {"into_set", "set", false, true},                // a link to a file in it
        {"dangling_into_set", "set", false, true},       // a link to where a file in it would be
        {"set/out_of_set", "set", false, false},         // a link in it to a file elsewhere
        {"set/deeper/new.bin", "set", false, false},     // a folder in it: only with the whole tree
        {"set/deeper/new.bin", "set", true, true},
        {"set/deeper", "set", true, true},
        {"set", "set", true, false},                     // the folder itself is not in it
        {"F", "set", true, false},
        {"settings.ini", "set", true, false},            // a name that begins with the folder's
        {"set/new.bin", "missing", true, false},         // no folder there
        {"set/new.bin", "F", true, false},               // a file is no folder
        {"", "set", true, false},
        {"set/new.bin", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " in " + c.folder + (c.whole_tree ? ", the whole tree" : ""));
        EXPECT_EQ(write_lands_in_folder(c.path, c.folder, c.whole_tree), c.in);
    }
}

TEST(NamedFiles, TheMessageNamesTheFirstTwoOptionsThatClash)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string f = temp / "F";
    const std::string g = temp / "G";
    const std::string dotted = temp / "./F";
    const std::string folder = temp / "set";
    const std::string in_folder = temp / "set/new.bin";
    fs::create_directories(folder);
    expect_messages({
        {"none", {}, ""},
        {"different files",
         {{.option = "--scores", .path = f, .written = true}, {.option = "--settings", .path = g, .written = true}},
         ""},
        {"two writers",
         {{.option = "--scores", .path = f, .written = true}, {.option = "--settings", .path = f, .written = true}},
         "--scores " + f + " and --settings " + f + " name one file; give each its own."},
        {"a writer over an input",
         {{.option = "--script", .path = f}, {.option = "--hashes", .path = dotted, .written = true}},
         "--script " + f + " and --hashes " + dotted + " name one file; give each its own."},
        {"two inputs", {{.option = "--script", .path = f}, {.option = "--actions", .path = f}}, ""},
        {"one option twice",
         {{.option = "--hashes", .path = f, .written = true}, {.option = "--hashes", .path = f, .written = true}},
         ""},
        {"the first clash",
         {{.option = "--hashes", .path = g, .written = true},
          {.option = "--state", .path = f, .written = true},
          {.option = "--scores", .path = f, .written = true},
          {.option = "--settings", .path = g, .written = true}},
         "--hashes " + g + " and --settings " + g + " name one file; give each its own."},
        {"an option on a file of the run's own",
         {{.option = "--scores", .path = dotted, .written = true},
          {.option = "the state file", .path = f, .written = true, .own = true}},
         "--scores " + dotted + " and the state file " + f + " name one file; give --scores a file of its own."},
        {"an input on a file of the run's own",
         {{.option = "--game", .path = f}, {.option = "the assets pack", .path = f, .written = true, .own = true}},
         "--game " + f + " and the assets pack " + f + " name one file; give --game a file of its own."},
        {"two files of the run's own",
         {{.option = "the settings file", .path = f, .written = true, .own = true},
          {.option = "the state file", .path = f, .written = true, .own = true}},
         ""},
        // Folders the run reads.
        {"an output in --game's folder",
         {{.option = "--game", .path = folder, .reach = GuardedReach::folder_files},
          {.option = "--hashes", .path = in_folder, .written = true}},
         "--hashes " + in_folder + " is in --game " + folder + ", which the run reads; give --hashes a file of its "
         "own."},
        {"an output named before the folder",
         {{.option = "--video-dump", .path = in_folder, .written = true},
          {.option = "--assets", .path = folder, .reach = GuardedReach::folder_tree}},
         "--video-dump " + in_folder + " is in --assets " + folder + ", which the run reads; give --video-dump a "
         "file of its own."},
        {"an output in a folder the run reads of its own",
         {{.option = "--state", .path = in_folder, .written = true},
          {.option = "the ROM set folder", .path = folder, .own = true, .reach = GuardedReach::folder_files}},
         "--state " + in_folder + " is in the ROM set folder " + folder + ", which the program looks for; give "
         "--state a file of its own."},
        {"an output in a folder below the set's",
         {{.option = "--game", .path = temp.path.string(), .reach = GuardedReach::folder_files},
          {.option = "--hashes", .path = in_folder, .written = true}},
         ""},
        {"an input in the folder",
         {{.option = "--game", .path = folder, .reach = GuardedReach::folder_files},
          {.option = "--script", .path = in_folder}},
         ""},
        {"a file of the run's own in the folder",
         {{.option = "--game", .path = folder, .reach = GuardedReach::folder_files},
          {.option = "the assets pack", .path = in_folder, .written = true, .own = true}},
         ""},
    });
}

// An output that stands already is refused when it is the file that a
// folder's reader opens there by its name (a ROM set folder's zip
// archive), by any name the output gives it. What else a folder holds is
// found by no walk of it: a loose file of a set, or a file a link in a
// folder leads to, is the run's once it reads it (read_file_message), so
// that neither a huge folder nor a link to the root hides or refuses
// anything here.
TEST(NamedFiles, AnOutputIsRefusedAsAFileAFolderIsReadByName)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const InFolder in(temp.path);
    for (const char* folder : {"gset/sub", "X", "assets/data"}) fs::create_directories(folder);
    std::ofstream("gset/quorbles.zip") << "a set";
    std::ofstream("gset/part_00.bin") << "a loose file";
    std::ofstream("assets/data/layout.txt") << "a layout";
    std::ofstream("X/other") << "an output of its own";
    fs::create_hard_link("gset/quorbles.zip", "X/hz");
    fs::create_hard_link("gset/part_00.bin", "X/hp");
    fs::create_hard_link("assets/data/layout.txt", "X/hl");
    fs::create_symlink("../gset/new.bin", "X/dangling");
    fs::create_directory_symlink("/", "assets/root");
    fs::create_directory_symlink(".", "gset/sub/loop");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    fs::create_symlink("../fifo", "gset/fifo_link");
    const NamedFile game = {.option = "--game", .path = "gset", .reach = GuardedReach::folder_files};
    const NamedFile assets = {.option = "--assets", .path = "assets", .reach = GuardedReach::folder_tree};
    const NamedFile rom = {
        .option = "the ROM set folder", .path = "gset", .own = true, .reach = GuardedReach::folder_files};
    const std::string tail = ", which the run reads; give ";
    expect_messages({
        {"a hard link of the set's zip archive",
         {game, {.option = "--hashes", .path = "X/hz", .written = true}},
         "--hashes X/hz is gset/quorbles.zip in --game gset" + tail + "--hashes a file of its own."},
        {"the output named before the folder",
         {{.option = "--sound-hashes", .path = "X/hz", .written = true}, game},
         "--sound-hashes X/hz is gset/quorbles.zip in --game gset" + tail + "--sound-hashes a file of its own."},
        {"the ROM set folder beside the program",
         {{.option = "--state", .path = "X/hz", .written = true}, rom},
         "--state X/hz is gset/quorbles.zip in the ROM set folder gset, which the program looks for; give --state a "
         "file of its own."},
        // Where nothing stands yet the places are compared, as a link to
        // where a file in the folder would be.
        {"a new file in the folder",
         {game, {.option = "--hashes", .path = "gset/new.txt", .written = true}},
         "--hashes gset/new.txt is in --game gset" + tail + "--hashes a file of its own."},
        {"a link to where a file in the folder would be",
         {game, {.option = "--hashes", .path = "X/dangling", .written = true}},
         "--hashes X/dangling is in --game gset" + tail + "--hashes a file of its own."},
        {"a new file elsewhere", {game, assets, {.option = "--hashes", .path = "X/new", .written = true}}, ""},
        // Left to the files the run reads: a loose file of the set, a file
        // of the assets folder, whatever the folders hold besides.
        {"a hard link of a loose file of the set", {game, {.option = "--hashes", .path = "X/hp", .written = true}}, ""},
        {"a hard link of a file of the assets folder",
         {assets, {.option = "--video-hashes", .path = "X/hl", .written = true}},
         ""},
        {"a file of its own beside folders with links to the root and to themselves",
         {game, assets, {.option = "--hashes", .path = "X/other", .written = true}},
         ""},
        {"a hard link of the set's zip archive, only read", {game, {.option = "--script", .path = "X/hz"}}, ""},
        {"a device", {game, {.option = "--hashes", .path = "/dev/null", .written = true}}, ""},
        {"a pipe a link in the folder leads to", {game, {.option = "--hashes", .path = "fifo", .written = true}}, ""},
    });
}

// A folder that can be entered but not listed hides none of the files its
// reader opens by name: a user who may not list the set's folder is refused
// an output that is its zip archive all the same.
TEST(NamedFiles, AFolderThatCannotBeListedHidesNoFileReadByName)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const fs::path set = temp / "set";
    fs::create_directories(set);
    std::ofstream(set / "quorbles.zip") << "a set";
    const fs::path outputs = make_unprivileged_folder(temp.path, "outputs");
    ASSERT_FALSE(outputs.empty());
    fs::create_hard_link(set / "quorbles.zip", outputs / "hz");
    ASSERT_TRUE(give_to_unprivileged(outputs / "hz"));
    ASSERT_EQ(chmod(set.c_str(), 0311), 0);
    const NamedFile game = {.option = "--game", .path = set.string(), .reach = GuardedReach::folder_files};
    const std::string hz = (outputs / "hz").string();
    const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
        std::error_code error;
        fs::directory_iterator listed(set, error);
        if (!error && geteuid() != 0) return 2;   // the folder could be listed after all
        const std::string message = same_file_message({game, {.option = "--hashes", .path = hz, .written = true}});
        std::fprintf(stderr, "%s", message.c_str());
        return 0;
    });
    chmod(set.c_str(), 0755);
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_EQ(run.log, "--hashes " + hz + " is " + (set / "quorbles.zip").string() + " in --game " + set.string() +
                           ", which the run reads; give --hashes a file of its own.");
}

// A file of the run's own is written beside the program, replaced by a
// new file however its name reaches what the run reads (a hard link of a
// file read stays as it was): only a link at its name leads a write
// elsewhere, and one that leads to a file the run reads, or into a folder
// it reads, is refused. A file of its own in a folder the run reads, with
// no link, is no output into it (the program may stand in the set's
// folder).
TEST(NamedFiles, AFileOfTheRunsOwnThroughALinkLeadsToNoFileTheRunReads)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const InFolder in(temp.path);
    fs::create_directories("P");
    fs::create_directories("set");
    std::ofstream("P/font.bmp") << "a font";
    std::ofstream("set/part_00.bin") << "a ROM";
    std::ofstream("set/quorbles.zip") << "a set";
    fs::create_symlink("font.bmp", "P/quorbles.ini");
    fs::create_symlink("../set/part_00.bin", "P/quorbles.assets");
    fs::create_symlink("../set/new.bin", "P/quorbles.nv");
    fs::create_symlink("../elsewhere.bin", "P/quorbles.scores");
    fs::create_hard_link("P/font.bmp", "P/controls.ini");
    std::ofstream("set/quorbles.state") << "a state";
    const NamedFile font = {.option = "the font picture", .path = "P/font.bmp", .own = true};
    const NamedFile game = {.option = "--game", .path = "set", .reach = GuardedReach::folder_files};
    const std::string nothing = ", which the run reads; nothing is written through the link.";
    const std::string place = (temp.path / "set").string();
    expect_messages({
        {"a link to a file the run reads",
         {font, {.option = "the settings file", .path = "P/quorbles.ini", .written = true, .own = true}},
         "The settings file P/quorbles.ini leads to the font picture P/font.bmp" + nothing},
        {"a link to a file in a folder the run reads",
         {game, font, {.option = "the assets pack", .path = "P/quorbles.assets", .written = true, .own = true}},
         "The assets pack P/quorbles.assets leads to " + place + "/part_00.bin in --game set" + nothing},
        {"a link to where a file in the folder would be",
         {game, {.option = "the EEPROM image file", .path = "P/quorbles.nv", .written = true, .own = true}},
         "The EEPROM image file P/quorbles.nv leads to " + place + "/new.bin in --game set" + nothing},
        {"a link elsewhere",
         {game, font, {.option = "the high-score file", .path = "P/quorbles.scores", .written = true, .own = true}},
         ""},
        {"a hard link of a file the run reads",
         {font, {.option = "the controls file", .path = "P/controls.ini", .written = true, .own = true}},
         ""},
        {"no link, in the folder the run reads",
         {game, {.option = "the state file", .path = "set/quorbles.state", .written = true, .own = true}},
         ""},
        {"a link the run only reads", {font, {.option = "the ROM set", .path = "P/quorbles.ini", .own = true}}, ""},
    });
    fs::create_symlink("set/quorbles.zip", "set_zip_link");
    expect_messages({
        {"a link to the set's zip archive",
         {{.option = "the ROM set folder", .path = "set", .own = true, .reach = GuardedReach::folder_files},
          {.option = "the high-score file", .path = "set_zip_link", .written = true, .own = true}},
         "The high-score file set_zip_link leads to " + place + "/quorbles.zip in the ROM set folder set, which the "
         "program looks for; nothing is written through the link."},
    });
}

// No output is the program's standard input where that is a regular file
// (it would replace the file the shell gave the program), and only an
// output of lines (a hash file) its standard output or error there, which
// it is written through as it is. A terminal, a pipe or a device takes
// what comes.
TEST(NamedFiles, TheStandardStreamsAreNoFileToReplace)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string in = temp / "in.txt";
    const std::string out = temp / "out.txt";
    std::ofstream(in) << "the program's input";
    std::ofstream(out) << "the program's output";
    std::string messages[6];
    {
        // The standard streams, for a while, on the two files.
        std::fflush(stdout);
        const int kept_in = dup(0);
        const int kept_out = dup(1);
        const int in_file = open(in.c_str(), O_RDONLY);
        const int out_file = open(out.c_str(), O_WRONLY | O_APPEND);
        ASSERT_TRUE(kept_in >= 0 && kept_out >= 0 && in_file >= 0 && out_file >= 0);
        dup2(in_file, 0);
        dup2(out_file, 1);
        messages[0] = same_file_message({{.option = "--scores", .path = "/dev/stdin", .written = true}});
        messages[1] = same_file_message({{.option = "--hashes", .path = in, .written = true, .lines = true}});
        messages[2] =
            same_file_message({{.option = "--hashes", .path = "/dev/stdout", .written = true, .lines = true}});
        messages[3] = same_file_message({{.option = "--state", .path = out, .written = true}});
        messages[4] =
            same_file_message({{.option = "--video-hashes", .path = "/dev/fd/1", .written = true, .lines = true}});
        messages[5] = same_file_message({{.option = "--script", .path = "/dev/stdin"}});
        std::fflush(stdout);
        dup2(kept_in, 0);
        dup2(kept_out, 1);
        for (int descriptor : {kept_in, kept_out, in_file, out_file}) close(descriptor);
    }
    EXPECT_EQ(messages[0], "--scores /dev/stdin is the program's standard input; give --scores a file of its own.");
    EXPECT_EQ(messages[1], "--hashes " + in + " is the program's standard input; give --hashes a file of its own.");
    EXPECT_EQ(messages[2], "");
    EXPECT_EQ(messages[3], "--state " + out + " is the program's standard output; give --state a file of its own.");
    EXPECT_EQ(messages[4], "");
    EXPECT_EQ(messages[5], "");
    // On a pipe, any output may go.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string pipe_path = "/dev/fd/" + std::to_string(ends[1]);
    EXPECT_EQ(same_file_message({{.option = "--scores", .path = pipe_path, .written = true}}), "");
    close(ends[0]);
    close(ends[1]);
}

// Once the start has read what it reads, an output (or a file of the run's
// own written through a link) that is one of the files read, by whatever
// name, is refused with the name the run read it by; the files the run has
// not read, or reads as its own, are free.
TEST(NamedFiles, AnOutputThatIsAFileTheRunReadIsRefusedByAnyName)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const InFolder in(temp.path);
    for (const char* folder : {"set", "elsewhere", "X", "P", "assets/more"}) fs::create_directories(folder);
    std::ofstream("set/part_04.bin") << "a loose ROM";
    std::ofstream("elsewhere/part_13.bin") << "a ROM the set's link leads to";
    std::ofstream("assets/more/song.mid") << "a song";
    std::ofstream("P/quorbles.ini") << "the settings, read as the run's own";
    std::ofstream("X/other") << "an output of its own";
    fs::create_symlink("../elsewhere/part_13.bin", "set/link");
    fs::create_hard_link("set/part_04.bin", "X/h4");
    fs::create_hard_link("assets/more/song.mid", "X/song");
    fs::create_symlink("../assets/more/song.mid", "P/quorbles.nv");
    guard_files(true);
    for (const char* path : {"set/part_04.bin", "set/link", "assets/more/song.mid"}) {
        size_t length = 0;
        std::free(read_outside_file(path, 1 << 20, &length, nullptr));
    }
    size_t length = 0;
    std::free(read_outside_file("P/quorbles.ini", 1 << 20, &length, nullptr, nullptr, ReadNote::unnoted));
    const std::string tail = ", which the run reads; give ";
    const struct {
        const char* name;
        std::vector<NamedFile> files;
        std::string message;
    } cases[] = {
        {"a hard link of a loose file read",
         {{.option = "--hashes", .path = "X/h4", .written = true}},
         "--hashes X/h4 is set/part_04.bin" + tail + "--hashes a file of its own."},
        {"the file a link in the set leads to",
         {{.option = "--scores", .path = "elsewhere/part_13.bin", .written = true}},
         "--scores elsewhere/part_13.bin is set/link" + tail + "--scores a file of its own."},
        {"a hard link of a file deep in the assets",
         {{.option = "--eeprom", .path = "X/song", .written = true}},
         "--eeprom X/song is assets/more/song.mid" + tail + "--eeprom a file of its own."},
        {"a file of the run's own through a link",
         {{.option = "the EEPROM image file", .path = "P/quorbles.nv", .written = true, .own = true}},
         "The EEPROM image file P/quorbles.nv leads to assets/more/song.mid, which the run reads; nothing is "
         "written through the link."},
        {"a file of the run's own by its name",
         {{.option = "the EEPROM image file", .path = "X/h4", .written = true, .own = true}},
         ""},
        {"a file the run reads as its own", {{.option = "--state", .path = "P/quorbles.ini", .written = true}}, ""},
        {"a file not read", {{.option = "--hashes", .path = "X/other", .written = true}}, ""},
        {"an input", {{.option = "--script", .path = "X/h4"}}, ""},
        {"a new file", {{.option = "--hashes", .path = "X/new", .written = true}}, ""},
    };
    std::string messages[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) messages[i] = read_file_message(cases[i].files);
    guard_files(false);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(messages[i], cases[i].message);
    }
    // Nothing is noted unless the run notes it.
    std::free(read_outside_file("set/part_04.bin", 1 << 20, &length, nullptr));
    EXPECT_EQ(read_file_message({{.option = "--hashes", .path = "X/h4", .written = true}}), "");
}

// The pause menu's pictures (VIDEO_DIR/pause_FRAME_N.bmp) that another
// option names, or a file of the run's own, are not written; the log says
// so once for each such file, and the other pictures are written as ever.
TEST(NamedFiles, APausePictureIsNeverWrittenOverAFileOfTheRun)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string dir = temp.path.string();
    const std::string scores = temp / "pause_98_1.bmp";
    std::ofstream(scores, std::ios::binary) << "a high-score table";
    fs::create_symlink("pause_98_1.bmp", temp / "link.bmp");
    const char* const kept_video_dir = video_dir;
    video_dir = dir.c_str();
    guard_files(true);
    keep_run_files({{.option = "--scores", .path = scores, .written = true},
                    {.option = "the state file", .path = temp / "pause_98_3.bmp", .written = true, .own = true}});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    dump_pause_frame_bmp("pause_98_1");
    dump_pause_frame_bmp("link");
    dump_pause_frame_bmp("pause_98_2");
    dump_pause_frame_bmp("pause_98_3");
    const std::string log = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Into the folder that --game names: its first refusal said too.
    fs::create_directories(temp / "set");
    const std::string set = temp / "set";
    video_dir = set.c_str();
    guard_files(true);
    keep_run_files({{.option = "--game", .path = set, .reach = GuardedReach::folder_files}});
    ::testing::internal::CaptureStderr();
    dump_pause_frame_bmp("pause_98_4");
    const std::string set_log = ::testing::internal::GetCapturedStderr();
    guard_files(false);
    video_dir = kept_video_dir;
    EXPECT_EQ(log, "The pause picture " + dir + "/pause_98_1.bmp is not written: it is the file that --scores names "
                   "(no pause picture is written over a file of the run)\n"
                   "The pause picture " + dir + "/pause_98_3.bmp is not written: it is the state file " + dir +
                       "/pause_98_3.bmp (no pause picture is made where the run keeps its files)\n");
    EXPECT_EQ(set_log, "The pause picture " + set + "/pause_98_4.bmp is not written: it is " +
                           fs::canonical(set).string() + "/pause_98_4.bmp in the folder that --game names (no pause "
                           "picture is made where the run keeps its files)\n");
    EXPECT_FALSE(fs::exists(temp / "set/pause_98_4.bmp"));
    EXPECT_EQ(assets_support::read_text(scores), "a high-score table");
    EXPECT_TRUE(fs::is_symlink(temp / "link.bmp"));
    EXPECT_FALSE(fs::exists(temp / "pause_98_3.bmp"));
    // The picture no file of the run has is written and announced.
    EXPECT_TRUE(fs::exists(temp / "pause_98_2.bmp"));
    EXPECT_EQ(out.rfind("pause_98_2: ", 0), 0u) << out;
    EXPECT_EQ(out.find("pause_98_1"), std::string::npos) << out;
}

// A pause picture whose file is one that the run has read, by a hard link,
// is not written over it either; the log names the file read.
TEST(NamedFiles, APausePictureIsNeverWrittenOverAFileTheRunReadByAnotherName)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    fs::create_directories(temp / "set");
    fs::create_directories(temp / "pictures");
    const std::string set = temp / "set";
    const std::string pictures = temp / "pictures";
    std::ofstream(set + "/part.bin", std::ios::binary) << "a ROM";
    fs::create_hard_link(set + "/part.bin", pictures + "/pause_98_5.bmp");
    const char* const kept_video_dir = video_dir;
    video_dir = pictures.c_str();
    guard_files(true);
    size_t length = 0;
    std::free(read_outside_file((set + "/part.bin").c_str(), 1 << 20, &length, nullptr));
    keep_run_files({{.option = "--game", .path = set, .reach = GuardedReach::folder_files}});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    dump_pause_frame_bmp("pause_98_5");
    dump_pause_frame_bmp("pause_98_6");
    const std::string log = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    guard_files(false);
    video_dir = kept_video_dir;
    EXPECT_EQ(log, "The pause picture " + pictures + "/pause_98_5.bmp is not written: it is " + set +
                       "/part.bin, which the run reads (no pause picture is written over a file of the run)\n");
    EXPECT_EQ(assets_support::read_text(set + "/part.bin"), "a ROM");
    EXPECT_TRUE(fs::exists(pictures + "/pause_98_6.bmp"));
}

}  // namespace
