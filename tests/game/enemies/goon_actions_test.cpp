// The goons' attacks: the strike waits, the distance band of action 0x18,
// the release of action 0x06, the hit boxes of the mark and end steps, the
// jump attack's chance, the grab and the hold.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/goon_actions.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace enemy_fixture;

constexpr uint8_t goon_code_bank = 0x14;
// Read with the player count as the index: with SetUp's table, 2 players give 22 and 4 players
// give 44. Entry 0 is a filler, since the cases run with 1 to 4 players.
constexpr uint16_t goon_strike_waits_at = 0x7C7A;
// Read with the rank as the index: rank 3 gives 0x40, the fourth entry of SetUp's table.
constexpr uint16_t jump_chances_at = 0x7CA3;
// Read with the upper four bits of the held player's shadow byte as the index: 0x25 gives entry 2.
constexpr uint16_t goon_hold_animations_at = 0x7CD3;
// The waits of actions 0x14 and 0x33, by player count: 3 players give 53.
constexpr uint16_t close_waits_at = 0x7EE5;
// The waits of action 0x15, by player count: 1 player gives 61.
constexpr uint16_t far_waits_at = 0x7EF4;
// Not zero, so that "standing" has to mean z equal to the ground: a standing target here has z
// 0x10, and a check for z being 0 would take it to be in the air.
constexpr uint16_t goon_ground = 0x10;

// The goons' hit box records, each marked by its first byte (the damage).
const uint16_t goon_boxes[] = {0x7BEE, 0x7BF6, 0x7BFE, 0x7C06, 0x7C0E, 0x7C16, 0x7C1E, 0x7E87,
                          0x7E8F, 0x7E97, 0x7E9F, 0x7EA7, 0x7EAF, 0x7EB7, 0x7EBF, 0x7EC7};

// Gives each record a mark from its place in the list, 0xA0 to 0xAF: 0x7C06 is entry 3 and gets
// 0xA3. Both SetUp and the expectations go through this function, so the order of the list may
// change freely. An address that is not in the list gives 0, which is no record's mark, so a box
// used in a new case must be added to the list first.
uint8_t goon_box_mark(uint16_t box)
{
    for (uint8_t n = 0; n < sizeof goon_boxes / sizeof goon_boxes[0]; ++n)
        if (goon_boxes[n] == box) return static_cast<uint8_t>(0xA0 + n);
    return 0;
}

using Action = void (*)(uint16_t, uint8_t);

// The bench shared by the tests: one standing player as the target, the goon tables in their bank,
// and helpers that place a goon beside the player and run its action frame by frame. Object
// records are handled by their addresses in work RAM, so a goon or a target is a plain uint16_t
// here.
struct GoonActions : testing::Test {
    // The address of the player's record. It is valid only after SetUp, and goon_at measures its
    // offsets from it.
    uint16_t target = 0;

    // Besides the call before each test, some tests call this again for every case, so it has to
    // build the whole bench anew, the target included. The banked tables are placed before
    // game_bench_load_tables runs.
    void SetUp() override
    {
        reset_enemy_bench();
        for (uint16_t box : goon_boxes) {
            uint8_t m = goon_box_mark(box);
            // The records differ only in their first byte, so the goon's damage field alone tells
            // which one was copied.
            place_banked(goon_code_bank, box, {m, 1, 0, 8, 8, 8, 0, 0});
        }
        // The three wait tables hold values from separate ranges (11 to 44, 51 to 54, 61 to 64),
        // so a timer shows both the table and the entry it came from.
        place_banked(goon_code_bank, goon_strike_waits_at, {0, 11, 22, 33, 44});
        place_banked(goon_code_bank, close_waits_at, {0, 51, 52, 53, 54});
        place_banked(goon_code_bank, far_waits_at, {0, 61, 62, 63, 64});
        place_banked(goon_code_bank, jump_chances_at, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60});
        place_banked(goon_code_bank, goon_hold_animations_at, {0x30, 0x32, 0x34, 0x36});
        game_bench_load_tables();
        set_rom_bank(goon_code_bank);
        ram_byte(ram::players) = 2;
        // Puts the queue's write position back at the start. The dash test compares the whole
        // queue after each case, so sounds left from an earlier case would spoil it.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        // Standing, since z equals the ground, and with vitality left, since a hold ends at
        // vitality 0. The shadow byte 0x25 selects entry 2 of the hold animations, and facing bit
        // 0x40 means left, the side a grabbing goon is expected to face as well.
        target = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, target_x}, {object::y, target_y},
                                               {object::z, goon_ground}, {object::ground, goon_ground}, {object::vitality, 10},
                                               {object::shadow, 0x25}, {object::facing, 0x40}});
    }

    // The offsets are those of the goon from the target: a dx of -40 puts the goon to the left, so
    // it has to face right (facing bit 0x40 clear). The step lets a test enter an action in the
    // middle without running the steps before it.
    uint16_t goon_at(int dx, int dy, uint8_t step = 0)
    {
        return place_attacker(target, 1, dx, dy, step, goon_ground);
    }

    // One frame of an action as the engine runs it: aimed first.
    static void run(uint16_t goon, Action action)
    {
        // Tests that set the heading or the distances by hand do not use this helper; they call
        // the action directly, so that it meets the values as they were set.
        aim_at_object(goon, field_word(goon, object::target));
        // The step is read from the record on every call, so calling run repeatedly follows the
        // action from step to step.
        action(goon, field_byte(goon, object::step));
    }
};

