// The floor-pattern writer (its twelve cells, the wrap within the row, the
// rows beyond the map), the heavy prop's stamps, its lift and its throw,
// and the charging prop's launch.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/floor_stamping_props.h"
#include "runtime/board/runtime.h"
#include "tests/game/stage_objects/obstacle_bench.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace obstacle_bench;

// Address of the charging prop's first pattern, which the fixture fills with 0x70 to 0x7B; the
// writer test's expected bytes count up from that 0x70.
constexpr uint16_t pattern = 0x7D4D;
// The byte the whole map holds before a stamp. The lowest pattern byte is 0x10, so a cell that
// still reads 0x0A was not stamped.
constexpr uint8_t stamped_floor_cell = 0x0A;

// Twelve consecutive values make each cell tell where it came from: byte 4 x row + column, with
// the row above the anchor first. With first = 0x70 the upper row gets 0x70 to 0x73, the middle
// row 0x74 to 0x77 and the lower row 0x78 to 0x7B.
void place_pattern(uint16_t address, uint16_t first)
{
    std::vector<uint8_t> bytes;
    for (uint8_t b = 0; b < 12; ++b) bytes.push_back(static_cast<uint8_t>(first + b));
    place_banked_bytes(obstacle_bank, address, bytes);
}

struct FloorStampingProps : testing::Test {
    void SetUp() override
    {
        reset_obstacle_bench();
        // The heavy prop's five patterns (0x7CE1 on): pattern p holds
        // 0x10 x (p + 1) + byte; the charging prop's three and its launch
        // pattern (0x7D4D on): pattern q holds 0x10 x (q + 7) + byte.
        for (uint16_t p = 0; p < 5; ++p) place_pattern(static_cast<uint16_t>(0x7CE1 + 12 * p), 0x10 * (p + 1));
        // The launch pattern is q = 3, at 0x7D71, holding 0xA0 to 0xAB.
        for (uint16_t q = 0; q < 4; ++q) place_pattern(static_cast<uint16_t>(0x7D4D + 12 * q), 0x10 * (q + 7));
        // The charging prop's two spawns: list-1 types 0x50 and 0x51.
        place_banked(obstacle_bank, 0x7D8B, {0, 0, 0, 0, 0, 1, 0, 0x50});
        // Eight bytes after the first spawn, so the two records lie back to back; only the type in
        // the last byte differs.
        place_banked(obstacle_bank, 0x7D93, {0, 0, 0, 0, 0, 1, 0, 0x51});
        std::vector<uint8_t> players;
        for (uint16_t p = 0; p < 4; ++p) {
            uint16_t player = player_object(p);
            // Each address goes in high byte first. The four entries take eight bytes, 0x7D83 to
            // 0x7D8A, and end just below the first spawn record.
            players.insert(players.end(), {static_cast<uint8_t>(player >> 8), static_cast<uint8_t>(player)});
        }
        place_banked_bytes(obstacle_bank, 0x7D83, players);
        finish_obstacle_bench();
        fill_floor_map(stamped_floor_cell);
    }
    // The hook table outlives the fixture, so it is put back for whichever test runs next.
    void TearDown() override { game_hooks = game_routines; }
};

