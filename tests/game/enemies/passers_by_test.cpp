// The passer-by (type 0x23), the thrower (type 0x24) and the drunkard (type
// 0x22): their own programs from spawn to removal, and what a player's blow
// does to each.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/passers_by.h"
#include "game/objects/enemy_entries.h"
#include "tests/game/enemies/bank_18_fixture.h"

namespace {

using namespace bank_18_fixture;
// One hit box address shared by the three setups in SetUp, which store it split into two bytes.
constexpr uint16_t passer_box = 0x7900;

// The tests drive an enemy by hand: each run_ call is one frame of its program, and the test
// itself raises the hit and animation flags that the program waits on. A stage that needs a pose
// to end therefore stays put until end_animation is called.
struct PassersBy : testing::Test {
    // Object address that finish_bank_18_bench returns. strike stores it as the attacker, and the
    // passer-by is expected to take it as its target.
    uint16_t player = 0;

    // The records go in between starting and finishing the bench, and player has its value only
    // after the last call.
    void SetUp() override
    {
        start_bank_18_bench();
        // Builds a six-byte setup with the hit box address high byte first, so 0x7900 is stored as
        // 0x79, 0x00.
        auto setup = [](uint16_t at, uint8_t kind, uint8_t vitality) {
            place_banked(bank, at, {kind, 0x01, static_cast<uint8_t>(passer_box >> 8), static_cast<uint8_t>(passer_box), vitality, 2});
        };
        setup(0x7982, 0x30, 3);
        setup(0x7F10, 0x31, 4);
        setup(0x7F74, 0x32, 5);
        place_banked(bank, passer_box, {0x11, 1, 8, 8, 8, 0, 0, 0});
        // Passer-by moves: variant 0 shows after 1 frame, walks 2 frames
        // toward direction 0 and becomes variant 0x10; variant 1 waits 3,
        // walks 5 frames toward 0x80, variant 0x20.
        place_banked(bank, 0x7988, {1, 2, 0x00, 0x10, 3, 5, 0x80, 0x20});
        place_banked(bank, 0x7F16, {0x00, 0x10, 0x00, 0x00, 0x00, 0x0A, 0, 0});   // thrown child, type 0x0A
        place_banked(bank, 0x7F7A, {0xA0, 0xA1, 0xA2, 0xA3});                     // seated poses
        player = finish_bank_18_bench();
    }

    // Puts the enemy in enemy slot 0 with flags 4 and no state given. The default x of 150 is well
    // left of the 336 at which the thrower waits.
    static uint16_t place(uint8_t type, uint8_t variant, uint16_t x = 150)
    {
        return place_object(enemy_slot(0), {{object::flags, 4}, {object::type, type}, {object::variant, variant},
                                            {object::x, x}, {object::y, 120}});
    }

    // Leaves the marks of a blow for the next run to find. The hit flag is OR-ed in so that the
    // other flag bits survive. The default kind 17 is one that the drunkard reacts to; 16 is not.
    void strike(uint16_t object, uint8_t hit_kind = 17)
    {
        field_byte(object, object::flags) |= object_flag::hit;
        field_byte(object, object::hit_received) = hit_kind;
        set_field_word(object, object::attacker, player);
    }

