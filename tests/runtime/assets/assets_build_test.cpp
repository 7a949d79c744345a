// Building the assets pack from a ROM set: --prepare end to end for a zip,
// two kinds of 7z and a folder; a set without one file; and every message
// of the build by a table of damaged inputs, each leaving neither a pack
// nor the temporary folder behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/assets/assets_build.h"
#include "runtime/assets/assets_find.h"
#include "runtime/assets/assets_pack.h"
#include "runtime/board/assets_regions.h"
#include "runtime/assets/crc32.h"
#include "runtime/files/file_guard.h"
#include "runtime/files/file_replace.h"
#include "tests/kit/assets_set_support.h"
#include "tests/kit/unprivileged_run.h"

using namespace assets_support;

namespace {

Bytes junk(size_t size, uint8_t seed) { return Bytes(size, seed); }

// The regions of a loaded pack hold the stand-in set's bytes where the
// whole-region pieces are: the samples (rows 11 and 12) and the EEPROM
// (row 13).
void expect_stand_in_set_loaded()
{
    ASSERT_TRUE(assets_loaded);
    const Bytes& eeprom = stand_in_rom_file(13);
    EXPECT_EQ(0, std::memcmp(eeprom_region, eeprom.data(), eeprom.size()));
    const Bytes& samples_1 = stand_in_rom_file(11);
    const Bytes& samples_2 = stand_in_rom_file(12);
    EXPECT_EQ(0, std::memcmp(samples_region, samples_1.data(), samples_1.size()));
    EXPECT_EQ(0, std::memcmp(samples_region + 0x100000, samples_2.data(), samples_2.size()));
}

// The guard of the run's files on, for a block of a test.
struct GuardOn {
    GuardOn() { guard_files(true); }
    ~GuardOn() { guard_files(false); }
    GuardOn(const GuardOn&) = delete;
    GuardOn& operator=(const GuardOn&) = delete;
};

std::string folder_without_trailing(const std::string& folder)
{
    return folder.empty() || folder.back() != '/' ? folder : folder.substr(0, folder.size() - 1);
}

void expect_no_leftovers(const TempFolder& temp, const std::string& pack_folder)
{
    EXPECT_FALSE(fs::exists(pack_folder + "/quorbles-7z"));
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(temp.path)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("quorbles-7z"), std::string::npos) << entry.path();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << entry.path();
    }
}

// --- --prepare, end to end --------------------------------------------

struct SetKind {
    const char* name;
    const char* switches;   // 7z switches; null: a folder of loose files
    const char* file_name;  // the archive's name
};

class PrepareTest : public ::testing::TestWithParam<SetKind> {};

TEST_P(PrepareTest, BuildsThePackAndItLoads)
{
    const SetKind kind = GetParam();
    if (kind.switches && !have_7z()) GTEST_SKIP() << "Debian's 7z is not installed";
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    std::string set = temp / "set";
    write_set_files(set);
    if (kind.switches) {
        const std::string archive = temp / kind.file_name;
        pack_folder(set, archive, kind.switches);
        fs::remove_all(set);
        set = archive;
    }
    const ProgramRun run = run_program(temp, program, "--prepare --game " + shell_quoted(set));
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.out, progress_lines);
    EXPECT_NE(run.log.find("Assets: " + program + "/quorbles.assets\n"), std::string::npos) << run.log;
    expect_no_leftovers(temp, program);

    const AssetsTarget target = assets_running_target();
    ASSERT_EQ(read_assets_pack((program + "/quorbles.assets").c_str(), &target), "");
    expect_stand_in_set_loaded();
}

INSTANTIATE_TEST_SUITE_P(SetKinds, PrepareTest,
                         ::testing::Values(SetKind{"Zip", "-tzip -mm=Deflate", "set.zip"},
                                           SetKind{"SevenZipLzma2", "-t7z -m0=LZMA2", "set.7z"},
                                           SetKind{"SevenZipLzmaX86", "-t7z -m0=BCJ -m1=LZMA", "set.7Z"},
                                           SetKind{"Folder", nullptr, nullptr}),
                         [](const ::testing::TestParamInfo<SetKind>& info) { return std::string(info.param.name); });

TEST(PrepareMissingFile, NamesTheFirstMissingFileAndExits2)
{
    TempFolder temp;
    const std::string program = make_program_folder(temp);
    const std::string set = temp / "set";
    write_set_files(set, 5);
    struct Case {
        std::string path;
        const char* switches;
    } cases[] = {{set, nullptr}, {temp / "set.zip", "-tzip"}, {temp / "set.7z", "-t7z -m0=LZMA2"}};
    for (const Case& c : cases) {
        if (c.switches) {
            if (!have_7z()) continue;
            pack_folder(set, c.path, c.switches);
        }
        const ProgramRun run = run_program(temp, program, "--prepare --game " + shell_quoted(c.path));
        EXPECT_EQ(run.code, 2) << c.path;
        EXPECT_EQ(run.out, "progress 0.1 Reading the ROM set\n"
                           "Not the set: no tile ROM 1 of 2 (or not this version of it)\n")
            << c.path;
        EXPECT_FALSE(fs::exists(program + "/quorbles.assets"));
        expect_no_leftovers(temp, program);
    }
}

// --- Every message of the build --------------------------------------

// Puts the 32-byte signature header's CRC right after a change to it.
void fix_start_header_crc(Bytes& archive)
{
    const uint32_t crc = crc32(archive.data() + 12, 20);
    for (int i = 0; i < 4; ++i) archive[8 + i] = uint8_t(crc >> (8 * i));
}

uint64_t get_u64(const Bytes& b, size_t at)
{
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | b[at + size_t(i)];
    return value;
}

