// Two options naming one file: one regular file reached by two paths (the
// same path, other spellings of it, a link, a hard link, a link to a
// folder on the way), or one place where nothing stands yet (a link not
// yet pointing at a file); other files, devices and pipes are no match.
// The message names the first two options that clash, one of them
// writing; options that only read, or one option given twice, never clash.
// A file the run writes of its own is named by what it is, and the option
// is the one to change. The pause menu's pictures are never written over a
// file of the run, and the first such picture is said on the log.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/host/frame_dump.h"
#include "runtime/host/named_files.h"
#include "tests/kit/assets_set_support.h"

namespace {

using assets_support::TempFolder;
namespace fs = std::filesystem;

// The working folder for a test's relative paths, put back at the end.
struct InFolder {
    fs::path kept = fs::current_path();
    explicit InFolder(const fs::path& folder) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(kept); }
};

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

TEST(NamedFiles, TheMessageNamesTheFirstTwoOptionsThatClash)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string f = temp / "F";
    const std::string g = temp / "G";
    const std::string dotted = temp / "./F";
    struct Case {
        const char* name;
        std::vector<NamedFile> files;
        std::string message;
    };
    const std::vector<Case> cases = {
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(same_file_message(c.files), c.message);
    }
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
    keep_run_files({});
    video_dir = kept_video_dir;
    EXPECT_EQ(log, "The pause picture " + dir + "/pause_98_1.bmp is not written: it is the file that --scores names "
                   "(no pause picture is written over a file of the run)\n");
    EXPECT_EQ(assets_support::read_text(scores), "a high-score table");
    EXPECT_TRUE(fs::is_symlink(temp / "link.bmp"));
    EXPECT_FALSE(fs::exists(temp / "pause_98_3.bmp"));
    // The picture no file of the run has is written and announced.
    EXPECT_TRUE(fs::exists(temp / "pause_98_2.bmp"));
    EXPECT_EQ(out.rfind("pause_98_2: ", 0), 0u) << out;
    EXPECT_EQ(out.find("pause_98_1"), std::string::npos) << out;
}

}  // namespace
