// The kind 0xA1 enemy: the three types' set-ups and leaving states from the
// one state table, the entrance's spawn that finds no free record, the
// running leap's turn window and its give-up, and the shot that starts over
// a wall.
#include <gtest/gtest.h>

#include "game/core/game_hooks.h"
#include "game/enemies/kind_a1_enemy.h"
#include "game/objects/action_entries.h"
#include "game/objects/enemy_entries.h"
#include "game/objects/list_entries.h"
#include "tests/game/enemies/bank_18_fixture.h"

namespace {

using namespace enemy_fixture;

constexpr uint8_t kind_a1_bank = 0x19;
constexpr uint8_t partner_type = 0x40;

struct KindA1 : testing::Test {
    uint16_t player = 0;

    void SetUp() override
    {
        bank_18_fixture::start_bank_18_bench();
        place_banked(kind_a1_bank, 0x7A32, {0xA1, 0x81, 0x78, 0xD8, 10, 2});
        place_banked(kind_a1_bank, 0x7A9D, {0x19, 0x81, 0x78, 0xE8, 1, 0});
        for (uint16_t box : {uint16_t{0x78D8}, uint16_t{0x78E8}, uint16_t{0x78F0}, uint16_t{0x78F8}})
            place_banked(kind_a1_bank, box, {static_cast<uint8_t>(box), 1, 8, 8, 8, 0, 0, 0});
        // Entrance steps by variant: 1 starts at step 18, 2 at 8, 3 at 12,
        // 4 at 22, 5 at 27, 6 at 5, 7 at 21.
        place_banked(kind_a1_bank, 0x7A72, {0, 18, 8, 12, 22, 27, 5, 21});
        place_banked(kind_a1_bank, 0x7A7D, {0x00, 0x10, 0x00, 0x00, 0x00, 1, 0x00, partner_type});
        player = bank_18_fixture::finish_enemy_bench(kind_a1_bank);
    }

    void TearDown() override
    {
        wide_object_left = 0;
        wide_object_right = 0;
    }

    static uint16_t enemy(uint8_t type, uint8_t state, uint16_t x = 150)
    {
        return place_object(enemy_slot(0), {{object::flags, state == 0 ? 4u : 0xC0u}, {object::type, type},
                                            {object::state, state}, {object::x, x}, {object::y, 120}});
    }

    static void entry(uint16_t object)
    {
        uint8_t type = field_byte(object, object::type);
        uint8_t state = field_byte(object, object::state);
        if (type == 0x3D) enemy_3d_entry(object, state);
        if (type == 0x33) enemy_33_entry(object, state);
        if (type == 0x32) enemy_32_entry(object, state);
    }

    // A type 0x3D enemy at x entering by the given variant, its first
    // entrance frame run (the step read from the variant's entry).
    static uint16_t entering(uint8_t variant, uint16_t x = 150)
    {
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x3D}, {object::variant, variant},
                                                      {object::x, x}, {object::y, 120}});
        kind_a1_init_3(enemy);
        run_kind_a1_entrance(enemy);
        return enemy;
    }

    // Entrance frames until the step is `step` (at most `limit`).
    static void run_to_step(uint16_t enemy, uint8_t step, int limit = 300)
    {
        for (int n = 0; n < limit && field_byte(enemy, object::step) != step; ++n) run_kind_a1_entrance(enemy);
        ASSERT_EQ(field_byte(enemy, object::step), step);
    }

    // A running leap (action 0x2F) at x, the target `distance` away.
    static uint16_t running_leap(uint16_t x, uint16_t distance)
    {
        uint16_t leaper = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x3D}, {object::state, 3},
                                                       {object::action, 0x2F}, {object::x, x}, {object::y, 120},
                                                       {object::heading, 0x00}});
        set_field_word(leaper, enemy::distance_x, distance);
        return leaper;
    }
};

