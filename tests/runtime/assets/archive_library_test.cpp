// libarchive loaded by its file name at the first 7z set read: the library
// the build names loads with every function, and a file that is not there
// or that lacks the functions is refused with a message that names it. Where
// the library is linked there is nothing to load.
#include <gtest/gtest.h>

#include <string>

#include "runtime/assets/archive_library.h"

namespace {

class ArchiveLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!archive_library_file()) GTEST_SKIP() << "libarchive is linked in this build";
    }
};

TEST_F(ArchiveLibraryTest, TheBuildsLibraryLoadsWithEveryFunction)
{
    ArchiveLibrary library{};
    char failure[400] = "";
    ASSERT_TRUE(load_archive_library(archive_library_file(), &library, failure, sizeof failure)) << failure;
#define QUORBLES_ARCHIVE_SEEN(member, function) EXPECT_NE(library.member, nullptr) << #function;
    QUORBLES_ARCHIVE_FUNCTIONS(QUORBLES_ARCHIVE_SEEN)
#undef QUORBLES_ARCHIVE_SEEN
    struct archive* archive = library.read_new();
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(library.read_support_format_7zip(archive), ARCHIVE_OK);
    EXPECT_EQ(library.read_free(archive), ARCHIVE_OK);

    const char* error = nullptr;
    EXPECT_NE(archive_library(&error), nullptr);
    EXPECT_EQ(error, nullptr);
}

TEST_F(ArchiveLibraryTest, AFileThatCannotServeIsRefusedByName)
{
    struct Case {
        const char* file;
        std::string message_start;
    };
    const std::string head = "the 7z archive cannot be read: libarchive (";
    const Case cases[] = {
        {"libquorbles-absent.so.0", head + "libquorbles-absent.so.0) cannot be loaded (libquorbles-absent.so.0"},
        // The C library is always there and has none of libarchive's functions.
        {"libc.so.6", head + "libc.so.6) cannot be loaded (it has no archive_read_new)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ArchiveLibrary library{};
        char failure[400] = "";
        EXPECT_FALSE(load_archive_library(c.file, &library, failure, sizeof failure));
        EXPECT_EQ(std::string(failure).substr(0, c.message_start.size()), c.message_start) << failure;
        EXPECT_EQ(library.read_new, nullptr);
    }
}

}  // namespace
