// The park's routines: the circle routine by quadrant, the clown on a
// ball's roll, pause, jump and bouncing retreat, the thrown object of child
// type 0x09 and its held steps, and enemy type 0x09's wait off the right
// edge.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/objects/action_entries.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/game_object.h"
#include "game/objects/list_entries.h"
#include "game/stage_objects/park_objects.h"
#include "runtime/board/runtime.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/game/stage_objects/stage_object_fixture.h"
#include "tests/kit/fake_program.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace stage_object_bench;

// The tables laid down in SetUp are in this bank, and the same bank is left selected for the
// routines under test.
constexpr uint8_t park_bank = 0x17;
constexpr uint8_t plain_box_damage = 1;     // damage byte of the clown's plain hit box
constexpr uint8_t marked_box_damage = 2;    // and of the one used on marked frames
// Indexed by the rank divided by 8, so ranks 0 to 7 wait 10 frames and rank 31 waits 40. The four
// values differ so that a wrong index shows in the frame count.
constexpr uint8_t pause_waits[] = {10, 20, 30, 40};

// orbit_cosines[i] = 255 - 3 i: a falling table, so that the [i] and
// [63 - i] terms differ.
uint8_t stand_in_cosine(int i)
{
    // For the 64 entries used, the result runs from 255 down to 66 and so fits a byte without
    // wrapping.
    return static_cast<uint8_t>(255 - 3 * i);
}

struct Park : testing::Test {
    void SetUp() override
    {
        // The reset comes first, the records are then placed in the bank, and only after that are
        // the tables loaded and the bank selected. A record added for a new test belongs before
        // the loading.
        reset();
        std::vector<uint8_t> cosines;
        for (int i = 0; i < 64; ++i) cosines.push_back(stand_in_cosine(i));
        place_banked_bytes(park_bank, 0x7E8F, cosines);
        place_banked(park_bank, 0x7E87, {pause_waits[0], pause_waits[1], pause_waits[2], pause_waits[3]});
        place_banked(park_bank, 0x7CBE, {plain_box_damage, 3, 10, 10, 10, 0, 0, 0});
        // The hit box records are 8 bytes long, so this one starts right after the first: 0x7CBE +
        // 8 = 0x7CC6. Its width of 20 against 10 lets a test tell the boxes apart by more than the
        // damage byte.
        place_banked(park_bank, 0x7CC6, {marked_box_damage, 4, 20, 20, 20, 0, 0, 0});
        place_setup(park_bank, 0x7E53, 0x21, 0x01);
        place_setup(park_bank, 0x7E65, 0x22, 0x02, 8);
        // Two bytes per placement: 0x7E6B + 10 = 0x7E75. The enemy test finds the first byte in
        // its animation and the second in the layer bits of its facing.
        place_banked(park_bank, 0x7E6B + 2 * 5, {0x9A, 0x20});   // enemy 0x09's placement 5
        game_bench_load_tables();
        select_rom_bank(park_bank);
    }
    void TearDown() override { game_hooks = game_routines; }
};

// The given fields are written after the defaults and so override them, as the tests that pass
// their own x need. The clown starts in state 3, and the loops below take any other state as the
// end of its action.
uint16_t place_clown(uint8_t action, std::initializer_list<ObjectField> fields)
{
    uint16_t clown = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x09}, {object::state, 3},
                                                  {object::action, action}, {object::x, 200}, {object::y, 120}});
    set_object_fields(clown, fields);
    return clown;
}

