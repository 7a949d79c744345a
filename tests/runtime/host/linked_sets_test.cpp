// What the links of a set lead to is the set's. A player who keeps one
// collection of sets and links its files into the ROM set folder beside the
// program (or into a --game folder), or links a folder of his own into the
// assets folder, starts with the pack beside the program: the set is not
// read, and yet no output of either program goes into the collection or
// the linked folder, by the collection's own path or through the links. The
// start refuses each such output with one line that names the link (exit
// 1), and the collection and the linked folders are as they were, bytes and
// names. Outputs elsewhere are written as ever.
//
// A hash file whose folder is swapped for a link while the start opens it
// is refused with words that say what its path reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/files/file_guard.h"
#include "runtime/host/hash_lines.h"
#include "runtime/host/named_files.h"
#include "runtime/host/option_files.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/sanitizer_build.h"

namespace linked_sets {

using namespace assets_support;

// Far more than a start that is refused, or a run of three frames, takes,
// even under the sanitizers.
constexpr int linked_sets_run_seconds = under_sanitizers ? 180 : 90;

// Everything under a folder: each file's bytes and each link's text, by
// its path below the folder (a folder as an empty entry).
std::map<std::string, std::string> contents_of(const fs::path& folder)
{
    std::map<std::string, std::string> contents;
    for (auto at = fs::recursive_directory_iterator(folder); at != fs::recursive_directory_iterator(); ++at) {
        const std::string below = fs::relative(at->path(), folder).string();
        if (at->is_symlink())
            contents[below] = "-> " + fs::read_symlink(at->path()).string();
        else if (at->is_regular_file())
            contents[below] = read_text(at->path().string());
        else
            contents[below] = "";
    }
    return contents;
}

// T/C, a collection of the made-up set's files, and T/D, another; the
// program folder T/P with both programs and the made-up pack, its ROM set
// folder rom of links into C (and part_14.bin, a link to a file C does not
// hold yet); T/G, a --game folder of links into D; the assets folder
// T/P/assets, which the program would take, whose music is a link to the
// folder T/E, which holds a song and a link inner to the folder T/F.
struct LinkedSetsFolders {
    TempFolder temp;
    std::string t;
    std::string p;
    bool made = false;

    LinkedSetsFolders()
    {
        if (temp.path.empty()) return;
        t = fs::canonical(temp.path).string();
        p = t + "/P";
        const fs::path set = fs::path(QUORBLES_BINARY_DIR) / "tests" / "made_up_set" / "rom";
        for (const char* folder : {"C", "D", "E", "F", "G", "P/rom"}) fs::create_directories(t + "/" + folder);
        for (const fs::directory_entry& file : fs::directory_iterator(set)) {
            const std::string name = file.path().filename().string();
            fs::copy_file(file.path(), t + "/C/" + name);
            fs::copy_file(file.path(), t + "/D/" + name);
            fs::create_symlink(t + "/C/" + name, p + "/rom/" + name);
            fs::create_symlink("../D/" + name, t + "/G/" + name);
        }
        fs::create_symlink(t + "/C/part_14.bin", p + "/rom/part_14.bin");
        for (const char* program : {"quorbles", "quorbles-arcade"})
            fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / program, p + "/" + program);
        make_assets_folder_shape(p + "/assets");
        fs::create_directory_symlink(t + "/E", p + "/assets/music");
        std::ofstream(t + "/E/song.ogg") << "a song of the player's";
        fs::create_directory_symlink("../F", t + "/E/inner");
        std::ofstream(t + "/F/other.ogg") << "another song";
        made = fs::exists(t + "/C/part_00.bin") && !place_made_up_pack(p + "/quorbles.assets") &&
               write_whole_file(t + "/end.script", {'8', ' ', 'e', 'n', 'd', '\n'});
    }

    // What the links lead to, as it stands, by paths below T.
    std::map<std::string, std::string> linked() const
    {
        std::map<std::string, std::string> all;
        for (const char* folder : {"C", "D", "E", "F"})
            for (const auto& [below, bytes] : contents_of(t + "/" + folder)) all[std::string(folder) + "/" + below] = bytes;
        return all;
    }
};

