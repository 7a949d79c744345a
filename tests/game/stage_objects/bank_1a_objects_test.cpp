// The stage 6 boss's other companions: the homing object's launch, the
// length of its swerve, its landing on a wall cell or on the floor, its
// burst when struck; the follower; the bringer's release (also with its
// list full) and its turn toward the nearest player.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/bank_1a_objects.h"
#include "runtime/board/board.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace stage_object_bench;

constexpr uint8_t companions_bank = 0x1A;
constexpr uint8_t homing_kind = 0x60;
// Also the type of the follower, so the bringer's new object is the one list_1_63_entry runs.
constexpr uint8_t brought_type = 0x63;

// The bank's records go in before the tables are loaded. Player 0 stands at x 300, y 100, straight
// to the right of the objects the tests place at x 200, y 100, so the heading to it is 0 and the x
// distance 100.
struct Bank1aObjects : testing::Test {
    void SetUp() override
    {
        reset();
        place_setup(companions_bank, 0x792E, homing_kind, 0x01);
        place_setup(companions_bank, 0x7948, 0x61, 0x02);
        place_setup(companions_bank, 0x7952, 0x62, 0x03);
        place_setup(companions_bank, 0x796E, 0x63, 0x04);
        // object_1a_launches: (x speed, timer) 1-4 and 20-23.
        place_banked(companions_bank, 0x7926, {1, 20, 2, 21, 3, 22, 4, 23});
        // The trail goes nowhere (a list-1 record of type 0x6A); the bringer
        // brings type 0x63 into object list 1.
        place_banked(companions_bank, 0x793C, {0x00, 0x00, 0x00, 0x00, 0x00, 1, 0x00, 0x6A});
        // The first word is the x offset: 0x0010 puts the new object 16 pixels to the right of the
        // bringer. The 1 names the object list and the last byte the type.
        place_banked(companions_bank, 0x7966, {0x00, 0x10, 0x00, 0x00, 0x00, 1, 0x00, brought_type});
        place_banked(companions_bank, 0x7788, {9, 3, 10, 10, 10, 0, 0, 0});   // the burst's hit box
        game_bench_load_tables();
        select_rom_bank(companions_bank);
        set_object_fields(player_object(0), {{object::flags, 0x80}, {object::x, 300}, {object::y, 100}});
        // One player is counted, the one placed just above, and the homing object takes it as its
        // target.
        board_write(board_address::enemy_player_count, 1);
        // Empties the queue, so the sound checks see just what the test itself queues.
        take_queued_sounds();
    }
};

// The entry takes the state as an argument, so it is read from the record again for each frame. A
// state set in one frame is then the one that runs in the next.
void run_homing_frame(uint16_t object)
{
    child_20_entry(object, field_byte(object, object::state));
}

// The pair sets the size of the speed and the timer, the facing sets its sign. Entry 2 gives 3, so
// 0x0300 to the right or 0xFD00 to the left, and the travel angle is 0 or half a turn, 128 of 256.
TEST_F(Bank1aObjects, TheHomingObjectIsThrownWithTheChosenLaunch)
{
    for (uint8_t facing : {0x00, 0x40}) {
        uint16_t object = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x20}, {object::x, 200},
                                                       {object::y, 100}, {object::facing, facing}});
        ram_byte(ram::random_word) = 0x06;   // entry 2
        run_homing_frame(object);
        EXPECT_EQ(field_byte(object, object::state), 1);
        EXPECT_EQ(field_byte(object, object::flags), 0xD8);   // 0xC8, and the entry's zoom bit
        EXPECT_EQ(field_byte(object, object::kind), homing_kind);
        EXPECT_EQ(field_byte(object, object::timer), 22);
        EXPECT_EQ(field_word(object, object::x_speed), facing ? 0xFD00 : 0x0300);
        EXPECT_EQ(field_byte(object, homing_field::travel_angle), facing ? 128 : 0);
        EXPECT_EQ(field_byte(object, object::zoom_x), 64);
        EXPECT_EQ(field_byte(object, object::zoom_y), 64);
        EXPECT_EQ(field_byte(object, object::facing) & 0x30, 0x10);
        EXPECT_EQ(field_word(object, homing_field::target), player_object(0));
        // Taking the sounds also empties the queue, so the second facing starts without the first
        // one's launch sound.
        EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x1D00}));
    }
}

