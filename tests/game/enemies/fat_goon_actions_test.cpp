// The fat goons' attacks through their action entries: the strike on the
// move and its rank, the charge that gives up, the wind-ups against a
// standing or a jumping target, the mark boxes, the jumping attack's own
// gravity, standing still, and the grab and the hold.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/ram_map.h"
#include "game/core/work_ram.h"
#include "game/enemies/enemy_engine.h"
#include "game/enemies/fat_goon_actions.h"
#include "game/objects/action_entries.h"
#include "game/objects/game_object.h"
#include "runtime/board/board.h"
#include "runtime/board/runtime.h"
#include "tests/game/enemies/enemy_fixture.h"
#include "tests/kit/game_bench.h"
#include "tests/kit/object_bench.h"

namespace {

using namespace enemy_fixture;

// Plays fat goon attacks one frame at a time: a goon in attack state 3 is placed near a target
// player, and run aims it, calls its action entry with the current step and moves it. The tests
// act as the animation player by writing animation_flags, where bit 1 is the mark of a strike and
// bit 0 the end. A return to state 2 means the attack is over. The derived fixtures start in the
// middle of the grab, at its walk (step 1) and its hold (step 2).
constexpr uint8_t fat_actions_bank = 0x15;
// Holds the wind-up waits. With the player count set to 2, the strikes wait 22 frames, the third
// byte of the row that SetUp places.
constexpr uint16_t fat_strike_waits_at = 0x7974;
constexpr uint16_t fat_hold_animations_at = 0x7995;
constexpr uint16_t fat_goon_ground = 0x10;

// The hit box records, each marked by its damage byte.
const uint16_t fat_goon_boxes[] = {0x7904, 0x790C, 0x7914, 0x791C, 0x7924, 0x792C, 0x7934};

// Gives each box record its own damage byte from its place in the table, one for every eight
// bytes: 0x7904 gives 0xB0, 0x7914 gives 0xB2 and 0x7934 gives 0xB6.
uint8_t fat_goon_box_mark(uint16_t box)
{
    return static_cast<uint8_t>(0xB0 + (box - 0x7904) / 8);
}

using Action = void (*)(uint16_t, uint8_t);

// Common ground for the attack tests: marked hit boxes, the wait and hold tables in their bank,
// two players and a target standing on the goon's own ground.
struct FatGoonActions : testing::Test {
    uint16_t target = 0;

    void SetUp() override
    {
        reset_enemy_bench();
        // The mark is the first byte of the record, the one that ends up in the damage field, so
        // box() can tell which record was loaded.
        for (uint16_t box : fat_goon_boxes) place_banked(fat_actions_bank, box, {fat_goon_box_mark(box), 1, 0, 8, 8, 8, 0, 0});
        place_banked(fat_actions_bank, fat_strike_waits_at, {0, 11, 22, 33, 44});
        place_banked(fat_actions_bank, fat_hold_animations_at, {0x30, 0x32, 0x34, 0x36});
        // The reset has already loaded the tables once, but before these banked bytes were placed,
        // so they are loaded again.
        game_bench_load_tables();
        set_rom_bank(fat_actions_bank);
        ram_byte(ram::players) = 2;
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        // Facing 0x40 and the shadow byte 0x25 matter to the grab, which turns the goon towards
        // the target and takes its scorer bits from there.
        target = place_object(player_slot(0), {{object::flags, 0xC0}, {object::x, target_x}, {object::y, target_y},
                                               {object::z, fat_goon_ground}, {object::ground, fat_goon_ground}, {object::vitality, 10},
                                               {object::shadow, 0x25}, {object::facing, 0x40}, {object::state, 1}});
    }

    // Offsets are from the target, so a negative dx puts the goon on its left. Each call uses the
    // same enemy slot and replaces the goon before it.
    uint16_t goon_at(int dx, int dy, uint8_t step = 0)
    {
        return place_attacker(target, 2, dx, dy, step, fat_goon_ground);
    }

