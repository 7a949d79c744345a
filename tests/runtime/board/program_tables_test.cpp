// The program table catalogue and the loading of the main program's and the
// sound program's tables from stand-in ROM images.
#include "runtime/board/program_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/board/assets_regions.h"
#include "runtime/board/board.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/program_image.h"

namespace {

// ---------------------------------------------------------------------------
// The catalogue itself.

TEST(ProgramTableCatalogue, CountsWidthsAndOrderAreTheGamesOwn)
{
    ASSERT_EQ(program_table_count, 290u);
    std::map<uint32_t, int> widths;
    for (size_t i = 0; i < program_table_count; ++i) ++widths[program_table_catalogue[i].element_width];
    const std::map<uint32_t, int> expected = {{1, 145}, {2, 111}, {3, 1}, {4, 24}, {8, 7}, {9, 1}, {18, 1}};
    EXPECT_EQ(widths, expected);

    for (size_t i = 1; i < program_table_count; ++i)
        EXPECT_LT(program_table_catalogue[i - 1].offset, program_table_catalogue[i].offset)
            << "entry " << i + 1 << " (" << program_table_catalogue[i].name << ") is out of order";
    EXPECT_LT(program_table_catalogue[program_table_count - 1].offset, 0x80000u);
}

TEST(ProgramTableCatalogue, NamesAndGlobalsAreOnePerTable)
{
    std::set<std::string> names;
    std::set<const void*> targets;
    for (size_t i = 0; i < program_table_count; ++i) {
        const ProgramTable& table = program_table_catalogue[i];
        ASSERT_NE(table.name, nullptr);
        ASSERT_NE(table.target, nullptr);
        names.insert(table.name);
        targets.insert(table.target);
    }
    for (size_t i = 0; i < sound_program_table_count; ++i) {
        names.insert(sound_program_table_catalogue[i].name);
        targets.insert(sound_program_table_catalogue[i].target);
    }
    EXPECT_EQ(names.size(), 303u);
    EXPECT_EQ(targets.size(), 303u);
}

// Rows spread over the catalogue: position (1-based), name, offset, width and
// the global that bears the name.
struct CatalogueRow {
    size_t number;
    const char* name;
    uint32_t offset;
    uint32_t width;
    LoadedTable* global;
};

TEST(ProgramTableCatalogue, RowsStandWhereTheyBelong)
{
    const CatalogueRow rows[] = {
        {1, "bonus_intro_sounds", 0x21BC4, 2, &bonus_intro_sounds},
        {15, "wrestler_hit_boxes", 0x21E99, 8, &wrestler_hit_boxes},
        {36, "stage_7_boss_speeds_by_rank", 0x23AA9, 1, &stage_7_boss_speeds_by_rank},
        {44, "stage_slots", 0x2600C, 3, &stage_slots},
        {176, "door_spawns", 0x36458, 9, &door_spawns},
        {185, "player_walk_velocities", 0x39F21, 4, &player_walk_velocities},
        {235, "palette_effects", 0x5C000, 2, &palette_effects},
        {249, "palette_request_handlers", 0x7BADA, 2, &palette_request_handlers},
        {266, "layers", 0x7ECA1, 18, &layers},
        {289, "block_tile_flags", 0x7F67C, 1, &block_tile_flags},
        {290, "reset_vector", 0x7FFFE, 2, &reset_vector},
    };
    for (const CatalogueRow& row : rows) {
        const ProgramTable& table = program_table_catalogue[row.number - 1];
        EXPECT_STREQ(table.name, row.name);
        EXPECT_EQ(table.offset, row.offset) << row.name;
        EXPECT_EQ(table.element_width, row.width) << row.name;
        EXPECT_EQ(table.target, row.global) << row.name;
    }
}

struct SoundRow {
    const char* name;
    uint32_t offset;
    LoadedTable* global;
};

const SoundRow sound_rows[] = {
    {"carrier_masks", 0x0DB8, &carrier_masks},
    {"note_codes", 0x0E10, &note_codes},
    {"effect_handlers", 0x1016, &effect_handlers},
    {"effect_priorities", 0x1086, &effect_priorities},
    {"unused_effect_handlers_by_sound", 0x26FC, &unused_effect_handlers_by_sound},
    {"unused_effect_priorities_by_sound", 0x2740, &unused_effect_priorities_by_sound},
    {"effect_handlers_2", 0x2E01, &effect_handlers_2},
    {"effect_priorities_2", 0x2E79, &effect_priorities_2},
    {"effect_handlers_40_by_sound", 0x3570, &effect_handlers_40_by_sound},
    {"effect_priorities_40_by_sound", 0x3630, &effect_priorities_40_by_sound},
    {"note_lengths", 0x48FA, &note_lengths},
    {"song_banks_by_sound", 0x5D92, &song_banks_by_sound},
    {"music_pcm_transpositions", 0x642C, &music_pcm_transpositions},
};

TEST(ProgramTableCatalogue, SoundTablesInTheirOrder)
{
    ASSERT_EQ(sound_program_table_count, 13u);
    for (size_t i = 0; i < 13; ++i) {
        EXPECT_STREQ(sound_program_table_catalogue[i].name, sound_rows[i].name);
        EXPECT_EQ(sound_program_table_catalogue[i].offset, sound_rows[i].offset) << sound_rows[i].name;
        EXPECT_EQ(sound_program_table_catalogue[i].target, sound_rows[i].global) << sound_rows[i].name;
    }
}

// ---------------------------------------------------------------------------
// Loading.

void* failing_allocate(size_t)
{
    return nullptr;
}

int allocations_left;
void* allocate_a_few(size_t size)
{
    if (allocations_left <= 0) return nullptr;
    --allocations_left;
    return std::calloc(1, size);
}

class ProgramTablesTest : public testing::Test {
protected:
    void SetUp() override
    {
        saved_hook = board.rom_byte_hook;
        saved_allocate = program_table_allocate;
        region_image_clear(&program_image);
        region_image_clear(&sound_image);
        program_image_install();
    }
    void TearDown() override
    {
        board.rom_byte_hook = saved_hook;
        program_table_allocate = saved_allocate;
        region_image_clear(&program_image);
        region_image_clear(&sound_image);
    }

