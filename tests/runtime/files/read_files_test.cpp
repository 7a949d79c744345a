// The files the run reads: each regular file a reader of outside input
// opened is known by what it is, and no write of the run replaces it by
// any name (a link at the name written, a hard link): the write fails
// naming the file as the run read it, and the file is as it was. A file is
// the run's while the path it was read by leads to it, or may (a path that
// can no longer be looked at); a path that leads elsewhere now (the file
// removed, another put in its place) lets it go. The readers of the
// program's own files note nothing, and nothing is noted until the run
// asks for it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/files/file_failure.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/read_files.h"
#include "tests/kit/assets_set_support.h"

namespace {

namespace fs = std::filesystem;
using assets_support::TempFolder;
using assets_support::read_text;

// Reads a file whole as a reader of outside input does (or as a reader of
// the program's own files does, `note` unnoted).
bool read_whole(const std::string& path, ReadNote note = ReadNote::noted)
{
    size_t length = 0;
    char* bytes = read_outside_file(path.c_str(), 1 << 20, &length, nullptr, nullptr, note);
    std::free(bytes);
    return bytes != nullptr;
}

// What a write of new bytes to `path` gives: empty when it was written,
// else its failure's message.
std::string write_over(const std::string& path)
{
    FileFailure failure;
    if (write_file_replacing(path.c_str(), "new", 3, &failure)) return std::string();
    return file_cannot_be_written(path, failure);
}

struct ReadFilesNoted {
    ReadFilesNoted() { note_read_files(true); }
    ~ReadFilesNoted() { note_read_files(false); }
};

TEST(ReadFiles, NoWriteReplacesAFileTheRunReadByAnyName)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string set = temp / "set";
    fs::create_directories(set);
    for (const char* name : {"part_00.bin", "part_01.bin", "own.ini", "unread.bin"})
        std::ofstream(set + "/" + name) << "the bytes of " << name;
    fs::create_symlink("part_00.bin", set + "/link");
    fs::create_symlink(set + "/part_01.bin", temp / "to_part_01");
    fs::create_hard_link(set + "/part_01.bin", temp / "hard_01");
    std::string written[6];
    {
        const ReadFilesNoted noted;
        ASSERT_TRUE(read_whole(set + "/link"));
        ASSERT_TRUE(read_whole(set + "/part_01.bin"));
        ASSERT_TRUE(read_whole(set + "/own.ini", ReadNote::unnoted));
        written[0] = write_over(set + "/part_00.bin");
        written[1] = write_over(temp / "to_part_01");
        written[2] = write_over(temp / "hard_01");
        written[3] = write_over(set + "/own.ini");
        written[4] = write_over(set + "/unread.bin");
        written[5] = write_over(temp / "new.bin");
    }
    EXPECT_EQ(written[0], set + "/part_00.bin cannot be written: It is " + set + "/link, which the run reads");
    EXPECT_EQ(written[1], (temp / "to_part_01") + " cannot be written: It is " + set + "/part_01.bin, which the run "
                          "reads");
    EXPECT_EQ(written[2], (temp / "hard_01") + " cannot be written: It is " + set + "/part_01.bin, which the run reads");
    EXPECT_EQ(read_text(set + "/part_00.bin"), "the bytes of part_00.bin");
    EXPECT_EQ(read_text(set + "/part_01.bin"), "the bytes of part_01.bin");
    EXPECT_TRUE(fs::is_symlink(temp / "to_part_01"));
    // The program's own file, one not read and a new one are written.
    for (int i = 3; i < 6; ++i) EXPECT_EQ(written[i], "") << i;
    EXPECT_EQ(read_text(set + "/own.ini"), "new");
    // Once the run notes no more, nothing is held.
    EXPECT_EQ(write_over(set + "/part_00.bin"), "");
}

TEST(ReadFiles, AFileIsTheRunsWhileThePathItWasReadByLeadsToIt)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string a = temp / "a";
    fs::create_directories(a);
    for (const char* name : {"moved.bin", "replaced.bin", "removed.bin", "hidden.bin"})
        std::ofstream(a + "/" + name) << name;
    for (const char* name : {"moved.bin", "replaced.bin", "removed.bin", "hidden.bin"})
        fs::create_hard_link(a + "/" + name, temp / (std::string("h_") + name));
    const ReadFilesNoted noted;
    for (const char* name : {"moved.bin", "replaced.bin", "removed.bin"}) ASSERT_TRUE(read_whole(a + "/" + name));
    ASSERT_TRUE(read_whole(temp / "a/../a/hidden.bin"));
    EXPECT_EQ(read_file_at(temp / "h_moved.bin"), a + "/moved.bin");
    // The name read now leads to another file, or to none: the file read
    // by it is no longer the run's.
    fs::rename(a + "/moved.bin", temp / "moved_away.bin");
    std::ofstream(a + "/replaced.bin.new") << "another";
    fs::rename(a + "/replaced.bin.new", a + "/replaced.bin");
    fs::remove(a + "/removed.bin");
    EXPECT_EQ(read_file_at(temp / "h_moved.bin"), "");
    EXPECT_EQ(read_file_at(temp / "h_replaced.bin"), "");
    EXPECT_EQ(read_file_at(temp / "h_removed.bin"), "");
    EXPECT_EQ(read_file_at(a + "/replaced.bin"), "");
    // A path that can no longer be looked at (a loop of links where its
    // folder was) may still lead to it: the file stays the run's.
    fs::rename(a, temp / "a_moved");
    fs::create_directory_symlink("a", a);
    EXPECT_EQ(read_file_at(temp / "h_hidden.bin"), temp / "a/../a/hidden.bin");
    EXPECT_EQ(write_over(temp / "h_hidden.bin"),
              (temp / "h_hidden.bin") + " cannot be written: It is " + (temp / "a/../a/hidden.bin") +
                  ", which the run reads");
}

}  // namespace
