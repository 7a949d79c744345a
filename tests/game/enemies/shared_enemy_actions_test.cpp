// The shared enemy actions: the distance band, the dash, the staggered
// waits, the long steer, the line-up, the off-screen stop of 0x75 and 0x7B,
// backing away, disengaging, pacing, turning legs, the end of an action,
// the hand-over in the action state and the edition's hooks.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/game_hooks.h"
#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_actions.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/shared_enemy_actions.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace enemy_fixture;

struct SharedActions : testing::Test {
    uint16_t target = 0;

    void SetUp() override
    {
        reset_enemy_bench();
        target = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, target_x}, {object::y, target_y},
                                               {object::vitality, 10}});
    }

    void TearDown() override
    {
        game_hooks = game_routines;
        wide_object_left = 0;
        wide_object_right = 0;
    }

    uint16_t enemy_at(uint16_t n, int dx, int dy, uint8_t step = 0, uint8_t class_byte = 0)
    {
        return place_object(enemy_slot(n), {{object::flags, 0xC0}, {object::state, 3}, {object::class_, class_byte},
                                            {object::x, static_cast<uint16_t>(target_x + dx)},
                                            {object::y, static_cast<uint16_t>(target_y + dy)},
                                            {object::target, target}, {object::step, step}});
    }

    // One frame of an action as the engine runs it: aimed first.
    static void run_action(uint16_t enemy, uint8_t action)
    {
        aim_at_object(enemy, field_word(enemy, object::target));
        run_enemy_action_handler(enemy, action, field_byte(enemy, object::step));
    }
};

uint16_t speed(uint16_t enemy, uint16_t field)
{
    return field_word(enemy, field);
}

TEST_F(SharedActions, TheDistanceBand)
{
    // The target to the left (heading 0x60): away is 0xE0, toward 0x60;
    // sines_20[i] = i gives speeds of 16 i.
    struct Case {
        int dx, dy;
        uint8_t class_byte;
        uint8_t step, animation;
        uint16_t x_speed, y_speed;
    };
    const Case cases[] = {
        {0x50, 0, 0, 1, 0x87, 0, 0},              // in the band
        {0x50, 0, 1, 1, 0x94, 0, 0},              // classed, heading 0x60
        {0x20, 0x30, 1, 1, 0x86, 0, 0},           // classed, heading 0xA0
        {0x10, -0x20, 0, 1, 0x87, 0, 0},          // 0x20 in y is not too near
        {0x4F, 0, 0, 2, 0x81, 0x0200, 0xFE00},    // too near: backs off
        {0x70, 0, 0, 3, 0x81, 0xFE00, 0x0200},    // too far: closes in, the step goes on by 2
        {0x10, 0x40, 0, 3, 0x81, 0xFE00, 0xFE00}, // too far in y (heading 0xA0)
    };
    for (const Case& c : cases) {
        uint16_t enemy = enemy_at(0, c.dx, c.dy, 0, c.class_byte);
        set_object_fields(enemy, {{object::x_speed, 0x1234}, {object::y_speed, 0x1234}});
        run_action(enemy, 0x74);
        EXPECT_EQ(field_byte(enemy, object::step), 1);
        EXPECT_EQ(field_byte(enemy, object::timer), 0xFF);
        run_action(enemy, 0x74);
        EXPECT_EQ(field_byte(enemy, object::step), c.step) << c.dx << "," << c.dy;
        EXPECT_EQ(field_byte(enemy, object::animation), c.animation) << c.dx << "," << c.dy;
        if (c.step == 1 || c.dy == 0) {
            EXPECT_EQ(speed(enemy, object::x_speed), c.x_speed) << c.dx;
            EXPECT_EQ(speed(enemy, object::y_speed), c.y_speed) << c.dx;
        }
        EXPECT_EQ(field_byte(enemy, object::timer), 0xFE);
    }

    // Backing off until 0x50 away, then the band again from step 0.
    uint16_t enemy = enemy_at(0, 0x4F, 0, 2);
    run_action(enemy, 0x74);
    EXPECT_EQ(field_byte(enemy, object::step), 2);
    set_object_fields(enemy, {{object::x, target_x + 0x50}});
    run_action(enemy, 0x74);
    EXPECT_EQ(field_byte(enemy, object::step), 0);

    // Closing in: a new aim only every 16th frame, step 0 once near.
    enemy = enemy_at(0, 0x70, 0, 3);
    ram_byte(ram::frame_counter_low) = 0x21;
    run_action(enemy, 0x74);
    EXPECT_EQ(speed(enemy, object::x_speed), 0);
    ram_byte(ram::frame_counter_low) = 0x30;
    run_action(enemy, 0x74);
    EXPECT_EQ(speed(enemy, object::x_speed), 0xFE00);
    set_object_fields(enemy, {{object::x, target_x + 0x6F}});
    run_action(enemy, 0x74);
    EXPECT_EQ(field_byte(enemy, object::step), 0);
}