// Calls the writer directly, without a prop's entry, and compares the exact sequence of bus writes
// as well as the resulting values.
TEST_F(FloorStampingProps, APatternGoesIntoFourColumnsOfThreeRows)
{
    const struct {
        const char* name;
        uint16_t row;
        uint16_t anchor_column;   // the low column of +0x2A
        uint8_t stamp;
        // The first column is anchor - 3 + 4 x stamp, taken modulo 64. Anchor 8 with stamp 1 gives
        // 9; anchor 1 with stamp 0 gives -2, hence 62, and the pattern carries on into columns 0
        // and 1 of the same row.
        std::vector<uint16_t> columns;
    } cases[] = {
        {"middle, stamp 1", 5, 8, 1, {9, 10, 11, 12}},
        {"near column 0", 5, 1, 0, {62, 63, 0, 1}},
        {"row 0: no row above", 0, 20, 2, {25, 26, 27, 28}},
        {"row 31: no row below", 31, 20, 0, {17, 18, 19, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill_floor_map(stamped_floor_cell);
        // The column is ORed into this address further down, which equals an addition only while
        // the low six bits of a row's start are clear.
        uint16_t row_start = floor_cell_address(c.row, 0);
        uint16_t object = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, 0x1B},
                                                        {floor_prop::stamps, c.stamp},
                                                        {floor_prop::row_start, row_start},
                                                        {floor_prop::anchor, static_cast<uint16_t>(row_start | c.anchor_column)}});
        // A nonzero shadow lets the check below tell the first control port write, 0x03, from the
        // closing 0x00.
        ram_byte(ram::video_control_shadow) = 0x03;
        pointer_register = pattern;
        // Cleared after the set-up, so that the log holds the writer's own writes.
        clear_recorded_writes();
        stamp_floor_pattern(object);

        // The order matters here: down one column, then on to the next. The first case begins with
        // row 4, column 9 = 0x70, then row 5 = 0x74, then row 6 = 0x78.
        std::vector<std::pair<uint16_t, uint8_t>> expected;
        for (uint16_t j = 0; j < 4; ++j) {
            for (int r = -1; r <= 1; ++r) {
                int row = c.row + r;
                // A row off the map is dropped, not wrapped to the other edge, so the cases on
                // rows 0 and 31 expect eight writes instead of twelve.
                if (row < 0 || row > 31) continue;
                expected.push_back({floor_cell_address(static_cast<uint16_t>(row), c.columns[j]),
                                    static_cast<uint8_t>(0x70 + 4 * (r + 1) + j)});
            }
        }
        // Control port writes are kept apart, because their place among the cell writes is not
        // part of this check.
        std::vector<std::pair<uint16_t, uint8_t>> written;
        for (const BusWrite& w : writes_between(0x0000, 0xFFFF))
            if (w.address != board_address::control_port) written.push_back({w.address, w.byte});
        EXPECT_EQ(written, expected);
        EXPECT_EQ(writes_to(board_address::control_port), (std::vector<uint8_t>{0x03, 0x00}));
        EXPECT_EQ(ram_byte(ram::video_control_shadow), 0x00);
        // The pointer ends four bytes on, not twelve, and does so as well when a row was dropped.
        EXPECT_EQ(pointer_register, pattern + 4);
    }
}

// Sets x by hand on both sides of each mark instead of scrolling, then compares the whole map once
// at the end, so a stray write anywhere would show.
TEST_F(FloorStampingProps, TheHeavyPropStampsTwentyColumnsAsItScrollsIn)
{
    uint16_t object = place_on_cell(list_1_slot(0), 8, 0, {{object::type, 0x05}});
    list_1_05_entry(object, 0);
    EXPECT_EQ(field_word(object, object::x), 447);
    // 383 / 8 is 47.875, and the integer division drops the fraction.
    uint16_t anchor = (447 - 64) / 8;   // column 47
    // The marks are 32 apart, the width of one pattern: four columns of eight.
    const uint16_t marks[] = {432, 400, 368, 336};
    for (uint16_t mark : marks) {
        set_object_fields(object, {{object::x, mark}});
        list_1_05_entry(object, field_byte(object, object::state));
        EXPECT_EQ(field_byte(object, object::state), 1) << "at " << mark << " it waits";
        // One below the mark is enough, so the prop's comparison is a strict "less than".
        set_object_fields(object, {{object::x, static_cast<uint16_t>(mark - 1)}});
        list_1_05_entry(object, field_byte(object, object::state));
    }
    // The state moves on only after the last mark; the loop has checked that it was still 1 at
    // 336.
    EXPECT_EQ(field_byte(object, object::state), 2);
    EXPECT_EQ(field_byte(object, floor_prop::stamps), 4);
    // Stamp k (0-4) wrote pattern k's middle row into four columns.
    std::vector<uint8_t> expected(0x800, stamped_floor_cell);
    // Pattern 0 covers columns 38 to 41 and pattern 4 covers columns 54 to 57, in rows 7 to 9.
    // Nothing reaches column 64, so no wrap is needed here.
    for (uint16_t k = 0; k < 5; ++k)
        for (uint16_t j = 0; j < 4; ++j)
            for (int r = -1; r <= 1; ++r)
                expected[floor_cell_address(static_cast<uint16_t>(8 + r), static_cast<uint16_t>(anchor - 9 + 4 * k + j)) -
                         ram::floor_map] = static_cast<uint8_t>(0x10 * (k + 1) + 4 * (r + 1) + j);
    EXPECT_EQ(floor_map_bytes(), expected);
}

