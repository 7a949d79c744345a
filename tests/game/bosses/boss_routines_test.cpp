// The routines the bank-0x1E bosses share: hits, floor and walls, the edges
// and knock-back, the heading turn and the player searches, on a stand-in
// floor map and the enemy fixture's direction tables.
#include <gtest/gtest.h>

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_routines.h"
#include "tests/game/bosses/boss_fixture.h"

namespace {

using boss_fixture::queued_sounds;

using boss_fixture::boss_record;
constexpr uint16_t limits = 0xF300;   // the byte for n players at 0xF300 + n

// Handed to the reset as its `place_more`, so these bytes are in ROM before the tables load.
void place_limits()
{
    // Entry 0 stands for no players. With 2 players the byte read is the one at 0xF302, so the
    // limit is 20.
    place_fixed(limits, {0, 10, 20, 30, 40});
}

// Each test starts from a reset bench, because the routines pass data through shared RAM and the
// global `pointer_register`, not through the boss's record alone.
struct BossRoutines : testing::Test {
    void SetUp() override { boss_fixture::reset_boss_bench(place_limits); }
};

// ---- Hits ------------------------------------------------------------------

TEST_F(BossRoutines, AHitOfKind16OrLessOrNegativeChangesNothing)
{
    // 16 is the highest value that is no hit; the next test takes 17 as the lowest that is one.
    // 0x80 is larger than 16 unsigned, so its refusal shows that the byte is compared as signed.
    for (uint8_t received : {uint8_t{16}, uint8_t{0}, uint8_t{0x80}}) {
        // Flag 0x20 marks the boss as struck, and vitality 1 lies under the smallest limit for a
        // player, 10. A hit let through by mistake would therefore beat the boss and show in the
        // RAM comparison.
        place_object(enemy_slot(0), {{object::flags, 0xE0}, {object::hit_received, received}, {object::damage, 9},
                                     {object::hit_kind, 3}, {object::vitality, 1}, {object::attacker, 0x4A40}});
        std::vector<uint8_t> before = take_ram();
        // The third argument comes back in `second` when there is no hit, so a caller finds there
        // either its own value or the attacker's record.
        RoutineResult result = hit_by_player_check(boss_record, limits, 0x1234);
        EXPECT_TRUE(ram_changes(before, take_ram()).empty()) << int(received);
        // The flag reads the other way round from what one may expect: 1 means no hit, 0 a hit
        // taken.
        EXPECT_EQ(result.flag, 1);
        EXPECT_EQ(result.value, 0);
        EXPECT_EQ(result.second, 0x1234);
    }
    // Here 20 would count as a hit, but flag 0x20 is clear in 0xC0, and that alone is enough to
    // refuse it.
    place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::hit_received, 20}});
    EXPECT_EQ(hit_by_player_check(boss_record, limits, 0).flag, 1);   // not struck this frame
}

// A hit taken returns flag 0, the attacker's record in `second`, and in `value` whether the boss
// is beaten. Vitality is compared with the limit for the number of players, and equality beats:
// with limit 20, vitality 20 ends the fight and 21 goes on.
TEST_F(BossRoutines, APlayersHitIsCreditedAndBeatsAtTheLimitItself)
{
    ram_byte(ram::players) = 2;   // limit 20
    const uint16_t player = player_object(1);
    struct Case {
        uint8_t vitality;
        uint8_t beaten;
    };
    for (Case c : {Case{20, 1}, Case{21, 0}, Case{0, 1}}) {
        // The reset empties the sound queue, so the single sound expected below belongs to this
        // case alone.
        boss_fixture::reset_boss_bench(place_limits);
        ram_byte(ram::players) = 2;
        // The high four bits of the attacker's shadow byte are the credit it gives: 0x5A leaves
        // 0x50 in the boss's points.
        place_object(player_slot(1), {{object::flags, 0x80}, {object::shadow, 0x5A}});
        place_object(enemy_slot(0), {{object::flags, 0xE4}, {object::hit_received, 17}, {object::damage, 9},
                                     {object::hit_kind, 3}, {object::vitality, c.vitality},
                                     {object::points, 0x03}, {object::attacker, player}});
        RoutineResult result = hit_by_player_check(boss_record, limits, 0);
        EXPECT_EQ(result.flag, 0);
        EXPECT_EQ(result.value, c.beaten) << int(c.vitality);
        EXPECT_EQ(result.second, player);
        // From 0xE4 the struck bit 0x20 goes, and with it 0x40 and 0x04. Without the struck bit, a
        // second check of the same hit would be refused.
        EXPECT_EQ(field_byte(boss_record, object::flags), 0x80);
        EXPECT_EQ(field_byte(boss_record, object::damage), 0);
        EXPECT_EQ(field_byte(boss_record, object::hit_kind), 0);
        // The player is told of its hit too: its behaviour takes the value of the hit received,
        // 17, and its held object becomes the boss's record, whether or not the boss is beaten.
        EXPECT_EQ(field_byte(player, object::behaviour), 17);
        EXPECT_EQ(field_word(player, player_field::held_object), boss_record);
        // A beaten boss is left with vitality 0. One that survives keeps its 21, so this routine
        // subtracts nothing for the hit.
        EXPECT_EQ(field_byte(boss_record, object::vitality), c.beaten ? 0 : c.vitality);
        // The credit replaces the whole byte, so the old 0x03 is lost, but only on a beating;
        // otherwise the points stay as they were.
        EXPECT_EQ(field_byte(boss_record, object::points), c.beaten ? 0x50 : 0x03);
        EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x6600});
    }
}