// The first field is the angle the object starts with. The other two are expected results: the
// turn added per frame, as a signed byte, and the number of calls until the swerve is over.
struct SwerveCase {
    uint8_t travel_angle;   // the target lies along +x: heading 0
    uint8_t turn;
    int frames;
};

// The difference is heading minus travel angle in one byte, so it wraps: 0 - 0xF0 = 16 and 0 -
// 0x10 = 0xF0, which is -16. Its sign gives the direction of the turn, and a small one gets a
// single frame.
TEST_F(Bank1aObjects, TheSwerveLastsOneFrameBelowADifferenceOf16AndTenFramesOtherwise)
{
    const SwerveCase cases[] = {
        {0xF8, 0x01, 1},    // 0 - 0xF8 = 8
        {0xF1, 0x01, 1},    // 15
        {0xF0, 0x02, 10},   // 16
        {0x10, 0xFE, 10},   // 0xF0: a turn of -2
    };
    for (const SwerveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "travel angle " << int(c.travel_angle));
        // A timer of 1 makes the throw end in this frame, when the turn is chosen. At height 200
        // the swerve cannot end early by reaching the ground, so its timer alone decides.
        uint16_t object = place_object(child_slot(0), {{object::flags, 0xC8}, {object::type, 0x20}, {object::state, 1},
                                                       {object::timer, 1}, {object::x, 200}, {object::y, 100},
                                                       {object::z, 200}, {homing_field::travel_angle, c.travel_angle},
                                                       {homing_field::target, player_object(0)}});
        run_homing_frame(object);
        EXPECT_EQ(field_byte(object, object::state), 2);
        EXPECT_EQ(field_byte(object, homing_field::heading), 0);
        EXPECT_EQ(field_byte(object, homing_field::turn), c.turn);
        EXPECT_EQ(field_word(object, object::z_speed), 64);   // 100 apart: lifted
        int frames = 0;
        // Stops at 20 calls if the swerve never ends, so a wrong length shows up as a failed
        // count.
        while (field_byte(object, object::state) == 2 && frames < 20) {
            run_homing_frame(object);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(field_byte(object, object::state), 3);
        // The dive's count starts at 64 and drops by one for each frame, so 63 means one dive
        // frame has already run.
        EXPECT_EQ(field_byte(object, object::timer), 63);   // the dive began in the same frame
        // The last call goes into the dive without turning, so there is one turn fewer than calls.
        // From 0xF0, nine turns of 2 give 0x102, which wraps to 0x02; a swerve of one frame leaves
        // the angle as it was.
        uint8_t swerves = static_cast<uint8_t>(c.frames - 1);
        EXPECT_EQ(field_byte(object, homing_field::travel_angle),
                  static_cast<uint8_t>(c.travel_angle + swerves * c.turn));
    }
}

// Landing sets the height and z speed to 0 and gives the dive a count of 32 in place of the
// swerve's timer. At height 8 nothing lands: the timer goes from 6 to 5 and the speed becomes
// 0xFF80, which is -128.
TEST_F(Bank1aObjects, ASwerveThatReachesTheGroundDivesFor32Frames)
{
    // Falling (z speed 0 - 128 this frame), it lands at most 7 above its
    // ground; the angle still turns and the swerve's velocity is set.
    const struct {
        uint16_t z;
        bool lands;
    } cases[] = {{0, true}, {7, true}, {8, false}, {40, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "z " << c.z);
        uint16_t object = place_object(child_slot(0), {{object::flags, 0xC8}, {object::type, 0x20}, {object::state, 2},
                                                       {object::timer, 6}, {object::x, 200}, {object::y, 100},
                                                       {object::z, c.z}, {homing_field::travel_angle, 0x10}});
        field_byte(object, homing_field::turn) = 0x02;   // a byte in the held-thing word
        run_homing_frame(object);
        EXPECT_EQ(field_byte(object, object::state), c.lands ? 3 : 2);
        // The full 32 is still there, unlike the 63 after a swerve that times out, so here the
        // dive takes its first count in the next frame.
        EXPECT_EQ(field_byte(object, object::timer), c.lands ? 32 : 5);
        // A height that does not land stays as it was: this call sets the z speed but does not
        // apply it.
        EXPECT_EQ(field_word(object, object::z), c.lands ? 0 : c.z);
        EXPECT_EQ(field_word(object, object::z_speed), c.lands ? 0 : 0xFF80);
        EXPECT_EQ(field_byte(object, homing_field::travel_angle), 0x12);
    }
}