    // One frame of an action as the engine runs it: aimed first, moved after.
    static void run(uint16_t goon, Action action)
    {
        // Aiming comes first because it leaves the distance words for the frame; the step is read
        // just before the action, so a change made in one frame takes effect in the next.
        aim_at_object(goon, field_word(goon, object::target));
        action(goon, field_byte(goon, object::step));
        move_by_speeds(goon);
    }

    // The damage byte doubles as the name of the loaded box; compare it with fat_goon_box_mark.
    static uint8_t box(uint16_t goon)
    {
        return field_byte(goon, object::damage);
    }
};

TEST_F(FatGoonActions, TheStrikeOnTheMoveWalksBackFirstFor64FramesPlusTheRank)
{
    // The two ranks give walks of 64 and 95 frames. At half a pixel a frame even the longer one
    // covers under 48 of the 120 pixels, so the goon never reaches its target.
    for (uint8_t rank : {uint8_t{0}, uint8_t{31}}) {
        ram_byte(ram::rank) = rank;
        set_ram_word(ram::sound_queue_write, ram::sound_queue_first_slot);
        uint16_t goon = goon_at(-120, 0);
        run(goon, action_29_entry);
        EXPECT_EQ(field_byte(goon, object::animation), 0xB2);
        EXPECT_EQ(field_byte(goon, object::timer), 64 + rank);
        run(goon, action_29_entry);
        EXPECT_EQ(field_byte(goon, object::step), 1) << "waits for the mark";
        // Raising the mark lets step 1 go on; the same call starts the walk, loads the strike's
        // box and queues the sound.
        field_byte(goon, object::animation_flags) = 0x02;
        run(goon, action_29_entry);
        EXPECT_EQ(field_word(goon, object::x_speed), 0x80);
        EXPECT_EQ(field_byte(goon, object::facing) & 0x40, 0x40) << "moves right with its back first";
        EXPECT_EQ(box(goon), fat_goon_box_mark(fat_goon_box::strike_29));
        EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x7600});
        int frames = 0;
        // Counts the frames of the walk itself, as the call that started it is not included.
        while (field_byte(goon, object::step) == 2 && frames < 300) {
            run(goon, action_29_entry);
            ++frames;
        }
        EXPECT_EQ(frames, 64 + rank);
        EXPECT_EQ(field_word(goon, object::x_speed), 0);
        EXPECT_EQ(field_byte(goon, object::facing) & 0x40, 0);
        EXPECT_EQ(field_byte(goon, object::animation), 0x93);
        EXPECT_EQ(field_byte(goon, object::timer), 32);
        EXPECT_EQ(box(goon), fat_goon_box_mark(fat_goon_box::rest));
    }
}

// At 1.5 pixels a frame, 64 frames cover 96 of the 200 pixels, so the goon stays well outside 32
// and the time limit must end the charge.
TEST_F(FatGoonActions, TheChargeGivesUpAfter64FramesWhenNeverWithin32InX)
{
    for (int dx : {-200, 200}) {
        uint16_t goon = goon_at(dx, 4);
        run(goon, action_09_entry);
        EXPECT_EQ(field_word(goon, object::x_speed), dx < 0 ? 0x180 : 0xFE80);
        EXPECT_EQ(field_byte(goon, object::animation), 0x90);
        // The first call sets the walk up and these 63 leave one frame on the timer; the call
        // after the checks ends the attack.
        for (int n = 1; n < 64; ++n) run(goon, action_09_entry);
        EXPECT_EQ(field_byte(goon, object::state), 3);
        EXPECT_EQ(field_byte(goon, object::step), 1);
        run(goon, action_09_entry);
        EXPECT_EQ(field_byte(goon, object::state), 2);
        EXPECT_EQ(field_byte(goon, object::timer), 0);
    }
}