struct DamagedCase {
    const char* name;
    // Makes the set at temp (returns its path) and says where the pack goes.
    std::string (*make)(const TempFolder& temp, std::string* pack_folder);
    // The expected message; "%s" stands for the set's path, "%p" for the
    // pack's path and "%d" for its folder.
    const char* message;
};

// Packed at the fastest level unless a case asks for another: what the
// reader meets is the same method's stream, and libarchive's own level
// takes seconds a set.
std::string set_7z(const TempFolder& temp, std::vector<Member> members, const char* compression = "lzma2",
                   const char* level = "1")
{
    const std::string path = temp / "set.7z";
    write_7z(path, members, compression, level);
    return path;
}

std::vector<Member> with_junk(std::vector<Member> members, int count)
{
    for (int i = 0; i < count; ++i) members.push_back({"junk_" + std::to_string(i) + ".bin", junk(10 + i, uint8_t(i))});
    return members;
}

const DamagedCase damaged_cases[] = {
    {"SixtyFiveUsableMembers",
     [](const TempFolder& t, std::string*) { return set_7z(t, with_junk(set_members(), 51), "copy"); },
     "The 7z archive has too many files for a ROM set: %s"},
    {"SixtyFiveMembersOfNoUse",
     [](const TempFolder& t, std::string*) { return set_7z(t, with_junk({}, 65), "copy"); },
     "The 7z archive has too many files for a ROM set: %s"},
    {"ColonInTheName",
     [](const TempFolder& t, std::string*) {
         std::vector<Member> members = set_members();
         members[0].name = "a:b";
         return set_7z(t, members);
     },
     "Not the set: no main program ROM 1 of 4 (or not this version of it)"},
    {"NameOf64Characters",
     [](const TempFolder& t, std::string*) {
         std::vector<Member> members = set_members();
         members[2].name = std::string(64, 'n');
         return set_7z(t, members);
     },
     "Not the set: no main program ROM 3 of 4 (or not this version of it)"},
    {"NameNotPrintable",
     [](const TempFolder& t, std::string*) {
         std::vector<Member> members = set_members();
         members[4].name = "sound\xc3\xa9.bin";
         return set_7z(t, members);
     },
     "Not the set: no sound program ROM (or not this version of it)"},
    {"PathOver256Units",
     [](const TempFolder& t, std::string*) {
         std::vector<Member> members = set_members();
         members[5].name = std::string(250, 'd') + "/x.bin";
         return set_7z(t, members);
     },
     "Not the set: no tile ROM 1 of 2 (or not this version of it)"},
    {"DotDotName",
     [](const TempFolder& t, std::string*) {
         std::vector<Member> members = set_members();
         members[6].name = "sub/..";
         return set_7z(t, members);
     },
     "Not the set: no tile ROM 2 of 2 (or not this version of it)"},
    {"SameOwnNameTheLaterJunk",
     [](const TempFolder& t, std::string*) {
         std::vector<Member> members = set_members("one/");
         members.push_back({"two/" + stand_in_rom_name(7), junk(0x100000, 0x33)});
         return set_7z(t, members);
     },
     "Not the set: no sprite ROM 1 of 4 (or not this version of it)"},
    // A member may unpack to 16 MiB at most, written or passed over: one
    // byte more refuses the archive, wherever the member lies.
    {"PassedOverMemberPastTheBoundFirst",
     [](const TempFolder& t, std::string*) {
         std::vector<Member> members = {{"a:b", junk((16u << 20) + 1, 0x41)}};
         for (const Member& member : set_members()) members.push_back(member);
         return set_7z(t, members, "lzma2", "1");
     },
     "The 7z archive is damaged (a file in it is larger than any ROM set file): %s"},
    {"PassedOverMemberPastTheBoundLast",
     [](const TempFolder& t, std::string*) {
         std::vector<Member> members = set_members();
         members.push_back({std::string(64, 'x'), junk((16u << 20) + 1, 0x42)});
         return set_7z(t, members, "lzma1", "1");
     },
     "The 7z archive is damaged (a file in it is larger than any ROM set file): %s"},
    {"UsableMemberPastTheBound",
     [](const TempFolder& t, std::string*) {
         std::vector<Member> members = set_members();
         members.insert(members.begin() + 3, {"big.bin", junk((16u << 20) + 1, 0x43)});
         return set_7z(t, members, "lzma2", "1");
     },
     "The 7z archive is damaged (a file in it is larger than any ROM set file): %s"},
    {"NotA7z",
     [](const TempFolder& t, std::string*) {
         const std::string path = t / "set.7z";
         write_whole_file(path, Bytes(100, 'x'));
         return path;
     },
     "Not a 7z archive: %s"},
    {"Empty",
     [](const TempFolder& t, std::string*) {
         const std::string path = t / "set.7z";
         write_empty_file(path);
         return path;
     },
     "Not a 7z archive: %s"},
    {"CutShort",
     [](const TempFolder& t, std::string*) {
         const std::string path = set_7z(t, set_members(), "copy");
         std::error_code ignored;
         fs::resize_file(path, fs::file_size(path) / 2, ignored);
         return path;
     },
     "The 7z archive is not whole: %s"},
    {"SignatureHeaderChanged",
     [](const TempFolder& t, std::string*) {
         const std::string path = set_7z(t, set_members(), "copy");
         Bytes bytes = read_file(path);
         bytes[20] ^= 0x01;
         write_whole_file(path, bytes);
         return path;
     },
     "The 7z archive is damaged (a CRC differs): %s"},
    {"MemberBytesChanged",
     [](const TempFolder& t, std::string*) {
         const std::string path = set_7z(t, set_members(), "copy");
         Bytes bytes = read_file(path);
         bytes[32 + 1000] ^= 0xFF;
         write_whole_file(path, bytes);
         return path;
     },
     "The 7z archive is damaged (a CRC differs): %s"},
    {"DatabaseNotUnderstood",
     [](const TempFolder& t, std::string*) {
         const std::string path = set_7z(t, set_members());
         Bytes bytes = read_file(path);
         const size_t header = size_t(32 + get_u64(bytes, 12));
         const size_t header_size = size_t(get_u64(bytes, 20));
         bytes[header] = 0x55;  // no property has this number
         const uint32_t crc = crc32(bytes.data() + header, header_size);
         for (int i = 0; i < 4; ++i) bytes[28 + i] = uint8_t(crc >> (8 * i));
         fix_start_header_crc(bytes);
         write_whole_file(path, bytes);
         return path;
     },
     "The 7z archive cannot be read: %s"},
    {"Missing",
     [](const TempFolder& t, std::string*) { return t / "nowhere.7z"; },
     "The 7z archive cannot be read: No such file or directory: %s"},
    {"TemporaryFolderCannotBeMade",
     [](const TempFolder& t, std::string* pack_folder) {
         *pack_folder = t / "no/such/folder";
         return set_7z(t, set_members(), "copy");
     },
     "The 7z archive's files in %d/quorbles-7z cannot be written: No such file or directory. Put the game in a "
     "folder it can write to, or start it with --assets and a pack made elsewhere."},
    {"ZipNotTheSet",
     [](const TempFolder& t, std::string*) {
         const std::string folder = t / "loose";
         write_set_files(folder, 0);
         const std::string path = t / "set.zip";
         if (have_7z()) pack_folder(folder, path, "-tzip");
         return path;
     },
     "Not the set: no main program ROM 1 of 4 (or not this version of it)"},
    {"NotAZip",
     [](const TempFolder& t, std::string*) {
         const std::string path = t / "set.zip";
         write_whole_file(path, Bytes(100, 'x'));
         return path;
     },
     "Not a .zip"},
    {"PackCannotBeWritten",
     [](const TempFolder& t, std::string* pack_folder) {
         *pack_folder = t / "no/such/folder";
         const std::string folder = t / "loose";
         write_set_files(folder);
         return folder;
     },
     "The assets pack %p cannot be written: No such file or directory. Put the game in a folder it can write to, or "
     "start it with --assets and a pack made elsewhere."},
    // A link at the pack's name, into a folder that is not there: the pack
    // is written through it, so the game's own folder, which it may write,
    // is not what to change; the message names the file the link leads to.
    {"PackCannotBeWrittenThroughALink",
     [](const TempFolder& t, std::string* pack_folder) {
         fs::create_symlink("gone/quorbles.assets", *pack_folder + "/quorbles.assets");
         const std::string folder = t / "loose";
         write_set_files(folder);
         return folder;
     },
     "The assets pack %p cannot be written: No such file or directory. It is a link to %d/gone/quorbles.assets. "
     "Remove the link, or put the game in another folder, or start it with --assets and a pack made elsewhere."},
    // Two links on the way: the file named is the one at the chain's end.
    {"PackCannotBeWrittenThroughTwoLinks",
     [](const TempFolder& t, std::string* pack_folder) {
         fs::create_symlink("middle.assets", *pack_folder + "/quorbles.assets");
         fs::create_symlink(*pack_folder + "/gone/end.assets", *pack_folder + "/middle.assets");
         const std::string folder = t / "loose";
         write_set_files(folder);
         return folder;
     },
     "The assets pack %p cannot be written: No such file or directory. It is a link to %d/gone/end.assets. "
     "Remove the link, or put the game in another folder, or start it with --assets and a pack made elsewhere."},
};

