// The gorilla's entrances and leap, the kind 0x97 enemy's hold and the
// knight's entrances, swing and lost armour, on stand-in bank-0x18 records
// (each hit box marked by its damage byte, the low byte of its address).
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/gorilla.h"
#include "game/enemies/kind_97_grabber.h"
#include "game/enemies/knight.h"
#include "game/objects/action_entries.h"
#include "game/objects/enemy_entries.h"
#include "tests/game/enemies/bank_18_fixture.h"

namespace {

using namespace bank_18_fixture;

// The first byte of the record comes out of the narrowing cast, so box 0x7B2E carries damage 0x2E.
// The tests read object::damage to tell which box an enemy has taken, which works only while the
// boxes placed here differ in their low bytes: 0x1E, 0x26, 0x2E, 0x6F and 0x77.
void place_bank_18_box(uint16_t address)
{
    place_banked(bank, address, {static_cast<uint8_t>(address), 1, 8, 8, 8, 0, 0, 0});
}

// The box address goes in high byte first, so 0x7B1E becomes 0x7B, 0x1E. Vitality is the fifth
// byte, after the address.
void place_setup(uint16_t address, uint8_t kind, uint16_t box, uint8_t vitality)
{
    place_banked(bank, address, {kind, 0x01, static_cast<uint8_t>(box >> 8), static_cast<uint8_t>(box), vitality, 2});
}

// SetUp runs anew before each test. It writes the records between start_bank_18_bench and
// finish_bank_18_bench, so a test that changes a record afterwards must load the tables again, as
// place_gorilla_entrance does.
struct Bank18Enemies : testing::Test {
    uint16_t player = 0;

    // Entrance records are picked by the low bits of an enemy's variant. The tests use entry 1 for
    // the gorilla and the kind 0x97 enemy, and entries 0 and 1 for the knight, so those entries
    // hold the values that the expectations repeat.
    void SetUp() override
    {
        start_bank_18_bench();
        // The gorilla: setup, boxes, entrance 1 (facing 0x60, mark 288,
        // first step from the test, first pose 0x85), leap speeds (level 3:
        // a short hop).
        place_setup(0x7C1D, 0x31, 0x7B1E, 30);
        // 0x7B1E, 0x7B26 and 0x7B2E are taken by the gorilla when it stands, punches and leaps;
        // 0x7C6F and 0x7C77 are taken by the knight when it stands and swings.
        for (uint16_t box : {0x7B1E, 0x7B26, 0x7B2E, 0x7C6F, 0x7C77}) place_bank_18_box(static_cast<uint16_t>(box));
        // One word per difficulty level, high byte first: 0x0300, 0x0410, 0x0520 and 0x0090 for
        // levels 0 to 3. The last is small enough to turn negative before the leap's eight rising
        // frames are over.
        place_banked(bank, 0x7C5D, {0x03, 0x00, 0x04, 0x10, 0x05, 0x20, 0x00, 0x90});
        // The kind 0x97 enemy: setup, entrance 1 (rise after 3 frames at x
        // 0x13 x 16), hold poses by player number.
        place_setup(0x7AEC, 0x97, 0x7B1E, 10);
        // Two bytes per entrance. The 9, 9 of entry 0 only fills the place before entry 1, and
        // would show up as a wrong x or delay if the wrong entry were read.
        place_banked(bank, 0x7AF8, {9, 9, 3, 0x13});
        // The grab test gives the player shadow 0x20 and expects pose 0xC2, which is the third
        // byte here, 0x42, with bit 7 set.
        place_banked(bank, 0x7B0A, {0x40, 0x41, 0x42, 0x43});
        // The knight: setup, entrances 0 and 1 (timer, kind, bare kind,
        // x / 16), entrance styles 0 and 1 (first step, slowing).
        place_setup(0x7CF1, 0x75, 0x7C6F, 20);
        // Four bytes per entrance: entry 0 puts the knight at 0x10 x 16 = 0x100 after a timer of
        // 5, entry 1 at 0x14 x 16 = 0x140 after a timer of 2.
        place_banked(bank, 0x7CF7, {5, 0x61, 0x62, 0x10, 2, 0x71, 0x72, 0x14});
        // Two bytes per style: style 0 starts at step 1 with no slowing, style 1 at step 10 and
        // loses 0x24 of x speed a frame in its descent.
        place_banked(bank, 0x7D51, {1, 0x00, 10, 0x24});
        // The armour piece: object list 1, variant 3, type 0x40.
        place_banked(bank, 0x7CE9, {0, 0, 0, 0, 0, 1, 3, 0x40});
        // The tests use this object as the enemies' target and read its fields back after a grab.
        player = finish_bank_18_bench();
    }