TEST_F(KindA1, TheThreeTypesShareOneStateTableFromTheirOwnBases)
{
    struct Case {
        uint8_t type;
        uint16_t behaviour;
        uint8_t leave_state;
    };
    for (Case c : {Case{0x3D, 0x79B0, 18}, Case{0x33, 0x7900, 12}, Case{0x32, 0x7958, 6}}) {
        SCOPED_TRACE(int{c.type});
        uint16_t fresh = enemy(c.type, 0);
        entry(fresh);
        EXPECT_EQ(field_word(fresh, object::behaviour), c.behaviour);
        EXPECT_EQ(field_byte(fresh, object::state), 2) << "variant 0: no entrance";
        EXPECT_EQ(field_byte(fresh, object::class_), 1);

        uint16_t leaving = enemy(c.type, c.leave_state);
        entry(leaving);
        EXPECT_EQ(field_byte(leaving, object::animation), 0x95);
        EXPECT_EQ(field_byte(leaving, object::step), 1);
        entry(leaving);
        EXPECT_EQ(field_byte(leaving, object::flags), 0xC0) << "until its animation ends";
        field_byte(leaving, object::animation_flags) = 0x01;
        entry(leaving);
        EXPECT_EQ(field_byte(leaving, object::flags), 0);
    }
}

TEST_F(KindA1, TheEntranceSpawnWithNoFreeRecordEndsTheEntrance)
{
    for (bool list_full : {false, true}) {
        SCOPED_TRACE(list_full);
        for (uint16_t slot = 0; slot < 10; ++slot)
            place_object(list_1_slot(slot), {{object::flags, list_full ? 0x80u : 0u}});
        uint16_t entering = place_object(enemy_slot(0), {{object::flags, 4}, {object::type, 0x3D}, {object::variant, 1},
                                                         {object::x, 150}, {object::y, 120}});
        kind_a1_init_3(entering);
        EXPECT_EQ(field_byte(entering, object::state), 1);
        run_kind_a1_entrance(entering);
        EXPECT_EQ(field_byte(entering, object::step), 18);
        EXPECT_EQ(field_byte(entering, object::variant), 0);
        run_kind_a1_entrance(entering);
        EXPECT_EQ(field_byte(entering, object::step), 18) << "waits for the animation";
        field_byte(entering, object::animation_flags) = 0x01;
        run_kind_a1_entrance(entering);
        if (list_full) {
            EXPECT_EQ(field_byte(entering, object::state), 2);
            EXPECT_EQ(field_byte(entering, object::flags), 0xC0);
        } else {
            EXPECT_EQ(field_byte(entering, object::state), 1);
            EXPECT_EQ(field_byte(entering, object::step), 19);
            EXPECT_EQ(field_byte(object_at_slot(list_1_slot(0)), object::type), partner_type);
        }
    }
}

TEST_F(KindA1, TheFlickeringWalkInLasts64FramesFromEitherSide)
{
    // Variant 1 brings its partner in (step 18) and walks right (step 19:
    // sound 0x28, x speed 0x100); variant 7 walks left (step 21: pose 0x97,
    // not hittable, x speed -0x100). Both go on at step 20 with 64 frames
    // on the timer: each frame its flags flip between shown (0x80) and
    // hidden (0x04), and on the 64th frame it stands hittable (0xC0) and
    // goes on to its approach.
    struct Case {
        uint8_t variant;
        uint16_t x_speed;
        uint8_t flags_odd, flags_even;
    };
    for (Case c : {Case{1, 0x0100, 0x80, 0x04}, Case{7, 0xFF00, 0x04, 0x80}}) {
        SCOPED_TRACE(int{c.variant});
        for (uint16_t slot = 0; slot < 10; ++slot) place_object(list_1_slot(slot), {});
        uint16_t enemy = entering(c.variant);
        if (c.variant == 1) {
            field_byte(enemy, object::animation_flags) = 0x01;
            run_kind_a1_entrance(enemy);
            EXPECT_EQ(field_byte(enemy, object::step), 19);
        }
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        run_kind_a1_entrance(enemy);
        if (c.variant == 1) {
            EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x28, 0x00}));
        } else {
            EXPECT_EQ(field_byte(enemy, object::animation), 0x97);
            EXPECT_EQ(queued_sound_bytes(), std::vector<uint8_t>{});
        }
        EXPECT_EQ(field_byte(enemy, object::step), 20);
        EXPECT_EQ(field_byte(enemy, object::timer), 64);
        EXPECT_EQ(field_word(enemy, object::x_speed), c.x_speed);
        EXPECT_EQ(field_byte(enemy, object::flags), c.flags_even);
        for (int frame = 1; frame <= 63; ++frame) {
            run_kind_a1_entrance(enemy);
            ASSERT_EQ(field_byte(enemy, object::flags), frame % 2 ? c.flags_odd : c.flags_even) << frame;
        }
        EXPECT_EQ(field_byte(enemy, object::state), 1) << "63 frames: still walking in";
        EXPECT_EQ(field_byte(enemy, object::step), 20);
        EXPECT_EQ(field_byte(enemy, object::timer), 1);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::state), 2);
        EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
        EXPECT_EQ(field_word(enemy, object::x_speed), c.x_speed) << "the approach sets its own speeds";
    }
}

