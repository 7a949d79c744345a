// Finding the assets: the order of the search (pack, assets folders up to
// three above the program, the ROM set), the ROM set candidates, --prepare
// without a set, and the window's text layout.
#include <gtest/gtest.h>


#include <cstring>
#include <string>
#include <vector>

#include "runtime/assets/assets_build.h"
#include "runtime/assets/assets_find.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/assets_regions.h"
#include "runtime/host/host_romset_window.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/long_folder.h"
#include "tests/kit/smallest_assets_folder.h"
#include "tests/kit/unprivileged_run.h"

using namespace assets_support;

static void PrintTo(const AssetsFolderPlace& place, std::ostream* out)
{
    *out << "looked in \"" << place.folder << "\", named \"" << place.whole << "\"";
}

namespace {

// --- The search ----------------------------------------------------------

TEST(ParentFolder, DropsOneSeparatorThenBackToThePrevious)
{
    struct Case {
        const char* folder;
        const char* parent;
    } cases[] = {{"C:\\a\\b\\c\\", "C:\\a\\b\\"}, {"C:\\a\\", "C:\\"}, {"C:\\", ""},      {"/x/y/", "/x/"},
                 {"/x/y", "/x/"},             {"/x/", "/"},        {"/", ""},           {"rel", ""},
                 {"a/b\\c/", "a/b\\"},        {"", ""}};
    for (const Case& c : cases) {
        char folder[64];
        std::strcpy(folder, c.folder);
        parent_folder(folder);
        EXPECT_STREQ(folder, c.parent) << c.folder;
    }
}

// The places whose assets folder the search tries: the program's folder
// and three above it, each looked in and named by its path, then the
// working folder, looked in by relative paths and named by its whole path
// (as deep as it stands: 4,300 characters), unless it is one of those.
TEST(AssetsFolderPlaces, TheProgramsFolderThreeAboveItThenTheWorkingFolderWhole)
{
    TempFolder temp;
    const std::string w = fs::canonical(temp.path).string() + "/";
    fs::create_directories(w + "a/b/c/d");
    fs::create_directories(w + "elsewhere");
    const std::string deep = long_folder::make_long_folder(w + "deep", 4300);
    ASSERT_EQ(deep.size(), 4300u);
    const auto at = [](const std::string& folder) { return AssetsFolderPlace{folder, folder}; };
    const auto working = [](const std::string& whole) { return AssetsFolderPlace{"", whole}; };
    const struct Case {
        std::string program, working;
        std::vector<AssetsFolderPlace> places;
    } cases[] = {
        {w + "a/b/c/d/",
         w + "elsewhere",
         {at(w + "a/b/c/d/"), at(w + "a/b/c/"), at(w + "a/b/"), at(w + "a/"), working(w + "elsewhere/")}},
        {w + "a/b/c/", w + "elsewhere", {at(w + "a/b/c/"), at(w + "a/b/"), at(w + "a/"), at(w), working(w + "elsewhere/")}},
        {w + "a/b/c/", w + "a/b", {at(w + "a/b/c/"), at(w + "a/b/"), at(w + "a/"), at(w)}},
        {w + "a/b/c/", w, {at(w + "a/b/c/"), at(w + "a/b/"), at(w + "a/"), at(w)}},
        {"/x/", w + "elsewhere", {at("/x/"), at("/"), working(w + "elsewhere/")}},
        {"", w + "a", {working(w + "a/")}},
        {w + "a/b/c/", deep, {at(w + "a/b/c/"), at(w + "a/b/"), at(w + "a/"), at(w), working(deep + "/")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " from " + c.working.substr(0, 200));
        const long_folder::InLongFolder in(c.working);
        ASSERT_TRUE(in.entered);
        EXPECT_EQ(assets_folder_places(c.program.c_str()), c.places);
    }
}

// The asker stand-in: records what it was given and answers as told.
struct AskerRecord {
    int calls = 0;
    std::string program_folder, pack_path, last_error, game, title;
    RomSetAnswer answer = rom_set_closed;
    std::string build_from;  // when set, builds the pack from this set first
};
AskerRecord asker;

RomSetAnswer recording_asker(const char* title, const char* program_folder, const char* pack_path,
                             const char* last_error, const char* game)
{
    ++asker.calls;
    asker.title = title;
    asker.program_folder = program_folder;
    asker.pack_path = pack_path;
    asker.last_error = last_error ? last_error : "(none)";
    asker.game = game ? game : "(none)";
    if (!asker.build_from.empty()) {
        char message[rom_set_message_max] = "";
        if (!build_assets_from_rom_set(asker.build_from.c_str(), pack_path, message, sizeof message))
            return rom_set_closed;
    }
    return asker.answer;
}

class SearchTest : public ::testing::Test {
protected:
    TempFolder temp;
    std::string program;  // with its trailing separator
    void SetUp() override
    {
        asker = AskerRecord();
        program = temp / "a/b/c/";
        fs::create_directories(program);
    }
    bool search(char* path, std::string* error, int* code, const char* game = nullptr)
    {
        const AssetsSearch s = {"Title", program.c_str(), game, recording_asker};
        return find_assets(&s, path, assets_path_max, error, code);
    }
    // An assets folder whose four files exist (empty: it qualifies but does
    // not load).
    void make_assets_folder(const std::string& folder, bool with_eeprom)
    {
        for (const char* file : {"data/layout.txt", "data/structures.txt", "sound_data/layout.txt", "eeprom.txt"}) {
            if (!with_eeprom && std::strcmp(file, "eeprom.txt") == 0) continue;
            const std::string path = folder + "/" + file;
            fs::create_directories(fs::path(path).parent_path());
            ASSERT_TRUE(write_empty_file(path));
        }
    }
};

TEST_F(SearchTest, PackBesideTheProgramLoads)
{
    const std::string set = temp / "set";
    write_set_files(set);
    char message[rom_set_message_max] = "";
    ASSERT_TRUE(build_assets_from_rom_set(set.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    // An assets folder above would qualify too: the pack comes first.
    make_assets_folder(temp / "a/b/assets", true);
    char path[assets_path_max];
    std::string error = "unset";
    int code = -1;
    EXPECT_TRUE(search(path, &error, &code));
    EXPECT_EQ(error, "");
    EXPECT_EQ(std::string(path), program + "quorbles.assets");
    EXPECT_EQ(asker.calls, 0);
}

TEST_F(SearchTest, AssetsFolderTwoAboveIsTakenAndItsErrorEndsTheSearch)
{
    make_assets_folder(temp / "a/assets", true);
    char path[assets_path_max];
    std::string error;
    int code = -1;
    EXPECT_TRUE(search(path, &error, &code));
    EXPECT_EQ(std::string(path), temp / "a/assets");
    EXPECT_NE(error, "");  // empty files do not load
    EXPECT_EQ(asker.calls, 0);
}

TEST_F(SearchTest, AssetsFolderWithoutEepromIsPassedOver)
{
    make_assets_folder(program + "assets", false);
    char path[assets_path_max];
    std::string error;
    int code = -1;
    EXPECT_FALSE(search(path, &error, &code, "/some/set.zip"));
    EXPECT_EQ(code, 0);
    ASSERT_EQ(asker.calls, 1);
    EXPECT_EQ(asker.title, "Title");
    EXPECT_EQ(asker.program_folder, program);
    EXPECT_EQ(asker.pack_path, program + "quorbles.assets");
    EXPECT_EQ(asker.game, "/some/set.zip");
    EXPECT_EQ(asker.last_error, "(none)");
}

TEST_F(SearchTest, DamagedPackGoesToTheAskerAndNobodyToAskGives2)
{
    ASSERT_TRUE(write_whole_file(program + "quorbles.assets", {'Q', 'A', 'P', 'K', 2, 0, 0, 0, 0, 0, 0, 0}));
    asker.answer = rom_set_not_asked;
    char path[assets_path_max];
    std::string error;
    int code = -1;
    EXPECT_FALSE(search(path, &error, &code));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(asker.last_error,
              "quorbles.assets: the assets pack is of another format (2; this game reads 1): it is to be made again");
}

TEST_F(SearchTest, PackBuiltByTheAskerIsLoadedAndAnEarlierFailureIsForgotten)
{
    ASSERT_TRUE(write_whole_file(program + "quorbles.assets", {'Q', 'A', 'P', 'K', 2, 0, 0, 0, 0, 0, 0, 0}));
    const std::string set = temp / "set";
    write_set_files(set);
    asker.build_from = set;
    asker.answer = rom_set_built;
    char path[assets_path_max];
    std::string error = "unset";
    int code = -1;
    EXPECT_TRUE(search(path, &error, &code));
    EXPECT_EQ(error, "");
    EXPECT_EQ(std::string(path), program + "quorbles.assets");
    EXPECT_TRUE(is_assets_pack_file(path));
    EXPECT_EQ(0, std::memcmp(eeprom_region, stand_in_rom_file(13).data(), 128));
}

// --- The ROM set candidates --------------------------------------------

TEST_F(SearchTest, RomFolderWithoutTheFirstProgramRomIsNotTaken)
{
    write_set_files(program + "rom", 0);
    char message[rom_set_message_max] = "kept";
    EXPECT_FALSE(try_rom_set_candidates(program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    EXPECT_STREQ(message, "kept");
    EXPECT_FALSE(fs::exists(program + "quorbles.assets"));
}

TEST_F(SearchTest, RomFolderWithTheFirstProgramRomIsTaken)
{
    write_set_files(program + "rom", -1, "renamed_");
    char message[rom_set_message_max] = "";
    EXPECT_TRUE(try_rom_set_candidates(program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    EXPECT_TRUE(is_assets_pack_file((program + "quorbles.assets").c_str()));
}

TEST_F(SearchTest, RomFolderHoldingTheZipIsTaken)
{
    if (!have_7z()) GTEST_SKIP() << "Debian's 7z is not installed";
    write_set_files(temp / "loose");
    fs::create_directories(program + "rom");
    pack_folder(temp / "loose", program + "rom/quorbles.zip", "-tzip");
    char message[rom_set_message_max] = "";
    EXPECT_TRUE(try_rom_set_candidates(program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
}

TEST_F(SearchTest, GameFolderHolding7zButNoZipBuildsFromThe7z)
{
    const std::string game = temp / "game";
    fs::create_directories(game);
    write_7z(game + "/quorbles.7z", set_members(), "copy");
    char message[rom_set_message_max] = "";
    EXPECT_TRUE(find_rom_set(game.c_str(), program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    EXPECT_TRUE(is_assets_pack_file((program + "quorbles.assets").c_str()));
    EXPECT_FALSE(holds_7z_temporary_folder(program));
}

TEST_F(SearchTest, GameThatFailsGoesOnBesideTheProgram)
{
    write_set_files(program + "rom");
    const std::string game = temp / "not-a-set";
    fs::create_directories(game);
    char message[rom_set_message_max] = "";
    EXPECT_TRUE(find_rom_set(game.c_str(), program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    EXPECT_TRUE(is_assets_pack_file((program + "quorbles.assets").c_str()));
}

TEST_F(SearchTest, GameThatFailsWithNothingBesideKeepsItsMessage)
{
    const std::string game = temp / "not-a-set";
    fs::create_directories(game);
    char message[rom_set_message_max] = "";
    EXPECT_FALSE(find_rom_set(game.c_str(), program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    EXPECT_STREQ(message, "Not the set: no main program ROM 1 of 4 (or not this version of it)");
}

// --- What stands there but cannot be read --------------------------------

const std::string loop_reason = "Too many levels of symbolic links";

// A name that stands there and that nobody, root included, can read: a
// link into a loop of two links in the test's folder.
void make_loop_link(const TempFolder& temp, const std::string& path)
{
    if (!fs::is_symlink(temp / "loop_a")) {
        fs::create_symlink(temp / "loop_b", temp / "loop_a");
        fs::create_symlink(temp / "loop_a", temp / "loop_b");
    }
    fs::create_directories(fs::path(path).parent_path());
    fs::create_symlink(temp / "loop_a", path);
}

// Each candidate beside the program that stands there but cannot be read
// is said with its reason, on the log and in the message, and the next
// candidate is tried: a good set after it still builds the pack.
TEST_F(SearchTest, ACandidateThatCannotBeReadIsSaidAndTheNextIsTried)
{
    const struct Case {
        const char* unread;   // made a loop of links under the program's folder
        bool set_in_rom;      // the whole set loose in rom (else rom holds the set less its first file)
    } cases[] = {
        {"quorbles.zip", false},
        {"quorbles.7z", false},
        {"rom/part_00.bin", false},
        {"rom", false},
        {"quorbles.zip", true},
        {"quorbles.7z", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unread) + (c.set_in_rom ? ", the set in rom" : ""));
        fs::remove_all(program);
        fs::create_directories(program);
        if (std::string(c.unread) != "rom") write_set_files(program + "rom", c.set_in_rom ? -1 : 0);
        make_loop_link(temp, program + c.unread);
        const std::string said = program + c.unread + " cannot be read: " + loop_reason;
        const std::string pack = program + "quorbles.assets";
        char message[rom_set_message_max] = "";
        testing::internal::CaptureStderr();
        const bool built = try_rom_set_candidates(program.c_str(), pack.c_str(), message, sizeof message);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(said + "\n"), std::string::npos) << log;
        EXPECT_EQ(built, c.set_in_rom);
        EXPECT_EQ(is_assets_pack_file(pack.c_str()), c.set_in_rom);
        if (!c.set_in_rom) {
            EXPECT_EQ(std::string(message), said);
        }
    }
}

// A file of an assets folder that stands there but cannot be read is said,
// and the folder is passed over: one further up is taken, or, with none,
// the window gets the words to show. A folder that lacks one of its four
// files is no assets folder, and nothing is said of the others.
TEST_F(SearchTest, AnAssetsFolderWithAFileThatCannotBeReadIsSaidAndPassedOver)
{
    const std::string beside = program + "assets";
    make_assets_folder(beside, false);
    make_loop_link(temp, beside + "/eeprom.txt");
    const std::string said = beside + "/eeprom.txt cannot be read: " + loop_reason;
    char path[assets_path_max];
    std::string error;
    int code = -1;

    make_assets_folder(temp / "a/assets", true);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(search(path, &error, &code));
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(path), temp / "a/assets");
    EXPECT_EQ(asker.calls, 0);
    EXPECT_NE(log.find(said + "\n"), std::string::npos) << log;

    fs::remove_all(temp / "a/assets");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(search(path, &error, &code));
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(asker.calls, 1);
    EXPECT_EQ(asker.last_error, said);
    EXPECT_NE(log.find(said + "\n"), std::string::npos) << log;

    // The layout file unreadable, eeprom.txt absent.
    fs::remove(beside + "/eeprom.txt");
    fs::remove(beside + "/data/layout.txt");
    make_loop_link(temp, beside + "/data/layout.txt");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(search(path, &error, &code));
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(asker.last_error, "(none)");
    EXPECT_EQ(log.find("cannot be read"), std::string::npos) << log;
}

// An assets folder in the working folder is named by its whole path, as
// every other, however deep the working folder stands (4,300 characters,
// past the longest path the system takes, where it is looked in by
// relative paths): in what is said of a file of it that cannot be read,
// and in the log's line of the assets the run takes. The search hands
// back the path it loaded them by: the whole path where the system takes
// it, else "assets".
TEST_F(SearchTest, TheWorkingFoldersAssetsFolderIsNamedWhole)
{
    const std::string base = fs::canonical(temp.path).string();
    fs::create_directories(base + "/work");
    const std::string deep = long_folder::make_long_folder(base + "/deep", 4300);
    ASSERT_EQ(deep.size(), 4300u);
    const struct {
        std::string work;
        std::string handed_back;
    } cases[] = {
        {base + "/work/", base + "/work/assets"},
        {deep + "/", "assets"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("from a working folder of " + std::to_string(c.work.size()) + " characters");
        asker = AskerRecord();
        const long_folder::InLongFolder in(c.work);
        ASSERT_TRUE(in.entered);
        make_assets_folder("assets", false);
        make_loop_link(temp, "assets/eeprom.txt");
        const std::string said = c.work + "assets/eeprom.txt cannot be read: " + loop_reason;
        char path[assets_path_max];
        std::string error;
        int code = -1;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(search(path, &error, &code));
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(asker.last_error, said);
        EXPECT_NE(log.find(said + "\n"), std::string::npos) << log;

        fs::remove("assets/eeprom.txt");
        ASSERT_TRUE(write_smallest_assets_folder("assets"));
        testing::internal::CaptureStderr();
        EXPECT_TRUE(search(path, &error, &code));
        log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(error, "");
        EXPECT_EQ(std::string(path), c.handed_back);
        EXPECT_NE(log.find("Assets: " + c.work + "assets\n"), std::string::npos) << log;
        EXPECT_EQ(asker.calls, 1) << "asked only while the folder could not be read";
    }
}

// A file where the search looks into a folder (assets, rom, or a --game
// value that is a file) holds nothing the search looks for: nothing is
// said of the names under it.
TEST_F(SearchTest, AFileWhereAFolderIsLookedIntoIsNoFolderAndNothingIsSaid)
{
    ASSERT_TRUE(write_whole_file(program + "assets", {'x'}));
    ASSERT_TRUE(write_whole_file(program + "rom", {'x'}));
    const std::string game = temp / "set.zip";
    ASSERT_TRUE(write_whole_file(game, {'x'}));
    char path[assets_path_max];
    std::string error;
    int code = -1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(search(path, &error, &code));
    EXPECT_EQ(asker.last_error, "(none)");
    char message[rom_set_message_max] = "";
    EXPECT_FALSE(find_rom_set(game.c_str(), program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(message, "Not a .zip");
    EXPECT_EQ(log.find("cannot be read"), std::string::npos) << log;
}

// A --game value that cannot be looked at is named once, with its reason,
// by the build: nothing is looked for inside it.
TEST_F(SearchTest, AGameValueThatCannotBeReadIsNamedOnce)
{
    const std::string game = temp / "game";
    make_loop_link(temp, game);
    char message[rom_set_message_max] = "";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(find_rom_set(game.c_str(), program.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string said = "The ROM set " + game + " cannot be read: " + loop_reason;
    EXPECT_EQ(std::string(message), said);
    EXPECT_EQ(log.find(loop_reason), log.rfind(loop_reason)) << log;
    EXPECT_NE(log.find(said + "\n"), std::string::npos) << log;
}

// A --game value is not read when the search finds its assets without it:
// the log says so, naming what is used.
TEST_F(SearchTest, GameBesideAPackOrAnAssetsFolderIsSaidNotToBeRead)
{
    const std::string set = temp / "set";
    write_set_files(set);
    char message[rom_set_message_max] = "";
    ASSERT_TRUE(build_assets_from_rom_set(set.c_str(), (program + "quorbles.assets").c_str(), message, 600));
    char path[assets_path_max];
    std::string error;
    int code = -1;
    const struct Case {
        const char* game;
        std::string line;  // empty: no line of --game
    } cases[] = {
        {"nothere.zip", "--game nothere.zip is not read; this run uses the assets in " + program + "quorbles.assets\n"},
        {nullptr, ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_TRUE(search(path, &error, &code, c.game));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(error, "");
        EXPECT_EQ(asker.calls, 0);
        if (c.line.empty()) {
            EXPECT_EQ(log.find("--game"), std::string::npos) << log;
        } else {
            EXPECT_NE(log.find(c.line), std::string::npos) << log;
        }
    }
    // An assets folder ends the search too, loaded or not.
    fs::remove(program + "quorbles.assets");
    make_assets_folder(temp / "a/assets", true);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(search(path, &error, &code, "nothere.zip"));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("--game nothere.zip is not read; this run uses the assets in " + (temp / "a/assets") + "\n"),
              std::string::npos)
        << log;
}

// What a player may not read (no permission on a file, or on a folder that
// cannot then be listed or searched; when the test runs as root, the search
// runs as the user nobody) is said with its reason, as the loop of links.
TEST(UnreadableForAPlayer, EachFileOrFolderIsSaidWithItsReason)
{
    const struct Case {
        const char* unread;  // its mode made 000
        const char* said;    // what the search names
    } cases[] = {
        {"quorbles.zip", "quorbles.zip"},
        {"rom/part_00.bin", "rom/part_00.bin"},
        {"rom", "rom"},
        {"assets", "assets/data/layout.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unread);
        TempFolder temp;
        ASSERT_EQ(chmod(temp.path.c_str(), 0755), 0);
        const std::string program = temp / "program/";
        write_set_files(program + "rom", std::string(c.unread) == "rom" ? -1 : 0);
        if (std::string(c.unread) == "quorbles.zip") {
            ASSERT_TRUE(write_whole_file(program + "quorbles.zip", stand_in_rom_file(0)));
        }
        if (std::string(c.unread) == "rom/part_00.bin") {
            ASSERT_TRUE(write_whole_file(program + "rom/part_00.bin", stand_in_rom_file(0)));
        }
        if (std::string(c.unread) == "assets")
            for (const char* file : {"data/layout.txt", "data/structures.txt", "sound_data/layout.txt", "eeprom.txt"}) {
                fs::create_directories(fs::path(program + "assets/" + file).parent_path());
                ASSERT_TRUE(write_empty_file(program + "assets/" + file));
            }
        ASSERT_EQ(chmod((program + c.unread).c_str(), 0), 0);
        const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
            std::string unread;
            if (look_at_assets_folder({program, program}, &unread) == search_found) return 1;
            char message[rom_set_message_max] = "";
            const bool built =
                find_rom_set(nullptr, program.c_str(), (program + "quorbles.assets").c_str(), message, sizeof message);
            std::fprintf(stderr, "assets folder: %s\nsets: %s\n", unread.c_str(), message);
            return built ? 1 : 0;
        });
        ASSERT_EQ(chmod((program + c.unread).c_str(), 0755), 0);
        EXPECT_EQ(run.exit_code, 0) << run.log;
        const std::string said = program + c.said + " cannot be read: Permission denied";
        const bool assets = std::string(c.unread) == "assets";
        EXPECT_NE(run.log.find((assets ? "assets folder: " : "sets: ") + said + "\n"), std::string::npos) << run.log;
        // The search's own line, first.
        if (!assets) {
            EXPECT_EQ(run.log.find(said + "\n"), 0u) << run.log;
        }
    }
}

// --- The program, with SDL's dummy video ---------------------------------

// Each file beside the program that stands there but cannot be read is
// named with its reason: a start (nobody to ask on SDL's dummy video) puts
// it in the window's message on the log, and --prepare on the standard
// output.
TEST(StartWithUnreadableFiles, EachIsNamedInTheWindowsMessageAndByPrepare)
{
    const struct Case {
        const char* unread;
        bool by_prepare;  // --prepare looks at it (it reads no assets folder)
    } cases[] = {
        {"quorbles.zip", true},
        {"quorbles.7z", true},
        {"rom/part_00.bin", true},
        {"rom", true},
        {"assets/eeprom.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unread);
        TempFolder temp;
        const std::string program = make_program_folder(temp);
        if (std::string(c.unread) == "rom/part_00.bin") write_set_files(program + "/rom", 0);
        if (std::string(c.unread) == "assets/eeprom.txt")
            for (const char* file : {"data/layout.txt", "data/structures.txt", "sound_data/layout.txt"}) {
                fs::create_directories(fs::path(program + "/assets/" + file).parent_path());
                ASSERT_TRUE(write_empty_file(program + "/assets/" + file));
            }
        make_loop_link(temp, program + "/" + c.unread);
        const std::string said = program + "/" + c.unread + " cannot be read: " + loop_reason;

        const ProgramRun run = run_program(temp, program, "");
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.log.find("The window asks for the ROM set (quorbles.zip, quorbles.7z, or the folder rom, beside "
                               "the game or dropped on it). " +
                               said + "\n"),
                  std::string::npos)
            << run.log;
        if (!c.by_prepare) continue;
        const ProgramRun prepared = run_program(temp, program, "--prepare");
        EXPECT_EQ(prepared.code, 2);
        EXPECT_EQ(prepared.out, "progress 0.1 Reading the ROM set\n" + said + "\n");
        EXPECT_NE(prepared.log.find(said + "\n"), std::string::npos) << prepared.log;
    }
}

// A pack beside the program that cannot be read is never written over,
// with a good set beside it or named: the start's window (its page on the
// log) and --prepare say why and what to do, and the pack stays the link
// it was, with nothing written beside it.
TEST(StartWithUnreadableFiles, APackThatCannotBeReadIsKeptAndSaidWithWhatToDo)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    write_set_files(program + "/rom");
    write_set_files(temp / "set");
    const std::string pack = program + "/quorbles.assets";
    make_loop_link(temp, pack);
    const std::string said = "The assets pack " + pack + " cannot be read: " + loop_reason + ". " + unread_pack_advice;
    EXPECT_EQ(std::string(unread_pack_advice),
              "Let the game read it, or move it away and start the game again to make a new one from the ROM set.");
    for (const std::string& game : {std::string(), " --game " + shell_quoted(temp / "set")}) {
        SCOPED_TRACE(game);
        const ProgramRun run = run_program(temp, program, game);
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.log.find(said + "\nThe window says why the game cannot read its assets pack\n"),
                  std::string::npos)
            << run.log;
        EXPECT_EQ(run.log.find("The window asks"), std::string::npos) << run.log;
        const ProgramRun prepared = run_program(temp, program, "--prepare" + game);
        EXPECT_EQ(prepared.code, 2);
        EXPECT_EQ(prepared.out, "progress 0.1 Reading the ROM set\n" + said + "\n");
        EXPECT_EQ(fs::read_symlink(pack), fs::path(temp / "loop_a"));
        // Nothing beside the pack but the start's controls.ini.
        std::vector<std::string> names = names_in(program);
        std::erase(names, "controls.ini");
        EXPECT_EQ(names, (std::vector<std::string>{"quorbles", "quorbles.assets", "rom"}));
    }
}

TEST(PrepareWithoutSet, NoSetAndNoPackExits2)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    const ProgramRun run = run_program(temp, program, "--prepare");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "progress 0.1 Reading the ROM set\n"
                       "No ROM set: name quorbles.zip (the standard quorbles set, 4 Players World) with --game, or "
                       "put it beside the game.\n");
}

TEST(PrepareWithoutSet, PackMadeEarlierIsChecked)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    write_set_files(temp / "set");
    ASSERT_EQ(run_program(temp, program, "--prepare --game=" + shell_quoted(temp / "set")).code, 0);
    const ProgramRun run = run_program(temp, program, "--prepare");
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.out, progress_lines);
}

TEST(PrepareWithoutSet, DamagedPackMadeEarlierExits2)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    ASSERT_TRUE(write_whole_file(program + "/quorbles.assets", {'Q', 'A', 'P', 'K', 1, 0, 0, 0}));
    const ProgramRun run = run_program(temp, program, "--prepare");
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.out, "progress 0.1 Reading the ROM set\nprogress 0.8 Checking the game's assets\n" + program +
                           "/quorbles.assets: the assets pack is cut short\n");
}

TEST(StartWithoutAssets, VideoWithoutDisplayLogsTheWindowsMessageAndExits2)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp, true);
    for (const char* driver : {"dummy", "offscreen"}) {
        const ProgramRun run = run_program(temp, program, "", driver);
        EXPECT_EQ(run.code, 2) << driver;
        EXPECT_NE(run.log.find("The window asks for the ROM set (quorbles.zip, quorbles.7z, or the folder rom, beside "
                               "the game or dropped on it)\n"),
                  std::string::npos)
            << driver << ": " << run.log;
    }
    // A --game that is not the set: its message follows.
    const std::string game = temp / "not-a-set";
    fs::create_directories(game);
    const ProgramRun run = run_program(temp, program, "--game " + shell_quoted(game));
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.log.find("The window asks for the ROM set (quorbles.zip, quorbles.7z, or the folder rom, beside the "
                           "game or dropped on it). Not the set: no main program ROM 1 of 4 (or not this version of "
                           "it)\n"),
              std::string::npos)
        << run.log;
}

TEST(StartWithoutAssets, UnknownArgumentGivesTheUsage)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    EXPECT_EQ(run_program(temp, program, "--nothing").code, 1);
    EXPECT_EQ(run_program(temp, program, "--game=").code, 1);
    EXPECT_EQ(run_program(temp, program, "--game").code, 1);
}

// Assets that are there but do not load (an empty folder) end the start
// with the loader's words; a path at which nothing stands is not blamed on
// what it holds: the loader gives why alone, for the caller names the path.
TEST(StartWithoutAssets, AssetsThatDoNotLoadEndTheStart)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    fs::create_directories(temp / "empty");
    const ProgramRun run = run_program(temp, program, "--assets " + shell_quoted(temp / "empty"));
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.log.find("The game's assets in " + (temp / "empty") + " cannot be read: "), std::string::npos)
        << run.log;
    EXPECT_EQ(load_assets_from_path((temp / "nowhere").c_str()), "No such file or directory");
}

// --- The window's text ---------------------------------------------------

TEST(WindowText, WidthIsScaledAdvancesLessTheLastGap)
{
    uint8_t widths[95];
    for (uint8_t& w : widths) w = 6;
    widths['i' - 32] = 2;
    EXPECT_EQ(window_text_width(widths, "ab", 2, 2), 28);      // 2 x 2 x (6 + 2) - 4
    EXPECT_EQ(window_text_width(widths, "ai", 2, 1), 10);      // 8 + 4 - 2
    EXPECT_EQ(window_text_width(widths, "a\tb\x7f", 4, 1), 14);  // the tab and DEL do not count
    EXPECT_EQ(window_text_width(widths, "", 0, 3), 0);
    EXPECT_EQ(window_text_width(widths, "\n", 1, 3), 0);
}

TEST(WindowText, ThousandCharacterMessageShowsFourLinesBrokenAfterSpaces)
{
    uint8_t widths[95];
    for (uint8_t& w : widths) w = 6;  // 8 pixels a character: 74 fit in 592
    std::string message;
    while (message.size() < 1000) message += "abcdefg ";
    message.resize(1000);
    size_t starts[4], lengths[4];
    ASSERT_EQ(wrap_window_message(widths, message.c_str(), 4, starts, lengths), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lengths[i], 72u);  // nine words of eight characters
        EXPECT_EQ(starts[i], size_t(72 * i));
    }
}

TEST(WindowText, BreaksAfterSlashesAndCutsTextWithoutBreaks)
{
    uint8_t widths[95];
    for (uint8_t& w : widths) w = 6;
    const std::string path = std::string(70, 'x') + "/" + std::string(10, 'y') + "\\zz";
    size_t starts[4], lengths[4];
    ASSERT_EQ(wrap_window_message(widths, path.c_str(), 4, starts, lengths), 2);
    EXPECT_EQ(lengths[0], 71u);
    EXPECT_EQ(lengths[1], 13u);
    const std::string solid(200, 'q');
    ASSERT_EQ(wrap_window_message(widths, solid.c_str(), 4, starts, lengths), 3);
    EXPECT_EQ(lengths[0], 74u);
    EXPECT_EQ(lengths[1], 74u);
    EXPECT_EQ(lengths[2], 52u);
    // A short message is one line.
    ASSERT_EQ(wrap_window_message(widths, "Not a .zip", 4, starts, lengths), 1);
    EXPECT_EQ(lengths[0], 10u);
}

}  // namespace
