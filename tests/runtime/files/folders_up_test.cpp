// The folders above a folder, walked up by the folders' own ".." entries,
// end at the root of the file system alone. A folder mounted onto a folder
// inside itself (T/data onto T/data/sub) has its own identity as its ".."
// and then the folders above it: a tree held above it (T) still holds a
// write made through the mount, and the walk from it reaches T and ends at
// the root. The mount is made in a private mount namespace of a child
// process; where none can be had, the test is skipped.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "runtime/files/file_guard.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/open_folder.h"
#include "tests/kit/assets_set_support.h"

namespace {

namespace fs = std::filesystem;
using assets_support::TempFolder;
using assets_support::names_in;
using assets_support::read_text;

// The identity of the folder at `path`, as the test sees it.
FileId folder_id_for_walk(const std::string& path)
{
    FileId id;
    EXPECT_TRUE(folder_identity(path, &id)) << path;
    return id;
}

// What a child that works in a mount namespace of its own with `folder`
// mounted onto `onto` says, by the file `said` it writes: "no mount" where
// no such namespace or mount could be had.
std::string run_with_folder_mounted(const std::string& folder, const std::string& onto, const std::string& said,
                                    const std::function<std::string()>& work)
{
    const pid_t child = fork();
    if (child < 0) return "no child";
    if (child == 0) {
        const bool mounted = unshare(CLONE_NEWNS) == 0 &&
                             mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             mount(folder.c_str(), onto.c_str(), nullptr, MS_BIND, nullptr) == 0;
        std::ofstream(said) << (mounted ? work() : std::string("no mount"));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return read_text(said);
}

// With T held as a whole tree and T/data mounted onto T/data/sub: a new
// file and a file that stands, each written through the mount, are kept
// out of T (nothing is made, the file keeps its bytes), while a folder
// beside T takes its write. The walk up from T/data/sub holds T/data
// twice (the mount's own ".."), then T, and its last folder is the root.
TEST(FoldersUp, AFolderMountedInsideItselfWalksOnUpToTheRoot)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string t = temp / "T";
    fs::create_directories(t + "/data/sub");
    fs::create_directories(temp / "beside");
    std::ofstream(t + "/data/kept.txt") << "the player's";
    const FileId t_id = folder_id_for_walk(t);
    const FileId data_id = folder_id_for_walk(t + "/data");
    const FileId root_id = folder_id_for_walk("/");

    const std::string result = run_with_folder_mounted(t + "/data", t + "/data/sub", temp / "said.txt", [&] {
        std::string said;
        OpenFolder sub;
        if (!sub.open(t + "/data/sub", nullptr)) return std::string("the mount cannot be opened");
        const std::vector<FileId> up = sub.folders_up();
        said += up.size() >= 3 && up[0] == data_id && up[1] == data_id && up[2] == t_id ? "T/data, T/data, T; "
                                                                                         : "not through T; ";
        said += !up.empty() && up.back() == root_id ? "the root last" : "not to the root";
        guard_files(true);
        guard_named_file({.words = "the assets folder " + t, .path = t, .reach = GuardedReach::folder_tree});
        for (const std::string& path : {t + "/data/sub/x", t + "/data/sub/kept.txt", temp / "beside/x"}) {
            FileFailure failure;
            said += write_file_replacing(path.c_str(), "new", 3, &failure)        ? ", written"
                    : failure.kind == file_failure_guarded                        ? ", kept"
                                                                                  : ", failed";
        }
        return said;
    });
    if (result == "no mount") GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(result, "T/data, T/data, T; the root last, kept, kept, written");
    EXPECT_EQ(read_text(t + "/data/kept.txt"), "the player's");
    EXPECT_EQ(names_in(t + "/data"), (std::vector<std::string>{"kept.txt", "sub"}));
    EXPECT_EQ(read_text(temp / "beside/x"), "new");
}

// Without a mount: the walk from a folder holds it, each folder above it
// once and last the root; from the root, the root alone.
TEST(FoldersUp, EachFolderAboveOnceThenTheRoot)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string folder = fs::canonical(temp.path).string() + "/a/b";
    fs::create_directories(folder);
    std::vector<FileId> expected;
    for (fs::path at = folder;; at = at.parent_path()) {
        expected.push_back(folder_id_for_walk(at.string()));
        if (at == at.root_path()) break;
    }
    OpenFolder open;
    ASSERT_TRUE(open.open(folder, nullptr));
    EXPECT_EQ(open.folders_up(), expected);
    OpenFolder root;
    ASSERT_TRUE(root.open("/", nullptr));
    EXPECT_EQ(root.folders_up(), std::vector<FileId>{folder_id_for_walk("/")});
}

}  // namespace
