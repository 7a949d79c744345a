// The stage 7 boss and its helpers: the hit reactions, the attack choice and
// the homing dash, the arena and row limits, the defeat, the entrance's
// helpers, the helpers' slides and attack poses and the attack timing.
// Stand-in tables: animation entry n is kind 0x40 + n, animation n; hit box
// n has damage n + 1; the dash starts at an approach count of 100 (one
// player); helper i stands 20 i right of the first with animation 0x85; the
// helpers' slides 1 and 3 go at 1 pixel a frame, slide 2 at 3, all over 16.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/bosses/boss_fields.h"
#include "game/bosses/stage_7_boss.h"
#include "game/core/ram_map.h"
#include "tests/game/bosses/boss_fixture.h"

namespace {

using boss_fixture::boss_record;
using boss_fixture::player_1;
// The tables are placed in this bank and SetUp selects it, so the two have to agree for the boss
// code to find its data.
constexpr uint8_t bank = 0x11;
// The first of four health limits, one for each player count. The defeat test gives the boss
// exactly this vitality, which already counts as beaten.
constexpr uint8_t stage_7_beaten_health_1p = 50;

// The helpers live in the list 1 records, apart from the enemy records that hold the boss and the
// attackers.
uint16_t helper_record(uint16_t n)
{
    return object_at_slot(list_1_slot(n));
}

// Writes 16-bit values one after another with the high byte first: 0x0300 becomes 0x03, 0x00, and
// the address moves on by 2.
void place_words(uint16_t address, std::initializer_list<uint16_t> words)
{
    for (uint16_t word : words) {
        place_banked(bank, address, {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
        address = static_cast<uint16_t>(address + 2);
    }
}

// Fills the tables at the fixed addresses the boss code reads. The values are simple functions of
// the index, so a result shows which entry was used.
void place_stage_7_data()
{
    place_banked(bank, 0x7A4D, {stage_7_beaten_health_1p, 60, 70, 80});
    place_banked(bank, 0x7A51, {30, 30, 30, 30});
    // The high byte is the kind and the low byte the animation: entry 5 is the word 0x4505 at
    // 0x7A5F.
    for (uint8_t n = 0; n < 14; ++n) place_words(static_cast<uint16_t>(0x7A55 + 2 * n), {static_cast<uint16_t>((0x40 + n) << 8 | n)});
    for (uint8_t n = 0; n < 3; ++n)
        place_banked(bank, static_cast<uint16_t>(0x7A71 + 8 * n), {static_cast<uint8_t>(n + 1), 0x10, 0x20, 0x20, 0x20, 0, 0, 0});
    place_words(0x7A99, {100, 200, 300, 400});          // dash thresholds
    // The two chances have the same value but treat a tie differently. A random byte of 0x80 does
    // not give the quick strike, while it does give the jump away.
    place_banked(bank, 0x7AA1, {0x80, 0x80, 0x80, 0x80});   // quick strike chances
    place_banked(bank, 0x7AA5, {0x80, 0x80, 0x80, 0x80});   // jump-away chances
    for (uint8_t n = 0; n < 16; ++n) {
        place_banked(bank, static_cast<uint16_t>(0x7AA9 + n), {0x10});
        place_words(static_cast<uint16_t>(0x7AB9 + 2 * n), {1});   // a decision every frame
    }
    // Each helper takes 4 bytes: the animation, a 16-bit x offset and a last byte. Helper 3 gets
    // 0x85, then 0 and 60, then 0x39.
    for (uint8_t i = 0; i < 4; ++i)
        place_banked(bank, static_cast<uint16_t>(0x7AD9 + 4 * i),
                     {0x85, 0, static_cast<uint8_t>(20 * i), static_cast<uint8_t>(0x33 + 2 * i)});
    place_banked(bank, 0x7AE9, {0, 0x20, 0, 0, 0, 0, 0, 0x32});   // an enemy of type 0x32, 32 to the right
    // Signed speeds with 8 fraction bits, the first for slide 1: 0x0100 is 1 pixel a frame to the
    // right, 0x0300 is 3, and 0xFF00 is 1 to the left. The matching distances follow in the next
    // table.
    place_words(0x7B09, {0x0100, 0x0300, 0xFF00, 0x0100, 0x0100, 0x0100});
    place_words(0x7B15, {16, 16, 16, 16, 16, 16});
    place_fixed(0xE526 + 2 * 4, {0xF4, 0x00});
    place_fixed(0xF400, {0, 0, 0, 1, 0, 2, 0, 3, 0, 4});
}

// Entry 9, for example, has to show kind 0x49 and animation 0x89. The added 0x80 is the restart
// bit, so the check fits only a pose that was just set and whose bit has not been taken off yet.
void expect_stage_7_pose(uint8_t entry)
{
    EXPECT_EQ(field_byte(boss_record, object::kind), 0x40 + entry);
    EXPECT_EQ(field_byte(boss_record, object::animation), 0x80 | entry);
}

// Bench for the boss in enemy slot 0, its helpers in list 1 and player 1. The tests either run
// whole frames through frame() or call one step of the boss code by itself, after setting the
// fields that step reads.
struct Stage7Boss : testing::Test {
    void SetUp() override
    {
        boss_fixture::reset_boss_bench(place_stage_7_data);
        select_rom_bank(bank);
        ram_byte(ram::players) = 1;
        board_write(board_address::enemy_player_count, 1);
        // Positions in the records are relative to the camera, so moving the camera moves the
        // arena's limits: x 125 to 474 on the screen is 2225 to 2574 in the stage.
        set_ram_word(ram::camera_x, 2100);   // x 125..474 is the arena; rows 121..199 with camera y 0
        place_object(player_slot(0), {{object::flags, 0x80}, {object::x, 300}, {object::y, 150}});
    }

    // Passes the state that the record holds now, so a change made in one frame takes effect in
    // the next. The low frame counter goes up after the update and wraps from 255 to 0.
    static void frame()
    {
        stage_7_boss_update(boss_record, field_byte(boss_record, object::state));
        ram_byte(ram::frame_counter_low) += 1;
    }

    // Names player 1 as the attacker too, since the reactions also act on the one who struck.
    static void hit(uint8_t kind)
    {
        field_byte(boss_record, object::flags) |= object_flag::hit;
        field_byte(boss_record, object::hit_received) = kind;
        set_field_word(boss_record, object::attacker, player_1);
    }

    // Nothing in frame() takes the hit back, so a test calls this after the frame that handled it.
    // Otherwise the next frame could count the same hit again.
    static void clear_hit()
    {
        field_byte(boss_record, object::flags) &= static_cast<uint8_t>(~object_flag::hit);
        field_byte(boss_record, object::hit_received) = 0;
    }

    // The boss at x 200, y 150 facing right with player 1 as its target.
    static void place_boss(std::initializer_list<ObjectField> more)
    {
        // Vitality and its mark start equal, so no loss is pending unless a test sets one of them.
        place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::state, 1}, {object::x, 200}, {object::y, 150},
                                     {object::vitality, 100}, {boss::vitality_mark, 100}});
        // The extra fields are written after the defaults, so a test can replace any of those,
        // such as the flags or the position. The target comes last and is player 1 whatever the
        // list holds.
        set_object_fields(boss_record, more);
        set_field_word(boss_record, boss::target, player_1);
    }
};