TEST_F(KindA1, TheHighJumpInLandsOverAWallOrFloorAsHighAsItAndGoesOnOverLowerFloor)
{
    // Variant 2: step 8 leaps (z speed 0x600), step 9 moves up the screen
    // and checks the cell under it against z's low byte: height x 8 at or
    // above it stops y and lands; below it takes that floor (flags 0x88,
    // layer 1) and goes on; a wall lands it where it is. The landing comes
    // only once it falls within 7 of its ground.
    struct Case {
        uint8_t cell;
        uint16_t z, z_speed;
        uint8_t state, step, flags;
        uint16_t y_speed;
        uint8_t ground_low;
    };
    for (Case c : {Case{0x80, 40, 0x0600, 1, 9, 0x80, 0xFE00, 0x55}, Case{0x80, 0, 0x0000, 2, 9, 0xC0, 0xFE00, 0x55},
                   Case{0x03, 24, 0x0600, 1, 9, 0x80, 0x0000, 0x55}, Case{0x03, 25, 0x0600, 1, 10, 0x88, 0xFE00, 24},
                   Case{0x13, 40, 0x0600, 1, 10, 0x88, 0xFE00, 24}, Case{0x05, 24, 0x0000, 2, 9, 0xC0, 0x0000, 0x55}}) {
        SCOPED_TRACE(testing::Message() << std::hex << "cell " << int{c.cell} << std::dec << " z " << c.z);
        fill_floor_map(c.cell);
        uint16_t enemy = entering(2);
        EXPECT_EQ(field_byte(enemy, object::step), 8);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_word(enemy, object::z_speed), 0x0600);
        EXPECT_EQ(field_byte(enemy, object::facing) & 0x30, 0x20);
        set_field_word(enemy, object::z, c.z);
        set_field_word(enemy, object::z_speed, c.z_speed);
        set_field_word(enemy, object::ground, c.z_speed ? 0 : c.z);
        field_byte(enemy, object::ground_low) = 0x55;
        if (c.z_speed == 0) field_byte(enemy, object::ground_low) = static_cast<uint8_t>(c.z);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::state), c.state);
        EXPECT_EQ(field_byte(enemy, object::step), c.step);
        EXPECT_EQ(field_byte(enemy, object::flags), c.flags);
        EXPECT_EQ(field_word(enemy, object::y_speed), c.y_speed);
        if (c.state == 1) {
            EXPECT_EQ(field_byte(enemy, object::ground_low), c.ground_low);
            EXPECT_EQ(field_byte(enemy, object::facing) & 0x30, c.step == 10 ? 0x10 : 0x20);
        } else {
            EXPECT_EQ(field_byte(enemy, object::animation), 0x9E);
        }
    }
}

TEST_F(KindA1, RisingFromBehindItTakesTheFirstOpenFloorAndStopsInY)
{
    // Variant 6: step 5 rises behind the play field for 128 frames, step 6
    // turns it up the screen (y speed -0x200); step 7 in the air over a
    // wall keeps that y speed, over open floor takes its height and stops.
    struct Case {
        uint8_t cell;
        uint16_t y_speed;
        uint8_t ground_low;
    };
    for (Case c : {Case{0x80, 0xFE00, 0x55}, Case{0x92, 0xFE00, 0x55}, Case{0x12, 0x0000, 16}, Case{0x00, 0x0000, 0}}) {
        SCOPED_TRACE(int{c.cell});
        fill_floor_map(0x00);
        uint16_t enemy = entering(6);
        EXPECT_EQ(field_byte(enemy, object::step), 5);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::timer), 128);
        EXPECT_EQ(field_byte(enemy, object::facing) & 0x30, 0x20);
        for (int frame = 1; frame < 128; ++frame) run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::step), 6);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::step), 7);
        EXPECT_EQ(field_word(enemy, object::y_speed), 0xFE00);
        EXPECT_EQ(field_byte(enemy, object::facing) & 0x30, 0x10);
        set_field_word(enemy, object::z, 40);
        field_byte(enemy, object::ground_low) = 0x55;
        fill_floor_map(c.cell);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::step), 7) << "in the air";
        EXPECT_EQ(field_word(enemy, object::y_speed), c.y_speed);
        EXPECT_EQ(field_byte(enemy, object::ground_low), c.ground_low);
    }
}