    // Entrance records are four bytes long, so + 4 is entry 1, the one that variant 1 selects. Its
    // mark byte 0x12 gives 0x12 x 16 = 288. The tables are loaded again because SetUp has already
    // finished the bench by the time a test calls this.
    void place_gorilla_entrance(uint8_t first_step)
    {
        place_banked(bank, 0x7C3B + 4, {0x60, 0x12, first_step, 0x85});
        game_bench_load_tables();
    }
};

// Drives one gorilla per case by hand, frame by frame, through waiting at its mark, a walk or a
// jump, the step up and the landing. The two ways in use different steps (4 to 7, or 1 to 3) but
// meet in the same landing checks.
TEST_F(Bank18Enemies, GorillaEntrancesShowItWhenItWalksInOrOnlyWhenItLands)
{
    struct Case {
        uint8_t first_step;
        uint8_t status_while_waiting;
    };
    // The low seven bits are the step to start at and bit 7 keeps the gorilla hidden while it
    // waits. So 0x84 and 0x81 wait with status 0x04, while 0x01 is shown with 0x80 from its first
    // entrance frame.
    for (Case c : {Case{0x84, 0x04}, Case{0x81, 0x04}, Case{0x01, 0x80}}) {
        SCOPED_TRACE(c.first_step);
        place_gorilla_entrance(c.first_step);
        uint16_t gorilla = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x31}, {object::variant, 1},
                                                        {object::x, 300}, {object::y, 120}});
        // State 0 only does the setup and moves on to state 1; the entrance record is read by the
        // first run_gorilla call after it. Class 0xFF lasts through the entrance and goes back to
        // 0 on landing.
        enemy_31_entry(gorilla, 0);
        EXPECT_EQ(field_byte(gorilla, object::state), 1);
        EXPECT_EQ(field_byte(gorilla, object::class_), 0xFF);
        EXPECT_EQ(field_word(gorilla, object::behaviour), 0x7B8E);
        run_gorilla(gorilla);
        EXPECT_EQ(field_byte(gorilla, object::flags), c.status_while_waiting);
        EXPECT_EQ(field_byte(gorilla, gorilla::entering), 0x80);
        EXPECT_EQ(field_byte(gorilla, object::facing), 0x60);
        EXPECT_EQ(field_word(gorilla, gorilla::x_mark), 288);
        EXPECT_EQ(field_byte(gorilla, object::step), c.first_step & 0x7F);
        EXPECT_EQ(field_byte(gorilla, object::animation), 0x85);
        run_gorilla(gorilla);
        EXPECT_EQ(field_byte(gorilla, object::step), c.first_step & 0x7F) << "x 300 is not below the mark";
        // The mark must be passed, so 287 is the largest x that starts a gorilla whose mark is
        // 288.
        set_field_word(gorilla, object::x, 287);
        run_gorilla(gorilla);
        // A ground of 8 differs from the height of the cell under the gorilla and so holds back
        // the landing. Without it the step up could not be seen to last its four frames before
        // state 2.
        set_field_word(gorilla, object::ground, 8);   // the floor under it is lower
        if ((c.first_step & 0x7F) == 4) {
            EXPECT_EQ(field_byte(gorilla, object::flags), 0x80) << "shown as it starts walking";
            EXPECT_EQ(field_byte(gorilla, object::animation), 0x81);
            EXPECT_EQ(field_word(gorilla, object::x_speed), 0x100);
            EXPECT_EQ(field_byte(gorilla, object::facing) & 0x40, 0) << "faces along its x speed";
            // The walk lasts 64 frames: after 63 the gorilla is still in step 5, and the next call
            // stops it and starts pose 0x86.
            for (int frame = 0; frame < 63; ++frame) run_gorilla(gorilla);
            EXPECT_EQ(field_byte(gorilla, object::step), 5);
            run_gorilla(gorilla);
            EXPECT_EQ(field_word(gorilla, object::x_speed), 0);
            EXPECT_EQ(field_byte(gorilla, object::animation), 0x86);
            run_gorilla(gorilla);
            EXPECT_EQ(field_byte(gorilla, object::step), 6) << "waits for the pose to end";
            // No animation runs in this test, so the end of the pose, bit 0, is set by hand. Until
            // then step 6 does not move on.
            field_byte(gorilla, object::animation_flags) = 0x01;
            run_gorilla(gorilla);
            EXPECT_EQ(field_byte(gorilla, object::animation), 0x81);
        } else {
            EXPECT_EQ(field_byte(gorilla, object::flags), c.status_while_waiting);
            EXPECT_EQ(field_byte(gorilla, object::animation), 0x93);
            // The jump holds pose 0x93 for 16 frames before the step up begins, where the walking
            // entrance waits for a pose to end instead.
            for (int frame = 0; frame < 16; ++frame) run_gorilla(gorilla);
        }
        // Both ways in have now reached the step up: 0xFF00 is -0x100 as a signed word, in step 7
        // after the walk and in step 3 after the jump.
        EXPECT_EQ(field_word(gorilla, object::y_speed), 0xFF00);
        EXPECT_EQ(field_byte(gorilla, object::step), (c.first_step & 0x7F) == 4 ? 7 : 3);
        // The walker was shown when it set off and the 0x01 gorilla from the start, so only 0x81
        // still has status 0x04 here. It gets 0xC0 on landing like the others.
        EXPECT_EQ(field_byte(gorilla, object::flags) == 0x04, c.first_step == 0x81) << "0x81 stays hidden";
        // Stepping up: 4 frames, then in front; it lands once its floor
        // level matches the height of the cell under it.
        for (int frame = 0; frame < 3; ++frame) run_gorilla(gorilla);
        EXPECT_EQ(field_byte(gorilla, object::facing) & 0x30, 0x20);
        run_gorilla(gorilla);
        EXPECT_EQ(field_byte(gorilla, object::facing) & 0x30, 0x10);
        EXPECT_EQ(field_byte(gorilla, object::state), 1);
        // The floor now matches, so the very next call lands the gorilla. Landing also clears the
        // variant and the entering mark, which belong to the entrance.
        set_field_word(gorilla, object::ground, 0);
        run_gorilla(gorilla);
        EXPECT_EQ(field_byte(gorilla, object::state), 2);
        EXPECT_EQ(field_byte(gorilla, object::flags), 0xC0);
        EXPECT_EQ(field_byte(gorilla, object::variant), 0);
        EXPECT_EQ(field_byte(gorilla, object::class_), 0);
        EXPECT_EQ(field_byte(gorilla, gorilla::entering), 0);
    }
}

