// Two options naming one file: one regular file reached by two paths (the
// same path, other spellings of it, a link, a hard link, a link to a
// folder on the way), or one place where nothing stands yet (a link not
// yet pointing at a file); other files, devices and pipes are no match. A
// write lands in a folder the run reads by any path that leads there, and
// an output that stands already is refused when it is one of the folder's
// files under another name (a hard link, a link in the folder), a loop of
// folder links ending the walk of a tree. The message names the first two
// options that clash, one of them writing; options that only read, or one
// option given twice, never clash. A file the run writes of its own is
// named by what it is, and the option is the one to change. The pause
// menu's pictures are never written over a file of the run or into a
// folder it reads, and the first such picture is said on the log.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/host/frame_dump.h"
#include "runtime/host/named_files.h"
#include "tests/kit/assets_set_support.h"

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
        EXPECT_EQ(path_is_in_folder(c.path, c.folder, c.whole_tree), c.in);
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
        {"different files", {{"--scores", f, true}, {"--settings", g, true}}, ""},
        {"two writers", {{"--scores", f, true}, {"--settings", f, true}},
         "--scores " + f + " and --settings " + f + " name one file; give each its own."},
        {"a writer over an input", {{"--script", f, false}, {"--hashes", dotted, true}},
         "--script " + f + " and --hashes " + dotted + " name one file; give each its own."},
        {"two inputs", {{"--script", f, false}, {"--actions", f, false}}, ""},
        {"one option twice", {{"--hashes", f, true}, {"--hashes", f, true}}, ""},
        {"the first clash", {{"--hashes", g, true}, {"--state", f, true}, {"--scores", f, true}, {"--settings", g, true}},
         "--hashes " + g + " and --settings " + g + " name one file; give each its own."},
        {"an option on a file of the run's own",
         {{"--scores", dotted, true}, {"the state file", f, true, true}},
         "--scores " + dotted + " and the state file " + f + " name one file; give --scores a file of its own."},
        {"an input on a file of the run's own",
         {{"--game", f, false}, {"the assets pack", f, true, true}},
         "--game " + f + " and the assets pack " + f + " name one file; give --game a file of its own."},
        {"two files of the run's own", {{"the settings file", f, true, true}, {"the state file", f, true, true}}, ""},
        // Folders the run reads.
        {"an output in --game's folder",
         {{"--game", folder, false, false, named_folder_files}, {"--hashes", in_folder, true}},
         "--hashes " + in_folder + " is in --game " + folder + ", which the run reads; give --hashes a file of its "
         "own."},
        {"an output named before the folder",
         {{"--video-dump", in_folder, true}, {"--assets", folder, false, false, named_folder_tree}},
         "--video-dump " + in_folder + " is in --assets " + folder + ", which the run reads; give --video-dump a "
         "file of its own."},
        {"an output in a folder the run reads of its own",
         {{"--state", in_folder, true}, {"the ROM set folder", folder, false, true, named_folder_files}},
         "--state " + in_folder + " is in the ROM set folder " + folder + ", which the run reads; give --state a "
         "file of its own."},
        {"an output in a folder below the set's",
         {{"--game", temp.path.string(), false, false, named_folder_files}, {"--hashes", in_folder, true}},
         ""},
        {"an input in the folder", {{"--game", folder, false, false, named_folder_files}, {"--script", in_folder, false}},
         ""},
        {"a file of the run's own in the folder",
         {{"--game", folder, false, false, named_folder_files}, {"the assets pack", in_folder, true, true}},
         ""},
    });
}