class DamagedSetTest : public ::testing::TestWithParam<DamagedCase> {};

std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_P(DamagedSetTest, GivesItsMessageAndLeavesNothing)
{
    const DamagedCase c = GetParam();
    if (std::strcmp(c.name, "ZipNotTheSet") == 0 && !have_7z()) GTEST_SKIP() << "Debian's 7z is not installed";
    TempFolder temp;
    std::string pack_folder = temp / "program";
    fs::create_directories(pack_folder);
    const std::string set = c.make(temp, &pack_folder);
    const std::string pack = pack_folder + "/quorbles.assets";
    char message[rom_set_message_max];
    std::strcpy(message, "untouched");
    EXPECT_FALSE(build_assets_from_rom_set(set.c_str(), pack.c_str(), message, sizeof message));
    const std::string expected =
        replace_all(replace_all(replace_all(c.message, "%s", set), "%p", pack), "%d", pack_folder);
    EXPECT_EQ(std::string(message), expected);
    EXPECT_FALSE(fs::exists(pack));
    expect_no_leftovers(temp, pack_folder);
}

INSTANTIATE_TEST_SUITE_P(Messages, DamagedSetTest, ::testing::ValuesIn(damaged_cases),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// --- Sets that are taken -------------------------------------------------

struct TakenCase {
    const char* name;
    std::vector<Member> (*members)();
    const char* compression;
    const char* level = "1";   // the fastest (set_7z); libarchive's own when null
};

const TakenCase taken_cases[] = {
    // 64 usable members is the most a set may have; members passed over do
    // not count.
    {"SixtyFourUsableMembersAndSomePassedOver",
     [] {
         std::vector<Member> members = with_junk(set_members(), 50);
         members.push_back({"dir", {}, true});
         members.push_back({"a:b", junk(5, 1)});
         members.push_back({"..", junk(5, 2)});
         members.push_back({std::string(64, 'x'), junk(5, 3)});
         members.push_back({"", junk(5, 4)});
         return members;
     },
     "lzma2"},
    {"MembersInSubFolders",
     [] {
         std::vector<Member> members = set_members("a/b/");
         for (int row = 0; row < 14; row += 2) members[size_t(row)].name = "c\\d\\" + stand_in_rom_name(row);
         return members;
     },
     "copy"},
    {"SameOwnNameTheLaterIsKept",
     [] {
         std::vector<Member> members = {{"two/" + stand_in_rom_name(7), junk(0x100000, 0x33)}};
         for (const Member& member : set_members("one/")) members.push_back(member);
         return members;
     },
     "lzma1"},
    // A passed-over member of exactly 16 MiB is read to its end and dropped.
    {"PassedOverMemberAtTheBound",
     [] {
         std::vector<Member> members = {{"a:b", junk(16u << 20, 0x44)}};
         for (const Member& member : set_members()) members.push_back(member);
         return members;
     },
     "lzma2", "1"},
    {"NameOf63Characters",
     [] {
         std::vector<Member> members = set_members();
         members[0].name = std::string(63, 'n');
         return members;
     },
     "copy"},
};

class TakenSetTest : public ::testing::TestWithParam<TakenCase> {};

TEST_P(TakenSetTest, BuildsThePack)
{
    const TakenCase c = GetParam();
    TempFolder temp;
    const std::string pack_folder = temp / "program";
    fs::create_directories(pack_folder);
    const std::string set = set_7z(temp, c.members(), c.compression, c.level);
    const std::string pack = pack_folder + "/quorbles.assets";
    char message[rom_set_message_max] = "";
    EXPECT_TRUE(build_assets_from_rom_set(set.c_str(), pack.c_str(), message, sizeof message)) << message;
    expect_no_leftovers(temp, pack_folder);
    const AssetsTarget target = assets_running_target();
    ASSERT_EQ(read_assets_pack(pack.c_str(), &target), "");
    expect_stand_in_set_loaded();
}

INSTANTIATE_TEST_SUITE_P(Sets, TakenSetTest, ::testing::ValuesIn(taken_cases),
                         [](const ::testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.name); });