// An attacker outside the player records still beats the boss and gives the credit bits of its own
// shadow byte, here 0x30 from 0x3C. The writes to behaviour and held object must not happen for
// it.
TEST_F(BossRoutines, AHitByAnObjectOfList1CreditsNoPlayerButItsOwnBits)
{
    ram_byte(ram::players) = 1;   // limit 10
    const uint16_t thrown = object_slots::object_list_1;
    place_object(list_1_slot(0), {{object::flags, 0x80}, {object::shadow, 0x3C}});
    // All four players are present, so a write to one of them would not be held back for want of a
    // player.
    for (uint16_t n = 0; n < 4; ++n) place_object(player_slot(n), {{object::flags, 0x80}});
    place_object(enemy_slot(0), {{object::flags, 0xE0}, {object::hit_received, 30}, {object::vitality, 4},
                                 {object::attacker, thrown}});
    // Taken after the last record is placed, so the differences come from the routine alone.
    std::vector<uint8_t> before = take_ram();
    RoutineResult result = hit_by_player_check(boss_record, limits, 0);
    EXPECT_EQ(result.value, 1);
    EXPECT_EQ(result.second, thrown);
    EXPECT_EQ(field_byte(boss_record, object::points), 0x30);
    // The four player records of 0xC0 bytes fill 0x4A40 up to 0x4D40, as 4 * 0xC0 is 0x300. No
    // changed byte may lie in them.
    for (const RamChange& change : ram_changes(before, take_ram()))
        EXPECT_FALSE(change.address >= 0x4A40 && change.address < 0x4D40) << std::hex << change.address;
}

TEST_F(BossRoutines, TheAttackHoldsOnlyOnMarkedFrames)
{
    place_object(enemy_slot(0), {{object::flags, 0xC4}, {object::animation_flags, 0x03}});
    // The word carries two bytes: the high one, 0x0C, becomes the damage and the low one, 0x13,
    // the kind of hit. A marked frame also clears flag 0x04.
    EXPECT_EQ(set_attack_on_mark(boss_record, 0x0C13), 1);
    EXPECT_EQ(field_byte(boss_record, object::damage), 0x0C);
    EXPECT_EQ(field_byte(boss_record, object::hit_kind), 0x13);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0xC0);
    // Damage and kind still hold the values of the marked frame, so the zeros below show that an
    // unmarked frame takes the attack away again. It leaves flag 0x04 alone.
    field_byte(boss_record, object::animation_flags) = 0;
    field_byte(boss_record, object::flags) = 0xC4;
    EXPECT_EQ(set_attack_on_mark(boss_record, 0x0C13), 0);
    EXPECT_EQ(field_byte(boss_record, object::damage), 0);
    EXPECT_EQ(field_byte(boss_record, object::hit_kind), 0);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0xC4);
}

TEST_F(BossRoutines, TheHitBoxRecordGivesItsHeightToTheZOffset)
{
    // Four bytes make up the record. The third, 13, is the height that is written a second time as
    // the z offset.
    place_fixed(0xF310, {11, 12, 13, 0xF4});
    place_object(enemy_slot(0), {{object::box_y, 7}});
    load_hit_box(boss_record, 0xF310);
    // The first four bytes are the record as placed, the 7 is the old `box_y`, which the load must
    // leave alone, and the last 13 is the height copied.
    EXPECT_EQ(ram_bytes(boss_record + object::box_width, 6), (std::vector<uint8_t>{11, 12, 13, 0xF4, 7, 13}));
    // The pointer is left on the third byte, the height, and not past the record's end.
    EXPECT_EQ(pointer_register, 0xF312);
}

