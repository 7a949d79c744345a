// The enemies' reactions to a hit: flinches and their ending, knock-downs
// (the upward push near the ground, the facing, a wall in the air), death
// with its blinking and the release of the target, flying off and dropping
// dead with the vanishing sound, a slide over a floor step, and the paths
// of the hurt program.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/enemy_reactions.h"
#include "game/objects/game_object.h"
#include "game/objects/object_routines.h"
#include "runtime/board/board.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace enemy_fixture;

// Checks how a struck enemy behaves by placing one record in state 4 and calling
// run_reaction_class, or run_enemy_hurt_step in the second fixture, once per simulated frame. The
// record carries the progress: action selects the reaction class, step the place within it, and
// timer or animation_flags decide when it moves on. Between calls the tests play the part of the
// rest of the game by writing positions, speeds and animation bits by hand. Queued sounds are read
// back from work RAM, and SetUp rebuilds the bench before each test.
constexpr uint16_t reaction_ground = 0x20;
constexpr uint16_t kept_hit_box = 0xF2C0;   // the box an enemy keeps in +0x48
// The four bytes placed here are poses for the hurt program. Class 1 later expects animation 0x92
// and class 2 expects 0x93, which are the second and third bytes, 0x12 and 0x13, with bit 7 set.
constexpr uint16_t hurt_poses = 0xF2AC;

struct Reactions : testing::Test {
    uint16_t target = 0;

    void SetUp() override
    {
        // The reset has to come first, since it empties every object record and would wipe a
        // target placed before it.
        reset_enemy_bench();
        // Eight different bytes, so that a copied field tells which byte it came from:
        // expect_recovered looks for the first, second and last of them in damage, hit_kind and
        // box_z.
        place_fixed(kept_hit_box, {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38});
        place_fixed(hurt_poses, {0x11, 0x12, 0x13, 0x14});
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        // height_ahead and cell_under start at 2 and 0xC0 so that the death test can see the
        // release of the target change them to 1 and 0x40.
        target = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, 150}, {object::y, 100},
                                               {object::height_ahead, 2}, {object::cell_under, 0xC0}});
    }

    // Places the enemy in the midst of a reaction: state 4 with the class in the action field. The
    // flags start at 0x80, without bit 0x40, so a recovery that makes it hittable shows as 0xC0.
    // The record is always enemy slot 0, so a second call in the same test replaces the first
    // enemy.
    uint16_t enemy(uint8_t reaction_class, uint8_t step = 0, uint8_t vitality = 5)
    {
        return place_object(enemy_slot(0), {{object::flags, 0x80}, {object::state, 4}, {object::action, reaction_class},
                                            {object::step, step}, {object::vitality, vitality}, {object::x, 200},
                                            {object::y, 100}, {object::z, reaction_ground}, {object::ground, reaction_ground},
                                            {object::hit_box, kept_hit_box}, {object::target, target}});
    }

    // Copies the queued words without consuming them, walking two bytes at a time from the first
    // slot to the write pointer. This holds as long as the pointer has not wrapped back to the
    // start, which the few sounds of one test do not cause.
    static std::vector<uint16_t> sounds()
    {
        std::vector<uint16_t> queued;
        for (uint16_t at = ram::sound_queue_first_slot; at < ram_word(ram::sound_queue_write); at += 2)
            queued.push_back(ram_word(at));
        return queued;
    }

    // Moving the write pointer back is enough to empty the queue for sounds(); the old words stay
    // in RAM but lie beyond the range it reads.
    static void clear_sounds() { set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot); }
};

// The reaction ended: hittable, the kept hit box, back to the approach.
void expect_recovered(uint16_t enemy)
{
    EXPECT_EQ(field_byte(enemy, object::flags), 0xC0);
    EXPECT_EQ(field_byte(enemy, object::damage), 0x31);
    EXPECT_EQ(field_byte(enemy, object::hit_kind), 0x32);
    EXPECT_EQ(field_byte(enemy, object::box_z), 0x38);
    EXPECT_EQ(field_byte(enemy, object::state), 2);
    EXPECT_EQ(field_byte(enemy, object::timer), 0);
}

