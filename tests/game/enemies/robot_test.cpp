// The robot enemy on stand-in bank-0x19 records: its set-up by the number
// of players, its hurt program and after-hit cycle, the sparks by frame,
// the launched part, the burst into pieces, the pieces' fall and the
// entry's extra sound.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/enemies/robot.h"
#include "game/objects/action_entries.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/list_entries.h"
#include "tests/game/enemies/robot_fixture.h"

namespace {

using namespace robot_fixture;

struct Robot : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        start_bank_18_bench();
        place_robot_data();
        player = finish_enemy_bench(robot_bank);
    }

    // Puts the robot straight into the given state and step in enemy slot 0, skipping its set-up.
    // The fields in `more` are written last, so they override the defaults. The default hit box
    // 0x7B38 carries damage byte 0x38, which lets a test tell by the damage field which box is in
    // use.
    uint16_t robot_in(uint8_t state, uint8_t step, std::initializer_list<ObjectField> more = {})
    {
        uint16_t robot = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x30}, {object::state, state},
                                                      {object::step, step}, {object::x, 150}, {object::y, 120},
                                                      {object::target, player}, {object::hit_box, 0x7B38}});
        set_object_fields(robot, more);
        return robot;
    }

    // Moves the queue's write position back to its first slot, so a later check sees just the
    // sounds queued since this call.
    static void clear_sounds() { set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot); }
};

TEST_F(Robot, OddNumbersOfPlayersGiveIt48Vitality)
{
    struct Case {
        uint8_t players;
        uint8_t vitality;
    };
    for (Case c : {Case{1, 48}, Case{2, robot_vitality}, Case{3, 48}, Case{4, robot_vitality}}) {
        SCOPED_TRACE(c.players);
        ram_byte(ram::players) = c.players;
        clear_sounds();
        // The starting facing and variant differ from the expected ones, so the checks prove that
        // set-up writes them: 0x4F must become 0x47 and variant 5 must become 0.
        uint16_t robot = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x30}, {object::x, 150},
                                                      {object::y, 120}, {object::facing, 0x4F}, {object::variant, 5}});
        enemy_30_entry(robot, 0);
        EXPECT_EQ(field_byte(robot, object::vitality), c.vitality);
        EXPECT_EQ(field_byte(robot, object::state), 2);
        EXPECT_EQ(field_byte(robot, object::variant), 0);
        EXPECT_EQ(field_byte(robot, object::facing) & 0x4F, 0x47) << "bit 3 cleared, colour 7";
        EXPECT_EQ(field_byte(robot, robot::repeat_count), 4);
        EXPECT_EQ(field_byte(robot, robot::stay_down), 1);
        EXPECT_EQ(field_word(robot, object::behaviour), 0x7B70);
        EXPECT_EQ(field_word(robot, object::target), player);
        EXPECT_EQ(ram_byte(ram::scene_music_part), 1);
        // One sound takes two bytes in the queue, its number and then 0x00, so a single sound is
        // expected here.
        EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x9B, 0x00}));
    }
}