TEST_F(FatGoonActions, StrikesWindUpByThePlayersAgainstAStandingTargetAndOneFrameAgainstAJumpingOne)
{
    const struct {
        Action action;
        // The charge starts at step 1 because its step 0 only sets off the walk; the other two
        // wind up from step 0. In all three the strike lies two steps further on.
        uint8_t first_step, strike_step, strike_pose;
        uint16_t strike_box;
    } cases[] = {
        {action_09_entry, 1, 3, 0xA4, fat_goon_box::charge_09},
        {action_0b_entry, 0, 2, 0xAB, fat_goon_box::strike_0b},
        {action_0c_entry, 0, 2, 0xA3, fat_goon_box::strike_0c},
    };
    for (const auto& c : cases) {
        for (uint16_t height : {uint16_t{0}, uint16_t{20}}) {
            // Lifting z while the target's ground stays put makes it a jumping target.
            set_object_fields(target, {{object::z, static_cast<uint16_t>(fat_goon_ground + height)}});
            uint16_t goon = goon_at(-20, 2, c.first_step);
            // Time left on the charge's walk, so that being within 32 pixels ends it and not the
            // timer.
            field_byte(goon, object::timer) = 50;
            run(goon, c.action);
            // Against a jumping target the wind-up pose is left out, and the animation stays 0.
            EXPECT_EQ(field_byte(goon, object::animation), height ? 0 : 0xAA);
            int frames = 0;
            while (field_byte(goon, object::step) != c.strike_step && frames < 100) {
                run(goon, c.action);
                ++frames;
            }
            // The call that began the wind-up is not counted, so 22 is the full wait for two
            // players and 1 the short one.
            EXPECT_EQ(frames, height ? 1 : 22) << int(c.first_step) << " " << height;
            EXPECT_EQ(field_byte(goon, object::animation), c.strike_pose);
            run(goon, c.action);
            EXPECT_EQ(field_byte(goon, object::step), c.strike_step) << "waits for the mark";
            field_byte(goon, object::animation_flags) = 0x02;
            run(goon, c.action);
            EXPECT_EQ(box(goon), fat_goon_box_mark(c.strike_box));
            EXPECT_EQ(field_byte(goon, object::step), c.strike_step + 1);
            // The end: the rest box, and state 2 once the animation has ended.
            run(goon, c.action);
            EXPECT_EQ(box(goon), fat_goon_box_mark(fat_goon_box::rest));
            EXPECT_EQ(field_byte(goon, object::state), 3);
            field_byte(goon, object::animation_flags) = 0x01;
            run(goon, c.action);
            EXPECT_EQ(field_byte(goon, object::state), 2);
        }
    }
}

// With no wind-up, the strike pose and the turn towards the target come in the very first call.
TEST_F(FatGoonActions, TheStrikeWithoutAWindUpSoundsAtItsMark)
{
    uint16_t goon = goon_at(30, 0);
    run(goon, action_0e_entry);
    EXPECT_EQ(field_byte(goon, object::animation), 0xA3);
    EXPECT_EQ(field_byte(goon, object::facing) & 0x40, 0x40);
    field_byte(goon, object::animation_flags) = 0x02;
    run(goon, action_0e_entry);
    EXPECT_EQ(box(goon), fat_goon_box_mark(fat_goon_box::strike_0e));
    EXPECT_EQ(queued_sounds(), std::vector<uint16_t>{0x2000});
    // The end bit is raised before the last step has run at all, so that step puts back the rest
    // state and leaves the attack in a single call.
    field_byte(goon, object::animation_flags) = 0x01;
    run(goon, action_0e_entry);
    EXPECT_EQ(field_byte(goon, object::state), 2) << "the animation had already ended";
    EXPECT_EQ(field_byte(goon, object::timer), 0);
}

