// The made-up game's data road: records laid out at their places with
// their pointers, overlaps that agree and those that do not; the ROM set
// files it writes pass the reader (sizes, CRC-32s) and give back the laid
// out regions, the EEPROM file keeps a valid sum, and its pack loads.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/assets/assets_pack.h"
#include "runtime/assets/crc32.h"
#include "runtime/assets/romset.h"
#include "runtime/board/assets_regions.h"
#include "tests/kit/made_up_game.h"
#include "tests/kit/stand_in_romset.h"
#include "tests/kit/test_folder.h"

namespace {

namespace fs = std::filesystem;

// The 16-bit sum of the bytes, carries dropped, worked out here rather than
// with the kit's own sum, which made the files.
uint32_t sum_of(const uint8_t* bytes, size_t count)
{
    uint32_t total = 0;
    for (size_t i = 0; i < count; ++i) total += bytes[i];
    return total & 0xFFFF;
}

TEST(DataLayout, RecordsLieAtTheirPlacesAndPointersHoldTheTargetsCpuAddresses)
{
    const std::vector<DataRecord> records = {
        {"list", at_banked(0x12, 0x7000), {pointer_to("picture"), pointer_to("scores", 3), bytes_piece({0xAA})}},
        {"picture", at_banked(0x13, 0x6010), {bytes_piece({1, 2, 3})}},
        {"scores", at_fixed(0xC123), {words_piece({0x1234, 0x5678})}},
        {"", at_sound(0x0100), {text_piece("AB"), pointer_to("tune")}},
        {"tune", at_sound(0x7FFE), {word_piece(0xBEEF)}},
        {"", at_region(region_eeprom, 4), {bytes_piece({9})}},
    };
    DataImage image;
    ASSERT_EQ(lay_out_records(records, &image), nullptr);
    const std::vector<uint8_t>& program = image.bytes[region_program];
    // Bank 0x12 starts at 0x24000: 0x7000 is 0x1000 into it.
    EXPECT_EQ(std::vector<uint8_t>(program.begin() + 0x25000, program.begin() + 0x25005),
              (std::vector<uint8_t>{0x60, 0x10, 0xC1, 0x26, 0xAA}));
    EXPECT_EQ(program[0x26010], 1);
    // The fixed ROM 0x8000-0xFFFF is the region's last 32 KiB.
    EXPECT_EQ(program[0x78000 + 0x4123], 0x12);
    EXPECT_EQ(program[0x78000 + 0x4124], 0x34);
    const std::vector<uint8_t>& sound = image.bytes[region_sound];
    EXPECT_EQ(std::vector<uint8_t>(sound.begin() + 0x100, sound.begin() + 0x104),
              (std::vector<uint8_t>{'A', 'B', 0x7F, 0xFE}));
    EXPECT_EQ(image.bytes[region_eeprom][4], 9);
    EXPECT_EQ(image.claimed[region_program][0x25004], 1);
    EXPECT_EQ(image.claimed[region_program][0x25005], 0);
}

TEST(DataLayout, OverlapsThatAgreeAreOneImageAndEveryFaultNamesItsRecord)
{
    const DataRecord wide{"wide", at_fixed(0xC000), {bytes_piece({1, 2, 3, 4})}};
    struct Case {
        const char* name;
        std::vector<DataRecord> records;
        const char* message;   // none: laid out
    } cases[] = {
        {"agreeing overlap", {wide, {"inner", at_fixed(0xC001), {bytes_piece({2, 3})}}}, nullptr},
        {"disagreeing overlap",
         {wide, {"inner", at_fixed(0xC002), {bytes_piece({3, 5})}}},
         "records wide and inner give one byte different values, at offset 7C003"},
        {"disagreeing overlap with a record between",
         {{"", at_fixed(0xB000), {bytes_piece({7})}}, wide, {"later", at_fixed(0xC010), {bytes_piece({1})}},
          {"", at_fixed(0xBFFF), {bytes_piece({0, 1, 9})}}},
         "records wide and (unnamed) give one byte different values, at offset 7C001"},
        // Two data files claiming one type's bank: the same bank lays out as
        // one; another bank names both claims. A type from 0x80 claims the
        // byte 0x100 - type before the table, an action from 0x80 the byte
        // that far after its table.
        {"one bank claimed twice",
         {bank_entry_record("stage_2", "enemy_banks", 0x07, 0x17), bank_entry_record("stage_5", "enemy_banks", 0x07, 0x17)},
         nullptr},
        {"two banks claimed for one type",
         {bank_entry_record("stage_2", "enemy_banks", 0x07, 0x17), bank_entry_record("stage_5", "enemy_banks", 0x08, 0x14),
          bank_entry_record("stage_5", "enemy_banks", 0x07, 0x14)},
         "records stage_2_enemy_banks_07 and stage_5_enemy_banks_07 give one byte different values, at offset 7F38E"},
        {"a type from 0x80",
         {bank_entry_record("stage_6", "object_list_1_banks", 0xFE, 0x1A), {"before", at_fixed(0xF4AE), {bytes_piece({0x1B})}}},
         "records stage_6_object_list_1_banks_FE and before give one byte different values, at offset 7F4AE"},
        {"an action from 0x80",
         {bank_entry_record("stage_8", "action_banks", 0x81, 0x1D), {"after", at_fixed(0xF6A1), {bytes_piece({0x1C})}}},
         "records stage_8_action_banks_81 and after give one byte different values, at offset 7F6A1"},
        {"a name twice", {wide, {"wide", at_fixed(0xD000), {}}}, "two records are named wide"},
        {"a pointer to nothing",
         {{"list", at_fixed(0xD000), {pointer_to("missing")}}},
         "record list points at a record that does not exist"},
        {"past the bank's window",
         {{"long", at_banked(5, 0x7FFE), {bytes_piece({1, 2, 3})}}},
         "record long leaves its bank or region at offset BFFE"},
        {"past the fixed ROM", {{"end", at_fixed(0xFFFF), {word_piece(7)}}}, "record end leaves its bank or region at offset 7FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataImage image;
        const char* message = lay_out_records(c.records, &image);
        if (!c.message) EXPECT_EQ(message, nullptr) << message;
        else EXPECT_STREQ(message, c.message);
    }
}

// Files given a sum keep their row's CRC-32 and every record's bytes and
// add up to the sum: sums far from what the records give, and a file
// whose last bytes a record holds (the steering and make-up bytes go
// below it).
TEST(DataLayout, FilesGivenASumKeepTheirCrcAndTheirRecords)
{
    const std::vector<DataRecord> records = {
        {"tail", at_region(region_tiles, 0xFFF00), {bytes_piece(DataBytes(256, 0xEE))}},
        {"head", at_region(region_samples, 0), {bytes_piece({1, 2, 3, 4, 5})}},
    };
    const std::vector<FileSum> sums = {{5, 0x8000}, {6, 0x0001}, {11, 0x0000}, {12, 0xFFFF}};
    DataImage image;
    ASSERT_EQ(lay_out_records(records, &image), nullptr);
    const std::vector<DataBytes> files = rom_files_of_image(&image, sums);
    ASSERT_EQ(files.size(), size_t(romset_row_count));
    for (const FileSum& sum : sums) {
        SCOPED_TRACE(sum.row);
        const DataBytes& file = files[size_t(sum.row)];
        EXPECT_EQ(crc32(file.data(), file.size()), romset_rows[sum.row].crc);
        EXPECT_EQ(sum_of(file.data(), file.size()), sum.sum);
    }
    // Tile file 5 holds the region's bytes 4k and 4k + 1: the record's last
    // 128 bytes there are its own last 128.
    EXPECT_EQ(DataBytes(files[5].end() - 128, files[5].end()), DataBytes(128, 0xEE));
    EXPECT_EQ(DataBytes(files[11].begin(), files[11].begin() + 5), (DataBytes{1, 2, 3, 4, 5}));
}

TEST(MadeUpSet, TheFilesHaveTheRowsSizesAndCrcsAndKeepEveryRecordsBytes)
{
    DataImage plain;
    ASSERT_EQ(lay_out_records(made_up_game_records(), &plain), nullptr);
    const DataImage& image = made_up_game_image();
    for (int row = 0; row < romset_row_count; ++row) {
        SCOPED_TRACE(row);
        const DataBytes& file = made_up_rom_file(row);
        ASSERT_EQ(file.size(), romset_rows[row].size);
        EXPECT_EQ(crc32(file.data(), file.size()), romset_rows[row].crc);
    }
    // The steering bytes went where no record lies.
    for (int region = 0; region < region_count; ++region)
        for (size_t at = 0; at < plain.bytes[region].size(); ++at)
            if (plain.claimed[region][at]) {
                ASSERT_EQ(image.bytes[region][at], plain.bytes[region][at]) << region << " " << at;
            }
}

TEST(MadeUpSet, TheEepromFileHoldsTheFactorySettingsAndTheirValidSum)
{
    const DataBytes& eeprom = made_up_rom_file(13);
    EXPECT_EQ(uint32_t(eeprom[126] << 8 | eeprom[127]), sum_of(eeprom.data(), 126));
    EXPECT_EQ(DataBytes(eeprom.begin() + 104, eeprom.begin() + 126), made_up_eeprom_settings());
}

// The self test's checks pass on the made-up set: each graphics ROM file
// adds up to the sum the program keeps for it (graphics_rom_sums, six
// big-endian words: tile ROMs 1-2, sprite ROMs 1-4), and the sample ROM
// files to the sound program's 0x93AB and 0xA5A5.
TEST(MadeUpSet, TheGraphicsAndSampleFilesAddUpToTheSumsTheChecksExpect)
{
    const DataImage& image = made_up_game_image();
    const uint32_t kept = at_table("graphics_rom_sums").offset;
    const auto file_sum = [](int row) { return sum_of(made_up_rom_file(row).data(), made_up_rom_file(row).size()); };
    for (int i = 0; i < 6; ++i) {
        const std::vector<uint8_t>& program = image.bytes[region_program];
        EXPECT_EQ(file_sum(5 + i), uint32_t(program[kept + 2 * i] << 8 | program[kept + 2 * i + 1])) << "file " << 5 + i;
    }
    EXPECT_EQ(file_sum(11), 0x93ABu);
    EXPECT_EQ(file_sum(12), 0xA5A5u);
}

TEST(MadeUpSet, TheReaderAndThePackGiveBackTheLaidOutRegions)
{
    const fs::path folder = make_test_folder("quorbles-made-up-");
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(write_made_up_rom_set(folder.string()), nullptr);
    const DataImage& image = made_up_game_image();
    ASSERT_EQ(romset_read(folder.string().c_str()), "");
    uint8_t* read[region_count] = {program_region, sound_region, tiles_region, sprites_region, samples_region, eeprom_region};
    for (int region = 0; region < region_count; ++region) {
        SCOPED_TRACE(assets_region_name(region));
        const std::vector<uint8_t>& laid_out = image.bytes[region];
        if (region == region_sound) {
            // The sound file fills the fixed part and the banks from 0x10000;
            // 0x8000-0xFFFF is the sound CPU's RAM side, never from a file.
            EXPECT_EQ(std::memcmp(read[region], laid_out.data(), 0x8000), 0);
            EXPECT_EQ(std::memcmp(read[region] + 0x10000, laid_out.data() + 0x10000, 0x18000), 0);
        } else {
            EXPECT_EQ(std::memcmp(read[region], laid_out.data(), laid_out.size()), 0);
        }
    }
    // The pack loads whole into a target of its own.
    std::vector<std::vector<uint8_t>> data(region_count);
    AssetsTarget target{};
    for (int region = 0; region < region_count; ++region) {
        data[size_t(region)].assign(assets_region_size(region), 0xEE);
        target.data[region] = data[size_t(region)].data();
    }
    const DataBytes& pack = made_up_assets_pack();
    ASSERT_EQ(load_assets_pack_bytes(pack.data(), pack.size(), &target), nullptr);
    for (int region : {region_program, region_tiles, region_eeprom})
        EXPECT_EQ(data[size_t(region)], image.bytes[region]) << assets_region_name(region);
    fs::remove_all(folder);
}

// The build makes the set once (tests/made_up_set) for the test programs
// to copy: it is the set made here, byte for byte, so a change to the
// made-up data reaches it.
TEST(MadeUpSet, TheBuildsCopyIsTheSetMadeHere)
{
    const fs::path folder = fs::path(QUORBLES_BINARY_DIR) / "tests" / "made_up_set";
    const auto bytes_of = [](const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        return DataBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    EXPECT_TRUE(bytes_of(folder / "quorbles.assets") == made_up_assets_pack());
    for (int row = 0; row < romset_row_count; ++row)
        EXPECT_TRUE(bytes_of(folder / "rom" / stand_in_rom_name(row)) == made_up_rom_file(row)) << stand_in_rom_name(row);
}

}  // namespace