// An output that stands already is refused when it is one of the files a
// folder of the run holds under another name: a hard link of one, or the
// file that a link in the folder leads to; in a tree, the files of a
// folder that a folder link in it leads to as well. The message names the
// file as the run reaches it. A folder of loose files takes in no folder
// below it, and a device or a pipe that a folder's link leads to is free.
TEST(NamedFiles, AnOutputThatIsAFileOfAFolderTheRunReadsIsRefusedByAnyName)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const InFolder in(temp.path);
    for (const char* folder : {"gset/sub", "outside", "elsewhere", "X", "assets/data/deep/deeper", "ext", "p/rom"})
        fs::create_directories(folder);
    std::ofstream("gset/quorbles.zip") << "a set";
    std::ofstream("gset/sub/deeper.bin") << "not the set's";
    std::ofstream("outside/read.bin") << "read through a link";
    std::ofstream("elsewhere/e.bin") << "behind a folder link";
    std::ofstream("assets/data/deep/deeper/layout.txt") << "a layout";
    std::ofstream("ext/pic.png") << "a picture";
    std::ofstream("p/rom/part_00.bin") << "a ROM";
    std::ofstream("X/other") << "an output of its own";
    fs::create_symlink("../outside/read.bin", "gset/link_out");
    fs::create_directory_symlink("../elsewhere", "gset/folder_link");
    fs::create_symlink("/dev/null", "gset/null");
    fs::create_directory_symlink("../ext", "assets/more");
    fs::create_hard_link("gset/quorbles.zip", "X/hz");
    fs::create_hard_link("gset/sub/deeper.bin", "X/hsub");
    fs::create_hard_link("elsewhere/e.bin", "X/he");
    fs::create_hard_link("assets/data/deep/deeper/layout.txt", "X/hl");
    fs::create_hard_link("p/rom/part_00.bin", "X/hr");
    fs::create_symlink("../gset/new.bin", "X/dangling");
    fs::create_symlink("../X/new_read", "gset/dangling_out");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    fs::create_symlink("../fifo", "gset/fifo_link");
    const NamedFile game = {"--game", "gset", false, false, named_folder_files};
    const NamedFile assets = {"--assets", "assets", false, false, named_folder_tree};
    const NamedFile rom = {"the ROM set folder", "p/rom", false, true, named_folder_files};
    const NamedFile assets_beside = {"the assets folder", "p/../assets", false, true, named_folder_tree};
    const std::string tail = ", which the run reads; give ";
    expect_messages({
        {"a hard link of a file directly in the set's folder",
         {game, {"--hashes", "X/hz", true}},
         "--hashes X/hz is gset/quorbles.zip in --game gset" + tail + "--hashes a file of its own."},
        {"the output named before the folder",
         {{"--sound-hashes", "X/hz", true}, game},
         "--sound-hashes X/hz is gset/quorbles.zip in --game gset" + tail + "--sound-hashes a file of its own."},
        {"the file a link in the set's folder leads to",
         {game, {"--state", "outside/read.bin", true}},
         "--state outside/read.bin is gset/link_out in --game gset" + tail + "--state a file of its own."},
        {"a hard link of a file deep in the assets tree",
         {assets, {"--video-hashes", "X/hl", true}},
         "--video-hashes X/hl is assets/data/deep/deeper/layout.txt in --assets assets" + tail +
             "--video-hashes a file of its own."},
        {"a file of a folder that a folder link in the assets tree leads to",
         {assets, {"--video-dump", "ext/pic.png", true}},
         "--video-dump ext/pic.png is assets/more/pic.png in --assets assets" + tail +
             "--video-dump a file of its own."},
        {"a hard link of a file of the ROM set folder beside the program",
         {{"--lan-hashes", "X/hr", true}, rom},
         "--lan-hashes X/hr is p/rom/part_00.bin in the ROM set folder p/rom" + tail +
             "--lan-hashes a file of its own."},
        {"a hard link of a file of an assets folder the search looks in",
         {{"--scores", "X/hl", true}, assets_beside},
         "--scores X/hl is p/../assets/data/deep/deeper/layout.txt in the assets folder p/../assets" + tail +
             "--scores a file of its own."},
        // Where nothing stands yet the places are compared, as a link to
        // where a file in the folder would be.
        {"a new file in the folder", {game, {"--hashes", "gset/new.txt", true}},
         "--hashes gset/new.txt is in --game gset" + tail + "--hashes a file of its own."},
        {"a link to where a file in the folder would be", {game, {"--hashes", "X/dangling", true}},
         "--hashes X/dangling is in --game gset" + tail + "--hashes a file of its own."},
        {"a new file elsewhere", {game, assets, rom, {"--hashes", "X/new", true}}, ""},
        // A link in the folder to where the output will be: nothing there
        // yet to lose.
        {"a new file a link in the folder leads to", {game, {"--hashes", "X/new_read", true}}, ""},
        // What the folders do not hold.
        {"a file of its own", {game, assets, rom, assets_beside, {"--hashes", "X/other", true}}, ""},
        {"a hard link of a file in a folder below the set's", {game, {"--hashes", "X/hsub", true}}, ""},
        {"a hard link of a file behind a folder link in the set's folder", {game, {"--hashes", "X/he", true}}, ""},
        {"a hard link of a set file, only read", {game, {"--script", "X/hz", false}}, ""},
        {"a file of the run's own", {game, {"the state file", "X/hz", true, true}}, ""},
        {"a device a link in the folder leads to", {game, {"--hashes", "/dev/null", true}}, ""},
        {"a pipe a link in the folder leads to", {game, {"--hashes", "fifo", true}}, ""},
    });
}