// The low byte of the argument is the radius, the top two bits are the quadrant and the next six
// the position. In 0x5064 these are 100, quadrant 1 and position 16.
TEST_F(Park, PolarOffsetGivesBothOffsetsWithTheSignsAndOrderOfEachQuadrant)
{
    // Radius 100 at position 16: A = cos[16] x 100 / 256 = 207 x 100 / 256
    // = 80, B = cos[47] x 100 / 256 = 114 x 100 / 256 = 44.
    const struct {
        // The products are cut down before the sign is applied: 114 x 100 / 256 is 44.5, which
        // gives 44 and, negated, -44. Shifting a negative product would give -45 instead.
        uint16_t argument;
        int16_t first, second;
    } cases[] = {
        {0x1064, 80, 44},     // quadrant 0: (A, B)
        {0x5064, -44, 80},    // quadrant 1: swapped, the first negated
        {0x9064, -80, -44},   // quadrant 2: both negated
        {0xD064, 44, -80},    // quadrant 3: swapped, the second negated
        // The examples: angle 0x40 gives (-cos[63] x R, +cos[0] x R), angle
        // 0 gives (+cos[0] x R, +cos[63] x R); cos[0] = 255, cos[63] = 66.
        {0x4080, -33, 127},
        {0x0080, 127, 33},
        {0x3FFF, 65, 254},   // the last position of quadrant 0, radius 255: 66 x 255 / 256, 255 x 255 / 256
    };
    for (const auto& c : cases) {
        polar_offset(c.argument);
        // The offsets are stored as 16-bit words, so they are cast to signed before they are
        // compared with the negative values of the table.
        EXPECT_EQ(static_cast<int16_t>(ram_word(ram::polar_first_offset)), c.first) << std::hex << c.argument;
        EXPECT_EQ(static_cast<int16_t>(ram_word(ram::polar_second_offset)), c.second) << std::hex << c.argument;
        EXPECT_EQ(ram_word(ram::polar_argument), c.argument);
        // The position is stored without the quadrant: 0xD0 in the high byte leaves 0x10, the same
        // 16 as in quadrant 0.
        EXPECT_EQ(ram_byte(ram::polar_position), (c.argument >> 8) & 0x3F);
    }
}

// The random bit decides only the direction of the second roll. With 0 it goes on as before, with
// 1 it turns round, and both runs have to last equally long.
TEST_F(Park, Action1FRolls32And40FramesWhateverTheRandomBit)
{
    for (uint8_t random : {0x00, 0x01}) {
        ram_byte(ram::random_word) = random;
        uint16_t clown = place_clown(0x1F, {});
        std::vector<int16_t> speeds;
        int frames = 0;
        // The bound of 200 frames keeps an action that never leaves state 3 from hanging the test;
        // the count of 105 then fails.
        while (field_byte(clown, object::state) == 3 && frames < 200) {
            action_1f_entry(clown, field_byte(clown, object::step));
            // Noted after the call, so entry 32 already holds the speed that was set on the frame
            // when the wait ran out.
            speeds.push_back(static_cast<int16_t>(field_word(clown, object::x_speed)));
            ++frames;
        }
        // Frame 0 poses (32 frames of waiting counted from frame 1), the
        // roll starts on frame 32, turns on frame 64 and stops on frame 104.
        ASSERT_EQ(frames, 105) << "random " << int(random);
        EXPECT_EQ(field_byte(clown, object::timer), 0);
        EXPECT_EQ(field_byte(clown, object::animation), 0x90);
        EXPECT_EQ(field_byte(clown, object::damage), plain_box_damage);
        int rolling = 0;
        for (size_t i = 0; i < speeds.size(); ++i) {
            // Frames 32 to 63 are the first roll, always to the right here, and frames 64 to 103
            // are the second. That makes the 32 + 40 rolling frames counted at the end.
            int16_t expected = i < 32 || i >= 104 ? 0 : (i < 64 || random == 0 ? 0x200 : -0x200);
            EXPECT_EQ(speeds[i], expected) << "frame " << i << " random " << int(random);
            if (speeds[i] != 0) ++rolling;
        }
        EXPECT_EQ(rolling, 32 + 40);
    }
}

TEST_F(Park, Action1FRollsLeftForALeftwardHeadingAndStopsOutside96To351)
{
    ram_byte(ram::random_word) = 0;
    // Step 1 with a timer of 1 puts the clown on the last frame of its wait, so a single call
    // starts the roll.
    uint16_t clown = place_clown(0x1F, {{object::step, 1}, {object::timer, 1}, {object::heading, 0x80}});
    action_1f_entry(clown, 1);
    // 0xFE00 is -0x200, the same speed as in the test above but to the left.
    EXPECT_EQ(field_word(clown, object::x_speed), 0xFE00);
    // The first values outside the range on either side. The roll is still entered there, as the
    // step goes on to 2, but with no speed.
    for (uint16_t x : {uint16_t{95}, uint16_t{352}}) {
        clown = place_clown(0x1F, {{object::step, 1}, {object::timer, 1}, {object::x, x}});
        action_1f_entry(clown, 1);
        EXPECT_EQ(field_word(clown, object::x_speed), 0) << "x " << x;
        EXPECT_EQ(field_byte(clown, object::step), 2);
    }
}