// ---- Hits ------------------------------------------------------------------

TEST_F(Stage7Boss, TwoHitsHurtAndTheThirdJumpsAwayOrKnocksDown)
{
    struct Case {
        uint16_t x;
        uint8_t random;
        uint8_t state, facing;
        uint16_t x_speed;
    };
    // The side is chosen by x: at 225 the boss leaps left at -3 pixels a frame (0xFD00), and at
    // 224 it leaps right at 3. In the last row 0x81 is one above the chance, so it is knocked down
    // instead.
    const Case cases[] = {
        {225, 0x80, 4, 0x00, 0xFD00},   // the chance at the random byte: away to the left, facing right
        {224, 0x80, 4, 0x40, 0x0300},   // away to the right, facing left
        {225, 0x81, 0xFE, 0x00, 0x0300},   // knocked down (heading left: to the right)
    };
    for (const Case& c : cases) {
        place_boss({{object::x, c.x}, {object::z, 40}, {boss::heading, 0x80}, {object::flags, 0xC4}});
        ram_byte(ram::random_word) = c.random;
        // The first two hits only raise the count and put the boss in state 0xFF. The third is
        // given outside the loop because it leads elsewhere and sets the count back to 0.
        for (uint8_t n = 1; n <= 2; ++n) {
            hit(1);
            frame();
            clear_hit();
            EXPECT_EQ(field_byte(boss_record, object::state), 0xFF);
            EXPECT_EQ(field_byte(boss_record, boss::hurt_count), n);
        }
        hit(1);
        frame();
        clear_hit();
        EXPECT_EQ(field_byte(boss_record, object::state), c.state) << c.x << " " << int(c.random);
        EXPECT_EQ(field_byte(boss_record, boss::hurt_count), 0);
        EXPECT_EQ(field_byte(boss_record, object::facing) & 0x40, c.facing) << c.x;
        EXPECT_EQ(field_word(boss_record, object::x_speed), c.x_speed) << c.x;
        if (c.state == 4) {
            expect_stage_7_pose(9);
            // One frame of gravity, 0x60, is already taken off the jump's 0x0900, which leaves
            // 0x08A0.
            EXPECT_EQ(field_word(boss_record, object::z_speed), 0x0900 - 0x60);
            EXPECT_EQ(field_byte(boss_record, object::flags), 0x88);
        } else {
            expect_stage_7_pose(5);
        }
    }
    // Read after the last case, the knock-down: the player's behaviour is 1 and its word at 0x49
    // points back to the boss.
    EXPECT_EQ(field_byte(player_1, object::behaviour), 1);
    EXPECT_EQ(field_word(player_1, 0x49), boss_record);
}

