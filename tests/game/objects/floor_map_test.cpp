// The floor map: cell lookups by world position, a walker's blocking rules
// and floor moves, climbing, gravity and landing, and the screen-edge tests.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/floor_map.h"
#include "game/objects/game_object.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

// Each test starts from a reset bench with a flat floor of height 0, places cells and an enemy,
// and calls the floor routines on that record. The lookups turn x, y and the camera into a cell
// address. move_on_floor_map writes floor_flags, height_ahead and the speeds, and start_floor_move
// goes by those flags to begin a climb or a jump. State passes between the calls through the
// object's record, so a test that runs a second frame must put the speed back first, since a block
// zeroes it.
struct FloorMap : testing::Test {
    void SetUp() override
    {
        game_bench_reset();
        fill_floor_map(0x00);
    }
};

TEST_F(FloorMap, CellsAreFoundByWorldPosition)
{
    set_ram_word(ram::camera_x, 0x0123);
    set_ram_word(ram::camera_y, 0x0100);
    // The world x is 0x123 + 100 = 391, and (391 - 64) / 8 gives column 40; the same 64 puts x 100
    // in column 4 when the camera is at 0. A row is 64 cells long, so row 4, column 40 lies at
    // 0x4000 + 4 * 64 + 40 = 0x4128.
    ram_byte(floor_cell_address(4, 40)) = 0xA5;
    uint16_t enemy = place_object(enemy_slot(0), {{object::x, 100}, {object::y, 80}});

    RoutineResult under = locate_floor_cell(enemy);
    EXPECT_EQ(under.second, 0x4128);
    // The value holds the cell's byte, 0xA5, above the low byte of its address, 0x28.
    EXPECT_EQ(under.value, 0xA528);
    EXPECT_EQ(under.flag, 1);

    // 100.5 + 1.5 reaches the next column.
    set_object_fields(enemy, {{object::x_fraction, 0x80}, {object::x_speed, 0x0180}});
    // World x 391 is the last pixel of column 40; fraction and speed together carry it to 393,
    // past the edge at 392.
    EXPECT_EQ(floor_cell_ahead_x(enemy).second, 0x4129);
    EXPECT_EQ(floor_cell_ahead_x(enemy).flag, 0);
    // The lookup leaves the offset it used in RAM: the x speed as it stands, and 0 for the axis it
    // does not probe.
    EXPECT_EQ(ram_word(ram::floor_offset_x), 0x0180);
    EXPECT_EQ(ram_word(ram::floor_offset_y), 0);

    // Whole pixels: dx -8, dy +8 is one column left and one row up.
    EXPECT_EQ(floor_cell_at_offset(enemy, 0xF808).second, 0x40E7);
    set_ram_word(ram::fine_offset_x, 0x0000);
    set_ram_word(ram::fine_offset_y, 0xF000);   // y - 16: two rows down
    // 0x41A8 is row 6, column 40. The fraction of 0.5 still in the record takes x only to 391.5,
    // so the column stays the same.
    EXPECT_EQ(floor_cell_at_fine_offset(enemy).second, 0x41A8);
    set_object_fields(enemy, {{object::x_speed, 0}, {object::y_speed, 0x0800}});
    // A y speed of +8 pixels goes from row 4 to row 3, 64 bytes lower in the map. With the x speed
    // at 0, the probe on both axes must find the same cell as the one on y alone.
    EXPECT_EQ(floor_cell_ahead_y(enemy).second, 0x40E8);
    EXPECT_EQ(floor_cell_ahead(enemy).second, 0x40E8);
}

TEST_F(FloorMap, TheMapWrapsEvery512PixelsAcrossAnd256Down)
{
    uint16_t enemy = place_object(enemy_slot(0), {{object::x, 100}, {object::y, 80}});
    uint16_t at = locate_floor_cell(enemy).second;
    // The map is 64 cells of 8 pixels across and 32 down, so a camera moved by one whole map must
    // lead back to the same address.
    set_ram_word(ram::camera_x, 512);
    set_ram_word(ram::camera_y, 256);
    EXPECT_EQ(locate_floor_cell(enemy).second, at);
    // 0xFF50 is -176, that is 80 - 256. The camera offsets stay in place, so x now adds up to
    // 1124, two map widths past 100, while y starts out negative.
    set_object_fields(enemy, {{object::x, 100 + 512}, {object::y, 0xFF50}});
    EXPECT_EQ(locate_floor_cell(enemy).second, at);
}