TEST_F(Park, TheClownTakesItsMarkedHitBoxOnMarkedFrames)
{
    for (uint8_t animation_flags : {0x00, 0x02}) {
        // The timer of 5 leaves frames to spare, so the call stays within the roll and the hit box
        // is the one chosen by the animation flags. Bit 1 of them is the mark.
        uint16_t clown = place_clown(0x1F, {{object::step, 2}, {object::timer, 5},
                                            {object::animation_flags, animation_flags}});
        action_1f_entry(clown, 2);
        EXPECT_EQ(field_byte(clown, object::damage), animation_flags ? marked_box_damage : plain_box_damage);
        EXPECT_EQ(field_byte(clown, object::box_width), animation_flags ? 20 : 10);
    }
}

TEST_F(Park, Action20PausesByRankOver8)
{
    const struct {
        uint8_t rank, random, pose;
        // Only bit 0 of the random byte chooses the pose: 0x03 gives 0x87 just as 0x01 does. Ranks
        // 7 and 8 stand on the two sides of a step in the wait.
        int frames;
    } cases[] = {{0, 0x00, 0x86, 10}, {7, 0x01, 0x87, 10}, {8, 0x00, 0x86, 20}, {31, 0x03, 0x87, 40}};
    for (const auto& c : cases) {
        ram_byte(ram::rank) = c.rank;
        ram_byte(ram::random_word) = c.random;
        uint16_t clown = place_clown(0x20, {});
        // The posing call is made outside the loop, so the frames counted below are those of the
        // wait alone and equal the table value.
        action_20_entry(clown, 0);
        EXPECT_EQ(field_byte(clown, object::animation), c.pose);
        EXPECT_EQ(field_byte(clown, object::step), 1);
        int frames = 0;
        while (field_byte(clown, object::state) == 3 && frames < 300) {
            action_20_entry(clown, field_byte(clown, object::step));
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "rank " << int(c.rank);
        EXPECT_EQ(field_byte(clown, object::timer), 0);
    }
}

// Below a distance of 32 the clown jumps straight up at 0x0600. From 32 on it jumps lower and
// forward at 0x0180, to the left for the headings tried from 0x40 to 0xBF, where 0xFE80 is -0x180.
TEST_F(Park, Action1EJumpsFarWhenItsTargetIsFarAndEndsOnLanding)
{
    const struct {
        uint16_t distance;
        uint8_t heading;
        uint16_t z_speed, x_speed;
    } cases[] = {{31, 0x00, 0x0600, 0}, {32, 0x00, 0x0400, 0x0180}, {200, 0x40, 0x0400, 0xFE80},
                 {200, 0xBF, 0x0400, 0xFE80}, {200, 0xC0, 0x0400, 0x0180}};
    for (const auto& c : cases) {
        uint16_t clown = place_clown(0x1E, {{object::heading, c.heading}});
        set_field_word(clown, enemy::distance_x, c.distance);
        action_1e_entry(clown, 0);
        EXPECT_EQ(field_word(clown, object::z_speed), c.z_speed) << c.distance;
        EXPECT_EQ(field_word(clown, object::x_speed), c.x_speed) << c.distance;
        EXPECT_EQ(field_byte(clown, object::step), 1);
        // The landing step: 32 off the z speed a frame, no gravity step.
        int frames = 0;
        while (field_byte(clown, object::state) == 3 && frames < 200) {
            action_1e_entry(clown, field_byte(clown, object::step));
            // The action only sets speeds, so the test moves the clown itself after each call.
            // Without this the clown would never rise or land, and the loop would run to its
            // bound.
            enemy_fixture::move_by_speeds(clown);
            ++frames;
        }
        EXPECT_EQ(field_byte(clown, object::state), 2);
        EXPECT_EQ(field_word(clown, object::z), 0);
        EXPECT_EQ(field_byte(clown, object::damage), plain_box_damage);
        // Up and down again at 32 a frame: about twice z speed / 32 frames.
        EXPECT_NEAR(frames, 2 * c.z_speed / 32, 3) << c.distance;
    }
}

TEST_F(Park, Action1CEndsWhenItsAnimationEnds)
{
    uint16_t clown = place_clown(0x1C, {});
    action_1c_entry(clown, 0);
    EXPECT_EQ(field_byte(clown, object::animation), 0x90);
    EXPECT_EQ(field_byte(clown, object::step), 1);
    // Bit 1 alone is a marked frame and must not end the action; bit 0, set further down, does.
    set_object_fields(clown, {{object::animation_flags, 0x02}});
    action_1c_entry(clown, 1);
    EXPECT_EQ(field_byte(clown, object::state), 3);
    EXPECT_EQ(field_byte(clown, object::damage), marked_box_damage);
    // The timer is set to 9 only so that the 0 expected afterwards shows that the end of the
    // action clears it. The plain hit box has to come back as well, since the mark is gone.
    set_object_fields(clown, {{object::animation_flags, 0x01}, {object::timer, 9}});
    action_1c_entry(clown, 1);
    EXPECT_EQ(field_byte(clown, object::state), 2);
    EXPECT_EQ(field_byte(clown, object::timer), 0);
    EXPECT_EQ(field_byte(clown, object::damage), plain_box_damage);
}

// The first leap starts at 0x0600, and each landing but the last throws the clown up again at
// 0x0400. The x speed of 0xFF80 is -0x80, half a pixel a frame to the left for a heading to the
// right.
TEST_F(Park, Action34LeapsBackAndEndsOnItsFourthLanding)
{
    uint16_t clown = place_clown(0x34, {{object::heading, 0x00}});
    action_34_entry(clown, 0);
    EXPECT_EQ(field_byte(clown, object::animation), 0x90);
    EXPECT_EQ(field_word(clown, object::x_speed), 0xFF80);   // against its heading
    EXPECT_EQ(field_word(clown, object::z_speed), 0x0600);
    std::vector<uint8_t> landings_left;
    int frames = 0;
    while (field_byte(clown, object::state) == 3 && frames < 400) {
        // Here the move comes before the action, so a clown that reaches the ground is seen
        // landing in the same frame.
        enemy_fixture::move_by_speeds(clown);
        uint8_t before = field_byte(clown, park_object::bounces_left);
        action_34_entry(clown, field_byte(clown, object::step));
        uint8_t after = field_byte(clown, park_object::bounces_left);
        // A landing is recognised by the change of the counter. The first value noted is 3, and
        // the fourth landing brings it to 0.
        if (after != before) {
            landings_left.push_back(after);
            // On the last landing the action is already over, so no new leap is expected of it.
            if (field_byte(clown, object::state) == 3) {
                EXPECT_EQ(field_word(clown, object::z_speed), 0x0400);
            }
        }
        ++frames;
    }
    EXPECT_EQ(landings_left, (std::vector<uint8_t>{3, 2, 1, 0}));
    EXPECT_EQ(field_byte(clown, object::state), 2);
    EXPECT_EQ(field_word(clown, object::x_speed), 0xFF80);   // on screen all along

    clown = place_clown(0x34, {{object::heading, 0x80}});
    action_34_entry(clown, 0);
    EXPECT_EQ(field_word(clown, object::x_speed), 0x0080);
}

TEST_F(Park, Action34StopsTheXSpeedOffTheScreenEveryFrame)
{
    const struct {
        uint16_t x, speed;
    } cases[] = {{63, 0}, {64, 0x0080}, {383, 0x0080}, {384, 0}};
    for (const auto& c : cases) {
        // At z 40 and still rising, the clown does not land within the three frames, so the
        // landing code has no part in the result.
        uint16_t clown = place_clown(0x34, {{object::step, 1}, {object::x, c.x}, {object::z, 40},
                                            {object::z_speed, 0x0200}, {object::x_speed, 0x0080},
                                            {park_object::bounces_left, 3}});
        for (int frame = 0; frame < 3; ++frame) {
            // The speed is given back before each call. Otherwise the 0 of the first frame would
            // remain, and the test could not tell whether the later frames stop the clown too.
            set_field_word(clown, object::x_speed, 0x0080);
            action_34_entry(clown, 1);
            EXPECT_EQ(field_word(clown, object::x_speed), c.speed) << "x " << c.x << " frame " << frame;
        }
    }
    // Every x: it stops when x - 64 >= 320 (unsigned 16-bit).
    auto moves_on = [](uint16_t x) {
        uint16_t clown = place_clown(0x34, {{object::step, 1}, {object::x, x}, {object::z, 40}, {object::z_speed, 0x0200},
                                            {object::x_speed, 0x0080}, {park_object::bounces_left, 3}});
        action_34_entry(clown, 1);
        return field_word(clown, object::x_speed) != 0;
    };
    EXPECT_TRUE(
        x_sweep_differences(moves_on, [](uint16_t x) { return static_cast<uint16_t>(x - 64) < 320; }).empty());
}

TEST_F(Park, Child09IsThrownUpLandsAndGoesAtItsAnimationsEnd)
{
    // The variant changes only the kind and the animation expected at the start; the throw, the
    // landing and the end are the same for both.
    for (uint8_t variant : {0, 1}) {
        uint16_t thing = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x09}, {object::x, 200},
                                                      {object::y, 100}, {object::variant, variant}});
        child_09_entry(thing, 0);
        EXPECT_EQ(field_byte(thing, object::state), 2);
        EXPECT_EQ(field_byte(thing, object::flags), 0x88);
        EXPECT_EQ(field_byte(thing, object::kind), variant == 0 ? 0xC0 : 0x21);
        EXPECT_EQ(field_byte(thing, object::animation), variant == 0 ? 0x91 : 0x81);
        // 0xFFC0 is -0x40, a quarter of a pixel a frame, while the z speed of 0x0400 is the throw
        // upward.
        EXPECT_EQ(field_word(thing, object::y_speed), 0xFFC0);
        EXPECT_EQ(field_word(thing, object::z_speed), 0x0400);
        int frames = 0;
        while (field_byte(thing, object::state) == 2 && frames < 100) {
            // Moved first and then run, so the child notices the ground in the same frame in which
            // it gets there. The bound of 100 frames ends the loop if it never lands.
            enemy_fixture::move_by_speeds(thing);
            child_09_entry(thing, 2);
            ++frames;
        }
        EXPECT_EQ(field_byte(thing, object::state), 3);
        EXPECT_EQ(field_byte(thing, object::kind), 4);
        EXPECT_EQ(field_byte(thing, object::animation), 0x80);
        // Called once with the animation still running: the record has to stay live, with bit 3 of
        // the flags clear now that the child lies on the ground.
        child_09_entry(thing, 3);
        EXPECT_EQ(field_byte(thing, object::flags), 0x80);
        set_object_fields(thing, {{object::animation_flags, 1}});
        child_09_entry(thing, 3);
        EXPECT_EQ(field_byte(thing, object::flags), 0);
    }
}