TEST_F(GoonActions, TheStrikeWaitsForAStandingTargetByThePlayers)
{
    // A target off the ground gets no wait and no pose from actions 0x00 and 0x33: the timer is 1,
    // and even a height of 1 is enough. Action 0x15 ignores the height, and its wait is 61 at
    // heights 0 and 5 alike. Each case moves on to step 1.
    const struct {
        Action action;
        uint16_t height;
        uint8_t players, timer, pose;
    } cases[] = {
        {run_goon_action_00, 0, 2, 22, 0x86}, {run_goon_action_01, 0, 4, 44, 0x86}, {run_goon_action_00, 1, 2, 1, 0},
        {run_goon_action_14, 0, 3, 53, 0x80}, {run_goon_action_33, 5, 3, 1, 0},     {run_goon_action_15, 0, 1, 61, 0x80},
        {run_goon_action_15, 5, 1, 61, 0x80},
    };
    for (const auto& c : cases) {
        ram_byte(ram::players) = c.players;
        set_object_fields(target, {{object::z, static_cast<uint16_t>(goon_ground + c.height)}});
        uint16_t goon = goon_at(-40, 0);
        run(goon, c.action);
        EXPECT_EQ(field_byte(goon, object::timer), c.timer) << int(c.players) << " " << c.height;
        EXPECT_EQ(field_byte(goon, object::animation), c.pose);
        EXPECT_EQ(field_byte(goon, object::step), 1);
        EXPECT_EQ(field_byte(goon, object::facing) & 0x40, 0) << "the target lies to the right";
    }
}

TEST_F(GoonActions, EachMarkAndEndStepCopiesItsOwnHitBox)
{
    // The first twelve cases are mark steps, each with the box of its strike. The last six are end
    // steps, which put back a rest box: 0x7BF6 for actions 0x00, 0x02 and 0x17, and 0x7E87 for
    // 0x14, 0x33 and 0x16.
    const struct {
        Action action;
        uint8_t step;
        uint16_t box;
    } cases[] = {
        {run_goon_action_00, 2, 0x7BEE}, {run_goon_action_01, 2, 0x7BEE}, {run_goon_action_02, 1, 0x7BFE},
        {run_goon_action_03, 1, 0x7C06}, {run_goon_action_17, 2, 0x7C16}, {run_goon_action_27, 2, 0x7C1E},
        {run_goon_action_14, 2, 0x7E97}, {run_goon_action_11, 1, 0x7EAF}, {run_goon_action_16, 1, 0x7EBF},
        {run_goon_action_13, 1, 0x7EC7}, {run_goon_action_33, 2, 0x7E8F}, {run_goon_action_15, 2, 0x7E9F},
        {run_goon_action_00, 3, 0x7BF6}, {run_goon_action_02, 2, 0x7BF6}, {run_goon_action_17, 3, 0x7BF6},
        {run_goon_action_14, 3, 0x7E87}, {run_goon_action_33, 3, 0x7E87}, {run_goon_action_16, 2, 0x7E87},
    };
    for (const auto& c : cases) {
        uint16_t goon = goon_at(-40, 0, c.step);
        // Bit 0x02 of the animation flags is the mark a strike waits for; bit 0x01, used further
        // down, is the end of the animation.
        field_byte(goon, object::animation_flags) = 0x02;
        run(goon, c.action);
        EXPECT_EQ(field_byte(goon, object::damage), goon_box_mark(c.box)) << std::hex << c.box;
        EXPECT_EQ(field_byte(goon, object::step), c.step + 1);
        // State 3 is an action in progress; state 2 is the approach a goon returns to when the
        // action is over.
        EXPECT_EQ(field_byte(goon, object::state), 3) << "the animation has not ended";
    }
    // Without the mark nothing happens; the end step ends with the animation.
    uint16_t goon = goon_at(-40, 0, 2);
    run(goon, run_goon_action_00);
    EXPECT_EQ(field_byte(goon, object::step), 2);
    goon = goon_at(-40, 0, 3);
    field_byte(goon, object::animation_flags) = 0x01;
    run(goon, run_goon_action_00);
    // The end step copies its box and moves the step on in any case, but leaves state 3 only when
    // the end bit is set, and it clears the timer as it goes.
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::timer), 0);
    // The held swing keeps its box for 16 frames, then the rest box.
    goon = goon_at(-40, 0, 1);
    field_byte(goon, object::animation_flags) = 0x02;
    run(goon, run_goon_action_13);
    EXPECT_EQ(field_byte(goon, object::timer), 16);
    // The timer runs from 16 to 0 in these 16 calls, and the last of them changes the box and the
    // pose.
    for (int frame = 0; frame < 16; ++frame) run(goon, run_goon_action_13);
    EXPECT_EQ(field_byte(goon, object::damage), goon_box_mark(0x7E87));
    EXPECT_EQ(field_byte(goon, object::animation), 0xA5);
    // One more frame ends the action, although the test has not set the animation's end bit: this
    // action does not wait for it.
    run(goon, run_goon_action_13);
    EXPECT_EQ(field_byte(goon, object::state), 2);
}

TEST_F(GoonActions, TheBandIsRefusedWithThreePlayers)
{
    // This count is kept apart from ram::players, which SetUp left at 2, so the refusal goes by
    // the board's count. It comes in the action's first frame.
    board_write(board_address::enemy_player_count, 3);
    uint16_t goon = goon_at(-100, 0);
    run(goon, run_goon_action_18);
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::timer), 0);
}