// The z speed falls by 0x30 a frame from the level's table entry. After the eight rising frames it
// has lost 0x180, so 0x0300 is down to 0x0180 and 0x0520 to 0x03A0.
TEST_F(Bank18Enemies, GorillaLeapsByTheDifficultyAndStrikesAfterEightFrames)
{
    struct Case {
        uint8_t level;
        uint16_t z_speed;
    };
    for (Case c : {Case{0, 0x0300}, Case{2, 0x0520}}) {
        SCOPED_TRACE(c.level);
        ram_byte(ram::difficulty_level) = c.level;
        uint16_t gorilla = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x31}, {object::state, 3},
                                                        {object::action, 0x2C}, {object::x, 150}, {object::y, 120},
                                                        {object::heading, 0x80}});
        action_2c_entry(gorilla, 0);
        EXPECT_EQ(field_byte(gorilla, object::animation), 0x91);
        EXPECT_EQ(field_word(gorilla, object::x_speed), 0xFE00) << "faces left along the heading";
        EXPECT_EQ(field_word(gorilla, object::z_speed), c.z_speed);
        // Seven calls stay in step 1 without a strike box, as damage 0 shows. The eighth, below,
        // changes to step 2 and takes the box at 0x7B2E.
        for (int frame = 0; frame < 7; ++frame) action_2c_entry(gorilla, field_byte(gorilla, object::step));
        EXPECT_EQ(field_byte(gorilla, object::step), 1);
        EXPECT_EQ(field_byte(gorilla, object::damage), 0);
        action_2c_entry(gorilla, 1);
        EXPECT_EQ(field_byte(gorilla, object::step), 2);
        EXPECT_EQ(field_byte(gorilla, object::damage), 0x2E);
        EXPECT_EQ(field_word(gorilla, object::z_speed), c.z_speed - 8 * 0x30);
        // Cuts the flight short: 0x10 less 0x30 is negative, so the gorilla counts as falling and
        // can land in this one call.
        set_field_word(gorilla, object::z_speed, 0x10);
        action_2c_entry(gorilla, 2);
        EXPECT_EQ(field_byte(gorilla, object::state), 2) << "lands on its floor";
        EXPECT_EQ(field_word(gorilla, object::x_speed), 0);
        EXPECT_EQ(field_byte(gorilla, object::damage), 0x1E);
    }
}