// ---- Floor, walls and edges ------------------------------------------------

// The boss at x 100, y 100 (cell row 1, column 4 with the camera at 0),
// moving 8 pixels in x and 8 in y: the cell ahead in both is (0, 5), in x
// only (1, 5), in y only (0, 4).
void place_mover(uint16_t z, uint16_t ground)
{
    // The high byte of a speed is whole pixels, so 0x0800 is 8. Flag 0x08 in 0x88 is the airborne
    // flag, and the z speed starts at 0.
    place_object(enemy_slot(0), {{object::flags, 0x88}, {object::x, 100}, {object::y, 100}, {object::x_speed, 0x0800},
                                 {object::y_speed, 0x0800}, {object::z, z}, {object::ground, ground}});
}

// In a cell's byte, 0x80 is a wall, bits 0x30 are the layer and the low four bits the height in
// steps of 8: 0x12 is layer 1 at height 16, 0x35 layer 3 at height 40.
TEST_F(BossRoutines, WallsStopTheAxisTheyBlockAndTheLayerFollowsTheCellEntered)
{
    struct Case {
        const char* what;
        uint8_t both, x_only, y_only;
        uint16_t x_speed, y_speed, ground, z_speed;
        uint8_t layer;
    };
    // When the diagonal cell is a wall, x is tried before y: in the third case both single cells
    // are free, yet x keeps its speed and y stops. In the last case the boss stops and keeps
    // ground 8, but still takes layer 3 from the step it could not enter.
    const Case cases[] = {
        // Enters the cell ahead in y (layer 1, height 16): still above it.
        {"wall ahead in x only", 0x80, 0x80, 0x12, 0, 0x0800, 16, 0xFFA0, 0x10},
        // Stops and falls toward its own ground.
        {"wall in both", 0x80, 0x80, 0x80, 0, 0, 8, 0xFFA0, 0x00},
        // The diagonal is a wall, x is free: enters it (layer 2, height 8).
        {"wall ahead only diagonally", 0x80, 0x21, 0x00, 0x0800, 0, 8, 0xFFA0, 0x20},
        // A step of 40 ahead, higher than z 20: stops.
        {"a higher step", 0x35, 0x00, 0x00, 0, 0, 8, 0xFFA0, 0x30},
    };
    for (const Case& c : cases) {
        fill_floor_map(0);
        // The rows start at row 0, column 4, so the second row's 0x00 is the cell the boss stands
        // in.
        place_floor_rows(0, 4, {{c.y_only, c.both}, {0x00, c.x_only}});
        place_mover(20, 8);
        // 0 means still in the air. Its z of 20 is above the ground in each case, so the z speed
        // goes from 0 to 0xFFA0, which is 0x60 downward.
        EXPECT_EQ(wall_and_floor_tests(boss_record), 0) << c.what;
        EXPECT_EQ(field_word(boss_record, object::x_speed), c.x_speed) << c.what;
        EXPECT_EQ(field_word(boss_record, object::y_speed), c.y_speed) << c.what;
        EXPECT_EQ(field_word(boss_record, object::ground), c.ground) << c.what;
        EXPECT_EQ(field_word(boss_record, object::z_speed), c.z_speed) << c.what;
        EXPECT_EQ(field_byte(boss_record, object::facing) & 0x30, c.layer) << c.what;
        EXPECT_EQ(field_word(boss_record, object::z), 20) << c.what;
    }
}

TEST_F(BossRoutines, LandingOnTheCellAheadStopsTheFallAndTheAirborneFlag)
{
    // Only the diagonal cell (0, 5) is raised, to height 16. Nothing blocks either axis, so this
    // is the cell the boss enters.
    place_floor_rows(0, 4, {{0x00, 0x02}});
    place_mover(16, 0);
    // Falling at 1 pixel a frame from z 16, it meets the new ground of 16 in this very call.
    set_object_fields(boss_record, {{object::z_speed, 0xFF00}});
    EXPECT_EQ(wall_and_floor_tests(boss_record), 1);
    EXPECT_EQ(field_word(boss_record, object::z), 16);
    EXPECT_EQ(field_word(boss_record, object::ground), 16);
    EXPECT_EQ(field_word(boss_record, object::z_speed), 0);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0x80);

    field_byte(boss_record, object::flags) = 0x88;   // at rest already: the flag stays
    // The result 1 means on the floor, not just landed. The flag is cleared by a landing alone,
    // and with z speed 0 there is none.
    EXPECT_EQ(fall_to_floor(boss_record, 16), 1);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0x88);
}

