// The ROM set reader over stand-in sets: loose files under made-up names,
// zips written by Python's zipfile and by Info-ZIP zip (stored and deflated),
// a folder with some files loose and the rest in quorbles.zip, and the
// messages for missing, wrong and broken files. The stand-in files have the
// set's sizes and CRC-32s (their last four bytes are steered).
#include <gtest/gtest.h>

#include "tests/kit/test_folder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/assets/crc32.h"
#include "runtime/assets/romset.h"
#include "tests/kit/crc_steering.h"
#include "tests/kit/stand_in_romset.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

bool have_tool(const char* command)
{
    return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

bool run_command(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (status != 0) ADD_FAILURE() << "command failed: " << command;
    return status == 0;
}

// Writes a zip with Python's zipfile: members given as {name in the zip,
// file}; method "stored" or "deflated" at a level 0-9; a comment of
// comment_length bytes; with corrupt_first, one byte inside the first
// member's data is flipped afterwards.
const char* const zip_script = R"(
import sys, zipfile
out, method, level, comment_length, corrupt_first = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == '1'
compression = zipfile.ZIP_STORED if method == 'stored' else zipfile.ZIP_DEFLATED
with zipfile.ZipFile(out, 'w', compression, compresslevel=None if method == 'stored' else level) as z:
    for pair in sys.argv[6:]:
        name, path = pair.split('=', 1)
        z.write(path, name)
    z.comment = b'c' * comment_length
if corrupt_first:
    with zipfile.ZipFile(out) as z:
        first = z.infolist()[0]
    data = bytearray(open(out, 'rb').read())
    at = first.header_offset
    at += 30 + int.from_bytes(data[at + 26:at + 28], 'little') + int.from_bytes(data[at + 28:at + 30], 'little')
    data[at + 5] ^= 0x55
    open(out, 'wb').write(data)
)";

struct RomSetTest : ::testing::Test {
    fs::path folder;