TEST_F(SharedActions, TheBandsFarStepWaitsUntilWithin0x70By0x40)
{
    // Step 3 of 0x74, off the 16th frame: back to step 0 once both
    // distances are inside the band, else it goes on closing in.
    struct Case {
        int dx, dy;
        uint8_t step;
    };
    for (Case c : {Case{0x6F, 0x3F, 0}, Case{0x70, 0x3F, 3}, Case{0x6F, 0x40, 3}, Case{0x6F, -0x3F, 0},
                   Case{-0x6F, -0x40, 3}, Case{0x10, 0x10, 0}}) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        ram_byte(ram::frame_counter_low) = 0x21;
        uint16_t enemy = enemy_at(0, c.dx, c.dy, 3);
        set_object_fields(enemy, {{object::x_speed, 0x1234}});
        run_action(enemy, 0x74);
        EXPECT_EQ(field_byte(enemy, object::step), c.step);
        EXPECT_EQ(speed(enemy, object::x_speed), 0x1234);
    }
}

TEST_F(SharedActions, TheDashBrakesOnceClose)
{
    uint16_t enemy = enemy_at(0, 0x41, 0);
    run_action(enemy, 0x79);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x90);
    EXPECT_EQ(speed(enemy, object::x_speed), 0xFE00);     // toward the target on the left
    EXPECT_EQ(speed(enemy, enemy::deceleration), 0x0020);
    EXPECT_EQ(field_byte(enemy, object::facing) & 0x40, 0x40);
    EXPECT_EQ(field_byte(enemy, object::step), 1);
    run_action(enemy, 0x79);
    EXPECT_EQ(field_byte(enemy, object::step), 1);        // 0x41 away: dashing on
    EXPECT_EQ(field_byte(enemy, object::timer), 0x3F);
    set_object_fields(enemy, {{object::x, target_x + 0x40}});
    run_action(enemy, 0x79);
    EXPECT_EQ(field_byte(enemy, object::step), 2);
    EXPECT_EQ(field_byte(enemy, object::timer), 8);
    for (int frame = 1; frame <= 8; ++frame) {
        run_action(enemy, 0x79);
        EXPECT_EQ(speed(enemy, object::x_speed), static_cast<uint16_t>(-0x200 + 0x20 * frame)) << frame;
    }
    run_action(enemy, 0x79);
    EXPECT_EQ(speed(enemy, object::x_speed), 0xFF00);     // from 0x200 to 0x100, then no more

    // 0x10 or more away in y with bit 7 of the frame counter: 32 frames more
    // at full speed first. Without the bit: 8.
    for (auto [counter, frames] : {std::pair<uint8_t, int>{0x80, 32}, {0x7F, 0}}) {
        enemy = enemy_at(0, -0x40, 0x10, 1);
        set_object_fields(enemy, {{object::x_speed, 0x200}});
        set_field_word(enemy, enemy::deceleration, 0xFFE0);
        ram_byte(ram::frame_counter_low) = counter;
        run_action(enemy, 0x79);
        EXPECT_EQ(field_byte(enemy, object::timer), frames ? 0x28 : 8);
        for (int frame = 0; frame < frames; ++frame) run_action(enemy, 0x79);
        EXPECT_EQ(speed(enemy, object::x_speed), 0x200);
        run_action(enemy, 0x79);
        EXPECT_EQ(speed(enemy, object::x_speed), 0x1E0);
    }

    // A step byte of 0x40 selects entry 61 - 64: outside the table, nothing.
    enemy = enemy_at(0, 0x41, 0, 0x40);
    std::vector<uint8_t> before = take_ram();
    run_enemy_action_handler(enemy, 0x79, 0x40);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
}