// The folder of the base's own name, quorbles-7z (which builds once used),
// holding a stray copy of a ROM file: nothing shows it is the program's, so
// the build neither reads it as part of the set nor removes it.
TEST(TemporaryFolder, TheFolderOfTheBasesOwnNameIsNeitherReadNorRemoved)
{
    TempFolder temp;
    const std::string pack_folder = temp / "program";
    fs::create_directories(pack_folder + "/quorbles-7z");
    // The set's own row 0 is missing from the archive, so the build must
    // fail on it, not take the stray.
    ASSERT_TRUE(write_whole_file(pack_folder + "/quorbles-7z/stray.bin", stand_in_rom_file(0)));
    std::vector<Member> members = set_members();
    members.erase(members.begin());
    const std::string set = set_7z(temp, members, "copy");
    const std::string pack = pack_folder + "/quorbles.assets";
    char message[rom_set_message_max] = "";
    EXPECT_FALSE(build_assets_from_rom_set(set.c_str(), pack.c_str(), message, sizeof message));
    EXPECT_STREQ(message, "Not the set: no main program ROM 1 of 4 (or not this version of it)");
    EXPECT_EQ(names_in(pack_folder), std::vector<std::string>{"quorbles-7z"});
    EXPECT_EQ(names_in(pack_folder + "/quorbles-7z"), std::vector<std::string>{"stray.bin"});
    EXPECT_EQ(read_file(pack_folder + "/quorbles-7z/stray.bin"), stand_in_rom_file(0));
}

// The folders of extractions beside a pack's folder base: "quorbles-7z."
// and 16 hex digits.
std::vector<std::string> extraction_folders_in(const std::string& folder)
{
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("quorbles-7z", 0) != 0) continue;
        EXPECT_EQ(name.size(), std::strlen("quorbles-7z.") + 16) << name;
        EXPECT_EQ(name.find_first_not_of("0123456789abcdef", std::strlen("quorbles-7z.")), std::string::npos) << name;
        EXPECT_TRUE(entry.is_directory()) << name;
        found.push_back(name);
    }
    return found;
}

// Two builds at once each take a folder of their own and hold it while its
// files are in use: the second neither shares nor empties the first's, and
// the first's removal leaves the second's. The folder of a build whose
// process was killed is removed by the next one.
TEST(TemporaryFolder, EachExtractionTakesAFolderOfItsOwn)
{
    TempFolder temp;
    const std::vector<Member> members = {{"a.bin", junk(100, 1)}, {"b.bin", junk(200, 2)}};
    const std::string set = set_7z(temp, members, "copy");
    const std::string pack_folder = temp / "program";
    fs::create_directories(pack_folder);
    const std::string base = pack_folder + "/quorbles-7z/";

    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        static ExtractedFiles left;
        if (extract_7z_rom_set(set.c_str(), base.c_str(), &left).empty()) raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::vector<std::string> left = extraction_folders_in(pack_folder);
    ASSERT_EQ(left.size(), 1u);

    static ExtractedFiles first, second;
    ASSERT_EQ(extract_7z_rom_set(set.c_str(), base.c_str(), &first), "");
    EXPECT_FALSE(fs::exists(pack_folder + "/" + left[0])) << "the killed build's folder stays";
    ASSERT_EQ(extract_7z_rom_set(set.c_str(), base.c_str(), &second), "");
    EXPECT_STRNE(first.folder, second.folder);
    EXPECT_EQ(extraction_folders_in(pack_folder).size(), 2u);
    for (const ExtractedFiles* list : {&first, &second}) {
        SCOPED_TRACE(list->folder);
        EXPECT_EQ(std::string(list->folder).rfind(pack_folder + "/quorbles-7z.", 0), 0u);
        EXPECT_EQ(read_file(std::string(list->folder) + "a.bin"), junk(100, 1));
        EXPECT_EQ(read_file(std::string(list->folder) + "b.bin"), junk(200, 2));
    }
    const std::string second_folder = second.folder;
    remove_extracted_files(&first);
    EXPECT_EQ(read_file(second_folder + "a.bin"), junk(100, 1));
    EXPECT_EQ(read_file(second_folder + "b.bin"), junk(200, 2));
    remove_extracted_files(&second);
    EXPECT_TRUE(fs::is_empty(pack_folder));
}