// Bit 0x80 of the floor cell marks a wall. There the dive stops, takes the burst's kind and
// animation and queues its sound; on another cell it goes on and its timer drops by one.
TEST_F(Bank1aObjects, TheDiveBurstsAtOnceOnAWallCellAndCountsOnOtherCells)
{
    for (uint8_t cell : {0x80, 0x00}) {
        SCOPED_TRACE(testing::Message() << "cell " << int(cell));
        fill_floor_map(cell);
        uint16_t object = place_object(child_slot(0), {{object::flags, 0xC8}, {object::type, 0x20}, {object::state, 3},
                                                       {object::timer, 40}, {object::x, 200}, {object::y, 100},
                                                       {object::x_speed, 0x0100}});
        run_homing_frame(object);
        if (cell & 0x80) {
            EXPECT_EQ(field_byte(object, object::state), 4);
            EXPECT_EQ(field_byte(object, object::kind), 0x04);
            EXPECT_EQ(field_byte(object, object::animation), 0x80);
            EXPECT_EQ(field_word(object, object::x_speed), 0);
            // The burst comes before the count, so the timer still holds 40 on a wall.
            EXPECT_EQ(field_byte(object, object::timer), 40);
            EXPECT_EQ(take_queued_sounds(), (std::vector<uint16_t>{0x6C00}));
        } else {
            EXPECT_EQ(field_byte(object, object::state), 3);
            EXPECT_EQ(field_byte(object, object::timer), 39);
            EXPECT_TRUE(take_queued_sounds().empty());
        }
    }
}

// A timer of 1 runs out in this frame, over a floor that is not a wall. The burst then loads its
// own hit box from the bank, whose first two bytes are the damage 9 and the hit kind 3.
TEST_F(Bank1aObjects, TheDivesEndTakesTheBurstsHitBox)
{
    fill_floor_map(0x00);
    uint16_t object = place_object(child_slot(0), {{object::flags, 0xC8}, {object::type, 0x20}, {object::state, 3},
                                                   {object::timer, 1}, {object::x, 200}, {object::y, 100},
                                                   {object::z, 100}});
    run_homing_frame(object);
    EXPECT_EQ(field_byte(object, object::state), 4);
    EXPECT_EQ(field_byte(object, object::damage), 9);
    EXPECT_EQ(field_byte(object, object::hit_kind), 3);
    // Then shown, and freed once the burst's animation ends.
    run_homing_frame(object);
    EXPECT_EQ(field_byte(object, object::state), 5);
    // The burst can hurt for one frame: when it is shown in state 5, flag 0x40 is gone and 0x80
    // keeps the record in use.
    EXPECT_EQ(field_byte(object, object::flags) & 0xC0, 0x80);
    // The test marks the animation as ended by hand, and the next call then frees the record.
    field_byte(object, object::animation_flags) = 1;
    run_homing_frame(object);
    EXPECT_EQ(field_byte(object, object::flags), 0);
}

// Flags 0xE8 are the flying object's 0xC8 with the struck bit 0x20. The first call does nothing
// but move it to state 6; the burst starts in the second, and it loses flag 0x40 along with its
// speed.
TEST_F(Bank1aObjects, AStruckHomingObjectBurstsFromState6)
{
    uint16_t object = place_object(child_slot(0), {{object::flags, 0xE8}, {object::type, 0x20}, {object::state, 2},
                                                   {object::timer, 5}, {object::x, 200}, {object::y, 100},
                                                   {object::z, 100}});
    run_homing_frame(object);
    EXPECT_EQ(field_byte(object, object::state), 6);
    run_homing_frame(object);
    EXPECT_EQ(field_byte(object, object::state), 7);
    EXPECT_EQ(field_byte(object, object::flags), 0x90);   // 0x80 and the zoom bit
    EXPECT_EQ(field_byte(object, object::kind), 0x04);
    EXPECT_EQ(field_word(object, object::y_speed), 0);
}