    // Overwrites the whole byte, so the 0x02 throw mark is dropped as well. Tests write 0
    // themselves where a later stage must be seen waiting, because a leftover end flag would let
    // it pass at once.
    static void end_animation(uint16_t object) { field_byte(object, object::animation_flags) = 0x01; }

};

// The state is read afresh on each call, so a state byte written by a test selects what the next
// run does.
void run_23(uint16_t object) { enemy_23_entry(object, field_byte(object, object::state)); }
void run_24(uint16_t object) { enemy_24_entry(object, field_byte(object, object::state)); }
void run_22(uint16_t object) { enemy_22_entry(object, field_byte(object, object::state)); }

TEST_F(PassersBy, PasserByShowsWalksStopsAndVanishes)
{
    // last_pose is the new variant with 0x80 added, plus 2: variant 0 becomes 0x10, so it shows in
    // 0x90, walks in 0x91 and ends in 0x92. The checks below count back from it.
    struct Case {
        uint8_t variant;
        uint8_t wait, walk, last_pose;
        bool walks_right;
    };
    for (Case c : {Case{0, 1, 2, 0x92, true}, Case{1, 3, 5, 0xA2, false}}) {
        SCOPED_TRACE(c.variant);
        uint16_t passer = place(0x23, c.variant);
        // The first run only sets up: the variant is replaced from the moves table and the flags
        // stay at 4 until the wait is over.
        run_23(passer);
        EXPECT_EQ(field_byte(passer, object::flags), 4);
        EXPECT_EQ(field_byte(passer, object::state), 1);
        EXPECT_EQ(field_byte(passer, object::animation), c.last_pose - 2 - 0x80);
        EXPECT_EQ(field_byte(passer, object::variant), c.last_pose - 2 - 0x80);
        // Uses up all but the last waiting frame. With wait 1 the loop does nothing and the next
        // run shows the passer-by; with wait 3 it runs twice. The setup run comes on top, hence
        // frame wait + 1.
        for (int frame = 1; frame < c.wait; ++frame) run_23(passer);
        EXPECT_EQ(field_byte(passer, object::state), 1) << "still waiting";
        run_23(passer);
        EXPECT_EQ(field_byte(passer, object::state), 2) << "shows on frame " << int(c.wait) + 1;
        EXPECT_EQ(field_byte(passer, object::flags), 0x80);
        EXPECT_EQ(field_byte(passer, object::animation), c.last_pose - 2);
        EXPECT_EQ(field_word(passer, object::target), player);
        run_23(passer);
        EXPECT_EQ(field_byte(passer, object::state), 2) << "its pose has not ended";
        end_animation(passer);
        run_23(passer);
        EXPECT_EQ(field_byte(passer, object::state), 3);
        EXPECT_EQ(field_byte(passer, object::flags), 0xC0);
        EXPECT_EQ(field_byte(passer, object::animation), c.last_pose - 1);
        auto x_speed = static_cast<int16_t>(field_word(passer, object::x_speed));
        EXPECT_EQ(x_speed > 0, c.walks_right);
        EXPECT_NE(x_speed, 0);
        // Facing bit 0x40 means left, so it must be set for direction 0x80 and clear for direction
        // 0.
        EXPECT_EQ((field_byte(passer, object::facing) & 0x40) != 0, !c.walks_right);
        // Takes back the end flag raised for the showing pose, so that the last pose can be seen
        // waiting for its own end.
        field_byte(passer, object::animation_flags) = 0;
        // The walk lasts exactly walk runs: with 2, one run leaves state 3 standing and the second
        // stops the passer-by and clears both speeds.
        for (int frame = 1; frame < c.walk; ++frame) run_23(passer);
        EXPECT_EQ(field_byte(passer, object::state), 3) << "still walking";
        run_23(passer);
        EXPECT_EQ(field_byte(passer, object::state), 4);
        EXPECT_EQ(field_word(passer, object::x_speed), 0);
        EXPECT_EQ(field_word(passer, object::y_speed), 0);
        EXPECT_EQ(field_byte(passer, object::animation), c.last_pose);
        EXPECT_EQ(field_byte(passer, object::flags), c.last_pose) << "the last pose in the flags byte too";
        run_23(passer);
        EXPECT_EQ(field_byte(passer, object::state), 4);
        end_animation(passer);
        run_23(passer);
        EXPECT_EQ(field_byte(passer, object::flags), 0);
    }
}

// With variant 0 the three opening runs are setup, the one-frame wait and the end of the showing
// pose, so the blow lands during the walk. The run that notices it only changes state; the pose
// follows one run later, and the object is freed once that pose ends.
TEST_F(PassersBy, StruckPasserByPlaysItsLastPoseAndVanishes)
{
    uint16_t passer = place(0x23, 0);
    run_23(passer);
    run_23(passer);
    end_animation(passer);
    run_23(passer);
    field_byte(passer, object::animation_flags) = 0;
    strike(passer);
    run_23(passer);
    EXPECT_EQ(field_byte(passer, object::state), 0xFF);
    EXPECT_EQ(field_byte(passer, object::action), 0);
    run_23(passer);
    EXPECT_EQ(field_byte(passer, object::animation), 0x92);
    EXPECT_EQ(field_byte(passer, object::action), 1);
    run_23(passer);
    EXPECT_EQ(field_byte(passer, object::flags), 0x80);
    end_animation(passer);
    run_23(passer);
    EXPECT_EQ(field_byte(passer, object::flags), 0);
}

// The limit is strict: x 336 still waits and 335 starts the throw. One throw then goes through
// states 2, 3, 4 and 5 and back to 2.
TEST_F(PassersBy, ThrowerWaitsRightOf336ThenThrowsOverAndOver)
{
    uint16_t thrower = place(0x24, 0, 336);
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::state), 1);
    EXPECT_EQ(field_byte(thrower, object::facing) & 0x40, 0x40);
    for (int frame = 0; frame < 3; ++frame) run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::state), 1) << "x 336 waits";
    set_field_word(thrower, object::x, 335);
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::state), 2);
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::animation), 0x83);
    EXPECT_EQ(field_byte(thrower, object::state), 3);
    for (int round = 0; round < 2; ++round) {
        // Empties the child slot, so that the second round checks a newly thrown child and not the
        // one left by the first.
        place_object(child_slot(0), {});
        run_24(thrower);
        EXPECT_EQ(field_byte(object_at_slot(child_slot(0)), object::flags), 0) << "nothing before the mark";
        // Bit 0x02 is the mark in the throwing pose that releases the child. The end bit stays
        // clear, so state 4 still has to wait.
        field_byte(thrower, object::animation_flags) = 0x02;
        run_24(thrower);
        EXPECT_EQ(field_byte(object_at_slot(child_slot(0)), object::type), 0x0A);
        EXPECT_EQ(field_byte(thrower, object::state), 4);
        end_animation(thrower);
        run_24(thrower);
        EXPECT_EQ(field_byte(thrower, object::animation), 0x81);
        EXPECT_EQ(field_byte(thrower, object::state), 5);
        run_24(thrower);
        EXPECT_EQ(field_byte(thrower, object::state), 2) << "the throw repeats";
        // With the end flag cleared, this extra run takes the thrower from state 2 to 3, where the
        // next round expects it.
        field_byte(thrower, object::animation_flags) = 0;
        run_24(thrower);
    }
}