// The folder of a build killed while it read the set (a process of its own,
// killed once its files are out), as the next extraction beside the pack
// finds it: made beside a pack of its own, so that no other build clears
// it, then moved (its name and inode kept) beside this one.
std::string killed_builds_folder(const std::string& set, const std::string& pack_folder)
{
    const std::string stage = pack_folder + "-" + std::to_string(extraction_folders_in(pack_folder).size());
    fs::create_directories(stage);
    const pid_t killed = fork();
    if (killed < 0) return "";
    if (killed == 0) {
        static ExtractedFiles left;
        if (extract_7z_rom_set(set.c_str(), (stage + "/quorbles-7z/").c_str(), &left).empty()) raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    if (waitpid(killed, &status, 0) != killed || !WIFSIGNALED(status)) return "";
    const std::vector<std::string> left = extraction_folders_in(stage);
    if (left.size() != 1) return "";
    fs::rename(stage + "/" + left[0], pack_folder + "/" + left[0]);
    return left[0];
}

// A killed build's folder goes with what it wrote, and only that: a file
// the player put in it afterwards keeps it (with its mark, which still shows
// what else is the program's), a copy of it elsewhere (another folder, its
// mark naming the one copied) is kept whole, and so is a folder of that
// form without a mark. A killed build's folder as it was left goes whole.
TEST(TemporaryFolder, AKilledBuildsFolderGoesWithWhatItWroteAlone)
{
    TempFolder temp;
    const std::vector<Member> members = {{"a.bin", junk(100, 1)}, {"b.bin", junk(200, 2)}};
    const std::string set = set_7z(temp, members, "copy");
    const std::string pack_folder = temp / "program";
    fs::create_directories(pack_folder);
    const std::string as_left = killed_builds_folder(set, pack_folder);
    const std::string with_notes = killed_builds_folder(set, pack_folder);
    const std::string copied = killed_builds_folder(set, pack_folder);
    ASSERT_FALSE(as_left.empty() || with_notes.empty() || copied.empty());
    ASSERT_TRUE(write_whole_file(pack_folder + "/" + with_notes + "/notes.txt", {'n'}));
    const std::string copy = "quorbles-7z.0123456789abcdef";
    fs::copy(pack_folder + "/" + copied, pack_folder + "/" + copy);
    const std::string unmarked = "quorbles-7z.fedcba9876543210";
    fs::create_directories(pack_folder + "/" + unmarked);
    ASSERT_TRUE(write_whole_file(pack_folder + "/" + unmarked + "/a.bin", junk(100, 1)));
    const std::vector<std::string> written = {"a.bin", "b.bin", "quorbles-7z.mark"};
    ASSERT_EQ(names_in(pack_folder + "/" + copy), written);

    static ExtractedFiles next;
    ASSERT_EQ(extract_7z_rom_set(set.c_str(), (pack_folder + "/quorbles-7z/").c_str(), &next), "");
    const std::string next_folder = fs::path(folder_without_trailing(next.folder)).filename().string();
    remove_extracted_files(&next);
    EXPECT_FALSE(fs::exists(pack_folder + "/" + as_left));
    EXPECT_FALSE(fs::exists(pack_folder + "/" + copied));
    for (const std::string& kept : {with_notes, copy, unmarked})
        ASSERT_TRUE(fs::is_directory(pack_folder + "/" + kept)) << kept << " went";
    EXPECT_EQ(names_in(pack_folder + "/" + with_notes), (std::vector<std::string>{"notes.txt", "quorbles-7z.mark"}));
    EXPECT_EQ(names_in(pack_folder + "/" + copy), written);
    EXPECT_EQ(read_file(pack_folder + "/" + copy + "/a.bin"), junk(100, 1));
    EXPECT_EQ(names_in(pack_folder + "/" + unmarked), std::vector<std::string>{"a.bin"});
    std::vector<std::string> kept = {copy, unmarked, with_notes};
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names_in(pack_folder), kept);
    EXPECT_NE(next_folder, "");
}

// A killed build's file that the run reads (noted by the guard of its
// files) is kept, and with it the folder; the rest of what the build wrote
// goes.
TEST(TemporaryFolder, AKilledBuildsFileTheRunReadsIsKept)
{
    TempFolder temp;
    const std::vector<Member> members = {{"a.bin", junk(100, 1)}, {"b.bin", junk(200, 2)}};
    const std::string set = set_7z(temp, members, "copy");
    const std::string pack_folder = temp / "program";
    fs::create_directories(pack_folder);
    const std::string left = killed_builds_folder(set, pack_folder);
    ASSERT_FALSE(left.empty());
    std::string error;
    {
        const GuardOn guard;
        note_file_to_be_read(pack_folder + "/" + left + "/a.bin");
        static ExtractedFiles next;
        error = extract_7z_rom_set(set.c_str(), (pack_folder + "/quorbles-7z/").c_str(), &next);
        remove_extracted_files(&next);
    }
    EXPECT_EQ(error, "");
    ASSERT_TRUE(fs::is_directory(pack_folder + "/" + left)) << "the folder went, with the file the run reads";
    EXPECT_EQ(names_in(pack_folder + "/" + left), (std::vector<std::string>{"a.bin", "quorbles-7z.mark"}));
    EXPECT_EQ(read_file(pack_folder + "/" + left + "/a.bin"), junk(100, 1));
}

