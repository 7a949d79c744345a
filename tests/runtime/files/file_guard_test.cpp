// The guard of the run's files. The files the run reads: each regular file
// a reader of outside input opened is known by what it is, and no write of
// the run replaces it by any name (a link at the name written, a hard
// link): the write fails naming the file as the run read it, and the file
// is as it was. A file is the run's while the path it was read by leads to
// it, or may (a path that can no longer be looked at); a path that leads
// elsewhere now (the file removed, another put in its place) lets it go.
// The readers of the program's own files note nothing, and nothing is
// noted until the run asks for it. The files and folders the start names
// and the standard streams: a write that puts a new file in place of one
// keeps off them by identity and by place, but for an output at its own
// name; an output written into as it stands is judged by the file its open
// gave, and refused when that file has other names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/files/file_failure.h"
#include "runtime/files/file_read.h"
#include "runtime/files/file_replace.h"
#include "runtime/files/file_guard.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/deep_folder.h"
#include "tests/kit/unprivileged_run.h"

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

// The path by which the run read the regular file that stands at `path`,
// or empty.
std::string read_file_reached_by(const std::string& path)
{
    FileId id;
    if (file_standing(path, &id) != FileStanding::regular_file) return std::string();
    return read_file_that_is(id);
}

// Where a write to `path` lands, as the guard judges it (nothing known
// where no folder can be opened for it).
LandingMark landing_of(const std::string& path)
{
    Landing landing;
    return land_write(path, &landing, nullptr) ? mark_landing(landing) : LandingMark{};
}

struct ReadFilesNoted {
    ReadFilesNoted() { guard_files(true); }
    ~ReadFilesNoted() { guard_files(false); }
};

// What a write of a picture (which owns no file of the run) to `path`
// gives, as write_over.
std::string write_picture_over(const std::string& path)
{
    FileFailure failure;
    if (write_file_replacing(path.c_str(), "new", 3, &failure, ReplacingWriter::picture)) return std::string();
    return file_cannot_be_written(path, failure);
}

// One of the program's standard descriptors on another file for a while.
class StreamOn {
public:
    StreamOn(int descriptor, int other) : descriptor_(descriptor), kept_(dup(descriptor))
    {
        if (descriptor == 1) std::fflush(stdout);
        dup2(other, descriptor);
    }
    ~StreamOn()
    {
        if (descriptor_ == 1) std::fflush(stdout);
        dup2(kept_, descriptor_);
        close(kept_);
    }
    StreamOn(const StreamOn&) = delete;
    StreamOn& operator=(const StreamOn&) = delete;

private:
    int descriptor_;
    int kept_;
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
    EXPECT_EQ(read_file_reached_by(temp / "h_moved.bin"), a + "/moved.bin");
    // The name read now leads to another file, or to none: the file read
    // by it is no longer the run's.
    fs::rename(a + "/moved.bin", temp / "moved_away.bin");
    std::ofstream(a + "/replaced.bin.new") << "another";
    fs::rename(a + "/replaced.bin.new", a + "/replaced.bin");
    fs::remove(a + "/removed.bin");
    EXPECT_EQ(read_file_reached_by(temp / "h_moved.bin"), "");
    EXPECT_EQ(read_file_reached_by(temp / "h_replaced.bin"), "");
    EXPECT_EQ(read_file_reached_by(temp / "h_removed.bin"), "");
    EXPECT_EQ(read_file_reached_by(a + "/replaced.bin"), "");
    // A path that can no longer be looked at (a loop of links where its
    // folder was) may still lead to it: the file stays the run's.
    fs::rename(a, temp / "a_moved");
    fs::create_directory_symlink("a", a);
    EXPECT_EQ(read_file_reached_by(temp / "h_hidden.bin"), temp / "a/../a/hidden.bin");
    EXPECT_EQ(write_over(temp / "h_hidden.bin"),
              (temp / "h_hidden.bin") + " cannot be written: It is " + (temp / "a/../a/hidden.bin") +
                  ", which the run reads");
}

