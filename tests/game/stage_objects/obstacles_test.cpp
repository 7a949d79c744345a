// The obstacle engine: the floor stamping and its undoing, the routine
// tables as each user enters them, the slide-out obstacle's crash without
// a stamp, and the runners that would select themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/obstacles.h"
#include "game/stage_objects/rising_obstacles.h"
#include "tests/game/stage_objects/obstacle_bench.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"
#include "tests/kit/story_bench.h"

namespace {

using namespace obstacle_bench;

// The obstacles of these tests stand on this floor row. The stamping test also uses the row after
// it, so a new value has to leave stamp_row + 1 inside the floor map.
constexpr uint16_t stamp_row = 5;
constexpr uint16_t crash_sound = 0x6C00;

// The bench is reset and then finished before each test. TearDown puts game_routines back into the
// global game_hooks, so that hooks changed while a test ran do not reach the next one.
struct Obstacles : testing::Test {
    void SetUp() override
    {
        reset_obstacle_bench();
        finish_obstacle_bench();
    }
    void TearDown() override { game_hooks = game_routines; }
};

// The stamped value is the low four bits of the cell plus the height, and the sum has to fit in
// four bits. A cell of 0x93 with height 4 keeps 3 and gives 0x07, 3 + 12 is stamped as 0x0F, and 3
// + 13 = 16 is refused. The row wraps at 64 columns, so column 0 has 63 as its left neighbour.
TEST_F(Obstacles, StampingRaisesThreeCellsOfTheRowOrFailsLeavingThemAlone)
{
    const struct {
        const char* name;
        uint16_t column;
        uint8_t cell;
        uint8_t height;
        bool differs_below;        // one cell of the next row differs
        int differs_in_row;        // the column, from its own, of a cell of its row that differs (0: none)
        // 0 when the three cells were stamped, 1 when the obstacle was refused. The checks on the
        // state and on the anchors below turn on this value.
        uint8_t result;
        // Left empty for a refused stamp. The expected map is then the map as it was, so a stamp
        // that wrote one cell before it gave up would be noticed.
        std::vector<uint16_t> columns;   // stamped, with the value
        uint8_t value;
    } cases[] = {
        {"column 0 wraps left", 0, 0x03, 4, false, 0, 0, {63, 0, 1}, 0x07},
        {"column 63 wraps right", 63, 0x03, 4, false, 0, 0, {62, 63, 0}, 0x07},
        {"wall and layer bits are dropped", 20, 0x93, 4, false, 0, 0, {19, 20, 21}, 0x07},
        {"height 13 on 3 reaches 16", 20, 0x03, 13, false, 0, 1, {}, 0},
        {"height 12 on 3 is 15", 20, 0x03, 12, false, 0, 0, {19, 20, 21}, 0x0F},
        {"a different cell below", 20, 0x03, 4, true, 0, 1, {}, 0},
        {"a different cell on its left", 20, 0x03, 4, false, -1, 1, {}, 0},
        {"a different cell on its right", 20, 0x03, 4, false, 1, 1, {}, 0},
        {"a different cell two to its left", 20, 0x03, 4, false, -2, 0, {19, 20, 21}, 0x07},
        {"a different cell two to its right", 20, 0x03, 4, false, 2, 0, {19, 20, 21}, 0x07},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole map is filled again for each case, because a refused stamp or an odd cell left
        // by the case before would change the comparison of neighbours.
        fill_floor_map(c.cell);
        // The odd cell lies one row down and one column right, at row 6, column 21 for an obstacle
        // at column 20. A check of only the cell straight below the obstacle would not see it.
        if (c.differs_below) ram_byte(floor_cell_address(stamp_row + 1, c.column + 1)) = 0x04;
        // The sum is an int, since the offset may be negative, and is cast back to the 16 bits of
        // a column. From column 20 the offsets reach 18, 19, 21 and 22. Only 19 and 21 are among
        // the three cells of the stamp, so an odd cell at 18 or 22 does not prevent it.
        if (c.differs_in_row != 0)
            ram_byte(floor_cell_address(stamp_row, static_cast<uint16_t>(c.column + c.differs_in_row))) = 0x04;
        // Copied after the odd cells are in place, as the same copy serves twice: as the base of
        // the expected map and as the map that the undoing has to bring back.
        std::vector<uint8_t> before = floor_map_bytes();
        uint16_t object = place_on_cell(list_1_slot(0), stamp_row, c.column, {{object::state, 1}});
        // A known start for the two control port writes checked below: 0x43 is this value with bit
        // 1 added, and 0x40 is this value with bit 0 cleared.
        ram_byte(ram::video_control_shadow) = 0x41;
        // Emptied after the setup, so that the checks on writes judge the stamping call alone.
        clear_recorded_writes();

        EXPECT_EQ(obstacle_stamp_floor_map(object, c.height), c.result);

        // Only the listed columns change in the copy and the maps are compared whole, so a stray
        // write to another cell of the map fails the case as well.
        std::vector<uint8_t> expected = before;
        for (uint16_t column : c.columns)
            expected[floor_cell_address(stamp_row, column) - ram::floor_map] = c.value;
        EXPECT_EQ(floor_map_bytes(), expected);
        // A refused stamp sends the obstacle to state 0xFE with no anchor. A stamp that succeeds
        // leaves the state at 1 and sets the anchors to 1.
        EXPECT_EQ(field_byte(object, object::state), c.result ? 0xFE : 1);
        EXPECT_EQ(field_byte(object, obstacle::anchors), c.result ? 0 : 1);
        // The height is expected on the board in the refused cases too, so it is written there
        // whatever the result.
        EXPECT_EQ(board_read(board_address::stamp_height), c.height);
        // The row below is read, never written.
        EXPECT_TRUE(writes_between(floor_cell_address(stamp_row + 1, 0), floor_cell_address(stamp_row + 1, 63)).empty());
        // The vector compares both count and order: 0x43 has to come first, and a third write
        // would fail the case.
        EXPECT_EQ(writes_to(board_address::control_port), (std::vector<uint8_t>{0x43, 0x40}));

        // The saved cell goes back into the three cells, stamped or not.
        if (c.result == 0) {
            // The undoing restores the full old cell and does not merely subtract the height. In
            // the 0x93 case the stamp leaves 0x07, and the map has to read 0x93 again, with the
            // bits that the stamp dropped.
            obstacle_clear_floor_map(object);
            EXPECT_EQ(floor_map_bytes(), before);
            EXPECT_EQ(field_byte(object, obstacle::anchors), 0);
        }
    }
}

TEST_F(Obstacles, AnUnStampOfFieldsNeverWrittenStaysOffTheBoard)
{
    fill_floor_map(0x02);
    // The anchors are set by hand with no stamp before them, so the clearing routine runs on an
    // obstacle for which no stamp has filled in what is to be restored.
    uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 10, {{obstacle::anchors, 1}});
    clear_recorded_writes();
    obstacle_clear_floor_map(object);
    // The range ends just below 0x1FC2. The two control port writes are still expected, and the
    // anchors still drop to 0, even though nothing is restored on the board.
    EXPECT_TRUE(writes_between(0x0000, 0x1FC1).empty());
    EXPECT_EQ(writes_to(board_address::control_port).size(), 2u);
    EXPECT_EQ(field_byte(object, obstacle::anchors), 0);
}