TEST_F(BossRoutines, TheEdgesStopAt112MovingLeftAndPast320Standing)
{
    // Ground 40 under a flat map of height 0: a stop falls to 40, the wall
    // and floor step takes the cell's 0.
    struct Case {
        uint16_t x;
        uint16_t speed;
        bool stops;
    };
    // One pixel to the left is allowed from 113 but not from 112. To the right, 320 stops a moving
    // boss and lets a standing one be. At 100 the boss is beyond the left edge, but it moves
    // inward and may go on.
    for (Case c : {Case{112, 0xFF00, true}, Case{113, 0xFF00, false}, Case{320, 0, false}, Case{321, 0, true},
                   Case{320, 0x0100, true}, Case{100, 0x0100, false}}) {
        place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, c.x}, {object::y, 100},
                                     {object::x_speed, c.speed}, {object::ground, 40}});
        EXPECT_EQ(move_x_and_test_edges(boss_record), 1);
        EXPECT_EQ(field_word(boss_record, object::x_speed), c.stops ? 0 : c.speed) << c.x;
        // The z tells which way the call went, as both ways return 1: a stop lifts the boss from 0
        // to its own ground of 40, a free move takes the map's 0.
        EXPECT_EQ(field_word(boss_record, object::z), c.stops ? 40 : 0) << c.x;
    }
}

TEST_F(BossRoutines, AKnockBackFliesAwayFromTheSidesElseTheWayTheAttackerFaces)
{
    const uint16_t attacker = player_object(0);
    struct Case {
        uint16_t x;
        uint8_t attacker_facing;
        uint8_t cell;
        uint16_t speed;
    };
    // Below 120 the boss flies right and above 312 left, whatever the attacker's facing; from 120
    // to 312 it follows the facing, where bit 0x40 is left. On a map filled with 1 the right-hand
    // bound is 224. 0xFE80 is 0x0180 negated.
    const Case cases[] = {
        {119, 0x40, 0, 0x0180}, {120, 0x40, 0, 0xFE80}, {120, 0x00, 0, 0x0180}, {312, 0x00, 0, 0x0180},
        {312, 0x40, 0, 0xFE80}, {313, 0x00, 0, 0xFE80}, {225, 0x00, 1, 0xFE80}, {224, 0x00, 1, 0x0180},
    };
    for (const Case& c : cases) {
        fill_floor_map(c.cell);
        place_object(player_slot(0), {{object::flags, 0x80}, {object::facing, c.attacker_facing}});
        place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, c.x}, {object::y, 100},
                                     {object::attacker, attacker}});
        // The sideways speed goes in through the global register, without a sign, so it must be
        // set before each call. The upward speed is the argument.
        pointer_register = 0x0180;
        bounce_between_sides(boss_record, 0x0400);
        EXPECT_EQ(field_word(boss_record, object::x_speed), c.speed) << c.x << " " << int(c.attacker_facing);
        EXPECT_EQ(field_word(boss_record, object::z_speed), 0x0400);
        EXPECT_EQ(field_byte(boss_record, object::flags), 0x88);
    }
}

// ---- Directions ------------------------------------------------------------

TEST_F(BossRoutines, TheHeadingTurnsByTheOffsetTowardThePointBesideTheOther)
{
    // The point 16 right of an object at x 300 on the boss's line: direction 0.
    const uint16_t other = player_object(0);
    place_object(player_slot(0), {{object::x, 300}, {object::y, 100}});
    place_object(enemy_slot(0), {{object::x, 200}, {object::y, 100}});
    struct Case {
        uint8_t heading;
        uint8_t after;
    };
    // The heading goes 0x10 the shorter way round: 0x90 climbs toward 0x100, which is 0, while
    // 0x70 goes down. A heading already right does not rest but steps off, 0x00 to 0x10, and so
    // swings about its aim.
    for (Case c : {Case{0x00, 0x10}, Case{0x10, 0x00}, Case{0xF0, 0x00}, Case{0x90, 0xA0}, Case{0x70, 0x60}}) {
        ram_byte(ram::boss_heading) = c.heading;
        turn_heading_toward(boss_record, other, 0x10);
        EXPECT_EQ(ram_byte(ram::boss_heading), c.after) << int(c.heading);
    }
    // The low byte is the signed offset, 24 ahead: 0x18 facing right, 0xE8 facing left. The high
    // byte is the facing itself, so the word as a whole is no signed offset.
    EXPECT_EQ(offset_ahead_of_facing(boss_record), 0x0018);
    field_byte(boss_record, object::facing) = 0x50;
    EXPECT_EQ(offset_ahead_of_facing(boss_record), 0x50E8);
}