// The files and folders the start names: a picture may replace none of
// them, nor land in a folder of them; an output replaces its own file at
// its own name, but through a link at its name no other file of the run,
// and an option's output lands in no folder of them (a file of the
// program's own does, at its own name); a folder's files are kept by their place, read
// or not, and a hard link elsewhere of one of them is another name that a
// write at that name leaves alone. A file of a standard stream is kept by
// identity and by place. Each refusal says what the file is; the file is
// as it was.
TEST(FileGuard, AWriteKeepsOffTheFilesAndFoldersTheStartNamed)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string p = temp / "P";
    for (const std::string& folder : {p + "/rom/sub", p + "/assets/sounds", temp / "x", temp / "pictures"})
        fs::create_directories(folder);
    for (const std::string& name : {p + "/quorbles.ini", p + "/controls.ini", p + "/font.bmp", p + "/rom/part_00.bin",
                                    p + "/assets/sounds/s.wav", temp / "x/shell.log"})
        std::ofstream(name) << "the bytes of " << fs::path(name).filename().string();
    fs::create_hard_link(p + "/rom/part_00.bin", temp / "x/hpart");
    fs::create_symlink("controls.ini", p + "/settings_link.ini");
    fs::create_symlink(p + "/font.bmp", temp / "pictures/pause_1.bmp");
    fs::create_symlink(temp / "x/shell.log", temp / "pictures/pause_2.bmp");
    const int shell_log = open((temp / "x/shell.log").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(shell_log, 0);
    std::vector<std::string> said;
    {
        const ReadFilesNoted noted;
        guard_named_file({"the settings file " + p + "/quorbles.ini", p + "/quorbles.ini", GuardedReach::file, true});
        guard_named_file({"the settings file " + p + "/settings_link.ini", p + "/settings_link.ini",
                          GuardedReach::file, true});
        guard_named_file({"the controls file " + p + "/controls.ini", p + "/controls.ini", GuardedReach::file, false});
        guard_named_file({"the font picture " + p + "/font.bmp", p + "/font.bmp", GuardedReach::file, false});
        guard_named_file({"the ROM set folder " + p + "/rom", p + "/rom", GuardedReach::folder_files, false});
        guard_named_file({"the assets folder " + p + "/assets", p + "/assets", GuardedReach::folder_tree, false});
        guard_named_file({"the file that --state names", p + "/assets/kept.state", GuardedReach::file, true});
        guard_named_file({"the file that --scores names", temp / "x/hpart", GuardedReach::file, true});
        const StreamOn output(1, shell_log);
        said = {
            write_over(p + "/quorbles.ini"),               // its own, at its own name
            write_over(p + "/settings_link.ini"),          // its own name, a link to the controls file
            write_picture_over(p + "/quorbles.ini"),       // a picture on a file of the run
            write_picture_over(temp / "pictures/pause_1.bmp"),   // through a link to one
            write_over(p + "/rom/part_00.bin"),            // a set's file, not read
            write_over(p + "/rom/new.bin"),                // a new file in the set's folder
            write_over(p + "/rom/sub/other.bin"),          // a folder in it: not the set's
            write_over(p + "/assets/sounds/s.wav"),        // deep in an assets folder
            write_over(p + "/assets/kept.state"),          // an option's output at its own name in it
            write_over(temp / "x/hpart"),                  // its own name, a hard link of a set's file
            write_picture_over(temp / "pictures/pause_2.bmp"),   // a link to the standard output's file
            write_over(temp / "pictures/pause_3.bmp"),     // nothing of the run's
        };
    }
    close(shell_log);
    const std::string cannot = " cannot be written: It is ";
    const std::vector<std::string> expected = {
        "",
        p + "/settings_link.ini" + cannot + "the controls file " + p + "/controls.ini",
        p + "/quorbles.ini" + cannot + "the settings file " + p + "/quorbles.ini",
        (temp / "pictures/pause_1.bmp") + cannot + "the font picture " + p + "/font.bmp",
        p + "/rom/part_00.bin" + cannot + p + "/rom/part_00.bin in the ROM set folder " + p + "/rom",
        p + "/rom/new.bin" + cannot + p + "/rom/new.bin in the ROM set folder " + p + "/rom",
        "",
        p + "/assets/sounds/s.wav" + cannot + p + "/assets/sounds/s.wav in the assets folder " + p + "/assets",
        p + "/assets/kept.state" + cannot + p + "/assets/kept.state in the assets folder " + p + "/assets",
        "",
        (temp / "pictures/pause_2.bmp") + cannot + "the program's standard output",
        "",
    };
    ASSERT_EQ(said.size(), expected.size());
    for (size_t i = 0; i < said.size(); ++i) EXPECT_EQ(said[i], expected[i]) << i;
    EXPECT_EQ(read_text(p + "/controls.ini"), "the bytes of controls.ini");
    EXPECT_EQ(read_text(p + "/font.bmp"), "the bytes of font.bmp");
    EXPECT_EQ(read_text(p + "/rom/part_00.bin"), "the bytes of part_00.bin");
    EXPECT_EQ(read_text(p + "/assets/sounds/s.wav"), "the bytes of s.wav");
    EXPECT_EQ(read_text(temp / "x/shell.log"), "the bytes of shell.log");
    EXPECT_FALSE(fs::exists(p + "/rom/new.bin"));
    EXPECT_TRUE(fs::is_symlink(p + "/settings_link.ini"));
    // The writes let through: the own file, at the hard link's name a new
    // file (the set's file keeps its bytes), and the files of no one.
    EXPECT_EQ(read_text(p + "/quorbles.ini"), "new");
    EXPECT_EQ(read_text(temp / "x/hpart"), "new");
    EXPECT_EQ(read_text(p + "/rom/sub/other.bin"), "new");
    EXPECT_EQ(read_text(temp / "pictures/pause_3.bmp"), "new");
}