// What one frame of a user did to an obstacle that stands still with its
// animation ended.
enum Outcome { stopped, crashed, freed, hopped, untouched, stopped_at_wall };

// The routine that a table selects is recognised by its effect on the record and the sound queue,
// not by its address. The same state can therefore lead to different outcomes: 0xFE with step 0
// crashes type 0x00, while sub-step 0xF1 in that state merely stops type 0x01.
TEST_F(Obstacles, EachUserEntersItsTableAtItsOwnPoint)
{
    using Entry = void (*)(uint16_t, uint8_t);
    const struct {
        const char* name;
        // An entry takes the address of the object and its state. The loop passes the same state
        // that it wrote into the record, so the two agree.
        Entry entry;
        uint8_t type;
        uint8_t state;
        uint8_t sub_step;
        uint8_t step;
        Outcome outcome;
    } cases[] = {
        {"type 0x01, state 0xF9: the first entry", list_1_01_entry, 0x01, 0xF9, 0, 0, stopped},
        {"type 0x01, state 9: the last entry", list_1_01_entry, 0x01, 9, 0, 0, freed},
        {"type 0x01 held, sub-step 0xF1", list_1_01_entry, 0x01, 0xFE, 0xF1, 0, stopped},
        {"type 0x01 held, sub-step 0", list_1_01_entry, 0x01, 0xFF, 0, 0, hopped},
        {"type 0x01 held, sub-step 5", list_1_01_entry, 0x01, 0xFF, 5, 0, freed},
        {"type 0x17, state 0xF5: its held runner", list_1_17_entry, 0x17, 0xF5, 0, 0, stopped},
        {"type 0x17, state 6: the slide", list_1_17_entry, 0x17, 6, 0, 0, stopped_at_wall},
        {"type 0x28, state 0xFF, sub-step 0x0E", list_1_28_entry, 0x28, 0xFF, 0x0E, 0, freed},
        {"type 0x28, state 0xFE, sub-step 16", list_1_28_entry, 0x28, 0xFE, 16, 0, freed},
        {"type 0x00, state 0xFE, step 0", list_1_00_entry, 0x00, 0xFE, 0, 0, crashed},
        {"type 0x00, state 0xFE, step 5", list_1_00_entry, 0x00, 0xFE, 0, 5, untouched},
        {"type 0x00, state 0xFF, sub-step 0xFE", list_1_00_entry, 0x00, 0xFF, 0xFE, 0, crashed},
        {"type 0x00, state 0xFF, sub-step 3", list_1_00_entry, 0x00, 0xFF, 3, 0, untouched},
        {"type 0x11, state 0xFC", list_1_11_entry, 0x11, 0xFC, 0, 0, crashed},
        {"type 0x11, state 1", list_1_11_entry, 0x11, 1, 0, 0, untouched},
        {"type 0x61 held, sub-step 0xF1", list_1_61_entry, 0x61, 0xFE, 0xF1, 0, crashed},
        {"type 0x61 held, sub-step 7", list_1_61_entry, 0x61, 0xFE, 7, 0, untouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The bench is set up again for each case, since a sound queued, a record freed or an
        // anchor dropped by one case could otherwise decide the outcome of the next.
        reset_obstacle_bench();
        finish_obstacle_bench();
        fill_floor_map(0x00);
        // Anchored, so that no floor step stops it; its animation has ended.
        uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20,
                                        {{object::type, c.type}, {object::state, c.state},
                                         {obstacle::sub_step, c.sub_step}, {obstacle::step, c.step},
                                         {object::animation, 0x05}, {object::animation_flags, 1},
                                         {obstacle::anchors, 1}, {object::shadow, 0x02}});
        // Taken just before the call, so that the untouched outcome can compare the whole record
        // rather than a few chosen fields.
        std::vector<uint8_t> before = ram_bytes(object, object::size);
        c.entry(object, c.state);
        std::vector<uint16_t> sounds = queued_sounds();
        bool crash_heard = std::find(sounds.begin(), sounds.end(), crash_sound) != sounds.end();
        switch (c.outcome) {
        case stopped:
            EXPECT_EQ(field_byte(object, object::animation), 0x80);
            // The sum is an int, so 0xF1 is expected to become 0xF2, but a case with sub-step 0xFF
            // would be compared with 256, which a byte can never equal.
            EXPECT_EQ(field_byte(object, obstacle::sub_step), c.sub_step + 1);
            // The flags tell this outcome from a freed record, whose flags are 0.
            EXPECT_NE(field_byte(object, object::flags), 0);
            break;
        case crashed:
            EXPECT_TRUE(crash_heard);
            // A crash counts up the step and not the sub-step. Because the step was 0, a second
            // frame would enter the table elsewhere, which the untouched case with step 5 also
            // relies on.
            EXPECT_EQ(field_byte(object, obstacle::step), c.step + 1);
            EXPECT_EQ(field_byte(object, object::animation), 0x80);
            EXPECT_EQ(field_byte(object, obstacle::anchors), 0);
            break;
        case freed:
            EXPECT_EQ(field_byte(object, object::flags), 0);
            break;
        case hopped:
            EXPECT_EQ(field_word(object, object::z_speed), 0x80);
            EXPECT_EQ(field_byte(object, obstacle::sub_step), 1);
            break;
        case untouched:
            EXPECT_EQ(ram_bytes(object, object::size), before);
            // The record alone would not show a crash sound queued without any change to the
            // fields, so the queue is checked too.
            EXPECT_FALSE(crash_heard);
            break;
        case stopped_at_wall:
            // The slide starts in state 6 and has to leave it for 0xFE with its sub-step at 0, so
            // that the steps of the new state begin at their start.
            EXPECT_EQ(field_byte(object, object::state), 0xFE);
            EXPECT_EQ(field_byte(object, obstacle::sub_step), 0);
            EXPECT_EQ(field_byte(object, object::flags), 0x80);
            break;
        }
    }
}