// ---- Player searches -------------------------------------------------------

TEST_F(BossRoutines, PickLivePlayerTriesTheThreeSlotsAfterTheRandomOne)
{
    struct Case {
        uint8_t random_byte;
        std::vector<uint16_t> present;
        uint16_t chosen;
    };
    // r is the low two bits of the random byte, so 0xFE gives 2. The search goes up from r + 1 and
    // wraps after slot 3.
    const Case cases[] = {
        {0xFE, {2}, 2},        // r = 2: slots 3, 0, 1 absent, slot 2 untested
        {0x03, {0, 1}, 0},     // r = 3: slot 0 first
        {0x01, {}, 1},         // nobody: slot r itself
        {0x00, {0, 3}, 3},     // r = 0 present but tried last
    };
    for (const Case& c : cases) {
        for (uint16_t n = 0; n < 4; ++n) place_object(player_slot(n), {});
        for (uint16_t n : c.present) place_object(player_slot(n), {{object::flags, 0x80}});
        ram_byte(ram::random_word) = c.random_byte;
        RoutineResult result = pick_live_player();
        EXPECT_EQ(result.value, player_object(c.chosen)) << int(c.random_byte);
        // `second` is the record of slot r whatever was chosen: for r = 2 it is 0x4A40 + 0x180 =
        // 0x4BC0.
        EXPECT_EQ(result.second, 0x4A40 + 0xC0 * (c.random_byte & 3));
    }
}

TEST_F(BossRoutines, RangeSearchesSkipPlayersNotPlaying)
{
    // The players stand at x 100, 110, 120 and 130. The two nearest are the ones not playing, so a
    // search that ignored the playing byte would stop at slot 0.
    for (uint16_t n = 0; n < 4; ++n)
        place_object(player_slot(n), {{object::flags, 0x80}, {object::x, static_cast<uint16_t>(100 + 10 * n)}, {object::y, 100}});
    place_object(enemy_slot(0), {{object::x, 100}, {object::y, 105}});
    set_ram_word(ram::player_range_x, 21);
    // The boss is 5 away in y, just inside a range of 6, so x alone decides below.
    set_ram_word(ram::player_range_y, 6);
    ram_byte(ram::playing) = 0x0C;   // players 3 and 4: 20 and 30 away
    RoutineResult found = find_player_in_range(boss_record);
    EXPECT_EQ(found.flag, 1);
    EXPECT_EQ(found.value, player_object(2));
    set_ram_word(ram::player_range_x, 20);   // strict: 20 is out
    found = find_player_in_range(boss_record);
    EXPECT_EQ(found.flag, 0);
    // A failed search still leaves a player's record in `value`, so the flag must be read first.
    EXPECT_EQ(found.value, player_object(3));

    field_byte(player_object(0), object::state) = 0x80;   // not playing: ignored
    EXPECT_EQ(any_player_in_special_state(), 0);
    // Bit n of the playing byte belongs to slot n, and 0x0C is still set, so slot 3 counts here
    // where slot 0 did not.
    field_byte(player_object(3), object::state) = 0x81;
    EXPECT_EQ(any_player_in_special_state(), 1);

    // The players placed above are present with z 0, so none is in the air.
    EXPECT_EQ(find_airborne_player().flag, 0);
    place_object(player_slot(3), {{object::z, 12}});   // not present
    place_object(player_slot(2), {{object::flags, 0x80}, {object::z, 24}});
    RoutineResult airborne = find_airborne_player();
    EXPECT_EQ(airborne.flag, 1);
    // Unlike the other searches, this one returns the player's height in `value`, not its record.
    EXPECT_EQ(airborne.value, 24);
}

}  // namespace