TEST_F(SharedActions, StaggeredWaitsAndTheChase)
{
    board_write(board_address::enemy_wait_stagger, 0);
    uint16_t first = enemy_at(0, 100, 0);
    uint16_t second = enemy_at(1, 100, 20);
    run_action(first, 0x72);
    run_action(second, 0x72);
    EXPECT_EQ(field_byte(first, object::timer), 1);
    EXPECT_EQ(field_byte(second, object::timer), 2);
    EXPECT_EQ(field_byte(first, object::animation), 0x81);
    EXPECT_EQ(board_read(board_address::enemy_wait_stagger), 2);
    // The first aims one frame earlier, then every 8 frames.
    run_action(first, 0x72);
    run_action(second, 0x72);
    EXPECT_EQ(speed(first, object::x_speed), 0xFC00);     // straight at the target: angle 0x80
    EXPECT_EQ(field_byte(first, object::timer), 8);
    EXPECT_EQ(speed(second, object::x_speed), 0);
    run_action(second, 0x72);
    EXPECT_NE(speed(second, object::x_speed), 0);

    // Within 32 by 32: stands; a wall hands over to program 13.
    uint16_t near = enemy_at(2, 31, -31, 1);
    set_object_fields(near, {{object::x_speed, 0x100}, {object::timer, 1}});
    run_action(near, 0x72);
    EXPECT_EQ(speed(near, object::x_speed), 0);
    EXPECT_EQ(field_byte(near, object::timer), 1);
    uint16_t walled = enemy_at(3, 100, 0, 1);
    set_object_fields(walled, {{object::timer, 5}, {object::floor_flags, 0x88}, {object::action, 0x72}});
    run_action(walled, 0x72);
    EXPECT_EQ(field_byte(walled, object::action), 0x0D);
    EXPECT_EQ(field_byte(walled, object::step), 0);
    EXPECT_EQ(field_byte(walled, object::state), 3);      // in the action state it stays

    // On another ground: slides along walls and walks by the heading.
    uint16_t below = enemy_at(4, 100, 0, 1);
    set_object_fields(below, {{object::ground, 16}, {object::timer, 5}});
    run_action(below, 0x72);
    EXPECT_EQ(field_byte(below, object::floor_flags) & 0x10, 0x10);
    EXPECT_EQ(speed(below, object::x_speed), static_cast<uint16_t>(-32 * 16));   // heading 0x60: sine of 0xA0
}