// The folder an extraction makes is the run's own to the guard of its
// files, known by its identity: its members are written even where the
// pack's folder stands in a folder the guard holds whole (an assets
// folder), where no other write may land.
TEST(TemporaryFolder, TheExtractionsFolderIsTheRunsEvenInAHeldTree)
{
    TempFolder temp;
    const std::vector<Member> members = {{"a.bin", junk(100, 1)}, {"b.bin", junk(200, 2)}};
    const std::string set = set_7z(temp, members, "copy");
    const std::string pack_folder = temp / "assets/program";
    fs::create_directories(pack_folder);
    std::string error, refused;
    std::vector<std::string> taken_out;
    {
        const GuardOn guard;
        guard_named_file({.words = "the assets folder", .path = temp / "assets", .reach = GuardedReach::folder_tree});
        FileFailure failure;
        if (!write_file_replacing((pack_folder + "/other.bin").c_str(), "x", 1, &failure))
            refused = file_failure_text(failure);
        static ExtractedFiles list;
        error = extract_7z_rom_set(set.c_str(), (pack_folder + "/quorbles-7z/").c_str(), &list);
        if (error.empty()) taken_out = names_in(folder_without_trailing(list.folder));
        remove_extracted_files(&list);
    }
    EXPECT_NE(refused, "");
    EXPECT_EQ(error, "");
    EXPECT_EQ(taken_out, (std::vector<std::string>{"a.bin", "b.bin", "quorbles-7z.mark"}));
    EXPECT_TRUE(fs::is_empty(pack_folder));
}

// A player's folders named as the build's own beside the pack, quorbles-7z
// and quorbles-7z.0123456789abcdef, each holding a file of the player's
// (the second a mark too, naming it but not by its inode), and the 7z set
// in one of them or beside the program: the first start of either program
// builds the pack from the set and leaves both folders, their files and
// the set as they were.
TEST(PlayersFolders, FoldersNamedAsTheBuildsAndASetInOneAreKept)
{
    struct Case {
        const char* program;
        bool set_inside;  // the set in quorbles-7z, named by --game; else quorbles.7z beside the program
    } cases[] = {{"quorbles", true}, {"quorbles", false}, {"quorbles-arcade", true}, {"quorbles-arcade", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.program) + (c.set_inside ? ", --game quorbles-7z/quorbles.7z" : ", quorbles.7z"));
        TempFolder temp;
        const std::string program = temp / "program";
        fs::create_directories(program + "/quorbles-7z");
        fs::copy_file(fs::path(QUORBLES_BINARY_DIR) / c.program, fs::path(program) / c.program);
        const std::string unique = program + "/quorbles-7z.0123456789abcdef";
        fs::create_directories(unique);
        const std::string set = c.set_inside ? program + "/quorbles-7z/quorbles.7z" : program + "/quorbles.7z";
        write_7z(set, set_members(), "copy");
        const Bytes set_bytes = read_file(set);
        const Bytes notes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's'};
        ASSERT_TRUE(write_whole_file(program + "/quorbles-7z/my_notes.txt", notes));
        ASSERT_TRUE(write_whole_file(unique + "/my_notes.txt", notes));
        const std::string mark = std::string("The files a 7z ROM set was taken out to, while the game read them\n") +
                                 "folder quorbles-7z.0123456789abcdef 1\nfile my_notes.txt\n";
        ASSERT_TRUE(write_whole_file(unique + "/quorbles-7z.mark", Bytes(mark.begin(), mark.end())));
        const ProgramRun run =
            run_in_test_folder(temp, program + "/" + c.program,
                               "--prepare" + (c.set_inside ? " --game " + shell_quoted(set) : std::string()),
                               "SDL_VIDEODRIVER=dummy");
        EXPECT_EQ(run.code, 0) << run.log;
        EXPECT_TRUE(fs::is_regular_file(program + "/quorbles.assets")) << run.log;
        EXPECT_TRUE(read_file(set) == set_bytes) << "the set was changed or removed";
        EXPECT_EQ(read_file(program + "/quorbles-7z/my_notes.txt"), notes);
        EXPECT_EQ(read_file(unique + "/my_notes.txt"), notes);
        EXPECT_EQ(read_text(unique + "/quorbles-7z.mark"), mark);
        EXPECT_EQ(names_in(program + "/quorbles-7z"),
                  c.set_inside ? (std::vector<std::string>{"my_notes.txt", "quorbles.7z"})
                               : std::vector<std::string>{"my_notes.txt"});
        EXPECT_EQ(names_in(unique), (std::vector<std::string>{"my_notes.txt", "quorbles-7z.mark"}));
        std::vector<std::string> beside = {c.program, "quorbles-7z", "quorbles-7z.0123456789abcdef", "quorbles.assets"};
        if (!c.set_inside) beside.push_back("quorbles.7z");
        std::sort(beside.begin(), beside.end());
        EXPECT_EQ(names_in(program), beside);
    }
}

// A pack that is written replaces the previous one only when the new one is
// whole: a failed build keeps the old pack.
TEST(PackFile, FailedBuildKeepsThePreviousPack)
{
    TempFolder temp;
    const std::string pack_folder = temp / "program";
    fs::create_directories(pack_folder);
    const std::string pack = pack_folder + "/quorbles.assets";
    ASSERT_TRUE(write_whole_file(pack, Bytes{'Q', 'A', 'P', 'K', 1, 0, 0, 0}));
    const std::string folder = temp / "loose";
    write_set_files(folder, 13);
    char message[rom_set_message_max] = "";
    EXPECT_FALSE(build_assets_from_rom_set(folder.c_str(), pack.c_str(), message, sizeof message));
    EXPECT_STREQ(message, "Not the set: no EEPROM default image (or not this version of it)");
    EXPECT_EQ(read_file(pack), (Bytes{'Q', 'A', 'P', 'K', 1, 0, 0, 0}));
}