// Step 0 of the hurt state holds while the robot is above the ground. On landing, vitality picks
// the branch: 5 left leads to pose 0x90 and step 1, its own blows; 0 leads to pose 0x88 and step
// 5, the way to the burst.
TEST_F(Robot, KnockedDownItLandsThenBlowsBackOrDies)
{
    struct Case {
        uint8_t vitality;
        uint8_t pose;
        uint8_t step;
    };
    for (Case c : {Case{5, 0x90, 1}, Case{0, 0x88, 5}}) {
        SCOPED_TRACE(c.vitality);
        clear_sounds();
        uint16_t robot = robot_in(4, 0, {{object::vitality, c.vitality}, {object::z, 20}, {object::x_speed, 0x100},
                                         {object::facing, 0x07}});
        robot_main(robot);
        EXPECT_EQ(field_byte(robot, object::step), 0) << "still in the air";
        // The mask 0xF7 leaves bit 3 out of the comparison, so this check does not depend on it.
        EXPECT_EQ(field_byte(robot, object::flags) & 0xF7, 0xC4) << "hittable, invulnerable";
        EXPECT_EQ(field_byte(robot, object::facing), 0x87) << "flashes";
        EXPECT_EQ(field_byte(robot, object::damage), 0x38);
        // Nothing moves the robot between the two calls, so the landing is made by hand. The flash
        // bit of the facing must then go again, 0x87 back to 0x07, and the sideways speed must
        // stop.
        set_field_word(robot, object::z, 0);
        robot_main(robot);
        EXPECT_EQ(field_byte(robot, object::facing), 0x07);
        EXPECT_EQ(field_word(robot, object::x_speed), 0);
        EXPECT_EQ(field_byte(robot, object::animation), c.pose);
        EXPECT_EQ(field_byte(robot, object::step), c.step);
        EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x63, 0x00, 0x63, 0x00})) << "every frame of the step";
    }
}

// The damage byte names the box in use at each step. Steps 1 and 3 are given the mark, bit 1 of
// the animation flags, and switch to boxes 0x7B40 and 0x7B48; step 2 needs no mark and returns to
// the standing box 0x7B38 after one frame.
TEST_F(Robot, ItsOwnBlowsFollowAHit)
{
    uint16_t robot = robot_in(4, 1);
    robot_main(robot);
    EXPECT_EQ(field_byte(robot, object::step), 1) << "waits for the mark";
    field_byte(robot, object::animation_flags) = 0x02;
    robot_main(robot);
    EXPECT_EQ(field_byte(robot, object::step), 2);
    EXPECT_EQ(field_byte(robot, object::damage), 0x40);
    field_byte(robot, object::animation_flags) = 0;
    robot_main(robot);
    EXPECT_EQ(field_byte(robot, object::damage), 0x38);
    EXPECT_EQ(field_byte(robot, object::step), 3);
    field_byte(robot, object::animation_flags) = 0x02;
    robot_main(robot);
    EXPECT_EQ(field_byte(robot, object::damage), 0x48);
    EXPECT_EQ(field_byte(robot, object::step), 4);
}

TEST_F(Robot, AfterHitActionsCycleFromEntry7Down)
{
    uint16_t robot = robot_in(4, 4, {{object::damage, 0x48}});
    robot_main(robot);
    EXPECT_EQ(field_byte(robot, object::state), 4) << "waits for the animation";
    EXPECT_EQ(field_byte(robot, object::damage), 0x38) << "the standing box";
    // Nine rounds cover all eight entries and the wrap from 0 back to 7. The robot is not placed
    // anew between rounds, only the fields below are put back, so its position in the cycle
    // carries over.
    for (int entry : {7, 6, 5, 4, 3, 2, 1, 0, 7}) {
        SCOPED_TRACE(entry);
        field_byte(robot, object::state) = 4;
        field_byte(robot, object::step) = 4;
        field_byte(robot, object::facing) = 0x87;
        field_byte(robot, object::animation_flags) = 0x01;
        robot_main(robot);
        EXPECT_EQ(field_byte(robot, object::state), 3);
        // The same entry index must pick both the action and the status: entry 7 gives action 0xA7
        // with flags 0xC7, entry 0 gives 0xA0 with 0xC0.
        EXPECT_EQ(field_byte(robot, object::action), 0xA0 + entry);
        EXPECT_EQ(field_byte(robot, object::flags), 0xC0 + entry);
        EXPECT_EQ(field_byte(robot, object::step), 0);
        EXPECT_EQ(field_byte(robot, robot::stay_down), 0xC4);
        EXPECT_EQ(field_byte(robot, object::facing), 0x07);
        // Bit 0 is the end-of-animation bit set above and stays; bit 7 is added.
        EXPECT_EQ(field_byte(robot, object::animation_flags), 0x81);
    }
}