// Three runs at x 300 reach state 3, since the thrower is already left of 336. The hit flag is
// raised here without setting a kind or an attacker.
TEST_F(PassersBy, HitThrowerKeepsItsPoseOneFrameThenWalksRight)
{
    uint16_t thrower = place(0x24, 0, 300);
    for (int frame = 0; frame < 3; ++frame) run_24(thrower);
    ASSERT_EQ(field_byte(thrower, object::state), 3);
    // 0x60 is facing left with layer bits 10, so both parts have to change to give the 0x10
    // expected below.
    field_byte(thrower, object::facing) = 0x60;
    field_byte(thrower, object::flags) |= object_flag::hit;
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::state), 0xFF);
    EXPECT_EQ(field_byte(thrower, object::animation), 0x83);
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::animation), 0x82);
    EXPECT_EQ(field_word(thrower, object::x_speed), 0x100);
    EXPECT_EQ(field_byte(thrower, object::facing) & 0x70, 0x10) << "layer 01, facing right";
    EXPECT_EQ(field_byte(thrower, object::step), 1);
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::step), 1) << "it just walks on";
    EXPECT_EQ(field_byte(thrower, object::state), 0xFF);
}

// The hit program's table goes on past the walk: step 2 takes pose 0x84 and
// the next step, step 3 waits for that pose's end and gives the thrower back
// to its throw, hittable. Its own steps stop at step 1, so only a step byte
// of 2 brings it there; states 8 and 9 select the same two rows.
TEST_F(PassersBy, TheHitProgramsPoseAndResumeStepsGiveTheThrowerBackToItsThrow)
{
    uint16_t thrower = place(0x24, 0, 300);
    run_24(thrower);
    set_object_fields(thrower, {{object::state, 0xFF}, {object::step, 2}, {object::flags, 0x80}, {object::animation, 0x01}});
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::animation), 0x84);
    EXPECT_EQ(field_byte(thrower, object::step), 3);
    EXPECT_EQ(field_byte(thrower, object::state), 0xFF);
    for (int frame = 0; frame < 3; ++frame) run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::state), 0xFF) << "waits for the pose's end";
    EXPECT_EQ(field_byte(thrower, object::flags), 0x80);
    end_animation(thrower);
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::flags), 0xC0);
    EXPECT_EQ(field_byte(thrower, object::state), 2);
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::animation), 0x83) << "the throw again";
    EXPECT_EQ(field_byte(thrower, object::state), 3);

    // Here the state picks the row, not the step: state 8 takes the pose and raises step to 1 but
    // stays 8, so the test writes 9 itself. Clearing the animation flags removes the end flag left
    // from above, which would end the wait in state 9 early.
    set_object_fields(thrower, {{object::state, 8}, {object::step, 0}, {object::flags, 0x80}, {object::animation_flags, 0}});
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::animation), 0x84);
    EXPECT_EQ(field_byte(thrower, object::step), 1);
    EXPECT_EQ(field_byte(thrower, object::state), 8);
    field_byte(thrower, object::state) = 9;
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::state), 9) << "waits for the pose's end";
    end_animation(thrower);
    run_24(thrower);
    EXPECT_EQ(field_byte(thrower, object::flags), 0xC0);
    EXPECT_EQ(field_byte(thrower, object::state), 2);
}