// No patterns are laid first: the map is plain 0x0A, so each 0x05 found afterwards comes from the
// prop's stored cell byte.
TEST_F(FloorStampingProps, LiftingTheHeavyPropGivesTheFloorBack)
{
    uint16_t row_start = floor_cell_address(8, 0);
    uint16_t object = place_object(list_1_slot(0), {{object::flags, 0xC0}, {object::type, 0x05}, {object::state, 3},
                                                    {object::hit_kind, 0xFF}, {floor_prop::carried, 1},
                                                    {floor_prop::cell_byte, 0x05}, {floor_prop::row_start, row_start},
                                                    {floor_prop::anchor, static_cast<uint16_t>(row_start | 3)}});
    list_1_05_drop(object);
    // Anchor column 5: columns 60 to 63 and 0 to 15 of rows 7 to 9.
    std::vector<uint8_t> expected(0x800, stamped_floor_cell);
    // The modulo keeps the run of twenty inside its row: j = 3 is column 63 and j = 4 is column 0
    // of that same row.
    for (uint16_t j = 0; j < 20; ++j)
        for (uint16_t row = 7; row <= 9; ++row)
            expected[floor_cell_address(row, static_cast<uint16_t>((60 + j) % 64)) - ram::floor_map] = 0x05;
    EXPECT_EQ(floor_map_bytes(), expected);
    EXPECT_EQ(field_byte(object, object::state), 2);
    EXPECT_EQ(field_byte(object, object::hit_kind), 0);
    // The base column takes the low byte of the anchor word the prop was given.
    EXPECT_EQ(field_byte(object, floor_prop::base_column), static_cast<uint8_t>(row_start | 3));
}

TEST_F(FloorStampingProps, TheHeavyPropIsThrownRightWhicheverWayItFaces)
{
    // The two values differ in bit 0x40 alone, and both must give the same positive x speed.
    for (uint8_t facing : {0x00, 0x40}) {
        uint16_t object = place_on_cell(list_1_slot(0), 8, 20, {{object::type, 0x05}, {object::state, 4},
                                                                {object::facing, facing}, {floor_prop::carried, 1}});
        list_1_05_throw(object);
        EXPECT_EQ(field_word(object, object::x_speed), 0x400);
        EXPECT_EQ(field_word(object, object::z_speed), 0x400);
        EXPECT_EQ(field_byte(object, object::state), 5);
        EXPECT_EQ(field_byte(object, floor_prop::carried), 0);
    }
}

// The list-1 records of a type.
int count_of_type(uint8_t type)
{
    int count = 0;
    for (uint16_t i = 0; i < object_slots::list_1_count; ++i) {
        uint16_t record = object_at_slot(list_1_slot(i));
        // A record counts as in use by its flags, not its type, so a freed slot that still holds
        // an old type byte is left out.
        if (field_byte(record, object::flags) != 0 && field_byte(record, object::type) == type) ++count;
    }
    return count;
}