// The spark record's x offset of 16 is mirrored by bit 6 of the facing: 150 + 16 = 166 for 0x07
// and 150 - 16 = 134 for 0x47. A spark needs both a record at the frame shown and the mark.
TEST_F(Robot, SparksFollowTheFrameShownAndFrame6SoundsWithoutOne)
{
    struct Case {
        uint8_t facing;
        uint8_t heading;
        int16_t spark_x;
    };
    for (Case c : {Case{0x07, 0x00, 150 + spark_dx}, Case{0x47, 0x80, 150 - spark_dx}}) {
        SCOPED_TRACE(c.facing);
        clear_sounds();
        // Empties the list, so that a spark left by the previous case cannot take slot 0, where
        // the new one is expected.
        for (uint16_t i = 0; i < 10; ++i) place_object(list_1_slot(i), {});
        uint16_t robot = robot_in(3, 0, {{object::action, 0x23}, {object::heading, c.heading},
                                         {object::x_speed, 0x80}, {object::facing, c.facing}});
        action_23_entry(robot, 0);
        EXPECT_EQ(field_byte(robot, object::animation), 0x92);
        uint16_t spark = object_at_slot(list_1_slot(0));
        // Frame 2 without its mark: nothing; with it, the spark.
        field_byte(robot, object::frame_index) = 2;
        action_23_entry(robot, 1);
        EXPECT_EQ(field_byte(spark, object::flags), 0);
        field_byte(robot, object::animation_flags) = 0x02;
        action_23_entry(robot, 1);
        EXPECT_EQ(field_byte(spark, object::type), 0x76);
        EXPECT_EQ(field_byte(spark, object::variant), 1);
        EXPECT_EQ(field_word(spark, object::x), static_cast<uint16_t>(c.spark_x));
        EXPECT_TRUE(queued_sound_bytes().empty());
        // Frame 6: a negative word, but the spark sound.
        field_byte(robot, object::frame_index) = 6;
        // Both bits at once: bit 1 is the mark that lets frame 6 sound, bit 0 ends the animation
        // and moves the action to step 2 in the same call.
        field_byte(robot, object::animation_flags) = 0x03;
        action_23_entry(robot, 1);
        EXPECT_EQ(field_byte(object_at_slot(list_1_slot(1)), object::flags), 0);
        EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x23, 0x00}));
        EXPECT_EQ(field_byte(robot, object::step), 2) << "the animation ended";
        action_23_entry(robot, 2);
        EXPECT_EQ(field_byte(robot, object::state), 2);
        EXPECT_EQ(field_byte(robot, object::flags), 0xC0);
        EXPECT_EQ(field_byte(robot, robot::stay_down), 0);
        EXPECT_EQ(field_word(robot, object::x_speed), 0x80) << "kept";
    }
}

// Frames 5 and 13 carry the mark too but must stay silent, so four marked frames queue just two
// sounds. The charge moves along its heading: 0x80 gives an x speed of -0x80, stored as 0xFF80.
TEST_F(Robot, TheSparkChargeSoundsAtFrames6And14)
{
    uint16_t robot = robot_in(3, 0, {{object::action, 0x39}, {object::heading, 0x80}});
    action_39_entry(robot, 0);
    EXPECT_EQ(field_byte(robot, object::animation), 0x9D);
    EXPECT_EQ(field_word(robot, object::x_speed), 0xFF80);
    for (uint8_t frame : {uint8_t{5}, uint8_t{6}, uint8_t{13}, uint8_t{14}}) {
        field_byte(robot, object::frame_index) = frame;
        field_byte(robot, object::animation_flags) = 0x02;
        action_39_entry(robot, 1);
    }
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x23, 0x00, 0x23, 0x00}));
    field_byte(robot, object::animation_flags) = 0x01;
    action_39_entry(robot, 1);
    action_39_entry(robot, 2);
    EXPECT_EQ(field_byte(robot, object::state), 2);
}