// Step 0 does the set-up in one call (speeds cleared, pose, sound) and step 1 then waits for the
// animation, with no timer of its own deciding the end.
TEST_F(Reactions, AFlinchStandsStillUntilItsAnimationEnds)
{
    const struct {
        uint8_t reaction_class, pose;
    } cases[] = {{0, 0x8B}, {1, 0x8A}, {9, 0x89}};
    for (const auto& c : cases) {
        clear_sounds();
        uint16_t e = enemy(c.reaction_class);
        // The non-zero speeds and the timer of 9 are there to be cleared; with zeros the later
        // checks would pass even if the reaction left these fields alone.
        set_object_fields(e, {{object::x_speed, 0x180}, {object::y_speed, 0xFF00}, {object::timer, 9}});
        EXPECT_EQ(run_reaction_class(e).flag, 0);
        EXPECT_EQ(field_word(e, object::x_speed), 0);
        EXPECT_EQ(field_word(e, object::y_speed), 0);
        EXPECT_EQ(field_byte(e, object::animation), c.pose);
        EXPECT_EQ(field_byte(e, object::step), 1);
        EXPECT_EQ(sounds(), std::vector<uint16_t>{0x6300});
        run_reaction_class(e);
        EXPECT_EQ(field_byte(e, object::state), 4) << "the animation has not ended";
        // Bit 0 of animation_flags reports the end of the animation. The test sets it by hand
        // because nothing here plays animations.
        field_byte(e, object::animation_flags) = 0x01;
        run_reaction_class(e);
        expect_recovered(e);
    }
}

TEST_F(Reactions, AKnockDownPushesUpOnlyNearTheGround)
{
    // Heights 31 and 32 sit on either side of the limit for the upward push. Facing bit 0x40
    // reverses the x speed, and class 3 flies the opposite way to class 2: with facing 0, class 2
    // gets 0x200 (two pixels a frame in 8.8) and class 3 gets 0xFE00, the same speed leftwards.
    const struct {
        uint8_t reaction_class;
        uint16_t height;
        uint8_t facing;
        uint16_t z_speed, x_speed;
        uint8_t pose;
    } cases[] = {
        {2, 31, 0x00, 0x200, 0x200, 0x8E},  {2, 32, 0x00, 0, 0x200, 0x8E},  {2, 0, 0x40, 0x200, 0xFE00, 0x8E},
        {3, 31, 0x00, 0x200, 0xFE00, 0x8C}, {3, 32, 0x40, 0, 0x200, 0x8C},
    };
    for (const auto& c : cases) {
        uint16_t e = enemy(c.reaction_class);
        // The y speed of 0x40 must be gone after the call, since a knock-down travels in x and z
        // alone.
        set_object_fields(e, {{object::z, static_cast<uint16_t>(reaction_ground + c.height)}, {object::facing, c.facing},
                              {object::y_speed, 0x40}});
        run_reaction_class(e);
        EXPECT_EQ(field_word(e, object::z_speed), c.z_speed) << c.height;
        EXPECT_EQ(field_word(e, object::x_speed), c.x_speed) << c.height;
        EXPECT_EQ(field_word(e, object::y_speed), 0);
        EXPECT_EQ(field_byte(e, object::animation), c.pose);
        EXPECT_EQ(field_byte(e, object::step), 1);
    }
}

// A wall shows itself to the reaction as an x speed of zero while the enemy is still airborne, so
// the enemy is placed at step 1 with no x speed.
TEST_F(Reactions, AKnockDownStoppedByAWallInTheAirFallsStraightDown)
{
    // The class byte chooses the pose of the straight fall, and both knock-down classes have their
    // own pair of poses.
    const struct {
        uint8_t reaction_class, class_byte, pose;
    } cases[] = {{2, 1, 0x95}, {2, 0, 0x85}, {3, 1, 0x96}, {3, 0, 0x84}};
    for (const auto& c : cases) {
        uint16_t e = enemy(c.reaction_class, 1);
        // A height of 40 with a rising z speed keeps the landing from being taken first.
        set_object_fields(e, {{object::class_, c.class_byte}, {object::z, reaction_ground + 40}, {object::z_speed, 0x100}});
        run_reaction_class(e);
        // One frame of gravity takes 0x20 off the speed: 0x100 - 0x20 = 0xE0.
        EXPECT_EQ(field_word(e, object::z_speed), 0xE0);
        EXPECT_EQ(field_byte(e, object::animation), c.pose);
        // The change of class comes with step 0, so the next call starts class 6 from its
        // beginning.
        EXPECT_EQ(field_byte(e, object::action), 6);
        EXPECT_EQ(field_byte(e, object::step), 0);
        // Class 6 falls 0x10 a frame and lands into getting up.
        set_object_fields(e, {{object::z, reaction_ground}, {object::z_speed, 0}});
        run_reaction_class(e);
        EXPECT_EQ(field_byte(e, object::action), 4);
        EXPECT_EQ(field_byte(e, object::timer), 32);
    }
    // Still moving in x, it flies on.
    uint16_t e = enemy(2, 1);
    set_object_fields(e, {{object::z, reaction_ground + 40}, {object::z_speed, 0x100}, {object::x_speed, 0x200}});
    run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::action), 2);
    EXPECT_EQ(field_byte(e, object::step), 1);
}

