// The bosses' small shared steps and the follower child.
#include <gtest/gtest.h>

#include "game/bosses/boss_fields.h"
#include "game/bosses/boss_steps.h"
#include "tests/game/bosses/boss_fixture.h"

namespace {

using boss_fixture::boss_record;

struct BossSteps : testing::Test {
    void SetUp() override { boss_fixture::reset_boss_bench(); }
};

// Two angles come out of one aim. The direction leads to the point beside the target, the heading
// to the target itself. They can be opposite: with the target at 180 and the boss at 200, the
// point is 212, so the boss moves right while it heads left.
TEST_F(BossSteps, AimingHeadsForThePoint32PixelsOffTheTargetOnTheBossSide)
{
    const uint16_t target = player_object(0);
    struct Case {
        const char* where;
        uint16_t x, y;
        uint8_t direction, heading;
    };
    // A full turn is 256: 0 is right, 0x40 is toward larger y and 0x80 is left. With equal x the
    // point is taken on the left, 200 - 32 = 168.
    const Case cases[] = {
        {"left", 180, 100, 0x00, 0x80},    // the point at 212 lies right of the boss
        {"right", 220, 100, 0x80, 0x00},   // the point at 188 lies left
        // Same x, 32 below: the point (168, 132) lies at 45 degrees down-left.
        {"same x", 200, 132, 0x60, 0x40},
    };
    for (const Case& c : cases) {
        place_object(player_slot(0), {{object::x, c.x}, {object::y, c.y}});
        place_object(enemy_slot(0), {{object::x, 200}, {object::y, 100}});
        set_field_word(boss_record, boss::target, target);
        boss_aim_at_target(boss_record);
        EXPECT_EQ(field_byte(boss_record, boss::direction), c.direction) << c.where;
        EXPECT_EQ(field_byte(boss_record, boss::heading), c.heading) << c.where;
    }
}

// The half turn from 0x40 up to but not including 0xC0 counts as left.
TEST_F(BossSteps, FacingByHeadingTurnsLeftFrom0x40To0xBF)
{
    struct Case {
        uint8_t heading, facing_before, facing_after;
    };
    // Only facing bit 0x40 may change. The cases with 0x30 set show that the layer bits, which
    // share this byte, are kept.
    for (Case c : {Case{0x3F, 0x70, 0x30}, Case{0x40, 0x30, 0x70}, Case{0xBF, 0x00, 0x40}, Case{0xC0, 0x40, 0x00}}) {
        place_object(enemy_slot(0), {{object::facing, c.facing_before}});
        field_byte(boss_record, boss::heading) = c.heading;
        boss_face_by_heading(boss_record);
        EXPECT_EQ(field_byte(boss_record, object::facing), c.facing_after) << int(c.heading);
    }
}

TEST_F(BossSteps, TheSequenceStepMovesOnAtTheAnimationsEnd)
{
    // Bit 0x01 of the animation flags is the end mark. 0x02 alone must not move the sequence on.
    place_object(enemy_slot(0), {{object::action, 4}, {object::animation_flags, 0x02}});
    boss_wait_animation_end(boss_record);
    EXPECT_EQ(field_byte(boss_record, object::action), 4);
    field_byte(boss_record, object::animation_flags) = 0x01;
    boss_wait_animation_end(boss_record);
    EXPECT_EQ(field_byte(boss_record, object::action), 5);
}

// The counter is lowered before it is tested, so 1 ends on the first call, while 0 wraps to 255
// and lasts 256. The result is 1 only on the frame that frees the record.
TEST_F(BossSteps, TheExitBlinksForItsCounterThenFreesTheBoss)
{
    place_object(enemy_slot(0), {{object::flags, 0xC0}, {object::points, 0x04}});
    field_byte(boss_record, boss::exit_counter) = 1;
    EXPECT_EQ(blink_out_step(boss_record), 1);
    EXPECT_EQ(field_byte(boss_record, object::flags), 0);
    // The end sets bit 0x80 of the points and adds 1: 0x04 becomes 0x85, and 0 becomes 0x81 below.
    EXPECT_EQ(field_byte(boss_record, object::points), 0x85);

    place_object(enemy_slot(0), {{object::flags, 0xC0}});
    field_byte(boss_record, boss::exit_counter) = 0;   // 256 frames
    std::vector<uint8_t> flags;
    int frames = 0;
    // The bound of 300 keeps a blink that fails to end from hanging the test.
    while (frames < 300) {
        ++frames;
        if (blink_out_step(boss_record)) break;
        if (frames <= 3) flags.push_back(field_byte(boss_record, object::flags));
    }
    EXPECT_EQ(frames, 256);
    // Flag 0x80 flips on each frame, which makes the blink, while 0x04 is set on the first and
    // stays.
    EXPECT_EQ(flags, (std::vector<uint8_t>{0x44, 0xC4, 0x44}));
    EXPECT_EQ(field_byte(boss_record, object::points), 0x81);
}

// ---- The follower ----------------------------------------------------------

constexpr uint16_t follower_record = object_slots::child_objects;

// The follower starts with the allocated flag alone. Its first update gives it the rest, reading
// the leader through the record address stored here.
void place_leader_and_follower(uint8_t frames_left)
{
    place_object(enemy_slot(0), {{object::flags, 0x80}, {object::x, 300}, {object::y, 120}, {object::z, 20},
                                 {object::x_speed, 0x0140}, {object::y_speed, 0xFF80}});
    place_object(child_slot(0), {{object::flags, object_flag::allocated}, {object::type, 0x29}, {object::kind, 0xB0},
                                 {object::animation, 0x83}, {follower::frames_left, frames_left}});
    set_field_word(follower_record, follower::leader, boss_record);
}

TEST_F(BossSteps, TheFollowerStartsBesideItsLeaderAndKeepsItsSpeeds)
{
    place_leader_and_follower(128);
    // The second argument is the state to run. 0x80 starts the follower here, as 0 does in the
    // next test, and state 1 is the step after that.
    follower_child_update(follower_record, 0x80);
    EXPECT_EQ(field_byte(follower_record, object::flags), 0x80);
    EXPECT_EQ(field_byte(follower_record, object::state), 1);
    // It starts 32 left of the leader's 300 and 2 under its y of 120. Its z is 128, though the
    // leader's is 20.
    EXPECT_EQ(field_word(follower_record, object::x), 268);
    EXPECT_EQ(field_word(follower_record, object::y), 118);
    EXPECT_EQ(field_word(follower_record, object::z), 128);
    EXPECT_EQ(field_word(follower_record, object::x_speed), 0x0140);
    EXPECT_EQ(field_word(follower_record, object::y_speed), 0xFF80);

    // The leader freed: its record still gives its speeds.
    field_byte(boss_record, object::flags) = 0;
    // A new speed tells a fresh read from the copy made at the start. The step reads the leader's
    // record without asking whether it is still in use.
    set_field_word(boss_record, object::x_speed, 0xFE00);
    follower_child_update(follower_record, 1);
    EXPECT_EQ(field_word(follower_record, object::x_speed), 0xFE00);
    // One step has been counted. The starting call takes nothing from the count.
    EXPECT_EQ(field_byte(follower_record, follower::frames_left), 127);
    EXPECT_EQ(field_word(follower_record, object::z), 128);
}

TEST_F(BossSteps, TheFollowersCountOf1EndsAtItsFirstStepAnd0Lasts256)
{
    place_leader_and_follower(1);
    follower_child_update(follower_record, 0);
    // The count falls from 1 to 0 on this step, and the record is freed in the same call.
    follower_child_update(follower_record, 1);
    EXPECT_EQ(field_byte(follower_record, object::flags), 0);

    place_leader_and_follower(0);
    follower_child_update(follower_record, 0);
    int steps = 0;
    while (field_byte(follower_record, object::flags) != 0 && steps < 300) {
        // The state is read back from the record, as the starting call has set it to 1. A count of
        // 0 wraps to 255 on the first step, so 256 steps pass before the record is freed.
        follower_child_update(follower_record, field_byte(follower_record, object::state));
        ++steps;
    }
    EXPECT_EQ(steps, 256);
}

}  // namespace