// The list has ten slots here. With 5 taken, five pieces fit, variants 0 to 4, and the rest are
// dropped; with 10 taken none appears, yet the burst still sounds and the robot is still freed.
TEST_F(Robot, TheBurstSpawnsThePiecesThatFitAndFreesTheRobot)
{
    struct Case {
        uint16_t taken_slots;
        int pieces;
    };
    for (Case c : {Case{0, 8}, Case{5, 5}, Case{10, 0}}) {
        SCOPED_TRACE(c.taken_slots);
        clear_sounds();
        for (uint16_t i = 0; i < 10; ++i) place_object(list_1_slot(i), {{object::flags, i < c.taken_slots ? 0xC0u : 0u}});
        // A timer of 2 leaves one flashing frame; the second call brings it to 0 and bursts. The
        // calls go through the entry rather than `robot_main`, so the check for cleared flags also
        // covers what the entry does after the burst.
        uint16_t robot = robot_in(4, 6, {{object::timer, 2}, {object::facing, 0x07}});
        enemy_30_entry(robot, 4);
        EXPECT_EQ(field_byte(robot, object::flags), 0xC4) << "flashes 1 more frame";
        EXPECT_EQ(field_byte(robot, object::facing), 0x87);
        enemy_30_entry(robot, 4);
        EXPECT_EQ(field_byte(robot, object::flags), 0) << "freed, and stays free";
        EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x6E, 0x00}));
        int spawned = 0;
        for (uint16_t i = c.taken_slots; i < 10; ++i) {
            uint16_t piece = object_at_slot(list_1_slot(i));
            if (field_byte(piece, object::flags) == 0) continue;
            EXPECT_EQ(field_byte(piece, object::type), 0x33);
            EXPECT_EQ(field_byte(piece, object::variant), spawned) << "in record order";
            ++spawned;
        }
        EXPECT_EQ(spawned, c.pieces);
    }
}

// Follows one piece through states 0 to 4: set-up, hidden, first fall, second fall, landed. Its
// height stays 0 throughout, so the sign of the z speed decides when it touches down.
TEST_F(Robot, PiecesFallBounceOnceAndOnlyTheFirstStays)
{
    struct Case {
        uint8_t variant;
        uint8_t last_flags;
    };
    for (Case c : {Case{0, 0x80}, Case{3, 0}}) {
        SCOPED_TRACE(c.variant);
        uint16_t piece = place_object(list_1_slot(0), {{object::flags, 4}, {object::type, 0x33}, {object::variant, c.variant},
                                                      {object::x, 150}, {object::y, 120}, {object::z_speed, 0x0055}});
        list_1_33_entry(piece, 0);
        EXPECT_EQ(field_byte(piece, object::flags), 0x04);
        EXPECT_EQ(field_byte(piece, object::kind), 0x8F);
        // Only the high byte is replaced: 0x0055 with the record's 3 becomes 0x0355.
        EXPECT_EQ(field_word(piece, object::z_speed), 0x0355) << "high byte from the record";
        // The record's pose 5 + k with bit 7 set, so variant 3 shows 0x88.
        EXPECT_EQ(field_byte(piece, object::animation), 0x85 + c.variant);
        EXPECT_EQ(field_byte(piece, object::state), 1);
        list_1_33_entry(piece, 1);
        EXPECT_EQ(field_byte(piece, object::flags), 0x04);
        list_1_33_entry(piece, 1);
        EXPECT_EQ(field_byte(piece, object::flags), 0x88);
        EXPECT_EQ(field_byte(piece, object::state), 2);
        list_1_33_entry(piece, 2);
        // The first fall takes 0x40 off the z speed each frame: 0x0355 - 0x40 = 0x0315.
        EXPECT_EQ(field_word(piece, object::z_speed), 0x0315);
        // A speed of 0x10 turns negative on the next frame, which at height 0 means touching the
        // ground. From state 2 that starts the bounce at 0x200; from state 3, where each frame
        // takes 0x30, it lands for good.
        set_field_word(piece, object::z_speed, 0x10);
        list_1_33_entry(piece, 2);
        EXPECT_EQ(field_word(piece, object::z_speed), 0x200) << "one bounce";
        EXPECT_EQ(field_byte(piece, object::state), 3);
        list_1_33_entry(piece, 3);
        EXPECT_EQ(field_word(piece, object::z_speed), 0x1D0);
        set_field_word(piece, object::z_speed, 0x10);
        list_1_33_entry(piece, 3);
        EXPECT_EQ(field_byte(piece, object::state), 4);
        EXPECT_EQ(field_byte(piece, object::flags), 0x80) << "landed";
        EXPECT_EQ(field_word(piece, object::x_speed), 0);
        EXPECT_EQ(field_word(piece, object::kind), 0x0480);
        list_1_33_entry(piece, 4);
        EXPECT_EQ(field_byte(piece, object::state), 4) << "waits for the animation";
        field_byte(piece, object::animation_flags) = 0x01;
        list_1_33_entry(piece, 4);
        EXPECT_EQ(field_byte(piece, object::flags), c.last_flags);
        // Variant 0 is turned into a type 0xF5 object starting again at state 0, and so outlives
        // the burst; the other pieces have their flags cleared.
        if (c.variant == 0) {
            EXPECT_EQ(field_byte(piece, object::type), 0xF5);
            EXPECT_EQ(field_byte(piece, object::state), 0);
            EXPECT_EQ(field_word(piece, object::kind), 0x0420);
            EXPECT_EQ(field_byte(piece, object::variant), 32);
        }
    }
}