    void SetUp() override
    {
        folder = make_test_folder("quorbles_romset_");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // Writes the given rows' stand-in files under made-up names into a
    // folder (relative to the test's folder); returns their paths.
    std::vector<std::string> write_rows(const std::string& where, const std::set<int>& rows,
                                        const char* prefix = "part_")
    {
        fs::create_directories(folder / where);
        std::vector<std::string> paths;
        for (int row : rows) {
            const std::string file = (folder / where / stand_in_rom_name(row, prefix)).string();
            EXPECT_TRUE(write_whole_file(file, stand_in_rom_file(row)));
            paths.push_back(file);
        }
        return paths;
    }

    static std::set<int> all_rows()
    {
        std::set<int> rows;
        for (int r = 0; r < romset_row_count; ++r) rows.insert(r);
        return rows;
    }

    // Python zip of the given rows, members named "<member_folder><name>".
    bool python_zip(const std::string& zip, const std::string& method, int level, const std::set<int>& rows,
                    const std::string& member_folder = "", int comment_length = 0, bool corrupt_first = false,
                    const std::vector<std::string>& first_members = {})
    {
        const std::string script = path("make_zip.py");
        std::ofstream(script) << zip_script;
        const std::string staging = "staging_" + std::to_string(rows.size());
        std::vector<std::string> files = write_rows(staging, rows);
        std::string command = "python3 " + script + " " + zip + " " + method + " " + std::to_string(level) + " " +
                              std::to_string(comment_length) + (corrupt_first ? " 1" : " 0");
        for (const std::string& m : first_members) command += " " + m;
        for (const std::string& f : files) command += " " + member_folder + fs::path(f).filename().string() + "=" + f;
        const bool ok = run_command(command);
        fs::remove_all(folder / staging);
        return ok;
    }
};

// Every byte of the six regions as the set's assembly makes them from the
// stand-in files.
void expect_regions_hold_the_set()
{
    const Bytes* row[romset_row_count];
    for (int r = 0; r < romset_row_count; ++r) row[r] = &stand_in_rom_file(r);
    for (int r = 0; r < 4; ++r)
        ASSERT_EQ(std::memcmp(program_region + r * 0x20000, row[r]->data(), 0x20000), 0) << "program ROM " << r;
    ASSERT_EQ(std::memcmp(sound_region, row[4]->data(), 0x8000), 0);
    for (uint32_t i = 0x8000; i < 0x10000; ++i) ASSERT_EQ(sound_region[i], 0) << std::hex << i;
    ASSERT_EQ(std::memcmp(sound_region + 0x10000, row[4]->data() + 0x8000, 0x18000), 0);
    for (uint32_t i = 0; i < 0x100000; ++i) {
        const Bytes& from = *row[5 + (i % 4) / 2];
        ASSERT_EQ(tiles_region[i], from[(i / 4) * 2 + i % 2]) << "tiles " << std::hex << i;
    }
    for (uint32_t i = 0; i < 0x400000; ++i) {
        const Bytes& from = *row[7 + (i % 8) / 2];
        ASSERT_EQ(sprites_region[i], from[(i / 8) * 2 + i % 2]) << "sprites " << std::hex << i;
    }
    ASSERT_EQ(std::memcmp(samples_region, row[11]->data(), 0x100000), 0);
    ASSERT_EQ(std::memcmp(samples_region + 0x100000, row[12]->data(), 0x40000), 0);
    ASSERT_EQ(std::memcmp(eeprom_region, row[13]->data(), 128), 0);
}

// Marks every region so that a read that should not touch them can be seen
// to have left them; the sound region's hole gets a mark too.
void mark_regions()
{
    std::memset(program_region, 0x5A, program_region_size);
    std::memset(sound_region, 0x5A, sound_region_size);
    std::memset(tiles_region, 0x5A, tiles_region_size);
    std::memset(sprites_region, 0x5A, sprites_region_size);
    std::memset(samples_region, 0x5A, samples_region_size);
    std::memset(eeprom_region, 0x5A, eeprom_region_size);
}

void expect_regions_marked()
{
    uint8_t* regions[] = {program_region, sound_region, tiles_region, sprites_region, samples_region, eeprom_region};
    for (int r = 0; r < region_count; ++r) {
        const uint32_t size = assets_region_size(r);
        for (uint32_t i = 0; i < size; i += 4093) ASSERT_EQ(regions[r][i], 0x5A) << assets_region_name(r);
        ASSERT_EQ(regions[r][size - 1], 0x5A) << assets_region_name(r);
    }
}

TEST(RomSetTable, RowsInTheirOrder)
{
    struct Row {
        const char* role;
        uint32_t crc, size;
    } expected[] = {
        {"main program ROM 1 of 4", 0x580CE1D6, 0x20000}, {"main program ROM 2 of 4", 0x9F843DEF, 0x20000},
        {"main program ROM 3 of 4", 0xAADE2ABD, 0x20000}, {"main program ROM 4 of 4", 0x479E12F2, 0x20000},
        {"sound program ROM", 0x866B7A35, 0x20000},       {"tile ROM 1 of 2", 0xBA1EC910, 0x80000},
        {"tile ROM 2 of 2", 0xCF2BBCAB, 0x80000},         {"sprite ROM 1 of 4", 0x7DE500AD, 0x100000},
        {"sprite ROM 2 of 4", 0xAA085093, 0x100000},      {"sprite ROM 3 of 4", 0x577DBD53, 0x100000},
        {"sprite ROM 4 of 4", 0x55FAB05D, 0x100000},      {"sample ROM 1 of 2", 0x1397A73B, 0x100000},
        {"sample ROM 2 of 2", 0x78778013, 0x40000},       {"EEPROM default image", 0xEC3F0449, 0x80},
    };
    for (int r = 0; r < romset_row_count; ++r) {
        EXPECT_STREQ(romset_rows[r].role, expected[r].role);
        EXPECT_EQ(romset_rows[r].crc, expected[r].crc) << r;
        EXPECT_EQ(romset_rows[r].size, expected[r].size) << r;
    }
}

TEST(Crc32, CheckValuesAndSteering)
{
    const char* check = "123456789";
    EXPECT_EQ(crc32(reinterpret_cast<const uint8_t*>(check), 9), 0xCBF43926u);
    EXPECT_EQ(crc32(nullptr, 0), 0u);
    EXPECT_EQ(crc32_update(crc32(reinterpret_cast<const uint8_t*>(check), 4),
                           reinterpret_cast<const uint8_t*>(check) + 4, 5),
              0xCBF43926u);
    const uint32_t wanted[] = {0, 0xFFFFFFFF, 0x580CE1D6, 0xEC3F0449, 0x12345678};
    for (size_t size : {size_t(4), size_t(5), size_t(128), size_t(100000)}) {
        Bytes data(size);
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 31 + size);
        for (uint32_t w : wanted) {
            crc_steer(data, w);
            EXPECT_EQ(crc32(data.data(), data.size()), w) << size;
        }
    }
}