// The paths whose bytes (or link) differ between two looks, or that only
// one of them has.
std::vector<std::string> changed_between(const std::map<std::string, std::string>& before,
                                         const std::map<std::string, std::string>& after)
{
    std::vector<std::string> changed;
    for (const auto& [path, bytes] : before) {
        const auto now = after.find(path);
        if (now == after.end()) changed.push_back(path + " is gone");
        else if (now->second != bytes) changed.push_back(path + " has changed");
    }
    for (const auto& [path, bytes] : after)
        if (!before.count(path)) changed.push_back(path + " is new");
    return changed;
}

TEST(LinkedSets, NoOutputGoesWhereTheLinksOfASetOrAnAssetsFolderLead)
{
    const LinkedSetsFolders folders;
    ASSERT_TRUE(folders.made);
    const std::string& t = folders.t;
    const std::string& p = folders.p;
    const auto rom_link = [&](const std::string& name) {
        return t + "/C/" + name + ", which " + p + "/rom/" + name + " in the ROM set folder " + p + "/rom leads to";
    };
    const std::string music = " in the folder that " + p + "/assets/music in the assets folder " + p +
                              "/assets leads to";
    const auto own = [](const char* option) { return std::string("; give ") + option + " a file of its own."; };
    struct Case {
        bool quorbles;
        bool arcade;
        std::string arguments;
        std::string line;
    };
    const Case cases[] = {
        {true, true, "--hashes C/part_00.bin", "--hashes C/part_00.bin is " + rom_link("part_00.bin") + own("--hashes")},
        // A link to a file the collection does not hold yet: none is made.
        {true, true, "--video-hashes C/part_14.bin",
         "--video-hashes C/part_14.bin is " + rom_link("part_14.bin") + own("--video-hashes")},
        {true, false, "--state C/part_01.bin --state-save 6",
         "--state C/part_01.bin is " + rom_link("part_01.bin") + own("--state")},
        {false, true, "--eeprom C/part_02.bin", "--eeprom C/part_02.bin is " + rom_link("part_02.bin") + own("--eeprom")},
        {true, true, "--game G --sound-hashes D/part_03.bin",
         "--sound-hashes D/part_03.bin is " + t + "/D/part_03.bin, which G/part_03.bin in the folder that --game " +
             "names leads to" + own("--sound-hashes")},
        {true, false, "--game G --state D/part_04.bin --state-save 6",
         "--state D/part_04.bin is " + t + "/D/part_04.bin, which G/part_04.bin in the folder that --game names " +
             "leads to" + own("--state")},
        {true, true, "--hashes E/song.ogg", "--hashes E/song.ogg is " + t + "/E/song.ogg" + music + own("--hashes")},
        {true, true, "--hashes P/assets/music/song.ogg",
         "--hashes P/assets/music/song.ogg is " + t + "/E/song.ogg" + music + own("--hashes")},
        {true, false, "--state P/assets/music/x.state --state-save 6",
         "--state P/assets/music/x.state is " + t + "/E/x.state" + music + own("--state")},
        {true, true, "--video-dump 2 --video-dir P/assets/music",
         "--video-dump P/assets/music/frame_2.bmp is " + t + "/E/frame_2.bmp" + music + own("--video-dump")},
        // The folder that a link in the linked folder leads to.
        {true, true, "--sound-hashes F/new.txt",
         "--sound-hashes F/new.txt is " + t + "/F/new.txt in the folder that " + p + "/assets/music/inner in the " +
             "assets folder " + p + "/assets leads to" + own("--sound-hashes")},
    };
    const auto before = folders.linked();
    for (const Case& c : cases)
        for (const char* program : {"quorbles", "quorbles-arcade"}) {
            if (!(std::string(program) == "quorbles" ? c.quorbles : c.arcade)) continue;
            SCOPED_TRACE(std::string(program) + " " + c.arguments);
            const ProgramRun run =
                run_in_test_folder(folders.temp, p + "/" + program, c.arguments + " --script end.script --fast",
                                   "SDL_VIDEODRIVER=dummy", linked_sets_run_seconds);
            EXPECT_EQ(run.code, 1) << run.log;
            EXPECT_NE(run.log.find(c.line + "\n"), std::string::npos) << run.log;
            EXPECT_EQ(changed_between(before, folders.linked()), std::vector<std::string>{});
        }
    // Outputs elsewhere are written as ever, beside the program too.
    for (const char* program : {"quorbles", "quorbles-arcade"})
        for (const std::string& hashes : {std::string("h.txt"), p + "/h.txt"}) {
            SCOPED_TRACE(std::string(program) + " --hashes " + hashes);
            const ProgramRun run = run_in_test_folder(folders.temp, p + "/" + program,
                                                      "--game G --hashes " + shell_quoted(hashes) +
                                                          " --script end.script --fast",
                                                      "SDL_VIDEODRIVER=dummy", linked_sets_run_seconds);
            EXPECT_EQ(run.code, 0) << run.log;
            EXPECT_EQ(read_text(hashes[0] == '/' ? hashes : t + "/" + hashes).substr(0, 2), "1 ") << run.log;
        }
    EXPECT_EQ(changed_between(before, folders.linked()), std::vector<std::string>{});
}