TEST_F(Stage7Boss, HurtInTheAirItFallsToItsGroundBeforeWalkingAgain)
{
    // Starting 40 above the ground makes the recovery wait for the fall. A boss on the ground
    // would not show that order.
    place_boss({{object::z, 40}});
    hit(1);
    frame();
    clear_hit();
    // The shared check is given frame as the step to run. The hit has to be cleared first, or
    // those frames would start with it still set.
    boss_fixture::expect_hurt_fall_then_walk(boss_record, 40, frame);
    expect_stage_7_pose(1);
}

TEST_F(Stage7Boss, AHitWithoutVitalityKnocksDownWithTheInPlaySound)
{
    // With no vitality left the first hit is enough, and neither the hit count nor the random byte
    // has to be prepared.
    place_boss({{object::vitality, 0}, {object::z, 40}});
    hit(19);
    frame();
    EXPECT_EQ(field_byte(boss_record, object::state), 0xFE);
    expect_stage_7_pose(5);
    EXPECT_EQ(boss_fixture::queued_sounds(), (std::vector<uint16_t>{0x6600, 0x6600}));
}

// ---- The choice and the dash -----------------------------------------------

TEST_F(Stage7Boss, InReachItStrikesAtOnceOrAfter32FramesAndALossOf20ForcesTheQuickStrike)
{
    // The loss is the mark of 100 less the vitality: 80 is a loss of 20 and strikes at once
    // although 0x80 fails the roll, while 81 is a loss of 19 and leaves it to the roll. The mark
    // moves, to 80, only in the forced case.
    struct Case {
        uint8_t random, vitality, step, mark;
    };
    const Case cases[] = {{0x7F, 100, 0, 100}, {0x80, 100, 32, 100}, {0x80, 80, 0, 80}, {0x80, 81, 32, 100}};
    for (const Case& c : cases) {
        place_boss({{object::vitality, c.vitality}, {object::x_speed, 0x0100}});
        // The player stands 64 in front and 8 rows lower, which is within reach. The next test
        // shows that 9 rows is too far.
        set_field_word(player_1, object::x, 264);
        set_field_word(player_1, object::y, 158);
        ram_byte(ram::random_word) = c.random;
        EXPECT_TRUE(stage_7_boss_choose_attack(boss_record));
        EXPECT_EQ(field_byte(boss_record, object::state), 2);
        // The step holds the frames to wait before the strike: 0 strikes at once and 32 delays it.
        EXPECT_EQ(field_byte(boss_record, object::step), c.step) << int(c.random) << " " << int(c.vitality);
        EXPECT_EQ(field_byte(boss_record, boss::vitality_mark), c.mark);
        EXPECT_EQ(field_word(boss_record, object::x_speed), 0);
    }
}