// With widths 16 and 32 the limit is 432 for 16 + x, so x 415 still sinks and 416 waits. From
// 0xFFF0 upward the sum wraps to a small number, and the obstacle sinks there too.
TEST_F(Obstacles, AnObstacleOnItsWayDownSinksOnlyLeftOfTheScreenEdge)
{
    // Every x: it sinks (and stamps) while L + x < L + R + 384 (unsigned
    // 16-bit), else it waits; with both widths 0 the board's x below 384.
    const struct {
        int32_t left, right;
    } widths[] = {{0, 0}, {16, 32}};
    for (const auto& w : widths) {
        SCOPED_TRACE(testing::Message() << w.left << "/" << w.right);
        wide_object_left = w.left;
        wide_object_right = w.right;
        // Sinking is seen as y falling by exactly 2 in one call. A fresh obstacle is placed for
        // each x, and y is read after the placing, so that one probe does not carry over into the
        // next.
        auto sinks = [](uint16_t x) {
            uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20, {{object::x, x}, {obstacle::sub_step, 1}});
            uint16_t y = field_word(object, object::y);
            obstacle_place_with_height(object);
            return field_word(object, object::y) == static_cast<uint16_t>(y - 2);
        };
        // The sums are made in 32 bits and cut to 16 on both sides before the comparison. Without
        // the casts the wrapped values of x would count as waiting.
        auto bounds = [&w](uint16_t x) {
            return static_cast<uint16_t>(w.left + x) < static_cast<uint16_t>(w.left + w.right + 384);
        };
        EXPECT_TRUE(x_sweep_differences(sinks, bounds).empty());
    }
    // The widths are globals, so they go back to 0 here. The expectation in the loop does not
    // leave the test when it fails, which is why these lines are still reached.
    wide_object_left = 0;
    wide_object_right = 0;
}