TEST_F(KindA1, TheLeapInFromTheSideRunsTowardTheMiddleThenJumpsUpTheScreenFromHeight40)
{
    // Variant 3: step 12 runs 32 frames at 0x200 toward the middle (left
    // from x 224 on), step 13 jumps (z speed 0x400, ground 32), step 14
    // moves up the screen at 0x400 only when z is above 39, then checks the
    // floor (open height 0 here: lower, so it goes on to step 15).
    struct Case {
        uint16_t x, x_speed;
        uint8_t facing_left;
        uint16_t z, y_speed;
    };
    for (Case c : {Case{223, 0x0200, 0x00, 39, 0x0000}, Case{224, 0xFE00, 0x40, 40, 0x0400},
                   Case{223, 0x0200, 0x00, 40, 0x0400}, Case{224, 0xFE00, 0x40, 39, 0x0000},
                   Case{300, 0xFE00, 0x40, 0xFFF0, 0x0000}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
        uint16_t enemy = entering(3, c.x);
        EXPECT_EQ(field_byte(enemy, object::step), 12);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_word(enemy, object::x_speed), c.x_speed);
        EXPECT_EQ(field_byte(enemy, object::facing) & 0x40, c.facing_left);
        EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
        EXPECT_EQ(field_byte(enemy, object::timer), 32);
        for (int frame = 1; frame < 32; ++frame) run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::step), 13);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::step), 14);
        EXPECT_EQ(field_word(enemy, object::x_speed), 0);
        EXPECT_EQ(field_word(enemy, object::z_speed), 0x0400);
        EXPECT_EQ(field_word(enemy, object::ground), 32);
        EXPECT_EQ(field_byte(enemy, object::animation), 0x98);
        set_field_word(enemy, object::z, c.z);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_word(enemy, object::y_speed), c.y_speed);
        EXPECT_EQ(field_byte(enemy, object::step), 15);
        EXPECT_EQ(field_byte(enemy, object::flags), 0x88);
    }
}

TEST_F(KindA1, ClimbingOutItWaitsEightFramesThenWalksUpOverWallsToOpenFloor)
{
    // Variant 4: step 22 sets 8 frames, step 23 shows it walking up the
    // screen, step 24 ends the entrance on the first open cell.
    fill_floor_map(0x80);
    uint16_t enemy = entering(4);
    EXPECT_EQ(field_byte(enemy, object::step), 22);
    run_kind_a1_entrance(enemy);
    EXPECT_EQ(field_byte(enemy, object::timer), 8);
    for (int frame = 1; frame < 8; ++frame) run_kind_a1_entrance(enemy);
    EXPECT_EQ(field_byte(enemy, object::step), 23);
    EXPECT_EQ(field_byte(enemy, object::flags), 4);
    run_kind_a1_entrance(enemy);
    EXPECT_EQ(field_byte(enemy, object::step), 24);
    EXPECT_EQ(field_byte(enemy, object::flags), 0x80);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x81);
    EXPECT_EQ(field_word(enemy, object::y_speed), 0xFF00);
    for (uint8_t wall : {uint8_t{0x80}, uint8_t{0xC3}}) {
        fill_floor_map(wall);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::state), 1) << int{wall};
        EXPECT_EQ(field_byte(enemy, object::flags), 0x80) << int{wall};
    }
    fill_floor_map(0x01);
    run_kind_a1_entrance(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
    EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
    EXPECT_EQ(field_word(enemy, object::y_speed), 0xFF00) << "the approach sets its own speeds";
}

TEST_F(KindA1, DroppingInItTakesTheHeightUnderItAndEndsTheEntranceOnLanding)
{
    // Variant 5: step 27 (hittable in the air, aimed, its ground from the
    // cell under it, read even from a wall), step 28 falls 0x20 a frame.
    for (uint8_t cell : {uint8_t{0x02}, uint8_t{0x82}}) {
        SCOPED_TRACE(int{cell});
        fill_floor_map(cell);
        uint16_t enemy = entering(5);
        EXPECT_EQ(field_byte(enemy, object::step), 27);
        set_field_word(enemy, object::z, 40);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::flags), 0xC8);
        EXPECT_EQ(field_byte(enemy, object::ground_low), 16);
        EXPECT_EQ(field_byte(enemy, object::step), 28);
        run_kind_a1_entrance(enemy);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::state), 1) << "40 up: still falling";
        EXPECT_EQ(field_word(enemy, object::z_speed), 0xFFC0);
        set_field_word(enemy, object::z, 23);
        run_kind_a1_entrance(enemy);
        EXPECT_EQ(field_byte(enemy, object::state), 2);
        EXPECT_EQ(field_word(enemy, object::z), 16);
    }
}