TEST_F(SharedActions, TheApproachAimsBesideTheTargetUntilWithin8InY)
{
    // Program 0x7E, step 1, run with the heading and distances the aim
    // left; the enemy 80 right of the target (200, 100), 8 or 7 below it.
    // Far in y (8 or more) the timer's end aims at the point 80 beside the
    // target on the enemy's side: +80 for a heading in 0x40-0xBF, -80
    // otherwise, then the wall test. Within 7 it aims at the target itself
    // and skips the wall test on that frame. On another ground it walks by
    // its heading. Stand-in sines: angle a gives 16 x sines_20 with the
    // quarter-wave mirror; arctangents[3] = 2, [5] = 3.
    //   +80 from (280, 108): straight up, angle 0xC0: (0, -0x400).
    //   -80: 160 left, 8 up: 0x80 + arctangents[8 x 64 / 160] = 0x82:
    //        x -(64 - 2) x 16 = 0xFC20, y -2 x 16 = 0xFFE0.
    //   the target from (280, 107): 0x80 + arctangents[7 x 64 / 80] = 0x83:
    //        x -(64 - 3) x 16 = 0xFC30, y -3 x 16 = 0xFFD0.
    //   another ground, heading 0x80: x -0x400, y 0.
    struct Case {
        uint16_t ground;
        uint8_t heading;
        uint16_t dy;
        uint8_t timer, floor_flags;
        uint16_t x_speed, y_speed;
        uint8_t timer_after, action, floor_flags_after;
    };
    const Case cases[] = {
        {16, 0x80, 8, 5, 0x00, 0xFC00, 0x0000, 5, 0x7E, 0x10},
        {16, 0x80, 8, 5, 0x08, 0xFC00, 0x0000, 5, 0x0D, 0x18},
        {0, 0x80, 8, 1, 0x00, 0x0000, 0xFC00, 8, 0x7E, 0x00},
        {0, 0x40, 8, 1, 0x00, 0x0000, 0xFC00, 8, 0x7E, 0x00},
        {0, 0xBF, 8, 1, 0x00, 0x0000, 0xFC00, 8, 0x7E, 0x00},
        {0, 0x3F, 8, 1, 0x00, 0xFC20, 0xFFE0, 8, 0x7E, 0x00},
        {0, 0xC0, 8, 1, 0x00, 0xFC20, 0xFFE0, 8, 0x7E, 0x00},
        {0, 0x80, 8, 2, 0x00, 0x1234, 0x1234, 1, 0x7E, 0x00},
        {0, 0x80, 8, 1, 0x08, 0x0000, 0xFC00, 8, 0x0D, 0x08},
        {0, 0x80, 7, 1, 0x08, 0xFC30, 0xFFD0, 8, 0x7E, 0x08},
        {0, 0x3F, 7, 1, 0x00, 0xFC30, 0xFFD0, 8, 0x7E, 0x00},
        {0, 0x80, 7, 2, 0x08, 0x1234, 0x1234, 1, 0x0D, 0x08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ground " << c.ground << " heading " << int{c.heading} << " dy " << c.dy
                                        << " timer " << int{c.timer} << " flags " << int{c.floor_flags});
        uint16_t enemy = enemy_at(0, 80, static_cast<int>(c.dy), 1);
        set_object_fields(enemy, {{object::action, 0x7E}, {object::heading, c.heading}, {object::ground, c.ground},
                                  {object::z, c.ground}, {object::timer, c.timer}, {object::floor_flags, c.floor_flags},
                                  {object::x_speed, 0x1234}, {object::y_speed, 0x1234}});
        set_distances(enemy, 80, c.dy);
        run_enemy_action_handler(enemy, 0x7E, 1);
        EXPECT_EQ(speed(enemy, object::x_speed), c.x_speed);
        EXPECT_EQ(speed(enemy, object::y_speed), c.y_speed);
        EXPECT_EQ(field_byte(enemy, object::timer), c.timer_after);
        EXPECT_EQ(field_byte(enemy, object::action), c.action);
        EXPECT_EQ(field_byte(enemy, object::step), c.action == 0x7E ? 1 : 0);
        EXPECT_EQ(field_byte(enemy, object::floor_flags), c.floor_flags_after);
    }
}

TEST_F(SharedActions, TheLongSteerPushesAfterThreeBlocks)
{
    for (auto [flags, x_speed, y_speed] : {std::tuple<uint8_t, uint16_t, uint16_t>{0x80, 0x100, 0}, {0x82, 0, 0xFF00}}) {
        uint16_t enemy = enemy_at(0, 100, 0);
        ram_byte(ram::random_word) = 0x80;
        run_action(enemy, 0x7F);
        EXPECT_EQ(field_byte(enemy, object::timer), 0x60);
        EXPECT_EQ(field_byte(enemy, enemy::repeat_count), 3);
        EXPECT_EQ(field_byte(enemy, enemy::turn_sign), 0);
        EXPECT_EQ(field_byte(enemy, object::step), 1);
        for (int block = 1; block <= 3; ++block) {
            field_byte(enemy, object::floor_flags) = flags;
            run_action(enemy, 0x7F);
            if (block < 3) {
                EXPECT_EQ(field_byte(enemy, enemy::turn_sign), block == 1 ? 0xFF : 0x00);
            }
        }
        EXPECT_EQ(field_byte(enemy, object::step), 2);
        EXPECT_EQ(field_byte(enemy, object::timer), 0x10);
        EXPECT_EQ(speed(enemy, object::x_speed), x_speed);
        EXPECT_EQ(speed(enemy, object::y_speed), y_speed);
        for (int frame = 0; frame < 16; ++frame) run_action(enemy, 0x7F);
        EXPECT_EQ(field_byte(enemy, object::timer), 0);
        EXPECT_EQ(speed(enemy, object::x_speed), x_speed);
    }

    // Unblocked, it ends after 96 frames and gives its place back.
    uint16_t enemy = enemy_at(0, 100, 0);
    set_object_fields(target, {{enemy_target::attack_places, 0x80}});
    set_object_fields(enemy, {{enemy::engagement, 1}});
    run_action(enemy, 0x7F);
    for (int frame = 1; frame < 96; ++frame) run_action(enemy, 0x7F);
    EXPECT_EQ(field_byte(enemy, object::timer), 1);
    EXPECT_EQ(field_byte(target, enemy_target::attack_places), 0x80);
    run_action(enemy, 0x7F);
    EXPECT_EQ(field_byte(enemy, object::timer), 0);
    EXPECT_EQ(field_byte(target, enemy_target::attack_places), 0);
    EXPECT_EQ(field_byte(enemy, enemy::engagement), 0);
}

