// Two options naming one file: one regular file reached by two paths (the
// same path, other spellings of it, a link, a hard link, a link to a
// folder on the way), or one place where nothing stands yet (a link not
// yet pointing at a file); other files, devices and pipes are no match.
// The message names the first two options that clash, one of them
// writing; options that only read, or one option given twice, never clash.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(same_file_message(c.files), c.message);
    }
}

}  // namespace