TEST_F(GoonActions, TheBandWalksByTheHeadingBelow40For64Frames)
{
    board_write(board_address::enemy_player_count, 2);
    uint16_t goon = goon_at(-100, 0);
    // Heading 0xE0: the target to the right at a smaller y; 100 away in x.
    set_object_fields(goon, {{object::heading, 0xE0}});
    // Set by hand and left unchanged through the loop, so the goon stays "too far" for the whole
    // walk and only the timer can end it.
    set_distances(goon, 100, 0);
    run_goon_action_18(goon, 0);
    EXPECT_EQ(field_byte(goon, object::step), 1);
    EXPECT_EQ(field_byte(goon, object::timer), 64);
    // Starts at 1 because the call of step 0 above was already a frame.
    int frames = 1;
    // The limit of 100 keeps the loop finite if the action should not end.
    while (field_byte(goon, object::state) == 3 && frames < 100) {
        run_goon_action_18(goon, field_byte(goon, object::step));
        ++frames;
        if (field_byte(goon, object::state) == 3) {
            // 0xFF80 is -0x80 as a signed word. The frame that ends the action is left out of this
            // check by the test of the state.
            ASSERT_EQ(field_word(goon, object::x_speed), 0xFF80) << frames;
        }
    }
    // One frame of setup, which loads the timer with 64, and 64 frames of counting it down.
    EXPECT_EQ(frames, 65);
    EXPECT_EQ(field_byte(goon, object::timer), 0);

    // Heading 0x20 walks the other way; too near backs off by 2 steps.
    const struct {
        // Far away, heading 0x20 gives 0x80 where 0xE0 gave -0x80. At a distance of 47 the
        // direction is reversed: 0x20 gives -0x80 and 0xC0 gives 0x80. At 60 the goon is inside
        // the band, so it stays in step 1 and stands still.
        uint8_t heading;
        uint16_t distance;
        uint8_t step;
        uint16_t x_speed;
    } cases[] = {{0x20, 100, 2, 0x80}, {0x20, 47, 3, 0xFF80}, {0xC0, 47, 3, 0x80}, {0x60, 60, 1, 0}};
    for (const auto& c : cases) {
        goon = goon_at(-100, 0, 1);
        // The speed 0x1234 is one the action does not set itself, so the 0 expected inside the
        // band proves that the goon is stopped and not just left alone. With 10 frames on the
        // timer none of the cases ends by time.
        set_object_fields(goon, {{object::heading, c.heading}, {object::timer, 10}, {object::x_speed, 0x1234}});
        set_distances(goon, c.distance, 0);
        run_goon_action_18(goon, 1);
        EXPECT_EQ(field_byte(goon, object::step), c.step) << int(c.heading) << " " << c.distance;
        EXPECT_EQ(field_word(goon, object::x_speed), c.x_speed) << int(c.heading) << " " << c.distance;
    }
}

TEST_F(GoonActions, AReleaseWhoseChildVanishesEndsWithoutTheLastPose)
{
    place_banked(goon_code_bank, 0x7F2F, {0, 0, 0, 0, 0, 2, 0, 0x44});
    uint16_t goon = goon_at(-40, 0, 1);
    // A pose placed by hand, which the wait has to leave as it is; only the last step changes it
    // to 0xAC.
    field_byte(goon, object::animation) = 0xAB;
    field_byte(goon, object::animation_flags) = 0x02;
    run(goon, run_goon_action_06);
    // The release keeps the address of its child in the goon's record, and the waiting step looks
    // there to see whether the child still lives.
    uint16_t child = field_word(goon, goon::released_child);
    // Has to stop the test on failure, because the child's flags are written through this address
    // below.
    ASSERT_NE(child, 0);
    EXPECT_EQ(field_byte(goon, object::timer), 48);
    EXPECT_EQ(field_byte(goon, object::step), 2);
    // The child lives: the goon waits.
    run(goon, run_goon_action_06);
    EXPECT_EQ(field_byte(goon, object::state), 3);
    EXPECT_EQ(field_byte(goon, object::timer), 47);
    // Flags of 0 mark a record as free, which is how the goon learns that its child is gone. The
    // action then ends at once, with 47 frames still on the timer.
    field_byte(child, object::flags) = 0;
    run(goon, run_goon_action_06);
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::animation), 0xAB);

    // A child that lives through the 48 frames: pose 0xAC and the next step.
    for (uint16_t n = 0; n < object_slots::child_count; ++n) place_object(child_slot(n), {});
    goon = goon_at(-40, 0, 1);
    field_byte(goon, object::animation) = 0xAB;
    field_byte(goon, object::animation_flags) = 0x02;
    run(goon, run_goon_action_06);
    for (int frame = 1; frame < 48; ++frame) run(goon, run_goon_action_06);
    // After 47 of the 48 frames the timer has gone from 48 to 1 and the goon still waits; the next
    // frame brings the pose and step 3.
    EXPECT_EQ(field_byte(goon, object::step), 2);
    EXPECT_EQ(field_byte(goon, object::timer), 1);
    EXPECT_EQ(field_byte(goon, object::animation), 0xAB);
    run(goon, run_goon_action_06);
    EXPECT_EQ(field_byte(goon, object::step), 3);
    EXPECT_EQ(field_byte(goon, object::animation), 0xAC);
    EXPECT_EQ(field_byte(goon, object::state), 3);

    // With every child record taken the action ends at once.
    for (uint16_t n = 0; n < object_slots::child_count; ++n) place_object(child_slot(n), {{object::flags, 0x80}});
    goon = goon_at(-40, 0, 1);
    field_byte(goon, object::animation_flags) = 0x02;
    // No wait is started without a child: the frame of the mark itself already leads back to state
    // 2.
    run(goon, run_goon_action_06);
    EXPECT_EQ(field_byte(goon, object::state), 2);
}