TEST_F(Bank18Enemies, AGorillaHopThatComesDownWithinItsEightRisingFramesLandsThere)
{
    // Level 3's leap speed 0x90 less 0x30 a frame: 0x60, 0x30, 0, then
    // falling at -0x30 on the fourth frame, standing on its ground: it lands
    // in the rise, before the leap's hit box, and the leap ends.
    ram_byte(ram::difficulty_level) = 3;
    // No box has been taken yet, so the damage byte read at the end can only come from the
    // landing.
    uint16_t gorilla = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x31}, {object::state, 3},
                                                    {object::action, 0x2C}, {object::x, 150}, {object::y, 120},
                                                    {object::heading, 0x80}});
    action_2c_entry(gorilla, 0);
    EXPECT_EQ(field_word(gorilla, object::z_speed), 0x0090);
    // At frame 3 the speed is exactly 0 and the gorilla is still in state 3: a landing needs a
    // negative speed, not merely one that has stopped rising.
    for (int frame = 1; frame <= 3; ++frame) {
        action_2c_entry(gorilla, field_byte(gorilla, object::step));
        EXPECT_EQ(field_byte(gorilla, object::state), 3) << frame;
        EXPECT_EQ(field_word(gorilla, object::z_speed), 0x0090 - 0x30 * frame) << frame;
    }
    action_2c_entry(gorilla, field_byte(gorilla, object::step));
    EXPECT_EQ(field_byte(gorilla, object::state), 2);
    EXPECT_EQ(field_word(gorilla, object::x_speed), 0);
    EXPECT_EQ(field_word(gorilla, object::z_speed), 0);
    EXPECT_EQ(field_byte(gorilla, object::damage), 0x1E) << "standing box, the leap's never taken";
}

// The punch follows two bits of its animation flags, 0x02 for the frame that strikes and 0x01 for
// the end of the pose. The test sets them by hand and calls each step in turn.
TEST_F(Bank18Enemies, GorillaPunchStrikesAtTheMarkAndEndsWithThePose)
{
    uint16_t gorilla = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x31}, {object::state, 3},
                                                    {object::action, 0x26}, {object::x, 150}, {object::y, 120}});
    action_26_entry(gorilla, 0);
    EXPECT_EQ(field_byte(gorilla, object::animation), 0x90);
    action_26_entry(gorilla, 1);
    EXPECT_EQ(field_byte(gorilla, object::step), 1) << "no mark yet";
    field_byte(gorilla, object::animation_flags) = 0x02;
    action_26_entry(gorilla, 1);
    EXPECT_EQ(field_byte(gorilla, object::damage), 0x26);
    field_byte(gorilla, object::animation_flags) = 0;
    // The strike box lasts from the mark to the next call. Step 2 puts the standing box back, but
    // the state stays 3 because the pose has not ended.
    action_26_entry(gorilla, 2);
    EXPECT_EQ(field_byte(gorilla, object::damage), 0x1E);
    EXPECT_EQ(field_byte(gorilla, object::state), 3);
    field_byte(gorilla, object::animation_flags) = 0x01;
    action_26_entry(gorilla, 3);
    EXPECT_EQ(field_byte(gorilla, object::state), 2);

    // A punch whose pose has already ended at its end step ends there.
    gorilla = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x31}, {object::state, 3},
                                           {object::action, 0x26}, {object::step, 2}, {object::timer, 7},
                                           {object::x, 150}, {object::y, 120}});
    // Here the end bit is already on when step 2 runs, so the box is put back, the action ends and
    // the timer of 7 is cleared within one call, without passing through step 3.
    field_byte(gorilla, object::animation_flags) = 0x01;
    action_26_entry(gorilla, 2);
    EXPECT_EQ(field_byte(gorilla, object::damage), 0x1E);
    EXPECT_EQ(field_byte(gorilla, object::state), 2);
    EXPECT_EQ(field_byte(gorilla, object::timer), 0);
}

// Puts the enemy straight into state 3 with action 0x31 at the wanted step, skipping its setup and
// entrance. Its x of 190 is not the 200 expected after a grab, so the move onto the player can be
// seen.
uint16_t holding_grabber(uint8_t step, uint16_t player)
{
    return place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x14}, {object::state, 3},
                                        {object::action, 0x31}, {object::step, step}, {object::x, 190},
                                        {object::y, 120}, {object::target, player}, {object::vitality, 10}});
}

// The first entrance call shows the enemy and moves it from x 100 to 0x13 x 16 = 0x130. Three more
// calls use up its delay of 3; the last of them starts pose 0x91 and queues the sound.
TEST_F(Bank18Enemies, Kind97RisesAtItsPlaceAndTime)
{
    uint16_t grabber = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x14}, {object::variant, 1},
                                                    {object::x, 100}, {object::y, 120}});
    enemy_14_entry(grabber, 0);
    EXPECT_EQ(field_byte(grabber, object::flags), 0x04);
    EXPECT_EQ(field_word(grabber, kind_97::hurt_sound), 0x5100);
    EXPECT_EQ(field_byte(grabber, object::state), 1);
    kind_97_entrance_steps(grabber);
    EXPECT_EQ(field_byte(grabber, object::flags), 0x80);
    EXPECT_EQ(field_word(grabber, object::x), 0x130);
    EXPECT_EQ(field_byte(grabber, object::animation), 0x90);
    kind_97_entrance_steps(grabber);
    kind_97_entrance_steps(grabber);
    EXPECT_EQ(field_byte(grabber, object::step), 1);
    kind_97_entrance_steps(grabber);
    EXPECT_EQ(field_byte(grabber, object::animation), 0x91);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x48, 0x00}));
    // Without the end bit the rise goes on in state 1. Once the bit is set, the next call makes
    // the enemy active with status 0xC0.
    kind_97_entrance_steps(grabber);
    EXPECT_EQ(field_byte(grabber, object::state), 1);
    field_byte(grabber, object::animation_flags) = 0x01;
    kind_97_entrance_steps(grabber);
    EXPECT_EQ(field_byte(grabber, object::state), 2);
    EXPECT_EQ(field_byte(grabber, object::flags), 0xC0);
}

