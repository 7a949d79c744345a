// The files that options name for the run to write later, tried at the
// start: a device, a FIFO or a socket (by its own name or through a link)
// is taken as it is for a file the run may write, and ends the start for
// one it writes for certain (a state saved at a frame), whose writer never
// replaces such a thing: "PATH cannot be written: It is not a regular
// file", PATH as the option gave it.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/socket.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/host/named_files.h"
#include "runtime/host/option_files.h"
#include "tests/kit/test_folder.h"

namespace later_outputs {

// A folder of the test's own holding a FIFO, a socket, a link to the null
// device and nothing at "new.state".
struct OddOutputs {
    std::filesystem::path folder = make_test_folder("quorbles-later-outputs-");
    int socket_descriptor = -1;
    std::string path(const char* name) const { return (folder / name).string(); }
    OddOutputs()
    {
        EXPECT_EQ(mkfifo(path("lines.fifo").c_str(), 0600), 0);
        std::error_code error;
        std::filesystem::create_symlink("/dev/null", path("null.link"), error);
        EXPECT_FALSE(error);
        socket_descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const std::string at = path("state.socket");
        EXPECT_LT(at.size(), sizeof address.sun_path);
        std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(socket_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    ~OddOutputs()
    {
        if (socket_descriptor >= 0) close(socket_descriptor);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

TEST(LaterOutputs, ADeviceFifoOrSocketEndsTheStartOnlyForAFileWrittenForCertain)
{
    OddOutputs odd;
    const std::string not_regular = " cannot be written: It is not a regular file";
    const struct {
        const char* name;
        std::string path;
        bool certain;
        std::string fault;
    } cases[] = {
        {"the null device, certain", "/dev/null", true, "/dev/null" + not_regular},
        {"a FIFO, certain", odd.path("lines.fifo"), true, odd.path("lines.fifo") + not_regular},
        {"a socket, certain", odd.path("state.socket"), true, odd.path("state.socket") + not_regular},
        {"a link to the null device, certain", odd.path("null.link"), true, odd.path("null.link") + not_regular},
        {"the null device, not certain", "/dev/null", false, ""},
        {"a FIFO, not certain", odd.path("lines.fifo"), false, ""},
        {"a link to the null device, not certain", odd.path("null.link"), false, ""},
        {"a new file, certain", odd.path("new.state"), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<NamedFile> files = {
            {.option = "--state", .path = c.path, .written = true, .certain = c.certain}};
        EXPECT_EQ(later_outputs_fault(files), c.fault);
        // The try touches none of them, and makes nothing beside them.
        EXPECT_TRUE(std::filesystem::is_fifo(odd.path("lines.fifo")));
        EXPECT_TRUE(std::filesystem::is_socket(odd.path("state.socket")));
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(odd.folder), {}), 3);
    }
    // A device taken as it is lets the files after it be tried: the first
    // fault is the one said.
    const std::vector<NamedFile> both = {
        {.option = "--scores", .path = "/dev/null", .written = true},
        {.option = "--state", .path = odd.path("lines.fifo"), .written = true, .certain = true}};
    EXPECT_EQ(later_outputs_fault(both), odd.path("lines.fifo") + not_regular);
}

// A name that leads to a file that was removed (a descriptor's link to it)
// takes no write: it ends the start for a file written for certain, and a
// run that may only read it (a state loaded, a score file) goes on, the
// log saying why its writes will fail.
TEST(LaterOutputs, ANameThatLeadsToARemovedFileEndsTheStartOnlyForAFileWrittenForCertain)
{
    OddOutputs odd;
    const int open_file = open(odd.path("F").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(open_file, 0);
    ASSERT_EQ(unlink(odd.path("F").c_str()), 0);
    const std::string through = "/proc/self/fd/" + std::to_string(open_file);
    const std::string removed = through + " cannot be written: It leads to a file that was removed";
    for (const bool certain : {true, false}) {
        SCOPED_TRACE(certain ? "certain" : "not certain");
        const std::vector<NamedFile> files = {
            {.option = "--state", .path = through, .written = true, .certain = certain}};
        EXPECT_EQ(later_outputs_fault(files), certain ? removed : "");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(odd.folder), {}), 3);
    }
    close(open_file);
}

// The folder the pictures go to is tried at the start whenever --video-dir
// names one, as the other later outputs are: one that is not there, or is
// no folder, ends the start. With dump frames the first frame's picture
// names the fault; with the pause pictures alone, whose names come with
// the frames they are taken at, the folder as given. Without --video-dir
// and dump frames nothing is tried. The try makes nothing.
TEST(LaterOutputs, TheFolderOfThePicturesIsTriedWheneverOneIsGiven)
{
    const std::filesystem::path folder = make_test_folder("quorbles-video-dir-");
    ASSERT_FALSE(folder.empty());
    std::filesystem::create_directories(folder / "pictures");
    std::FILE* file = std::fopen((folder / "file").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const std::string missing = (folder / "missing").string();
    const std::string deeper = missing + "/deeper";
    const std::string not_folder = (folder / "file").string();
    const std::string pictures = (folder / "pictures").string();
    const std::string no_such = " cannot be written: No such file or directory";
    const std::string not_a_folder = " cannot be written: Not a directory";
    const uint64_t frames[2] = {5, 6};
    const struct {
        const char* name;
        const char* dir;
        int frames;
        std::string fault;
    } cases[] = {
        {"a missing folder, no dump frames", missing.c_str(), 0, missing + no_such},
        {"a folder in a missing one, no dump frames", deeper.c_str(), 0, deeper + no_such},
        {"a file, no dump frames", not_folder.c_str(), 0, not_folder + not_a_folder},
        {"a folder, no dump frames", pictures.c_str(), 0, ""},
        {"none given, no dump frames", nullptr, 0, ""},
        {"a missing folder, dump frames", missing.c_str(), 2, missing + "/frame_5.bmp" + no_such},
        {"a file, dump frames", not_folder.c_str(), 1, not_folder + "/frame_5.bmp" + not_a_folder},
        {"none given, dump frames: the working folder", nullptr, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dump_folder_fault(c.dir, frames, c.frames), c.fault);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);
    EXPECT_TRUE(std::filesystem::is_empty(folder / "pictures"));
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

}  // namespace later_outputs

#endif