// A walker at x 100, y 80 with the camera at 0/0 stands on row 4, column 4;
// +x moves to column 5, +y to row 3, -y to row 5.
constexpr uint32_t right = 0x0800;
// Speeds are signed 8.8 numbers: 0xF800 is -8 pixels a frame. That is exactly one cell, so a probe
// on one axis lands in the neighbouring column or row.
constexpr uint32_t left = 0xF800;
// This is +y, which lowers the row number: from row 4 it leads to row 3, the first row listed in a
// case.
constexpr uint32_t down = 0x0800;
constexpr uint32_t up = 0xF800;

struct BlockCase {
    const char* name;
    // The lists only refer to arrays that live as long as the case they are written in, so a copy
    // of a case must not outlive the table.
    std::initializer_list<std::initializer_list<uint8_t>> rows;   // rows 3-5, columns 3-5
    uint32_t x_speed, y_speed;
    uint8_t floor_flags_before;
    // This goes into cell_ahead before the call. With both speeds 0 it still counts: 0x80 here
    // blocks although the map itself holds no wall.
    uint8_t kept_ahead;
    // These are in the units of ground, 8 for each height step: a cell of height 3 is at 24. An
    // airborne walker at z 24 is stopped by it, one at z 25 passes over.
    uint32_t z, ground;
    // In floor_flags 0x80 means blocked, 0x40 airborne, 0x20 ready for a floor move, 0x10 that a
    // step was met and 0x08 a wall. For a step the low two bits give the direction: 0 is -y, 1 is
    // +y, 2 is -x and 3 is +x. height_ahead then takes the height of the step's cell.
    uint8_t floor_flags, height_ahead;
    uint32_t x_speed_after, y_speed_after;
};