// Escape presses other than 0 mark a player that is already in a hold, so step 0 goes back to
// state 2 without starting the chase or its timer.
TEST_F(Bank18Enemies, Kind97HoldEndsAtOnceOnATargetAlreadyHeld)
{
    set_link_byte(player, player_field::escape_presses, 5);
    uint16_t grabber = holding_grabber(0, player);
    action_31_entry(grabber, 0);
    EXPECT_EQ(field_byte(grabber, object::state), 2);
    EXPECT_EQ(field_byte(grabber, object::timer), 0);
}

// Runs the hold through its steps: 0 starts a chase of 64 frames, 1 waits for a touch, 2 holds and
// 3 answers a blow. The player's shadow and facing are set first because the grabber takes over
// bits of both.
TEST_F(Bank18Enemies, Kind97GrabsATargetThatTouchesItAndIsFree)
{
    set_link_byte(player, object::shadow, 0x20);
    set_link_byte(player, object::facing, 0x40);
    uint16_t grabber = holding_grabber(0, player);
    action_31_entry(grabber, 0);
    EXPECT_EQ(field_byte(grabber, object::step), 1);
    EXPECT_EQ(field_byte(grabber, object::timer), 64);
    // Touching but not struck by the target: chases on.
    field_byte(grabber, object::flags) |= object_flag::hit;
    action_31_entry(grabber, 1);
    EXPECT_EQ(field_byte(grabber, object::step), 1);
    // The hit flag set above still stands; with the attacker now the target itself and the
    // distances at 7 and 3, the next call makes the grab.
    set_field_word(grabber, object::attacker, player);
    set_field_word(grabber, enemy::distance_x, 7);
    set_field_word(grabber, enemy::distance_y, 3);
    action_31_entry(grabber, 1);
    EXPECT_EQ(field_byte(grabber, object::step), 2);
    // The link goes both ways: the player gets its holder, 12 escape presses to work off and hit
    // 3, while the grabber moves to x 200 and copies the player's facing bit 0x40 and shadow bits
    // 0x20.
    EXPECT_EQ(field_word(player, player_field::holder), grabber);
    EXPECT_EQ(link_byte(player, player_field::escape_presses), 12);
    EXPECT_EQ(link_byte(player, object::hit_received), 3);
    EXPECT_EQ(field_word(grabber, object::x), 200);
    EXPECT_EQ(field_byte(grabber, object::facing) & 0x40, 0x40);
    EXPECT_EQ(field_byte(grabber, object::points) & 0x70, 0x20);
    EXPECT_EQ(field_byte(grabber, object::animation), 0xC2);
    // A blow the held player takes is answered at step 3; after its pose the
    // hold goes back to step 2.
    field_byte(grabber, kind_97::hold_signal) = 2;
    action_31_entry(grabber, 2);
    EXPECT_EQ(field_byte(grabber, object::step), 3);
    EXPECT_EQ(field_byte(grabber, kind_97::hold_signal), 3);
    field_byte(grabber, object::animation_flags) = 0x01;
    action_31_entry(grabber, 3);
    EXPECT_EQ(field_byte(grabber, object::step), 2);
    EXPECT_EQ(field_byte(grabber, kind_97::hold_signal), 1);
}