    static void fill_program_region() { ASSERT_TRUE(region_image_fill_pattern(&program_image, 0, 0x80000)); }
    static void fill_sound_region() { ASSERT_TRUE(region_image_fill_pattern(&sound_image, 0, 0x28000)); }

    RomByteHook saved_hook = nullptr;
    void* (*saved_allocate)(size_t) = nullptr;
};

size_t catalogue_index(const char* name)
{
    for (size_t i = 0; i < program_table_count; ++i)
        if (std::strcmp(program_table_catalogue[i].name, name) == 0) return i;
    ADD_FAILURE() << name << " is not in the catalogue";
    return 0;
}

// A table's element i of width w holds the ROM element's byte k at index
// w - 1 - k: checks the elements from `first` (negative: before the table)
// to the last whole one of the copy, and the partial element after them.
void expect_table_bytes(const uint8_t* target, uint32_t offset, uint32_t width, int first, uint32_t from)
{
    const int whole = int(from / width);
    for (int i = first; i < whole; ++i)
        for (uint32_t k = 0; k < width; ++k)
            ASSERT_EQ(target[i * int(width) + int(width - 1 - k)],
                      image_pattern_byte(uint32_t(int(offset) + i * int(width) + int(k))))
                << "offset " << std::hex << offset << " element " << std::dec << i << " byte " << k;
    for (uint32_t r = whole * width; r < from; ++r)
        ASSERT_EQ(target[r], image_pattern_byte(offset + r)) << "partial element at " << r;
    for (uint32_t r = from; r < from + 4; ++r) ASSERT_EQ(target[r], 0) << "byte after the copy, " << r;
}

// After a load from a program region that gives every byte: each table
// holds its bank from its offset on and up to 128 bytes before it (whole
// elements only).
void expect_every_table_whole()
{
    for (size_t i = 0; i < program_table_count; ++i) {
        const ProgramTable& table = program_table_catalogue[i];
        SCOPED_TRACE(table.name);
        const uint32_t bank_start = table.offset < 0x78000 ? table.offset & ~0x1FFFu : 0x78000;
        const uint32_t bank_end = table.offset < 0x78000 ? bank_start + 0x2000 : 0x80000;
        const uint32_t before = table.offset - bank_start < 128 ? table.offset - bank_start : 128;
        const uint32_t whole_before = before / table.element_width * table.element_width;

        uint32_t bytes_before = 0, bytes_from = 0;
        ASSERT_TRUE(program_table_extent(i, &bytes_before, &bytes_from));
        EXPECT_EQ(bytes_before, whole_before);
        EXPECT_EQ(bytes_from, bank_end - table.offset);
        ASSERT_NE(table.target->first, nullptr);
        expect_table_bytes(table.target->first, table.offset, table.element_width,
                           -int(whole_before / table.element_width), bank_end - table.offset);
    }
}

TEST_F(ProgramTablesTest, EveryTableLoadsFromAWholeProgramRegion)
{
    fill_program_region();
    ASSERT_EQ(load_program_tables(), nullptr);
    expect_every_table_whole();
}

TEST_F(ProgramTablesTest, BigEndianFieldsReadNatively)
{
    fill_program_region();
    // player_records (fixed ROM 0xE819, width 2): ROM bytes 12 34 56 78.
    const uint8_t words[] = {0x12, 0x34, 0x56, 0x78};
    ASSERT_TRUE(program_image_place_fixed(0xE819, words, 4));
    // layers (fixed ROM 0xECA1, width 18): bytes 1..36 make two elements.
    uint8_t records[36];
    for (int i = 0; i < 36; ++i) records[i] = uint8_t(i + 1);
    ASSERT_TRUE(program_image_place_fixed(0xECA1, records, 36));
    // stage_slots (bank 0x13 at 0x600C, width 3): a b c d e f.
    const uint8_t slots[] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
    ASSERT_TRUE(program_image_place_banked(0x13, 0x600C, slots, 6));
    // stage_7_boss_speeds_by_rank (width 1) keeps ROM order.
    const uint8_t speeds[] = {9, 8, 7};
    ASSERT_TRUE(region_image_place(&program_image, 0x23AA9, speeds, 3));

    ASSERT_EQ(load_program_tables(), nullptr);

    uint16_t word;
    std::memcpy(&word, player_records.first, 2);
    EXPECT_EQ(word, 0x1234);
    std::memcpy(&word, player_records.first + 2, 2);
    EXPECT_EQ(word, 0x5678);

    EXPECT_EQ(layers.first[17], 1);   // element 0, byte 0
    EXPECT_EQ(layers.first[0], 18);   // element 0, byte 17
    EXPECT_EQ(layers.first[18 + 17], 19);
    EXPECT_EQ(layers.first[18], 36);
    std::memcpy(&word, layers.first + 18 - 2 - 1, 2);   // big-endian field at byte 1 of element 0
    EXPECT_EQ(word, 0x0203);

    const uint8_t slots_loaded[] = {0xC3, 0xB2, 0xA1, 0xF6, 0xE5, 0xD4};
    EXPECT_EQ(std::memcmp(stage_slots.first, slots_loaded, 6), 0);

    EXPECT_EQ(stage_7_boss_speeds_by_rank.first[0], 9);
    EXPECT_EQ(stage_7_boss_speeds_by_rank.first[1], 8);
    EXPECT_EQ(stage_7_boss_speeds_by_rank.first[2], 7);
}

TEST_F(ProgramTablesTest, ResetVectorEndsTheRegion)
{
    fill_program_region();
    const uint8_t vector[] = {0x80, 0x42};
    ASSERT_TRUE(program_image_place_fixed(0xFFFE, vector, 2));
    ASSERT_EQ(load_program_tables(), nullptr);

    uint16_t word;
    std::memcpy(&word, reset_vector.first, 2);
    EXPECT_EQ(word, 0x8042);
    uint32_t before = 0, from = 0;
    ASSERT_TRUE(program_table_extent(catalogue_index("reset_vector"), &before, &from));
    EXPECT_EQ(before, 128u);
    EXPECT_EQ(from, 2u);
    // The 64 words before it, each reversed: the one just before is ROM
    // 0x7FFFC-0x7FFFD.
    std::memcpy(&word, reset_vector.first - 2, 2);
    EXPECT_EQ(word, uint16_t(image_pattern_byte(0x7FFFC) << 8 | image_pattern_byte(0x7FFFD)));
    std::memcpy(&word, reset_vector.first - 128, 2);
    EXPECT_EQ(word, uint16_t(image_pattern_byte(0x7FF7E) << 8 | image_pattern_byte(0x7FF7F)));
    EXPECT_EQ(reset_vector.first[2], 0);
    EXPECT_EQ(reset_vector.first[5], 0);
}

// What a table's copy holds: the bytes before it, as many as the assets
// give counting back from it, at most 128, never below its bank's start
// (0x78000 in the fixed ROM), cut to whole elements; and the bytes from it
// up to the end of its bank (0x80000 for the fixed ROM) or up to the first
// byte the assets do not give.
struct ExtentCase {
    const char* what;
    uint32_t offset;
    uint32_t width;
    uint32_t missing;            // a byte that is not there (0: all there)
    uint32_t expected_before;
    uint32_t expected_from;
};

// The loaded program pieces in place of the image: the pattern in pieces of
// 1 to 97 bytes that touch, but for one byte left out (none when 0).
void load_pattern_pieces(uint32_t missing)
{
    AssetsTarget running = assets_running_target();
    ASSERT_EQ(assets_clear_regions(&running), nullptr);
    std::vector<uint8_t> bytes;
    uint32_t length = 1;
    for (uint32_t at = 0; at < 0x80000; at += length, length = length % 97 + 1) {
        const uint32_t end = std::min<uint32_t>(at + length, 0x80000);
        bytes.clear();
        for (uint32_t k = at; k < end; ++k) bytes.push_back(image_pattern_byte(k));
        if (missing && missing >= at && missing < end) {
            const uint32_t cut = missing - at;
            if (cut) {
                ASSERT_EQ(assets_put_piece(&running, region_program, at, bytes.data(), cut), 1);
            }
            if (end - missing > 1) {
                ASSERT_EQ(assets_put_piece(&running, region_program, missing + 1, bytes.data() + cut + 1,
                                           end - missing - 1),
                          1);
            }
        } else {
            ASSERT_EQ(assets_put_piece(&running, region_program, at, bytes.data(), end - at), 1);
        }
    }
    ASSERT_EQ(assets_finish(), nullptr);
}

// The image's bytes, and the same bytes as loaded pieces (which are read a
// piece at a time): the copies are the same.
TEST_F(ProgramTablesTest, WhatATablesCopyHolds)
{
    fill_program_region();
    const ExtentCase cases[] = {
        {"deep in a bank, width 1", 0x23AA9, 1, 0, 128, 0x24000 - 0x23AA9},
        {"deep in a bank, width 9", 0x36458, 9, 0, 126, 0x38000 - 0x36458},
        {"deep in the fixed ROM, width 18", 0x7ECA1, 18, 0, 126, 0x80000 - 0x7ECA1},
        {"12 bytes into a bank, width 3", 0x2600C, 3, 0, 12, 0x28000 - 0x2600C},
        {"13 bytes into a bank, width 2", 0x2600D, 2, 0, 12, 0x28000 - 0x2600D},
        {"a bank's first byte", 0x22000, 4, 0, 0, 0x2000},
        {"a missing byte 13 before, width 8", 0x21E99, 8, 0x21E99 - 13, 8, 0x22000 - 0x21E99},
        {"a missing byte just before", 0x21E99, 8, 0x21E98, 0, 0x22000 - 0x21E99},
        {"a missing byte 129 before", 0x21E99, 1, 0x21E99 - 129, 128, 0x22000 - 0x21E99},
        {"fixed ROM, 0x10 bytes past 0x78000", 0x78010, 4, 0, 16, 0x80000 - 0x78010},
        {"fixed ROM, not cut at 8 KiB boundaries", 0x7E005, 1, 0, 128, 0x80000 - 0x7E005},
        {"banked, cut at the bank's start", 0x6A005, 1, 0, 5, 0x1FFB},
        {"a bank's last byte", 0x21FFF, 2, 0, 128, 1},
        {"a bank's last two bytes", 0x5DFFE, 2, 0, 128, 2},
        {"the last byte before the fixed ROM", 0x77FFF, 1, 0, 128, 1},
        {"the region's last byte", 0x7FFFF, 2, 0, 128, 1},
        {"a missing byte ends the copy", 0x23AA9, 1, 0x23AA9 + 40, 128, 40},
        {"a missing byte inside an element", 0x21E99, 8, 0x21E99 + 13, 128, 13},
    };
    for (const bool pieces : {false, true}) {
        for (const ExtentCase& test : cases) {
            SCOPED_TRACE(std::string(test.what) + (pieces ? ", from the loaded pieces" : ", from the image"));
            if (pieces) {
                load_pattern_pieces(test.missing);
            } else if (test.missing) {
                ASSERT_TRUE(region_image_remove(&program_image, test.missing, 1));
            }
            const ProgramTable table = {"probe", test.offset, nullptr, test.width};
            ProgramTableCopy copy;
            ASSERT_EQ(copy_program_table(&table, pieces ? program_piece_byte : program_image_byte, &copy), nullptr);
            EXPECT_EQ(copy.bytes_before, test.expected_before);
            EXPECT_EQ(copy.bytes_from, test.expected_from);
            expect_table_bytes(copy.buffer + copy.bytes_before, test.offset, test.width,
                               -int(copy.bytes_before / test.width), copy.bytes_from);
            std::free(copy.buffer);
            if (!pieces && test.missing) {
                const uint8_t byte = image_pattern_byte(test.missing);
                ASSERT_TRUE(region_image_place(&program_image, test.missing, &byte, 1));
            }
        }
    }
    AssetsTarget running = assets_running_target();
    assets_clear_regions(&running);
}

// Every catalogue table read from the loaded pieces a piece at a time.
TEST_F(ProgramTablesTest, EveryTableLoadsFromTheLoadedPieces)
{
    load_pattern_pieces(0);
    board.rom_byte_hook = program_piece_byte;
    ASSERT_EQ(load_program_tables(), nullptr);
    expect_every_table_whole();
    AssetsTarget running = assets_running_target();
    assets_clear_regions(&running);
}

TEST_F(ProgramTablesTest, OnlyTheTablesBytesAreNeeded)
{
    // Nothing but the first byte of each table: every table loads with one
    // byte (a partial element, left as it is) and nothing before it; only
    // sprite_font_code_high and sprite_font_codes stand side by side, so
    // the first reaches one byte further and the second one byte back.
    for (size_t i = 0; i < program_table_count; ++i) {
        const uint8_t byte = uint8_t(i);
        ASSERT_TRUE(region_image_place(&program_image, program_table_catalogue[i].offset, &byte, 1));
    }
    ASSERT_EQ(load_program_tables(), nullptr);
    for (size_t i = 0; i < program_table_count; ++i) {
        const ProgramTable& table = program_table_catalogue[i];
        const bool high = std::strcmp(table.name, "sprite_font_code_high") == 0;
        const bool codes = std::strcmp(table.name, "sprite_font_codes") == 0;
        uint32_t before = 99, from = 99;
        ASSERT_TRUE(program_table_extent(i, &before, &from)) << table.name;
        EXPECT_EQ(before, codes ? 1u : 0u) << table.name;
        EXPECT_EQ(from, high ? 2u : 1u) << table.name;
        EXPECT_EQ(table.target->first[0], uint8_t(i)) << table.name;
        EXPECT_EQ(table.target->first[1], high ? uint8_t(i + 1) : 0) << table.name;
        if (codes) {
            EXPECT_EQ(table.target->first[-1], uint8_t(i - 1));
        }
    }
}

TEST_F(ProgramTablesTest, OverlappingTablesHaveCopiesOfTheirOwn)
{
    fill_program_region();
    ASSERT_EQ(load_program_tables(), nullptr);
    // wrestler_animations (width 2, 0x21E79) runs over wrestler_hit_boxes
    // (width 8, 0x21E99): the same ROM byte stands reversed by each width.
    const uint32_t distance = 0x21E99 - 0x21E79;
    EXPECT_NE(wrestler_animations.first + distance, wrestler_hit_boxes.first);
    EXPECT_EQ(wrestler_animations.first[distance + 1], image_pattern_byte(0x21E99));
    EXPECT_EQ(wrestler_hit_boxes.first[7], image_pattern_byte(0x21E99));
    EXPECT_EQ(wrestler_animations.first[distance], image_pattern_byte(0x21E9A));
    EXPECT_EQ(wrestler_hit_boxes.first[6], image_pattern_byte(0x21E9A));
}

TEST_F(ProgramTablesTest, LoadingAgainGivesTheNewBytes)
{
    fill_program_region();
    ASSERT_EQ(load_program_tables(), nullptr);
    const uint8_t marker = 0x5A;
    ASSERT_TRUE(region_image_place(&program_image, 0x23AA9, &marker, 1));
    ASSERT_EQ(load_program_tables(), nullptr);
    EXPECT_EQ(stage_7_boss_speeds_by_rank.first[0], 0x5A);
}

TEST_F(ProgramTablesTest, ATableTheAssetsDoNotGive)
{
    // No hook and no program region: no byte is given.
    board.rom_byte_hook = nullptr;
    uint8_t* const kept_region = program_region;
    program_region = nullptr;
    EXPECT_STREQ(load_program_tables(), "the program's table bonus_intro_sounds is in no asset");
    program_region = kept_region;

    // The first byte of one table missing: the tables before it load.
    program_image_install();
    fill_program_region();
    ASSERT_TRUE(region_image_remove(&program_image, 0x23AA9, 1));
    bonus_intro_sounds.first = nullptr;
    EXPECT_STREQ(load_program_tables(), "the program's table stage_7_boss_speeds_by_rank is in no asset");
    EXPECT_NE(bonus_intro_sounds.first, nullptr);

    // An offset at or past the end of the region.
    const ProgramTable past = {"past_the_end", 0x80000, nullptr, 1};
    ProgramTableCopy copy;
    EXPECT_STREQ(copy_program_table(&past, program_image_byte, &copy), "the program's table past_the_end is in no asset");
    EXPECT_EQ(copy.buffer, nullptr);
}

TEST_F(ProgramTablesTest, NoMemoryForATable)
{
    fill_program_region();
    program_table_allocate = failing_allocate;
    EXPECT_STREQ(load_program_tables(), "no memory for the program's table bonus_intro_sounds");

    // The 36th table is the first whose copy cannot be made.
    allocations_left = 35;
    program_table_allocate = allocate_a_few;
    EXPECT_STREQ(load_program_tables(), "no memory for the program's table stage_7_boss_speeds_by_rank");
}

TEST_F(ProgramTablesTest, ErrorTextsStopAt160Characters)
{
    const std::string name(300, 'n');
    const ProgramTable table = {name.c_str(), 0x23AA9, nullptr, 1};
    ProgramTableCopy copy;
    const char* error = copy_program_table(&table, program_image_byte, &copy);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::strlen(error), 160u);
    EXPECT_EQ(std::string(error).rfind("the program's table nnnn", 0), 0u);
}