TEST_F(Obstacles, ASlideOutObstacleReleasedOnTheFloorCrashesWithoutTouchingTheBoard)
{
    fill_floor_map(0x01);
    std::vector<uint8_t> map = floor_map_bytes();
    // Settled and carried, then let go on the floor: anchored since its start,
    // never stamped.
    uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20,
                                    {{object::type, 0x72}, {object::state, 4}, {obstacle::anchors, 1},
                                     {object::z, 8}, {object::ground, 8}, {object::x_speed, 0x0100}});
    // Nothing up to the crash may write to the board, so the record is emptied before the first of
    // the two calls and not between them.
    clear_recorded_writes();
    // z equals the ground, so this frame finds the obstacle on the floor. It only stops it and
    // chooses state 0xFE; the crash itself comes with the next call.
    list_1_72_entry(object, 4);
    EXPECT_EQ(field_byte(object, object::state), 0xFE);
    EXPECT_EQ(field_word(object, object::x_speed), 0);

    list_1_72_entry(object, 0xFE);
    std::vector<uint16_t> sounds = queued_sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), crash_sound), sounds.end());
    EXPECT_EQ(field_byte(object, obstacle::anchors), 0);
    EXPECT_EQ(field_byte(object, obstacle::step), 1);
    EXPECT_TRUE(writes_between(0x0000, 0x1FC1).empty());
    // The two ranges cover the address space except 0x1FC2, so writes to that one address are not
    // judged here.
    EXPECT_TRUE(writes_between(0x1FC3, 0xFFFF).empty());
    EXPECT_EQ(floor_map_bytes(), map);

    // The crash animation plays out, then the record is freed.
    list_1_72_entry(object, 0xFE);
    EXPECT_NE(field_byte(object, object::flags), 0);
    // The end of the animation is set by hand. The call before it, made without this bit, has to
    // keep the record, which shows that the freeing waits for the animation and not for a number
    // of frames.
    field_byte(object, object::animation_flags) = 1;
    list_1_72_entry(object, 0xFE);
    EXPECT_EQ(field_byte(object, object::flags), 0);
}