// An output written into as it stands is judged by the file its open gave,
// whatever its path reaches now: a regular file with other names (its
// lines would reach each), one the start named or one in a folder it
// named, and the program's own standard input (a pipe here) are refused;
// a file of no one's, a pipe and a device take what comes. The output's
// own entry is its to write.
TEST(FileGuard, AnOutputWrittenAsItStandsIsJudgedByTheFileItsOpenGave)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string p = temp / "P";
    fs::create_directories(p + "/rom");
    for (const std::string& name : {p + "/quorbles.ini", p + "/rom/part_02.bin", temp / "twice", temp / "plain"})
        std::ofstream(name) << "bytes";
    fs::create_hard_link(temp / "twice", temp / "twice_too");
    // Links put where plain files stood when the start looked at the names.
    fs::create_symlink(p + "/quorbles.ini", temp / "swapped_to_settings");
    fs::create_symlink(p + "/rom/part_02.bin", temp / "swapped_to_set");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    struct Case {
        const char* name;
        std::string path;
        const char* mode;
        GuardVerdict::Kind kind;
        std::string words;
    };
    const Case cases[] = {
        {"a file of no one's", temp / "plain", "a", GuardVerdict::allowed, ""},
        {"the output's own file", temp / "own", "w", GuardVerdict::allowed, ""},
        {"a file with other names", temp / "twice", "a", GuardVerdict::other_names, ""},
        {"a link to a file the start named", temp / "swapped_to_settings", "a", GuardVerdict::guarded,
         "the settings file " + p + "/quorbles.ini"},
        {"a link into a folder the start named", temp / "swapped_to_set", "a", GuardVerdict::guarded,
         fs::canonical(p).string() + "/rom/part_02.bin in the ROM set folder " + p + "/rom"},
        {"a device", "/dev/null", "a", GuardVerdict::allowed, ""},
        {"a pipe", "/dev/fd/" + std::to_string(ends[1]), "a", GuardVerdict::allowed, ""},
        {"the standard input", "/dev/stdin", "a", GuardVerdict::guarded, "the program's standard input"},
    };
    std::vector<GuardVerdict> verdicts;
    {
        const ReadFilesNoted noted;
        guard_named_file({"the settings file " + p + "/quorbles.ini", p + "/quorbles.ini", GuardedReach::file, false});
        guard_named_file({"the ROM set folder " + p + "/rom", p + "/rom", GuardedReach::folder_files, false});
        guard_named_file({"the file that --hashes names", temp / "own", GuardedReach::file, true});
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        const StreamOn standard_input(0, input[0]);
        for (const Case& c : cases) {
            std::FILE* file = std::fopen(c.path.c_str(), c.mode);
            if (!file) {
                ADD_FAILURE() << c.name << ": " << c.path << " does not open";
                verdicts.push_back({});
                continue;
            }
            verdicts.push_back(guard_open_output(file, landing_of(c.path)));
            std::fclose(file);
        }
        for (int end : input) close(end);
    }
    for (int end : ends) close(end);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(verdicts[i].kind, cases[i].kind);
        EXPECT_EQ(verdicts[i].words, cases[i].words);
    }
    EXPECT_EQ(read_text(p + "/quorbles.ini"), "bytes");
    EXPECT_EQ(read_text(p + "/rom/part_02.bin"), "bytes");
}