TEST_F(FatGoonActions, TheJumpingAttackFallsAt0x40AFrameAndStrikesLate)
{
    uint16_t goon = goon_at(-60, 0);
    run(goon, action_0a_entry);
    EXPECT_EQ(field_byte(goon, object::animation), 0xAA);
    run(goon, action_0a_entry);
    EXPECT_EQ(field_byte(goon, object::step), 1);
    // The jump starts at the end of the wind-up animation, not after a count of frames.
    field_byte(goon, object::animation_flags) = 0x01;
    run(goon, action_0a_entry);
    EXPECT_EQ(field_word(goon, object::x_speed), 0x200);
    EXPECT_EQ(field_byte(goon, fat_goon_action::jump_speed), 0x02);
    EXPECT_EQ(field_byte(goon, object::animation), 0xA8);
    // The end bit is taken away again so that the steps after the jump do not find it still set.
    field_byte(goon, object::animation_flags) = 0;
    int frames = 0;
    while (field_byte(goon, object::step) == 2 && frames < 200) {
        run(goon, action_0a_entry);
        ++frames;
        // On the landing frame the speeds and the box have already been replaced, so the two
        // checks below hold only while the goon is in the air.
        if (field_byte(goon, object::step) != 2) break;
        // The speed is 0x5C0 after the first frame, 0 at the top after 24 and 0x200 downwards
        // after 32, which is when the box first appears.
        ASSERT_EQ(field_word(goon, object::z_speed), static_cast<uint16_t>(0x600 - 0x40 * frames)) << frames;
        ASSERT_EQ(box(goon), frames < 32 ? 0 : fat_goon_box_mark(fat_goon_box::jump_0a)) << frames;
    }
    // Up and down again: the height sums of 0x600 - 0x40 n reach 0 after
    // 47 frames; the landing test catches it within 7 pixels.
    EXPECT_GE(frames, 45);
    EXPECT_LE(frames, 48);
    EXPECT_EQ(field_word(goon, object::z), fat_goon_ground);
    EXPECT_EQ(field_word(goon, object::x_speed), 0);
    EXPECT_EQ(box(goon), fat_goon_box_mark(fat_goon_box::rest));
    EXPECT_EQ(field_byte(goon, object::timer), 4);
    // The timer of 4 still has a frame left after these three calls; the fourth moves to step 4
    // with the next pose.
    for (int n = 0; n < 3; ++n) run(goon, action_0a_entry);
    EXPECT_EQ(field_byte(goon, object::step), 3);
    run(goon, action_0a_entry);
    EXPECT_EQ(field_byte(goon, object::animation), 0xA9);
    EXPECT_EQ(field_byte(goon, object::timer), 8);
    EXPECT_EQ(field_byte(goon, object::step), 4);
}

TEST_F(FatGoonActions, StandingNeverAdvances)
{
    uint16_t goon = goon_at(-40, 0);
    // A non-zero speed shows that standing neither sets nor clears it; the goon even drifts, since
    // run moves it by that speed.
    set_field_word(goon, object::x_speed, 0x40);
    for (int n = 0; n < 50; ++n) run(goon, action_0d_entry);
    EXPECT_EQ(field_byte(goon, object::step), 0);
    EXPECT_EQ(field_byte(goon, object::state), 3);
    EXPECT_EQ(field_word(goon, object::x_speed), 0x40);
}

// Starts past the first step of the grab, so a single call decides what a touch leads to.
struct FatGoonGrab : FatGoonActions {
    // A goon in the grab's walk, touching the target this frame.
    uint16_t touching(int dx, int dy, uint16_t attacker)
    {
        uint16_t goon = goon_at(dx, dy, 1);
        // The action number has to be in the record, because the tests watch the grab replace it
        // with a strike's.
        field_byte(goon, object::action) = 0x38;
        field_byte(goon, object::timer) = 64;
        // The hit flag says that there was a touch and the attacker word whose it was; the grab
        // needs both to agree with its target.
        field_byte(goon, object::flags) |= object_flag::hit;
        set_field_word(goon, object::attacker, attacker);
        return goon;
    }
};

TEST_F(FatGoonGrab, ATargetThatCannotBeTakenTurnsTheGrabIntoAStrike)
{
    const struct {
        uint16_t field;
        uint8_t action;
    } cases[] = {{player_field::blink_timer, 0x0B}, {player_field::escape_presses, 0x0C}};
    for (const auto& c : cases) {
        // Both fields are cleared first and the one under test is set last, so the later entry
        // wins and leaves no trace of the case before.
        set_object_fields(target, {{player_field::blink_timer, 0}, {player_field::escape_presses, 0}, {c.field, 5}});
        uint16_t goon = touching(-4, 0, target);
        set_field_word(goon, object::x_speed, 0x100);
        run(goon, action_38_entry);
        // The action byte is exchanged and the step put back to 0, so the strike starts from its
        // beginning on a later frame.
        EXPECT_EQ(field_byte(goon, object::action), c.action);
        EXPECT_EQ(field_byte(goon, object::step), 0);
        EXPECT_EQ(field_word(goon, object::x_speed), 0);
        EXPECT_EQ(field_word(target, player_field::holder), 0);
    }
}