TEST(RomSetStandIns, HaveTheRowsSizesAndCrcs)
{
    for (int r = 0; r < romset_row_count; ++r) {
        const Bytes& file = stand_in_rom_file(r);
        ASSERT_EQ(file.size(), romset_rows[r].size);
        EXPECT_EQ(crc32(file.data(), file.size()), romset_rows[r].crc) << r;
    }
}

TEST_F(RomSetTest, ReadFileBytes)
{
    size_t length = 99;
    EXPECT_EQ(read_file_bytes(path("none").c_str(), &length), nullptr);
    EXPECT_EQ(length, 0u);
    std::ofstream(path("empty"));
    EXPECT_EQ(read_file_bytes(path("empty").c_str(), &length), nullptr);
    EXPECT_EQ(read_file_bytes(folder.string().c_str(), &length), nullptr);
    ASSERT_TRUE(write_whole_file(path("three"), {1, 2, 3}));
    uint8_t* bytes = read_file_bytes(path("three").c_str(), &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(bytes[2], 3);
    std::free(bytes);
    EXPECT_EQ(read_file_bytes(path("three").c_str(), &length, 2), nullptr);
}

TEST_F(RomSetTest, LooseFilesUnderAnyNamesFillAllRegions)
{
    write_rows("rom", all_rows(), "zz_");
    // Files that match no slot: another version of a program ROM (sorted
    // first), a file of no row's size, a second copy of a filled row.
    Bytes other = stand_in_rom_file(0);
    other[100] ^= 1;
    ASSERT_TRUE(write_whole_file(path("rom/aaa_other_version.bin"), other));
    ASSERT_TRUE(write_whole_file(path("rom/readme.txt"), {'h', 'i'}));
    ASSERT_TRUE(write_whole_file(path("rom/zzz_copy.bin"), stand_in_rom_file(13)));
    mark_regions();
    EXPECT_EQ(romset_read(path("rom").c_str()), "");
    expect_regions_hold_the_set();
    EXPECT_TRUE(romset_folder_has_first_program_rom(path("rom").c_str()));
}

TEST_F(RomSetTest, FirstProgramRomIsFoundByItsSizeAndCrc)
{
    write_rows("rom", {1, 2, 3, 4});
    Bytes other = stand_in_rom_file(0);
    other[7] ^= 1;
    ASSERT_TRUE(write_whole_file(path("rom/maybe.bin"), other));
    write_rows("rom/sub", {0});
    EXPECT_FALSE(romset_folder_has_first_program_rom(path("rom").c_str()));
    ASSERT_TRUE(write_whole_file(path("rom/any name"), stand_in_rom_file(0)));
    EXPECT_TRUE(romset_folder_has_first_program_rom(path("rom").c_str()));
    EXPECT_FALSE(romset_folder_has_first_program_rom(path("nothing").c_str()));
}

TEST_F(RomSetTest, MissingOrWrongFilesNameTheFirstRowInTableOrder)
{
    struct Case {
        std::set<int> missing;
        int wrong_crc;   // row written with one byte changed, or -1
        int wrong_size;  // row written one byte short, or -1
        const char* message;
    } cases[] = {
        {{0}, -1, -1, "no main program ROM 1 of 4 (or not this version of it)"},
        {{9, 4}, -1, -1, "no sound program ROM (or not this version of it)"},
        {{13}, -1, -1, "no EEPROM default image (or not this version of it)"},
        {{}, 5, -1, "no tile ROM 1 of 2 (or not this version of it)"},
        {{12}, 11, -1, "no sample ROM 1 of 2 (or not this version of it)"},
        {{}, -1, 8, "no sprite ROM 2 of 4 (or not this version of it)"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder / "rom");
        std::set<int> rows;
        for (int r = 0; r < romset_row_count; ++r)
            if (!c.missing.count(r) && r != c.wrong_crc && r != c.wrong_size) rows.insert(r);
        write_rows("rom", rows);
        if (c.wrong_crc >= 0) {
            Bytes b = stand_in_rom_file(c.wrong_crc);
            b[b.size() / 2] ^= 0x10;
            ASSERT_TRUE(write_whole_file(path("rom/changed.bin"), b));
        }
        if (c.wrong_size >= 0) {
            Bytes b = stand_in_rom_file(c.wrong_size);
            b.pop_back();
            ASSERT_TRUE(write_whole_file(path("rom/short.bin"), b));
        }
        mark_regions();
        EXPECT_EQ(romset_read(path("rom").c_str()), c.message);
        expect_regions_marked();
    }
}

// Only a file that is not there is said to be missing: a name at which
// nothing stands is said so with its path, and a name that stands there but
// cannot be opened (a loop of links) with its reason; in a folder, such a
// name stands for the file the set lacks, as it may be that file, while a
// link to nothing is no file at all.
TEST_F(RomSetTest, WhatCannotBeReadIsNotMissing)
{
    const std::string loop_reason = "Too many levels of symbolic links";
    fs::create_symlink("loop_b", folder / "loop_a");
    fs::create_symlink("loop_a", folder / "loop_b");
    std::set<int> lacking_first = all_rows();
    lacking_first.erase(0);
    struct Case {
        const char* name;
        std::set<int> rows;       // written loose into rom
        const char* odd;          // a name put into rom: "loop", "dangling", or null
        std::string set;          // the path read
        std::string message;      // empty: the set is read
    } cases[] = {
        {"nothing at the path", {}, nullptr, path("nothing here"),
         "the ROM set " + path("nothing here") + " cannot be read: No such file or directory"},
        {"a loop of links at the path", {}, nullptr, path("loop_a"),
         "the ROM set " + path("loop_a") + " cannot be read: " + loop_reason},
        {"a loop in the folder, a file lacking", lacking_first, "loop", path("rom"),
         "the ROM set's file " + path("rom/odd") + " cannot be read: " + loop_reason},
        {"a loop in the folder, no file lacking", all_rows(), "loop", path("rom"), ""},
        {"a link to nothing in the folder", lacking_first, "dangling", path("rom"),
         "no main program ROM 1 of 4 (or not this version of it)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "rom");
        write_rows("rom", c.rows);
        fs::create_directories(folder / "rom");
        if (c.odd && std::string(c.odd) == "loop") fs::create_symlink("../loop_a", folder / "rom/odd");
        if (c.odd && std::string(c.odd) == "dangling") fs::create_symlink("nowhere", folder / "rom/odd");
        mark_regions();
        const std::string message = romset_read(c.set.c_str());
        if (c.message.empty()) {
            EXPECT_EQ(message, "");
            expect_regions_hold_the_set();
        } else {
            EXPECT_EQ(message, c.message);
            expect_regions_marked();
        }
    }
}

// A folder without the first program ROM says what may have been it and
// cannot be read: the folder itself when it cannot be listed, or a name in
// it that cannot be looked at. A folder that is not there, a link to
// nothing, and a folder where the ROM is found say nothing.
TEST_F(RomSetTest, WhatMayBeTheFirstProgramRomAndCannotBeReadIsSaid)
{
    const std::string loop_reason = "Too many levels of symbolic links";
    fs::create_symlink("loop_b", folder / "loop_a");
    fs::create_symlink("loop_a", folder / "loop_b");
    std::set<int> lacking_first = all_rows();
    lacking_first.erase(0);
    const struct Case {
        const char* name;
        std::set<int> rows;   // written loose into rom
        const char* odd;      // a link put into rom to "../loop_a" or to "nowhere", or null
        std::string read;     // the folder looked in
        bool found;
        std::string said;
    } cases[] = {
        {"a loop in the folder", lacking_first, "../loop_a", path("rom"), false,
         path("rom/odd") + " cannot be read: " + loop_reason},
        {"the folder a loop", {}, nullptr, path("loop_a"), false, path("loop_a") + " cannot be read: " + loop_reason},
        {"a link to nothing", lacking_first, "nowhere", path("rom"), false, ""},
        {"no folder", {}, nullptr, path("nothing here"), false, ""},
        {"the ROM and a loop", all_rows(), "../loop_a", path("rom"), true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder / "rom");
        write_rows("rom", c.rows);
        fs::create_directories(folder / "rom");
        if (c.odd) fs::create_symlink(c.odd, folder / "rom/odd");
        std::string said;
        EXPECT_EQ(romset_folder_has_first_program_rom(c.read.c_str(), &said), c.found);
        EXPECT_EQ(said, c.said);
    }
}

TEST_F(RomSetTest, FilesInSubFoldersAreNotRead)
{
    std::set<int> rows = all_rows();
    rows.erase(3);
    write_rows("rom", rows);
    write_rows("rom/more", {3});
    EXPECT_EQ(romset_read(path("rom").c_str()), "no main program ROM 4 of 4 (or not this version of it)");
}

TEST_F(RomSetTest, ZipsFromPythonZipfile)
{
    if (!have_tool("python3")) GTEST_SKIP() << "python3 is not installed";
    struct Case {
        const char* method;
        int level;
        const char* member_folder;
        int comment_length;
    } cases[] = {
        {"stored", 0, "", 0},
        {"deflated", 1, "roms/quorbles/", 0},
        {"deflated", 9, "", 65535},
    };
    for (const Case& c : cases) {
        const std::string zip = path(std::string("set_") + c.method + std::to_string(c.level) + ".zip");
        ASSERT_TRUE(python_zip(zip, c.method, c.level, all_rows(), c.member_folder, c.comment_length));
        mark_regions();
        EXPECT_EQ(romset_read(zip.c_str()), "") << c.method << " " << c.level;
        expect_regions_hold_the_set();
    }
}

TEST_F(RomSetTest, ZipsFromInfoZip)
{
    if (!have_tool("zip")) GTEST_SKIP() << "Info-ZIP zip is not installed";
    write_rows("staging/sub", all_rows(), "member_");
    for (const char* level : {"-0", "-6", "-9"}) {
        const std::string zip = path(std::string("infozip") + level + ".zip");
        ASSERT_TRUE(run_command("cd " + path("staging") + " && zip -q -r " + level + " " + zip + " sub"));
        mark_regions();
        EXPECT_EQ(romset_read(zip.c_str()), "") << level;
        expect_regions_hold_the_set();
    }
}

TEST_F(RomSetTest, FolderWithSomeLooseFilesAndTheRestInQuorblesZip)
{
    if (!have_tool("python3")) GTEST_SKIP() << "python3 is not installed";
    write_rows("rom", {0, 1, 2, 3, 4, 5, 13});
    ASSERT_TRUE(python_zip(path("rom/quorbles.zip"), "deflated", 6, {6, 7, 8, 9, 10, 11, 12, 13}));
    mark_regions();
    EXPECT_EQ(romset_read(path("rom").c_str()), "");
    expect_regions_hold_the_set();

    // The zip inside a folder is read leniently: when it is broken, the
    // message names the first file still missing.
    fs::remove(path("rom/" + stand_in_rom_name(2)));
    ASSERT_TRUE(write_whole_file(path("rom/quorbles.zip"), Bytes(5000, 0x11)));
    EXPECT_EQ(romset_read(path("rom").c_str()), "no main program ROM 3 of 4 (or not this version of it)");
}

TEST_F(RomSetTest, ADamagedMemberLeavesItsSlotToALaterOneOfTheSameCrc)
{
    if (!have_tool("python3")) GTEST_SKIP() << "python3 is not installed";
    // The first member carries the EEPROM image's CRC and size but has a
    // changed byte; the later copy fills the slot.
    const std::string eeprom = path("eeprom.bin");
    ASSERT_TRUE(write_whole_file(eeprom, stand_in_rom_file(13)));
    for (const char* method : {"stored", "deflated"}) {
        const std::string zip = path(std::string("twice_") + method + ".zip");
        ASSERT_TRUE(python_zip(zip, method, 6, all_rows(), "", 0, true, {"damaged.bin=" + eeprom}));
        mark_regions();
        EXPECT_EQ(romset_read(zip.c_str()), "") << method;
        expect_regions_hold_the_set();

        // With the damaged member alone, the EEPROM image is missing.
        std::set<int> rows = all_rows();
        rows.erase(13);
        const std::string alone = path(std::string("alone_") + method + ".zip");
        ASSERT_TRUE(python_zip(alone, method, 6, rows, "", 0, true, {"damaged.bin=" + eeprom}));
        EXPECT_EQ(romset_read(alone.c_str()), "no EEPROM default image (or not this version of it)") << method;
    }
}

TEST_F(RomSetTest, BrokenZipsAreNotZips)
{
    if (!have_tool("python3")) GTEST_SKIP() << "python3 is not installed";
    const std::string good = path("small.zip");
    ASSERT_TRUE(python_zip(good, "deflated", 6, {13}));
    size_t length = 0;
    uint8_t* read = read_file_bytes(good.c_str(), &length);
    ASSERT_NE(read, nullptr);
    const Bytes zip(read, read + length);
    std::free(read);
    // The small zip holds one member: local header (30 + name) and data,
    // then one central entry (46 + name), then the 22-byte end record.
    const size_t name_length = stand_in_rom_name(13).size();
    const size_t central = zip.size() - 22 - 46 - name_length;
    ASSERT_EQ(zip[central], 0x50);
    ASSERT_EQ(zip[central + 1], 0x4B);

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"21 bytes", Bytes(21, 0), "not a .zip"});
    cases.push_back({"no end record", Bytes(zip.begin(), zip.end() - 22), "not a .zip"});
    Bytes bad_signature = zip;
    bad_signature[central + 2] ^= 1;
    cases.push_back({"central entry signature", bad_signature, "not a .zip"});
    Bytes far_directory = zip;
    far_directory[zip.size() - 22 + 16 + 2] = 0x7F;   // directory offset far past the end
    cases.push_back({"central directory past the end", far_directory, "not a .zip"});
    Bytes too_many = zip;
    too_many[zip.size() - 22 + 10] = 2;   // two entries, the second runs into the end record
    cases.push_back({"entry past the directory", too_many, "not a .zip"});
    Bytes out_of_reach = zip;
    out_of_reach.insert(out_of_reach.end() - 0, 65537, 0);   // end record 65559 bytes from the end
    cases.push_back({"end record out of reach", out_of_reach, "not a .zip"});
    Bytes in_reach = zip;
    in_reach.insert(in_reach.end(), 65536, 0);   // end record 65558 bytes from the end
    cases.push_back({"end record at the far end of the reach", in_reach,
                     "no main program ROM 1 of 4 (or not this version of it)"});
    Bytes bad_local = zip;
    bad_local[1] ^= 1;   // local header signature: the member is skipped
    cases.push_back({"local header signature", bad_local, "no main program ROM 1 of 4 (or not this version of it)"});
    cases.push_back({"the good zip", zip, "no main program ROM 1 of 4 (or not this version of it)"});
    for (const Case& c : cases) {
        ASSERT_TRUE(write_whole_file(path("case.zip"), c.bytes));
        mark_regions();
        EXPECT_EQ(romset_read(path("case.zip").c_str()), c.message) << c.what;
        expect_regions_marked();
    }
}