TEST_F(FloorMap, BlockingRules)
{
    // On a diagonal move towards a wall cell the two axis cells decide. If both are open, the x
    // speed is kept and the y speed cleared; if x is a wall and y is open, y is kept; if both are
    // walls, the walker stops. If the axis left open leads onto a step, the step blocks instead
    // and both speeds go to 0.
    const BlockCase cases[] = {
        {"still, a wall kept ahead", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, 0, 0x00, 0x80, 0, 0, 0x88, 0, 0, 0},
        {"still, only the layer ahead differs", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, 0, 0x00, 0x20, 0, 0, 0x00, 0, 0, 0},
        {"into a wall", {{0, 0, 0}, {0, 0, 0x80}, {0, 0, 0}}, right, 0, 0x00, 0, 0, 0, 0x88, 0, 0, 0},
        {"along a wall in x", {{0, 0, 0x80}, {0, 0, 0}, {0, 0, 0}}, right, down, 0x10, 0, 0, 0, 0x10, 0, right, 0},
        {"along a wall in y", {{0, 0, 0x80}, {0, 0, 0x80}, {0, 0, 0}}, right, down, 0x10, 0, 0, 0, 0x10, 0, 0, down},
        {"into a corner", {{0, 0x85, 0x80}, {0, 0, 0x80}, {0, 0, 0}}, right, down, 0x10, 0, 0, 0, 0x8D, 0, 0, 0},
        {"along a wall onto a step", {{0, 0x02, 0x80}, {0, 0, 0x80}, {0, 0, 0}}, right, down, 0x10, 0, 0, 0, 0xB1, 2, 0, 0},
        {"along a wall in x onto a step", {{0, 0, 0x80}, {0, 0, 0x02}, {0, 0, 0}}, right, down, 0x10, 0, 0, 0, 0xB3, 2, 0, 0},
        {"along a wall in x onto a step down", {{0x03, 0x03, 0x03}, {0x01, 0x03, 0x03}, {0x80, 0x03, 0x03}}, left, up, 0x10,
         0, 24, 24, 0xB2, 1, 0, 0},
        {"a step up in +x", {{0, 0, 0}, {0, 0, 0x01}, {0, 0, 0}}, right, 0, 0x00, 0, 0, 0, 0x93, 1, 0, 0},
        {"a step up in -x", {{0, 0, 0}, {0x01, 0, 0}, {0, 0, 0}}, left, 0, 0x00, 0, 0, 0, 0x92, 1, 0, 0},
        {"a step up in +y", {{0, 0x01, 0}, {0, 0, 0}, {0, 0, 0}}, 0, down, 0x00, 0, 0, 0, 0x91, 1, 0, 0},
        {"a step up in -y", {{0, 0, 0}, {0, 0, 0}, {0, 0x01, 0}}, 0, up, 0x00, 0, 0, 0, 0x90, 1, 0, 0},
        {"a step only diagonally ahead", {{0, 0, 0x03}, {0, 0, 0}, {0, 0, 0}}, right, down, 0x00, 0, 0, 0, 0x91, 3, 0, 0},
        {"the second frame of a step", {{0, 0, 0}, {0, 0, 0x01}, {0, 0, 0}}, right, 0, 0x10, 0, 0, 0, 0xB3, 1, 0, 0},
        {"airborne into the step's side", {{0, 0, 0}, {0, 0, 0x03}, {0, 0, 0}}, right, 0, 0x10, 0, 24, 0, 0xC3, 3, 0, 0},
        {"airborne over the step", {{0, 0, 0}, {0, 0, 0x03}, {0, 0, 0}}, right, 0, 0x10, 0, 25, 0, 0xC3, 3, right, 0},
        {"the same cell ahead clears bit 4", {{0, 0, 0}, {0x11, 0x11, 0x11}, {0, 0, 0}}, right, 0, 0x10, 0, 0, 0, 0x00, 0, right, 0},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill_floor_map(0x00);
        place_floor_rows(3, 3, c.rows);
        // The target stands on the walker's own ground, so the first contact with a step gives
        // 0x9x and only a walker that already carries 0x10 gets 0xBx. A target on other ground
        // would let the move start at once.
        uint16_t target = place_object(player_slot(0), {{object::ground, c.ground}});
        uint16_t enemy = place_object(enemy_slot(0), {{object::x, 100}, {object::y, 80}, {object::x_speed, c.x_speed},
                                                      {object::y_speed, c.y_speed}, {object::floor_flags, c.floor_flags_before},
                                                      {object::cell_ahead, c.kept_ahead}, {object::z, c.z},
                                                      {object::ground, c.ground}, {object::target, target}});
        // The second argument has no part in the move and must come back unchanged.
        EXPECT_EQ(move_on_floor_map(enemy, 0x1234), 0x1234);
        EXPECT_EQ(field_byte(enemy, object::floor_flags), c.floor_flags);
        EXPECT_EQ(field_byte(enemy, object::height_ahead), c.height_ahead);
        EXPECT_EQ(field_word(enemy, object::x_speed), c.x_speed_after);
        EXPECT_EQ(field_word(enemy, object::y_speed), c.y_speed_after);
    }
}

// The blocking rules on their own, with the cells under and ahead given in
// the floor step's bytes over an even floor: a cell ahead of another
// height blocks unless both speeds are 0, and its direction goes by the
// sign of the y speed alone. (A walker's frame gives them a cell ahead of
// another height than both probes only on a diagonal move.)
TEST_F(FloorMap, ACellAheadOfAnotherHeightBlocksUnlessBothSpeedsAre0)
{
    struct Case {
        const char* name;
        uint32_t x_speed, y_speed;
        uint8_t ahead;
        uint8_t floor_flags, height_ahead;
    };
    const Case cases[] = {
        {"standing", 0, 0, 0x02, 0x00, 0},
        {"moving in +y", 0, down, 0x02, 0x91, 2},
        {"moving in -y", 0, up, 0x02, 0x90, 2},
        {"moving in +x", right, 0, 0x02, 0x91, 2},
        {"moving in -x", left, 0, 0x02, 0x91, 2},
        {"moving in +y, only the layer differs", 0, down, 0x20, 0x00, 0},
    };
    // Only the height bits are compared: 0x02 against 0x00 blocks, while 0x20 differs in its layer
    // bits alone and does not. A y speed of 0 counts as not negative, so a move in -x also gives
    // direction 1 and the flags 0x91.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t target = place_object(player_slot(0), {});
        uint16_t enemy = place_object(enemy_slot(0), {{object::x, 100}, {object::y, 80}, {object::x_speed, c.x_speed},
                                                      {object::y_speed, c.y_speed}, {object::target, target}});
        ram_byte(ram::floor_move_cell_under) = 0x00;
        ram_byte(ram::floor_move_cell_ahead) = c.ahead;
        blocked_by_floor_map(enemy);
        // A block sets at least 0x80 and clears both speeds, so the expected speeds follow from
        // the expected flags.
        bool blocked = c.floor_flags != 0;
        EXPECT_EQ(field_byte(enemy, object::floor_flags), c.floor_flags);
        EXPECT_EQ(field_byte(enemy, object::height_ahead), c.height_ahead);
        EXPECT_EQ(field_word(enemy, object::x_speed), blocked ? 0 : c.x_speed);
        EXPECT_EQ(field_word(enemy, object::y_speed), blocked ? 0 : c.y_speed);
    }
}