TEST_F(Stage7Boss, WalkingWithoutAChanceCountsUpToTheDashThreshold)
{
    // Behind it, or in reach of x but 9 rows off, or away: counted.
    place_boss({{object::facing, 0x40}});
    // The boss faces left while the player is on its right, so there is nothing in front of it to
    // strike.
    EXPECT_FALSE(stage_7_boss_choose_attack(boss_record));
    set_field_word(player_1, object::x, 250);
    set_field_word(player_1, object::y, 159);
    field_byte(boss_record, object::facing) = 0;
    EXPECT_FALSE(stage_7_boss_choose_attack(boss_record));
    set_field_word(player_1, object::x, 300);
    set_field_word(player_1, object::y, 150);
    EXPECT_FALSE(stage_7_boss_choose_attack(boss_record));
    EXPECT_EQ(field_word(boss_record, stage_7_boss::approach_counter), 3);

    // The limit is compared before counting. At 99 the call still refuses and leaves 100, and the
    // next call finds 100, starts the dash and clears the counter.
    set_field_word(boss_record, stage_7_boss::approach_counter, 99);
    EXPECT_FALSE(stage_7_boss_choose_attack(boss_record));
    EXPECT_EQ(field_word(boss_record, stage_7_boss::approach_counter), 100);
    EXPECT_TRUE(stage_7_boss_choose_attack(boss_record));
    EXPECT_EQ(field_word(boss_record, stage_7_boss::approach_counter), 0);
    EXPECT_EQ(field_byte(boss_record, object::state), 3);
    expect_stage_7_pose(3);
    EXPECT_EQ(field_byte(boss_record, object::damage), 3);   // the dash box
    EXPECT_EQ(field_byte(boss_record, stage_7_boss::dash_direction), 0);   // straight at the player on its right
    EXPECT_EQ(field_word(boss_record, stage_7_boss::dash_timer), 160);
}

TEST_F(Stage7Boss, TheDashTurnsOneUnitAFrameTowardThePlayer)
{
    // The direction is a byte, so 256 units make a full turn and 0xFF is next to 0x00. From 0x81
    // the short way to 0 is upward, 127 steps against 129. From 0x80 both ways are equally long,
    // and it turns down to 0x7F.
    struct Case {
        uint8_t before, after, facing;   // the player lies straight to the right: direction 0
    };
    const Case cases[] = {{0x81, 0x82, 0x40}, {0x80, 0x7F, 0x40}, {0x01, 0x00, 0x00}, {0x00, 0x00, 0x00}};
    for (const Case& c : cases) {
        place_boss({{object::state, 3}, {stage_7_boss::dash_direction, c.before}, {stage_7_boss::dash_timer, 100}});
        stage_7_boss_dash_step(boss_record);
        EXPECT_EQ(field_byte(boss_record, stage_7_boss::dash_direction), c.after) << int(c.before);
        // The facing follows the new direction: 0x82 and 0x7F point almost straight left and set
        // the bit, while 0 clears it.
        EXPECT_EQ(field_byte(boss_record, object::facing) & 0x40, c.facing) << int(c.before);
        EXPECT_EQ(field_word(boss_record, stage_7_boss::dash_timer), 99);
    }
}