// The zip scan on archives made here byte by byte, with a small table.
struct ZipMember {
    Bytes data;       // stored bytes
    uint16_t method;
    uint32_t crc;
    uint32_t size;    // uncompressed size in the headers
};

Bytes make_zip(const std::vector<ZipMember>& members)
{
    Bytes zip, directory;
    auto u16 = [](Bytes& b, uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto u32 = [&](Bytes& b, uint32_t v) {
        u16(b, v & 0xFFFF);
        u16(b, v >> 16);
    };
    for (const ZipMember& m : members) {
        const uint32_t at = static_cast<uint32_t>(zip.size());
        u32(zip, 0x04034B50);
        for (int i = 0; i < 4; ++i) u16(zip, i == 2 ? m.method : 0);   // version, flags, method, time
        u16(zip, 0);
        u32(zip, m.crc);
        u32(zip, static_cast<uint32_t>(m.data.size()));
        u32(zip, m.size);
        u16(zip, 1);   // name length
        u16(zip, 0);
        zip.push_back('m');
        zip.insert(zip.end(), m.data.begin(), m.data.end());
        u32(directory, 0x02014B50);
        for (int i = 0; i < 5; ++i) u16(directory, i == 3 ? m.method : 0);   // made by, needed, flags, method, time
        u16(directory, 0);
        u32(directory, m.crc);
        u32(directory, static_cast<uint32_t>(m.data.size()));
        u32(directory, m.size);
        u16(directory, 1);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u32(directory, 0);
        u32(directory, at);
        directory.push_back('m');
    }
    const uint32_t directory_at = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), directory.begin(), directory.end());
    u32(zip, 0x06054B50);
    u16(zip, 0);
    u16(zip, 0);
    u16(zip, static_cast<uint32_t>(members.size()));
    u16(zip, static_cast<uint32_t>(members.size()));
    u32(zip, static_cast<uint32_t>(directory.size()));
    u32(zip, directory_at);
    u16(zip, 0);
    return zip;
}