// What the links in a held folder lead to is held from the start, read or
// not: for a ROM set's folder the file each link among its entries leads to
// (replaced, or written into as it stands) and, for a link that leads to
// nothing yet, the place its file would be made; for an assets folder the
// file or folder each link anywhere in its tree leads to, a folder so
// reached held as a whole tree, its own links followed too. A folder that a
// set's link leads to is not the set's, nor is a file beside a held one,
// and loops of links end the walk. Each refusal names the link it is for;
// the files are as they were, and nothing is made where a link leads.
TEST(FileGuard, WhatTheLinksInAHeldFolderLeadToIsHeld)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string t = fs::canonical(temp.path).string();
    const std::string p = t + "/P";
    for (const char* folder : {"C", "E/sub", "F", "G", "H", "P/rom", "P/assets/data"}) fs::create_directories(t + "/" + folder);
    for (const char* name : {"C/c0", "C/c1", "E/song.ogg", "E/sub/deep.ogg", "F/f.ogg", "G/g.txt", "H/h.bin", "H/h2.bin"})
        std::ofstream(t + "/" + name) << "the bytes of " << name;
    fs::create_symlink(t + "/C/c0", p + "/rom/part_00.bin");
    fs::create_symlink("../../C/new.bin", p + "/rom/part_01.bin");
    fs::create_directory_symlink("../../C", p + "/rom/collection");
    fs::create_symlink("loop_b", p + "/rom/loop_a");
    fs::create_symlink("loop_a", p + "/rom/loop_b");
    fs::create_directory_symlink("../../E", p + "/assets/music");
    fs::create_directory_symlink("../F", t + "/E/inner");
    fs::create_directory_symlink("../E", t + "/E/again");
    fs::create_symlink("loop", t + "/E/loop");
    fs::create_symlink("../../../G/later.txt", p + "/assets/data/later");
    fs::create_symlink(t + "/H/h.bin", p + "/assets/data/h_link");
    const std::string rom_link = ", which " + p + "/rom/part_0";
    const std::string in_rom = " in the ROM set folder " + p + "/rom leads to";
    const std::string in_assets = " in the assets folder " + p + "/assets leads to";
    const std::string music = " in the folder that " + p + "/assets/music" + in_assets;
    struct Case {
        const char* name;
        std::string path;
        bool opened;   // also written into as it stands
        std::string words;
    };
    const Case cases[] = {
        {"a file a set's link leads to", t + "/C/c0", true, t + "/C/c0" + rom_link + "0.bin" + in_rom},
        {"a file beside it", t + "/C/c1", true, ""},
        {"where a set's link to nothing would make its file", t + "/C/new.bin", false,
         t + "/C/new.bin" + rom_link + "1.bin" + in_rom},
        {"a new file in a folder a set's link leads to", t + "/C/other.bin", false, ""},
        {"a file in the folder an assets link leads to", t + "/E/song.ogg", true, t + "/E/song.ogg" + music},
        {"a folder in that one", t + "/E/sub/deep.ogg", true, t + "/E/sub/deep.ogg" + music},
        {"a new file there through the link", p + "/assets/music/new.ogg", false, t + "/E/new.ogg" + music},
        {"the folder a link in that one leads to", t + "/F/f.ogg", true,
         t + "/F/f.ogg in the folder that " + p + "/assets/music/inner" + in_assets},
        {"where an assets link to nothing would make its file", t + "/G/later.txt", false,
         t + "/G/later.txt, which " + p + "/assets/data/later" + in_assets},
        {"a file beside that place", t + "/G/g.txt", true, ""},
        {"a file an assets link leads to", t + "/H/h.bin", true, t + "/H/h.bin, which " + p + "/assets/data/h_link" + in_assets},
        {"a file beside it", t + "/H/h2.bin", true, ""},
    };
    std::vector<std::string> written;
    std::vector<GuardVerdict> opened;
    {
        const ReadFilesNoted noted;
        guard_named_file({.words = "the ROM set folder " + p + "/rom", .path = p + "/rom",
                          .reach = GuardedReach::folder_files});
        guard_named_file({.words = "the assets folder " + p + "/assets", .path = p + "/assets",
                          .reach = GuardedReach::folder_tree});
        for (const Case& c : cases) {
            GuardVerdict verdict;
            if (c.opened) {
                std::FILE* file = std::fopen(c.path.c_str(), "a");
                if (file) verdict = guard_open_output(file, landing_of(c.path));
                if (file) std::fclose(file);
            }
            opened.push_back(verdict);
            written.push_back(write_over(c.path));
        }
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written[i], c.words.empty() ? "" : c.path + " cannot be written: It is " + c.words);
        if (c.opened) {
            EXPECT_EQ(opened[i].kind, c.words.empty() ? GuardVerdict::allowed : GuardVerdict::guarded);
            EXPECT_EQ(opened[i].words, c.words);
        }
        if (!c.words.empty() && c.opened) {
            EXPECT_EQ(read_text(c.path), "the bytes of " + c.path.substr(t.size() + 1));
        }
    }
    EXPECT_FALSE(fs::exists(t + "/C/new.bin"));
    EXPECT_FALSE(fs::exists(t + "/E/new.ogg"));
    EXPECT_FALSE(fs::exists(t + "/G/later.txt"));
    // The writes let through.
    for (const char* name : {"C/c1", "C/other.bin", "G/g.txt", "H/h2.bin"}) EXPECT_EQ(read_text(t + "/" + name), "new") << name;
}