TEST_F(FloorMap, TheCellUnderGivesGroundLayerAndAirborne)
{
    // 0x3B packs height 11 in its low four bits and layer bits 0x30 above them.
    place_floor_rows(4, 4, {{0x3B}});
    uint16_t enemy = place_object(enemy_slot(0), {{object::x, 100}, {object::y, 80}, {object::facing, 0x4F},
                                                  {object::ground, 0x0102}, {object::z, 0x0058}});
    move_on_floor_map(enemy, 0);
    EXPECT_EQ(field_byte(enemy, object::cell_under), 0x3B);
    // 11 * 8 = 0x58 replaces only the low byte of ground; the high byte 0x01 is kept.
    EXPECT_EQ(field_word(enemy, object::ground), 0x0158);
    // The layer bits 0x30 go into facing beside the bits already there: 0x4F becomes 0x7F.
    EXPECT_EQ(field_byte(enemy, object::facing), 0x7F);
    EXPECT_EQ(field_byte(enemy, object::floor_flags) & 0x40, 0x40);   // z 0x58 was not ground 0x0102
    // The airborne state is also marked in the object's flags, as the 0x08 bit that landing takes
    // away again.
    EXPECT_EQ(field_byte(enemy, object::flags), 0x08);
}

TEST_F(FloorMap, AStepBlockBecomesAFloorMove)
{
    place_floor_rows(4, 5, {{0x01}});
    uint16_t target = place_object(player_slot(0), {});
    uint16_t enemy = place_object(enemy_slot(0), {{object::x, 100}, {object::y, 80}, {object::x_speed, right},
                                                  {object::target, target}, {object::state, 2}});
    // The target stands on the same ground: the first frame waits.
    move_on_floor_map(enemy, 0);
    // The flags are 0x93 at this point, without the 0x20 that a floor move needs, so the state
    // stays 2.
    start_floor_move(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
    // The block has zeroed the speed. Without a new one the second frame would not walk into the
    // step again.
    set_object_fields(enemy, {{object::x_speed, right}});
    move_on_floor_map(enemy, 0);
    start_floor_move(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 5);
    // The action is the direction taken from the flags, 3 for +x; the jump down further on is the
    // same direction plus 4.
    EXPECT_EQ(field_byte(enemy, object::action), 3);   // climb up in +x
    EXPECT_EQ(field_byte(enemy, object::step), 0);

    // On another ground than the target's, at once; a step down jumps.
    fill_floor_map(0x02);
    place_floor_rows(4, 5, {{0x00}});
    // Clearing floor_flags removes the 0x10 of the earlier contact, so an immediate start can only
    // come from the target's ground, 0 against the walker's 16.
    set_object_fields(enemy, {{object::x_speed, right}, {object::floor_flags, 0}, {object::state, 2},
                              {object::ground, 16}, {object::z, 16}});
    move_on_floor_map(enemy, 0);
    start_floor_move(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 5);
    EXPECT_EQ(field_byte(enemy, object::action), 7);   // jump down in +x
}

TEST_F(FloorMap, NoFloorMoveWhenAirborneUnblockedOrAtAWall)
{
    // Each value lacks one condition for a start: 0xE3 is airborne, 0x23 is not blocked, 0xAB is
    // at a wall and 0x83 has no 0x20.
    for (uint8_t flags : {0xE3, 0x23, 0xAB, 0x83}) {
        uint16_t enemy = place_object(enemy_slot(0), {{object::floor_flags, flags}, {object::state, 2}});
        start_floor_move(enemy);
        EXPECT_EQ(field_byte(enemy, object::state), 2) << int(flags);
    }
}

TEST_F(FloorMap, ClimbSpeedsByHeightDifference)
{
    place_fixed(0xF124, {0x10, 0x20, 0x30, 0x40});   // climb_speeds
    place_fixed(0xF123, {0x05});                      // the byte before it
    game_bench_load_tables();
    uint16_t enemy = place_object(enemy_slot(0), {{object::ground, 0x0008}});
    // The high byte of the argument is the height to reach. Ground 8 is height 1, so the
    // difference 3 - 1 = 2 picks the table byte 0x30, which is stored times 16 as 0x0300.
    set_climb_speed(enemy, 0x0300);
    EXPECT_EQ(field_word(enemy, object::z_speed), 0x0300);
    // Height 0 is one below the object's own, so the index is -1 and reads the 0x05 in front of
    // the table; the low byte 0xFF plays no part.
    set_climb_speed(enemy, 0x00FF);
    EXPECT_EQ(field_word(enemy, object::z_speed), 0x0050);
}

TEST_F(FloorMap, GravityAndLanding)
{
    struct Case {
        uint32_t z, ground, z_speed;
        uint8_t landed;
        uint32_t z_after, z_speed_after;
    };
    // Each call takes 0x60 from the z speed, so 0 becomes 0xFFA0 and 0x0100 becomes 0x00A0. A high
    // byte below 0xF8 is raised to 0xF8: 0xF0A0 gives 0xF040, stored as 0xF840. The position
    // changes only on landing, when z is set to the ground.
    const Case cases[] = {
        {0x0027, 0x0020, 0x0000, 1, 0x0020, 0},         // ground + 7 lands
        {0x0028, 0x0020, 0x0000, 0, 0x0028, 0xFFA0},    // ground + 8 does not
        {0x0028, 0x0020, 0x0100, 0, 0x0028, 0x00A0},    // rising: no landing test
        {0x0200, 0x0020, 0xF0A0, 0, 0x0200, 0xF840},    // slowed to 0xF8xx (low byte kept)
        {0x0000, 0xFFFC, 0x0000, 1, 0xFFFC, 0},         // ground + 7 wraps: z 0 is at most 3
    };
    for (const Case& c : cases) {
        uint16_t enemy = place_object(enemy_slot(0), {{object::z, c.z}, {object::z_fraction, 0x44}, {object::ground, c.ground},
                                                      {object::z_speed, c.z_speed}, {object::flags, 0xC8},
                                                      {object::animation_flags, 0x01}});
        RoutineResult result = apply_gravity(enemy);
        SCOPED_TRACE(c.z);
        EXPECT_EQ(result.flag, c.landed);
        EXPECT_EQ(field_word(enemy, object::z), c.z_after);
        EXPECT_EQ(field_byte(enemy, object::z_fraction), 0x44);
        EXPECT_EQ(field_word(enemy, object::z_speed), c.z_speed_after);
        EXPECT_EQ(field_byte(enemy, object::flags), c.landed ? 0xC0 : 0xC8);
        // Landing also sets bit 7 of animation_flags and leaves the other bits as they were.
        EXPECT_EQ(field_byte(enemy, object::animation_flags), c.landed ? 0x81 : 0x01);
    }

    uint16_t enemy = place_object(enemy_slot(0), {{object::z, 0x0300}, {object::z_speed, 0xF000}});
    // The speed is passed in and stored with the same limit, so 0xF000 comes out as 0xF800 even
    // though no landing takes place.
    EXPECT_EQ(land_on_floor(enemy, 0xF000).flag, 0);
    EXPECT_EQ(field_word(enemy, object::z_speed), 0xF800);
    // z 3 is within the 7 units above ground 0, so only the upward speed prevents a landing; the
    // same height with 0xFF00 lands.
    set_object_fields(enemy, {{object::z, 0x0003}, {object::z_speed, 0x0200}});
    EXPECT_EQ(land_if_falling(enemy).flag, 0);
    EXPECT_EQ(field_word(enemy, object::z), 3);
    set_object_fields(enemy, {{object::z_speed, 0xFF00}});
    EXPECT_EQ(land_if_falling(enemy).flag, 1);
    EXPECT_EQ(field_word(enemy, object::z), 0);
}

TEST_F(FloorMap, ScreenEdges)
{
    struct Case {
        uint32_t x;
        uint8_t inside;
        bool stopped;
        bool released;
    };
    // The limits are 80 to 367 for inside, below 16 or from 432 up for stopping, and from 448 up
    // for release. 0xFFF0 compares as a large unsigned number, so an object just left of 0 is
    // released as well.
    const Case cases[] = {
        {15, 0, true, false},  {16, 0, false, false},  {79, 0, false, false}, {80, 1, false, false},
        {367, 1, false, false}, {368, 0, false, false}, {431, 0, false, false}, {432, 0, true, false},
        {447, 0, true, false}, {448, 0, true, true},    {0xFFF0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        uint16_t thing = place_object(list_1_slot(9), {{object::flags, 0x80}, {object::x, c.x}, {object::x_speed, 0x0200}});
        EXPECT_EQ(within_wide_screen(thing), c.inside);
        stop_at_screen_edge(thing);
        EXPECT_EQ(field_word(thing, object::x_speed), c.stopped ? 0 : 0x0200);
        EXPECT_EQ(release_offscreen(thing, 0x5A5A), 0x5A5A);
        EXPECT_EQ(field_byte(thing, object::flags), c.released ? 0 : 0x80);
    }

    // A free record is left alone.
    uint16_t free_one = place_object(list_1_slot(0), {{object::x, 0xFFF0}, {object::x_speed, 0x0200}});
    // The whole RAM is compared, so the three calls may not even touch scratch bytes for a record
    // whose flags are 0.
    std::vector<uint8_t> before = take_ram();
    stop_at_screen_edge(free_one);
    release_offscreen(free_one, 0);
    EXPECT_EQ(within_wide_screen(free_one), 0);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
}

TEST_F(FloorMap, AnEnemyReleasedOffscreenGivesBackItsTarget)
{
    // With vitality left it leaves without the beaten mark; without, it is
    // marked beaten. Either way its target has one attacker less and the
    // attack place is free again.
    uint16_t player = place_object(player_slot(0), {{object::flags, 0xC0}, {object::height_ahead, 2},
                                                    {object::cell_under, 0xC0}});
    // x 500 is past the release limit of 448. On a player's record height_ahead counts his
    // attackers and cell_under holds a bit for each attack place taken.
    uint16_t enemy = place_object(enemy_slot(7), {{object::flags, 0xC0}, {object::x, 500}, {object::vitality, 3},
                                                  {object::target, player}, {object::variant, 1},
                                                  {object::second_place, 0x80}});
    release_offscreen(enemy, 0);
    EXPECT_EQ(field_byte(enemy, object::flags), 0);
    EXPECT_EQ(field_byte(enemy, object::points), 0);
    EXPECT_EQ(field_byte(player, object::height_ahead), 1);
    // The first release takes 0x40 out of 0xC0 and sets the enemy's variant to 0; the second one
    // then takes the remaining 0x80.
    EXPECT_EQ(field_byte(player, object::cell_under), 0x80);
    EXPECT_EQ(field_byte(enemy, object::variant), 0);

    // Position and target survive a release, so only the flags and the vitality need setting for
    // the second one.
    set_object_fields(enemy, {{object::flags, 0xC0}, {object::vitality, 0}});
    release_offscreen(enemy, 0);
    EXPECT_EQ(field_byte(enemy, object::points), 0x80);
    EXPECT_EQ(field_byte(player, object::height_ahead), 0);
    EXPECT_EQ(field_byte(player, object::cell_under), 0x00);
}

}  // namespace