TEST_F(Bank18Enemies, Kind97ChaseOfABusyTargetRunsOutAfter64Frames)
{
    // Busy: blinking, or already held (its escape presses), 1 in either
    // enough. The target
    // touches it within reach every frame, and is never taken.
    struct Case {
        uint8_t blink_timer, escape_presses;
    };
    for (Case c : {Case{30, 0}, Case{0, 5}, Case{1, 1}, Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << int{c.blink_timer} << " " << int{c.escape_presses});
        // The player object is shared by all cases, so both fields are cleared first. Step 0 must
        // also meet a free player, since escape presses at that point would end the hold before
        // the chase starts.
        set_link_byte(player, player_field::blink_timer, 0);
        set_link_byte(player, player_field::escape_presses, 0);
        uint16_t grabber = holding_grabber(0, player);
        action_31_entry(grabber, 0);
        set_link_byte(player, player_field::blink_timer, c.blink_timer);
        set_link_byte(player, player_field::escape_presses, c.escape_presses);
        set_field_word(grabber, object::attacker, player);
        set_field_word(grabber, enemy::distance_x, 7);
        set_field_word(grabber, enemy::distance_y, 3);
        // The timer starts at 64, so 63 calls leave one frame of the chase and the call after the
        // checks ends it. The hit flag is raised before each of these calls, so that only the busy
        // player can be what prevents the grab.
        for (int frame = 0; frame < 63; ++frame) {
            field_byte(grabber, object::flags) |= object_flag::hit;
            action_31_entry(grabber, 1);
        }
        EXPECT_EQ(field_byte(grabber, object::state), 3);
        EXPECT_EQ(field_byte(grabber, object::step), 1);
        // The holder is still 0, so the player was not taken even for a frame.
        EXPECT_EQ(field_word(player, player_field::holder), 0);
        action_31_entry(grabber, 1);
        EXPECT_EQ(field_byte(grabber, object::state), 2);
    }
}

TEST_F(Bank18Enemies, Kind97KnockedDownWhenThePlayerBreaksFree)
{
    struct Case {
        uint8_t vitality;
        uint8_t random;
        uint8_t vitality_after;
        uint8_t reaction_class;
    };
    // Breaking free costs the grabber 3 vitality, stopping at 0: 2 becomes 0 and 10 becomes 7. The
    // even random byte 0x34 gives reaction class 2, the odd 0x35 class 3.
    for (Case c : {Case{2, 0x34, 0, 2}, Case{10, 0x35, 7, 3}}) {
        SCOPED_TRACE(c.vitality);
        uint16_t grabber = holding_grabber(2, player);
        field_byte(grabber, object::vitality) = c.vitality;
        ram_byte(ram::random_word) = c.random;
        // The player's escape presses are 0 here, which step 2 takes as having broken free.
        action_31_entry(grabber, 2);
        EXPECT_EQ(field_byte(grabber, object::vitality), c.vitality_after);
        EXPECT_EQ(field_byte(grabber, object::flags), 0x88);
        EXPECT_EQ(field_byte(grabber, object::state), 4);
        EXPECT_EQ(field_byte(grabber, object::action), c.reaction_class);
        EXPECT_EQ(field_byte(grabber, object::step), 0);
    }
    // Still held, but without vitality: the grabber lets go.
    set_link_byte(player, player_field::escape_presses, 4);
    set_link_byte(player, object::vitality, 0);
    uint16_t grabber = holding_grabber(2, player);
    action_31_entry(grabber, 2);
    EXPECT_EQ(field_byte(grabber, object::state), 2);
}

// Both zoom bytes lose 1 a frame, so 64 calls bring 0x80 to 0x40. The word read at zoom_x covers
// both bytes, hence 0x4040. The call after that leaves them alone and clears status bit 0x10,
// turning 0x98 into 0x88.
TEST_F(Bank18Enemies, KnightZoomShrinksToHalfThenDrawsUnzoomed)
{
    uint16_t knight = place_object(enemy_slot(0), {{object::flags, 0x98}, {object::type, 0x75}, {object::zoom_x, 0x80},
                                                   {object::zoom_y, 0x80}});
    for (int frame = 0; frame < 64; ++frame) knight_height_step(knight);
    EXPECT_EQ(field_word(knight, object::zoom_x), 0x4040);
    EXPECT_EQ(field_byte(knight, object::flags), 0x98);
    knight_height_step(knight);
    EXPECT_EQ(field_word(knight, object::zoom_x), 0x4040);
    EXPECT_EQ(field_byte(knight, object::flags), 0x88);
}