// The walk of a held tree goes held_folder_depth_max folders down and no
// further: a link in the deepest folder it reaches is held, one a folder
// below that is not known.
TEST(FileGuard, TheWalkOfAHeldTreeEndsAtItsDepth)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string t = fs::canonical(temp.path).string();
    std::string deepest = t + "/A";
    for (int level = 0; level < held_folder_depth_max; ++level) deepest += "/d";
    fs::create_directories(deepest + "/d");
    for (const char* folder : {"X", "Y"}) fs::create_directories(t + "/" + folder);
    fs::create_directory_symlink(t + "/X", deepest + "/to_x");
    fs::create_directory_symlink(t + "/Y", deepest + "/d/to_y");
    std::string in_x, in_y;
    {
        const ReadFilesNoted noted;
        guard_named_file({.words = "the assets folder " + t + "/A", .path = t + "/A", .reach = GuardedReach::folder_tree});
        in_x = write_over(t + "/X/x");
        in_y = write_over(t + "/Y/y");
    }
    EXPECT_EQ(in_x, t + "/X/x cannot be written: It is " + t + "/X/x in the folder that " + deepest + "/to_x in the " +
                        "assets folder " + t + "/A leads to");
    EXPECT_EQ(in_y, "");
}

// A folder under a held tree that cannot be listed (no permission to read
// it) holds nothing the walk cannot see, and keeps the walk from nothing
// else: the link beside it is held, the one in it is not. Run as a user
// without root's rights, who may search the folder but not list it.
TEST(FileGuard, AFolderThatCannotBeListedHoldsWhatCanBeKnown)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string t = fs::canonical(temp.path).string();
    for (const char* folder : {"A/closed", "Q", "R"}) fs::create_directories(t + "/" + folder);
    fs::create_directory_symlink(t + "/Q", t + "/A/closed/to_q");
    fs::create_directory_symlink(t + "/R", t + "/A/to_r");
    for (const char* folder : {"Q", "R"}) ASSERT_TRUE(give_to_unprivileged(t + "/" + folder));
    ASSERT_EQ(chmod(temp.path.c_str(), 0755), 0);
    ASSERT_EQ(chmod((t + "/A/closed").c_str(), 0311), 0);
    const UnprivilegedRun run = run_unprivileged(t + "/child.log", [&] {
        guard_files(true);
        guard_named_file({.words = "the assets folder " + t + "/A", .path = t + "/A", .reach = GuardedReach::folder_tree});
        const std::string in_q = write_over(t + "/Q/x"), in_r = write_over(t + "/R/x");
        guard_files(false);
        std::fprintf(stderr, "Q: %s\nR: %s\n", in_q.c_str(), in_r.c_str());
        return 0;
    });
    ASSERT_EQ(run.exit_code, 0) << run.log;
    EXPECT_EQ(run.log, "Q: \nR: " + t + "/R/x cannot be written: It is " + t + "/R/x in the folder that " + t +
                           "/A/to_r in the assets folder " + t + "/A leads to\n");
    EXPECT_EQ(read_text(t + "/Q/x"), "new");
    EXPECT_FALSE(fs::exists(t + "/R/x"));
}

}  // namespace