// The class that lands chooses how long class 4 waits before getting up, by leaving the wait in
// the timer; class 4 itself merely counts it down. Vitality is looked at on landing, so a beaten
// enemy never enters class 4.
TEST_F(Reactions, LandingLeadsToGettingUpOrToDeath)
{
    // Class 2 lands into class 4 (32 frames), class 3 lies 4 + 16 frames.
    uint16_t e = enemy(2, 1);
    // 0xFFC0 is -0x40: already on its ground and moving down, the enemy lands in the very next
    // call.
    set_object_fields(e, {{object::z_speed, 0xFFC0}, {object::x_speed, 0x200}});
    run_reaction_class(e);
    EXPECT_EQ(field_word(e, object::x_speed), 0);
    EXPECT_EQ(field_byte(e, object::action), 4);
    EXPECT_EQ(field_byte(e, object::timer), 32);
    // Thirty-one calls take the timer from 32 to 1 without a change of step; the thirty-second
    // call, below, starts the getting-up animation.
    for (int frame = 1; frame < 32; ++frame) run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::step), 0);
    run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::animation), 0x8F);
    EXPECT_EQ(field_byte(e, object::step), 1);
    field_byte(e, object::animation_flags) = 1;
    run_reaction_class(e);
    expect_recovered(e);

    e = enemy(3, 1);
    run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::animation), 0x8D);
    EXPECT_EQ(field_byte(e, object::step), 2);
    // Class 3 first lies in its own step 2 for four frames and then hands over to class 4 with 16
    // more.
    for (int frame = 0; frame < 4; ++frame) run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::action), 4);
    EXPECT_EQ(field_byte(e, object::timer), 16);

    // The same landing with vitality 0 goes to class 5, the death, at step 0.
    e = enemy(3, 1, 0);
    run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::action), 5);
    EXPECT_EQ(field_byte(e, object::step), 0);
}

TEST_F(Reactions, DeathBlinksOnTheLastFifteenFramesAndFreesTheRecord)
{
    uint16_t e = enemy(5, 0, 0);
    // Flags bit 2 starts set to show that the death's first call clears it; otherwise the first
    // blink would flip it the wrong way.
    set_object_fields(e, {{object::flags, 0xC4}, {object::points, 0x05}, {object::class_, 1}});
    run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::animation), 0x88);
    EXPECT_EQ(field_byte(e, object::flags), 0xC0);
    EXPECT_EQ(field_byte(e, object::timer), 32);
    uint8_t expected = 0xC0;
    int blinks = 0;
    for (int frame = 1; frame <= 32; ++frame) {
        // The timer is read before the call because the call counts it down. At the start of frame
        // n it holds 33 - n, so it is below 16 from frame 18 to frame 32, which makes 15 blinks.
        bool blinks_now = field_byte(e, object::timer) < 16;
        RoutineResult result = run_reaction_class(e);
        if (blinks_now) {
            // A blink flips bits 7 and 2 together, so the flags alternate between 0xC0 and 0x44.
            expected ^= 0x84;
            ++blinks;
        }
        // Frame 32 is kept apart: the record is freed there, so its flags are 0 whatever the
        // blinking would have given, and the result flag turns to 1.
        if (frame < 32) {
            ASSERT_EQ(field_byte(e, object::flags), expected) << frame;
            ASSERT_EQ(result.flag, 0) << frame;
        } else {
            EXPECT_EQ(result.flag, 1);
            EXPECT_EQ(field_byte(e, object::flags), 0);
        }
    }
    EXPECT_EQ(blinks, 15);
    // Death sets bit 7 of the points byte and leaves the value below it: 0x05 becomes 0x85.
    EXPECT_EQ(field_byte(e, object::points), 0x85);
    EXPECT_EQ(field_byte(target, object::height_ahead), 1);
    EXPECT_EQ(field_byte(target, object::cell_under), 0x40);
}