// The hook's folder swap: `folder` moved away and a link to `to` put at its
// name, once.
std::string swapped_folder;
std::string swapped_to;

// A hash file's folder swapped for a link between its open and the look
// for it in its folder: the path that the start looked at led into a
// folder of no one's, and now reaches a file elsewhere. Where a folder the
// start holds has that file, the refusal names it as that folder's;
// elsewhere it says that the path reached the file only after the start
// had looked at it, never that the file is the output's own. Nothing is
// written, and the file there keeps its bytes.
TEST(LinkedSets, AHashFileWhosePathLedElsewhereWhileTheStartOpenedItIsSaidSo)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const std::string t = fs::canonical(temp.path).string();
    struct Case {
        const char* name;
        const char* to;
        std::string message;
    };
    const std::string given = t + "/d/part_02.bin";
    const Case cases[] = {
        {"swapped for a link to the set", "rom",
         "--sound-hashes " + given + " is " + t + "/rom/part_02.bin in the ROM set folder " + t + "/rom; give " +
             "--sound-hashes a file of its own."},
        {"swapped for a link to a folder of no one's", "e",
         "--sound-hashes " + given + " is " + t + "/e/part_02.bin, which " + given + " reached only after the " +
             "start had looked at it; give --sound-hashes a file of its own."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* gone : {"d", "d_away", "rom", "e"}) fs::remove_all(t + "/" + gone);
        for (const char* folder : {"d", "rom", "e"}) fs::create_directories(t + "/" + folder);
        std::ofstream(t + "/rom/part_02.bin") << "a ROM file";
        std::ofstream(t + "/e/part_02.bin") << "somebody's";
        std::ofstream(t + "/d/part_02.bin") << "the old lines";
        swapped_folder = t + "/d";
        swapped_to = c.to;
        hash_file_found_step = [] {
            hash_file_found_step = nullptr;
            fs::rename(swapped_folder, swapped_folder + "_away");
            fs::create_directory_symlink(swapped_to, swapped_folder);
        };
        std::string message;
        guard_files(true);
        keep_run_files({{.option = "--sound-hashes", .path = given, .written = true, .lines = true},
                        {.option = "the ROM set folder", .path = t + "/rom", .own = true,
                         .reach = GuardedReach::folder_files}});
        const bool opened = open_hash_files({{option_file_sound_hashes, given.c_str()}}, &message);
        close_hash_files(0);
        guard_files(false);
        hash_file_found_step = nullptr;
        EXPECT_FALSE(opened);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(read_text(t + "/rom/part_02.bin"), "a ROM file");
        EXPECT_EQ(read_text(t + "/e/part_02.bin"), "somebody's");
        EXPECT_EQ(read_text(t + "/d_away/part_02.bin"), "the old lines");
    }
}

}  // namespace linked_sets