// A folder is held by what it is, however deep it stands and whatever the
// path that names it: a --game folder 70 folders deep, its whole path some
// 4,270 characters, named through two relative links, keeps every write
// off its files (a file of it, a new file in it, an output opened as it
// stands, and a write from it as the working folder), and a folder above
// it held as a whole tree keeps the writes off it too.
TEST(FileGuard, AFolderPastTheLongestPathIsHeldByWhatItIs)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const DeepFolder deep(temp.path.string(), 70, 60);
    ASSERT_TRUE(deep.made());
    ASSERT_GT(deep.path_length(), 4096u);
    const int rom = openat(deep.deepest(), "part_00.bin", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(rom, 0);
    ASSERT_EQ(write(rom, "a ROM file", 10), 10);
    close(rom);
    const assets_support::InFolder in(temp.path);
    const std::string g = "top/rest";
    std::vector<std::string> said;
    GuardVerdict opened;
    bool in_folder = false, in_tree = false, in_files_of_top = true;
    {
        const ReadFilesNoted noted;
        guard_named_file({.words = "the folder that --game names", .path = g, .reach = GuardedReach::folder_files});
        said.push_back(write_over(g + "/part_00.bin"));
        said.push_back(write_over(g + "/new.bin"));
        std::FILE* file = std::fopen((g + "/part_00.bin").c_str(), "a");
        ASSERT_NE(file, nullptr);
        opened = guard_open_output(file, landing_of(g + "/part_00.bin"));
        std::fclose(file);
        in_folder = write_lands_in_folder(g + "/x", g, false);
        in_tree = write_lands_in_folder(g + "/x", "top", true);
        in_files_of_top = write_lands_in_folder(g + "/x", "top", false);
        const assets_support::InFolder in_g(g);
        said.push_back(write_over("part_00.bin"));
    }
    const std::string held = " in the folder that --game names";
    ASSERT_EQ(said.size(), 3u);
    for (const std::string& words : said) {
        EXPECT_NE(words.find(" cannot be written: It is "), std::string::npos) << words;
        EXPECT_TRUE(words.size() > held.size() && words.compare(words.size() - held.size(), held.size(), held) == 0)
            << words;
    }
    EXPECT_EQ(opened.kind, GuardVerdict::guarded);
    EXPECT_TRUE(in_folder);
    EXPECT_TRUE(in_tree);
    EXPECT_FALSE(in_files_of_top);
    EXPECT_EQ(read_text(g + "/part_00.bin"), "a ROM file");
    EXPECT_EQ(deep.names_in_deepest(), std::vector<std::string>{"part_00.bin"});
}