TEST_F(ProgramTablesTest, StandInImageGivesOnlyWhatWasPlaced)
{
    const uint8_t two[] = {0x11, 0x22};
    ASSERT_TRUE(program_image_place_banked(0x3B, 0x7FFE, two, 2));
    EXPECT_EQ(*program_image_byte(0x77FFE), 0x11);
    EXPECT_EQ(*program_image_byte(0x77FFF), 0x22);
    EXPECT_EQ(program_image_byte(0x78000), nullptr);
    EXPECT_EQ(program_image_byte(0x77FFD), nullptr);
    EXPECT_EQ(program_image_byte(0x80000), nullptr);
    ASSERT_TRUE(program_image_place_fixed(0x8000, two, 1));
    EXPECT_EQ(*program_image_byte(0x78000), 0x11);

    EXPECT_FALSE(program_image_place_banked(0x3B, 0x7FFF, two, 2));   // past the window
    EXPECT_FALSE(program_image_place_banked(64, 0x6000, two, 1));
    EXPECT_FALSE(program_image_place_banked(0, 0x5FFF, two, 1));
    EXPECT_FALSE(program_image_place_fixed(0xFFFF, two, 2));
    EXPECT_FALSE(program_image_place_fixed(0x7FFF, two, 1));
    EXPECT_EQ(program_image_byte(0x7FFFF), nullptr);
}