TEST_F(SharedActions, SteeringAcrossTheLineToTheTarget)
{
    // Turn sign 0xFF: heading + 0x50, y speed halved. Heading 0x60 + 0x50 =
    // 0xB0: y from sines_20[0x30] = 48, negative, halved; x at 0xF0 from
    // sines_20[0x40 - 0x30] = 16, negative.
    uint16_t enemy = enemy_at(0, 100, 0);
    ram_byte(ram::random_word) = 0x7F;
    run_action(enemy, 0x78);
    EXPECT_EQ(field_byte(enemy, enemy::turn_sign), 0xFF);
    EXPECT_EQ(speed(enemy, object::y_speed), static_cast<uint16_t>(-48 * 16 / 2));
    EXPECT_EQ(speed(enemy, object::x_speed), static_cast<uint16_t>(-16 * 16));
    // An unclassed enemy keeps no wanted heading: it steers again every frame.
    set_object_fields(enemy, {{object::x_speed, 0}});
    run_action(enemy, 0x78);
    EXPECT_EQ(speed(enemy, object::x_speed), static_cast<uint16_t>(-16 * 16));
    // A classed one only when the octant changes.
    uint16_t classed = enemy_at(1, 100, 0, 0, 1);
    run_action(classed, 0x78);
    EXPECT_EQ(field_byte(classed, enemy::wanted_heading), 0x60);
    set_object_fields(classed, {{object::x_speed, 0}});
    run_action(classed, 0x78);
    EXPECT_EQ(speed(classed, object::x_speed), 0);
    set_object_fields(classed, {{object::y, static_cast<uint16_t>(target_y - 200)}});   // heading 0x40
    run_action(classed, 0x78);
    EXPECT_NE(speed(classed, object::x_speed), 0);
    EXPECT_EQ(field_byte(classed, enemy::wanted_heading), 0x40);

    // Blocked (floor flags bit 7), it turns the other way round the heading
    // in the same octant: turn sign 0, heading 0x40 - 0x30 = 0x10: x from
    // sines_20[0x30] = 48, y sines_20[0x10] = 16 halved.
    for (uint8_t floor_flags : {uint8_t{0x80}, uint8_t{0x88}, uint8_t{0x7F}}) {
        SCOPED_TRACE(int{floor_flags});
        bool blocked = floor_flags & 0x80;
        set_object_fields(classed, {{object::x_speed, 0}, {object::y_speed, 0}, {object::timer, 9},
                                    {object::floor_flags, floor_flags}, {enemy::turn_sign, 0xFF}});
        run_action(classed, 0x78);
        EXPECT_EQ(field_byte(classed, enemy::turn_sign), blocked ? 0x00 : 0xFF);
        EXPECT_EQ(speed(classed, object::x_speed), blocked ? 48 * 16 : 0);
        EXPECT_EQ(speed(classed, object::y_speed), blocked ? 16 * 16 / 2 : 0);
        EXPECT_EQ(field_byte(classed, object::timer), 8);
        EXPECT_EQ(field_byte(classed, object::step), 1);
    }
}