TEST_F(GoonActions, TheDashesRunForTheLowByteOfTheDistanceThenStop)
{
    // Both dashes wind up for 8 frames facing the heading, dash at 0x200 by
    // the facing for (distance x & 0xFF) / 8 + 8 frames with their box, then
    // end with the rest box, still moving.
    const struct {
        Action action;
        uint8_t pose;
        uint16_t dash_box;
        // The heading decides the side: 0x00 faces right, with bit 0x40 clear, and 0x80 faces
        // left.
        uint8_t heading, facing;
        uint16_t distance_x;
        // Only the low byte counts. A distance of 0x0150 gives 0x50 / 8 + 8 = 18 frames, the same
        // as a distance of 0x50, and 0x000F gives 15 / 8 = 1, plus 8, so 9 frames.
        int dash_frames;
        uint16_t x_speed;
    } cases[] = {
        {run_goon_action_07, 0xA4, 0x7EA7, 0x00, 0x00, 0x0150, 0x50 / 8 + 8, 0x0200},
        {run_goon_action_12, 0x90, 0x7EB7, 0x80, 0x40, 0x000F, 1 + 8, 0xFE00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pose " << std::hex << int(c.pose));
        uint16_t goon = goon_at(-40, 0);
        // The goon stands to the left of its target in both cases, so facing left at heading 0x80
        // can only come from the heading field. The y speed is a leftover that the start of the
        // dash has to clear.
        set_object_fields(goon, {{object::heading, c.heading}, {object::y_speed, 0x0123}});
        set_distances(goon, c.distance_x, 0);
        c.action(goon, 0);
        EXPECT_EQ(field_byte(goon, object::animation), c.pose);
        EXPECT_EQ(field_byte(goon, object::facing) & 0x40, c.facing);
        EXPECT_EQ(field_byte(goon, object::step), 1);
        // The wind-up: 7 frames of waiting, the dash on the 8th.
        for (int frame = 1; frame < 8; ++frame) c.action(goon, 1);
        EXPECT_EQ(field_byte(goon, object::step), 1);
        EXPECT_EQ(field_word(goon, object::x_speed), 0);
        c.action(goon, 1);
        EXPECT_EQ(field_byte(goon, object::step), 2);
        EXPECT_EQ(field_byte(goon, object::damage), goon_box_mark(c.dash_box));
        EXPECT_EQ(field_byte(goon, object::timer), c.dash_frames);
        EXPECT_EQ(field_word(goon, object::x_speed), c.x_speed);
        EXPECT_EQ(field_word(goon, object::y_speed), 0);
        // One call fewer than the dash lasts, which leaves the timer at 1; the call after the
        // check is the one that ends the dash and puts the rest box back.
        for (int frame = 1; frame < c.dash_frames; ++frame) c.action(goon, 2);
        EXPECT_EQ(field_byte(goon, object::state), 3);
        c.action(goon, 2);
        EXPECT_EQ(field_byte(goon, object::state), 2);
        EXPECT_EQ(field_byte(goon, object::timer), 0);
        EXPECT_EQ(field_byte(goon, object::damage), goon_box_mark(0x7E87));
        EXPECT_EQ(field_word(goon, object::x_speed), c.x_speed) << "the dash runs on into the approach";
    }
}

TEST_F(GoonActions, TheDashAndTheChargeGiveUpOnATargetFarInY)
{
    // Step 1 of the lunge (0x17) and of the charge (0x27), dashing at 0x200
    // with pose 0x90: close enough in x (below 32 / 64) or at the timer's
    // end, a target 8 or more away in y sends the goon back to the approach.
    const struct {
        const char* name;
        Action action;
        // The limits lie between neighbouring cases: 31 is close and 32 is not for action 0x17, 63
        // and 64 for action 0x27, and 7 is in line in y while 8 is not.
        uint16_t distance_x, distance_y;
        uint8_t timer;
        // When the target is close the timer is not counted: the lunge keeps its 10, and the
        // charge loads 32. Giving up clears the timer but leaves the step and the pose as they
        // were.
        uint8_t state, step, pose, timer_after;
        // Action 0x17 stops the goon both when it lunges and when it gives up, while action 0x27
        // keeps its 0x0200 in every case here.
        uint16_t x_speed;
        bool sound;
    } cases[] = {
        {"0x17 close, in line: the lunge", run_goon_action_17, 31, 7, 10, 3, 2, 0xB8, 10, 0, false},
        {"0x17 close, far in y", run_goon_action_17, 31, 8, 10, 2, 1, 0x90, 0, 0, false},
        {"0x17 still far in x", run_goon_action_17, 32, 8, 10, 3, 1, 0x90, 9, 0x0200, false},
        {"0x17 time up, far in y", run_goon_action_17, 32, 8, 1, 2, 1, 0x90, 0, 0, false},
        {"0x17 time up, in line", run_goon_action_17, 32, 7, 1, 3, 2, 0xB8, 0, 0, false},
        {"0x27 close, in line: the charge", run_goon_action_27, 63, 7, 10, 3, 2, 0xB9, 32, 0x0200, true},
        {"0x27 close, far in y", run_goon_action_27, 63, 8, 10, 2, 1, 0x90, 0, 0x0200, false},
        {"0x27 still far in x", run_goon_action_27, 64, 7, 10, 3, 1, 0x90, 9, 0x0200, false},
        {"0x27 time up, far in y", run_goon_action_27, 64, 8, 1, 2, 1, 0x90, 0, 0x0200, false},
    };
    for (const auto& c : cases) {
        // Rebuilds the bench for each case, so that the sound queue holds only what this case has
        // added.
        SetUp();
        uint16_t goon = goon_at(-40, 0, 1);
        set_object_fields(goon, {{object::animation, 0x90}, {object::x_speed, 0x0200}, {object::timer, c.timer}});
        set_distances(goon, c.distance_x, c.distance_y);
        c.action(goon, 1);
        EXPECT_EQ(field_byte(goon, object::state), c.state) << c.name;
        EXPECT_EQ(field_byte(goon, object::step), c.step) << c.name;
        EXPECT_EQ(field_byte(goon, object::animation), c.pose) << c.name;
        EXPECT_EQ(field_byte(goon, object::timer), c.timer_after) << c.name;
        EXPECT_EQ(field_word(goon, object::x_speed), c.x_speed) << c.name;
        EXPECT_EQ(queued_sounds(), c.sound ? std::vector<uint16_t>{0x4800} : std::vector<uint16_t>{}) << c.name;
    }
}

TEST_F(GoonActions, TheThrowLeavesAtTheMarkAndFliesByTheFacing)
{
    // The thrown object: 16 pixels ahead of the goon, a child of type 0x33.
    auto fresh_bench = [this] {
        SetUp();
        // The first two bytes are the offset ahead of the goon, 0x0010, and the sixth is the type;
        // both are checked on the child below.
        place_banked(goon_code_bank, 0x7ED5, {0x00, 0x10, 0x00, 0x00, 0x00, 0x33, 0x00, 0x00});
    };
    for (int dx : {-40, 40}) {
        fresh_bench();
        // A goon to the right of its target has to throw to the left, so the offset and the speed
        // of the child both change sign.
        bool left = dx > 0;
        uint16_t goon = goon_at(dx, 0);
        run(goon, run_goon_action_1b);
        EXPECT_EQ(field_byte(goon, object::animation), 0x91);
        EXPECT_EQ(field_byte(goon, object::facing) & 0x40, left ? 0x40 : 0);
        EXPECT_EQ(field_byte(goon, object::step), 1);
        // Nothing leaves before the mark.
        uint16_t child = object_at_slot(child_slot(0));
        run(goon, run_goon_action_1b);
        EXPECT_EQ(field_byte(goon, object::step), 1);
        EXPECT_EQ(field_byte(child, object::flags), 0);
        field_byte(goon, object::animation_flags) = 0x02;
        run(goon, run_goon_action_1b);
        EXPECT_EQ(field_byte(goon, object::step), 2);
        ASSERT_NE(field_byte(child, object::flags), 0);
        EXPECT_EQ(field_byte(child, object::type), 0x33);
        // The record's 16 pixels are turned by the facing: a goon at dx 40 throws from target_x +
        // 24, one at -40 from target_x - 24.
        EXPECT_EQ(field_word(child, object::x), static_cast<uint16_t>(target_x + dx + (left ? -16 : 16)));
        EXPECT_EQ(field_word(child, object::x_speed), left ? 0xFD00 : 0x0300) << dx;
        // The end step waits for the animation's end.
        run(goon, run_goon_action_1b);
        EXPECT_EQ(field_byte(goon, object::state), 3);
        field_byte(goon, object::animation_flags) = 0x01;
        run(goon, run_goon_action_1b);
        EXPECT_EQ(field_byte(goon, object::state), 2);
    }
    // The throw goes by the goon's facing, not by where the target is now.
    fresh_bench();
    // Enters at step 1 facing left with the target to its right. Running the action aims the goon
    // first, yet the child still flies left, so step 1 does not turn the goon.
    uint16_t turned = goon_at(-40, 0, 1);
    set_object_fields(turned, {{object::facing, 0x40}, {object::animation_flags, 0x02}});
    run(turned, run_goon_action_1b);
    EXPECT_EQ(field_word(object_at_slot(child_slot(0)), object::x_speed), 0xFD00);

    // With every child record taken nothing is thrown, and the action goes on.
    for (uint16_t n = 0; n < object_slots::child_count; ++n)
        place_object(child_slot(n), {{object::flags, 0x80}, {object::x_speed, 0x0055}});
    uint16_t goon = goon_at(-40, 0, 1);
    field_byte(goon, object::animation_flags) = 0x02;
    run(goon, run_goon_action_1b);
    EXPECT_EQ(field_byte(goon, object::step), 2);
    // The speed 0x0055 given to each record before the throw is still there, so no record in use
    // was taken over. Unlike the release of action 0x06, the throw moves on to its next step
    // without a child.
    for (uint16_t n = 0; n < object_slots::child_count; ++n)
        EXPECT_EQ(field_word(object_at_slot(child_slot(n)), object::x_speed), 0x0055) << n;
}

TEST_F(GoonActions, TheJumpIsTakenWhenTheRandomByteIsAtMostTheChance)
{
    ram_byte(ram::rank) = 3;   // chance 0x40
    // With a chance of 0x40 the byte 0x40 still jumps, as the limit is included, and 0x41 does
    // not. Without the jump the goon goes straight to step 4 with pose 0x90, moving at 0x180 the
    // way it faces (0xFE80 is -0x180).
    const struct {
        Action action;
        uint8_t random_byte, pose, step;
        uint16_t x_speed;
        uint8_t facing;
    } cases[] = {
        {run_goon_action_04, 0x40, 0xA6, 1, 0, 0},    {run_goon_action_04, 0x41, 0x90, 4, 0x180, 0},
        {run_goon_action_05, 0x00, 0xA6, 1, 0, 0},    {run_goon_action_05, 0xFF, 0x90, 4, 0xFE80, 0x40},
    };
    for (const auto& c : cases) {
        ram_byte(ram::random_word) = c.random_byte;
        // The expected facing also chooses the side: a goon that should face left is placed to the
        // right of its target.
        uint16_t goon = goon_at(c.facing ? 40 : -40, 0);
        run(goon, c.action);
        EXPECT_EQ(field_byte(goon, object::animation), c.pose) << int(c.random_byte);
        EXPECT_EQ(field_byte(goon, object::step), c.step);
        EXPECT_EQ(field_word(goon, object::x_speed), c.x_speed);
        EXPECT_EQ(field_byte(goon, object::facing) & 0x40, c.facing);
        // Only the way without the jump is timed, for 16 frames; the take-off waits for the end of
        // its animation instead.
        if (c.step == 4) {
            EXPECT_EQ(field_byte(goon, object::timer), 16);
        }
    }
}

TEST_F(GoonActions, TheJumpFliesStrikesAndLands)
{
    uint16_t goon = goon_at(-40, 0, 1);
    run(goon, run_goon_action_04);
    EXPECT_EQ(field_byte(goon, object::step), 1) << "the take-off waits for its animation";
    // The end of the take-off pose launches the goon. The launch frame applies no gravity, so the
    // z speed is still the full 0x400 afterwards.
    field_byte(goon, object::animation_flags) = 0x01;
    run(goon, run_goon_action_04);
    EXPECT_EQ(field_byte(goon, object::animation), 0xA7);
    EXPECT_EQ(field_word(goon, object::x_speed), 0x200);
    EXPECT_EQ(field_word(goon, object::z_speed), 0x400);
    // In the air at the mark: the air box, gravity 0x40.
    set_object_fields(goon, {{object::z, goon_ground + 30}, {object::animation_flags, 0x02}});
    // At 30 pixels up the goon is well clear of the last 4 pixels, so this frame only flies: the
    // box is copied at the mark and 0x400 - 0x40 leaves 0x3C0.
    run(goon, run_goon_action_04);
    EXPECT_EQ(field_byte(goon, object::damage), goon_box_mark(0x7C0E));
    EXPECT_EQ(field_word(goon, object::z_speed), 0x3C0);
    // Near the ground: the rest box, then the slow fall lands.
    set_object_fields(goon, {{object::z, goon_ground + 3}, {object::z_speed, 0xFF00}});
    run(goon, run_goon_action_04);
    EXPECT_EQ(field_byte(goon, object::damage), goon_box_mark(0x7BF6));
    EXPECT_EQ(field_byte(goon, object::animation), 0xA8);
    EXPECT_EQ(field_byte(goon, object::state), 2) << "landed in the same frame";
}

// A jump that comes within 4 pixels of its ground while still rising (the
// ground risen under it, as over a step the goon jumps onto) takes its
// landing pose and its rest box but does not land: it goes on to the last
// step, whose gravity is a quarter of the flight's (0x10 a frame), and
// lands once it falls: in action 0x04 and in 0x05 alike.
TEST_F(GoonActions, ARisingJumpNearItsGroundFallsTheLastPixelsSlowly)
{
    for (Action action : {run_goon_action_04, run_goon_action_05}) {
        SCOPED_TRACE(action == run_goon_action_04 ? "action 0x04" : "action 0x05");
        uint16_t goon = goon_at(-40, 0, 2);
        // Enters the flight step directly, 2 pixels above the ground and still rising. Pose 0x27
        // is one the jump does not set, so a change of pose cannot be missed.
        set_object_fields(goon, {{object::z, goon_ground + 2}, {object::z_speed, 0x0100}, {object::animation, 0x27}});
        run(goon, action);
        EXPECT_EQ(field_byte(goon, object::animation), 0xA8);
        EXPECT_EQ(field_byte(goon, object::damage), goon_box_mark(0x7BF6));
        EXPECT_EQ(field_byte(goon, object::step), 3);
        // 0x100 less the flight's 0x40 is 0xC0; the slower gravity of the last step is not taken
        // off in the same frame.
        EXPECT_EQ(field_word(goon, object::z_speed), 0x00C0) << "the flight's gravity in its last frame";
        EXPECT_EQ(field_byte(goon, object::state), 3) << "rising: no landing";
        // 0xC0 less 0x10 a frame: 12 frames to 0, then falling.
        for (int frame = 1; frame <= 12; ++frame) {
            // Put back before every frame, to show that the last step leaves the pose alone until
            // the goon lands.
            field_byte(goon, object::animation) = 0x27;
            run(goon, action);
            EXPECT_EQ(field_word(goon, object::z_speed), 0x00C0 - 0x10 * frame) << frame;
            EXPECT_EQ(field_byte(goon, object::state), 3) << frame;
            EXPECT_EQ(field_byte(goon, object::animation), 0x27) << frame;
        }
        // The 12 frames have brought the speed to 0, which does not count as falling yet. The next
        // frame goes below 0 and lands; the 9 on the timer shows that landing clears it.
        set_object_fields(goon, {{object::timer, 9}});
        run(goon, action);
        EXPECT_EQ(field_byte(goon, object::animation), 0xA8);
        EXPECT_EQ(field_byte(goon, object::state), 2);
        EXPECT_EQ(field_byte(goon, object::timer), 0);
        // Landing puts the goon exactly on its ground and takes away the z speed, whatever height
        // was left.
        EXPECT_EQ(field_word(goon, object::z), goon_ground);
        EXPECT_EQ(field_word(goon, object::z_speed), 0);
    }
}

// Adds a goon in the walking step of action 0x0F that meets the conditions of a grab, apart from
// the distances, which each test chooses.
struct Grab : GoonActions {
    uint16_t grabbing_goon(uint16_t distance_x, uint16_t distance_y)
    {
        uint16_t goon = goon_at(-20, 0, 1);
        // Bit 0x20 in the flags (0xE0 against 0xC0) means the goon was touched, and the attacker
        // field says by whom; a grab needs the bit set and the target named there.
        set_object_fields(goon, {{object::flags, 0xE0}, {object::attacker, target}, {object::timer, 30},
                                 {object::points, 0x03}});
        // The grab goes by these stored distances and not by the 20 pixels between the two
        // records.
        set_distances(goon, distance_x, distance_y);
        return goon;
    }
};

TEST_F(Grab, ATouchByTheStandingTargetCloseByGrabsIt)
{
    // The largest distances that still grab: the next test refuses 8 in x and 4 in y.
    uint16_t goon = grabbing_goon(7, 3);
    run_goon_action_0f(goon, 1);
    EXPECT_EQ(field_word(target, player_field::holder), goon);
    // The count of presses also marks the player as held: another goon finds the target busy while
    // it is not 0, and the hold breaks when it is 0.
    EXPECT_EQ(field_byte(target, player_field::escape_presses), 12);
    EXPECT_EQ(field_byte(target, object::flags), 0xE0);
    EXPECT_EQ(field_byte(target, object::hit_received), 3);
    // The goon is moved onto the player's own position, from wherever it touched him.
    EXPECT_EQ(field_word(goon, object::x), target_x);
    EXPECT_EQ(field_word(goon, object::y), target_y);
    EXPECT_EQ(field_byte(goon, object::facing) & 0x40, 0x40);
    EXPECT_EQ(field_word(goon, object::x_speed), 0);
    // The grab adds 0x20 to the 0x03 that was there, so the old bits have to be kept.
    EXPECT_EQ(field_byte(goon, object::points), 0x23);
    EXPECT_EQ(field_byte(goon, object::animation), 0x34 | 0x80);   // entry 0x25 / 16 = 2
    EXPECT_EQ(field_byte(goon, object::step), 2);
}

TEST_F(Grab, NoGrabTooFarOrInTheAirOrUntouched)
{
    struct Case {
        uint16_t distance_x, distance_y, target_height;
        uint8_t flags;
        uint16_t attacker_offset;
    };
    // Each case breaks a single condition of the grab: the distance in x, the distance in y, the
    // target's height, the touch, and the attacker, which is a record other than the target in the
    // last case.
    const Case cases[] = {{8, 3, 0, 0xE0, 0}, {7, 4, 0, 0xE0, 0}, {7, 3, 1, 0xE0, 0}, {7, 3, 0, 0xC0, 0},
                          {7, 3, 0, 0xE0, 0x60}};
    for (const Case& c : cases) {
        set_object_fields(target, {{object::z, static_cast<uint16_t>(goon_ground + c.target_height)}});
        uint16_t goon = grabbing_goon(c.distance_x, c.distance_y);
        set_object_fields(goon, {{object::flags, c.flags},
                                 {object::attacker, static_cast<uint16_t>(target + c.attacker_offset)}});
        run_goon_action_0f(goon, 1);
        EXPECT_EQ(field_byte(goon, object::step), 1) << c.distance_x << " " << c.target_height;
        EXPECT_EQ(field_byte(target, player_field::escape_presses), 0);
        EXPECT_EQ(field_byte(goon, object::timer), 29) << "walks on";
    }
    // A target on another ground.
    set_object_fields(target, {{object::z, 0x18}, {object::ground, 0x18}});
    // The target stands on its own ground, 0x18, so its height is 0; the refusal comes from the
    // goon's ground being 0x10.
    uint16_t goon = grabbing_goon(7, 3);
    run_goon_action_0f(goon, 1);
    EXPECT_EQ(field_byte(goon, object::step), 1);
}

TEST_F(Grab, ABusyTargetTurnsTheGrabIntoASwing)
{
    // Busy: blinking, or already held by someone (its escape presses); a
    // count of 1 in either is enough.
    const struct {
        uint8_t blink_timer, escape_presses;
    } busy[] = {{5, 0}, {0, 12}, {1, 1}, {1, 0}, {0, 1}};
    for (const auto& b : busy) {
        SCOPED_TRACE(testing::Message() << int{b.blink_timer} << " " << int{b.escape_presses});
        uint16_t goon = grabbing_goon(7, 3);
        set_object_fields(target, {{player_field::blink_timer, b.blink_timer},
                                   {player_field::escape_presses, b.escape_presses}});
        // Speeds that the swing has to clear, so that the goon does not slide on while it strikes.
        set_object_fields(goon, {{object::x_speed, 0x100}, {object::y_speed, 0x100}});
        run_goon_action_0f(goon, 1);
        // The swing is only set up here, at step 0, and starts with the next frame. The switch
        // made from step 0 further down runs the swing's first step at once.
        EXPECT_EQ(field_byte(goon, object::action), 0x02);
        EXPECT_EQ(field_byte(goon, object::step), 0);
        EXPECT_EQ(field_word(goon, object::x_speed), 0);
        EXPECT_EQ(field_word(goon, object::y_speed), 0);
        EXPECT_EQ(field_word(target, player_field::holder), 0) << "not taken";
    }
    set_object_fields(target, {{player_field::blink_timer, 0}, {player_field::escape_presses, 0}});

    // Not close behind the target: action 0x02 in the same frame.
    uint16_t goon = goon_at(-20, 0, 0);
    aim_at_object(goon, target);
    // Set after aiming, so that the action finds this value in the field.
    field_byte(goon, enemy::behind_mark) = 0x80;
    run_goon_action_0f(goon, 0);
    EXPECT_EQ(field_byte(goon, object::action), 0x02);
    EXPECT_EQ(field_byte(goon, object::animation), 0xA5);
    EXPECT_EQ(field_byte(goon, object::step), 1);

    // A target that is down ends the walk.
    goon = grabbing_goon(20, 3);
    // Without the touch bit the grab is out of the question, so only the target's state can end
    // the walk.
    field_byte(goon, object::flags) = 0xC0;
    field_byte(target, object::state) = 0x80;
    run_goon_action_0f(goon, 1);
    EXPECT_EQ(field_byte(goon, object::state), 2);
}

TEST_F(Grab, TheWalkToTheTargetEndsWithItsTimer)
{
    // Untouched, the goon walks at its target while the timer runs and ends
    // the action on the frame it runs out.
    struct Case {
        uint8_t timer;
        uint8_t state, timer_after;
    };
    // The timer is counted down first and then compared with 0: 2 becomes 1 and the goon walks on,
    // 1 becomes 0 and the action ends, and 0 wraps to 0xFF, so a walk started with 0 would last
    // 256 frames.
    for (Case c : {Case{2, 3, 1}, Case{1, 2, 0}, Case{0, 3, 0xFF}}) {
        SCOPED_TRACE(int{c.timer});
        uint16_t goon = grabbing_goon(20, 3);
        set_object_fields(goon, {{object::flags, 0xC0}, {object::timer, c.timer}, {object::x_speed, 0},
                                 {object::y_speed, 0}});
        run_goon_action_0f(goon, 1);
        EXPECT_EQ(field_byte(goon, object::state), c.state);
        EXPECT_EQ(field_byte(goon, object::timer), c.timer_after);
        EXPECT_EQ(field_word(goon, object::x_speed) != 0, c.state == 3) << "walks only while the timer runs";
    }
}

TEST_F(Grab, TheHoldAnswersAHitOnTheHeldPlayer)
{
    uint16_t goon = goon_at(0, 0, 2);
    set_object_fields(target, {{player_field::escape_presses, 12}});
    // The hit kind is used up by the answer, the beat goes from 2 to 3, and the pose is the hold
    // animation plus one: 0x34 becomes 0x35, with bit 0x80 set.
    set_object_fields(goon, {{goon::hold_beat, 2}, {object::hit_kind, 5}});
    run_goon_action_0f(goon, 2);
    EXPECT_EQ(field_byte(goon, object::hit_kind), 0);
    EXPECT_EQ(field_byte(goon, goon::hold_beat), 3);
    EXPECT_EQ(field_byte(goon, object::animation), 0x35 | 0x80);
    EXPECT_EQ(field_byte(goon, object::step), 3);
    run_goon_action_0f(goon, 3);
    EXPECT_EQ(field_byte(goon, object::step), 3);
    // The repeat step waits for the end of its animation, then sets the beat back to 1 and returns
    // to the hold in step 2.
    field_byte(goon, object::animation_flags) = 0x01;
    run_goon_action_0f(goon, 3);
    EXPECT_EQ(field_byte(goon, goon::hold_beat), 1);
    EXPECT_EQ(field_byte(goon, object::step), 2);

    // Action 0x05 moves on to its own repeat step.
    goon = goon_at(0, 0, 6);
    // Action 0x05 holds in step 6 and repeats in step 7, where action 0x0F uses steps 2 and 3.
    set_object_fields(goon, {{goon::hold_beat, 2}});
    run_goon_action_05(goon, 6);
    EXPECT_EQ(field_byte(goon, object::step), 7);

    // A held player without vitality ends the hold.
    field_byte(target, object::vitality) = 0;
    // The escape presses are still 12, so the player has not broken free; the goon returns to the
    // approach and is not knocked down.
    goon = goon_at(0, 0, 2);
    run_goon_action_0f(goon, 2);
    EXPECT_EQ(field_byte(goon, object::state), 2);
}

TEST_F(Grab, APlayerBreakingFreeKnocksTheGoonDown)
{
    // The lowest bit of the random byte picks one of two knock-downs: 0x10 gives action 2 with
    // pose 0x8E, 0x11 gives action 3 with pose 0x8C.
    for (uint8_t random_byte : {uint8_t{0x10}, uint8_t{0x11}}) {
        clear_recorded_writes();
        ram_byte(ram::random_word) = random_byte;
        // The escape presses are 0 from SetUp, and a hold step that finds them at 0 takes the
        // player as free.
        uint16_t goon = goon_at(0, 0, 2);
        // Breaking free costs the goon 2 vitality. With only 1 left the result has to stop at 0
        // and not wrap to 0xFF.
        set_object_fields(goon, {{object::vitality, 1}, {object::hit_kind, 5}});
        run_goon_action_0f(goon, 2);
        EXPECT_EQ(field_byte(goon, object::vitality), 0);
        EXPECT_EQ(field_byte(goon, object::hit_kind), 0);
        EXPECT_EQ(field_byte(goon, object::flags), 0x88);
        EXPECT_EQ(field_byte(goon, object::state), 4);
        EXPECT_EQ(field_byte(goon, object::action), 2 + (random_byte & 1));
        // The knock-down's first step ran in the same frame.
        EXPECT_EQ(field_byte(goon, object::step), 1);
        EXPECT_EQ(field_byte(goon, object::animation), random_byte & 1 ? 0x8C : 0x8E);
    }
    uint16_t goon = goon_at(0, 0, 2);
    // Enough vitality to take the whole loss: 9 - 2 = 7.
    set_object_fields(goon, {{object::vitality, 9}});
    run_goon_action_0f(goon, 2);
    EXPECT_EQ(field_byte(goon, object::vitality), 7);
}

}  // namespace