// ---------------------------------------------------------------------------
// The sound program's tables.

TEST_F(ProgramTablesTest, EverySoundTableLoadsFromAWholeSoundRegion)
{
    fill_sound_region();
    ASSERT_EQ(load_sound_tables(sound_image_byte, nullptr), nullptr);
    for (const SoundRow& row : sound_rows) {
        SCOPED_TRACE(row.name);
        const uint8_t* table = row.global->first;
        ASSERT_NE(table, nullptr);
        // The fixed part's bytes to 0x8000, raw; the bytes from 0x8000 on
        // (given by the image, but no part of the fixed ROM) are not copied.
        const uint32_t length = 0x8000 - row.offset;
        for (uint32_t i = 0; i < length; ++i) ASSERT_EQ(table[i], image_pattern_byte(row.offset + i)) << i;
        for (uint32_t i = length; i < length + 4; ++i) ASSERT_EQ(table[i], 0) << i;
    }
}

TEST_F(ProgramTablesTest, SoundTablesMissingBytesReadZero)
{
    fill_sound_region();
    // music_pcm_transpositions at 0x642C: its first 256 bytes missing, the
    // 257th there; the table loads with zeros where the bytes are missing.
    ASSERT_TRUE(region_image_remove(&sound_image, 0x642C, 256));
    ASSERT_TRUE(region_image_remove(&sound_image, 0x7000, 1));
    ASSERT_EQ(load_sound_tables(sound_image_byte, nullptr), nullptr);
    EXPECT_EQ(music_pcm_transpositions.first[0], 0);
    EXPECT_EQ(music_pcm_transpositions.first[255], 0);
    EXPECT_EQ(music_pcm_transpositions.first[256], image_pattern_byte(0x642C + 256));
    EXPECT_EQ(music_pcm_transpositions.first[0x7000 - 0x642C], 0);
    EXPECT_EQ(music_pcm_transpositions.first[0x7001 - 0x642C], image_pattern_byte(0x7001));

    // One byte more missing: the first given byte is 257 bytes on.
    ASSERT_TRUE(region_image_remove(&sound_image, 0x642C + 256, 1));
    EXPECT_STREQ(load_sound_tables(sound_image_byte, nullptr), "a sound table is in no asset");
}