// The prop stands at y 100. The launching cases put the player 10 to the left and 60 up; the last
// case keeps that same offset at x 296, so the prop's x alone holds it back.
TEST_F(FloorStampingProps, TheChargingPropLaunchesOnlyAtHeadingA0)
{
    const struct {
        const char* name;
        uint16_t prop_x;
        uint16_t player_x, player_y;
        uint8_t players;
        bool launches;
    } cases[] = {
        {"up and left, steep", 290, 280, 40, 2, true},
        {"up and left, steep, three players", 290, 280, 40, 3, true},
        {"up and left, flat", 290, 200, 90, 2, false},
        {"up and right", 290, 300, 40, 2, false},
        {"not yet at 295", 296, 286, 40, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Slots are emptied for each case, since spawns left by a launching case would be counted
        // in the next.
        for (uint16_t i = 0; i < object_slots::list_1_count; ++i) place_object(list_1_slot(i), {});
        fill_floor_map(stamped_floor_cell);
        // This count decides the second spawn. Player 0 is the one object placed here even when
        // the count is 3.
        ram_byte(ram::players) = c.players;
        ram_byte(ram::frame_counter_low) = 2;   // tries players 2, 3, 0: player 0 is the first in use
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, c.player_x}, {object::y, c.player_y}});
        uint16_t row_start = floor_cell_address(8, 0);
        // With the stamp counter already at 3 no ordinary pattern is due, so a change on the floor
        // can come from the launch alone.
        uint16_t prop = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, 0x1B}, {object::state, 2},
                                                      {object::x, c.prop_x}, {object::y, 100}, {floor_prop::stamps, 3},
                                                      {floor_prop::row_start, row_start},
                                                      {floor_prop::anchor, static_cast<uint16_t>(row_start | 20)}});
        std::vector<uint8_t> map = floor_map_bytes();
        list_1_1b_entry(prop, 2);
        EXPECT_EQ(field_byte(prop, object::state), c.launches ? 3 : 2);
        EXPECT_EQ(count_of_type(0x50), c.launches ? 1 : 0);
        // The second spawn needs a count above 2; the first comes with every launch.
        EXPECT_EQ(count_of_type(0x51), c.launches && c.players > 2 ? 1 : 0);
        if (!c.launches) {
            EXPECT_EQ(floor_map_bytes(), map);
            continue;
        }
        EXPECT_EQ(field_byte(prop, object::flags), 0xC0);
        // As signed words the speeds are -0x200 and -0x400: left, and up twice as fast.
        EXPECT_EQ(field_word(prop, object::x_speed), 0xFE00);
        EXPECT_EQ(field_word(prop, object::y_speed), 0xFC00);
        // The launch pattern over the twelve columns 17 to 28.
        EXPECT_EQ(field_byte(prop, floor_prop::stamps), 3);
        // The middle row's 0xA4 to 0xA7 repeats every four columns: column 17 holds 0xA4, column
        // 20 holds 0xA7, and column 21 holds 0xA4 again.
        for (uint16_t column = 17; column <= 28; ++column)
            EXPECT_EQ(ram_byte(floor_cell_address(8, column)), 0xA0 + 4 + (column - 17) % 4) << column;
        // The columns on both sides bound the launch's stamps to exactly twelve.
        EXPECT_EQ(ram_byte(floor_cell_address(8, 16)), stamped_floor_cell);
        EXPECT_EQ(ram_byte(floor_cell_address(8, 29)), stamped_floor_cell);
    }
}