TEST(SevenZipPath, EndsInPoint7ZInEitherCase)
{
    struct Case {
        const char* path;
        bool is_7z;
    } cases[] = {{"set.7z", true}, {"set.7Z", true},  {"a.7z", true},      {".7z", false}, {"set.z7", false},
                 {"set.7zip", false}, {"set7z", false}, {"dir.7z/x", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(is_7z_path(c.path), c.is_7z) << c.path;
}

TEST(SevenZipPath, TemporaryFolderBesideThePack)
{
    struct Case {
        const char* pack;
        const char* folder;
    } cases[] = {{"/a/b/quorbles.assets", "/a/b/quorbles-7z/"},
                 {"C:\\games\\q\\quorbles.assets", "C:\\games\\q\\quorbles-7z/"},
                 {"c:\\x/y\\quorbles.assets", "c:\\x/y\\quorbles-7z/"},
                 {"quorbles.assets", "quorbles-7z/"}};
    for (const Case& c : cases) EXPECT_EQ(seven_zip_folder_of(c.pack), c.folder);
}

// A game installed where the player may not write (its folder 0555, and
// not his when the test runs as root) with the ROM set beside it: the build
// cannot keep what it takes, and the log's line and the text the ROM-set
// window shows give the reason and what the player can do. A set of loose
// files stops at the pack, a 7z set at the folder its files go to first.
TEST(FolderNotWritable, TheLogAndTheWindowSayWhyAndWhatToDo)
{
    const std::string advice =
        ". Put the game in a folder it can write to, or start it with --assets and a pack made elsewhere.";
    for (const bool seven_zip : {false, true}) {
        SCOPED_TRACE(seven_zip ? "quorbles.7z" : "the folder rom");
        TempFolder temp;
        const std::string program = temp / "program/";
        fs::create_directories(program);
        if (seven_zip)
            write_7z(program + "quorbles.7z", set_members(), "copy");
        else
            write_set_files(program + "rom");
        const std::string pack = program + "quorbles.assets";
        ASSERT_EQ(chmod(temp.path.c_str(), 0755), 0);
        ASSERT_EQ(chmod(program.c_str(), 0555), 0);
        const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
            char message[rom_set_message_max] = "";
            const bool built = find_rom_set(nullptr, program.c_str(), pack.c_str(), message, sizeof message);
            std::fprintf(stderr, "window: %s\n", message);
            return built ? 1 : 0;
        });
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        EXPECT_EQ(run.exit_code, 0) << run.log;
        const std::string said = seven_zip ? "The 7z archive's files in " + program +
                                                 "quorbles-7z cannot be written: Permission denied" + advice
                                           : "The assets pack " + pack + " cannot be written: Permission denied" + advice;
        EXPECT_NE(run.log.find("\n" + said + "\n"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("window: " + said + "\n"), std::string::npos) << run.log;
        EXPECT_FALSE(fs::exists(pack));
        expect_no_leftovers(temp, program);
    }
}

// The pack's message names the file a link at the pack's name leads to
// where the message has room for it, and else leaves it out: the advice,
// at the end, is whole either way. A pack's name without a link has the
// advice about the game's folder.
TEST(PackNotKept, TheAdviceFitsTheCauseAndIsAlwaysWhole)
{
    TempFolder temp;
    const std::string linked = temp / "quorbles.assets";
    fs::create_symlink("gone/quorbles.assets", linked);
    const std::string plain = temp / "plain.assets";
    const std::string link_advice =
        "Remove the link, or put the game in another folder, or start it with --assets and a pack made elsewhere.";
    const std::string failure = " cannot be written: No such file or directory";
    const std::string named = "The assets pack " + linked + failure + ". It is a link to " + temp.path.string() +
                              "/gone/quorbles.assets. " + link_advice;
    struct Case {
        std::string pack;
        size_t message_size;
        std::string expected;
    } cases[] = {
        {linked, named.size() + 1, named},
        {linked, named.size(), "The assets pack " + linked + failure + ". It is a link. " + link_advice},
        {plain, rom_set_message_max,
         "The assets pack " + plain + failure +
             ". Put the game in a folder it can write to, or start it with --assets and a pack made elsewhere."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack + ", " + std::to_string(c.message_size));
        std::vector<char> message(c.message_size, 'x');
        testing::internal::CaptureStderr();
        format_pack_not_kept_message(c.pack.c_str(), (c.pack + failure).c_str(), message.data(), message.size());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected + "\n");
        EXPECT_EQ(std::string(message.data()), c.expected);
    }
}