TEST_F(Stage7Boss, TheDashSoundsOnFramesWithLowSixBitsZeroAndEndsWithItsTimer)
{
    place_boss({{object::state, 3}, {stage_7_boss::dash_timer, 100}, {object::x_speed, 0x0100}});
    // 0x40, 0x80 and 0xC0 have their low six bits at 0 and give the three sounds. 0x41 and 0x7F
    // are silent. Five steps leave the timer at 95, so the dash is still running.
    for (uint8_t low : {0x40, 0x41, 0x7F, 0x80, 0xC0}) {
        ram_byte(ram::frame_counter_low) = low;
        stage_7_boss_dash_step(boss_record);
    }
    EXPECT_EQ(boss_fixture::queued_sounds(), (std::vector<uint16_t>{0x7600, 0x7600, 0x7600}));
    EXPECT_EQ(field_byte(boss_record, object::action), 0);

    // The last step of the timer stops the boss, moves it to action 1 with a count of 32, and
    // swaps the dash box (damage 3) for box 0 (damage 1).
    set_field_word(boss_record, stage_7_boss::dash_timer, 1);
    stage_7_boss_dash_step(boss_record);
    EXPECT_EQ(field_byte(boss_record, object::action), 1);
    EXPECT_EQ(field_byte(boss_record, object::step), 32);
    EXPECT_EQ(field_word(boss_record, object::x_speed), 0);
    EXPECT_EQ(field_byte(boss_record, object::damage), 1);
}

// ---- The limits ------------------------------------------------------------

TEST_F(Stage7Boss, TheRowLimitHoldsOutsideTheEntranceOnly)
{
    struct Case {
        uint8_t state;
        uint16_t y;
        uint8_t y_fraction, camera_fraction;
        uint16_t speed, kept;
    };
    // What is tested is the row after the coming move, fractions included, less the camera. 199.5
    // is kept, while 199.5 plus half a row reaches 200.0 and is stopped. A camera half a row down
    // makes y 200 count as 199.5. Only the speed is changed, not the position.
    const Case cases[] = {
        {0, 240, 0, 0, 0xFFC0, 0xFFC0},      // the entrance walks up from below row 200
        {1, 240, 0, 0, 0xFFC0, 0},
        {1, 199, 0, 0, 0x0080, 0x0080},      // 199.5
        {1, 199, 0x80, 0, 0x0080, 0},        // 200.0
        {1, 200, 0, 0x80, 0x0000, 0x0000},
        {1, 200, 0, 0x80, 0x0001, 0x0001},   // 199.5 + 1/256
        {1, 121, 0, 0, 0xFFFF, 0},           // 120.996
    };
    for (const Case& c : cases) {
        place_boss({{object::state, c.state}, {object::y, c.y}, {object::y_fraction, c.y_fraction},
                    {object::y_speed, c.speed}});
        // The camera's fraction byte follows its 16-bit row, hence the offset of 2.
        ram_byte(ram::camera_y + 2) = c.camera_fraction;
        stage_7_boss_keep_in_rows(boss_record);
        EXPECT_EQ(field_word(boss_record, object::y_speed), c.kept) << int(c.state) << " " << c.y;
    }
    place_boss({{object::x, 474}, {object::x_speed, 0x0100}});
    stage_7_boss_keep_in_arena(boss_record);
    // The next step would take it from 474 to 475, past the last column of the arena, so the speed
    // is cleared.
    EXPECT_EQ(field_word(boss_record, object::x_speed), 0);
}

// ---- The defeat ------------------------------------------------------------