TEST_F(KindA1, AStrikeWhosePoseHasEndedByItsRecoverStepEndsThere)
{
    // The quick strike (action 0x2B): step 2 takes the standing box and
    // ends the action when the animation has already ended; otherwise the
    // end step waits for it.
    for (uint8_t animation_flags : {uint8_t{0x00}, uint8_t{0x01}}) {
        SCOPED_TRACE(int{animation_flags});
        uint16_t striker = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x3D}, {object::state, 3},
                                                        {object::action, 0x2B}, {object::step, 2}, {object::timer, 9},
                                                        {object::x, 200}, {object::y, 120}});
        field_byte(striker, object::animation_flags) = animation_flags;
        action_2b_entry(striker, 2);
        EXPECT_EQ(field_byte(striker, object::damage), 0xD8);
        EXPECT_EQ(field_byte(striker, object::state), animation_flags ? 2 : 3);
        EXPECT_EQ(field_byte(striker, object::step), 3);
        EXPECT_EQ(field_byte(striker, object::timer), animation_flags ? 0 : 9);
    }
}

TEST_F(KindA1, TheLeapAttackJumpsLeftForAKeptHeadingOf0x40To0xBF)
{
    struct Case {
        uint8_t heading;
        uint16_t x_speed;
    };
    for (Case c : {Case{0x3F, 0x0100}, Case{0x40, 0xFF00}, Case{0xBF, 0xFF00}, Case{0xC0, 0x0100}, Case{0x00, 0x0100},
                   Case{0x80, 0xFF00}}) {
        SCOPED_TRACE(int{c.heading});
        uint16_t leaper = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::type, 0x3D}, {object::state, 3},
                                                       {object::action, 0x2E}, {object::step, 1}, {object::x, 200},
                                                       {object::y, 120}, {object::heading, static_cast<uint8_t>(c.heading ^ 0x80)}});
        field_byte(leaper, kind_a1::leap_heading) = c.heading;
        action_2e_entry(leaper, 1);
        EXPECT_EQ(field_byte(leaper, object::step), 1) << "waits for its pose";
        field_byte(leaper, object::animation_flags) = 0x01;
        action_2e_entry(leaper, 1);
        EXPECT_EQ(field_word(leaper, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(leaper, object::z_speed), 0x0600);
        EXPECT_EQ(field_byte(leaper, object::animation), 0x98);
        EXPECT_EQ(field_byte(leaper, object::step), 2);
    }
}

TEST_F(KindA1, TheRunningLeapMarksAStartOutsideItsWindow)
{
    struct Case {
        uint16_t x;
        int32_t left, right;
        uint8_t mark;
    };
    for (Case c : {Case{63, 0, 0, 1}, Case{64, 0, 0, 0}, Case{383, 0, 0, 0}, Case{384, 0, 0, 1},
                   Case{0xFFF0, 0, 0, 1}, Case{48, 16, 0, 0}, Case{47, 16, 0, 1}, Case{399, 0, 16, 0},
                   Case{400, 0, 16, 1}}) {
        SCOPED_TRACE(testing::Message() << c.x << " side columns " << c.left << "," << c.right);
        wide_object_left = c.left;
        wide_object_right = c.right;
        uint16_t leaper = running_leap(c.x, 100);
        action_2f_entry(leaper, 0);
        EXPECT_EQ(field_byte(leaper, kind_a1::turn_mark), c.mark);
        EXPECT_EQ(field_byte(leaper, object::step), 2) << "close: straight into the air";
        EXPECT_EQ(field_word(leaper, object::z_speed), 0x0500);
        EXPECT_EQ(field_byte(leaper, object::animation), 0x98);
    }
}