TEST(ZipScan, MatchesBySizeAndCrcAndChecksEachMember)
{
    const Bytes word = {'q', 'u', 'o', 'r', 'b', 'l', 'e', 's'};
    const uint32_t word_crc = crc32(word.data(), word.size());
    const Bytes other = {'Q', 'U', 'O', 'R', 'B', 'L', 'E', 'S'};
    const RomSetRow rows[] = {{"first", word_crc, 8}, {"second", word_crc, 8}, {"third", 0x12345678, 8}};
    struct Case {
        const char* what;
        std::vector<ZipMember> members;
        bool first, second;
    };
    const Case cases[] = {
        {"one stored member fills the first slot", {{word, 0, word_crc, 8}}, true, false},
        {"two members fill both slots", {{word, 0, word_crc, 8}, {word, 0, word_crc, 8}}, true, true},
        {"wrong bytes under the right CRC", {{other, 0, word_crc, 8}, {word, 0, word_crc, 8}}, true, false},
        {"stored sizes differ", {{Bytes(word.begin(), word.end() - 1), 0, word_crc, 8}}, false, false},
        {"method 12", {{word, 12, word_crc, 8}}, false, false},
        {"deflate that does not unpack", {{word, 8, word_crc, 8}}, false, false},
        {"another size", {{word, 0, word_crc, 9}}, false, false},
    };
    for (const Case& c : cases) {
        uint8_t* slots[3] = {};
        const Bytes zip = make_zip(c.members);
        EXPECT_TRUE(romset_scan_zip(zip.data(), zip.size(), rows, 3, slots)) << c.what;
        EXPECT_EQ(slots[0] != nullptr, c.first) << c.what;
        EXPECT_EQ(slots[1] != nullptr, c.second) << c.what;
        EXPECT_EQ(slots[2], nullptr) << c.what;
        if (slots[0]) {
            EXPECT_EQ(Bytes(slots[0], slots[0] + 8), word) << c.what;
        }
        for (uint8_t* s : slots) std::free(s);
    }
}

TEST(ZipScan, UnpacksADeflatedMember)
{
    // A fixed-code block of the literals "ab" and a copy of length 4 at
    // distance 2: "ababab". Bits (first to last): 1, 10 (type 1), 'a' =
    // 10010001, 'b' = 10010010, symbol 258 = 0000010, distance code 1 =
    // 00001, end of block = 0000000.
    const Bytes deflated = {0x4B, 0x4C, 0x02, 0x41, 0x00};
    const Bytes expected = {'a', 'b', 'a', 'b', 'a', 'b'};
    const uint32_t crc = crc32(expected.data(), expected.size());
    const RomSetRow rows[] = {{"six", crc, 6}};
    uint8_t* slots[1] = {};
    const Bytes zip = make_zip({{deflated, 8, crc, 6}});
    ASSERT_TRUE(romset_scan_zip(zip.data(), zip.size(), rows, 1, slots));
    ASSERT_NE(slots[0], nullptr);
    EXPECT_EQ(Bytes(slots[0], slots[0] + 6), expected);
    std::free(slots[0]);
}

}  // namespace