TEST_F(Stage7Boss, BeatenItLies192FramesBlinks192AndLeavesItsHelpers)
{
    place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, 0x37}});
    place_boss({{object::state, 0xFE}, {object::vitality, stage_7_beaten_health_1p}, {object::flags, 0xC8}});
    set_field_word(boss_record, stage_7_boss::helpers, helper_record(0));
    set_field_word(boss_record, object::attacker, player_1);
    field_byte(player_1, object::shadow) = 0x21;
    board_write(board_address::stage_7_boss_down_count, 2);
    // Starts with a value other than 0, so that the 0 at the end proves the defeat cleared it.
    ram_byte(ram::step_argument) = 0x55;
    // The first frame in state 0xFE finds the vitality at the limit and moves on to 0xFD, where
    // the lying time of 192 starts.
    frame();
    EXPECT_EQ(field_byte(boss_record, object::state), 0xFD);
    EXPECT_EQ(field_byte(boss_record, object::step), 192);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0x84);
    EXPECT_EQ(board_read(board_address::stage_7_boss_down_count), 3);
    expect_stage_7_pose(8);

    int frames = 0;
    // The limit of 500 ends the loop even if the record is never freed, and the frame count below
    // then fails.
    while (field_byte(boss_record, object::flags) != 0 && frames < 500) {
        frame();
        ++frames;
        if (frames == 192) {
            EXPECT_EQ(field_byte(boss_record, object::action), 1);
        }
    }
    // 192 frames of lying and 192 of blinking, not counting the frame that entered the state.
    EXPECT_EQ(frames, 384);
    EXPECT_EQ(field_byte(boss_record, object::points), 0xA1);
    EXPECT_EQ(ram_byte(ram::step_argument), 0);
    EXPECT_EQ(ram_byte(ram::boss_beaten), 1);
    EXPECT_EQ(ram_byte(ram::step_sub_phase), 1);
    EXPECT_EQ(ram_byte(ram::step_phase), 1);
    // The boss frees its own record only, so the helper it points to is still in use.
    EXPECT_EQ(field_byte(helper_record(0), object::flags), 0x80);
    EXPECT_EQ(boss_fixture::queued_sounds(), (std::vector<uint16_t>{0x9800, 0x3F3B, 0x9600}));
}

// ---- The entrance ----------------------------------------------------------

TEST_F(Stage7Boss, TheEntrancePlacesFourHelpersOrWaitsForFourFreeRecords)
{
    set_ram_word(ram::camera_y, 10);
    for (uint16_t n = 0; n < 7; ++n) place_object(list_1_slot(n), {{object::flags, 0x80}});   // three left
    place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x37}});
    // A copy of the RAM from before the refused entrance. Comparing it byte by byte shows that
    // nothing but the gauge's bytes changed: with three free records no helper is placed, and the
    // boss itself is left untouched until all four fit.
    std::vector<uint8_t> before = take_ram();
    stage_7_boss_update(boss_record, 0);
    for (const RamChange& change : ram_changes(before, take_ram()))
        EXPECT_TRUE(change.address >= ram::gauge_argument && change.address <= ram::gauge_difference) << change.address;

    field_byte(object_at_slot(list_1_slot(2)), object::flags) = 0;   // four free: 2, 7, 8, 9
    frame();
    const uint16_t slots[4] = {2, 7, 8, 9};
    // The four free records are not next to each other, so the boss's list has to hold their
    // addresses. It is filled in slot order, with helper 0 in slot 2 and helper 1 in slot 7.
    for (uint16_t i = 0; i < 4; ++i) {
        uint16_t helper = helper_record(slots[i]);
        EXPECT_EQ(field_word(boss_record, static_cast<uint16_t>(stage_7_boss::helpers + 2 * i)), helper);
        EXPECT_EQ(field_byte(helper, object::flags), 0x80);
        EXPECT_EQ(field_byte(helper, object::type), 0x37);
        EXPECT_EQ(field_byte(helper, object::kind), 0x12);
        EXPECT_EQ(field_byte(helper, object::animation), 0x85);
        EXPECT_EQ(field_byte(helper, object::facing), 0x20);
        // The stage position less the camera: 235, 255, 275 and 295 for the four helpers.
        EXPECT_EQ(field_word(helper, object::x), 2335 + 20 * i - 2100);
        EXPECT_EQ(field_word(helper, object::y), 210);
        EXPECT_EQ(field_word(helper, object::z), 32);
    }
    EXPECT_EQ(field_byte(boss_record, object::flags), 0x80);
    EXPECT_EQ(field_byte(boss_record, object::facing), 0x20);
    EXPECT_EQ(field_word(boss_record, object::x), 315);
    EXPECT_EQ(field_byte(boss_record, object::vitality), 224);
    // The boss's ground is at 32, the same height at which the helpers are placed.
    EXPECT_EQ(field_word(boss_record, object::ground), 32);
    EXPECT_EQ(field_byte(boss_record, boss::camera_wait), 1);
    EXPECT_EQ(field_byte(boss_record, object::action), 1);
}