// A game in a folder its player may write, whose quorbles.assets is a link
// into a folder he may not (0555, and not his when the test runs as root),
// with the ROM set beside it: the pack cannot be written through the link,
// and the log's line and the window's text say that the link is what
// stands in the way, not the game's folder. The link stays, and nothing is
// left beside it or where it leads.
TEST(PackLinkedIntoAFolderNotWritable, TheLogAndTheWindowSayTheLinkIsTheCause)
{
    TempFolder temp;
    const fs::path folder = make_unprivileged_folder(temp.path, "program");
    ASSERT_FALSE(folder.empty());
    const std::string program = folder.string() + "/";
    const std::string kept = temp / "kept";
    fs::create_directories(kept);
    ASSERT_EQ(chmod(kept.c_str(), 0555), 0);
    const std::string pack = program + "quorbles.assets";
    fs::create_symlink(kept + "/quorbles.assets", pack);
    ASSERT_TRUE(give_to_unprivileged(pack));
    write_set_files(program + "rom");
    const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
        char message[rom_set_message_max] = "";
        const bool built = find_rom_set(nullptr, program.c_str(), pack.c_str(), message, sizeof message);
        std::fprintf(stderr, "window: %s\n", message);
        return built ? 1 : 0;
    });
    ASSERT_EQ(chmod(kept.c_str(), 0755), 0);
    EXPECT_EQ(run.exit_code, 0) << run.log;
    const std::string said = "The assets pack " + pack + " cannot be written: Permission denied. It is a link to " +
                             kept + "/quorbles.assets. Remove the link, or put the game in another folder, or start "
                                    "it with --assets and a pack made elsewhere.";
    EXPECT_NE(run.log.find("\n" + said + "\n"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("window: " + said + "\n"), std::string::npos) << run.log;
    EXPECT_EQ(fs::read_symlink(pack), fs::path(kept + "/quorbles.assets"));
    EXPECT_TRUE(fs::is_empty(kept));
    expect_no_leftovers(temp, program);
}

// A pack beside the game that its player cannot read (no permission on it,
// when the test runs as root a file of the user nobody), itself or behind
// a link, with a good set beside it and another named: no build writes over
// it, neither from --game, nor from a dropped set, nor by --prepare, each
// saying why and what to do. Its bytes, its mode and the link stay, and
// nothing is left beside it.
TEST(UnreadablePack, NoBuildWritesOverIt)
{
    const Bytes kept_bytes = {'Q', 'A', 'P', 'K', 1, 0, 0, 0, 'k', 'e', 'p', 't'};
    for (const bool behind_a_link : {false, true}) {
        SCOPED_TRACE(behind_a_link ? "behind a link" : "the pack itself");
        TempFolder temp;
        const fs::path folder = make_unprivileged_folder(temp.path, "program");
        ASSERT_FALSE(folder.empty());
        const std::string program = folder.string() + "/";
        const std::string pack = program + "quorbles.assets";
        std::string file = pack;
        if (behind_a_link) {
            ASSERT_FALSE(make_unprivileged_folder(folder, "kept").empty());
            file = program + "kept/quorbles.assets";
            fs::create_symlink("kept/quorbles.assets", pack);
            ASSERT_TRUE(give_to_unprivileged(pack));
        }
        ASSERT_TRUE(write_whole_file(file, kept_bytes));
        ASSERT_TRUE(give_to_unprivileged(file));
        ASSERT_EQ(chmod(file.c_str(), 0), 0);
        write_set_files(program + "rom");
        const std::string set = temp / "set";
        write_set_files(set);
        const std::string out = temp / "prepare.out";
        ASSERT_TRUE(write_empty_file(out));
        ASSERT_EQ(chmod(out.c_str(), 0666), 0);

        const UnprivilegedRun run = run_unprivileged(temp / "run.log", [&] {
            char message[rom_set_message_max] = "";
            const bool from_game = find_rom_set(set.c_str(), program.c_str(), pack.c_str(), message, sizeof message);
            std::fprintf(stderr, "game: %s\n", message);
            message[0] = 0;
            const bool dropped = build_assets_from_rom_set(set.c_str(), pack.c_str(), message, sizeof message);
            std::fprintf(stderr, "drop: %s\n", message);
            if (!std::freopen(out.c_str(), "w", stdout)) return 3;
            const int prepared = prepare_assets_pack(nullptr, program.c_str());
            std::fflush(stdout);
            return from_game || dropped ? 1 : prepared == 2 ? 0 : 2;
        });
        EXPECT_EQ(run.exit_code, 0) << run.log;
        const std::string said = "The assets pack " + pack + " cannot be read: Permission denied. " +
                                 "Let the game read it, or move it away and start the game again to make a new one "
                                 "from the ROM set.";
        EXPECT_NE(run.log.find("game: " + said + "\n"), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("drop: " + said + "\n"), std::string::npos) << run.log;
        EXPECT_EQ(read_text(out), "progress 0.1 Reading the ROM set\n" + said + "\n");
        EXPECT_EQ(read_file(file), kept_bytes);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::none);
        if (behind_a_link) {
            EXPECT_EQ(fs::read_symlink(pack), fs::path("kept/quorbles.assets"));
            EXPECT_EQ(names_in(program + "kept"), std::vector<std::string>{"quorbles.assets"});
        }
        EXPECT_EQ(names_in(program), (behind_a_link ? std::vector<std::string>{"kept", "quorbles.assets", "rom"}
                                                    : std::vector<std::string>{"quorbles.assets", "rom"}));
    }
}

TEST(NotTheSetMessage, PrefixAndCapital)
{
    struct Case {
        const char* error;
        const char* path;
        const char* message;
    } cases[] = {
        {"no sound program ROM (or not this version of it)", nullptr,
         "Not the set: no sound program ROM (or not this version of it)"},
        {"no memory for the 7z archive", "/x/set.7z", "Not the set: no memory for the 7z archive: /x/set.7z"},
        {"not a .zip", nullptr, "Not a .zip"},
        {"the 7z archive cannot be opened", "/p/set.7z", "The 7z archive cannot be opened: /p/set.7z"},
        {"Already capital", nullptr, "Already capital"},
    };
    for (const Case& c : cases) {
        char message[rom_set_message_max];
        format_not_the_set_message(c.error, c.path, message, sizeof message);
        EXPECT_STREQ(message, c.message);
    }
    // A small buffer cuts the message and stays terminated.
    char small[8];
    format_not_the_set_message("no x", "/path", small, sizeof small);
    EXPECT_STREQ(small, "Not the");
}

}  // namespace