TEST_F(ProgramTablesTest, SoundTableErrors)
{
    // The hook gives nothing.
    EXPECT_STREQ(load_sound_tables(sound_image_byte, nullptr), "a sound table is in no asset");

    fill_sound_region();
    program_table_allocate = failing_allocate;
    EXPECT_STREQ(load_sound_tables(sound_image_byte, nullptr), "no memory for the sound program's tables");

    // Neither a hook nor a region.
    EXPECT_STREQ(load_sound_tables(nullptr, nullptr), "a sound table is in no asset");
}

TEST_F(ProgramTablesTest, SoundTablesWithoutAHookPointIntoTheRegion)
{
    fill_sound_region();
    ASSERT_EQ(load_sound_tables(nullptr, sound_image.bytes.data()), nullptr);
    for (const SoundRow& row : sound_rows) EXPECT_EQ(row.global->first, sound_image.bytes.data() + row.offset) << row.name;
}

// ---------------------------------------------------------------------------
// Reads of a loaded table stay inside its copy.

struct TableReadCase {
    const char* what;
    std::function<uint32_t()> read;   // the value read (for reads inside)
    const char* stop;                 // the log of the stop, or none
    uint32_t value;                   // the value read when there is no stop
};

TEST_F(ProgramTablesTest, ReadsOutsideACopyStopNamingTheTable)
{
    fill_program_region();
    ASSERT_EQ(load_program_tables(), nullptr);
    board.board_frame = 7;
    // coinages: fixed ROM 0x7E3EB, width 1: 128 bytes before it, 0x1C15 from
    // it to 0x80000, then the 4 zero bytes (copy bytes -128 to 7192).
    // palette_effects: 0x5C000, the first byte of its bank, width 2: nothing
    // before, 0x2000 bytes + 4 (bytes 0 to 8195).
    // stage_slots: bank 0x13 0x600C, width 3: 12 bytes before, 0x1FF4 + 4
    // bytes from it (bytes -12 to 8183).
    const TableReadCase cases[] = {
        {"the byte before a byte table's copy", [] { return uint32_t(table_byte(coinages, -128)); }, nullptr,
         image_pattern_byte(0x7E3EB - 128)},
        {"a byte table's last zero byte", [] { return uint32_t(table_byte(coinages, 7192)); }, nullptr, 0},
        {"one past a byte table's copy", [] { return uint32_t(table_byte(coinages, 7193)); },
         "Varkon stopped: the program read its table coinages at element 7193 of width 1, outside its copy "
         "(bytes -128 to 7192), at 080004 (frame 7)\n", 0},
        {"one before a byte table's copy", [] { return uint32_t(table_byte(coinages, -129)); },
         "Varkon stopped: the program read its table coinages at element -129 of width 1, outside its copy "
         "(bytes -128 to 7192), at 07E36A (frame 7)\n", 0},
        {"a word table's last word", [] { return uint32_t(table_word(palette_effects, 4097)); }, nullptr, 0},
        {"one word past a word table's copy", [] { return uint32_t(table_word(palette_effects, 4098)); },
         "Varkon stopped: the program read its table palette_effects at element 4098 of width 2, outside its "
         "copy (bytes -0 to 8195), at 05E004 (frame 7)\n", 0},
        {"one word before a word table that starts its bank", [] { return uint32_t(table_word(palette_effects, -1)); },
         "Varkon stopped: the program read its table palette_effects at element -1 of width 2, outside its "
         "copy (bytes -0 to 8195), at 05BFFE (frame 7)\n", 0},
        {"a 3-byte table's first element before it", [] { return uint32_t(table_element(stage_slots, -4, 3)[2]); },
         nullptr, image_pattern_byte(0x2600C - 12)},
        {"one element past a 3-byte table's copy", [] { return uint32_t(table_element(stage_slots, 2728, 3)[0]); },
         "Varkon stopped: the program read its table stage_slots at element 2728 of width 3, outside its copy "
         "(bytes -12 to 8183), at 028004 (frame 7)\n", 0},
        {"one element before a 3-byte table's copy", [] { return uint32_t(table_element(stage_slots, -5, 3)[0]); },
         "Varkon stopped: the program read its table stage_slots at element -5 of width 3, outside its copy "
         "(bytes -12 to 8183), at 025FFD (frame 7)\n", 0},
    };
    for (const TableReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t value = 0xDEAD;
        testing::internal::CaptureStderr();
        const int code = exit_code_of([&] { value = c.read(); });
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.stop) {
            EXPECT_EQ(code, 3);
            EXPECT_EQ(log, c.stop);
        } else {
            EXPECT_EQ(code, -1);
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(ProgramTablesTest, ATableNotLoadedStopsAtItsFirstRead)
{
    LoadedTable never_loaded = {nullptr, 0, 0, "never_loaded"};
    board.board_frame = 2;
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([&] { table_byte(never_loaded, 0); }), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Varkon stopped: the program read its table never_loaded at element 0 of width 1, outside its copy "
              "(bytes -0 to -1), at 000000 (frame 2)\n");
}

TEST_F(ProgramTablesTest, WithoutAHookTheRegionItselfIsRead)
{
    // A filled program region and no ROM hook: the tables come from the
    // region, the reset vector at the end of the fixed ROM included.
    std::vector<uint8_t> region(program_region_size);
    for (uint32_t i = 0; i < program_region_size; ++i) region[i] = image_pattern_byte(i);
    region[0x7FFFE] = 0x81;
    region[0x7FFFF] = 0x23;
    board.rom_byte_hook = nullptr;
    uint8_t* const kept_region = program_region;
    program_region = region.data();
    const char* error = load_program_tables();
    program_region = kept_region;
    ASSERT_EQ(error, nullptr);
    EXPECT_EQ(table_word(reset_vector, 0), 0x8123);
    EXPECT_EQ(table_byte(coinages, 0), image_pattern_byte(0x7E3EB));
}

TEST_F(ProgramTablesTest, SoundTableReadsStayInsideTheirCopy)
{
    // note_codes at 0x0E10 of the fixed part: its copy runs to 0x8000 and
    // the 4 zero bytes after (bytes 0 to 0x71F3).
    fill_sound_region();
    ASSERT_EQ(load_sound_tables(sound_image_byte, nullptr), nullptr);
    board.board_frame = 9;
    EXPECT_EQ(table_byte(note_codes, 0x71EF), image_pattern_byte(0x7FFF));
    EXPECT_EQ(table_byte(note_codes, 0x71F3), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(exit_code_of([] { table_byte(note_codes, 0x71F4); }), 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "The sound program stopped: it read its table note_codes at element 29172 of width 1, outside its "
              "copy (bytes -0 to 29171), at 08004 (frame 9)\n");
}

}  // namespace