// ---- The helpers -----------------------------------------------------------

TEST_F(Stage7Boss, ASlideEndsOnlyWhenTheSlidWholeEqualsTheDistance)
{
    struct Case {
        uint8_t state;
        int frames_to_end;   // 0: slides on past 200 frames
    };
    // The end needs the slid distance to be exactly 16. At 3 pixels a frame it goes from 15 to 18
    // and misses it, so that slide goes on. Table speeds therefore have to divide their distance
    // evenly.
    const Case cases[] = {{1, 16}, {2, 0}, {3, 16}};   // 1 px, 3 px (3, 6, .., 15, 18), -1 px
    for (const Case& c : cases) {
        uint16_t helper = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::type, 0x37}, {object::state, c.state}});
        // The first call only sets the speed and moves to action 1. The frames are counted from
        // the call after it.
        stage_7_boss_helper_update(helper, c.state);   // the speed
        EXPECT_EQ(field_byte(helper, object::action), 1);
        int frames = 0;
        // Without the limit of 200 the slide that misses its end would keep this loop running.
        while (field_byte(helper, object::state) != 0 && frames < 200) {
            stage_7_boss_helper_update(helper, field_byte(helper, object::state));
            ++frames;
        }
        if (c.frames_to_end) {
            EXPECT_EQ(frames, c.frames_to_end) << int(c.state);
            EXPECT_EQ(field_word(helper, object::x_speed), 0);
            EXPECT_EQ(field_byte(helper, object::action), 0);
        } else {
            EXPECT_EQ(field_byte(helper, object::state), c.state);
        }
    }
}

TEST_F(Stage7Boss, AHelpersAttackPoseShowsTheAnimationThreeBelowItsOwn)
{
    uint16_t helper = place_object(list_1_slot(0), {{object::flags, 0x80}, {object::state, 7}, {object::animation, 0x85}});
    stage_7_boss_helper_update(helper, 7);
    // The helper's own animation 5 less 3 is 2, shown with the restart bit as 0x82. Adding the 3
    // back at the end returns it to 0x85, so the step down must happen once and not on each frame.
    EXPECT_EQ(field_byte(helper, object::animation), 0x82);
    field_byte(helper, object::animation) = 0x02;   // the sprite build took the restart bit
    stage_7_boss_helper_update(helper, 7);
    EXPECT_EQ(field_byte(helper, object::state), 7);
    // This flag marks the animation's end. Only then does the helper go back to state 0, and the
    // three calls together queue a single sound.
    field_byte(helper, object::animation_flags) = 1;
    stage_7_boss_helper_update(helper, 7);
    EXPECT_EQ(field_byte(helper, object::animation), 0x85);
    EXPECT_EQ(field_byte(helper, object::state), 0);
    EXPECT_EQ(boss_fixture::queued_sounds(), std::vector<uint16_t>{0x6000});
}