TEST_F(FatGoonGrab, AGrabTakesHoldOfTheTargetFacingIt)
{
    uint16_t goon = touching(-4, 2, target);
    // Bits other than the scorer's are set beforehand to show that they survive: 0x8F with 0x20
    // taken over from the target gives 0xAF.
    field_byte(goon, object::points) = 0x8F;
    run(goon, action_38_entry);
    EXPECT_EQ(field_word(target, player_field::holder), goon);
    EXPECT_EQ(field_byte(target, player_field::escape_presses), 12);
    EXPECT_EQ(field_byte(target, object::flags) & object_flag::hit, object_flag::hit);
    EXPECT_EQ(field_byte(target, object::hit_received), 3);
    // The goon is moved onto the target's exact position, closing the gap of 4 and 2 pixels it was
    // placed with.
    EXPECT_EQ(field_word(goon, object::x), target_x);
    EXPECT_EQ(field_word(goon, object::y), target_y);
    EXPECT_EQ(field_byte(goon, object::facing) & 0x40, 0) << "the target faces left";
    EXPECT_EQ(field_byte(goon, object::points), 0xAF) << "the scorer bits 0x20 of +0x5B 0x25";
    EXPECT_EQ(field_byte(goon, object::animation), 0x34 | 0x80);
    EXPECT_EQ(field_byte(goon, object::timer), 6);
    EXPECT_EQ(field_byte(goon, object::step), 2);
}

TEST_F(FatGoonGrab, WithoutTheRightTouchItWalksOnUntilItsTimeRunsOut)
{
    // Each row spoils one condition of a grab: the touch of another object, 8 pixels away in x, 4
    // in y, or ground 8 higher. The successful grab above had 4 in x and 2 in y.
    const struct {
        int dx, dy;
        bool own_hit;
        uint16_t ground_offset;
    } cases[] = {{-4, 0, false, 0}, {-8, 0, true, 0}, {-4, 4, true, 0}, {-4, 0, true, 8}};
    for (const auto& c : cases) {
        uint16_t goon = touching(c.dx, c.dy, c.own_hit ? target : static_cast<uint16_t>(object_at_slot(player_slot(1))));
        set_field_word(goon, object::ground, static_cast<uint16_t>(fat_goon_ground + c.ground_offset));
        // z is raised with the ground so that the goon stands there and the row tests the
        // difference in ground alone.
        set_field_word(goon, object::z, static_cast<uint16_t>(fat_goon_ground + c.ground_offset));
        run(goon, action_38_entry);
        EXPECT_EQ(field_word(target, player_field::holder), 0) << c.dx << " " << c.dy;
        EXPECT_EQ(field_byte(goon, object::step), 1);
        EXPECT_EQ(field_byte(goon, object::timer), 63);
        EXPECT_NE(field_word(goon, object::x_speed), 0) << "walks at the target";
    }
    uint16_t goon = touching(-40, 0, 0);
    field_byte(goon, object::timer) = 2;
    run(goon, action_38_entry);
    EXPECT_EQ(field_byte(goon, object::state), 3);
    run(goon, action_38_entry);
    EXPECT_EQ(field_byte(goon, object::state), 2);
    // A target that is down ends the walk at once.
    goon = touching(-40, 0, 0);
    // The timer still holds 64 here, so the return to state 2 can come only from the target's
    // state.
    field_byte(target, object::state) = 0x80;
    run(goon, action_38_entry);
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::timer), 0);
}

struct FatGoonHold : FatGoonActions {
    uint16_t goon = 0;