TEST_F(Park, HeldChild09SettlesThenGoesAtItsAnimationsEnd)
{
    uint16_t thing = place_object(child_slot(0), {{object::flags, 0x80}, {object::type, 0x09}, {object::x, 200},
                                                  {object::state, 0xFF}, {object::kind, 0xC0}});
    // Sub-step 0 settles the child and moves on to 1. The second call finds the animation
    // unfinished and keeps the record.
    child_09_entry(thing, 0xFF);
    EXPECT_EQ(field_byte(thing, object::kind), 4);
    EXPECT_EQ(field_byte(thing, object::animation), 0x80);
    EXPECT_EQ(field_byte(thing, park_object::sub_step), 1);
    child_09_entry(thing, 0xFF);
    EXPECT_EQ(field_byte(thing, object::flags), 0x80);
    // Later sub-steps, up to 0x7F, end the same way as 1. The flags are set again on each pass,
    // because the pass before has freed the record. State 0xFE is passed here, where 0xFF was used
    // above.
    for (uint8_t sub_step : {1, 2, 0x7F}) {
        set_object_fields(thing, {{object::flags, 0x80}, {object::animation_flags, 1}, {park_object::sub_step, sub_step}});
        child_09_entry(thing, 0xFE);
        EXPECT_EQ(field_byte(thing, object::flags), 0) << "sub-step " << int(sub_step);
    }
}