TEST_F(Reactions, FlyingOffTakesItsCourseFromTheCamera)
{
    // The course turns on the distance below the camera: at 159 the enemy goes up the screen
    // (0xFF00) with a timer of 72, at 160 down (0x100) with 104. Class 11 mirrors class 10 in x,
    // so facing 0x40 gives 0xFF80 in class 10 but 0x80 in class 11.
    const struct {
        uint16_t below_camera;
        uint8_t facing;
        uint8_t timer;
        uint16_t y_speed, x_speed;
        uint8_t reaction_class;
    } cases[] = {
        {159, 0x00, 72, 0xFF00, 0x80, 10}, {160, 0x00, 104, 0x100, 0x80, 10},
        {160, 0x40, 104, 0x100, 0xFF80, 10}, {0, 0x40, 72, 0xFF00, 0x80, 11},
    };
    for (const auto& c : cases) {
        clear_sounds();
        // A RAM position has eight fraction bits, hence the shift; the object's y below is in
        // whole pixels.
        set_ram_position(ram::camera_y, 0x1000 << 8);
        uint16_t e = enemy(c.reaction_class);
        set_object_fields(e, {{object::y, static_cast<uint16_t>(0x1000 + c.below_camera)}, {object::facing, c.facing}});
        run_reaction_class(e);
        EXPECT_EQ(field_byte(e, object::flags), 0x88);
        EXPECT_EQ(field_byte(e, object::timer), c.timer) << c.below_camera;
        EXPECT_EQ(field_word(e, object::y_speed), c.y_speed) << c.below_camera;
        EXPECT_EQ(field_word(e, object::x_speed), c.x_speed) << c.below_camera;
        EXPECT_EQ(field_word(e, object::z_speed), 0x200);
        EXPECT_EQ(field_byte(e, object::animation), c.reaction_class == 10 ? 0x8E : 0x8C);
        EXPECT_EQ(sounds(), std::vector<uint16_t>{0x6300});
    }
}

TEST_F(Reactions, AFlyOffOverAWallGoesBehindTheFloorOnlyWithAYSpeedNotNegative)
{
    // Rising (z speed 0x200), so no landing: the cell under it decides.
    // Over open floor it flies on; over a wall (bit 7) it shrinks to zoom
    // 0x40 and goes on to its vanish, drawn behind the play field (layer
    // bits 2) unless its y speed is negative.
    const struct {
        // The y speeds test the sign bit alone: 0x0000 and 0x7FFF count as not negative, 0x8000
        // and 0xFFFF as negative. Cell 0x8F shows that the low bits of the cell do not matter.
        uint8_t cell;
        uint16_t y_speed;
        uint8_t facing, flags, zoom, step;
    } cases[] = {
        {0x00, 0x0100, 0x50, 0x88, 0x80, 1}, {0x80, 0x0100, 0x60, 0x80, 0x40, 2},
        {0x80, 0x0000, 0x60, 0x80, 0x40, 2}, {0x80, 0xFFFF, 0x50, 0x80, 0x40, 2},
        {0x80, 0x8000, 0x50, 0x80, 0x40, 2}, {0x8F, 0x7FFF, 0x60, 0x80, 0x40, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "cell " << int{c.cell} << " y speed " << c.y_speed);
        fill_floor_map(c.cell);
        uint16_t e = enemy(10, 1);
        // The layer bits (0x30 of facing) start at 1, so a move to layer 2 reads 0x60 while an
        // untouched byte stays 0x50. Flags bit 3 starts set because leaving the flight over a wall
        // clears it.
        set_object_fields(e, {{object::flags, 0x88}, {object::facing, 0x50}, {object::y_speed, c.y_speed},
                              {object::z_speed, 0x200}, {object::zoom_x, 0x80}, {object::zoom_y, 0x80}});
        run_reaction_class(e);
        EXPECT_EQ(field_byte(e, object::facing), c.facing);
        EXPECT_EQ(field_byte(e, object::flags), c.flags);
        EXPECT_EQ(field_byte(e, object::zoom_x), c.zoom);
        EXPECT_EQ(field_byte(e, object::zoom_y), c.zoom);
        EXPECT_EQ(field_byte(e, object::step), c.step);
        EXPECT_EQ(field_byte(e, object::state), 4) << "still in the air";
    }
}