TEST_F(SharedActions, LiningUpInTheTargetsRow)
{
    board_write_word(board_address::enemy_speed, 0x0180);
    struct Case {
        int dx, dy;
        uint8_t place_side;
        uint8_t step;
        uint16_t x_speed, y_speed;
    };
    const Case cases[] = {
        {0x40, 3, 0x00, 1, 0, 0xFE80},    // heading 0x80: into the row, upward; 3 away stays
        {0x40, 2, 0x00, 2, 0, 0xFE80},    // 2 away: the next step
        {0x40, -5, 0x00, 1, 0, 0x0180},   // heading 0x60... below: downward
        {0x1F, 5, 0x00, 1, 0x0180, 0},    // nearer than 32 in x: walks right
        {0x1F, 5, 0x80, 1, 0xFE80, 0},    // mirrored by the place side
        {-0x40, 5, 0x00, 1, 0x0180, 0},   // the target on its right: walks right first
    };
    for (const Case& c : cases) {
        uint16_t enemy = enemy_at(0, c.dx, c.dy, 1);
        set_object_fields(enemy, {{enemy::place_side, c.place_side}, {object::timer, 9}});
        run_action(enemy, 0x73);
        EXPECT_EQ(field_byte(enemy, object::step), c.step) << c.dx << "," << c.dy;
        EXPECT_EQ(speed(enemy, object::x_speed), c.x_speed) << c.dx << "," << c.dy;
        EXPECT_EQ(speed(enemy, object::y_speed), c.y_speed) << c.dx << "," << c.dy;
        EXPECT_EQ(field_byte(enemy, object::timer), 8);
    }

    // Then: 3 away in y goes back a step; lined up near in x on another
    // ground takes move 0; on the same ground it stays.
    uint16_t enemy = enemy_at(0, 0x10, 3, 2);
    run_action(enemy, 0x73);
    EXPECT_EQ(field_byte(enemy, object::step), 1);
    EXPECT_EQ(speed(enemy, object::x_speed), 0xFE80);      // 16 or more: toward the target
    enemy = enemy_at(0, 0x0F, 2, 2);
    set_object_fields(enemy, {{object::action, 0x73}, {object::y_speed, 0x55}});
    run_action(enemy, 0x73);
    EXPECT_EQ(field_byte(enemy, object::step), 2);
    EXPECT_EQ(speed(enemy, object::x_speed), 0);
    EXPECT_EQ(speed(enemy, object::y_speed), 0x55);        // the y speed stays
    set_object_fields(enemy, {{object::ground, 8}});
    run_action(enemy, 0x73);
    EXPECT_EQ(field_byte(enemy, object::action), 0);
    EXPECT_EQ(field_byte(enemy, object::step), 0);

    // The fast form: window 64 and speed 0x100.
    enemy = enemy_at(0, 0x3F, 5, 1);
    run_action(enemy, 0x7C);
    EXPECT_EQ(speed(enemy, object::x_speed), 0x100);
}