// A runner that selects itself with an unchanged sub-step would never return. Each of these
// sub-steps has to end the run with exit code 3 and name the routine in the log instead.
TEST_F(Obstacles, RunnersThatWouldSelectThemselvesStopTheRun)
{
    const struct {
        const char* routine;
        void (*runner)(uint16_t);
        uint8_t sub_step;
    } cases[] = {
        {"obstacle_sub_steps", obstacle_sub_steps, 0xF6},
        {"obstacle_sub_steps", obstacle_sub_steps, 0xF7},
        {"obstacle_struck_sub_steps", obstacle_struck_sub_steps, 0xF5},
        {"obstacle_struck_sub_steps", obstacle_struck_sub_steps, 0xF6},
    };
    for (const auto& c : cases) {
        uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20, {{obstacle::sub_step, c.sub_step}});
        // GoogleTest allows one capture of stderr at a time, so each pass has to fetch its log
        // before the next one starts a new capture.
        testing::internal::CaptureStderr();
        EXPECT_EQ(exit_code_of([&] { c.runner(object); }), 3);
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find(c.routine), std::string::npos) << log;
    }
}

// A cell of height 1 reaches z 8, so 0x11 blocks at 8 and lets the obstacle pass at 9. Bit 7
// blocks at any height tested: 0x80 has height 0 and still stops an obstacle at z 200.
TEST_F(Obstacles, AFlyingObstacleClearsACellAheadOnlyAboveItsHeight)
{
    // On a cell of height 0 (layer 1), moving one column right: a cell ahead
    // of height h blocks it while h x 8 is at least its z; over a lower one
    // it flies on and takes that cell's layer.
    const struct {
        uint8_t ahead;
        uint16_t z;
        bool blocks;
    } cases[] = {
        {0x11, 8, true},  {0x11, 9, false}, {0x21, 9, false}, {0x02, 16, true}, {0x02, 17, false},
        {0x0F, 120, true}, {0x0F, 121, false}, {0x10, 0, false}, {0x80, 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell ahead " << std::hex << int(c.ahead) << std::dec << ", z " << c.z);
        fill_floor_map(0x10);
        place_floor_rows(stamp_row, 21, {{c.ahead}});
        uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20,
                                        {{object::z, c.z}, {object::x_speed, 0x0800}, {object::facing, 0x50}});
        EXPECT_EQ(obstacle_floor_blocks(object), c.blocks);
        // A cell equal to the obstacle's own is left out, so the facing is expected unchanged
        // there. For a cell such as 0x21 the layer bits are replaced: 0x50 becomes 0x40 | 0x20 =
        // 0x60.
        bool passes = !c.blocks && c.ahead != 0x10;
        EXPECT_EQ(field_byte(object, object::facing), passes ? 0x40 | (c.ahead & 0x30) : 0x50);
        // Bit 3 of the flags marks an obstacle above its ground. The floor under it has height 0
        // here, so any z other than 0 sets the bit.
        EXPECT_EQ(field_byte(object, object::flags), c.z != 0 ? 0x88 : 0x80);
        // The cell ahead is expected in work RAM for blocked and passing moves alike.
        EXPECT_EQ(ram_byte(ram::floor_move_cell_ahead), c.ahead);
    }
}