TEST_F(Reactions, AFlyOffVanishesWithOneSoundAtSixtyFour)
{
    // Both starting values are the timers that flying off can set, 104 downwards and 72 upwards;
    // the vanish must end exactly when either has run out.
    for (uint8_t start : {uint8_t{104}, uint8_t{72}}) {
        clear_sounds();
        uint16_t e = enemy(10, 2, 0);
        set_object_fields(e, {{object::flags, 0x80}, {object::timer, start}, {object::zoom_x, 0x40}, {object::zoom_y, 0x40},
                              {object::y_speed, 0x100}, {object::class_, 1}});
        int sound_frame = 0;
        int frame = 0;
        RoutineResult result{};
        // The limit of 300 frames stops the test from hanging if the record is never freed.
        while (!result.flag && frame < 300) {
            ++frame;
            size_t before = sounds().size();
            result = run_reaction_class(e);
            // This keeps the latest frame in which the queue grew; the comparison of the whole
            // queue after the loop proves there was one sound and no more.
            if (sounds().size() != before) sound_frame = frame;
            if (frame == start - 24) {
                // The timer is now 24: not zooming yet.
                EXPECT_EQ(field_byte(e, object::flags), 0x80);
            }
            // With the timer at 23 the zoom begins: flags bit 4 comes on, the y speed stops and
            // both zooms take their first step from 0x40 to 0x41.
            if (frame == start - 23) {
                EXPECT_EQ(field_byte(e, object::flags), 0x90);
                EXPECT_EQ(field_word(e, object::y_speed), 0);
                EXPECT_EQ(field_byte(e, object::zoom_x), 0x41);
                EXPECT_EQ(field_byte(e, object::zoom_y), 0x41);
            }
        }
        EXPECT_EQ(frame, start);
        EXPECT_EQ(field_byte(e, object::flags), 0);
        EXPECT_EQ(sounds(), std::vector<uint16_t>{0x0301});
        // The sound falls when the timer reaches 64, so at frame 40 for a start of 104 and at
        // frame 8 for 72.
        EXPECT_EQ(sound_frame, start - 64);
        EXPECT_EQ(field_word(e, object::z_speed), 0xFC00) << "falls no faster than 0x400";
    }
}

TEST_F(Reactions, DropDeadSinksThroughTheFloorAndVanishes)
{
    // Vitality starts at 3 because class 12 has to clear it itself, even for an enemy that was not
    // yet beaten.
    uint16_t e = enemy(12, 0, 3);
    set_object_fields(e, {{object::class_, 1}});
    run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::timer), 64);
    EXPECT_EQ(field_byte(e, object::vitality), 0);
    EXPECT_EQ(field_byte(e, object::step), 1);
    int sound_frame = 0;
    for (int frame = 1; frame <= 64; ++frame) {
        size_t before = sounds().size();
        RoutineResult result = run_reaction_class(e);
        if (sounds().size() != before) sound_frame = frame;
        ASSERT_EQ(result.flag, frame == 64 ? 1 : 0) << frame;
        if (frame == 20) {
            EXPECT_EQ(field_word(e, object::z_speed), 0xFC00) << "no landing at the ground";
            EXPECT_EQ(field_byte(e, object::facing) & 0x30, 0x00);
            // Taken as a signed height, 0xFFF0 is -16. Putting the enemy below zero makes the next
            // frame change its layer bits from 0 to 2.
            set_object_fields(e, {{object::z, 0xFFF0}});
        }
        if (frame == 21) {
            EXPECT_EQ(field_byte(e, object::facing) & 0x30, 0x20);
        }
    }
    // The timer went from 64 to 56 by then, so this sound is tied to a different count than the
    // fly-off's.
    EXPECT_EQ(sound_frame, 8);
    EXPECT_EQ(sounds(), std::vector<uint16_t>{0x0301});
}

