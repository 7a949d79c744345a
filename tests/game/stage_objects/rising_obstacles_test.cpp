// The rising barrier's timing and sound, and the street scenery's edge block:
// its columns wrapping within the rows, its patterns by the flags, and a
// block near the end of the floor map kept inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/rising_obstacles.h"
#include "tests/game/stage_objects/obstacle_bench.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace obstacle_bench;

// Checks two scenery routines that work on a small floor map held in work RAM. The barrier test
// steps type 0x21 through its states with barrier_frame, which also moves it by its speed as the
// object mover would. The edge block tests start a type 0x1F scenery on a known cell, clear the
// recorded writes, stamp the block, and compare the floor map and the writes with what the flags
// call for. The last test runs the same type with another variant, which must leave all of this
// alone.
constexpr uint16_t edge_flags = 0x7BF2;
// The three tables lie end to end: 32 flags fill 0x7BF2 to 0x7C11, this pattern's six bytes begin
// at 0x7C12, and the plain one follows at 0x7C18. An index of 32 into the flags thus reads this
// pattern's first byte, so moving a table changes the block's first column.
constexpr uint16_t raised_pattern = 0x7C12;
constexpr uint16_t plain_pattern = 0x7C18;
constexpr uint8_t rising_floor_cell = 0x01;

// Flag n (1-31) is set for n divisible by 3; flag 32 is the first byte of
// the pattern that follows the flags (0x7C12), which is not 0.
bool flag_set(uint16_t n)
{
    return n % 3 == 0 || n == 32;
}

struct RisingObstacles : testing::Test {
    void SetUp() override
    {
        reset_obstacle_bench();
        std::vector<uint8_t> flags;
        // Flag 0 is placed to keep the table in line but is not read by the stamp: its 32 columns
        // use flags 32 down to 1.
        for (uint16_t n = 0; n < 32; ++n) flags.push_back(flag_set(n) ? 1 : 0);
        place_banked_bytes(obstacle_bank, edge_flags, flags);
        // Each byte's high digit tells which pattern it belongs to and its low digit which of the
        // six rows, so a wrong flag and a wrong row give different wrong cells.
        place_banked(obstacle_bank, raised_pattern, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5});
        place_banked(obstacle_bank, plain_pattern, {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5});
        finish_obstacle_bench();
        fill_floor_map(rising_floor_cell);
    }
    void TearDown() override { game_hooks = game_routines; }
};

// One frame of the barrier and of the object mover's z step.
void barrier_frame(uint16_t object)
{
    list_1_21_entry(object, field_byte(object, object::state));
    // The speed counts in 1/256 pixels, so 0x40 is a quarter pixel a frame. The cast restores its
    // sign; without it a downward speed such as 0xFF00 would be added as a large rise.
    int32_t z = field_position(object, object::z) + static_cast<int16_t>(field_word(object, object::z_speed));
    set_field_position(object, object::z, z);
}

TEST_F(RisingObstacles, TheBarrierRumblesThenSpeedsUpAndStopsPastHeight127)
{
    for (uint8_t variant : {0, 1}) {
        SCOPED_TRACE(variant);
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        ram_byte(ram::boss_beaten) = 0;
        uint16_t object = place_on_cell(list_1_slot(0), 5, 10, {{object::type, 0x21}, {object::variant, variant},
                                                                {object::animation, 0x04}});
        uint16_t x = field_word(object, object::x);
        barrier_frame(object);
        EXPECT_EQ(field_word(object, object::x), x + 16);
        EXPECT_EQ(field_byte(object, object::facing) & 0x30, 0x20);
        // Ten frames without any change show that state 1 does not run on a count of its own but
        // leaves only when boss_beaten is set.
        for (int frame = 0; frame < 10; ++frame) barrier_frame(object);
        EXPECT_EQ(field_byte(object, object::state), 1);   // waits for the fight's end

        ram_byte(ram::boss_beaten) = 1;
        barrier_frame(object);
        ASSERT_EQ(field_byte(object, object::state), 2);
        std::vector<uint16_t> sounds = queued_sounds();
        // Only sound 0x1500 is counted, so the test does not depend on what else is queued.
        // Variant 0 rises without it.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), 0x1500), variant == 0 ? 0 : 1);

        int rumble = 0;
        // The limit of 100 makes a barrier that sticks in this state fail at the count below
        // instead of hanging the test; the next loops have limits for the same reason.
        while (field_byte(object, object::state) == 2 && rumble < 100) {
            EXPECT_EQ(field_word(object, object::z_speed), 0x40);
            barrier_frame(object);
            ++rumble;
        }
        EXPECT_EQ(rumble, 32);
        int speeding = 0;
        while (field_byte(object, object::state) == 3 && speeding < 100) {
            barrier_frame(object);
            ++speeding;
            // The speed grows by 4 a frame: 0x44 after the first one, and 0x40 + 4 x 64 = 0x140,
            // or 1.25 pixels a frame, after the last.
            EXPECT_EQ(field_word(object, object::z_speed), 0x40 + 4 * speeding);
        }
        EXPECT_EQ(speeding, 64);
        // It stops in the first frame that finds z at 128 or more.
        uint16_t z_seen = 0;
        uint16_t z_before = 0;
        while (field_byte(object, object::state) == 4 && z_seen < 0x200) {
            // z_seen is the height that the coming frame finds and z_before the one that the frame
            // before it found. At the end they lie on both sides of the limit, and since the
            // stopping frame clears the speed first, z must still equal z_seen.
            z_before = z_seen;
            z_seen = field_word(object, object::z);
            barrier_frame(object);
        }
        EXPECT_EQ(field_byte(object, object::state), 5);
        EXPECT_GE(z_seen, 128);
        EXPECT_LE(z_before, 127);
        EXPECT_EQ(field_word(object, object::z_speed), 0);
        EXPECT_EQ(field_word(object, object::z), z_seen);
    }
}