// The obstacle's way along x: knocked away from an attacker at or right of
// it to the left, else to the right (x signed); rolling on from a landing
// at 4 pixels a frame the way its x speed went, left for any negative speed.
TEST_F(Obstacles, KnockedOrRollingTheObstacleGoesLeftOrRightAt4)
{
    // Has to name the same column as the placing below, since the attackers are set relative to
    // it.
    const uint16_t x = column_x(20);
    const struct {
        uint16_t attacker_x;
        // An attacker at the same x pushes to the left, and one pixel further left turns the push
        // to the right. 0xFFF0 is -16 as a signed number, so it lies left of the obstacle;
        // compared unsigned it would lie far to the right.
        uint16_t x_speed;
    } pushes[] = {{static_cast<uint16_t>(x + 100), 0xFC00}, {x, 0xFC00}, {static_cast<uint16_t>(x - 1), 0x0400},
                  {0xFFF0, 0x0400}};
    for (const auto& c : pushes) {
        SCOPED_TRACE(testing::Message() << "attacker at x " << static_cast<int16_t>(c.attacker_x));
        uint16_t attacker = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, c.attacker_x}});
        uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20,
                                        {{object::attacker, attacker}, {object::variant, 0x05}, {obstacle::sub_step, 0xF0},
                                         {obstacle::step, 3}});
        obstacle_push_away(object);
        EXPECT_EQ(field_word(object, object::x_speed), c.x_speed);
        // The animation is the variant with bit 7 set: 0x05 gives 0x85. The step returns to 0
        // while the sub-step goes on by one, from 0xF0 to 0xF1.
        EXPECT_EQ(field_byte(object, object::animation), 0x85);
        EXPECT_EQ(field_byte(object, obstacle::step), 0);
        EXPECT_EQ(field_byte(object, obstacle::sub_step), 0xF1);
    }
    const struct {
        uint16_t z;
        uint16_t x_speed;
        uint16_t x_speed_after;
    } rolls[] = {{0, 0xFFFF, 0xFC00}, {0, 0x8000, 0xFC00}, {0, 0x0000, 0x0400}, {7, 0x0001, 0x0400},
                 {8, 0xFFFF, 0xFFFF}};   // 8 above its ground: still falling
    for (const auto& c : rolls) {
        SCOPED_TRACE(testing::Message() << "z " << c.z << ", x speed " << std::hex << c.x_speed);
        uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20,
                                        {{object::state, 8}, {object::z, c.z}, {object::x_speed, c.x_speed},
                                         {object::variant, 0x05}});
        obstacle_land_and_roll(object);
        // Up to 7 above the ground counts as landed. At 8 the state and x speed stay as they were,
        // and the z speed becomes 0xFFA0, which is -0x60.
        bool landed = c.z <= 7;
        EXPECT_EQ(field_word(object, object::x_speed), c.x_speed_after);
        EXPECT_EQ(field_byte(object, object::state), landed ? 0xFF : 8);
        EXPECT_EQ(field_word(object, object::z_speed), landed ? 0x0400 : 0xFFA0);
    }
}

TEST_F(Obstacles, AThrownObstacleCrashesOnlyWhenItLands)
{
    for (uint16_t z : {uint16_t{0}, uint16_t{7}, uint16_t{8}, uint16_t{60}}) {
        SCOPED_TRACE(testing::Message() << "z " << z);
        // Empties the queue, because the last check compares the whole queue and not merely
        // whether the crash sound is in it.
        take_queued_sounds();
        uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20,
                                        {{object::state, 7}, {object::z, z}, {object::x_speed, 0x0300},
                                         {object::animation, 0x05}, {object::kind, 0x40}});
        obstacle_crash_land(object);
        // The limit is the same as for the rolling landing: 7 lands and 8 flies on. In flight the
        // state, x speed, kind and animation all have to keep their values.
        bool lands = z <= 7;
        EXPECT_EQ(field_byte(object, object::state), lands ? 8 : 7);
        EXPECT_EQ(field_word(object, object::x_speed), lands ? 0 : 0x0300);
        EXPECT_EQ(field_byte(object, object::kind), lands ? 0x9C : 0x40);
        EXPECT_EQ(field_byte(object, object::animation), lands ? 0x8A : 0x05);
        EXPECT_EQ(field_byte(object, object::flags), lands ? 0xC0 : 0x80);
        EXPECT_EQ(take_queued_sounds(), lands ? std::vector<uint16_t>{crash_sound} : std::vector<uint16_t>{});
    }
}