// A tree whose links lead back into it is walked to its end: each folder
// once, so neither does the walk go on without end nor do the loops' many
// paths hide a file that lies deeper than them.
TEST(NamedFiles, ALoopOfFolderLinksEndsTheWalkAndHidesNothing)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const InFolder in(temp.path);
    // Four links in "loops/a" back to it (and one to the tree's top):
    // followed without end, they give four times as many folders at each
    // level down.
    fs::create_directories("loops/a");
    for (const char* name : {"s1", "s2", "s3", "s4"}) fs::create_directory_symlink(".", fs::path("loops/a") / name);
    fs::create_directory_symlink("..", "loops/a/top");
    std::string deep = "loops/z";
    for (int level = 0; level < 10; ++level) deep += "/d";
    fs::create_directories(deep);
    std::ofstream(deep + "/file.bin") << "deep in the tree";
    fs::create_hard_link(deep + "/file.bin", "hard");
    std::ofstream("other") << "an output of its own";
    const NamedFile loops = {"--assets", "loops", false, false, named_folder_tree};
    EXPECT_EQ(same_file_message({loops, {"--hashes", "other", true}}), "");
    EXPECT_EQ(same_file_message({loops, {"--hashes", "hard", true}}),
              "--hashes hard is " + deep + "/file.bin in --assets loops, which the run reads; give --hashes a file "
              "of its own.");
    // From "loops/a" the file is reached through the link to the top.
    EXPECT_EQ(folder_file_that_is("hard", "loops/a", true), "loops/a/top/" + deep.substr(6) + "/file.bin");
}

// The pause menu's pictures (VIDEO_DIR/pause_FRAME_N.bmp) that another
// option names, or a file of the run's own, are not written; the log says
// so once, and the other pictures are written as ever.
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
    keep_run_files({{"--scores", scores, true}, {"the state file", temp / "pause_98_3.bmp", true, true}});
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
    keep_run_files({{"--game", set, false, false, named_folder_files}});
    ::testing::internal::CaptureStderr();
    dump_pause_frame_bmp("pause_98_4");
    const std::string set_log = ::testing::internal::GetCapturedStderr();
    keep_run_files({});
    video_dir = kept_video_dir;
    EXPECT_EQ(log, "The pause picture " + dir + "/pause_98_1.bmp is not written: it is the file that --scores names "
                   "(no pause picture is written over a file of the run)\n");
    EXPECT_EQ(set_log, "The pause picture " + set + "/pause_98_4.bmp is not written: it is in the folder that --game "
                       "names (no pause picture is written over a file of the run)\n");
    EXPECT_FALSE(fs::exists(temp / "set/pause_98_4.bmp"));
    EXPECT_EQ(assets_support::read_text(scores), "a high-score table");
    EXPECT_TRUE(fs::is_symlink(temp / "link.bmp"));
    EXPECT_FALSE(fs::exists(temp / "pause_98_3.bmp"));
    // The picture no file of the run has is written and announced.
    EXPECT_TRUE(fs::exists(temp / "pause_98_2.bmp"));
    EXPECT_EQ(out.rfind("pause_98_2: ", 0), 0u) << out;
    EXPECT_EQ(out.find("pause_98_1"), std::string::npos) << out;
}

// A pause picture whose file is one that a folder of the run holds, by a
// hard link, is not written over it either; the log names the folder's
// file.
TEST(NamedFiles, APausePictureIsNeverWrittenOverAFileOfAFolderByAnotherName)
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
    keep_run_files({{"--game", set, false, false, named_folder_files}});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    dump_pause_frame_bmp("pause_98_5");
    dump_pause_frame_bmp("pause_98_6");
    const std::string log = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    keep_run_files({});
    video_dir = kept_video_dir;
    EXPECT_EQ(log, "The pause picture " + pictures + "/pause_98_5.bmp is not written: it is " + set +
                       "/part.bin in the folder that --game names (no pause picture is written over a file of the "
                       "run)\n");
    EXPECT_EQ(assets_support::read_text(set + "/part.bin"), "a ROM");
    EXPECT_TRUE(fs::exists(pictures + "/pause_98_6.bmp"));
}

}  // namespace