// A folder reached through a bind mount is the folder itself: the ROM set
// folder's files by the mount's path, and an assets folder's tree through
// the whole program folder mounted elsewhere, are kept. Made in a private
// mount namespace of a child process; skipped where none can be had.
TEST(FileGuard, AFolderThroughAMountIsTheSameFolder)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string p = temp / "P";
    for (const std::string& folder : {p + "/rom", p + "/assets/data", temp / "B", temp / "M"})
        fs::create_directories(folder);
    std::ofstream(p + "/rom/part_00.bin") << "a ROM file";
    std::ofstream(p + "/assets/data/layout.txt") << "a layout";
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        std::string result;
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount((p + "/rom").c_str(), (temp / "B").c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(p.c_str(), (temp / "M").c_str(), nullptr, MS_BIND, nullptr) != 0) {
            result = "no mount";
        } else {
            guard_files(true);
            guard_named_file({.words = "the ROM set folder " + p + "/rom", .path = p + "/rom",
                              .reach = GuardedReach::folder_files});
            guard_named_file({.words = "the assets folder " + p + "/assets", .path = p + "/assets",
                              .reach = GuardedReach::folder_tree});
            for (const std::string& path :
                 {temp / "B/part_00.bin", temp / "B/new.bin", temp / "M/rom/part_00.bin", temp / "M/assets/data/layout.txt"})
                result += write_over(path).empty() ? "written " : "kept ";
            std::FILE* file = std::fopen((temp / "B/part_00.bin").c_str(), "a");
            result += file && guard_open_output(file, landing_of(temp / "B/part_00.bin")).kind == GuardVerdict::guarded
                          ? "kept"
                          : "opened";
            if (file) std::fclose(file);
        }
        (void)!write(report[1], result.data(), result.size());
        _exit(0);
    }
    close(report[1]);
    std::string result;
    char buffer[256];
    for (ssize_t got; (got = read(report[0], buffer, sizeof buffer)) > 0;) result.append(buffer, size_t(got));
    close(report[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (result == "no mount") GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(result, "kept kept kept kept kept");
    EXPECT_EQ(read_text(p + "/rom/part_00.bin"), "a ROM file");
    EXPECT_EQ(read_text(p + "/assets/data/layout.txt"), "a layout");
    EXPECT_EQ(assets_support::names_in(p + "/rom"), std::vector<std::string>{"part_00.bin"});
}

// Every step of a write is made through the folder it was judged on: the
// target's folder swapped for a link to a folder the guard holds between
// the judgement and the temporary's making (where the writer asks for its
// unique number) sends nothing there. The write fails, saying so, and the
// folder moved away keeps its file and no temporary.
TEST(FileGuard, AWriteIsMadeThroughTheFolderItWasJudgedOn)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    for (const char* folder : {"rom", "d"}) fs::create_directories(temp / folder);
    std::ofstream(temp / "rom/part_00.bin") << "a ROM file";
    std::ofstream(temp / "d/part_00.bin") << "somebody's";
    static std::string folder;
    folder = temp / "d";
    uint64_t (*const kept_number)() = replace_file_unique_number;
    // Once: d moved away and a link to rom put at its name.
    replace_file_unique_number = [] {
        static int calls = 0;
        if (calls++ == 0) {
            fs::rename(folder, folder + "_away");
            fs::create_directory_symlink("rom", folder);
        }
        return uint64_t(0x1234500 + calls);
    };
    std::string said;
    {
        const ReadFilesNoted noted;
        guard_named_file({.words = "the ROM set folder", .path = temp / "rom", .reach = GuardedReach::folder_files});
        said = write_over(temp / "d/part_00.bin");
    }
    replace_file_unique_number = kept_number;
    EXPECT_EQ(said, (temp / "d/part_00.bin") + " cannot be written: Its folder was moved or replaced while it was "
                                                "written");
    EXPECT_EQ(read_text(temp / "rom/part_00.bin"), "a ROM file");
    EXPECT_EQ(assets_support::names_in(temp / "rom"), std::vector<std::string>{"part_00.bin"});
    EXPECT_EQ(assets_support::names_in(temp / "d_away"), std::vector<std::string>{"part_00.bin"});
    EXPECT_EQ(read_text(temp / "d_away/part_00.bin"), "somebody's");
}

// A name that leads to a file that was removed (the system's link to a
// file still open, /proc/self/fd/N) is refused: a write there would make a
// new file named "F (deleted)".
TEST(FileGuard, ANameThatLeadsToARemovedFileIsRefused)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const int open_file = open((temp / "F").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(open_file, 0);
    ASSERT_EQ(unlink((temp / "F").c_str()), 0);
    const std::string through = "/proc/self/fd/" + std::to_string(open_file);
    const std::string said = write_over(through);
    close(open_file);
    EXPECT_EQ(said, through + " cannot be written: It leads to a file that was removed");
    EXPECT_TRUE(assets_support::names_in(temp.path).empty());
}