TEST_F(SharedActions, BackingAwayAndStandingStopOffTheScreen)
{
    struct Case {
        uint16_t x;
        int32_t left, right;
        bool stopped;
    };
    const Case cases[] = {
        {63, 0, 0, true},   {64, 0, 0, false},  {383, 0, 0, false}, {384, 0, 0, true},
        {47, 16, 8, true},  {48, 16, 8, false}, {391, 16, 8, false}, {392, 16, 8, true},
    };
    for (const Case& c : cases) {
        wide_object_left = c.left;
        wide_object_right = c.right;
        // The target 40 to the right: away is 0x80, speed byte 0x20.
        uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, c.x}, {object::y, target_y},
                                                     {object::target, target}});
        set_object_fields(target, {{object::x, static_cast<uint16_t>(c.x + 40)}});
        run_action(enemy, 0x75);
        EXPECT_EQ(speed(enemy, object::x_speed), c.stopped ? 0 : static_cast<uint16_t>(-2 * 64)) << c.x;
        EXPECT_EQ(field_byte(enemy, object::step), 1);
        EXPECT_EQ(field_byte(enemy, object::timer), 0x20);
        // Standing: the stop follows whatever the step left.
        set_object_fields(enemy, {{object::step, 1}, {object::x_speed, 0x40}, {object::y_speed, 0x40}});
        run_action(enemy, 0x7B);
        EXPECT_EQ(speed(enemy, object::y_speed), c.stopped ? 0 : 0x40) << c.x;
    }
    // Every x: both stop when x + L - 64 >= L + R + 320 (unsigned 16-bit).
    for (int32_t sides : {0, 1}) {
        int32_t left = 16 * sides, right = 8 * sides;
        SCOPED_TRACE(testing::Message() << "sides " << left << "," << right);
        wide_object_left = left;
        wide_object_right = right;
        auto backs_away = [this](uint16_t x) {
            uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, x}, {object::y, target_y},
                                                         {object::target, target}});
            set_object_fields(target, {{object::x, static_cast<uint16_t>(x + 40)}});
            run_action(enemy, 0x75);
            return speed(enemy, object::x_speed) != 0;
        };
        auto stands_moving = [](uint16_t x) {
            uint16_t enemy = place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::x, x}, {object::step, 1},
                                                         {object::x_speed, 0x40}, {object::y_speed, 0x40}});
            run_action(enemy, 0x7B);
            return speed(enemy, object::y_speed) != 0;
        };
        auto bounds = [left, right](uint16_t x) {
            return static_cast<uint16_t>(x + left - 64) < static_cast<uint16_t>(left + right + 320);
        };
        EXPECT_TRUE(x_sweep_differences(backs_away, bounds).empty());
        EXPECT_TRUE(x_sweep_differences(stands_moving, bounds).empty());
    }
}

TEST_F(SharedActions, TheEndOfBackingAwayAndDisengaging)
{
    struct Case {
        uint8_t vitality, class_byte, counter;
        uint8_t animation;
    };
    const Case cases[] = {
        {10, 1, 0x80, 0x80}, {0, 0, 0x80, 0x87}, {0, 1, 0x80, 0x87}, {0, 1, 0x7F, 0x93},
    };
    for (const Case& c : cases) {
        set_object_fields(target, {{object::vitality, c.vitality}});
        uint16_t enemy = enemy_at(0, 40, 0, 1, c.class_byte);
        set_object_fields(enemy, {{object::timer, 2}, {object::x_speed, 0x80}});
        ram_byte(ram::frame_counter_low) = c.counter;
        run_enemy_action_handler(enemy, 0x75, 1);
        EXPECT_EQ(field_byte(enemy, object::step), 1);
        run_enemy_action_handler(enemy, 0x75, 1);
        EXPECT_EQ(field_byte(enemy, object::step), 2);
        EXPECT_EQ(field_byte(enemy, object::animation), c.animation);
        EXPECT_EQ(field_byte(enemy, object::timer), 0x40);
        EXPECT_EQ(speed(enemy, object::x_speed), 0);
    }

    // Disengaging waits while the target is down, without moving the step.
    uint16_t enemy = enemy_at(0, 40, 0, 1);
    set_object_fields(enemy, {{enemy::engagement, 3}, {object::timer, 9}});
    set_object_fields(target, {{object::state, 0x80}});
    run_enemy_action_handler(enemy, 0x7B, 1);
    EXPECT_EQ(field_byte(enemy, enemy::engagement), 3);
    EXPECT_EQ(field_byte(enemy, object::timer), 9);
    set_object_fields(target, {{object::state, 0x00}});
    run_enemy_action_handler(enemy, 0x7B, 1);
    EXPECT_EQ(field_byte(enemy, enemy::engagement), 0);
    EXPECT_EQ(field_byte(enemy, object::timer), 0);
    EXPECT_EQ(field_byte(enemy, object::step), 1);
}