TEST_F(Stage7Boss, TheHelpersSendTheAttackersThatThePlayerCountWants)
{
    struct Case {
        uint8_t players, previous_live, start, busy_helper, vitality, boss_state;
        int attackers;
    };
    // The live count includes the boss, so 2 means one attacker is running. As many helpers are
    // asked as attackers are missing, starting at the random one and going from 3 on to 0. A busy
    // helper uses up its turn: with one missing and helper 1 busy none is sent, while with two
    // missing helper 2 still sends one.
    const Case cases[] = {
        {3, 2, 0, 9, 100, 1, 1},   // two wanted, one running
        {1, 2, 0, 9, 100, 1, 0},   // one wanted, one running
        {4, 1, 3, 9, 100, 1, 2},   // two wanted, none running: helpers 3 and 0
        {3, 2, 1, 1, 100, 1, 0},   // the one helper asked is busy
        {3, 1, 1, 1, 100, 1, 1},   // helper 1 busy, helper 2 sends
        {3, 2, 0, 9, 0, 1, 0},     // no vitality left
        {3, 2, 0, 9, 100, 0, 0},   // in the entrance
    };
    for (const Case& c : cases) {
        // Empties the enemy records after the boss, so that attackers sent in the case before are
        // not counted again.
        for (uint16_t n = 1; n < object_slots::enemy_count; ++n) place_object(enemy_slot(n), {});
        place_boss({{object::vitality, c.vitality}, {object::state, c.boss_state}});
        for (uint16_t i = 0; i < 4; ++i) {
            place_object(list_1_slot(i), {{object::flags, 0x80}, {object::type, 0x37}, {object::x, static_cast<uint16_t>(100 + 40 * i)},
                                          {object::state, static_cast<uint8_t>(i == c.busy_helper ? 3 : 0)}});
            set_field_word(boss_record, static_cast<uint16_t>(stage_7_boss::helpers + 2 * i), helper_record(i));
        }
        ram_byte(ram::players) = c.players;
        // The extra 0x40 shows that only the low bits choose the first helper: 0x43 starts at
        // helper 3, and the chance byte then holds 3.
        ram_byte(ram::random_word) = static_cast<uint8_t>(0x40 | c.start);
        board_write(board_address::previous_live_enemy_count, c.previous_live);
        stage_7_boss_helper_timing(boss_record);
        int sent = 0;
        for (uint16_t n = 1; n < object_slots::enemy_count; ++n) {
            uint16_t enemy = object_at_slot(enemy_slot(n));
            if (field_byte(enemy, object::flags) == 0) continue;
            ++sent;
            EXPECT_EQ(field_byte(enemy, object::type), 0x32);
            if (c.attackers == 1 && c.start == 0) {
                EXPECT_EQ(field_word(enemy, object::x), 132);   // beside helper 0
            }
        }
        int posing = 0;
        // A sent attacker and a helper in the attack pose, state 7, go together, so the two counts
        // have to agree.
        for (uint16_t i = 0; i < 4; ++i) posing += field_byte(helper_record(i), object::state) == 7;
        EXPECT_EQ(sent, c.attackers) << int(c.players) << " " << int(c.previous_live) << " " << int(c.start);
        EXPECT_EQ(posing, c.attackers);
        if (c.attackers == 2) {
            EXPECT_EQ(field_byte(helper_record(3), object::state), 7);
            EXPECT_EQ(field_byte(helper_record(0), object::state), 7);
        }
        // The start is drawn only when the boss is past its entrance and has vitality left, so the
        // chance byte is not looked at in the other rows.
        if (c.boss_state != 0 && c.vitality != 0) {
            EXPECT_EQ(ram_byte(ram::boss_chance_byte), c.start);
        }
    }
}

TEST_F(Stage7Boss, TheAttackCounterWaitsForTheRanksTime)
{
    place_boss({});
    for (uint16_t i = 0; i < 4; ++i) set_field_word(boss_record, static_cast<uint16_t>(stage_7_boss::helpers + 2 * i), helper_record(i));
    // The counter is signed. Read without a sign, 0xFFFE would be far above the time of 1 and the
    // wait would end at once; instead two calls bring it to -1 and then to 0.
    set_field_word(boss_record, stage_7_boss::helper_attack_counter, 0xFFFE);   // -2: below the time 1
    stage_7_boss_helper_timing(boss_record);
    EXPECT_EQ(field_word(boss_record, stage_7_boss::helper_attack_counter), 0xFFFF);
    stage_7_boss_helper_timing(boss_record);
    EXPECT_EQ(field_word(boss_record, stage_7_boss::helper_attack_counter), 0);
    // This call counts from 0 to 1, which reaches the time, and the counter starts again at 0. The
    // value is the same as before the call, but it comes from the reset.
    stage_7_boss_helper_timing(boss_record);
    EXPECT_EQ(field_word(boss_record, stage_7_boss::helper_attack_counter), 0);   // 1 reaches the time at once
}

}  // namespace