// Starts a street scenery of variant 0 whose cell lies at row, column.
uint16_t start_scenery(uint16_t row, uint16_t column)
{
    uint16_t object = place_on_cell(list_1_slot(0), row, 0, {{object::type, 0x1F}});
    // x is set 16 pixels short of column_x(column), and the start still records that column's
    // cell; the test below checks this for column 3.
    set_object_fields(object, {{object::x, static_cast<uint16_t>(column_x(column) - 16)}});
    street_scenery_start(object);
    return object;
}

TEST_F(RisingObstacles, TheEdgeBlockRunsThirtyTwoColumnsFromFiveLeftOfTheScenery)
{
    uint16_t object = start_scenery(10, 3);
    EXPECT_EQ(field_word(object, street_scenery::cell_address), floor_cell_address(10, 3));
    EXPECT_EQ(field_word(object, street_scenery::row_start), floor_cell_address(10, 0));
    clear_recorded_writes();
    street_scenery_stamp_floor_edges(object);

    std::vector<uint8_t> expected(0x800, rising_floor_cell);
    for (uint16_t j = 0; j < 32; ++j) {
        // Five columns left of column 3 is -2, which wraps to 62. The wrap stays in the same row:
        // after column 63 comes column 0 of that row, not of the next.
        uint16_t column = static_cast<uint16_t>((62 + j) % 64);   // 62, 63, 0, ... 29
        // The flags are read backwards: column 62 uses flag 32 and gets 0xA0 and on, column 63
        // uses flag 31 and gets 0xB0 and on, and column 0 uses flag 30 and gets 0xA0 again.
        uint8_t base = flag_set(static_cast<uint16_t>(32 - j)) ? 0xA0 : 0xB0;
        for (uint16_t i = 0; i < 6; ++i) expected[floor_cell_address(10 + i, column) - ram::floor_map] = base + i;
    }
    // All 0x800 cells are compared, 32 rows of 64, so a write outside the block fails as well as a
    // wrong one inside it.
    EXPECT_EQ(floor_map_bytes(), expected);
    EXPECT_EQ(field_byte(object, street_scenery::cell_address_low), static_cast<uint8_t>(floor_cell_address(10, 3)));
    std::vector<uint8_t> port = writes_to(board_address::control_port);
    ASSERT_EQ(port.size(), 2u);
    EXPECT_EQ(port[0] & 2, 2);
    EXPECT_EQ(port[1] & 3, 0);
}

TEST_F(RisingObstacles, AnEdgeBlockInTheLastRowsWritesOnlyInsideTheMap)
{
    uint16_t object = start_scenery(29, 20);
    // The RAM after the map's scratch bytes, up to the scenery's own record.
    const uint32_t below_record = static_cast<uint32_t>(object - 0x4900);
    std::vector<uint8_t> work_ram = ram_bytes(0x4900, below_record);
    clear_recorded_writes();
    street_scenery_stamp_floor_edges(object);
    EXPECT_TRUE(writes_between(ram::floor_map_end, 0x5FFF).empty());
    // From row 29 only rows 29, 30 and 31 exist, so three of the six pattern rows are written and
    // the others are dropped, not wrapped to the top.
    EXPECT_EQ(writes_between(ram::floor_map, ram::floor_map_end - 1).size(), 32u * 3u);
    EXPECT_EQ(ram_bytes(0x4900, below_record), work_ram);
    // Column 15 is the block's first, 5 left of 20, and row 31 is its third row, hence flag 32 and
    // the pattern byte at index 2.
    EXPECT_EQ(ram_byte(floor_cell_address(31, 15)), flag_set(32) ? 0xA2 : 0xB2);
}

TEST_F(RisingObstacles, AStreetSceneryOfAnotherVariantLeavesTheFloorAlone)
{
    uint16_t object = place_on_cell(list_1_slot(0), 10, 3, {{object::type, 0x1F}, {object::variant, 1}});
    board_write(board_address::scene_piece_counter, 4);
    std::vector<uint8_t> map = floor_map_bytes();
    // State 4 should end the loop; the 200 frames only bound it, and the next check tells the two
    // apart.
    for (int frame = 0; frame < 200 && field_byte(object, object::state) < 4; ++frame)
        list_1_1f_entry(object, field_byte(object, object::state));
    EXPECT_EQ(field_byte(object, object::state), 4);
    EXPECT_EQ(floor_map_bytes(), map);
    EXPECT_EQ(board_read(board_address::scene_piece_counter), 4);
    EXPECT_TRUE(queued_sounds().empty());
}

}  // namespace