TEST_F(SharedActions, PacingAndAdvancing)
{
    uint16_t enemy = enemy_at(0, 40, 0, 2);
    run_action(enemy, 0x7A);
    EXPECT_EQ(speed(enemy, object::x_speed), 0xFF00);
    EXPECT_EQ(field_byte(enemy, enemy::repeat_count), 4);
    std::vector<uint16_t> legs;
    for (int frame = 0; frame < 4 * 32; ++frame) {
        run_action(enemy, 0x7A);
        if (frame % 32 == 31) legs.push_back(speed(enemy, object::x_speed));
    }
    EXPECT_EQ(legs, (std::vector<uint16_t>{0x100, 0xFF00, 0x100, 0xFF00}));
    EXPECT_EQ(field_byte(enemy, object::step), 4);
    run_action(enemy, 0x7A);
    EXPECT_EQ(field_byte(enemy, object::timer), 0);

    enemy = enemy_at(0, -40, 0);
    run_action(enemy, 0x77);
    EXPECT_EQ(speed(enemy, object::x_speed), 0xC0);
    for (int frame = 0; frame < 63; ++frame) run_action(enemy, 0x77);
    EXPECT_EQ(speed(enemy, object::x_speed), 0xC0);
    run_action(enemy, 0x77);
    EXPECT_EQ(speed(enemy, object::x_speed), 0);
}

TEST_F(SharedActions, TurningLegs)
{
    uint16_t enemy = enemy_at(0, 40, 0);
    ram_byte(ram::random_word) = 0x80;                     // turn sign 0: -0x30 a leg
    run_action(enemy, 0x7D);
    EXPECT_EQ(field_byte(enemy, enemy::leg_heading), 0x30);
    for (int frame = 0; frame < 6; ++frame) run_action(enemy, 0x7D);
    EXPECT_EQ(field_byte(enemy, object::step), 1);
    field_byte(enemy, object::floor_flags) = 0x80;          // blocked: flips and turns at once
    run_action(enemy, 0x7D);
    EXPECT_EQ(field_byte(enemy, enemy::turn_sign), 0xFF);
    EXPECT_EQ(field_byte(enemy, enemy::leg_heading), 0x80);
    EXPECT_EQ(field_byte(enemy, object::timer), 1);
    field_byte(enemy, object::floor_flags) = 0;
    run_action(enemy, 0x7D);
    EXPECT_EQ(field_byte(enemy, object::step), 2);
    EXPECT_EQ(field_byte(enemy, object::timer), 0x48);
    EXPECT_EQ(field_byte(enemy, object::animation), 0x86);
    for (int frame = 0; frame < 0x48; ++frame) run_action(enemy, 0x7D);
    EXPECT_EQ(field_byte(enemy, object::step), 1);
    EXPECT_EQ(field_byte(enemy, object::timer), 7);
    EXPECT_EQ(field_byte(enemy, enemy::leg_heading), 0xD0);
}

TEST_F(SharedActions, AnActionEndsWhenItsAnimationHasEnded)
{
    uint16_t enemy = enemy_at(0, 40, 0);
    set_object_fields(enemy, {{object::timer, 7}, {object::animation_flags, 0x02}});
    end_state_when_animation_ended(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 3);
    EXPECT_EQ(field_byte(enemy, object::timer), 7);
    set_object_fields(enemy, {{object::animation_flags, 0x01}});
    end_state_when_animation_ended(enemy);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
    EXPECT_EQ(field_byte(enemy, object::timer), 0);
}

std::vector<uint8_t> hooked;

TEST_F(SharedActions, TheEngineReaches0x75And0x7BThroughTheHooks)
{
    hooked.clear();
    game_hooks.run_shared_action_75 = [](uint16_t, uint8_t step) { hooked.push_back(static_cast<uint8_t>(0x50 | step)); };
    game_hooks.run_shared_action_7b = [](uint16_t, uint8_t step) { hooked.push_back(static_cast<uint8_t>(0xB0 | step)); };
    uint16_t enemy = enemy_at(0, 40, 0, 1);
    set_object_fields(enemy, {{object::action, 0x75}});
    run_enemy_action(enemy);
    set_object_fields(enemy, {{object::action, 0xFB}, {object::step, 2}});   // bit 7 ignored
    run_enemy_action(enemy);
    set_object_fields(enemy, {{object::state, 2}, {object::action, 9}, {object::step, 3}, {object::timer, 5},
                              {object::behaviour, 0xF400}, {enemy::retarget_counter, 50}, {enemy::engagement, 3}});
    run_enemy_approach(enemy);
    set_object_fields(enemy, {{object::action, 0x83}, {object::step, 4}});
    run_enemy_approach(enemy);
    EXPECT_EQ(hooked, (std::vector<uint8_t>{0x51, 0xB2, 0xB3, 0x54}));
}

}  // namespace