TEST_F(Reactions, ASlideKeepsItsSpeedOverAFloorStep)
{
    uint16_t e = enemy(8);
    set_object_fields(e, {{object::facing, 0x40}});
    run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::animation), 0x97);
    EXPECT_EQ(field_word(e, object::x_speed), 0x200);
    // The slide keeps a copy of its speed in +0x3E, from which it can start again after a floor
    // step has stopped it.
    EXPECT_EQ(field_word(e, 0x3E), 0x200);
    EXPECT_EQ(field_byte(e, object::timer), 32);

    const struct {
        // Only floor flags 0x80 without bit 3 count as a step: the enemy is lifted one pixel and
        // its speed restored. The lift touches just the low byte of z, so 0x00FF becomes 0x0000
        // and not 0x0100.
        uint16_t ground_word;
        uint8_t floor_flags;
        uint16_t z, x_speed;
    } cases[] = {{0x0010, 0x80, 0x0011, 0x200}, {0x00FF, 0x80, 0x0000, 0x200}, {0x0010, 0x88, 0x0010, 0},
                 {0x0010, 0x00, 0x0010, 0}};
    for (const auto& c : cases) {
        // An x speed of 0 plays the part of the stop at the step. The fields are written again for
        // each case because the call before has changed them.
        set_object_fields(e, {{object::step, 1}, {object::timer, 10}, {object::x_speed, 0}, {object::z, c.ground_word},
                              {object::ground, c.ground_word}, {object::floor_flags, c.floor_flags}});
        run_reaction_class(e);
        EXPECT_EQ(field_word(e, object::z), c.z) << int(c.floor_flags);
        EXPECT_EQ(field_word(e, object::x_speed), c.x_speed) << int(c.floor_flags);
    }
    // The timer's end moves on to the landing in the same frame.
    set_object_fields(e, {{object::step, 1}, {object::timer, 1}, {object::floor_flags, 0}});
    run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::step), 2);
    run_reaction_class(e);
    EXPECT_EQ(field_byte(e, object::action), 4);
}

// Reuses the enemy and target of Reactions but drives the hurt program, whose steps have their own
// numbering and which also looks at the attacker.
struct HurtProgram : Reactions {
    uint16_t attacker = 0;

    uint16_t hurt_enemy(uint8_t reaction_class, uint8_t vitality)
    {
        // The attacker takes player slot 1 so that it does not overwrite the target in slot 0. At
        // x 180 it stands to the left of the enemy at 200.
        attacker = place_object(player_slot(1), {{object::flags, 0xC0}, {object::x, 180}});
        uint16_t e = enemy(reaction_class, 0, vitality);
        // On the bench's empty floor map the ground is 0.
        set_object_fields(e, {{object::attacker, attacker}, {object::class_, 1}, {object::z, 0}, {object::ground, 0}});
        return e;
    }

    // Runs the hurt program and notes each new step.
    static void run_until_step_changes(uint16_t e, std::vector<uint8_t>& path, int limit = 64)
    {
        uint8_t step = field_byte(e, object::step);
        // Besides a new step, the loop ends when the record is freed or leaves state 4. If the
        // limit runs out, the old step is noted once more and the comparison of the path fails.
        for (int frame = 0; frame < limit && field_byte(e, object::step) == step && field_byte(e, object::flags) != 0 &&
                            field_byte(e, object::state) == 4;
             ++frame)
            run_enemy_hurt_step(e);
        path.push_back(field_byte(e, object::step));
    }
};

TEST_F(HurtProgram, AFlinchRecoversWhenItsAnimationEnds)
{
    uint16_t e = hurt_enemy(1, 5);
    set_object_fields(e, {{object::x_speed, 0x100}});
    run_enemy_hurt_step(e);
    EXPECT_EQ(field_byte(e, object::step), 1);
    EXPECT_EQ(field_byte(e, object::animation), 0x92);
    EXPECT_EQ(field_word(e, object::x_speed), 0);
    EXPECT_EQ(sounds(), std::vector<uint16_t>{0x6300});
    field_byte(e, object::animation_flags) = 1;
    run_enemy_hurt_step(e);
    expect_recovered(e);
}

// Getting up shares step 1 with the flinch, so from there the end of the animation is what brings
// recovery. The path therefore ends in 1 after the flight (5) and the lying (6).
TEST_F(HurtProgram, AKnockBackLandsAndGetsUp)
{
    uint16_t e = hurt_enemy(2, 5);
    std::vector<uint8_t> path = {0};
    run_enemy_hurt_step(e);
    path.push_back(field_byte(e, object::step));
    EXPECT_EQ(field_byte(e, object::animation), 0x93);
    EXPECT_EQ(field_word(e, object::z_speed), 0x400);
    run_until_step_changes(e, path);   // lands
    EXPECT_EQ(field_byte(e, object::timer), 16);
    run_until_step_changes(e, path);   // gets up
    EXPECT_EQ(field_byte(e, object::animation), 0x8F);
    EXPECT_EQ(field_byte(e, object::flags), 0xC0);
    EXPECT_EQ(path, (std::vector<uint8_t>{0, 5, 6, 1}));
}