    void SetUp() override
    {
        // The base set-up must run first: it empties the records and places the target that
        // goon_at measures from.
        FatGoonActions::SetUp();
        goon = goon_at(0, 0, 2);
        field_byte(goon, object::action) = 0x38;
        // Timer 6, step 2 and the 12 escape presses below are the values a successful grab leaves
        // behind.
        field_byte(goon, object::timer) = 6;
        // A leftover hit kind that the hold is expected to clear.
        field_byte(goon, object::hit_kind) = 9;
        set_object_fields(target, {{player_field::escape_presses, 12}, {player_field::holder, goon}});
    }
};

TEST_F(FatGoonHold, HoldingSoundsEvery16FramesAndAnswersTheHeldPlayersHit)
{
    // The timer of 6 gives the first sound, and the next follow 16 frames apart at 22 and 38; a
    // fourth would not be due until frame 54.
    for (int n = 0; n < 40; ++n) run(goon, action_38_entry);
    EXPECT_EQ(queued_sounds(), (std::vector<uint16_t>{0x2000, 0x2000, 0x2000})) << "at frames 6, 22 and 38";
    EXPECT_EQ(field_byte(goon, object::hit_kind), 0);
    EXPECT_EQ(field_byte(goon, object::step), 2);
    // A beat of 2 stands for the held player's hit. The goon answers in step 3 with the beat at 3,
    // and goes back to step 2 with the beat at 1 once that animation ends.
    field_byte(goon, fat_goon_action::hold_beat) = 2;
    run(goon, action_38_entry);
    EXPECT_EQ(field_byte(goon, fat_goon_action::hold_beat), 3);
    EXPECT_EQ(field_byte(goon, object::step), 3);
    run(goon, action_38_entry);
    EXPECT_EQ(field_byte(goon, object::step), 3) << "until the animation ends";
    field_byte(goon, object::animation_flags) = 0x01;
    run(goon, action_38_entry);
    EXPECT_EQ(field_byte(goon, fat_goon_action::hold_beat), 1);
    EXPECT_EQ(field_byte(goon, object::step), 2);
    EXPECT_EQ(field_byte(goon, object::state), 3);
}

// Letting go is a plain end of the attack: no knock-down, and the goon keeps its full vitality of
// 6.
TEST_F(FatGoonHold, AHeldPlayerWithoutVitalityIsLetGo)
{
    field_byte(target, object::vitality) = 0;
    run(goon, action_38_entry);
    EXPECT_EQ(field_byte(goon, object::state), 2);
    EXPECT_EQ(field_byte(goon, object::timer), 0);
    EXPECT_EQ(field_byte(goon, object::vitality), 6);
}

TEST_F(FatGoonHold, BreakingFreeCostsThreeVitalityAndKnocksTheGoonDown)
{
    const struct {
        // The cost stops at zero: 6 leaves 3, 3 leaves 0, and 2 also leaves 0 without wrapping
        // round. The random byte is fixed in each row so that the reaction does not vary between
        // runs.
        uint8_t vitality, left, random_byte, reaction;
    } cases[] = {{6, 3, 0x10, 2}, {2, 0, 0x11, 3}, {3, 0, 0xFF, 3}};
    for (const auto& c : cases) {
        // The goon goes back into the same slot, so the holder word written in SetUp still points
        // to it.
        goon = goon_at(0, 0, 2);
        field_byte(goon, object::vitality) = c.vitality;
        field_byte(goon, object::hit_kind) = 9;
        // No presses left to make means that the player has broken free.
        field_byte(target, player_field::escape_presses) = 0;
        ram_byte(ram::random_word) = c.random_byte;
        run(goon, action_38_entry);
        EXPECT_EQ(field_byte(goon, object::vitality), c.left);
        EXPECT_EQ(field_byte(goon, object::hit_kind), 0);
        EXPECT_EQ(field_byte(goon, object::flags), 0x88);
        EXPECT_EQ(field_byte(goon, object::state), 4);
        // With state 4 and step 0, the action byte now holds a reaction class, and the goon
        // carries on as a knocked-down enemy.
        EXPECT_EQ(field_byte(goon, object::action), c.reaction);
        EXPECT_EQ(field_byte(goon, object::step), 0);
    }
}

}  // namespace