// The follower's speed is the whole distance to its parent, one pixel being 0x0100: 205 - 200
// gives 0x0500 and 97 - 100 gives 0xFD00. Height is left out, so the z speed stays 0 although it
// hangs at 30.
TEST_F(Bank1aObjects, TheFollowerKeepsToItsParentUntilTheParentsState10)
{
    uint16_t parent = place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, 205}, {object::y, 97},
                                                   {object::state, 9}});
    uint16_t follower = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x63}, {object::x, 200},
                                                      {object::y, 100}, {object::z, 30}, {object::parent, parent}});
    list_1_63_entry(follower, 0);
    EXPECT_EQ(field_byte(follower, object::flags), 0x80);
    EXPECT_EQ(field_byte(follower, object::facing), 0x10);
    EXPECT_EQ(field_byte(follower, object::state), 1);
    list_1_63_entry(follower, 1);
    EXPECT_EQ(field_word(follower, object::x_speed), 0x0500);
    EXPECT_EQ(field_word(follower, object::y_speed), 0xFD00);
    EXPECT_EQ(field_word(follower, object::z_speed), 0);
    // State 9 still kept the follower; 10 is the first value tested that frees it, within a single
    // call.
    field_byte(parent, object::state) = 10;
    list_1_63_entry(follower, 1);
    EXPECT_EQ(field_byte(follower, object::flags), 0);
}

// The bringer leaves for state 2 after its wait and asks for a music change whether or not a
// record was free. Failing to get one must not hold it back, or it would stay in its wait for
// good.
TEST_F(Bank1aObjects, TheBringerBringsIn128FramesAndMovesOnEvenWithItsListFull)
{
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "list 1 full" : "a record free");
        // The loop sets up both passes: flags 0x80 take up each record so that none is free, and 0
        // gives them all back. The type is left at 0, which later shows that a full list was not
        // written to.
        for (uint16_t i = 0; i < object_slots::list_1_count; ++i)
            place_object(list_1_slot(i), {{object::flags, static_cast<uint32_t>(full ? 0x80 : 0)}});
        // Cleared for each pass, or the request left by the first would satisfy the check in the
        // second.
        ram_byte(ram::music_change_request) = 0;
        uint16_t bringer = place_object(enemy_slot(1), {{object::flags, 4}, {object::type, 0x77}, {object::x, 150},
                                                        {object::y, 120}});
        std::vector<uint8_t> states;
        // Two calls more than the wait needs, so the change to state 2 falls inside the recorded
        // states.
        for (int n = 0; n < 130; ++n) {
            enemy_77_entry(bringer, field_byte(bringer, object::state));
            states.push_back(field_byte(bringer, object::state));
        }
        EXPECT_EQ(first_frame_where(states, 2), 128u);
        EXPECT_EQ(ram_byte(ram::music_change_request), 1);
        uint16_t brought = object_at_slot(list_1_slot(0));
        if (full) {
            EXPECT_EQ(field_byte(brought, object::type), 0);
        } else {
            EXPECT_EQ(field_byte(brought, object::type), brought_type);
            // The new object's target points back to the bringer, and its x is 150 plus the
            // record's offset of 16.
            EXPECT_EQ(field_word(brought, object::target), bringer);
            EXPECT_EQ(field_word(brought, object::x), 166);
        }
    }
}

// The bringer looks for the player once in 256 frames, when the low byte of the frame counter is
// 0. It then writes the whole facing byte, 0x00 for right or 0x40 for left, and sets bit 0x80 of
// the animation.
TEST_F(Bank1aObjects, TheBringerFacesTheNearestPlayerOnFramesWhoseLowByteIs0)
{
    struct Case {
        uint8_t frame_low;
        uint16_t player_x;
        uint8_t facing;
        uint8_t animation;
    };
    const Case cases[] = {
        {0x00, 300, 0x00, 0x85},   // the player to the right
        {0x00, 100, 0x40, 0x85},   // to the left
        {0x01, 100, 0x33, 0x05},   // another frame: nothing
    };
    for (const Case& c : cases) {
        ram_byte(ram::frame_counter_low) = c.frame_low;
        set_field_word(player_object(0), object::x, c.player_x);
        // A facing of 0x33 is neither of the two values a turn writes, so finding it again means
        // the byte was not touched.
        uint16_t bringer = place_object(enemy_slot(1), {{object::flags, 0x80}, {object::type, 0x77}, {object::state, 2},
                                                        {object::x, 200}, {object::y, 100}, {object::facing, 0x33},
                                                        {object::animation, 0x05}});
        enemy_77_entry(bringer, 2);
        EXPECT_EQ(field_byte(bringer, object::facing), c.facing) << int(c.frame_low) << " " << c.player_x;
        EXPECT_EQ(field_byte(bringer, object::animation), c.animation);
    }
}

}  // namespace