// The pose changes only on frames where the low seven bits of the counter are zero. The index
// moves on before the table is read, so the first change gives 0xA1, and 0xA0 comes fourth, after
// the wrap.
TEST_F(PassersBy, DrunkardChangesPoseEvery128FramesAndLeavesAtCamera624)
{
    uint16_t drunk = place(0x22, 0);
    run_22(drunk);
    EXPECT_EQ(field_byte(drunk, object::facing), 0x40);
    EXPECT_EQ(field_byte(drunk, object::class_), 0xFF);
    EXPECT_EQ(field_byte(drunk, drunkard::mark_57), 0xFF);
    EXPECT_EQ(field_byte(drunk, object::state), 1);
    // One short of the limit, so the pose changes can be watched without the drunkard leaving.
    set_ram_word(ram::camera_x, 623);
    struct Frame {
        uint8_t counter_low, pose;
    };
    for (Frame f : {Frame{0x01, 0x81}, Frame{0x00, 0xA1}, Frame{0x40, 0xA1}, Frame{0x7F, 0xA1}, Frame{0x80, 0xA2},
                    Frame{0x81, 0xA2}, Frame{0x00, 0xA3}, Frame{0x80, 0xA0}}) {
        ram_byte(ram::frame_counter_low) = f.counter_low;
        run_22(drunk);
        EXPECT_EQ(field_byte(drunk, object::animation), f.pose) << int(f.counter_low);
    }
    EXPECT_EQ(field_byte(drunk, object::state), 1);
    // 5 is not a multiple of 128, so no pose change falls on the frame in which he starts to
    // leave.
    ram_byte(ram::frame_counter_low) = 0x05;
    set_ram_word(ram::camera_x, 624);
    run_22(drunk);
    EXPECT_EQ(field_byte(drunk, object::state), 0xFD);
    EXPECT_EQ(field_byte(drunk, object::flags), 0x80);
    run_22(drunk);
    EXPECT_EQ(field_byte(drunk, object::animation), 0x90);
    EXPECT_EQ(field_byte(drunk, object::action), 1);
    run_22(drunk);
    EXPECT_EQ(field_byte(drunk, object::action), 1) << "waits for the pose to end";
    end_animation(drunk);
    // A blow of kind 17 would send the seated drunkard to state 0xFF. Once he is in state 0xFD it
    // no longer diverts him.
    strike(drunk);
    run_22(drunk);
    EXPECT_EQ(field_byte(drunk, object::state), 0xFD) << "struck while leaving, he walks on";
    EXPECT_EQ(field_byte(drunk, object::animation), 0x81);
    EXPECT_EQ(static_cast<int16_t>(field_word(drunk, object::x_speed)), -0x180);
    EXPECT_EQ(field_byte(drunk, object::facing) & 0x40, 0x40);
    EXPECT_EQ(field_byte(drunk, object::action), 2);
}

// The first run is setup and does not look at the camera; the second finds it past 624 and starts
// the leaving at once.
TEST_F(PassersBy, DrunkardGetsUpOnHisFirstFrameWhenTheCameraIsAlreadyThere)
{
    uint16_t drunk = place(0x22, 0);
    set_ram_word(ram::camera_x, 700);
    run_22(drunk);
    run_22(drunk);
    EXPECT_EQ(field_byte(drunk, object::state), 0xFD);
}

TEST_F(PassersBy, StruckDrunkardCriesOutAndWalksOff)
{
    for (uint8_t kind : {16, 17, 21}) {
        SCOPED_TRACE(kind);
        uint16_t drunk = place(0x22, 0);
        // Rewinds the sound queue, so that the bytes compared below come from this case alone.
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        run_22(drunk);
        strike(drunk, kind);
        run_22(drunk);
        if (kind == 16) {
            EXPECT_EQ(field_byte(drunk, object::state), 1) << "other blows change nothing";
            continue;
        }
        EXPECT_EQ(field_byte(drunk, object::state), 0xFF);
        // Gives him some speed first, so that the check for 0 proves the cry stops him.
        set_field_word(drunk, object::x_speed, 0x40);
        run_22(drunk);
        EXPECT_EQ(queued_sound_bytes(), (std::vector<uint8_t>{0x63, 0x00}));
        EXPECT_EQ(field_word(drunk, object::x_speed), 0);
        EXPECT_EQ(field_byte(drunk, object::animation), 0x89);
        end_animation(drunk);
        run_22(drunk);
        EXPECT_EQ(field_byte(drunk, object::animation), 0x81);
        // He walks off in the same pose and at the same leftward speed as when the camera makes
        // him leave.
        EXPECT_EQ(static_cast<int16_t>(field_word(drunk, object::x_speed)), -0x180);
    }
}

}  // namespace