// Variant 0x80 asks for an entrance with bit 7 and for entry 0 with the rest. The setup hides the
// knight with status 0x04, and it appears only when its timer of 5 has run out.
TEST_F(Bank18Enemies, KnightJumpsInFromTheForegroundAndLands)
{
    uint16_t knight = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x75}, {object::variant, 0x80},
                                                   {object::y, 120}});
    enemy_75_entry(knight, 0);
    EXPECT_EQ(field_byte(knight, object::flags), 0x04);
    EXPECT_EQ(field_byte(knight, object::timer), 5);
    EXPECT_EQ(field_byte(knight, object::kind), 0x61);
    EXPECT_EQ(field_byte(knight, knight::bare_kind), 0x62);
    EXPECT_EQ(field_word(knight, object::x), 0x100);
    EXPECT_EQ(field_byte(knight, knight::armour), 1);
    run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::step), 1) << "style 0 jumps forward";
    for (int frame = 0; frame < 5; ++frame) run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::flags), 0x98);
    EXPECT_EQ(field_word(knight, object::zoom_x), 0x8080);
    EXPECT_EQ(field_byte(knight, object::facing), 0x20);
    EXPECT_EQ(field_word(knight, object::x_speed), 0x80);
    EXPECT_EQ(field_word(knight, object::z_speed), 0x300);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x03, 0x01}));
    // Rising: 0x300 / 16 frames until the z speed turns negative.
    for (int frame = 0; frame < 48; ++frame) run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::step), 2);
    run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::step), 3);
    EXPECT_EQ(field_word(knight, object::y_speed), 0xFF80);
    EXPECT_EQ(field_byte(knight, object::facing), 0x10);
    EXPECT_EQ(field_word(knight, object::zoom_x), 0x8080 - 49 * 0x101);
    run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::state), 2) << "at the floor's height: lands";
    EXPECT_EQ(field_byte(knight, object::flags), 0xC0);
    EXPECT_EQ(field_word(knight, object::x_speed), 0);
    // The queue still holds the jump's sound, so each check lists everything queued since the
    // start of the test.
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x03, 0x01, 0x20, 0x00}));
}

// Variant 0x81 takes entry 1, whose style starts at step 10. The steps are 10 for the wait, 11 for
// the glide and 12 for the descent, each with its own rule for the x speed.
TEST_F(Bank18Enemies, KnightsFarLeapGlidesDownAndSlowsByItsStyle)
{
    uint16_t knight = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x75}, {object::variant, 0x81},
                                                   {object::y, 120}});
    enemy_75_entry(knight, 0);
    EXPECT_EQ(field_word(knight, object::x), 0x140);
    run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::step), 10);
    EXPECT_EQ(field_word(knight, knight::slowing), 0x24);
    run_knight_entrance(knight);
    run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::step), 11);
    EXPECT_EQ(field_word(knight, object::x_speed), 0x400);
    EXPECT_EQ(field_word(knight, object::z_speed), 0x200);
    // 0x200 / 16: the z speed turns negative on the 33rd gliding frame.
    for (int frame = 0; frame < 32; ++frame) run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::step), 11);
    run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::step), 12);
    // The glide takes 16 off the x speed each frame, the turning frame included: 0x400 - 0x210 =
    // 0x1F0. The descent then takes the style's 0x24 instead, giving 0x1CC.
    EXPECT_EQ(field_word(knight, object::x_speed), 0x400 - 33 * 16);
    EXPECT_EQ(field_word(knight, object::y_speed), 0xFF80);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x03, 0x01, 0x20, 0x00}));
    // A height of 40 keeps the knight in the air for one frame of slowing; setting z back to 0
    // lets the next call land it, with the landing sound queued a second time.
    set_field_word(knight, object::z, 40);
    run_knight_entrance(knight);
    EXPECT_EQ(field_word(knight, object::x_speed), 0x400 - 33 * 16 - 0x24);
    set_field_word(knight, object::z, 0);
    run_knight_entrance(knight);
    EXPECT_EQ(field_byte(knight, object::state), 2);
    EXPECT_EQ(field_word(knight, object::x_speed), 0);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x03, 0x01, 0x20, 0x00, 0x20, 0x00}));
}

// The entrance record is still read for the bare kind, 0x72 from entry 1, but its x, timer and
// kind 0x71 are not what the knight starts with.
TEST_F(Bank18Enemies, KnightWithoutVariantBit7FightsAtOnceInItsArmour)
{
    uint16_t knight = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x75}, {object::variant, 1},
                                                   {object::x, 150}, {object::y, 120}});
    enemy_75_entry(knight, 0);
    EXPECT_EQ(field_byte(knight, object::state), 2);
    EXPECT_EQ(field_byte(knight, object::flags), 0xC0);
    EXPECT_EQ(field_byte(knight, knight::armour), 1);
    EXPECT_EQ(field_byte(knight, knight::bare_kind), 0x72);
    EXPECT_EQ(field_byte(knight, object::kind), 0x75) << "the setup's kind";
    EXPECT_EQ(field_byte(knight, object::variant), 0);
}