// Cell 0x80 acts as a wall and 0x00 as open floor. A wall negates both speeds, not just the one
// that met it: 0x0100 becomes 0xFF00 and 0xFF80 becomes 0x0080.
TEST_F(Robot, APieceTurnsBackFromAWallAheadOfIt)
{
    struct Case {
        uint8_t cell;
        uint16_t x_speed, y_speed;
    };
    for (Case c : {Case{0x00, 0x0100, 0xFF80}, Case{0x80, 0xFF00, 0x0080}}) {
        SCOPED_TRACE(c.cell);
        fill_floor_map(c.cell);
        // Height 30 keeps the piece off the ground. At height 0 its falling speed would land it
        // and stop it, and the turn could not be seen.
        uint16_t piece = place_object(list_1_slot(0), {{object::flags, 0x88}, {object::type, 0x33}, {object::state, 3},
                                                      {object::x, 150}, {object::y, 120}, {object::z, 30},
                                                      {object::x_speed, 0x100}, {object::y_speed, 0xFF80}});
        list_1_33_entry(piece, 3);
        EXPECT_EQ(field_word(piece, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(piece, object::y_speed), c.y_speed);
        EXPECT_EQ(field_byte(piece, object::state), 3) << "still falling";
    }
}

TEST_F(Robot, ThePartFliesOffWithItsZoomFromTheTable)
{
    uint16_t robot = robot_in(3, 0, {{object::action, 0x2A}});
    action_2a_entry(robot, 0);
    EXPECT_EQ(field_byte(robot, object::animation), 0x97);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x27, 0x00}));
    field_byte(robot, object::animation_flags) = 0x01;
    action_2a_entry(robot, 1);
    EXPECT_EQ(field_byte(robot, object::timer), 128);
    uint16_t part = object_at_slot(child_slot(0));
    EXPECT_EQ(field_byte(part, object::type), 0x17);
    clear_sounds();

    child_17_entry(part, 0);
    EXPECT_EQ(field_byte(part, object::flags), 0x80);
    EXPECT_EQ(field_word(part, object::zoom_x), 0xC0C0);
    for (int frame = 0; frame < 31; ++frame) child_17_entry(part, 1);
    EXPECT_EQ(field_byte(part, object::state), 1);
    child_17_entry(part, 1);
    EXPECT_EQ(field_byte(part, object::state), 2);
    EXPECT_EQ(field_byte(part, object::flags), 0x90);
    EXPECT_EQ(field_byte(part, object::animation), 0x99);
    EXPECT_EQ(field_word(part, object::y_speed), 0xFF80);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x23, 0x00}));
    child_17_entry(part, 2);
    EXPECT_EQ(field_word(part, object::zoom_x), 0x6F6F) << "47 frames left";
    // These 20 calls bring the total in state 2 to 21, leaving 27 frames, the last with y speed.
    // The next call leaves 26 and stops it, with zoom 0x40 + 26 = 0x5A.
    for (int frame = 1; frame < 21; ++frame) child_17_entry(part, 2);
    EXPECT_EQ(field_word(part, object::y_speed), 0xFF80);
    child_17_entry(part, 2);
    EXPECT_EQ(field_word(part, object::y_speed), 0) << "stops at 26 frames left";
    EXPECT_EQ(field_word(part, object::zoom_x), 0x5A5A);
    // 25 more calls make 47, so one frame is left and the zoom is 0x41. The 48th call frees the
    // part.
    for (int frame = 22; frame < 47; ++frame) child_17_entry(part, 2);
    EXPECT_EQ(field_byte(part, object::flags), 0x90);
    EXPECT_EQ(field_word(part, object::zoom_x), 0x4141);
    child_17_entry(part, 2);
    EXPECT_EQ(field_byte(part, object::flags), 0) << "freed after 48 frames";
}