// Standing up, an obstacle neither carried nor on its way down stamps its
// three cells 4 higher and moves on; a stamp that fails leaves it in state
// 0xFE. Carried, or past its first sub-step, it moves on without a stamp.
TEST_F(Obstacles, StandingUpStampsOnlyAnObstacleNeitherCarriedNorSinking)
{
    const struct {
        const char* name;
        uint8_t carried, sub_step;
        bool uneven;   // a different cell beside it
        uint8_t state;
        bool stamped;
    } cases[] = {
        {"on the floor", 0, 0, false, 2, true},
        {"on the floor, uneven", 0, 0, true, 0xFE, false},
        {"carried", 1, 0, false, 2, false},
        {"on its way down", 0, 1, false, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill_floor_map(0x03);
        // Column 21 is the right one of the three cells, so the height 2 there against 3 elsewhere
        // makes the stamp fail.
        if (c.uneven) ram_byte(floor_cell_address(stamp_row, 21)) = 0x02;
        std::vector<uint8_t> before = floor_map_bytes();
        uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20,
                                        {{object::state, 1}, {obstacle::carried, c.carried},
                                         {obstacle::sub_step, c.sub_step}});
        obstacle_stand_up(object);
        EXPECT_EQ(field_byte(object, object::state), c.state);
        // The stamped cells hold 3 + 4 = 7. In the other three cases the map has to stay as it
        // was, the odd cell included.
        std::vector<uint8_t> expected = before;
        if (c.stamped)
            for (uint16_t column : {19, 20, 21}) expected[floor_cell_address(stamp_row, column) - ram::floor_map] = 0x07;
        EXPECT_EQ(floor_map_bytes(), expected);
        EXPECT_EQ(field_byte(object, obstacle::anchors), c.stamped ? 1 : 0);
    }
}

TEST_F(Obstacles, TheFloorStepStopsAtAWallAndFollowsLowerLayers)
{
    // Row 5: the obstacle's cell at column 20 (height 1, layer 1), a cell of
    // height 0 in layer 2 at column 21, a wall at 22.
    fill_floor_map(0x11);
    // The cells are laid from column 21 on: first 0x20, then the wall 0x80 in column 22.
    place_floor_rows(stamp_row, 21, {{0x20, 0x80}});
    uint16_t object = place_on_cell(list_1_slot(0), stamp_row, 20,
                                    {{object::state, 0xFF}, {object::z, 8}, {object::ground, 0},
                                     {object::x_speed, 0x0800}, {object::facing, 0x10}});
    obstacle_follow_floor(object);
    // The cell under the obstacle has height 1, which makes the ground 1 x 8 = 8, equal to its z.
    // That is why bit 3 of the flags stays clear.
    EXPECT_EQ(field_byte(object, object::ground_low), 8);
    EXPECT_EQ(field_byte(object, object::flags), 0x80);   // on its cell's height
    EXPECT_EQ(field_byte(object, object::facing), 0x20);
    EXPECT_EQ(field_byte(object, object::state), 0xFF);

    // The routine looks at the cell ahead but does not carry the obstacle there, so the test moves
    // it to column 21 itself. The wall is then the next cell.
    set_object_fields(object, {{object::x, column_x(21)}});
    obstacle_follow_floor(object);
    EXPECT_EQ(field_byte(object, object::state), 0xFE);
    EXPECT_EQ(field_word(object, object::x_speed), 0);
}

}  // namespace