TEST_F(Bank18Enemies, KnightThrowsOffItsArmourAtItsFirstVitality0)
{
    // Vitality 0 in a state whose routine does nothing this frame (entrance
    // step 0x7F): the entry's check takes over.
    uint16_t knight = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x75}, {object::state, 1},
                                                   {object::step, 0x7F}, {object::kind, 0x61}, {object::x, 150},
                                                   {object::y, 120}, {object::target, player}, {object::x_speed, 0x100},
                                                   {knight::armour, 1}, {knight::bare_kind, 0x62}});
    // Losing the armour starts in two calls: this one only switches to state 0xFF, takes the
    // standing box and queues the sound. The next stops the knight, starts pose 0x88 and puts the
    // piece in the first slot of list 1.
    enemy_75_entry(knight, 1);
    EXPECT_EQ(field_byte(knight, object::state), 0xFF);
    EXPECT_EQ(field_byte(knight, object::flags), 0x80);
    EXPECT_EQ(field_byte(knight, object::damage), 0x6F);
    EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x63, 0x00}));
    enemy_75_entry(knight, 0xFF);
    EXPECT_EQ(field_word(knight, object::x_speed), 0);
    EXPECT_EQ(field_byte(knight, object::animation), 0x88);
    EXPECT_EQ(field_byte(knight, object::step), 1);
    uint16_t armour = object_at_slot(list_1_slot(0));
    EXPECT_EQ(field_byte(armour, object::type), 0x40);
    EXPECT_EQ(field_byte(armour, object::variant), 3);
    enemy_75_entry(knight, 0xFF);
    EXPECT_EQ(field_byte(knight, object::state), 0xFF) << "waits for the pose";
    // When the pose ends, the knight takes its bare kind 0x62 and vitality 1 and fights on. The
    // cleared armour field records that the piece is gone.
    field_byte(knight, object::animation_flags) = 0x01;
    enemy_75_entry(knight, 0xFF);
    EXPECT_EQ(field_byte(knight, object::state), 2);
    EXPECT_EQ(field_byte(knight, object::kind), 0x62);
    EXPECT_EQ(field_byte(knight, object::vitality), 1);
    EXPECT_EQ(field_byte(knight, knight::armour), 0);
    EXPECT_EQ(field_byte(knight, object::flags), 0xC0);
}

// Step 0 of state 0xFF repeats for as long as the knight is in the air. After its first call the z
// speed is 0 - 0x60 = 0xFFA0.
TEST_F(Bank18Enemies, AKnightLosingItsArmourInTheAirThrowsItOffOnlyOnLanding)
{
    // Stopped in x and y at once, it falls by gravity (0x60 a frame) and
    // throws the piece on the frame it lands.
    uint16_t knight = place_object(enemy_slot(0), {{object::flags, 0xC8}, {object::type, 0x75}, {object::state, 0xFF},
                                                   {object::step, 0}, {object::x, 150}, {object::y, 120},
                                                   {object::z, 40}, {object::target, player}, {object::x_speed, 0x100},
                                                   {object::y_speed, 0x80}, {knight::bare_kind, 0x62}});
    enemy_75_entry(knight, 0xFF);
    EXPECT_EQ(field_word(knight, object::x_speed), 0);
    EXPECT_EQ(field_word(knight, object::y_speed), 0);
    EXPECT_EQ(field_word(knight, object::z_speed), 0xFFA0);
    EXPECT_EQ(field_byte(knight, object::step), 0);
    EXPECT_EQ(field_byte(object_at_slot(list_1_slot(0)), object::type), 0) << "no piece in the air";
    set_field_word(knight, object::z, 0);
    enemy_75_entry(knight, 0xFF);
    EXPECT_EQ(field_byte(knight, object::step), 1);
    EXPECT_EQ(field_byte(knight, object::animation), 0x88);
    EXPECT_EQ(field_byte(object_at_slot(list_1_slot(0)), object::type), 0x40);
}

TEST_F(Bank18Enemies, KnightSwingStrikesAtTheMarkAndEndsWithThePose)
{
    struct Case {
        uint8_t flags_at_mark;
        uint8_t state_after_mark;
    };
    // With 0x02 the pose goes on, so the strike box at 0x7C77 is taken and the state stays 3. With
    // 0x03 the mark and the end come in the same frame, and the swing ends with the standing box
    // back in place.
    for (Case c : {Case{0x02, 3}, Case{0x03, 2}}) {
        SCOPED_TRACE(c.flags_at_mark);
        uint16_t knight = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x75}, {object::state, 3},
                                                       {object::action, 0x3C}, {object::step, 1}});
        field_byte(knight, object::animation_flags) = c.flags_at_mark;
        action_3c_entry(knight, 1);
        EXPECT_EQ(field_byte(knight, object::state), c.state_after_mark);
        EXPECT_EQ(field_byte(knight, object::damage), c.state_after_mark == 2 ? 0x6F : 0x77);
        field_byte(knight, object::animation_flags) = 0x01;
        // This call is the normal end of the first case. In the second the swing is already over,
        // and the call must leave state 2 and the standing box as they are.
        action_3c_entry(knight, 2);
        EXPECT_EQ(field_byte(knight, object::state), 2);
        EXPECT_EQ(field_byte(knight, object::damage), 0x6F);
    }
}

}  // namespace