TEST_F(KindA1, TheLeapTurnsOnceWhenItLeaves72To375)
{
    struct Case {
        uint16_t x;
        uint8_t mark;
        bool turns;
    };
    for (Case c : {Case{71, 0, true}, Case{72, 0, false}, Case{375, 0, false}, Case{376, 0, true},
                   Case{71, 1, false}, Case{376, 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.x << " mark " << int{c.mark});
        uint16_t leaper = running_leap(c.x, 100);
        set_object_fields(leaper, {{object::step, 2}, {kind_a1::turn_mark, c.mark}, {object::z, 40},
                                   {object::z_speed, 0x0300}, {object::x_speed, 0x0200}});
        action_2f_entry(leaper, 2);
        EXPECT_EQ(field_word(leaper, object::x_speed), c.turns ? 0xFE00 : 0x0200);
        EXPECT_EQ(field_word(leaper, object::z_speed), c.turns ? 0x0200 : 0x02E0);
        EXPECT_EQ(field_byte(leaper, kind_a1::turn_mark), c.mark + (c.turns ? 1 : 0));
        if (c.turns) {
            EXPECT_EQ(field_byte(leaper, object::damage), 0xF0);
            action_2f_entry(leaper, 2);
            EXPECT_EQ(field_word(leaper, object::x_speed), 0xFE00) << "only once";
        }
    }
}

TEST_F(KindA1, OverEveryXTheLeapsWindowsAreTheBoardsOrWidenedBySides)
{
    // The running leap marks a start when x + L - 64 >= L + R + 320; the
    // leap in the air turns when x - 72 >= 304, whatever the side widths
    // (the edition widens that one through its hook). Unsigned 16-bit.
    for (int32_t sides : {0, 1}) {
        int32_t left = 16 * sides, right = 24 * sides;
        SCOPED_TRACE(testing::Message() << "side columns " << left << "," << right);
        wide_object_left = left;
        wide_object_right = right;
        auto unmarked = [](uint16_t x) {
            uint16_t leaper = running_leap(x, 100);
            action_2f_entry(leaper, 0);
            return field_byte(leaper, kind_a1::turn_mark) == 0;
        };
        auto run_window = [left, right](uint16_t x) {
            return static_cast<uint16_t>(x + left - 64) < static_cast<uint16_t>(left + right + 320);
        };
        EXPECT_TRUE(x_sweep_differences(unmarked, run_window).empty());
        auto flies_on = [](uint16_t x) {
            uint16_t leaper = running_leap(x, 100);
            set_object_fields(leaper, {{object::step, 2}, {kind_a1::turn_mark, 0}, {object::z, 40},
                                       {object::z_speed, 0x0300}, {object::x_speed, 0x0200}});
            action_2f_entry(leaper, 2);
            return field_word(leaper, object::x_speed) == 0x0200;
        };
        EXPECT_TRUE(x_sweep_differences(flies_on, [](uint16_t x) { return static_cast<uint16_t>(x - 72) < 304; }).empty());
    }
    wide_object_left = 0;
    wide_object_right = 0;
}

TEST_F(KindA1, ALeapThatLandsGoesOnWithTheQuickStrike)
{
    uint16_t leaper = running_leap(200, 100);
    set_object_fields(leaper, {{object::step, 2}, {object::z, 0}, {object::z_speed, 0xFF00},
                               {object::x_speed, 0x0200}});
    action_2f_entry(leaper, 2);
    EXPECT_EQ(field_byte(leaper, object::action), 0x2B);
    EXPECT_EQ(field_byte(leaper, object::step), 0);
    EXPECT_EQ(field_word(leaper, object::x_speed), 0);
    EXPECT_EQ(field_byte(leaper, object::damage), 0xD8);
}

TEST_F(KindA1, ATargetStillFarAfterThreeLoopsEndsTheLeapWithoutAJump)
{
    uint16_t leaper = running_leap(200, 128);
    action_2f_entry(leaper, 0);
    EXPECT_EQ(field_byte(leaper, object::step), 1);
    EXPECT_EQ(field_byte(leaper, object::animation), 0xA2);
    EXPECT_EQ(field_word(leaper, object::x_speed), 0x0200);
    for (int loop = 1; loop <= 3; ++loop) {
        field_byte(leaper, object::animation_flags) = 0;
        action_2f_entry(leaper, field_byte(leaper, object::step));
        field_byte(leaper, object::animation_flags) = 0x01;
        action_2f_entry(leaper, field_byte(leaper, object::step));
        EXPECT_EQ(field_word(leaper, object::z_speed), 0) << loop;
    }
    EXPECT_EQ(field_byte(leaper, object::step), 3);
    action_2f_entry(leaper, 3);
    EXPECT_EQ(field_byte(leaper, object::state), 2);

    // Coming within 127 on a loop's end starts the jump.
    uint16_t closing = running_leap(200, 200);
    action_2f_entry(closing, 0);
    set_field_word(closing, enemy::distance_x, 127);
    field_byte(closing, object::animation_flags) = 0x01;
    action_2f_entry(closing, 1);
    EXPECT_EQ(field_byte(closing, object::step), 2);
    EXPECT_EQ(field_word(closing, object::z_speed), 0x0500);
}

// The leap attack's descent meets the ground's 4 pixels while still rising
// only when the floor under it has risen to meet it, which no leap of the
// made-up game's does: then it stands (pose 0x9D, the standing box) and
// goes on with the slow fall, 0x10 a frame, landing into its approach.
TEST_F(KindA1, ALeapDescentNearTheGroundWhileRisingGoesOnWithTheSlowFall)
{
    uint16_t leaper = place_object(enemy_slot(0), {{object::flags, 0xC8}, {object::type, 0x33}, {object::state, 3},
                                                   {object::action, 0x2E}, {object::step, 3}, {object::x, 200},
                                                   {object::y, 120}, {object::animation, 0x9C}, {object::timer, 5}});
    set_field_word(leaper, object::ground, 16);
    set_field_word(leaper, object::z, 16 + 3);
    set_field_word(leaper, object::z_speed, 0x0100);
    action_2e_entry(leaper, 3);
    EXPECT_EQ(field_byte(leaper, object::step), 4);
    EXPECT_EQ(field_byte(leaper, object::animation), 0x9D);
    EXPECT_EQ(field_byte(leaper, object::damage), 0xD8) << "the standing box";
    EXPECT_EQ(field_word(leaper, object::z_speed), 0x00E0) << "the descent's own 0x20 first";
    EXPECT_EQ(field_byte(leaper, object::state), 3) << "still rising: no landing";

    // Each frame of the fall takes 0x10: from 0xE0, 14 frames to 0 and a
    // fifteenth below it, where the landing test (within 7 of the ground)
    // ends the leap standing.
    for (int frame = 1; frame <= 14; ++frame) {
        action_2e_entry(leaper, 4);
        ASSERT_EQ(field_word(leaper, object::z_speed), static_cast<uint16_t>(0xE0 - 0x10 * frame)) << frame;
        ASSERT_EQ(field_byte(leaper, object::state), 3) << frame;
    }
    field_byte(leaper, object::animation) = 0x9C;
    action_2e_entry(leaper, 4);
    EXPECT_EQ(field_byte(leaper, object::state), 2);
    EXPECT_EQ(field_byte(leaper, object::timer), 0);
    EXPECT_EQ(field_word(leaper, object::z), 16);
    EXPECT_EQ(field_word(leaper, object::z_speed), 0);
    EXPECT_EQ(field_byte(leaper, object::animation), 0x9D);

    // High above the ground the fall goes on.
    set_object_fields(leaper, {{object::state, 3}, {object::step, 4}});
    set_field_word(leaper, object::z, 60);
    set_field_word(leaper, object::z_speed, 0xFF00);
    action_2e_entry(leaper, 4);
    EXPECT_EQ(field_word(leaper, object::z_speed), 0xFEF0);
    EXPECT_EQ(field_byte(leaper, object::state), 3);
}

TEST_F(KindA1, AShotOverAWallIsFreedInItsFirstFrame)
{
    for (uint8_t cell : {uint8_t{0x00}, uint8_t{0x80}}) {
        SCOPED_TRACE(int{cell});
        fill_floor_map(cell);
        uint16_t shot = place_object(child_slot(0), {{object::flags, 4}, {object::type, 0x19}, {object::x, 200},
                                                     {object::y, 120}, {object::facing, 0x40}});
        field_byte(shot, object::ground_low) = 0x18;
        child_19_entry(shot, 0);
        if (cell == 0x80) {
            EXPECT_EQ(field_byte(shot, object::flags), 0);
        } else {
            EXPECT_EQ(field_byte(shot, object::flags), 0xC0);
            EXPECT_EQ(field_byte(shot, object::ground_low), 0) << "the open cell's height";
            EXPECT_EQ(field_word(shot, object::x_speed), 0xFC00);
        }
    }
}

}  // namespace