TEST_F(Robot, AfterLaunchingThePartItWaits128FramesAndJoltsAgain)
{
    uint16_t robot = robot_in(3, 1, {{object::action, 0x2A}});
    field_byte(robot, object::animation_flags) = 0x01;
    action_2a_entry(robot, 1);
    EXPECT_EQ(field_byte(robot, object::step), 2);
    EXPECT_EQ(field_byte(robot, object::timer), 128);
    clear_sounds();
    // 127 calls bring the timer from 128 to 1 in silence. The 128th ends the wait, moves to step 3
    // and queues 0x27, the sound of step 0, with the action still running.
    for (int frame = 1; frame < 128; ++frame) action_2a_entry(robot, 2);
    EXPECT_EQ(field_byte(robot, object::step), 2);
    EXPECT_EQ(field_byte(robot, object::timer), 1);
    EXPECT_EQ(queued_sound_bytes(), std::vector<uint8_t>{});
    action_2a_entry(robot, 2);
    EXPECT_EQ(field_byte(robot, object::step), 3);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x27, 0x00}));
    EXPECT_EQ(field_byte(robot, object::state), 3);
}

TEST_F(Robot, TheEntrySoundsWhileAnimation0Or7RestartsAgainstADownedTarget)
{
    struct Case {
        uint8_t animation;
        uint8_t engagement;
        bool sound;
    };
    // With the boss-beaten byte set the approach only frees the robot, which
    // leaves the state, engagement and animation to the entry's test.
    ram_byte(ram::boss_beaten) = 1;
    // The sound needs all three: bit 7 of the animation set, 0 or 7 in the bits below it, and an
    // engagement of 3, which is passed in the variant field. Each silent case breaks just one:
    // 0x07 lacks bit 7, 0x81 is another animation, and the last has engagement 2.
    for (Case c : {Case{0x87, 3, true}, Case{0x80, 3, true}, Case{0x07, 3, false}, Case{0x81, 3, false},
                   Case{0x87, 2, false}}) {
        SCOPED_TRACE(c.animation);
        clear_sounds();
        uint16_t robot = robot_in(2, 0, {{object::animation, c.animation}, {object::variant, c.engagement}});
        enemy_30_entry(robot, 2);
        EXPECT_EQ(queued_sound_bytes(), c.sound ? (std::vector<uint8_t>{0x27, 0x00}) : std::vector<uint8_t>{});
    }
}

}  // namespace