TEST_F(Park, AHeldSubStepThatSelectsTheHeldRunnerAgainStopsTheRun)
{
    // Sub-step 0xFA selects entry 11 of the park list: the held runner
    // itself, with the same sub-step.
    uint16_t thing = place_object(child_slot(0), {{object::flags, 0x80}, {object::type, 0x09}, {object::x, 200},
                                                  {object::state, 0xFF}, {park_object::sub_step, 0xFA}});
    testing::internal::CaptureStderr();
    // The code is kept in a variable so that the capture is closed before either expectation is
    // judged.
    int code = exit_code_of([&] { child_09_entry(thing, 0xFF); });
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 3);
    EXPECT_NE(log.find("child_09_sub_steps"), std::string::npos) << log;
}

TEST_F(Park, Enemy09OfVariant85WaitsUncountedUntilItsXIsBelow224)
{
    // In the variant 0x85, bit 7 asks for the wait and the remaining 5 picks the placement record.
    // The count of entries starts at 2 so that the 3 expected below shows one being added rather
    // than a fixed value stored.
    uint16_t enemy = place_object(enemy_slot(2), {{object::flags, 4}, {object::type, 0x09}, {object::x, 300},
                                                  {object::y, 120}, {object::variant, 0x85},
                                                  {park_object::entries, 2}});
    enemy_09_entry(enemy, 0);
    EXPECT_EQ(field_byte(enemy, object::state), 1);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x9A);   // from the record at 0x7E75
    EXPECT_EQ(field_byte(enemy, object::facing) & 0x30, 0x20);
    EXPECT_EQ(field_byte(enemy, object::variant), 0);
    // The class and the ordinary mark both read 0xFF while the enemy waits, and both have to be 0
    // once it goes on to state 2.
    EXPECT_EQ(field_byte(enemy, object::class_), 0xFF);
    EXPECT_EQ(field_byte(enemy, park_object::ordinary_mark), 0xFF);
    EXPECT_EQ(field_byte(enemy, park_object::fight_mark), 1);
    EXPECT_EQ(field_byte(enemy, park_object::entries), 3);
    EXPECT_EQ(field_word(enemy, object::behaviour), 0x7D3E);
    EXPECT_EQ(field_byte(enemy, enemy::retarget_counter), 16);
    // 224 is still outside and 223 is the first x that lets the enemy go on, so the comparison is
    // strictly below. Repeated calls at a waiting x must leave the state alone.
    for (uint16_t x : {uint16_t{300}, uint16_t{224}}) {
        set_field_word(enemy, object::x, x);
        enemy_09_entry(enemy, 1);
        EXPECT_EQ(field_byte(enemy, object::state), 1) << "x " << x;
        EXPECT_EQ(field_byte(enemy, object::class_), 0xFF);
    }
    set_field_word(enemy, object::x, 223);
    enemy_09_entry(enemy, 1);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
    EXPECT_EQ(field_byte(enemy, object::class_), 0);
    EXPECT_EQ(field_byte(enemy, park_object::ordinary_mark), 0);

    // Without bit 7: straight to the engine's state 2.
    enemy = place_object(enemy_slot(2), {{object::flags, 4}, {object::type, 0x09}, {object::x, 300},
                                         {object::variant, 0x05}});
    // The x is again 300, where the first enemy had to wait, so reaching state 2 in this one call
    // shows that the position plays no part without bit 7.
    enemy_09_entry(enemy, 0);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
    EXPECT_EQ(field_byte(enemy, object::variant), 0);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x82);
}

}  // namespace