TEST_F(HurtProgram, TheKnockBackGoesAwayFromTheAttacker)
{
    // The attacker's own x speed decides first: one moving right from x 300 still pushes the enemy
    // right, although it stands on that side. With no speed the positions decide, and at the same
    // x of 200 the enemy goes left.
    const struct {
        uint16_t attacker_speed, attacker_x, x_speed;
    } cases[] = {{0x100, 300, 0x200}, {0xFF00, 100, 0xFE00}, {0, 180, 0x200}, {0, 220, 0xFE00}, {0, 200, 0xFE00}};
    for (const auto& c : cases) {
        uint16_t e = hurt_enemy(3, 5);
        set_object_fields(attacker, {{object::x_speed, c.attacker_speed}, {object::x, c.attacker_x}});
        run_enemy_hurt_step(e);
        EXPECT_EQ(field_word(e, object::x_speed), c.x_speed) << c.attacker_x;
    }
}

TEST_F(HurtProgram, ABeatenEnemyBlinksOutOrGetsUpAsAGenericEnemy)
{
    uint16_t e = hurt_enemy(0, 0);
    // The byte at +0x43 picks the ending: 1 blinks the enemy out, 0 lets it get up as the generic
    // type.
    set_object_fields(e, {{0x43, 1}, {object::type, 0x40}});
    // Step 0 goes to 2 and lands at once: 3.
    run_enemy_hurt_step(e);
    EXPECT_EQ(field_byte(e, object::step), 3);
    EXPECT_EQ(field_byte(e, object::animation), 0x88);
    // Lying: the sound word at the animation's mark.
    clear_sounds();
    set_field_word(e, 0x4C, 0x2345);
    // Bit 1 of animation_flags is the animation's mark; the sound played there is whatever word
    // the record holds at +0x4C.
    field_byte(e, object::animation_flags) = 0x02;
    run_enemy_hurt_step(e);
    EXPECT_EQ(sounds(), std::vector<uint16_t>{0x2345});
    field_byte(e, object::animation_flags) = 0x01;
    run_enemy_hurt_step(e);
    EXPECT_EQ(field_byte(e, object::step), 4);
    EXPECT_EQ(field_byte(e, object::timer), 16);
    // Fifteen calls bring the timer from 16 to 1 with flags bit 2 set each time, and the sixteenth
    // frees the record.
    for (int frame = 1; frame < 16; ++frame) {
        run_enemy_hurt_step(e);
        ASSERT_EQ(field_byte(e, object::flags) & 0x04, 0x04);
    }
    run_enemy_hurt_step(e);
    EXPECT_EQ(field_byte(e, object::flags), 0);
    EXPECT_EQ(field_byte(e, object::points) & 0x80, 0x80);

    e = hurt_enemy(0, 0);
    // Starts directly in the lying step with its animation over. Type 0x40 must turn into 0x00,
    // and the record is left as class 4, step 0, with 24 frames to wait, which is where the
    // ordinary getting-up begins.
    set_object_fields(e, {{0x43, 0}, {object::type, 0x40}, {object::step, 3}, {object::animation_flags, 1},
                          {object::x_speed, 0x100}});
    run_enemy_hurt_step(e);
    EXPECT_EQ(field_byte(e, object::type), 0x00);
    EXPECT_EQ(field_byte(e, object::state), 4);
    EXPECT_EQ(field_byte(e, object::action), 4);
    EXPECT_EQ(field_byte(e, object::step), 0);
    EXPECT_EQ(field_byte(e, object::timer), 24);
    EXPECT_EQ(field_word(e, object::x_speed), 0);
}

TEST_F(Reactions, StepsOutsideTheTableRunNothing)
{
    uint16_t e = enemy(12, 2);   // R[30]
    // Comparing all of RAM before and after catches a stray write to any record or queue, which
    // checks of single fields would miss.
    std::vector<uint8_t> before = take_ram();
    EXPECT_EQ(run_reaction_class(e).flag, 0);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
    e = enemy(0, 0x7F);   // R[-1]
    before = take_ram();
    run_reaction_class(e);
    EXPECT_TRUE(ram_changes(before, take_ram()).empty());
}

}  // namespace