TEST_F(FloorStampingProps, TheChargingPropStampsItsPatternsAtOnceThenBelowX384And416)
{
    // Its stamp counter picks the step run after its state: 0 at once, 1
    // once x < 384, 2 once x < 416, 3 nothing. Stamp k goes from column
    // 4 k + 20 - 3 of row 8 on (the anchor's column 20), pattern k's middle
    // row holding 0x10 x (k + 7) + 4 first.
    const struct {
        // Each mark is tried at its own value and one below it, which pins the comparison as
        // strict.
        uint8_t stamps;
        uint16_t x;
        bool stamped;
    } cases[] = {{0, 500, true}, {1, 384, false}, {1, 383, true}, {2, 416, false},
                 {2, 415, true}, {3, 100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stamp " << int(c.stamps) << " at x " << c.x);
        fill_floor_map(stamped_floor_cell);
        uint16_t row_start = floor_cell_address(8, 0);
        uint16_t prop = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, 0x1B}, {object::state, 1},
                                                      {object::x, c.x}, {object::y, 100}, {floor_prop::stamps, c.stamps},
                                                      {floor_prop::row_start, row_start},
                                                      {floor_prop::anchor, static_cast<uint16_t>(row_start | 20)}});
        std::vector<uint8_t> map = floor_map_bytes();
        list_1_1b_entry(prop, 1);
        EXPECT_EQ(field_byte(prop, floor_prop::stamps), c.stamped ? c.stamps + 1 : c.stamps);
        // The third stamp, counter 2 to 3, still leaves state 1. It is the next frame, which finds
        // the counter at 3, that moves on to state 2.
        EXPECT_EQ(field_byte(prop, object::state), c.stamps == 3 ? 2 : 1);
        if (!c.stamped) {
            EXPECT_EQ(floor_map_bytes(), map);
            continue;
        }
        // Counter 2 gives column 4 x 2 + 17 = 25, whose middle byte is 0x10 x 9 + 4 = 0x94.
        uint16_t first_column = static_cast<uint16_t>(4 * c.stamps + 20 - 3);
        EXPECT_EQ(ram_byte(floor_cell_address(8, first_column)), 0x10 * (c.stamps + 7) + 4);
        // Each case refills the map and runs one stamp, so the column to the left must still be
        // plain, even for the later stamps.
        EXPECT_EQ(ram_byte(floor_cell_address(8, first_column - 1)), stamped_floor_cell);
    }
}

TEST_F(FloorStampingProps, TheFloorBlockStampsTwelveColumnsFromThreeLeftOfItsCell)
{
    // Bank 0x15: its set-up and its three patterns (pattern k holds
    // 0x10 x (k + 1) + byte).
    stage_object_bench::place_setup(0x15, 0x7EE5, 0x40, 0x01);
    for (uint16_t k = 0; k < 3; ++k) {
        // Numbered in the same way as place_pattern(), which cannot be used because it writes into
        // the obstacle bank.
        std::vector<uint8_t> bytes;
        for (uint8_t b = 0; b < 12; ++b) bytes.push_back(static_cast<uint8_t>(0x10 * (k + 1) + b));
        place_banked_bytes(0x15, static_cast<uint16_t>(0x7EF3 + 12 * k), bytes);
    }
    // The block's data lies in another bank than the props', so this one must be selected before
    // the entry runs.
    select_rom_bank(0x15);
    uint16_t block = place_on_cell(list_1_slot(0), 8, 0, {{object::type, 0x07}});
    list_1_07_entry(block, 0);
    // (384 - 64) / 8 = 40, and three to the left of that is the 37 used in the expected map.
    EXPECT_EQ(field_word(block, object::x), 384);   // its cell: column 40
    // The first mark equals the starting x, so the first stamp waits until the block has moved by
    // one.
    const uint16_t marks[] = {384, 352, 320};
    for (uint16_t mark : marks) {
        set_object_fields(block, {{object::x, mark}});
        list_1_07_entry(block, field_byte(block, object::state));
        EXPECT_EQ(field_byte(block, object::state), 1) << "at " << mark << " it waits";
        set_object_fields(block, {{object::x, static_cast<uint16_t>(mark - 1)}});
        list_1_07_entry(block, field_byte(block, object::state));
    }
    EXPECT_EQ(field_byte(block, object::state), 2);
    std::vector<uint8_t> expected(0x800, stamped_floor_cell);
    // Pattern 0 takes columns 37 to 40 and pattern 2 takes columns 45 to 48, where its lower row
    // ends with 0x3B.
    for (uint16_t k = 0; k < 3; ++k)
        for (uint16_t j = 0; j < 4; ++j)
            for (int r = -1; r <= 1; ++r)
                expected[floor_cell_address(static_cast<uint16_t>(8 + r), static_cast<uint16_t>(37 + 4 * k + j)) -
                         ram::floor_map] = static_cast<uint8_t>(0x10 * (k + 1) + 4 * (r + 1) + j);
    EXPECT_EQ(floor_map_bytes(), expected);
}

}  // namespace
